/*
 * Main window that holds the work windows in an MDI area and owns the menu bar. The constructor
 * builds the menus with non-English captions; ApplyCaptions later switches every caption, emits
 * captionsApplied for the dialogs, and resets the title. arrangeAtStartUp sizes the window to its
 * sub-windows twice, before and after the language and maintenance view change, and then records
 * that size as the designed one, which standardLayout and placeOnScreen reuse. activeTag reports
 * the current visible work window's tag for polling. Exits go through confirmExit, and m_exiting
 * stops a second question once exit is decided.
 */
#include "MDItbl.h"

#include "AppGlobals.h"
#include "Prompt.h"
#include "QtLanguage.h"
#include "Texts.h"
#include "Twips.h"
#include "WindowArrangement.h"
#include "WorkSubWindow.h"
#include "WorkWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

MDItbl::MDItbl(AppGlobals &g, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent), m_g(g), m_prompt(prompt)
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
}

MDItbl::~MDItbl() = default;

QMdiSubWindow *MDItbl::addWorkWindow(WorkWindow *window, int left, int top, bool closable)
{
    // Each work window is wrapped in its own sub-window, which the area takes over. It is moved
    // before adjustSize, with twips turned into pixels by tw.
    auto *sub = new WorkSubWindow(window, closable);
    m_mdi->addSubWindow(sub);
    sub->move(tw(left), tw(top));
    sub->adjustSize();
    sub->show();
    return sub;
}

QMdiSubWindow *MDItbl::subWindowOf(QWidget *content) const
{
    // A linear search; it returns null for content that is not in the area, and every caller
    // checks for that.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget() == content)
            return sub;
    return nullptr;
}

QList<WorkWindow *> MDItbl::workWindows() const
{
    // Sub-windows whose widget is not a WorkWindow are skipped; hidden ones are included.
    QList<WorkWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *w = qobject_cast<WorkWindow *>(sub->widget()))
            windows << w;
    return windows;
}

void MDItbl::addServiceSnapshot()
{
    QAction *action = actServiceSnapshot = new QAction(mnuFile);
    action->setObjectName(QStringLiteral("mnuServiceSnapshot"));
    // The item goes before Exit, so mnuFile1 must already exist.
    mnuFile->insertAction(mnuFile1, action);
    // The caption is refreshed each time the File menu opens, so it follows a language change
    // without ApplyCaptions.
    connect(mnuFile, &QMenu::aboutToShow, action, [this, action] {
        action->setText(textFor(TextId::MenuServiceSnapshot, m_g.english()));
    });
    action->setText(textFor(TextId::MenuServiceSnapshot, m_g.english()));
}

