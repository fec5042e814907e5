/*
 * Tests a drive link that talks over a fake serial line, in three stages: the pure framing helpers
 * (field splitting, frame building, request builders, answer parsing), then the request/answer
 * cycle, then time-outs and opening or choosing a port. The Rig fixture wires a DriveLink to the
 * fake line, a scripted prompt and the globals. Answers enter through line.feed, time advances
 * through tick(), and what the link wrote is read back through sent() or line.written. Most tests
 * start the link so that S is outstanding, feed answers or tick, then compare written commands,
 * emitted signals, handler calls and global fields. Callables travel through QTest data rows as
 * the Builder and RigStep metatypes.
 */
#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "LinkRig.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <QSignalSpy>

using Builder = std::function<QByteArray()>;
// Registering the std::function type lets a data row hold a request builder and QFETCH hand it
// back.
Q_DECLARE_METATYPE(Builder)

namespace {

// Expected outgoing frame: STX, the "99;" prefix, the command, then EOT; for example
// request("ALM") is the bytes compared with frameSent and with the line's last write.
QByteArray request(const QByteArray &command)
{
    return '\x02' + QByteArray("99;") + command + '\x04';
}

// Same shape as a request but ended by ETX, as drive answers arrive; tests feed these into the
// fake line to play the drive.
QByteArray answer(const QByteArray &body)
{
    return '\x02' + QByteArray("99;") + body + '\x03';
}

// Field 0 is the status word in uppercase hex, fields 1 to 8 are the numbers 1 to 8, field 9 is
// the version 1.23 and field 10 the family text; status("DV410", 0x80000000) gives
// "S;80000000;1;2;3;4;5;6;7;8;1.23;DV410" inside the answer frame.
QByteArray status(const QByteArray &family, quint32 word = 0)
{
    return answer("S;" + QByteArray::number(word, 16).toUpper() + ";1;2;3;4;5;6;7;8;1.23;" +
                  family);
}

// A link on a fake line, started so that "S" is outstanding.
struct Rig : LinkRig<>
{
    // Read by the link through the tag source at each poll choice; "0" and "1" select the ALM and
    // IO builders, anything else (including empty) leaves S as the only poll.
    QString activeTag;

    // English is set so that message texts compare against the English strings; tests that want
    // Japanese overwrite LanguageMode afterwards.
    Rig()
    {
        g.LanguageMode = QStringLiteral("English");
        // The lambda reads activeTag when called, not when registered, so tests may set the tag
        // after constructing the rig.
        link.setActiveTagSource([this] { return activeTag; });
        link.setPollBuilder(QStringLiteral("0"), [] { return ReqALM(); });
        link.setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    }
    // CommStart opens the default device, /dev/ttyS0 as alternationFollowsActiveTag checks, and
    // puts S on the line.
    void start() { link.CommStart(); }
    // Makes command the outstanding request: queued, it goes out in place of the outstanding
    // one when that times out (silently, as a waiting command does).
    void ask(const QByteArray &command)
    {
        link.queueCommand(command);
        // Sixteen ticks are exactly one time-out: timeout() shows fifteen ticks send nothing and
        // the sixteenth sends the next request, here the queued command.
        ticks(16);
        QCOMPARE(link.outstanding(), command);
    }
    // Each tick also advances the blink phase and emits ticked, as blinkPhase checks.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            link.tick();
    }
    // Returns the commands written since the last call and empties the record, so consecutive
    // calls see only new writes (sendWhenFree relies on this after its first sent()).
    QList<QByteArray> sent() { return line.takeCommands(); }
};

}  // namespace

// QtTest runs the private slots in declaration order; each name_data slot supplies the rows for
// the slot of the same name.
class TestLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dtMk_data();
    void dtMk();
    void frameMk_data();
    void frameMk();
    void builders_data();
    void builders();
    void parseAnswer_data();
    void parseAnswer();

    // Request/answer cycle: alternation, dispatch, stray answers, input assembly and family
    // handling.
    void sendWithPortClosed();
    void alternationFollowsActiveTag_data();
    void alternationFollowsActiveTag();
    void queuedCommandKeepsAlternation();
    void dispatchByKind();
    void strayAnswers_data();
    void strayAnswers();
    void sendWhenFree();
    void staleInputDiscardedOnOpen_data();
    void staleInputDiscardedOnOpen();
    void fieldsAndTable();
    void receiveEdgeCases_data();
    void receiveEdgeCases();
    void nestedInputKeepsOrder();
    void familyTrigger();

    // Time-out handling: silent versus prompted loss, retry, cancel and the signals around them.
    void timeout_data();
    void timeout();
    void queuedCommandSentAtTimeout();
    void counterStopsWhileMessageOpen();
    void lateAnswerDuringMessage();
    void timeoutHandlingSignals();
    void blinkPhase();

    // Opening ports: start-up failures, interactive port choice and the connection number.
    void commStartFailures_data();
    void commStartFailures();
    void portSelect_data();
    void portSelect();
    void portSelectJapanese();
    void connectionNumber_data();
    void connectionNumber();
};

// Positions count from 1, with 0 also reading from the start: in "\x02" "99;S;0A;FF" position 5 is
// the S, and in "X;;Y" position 1 is the X.
void TestLink::dtMk_data()
{
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QList<QByteArray>>("fields");

    QTest::newRow("status frame") << QByteArray(
                                         "\x02"
                                         "99;S;0A;FF\x03")
                                  << 5 << QList<QByteArray>{"S", "0A", "FF"};
    // Two adjacent separators yield an empty field, and reading goes on to Y.
    QTest::newRow("empty field is not the end")
        << QByteArray("X;;Y\x03") << 1 << QList<QByteArray>{"X", "", "Y"};
    QTest::newRow("at the last character") << QByteArray("AB;\x03") << 4 << QList<QByteArray>{""};
    // Empty input still yields one empty field and clears the continuation flag.
    QTest::newRow("empty text") << QByteArray() << 5 << QList<QByteArray>{""};
    QTest::newRow("no terminator") << QByteArray(
                                          "\x02"
                                          "99;AB;CD")
                                   << 5 << QList<QByteArray>{"AB", "CD"};
    QTest::newRow("position 0 reads from the start")
        << QByteArray("K;1\x04") << 0 << QList<QByteArray>{"K", "1"};
}

