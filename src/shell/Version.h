#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The version window of the System menu.
class Version : public QDialog
{
    Q_OBJECT
public:
    explicit Version(QWidget *parent = nullptr);
    void applyCaptions(bool english);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label5;
    QLabel *Label7;
    QPushButton *Command1;
};
