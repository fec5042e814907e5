// The status, I/O and alarm views and the command panel against the simulated drive: requests
// go through the real link, answers come from the drive's own protocol code.
#include "Alarm.h"
#include "AppGlobals.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "IOMon.h"
#include "MenteAlarm.h"
#include "Mon2.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "StatusHandler.h"
#include "TestMain.h"
#include "ViewsLogic.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// A serial line wired to a simulated drive. Answers are held until the test delivers them, so
// that the link never re-enters its receive path from its own write.
class SimLine : public SerialLine
{
public:
    explicit SimLine(SimDrive &drive) : m_drive(drive) {}
    OpenResult open(const QString &) override
    {
        m_open = true;
        return OpenResult::Ok;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString settings() const override { return QStringLiteral("9600,N,8,1"); }
    QString setSettings(const QString &) override { return {}; }
    void write(const QByteArray &bytes) override { m_pending += m_drive.receive(bytes); }
    QByteArray readPending() override { return {}; }

    // Delivers what the drive has answered so far.
    void deliver()
    {
        const QByteArray bytes = std::exchange(m_pending, {});
        if (!bytes.isEmpty())
            Q_EMIT received(bytes);
    }

private:
    SimDrive &m_drive;
    QByteArray m_pending;
    bool m_open = false;
};

}  // namespace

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
            line->deliver();
        }
    }

    SimDrive *drive = nullptr;
    SimLine *line = nullptr;
    AppGlobals *g = nullptr;
    ScriptedPrompt *prompt = nullptr;
    DriveLink *link = nullptr;
    StatusHandler *status = nullptr;
    Mon2 *mon2 = nullptr;
    IOMon *io = nullptr;
    Alarm *alarm = nullptr;
    MenteAlarm *mente = nullptr;
    CommComm *panel = nullptr;
    QString active;
    QList<QByteArray> commands;  // as the drive received them
};

void TestViewsSim::init()
{
    drive = new SimDrive(SimDrive::Family::DV730);
    line = new SimLine(*drive);
    g = new AppGlobals;
    g->LanguageMode = QStringLiteral("English");
    g->MaintenanceMode = true;
    prompt = new ScriptedPrompt;
    link = new DriveLink(*g, *line, *prompt);
    status = new StatusHandler(*g, *link);
    mon2 = new Mon2(*g, *link, *prompt);
    io = new IOMon(*g, *link, *prompt);
    alarm = new Alarm(*g, *link, *prompt);
    mente = new MenteAlarm(*g, *link, *prompt);
    panel = new CommComm(*g, *link, *prompt);
    mon2->applyCaptions(true);
    io->applyCaptions(true);
    alarm->applyCaptions(true);
    mente->applyCaptions(true);
    panel->applyCaptions(true);
    mon2->setMaintenanceView(true);
    connect(status, &StatusHandler::statusFlags, mon2, &Mon2::updateStatusFlags);
    connect(status, &StatusHandler::pointValue, panel, &CommComm::showPoint);
    connect(status, &StatusHandler::panelLamps, panel, &CommComm::showLamps);
    active.clear();
    commands.clear();
    link->setActiveTagSource([this] { return active; });
    connect(drive, &SimDrive::exchanged, this,
            [this](const QByteArray &command, const QByteArray &) { commands << command; });
    link->CommStart();
    run(2);  // the first status answer adapts the windows to the drive's family
}

void TestViewsSim::cleanup()
{
    for (QObject *o : std::initializer_list<QObject *>{panel, mente, alarm, io, mon2, status, link})
        delete o;
    delete prompt;
    delete g;
    delete line;
    delete drive;
}

