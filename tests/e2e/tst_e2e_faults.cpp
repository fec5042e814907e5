#include "Alarm.h"
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "E2eSession.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "ParamTable.h"
#include "Prm_Writ.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "SettingsFile.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <unistd.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

// How long each run under faults lasts: 30 s, shorter where the whole suite runs slowly
// (the sanitizer build sets KTV_FAULT_RUN_MS).
qint64 faultRunMs()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariableIntValue("KTV_FAULT_RUN_MS", &ok);
    return ok && ms >= 5000 ? ms : 30000;
}

// What an unattended ktv410 (KTV410_PROMPT_LOG=1) reported on standard error.
struct ProgramLog
{
    int messages = 0;      // message boxes opened
    int deepest = 0;       // most message boxes open at once
    int maxTickGapMs = 0;  // longest wait of the 100 ms timer
    int tickReports = 0;
};

ProgramLog readLog(const QString &output)
{
    ProgramLog log;
    static const QRegularExpression open(QStringLiteral("ktv410-prompt: open depth=(\\d+)"));
    static const QRegularExpression gap(QStringLiteral("ktv410-ticks: \\d+ max-gap-ms=(\\d+)"));
    for (auto it = open.globalMatch(output); it.hasNext();) {
        ++log.messages;
        log.deepest = qMax(log.deepest, it.next().captured(1).toInt());
    }
    for (auto it = gap.globalMatch(output); it.hasNext();) {
        ++log.tickReports;
        log.maxTickGapMs = qMax(log.maxTickGapMs, it.next().captured(1).toInt());
    }
    return log;
}

// Processor time a process has used so far (user and system), or -1.
qint64 cpuTimeMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const long hz = sysconf(_SC_CLK_TCK);
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / hz;
}

// The longest stretch without a request between the first and the last moment given.
qint64 longestSilence(QList<qint64> times, qint64 from, qint64 to)
{
    times.prepend(from);
    times.append(to);
    qint64 longest = 0;
    for (qsizetype i = 1; i < times.size(); ++i)
        longest = qMax(longest, times[i] - times[i - 1]);
    return longest;
}

// Answers every message as an unattended user would after a moment, Retry where offered, and
// keeps the events running meanwhile as a modal box does. Records how many were open at once.
class RetryPrompt : public Prompt
{
public:
    QStringList texts;
    int depth = 0;
    int deepest = 0;

    Answer message(const QString &text, const QString &, Buttons buttons, Icon,
                   Answer defaultAnswer) override
    {
        texts << text;
        deepest = qMax(deepest, ++depth);
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        --depth;
        return buttons == Buttons::RetryCancel ? Answer::Retry : defaultAnswer;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

}  // namespace

// The program under faults of the line and of the device.
class TestE2eFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unplugAndPlugBack();
    void faultyLine_data();
    void faultyLine();
    void transferUnderDrops();
    void alarmPollsUnderFaults();
};

void TestE2eFaults::unplugAndPlugBack()
{
    E2eSession session({.family = SimDrive::Family::DV730,
                        .drive = E2eSession::Drive::SimProgram,
                        .baud = 9600,
                        .environment = {QStringLiteral("KTV410_PROMPT_LOG=1")}});
    QVERIFY2(session.start(), qPrintable(session.error()));
    QVERIFY2(session.waitForRequests(6), qPrintable(session.programOutput()));

    session.simCommand("unplug");
    // Gone for longer than two time-outs: nothing arrives, the program must neither end nor
    // ask anything, nor spin on the vanished device.
    const qint64 cpuBefore = cpuTimeMs(session.program().processId());
    QTest::qWait(4000);
    const qint64 cpuWhileGone = cpuTimeMs(session.program().processId()) - cpuBefore;
    qInfo("device gone for 4 s: %lld ms of processor time", cpuWhileGone);
    QVERIFY2(cpuWhileGone >= 0 && cpuWhileGone < 1000, qPrintable(QString::number(cpuWhileGone)));
    session.waitFor([] { return true; }, 0);
    const qsizetype before = session.requests().size();
    session.simCommand("plug");
    QElapsedTimer sincePlug;
    sincePlug.start();
    QVERIFY2(session.waitFor([&] { return session.requests().size() >= before + 4; }, 10000),
             qPrintable(session.programOutput()));
    const qint64 backAfterMs = sincePlug.elapsed();
    qInfo("device back: requests again %lld ms after the plug (4 requests)", backAfterMs);
    QVERIFY2(backAfterMs < 2000, qPrintable(QString::number(backAfterMs)));
    QCOMPARE(session.kinds().value(before), QByteArray("S"));
    QCOMPARE(session.program().state(), QProcess::Running);
    QCOMPARE(readLog(session.programOutput()).messages, 0);
}

