/*
 * Lets the user pick two parameter sources, compares their sets row by row and copies chosen rows
 * into the editor. compare() fixes the two sources and the drive connection, takes the editor,
 * file and default sets at once through takeSet, and reads the drive through a side read whose
 * callback fills the drive side. Both paths end in finish(), which builds m_rows, and showRows(),
 * which fills the table and the status line. clearStale() empties the rows when the connection
 * changes; if a read is running, it sets m_readStale so the callback drops the values.
 * copySelected() needs rows from the connection still on the line, and afterwards refresh() takes
 * the editor's boxes again.
 */
#include "ParamCompareWindow.h"

#include "AppGlobals.h"
#include "DriveOnLine.h"
#include "ParamTransfer.h"
#include "Prm_Writ.h"
#include "Prompt.h"
#include "Texts.h"
#include "Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <utility>

namespace {

// The order must match the cells list and header labels in showRows; ColCount is the column count.
enum Column { ColNumber, ColName, ColA, ColB, ColRange, ColDiffers, ColCount };

// The index here equals int(Source) (Editor, Drive, File, Defaults), so a combo index converts
// straight to a Source in source() and back to a caption in sourceName().
constexpr std::array<TextId, 4> kSourceTexts = {TextId::SourceEditor, TextId::SourceDrive,
                                                TextId::SourceFile, TextId::SourceDefaults};

}  // namespace

ParamCompareWindow::ParamCompareWindow(AppGlobals &g, Prompt &prompt, Prm_Writ &editor,
                                       ParamTransfer &transfer, QWidget *parent)
    : WorkWindow({}, parent), m_g(g), m_prompt(prompt), m_editor(editor), m_transfer(transfer)
{
    setObjectName(QStringLiteral("ParamCompare"));
    setFixedSize(tw(8280), tw(6000));

    m_fromLabel = new QLabel(this);
    m_fromLabel->setGeometry(twRect(120, 135, 900, 330));
    m_withLabel = new QLabel(this);
    m_withLabel->setGeometry(twRect(2580, 135, 780, 330));
    for (int i = 0; i < 2; ++i) {
        CboSource[i] = new QComboBox(this);
        CboSource[i]->setObjectName(QStringLiteral("CboSource(%1)").arg(i));
        // Items start empty; applyCaptions fills their texts, so a language change only renames
        // them and keeps the selection.
        for (int k = 0; k < int(kSourceTexts.size()); ++k)
            CboSource[i]->addItem(QString());
        CboSource[i]->setGeometry(twRect(i == 0 ? 1020 : 3360, 120, 1500, 360));
    }
    // The first combo keeps index 0 (editor), so both combos start as editor against drive, like
    // m_used.
    CboSource[1]->setCurrentIndex(int(Source::Drive));
    CmdCompare = new QPushButton(this);
    CmdCompare->setObjectName(QStringLiteral("CmdCompare"));
    CmdCompare->setGeometry(twRect(4980, 120, 1300, 360));
    ChkDiffOnly = new QCheckBox(this);
    ChkDiffOnly->setObjectName(QStringLiteral("ChkDiffOnly"));
    ChkDiffOnly->setChecked(true);
    ChkDiffOnly->setGeometry(twRect(6420, 120, 1800, 360));

    GrdRows = new QTableWidget(0, ColCount, this);
    GrdRows->setObjectName(QStringLiteral("GrdRows"));
    GrdRows->setGeometry(twRect(120, 570, 8040, 4560));
    GrdRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected because copySelected takes every selected row.
    GrdRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GrdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdRows->verticalHeader()->hide();
    GrdRows->verticalHeader()->setDefaultSectionSize(tw(300));
    QHeaderView *header = GrdRows->horizontalHeader();
    header->setSectionResizeMode(ColName, QHeaderView::Stretch);
    for (auto [col, width] :
         {std::pair{ColNumber, 540}, std::pair{ColA, 1100}, std::pair{ColB, 1100},
          std::pair{ColRange, 1400}, std::pair{ColDiffers, 750}})
        GrdRows->setColumnWidth(col, tw(width));

    CmdCopy = new QPushButton(this);
    CmdCopy->setObjectName(QStringLiteral("CmdCopy"));
    CmdCopy->setGeometry(twRect(120, 5250, 3000, 390));
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    // Two lines, centred on the button beside it: the longer notices do not fit on one.
    LblStatus->setGeometry(twRect(3240, 5130, 4920, 630));
    LblStatus->setWordWrap(true);
    LblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A read of this window's that ends without values says so instead of reading on forever.
    connect(&m_transfer, &ParamTransfer::sideReadFailed, this, [this] {
        // The failure signal may belong to a read this window did not start; only a pending read
        // here (m_reading) is cleared and reported, and std::exchange clears the flag in the same
        // step.
        if (!std::exchange(m_reading, false))
            return;
        m_readStale = false;
        LblStatus->setText(textFor(TextId::CompareReadFailed, m_g.english()));
    });

    // Rows of one drive next to another drive's names, or copied into its editor, would mislead.
    connect(&m_transfer.drive(), &DriveOnLine::connectionChanged, this,
            &ParamCompareWindow::clearStale);

    connect(CmdCompare, &QPushButton::clicked, this, &ParamCompareWindow::compare);
    connect(CmdCopy, &QPushButton::clicked, this, &ParamCompareWindow::copySelected);
    connect(ChkDiffOnly, &QCheckBox::toggled, this, &ParamCompareWindow::showRows);
    // This also fills the empty combo items added above.
    applyCaptions(false);
}

