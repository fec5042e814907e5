/*
 * Decides what of one answer frame reaches the line. Forced drops are counted off first, without
 * drawing; otherwise six numbers are drawn every time and compared with the rates. The answer may
 * then be lost, have one of its low seven bits flipped at a random position, or get one to eight
 * noise bytes put in front.
 */
#include "SimFaults.h"

#include "SimFraming.h"

QByteArray SimFaults::apply(const QByteArray &frame)
{
    if (frame.isEmpty())
        return {};
    if (m_dropNext > 0) {
        --m_dropNext;
        return {};
    }
    // Every answer draws the same numbers, so a seed gives the same faults whatever they hit.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double drop = unit(m_rng), corrupt = unit(m_rng), garbage = unit(m_rng);
    const quint32 where = m_rng(), bit = m_rng(), count = m_rng();
    if (drop < m_rates.drop)
        return {};
    QByteArray out = frame;
    if (corrupt < m_rates.corrupt)
        out[int(where % quint32(out.size()))] ^= char(1u << (bit % 7));
    if (garbage < m_rates.garbage) {
        QByteArray noise;
        while (noise.size() < int(1 + count % 8)) {
            const char c = char(m_rng() & 0xFF);
            if (c != SimFraming::kStx && c != SimFraming::kEtx && c != SimFraming::kEot)
                noise += c;
        }
        out.prepend(noise);
    }
    return out;
}
