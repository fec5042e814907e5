/*
 * Builds a fixed-size progress dialog for a waveform capture and updates it as the capture reports
 * its stage. setProgress draws progress as the English bar (Label5, widened through setBarTwips)
 * or as the Japanese row of squares (LblT), reading the language from AppGlobals at each call. The
 * Cancel button, the close box and Esc all end in cancel(), which hides the dialog and emits
 * cancelled().
 */
#include "YomitoriChu.h"

#include "AppGlobals.h"
#include "Texts.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

YomitoriChu::YomitoriChu(AppGlobals &g, QWidget *parent) : QDialog(parent), m_g(g)
{
    // All geometry is in twips, passed through tw and twRect; the fixed size keeps the absolute
    // label positions below in place.
    setFixedSize(tw(4635), tw(2115));
    setWindowTitle(textFor(TextId::WaveTitle, false));

    auto label = [this](const char *name, const QString &text, QRect r) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        return l;
    };
    Label4 = label("Label4", QString(), twRect(360, 120, 3960, 255));
    Label1 = label("Label1", QString(), twRect(360, 420, 3960, 255));
    Label2 = label("Label2", QStringLiteral("0"), twRect(360, 840, 600, 255));
    Label3 = label("Label3", textFor(TextId::ReadingFull, false), twRect(3960, 840, 600, 255));
    LblT = label("LblT", QString(), twRect(360, 1080, 3855, 255));
    // The bar starts at LblT's origin with zero width and only grows to the right.
    Label5 = label("Label5", QString(), twRect(360, 1080, 0, 255));
    Label5->setAutoFillBackground(true);
    Label5->setBackgroundRole(QPalette::Highlight);

    CmdCancel = new QPushButton(textFor(TextId::ReadingCancel, false), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setGeometry(twRect(1560, 1560, 1455, 375));
    connect(CmdCancel, &QPushButton::clicked, this, &YomitoriChu::cancel);
}

void YomitoriChu::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::WaveTitle, english));
    CmdCancel->setText(textFor(TextId::ReadingCancel, english));
    Label3->setText(textFor(TextId::ReadingFull, english));
}

void YomitoriChu::setBarTwips(int twips)
{
    m_barTwips = twips;
    Label5->setFixedWidth(tw(twips));
}

void YomitoriChu::showWaiting()
{
    Label4->setText(textFor(TextId::ReadingWaitTrigger, m_g.english()));
    Label1->setText(QString());
    LblT->setText(QString());
    setBarTwips(0);
}

void YomitoriChu::showTriggered()
{
    const bool en = m_g.english();
    Label1->setText(textFor(TextId::ReadingTriggered, en));
    Label4->setText(textFor(TextId::ReadingData, en));
}

void YomitoriChu::setProgress(int blocks)
{
    // Clamping keeps the bar within 8 × 481 = 3848 twips, inside LblT's 3855. For example, 3
    // blocks give 1443 twips in English or six squares in Japanese.
    const int n = std::clamp(blocks, 0, 8);
    if (m_g.english())
        setBarTwips(481 * n);
    else
        LblT->setText(QString(2 * n, QChar(u'■')));
}

void YomitoriChu::cancel()
{
    hide();
    Q_EMIT cancelled();
}

void YomitoriChu::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from closing the window by itself, so the close box takes the
    // same hide-and-signal path as the button.
    event->ignore();
    cancel();
}

void YomitoriChu::reject()
{
    // QDialog::reject is not called, so Esc neither sets a rejected result nor closes the dialog
    // by any path other than cancel().
    cancel();
}
