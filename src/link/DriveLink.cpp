#include "DriveLink.h"

#include "Framing.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Requests.h"
#include "StatusDecode.h"
#include "Texts.h"

#include <QTimer>
#include <cmath>
#include <limits>

namespace {

// Kinds whose loss is a routine poll: the link restarts with "S" without asking.
bool isRoutineKind(const QString &kind)
{
    static const QStringList routine{QStringLiteral("A"),   QStringLiteral("S"),
                                     QStringLiteral("VV"),  QStringLiteral("IO"),
                                     QStringLiteral("MON"), QStringLiteral("RESET")};
    return routine.contains(kind);
}

// Kinds that belong to a window's handler; without one registered they are dropped rather than
// shown raw on the command panel.
bool isHandledKind(const QString &kind)
{
    static const QStringList handled{
        QStringLiteral("S"),    QStringLiteral("ALM"),  QStringLiteral("MALARM"),
        QStringLiteral("IO"),   QStringLiteral("VV"),   QStringLiteral("T"),
        QStringLiteral("R"),    QStringLiteral("W"),    QStringLiteral("TBLR"),
        QStringLiteral("TBLW"), QStringLiteral("FLASH")};
    return handled.contains(kind);
}

// Kinds whose answers move a sequence on (a parameter block, a waveform block): only the
// answer to their own outstanding request may reach their handler.
bool isSequenceKind(const QString &kind)
{
    return kind == QLatin1String("R") || kind == QLatin1String("W") || kind == QLatin1String("T");
}

// Parameter blocks: a transfer that loses one is over.
bool isTransferKind(const QString &kind)
{
    return kind == QLatin1String("R") || kind == QLatin1String("W");
}

// A frame that never ends is abandoned at this size; the time-out then recovers. The longest
// real answer (257 fields of 8 digits) is far below it.
constexpr qsizetype kMaxFrame = 8192;

}  // namespace

DriveLink::DriveLink(AppGlobals &g, SerialLine &line, Prompt &prompt, QObject *parent)
    : QObject(parent), m_g(g), m_line(line), m_prompt(prompt)
{
    connect(&m_line, &SerialLine::received, this, &DriveLink::receiveBytes);
    connect(&m_line, &SerialLine::deviceLost, this, &DriveLink::onDeviceLost);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerDateTime"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &DriveLink::tick);
    // A cancelled exchange takes its transfer with it, a displaced block too.
    connect(this, &DriveLink::exchangeCancelled, this, [this] { m_displaced.clear(); });
}

DriveLink::~DriveLink() = default;

QString DriveLink::portLabel() const
{
    return m_portPath.isEmpty() ? QString::number(m_portNumber) : m_portPath;
}

// --- port --------------------------------------------------------------------------------------

QString DriveLink::portTried(bool english) const
{
    if (!m_portPath.isEmpty())
        return textFor(TextId::PortTriedPath, english).arg(m_portPath);
    if (m_portNumber < 1)
        return textFor(TextId::PortTriedNoDevice, english).arg(m_portNumber);
    return textFor(TextId::PortTriedNumber, english)
        .arg(m_portNumber)
        .arg(portDevice(m_portNumber));
}

SerialLine::OpenResult DriveLink::openPort()
{
    QString device = m_portPath;
    if (device.isEmpty()) {
        if (m_portNumber < 1)
            return SerialLine::OpenResult::NoSuchPort;
        device = portDevice(m_portNumber);
    }
    const SerialLine::OpenResult r = m_line.open(device);
    if (r == SerialLine::OpenResult::Ok) {
        // Whatever waited in the device (an answer meant for an earlier run or port) is not an
        // answer to anything this run sends.
        m_line.readPending();
        m_rx.clear();
        m_rxPos = 0;
        RecvOn = 0;
        RecvBuf.clear();
        // Whatever drive answers now may be another one than before.
        m_drive.opened(device);
        Q_EMIT portStateChanged(true);
    }
    return r;
}

void DriveLink::showError(TextId message, const QString &arg)
{
    const bool en = m_g.english();
    m_prompt.message(textFor(message, en).arg(arg), textFor(TextId::ErrorTitle, en),
                     Prompt::Buttons::Ok, Prompt::Icon::Critical);
}

