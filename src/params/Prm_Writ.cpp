#include "Prm_Writ.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FunctionKeys.h"
#include "ParamCheck.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "Requests.h"
#include "Texts.h"
#include "Twips.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Layout in twips, for the Japanese captions. The English captions need a wider tab and move the
// boxes right.
constexpr int kBoxChars = 8;  // what the user may type into a box
constexpr int kTabLeft = 120;
constexpr int kTabTop = 60;
constexpr int kTabHeight = 4050;
constexpr int kTabWidthJa = 7500;
constexpr int kTabWidthEn = 7500;
constexpr int kBoxLeftJa = 4900;
constexpr int kBoxLeftEn = 5500;
constexpr int kMarkLeftJa = 4790;
constexpr int kMarkLeftEn = 5390;
constexpr int kBoxWidth = 1300;
constexpr int kRowTop = 105;
constexpr int kRowPitch = 345;
constexpr int kRowHeight = 300;
constexpr int kLabelLeft = 120;
constexpr int kButtonLeft = 5760;
constexpr int kButtonWidth = 2400;
constexpr int kButtonHeight = 300;
constexpr std::array<int, 4> kButtonTops = {4600, 4950, 5300, 5650};  // File0, File1, RW0, RW1

// Narrower tab padding, so the nine page tabs fit the window's width.
class CompactTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        const int v = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? v / 2 : v;
    }
};

QString fileFilterFor(params::Family f, bool english)
{
    return textFor(
        f == params::Family::DV730 ? TextId::PrmWritFilterDV730 : TextId::PrmWritFilterDV410,
        english);
}

}  // namespace

Prm_Writ::Prm_Writ(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent)
    : WorkWindow({}, parent), m_g(g), m_link(link), m_prompt(prompt)
{
    setObjectName(QStringLiteral("Prm_Writ"));
    setFixedSize(tw(8280), tw(6000));
    setWindowTitle(textFor(TextId::PrmWritTitle, false));
    // Activated by its title or the Window menu, the window itself takes the focus when none
    // of its boxes has it, so that F4 and F5 reach it.
    setFocusPolicy(Qt::StrongFocus);
    buildControls();
    // F4 and F5 from the boxes, the buttons and the MDI frame (which holds the focus after the
    // window was activated by its title or the Window menu); with any modifier.
    new FunctionKeys(
        this, {4, 5}, [this](int key) { functionKey(key); }, FunctionKeys::Press::Any);

    // Dialogs open in the folder the program was started in.
    m_fileFolder = QDir::currentPath();
    m_fileFilter = fileFilterFor(params::Family::DV410, false);

    connect(CmdRW[0], &QPushButton::clicked, this, &Prm_Writ::readRequested);
    connect(CmdRW[1], &QPushButton::clicked, this, &Prm_Writ::writeRequested);
    connect(CmdFile[0], &QPushButton::clicked, this, &Prm_Writ::loadFile);
    connect(CmdFile[1], &QPushButton::clicked, this, &Prm_Writ::saveFile);
    m_link.addFamilyStep(familyStep());
}

