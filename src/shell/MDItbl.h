#pragma once

#include "SettingsFile.h"

#include <QMainWindow>
#include <array>

struct AppGlobals;
class DriveLink;
class Prompt;
class QMdiArea;
class QMdiSubWindow;
class QAction;
class QMenu;
class TitleBar;
class HMon;
class CommComm;
class Mon2;
class Alarm;
class Prm_Writ;
class IOMon;
class MenteAlarm;
class CommProp;
class Version;
class YomitoriChu;
class EEPROMWriteForm;
class StatusHandler;
class ParamTransfer;
class StopControl;
class ParamWork;
class ParamCompareWindow;
class JournalView;

// The main window: the work windows in an MDI area, the menus, start-up and exit.
namespace params {
struct ParamSet;
}

class MDItbl : public QMainWindow
{
    Q_OBJECT
public:
    MDItbl(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);
    ~MDItbl() override;

    // The start-up sequence: windows, start values, settings, captions, then the port.
    void startUp(const StartupSettings &settings);

    void SetMaintenanceView(bool on);
    void ApplyCaptions();
    // Asks before ending; true when the user agreed.
    bool confirmExit();
    // The tag of the active work window (the current sub-window, also while the program is in
    // the background), as the polling cycle asks for it.
    QString activeTag() const;
    // Marks the caption when the drive is the built-in simulation.
    void setSimulated(bool simulated);

    // The work windows and dialogs, for the wiring in the windows' own code and for tests.
    TitleBar *titleBar() const { return m_titleBar; }
    HMon *hmon() const { return m_hmon; }
    CommComm *commComm() const { return m_commComm; }
    Mon2 *mon2() const { return m_mon2; }
    Alarm *alarm() const { return m_alarm; }
    Prm_Writ *prmWrit() const { return m_prmWrit; }
    IOMon *ioMon() const { return m_ioMon; }
    MenteAlarm *menteAlarm() const { return m_menteAlarm; }
    CommProp *commProp() const { return m_commProp; }
    Version *version() const { return m_version; }
    YomitoriChu *yomitoriChu() const { return m_yomitori; }
    EEPROMWriteForm *eepromWriteForm() const { return m_eeprom; }
    StatusHandler *statusHandler() const { return m_statusHandler; }
    ParamTransfer *paramTransfer() const { return m_transfer; }
    StopControl *stopControl() const { return m_stop; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QMdiSubWindow *subWindowOf(QWidget *content) const;
    ParamWork *paramWork() const { return m_paramWork; }
    ParamCompareWindow *paramCompare() const { return m_paramCompare; }
    JournalView *journalView() const { return m_journalView; }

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
    QAction *mnuFile1 = nullptr;                 // Exit
    std::array<QAction *, 4> mnuSystem1{};       // port select, password, settings, version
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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createWindows();
    void createMenus();
    // File, "Service snapshot...": the console's snapshot folder from the running program.
    void addServiceSnapshot();
    void updateWindowMenu();
    void createWaveMenu();
    void updateWaveMenu();
    void applyWaveCaptions(bool english);
    // Grows the main window so that every work window shows at its start-up place.
    void fitToWorkWindows();
    // Centred on the screen and within it; the work area scrolls where it has to.
    void placeOnScreen();
    QMdiSubWindow *addWork(QWidget *content, int left, int top, bool closable = true);
    void createParamMenu();
    void createParamWork();
    void applyParamCaptions(bool english);
    params::ParamSet readDriveParams();
    void showWork(QWidget *content);

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
    QMdiArea *m_mdi = nullptr;
    TitleBar *m_titleBar = nullptr;
    HMon *m_hmon = nullptr;
    CommComm *m_commComm = nullptr;
    Mon2 *m_mon2 = nullptr;
    Alarm *m_alarm = nullptr;
    Prm_Writ *m_prmWrit = nullptr;
    IOMon *m_ioMon = nullptr;
    MenteAlarm *m_menteAlarm = nullptr;
    CommProp *m_commProp = nullptr;
    Version *m_version = nullptr;
    YomitoriChu *m_yomitori = nullptr;
    EEPROMWriteForm *m_eeprom = nullptr;
    StatusHandler *m_statusHandler = nullptr;
    ParamTransfer *m_transfer = nullptr;
    StopControl *m_stop = nullptr;
    ParamWork *m_paramWork = nullptr;
    ParamCompareWindow *m_paramCompare = nullptr;
    JournalView *m_journalView = nullptr;
    QSize m_designedSize;  // the main window's size as start-up makes it
    bool m_simulated = false;
    bool m_exiting = false;
};
