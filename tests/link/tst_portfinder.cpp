/*
 * Tests PortFinder, which probes candidate serial ports one at a time: it opens each port, sends
 * one status request and waits a set number of ticks for a status answer. It also tests
 * PortDialog, which lists the ports and can run that search. Fake lines come from a Lines factory
 * that logs every open and write, because the finder deletes its lines. Selection connects a
 * LinkRig link's port entry to the box, so PortSelect goes through it. Most tests advance time by
 * calling tick() and deliver answers by feeding bytes into the current line; two use
 * pseudo-terminals or separate program and simulator processes.
 */
#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "LinkRig.h"
#include "PortDialog.h"
#include "PortFinder.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The only bytes the finder may ever write to a probed port.
const QByteArray kRequest = QByteArray("\x02") + "99;S" + '\x04';

// Builds a status answer whose last two semicolon fields are the version and the family, ending in
// ETX. The fixed fields before them keep the field count valid, as the "too few fields" row needs.
QByteArray statusFrame(const QByteArray &version, const QByteArray &family)
{
    return "\x02"
           "99;S;80008000;0000;0001;0000;0000;0000;0000;01E4;1770;" +
           version + ';' + family + '\x03';
}

// Fake lines made for the finder, by device path; what a path does when opened is set ahead.
// What every line was asked is kept here, since the finder deletes its lines.
struct Lines
{
    // Open and write are logged in the owning Lines before the fake acts, so the log survives the
    // finder deleting the line. The factory sets owner before the finder can call either.
    struct Line : FakeSerialLine
    {
        Lines *owner = nullptr;
        OpenResult open(const QString &dev) override
        {
            owner->opened << dev;
            return FakeSerialLine::open(dev);
        }
        void write(const QByteArray &bytes) override
        {
            owner->written[device] << bytes;
            FakeSerialLine::write(bytes);
        }
    };
    // Each line copies this map when it is made, so a failure must be entered before the finder
    // makes the line for that path.
    QHash<QString, SerialLine::OpenResult> failures;
    QStringList opened;                         // every open asked for
    QHash<QString, QList<QByteArray>> written;  // by device
    QList<QPointer<FakeSerialLine>> made;       // null once the finder deleted it
    PortFinder::LineFactory factory()
    {
        // The lambda captures this, so the Lines must outlive any finder using the factory.
        // Ownership of each fresh line passes to the caller, and made keeps only a guarded pointer
        // to it.
        return [this] {
            auto line = std::make_unique<Line>();
            line->owner = this;
            line->openFailures = failures;
            made << line.get();
            return line;
        };
    }
    // Returns the last line made, or null when no line was made or the finder has already deleted
    // it.
    FakeSerialLine *current() const { return made.isEmpty() ? nullptr : made.last().data(); }
    // Counts the lines still alive and open. Tests use it to check that at most one probe is open
    // and that none is left afterwards.
    int openCount() const
    {
        return int(std::count_if(made.cbegin(), made.cend(), [](const QPointer<FakeSerialLine> &l) {
            return l && l->isOpen();
        }));
    }
};

// Each candidate carries only its path. The description, maker and serial fields stay empty.
QList<PortCandidate> candidates(const QStringList &paths)
{
    QList<PortCandidate> c;
    for (const QString &p : paths)
        c << PortCandidate{p, {}, {}, {}};
    return c;
}

// The program and the simulator of this build tree (CTest names them).
QString program(const char *variable)
{
    // Returns an empty string when the variable is unset.
    return qEnvironmentVariable(variable);
}

// A link on a fake line whose port selection goes through the port box.
struct Selection : LinkRig<>
{
    // Logs the lines the box's finder makes, apart from the rig's own line.
    Lines probes;
    // Declared after probes, so it is destroyed first, while the Lines its factory captures still
    // exists.
    PortDialog dialog{link};

