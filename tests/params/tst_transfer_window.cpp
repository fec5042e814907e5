/*
 * Drives the assembled program's windows on a fake serial line, answering each request by hand.
 * After each step it checks the command of the request last sent. start brings the program up,
 * answers the first status request, and checks the title bar and the editor's buttons; readAll
 * then answers the two read blocks. Each frame fed must answer the request outstanding at that
 * moment, which is why status and answerPoll first look at what the link is waiting for. The tests
 * cover reading, editing and writing with the EEPROM notice, a write whose answer never comes, and
 * how status answers of different families change several windows.
 */
#include "Alarm.h"
#include "AppGlobals.h"
#include "Assembly.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "IOMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "MenteAlarm.h"
#include "Mon2.h"
#include "Prm_Writ.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TitleBar.h"
#include "tst_transfer_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using frames::command;

// The transfer and the status handler as the main window wires them: editor buttons and boxes,
// the EEPROM notice and the motor model on the title bar.
class TestTransferWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readEditWriteAndEepromNotice_data();
    void readEditWriteAndEepromNotice();
    void lostWriteHidesNoticeAndDisablesButtons();
    void familyAdaptationAcrossWindows_data();
    void familyAdaptationAcrossWindows();

private:
    void start(bool maintenance);
    void feed(const QByteArray &frame) { rig->line.feed(frame); }
    // The drive answers the outstanding request (a status answer for "S").
    void answerPoll()
    {
        // Picks the answer by the kind of the outstanding request: a status request gets a DV410
        // status answer with word 0, and any other kind gets an empty answer of its own kind.
        const QByteArray kind = framing::kindOf(rig->link.outstanding());
        feed(kind == "S" ? frames::status("DV410", 0, 7) : frames::answer(kind));
    }
    // A status answer, once the window's poll that may be outstanding has had its own answer.
    void status(quint32 word = 0)
    {
        // Without this, the status frame would be taken as the answer to the window's "IO" poll.
        if (rig->link.outstanding() == "IO")
            answerPoll();
        feed(frames::status("DV410", word, 7));
    }
    // frames::command strips the STX, the "99;" header and the EOT.
    QByteArray sent() const { return command(rig->line.last()); }
    Prm_Writ *editor() const { return program->prmWrit(); }
    void readAll();

    std::unique_ptr<LinkRig<>> rig;
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;
};

void TestTransferWindow::init()
{
    rig = std::make_unique<LinkRig<>>();
    program = std::make_unique<Assembly>(rig->g, rig->link, rig->prompt);
    window = &program->window();
}

void TestTransferWindow::cleanup()
{
    // The program was built from the rig's globals, link and prompt, so it is released first.
    program.reset();
    rig.reset();
}

void TestTransferWindow::start(bool maintenance)
{
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    program->startUp(settings);
    if (maintenance)
        window->SetMaintenanceView(true);
    // Start-up begins with a status request. After a DV410 answer with model 7 the title bar shows
    // the motor name, and only reading is offered until a read completes.
    QCOMPARE(sent(), QByteArray("S"));
    status(0);
    QCOMPARE(program->titleBar()->LblMSEL->text(), QStringLiteral("MQM-20-B01"));
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
}

void TestTransferWindow::readAll()
{
    // The read waits for a status answer before sending "R;00" (parameters 0 to 49) and then
    // "R;01" (50 to 79). Both buttons come on when the second block is in.
    editor()->CmdRW[0]->click();
    QVERIFY(!editor()->CmdRW[0]->isEnabled());
    status(0);
    QCOMPARE(sent(), QByteArray("R;00"));
    feed(frames::readBlock(0, 49));
    QCOMPARE(sent(), QByteArray("R;01"));
    feed(frames::readBlock(50, 79));
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QVERIFY(editor()->CmdRW[1]->isEnabled());
}

