// `ktv410 record` against the simulator program over a pseudo-terminal.
#include "E2eSession.h"
#include "TestMain.h"
#include "TrendCsv.h"

#include <QFile>

using namespace trend;

class TestTrendConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gapsMatchLostAnswers();
    void usageAndLinkFailures_data();
    void usageAndLinkFailures();
};

namespace {

// Formats a console run's exit status and both output streams into one message, so a failed check
// shows what the command printed.
QString describe(const E2eSession::ConsoleRun &r)
{
    return QStringLiteral("status %1\nout: %2\nerr: %3").arg(r.status).arg(r.out, r.err);
}

}  // namespace

// 30 s at 9600 baud with 5 % of the answers lost: every lost "S" and "VV" is one "lost" line of
// its kind, nothing else is; the file is whole and readable after the run.
void TestTrendConsole::gapsMatchLostAnswers()
{
    // The seed fixes which answers the simulator drops, so the count of lost answers is the same
    // on every run.
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    o.baud = 9600;
    o.simArgs = QStringList{QStringLiteral("--drop"), QStringLiteral("0.05"),
                            QStringLiteral("--seed"), QStringLiteral("11")};
    E2eSession s(o);
    // The drive must be started before runConsole; on failure the session's error text explains
    // why.
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QString out = s.workDir() + QStringLiteral("/rec.csv");
    const E2eSession::ConsoleRun r =
        s.runConsole({QStringLiteral("record"), QStringLiteral("--values"),
                      QStringLiteral("speed,torque,deviation,s-on,alarm"), QStringLiteral("--out"),
                      out, QStringLiteral("--duration"), QStringLiteral("30s")},
                     60000);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));

    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    TrendStore store(1);
    QList<int> chans;
    QString error;
    // The file must parse back as a whole record; readCsv fills the store and the channel list, or
    // leaves a reason in error.
    QVERIFY2(readCsv(text, store, &chans, &error), qPrintable(error));
    QVERIFY(text.contains("# drive,"));
    // More than 60 value samples over about 30 s means the recorder kept polling at least twice a
    // second despite the losses.
    QVERIFY2(store.series(Source::Values).size() > 60, text.left(600).constData());
    // First to last sample spans over 28 s of the 30 s asked for, so the run was not cut short.
    QVERIFY(store.lastTime() - store.firstTime() > 28000);

    const QByteArrayList lost = s.lostRequests();
    QVERIFY2(lost.size() >= 3, "the seed should lose a few answers in 30 s");
    // "S" requests are matched whole, while value requests are matched by their "VV;" prefix
    // because they carry arguments.
    qsizetype lostS = lost.count("S"), lostVV = 0;
    for (const QByteArray &request : lost)
        lostVV += request.startsWith("VV;");
    QCOMPARE(lostS + lostVV, lost.size());  // nothing else was asked
    // The exchange outstanding when the run ended may have lost its answer without its time-out.
    const bool lastOpen =
        !s.requests().isEmpty() && lost.last() == s.requests().last() && lost.count() > 0;
    // A lost "S" may be the first cell of a line or a middle one; lost values are counted only as
    // middle cells.
    const qsizetype csvS = text.count("\nlost S") + text.count(",lost S,");
    const qsizetype csvVV = text.count(",lost VV,");
    // The CSV matches the drive's losses exactly, or falls one short when the drive's last lost
    // request was also the final request sent.
    QVERIFY2(csvS + csvVV == lostS + lostVV || (lastOpen && csvS + csvVV == lostS + lostVV - 1),
             qPrintable(QStringLiteral("csv %1 S %2 VV, drive lost %3 S %4 VV")
                            .arg(csvS)
                            .arg(csvVV)
                            .arg(lostS)
                            .arg(lostVV)));
    // Neither kind may be over-counted, even when the totals agree.
    QVERIFY(csvS <= lostS && csvVV <= lostVV);
}

void TestTrendConsole::usageAndLinkFailures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    // The expected statuses: 2 for bad arguments, 3 when the port cannot be opened, 4 when the
    // output path is a folder.
    QTest::newRow("no values") << QStringList{"record", "--out", "x.csv"} << 2;
    QTest::newRow("unknown value")
        << QStringList{"record", "--values", "speed,warp", "--out", "x.csv"} << 2;
    QTest::newRow("bad duration") << QStringList{"record", "--values",   "speed", "--out",
                                                 "x.csv",  "--duration", "soon"}
                                  << 2;
    QTest::newRow("no such port") << QStringList{"record", "--port", "/dev/ktv-none", "--values",
                                                 "speed",  "--out",  "x.csv"}
                                  << 3;
    QTest::newRow("folder as file")
        << QStringList{"record", "--values", "speed", "--out", ".", "--duration", "2s"} << 4;
}

void TestTrendConsole::usageAndLinkFailures()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const E2eSession::ConsoleRun r = s.runConsole(args, 30000);
    QVERIFY2(r.status == status, qPrintable(describe(r)));
    // Every failure must also explain itself on standard error, not only through its exit status.
    QVERIFY(!r.err.isEmpty());
}

KTV_TEST_MAIN(TestTrendConsole)
#include "tst_trend_console.moc"