    explicit Selection(bool english = true)
    {
        g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
        // Port 1 maps to /dev/ttyS0. Numbers map to /dev/ttyS(n-1), as the "3.9" row reaching
        // /dev/ttyS2 shows.
        link.setPort(1);
        link.CommStart();  // /dev/ttyS0 is open
        // Three fixed ports are listed. The first is the link's own open port, which the box marks
        // and the search skips.
        dialog.setPortSource([] {
            return QList<PortCandidate>{
                {"/dev/ttyS0", "ttyS0", {}, {}},
                {"/dev/ttyUSB0", "USB-Serial Controller", "Prolific", "A1B2"},
                {"/dev/ttyUSB1", "FT232R USB UART", "FTDI", "FT9Z"}};
        });
        dialog.setLineFactory(probes.factory());
        // Routes PortSelect's question to the box instead of a plain input prompt.
        link.setPortEntry([this](const QString &ask, const QString &title, const QString &initial) {
            return dialog.ask(ask, title, initial);
        });
    }
    // Runs PortSelect with step done on the open box.
    void select(const std::function<void()> &step)
    {
        // PortSelect does not return until the box closes, so the step is queued on a zero timer
        // to run inside that wait. QTRY_VERIFY then waits until the box is shown.
        QTimer::singleShot(0, &dialog, [this, step] {
            QTRY_VERIFY(dialog.isVisible());
            step();
            // A failed check leaves the step early: the box must not stay open.
            if (dialog.isVisible())
                dialog.reject();
        });
        link.PortSelect();
    }
    // Returns every column's text for row i. The last column is the Drive column.
    QStringList row(int i) const
    {
        QStringList cells;
        for (int c = 0; c < dialog.ports->columnCount(); ++c)
            cells << dialog.ports->topLevelItem(i)->text(c);
        return cells;
    }
};

}  // namespace

class TestPortFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framing_data();
    void framing();
    void onePort_data();
    void onePort();
    void portsInTurn();
    void randomSequences();
    void abortClosesThePort();
    void findsTheSimulatedDrive();
    void consoleFind_data();
    void consoleFind();

    void boxListsThePorts_data();
    void boxListsThePorts();
    void boxEntryWorksAsBefore_data();
    void boxEntryWorksAsBefore();
    void boxFindsAndOffersTheDrive();
    void boxCancelEndsTheSearch();
};

void TestPortFinder::framing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("family");  // empty: no status answer (yet)
    QTest::addColumn<QString>("version");
    // Either ETX or EOT may end a frame.
    QTest::newRow("DV730") << statusFrame("V2.10", "DV730") << "DV730"
                           << "V2.10";
    QTest::newRow("EOT end") << statusFrame("V1.05", "DV410").replace('\x03', '\x04') << "DV410"
                             << "V1.05";
    // Bytes before the first STX are skipped.
    QTest::newRow("garbage before") << "xx\x02zz;" + statusFrame("V1", "DV410") << "DV410"
                                    << "V1";
    // A complete answer of another kind is passed over, and the following status frame is still
    // found.
    QTest::newRow("other answer first") << QByteArray(
                                               "\x02"
                                               "99;ALM;0000\x03") +
                                               statusFrame("V1", "DV730")
                                        << "DV730"
                                        << "V1";
    // A frame with no end byte yields nothing yet.
    QTest::newRow("incomplete") << statusFrame("V1", "DV730").chopped(1) << ""
                                << "";
    QTest::newRow("too few fields") << QByteArray(
                                           "\x02"
                                           "99;S;8000;V1;DV730\x03")
                                    << ""
                                    << "";
    QTest::newRow("other kind") << QByteArray(
                                       "\x02"
                                       "99;SVON;0\x03")
                                << ""
                                << "";
    // A new STX discards the unfinished frame before it.
    QTest::newRow("restarted frame") << QByteArray(
                                            "\x02"
                                            "99;S;80") +
                                            statusFrame("V3", "DV730")
                                     << "DV730"
                                     << "V3";
    // The echo of the request is not taken as an answer.
    QTest::newRow("echo of the request") << kRequest << ""
                                         << "";
}

void TestPortFinder::framing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, family);
    QFETCH(QString, version);
    QCOMPARE(probe_frames::statusRequest(), kRequest);
    // Returns a value only when a complete status frame with enough fields is found.
    const std::optional<DriveIdentity> id = probe_frames::statusAnswer(bytes);
    QCOMPARE(id.has_value(), !family.isEmpty());
    if (id) {
        QCOMPARE(id->family, family);
        QCOMPARE(id->version, version);
    }
}

