#include "ParamTransfer.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "EditorAccess.h"
#include "Prompt.h"
#include "Requests.h"

#include <utility>

namespace {

constexpr int kMotorTypeParam = 65;

// The command of a framed request (STX "99;" command EOT), without its framing.
QByteArray frameCommand(const QByteArray &frame)
{
    const int begin = frame.startsWith(STX) ? 4 : 3;
    int end = begin;
    while (end < frame.size() && static_cast<uchar>(frame[end]) >= 0x20)
        ++end;
    return frame.mid(begin, end - begin);
}

// The command word alone: "R" of "R;00".
QByteArray frameKind(const QByteArray &frame)
{
    const QByteArray command = frameCommand(frame);
    const qsizetype semicolon = command.indexOf(';');
    return semicolon < 0 ? command : command.left(semicolon);
}

// The number of parameter values in a read answer: STX, station and separator, the kind word,
// field 0 (not a value), then the values up to the terminator.
int readAnswerValues(const QByteArray &frame)
{
    QByteArray body = frame.mid(4);
    if (!body.isEmpty() && static_cast<uchar>(body.back()) < 0x20)
        body.chop(1);
    return static_cast<int>(body.count(';')) - 1;
}

}  // namespace

std::optional<int> editedMotorCode(const QString &family, const QString &motorTypeText)
{
    const QString t = motorTypeText.trimmed();
    if (t.isEmpty() || t.size() > 3)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int v = t.toInt();
    if (v > 255)
        return std::nullopt;
    return family == QLatin1String("DV410") ? v / 5 : v + 10;
}

ParamTransfer::ParamTransfer(AppGlobals &g, DriveLink &link, Prompt &prompt,
                             ParamEditorAccess editor, QObject *parent)
    : QObject(parent), m_g(g), m_link(link), m_prompt(prompt), m_editor(std::move(editor))
{
    m_link.setHandler(QStringLiteral("R"), [this] { OnReadData(); });
    m_link.setHandler(QStringLiteral("W"), [this] { OnWriteAck(); });
    // The link enables and disables the editor's buttons too (family adaptation, time-out).
    connect(&m_link, &DriveLink::readButtonEnabled, this,
            [this](bool on) { m_editor.setReadEnabled(on); });
    connect(&m_link, &DriveLink::writeButtonEnabled, this,
            [this](bool on) { m_editor.setWriteEnabled(on); });
    connect(&m_link, &DriveLink::frameReceived, this, &ParamTransfer::onFrameReceived);
}

// A transfer is still running while its block request is queued, awaited, or (a write sent
// outside the cycle) its acknowledgement is still due. A time-out that was cancelled, or a
// request that something else overwrote in the slot, leaves none of these, so the transfer is
// over and a new one may start.
bool ParamTransfer::busy()
{
    if (m_state == State::Idle)
        return false;
    const QByteArray kind = m_state == State::Reading ? "R" : "W";
    const bool queued = !m_g.SendBuf.isEmpty() && frameKind(m_g.SendBuf) == kind;
    const bool awaited = m_g.ResWait == 1 && frameKind(m_g.LastSend) == kind;
    const bool held = m_state == State::Writing && m_g.WriteHold == 1;
    if (queued || awaited || held || m_blockWaiting)
        return true;
    m_state = State::Idle;
    return false;
}

void ParamTransfer::StartRead()
{
    if (busy() || (m_editor.readEnabled && !m_editor.readEnabled()))
        return;
    m_state = State::Reading;
    m_side = {};
    m_editor.setReadEnabled(false);
    m_g.PrmBlock = 0;
    queueBlock();
}

bool ParamTransfer::StartSideRead(SideDelivery deliver)
{
    if (busy())
        return false;
    m_state = State::Reading;
    m_side = std::move(deliver);
    m_sideValues.clear();
    m_g.PrmBlock = 0;
    queueBlock();
    return true;
}

