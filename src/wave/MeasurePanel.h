#pragma once

#include "WaveMeasure.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;

// The readout beside the waveform monitor: cursor values under A and B with their deltas, and
// notes on the reference and its band. A small tool window that stays over the main window.
class MeasurePanel : public QWidget
{
    Q_OBJECT
public:
    explicit MeasurePanel(QWidget *parent = nullptr);

    // rows empty: no cursors. active is 0 for A, 1 for B.
    void showReadout(const QVector<wave::ReadoutRow> &rows, int active, const QStringList &notes);
    const QVector<wave::ReadoutRow> &rows() const { return m_rows; }
    const QStringList &notes() const { return m_notes; }
    int activeCursor() const { return m_active; }

private:
    QLabel *cell(int row, int column);

    QGridLayout *m_grid = nullptr;
    QVector<QLabel *> m_cells;  // three per row, row 0 the header
    QLabel *m_noteLabel = nullptr;
    QVector<wave::ReadoutRow> m_rows;
    QStringList m_notes;
    int m_active = 0;
};
