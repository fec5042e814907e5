/*
 * Drives the Mon2, IOMon, Alarm and MenteAlarm windows by hand, without a simulated drive.
 * setAnswer fills one shared DriveAnswer table, which is passed to each window's answer handler.
 * Key presses are checked by the frame left in the link's single outgoing slot, where a newer
 * command replaces an older one. One test feeds whole frames through receiveBytes and checks the
 * polls the link writes back; another checks where focus lands when an MDI window is activated.
 * init gives each test a fresh LinkRig and a cleared table.
 */
#include "Alarm.h"
#include "AppGlobals.h"
#include "DriveLink.h"
#include "IOMon.h"
#include "LinkRig.h"
#include "MenteAlarm.h"
#include "Mon2.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "Twips.h"
#include "ViewsLogic.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <functional>

using views::kOff;
using views::kOn;
using views::kOpen;

namespace {

// Wraps a command as STX, "99;", the command and EOT, so it can be compared with slot.
QByteArray framed(const QByteArray &command)
{
    return QByteArray(1, STX) + "99;" + command + QByteArray(1, EOT);
}

// The frame waiting in the link's outgoing slot, or nothing.
QByteArray slot(const DriveLink &link)
{
    // Empty when nothing is queued; otherwise framed, so one comparison checks both that a command
    // waits and which one.
    return link.queued().isEmpty() ? QByteArray() : framed(link.queued());
}

QColor lampColour(const QLabel *l)
{
    // Lamps are compared by their Window palette colour.
    return l->palette().color(QPalette::Window);
}

// The link's field table as the handlers get it: a new answer's fields at the front, entries
// beyond keep what they held. Fresh for each test, as the link is.
DriveAnswer &answerTable()
{
    static DriveAnswer table;
    return table;
}

void setAnswer(AppGlobals &, const char *kind, const QList<qint32> &fields)
{
    // Only the first fields.size() entries are overwritten; later entries keep earlier values, as
    // the table comment says.
    DriveAnswer &a = answerTable();
    a.kind = kind;
    a.frame = QByteArray(1, STX) + "99;" + kind;
    for (int i = 0; i < fields.size(); ++i) {
        // The cast prints a negative field as its 32-bit pattern, so -1 becomes "FFFFFFFF" in the
        // frame.
        a.frame += ';' + QByteArray::number(static_cast<quint32>(fields[i]), 16).toUpper();
        a.fields[i] = fields[i];
    }
    a.frame += ETX;
    // The count of fields the answer carries, not the size of the table.
    a.fieldCount = int(fields.size());
}

}  // namespace

class TestViewsWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void mon2StatusRowsFromStatusAnswer();
    void mon2SameWordTwiceLeavesRowsAlone();
    void mon2NumericValuesAndMemoryCells();
    void mon2RowsByModeAndFamily_data();
    void mon2RowsByModeAndFamily();
    void mon2AddressBoxTakesHexOnly();
    void mon2F1QueuesPeakReset();

    void ioMonRowsFromDesignedCaptions();
    void ioMonSecondFamilyNames();

    void alarmLampsAndHistory();
    void alarmKeysQueueCommands_data();
    void alarmKeysQueueCommands();
    void alarmEnglishLayout();

    void menteAlarmShownByFamily();
    void menteAlarmHistory();

    void answersAndPollsThroughTheLink();
    void keysReachTheActivatedWindow();

private:
    std::unique_ptr<LinkRig<>> rig;
};

void TestViewsWindows::init()
{
    // The table is a function-local static, so it must be reset here or values would leak between
    // tests.
    answerTable() = {};
    rig = std::make_unique<LinkRig<>>();
    rig->g.LanguageMode = QStringLiteral("English");
}

void TestViewsWindows::cleanup()
{
    rig.reset();
}

