#include "TrendView.h"

#include <algorithm>
#include <cmath>

namespace trend {

void TrendView::setSpan(qint64 ms)
{
    span = std::clamp(ms, kMinSpan, kMaxSpan);
}

void TrendView::pause(qint64 newest)
{
    if (live)
        end = newest;
    live = false;
}

void TrendView::zoom(double factor, qint64 anchor, qint64 newest)
{
    const qint64 r = right(newest);
    const qint64 old = span;
    setSpan(qint64(std::llround(double(span) * factor)));
    if (live)
        return;  // the right edge stays on the newest sample
    // The anchor keeps its place: its distance to the right edge scales with the span.
    end = anchor + qint64(std::llround(double(r - anchor) * double(span) / double(old)));
    if (end >= newest)
        live = true;
}

void TrendView::scroll(qint64 dt, qint64 newest)
{
    pause(newest);
    end += dt;
    if (end >= newest)
        live = true;
}

}  // namespace trend
