#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The command line of the console commands: `ktv410 <command> --port N|PATH [options]`.
// A first argument that is a command word selects console mode; anything else is the window
// program's command line and is left to it.
namespace console {

// Exit status of every console command.
enum ExitStatus : int {
    kExitDone = 0,
    kExitDifferences = 1,  // compare, restore --dry-run
    kExitUsage = 2,
    kExitLinkFailure = 3,  // port missing, in use, no answer
    kExitRefused = 4,      // file, value, motor type, drive refusal, a file that cannot be written
    kExitPartlyWritten = 5,  // a write that ended after at least one block was acknowledged
};

enum class Command { Help, Status, Backup, Restore, Compare, Capture, Alarms, Snapshot };

std::optional<Command> commandOf(const QString &word);
QString commandWord(Command c);
// True when args (without the program name) start with a command word.
bool isConsoleCommand(const QStringList &args);
// True when args are a console command line, good or not: the first argument is a word, not an
// option (the window program takes none before its options). Such a line never opens a window.
bool isConsoleLine(const QStringList &args);

// One side of a compare.
struct Source
{
    enum class Kind { File, Drive, Defaults };
    Kind kind = Kind::File;
    QString path;  // File only
};

// Capture settings as list indices of the waveform monitor's lists; the defaults are the
// monitor's start values.
struct CaptureSettings
{
    int trigger = 0;    // CmbTrig: 0 speed, 1 torque, 2 status, 3 manual
    int edge = 0;       // CmbEdje: 0 forward up, 1 forward down, 2 reverse up, 3 reverse down
    int timeBase = 0;   // DialPosition(2): 0..3 for 2, 4, 8, 20 ms per sample
    int statusSel = 0;  // CmbStatus: 0 brake (bit 12) .. 4 in-position (bit 8)
    int position = 15;  // TriggerPosition 0..30
    double timeoutSeconds = 60;  // for the trigger and all eight blocks
    bool csv = false;
};

struct Options
{
    Command command = Command::Help;
    QString port;       // as given: a number from 1 or a path starting with "/"; empty if not given
    QString path;       // backup/restore FILE, capture --out FILE, snapshot DIR
    bool json = false;  // status
    bool dryRun = false;               // restore
    bool acceptMotorType = false;      // restore
    bool clear = false;                // alarms
    bool capture = false;              // snapshot --capture
    std::array<Source, 2> sources;     // compare
    QString family;                    // compare --family ("DV410"/"DV730"), else empty
    CaptureSettings wave;              // capture, snapshot --capture
    bool verbose = false;              // every command with the drive: each retry on stderr
    double eepromTimeoutSeconds = 30;  // restore: the wait for the drive to store the values
    std::optional<Command> helpFor;    // Help: the command whose own help was asked for
};

// True when the command talks to the drive (compare only when one side is the drive).
bool needsDrive(const Options &o);

struct ParseResult
{
    std::optional<Options> options;  // set when the arguments are good
    QString error;                   // one line, in the console language, when they are not
};

// Reads args without the program name (args[0] is the command word) with one QCommandLineParser
// for the command. --help anywhere gives Command::Help with helpFor set to the command. Options
// take their value as the next argument or after "="; "--" ends the options. Words of a list
// (--trigger, --family, ...) are read in either letter case.
ParseResult parseArguments(const QStringList &args, bool english);

// The line printed for a usage error: "ktv410: " + error + the hint to the help.
QString usageLine(const QString &error, bool english);
// The whole help (every command, option and exit status), and one command's own help.
QString helpText(bool english);
QString commandHelp(Command command, bool english);

}  // namespace console
