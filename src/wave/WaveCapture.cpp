#include "WaveCapture.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Numbers.h"

QByteArray ReqT(const AppGlobals &g, int runFlag, int edge, int source, int statusIndex)
{
    // A negative value goes out as four hex digits.
    const auto c = static_cast<qint16>(runFlag * 128 + g.DialPosition[2] * 32 + edge * 8 + source);
    return "T;" + num::hex16(c).toLatin1() + ';' + num::hex16(g.TriggerPosition).toLatin1() + ';' +
           num::hex16(static_cast<qint16>(statusIndex)).toLatin1();
}

namespace wave {

CaptureController::CaptureController(AppGlobals &g, DriveLink &link, CaptureRecord &record,
                                     QObject *parent)
    : QObject(parent), m_g(g), m_link(link), m_record(record)
{
    m_link.setHandler(QStringLiteral("T"), [this](const DriveAnswer &a) { onAnswer(a); });
    m_link.addRequestSource([this] {
        const bool polled = m_polled && m_polled();
        // Not again at the time-out of its own request: a disarm the drive does not answer is
        // a lost exchange like any other, not a request sent over and over.
        if (polled || !m_disarmPending || m_state != State::Idle || m_link.isOutstanding("T"))
            return QByteArray();
        return request();
    });
    // A disarm given up (Cancel, or the device gone) is not asked again on its own; the next
    // capture disarms first all the same, as the drive's state is unknown.
    connect(&m_link, &DriveLink::exchangeCancelled, this, [this] {
        if (m_state == State::Idle)
            m_disarmPending = false;
    });
    // The drive on the line may not be the one that was armed or disarmed.
    connect(&m_link, &DriveLink::portStateChanged, this, &CaptureController::lineChanged);
    connect(&m_link, &DriveLink::linkDownChanged, this, &CaptureController::lineChanged);
    connect(&m_link, &DriveLink::timedOut, this, &CaptureController::lineChanged);
    connect(&m_link, &DriveLink::familyAdapting, this, &CaptureController::lineChanged);
}

QByteArray CaptureController::request()
{
    const ListIndices l = m_lists ? m_lists() : ListIndices{};
    m_sentFor = m_capture;
    m_sentRun = runFlag();
    if (m_sentRun == 1)
        m_knownDisarmed = false;
    return ReqT(m_g, m_sentRun, l.trigEdge, l.trigSource, l.statusSel);
}

void CaptureController::start()
{
    ++m_capture;
    m_got = 0;
    m_handled = 0;
    m_restarts = 0;
    m_lateBlocks = false;
    m_settings = captureSettings(m_g, m_lists ? m_lists() : ListIndices{});
    // Arming a drive that may still hold an earlier capture would hand out its blocks.
    m_state = m_knownDisarmed && !m_disarmPending ? State::Armed : State::Disarming;
}

void CaptureController::cancel()
{
    if (m_state == State::Idle)
        return;
    // A late block 8 may still complete the record, as long as it finishes this capture.
    m_lateBlocks = m_state == State::Armed;
    finish(Outcome::Cancelled);
}

void CaptureController::timeOut()
{
    if (m_state != State::Idle)
        finish(Outcome::TimedOut);
}

void CaptureController::finish(Outcome outcome)
{
    m_state = State::Idle;
    m_disarmPending = true;
    m_link.sendWhenFree();
    Q_EMIT ended(outcome);
}

void CaptureController::armAfresh()
{
    m_got = 0;
    m_handled = 0;
    ++m_restarts;
    ++m_capture;  // blocks asked for before this are not this capture's
    m_state = State::Disarming;
    Q_EMIT restarted();
}

void CaptureController::lineChanged()
{
    m_knownDisarmed = false;
    m_lateBlocks = false;
    if (m_state == State::Armed)
        armAfresh();
}

void CaptureController::onAnswer(const DriveAnswer &answer)
{
    const bool ours = m_sentFor == m_capture;
    if (m_sentRun == 0) {
        // The drive dropped whatever it held: the next arming starts from nothing.
        m_knownDisarmed = true;
        m_disarmPending = false;
        if (m_state == State::Disarming && ours) {
            m_state = State::Armed;
            m_link.sendWhenFree();
            return;
        }
        if (!m_lateBlocks || !ours)
            return;
        m_lateBlocks = false;  // the last answer that may still carry this capture's block 8
    } else if (!ours || (m_state != State::Armed && !m_lateBlocks)) {
        return;
    }
    const int b = storeWaveBlock(m_record, answer.fields);
    if (b == 0)
        return;  // not triggered yet
    if (m_handled == 0)
        Q_EMIT triggered();
    m_got |= 1u << b;
    m_handled = std::min(m_handled + 1, 8);
    Q_EMIT progress(m_handled);
    if (b != 8)
        return;
    if (m_got != 0x1FEu) {
        // Blocks of an earlier capture would fill the gaps.
        if (m_state == State::Armed)
            armAfresh();
        return;
    }
    m_settings.time = QDateTime::currentDateTime();
    m_record.settings[0] = m_settings;
    RotateRecord(m_record, 1);
    const QString diag = RotateRecord(m_record, 0);
    const bool wasRunning = m_state == State::Armed;
    m_lateBlocks = false;
    m_state = State::Idle;
    m_disarmPending = true;
    Q_EMIT completed(diag);
    if (wasRunning)
        Q_EMIT ended(Outcome::Completed);
}

}  // namespace wave
