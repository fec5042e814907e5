/*
 * Builds the second monitor: a servo-state frame of status rows, a numeric frame of value rows, a
 * peak reset button, and a memory viewer of two hex addresses with four byte cells each. The poll
 * builder reads both address boxes every time it builds a "VV" request, so an edited address is
 * used from the next poll on. OnVV fills the dump cells and numeric values that the answer's
 * fields reach, and updateStatusFlags rewrites only the status captions that change. A closed port
 * greys all value groups, and each group is cleared when its data next arrives. setMaintenanceView
 * and adaptFamily decide which of the numeric rows 6 to 10 and the memory viewer are visible.
 */
#include "Mon2.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FunctionKeys.h"
#include "Requests.h"
#include "StaleLook.h"
#include "Texts.h"
#include "Twips.h"
#include "ViewsLogic.h"
#include "WindowParts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// Address boxes take up to four hex digits, in upper case as the drive writes them, so that
// nothing but an address reaches the line.
class HexAddressValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is upper-cased in place, so "1a2" becomes "1A2" and is accepted, while "G1" or a
    // fifth digit is rejected. An empty box is accepted.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        if (input.size() > 4)
            return Invalid;
        for (QChar c : input) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
                return Invalid;
        }
        return Acceptable;
    }
};

// Status rows in two columns of eight, by value label.
constexpr std::array<int, 16> kRowOrder{12, 11, 10, 9, 6, 5, 4, 0, 7, 14, 3, 15, 13, 1, 8, 2};
// Numeric rows top to bottom, by value label, and the caption label of each value label.
constexpr std::array<int, 11> kDtOrder{0, 1, 2, 3, 4, 5, 9, 6, 7, 8, 10};
// Indexed by value label n, not by screen position. Label 6's caption is "Label9" and label 9's is
// "LblANG".
constexpr std::array<const char *, 11> kDtCaptionNames{"Label1",  "Label2", "Label3", "Label4",
                                                       "Label5",  "Label6", "Label9", "Label10",
                                                       "Label11", "LblANG", "LabelVM"};

// The button is widened in English so the longer caption fits.
constexpr int kTrstWidthJa = 1815;
constexpr int kTrstWidthEn = 2000;

}  // namespace

