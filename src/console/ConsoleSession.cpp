/*
 * Carries out one console command over the serial link without windows: ConsoleSession wires the
 * link's answer handlers, the waveform capture and a prompt that answers dialogs itself, then runs
 * the command chosen in Options. Each step puts its request where the link's request source picks
 * it up, then spins the event loop in waitFor until the matching answer arrives, a failure is
 * recorded or a signal interrupts. connect must come first, because it fixes the drive family that
 * later answers are checked against. fail records only the first error, prints it and sets m_exit,
 * so every command ends by returning m_exit after a false step. A write tracks the blocks the
 * drive has acknowledged, so a failure can say what the drive may already hold.
 */
#include "ConsoleSession.h"

#include "StatusDecode.h"

#include "AppGlobals.h"
#include "ChangeJournal.h"
#include "ConsoleMain.h"
#include "ConsoleTexts.h"
#include "DriveLink.h"
#include "EditorAccess.h"
#include "FileIo.h"
#include "Framing.h"
#include "ParamCheck.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ParamTransfer.h"  // ReqW, editedMotorCode
#include "ParamWorkTexts.h"
#include "Prompt.h"
#include "QtSerialLine.h"
#include "Requests.h"
#include "ServiceSnapshot.h"
#include "SettingsFile.h"
#include "StatusHandler.h"
#include "Texts.h"
#include "ViewsLogic.h"
#include "WaveCapture.h"
#include "WaveFile.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace console {

using T = TextId;

namespace {

// Status-word bit that writeParams watches after a write: the values count as stored once a fresh
// status answer shows it clear.
constexpr quint32 kEepromBusyBit = 1u << 29;
// Parameter whose text restore turns into a motor code and compares with the drive's before
// writing.
constexpr int kMotorTypeParam = 65;

// Two-digit, zero-padded parameter number: 5 gives "05", 60 stays "60".
QString number2(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// Values in a parameter block: 50 in block 0, the rest of the family's set in block 1.
int blockValues(const QString &family, int block)
{
    // Block 0 always holds 50 values and block 1 the rest, so a family set of 90 gives 40 in block
    // 1.
    return block == 0 ? 50 : params::setCount(family) - 50;
}

// A motor as its model name and code ("DV-730-6 (code 11)"), from the code a write compares.
QString motorOfCode(int code)
{
    // Tries the raw model number code × 5 first, then 256 and 257, and takes the first model whose
    // code matches; code 11 is looked up as raw 55 first. With no match, only the code is printed.
    for (qint32 raw : {code * 5, 256, 257})
        if (const auto m = motorModelOf(raw); m && m->code == code)
            return QStringLiteral("%1 (code %2)").arg(m->name).arg(code);
    return QStringLiteral("code %1").arg(code);
}

}  // namespace

// Answers what the windows would ask the user. Every message is kept, so a step can tell what
// went wrong in the words the windows would have used.
class ConsolePrompt : public Prompt
{
public:
    // Read when the link shows its Retry/Cancel message; the session makes it return m_failed, so
    // retrying stops once a failure is recorded.
    std::function<bool()> giveUp;  // Cancel the link-failure message instead of Retry
    QStringList messages;
    // Each file dialog takes the next answer; an empty list answers with an empty string, which
    // the caller sees as cancelled.
    QStringList openAnswers;  // file dialogs, in turn; then a cancel
    QString saveAnswer;
    int saveFilterEntry = 1;