void TestViewsSim::eachWindowAlternatesItsRequestWithStatus_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QByteArray>("request");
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
    run(2);
    commands.clear();
    run(4);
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
    QCOMPARE(mon2->LblSS[6]->text(), views::kOff);
    QVERIFY(panel->LblOFF[0]->autoFillBackground());

    panel->CmdON[0]->click();
    run(4);
    QVERIFY(drive->servoOn());
    QVERIFY(commands.contains("SVON"));
    QVERIFY(panel->LblRecv->text().contains(QLatin1String("SVON")));
    QCOMPARE(mon2->LblSS[6]->text(), views::kOn);
    QVERIFY(panel->LblON[0]->autoFillBackground());
    QVERIFY(!panel->LblOFF[0]->autoFillBackground());

    QTest::keyClick(panel, Qt::Key_F1);  // forward jog
    run(40, 20);
    QVERIFY2(drive->speed() > 0, qPrintable(drive->describe()));
    QVERIFY(panel->LblON[6]->autoFillBackground());
    QVERIFY(!panel->LblOFF[6]->autoFillBackground());
    QVERIFY(mon2->LblDt[0]->text().toInt() > 0);

    QTest::keyClick(panel, Qt::Key_F3);  // jog stop
    run(60, 20);
    QVERIFY(panel->LblOFF[6]->autoFillBackground());
    QVERIFY(!panel->LblON[6]->autoFillBackground());
}

void TestViewsSim::alarmLampHistoryResetAndClear()
{
    active = QStringLiteral("0");
    drive->raiseAlarm(3);
    run(4);
    const QColor red = QColor::fromRgb(Alarm::kLit);
    QCOMPARE(alarm->LblAlarm[3]->palette().color(QPalette::Window), red);
    QCOMPARE(alarm->LblHist[0]->text(), QStringLiteral("Regeneration Abnormal"));
    QCOMPARE(mon2->LblSS[0]->text(), views::kOn);  // the status word's alarm bit

    QTest::keyClick(alarm, Qt::Key_F1);
    run(4);
    QVERIFY(commands.contains("ARST"));
    QCOMPARE(drive->alarmWord(), 0u);
    QCOMPARE(alarm->LblAlarm[3]->palette().color(QPalette::Window), QColor::fromRgb(Alarm::kUnlit));

    active = QStringLiteral("5");
    run(4);
    QCOMPARE(mente->LblHist[0]->text(), QStringLiteral("Regeneration Abnormal"));

    active = QStringLiteral("0");
    QTest::keyClick(alarm, Qt::Key_F2);
    run(4);
    QVERIFY(commands.contains("HCL"));
    QCOMPARE(alarm->LblHist[0]->text(), QString());
}

void TestViewsSim::inputsFollowTheDrive()
{
    active = QStringLiteral("1");
    run(2);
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
    QVERIFY(!mon2->LblDt[10]->isHidden());
    drive->setFamily(SimDrive::Family::DV410);
    active = QStringLiteral("4");
    run(4);
    QVERIFY(mente->isHidden());
    QVERIFY(alarm->CmdPCL->isHidden());
    QVERIFY(panel->CmdJOG[3]->isHidden());
    QVERIFY(mon2->LblDt[9]->isHidden());
    QVERIFY(mon2->LblDt[10]->isHidden());
    QCOMPARE(panel->CmbMON->itemText(16), QStringLiteral("10:Servo Status"));

    commands.clear();
    QTest::keyClick(panel, Qt::Key_F4);  // no PINT for this family
    QTest::keyClick(panel->CmbMON, Qt::Key_F5);
    run(4);
    QVERIFY(!commands.contains("PINT"));
    QVERIFY(!commands.contains("NINT"));
    QVERIFY(commands.contains("MON;0"));

    panel->CmdON[0]->click();
    QTest::keyClick(panel, Qt::Key_F2);  // reverse jog, given before the servo-on has left
    run(2);
    QVERIFY(commands.contains("NJOG"));
    QVERIFY(!commands.contains("SVON"));  // replaced, as a queued command is
}

KTV_TEST_MAIN(TestViewsSim)
#include "tst_views_sim.moc"
