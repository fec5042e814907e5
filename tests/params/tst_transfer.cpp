#include "Numbers.h"
#include "ParamTransfer.h"
#include "Requests.h"
#include "TestMain.h"
#include "tst_transfer_support.h"

#include <QSignalSpy>
#include <utility>

namespace {

using frames::command;
using frames::driveValue;

const QString kQuestion =
    QStringLiteral("Motor form selection differs from a preset value.Does it write in?");
const QString kRefusal =
    QStringLiteral("Motor form selection is not a valid number.Please check a preset value.");

}  // namespace

class TestTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readFillsBothBlocks_data();
    void readFillsBothBlocks();
    void motorCodeOfEditedSet_data();
    void motorCodeOfEditedSet();
    void writeComparesMotorType_data();
    void writeComparesMotorType();
    void yesKeepsOneRequestOutstanding();
    void badMotorTypeRefusesWrite();
    void writeAndEepromWait_data();
    void writeAndEepromWait();
    void lostWriteAnswer_data();
    void lostWriteAnswer();
    void blockArrivingAfterCancelIsNotMisplaced();
    void writeCancelledWhileBlockOnItsWayEnds();
    void shortReadAnswerTakesNothing_data();
    void shortReadAnswerTakesNothing();
    void windowCommandGoesFirst_data();
    void windowCommandGoesFirst();
    void lostBlockWithCommandWaiting_data();
    void lostBlockWithCommandWaiting();
    void deviceBackWithBlockOnItsWay_data();
    void deviceBackWithBlockOnItsWay();
    void noTransferStartsTwice();
    void familyAdaptationAndWriteButton_data();
    void familyAdaptationAndWriteButton();
    void writeBlock_data();
    void writeBlock();
    void writeBlockValues();
    void timeoutHidesEepromNotice();

private:
    void reply(const QByteArray &kind, const QList<QByteArray> &fields);
    // A status answer; the motor model is driveModel.
    void status(const QString &family = QStringLiteral("DV410"), quint32 word = 0);
    void readReply(int first, int last);
    void timeout();
    void readAll();
    // After a complete read (and the motor type edited), a read or write whose block 0 is sent.
    void startAfterRead(bool read);
    QByteArray sent() const { return command(rig->line.last()); }

    std::unique_ptr<TransferRig<>> rig;
    QStringList notices;  // "show"/"hide" of the EEPROM notice, in order
    int driveModel = 7;   // raw motor model number the drive reports
};

void TestTransfer::init()
{
    rig = std::make_unique<TransferRig<>>();
    rig->g.LanguageMode = QStringLiteral("English");
    notices.clear();
    driveModel = 7;
    auto note = [this](bool show) { notices << (show ? "show" : "hide"); };
    connect(&rig->transfer, &ParamTransfer::eepromNotice, this, note);
    connect(&rig->statusHandler, &StatusHandler::eepromNotice, this, note);
    rig->link.CommStart();
    QCOMPARE(sent(), QByteArray("S"));
}

void TestTransfer::cleanup()
{
    rig.reset();
}

void TestTransfer::reply(const QByteArray &kind, const QList<QByteArray> &fields)
{
    rig->line.feed(frames::answer(kind, fields));
}

void TestTransfer::status(const QString &family, quint32 word)
{
    rig->line.feed(frames::status(family, word, driveModel));
}

void TestTransfer::readReply(int first, int last)
{
    rig->line.feed(frames::readBlock(first, last));
}

void TestTransfer::timeout()
{
    for (int i = 0; i < 16; ++i)
        rig->link.tick();
}

void TestTransfer::readAll()
{
    rig->transfer.StartRead();
    status(rig->g.DriveFamily);
    QCOMPARE(sent(), QByteArray("R;00"));
    readReply(0, 49);
    QCOMPARE(sent(), QByteArray("R;01"));
    readReply(50, rig->g.isDV730() ? 89 : 79);
    QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
}

void TestTransfer::startAfterRead(bool read)
{
    status();
    readAll();
    rig->editor.text[65] = QStringLiteral("5");
    notices.clear();
    read ? rig->transfer.StartRead() : rig->transfer.StartWrite();
    status();
}

