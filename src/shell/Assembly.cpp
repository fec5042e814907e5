/*
 * Builds the program's parts and wires them to each other, to the link and to the main window's
 * menus. The constructor hooks the link and the exit guard to the main window and wires the menus
 * before any part exists. startUp then creates, in this order, the work windows and dialogs, the
 * parameter work and the trend parts; it arranges the main window and starts the link last. Menu
 * handlers that check m_paramWork or m_hmon for null do nothing until startUp has run.
 * readDriveParams briefly runs a local event loop to read the drive's parameters for the service
 * snapshot.
 */
#include "Assembly.h"

#include "Alarm.h"
#include "AppGlobals.h"
#include "CommComm.h"
#include "CommProp.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "HMon.h"
#include "IOMon.h"
#include "JournalView.h"
#include "MenteAlarm.h"
#include "Mon2.h"
#include "PanelLogic.h"
#include "ParamCompareWindow.h"
#include "ParamTable.h"
#include "ParamTransfer.h"
#include "ParamWork.h"
#include "Prm_Writ.h"
#include "Prompt.h"
#include "ServiceSnapshot.h"
#include "StatusHandler.h"
#include "StopControl.h"
#include "Texts.h"
#include "TitleBar.h"
#include "TrendInstall.h"
#include "Version.h"
#include "YomitoriChu.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <type_traits>

Assembly::Assembly(AppGlobals &g, DriveLink &link, Prompt &prompt)
    : m_g(g),
      m_link(link),
      m_prompt(prompt),
      m_record(std::make_unique<wave::CaptureRecord>()),
      m_window(g, prompt)
{
    // The link gets the tag through this lambda, not as a stored value, so it follows every change
    // of the active sub-window.
    m_link.setActiveTagSource([this] { return m_window.activeTag(); });
    // Exit is allowed without a question while the parameter work does not exist yet; after that,
    // unwritten changes must be confirmed.
    m_window.setExitGuard(
        [this] { return !m_paramWork || m_paramWork->confirmUnwritten(ParamWork::Risk::Exit); });
    wireMenus();
}

Assembly::~Assembly() = default;

void Assembly::startUp(const StartupSettings &settings)
{
    // Start values; a status answer that carries its own full-scale values replaces them.
    m_g.TorqueFullScale = 484;
    m_g.SpeedFullScale = 6000;
    // The order is required: createParamWork uses m_prmWrit and m_transfer, which createWindows
    // makes, and createTrend places its title strip on m_titleBar.
    createWindows();
    createParamWork();
    createTrend();
    // Every parameter slot holds its family default before any value is read from the drive.
    for (int i = 0; i < params::kParamCount; ++i)
        m_g.PrmValueTable[i] = params::defaultValue(params::Family::DV410, i);
    m_g.TriggerPosition = 15;
    m_window.arrangeAtStartUp(settings);

    // The link starts only after every window exists and the captions are applied, so the first
    // answers find their handlers.
    m_link.startTicking();
    m_link.CommStart();
}

