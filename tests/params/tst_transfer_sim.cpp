/*
 * Runs the parameter transfer against a simulated drive on a SimLine. It checks that reading,
 * writing, the EEPROM notice and a power cycle leave the editor's boxes and the drive's parameters
 * agreeing. Each test gets a fresh TransferRig from init, connects a SimDrive whose state is kept
 * in a file of the temporary directory, starts the link, and pumps exchanges until the drive
 * family is known before it reads. Notices from the transfer and from the status handler go into
 * one list, so their order can be checked. The second test checks that a changed motor type is
 * written only after a Yes.
 */
#include "ParamTransfer.h"
#include "SimLine.h"
#include "TestMain.h"
#include "tst_transfer_support.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

class TestTransferSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readWriteReadBackAndRestart_data();
    void readWriteReadBackAndRestart();
    void motorTypeMismatchAsksFirst();

private:
    void connectDrive(SimDrive::Family family);
    bool runUntil(const std::function<bool()> &done, int maxExchanges = 400);
    void readAll();
    // The box text the drive's value n should give.
    QString expectedText(int n) const;
    // Highest parameter number checked, inclusive: 89 on a DV730, 79 otherwise.
    int lastParam() const { return rig->g.isDV730() ? 89 : 79; }

    // The directory belongs to the test object, so a second connectDrive in the same test finds
    // the file the first drive stored into.
    QTemporaryDir dir;
    std::unique_ptr<SimDrive> drive;
    std::unique_ptr<TransferRig<SimLine>> rig;
    QStringList notices;
    int busyWhileWaiting = 0;  // status answers with the EEPROM busy bit during the wait
};

void TestTransferSim::init()
{
    rig = std::make_unique<TransferRig<SimLine>>();
    rig->g.LanguageMode = QStringLiteral("English");
    notices.clear();
    busyWhileWaiting = 0;
    connect(&rig->transfer, &ParamTransfer::eepromNotice, this,
            [this](bool show) { notices << (show ? "show" : "hide"); });
    connect(&rig->statusHandler, &StatusHandler::eepromNotice, this,
            [this](bool show) { notices << (show ? "show" : "hide"); });
    // Counts busy status words only while EepWriteState is 2; the write test needs at least one,
    // to show the notice stayed up while the drive was still storing.
    connect(&rig->statusHandler, &StatusHandler::statusFlags, this, [this](quint32 word) {
        if (rig->g.EepWriteState == 2 && (word & (1u << 29)))
            ++busyWhileWaiting;
    });
}

void TestTransferSim::cleanup()
{
    rig.reset();
    drive.reset();
}

void TestTransferSim::connectDrive(SimDrive::Family family)
{
    drive = std::make_unique<SimDrive>(family, 7);
    // The test takes an empty string from setStateFile as success.
    QCOMPARE(drive->setStateFile(dir.filePath(QStringLiteral("drive.json"))), QString());
    rig->line.setDrive(drive.get());
}

// Pumps one exchange at a time for at most maxExchanges, and stops early when pump reports nothing
// exchanged. The result is done() checked after the loop, so a condition reached on the last pump
// still counts.
bool TestTransferSim::runUntil(const std::function<bool()> &done, int maxExchanges)
{
    for (int i = 0; i < maxExchanges && !done(); ++i) {
        if (!rig->line.pump())
            return done();
    }
    return done();
}

void TestTransferSim::readAll()
{
    // A read needs the read button on; StartRead turns it off, and the wait ends when the transfer
    // turns it back on.
    QVERIFY(rig->editor.readOn);
    rig->transfer.StartRead();
    QVERIFY(runUntil([this] { return rig->editor.readOn; }));
    QVERIFY(rig->editor.writeOn);
    for (int n = 0; n <= lastParam(); ++n)
        QCOMPARE(rig->editor.text[n], expectedText(n));
}

QString TestTransferSim::expectedText(int n) const
{
    // On a DV410, boxes tagged "H" show hexadecimal and all others decimal, so 31 in the drive is
    // "1F" in box 34.
    const qint32 v = drive->param(n);
    return rig->g.isDV410() && rig->editor.tag[n] == "H" ? num::hex32(v) : QString::number(v);
}

void TestTransferSim::readWriteReadBackAndRestart_data()
{
    QTest::addColumn<SimDrive::Family>("family");
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("DV410 normal") << SimDrive::Family::DV410 << false;
    QTest::newRow("DV410 maintenance") << SimDrive::Family::DV410 << true;
    QTest::newRow("DV730 maintenance") << SimDrive::Family::DV730 << true;
}

