#pragma once

// Declaration only: the link-driven runner of the console commands. It is implemented once the
// link owns its exchange behind a small public API, and is not built until then.

#include "ConsoleArgs.h"
#include "ConsoleFormat.h"
#include "ParamCompare.h"
#include "WaveRecord.h"

#include <QObject>
#include <QTextStream>
#include <memory>

struct AppGlobals;
class DriveLink;
class Prompt;
class SerialLine;

namespace console {

// Runs one console command against the drive, through the same link, transfers and file code as
// the windows. One object per command line; run() drives the event loop until the command ends.
// Every step returns false after printing its one failure line and setting the exit status.
class ConsoleSession : public QObject
{
public:
    // prompt answers what the windows would ask: the motor-type question by acceptMotorType,
    // "Communication went wrong." with Retry a few times and then Cancel (a link failure), file
    // dialogs with the path of the command line.
    ConsoleSession(AppGlobals &g, SerialLine &line, QTextStream &out, QTextStream &err,
                   Progress &progress, bool english);
    ~ConsoleSession() override;

    int run(const Options &options);  // exit status

private:
    // --- link steps ----------------------------------------------------------------------------
    // Opens the port (number or path) and reads one status answer: identity, family, motor code,
    // full-scale values. No such port / in use / no answer: status 3.
    bool connect(const QString &port);
    bool readStatus(DriveState *state);             // "S"
    bool readAlarms(DriveState *state);             // "ALM": word and eight entries
    bool readMaintenanceAlarms(DriveState *state);  // "MALARM" (DV730 only)
    bool readIo(DriveState *state);                 // "IO"
    bool readDrive(DriveState *state);              // the four above, as the family has them
    // Both blocks through ParamTransfer::StartRead with an in-memory editor.
    bool readParams(params::ParamSet *set);
    // ParamTransfer::StartWrite with the in-memory editor holding set, then the EEPROM wait
    // (status bit 29 clear). Block 1 follows only in maintenance mode, as in the editor.
    bool writeParams(const params::ParamSet &set, bool acceptMotorType);
    // An operating command ("HCL", "MHCL"): "WORD;0" done, anything else refused (status 4).
    bool sendCommand(const QByteArray &word);
    // RUN with the settings: waveform requests with the run flag until block 8 or the timeout.
    bool capture(const CaptureSettings &settings, wave::WaveImage *image);

    // --- files ---------------------------------------------------------------------------------
    // The editor's load rules for the drive's family (size, family) and the entry checks of
    // every value (copyToEditor): the first refusal names the parameter (status 4).
    bool loadParamFile(const QString &path, const QString &family, params::ParamSet *set);
    bool saveParamFile(const QString &path, const params::ParamSet &set);  // atomic; status 4
    bool saveCapture(const QString &path, const wave::WaveImage &image, bool csv);

    // --- commands ------------------------------------------------------------------------------
    int status(const Options &o);      // connect, readDrive; statusText+ioText or statusJson
    int backup(const Options &o);      // connect, readParams, saveParamFile
    int restore(const Options &o);     // connect, loadParamFile, readParams, differenceLines;
                                       // --dry-run: 1/0; writeParams; readParams; equal or 4
    int compare(const Options &o);     // each source: loadParamFile / readParams / defaultSet;
                                       // differenceLines; 1 when any, else 0
    int captureCmd(const Options &o);  // connect, capture, saveCapture
    int alarms(const Options &o);      // connect, readAlarms (+ maintenance); alarmsText;
                                       // --clear: sendCommand "HCL" (+ "MHCL")
    int snapshot(const Options &o);    // connect, readDrive, readParams, [capture],
                                       // writeSnapshot; prints the folder made

    AppGlobals &m_g;
    std::unique_ptr<DriveLink> m_link;
    std::unique_ptr<Prompt> m_prompt;
    QTextStream &m_out;
    QTextStream &m_err;
    Progress &m_progress;
    bool m_english;
    int m_exit = kExitDone;
};

}  // namespace console
