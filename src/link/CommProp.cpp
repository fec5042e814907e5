#include "CommProp.h"

#include "SerialLine.h"

CommProp::CommProp(SerialLine &line, Prompt &prompt, QWidget *parent)
    : QDialog(parent), m_line(line), m_prompt(prompt)
{
    setWindowTitle(QStringLiteral("通信設定"));
}

void CommProp::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Setting Communication") : QStringLiteral("通信設定"));
}
