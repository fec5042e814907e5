/*
 * Keeps a ring of the last 4096 samples, indexed by millisecond, and turns "T" requests into a
 * staged capture. answer arms it from the request fields, record stores each millisecond's sample
 * and tests the trigger, and finish copies 128 samples around the trigger into the record once
 * enough later samples exist. The state moves Idle, Armed, Triggered, Ready, and any request with
 * the run flag clear drops it back to Idle. In Ready each request hands out the next 16-sample
 * block.
 */
#include "SimCapture.h"

#include "SimFraming.h"

#include <algorithm>

namespace {

constexpr double kSpeedTriggerLevel = 50;   // rpm
constexpr double kTorqueTriggerLevel = 10;  // %
// For this source answer triggers at arming, so record never tests it.
constexpr int kManual = 3;                  // the source that triggers at once

}  // namespace

void SimCapture::reset(const SimMotion::Sample &rest)
{
    m_state = State::Idle;
    // Slots not yet written read as the rest sample instead of zeroed data.
    m_ring.fill(rest);
}

void SimCapture::record(qint64 now, const SimMotion::Sample &sample)
{
    // Overwrites the sample taken 4096 ms earlier.
    m_ring[now % kRing] = sample;
    if (m_state == State::Armed && m_source != kManual && triggered(now)) {
        m_triggerAt = now;
        m_state = State::Triggered;
    }
    // Runs every millisecond, so a Triggered capture turns Ready as soon as its last sample is in;
    // in any other state it does nothing.
    finish(now);
}

// Compares the sample of now with the one a time base earlier, on the capture's own time base.
bool SimCapture::triggered(qint64 now) const
{
    // The test runs only at whole intervals after arming, so prev is never older than the arming.
    // For example, with interval 4 and arming at 100, it runs at 104, 108, and so on.
    const qint64 since = now - m_armedAt;
    if (since <= 0 || since % m_interval != 0)
        return false;
    const SimMotion::Sample &cur = m_ring[now % kRing];
    const SimMotion::Sample &prev = m_ring[(now - m_interval) % kRing];
    if (m_source == 2) {
        // Selector 0..4 picks status bit 12 down to 8, e.g. 2 gives bit 10; an even edge is a
        // rising bit, an odd one a falling bit.
        const quint16 mask = quint16(1u << (12 - std::clamp(m_statusSel, 0, 4)));
        const bool a = prev.status & mask, b = cur.status & mask;
        return (m_edge % 2 == 0) ? (!a && b) : (a && !b);
    }
    // Source 0 tests speed against 50 rpm and source 1 tests torque against 10 %. Edges 0 and 1
    // cross +level upward or downward, edges 2 and 3 cross -level downward or upward. For example,
    // speed going from 40 to 55 fires edge 0.
    const double level = m_source == 0 ? kSpeedTriggerLevel : kTorqueTriggerLevel;
    const double a = m_source == 0 ? prev.speed : prev.torque;
    const double b = m_source == 0 ? cur.speed : cur.torque;
    switch (m_edge) {
        case 0:
            return a < level && b >= level;
        case 1:
            return a >= level && b < level;
        case 2:
            return a > -level && b <= -level;
        default:
            return a <= -level && b > -level;
    }
}

// Once the samples after the trigger are in, the record is cut from the ring.
void SimCapture::finish(qint64 now)
{
    // Waits for the sample (127 - pre) intervals after the trigger; with pre 64 and interval 2
    // that is 126 ms later.
    if (m_state != State::Triggered || now < m_triggerAt + (kSamples - 1 - m_pre) * m_interval)
        return;
    // Times before millisecond 0 or already overwritten are clamped, so they repeat the oldest
    // sample available.
    const qint64 oldest = std::max<qint64>(0, now - kRing + 1);
    for (int i = 0; i < kSamples; ++i) {
        const qint64 t =
            std::clamp<qint64>(m_triggerAt + qint64(i - m_pre) * m_interval, oldest, now);
        m_record[i] = m_ring[t % kRing];
    }
    m_state = State::Ready;
    // Block numbers count from 1.
    m_nextBlock = 1;
}

QByteArray SimCapture::answer(const QByteArrayList &args, qint64 now, double torqueFullScale)
{
    using namespace SimField;
    qint32 c = 0, p = 0, k = 0;
    // C, P and K must each parse with arg16; otherwise the result is empty and no answer goes out.
    if (args.size() != 3 || !arg16(args[0], &c) || !arg16(args[1], &p) || !arg16(args[2], &k))
        return {};
    // Bit 7 of C is the run flag.
    if (!(c & 0x80)) {
        m_state = State::Idle;  // the run flag went back to 0: the capture is dropped
        return "T;" + num4(0);
    }
    // The fields are read only when arming; later requests with the run flag set just poll.
    if (m_state == State::Idle) {
        static constexpr int kIntervals[] = {2, 4, 8, 20};
        // Bits 5-6 of C pick the interval 2, 4, 8 or 20 ms, bits 3-4 the edge and bits 0-1 the
        // source.
        m_interval = kIntervals[(c >> 5) & 3];
        m_edge = (c >> 3) & 3;
        m_source = c & 3;
        // P 0..30 becomes a share of the 128 samples; P 15 gives 15*128/30 = 64 samples before the
        // trigger.
        m_pre = std::clamp(p, 0, 30) * kSamples / 30;
        m_statusSel = k;
        m_armedAt = now;
        m_state = State::Armed;
        if (m_source == kManual) {
            m_triggerAt = now;
            m_state = State::Triggered;
            finish(now);
        }
    }
    // Block number 0 with no samples means the capture is not ready yet.
    if (m_state != State::Ready)
        return "T;" + num4(0);
    const int b = m_nextBlock;
    m_nextBlock =
        std::min(kBlocks, m_nextBlock + 1);  // after the last block, it again until run is 0
    // A selector outside 0..4 reports every status bit as 0.
    const quint16 mask =
        (m_statusSel >= 0 && m_statusSel <= 4) ? quint16(1u << (12 - m_statusSel)) : quint16(0);
    const double speedFs = 6000;
    QByteArray body = "T;" + num4(b);
    for (int j = 0; j < kBlockSamples; ++j) {
        // Block b holds record samples (b-1)*16 to b*16-1, e.g. block 3 holds 32..47.
        const SimMotion::Sample &s = m_record[(b - 1) * kBlockSamples + j];
        body += ';' + num4(s.status & mask);
        // Torque goes from percent to raw: 50 % with a full scale of 1000 gives 500, which clip16
        // then bounds.
        body += ';' + num4(clip16(s.torque * torqueFullScale / 100.0));
        body += ';' + num4(clip16(s.speed * speedFs / 6000.0));
    }
    return body;
}