// The same pos variable is passed to every call, so each call must leave it past the separator it
// consumed; more starts at 1 and must stay 1 until the last field, when it drops to 0.
void TestLink::dtMk()
{
    QFETCH(QByteArray, src);
    QFETCH(int, pos);
    QFETCH(QList<QByteArray>, fields);
    int more = 1;
    for (int i = 0; i < fields.size(); ++i) {
        // Reading stops at ETX, at EOT (last row) or at the end of the text (no terminator row).
        QCOMPARE(framing::DtMk(src, pos, more), fields[i]);
        QCOMPARE(more, i + 1 < fields.size() ? 1 : 0);
    }
}

// Expected frames are given as raw bytes so the test does not depend on the request helper; an
// empty command still gets prefix and terminator.
void TestLink::frameMk_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("S") << QByteArray("S") << QByteArray::fromHex("0239393B5304");
    QTest::newRow("R;01") << QByteArray("R;01") << QByteArray::fromHex("0239393B523B303104");
    QTest::newRow("MON;3") << QByteArray("MON;3") << QByteArray::fromHex("0239393B4D4F4E3B3304");
    QTest::newRow("empty slot") << QByteArray() << QByteArray::fromHex("0239393B04");
}

void TestLink::frameMk()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, frame);
    QCOMPARE(framing::FrameMk(command), frame);
    // commandOf must invert FrameMk for every row, including the empty one.
    QCOMPARE(framing::commandOf(frame), command);
}

// Numeric arguments are written in hex: ReqR(1) gives "R;01" and ReqMON(16) gives "MON;10" because
// 16 is 0x10, while ReqMON(-1) gives FFFF.
void TestLink::builders_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QByteArray>("command");

    QTest::newRow("S") << Builder(ReqS) << QByteArray("S");
    QTest::newRow("ALM") << Builder(ReqALM) << QByteArray("ALM");
    QTest::newRow("IO") << Builder(ReqIO) << QByteArray("IO");
    QTest::newRow("MALARM") << Builder(ReqMALARM) << QByteArray("MALARM");
    QTest::newRow("R block 0") << Builder([] { return ReqR(0); }) << QByteArray("R;00");
    QTest::newRow("R block 1") << Builder([] { return ReqR(1); }) << QByteArray("R;01");
    // A box shorter than four characters is zero-padded to four and prefixed with FFFF: "" becomes
    // FFFF0000 and "12" becomes FFFF0012, while the nine-character box passes through unchanged.
    QTest::newRow("VV") << Builder([] { return ReqVV("8000", "8004"); })
                        << QByteArray("VV;FFFF8000;FFFF8004;");
    QTest::newRow("VV short boxes")
        << Builder([] { return ReqVV("", "12"); }) << QByteArray("VV;FFFF0000;FFFF0012;");
    QTest::newRow("VV overlong box")
        << Builder([] { return ReqVV("123456789", "1"); }) << QByteArray("VV;123456789;FFFF0001;");
    QTest::newRow("MON item 16") << Builder([] { return ReqMON(16); }) << QByteArray("MON;10");
    QTest::newRow("MON no selection")
        << Builder([] { return ReqMON(-1); }) << QByteArray("MON;FFFF");
}

void TestLink::builders()
{
    QFETCH(Builder, build);
    QFETCH(QByteArray, command);
    // The builder output is compared with the expected command before checking its kind.
    QCOMPARE(build(), command);
    // Every request's kind is its command word, as the answer will start.
    QCOMPARE(framing::kindOf(command),
             command.left(command.indexOf(';') < 0 ? command.size() : command.indexOf(';')));
}

// The kind is the word after the prefix and the fields are the rest; "W;" has one empty field,
// while a bare word has none.
void TestLink::parseAnswer_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QList<QByteArray>>("fields");
    QTest::newRow("status") << answer("S;0A;FF") << QByteArray("S")
                            << QList<QByteArray>{"0A", "FF"};
    QTest::newRow("no fields") << answer("SVON") << QByteArray("SVON") << QList<QByteArray>{};
    QTest::newRow("empty last field") << answer("W;") << QByteArray("W") << QList<QByteArray>{""};
    QTest::newRow("EOT ends it too") << QByteArray(
                                            "\x02"
                                            "99;IO;1\x04")
                                     << QByteArray("IO") << QList<QByteArray>{"1"};
    // An empty frame parses to an empty kind with no fields, the case receiveEdgeCases later sees
    // as a raw answer.
    QTest::newRow("empty frame") << QByteArray() << QByteArray() << QList<QByteArray>{};
}

void TestLink::parseAnswer()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, kind);
    QFETCH(QList<QByteArray>, fields);
    const framing::Answer a = framing::parseAnswer(frame);
    QCOMPARE(a.kind, kind);
    QCOMPARE(a.fields, fields);
}

// The link is never started, so the line stays closed while a request is sent.
void TestLink::sendWithPortClosed()
{
    Rig r;
    QSignalSpy trace(&r.link, &DriveLink::frameSent);
    // Even with nothing opened, sendWhenFree on an idle link makes ALM the outstanding request and
    // emits the full frame, but nothing reaches the device.
    r.link.sendWhenFree(ReqALM());
    QVERIFY(r.line.written.isEmpty());
    QVERIFY(r.link.waiting());
    QCOMPARE(r.link.outstanding(), QByteArray("ALM"));
    QVERIFY(r.link.queued().isEmpty());
    // frameSent fires although the port is closed, so the trace records the attempt rather than a
    // real write.
    QCOMPARE(trace.size(), 1);
    QCOMPARE(trace[0][0].toByteArray(), request("ALM"));

    // The time-out finds the port closed: no message, nothing sent.
    r.ticks(16);
    QVERIFY(r.prompt.shown.isEmpty());
    QCOMPARE(trace.size(), 1);
    // No prompt appears although an ALM loss is normally prompted (see timeout), yet FamilyReinit
    // is still set to 1 as after any loss.
    QCOMPARE(r.g.FamilyReinit, 1);
}

// A tag with no registered builder, or no tag at all, leaves the link polling S only.
void TestLink::alternationFollowsActiveTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QByteArray>("windowPoll");
    QTest::newRow("alarm") << "0" << QByteArray("ALM");
    QTest::newRow("I/O") << "1" << QByteArray("IO");
    QTest::newRow("tag without builder") << "7" << QByteArray("S");
    QTest::newRow("no active window") << "" << QByteArray("S");
}

