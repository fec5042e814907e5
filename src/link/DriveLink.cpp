#include "DriveLink.h"

#include "AddedTexts.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Requests.h"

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

// A frame that never ends is abandoned at this size; the time-out then recovers. The longest
// real answer (257 fields of 8 digits) is far below it.
constexpr qsizetype kMaxFrame = 8192;

}  // namespace

MonShowTexts monShowTexts(qint32 item, qint32 value)
{
    MonShowTexts t;
    t.value = (item == 14 || item == 16) ? num::hex32(value) : QString::number(value);
    const qint64 v = value;
    qint64 rem = v % 8000;
    if (rem < 0)
        rem += 8000;
    t.remainder = QString::number(rem);
    return t;
}

DriveLink::DriveLink(AppGlobals &g, SerialLine &line, Prompt &prompt, QObject *parent)
    : QObject(parent), m_g(g), m_line(line), m_prompt(prompt)
{
    connect(&m_line, &SerialLine::received, this, &DriveLink::onReceived);
    connect(&m_line, &SerialLine::deviceLost, this, &DriveLink::onDeviceLost);
}

QString DriveLink::portLabel() const
{
    return m_portPath.isEmpty() ? QString::number(m_portNumber) : m_portPath;
}

// --- port --------------------------------------------------------------------------------------

QString DriveLink::portTried(bool english) const
{
    if (!m_portPath.isEmpty())
        return addedText(AddedText::PortTriedPath, english).arg(m_portPath);
    if (m_portNumber < 1)
        return addedText(AddedText::PortTriedNoDevice, english).arg(m_portNumber);
    return addedText(AddedText::PortTriedNumber, english)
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
    if (r == SerialLine::OpenResult::Ok)
        Q_EMIT portStateChanged(true);
    return r;
}

void DriveLink::showError(const QString &english, const QString &japanese)
{
    const bool en = m_g.english();
    m_prompt.message(en ? english : japanese,
                     en ? QStringLiteral("Error") : QStringLiteral("エラー"), Prompt::Buttons::Ok,
                     Prompt::Icon::Critical);
}

void DriveLink::CommStart()
{
    switch (openPort()) {
        case SerialLine::OpenResult::Ok:
            break;
        case SerialLine::OpenResult::InUse:
            showError(QStringLiteral("COMM") + portLabel() + u'\r' +
                          QStringLiteral("This port is already used."),
                      QStringLiteral("ポート番号") + portLabel() + u'\r' +
                          QStringLiteral("このポートはすでに使用されています"));
            return;
        case SerialLine::OpenResult::NoSuchPort:
            showError(QStringLiteral("COMM") + portLabel() + QStringLiteral("is inaccurate."),
                      QStringLiteral("ポート番号") + portLabel() + QStringLiteral("は不正です"));
            return;
        case SerialLine::OpenResult::OtherError:
            return;
    }
    ReqS(m_g);
    Send();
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
    const QString ask =
        en ? QStringLiteral("Input Comm Port No.") : QStringLiteral("ﾎﾟｰﾄ番号を入力して下さい。");
    const QString title =
        en ? QStringLiteral("Comm Port Select") : QStringLiteral("ﾎﾟｰﾄ番号の変更");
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
    switch (openPort()) {
        case SerialLine::OpenResult::Ok:
            break;
        case SerialLine::OpenResult::InUse:
            showError(QStringLiteral("COMM") + portLabel() + u'\r' +
                          QStringLiteral("This port is already used.") + u'\r' +
                          QStringLiteral("Please reset up after closing a port ") + u'\r' +
                          QStringLiteral("with other applications."),
                      QStringLiteral("ポート番号：") + portLabel() + u'\r' +
                          QStringLiteral("このポートは既に使用されています。") + u'\r' +
                          QStringLiteral("他のアプリケーションでポートを閉じてから") + u'\r' +
                          QStringLiteral("設定し直して下さい。"));
            setPortFromText(previous);
            return;
        case SerialLine::OpenResult::NoSuchPort:
            showError(QStringLiteral("A port number is inaccurate.") + u'\r' + portTried(true),
                      QStringLiteral("ポート番号が不正です") + u'\r' + portTried(false));
            setPortFromText(previous);
            return;
        case SerialLine::OpenResult::OtherError:
            return;
    }
    ReqS(m_g);
    Send();
}

