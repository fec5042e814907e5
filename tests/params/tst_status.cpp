/*
 * Feeds StatusHandler::OnStatus hand-filled DriveAnswer fields and checks what it stores in the
 * rig's globals and which signals it emits. Field 0 is the status word and field 2 the raw motor
 * model. Fields 1 and 4 to 6 feed the point and lamp signals, and fields 7 and 8 the torque and
 * speed full scales. Each row gets a fresh Rig, so MotorCode, EepWriteState and the full scales
 * never carry over, and a test that needs an earlier state sets it before calling status().
 */
#include "LinkRig.h"
#include "StatusHandler.h"
#include "TestMain.h"

#include <QSignalSpy>

namespace {

// The status handler on a link; nothing here writes to the line.
struct Rig : LinkRig<>
{
    StatusHandler handler{g, link};
    DriveAnswer answer;
};

}  // namespace

class TestStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void motorModel_data();
    void motorModel();
    void eepromWait_data();
    void eepromWait();
    void eepromNoticeStaysUntilBusyBitClears();
    void fullScale_data();
    void fullScale();
    void windowsGetTheirFieldsInOrder();

private:
    // The defaults leave the globals alone: model 300 is unlisted, and 484 and 6000 are the
    // full-scale values that an unaccepted field is expected to keep.
    void status(quint32 word, qint32 model = 300, qint32 torqueFs = 484, qint32 speedFs = 6000);

    // Owned per row and reset in cleanup, so the handler and its connections are gone before the
    // next row starts.
    std::unique_ptr<Rig> rig;
};

void TestStatus::init()
{
    // Runs before each data row, not only each test function.
    rig = std::make_unique<Rig>();
}

void TestStatus::cleanup()
{
    rig.reset();
}

void TestStatus::status(quint32 word, qint32 model, qint32 torqueFs, qint32 speedFs)
{
    // Stored as signed, so a word with bit 31 set reaches the field as a negative number and must
    // still come back as the same unsigned word.
    rig->answer.fields[0] = static_cast<qint32>(word);
    rig->answer.fields[2] = model;
    rig->answer.fields[7] = torqueFs;
    rig->answer.fields[8] = speedFs;
    rig->handler.OnStatus(rig->answer);
}

void TestStatus::motorModel_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("name");  // empty: nothing changes
    QTest::addColumn<int>("code");
    // Rows sit on both sides of each named edge: 4 and 7, 24 and 25, 257 and 258, plus -1.
    QTest::newRow("0 first DV410 model") << 0 << "MQM-10-A01" << 0;
    QTest::newRow("4 end of first") << 4 << "MQM-10-A01" << 0;
    QTest::newRow("7") << 7 << "MQM-20-B01" << 1;
    QTest::newRow("10") << 10 << "MQM-20-B02" << 2;
    QTest::newRow("19") << 19 << "MQM-20-B03" << 3;
    QTest::newRow("24 last DV410") << 24 << "MQM-20-B04" << 4;
    QTest::newRow("25 unlisted") << 25 << "" << -1;
    QTest::newRow("256") << 256 << "DV-730-4" << 10;
    QTest::newRow("257") << 257 << "DV-730-6" << 11;
    QTest::newRow("258 unlisted") << 258 << "" << -1;
    QTest::newRow("-1 unlisted") << -1 << "" << -1;
}

void TestStatus::motorModel()
{
    QFETCH(int, raw);
    QFETCH(QString, name);
    QFETCH(int, code);
    // Set to a value from an earlier answer, so unlisted rows can show it stays as it was and no
    // name is shown.
    rig->g.MotorCode = 3;  // from an earlier answer
    QSignalSpy shown(&rig->handler, &StatusHandler::motorModel);
    status(0, raw);
    if (name.isEmpty()) {
        QCOMPARE(rig->g.MotorCode, 3);
        QCOMPARE(shown.count(), 0);
    } else {
        QCOMPARE(rig->g.MotorCode, code);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), name);
    }
}

void TestStatus::eepromWait_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("busyBit");
    QTest::addColumn<int>("stateAfter");
    QTest::newRow("waiting, drive done") << 2 << false << 0;
    QTest::newRow("waiting, drive storing") << 2 << true << 2;
    QTest::newRow("block awaited") << 1 << false << 1;
    QTest::newRow("idle") << 0 << false << 0;
}