// Start sends S, and each fed answer carries the outstanding request's kind, so every exchange
// completes and the next request goes out.
void TestLink::alternationFollowsActiveTag()
{
    QFETCH(QString, tag);
    QFETCH(QByteArray, windowPoll);
    Rig r;
    r.activeTag = tag;
    r.start();
    QCOMPARE(r.line.device, QStringLiteral("/dev/ttyS0"));
    for (int i = 0; i < 4; ++i)
        r.line.feed(answer(framing::kindOf(r.link.outstanding())));
    // The first status answer is followed by another S; only then does alternation begin, so five
    // requests follow from start plus four answers.
    QCOMPARE(r.sent(), (QList<QByteArray>{"S", "S", windowPoll, "S", windowPoll}));
}

// The queue holds one command: a second one replaces the first before it is sent.
void TestLink::queuedCommandKeepsAlternation()
{
    Rig r;
    r.activeTag = QStringLiteral("0");
    r.start();
    r.line.feed(status("DV410"));  // -> S, PollAlt 1
    // Two buttons before the next answer: only the second goes out, in place of ALM.
    r.link.queueCommand("SVON");
    r.link.queueCommand("ARST");
    QCOMPARE(r.link.queued(), QByteArray("ARST"));
    r.line.feed(status("DV410"));
    r.line.feed(answer("ARST"));
    r.line.feed(answer("ALM;0"));
    // ARST takes the slot of the ALM poll without cancelling it: after ARST is answered, ALM still
    // goes, then S again.
    QCOMPARE(r.sent(), (QList<QByteArray>{"S", "S", "ARST", "ALM", "S"}));
}

// Answers reach a handler registered for their kind; SVON without a handler goes out as rawAnswer,
// MON without a handler as monitorValue, and the other kinds are silently dropped.
void TestLink::dispatchByKind()
{
    Rig r;
    r.start();
    QStringList called;
    r.link.setHandler(QStringLiteral("S"), [&](const DriveAnswer &) { called << "S"; });
    r.link.setHandler(QStringLiteral("R"), [&](const DriveAnswer &) {
        called << "R";
        // Inside a handler answeredCommand holds the full request that was answered, R;01 and not
        // just the R kind; afterwards it is empty again.
        QCOMPARE(r.link.answeredCommand(), QByteArray("R;01"));
    });
    QSignalSpy raw(&r.link, &DriveLink::rawAnswer);
    QSignalSpy mon(&r.link, &DriveLink::monitorValue);
    QSignalSpy rx(&r.link, &DriveLink::frameReceived);
    const QList<QByteArray> bodies{"S;1",   "R;0;5", "SVON",       "TBLR;1",
                                   "FLASH", "ALM;1", "MON;10;FFFF"};
    // Counts the start's S plus each request written after an answer.
    int sent = 1;
    for (const QByteArray &body : bodies) {
        // The R answer starts with "R;0" so its request is given explicitly; for every other body
        // the request is just the answer's kind, so each answer matches the outstanding request.
        r.ask(body.startsWith("R;") ? QByteArray("R;01") : framing::kindOf(body));
        r.line.written.clear();
        r.line.feed(answer(body));
        sent += int(r.line.written.size());
    }

    QCOMPARE(called, (QStringList{"S", "R"}));
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw[0][0].toByteArray(), answer("SVON"));
    QCOMPARE(mon.size(), 1);
    // MON;10 is decoded as item 0x10 = 16 and value FFFF as -1, the same 16-bit signed reading
    // that fieldsAndTable checks.
    QCOMPARE(mon[0][0].toInt(), 16);
    QCOMPARE(mon[0][1].toInt(), -1);
    QCOMPARE(rx.size(), 7);
    QCOMPARE(sent, 1 + 7);  // every answer, handled or not, sends the next request
    QVERIFY(r.link.answeredCommand().isEmpty());

    // A registered "MON" handler replaces the signal.
    r.link.setHandler(QStringLiteral("MON"), [&](const DriveAnswer &) { called << "MON"; });
    // ask queues MON;3 and lets it replace the outstanding request at the time-out, so the fed
    // answer matches it.
    r.ask("MON;3");
    r.line.feed(answer("MON;3;1"));
    QCOMPARE(mon.size(), 1);
    QCOMPARE(called.last(), QStringLiteral("MON"));
}

// Each row sets what is outstanding, which stray answer arrives, and whether that kind still
// reaches its handler although it does not end the exchange.
void TestLink::strayAnswers_data()
{
    // An answer whose word is not the outstanding request's: late, repeated, of another kind,
    // or with nothing outstanding.
    QTest::addColumn<QByteArray>("outstanding");  // empty: nothing outstanding
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<bool>("handled");  // reaches its handler
    QTest::newRow("late S during a read") << QByteArray("R;00") << QByteArray("S;0") << true;
    QTest::newRow("alarm answer during a write")
        << QByteArray("W;00;1") << QByteArray("ALM;1") << true;
    QTest::newRow("raw answer during a poll") << QByteArray("S") << QByteArray("SVON") << true;
    // Read blocks, write acknowledgements and waveform blocks are dropped when they answer nothing
    // outstanding; status, alarm and raw answers are still handled.
    QTest::newRow("read block during a poll") << QByteArray("S") << QByteArray("R;0;5") << false;
    QTest::newRow("write ack during a read") << QByteArray("R;01") << QByteArray("W") << false;
    QTest::newRow("waveform block during a poll")
        << QByteArray("S") << QByteArray("T;1;2") << false;
    QTest::newRow("S with nothing outstanding") << QByteArray() << QByteArray("S;0") << true;
}

void TestLink::strayAnswers()
{
    QFETCH(QByteArray, outstanding);
    QFETCH(QByteArray, stray);
    QFETCH(bool, handled);
    Rig r;
    QStringList called;
    for (const char *k : {"S", "ALM", "SVON", "R", "W", "T"})
        r.link.setHandler(QString::fromLatin1(k),
                          [&called, k](const DriveAnswer &) { called << k; });
    // Opening the line without CommStart leaves nothing outstanding and nothing written.
    if (outstanding.isEmpty()) {
        r.line.open(QStringLiteral("/dev/ttyS0"));
    } else {
        r.start();
        r.ask(outstanding);
    }
    r.line.written.clear();
    r.line.feed(answer(stray));
    r.line.feed(answer(stray));  // and once more, as a repeated answer
    // The stray is fed twice, so a handled kind is called twice and a dropped kind never.
    QCOMPARE(called.size(), handled ? 2 : 0);
    QVERIFY(r.line.written.isEmpty());  // nothing sent beside the outstanding request
    QCOMPARE(r.link.outstanding(), outstanding);
    if (outstanding.isEmpty())
        return;
    // The matching answer still ends the exchange, and exactly one request follows.
    r.line.feed(answer(framing::kindOf(outstanding)));
    QCOMPARE(r.line.written.size(), 1);
    QVERIFY(r.link.waiting());
}