// --- transmit ------------------------------------------------------------------------------------

void DriveLink::Send()
{
    m_g.ResWait = 1;
    m_g.ResCnt = 0;
    if (m_line.isOpen())
        m_line.write(m_g.SendBuf);
    Q_EMIT frameSent(m_g.SendBuf);
    m_g.LastSend = m_g.SendBuf;
    m_g.SendBuf.clear();
}

QByteArray DriveLink::DtMk(const QByteArray &src)
{
    // The last character is never part of a field: in a frame it is the terminator.
    if (m_g.DtPos >= src.size()) {
        m_g.DtMore = 0;
        return {};
    }
    if (m_g.DtPos < 1)
        m_g.DtPos = 1;
    QByteArray field;
    while (m_g.DtPos <= src.size()) {
        const char c = src.at(m_g.DtPos - 1);
        ++m_g.DtPos;
        if (c == ';')
            return field;
        if (static_cast<unsigned char>(c) < 32) {
            m_g.DtMore = 0;
            return field;
        }
        field += c;
    }
    // Text without a terminator (stale input): the rest is the last field.
    m_g.DtMore = 0;
    return field;
}

// --- receive -------------------------------------------------------------------------------------

void DriveLink::onReceived(const QByteArray &bytes)
{
    receiveBytes(bytes);
}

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
    m_rxBusy = false;
}

void DriveLink::receiveChar(char c)
{
    if (c == STX) {
        m_g.RecvBuf.clear();
        m_g.RecvOn = 1;
    }
    if (m_g.RecvOn == 1) {
        m_g.RecvBuf.append(c);
        if (m_g.RecvBuf.size() > kMaxFrame && c != ETX && c != EOT)
            m_g.RecvOn = 0;
    }
    if (c == ETX || c == EOT)
        endOfFrame();
}

void DriveLink::endOfFrame()
{
    m_g.ResCnt = 0;
    m_g.ResWait = 0;
    m_g.RecvOn = 0;
    ++m_framesDone;
    RecvParse();
    Q_EMIT frameReceived(m_g.RecvBuf);
    dispatch(m_g.ReqKind);
    // A parameter write sent outside the cycle holds the poll until it is acknowledged.
    if (m_g.ReqKind == QLatin1String("S") && m_g.WriteHold == 1)
        return;
    PollNext();
}

void DriveLink::RecvParse()
{
    const QByteArray frame = m_g.RecvBuf;  // handlers of the family steps may not touch it
    m_g.DtPos = 5;
    m_g.DtMore = 1;
    m_g.ReqKind = QString::fromLatin1(DtMk(frame));
    const bool status = m_g.ReqKind == QLatin1String("S");
    bool textsDone = false;
    int i = 0;
    while (m_g.DtMore == 1) {
        if (status && !textsDone && i == 9) {
            // Version and family are text; they take the places of fields 9 and 10, once, so a
            // longer answer keeps its later fields at their own positions.
            const QString version = QString::fromLatin1(DtMk(frame));
            const QString family = QString::fromLatin1(DtMk(frame));
            if (family != m_g.DriveFamily || m_g.FamilyReinit == 1)
                FamilyAdapt(family);
            m_g.DriveFamily = family;
            m_g.FamilyReinit = 0;
            Q_EMIT softwareInfo(version, family);
            textsDone = true;
            i += 2;
            continue;
        }
        const qint32 v = num::HexToLng(DtMk(frame));
        if (i < static_cast<int>(m_g.RecvDt.size()))
            m_g.RecvDt[i] = v;  // fields beyond the table are dropped
        ++i;
    }
}

// --- dispatch ------------------------------------------------------------------------------------

void DriveLink::setHandler(const QString &kind, Handler handler)
{
    m_handlers[kind] = std::move(handler);
}

void DriveLink::dispatch(const QString &kind)
{
    const auto it = m_handlers.constFind(kind);
    if (it != m_handlers.constEnd() && *it) {
        const Handler h = *it;  // the handler may replace itself
        h();
        return;
    }
    if (kind == QLatin1String("MON")) {
        Q_EMIT monitorValue(m_g.RecvDt[0], m_g.RecvDt[1]);
        return;
    }
    if (isHandledKind(kind))
        return;
    Q_EMIT rawAnswer(m_g.RecvBuf);
}

