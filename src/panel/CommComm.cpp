/*
 * Builds the command panel window and keeps it in step with the drive link. Each command button
 * writes its bare command into LblStr and calls SendPanelCmd, which hands that text to the link's
 * command queue. The link polls with the request built from the selected monitor entry and feeds
 * results back: monitor values to MonShow, raw answers to RecvShow, and status-answer fields to
 * showPoint and showLamps. When the port closes, setStale greys the values, and each group turns
 * live again with its own next update. applyCaptions rebuilds layout and captions and resets the
 * monitor list to its first entry.
 */
#include "CommComm.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FunctionKeys.h"
#include "OperatorTexts.h"
#include "PanelLogic.h"
#include "Requests.h"
#include "StaleLook.h"
#include "Texts.h"
#include "Twips.h"
#include "WindowParts.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Height in twips, the same for both captions; only the width changes with the language in layOut.
constexpr int kHeight = 2505;
constexpr int kLampSize = 240;

// A lamp is lit by an opaque background in its colour and dark when transparent.
QLabel *makeLamp(QWidget *parent, const QString &name, const QRect &r, unsigned rgb,
                 const QString &tip)
{
    QLabel *l = placeLabel(parent, name, r);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLampFill(l, QColor::fromRgb(rgb));
    l->setToolTip(tip);
    return l;
}

// A lamp's lit state is its autoFillBackground flag, because the colour set by setLampFill is only
// painted while that flag is on. The early return skips a repaint when a status answer repeats an
// unchanged bit.
void setLit(QLabel *lamp, bool lit)
{
    if (lamp->autoFillBackground() == lit)
        return;
    lamp->setAutoFillBackground(lit);
    lamp->update();
}

}  // namespace

