#include "HMon.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

HMon::HMon(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setProperty("tag", QStringLiteral("3"));
    setFixedSize(tw(7485), tw(5940));
    setWindowTitle(QStringLiteral("波形モニタ"));
}

void HMon::setMaintenanceView(bool) {}

void HMon::adaptFamily(const QString &) {}

void HMon::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Graphical Monitor") : QStringLiteral("波形モニタ"));
}
