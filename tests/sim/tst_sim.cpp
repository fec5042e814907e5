/*
 * Tests the drive simulator. Helpers wrap a command in a frame, SimDrive::receive takes it, and
 * the answer is compared byte for byte or split into fields. SimDrive runs on a simulated clock
 * moved by advance(), so ramps, captures and EEPROM busy time are checked at chosen millisecond
 * points without real waiting. Further cases cover the state file, seeded fault injection, silence
 * and dropped answers, and the SimConsole command line. PtyHost is also tested: it serves the
 * drive on a pseudo-terminal behind a symbolic link, which the test opens in raw mode.
 */
#include "PtyHost.h"
#include "SimConsole.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Registered so QFETCH can carry a Family in data rows.
Q_DECLARE_METATYPE(SimDrive::Family)

namespace {

// A request is STX, the "99;" head, the command, then EOT. The drive takes EOT as the request end;
// ETX is refused, as malformedRequests shows.
QByteArray req(const QByteArray &command)
{
    return '\x02' + QByteArray("99;") + command + '\x04';
}

// An answer has the same head but ends in ETX, which readFrame waits for.
QByteArray ans(const QByteArray &body)
{
    return '\x02' + QByteArray("99;") + body + '\x03';
}

// The data fields of an answer frame (without the kind word).
QList<QByteArray> fields(const QByteArray &frame)
{
    // mid(4, size - 5) strips STX, the "99;" head and the closing ETX. For example, an IO answer
    // leaves "IO;FFFFFFFE"; dropping the first split part then leaves the single field "FFFFFFFE".
    QList<QByteArray> f = frame.mid(4, frame.size() - 5).split(';');
    f.removeFirst();
    return f;
}

qint16 field16(const QByteArray &f)
{
    // Reads up to four hex digits as unsigned and reinterprets them as signed, so "FFFF" gives -1
    // and "01F4" gives 500.
    return static_cast<qint16>(f.toUShort(nullptr, 16));
}

QByteArray repeated(const QByteArray &field, int n)
{
    QByteArrayList l;
    for (int i = 0; i < n; ++i)
        l << field;
    // Joins n copies with ';' between them and none at the ends; n of 0 gives an empty array.
    return l.join(';');
}

// A write block with every value the same.
QByteArray writeBlock(int block, int count, const QByteArray &value)
{
    // The block number gets one leading zero, so block 0 is "00" and block 1 is "01". The values
    // follow, separated by ';'.
    return "W;0" + QByteArray::number(block) + ';' + repeated(value, count);
}

// The program's end of a pseudo-terminal, raw and non-blocking.
int openPort(const QString &path)
{
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_NONBLOCK lets
    // readFrame poll without hanging. On failure the -1 is returned for the caller to check.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        // Raw mode stops line editing and byte translation from altering the control bytes of a
        // frame.
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// What arrives on fd up to the end of a frame (ETX).
QByteArray readFrame(int fd)
{
    QByteArray got;
    // Polls for up to 5000 ms while qWaitFor runs the event loop between reads, so PtyHost can
    // answer. Bytes that arrive before the ETX accumulate in got.
    const bool complete = QTest::qWaitFor(
        [&] {
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, int(n));
            return got.endsWith('\x03');
        },
        5000);
    // On timeout, the partial bytes are returned behind a marker, so a failed compare shows what
    // did arrive.
    return complete ? got : QByteArray("no answer: ") + got;
}

QByteArray exchangeOn(int fd, const QByteArray &command)
{
    const QByteArray r = req(command);
    // A failed or short write returns a marker instead of waiting for an answer that cannot come.
    if (::write(fd, r.constData(), size_t(r.size())) != r.size())
        return QByteArray("write failed");
    return readFrame(fd);
}

}  // namespace

class TestSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshAnswers_data();
    void freshAnswers();
    void malformedRequests_data();
    void malformedRequests();
    void jogRampsAndSettles();
    void alarmsAndHistory();
    void captureTriggersAndDeliversBlocks_data();
    void captureTriggersAndDeliversBlocks();
    void captureRunFlagZeroDropsIt();
    void writeThenReadBack();
    void stateFilePersistsAndSurvivesDamage();
    void sameSeedSameFaults();
    void silenceAndDroppedAnswers();
    void consoleCommands_data();
    void consoleCommands();
    void unplugAndPlugAtSamePath();
    void injectSendsAFrameUnasked();
};