void Assembly::createWindows()
{
    MDItbl *w = &m_window;
    m_version = new Version(w);
    m_yomitori = new YomitoriChu(m_g, w);
    m_eeprom = new EEPROMWriteForm(w);
    m_commProp = new CommProp(m_link.line(), m_prompt, w);
    // The dialogs and the stop take the language with the work windows.
    QObject::connect(w, &MDItbl::captionsApplied, w, [this](bool english) {
        // This runs unchecked on m_stop and m_paramWork, so captionsApplied must not fire before
        // createParamWork. Its first emission comes from arrangeAtStartUp, after both exist.
        m_commProp->applyCaptions(english);
        m_version->applyCaptions(english);
        m_yomitori->applyCaptions(english);
        m_eeprom->applyCaptions(english);
        m_stop->applyCaptions(english);
        m_paramWork->applyCaptions(english);
    });

    // Created and shown in this order (it sets which is on top), each at its start-up place;
    // each lives for the whole run.
    const auto place = [this, w](auto *&window, int left, int top, bool closable = true) {
        // The class is deduced from the pointer member. For a TitleBar *&, decltype(*window) is
        // TitleBar &, so this runs new TitleBar(m_g, m_link, m_prompt) and stores the pointer back
        // into the member. Positions are twips, which addWorkWindow converts.
        window = new std::remove_reference_t<decltype(*window)>(m_g, m_link, m_prompt);
        return w->addWorkWindow(window, left, top, closable);
    };
    place(m_titleBar, 1320, 9675, false);
    // HMon is built without place because its constructor also takes the capture record.
    m_hmon = new HMon(m_g, *m_record, m_link, m_prompt);
    w->addWorkWindow(m_hmon, 45, 330, true);
    m_hmon->setProgressDialog(m_yomitori);
    // While the monitor is the active window its own poll carries the disarm.
    m_hmon->capture().setPolled([w] { return w->activeTag() == QLatin1String("3"); });
    place(m_commComm, 45, 330);
    place(m_mon2, 45, 330);
    place(m_alarm, 45, 330);
    place(m_prmWrit, 3225, 2610);
    place(m_ioMon, 45, 330);
    // The maintenance history opens only when the family adaptation shows it.
    place(m_menteAlarm, 45, 435)->hide();
    // A hidden window must not stay the active one, or the cycle would poll for it.
    if (QMdiSubWindow *io = w->subWindowOf(m_ioMon))
        w->mdiArea()->setActiveSubWindow(io);
    // The monitor's diagnostic text appears on the title bar.
    QObject::connect(m_hmon, &HMon::diagnosticText, m_titleBar, &TitleBar::setDiagnosticText);

    // Every status answer, and the windows that show parts of it; it also ends the EEPROM wait
    // of a parameter write.
    auto *statusHandler = m_statusHandler = new StatusHandler(m_g, m_link, w);
    // The status handler and the transfer share this lambda, so either one can show or hide the
    // same notice.
    auto showEepromNotice = [this](bool show) { m_eeprom->setVisible(show); };
    QObject::connect(statusHandler, &StatusHandler::eepromNotice, m_eeprom, showEepromNotice);
    QObject::connect(statusHandler, &StatusHandler::statusFlags, m_mon2, &Mon2::updateStatusFlags);
    QObject::connect(statusHandler, &StatusHandler::pointValue, m_commComm, &CommComm::showPoint);
    QObject::connect(statusHandler, &StatusHandler::motorModel, m_titleBar->LblMSEL,
                     &QLabel::setText);
    QObject::connect(statusHandler, &StatusHandler::panelLamps, m_commComm, &CommComm::showLamps);
    // The title bar's jog display uses only the first of the three lamp fields.
    QObject::connect(
        statusHandler, &StatusHandler::panelLamps, m_titleBar,
        [this](qint32 f4, qint32, qint32) { m_titleBar->showJog(panel::jogDirection(f4)); });
    // Made after the title bar, which it takes.
    m_stop = new StopControl(m_g, m_link, w->menuBar(), m_titleBar, w);

    // Reading and writing all parameters through the editor's boxes and buttons; a time-out that
    // gives a write up hides the notice as well.
    auto *transfer = m_transfer =
        new ParamTransfer(m_g, m_link, m_prompt, m_prmWrit->transferAccess(), w);
    // The editor's buttons start whole-set reads and writes through the transfer.
    QObject::connect(m_prmWrit, &Prm_Writ::readRequested, transfer, &ParamTransfer::StartRead);
    QObject::connect(m_prmWrit, &Prm_Writ::writeRequested, transfer, &ParamTransfer::StartWrite);
    QObject::connect(transfer, &ParamTransfer::eepromNotice, m_eeprom, showEepromNotice);
    // Marks the editor's values as read from the drive after a completed read.
    QObject::connect(transfer, &ParamTransfer::readCompleted, m_prmWrit,
                     [this] { m_prmWrit->setReadFromDrive(true); });
}