void TestViewsWindows::mon2StatusRowsFromStatusAnswer()
{
    Mon2 w(rig->g, rig->link, rig->prompt);
    // All ones first, so the next word must turn fifteen rows back off and keep only row 6.
    w.updateStatusFlags(0xFFFFFFFFu);
    w.updateStatusFlags(0x80000000u);
    for (int k = 0; k < views::kStatusLabels; ++k)
        QCOMPARE(w.LblSS[k]->text(), k == 6 ? kOn : kOff);
    QCOMPARE(w.LblDosa[6]->text(), QStringLiteral("S-ON"));
}

void TestViewsWindows::mon2SameWordTwiceLeavesRowsAlone()
{
    Mon2 w(rig->g, rig->link, rig->prompt);
    w.updateStatusFlags(0x80000000u);
    // A caption the rule leaves alone while the bit stays set: a rewrite would replace it.
    w.LblSS[6]->setText(QStringLiteral(": ON "));
    w.updateStatusFlags(0x80000000u);
    QCOMPARE(w.LblSS[6]->text(), QStringLiteral(": ON "));
    // Clearing the bit still writes ": OFF" over the odd text.
    w.updateStatusFlags(0u);
    QCOMPARE(w.LblSS[6]->text(), kOff);
}

void TestViewsWindows::mon2NumericValuesAndMemoryCells()
{
    Mon2 w(rig->g, rig->link, rig->prompt);
    setAnswer(rig->g, "VV",
              {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, -1, 0, 0, 0, 0, 0, 0x1F, 321, -1});
    w.OnVV(answerTable());
    QCOMPARE(w.LblDmp1[0]->text(), QStringLiteral("A0"));
    QCOMPARE(w.LblDmp2[3]->text(), QStringLiteral("A7"));
    QCOMPARE(w.LblDt[0]->text(), QStringLiteral("-1"));
    QCOMPARE(w.LblDt[6]->text(), QStringLiteral("FFFFFFFF"));  // hidden rows are written too
    // Field 15 goes to row 9 in decimal and field 14 to row 10 in hex.
    QCOMPARE(w.LblDt[9]->text(), QStringLiteral("321"));
    QCOMPARE(w.LblDt[10]->text(), QStringLiteral("1F"));
    QCOMPARE(w.LblDt[7]->text(), QStringLiteral("0"));

    // A short answer after a longer one of another kind: what it does not carry stays.
    answerTable().fields[17] = 0x77;
    setAnswer(rig->g, "VV", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    w.OnVV(answerTable());
    // Field 8 of the new answer is 9; rows 1 and 6 keep what the longer answer wrote.
    QCOMPARE(w.LblDt[0]->text(), QStringLiteral("9"));
    QCOMPARE(w.LblDt[1]->text(), QStringLiteral("0"));
    QCOMPARE(w.LblDt[6]->text(), QStringLiteral("FFFFFFFF"));
    QCOMPARE(w.LblDt[7]->text(), QStringLiteral("0"));
}

void TestViewsWindows::mon2RowsByModeAndFamily_data()
{
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QStringList>("families");  // adaptations in order
    QTest::addColumn<QList<int>>("shown");      // LblDt rows 6..10 shown
    QTest::newRow("normal, none") << false << QStringList{} << QList<int>{};
    QTest::newRow("normal, DV730") << false << QStringList{"DV730"} << QList<int>{9};
    // Maintenance mode shows rows 6..8, and only a DV730 adds 9 and 10.
    QTest::newRow("maintenance, DV410") << true << QStringList{"DV410"} << QList<int>{6, 7, 8};
    QTest::newRow("maintenance, DV730")
        << true << QStringList{"DV730"} << QList<int>{6, 7, 8, 9, 10};
    // Adapting to DV410 after DV730 hides rows 9 and 10 again.
    QTest::newRow("maintenance, DV730 then DV410")
        << true << QStringList{"DV730", "DV410"} << QList<int>{6, 7, 8};
    // An unknown family gets the same rows as a DV410.
    QTest::newRow("maintenance, unknown family")
        << true << QStringList{"XX999"} << QList<int>{6, 7, 8};
}

void TestViewsWindows::mon2RowsByModeAndFamily()
{
    QFETCH(bool, maintenance);
    QFETCH(QStringList, families);
    QFETCH(QList<int>, shown);
    Mon2 w(rig->g, rig->link, rig->prompt);
    rig->g.MaintenanceMode = maintenance;
    if (maintenance)
        w.setMaintenanceView(true);
    for (const QString &f : families)
        w.adaptFamily(f);
    for (int n = 6; n <= 10; ++n) {
        QCOMPARE(!w.LblDt[n]->isHidden(), shown.contains(n));
        QCOMPARE(!w.DtCaption[n]->isHidden(), shown.contains(n));
    }
    // The second address box and the last dump2 cell follow maintenance mode alone, whatever the
    // family.
    QCOMPARE(!w.TxtAdr[1]->isHidden(), maintenance);
    QCOMPARE(!w.LblDmp2[3]->isHidden(), maintenance);
}

void TestViewsWindows::mon2AddressBoxTakesHexOnly()
{
    Mon2 w(rig->g, rig->link, rig->prompt);
    w.TxtAdr[0]->clear();
    QTest::keyClicks(w.TxtAdr[0], QStringLiteral("1g2z8a9"));
    // g and z are dropped and a becomes A; with four characters kept, the final 9 is not kept.
    QCOMPARE(w.TxtAdr[0]->text(), QStringLiteral("128A"));
}

void TestViewsWindows::mon2F1QueuesPeakReset()
{
    Mon2 w(rig->g, rig->link, rig->prompt);
    w.setMaintenanceView(true);
    QTest::keyClick(w.TxtAdr[0], Qt::Key_F1);  // from a text box as well
    QCOMPARE(slot(rig->link), framed("TRST"));
    // A different command waits first, so each check shows F1 replaced it.
    rig->link.queueCommand("X");
    QTest::keyClick(&w, Qt::Key_F1, Qt::NoModifier);
    QCOMPARE(slot(rig->link), framed("TRST"));
    rig->link.queueCommand("X");
    // Mon2 does not handle F2, so the waiting command stays.
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(rig->link.queued(), QByteArray("X"));
}

void TestViewsWindows::ioMonRowsFromDesignedCaptions()
{
    // Word 0 turns every driven row on, except the rows that start as ": OPEN"; outputs 6..9 have
    // no bit and keep their caption.
    IOMon w(rig->g, rig->link, rig->prompt);
    // Field 0 is set to 0 before an answer with no fields; if the handler read it anyway, the rows
    // would turn on.
    answerTable().fields[0] = 0;
    setAnswer(rig->g, "IO", {});  // no I/O word: nothing changes
    w.OnIO(answerTable());
    QCOMPARE(w.LblIN[0]->text(), kOff);
    setAnswer(rig->g, "IO", {0});
    w.OnIO(answerTable());
    QStringList in, out;
    for (QLabel *l : w.LblIN)
        in << l->text();
    for (QLabel *l : w.LblOUT)
        out << l->text();
    QStringList expectIn(views::kInputRows, kOn);
    expectIn[11] = expectIn[12] = kOpen;
    QStringList expectOut(views::kOutputRows, kOn);
    for (int r = views::kDrivenOutputs; r < views::kOutputRows; ++r)
        expectOut[r] = kOff;
    QCOMPARE(in, expectIn);
    QCOMPARE(out, expectOut);
    // Before any family adaptation, input row 5 and output row 3 are hidden.
    QVERIFY(!w.LblIN[4]->isHidden());
    QVERIFY(w.LblIN[5]->isHidden());
    QVERIFY(w.LblOUT[3]->isHidden());
}

void TestViewsWindows::ioMonSecondFamilyNames()
{
    IOMon w(rig->g, rig->link, rig->prompt);
    QVERIFY(w.LblOUT[3]->isHidden());
    w.adaptFamily(QStringLiteral("DV730"));
    QCOMPARE(w.LblIO[0]->text(), QStringLiteral("IN1"));
    QCOMPARE(w.LblIO[4]->text(), QStringLiteral("IN5"));
    QCOMPARE(w.LblIO[5]->text(), QStringLiteral("+JOG"));
    // LblIO[13] carries the name outputName(3, true) gives.
    QCOMPARE(w.LblIO[13]->text(), QStringLiteral("OUT4"));
    QVERIFY(!w.LblIO[13]->isHidden());
    QVERIFY(!w.LblOUT[3]->isHidden());
    QVERIFY(w.LblOUT[4]->isHidden());
    // A DV410 after it gets its own names and rows back.
    w.adaptFamily(QStringLiteral("DV410"));
    QCOMPARE(w.LblIO[0]->text(), QStringLiteral("S-ON"));
    QCOMPARE(w.LblIO[13]->text(), QStringLiteral("P0_OUT"));
    QVERIFY(w.LblIO[13]->isHidden());
    QVERIFY(w.LblOUT[3]->isHidden());
}

void TestViewsWindows::alarmLampsAndHistory()
{
    Alarm w(rig->g, rig->link, rig->prompt);
    w.applyCaptions(true);
    const QColor red(255, 0, 0), grey(128, 128, 128);

    // Bit 14 has no lamp: the line stays as it was (empty).
    setAnswer(rig->g, "ALM", {0x1001, 0x0C, 0x2000, 0x4000, 0, 0, 0, 0, 0});
    w.OnALM(answerTable());
    for (int b = 0; b < views::kAlarmLamps; ++b)
        QCOMPARE(lampColour(w.LblAlarm[b]), b == 0 || b == 12 ? red : grey);
    QCOMPARE(w.LblHist[0]->text(), QStringLiteral("Encoder Disconnection Abnormal"));
    QCOMPARE(w.LblHist[1]->text(), QStringLiteral("Motor Code Difference"));
    QCOMPARE(w.LblHist[2]->text(), QString());

    // An entry with no alarm bit in range leaves its line as it was; 0 empties it.
    setAnswer(rig->g, "ALM", {0, static_cast<qint32>(0x80000000u), 0});
    w.OnALM(answerTable());
    QCOMPARE(w.LblHist[0]->text(), QStringLiteral("Encoder Disconnection Abnormal"));
    QCOMPARE(w.LblHist[1]->text(), QString());
    for (QLabel *lamp : w.LblAlarm)
        QCOMPARE(lampColour(lamp), grey);

    // Lines past the end of a short answer keep their text, whatever the table holds there.
    setAnswer(rig->g, "ALM", {0, 0x0C, 0x0C, 0x0C, 0x0C});
    answerTable().fields[5] = 0;
    setAnswer(rig->g, "ALM", {0x2, 0x2});
    w.OnALM(answerTable());
    QCOMPARE(lampColour(w.LblAlarm[1]), red);
    QCOMPARE(w.LblHist[0]->text(), QStringLiteral("Over Load"));
    QCOMPARE(w.LblHist[1]->text(), QString());
    QCOMPARE(w.LblHist[4]->text(), QString());
}

void TestViewsWindows::alarmKeysQueueCommands_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("queued");
    QTest::newRow("F1 reset") << "DV410" << int(Qt::Key_F1) << framed("ARST");
    QTest::newRow("F2 history clear") << "DV410" << int(Qt::Key_F2) << framed("HCL");
    // F3 queues PCLR even while a DV410 hides its button.
    QTest::newRow("F3 while hidden") << "DV410" << int(Qt::Key_F3) << framed("PCLR");
    QTest::newRow("F3 while shown") << "DV730" << int(Qt::Key_F3) << framed("PCLR");
    QTest::newRow("F4 is not ours") << "DV730" << int(Qt::Key_F4) << QByteArray();
}

