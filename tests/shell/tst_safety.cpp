// Operating safely: the focus a window gets by itself, the Stop action from every window and
// dialog, the jog and link indications, the editor's keys and its family change, and the values
// greyed while they may no longer hold. The program's windows run offscreen on a fake line; a
// simulated drive in this process answers what the link sends.
#include "Alarm.h"
#include "AppGlobals.h"
#include "Assembly.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "Framing.h"
#include "HMon.h"
#include "IOMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "Mon2.h"
#include "OperatorTexts.h"
#include "ParamTable.h"
#include "Prm_Writ.h"
#include "ScriptedPrompt.h"
#include "SettingsFile.h"
#include "SimDrive.h"
#include "StopControl.h"
#include "TestMain.h"
#include "Texts.h"
#include "TitleBar.h"
#include "Version.h"
#include "YomitoriChu.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <memory>

Q_DECLARE_METATYPE(SimDrive::Family)

namespace {

// Wraps a body in framing::STX and framing::ETX behind the prefix "99;"; for example,
// frameOf("SVON;0") is the frame the program shows as "<STX>99;SVON;0<ETX>" in answerLine_data.
QByteArray frameOf(const QByteArray &body)
{
    return framing::STX + QByteArray("99;") + body + framing::ETX;
}

// A whole program on the rig's fake line, with a simulated drive that speaks only when a test
// calls answer. Each test therefore decides exactly when the line moves on and what is on it
// between steps.
struct Program : LinkRig<>
{
    SimDrive drive;
    // Owns the assembled program; window points into it and stays valid only as long as this
    // member lives.
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;

    // The drive is built first as the first member. The window is shown before startUp, and the
    // language setting is taken from the flag. Ticking stops so that no timer writes requests
    // between a test's steps, and answer(4) lets the start-up requests through so each test begins
    // with the polling cycle running.
    explicit Program(SimDrive::Family family = SimDrive::Family::DV410, bool english = true)
        : drive(family)
    {
        program = std::make_unique<Assembly>(g, link, prompt);
        window = &program->window();
        window->show();
        StartupSettings settings;
        settings.language = english ? QStringLiteral("English") : QStringLiteral("Japanese");
        program->startUp(settings);
        link.stopTicking();
        answer(4);
    }

    // The drive answers the outstanding request, n times (each answer sends the next request).
    void answer(int n = 1)
    {
        // Each pass answers the request the link has outstanding. A pass stops early when nothing
        // is outstanding, so answer(8) on an idle link does fewer than eight.
        for (int i = 0; i < n; ++i) {
            const QByteArray command = link.outstanding();
            if (command.isEmpty())
                return;
            // Drops what was written before this answer, so sent() reports only what this answer
            // led to. A test that needs earlier writes must read them before calling answer.
            line.written.clear();
            line.feed(drive.answer(command));
        }
    }
    // Requests written to the line since the last answer.
    QList<QByteArray> sent() { return line.takeCommands(); }

    QMdiSubWindow *sub(QWidget *content) const { return window->subWindowOf(content); }
    // The order is the index used by the window columns of the _data rows: 0 is the monitor with
    // HMon and 5 is the I/O monitor.
    QList<QWidget *> workWindows() const
    {
        return {program->hmon(),  program->commComm(), program->mon2(),
                program->alarm(), program->prmWrit(),  program->ioMon()};
    }
    // Makes the main window the active window first, then brings up the subwindow in one of two
    // ways. "menu" goes through the Window menu; any other string clicks the subwindow's title, 8
    // pixels down, in the middle of its width.
    void activate(QWidget *content, const QString &how)
    {
        QApplication::setActiveWindow(window);
        QMdiSubWindow *s = sub(content);
        if (how == QLatin1String("menu")) {
            // Emitting aboutToShow makes the Window menu build its entries as an opened menu
            // would, before an entry is looked up by the subwindow's title.
            Q_EMIT window->mnuWindow->aboutToShow();
            for (QAction *a : window->mnuWindow->actions())
                if (a->text().endsWith(s->windowTitle()))
                    a->trigger();
        } else {
            // A click on the window's title.
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, 8));
        }
    }
};

}  // namespace

class TestSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultFocus_data();
    void defaultFocus();
    void clickLeavesNoFocusOnCommands();
    void stopFromEveryWindow_data();
    void stopFromEveryWindow();
    void stopWhileDialogsAreOpen_data();
    void stopWhileDialogsAreOpen();
    void stopButton();
    void stopRefusedShown_data();
    void stopRefusedShown();
    void jogShown();
    void answerLine_data();
    void answerLine();
    void editorKeysFromAnyFocus_data();
    void editorKeysFromAnyFocus();
    void familyChangeDefaultsAndNotice();
    void ioNamesFollowTheFamily();
    void staleAfterPortFailureAndDeviceLoss_data();
    void staleAfterPortFailureAndDeviceLoss();
};

// Twelve rows: each of the six work windows, reached once through the menu and once by a click on
// its title.
void TestSafety::defaultFocus_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("how");
    for (int w = 0; w < 6; ++w)
        for (const char *how : {"menu", "click"})
            QTest::addRow("window%d-%s", w, how) << w << QString::fromLatin1(how);
}

// The command panel is left with focus on a servo-on button reached by Tab, and the I/O monitor is
// activated in between. Activating the panel's own row is then a return to it, and a return must
// not bring the focus back to that button. For every window the focus must lie inside the
// activated subwindow and on no command button of the panel. On the panel itself the focus must
// land on CmbMON.
void TestSafety::defaultFocus()
{
    QFETCH(int, window);
    QFETCH(QString, how);
    Program p;
    CommComm *panel = p.program->commComm();
    // The panel was used before: a servo-on reached by Tab is where its focus was left.
    p.activate(panel, QStringLiteral("menu"));
    panel->CmdON[0]->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), panel->CmdON[0]);
    p.activate(p.program->ioMon(), QStringLiteral("menu"));

    QWidget *content = p.workWindows().at(window);
    p.activate(content, how);
    // QTRY_COMPARE polls until its time-out, because subwindow activation may finish through
    // queued events.
    QTRY_COMPARE(p.window->mdiArea()->activeSubWindow(), p.sub(content));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == p.sub(content) || p.sub(content)->isAncestorOf(focus));
    for (QPushButton *b : panel->commandButtons())
        QVERIFY2(focus != b, qPrintable(b->text()));
    if (content == panel)
        QCOMPARE(focus, panel->CmbMON);
}

void TestSafety::clickLeavesNoFocusOnCommands()
{
    Program p;
    CommComm *panel = p.program->commComm();
    p.activate(panel, QStringLiteral("menu"));
    // A click only queues the command; it goes out after the answer to the request already
    // outstanding.
    QTest::mouseClick(panel->CmdON[0], Qt::LeftButton);
    QCOMPARE(p.link.queued(), QByteArray("SVON"));
    // Two answers: the one outstanding before the click, after which SVON goes on the line, and
    // SVON's own. sent() then discards those writes.
    p.answer(2);
    p.sent();
    // A stray Space goes to the monitor list (it opens), not to the servo-on.
    QCOMPARE(QApplication::focusWidget(), panel->CmbMON);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(p.link.queued().isEmpty());
    // Closes the list the Space opened, so no popup stays open into the next test.
    panel->CmbMON->hidePopup();
}

void TestSafety::stopFromEveryWindow_data()
{
    QTest::addColumn<int>("window");
    for (int w = 0; w < 6; ++w)
        QTest::addRow("window%d", w) << w;
}

// F12 goes to whatever widget the activation left focused, or to the content if none is focused.
// The outstanding request is recorded before the press so the check can show the stop did not
// replace it or write over it. No question may be shown for a stop.
void TestSafety::stopFromEveryWindow()
{
    QFETCH(int, window);
    Program p;
    QWidget *content = p.workWindows().at(window);
    p.activate(content, QStringLiteral("menu"));
    QVERIFY(!p.link.outstanding().isEmpty());
    const QByteArray before = p.link.outstanding();
    p.sent();
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : content;
    QTest::keyClick(focus, Qt::Key_F12);
    // One request on the line: the stop waits for the outstanding answer and goes next.
    QVERIFY(p.sent().isEmpty());
    QCOMPARE(p.link.outstanding(), before);
    p.answer();
    QCOMPARE(p.sent(), QList<QByteArray>{"JOGOFF"});
    QCOMPARE(p.prompt.shown.size(), 0);
}

