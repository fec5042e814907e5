/*
 * Holds helpers the work windows call to place and style child widgets. The twips overload of
 * placeLabel converts through twRect and forwards to the pixel overload, which creates the label
 * as a child of parent and names it. The size and visibility helpers act on the enclosing
 * QMdiSubWindow when the window sits in one.
 */
#include "WindowParts.h"

#include "StaleLook.h"
#include "Twips.h"

#include <QMdiSubWindow>
#include <QWidget>

QLabel *placeLabel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                   const QString &text)
{
    return placeLabel(parent, name, twRect(left, top, width, height), text);
}

QLabel *placeLabel(QWidget *parent, const QString &name, const QRect &r, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    return l;
}

void useSmallFont(QWidget *w)
{
    QFont f = w->font();
    // A font set by pixel size reports a point size of -1, so the pixel size is reduced instead.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() - 1);
    else
        f.setPixelSize(f.pixelSize() - 1);
    w->setFont(f);
}

void setLampColour(QLabel *lamp, unsigned rgb)
{
    const QColor c = QColor::fromRgb(rgb);
    // Returning early when the lamp already fills with this colour avoids setting the palette
    // again on every call.
    if (lamp->palette().color(QPalette::Active, QPalette::Window) == c &&
        lamp->autoFillBackground())
        return;
    setLampFill(lamp, c);
    lamp->setAutoFillBackground(true);
}

void setWindowSize(QWidget *window, int widthTwips, int heightTwips)
{
    window->setFixedSize(tw(widthTwips), tw(heightTwips));
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        // A minimized or maximized frame keeps its state; only a normal frame is resized to fit
        // the new fixed size.
        if (!sub->isMinimized() && !sub->isMaximized())
            sub->adjustSize();
    }
}

void setWindowShown(QWidget *window, bool shown)
{
    QWidget *w =
        qobject_cast<QMdiSubWindow *>(window->parentWidget()) ? window->parentWidget() : window;
    w->setVisible(shown);
}