void DriveLink::CommStart()
{
    const SerialLine::OpenResult result = openPort();
    if (result != SerialLine::OpenResult::Ok)
        Q_EMIT portStateChanged(false);  // whatever the windows show is not from this port
    switch (result) {
        case SerialLine::OpenResult::Ok:
            break;
        case SerialLine::OpenResult::InUse:
            showError(TextId::StartPortInUse, portLabel());
            return;
        case SerialLine::OpenResult::NoSuchPort:
            showError(TextId::StartNoSuchPort, portLabel());
            return;
        case SerialLine::OpenResult::OtherError:
            return;
    }
    restartWithStatus();
}

void DriveLink::setPortFromText(const QString &text)
{
    if (text.startsWith(u'/')) {
        setPortPath(text);
        return;
    }
    const double v = std::floor(num::leadingNumber(text));
    int n = 0;
    if (v >= std::numeric_limits<int>::max())
        n = std::numeric_limits<int>::max();
    else if (v <= std::numeric_limits<int>::min())
        n = std::numeric_limits<int>::min();
    else
        n = static_cast<int>(v);
    setPort(n);
}

void DriveLink::PortSelect()
{
    const bool en = m_g.english();
    const QString previous = portLabel();
    const QString ask = textFor(TextId::PortSelectPrompt, en);
    const QString title = textFor(TextId::PortSelectTitle, en);
    const QString text =
        m_portEntry ? m_portEntry(ask, title, previous) : m_prompt.inputBox(ask, title, previous);
    if (text.isEmpty())
        return;

    // The user's choice replaces the port that went away: it is no longer waited for.
    setLinkDown(false);
    if (m_line.isOpen()) {
        m_line.close();
        Q_EMIT portStateChanged(false);
    }
    setPortFromText(text);
    const SerialLine::OpenResult result = openPort();
    if (result != SerialLine::OpenResult::Ok)
        Q_EMIT portStateChanged(false);
    switch (result) {
        case SerialLine::OpenResult::Ok:
            break;
        case SerialLine::OpenResult::InUse:
            showError(TextId::SelectPortInUse, portLabel());
            setPortFromText(previous);
            return;
        case SerialLine::OpenResult::NoSuchPort:
            showError(TextId::SelectNoSuchPort, portTried(m_g.english()));
            setPortFromText(previous);
            return;
        case SerialLine::OpenResult::OtherError:
            return;
    }
    abandonOutstanding();
    restartWithStatus();
}

// --- requests ------------------------------------------------------------------------------------

void DriveLink::queueCommand(const QByteArray &command)
{
    SendBuf = framing::FrameMk(command);
}

void DriveLink::sendWhenFree(const QByteArray &command)
{
    queueCommand(command);
    sendWhenFree();
}

void DriveLink::sendWhenFree()
{
    if (ResWait == 1)
        return;  // the end of the outstanding exchange sends it
    if (SendBuf.isEmpty())
        SendBuf = takeSequenceRequest();
    if (!SendBuf.isEmpty())
        Send();
}

void DriveLink::addRequestSource(std::function<QByteArray()> next)
{
    m_sources.push_back(std::move(next));
}

QByteArray DriveLink::takeSequenceRequest()
{
    for (const auto &source : m_sources) {
        const QByteArray command = source();
        if (!command.isEmpty())
            return framing::FrameMk(command);
    }
    return {};
}

bool DriveLink::isOutstanding(const QByteArray &kind) const
{
    return ResWait == 1 && framing::kindOf(framing::commandOf(LastSend)) == kind;
}

QByteArray DriveLink::outstanding() const
{
    return ResWait == 1 ? framing::commandOf(LastSend) : QByteArray();
}

QByteArray DriveLink::queued() const
{
    return SendBuf.isEmpty() ? QByteArray() : framing::commandOf(SendBuf);
}

void DriveLink::abandonOutstanding()
{
    const QByteArray lost = framing::commandOf(LastSend);
    const bool onItsWay =
        ResWait == 1 && isTransferKind(QString::fromLatin1(framing::kindOf(lost)));
    if (!onItsWay && m_displaced.isEmpty())
        return;
    // A parameter block on its way when the port closed gets no answer, and one waiting to go
    // again is not sent to what may now be another drive: the transfer ends as a cancelled one
    // does, and the next status answer re-adapts the editor.
    m_g.FamilyReinit = 1;
    Q_EMIT exchangeLost(onItsWay ? lost : m_displaced);
    Q_EMIT exchangeCancelled();
}