void Prm_Writ::buildControls()
{
    SSTabPrm = new QTabWidget(this);
    SSTabPrm->setObjectName(QStringLiteral("SSTabPrm"));
    SSTabPrm->setFocusPolicy(Qt::NoFocus);
    // All nine page tabs stay in view, without scroll arrows.
    auto *tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    SSTabPrm->tabBar()->setStyle(tabStyle);
    SSTabPrm->setUsesScrollButtons(false);
    std::array<QWidget *, 9> pages{};
    for (int k = 0; k < 9; ++k) {
        pages[k] = new QWidget;
        SSTabPrm->addTab(pages[k], QStringLiteral("%1-%2")
                                       .arg(k * 10, 2, 10, QLatin1Char('0'))
                                       .arg(k * 10 + 9, 2, 10, QLatin1Char('0')));
    }
    for (int n = 0; n < params::kParamCount; ++n) {
        QWidget *page = pages[n / 10];
        LblMaxMin[n] = new QLabel(designedLabel(n), page);
        LblMaxMin[n]->setObjectName(QStringLiteral("LblMaxMin(%1)").arg(n));
        LblASK[n] = new QLabel(QStringLiteral("*"), page);
        LblASK[n]->setObjectName(QStringLiteral("LblASK(%1)").arg(n));
        TxtPrm[n] = new QLineEdit(QStringLiteral("0"), page);
        TxtPrm[n]->setObjectName(QStringLiteral("TxtPrm(%1)").arg(n));
        TxtPrm[n]->setMaxLength(kBoxChars);
        TxtPrm[n]->setProperty("tag", params::tag(params::Family::DV410, n));
        TxtPrm[n]->installEventFilter(this);
        const bool shown = n < 50;
        LblMaxMin[n]->setVisible(shown);
        LblASK[n]->setVisible(shown);
        TxtPrm[n]->setVisible(shown);
    }
    // Tab moves through the boxes in number order.
    for (int n = 1; n < params::kParamCount; ++n)
        setTabOrder(TxtPrm[n - 1], TxtPrm[n]);

    Label_setumei = new QLabel(this);
    Label_setumei->setObjectName(QStringLiteral("Label_setumei"));
    Label_setumei->setTextFormat(Qt::PlainText);
    Label_setumei->setWordWrap(true);
    Label_setumei->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_setumei->setFrameShape(QFrame::StyledPanel);
    Label_setumei->setGeometry(twRect(kLabelLeft, kTabTop + kTabHeight + 60,
                                      kButtonLeft - kLabelLeft - 120,
                                      6000 - kTabTop - kTabHeight - 120));

    for (int i = 0; i < 2; ++i) {
        CmdFile[i] = new QPushButton(this);
        CmdFile[i]->setObjectName(QStringLiteral("CmdFile(%1)").arg(i));
        CmdRW[i] = new QPushButton(this);
        CmdRW[i]->setObjectName(QStringLiteral("CmdRW(%1)").arg(i));
    }
    CmdFile[0]->setText(textFor(TextId::PrmWritOpenFile, false));
    CmdFile[1]->setText(textFor(TextId::PrmWritSaveFile, false));
    CmdRW[0]->setText(textFor(TextId::PrmWritRead, false));
    CmdRW[1]->setText(textFor(TextId::PrmWritWrite, false));
    // Nothing may be written before the drive's parameters have been read once: a write of the
    // start values would overwrite the drive's set with zeros.
    CmdRW[1]->setEnabled(false);

    LblNotRead = new QLabel(this);
    LblNotRead->setObjectName(QStringLiteral("LblNotRead"));
    LblNotRead->setAlignment(Qt::AlignCenter);
    LblNotRead->setWordWrap(true);
    {
        QPalette p = LblNotRead->palette();
        p.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
        LblNotRead->setPalette(p);
    }

    applyLayout(false);
}

void Prm_Writ::applyLayout(bool english)
{
    const int tabWidth = english ? kTabWidthEn : kTabWidthJa;
    const int boxLeft = english ? kBoxLeftEn : kBoxLeftJa;
    const int markLeft = english ? kMarkLeftEn : kMarkLeftJa;
    SSTabPrm->setGeometry(twRect(kTabLeft, kTabTop, tabWidth, kTabHeight));
    for (int n = 0; n < params::kParamCount; ++n) {
        const int top = kRowTop + (n % 10) * kRowPitch;
        LblMaxMin[n]->setGeometry(twRect(kLabelLeft, top, markLeft - kLabelLeft - 30, kRowHeight));
        LblASK[n]->setGeometry(twRect(markLeft, top, 105, kRowHeight));
        TxtPrm[n]->setGeometry(twRect(boxLeft, top, kBoxWidth, kRowHeight));
    }
    const std::array<QPushButton *, 4> buttons = {CmdFile[0], CmdFile[1], CmdRW[0], CmdRW[1]};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(twRect(kButtonLeft, kButtonTops[i], kButtonWidth, kButtonHeight));
    LblNotRead->setGeometry(twRect(kButtonLeft, kTabTop + kTabHeight + 60, kButtonWidth,
                                   kButtonTops[0] - kTabTop - kTabHeight - 90));
    LblNotRead->setText(textFor(TextId::NotReadYet, english));
}

QString Prm_Writ::designedLabel(int n) const
{
    // Parameters 14 and 29 of the DV410 table show no name outside maintenance mode.
    if (n == 14 || n == 29)
        return QStringLiteral("%1：").arg(n);
    return params::label(params::Family::DV410, false, n);
}