// --- polling -------------------------------------------------------------------------------------

void DriveLink::setPollBuilder(const QString &tag, Handler builder)
{
    m_pollBuilders[tag] = std::move(builder);
}

void DriveLink::PollNext()
{
    if (m_g.SendBuf.isEmpty()) {
        if (m_g.PollAlt == 1) {
            const QString tag = m_activeTag ? m_activeTag() : QString();
            const auto it = m_pollBuilders.constFind(tag);
            if (it != m_pollBuilders.constEnd() && *it) {
                const Handler build = *it;
                build();
            }
            if (m_g.SendBuf.isEmpty())
                ReqS(m_g);
            m_g.PollAlt = 0;
        } else {
            ReqS(m_g);
            m_g.PollAlt = 1;
        }
    }
    Send();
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
    if (++m_g.ResCnt > 15) {
        m_g.ResCnt = 0;
        m_g.StatusWord = 0;
        ResTimeout();
    }
}

Prompt::Answer DriveLink::showFailureMessage()
{
    const bool en = m_g.english();
    m_failureMessageOpen = true;
    const Prompt::Answer a = m_prompt.message(
        en ? QStringLiteral("Communication went wrong.") : QStringLiteral("通信に失敗しました"),
        en ? QStringLiteral("Error") : QStringLiteral("エラー"), Prompt::Buttons::RetryCancel,
        Prompt::Icon::Critical, Prompt::Answer::Retry);
    m_failureMessageOpen = false;
    return a;
}

void DriveLink::hideEepromNotice()
{
    m_g.EepWriteState = 0;
    Q_EMIT eepromNoticeHidden();
}

void DriveLink::ResTimeout()
{
    if (m_g.EepWriteState != 0) {
        hideEepromNotice();
        m_g.WriteHold = 0;
    }
    if (m_g.ResWait != 0) {
        if (!m_g.SendBuf.isEmpty()) {
            // A command queued meanwhile goes out in place of the lost exchange.
            Send();
        } else {
            m_g.FamilyReinit = 1;
            m_g.DtPos = 5;
            m_g.DtMore = 1;
            m_g.ReqKind = QString::fromLatin1(DtMk(m_g.LastSend));
            m_g.DtPos = 0;
            Q_EMIT readButtonEnabled(false);
            Q_EMIT writeButtonEnabled(false);
            if (m_line.isOpen()) {
                if (!isRoutineKind(m_g.ReqKind)) {
                    const quint64 before = m_framesDone;
                    const Prompt::Answer a = showFailureMessage();
                    // A late answer that arrived while the message was open has already sent
                    // the next request; sending again would put two requests on the line.
                    const bool cycleMovedOn = m_framesDone != before;
                    if (a == Prompt::Answer::Retry) {
                        if (!cycleMovedOn) {
                            m_g.SendBuf = m_g.LastSend;
                            Send();
                        }
                    } else {
                        m_g.PrmBlock = 0;
                        if (!cycleMovedOn) {
                            m_g.ResWait = 0;
                            ReqS(m_g);
                            Send();
                        }
                    }
                } else {
                    m_g.RecvBuf = m_line.readPending();  // stale input is discarded
                    m_g.PrmBlock = 0;
                    m_g.ResWait = 0;
                    ReqS(m_g);
                    Send();
                }
            }
        }
    }
    if (m_g.EepWriteState != 0) {
        // A write was acknowledged while the message was open.
        hideEepromNotice();
        showFailureMessage();
    }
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
    m_g.RecvOn = 0;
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
    m_g.RecvOn = 0;
    ReqS(m_g);
    Send();
}

// --- family adaptation ---------------------------------------------------------------------------

void DriveLink::addFamilyStep(std::function<void(const QString &)> step)
{
    m_familySteps.push_back(std::move(step));
}

void DriveLink::FamilyAdapt(const QString &family)
{
    Q_EMIT readButtonEnabled(true);
    if (family == QLatin1String("DV410") || family == QLatin1String("DV730")) {
        // Both families start without a complete read, so writing waits for one.
        Q_EMIT writeButtonEnabled(false);
        const auto steps = m_familySteps;
        for (const auto &step : steps)
            step(family);
    }
    m_g.FamilyKnown = 1;
}
