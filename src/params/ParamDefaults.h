#pragma once

#include "EditorAccess.h"
#include "ParamCompare.h"

#include <QList>
#include <QString>

// The family defaults as a starting point: resetting boxes to them and listing what differs.
namespace params {

// The default of n as the editor shows it (the range minimum when 1 or more, else 0).
QString defaultText(const QString &family, int n);

// The parameters of editor page k (10k .. 10k+9) that the family has.
QList<int> pageNumbers(const QString &family, int page);

// Puts the defaults into the boxes as accepted entries (also the last accepted values). Nothing
// is sent. Returns the numbers set, for the edit marks.
QList<int> resetToDefault(const EditorAccess &e, const QList<int> &numbers);

struct NonDefault
{
    int number = 0;
    QString name;
    QString value;
    QString defaultValue;
};

// Every parameter of the set whose value differs from the family default.
QList<NonDefault> nonDefaultValues(const ParamSet &set, bool english, bool maintenance);
// The list as saved: a header line, then "number<TAB>name<TAB>value<TAB>default" lines.
QString nonDefaultList(const QList<NonDefault> &rows, bool english);
// Asks for a file name and saves the list of the editor's boxes (50 and up only in maintenance
// mode) atomically; a failed save shows
// an error and leaves any existing file as it was. False when cancelled or failed.
bool saveNonDefaultValues(const EditorAccess &e, const QString &folder);

}  // namespace params
