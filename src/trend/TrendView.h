#pragma once

#include <QtGlobal>
#include <optional>

namespace trend {

// The time axis of the recorder's window: the span shown, where it ends, whether it follows the
// newest sample, and the two cursors. Plain arithmetic, so the window only turns input into calls.
struct TrendView
{
    static constexpr qint64 kMinSpan = 10'000;          // 10 s
    static constexpr qint64 kMaxSpan = 24 * 3'600'000;  // 24 h

    qint64 span = 60'000;
    qint64 end = 0;  // the right edge while paused
    bool live = true;
    std::optional<qint64> cursorA;
    std::optional<qint64> cursorB;

    // The right edge: the newest sample while live.
    qint64 right(qint64 newest) const { return live ? newest : end; }
    qint64 left(qint64 newest) const { return right(newest) - span; }

    void setSpan(qint64 ms);
    // Zooms by factor (> 1 shows more) keeping the time at anchor where it is on the screen.
    void zoom(double factor, qint64 anchor, qint64 newest);
    // Moves by dt (negative: back in time); any move pauses, and moving past the newest sample
    // goes live again.
    void scroll(qint64 dt, qint64 newest);
    void goLive() { live = true; }
    void pause(qint64 newest);
};

}  // namespace trend
