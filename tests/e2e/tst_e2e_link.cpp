#include "E2eSession.h"
#include "TestMain.h"

#include <QFileInfo>

Q_DECLARE_METATYPE(SimDrive::Family)
Q_DECLARE_METATYPE(E2eSession::Drive)

namespace {

// The window polled for after start-up: the I/O monitor is the active one.
const QByteArray kWindowRequest = "IO";

// The poll alternation: the window's request after each status request. Only the start and a
// restart after a lost answer send two status requests in a row; never three.
bool alternates(const QByteArrayList &kinds, const QByteArray &window)
{
    int statusRun = 0;
    for (int i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == "S") {
            if (++statusRun > 2)
                return false;
        } else if (kinds[i] != window || (statusRun == 0 && i > 0)) {
            return false;
        } else {
            statusRun = 0;
        }
    }
    return kinds.contains(window);
}

}  // namespace

// The real program against the simulated drive over a pseudo-terminal.
class TestE2eLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startUpAndSteadyPolling_data();
    void startUpAndSteadyPolling();
    void lostAnswerRestartsWithStatus();
    void unplugAndPlugBackIn();
};

void TestE2eLink::startUpAndSteadyPolling_data()
{
    QTest::addColumn<SimDrive::Family>("family");
    QTest::addColumn<E2eSession::Drive>("drive");
    QTest::addColumn<int>("baud");
    QTest::newRow("DV730 in process")
        << SimDrive::Family::DV730 << E2eSession::Drive::InProcess << 0;
    QTest::newRow("DV410 simulator program, 9600 baud")
        << SimDrive::Family::DV410 << E2eSession::Drive::SimProgram << 9600;
}

void TestE2eLink::startUpAndSteadyPolling()
{
    QFETCH(SimDrive::Family, family);
    QFETCH(E2eSession::Drive, drive);
    QFETCH(int, baud);
    E2eSession::Options options;
    options.family = family;
    options.drive = drive;
    options.baud = baud;
    E2eSession session(options);
    QVERIFY2(session.start(), qPrintable(session.error()));
    // Each request after the first is sent only when the answer before it was understood.
    QVERIFY2(session.waitForRequests(12), qPrintable(session.programOutput()));
    const QByteArrayList kinds = session.kinds();
    QCOMPARE(kinds.first(), QByteArray("S"));
    QVERIFY2(alternates(kinds, kWindowRequest), kinds.join(' ').constData());
    QCOMPARE(session.program().state(), QProcess::Running);
}

void TestE2eLink::lostAnswerRestartsWithStatus()
{
    E2eSession session;
    QVERIFY2(session.start(), qPrintable(session.error()));
    // Lose the answer to a status request: the next request is "S" once a window request went
    // out (or when the window's request is "S" itself).
    QVERIFY(session.waitFor([&] {
        const QByteArrayList k = session.kinds();
        return k.size() >= 4 && (k.last() != "S" || k[k.size() - 2] == "S");
    }));
    session.drive().dropNext(1);
    const int lost = int(session.requests().size());
    // A lost routine poll: after the time-out the link starts again with a status request,
    // without a message, and keeps polling.
    QVERIFY(session.waitForRequests(lost + 6));
    const QByteArrayList kinds = session.kinds();
    QCOMPARE(kinds[lost], QByteArray("S"));
    QCOMPARE(kinds[lost + 1], QByteArray("S"));
    QVERIFY2(alternates(kinds.mid(lost + 1), kWindowRequest), kinds.join(' ').constData());
    QCOMPARE(session.program().state(), QProcess::Running);
}

void TestE2eLink::unplugAndPlugBackIn()
{
    E2eSession::Options options;
    options.family = SimDrive::Family::DV410;
    options.drive = E2eSession::Drive::SimProgram;
    E2eSession session(options);
    QVERIFY2(session.start(), qPrintable(session.error()));
    QVERIFY(session.waitForRequests(4));
    // The adapter goes away and comes back at the same path: the program finds the drive again.
    session.simCommand("unplug");
    QVERIFY(session.waitFor([&] { return !QFileInfo(session.portPath()).isSymLink(); }));
    const int before = int(session.requests().size());
    session.simCommand("plug");
    QVERIFY2(session.waitForRequests(before + 6), qPrintable(session.programOutput()));
    QVERIFY(QFileInfo(session.portPath()).isSymLink());
    QVERIFY2(alternates(session.kinds().mid(before + 1), kWindowRequest),
             session.kinds().join(' ').constData());
    QCOMPARE(session.program().state(), QProcess::Running);
}

KTV_TEST_MAIN(TestE2eLink)
#include "tst_e2e_link.moc"
