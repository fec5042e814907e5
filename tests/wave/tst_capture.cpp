#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "LinkRig.h"
#include "Numbers.h"
#include "SimDrive.h"
#include "SimLine.h"
#include "TestMain.h"
#include "WaveCapture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace wave;

namespace {

// The run flag of a waveform request ("T;C;P;K"), -1 for any other request.
int runFlagOf(const QByteArray &request)
{
    if (!request.startsWith("T;"))
        return -1;
    return (request.split(';').value(1).toInt(nullptr, 16) & 0x80) ? 1 : 0;
}

// The fields of a framed "T" answer with data (block 1..8), as the program decodes them.
std::optional<std::array<qint32, 49>> blockOf(const QByteArray &framed)
{
    const qsizetype at = framed.indexOf("T;");
    if (at < 0)
        return std::nullopt;
    QByteArray body = framed.mid(at);
    while (!body.isEmpty() && static_cast<unsigned char>(body.back()) < 0x20)
        body.chop(1);
    const QList<QByteArray> parts = body.split(';');
    if (parts.size() < 50)
        return std::nullopt;
    std::array<qint32, 49> f{};
    for (int i = 0; i < 49; ++i)
        f[i] = num::clip16(qint16(parts[i + 1].toUInt(nullptr, 16)));
    if (f[0] < 1 || f[0] > 8)
        return std::nullopt;
    return f;
}

// A capture controller on the simulated drive, the way the console uses it: the monitor's poll
// while `polled`, the drive's clock moving on at every turn.
struct CaptureRig
{
    std::unique_ptr<SimDrive> drive = std::make_unique<SimDrive>(SimDrive::Family::DV730);
    LinkRig<SimLine> rig{drive.get()};
    CaptureRecord record;
    CaptureController capture{rig.g, rig.link, record};
    ListIndices lists{3, 0, 0};  // manual trigger
    bool polled = false;
    // What the drive handed out: every answer with a block, in order.
    QList<std::array<qint32, 49>> handedOut;

    CaptureRig()
    {
        capture.setListSource([this] { return lists; });
        capture.setPolled([this] { return polled; });
        rig.link.setActiveTagSource([this] { return polled ? QStringLiteral("3") : QString(); });
        rig.link.setPollBuilder(QStringLiteral("3"), [this] { return capture.request(); });
        QObject::connect(drive.get(), &SimDrive::exchanged,
                         [this](const QByteArray &, const QByteArray &answer) {
                             if (const auto b = blockOf(answer))
                                 handedOut << *b;
                         });
        rig.link.CommStart();
        turns(2);
    }
    void turns(int n, qint64 ms = 10)
    {
        for (int i = 0; i < n; ++i)
            rig.line.pump(ms);
    }
    // Turns until done() or the limit; true when done.
    bool until(const std::function<bool()> &done, int limit = 400)
    {
        for (int i = 0; i < limit && !done(); ++i)
            turns(1);
        return done();
    }
    int lastRunFlag() const
    {
        for (qsizetype i = rig.line.requests.size() - 1; i >= 0; --i)
            if (runFlagOf(rig.line.requests[i]) >= 0)
                return runFlagOf(rig.line.requests[i]);
        return -1;
    }
    // Another program armed the drive with a manual trigger and left it after `read` blocks.
    void leftArmedBy(int read)
    {
        drive->answer("T;83;F;0");
        drive->advance(2000);
        for (int i = 0; i < read; ++i)
            drive->answer("T;83;F;0");
    }
};

}  // namespace

class TestCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void disarmsAfterEveryEnd_data();
    void disarmsAfterEveryEnd();
    void staleBlocksAreNeverTheRecord_data();
    void staleBlocksAreNeverTheRecord();
    void blocksInAnyOrderOnlyBlock8Completes();
    void randomSequenceKeepsTheInvariants();
};

void TestCapture::disarmsAfterEveryEnd_data()
{
    QTest::addColumn<int>("end");  // 0 complete, 1 cancel, 2 time-out
    QTest::addColumn<bool>("polled");
    QTest::newRow("complete, console") << 0 << false;
    QTest::newRow("complete, monitor active") << 0 << true;
    QTest::newRow("cancel, console") << 1 << false;
    QTest::newRow("cancel, monitor active") << 1 << true;
    QTest::newRow("time-out, console") << 2 << false;
}

