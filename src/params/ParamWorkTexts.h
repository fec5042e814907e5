#pragma once

#include <QString>

// Texts of the parameter work tools (compare, edit marks, journal, defaults, search), in both
// languages, kept together by id until the program's texts share one table.
namespace params {

enum class WorkText {
    EditedCounter,  // %1 = number of edited parameters not yet written
    SourceEditor,   // names of the value sources a comparison offers
    SourceDrive,
    SourceFile,
    SourceDefaults,
    ErrorTitle,
    FileUnreadable,   // after the path and a carriage return
    ListHeader,       // first line of the non-default list, columns separated by tabs
    ListFilter,       // file dialog filter of the non-default list
    ListWriteFailed,  // after the path and a carriage return
    JournalWrite,     // %1 time, %2 family, %3 motor code, %4 number of changed parameters
    JournalChange,    // %1 label, %2 old value, %3 new value
    // Parameters menu of the main window
    MenuParameters,
    MenuCompare,
    MenuRevert,
    MenuJournal,
    MenuResetOne,
    MenuResetPage,
    MenuFind,
    MenuNonDefault,
    // Parameter Compare window
    CompareTitle,
    CompareFrom,
    CompareWith,
    CompareRun,
    DifferencesOnly,
    CopySelected,
    ColumnNumber,
    ColumnName,
    ColumnRange,
    ColumnDiffers,
    DiffersMark,
    CompareReading,  // a drive read is under way
    CompareBusy,     // another transfer runs
    CompareRows,     // %1 rows shown, %2 differ
    CompareCopied,   // %1 values taken
    CopyRefused,     // heading of the refused values, one "NN value: reason" line each follows
    // Change journal and revert
    JournalTitle,
    JournalEmpty,
    JournalLocation,     // %1 path
    JournalWriteFailed,  // after the path and a carriage return
    NothingToRevert,
    // Questions before edited values can be lost
    UnwrittenTitle,
    UnwrittenExit,    // %1 count
    UnwrittenPort,    // %1 count
    UnwrittenFamily,  // %1 count, %2 new family
    // Search and reset
    FindPrompt,
    FindNone,  // %1 query
    ResetNoBox,
};

QString workText(WorkText id, bool english);

// The name part of a parameter label ("Position Loop Gain" / "位置ﾙｰﾌﾟｹﾞｲﾝ"), without the number
// and its separator; empty for parameters without a name and for the two DV410 names (14, 29)
// that the editor shows only in maintenance mode.
QString paramName(const QString &family, bool english, int n, bool maintenance);

}  // namespace params
