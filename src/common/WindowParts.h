#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

class QWidget;

// Small pieces the work windows share: labels at fixed places, lamps, window sizes.

// A label placed at a fixed rectangle (twips), named for lookup.
QLabel *placeLabel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                   const QString &text = {});
// The same at a rectangle in pixels.
QLabel *placeLabel(QWidget *parent, const QString &name, const QRect &r, const QString &text = {});

// A point smaller than the window's font, so that the long English alarm names fit their
// fixed boxes.
void useSmallFont(QWidget *w);

// Colours a lamp label (0xRRGGBB).
void setLampColour(QLabel *lamp, unsigned rgb);

// Gives a window its size; the MDI frame around it follows.
void setWindowSize(QWidget *window, int widthTwips, int heightTwips);

// Shows or hides a work window: its MDI frame when it sits in one.
void setWindowShown(QWidget *window, bool shown);