void TestPortFinder::onePort_data()
{
    using O = PortFinder::Outcome;
    QTest::addColumn<QString>("behaviour");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("shown");  // outcomeText, English
    QTest::addColumn<int>("ticks");      // ticks until the port is done
    // An answer ends the port without any tick. Silence or garbage ends it on the sixteenth tick,
    // so an answer fed after fifteen ticks still counts.
    QTest::newRow("DV730 answers") << "answer DV730" << int(O::Answered) << "DV730 V2.10" << 0;
    QTest::newRow("DV410 answers in pieces")
        << "pieces DV410" << int(O::Answered) << "DV410 V2.10" << 0;
    QTest::newRow("answer in the last tick")
        << "late DV730" << int(O::Answered) << "DV730 V2.10" << 15;
    QTest::newRow("silence") << "silent" << int(O::NoAnswer) << "no answer" << 16;
    QTest::newRow("garbage") << "garbage" << int(O::NoAnswer) << "no answer" << 16;
    // A well-formed answer from another family is kept apart from Answered, and its family and
    // version are shown in the text.
    QTest::newRow("other family") << "answer XV100" << int(O::OtherAnswer)
                                  << "not a DV410/DV730 (XV100 V2.10)" << 0;
    QTest::newRow("in use") << "in use" << int(O::InUse) << "in use" << 0;
    QTest::newRow("no such device") << "missing" << int(O::NotOpened) << "cannot be opened" << 0;
    QTest::newRow("unplugged while asked")
        << "unplug" << int(O::NotOpened) << "cannot be opened" << 0;
}

void TestPortFinder::onePort()
{
    QFETCH(QString, behaviour);
    QFETCH(int, outcome);
    QFETCH(QString, shown);
    QFETCH(int, ticks);
    const QString path = QStringLiteral("/dev/ttyUSB3");
    Lines lines;
    // Failures are set before the finder exists, so the first line it makes already carries them.
    if (behaviour == QLatin1String("in use"))
        lines.failures[path] = SerialLine::OpenResult::InUse;
    if (behaviour == QLatin1String("missing"))
        lines.failures[path] = SerialLine::OpenResult::NoSuchPort;
    PortFinder finder(lines.factory());
    QSignalSpy finished(&finder, &PortFinder::finished);
    finder.start(candidates({path}));
    QCOMPARE(lines.opened, QStringList{path});
    QPointer<FakeSerialLine> line = lines.current();
    // The line is null when the open failed and the finder has deleted it. Otherwise the line must
    // still have the default settings.
    QVERIFY(!line || line->settings() == QStringLiteral("9600,N,8,1"));

    // The second word names the family; for example, "answer XV100" gives XV100. One-word
    // behaviours leave it empty and never feed the answer.
    const QByteArray family = behaviour.section(u' ', 1).toLatin1();
    const QByteArray answer = statusFrame("V2.10", family);
    int ticked = 0;
    // ticked is shared across calls, so most limits the total ticks, not the ticks of one call.
    auto tickUntilDone = [&](int most) {
        while (finder.running() && ticked < most) {
            finder.tick();
            ++ticked;
        }
    };
    if (behaviour.startsWith(QLatin1String("answer"))) {
        line->feed(answer);
    } else if (behaviour.startsWith(QLatin1String("pieces"))) {
        // One byte at a time checks that the finder keeps a partial frame between reads.
        for (char c : answer)
            line->feed(QByteArray(1, c));
    } else if (behaviour.startsWith(QLatin1String("late"))) {
        tickUntilDone(15);
        QVERIFY(finder.running());
        line->feed(answer);
    } else if (behaviour == QLatin1String("garbage")) {
        // Each round feeds another kind of answer and noise containing ";S;" with no STX. Twenty
        // rounds is more than the give-up count, so the loop ends because the finder stops.
        for (int i = 0; i < 20 && finder.running(); ++i) {
            line->feed(
                QByteArray("\x02"
                           "99;ALM;0000\x03"
                           "noise;S;;\x01"));
            finder.tick();
            ++ticked;
        }
    } else if (behaviour == QLatin1String("unplug")) {
        // Losing the device while it is being asked counts as NotOpened, not as silence.
        line->loseDevice();
    }
    tickUntilDone(100);

    QVERIFY(!finder.running());
    QCOMPARE(ticked, ticks);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finder.results().size(), 1);
    const PortFinder::Result r = finder.results().first();
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.port.path, path);
    QCOMPARE(outcomeText(r, true), shown);
    // Every probe line is closed once the finder has finished.
    QCOMPARE(lines.openCount(), 0);
    // One status request and nothing else, and none to a port that did not open.
    const bool opened = lines.failures.isEmpty();
    QCOMPARE(lines.written.value(path), opened ? QList<QByteArray>{kRequest} : QList<QByteArray>{});
    // answered() holds only the Answered results.
    QCOMPARE(finder.answered().size(), outcome == int(PortFinder::Outcome::Answered) ? 1 : 0);
}

