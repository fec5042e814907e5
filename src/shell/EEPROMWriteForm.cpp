/*
 * Builds a fixed-size, modeless notice whose only content is a centred label that fills it.
 * applyCaptions replaces the label text for the language. Every close request is ignored, so only
 * hiding the dialog removes it.
 */
#include "EEPROMWriteForm.h"

#include "Texts.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QLabel>

EEPROMWriteForm::EEPROMWriteForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFixedSize(tw(2415), tw(705));
    setModal(false);
    Label1 = new QLabel(QStringLiteral("EEPROMライト中・・・"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // The label covers the whole fixed client rectangle, so the text is centred in the dialog.
    Label1->setGeometry(rect());
}

void EEPROMWriteForm::applyCaptions(bool english)
{
    Label1->setText(textFor(TextId::EepromWriting, english));
}

void EEPROMWriteForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