void TestSafety::stopWhileDialogsAreOpen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("version") << QStringLiteral("version");
    QTest::newRow("capture wait") << QStringLiteral("capture");
}

// exec and run block in the dialog's own event loop, so the check runs in a zero-delay timer that
// fires inside that loop. The locals captured by reference outlive it because the loop ends before
// this function returns. A failing QVERIFY inside the lambda returns only from the lambda, leaving
// checked false, so checked is verified afterwards. The lambda's d->hide() is what ends the loop.
void TestSafety::stopWhileDialogsAreOpen()
{
    QFETCH(QString, dialog);
    Program p;
    p.activate(p.program->hmon(), QStringLiteral("menu"));
    QList<QByteArray> seen;
    bool checked = false;
    // The two operands of ?: must have one type, hence the cast of the version dialog.
    QDialog *d = dialog == QLatin1String("version") ? static_cast<QDialog *>(p.program->version())
                                                    : p.program->yomitoriChu();
    // Inside the dialog's own event loop: the key goes to the dialog, the line goes on.
    QTimer::singleShot(0, d, [&] {
        QVERIFY(d->isVisible());
        p.answer(2);
        p.sent();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_F12);
        QVERIFY(p.sent().isEmpty());  // after the outstanding answer, not over it
        p.answer();
        seen = p.sent();
        checked = true;
        d->hide();
    });
    if (d == p.program->version())
        d->exec();
    else
        p.program->hmon()->run();
    QVERIFY(checked);
    QCOMPARE(seen, QList<QByteArray>{"JOGOFF"});
}

void TestSafety::stopButton()
{
    Program p;
    QPushButton *b = p.program->stopControl()->button();
    QCOMPARE(p.window->menuBar()->cornerWidget(Qt::TopRightCorner), b);
    QVERIFY(b->isVisible());
    QCOMPARE(b->text(), QStringLiteral("STOP"));
    QVERIFY(b->toolTip().endsWith(QStringLiteral("[F12]")));
    // NoFocus keeps a click on STOP from taking focus, so the focused widget stays where the user
    // left it.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    // Pressed with a panel command still waiting: the stop takes its place.
    p.program->commComm()->CmdJOG[0]->click();
    QCOMPARE(p.link.queued(), QByteArray("PJOG"));
    b->click();
    QCOMPARE(p.link.queued(), QByteArray("JOGOFF"));
    p.sent();
    p.answer();
    QCOMPARE(p.sent(), QList<QByteArray>{"JOGOFF"});
}

void TestSafety::stopRefusedShown_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Japanese") << false;
}

void TestSafety::stopRefusedShown()
{
    QFETCH(bool, english);
    Program p(SimDrive::Family::DV410, english);
    // The stop waits for the outstanding poll: after one answer, JOGOFF is the request
    // outstanding.
    p.program->stopControl()->stop();
    p.answer();
    QCOMPARE(p.link.outstanding(), QByteArray("JOGOFF"));
    // Fed by hand instead of through answer, so the drive's own answer is replaced by a code 1.
    // The answerLine rows show that code 1 is displayed as refused.
    p.line.feed(frameOf("JOGOFF;1"));
    TitleBar *t = p.program->titleBar();
    QCOMPARE(t->stripText(), textFor(TextId::StopRefused, english));
    QCOMPARE(p.program->commComm()->LblRecv->text(),
             QStringLiteral("<STX>99;JOGOFF;1<ETX> ") +
                 (english ? QStringLiteral("refused") : QStringLiteral("拒否")));
    QCOMPARE(p.prompt.shown.size(), 0);  // said, not asked
    // It stays through the polls and goes when a stop is accepted.
    p.answer(4);
    QCOMPARE(t->stripText(), textFor(TextId::StopRefused, english));
    p.program->stopControl()->stop();
    p.answer(2);
    QCOMPARE(t->stripText(), QString());
}

