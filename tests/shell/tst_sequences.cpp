// Random sequences of user actions and drive behaviours against the whole program on a fake
// line, with the invariants of the link checked after every step. A failure names its seed;
//   KTV_SEQUENCE_SEED=<seed> [KTV_SEQUENCE_STEPS=<m>] test_sequences      replays one sequence,
//   KTV_SEQUENCE_RUNS=<n> [KTV_SEQUENCE_STEPS=<m>] test_sequences
// runs n further random seeds (a longer, fuzz-style run).
#include "AppGlobals.h"
#include "Assembly.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "FakeSerialLine.h"
#include "Framing.h"
#include "HMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "ParamCompareWindow.h"
#include "ParamTransfer.h"
#include "Prm_Writ.h"
#include "SimDrive.h"
#include "TestMain.h"
#include "TrendInstall.h"
#include "YomitoriChu.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString kPort = QStringLiteral("/dev/ttyS0");
const QString kOtherPort = QStringLiteral("/dev/ttyS1");  // a second drive
// A transfer, or the EEPROM notice, that lasts this long without ending has stalled.
constexpr int kStallTicks = 800;

// The wire as the drive sees it: a request written while an earlier one is neither answered
// nor given up by a time-out is a second request on the line.
class WatchedLine : public FakeSerialLine
{
public:
    QByteArray outstanding;    // bare command awaiting its answer; empty when none
    QList<QByteArray> unread;  // requests the drive has not yet taken
    QString violation;
    // Which drive the line reaches, and since when: every open of a port is another epoch,
    // as the drive behind it may have been changed meanwhile.
    int epoch = 0;
    // The drive and epoch the editor's values were read from (-1: none, or a read across two).
    int readEpoch = -1;
    int readStartEpoch = -1;

    OpenResult open(const QString &dev) override
    {
        const OpenResult r = FakeSerialLine::open(dev);
        if (r == OpenResult::Ok)
            ++epoch;
        return r;
    }
    void write(const QByteArray &bytes) override
    {
        const QByteArray command = framing::commandOf(bytes);
        if (!outstanding.isEmpty() && violation.isEmpty())
            violation = QStringLiteral("%1 sent while %2 was outstanding")
                            .arg(QString::fromLatin1(command), QString::fromLatin1(outstanding));
        if (command.startsWith("R;00"))
            readStartEpoch = epoch;
        if (command.startsWith("W;") && readEpoch != epoch && violation.isEmpty())
            violation = QStringLiteral("%1 carried values read from another drive")
                            .arg(QString::fromLatin1(command.left(4)));
        outstanding = command;
        unread << command;
        FakeSerialLine::write(bytes);
    }
    // An answer of the outstanding request's kind ends the exchange, whichever request it was
    // meant for: the program cannot tell either.
    void deliver(const QByteArray &frame)
    {
        if (!outstanding.isEmpty() &&
            framing::parseAnswer(frame).kind == framing::kindOf(outstanding))
            outstanding.clear();
        feed(frame);
    }
};

// Answers every message at random, saves into a temporary folder, opens what was saved.
class RandomPrompt : public Prompt
{
public:
    QRandomGenerator *rng = nullptr;
    QString folder;
    QStringList saved;
    QString nextInput;  // what the next input box is answered with
    // A person reading the message: the line and the clock run on while it is open.
    std::function<void()> whileOpen;
    int open = 0;

    Answer message(const QString &, const QString &, Buttons buttons, Icon, Answer) override
    {
        ++messages;
        if (whileOpen && open == 0 && rng->bounded(4) == 0) {
            ++open;
            whileOpen();
            --open;
        }
        switch (buttons) {
            case Buttons::RetryCancel:
                return rng->bounded(2) ? Answer::Retry : Answer::Cancel;
            case Buttons::YesNo:
                return rng->bounded(2) ? Answer::Yes : Answer::No;
            default:
                return Answer::Ok;
        }
    }
    int messages = 0;  // every message shown, also the ones answered on their own