// Requests given to sendWhenFree while one is outstanding are held and coalesce: eleven calls
// still yield a single S.
void TestLink::sendWhenFree()
{
    // With a request outstanding, the status request follows its answer; on a free line it
    // goes at once. Either way one request is on the line.
    Rig r;
    r.start();
    r.line.written.clear();
    r.link.sendWhenFree(ReqS());
    // With S outstanding from start, the new request does not go at once.
    QVERIFY(r.line.written.isEmpty());
    r.line.feed(status("DV410"));
    QCOMPARE(r.sent(), QList<QByteArray>{"S"});
    for (int i = 0; i < 11; ++i)  // eleven file commands in a row
        r.link.sendWhenFree(ReqS());
    QVERIFY(r.line.written.isEmpty());
    r.line.feed(status("DV410"));
    QCOMPARE(r.sent(), QList<QByteArray>{"S"});
    r.line.feed(status("DV410"));
    // This third answer ends the deferred S, and the normal cycle then sends exactly one next
    // request.
    QCOMPARE(r.sent().size(), 1);

    Rig idle;
    idle.line.open(QStringLiteral("/dev/ttyS0"));
    idle.link.sendWhenFree(ReqS());
    QCOMPARE(idle.sent(), QList<QByteArray>{"S"});
    // Called with no argument, sendWhenFree only flushes a waiting request; with none waiting it
    // writes nothing.
    idle.link.sendWhenFree();  // nothing waits: nothing more
    QVERIFY(idle.line.written.isEmpty());
}

void TestLink::staleInputDiscardedOnOpen_data()
{
    QTest::addColumn<bool>("portSelect");
    QTest::newRow("start-up") << false;
    QTest::newRow("port select") << true;
}

// Both ways of opening (start-up and PortSelect) must clear the device's pending bytes and the
// half-assembled frame before new exchanges begin.
void TestLink::staleInputDiscardedOnOpen()
{
    // A drive answer left in the device and half a frame in the assembly belong to no request
    // of this run.
    QFETCH(bool, portSelect);
    Rig r;
    QStringList called;
    r.link.setHandler(QStringLiteral("S"), [&](const DriveAnswer &) { called << "S"; });
    // For port select the link first runs and is answered, and the port dialog is scripted to
    // answer "2".
    if (portSelect) {
        r.start();
        r.line.feed(status("DV410"));
        r.prompt.answerText(QStringLiteral("2"));
    }
    // Half a status frame, with no terminator, sits in the link's assembly buffer.
    r.line.feed(
        "\x02"
        "99;S;1;2");
    // A whole DV730 status left unread in the device; if it survived the open, it would reach the
    // S handler.
    r.line.pending = status("DV730");
    // Clears the S handler call that the earlier status answer caused in the port-select row.
    called.clear();
    portSelect ? r.link.PortSelect() : r.start();
    QVERIFY(r.line.pending.isEmpty());
    // Without the assembly reset, these bytes would complete the old frame and call the S handler.
    r.line.feed(";3\x03");  // the rest of the old frame is no frame
    QVERIFY(called.isEmpty());
    r.line.feed(status("DV410"));
    QCOMPARE(called, QStringList{"S"});
}

using RigStep = std::function<void(Rig &)>;
Q_DECLARE_METATYPE(RigStep)

void TestLink::connectionNumber_data()
{
    QTest::addColumn<RigStep>("event");
    QTest::addColumn<bool>("changes");
    // The frame is captured by value because the step runs later, inside connectionNumber.
    const auto feed = [](const QByteArray &frame) {
        return RigStep([frame](Rig &r) { r.line.feed(frame); });
    };
    QTest::newRow("another port chosen") << RigStep([](Rig &r) {
        r.prompt.answerText(QStringLiteral("2"));
        r.link.PortSelect();
    }) << true;
    // Choosing the same port again still reopens it, so it still counts as a new connection.
    QTest::newRow("the same port chosen again") << RigStep([](Rig &r) {
        r.prompt.answerText(QStringLiteral("1"));
        r.link.PortSelect();
    }) << true;
    QTest::newRow("device lost") << RigStep([](Rig &r) { r.line.loseDevice(); }) << true;
    // With S outstanding from start, sixteen ticks lose the routine poll, which restarts the link.
    QTest::newRow("routine poll lost, link restarted")
        << RigStep([](Rig &r) { r.ticks(16); }) << true;
    QTest::newRow("lost request given up (Cancel)") << RigStep([](Rig &r) {
        r.line.feed(status("DV410"));
        r.link.queueCommand("SVON");
        r.line.feed(answer("ALM;0"));  // the outstanding poll ends, SVON goes
        // The prompt reply is scripted before the ticks so the time-out's message box receives it;
        // Cancel abandons the request and counts as a new connection, Retry does not.
        r.prompt.answer(Prompt::Answer::Cancel);
        r.ticks(16);
    }) << true;
    QTest::newRow("lost request asked again (Retry)") << RigStep([](Rig &r) {
        r.line.feed(status("DV410"));
        r.link.queueCommand("SVON");
        r.line.feed(answer("ALM;0"));
        r.prompt.answer(Prompt::Answer::Retry);
        r.ticks(16);
    }) << false;
    QTest::newRow("family change") << feed(status("DV730")) << true;
    // Changing the version field alone, from 1.23 to 1.24, counts as another drive.
    QTest::newRow("version change") << feed(answer("S;0;1;2;3;4;5;6;7;8;1.24;DV410")) << true;
    // Field 2, the motor code per the comment in connectionNumber, changed from 2 to 6.
    QTest::newRow("motor change") << feed(answer("S;0;1;6;3;4;5;6;7;8;1.23;DV410")) << true;
    // Only the status word differs from the identifying answer, so the drive is the same.
    QTest::newRow("same drive again") << feed(status("DV410", 0x80000000)) << false;
    // G is not a hex digit, so the answer is rejected as bad and cannot change the drive even
    // though its family differs.
    QTest::newRow("a status answer with a changed character")
        << feed(answer("S;0;1;G;3;4;5;6;7;8;1.23;DV730")) << false;
    QTest::newRow("an answer of another kind") << feed(answer("IO;1")) << false;
}