void DriveLink::restartWithStatus()
{
    SendBuf = framing::FrameMk(ReqS());
    Send();
}

// --- transmit ------------------------------------------------------------------------------------

void DriveLink::Send()
{
    // The displaced block is on its way again (looked at only while one waits: not per poll).
    if (!m_displaced.isEmpty() &&
        isTransferKind(QString::fromLatin1(framing::kindOf(framing::commandOf(SendBuf)))))
        m_displaced.clear();
    ResWait = 1;
    ResCnt = 0;
    ++m_sends;
    if (m_rxBusy)
        m_sentAfter = m_rx.size();  // what was received so far came before this request
    if (m_line.isOpen())
        m_line.write(SendBuf);
    Q_EMIT frameSent(SendBuf);
    LastSend = SendBuf;
    SendBuf.clear();
}

// --- receive -------------------------------------------------------------------------------------

void DriveLink::receiveBytes(const QByteArray &bytes)
{
    // A handler may run a nested event loop (a modal box) that delivers more input; it waits
    // behind the rest of this chunk, so the bytes keep their order and the handler its fields.
    m_rx.append(bytes);
    if (m_rxBusy)
        return;
    m_rxBusy = true;
    while (m_rxPos < m_rx.size())
        receiveChar(m_rx.at(m_rxPos++));
    m_rx.clear();
    m_rxPos = 0;
    m_sentAfter = 0;
    m_rxBusy = false;
}

void DriveLink::receiveChar(char c)
{
    if (c == STX) {
        RecvBuf.clear();
        RecvOn = 1;
    }
    if (RecvOn == 1) {
        RecvBuf.append(c);
        if (RecvBuf.size() > kMaxFrame && c != ETX && c != EOT)
            RecvOn = 0;
    }
    if (c == ETX || c == EOT)
        endOfFrame();
}

void DriveLink::endOfFrame()
{
    RecvOn = 0;
    bool bad = false;
    const QString kind = RecvParse(&bad);
    Q_EMIT frameReceived(RecvBuf);
    if (bad) {
        // A changed character: nothing of it is used, and the exchange it belongs to runs on
        // to its time-out like one whose answer never came.
        Q_EMIT badAnswer(RecvBuf);
        return;
    }
    if (kind == QLatin1String("S")) {
        const quint64 sendsBefore = m_sends;
        takeStatusTexts(m_answer);
        // A question of the family adaptation held open past the time-out: the cycle has
        // moved on meanwhile, and this answer no longer answers what is outstanding now.
        if (m_sends != sendsBefore) {
            dispatch(m_answer);
            return;
        }
    }
    // Every answer starts with the command word of its request: only the answer to the
    // outstanding one ends the exchange and lets the next request go. An answer that had
    // arrived before that request went out (it waited behind a handler that kept a message
    // open) cannot be its answer.
    const bool beforeRequest = m_rxBusy && m_rxPos <= m_sentAfter;
    if (ResWait != 1 || beforeRequest ||
        kind.toLatin1() != framing::kindOf(framing::commandOf(LastSend))) {
        if (!isSequenceKind(kind))
            dispatch(m_answer);
        return;
    }
    ResCnt = 0;
    ResWait = 0;
    ++m_exchangesDone;
    m_answered = framing::commandOf(LastSend);
    dispatch(m_answer);
    m_answered.clear();
    m_recorderOutstanding = false;
    // A handler may have sent already (sendWhenFree finds the line free during dispatch).
    if (ResWait == 0)
        PollNext();
}

QString DriveLink::RecvParse(bool *bad)
{
    const framing::TypedAnswer typed = framing::parseTyped(RecvBuf);
    *bad = typed.bad;
    if (typed.bad)
        return QString();
    // The field table carries over: entries beyond this answer keep older values.
    m_answer.kind = typed.kind;
    m_answer.frame = RecvBuf;
    m_answer.fieldCount =
        static_cast<int>(std::min<qsizetype>(typed.values.size(), DriveAnswer::kMaxFields));
    for (int i = 0; i < m_answer.fieldCount; ++i) {
        if (!(typed.hasTexts && (i == 9 || i == 10)))
            m_answer.fields[i] = typed.values[i];
    }
    m_answer.hasTexts = typed.hasTexts;
    m_answer.version = QString::fromLatin1(typed.version);
    m_answer.family = QString::fromLatin1(typed.family);
    return QString::fromLatin1(typed.kind);
}