void TestTransfer::readFillsBothBlocks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("p30");  // a parameter tagged "H"
    QTest::addColumn<int>("last");
    QTest::newRow("DV410 shows H as hex") << "DV410"
                                          << "1A" << 79;
    QTest::newRow("DV730 ignores H") << "DV730"
                                     << "26" << 89;
}

void TestTransfer::readFillsBothBlocks()
{
    QFETCH(QString, family);
    QFETCH(QString, p30);
    QFETCH(int, last);
    status(family);  // adapts: write disabled until a complete read
    QVERIFY(rig->editor.readOn);
    QVERIFY(!rig->editor.writeOn);

    rig->transfer.StartRead();
    QVERIFY(!rig->editor.readOn);
    QCOMPARE(sent(), QByteArray("S"));  // the block leaves with the cycle
    status(family);
    QCOMPARE(sent(), QByteArray("R;00"));
    readReply(0, 49);
    QCOMPARE(sent(), QByteArray("R;01"));
    QVERIFY(!rig->editor.readOn);
    QVERIFY(!rig->editor.writeOn);
    readReply(50, last);
    QCOMPARE(sent(), QByteArray("S"));  // the cycle goes on
    QVERIFY(rig->editor.readOn);
    QVERIFY(rig->editor.writeOn);

    QCOMPARE(rig->editor.text[2], QStringLiteral("-5"));
    QCOMPARE(rig->editor.text[30], p30);
    QCOMPARE(rig->g.PrmValueTable[30], p30);
    for (int n : {0, 49, 50, last}) {
        QCOMPARE(rig->editor.text[n], QString::number(driveValue(n)));
        QCOMPARE(rig->g.PrmValueTable[n], rig->editor.text[n]);
    }
    if (last == 79)
        QCOMPARE(rig->editor.text[80], QStringLiteral("0"));
    QCOMPARE(rig->g.PrmBlock, 0);

    // Written back unchanged, every value keeps its meaning.
    rig->editor.text[65] = QStringLiteral("7");
    rig->g.MotorCode = *editedMotorCode(family, rig->editor.text[65]);
    rig->transfer.StartWrite();
    status(family);
    const QList<QByteArray> values = sent().split(';');
    QCOMPARE(values.at(2 + 2), QByteArray("FFFFFFFB"));
    QCOMPARE(values.at(2 + 30), QByteArray("1A"));  // hex as read, or 26 as hex
}

void TestTransfer::motorCodeOfEditedSet_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");  // -1: no code, the write is refused
    QTest::newRow("DV410 7") << "DV410"
                             << "7" << 1;
    QTest::newRow("DV410 4") << "DV410"
                             << "4" << 0;
    QTest::newRow("DV410 255") << "DV410"
                               << "255" << 51;
    QTest::newRow("DV730 1") << "DV730"
                             << "1" << 11;
    QTest::newRow("unknown family counts as DV730") << "H----"
                                                    << "0" << 10;
    QTest::newRow("blanks trimmed") << "DV730"
                                    << " 1 " << 11;
    QTest::newRow("leading zeros") << "DV410"
                                   << "007" << 1;
    QTest::newRow("empty") << "DV410"
                           << "" << -1;
    QTest::newRow("256") << "DV410"
                         << "256" << -1;
    QTest::newRow("negative") << "DV730"
                              << "-1" << -1;
    QTest::newRow("fraction") << "DV410"
                              << "7.5" << -1;
    QTest::newRow("text") << "DV410"
                          << "abc" << -1;
    QTest::newRow("long") << "DV410"
                          << "00007" << -1;
}

void TestTransfer::motorCodeOfEditedSet()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(editedMotorCode(family, text).value_or(-1), code);
}

