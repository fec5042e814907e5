#include "ParamTransfer.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "EditorAccess.h"
#include "Framing.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Requests.h"
#include "Texts.h"

#include <utility>

namespace {

constexpr int kMotorTypeParam = 65;

QByteArray hexOfText(const QString &text)
{
    return num::hex32(num::wholeNumber(text)).toLatin1();
}

}  // namespace

QByteArray ReqW(const AppGlobals &g, const std::function<QString(int)> &boxText,
                const std::function<QString(int)> &boxTag)
{
    QByteArray cmd;
    if (g.PrmBlock == 0) {
        cmd = "W;00;";
        for (int i = 0; i <= 49; ++i) {
            const QString text = boxText(i);
            cmd += (params::isHexEntry(g, boxTag(i)) ? text.toLatin1() : hexOfText(text)) + ';';
        }
    } else {
        cmd = "W;01;";
        const int last = g.isDV730() ? 89 : 79;
        for (int i = 50; i <= last; ++i)
            cmd += hexOfText(boxText(i)) + ';';
    }
    cmd.chop(1);
    return cmd;
}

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
    m_link.setHandler(QStringLiteral("R"), [this](const DriveAnswer &a) { OnReadData(a); });
    m_link.setHandler(QStringLiteral("W"), [this](const DriveAnswer &) { OnWriteAck(); });
    m_link.addRequestSource([this] {
        const QByteArray block = std::exchange(m_pending, {});
        if (!block.isEmpty())
            m_onLine = block;
        return block;
    });
    connect(&m_link, &DriveLink::familyAdapting, this, &ParamTransfer::onFamily);
    connect(&m_link, &DriveLink::timedOut, this, &ParamTransfer::onTimedOut);
    connect(&m_link, &DriveLink::exchangeLost, this, [this] {
        // Enabled again by the next family adaptation (read) and the next complete read (write).
        m_editor.setReadEnabled(false);
        m_editor.setWriteEnabled(false);
    });
    connect(&m_link, &DriveLink::exchangeCancelled, this, &ParamTransfer::onCancelled);
    // A block still waiting for the line when another drive may be on it is never sent there.
    connect(&m_link.drive(), &DriveOnLine::connectionChanged, this, [this] {
        // A lost exchange ends its transfer through the time-out's own steps.
        if (m_state == State::Idle || m_link.drive().lastChange() == DriveOnLine::Change::Lost)
            return;
        const bool side = bool(m_side);
        onCancelled();
        // A port chosen or a lost exchange given up say so themselves; a drive that names
        // another family, version or motor in the middle of a transfer does not.
        if (m_link.drive().lastChange() == DriveOnLine::Change::Identity && !side) {
            const bool english = m_g.english();
            m_prompt.message(textFor(TextId::TransferDriveChanged, english),
                             textFor(TextId::ErrorTitle, english), Prompt::Buttons::Ok,
                             Prompt::Icon::Critical);
        }
    });
    connect(&m_link, &DriveLink::exchangeDisplaced, this, &ParamTransfer::onDisplaced);
    connect(&m_link, &DriveLink::timeOutHandled, this, &ParamTransfer::onTimeOutHandled);
}

// A transfer runs while its next block waits for the link or its block request is outstanding.
// A time-out that was cancelled leaves neither, so the transfer is over and a new one may start.
bool ParamTransfer::busy()
{
    if (m_state == State::Idle)
        return false;
    if (!m_pending.isEmpty() || m_link.isOutstanding(m_state == State::Reading ? "R" : "W"))
        return true;
    m_state = State::Idle;
    return false;
}

void ParamTransfer::onFamily(const QString &family)
{
    m_editor.setReadEnabled(true);
    // Both families start without a complete read, so writing waits for one.
    if (family == QLatin1String("DV410") || family == QLatin1String("DV730"))
        m_editor.setWriteEnabled(false);
}

void ParamTransfer::onTimedOut()
{
    m_inTimeOut = true;
    if (m_g.EepWriteState != 0) {
        m_g.EepWriteState = 0;
        Q_EMIT eepromNotice(false);
    }
}

