#pragma once

#include "SimMotion.h"

#include <QByteArray>
#include <QByteArrayList>
#include <array>

// The triggered capture: the drive keeps a ring of the last samples, one per millisecond. A "T"
// request with the run flag arms a capture (time base, edge, source, pre-trigger share and
// status bit from its fields); once it has triggered and the samples after the trigger are in,
// 128 samples are cut from the ring and handed out in 8 blocks of 16, one block per request.
class SimCapture
{
public:
    static constexpr int kSamples = 128;
    static constexpr int kBlockSamples = 16;
    static constexpr int kBlocks = kSamples / kBlockSamples;

    // Back to idle, the ring filled with one sample (the motor at rest).
    void reset(const SimMotion::Sample &rest);
    // The sample of millisecond now; checks an armed trigger and completes a triggered capture.
    void record(qint64 now, const SimMotion::Sample &sample);
    // The answer body to "T;C;P;K" (empty: malformed, no answer). torqueFullScale is the raw
    // value of 100 % torque in this family's blocks.
    QByteArray answer(const QByteArrayList &args, qint64 now, double torqueFullScale);

private:
    enum class State { Idle, Armed, Triggered, Ready };
    bool triggered(qint64 now) const;
    void finish(qint64 now);

    static constexpr int kRing = 4096;
    std::array<SimMotion::Sample, kRing> m_ring{};
    State m_state = State::Idle;
    qint64 m_armedAt = 0;
    qint64 m_triggerAt = 0;
    int m_interval = 2;
    int m_edge = 0;
    int m_source = 0;
    int m_pre = 64;
    int m_statusSel = 0;
    int m_nextBlock = 1;
    std::array<SimMotion::Sample, kSamples> m_record{};
};