void TestE2eFaults::faultyLine_data()
{
    QTest::addColumn<double>("drop");
    QTest::addColumn<double>("corrupt");
    QTest::addColumn<double>("garbage");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("longestSilenceMs");  // without a request, at most
    QTest::newRow("10 % answers dropped") << 0.1 << 0.0 << 0.0 << 0 << 2500;
    QTest::newRow("5 % answers corrupted") << 0.0 << 0.05 << 0.0 << 0 << 2500;
    QTest::newRow("garbage between frames") << 0.0 << 0.0 << 0.5 << 0 << 2500;
    QTest::newRow("answers later than the time-out") << 0.0 << 0.0 << 0.0 << 2000 << 3000;
}

void TestE2eFaults::faultyLine()
{
    QFETCH(double, drop);
    QFETCH(double, corrupt);
    QFETCH(double, garbage);
    QFETCH(int, delayMs);
    QFETCH(int, longestSilenceMs);
    const qint64 kRunMs = faultRunMs();

    E2eSession session({.family = SimDrive::Family::DV730,
                        .drive = E2eSession::Drive::InProcess,
                        .baud = 9600,
                        .environment = {QStringLiteral("KTV410_PROMPT_LOG=1")}});
    QVERIFY2(session.start(), qPrintable(session.error()));
    QVERIFY2(session.waitForRequests(4), qPrintable(session.programOutput()));

    QElapsedTimer clock;
    clock.start();
    QList<qint64> times;
    QObject::connect(&session.drive(), &SimDrive::exchanged,
                     [&](const QByteArray &, const QByteArray &) { times << clock.elapsed(); });
    session.drive().setFaults({.drop = drop, .corrupt = corrupt, .garbage = garbage});
    session.host().setDelay(delayMs);
    session.waitFor([&] { return session.program().state() != QProcess::Running; }, kRunMs);
    const qint64 ran = clock.elapsed();

    QCOMPARE(session.program().state(), QProcess::Running);
    const ProgramLog log = readLog(session.programOutput());
    const qint64 silence = longestSilence(times, 0, ran);
    qInfo(
        "%s: %lld requests in %lld ms, longest silence %lld ms, %d messages (at most %d open), "
        "longest tick gap %d ms",
        QTest::currentDataTag(), qint64(times.size()), ran, silence, log.messages, log.deepest,
        log.maxTickGapMs);
    QVERIFY2(silence <= longestSilenceMs, qPrintable(QString::number(silence)));
    QVERIFY(log.tickReports >= qMax<qint64>(1, kRunMs / 7500));
    QVERIFY2(log.maxTickGapMs < 1000, qPrintable(QString::number(log.maxTickGapMs)));
}

// The program's windows, link and serial port in this process, the simulated drive behind a
// pseudo-terminal, real timers.
struct InProcess : LinkRig<QtSerialLine, RetryPrompt>
{
    QTemporaryDir dir;
    SimDrive drive{SimDrive::Family::DV730, 7};
    PtyHost host{drive};
    Assembly program{g, link, prompt};
    MDItbl &window = program.window();
    QList<QByteArray> requests;

    bool start(QString *error)
    {
        host.setBaud(9600);
        if (!host.open(dir.filePath(QStringLiteral("ttyDRIVE")), error))
            return false;
        QObject::connect(
            &drive, &SimDrive::exchanged,
            [this](const QByteArray &command, const QByteArray &) { requests << command; });
        link.setPortPath(host.portPath());
        StartupSettings settings;
        settings.language = QStringLiteral("English");
        program.startUp(settings);
        window.SetMaintenanceView(true);
        return true;
    }
    Prm_Writ *editor() const { return program.prmWrit(); }
};

