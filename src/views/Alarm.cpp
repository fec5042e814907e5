#include "Alarm.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

Alarm::Alarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setProperty("tag", QStringLiteral("0"));
    setFixedSize(tw(5175), tw(5550));
    setWindowTitle(QStringLiteral("ｱﾗｰﾑ表示"));
}

void Alarm::setMaintenanceView(bool) {}

void Alarm::adaptFamily(const QString &) {}

void Alarm::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Alarm Display") : QStringLiteral("ｱﾗｰﾑ表示"));
}
