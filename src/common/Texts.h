#pragma once

#include <QString>

// The program's own texts in both languages, by id: messages and their titles, the captions of
// the windows and menus, the console commands. Tables indexed by number (parameter labels and
// help, alarm, status and I/O names, the items of the monitor and waveform lists) stay beside
// their windows. Texts with %1.. take QString::arg values in that order.
enum class TextId {
    // Titles shared by many messages
    ErrorTitle,
    WarningTitle,
    // Main window: menus and the question before the program ends
    MenuFile,
    MenuExit,
    MenuSystem,
    MenuPortSelect,
    MenuPassword,
    MenuCommSettings,
    MenuVersion,
    MenuWindow,
    ExitQuestion,  // asked before the program ends
    ExitTitle,
    TitleSimulated,  // the main window's title against the simulated drive
    // Version window
    VersionTitle,
    // EEPROM writing notice
    EepromWriting,
    // Title bar
    TitleBarSoft,
    TitleBarRun,
    TitleBarAlarm,
    TitleBarHard,
    TitleBarSoftFormTip,
    TitleBarSoftVersionTip,
    TitleBarHardFormTip,
    TitleBarRomVersionTip,
    TitleBarNoVersion,
    // Communication settings window
    CommPropTitle,
    CommPropBaudRate,
    CommPropParity,
    CommPropDataBits,
    CommPropStopBits,
    SettingRefused,  // %1 one of the names below
    SettingNameBaudRate,
    SettingNameParity,
    SettingNameDataBits,
    SettingNameStopBits,
    SettingNameAny,  // a setting not named above
    // Port selection and link messages
    PortSelectPrompt,
    PortSelectTitle,
    CommFailed,
    StartPortInUse,    // %1 port; at start-up
    StartNoSuchPort,   // %1 port
    SelectPortInUse,   // %1 port; after a choice in the System menu
    SelectNoSuchPort,  // %1 the ports tried
    // Command panel
    CommCommTitle,
    CommCommMonitor,
    CommCommSend,
    CommCommReceive,
    // Command panel: monitor items that depend on the family
    MonitorPulseFrequency,
    MonitorNone03,  // the DV730 has no item 03
    MonitorServoStatus,
    MonitorNone10,  // the DV730 has no item 10
    // Parameter editor
    PrmWritTitle,
    PrmWritOpenFile,
    PrmWritSaveFile,
    PrmWritRead,
    PrmWritWrite,
    PrmWritFilterDV410,  // file dialog filters of the parameter files
    PrmWritFilterDV730,
    // Parameter checks
    ParamOverUpper,
    ParamUnderLower,
    ParamThreeRefused,
    // Parameter files
    ParamFileNotWritten,
    ParamFileNotParamFile,
    // Parameter transfers
    ParamReadIncomplete,
    MotorTypeInvalid,
    MotorTypeDiffers,
    // Status window
    Mon2Title,
    Mon2ServoState,
    Mon2NumericMonitor,
    Mon2PeakReset,
    Mon2PeakResetTip,
    Mon2Speed,  // numeric monitor captions
    Mon2Torque,
    Mon2PeakLoad,
    Mon2PulsesFeedback,  // English padded to 17 characters
    Mon2PulsesCommand,
    Mon2PulsesDeviation,
    Mon2PhaseU,
    Mon2PhaseV,
    Mon2AnalogInput,
    // Alarm window
    AlarmTitle,
    AlarmCurrentLabel,
    AlarmHistoryLabel,
    AlarmLampTip,
    AlarmHistoryTip,
    AlarmReset,
    AlarmResetTip,
    AlarmHistoryClear,
    AlarmHistoryClearTip,
    AlarmDeviationClear,
    AlarmDeviationClearTip,
    // Maintenance alarm history
    MenteAlarmTitle,
    MenteAlarmNew,
    MenteAlarmDown,
    MenteAlarmOld,
    MenteAlarmUp,
    // Alarm history entries without a name
    AlarmNumbered,  // %1 alarm bit
    // I/O monitor
    IOMonTitle,
    IOMonFrame,
    IOMonInput,
    IOMonOutput,
    // Waveform monitor and its reading progress
    WaveTitle,
    ReadingCancel,
    ReadingFull,
    ReadingWaitTrigger,
    ReadingTriggered,
    ReadingData,
    WaveNotWaveFile,       // after the file's name and a carriage return
    WaveNotWaveFileTitle,  // lower-case "error"
    WaveFileNotSaved,      // after the file's name and a carriage return
    // File dialogs, the port finder, the Window menu
    AllFilesFilter,     // extra entry of every open dialog, "Label|pattern"
    PortTriedNumber,    // after "A port number is inaccurate.": %1 number, %2 device path
    PortTriedPath,      // the same for a typed path: %1 path
    PortTriedNoDevice,  // the same for a number below 1: %1 number
    PortListHeading,    // above the list of the ports present
    PortColumnDevice,   // columns of that list
    PortColumnDescription,
    PortColumnMaker,
    PortColumnSerial,
    PortColumnDrive,
    PortNoneFound,  // the system lists no serial port
    FindDrive,      // the button that tries every listed port
    FindTrying,     // %1 device path
    FindNoDrive,    // nothing answered
    FindFound,      // %1 number of ports with a drive
    ProbeAnswered,  // %1 family, %2 version
    ProbeNoAnswer,
    ProbeOtherAnswer,  // %1 what answered instead
    ProbeInUse,
    ProbeNotOpened,
    ProbeOwnPort,  // the port this program has open
    WindowTile,    // Window menu commands
    WindowCascade,
    WindowStandardLayout,
    // Operator aids: the Stop action, jog and link indications, answer words
    StopButton,            // the Stop button on the main window
    StopTip,               // its tooltip, naming the key
    StopRefused,           // the drive answered the stop with "refused"
    NoPort,                // no serial port is open
    LinkDown,              // the open device went away
    JogForward,            // a forward jog runs (status answer)
    JogReverse,            // a reverse jog runs
    NotReadYet,            // the editor holds no values read from this drive
    WriteNotRead,          // a write refused: the values were not read from the drive on the line
    WriteDriveChanged,     // the drive on the line changed while the motor question was open
    TransferDriveChanged,  // the drive on the line changed during a read or write
    AnswerRefused,         // word after an answer with code 1
    AnswerUnknown,         // word after an answer with code 2
    // Parameter work tools: compare, edit marks, journal, defaults, search
    EditedCounter,  // %1 = number of edited parameters not yet written
    SourceEditor,   // names of the value sources a comparison offers
    SourceDrive,
    SourceFile,
    SourceDefaults,
    FileUnreadable,   // after the path and a carriage return
    ListHeader,       // first line of the non-default list, columns separated by tabs
    ListFilter,       // file dialog filter of the non-default list
    ListWriteFailed,  // after the path and a carriage return
    JournalWrite,     // %1 time, %2 family, %3 motor code, %4 number of changed parameters
    JournalChange,    // %1 label, %2 old value, %3 new value
    // Parameters menu of the main window
    MenuParameters,
    MenuCompare,
    MenuRevert,
    MenuJournal,
    MenuResetOne,
    MenuResetPage,
    MenuFind,
    MenuNonDefault,
    // Parameter Compare window
    CompareTitle,
    CompareFrom,
    CompareWith,
    CompareRun,
    DifferencesOnly,
    CopySelected,
    ColumnNumber,
    ColumnName,
    ColumnRange,
    ColumnDiffers,
    DiffersMark,
    CompareReading,     // a drive read is under way
    CompareBusy,        // another transfer runs
    CompareReadFailed,  // the drive read ended without its values
    CompareStale,       // the drive on the line changed: the comparison was cleared
    CompareRows,        // %1 rows shown, %2 differ
    CompareCopied,      // %1 values taken
    CopyRefused,        // heading of the refused values, one "NN value: reason" line each follows
    // Change journal and revert
    JournalTitle,
    JournalEmpty,
    JournalLocation,     // %1 path
    JournalWriteFailed,  // after the path and a carriage return
    NothingToRevert,
    // Questions before edited values can be lost
    UnwrittenTitle,
    UnwrittenExit,    // %1 count
    UnwrittenPort,    // %1 count
    UnwrittenFamily,  // %1 count, %2 new family
    // Search and reset
    FindPrompt,
    FindNone,  // %1 query
    ResetNoBox,
    // Waveform measurement: readouts, the Waveform menu, the picture
    Sample,
    Time,
    Speed,
    Torque,
    Status,
    DeltaT,
    Frequency,
    DeltaSpeed,
    DeltaTorque,
    SpeedName,
    TorqueName,
    WithinBand,
    OutsideBand,  // %1: the samples
    NothingToCompare,
    // The Waveform menu of the main window.
    MenuWaveform,
    MenuCursors,
    MenuLoadReference,
    MenuClearReference,
    MenuBand,
    MenuSavePicture,
    MenuCopyPicture,
    // The readout panel and the picture.
    PanelTitle,
    ReferenceNote,  // %1: the file's name
    BandNote,       // %1: the percentage
    ThisTime,
    Previous,
    Reference,
    PerDivision,     // %1: the value of a division, %2: its unit
    Caption,         // %1 family, %2 ms per sample, %3 source, %4 edge, %5 position
    Captured,        // %1: date and time
    LoadedFromFile,  // %1: the file's name
    NotCaptured,
    // Asking for the band and saving a picture.
    BandPrompt,
    BandTitle,
    BandInvalid,
    PictureFilter,
    PictureNotSaved,
    // Console commands
    // usage errors (one line each)
    UsageUnknownOption,    // %1 option, %2 command
    UsageNeedsValue,       // %1 option
    UsageTwice,            // %1 option
    UsageNeedsPort,        // %1 command
    UsageBadPort,          // %1 text given
    UsageNeedsFile,        // %1 command
    UsageNeedsFolder,      // %1 command
    UsageNeedsTwoSources,  // compare
    UsageUnexpected,       // %1 argument
    UsageNeedsOut,         // capture
    UsageNeedsCapture,     // %1 option (snapshot without --capture)
    UsageBadTrigger,       // %1 text
    UsageBadEdge,
    UsageBadTimeBase,
    UsageBadStatusBit,
    UsageBadPosition,
    UsageBadTimeout,
    UsageBadFamily,
    UsageFamilyWithDrive,
    UsageNeedsFamily,
    UsageHint,  // appended to a usage line
    // status and I/O
    Family,
    DriveVersion,
    ProgramVersion,
    Motor,
    MotorUnknown,  // %1 raw model number
    StatusWord,
    StatusRows,
    AlarmsNow,
    AlarmsNone,
    Inputs,
    Outputs,
    NoName,  // %1 bit number
    // alarm histories
    AlarmHistory,
    MaintenanceHistory,
    HistoryEmpty,
    HistoryUnknown,  // %1 raw entry in hex
    // snapshot and report
    SnapshotNoFolder,  // %1 folder, %2 reason
    ReasonNotFolder,
    ReasonCannotCreate,
    WriteFailed,  // %1 file, %2 reason
    ReportTitle,
    ReportTaken,
    ReportPort,
    ReportFingerprint,
    ReportParameters,
    ReportNumber,
    ReportName,
    ReportValue,
    ReportDefault,
    ReportDiffers,
    ReportDiffersCount,  // %1 number of values that differ from the defaults
    ReportCapture,
    ReportNoCapture,
    ReportSpeed,
    ReportTorque,
    ReportStatusBit,  // %1 name of the plotted status bit
    ReportTimeBase,   // %1 milliseconds per sample
    // progress (standard error, terminals only)
    ProgressReading,  // %1 block, %2 blocks
    ProgressWriting,  // %1 block, %2 blocks
    ProgressEeprom,
    ProgressTrigger,
    ProgressWaveBlock,  // %1 block of 8
    // failures of the link-driven commands (one line each, after "ktv410: ")
    FailNoSuchPort,    // %1 port
    FailPortInUse,     // %1 port
    FailNoAnswer,      // %1 port
    FailDriveRefused,  // %1 command word
    FailNotParamFile,  // %1 file, %2 family
    FailReadBack,      // %1 number of parameters that differ after the write
    FailNoTrigger,     // %1 seconds
    FailPortOpen,      // %1 port
    // results of the link-driven commands (standard output)
    BackupDone,         // %1 file, %2 number of parameters
    RestoreChanges,     // header of the values the write changes
    RestoreNotWritten,  // header of the differences the write leaves (parameters 50 and up)
    RestoreNothing,
    RestoreDone,  // %1 number of values changed
    CaptureDone,  // %1 file
    AlarmsCleared,
    // File, "Service snapshot..." of the windows
    MenuServiceSnapshot,
    SnapshotAskFolder,  // input box: the folder to make the snapshot in
    SnapshotMade,       // %1 folder
    Count               // number of texts
};

// The text of id in English or Japanese.
QString textFor(TextId id, bool english);
