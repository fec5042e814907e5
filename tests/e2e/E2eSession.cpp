/*
 * Runs the ktv410 program under test against a drive and records the requests that drive receives.
 * The drive can be a SimDrive behind a PtyHost in this process, a separate simulator process whose
 * stdout log is parsed, or the program's own --simulate mode. start() prepares the drive and a
 * temporary folder, then launches the program. waitFor() and waitForRequests() pump events while
 * tests check m_requests. runConsole() and startConsole()/finishConsole() run one-off commands of
 * the same binary against the same port. stop(), also called by the destructor, ends both
 * processes and fails the current test if either ended badly.
 */
#include "E2eSession.h"

#include "PtyHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// The program named by the environment (as CTest sets it), else the one in this build tree.
QString binary(const char *variable, const QString &inBuildTree)
{
    // An empty or unset variable falls back to a path beside the test binary, e.g.
    // build/tests/e2e/../../src/app/ktv410.
    const QString named = qEnvironmentVariable(variable);
    return named.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/../../") + inBuildTree
               : named;
}

}  // namespace

E2eSession::E2eSession() : E2eSession(Options{}) {}

E2eSession::E2eSession(Options options) : m_options(std::move(options)) {}

E2eSession::~E2eSession()
{
    // Ending the child processes here means a session going out of scope can still fail the
    // running test.
    stop();
}

QByteArrayList E2eSession::kinds() const
{
    QByteArrayList k;
    // Keeps the text before the first ';', so "R;12" gives "R" and a request without ';' is kept
    // whole.
    for (const QByteArray &r : m_requests)
        k << r.left(r.indexOf(';') < 0 ? r.size() : r.indexOf(';'));
    return k;
}

bool E2eSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Nothing signals new simulator log lines, so each poll parses them. The wait also ends early
    // once a started program has exited.
    const bool ended = QTest::qWaitFor(
        [&] {
            if (m_options.drive == Drive::SimProgram)
                readSimOutput();
            // A program that has ended will not make the condition come true.
            return condition() || (m_programStarted && m_program.state() == QProcess::NotRunning);
        },
        timeoutMs);
    Q_UNUSED(ended);  // the condition decides, whatever ended the wait
    return condition();
}

bool E2eSession::waitForRequests(int count, int timeoutMs)
{
    // m_requests counts every request since start, so count must include requests seen earlier.
    return waitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

QString E2eSession::programBinary()
{
    return binary("KTV410_BIN", QStringLiteral("src/app/ktv410"));
}

bool E2eSession::startDrive()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // With the in-process drive, each command the drive exchanges is recorded. With BuiltIn,
    // nothing starts here and m_port stays empty.
    if (m_options.drive == Drive::InProcess) {
        m_drive = std::make_unique<SimDrive>(m_options.family);
        m_host = std::make_unique<PtyHost>(*m_drive);
        m_host->setBaud(m_options.baud);
        QObject::connect(
            m_drive.get(), &SimDrive::exchanged,
            [this](const QByteArray &command, const QByteArray &) { m_requests << command; });
        if (!m_host->open({}, &m_error))
            return false;
        m_port = m_host->devicePath();
    } else if (m_options.drive == Drive::SimProgram && !startSimProgram()) {
        return false;
    }

    // The file goes into the temporary folder, which becomes the program's working directory,
    // before the program starts.
    if (!m_options.settingsFile.isEmpty()) {
        QFile f(m_dir.filePath(QStringLiteral("suse_r.dat")));
        if (!f.open(QIODevice::WriteOnly) || f.write(m_options.settingsFile) < 0) {
            m_error = QStringLiteral("cannot write the settings file");
            return false;
        }
    }
    return true;
}

QProcessEnvironment E2eSession::programEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Per-user settings of the program stay inside this run.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    // A platform the caller set is kept; otherwise offscreen lets the program run without a
    // display.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Entries are "NAME=value". Because insert replaces, they override the defaults above, and
    // later entries override earlier ones.
    for (const QString &entry : m_options.environment) {
        const qsizetype eq = entry.indexOf(u'=');
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    return env;
}

