#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "Numbers.h"
#include "ParamTransfer.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "StatusHandler.h"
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
    QByteArray sent() const { return command(line->last()); }

    AppGlobals *g = nullptr;
    FakeSerialLine *line = nullptr;
    ScriptedPrompt *prompt = nullptr;
    DriveLink *link = nullptr;
    FakeEditor *editor = nullptr;
    StatusHandler *statusHandler = nullptr;
    ParamTransfer *transfer = nullptr;
    QStringList notices;  // "show"/"hide" of the EEPROM notice, in order
    int driveModel = 7;   // raw motor model number the drive reports
};

void TestTransfer::init()
{
    g = new AppGlobals;
    g->LanguageMode = QStringLiteral("English");
    line = new FakeSerialLine;
    prompt = new ScriptedPrompt;
    link = new DriveLink(*g, *line, *prompt);
    editor = new FakeEditor;
    statusHandler = new StatusHandler(*g, *link);
    transfer = new ParamTransfer(*g, *link, *prompt, editor->access());
    notices.clear();
    driveModel = 7;
    auto note = [this](bool show) { notices << (show ? "show" : "hide"); };
    connect(transfer, &ParamTransfer::eepromNotice, this, note);
    connect(statusHandler, &StatusHandler::eepromNotice, this, note);
    link->CommStart();
    QCOMPARE(sent(), QByteArray("S"));
}

void TestTransfer::cleanup()
{
    delete transfer;
    delete statusHandler;
    delete editor;
    delete link;
    delete prompt;
    delete line;
    delete g;
}

void TestTransfer::reply(const QByteArray &kind, const QList<QByteArray> &fields)
{
    line->feed(frames::answer(kind, fields));
}

void TestTransfer::status(const QString &family, quint32 word)
{
    line->feed(frames::status(family, word, driveModel));
}

void TestTransfer::readReply(int first, int last)
{
    line->feed(frames::readBlock(first, last));
}

void TestTransfer::timeout()
{
    for (int i = 0; i < 16; ++i)
        link->tick();
}

