/*
 * Builds and updates the title bar window: one row with the drive's software and hardware
 * identity, the servo label, red and green lamps and a clock, plus a strip over the clock for link
 * trouble, a refused stop or a running jog. DriveLink signals drive it: each tick refreshes the
 * clock and lamps, counts down a refused-stop notice and redraws the strip, while softwareInfo
 * fills the identity and clears its grey look. indicatorLook turns the status word and blink
 * counter into colours. The maintenance view adds three trace rows below the main row: last frame
 * sent, last frame received and a diagnostic text.
 */
#include "TitleBar.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "StaleLook.h"
#include "Texts.h"
#include "Twips.h"
#include "WindowParts.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace {

constexpr int kRowHeight = 510;  // the height of the one row of Picture1
// Trace rows sit 300 apart, at 525, 825 and 1125, each 285 high, leaving 15 between rows.
constexpr int kTraceTop = 525;
constexpr int kTraceHeight = 285;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect r,
                  bool sunken = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    // Sunken labels fill their background, so the Window colour set in their palette is painted;
    // the link and jog strips rely on this.
    if (sunken) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
    }
    return l;
}

}  // namespace

// Bits 31 and 23 match StatusReport's servo-on and alarm bits; bit 15 lights the green lamp. The
// red lamp is lit only on blink counts 3 and 4, so an alarm blinks: with the alarm bit set, count
// 2 gives black and count 3 gives red.
IndicatorLook indicatorLook(quint32 statusWord, int blinkCnt)
{
    IndicatorLook look;
    const bool servoOn = statusWord & (1u << 31);
    const bool alarm = statusWord & (1u << 23);
    const bool green = statusWord & (1u << 15);
    look.svonBack = servoOn ? QColor(0xFF, 0, 0) : QColor(Qt::black);
    look.svonText = servoOn ? QColor(Qt::black) : QColor(0xFF, 0xFF, 0xFF);
    const bool redLit = alarm && (blinkCnt == 3 || blinkCnt == 4);
    look.redRim = redLit ? QColor(0xFF, 0xC0, 0xC0) : QColor(Qt::black);
    look.redFill = redLit ? QColor(0xFF, 0, 0) : QColor(Qt::black);
    look.greenRim = green ? QColor(0xC0, 0xFF, 0xC0) : QColor(Qt::black);
    look.greenFill = green ? QColor(0, 0xFF, 0) : QColor(Qt::black);
    return look;
}

void Shape::setColors(const QColor &rim, const QColor &fill)
{
    // Repaints only on a change, since updateIndicators sets the colours on every tick.
    if (rim == m_rim && fill == m_fill)
        return;
    m_rim = rim;
    m_fill = fill;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_rim, 2));
    p.setBrush(m_fill);
    // Three pixels are taken off the smaller side so the 2-pixel rim stays inside: a 22 by 20
    // shape gets d 17, drawn at 2.5, 1.5.
    const int d = qMin(width(), height()) - 3;
    p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