    QString inputBox(const QString &, const QString &, const QString &) override
    {
        return std::exchange(nextInput, {});
    }
    QString openFileName(const QString &, const QString &filter) override
    {
        m_filterEntry = 1;
        const QString ext = extension(filter);
        QStringList fitting;
        for (const QString &f : saved)
            if (f.endsWith(ext))
                fitting << f;
        if (fitting.isEmpty() || rng->bounded(4) == 0)
            return {};
        return fitting.at(rng->bounded(int(fitting.size())));
    }
    QString saveFileName(const QString &, const QString &filter) override
    {
        m_filterEntry = 1;
        if (rng->bounded(4) == 0)
            return {};
        const QString name =
            QStringLiteral("%1/f%2%3").arg(folder).arg(saved.size()).arg(extension(filter));
        saved << name;
        return name;
    }

private:
    static QString extension(const QString &filter)
    {
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        qsizetype end = star + 2;
        while (end < filter.size() && filter[end].isLetterOrNumber())
            ++end;
        return star < 0 ? QString() : filter.mid(star + 1, end - star - 1);
    }
};

// One program, one drive, one seed.
struct Session : LinkRig<WatchedLine, RandomPrompt>
{
    quint32 seed;
    int steps;
    QRandomGenerator rng;
    QTemporaryDir dir;
    SimDrive drive;
    SimDrive other;  // behind the second port
    Assembly program{g, link, prompt};
    MDItbl &window = program.window();

    struct Late
    {
        QByteArray frame;
        int steps;
    };
    QList<Late> late;
    int silentSteps = 0;
    int unpluggedSteps = 0;
    int unplugs = 0;
    QByteArray loseAnswerTo;  // the next answer to this request is lost
    // What a transfer's end is measured against: it completes, or a message says why not (a
    // device that went away says so on the title bar).
    struct Marks
    {
        int completed = 0, messages = 0, unplugs = 0, choices = 0;
        bool operator==(const Marks &) const = default;
    };
    int completed = 0;
    bool compareReading = false;
    Marks atStart;    // taken as the button is pressed
    int choices = 0;  // ports chosen: a transfer under way ends without a word
    Marks marks() const { return {completed, prompt.messages, unplugs, choices}; }
    void pressTransfer(QPushButton *button)
    {
        if (program.paramTransfer()->state() == ParamTransfer::State::Idle) {
            atStart = marks();
            if (!line.isOpen())
                atStart.unplugs = -1;  // the device is away already
        }
        button->click();
    }
    ParamTransfer::State lastState = ParamTransfer::State::Idle;
    int transferTicks = 0;
    int noticeTicks = 0;
    int step = 0;
    QString failure;
    QStringList trail;  // the last actions, for the failure message
    QEventLoop loop;
    bool finished = false;

    Session(quint32 s, int n)
        : seed(s),
          steps(n),
          rng(s),
          drive(s % 2 ? SimDrive::Family::DV410 : SimDrive::Family::DV730, s),
          // The same family half of the time: nothing then tells the two drives apart but the
          // port.
          other(s % 4 < 2 ? drive.family()
                          : (s % 2 ? SimDrive::Family::DV730 : SimDrive::Family::DV410),
                s + 1)
    {
        prompt.rng = &rng;
        prompt.folder = dir.path();
        prompt.whileOpen = [this] {
            note(QStringLiteral("message held open"));
            for (int i = 5 + rng.bounded(40); i > 0; --i) {
                driveStep();
                tick();
            }
        };
        QObject::connect(&link, &DriveLink::timedOut, [this] { line.outstanding.clear(); });
        QObject::connect(&link, &DriveLink::portStateChanged, [this](bool open) {
            if (open)
                line.outstanding.clear();
        });
        if (qEnvironmentVariableIsSet("KTV_SEQUENCE_TRACE")) {
            QObject::connect(&link, &DriveLink::frameSent, [this](const QByteArray &f) {
                qDebug("%d > %s", step, framing::commandOf(f).left(12).constData());
            });
            QObject::connect(&link, &DriveLink::frameReceived, [this](const QByteArray &f) {
                qDebug("%d < %s", step, framing::parseAnswer(f).kind.constData());
            });
        }
        StartupSettings settings;
        settings.language = QStringLiteral("English");
        settings.maintenance = s % 3 == 0;
        program.startUp(settings);
        QObject::connect(program.paramTransfer(), &ParamTransfer::readCompleted, [this] {
            ++completed;
            line.readEpoch = line.readStartEpoch == line.epoch ? line.epoch : -1;
        });
        QObject::connect(program.paramTransfer(), &ParamTransfer::blockWritten,
                         [this](int, const QStringList &, bool last) { completed += last; });
        link.stopTicking();  // the test ticks
    }

    void note(const QString &what)
    {
        trail << QStringLiteral("%1:%2").arg(step).arg(what);
        if (qEnvironmentVariableIsSet("KTV_SEQUENCE_TRACE"))
            qDebug("%d : %s", step, qPrintable(what));
        if (trail.size() > 12)
            trail.removeFirst();
    }

