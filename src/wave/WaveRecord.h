#pragma once

#include "DriveAnswer.h"

#include "AppGlobals.h"

#include <QString>
#include <array>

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

// Copies set source to set source + 1 (samples 0..127, speed, torque and status). Returns the
// text for the title bar's diagnostic label: the first torque sample of the received set.
QString RotateRecord(AppGlobals &g, int source);

// The image of the current set with the present settings.
WaveImage buildImage(const AppGlobals &g, const ListIndices &lists);

// True when every list index and dial position of the image lies within its list or dial.
bool imageSettingsValid(const WaveImage &image);

// Writes the samples of the image into the current set and its settings into the shared state
// (trigger position and zero levels clamped as the monitor clamps them). Returns the list
// indices, which the window applies to its lists. Check imageSettingsValid first.
ListIndices applyImage(AppGlobals &g, const WaveImage &image);

// Physical units of raw samples, as the CSV file writes them: the product first, as a whole
// number, then the division in double precision. A full-scale value that is not positive never
// comes from the drive; it gives 0, not infinity.
double speedRpm(qint16 raw, qint16 speedFullScale);
double torquePercent(qint16 raw, qint16 torqueFullScale);

// Result of one waveform answer.
struct BlockResult
{
    int block = 0;          // 1..8, or 0 when the answer carried no data (not triggered yet)
    bool complete = false;  // block 8: the record has rotated and SamplingRunFlag is 0
    QString diag;           // RotateRecord's diagnostic text when complete
};
// Handles a waveform answer: stores block b (fields 1 + 3j status, 2 + 3j torque,
// 3 + 3j speed) into the received set, values clipped to 16 bits; block 8 completes the record.
BlockResult storeWaveBlock(AppGlobals &g, const DriveAnswer &answer);

}  // namespace wave