void TestPortFinder::portsInTurn()
{
    Lines lines;
    lines.failures[QStringLiteral("/dev/b")] = SerialLine::OpenResult::InUse;
    PortFinder finder(lines.factory());
    QSignalSpy trying(&finder, &PortFinder::trying);
    QSignalSpy finished(&finder, &PortFinder::finished);
    finder.start(candidates({"/dev/a", "/dev/b", "/dev/c", "/dev/d"}));
    QCOMPARE(finder.tryingPath(), QStringLiteral("/dev/a"));
    // Port a is never fed, so these ticks give it up.
    for (int i = 0; i < PortFinder::kGiveUpTicks; ++i)
        finder.tick();
    // a gave up, b is in use, c is asked now.
    QCOMPARE(finder.tryingPath(), QStringLiteral("/dev/c"));
    // Port b fails to open but still gets a line from the factory, which is why c is made[2].
    QCOMPARE(lines.opened, (QStringList{"/dev/a", "/dev/b", "/dev/c"}));
    // The first line may already be deleted; if it is still alive, it must be closed.
    QVERIFY(!lines.made[0] || !lines.made[0]->isOpen());
    lines.made[2]->feed(statusFrame("V1.05", "DV410"));
    // An answer moves straight on to the next port, with no tick needed.
    QCOMPARE(finder.tryingPath(), QStringLiteral("/dev/d"));
    lines.made[3]->feed(statusFrame("V2.10", "DV730"));
    QCOMPARE(finished.size(), 1);
    // trying is emitted once per port, including the one that failed to open.
    QCOMPARE(trying.size(), 4);
    const QList<PortFinder::Result> found = finder.answered();
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].port.path, QStringLiteral("/dev/c"));
    QCOMPARE(found[0].drive.family, QStringLiteral("DV410"));
    QCOMPARE(found[1].drive.version, QStringLiteral("V2.10"));
    // Empty list: done at once.
    finder.start({});
    // The same finder restarts with an empty list, emits finished at once and clears the earlier
    // results.
    QCOMPARE(finished.size(), 2);
    QVERIFY(finder.results().isEmpty());
}

void TestPortFinder::randomSequences()
{
    // The seed appears in every failure message, so a failing run can be repeated by seeding with
    // it.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    for (int run = 0; run < 200; ++run) {
        const QByteArray where = QStringLiteral("seed %1 run %2").arg(seed).arg(run).toUtf8();
        Lines lines;
        QStringList paths;
        // Zero to five ports, each with a one-in-five chance of failing to open.
        const int count = rng.bounded(6);
        for (int i = 0; i < count; ++i) {
            paths << QStringLiteral("/dev/p%1").arg(i);
            if (rng.bounded(5) == 0)
                lines.failures[paths.last()] = rng.bounded(2) ? SerialLine::OpenResult::InUse
                                                              : SerialLine::OpenResult::NoSuchPort;
        }
        PortFinder finder(lines.factory());
        QSignalSpy finished(&finder, &PortFinder::finished);
        finder.start(candidates(paths));
        int ticksOnPort = 0;
        QString port = finder.tryingPath();
        QList<bool> answeredBy;  // expected: the ports a drive answered on
        for (int step = 0; step < 2000 && finder.running(); ++step) {
            FakeSerialLine *line = lines.current();
            // One step in six feeds a full answer, one feeds one to four copies of a random byte,
            // and the rest tick.
            switch (rng.bounded(6)) {
                case 0:
                    line->feed(statusFrame("V1", rng.bounded(2) ? "DV410" : "DV730"));
                    break;
                case 1:
                    line->feed(QByteArray(1 + rng.bounded(4), char(rng.bounded(256))));
                    break;
                default:
                    finder.tick();
                    ++ticksOnPort;
                    break;
            }
            // The tick count restarts whenever the finder moves to another port.
            if (finder.tryingPath() != port) {
                port = finder.tryingPath();
                ticksOnPort = 0;
            }
            // No port may be ticked as many times as the give-up count, at most one line may be
            // open, and each asked line received only the request.
            QVERIFY2(ticksOnPort < PortFinder::kGiveUpTicks, where.constData());
            QVERIFY2(lines.openCount() <= 1, where.constData());
            for (const QList<QByteArray> &w : std::as_const(lines.written))
                QVERIFY2(w == QList<QByteArray>{kRequest}, where.constData());
        }
        // The 2000-step bound stops a finder that never ends. A correct finder is done well before
        // that, with one result per path.
        QVERIFY2(!finder.running(), where.constData());
        QVERIFY2(finished.size() == 1, where.constData());
        QVERIFY2(finder.results().size() == count, where.constData());
        // Only the paths set to fail may end as InUse or NotOpened.
        for (const PortFinder::Result &r : finder.results())
            QVERIFY2(lines.failures.contains(r.port.path) ==
                         (r.outcome == PortFinder::Outcome::InUse ||
                          r.outcome == PortFinder::Outcome::NotOpened),
                     where.constData());
    }
}