// Each row sends one request to a newly built drive in its start state and expects exactly the
// given answer.
void TestSim::freshAnswers_data()
{
    QTest::addColumn<SimDrive::Family>("family");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    using F = SimDrive::Family;
    const QByteArray zeros8 = repeated("00000000", 8);

    QTest::newRow("410 S") << F::DV410 << QByteArray("S")
                           << ans("S;08008040;0000;0007;0000;0000;0000;0000;01E4;1770;V1.05;DV410");
    QTest::newRow("730 S") << F::DV730 << QByteArray("S")
                           << ans("S;08008040;0000;0101;0000;0000;0000;0000;03E8;1770;V2.10;DV730");
    QTest::newRow("IO") << F::DV730 << QByteArray("IO") << ans("IO;FFFFFFFE");
    QTest::newRow("ALM") << F::DV410 << QByteArray("ALM") << ans("ALM;00000000;" + zeros8);
    QTest::newRow("MALARM") << F::DV730 << QByteArray("MALARM")
                            << ans("MALARM;00000000;" + repeated("00000000", 32));
    QTest::newRow("MON speed") << F::DV730 << QByteArray("MON;4") << ans("MON;0004;0000");
    QTest::newRow("MON position") << F::DV730 << QByteArray("MON;0") << ans("MON;0000;00000000");
    QTest::newRow("MON no item") << F::DV410 << QByteArray("MON;FFFF") << ans("MON;FFFF;0000");
    QTest::newRow("MON 410 servo status")
        << F::DV410 << QByteArray("MON;10") << ans("MON;0010;08008040");
    QTest::newRow("VV status and text")
        << F::DV730 << QByteArray("VV;FFFF8000;FFFF0000;")
        << ans("VV;40;80;00;08;44;56;37;33;0000;0000;0000;00000000;00000000;00000000;"
               "0118;1000;0800;0800;0200");
    QTest::newRow("VV params 410")
        << F::DV410 << QByteArray("VV;FFFF1098;FFFF1104;")  // parameters 38 and 65
        << ans("VV;1A;00;00;00;07;00;00;00;0000;0000;0000;00000000;00000000;00000000;"
               "0000;0000;0800;0800;0200");
    QTest::newRow("R block 1 of 410")
        << F::DV410 << QByteArray("R;01")
        << ans("R;0001;012C;0BB8;0000;0000;0800;0001;2000;0073;0258;0096;001E;0000;0000;0000;"
               "0000;0007;0000;0118;" +
               repeated("0000", 12));
    QTest::newRow("T idle") << F::DV730 << QByteArray("T;0;F;0") << ans("T;0000");
    QTest::newRow("T armed") << F::DV730 << QByteArray("T;80;F;4") << ans("T;0000");
    QTest::newRow("SVON") << F::DV410 << QByteArray("SVON") << ans("SVON;0");
    QTest::newRow("JOGOFF") << F::DV410 << QByteArray("JOGOFF") << ans("JOGOFF;0");
    QTest::newRow("jog while servo off") << F::DV730 << QByteArray("PJOG") << ans("PJOG;1");
    QTest::newRow("PINT on 730 servo off") << F::DV730 << QByteArray("PINT") << ans("PINT;1");
    QTest::newRow("PINT on 410") << F::DV410 << QByteArray("PINT") << ans("PINT;2");
    QTest::newRow("ARST nothing to reset") << F::DV410 << QByteArray("ARST") << ans("ARST;0");
    QTest::newRow("TRST") << F::DV730 << QByteArray("TRST") << ans("TRST;0");
    QTest::newRow("unknown word") << F::DV730 << QByteArray("TBLR") << ans("TBLR;2");
}

void TestSim::freshAnswers()
{
    QFETCH(SimDrive::Family, family);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimDrive drive(family);
    QCOMPARE(drive.receive(req(request)), answer);
}

