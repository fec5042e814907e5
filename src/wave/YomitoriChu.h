#pragma once

#include <QDialog>

struct AppGlobals;
class QLabel;
class QPushButton;

// Progress dialog of a waveform capture. Cancel, Esc and the close box all stop the capture
// (cancelled()); the capture tells it where it stands through the calls below.
class YomitoriChu : public QDialog
{
    Q_OBJECT
public:
    explicit YomitoriChu(AppGlobals &g, QWidget *parent = nullptr);
    void applyCaptions(bool english);

    // Waiting for the trigger: the waiting text, no state line, empty progress.
    void showWaiting();
    // The first data block arrived: the triggered and reading texts.
    void showTriggered();
    // Blocks handled so far (0..8): 481 twips of the English bar or two squares each.
    void setProgress(int blocks);

    // Width of the English progress bar in twips (481 per block).
    void setBarTwips(int twips);
    int barTwips() const { return m_barTwips; }

    QLabel *Label1;  // state line (triggered)
    QLabel *Label2;  // "0"
    QLabel *Label3;  // "100%"
    QLabel *Label4;  // state line (waiting / reading)
    QLabel *Label5;  // English progress bar
    QLabel *LblT;    // Japanese progress squares
    QPushButton *CmdCancel;

    void cancel();

Q_SIGNALS:
    void cancelled();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;  // Esc

private:
    AppGlobals &m_g;
    int m_barTwips = 0;
};
