#pragma once

#include <QDialog>

class SerialLine;
class Prompt;

// Serial settings dialog (placeholder until its own work lands).
class CommProp : public QDialog
{
    Q_OBJECT
public:
    CommProp(SerialLine &line, Prompt &prompt, QWidget *parent = nullptr);
    void applyCaptions(bool english);

private:
    SerialLine &m_line;
    Prompt &m_prompt;
};
