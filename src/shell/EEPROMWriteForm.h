#pragma once

#include <QDialog>

class QLabel;

// Notice shown while parameters are stored in the drive's EEPROM. It has nothing to operate.
class EEPROMWriteForm : public QDialog
{
    Q_OBJECT
public:
    explicit EEPROMWriteForm(QWidget *parent = nullptr);
    void applyCaptions(bool english);

    QLabel *Label1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override {}  // Esc does nothing: the write decides when the notice goes
};
