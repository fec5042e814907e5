#include "WorkSubWindow.h"

#include <QCloseEvent>

WorkSubWindow::WorkSubWindow(QWidget *content, bool closable, QWidget *parent)
    : QMdiSubWindow(parent)
{
    setWidget(content);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(content->windowTitle());
    if (!closable)
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The frame follows the content's caption, which the caption step and handlers change.
    connect(content, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

void WorkSubWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    showMinimized();
}
