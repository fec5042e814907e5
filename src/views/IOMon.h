#pragma once

#include "DriveAnswer.h"

#include "WorkWindow.h"

#include <array>

struct AppGlobals;
class DriveLink;
class Prompt;
class QGroupBox;
class QLabel;

// The I/O monitor: input and output rows from the "IO" answer.
class IOMon : public WorkWindow
{
    Q_OBJECT
public:
    IOMon(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void adaptFamily(const QString &family) override;
    void applyCaptions(bool english) override;

    // The "IO" answer handler: rows from the I/O word in field 0, if the answer carries one.
    void OnIO(const DriveAnswer &answer);
    // The rows are greyed while they may no longer hold, until the next "IO" answer.
    void setStale(bool stale);

    QGroupBox *Frame2 = nullptr;
    QLabel *Label9 = nullptr;   // "Input"
    QLabel *Label10 = nullptr;  // "Output"
    // Name labels: input row i at i (rows 10..12 have no name), output row i at 10 + i.
    std::array<QLabel *, 20> LblIO{};
    std::array<QLabel *, 13> LblIN{};
    std::array<QLabel *, 10> LblOUT{};

private:
    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
