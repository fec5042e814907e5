#pragma once

#include "WorkWindow.h"

#include <QList>
#include <array>

struct AppGlobals;
class DriveLink;
class Prompt;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The command panel: servo and EMC on/off, jog and the PINT/NINT commands, the monitor item,
// the command lamps from every status answer, and the last command and raw answer.
class CommComm : public WorkWindow
{
    Q_OBJECT
public:
    CommComm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void adaptFamily(const QString &family) override;
    void applyCaptions(bool english) override;

    // Copies LblStr into the outgoing-command slot and frames it; the link sends it at its next
    // turn, and a later command given before then replaces it.
    void SendPanelCmd();
    // Parts of the status answer and the answers without a handler of their own.
    void showPoint(qint32 value);
    void showLamps(qint32 f4, qint32 f5, qint32 f6);
    void MonShow(qint32 item, qint32 value);
    void RecvShow(const QByteArray &frame);
    // The values shown are greyed while they may no longer hold (no port, the device gone);
    // each group turns live again with its next answer.
    void setStale(bool stale);
    // The commands that move or energise the motor: never the focus a window gets by itself.
    QList<QPushButton *> commandButtons() const;

    static constexpr unsigned kOnColour = 0x00C000;   // green
    static constexpr unsigned kOffColour = 0xFF0000;  // red

    // The buttons of pairs 2..5 have no command and are left out; their lamps stay.
    std::array<QPushButton *, 2> CmdON{};
    std::array<QPushButton *, 2> CmdOFF{};
    std::array<QLabel *, 8> LblON{};
    std::array<QLabel *, 7> LblOFF{};
    std::array<QPushButton *, 5> CmdJOG{};
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QComboBox *CmbMON = nullptr;
    QLabel *LblMON = nullptr;
    QLabel *LblAmari = nullptr;
    QLabel *LblPnt = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LblStr = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LblRecv = nullptr;
    // Beside LblPnt while a jog runs (from the status answer).
    QLabel *LblJogRun = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clickJog(int i);
    void layOut(bool english);

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
};
