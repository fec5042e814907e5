#pragma once

#include <QString>

namespace trend {

// The recorder's own texts in both languages. Texts with %1.. take QString::arg values.
enum class TrendText {
    WindowTitle,
    MenuRecorder,
    MenuRecord,
    MenuShow,
    MenuFlightSettings,
    MenuOpenFlightFolder,
    UnitSpeed,
    UnitPulses,
    UnitDigits,
    Channels,
    Record,
    Live,
    Paused,
    Span,
    AutoScale,
    FixedScale,
    ScaleFrom,
    ScaleTo,
    ExportShownCsv,
    ExportAllCsv,
    ExportPng,
    LogToFile,
    LogStop,
    CsvFilter,
    PngFilter,
    CursorA,
    CursorB,
    CursorDelta,  // %1 time difference
    NoValue,
    Gap,
    SaveFailed,  // %1 file, %2 reason
    SaveTitle,
    LogFailed,  // %1 file, %2 reason
    NotATrendFile,
    FlightSaved,   // %1 folder
    FlightFailed,  // %1 reason
    FlightPreTime,
    FlightPostTime,
    FlightFolder,
    FlightOn,
    FlightTitle,
    ReportTitle,    // %1 family, %2 alarm
    ReportAlarmAt,  // %1 time
    ReportStatus,
    ReportIo,
    ReportHistory,
    ReportMaintenanceHistory,
    ReportNotRead,
    AlarmBitRaised,   // %1 name
    AlarmHistoryNew,  // %1 name
    Hint,
};

QString trendText(TrendText id, bool english);

}  // namespace trend
