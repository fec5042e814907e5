#pragma once

#include "ConsoleArgs.h"
#include "ConsoleFormat.h"
#include "DriveAnswer.h"
#include "ParamCompare.h"
#include "WaveRecord.h"

#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

struct AppGlobals;
class DriveLink;
class ParamTransfer;
class SerialLine;
class StatusHandler;

namespace console {

class ConsolePrompt;

// Runs one console command against the drive, through the same link, transfers and file code as
// the windows. One object per command line; run() drives the event loop until the command ends.
// Every step returns false after printing its one failure line and setting the exit status.
class ConsoleSession : public QObject
{
public:
    // The prompt answers what the windows would ask: the motor-type question by
    // acceptMotorType, "Communication went wrong." with Retry until kMaxLost exchanges in a row
    // are lost (then Cancel: a link failure), file dialogs with the path of the command line.
    ConsoleSession(AppGlobals &g, SerialLine &line, QTextStream &out, QTextStream &err,
                   Progress &progress, bool english);
    ~ConsoleSession() override;

    int run(const Options &options);  // exit status

    // Exchanges lost one after another (no answer within the link's time-out) that end the
    // command as a link failure.
    static constexpr int kMaxLost = 3;

private:
    // --- link steps ----------------------------------------------------------------------------
    // Opens the port (number or path) and reads one status answer: identity, family, motor code,
    // full-scale values. No such port / in use / no answer: status 3.
    bool connect(const QString &port);
    bool readStatus();             // "S"
    bool readAlarms();             // "ALM": word and eight entries
    bool readMaintenanceAlarms();  // "MALARM" (DV730 only)
    bool readIo();                 // "IO"
    bool readDrive();              // the four above, as the family has them
    // One request of the session's own, the next on the line; true once its answer arrived.
    bool ask(const QByteArray &command);
    // Both blocks through ParamTransfer::StartRead with an in-memory editor.
    bool readParams(params::ParamSet *set);
    // ParamTransfer::StartWrite with the in-memory editor holding set, then the EEPROM wait
    // (a status answer after the acknowledgement with bit 29 clear). Block 1 follows only in
    // maintenance mode, as in the editor.
    bool writeParams(const params::ParamSet &set, bool acceptMotorType);
    // An operating command ("HCL", "MHCL"): "WORD;0" done, anything else refused (status 4).
    bool sendCommand(const QByteArray &word);
    // RUN with the settings: the waveform monitor's poll with the run flag until block 8 or the
    // timeout; the record is then the current set.
    bool capture(const CaptureSettings &settings);

    // --- files ---------------------------------------------------------------------------------
    // The editor's load rules for the family (size, family) and, with checked, the entry checks
    // of every value: the first refusal names the parameter (status 4).
    bool loadParamFile(const QString &path, params::ParamSet *set, bool checked);
    bool saveParamFile(const QString &path, const params::ParamSet &set);  // atomic; status 4
    // The waveform monitor's Save File for the current record (status 4 when it fails).
    bool saveCapture(const QString &path, const CaptureSettings &settings);

    // --- commands ------------------------------------------------------------------------------
    int status(const Options &o);
    int backup(const Options &o);
    int restore(const Options &o);
    int compare(const Options &o);
    int captureCmd(const Options &o);
    int alarms(const Options &o);
    int snapshot(const Options &o);

    // Runs the event loop until done() or a failure. False after a failure.
    bool waitFor(const std::function<bool()> &done);
    // Prints "ktv410: " + line (the first failure only) and sets the exit status.
    bool fail(int status, const QString &line);
    QString portLabel() const { return m_port; }

    AppGlobals &m_g;
    SerialLine &m_line;
    std::unique_ptr<ConsolePrompt> m_prompt;
    std::unique_ptr<DriveLink> m_link;
    std::unique_ptr<StatusHandler> m_statusHandler;
    std::unique_ptr<ParamTransfer> m_transfer;
    QTextStream &m_out;
    QTextStream &m_err;
    Progress &m_progress;
    bool m_english;
    int m_exit = kExitDone;
    bool m_failed = false;
    QString m_port;

    QStringList m_boxes;  // the in-memory editor's boxes
    DriveState m_drive;
    quint64 m_statusAnswers = 0;
    int m_lostInRow = 0;
    QByteArray m_request;  // the session's own request, until the link takes it
    QByteArray m_asked;    // ... and while it is on the line
    bool m_answered = false;
    DriveAnswer m_answer;  // the answer to the session's own request
    int m_writeAcks = 0;
    QString m_activeTag;  // "3" while a capture runs
    CaptureSettings m_wave;
};

// Console mode of ktv410: args without the program name, the first a command word. Needs a
// QCoreApplication and no display.
int runConsole(const QStringList &args);

}  // namespace console
