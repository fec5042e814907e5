/*
 * Lays out the I/O monitor as a frame of name and value labels, inputs on the left and outputs on
 * the right. At first only the first five inputs and three outputs are visible. The constructor
 * registers OnIO for "IO" answers and ReqIO as this window's poll, and greys the value labels when
 * the port closes. OnIO collects the current value captions, lets the views helpers work out which
 * ones the I/O word changes, writes back only those, and then clears the grey. adaptFamily
 * rewrites the row names and the fourth output row per drive family, independently of the
 * language.
 */
#include "IOMon.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "Requests.h"
#include "StaleLook.h"
#include "Texts.h"
#include "Twips.h"
#include "ViewsLogic.h"
#include "WindowParts.h"

#include <QGroupBox>

namespace {

// Row r starts at 480 + 240 * r, so row 4 starts at 1440. The height of 255 exceeds the 240 step,
// so neighbouring rows overlap by 15 twips.
constexpr int kRowTop = 480;
constexpr int kRowStep = 240;
constexpr int kRowHeight = 255;
// Each column ends where the next begins. Input names are 960 wide (1320 - 360), input values 960
// (2280 - 1320), and output names 840.
constexpr int kInNameLeft = 360, kInValueLeft = 1320, kOutNameLeft = 2280, kOutValueLeft = 3120;
constexpr int kVisibleInputs = 5, kVisibleOutputs = 3;

}  // namespace

IOMon::IOMon(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow(QStringLiteral("1"), parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("IOMon"));
    setWindowSize(this, 4380, 3225);

    Frame2 = new QGroupBox(textFor(TextId::IOMonFrame, false), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twRect(60, 30, 4260, 3135));
    Label9 = placeLabel(Frame2, QStringLiteral("Label9"), kInNameLeft, 225, 960, kRowHeight,
                        textFor(TextId::IOMonInput, false));
    Label10 = placeLabel(Frame2, QStringLiteral("Label10"), kOutNameLeft, 225, 840, kRowHeight,
                         textFor(TextId::IOMonOutput, false));

    for (int row = 0; row < views::kInputRows; ++row) {
        const int top = kRowTop + kRowStep * row;
        const bool shown = row < kVisibleInputs;
        // Only input rows below 10 get a name label, because LblIO slots from 10 upward hold
        // output names.
        if (row < 10) {
            LblIO[row] =
                placeLabel(Frame2, QStringLiteral("LblIO(%1)").arg(row), kInNameLeft, top,
                           kInValueLeft - kInNameLeft, kRowHeight, views::inputName(row, false));
            LblIO[row]->setVisible(shown);
        }
        // Input rows 11 and above start with views::kOpen, the others with views::kOff.
        LblIN[row] = placeLabel(Frame2, QStringLiteral("LblIN(%1)").arg(row), kInValueLeft, top,
                                kOutNameLeft - kInValueLeft, kRowHeight,
                                row >= 11 ? views::kOpen : views::kOff);
        LblIN[row]->setVisible(shown);
    }
    for (int row = 0; row < views::kOutputRows; ++row) {
        const int top = kRowTop + kRowStep * row;
        const bool shown = row < kVisibleOutputs;
        // Output row r's name goes in LblIO[10 + r], e.g. output 2 goes in LblIO[12].
        LblIO[10 + row] =
            placeLabel(Frame2, QStringLiteral("LblIO(%1)").arg(10 + row), kOutNameLeft, top,
                       kOutValueLeft - kOutNameLeft, kRowHeight, views::outputName(row, false));
        LblOUT[row] = placeLabel(Frame2, QStringLiteral("LblOUT(%1)").arg(row), kOutValueLeft, top,
                                 960, kRowHeight, views::kOff);
        LblIO[10 + row]->setVisible(shown);
        LblOUT[row]->setVisible(shown);
    }

    setWindowTitle(textFor(TextId::IOMonTitle, false));

    link.setHandler(QStringLiteral("IO"), [this](const DriveAnswer &a) { OnIO(a); });
    link.setPollBuilder(tag(), [] { return ReqIO(); });
    link.addFamilyStep(familyStep());
    // Closing the port only greys the values. Reopening it leaves them grey until OnIO runs.
    connect(&link, &DriveLink::portStateChanged, this, [this](bool open) {
        if (!open)
            setStale(true);
    });
}

void IOMon::setStale(bool stale)
{
    ::setStale(LblIN, stale);
    ::setStale(LblOUT, stale);
}

void IOMon::adaptFamily(const QString &family)
{
    // Each family puts back its own names and rows, so a DV410 after a DV730 shows its own.
    const bool dv730 = family == QLatin1String("DV730");
    // A family other than DV410 or DV730 leaves names and rows unchanged.
    if (!dv730 && family != QLatin1String("DV410"))
        return;
    for (int row = 0; row < 5; ++row)
        LblIO[row]->setText(views::inputName(row, dv730));
    for (int row = 0; row < 4; ++row)
        LblIO[10 + row]->setText(views::outputName(row, dv730));
    // LblIO[13] is output row 3's name, shown with its value only for DV730.
    LblIO[13]->setVisible(dv730);
    LblOUT[3]->setVisible(dv730);
    LblIO[3]->show();
}

// Only the title, frame and column heads change language. Row names and values are not touched.
void IOMon::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::IOMonTitle, english));
    Frame2->setTitle(textFor(TextId::IOMonFrame, english));
    Label9->setText(textFor(TextId::IOMonInput, english));
    Label10->setText(textFor(TextId::IOMonOutput, english));
}

void IOMon::OnIO(const DriveAnswer &answer)
{
    if (answer.fieldCount < 1)  // no I/O word: nothing to show
        return;
    const quint32 word = static_cast<quint32>(answer.value(0));
    // The current captions are passed in, so the helpers return only rows whose text must change,
    // each with its index.
    QStringList in, out;
    for (QLabel *l : LblIN)
        in << l->text();
    for (QLabel *l : LblOUT)
        out << l->text();
    for (const views::CaptionChange &c : views::ioInputChanges(in, word))
        LblIN[c.index]->setText(c.caption);
    for (const views::CaptionChange &c : views::ioOutputChanges(out, word))
        LblOUT[c.index]->setText(c.caption);
    // Any answer carrying field 0 clears the grey on all values, including rows that did not
    // change.
    setStale(false);
}