void TestTransferWindow::readEditWriteAndEepromNotice_data()
{
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("normal") << false;
    QTest::newRow("maintenance") << true;
}

void TestTransferWindow::readEditWriteAndEepromNotice()
{
    QFETCH(bool, maintenance);
    start(maintenance);
    readAll();
    // Values come from frames::driveValue: parameter 2 is -5; parameter 30 is 26, shown as "1A"
    // because its tag is "H"; parameter 79 is 3 × 79 = 237.
    QCOMPARE(editor()->TxtPrm[2]->text(), QStringLiteral("-5"));
    QCOMPARE(editor()->TxtPrm[30]->text(), QStringLiteral("1A"));
    QCOMPARE(editor()->TxtPrm[79]->text(), QStringLiteral("237"));

    editor()->TxtPrm[3]->setText(QStringLiteral("77"));
    editor()->TxtPrm[60]->setText(QStringLiteral("1000"));
    editor()->TxtPrm[65]->setText(QStringLiteral("5"));  // the drive's motor code 1
    EEPROMWriteForm *notice = program->eepromWriteForm();
    QVERIFY(!notice->isVisible());
    // On the click, the notice shows and the write button goes off before anything is sent.
    editor()->CmdRW[1]->click();
    QVERIFY(notice->isVisible());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());

    answerPoll();  // the block follows the answer to the poll on the line
    const QList<QByteArray> block0 = sent().split(';');
    // The fields are "W", the block number and fifty values, with parameter n at index 2 + n; 77
    // goes out as hexadecimal "4D".
    QCOMPARE(block0.size(), 52);
    QCOMPARE(block0.at(2 + 3), QByteArray("4D"));
    // A hexadecimal box's text "1A" goes out unchanged.
    QCOMPARE(block0.at(2 + 30), QByteArray("1A"));
    feed(frames::answer("W"));
    // Block 1 is written only in maintenance mode: thirty values for parameters 50 to 79, with
    // 1000 sent as "3E8" at index 2 + 10.
    if (maintenance) {
        const QList<QByteArray> block1 = sent().split(';');
        QCOMPARE(block1.size(), 32);
        QCOMPARE(block1.at(2 + 10), QByteArray("3E8"));
        feed(frames::answer("W"));
    }
    // After the last block a status request follows and the write button is on again, while the
    // notice stays.
    QCOMPARE(sent(), QByteArray("S"));
    QVERIFY(editor()->CmdRW[1]->isEnabled());

    // Bit 29 of the status word keeps the notice up; the first word without it hides the notice.
    status(1u << 29);  // the drive is still storing
    QVERIFY(notice->isVisible());
    status(0);
    QVERIFY(!notice->isVisible());
}

void TestTransferWindow::lostWriteHidesNoticeAndDisablesButtons()
{
    start(false);
    readAll();
    editor()->TxtPrm[65]->setText(QStringLiteral("9"));
    editor()->CmdRW[1]->click();
    answerPoll();
    QVERIFY(sent().startsWith("W;00;"));
    QVERIFY(program->eepromWriteForm()->isVisible());
    // Scripted for the error prompt that the lost write raises.
    rig->prompt.answer(Prompt::Answer::Cancel);
    // No answer to the write comes. Sixteen ticks run the link into its time-out, which shows the
    // error once, hides the notice and turns both editor buttons off.
    for (int i = 0; i < 16; ++i)
        rig->link.tick();
    QCOMPARE(rig->prompt.texts(), QStringList{"Communication went wrong."});
    QVERIFY(!program->eepromWriteForm()->isVisible());
    QVERIFY(!editor()->CmdRW[0]->isEnabled());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
    // The next status answer re-adapts and reading is possible again.
    status(0);
    readAll();
}