    // --- the drive ---------------------------------------------------------------------------
    void driveStep()
    {
        for (Late &l : late)
            --l.steps;
        while (!late.isEmpty() && late.first().steps <= 0) {
            note(QStringLiteral("late answer"));
            line.deliver(late.takeFirst().frame);
        }
        if (unpluggedSteps > 0 && --unpluggedSteps == 0) {
            note(QStringLiteral("plug"));
            line.openFailures.clear();
        }
        if (silentSteps > 0)
            --silentSteps;
        for (int n = 0; n < 3 && !line.unread.isEmpty(); ++n) {
            const QByteArray command = line.unread.takeFirst();
            const QByteArray frame = onLine().answer(command);
            if (frame.isEmpty() || silentSteps > 0 || !line.isOpen())
                continue;
            if (!loseAnswerTo.isEmpty() && command == loseAnswerTo) {
                note(QStringLiteral("drop ") + QString::fromLatin1(command));
                loseAnswerTo.clear();
                continue;
            }
            const int b = rng.bounded(100);
            if (b < 72) {
                line.deliver(frame);
            } else if (b < 78) {
                note(QStringLiteral("drop ") + QString::fromLatin1(command));
            } else if (b < 85) {
                note(QStringLiteral("hold ") + QString::fromLatin1(command));
                late << Late{frame, 1 + rng.bounded(25)};
            } else if (b < 90) {
                note(QStringLiteral("twice ") + QString::fromLatin1(command));
                line.deliver(frame);
                line.deliver(frame);
            } else if (b < 96) {
                note(QStringLiteral("stray before ") + QString::fromLatin1(command));
                line.deliver(onLine().answer(rng.bounded(2) ? "S" : "ALM"));
                line.deliver(frame);
            } else {
                note(QStringLiteral("silence"));
                silentSteps = 5 + rng.bounded(30);
            }
        }
        if (unpluggedSteps == 0 && line.isOpen() && rng.bounded(200) == 0) {
            note(QStringLiteral("unplug"));
            ++unplugs;
            unpluggedSteps = 10 + rng.bounded(60);
            line.openFailures[line.device] = SerialLine::OpenResult::NoSuchPort;
            line.unread.clear();
            late.clear();
            line.loseDevice();
        }
    }

    // The drive behind the port the line has open.
    SimDrive &onLine() { return line.device == kOtherPort ? other : drive; }

    void tick()
    {
        drive.advance(100);
        other.advance(100);
        link.tick();
        const bool transferRuns = program.paramTransfer()->state() != ParamTransfer::State::Idle;
        transferTicks = transferRuns ? transferTicks + 1 : 0;
        noticeTicks = program.eepromWriteForm()->isVisible() ? noticeTicks + 1 : 0;
    }

    // --- the user ----------------------------------------------------------------------------
    void typeInto(int n, const QString &text)
    {
        QLineEdit *box = program.prmWrit()->TxtPrm[n];
        box->setText(text);
        box->setModified(true);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }

