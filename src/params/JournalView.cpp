/*
 * Window that shows the change journal: a path label above a one-column tree with one top item per
 * write and that write's changes as its children. The list is built in refresh, which
 * applyCaptions calls, so the constructor and every caption change reread the file.
 */
#include "JournalView.h"

#include "AppGlobals.h"
#include "ChangeJournal.h"
#include "ParamWorkTexts.h"
#include "Texts.h"
#include "Twips.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

JournalView::JournalView(AppGlobals &g, params::ChangeJournal &journal, QWidget *parent)
    : WorkWindow({}, parent), m_g(g), m_journal(journal)
{
    setObjectName(QStringLiteral("JournalView"));
    setFixedSize(tw(7200), tw(5100));
    LblPath = new QLabel(this);
    LblPath->setObjectName(QStringLiteral("LblPath"));
    // Selectable, so the path can be copied from the label.
    LblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblPath->setGeometry(twRect(120, 90, 6960, 330));
    LstWrites = new QTreeWidget(this);
    LstWrites->setObjectName(QStringLiteral("LstWrites"));
    LstWrites->setHeaderHidden(true);
    LstWrites->setColumnCount(1);
    LstWrites->setGeometry(twRect(120, 480, 6960, 4500));
    // The title starts in the non-English text; the list itself takes its language from the
    // globals.
    applyCaptions(false);
}

void JournalView::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::JournalTitle, english));
    refresh();
}

void JournalView::refresh()
{
    // The list follows m_g.english(), not the english argument of applyCaptions.
    const bool en = m_g.english();
    LblPath->setText(
        textFor(TextId::JournalLocation, en).arg(QDir::toNativeSeparators(m_journal.path())));
    LstWrites->clear();
    int skipped = 0;
    const QList<params::JournalWrite> writes = m_journal.writes(&skipped);
    // Lines that could not be read are counted, after the writes.
    const auto noteSkipped = [&] {
        if (skipped > 0)
            LstWrites->addTopLevelItem(new QTreeWidgetItem(QStringList{
                // One skipped line has its own singular text; more use the count.
                skipped == 1
                    ? params::workText(params::WorkText::JournalSkippedOne, en)
                    : params::workText(params::WorkText::JournalSkipped, en).arg(skipped)}));
    };
    // With no writes a placeholder line is shown, and the return keeps the expansion below from
    // opening that placeholder.
    if (writes.isEmpty()) {
        LstWrites->addTopLevelItem(
            new QTreeWidgetItem(QStringList{textFor(TextId::JournalEmpty, en)}));
        noteSkipped();
        return;
    }
    for (const params::JournalWrite &w : writes) {
        auto *item = new QTreeWidgetItem(QStringList{params::writeSummary(w, en)});
        for (const params::ParamChange &c : w.changes)
            item->addChild(new QTreeWidgetItem(QStringList{params::changeText(w, c, en)}));
        LstWrites->addTopLevelItem(item);
    }
    noteSkipped();
    // The newest write open, the older ones folded.
    LstWrites->topLevelItem(0)->setExpanded(true);
}
