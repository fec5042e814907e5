/*
 * Places the main window and its MDI work windows. Each sub-window's start-up geometry is stored
 * as a property on the sub-window itself by markDesigned; restoreDesigned, tile and cascade read
 * it back. The user's last layout is kept in QSettings by remember and applied by
 * restoreRemembered. Geometries are always stored in unscrolled work-area coordinates: saving adds
 * the scroll offset, and restoring first scrolls home, so the same values come back however the
 * area was scrolled. keepOnScreen and centreOnScreen fit the main window into its screen's
 * available area.
 */
#include "WindowArrangement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

namespace {

// Name of the dynamic property that holds the start-up rectangle on each sub-window.
const char *const kDesigned = "designedGeometry";
const QString kGroup = QStringLiteral("layout");
const QString kMain = QStringLiteral("main");
const QString kWindows = QStringLiteral("windows");

// Positions inside the work area, whatever it is scrolled to.
QPoint scrollOffset(const QMdiArea *area)
{
    // Adding this offset to a sub-window's geometry turns it into a position relative to the
    // unscrolled area.
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

void scrollHome(QMdiArea *area)
{
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
}

QRect freeArea(const QMainWindow *main)
{
    // Before the window has a screen, the primary one is used; with no screen at all an empty
    // rectangle tells callers to do nothing.
    const QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The shown work windows, restored to their start-up sizes, the active one last.
QList<QMdiSubWindow *> shownAtDesignedSize(QMdiArea *area)
{
    scrollHome(area);
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::StackingOrder)) {
        // Windows hidden on purpose are skipped; minimised ones are brought back.
        if (sub->isHidden() && !sub->isMinimized())
            continue;
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        const QRect designed = sub->property(kDesigned).toRect();
        // A window never marked by markDesigned keeps the size it has.
        if (!designed.isNull())
            sub->resize(designed.size());
        // StackingOrder lists the topmost window last, so the active window is placed last.
        shown << sub;
    }
    return shown;
}

}  // namespace

namespace arrangement {

void tile(QMdiArea *area)
{
    const QList<QMdiSubWindow *> shown = shownAtDesignedSize(area);
    const int width = area->viewport()->width();
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QMdiSubWindow *sub : shown) {
        // A new row starts only when the row is not empty, so a window wider than the area still
        // gets a row of its own. Example: width 800 and three 300-wide windows go to x = 0 and
        // 300, then the third wraps to x = 0 one row lower.
        if (x > 0 && x + sub->width() > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        sub->move(x, y);
        x += sub->width();
        rowHeight = qMax(rowHeight, sub->height());
    }
}

void cascade(QMdiArea *area)
{
    const QList<QMdiSubWindow *> shown = shownAtDesignedSize(area);
    int step = 0;
    for (QMdiSubWindow *sub : shown) {
        // One title bar further for each window.
        const int bar = sub->height() - (sub->widget() ? sub->widget()->height() : 0);
        sub->move(step, step);
        step += qMax(bar, 20);
    }
}

void markDesigned(QMdiArea *area)
{
    // Stored in unscrolled coordinates, so that restoreDesigned, which scrolls home first, puts
    // windows back at the same place.
    const QPoint offset = scrollOffset(area);
    for (QMdiSubWindow *sub : area->subWindowList())
        sub->setProperty(kDesigned, sub->geometry().translated(offset));
}

void restoreDesigned(QMdiArea *area)
{
    scrollHome(area);
    for (QMdiSubWindow *sub : area->subWindowList()) {
        const QRect designed = sub->property(kDesigned).toRect();
        if (designed.isNull())
            continue;
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        sub->setGeometry(designed);
    }
}

bool restoreRemembered(QMainWindow *main, QMdiArea *area)
{
    QSettings settings;
    settings.beginGroup(kGroup);
    const QByteArray geometry = settings.value(kMain).toByteArray();
    settings.beginGroup(kWindows);
    const QStringList names = settings.childKeys();
    // Windows are moved only when their object name has a stored entry; others keep their places.
    if (geometry.isEmpty() && names.isEmpty())
        return false;
    if (!geometry.isEmpty())
        main->restoreGeometry(geometry);
    scrollHome(area);
    for (QMdiSubWindow *sub : area->subWindowList()) {
        const QString name = sub->widget() ? sub->widget()->objectName() : QString();
        const QPoint at = settings.value(name).toPoint();
        // Negative stored positions are clamped to the work area's top-left corner.
        if (!name.isEmpty() && names.contains(name))
            sub->move(qMax(0, at.x()), qMax(0, at.y()));
    }
    return true;
}

void remember(const QMainWindow *main, const QMdiArea *area)
{
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(kMain, main->saveGeometry());
    settings.beginGroup(kWindows);
    const QPoint offset = scrollOffset(area);
    for (QMdiSubWindow *sub : area->subWindowList()) {
        // Without an object name a window has no key to be stored under.
        if (!sub->widget() || sub->widget()->objectName().isEmpty())
            continue;
        // A minimised window keeps the place it had before.
        const QRect normal = sub->isMinimized() || sub->isMaximized()
                                 ? sub->normalGeometry()
                                 : sub->geometry().translated(offset);
        settings.setValue(sub->widget()->objectName(), normal.topLeft());
    }
}

void forget()
{
    QSettings settings;
    settings.remove(kGroup);
}

void keepOnScreen(QMainWindow *main)
{
    const QRect free = freeArea(main);
    if (free.isEmpty() || main->isMaximized() || main->isFullScreen())
        return;
    // The frame's size is known once the window is shown; until then the frame adds nothing.
    const QSize frame = main->frameGeometry().size() - main->size();
    const QSize most = free.size() - frame;
    if (main->width() > most.width() || main->height() > most.height())
        main->resize(qMin(main->width(), most.width()), qMin(main->height(), most.height()));
    QRect outer = main->frameGeometry();
    // Right and bottom are pulled in first, then left and top, so when the frame is still larger
    // than the free area its top-left corner stays visible.
    outer.moveRight(qMin(outer.right(), free.right()));
    outer.moveBottom(qMin(outer.bottom(), free.bottom()));
    outer.moveLeft(qMax(outer.left(), free.left()));
    outer.moveTop(qMax(outer.top(), free.top()));
    main->move(outer.topLeft());
}

void centreOnScreen(QMainWindow *main)
{
    const QRect free = freeArea(main);
    if (free.isEmpty())
        return;
    keepOnScreen(main);  // shrunk to fit first
    main->move(free.center() - main->rect().center());
    keepOnScreen(main);  // the frame, too, within the free area
}

}  // namespace arrangement