void TestCapture::disarmsAfterEveryEnd()
{
    QFETCH(int, end);
    QFETCH(bool, polled);
    CaptureRig r;
    QSignalSpy ended(&r.capture, &CaptureController::ended);
    r.lists.trigSource = end == 0 ? 3 : 0;  // a speed trigger never fires with the motor at rest
    r.polled = true;
    r.capture.start();
    if (end == 0) {
        QVERIFY(r.until([&] { return !r.capture.running(); }));
        QCOMPARE(r.capture.blocksHandled(), 8);
        QVERIFY(r.record.current().present);
        QCOMPARE(r.record.current().family, QStringLiteral("DV730"));
    } else {
        r.turns(40);
        QCOMPARE(r.lastRunFlag(), 1);
        end == 1 ? r.capture.cancel() : r.capture.timeOut();
    }
    r.polled = polled;
    QCOMPARE(ended.size(), 1);
    using O = CaptureController::Outcome;
    const O expected = end == 0 ? O::Completed : end == 1 ? O::Cancelled : O::TimedOut;
    QCOMPARE(ended[0][0].value<O>(), expected);
    QCOMPARE(r.capture.runFlag(), qint16(0));
    QVERIFY(r.capture.disarmPending());
    QVERIFY(r.until([&] { return !r.capture.disarmPending(); }, 20));
    QCOMPARE(r.lastRunFlag(), 0);
    // The drive holds nothing of it: a manual capture now is a new one (not the rest of the old
    // one, nor waiting behind the old trigger).
    const qsizetype before = r.handedOut.size();
    r.drive->answer("T;83;F;0");
    QCOMPARE(r.handedOut.size(), before);
    r.drive->answer("T;3;F;0");
    r.lists.trigSource = 3;
    r.polled = true;
    r.capture.start();
    QVERIFY(r.until([&] { return !r.capture.running(); }, 100));
    QCOMPARE(r.capture.blocksHandled(), 8);
}

void TestCapture::staleBlocksAreNeverTheRecord_data()
{
    QTest::addColumn<int>("leftAfter");  // blocks another program read; -1: our own capture
    QTest::newRow("after our own completed capture") << -1;
    QTest::newRow("left triggered, nothing read") << 0;
    QTest::newRow("left after 3 blocks") << 3;
    QTest::newRow("left after block 8") << 8;
}

void TestCapture::staleBlocksAreNeverTheRecord()
{
    QFETCH(int, leftAfter);
    CaptureRig r;
    r.polled = true;
    if (leftAfter < 0) {
        r.capture.start();
        QVERIFY(r.until([&] { return !r.capture.running(); }));
    } else {
        r.leftArmedBy(leftAfter);
    }
    const CaptureRecord before = r.record;
    QSignalSpy completed(&r.capture, &CaptureController::completed);
    // A speed trigger with the motor standing: the drive never triggers, so nothing may complete.
    r.lists.trigSource = 0;
    r.capture.start();
    r.turns(300);
    QCOMPARE(completed.size(), 0);
    QCOMPARE(r.capture.blocksHandled(), 0);
    QCOMPARE(r.record.WaveValues[1], before.WaveValues[1]);
    QVERIFY(r.capture.running());
    r.capture.timeOut();
    QVERIFY(r.until([&] { return !r.capture.disarmPending(); }, 20));
}

