#pragma once

#include "ChangeJournal.h"
#include "EditState.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QLabel;
class QShortcut;
struct AppGlobals;
class ParamTransfer;
class Prm_Writ;
class Prompt;

// The parameter work around the editor: edit marks on the boxes and their counter, the change
// journal of every completed write, revert, reset to default, search and the non-default list.
// The editor keeps its own behaviour; this only watches it and uses its boxes.
class ParamWork : public QObject
{
    Q_OBJECT
public:
    ParamWork(AppGlobals &g, Prompt &prompt, Prm_Writ &editor, ParamTransfer &transfer,
              QString journalPath = params::ChangeJournal::defaultPath(),
              QObject *parent = nullptr);
    ~ParamWork() override;

    const params::EditState &state() const { return m_state; }
    params::ChangeJournal &journal() { return m_journal; }
    QLabel *counter() const { return m_counter; }
    void applyCaptions(bool english);

    // --- the Parameters menu -----------------------------------------------------------------
    // Puts the old values of the newest journalled write of the editor's family into the boxes,
    // marked edited. A write to another motor, values on the drive other than the write left
    // there, parameters the mode cannot write and a revert of a revert are said first and
    // asked about; only values the mode can write go into the boxes.
    void revertLastWrite();
    void resetFocused();  // the box that had the focus last
    void resetPage();     // the boxes of the page in view
    // Ctrl+F: asks for a number or part of a name and shows that box; the same query again
    // moves on to the next match.
    void find();
    // Shows the first match of query (the next one when it repeats the last query); false and
    // a message when nothing matches.
    bool findText(const QString &query);
    void saveNonDefault();

    // Asks before an action that would leave edited, unwritten values behind; true: go on.
    enum class Risk { Exit, PortSelect };
    bool confirmUnwritten(Risk risk);

    int lastFocusedBox() const { return m_lastBox; }

Q_SIGNALS:
    void journalChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList boxTexts() const;
    void boxChanged(int n, const QString &text);
    void showMarks();
    void onBlockWritten(int block, const QStringList &texts, bool last);
    void flushJournal();
    void familyChanging(const QString &family);
    void familyChanged(const QString &family);
    void showBox(int n);

    AppGlobals &m_g;
    Prompt &m_prompt;
    Prm_Writ &m_editor;
    ParamTransfer &m_transfer;
    params::EditState m_state;
    params::ChangeJournal m_journal;
    QLabel *m_counter = nullptr;
    QShortcut *m_findKey = nullptr;
    int m_lastBox = -1;
    QMetaObject::Connection m_focusWatch;
    QString m_lastQuery;
    int m_lastHit = -1;
    // Changes of a write whose blocks are not all acknowledged yet.
    QList<params::ParamChange> m_pending;
    QDateTime m_pendingTime;
    QString m_pendingFamily;
    int m_pendingMotor = 0;
    QDateTime m_pendingReverts;
    // The last write could not be journalled: reverting an older one would not undo it.
    bool m_journalFailed = false;
    // A revert put values into the boxes: the next write on that connection is marked with the
    // time of the write it puts back.
    QDateTime m_revertOf;
    quint64 m_revertConnection = 0;
};
