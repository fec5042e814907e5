/*
 * Gives the operator a stop that works from anywhere. A red button in the menu bar's corner and an
 * application-wide key filter both end in stop(), which hands JOGOFF to the DriveLink to go out as
 * soon as the line is free. Answers to JOGOFF come back through rawAnswer and set or clear the
 * refusal mark on the TitleBar. When a stop is given while the link-failure message is open, the
 * timeOutHandled handler queues it again after that message is answered.
 */
#include "StopControl.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Framing.h"
#include "OperatorTexts.h"
#include "Texts.h"
#include "TitleBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Both the outgoing request and the answer kind are compared against this text.
const QByteArray kStopCommand = QByteArrayLiteral("JOGOFF");

}  // namespace

StopControl::StopControl(AppGlobals &g, DriveLink &link, QMenuBar *menuBar, TitleBar *titleBar,
                         QObject *parent)
    : QObject(parent), m_g(g), m_link(link), m_titleBar(titleBar)
{
    m_button = new QPushButton(menuBar);
    m_button->setObjectName(QStringLiteral("CmdStop"));
    // Never the focus: a Space meant for another control must not land here, nor the reverse.
    m_button->setFocusPolicy(Qt::NoFocus);
    QPalette p = m_button->palette();
    p.setColor(QPalette::Button, QColor(0xD0, 0, 0));
    p.setColor(QPalette::ButtonText, QColor(0xFF, 0xFF, 0xFF));
    m_button->setPalette(p);
    m_button->setAutoFillBackground(true);
    QFont f = m_button->font();
    f.setBold(true);
    m_button->setFont(f);
    menuBar->setCornerWidget(m_button, Qt::TopRightCorner);
    m_button->show();
    connect(m_button, &QPushButton::clicked, this, &StopControl::stop);

    // Every key of the program passes here first, whichever window or dialog has the focus.
    qApp->installEventFilter(this);

    connect(&m_link, &DriveLink::rawAnswer, this, &StopControl::onAnswer);
    // Runs once after the failure message is answered; the check on both the queued and the
    // outstanding request keeps the stop from being sent twice when it survived.
    connect(&m_link, &DriveLink::timeOutHandled, this, [this] {
        if (!m_stopAfterFailure)
            return;
        m_stopAfterFailure = false;
        if (m_link.queued() != kStopCommand && m_link.outstanding() != kStopCommand)
            m_link.sendWhenFree(kStopCommand);
    });
    applyCaptions(g.english());
}

void StopControl::applyCaptions(bool english)
{
    m_button->setText(textFor(TextId::StopButton, english));
    m_button->setToolTip(textFor(TextId::StopTip, english) +
                         QStringLiteral(" [%1]").arg(QLatin1String(kStopKeyName)));
}

void StopControl::stop()
{
    // The flag is set before sending, because the message's answer may overwrite the slot this
    // send fills.
    if (m_link.failureMessageOpen())
        m_stopAfterFailure = true;
    m_link.sendWhenFree(kStopCommand);
}

void StopControl::onAnswer(const QByteArray &frame)
{
    if (framing::parseAnswer(frame).kind != kStopCommand)
        return;
    // Code 1 shows the refusal and code 0 clears it; any other code leaves the title bar as it
    // was.
    const int code = answerCode(frame);
    if (code == 1)
        m_titleBar->showStopRefused(true);
    else if (code == 0)
        m_titleBar->showStopRefused(false);
}

bool StopControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Only the bare key counts: with Shift, Ctrl or Alt held it passes on; the keypad flag is
        // masked off so it does not block the match.
        if (k->key() == kKey && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key stops once.
            if (!k->isAutoRepeat())
                stop();
            // The key is consumed, auto-repeats included, so no focused widget or dialog ever
            // receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
