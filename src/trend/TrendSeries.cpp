#include "TrendSeries.h"

#include <algorithm>

namespace trend {

namespace {

constexpr quint64 blockSize(int level)  // level 1..kLevels
{
    return quint64(1) << (TrendSeries::kFanBits * level);
}

}  // namespace

TrendSeries::TrendSeries(std::vector<Fold> folds, qsizetype capacity) : m_folds(std::move(folds))
{
    const qsizetype blocks = std::max<qsizetype>(1, (capacity + kTopBlock - 1) / kTopBlock);
    m_capacity = blocks * kTopBlock;
    m_time.assign(size_t(m_capacity), 0);
    m_values.assign(size_t(m_capacity) * m_folds.size(), 0);
    m_gaps.assign(size_t(m_capacity / 64), 0);
    for (int level = 1; level <= kLevels; ++level)
        m_blocks[level - 1].assign(
            size_t(m_capacity / qsizetype(blockSize(level))) * m_folds.size(), Span{});
}

qsizetype TrendSeries::bytes() const
{
    qsizetype n = qsizetype(m_time.size() * sizeof(qint64) + m_values.size() * sizeof(qint32) +
                            m_gaps.size() * sizeof(quint64));
    for (const auto &level : m_blocks)
        n += qsizetype(level.size() * sizeof(Span));
    return n;
}

void TrendSeries::clear()
{
    m_begin = m_end = 0;
    m_last = std::numeric_limits<qint64>::min();
}

void TrendSeries::append(qint64 t, const qint32 *values)
{
    push(t, values, false);
}

void TrendSeries::appendGap(qint64 t)
{
    push(t, nullptr, true);
}

bool TrendSeries::isGap(qsizetype i) const
{
    const qsizetype s = slot(i);
    return (m_gaps[size_t(s / 64)] >> (s % 64)) & 1u;
}

void TrendSeries::fold(Span &s, int column, qint32 v) const
{
    if (!s.any) {
        s.lo = s.hi = v;
    } else if (m_folds[size_t(column)] == Fold::MinMax) {
        s.lo = std::min(s.lo, v);
        s.hi = std::max(s.hi, v);
    } else {
        s.lo &= v;
        s.hi |= v;
    }
    s.any = true;
}

void TrendSeries::merge(Span &s, int column, const Span &b) const
{
    if (b.gap)
        s.gap = true;
    if (!b.any)
        return;
    if (!s.any) {
        s.lo = b.lo;
        s.hi = b.hi;
    } else if (m_folds[size_t(column)] == Fold::MinMax) {
        s.lo = std::min(s.lo, b.lo);
        s.hi = std::max(s.hi, b.hi);
    } else {
        s.lo &= b.lo;
        s.hi |= b.hi;
    }
    s.any = true;
}

const Span &TrendSeries::block(int level, quint64 seq, int column) const
{
    const auto &blocks = m_blocks[level - 1];
    const quint64 perLevel = quint64(m_capacity) / blockSize(level);
    return blocks[size_t((seq / blockSize(level)) % perLevel) * m_folds.size() + size_t(column)];
}

void TrendSeries::push(qint64 t, const qint32 *values, bool gap)
{
    if (size() == m_capacity)
        ++m_begin;  // the oldest sample gives way
    const quint64 seq = m_end++;
    const size_t s = size_t(seq % quint64(m_capacity));
    m_last = std::max(m_last, t);
    m_time[s] = m_last;
    const int w = width();
    quint64 &gapWord = m_gaps[s / 64];
    if (gap)
        gapWord |= quint64(1) << (s % 64);
    else
        gapWord &= ~(quint64(1) << (s % 64));
    for (int c = 0; c < w; ++c)
        m_values[s * size_t(w) + size_t(c)] = gap ? 0 : values[c];
    for (int level = 1; level <= kLevels; ++level) {
        const quint64 perLevel = quint64(m_capacity) / blockSize(level);
        Span *b = &m_blocks[level - 1][size_t((seq / blockSize(level)) % perLevel) * size_t(w)];
        const bool first = seq % blockSize(level) == 0;
        for (int c = 0; c < w; ++c) {
            if (first)
                b[c] = Span{};
            if (gap)
                b[c].gap = true;
            else
                fold(b[c], c, values[c]);
        }
    }
}

qsizetype TrendSeries::lowerBound(qint64 t) const
{
    qsizetype lo = 0, hi = size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (time(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

Span TrendSeries::span(int column, qsizetype i0, qsizetype i1) const
{
    Span out;
    i0 = std::clamp<qsizetype>(i0, 0, size());
    i1 = std::clamp<qsizetype>(i1, i0, size());
    quint64 s = m_begin + quint64(i0);
    const quint64 e = m_begin + quint64(i1);
    while (s < e) {
        int level = 0;
        while (level < kLevels && s % blockSize(level + 1) == 0 && s + blockSize(level + 1) <= e)
            ++level;
        if (level == 0) {
            const size_t sl = size_t(s % quint64(m_capacity));
            if ((m_gaps[sl / 64] >> (sl % 64)) & 1u)
                out.gap = true;
            else
                fold(out, column, m_values[sl * m_folds.size() + size_t(column)]);
            ++s;
        } else {
            merge(out, column, block(level, s, column));
            s += blockSize(level);
        }
    }
    return out;
}

}  // namespace trend
