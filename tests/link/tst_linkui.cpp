/*
 * Exercises the link's user-interface pieces with Qt Test: the indicatorLook and traceText
 * helpers, a TitleBar that follows a DriveLink built by LinkRig, and the CommProp dialog that
 * edits a FakeSerialLine's settings string. Title bar tests drive the link by feeding bytes into
 * the fake line and calling tick(), then read back labels and lamp colours. Dialog tests set combo
 * boxes, click OK or Cancel, and check what reached the line and what the ScriptedPrompt was asked
 * to show. Each test builds its own rig, line and prompt, so no state carries over between tests.
 */
#include "AppGlobals.h"
#include "CommProp.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "LinkRig.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TitleBar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class TestLinkUi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void indicators_data();
    void indicators();
    void traceShowsControlCharacters();
    void titleBarDesign();
    void titleBarFollowsLink();
    void maintenanceViewShowsTraces();

    void commPropLoads_data();
    void commPropLoads();
    void commPropOkAppliesAtOnce();
    void commPropEscapeChangesNothing();
    void commPropRefusedSetting();
};

void TestLinkUi::indicators_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<int>("blink");
    QTest::addColumn<bool>("servo");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("green");
    // The alarm rows with 0x00800000 expect the red lamp lit in blink phases 3 and 4 and dark in 0
    // and 2, so red blinks. The servo and green rows are lit at phase 0, so those lamps follow
    // their bits alone.
    QTest::newRow("all clear") << 0u << 3 << false << false << false;
    QTest::newRow("servo on") << 0x80000000u << 0 << true << false << false;
    QTest::newRow("alarm, dark phase 2") << 0x00800000u << 2 << false << false << false;
    QTest::newRow("alarm, lit phase 3") << 0x00800000u << 3 << false << true << false;
    QTest::newRow("alarm, lit phase 4") << 0x00800000u << 4 << false << true << false;
    QTest::newRow("alarm, dark phase 0") << 0x00800000u << 0 << false << false << false;
    QTest::newRow("green") << 0x00008000u << 0 << false << false << true;
    QTest::newRow("all set") << 0xFFFFFFFFu << 4 << true << true << true;
}

void TestLinkUi::indicators()
{
    QFETCH(quint32, word);
    QFETCH(int, blink);
    QFETCH(bool, servo);
    QFETCH(bool, red);
    QFETCH(bool, green);
    // Each off lamp compares against black. The servo text is the exception: it is white when off
    // and black when on, so it stays readable on the red background.
    const IndicatorLook l = indicatorLook(word, blink);
    const QColor black(Qt::black);
    QCOMPARE(l.svonBack, servo ? QColor(255, 0, 0) : black);
    QCOMPARE(l.svonText, servo ? black : QColor(255, 255, 255));
    QCOMPARE(l.redRim, red ? QColor(255, 192, 192) : black);
    QCOMPARE(l.redFill, red ? QColor(255, 0, 0) : black);
    QCOMPARE(l.greenRim, green ? QColor(192, 255, 192) : black);
    QCOMPARE(l.greenFill, green ? QColor(0, 255, 0) : black);
}

void TestLinkUi::traceShowsControlCharacters()
{
    // The literal is split after each hex escape because "\x0299" would be read as one escape.
    // Control bytes appear as their ASCII names in angle brackets, and DEL appears as its hex
    // value.
    QCOMPARE(traceText(QByteArray("\x02"
                                  "99;S\x04")),
             QStringLiteral("<STX>99;S<EOT>"));
    QCOMPARE(traceText(QByteArray("\x03\x7f"
                                  "a")),
             QStringLiteral("<ETX><7F>a"));
}

