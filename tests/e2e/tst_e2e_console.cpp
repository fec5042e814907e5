// The console commands of ktv410 against ktv410-drive-sim over a pseudo-terminal: every command
// through the real serial stack, the drive's log telling what was written.

#include "E2eSession.h"
#include "ParamCompare.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ParamWorkTexts.h"
#include "QtSerialLine.h"
#include "ServiceSnapshot.h"
#include "TestMain.h"
#include "WaveFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Run = E2eSession::ConsoleRun;

QString describe(const Run &r)
{
    return QStringLiteral("status %1\nout:\n%2\nerr:\n%3").arg(r.status).arg(r.out, r.err);
}

// A failure is one line naming the program.
bool oneFailureLine(const Run &r)
{
    const QString e = r.err.trimmed();
    return e.startsWith(QLatin1String("ktv410: ")) && !e.contains(u'\n');
}

QList<qint32> readValues(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? params::decodeValues(f.readAll()) : QList<qint32>{};
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void writeValues(const QString &path, const QList<qint32> &values)
{
    writeBytes(path, params::encodeValues(values));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qsizetype writes(const E2eSession &s)
{
    return s.kinds().count("W");
}

// Another value of parameter n within its range.
qint32 otherValue(const QString &family, int n, qint32 now)
{
    const params::Range r = params::range(params::familyOf(family), n);
    return now == r.min ? r.min + 1 : r.min;
}

}  // namespace

class TestE2eConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parameters_data();
    void parameters();
    void driveCommands_data();
    void driveCommands();
    void linkFailures_data();
    void linkFailures();
    void dropsStillComplete();
};

void TestE2eConsole::parameters_data()
{
    QTest::addColumn<int>("family");
    QTest::newRow("DV410") << int(SimDrive::Family::DV410);
    QTest::newRow("DV730") << int(SimDrive::Family::DV730);
}

