#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "LinkRig.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TitleBar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");

QByteArray answer(const QByteArray &body)
{
    return '\x02' + QByteArray("99;") + body + '\x03';
}

QByteArray status(quint32 word = 0x8000)
{
    return answer("S;" + QByteArray::number(word, 16).toUpper() + ";1;2;3;4;5;6;7;8;1.23;DV730");
}

// A link on a fake line at a device path, polling with the alarm display active.
struct Rig : LinkRig<>
{
    Rig()
    {
        g.LanguageMode = QStringLiteral("English");
        link.setActiveTagSource([] { return QStringLiteral("0"); });
        link.setPollBuilder(QStringLiteral("0"), [] { return ReqALM(); });
        link.setPortPath(kPort);
        link.CommStart();
        line.feed(status());
        line.feed(status());  // "ALM" is outstanding now
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            link.tick();
    }
    QList<QByteArray> sent() { return line.takeCommands(); }
    // The drive answers what is outstanding.
    void answerOutstanding()
    {
        const QByteArray kind = framing::kindOf(link.outstanding());
        line.feed(kind == "S" ? status() : answer(kind + ";0"));
    }
    // The device goes away; opening its path fails until plug().
    void unplug()
    {
        line.openFailures[kPort] = SerialLine::OpenResult::NoSuchPort;
        line.loseDevice();
    }
    void plug() { line.openFailures.remove(kPort); }
};

}  // namespace

class TestDeviceLoss : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goneAndBack_data();
    void goneAndBack();
    void reopenWaitsForFailureMessage();
    void portSelectEndsTheWait_data();
    void portSelectEndsTheWait();
    void titleBarShowsLinkDown_data();
    void titleBarShowsLinkDown();
};

void TestDeviceLoss::goneAndBack_data()
{
    QTest::addColumn<QByteArray>("queued");  // a command queued while the device is away
    QTest::addColumn<QByteArray>("lost");    // the exchange under way when it went
    QTest::newRow("alarm poll lost") << QByteArray() << QByteArray("ALM");
    QTest::newRow("status poll lost") << QByteArray() << QByteArray("S");
    QTest::newRow("servo on queued meanwhile") << QByteArray("SVON") << QByteArray("ALM");
}

void TestDeviceLoss::goneAndBack()
{
    QFETCH(QByteArray, queued);
    QFETCH(QByteArray, lost);
    Rig r;
    if (lost == "S")
        r.line.feed(answer("ALM;0;0;0;0;0;0;0;0;0"));
    QCOMPARE(r.sent().last(), lost);
    QSignalSpy down(&r.link, &DriveLink::linkDownChanged);
    QSignalSpy families(&r.link, &DriveLink::familyAdapting);

    r.unplug();
    QVERIFY(r.link.linkDown());
    QCOMPARE(down.size(), 1);
    if (!queued.isEmpty()) {
        r.link.queueCommand(queued);
    }

    // Ten seconds away: several time-outs pass without a message (the scripted prompt fails the
    // test on any), nothing is written, and the same port is tried twice a second.
    r.line.opened.clear();
    r.ticks(100);
    QVERIFY(r.sent().isEmpty());
    QCOMPARE(r.line.opened, QStringList(20, kPort));
    QVERIFY(r.link.linkDown());

    // Back: within half a second the link opens it and starts over with "S" alone.
    r.plug();
    r.ticks(DriveLink::kReopenTicks);
    QVERIFY(!r.link.linkDown());
    QCOMPARE(r.line.device, kPort);
    QCOMPARE(r.sent(), QList<QByteArray>{"S"});
    QCOMPARE(down.size(), 2);
    QCOMPARE(down.last().first().toBool(), false);

    // The drive may have changed meanwhile: its first status rebuilds the family views. Then
    // the cycle runs on, one request at a time.
    families.clear();
    r.line.feed(status());
    QCOMPARE(families.size(), 1);
    QCOMPARE(r.sent().size(), 1);
    r.answerOutstanding();
    r.answerOutstanding();
    QVERIFY(r.sent().contains("ALM"));
    QVERIFY(r.prompt.shown.isEmpty());
}

void TestDeviceLoss::reopenWaitsForFailureMessage()
{
    Rig r;
    r.sent();
    // "ALM" times out with the device still there: the failure message opens. While it is open
    // the device goes and comes back; no reopen may send a request beside the message's own.
    r.prompt.answer(Prompt::Answer::Retry);
    r.prompt.onShow = [&](const ScriptedPrompt::Shown &) {
        r.unplug();
        r.ticks(20);
        QVERIFY(r.line.opened.size() == 1);
        r.plug();
        r.ticks(20);
        QVERIFY(r.line.opened.size() == 1);
    };
    r.ticks(16);
    r.prompt.onShow = nullptr;
    QCOMPARE(r.prompt.texts(), QStringList{"Communication went wrong."});
    QVERIFY(r.sent().isEmpty());  // the retry found the port closed

    r.ticks(DriveLink::kReopenTicks);
    QCOMPARE(r.sent(), QList<QByteArray>{"S"});
    r.line.feed(status());
    QCOMPARE(r.sent(), QList<QByteArray>{"S"});
    QCOMPARE(r.prompt.shown.size(), 1);
}

void TestDeviceLoss::portSelectEndsTheWait_data()
{
    QTest::addColumn<QString>("entered");  // empty: the box is cancelled
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("another port chosen")
        << QStringLiteral("/dev/ttyUSB1") << QStringList{QStringLiteral("/dev/ttyUSB1")};
    QTest::newRow("box cancelled") << QString() << QStringList(4, kPort);
}

void TestDeviceLoss::portSelectEndsTheWait()
{
    QFETCH(QString, entered);
    QFETCH(QStringList, opened);
    Rig r;
    r.unplug();
    r.line.opened.clear();
    if (entered.isEmpty())
        r.prompt.answerCancel();
    else
        r.prompt.answerText(entered);
    r.link.PortSelect();
    r.ticks(20);
    QCOMPARE(r.line.opened, opened);
    QCOMPARE(r.link.linkDown(), entered.isEmpty());
}

void TestDeviceLoss::titleBarShowsLinkDown_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Link down");
    QTest::newRow("Japanese") << QStringLiteral("Japanese") << QStringLiteral("通信断");
}

void TestDeviceLoss::titleBarShowsLinkDown()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    Rig r;
    r.g.LanguageMode = language;
    r.g.StatusWord = 0x8000;  // as the status handler left it: green lamp on
    TitleBar bar(r.g, r.link, r.prompt);
    bar.applyCaptions(r.g.english());
    bar.show();
    QLabel *label = bar.findChild<QLabel *>(QStringLiteral("LblLink"));
    QVERIFY(label);
    QVERIFY(!label->isVisible());
    QCOMPARE(bar.ShpGreen->fill(), QColor(0, 0xFF, 0));

    r.unplug();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), text);
    QVERIFY(label->geometry().intersects(bar.LblDateTime->geometry()));
    QCOMPARE(bar.ShpGreen->fill(), QColor(Qt::black));  // what the drive said no longer holds

    r.plug();
    r.ticks(DriveLink::kReopenTicks);
    QVERIFY(!label->isVisible());
}

KTV_TEST_MAIN(TestDeviceLoss)
#include "tst_deviceloss.moc"
