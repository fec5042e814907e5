#pragma once

#include "DriveAnswer.h"

#include "WorkWindow.h"

#include <array>

struct AppGlobals;
class DriveLink;
class Prompt;
class QLabel;
class QPushButton;

// The maintenance alarm history: the drive's last 32 alarms and their clear command. Shown only
// in maintenance mode for the second drive family.
class MenteAlarm : public WorkWindow
{
    Q_OBJECT
public:
    MenteAlarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void adaptFamily(const QString &family) override;
    void applyCaptions(bool english) override;

    // The "MALARM" answer handler: entries from fields 1..32, as far as the answer carries them.
    void OnMALARM(const DriveAnswer &answer);

    std::array<QLabel *, 32> LblHist{};
    std::array<QLabel *, 2> Label1{};  // "new", "old"
    std::array<QLabel *, 2> Label2{};  // the arrows
    QPushButton *CmdMHCL = nullptr;

private:
    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
