#pragma once

#include <QWidget>

struct AppGlobals;
class DriveLink;
class Prompt;

// The link's face: clock, lamps, drive identity, traces (placeholder until its own work lands).
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    TitleBar(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void setMaintenanceView(bool on);
    void applyCaptions(bool english);

private:
    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
