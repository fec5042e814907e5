#include "WaveRecord.h"

#include "Numbers.h"

#include <algorithm>

namespace wave {

RecordSettings captureSettings(const AppGlobals &g, const ListIndices &lists)
{
    RecordSettings s;
    s.present = true;
    s.family = g.DriveFamily == QLatin1String("DV410") || g.DriveFamily == QLatin1String("DV730")
                   ? g.DriveFamily
                   : QString();
    s.speedFullScale = g.SpeedFullScale;
    s.torqueFullScale = g.TorqueFullScale;
    s.fullScaleKnown = true;
    s.trigSource = lists.trigSource;
    s.trigEdge = lists.trigEdge;
    s.triggerPosition = g.TriggerPosition;
    s.timeBase = g.DialPosition[2];
    s.statusSel = lists.statusSel;
    return s;
}

RecordSettings imageSettings(const WaveImage &image)
{
    RecordSettings s;
    s.present = true;
    s.trigSource = image[kWordTrigSource];
    s.trigEdge = image[kWordTrigEdge];
    s.triggerPosition = std::clamp<int>(image[kWordTriggerPosition], 0, 30);
    s.timeBase = image[kWordTimeBase];
    s.statusSel = image[kWordStatusSelection];
    return s;
}

RecordSettings readSettings(const CaptureRecord &r, const AppGlobals &g)
{
    RecordSettings s = r.current();
    if (!s.present) {
        s.triggerPosition = g.TriggerPosition;
        s.timeBase = g.DialPosition[2];
        s.family = g.DriveFamily;
    }
    if (!s.present || !s.fullScaleKnown) {
        s.speedFullScale = g.SpeedFullScale;
        s.torqueFullScale = g.TorqueFullScale;
    }
    return s;
}

QString RotateRecord(CaptureRecord &r, int source)
{
    if (source < 0 || source > 1)
        return num::formatGeneral(r.WaveValues[0][0][1]);
    for (int i = 0; i < kSamples; ++i) {
        r.WaveValues[source + 1][i] = r.WaveValues[source][i];
        r.WaveStatus[source + 1][i] = r.WaveStatus[source][i];
    }
    r.settings[source + 1] = r.settings[source];
    return num::formatGeneral(r.WaveValues[0][0][1]);
}

WaveImage buildImage(const AppGlobals &g, const CaptureRecord &r, const ListIndices &lists)
{
    WaveImage image{};
    for (int i = 0; i < kSamples; ++i) {
        image[3 * i] = r.WaveStatus[1][i];
        image[3 * i + 1] = r.WaveValues[1][i][1];
        image[3 * i + 2] = r.WaveValues[1][i][0];
    }
    image[kWordTrigSource] = num::clip16(lists.trigSource);
    image[kWordTrigEdge] = num::clip16(lists.trigEdge);
    image[kWordTriggerPosition] = g.TriggerPosition;
    image[kWordTimeBase] = g.DialPosition[2];
    image[kWordSpeedDial] = g.DialPosition[0];
    image[kWordTorqueDial] = g.DialPosition[1];
    image[kWordSpeedZero] = g.ZeroLevel[0];
    image[kWordTorqueZero] = g.ZeroLevel[1];
    image[kWordStatusSelection] = num::clip16(lists.statusSel);
    return image;
}

bool imageSettingsValid(const WaveImage &image)
{
    auto within = [](int v, int count) { return v >= 0 && v < count; };
    return within(image[kWordTrigSource], kTrigItems) && within(image[kWordTrigEdge], kEdgeItems) &&
           within(image[kWordStatusSelection], kStatusItems) && within(image[kWordTimeBase], 4) &&
           within(image[kWordSpeedDial], 4) && within(image[kWordTorqueDial], 4);
}

ListIndices applyImage(AppGlobals &g, CaptureRecord &r, const WaveImage &image)
{
    for (int i = 0; i < kSamples; ++i) {
        r.WaveValues[1][i][0] = image[3 * i + 2];
        r.WaveValues[1][i][1] = image[3 * i + 1];
        r.WaveStatus[1][i] = image[3 * i];
    }
    r.settings[1] = imageSettings(image);
    g.TriggerPosition = std::clamp<qint16>(image[kWordTriggerPosition], 0, 30);
    g.DialPosition[2] = image[kWordTimeBase];
    g.DialPosition[0] = image[kWordSpeedDial];
    g.DialPosition[1] = image[kWordTorqueDial];
    g.ZeroLevel[0] = std::clamp<qint16>(image[kWordSpeedZero], -15, 15);
    g.ZeroLevel[1] = std::clamp<qint16>(image[kWordTorqueZero], -15, 15);
    return ListIndices{image[kWordTrigSource], image[kWordTrigEdge], image[kWordStatusSelection]};
}

double speedRpm(qint16 raw, qint16 speedFullScale)
{
    return speedFullScale > 0 ? static_cast<double>(qint32(raw) * 6000) / speedFullScale : 0.0;
}

double torquePercent(qint16 raw, qint16 torqueFullScale)
{
    return torqueFullScale > 0 ? static_cast<double>(qint32(raw) * 100) / torqueFullScale : 0.0;
}

int storeWaveBlock(CaptureRecord &r, std::span<const qint32> fields)
{
    if (fields.size() < 49)
        return 0;
    const qint32 b = fields[0];
    if (b < 1 || b > 8)
        return 0;
    for (int j = 0; j < 16; ++j) {
        const int k = (b - 1) * 16 + j;
        r.WaveValues[0][k][0] = num::clip16(fields[3 + 3 * j]);
        r.WaveValues[0][k][1] = num::clip16(fields[2 + 3 * j]);
        r.WaveStatus[0][k] = num::clip16(fields[1 + 3 * j]);
    }
    return b;
}

}  // namespace wave
