#include "MenteAlarm.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

MenteAlarm::MenteAlarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setProperty("tag", QStringLiteral("5"));
    setFixedSize(tw(5415), tw(4920));
    setWindowTitle(QStringLiteral(""));
}

void MenteAlarm::setMaintenanceView(bool) {}

void MenteAlarm::adaptFamily(const QString &) {}

void MenteAlarm::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("") : QStringLiteral(""));
}