bool E2eSession::start()
{
    const QString programBin = programBinary();
    if (programBin.isEmpty() || !QFileInfo(programBin).isExecutable()) {
        m_error = QStringLiteral("no ktv410 program at %1 (set KTV410_BIN)").arg(programBin);
        return false;
    }
    if (!startDrive())
        return false;
    m_program.setProcessEnvironment(programEnvironment());
    m_program.setWorkingDirectory(m_dir.path());
    // Merged channels let programOutput() show stdout and stderr together.
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_program, &QProcess::readyRead,
                     [this] { m_programOutput += m_program.readAll(); });
    // BuiltIn gives the program its own simulated drive of the chosen family. The other modes pass
    // the port from startDrive().
    const QStringList port =
        m_options.drive == Drive::BuiltIn
            ? QStringList{QStringLiteral("--simulate"), SimDrive::familyText(m_options.family)}
            : QStringList{QStringLiteral("--port"), m_port};
    m_program.start(programBin, port + m_options.programArgs);
    // Set before waitForStarted so waitFor() also ends early if the program died at once.
    m_programStarted = true;
    if (!m_program.waitForStarted(10000)) {
        m_error = QStringLiteral("ktv410 did not start: %1").arg(m_program.errorString());
        return false;
    }
    return true;
}

E2eSession::ConsoleRun E2eSession::runConsole(const QStringList &args, int timeoutMs)
{
    // Blocks until the command ends; tests that must act while it runs call startConsole() and
    // finishConsole() themselves.
    const std::unique_ptr<QProcess> p = startConsole(args);
    return finishConsole(*p, timeoutMs);
}

std::unique_ptr<QProcess> E2eSession::startConsole(const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(programEnvironment());
    p->setWorkingDirectory(m_dir.path());
    QStringList all = args;
    // The session's port is added unless the caller chose one. With BuiltIn m_port is empty, so
    // nothing is added.
    if (!m_port.isEmpty() && !args.contains(QStringLiteral("--port")))
        all << QStringLiteral("--port") << m_port;
    p->start(programBinary(), all);
    return p;
}

