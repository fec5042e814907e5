#include "WorkWindow.h"

#include <QPointer>

WorkWindow::WorkWindow(const QString &tag, QWidget *parent) : QWidget(parent)
{
    // A property of the widget: the main window reads the active sub-window's tag from it.
    if (!tag.isEmpty())
        setProperty("tag", tag);
}

QString WorkWindow::tag() const
{
    return property("tag").toString();
}

void WorkWindow::setMaintenanceView(bool) {}

void WorkWindow::adaptFamily(const QString &) {}

std::function<void(const QString &)> WorkWindow::familyStep()
{
    // The link may outlive a window in a test: hold the window weakly.
    return [self = QPointer<WorkWindow>(this)](const QString &family) {
        if (self)
            self->adaptFamily(family);
    };
}
