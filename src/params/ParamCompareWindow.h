#pragma once

#include "ParamCompare.h"
#include "WorkWindow.h"

#include <QList>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
struct AppGlobals;
class ParamTransfer;
class Prm_Writ;
class Prompt;

// Two parameter sets side by side, one row per parameter: the editor, the drive (a fresh read
// that leaves the editor alone), a parameter file or the family's defaults. Rows can be copied
// into the editor through its checks; nothing is written to the drive from here.
class ParamCompareWindow : public WorkWindow
{
    Q_OBJECT
public:
    enum class Source { Editor, Drive, File, Defaults };

    ParamCompareWindow(AppGlobals &g, Prompt &prompt, Prm_Writ &editor, ParamTransfer &transfer,
                       QWidget *parent = nullptr);

    void applyCaptions(bool english) override;
    void setSources(Source a, Source b);
    // Takes both sets (asking for files, reading the drive) and shows the rows.
    void compare();
    // Copies the selected rows' values into the editor: from the second source, or from the
    // first one when the second is the editor.
    void copySelected();

    // Rows of the last comparison, before the "Differences only" filter.
    QList<params::CompareRow> rows() const { return m_rows; }
    bool reading() const { return m_reading; }

    QComboBox *CboSource[2]{};
    QPushButton *CmdCompare = nullptr;
    QCheckBox *ChkDiffOnly = nullptr;
    QTableWidget *GrdRows = nullptr;
    QPushButton *CmdCopy = nullptr;
    QLabel *LblStatus = nullptr;

private:
    Source source(int side) const;
    std::optional<params::ParamSet> takeSet(Source s);
    void finish(const std::array<params::ParamSet, 2> &sets);
    void refresh();     // the editor's set taken again, the others as they were
    void clearStale();  // the drive on the line changed: the rows no longer hold
    void showRows();
    QString sourceName(Source s) const;

    AppGlobals &m_g;
    Prompt &m_prompt;
    Prm_Writ &m_editor;
    ParamTransfer &m_transfer;
    QLabel *m_fromLabel = nullptr;
    QLabel *m_withLabel = nullptr;
    std::array<Source, 2> m_used{Source::Editor, Source::Drive};
    std::array<params::ParamSet, 2> m_sets;
    quint64 m_connection = 0;  // the drive on the line the comparison was made with
    bool m_readStale = false;  // the drive changed while the read of this window ran
    QList<params::CompareRow> m_rows;
    bool m_reading = false;
};
