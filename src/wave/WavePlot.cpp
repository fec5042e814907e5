/*
 * Turns a record and the monitor's settings into twip coordinates for painting, and turns pointer
 * positions back into settings. A trace goes through traceFactor, then zeroMarkerTop and
 * zeroLineY, then traceY, with one call per pass from passes. Status traces take their bit from
 * statusMask. The trigger marker, zero markers and dial knobs each have a pair of functions from a
 * setting to a place and back, a click rule, and a drag band that gives -1 outside it.
 */
#include "WavePlot.h"

#include <cmath>

namespace wave {

namespace {
// Rounds half to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4 and 1117.5 gives
// 1118.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

double traceFactor(int channel, int dial, qint16 speedFullScale, qint16 torqueFullScale)
{
    if (dial < 0 || dial > 3)
        return 0.0;
    if (channel == 0) {
        if (speedFullScale <= 0)
            return 0.0;
        static const double kSpeed[4] = {60.0, 150.0, 300.0, 600.0};
        // Dial 1 at full scale 3000 gives 150 / 3000 = 0.05 pixels per count, so 1000 counts rise
        // 50 pixels.
        return kSpeed[dial] / speedFullScale;
    }
    if (torqueFullScale <= 0)
        return 0.0;
    static const double kTorque[4] = {0.125, 0.25, 0.5, 1.25};
    // Full scale 1000 at dial 3 gives 0.1 x 1.25 = 0.125 pixels per count.
    return (100.0 / torqueFullScale) * kTorque[dial];
}

int zeroMarkerTop(int channel, int level)
{
    // Each level moves the marker 75 twips (5 pixels); level 0 gives 1350 for speed and 3750 for
    // torque.
    return level * 75 + channel * 2400 + 1350;
}

int zeroLineY(int channel, int markerTop)
{
    // For speed at level 0: 1350 - 360 + 127.5 = 1117.5, which rounds to 1118 twips below the
    // plot's top, near the middle of its 2235.
    return roundEven(markerTop - kPlotTop[channel] + kMarkerSize / 2.0);
}

QVector<Pass> passes(int displayMode)
{
    // The previous set comes first so that the current trace is painted over it.
    if (displayMode == 0)
        return {Pass{2, 1}, Pass{1, 0}};
    return {Pass{1, 0}};
}

int traceY(double v, double factor, int zeroY, int offset)
{
    // Whole pixels first, then twips.
    const double pixels = std::floor(v * factor) - offset;
    // An offset of 1 lowers a point by 15 twips. floor sends negative values down: -110 x 0.05 =
    // -5.5 floors to -6 pixels, 90 twips below the zero line.
    return roundEven(zeroY - pixels * 15);
}

QVector<QPoint> tracePoints(const CaptureRecord &r, int set, int channel, double factor, int zeroY,
                            int offset)
{
    QVector<QPoint> pts;
    pts.reserve(128);
    for (int i = 0; i < 128; ++i)
        pts.append(
            QPoint(kSampleStep * i, traceY(r.WaveValues[set][i][channel], factor, zeroY, offset)));
    return pts;
}

int statusMask(int statusIndex)
{
    static const int kMasks[5] = {4096, 2048, 1024, 512, 256};
    return statusIndex >= 0 && statusIndex < 5 ? kMasks[statusIndex] : 0;
}

StatusTrace statusTrace(const CaptureRecord &r, int set, int pass, int mask)
{
    return statusTrace(r.WaveStatus[set].data(), 0, 127, pass, mask);
}

StatusTrace statusTrace(const qint16 *words, int first, int last, int pass, int mask)
{
    StatusTrace t;
    if (first > last)
        return t;
    // Pass 2 lies 15 twips (one pixel) below pass 1. An on bit takes the upper level (150) and an
    // off bit the lower (600).
    const int high = 150 + (pass - 1) * 15;
    const int low = 600 + (pass - 1) * 15;
    auto on = [&](int i) { return (words[i] & mask) != 0; };
    // The first sample is a single point on the pass-1 level whatever the pass. Each later sample
    // gets two points 15 twips apart, filling both of its pixels.
    t.points.append(QPoint(30 * first, on(first) ? 150 : 600));
    for (int i = first + 1; i <= last; ++i) {
        const int level = on(i) ? high : low;
        t.points.append(QPoint(30 * i, level));
        t.points.append(QPoint(30 * i + 15, level));
        if (on(i) != on(i - 1))
            t.edges.append(QLine(30 * i, low, 30 * i, high));
    }
    return t;
}

int triggerMarkerLeft(int position)
{
    // Position 15 gives 1875, 0 gives 750 and 30 gives 3000, in steps of 75 twips.
    return (clampTrigger(position) - 15) * 75 + 1875;
}

int triggerPositionAt(int markerLeft)
{
    return roundEven((markerLeft - 1875) / 75.0 + 15);
}

int triggerTrackClick(int position, bool leftOfMarker)
{
    // A click jumps two positions and lands on an odd one: 15 left gives 13; 14 left gives 12,
    // then 13; 14 right gives 16, then 15. 0 or 1 left gives -1, which the caller must clamp.
    if (leftOfMarker) {
        position -= 2;
        if (position % 2 == 0)
            position += 1;
    } else {
        position += 2;
        if (position % 2 == 0)
            position -= 1;
    }
    return position;
}

int triggerDragLeft(int p, int markerWidth)
{
    // Centres the marker on the pointer. For a marker 255 wide, w is 128 and pointers from 873 to
    // 3128 are taken.
    const int w = roundEven(markerWidth / 2.0);
    if (p + 15 >= w + 760 && p - 15 <= w + 2985)
        return p - w;
    return -1;
}

int zeroLevelAt(int channel, int markerTop)
{
    return roundEven((markerTop - (channel * 2400 + 1350)) / 75.0);
}

int zeroTrackClick(int level, bool atOrBelow)
{
    // Steps one or two levels to an even level: 3 at or below gives 4, 4 gives 6, 3 above gives 2,
    // and -3 at or below gives -2.
    if (atOrBelow) {
        level += 2;
        if (level % 2 != 0)
            level -= 1;
    } else {
        level -= 2;
        if (level % 2 != 0)
            level += 1;
    }
    return level;
}

int zeroDragTop(int channel, int p, int markerHeight)
{
    const int h = roundEven(markerHeight / 2.0);
    const int top = kPlotTop[channel];
    if (p + 15 >= top && p - 15 <= top + kPlotHeight[channel])
        return p - h;
    return -1;
}

int dialKnobTop(const DialLayout &l, const KnobStyle &k, int position)
{
    const int e = k.offsetE();
    switch (position) {
        case 0:
            return l.T0 + l.H0 - 30 - e;
        case 1:
            return l.T1 + 75 - e;
        case 2:
            return l.T2 + 45 - e;
        default:
            return l.T2 + l.H2 / 2 + 60 - e;
    }
}

int dialKnobLeft(const DialLayout &l, const KnobStyle &k, int knobTop)
{
    const int w = 135;  // the track is laid out for the small knob in both layouts
    const double cx = l.faceLeft + l.faceSize / 2.0;
    const double cy = l.faceTop + l.faceSize / 2.0;
    // The knob runs on the right half of a circle around the face's centre. A row beyond the
    // radius gives a span of 0 and centres the knob on the face's vertical axis.
    const double r = (l.faceSize - w) / 2.0 + 15;
    const double centreY =
        k.english ? (k.height() - 240) / 2.0 + knobTop + 260 : knobTop + k.height() / 2.0;
    const double dy = roundEven(centreY) - cy + 15;
    const double span = r * r - dy * dy;
    return roundEven(cx + std::sqrt(span > 0 ? span : 0.0) - w / 2.0);
}

int dialPositionAt(const DialLayout &l, const KnobStyle &k, int knobTop)
{
    const int d = knobTop + k.offsetE();
    // The thresholds lie between the knob tops of dialKnobTop, compared with E added back.
    if (l.T1 + 15 > d)
        return 0;
    if (l.T1 + l.H1 / 2 + 75 > d)
        return 1;
    if (l.T2 + l.H2 / 2 > d)
        return 2;
    return 3;
}

int dialDragTop(const DialLayout &l, const KnobStyle &k, int p)
{
    if (p < l.T0 + l.H0 + 30 || p > l.T2 + l.H2 + 15)
        return -1;
    // Centres the knob on the pointer, 67 or 187 twips above it; the English knob sits another 120
    // higher.
    return p - k.height() / 2 - (k.english ? 120 : 0);
}

}  // namespace wave
