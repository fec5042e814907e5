/*
 * Keeps a fixed ring of samples for one answer kind, addressed by ever-growing sequence numbers
 * masked into slots, with a gap bitmap and a six-level pyramid of per-column block summaries. push
 * writes a new sample's time, values and gap bit, then folds it into the block of every level that
 * contains it, starting each block afresh at its first sample. span turns indices into sequence
 * numbers, and spanOf walks them, taking the largest aligned block that fits and single slots at
 * the edges.
 */
#include "TrendSeries.h"

#include <algorithm>

namespace trend {

namespace {

// Samples covered by one block at a level: 2^(3*level), so 8 at level 1, 64 at level 2 and 262144
// at level 6.
constexpr quint64 blockSize(int level)  // level 1..kLevels
{
    return quint64(1) << (TrendSeries::kFanBits * level);
}

}  // namespace

TrendSeries::TrendSeries(std::vector<Fold> folds, qsizetype capacity) : m_folds(std::move(folds))
{
    // A power of two: slots and blocks are found by masks, not divisions.
    m_capacity = kTopBlock;
    // Doubling from kTopBlock (262144) keeps the capacity a power of two and a whole number of top
    // blocks; a request for 1,000,000 gives 1,048,576.
    while (m_capacity < capacity)
        m_capacity *= 2;
    m_mask = quint64(m_capacity) - 1;
    m_time.reset(new qint64[size_t(m_capacity)]);
    m_values.reset(new qint32[size_t(m_capacity) * m_folds.size()]);
    // One bit per slot; the capacity is a power of two of at least 262144, so it divides by 64
    // exactly.
    m_gaps.reset(new quint64[size_t(m_capacity / 64)]);
    for (int level = 1; level <= kLevels; ++level) {
        // Each level holds capacity / blockSize blocks per column; with capacity 2^20, level 1 has
        // 131072 blocks times the width.
        m_blockCount[level - 1] = m_capacity / qsizetype(blockSize(level)) * width();
        m_blocks[level - 1].reset(new Block[size_t(m_blockCount[level - 1])]);
    }
}

qsizetype TrendSeries::bytes() const
{
    qsizetype n = m_capacity * qsizetype(sizeof(qint64) + width() * sizeof(qint32)) +
                  m_capacity / 64 * qsizetype(sizeof(quint64));
    for (qsizetype count : m_blockCount)
        n += count * qsizetype(sizeof(Block));
    return n;
}

void TrendSeries::clear()
{
    // Only the bounds and the time floor are reset; sequence numbers restart at 0, so the first
    // new sample opens a fresh block at every level.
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
    // The slot's bit in its 64-bit gap word: slot 130 is bit 2 of word 2.
    return (m_gaps[size_t(s / 64)] >> (s % 64)) & 1u;
}

// Merges one value into a running span: the first value sets both ends; after that MinMax widens
// lo and hi, and Bits ANDs into lo and ORs into hi, so a bit still set in lo was set in every
// word.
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

void TrendSeries::push(qint64 t, const qint32 *values, bool gap)
{
    // When full, dropping the oldest first keeps size() at capacity and frees the slot the new
    // sequence number masks to.
    if (size() == m_capacity)
        ++m_begin;  // the oldest sample gives way
    const quint64 seq = m_end++;
    const size_t s = size_t(seq & m_mask);
    // Clamping to the latest time keeps times non-decreasing, which lowerBound's binary search
    // relies on; gaps are stamped the same way.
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
        // perLevel masks the block index into the level's ring: with capacity 2^20, level 1 has
        // 2^17 blocks and sequence 8 lands in block 1.
        const quint64 perLevel = m_mask >> (kFanBits * level);
        Block *b = &m_blocks[level - 1][size_t((seq >> (kFanBits * level)) & perLevel) * size_t(w)];
        // A sample whose sequence number is a multiple of the block size opens the block, so
        // whatever the sample that held this position one lap earlier left there is discarded, not
        // merged.
        const bool first = (seq & (blockSize(level) - 1)) == 0;
        for (int c = 0; c < w; ++c) {
            Span s = first ? Span{} : Span{b[c].lo, b[c].hi, b[c].any, b[c].gap};
            // A gap marks the block but adds no value, so a block made only of gaps keeps any
            // false.
            if (gap)
                s.gap = true;
            else
                fold(s, c, values[c]);
            b[c] = {s.lo, s.hi, s.any, s.gap};
        }
    }
}

qsizetype TrendSeries::lowerBound(qint64 t) const
{
    // Valid because push keeps times non-decreasing; among equal times the first index is
    // returned.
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

template <Fold F>
Span TrendSeries::spanOf(int column, quint64 s, quint64 e) const
{
    qint32 lo = 0, hi = 0;
    bool any = false, gap = false;
    const auto take = [&](qint32 a, qint32 b) {
        if (!any) {
            lo = a;
            hi = b;
            any = true;
        } else if constexpr (F == Fold::MinMax) {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        } else {
            lo &= a;
            hi |= b;
        }
    };
    const size_t w = m_folds.size();
    // Each step climbs to the highest level whose block starts at s and ends by e. For s=5 and
    // e=80 this takes slots 5, 6 and 7 one by one, then nine level-1 blocks covering 8 to 79.
    // Since s and e lie within the held range, every block used was built from exactly the samples
    // it covers.
    while (s < e) {
        int level = 0;
        while (level < kLevels && (s & (blockSize(level + 1) - 1)) == 0 &&
               s + blockSize(level + 1) <= e)
            ++level;
        if (level == 0) {
            const size_t sl = size_t(s & m_mask);
            // A gap sets the span's gap flag but contributes no value.
            if ((m_gaps[sl / 64] >> (sl % 64)) & 1u) {
                gap = true;
            } else {
                const qint32 v = m_values[sl * w + size_t(column)];
                take(v, v);
            }
            ++s;
        } else {
            const int shift = kFanBits * level;
            const Block &b =
                m_blocks[level - 1][size_t((s >> shift) & (m_mask >> shift)) * w + size_t(column)];
            gap = gap || b.gap;
            if (b.any)
                take(b.lo, b.hi);
            s += blockSize(level);
        }
    }
    return {lo, hi, any, gap};
}

Span TrendSeries::span(int column, qsizetype i0, qsizetype i1) const
{
    // Indices are clamped into [0, size()] with i1 no less than i0, so a reversed request gives an
    // empty span with any false.
    i0 = std::clamp<qsizetype>(i0, 0, size());
    i1 = std::clamp<qsizetype>(i1, i0, size());
    const quint64 s = m_begin + quint64(i0), e = m_begin + quint64(i1);
    // The fold is picked once here, so the walk's take step is compiled for it instead of being
    // tested per value.
    return m_folds[size_t(column)] == Fold::MinMax ? spanOf<Fold::MinMax>(column, s, e)
                                                   : spanOf<Fold::Bits>(column, s, e);
}

}  // namespace trend
