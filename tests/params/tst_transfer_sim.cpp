#include "AppGlobals.h"
#include "DriveLink.h"
#include "ParamTransfer.h"
#include "ScriptedPrompt.h"
#include "SerialLine.h"
#include "SimDrive.h"
#include "StatusHandler.h"
#include "TestMain.h"
#include "tst_transfer_support.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The simulated drive behind a line: what the link writes goes to the drive at once, and its
// answers wait until the test delivers them, one exchange per pump.
class SimLine : public SerialLine
{
public:
    SimDrive *drive = nullptr;
    QByteArray pending;
    QList<QByteArray> requests;

    OpenResult open(const QString &) override { return OpenResult::Ok; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString settings() const override { return QStringLiteral("9600,N,8,1"); }
    QString setSettings(const QString &) override { return {}; }
    void write(const QByteArray &bytes) override
    {
        requests << frames::command(bytes);
        pending += drive->receive(bytes);
    }
    QByteArray readPending() override { return std::exchange(pending, {}); }

    // 20 ms of drive time, then its answers; false when it had nothing to say.
    bool pump()
    {
        drive->advance(20);
        if (pending.isEmpty())
            return false;
        Q_EMIT received(std::exchange(pending, {}));
        return true;
    }
};

}  // namespace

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
    int lastParam() const { return g->isDV730() ? 89 : 79; }

    QTemporaryDir dir;
    std::unique_ptr<SimDrive> drive;
    AppGlobals *g = nullptr;
    SimLine *line = nullptr;
    ScriptedPrompt *prompt = nullptr;
    DriveLink *link = nullptr;
    FakeEditor *editor = nullptr;
    StatusHandler *statusHandler = nullptr;
    ParamTransfer *transfer = nullptr;
    QStringList notices;
    int busyWhileWaiting = 0;  // status answers with the EEPROM busy bit during the wait
};

void TestTransferSim::init()
{
    g = new AppGlobals;
    g->LanguageMode = QStringLiteral("English");
    line = new SimLine;
    prompt = new ScriptedPrompt;
    link = new DriveLink(*g, *line, *prompt);
    editor = new FakeEditor;
    statusHandler = new StatusHandler(*g, *link);
    transfer = new ParamTransfer(*g, *link, *prompt, editor->access());
    notices.clear();
    busyWhileWaiting = 0;
    connect(transfer, &ParamTransfer::eepromNotice, this,
            [this](bool show) { notices << (show ? "show" : "hide"); });
    connect(statusHandler, &StatusHandler::eepromNotice, this,
            [this](bool show) { notices << (show ? "show" : "hide"); });
    connect(statusHandler, &StatusHandler::statusFlags, this, [this](quint32 word) {
        if (g->EepWriteState == 2 && (word & (1u << 29)))
            ++busyWhileWaiting;
    });
}

void TestTransferSim::cleanup()
{
    delete transfer;
    delete statusHandler;
    delete editor;
    delete link;
    delete prompt;
    delete line;
    delete g;
    drive.reset();
}

void TestTransferSim::connectDrive(SimDrive::Family family)
{
    drive = std::make_unique<SimDrive>(family, 7);
    QCOMPARE(drive->setStateFile(dir.filePath(QStringLiteral("drive.json"))), QString());
    line->drive = drive.get();
    line->pending.clear();
}

bool TestTransferSim::runUntil(const std::function<bool()> &done, int maxExchanges)
{
    for (int i = 0; i < maxExchanges && !done(); ++i) {
        if (!line->pump())
            return done();
    }
    return done();
}

void TestTransferSim::readAll()
{
    QVERIFY(editor->readOn);
    transfer->StartRead();
    QVERIFY(runUntil([this] { return editor->readOn; }));
    QVERIFY(editor->writeOn);
    for (int n = 0; n <= lastParam(); ++n)
        QCOMPARE(editor->text[n], expectedText(n));
}