// A full read and write through a line that loses every tenth answer, Retry answered each time:
// the drive ends up holding what the editor holds.
void TestE2eFaults::transferUnderDrops()
{
    InProcess p;
    QString error;
    QVERIFY2(p.start(&error), qPrintable(error));
    p.drive.setFaults({.drop = 0.1});
    // Besides the random losses, the first answer to a second block of each direction is lost
    // for certain, so that Retry is needed at least twice.
    QByteArrayList forced{"R;01", "W;01"};
    connect(&p.drive, &SimDrive::exchanged, this,
            [&](const QByteArray &command, const QByteArray &) {
                for (const QByteArray &f : std::as_const(forced))
                    if (command.startsWith(f)) {
                        forced.removeOne(f);
                        p.drive.dropNext(1);
                        return;
                    }
            });
    Prm_Writ *editor = p.editor();
    QVERIFY(QTest::qWaitFor([&] { return editor->CmdRW[0]->isEnabled(); }, 20000));

    editor->CmdRW[0]->click();
    QVERIFY(QTest::qWaitFor([&] { return editor->CmdRW[1]->isEnabled(); }, 60000));
    for (int n = 0; n < params::kParamCount; ++n)
        QCOMPARE(editor->TxtPrm[n]->text(), QString::number(p.drive.param(n)));

    // New values across both blocks, each inside its range (the motor type stays).
    for (int n = 1; n < params::kParamCount; n += 4) {
        const params::Range r = params::range(params::Family::DV730, n);
        if (n == 65 || r.max <= r.min)
            continue;
        const qint64 next =
            r.min + (qint64(p.drive.param(n)) - r.min + 1) % (qint64(r.max) - r.min + 1);
        editor->TxtPrm[n]->setText(QString::number(next));
    }
    editor->CmdRW[1]->click();
    const auto mismatches = [&] {
        int count = 0;
        for (int n = 0; n < params::kParamCount; ++n)
            count += editor->TxtPrm[n]->text() != QString::number(p.drive.param(n));
        return count;
    };
    // Not a check by itself: what is still lost after the wait is named and counted below.
    (void)QTest::qWaitFor([&] { return mismatches() == 0 && p.g.EepWriteState == 0; }, 60000);
    const int lost = mismatches();
    for (int n = 0; n < params::kParamCount && lost; ++n)
        qWarning("parameter %d: editor %s, drive %d", n, qPrintable(editor->TxtPrm[n]->text()),
                 p.drive.param(n));
    qInfo("transfer under 10 %% drops: %lld messages, at most %d open, %d values lost",
          qint64(p.prompt.texts.size()), p.prompt.deepest, lost);
    QCOMPARE(lost, 0);
    QVERIFY(forced.isEmpty());
    QVERIFY(p.prompt.texts.size() >= 2);
    QCOMPARE(p.prompt.deepest, 1);
    for (const QString &t : p.prompt.texts)
        QCOMPARE(t, QStringLiteral("Communication went wrong."));
}

// The alarm display polled through dropped, corrupted and garbled answers: its lost requests
// ask Retry/Cancel, one message at a time, and polling goes on.
void TestE2eFaults::alarmPollsUnderFaults()
{
    InProcess p;
    QString error;
    QVERIFY2(p.start(&error), qPrintable(error));
    QVERIFY(QTest::qWaitFor([&] { return p.g.FamilyKnown == 1; }, 20000));
    p.window.mdiArea()->setActiveSubWindow(p.window.subWindowOf(p.program.alarm()));
    QVERIFY(QTest::qWaitFor([&] { return p.requests.contains("ALM"); }, 5000));

    p.drive.setFaults({.drop = 0.1, .corrupt = 0.05, .garbage = 0.2});
    const qsizetype before = p.requests.size();
    QElapsedTimer clock;
    clock.start();
    QList<qint64> times;
    connect(&p.drive, &SimDrive::exchanged, this,
            [&](const QByteArray &, const QByteArray &) { times << clock.elapsed(); });
    const int runMs = int(qMin<qint64>(15000, faultRunMs()));
    QTest::qWait(runMs);
    const qint64 silence = longestSilence(times, 0, clock.elapsed());
    const qsizetype alarms = p.requests.mid(before).count("ALM");
    qInfo(
        "alarm display under faults: %lld requests (%lld ALM) in %d ms, %lld messages, at most "
        "%d open, longest silence %lld ms",
        qint64(times.size()), qint64(alarms), runMs, qint64(p.prompt.texts.size()),
        p.prompt.deepest, silence);
    QVERIFY(alarms > 10);
    QVERIFY(!p.prompt.texts.isEmpty());
    QVERIFY(p.prompt.deepest <= 1);
    QVERIFY2(silence < 2500, qPrintable(QString::number(silence)));
}

KTV_TEST_MAIN(TestE2eFaults)
#include "tst_e2e_faults.moc"
