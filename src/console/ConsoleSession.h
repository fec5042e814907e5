#pragma once

#include "ConsoleArgs.h"
#include "ConsoleFormat.h"
#include "DriveAnswer.h"
#include "ParamCompare.h"
#include "WaveRecord.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

struct AppGlobals;
class DriveLink;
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
    // The prompt answers what the windows would ask: "Communication went wrong." with Retry
    // until kMaxLost exchanges in a row are lost (then Cancel: a link failure), file dialogs
    // with the path of the command line.
    ConsoleSession(AppGlobals &g, SerialLine &line, QTextStream &out, QTextStream &err,
                   Progress &progress, bool english);
    ~ConsoleSession() override;

    int run(const Options &options);  // exit status

    // SIGINT or SIGTERM (by name): the command stops at the next safe point. A parameter block
    // on the line is finished first, no further block is sent.
    void interrupt(const QString &signalName);

    // Exchanges lost one after another (no answer within the link's time-out) that end the
    // command as a link failure; each is asked again before.
    static constexpr int kMaxLost = 5;
    // Reads of one parameter block that differ from the read before, one after another, that
    // end the command: values are only ever taken from two reads that agree.
    static constexpr int kMaxReadMismatch = 5;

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
    // One request of the session's own, the next on the line; true once its answer arrived
    // (its fields are then in m_answer). A lost answer is asked again, by the link's Retry or,
    // for a routine kind the link gives up silently, by the session.
    bool ask(const QByteArray &command);
    // Several requests, each sent right after the answer to the one before (no poll between);
    // their answers' fields are then in m_answers.
    bool askChain(const QList<QByteArray> &commands);
    // One parameter block ("R;0b") whose two reads differed, read again until a read agrees with
    // the one before it (last: the latest read's values).
    bool readBlock(int block, QList<qint32> *values, QList<qint32> last);
    // Both blocks, each read twice and confirmed.
    bool readParams(params::ParamSet *set);
    // The write blocks of set (block 1 only in maintenance mode, as in the editor), built as
    // the editor builds them, one after the other; each acknowledged block is journalled. Then
    // the EEPROM wait: a status answer after the last acknowledgement with bit 29 clear,
    // within eepromSeconds.
    bool writeParams(const params::ParamSet &set, double eepromSeconds);
    // Before a write block: when the link has started a new connection since the drive was
    // read, the drive is read again and must hold what was read (else status 3, another drive).
    bool confirmSameDrive();
    // An operating command ("HCL", "MHCL"): "WORD;0" done, anything else refused (status 4).
    bool sendCommand(const QByteArray &word);
    // RUN with the settings: the waveform monitor's poll with the run flag until block 8 or the
    // timeout; the record is then the current set.
    bool capture(const CaptureSettings &settings);

    // --- files ---------------------------------------------------------------------------------
    // An output path that cannot be written (no folder, not writable, a device at the target):
    // refused before anything goes on the line (status 4).
    bool checkOutputFile(const QString &path);
    bool checkSnapshotFolder(const QString &path);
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
    // Prints "ktv410: " + line (the first failure only) and sets the exit status. During or
    // after a write the line also says which blocks the drive acknowledged, which parameters
    // may hold new values and how to check; status 5 when the write ended part-way.
    bool fail(int status, const QString &line);
    QString writeReport() const;
    QString portLabel() const { return m_port; }

    AppGlobals &m_g;
    SerialLine &m_line;
    std::unique_ptr<ConsolePrompt> m_prompt;
    std::unique_ptr<DriveLink> m_link;
    std::unique_ptr<StatusHandler> m_statusHandler;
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
    QString m_family;      // confirmed at connect: two status answers in a row named it
    QString m_lastFamily;  // ... until then, the last one named
    int m_familyRun = 0;   // answers in a row that named it
    int m_familyOff = 0;   // answers in a row since that named another family
    int m_lostInRow = 0;
    bool m_verbose = false;
    QString m_interrupted;  // the signal's name, once one arrived
    QByteArray m_request;   // the session's own request, until the link takes it
    QByteArray m_asked;     // ... and while it is on the line
    bool m_answered = false;
    QList<qint32> m_answer;          // the fields of its answer
    QList<QByteArray> m_chain;       // requests of a chain still to go
    QList<QList<qint32>> m_answers;  // the fields of every answer of the chain

    // The write under way (restore): what the failure line reports.
    struct WriteState
    {
        bool active = false;
        QString file;
        int blocks = 0;           // to be written
        QList<int> acked;         // acknowledged by the drive
        int onLine = -1;          // sent, not yet acknowledged
        QList<int> changed;       // parameter numbers whose value the write changes
        params::ParamSet before;  // the drive's values read before the write
        QDateTime time;           // one journal time for every block of the write
        quint64 connection = 0;   // the link's connection the values were read on
    } m_write;
    QString m_activeTag;  // "3" while a capture runs
    CaptureSettings m_wave;
};

// Console mode of ktv410: args without the program name, the first a command word. Needs a
// QCoreApplication and no display.
int runConsole(const QStringList &args);

}  // namespace console
