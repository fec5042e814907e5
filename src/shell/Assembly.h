#pragma once

#include "MDItbl.h"
#include "SettingsFile.h"

#include <memory>

struct AppGlobals;
class DriveLink;
class Prompt;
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
namespace trend {
class TrendParts;
}
namespace params {
struct ParamSet;
}
namespace wave {
struct CaptureRecord;
}

// The program's assembly: the work windows, the dialogs, the status handler, the parameter
// transfer and the parameter work, wired to each other, to the link and to the main window's
// menus. The main window gets the work windows and arranges them.
class Assembly
{
public:
    Assembly(AppGlobals &g, DriveLink &link, Prompt &prompt);
    ~Assembly();
    Assembly(const Assembly &) = delete;
    Assembly &operator=(const Assembly &) = delete;

    MDItbl &window() { return m_window; }

    // The start-up sequence: start values, the windows, settings, captions, then the port.
    void startUp(const StartupSettings &settings);

    // The parts, for the tests (null before start-up).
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
    ParamWork *paramWork() const { return m_paramWork; }
    ParamCompareWindow *paramCompare() const { return m_paramCompare; }
    JournalView *journalView() const { return m_journalView; }
    trend::TrendParts *trend() const { return m_trend; }

private:
    void createWindows();
    void createParamWork();
    void createTrend();
    void wireMenus();
    void wireWaveMenu();
    void wireParamMenu();
    void serviceSnapshot();
    params::ParamSet readDriveParams();

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
    std::unique_ptr<wave::CaptureRecord> m_record;  // the waveform record HMon shows
    MDItbl m_window;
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
    trend::TrendParts *m_trend = nullptr;
};
