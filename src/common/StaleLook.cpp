#include "StaleLook.h"

#include <QPalette>
#include <QWidget>

void setStale(QWidget *w, bool stale)
{
    if (w->isEnabled() == !stale)
        return;
    w->setEnabled(!stale);
}

void setStale(std::initializer_list<QWidget *> widgets, bool stale)
{
    for (QWidget *w : widgets)
        setStale(w, stale);
}

void setLampFill(QWidget *lamp, const QColor &fill)
{
    QPalette p = lamp->palette();
    p.setColor(QPalette::Window, fill);
    // Half way to mid grey: still tells which lamp was lit, but plainly not live.
    const QColor grey(0x80, 0x80, 0x80);
    p.setColor(QPalette::Disabled, QPalette::Window,
               QColor((fill.red() + grey.red()) / 2, (fill.green() + grey.green()) / 2,
                      (fill.blue() + grey.blue()) / 2));
    lamp->setPalette(p);
}
