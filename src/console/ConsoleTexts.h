#pragma once

#include <QString>

// Texts of the console commands, in both languages, kept together by id until the program's
// texts share one table. Texts with %1.. take QString::arg values in that order.
namespace console {

enum class ConsoleText {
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
    Help,       // the whole help text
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
    FailValueRefused,  // %1 number, %2 name, %3 the check's message
    FailMotorType,     // %1 file's motor code, %2 drive's motor code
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
    End                // number of texts
};

QString consoleText(ConsoleText id, bool english);

// Language of the console: English unless the settings file names another language.
bool consoleEnglish(const QString &settingsFile = QStringLiteral("suse_r.dat"));

}  // namespace console
