#pragma once

#include "DriveAnswer.h"

#include "WorkWindow.h"

#include <array>

struct AppGlobals;
class DriveLink;
class Prompt;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The status display: status flags from every status answer, numeric values and (maintenance)
// the memory viewer from the "VV" answer, and the peak-load reset.
class Mon2 : public WorkWindow
{
    Q_OBJECT
public:
    Mon2(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void setMaintenanceView(bool on) override;
    void adaptFamily(const QString &family) override;
    void applyCaptions(bool english) override;

    // The status-flag rows from a status word; a row is written only when it changes.
    void updateStatusFlags(quint32 word);
    // The "VV" answer handler: memory cells and numeric values, as far as the answer carries
    // them.
    void OnVV(const DriveAnswer &answer);
    // Greyed while the values may no longer hold: the flags until the next status answer, the
    // numbers and memory cells until the next "VV" answer.
    void setStale(bool stale);

    QGroupBox *FrmDosaJ = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 16> LblDosa{};
    std::array<QLabel *, 16> LblSS{};
    std::array<QLabel *, 11> LblDt{};
    // Caption labels beside LblDt(n): Label1..Label6, Label9..Label11, LblANG, LabelVM.
    std::array<QLabel *, 11> DtCaption{};
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    std::array<QLineEdit *, 2> TxtAdr{};
    std::array<QLabel *, 4> LblDmp1{};
    std::array<QLabel *, 4> LblDmp2{};
    QPushButton *CmdTRST = nullptr;

private:
    void sendTRST();

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
