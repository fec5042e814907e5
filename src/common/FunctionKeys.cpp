/*
 * Routes function-key presses from anywhere in a work window to one handler. The object filters
 * events of the window, of every child widget present when it is built, and of the MDI frame. It
 * swallows the listed keys and passes their number on. As a QObject child of the window, it is
 * destroyed with it.
 */
#include "FunctionKeys.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

FunctionKeys::FunctionKeys(QWidget *window, QList<int> keys, std::function<void(int)> handler,
                           Press press)
    : QObject(window), m_keys(std::move(keys)), m_handler(std::move(handler)), m_press(press)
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
    // The MDI frame is the window's parent widget, so when the window is moved into a new frame,
    // the new frame is hooked too.
    if (event->type() == QEvent::ParentChange && watched == parent())
        watchFrame(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Maps F1 to 1 and F4 to 4 (Key_F4 - Key_F1 + 1). Any other key gives a number outside the
        // function-key range, which m_keys does not match unless it lists that number.
        const int n = k->key() - Qt::Key_F1 + 1;
        const bool plain = m_press == Press::Plain;
        if ((!plain || k->modifiers() == Qt::NoModifier) && m_keys.contains(n)) {
            if (!plain || !k->isAutoRepeat())
                m_handler(n);
            // A listed key is consumed even when a plain-mode auto-repeat is ignored, so the
            // focused control never receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