void TestSafety::jogShown()
{
    // DV730 drive. The panel's JOG label is hidden until a jog runs.
    Program p(SimDrive::Family::DV730);
    CommComm *panel = p.program->commComm();
    TitleBar *t = p.program->titleBar();
    QVERIFY(panel->LblJogRun->isHidden());
    // Each command is queued and given two answers: the outstanding poll and the command itself.
    // Two further answers let the program show the jog state in the strip and the label.
    for (const QByteArray c : {"SVON", "NJOG"}) {
        p.link.queueCommand(c);
        p.answer(2);
    }
    p.answer(2);
    QCOMPARE(t->stripText(), QStringLiteral("JOG reverse"));
    QVERIFY(panel->LblJogRun->isVisible());
    QCOMPARE(panel->LblJogRun->text(), QStringLiteral("JOG reverse"));
    // F12 from the panel, then three answers for the stop and the polls after it, clear both
    // indications.
    QTest::keyClick(panel, Qt::Key_F12);
    p.answer(3);
    QCOMPARE(t->stripText(), QString());
    QVERIFY(panel->LblJogRun->isHidden());
}

// The suffix follows the last field: 0 adds nothing, 1 adds refused, 2 adds unknown command, each
// in the chosen language. More than two fields, or a two-digit code, add nothing. A frame ended by
// framing::EOT shows <EOT> and still gets the refusal suffix.
void TestSafety::answerLine_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::newRow("done") << frameOf("SVON;0") << true << "<STX>99;SVON;0<ETX>";
    QTest::newRow("refused") << frameOf("SVON;1") << true << "<STX>99;SVON;1<ETX> refused";
    QTest::newRow("refused ja") << frameOf("SVON;1") << false << "<STX>99;SVON;1<ETX> 拒否";
    QTest::newRow("unknown") << frameOf("PINT;2") << true << "<STX>99;PINT;2<ETX> unknown command";
    QTest::newRow("unknown ja") << frameOf("PINT;2") << false
                                << "<STX>99;PINT;2<ETX> 未知のコマンド";
    QTest::newRow("more fields") << frameOf("XY;1;2") << true << "<STX>99;XY;1;2<ETX>";
    QTest::newRow("other code") << frameOf("XY;12") << true << "<STX>99;XY;12<ETX>";
    // The literal is split so that the digits 99 are not read as part of the hex escape before
    // them.
    QTest::newRow("EOT end") << (QByteArray("\x02"
                                            "99;ARST;1") +
                                 framing::EOT)
                             << true << "<STX>99;ARST;1<EOT> refused";
}

void TestSafety::answerLine()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, english);
    QFETCH(QString, text);
    // The global qualifier reaches the free function, which this slot's same name would otherwise
    // hide.
    QCOMPARE(::answerLine(frame, english), text);
    Program p(SimDrive::Family::DV410, english);
    // Fed without a request from the program; the panel's received line must still show the same
    // text as the free function.
    p.line.feed(frame);
    QCOMPARE(p.program->commComm()->LblRecv->text(), text);
}

void TestSafety::editorKeysFromAnyFocus_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("menu") << QStringLiteral("menu");
    QTest::newRow("title click") << QStringLiteral("click");
    QTest::newRow("tab click") << QStringLiteral("tab");
    QTest::newRow("file button") << QStringLiteral("button");
    QTest::newRow("window frame") << QStringLiteral("frame");
}