void TestCapture::blocksInAnyOrderOnlyBlock8Completes()
{
    // A drive that hands out its blocks in any order: only block 8 completes, and only once the
    // others of this capture are in.
    LinkRig<FakeSerialLine> rig;
    CaptureRecord record;
    for (int i = 0; i < kSamples; ++i)
        record.WaveValues[1][i] = {qint16(9 + i), qint16(9 - i)};
    const auto oldCurrent = record.WaveValues[1];
    CaptureController capture(rig.g, rig.link, record);
    rig.link.setActiveTagSource([] { return QStringLiteral("3"); });
    rig.link.setPollBuilder(QStringLiteral("3"), [&] { return capture.request(); });
    QSignalSpy completed(&capture, &CaptureController::completed);
    QSignalSpy progress(&capture, &CaptureController::progress);
    rig.line.open(QStringLiteral("/dev/fake"));
    auto answerT = [&](int b) {
        QByteArray body = "T;" + num::hex16(qint16(b)).toLatin1();
        for (int j = 0; j < 16; ++j) {
            body += ';' + num::hex16(qint16(b)).toLatin1();
            body += ';' + num::hex16(qint16(-(100 * b + j))).toLatin1();
            body += ';' + num::hex16(qint16(100 * b + j)).toLatin1();
        }
        for (int i = 0; i < 3 && !rig.link.isOutstanding("T"); ++i) {
            if (!rig.link.waiting())
                rig.link.CommStart();
            else
                rig.line.feed(
                    "\x02"
                    "99;S;0\x03");
        }
        rig.line.feed(
            "\x02"
            "99;" +
            body + '\x03');
    };
    answerT(0);  // the drive held nothing
    capture.start();
    for (int b : {2, 1, 3, 4, 5, 6, 7}) {
        answerT(b);
        QCOMPARE(completed.size(), 0);
        QCOMPARE(capture.runFlag(), qint16(1));
    }
    answerT(8);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(capture.runFlag(), qint16(0));
    QCOMPARE(progress.size(), 8);
    QCOMPARE(progress.last()[0].toInt(), 8);
    QCOMPARE(completed[0][0].toString(), QStringLiteral("-100"));  // first torque received
    for (int i = 0; i < kSamples; ++i) {
        const int b = i / 16 + 1;
        QCOMPARE(record.WaveValues[1][i][0], qint16(100 * b + i % 16));
        QCOMPARE(record.WaveValues[1][i][1], qint16(-(100 * b + i % 16)));
        QCOMPARE(record.WaveStatus[1][i], qint16(b));
        QCOMPARE(record.WaveValues[2][i], oldCurrent[i]);
    }

    // A block 8 before the rest of a new capture: armed afresh, never completed from the old ones.
    QSignalSpy restarted(&capture, &CaptureController::restarted);
    answerT(0);
    capture.start();
    answerT(8);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(restarted.size(), 1);
    QCOMPARE(capture.runFlag(), qint16(0));  // the disarm first, then a new trigger is waited for
}

void TestCapture::randomSequenceKeepsTheInvariants()
{
    const quint32 seed = qEnvironmentVariableIntValue("KTV_SEED")
                             ? quint32(qEnvironmentVariableIntValue("KTV_SEED"))
                             : 410u;
    QRandomGenerator rnd(seed);
    CaptureRig r;
    bool outstanding = false;
    int violations = 0;
    QObject::connect(&r.rig.link, &DriveLink::frameSent, [&] {
        violations += outstanding;  // never two requests on the line
        outstanding = true;
    });
    QObject::connect(&r.rig.link, &DriveLink::frameReceived, [&] { outstanding = false; });
    qsizetype startedAt = 0;  // where this capture's blocks begin in handedOut
    int completions = 0;
    QObject::connect(&r.capture, &CaptureController::completed, [&] {
        // Every block of the record was handed out during this capture, and is the last of its
        // number handed out since.
        ++completions;
        for (int b = 1; b <= 8; ++b) {
            std::optional<std::array<qint32, 49>> last;
            for (qsizetype i = startedAt; i < r.handedOut.size(); ++i)
                if (r.handedOut[i][0] == b)
                    last = r.handedOut[i];
            if (!last) {
                ++violations;
                continue;
            }
            for (int j = 0; j < 16; ++j)
                violations += r.record.WaveValues[1][(b - 1) * 16 + j][0] != (*last)[3 + 3 * j];
        }
    });
    for (int step = 0; step < 600; ++step) {
        switch (rnd.bounded(8)) {
            case 0:
                if (!r.capture.running()) {
                    r.lists.trigSource = rnd.bounded(2) ? 3 : 0;
                    startedAt = r.handedOut.size();
                    r.capture.start();
                }
                break;
            case 1:
                r.capture.cancel();
                break;
            case 2:
                r.capture.timeOut();
                break;
            case 3:
                r.drive->setFamily(rnd.bounded(2) ? SimDrive::Family::DV410
                                                  : SimDrive::Family::DV730);
                break;
            case 4:
                r.polled = !r.polled;
                break;
            default:
                r.turns(1 + int(rnd.bounded(30)));
                break;
        }
        QCOMPARE(violations, 0);
        if (!r.capture.running())
            QCOMPARE(r.capture.runFlag(), qint16(0));
    }
    r.capture.cancel();
    QVERIFY(r.until([&] { return !r.capture.disarmPending(); }, 40));
    QCOMPARE(r.lastRunFlag(), 0);
    QVERIFY2(completions > 0, "the sequence completed captures too");
    QCOMPARE(violations, 0);
}

KTV_TEST_MAIN(TestCapture)
#include "tst_capture.moc"
