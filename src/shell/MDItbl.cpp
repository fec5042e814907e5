#include "MDItbl.h"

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
#include "ParamCompareWindow.h"
#include "ParamTable.h"
#include "PanelLogic.h"
#include "ParamTransfer.h"
#include "ParamWork.h"
#include "Prm_Writ.h"
#include "Prompt.h"
#include "QtLanguage.h"
#include "ServiceSnapshot.h"
#include "StatusHandler.h"
#include "StopControl.h"
#include "Texts.h"
#include "TitleBar.h"
#include "Twips.h"
#include "Version.h"
#include "WaveMeasure.h"
#include "WindowArrangement.h"
#include "WorkSubWindow.h"
#include "YomitoriChu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

MDItbl::MDItbl(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("MDItbl"));
    setWindowTitle(QStringLiteral("KTV-410"));
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_mdi);
    // The nominal client area (9480 x 6795 twips) is smaller than the rectangles of the
    // windows it holds (the editor reaches 11505 twips right, the title bar 10185 down); open
    // large enough to show every work window at its start-up place.
    resize(tw(11640), tw(10260) + menuBar()->sizeHint().height());
    createMenus();
    createParamMenu();
    m_link.setActiveTagSource([this] { return activeTag(); });
}

MDItbl::~MDItbl() = default;

QMdiSubWindow *MDItbl::addWork(QWidget *content, int left, int top, bool closable)
{
    auto *sub = new WorkSubWindow(content, closable);
    m_mdi->addSubWindow(sub);
    sub->move(tw(left), tw(top));
    sub->adjustSize();
    sub->show();
    return sub;
}

QMdiSubWindow *MDItbl::subWindowOf(QWidget *content) const
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget() == content)
            return sub;
    return nullptr;
}

void MDItbl::createWindows()
{
    m_version = new Version(this);
    m_yomitori = new YomitoriChu(m_g, this);
    m_eeprom = new EEPROMWriteForm(this);
    m_commProp = new CommProp(m_link.line(), m_prompt, this);

    // Created and shown in this order (it sets which is on top); each lives for the whole run.
    m_titleBar = new TitleBar(m_g, m_link, m_prompt);
    addWork(m_titleBar, 1320, 9675, false);
    m_hmon = new HMon(m_g, m_link, m_prompt);
    m_hmon->setProgressDialog(m_yomitori);
    addWork(m_hmon, 45, 330);
    m_commComm = new CommComm(m_g, m_link, m_prompt);
    addWork(m_commComm, 45, 330);
    m_mon2 = new Mon2(m_g, m_link, m_prompt);
    addWork(m_mon2, 45, 330);
    m_alarm = new Alarm(m_g, m_link, m_prompt);
    addWork(m_alarm, 45, 330);
    m_prmWrit = new Prm_Writ(m_g, m_link, m_prompt);
    addWork(m_prmWrit, 3225, 2610);
    m_ioMon = new IOMon(m_g, m_link, m_prompt);
    addWork(m_ioMon, 45, 330);
    // The maintenance history opens only when the family adaptation shows it.
    m_menteAlarm = new MenteAlarm(m_g, m_link, m_prompt);
    QMdiSubWindow *mente = addWork(m_menteAlarm, 45, 435);
    mente->hide();
    // A hidden window must not stay the active one, or the cycle would poll for it.
    if (QMdiSubWindow *io = subWindowOf(m_ioMon))
        m_mdi->setActiveSubWindow(io);
    connect(m_hmon, &HMon::diagnosticText, m_titleBar, &TitleBar::setDiagnosticText);

    // Every status answer, and the windows that show parts of it; it also ends the EEPROM wait
    // of a parameter write.
    auto *statusHandler = m_statusHandler = new StatusHandler(m_g, m_link, this);
    auto showEepromNotice = [this](bool show) { m_eeprom->setVisible(show); };
    connect(statusHandler, &StatusHandler::eepromNotice, m_eeprom, showEepromNotice);
    connect(statusHandler, &StatusHandler::statusFlags, m_mon2, &Mon2::updateStatusFlags);
    connect(statusHandler, &StatusHandler::pointValue, m_commComm, &CommComm::showPoint);
    connect(statusHandler, &StatusHandler::motorModel, m_titleBar->LblMSEL, &QLabel::setText);
    connect(statusHandler, &StatusHandler::panelLamps, m_commComm, &CommComm::showLamps);
    connect(statusHandler, &StatusHandler::panelLamps, m_titleBar,
            [this](qint32 f4, qint32, qint32) { m_titleBar->showJog(panel::jogDirection(f4)); });
    m_stop = new StopControl(m_g, m_link, menuBar(), m_titleBar, this);

    // Reading and writing all parameters through the editor's boxes and buttons; a time-out that
    // gives a write up hides the notice as well.
    auto *transfer = m_transfer =
        new ParamTransfer(m_g, m_link, m_prompt, m_prmWrit->transferAccess(), this);
    connect(m_prmWrit, &Prm_Writ::readRequested, transfer, &ParamTransfer::StartRead);
    connect(m_prmWrit, &Prm_Writ::writeRequested, transfer, &ParamTransfer::StartWrite);
    connect(transfer, &ParamTransfer::eepromNotice, m_eeprom, showEepromNotice);
    connect(transfer, &ParamTransfer::readCompleted, m_prmWrit,
            [this] { m_prmWrit->setReadFromDrive(true); });
    m_transfer = transfer;
}