// Rows are byte sequences, and answered says whether a status answer must come out. Leading noise
// is skipped and a second STX restarts the frame, so the first two rows still get an answer; every
// other row must produce no bytes at all.
void TestSim::malformedRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("answered");
    const QByteArray s = req("S");
    QTest::newRow("noise before a frame") << "\xff\x01zz;" + s << true;
    QTest::newRow("STX restarts a frame") << "\x02"
                                             "99;SV" +
                                                 s
                                          << true;
    QTest::newRow("other station") << req("98;S").mid(3).prepend("\x02") << false;
    QTest::newRow("no station separator") << QByteArray(
                                                 "\x02"
                                                 "99S\x04")
                                          << false;
    QTest::newRow("ETX is not a request end") << QByteArray(
                                                     "\x02"
                                                     "99;S\x03")
                                              << false;
    QTest::newRow("control char inside") << QByteArray(
                                                "\x02"
                                                "99;S\x01\x04")
                                         << false;
    QTest::newRow("overlong") << req("S;" + QByteArray(2000, 'A')) << false;
    QTest::newRow("empty command") << req("") << false;
    QTest::newRow("blank in word") << req("S S") << false;
    QTest::newRow("arguments to S") << req("S;1") << false;
    QTest::newRow("arguments to SVON") << req("SVON;1") << false;
    QTest::newRow("read block 5") << req("R;05") << false;
    QTest::newRow("read without block") << req("R") << false;
    // A block-0 write takes 50 values, so 49 is one short and is refused. The next two rows add a
    // 50th value that is either not hex or nine digits long.
    QTest::newRow("write short block") << req(writeBlock(0, 49, "1")) << false;
    QTest::newRow("write bad value") << req(writeBlock(0, 49, "1") + ";1G") << false;
    QTest::newRow("write 9 digits") << req(writeBlock(0, 49, "1") + ";123456789") << false;
    QTest::newRow("capture two fields") << req("T;80;F") << false;
    QTest::newRow("monitor 5 digits") << req("MON;12345") << false;
    QTest::newRow("memory not hex") << req("VV;FFFF00zz;FFFF0000;") << false;
    QTest::newRow("eight bit bytes") << req("S\xc3\xa9") << false;
}

void TestSim::malformedRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, answered);
    SimDrive drive(SimDrive::Family::DV410);
    const QByteArray out = drive.receive(bytes);
    // Answered rows must start with the status answer's head, and refused rows must produce
    // nothing.
    QCOMPARE(out.startsWith("\x02"
                            "99;S;"),
             answered);
    if (!answered)
        QCOMPARE(out, QByteArray());
    // Nothing was stored, and the drive still answers the next request.
    QCOMPARE(drive.param(0), 30000);
    QVERIFY(
        drive.receive(req("S")).startsWith("\x02"
                                           "99;S;"));
}

// Parameter 40 gives a ramp of 3000 rpm per 300 ms, which is 10 rpm per ms. After 50 ms the speed
// is about 500, inside the 300 to 600 window, and the 1000 rpm jog speed is reached at about 100
// ms.
void TestSim::jogRampsAndSettles()
{
    SimDrive drive(SimDrive::Family::DV410);
    drive.setParam(19, 1000);  // jog speed
    drive.setParam(40, 300);   // 0 to 3000 rpm in 300 ms
    QCOMPARE(drive.receive(req("SVON")), ans("SVON;0"));
    QCOMPARE(drive.receive(req("PJOG")), ans("PJOG;0"));
    drive.advance(50);
    QVERIFY(drive.speed() > 300 && drive.speed() < 600);
    QVERIFY(drive.torque() > 10);  // accelerating
    // At 250 ms in total, the ramp finished at 100 ms has held 1000 rpm long enough to settle.
    drive.advance(200);
    QVERIFY(qAbs(drive.speed() - 1000) < 1);
    QVERIFY(qAbs(drive.torque()) < 10);  // friction only
    const quint32 moving = drive.statusWord();
    // Bit 31 drops after servo off, as checked at the end. Bit 3 stays clear while moving and
    // comes on once the motor has settled.
    QVERIFY(moving & (1u << 31));
    QVERIFY(!(moving & (1u << 3)));
    QVERIFY(drive.feedbackPosition() > 0);

    drive.receive(req("JOGOFF"));
    // 300 ms leaves room for the stop ramp before the speed is checked against exactly zero.
    drive.advance(300);
    QCOMPARE(drive.speed(), 0.0);
    QVERIFY(drive.statusWord() & (1u << 3));  // in position once settled
    QCOMPARE(drive.ioWord() & 3u, 0u);        // READY and INPOS on (active low)

    // A forward limit stops a forward jog and shows in the status word.
    drive.setInput(1, true);
    drive.receive(req("PJOG"));
    drive.advance(100);
    QCOMPARE(drive.speed(), 0.0);
    QVERIFY(drive.statusWord() & (1u << 24));

    // Servo off lets the motor coast down and blocks jogging.
    drive.setInput(1, false);
    drive.advance(300);
    drive.receive(req("SVOFF"));
    // While the servo is off, NJOG is refused with 1, just as PJOG is in freshAnswers.
    QCOMPARE(drive.receive(req("NJOG")), ans("NJOG;1"));
    drive.advance(1000);
    QCOMPARE(drive.speed(), 0.0);
    QCOMPARE(drive.statusWord() & (1u << 31), 0u);
}