void ParamCompareWindow::applyCaptions(bool english)
{
    setWindowTitle(textFor(TextId::CompareTitle, english));
    m_fromLabel->setText(textFor(TextId::CompareFrom, english));
    m_withLabel->setText(textFor(TextId::CompareWith, english));
    for (QComboBox *box : CboSource)
        for (int k = 0; k < int(kSourceTexts.size()); ++k)
            box->setItemText(k, textFor(kSourceTexts[k], english));
    CmdCompare->setText(textFor(TextId::CompareRun, english));
    ChkDiffOnly->setText(textFor(TextId::DifferencesOnly, english));
    CmdCopy->setText(textFor(TextId::CopySelected, english));
    // showRows renames the source columns; it takes the language from m_g, not from the argument.
    showRows();
}

void ParamCompareWindow::setSources(Source a, Source b)
{
    CboSource[0]->setCurrentIndex(int(a));
    CboSource[1]->setCurrentIndex(int(b));
}

ParamCompareWindow::Source ParamCompareWindow::source(int side) const
{
    return Source(CboSource[side]->currentIndex());
}

QString ParamCompareWindow::sourceName(Source s) const
{
    return textFor(kSourceTexts[int(s)], m_g.english());
}

std::optional<params::ParamSet> ParamCompareWindow::takeSet(Source s)
{
    // Every set is built for the family currently in m_g, whichever source it comes from.
    const QString &family = m_g.DriveFamily;
    switch (s) {
        case Source::Editor:
            return params::editorSet(family, [this](int n) { return m_editor.boxText(n); });
        case Source::Defaults:
            return params::defaultSet(family);
        case Source::File: {
            params::ParamSet set;
            // fileSet shows its own messages; Cancelled and Unreadable both give nullopt, and that
            // stops compare().
            if (params::fileSet(m_editor.access(), m_editor.fileFolder(), m_editor.fileFilter(),
                                &set) == params::FileOutcome::Loaded)
                return set;
            return std::nullopt;
        }
        // The drive set only comes from the asynchronous read in compare(), which never calls
        // takeSet for it.
        case Source::Drive:
            break;
    }
    return std::nullopt;
}

void ParamCompareWindow::clearStale()
{
    // With nothing shown and no read pending there is nothing to clear, and the status text stays
    // as it is.
    if (m_rows.isEmpty() && !m_reading)
        return;
    m_rows.clear();
    m_sets = {};
    GrdRows->clearContents();
    GrdRows->setRowCount(0);
    // The read's callback still arrives later; the flag makes it show the stale notice instead of
    // rows.
    if (m_reading) {
        // The read ends by itself: as a failure, or with values that belong to no one drive.
        m_readStale = true;
        return;
    }
    LblStatus->setText(textFor(TextId::CompareStale, m_g.english()));
}

void ParamCompareWindow::compare()
{
    // The sources are fixed here: changing the combos later does not affect headers, copying or
    // refresh until compare runs again.
    m_used = {source(0), source(1)};
    // copySelected compares this with the live connection so that values from another drive are
    // not copied.
    m_connection = m_transfer.drive().connection();
    m_readStale = false;
    std::array<params::ParamSet, 2> sets;
    bool drive = false;
    for (int i = 0; i < 2; ++i) {
        if (m_used[i] == Source::Drive) {
            drive = true;
            continue;
        }
        // File against drive: the file dialog comes first, and cancelling it returns before any
        // read is started.
        const auto set = takeSet(m_used[i]);
        if (!set)
            return;  // a file dialog cancelled or refused
        sets[i] = *set;
    }
    if (!drive) {
        finish(sets);
        return;
    }
    // The read goes through the editor's transfer but delivers here; the boxes stay as they are.
    QPointer<ParamCompareWindow> self(this);
    // The sets taken above are captured by value; both sides get the same values when both are the
    // drive.
    const bool started = m_transfer.StartSideRead([self, sets](const QList<qint32> &values) {
        if (!self)
            return;
        self->m_reading = false;
        // The connection changed during the read (clearStale set the flag), so the values are
        // dropped.
        if (std::exchange(self->m_readStale, false)) {
            self->LblStatus->setText(textFor(TextId::CompareStale, self->m_g.english()));
            return;
        }
        std::array<params::ParamSet, 2> taken = sets;
        for (int i = 0; i < 2; ++i)
            if (self->m_used[i] == Source::Drive)
                taken[i] = params::driveSet(self->m_g.DriveFamily, values);
        self->finish(taken);
    });
    // No read started, so m_reading stays false and no callback is expected.
    if (!started) {
        LblStatus->setText(textFor(TextId::CompareBusy, m_g.english()));
        return;
    }
    m_reading = true;
    LblStatus->setText(textFor(TextId::CompareReading, m_g.english()));
}

