/*
 * Small helpers shared by the status, I/O and alarm windows. They place labels at twip rectangles,
 * shrink a font by one step, colour lamps and size or show windows together with their MDI frames.
 * FunctionKeys filters key presses on a window, its children and its MDI frame, and passes the
 * listed F-keys to one handler.
 */
#include "ViewWidgets.h"

#include "StaleLook.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace views {

QLabel *placeLabel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                   const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twRect(left, top, width, height));
    return l;
}

void useSmallFont(QWidget *w)
{
    QFont f = w->font();
    // Fonts set in pixels report a point size of -1, so the pixel size is reduced instead; a
    // point-sized font loses one point.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() - 1);
    else
        f.setPixelSize(f.pixelSize() - 1);
    w->setFont(f);
}

void setLampColour(QLabel *lamp, unsigned rgb)
{
    const QColor c = QColor::fromRgb(rgb);
    // Skips the palette write when the lamp already shows this colour with its fill on, so
    // repeated updates with an unchanged value cost nothing.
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
        // A minimised or maximised frame keeps its geometry; only a normal frame is refitted to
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

FunctionKeys::FunctionKeys(QWidget *window, QList<int> keys, std::function<void(int)> handler)
    : QObject(window), m_keys(std::move(keys)), m_handler(std::move(handler))
{
    window->installEventFilter(this);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(this);
    watchFrame(window);
}

void FunctionKeys::watchFrame(QWidget *window)
{
    // The MDI frame holds the focus when none of the window's controls can take it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->installEventFilter(this);
}

bool FunctionKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ParentChange && watched == parent())
        watchFrame(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Maps F1 to 1, F2 to 2, and so on; other keys give numbers the list does not hold. Only
        // unmodified keys are caught, and a repeat is swallowed without calling the handler.
        const int n = k->key() - Qt::Key_F1 + 1;
        if (k->modifiers() == Qt::NoModifier && m_keys.contains(n)) {
            if (!k->isAutoRepeat())
                m_handler(n);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace views