void TestSim::alarmsAndHistory()
{
    // Raising bits 3 and 0 gives the alarm word 8 + 1 = 9 and trips the servo. The history lists
    // the newest alarm first, so ALM shows 00000001 before 00000008.
    SimDrive drive(SimDrive::Family::DV730);
    drive.receive(req("SVON"));
    drive.raiseAlarm(3);
    drive.raiseAlarm(0);
    QVERIFY(!drive.servoOn());
    QVERIFY(drive.statusWord() & (1u << 23));
    QCOMPARE(drive.statusWord() & (1u << 15), 0u);  // green lamp out
    QCOMPARE(drive.ioWord() & 7u, 3u);              // ALARM on, READY and INPOS off
    // While an alarm stands, SVON is refused with 1.
    QCOMPARE(drive.receive(req("SVON")), ans("SVON;1"));
    QCOMPARE(drive.receive(req("ALM")),
             ans("ALM;00000009;00000001;00000008;" + repeated("00000000", 6)));
    QVERIFY(fields(drive.receive(req("MALARM"))).mid(1, 2) ==
            QList<QByteArray>({"00000001", "00000008"}));

    // Alarm reset removes the slight alarm; memory abnormal needs a power cycle.
    QCOMPARE(drive.receive(req("ARST")), ans("ARST;1"));
    // ARST takes the word from 9 to 1: bit 3 is gone and bit 0 remains.
    QCOMPARE(drive.alarmWord(), 1u);
    // clearAlarm removes what ARST cannot, after which SVON succeeds again.
    drive.clearAlarm();
    QCOMPARE(drive.receive(req("SVON")), ans("SVON;0"));

    // HCL empties the ALM history but not the MALARM one, which only MHCL clears.
    QCOMPARE(drive.receive(req("HCL")), ans("HCL;0"));
    QCOMPARE(drive.receive(req("ALM")), ans("ALM;00000000;" + repeated("00000000", 8)));
    QCOMPARE(fields(drive.receive(req("MALARM")))[1], QByteArray("00000001"));
    drive.receive(req("MHCL"));
    QCOMPARE(fields(drive.receive(req("MALARM")))[1], QByteArray("00000000"));
}

void TestSim::captureTriggersAndDeliversBlocks_data()
{
    QTest::addColumn<QByteArray>("setup");  // C;P;K of the capture request
    QTest::addColumn<int>("pre");           // samples before the trigger
    QTest::addColumn<bool>("jogFirst");     // the trigger needs the motor to start
    // Run flag 0x80, time base 4 ms (1 << 5), edge forward up, source speed (0) or manual (3).
    QTest::newRow("speed, middle") << QByteArray("A0;F;4") << 64 << true;
    QTest::newRow("speed, at start") << QByteArray("A0;0;4") << 0 << true;
    QTest::newRow("manual, at end") << QByteArray("A3;1E;4") << 128 << false;
}

