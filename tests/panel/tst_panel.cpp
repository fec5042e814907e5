/*
 * Tests the drive control panel at two levels: the pure panel functions that turn status words
 * into lamp states and monitor values into texts, and the CommComm window built on a fresh
 * LinkRig. Window tests inspect the link's single outgoing slot to see which command a click or
 * function key queued. They also emit the link's signals directly to see what the window shows.
 * The last test feeds framed answers into the link, so the poll cycle decides when queued commands
 * and monitor requests reach the line.
 */
#include "AppGlobals.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "LinkRig.h"
#include "PanelLogic.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <limits>

namespace {

// Builds an outgoing frame as the tests expect it on the wire: STX, the "99;" prefix, the command,
// then EOT, whereas the answers fed in further down end with ETX instead.
QByteArray framed(const QByteArray &command)
{
    return QByteArray(1, STX) + "99;" + command + QByteArray(1, EOT);
}

// The frame waiting in the link's outgoing slot, or nothing.
QByteArray slot(const DriveLink &link)
{
    // An empty queue gives an empty array, so a row expecting no command compares against
    // QByteArray() rather than an empty frame.
    return link.queued().isEmpty() ? QByteArray() : framed(link.queued());
}

// Lamps as bit masks: bit i for LblON(i) / LblOFF(i).
int onMask(const panel::Lamps &l)
{
    // All eight ON lamps are read; bit i is set when l.on[i] is lit, e.g. lamps 0 and 6 lit give
    // 0x41.
    int m = 0;
    for (int i = 0; i < 8; ++i)
        m |= l.on[i] ? 1 << i : 0;
    return m;
}
// The OFF side has seven lamps, so its mask never exceeds 0x7F.
int offMask(const panel::Lamps &l)
{
    int m = 0;
    for (int i = 0; i < 7; ++i)
        m |= l.off[i] ? 1 << i : 0;
    return m;
}

}  // namespace

class TestPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void lamps_data();
    void lamps();
    void monitorTexts_data();
    void monitorTexts();
    void monitorListByFamily();

    void twoClicksBeforeTheCycleQueueOneCommand();
    void functionKeys_data();
    void functionKeys();
    void statusAnswerLightsLamps();
    void answersShown();
    void englishListKeepsChoiceOnFamily();
    void throughTheLink();

private:
    // Created in init and dropped in cleanup, so no queued command or setting carries over from
    // one test or data row into the next.
    std::unique_ptr<LinkRig<>> rig;
};

void TestPanel::init()
{
    rig = std::make_unique<LinkRig<>>();
    rig->g.LanguageMode = QStringLiteral("English");
}

void TestPanel::cleanup()
{
    rig.reset();
}

// Each row gives the three status words and the expected ON and OFF masks; an OFF lamp is mostly
// the complement of its ON lamp within seven bits, e.g. servo on gives ON 0x01 and OFF 0x7E.
void TestPanel::lamps_data()
{
    QTest::addColumn<qint32>("f4");
    QTest::addColumn<qint32>("f5");
    QTest::addColumn<qint32>("f6");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    QTest::newRow("all clear: OFF lamps and stop") << 0 << 0 << 0 << 0 << 0x7F;
    // Forward jog lights ON lamp 6 and clears OFF lamp 6; reverse jog in the next row lights ON
    // lamp 7 yet also clears OFF lamp 6, so both jog directions share one OFF lamp.
    QTest::newRow("F4 = 6: forward jog only") << 6 << 0 << 0 << 0x40 << 0x3F;
    QTest::newRow("F4 = 4: reverse jog") << 4 << 0 << 0 << 0x80 << 0x3F;
    QTest::newRow("servo on") << 1 << 0 << 0 << 0x01 << 0x7E;
    QTest::newRow("EMC on from F5") << 0 << 1 << 0 << 0x02 << 0x7D;
    // F4 = 0x70 sets bits 4, 5 and 6, which land on ON lamps 2, 3 and 4, giving mask 0x1C.
    QTest::newRow("STR ZSTR DEC from F4 bits 4..6") << 0x70 << 0 << 0 << 0x1C << 0x63;
    QTest::newRow("HOLD from F6 bit 3") << 0 << 0 << 8 << 0x20 << 0x5F;
    // With every bit set the ON mask is 0x7F: lamp 7 stays dark, so all ones reads as forward jog,
    // not reverse.
    QTest::newRow("all ones") << -1 << -1 << -1 << 0x7F << 0;
}

void TestPanel::lamps()
{
    QFETCH(qint32, f4);
    QFETCH(qint32, f5);
    QFETCH(qint32, f6);
    QFETCH(int, on);
    QFETCH(int, off);
    const panel::Lamps l = panel::panelLamps(f4, f5, f6);
    QCOMPARE(onMask(l), on);
    QCOMPARE(offMask(l), off);
}

