#include "Prm_Writ.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

Prm_Writ::Prm_Writ(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setFixedSize(tw(8280), tw(6000));
    setWindowTitle(QStringLiteral("パラメータの設定"));
}

void Prm_Writ::setMaintenanceView(bool) {}

void Prm_Writ::adaptFamily(const QString &) {}

void Prm_Writ::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Setting Parameters") : QStringLiteral("パラメータの設定"));
}