void MDItbl::addServiceSnapshot()
{
    QAction *action = new QAction(mnuFile);
    action->setObjectName(QStringLiteral("mnuServiceSnapshot"));
    mnuFile->insertAction(mnuFile1, action);
    connect(mnuFile, &QMenu::aboutToShow, action, [this, action] {
        action->setText(textFor(TextId::MenuServiceSnapshot, m_g.english()));
    });
    action->setText(textFor(TextId::MenuServiceSnapshot, m_g.english()));
    connect(action, &QAction::triggered, this, [this] {
        const bool en = m_g.english();
        const QString title = textFor(TextId::MenuServiceSnapshot, en);
        const QString parent =
            m_prompt.inputBox(textFor(TextId::SnapshotAskFolder, en), title, QDir::currentPath());
        if (parent.isEmpty())
            return;
        // Everything asked from the drive now; the parameters as the drive holds them.
        console::SnapshotData d;
        d.time = QDateTime::currentDateTime();
        d.port = m_link.portLabel();
        d.drive = console::collectDriveState(m_link);
        d.drive.programVersion = QCoreApplication::applicationVersion();
        d.params = readDriveParams();
        d.english = en;
        d.maintenance = m_g.MaintenanceMode;
        const console::SnapshotResult r = console::writeSnapshot(parent, d);
        m_prompt.message(r.ok() ? textFor(TextId::SnapshotMade, en).arg(r.folder) : r.error, title,
                         Prompt::Buttons::Ok,
                         r.ok() ? Prompt::Icon::Information : Prompt::Icon::Critical);
    });
}

// Both blocks read from the drive beside the editor (its boxes stay as they are). While another
// transfer runs, or when the read does not complete, the editor's boxes stand in for them.
params::ParamSet MDItbl::readDriveParams()
{
    const auto editorValues = [this] {
        return params::editorSet(m_g.DriveFamily, [this](int n) { return m_prmWrit->boxText(n); });
    };
    if (m_g.FamilyKnown != 1 || !m_transfer)
        return editorValues();
    std::optional<QList<qint32>> values;
    QEventLoop loop;
    const QMetaObject::Connection lost =
        connect(&m_link, &DriveLink::exchangeCancelled, &loop, &QEventLoop::quit);
    if (!m_transfer->StartSideRead([&](const QList<qint32> &v) {
            values = v;
            loop.quit();
        }))
        return editorValues();
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(lost);
    if (!values)
        return editorValues();
    return params::driveSet(m_g.DriveFamily, *values);
}