// The connection number is read before start so that the first open can be seen to change it too.
void TestLink::connectionNumber()
{
    QFETCH(RigStep, event);
    QFETCH(bool, changes);
    Rig r;
    r.activeTag = QStringLiteral("0");
    const quint64 before = r.link.drive().connection();
    r.start();
    QVERIFY(r.link.drive().connection() != before);  // the first open is a connection too
    r.line.feed(status("DV410"));                    // model 2: motor code 0, version 1.23
    QVERIFY(r.link.drive().identified());
    QCOMPARE(r.link.drive().family(), std::optional<Family>(Family::DV410));
    const quint64 known = r.link.drive().connection();
    QSignalSpy spy(&r.link.drive(), &DriveOnLine::connectionChanged);
    event(r);
    // The number and the connectionChanged signal must agree in every row: both change or neither
    // does.
    QCOMPARE(r.link.drive().connection() != known, changes);
    QCOMPARE(spy.isEmpty(), !changes);
    // Nothing scripted for the prompt may be left pending, so each row's messages were actually
    // shown.
    QCOMPARE(r.prompt.pending(), 0);
}

// Answer fields fill a table of 257 entries, indices 0 to 256; with 300 fields the rest are
// dropped, and later answers overwrite only as many entries as they carry.
void TestLink::fieldsAndTable()
{
    Rig r;
    r.start();
    QByteArray many = "IO";
    for (int i = 0; i < 300; ++i)
        many += ';' + QByteArray::number(i, 16);
    DriveAnswer last;
    QObject::connect(&r.link, &DriveLink::answerDispatched,
                     [&last](const DriveAnswer &a) { last = a; });
    QSignalSpy bad(&r.link, &DriveLink::badAnswer);
    r.line.feed(answer(many));
    QCOMPARE(last.value(0), 0);
    QCOMPARE(last.value(256), 256);
    QCOMPARE(last.fieldCount, 257);

    r.line.feed(answer("IO;FFFF;0000FFFF;00010000;12345;123456789;7fff;8000;1"));
    // Four hex digits are read as signed 16-bit (FFFF is -1, 8000 is -32768, 7fff is 32767), eight
    // digits as 32-bit (0000FFFF is 65535), five digits give 0x12345, and nine digits give 0.
    const QList<qint32> expected{-1, 65535, 65536, 0x12345, 0, 32767, -32768, 1};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(last.value(i), expected[i]);
    QCOMPARE(last.fieldCount, 8);
    // Entry 9 still holds 9 from the 300-field answer, because this answer had only eight fields.
    QCOMPARE(last.value(9), 9);  // entries beyond the answer keep their older values
    QCOMPARE(last.value(256), 256);

    // One changed character makes the whole answer unusable: nothing of it is taken, nothing
    // dispatched, and the exchange waits for its time-out as for a lost answer.
    r.ask("IO");
    for (const QByteArray &body :
         {QByteArray("IO;1Z"), QByteArray("IO;Z1;2"), QByteArray("IO;1;-2")}) {
        last = {};
        r.line.written.clear();
        r.line.feed(answer(body));
        QCOMPARE(last.kind, QByteArray());
        QVERIFY(r.link.waiting());
        QVERIFY(r.line.written.isEmpty());
    }
    QCOMPARE(bad.size(), 3);
    r.line.feed(answer("IO;2"));  // the good answer still ends the exchange
    QCOMPARE(last.value(0), 2);
    // Entry 1 is still 65535 from the earlier eight-field answer, so none of the three bad answers
    // wrote to the table.
    QCOMPARE(last.value(1), 65535);  // the bad answers changed nothing
    QVERIFY(r.link.waiting());       // the next request went out
}

// Chunks are fed in order; kinds lists the handlers reached (an empty string stands for a
// rawAnswer), and requests counts writes after the ALM poll became outstanding.
void TestLink::receiveEdgeCases_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("kinds");  // answers dispatched, in order
    QTest::addColumn<int>("requests");       // requests sent after the start

    const QByteArray a = answer("ALM;1");
    const QByteArray s = answer("SVON");
    QTest::newRow("garbage between frames")
        << QList<QByteArray>{"xyz" + a + "junk;;" + s + "\x7f"} << QStringList{"ALM", "SVON"} << 1;
    QTest::newRow("byte by byte") << [&] {
        QList<QByteArray> c;
        for (char ch : a)
            c << QByteArray(1, ch);
        return c;
    }() << QStringList{"ALM"} << 1;
    QTest::newRow("bytes after a frame end")
        << QList<QByteArray>{a + s.left(4), s.mid(4)} << QStringList{"ALM", "SVON"} << 1;
    QTest::newRow("ETX outside a frame repeats the last, as a stray answer")
        << QList<QByteArray>{a, "\x03"} << QStringList{"ALM", "ALM"} << 1;
    QTest::newRow("ETX before any frame") << QList<QByteArray>{"\x03"} << QStringList{""} << 0;
    // The partial ALM frame is thrown away at the next STX; SVON is not the outstanding kind, so
    // nothing is sent.
    QTest::newRow("lost terminator, new STX restarts")
        << QList<QByteArray>{"\x02" "99;ALM;1;2", s} << QStringList{"SVON"} << 0;
    QTest::newRow("unterminated frame waits")
        << QList<QByteArray>{"\x02" "99;ALM;1;2"} << QStringList{} << 0;
}

// Handlers are registered after start and ask, so only answers fed in the loop below reach them.
void TestLink::receiveEdgeCases()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, kinds);
    QFETCH(int, requests);
    // The alarm poll is outstanding: its answer sends the next request, any other does not.
    Rig r;
    r.start();
    r.ask("ALM");
    r.line.written.clear();
    QStringList seen;
    for (const char *k : {"ALM", "SVON"})
        r.link.setHandler(QString::fromLatin1(k), [&seen, k](const DriveAnswer &) { seen << k; });
    QSignalSpy raw(&r.link, &DriveLink::rawAnswer);
    for (const QByteArray &c : chunks)
        r.line.feed(c);
    for (qsizetype i = 0; i < raw.size(); ++i)
        seen << QString();  // the empty kind of an empty buffer goes to the raw line
    QCOMPARE(seen, kinds);
    QCOMPARE(r.line.written.size(), requests);
}

// The ALM handler feeds another answer while it runs, as a modal event loop would deliver input.
void TestLink::nestedInputKeepsOrder()
{
    // Input delivered inside a handler (a modal box's event loop) is handled in order after
    // the rest of the current chunk, once the handler has finished with its answer.
    Rig r;
    r.start();
    QStringList seen;
    bool nested = false;
    r.link.setHandler(QStringLiteral("ALM"), [&](const DriveAnswer &a) {
        seen << "ALM";
        if (!nested) {
            nested = true;
            r.line.feed(answer("IO;1"));
            // The answer object still holds 7 after the nested feed, so nested input does not
            // overwrite it while its handler runs.
            QCOMPARE(a.value(0), 7);
        }
    });
    r.link.setHandler(QStringLiteral("IO"), [&](const DriveAnswer &) { seen << "IO"; });
    r.link.setHandler(QStringLiteral("VV"), [&](const DriveAnswer &) { seen << "VV"; });
    r.line.feed(answer("ALM;7") + answer("VV;0"));
    // VV, the rest of the chunk, is handled before the nested IO answer.
    QCOMPARE(seen, (QStringList{"ALM", "VV", "IO"}));
}