void TestTransfer::writeComparesMotorType_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("p65");
    QTest::addColumn<int>("model");  // raw model number of the status answers
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("yes");
    QTest::newRow("DV410 7 with code 1") << "DV410"
                                         << "7" << 5 << false << false;
    QTest::newRow("DV730 1 with code 11") << "DV730"
                                          << "1" << 257 << false << false;
    QTest::newRow("DV730 0 with code 11, Yes") << "DV730"
                                               << "0" << 257 << true << true;
    QTest::newRow("DV730 0 with code 11, No") << "DV730"
                                              << "0" << 257 << true << false;
    QTest::newRow("DV410 25 with code 4, Yes") << "DV410"
                                               << "25" << 24 << true << true;
}

void TestTransfer::writeComparesMotorType()
{
    QFETCH(QString, family);
    QFETCH(QString, p65);
    QFETCH(int, model);
    QFETCH(bool, asks);
    QFETCH(bool, yes);
    driveModel = model;
    status(family);
    readAll();
    rig->editor.text[65] = p65;
    const int framesBefore = int(rig->line.written.size());
    for (int i = 0; i < 9; ++i)
        rig->link.tick();
    if (asks) {
        rig->prompt.answer(yes ? Prompt::Answer::Yes : Prompt::Answer::No);
        rig->prompt.onShow = [this](const ScriptedPrompt::Shown &) {
            QVERIFY(!rig->editor.writeOn);  // disabled while the user decides
        };
    }
    rig->transfer.StartWrite();

    if (!asks) {
        QVERIFY(rig->prompt.shown.isEmpty());
        QCOMPARE(int(rig->line.written.size()), framesBefore);  // waits for the cycle
        QCOMPARE(notices, QStringList{"show"});
        status(family);
        QVERIFY(sent().startsWith("W;00;"));
        return;
    }
    QCOMPARE(rig->prompt.shown.size(), 1);
    const auto &q = rig->prompt.shown.first();
    QCOMPARE(q.text, kQuestion);
    QCOMPARE(q.title, QStringLiteral("Warning"));
    QCOMPARE(q.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(q.defaultAnswer, Prompt::Answer::No);
    // The question gave the outstanding exchange a fresh count: no time-out for 15 ticks.
    for (int i = 0; i < 15; ++i)
        rig->link.tick();
    QCOMPARE(int(rig->line.written.size()), framesBefore);
    if (!yes) {
        QVERIFY(rig->editor.writeOn);
        QCOMPARE(rig->g.EepWriteState, 0);
        QVERIFY(notices.isEmpty());
        status(family);
        QCOMPARE(sent(), QByteArray("S"));
        return;
    }
    // The status request is still outstanding: the block goes right after its answer, the
    // one request on the line.
    QCOMPARE(notices, QStringList{"show"});
    status(family);
    QCOMPARE(int(rig->line.written.size()), framesBefore + 1);
    QVERIFY(sent().startsWith("W;00;"));
    reply("W", {});
    QCOMPARE(sent(), QByteArray("S"));
    QVERIFY(rig->editor.writeOn);
}

void TestTransfer::yesKeepsOneRequestOutstanding()
{
    // The I/O monitor is the active window: its "IO" request alternates with "S".
    rig->link.setActiveTagSource([] { return QStringLiteral("1"); });
    rig->link.setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    status();
    readAll();
    QCOMPARE(sent(), QByteArray("IO"));
    rig->editor.text[65] = QStringLiteral("0");  // code 0, the drive reports 1
    rig->prompt.answer(Prompt::Answer::Yes);
    const int framesBefore = int(rig->line.written.size());
    rig->transfer.StartWrite();
    // Not sent beside the outstanding "IO": it takes the place of the next poll.
    QCOMPARE(int(rig->line.written.size()), framesBefore);
    reply("IO", {"0"});
    QVERIFY(sent().startsWith("W;00;"));
    reply("W", {});
    QCOMPARE(int(rig->line.written.size()), framesBefore + 2);  // one request per answer
    QCOMPARE(rig->g.EepWriteState, 2);
    QVERIFY(rig->editor.writeOn);
}

void TestTransfer::badMotorTypeRefusesWrite()
{
    readAll();  // a write is only for the drive the values were read from
    for (bool english : {true, false}) {
        rig->g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
        rig->editor.text[65] = QStringLiteral("300");
        rig->editor.writeOn = true;
        rig->prompt.answer(Prompt::Answer::Ok);
        rig->transfer.StartWrite();
        QCOMPARE(rig->prompt.shown.last().text,
                 english
                     ? kRefusal
                     : QStringLiteral("モータ型式選択の値が不正です。設定値を確認してください。"));
        QCOMPARE(rig->prompt.shown.last().title,
                 english ? QStringLiteral("Error") : QStringLiteral("エラー"));
        QVERIFY(rig->link.queued().isEmpty());
        QCOMPARE(rig->g.EepWriteState, 0);
        QVERIFY(rig->editor.writeOn);
        QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
    }
    // The question comes in the same language as the rest.
    rig->editor.text[65] = QStringLiteral("0");
    rig->prompt.answer(Prompt::Answer::No);
    rig->transfer.StartWrite();
    QCOMPARE(rig->prompt.shown.last().text,
             QStringLiteral("モータ型式選択が設定値と異なります。書込しますか？"));
    QCOMPARE(rig->prompt.shown.last().title, QStringLiteral("警告"));
}

void TestTransfer::writeAndEepromWait_data()
{
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("block1Values");
    QTest::newRow("normal, block 0 only") << false << "DV410" << 0;
    QTest::newRow("maintenance DV410, block 1 follows") << true << "DV410" << 30;
    QTest::newRow("maintenance DV730, block 1 follows") << true << "DV730" << 40;
}

void TestTransfer::writeAndEepromWait()
{
    QFETCH(bool, maintenance);
    QFETCH(QString, family);
    QFETCH(int, block1Values);
    rig->g.MaintenanceMode = maintenance;
    driveModel = family == "DV410" ? 7 : 256;
    status(family);
    readAll();
    rig->editor.text[65] = family == "DV410" ? QStringLiteral("5") : QStringLiteral("0");
    rig->editor.text[55] = QStringLiteral("1234");

    rig->transfer.StartWrite();
    QVERIFY(!rig->editor.writeOn);
    QCOMPARE(rig->g.EepWriteState, 1);
    QCOMPARE(notices, QStringList{"show"});
    status(family);
    QCOMPARE(sent().split(';').size(), 2 + 50);
    reply("W", {});
    QCOMPARE(rig->g.EepWriteState, 2);
    QVERIFY(rig->editor.writeOn);
    if (block1Values) {
        const QList<QByteArray> block1 = sent().split(';');
        QCOMPARE(block1.size(), 2 + block1Values);
        QCOMPARE(block1.at(0) + ';' + block1.at(1), QByteArray("W;01"));
        QCOMPARE(block1.at(2 + 5), QByteArray("4D2"));
        reply("W", {});
        QCOMPARE(rig->g.EepWriteState, 2);
    }
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(rig->g.PrmBlock, 0);
    QCOMPARE(notices, QStringList{"show"});  // one notice for the whole write

    status(family, 1u << 29);  // still storing
    QCOMPARE(notices, QStringList{"show"});
    status(family);
    QCOMPARE(notices, QStringList({"show", "hide"}));
    QCOMPARE(rig->g.EepWriteState, 0);
    QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
}

void TestTransfer::lostWriteAnswer_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("Retry") << true;
    QTest::newRow("Cancel") << false;
}