void MDItbl::createMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFile1 = mnuFile->addAction(QStringLiteral("終了(&E)"));
    connect(mnuFile1, &QAction::triggered, this, [this] {
        if (confirmExit()) {
            m_exiting = true;
            qApp->exit(0);
        }
    });

    mnuSystem = menuBar()->addMenu(QStringLiteral("ｼｽﾃﾑ(&S)"));
    mnuSystem1[0] = mnuSystem->addAction(QStringLiteral("通信ﾎﾟｰﾄ切替"));
    mnuSystem1[1] = mnuSystem->addAction(QStringLiteral("PassWord(&P)"));
    mnuSystem1[1]->setCheckable(true);
    mnuSystem1[2] = mnuSystem->addAction(QStringLiteral("通信設定(&C)"));
    mnuSystem1[3] = mnuSystem->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)"));
    connect(mnuSystem1[0], &QAction::triggered, this, [this] {
        if (!m_paramWork || m_paramWork->confirmUnwritten(ParamWork::Risk::PortSelect))
            m_link.PortSelect();
    });
    connect(mnuSystem1[2], &QAction::triggered, this, [this] {
        m_commProp->adjustSize();
        m_commProp->move(geometry().center() - m_commProp->rect().center());
        m_commProp->exec();
    });
    connect(mnuSystem1[3], &QAction::triggered, this, [this] {
        m_version->move(geometry().center() - m_version->rect().center());
        m_version->exec();
    });

    addServiceSnapshot();
    createWaveMenu();
    mnuWindow = menuBar()->addMenu(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    mnuWindowTile = new QAction(this);
    mnuWindowCascade = new QAction(this);
    mnuWindowStandard = new QAction(this);
    connect(mnuWindowTile, &QAction::triggered, this, [this] { arrangement::tile(m_mdi); });
    connect(mnuWindowCascade, &QAction::triggered, this, [this] { arrangement::cascade(m_mdi); });
    connect(mnuWindowStandard, &QAction::triggered, this, &MDItbl::standardLayout);
    connect(mnuWindow, &QMenu::aboutToShow, this, &MDItbl::updateWindowMenu);

    // Object names as the members, so that the menus can be found like every other control.
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile1->setObjectName(QStringLiteral("mnuFile1(0)"));
    mnuSystem->setObjectName(QStringLiteral("mnuSystem"));
    for (int i = 0; i < int(mnuSystem1.size()); ++i)
        mnuSystem1[i]->setObjectName(QStringLiteral("mnuSystem1(%1)").arg(i));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
}

void MDItbl::createWaveMenu()
{
    mnuWave = menuBar()->addMenu(QString());
    mnuWave->setObjectName(QStringLiteral("mnuWave"));
    auto add = [this](const char *name, auto slot) {
        QAction *a = mnuWave->addAction(QString());
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actCursors = add("actCursors", [this](bool on) { m_hmon->setCursorsOn(on); });
    actCursors->setCheckable(true);
    actLoadReference = add("actLoadReference", [this] { m_hmon->loadReference(); });
    actClearReference = add("actClearReference", [this] { m_hmon->clearReference(); });
    actBand = add("actBand", [this] { m_hmon->askBand(); });
    mnuWave->addSeparator();
    actSavePicture = add("actSavePicture", [this] { m_hmon->savePicture(); });
    actCopyPicture = add("actCopyPicture", [this] { m_hmon->copyPicture(); });
    connect(mnuWave, &QMenu::aboutToShow, this, &MDItbl::updateWaveMenu);
    applyWaveCaptions(false);
}

void MDItbl::applyWaveCaptions(bool english)
{
    mnuWave->setTitle(textFor(TextId::MenuWaveform, english));
    const std::pair<QAction *, TextId> waveItems[] = {
        {actCursors, TextId::MenuCursors},
        {actLoadReference, TextId::MenuLoadReference},
        {actClearReference, TextId::MenuClearReference},
        {actBand, TextId::MenuBand},
        {actSavePicture, TextId::MenuSavePicture},
        {actCopyPicture, TextId::MenuCopyPicture}};
    for (const auto &[action, id] : waveItems)
        action->setText(textFor(id, english));
}

void MDItbl::updateWaveMenu()
{
    if (!m_hmon)
        return;
    actCursors->setChecked(m_hmon->cursorsOn());
    actClearReference->setEnabled(m_hmon->hasReference());
}

void MDItbl::updateWindowMenu()
{
    mnuWindow->clear();
    mnuWindow->addAction(mnuWindowTile);
    mnuWindow->addAction(mnuWindowCascade);
    mnuWindow->addAction(mnuWindowStandard);
    mnuWindow->addSeparator();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    int i = 0;
    for (QMdiSubWindow *sub : subs) {
        if (!sub->isVisible() && !sub->isMinimized())
            continue;
        ++i;
        QAction *a = mnuWindow->addAction((i < 10 ? QStringLiteral("&%1 ").arg(i) : QString()) +
                                          sub->windowTitle());
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        });
    }
}

