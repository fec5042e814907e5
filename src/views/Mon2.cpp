#include "Mon2.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

Mon2::Mon2(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setProperty("tag", QStringLiteral("2"));
    setFixedSize(tw(6975), tw(3135));
    setWindowTitle(QStringLiteral("状態表示"));
}

void Mon2::setMaintenanceView(bool) {}

void Mon2::adaptFamily(const QString &) {}

void Mon2::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Status Display") : QStringLiteral("状態表示"));
}
