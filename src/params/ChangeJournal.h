#pragma once

#include "EditState.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The per-user journal of parameter writes: one plain-text line per parameter a write changed,
//   2025-03-04T10:11:12.345+09:00 DV410 motor=1 block=0 param=02 old=100 new=120
// A write not made by the windows names its maker at the end (" source=ktv410-restore").
// Lines of one write share time, family and motor code. A write that put back the values before
// an earlier write ends its lines with "reverts=" and that write's time; files without it stay
// readable. A line that does not read as such a line (also a value that is no number) is skipped
// and counted, so a damaged or hand-edited file never stops the program.
namespace params {

struct JournalWrite
{
    QDateTime time;
    QString family;
    int motorCode = 0;
    QList<ParamChange> changes;  // in file order
    QDateTime reverts;           // valid: this write reverted the write of that time
    QString source;              // empty for the windows' writes
};

class ChangeJournal
{
public:
    // journal.txt in the per-user application data folder.
    static QString defaultPath();

    explicit ChangeJournal(QString path = defaultPath());
    QString path() const { return m_path; }

    // Appends one completed write (all its blocks). Nothing to append is success. On failure
    // error says why and the file is as it was, apart from a possibly missing last line.
    bool append(const QDateTime &time, const QString &family, int motorCode,
                const QList<ParamChange> &changes, QString *error = nullptr,
                const QString &source = {});
    bool append(const JournalWrite &write, QString *error = nullptr);

    // Every write in the file, newest (by time, not by place in the file) first. A missing file
    // has none. skipped: the number of non-empty lines that could not be read.
    QList<JournalWrite> writes(int *skipped = nullptr) const;

    static QString formatLine(const QDateTime &time, const QString &family, int motorCode,
                              const ParamChange &change, const QDateTime &reverts = {},
                              const QString &source = {});

private:
    QString m_path;
};

// The box texts that undo a write: old values of its changes whose old value is known, as
// ParamChange with newText = the text to put back. Empty when the write belongs to another
// family than the editor's.
QList<ParamChange> revertChanges(const JournalWrite &write, const QString &family);

// One line describing a write for the journal view, and one per change ("02 Position Loop
// Gain: 100 -> 120"), in the program's language.
// A write's time as the journal view and the revert questions show it.
QString journalTime(const QDateTime &time);
// A revert is marked as such, with the time of the write it put back.
QString writeSummary(const JournalWrite &write, bool english);
QString changeText(const JournalWrite &write, const ParamChange &change, bool english);

}  // namespace params