void DriveLink::takeStatusTexts(const DriveAnswer &answer)
{
    // Every status answer is read here, whoever asked for it: the drive's identity decides
    // whether the drive on the line is still the one the windows hold values of.
    m_drive.takeStatus(decodeStatus(answer));
    if (!answer.hasTexts)
        return;
    const QString family = answer.family;
    const QString version = answer.version;
    const bool adapt = family != m_g.DriveFamily || m_g.FamilyReinit == 1 ||
                       m_drive.connection() != m_adaptedConnection;
    // Taken before the steps run: an exchange lost while a step keeps a question open asks for
    // the next status answer to adapt again (and so put the buttons right after the loss).
    m_g.FamilyReinit = 0;
    m_adaptedConnection = m_drive.connection();
    if (adapt)
        FamilyAdapt(family);
    m_g.DriveFamily = family;
    Q_EMIT softwareInfo(version, family);
}

// --- dispatch ------------------------------------------------------------------------------------

void DriveLink::setHandler(const QString &kind, Handler handler)
{
    m_handlers[kind] = std::move(handler);
}

void DriveLink::dispatch(const DriveAnswer &answer)
{
    const QString kind = QString::fromLatin1(answer.kind);
    const auto it = m_handlers.constFind(kind);
    if (it != m_handlers.constEnd() && *it) {
        const Handler h = *it;            // the handler may replace itself
        const DriveAnswer copy = answer;  // a nested answer may overwrite the link's table
        h(copy);
        Q_EMIT answerDispatched(copy);
        return;
    }
    if (kind == QLatin1String("MON"))
        Q_EMIT monitorValue(answer.value(0), answer.value(1));
    else if (!isHandledKind(kind))
        Q_EMIT rawAnswer(answer.frame);
    Q_EMIT answerDispatched(answer);
}

// --- polling -------------------------------------------------------------------------------------

void DriveLink::setPollBuilder(const QString &tag, std::function<QByteArray()> builder)
{
    m_pollBuilders[tag] = std::move(builder);
}

void DriveLink::setRecorderTurn(std::function<QByteArray()> builder)
{
    m_recorderTurn = std::move(builder);
    m_recorderNext = false;
}

void DriveLink::PollNext()
{
    if (SendBuf.isEmpty())
        SendBuf = takeSequenceRequest();
    if (SendBuf.isEmpty()) {
        if (PollAlt == 1) {
            QByteArray command;
            if (m_recorderTurn && m_recorderNext)
                command = m_recorderTurn();
            m_recorderNext = !m_recorderNext;
            if (!command.isEmpty()) {
                m_recorderOutstanding = true;
            } else {
                const QString tag = m_activeTag ? m_activeTag() : QString();
                const auto it = m_pollBuilders.constFind(tag);
                if (it != m_pollBuilders.constEnd() && *it)
                    command = (*it)();
            }
            SendBuf = framing::FrameMk(command.isEmpty() ? ReqS() : command);
            PollAlt = 0;
        } else {
            SendBuf = framing::FrameMk(ReqS());
            PollAlt = 1;
        }
    }
    Send();
}

// --- time ----------------------------------------------------------------------------------------

void DriveLink::startTicking()
{
    m_timer->start();
}

void DriveLink::stopTicking()
{
    m_timer->stop();
}

bool DriveLink::ticking() const
{
    return m_timer->isActive();
}

void DriveLink::tick()
{
    m_g.BlinkCnt = m_g.BlinkCnt >= 4 ? 0 : m_g.BlinkCnt + 1;
    Q_EMIT ticked();
    if (m_linkDown && ++m_reopenCnt >= kReopenTicks) {
        m_reopenCnt = 0;
        reopenLostPort();
    }
    // While the failure message is open the counter stands still: no second message over it.
    if (m_failureMessageOpen)
        return;
    if (++ResCnt > 15) {
        ResCnt = 0;
        m_g.StatusWord = 0;
        ResTimeout();
    }
}

Prompt::Answer DriveLink::showFailureMessage()
{
    const bool en = m_g.english();
    m_failureMessageOpen = true;
    const Prompt::Answer a = m_prompt.message(
        textFor(TextId::CommFailed, en), textFor(TextId::ErrorTitle, en),
        Prompt::Buttons::RetryCancel, Prompt::Icon::Critical, Prompt::Answer::Retry);
    m_failureMessageOpen = false;
    return a;
}