// Every route other than the menu starts with a title click, then moves the focus: onto the fourth
// tab, onto a file button by Tab, or onto the subwindow frame. From that focus, F5 is ignored
// while its button is off, and F4 starts a read that keeps its own button off until the read ends.
void TestSafety::editorKeysFromAnyFocus()
{
    QFETCH(QString, how);
    Program p;
    Prm_Writ *e = p.program->prmWrit();
    p.activate(p.program->ioMon(), QStringLiteral("menu"));
    p.activate(e, how == QLatin1String("menu") ? how : QStringLiteral("click"));
    if (how == QLatin1String("tab")) {
        QTabBar *bar = e->SSTabPrm->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        QCOMPARE(e->SSTabPrm->currentIndex(), 3);
    } else if (how == QLatin1String("button")) {
        e->CmdFile[0]->setFocus(Qt::TabFocusReason);
    } else if (how == QLatin1String("frame")) {
        p.sub(e)->setFocus(Qt::OtherFocusReason);
    }
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus == p.sub(e) || p.sub(e)->isAncestorOf(focus));

    // F5 while its button is off does nothing; F4 reads.
    QVERIFY(!e->CmdRW[1]->isEnabled());
    QTest::keyClick(focus, Qt::Key_F5);
    QVERIFY(p.link.queued().isEmpty());
    QTest::keyClick(focus, Qt::Key_F4);
    QVERIFY(!e->CmdRW[0]->isEnabled());
    // At most eight answers, so a read that never finishes fails the check below instead of
    // looping.
    for (int i = 0; i < 8 && !e->CmdRW[0]->isEnabled(); ++i)
        p.answer();
    QVERIFY(e->CmdRW[0]->isEnabled());
    QVERIFY(e->CmdRW[1]->isEnabled());
    // Now F5 writes, from the same focus.
    p.sent();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(!e->CmdRW[1]->isEnabled());
    p.answer();
    // The first request written after F5 must be a write of block 00.
    QVERIFY(p.sent().first().startsWith("W;00;"));
}

// With a DV730 drive, the notice shows before any read, and the start-up values stay in the boxes
// until the read completes.
void TestSafety::familyChangeDefaultsAndNotice()
{
    Program p(SimDrive::Family::DV730);
    Prm_Writ *e = p.program->prmWrit();
    QVERIFY(e->LblNotRead->isVisible());
    QCOMPARE(e->LblNotRead->text(), textFor(TextId::NotReadYet, true));
    QCOMPARE(e->boxText(2), QStringLiteral("0"));  // the start-up values stay
    e->CmdRW[0]->click();
    for (int i = 0; i < 8 && !e->readFromDrive(); ++i)
        p.answer();
    QVERIFY(e->readFromDrive());
    QVERIFY(e->LblNotRead->isHidden());
    QCOMPARE(e->boxText(0), QString::number(p.drive.param(0)));

    // Another family on the line: its defaults, and the notice again until a complete read.
    p.drive.setFamily(SimDrive::Family::DV410);
    p.answer(2);
    QCOMPARE(p.g.DriveFamily, QStringLiteral("DV410"));
    QVERIFY(e->LblNotRead->isVisible());
    for (int n = 0; n < params::kParamCount; ++n) {
        QCOMPARE(e->boxText(n), params::defaultValue(params::Family::DV410, n));
        QCOMPARE(p.g.PrmValueTable[n], e->boxText(n));
    }
    // The same family again after a time-out keeps what the boxes hold, but not the claim
    // that it came from this drive.
    e->setBoxText(3, QStringLiteral("77"));
    e->setReadFromDrive(true);
    // Set by hand in place of a real time-out, with the drive's family unchanged.
    p.g.FamilyReinit = 1;
    p.answer(2);
    QCOMPARE(e->boxText(3), QStringLiteral("77"));
    QVERIFY(!e->readFromDrive());
}

// Four label positions are sampled, an input and an output from each end. Switching the drive's
// family and giving two answers renames them. For DV410 the fourteenth I/O label and the fourth
// output row are hidden, and switching back restores the DV730 names.
void TestSafety::ioNamesFollowTheFamily()
{
    Program p(SimDrive::Family::DV730);
    IOMon *io = p.program->ioMon();
    // Captures the I/O monitor pointer and rereads the labels on each call, so one lambda serves
    // every check.
    auto names = [io] {
        QStringList out;
        for (int i : {0, 4, 10, 13})
            out << io->LblIO[i]->text();
        return out;
    };
    QCOMPARE(names(), (QStringList{"IN1", "IN5", "OUT1", "OUT4"}));
    QVERIFY(io->LblIO[13]->isVisible() && io->LblOUT[3]->isVisible());
    p.drive.setFamily(SimDrive::Family::DV410);
    p.answer(2);
    QCOMPARE(names(), (QStringList{"S-ON", "CLEAR", "READY", "P0_OUT"}));
    QVERIFY(io->LblIO[13]->isHidden() && io->LblOUT[3]->isHidden());
    p.drive.setFamily(SimDrive::Family::DV730);
    p.answer(2);
    QCOMPARE(names(), (QStringList{"IN1", "IN5", "OUT1", "OUT4"}));
}

