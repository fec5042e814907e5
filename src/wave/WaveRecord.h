#pragma once

#include "AppGlobals.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <span>

// The waveform record: its three sets, the 404-word image that carries a record with its
// settings, its physical units and the storing of received blocks. Its files are WaveFile.
namespace wave {

constexpr int kSamples = 128;
constexpr int kImageWords = 404;
constexpr int kImageBytes = 2 * kImageWords;

using WaveImage = std::array<qint16, kImageWords>;

// Image words that hold the settings.
enum ImageWord {
    kWordTrigSource = 384,
    kWordTrigEdge = 385,
    kWordTriggerPosition = 386,
    kWordTimeBase = 387,
    kWordSpeedDial = 388,
    kWordTorqueDial = 389,
    kWordSpeedZero = 390,
    kWordTorqueZero = 391,
    kWordStatusSelection = 392,
};

// Entries of the lists whose indices travel with a record; the window's lists hold the truth.
struct ListIndices
{
    int trigSource = 0;  // CmbTrig
    int trigEdge = 0;    // CmbEdje
    int statusSel = 0;   // CmbStatus
};

constexpr int kTrigItems = 4;
constexpr int kEdgeItems = 4;
constexpr int kStatusItems = 5;
constexpr int kWaveItems = 2;

// What a set of the record was captured with, or what the file it came from holds: the
// readouts, the picture's caption and a reference comparison use these, not the live dials.
struct RecordSettings
{
    bool present = false;  // false until something was captured or loaded into the set
    QString family;        // "DV410", "DV730"; empty when not known (a file)
    qint16 speedFullScale = 6000;
    qint16 torqueFullScale = 484;
    bool fullScaleKnown = false;  // a binary file holds no full-scale values
    int trigSource = 0;
    int trigEdge = 0;
    int triggerPosition = 15;
    int timeBase = 0;
    int statusSel = 0;
    QDateTime time;  // when block 8 completed the capture, or the file's time
    QString file;    // the file's name when the set came from one
};

// The three sets of the record (0 received, 1 current, 2 previous) with what each was captured
// with. WaveValues[set][sample][channel]: channel 0 speed, 1 torque; sample 128 exists and is
// never used.
struct CaptureRecord
{
    std::array<std::array<std::array<qint16, 2>, 129>, 3> WaveValues{};
    std::array<std::array<qint16, 129>, 3> WaveStatus{};
    std::array<RecordSettings, 3> settings{};
    const RecordSettings &current() const { return settings[1]; }
};

// The settings a capture runs with, taken from the live set-up and the drive on the line.
RecordSettings captureSettings(const AppGlobals &g, const ListIndices &lists);
// The settings an image holds (a file's), with the full-scale values it was read with when
// it is a CSV file (physical units), none for the binary form.
RecordSettings imageSettings(const WaveImage &image);

// The settings the current set is read with: its own where it has them; the live set-up for a
// set nothing was captured or loaded into, and the drive's full-scale values for a file that
// holds none.
RecordSettings readSettings(const CaptureRecord &r, const AppGlobals &g);

// Copies set source to set source + 1 (samples 0..127, speed, torque and status, and what the
// set was captured with). Returns the text for the title bar's diagnostic label: the first
// torque sample of the received set.
QString RotateRecord(CaptureRecord &r, int source);

// The image of the current set with the present settings.
WaveImage buildImage(const AppGlobals &g, const CaptureRecord &r, const ListIndices &lists);

// True when every list index and dial position of the image lies within its list or dial.
bool imageSettingsValid(const WaveImage &image);

// Writes the samples of the image into the current set and its settings into the shared state
// (trigger position and zero levels clamped as the monitor clamps them). Returns the list
// indices, which the window applies to its lists. Check imageSettingsValid first.
ListIndices applyImage(AppGlobals &g, CaptureRecord &r, const WaveImage &image);

// Physical units of raw samples, as the CSV file writes them: the product first, as a whole
// number, then the division in double precision. A full-scale value that is not positive never
// comes from the drive; it gives 0, not infinity.
double speedRpm(qint16 raw, qint16 speedFullScale);
double torquePercent(qint16 raw, qint16 torqueFullScale);

// Stores block b of a waveform answer (fields 1 + 3j status, 2 + 3j torque, 3 + 3j speed) into
// the received set, values clipped to 16 bits. Returns b, or 0 when the answer carries no data
// (the drive has not triggered yet) and nothing was stored.
int storeWaveBlock(CaptureRecord &r, std::span<const qint32> fields);

}  // namespace wave
