/*
 * Runs read, write and read-back between the assembled program and a simulated drive over a
 * pseudo-terminal, for both drive families, and checks the motor-type question on write. plugDrive
 * makes a drive that keeps its parameters in a state file and puts it behind a fixed link path, so
 * calling it a second time stands for switching the drive off and on with its values kept. start
 * plugs in the drive, starts the program and waits until the family is known. readAll clicks read
 * and compares the family's whole range of boxes with the drive. Commands the drive receives are
 * collected so tests can check that nothing was written.
 */
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "Numbers.h"
#include "Prm_Writ.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "StatusHandler.h"
#include "TestMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

Q_DECLARE_METATYPE(SimDrive::Family)

// Parameter transfer end to end: the program's windows, link and serial port in this process,
// the simulated drive behind a pseudo-terminal, real timers.
class TestE2eTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readWriteReadBackAcrossRestart_data();
    void readWriteReadBackAcrossRestart();
    void motorTypeMismatchNoLeavesDriveAlone();

private:
    void plugDrive(SimDrive::Family family);
    void start(SimDrive::Family family, bool maintenance);
    void readAll();
    Prm_Writ *editor() const { return program->prmWrit(); }
    QString expectedText(int n) const;
    // The DV730 has parameters 0 to 89, the other family 0 to 79.
    int lastParam() const { return rig->g.isDV730() ? 89 : 79; }

    QTemporaryDir dir;
    std::unique_ptr<SimDrive> drive;
    std::unique_ptr<PtyHost> host;
    QByteArrayList requests;  // as the drive received them
    std::unique_ptr<LinkRig<QtSerialLine>> rig;
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;
};

void TestE2eTransfer::init()
{
    QVERIFY(dir.isValid());
    requests.clear();
    rig = std::make_unique<LinkRig<QtSerialLine>>();
    program = std::make_unique<Assembly>(rig->g, rig->link, rig->prompt);
    window = &program->window();
}

void TestE2eTransfer::cleanup()
{
    // The program goes first because it was built on the rig's members; the host goes before the
    // drive it was built on.
    program.reset();
    rig.reset();
    host.reset();
    drive.reset();
}

// A drive that keeps its parameters in a state file, reached through a fixed link path.
void TestE2eTransfer::plugDrive(SimDrive::Family family)
{
    // The old host goes first, before the drive it was built on is replaced and before the new
    // host opens the same path.
    host.reset();
    drive = std::make_unique<SimDrive>(family);
    // An empty string means the state file was accepted; because it lives in dir, a second drive
    // takes up the first one's values.
    QCOMPARE(drive->setStateFile(dir.filePath(QStringLiteral("drive.json"))), QString());
    connect(drive.get(), &SimDrive::exchanged, this,
            [this](const QByteArray &command, const QByteArray &) { requests << command; });
    host = std::make_unique<PtyHost>(*drive);
    QString error;
    QVERIFY2(host->open(dir.filePath(QStringLiteral("ttyDRIVE")), &error), qPrintable(error));
}

void TestE2eTransfer::start(SimDrive::Family family, bool maintenance)
{
    plugDrive(family);
    rig->link.setPortPath(host->portPath());
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    program->startUp(settings);
    if (maintenance)
        window->SetMaintenanceView(true);
    QVERIFY(QTest::qWaitFor([this] { return rig->g.FamilyKnown == 1; }, 10000));
    QCOMPARE(rig->g.DriveFamily, SimDrive::familyText(family));
}

QString TestE2eTransfer::expectedText(int n) const
{
    const qint32 v = drive->param(n);
    // Hex only for "H" boxes on the DV410; on the DV730 every box is decimal.
    return rig->g.isDV410() && editor()->boxTag(n) == "H" ? num::hex32(v) : QString::number(v);
}

void TestE2eTransfer::readAll()
{
    QVERIFY(QTest::qWaitFor([this] { return editor()->CmdRW[0]->isEnabled(); }, 10000));
    editor()->CmdRW[0]->click();
    // The write button comes on with the end of a complete read.
    QVERIFY(QTest::qWaitFor(
        [this] { return editor()->CmdRW[0]->isEnabled() && editor()->CmdRW[1]->isEnabled(); },
        10000));
    for (int n = 0; n <= lastParam(); ++n)
        QCOMPARE(editor()->TxtPrm[n]->text(), expectedText(n));
}