CommComm::CommComm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow(QStringLiteral("4"), parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("CommComm"));

    // ON/OFF pairs: buttons for servo and EMC, lamps for all six signals.
    static const std::array<const char *, panel::kPairs> pairNames{"SV",   "EMC", "STR",
                                                                   "ZSTR", "DEC", "HOLD"};
    // Pairs 0 and 1 (SV, EMC) get buttons and lamps on rows at 135 and 510 twips. Pairs 2..5 share
    // one row at 900, 660 twips apart, with the OFF lamp 270 to the right; for i = 3, onLeft = 120
    // + 660 = 780 and offLeft = 1050.
    for (int i = 0; i < panel::kPairs; ++i) {
        const QString name = QLatin1String(pairNames[i]);
        int onLeft, offLeft, top;
        if (i < 2) {
            top = 135 + 375 * i;
            onLeft = 1050;
            offLeft = 2310;
            auto *on = new QPushButton(panel::onCommand(i), this);
            on->setObjectName(QStringLiteral("CmdON(%1)").arg(i));
            on->setGeometry(twRect(120, top - 45, 900, 330));
            // i is captured by value so each button sends its own command. The text goes through
            // LblStr, so SendPanelCmd sends exactly what the panel shows as sent.
            connect(on, &QPushButton::clicked, this, [this, i] {
                LblStr->setText(panel::onCommand(i));
                SendPanelCmd();
            });
            auto *off = new QPushButton(panel::offCommand(i), this);
            off->setObjectName(QStringLiteral("CmdOFF(%1)").arg(i));
            off->setGeometry(twRect(1380, top - 45, 900, 330));
            connect(off, &QPushButton::clicked, this, [this, i] {
                LblStr->setText(panel::offCommand(i));
                SendPanelCmd();
            });
            CmdON[i] = on;
            CmdOFF[i] = off;
        } else {
            top = 900;
            onLeft = 120 + 660 * (i - 2);
            offLeft = onLeft + 270;
        }
        // Tooltips join the pair name and state, for example "SVON" or "HOLDOFF".
        LblON[i] = makeLamp(this, QStringLiteral("LblON(%1)").arg(i),
                            twRect(onLeft, top, kLampSize, kLampSize), kOnColour, name + "ON");
        LblOFF[i] = makeLamp(this, QStringLiteral("LblOFF(%1)").arg(i),
                             twRect(offLeft, top, kLampSize, kLampSize), kOffColour, name + "OFF");
    }

    static const std::array<const char *, panel::kJogButtons> jogCaptions{
        "PJOG[F1]", "NJOG[F2]", "JOGOFF[F3]", "PINT[F4]", "NINT[F5]"};
    for (int i = 0; i < panel::kJogButtons; ++i) {
        auto *b = new QPushButton(QLatin1String(jogCaptions[i]), this);
        b->setObjectName(QStringLiteral("CmdJOG(%1)").arg(i));
        // Buttons are 1230 twips wide on a 1290 step, so CmdJOG(4) starts at 120 + 1290 * 4 =
        // 5280.
        b->setGeometry(twRect(120 + 1290 * i, 1230, 1230, 360));
        connect(b, &QPushButton::clicked, this, [this, i] {
            LblStr->setText(panel::jogCommand(i));
            SendPanelCmd();
        });
        CmdJOG[i] = b;
    }
    // PINT and NINT exist for the second family only.
    CmdJOG[3]->hide();
    // They stay hidden until adaptFamily sees DV730.
    CmdJOG[4]->hide();

    // The jog state: forward, reverse, stopped.
    Label3 = placeLabel(this, QStringLiteral("Label3"), twRect(120, 1665, 780, 240),
                        QStringLiteral("正転JOG"));
    // Indices 6 and 7 of LblON and 6 of LblOFF form the jog group that panelLamps fills: forward,
    // reverse and stopped.
    LblON[6] = makeLamp(this, QStringLiteral("LblON(6)"), twRect(900, 1665, kLampSize, kLampSize),
                        kOnColour, QStringLiteral("PJOG"));
    Label4 = placeLabel(this, QStringLiteral("Label4"), twRect(1260, 1665, 780, 240),
                        QStringLiteral("逆転JOG"));
    LblON[7] = makeLamp(this, QStringLiteral("LblON(7)"), twRect(2040, 1665, kLampSize, kLampSize),
                        kOnColour, QStringLiteral("NJOG"));
    Label5 = placeLabel(this, QStringLiteral("Label5"), twRect(2400, 1665, 480, 240),
                        QStringLiteral("停止"));
    LblOFF[6] =
        makeLamp(this, QStringLiteral("LblOFF(6)"), twRect(2880, 1665, kLampSize, kLampSize),
                 kOffColour, QStringLiteral("JOGOFF"));

    LblPnt = placeLabel(this, QStringLiteral("LblPnt"), twRect(3360, 1665, 1200, 255),
                        QStringLiteral("0"));
    LblPnt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LblPnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Frame3 = new QGroupBox(textFor(TextId::CommCommMonitor, false), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    CmbMON = new QComboBox(Frame3);
    CmbMON->setObjectName(QStringLiteral("CmbMON"));
    // This Japanese list is replaced when applyCaptions runs below.
    CmbMON->addItems(panel::monitorItems(false));
    CmbMON->setCurrentIndex(0);
    LblMON = placeLabel(Frame3, QStringLiteral("LblMON"), twRect(120, 675, 1500, 300),
                        QStringLiteral("0"));
    LblAmari = placeLabel(Frame3, QStringLiteral("LblAmari"), twRect(1680, 675, 1050, 300),
                          QStringLiteral("0"));
    for (QLabel *l : {LblMON, LblAmari}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Label1 = placeLabel(this, QStringLiteral("Label1"), twRect(120, 1965, 720, 240),
                        textFor(TextId::CommCommSend, false));
    LblStr = placeLabel(this, QStringLiteral("LblStr"), twRect(840, 1965, 2400, 240));
    Label2 = placeLabel(this, QStringLiteral("Label2"), twRect(120, 2220, 720, 240),
                        textFor(TextId::CommCommReceive, false));
    LblRecv = placeLabel(this, QStringLiteral("LblRecv"), twRect(840, 2220, 5880, 240));
    // Whatever the drive answers is shown as it came, never read as markup.
    LblRecv->setTextFormat(Qt::PlainText);
    // Amber strip, hidden until showLamps reports a running jog.
    LblJogRun = placeLabel(this, QStringLiteral("LblJogRun"), twRect(4680, 1665, 2130, 255));
    LblJogRun->setAlignment(Qt::AlignCenter);
    LblJogRun->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LblJogRun->setAutoFillBackground(true);
    setLampFill(LblJogRun, QColor(0xFF, 0xD0, 0));
    {
        QFont f = LblJogRun->font();
        f.setBold(true);
        LblJogRun->setFont(f);
    }
    LblJogRun->hide();
    // A click leaves the focus where it was and a window that is activated puts it on the
    // monitor list: a stray Space must never repeat a servo-on or a jog. Tab still reaches the
    // buttons on purpose.
    for (QPushButton *b : commandButtons()) {
        // With TabFocus only, a mouse click does not move focus onto the button; the filter
        // redirects any other focus-in to the monitor list.
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(this);
    }
    // This also gives Frame3, CmbMON and LblRecv their geometry through layOut; until then they
    // have none.
    applyCaptions(false);

    // Keys F1..F5 map to CmdJOG(key - 1). F4 and F5 do nothing while PINT and NINT are hidden, so
    // a key cannot send a command the family lacks.
    new FunctionKeys(this, {1, 2, 3, 4, 5}, [this](int key) {
        // PINT and NINT only while their buttons are offered.
        if (!CmdJOG[key - 1]->isHidden())
            clickJog(key - 1);
    });
    // The builder reads the combo box at each poll, so choosing another entry changes the next
    // request without further wiring.
    link.setPollBuilder(tag(), [this] { return ReqMON(CmbMON->currentIndex()); });
    link.addFamilyStep(familyStep());
    connect(&link, &DriveLink::monitorValue, this, &CommComm::MonShow);
    connect(&link, &DriveLink::rawAnswer, this, &CommComm::RecvShow);
    // Only closing greys the values; opening leaves them grey until fresh answers arrive.
    connect(&link, &DriveLink::portStateChanged, this, [this](bool open) {
        if (!open)
            setStale(true);
    });
}

QList<QPushButton *> CommComm::commandButtons() const
{
    // Nine buttons in the order ON, OFF, JOG.
    QList<QPushButton *> out{CmdON.begin(), CmdON.end()};
    out << QList<QPushButton *>{CmdOFF.begin(), CmdOFF.end()};
    out << QList<QPushButton *>{CmdJOG.begin(), CmdJOG.end()};
    return out;
}

bool CommComm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only focus that arrives by Tab or Backtab stays on a command button. Any other focus-in
        // moves to CmbMON if it is visible, and the event still passes on through the base filter.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            CmbMON->isVisibleTo(this))
            CmbMON->setFocus(Qt::OtherFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

void CommComm::setStale(bool stale)
{
    ::setStale(LblON, stale);
    ::setStale(LblOFF, stale);
    ::setStale({LblPnt, LblMON, LblAmari, LblJogRun}, stale);
}

void CommComm::adaptFamily(const QString &family)
{
    const bool dv730 = family == QLatin1String("DV730");
    // Other families leave the list and buttons as they were.
    if (!dv730 && family != QLatin1String("DV410"))
        return;
    // Entries 3 and 16 get family captions. applyCaptions later refills the list with generic
    // captions, which replaces these.
    for (int index : {3, 16})
        CmbMON->setItemText(index, panel::familyMonitorItem(index, family, m_g.english()));
    CmdJOG[3]->setVisible(dv730);
    CmdJOG[4]->setVisible(dv730);
}

void CommComm::layOut(bool english)
{
    // LblRecv then spans width - 960 twips from 840, for example 6840 in English, leaving a
    // 120-twip right margin.
    const int width = english ? 7800 : 6930;
    setWindowSize(this, width, kHeight);
    Frame3->setGeometry(twRect(3960, 30, english ? 3700 : 2850, 1110));
    CmbMON->setGeometry(twRect(120, 285, english ? 3400 : 2610, 330));
    LblRecv->setGeometry(twRect(840, 2220, width - 960, 240));
}

void CommComm::applyCaptions(bool english)
{
    layOut(english);
    setWindowTitle(textFor(TextId::CommCommTitle, english));
    Frame3->setTitle(textFor(TextId::CommCommMonitor, english));
    CmbMON->clear();
    CmbMON->addItems(panel::monitorItems(english));
    CmbMON->setCurrentIndex(0);
    Label1->setText(textFor(TextId::CommCommSend, english));
    Label2->setText(textFor(TextId::CommCommReceive, english));
}

void CommComm::clickJog(int i)
{
    CmdJOG[i]->click();
}

void CommComm::SendPanelCmd()
{
    // The text is sent as Latin-1 bytes. The last answer is cleared so it does not read as the
    // reply to the new command.
    m_link.queueCommand(LblStr->text().toLatin1());
    LblRecv->clear();
}

void CommComm::showPoint(qint32 value)
{
    LblPnt->setText(QString::number(value));
    ::setStale(LblPnt, false);
}

void CommComm::showLamps(qint32 f4, qint32 f5, qint32 f6)
{
    const panel::Lamps l = panel::panelLamps(f4, f5, f6);
    // The counts 8 and 7 match the sizes of Lamps::on and Lamps::off and of LblON and LblOFF.
    for (int i = 0; i < 8; ++i)
        setLit(LblON[i], l.on[i]);
    for (int i = 0; i < 7; ++i)
        setLit(LblOFF[i], l.off[i]);
    ::setStale(LblON, false);
    ::setStale(LblOFF, false);
    // The direction is computed from the same f4 bits that lit LblON(6) and LblON(7).
    const int jog = panel::jogDirection(f4);
    if (jog != 0)
        LblJogRun->setText(
            textFor(jog > 0 ? TextId::JogForward : TextId::JogReverse, m_g.english()));
    // The text is only replaced while a jog runs; a hidden strip keeps its old text unseen.
    LblJogRun->setVisible(jog != 0);
    ::setStale(LblJogRun, false);
}

void CommComm::MonShow(qint32 item, qint32 value)
{
    // The item picks hex or decimal for the value; the remainder is always decimal.
    const panel::MonTexts t = panel::monTexts(item, value);
    LblMON->setText(t.value);
    LblAmari->setText(t.remainder);
    ::setStale({LblMON, LblAmari}, false);
}

void CommComm::RecvShow(const QByteArray &frame)
{
    // LblRecv was set to plain text in the constructor, so the formatted answer is never read as
    // markup.
    LblRecv->setText(answerLine(frame, m_g.english()));
}
