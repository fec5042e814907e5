#pragma once

#include "TrendChannels.h"
#include "TrendSeries.h"

#include <QList>
#include <QString>
#include <optional>

namespace trend {

// The drive the samples came from from a time on. A new connection starts a new stretch.
struct DriveMark
{
    qint64 t = 0;
    quint64 connection = 0;
    QString family;
    QString version;
};

// Everything the recorder has kept: one series per answer kind, and which drive they came from.
// Memory is fixed by the capacity, taken once: with the default, each series holds 2^20 samples
// (24 h at 12 answers a second each, more than a 9600-baud line carries), in about 76 MiB.
class TrendStore
{
public:
    static constexpr qsizetype kDefaultCapacity = qsizetype(1) << 20;
    explicit TrendStore(qsizetype capacity = kDefaultCapacity);

    TrendSeries &series(Source s) { return m_series[int(s)]; }
    const TrendSeries &series(Source s) const { return m_series[int(s)]; }

    // fields: the numeric fields of a "VV" answer (absent ones count as 0).
    void addValues(qint64 t, const QList<qint32> &fields);
    void addStatus(qint64 t, quint32 word);
    void addIo(qint64 t, quint32 word);
    void addGap(Source s, qint64 t);
    // The drive from a time on; another family or version breaks every series here.
    void markDrive(const DriveMark &mark);
    const QList<DriveMark> &drives() const { return m_drives; }
    void clear();

    qsizetype bytes() const;
    bool isEmpty() const;
    qint64 firstTime() const;  // of the oldest sample held (0 when empty)
    qint64 lastTime() const;

    // A channel's value at time t: its last sample at or before t, none when that is a gap or
    // there is none. A flag is 1 while on.
    std::optional<qint32> valueAt(int channel, qint64 t) const;
    // A channel over [t0, t1): for a flag, lo/hi are 0 or 1.
    Span span(int channel, qint64 t0, qint64 t1) const;

private:
    TrendSeries m_series[kSources];
    QList<DriveMark> m_drives;
};

// A flag's 0/1 span from the span of its word (AND in lo, OR in hi).
Span flagSpan(const Channel &c, const Span &word);

}  // namespace trend
