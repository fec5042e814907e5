#pragma once

#include "Texts.h"

#include <QString>

namespace params {

// The name part of a parameter label ("Position Loop Gain" / "位置ﾙｰﾌﾟｹﾞｲﾝ"), without the number
// and its separator; empty for parameters without a name and for the two DV410 names (14, 29)
// that the editor shows only in maintenance mode.
QString paramName(const QString &family, bool english, int n, bool maintenance);

// Texts of the parameter work tools that the designed program has no counterpart for. Texts with
// %1.. take QString::arg values in that order.
enum class WorkText {
    RevertMark,            // %1 time of the write a revert put back
    JournalSkipped,        // %1 number of journal lines that could not be read
    JournalSkippedOne,     // the same for one line
    RevertNotJournalled,   // the last write could not be recorded
    RevertHeading,         // %1 time of the write to be reverted
    RevertFamily,          // %1 family of the write, %2 family on the line
    RevertMotor,           // %1 motor code of the write, %2 motor code on the line
    RevertValue,           // %1 number, %2 value written, %3 value read from the drive
    RevertNewerElsewhere,  // %1 family of newer writes, %2 the editor's family
    RevertOfRevert,        // %1 time of the write the revert put back
    RevertHidden,          // %1 numbers, left out outside maintenance mode
    RevertNothingLeft,     // every change is of parameters the mode cannot write
    RevertNoOld,           // no old value of the write is known
    RevertAsk,
    UnwrittenExitOne,
    UnwrittenPortOne,
    UnwrittenFamilyOne,  // %1 new family
    RefusedBelow,        // %1 lower limit, %2 range text
    RefusedAbove,        // %1 upper limit, %2 range text
    RefusedOther,        // %1 the check's message, %2 range text
    Count
};
QString workText(WorkText id, bool english);

// The question before edits are lost, with the number of edits (singular for one).
enum class UnwrittenRisk { Exit, PortSelect, Family };
QString unwrittenText(UnwrittenRisk risk, int count, const QString &family, bool english);

}  // namespace params