// Family steps run in registration order with the family text whenever the family is new or a
// re-initialisation is pending.
void TestLink::familyTrigger()
{
    Rig r;
    r.start();
    QStringList steps;
    r.link.addFamilyStep([&](const QString &f) { steps << "a:" + f; });
    r.link.addFamilyStep([&](const QString &f) { steps << "b:" + f; });
    QSignalSpy info(&r.link, &DriveLink::softwareInfo);
    QSignalSpy adapting(&r.link, &DriveLink::familyAdapting);
    DriveAnswer last;
    QObject::connect(&r.link, &DriveLink::answerDispatched,
                     [&last](const DriveAnswer &a) { last = a; });

    // The first status identifies DV410: both steps run, the globals take the family, and version
    // and family go out as softwareInfo.
    r.line.feed(status("DV410", 0x80000000));
    QCOMPARE(steps, (QStringList{"a:DV410", "b:DV410"}));
    QCOMPARE(r.g.DriveFamily, QStringLiteral("DV410"));
    QCOMPARE(r.g.FamilyKnown, 1);
    // 0x80000000 does not fit a signed 32-bit value, so the table stores it as the negative qint32
    // with the same bits.
    QCOMPARE(last.value(0), qint32(0x80000000));
    QCOMPARE(last.value(8), 8);
    QCOMPARE(info.last(), (QVariantList{"1.23", "DV410"}));
    QCOMPARE(adapting.size(), 1);

    r.line.feed(status("DV410"));  // same family: nothing re-done
    QCOMPARE(steps.size(), 2);
    QCOMPARE(adapting.size(), 1);

    r.g.FamilyReinit = 1;  // as a time-out leaves it
    r.line.feed(status("DV410"));
    // A pending re-initialisation reruns both steps for the same family and is then cleared.
    QCOMPARE(steps.size(), 4);
    QCOMPARE(r.g.FamilyReinit, 0);

    r.line.feed(status("DV730"));
    QCOMPARE(steps.last(), QStringLiteral("b:DV730"));

    r.g.FamilyKnown = 0;
    // With FamilyKnown cleared, an unknown family runs no steps but is still announced and stored,
    // and FamilyKnown is set again.
    r.line.feed(status("XY999"));  // neither family: only the read button
    QCOMPARE(steps.size(), 6);
    // The four familyAdapting emissions come from the first DV410, the forced re-initialisation,
    // DV730 and XY999.
    QCOMPARE(adapting.size(), 4);
    QCOMPARE(adapting.last().first().toString(), QStringLiteral("XY999"));
    QCOMPARE(r.g.FamilyKnown, 1);
    QCOMPARE(r.g.DriveFamily, QStringLiteral("XY999"));

    // A longer status answer reads the texts once and keeps later fields in place.
    r.line.feed(answer("S;0;1;2;3;4;5;6;7;8;2.00;DV730;B;C"));
    QCOMPARE(steps.size(), 8);
    QCOMPARE(r.g.DriveFamily, QStringLiteral("DV730"));
    // B and C after the family are hex 11 and 12, and they land at indices 11 and 12.
    QCOMPARE(last.value(11), 11);
    QCOMPARE(last.value(12), 12);
}

// Each row names the lost request, whether its loss is prompted, the scripted reply, the request
// that follows and whether the exchange is abandoned.
void TestLink::timeout_data()
{
    QTest::addColumn<Builder>("lost");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("reply");  // Answer when asked
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<bool>("givenUp");  // the lost exchange is abandoned

    const auto retry = static_cast<int>(Prompt::Answer::Retry);
    const auto cancel = static_cast<int>(Prompt::Answer::Cancel);
    // Polls S, IO and MON are lost silently and are followed by S; ALM, reads and commands prompt,
    // Retry resending the same request and Cancel moving on to S.
    QTest::newRow("S silent") << Builder(ReqS) << false << 0 << QByteArray("S") << true;
    QTest::newRow("IO silent") << Builder(ReqIO) << false << 0 << QByteArray("S") << true;
    QTest::newRow("MON silent") << Builder([] { return ReqMON(3); }) << false << 0
                                << QByteArray("S") << true;
    QTest::newRow("ALM retry") << Builder(ReqALM) << true << retry << QByteArray("ALM") << false;
    QTest::newRow("ALM cancel") << Builder(ReqALM) << true << cancel << QByteArray("S") << true;
    QTest::newRow("R retry") << Builder([] { return ReqR(1); }) << true << retry
                             << QByteArray("R;01") << false;
    QTest::newRow("command cancel")
        << Builder([] { return QByteArray("SVON"); }) << true << cancel << QByteArray("S") << true;
}

void TestLink::timeout()
{
    QFETCH(Builder, lost);
    QFETCH(bool, asks);
    QFETCH(int, reply);
    QFETCH(QByteArray, next);
    QFETCH(bool, givenUp);
    Rig r;
    // The line is opened without CommStart, so nothing is outstanding until sendWhenFree below.
    r.line.open(QStringLiteral("/dev/ttyS0"));
    // A nonzero status word, so the time-out can be seen to reset it to 0.
    r.g.StatusWord = 0x80808000;
    r.line.feed(answer("S;1"));
    r.link.sendWhenFree(lost());
    r.line.written.clear();
    // Bytes left in the device at the time-out; in the silent rows they become the link's last
    // frame.
    r.line.pending = "stale";
    QSignalSpy lostSpy(&r.link, &DriveLink::exchangeLost);
    QSignalSpy cancelled(&r.link, &DriveLink::exchangeCancelled);
    if (asks)
        r.prompt.answer(static_cast<Prompt::Answer>(reply));

    // Fifteen ticks must not yet time the request out.
    r.ticks(15);
    QVERIFY(r.line.written.isEmpty());
    r.link.tick();

    QCOMPARE(r.sent(), QList<QByteArray>{next});
    QVERIFY(r.link.waiting());
    QCOMPARE(r.g.StatusWord, 0u);
    QCOMPARE(r.g.FamilyReinit, 1);
    QCOMPARE(lostSpy.size(), 1);
    // exchangeLost carries the lost command itself, as rebuilt by the same builder.
    QCOMPARE(lostSpy[0][0].toByteArray(), lost());
    QCOMPARE(cancelled.size(), givenUp ? 1 : 0);
    QCOMPARE(r.prompt.shown.size(), asks ? 1 : 0);
    if (asks) {
        const auto &m = r.prompt.shown[0];
        QCOMPARE(m.text, QStringLiteral("Communication went wrong."));
        QCOMPARE(m.title, QStringLiteral("Error"));
        QCOMPARE(m.buttons, Prompt::Buttons::RetryCancel);
        QCOMPARE(m.icon, Prompt::Icon::Critical);
    } else {
        QCOMPARE(r.link.lastFrame(), QByteArray("stale"));  // stale input replaced the buffer
    }
}