// Each row gives a monitor item and value with the expected value text and remainder text; every
// expected remainder equals the value reduced modulo 8000 into 0..7999, e.g. -8001 gives 7999 and
// 8000 gives 0.
void TestPanel::monitorTexts_data()
{
    QTest::addColumn<qint32>("item");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("remainder");
    const qint32 lowest = std::numeric_limits<qint32>::min();
    QTest::newRow("-8001") << 0 << -8001 << "-8001"
                           << "7999";
    QTest::newRow("-1") << 4 << -1 << "-1"
                        << "7999";
    QTest::newRow("8000") << 4 << 8000 << "8000"
                          << "0";
    // Item 14 shows the value as unsigned 32-bit hex, so -1 becomes eight F digits while its
    // remainder stays decimal 7999; item 16 is hex as well, item 15 decimal.
    QTest::newRow("item 14 hex of -1") << 14 << -1 << "FFFFFFFF"
                                       << "7999";
    QTest::newRow("item 16 hex") << 16 << 255 << "FF"
                                 << "255";
    QTest::newRow("item 15 decimal") << 15 << 255 << "255"
                                     << "255";
    // The extremes check that neither text overflows: the lowest value reduced modulo 8000 is
    // 4352, the highest 3647.
    QTest::newRow("lowest value") << 0 << lowest << "-2147483648"
                                  << "4352";
    QTest::newRow("highest value") << 0 << std::numeric_limits<qint32>::max() << "2147483647"
                                   << "3647";
}

void TestPanel::monitorTexts()
{
    QFETCH(qint32, item);
    QFETCH(qint32, value);
    QFETCH(QString, text);
    QFETCH(QString, remainder);
    const panel::MonTexts t = panel::monTexts(item, value);
    QCOMPARE(t.value, text);
    QCOMPARE(t.remainder, remainder);
}

void TestPanel::monitorListByFamily()
{
    // Both languages must give the full list in index order, because a chosen index is sent as its
    // two-digit hex prefix, e.g. index 16 goes out as "10".
    for (bool english : {true, false}) {
        const QStringList items = panel::monitorItems(english);
        QCOMPARE(items.size(), panel::kMonitorItems);
        // Each item starts with its list index in hex, which is what the request sends.
        for (int i = 0; i < items.size(); ++i)
            QVERIFY2(items[i].startsWith(
                         QStringLiteral("%1:").arg(i, 2, 16, QLatin1Char('0')).toUpper()),
                     qPrintable(items[i]));
    }
    QCOMPARE(panel::familyMonitorItem(3, QStringLiteral("DV410"), true),
             QStringLiteral("03:Command Pulses Frequency"));
    QCOMPARE(panel::familyMonitorItem(16, QStringLiteral("DV730"), false),
             QStringLiteral("10:なし"));
    // A family outside the known ones, and item 4 for DV730, both give a null string rather than
    // an empty text.
    QVERIFY(panel::familyMonitorItem(3, QStringLiteral("H----"), true).isNull());
    QVERIFY(panel::familyMonitorItem(4, QStringLiteral("DV730"), true).isNull());
}

void TestPanel::twoClicksBeforeTheCycleQueueOneCommand()
{
    CommComm w(rig->g, rig->link, rig->prompt);
    // The click must clear this stale text, so the receive box never shows a reply to an earlier
    // command.
    w.LblRecv->setText(QStringLiteral("old answer"));
    w.CmdON[0]->click();
    // The second click of the same button does not add a second command: the link holds a single
    // outgoing slot.
    w.CmdON[0]->click();
    QCOMPARE(slot(rig->link), framed("SVON"));
    QCOMPARE(w.LblStr->text(), QStringLiteral("SVON"));
    QCOMPARE(w.LblRecv->text(), QString());
    // A later command replaces the queued one.
    w.CmdOFF[1]->click();
    QCOMPARE(slot(rig->link), framed("EMCOFF"));
}

// Rows with an empty expected array check that a key with no meaning for the family queues
// nothing; F4 and F5 queue commands only for DV730.
void TestPanel::functionKeys_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("fromList");  // key pressed while the monitor list has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("queued");
    QTest::newRow("F1 forward jog") << "DV410" << false << int(Qt::Key_F1) << framed("PJOG");
    QTest::newRow("F2 reverse jog") << "DV410" << false << int(Qt::Key_F2) << framed("NJOG");
    QTest::newRow("F3 jog stop") << "DV410" << false << int(Qt::Key_F3) << framed("JOGOFF");
    QTest::newRow("F4 for DV410: nothing") << "DV410" << false << int(Qt::Key_F4) << QByteArray();
    QTest::newRow("F5 before any family: nothing")
        << "H----" << false << int(Qt::Key_F5) << QByteArray();
    QTest::newRow("F4 for DV730") << "DV730" << false << int(Qt::Key_F4) << framed("PINT");
    QTest::newRow("F5 for DV730") << "DV730" << false << int(Qt::Key_F5) << framed("NINT");
    QTest::newRow("F4 in the list") << "DV730" << true << int(Qt::Key_F4) << framed("PINT");
    QTest::newRow("F3 in the list") << "DV410" << true << int(Qt::Key_F3) << framed("JOGOFF");
}