void TestE2eTransfer::readWriteReadBackAcrossRestart_data()
{
    QTest::addColumn<SimDrive::Family>("family");
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("DV410") << SimDrive::Family::DV410 << false;
    QTest::newRow("DV730 maintenance") << SimDrive::Family::DV730 << true;
}

void TestE2eTransfer::readWriteReadBackAcrossRestart()
{
    QFETCH(SimDrive::Family, family);
    QFETCH(bool, maintenance);
    start(family, maintenance);
    readAll();

    const qint32 block1Before = drive->param(60);
    const qint32 changed = drive->param(3) + 7;
    editor()->TxtPrm[3]->setText(QString::number(changed));
    editor()->TxtPrm[60]->setText(QStringLiteral("1000"));
    EEPROMWriteForm *notice = program->eepromWriteForm();
    // Status words from the acknowledgement on (each is seen before it can end the wait).
    QList<quint32> waiting;
    // Words are kept only while EepWriteState is 2 and the notice is up, that is, from the
    // acknowledgement until the notice goes.
    connect(program->statusHandler(), &StatusHandler::statusFlags, this, [&](quint32 word) {
        if (rig->g.EepWriteState == 2 && notice->isVisible())
            waiting << word;
    });
    editor()->CmdRW[1]->click();
    QVERIFY(notice->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return !notice->isVisible(); }, 10000));
    // The notice stayed while the drive reported storing, and went with the first word that
    // did not.
    QVERIFY(!waiting.isEmpty());
    // Bit 29 is 0x20000000: words 0x20008000, 0x20008000, 0x8000 would pass, the last one ending
    // the wait.
    QVERIFY(!(waiting.last() & (1u << 29)));
    for (qsizetype i = 0; i + 1 < waiting.size(); ++i)
        QVERIFY(waiting[i] & (1u << 29));
    QCOMPARE(drive->param(3), changed);
    // The block-1 parameter set to 1000 reaches the drive only in the maintenance view; otherwise
    // the drive keeps its old value.
    QCOMPARE(drive->param(60), maintenance ? 1000 : block1Before);
    QVERIFY(rig->prompt.shown.isEmpty());

    for (int n = 0; n < 90; ++n)
        editor()->TxtPrm[n]->setText(QStringLiteral("0"));
    readAll();
    QCOMPARE(editor()->TxtPrm[3]->text(), QString::number(changed));

    // The drive is switched off and on: a new one on a new device, from the same state file.
    // The user points the program at it again.
    plugDrive(family);
    // The new drive loaded the state file, so the written value survived the switch.
    QCOMPARE(drive->param(3), changed);
    // The menu entry asks for a port, and the scripted answer gives it the new drive's path.
    rig->prompt.answerText(host->portPath());
    window->mnuSystem1[0]->trigger();
    for (int n = 0; n < 90; ++n)
        editor()->TxtPrm[n]->setText(QStringLiteral("0"));
    readAll();
    QCOMPARE(editor()->TxtPrm[3]->text(), QString::number(changed));
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestE2eTransfer::motorTypeMismatchNoLeavesDriveAlone()
{
    start(SimDrive::Family::DV410, true);
    readAll();
    const qint32 type = drive->param(65);
    // The result always differs from type, for example 22 gives 2, so the motor-form question must
    // come up.
    editor()->TxtPrm[65]->setText(QString::number((type + 5) % 25));
    editor()->TxtPrm[3]->setText(QString::number(drive->param(3) + 1));
    // Read after the box changed, but before any write, so it still holds the drive's value.
    const qint32 before3 = drive->param(3);
    rig->prompt.answer(Prompt::Answer::No);
    editor()->CmdRW[1]->click();
    QCOMPARE(rig->prompt.texts(),
             QStringList{"Motor form selection differs from a preset value.Does it write in?"});
    const int seen = int(requests.size());
    // Ten more requests let the cycle run on past the answer, so any write it would send has time
    // to show up.
    QVERIFY(QTest::qWaitFor([&] { return requests.size() >= seen + 10; }, 10000));
    for (const QByteArray &r : requests)
        QVERIFY2(!r.startsWith("W;"), r.constData());
    QCOMPARE(drive->param(3), before3);
    QCOMPARE(drive->param(65), type);
    // After the No the write button is still usable and no write notice appeared.
    QVERIFY(editor()->CmdRW[1]->isEnabled());
    QVERIFY(!program->eepromWriteForm()->isVisible());
}

KTV_TEST_MAIN(TestE2eTransfer)
#include "tst_e2e_transfer.moc"