void TestTransferSim::readWriteReadBackAndRestart()
{
    QFETCH(SimDrive::Family, family);
    QFETCH(bool, maintenance);
    QVERIFY(dir.isValid());
    // Set before the link starts. In normal mode block 1 (parameters 50 and up) is not written,
    // which the later checks on parameter 60 and the n < 50 split rely on.
    rig->g.MaintenanceMode = maintenance;
    connectDrive(family);
    rig->link.CommStart();
    QVERIFY(runUntil([this] { return rig->g.FamilyKnown == 1; }));
    readAll();

    // Kept to show that a normal-mode write leaves block 1 untouched.
    const qint32 block1Before = drive->param(60);
    rig->editor.text[3] = QStringLiteral("77");
    rig->editor.text[60] = QStringLiteral("1000");
    if (rig->g.isDV410())
        rig->editor.text[34] = QStringLiteral("1F");  // hexadecimal box
    rig->transfer.StartWrite();
    // The notice appears on StartWrite itself, before any exchange is pumped.
    QCOMPARE(notices, QStringList{"show"});
    // EepWriteState reaches 2 while the drive stores and returns to 0 when storing ends; only then
    // is the hide expected.
    QVERIFY(runUntil([this] { return rig->g.EepWriteState == 2; }));
    QVERIFY(runUntil([this] { return rig->g.EepWriteState == 0; }));
    QCOMPARE(notices, QStringList({"show", "hide"}));
    QVERIFY(busyWhileWaiting > 0);  // the notice stayed while the drive was storing
    QVERIFY(!drive->eepromBusy());

    QCOMPARE(drive->param(3), 77);
    QCOMPARE(drive->param(60), maintenance ? 1000 : block1Before);
    if (rig->g.isDV410())
        QCOMPARE(drive->param(34), 31);
    // Snapshot of the boxes as written, compared with what comes back after the restart.
    const QStringList written = rig->editor.text;

    // Read back what the drive holds into emptied boxes.
    rig->editor.text = QStringList(90, QStringLiteral("0"));
    readAll();
    QCOMPARE(rig->editor.text[3], QStringLiteral("77"));

    // Power the drive off and on: it comes back with the stored values. The request on the
    // way is lost; the link recovers by itself.
    connectDrive(family);
    QCOMPARE(drive->param(3), 77);
    // Sixteen ticks let the link give up on the lost request; the next status answer then
    // re-adapts the editor, which leaves only reading on.
    for (int i = 0; i < 16; ++i)
        rig->link.tick();
    QVERIFY(runUntil([this] { return rig->editor.readOn; }));
    QVERIFY(!rig->editor.writeOn);  // re-adapted after the time-out
    rig->editor.text = QStringList(90, QStringLiteral("0"));
    readAll();
    for (int n = 0; n <= lastParam(); ++n)
        QCOMPARE(rig->editor.text[n], maintenance || n < 50 ? written[n] : expectedText(n));
}

void TestTransferSim::motorTypeMismatchAsksFirst()
{
    rig->g.MaintenanceMode = true;  // the motor type is parameter 65, in block 1
    connectDrive(SimDrive::Family::DV410);
    rig->link.CommStart();
    QVERIFY(runUntil([this] { return rig->g.FamilyKnown == 1; }));
    readAll();
    const int code = rig->g.MotorCode;
    // The motor code is parameter 65 divided by 5.
    QCOMPARE(code, drive->param(65) / 5);

    // Takes the next of five codes and turns it back into a parameter value: code 1 gives 10, and
    // code 4 wraps to 0, so the result differs from the current code.
    const int otherType = ((code + 1) % 5) * 5;
    rig->editor.text[65] = QString::number(otherType);
    rig->editor.text[3] = QStringLiteral("77");
    const qint32 before3 = drive->param(3);
    // Scripted before StartWrite, because the question is asked inside it.
    rig->prompt.answer(Prompt::Answer::No);
    rig->transfer.StartWrite();
    QCOMPARE(rig->prompt.texts(),
             QStringList{"Motor form selection differs from a preset value.Does it write in?"});
    // Polling carries on after No, but no write request is sent, the drive keeps its value and no
    // notice is raised.
    for (int i = 0; i < 20; ++i)
        QVERIFY(rig->line.pump());  // the cycle goes on
    for (const QByteArray &r : rig->line.requests)
        QVERIFY(!r.startsWith("W;"));
    QCOMPARE(drive->param(3), before3);
    QVERIFY(notices.isEmpty());

    // Yes: block 0 goes out as soon as the line is free, block 1 follows; the drive then
    // reports the new model.
    rig->prompt.answer(Prompt::Answer::Yes);
    rig->transfer.StartWrite();
    // With Yes, the first pump already sends block 0.
    QVERIFY(rig->line.pump());
    QVERIFY(rig->line.requests.last().startsWith("W;00;"));
    QVERIFY(runUntil([this] { return rig->g.EepWriteState == 0; }));
    QCOMPARE(drive->param(65), otherType);
    QCOMPARE(drive->param(3), 77);
    // Allows up to ten more exchanges for a status answer that carries the new model.
    QVERIFY(runUntil([this, code] { return rig->g.MotorCode != code; }, 10));
    QCOMPARE(rig->g.MotorCode, otherType / 5);
}

KTV_TEST_MAIN(TestTransferSim)
#include "tst_transfer_sim.moc"