E2eSession::ConsoleRun E2eSession::finishConsole(QProcess &p, int timeoutMs)
{
    ConsoleRun r;
    if (p.state() == QProcess::Starting)
        p.waitForStarted(10000);
    // A command that never started returns the default ConsoleRun.
    if (p.error() == QProcess::FailedToStart)
        return r;
    // The drive (in this process, or its log) is served while the command runs. A command that
    // outlasts the wait is killed below and reported without an exit status.
    (void)QTest::qWaitFor(
        [&] {
            if (m_options.drive == Drive::SimProgram)
                readSimOutput();
            return p.state() == QProcess::NotRunning;
        },
        timeoutMs);
    // Waits until the simulator has logged every request the command made, so callers see them in
    // m_requests.
    syncSimLog();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    // A killed or crashed command leaves status at its default.
    if (p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    return r;
}

bool E2eSession::startSimProgram()
{
    // The simulator makes the link at ttyDRIVE, logs exchanges on stdout and sends stderr straight
    // to the test's output.
    const QString simBin = binary("KTV410_SIM_BIN", QStringLiteral("src/sim/ktv410-drive-sim"));
    if (simBin.isEmpty() || !QFileInfo(simBin).isExecutable()) {
        m_error = QStringLiteral("no simulator at %1 (set KTV410_SIM_BIN)").arg(simBin);
        return false;
    }
    m_port = m_dir.filePath(QStringLiteral("ttyDRIVE"));
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(simBin,
                QStringList{QStringLiteral("--family"), SimDrive::familyText(m_options.family),
                            QStringLiteral("--link"), m_port, QStringLiteral("--log"),
                            QStringLiteral("--baud"), QString::number(m_options.baud)} +
                    m_options.simArgs);
    if (!m_sim.waitForStarted(10000)) {
        m_error = QStringLiteral("the simulator did not start: %1").arg(m_sim.errorString());
        return false;
    }
    // The program opens this link, so it must exist before the program starts.
    if (!QTest::qWaitFor([&] { return QFileInfo(m_port).isSymLink(); }, 10000)) {
        m_error = QStringLiteral("the simulator made no link");
        return false;
    }
    return true;
}

void E2eSession::readSimOutput()
{
    // m_simPending keeps a partial line until its newline arrives. "> cmd" records a request, "<
    // (lost)" marks the latest request as lost, other "< " lines are ignored, and any other line
    // counts as a console reply. For example, "> R;1" then "< (lost)" puts "R;1" in both
    // m_requests and m_lost.
    m_simPending += m_sim.readAllStandardOutput();
    qsizetype nl;
    while ((nl = m_simPending.indexOf('\n')) >= 0) {
        const QByteArray line = m_simPending.left(nl);
        m_simPending.remove(0, nl + 1);
        if (line.startsWith("> "))
            m_requests << line.mid(2);
        else if (line.startsWith("< (lost)") && !m_requests.isEmpty())
            m_lost << m_requests.last();
        else if (!line.startsWith("< "))
            ++m_simReplies;
    }
}

void E2eSession::syncSimLog()
{
    // Only a running simulator program has a log to catch up on.
    if (m_options.drive != Drive::SimProgram || m_sim.state() != QProcess::Running)
        return;
    // The simulator answers its console after it has logged every request before it.
    const int before = m_simReplies;
    // The answer to this command raises m_simReplies, and it comes only after every earlier
    // request has been logged.
    simCommand("status");
    // Best effort: a simulator that does not answer leaves the log as far as it got.
    (void)QTest::qWaitFor(
        [&] {
            readSimOutput();
            return m_simReplies > before;
        },
        10000);
}

void E2eSession::simCommand(const QByteArray &line)
{
    m_sim.write(line + '\n');
}

QString E2eSession::programOutput()
{
    // Picks up output that readyRead has not yet delivered.
    m_programOutput += m_program.readAll();
    return QString::fromLocal8Bit(m_programOutput);
}

void E2eSession::stop()
{
    // Both programs quit normally on SIGTERM, so whatever runs at their end runs (under the
    // sanitizers, the leak check). One that then fails or reports fails the test.
    QStringList failures;
    // ktv410 is stopped before the simulator.
    const std::pair<QProcess *, const char *> processes[] = {{&m_program, "ktv410"},
                                                             {&m_sim, "the simulator"}};
    for (const auto &[p, name] : processes) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        // The long wait leaves time for exit-time work such as the sanitizers' leak check.
        if (!p->waitForFinished(60000)) {
            p->kill();
            p->waitForFinished(5000);
            failures << QStringLiteral("%1 did not end on SIGTERM").arg(QLatin1String(name));
        } else if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            failures << QStringLiteral("%1 ended badly (%2, code %3)")
                            .arg(QLatin1String(name), p->exitStatus() == QProcess::NormalExit
                                                          ? QStringLiteral("exit")
                                                          : QStringLiteral("crash"))
                            .arg(p->exitCode());
        }
    }
    // The host holds a reference to the drive, so it is destroyed first.
    m_host.reset();
    m_drive.reset();
    // Failures found outside a test function are not reported.
    if (!failures.isEmpty() && QTest::currentTestFunction()) {
        // The simulator's own report went to this test's error output.
        const QString output = programOutput().right(6000);
        QTest::qFail(qPrintable(failures.join(QStringLiteral("; ")) +
                                QStringLiteral("\nktv410 printed:\n") + output),
                     __FILE__, __LINE__);
    }
}
