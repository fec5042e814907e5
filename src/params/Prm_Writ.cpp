#include "Prm_Writ.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

Prm_Writ::Prm_Writ(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setFixedSize(tw(8280), tw(6000));
    setWindowTitle(QStringLiteral("パラメータの設定"));
    buildControls();
}

void Prm_Writ::buildControls()
{
    for (int n = 0; n < 90; ++n) {
        TxtPrm[n] = new QLineEdit(QStringLiteral("0"), this);
        TxtPrm[n]->setObjectName(QStringLiteral("TxtPrm(%1)").arg(n));
    }
    for (int i = 0; i < 2; ++i) {
        CmdRW[i] = new QPushButton(this);
        CmdFile[i] = new QPushButton(this);
    }
}

void Prm_Writ::setMaintenanceView(bool on) { m_maintenance = on; }
void Prm_Writ::adaptFamily(const QString &) {}
void Prm_Writ::applyCaptions(bool english)
{
    setWindowTitle(english ? QStringLiteral("Setting Parameters") : QStringLiteral("パラメータの設定"));
}
QString Prm_Writ::boxText(int n) const { return TxtPrm[n]->text(); }
void Prm_Writ::setBoxText(int n, const QString &t) { TxtPrm[n]->setText(t); }
QString Prm_Writ::boxTag(int n) const { return TxtPrm[n]->property("tag").toString(); }
void Prm_Writ::setReadEnabled(bool on) { CmdRW[0]->setEnabled(on); }
void Prm_Writ::setWriteEnabled(bool on) { CmdRW[1]->setEnabled(on); }
bool Prm_Writ::readEnabled() const { return CmdRW[0]->isEnabled(); }
bool Prm_Writ::writeEnabled() const { return CmdRW[1]->isEnabled(); }
void Prm_Writ::loadFile() {}
void Prm_Writ::saveFile() {}
bool Prm_Writ::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
void Prm_Writ::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
void Prm_Writ::boxFocused(int) {}
void Prm_Writ::boxLeft(int) {}
void Prm_Writ::navigate(int, int) {}
bool Prm_Writ::functionKey(int) { return false; }
void Prm_Writ::sendStatus() {}
