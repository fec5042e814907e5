#pragma once

#include "WaveRecord.h"

#include <QLine>
#include <QPoint>
#include <QVector>

// Geometry of the waveform monitor in twips: the plots, their traces, the markers and the dials.
// Pure functions; the window paints and places what they return.
namespace wave {

// Places of the plots (left, top, width, height), index 0 speed, 1 torque, 2 status.
constexpr int kPlotLeft = 120;
constexpr int kPlotWidth = 3735;
constexpr int kPlotTop[3] = {360, 2760, 5040};
constexpr int kPlotHeight[3] = {2235, 2235, 750};
constexpr int kSampleStep = 30;   // sample i is drawn at x = 30 i (two pixels per sample)
constexpr int kMarkerSize = 255;  // LblTrgView and LblZero are 255 x 255
constexpr int kZeroMarkerLeft = 3840;

// Pixels per raw count of channel c (0 speed, 1 torque) at a dial position; 0 outside 0..3 or
// for a full-scale value that is not positive.
double traceFactor(int channel, int dial, qint16 speedFullScale, qint16 torqueFullScale);

// Top of the zero marker of plot c for a zero level (not clamped).
int zeroMarkerTop(int channel, int level);
// The zero line inside plot c: the marker's middle, rounded half to even.
int zeroLineY(int channel, int markerTop);

// One pass of the display: set 2 (previous, drawn one pixel lower) or 1 (current).
struct Pass
{
    int set;
    int offset;  // 1 for the previous pass, 0 for the current one
};
// Display mode 0 draws the previous pass then the current one; 1 the current one only.
QVector<Pass> passes(int displayMode);

// The y of a raw value v in a trace: whole pixels first (floored), then twips from the zero line.
int traceY(double v, double factor, int zeroY, int offset);
// The 128 corners of a trace of channel c of one set: x = 30 i, y from the zero line.
QVector<QPoint> tracePoints(const CaptureRecord &r, int set, int channel, double factor, int zeroY,
                            int offset);

// Mask of the status bit selected by CmbStatus index; 0 for any other index.
int statusMask(int statusIndex);

struct StatusTrace
{
    QVector<QPoint> points;  // single pixels of the levels
    QVector<QLine> edges;    // vertical lines where the bit changes
};
// The status trace of one set; pass 2 (previous) lies one pixel lower than pass 1 (current).
StatusTrace statusTrace(const CaptureRecord &r, int set, int pass, int mask);
// The same for status words of samples first..last only (words[i] is sample i): the first
// sample is a single point on the unshifted level.
StatusTrace statusTrace(const qint16 *words, int first, int last, int pass, int mask);

// --- trigger marker ----------------------------------------------------------------------------
inline int clampTrigger(int position)
{
    return position < 0 ? 0 : (position > 30 ? 30 : position);
}
// Left of LblTrgView for a trigger position (clamped).
int triggerMarkerLeft(int position);
// Trigger position a marker left stands for, rounded half to even (not clamped).
int triggerPositionAt(int markerLeft);
// Click on the track left of the marker or not: always an odd result before clamping.
int triggerTrackClick(int position, bool leftOfMarker);
// Drag: the new marker left for a pointer at p (marker left + pointer x), or -1 outside the band.
int triggerDragLeft(int p, int markerWidth);

// --- zero markers --------------------------------------------------------------------------------
inline int clampZero(int level)
{
    return level < -15 ? -15 : (level > 15 ? 15 : level);
}
int zeroLevelAt(int channel, int markerTop);
// Click on the track at or below the marker's top or above it: always an even result.
int zeroTrackClick(int level, bool atOrBelow);
// Drag: the new marker top for a pointer at p (marker top + pointer y), or -1 outside the band.
int zeroDragTop(int channel, int p, int markerHeight);

// --- dials ---------------------------------------------------------------------------------------
// Vertical layout shared by the three dials, from the position labels of dial 0.
struct DialLayout
{
    int T0, H0, T1, H1, T2, H2;       // tops and heights of the first three position labels
    int faceLeft, faceTop, faceSize;  // LblLocate
};
// English layout: knob 375 x 375 with its dot low in the label, offset E = 260.
struct KnobStyle
{
    bool english = false;
    int width() const { return english ? 375 : 135; }
    int height() const { return english ? 375 : 135; }
    int offsetE() const { return english ? 260 : 0; }
};

int dialKnobTop(const DialLayout &l, const KnobStyle &k, int position);
int dialKnobLeft(const DialLayout &l, const KnobStyle &k, int knobTop);
// Position a released knob snaps to.
int dialPositionAt(const DialLayout &l, const KnobStyle &k, int knobTop);
// Drag: the new knob top for a pointer at p (knob top + pointer y), or -1 outside the band.
int dialDragTop(const DialLayout &l, const KnobStyle &k, int p);

}  // namespace wave