void TestStatus::eepromWait()
{
    QFETCH(int, state);
    QFETCH(bool, busyBit);
    QFETCH(int, stateAfter);
    rig->g.EepWriteState = state;
    QSignalSpy notice(&rig->handler, &StatusHandler::eepromNotice);
    // Other bits (servo on, alarm) must not hide the wait's own bit.
    status(busyBit ? 0xA0800000u : 0x80800000u);
    // The two words differ only in bit 29. Only state 2 reacts to it: set, the wait stays at 2,
    // and clear, it drops to 0.
    QCOMPARE(rig->g.EepWriteState, stateAfter);
    // A notice, carrying false, is expected only when a wait ends, that is, when state 2 becomes
    // 0.
    const bool hidden = state == 2 && stateAfter == 0;
    QCOMPARE(notice.count(), hidden ? 1 : 0);
    if (hidden)
        QCOMPARE(notice.at(0).at(0).toBool(), false);
}

void TestStatus::eepromNoticeStaysUntilBusyBitClears()
{
    rig->g.EepWriteState = 2;
    QSignalSpy notice(&rig->handler, &StatusHandler::eepromNotice);
    // Bit 29 alone keeps the wait open across repeated answers.
    for (int i = 0; i < 3; ++i)
        status(1u << 29);
    QCOMPARE(notice.count(), 0);
    // Two clear answers give a single notice, because the first drops the state to 0 and leaves
    // the second no wait to end.
    status(0);
    status(0);
    QCOMPARE(notice.count(), 1);
    QCOMPARE(rig->g.EepWriteState, 0);
}

void TestStatus::fullScale_data()
{
    QTest::addColumn<int>("torqueField");
    QTest::addColumn<int>("speedField");
    QTest::addColumn<int>("torque");
    QTest::addColumn<int>("speed");
    QTest::newRow("taken") << 500 << 5000 << 500 << 5000;
    QTest::newRow("16-bit maximum") << 32767 << 1 << 32767 << 1;
    // In these rows only values from 1 to 32767 are taken. Zero, negatives and values past 16 bits
    // keep 484 and 6000, and the two fields are judged separately.
    QTest::newRow("zero kept") << 0 << 0 << 484 << 6000;
    QTest::newRow("negative kept") << -1 << -32768 << 484 << 6000;
    QTest::newRow("beyond 16 bits kept") << 65535 << 70000 << 484 << 6000;
    QTest::newRow("each on its own") << 0 << 3000 << 484 << 3000;
}

void TestStatus::fullScale()
{
    QFETCH(int, torqueField);
    QFETCH(int, speedField);
    QFETCH(int, torque);
    QFETCH(int, speed);
    status(0, 300, torqueField, speedField);
    QCOMPARE(int(rig->g.TorqueFullScale), torque);
    QCOMPARE(int(rig->g.SpeedFullScale), speed);
}

void TestStatus::windowsGetTheirFieldsInOrder()
{
    QStringList order;
    connect(&rig->handler, &StatusHandler::statusFlags, this, [&](quint32 w) {
        // StatusWord is already stored when statusFlags fires.
        QCOMPARE(rig->g.StatusWord, w);
        order << QStringLiteral("flags %1").arg(w, 0, 16);
    });
    connect(&rig->handler, &StatusHandler::pointValue, this,
            [&](qint32 v) { order << QStringLiteral("point %1").arg(v); });
    connect(&rig->handler, &StatusHandler::eepromNotice, this, [&](bool) { order << "eeprom"; });
    connect(&rig->handler, &StatusHandler::motorModel, this, [&](const QString &n) { order << n; });
    connect(&rig->handler, &StatusHandler::panelLamps, this, [&](qint32 a, qint32 b, qint32 c) {
        // The full-scale values are taken last.
        QCOMPARE(int(rig->g.TorqueFullScale), 484);
        order << QStringLiteral("lamps %1 %2 %3").arg(a).arg(b).arg(c);
    });
    rig->g.EepWriteState = 2;
    // Cleared first, so fields not set below, such as 3, are zero. State 2 with bit 29 clear in
    // 0x80008000 makes the notice fire in this pass, and 256 names DV-730-4.
    rig->answer = {};
    rig->answer.fields[0] = static_cast<qint32>(0x80008000u);
    rig->answer.fields[1] = -12;
    rig->answer.fields[2] = 256;
    rig->answer.fields[4] = 4;
    rig->answer.fields[5] = 5;
    rig->answer.fields[6] = 6;
    rig->answer.fields[7] = 400;
    rig->answer.fields[8] = 5000;
    rig->handler.OnStatus(rig->answer);
    QCOMPARE(order,
             QStringList({"flags 80008000", "point -12", "eeprom", "DV-730-4", "lamps 4 5 6"}));
    QCOMPARE(rig->g.StatusWord, 0x80008000u);
    QCOMPARE(int(rig->g.TorqueFullScale), 400);
    QCOMPARE(int(rig->g.SpeedFullScale), 5000);
}

KTV_TEST_MAIN(TestStatus)
#include "tst_status.moc"
