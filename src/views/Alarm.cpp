/*
 * Builds the alarm window from views::kAlarmLamps lamp labels, views::kHistoryLines history lines
 * and three buttons, each button and function key queuing a fixed command string on the drive
 * link. The constructor registers OnALM as the "ALM" answer handler and a poll builder returning
 * ReqALM under this window's tag, so the lamps change only when the link delivers an answer.
 * applyCaptions re-lays the whole window before it sets any text, because the English layout is
 * wider. OnALM names history entries from the lamp captions, so those captions must already be in
 * the language in force.
 */
#include "Alarm.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FunctionKeys.h"
#include "Requests.h"
#include "Texts.h"
#include "Twips.h"
#include "ViewsLogic.h"
#include "WindowParts.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The Japanese layout and the wider English one (twips).
struct Layout
{
    // All values are twips. A layout moves the history column, buttons and second heading right
    // and widens the window, e.g. 5175 to 7000 in English.
    int lampWidth, histLeft, histWidth, buttonLeft, buttonWidth, label1Left, label2Left, width;
};
constexpr Layout kJapanese{2055, 2760, 2055, 2880, 1815, 360, 2760, 5175};
constexpr Layout kEnglish{3000, 3700, 3000, 3800, 2000, 760, 4060, 7000};
constexpr int kHeight = 5550;
constexpr int kRowTop = 480, kRowStep = 360, kRowHeight = 255;
// The buttons stand 600 twips apart with a height of 450, which leaves 150 between them.
constexpr std::array<int, 3> kButtonTops{3360, 3960, 4560};
constexpr int kButtonHeight = 450;

}  // namespace

// Every widget is built with Japanese texts. Geometry only exists once applyCaptions(false) has
// run layOut.
Alarm::Alarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow(QStringLiteral("0"), parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("Alarm"));

    Label1 = new QLabel(textFor(TextId::AlarmCurrentLabel, false), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(textFor(TextId::AlarmHistoryLabel, false), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (int b = 0; b < views::kAlarmLamps; ++b) {
        auto *lamp = new QLabel(views::alarmName(b, false), this);
        lamp->setObjectName(QStringLiteral("LblAlarm(%1)").arg(b));
        lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lamp->setToolTip(textFor(TextId::AlarmLampTip, false));
        // Lamps stay grey until the first "ALM" answer with at least one field arrives.
        setLampColour(lamp, kUnlit);
        useSmallFont(lamp);
        LblAlarm[b] = lamp;
    }
    for (int j = 0; j < views::kHistoryLines; ++j) {
        auto *line = new QLabel(this);
        line->setObjectName(QStringLiteral("LblHist(%1)").arg(j));
        line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        line->setToolTip(textFor(TextId::AlarmHistoryTip, false));
        setLampColour(line, 0xFFFFFF);
        useSmallFont(line);
        LblHist[j] = line;
    }
    // The lambda captures the command pointer, not a copy. Only string literals are passed, and
    // those live for the whole program.
    auto button = [this](const char *name, const QString &text, const char *command) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, command] { queue(command); });
        return b;
    };
    CmdARST = button("CmdARST", textFor(TextId::AlarmReset, false), "ARST");
    CmdHCL = button("CmdHCL", textFor(TextId::AlarmHistoryClear, false), "HCL");
    CmdPCL = button("CmdPCL", textFor(TextId::AlarmDeviationClear, false), "PCLR");
    // The deviation clear button stays hidden until adaptFamily sees a DV730.
    CmdPCL->hide();
    applyCaptions(false);

    // F3 clears the deviation even while its button is hidden.
    new FunctionKeys(this, {1, 2, 3}, [this](int key) {
        // Key 1 sends ARST and key 2 sends HCL. Any other key, here only 3, sends PCLR.
        queue(key == 1 ? "ARST" : key == 2 ? "HCL" : "PCLR");
    });
    link.setHandler(QStringLiteral("ALM"), [this](const DriveAnswer &a) { OnALM(a); });
    // The builder is called for each poll, so every poll gets a fresh ReqALM.
    link.setPollBuilder(tag(), [] { return ReqALM(); });
    link.addFamilyStep(familyStep());
}

