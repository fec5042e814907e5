/*
 * Measures the time between consecutive link ticks and, every 50 ticks, prints the largest gap in
 * whole milliseconds to standard error before starting a new window.
 */
#include "TickGapLog.h"

#include "DriveLink.h"

#include <cstdio>

TickGapLog::TickGapLog(DriveLink &link, QObject *parent) : QObject(parent)
{
    m_clock.start();
    connect(&link, &DriveLink::ticked, this, &TickGapLog::onTick);
}

void TickGapLog::onTick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // The first tick has no earlier one (the mark is -1), so it only sets the mark.
    if (m_lastTickNs >= 0)
        m_maxGapNs = qMax(m_maxGapNs, now - m_lastTickNs);
    m_lastTickNs = now;
    if (++m_ticks < 50)
        return;
    std::fprintf(stderr, "ktv410-ticks: %d max-gap-ms=%lld\n", m_ticks,
                 static_cast<long long>(m_maxGapNs / 1000000));
    std::fflush(stderr);
    m_ticks = 0;
    m_maxGapNs = 0;
}