// A queued command waiting at the time-out goes out without a message and without setting
// FamilyReinit.
void TestLink::queuedCommandSentAtTimeout()
{
    Rig r;
    r.start();
    r.line.written.clear();
    r.link.queueCommand("ARST");
    r.ticks(16);
    QCOMPARE(r.sent(), QList<QByteArray>{"ARST"});
    QCOMPARE(r.g.FamilyReinit, 0);
    QVERIFY(r.prompt.shown.isEmpty());
}

// While the failure message is open, ticks do not count towards another time-out.
void TestLink::counterStopsWhileMessageOpen()
{
    Rig r;
    r.start();
    r.ask("ALM");
    r.line.written.clear();
    bool checked = false;
    r.prompt.onShow = [&](const ScriptedPrompt::Shown &) {
        QVERIFY(r.link.failureMessageOpen());
        // Forty ticks would be two and a half time-outs, yet no second message may open inside the
        // first.
        r.ticks(40);  // no second message may open
        checked = true;
    };
    r.prompt.answer(Prompt::Answer::Retry);
    r.ticks(16);
    QVERIFY(checked);
    QVERIFY(!r.link.failureMessageOpen());
    QCOMPARE(r.prompt.shown.size(), 1);
    // The retried request has a fresh count.
    r.ticks(15);
    QCOMPARE(r.sent(), QList<QByteArray>{"ALM"});
}

void TestLink::lateAnswerDuringMessage()
{
    // The lost answer turns up while the message is open: the cycle has moved on, so Retry
    // must not put a second request on the line.
    Rig r;
    r.start();
    r.ask("ALM");
    r.line.written.clear();
    // The ALM answer arrives while the box is shown, so the link sends its next request before
    // Retry is read.
    r.prompt.onShow = [&](const ScriptedPrompt::Shown &) { r.line.feed(answer("ALM;0")); };
    r.prompt.answer(Prompt::Answer::Retry);
    r.ticks(16);
    // Exactly one write, the request after the late answer; Retry adds nothing.
    QCOMPARE(r.line.written.size(), 1);
    QVERIFY(r.link.waiting());
}

// Handlers are connected to the link itself as context, so they live as long as the link.
void TestLink::timeoutHandlingSignals()
{
    // Every time-out is announced and its end too, also on an idle link; a lost exchange only
    // when one was outstanding.
    Rig r;
    QStringList seen;
    connect(&r.link, &DriveLink::timedOut, &r.link, [&] { seen << "timedOut"; });
    connect(&r.link, &DriveLink::exchangeLost, &r.link, [&] { seen << "lost"; });
    connect(&r.link, &DriveLink::exchangeCancelled, &r.link, [&] { seen << "cancelled"; });
    connect(&r.link, &DriveLink::timeOutHandled, &r.link, [&] {
        // timeOutHandled comes only after the message box has closed.
        QVERIFY(!r.link.failureMessageOpen());
        seen << "handled";
    });
    r.ticks(16);
    QCOMPARE(seen, (QStringList{"timedOut", "handled"}));
    seen.clear();
    r.start();
    r.ask("R;00");
    seen.clear();
    r.prompt.answer(Prompt::Answer::Cancel);
    r.ticks(16);
    QCOMPARE(seen, (QStringList{"timedOut", "lost", "cancelled", "handled"}));
    // Cancelling the lost read is followed by the status poll.
    QCOMPARE(r.sent().last(), QByteArray("S"));
}

// BlinkCnt runs through five phases, 1, 2, 3, 4, 0, advancing once per tick, and each tick emits
// ticked.
void TestLink::blinkPhase()
{
    Rig r;
    QSignalSpy ticked(&r.link, &DriveLink::ticked);
    QList<int> phases;
    for (int i = 0; i < 7; ++i) {
        r.link.tick();
        phases << r.g.BlinkCnt;
    }
    QCOMPARE(phases, (QList<int>{1, 2, 3, 4, 0, 1, 2}));
    QCOMPARE(ticked.size(), 7);
}

// Each row forces an open result on the device and gives the exact message text and title
// expected, or empty strings for no message.
void TestLink::commStartFailures_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const int inUse = int(SerialLine::OpenResult::InUse);
    const int missing = int(SerialLine::OpenResult::NoSuchPort);
    // The default device /dev/ttyS0 is reported as port 1: port n maps to /dev/ttyS(n-1), as the
    // port select rows also show.
    QTest::newRow("missing") << "English"
                             << "" << missing << "COMM1is inaccurate."
                             << "Error";
    QTest::newRow("in use") << "English"
                            << "" << inUse << "COMM1\rThis port is already used."
                            << "Error";
    QTest::newRow("missing, Japanese") << "Japanese"
                                       << "" << missing << "ポート番号1は不正です"
                                       << "エラー";
    QTest::newRow("in use, Japanese")
        << "Japanese"
        << "" << inUse << "ポート番号1\rこのポートはすでに使用されています"
        << "エラー";
    // A device path set with setPortPath is reported verbatim where the port number would go.
    QTest::newRow("path") << "English"
                          << "/dev/ttyUSB0" << missing << "COMM/dev/ttyUSB0is inaccurate."
                          << "Error";
    QTest::newRow("other failure is silent") << "English"
                                             << "" << int(SerialLine::OpenResult::OtherError) << ""
                                             << "";
}

