#pragma once

#include "DriveAnswer.h"

#include "WorkWindow.h"

#include <QStringList>
#include <array>

struct AppGlobals;
class DriveLink;
class Prompt;
class QLabel;
class QPushButton;

// The alarm display: a lamp per present alarm, the last eight alarms, and the alarm reset,
// history clear and deviation clear commands.
class Alarm : public WorkWindow
{
    Q_OBJECT
public:
    Alarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void adaptFamily(const QString &family) override;
    void applyCaptions(bool english) override;

    // The "ALM" answer handler: lamps from field 0, history from fields 1..8, as far as the
    // answer carries them.
    void OnALM(const DriveAnswer &answer);
    // The lamp captions, which name the alarms in the histories.
    QStringList lampCaptions() const;

    static constexpr unsigned kLit = 0xFF0000;    // red
    static constexpr unsigned kUnlit = 0x808080;  // grey

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, 14> LblAlarm{};
    std::array<QLabel *, 8> LblHist{};
    QPushButton *CmdARST = nullptr;
    QPushButton *CmdHCL = nullptr;
    QPushButton *CmdPCL = nullptr;

private:
    void layOut(bool english);
    void queue(const char *command);

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
