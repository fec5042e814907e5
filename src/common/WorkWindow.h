#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// A window of the main window's work area. The main window arranges them and tells each the
// language, the maintenance view and (through the link's family steps) the drive family; the
// window answers the polling cycle with its tag while it is the active one.
class WorkWindow : public QWidget
{
    Q_OBJECT
public:
    // tag: what the polling cycle asks for while this window is active ("0".."5"); empty when
    // the window has no poll of its own.
    explicit WorkWindow(const QString &tag = {}, QWidget *parent = nullptr);

    QString tag() const;

    virtual void applyCaptions(bool english) = 0;
    // Windows without maintenance-only parts or family differences keep these empty.
    virtual void setMaintenanceView(bool on);
    virtual void adaptFamily(const QString &family);

    // The step the link runs on a family change: this window's adaptFamily while it exists.
    std::function<void(const QString &family)> familyStep();
};