void TestViewsWindows::alarmKeysQueueCommands()
{
    QFETCH(QString, family);
    QFETCH(int, key);
    QFETCH(QByteArray, queued);
    Alarm w(rig->g, rig->link, rig->prompt);
    w.adaptFamily(family);
    QCOMPARE(w.CmdPCL->isHidden(), family == QLatin1String("DV410"));
    // The key goes to a child button and still reaches the window's handler.
    QTest::keyClick(w.CmdARST, Qt::Key(key));
    QCOMPARE(slot(rig->link), queued);
}

void TestViewsWindows::alarmEnglishLayout()
{
    QMdiArea area;
    auto *w = new Alarm(rig->g, rig->link, rig->prompt);
    QMdiSubWindow *sub = area.addSubWindow(w);
    area.resize(800, 600);
    area.show();
    w->applyCaptions(true);
    QVERIFY(sub->width() >= tw(7000));
    // Minimising and restoring shows the window keeps the English width exactly.
    sub->showMinimized();
    sub->showNormal();
    QCOMPARE(w->width(), tw(7000));
    QCOMPARE(w->CmdPCL->geometry(), twRect(3800, 4560, 2000, 450));
    // Switching captions back changes the width and the lamp texts.
    w->applyCaptions(false);
    QCOMPARE(w->width(), tw(5175));
    QCOMPARE(w->LblAlarm[0]->text(), QStringLiteral("メモリ異常"));
}

