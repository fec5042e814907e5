#include "TitleBar.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

TitleBar::TitleBar(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setFixedSize(tw(9285), tw(510));
    setWindowTitle(QStringLiteral("KTV410"));
}

void TitleBar::setMaintenanceView(bool) {}

void TitleBar::applyCaptions(bool) {}
