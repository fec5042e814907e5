// The status, I/O and alarm views and the command panel against the simulated drive: requests
// go through the real link, answers come from the drive's own protocol code.
#include "Alarm.h"
#include "CommComm.h"
#include "IOMon.h"
#include "LinkRig.h"
#include "MenteAlarm.h"
#include "Mon2.h"
#include "SimLine.h"
#include "StatusHandler.h"
#include "TestMain.h"
#include "ViewsLogic.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

// A fixture wired as the application is: a simulated DV730 drive behind a LinkRig, a status
// handler feeding Mon2 and the command panel, and every view sharing the rig's globals, link and
// prompt. init rebuilds it all for each test.
class TestViewsSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void eachWindowAlternatesItsRequestWithStatus_data();
    void eachWindowAlternatesItsRequestWithStatus();
    void servoAndJogFromThePanel();
    void alarmLampHistoryResetAndClear();
    void inputsFollowTheDrive();
    void firstFamilyDrive();

private:
    // Runs the cycle: each turn the drive's clock moves on and its answer is delivered.
    void run(int turns, qint64 msPerTurn = 10)
    {
        for (int i = 0; i < turns; ++i) {
            drive->advance(msPerTurn);
            rig->line.deliver();
        }
    }

    std::unique_ptr<SimDrive> drive;
    std::unique_ptr<LinkRig<SimLine>> rig;
    std::unique_ptr<StatusHandler> status;
    std::unique_ptr<Mon2> mon2;
    std::unique_ptr<IOMon> io;
    std::unique_ptr<Alarm> alarm;
    std::unique_ptr<MenteAlarm> mente;
    std::unique_ptr<CommComm> panel;
    // The tag the link reads, through setActiveTagSource, to pick the window whose request
    // alternates with status.
    QString active;
    QList<QByteArray> commands;  // as the drive received them
};

void TestViewsSim::init()
{
    drive = std::make_unique<SimDrive>(SimDrive::Family::DV730);
    rig = std::make_unique<LinkRig<SimLine>>(drive.get());
    AppGlobals &g = rig->g;
    // Language and maintenance mode are set before the windows are built and their captions
    // applied.
    g.LanguageMode = QStringLiteral("English");
    g.MaintenanceMode = true;
    status = std::make_unique<StatusHandler>(g, rig->link);
    mon2 = std::make_unique<Mon2>(g, rig->link, rig->prompt);
    io = std::make_unique<IOMon>(g, rig->link, rig->prompt);
    alarm = std::make_unique<Alarm>(g, rig->link, rig->prompt);
    mente = std::make_unique<MenteAlarm>(g, rig->link, rig->prompt);
    panel = std::make_unique<CommComm>(g, rig->link, rig->prompt);
    mon2->applyCaptions(true);
    io->applyCaptions(true);
    alarm->applyCaptions(true);
    mente->applyCaptions(true);
    panel->applyCaptions(true);
    mon2->setMaintenanceView(true);
    // Status answers reach Mon2's rows and the panel's value and lamps only through these
    // connections.
    connect(status.get(), &StatusHandler::statusFlags, mon2.get(), &Mon2::updateStatusFlags);
    connect(status.get(), &StatusHandler::pointValue, panel.get(), &CommComm::showPoint);
    connect(status.get(), &StatusHandler::panelLamps, panel.get(), &CommComm::showLamps);
    active.clear();
    commands.clear();
    // The lambda returns whatever active holds when the link asks, so a test redirects polling
    // just by assigning active.
    rig->link.setActiveTagSource([this] { return active; });
    connect(drive.get(), &SimDrive::exchanged, this,
            [this](const QByteArray &command, const QByteArray &) { commands << command; });
    rig->link.CommStart();
    run(2);  // the first status answer adapts the windows to the drive's family
}

void TestViewsSim::cleanup()
{
    // The views go first, then the status handler, the rig and the drive last. The windows hold
    // references into the rig, and the rig was built from the drive's pointer.
    panel.reset();
    mente.reset();
    alarm.reset();
    io.reset();
    mon2.reset();
    status.reset();
    rig.reset();
    drive.reset();
}

void TestViewsSim::eachWindowAlternatesItsRequestWithStatus_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QByteArray>("request");
    // Each window's tag, and the request the cycle sends for it between status requests.
    QTest::newRow("Alarm") << "0" << QByteArray("ALM");
    QTest::newRow("IOMon") << "1" << QByteArray("IO");
    QTest::newRow("Mon2") << "2" << QByteArray("VV;FFFF0000;FFFF0000;");
    QTest::newRow("CommComm") << "4" << QByteArray("MON;0");
    QTest::newRow("MenteAlarm") << "5" << QByteArray("MALARM");
}

void TestViewsSim::eachWindowAlternatesItsRequestWithStatus()
{
    QFETCH(QString, tag);
    QFETCH(QByteArray, request);
    active = tag;
    // Two turns let the cycle move to the new tag before counting starts.
    run(2);
    commands.clear();
    run(4);
    // Four turns give four commands: two status requests and two of the window's own, with the
    // first two differing.
    QCOMPARE(commands.size(), 4);
    QCOMPARE(commands.count("S"), 2);
    QCOMPARE(commands.count(request), 2);
    QVERIFY(commands[0] != commands[1]);
}