void TestPortFinder::abortClosesThePort()
{
    Lines lines;
    PortFinder finder(lines.factory());
    QSignalSpy finished(&finder, &PortFinder::finished);
    finder.start(candidates({"/dev/a", "/dev/b"}));
    QPointer<FakeSerialLine> line = lines.current();
    QVERIFY(line->isOpen());
    // Abort stops the finder and closes the current line without emitting finished.
    finder.abort();
    QVERIFY(!finder.running());
    QVERIFY(!line || !line->isOpen());
    QCOMPARE(finished.size(), 0);
    // A tick after abort must not go on to /dev/b.
    finder.tick();
    QCOMPARE(lines.opened, QStringList{"/dev/a"});
}

void TestPortFinder::findsTheSimulatedDrive()
{
    // Through the real serial stack: a drive behind a pseudo-terminal, one that never answers
    // and a path that does not exist.
    SimDrive drive(SimDrive::Family::DV410);
    // Each PtyHost serves its simulator behind a pseudo-terminal, and devicePath gives the path to
    // probe.
    PtyHost host(drive);
    QString error;
    QVERIFY2(host.open({}, &error), qPrintable(error));
    SimDrive mute(SimDrive::Family::DV730);
    PtyHost muteHost(mute);
    QVERIFY2(muteHost.open({}, &error), qPrintable(error));
    QByteArrayList heard;
    QObject::connect(&drive, &SimDrive::exchanged,
                     [&](const QByteArray &command, const QByteArray &) { heard << command; });
    // The second simulator is silenced so that its port ends as NoAnswer.
    mute.silentFor(600000);
    QTemporaryDir dir;
    // Real serial lines, so answers arrive through the event loop, not through feed().
    PortFinder finder([] { return std::make_unique<QtSerialLine>(); });
    QSignalSpy finished(&finder, &PortFinder::finished);
    // A path inside the fresh temporary directory does not exist, so it cannot be opened.
    finder.start(candidates(
        {dir.filePath(QStringLiteral("none")), muteHost.devicePath(), host.devicePath()}));
    // The silent one is given up after its ticks; the drive then answers in its own time.
    for (int i = 0; i < PortFinder::kGiveUpTicks; ++i)
        finder.tick();
    // The real answer needs the event loop, so the test waits up to 20 seconds for finished.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    const QList<PortFinder::Result> r = finder.results();
    QCOMPARE(r.size(), 3);
    QCOMPARE(int(r[0].outcome), int(PortFinder::Outcome::NotOpened));
    QCOMPARE(int(r[1].outcome), int(PortFinder::Outcome::NoAnswer));
    QCOMPARE(int(r[2].outcome), int(PortFinder::Outcome::Answered));
    QCOMPARE(r[2].drive.family, QStringLiteral("DV410"));
    QCOMPARE(r[2].drive.version, QStringLiteral("V1.05"));
    // The simulator reports each command it received; only the status request may appear.
    QCOMPARE(heard, QByteArrayList{"S"});
}

void TestPortFinder::consoleFind_data()
{
    QTest::addColumn<bool>("driveThere");
    QTest::newRow("drive answers") << true;
    QTest::newRow("nothing answers") << false;
}

