#pragma once

#include "EditState.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The per-user journal of parameter writes: one plain-text line per parameter a write changed,
//   2025-03-04T10:11:12.345+09:00 DV410 motor=1 block=0 param=02 old=100 new=120
// A write not made by the windows names its maker at the end (" source=ktv410-restore").
// Lines of one write share time, family and motor code. A line that does not read as such a line
// is skipped, so a damaged or hand-edited file never stops the program.
namespace params {

struct JournalWrite
{
    QDateTime time;
    QString family;
    int motorCode = 0;
    QList<ParamChange> changes;  // in file order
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

    // Every write in the file, newest first. A missing file has none.
    QList<JournalWrite> writes() const;

    static QString formatLine(const QDateTime &time, const QString &family, int motorCode,
                              const ParamChange &change, const QString &source = {});

private:
    QString m_path;
};

// The box texts that undo a write: old values of its changes whose old value is known, as
// ParamChange with newText = the text to put back. Empty when the write belongs to another
// family than the editor's.
QList<ParamChange> revertChanges(const JournalWrite &write, const QString &family);

// One line describing a write for the journal view, and one per change ("02 Position Loop
// Gain: 100 -> 120"), in the program's language.
QString writeSummary(const JournalWrite &write, bool english);
QString changeText(const JournalWrite &write, const ParamChange &change, bool english);

}  // namespace params
