#pragma once

#include "SettingsFile.h"

#include <QList>
#include <QMainWindow>
#include <array>
#include <functional>

struct AppGlobals;
class Prompt;
class QMdiArea;
class QMdiSubWindow;
class QAction;
class QMenu;
class WorkWindow;

// The main window: the work windows in an MDI area, the menus, the window layout and exit. The
// program's assembly (Assembly) makes the windows and hands them over; this window arranges them
// and tells each the language and the maintenance view.
class MDItbl : public QMainWindow
{
    Q_OBJECT
public:
    MDItbl(AppGlobals &g, Prompt &prompt, QWidget *parent = nullptr);
    ~MDItbl() override;

    // A work window in its own sub-window at its start-up place (twips), for the whole run.
    QMdiSubWindow *addWorkWindow(WorkWindow *window, int left, int top, bool closable = true);
    // The work windows in the order they were added.
    QList<WorkWindow *> workWindows() const;

    // The main window's part of start-up, once the work windows are in: settings, maintenance
    // view, captions, then size and place on the screen.
    void arrangeAtStartUp(const StartupSettings &settings);

    void SetMaintenanceView(bool on);
    void ApplyCaptions();
    // Asks before ending; true when the user agreed.
    bool confirmExit();
    // Asked first when the program is to end; false keeps it running (unwritten edits).
    void setExitGuard(std::function<bool()> guard) { m_exitGuard = std::move(guard); }
    // The tag of the active work window (the current sub-window, also while the program is in
    // the background), as the polling cycle asks for it.
    QString activeTag() const;
    // Marks the caption when the drive is the built-in simulation.
    void setSimulated(bool simulated);

    QMdiArea *mdiArea() const { return m_mdi; }
    QMdiSubWindow *subWindowOf(QWidget *content) const;
    // Shows a work window (restored if minimised) and makes it the active one.
    void showWork(QWidget *content);

    // Menu items; object names as the members.
    QMenu *mnuFile = nullptr;
    QMenu *mnuSystem = nullptr;
    QMenu *mnuWindow = nullptr;
    // The waveform monitor's measuring: cursors, reference, band, pictures.
    QMenu *mnuWave = nullptr;
    QAction *actCursors = nullptr;
    QAction *actLoadReference = nullptr;
    QAction *actClearReference = nullptr;
    QAction *actBand = nullptr;
    QAction *actSavePicture = nullptr;
    QAction *actCopyPicture = nullptr;
    QAction *mnuFile1 = nullptr;            // Exit
    QAction *actServiceSnapshot = nullptr;  // File, "Service snapshot..."
    std::array<QAction *, 4> mnuSystem1{};  // port select, password, settings, version
    // Window menu commands besides the window list.
    QAction *mnuWindowTile = nullptr;
    QAction *mnuWindowCascade = nullptr;
    QAction *mnuWindowStandard = nullptr;

    // Every window back where start-up puts it.
    void standardLayout();
    // Keeps the main window's geometry and the work windows' places for the next run (the
    // program does it when it ends).
    void rememberLayout();

    // The Parameters menu: compare, journal, revert, defaults, search.
    enum class ParamItem { Compare, Revert, Journal, ResetOne, ResetPage, Find, NonDefault };
    QMenu *mnuParameters = nullptr;
    std::array<QAction *, 7> parameterActions{};
    QAction *parameterAction(ParamItem item) const { return parameterActions[int(item)]; }

Q_SIGNALS:
    // The captions of the work windows are in the language given; the dialogs follow.
    void captionsApplied(bool english);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void addServiceSnapshot();
    void updateWindowMenu();
    void createWaveMenu();
    void applyWaveCaptions(bool english);
    // Grows the main window so that every work window shows at its start-up place.
    void fitToWorkWindows();
    // Centred on the screen and within it; the work area scrolls where it has to.
    void placeOnScreen();
    void createParamMenu();
    void applyParamCaptions(bool english);

    AppGlobals &m_g;
    Prompt &m_prompt;
    QMdiArea *m_mdi = nullptr;
    std::function<bool()> m_exitGuard;
    QSize m_designedSize;  // the main window's size as start-up makes it
    bool m_simulated = false;
    bool m_exiting = false;
};