    void userStep()
    {
        Prm_Writ *editor = program.prmWrit();
        HMon *hmon = program.hmon();
        YomitoriChu *progress = program.yomitoriChu();
        switch (rng.bounded(17)) {
            case 0:
                note(QStringLiteral("rejected entry"));
                typeInto(rng.bounded(50), QStringLiteral("99999999"));
                break;
            case 1: {
                note(QStringLiteral("accepted entry"));
                const int n = rng.bounded(50);
                typeInto(n, g.PrmValueTable.value(n));
                break;
            }
            case 2:
                note(QStringLiteral("F4"));
                pressTransfer(editor->CmdRW[0]);
                break;
            case 3:
                note(QStringLiteral("F5"));
                pressTransfer(editor->CmdRW[1]);
                break;
            case 4:
                note(QStringLiteral("editor file"));
                editor->CmdFile[rng.bounded(2)]->click();
                break;
            case 5:
                note(QStringLiteral("monitor file"));
                hmon->CmdFile[rng.bounded(2)]->click();
                break;
            case 6:
            case 7: {
                const QList<QMdiSubWindow *> subs = window.mdiArea()->subWindowList();
                QMdiSubWindow *sub = subs.at(rng.bounded(int(subs.size())));
                if (sub->isVisible()) {
                    note(QStringLiteral("activate ") + sub->widget()->objectName());
                    window.mdiArea()->setActiveSubWindow(sub);
                }
                break;
            }
            case 8: {
                note(QStringLiteral("panel command"));
                CommComm *panel = program.commComm();
                const std::array<QPushButton *, 4> buttons{panel->CmdON[0], panel->CmdOFF[0],
                                                           panel->CmdJOG[2], panel->CmdON[1]};
                buttons[rng.bounded(4)]->click();
                break;
            }
            case 9:
            case 10:
                if (progress->isVisible()) {
                    if (rng.bounded(4) == 0) {
                        note(QStringLiteral("cancel capture"));
                        progress->CmdCancel->click();
                    }
                } else {
                    note(QStringLiteral("capture"));
                    // Runs the progress dialog's own loop: the next steps run inside it.
                    hmon->CmdRun->click();
                }
                break;
            case 11:
                // A window's command waits while the outstanding block's answer is lost.
                if (link.isOutstanding("R") || link.isOutstanding("W")) {
                    note(QStringLiteral("command while a block is lost"));
                    loseAnswerTo = link.outstanding();
                    program.commComm()->CmdOFF[0]->click();
                }
                break;
            case 12:
                note(QStringLiteral("compare with the drive"));
                program.paramCompare()->setSources(ParamCompareWindow::Source::Drive,
                                                   ParamCompareWindow::Source::Defaults);
                pressTransfer(program.paramCompare()->CmdCompare);
                break;
            case 13: {
                // Another drive (or the same again) chosen in the System menu.
                const QString port = rng.bounded(2) ? kOtherPort : kPort;
                note(QStringLiteral("choose ") + port);
                prompt.nextInput = port;
                ++choices;
                window.mnuSystem1[0]->trigger();
                prompt.nextInput.clear();
                break;
            }
            case 14:
                // The drive on the line becomes the other family, as a drive swapped on the
                // same cable would; with an edit waiting, the family question comes (and may
                // be held open).
                note(QStringLiteral("family change"));
                typeInto(rng.bounded(50), QString::number(rng.bounded(10)));
                onLine().setFamily(onLine().family() == SimDrive::Family::DV410
                                       ? SimDrive::Family::DV730
                                       : SimDrive::Family::DV410);
                break;
            case 15: {
                ParamCompareWindow *compare = program.paramCompare();
                if (!compare->rows().isEmpty() && !compare->reading()) {
                    note(QStringLiteral("copy a compare result"));
                    compare->GrdRows->selectAll();
                    compare->CmdCopy->click();
                }
                break;
            }
            default:
                break;
        }
    }

    // --- invariants --------------------------------------------------------------------------
    void check()
    {
        if (!failure.isEmpty())
            return;
        const ParamTransfer::State state = program.paramTransfer()->state();
        // A compare's read ends with its rows or with its own failure text.
        const bool comparing = program.paramCompare()->reading();
        if (compareReading && !comparing)
            ++completed;
        compareReading = comparing;
        if (comparing && state == ParamTransfer::State::Idle) {
            failure = QStringLiteral("the compare window reads on with no read running");
            return;
        }
        if (state != lastState)
            note(QStringLiteral("transfer %1 -> %2").arg(int(lastState)).arg(int(state)));
        if (lastState != ParamTransfer::State::Idle && state == ParamTransfer::State::Idle &&
            marks() == atStart)
            failure = QStringLiteral("a parameter transfer ended without completing or a message");
        lastState = state;
        if (!line.violation.isEmpty())
            failure = line.violation;
        else if (transferTicks > kStallTicks)
            failure = QStringLiteral("a parameter transfer did not end");
        else if (noticeTicks > kStallTicks)
            failure = QStringLiteral("the EEPROM notice outlived its write");
    }

    void next()
    {
        if (finished)
            return;
        if (step >= steps || !failure.isEmpty()) {
            finished = true;
            // A capture still open ends; its loop returns once this call is over.
            if (program.yomitoriChu()->isVisible())
                program.yomitoriChu()->CmdCancel->click();
            loop.quit();
            return;
        }
        ++step;
        QTimer::singleShot(0, &loop, [this] { next(); });
        if (step % 37 == 0) {
            // The trend recorder takes turns of the cycle; every invariant holds either way. It
            // draws nothing from the generator, so each seed's sequence stays as it was.
            trend::TrendRecorder &recorder = program.trend()->recorder();
            note(recorder.recording() ? QStringLiteral("recorder off")
                                      : QStringLiteral("recorder on"));
            recorder.setRecording(!recorder.recording(), QDateTime::currentMSecsSinceEpoch());
        }
        if (rng.bounded(3) == 0)
            userStep();
        driveStep();
        for (int t = rng.bounded(3); t > 0; --t)
            tick();
        check();
    }