void ParamTransfer::onTimeOutHandled()
{
    m_inTimeOut = false;
    if (std::exchange(m_noticeAgain, false)) {
        if (m_g.EepWriteState == 0) {
            m_g.EepWriteState = 1;
            Q_EMIT eepromNotice(true);
        }
        return;
    }
    // A write was acknowledged while the failure message was open: the notice goes, and the
    // user is told once more.
    if (m_g.EepWriteState == 0)
        return;
    m_g.EepWriteState = 0;
    Q_EMIT eepromNotice(false);
    m_link.showFailureMessage();
}

// A command took the lost block's turn: the same block (the same values, even if boxes were
// edited since) goes again right after it.
void ParamTransfer::onDisplaced(const QByteArray &command)
{
    // Only a block of this transfer: one of a transfer that has ended since (and been followed
    // by another) is not taken up by the new one.
    if (command != m_onLine)
        return;
    const QByteArray kind = framing::kindOf(command);
    if ((m_state == State::Reading && kind == "R") || (m_state == State::Writing && kind == "W")) {
        m_pending = command;
        m_noticeAgain = m_state == State::Writing;
    }
}

// The lost exchange is given up for good: whatever block of it is still on its way finds no
// transfer waiting for it.
void ParamTransfer::onCancelled()
{
    // Outside a time-out (the port closed or reopened with a block on its way) nothing else
    // takes the EEPROM notice down; a time-out has its own steps for it.
    if (!m_inTimeOut && m_g.EepWriteState != 0) {
        m_g.EepWriteState = 0;
        Q_EMIT eepromNotice(false);
    }
    m_g.PrmBlock = 0;
    m_pending.clear();
    m_onLine.clear();
    const bool side = bool(std::exchange(m_side, {}));
    m_sideValues.clear();
    m_state = State::Idle;
    if (side)
        Q_EMIT sideReadFailed();
}

void ParamTransfer::StartRead()
{
    if (busy() || (m_editor.readEnabled && !m_editor.readEnabled()))
        return;
    m_state = State::Reading;
    m_side = {};
    m_onLine.clear();
    m_readStart = m_link.drive().connection();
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
    m_onLine.clear();
    m_g.PrmBlock = 0;
    queueBlock();
    return true;
}