void TestTransferWindow::familyAdaptationAcrossWindows_data()
{
    // Family texts of successive status answers; what the windows show after the last.
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<bool>("dv730Rows");    // analogue command row, PINT/NINT, deviation clear
    QTest::addColumn<bool>("vmRow");        // VM row of the status display
    QTest::addColumn<bool>("history");      // maintenance alarm history
    QTest::addColumn<QString>("monitor3");  // command panel's monitor item 3
    QTest::addColumn<QString>("input0");    // first input name of the I/O monitor
    QTest::addColumn<QString>("tag15");     // editor tag of parameter 15
    // A DV410 status leaves the I/O monitor's designed input name, hence the empty input0.
    QTest::newRow("first DV410") << false << QStringList{"DV410"} << false << false << false
                                 << "03:Command Pulses Frequency"
                                 << ""
                                 << "T";
    QTest::newRow("DV730 normal") << false << QStringList{"DV730"} << true << false << false
                                  << "03:Non"
                                  << "IN1"
                                  << "";
    QTest::newRow("DV730 maintenance")
        << true << QStringList{"DV730"} << true << true << true << "03:Non"
        << "IN1"
        << "";
    // The I/O names follow the family back; the editor's tags stay as the DV730 left them.
    QTest::newRow("DV730 then DV410 names back, tags kept")
        << true << QStringList{"DV730", "DV410"} << false << false << false
        << "03:Command Pulses Frequency"
        << ""
        << "";
    // The unknown family text is still stored in DriveFamily, but every window keeps the DV730
    // state the first answer gave it.
    QTest::newRow("unknown family changes no window")
        << true << QStringList{"DV730", "XYZ"} << true << true << true << "03:Non"
        << "IN1"
        << "";
}

void TestTransferWindow::familyAdaptationAcrossWindows()
{
    QFETCH(bool, maintenance);
    QFETCH(QStringList, families);
    QFETCH(bool, dv730Rows);
    QFETCH(bool, vmRow);
    QFETCH(bool, history);
    QFETCH(QString, monitor3);
    QFETCH(QString, input0);
    QFETCH(QString, tag15);
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    // Unlike start, this feeds the status frames straight after start-up, without checking what
    // was sent.
    program->startUp(settings);
    if (maintenance)
        window->SetMaintenanceView(true);
    // Taken before any status answer, so an empty input0 means the label must still show this
    // text.
    const QString designedInput0 = program->ioMon()->LblIO[0]->text();
    for (const QString &family : families)
        feed(frames::status(family, 0, 7));

    // After each of these sequences, even one ending in an unknown family, FamilyKnown is 1 and
    // only reading is offered.
    QCOMPARE(rig->g.FamilyKnown, 1);
    QCOMPARE(rig->g.DriveFamily, families.last());
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
    Mon2 *mon2 = program->mon2();
    // Each label is checked together with its caption, shown exactly when the row's flag is set.
    QCOMPARE(!mon2->LblDt[9]->isHidden(), dv730Rows);
    QCOMPARE(!mon2->DtCaption[9]->isHidden(), dv730Rows);
    QCOMPARE(!mon2->LblDt[10]->isHidden(), vmRow);
    QCOMPARE(!mon2->DtCaption[10]->isHidden(), vmRow);
    QCOMPARE(!program->alarm()->CmdPCL->isHidden(), dv730Rows);
    QCOMPARE(!program->commComm()->CmdJOG[3]->isHidden(), dv730Rows);
    QCOMPARE(!program->commComm()->CmdJOG[4]->isHidden(), dv730Rows);
    QCOMPARE(program->commComm()->CmbMON->itemText(3), monitor3);
    // The maintenance alarm history's sub-window shows only when the history column is true.
    QCOMPARE(!window->subWindowOf(program->menteAlarm())->isHidden(), history);
    QCOMPARE(program->ioMon()->LblIO[0]->text(), input0.isEmpty() ? designedInput0 : input0);
    QCOMPARE(editor()->boxTag(15), tag15);
}

KTV_TEST_MAIN(TestTransferWindow)
#include "tst_transfer_window.moc"
