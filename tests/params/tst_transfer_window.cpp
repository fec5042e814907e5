#include "AppGlobals.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "FakeSerialLine.h"
#include "MDItbl.h"
#include "Prm_Writ.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TitleBar.h"
#include "tst_transfer_frames.h"

#include <QLabel>
#include <QLineEdit>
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

private:
    void start(bool maintenance);
    void feed(const QByteArray &frame) { line->feed(frame); }
    QByteArray sent() const { return command(line->last()); }
    Prm_Writ *editor() const { return window->prmWrit(); }
    void readAll();

    AppGlobals *g = nullptr;
    FakeSerialLine *line = nullptr;
    ScriptedPrompt *prompt = nullptr;
    DriveLink *link = nullptr;
    MDItbl *window = nullptr;
};

void TestTransferWindow::init()
{
    g = new AppGlobals;
    line = new FakeSerialLine;
    prompt = new ScriptedPrompt;
    link = new DriveLink(*g, *line, *prompt);
    window = new MDItbl(*g, *link, *prompt);
}

void TestTransferWindow::cleanup()
{
    delete window;
    delete link;
    delete prompt;
    delete line;
    delete g;
}

void TestTransferWindow::start(bool maintenance)
{
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    window->startUp(settings);
    if (maintenance)
        window->SetMaintenanceView(true);
    QCOMPARE(sent(), QByteArray("S"));
    feed(frames::status("DV410", 0, 7));
    QCOMPARE(window->titleBar()->LblMSEL->text(), QStringLiteral("MQM-20-B01"));
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
}

void TestTransferWindow::readAll()
{
    editor()->CmdRW[0]->click();
    QVERIFY(!editor()->CmdRW[0]->isEnabled());
    feed(frames::status("DV410", 0, 7));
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
    QCOMPARE(editor()->TxtPrm[2]->text(), QStringLiteral("-5"));
    QCOMPARE(editor()->TxtPrm[30]->text(), QStringLiteral("1A"));
    QCOMPARE(editor()->TxtPrm[79]->text(), QStringLiteral("237"));

    editor()->TxtPrm[3]->setText(QStringLiteral("77"));
    editor()->TxtPrm[60]->setText(QStringLiteral("1000"));
    editor()->TxtPrm[65]->setText(QStringLiteral("5"));  // the drive's motor code 1
    EEPROMWriteForm *notice = window->eepromWriteForm();
    QVERIFY(!notice->isVisible());
    editor()->CmdRW[1]->click();
    QVERIFY(notice->isVisible());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());

    feed(frames::status("DV410", 0, 7));
    const QList<QByteArray> block0 = sent().split(';');
    QCOMPARE(block0.size(), 52);
    QCOMPARE(block0.at(2 + 3), QByteArray("4D"));
    QCOMPARE(block0.at(2 + 30), QByteArray("1A"));
    feed(frames::answer("W"));
    if (maintenance) {
        const QList<QByteArray> block1 = sent().split(';');
        QCOMPARE(block1.size(), 32);
        QCOMPARE(block1.at(2 + 10), QByteArray("3E8"));
        feed(frames::answer("W"));
    }
    QCOMPARE(sent(), QByteArray("S"));
    QVERIFY(editor()->CmdRW[1]->isEnabled());

    feed(frames::status("DV410", 1u << 29, 7));  // the drive is still storing
    QVERIFY(notice->isVisible());
    feed(frames::status("DV410", 0, 7));
    QVERIFY(!notice->isVisible());
}

void TestTransferWindow::lostWriteHidesNoticeAndDisablesButtons()
{
    start(false);
    readAll();
    editor()->TxtPrm[65]->setText(QStringLiteral("9"));
    editor()->CmdRW[1]->click();
    feed(frames::status("DV410", 0, 7));
    QVERIFY(window->eepromWriteForm()->isVisible());
    prompt->answer(Prompt::Answer::Cancel);
    for (int i = 0; i < 16; ++i)
        link->tick();
    QCOMPARE(prompt->texts(), QStringList{"Communication went wrong."});
    QVERIFY(!window->eepromWriteForm()->isVisible());
    QVERIFY(!editor()->CmdRW[0]->isEnabled());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
    // The next status answer re-adapts and reading is possible again.
    feed(frames::status("DV410", 0, 7));
    readAll();
}

KTV_TEST_MAIN(TestTransferWindow)
#include "tst_transfer_window.moc"