Mon2::Mon2(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow(QStringLiteral("2"), parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("Mon2"));
    setWindowSize(this, 6975, 3135);

    // First in the focus chain, so that activating the window puts the focus on a visible
    // control and F1 reaches the window.
    CmdTRST = new QPushButton(textFor(TextId::Mon2PeakReset, false), this);
    CmdTRST->setObjectName(QStringLiteral("CmdTRST"));
    // At 120, 2640 the button sits below the servo frame, which ends at 2580.
    CmdTRST->setGeometry(twRect(120, 2640, kTrstWidthJa, 420));
    CmdTRST->setToolTip(textFor(TextId::Mon2PeakResetTip, false));
    connect(CmdTRST, &QPushButton::clicked, this, &Mon2::sendTRST);

    // Memory viewer (maintenance only): two addresses with four byte cells each.
    const QString ffff = QStringLiteral("FFFF");
    Label7 = placeLabel(this, QStringLiteral("Label7"), 120, 75, 480, 270, ffff);
    Label8 = placeLabel(this, QStringLiteral("Label8"), 3540, 75, 420, 270, ffff);
    for (int n = 0; n < 2; ++n) {
        auto *box = new QLineEdit(QStringLiteral("0000"), this);
        box->setObjectName(QStringLiteral("TxtAdr(%1)").arg(n));
        // The first box is at 600 and the second at 3960, each after its "FFFF" label.
        box->setGeometry(twRect(n == 0 ? 600 : 3960, 45, 660, 330));
        box->setMaxLength(4);
        box->setValidator(new HexAddressValidator(box));
        TxtAdr[n] = box;
        auto &cells = n == 0 ? LblDmp1 : LblDmp2;
        for (int i = 0; i < 4; ++i) {
            // Cell i starts 540 twips after its row start. For the first address, cell 3 starts at
            // 1350 + 1620 = 2970 and is 510 wide.
            QLabel *c = placeLabel(
                this, QStringLiteral("%1(%2)").arg(n == 0 ? "LblDmp1" : "LblDmp2").arg(i),
                (n == 0 ? 1350 : 4710) + 540 * i, 75, 510, 270, QStringLiteral("00"));
            c->setAlignment(Qt::AlignCenter);
            c->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            cells[i] = c;
        }
    }
    // Opaque cells, so the memory viewer reads as one block whatever lies under it.
    for (QLabel *l : {Label7, Label8, LblDmp1[0], LblDmp1[1], LblDmp1[2], LblDmp1[3], LblDmp2[0],
                      LblDmp2[1], LblDmp2[2], LblDmp2[3]}) {
        // All viewer parts start hidden. Only setMaintenanceView shows them.
        l->setAutoFillBackground(true);
        l->hide();
    }
    TxtAdr[0]->hide();
    TxtAdr[1]->hide();

    FrmDosaJ = new QGroupBox(textFor(TextId::Mon2ServoState, false), this);
    FrmDosaJ->setObjectName(QStringLiteral("FrmDosaJ"));
    FrmDosaJ->setGeometry(twRect(120, 450, 3480, 2130));
    for (int pos = 0; pos < 16; ++pos) {
        // Position 0 to 7 fills the left column and 8 to 15 the right. kRowOrder picks the label
        // for each position, e.g. position 0 holds label 12 and position 8 holds label 7.
        const int k = kRowOrder[pos];
        const int left = pos < 8 ? 120 : 1800;
        // Top is 300 + 225 * (pos % 8), so positions 3 and 11 both sit at 975.
        const int top = 300 + 225 * (pos % 8);
        LblDosa[k] = placeLabel(FrmDosaJ, QStringLiteral("LblDosa(%1)").arg(k), left, top, 960, 225,
                                views::statusRowName(k));
        LblSS[k] = placeLabel(FrmDosaJ, QStringLiteral("LblSS(%1)").arg(k), left + 960, top, 660,
                              225, views::kOff);
    }

    Frame1 = new QGroupBox(textFor(TextId::Mon2NumericMonitor, false), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twRect(3720, 450, 3135, 2610));
    for (int pos = 0; pos < views::kNumericLabels; ++pos) {
        // kDtOrder puts label 9 at position 6, above labels 6, 7 and 8. Each row's top is 285 +
        // 210 * position.
        const int n = kDtOrder[pos];
        const int top = 285 + 210 * pos;
        DtCaption[n] = placeLabel(Frame1, QLatin1String(kDtCaptionNames[n]), 105, top, 1680, 210,
                                  views::numericCaption(n, false));
        LblDt[n] = placeLabel(Frame1, QStringLiteral("LblDt(%1)").arg(n), 1785, top, 1230, 210,
                              QStringLiteral("0"));
        LblDt[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Labels 6 to 8 appear through setMaintenanceView, and 9 and 10 through adaptFamily.
        if (n >= 6) {
            DtCaption[n]->hide();
            LblDt[n]->hide();
        }
    }

    setWindowTitle(textFor(TextId::Mon2Title, false));

    new FunctionKeys(this, {1}, [this](int) { CmdTRST->click(); });
    link.setHandler(QStringLiteral("VV"), [this](const DriveAnswer &a) { OnVV(a); });
    // The addresses are read when each request is built. An empty box is sent as empty text.
    link.setPollBuilder(tag(), [this] { return ReqVV(TxtAdr[0]->text(), TxtAdr[1]->text()); });
    link.addFamilyStep(familyStep());
    // Closing the port greys every group. Opening it clears nothing until answers arrive.
    connect(&link, &DriveLink::portStateChanged, this, [this](bool open) {
        if (!open)
            setStale(true);
    });
}

void Mon2::setStale(bool stale)
{
    ::setStale(LblSS, stale);
    ::setStale(LblDt, stale);
    ::setStale(LblDmp1, stale);
    ::setStale(LblDmp2, stale);
}

// Labels 9 and 10 are left to adaptFamily.
void Mon2::setMaintenanceView(bool on)
{
    Label7->setVisible(on);
    Label8->setVisible(on);
    TxtAdr[0]->setVisible(on);
    TxtAdr[1]->setVisible(on);
    for (int i = 0; i < 4; ++i) {
        LblDmp1[i]->setVisible(on);
        LblDmp2[i]->setVisible(on);
    }
    for (int n : {6, 7, 8}) {
        DtCaption[n]->setVisible(on);
        LblDt[n]->setVisible(on);
    }
}

void Mon2::adaptFamily(const QString &family)
{
    if (family == QLatin1String("DV410")) {
        // A DV410 hides the rows for labels 9 and 10.
        for (int n : {9, 10}) {
            DtCaption[n]->hide();
            LblDt[n]->hide();
        }
    } else if (family == QLatin1String("DV730")) {
        DtCaption[9]->show();
        LblDt[9]->show();
        // Label 10 is shown only in maintenance mode. Without it, the label's visibility is left
        // as it was.
        if (m_g.MaintenanceMode) {
            DtCaption[10]->show();
            LblDt[10]->show();
        }
    }
}

void Mon2::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::Mon2Title, english));
    FrmDosaJ->setTitle(textFor(TextId::Mon2ServoState, english));
    Frame1->setTitle(textFor(TextId::Mon2NumericMonitor, english));
    for (int n = 0; n < views::kNumericLabels; ++n)
        DtCaption[n]->setText(views::numericCaption(n, english));
    CmdTRST->setText(textFor(TextId::Mon2PeakReset, english));
    CmdTRST->setToolTip(textFor(TextId::Mon2PeakResetTip, english));
    // The button's width is reset each time, so switching back to Japanese narrows it again.
    CmdTRST->setGeometry(twRect(120, 2640, english ? kTrstWidthEn : kTrstWidthJa, 420));
}

void Mon2::updateStatusFlags(quint32 word)
{
    QStringList captions;
    for (QLabel *l : LblSS)
        captions << l->text();
    // Only captions that differ from the current text are written, as the helper returns changes
    // with their indices.
    for (const views::CaptionChange &c : views::statusFlagChanges(captions, word))
        LblSS[c.index]->setText(c.caption);
    ::setStale(LblSS, false);
}

void Mon2::OnVV(const DriveAnswer &answer)
{
    // A short answer updates only the cells and values it carries.
    const int fields = answer.fieldCount;
    // All texts are derived from the full field list. The loops below keep only those backed by a
    // field.
    const views::VvTexts t = views::vvTexts(answer.fields);
    for (int i = 0; i < 4; ++i) {
        // Dump 1 cell i comes from field i, and dump 2 cell i from field i + 4. With fieldCount 6,
        // all of dump 1 and dump 2 cells 0 and 1 are written.
        if (i < fields)
            LblDmp1[i]->setText(t.dump1[i]);
        if (i + 4 < fields)
            LblDmp2[i]->setText(t.dump2[i]);
    }
    // Each numeric row names its own answer field, so a label is written only when the answer
    // reaches that field.
    for (const views::NumericRow &row : views::kNumericRows) {
        if (row.field < fields)
            LblDt[row.label]->setText(t.values[row.label]);
    }
    ::setStale(LblDt, false);
    ::setStale(LblDmp1, false);
    ::setStale(LblDmp2, false);
}

void Mon2::sendTRST()
{
    m_link.queueCommand("TRST");
}