void DriveLink::ResTimeout()
{
    Q_EMIT timedOut();
    if (ResWait != 0) {
        if (SendBuf.isEmpty())
            SendBuf = takeSequenceRequest();
        if (!SendBuf.isEmpty()) {
            // A command queued meanwhile goes out in place of the lost exchange, without a
            // message. A parameter block lost this way is not the end of its transfer: the
            // transfer asks for it again right after the command, and a second loss with
            // nothing waiting brings the failure message.
            const QByteArray lost = framing::commandOf(LastSend);
            Send();
            if (isTransferKind(QString::fromLatin1(framing::kindOf(lost)))) {
                m_displaced = lost;
                Q_EMIT exchangeDisplaced(lost);
            }
        } else {
            m_g.FamilyReinit = 1;
            const QByteArray lost = framing::commandOf(LastSend);
            const QString kind = QString::fromLatin1(framing::kindOf(lost));
            Q_EMIT exchangeLost(lost);
            // With the port closed (the device gone) nothing is sent; the exchange is over all
            // the same, and the reopen starts afresh.
            if (!m_line.isOpen()) {
                m_drive.lost();
                Q_EMIT exchangeCancelled();
            }
            if (m_line.isOpen()) {
                if (!isRoutineKind(kind)) {
                    const quint64 before = m_exchangesDone;
                    const Prompt::Answer a = showFailureMessage();
                    // A late answer that arrived while the message was open has ended the
                    // exchange and sent the next request; sending again would put two requests
                    // on the line.
                    const bool cycleMovedOn = m_exchangesDone != before;
                    if (a == Prompt::Answer::Retry) {
                        if (!cycleMovedOn) {
                            SendBuf = LastSend;
                            Send();
                        }
                    } else {
                        // Given up: whatever answers next may be another drive.
                        m_drive.lost();
                        Q_EMIT exchangeCancelled();
                        if (!cycleMovedOn) {
                            ResWait = 0;
                            restartWithStatus();
                        }
                    }
                } else {
                    RecvBuf = m_line.readPending();  // stale input is discarded
                    RecvOn = 0;
                    m_drive.lost();
                    Q_EMIT exchangeCancelled();
                    ResWait = 0;
                    restartWithStatus();
                }
            }
        }
    }
    m_recorderOutstanding = false;
    Q_EMIT timeOutHandled();
}

// --- device loss ---------------------------------------------------------------------------------

void DriveLink::setLinkDown(bool down)
{
    m_reopenCnt = 0;
    if (m_linkDown == down)
        return;
    m_linkDown = down;
    Q_EMIT linkDownChanged(down);
}

void DriveLink::onDeviceLost()
{
    // The line is already closed. What the drive last reported no longer holds, and whatever
    // answer was under way is gone. The time-out still runs its course with the port closed,
    // which gives up the exchange without a message.
    m_g.StatusWord = 0;
    m_g.FamilyReinit = 1;
    m_drive.lost();
    RecvOn = 0;
    Q_EMIT portStateChanged(false);
    setLinkDown(true);
}

void DriveLink::reopenLostPort()
{
    // Not while the failure message is open: its answer sends a request of its own, and two
    // requests on the line would keep two cycles running.
    if (m_failureMessageOpen || m_line.isOpen())
        return;
    if (openPort() != SerialLine::OpenResult::Ok)
        return;  // still gone: try again later, without a message
    setLinkDown(false);
    // A fresh start as at start-up: a command queued while the device was away (a servo on, a
    // jog) is dropped rather than sent to a drive that may have been reset meanwhile.
    abandonOutstanding();
    restartWithStatus();
}

// --- family adaptation ---------------------------------------------------------------------------

void DriveLink::addFamilyStep(std::function<void(const QString &)> step)
{
    m_familySteps.push_back(std::move(step));
}

void DriveLink::FamilyAdapt(const QString &family)
{
    Q_EMIT familyAdapting(family);
    if (family == QLatin1String("DV410") || family == QLatin1String("DV730")) {
        const auto steps = m_familySteps;
        for (const auto &step : steps)
            step(family);
    }
    m_g.FamilyKnown = 1;
}