void TestTransfer::lostWriteAnswer()
{
    QFETCH(bool, retry);
    status();
    readAll();
    rig->editor.text[65] = QStringLiteral("5");
    rig->transfer.StartWrite();
    status();
    const QByteArray block = rig->line.last();
    QVERIFY(command(block).startsWith("W;00;"));

    rig->prompt.answer(retry ? Prompt::Answer::Retry : Prompt::Answer::Cancel);
    timeout();
    QCOMPARE(rig->prompt.texts(), QStringList{"Communication went wrong."});
    QCOMPARE(notices, QStringList({"show", "hide"}));
    QVERIFY(!rig->editor.readOn);
    QVERIFY(!rig->editor.writeOn);

    if (retry) {
        QCOMPARE(rig->line.last(), block);
        reply("W", {});  // the sequence goes on
        QCOMPARE(rig->g.EepWriteState, 2);
        QVERIFY(rig->editor.writeOn);
        QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
    } else {
        QCOMPARE(sent(), QByteArray("S"));
        QCOMPARE(rig->g.PrmBlock, 0);
        reply("W", {});  // a late answer of the abandoned write changes nothing
        QCOMPARE(rig->g.EepWriteState, 0);
        QVERIFY(!rig->editor.writeOn);
    }
    // The next status answer re-adapts; a read can start again and completes.
    status();
    QVERIFY(rig->editor.readOn);
    QVERIFY(!rig->editor.writeOn);
    readAll();
    QVERIFY(rig->editor.writeOn);
}