void TestPortFinder::consoleFind()
{
    // ktv410 --find against the simulator program behind a link path, with no display.
    QFETCH(bool, driveThere);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyDRIVE"));
    QProcess sim;
    // The simulator is started only when a drive should answer, and the test waits until its link
    // path exists.
    if (driveThere) {
        sim.start(program("KTV410_SIM_BIN"),
                  {QStringLiteral("--family"), QStringLiteral("DV730"), QStringLiteral("--link"),
                   link, QStringLiteral("--log")});
        QVERIFY(sim.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);
    }
    QProcess find;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DISPLAY is removed while xcb is requested, so the find mode must work without a display.
    // XDG_CONFIG_HOME points into the temporary directory, so no user configuration is read.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    find.setProcessEnvironment(env);
    find.start(program("KTV410_BIN"), {QStringLiteral("--find"), link});
    QVERIFY(find.waitForStarted(10000));
    // Every listed port of the machine may take its full wait.
    QTRY_VERIFY_WITH_TIMEOUT(find.state() == QProcess::NotRunning, 60000);
    const QString out = QString::fromLocal8Bit(find.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(find.readAllStandardError());
    QCOMPARE(find.exitStatus(), QProcess::NormalExit);
    // Exit code 0 means a drive answered and 1 means none did.
    QCOMPARE(find.exitCode(), driveThere ? 0 : 1);
    if (driveThere) {
        // A found drive is printed as path, family and version separated by tabs.
        QVERIFY2(out.contains(link + QStringLiteral("\tDV730\tV2.10")), qPrintable(out + err));
        sim.terminate();
        QVERIFY(sim.waitForFinished(10000));
        // The drive heard the status request and nothing else.
        const QString log = QString::fromLocal8Bit(sim.readAllStandardOutput());
        QStringList requests;
        // Lines of the simulator's log that begin with "> " are the requests it received.
        for (const QString &l : log.split(u'\n'))
            if (l.startsWith(QStringLiteral("> ")))
                requests << l.mid(2);
        QCOMPARE(requests, QStringList{QStringLiteral("S")});
    } else {
        // With no drive, standard output stays empty and the message goes to standard error.
        QVERIFY2(out.isEmpty(), qPrintable(out));
        QVERIFY2(err.contains(QStringLiteral("No DV410 or DV730 answered.")), qPrintable(err));
    }
}

void TestPortFinder::boxListsThePorts_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("find");
    QTest::newRow("English") << true << "Comm Port Select"
                             << "Input Comm Port No."
                             << QStringList{"Device", "Description", "Maker", "Serial number",
                                            "Drive"}
                             << "open in this program"
                             << "Find drive";
    QTest::newRow("Japanese") << false << "ﾎﾟｰﾄ番号の変更"
                              << "ﾎﾟｰﾄ番号を入力して下さい。"
                              << QStringList{"デバイス", "説明", "メーカー", "シリアル番号",
                                             "ドライブ"}
                              << "このプログラムで使用中"
                              << "ドライブを探す";
}

