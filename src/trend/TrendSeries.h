#pragma once

#include <QtGlobal>
#include <limits>
#include <memory>
#include <vector>

namespace trend {

// How a column is summarised over a block of samples: smallest and largest value, or (for a word
// of flags) the AND and the OR of the words, which give every bit's lowest and highest state.
enum class Fold : quint8 { MinMax, Bits };

// What a stretch of samples of one column holds.
struct Span
{
    qint32 lo = 0;     // MinMax: smallest value; Bits: AND of the words
    qint32 hi = 0;     // MinMax: largest value; Bits: OR of the words
    bool any = false;  // at least one value
    bool gap = false;  // at least one lost answer
};

// Samples of one kind of answer, oldest first, in a ring of fixed capacity: the memory is taken
// once, and the oldest samples make room for new ones. A lost answer is a sample of its own (a gap)
// with a time and no values. A pyramid of block summaries (8, 64, ... 262144 samples) keeps
// the cost of summarising any stretch small however long the recording.
class TrendSeries
{
public:
    static constexpr int kFanBits = 3;  // 8 samples per block, 8 blocks per block above
    static constexpr int kLevels = 6;
    static constexpr qsizetype kTopBlock = qsizetype(1) << (kFanBits * kLevels);

    // Capacity is rounded up to a power of two, at least one top block.
    TrendSeries(std::vector<Fold> folds, qsizetype capacity);

    int width() const { return int(m_folds.size()); }
    qsizetype capacity() const { return m_capacity; }
    // The memory the series holds, whatever its fill.
    qsizetype bytes() const;

    // Times never go back: an earlier time is taken as the last one.
    void append(qint64 t, const qint32 *values);
    void appendGap(qint64 t);
    void clear();

    // Samples held, index 0 the oldest.
    qsizetype size() const { return qsizetype(m_end - m_begin); }
    qint64 time(qsizetype i) const { return m_time[slot(i)]; }
    bool isGap(qsizetype i) const;
    qint32 value(qsizetype i, int column) const { return m_values[slot(i) * width() + column]; }
    // First index whose time is at or after t (size() when none).
    qsizetype lowerBound(qint64 t) const;
    // Samples dropped so far to make room.
    quint64 dropped() const { return m_begin; }

    // Summary of one column over the samples [i0, i1).
    Span span(int column, qsizetype i0, qsizetype i1) const;

private:
    qsizetype slot(qsizetype i) const { return qsizetype((m_begin + quint64(i)) & m_mask); }
    void push(qint64 t, const qint32 *values, bool gap);
    void fold(Span &s, int column, qint32 v) const;
    template <Fold F>
    Span spanOf(int column, quint64 s, quint64 e) const;

    std::vector<Fold> m_folds;
    qsizetype m_capacity = 0;
    quint64 m_mask = 0;
    quint64 m_begin = 0;  // sequence number of the oldest sample held
    quint64 m_end = 0;    // sequence number of the next sample
    qint64 m_last = std::numeric_limits<qint64>::min();
    // Taken uninitialised: the pages become memory only as samples fill them, so a recorder that
    // never records costs nothing. Every slot and block is written before it is read.
    struct Block
    {
        qint32 lo;
        qint32 hi;
        bool any;
        bool gap;
    };
    std::unique_ptr<qint64[]> m_time;
    std::unique_ptr<qint32[]> m_values;
    std::unique_ptr<quint64[]> m_gaps;           // one bit per slot
    std::unique_ptr<Block[]> m_blocks[kLevels];  // per level: slot-block * width + column
    qsizetype m_blockCount[kLevels] = {};
};

}  // namespace trend
