#pragma once

#include <QWidget>

struct AppGlobals;
class DriveLink;
class Prompt;

// Work window (placeholder layout until its own work lands).
class Alarm : public QWidget
{
    Q_OBJECT
public:
    Alarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void setMaintenanceView(bool on);
    void adaptFamily(const QString &family);
    void applyCaptions(bool english);

private:
    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