void TestViewsWindows::menteAlarmShownByFamily()
{
    QMdiArea area;
    auto *w = new MenteAlarm(rig->g, rig->link, rig->prompt);
    QMdiSubWindow *sub = area.addSubWindow(w);
    area.show();
    // The subwindow starts hidden, so only adaptFamily can show it.
    sub->hide();

    w->adaptFamily(QStringLiteral("DV730"));  // not in maintenance mode: stays hidden
    QVERIFY(sub->isHidden());
    rig->g.MaintenanceMode = true;
    // In maintenance mode a DV730 shows the window with its English title and width.
    w->adaptFamily(QStringLiteral("DV730"));
    QVERIFY(!sub->isHidden());
    QCOMPARE(w->windowTitle(), QStringLiteral("Alarm History for a Maintenance"));
    QCOMPARE(w->width(), tw(7300));
    // A DV410 hides it again, even in maintenance mode.
    w->adaptFamily(QStringLiteral("DV410"));
    QVERIFY(sub->isHidden());
}

void TestViewsWindows::menteAlarmHistory()
{
    MenteAlarm w(rig->g, rig->link, rig->prompt);
    QList<qint32> fields(33, 0);
    fields[1] = 0x0C;
    // 0x8000 is bit 15, which has no name, so the numbered text is used; 0x20 is bit 5.
    fields[2] = 0x8000;
    fields[32] = 0x20;
    setAnswer(rig->g, "MALARM", fields);
    w.OnMALARM(answerTable());
    QCOMPARE(w.LblHist[0]->text(), QStringLiteral("Encoder Disconnection Abnormal"));
    QCOMPARE(w.LblHist[1]->text(), QStringLiteral("Alarm 15"));
    QCOMPARE(w.LblHist[31]->text(), QStringLiteral("System Abnormal"));
    fields[1] = 0x10000;  // nothing in range: kept
    setAnswer(rig->g, "MALARM", fields);
    w.OnMALARM(answerTable());
    QCOMPARE(w.LblHist[0]->text(), QStringLiteral("Encoder Disconnection Abnormal"));
    setAnswer(rig->g, "MALARM", {0, 0});  // entries beyond a short answer: kept
    w.OnMALARM(answerTable());
    QCOMPARE(w.LblHist[0]->text(), QString());
    QCOMPARE(w.LblHist[1]->text(), QStringLiteral("Alarm 15"));
    QCOMPARE(w.LblHist[31]->text(), QStringLiteral("System Abnormal"));

    // F2 on this window queues MHCL.
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(slot(rig->link), framed("MHCL"));
}