void TestTransfer::blockArrivingAfterCancelIsNotMisplaced()
{
    status();
    rig->transfer.StartRead();
    status();
    QCOMPARE(sent(), QByteArray("R;00"));
    // The answer to block 0 arrives late, while the failure message is open; the user cancels.
    rig->prompt.onShow = [this](const ScriptedPrompt::Shown &) { readReply(0, 49); };
    rig->prompt.answer(Prompt::Answer::Cancel);
    timeout();
    QCOMPARE(sent(), QByteArray("R;01"));
    QCOMPARE(rig->g.PrmBlock, 0);
    const QStringList before = rig->editor.text;
    readReply(50, 79);
    QCOMPARE(rig->editor.text, before);  // block 1 never lands in boxes 0..49
    QCOMPARE(rig->g.PrmBlock, 0);
    QCOMPARE(sent(), QByteArray("S"));
}

void TestTransfer::writeCancelledWhileBlockOnItsWayEnds()
{
    rig->g.MaintenanceMode = true;
    status();
    readAll();
    rig->editor.text[65] = QStringLiteral("5");
    rig->transfer.StartWrite();
    status();
    QVERIFY(sent().startsWith("W;00;"));
    // Block 0's acknowledgement arrives late, while the failure message is open, and sends
    // block 1; the user cancels (and is told once more, as the write had gone on).
    bool late = true;
    rig->prompt.onShow = [this, &late](const ScriptedPrompt::Shown &) {
        if (std::exchange(late, false))
            reply("W", {});
    };
    rig->prompt.answer(Prompt::Answer::Cancel);
    rig->prompt.answer(Prompt::Answer::Cancel);
    timeout();
    QCOMPARE(rig->prompt.shown.size(), 2);
    QVERIFY(sent().startsWith("W;01;"));
    QCOMPARE(rig->g.PrmBlock, 0);
    reply("W", {});  // block 1's acknowledgement starts nothing again
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
}

void TestTransfer::shortReadAnswerTakesNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("values");  // values in the answer
    QTest::newRow("block 0, one value missing") << "DV410" << 0 << 49;
    QTest::newRow("block 0 empty") << "DV410" << 0 << 0;
    QTest::newRow("DV730 block 1 as long as a DV410 one") << "DV730" << 1 << 30;
}

void TestTransfer::shortReadAnswerTakesNothing()
{
    QFETCH(QString, family);
    QFETCH(int, block);
    QFETCH(int, values);
    status(family);
    rig->transfer.StartRead();
    status(family);
    if (block == 1)
        readReply(0, 49);
    const QStringList before = rig->editor.text;
    const QStringList lastAccepted = rig->g.PrmValueTable;
    rig->prompt.answer(Prompt::Answer::Ok);
    // The missing fields would come from older answers still in the link's field table.
    readReply(50 * block, 50 * block + values - 1);
    QCOMPARE(rig->prompt.titles(), QStringList{"Error"});
    QCOMPARE(rig->editor.text, before);
    QCOMPARE(rig->g.PrmValueTable, lastAccepted);
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(rig->g.PrmBlock, 0);
    QVERIFY(rig->editor.readOn);
    QVERIFY(!rig->editor.writeOn);  // no complete read
    readAll();
    QVERIFY(rig->editor.writeOn);
}