void TestViewsSim::servoAndJogFromThePanel()
{
    QVERIFY(!panel->CmdJOG[3]->isHidden());  // DV730 offers PINT/NINT
    QVERIFY(!mente->isHidden());             // and, in maintenance, the long history
    active = QStringLiteral("2");
    run(2);
    // Row 6 is the S-ON row, off before the servo is switched on.
    QCOMPARE(mon2->LblSS[6]->text(), views::kOff);
    // The panel marks lamp state with autoFillBackground; here the OFF lamp is filled.
    QVERIFY(panel->LblOFF[0]->autoFillBackground());

    // The click queues SVON; four turns carry it to the drive and bring the new status back.
    panel->CmdON[0]->click();
    run(4);
    QVERIFY(drive->servoOn());
    QVERIFY(commands.contains("SVON"));
    QVERIFY(panel->LblRecv->text().contains(QLatin1String("SVON")));
    QCOMPARE(mon2->LblSS[6]->text(), views::kOn);
    QVERIFY(panel->LblON[0]->autoFillBackground());
    QVERIFY(!panel->LblOFF[0]->autoFillBackground());

    QTest::keyClick(panel.get(), Qt::Key_F1);  // forward jog
    // 40 turns of 20 ms give the drive 800 ms of its own time to pick up speed.
    run(40, 20);
    QVERIFY2(drive->speed() > 0, qPrintable(drive->describe()));
    QVERIFY(panel->LblON[6]->autoFillBackground());
    QVERIFY(!panel->LblOFF[6]->autoFillBackground());
    // Mon2 stays polled under tag 2, so its first value row shows a positive value while jogging.
    QVERIFY(mon2->LblDt[0]->text().toInt() > 0);

    QTest::keyClick(panel.get(), Qt::Key_F3);  // jog stop
    // 60 turns of 20 ms, 1200 ms, for the jog to stop and the lamps to swap back.
    run(60, 20);
    QVERIFY(panel->LblOFF[6]->autoFillBackground());
    QVERIFY(!panel->LblON[6]->autoFillBackground());
}

void TestViewsSim::alarmLampHistoryResetAndClear()
{
    active = QStringLiteral("0");
    // Alarm 3 should light lamp 3 and put its name on the first history line.
    drive->raiseAlarm(3);
    run(4);
    const QColor red = QColor::fromRgb(Alarm::kLit);
    QCOMPARE(alarm->LblAlarm[3]->palette().color(QPalette::Window), red);
    QCOMPARE(alarm->LblHist[0]->text(), QStringLiteral("Regeneration Abnormal"));
    QCOMPARE(mon2->LblSS[0]->text(), views::kOn);  // the status word's alarm bit

    QTest::keyClick(alarm.get(), Qt::Key_F1);
    run(4);
    QVERIFY(commands.contains("ARST"));
    QCOMPARE(drive->alarmWord(), 0u);
    QCOMPARE(alarm->LblAlarm[3]->palette().color(QPalette::Window), QColor::fromRgb(Alarm::kUnlit));

    // The maintenance window, tag 5, still lists the alarm after the reset.
    active = QStringLiteral("5");
    run(4);
    QCOMPARE(mente->LblHist[0]->text(), QStringLiteral("Regeneration Abnormal"));

    active = QStringLiteral("0");
    // F2 queues HCL, which empties the alarm window's history.
    QTest::keyClick(alarm.get(), Qt::Key_F2);
    run(4);
    QVERIFY(commands.contains("HCL"));
    QCOMPARE(alarm->LblHist[0]->text(), QString());
}

void TestViewsSim::inputsFollowTheDrive()
{
    active = QStringLiteral("1");
    run(2);
    // With DV730 names, input row 0 is IN1.
    QCOMPARE(io->LblIO[0]->text(), QStringLiteral("IN1"));
    QCOMPARE(io->LblIN[0]->text(), views::kOff);
    drive->setInput(0, true);
    run(4);  // the answer already on its way was made before the change
    QCOMPARE(io->LblIN[0]->text(), views::kOn);
    drive->setInput(0, false);
    run(4);
    QCOMPARE(io->LblIN[0]->text(), views::kOff);
}

void TestViewsSim::firstFamilyDrive()
{
    // Value row 10 is shown while the drive is a DV730.
    QVERIFY(!mon2->LblDt[10]->isHidden());
    drive->setFamily(SimDrive::Family::DV410);
    // Four turns on the panel's tag let a status answer report the new family, so the windows
    // adapt.
    active = QStringLiteral("4");
    run(4);
    QVERIFY(mente->isHidden());
    QVERIFY(alarm->CmdPCL->isHidden());
    QVERIFY(panel->CmdJOG[3]->isHidden());
    QVERIFY(mon2->LblDt[9]->isHidden());
    QVERIFY(mon2->LblDt[10]->isHidden());
    QCOMPARE(panel->CmbMON->itemText(16), QStringLiteral("10:Servo Status"));

    commands.clear();
    QTest::keyClick(panel.get(), Qt::Key_F4);  // no PINT for this family
    QTest::keyClick(panel->CmbMON, Qt::Key_F5);
    run(4);
    QVERIFY(!commands.contains("PINT"));
    QVERIFY(!commands.contains("NINT"));
    // The panel's own poll goes on.
    QVERIFY(commands.contains("MON;0"));

    // The click and the key both land in the single outgoing slot before any turn runs.
    panel->CmdON[0]->click();
    QTest::keyClick(panel.get(), Qt::Key_F2);  // reverse jog, given before the servo-on has left
    run(2);
    QVERIFY(commands.contains("NJOG"));
    QVERIFY(!commands.contains("SVON"));  // replaced, as a queued command is
}

KTV_TEST_MAIN(TestViewsSim)
#include "tst_views_sim.moc"