void Assembly::createParamWork()
{
    MDItbl *w = &m_window;
    m_paramWork = new ParamWork(m_g, m_prompt, *m_prmWrit, *m_transfer,
                                params::ChangeJournal::defaultPath(), w);
    m_paramCompare = new ParamCompareWindow(m_g, m_prompt, *m_prmWrit, *m_transfer);
    // Stays hidden until its Parameters menu item shows it.
    w->addWorkWindow(m_paramCompare, 45, 330)->hide();
    m_journalView = new JournalView(m_g, m_paramWork->journal());
    w->addWorkWindow(m_journalView, 45, 330)->hide();
    // The journal view refreshes whenever the parameter work reports a journal change.
    QObject::connect(m_paramWork, &ParamWork::journalChanged, m_journalView, &JournalView::refresh);
    // Hidden windows must not stay the active one, or the cycle would poll for them.
    if (QMdiSubWindow *io = w->subWindowOf(m_ioMon))
        w->mdiArea()->setActiveSubWindow(io);
}

void Assembly::createTrend()
{
    MDItbl *w = &m_window;
    trend::TrendParts::Host host;
    host.window = w;
    host.fileMenu = w->mnuFile;
    host.windowMenu = w->mnuWindow;
    host.titleStrip = m_titleBar;
    // Trend windows open at the same start place as most work windows.
    host.addWindow = [w](WorkWindow *window) { return w->addWorkWindow(window, 45, 330); };
    host.showWindow = [w](QWidget *window) { w->showWork(window); };
    m_trend = new trend::TrendParts(m_link, m_prompt, host);
    // The trend parts follow each language change with the other windows.
    QObject::connect(w, &MDItbl::captionsApplied, m_trend, &trend::TrendParts::applyCaptions);
    // Reactivates the I/O monitor for the same reason as in createParamWork.
    if (QMdiSubWindow *io = w->subWindowOf(m_ioMon))
        w->mdiArea()->setActiveSubWindow(io);
}

void Assembly::wireMenus()
{
    MDItbl *w = &m_window;
    QObject::connect(w->mnuSystem1[0], &QAction::triggered, w, [this] {
        // Port selection runs only when unwritten parameter changes are confirmed, or when no
        // parameter work exists yet.
        if (!m_paramWork || m_paramWork->confirmUnwritten(ParamWork::Risk::PortSelect))
            m_link.PortSelect();
    });
    QObject::connect(w->mnuSystem1[2], &QAction::triggered, w, [this, w] {
        // adjustSize runs first so that rect() has the laid-out size before the dialog is centred
        // on the main window.
        m_commProp->adjustSize();
        m_commProp->move(w->geometry().center() - m_commProp->rect().center());
        m_commProp->exec();
    });
    QObject::connect(w->mnuSystem1[3], &QAction::triggered, w, [this, w] {
        // The version dialog is centred at its current size; exec is modal.
        m_version->move(w->geometry().center() - m_version->rect().center());
        m_version->exec();
    });
    QObject::connect(w->actServiceSnapshot, &QAction::triggered, w, [this] { serviceSnapshot(); });
    wireWaveMenu();
    wireParamMenu();
}

void Assembly::wireWaveMenu()
{
    MDItbl *w = &m_window;
    auto on = [w](QAction *action, auto slot) {
        QObject::connect(action, &QAction::triggered, w, slot);
    };
    on(w->actCursors, [this](bool on) { m_hmon->setCursorsOn(on); });
    on(w->actLoadReference, [this] { m_hmon->loadReference(); });
    on(w->actClearReference, [this] { m_hmon->clearReference(); });
    on(w->actBand, [this] { m_hmon->askBand(); });
    on(w->actSavePicture, [this] { m_hmon->savePicture(); });
    on(w->actCopyPicture, [this] { m_hmon->copyPicture(); });
    // The check mark and the clear item are synced each time the menu opens. Before start-up there
    // is no monitor, and they stay as they are.
    QObject::connect(w->mnuWave, &QMenu::aboutToShow, w, [this, w] {
        if (!m_hmon)
            return;
        w->actCursors->setChecked(m_hmon->cursorsOn());
        w->actClearReference->setEnabled(m_hmon->hasReference());
    });
}

