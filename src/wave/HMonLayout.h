#pragma once

// Places (twips) and colours of the waveform monitor, shared by its window code and its
// measuring aids.

#include <QColor>

namespace wave::hmon {

constexpr int kDesignedWidth = 7485;
constexpr int kDesignedHeight = 5940;
constexpr int kEnglishWidth = 7785;  // room for the wider English list frame
constexpr int kEnglishHeight = 7800;
constexpr int kTrackTop1 = 90;
constexpr int kTrackLeft1 = 660;
constexpr int kTrackTop2[2] = {270, 2640};
constexpr int kDialLeft[3] = {4320, 4320, 5880};
constexpr int kDialTop[3] = {2880, 4440, 2880};
constexpr int kDialSize = 1335;
constexpr int kFrameLeft = 4260;
constexpr int kFrameTop = 60;

inline const QColor kPreviousColour(255, 0, 0);
inline const QColor kCurrentColour(255, 255, 64);
inline const QColor kTrackFocusColour(192, 255, 255);
// Measuring aids, apart from the traces' yellow and red and from the grid's green.
inline const QColor kReferenceColour(80, 170, 255);
inline const QColor kBandColour(40, 80, 150);
inline const QColor kCursorColour[2] = {QColor(255, 0, 255), QColor(0, 255, 255)};

// The larger view: the plot column (up to the list frame) grows by the scale and the controls
// right of it move right to make room.
constexpr int kPlotColumnWidth = 4200;

}  // namespace wave::hmon