// A capture holds 128 samples at 4 ms each, delivered as 8 blocks of 16. Each sample is three
// fields: the first is read as status and the third as speed.
void TestSim::captureTriggersAndDeliversBlocks()
{
    QFETCH(QByteArray, setup);
    QFETCH(int, pre);
    QFETCH(bool, jogFirst);
    SimDrive drive(SimDrive::Family::DV410);
    drive.receive(req("SVON"));
    drive.advance(10);
    // In the manual row, the jog starts and runs for 600 ms first, so the captured speed is
    // steady.
    if (!jogFirst) {
        drive.receive(req("PJOG"));
        drive.advance(600);
    }
    const QByteArray request = req("T;" + setup);
    // In the speed rows, the armed request answers T;0000 while standing and again 300 ms later;
    // only then does the jog start and trip the trigger.
    if (jogFirst) {
        QCOMPARE(drive.receive(request), ans("T;0000"));
        drive.advance(300);  // standing still: no trigger
        QCOMPARE(drive.receive(request), ans("T;0000"));
        drive.receive(req("PJOG"));
    }
    // 128 samples at 4 ms is 512 ms, and 100 ms more covers the time before the trigger.
    drive.advance(128 * 4 + 100);

    QList<qint16> speeds, status;
    for (int b = 1; b <= 8; ++b) {
        const QList<QByteArray> f = fields(drive.receive(request));
        QCOMPARE(f.size(), 1 + 16 * 3);
        // Block numbers come back as four digits, "0001" through "0008".
        QCOMPARE(f[0], QByteArray::number(b).rightJustified(4, '0'));
        for (int j = 0; j < 16; ++j) {
            status << field16(f[1 + 3 * j]);
            speeds << field16(f[3 + 3 * j]);  // raw = rpm at full-scale 6000
        }
    }
    // After block 8 the drive repeats it until the run flag returns to 0.
    QCOMPARE(fields(drive.receive(request))[0], QByteArray("0008"));

    if (jogFirst) {
        // The trigger sample is the first at or above the 50 rpm level.
        QVERIFY(speeds[pre] >= 50);
        if (pre > 0)
            QVERIFY(speeds[pre - 1] < 50);
        QVERIFY(speeds[127] > speeds[pre]);
        if (pre > 0)
            QCOMPARE(status[0], qint16(256));  // in position before the start (bit 8 selected)
    } else {
        QVERIFY(speeds[0] == speeds[127] && speeds[0] == 500);  // steady jog
        QCOMPARE(status[0], qint16(0));
    }
}

void TestSim::captureRunFlagZeroDropsIt()
{
    SimDrive drive(SimDrive::Family::DV730);
    // Run flag set (0x83) and source 3 capture without any motion. After 300 ms the first block is
    // ready.
    drive.receive(req("T;83;F;0"));
    drive.advance(300);
    QCOMPARE(fields(drive.receive(req("T;83;F;0")))[0], QByteArray("0001"));
    // Clearing the run flag (0x83 to 0x03) answers T;0000 and drops the capture.
    QCOMPARE(drive.receive(req("T;3;F;0")), ans("T;0000"));
    // A new run starts a new capture, not the rest of the old one.
    QCOMPARE(drive.receive(req("T;83;F;0")), ans("T;0000"));
    drive.advance(300);
    QCOMPARE(fields(drive.receive(req("T;83;F;0")))[0], QByteArray("0001"));
}

