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
#include "ViewsLogic.h"
#include "WaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <csignal>
#include <cstdlib>

namespace {

using Run = E2eSession::ConsoleRun;

// Builds the text shown when a check fails: the exit status, then both output streams. The
// two-argument arg() fills %2 and %3 in one pass, so a "%1" or "%2" that ktv410 happened to print
// is not substituted again.
QString describe(const Run &r)
{
    return QStringLiteral("status %1\nout:\n%2\nerr:\n%3").arg(r.status).arg(r.out, r.err);
}

// A failure is one line naming the program.
bool oneFailureLine(const Run &r)
{
    // Trimming drops the trailing newline, so a single line ending in '\n' still counts as one
    // line. Any newline left inside means the failure spread over more than one line, and the
    // check fails.
    const QString e = r.err.trimmed();
    return e.startsWith(QLatin1String("ktv410: ")) && !e.contains(u'\n');
}

// Decodes a parameter file into numbers. A file that cannot be opened gives an empty list, so a
// later size or equality check fails instead of the test stopping here.
QList<qint32> readValues(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? params::decodeValues(f.readAll()) : QList<qint32>{};
}

// QVERIFY and QCOMPARE in this helper return from the helper, not from the calling test function.
// Truncate makes a shorter content fully replace whatever the file held before.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Writes the values as a parameter file in the encoding that ktv410 reads with decodeValues.
void writeValues(const QString &path, const QList<qint32> &values)
{
    writeBytes(path, params::encodeValues(values));
}

// Gives the raw bytes, or an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the write requests the drive has received since the session started. The count only
// grows, so tests compare it before and after a run, or against a running total.
qsizetype writes(const E2eSession &s)
{
    return s.kinds().count("W");
}

// Another value of parameter n within its range.
qint32 otherValue(const QString &family, int n, qint32 now)
{
    // Picks the range's minimum, unless the parameter already holds it; then it picks minimum + 1.
    // Example: range 0..100 with now 37 gives 0, and now 0 gives 1. The result differs from now
    // only when the range has at least two values.
    const params::Range r = params::range(params::familyOf(family), n);
    return now == r.min ? r.min + 1 : r.min;
}

// Maintenance mode for the console commands of s: the settings file (given in the options
// before the drive starts) and the key's digest in the program's per-user settings.
const QByteArray kMaintenanceSettings = "Maintenance,English,bench-key";
// Writes the per-user settings file under the session's work directory. keyDigest is the hex
// SHA-256 of the same "bench-key" text that kMaintenanceSettings carries as its third field. Call
// it after startDrive and before the console runs that need maintenance mode.
void enableMaintenance(const E2eSession &s)
{
    // mkpath creates config and config/KTV-410 in one call and succeeds when they already exist.
    const QString dir = QDir(s.workDir()).filePath(QStringLiteral("config/KTV-410"));
    QVERIFY(QDir().mkpath(dir));
    writeBytes(dir + QStringLiteral("/ktv410.conf"),
               "[maintenance]\nkeyDigest=" +
                   QCryptographicHash::hash("bench-key", QCryptographicHash::Sha256).toHex() +
                   "\n");
}

// The values of a W request the drive was sent (parameter 50 first for block 1), as numbers.
QList<qint32> writtenValues(const QByteArray &request)
{
    // A request looks like "W;<block>;<value>;...". The split puts the command word at index 0 and
    // the block at index 1, so the values start at index 2.
    QList<qint32> values;
    const QByteArrayList fields = request.split(';');
    // Each value is hex, read as unsigned and then cast, so "FFFFFFFF" becomes -1. A field that is
    // not hex reads as 0. Example: "W;01;0A;FFFFFFFF" gives [10, -1].
    for (qsizetype i = 2; i < fields.size(); ++i)
        values << qint32(fields[i].toUInt(nullptr, 16));
    return values;
}

// The drive's parameters as a fault-free backup reads them.
QList<qint32> driveValues(E2eSession &s)
{
    // Backs up into "reference" in the work directory. A non-zero status gives an empty list,
    // which the callers' size check of 90 then rejects.
    const QString path = QDir(s.workDir()).filePath(QStringLiteral("reference"));
    const Run r = s.runConsole({"backup", path});
    return r.status == 0 ? readValues(path) : QList<qint32>{};
}

// A pseudo-terminal of the test's own: a device node that is no drive.
struct OwnTerminal
{
    // O_NOCTTY keeps the new terminal from becoming the test's controlling terminal. The value is
    // -1 when no pseudo-terminal could be opened.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    OwnTerminal()
    {
        // grantpt and unlockpt must succeed before the slave side can be used. On failure the
        // master is closed and marked -1, so path() gives an empty string and the test's isEmpty
        // check catches it.
        if (master >= 0 && (::grantpt(master) != 0 || ::unlockpt(master) != 0)) {
            ::close(master);
            master = -1;
        }
    }
    // Closes the master only when it was opened, which also removes the slave device.
    ~OwnTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    // ptsname gives the slave's /dev path; it is copied into a QString at once.
    QString path() const
    {
        return master >= 0 ? QString::fromLocal8Bit(::ptsname(master)) : QString();
    }
};

// A file's kind and identity, to see that a refused save left it alone.
QString nodeOf(const QString &path)
{
    // Zero-initialised so that no fields are left undefined.
    struct stat st
    {
    };
    // lstat reports a symbolic link itself, not its target. A save that replaced the link, or
    // followed it and made a new file, therefore changes the result.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    // st_mode carries both the file type and the permission bits, and st_ino the identity. A new
    // file in the same place gets a new inode, so the string changes.
    return QStringLiteral("%1:%2").arg(st.st_mode).arg(st.st_ino);
}

}  // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name reads with QFETCH.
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
    void outputsRefusedFirst_data();
    void outputsRefusedFirst();
    void lossesUpToTheLimit_data();
    void lossesUpToTheLimit();
    void backupUnderHeavyLoss();
    void corruptValuesNeverSaved();
    void writeEndsPartway_data();
    void writeEndsPartway();
    void interruptFinishesTheBlock();
    void eepromWaitLimited();
    void oneProgramPerDevice();
    void noDisplayNeeded_data();
    void noDisplayNeeded();
    void olderLayoutKeepsDriveValues();
    void outputLines();
};

