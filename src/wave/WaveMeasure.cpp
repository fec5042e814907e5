#include "WaveMeasure.h"

#include "Numbers.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace wave {

namespace {

struct TextPair
{
    MeasureText id;
    const char *english;
    const char *japanese;
};

const TextPair kTexts[] = {
    {MeasureText::Sample, "Sample", "サンプル"},
    {MeasureText::Time, "Time [ms]", "時間 [ms]"},
    {MeasureText::Speed, "Speed [rpm]", "速度 [rpm]"},
    {MeasureText::Torque, "Torque [%]", "トルク [%]"},
    {MeasureText::Status, "Status", "状態"},
    {MeasureText::DeltaT, "Δt [ms]", "Δt [ms]"},
    {MeasureText::Frequency, "1/Δt [Hz]", "1/Δt [Hz]"},
    {MeasureText::DeltaSpeed, "ΔSpeed [rpm]", "Δ速度 [rpm]"},
    {MeasureText::DeltaTorque, "ΔTorque [%]", "Δトルク [%]"},
    {MeasureText::SpeedName, "Speed", "速度"},
    {MeasureText::TorqueName, "Torque", "トルク"},
    {MeasureText::WithinBand, "within band", "許容範囲内"},
    {MeasureText::OutsideBand, "outside band at samples %1", "許容範囲外 (サンプル %1)"},
    {MeasureText::NothingToCompare, "no samples to compare", "比較できるサンプルがありません"},
    {MeasureText::MenuWaveform, "Waveform(&V)", "波形(&V)"},
    {MeasureText::MenuCursors, "&Cursors", "カーソル(&C)"},
    {MeasureText::MenuLoadReference, "&Load reference...", "基準波形を開く(&L)..."},
    {MeasureText::MenuClearReference, "C&lear reference", "基準波形を消去(&R)"},
    {MeasureText::MenuBand, "&Tolerance band...", "許容範囲(&T)..."},
    {MeasureText::MenuSavePicture, "&Save picture...", "画像を保存(&S)..."},
    {MeasureText::MenuCopyPicture, "C&opy picture", "画像をコピー(&O)"},
    {MeasureText::PanelTitle, "Measurement", "測定"},
    {MeasureText::ReferenceNote, "Reference: %1", "基準波形: %1"},
    {MeasureText::BandNote, "Band: ±%1 % of full scale", "許容範囲: フルスケールの ±%1 %"},
    {MeasureText::ThisTime, "This time", "今回"},
    {MeasureText::Previous, "Previous", "前回"},
    {MeasureText::Reference, "Reference", "基準波形"},
    {MeasureText::PerDivision, "%1 %2/div", "%1 %2/目盛"},
    {MeasureText::Caption, "%1   %2 ms/sample   trigger %3, %4, position %5",
     "%1   %2 ms/サンプル   トリガ %3, %4, 位置 %5"},
    {MeasureText::Captured, "captured %1", "測定 %1"},
    {MeasureText::LoadedFromFile, "loaded from file %1", "ファイルから読込 %1"},
    {MeasureText::NotCaptured, "not captured yet", "未測定"},
    {MeasureText::BandPrompt, "Tolerance band around the reference, in % of full scale (0: off):",
     "基準波形の許容範囲 (フルスケールの %、0 で解除):"},
    {MeasureText::BandTitle, "Tolerance band", "許容範囲"},
    {MeasureText::BandInvalid, "Enter a number from 0 to 100.",
     "0 から 100 までの数値を入力してください。"},
    {MeasureText::PictureFilter, "PNG image(*.png)|*.png", "PNG 画像(*.png)|*.png"},
    {MeasureText::PictureNotSaved, "The picture could not be saved.", "画像を保存できませんでした"},
    {MeasureText::ErrorTitle, "Error", "エラー"},
};

int clampSample(int sample)
{
    return std::clamp(sample, 0, kSamples - 1);
}

// A number as the CSV file writes it, without the blank that pads zero and positive values.
QString readoutNumber(double v)
{
    return num::formatGeneral(v).trimmed();
}

}  // namespace

QString measureText(MeasureText id, bool english)
{
    for (const TextPair &t : kTexts)
        if (t.id == id)
            return QString::fromUtf8(english ? t.english : t.japanese);
    return QString();
}

std::optional<double> bandPercentFrom(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !(v >= 0 && v <= 100))
        return std::nullopt;
    return v;
}

int msPerSample(int timeBase)
{
    static const int kMs[4] = {2, 4, 8, 20};
    return timeBase >= 0 && timeBase <= 3 ? kMs[timeBase] : 0;
}

int triggerSample(int triggerPosition)
{
    return clampTrigger(triggerPosition) * kSamples / 30;
}