void MDItbl::startUp(const StartupSettings &settings)
{
    m_g.TorqueFullScale = 484;
    m_g.SpeedFullScale = 6000;
    createWindows();
    createParamWork();
    for (int i = 0; i < params::kParamCount; ++i)
        m_g.PrmValueTable[i] = params::defaultValue(params::Family::DV410, i);
    m_g.TriggerPosition = 15;
    mnuSystem1[1]->setVisible(false);
    fitToWorkWindows();

    if (settings.language)
        m_g.LanguageMode = *settings.language;
    if (settings.maintenance)
        SetMaintenanceView(true);
    ApplyCaptions();
    // The maintenance title bar and the wider English windows must still fit inside.
    fitToWorkWindows();

    // Centred on the screen unless the user left the windows elsewhere.
    m_designedSize = size();
    // From here a main window smaller than the windows it holds scrolls to them (set once the
    // windows fit, so that no scroll bar is left over from the way there).
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    arrangement::markDesigned(m_mdi);
    placeOnScreen();
    if (arrangement::restoreRemembered(this, m_mdi))
        arrangement::keepOnScreen(this);

    m_link.startTicking();
    m_link.CommStart();
}

void MDItbl::SetMaintenanceView(bool on)
{
    m_g.MaintenanceMode = on;
    mnuSystem1[1]->setChecked(on);
    m_prmWrit->setMaintenanceView(on);
    m_titleBar->setMaintenanceView(on);
    if (QMdiSubWindow *sub = subWindowOf(m_titleBar))
        sub->adjustSize();
    m_mon2->setMaintenanceView(on);
}

void MDItbl::ApplyCaptions()
{
    // An absent language field means English; any other text chooses the Japanese set.
    if (m_g.LanguageMode.isEmpty())
        m_g.LanguageMode = QStringLiteral("English");
    const bool english = m_g.english();

    m_prmWrit->applyCaptions(english);
    m_titleBar->applyCaptions(english);
    m_hmon->applyCaptions(english);
    m_commComm->applyCaptions(english);
    m_mon2->applyCaptions(english);
    m_alarm->applyCaptions(english);
    m_ioMon->applyCaptions(english);
    m_menteAlarm->applyCaptions(english);
    m_commProp->applyCaptions(english);
    m_version->applyCaptions(english);
    m_yomitori->applyCaptions(english);
    m_eeprom->applyCaptions(english);
    m_stop->applyCaptions(english);

    mnuFile->setTitle(textFor(TextId::MenuFile, english));
    mnuFile1->setText(textFor(TextId::MenuExit, english));
    mnuSystem->setTitle(textFor(TextId::MenuSystem, english));
    mnuSystem1[0]->setText(textFor(TextId::MenuPortSelect, english));
    mnuSystem1[1]->setText(textFor(TextId::MenuPassword, english));
    mnuSystem1[2]->setText(textFor(TextId::MenuCommSettings, english));
    mnuSystem1[3]->setText(textFor(TextId::MenuVersion, english));
    mnuWindow->setTitle(textFor(TextId::MenuWindow, english));
    applyParamCaptions(english);
    applyWaveCaptions(english);
    mnuWindowTile->setText(textFor(TextId::WindowTile, english));
    mnuWindowCascade->setText(textFor(TextId::WindowCascade, english));
    mnuWindowStandard->setText(textFor(TextId::WindowStandardLayout, english));
    useQtLanguage(english);
    useWorkWindowFont(m_mdi, english);
    setSimulated(m_simulated);
}

void MDItbl::setSimulated(bool simulated)
{
    m_simulated = simulated;
    if (!simulated) {
        setWindowTitle(QStringLiteral("KTV-410"));
        return;
    }
    setWindowTitle(textFor(TextId::TitleSimulated, m_g.english() || m_g.LanguageMode.isEmpty()));
}

bool MDItbl::confirmExit()
{
    if (m_paramWork && !m_paramWork->confirmUnwritten(ParamWork::Risk::Exit))
        return false;
    const bool english = m_g.english();
    const auto answer = m_prompt.message(
        textFor(TextId::ExitQuestion, english), textFor(TextId::ExitTitle, english),
        Prompt::Buttons::OkCancel, Prompt::Icon::Question, Prompt::Answer::Ok);
    return answer == Prompt::Answer::Ok;
}

void MDItbl::closeEvent(QCloseEvent *event)
{
    if (m_exiting || confirmExit()) {
        m_exiting = true;
        event->accept();
        qApp->exit(0);
    } else {
        event->ignore();
    }
}

void MDItbl::standardLayout()
{
    if (isMaximized() || isFullScreen())
        showNormal();
    resize(m_designedSize);
    placeOnScreen();
    arrangement::restoreDesigned(m_mdi);
}