// Backup, compare, refused and dry restores that write nothing, a restore that changes the drive
// and one that brings it back exactly.
void TestE2eConsole::parameters()
{
    QFETCH(int, family);
    E2eSession::Options o;
    o.family = SimDrive::Family(family);
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QString fam = SimDrive::familyText(o.family);
    const QDir dir(s.workDir());
    const int count = params::setCount(fam);
    auto file = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    auto run = [&](const QStringList &args) { return s.runConsole(args); };

    Run r = run({"backup", file("a")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QList<qint32> a = readValues(file("a"));
    QCOMPARE(a.size(), count);
    // An equal compare says so, naming both sides, in one line.
    r = run({"compare", file("a"), "drive"});
    QVERIFY2(r.status == 0 &&
                 r.out.startsWith(QStringLiteral("No differences between %1 and drive (%2, port ")
                                      .arg(file("a"), fam)) &&
                 r.out.count(u'\n') == 1,
             qPrintable(describe(r)));

    // b: parameter 2 changed; maintenance: parameter 55 changed (not written outside
    // maintenance mode); motor: b with another motor type.
    QList<qint32> b = a;
    b[2] = otherValue(fam, 2, a[2]);
    writeValues(file("b"), b);
    QList<qint32> maintenance = a;
    maintenance[55] = otherValue(fam, 55, a[55]);
    writeValues(file("maintenance"), maintenance);
    QList<qint32> motor = b;
    motor[65] =
        o.family == SimDrive::Family::DV410 ? (a[65] / 5 == 0 ? 5 : 0) : (a[65] == 0 ? 1 : 0);
    writeValues(file("motor"), motor);
    QList<qint32> outOfRange = b;
    outOfRange[2] = params::range(params::familyOf(fam), 2).max + 1;
    writeValues(file("range"), outOfRange);
    writeBytes(file("short"), params::encodeValues(b).chopped(4));
    writeValues(file("family"), (b + b).mid(0, o.family == SimDrive::Family::DV410 ? 90 : 80));

    r = run({"compare", file("a"), file("b")});
    QVERIFY2(r.status == 1 && r.out.startsWith(QLatin1String("02 ")) &&
                 r.out.trimmed().count(u'\n') == 1 &&
                 r.out.trimmed().endsWith(
                     QStringLiteral("1 difference: %1 -> %2.").arg(file("a"), file("b"))),
             qPrintable(describe(r)));

    // Nothing of these reaches the drive.
    struct Refused
    {
        QStringList args;
        int status;
        const char *says;  // in the failure line, or on standard output for status 1 and 0
    };
    const QList<Refused> refused{
        {{"restore", file("short")}, 4, "is not a parameter file"},
        {{"restore", file("family")}, 4, "is not a parameter file"},
        {{"restore", file("range")}, 4, "parameter 02 "},
        {{"restore", file("missing")}, 4, "missing"},
        {{"restore", file("motor")}, 4, "--accept-motor-type"},
        {{"restore", file("b"), "--dry-run"}, 1, "02 "},
        {{"restore", file("maintenance"), "--dry-run"}, 0, "55 "},
        {{"restore", file("maintenance")}, 0, "nothing written"},
    };
    for (const Refused &c : refused) {
        const qsizetype before = writes(s);
        r = run(c.args);
        const QString context = c.args.join(u' ') + u'\n' + describe(r);
        QVERIFY2(r.status == c.status, qPrintable(context));
        if (c.status == 4)
            QVERIFY2(oneFailureLine(r) && r.err.contains(QLatin1String(c.says)),
                     qPrintable(context));
        else
            QVERIFY2(r.out.contains(QLatin1String(c.says)), qPrintable(context));
        QVERIFY2(writes(s) == before, qPrintable(context));
    }

    // A restore changes the drive, the next one brings it back exactly.
    r = run({"restore", file("b")});
    QVERIFY2(r.status == 0 && writes(s) == 1, qPrintable(describe(r)));
    r = run({"compare", file("b"), "drive"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    r = run({"restore", file("a")});
    QVERIFY2(r.status == 0 && writes(s) == 2, qPrintable(describe(r)));
    r = run({"backup", file("c")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(readAll(file("c")), readAll(file("a")));

    // With the motor type accepted, the write goes ahead.
    r = run({"restore", file("motor"), "--accept-motor-type"});
    QVERIFY2(r.status == 0 && writes(s) == 3, qPrintable(describe(r)));
}

void TestE2eConsole::driveCommands_data()
{
    parameters_data();
}

// Status and alarms against the simulator's state, a capture saved as the waveform monitor
// saves it, a snapshot.
void TestE2eConsole::driveCommands()
{
    QFETCH(int, family);
    E2eSession::Options o;
    o.family = SimDrive::Family(family);
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QString fam = SimDrive::familyText(o.family);
    const QDir dir(s.workDir());
    s.simCommand("alarm raise 2");
    s.syncSimLog();

    Run r = s.runConsole({"status", "--json"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QJsonObject status = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(status.value("family").toString(), fam);
    QCOMPARE(status.value("alarmWord").toInt(), 4);
    s.simCommand("input 1 on");
    s.syncSimLog();
    r = s.runConsole({"status", "--json"});
    const QJsonObject after = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QVERIFY2(after.value("inputs").toArray() != status.value("inputs").toArray(),
             qPrintable(r.out));
    r = s.runConsole({"status"});
    QVERIFY2(r.status == 0 && r.out.contains(fam), qPrintable(describe(r)));

    r = s.runConsole({"alarms"});
    QVERIFY2(r.status == 0 && r.out.contains(QLatin1String(" 1  0004  ")), qPrintable(describe(r)));
    r = s.runConsole({"alarms", "--clear"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QVERIFY(s.kinds().contains("HCL"));
    r = s.runConsole({"alarms"});
    QVERIFY2(r.status == 0 && !r.out.contains(QLatin1String("0004")), qPrintable(describe(r)));

    // The record file is what the waveform monitor's Save File writes for the same record.
    const QString wva = dir.filePath(QStringLiteral("c.wva"));
    r = s.runConsole({"capture", "--out", wva, "--trigger", "manual", "--time-base", "4",
                      "--position", "10", "--status-bit", "in-pos"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    wave::WaveImage image{};
    QVERIFY(wave::imageFromBytes(readAll(wva), &image));
    QCOMPARE(image[wave::kWordTrigSource], qint16(3));
    QCOMPARE(image[wave::kWordTimeBase], qint16(1));
    QCOMPARE(image[wave::kWordTriggerPosition], qint16(10));
    QCOMPARE(image[wave::kWordStatusSelection], qint16(4));
    AppGlobals g;
    const wave::ListIndices lists = wave::applyImage(g, image);
    QCOMPARE(wave::imageToBytes(wave::buildImage(g, lists)), readAll(wva));
    const QString csv = dir.filePath(QStringLiteral("c.csv"));
    r = s.runConsole({"capture", "--out", csv, "--csv", "--trigger", "manual"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QByteArray csvBytes = readAll(csv);
    QVERIFY(csvBytes.startsWith(wave::csvHeader(0).toLatin1()));
    wave::WaveImage fromCsv{};
    QCOMPARE(wave::imageFromCsv(csvBytes, 6000, 484, &fromCsv), wave::CsvRead::Ok);

    r = s.runConsole(
        {"snapshot", dir.filePath(QStringLiteral("snaps")), "--capture", "--trigger", "manual"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QDir snap(r.out.trimmed());
    for (const QString &name : {console::paramFileName(fam), QStringLiteral("status.txt"),
                                QStringLiteral("io.txt"), QStringLiteral("alarms.txt"),
                                QStringLiteral("capture.wva"), QStringLiteral("report.html")})
        QVERIFY2(snap.exists(name), qPrintable(snap.filePath(name)));
    QCOMPARE(readValues(snap.filePath(console::paramFileName(fam))).size(), params::setCount(fam));
    const QString report = QString::fromUtf8(readAll(snap.filePath(QStringLiteral("report.html"))));
    for (int n = 0; n < params::setCount(fam); ++n) {
        const QString name = console::htmlEscape(params::paramName(fam, true, n, false));
        QVERIFY2(report.contains(name), qPrintable(name));
    }
}

void TestE2eConsole::linkFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("says");
    QTest::newRow("no port") << "no port"
                             << "does not exist";
    QTest::newRow("in use") << "in use"
                            << "already used";
    QTest::newRow("drive silent") << "silent"
                                  << "does not answer";
}

void TestE2eConsole::linkFailures()
{
    QFETCH(QString, fault);
    QFETCH(QString, says);
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    QtSerialLine holder;
    QStringList args{"backup", QDir(s.workDir()).filePath(QStringLiteral("a"))};
    if (fault == QLatin1String("no port"))
        args << "--port"
             << "/dev/ktv410-no-such-port";
    if (fault == QLatin1String("in use"))
        QCOMPARE(holder.open(s.portPath()), SerialLine::OpenResult::Ok);
    if (fault == QLatin1String("silent"))
        s.simCommand("silent 60000");
    const Run r = s.runConsole(args);
    QVERIFY2(r.status == 3 && oneFailureLine(r) && r.err.contains(says), qPrintable(describe(r)));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(args[1]));
}

// Lost answers are asked again: the commands complete.
void TestE2eConsole::dropsStillComplete()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    o.simArgs = QStringList{"--drop", "0.1", "--seed", "7"};
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QDir dir(s.workDir());
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    Run r = s.runConsole({"backup", a});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QList<qint32> values = readValues(a);
    values[2] = otherValue(QStringLiteral("DV730"), 2, values[2]);
    writeValues(b, values);
    for (const QStringList &args : {QStringList{"restore", b}, QStringList{"compare", b, "drive"},
                                    QStringList{"restore", a}, QStringList{"status"}}) {
        r = s.runConsole(args);
        QVERIFY2(r.status == 0, qPrintable(args.join(u' ') + u'\n' + describe(r)));
    }
}

KTV_TEST_MAIN(TestE2eConsole)
#include "tst_e2e_console.moc"
