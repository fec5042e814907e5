#pragma once

#include <QRect>

// Window geometry is given in twips; 15 twips make one pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int tw(int twips)
{
    return twips / kTwipsPerPixel;
}
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}