// A side read keeps the drive's numbers for its reader; the editor never sees them.
void ParamTransfer::takeSideBlock(const DriveAnswer &answer)
{
    const int count = m_g.PrmBlock == 0 ? 50 : (m_g.isDV730() ? 40 : 30);
    for (int i = 1; i <= count; ++i)
        m_sideValues << answer.value(i);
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

void ParamTransfer::OnReadData(const DriveAnswer &answer)
{
    // Only the answer to the awaited block: one for another block (the sequence was cancelled
    // while it was on the way) ends the read without putting its values into the wrong boxes.
    if (m_state != State::Reading)
        return;
    if (m_link.answeredCommand() != ReqR(m_g.PrmBlock)) {
        m_state = State::Idle;
        if (std::exchange(m_side, {}))
            Q_EMIT sideReadFailed();
        return;
    }
    // Fields missing from a short answer would still hold older values: take none of it. Block
    // 0's answer, late, can end the exchange of block 1 (both are "R"): its length tells it.
    const int needed = m_g.PrmBlock == 0 ? 50 : (m_g.isDV730() ? 40 : 30);
    const int values = answer.fieldCount - 1;
    if (values != needed) {
        m_g.PrmBlock = 0;
        m_state = State::Idle;
        const bool side = bool(std::exchange(m_side, {}));
        if (!side)
            m_editor.setReadEnabled(true);
        const bool english = m_g.english();
        m_prompt.message(textFor(TextId::ParamReadIncomplete, english),
                         textFor(TextId::ErrorTitle, english), Prompt::Buttons::Ok,
                         Prompt::Icon::Critical);
        if (side)
            Q_EMIT sideReadFailed();
        return;
    }
    if (m_side) {
        takeSideBlock(answer);
        return;
    }
    const auto &dt = answer.fields;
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
    // Values read across a change of the drive on the line belong to no drive: nothing to
    // write them to.
    m_readConnection = m_readStart == m_link.drive().connection() ? m_readStart : 0;
    m_editor.setWriteEnabled(writeAllowed());
    Q_EMIT readCompleted();
}

// The block waits here until the link takes it: right after the outstanding exchange and any
// command a window queued meanwhile.
void ParamTransfer::queueBlock()
{
    if (m_state == State::Reading) {
        m_pending = ReqR(m_g.PrmBlock);
        return;
    }
    QStringList texts;
    for (int n = 0; n < 90; ++n)
        texts << m_editor.boxText(n);
    m_blockTexts[m_g.PrmBlock == 0 ? 0 : 1] = texts;
    m_pending = ReqW(m_g, m_editor.boxText, m_editor.boxTag);
    if (m_g.EepWriteState == 0) {
        m_g.EepWriteState = 1;
        Q_EMIT eepromNotice(true);
    }
}

const DriveOnLine &ParamTransfer::drive() const
{
    return m_link.drive();
}

bool ParamTransfer::writeAllowed() const
{
    return m_readConnection != 0 && m_readConnection == m_link.drive().connection();
}

void ParamTransfer::StartWrite()
{
    if (busy() || (m_editor.writeEnabled && !m_editor.writeEnabled()))
        return;
    const bool english = m_g.english();
    if (!writeAllowed()) {
        m_editor.setWriteEnabled(false);
        m_prompt.message(textFor(TextId::WriteNotRead, english),
                         textFor(TextId::ErrorTitle, english), Prompt::Buttons::Ok,
                         Prompt::Icon::Critical);
        return;
    }
    m_state = State::Writing;
    m_onLine.clear();
    m_editor.setWriteEnabled(false);

    const auto code = editedMotorCode(m_g.DriveFamily, m_editor.boxText(kMotorTypeParam));
    if (!code) {
        m_prompt.message(textFor(TextId::MotorTypeInvalid, english),
                         textFor(TextId::ErrorTitle, english), Prompt::Buttons::Ok,
                         Prompt::Icon::Critical);
        m_state = State::Idle;
        m_editor.setWriteEnabled(writeAllowed());
        return;
    }

    if (*code == m_g.MotorCode) {
        m_g.PrmBlock = 0;
        queueBlock();
        return;
    }

    const auto answer = m_prompt.message(
        textFor(TextId::MotorTypeDiffers, english), textFor(TextId::WarningTitle, english),
        Prompt::Buttons::YesNo, Prompt::Icon::Warning, Prompt::Answer::No);
    // The question may have been open for long: give the outstanding exchange a fresh count.
    m_link.resetTimeOutCount();
    // Meanwhile the drive on the line may have changed: the buttons follow what holds now.
    const bool sameDrive = writeAllowed();
    if (answer != Prompt::Answer::Yes || !sameDrive) {
        m_state = State::Idle;
        m_editor.setWriteEnabled(sameDrive);
        if (answer == Prompt::Answer::Yes)
            m_prompt.message(textFor(TextId::WriteDriveChanged, english),
                             textFor(TextId::ErrorTitle, english), Prompt::Buttons::Ok,
                             Prompt::Icon::Critical);
        return;
    }
    m_g.PrmBlock = 0;
    queueBlock();
    // Confirmed: the block goes as soon as the line is free, now if nothing is outstanding.
    m_link.sendWhenFree();
}

void ParamTransfer::OnWriteAck()
{
    if (m_state != State::Writing)
        return;
    // Another block means the sequence was cancelled while this answer was on its way: the
    // write is over.
    if (!m_link.answeredCommand().startsWith(m_g.PrmBlock == 0 ? "W;00" : "W;01")) {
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
    m_editor.setWriteEnabled(writeAllowed());
    m_g.EepWriteState = 2;
    Q_EMIT blockWritten(acked, m_blockTexts[acked], m_state == State::Idle);
}
