#include "IOMon.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

IOMon::IOMon(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setProperty("tag", QStringLiteral("1"));
    setFixedSize(tw(4380), tw(3225));
    setWindowTitle(QStringLiteral("I/Oﾓﾆﾀ"));
}

void IOMon::setMaintenanceView(bool) {}

void IOMon::adaptFamily(const QString &) {}

void IOMon::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("I/O Monitor") : QStringLiteral("I/Oﾓﾆﾀ"));
}