QString Prm_Writ::labelFor(params::Family f, bool english, int n) const
{
    if (f == params::Family::DV410 && !m_g.MaintenanceMode && (n == 14 || n == 29))
        return designedLabel(n);
    return params::label(f, english, n);
}

void Prm_Writ::setMaintenanceView(bool on)
{
    for (int n = 50; n < params::kParamCount; ++n) {
        LblMaxMin[n]->setVisible(on);
        LblASK[n]->setVisible(on);
        TxtPrm[n]->setVisible(on);
    }
    for (int n : {14, 29})
        LblMaxMin[n]->setText(labelFor(m_labelFamily, m_labelEnglish, n));
}

void Prm_Writ::adaptFamily(const QString &family)
{
    Q_EMIT familyChanging(family);
    const params::Family f = params::familyOf(family);
    const bool english = m_g.english();
    m_labelFamily = f;
    m_labelEnglish = english;
    // Values of another family would take the new family's names and be saved as its file:
    // the boxes start from the new family's defaults instead. The start-up values stay
    // until a family is known.
    const bool newFamily = !m_valuesFamily.isEmpty() && family != m_valuesFamily;
    m_valuesFamily = family;
    for (int n = 0; n < params::kParamCount; ++n) {
        LblMaxMin[n]->setText(labelFor(f, english, n));
        m_g.PrmValueTable[n] = params::defaultValue(f, n);
        if (newFamily)
            setBoxText(n, m_g.PrmValueTable[n]);
        LblASK[n]->setText(params::restartMark(f, n) ? QStringLiteral("*") : QStringLiteral(" "));
        LblASK[n]->setVisible(n < 50 || !TxtPrm[n]->isHidden());
    }
    // The drive on the line may be another one: nothing is read from it until a complete read.
    setReadFromDrive(false);
    if (f == params::Family::DV730) {
        // The DV730 tags are laid over the DV410 ones; the "H" tags stay but are inert.
        TxtPrm[15]->setProperty("tag", QString());
        for (int n = 0; n < params::kParamCount; ++n) {
            const QString t = params::tag(params::Family::DV730, n);
            if (!t.isEmpty())
                TxtPrm[n]->setProperty("tag", t);
        }
    }
    m_fileFilter = fileFilterFor(f, english);
    Q_EMIT familyChanged(family);
}

void Prm_Writ::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::PrmWritTitle, english));
    m_labelFamily = params::Family::DV410;
    m_labelEnglish = english;
    for (int n = 0; n < params::kParamCount; ++n)
        LblMaxMin[n]->setText(labelFor(params::Family::DV410, english, n));
    m_fileFilter = fileFilterFor(params::Family::DV410, english);
    CmdFile[0]->setText(textFor(TextId::PrmWritOpenFile, english));
    CmdFile[1]->setText(textFor(TextId::PrmWritSaveFile, english));
    CmdRW[0]->setText(textFor(TextId::PrmWritRead, english));
    CmdRW[1]->setText(textFor(TextId::PrmWritWrite, english));
    applyLayout(english);
}

void Prm_Writ::setReadFromDrive(bool read)
{
    LblNotRead->setVisible(!read);
}

bool Prm_Writ::readFromDrive() const
{
    return LblNotRead->isHidden();
}

// --- what the transfer reads and writes
// -----------------------------------------------------------

QString Prm_Writ::boxText(int n) const
{
    return TxtPrm[n]->text();
}

void Prm_Writ::setBoxText(int n, const QString &t)
{
    // The length limit is for typing only: a longer value from the drive or a file is shown
    // whole, never cut into another number.
    QLineEdit *box = TxtPrm[n];
    if (t.size() > kBoxChars) {
        box->setMaxLength(int(t.size()));
        box->setText(t);
    } else {
        box->setText(t);
        box->setMaxLength(kBoxChars);
    }
}

QString Prm_Writ::boxTag(int n) const
{
    return TxtPrm[n]->property("tag").toString();
}

void Prm_Writ::setReadEnabled(bool on)
{
    CmdRW[0]->setEnabled(on);
}

void Prm_Writ::setWriteEnabled(bool on)
{
    CmdRW[1]->setEnabled(on);
}

bool Prm_Writ::readEnabled() const
{
    return CmdRW[0]->isEnabled();
}