// A side read keeps the drive's numbers for its reader; the editor never sees them.
void ParamTransfer::takeSideBlock()
{
    const int count = m_g.PrmBlock == 0 ? 50 : (m_g.isDV730() ? 40 : 30);
    for (int i = 1; i <= count; ++i)
        m_sideValues << m_g.RecvDt[i];
    if (m_g.PrmBlock == 0) {
        m_g.PrmBlock = 1;
        queueBlock();
        return;
    }
    m_g.PrmBlock = 0;
    m_state = State::Idle;
    const SideDelivery deliver = std::exchange(m_side, {});
    deliver(std::exchange(m_sideValues, {}));
}

void ParamTransfer::OnReadData()
{
    // Answers are routed by kind only: an "R" answer outside a read (a repeated frame) must not
    // overwrite the editor.
    if (m_state != State::Reading)
        return;
    // Reads go strictly through the cycle, so the answer belongs to the last request sent. A
    // block that is not the awaited one (the sequence was cancelled while its answer was on
    // the way) ends the read without putting its values into the wrong boxes.
    if (frameCommand(m_g.LastSend) != (m_g.PrmBlock == 0 ? "R;00" : "R;01")) {
        m_state = State::Idle;
        return;
    }
    // Fields missing from a short answer would still hold older values: take none of it.
    const int needed = m_g.PrmBlock == 0 ? 50 : (m_g.isDV730() ? 40 : 30);
    if (readAnswerValues(m_g.RecvBuf) < needed) {
        m_g.PrmBlock = 0;
        m_state = State::Idle;
        if (!std::exchange(m_side, {}))
            m_editor.setReadEnabled(true);
        const bool english = m_g.english();
        m_prompt.message(
            english
                ? QStringLiteral("Parameter data from the drive is incomplete.Please read again.")
                : QStringLiteral("サーボからのパラメータが不完全です。再度読出して下さい。"),
            english ? QStringLiteral("Error") : QStringLiteral("エラー"), Prompt::Buttons::Ok,
            Prompt::Icon::Critical);
        return;
    }
    if (m_side) {
        takeSideBlock();
        return;
    }
    const auto &dt = m_g.RecvDt;
    if (m_g.PrmBlock == 0) {
        for (int n = 0; n <= 49; ++n) {
            // The same rule as the checks and files: DV410 "H" boxes hold hexadecimal text.
            const QString text = params::valueText(m_g, dt[n + 1], m_editor.boxTag(n));
            m_editor.setBoxText(n, text);
            // Hexadecimal parameters keep their hex text as the last accepted value.
            m_g.PrmValueTable[n] = text;
        }
        m_g.PrmBlock = 1;
        queueBlock();
        return;
    }
    const int last = m_g.isDV730() ? 89 : 79;
    for (int n = 50; n <= last; ++n) {
        const QString text = QString::number(dt[n - 49]);
        m_editor.setBoxText(n, text);
        m_g.PrmValueTable[n] = text;
    }
    m_g.PrmBlock = 0;
    m_state = State::Idle;
    m_editor.setReadEnabled(true);
    m_editor.setWriteEnabled(true);
    Q_EMIT readCompleted();
}

// The slot holds one command. One that a window queued is not overwritten: the block request
// then follows it, once it has been sent.
void ParamTransfer::queueBlock()
{
    if (!m_g.SendBuf.isEmpty()) {
        m_blockWaiting = true;
        m_waitingBlock = m_g.PrmBlock;
        return;
    }
    buildBlock();
}

void ParamTransfer::buildBlock()
{
    if (m_state == State::Writing) {
        QStringList texts;
        for (int n = 0; n < 90; ++n)
            texts << m_editor.boxText(n);
        m_blockTexts[m_g.PrmBlock == 0 ? 0 : 1] = texts;
    }
    if (m_state == State::Reading)
        ReqR(m_g);
    else if (ReqW(m_g, ParamBoxes{m_editor.boxText, m_editor.boxTag}))
        Q_EMIT eepromNotice(true);
}

