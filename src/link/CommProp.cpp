/*
 * A modal dialog edits the serial line's settings as a "baud,parity,bits,stop" text. Each time it
 * is shown, loadSettings copies the line's current text into four combo boxes. OK joins the combos
 * back into that form and hands it to SerialLine::setSettings. The dialog closes only when that
 * call returns an empty text; otherwise it names the refused setting in an error prompt and stays
 * open. Captions start in Japanese and follow applyCaptions, which also sets the language of that
 * prompt.
 */
#include "CommProp.h"

#include "Prompt.h"
#include "SerialLine.h"
#include "Texts.h"
#include "Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <utility>

namespace {

QComboBox *makeCombo(QWidget *parent, const QString &name, const QStringList &items, QRect r)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setGeometry(r);
    return c;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect r)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    return l;
}

}  // namespace

CommProp::CommProp(SerialLine &line, Prompt &prompt, QWidget *parent)
    : QDialog(parent), m_line(line), m_prompt(prompt)
{
    setObjectName(QStringLiteral("CommProp"));
    setModal(true);
    setFixedSize(tw(3390), tw(2565));

    // Rows are 390 units apart from 120, so row 4 starts at 1680.
    auto row = [](int n) { return 120 + n * 390; };
    Label1 = makeLabel(this, QStringLiteral("Label1"), textFor(TextId::CommPropBaudRate, false),
                       twRect(150, row(0), 1300, 330));
    ComboBaud = makeCombo(
        this, QStringLiteral("ComboBaud"),
        {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400"},
        twRect(1500, row(0), 1700, 330));
    Label3 = makeLabel(this, QStringLiteral("Label3"), textFor(TextId::CommPropParity, false),
                       twRect(150, row(1), 1300, 330));
    ComboParity = makeCombo(this, QStringLiteral("ComboParity"), {"E", "M", "N", "O", "S"},
                            twRect(1500, row(1), 1700, 330));
    Label4 = makeLabel(this, QStringLiteral("Label4"), textFor(TextId::CommPropDataBits, false),
                       twRect(150, row(2), 1300, 330));
    ComboChrLen = makeCombo(this, QStringLiteral("ComboChrLen"), {"4", "5", "6", "7", "8"},
                            twRect(1500, row(2), 1700, 330));
    Label5 = makeLabel(this, QStringLiteral("Label5"), textFor(TextId::CommPropStopBits, false),
                       twRect(150, row(3), 1300, 330));
    ComboStopBit = makeCombo(this, QStringLiteral("ComboStopBit"), {"1", "1.5", "2"},
                             twRect(1500, row(3), 1700, 330));
    // The sync-mode label and combo keep fixed texts, and chosenSettings does not read ComboDoki.
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("同期方式"),
                       twRect(150, row(4), 1300, 330));
    ComboDoki = makeCombo(this, QStringLiteral("ComboDoki"),
                          {QStringLiteral("調歩同期"), QStringLiteral("ｸﾛｯｸ同期")},
                          twRect(1500, row(4), 1700, 330));

    // With autoDefault off, only OK (set below) is the default, so Enter triggers OK.
    for (int i = 0; i < 2; ++i) {
        CmdOKCancel[i] =
            new QPushButton(i == 0 ? QStringLiteral("OK") : QStringLiteral("Cancel"), this);
        CmdOKCancel[i]->setObjectName(QStringLiteral("CmdOKCancel(%1)").arg(i));
        CmdOKCancel[i]->setGeometry(twRect(i == 0 ? 300 : 1800, 2070, 1290, 375));
        CmdOKCancel[i]->setAutoDefault(false);
    }
    CmdOKCancel[0]->setDefault(true);
    connect(CmdOKCancel[0], &QPushButton::clicked, this, &CommProp::onOk);
    connect(CmdOKCancel[1], &QPushButton::clicked, this, &QDialog::reject);  // Esc as well

    setWindowTitle(textFor(TextId::CommPropTitle, false));
}

// Stores the language for the refusal prompt in onOk. The sync-mode texts and the button captions
// stay as they are.
void CommProp::applyCaptions(bool english)
{
    m_english = english;
    setWindowTitle(textFor(TextId::CommPropTitle, english));
    Label1->setText(textFor(TextId::CommPropBaudRate, english));
    Label3->setText(textFor(TextId::CommPropParity, english));
    Label4->setText(textFor(TextId::CommPropDataBits, english));
    Label5->setText(textFor(TextId::CommPropStopBits, english));
}

// Reloading on every show drops changes left from an earlier, cancelled opening.
void CommProp::showEvent(QShowEvent *event)
{
    loadSettings();
    QDialog::showEvent(event);
}

void CommProp::loadSettings()
{
    // Padding to four items lets a short text such as "9600,N" set baud and parity and leave the
    // rest as they were.
    QStringList items = m_line.settings().split(u',');
    while (items.size() < 4)
        items << QString();

    const int baud = ComboBaud->findText(items[0].trimmed());
    // An unknown baud falls back to the first item, "110". The other fields keep their previous
    // choice when unrecognised.
    ComboBaud->setCurrentIndex(baud < 0 ? 0 : baud);

    // Upper-casing lets "n" match "N".
    const int parity = ComboParity->findText(items[1].trimmed().toUpper());
    if (parity >= 0)
        ComboParity->setCurrentIndex(parity);

    bool ok = false;
    const int bits = items[2].trimmed().toInt(&ok);
    // The list runs "4".."8", so 8 bits is index 4.
    if (ok && bits >= 4 && bits <= 8)
        ComboChrLen->setCurrentIndex(bits - 4);

    const int stop = ComboStopBit->findText(items[3].trimmed());
    if (stop >= 0)
        ComboStopBit->setCurrentIndex(stop);
}

// Gives e.g. "9600,N,8,1".
QString CommProp::chosenSettings() const
{
    return ComboBaud->currentText() + u',' + ComboParity->currentText() + u',' +
           ComboChrLen->currentText() + u',' + ComboStopBit->currentText();
}

void CommProp::onOk()
{
    // An empty return means the line took the settings; anything else is the key it refused.
    const QString refused = m_line.setSettings(chosenSettings());
    if (refused.isEmpty()) {
        accept();
        return;
    }
    // The line keeps its previous settings; the dialog stays open for another choice.
    static const std::pair<const char *, TextId> names[] = {
        {SerialLine::kBaudRate, TextId::SettingNameBaudRate},
        {SerialLine::kParity, TextId::SettingNameParity},
        {SerialLine::kDataBits, TextId::SettingNameDataBits},
        {SerialLine::kStopBits, TextId::SettingNameStopBits},
    };
    // A key not found in the table falls back to the generic SettingNameAny.
    TextId name = TextId::SettingNameAny;
    for (const auto &[key, id] : names)
        if (refused == QLatin1String(key))
            name = id;
    m_prompt.message(textFor(TextId::SettingRefused, m_english).arg(textFor(name, m_english)),
                     textFor(TextId::ErrorTitle, m_english), Prompt::Buttons::Ok,
                     Prompt::Icon::Critical);
}