QString TestTransferSim::expectedText(int n) const
{
    const qint32 v = drive->param(n);
    return g->isDV410() && editor->tag[n] == "H" ? num::hex32(v) : QString::number(v);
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
    g->MaintenanceMode = maintenance;
    connectDrive(family);
    link->CommStart();
    QVERIFY(runUntil([this] { return g->FamilyKnown == 1; }));
    readAll();

    const qint32 block1Before = drive->param(60);
    editor->text[3] = QStringLiteral("77");
    editor->text[60] = QStringLiteral("1000");
    if (g->isDV410())
        editor->text[34] = QStringLiteral("1F");  // hexadecimal box
    transfer->StartWrite();
    QCOMPARE(notices, QStringList{"show"});
    QVERIFY(runUntil([this] { return g->EepWriteState == 2; }));
    QVERIFY(runUntil([this] { return g->EepWriteState == 0; }));
    QCOMPARE(notices, QStringList({"show", "hide"}));
    QVERIFY(busyWhileWaiting > 0);  // the notice stayed while the drive was storing
    QVERIFY(!drive->eepromBusy());

    QCOMPARE(drive->param(3), 77);
    QCOMPARE(drive->param(60), maintenance ? 1000 : block1Before);
    if (g->isDV410())
        QCOMPARE(drive->param(34), 31);
    const QStringList written = editor->text;

    // Read back what the drive holds into emptied boxes.
    editor->text = QStringList(90, QStringLiteral("0"));
    readAll();
    QCOMPARE(editor->text[3], QStringLiteral("77"));

    // Power the drive off and on: it comes back with the stored values. The request on the
    // way is lost; the link recovers by itself.
    connectDrive(family);
    QCOMPARE(drive->param(3), 77);
    for (int i = 0; i < 16; ++i)
        link->tick();
    QVERIFY(runUntil([this] { return editor->readOn; }));
    QVERIFY(!editor->writeOn);  // re-adapted after the time-out
    editor->text = QStringList(90, QStringLiteral("0"));
    readAll();
    for (int n = 0; n <= lastParam(); ++n)
        QCOMPARE(editor->text[n], maintenance || n < 50 ? written[n] : expectedText(n));
}

void TestTransferSim::motorTypeMismatchAsksFirst()
{
    g->MaintenanceMode = true;  // the motor type is parameter 65, in block 1
    connectDrive(SimDrive::Family::DV410);
    link->CommStart();
    QVERIFY(runUntil([this] { return g->FamilyKnown == 1; }));
    readAll();
    const int code = g->MotorCode;
    QCOMPARE(code, drive->param(65) / 5);

    const int otherType = ((code + 1) % 5) * 5;
    editor->text[65] = QString::number(otherType);
    editor->text[3] = QStringLiteral("77");
    const qint32 before3 = drive->param(3);
    prompt->answer(Prompt::Answer::No);
    transfer->StartWrite();
    QCOMPARE(prompt->texts(),
             QStringList{"Motor form selection differs from a preset value.Does it write in?"});
    for (int i = 0; i < 20; ++i)
        QVERIFY(line->pump());  // the cycle goes on
    for (const QByteArray &r : line->requests)
        QVERIFY(!r.startsWith("W;"));
    QCOMPARE(drive->param(3), before3);
    QVERIFY(notices.isEmpty());

    // Yes: block 0 goes out as soon as the line is free, block 1 follows; the drive then
    // reports the new model.
    prompt->answer(Prompt::Answer::Yes);
    transfer->StartWrite();
    QVERIFY(line->pump());
    QVERIFY(line->requests.last().startsWith("W;00;"));
    QVERIFY(runUntil([this] { return g->EepWriteState == 0; }));
    QCOMPARE(drive->param(65), otherType);
    QCOMPARE(drive->param(3), 77);
    QVERIFY(runUntil([this, code] { return g->MotorCode != code; }, 10));
    QCOMPARE(g->MotorCode, otherType / 5);
}

KTV_TEST_MAIN(TestTransferSim)
#include "tst_transfer_sim.moc"