void TestViewsWindows::answersAndPollsThroughTheLink()
{
    Mon2 mon2(rig->g, rig->link, rig->prompt);
    IOMon io(rig->g, rig->link, rig->prompt);
    Alarm alarm(rig->g, rig->link, rig->prompt);
    MenteAlarm mente(rig->g, rig->link, rig->prompt);
    alarm.applyCaptions(true);
    QString active;
    rig->link.setActiveTagSource([&active] { return active; });
    rig->line.open(QStringLiteral("/dev/null"));

    struct Case
    {
        QWidget *window;
        const char *answer;
        const char *poll;
        std::function<bool()> shown;
    };
    const QList<Case> cases{
        {&alarm, "ALM;1001;C;0;0;0;0;0;0;0", "ALM",
         [&] {
             return lampColour(alarm.LblAlarm[12]) == QColor::fromRgb(Alarm::kLit) &&
                    alarm.LblHist[0]->text() == QLatin1String("Encoder Disconnection Abnormal");
         }},
        {&io, "IO;FFFEFFFF", "IO", [&] { return io.LblIN[0]->text() == kOn; }},
        {&mon2, "VV;0;0;0;0;0;0;0;0;FFFF;0;0;0;0;0;1F;0;FFFFFFFF;0;0", "VV;FFFF0000;FFFF0000;",
         [&] { return mon2.LblDt[0]->text() == "-1" && mon2.LblDt[6]->text() == "FFFFFFFF"; }},
        {&mente, "MALARM;0;4000", "MALARM", [&] { return mente.LblHist[0]->text() == "Alarm 14"; }},
    };
    const auto reply = [this](const QByteArray &body) {
        // Wraps a body as the drive's answer, with STX, "99;" and ETX, and feeds it to the link as
        // received bytes.
        rig->link.receiveBytes(QByteArray(1, STX) + "99;" + body + QByteArray(1, ETX));
    };
    rig->link.CommStart();
    for (const Case &c : cases) {
        // Each window publishes its own tag as a property.
        active = c.window->property("tag").toString();
        // Status answers until the cycle asks for the active window's own request.
        for (int i = 0; i < 3 && rig->link.outstanding() == "S"; ++i)
            reply("S;0");
        // After at most three status answers, the outstanding request must be this window's poll.
        QCOMPARE(rig->link.outstanding(), QByteArray(c.poll));
        // Cleared so that only what the link writes after this answer is checked.
        rig->line.written.clear();
        reply(c.answer);
        QVERIFY2(c.shown(), c.answer);
        // Once the window's answer is handled, the next request written is a status request.
        QCOMPARE(rig->line.writtenBytes(), framed("S"));
    }
}