void TestTransfer::windowCommandGoesFirst_data()
{
    // When a window's command waits in the slot as the transfer queues its block.
    QTest::addColumn<QString>("when");
    QTest::addColumn<QByteArray>("block");  // the block that follows the command
    QTest::newRow("read started") << "start read" << QByteArray("R;00");
    QTest::newRow("next read block") << "read" << QByteArray("R;01");
    QTest::newRow("write started") << "start write" << QByteArray("W;00");
    QTest::newRow("next write block") << "write" << QByteArray("W;01");
}

void TestTransfer::windowCommandGoesFirst()
{
    QFETCH(QString, when);
    QFETCH(QByteArray, block);
    rig->g.MaintenanceMode = true;
    status();
    readAll();
    rig->editor.text[65] = QStringLiteral("5");
    const auto command = [this] { rig->link.queueCommand("SVON"); };
    if (when == "start read" || when == "start write") {
        command();
        when == "start read" ? rig->transfer.StartRead() : rig->transfer.StartWrite();
    } else {
        when == "read" ? rig->transfer.StartRead() : rig->transfer.StartWrite();
        status();
        command();
        when == "read" ? readReply(0, 49) : reply("W", {});
    }
    if (when != "read" && when != "write")
        status();
    QCOMPARE(sent(), QByteArray("SVON"));
    reply("SVON", {"0"});
    QVERIFY(sent().startsWith(block));
}

void TestTransfer::lostBlockWithCommandWaiting_data()
{
    // The answer to a block is lost while a window's command waits: the command takes the
    // block's turn, and the same block follows it.
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<int>("block");
    QTest::addColumn<bool>("lostAgain");  // the block's second answer is lost too
    for (const char *transfer : {"read", "write"})
        for (int block : {0, 1}) {
            QTest::addRow("%s block %d", transfer, block) << transfer << block << false;
            QTest::addRow("%s block %d, lost again", transfer, block) << transfer << block << true;
        }
}

void TestTransfer::lostBlockWithCommandWaiting()
{
    QFETCH(QString, transfer);
    QFETCH(int, block);
    QFETCH(bool, lostAgain);
    const bool read = transfer == "read";
    rig->g.MaintenanceMode = true;
    startAfterRead(read);
    if (block == 1)
        read ? readReply(0, 49) : reply("W", {});
    const QByteArray lost = rig->line.last();
    QVERIFY(command(lost).startsWith((read ? "R;0" : "W;0") + QByteArray::number(block)));
    rig->editor.text[3] = QStringLiteral("7");  // edited meanwhile: not part of this write

    rig->link.queueCommand("SVON");
    timeout();
    QCOMPARE(sent(), QByteArray("SVON"));
    QVERIFY(rig->prompt.shown.isEmpty());
    QCOMPARE(rig->transfer.state(),
             read ? ParamTransfer::State::Reading : ParamTransfer::State::Writing);
    reply("SVON", {"0"});
    QCOMPARE(rig->line.last(), lost);
    // The write's notice went with the time-out and is back with its block.
    QCOMPARE(notices, read ? QStringList{} : QStringList({"show", "hide", "show"}));

    if (lostAgain) {
        // Nothing waits now: the failure message, and Cancel ends the transfer.
        rig->prompt.answer(Prompt::Answer::Cancel);
        timeout();
        QCOMPARE(rig->prompt.texts(), QStringList{"Communication went wrong."});
        QCOMPARE(sent(), QByteArray("S"));
        QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
        QCOMPARE(rig->g.EepWriteState, 0);
        status();
        QVERIFY(rig->editor.readOn);
        return;
    }
    if (read) {
        readReply(50 * block, block == 0 ? 49 : 79);
        if (block == 0)
            readReply(50, 79);
        QVERIFY(rig->editor.writeOn);  // a complete read
        QCOMPARE(rig->editor.text[79], QString::number(driveValue(79)));
    } else {
        reply("W", {});
        if (block == 0)
            reply("W", {});
        QCOMPARE(rig->g.EepWriteState, 2);
    }
    QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
    QCOMPARE(sent(), QByteArray("S"));
    QVERIFY(rig->prompt.shown.isEmpty());
}