// Runs at the end of every answer, before its handler and the next request.
void ParamTransfer::onFrameReceived()
{
    if (!m_blockWaiting || !m_g.SendBuf.isEmpty())
        return;
    m_blockWaiting = false;
    // A time-out cancelled in the meantime has put the block back to 0.
    if (m_g.PrmBlock != m_waitingBlock) {
        m_state = State::Idle;
        return;
    }
    buildBlock();
}

void ParamTransfer::StartWrite()
{
    if (busy() || (m_editor.writeEnabled && !m_editor.writeEnabled()))
        return;
    m_state = State::Writing;
    m_editor.setWriteEnabled(false);
    const bool english = m_g.english();

    const auto code = editedMotorCode(m_g.DriveFamily, m_editor.boxText(kMotorTypeParam));
    if (!code) {
        m_prompt.message(
            english ? QStringLiteral(
                          "Motor form selection is not a valid number.Please check a preset value.")
                    : QStringLiteral("モータ型式選択の値が不正です。設定値を確認してください。"),
            english ? QStringLiteral("Error") : QStringLiteral("エラー"), Prompt::Buttons::Ok,
            Prompt::Icon::Critical);
        m_state = State::Idle;
        m_editor.setWriteEnabled(true);
        return;
    }

    if (*code == m_g.MotorCode) {
        m_g.WriteHold = 0;
        m_g.PrmBlock = 0;
        queueBlock();
        return;
    }

    const auto answer = m_prompt.message(
        english
            ? QStringLiteral("Motor form selection differs from a preset value.Does it write in?")
            : QStringLiteral("モータ型式選択が設定値と異なります。書込しますか？"),
        english ? QStringLiteral("Warning") : QStringLiteral("警告"), Prompt::Buttons::YesNo,
        Prompt::Icon::Warning, Prompt::Answer::No);
    // The question may have been open for long: give the outstanding exchange a fresh count.
    m_g.ResCnt = 0;
    if (answer != Prompt::Answer::Yes) {
        m_g.WriteHold = 0;
        m_state = State::Idle;
        m_editor.setWriteEnabled(true);
        return;
    }
    m_g.PrmBlock = 0;
    queueBlock();
    // The block goes out at once, and the answer to the status request on its way holds the
    // poll back until the block is acknowledged. While another request is on its way, sending
    // now would leave two requests outstanding for good (each answer sends the next): the
    // block then goes out in place of the next poll, as it does behind a waiting command.
    if (m_blockWaiting || (m_g.ResWait == 1 && frameKind(m_g.LastSend) != "S")) {
        m_g.WriteHold = 0;
        return;
    }
    m_g.WriteHold = 1;
    m_link.Send();
}

void ParamTransfer::OnWriteAck()
{
    if (m_state != State::Writing)
        return;
    // A block request is the last one sent until its acknowledgement (the status answer that
    // a direct send lets through sends nothing). Anything else was sent by a cancelled time-out,
    // and another block means the sequence was cancelled while this answer was on its way:
    // either way the write is over.
    if (!frameCommand(m_g.LastSend).startsWith(m_g.PrmBlock == 0 ? "W;00" : "W;01")) {
        m_state = State::Idle;
        return;
    }
    const int acked = m_g.PrmBlock == 0 ? 0 : 1;
    if (m_g.PrmBlock == 0) {
        // Block 1 (parameters 50 and up) is written only where the editor shows it.
        if (m_g.MaintenanceMode) {
            m_g.PrmBlock = 1;
            queueBlock();
        } else {
            m_state = State::Idle;
        }
    } else {
        m_g.PrmBlock = 0;
        m_state = State::Idle;
    }
    m_editor.setWriteEnabled(true);
    m_g.EepWriteState = 2;
    m_g.WriteHold = 0;
    Q_EMIT blockWritten(acked, m_blockTexts[acked], m_state == State::Idle);
}