void TestViewsWindows::keysReachTheActivatedWindow()
{
    // Activating a work window must leave the focus where its keys are seen, also when its
    // first focusable control is hidden.
    QMdiArea area;
    area.resize(1000, 700);
    auto *mon2 = new Mon2(rig->g, rig->link, rig->prompt);
    auto *alarm = new Alarm(rig->g, rig->link, rig->prompt);
    auto *mente = new MenteAlarm(rig->g, rig->link, rig->prompt);
    const struct
    {
        QMdiSubWindow *sub;
        Qt::Key key;
        QByteArray queued;
    } cases[] = {{area.addSubWindow(mon2), Qt::Key_F1, framed("TRST")},
                 {area.addSubWindow(alarm), Qt::Key_F3, framed("PCLR")},
                 {area.addSubWindow(mente), Qt::Key_F2, framed("MHCL")}};
    area.show();
    area.activateWindow();
    // The area must be the active window, or no widget would have focus.
    QVERIFY(QTest::qWaitForWindowActive(&area));
    for (const auto &c : cases) {
        area.setActiveSubWindow(c.sub);
        QWidget *focus = QApplication::focusWidget();
        // Focus must be the subwindow or inside it, or its keys would go elsewhere.
        QVERIFY(focus && (focus == c.sub || c.sub->isAncestorOf(focus)));
        // A different command waits first, so the check shows the key replaced it.
        rig->link.queueCommand("X");
        // The key goes to the focus widget, as a real key press would.
        QTest::keyClick(focus, c.key);
        QCOMPARE(slot(rig->link), c.queued);
    }
}

KTV_TEST_MAIN(TestViewsWindows)
#include "tst_views_windows.moc"