TitleBar::TitleBar(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow({}, parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("TitleBar"));
    setWindowTitle(QStringLiteral("KTV410"));

    // One row, left to right: drive software, hardware, servo, alarm lamps, clock.
    const int top = 90;
    const int h = 330;
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("ソフト"),
                       twRect(60, top, 540, h));
    Lblsoft2 = makeLabel(this, QStringLiteral("Lblsoft2"), QStringLiteral("H----"),
                         twRect(600, top, 840, h), true);
    Lblsoft1 = makeLabel(this, QStringLiteral("Lblsoft1"), QStringLiteral("-．--"),
                         twRect(1470, top, 600, h), true);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("ハード"),
                       twRect(2100, top, 540, h));
    LblMSEL = makeLabel(this, QStringLiteral("LblMSEL"), QStringLiteral("MQM ------"),
                        twRect(2640, top, 1380, h), true);
    LblROMV = makeLabel(this, QStringLiteral("LblROMV"), QStringLiteral("-.--"),
                        twRect(4050, top, 540, h), true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("運転"),
                       twRect(4620, top, 480, h));
    LblSVON = makeLabel(this, QStringLiteral("LblSVON"), QStringLiteral("SVON"),
                        twRect(5100, top, 600, h), true);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("異常"),
                       twRect(5730, top, 480, h));
    ShpRed = new Shape(this);
    ShpRed->setObjectName(QStringLiteral("ShpRed"));
    ShpRed->setGeometry(twRect(6210, top, 330, h));
    ShpGreen = new Shape(this);
    ShpGreen->setObjectName(QStringLiteral("ShpGreen"));
    ShpGreen->setGeometry(twRect(6570, top, 330, h));
    // The clock, link and jog labels share one rectangle; whichever strip is visible covers the
    // clock.
    LblDateTime =
        makeLabel(this, QStringLiteral("LblDateTime"), QString(), twRect(6960, top, 2265, h), true);
    LblLink =
        makeLabel(this, QStringLiteral("LblLink"), QString(), twRect(6960, top, 2265, h), true);
    LblJog = makeLabel(this, QStringLiteral("LblJog"), QString(), twRect(6960, top, 2265, h), true);
    // Both strips start hidden; updateStrip decides when each shows.
    for (QLabel *l : {LblLink, LblJog}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setVisible(false);
    }
    {
        QPalette pal = LblLink->palette();
        pal.setColor(QPalette::Window, QColor(0xFF, 0, 0));
        pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
        LblLink->setPalette(pal);
    }
    for (int i = 0; i < 3; ++i) {
        LblMon[i] = makeLabel(this, QStringLiteral("LblMon(%1)").arg(i), QString(),
                              twRect(60, kTraceTop + i * 300, 9165, kTraceHeight), true);
        LblMon[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        LblMon[i]->setTextFormat(Qt::PlainText);
        LblMon[i]->setVisible(false);
    }
    setMaintenanceView(false);

    // The trace labels are updated even while hidden, so turning the maintenance view on shows the
    // latest frames at once.
    connect(&m_link, &DriveLink::frameSent, this,
            [this](const QByteArray &f) { LblMon[0]->setText(traceText(f)); });
    connect(&m_link, &DriveLink::frameReceived, this,
            [this](const QByteArray &f) { LblMon[1]->setText(traceText(f)); });
    connect(&m_link, &DriveLink::softwareInfo, this,
            [this](const QString &version, const QString &family) {
                Lblsoft1->setText(version);
                Lblsoft2->setText(family);
                m_versionShown = true;
                setIdentityStale(false);
            });
    // The refused-stop notice lasts kRefusalTicks ticks from showStopRefused(true) and is then
    // dropped by the next updateStrip.
    connect(&m_link, &DriveLink::ticked, this, [this] {
        updateClock();
        updateIndicators();
        if (m_refusedTicks > 0)
            --m_refusedTicks;
        updateStrip();
    });
    connect(&m_link, &DriveLink::linkDownChanged, this, &TitleBar::showLinkDown);
    // Without a port, or with the device gone, the drive's identity and the jog state are
    // what an earlier drive reported: greyed until the next status answer.
    connect(&m_link, &DriveLink::portStateChanged, this, [this](bool open) {
        if (!open) {
            setIdentityStale(true);
            m_jog = 0;
        }
        updateStrip();
    });

    // These first calls fill the clock, lamps and strip before the first tick arrives.
    updateClock();
    updateIndicators();
    updateStrip();
}

void TitleBar::setMaintenanceView(bool on)
{
    for (QLabel *l : LblMon)
        l->setVisible(on);
    // On, the height reaches the bottom of the third trace row: 525 + 600 + 285 = 1410.
    setWindowSize(this, 9285, on ? kTraceTop + 600 + kTraceHeight : kRowHeight);
}

void TitleBar::setDiagnosticText(const QString &text)
{
    LblMon[2]->setText(text);
}