void TestSim::writeThenReadBack()
{
    SimDrive drive(SimDrive::Family::DV730);
    // Values as the program sends them: hexadecimal without leading zeros, negatives as eight
    // digits; the drive answers in the width that reads back the same value.
    QByteArrayList block0 = {"FFFFFFFF", "00FF", "9C40", "FFFF63C0", "7FFF", "0"};
    // Parameters 6 to 49 get their own index in hex, so parameter 49 reads back as "0031".
    for (int i = block0.size(); i < 50; ++i)
        block0 << QByteArray::number(i, 16).toUpper();
    QCOMPARE(drive.receive(req("W;00;" + block0.join(';'))), ans("W;0000"));
    // Bit 29 goes on with the write and goes off once the queued EEPROM work has finished.
    QVERIFY(drive.statusWord() & (1u << 29));
    QCOMPARE(drive.receive(req(writeBlock(1, 40, "2A"))), ans("W;0001"));
    // At 449 ms the queued second block still keeps the EEPROM busy, and one more ms finishes
    // both.
    drive.advance(5 * 90 - 1);
    QVERIFY(drive.eepromBusy());  // the second block queues behind the first
    drive.advance(1);
    QCOMPARE(drive.statusWord() & (1u << 29), 0u);

    // The first field is the block number, so 50 parameters give 51 fields.
    const QList<QByteArray> r0 = fields(drive.receive(req("R;00")));
    QCOMPARE(r0.size(), 51);
    QCOMPARE(r0.mid(0, 7),
             QByteArrayList({"0000", "FFFF", "00FF", "00009C40", "FFFF63C0", "7FFF", "0000"}));
    QCOMPARE(r0[50], QByteArray("0031"));
    QCOMPARE(fields(drive.receive(req("R;01"))),
             QByteArrayList({"0001"}) + QByteArrayList(QList<QByteArray>(40, "002A")));
    // Parameter 65 names the motor in the status answer.
    QCOMPARE(fields(drive.receive(req("S")))[2], QByteArray("012A"));

    // A block of the other family's length is not taken.
    QCOMPARE(drive.receive(req(writeBlock(1, 30, "1"))), QByteArray());
    QCOMPARE(drive.param(50), 42);
}

// Two scoped drives share one state file: the first stores block 0 and an alarm, and the second
// reads them back after the first is destroyed. Damaged files are then moved aside instead of
// loaded.
void TestSim::stateFilePersistsAndSurvivesDamage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drive.json"));
    {
        SimDrive drive(SimDrive::Family::DV410);
        // An empty string means the state file was taken. Otherwise the string holds the error
        // text.
        QCOMPARE(drive.setStateFile(path), QString());
        drive.receive(req(writeBlock(0, 50, "3")));
        drive.raiseAlarm(2);
    }
    {
        SimDrive drive(SimDrive::Family::DV410);
        QCOMPARE(drive.setStateFile(path), QString());
        QCOMPARE(drive.param(49), 3);
        QCOMPARE(drive.param(65), 7);  // block 1 untouched
        // Bit 2 raised earlier appears in the history as 00000004, even though the alarm word
        // starts clear.
        QCOMPARE(fields(drive.receive(req("ALM")))[1], QByteArray("00000004"));
        QCOMPARE(drive.alarmWord(), 0u);  // a restart is a power cycle
        drive.setFamily(SimDrive::Family::DV730);
        QCOMPARE(drive.param(0), 60);  // the other family's memory is its own
    }
    // Three kinds of damage: broken syntax, a non-integer parameter, and a history of nine
    // entries.
    const QList<QByteArray> damaged = {"{not json", "{\"DV410\":{\"params\":[1.5]}}",
                                       "{\"DV730\":{\"history\":[1,2,3,4,5,6,7,8,9]}}"};
    for (const QByteArray &bad : damaged) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        SimDrive drive(SimDrive::Family::DV410);
        // Each load reports a message naming the .bad copy, and the drive keeps its start values.
        QVERIFY(drive.setStateFile(path).contains(QStringLiteral(".bad")));
        QCOMPARE(drive.param(0), 30000);
    }
    // Every damaged file is kept beside the state file, none overwritten.
    for (int i = 0; i < damaged.size(); ++i) {
        // The first copy is path.bad, and later ones are path.bad.1 and path.bad.2.
        QFile aside(path + (i == 0 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(i)));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged[i]);
    }
}