void TestTransfer::readAll()
{
    transfer->StartRead();
    status(g->DriveFamily);
    QCOMPARE(sent(), QByteArray("R;00"));
    readReply(0, 49);
    QCOMPARE(sent(), QByteArray("R;01"));
    readReply(50, g->isDV730() ? 89 : 79);
    QCOMPARE(transfer->state(), ParamTransfer::State::Idle);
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
    QVERIFY(editor->readOn);
    QVERIFY(!editor->writeOn);

    transfer->StartRead();
    QVERIFY(!editor->readOn);
    QCOMPARE(sent(), QByteArray("S"));  // the block leaves with the cycle
    status(family);
    QCOMPARE(sent(), QByteArray("R;00"));
    readReply(0, 49);
    QCOMPARE(sent(), QByteArray("R;01"));
    QVERIFY(!editor->readOn);
    QVERIFY(!editor->writeOn);
    readReply(50, last);
    QCOMPARE(sent(), QByteArray("S"));  // the cycle goes on
    QVERIFY(editor->readOn);
    QVERIFY(editor->writeOn);

    QCOMPARE(editor->text[2], QStringLiteral("-5"));
    QCOMPARE(editor->text[30], p30);
    QCOMPARE(g->PrmValueTable[30], p30);
    for (int n : {0, 49, 50, last}) {
        QCOMPARE(editor->text[n], QString::number(driveValue(n)));
        QCOMPARE(g->PrmValueTable[n], editor->text[n]);
    }
    if (last == 79)
        QCOMPARE(editor->text[80], QStringLiteral("0"));
    QCOMPARE(g->PrmBlock, 0);

    // Written back unchanged, every value keeps its meaning.
    editor->text[65] = QStringLiteral("7");
    g->MotorCode = *editedMotorCode(family, editor->text[65]);
    transfer->StartWrite();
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
    editor->text[65] = p65;
    const int framesBefore = int(line->written.size());
    for (int i = 0; i < 9; ++i)
        link->tick();
    if (asks) {
        prompt->answer(yes ? Prompt::Answer::Yes : Prompt::Answer::No);
        prompt->onShow = [this](const ScriptedPrompt::Shown &) {
            QVERIFY(!editor->writeOn);  // disabled while the user decides
        };
    }
    transfer->StartWrite();

    if (!asks) {
        QVERIFY(prompt->shown.isEmpty());
        QCOMPARE(int(line->written.size()), framesBefore);  // waits for the cycle
        QCOMPARE(notices, QStringList{"show"});
        status(family);
        QVERIFY(sent().startsWith("W;00;"));
        return;
    }
    QCOMPARE(prompt->shown.size(), 1);
    const auto &q = prompt->shown.first();
    QCOMPARE(q.text, kQuestion);
    QCOMPARE(q.title, QStringLiteral("Warning"));
    QCOMPARE(q.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(q.defaultAnswer, Prompt::Answer::No);
    // The question gave the outstanding exchange a fresh count: no time-out for 15 ticks.
    for (int i = 0; i < 15; ++i)
        link->tick();
    QCOMPARE(int(line->written.size()), framesBefore);
    if (!yes) {
        QVERIFY(editor->writeOn);
        QCOMPARE(g->EepWriteState, 0);
        QVERIFY(notices.isEmpty());
        status(family);
        QCOMPARE(sent(), QByteArray("S"));
        return;
    }
    // The status request is still outstanding: the block goes right after its answer, the
    // one request on the line.
    QCOMPARE(notices, QStringList{"show"});
    status(family);
    QCOMPARE(int(line->written.size()), framesBefore + 1);
    QVERIFY(sent().startsWith("W;00;"));
    reply("W", {});
    QCOMPARE(sent(), QByteArray("S"));
    QVERIFY(editor->writeOn);
}

void TestTransfer::yesKeepsOneRequestOutstanding()
{
    // The I/O monitor is the active window: its "IO" request alternates with "S".
    link->setActiveTagSource([] { return QStringLiteral("1"); });
    link->setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    status();
    readAll();
    QCOMPARE(sent(), QByteArray("IO"));
    editor->text[65] = QStringLiteral("0");  // code 0, the drive reports 1
    prompt->answer(Prompt::Answer::Yes);
    const int framesBefore = int(line->written.size());
    transfer->StartWrite();
    // Not sent beside the outstanding "IO": it takes the place of the next poll.
    QCOMPARE(int(line->written.size()), framesBefore);
    reply("IO", {"0"});
    QVERIFY(sent().startsWith("W;00;"));
    reply("W", {});
    QCOMPARE(int(line->written.size()), framesBefore + 2);  // one request per answer
    QCOMPARE(g->EepWriteState, 2);
    QVERIFY(editor->writeOn);
}

void TestTransfer::badMotorTypeRefusesWrite()
{
    for (bool english : {true, false}) {
        g->LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
        editor->text[65] = QStringLiteral("300");
        editor->writeOn = true;
        prompt->answer(Prompt::Answer::Ok);
        transfer->StartWrite();
        QCOMPARE(prompt->shown.last().text,
                 english
                     ? kRefusal
                     : QStringLiteral("モータ型式選択の値が不正です。設定値を確認してください。"));
        QCOMPARE(prompt->shown.last().title,
                 english ? QStringLiteral("Error") : QStringLiteral("エラー"));
        QVERIFY(link->queued().isEmpty());
        QCOMPARE(g->EepWriteState, 0);
        QVERIFY(editor->writeOn);
        QCOMPARE(transfer->state(), ParamTransfer::State::Idle);
    }
    // The question comes in the same language as the rest.
    editor->text[65] = QStringLiteral("0");
    prompt->answer(Prompt::Answer::No);
    transfer->StartWrite();
    QCOMPARE(prompt->shown.last().text,
             QStringLiteral("モータ型式選択が設定値と異なります。書込しますか？"));
    QCOMPARE(prompt->shown.last().title, QStringLiteral("警告"));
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
    g->MaintenanceMode = maintenance;
    driveModel = family == "DV410" ? 7 : 256;
    status(family);
    readAll();
    editor->text[65] = family == "DV410" ? QStringLiteral("5") : QStringLiteral("0");
    editor->text[55] = QStringLiteral("1234");

    transfer->StartWrite();
    QVERIFY(!editor->writeOn);
    QCOMPARE(g->EepWriteState, 1);
    QCOMPARE(notices, QStringList{"show"});
    status(family);
    QCOMPARE(sent().split(';').size(), 2 + 50);
    reply("W", {});
    QCOMPARE(g->EepWriteState, 2);
    QVERIFY(editor->writeOn);
    if (block1Values) {
        const QList<QByteArray> block1 = sent().split(';');
        QCOMPARE(block1.size(), 2 + block1Values);
        QCOMPARE(block1.at(0) + ';' + block1.at(1), QByteArray("W;01"));
        QCOMPARE(block1.at(2 + 5), QByteArray("4D2"));
        reply("W", {});
        QCOMPARE(g->EepWriteState, 2);
    }
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(g->PrmBlock, 0);
    QCOMPARE(notices, QStringList{"show"});  // one notice for the whole write

    status(family, 1u << 29);  // still storing
    QCOMPARE(notices, QStringList{"show"});
    status(family);
    QCOMPARE(notices, QStringList({"show", "hide"}));
    QCOMPARE(g->EepWriteState, 0);
    QCOMPARE(transfer->state(), ParamTransfer::State::Idle);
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
    editor->text[65] = QStringLiteral("5");
    transfer->StartWrite();
    status();
    const QByteArray block = line->last();
    QVERIFY(command(block).startsWith("W;00;"));

    prompt->answer(retry ? Prompt::Answer::Retry : Prompt::Answer::Cancel);
    timeout();
    QCOMPARE(prompt->texts(), QStringList{"Communication went wrong."});
    QCOMPARE(notices, QStringList({"show", "hide"}));
    QVERIFY(!editor->readOn);
    QVERIFY(!editor->writeOn);

    if (retry) {
        QCOMPARE(line->last(), block);
        reply("W", {});  // the sequence goes on
        QCOMPARE(g->EepWriteState, 2);
        QVERIFY(editor->writeOn);
        QCOMPARE(transfer->state(), ParamTransfer::State::Idle);
    } else {
        QCOMPARE(sent(), QByteArray("S"));
        QCOMPARE(g->PrmBlock, 0);
        reply("W", {});  // a late answer of the abandoned write changes nothing
        QCOMPARE(g->EepWriteState, 0);
        QVERIFY(!editor->writeOn);
    }
    // The next status answer re-adapts; a read can start again and completes.
    status();
    QVERIFY(editor->readOn);
    QVERIFY(!editor->writeOn);
    readAll();
    QVERIFY(editor->writeOn);
}

void TestTransfer::blockArrivingAfterCancelIsNotMisplaced()
{
    status();
    transfer->StartRead();
    status();
    QCOMPARE(sent(), QByteArray("R;00"));
    // The answer to block 0 arrives late, while the failure message is open; the user cancels.
    prompt->onShow = [this](const ScriptedPrompt::Shown &) { readReply(0, 49); };
    prompt->answer(Prompt::Answer::Cancel);
    timeout();
    QCOMPARE(sent(), QByteArray("R;01"));
    QCOMPARE(g->PrmBlock, 0);
    const QStringList before = editor->text;
    readReply(50, 79);
    QCOMPARE(editor->text, before);  // block 1 never lands in boxes 0..49
    QCOMPARE(g->PrmBlock, 0);
    QCOMPARE(sent(), QByteArray("S"));
}

void TestTransfer::writeCancelledWhileBlockOnItsWayEnds()
{
    g->MaintenanceMode = true;
    status();
    readAll();
    editor->text[65] = QStringLiteral("5");
    transfer->StartWrite();
    status();
    QVERIFY(sent().startsWith("W;00;"));
    // Block 0's acknowledgement arrives late, while the failure message is open, and sends
    // block 1; the user cancels (and is told once more, as the write had gone on).
    bool late = true;
    prompt->onShow = [this, &late](const ScriptedPrompt::Shown &) {
        if (std::exchange(late, false))
            reply("W", {});
    };
    prompt->answer(Prompt::Answer::Cancel);
    prompt->answer(Prompt::Answer::Cancel);
    timeout();
    QCOMPARE(prompt->shown.size(), 2);
    QVERIFY(sent().startsWith("W;01;"));
    QCOMPARE(g->PrmBlock, 0);
    reply("W", {});  // block 1's acknowledgement starts nothing again
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(transfer->state(), ParamTransfer::State::Idle);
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
    transfer->StartRead();
    status(family);
    if (block == 1)
        readReply(0, 49);
    const QStringList before = editor->text;
    const QStringList lastAccepted = g->PrmValueTable;
    prompt->answer(Prompt::Answer::Ok);
    // The missing fields would come from older answers still in RecvDt.
    readReply(50 * block, 50 * block + values - 1);
    QCOMPARE(prompt->titles(), QStringList{"Error"});
    QCOMPARE(editor->text, before);
    QCOMPARE(g->PrmValueTable, lastAccepted);
    QCOMPARE(sent(), QByteArray("S"));
    QCOMPARE(g->PrmBlock, 0);
    QVERIFY(editor->readOn);
    QVERIFY(!editor->writeOn);  // no complete read
    readAll();
    QVERIFY(editor->writeOn);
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
    g->MaintenanceMode = true;
    status();
    readAll();
    editor->text[65] = QStringLiteral("5");
    const auto command = [this] { link->queueCommand("SVON"); };
    if (when == "start read" || when == "start write") {
        command();
        when == "start read" ? transfer->StartRead() : transfer->StartWrite();
    } else {
        when == "read" ? transfer->StartRead() : transfer->StartWrite();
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

void TestTransfer::noTransferStartsTwice()
{
    g->MaintenanceMode = true;
    status();
    readAll();

    // A read runs: neither button starts anything else.
    transfer->StartRead();
    transfer->StartWrite();
    transfer->StartRead();
    status();
    QCOMPARE(sent(), QByteArray("R;00"));
    readReply(0, 49);
    transfer->StartWrite();
    QCOMPARE(sent(), QByteArray("R;01"));
    readReply(50, 79);
    QVERIFY(editor->writeOn);

    // Block 0 acknowledged, block 1 on its way: the write button is on again, but a click
    // must not restart the write nor start a read.
    editor->text[65] = QStringLiteral("5");
    transfer->StartWrite();
    status();
    reply("W", {});
    QVERIFY(editor->writeOn);
    QVERIFY(sent().startsWith("W;01;"));
    transfer->StartWrite();
    transfer->StartRead();
    QVERIFY(link->queued().isEmpty());
    QCOMPARE(g->PrmBlock, 1);
    reply("W", {});
    QCOMPARE(g->PrmBlock, 0);
    QCOMPARE(sent(), QByteArray("S"));

    // A repeated read answer after the read has ended overwrites nothing.
    const QStringList before = editor->text;
    readReply(50, 79);
    QCOMPARE(editor->text, before);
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
    editor->readOn = false;  // as after a time-out: only the adaptation turns it on
    QCOMPARE(g->FamilyKnown, 0);
    for (const QString &step : steps) {
        if (step == "read") {
            readAll();
        } else if (step == "timeout") {
            timeout();
            QVERIFY(!editor->readOn);
        } else {
            status(step);
        }
    }
    QCOMPARE(editor->readOn, read);
    QCOMPARE(editor->writeOn, write);
    QCOMPARE(g->FamilyKnown, 1);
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
    QCOMPARE(ReqW(a, [](int i) { return QString::number(i + 1); }, [](int) { return QString(); }),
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
    g->EepWriteState = 1;
    status();
    timeout();
    QCOMPARE(notices, QStringList{"hide"});
    QCOMPARE(g->EepWriteState, 0);
    QVERIFY(prompt->shown.isEmpty());

    // A write acknowledged while the failure message is open: the notice goes and the message
    // comes once more.
    notices.clear();
    status();
    readAll();
    editor->text[65] = QStringLiteral("5");
    transfer->StartWrite();
    status();
    QVERIFY(sent().startsWith("W;00;"));
    prompt->onShow = [this](const ScriptedPrompt::Shown &) {
        prompt->onShow = nullptr;
        reply("W", {});  // the late acknowledgement
    };
    prompt->answer(Prompt::Answer::Cancel);
    prompt->answer(Prompt::Answer::Ok);
    timeout();
    QCOMPARE(prompt->shown.size(), 2);
    QCOMPARE(prompt->shown[1].text, prompt->shown[0].text);
    QCOMPARE(notices, QStringList({"show", "hide", "hide"}));
    QCOMPARE(g->EepWriteState, 0);
}

KTV_TEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
