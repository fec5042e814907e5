#pragma once

#include "Texts.h"

#include <QString>

namespace console {

// Language of the console: English unless the settings file names another language.
bool consoleEnglish(const QString &settingsFile = QStringLiteral("suse_r.dat"));

// The console's own texts beyond the shared table, in English and Japanese.
enum class CText {
    UsageUnknownCommand,  // %1 word
    UsageBadEepromTimeout,
    Help,  // the whole help text
    // One line per command for the help, and its own help's first lines.
    HelpStatus,
    HelpBackup,
    HelpRestore,
    HelpCompare,
    HelpCapture,
    HelpAlarms,
    HelpSnapshot,
    HelpCommandUsage,  // %1 command line
    HelpOptions,
    // Option descriptions
    OptPort,
    OptVerbose,
    OptJson,
    OptDryRun,
    OptAcceptMotorType,
    OptEepromTimeout,
    OptFamily,
    OptOut,
    OptClear,
    OptCapture,
    OptCsv,
    OptTrigger,
    OptEdge,
    OptTimeBase,
    OptStatusBit,
    OptPosition,
    OptTimeout,
    OptHelp,
    // Failures and results
    FailInterrupted,    // %1 signal name
    FailDriveChanged,   // %1 port, %2 family that answered
    FailEepromWait,     // %1 seconds
    FailReadMismatch,   // %1 block, %2 reads that differed
    FailPartlyWritten,  // %1 the reason and the write report
    PartlyBlocks,       // %1 blocks the drive acknowledged
    PartlyNoBlock,      // %1 block sent, not acknowledged
    PartlyParams,       // %1 parameter numbers
    PartlyAdvice,       // %1 file, %2 port
    Retry,              // %1 command, %2 losses in a row, %3 limit
    ReadAgain,          // %1 block, %2 reads that differed so far
    FailOutFolder,      // %1 path: folder missing or not writable
    FailOutTarget,      // %1 path, %2 why
    ValueRefused,       // %1 number, %2 name, %3 value, %4 message, %5 range
    MotorTypeRefused,   // %1 file's motor, %2 drive's motor
    ShortFile,          // %1 first missing, %2 last missing
    CompareSame,        // %1 left, %2 right, %3 count
    CompareDiffers,     // %1 count, %2 left, %3 right
    CompareDiffersOne,  // %1 left, %2 right
    SideDrive,          // %1 family, %2 port
    SideDefaults,       // %1 family
};
QString ctext(CText id, bool english);

// A message of the windows (several lines, "It is over the upper limit.Please check...") as one
// line: line breaks become ": " and a sentence's full stop is followed by a space.
QString oneLine(const QString &text);

}  // namespace console
