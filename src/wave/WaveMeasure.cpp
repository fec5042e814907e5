/*
 * Pure functions behind the waveform cursors and the reference comparison; none of them keeps
 * state. Cursor readings come from the received set of the record (WaveValues[1], WaveStatus[1])
 * and are turned into text rows for the readout panel. A reference image is shifted so that its
 * trigger sample lines up with the current trigger, and then checked sample by sample against a
 * band given in percent of full scale. Samples map to pixels at two pixels per sample times the
 * picture scale.
 */
#include "WaveMeasure.h"

#include "Numbers.h"
#include "Texts.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace wave {

namespace {

int clampSample(int sample)
{
    // Every sample index is clamped to 0..kSamples-1, so any input gives a valid index.
    return std::clamp(sample, 0, kSamples - 1);
}

// A number as the CSV file writes it, without the blank that pads zero and positive values.
QString readoutNumber(double v)
{
    return num::formatGeneral(v).trimmed();
}

}  // namespace

std::optional<double> bandPercentFrom(const QString &text)
{
    bool ok = false;
    // The C locale makes the point the decimal separator whatever the user's locale. NaN fails the
    // range test, "12.5" gives 12.5, and "101" gives nullopt.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !(v >= 0 && v <= 100))
        return std::nullopt;
    return v;
}

int msPerSample(int timeBase)
{
    static const int kMs[4] = {2, 4, 8, 20};
    // An unknown time base gives 0 ms per sample, so every time reads 0.
    return timeBase >= 0 && timeBase <= 3 ? kMs[timeBase] : 0;
}

int triggerSample(int triggerPosition)
{
    // The product is taken before the division, and the integer division rounds down.
    return clampTrigger(triggerPosition) * kSamples / 30;
}

CursorReading readCursor(const CaptureRecord &rec, const AppGlobals &g, int sample, int statusIndex)
{
    const RecordSettings s = readSettings(rec, g);
    CursorReading r;
    r.sample = clampSample(sample);
    // Time is counted from the trigger sample. At 4 ms per sample, a sample 5 before the trigger
    // reads -20 ms.
    r.timeMs = double(r.sample - triggerSample(s.triggerPosition)) * msPerSample(s.timeBase);
    r.speedRpm = speedRpm(rec.WaveValues[1][r.sample][0], s.speedFullScale);
    r.torquePercent = torquePercent(rec.WaveValues[1][r.sample][1], s.torqueFullScale);
    r.statusOn = (rec.WaveStatus[1][r.sample] & statusMask(statusIndex)) != 0;
    return r;
}

CursorDelta cursorDelta(const CursorReading &a, const CursorReading &b)
{
    CursorDelta d;
    d.dtMs = b.timeMs - a.timeMs;
    // Frequency is set only for a non-zero interval. It uses |dt|, so a B before A still gives a
    // positive value: dt = -20 ms gives 50 Hz.
    if (d.dtMs != 0)
        d.frequencyHz = 1000.0 / std::abs(d.dtMs);
    d.dSpeedRpm = b.speedRpm - a.speedRpm;
    d.dTorquePercent = b.torquePercent - a.torquePercent;
    return d;
}

int stepCursor(int sample, int step)
{
    return clampSample(sample + step);
}

int sampleAtPixel(int x, int scale)
{
    // Each sample takes 2 * scale pixels, and adding half of that rounds to the nearest sample. At
    // scale 2, x = 5 gives floor(7/4) = 1 and x = 6 gives 2.
    const int pixelsPerSample = 2 * std::max(scale, 1);
    return clampSample(int(std::floor((x + pixelsPerSample / 2.0) / pixelsPerSample)));
}

int cursorPixel(int sample, int scale)
{
    // The inverse of sampleAtPixel: at scale 2, sample 3 is at x = 12.
    return 2 * std::max(scale, 1) * clampSample(sample);
}

QVector<ReadoutRow> readoutRows(const CursorReading &a, const CursorReading &b, bool english)
{
    auto text = [english](TextId id) { return textFor(id, english); };
    auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const CursorDelta d = cursorDelta(a, b);
    // Delta rows leave the B column empty, and the frequency shows "-" when the interval is zero.
    return {
        {text(TextId::Sample), QString::number(a.sample), QString::number(b.sample)},
        {text(TextId::Time), readoutNumber(a.timeMs), readoutNumber(b.timeMs)},
        {text(TextId::Speed), readoutNumber(a.speedRpm), readoutNumber(b.speedRpm)},
        {text(TextId::Torque), readoutNumber(a.torquePercent), readoutNumber(b.torquePercent)},
        {text(TextId::Status), bit(a.statusOn), bit(b.statusOn)},
        {text(TextId::DeltaT), readoutNumber(d.dtMs), {}},
        {text(TextId::Frequency),
         d.frequencyHz ? readoutNumber(*d.frequencyHz) : QStringLiteral("-"),
         {}},
        {text(TextId::DeltaSpeed), readoutNumber(d.dSpeedRpm), {}},
        {text(TextId::DeltaTorque), readoutNumber(d.dTorquePercent), {}},
    };
}