void TestLinkUi::titleBarDesign()
{
    LinkRig<> rig;
    auto &[g, line, prompt, link] = rig;
    TitleBar t(g, link, prompt);
    // The design size is written as integer quotients, giving 619 by 34 pixels.
    QCOMPARE(t.size(), QSize(9285 / 15, 510 / 15));
    QCOMPARE(t.LblMSEL->text(), QStringLiteral("MQM ------"));
    // The 100 ms tick is the link's; it runs once started, with or without the title bar.
    QVERIFY(!link.ticking());
    link.startTicking();
    QVERIFY(link.ticking());
    // The timer is found by object name as a child of the link, so renaming it breaks this lookup.
    QCOMPARE(link.findChild<QTimer *>(QStringLiteral("TimerDateTime"))->interval(), 100);
    link.stopTicking();

    // Monitor labels are named LblMon(n) to match their index in the LblMon array.
    QCOMPARE(t.findChild<QLabel *>(QStringLiteral("LblMon(2)")), t.LblMon[2]);
}

void TestLinkUi::titleBarFollowsLink()
{
    LinkRig<> rig;
    auto &[g, line, prompt, link] = rig;
    g.LanguageMode = QStringLiteral("English");
    TitleBar t(g, link, prompt);
    // The true argument gives the English captions, as the English error text after
    // applyCaptions(true) in commPropRefusedSetting shows.
    t.applyCaptions(true);

    // CommStart opens the line and sends the status request. Feeding one complete frame then puts
    // its last two fields into the version and family labels.
    link.CommStart();
    line.feed(
        "\x02"
        "99;S;80808000;0;0;0;0;0;0;0;0;2.05;DV730\x03");
    QCOMPARE(t.Lblsoft1->text(), QStringLiteral("2.05"));
    QCOMPARE(t.Lblsoft2->text(), QStringLiteral("DV730"));
    // LblMon[0] traces the request the link sent, and LblMon[1] traces the frame it received.
    QCOMPARE(t.LblMon[0]->text(), QStringLiteral("<STX>99;S<EOT>"));
    QVERIFY(t.LblMon[1]->text().endsWith(QStringLiteral("DV730<ETX>")));
    t.applyCaptions(true);  // a reported version is not reset to the placeholder
    QCOMPARE(t.Lblsoft1->text(), QStringLiteral("2.05"));

    // 0x80808000 holds all three lamp bits from the indicator rows. BlinkCnt 2 must be advanced by
    // tick() before the lamps are drawn for phase 3 to light red.
    g.StatusWord = 0x80808000;
    g.BlinkCnt = 2;
    link.tick();  // phase 3: the alarm lamp is lit
    QCOMPARE(t.ShpRed->fill(), QColor(255, 0, 0));
    QCOMPARE(t.ShpGreen->fill(), QColor(0, 255, 0));
    QCOMPARE(t.LblSVON->palette().color(QPalette::Window), QColor(255, 0, 0));
    QVERIFY(!t.LblDateTime->text().isEmpty());

    // The text is shown unchanged, leading space included.
    t.setDiagnosticText(QStringLiteral(" 12"));
    QCOMPARE(t.LblMon[2]->text(), QStringLiteral(" 12"));
}

void TestLinkUi::maintenanceViewShowsTraces()
{
    LinkRig<> rig;
    auto &[g, line, prompt, link] = rig;
    TitleBar t(g, link, prompt);
    // The bar must be shown before isVisible can report the monitor labels as visible.
    t.show();
    for (QLabel *l : t.LblMon)
        QVERIFY(!l->isVisible());
    t.setMaintenanceView(true);
    for (QLabel *l : t.LblMon) {
        QVERIFY(l->isVisible());
        // The bar grows in the maintenance view so every trace label fits inside it. Leaving the
        // view restores the design height.
        QVERIFY(l->geometry().bottom() < t.height());
    }
    t.setMaintenanceView(false);
    QCOMPARE(t.height(), 510 / 15);
    QVERIFY(!t.LblMon[0]->isVisible());
}

void TestLinkUi::commPropLoads_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("shown");
    // Lower-case parity is shown in upper case. Values found in the lists are kept as given.
    QTest::newRow("lower-case parity") << "9600,n,8,1"
                                       << "9600,N,8,1";
    QTest::newRow("other values") << "38400,E,7,1.5"
                                  << "38400,E,7,1.5";
    // A baud rate missing from the list selects the list's first entry, 110, while the other
    // fields are kept.
    QTest::newRow("unknown baud selects the first") << "57600,O,4,2"
                                                    << "110,O,4,2";
}

