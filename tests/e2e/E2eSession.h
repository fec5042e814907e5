#pragma once

#include "SimDrive.h"

#include <QByteArrayList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class PtyHost;

// One run of the real ktv410 against a simulated drive over a pseudo-terminal, watched from the
// drive's side of the wire. The drive runs either in the test process (drive() gives direct
// control) or as the ktv410-drive-sim program (simCommand() types on its console).
//
//   E2eSession::Options o;
//   o.family = SimDrive::Family::DV410;
//   E2eSession s(o);
//   QVERIFY2(s.start(), qPrintable(s.error()));
//   QVERIFY(s.waitForRequests(10));
//   QCOMPARE(s.requests().first(), QByteArray("S"));
class E2eSession
{
public:
    // BuiltIn: the program runs its own drive (ktv410 --simulate FAMILY); the wire is not seen.
    enum class Drive { InProcess, SimProgram, BuiltIn };
    struct Options
    {
        SimDrive::Family family = SimDrive::Family::DV730;
        Drive drive = Drive::InProcess;
        int baud = 0;               // pacing of the drive's answers; 0: none
        QByteArray settingsFile{};  // contents of suse_r.dat; empty: no file
        QStringList programArgs{};  // more arguments for ktv410
        QStringList environment{};  // more NAME=value entries for ktv410
        QStringList simArgs{};      // more arguments for ktv410-drive-sim (SimProgram only)
    };

    // One console command of ktv410 (`ktv410 <command> ...`) and what it printed.
    struct ConsoleRun
    {
        int status = -1;  // exit status; -1 when it did not end normally
        QString out;
        QString err;
    };

    E2eSession();
    explicit E2eSession(Options options);
    ~E2eSession();

    // Starts the drive and then ktv410 on its port. False with error() when something is missing.
    bool start();
    // Starts only the drive, for console commands.
    bool startDrive();
    // Runs ktv410 with args and --port at the drive, while the drive keeps running.
    ConsoleRun runConsole(const QStringList &args, int timeoutMs = 60000);
    // The same in two steps, for commands that run side by side or are signalled meanwhile.
    std::unique_ptr<QProcess> startConsole(const QStringList &args);
    ConsoleRun finishConsole(QProcess &p, int timeoutMs = 60000);
    void stop();
    QString error() const { return m_error; }

    // The commands the program sent, in order (the text between "99;" and EOT).
    QByteArrayList requests() const { return m_requests; }
    QByteArrayList kinds() const;  // just the command words
    // The requests whose answers the simulator's faults lost (SimProgram only).
    QByteArrayList lostRequests() const { return m_lost; }
    bool waitForRequests(int count, int timeoutMs = 30000);
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000);

    SimDrive &drive() { return *m_drive; }    // InProcess only
    PtyHost &host() { return *m_host; }       // InProcess only
    void simCommand(const QByteArray &line);  // SimProgram only
    // Waits until the simulator's log holds every request made so far (SimProgram only).
    void syncSimLog();
    QProcess &program() { return m_program; }
    QString workDir() const { return m_dir.path(); }
    QString portPath() const { return m_port; }
    // What the program printed, for failure messages.
    QString programOutput();

private:
    bool startSimProgram();
    QProcessEnvironment programEnvironment() const;
    static QString programBinary();
    void readSimOutput();

    Options m_options;
    QTemporaryDir m_dir;
    QString m_error;
    QString m_port;
    std::unique_ptr<SimDrive> m_drive;
    std::unique_ptr<PtyHost> m_host;
    QProcess m_sim;
    QByteArray m_simPending;
    int m_simReplies = 0;  // console lines of the simulator
    QProcess m_program;
    bool m_programStarted = false;
    QByteArray m_programOutput;
    QByteArrayList m_requests;
    QByteArrayList m_lost;
};