void Alarm::adaptFamily(const QString &family)
{
    // Any other family name leaves the button as it was.
    if (family == QLatin1String("DV410"))
        CmdPCL->hide();
    else if (family == QLatin1String("DV730"))
        CmdPCL->show();
}

void Alarm::layOut(bool english)
{
    const Layout &l = english ? kEnglish : kJapanese;
    setWindowSize(this, l.width, kHeight);
    Label1->setGeometry(twRect(l.label1Left, 120, 2055, kRowHeight));
    Label2->setGeometry(twRect(l.label2Left, 120, 2055, kRowHeight));
    for (int b = 0; b < views::kAlarmLamps; ++b)
        LblAlarm[b]->setGeometry(twRect(360, kRowTop + kRowStep * b, l.lampWidth, kRowHeight));
    for (int j = 0; j < views::kHistoryLines; ++j)
        LblHist[j]->setGeometry(
            twRect(l.histLeft, kRowTop + kRowStep * j, l.histWidth, kRowHeight));
    // CmdPCL is positioned even while hidden, so it appears in place when a DV730 shows it.
    const std::array<QPushButton *, 3> buttons{CmdARST, CmdHCL, CmdPCL};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(twRect(l.buttonLeft, kButtonTops[i], l.buttonWidth, kButtonHeight));
}

void Alarm::applyCaptions(bool english)
{
    layOut(english);
    setWindowTitle(textFor(TextId::AlarmTitle, english));
    Label1->setText(textFor(TextId::AlarmCurrentLabel, english));
    Label2->setText(textFor(TextId::AlarmHistoryLabel, english));
    for (int b = 0; b < views::kAlarmLamps; ++b) {
        LblAlarm[b]->setText(views::alarmName(b, english));
        LblAlarm[b]->setToolTip(textFor(TextId::AlarmLampTip, english));
    }
    // History lines keep their old-language text until an "ALM" answer writes them again.
    for (QLabel *line : LblHist)
        line->setToolTip(textFor(TextId::AlarmHistoryTip, english));
    CmdARST->setText(textFor(TextId::AlarmReset, english));
    CmdARST->setToolTip(textFor(TextId::AlarmResetTip, english));
    CmdHCL->setText(textFor(TextId::AlarmHistoryClear, english));
    CmdHCL->setToolTip(textFor(TextId::AlarmHistoryClearTip, english));
    CmdPCL->setText(textFor(TextId::AlarmDeviationClear, english));
    CmdPCL->setToolTip(textFor(TextId::AlarmDeviationClearTip, english));
}

// Captions are read back from the labels, so they follow the last applyCaptions.
QStringList Alarm::lampCaptions() const
{
    QStringList names;
    for (const QLabel *lamp : LblAlarm)
        names << lamp->text();
    return names;
}

void Alarm::OnALM(const DriveAnswer &answer)
{
    // A short answer updates only what it carries.
    const int fields = answer.fieldCount;
    // An answer with no fields changes neither the lamps nor the history.
    if (fields < 1)
        return;
    const auto lit = views::alarmLamps(answer.value(0));
    for (int b = 0; b < views::kAlarmLamps; ++b)
        setLampColour(LblAlarm[b], lit[b] ? kLit : kUnlit);
    const QStringList names = lampCaptions();
    for (int j = 0; j < views::kHistoryLines && j + 1 < fields; ++j) {
        // An empty result leaves that line's previous text in place.
        if (auto text = views::alarmHistoryText(answer.value(j + 1), names))
            LblHist[j]->setText(*text);
    }
}

void Alarm::queue(const char *command)
{
    m_link.queueCommand(command);
}