void TitleBar::applyCaptions(bool english)
{
    Label1->setText(textFor(TextId::TitleBarSoft, english));
    Label2->setText(textFor(TextId::TitleBarRun, english));
    Label3->setText(textFor(TextId::TitleBarAlarm, english));
    Label6->setText(textFor(TextId::TitleBarHard, english));
    Lblsoft2->setToolTip(textFor(TextId::TitleBarSoftFormTip, english));
    Lblsoft1->setToolTip(textFor(TextId::TitleBarSoftVersionTip, english));
    LblMSEL->setToolTip(textFor(TextId::TitleBarHardFormTip, english));
    LblROMV->setToolTip(textFor(TextId::TitleBarRomVersionTip, english));
    // The placeholder only: a version the drive reported stays.
    if (!m_versionShown)
        Lblsoft1->setText(textFor(TextId::TitleBarNoVersion, english));
    // The title is the same fixed text in both languages.
    setWindowTitle(QStringLiteral("KTV410"));
    updateStrip();
}

void TitleBar::showLinkDown(bool down)
{
    // The identity stays grey after the link comes back until softwareInfo reports a version
    // again; that handler is the only place that clears it.
    if (down) {
        setIdentityStale(true);
        m_jog = 0;
    }
    updateStrip();
    updateIndicators();
}

void TitleBar::setIdentityStale(bool stale)
{
    setStale({Lblsoft1, Lblsoft2, LblMSEL, LblROMV}, stale);
}

void TitleBar::showJog(int direction)
{
    m_jog = direction;
    updateStrip();
}

void TitleBar::showStopRefused(bool refused)
{
    m_refusedTicks = refused ? kRefusalTicks : 0;
    updateStrip();
}

QString TitleBar::stripText() const
{
    // Visibility is asked relative to this window, so the answer does not depend on whether the
    // window itself is shown. The link strip comes first because it covers the jog strip.
    if (LblLink->isVisibleTo(this))
        return LblLink->text();
    if (LblJog->isVisibleTo(this))
        return LblJog->text();
    return {};
}

void TitleBar::updateStrip()
{
    // Over the clock, most important first: the link, a refused stop, a running jog.
    const bool english = m_g.english();
    QString link;
    // A link reported down outranks a closed port; with the link up and the port open, the link
    // strip is hidden.
    if (m_link.linkDown())
        link = textFor(TextId::LinkDown, english);
    else if (!m_link.line().isOpen())
        link = textFor(TextId::NoPort, english);
    LblLink->setText(link);
    LblLink->setVisible(!link.isEmpty());

    QString jog;
    QColor back;
    if (m_refusedTicks > 0) {
        jog = textFor(TextId::StopRefused, english);
        back = QColor(0xFF, 0, 0);
    } else if (m_jog != 0) {
        jog = textFor(m_jog > 0 ? TextId::JogForward : TextId::JogReverse, english);
        back = QColor(0xFF, 0xD0, 0);
    }
    // Palette and text are rewritten only when the message changes or the strip was hidden, not on
    // every tick; when jog is empty, back is never used.
    if (!jog.isEmpty() && (LblJog->text() != jog || !LblJog->isVisibleTo(this))) {
        QPalette pal = LblJog->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText,
                     m_refusedTicks > 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(Qt::black));
        LblJog->setPalette(pal);
        LblJog->setText(jog);
    }
    // The jog strip shows only when no link message does, and raising LblLink keeps it on top of
    // the shared rectangle.
    LblJog->setVisible(link.isEmpty() && !jog.isEmpty());
    LblLink->raise();
}

void TitleBar::updateClock()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // System locale, short date and time, joined by two spaces.
    LblDateTime->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
                         locale.toString(now.time(), QLocale::ShortFormat));
}

void TitleBar::updateIndicators()
{
    // The status word and blink counter are read from the globals on every tick; this window keeps
    // no copy of them.
    const IndicatorLook look = indicatorLook(m_g.StatusWord, m_g.BlinkCnt);
    QPalette pal = LblSVON->palette();
    pal.setColor(QPalette::Window, look.svonBack);
    pal.setColor(QPalette::WindowText, look.svonText);
    LblSVON->setPalette(pal);
    ShpRed->setColors(look.redRim, look.redFill);
    ShpGreen->setColors(look.greenRim, look.greenFill);
}