void TestPanel::functionKeys()
{
    QFETCH(QString, family);
    QFETCH(bool, fromList);
    QFETCH(int, key);
    QFETCH(QByteArray, queued);
    CommComm w(rig->g, rig->link, rig->prompt);
    w.adaptFamily(family);
    // The key goes either to the window or to the monitor combo box; the second case shows the
    // function keys still act while the list has the focus.
    QTest::keyClick(fromList ? static_cast<QWidget *>(w.CmbMON) : &w, Qt::Key(key));
    QCOMPARE(slot(rig->link), queued);
    // The key must not open the combo box's drop-down list either.
    QVERIFY(!w.CmbMON->view()->isVisible());
}

void TestPanel::statusAnswerLightsLamps()
{
    CommComm w(rig->g, rig->link, rig->prompt);
    w.showLamps(1, 0, 0);
    // The second call must put out ON lamp 0 lit by the first, so the lamps reflect only the
    // latest words.
    w.showLamps(6, 0, 0);
    QVERIFY(w.LblON[6]->autoFillBackground());
    QVERIFY(!w.LblON[7]->autoFillBackground());
    QVERIFY(!w.LblOFF[6]->autoFillBackground());
    QVERIFY(!w.LblON[0]->autoFillBackground());
    QVERIFY(w.LblOFF[0]->autoFillBackground());
    // The point value is shown as plain signed decimal.
    w.showPoint(-12);
    QCOMPARE(w.LblPnt->text(), QStringLiteral("-12"));
}

void TestPanel::answersShown()
{
    CommComm w(rig->g, rig->link, rig->prompt);
    // Emitting the link's signal directly skips the wire; both boxes are filled from the one
    // monitor value, -8001 giving 7999 as in the table above.
    Q_EMIT rig->link.monitorValue(0, -8001);
    QCOMPARE(w.LblMON->text(), QStringLiteral("-8001"));
    QCOMPARE(w.LblAmari->text(), QStringLiteral("7999"));
    // The raw answer ends in ETX, and each control byte is shown by name in the receive box.
    const QByteArray raw = QByteArray(1, STX) + "99;SVON" + QByteArray(1, ETX);
    Q_EMIT rig->link.rawAnswer(raw);
    QCOMPARE(w.LblRecv->text(), QStringLiteral("<STX>99;SVON<ETX>"));  // control characters named
}

void TestPanel::englishListKeepsChoiceOnFamily()
{
    CommComm w(rig->g, rig->link, rig->prompt);
    // Texts and widths are in the captions table; the family's list keeps the choice.
    w.applyCaptions(true);
    // Index 16 is the "10" entry; switching to DV730 replaces the list's texts but must keep this
    // index.
    w.CmbMON->setCurrentIndex(16);
    w.adaptFamily(QStringLiteral("DV730"));
    QCOMPARE(w.CmbMON->currentText(), QStringLiteral("10:Non"));
    QCOMPARE(w.CmbMON->currentIndex(), 16);
}

void TestPanel::throughTheLink()
{
    CommComm w(rig->g, rig->link, rig->prompt);
    rig->link.setActiveTagSource([] { return QStringLiteral("4"); });
    // Wraps a body in an answer frame of STX, "99;" and ETX and hands it to the link as if it had
    // been read from the line.
    const auto reply = [this](const QByteArray &body) {
        rig->link.receiveBytes(QByteArray(1, STX) + "99;" + body + QByteArray(1, ETX));
    };
    rig->link.CommStart();
    // Whatever CommStart wrote is dropped, so the comparisons below count only bytes sent after
    // it.
    rig->line.written.clear();

    // Two clicks before the cycle's next turn: one command on the wire, then the cycle goes on.
    w.CmdON[0]->click();
    w.CmdON[0]->click();
    // Answering the cycle's pending request lets the single queued SVON go out.
    reply("S;0");
    QCOMPARE(rig->line.writtenBytes(), framed("SVON"));
    // The monitor item is chosen while SVON still awaits its answer, so its request can only
    // follow later in the cycle.
    w.CmbMON->setCurrentIndex(16);
    reply("SVON");
    QCOMPARE(w.LblRecv->text(), QStringLiteral("<STX>99;SVON<ETX>"));
    reply("S;0");
    // writtenBytes accumulates since the clear above: after SVON's answer the cycle sends S, and
    // after that status answer the monitor request for index 16, written as hex "10".
    QCOMPARE(rig->line.writtenBytes(), framed("SVON") + framed("S") + framed("MON;10"));

    reply("MON;10;FFFFE0BF");
    QCOMPARE(w.LblMON->text(), QStringLiteral("FFFFE0BF"));
    // The box shows the received hex digits unchanged, while the remainder 7999 matches -8001, the
    // value these digits give as a signed 32-bit number.
    QCOMPARE(w.LblAmari->text(), QStringLiteral("7999"));
}

KTV_TEST_MAIN(TestPanel)
#include "tst_panel.moc"
