#pragma once

#include <QColor>
#include <initializer_list>
#include <ranges>

class QWidget;

// Values the drive reported that may no longer hold (no port, the device gone) are shown
// greyed until fresh answers arrive: the widget is disabled, so its text takes the disabled
// colour, and a lamp's fill its greyed colour.
void setStale(QWidget *w, bool stale);

void setStale(std::initializer_list<QWidget *> widgets, bool stale);

template <std::ranges::range Range>
void setStale(const Range &widgets, bool stale)
{
    for (QWidget *w : widgets)
        setStale(w, stale);
}

// A lamp's fill: the colour when fresh, a greyed one when stale.
void setLampFill(QWidget *lamp, const QColor &fill);