AlignedReference alignReference(const WaveImage &reference, int currentTriggerPosition)
{
    AlignedReference r;
    // A positive shift moves the reference later. With shift 3, i runs from 3 and i = 3 reads j =
    // 0. With shift -3, i stops at kSamples-4, whose j is the last sample. Samples outside [first,
    // last] keep their default values.
    r.shift =
        triggerSample(currentTriggerPosition) - triggerSample(reference[kWordTriggerPosition]);
    r.first = std::max(0, r.shift);
    r.last = std::min(kSamples - 1, kSamples - 1 + r.shift);
    for (int i = r.first; i <= r.last; ++i) {
        const int j = i - r.shift;
        // Reference words are reordered to {speed, torque} so that they index by channel like
        // WaveValues.
        r.values[i] = {reference[3 * j + 2], reference[3 * j + 1]};
        r.status[i] = reference[3 * j];
    }
    return r;
}

QVector<QPoint> referencePoints(const AlignedReference &ref, int channel, double factor, int zeroY,
                                double rawOffset)
{
    QVector<QPoint> pts;
    // first > last when the shift leaves no overlap, hence max(0, …).
    pts.reserve(std::max(0, ref.last - ref.first + 1));
    for (int i = ref.first; i <= ref.last; ++i)
        pts.append(
            QPoint(cursorX(i), traceY(ref.values[i][channel] + rawOffset, factor, zeroY, 0)));
    return pts;
}

double bandHalfWidth(int channel, double percent, qint16 speedFullScale, qint16 torqueFullScale)
{
    const qint16 fullScale = channel == 0 ? speedFullScale : torqueFullScale;
    // A negative percent counts as 0. For example, 5 % of a full scale of 4000 is 200 counts.
    return std::max(percent, 0.0) * fullScale / 100.0;
}

BandCheck checkBand(const CaptureRecord &r, const AppGlobals &g, const AlignedReference &ref,
                    int channel, double percent)
{
    BandCheck c;
    const RecordSettings s = readSettings(r, g);
    // In whole counts times 100, so that a sample exactly on the band's edge is within it.
    const double limit =
        std::max(percent, 0.0) * (channel == 0 ? s.speedFullScale : s.torqueFullScale);
    // compared counts the samples where the reference overlaps the record. The test |diff| * 100 >
    // limit avoids a division: with 5 % of 4000 the limit is 20000, so a diff of 200 is within the
    // band.
    for (int i = ref.first; i <= ref.last; ++i) {
        ++c.compared;
        const int diff = r.WaveValues[1][i][channel] - ref.values[i][channel];
        if (std::abs(diff) * 100.0 > limit)
            c.outside.append(i);
    }
    return c;
}

QString compressRuns(const QVector<int> &samples)
{
    QStringList parts;
    // Expects ascending samples and joins consecutive runs: [3, 4, 5, 9] gives "3-5, 9", and an
    // empty list gives "".
    for (qsizetype k = 0; k < samples.size();) {
        qsizetype end = k;
        while (end + 1 < samples.size() && samples[end + 1] == samples[end] + 1)
            ++end;
        parts << (end == k ? QString::number(samples[k])
                           : QStringLiteral("%1-%2").arg(samples[k]).arg(samples[end]));
        k = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString bandVerdict(int channel, const BandCheck &check, bool english)
{
    QString verdict;
    // compared is 0 only when the aligned reference does not overlap the record.
    if (check.compared == 0)
        verdict = textFor(TextId::NothingToCompare, english);
    else if (check.outside.isEmpty())
        verdict = textFor(TextId::WithinBand, english);
    else
        verdict = textFor(TextId::OutsideBand, english).arg(compressRuns(check.outside));
    const TextId name = channel == 0 ? TextId::SpeedName : TextId::TorqueName;
    return textFor(name, english) + QStringLiteral(": ") + verdict;
}

int pictureScale(const QSize &available, const QSize &base)
{
    if (base.width() <= 0 || base.height() <= 0)
        return 1;
    // The whole-number fit is clamped to 1..3. For example, 1300×700 over 600×300 gives min(2, 2)
    // = 2, and a non-positive base gives 1.
    const int fit = std::min(available.width() / base.width(), available.height() / base.height());
    return std::clamp(fit, 1, 3);
}

}  // namespace wave