void TestSim::sameSeedSameFaults()
{
    // run replays 200 exchanges, alternating S and IO at 7 ms intervals, on a drive built with the
    // given seed and faults. The same inputs must give the same list.
    const auto run = [](quint32 seed, const SimDrive::Faults &faults) {
        SimDrive drive(SimDrive::Family::DV730, seed);
        drive.setFaults(faults);
        QByteArrayList out;
        for (int i = 0; i < 200; ++i) {
            drive.advance(7);
            out << drive.receive(req(i % 2 ? "IO" : "S"));
        }
        return out;
    };
    // All three fault fields are 0.2.
    const SimDrive::Faults faults{0.2, 0.2, 0.2};
    const QByteArrayList a = run(42, faults);
    QCOMPARE(run(42, faults), a);
    QVERIFY(run(43, faults) != a);
    const QByteArrayList clean = run(42, {});
    const auto count = [&](auto pred) {
        int n = 0;
        for (int i = 0; i < a.size(); ++i)
            n += pred(a[i], clean[i]) ? 1 : 0;
        return n;
    };
    // Each kind of fault shows up, and most answers get through untouched.
    QVERIFY(count([](auto &x, auto &) { return x.isEmpty(); }) > 10);
    QVERIFY(count([](auto &x, auto &c) { return x.size() > c.size(); }) > 10);
    QVERIFY(count([](auto &x, auto &c) { return x.size() == c.size() && x != c; }) > 10);
    QVERIFY(count([](auto &x, auto &c) { return x == c; }) > 80);
    // Noise placed before the STX must contain neither ETX nor EOT, so a reader never mistakes it
    // for a frame end.
    for (const QByteArray &x : a) {
        const QByteArray noise = x.left(qMax(0, x.indexOf('\x02')));
        QVERIFY(!noise.contains('\x03') && !noise.contains('\x04'));
    }
    // The log learns of every answer a fault changed, and of no other.
    SimDrive drive(SimDrive::Family::DV730, 42);
    drive.setFaults(faults);
    QByteArrayList reported;
    connect(&drive, &SimDrive::answerFaulted, this,
            [&](const QByteArray &sent) { reported << sent; });
    for (int i = 0; i < 200; ++i) {
        drive.advance(7);
        drive.receive(req(i % 2 ? "IO" : "S"));
    }
    QByteArrayList changed;
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != clean[i])
            changed << a[i];
    QCOMPARE(reported, changed);
}

void TestSim::silenceAndDroppedAnswers()
{
    SimDrive drive(SimDrive::Family::DV410);
    QList<QByteArray> seen;
    connect(&drive, &SimDrive::exchanged, this,
            [&](const QByteArray &command, const QByteArray &) { seen << command; });
    int lost = 0;  // what the log reports as lost
    connect(&drive, &SimDrive::answerFaulted, this,
            [&](const QByteArray &sent) { lost += sent.isEmpty() ? 1 : 0; });
    // During the 500 ms of silence the request is swallowed and not acted on. After that,
    // dropNext(2) lets both commands run but loses their answers.
    drive.silentFor(500);
    QCOMPARE(drive.receive(req("SVON")), QByteArray());
    QVERIFY(!drive.servoOn());  // a silent drive does not act either
    drive.advance(500);
    drive.dropNext(2);
    QCOMPARE(drive.receive(req("SVON") + req("S")), QByteArray());
    QVERIFY(drive.servoOn());  // the answer was lost, the command was done
    QCOMPARE(drive.receive(req("IO")), ans("IO;FFFFFFFC"));  // INPOS on with the servo
    // The silent SVON still appears in exchanged, so the log sees every command, answered or not.
    QCOMPARE(seen, QList<QByteArray>({"SVON", "SVON", "S", "IO"}));
    QCOMPARE(lost, 2);  // the two dropped ones; silence is no fault of an answer
}