    Answer message(const QString &text, const QString &, Buttons buttons, Icon, Answer) override
    {
        messages << text;
        // Yes/No questions are always answered No, so anything asked for confirmation is declined;
        // Ok and Ok/Cancel are acknowledged.
        switch (buttons) {
            case Buttons::RetryCancel:
                return giveUp && giveUp() ? Answer::Cancel : Answer::Retry;
            case Buttons::YesNo:
                return Answer::No;
            case Buttons::OkCancel:
            case Buttons::Ok:
                return Answer::Ok;
        }
        return Answer::Ok;
    }
    // Text input is always declined with an empty string.
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override
    {
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(const QString &, const QString &) override
    {
        // Hands back the preset filter entry; exchange empties saveAnswer, so a second save dialog
        // gets an empty name.
        m_filterEntry = saveFilterEntry;
        return std::exchange(saveAnswer, {});
    }
};

// Builds its parts in dependency order: the prompt first, because the link reports through it,
// then the link, then the status handler that works on it. m_boxes holds one text box for each
// parameter number from 0 through kParamCount.
ConsoleSession::ConsoleSession(AppGlobals &g, SerialLine &line, QTextStream &out, QTextStream &err,
                               Progress &progress, bool english)
    : m_g(g),
      m_line(line),
      m_prompt(std::make_unique<ConsolePrompt>()),
      m_out(out),
      m_err(err),
      m_progress(progress),
      m_english(english),
      m_boxes(params::kParamCount + 1)
{
    m_g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
    m_prompt->giveUp = [this] { return m_failed; };
    m_link = std::make_unique<DriveLink>(m_g, m_line, *m_prompt);
    m_statusHandler = std::make_unique<StatusHandler>(m_g, *m_link);
    // Every status answer passes through here: the status handler updates the globals first, and
    // only then is the family checked and the drive state copied from them.
    m_link->setHandler(QStringLiteral("S"), [this](const DriveAnswer &a) {
        m_statusHandler->OnStatus(a);
        // The family the command works with is the one two status answers in a row agreed
        // on. One answer naming another is noise on the line and is not taken; two in a row
        // are another drive.
        const QString family = m_g.DriveFamily;
        // Before connect fixes the family, consecutive equal families are counted: DV410 then
        // DV410 gives a run of 2, while DV410 then DV730 restarts it at 1.
        if (m_family.isEmpty()) {
            m_familyRun = family == m_lastFamily ? m_familyRun + 1 : 1;
            m_lastFamily = family;
        } else if (family != m_family) {
            // Once the family is fixed, a differing family is put back in the globals and the
            // answer ignored; a second such answer in a row fails the command.
            m_g.DriveFamily = m_family;
            if (++m_familyOff >= 2)
                fail(kExitLinkFailure,
                     ctext(CText::FailDriveChanged, m_english).arg(m_port, family));
            return;
        }
        // An agreeing answer resets the count, so isolated noisy answers never add up.
        m_familyOff = 0;
        m_drive.statusWord = m_g.StatusWord;
        m_drive.modelRaw = decodeStatus(a).modelRaw;
        m_drive.torqueFullScale = m_g.TorqueFullScale;
        m_drive.speedFullScale = m_g.SpeedFullScale;
        // Counted so readStatus and the EEPROM wait can tell a fresh status answer from an old
        // one.
        ++m_statusAnswers;
    });
    QObject::connect(m_link.get(), &DriveLink::softwareInfo, this,
                     [this](const QString &version, const QString &family) {
                         // Version and family from an answer naming a family other than the fixed
                         // one are ignored, as with status answers.
                         if (!m_family.isEmpty() && family != m_family)
                             return;
                         m_drive.driveVersion = version;
                         m_drive.family = family;
                     });

    // The session's own requests and their answers: parameter blocks, alarms, I/O, commands.
    // Only the answer to the request on the line counts; the link hands "R" and "W" answers
    // to nothing else.
    m_link->addRequestSource([this] {
        // The link calls this when it may send: a pending request is remembered as the one asked,
        // and exchange empties it so it goes out only once.
        if (!m_request.isEmpty())
            m_asked = m_request;
        return std::exchange(m_request, {});
    });
    for (const char *kind : {"R", "W", "ALM", "IO", "MALARM", "HCL", "MHCL"}) {
        m_link->setHandler(QLatin1String(kind), [this](const DriveAnswer &a) {
            // Answers that arrive with nothing asked, or that answer another command, are dropped,
            // so a late answer from an earlier step cannot satisfy the current wait.
            if (m_asked.isEmpty() || m_link->answeredCommand() != m_asked)
                return;
            // Only the first fieldCount fields are taken, and each answer of a chain is also
            // appended to m_answers in order.
            m_answer = QList<qint32>(a.fields.begin(), a.fields.begin() + a.fieldCount);
            m_answers << m_answer;
            // The next request of a chain goes out at this very turn, before any poll.
            if (!m_chain.isEmpty()) {
                // Clearing m_asked lets the request source record the next command when it sends
                // it; m_answered stays false until the chain's last answer.
                m_asked.clear();
                m_request = m_chain.takeFirst();
                return;
            }
            m_answered = true;
        });
    }
    // A routine request (the I/O word) the link gave up silently: asked again at the next turn.
    QObject::connect(m_link.get(), &DriveLink::exchangeCancelled, this, [this] {
        // Queued again only when something was asked, no answer came and no other request is
        // already waiting.
        if (!m_asked.isEmpty() && !m_answered && m_request.isEmpty())
            m_request = m_asked;
    });

    // The waveform monitor's poll and answers, while a capture runs; the disarm after it.
    m_capture = std::make_unique<wave::CaptureController>(m_g, *m_link, *m_record);
    m_capture->setListSource([this] {
        // The capture reads trigger, edge and status selection from m_wave, which capture() sets
        // before starting.
        return wave::ListIndices{m_wave.trigger, m_wave.edge, m_wave.statusSel};
    });
    // Polled only while the active tag is "3", which capture() sets for the run and clears
    // afterwards.
    m_capture->setPolled([this] { return m_activeTag == QLatin1String("3"); });
    m_link->setActiveTagSource([this] { return m_activeTag; });
    m_link->setPollBuilder(QStringLiteral("3"), [this] { return m_capture->request(); });
    QObject::connect(m_capture.get(), &wave::CaptureController::progress, this, [this](int n) {
        // Only block numbers below 8 produce a progress line.
        if (n < 8)
            m_progress.show(textFor(T::ProgressWaveBlock, m_english).arg(n));
    });
    QObject::connect(m_capture.get(), &wave::CaptureController::restarted, this,
                     [this] { m_progress.show(textFor(T::ProgressTrigger, m_english)); });

    // Lost answers: each is asked again; kMaxLost in a row are a link failure.
    QObject::connect(m_link.get(), &DriveLink::exchangeLost, this, [this](const QByteArray &cmd) {
        // Consecutive losses are counted, and frameReceived resets the count, so kMaxLost losses
        // with no frame between them fail the command.
        if (++m_lostInRow >= kMaxLost) {
            fail(kExitLinkFailure, textFor(T::FailNoAnswer, m_english).arg(portLabel()));
            return;
        }
        // With verbose on, the progress line is ended first so that the retry message starts on a
        // line of its own.
        if (m_verbose) {
            m_progress.finish();
            // The retry line shows only the head of the command: four characters for a "W;" write,
            // twelve for any other.
            m_err << ctext(CText::Retry, m_english)
                         .arg(QString::fromLatin1(cmd.left(cmd.startsWith("W;") ? 4 : 12)))
                         .arg(m_lostInRow)
                         .arg(kMaxLost)
                  << '\n';
            m_err.flush();
        }
    });
    QObject::connect(m_link.get(), &DriveLink::frameReceived, this, [this] { m_lostInRow = 0; });
}

ConsoleSession::~ConsoleSession()
{
    // Ends any open progress line, and stops the link's ticking if the link was built.
    m_progress.finish();
    if (m_link)
        m_link->stopTicking();
}

bool ConsoleSession::fail(int status, const QString &line)
{
    // Only the first failure is reported and sets the exit status; later calls change nothing. The
    // result is always false, so a step can end with return fail(...).
    if (!m_failed) {
        m_progress.finish();
        QString text = line;
        // Once a write has a block on the line or acknowledged, the message gets a report of what
        // the drive may now hold.
        if (m_write.active && (!m_write.acked.isEmpty() || m_write.onLine >= 0)) {
            // The drive may hold new values: say which, and how to look.
            text += u' ' + writeReport();
            // Some but not all blocks acknowledged is a partial write with its own status: with
            // two blocks and only block 0 acked, kExitPartlyWritten replaces the given status;
            // with one of one acked, the status stays.
            if (!m_write.acked.isEmpty() && m_write.acked.size() < m_write.blocks) {
                status = kExitPartlyWritten;
                text = ctext(CText::FailPartlyWritten, m_english).arg(text);
            }
        }
        m_err << QStringLiteral("ktv410: ") << text << '\n';
        m_err.flush();
        m_exit = status;
        m_failed = true;
    }
    return false;
}

QString ConsoleSession::writeReport() const
{
    QStringList parts;
    // Acknowledged blocks are listed first, then the block that was on the line without an answer.
    if (!m_write.acked.isEmpty()) {
        QStringList blocks;
        for (int b : m_write.acked)
            blocks << QString::number(b);
        parts << ctext(CText::PartlyBlocks, m_english).arg(blocks.join(QStringLiteral(", ")));
    }
    if (m_write.onLine >= 0)
        parts << ctext(CText::PartlyNoBlock, m_english).arg(m_write.onLine);
    QStringList numbers;
    for (int n : m_write.changed) {
        // Parameters below 50 belong to block 0 and the rest to block 1; only those in an acked or
        // on-line block are named. With changes 03 and 60 and only block 0 acked, only 03 is
        // listed.
        const int block = n < 50 ? 0 : 1;
        if (m_write.acked.contains(block) || m_write.onLine == block)
            numbers << number2(n);
    }
    if (!numbers.isEmpty())
        parts << ctext(CText::PartlyParams, m_english).arg(numbers.join(QStringLiteral(", ")));
    // The advice always closes the report, naming the file and port.
    parts << ctext(CText::PartlyAdvice, m_english).arg(m_write.file, m_port);
    return parts.join(u' ');
}

void ConsoleSession::interrupt(const QString &signalName)
{
    // Only the first signal's name is kept.
    if (m_interrupted.isEmpty())
        m_interrupted = signalName;
}

bool ConsoleSession::waitFor(const std::function<bool()> &done)
{
    // Each turn blocks until events arrive, so the link's handlers run inside this loop, and done
    // is checked again after each batch.
    while (!m_failed && !done()) {
        // A block on the line is finished first: the write loop stops after it.
        if (!m_interrupted.isEmpty() && m_write.onLine < 0)
            return fail(kExitLinkFailure,
                        ctext(CText::FailInterrupted, m_english).arg(m_interrupted));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // True only when done became true with no failure recorded.
    return !m_failed;
}

// --- link steps --------------------------------------------------------------------------------

bool ConsoleSession::connect(const QString &port)
{
    // Kept for the messages that name the port.
    m_port = port;
    m_link->setPortFromText(port);
    // Opened once here to tell the failures apart; the link then opens it as at start-up.
    const QString device = port.startsWith(u'/') ? port : portDevice(m_link->portNumber());
    switch (m_line.open(device)) {
        case SerialLine::OpenResult::Ok:
            m_line.close();
            break;
        case SerialLine::OpenResult::InUse:
            return fail(kExitLinkFailure, textFor(T::FailPortInUse, m_english).arg(port));
        case SerialLine::OpenResult::NoSuchPort:
            return fail(kExitLinkFailure, textFor(T::FailNoSuchPort, m_english).arg(port));
        case SerialLine::OpenResult::OtherError:
            return fail(kExitLinkFailure, textFor(T::FailPortOpen, m_english).arg(port));
    }
    // The link opens the line again inside CommStart, and a line still closed after that is a
    // failure of its own.
    m_link->startTicking();
    m_link->CommStart();
    if (!m_line.isOpen())
        return fail(kExitLinkFailure, textFor(T::FailPortOpen, m_english).arg(port));
    // Waits for two agreeing status answers in a row and a known family; that run's family is then
    // fixed for the rest of the command.
    if (!waitFor([&] { return m_familyRun >= 2 && m_g.FamilyKnown == 1; }))
        return false;
    m_family = m_lastFamily;
    return true;
}

bool ConsoleSession::readStatus()
{
    // Only an answer counted after this point ends the wait.
    const quint64 before = m_statusAnswers;
    m_link->sendWhenFree();
    return waitFor([&] { return m_statusAnswers > before; });
}

bool ConsoleSession::ask(const QByteArray &command)
{
    return askChain({command});
}

bool ConsoleSession::askChain(const QList<QByteArray> &commands)
{
    // The first command waits in m_request for the request source, and the answer handler sends
    // the rest one after another. Any state left from an earlier exchange is cleared first.
    m_request = commands.value(0);
    m_chain = commands.mid(1);
    m_asked.clear();
    m_answered = false;
    m_answer.clear();
    m_answers.clear();
    m_link->sendWhenFree();
    const bool ok = waitFor([&] { return m_answered; });
    // Cleared after the wait, whether it succeeded or not, so answers still arriving are dropped
    // by the handler.
    m_asked.clear();
    m_request.clear();
    m_chain.clear();
    return ok;
}

bool ConsoleSession::readAlarms()
{
    if (!ask(ReqALM()))
        return false;
    const int fields = int(m_answer.size());
    // Field 0 is the current alarm word, or 0 when the answer had no fields; history entries
    // follow from field 1, at most kHistoryLines of them, so a 5-field answer gives 4.
    m_drive.alarmWord = fields >= 1 ? m_answer[0] : 0;
    m_drive.alarmHistory.clear();
    for (int j = 0; j < views::kHistoryLines && j + 1 < fields; ++j)
        m_drive.alarmHistory << m_answer[j + 1];
    return true;
}

bool ConsoleSession::readMaintenanceAlarms()
{
    if (!ask(ReqMALARM()))
        return false;
    const int fields = int(m_answer.size());
    m_drive.maintenanceHistory.clear();
    // Field 0 is skipped, and entries from field 1 are taken up to kMaintenanceLines.
    for (int j = 0; j < views::kMaintenanceLines && j + 1 < fields; ++j)
        m_drive.maintenanceHistory << m_answer[j + 1];
    return true;
}

bool ConsoleSession::readIo()
{
    if (!ask(ReqIO()))
        return false;
    // An empty answer leaves the previous I/O word in place.
    if (!m_answer.isEmpty())
        m_drive.ioWord = static_cast<quint32>(m_answer[0]);
    return true;
}

bool ConsoleSession::readDrive()
{
    // Stops at the first step that fails; the maintenance history is read for DV730 drives only.
    if (!readStatus() || !readAlarms() || !readIo())
        return false;
    return !m_g.isDV730() || readMaintenanceAlarms();
}

bool ConsoleSession::sendCommand(const QByteArray &word)
{
    if (!ask(word))
        return false;
    // The drive accepts a command by answering 0 in field 0; no fields or any other value counts
    // as a refusal.
    if (m_answer.isEmpty() || m_answer[0] != 0)
        return fail(kExitRefused,
                    textFor(T::FailDriveRefused, m_english).arg(QString::fromLatin1(word)));
    return true;
}

// Reads one block until two reads in a row agree, starting from the caller's earlier read in last.
// The counter is raised before each request, so the first request counts as 1 and at most
// kMaxReadMismatch − 1 requests go out before it fails.
bool ConsoleSession::readBlock(int block, QList<qint32> *values, QList<qint32> last)
{
    const int count = blockValues(m_g.DriveFamily, block);
    for (int differing = 0;;) {
        if (++differing >= kMaxReadMismatch)
            return fail(kExitLinkFailure,
                        ctext(CText::FailReadMismatch, m_english).arg(block).arg(differing));
        if (m_verbose) {
            m_progress.finish();
            m_err << ctext(CText::ReadAgain, m_english).arg(block).arg(differing) << '\n';
            m_err.flush();
        }
        if (!ask(ReqR(block)))
            return false;
        // A short answer has no values: it counts as differing.
        const QList<qint32> again =
            m_answer.size() > count ? m_answer.mid(1, count) : QList<qint32>{};
        // An answer must hold field 0 plus count values, and field 0 is skipped. An empty read
        // never counts as agreeing, even with an empty last; it only replaces last.
        if (!again.isEmpty() && again == last) {
            *values = again;
            return true;
        }
        last = again;
    }
}

bool ConsoleSession::readParams(params::ParamSet *set)
{
    // Each block twice, back to back: the four requests go out one right after the other.
    m_progress.show(textFor(T::ProgressReading, m_english).arg(1).arg(2));
    // The chain sends R0, R0, R1, R1, and m_answers keeps the answers in that order, so block b's
    // two reads sit at indices 2b and 2b+1.
    if (!askChain({ReqR(0), ReqR(0), ReqR(1), ReqR(1)}))
        return false;
    const QList<QList<qint32>> reads = m_answers;
    QList<qint32> values;
    for (int block = 0; block < 2; ++block) {
        const int count = blockValues(m_g.DriveFamily, block);
        auto valuesOf = [&](int i) {
            const QList<qint32> &a = reads.value(2 * block + i);
            // Field 0 is skipped and count values taken; a short or missing answer gives an empty
            // list.
            return a.size() > count ? a.mid(1, count) : QList<qint32>{};
        };
        QList<qint32> part = valuesOf(0);
        // A block's values are kept only when both reads are non-empty and equal; otherwise
        // readBlock keeps asking, starting from the second read.
        if (part.isEmpty() || part != valuesOf(1)) {
            m_progress.show(textFor(T::ProgressReading, m_english).arg(block + 1).arg(2));
            if (!readBlock(block, &part, valuesOf(1)))
                return false;
        }
        // Block 0's values come first, so index n of values is parameter n.
        values += part;
    }
    m_progress.finish();
    *set = params::driveSet(m_g.DriveFamily, values);
    return true;
}

bool ConsoleSession::confirmSameDrive()
{
    // The link starts a new connection whenever the drive on the line may have changed (an
    // exchange given up, the device reopened). The write is based on what was read: it goes on
    // only when the drive still reads the same.
    if (m_link->drive().connection() == m_write.connection)
        return true;
    // Taken before the reread, so the connection that the comparison vouches for is the one
    // adopted.
    const quint64 connection = m_link->drive().connection();
    params::ParamSet now;
    if (!readParams(&now))
        return false;
    // Family and every parameter text must match the set read before writing; any difference stops
    // the write.
    if (now.family != m_write.before.family || now.texts != m_write.before.texts)
        return fail(
            kExitLinkFailure,
            ctext(CText::FailDriveChanged, m_english).arg(m_port, m_link->drive().familyText()));
    m_write.connection = connection;
    return true;
}

bool ConsoleSession::writeParams(const params::ParamSet &set, double eepromSeconds)
{
    // Boxes past the set's end get "0", and each box within it takes the set's text.
    for (int n = 0; n < m_boxes.size(); ++n)
        m_boxes[n] = set.texts.value(n, QStringLiteral("0"));
    const auto boxText = [this](int n) { return m_boxes.value(n); };
    const auto boxTag = [this](int n) { return params::tag(params::familyOf(m_g.DriveFamily), n); };
    params::ChangeJournal journal;
    m_write.active = true;
    // Outside maintenance mode only block 0 is written; in maintenance mode both blocks are.
    m_write.blocks = m_g.MaintenanceMode ? 2 : 1;
    m_write.time = QDateTime::currentDateTime();
    for (int block = 0; block < m_write.blocks; ++block) {
        // A signal is honoured here only between blocks, never with a block on the line.
        if (!m_interrupted.isEmpty())
            return fail(kExitLinkFailure,
                        ctext(CText::FailInterrupted, m_english).arg(m_interrupted));
        // Checked before each block, since a new connection during the previous one may mean
        // another drive.
        if (!confirmSameDrive())
            return false;
        m_progress.show(textFor(T::ProgressWriting, m_english).arg(block + 1).arg(m_write.blocks));
        // ReqW builds the write for the block in PrmBlock, which goes back to 0 right after.
        m_g.PrmBlock = block;
        const QByteArray command = ReqW(m_g, boxText, boxTag);
        m_g.PrmBlock = 0;
        // Marks the block as on the line for the exchange, so waitFor does not stop mid-block on a
        // signal and a failure report names this block.
        m_write.onLine = block;
        if (!ask(command))
            return false;
        m_write.onLine = -1;
        m_write.acked << block;
        // Journalled as soon as the drive has it, as the windows journal their writes: a
        // revert in the windows can undo it, even if the rest of the command fails.
        QList<params::ParamChange> changes;
        // Only this block's changed parameters are journalled, each with its old and new text.
        for (int n : m_write.changed)
            if ((n < 50 ? 0 : 1) == block)
                changes << params::ParamChange{block, n, m_write.before.texts.value(n),
                                               set.texts.value(n)};
        QString why;
        // A journal that cannot be written only produces a warning, and the write goes on.
        if (!journal.append(m_write.time, m_g.DriveFamily, m_g.MotorCode, changes, &why,
                            QStringLiteral("ktv410-restore"))) {
            m_progress.finish();
            m_err << QStringLiteral("ktv410: ") << textFor(T::JournalWriteFailed, m_english) << u' '
                  << journal.path() << QStringLiteral(": ") << why << '\n';
            m_err.flush();
        }
    }
    if (!m_interrupted.isEmpty())
        return fail(kExitLinkFailure, ctext(CText::FailInterrupted, m_english).arg(m_interrupted));
    // The drive has stored the values once a status answer after the acknowledgement shows the
    // busy bit clear.
    m_progress.show(textFor(T::ProgressEeprom, m_english));
    // A status answer must arrive after this count and show the busy bit clear; an older answer
    // proves nothing.
    const quint64 ackedAt = m_statusAnswers;
    // The deadline is in milliseconds: 2.5 seconds gives 2500.
    const QDeadlineTimer deadline(qint64(eepromSeconds * 1000));
    const bool ended = waitFor([&] {
        return (m_statusAnswers > ackedAt && (m_g.StatusWord & kEepromBusyBit) == 0) ||
               deadline.hasExpired();
    });
    m_progress.finish();
    // false means waitFor recorded a failure or interruption, which has already been reported.
    if (!ended)
        return false;
    // The deadline ended the wait: a bit still busy, or no status answer at all, is a timeout
    // failure.
    if ((m_g.StatusWord & kEepromBusyBit) != 0 || m_statusAnswers == ackedAt)
        return fail(kExitLinkFailure,
                    ctext(CText::FailEepromWait, m_english).arg(QString::number(eepromSeconds)));
    return true;
}

bool ConsoleSession::capture(const CaptureSettings &settings)
{
    m_wave = settings;
    // Time base and trigger position go into the shared globals before the capture starts.
    m_g.DialPosition[2] = static_cast<qint16>(settings.timeBase);
    m_g.TriggerPosition = static_cast<qint16>(settings.position);
    m_capture->start();
    // Setting the active tag makes the link poll with the capture's request.
    m_activeTag = QStringLiteral("3");
    m_progress.show(textFor(T::ProgressTrigger, m_english));
    const QDeadlineTimer deadline(qint64(settings.timeoutSeconds * 1000));
    m_link->sendWhenFree();
    const bool ended = waitFor([&] { return !m_capture->running() || deadline.hasExpired(); });
    // Complete only when the capture stopped on its own before the deadline.
    const bool completed = ended && !m_capture->running();
    m_capture->timeOut();  // no-op once complete; else the drive is disarmed below
    // Clearing the tag stops capture polling, so the next request sent is the disarm.
    m_activeTag.clear();
    // The drive must not stay armed: the next capture would get this one's blocks. Also after
    // Ctrl-C or a failure, for a short while of its own.
    m_link->sendWhenFree();
    // After a failure or a signal, waitFor would return at once, so a local loop checks every 10
    // ms and waits at most two seconds for the disarm, or until the line closes.
    if (m_failed || !m_interrupted.isEmpty()) {
        const QDeadlineTimer disarmBy(2000);
        QEventLoop loop;
        QTimer check;
        check.setInterval(10);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (!m_capture->disarmPending() || disarmBy.hasExpired() || !m_line.isOpen())
                loop.quit();
        });
        check.start();
        loop.exec();
    } else {
        // On a normal end, the disarm is awaited like any other exchange.
        waitFor([&] { return !m_capture->disarmPending(); });
    }
    m_progress.finish();
    if (m_failed)
        return false;
    // The deadline stopped the capture: no trigger came within the timeout.
    if (!completed)
        return fail(
            kExitLinkFailure,
            textFor(T::FailNoTrigger, m_english).arg(QString::number(settings.timeoutSeconds)));
    return true;
}

// --- files ---------------------------------------------------------------------------------------

bool ConsoleSession::loadParamFile(const QString &path, params::ParamSet *set, bool checked)
{
    // One text for each parameter number, filled by the file loader through the load access.
    QStringList texts(params::kParamCount + 1);
    m_prompt->messages.clear();
    // The editor's file dialog is answered with this path, exactly once.
    m_prompt->openAnswers = {path};
    const params::EditorAccess load{
        m_g,
        *m_prompt,
        [&texts](int n) { return texts.value(n); },
        [&texts](int n, const QString &t) { texts[n] = t; },
        [this](int n) { return params::tag(params::familyOf(m_g.DriveFamily), n); },
        {}};
    params::ParamSet loaded;
    const auto outcome = params::fileSet(load, {}, {}, &loaded);
    if (outcome != params::FileOutcome::Loaded) {
        // An unreadable file is reported with the loader's own last message; any other outcome
        // means the file is not a parameter file for this family.
        if (outcome == params::FileOutcome::Unreadable)
            return fail(kExitRefused, oneLine(m_prompt->messages.constLast()));
        return fail(kExitRefused,
                    textFor(T::FailNotParamFile, m_english).arg(path, m_g.DriveFamily));
    }
    // The editor puts 0 into boxes a file of the older, shorter layout has no values for; here
    // they stay unset, so nothing is written there.
    const qint64 inFile = fileio::readHead(path, 0).size / 4;
    // Each value takes four bytes, so a 200-byte file holds parameters 0..49, and every later text
    // is set to null.
    for (qsizetype n = inFile; n < loaded.texts.size(); ++n)
        loaded.texts[n] = QString();
    // An unchecked set is returned as read; compare loads its files this way.
    if (!checked) {
        *set = loaded;
        return true;
    }
    // Every value through the entry checks, as if typed into its box.
    QStringList boxes(params::kParamCount + 1, QStringLiteral("0"));
    // A second access over separate boxes, all starting at "0", runs each value through the
    // editor's entry checks without touching the loaded texts.
    const params::EditorAccess editor{m_g,
                                      *m_prompt,
                                      [&boxes](int n) { return boxes.value(n); },
                                      [&boxes](int n, const QString &t) { boxes[n] = t; },
                                      load.boxTag,
                                      {}};
    // A file of the older, shorter layout holds no values beyond its end: those stay unset.
    QList<int> all;
    // Only parameters the file holds, up to the family's count, are checked.
    for (int n = 0; n < params::setCount(m_g.DriveFamily); ++n)
        if (!loaded.texts.value(n).isNull())
            all << n;
    for (const params::CopyResult &r : params::copyToEditor(editor, loaded, all)) {
        // The first refused value ends the load with a message naming the parameter, the offered
        // value, the reason and the allowed range.
        if (r.accepted)
            continue;
        const QString name =
            params::paramName(m_g.DriveFamily, m_english, r.number, m_g.MaintenanceMode);
        QString why = oneLine(r.reason).trimmed();
        // A trailing full stop, ASCII or Japanese, is dropped so the reason fits inside the
        // composed sentence.
        if (why.endsWith(u'.') || why.endsWith(u'。'))
            why.chop(1);
        // A "/" in the range text shows as "..", so "0/100" prints as "0..100".
        return fail(
            kExitRefused,
            ctext(CText::ValueRefused, m_english)
                .arg(number2(r.number), name.isEmpty() ? QString() : u' ' + name, r.offered, why,
                     params::rangeText(params::familyOf(m_g.DriveFamily), r.number)
                         .replace(u'/', QStringLiteral(".."))));
    }
    *set = params::deliveredSet(m_g.DriveFamily, boxes);
    // The delivered set comes from the checked boxes, and texts the file did not have are set to
    // null again so they are never written.
    for (int n = 0; n < set->texts.size(); ++n)
        if (loaded.texts.value(n).isNull())
            set->texts[n] = QString();
    return true;
}

bool ConsoleSession::saveParamFile(const QString &path, const params::ParamSet &set)
{
    QString why;
    // Any write error comes back in why and is shown with the path.
    if (!fileio::writeAtomically(path, paramFileBytes(set), &why, m_english))
        return fail(kExitRefused, textFor(T::WriteFailed, m_english).arg(path, why));
    return true;
}

bool ConsoleSession::checkOutputFile(const QString &path)
{
    // A path whose kind is refused gets the refusal reason; otherwise its folder must exist and be
    // writable.
    const QString refused = fileio::refusalText(fileio::targetKind(path), m_english);
    if (!refused.isEmpty())
        return fail(kExitRefused, ctext(CText::FailOutTarget, m_english).arg(path, refused));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return fail(kExitRefused, ctext(CText::FailOutFolder, m_english).arg(path));
    return true;
}

bool ConsoleSession::checkSnapshotFolder(const QString &path)
{
    // The snapshot makes the folder and any missing folder above it: the nearest one that
    // exists must be a folder this user may write into.
    QFileInfo nearest(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    // Walks up to the nearest existing path: for out/a/b with only out present, out is checked.
    // The root ends the walk.
    while (!nearest.exists() && !nearest.isRoot())
        nearest = QFileInfo(nearest.absolutePath());
    if (nearest.isDir() && nearest.isWritable())
        return true;
    // The reason tells an existing but unwritable folder apart from a path that is not a folder.
    return fail(kExitRefused,
                textFor(T::SnapshotNoFolder, m_english)
                    .arg(path, textFor(nearest.isDir() ? T::ReasonCannotCreate : T::ReasonNotFolder,
                                       m_english)));
}

bool ConsoleSession::saveCapture(const QString &path, const CaptureSettings &settings)
{
    m_prompt->messages.clear();
    // The save dialog answers with this path; filter entry 2 picks CSV and 1 is used otherwise.
    m_prompt->saveAnswer = path;
    m_prompt->saveFilterEntry = settings.csv ? 2 : 1;
    // On failure, the first message the saver showed is reported.
    if (!wave::saveRecordFile(
            m_g, *m_record, *m_prompt, {}, {},
            wave::ListIndices{settings.trigger, settings.edge, settings.statusSel}))
        return fail(kExitRefused, oneLine(m_prompt->messages.value(0)));
    return true;
}

// --- commands ------------------------------------------------------------------------------------

int ConsoleSession::run(const Options &o)
{
    // The editor's mode: block 1 is read everywhere but written only in maintenance mode.
    m_g.MaintenanceMode =
        readSettingsFile(QStringLiteral("suse_r.dat"), maintenance_key::storedDigest()).maintenance;
    m_verbose = o.verbose;
    // Help never arrives here because consoleMain handles it, so that case falls through to a
    // usage status.
    switch (o.command) {
        case Command::Status:
            return status(o);
        case Command::Backup:
            return backup(o);
        case Command::Restore:
            return restore(o);
        case Command::Compare:
            return compare(o);
        case Command::Capture:
            return captureCmd(o);
        case Command::Alarms:
            return alarms(o);
        case Command::Snapshot:
            return snapshot(o);
        case Command::Help:
            break;
    }
    return kExitUsage;
}

int ConsoleSession::status(const Options &o)
{
    if (!connect(o.port) || !readDrive())
        return m_exit;
    // The program version is filled in only now, since no drive answer carries it.
    m_drive.programVersion = QCoreApplication::applicationVersion();
    if (o.json)
        m_out << QString::fromUtf8(statusJson(m_drive));
    else
        m_out << statusText(m_drive, m_english) << '\n' << ioText(m_drive, m_english);
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::backup(const Options &o)
{
    params::ParamSet set;
    // The output is checked before connecting, so an unwritable path fails without touching the
    // drive.
    if (!checkOutputFile(o.path) || !connect(o.port) || !readParams(&set) ||
        !saveParamFile(o.path, set))
        return m_exit;
    m_out << textFor(T::BackupDone, m_english).arg(o.path).arg(set.texts.size()) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::restore(const Options &o)
{
    params::ParamSet file;
    params::ParamSet drive;
    // The file goes through the entry checks before the drive's set is read, so a bad value stops
    // the command early.
    if (!connect(o.port) || !loadParamFile(o.path, &file, true))
        return m_exit;
    // The connection the drive is read on; before writing, confirmSameDrive rereads if this has
    // changed.
    const quint64 readOn = m_link->drive().connection();
    if (!readParams(&drive))
        return m_exit;
    // Outside maintenance mode the editor writes parameters 0..49 only. A file of the older,
    // shorter layout has nothing for its last parameters: the drive's values stay there.
    const int count = params::setCount(m_g.DriveFamily);
    // written is how many parameters the write covers: the family's full count in maintenance
    // mode, and 0..49 otherwise.
    const int written = m_g.MaintenanceMode ? count : 50;
    int firstMissing = count;
    // Trailing null texts mark a short file: with count 90 and a 50-value file, firstMissing is 50
    // and parameters 50..89 take the drive's values.
    while (firstMissing > 0 && file.texts.value(firstMissing - 1).isNull())
        --firstMissing;
    params::ParamSet target = file;
    for (int n = firstMissing; n < count; ++n)
        target.texts[n] = drive.texts.value(n);
    QList<params::CompareRow> change, kept;
    // Differences below written are what the write changes; the rest are listed as not written.
    for (const params::CompareRow &r : params::differencesOnly(
             params::compareSets(drive, target, m_english, m_g.MaintenanceMode)))
        (r.number < written ? change : kept) << r;
    // What the command found is printed once it has done its work: on a failure standard
    // output stays empty, so a script never takes a list for a result.
    QString report;
    QTextStream lines(&report);
    // A short file is mentioned only when some of its missing parameters fall within what the
    // write covers.
    if (firstMissing < count && firstMissing < written)
        lines << ctext(CText::ShortFile, m_english).arg(number2(firstMissing), number2(written - 1))
              << '\n';
    if (!change.isEmpty()) {
        lines << textFor(T::RestoreChanges, m_english) << '\n';
        for (const QString &line : differenceLines(change))
            lines << "  " << line << '\n';
    }
    if (!kept.isEmpty()) {
        lines << textFor(T::RestoreNotWritten, m_english) << '\n';
        for (const QString &line : differenceLines(kept))
            lines << "  " << line << '\n';
    }
    lines.flush();
    // Prints the collected report and an optional closing line; only the successful endings go
    // through it.
    auto done = [&](int status, const QString &last = {}) {
        m_out << report;
        if (!last.isEmpty())
            m_out << last << '\n';
        m_out.flush();
        return status;
    };
    // A dry run only reports, and differences give kExitDifferences.
    if (o.dryRun)
        return done(change.isEmpty() ? kExitDone : kExitDifferences);
    if (change.isEmpty())
        return done(kExitDone, textFor(T::RestoreNothing, m_english));
    // The editor asks before writing a motor type other than the drive's; here that is a
    // refusal unless it was accepted on the command line.
    const auto code = editedMotorCode(m_g.DriveFamily, target.texts.value(kMotorTypeParam));
    // When editedMotorCode gives no code, the check is skipped; a code other than the drive's
    // needs the accept option.
    if (code && *code != m_g.MotorCode && !o.acceptMotorType) {
        fail(kExitRefused, ctext(CText::MotorTypeRefused, m_english)
                               .arg(motorOfCode(*code), motorOfCode(m_g.MotorCode)));
        return m_exit;
    }
    // The write state is filled only now, so failures before this point carry no write report.
    m_write.file = o.path;
    m_write.before = drive;
    m_write.connection = readOn;
    for (const params::CompareRow &r : change)
        m_write.changed << r.number;
    params::ParamSet readBack;
    // The read-back follows the EEPROM wait, and every written parameter is compared through
    // sameValue for this family.
    if (!writeParams(target, o.eepromTimeoutSeconds) || !readParams(&readBack))
        return m_exit;
    int wrong = 0;
    for (int n = 0; n < written; ++n)
        if (!params::sameValue(m_g.DriveFamily, n, target.texts.value(n), readBack.texts.value(n)))
            ++wrong;
    if (wrong > 0) {
        fail(kExitRefused, textFor(T::FailReadBack, m_english).arg(wrong));
        return m_exit;
    }
    // Cleared once the read-back matched, so the write no longer counts as in progress.
    m_write.active = false;
    return done(kExitDone, textFor(T::RestoreDone, m_english).arg(change.size()));
}

int ConsoleSession::compare(const Options &o)
{
    // Without a drive source, the family comes from the option or from the first file's size.
    if (needsDrive(o)) {
        if (!connect(o.port))
            return m_exit;
    } else {
        m_g.DriveFamily = o.family;
        if (o.family.isEmpty()) {
            // The first file decides: 90 values are a DV730 set, anything else a DV410 one.
            const Source &file =
                o.sources[0].kind == Source::Kind::File ? o.sources[0] : o.sources[1];
            // Ninety values of four bytes make 360 bytes; a file of any other size gives DV410.
            const fileio::Head head = fileio::readHead(file.path, 0);
            m_g.DriveFamily =
                head.size == 4 * 90 ? QStringLiteral("DV730") : QStringLiteral("DV410");
        }
        m_g.FamilyKnown = 1;
    }
    std::array<params::ParamSet, 2> sets;
    QStringList sides;
    for (int i = 0; i < 2; ++i) {
        const Source &s = o.sources[i];
        switch (s.kind) {
            case Source::Kind::File:
                // Files are loaded unchecked, so the comparison shows values as stored.
                if (!loadParamFile(s.path, &sets[i], false))
                    return m_exit;
                sides << s.path;
                break;
            case Source::Kind::Drive:
                if (!readParams(&sets[i]))
                    return m_exit;
                sides << ctext(CText::SideDrive, m_english).arg(m_g.DriveFamily, m_port);
                break;
            case Source::Kind::Defaults:
                sets[i] = params::defaultSet(m_g.DriveFamily);
                sides << ctext(CText::SideDefaults, m_english).arg(m_g.DriveFamily);
                break;
        }
    }
    const QStringList lines = differenceLines(params::differencesOnly(
        params::compareSets(sets[0], sets[1], m_english, m_g.MaintenanceMode)));
    for (const QString &line : lines)
        m_out << line << '\n';
    // The last line names both sides, also when they agree.
    if (lines.isEmpty())
        m_out << ctext(CText::CompareSame, m_english)
                     .arg(sides[0], sides[1])
                     .arg(params::setCount(m_g.DriveFamily))
              << '\n';
    else if (lines.size() == 1)
        m_out << ctext(CText::CompareDiffersOne, m_english).arg(sides[0], sides[1]) << '\n';
    else
        m_out << ctext(CText::CompareDiffers, m_english).arg(lines.size()).arg(sides[0], sides[1])
              << '\n';
    m_out.flush();
    // Any differing line gives kExitDifferences.
    return lines.isEmpty() ? kExitDone : kExitDifferences;
}

int ConsoleSession::captureCmd(const Options &o)
{
    // An output that cannot be written is refused before the drive is armed.
    if (!checkOutputFile(o.path) || !connect(o.port) || !capture(o.wave) ||
        !saveCapture(o.path, o.wave))
        return m_exit;
    m_out << textFor(T::CaptureDone, m_english).arg(o.path) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::alarms(const Options &o)
{
    if (!connect(o.port) || !readAlarms() || (m_g.isDV730() && !readMaintenanceAlarms()))
        return m_exit;
    // The history is printed before any clear, so the output shows what was there.
    m_out << alarmsText(m_drive, m_english);
    m_out.flush();
    if (!o.clear)
        return kExitDone;
    // The clear commands go out only after printing, MHCL only for DV730, and a refusal of either
    // stops the command.
    if (!sendCommand("HCL") || (m_g.isDV730() && !sendCommand("MHCL")))
        return m_exit;
    m_out << textFor(T::AlarmsCleared, m_english) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::snapshot(const Options &o)
{
    SnapshotData data;
    // The folder is checked before connecting, and the drive, its parameters and an optional
    // capture are all gathered before anything is written.
    if (!checkSnapshotFolder(o.path) || !connect(o.port) || !readDrive() ||
        !readParams(&data.params))
        return m_exit;
    if (o.capture) {
        if (!capture(o.wave))
            return m_exit;
        data.capture = wave::buildImage(
            m_g, *m_record, wave::ListIndices{o.wave.trigger, o.wave.edge, o.wave.statusSel});
        data.captureCsv = o.wave.csv;
    }
    m_drive.programVersion = QCoreApplication::applicationVersion();
    data.time = QDateTime::currentDateTime();
    data.port = o.port;
    data.drive = m_drive;
    data.english = m_english;
    data.maintenance = m_g.MaintenanceMode;
    const SnapshotResult r = writeSnapshot(o.path, data);
    if (!r.ok()) {
        fail(kExitRefused, r.error);
        return m_exit;
    }
    // On success, the folder writeSnapshot reports is the only line on standard output.
    m_out << r.folder << '\n';
    m_out.flush();
    return kExitDone;
}

// --- console mode ------------------------------------------------------------------------------

int runConsole(const QStringList &args)
{
    // The language is decided once, before parsing, so usage errors use it too.
    const bool english = consoleEnglish();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return consoleMain(args, english, out, err, [&](const Options &o, bool en) {
        // Progress goes to standard error and is enabled only when that is a terminal.
        Progress progress(stderr, Progress::stderrIsTerminal());
        AppGlobals g;
        QtSerialLine line;
        ConsoleSession session(g, line, out, err, progress, en);
        // SIGINT and SIGTERM reach the session through the event loop: it stops at a safe
        // point and says what it did. A second one ends the program at once.
        static int signalPipe[2] = {-1, -1};
        // Static because std::signal needs a plain function pointer, so the handler must be a
        // captureless lambda and can reach this state only as statics.
        static volatile std::sig_atomic_t lastSignal = 0;
        std::unique_ptr<QSocketNotifier> notifier;
        // If the socket pair cannot be made, no handlers are installed and signals keep their
        // default action.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
            notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, &session, [&] {
                char c = 0;
                // Drains the one byte that each signal writes, then passes the signal's name to
                // the session.
                [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
                session.interrupt(lastSignal == SIGTERM ? QStringLiteral("SIGTERM")
                                                        : QStringLiteral("SIGINT"));
            });
            const auto onSignal = [](int sig) {
                lastSignal = sig;
                // Restoring the default action makes a second signal end the program at once; the
                // handler only stores the number and writes a byte.
                std::signal(sig, SIG_DFL);
                const char c = 1;
                [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
            };
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
        }
        const int status = session.run(o);
        // Defaults are restored after run, so later signals no longer write into the pair.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        return status;
    });
}

}  // namespace console
