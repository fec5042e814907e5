#pragma once

#include <QDialog>
#include <array>

class SerialLine;
class Prompt;
class QComboBox;
class QLabel;
class QPushButton;

// Serial settings dialog: shows the line's settings when it opens; OK applies the chosen ones
// at once (also to an open port), Cancel and Esc change nothing.
class CommProp : public QDialog
{
    Q_OBJECT
public:
    CommProp(SerialLine &line, Prompt &prompt, QWidget *parent = nullptr);
    void applyCaptions(bool english);

    // Selects the entries of the line's current settings text.
    void loadSettings();
    // The settings text of the selected entries.
    QString chosenSettings() const;

    QLabel *Label1 = nullptr;  // baud rate
    QLabel *Label2 = nullptr;  // synchronisation (shown only)
    QLabel *Label3 = nullptr;  // parity
    QLabel *Label4 = nullptr;  // data bits
    QLabel *Label5 = nullptr;  // stop bits
    QComboBox *ComboBaud = nullptr;
    QComboBox *ComboParity = nullptr;
    QComboBox *ComboChrLen = nullptr;
    QComboBox *ComboStopBit = nullptr;
    QComboBox *ComboDoki = nullptr;
    std::array<QPushButton *, 2> CmdOKCancel{};

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onOk();

    SerialLine &m_line;
    Prompt &m_prompt;
    bool m_english = false;
};