void TestTransfer::deviceBackWithBlockOnItsWay_data()
{
    QTest::addColumn<bool>("read");
    // A command took the block's turn while the device was away: the block waits to go again.
    QTest::addColumn<bool>("displaced");
    QTest::newRow("read") << true << false;
    QTest::newRow("write") << false << false;
    QTest::newRow("read, displaced") << true << true;
    QTest::newRow("write, displaced") << false << true;
}

void TestTransfer::deviceBackWithBlockOnItsWay()
{
    // The adapter is gone and back before the block's time-out: the transfer ends, the EEPROM
    // notice with it, and the editor can read again.
    QFETCH(bool, read);
    QFETCH(bool, displaced);
    startAfterRead(read);
    QVERIFY(sent().startsWith(read ? "R;00" : "W;00;"));
    const QString port = QStringLiteral("/dev/ttyS0");
    if (displaced) {
        rig->link.queueCommand("SVON");
        rig->line.openFailures[port] = SerialLine::OpenResult::NoSuchPort;
    }
    rig->line.loseDevice();
    if (displaced) {
        timeout();  // the command goes (nowhere) in the block's place
        rig->line.openFailures.remove(port);
    }
    for (int i = 0; i < 5 && !rig->line.isOpen(); ++i)
        rig->link.tick();
    QVERIFY(rig->line.isOpen());
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(rig->transfer.state(), ParamTransfer::State::Idle);
    // A displaced write's notice came back with its block, and goes with it.
    if (read)
        QVERIFY(notices.isEmpty());
    else
        QCOMPARE(notices, displaced ? QStringList({"show", "hide", "show", "hide"})
                                    : QStringList({"show", "hide"}));
    QCOMPARE(rig->g.EepWriteState, 0);
    QVERIFY(rig->prompt.shown.isEmpty());
    status();
    QVERIFY(!sent().startsWith(read ? "R;" : "W;"));  // nothing of it reaches the drive
    QVERIFY(rig->editor.readOn);
    readAll();
}

void TestTransfer::noTransferStartsTwice()
{
    rig->g.MaintenanceMode = true;
    status();
    readAll();

    // A read runs: neither button starts anything else.
    rig->transfer.StartRead();
    rig->transfer.StartWrite();
    rig->transfer.StartRead();
    status();
    QCOMPARE(sent(), QByteArray("R;00"));
    readReply(0, 49);
    rig->transfer.StartWrite();
    QCOMPARE(sent(), QByteArray("R;01"));
    readReply(50, 79);
    QVERIFY(rig->editor.writeOn);

    // Block 0 acknowledged, block 1 on its way: the write button is on again, but a click
    // must not restart the write nor start a read.
    rig->editor.text[65] = QStringLiteral("5");
    rig->transfer.StartWrite();
    status();
    reply("W", {});
    QVERIFY(rig->editor.writeOn);
    QVERIFY(sent().startsWith("W;01;"));
    rig->transfer.StartWrite();
    rig->transfer.StartRead();
    QVERIFY(rig->link.queued().isEmpty());
    QCOMPARE(rig->g.PrmBlock, 1);
    reply("W", {});
    QCOMPARE(rig->g.PrmBlock, 0);
    QCOMPARE(sent(), QByteArray("S"));

    // A repeated read answer after the read has ended overwrites nothing.
    const QStringList before = rig->editor.text;
    readReply(50, 79);
    QCOMPARE(rig->editor.text, before);
}

void TestTransfer::familyAdaptationAndWriteButton_data()
{
    // Steps: a family text (status answer), "read" (a complete read) or "timeout" (a lost
    // status answer). Expected: the buttons after the last step and FamilyKnown.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("write");
    QTest::newRow("first DV410") << QStringList{"DV410"} << true << false;
    QTest::newRow("same family again keeps the write button")
        << QStringList{"DV410", "read", "DV410"} << true << true;
    QTest::newRow("after a time-out the same family re-adapts")
        << QStringList{"DV410", "read", "timeout", "DV410"} << true << false;
    QTest::newRow("unknown family enables only reading")
        << QStringList{"DV410", "read", "XYZ"} << true << true;
    QTest::newRow("unknown family first") << QStringList{"XYZ"} << true << true;
    QTest::newRow("DV730 then DV410") << QStringList{"DV730", "read", "DV410"} << true << false;
}