// The family goes through the table as an int and is cast back to SimDrive::Family in the test.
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
    // The number of values in one full parameter set for the family; each backup of it must hold
    // exactly that many.
    const int count = params::setCount(fam);
    auto file = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    auto run = [&](const QStringList &args) { return s.runConsole(args); };

    // The first backup is the baseline: every later file is derived from a, and the last restores
    // bring the drive back to it.
    Run r = run({"backup", file("a")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QList<qint32> a = readValues(file("a"));
    QCOMPARE(a.size(), count);
    // An equal compare says so, naming both sides, in one line.
    r = run({"compare", file("a"), "drive"});
    // The equal compare must succeed, name the file and "drive" with the family, and print exactly
    // one line.
    QVERIFY2(r.status == 0 &&
                 r.out.startsWith(QStringLiteral("No differences between %1 and drive (%2, port ")
                                      .arg(file("a"), fam)) &&
                 r.out.count(u'\n') == 1,
             qPrintable(describe(r)));

    // b: parameter 2 changed; maintenance: parameter 55 changed (not written outside
    // maintenance mode); motor: b with another motor type.
    QList<qint32> b = a;
    // Only parameter 2 differs, so a compare or a dry run shows a single "02 " line.
    b[2] = otherValue(fam, 2, a[2]);
    writeValues(file("b"), b);
    QList<qint32> maintenance = a;
    // Parameter 55 is changed on its own; outside maintenance mode it is not written, so this file
    // leads to a run that writes nothing.
    maintenance[55] = otherValue(fam, 55, a[55]);
    writeValues(file("maintenance"), maintenance);
    QList<qint32> motor = b;
    // For DV410 the new value falls in another group of five: a[65] = 3 gives 5 and a[65] = 7
    // gives 0. For DV730 it toggles between 0 and 1.
    motor[65] =
        o.family == SimDrive::Family::DV410 ? (a[65] / 5 == 0 ? 5 : 0) : (a[65] == 0 ? 1 : 0);
    writeValues(file("motor"), motor);
    QList<qint32> outOfRange = b;
    // One above the range's maximum, so the restore must refuse it and name parameter 02.
    outOfRange[2] = params::range(params::familyOf(fam), 2).max + 1;
    writeValues(file("range"), outOfRange);
    // Dropping the last four bytes leaves a file whose length does not match a full set.
    writeBytes(file("short"), params::encodeValues(b).chopped(4));
    // The other family's count: 90 values when the drive is DV410 and 80 when it is DV730. The
    // shown backups read 80 values for DV410 and 90 for DV730. Doubling b first leaves enough
    // values to cut 90.
    writeValues(file("family"), (b + b).mid(0, o.family == SimDrive::Family::DV410 ? 90 : 80));

    // Two files that differ only in parameter 2: status 1, the first line starting with "02 ", and
    // the summary as the second and last line.
    r = run({"compare", file("a"), file("b")});
    QVERIFY2(r.status == 1 && r.out.startsWith(QLatin1String("02 ")) &&
                 r.out.trimmed().count(u'\n') == 1 &&
                 r.out.trimmed().endsWith(
                     QStringLiteral("1 difference: %1 -> %2.").arg(file("a"), file("b"))),
             qPrintable(describe(r)));

    // Nothing of these reaches the drive.
    struct Refused
    {
        // The arguments of ktv410, without the --port that runConsole adds.
        QStringList args;
        // 4 marks a refusal reported on standard error; 1 and 0 are dry-run or no-op results
        // reported on standard output.
        int status;
        const char *says;  // in the failure line, or on standard output for status 1 and 0
    };
    // Every row must leave the write count unchanged. The "--dry-run" on b reports its difference
    // with status 1. Parameter 55 alone gives status 0 with nothing written, both as a dry run and
    // as a real restore.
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
        // Counted before each run, so a write by any single case shows up at once.
        const qsizetype before = writes(s);
        r = run(c.args);
        const QString context = c.args.join(u' ') + u'\n' + describe(r);
        QVERIFY2(r.status == c.status, qPrintable(context));
        // A refusal must be one failure line carrying the expected text; the other rows look for
        // it on standard output.
        if (c.status == 4)
            QVERIFY2(oneFailureLine(r) && r.err.contains(QLatin1String(c.says)),
                     qPrintable(context));
        else
            QVERIFY2(r.out.contains(QLatin1String(c.says)), qPrintable(context));
        QVERIFY2(writes(s) == before, qPrintable(context));
    }

    // A restore changes the drive, the next one brings it back exactly.
    r = run({"restore", file("b")});
    // The first write request of this session: all the refused runs above added none.
    QVERIFY2(r.status == 0 && writes(s) == 1, qPrintable(describe(r)));
    // Compares file b with the drive, to show the restore put b's values there.
    r = run({"compare", file("b"), "drive"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    r = run({"restore", file("a")});
    // Running total: one more write request brings the drive back to a.
    QVERIFY2(r.status == 0 && writes(s) == 2, qPrintable(describe(r)));
    // A fresh backup after the round trip must be byte-for-byte the same as the first one.
    r = run({"backup", file("c")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(readAll(file("c")), readAll(file("a")));

    // With the motor type accepted, the write goes ahead.
    r = run({"restore", file("motor"), "--accept-motor-type"});
    // The same file that was refused above now adds one more write request, for a total of three.
    QVERIFY2(r.status == 0 && writes(s) == 3, qPrintable(describe(r)));
}

void TestE2eConsole::driveCommands_data()
{
    // Runs the same two families as parameters.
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
    // The following status is expected to show alarmWord 4, which is bit 2 (1 << 2).
    s.simCommand("alarm raise 2");
    // Syncs with the simulator's log before ktv410 is started against it.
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
    // Switching input 1 on must change the inputs array between the two JSON reports.
    QVERIFY2(after.value("inputs").toArray() != status.value("inputs").toArray(),
             qPrintable(r.out));
    r = s.runConsole({"status"});
    QVERIFY2(r.status == 0 && r.out.contains(fam), qPrintable(describe(r)));

    r = s.runConsole({"alarms"});
    // The alarm raised above appears as the row " 1  0004  ".
    QVERIFY2(r.status == 0 && r.out.contains(QLatin1String(" 1  0004  ")), qPrintable(describe(r)));
    r = s.runConsole({"alarms", "--clear"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // The clear must reach the drive as an HCL request.
    QVERIFY(s.kinds().contains("HCL"));
    r = s.runConsole({"alarms"});
    // After the clear, the same list no longer holds 0004.
    QVERIFY2(r.status == 0 && !r.out.contains(QLatin1String("0004")), qPrintable(describe(r)));

    // The record file is what the waveform monitor's Save File writes for the same record.
    const QString wva = dir.filePath(QStringLiteral("c.wva"));
    // Manual trigger, time base 4, trigger position 10 and the in-pos status bit. The next four
    // checks expect the words 3, 1, 10 and 4 for these options.
    r = s.runConsole({"capture", "--out", wva, "--trigger", "manual", "--time-base", "4",
                      "--position", "10", "--status-bit", "in-pos"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    wave::WaveImage image{};
    QVERIFY(wave::imageFromBytes(readAll(wva), &image));
    QCOMPARE(image[wave::kWordTrigSource], qint16(3));
    QCOMPARE(image[wave::kWordTimeBase], qint16(1));
    QCOMPARE(image[wave::kWordTriggerPosition], qint16(10));
    QCOMPARE(image[wave::kWordStatusSelection], qint16(4));
    // Loads the file's image into fresh globals and rebuilds it, as the waveform monitor's Save
    // File would. The rebuilt bytes must equal the file, so ktv410 wrote nothing the monitor would
    // write differently.
    AppGlobals g;
    const wave::ListIndices lists = wave::applyImage(g, image);
    QCOMPARE(wave::imageToBytes(wave::buildImage(g, lists)), readAll(wva));
    const QString csv = dir.filePath(QStringLiteral("c.csv"));
    // A second capture, this time written as CSV.
    r = s.runConsole({"capture", "--out", csv, "--csv", "--trigger", "manual"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QByteArray csvBytes = readAll(csv);
    // The CSV must open with the header that csvHeader(0) gives.
    QVERIFY(csvBytes.startsWith(wave::csvHeader(0).toLatin1()));
    wave::WaveImage fromCsv{};
    // The CSV must parse back into an image without error.
    QCOMPARE(wave::imageFromCsv(csvBytes, 6000, 484, &fromCsv), wave::CsvRead::Ok);

    r = s.runConsole(
        {"snapshot", dir.filePath(QStringLiteral("snaps")), "--capture", "--trigger", "manual"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // The snapshot prints the folder it made on standard output; trimming removes the newline.
    const QDir snap(r.out.trimmed());
    // Each of the six files must exist in the snapshot folder.
    for (const QString &name : {console::paramFileName(fam), QStringLiteral("status.txt"),
                                QStringLiteral("io.txt"), QStringLiteral("alarms.txt"),
                                QStringLiteral("capture.wva"), QStringLiteral("report.html")})
        QVERIFY2(snap.exists(name), qPrintable(snap.filePath(name)));
    // The snapshot's parameter file holds a full set for the family.
    QCOMPARE(readValues(snap.filePath(console::paramFileName(fam))).size(), params::setCount(fam));
    const QString report = QString::fromUtf8(readAll(snap.filePath(QStringLiteral("report.html"))));
    // The report names every parameter. Each name is HTML-escaped first, because the report holds
    // it in escaped form.
    for (int n = 0; n < params::setCount(fam); ++n) {
        const QString name = console::htmlEscape(params::paramName(fam, true, n, false));
        QVERIFY2(report.contains(name), qPrintable(name));
    }
}

void TestE2eConsole::linkFailures_data()
{
    // fault picks how the link fails; says is text the single failure line must contain.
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
    // Declared at function scope so that, in the "in use" row, the port stays held for the whole
    // run of ktv410.
    QtSerialLine holder;
    QStringList args{"backup", QDir(s.workDir()).filePath(QStringLiteral("a"))};
    // An explicit --port naming a path that does not exist.
    if (fault == QLatin1String("no port"))
        args << "--port"
             << "/dev/ktv410-no-such-port";
    if (fault == QLatin1String("in use"))
        QCOMPARE(holder.open(s.portPath()), SerialLine::OpenResult::Ok);
    // The simulator stops answering for 60000 ms, which is longer than the command waits.
    if (fault == QLatin1String("silent"))
        s.simCommand("silent 60000");
    const Run r = s.runConsole(args);
    // Every link failure ends with status 3, one failure line and nothing on standard output.
    QVERIFY2(r.status == 3 && oneFailureLine(r) && r.err.contains(says), qPrintable(describe(r)));
    QVERIFY(r.out.isEmpty());
    // args[1] is the backup path; a failed backup must leave no file there.
    QVERIFY(!QFile::exists(args[1]));
}

// Lost answers are asked again: the commands complete.
void TestE2eConsole::dropsStillComplete()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    // About one answer in ten is lost. The fixed seed makes the same answers go missing on each
    // run.
    o.simArgs = QStringList{"--drop", "0.1", "--seed", "7"};
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QDir dir(s.workDir());
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    Run r = s.runConsole({"backup", a});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QList<qint32> values = readValues(a);
    // DV730, because the session keeps the default family.
    values[2] = otherValue(QStringLiteral("DV730"), 2, values[2]);
    writeValues(b, values);
    // Four commands in a row, each of which must succeed although answers are lost.
    for (const QStringList &args : {QStringList{"restore", b}, QStringList{"compare", b, "drive"},
                                    QStringList{"restore", a}, QStringList{"status"}}) {
        r = s.runConsole(args);
        QVERIFY2(r.status == 0, qPrintable(args.join(u' ') + u'\n' + describe(r)));
    }
}

void TestE2eConsole::outputsRefusedFirst_data()
{
    // command is the ktv410 command, target a name that outputsRefusedFirst maps to a path, and
    // says the text of the refusal.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("says");
    QTest::newRow("backup onto a FIFO") << "backup"
                                        << "fifo"
                                        << "it is a pipe (FIFO), not a file";
    QTest::newRow("backup onto a terminal device") << "backup"
                                                   << "pty"
                                                   << "it is a device, not a file";
    QTest::newRow("backup onto a link to a FIFO") << "backup"
                                                  << "link"
                                                  << "it is a pipe (FIFO)";
    QTest::newRow("backup onto a folder") << "backup"
                                          << "folder"
                                          << "it is a folder, not a file";
    QTest::newRow("capture onto a FIFO") << "capture"
                                         << "fifo"
                                         << "it is a pipe (FIFO)";
    QTest::newRow("capture into no folder") << "capture"
                                            << "nofolder"
                                            << "its folder does not exist";
    QTest::newRow("snapshot into a file") << "snapshot"
                                          << "file"
                                          << "it is not a folder";
}

// An output that cannot be written is refused with status 4 before anything goes on the line,
// and whatever stood there stays as it was.
void TestE2eConsole::outputsRefusedFirst()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QString, says);
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QDir dir(s.workDir());
    // A terminal device that is not the drive, as the target for the "pty" row.
    const OwnTerminal pty;
    QVERIFY(!pty.path().isEmpty());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // The FIFO must exist beforehand so that a save onto it can be refused.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A symbolic link to the FIFO: the save must look through the link to what it points at.
    QVERIFY(QFile::link(fifo, dir.filePath(QStringLiteral("link"))));
    QVERIFY(dir.mkdir(QStringLiteral("folder")));
    // An existing regular file with known contents, the target for the snapshot row.
    writeBytes(dir.filePath(QStringLiteral("file")), "keep");
    // "pty" maps to the terminal's /dev path and "nofolder" to a file inside a folder that does
    // not exist. Any other target is the entry of that name made above.
    const QString path = target == QLatin1String("pty")        ? pty.path()
                         : target == QLatin1String("nofolder") ? dir.filePath("none/x.wva")
                                                               : dir.filePath(target);
    // Recorded before the run, to prove afterwards that nothing was removed, replaced or created.
    const QString before = nodeOf(path);
    // The count of requests so far: a refused output must send nothing at all to the drive.
    const qsizetype requests = s.requests().size();
    // capture takes its path through --out with a manual trigger; backup and snapshot take it as
    // their first argument.
    const QStringList args = command == QLatin1String("capture")
                                 ? QStringList{"capture", "--out", path, "--trigger", "manual"}
                                 : QStringList{command, path};
    const Run r = s.runConsole(args);
    QVERIFY2(r.status == 4 && oneFailureLine(r) && r.err.contains(says) && r.out.isEmpty(),
             qPrintable(describe(r)));
    // Unchanged type and inode: the existing entry was left in place.
    QCOMPARE(nodeOf(path), before);
    QCOMPARE(s.requests().size(), requests);
}

void TestE2eConsole::lossesUpToTheLimit_data()
{
    // lost is how many answers in a row the simulator drops; status is the expected exit status.
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("status");
    // Four losses are each asked again, and the fifth try is answered.
    QTest::newRow("four lost in a row, then answered") << 4 << 0;
    // Five losses in a row end the command with status 3.
    QTest::newRow("five lost in a row") << 5 << 3;
}

// A lost answer is asked again, and --verbose says so each time; the command fails only after
// the documented number of losses in a row.
void TestE2eConsole::lossesUpToTheLimit()
{
    QFETCH(int, lost);
    QFETCH(int, status);
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QString a = QDir(s.workDir()).filePath(QStringLiteral("a"));
    // Makes the simulator drop that many answers to R;01.
    s.simCommand("drop " + QByteArray::number(lost) + " R;01");
    s.syncSimLog();
    const Run r = s.runConsole({"backup", a, "--verbose"});
    QVERIFY2(r.status == status, qPrintable(describe(r)));
    // One "asked again" line per loss, at most four. Example: with lost = 5 there are four lines
    // and then the failure; with lost = 4 there are four lines and then success.
    QVERIFY2(r.err.count(QLatin1String("no answer to R;01, asked again")) == qMin(lost, 4),
             qPrintable(describe(r)));
    // A full DV730 set, the session's default family.
    if (status == 0)
        QCOMPARE(readValues(a).size(), 90);
    else
        QVERIFY(!QFile::exists(a) && r.err.trimmed().endsWith(QLatin1String("does not answer.")));
}

// With every third answer lost, a backup still completes, and what it saved is what the drive
// holds. Ten drives at once, one seed each.
void TestE2eConsole::backupUnderHeavyLoss()
{
    // A session without faults gives the values every lossy backup must reproduce.
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession clean(o);
    QVERIFY2(clean.startDrive(), qPrintable(clean.error()));
    const QList<qint32> expected = driveValues(clean);
    QCOMPARE(expected.size(), 90);
    std::vector<std::unique_ptr<E2eSession>> drives;
    std::vector<std::unique_ptr<QProcess>> runs;
    // All ten drives and backups are started before any is awaited, so they run at the same time.
    for (int seed = 1; seed <= 10; ++seed) {
        o.simArgs = QStringList{"--drop", "0.3", "--seed", QString::number(seed)};
        drives.push_back(std::make_unique<E2eSession>(o));
        QVERIFY2(drives.back()->startDrive(), qPrintable(drives.back()->error()));
        runs.push_back(drives.back()->startConsole(
            {"backup", QDir(drives.back()->workDir()).filePath(QStringLiteral("a"))}));
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        // 150000 ms allows for the many repeated requests at a 0.3 loss rate under parallel load.
        const Run r = drives[i]->finishConsole(*runs[i], 150000);
        // i + 1 is the seed the session at index i was started with.
        const QString seed = QStringLiteral("seed %1\n").arg(i + 1);
        QVERIFY2(r.status == 0, qPrintable(seed + describe(r)));
        QVERIFY2(readValues(QDir(drives[i]->workDir()).filePath(QStringLiteral("a"))) == expected,
                 qPrintable(seed));
    }
}

// A flipped bit is never saved: each block is read until two reads agree, or the command ends
// with status 3 and no file.
void TestE2eConsole::corruptValuesNeverSaved()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession clean(o);
    QVERIFY2(clean.startDrive(), qPrintable(clean.error()));
    const QList<qint32> expected = driveValues(clean);
    QCOMPARE(expected.size(), 90);
    std::vector<std::unique_ptr<E2eSession>> drives;
    std::vector<std::unique_ptr<QProcess>> runs;
    // Eight sessions that each corrupt about three answers in ten, seeds 1 to 8.
    for (int seed = 1; seed <= 8; ++seed) {
        o.simArgs = QStringList{"--corrupt", "0.3", "--seed", QString::number(seed)};
        drives.push_back(std::make_unique<E2eSession>(o));
        QVERIFY2(drives.back()->startDrive(), qPrintable(drives.back()->error()));
        runs.push_back(drives.back()->startConsole(
            {"backup", QDir(drives.back()->workDir()).filePath(QStringLiteral("a"))}));
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        const Run r = drives[i]->finishConsole(*runs[i], 150000);
        const QString seed = QStringLiteral("seed %1\n").arg(i + 1);
        const QString a = QDir(drives[i]->workDir()).filePath(QStringLiteral("a"));
        // Either a successful run that saved exactly the clean values, or status 3 with a single
        // failure line and no file.
        QVERIFY2(r.status == 0 || (r.status == 3 && oneFailureLine(r)),
                 qPrintable(seed + describe(r)));
        if (r.status == 0)
            QVERIFY2(readValues(a) == expected, qPrintable(seed + describe(r)));
        else
            QVERIFY2(!QFile::exists(a), qPrintable(seed));
    }
}

void TestE2eConsole::writeEndsPartway_data()
{
    // lostBlock is the block whose acknowledgement the simulator drops five times. status, the
    // says lines and journalled are what that must produce.
    QTest::addColumn<QByteArray>("lostBlock");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<bool>("journalled");
    // Block 0 is acknowledged and block 1 is not: status 5 with "partly written", and parameter 02
    // in the journal.
    QTest::newRow("block 0 acknowledged, block 1 lost")
        << QByteArray("W;01") << 5
        << QStringList{"ktv410: partly written: ", "Written (acknowledged by the drive): block 0.",
                       "Block 1 was sent without an acknowledgement.",
                       "Parameters that may hold new values: 02, 55.",
                       "Check with: ktv410 compare "}
        << true;
    // The first block is never acknowledged: status 3, and the journal gets no entry.
    QTest::newRow("block 0 lost") << QByteArray("W;00") << 3
                                  << QStringList{"does not answer.",
                                                 "Block 0 was sent without an acknowledgement.",
                                                 "Parameters that may hold new values: 02.",
                                                 "Check with: ktv410 compare "}
                                  << false;
}

// A write that fails once the drive may hold new values says which blocks it acknowledged and
// which parameters may have changed, with status 5 when it ended part-way; standard output
// stays empty. What the drive acknowledged is in the change journal, naming the command.
void TestE2eConsole::writeEndsPartway()
{
    QFETCH(QByteArray, lostBlock);
    QFETCH(int, status);
    QFETCH(QStringList, says);
    QFETCH(bool, journalled);
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    // Maintenance mode, so that parameter 55 in block 1 is written at all.
    o.settingsFile = kMaintenanceSettings;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    // Written before the first console run, so every run here is in maintenance mode.
    enableMaintenance(s);
    const QDir dir(s.workDir());
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    Run r = s.runConsole({"backup", a});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QList<qint32> values = readValues(a);
    // Parameter 2 lies in block 0 and parameter 55 in block 1, so each block has a change to
    // write.
    values[2] = otherValue(QStringLiteral("DV730"), 2, values[2]);
    values[55] = otherValue(QStringLiteral("DV730"), 55, values[55]);
    writeValues(b, values);
    // Five drops in a row exceed the four retries that lossesUpToTheLimit shows, so that block's
    // write fails.
    s.simCommand("drop 5 " + lostBlock);
    s.syncSimLog();
    r = s.runConsole({"restore", b});
    QVERIFY2(r.status == status && oneFailureLine(r) && r.out.isEmpty(), qPrintable(describe(r)));
    for (const QString &part : says)
        QVERIFY2(r.err.contains(part), qPrintable(part + u'\n' + describe(r)));
    // "partly written" appears exactly when the run ended with status 5.
    QCOMPARE(r.err.contains(QLatin1String("partly written")), status == 5);
    // The change journal under the work directory's data folder.
    const QString journal =
        QString::fromUtf8(readAll(dir.filePath(QStringLiteral("data/KTV-410/ktv410/journal.txt"))));
    // Parameter 02 is journalled only when block 0 was acknowledged. Parameter 55 never is,
    // because block 1 is never acknowledged in either row.
    QVERIFY2(journal.contains(QLatin1String(" param=02 ")) == journalled &&
                 !journal.contains(QLatin1String(" param=55 ")),
             qPrintable(journal));
    // The last entry must name the restore command as its source.
    if (journalled)
        QVERIFY2(journal.trimmed().endsWith(QLatin1String(" source=ktv410-restore")),
                 qPrintable(journal));
}

// SIGINT while a block is on the line: the block is finished (asked again after its lost
// answer), nothing more is sent, and the command says what the drive holds.
void TestE2eConsole::interruptFinishesTheBlock()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    o.settingsFile = kMaintenanceSettings;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    enableMaintenance(s);
    const QDir dir(s.workDir());
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    Run r = s.runConsole({"backup", a});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QList<qint32> values = readValues(a);
    values[2] = otherValue(QStringLiteral("DV730"), 2, values[2]);
    values[55] = otherValue(QStringLiteral("DV730"), 55, values[55]);
    writeValues(b, values);
    // The first answer to block 0 is lost: the block stays on the line for the link's time-out.
    s.simCommand("drop 1 W;00");
    s.syncSimLog();
    const auto p = s.startConsole({"restore", b});
    // Counts the requests so far that begin with kind; it is read again after the run finishes.
    const auto sent = [&](const char *kind) {
        qsizetype n = 0;
        for (const QByteArray &q : s.requests())
            n += q.startsWith(kind) ? 1 : 0;
        return n;
    };
    // SIGINT is sent only once the first W;00 has reached the drive, so the interrupt falls while
    // block 0 is waiting for its answer.
    QVERIFY(s.waitFor([&] { return sent("W;00") > 0; }));
    ::kill(pid_t(p->processId()), SIGINT);
    // finishConsole waits for the interrupted process and collects its output.
    r = s.finishConsole(*p);
    QVERIFY2(r.status == 5 && oneFailureLine(r) && r.out.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(r.err.contains(QLatin1String("interrupted by SIGINT.")) &&
                 r.err.contains(QLatin1String("Written (acknowledged by the drive): block 0.")) &&
                 r.err.contains(QLatin1String("Parameters that may hold new values: 02.")),
             qPrintable(describe(r)));
    // Two W;00 requests: the first, whose answer was lost, and the repeat after the interrupt. No
    // W;01 follows.
    QCOMPARE(sent("W;00"), 2);
    QCOMPARE(sent("W;01"), 0);
}

// A drive that never reports the end of storing: the wait ends at its limit with status 3,
// and the line says the block was written.
void TestE2eConsole::eepromWaitLimited()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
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
    // The simulator now never reports that storing has ended.
    s.simCommand("eeprom hold");
    s.syncSimLog();
    // --eeprom-timeout 1 limits that wait to one second.
    r = s.runConsole({"restore", b, "--eeprom-timeout", "1"});
    QVERIFY2(r.status == 3 && oneFailureLine(r) && r.out.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(r.err.contains(QLatin1String("the drive did not report the end of storing the "
                                          "values within 1 s")) &&
                 r.err.contains(QLatin1String("Written (acknowledged by the drive): block 0.")),
             qPrintable(describe(r)));
    // Releases the hold, so the compare can show that b's values did reach the drive.
    s.simCommand("eeprom release");
    r = s.runConsole({"compare", b, "drive"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
}

// The windows hold the drive's device through a link; a console command naming the device
// itself finds it in use, also as root.
void TestE2eConsole::oneProgramPerDevice()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    // start() runs the windowed program on the port, not just the drive.
    QVERIFY2(s.start(), qPrintable(s.error()));
    // Two requests show that the windows have opened the port and are polling.
    QVERIFY2(s.waitForRequests(2), qPrintable(s.programOutput()));
    // portPath() is a link; the canonical path is the device it points to.
    const QString device = QFileInfo(s.portPath()).canonicalFilePath();
    QVERIFY(device.startsWith(QLatin1String("/dev/")));
    const qsizetype before = s.requests().size();
    // Both the device and the link to it must be refused as already used.
    for (const QString &port : {device, s.portPath()}) {
        const Run r = s.runConsole({"status", "--port", port});
        QVERIFY2(
            r.status == 3 && oneFailureLine(r) && r.err.contains(QLatin1String("already used")),
            qPrintable(port + u'\n' + describe(r)));
    }
    // The windows' polling went on alone: every request is one of theirs.
    QVERIFY(s.waitForRequests(before + 2));
    // No ALM request was seen, so none came from the refused status runs.
    QVERIFY(!s.kinds().contains("ALM"));
}

void TestE2eConsole::noDisplayNeeded_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    // Expected text: on standard output when status is 0, otherwise on standard error.
    QTest::addColumn<QString>("says");  // on standard output for 0, else on standard error
    // /dev/null is never opened: the misspelt command word is refused first.
    QTest::newRow("mistyped command") << QStringList{"stauts", "--port", "/dev/null"} << 2
                                      << "ktv410: \"stauts\" is not a command. (ktv410 help)";
    QTest::newRow("command word after an option")
        << QStringList{"--port", "1", "status"} << 2 << "Unexpected argument: status";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "bogus";
    QTest::newRow("help names the commands") << QStringList{"--help"} << 0 << "restore FILE";
    QTest::newRow("a command's own help")
        << QStringList{"backup", "--help"} << 0 << "Usage: ktv410 backup FILE [options]";
}

// Without any display, a console line never loads the window platform: a wrong word is one
// line and status 2, the help works.
void TestE2eConsole::noDisplayNeeded()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, says);
    E2eSession::Options o;
    // xcb with empty DISPLAY and WAYLAND_DISPLAY, so any attempt to load the window platform could
    // not find a display. No drive is started, because none of these rows reaches the link.
    o.environment = QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    E2eSession s(o);
    const Run r = s.runConsole(args);
    QVERIFY2(r.status == status, qPrintable(describe(r)));
    // Help goes to standard output with nothing on standard error. A refusal is one line on
    // standard error with nothing on standard output.
    if (status == 0)
        QVERIFY2(r.out.contains(says) && r.err.isEmpty(), qPrintable(describe(r)));
    else
        QVERIFY2(r.err.trimmed().count(u'\n') == 0 && r.err.contains(says) && r.out.isEmpty(),
                 qPrintable(describe(r)));
}

// A file of the older 70-value layout, restored in maintenance mode, leaves parameters 70..79
// as the drive holds them, and says so.
void TestE2eConsole::olderLayoutKeepsDriveValues()
{
    E2eSession::Options o;
    // DV410, whose full set is 80 values, as the size check below expects.
    o.family = SimDrive::Family::DV410;
    o.drive = E2eSession::Drive::SimProgram;
    o.settingsFile = kMaintenanceSettings;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    enableMaintenance(s);
    const QDir dir(s.workDir());
    auto file = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    const QString fam = QStringLiteral("DV410");
    Run r = s.runConsole({"backup", file("a")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QList<qint32> a = readValues(file("a"));
    QCOMPARE(a.size(), 80);
    // The drive first gets values of its own for 70..79 that a 0 would overwrite.
    QList<qint32> full = a;
    // Gives 70..79 values that differ from the backup and are not 0, so a restore that wrote 0
    // there would show. Example: range 0..9 with a[n] = 5 makes otherValue 0, so the maximum 9 is
    // taken instead; a[n] = 0 gives 1.
    for (int n = 70; n < 80; ++n)
        full[n] = otherValue(fam, n, a[n]) == 0 ? params::range(params::familyOf(fam), n).max
                                                : otherValue(fam, n, a[n]);
    writeValues(file("full"), full);
    // The drive now holds the full file's values for 70..79.
    r = s.runConsole({"restore", file("full")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // The first 70 values, with parameter 2 changed so the restore has something to write.
    QList<qint32> older = full.mid(0, 70);
    older[2] = otherValue(fam, 2, a[2]);
    writeValues(file("older"), older);
    r = s.runConsole({"restore", file("older")});
    // The restore must succeed and say that it has no values for parameters 70..79.
    QVERIFY2(r.status == 0 && r.out.contains(QLatin1String("no values for parameters 70..79")),
             qPrintable(describe(r)));
    // The last W;01 request is the one the older-layout restore sent.
    QByteArray lastBlock1;
    for (const QByteArray &q : s.requests())
        if (q.startsWith("W;01"))
            lastBlock1 = q;
    // Block 1 starts at parameter 50, so index 20 onward is parameters 70..79. They were sent with
    // the drive's own values.
    QCOMPARE(writtenValues(lastBlock1).mid(20), full.mid(70));
    r = s.runConsole({"backup", file("c")});
    const QList<qint32> c = readValues(file("c"));
    // A new backup shows that 70..79 kept the values from full, while parameter 2 took the older
    // file's value.
    QCOMPARE(c.mid(70), full.mid(70));
    QCOMPARE(c[2], older[2]);
}

// The lines a person reads: a refused value with its value and range, the motor types by model,
// and JSON names that do not follow the settings file's language.
void TestE2eConsole::outputLines()
{
    E2eSession::Options o;
    o.drive = E2eSession::Drive::SimProgram;
    E2eSession s(o);
    QVERIFY2(s.startDrive(), qPrintable(s.error()));
    const QDir dir(s.workDir());
    const QString a = dir.filePath(QStringLiteral("a"));
    Run r = s.runConsole({"backup", a});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QString fam = QStringLiteral("DV730");
    const QList<qint32> values = readValues(a);
    struct Case
    {
        int param;
        qint32 value;
        QString says;
    };
    // Ranges of parameters 2 and 49, used both to make the refused values and to build the
    // expected text.
    const params::Range r2 = params::range(params::Family::DV730, 2);
    const params::Range r49 = params::range(params::Family::DV730, 49);
    const QString name2 = params::paramName(fam, true, 2, false);
    // Parameter 2 one above its maximum; the full message is expected, with the value and the
    // range.
    const QList<Case> cases{
        {2, r2.max + 1,
         QStringLiteral("ktv410: parameter 02 %1: value %2 refused: It is over the upper limit of "
                        "a parameter. "
                        "Please check a preset value (range %3..%4).")
             .arg(name2)
             .arg(r2.max + 1)
             .arg(r2.min)
             .arg(r2.max)},
        {49, r49.min - 1,
         QStringLiteral("ktv410: parameter 49%1: value %2 refused: ")
             .arg(params::paramName(fam, true, 49, false).isEmpty()
                      ? QString()
                      : u' ' + params::paramName(fam, true, 49, false))
             .arg(r49.min - 1)},
        {65, values[65] == 0 ? 1 : 0,
         QStringLiteral("ktv410: the file's motor type is DV-730-%1 (code %2), the drive's ")
             .arg(values[65] == 0 ? 6 : 4)
             .arg(values[65] == 0 ? 11 : 10)},
    };
    for (const Case &c : cases) {
        QList<qint32> v = values;
        v[c.param] = c.value;
        // A motor type alone is not written outside maintenance mode: it comes with a change.
        if (c.param == 65)
            v[2] = otherValue(fam, 2, values[2]);
        // One file per case, named p2, p49 or p65.
        const QString path = dir.filePath(QStringLiteral("p%1").arg(c.param));
        writeValues(path, v);
        r = s.runConsole({"restore", path});
        // Each case is refused with status 4, and standard error must begin with the expected
        // message.
        QVERIFY2(r.status == 4 && oneFailureLine(r) && r.err.startsWith(c.says) && r.out.isEmpty(),
                 qPrintable(c.says + u'\n' + describe(r)));
    }

    E2eSession::Options japanese = o;
    // A settings file asking for Japanese, while JSON names are expected not to follow it.
    japanese.settingsFile = "User,Japanese";
    E2eSession j(japanese);
    QVERIFY2(j.startDrive(), qPrintable(j.error()));
    j.simCommand("alarm raise 2");
    r = j.runConsole({"status", "--json"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QJsonArray alarms =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value("alarms").toArray();
    // One entry for each alarm lamp.
    QCOMPARE(alarms.size(), views::kAlarmLamps);
    // The alarm raised as 2 must carry the same name in JSON whatever the settings' language.
    QCOMPARE(alarms[2].toObject().value("name").toString(), views::alarmName(2, true));
}

KTV_TEST_MAIN(TestE2eConsole)
#include "tst_e2e_console.moc"