CursorReading readCursor(const AppGlobals &g, int sample, int statusIndex)
{
    CursorReading r;
    r.sample = clampSample(sample);
    r.timeMs = double(r.sample - triggerSample(g.TriggerPosition)) * msPerSample(g.DialPosition[2]);
    r.speedRpm = speedRpm(g.WaveValues[1][r.sample][0], g.SpeedFullScale);
    r.torquePercent = torquePercent(g.WaveValues[1][r.sample][1], g.TorqueFullScale);
    r.statusOn = (g.WaveStatus[1][r.sample] & statusMask(statusIndex)) != 0;
    return r;
}

CursorDelta cursorDelta(const CursorReading &a, const CursorReading &b)
{
    CursorDelta d;
    d.dtMs = b.timeMs - a.timeMs;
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
    const int pixelsPerSample = 2 * std::max(scale, 1);
    return clampSample(int(std::floor((x + pixelsPerSample / 2.0) / pixelsPerSample)));
}

int cursorPixel(int sample, int scale)
{
    return 2 * std::max(scale, 1) * clampSample(sample);
}

QVector<ReadoutRow> readoutRows(const CursorReading &a, const CursorReading &b, bool english)
{
    auto text = [english](MeasureText id) { return measureText(id, english); };
    auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const CursorDelta d = cursorDelta(a, b);
    return {
        {text(MeasureText::Sample), QString::number(a.sample), QString::number(b.sample)},
        {text(MeasureText::Time), readoutNumber(a.timeMs), readoutNumber(b.timeMs)},
        {text(MeasureText::Speed), readoutNumber(a.speedRpm), readoutNumber(b.speedRpm)},
        {text(MeasureText::Torque), readoutNumber(a.torquePercent), readoutNumber(b.torquePercent)},
        {text(MeasureText::Status), bit(a.statusOn), bit(b.statusOn)},
        {text(MeasureText::DeltaT), readoutNumber(d.dtMs), {}},
        {text(MeasureText::Frequency),
         d.frequencyHz ? readoutNumber(*d.frequencyHz) : QStringLiteral("-"),
         {}},
        {text(MeasureText::DeltaSpeed), readoutNumber(d.dSpeedRpm), {}},
        {text(MeasureText::DeltaTorque), readoutNumber(d.dTorquePercent), {}},
    };
}

AlignedReference alignReference(const WaveImage &reference, int currentTriggerPosition)
{
    AlignedReference r;
    r.shift =
        triggerSample(currentTriggerPosition) - triggerSample(reference[kWordTriggerPosition]);
    r.first = std::max(0, r.shift);
    r.last = std::min(kSamples - 1, kSamples - 1 + r.shift);
    for (int i = r.first; i <= r.last; ++i) {
        const int j = i - r.shift;
        r.values[i] = {reference[3 * j + 2], reference[3 * j + 1]};
        r.status[i] = reference[3 * j];
    }
    return r;
}

QVector<QPoint> referencePoints(const AlignedReference &ref, int channel, double factor, int zeroY,
                                double rawOffset)
{
    QVector<QPoint> pts;
    pts.reserve(std::max(0, ref.last - ref.first + 1));
    for (int i = ref.first; i <= ref.last; ++i)
        pts.append(
            QPoint(cursorX(i), traceY(ref.values[i][channel] + rawOffset, factor, zeroY, 0)));
    return pts;
}

double bandHalfWidth(int channel, double percent, qint16 speedFullScale, qint16 torqueFullScale)
{
    const qint16 fullScale = channel == 0 ? speedFullScale : torqueFullScale;
    return std::max(percent, 0.0) * fullScale / 100.0;
}

BandCheck checkBand(const AppGlobals &g, const AlignedReference &ref, int channel, double percent)
{
    BandCheck c;
    // In whole counts times 100, so that a sample exactly on the band's edge is within it.
    const double limit =
        std::max(percent, 0.0) * (channel == 0 ? g.SpeedFullScale : g.TorqueFullScale);
    for (int i = ref.first; i <= ref.last; ++i) {
        ++c.compared;
        const int diff = g.WaveValues[1][i][channel] - ref.values[i][channel];
        if (std::abs(diff) * 100.0 > limit)
            c.outside.append(i);
    }
    return c;
}

QString compressRuns(const QVector<int> &samples)
{
    QStringList parts;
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
    if (check.compared == 0)
        verdict = measureText(MeasureText::NothingToCompare, english);
    else if (check.outside.isEmpty())
        verdict = measureText(MeasureText::WithinBand, english);
    else
        verdict = measureText(MeasureText::OutsideBand, english).arg(compressRuns(check.outside));
    const MeasureText name = channel == 0 ? MeasureText::SpeedName : MeasureText::TorqueName;
    return measureText(name, english) + QStringLiteral(": ") + verdict;
}

int pictureScale(const QSize &available, const QSize &base)
{
    if (base.width() <= 0 || base.height() <= 0)
        return 1;
    const int fit = std::min(available.width() / base.width(), available.height() / base.height());
    return std::clamp(fit, 1, 3);
}

}  // namespace wave
