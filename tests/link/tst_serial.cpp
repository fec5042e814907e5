#include "AppGlobals.h"
#include "DriveLink.h"
#include "LinkRig.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <limits>

namespace {

// The simulated drive behind its pseudo-terminal, with every request it received.
struct Peer
{
    SimDrive drive{SimDrive::Family::DV730};
    PtyHost host{drive};
    QList<QByteArray> requests;  // commands, as the drive received them
    int answersLeft = 1000;      // the drive falls silent when this reaches 0
    int watch = -1;              // a descriptor of the terminal, for its line speed

    Peer()
    {
        if (!host.open())
            return;
        QObject::connect(&drive, &SimDrive::exchanged, [this](const QByteArray &command) {
            requests << command;
            if (--answersLeft == 0)
                drive.silentFor(std::numeric_limits<qint32>::max());
        });
        // Opened before the program takes the port for itself.
        watch = ::open(QFile::encodeName(host.devicePath()).constData(), O_RDWR | O_NOCTTY);
    }
    ~Peer()
    {
        if (watch >= 0)
            ::close(watch);
    }
    bool ok() const { return host.isPlugged() && watch >= 0; }
    QString path() const { return host.devicePath(); }
    // The line speed the terminal runs at now.
    speed_t speed() const
    {
        termios t{};
        tcgetattr(watch, &t);
        return cfgetospeed(&t);
    }
};

}  // namespace

class TestSerial : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openFailures();
    void settingsOnOpenPort();
    void peerDrivesTheCycle();
    void hangUpClosesThePort();
};

void TestSerial::openFailures()
{
    Peer peer;
    QVERIFY(peer.ok());
    QtSerialLine line;
    QCOMPARE(line.open(QStringLiteral("/dev/ktv410-no-such-port")),
             SerialLine::OpenResult::NoSuchPort);
    QVERIFY(!line.isOpen());
    QCOMPARE(line.open(peer.path()), SerialLine::OpenResult::Ok);
    QVERIFY(line.isOpen());

    QtSerialLine other;
    QCOMPARE(other.open(peer.path()), SerialLine::OpenResult::InUse);
    // The same device under another name is the same device: in use (also for root, whom the
    // terminal's exclusive open lets through).
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyLINK"));
    QVERIFY(QFile::link(peer.path(), link));
    QCOMPARE(other.open(link), SerialLine::OpenResult::InUse);
    line.close();
    QCOMPARE(other.open(link), SerialLine::OpenResult::Ok);
    // A closed port gives the device up.
    QCOMPARE(line.open(peer.path()), SerialLine::OpenResult::InUse);
    other.close();
    QCOMPARE(line.open(peer.path()), SerialLine::OpenResult::Ok);
}

void TestSerial::settingsOnOpenPort()
{
    Peer peer;
    QVERIFY(peer.ok());
    QtSerialLine line;
    QCOMPARE(line.settings(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(line.setSettings(QStringLiteral("9600,N,4,1")),
             QString::fromLatin1(SerialLine::kDataBits));
    QCOMPARE(line.setSettings(QStringLiteral("fast,N,8,1")),
             QString::fromLatin1(SerialLine::kBaudRate));
    QCOMPARE(line.setSettings(QStringLiteral("9600,X,8,1")),
             QString::fromLatin1(SerialLine::kParity));
    QCOMPARE(line.setSettings(QStringLiteral("9600,N,8,3")),
             QString::fromLatin1(SerialLine::kStopBits));
    QCOMPARE(line.setSettings(QStringLiteral("9600,N,8")),
             QString::fromLatin1(SerialLine::kSettingsText));
    QCOMPARE(line.settings(), QStringLiteral("9600,N,8,1"));

    // A closed port takes what a serial driver can do; the pseudo-terminal then refuses seven
    // data bits: the open still succeeds, on the settings every device takes, and says so.
    QCOMPARE(line.setSettings(QStringLiteral("19200,n,7,2")), QString());
    QCOMPARE(line.settings(), QStringLiteral("19200,n,7,2"));
    QCOMPARE(line.open(peer.path()), SerialLine::OpenResult::Ok);
    QCOMPARE(line.settings(), QStringLiteral("9600,N,8,1"));

    QCOMPARE(line.setSettings(QStringLiteral("38400,N,7,1")),
             QString::fromLatin1(SerialLine::kDataBits));
    QCOMPARE(line.settings(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(line.setSettings(QStringLiteral("38400,N,8,1")), QString());
    QCOMPARE(line.settings(), QStringLiteral("38400,N,8,1"));
    QCOMPARE(peer.speed(), speed_t(B38400));  // applied to the open port at once
}

void TestSerial::peerDrivesTheCycle()
{
    Peer peer;
    QVERIFY(peer.ok());
    peer.answersLeft = 4;
    LinkRig<QtSerialLine> rig;
    auto &[g, line, prompt, link] = rig;
    g.LanguageMode = QStringLiteral("English");
    link.setPortPath(peer.path());
    link.setActiveTagSource([] { return QStringLiteral("1"); });
    link.setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    QSignalSpy info(&link, &DriveLink::softwareInfo);
    DriveAnswer last;
    QObject::connect(&link, &DriveLink::answerDispatched,
                     [&last](const DriveAnswer &a) { last = a; });

    link.CommStart();
    QTRY_COMPARE(peer.requests.size(), 5);
    QCOMPARE(peer.requests, (QList<QByteArray>{"S", "S", "IO", "S", "IO"}));
    QCOMPARE(g.DriveFamily, QStringLiteral("DV730"));
    QCOMPARE(info.first(), (QVariantList{"V2.10", "DV730"}));
    QCOMPARE(last.value(0), qint32(peer.drive.statusWord()));  // the last answer was a status

    // The peer fell silent on "IO", a routine poll: sixteen ticks later "S" goes out, no message.
    for (int i = 0; i < 16; ++i)
        link.tick();
    QTRY_COMPARE(peer.requests.size(), 6);
    QCOMPARE(peer.requests.last(), QByteArray("S"));
    QVERIFY(prompt.shown.isEmpty());
}

void TestSerial::hangUpClosesThePort()
{
    Peer peer;
    QVERIFY(peer.ok());
    QtSerialLine line;
    QSignalSpy lost(&line, &SerialLine::deviceLost);
    QCOMPARE(line.open(peer.path()), SerialLine::OpenResult::Ok);
    peer.host.unplug();
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(!line.isOpen());
}

KTV_TEST_MAIN(TestSerial)
#include "tst_serial.moc"