    // After the sequence: the drive answers everything again. The cycle runs on, no transfer
    // or notice is left over, and a read still works: the editor is not lost.
    void settle()
    {
        late.clear();
        silentSteps = 0;
        unpluggedSteps = 0;
        line.openFailures.clear();
        note(QStringLiteral("settle"));
        prompt.whileOpen = nullptr;  // the drive and the cable behave from here on
        const auto calm = [this](int ticks) {
            for (int i = 0; i < ticks && failure.isEmpty(); ++i) {
                for (int n = 0; n < 3 && !line.unread.isEmpty(); ++n) {
                    const QByteArray frame = onLine().answer(line.unread.takeFirst());
                    if (!frame.isEmpty() && line.isOpen())
                        line.deliver(frame);
                }
                tick();
                check();
            }
        };
        // A port chosen while its device was away stays closed until a choice succeeds: the
        // user chooses again.
        for (int i = 0; i < 10 && !line.isOpen() && !link.linkDown(); ++i) {
            prompt.nextInput = kPort;
            window.mnuSystem1[0]->trigger();  // may be declined at the unwritten-edits question
        }
        calm(200);
        if (!failure.isEmpty())
            return;
        Prm_Writ *editor = program.prmWrit();
        if (!link.waiting())
            failure = QStringLiteral("the polling cycle stopped");
        else if (program.paramTransfer()->state() != ParamTransfer::State::Idle)
            failure = QStringLiteral("a transfer is still running after the drive came back");
        else if (program.eepromWriteForm()->isVisible())
            failure = QStringLiteral("the EEPROM notice stayed");
        else if (!editor->CmdRW[0]->isEnabled())
            failure = QStringLiteral("the read button stayed off");
        if (!failure.isEmpty())
            return;
        pressTransfer(editor->CmdRW[0]);
        calm(100);
        if (failure.isEmpty() && !editor->CmdRW[1]->isEnabled())
            failure = QStringLiteral("a read after the sequence did not complete");
    }

    QString run()
    {
        QTimer::singleShot(0, &loop, [this] { next(); });
        loop.exec();
        if (failure.isEmpty())
            settle();
        if (failure.isEmpty())
            return {};
        return QStringLiteral("seed %1 (replay: KTV_SEQUENCE_SEED=%1), step %2: %3\n  last: %4")
            .arg(seed)
            .arg(step)
            .arg(failure, trail.join(QStringLiteral(", ")));
    }
};

}  // namespace

class TestSequences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void randomSequences_data();
    void randomSequences();
    void longRun();
};

void TestSequences::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    if (qEnvironmentVariableIsSet("KTV_SEQUENCE_SEED")) {
        const quint32 seed = qEnvironmentVariable("KTV_SEQUENCE_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed;
        return;
    }
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u})
        QTest::addRow("seed %u", seed) << seed;
    // Seeds that once found a fault: a displaced block of an ended compare read taken up by the
    // editor's next read.
    for (quint32 seed : {1742654204u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestSequences::randomSequences()
{
    QFETCH(quint32, seed);
    // A replayed seed of a longer run needs that run's length.
    const int steps = qEnvironmentVariableIntValue("KTV_SEQUENCE_STEPS");
    Session s(seed, steps > 0 ? steps : 400);
    const QString failure = s.run();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestSequences::longRun()
{
    const int runs = qEnvironmentVariableIntValue("KTV_SEQUENCE_RUNS");
    if (runs <= 0)
        QSKIP("set KTV_SEQUENCE_RUNS for a longer run of random seeds");
    const int steps = qMax(100, qEnvironmentVariableIntValue("KTV_SEQUENCE_STEPS"));
    // KTV_SEQUENCE_BASE=<n> runs the seeds n, n+1, ... instead of fresh ones: the same run twice.
    const bool fixed = qEnvironmentVariableIsSet("KTV_SEQUENCE_BASE");
    const quint32 base = qEnvironmentVariable("KTV_SEQUENCE_BASE").toUInt();
    for (int i = 0; i < runs; ++i) {
        const quint32 seed = fixed ? base + quint32(i) : QRandomGenerator::global()->generate();
        Session s(seed, steps);
        const QString failure = s.run();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

KTV_TEST_MAIN(TestSequences)
#include "tst_sequences.moc"
