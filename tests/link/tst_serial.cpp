#include "AppGlobals.h"
#include "DriveLink.h"
#include "QtSerialLine.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <QSignalSpy>
#include <QSocketNotifier>

namespace {

// A pseudo-terminal whose master side plays the drive. It keeps a slave descriptor of its own
// open, since reads on the master fail while no slave is open.
class Peer : public QObject
{
public:
    Peer()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        path = QString::fromLatin1(ptsname(m_master));
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readRequests(); });
    }
    ~Peer() override { hangUp(); }
    bool ok() const { return m_master >= 0 && m_slave >= 0; }
    // The line speed the terminal runs at now.
    speed_t speed() const
    {
        termios t{};
        tcgetattr(m_slave, &t);
        return cfgetospeed(&t);
    }

    void hangUp()
    {
        delete m_notifier;
        m_notifier = nullptr;
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    }

    QString path;
    QList<QByteArray> requests;  // complete request frames, as received
    int answersLeft = 1000;      // the peer falls silent when this reaches 0

private:
    void readRequests()
    {
        char buf[256];
        ssize_t n;
        while ((n = ::read(m_master, buf, sizeof buf)) > 0) {
            m_pending.append(buf, n);
            qsizetype end;
            while ((end = m_pending.indexOf('\x04')) >= 0) {
                const QByteArray frame = m_pending.left(end + 1);
                m_pending.remove(0, end + 1);
                requests << frame;
                answer(frame);
            }
        }
    }
    void answer(const QByteArray &frame)
    {
        if (answersLeft <= 0)
            return;
        --answersLeft;
        const QByteArray command = frame.mid(4, frame.size() - 5);
        const QByteArray kind = command.split(';').first();
        QByteArray body = kind;
        if (kind == "S")
            body = "S;80008000;0;3;0;0;0;0;1E4;1770;1.07;DV730";
        else if (kind == "IO")
            body = "IO;00A5";
        const QByteArray reply =
            "\x02"
            "99;" +
            body + "\x03";
        // Split in two writes so the program sees the answer in more than one chunk.
        (void)!::write(m_master, reply.constData(), 5);
        (void)!::write(m_master, reply.constData() + 5, reply.size() - 5);
    }

    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};

QList<QByteArray> commands(const QList<QByteArray> &frames)
{
    QList<QByteArray> out;
    for (const QByteArray &f : frames)
        out << f.mid(4, f.size() - 5);
    return out;
}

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
    QCOMPARE(line.open(peer.path), SerialLine::OpenResult::Ok);
    QVERIFY(line.isOpen());

    QtSerialLine other;
    QCOMPARE(other.open(peer.path), SerialLine::OpenResult::InUse);
    line.close();
    QCOMPARE(other.open(peer.path), SerialLine::OpenResult::Ok);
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
    QCOMPARE(line.open(peer.path), SerialLine::OpenResult::Ok);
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
    AppGlobals g;
    g.LanguageMode = QStringLiteral("English");
    QtSerialLine line;
    ScriptedPrompt prompt;
    DriveLink link(g, line, prompt);
    link.setPortPath(peer.path);
    link.setActiveTagSource([] { return QStringLiteral("1"); });
    link.setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    QSignalSpy info(&link, &DriveLink::softwareInfo);

    link.CommStart();
    QTRY_COMPARE(peer.requests.size(), 5);
    QCOMPARE(peer.requests.first(), QByteArray("\x02"
                                               "99;S\x04"));
    QCOMPARE(commands(peer.requests), (QList<QByteArray>{"S", "S", "IO", "S", "IO"}));
    QCOMPARE(g.DriveFamily, QStringLiteral("DV730"));
    QCOMPARE(info.first(), (QVariantList{"1.07", "DV730"}));
    QCOMPARE(g.RecvDt[0], qint32(0x80008000));  // the last answer was a status

    // The peer fell silent on "IO", a routine poll: sixteen ticks later "S" goes out, no message.
    for (int i = 0; i < 16; ++i)
        link.tick();
    QTRY_COMPARE(peer.requests.size(), 6);
    QCOMPARE(peer.requests.last(), QByteArray("\x02"
                                              "99;S\x04"));
    QVERIFY(prompt.shown.isEmpty());
}

void TestSerial::hangUpClosesThePort()
{
    Peer peer;
    QVERIFY(peer.ok());
    QtSerialLine line;
    QSignalSpy lost(&line, &SerialLine::deviceLost);
    QCOMPARE(line.open(peer.path), SerialLine::OpenResult::Ok);
    peer.hangUp();
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(!line.isOpen());
}

KTV_TEST_MAIN(TestSerial)
#include "tst_serial.moc"