void TestSafety::staleAfterPortFailureAndDeviceLoss_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("strip");
    QTest::newRow("port select") << "select" << true << "No port";
    QTest::newRow("port select ja") << "select" << false << "ポートなし";
    QTest::newRow("device lost") << "lost" << true << "Link down";
    QTest::newRow("device lost ja") << "lost" << false << "通信断";
}

// Each of the three views is activated and given three answers, so every listed value is fresh and
// enabled before the failure. The failure is either a port choice that cannot open or a lost
// device. Either way the line must close, the strip must name the cause in the program's language,
// and every value must grey out.
void TestSafety::staleAfterPortFailureAndDeviceLoss()
{
    QFETCH(QString, failure);
    QFETCH(bool, english);
    QFETCH(QString, strip);
    Program p(SimDrive::Family::DV410, english);
    TitleBar *t = p.program->titleBar();
    CommComm *panel = p.program->commComm();
    IOMon *io = p.program->ioMon();
    Mon2 *mon = p.program->mon2();
    // Fresh answers for every view.
    for (QWidget *w :
         {static_cast<QWidget *>(io), static_cast<QWidget *>(mon), static_cast<QWidget *>(panel)}) {
        p.activate(w, QStringLiteral("menu"));
        p.answer(3);
    }
    const QList<QWidget *> values{t->Lblsoft1,   t->Lblsoft2,     t->LblMSEL,   panel->LblPnt,
                                  panel->LblMON, panel->LblON[0], io->LblIN[0], io->LblOUT[0],
                                  mon->LblSS[0], mon->LblDt[0]};
    for (QWidget *w : values)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QCOMPARE(t->stripText(), QString());

    if (failure == QLatin1String("select")) {
        // The fake line refuses to open this device name with NoSuchPort. The prompt supplies that
        // name and confirms the port dialog.
        p.line.openFailures[QStringLiteral("/dev/nothing")] = SerialLine::OpenResult::NoSuchPort;
        p.prompt.answerText(QStringLiteral("/dev/nothing"));
        p.prompt.answer(Prompt::Answer::Ok);
        p.link.PortSelect();
    } else {
        p.line.loseDevice();
    }
    QVERIFY(!p.line.isOpen());
    QCOMPARE(t->stripText(), strip);
    for (QWidget *w : values)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

    // The port back: each value turns live with its own next answer.
    if (failure == QLatin1String("select")) {
        p.prompt.answerText(QStringLiteral("1"));
        p.link.PortSelect();
    } else {
        // Exactly the link's reopen period of ticks, after which the line must be open again.
        for (int i = 0; i < DriveLink::kReopenTicks; ++i)
            p.link.tick();
    }
    QVERIFY(p.line.isOpen());
    QCOMPARE(t->stripText(), QString());
    p.answer(3);  // "S", the panel's "MON", "S"
    for (QWidget *w : values) {
        // The I/O rows and the numbers wait for answers of their own windows.
        const bool ownAnswer = w == io->LblIN[0] || w == io->LblOUT[0] || w == mon->LblDt[0];
        // After the port returns, a value is enabled exactly when it does not need an answer of
        // its own window. LblIN[0] turns live only once the I/O monitor is active and answered.
        QVERIFY2(w->isEnabled() != ownAnswer, qPrintable(w->objectName()));
    }
    p.activate(io, QStringLiteral("menu"));
    p.answer(3);
    QVERIFY(io->LblIN[0]->isEnabled());
}

KTV_TEST_MAIN(TestSafety)
#include "tst_safety.moc"