void MDItbl::placeOnScreen()
{
    arrangement::centreOnScreen(this);
    // Cut short by the screen: room for the vertical scroll bar, so that no second one is needed.
    if (height() < m_designedSize.height() && width() == m_designedSize.width()) {
        resize(width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), height());
        arrangement::centreOnScreen(this);
    }
}

void MDItbl::rememberLayout()
{
    arrangement::remember(this, m_mdi);
}

void MDItbl::fitToWorkWindows()
{
    QRect all;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        all |= sub->geometry();
    const QSize extra = size() - m_mdi->contentsRect().size();
    resize(all.right() + 1 + tw(60) + extra.width(), all.bottom() + 1 + tw(60) + extra.height());
}

QString MDItbl::activeTag() const
{
    // The current sub-window stays current while the program is in the background, so polling
    // and captures go on when another application has the focus.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub || !sub->widget() || sub->isHidden())
        return {};
    return sub->widget()->property("tag").toString();
}

// --- parameter work
// -------------------------------------------------------------------------------

void MDItbl::createParamMenu()
{
    mnuParameters = new QMenu(this);
    mnuParameters->setObjectName(QStringLiteral("mnuParameters"));
    // Beside the other added menus, before the window list.
    menuBar()->insertMenu(mnuWindow->menuAction(), mnuParameters);
    for (int i = 0; i < int(parameterActions.size()); ++i) {
        parameterActions[i] = mnuParameters->addAction(QString());
        parameterActions[i]->setObjectName(QStringLiteral("parameterAction%1").arg(i));
        if (i == int(ParamItem::Journal) || i == int(ParamItem::ResetPage))
            mnuParameters->addSeparator();
    }
    auto on = [this](ParamItem item, auto slot) {
        connect(parameterAction(item), &QAction::triggered, this, [this, slot] {
            if (m_paramWork)
                slot();
        });
    };
    on(ParamItem::Compare, [this] { showWork(m_paramCompare); });
    on(ParamItem::Journal, [this] {
        m_journalView->refresh();
        showWork(m_journalView);
    });
    on(ParamItem::Revert, [this] {
        showWork(m_prmWrit);
        m_paramWork->revertLastWrite();
    });
    on(ParamItem::ResetOne, [this] { m_paramWork->resetFocused(); });
    on(ParamItem::ResetPage, [this] { m_paramWork->resetPage(); });
    on(ParamItem::Find, [this] {
        showWork(m_prmWrit);
        m_paramWork->find();
    });
    on(ParamItem::NonDefault, [this] { m_paramWork->saveNonDefault(); });
    applyParamCaptions(false);
}

void MDItbl::createParamWork()
{
    m_paramWork = new ParamWork(m_g, m_prompt, *m_prmWrit, *m_transfer,
                                params::ChangeJournal::defaultPath(), this);
    m_paramCompare = new ParamCompareWindow(m_g, m_prompt, *m_prmWrit, *m_transfer);
    addWork(m_paramCompare, 45, 330)->hide();
    m_journalView = new JournalView(m_g, m_paramWork->journal());
    addWork(m_journalView, 45, 330)->hide();
    connect(m_paramWork, &ParamWork::journalChanged, m_journalView, &JournalView::refresh);
    // Hidden windows must not stay the active one, or the cycle would poll for them.
    if (QMdiSubWindow *io = subWindowOf(m_ioMon))
        m_mdi->setActiveSubWindow(io);
}

void MDItbl::applyParamCaptions(bool english)
{
    mnuParameters->setTitle(textFor(TextId::MenuParameters, english));
    const std::array<TextId, 7> texts = {
        TextId::MenuCompare,   TextId::MenuRevert, TextId::MenuJournal,   TextId::MenuResetOne,
        TextId::MenuResetPage, TextId::MenuFind,   TextId::MenuNonDefault};
    for (int i = 0; i < int(texts.size()); ++i)
        parameterActions[i]->setText(textFor(texts[i], english));
    // The key works in the editor; the menu only names it.
    parameterAction(ParamItem::Find)
        ->setText(textFor(TextId::MenuFind, english) + QStringLiteral("\tCtrl+F"));
    if (m_paramWork) {
        m_paramWork->applyCaptions(english);
        m_paramCompare->applyCaptions(english);
        m_journalView->applyCaptions(english);
    }
}

void MDItbl::showWork(QWidget *content)
{
    QMdiSubWindow *sub = subWindowOf(content);
    if (!sub)
        return;
    sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
}
