#pragma once

#include "EditorAccess.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Parameter sets from the editor, the drive, a file or the family defaults, compared by value.
namespace params {

// One text per parameter of the family (both blocks: 80 for DV410, 90 for DV730), as the editor
// would show it. A null text marks a value the source did not provide.
struct ParamSet
{
    QString family;  // family text the set belongs to: table, count and the hexadecimal rule
    QStringList texts;
};

// The number of parameters a family text has (any text but "DV730" counts as DV410).
int setCount(const QString &family);

// The editor's box texts, unchanged.
ParamSet editorSet(const QString &family, const std::function<QString(int)> &boxText);
// Texts as the transfer or a file load put them into the boxes (parameter 0 first); missing
// entries stay null.
ParamSet deliveredSet(const QString &family, const QStringList &texts);
// Numbers as the drive sends them (parameter 0 first), shown as a read shows them.
ParamSet driveSet(const QString &family, const QList<qint32> &values);
// The family's defaults.
ParamSet defaultSet(const QString &family);

enum class FileOutcome { Loaded, Cancelled, Unreadable };
// Asks for a parameter file and reads it with the editor's own rules and messages (wrong size or
// other family: the editor's message and the dialog again). The editor's boxes are not touched.
// A file that cannot be read gets a message here. Ends with e.sendStatus like the editor's load.
FileOutcome fileSet(const EditorAccess &e, const QString &folder, const QString &filter,
                    ParamSet *set);

// The 32-bit value text stands for in parameter n of family: hexadecimal for DV410 "H"
// parameters, else the decimal reading rounded half to even (what a save or write makes of it).
qint32 paramValue(const QString &family, int n, const QString &text);
// Text of a value as the editor shows it: upper-case hex for DV410 "H" parameters.
QString paramText(const QString &family, int n, qint32 value);
// Equal as values: "007" = "7", "1a" = "1A" (hex parameters). A null text equals nothing.
bool sameValue(const QString &family, int n, const QString &a, const QString &b);

struct CompareRow
{
    int number = 0;
    QString name;  // in the program's language
    QString left;  // the two values as the sets show them (null: not in that set)
    QString right;
    QString range;  // "min/max"
    bool differs = false;
};

// One row per parameter of the left set's family, names as the editor shows them.
QList<CompareRow> compareSets(const ParamSet &left, const ParamSet &right, bool english,
                              bool maintenance);
QList<CompareRow> differencesOnly(const QList<CompareRow> &rows);

struct CopyResult
{
    int number = 0;
    QString offered;  // the source's text
    bool accepted = false;
    QString boxText;  // accepted: what the box now holds
    QString reason;   // refused: the check's message, in the program's language
    int outside = 0;  // refused: -1 below the range, 1 above it, 0 for another reason
    QString range;    // "min/max"
};

// Takes the chosen parameters of source into the editor's boxes through the entry checks, with
// no message boxes: a refused value leaves its box alone and is reported with the check's
// message. The caps (50, 51) are taken first, so values capped by them are checked against the
// caps being copied. Results in ascending order; numbers the source lacks are left out.
QList<CopyResult> copyToEditor(const EditorAccess &e, const ParamSet &source, QList<int> numbers);
// The message text for refused values: a heading, then "NN value: reason" per refused row, the
// reason with the limit and the range (lines separated by carriage returns); empty when every
// value was taken.
QString refusedText(const QList<CopyResult> &results, bool english);

}  // namespace params