void MDItbl::createMenus()
{
    // Captions start non-English (false) and are replaced by ApplyCaptions.
    mnuFile = menuBar()->addMenu(textFor(TextId::MenuFile, false));
    mnuFile1 = mnuFile->addAction(textFor(TextId::MenuExit, false));
    connect(mnuFile1, &QAction::triggered, this, [this] {
        if (confirmExit()) {
            m_exiting = true;
            qApp->exit(0);
        }
    });

    mnuSystem = menuBar()->addMenu(textFor(TextId::MenuSystem, false));
    mnuSystem1[0] = mnuSystem->addAction(textFor(TextId::MenuPortSelect, false));
    // A checkable item whose check mark SetMaintenanceView keeps in step with the maintenance
    // view; arrangeAtStartUp hides it.
    mnuSystem1[1] = mnuSystem->addAction(QStringLiteral("PassWord(&P)"));
    mnuSystem1[1]->setCheckable(true);
    mnuSystem1[2] = mnuSystem->addAction(textFor(TextId::MenuCommSettings, false));
    mnuSystem1[3] = mnuSystem->addAction(textFor(TextId::MenuVersion, false));

    addServiceSnapshot();
    // The waveform menu comes before the window menu, and createParamMenu inserts Parameters
    // before the window menu. The bar then reads File, System, waveform, Parameters, window list.
    createWaveMenu();
    mnuWindow = menuBar()->addMenu(textFor(TextId::MenuWindow, false));
    // These actions belong to the main window, not the menu, so the clear in updateWindowMenu
    // keeps them.
    mnuWindowTile = new QAction(this);
    mnuWindowCascade = new QAction(this);
    mnuWindowStandard = new QAction(this);
    connect(mnuWindowTile, &QAction::triggered, this, [this] { arrangement::tile(m_mdi); });
    connect(mnuWindowCascade, &QAction::triggered, this, [this] { arrangement::cascade(m_mdi); });
    connect(mnuWindowStandard, &QAction::triggered, this, &MDItbl::standardLayout);
    // The window list is rebuilt on every opening, so it always matches the current sub-windows.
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
    auto add = [this](const char *name) {
        QAction *a = mnuWave->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    actCursors = add("actCursors");
    actCursors->setCheckable(true);
    actLoadReference = add("actLoadReference");
    actClearReference = add("actClearReference");
    actBand = add("actBand");
    mnuWave->addSeparator();
    actSavePicture = add("actSavePicture");
    actCopyPicture = add("actCopyPicture");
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
        // Hidden sub-windows are left out, but minimised ones are listed, so the numbers stay
        // consecutive over what can be reached.
        if (!sub->isVisible() && !sub->isMinimized())
            continue;
        ++i;
        // The first nine entries get "&1" to "&9" as mnemonics; a tenth and later ones have no
        // number.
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

void MDItbl::arrangeAtStartUp(const StartupSettings &settings)
{
    // Sized to the windows with the start captions first; the second fit below covers the captions
    // and views that change.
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
    // Scroll bars are allowed only after the window fits. Enabling them earlier could leave a bar
    // from the intermediate sizes.
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    arrangement::markDesigned(m_mdi);
    placeOnScreen();
    // A remembered layout that was restored is then pulled back onto the screen if needed.
    if (arrangement::restoreRemembered(this, m_mdi))
        arrangement::keepOnScreen(this);
}

void MDItbl::SetMaintenanceView(bool on)
{
    // Also shown as the check mark of the password item.
    m_g.MaintenanceMode = on;
    mnuSystem1[1]->setChecked(on);
    for (WorkWindow *w : workWindows())
        w->setMaintenanceView(on);
}

void MDItbl::ApplyCaptions()
{
    // An absent language field means English; any other text chooses the Japanese set.
    if (m_g.LanguageMode.isEmpty())
        m_g.LanguageMode = QStringLiteral("English");
    // The work windows take the captions first; captionsApplied then reaches the dialogs and other
    // parts.
    const bool english = m_g.english();

    for (WorkWindow *w : workWindows())
        w->applyCaptions(english);
    Q_EMIT captionsApplied(english);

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
    // Re-applied so that a simulated title also changes language.
    setSimulated(m_simulated);
}

void MDItbl::setSimulated(bool simulated)
{
    m_simulated = simulated;
    if (!simulated) {
        setWindowTitle(QStringLiteral("KTV-410"));
        return;
    }
    // Before any language is set (empty mode), the simulated title is English.
    setWindowTitle(textFor(TextId::TitleSimulated, m_g.english() || m_g.LanguageMode.isEmpty()));
}

bool MDItbl::confirmExit()
{
    // A guard that refuses stops the exit without asking; otherwise the question defaults to Ok.
    if (m_exitGuard && !m_exitGuard())
        return false;
    const bool english = m_g.english();
    const auto answer = m_prompt.message(
        textFor(TextId::ExitQuestion, english), textFor(TextId::ExitTitle, english),
        Prompt::Buttons::OkCancel, Prompt::Icon::Question, Prompt::Answer::Ok);
    return answer == Prompt::Answer::Ok;
}

void MDItbl::closeEvent(QCloseEvent *event)
{
    // After Exit from the menu, m_exiting is set and the close that follows is accepted without a
    // second question.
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
    // Leaving the maximised or full-screen state first lets the resize take effect.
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
        // Example: if centring cut the height below the designed height but kept the width, the
        // width grows by one scroll-bar extent so that only a vertical bar appears.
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
    // Union of all sub-window rectangles, hidden ones included.
    QRect all;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        all |= sub->geometry();
    // The difference between the window and the area's contents: the frame, the menu bar and the
    // area's borders.
    const QSize extra = size() - m_mdi->contentsRect().size();
    // QRect::right() is left + width - 1, hence + 1. A union ending at x = 699 gives 700 px plus a
    // tw(60) margin plus the extra width.
    resize(all.right() + 1 + tw(60) + extra.width(), all.bottom() + 1 + tw(60) + extra.height());
}

QString MDItbl::activeTag() const
{
    // The current sub-window stays current while the program is in the background, so polling
    // and captures go on when another application has the focus.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    // Empty when there is no current sub-window, when its widget is not a WorkWindow, or when it
    // is hidden.
    auto *window = sub ? qobject_cast<WorkWindow *>(sub->widget()) : nullptr;
    if (!window || sub->isHidden())
        return {};
    return window->tag();
}

// --- parameter work
// -------------------------------------------------------------------------------

void MDItbl::createParamMenu()
{
    mnuParameters = new QMenu(this);
    mnuParameters->setObjectName(QStringLiteral("mnuParameters"));
    // Beside the other added menus, before the window list.
    menuBar()->insertMenu(mnuWindow->menuAction(), mnuParameters);
    // A separator follows the Journal and ResetPage items, chosen by index.
    for (int i = 0; i < int(parameterActions.size()); ++i) {
        parameterActions[i] = mnuParameters->addAction(QString());
        parameterActions[i]->setObjectName(QStringLiteral("parameterAction%1").arg(i));
        if (i == int(ParamItem::Journal) || i == int(ParamItem::ResetPage))
            mnuParameters->addSeparator();
    }
    applyParamCaptions(false);
}

void MDItbl::applyParamCaptions(bool english)
{
    mnuParameters->setTitle(textFor(TextId::MenuParameters, english));
    const std::array<TextId, 7> texts = {
        TextId::MenuCompare,   TextId::MenuRevert, TextId::MenuJournal,   TextId::MenuResetOne,
        TextId::MenuResetPage, TextId::MenuFind,   TextId::MenuNonDefault};
    // Texts are assigned by position: the i-th text goes to parameterActions[i].
    for (int i = 0; i < int(texts.size()); ++i)
        parameterActions[i]->setText(textFor(texts[i], english));
    // The key works in the editor; the menu only names it.
    parameterAction(ParamItem::Find)
        ->setText(textFor(TextId::MenuFind, english) + QStringLiteral("\tCtrl+F"));
}

void MDItbl::showWork(QWidget *content)
{
    QMdiSubWindow *sub = subWindowOf(content);
    // Content that is not in the area is ignored.
    if (!sub)
        return;
    // showNormal undoes both hiding and minimising before activation.
    sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
}
