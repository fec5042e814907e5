#pragma once

class QMainWindow;
class QMdiArea;

// Where the main window and its work windows stand: the design as start-up leaves it, and what
// the user last had, remembered per user between runs (QSettings, group "layout": the main
// window's geometry and each work window's position, by the window's object name).
namespace arrangement {

// Notes each work window's present geometry as its start-up one.
void markDesigned(QMdiArea *area);
// Puts every work window back at its start-up place and size (minimised ones are restored);
// windows that are hidden stay hidden.
void restoreDesigned(QMdiArea *area);

// The work windows that are shown, at their start-up sizes: side by side in rows as wide as the
// work area (the area scrolls to whatever does not fit), or each a title bar lower and to the
// right of the one before. The windows keep their sizes, since their drawings depend on them.
void tile(QMdiArea *area);
void cascade(QMdiArea *area);

// Applies what was remembered; false when nothing was.
bool restoreRemembered(QMainWindow *main, QMdiArea *area);
void remember(const QMainWindow *main, const QMdiArea *area);
void forget();

// Centres the main window on its screen, shrunk to the screen's free area where it is larger
// (the work area scrolls instead).
void centreOnScreen(QMainWindow *main);
// Moves and shrinks the main window as little as needed to lie within its screen's free area.
void keepOnScreen(QMainWindow *main);

}  // namespace arrangement
