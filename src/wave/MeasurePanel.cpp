/*
 * A small tool window that lays the cursor readout out as a grid of labels, three per row with row
 * 0 as the header, and puts the notes in one label below the grid. cell() creates labels on demand
 * and never removes them. showReadout() keeps the last rows, notes and active cursor, and changes
 * a label's text only when it differs. It resets visibility and the window size only when the
 * number of rows or notes changes, or when the grid is filled for the first time.
 */
#include "MeasurePanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Qt::Tool makes this a tool window of the parent instead of a child widget.
MeasurePanel::MeasurePanel(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("MeasurePanel"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(2);
    box->addLayout(m_grid);
    m_noteLabel = new QLabel(this);
    m_noteLabel->setObjectName(QStringLiteral("MeasureNotes"));
    box->addWidget(m_noteLabel);
    box->addStretch();
}

QLabel *MeasurePanel::cell(int row, int column)
{
    // Cells are kept row by row, three columns each, so cell(2, 1) is index 7. The loop creates
    // every missing label up to that index, which leaves no gaps in m_cells.
    const int index = 3 * row + column;
    while (m_cells.size() <= index) {
        const int i = int(m_cells.size());
        auto *l = new QLabel(this);
        // Column 0 holds the row's name and is left-aligned; the A and B value columns are
        // right-aligned.
        l->setAlignment(i % 3 ? Qt::AlignRight | Qt::AlignVCenter
                              : Qt::AlignLeft | Qt::AlignVCenter);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_grid->addWidget(l, i / 3, i % 3);
        m_cells.append(l);
    }
    return m_cells[index];
}

void MeasurePanel::showReadout(const QVector<wave::ReadoutRow> &rows, int active,
                               const QStringList &notes)
{
    // Called with every redraw of the plots: only what changed is touched.
    const bool reshape =
        rows.size() != m_rows.size() || notes.size() != m_notes.size() || m_cells.isEmpty();
    // reshape has to be computed from the old m_rows and m_notes, so it comes before these
    // assignments.
    m_rows = rows;
    m_notes = notes;
    m_active = active;
    // setText is skipped when the text is unchanged, so a redraw with the same values does not
    // disturb the labels.
    auto set = [](QLabel *l, const QString &text) {
        if (l->text() != text)
            l->setText(text);
    };
    // m_cells is empty only before the first cell is created, so the header colours are set once.
    if (m_cells.isEmpty()) {
        cell(0, 1)->setStyleSheet(QStringLiteral("color: rgb(200, 0, 200); font-weight: bold"));
        cell(0, 2)->setStyleSheet(QStringLiteral("color: rgb(0, 150, 170); font-weight: bold"));
    }
    // The header marks the cursor that the keys move.
    set(cell(0, 1), active == 0 ? QStringLiteral("▶A") : QStringLiteral("A"));
    set(cell(0, 2), active == 1 ? QStringLiteral("▶B") : QStringLiteral("B"));
    // Data rows start at grid row 1. Cells of a longer earlier readout keep their old text and are
    // hidden when the grid is reshaped.
    for (int r = 0; r < rows.size(); ++r) {
        set(cell(r + 1, 0), rows[r].label);
        set(cell(r + 1, 1), rows[r].a);
        set(cell(r + 1, 2), rows[r].b);
    }
    set(m_noteLabel, notes.join(u'\n'));
    if (!reshape)
        return;
    const bool cursors = !rows.isEmpty();
    // i / 3 <= rows.size() shows the header and rows 1..n. With 9 rows, cells 0..29 are shown.
    // With no rows, every cell is hidden, the header included.
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setVisible(cursors && i / 3 <= rows.size());
    m_noteLabel->setVisible(!notes.isEmpty());
    // Resizes the window to fit what is now visible, so it shrinks when rows or notes go away.
    adjustSize();
}