void TestLinkUi::commPropLoads()
{
    QFETCH(QString, settings);
    QFETCH(QString, shown);
    FakeSerialLine line;
    ScriptedPrompt prompt;
    // setSettings returns an empty string on success, so a refused string fails the row before the
    // dialog is built.
    QCOMPARE(line.setSettings(settings), QString());
    CommProp dlg(line, prompt);
    dlg.show();
    QCOMPARE(dlg.chosenSettings(), shown);
    // 226 by 171 pixels after integer division.
    QCOMPARE(dlg.size(), QSize(3390 / 15, 2565 / 15));
}

void TestLinkUi::commPropOkAppliesAtOnce()
{
    FakeSerialLine line;
    line.open(QStringLiteral("/dev/pts/1"));
    ScriptedPrompt prompt;
    CommProp dlg(line, prompt);
    dlg.applyCaptions(true);
    dlg.show();
    dlg.ComboBaud->setCurrentText(QStringLiteral("19200"));
    dlg.ComboParity->setCurrentText(QStringLiteral("E"));
    dlg.ComboChrLen->setCurrentText(QStringLiteral("7"));
    dlg.ComboStopBit->setCurrentText(QStringLiteral("2"));
    // ComboDoki is not part of the settings string, but its index must survive reopening.
    dlg.ComboDoki->setCurrentIndex(1);
    // CmdOKCancel[0] is OK. It writes "baud,parity,length,stop" to the open line at once, then
    // hides and accepts the dialog.
    dlg.CmdOKCancel[0]->click();
    QCOMPARE(line.settings(), QStringLiteral("19200,E,7,2"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    dlg.show();  // reopened: the same settings, the synchronisation choice kept
    QCOMPARE(dlg.chosenSettings(), QStringLiteral("19200,E,7,2"));
    QCOMPARE(dlg.ComboDoki->currentIndex(), 1);
}

void TestLinkUi::commPropEscapeChangesNothing()
{
    FakeSerialLine line;
    ScriptedPrompt prompt;
    CommProp dlg(line, prompt);
    dlg.show();
    dlg.ComboBaud->setCurrentText(QStringLiteral("300"));
    // Escape on any combo closes the dialog just as Cancel does. Neither applies the 300 chosen
    // before it.
    QTest::keyClick(dlg.ComboParity, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    dlg.show();
    dlg.ComboBaud->setCurrentText(QStringLiteral("300"));
    dlg.CmdOKCancel[1]->click();
    QVERIFY(!dlg.isVisible());
    // The line keeps its default settings after both closings.
    QCOMPARE(line.settings(), QStringLiteral("9600,N,8,1"));
}

void TestLinkUi::commPropRefusedSetting()
{
    FakeSerialLine line;
    line.open(QStringLiteral("/dev/pts/1"));
    // While open, the fake line refuses any setting whose key is listed here. Only parity is
    // refused.
    line.refusedWhenOpen << QString::fromLatin1(SerialLine::kParity);
    ScriptedPrompt prompt;
    CommProp dlg(line, prompt);
    dlg.applyCaptions(false);
    dlg.show();
    dlg.ComboParity->setCurrentText(QStringLiteral("M"));
    // The error box is answered from this queue, so the answer must be queued before OK is
    // clicked.
    prompt.answer(Prompt::Answer::Ok);
    dlg.CmdOKCancel[0]->click();
    QCOMPARE(line.settings(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(prompt.titles(), QStringList{QStringLiteral("エラー")});
    QVERIFY(prompt.texts().first().contains(QStringLiteral("ﾊﾟﾘﾃｨﾋﾞｯﾄ")));
    QVERIFY(dlg.isVisible());  // open for another choice

    // Switching captions also switches the language of the refusal message, whose line break is a
    // carriage return.
    dlg.applyCaptions(true);
    prompt.answer(Prompt::Answer::Ok);
    dlg.CmdOKCancel[0]->click();
    QCOMPARE(prompt.texts().last(),
             QStringLiteral("This port cannot use the chosen parity.\rThe previous settings "
                            "stay in force."));
}

KTV_TEST_MAIN(TestLinkUi)
#include "tst_linkui.moc"