// Each row runs one console line on a fresh drive, checks the reply text, then sends a request to
// see the effect. Rows with bad input leave the drive as it started.
void TestSim::consoleCommands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("family") << "family dv410"
                            << "family DV410" << QByteArray("S")
                            << ans("S;08008040;0000;0007;0000;0000;0000;0000;01E4;1770;V1.05;"
                                   "DV410");
    QTest::newRow("alarm") << "alarm raise 12"
                           << "alarm word 00001000" << QByteArray("ALM")
                           << ans("ALM;00001000;00001000;" + repeated("00000000", 7));
    // Input 4 on shows as 0010 in the inputs and clears bit 20 of the active-low IO word, turning
    // FFFFFFFE into FFEFFFFE.
    QTest::newRow("input") << "input 4 on"
                           << "inputs 0010" << QByteArray("IO") << ans("IO;FFEFFFFE");
    QTest::newRow("inputs") << "inputs 1801"
                            << "inputs 1801" << QByteArray("IO")
                            << ans("IO;E7FEFFFC");  // row 0 turned the servo on
    // drop 1 swallows the S answer that follows.
    QTest::newRow("drop") << "drop 1"
                          << "dropping the next 1 answers" << QByteArray("S") << QByteArray();
    QTest::newRow("bad alarm bit")
        << "alarm raise 40"
        << "usage: alarm raise BIT | alarm clear [BIT]" << QByteArray("ALM")
        << ans("ALM;00000000;" + repeated("00000000", 8));
    QTest::newRow("bad input") << "input 13 on"
                               << "usage: input ROW(0..12) on|off" << QByteArray("IO")
                               << ans("IO;FFFFFFFE");
    QTest::newRow("inject nothing")
        << "inject "
        << "usage: inject TEXT (printable ASCII)" << QByteArray("IO") << ans("IO;FFFFFFFE");
    QTest::newRow("inject control")
        << "inject S;\x01"
        << "usage: inject TEXT (printable ASCII)" << QByteArray("IO") << ans("IO;FFFFFFFE");
    QTest::newRow("unknown") << "jump"
                             << "unknown command \"jump\"; type help" << QByteArray("IO")
                             << ans("IO;FFFFFFFE");
}

void TestSim::consoleCommands()
{
    QFETCH(QString, line);
    QFETCH(QString, reply);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimDrive drive(SimDrive::Family::DV730);
    SimConsole console(drive, nullptr);
    QCOMPARE(console.execute(line), reply);
    QCOMPARE(drive.receive(req(request)), answer);
}

// PtyHost serves the drive on a pty and points a symbolic link at it. unplug removes both the link
// and the device, and plug makes a new device behind the same link.
void TestSim::unplugAndPlugAtSamePath()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyDRIVE"));
    SimDrive drive(SimDrive::Family::DV410);
    PtyHost host(drive);
    host.setBaud(0);
    QString error;
    QVERIFY2(host.open(link, &error), qPrintable(error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), host.devicePath());

    const auto exchange = [](int fd) { return exchangeOn(fd, "S"); };

    int fd = openPort(link);
    QVERIFY(fd >= 0);
    QVERIFY(
        exchange(fd).startsWith("\x02"
                                "99;S;08008040;"));

    host.unplug();
    QVERIFY(!QFileInfo::exists(link));
    char c;
    QVERIFY(::read(fd, &c, 1) <= 0);  // the device is gone
    ::close(fd);

    QVERIFY2(host.plug(&error), qPrintable(error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), host.devicePath());
    fd = openPort(link);
    QVERIFY(fd >= 0);
    QVERIFY(
        exchange(fd).startsWith("\x02"
                                "99;S;08008040;"));
    ::close(fd);
    QCOMPARE(host.turnaround().count, 0);  // one request per connection: nothing to time

    // A file that is not a link is never replaced.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    PtyHost other(drive);
    QVERIFY(!other.open(plain, &error));
    QVERIFY(error.contains(QStringLiteral("not a symbolic link")));
}

// A late or stray answer on demand: the frame goes out with no request before it, and the
// drive answers the next request as usual.
void TestSim::injectSendsAFrameUnasked()
{
    SimDrive drive(SimDrive::Family::DV410);
    PtyHost host(drive);
    host.setBaud(0);
    QString error;
    // An empty path opens the pty with no link, so the test reaches it through devicePath().
    QVERIFY2(host.open({}, &error), qPrintable(error));
    const int fd = openPort(host.devicePath());
    QVERIFY(fd >= 0);
    SimConsole console(drive, &host);

    // inject trims the ends, keeps the inner double spaces and adds the "99;" head, then sends the
    // frame with no request before it.
    QCOMPARE(console.execute(QStringLiteral("inject  W;0001;late  answer ")),
             QStringLiteral("injected 99;W;0001;late  answer"));
    QCOMPARE(readFrame(fd), ans("W;0001;late  answer"));
    QVERIFY(
        exchangeOn(fd, "S").startsWith("\x02"
                                       "99;S;08008040;"));
    QCOMPARE(host.turnaround().count, 0);  // an unasked frame ends no exchange
    ::close(fd);
}

KTV_TEST_MAIN(TestSim)
#include "tst_sim.moc"
