/*
 * Builds the fixed-size version dialog from absolute positions: a product picture painted in code,
 * four labels with fixed texts, and an OK button that hides the dialog rather than destroying it,
 * so the same object can be shown again. Only the window title follows the language; applyCaptions
 * changes nothing else.
 */
#include "Version.h"

#include "KtvVersion.h"
#include "Texts.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The product picture, drawn by code: a small drive front panel.
class ProductPicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect().adjusted(2, 2, -2, -2);
        p.setBrush(QColor(60, 70, 90));
        p.setPen(QPen(QColor(20, 20, 30), 1.5));
        p.drawRoundedRect(r, 4, 4);
        p.setBrush(QColor(0, 200, 0));
        p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + 8), 3, 3);
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + 8), 3, 3);
        p.setPen(QPen(QColor(200, 200, 210), 1));
        for (int i = 0; i < 4; ++i) {
            const qreal y = r.top() + 18 + i * 6;
            p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
        }
    }
};

}  // namespace

Version::Version(QWidget *parent) : QDialog(parent)
{
    setFixedSize(tw(4680), tw(1695));
    // The title starts in Japanese (english is false) until applyCaptions is called with the
    // program's language.
    setWindowTitle(textFor(TextId::VersionTitle, false));

    auto *picture = new ProductPicture(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(twRect(120, 600, 600, 900));

    Label1 = new QLabel(QStringLiteral("KTV-410"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    // Six points larger than the dialog's default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    Label1->move(tw(120), tw(240));
    // Labels are only moved, not sized, so adjustSize fits each one to its text and font.
    Label1->adjustSize();

    Label5 = new QLabel(QStringLiteral("DV410"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->move(tw(900), tw(900));
    Label5->adjustSize();

    // The version macro is joined to the literal at compile time, so it has to expand to a string
    // literal.
    Label2 = new QLabel(QStringLiteral("Ver.  " KTV_VERSION), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(tw(3120), tw(480));
    Label2->adjustSize();

    Label7 = new QLabel(QStringLiteral("プロト用モニタソフト"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(tw(2400), tw(120));
    Label7->adjustSize();

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(3240, 1140, 1215, 375));
    // As the default button, Enter anywhere in the dialog presses OK.
    Command1->setDefault(true);
    // Esc rejects the dialog, which hides it just like OK.
    connect(Command1, &QPushButton::clicked, this, &QDialog::hide);
}

void Version::applyCaptions(bool english)
{
    // The labels and the button keep their fixed texts in both languages.
    setWindowTitle(textFor(TextId::VersionTitle, english));
}
