#include "MeasurePanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    const int index = 3 * row + column;
    while (m_cells.size() <= index) {
        const int i = int(m_cells.size());
        auto *l = new QLabel(this);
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
    m_rows = rows;
    m_notes = notes;
    m_active = active;
    const bool cursors = !rows.isEmpty();
    // The header marks the cursor that the keys move.
    cell(0, 1)->setText(active == 0 ? QStringLiteral("▶A") : QStringLiteral("A"));
    cell(0, 2)->setText(active == 1 ? QStringLiteral("▶B") : QStringLiteral("B"));
    cell(0, 1)->setStyleSheet(QStringLiteral("color: rgb(200, 0, 200); font-weight: bold"));
    cell(0, 2)->setStyleSheet(QStringLiteral("color: rgb(0, 150, 170); font-weight: bold"));
    for (int r = 0; r < rows.size(); ++r) {
        cell(r + 1, 0)->setText(rows[r].label);
        cell(r + 1, 1)->setText(rows[r].a);
        cell(r + 1, 2)->setText(rows[r].b);
    }
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setVisible(cursors && i / 3 <= rows.size());
    m_noteLabel->setText(notes.join(u'\n'));
    m_noteLabel->setVisible(!notes.isEmpty());
    adjustSize();
}