bool Prm_Writ::writeEnabled() const
{
    return CmdRW[1]->isEnabled();
}

ParamEditorAccess Prm_Writ::transferAccess()
{
    return ParamEditorAccess{[this](int n) { return boxText(n); },
                             [this](int n, const QString &t) { setBoxText(n, t); },
                             [this](int n) { return boxTag(n); },
                             [this](bool on) { setReadEnabled(on); },
                             [this](bool on) { setWriteEnabled(on); },
                             [this] { return readEnabled(); },
                             [this] { return writeEnabled(); }};
}

// --- files -------------------------------------------------------------------------------------

params::EditorAccess Prm_Writ::access()
{
    return params::EditorAccess{
        m_g,
        m_prompt,
        [this](int n) { return boxText(n); },
        [this](int n, const QString &t) { setBoxText(n, t); },
        [this](int n) { return boxTag(n); },
        [this] { sendStatus(); },
    };
}

void Prm_Writ::loadFile()
{
    if (params::loadParamFile(access(), m_fileFolder, m_fileFilter))
        Q_EMIT fileLoaded();
}

void Prm_Writ::saveFile()
{
    params::saveParamFile(access(), m_fileFolder, m_fileFilter);
}

void Prm_Writ::sendStatus()
{
    m_link.sendWhenFree(ReqS());
}

// --- focus, help and checks ---------------------------------------------------------------------

int Prm_Writ::boxIndex(const QObject *o) const
{
    for (int n = 0; n < params::kParamCount; ++n)
        if (TxtPrm[n] == o)
            return n;
    return -1;
}

void Prm_Writ::boxFocused(int n)
{
    if (n >= 50)
        return;
    Label_setumei->setText(params::helpText(params::familyOf(m_g.DriveFamily), m_g.english(), n));
}

void Prm_Writ::checkBox(int n)
{
    m_checking = true;
    const QString accepted = params::acceptEntry(access(), n, TxtPrm[n]->text(), boxTag(n));
    setBoxText(n, accepted);
    m_checking = false;
}

void Prm_Writ::boxLeft(int n)
{
    // Only what the user typed is checked: a box that merely passed the focus on (paging,
    // Enter through the list) keeps a value that came from the drive or a file unchecked.
    if (TxtPrm[n]->isModified())
        checkBox(n);
    Label_setumei->clear();
    // A message box during the check may have taken the focus-in of the next box.
    if (const int k = boxIndex(QApplication::focusWidget()); k >= 0 && k != n && !m_navigating)
        boxFocused(k);
}

void Prm_Writ::navigate(int n, int key)
{
    const int count = m_g.MaintenanceMode ? 90 : 50;
    int m = n;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        m = n + 1;
        if (m > count - 1)
            m = 0;
    } else if (key == Qt::Key_Up) {
        m = n - 1;
        if (m < 0)
            m = count - 1;
    }
    if (m == n) {
        SSTabPrm->setCurrentIndex(n / 10);
        return;
    }
    // The page must show before its box can take the focus; the focus events this causes are
    // replaced by the leave check of n and the help of m, run here in that order.
    m_navigating = true;
    boxLeft(n);
    SSTabPrm->setCurrentIndex(m / 10);
    TxtPrm[m]->setFocus(Qt::OtherFocusReason);
    m_navigating = false;
    boxFocused(m);
}

void Prm_Writ::functionKey(int n)
{
    const int i = n == 4 ? 0 : 1;  // F4 reads, F5 writes
    // A disabled button means its sequence is running or not allowed: the key does nothing.
    if (!CmdRW[i]->isEnabled())
        return;
    // The typed value in the focused box is checked first, as a click on the button would.
    if (const int k = boxIndex(QApplication::focusWidget());
        k >= 0 && i == 1 && TxtPrm[k]->isModified())
        checkBox(k);
    CmdRW[i]->click();
}

bool Prm_Writ::eventFilter(QObject *watched, QEvent *event)
{
    const int n = boxIndex(watched);
    if (n < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_navigating && !m_checking)
                boxFocused(n);
            break;
        case QEvent::FocusOut: {
            // Losing the focus to another window or a popup does not leave the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (!m_navigating && !m_checking && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason)
                boxLeft(n);
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            navigate(n, key);
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down ||
                key == Qt::Key_Up)
                return true;
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