void TestTransfer::familyAdaptationAndWriteButton()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, read);
    QFETCH(bool, write);
    rig->editor.readOn = false;  // as after a time-out: only the adaptation turns it on
    QCOMPARE(rig->g.FamilyKnown, 0);
    for (const QString &step : steps) {
        if (step == "read") {
            readAll();
        } else if (step == "timeout") {
            timeout();
            QVERIFY(!rig->editor.readOn);
        } else {
            status(step);
        }
    }
    QCOMPARE(rig->editor.readOn, read);
    QCOMPARE(rig->editor.writeOn, write);
    QCOMPARE(rig->g.FamilyKnown, 1);
}

void TestTransfer::writeBlock_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("block 0") << "DV730" << 0 << 0 << 50;
    QTest::newRow("block 1 DV730") << "DV730" << 1 << 50 << 40;
    QTest::newRow("block 1 DV410") << "DV410" << 1 << 50 << 30;
    QTest::newRow("block 1 unknown family") << "H----" << 1 << 50 << 30;
}

void TestTransfer::writeBlock()
{
    QFETCH(QString, family);
    QFETCH(int, block);
    QFETCH(int, first);
    QFETCH(int, count);
    AppGlobals a;
    a.DriveFamily = family;
    a.PrmBlock = block;
    QByteArray expected = block == 0 ? "W;00" : "W;01";
    for (int i = first; i < first + count; ++i)
        expected += ';' + QByteArray::number(i + 1, 16).toUpper();
    QCOMPARE(ReqW(
                 a, [](int i) { return QString::number(i + 1); }, [](int) { return QString(); }),
             expected);
}

void TestTransfer::writeBlockValues()
{
    // Typed values: negative, fractional, empty, junk; "H" boxes of DV410 go out as typed.
    const QStringList texts{"-1", "2.5", "", "abc", "3.5", "00FF", "00ff"};
    const QStringList tags{"", "", "", "", "", "H", "T"};
    const auto text = [&](int i) { return i < texts.size() ? texts[i] : QString("0"); };
    const auto tag = [&](int i) { return i < tags.size() ? tags[i] : QString(); };
    AppGlobals a;
    a.DriveFamily = QStringLiteral("DV410");
    QVERIFY(ReqW(a, text, tag).startsWith("W;00;FFFFFFFF;2;0;0;4;00FF;0;0;"));
    a.DriveFamily = QStringLiteral("DV730");
    QVERIFY(ReqW(a, text, tag).startsWith("W;00;FFFFFFFF;2;0;0;4;0;0;0;"));
}

void TestTransfer::timeoutHidesEepromNotice()
{
    // A notice left over on a quiet line goes with the next time-out, without a message.
    rig->g.EepWriteState = 1;
    status();
    timeout();
    QCOMPARE(notices, QStringList{"hide"});
    QCOMPARE(rig->g.EepWriteState, 0);
    QVERIFY(rig->prompt.shown.isEmpty());

    // A write acknowledged while the failure message is open: the notice goes and the message
    // comes once more.
    notices.clear();
    status();
    readAll();
    rig->editor.text[65] = QStringLiteral("5");
    rig->transfer.StartWrite();
    status();
    QVERIFY(sent().startsWith("W;00;"));
    rig->prompt.onShow = [this](const ScriptedPrompt::Shown &) {
        rig->prompt.onShow = nullptr;
        reply("W", {});  // the late acknowledgement
    };
    rig->prompt.answer(Prompt::Answer::Cancel);
    rig->prompt.answer(Prompt::Answer::Ok);
    timeout();
    QCOMPARE(rig->prompt.shown.size(), 2);
    QCOMPARE(rig->prompt.shown[1].text, rig->prompt.shown[0].text);
    QCOMPARE(notices, QStringList({"show", "hide", "hide"}));
    QCOMPARE(rig->g.EepWriteState, 0);
}

KTV_TEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
