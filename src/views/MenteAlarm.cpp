/*
 * Shows the maintenance alarm history as views::kMaintenanceLines entry labels in two columns of
 * sixteen, with "new" and "old" marks, arrows and a clear button that queues "MHCL". The
 * constructor registers OnMALARM for "MALARM" answers and ReqMALARM as the poll under this
 * window's tag. adaptFamily hides the window for DV410 and shows it for DV730 only when
 * AppGlobals::MaintenanceMode is set. OnMALARM renders each carried entry with the alarm names and
 * language in force at that moment.
 */
#include "MenteAlarm.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FunctionKeys.h"
#include "Requests.h"
#include "Texts.h"
#include "Twips.h"
#include "ViewsLogic.h"
#include "WindowParts.h"

#include <QPushButton>

namespace {

// The marks are wide enough for "new" and "old".
constexpr int kEntryHeight = 255, kMarkWidth = 360, kMarkHeight = 255;
constexpr int kHeight = 4920;

}  // namespace

// Widgets are created without geometry. The applyCaptions(false) call at the end lays them out in
// the Japanese layout.
MenteAlarm::MenteAlarm(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow(QStringLiteral("5"), parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("MenteAlarm"));
    for (int j = 0; j < views::kMaintenanceLines; ++j) {
        auto *entry = new QLabel(this);
        entry->setObjectName(QStringLiteral("LblHist(%1)").arg(j));
        entry->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLampColour(entry, 0xFFFFFF);
        useSmallFont(entry);
        LblHist[j] = entry;
    }
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label2[i] = new QLabel(this);
        Label2[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        Label1[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setAlignment(Qt::AlignCenter);
        // Only the "new"/"old" marks get the small font; the arrows keep the default.
        useSmallFont(Label1[i]);
    }
    CmdMHCL = new QPushButton(this);
    CmdMHCL->setObjectName(QStringLiteral("CmdMHCL"));
    connect(CmdMHCL, &QPushButton::clicked, this, [this] { m_link.queueCommand("MHCL"); });
    applyCaptions(false);

    // Function key 2 goes through the button's click, so it queues the same "MHCL".
    new FunctionKeys(this, {2}, [this](int) { CmdMHCL->click(); });
    link.setHandler(QStringLiteral("MALARM"), [this](const DriveAnswer &a) { OnMALARM(a); });
    link.setPollBuilder(tag(), [] { return ReqMALARM(); });
    link.addFamilyStep(familyStep());
}

void MenteAlarm::adaptFamily(const QString &family)
{
    if (family == QLatin1String("DV410")) {
        setWindowShown(this, false);
    } else if (family == QLatin1String("DV730") && m_g.MaintenanceMode) {
        // The constructor laid the window out in Japanese, so English captions and widths are
        // applied before it is shown.
        if (m_g.english())
            applyCaptions(true);
        setWindowShown(this, true);
    }
}

void MenteAlarm::applyCaptions(bool english)
{
    // The Japanese layout, widened for the longer English names.
    const int leftWidth = english ? 3000 : 2055;
    const int rightLeft = english ? 3700 : 2880;
    const int oldLeft = english ? 6900 : 5040;
    setWindowSize(this, english ? 7300 : 5415, kHeight);
    for (int j = 0; j < views::kMaintenanceLines; ++j) {
        // Entry j goes in the left column for j < 16, otherwise the right. Entry 17 lands in the
        // right column at 240 + 240 * 1 = 480.
        const int top = 240 + 240 * (j % 16);
        LblHist[j]->setGeometry(j < 16 ? twRect(600, top, leftWidth, kEntryHeight)
                                       : twRect(rightLeft, top, leftWidth, kEntryHeight));
        LblHist[j]->setToolTip(textFor(TextId::AlarmHistoryTip, english));
    }
    Label1[0]->setGeometry(twRect(240, 240, kMarkWidth, kMarkHeight));
    Label2[0]->setGeometry(twRect(240, 480, kMarkWidth, kMarkHeight));
    // The "old" arrow and mark sit in the bottom right, at 6900 in English and 5040 in Japanese.
    Label2[1]->setGeometry(twRect(oldLeft, 3600, kMarkWidth, kMarkHeight));
    Label1[1]->setGeometry(twRect(oldLeft, 3840, kMarkWidth, kMarkHeight));
    // The clear button keeps the same place and size in both languages.
    CmdMHCL->setGeometry(twRect(2640, 4320, 1815, 450));

    setWindowTitle(textFor(TextId::MenteAlarmTitle, english));
    Label1[0]->setText(textFor(TextId::MenteAlarmNew, english));
    Label2[0]->setText(textFor(TextId::MenteAlarmDown, english));
    Label1[1]->setText(textFor(TextId::MenteAlarmOld, english));
    Label2[1]->setText(textFor(TextId::MenteAlarmUp, english));
    CmdMHCL->setText(textFor(TextId::AlarmHistoryClear, english));
    CmdMHCL->setToolTip(textFor(TextId::AlarmHistoryClearTip, english));
}

void MenteAlarm::OnMALARM(const DriveAnswer &answer)
{
    // The names are those of the alarm display's lamps in the language in force.
    const QStringList names = views::alarmNames(m_g.english());
    // Entry j comes from field j + 1. With fieldCount 10, entries 0 to 8 are written and the rest
    // keep their text.
    const int fields = answer.fieldCount;  // a short answer: only its entries
    for (int j = 0; j < views::kMaintenanceLines && j + 1 < fields; ++j) {
        // An empty result leaves that entry's earlier text.
        if (auto text = views::maintenanceHistoryText(answer.value(j + 1), names, m_g.english()))
            LblHist[j]->setText(*text);
    }
}
