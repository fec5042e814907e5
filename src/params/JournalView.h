#pragma once

#include "WorkWindow.h"

class QLabel;
class QTreeWidget;
struct AppGlobals;
namespace params {
class ChangeJournal;
}

// The change journal as a list: one entry per write, newest first, its changed parameters below,
// reverts marked as such; a last line counts the lines of the file that could not be read.
class JournalView : public WorkWindow
{
    Q_OBJECT
public:
    JournalView(AppGlobals &g, params::ChangeJournal &journal, QWidget *parent = nullptr);

    void applyCaptions(bool english) override;
    // Reads the journal file again.
    void refresh();

    QLabel *LblPath = nullptr;
    QTreeWidget *LstWrites = nullptr;

private:
    AppGlobals &m_g;
    params::ChangeJournal &m_journal;
};