void ParamCompareWindow::finish(const std::array<params::ParamSet, 2> &sets)
{
    m_sets = sets;
    m_rows = params::compareSets(m_sets[0], m_sets[1], m_g.english(), m_g.MaintenanceMode);
    // Parameters 50 and up exist for the user only where the editor shows them.
    if (!m_g.MaintenanceMode)
        m_rows.removeIf([](const params::CompareRow &r) { return r.number >= 50; });
    // The table is redrawn through the same path as the checkbox toggle.
    showRows();
}

void ParamCompareWindow::refresh()
{
    // Only the editor side is taken again, so copied values show up; drive, file and default sets
    // stay as they were read, without a new read or dialog.
    std::array<params::ParamSet, 2> sets = m_sets;
    for (int i = 0; i < 2; ++i)
        if (m_used[i] == Source::Editor)
            sets[i] = *takeSet(Source::Editor);
    finish(sets);
}

void ParamCompareWindow::showRows()
{
    const bool en = m_g.english();
    QString a = sourceName(m_used[0]);
    QString b = sourceName(m_used[1]);
    // The same source on both sides, such as editor against editor, gives headers "… 1" and "… 2"
    // so the columns can be told apart.
    if (a == b) {
        a += QStringLiteral(" 1");
        b += QStringLiteral(" 2");
    }
    GrdRows->setHorizontalHeaderLabels(
        {textFor(TextId::ColumnNumber, en), textFor(TextId::ColumnName, en), a, b,
         textFor(TextId::ColumnRange, en), textFor(TextId::ColumnDiffers, en)});
    const QList<params::CompareRow> shown =
        ChkDiffOnly->isChecked() ? params::differencesOnly(m_rows) : m_rows;
    // clearContents deletes the old items, and setRowCount then sizes the table for the filtered
    // list.
    GrdRows->clearContents();
    GrdRows->setRowCount(int(shown.size()));
    for (int r = 0; r < shown.size(); ++r) {
        const params::CompareRow &row = shown[r];
        // The number is padded to two digits: 5 becomes "05".
        const QStringList cells = {QStringLiteral("%1").arg(row.number, 2, 10, QLatin1Char('0')),
                                   row.name,
                                   row.left,
                                   row.right,
                                   row.range,
                                   row.differs ? textFor(TextId::DiffersMark, en) : QString()};
        for (int c = 0; c < ColCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Every cell holds the parameter number, so copySelected can read it from the index
            // selectedRows returns.
            item->setData(Qt::UserRole, row.number);
            if (c == ColName)
                item->setToolTip(row.name);  // long names are cut in the column
            if (c == ColA || c == ColB || c == ColNumber)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GrdRows->setItem(r, c, item);
        }
    }
    // With no rows the status text stays as it is (reading, stale or failure notice).
    if (m_rows.isEmpty())
        return;
    // Differences are counted over all rows, whatever the filter shows: with 50 rows, 3 of them
    // differing and the filter off, the text gets 50 and 3.
    const auto differ = params::differencesOnly(m_rows).size();
    LblStatus->setText(textFor(TextId::CompareRows, en).arg(shown.size()).arg(differ));
}

void ParamCompareWindow::copySelected()
{
    // The target is always the editor, so the source is side 1 unless side 1 is the editor; editor
    // against editor returns on the next line.
    const int side = m_used[1] == Source::Editor ? 0 : 1;
    if (m_rows.isEmpty() || m_used[side] == Source::Editor)
        return;
    // Another drive is on the line since the comparison, so the rows are dropped instead of
    // copied.
    if (m_connection != m_transfer.drive().connection()) {
        clearStale();
        return;
    }
    QList<int> numbers;
    for (const QModelIndex &i : GrdRows->selectionModel()->selectedRows())
        numbers << i.data(Qt::UserRole).toInt();
    if (numbers.isEmpty())
        return;
    const bool en = m_g.english();
    const QList<params::CopyResult> results =
        params::copyToEditor(m_editor.access(), m_sets[side], numbers);
    const auto taken = std::count_if(results.begin(), results.end(),
                                     [](const params::CopyResult &r) { return r.accepted; });
    // refresh redraws the rows, and showRows overwrites the status, so the copied count has to be
    // set after it.
    refresh();
    LblStatus->setText(textFor(TextId::CompareCopied, en).arg(taken));
    // The warning appears only when some value was refused.
    if (const QString refused = params::refusedText(results, en); !refused.isEmpty())
        m_prompt.message(refused, textFor(TextId::CompareTitle, en), Prompt::Buttons::Ok,
                         Prompt::Icon::Warning);
}
