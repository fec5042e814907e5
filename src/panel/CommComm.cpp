#include "CommComm.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

CommComm::CommComm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setProperty("tag", QStringLiteral("4"));
    setFixedSize(tw(6930), tw(2505));
    setWindowTitle(QStringLiteral("ｺﾏﾝﾄﾞ送信"));
}

void CommComm::setMaintenanceView(bool) {}

void CommComm::adaptFamily(const QString &) {}

void CommComm::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Command Communication") : QStringLiteral("ｺﾏﾝﾄﾞ送信"));
}
