#pragma once

#include "AppGlobals.h"
#include "WavePlot.h"
#include "WaveRecord.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

// Measuring a record: the A/B cursor readout, a reference record aligned on the trigger with a
// tolerance band around it, and the whole-number scale of an enlarged picture. Pure functions;
// the window draws and shows what they return.
namespace wave {

// --- time ---------------------------------------------------------------------------------------
// Milliseconds per sample of a time base (DialPosition(2)): 2, 4, 8, 20; 0 outside 0..3.
int msPerSample(int timeBase);
// The sample the trigger falls on: the trigger position's scale 0..30 spans the 128 samples
// with 15 in the middle (sample 64). Position clamped to 0..30; 30 gives 128, past the end.
int triggerSample(int triggerPosition);

// --- cursors ------------------------------------------------------------------------------------
struct CursorReading
{
    int sample = 0;
    double timeMs = 0;         // from the trigger; negative before it
    double speedRpm = 0;       // as the CSV file writes it
    double torquePercent = 0;  // as the CSV file writes it
    bool statusOn = false;     // the status bit selected in CmbStatus
};
// The current record (set 1) at a sample (clamped to 0..127), with the trigger position, time
// base and full-scale values it was captured with (readSettings).
CursorReading readCursor(const CaptureRecord &r, const AppGlobals &g, int sample, int statusIndex);

struct CursorDelta
{
    double dtMs = 0;                    // B - A
    std::optional<double> frequencyHz;  // 1000 / |dt|; none when dt is 0
    double dSpeedRpm = 0;               // B - A
    double dTorquePercent = 0;          // B - A
};
CursorDelta cursorDelta(const CursorReading &a, const CursorReading &b);

// A cursor moved by step samples, kept within the record.
int stepCursor(int sample, int step);
// The sample nearest to a click at x pixels inside a plot drawn at a whole scale (1..3),
// clamped to the record; a click halfway between two samples takes the later one.
int sampleAtPixel(int x, int scale);
// The x in pixels of a cursor line on a sample inside a plot drawn at a scale.
int cursorPixel(int sample, int scale);
// The x in twips of a cursor line on a sample, in the plot's own coordinates.
inline int cursorX(int sample)
{
    return kSampleStep * sample;
}

// One line of the readout: a label and the values under A and B (deltas fill a only).
struct ReadoutRow
{
    QString label;
    QString a;
    QString b;
};
// Sample, time, speed, torque and status for A and B, then dt, 1/dt, dspeed and dtorque. Numbers
// are written as in the CSV file, without its leading blank; 1/dt shows "-" when dt is 0.
QVector<ReadoutRow> readoutRows(const CursorReading &a, const CursorReading &b, bool english);

// --- reference ----------------------------------------------------------------------------------
// A reference record moved so that its trigger sample lies on the current one's: reference
// sample j is shown at sample j + shift; what falls outside the record is dropped.
struct AlignedReference
{
    int shift = 0;
    int first = 0;  // samples of the current record the reference covers: first..last
    int last = -1;
    std::array<std::array<qint16, 2>, kSamples> values{};  // speed, torque by current sample
    std::array<qint16, kSamples> status{};
    bool covers(int sample) const { return sample >= first && sample <= last; }
};
AlignedReference alignReference(const WaveImage &reference, int currentTriggerPosition);

// The corners of the reference trace of channel c over the samples it covers, drawn like the
// traces; rawOffset moves it by raw counts (a band edge is the reference +/- its half width).
QVector<QPoint> referencePoints(const AlignedReference &ref, int channel, double factor, int zeroY,
                                double rawOffset = 0);

// Half width of a tolerance band of channel c in raw counts: percent of the full-scale value.
double bandHalfWidth(int channel, double percent, qint16 speedFullScale, qint16 torqueFullScale);

struct BandCheck
{
    int compared = 0;      // samples where both records are present
    QVector<int> outside;  // samples of the current record outside the band, ascending
};
// Compares channel c of the current record (set 1) with the reference, +/- percent of full scale.
BandCheck checkBand(const CaptureRecord &r, const AppGlobals &g, const AlignedReference &ref,
                    int channel, double percent);
// "Speed: within band", "Torque: outside band at samples 3-7, 12", or no samples to compare.
QString bandVerdict(int channel, const BandCheck &check, bool english);
// Ascending sample numbers with runs compressed: "3-7, 12, 40-41".
QString compressRuns(const QVector<int> &samples);

// --- enlarged picture ---------------------------------------------------------------------------
// The largest whole factor 1..3 at which a picture of size base fits into available; 1 when
// not even that fits.
int pictureScale(const QSize &available, const QSize &base);

// A tolerance band typed by the user: a number from 0 to 100 (0 switches the band off); none
// for anything else.
std::optional<double> bandPercentFrom(const QString &text);

}  // namespace wave
