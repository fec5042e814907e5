/*
 * Holds one series per answer source and the list of drive marks, and answers channel queries by
 * mapping a channel to its series and column. A values answer keeps a fixed set of fields as
 * MinMax columns; the status and I/O words are single Bits columns. Flag channels read one bit of
 * their word: valueAt turns the word into 0 or 1, and span converts the word's AND/OR span with
 * flagSpan.
 */
#include "TrendStore.h"

#include <algorithm>

namespace trend {

// The order here must match int(Source), since series() indexes m_series by it.
TrendStore::TrendStore(qsizetype capacity)
    : m_series{TrendSeries(std::vector<Fold>(kValueColumns, Fold::MinMax), capacity),
               TrendSeries({Fold::Bits}, capacity), TrendSeries({Fold::Bits}, capacity)}
{
}

void TrendStore::addValues(qint64 t, const QList<qint32> &fields)
{
    // Picks the kept fields by kValueFields; QList::value gives 0 for an index past the end, so a
    // short answer records zeros.
    qint32 v[kValueColumns];
    for (int c = 0; c < kValueColumns; ++c)
        v[c] = fields.value(kValueFields[c]);
    series(Source::Values).append(t, v);
}

void TrendStore::addStatus(qint64 t, quint32 word)
{
    // The unsigned word is stored bit for bit in the signed column; flag reads cast it back to
    // unsigned.
    const qint32 v = qint32(word);
    series(Source::Status).append(t, &v);
}

void TrendStore::addIo(qint64 t, quint32 word)
{
    const qint32 v = qint32(word);
    series(Source::Io).append(t, &v);
}

void TrendStore::addGap(Source s, qint64 t)
{
    series(s).appendGap(t);
}

void TrendStore::markDrive(const DriveMark &mark)
{
    // A mark equal to the last one in connection, family and version is dropped, so repeated
    // reports leave a single entry.
    if (!m_drives.isEmpty() && m_drives.last().connection == mark.connection &&
        m_drives.last().family == mark.family && m_drives.last().version == mark.version)
        return;
    // Another drive breaks every trace; the same one on a new connection (after a time-out, whose
    // lost answer is a gap already) only notes it.
    const bool other = !m_drives.isEmpty() && (m_drives.last().family != mark.family ||
                                               m_drives.last().version != mark.version);
    // Only series whose last sample is a real value get a gap, so two drive changes in a row add
    // no second gap.
    if (other && !isEmpty()) {
        for (auto &s : m_series) {
            if (s.size() > 0 && !s.isGap(s.size() - 1))
                s.appendGap(mark.t);
        }
    }
    m_drives.append(mark);
}

void TrendStore::clear()
{
    for (auto &s : m_series)
        s.clear();
    m_drives.clear();
}

qsizetype TrendStore::bytes() const
{
    qsizetype n = 0;
    for (const auto &s : m_series)
        n += s.bytes();
    return n;
}

bool TrendStore::isEmpty() const
{
    return std::all_of(std::begin(m_series), std::end(m_series),
                       [](const TrendSeries &s) { return s.size() == 0; });
}

qint64 TrendStore::firstTime() const
{
    std::optional<qint64> t;
    for (const auto &s : m_series) {
        if (s.size() > 0)
            t = t ? std::min(*t, s.time(0)) : s.time(0);
    }
    return t.value_or(0);
}

qint64 TrendStore::lastTime() const
{
    std::optional<qint64> t;
    for (const auto &s : m_series) {
        if (s.size() > 0)
            t = t ? std::max(*t, s.time(s.size() - 1)) : s.time(s.size() - 1);
    }
    return t.value_or(0);
}

std::optional<qint32> TrendStore::valueAt(int channel, qint64 t) const
{
    const Channel &c = channels().at(channel);
    const TrendSeries &s = series(c.source);
    // lowerBound(t + 1) is the first sample after t, so the one before it is the last at or before
    // t; with samples at 1000 and 2000, t=1500 gives index 0.
    const qsizetype i = s.lowerBound(t + 1) - 1;  // last sample at or before t
    if (i < 0 || s.isGap(i))
        return std::nullopt;
    const qint32 v = s.value(i, c.column);
    // A flag gives 1 or 0 from flagOn on its word; a numeric channel gives the raw column value.
    return c.isFlag() ? qint32(c.flagOn(quint32(v))) : v;
}

// A bit's lowest state is its AND bit and its highest its OR bit; for an on-when-clear flag both
// are inverted and swapped. A bit that was 0 in some words and 1 in others gives lo 0, hi 1 either
// way.
Span flagSpan(const Channel &c, const Span &word)
{
    Span out = word;
    const qint32 andBit = (quint32(word.lo) >> c.bit) & 1u;
    const qint32 orBit = (quint32(word.hi) >> c.bit) & 1u;
    out.lo = c.onWhenClear ? 1 - orBit : andBit;
    out.hi = c.onWhenClear ? 1 - andBit : orBit;
    return out;
}

Span TrendStore::span(int channel, qint64 t0, qint64 t1) const
{
    const Channel &c = channels().at(channel);
    const TrendSeries &s = series(c.source);
    // Times become indices through lowerBound, so [t0, t1) covers samples with t0 <= time < t1.
    const Span raw = s.span(c.column, s.lowerBound(t0), s.lowerBound(t1));
    return c.isFlag() ? flagSpan(c, raw) : raw;
}

}  // namespace trend