void Assembly::wireParamMenu()
{
    using ParamItem = MDItbl::ParamItem;
    MDItbl *w = &m_window;
    auto on = [this, w](ParamItem item, auto slot) {
        // Each parameter item is ignored until the parameter work exists.
        QObject::connect(w->parameterAction(item), &QAction::triggered, w, [this, slot] {
            if (m_paramWork)
                slot();
        });
    };
    on(ParamItem::Compare, [this, w] { w->showWork(m_paramCompare); });
    on(ParamItem::Journal, [this, w] {
        m_journalView->refresh();
        w->showWork(m_journalView);
    });
    on(ParamItem::Revert, [this, w] {
        // Revert and Find bring the editor forward before acting on it.
        w->showWork(m_prmWrit);
        m_paramWork->revertLastWrite();
    });
    on(ParamItem::ResetOne, [this] { m_paramWork->resetFocused(); });
    on(ParamItem::ResetPage, [this] { m_paramWork->resetPage(); });
    on(ParamItem::Find, [this, w] {
        w->showWork(m_prmWrit);
        m_paramWork->find();
    });
    on(ParamItem::NonDefault, [this] { m_paramWork->saveNonDefault(); });
}

void Assembly::serviceSnapshot()
{
    const bool en = m_g.english();
    const QString title = textFor(TextId::MenuServiceSnapshot, en);
    const QString parent =
        m_prompt.inputBox(textFor(TextId::SnapshotAskFolder, en), title, QDir::currentPath());
    // An empty answer (a cancelled box) ends without writing anything.
    if (parent.isEmpty())
        return;
    // Everything asked from the drive now; the parameters as the drive holds them.
    console::SnapshotData d;
    d.time = QDateTime::currentDateTime();
    d.port = m_link.portLabel();
    d.drive = console::collectDriveState(m_link);
    d.drive.programVersion = QCoreApplication::applicationVersion();
    // This can block for up to 15 seconds in a local event loop while the drive answers.
    d.params = readDriveParams();
    d.english = en;
    d.maintenance = m_g.MaintenanceMode;
    const console::SnapshotResult r = console::writeSnapshot(parent, d);
    // On success the message names the folder written; on failure it shows the result's error
    // text.
    m_prompt.message(r.ok() ? textFor(TextId::SnapshotMade, en).arg(r.folder) : r.error, title,
                     Prompt::Buttons::Ok,
                     r.ok() ? Prompt::Icon::Information : Prompt::Icon::Critical);
}

// Both blocks read from the drive beside the editor (its boxes stay as they are). While another
// transfer runs, or when the read does not complete, the editor's boxes stand in for them.
params::ParamSet Assembly::readDriveParams()
{
    // Editor values are built from the box texts through the drive family, and the read values are
    // mapped through the same family.
    const auto editorValues = [this] {
        return params::editorSet(m_g.DriveFamily, [this](int n) { return m_prmWrit->boxText(n); });
    };
    // With an unknown family (FamilyKnown not 1) or no transfer, no read is tried.
    if (m_g.FamilyKnown != 1 || !m_transfer)
        return editorValues();
    std::optional<QList<qint32>> values;
    QEventLoop loop;
    // A failed side read quits the loop early and leaves values empty.
    const QMetaObject::Connection lost =
        QObject::connect(m_transfer, &ParamTransfer::sideReadFailed, &loop, &QEventLoop::quit);
    // A false return means the read did not start, for example while another transfer runs. The
    // loop is then never entered.
    if (!m_transfer->StartSideRead([&](const QList<qint32> &v) {
            values = v;
            loop.quit();
        }))
        return editorValues();
    // The time-out has the loop as its context, so it cannot fire once the loop is gone.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    // Later failures must not reach this connection once the read is over.
    QObject::disconnect(lost);
    if (!values)
        return editorValues();
    return params::driveSet(m_g.DriveFamily, *values);
}