void TestLink::commStartFailures()
{
    QFETCH(QString, language);
    QFETCH(QString, path);
    QFETCH(int, result);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Rig r;
    r.g.LanguageMode = language;
    if (!path.isEmpty())
        r.link.setPortPath(path);
    r.line.openFailures[path.isEmpty() ? QStringLiteral("/dev/ttyS0") : path] =
        static_cast<SerialLine::OpenResult>(result);
    // Ok is scripted only when a message is expected, so a silent failure leaves no unused reply.
    if (!text.isEmpty())
        r.prompt.answer(Prompt::Answer::Ok);
    r.start();
    QCOMPARE(r.prompt.texts(), text.isEmpty() ? QStringList() : QStringList{text});
    QCOMPARE(r.prompt.titles(), title.isEmpty() ? QStringList() : QStringList{title});
    QVERIFY(r.line.written.isEmpty());
    QVERIFY(!r.link.waiting());
    // After a failed start the link sends nothing and stays quiet however long it ticks.
    r.ticks(40);  // an idle link stays idle and quiet
    QVERIFY(r.line.written.isEmpty());
}

// Each row gives what is typed in the port box, which device fails and how, the expected error
// text, the port label afterwards, whether the line is open, and how many frames PortSelect
// writes.
void TestLink::portSelect_data()
{
    QTest::addColumn<QString>("typed");  // "<cancel>" cancels the box
    QTest::addColumn<QString>("failDevice");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("port");  // port label afterwards
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("requests");  // frames written by PortSelect

    const int inUse = int(SerialLine::OpenResult::InUse);
    const int missing = int(SerialLine::OpenResult::NoSuchPort);
    // Only the integer part counts, so 3.9 opens port 3.
    QTest::newRow("3.9 opens port 3") << "3.9"
                                      << "" << 0 << ""
                                      << "3" << true << 1;
    QTest::newRow("device path") << "/dev/pts/7"
                                 << "" << 0 << ""
                                 << "/dev/pts/7" << true << 1;
    // Text that is not a number becomes port 0, which has no device; the label stays 2 and the
    // line ends up closed.
    QTest::newRow("abc is port 0")
        << "abc"
        << "" << 0 << "A port number is inaccurate.\rTried: port 0 (no device has this number)."
        << "2" << false << 0;
    QTest::newRow("negative") << "-4"
                              << "" << 0
                              << "A port number is inaccurate.\rTried: port -4 (no device has "
                                 "this number)."
                              << "2" << false << 0;
    // Port 9 maps to /dev/ttyS8, and the device is named in the message.
    QTest::newRow("missing device")
        << "9"
        << "/dev/ttyS8" << missing << "A port number is inaccurate.\rTried: port 9 (/dev/ttyS8)."
        << "2" << false << 0;
    QTest::newRow("missing path") << "/dev/ttyUSB7"
                                  << "/dev/ttyUSB7" << missing
                                  << "A port number is inaccurate.\rTried: /dev/ttyUSB7."
                                  << "2" << false << 0;
    // Port 5 maps to /dev/ttyS4.
    QTest::newRow("in use") << "5"
                            << "/dev/ttyS4" << inUse
                            << "COMM5\rThis port is already used.\rPlease reset up after "
                               "closing a port \rwith other applications."
                            << "2" << false << 0;
    // Cancelling or clearing the field keeps the old port open and sends nothing.
    QTest::newRow("cancel") << "<cancel>"
                            << "" << 0 << ""
                            << "2" << true << 0;
    QTest::newRow("emptied field") << ""
                                   << "" << 0 << ""
                                   << "2" << true << 0;
}

void TestLink::portSelect()
{
    QFETCH(QString, typed);
    QFETCH(QString, failDevice);
    QFETCH(int, failure);
    QFETCH(QString, message);
    QFETCH(QString, port);
    QFETCH(bool, open);
    QFETCH(int, requests);
    Rig r;
    // Port 2 is chosen before start so that it is the box's initial text and the label left after
    // failures.
    r.link.setPort(2);
    r.start();
    r.line.written.clear();
    if (!failDevice.isEmpty())
        r.line.openFailures[failDevice] = static_cast<SerialLine::OpenResult>(failure);
    if (typed == QLatin1String("<cancel>"))
        r.prompt.answerCancel();
    else
        r.prompt.answerText(typed);
    // An Ok reply is scripted only for rows whose choice fails, to close their error message.
    if (!message.isEmpty())
        r.prompt.answer(Prompt::Answer::Ok);

    r.link.PortSelect();

    const auto &box = r.prompt.shown.first();
    QCOMPARE(box.text, QStringLiteral("Input Comm Port No."));
    QCOMPARE(box.title, QStringLiteral("Comm Port Select"));
    QCOMPARE(box.initial, QStringLiteral("2"));
    // The first shown box is the input box, so only the texts after it are compared as error
    // messages.
    QCOMPARE(r.prompt.texts().mid(1), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(r.link.portLabel(), port);
    QCOMPARE(r.line.isOpen(), open);
    QCOMPARE(r.line.written.size(), requests);
    // A successful reopen starts the cycle again with a single S.
    if (requests)
        QCOMPARE(r.line.last(), request("S"));
}

// Two selections in Japanese: port 7 maps to /dev/ttyS6, which is in use, and port 0 has no
// device.
void TestLink::portSelectJapanese()
{
    Rig r;
    r.g.LanguageMode = QStringLiteral("Japanese");
    r.line.openFailures[QStringLiteral("/dev/ttyS6")] = SerialLine::OpenResult::InUse;
    r.prompt.answerText(QStringLiteral("7"));
    r.prompt.answer(Prompt::Answer::Ok);
    r.prompt.answerText(QStringLiteral("0"));
    r.prompt.answer(Prompt::Answer::Ok);
    r.link.PortSelect();
    r.link.PortSelect();
    QCOMPARE(r.prompt.texts(),
             (QStringList{
                 QStringLiteral("ﾎﾟｰﾄ番号を入力して下さい。"),
                 QStringLiteral("ポート番号：7\rこのポートは既に使用されています。\r他のアプリケー"
                                "ションでポートを閉じてから\r設定し直して下さい。"),
                 QStringLiteral("ﾎﾟｰﾄ番号を入力して下さい。"),
                 QStringLiteral(
                     "ポート番号が不正です\r試したポート：0 (この番号のデバイスはありません)")}));
    QCOMPARE(r.prompt.titles(),
             (QStringList{QStringLiteral("ﾎﾟｰﾄ番号の変更"), QStringLiteral("エラー"),
                          QStringLiteral("ﾎﾟｰﾄ番号の変更"), QStringLiteral("エラー")}));
    // The rig never set a port, so after the failed choice of 7 the second box starts from port 1
    // again.
    QCOMPARE(r.prompt.shown[2].initial, QStringLiteral("1"));  // restored after the failure
}

KTV_TEST_MAIN(TestLink)
#include "tst_link.moc"