void TestPortFinder::boxListsThePorts()
{
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, ask);
    QFETCH(QStringList, header);
    QFETCH(QString, own);
    QFETCH(QString, find);
    Selection s(english);
    s.select([&] {
        QCOMPARE(s.dialog.windowTitle(), title);
        QCOMPARE(s.dialog.prompt->text(), ask);
        // The entry starts with the link's current port number.
        QCOMPARE(s.dialog.entry->text(), QStringLiteral("1"));
        QCOMPARE(s.dialog.findButton->text(), find);
        QStringList shownHeader;
        for (int c = 0; c < 5; ++c)
            shownHeader << s.dialog.ports->headerItem()->text(c);
        QCOMPARE(shownHeader, header);
        QCOMPARE(s.dialog.ports->topLevelItemCount(), 3);
        // Columns are path, description, maker, serial number and drive. The link's own port shows
        // the in-use text without being probed.
        QCOMPARE(s.row(0), (QStringList{"/dev/ttyS0", "ttyS0", "", "", own}));
        QCOMPARE(s.row(2), (QStringList{"/dev/ttyUSB1", "FT232R USB UART", "FTDI", "FT9Z", ""}));
        // Choosing a listed port types its path.
        s.dialog.ports->setCurrentItem(s.dialog.ports->topLevelItem(2));
        QCOMPARE(s.dialog.entry->text(), QStringLiteral("/dev/ttyUSB1"));
        // OK switches the link to the typed path and reopens the rig's line there.
        s.dialog.buttons->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(s.link.portLabel(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(s.line.device, QStringLiteral("/dev/ttyUSB1"));
    QVERIFY(s.prompt.shown.isEmpty());
    QVERIFY(s.probes.opened.isEmpty());  // nothing was probed unasked
}

void TestPortFinder::boxEntryWorksAsBefore_data()
{
    QTest::addColumn<QString>("typed");  // "<cancel>": the box is cancelled
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");  // open afterwards; empty: closed
    QTest::addColumn<QString>("message");
    // "3.9" is taken as port 3, which maps to /dev/ttyS2.
    QTest::newRow("3.9") << "3.9"
                         << "3"
                         << "/dev/ttyS2"
                         << "";
    QTest::newRow("path") << "/dev/pts/9"
                          << "/dev/pts/9"
                          << "/dev/pts/9"
                          << "";
    // Text that is not a number is tried as port 0. The error is shown, the label stays 1 and the
    // line is left closed.
    QTest::newRow("abc") << "abc"
                         << "1"
                         << ""
                         << "A port number is inaccurate.\rTried: port 0 (no device has this "
                            "number).";
    // Cancelling and an emptied entry both keep the old port open.
    QTest::newRow("cancel") << "<cancel>"
                            << "1"
                            << "/dev/ttyS0"
                            << "";
    QTest::newRow("emptied") << ""
                             << "1"
                             << "/dev/ttyS0"
                             << "";
}

void TestPortFinder::boxEntryWorksAsBefore()
{
    QFETCH(QString, typed);
    QFETCH(QString, port);
    QFETCH(QString, device);
    QFETCH(QString, message);
    Selection s;
    // Only rows that expect an error queue an answer for its message box.
    if (!message.isEmpty())
        s.prompt.answer(Prompt::Answer::Ok);
    s.select([&] {
        if (typed == QLatin1String("<cancel>")) {
            QTest::keyClick(s.dialog.entry, Qt::Key_Escape);
            return;
        }
        s.dialog.entry->setText(typed);
        QTest::keyClick(s.dialog.entry, Qt::Key_Return);
    });
    QVERIFY(!s.dialog.isVisible());
    QCOMPARE(s.link.portLabel(), port);
    QCOMPARE(s.line.isOpen() ? s.line.device : QString(), device);
    QCOMPARE(s.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestPortFinder::boxFindsAndOffersTheDrive()
{
    Selection s;
    // prepare fills the box without running it, so the test can call findDrive and tick directly.
    s.dialog.prepare(QStringLiteral("Input Comm Port No."), QStringLiteral("Comm Port Select"),
                     QStringLiteral("1"));
    s.dialog.findDrive();
    // The program's own port is not asked; the others in turn.
    QVERIFY(!s.dialog.findButton->isEnabled());
    // The link's own /dev/ttyS0 is skipped, so the search starts at /dev/ttyUSB0.
    QCOMPARE(s.probes.opened, QStringList{"/dev/ttyUSB0"});
    QCOMPARE(s.dialog.searchState->text(), QStringLiteral("Trying /dev/ttyUSB0 ..."));
    // These ticks give up on /dev/ttyUSB0 and open /dev/ttyUSB1.
    for (int i = 0; i < PortFinder::kGiveUpTicks; ++i)
        s.dialog.tick();
    QCOMPARE(s.probes.opened, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    // The answer fills that port's Drive cell and offers its path in the entry. Finishing the
    // search re-enables the find button.
    s.probes.current()->feed(statusFrame("V2.10", "DV730"));
    QCOMPARE(s.row(0).last(), QStringLiteral("open in this program"));
    QCOMPARE(s.row(1).last(), QStringLiteral("no answer"));
    QCOMPARE(s.row(2).last(), QStringLiteral("DV730 V2.10"));
    QCOMPARE(s.dialog.searchState->text(), QStringLiteral("A drive answered on 1 port(s)."));
    QCOMPARE(s.dialog.entry->text(), QStringLiteral("/dev/ttyUSB1"));
    QVERIFY(s.dialog.findButton->isEnabled());
    QCOMPARE(s.line.written.size(), 1);  // the link's own line: just its first status request
}

void TestPortFinder::boxCancelEndsTheSearch()
{
    Selection s;
    s.select([&] {
        // Starting the search opens exactly one probe line.
        s.dialog.findButton->click();
        QCOMPARE(s.probes.openCount(), 1);
        // Cancel must abort the finder and close its probe, while the link keeps its own port
        // open.
        s.dialog.buttons->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(s.probes.openCount(), 0);
    QVERIFY(!s.dialog.finder().running());
    QCOMPARE(s.line.device, QStringLiteral("/dev/ttyS0"));
    QVERIFY(s.line.isOpen());
}

KTV_TEST_MAIN(TestPortFinder)
#include "tst_portfinder.moc"
