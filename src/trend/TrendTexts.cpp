/*
 * Maps each TrendText id to its English or Japanese string, chosen by the english flag. Each case
 * builds a pair of UTF-8 literals, and the pick helper turns the chosen one into a QString, so
 * both languages of a text sit side by side and a new id needs just one more case holding both.
 * Placeholders such as %1 and %2 are left in the text for the caller's QString::arg.
 */
#include "TrendTexts.h"

namespace trend {

QString trendText(TrendText id, bool english)
{
    // Plain pointers to the literals; nothing is decoded until pick chooses one.
    struct Pair
    {
        const char *en;
        const char *ja;
    };
    // The literals hold UTF-8, so fromUtf8 is needed for the Japanese texts to come out intact.
    auto pick = [english](const Pair &p) { return QString::fromUtf8(english ? p.en : p.ja); };
    switch (id) {
        case TrendText::WindowTitle:
            return pick({"Trend recorder", "トレンド記録"});
        case TrendText::MenuRecorder:
            return pick({"&Recorder", "記録(&R)"});
        case TrendText::MenuRecord:
            return pick({"Record trends", "トレンドを記録"});
        case TrendText::MenuShow:
            return pick({"Trend recorder...", "トレンド記録..."});
        case TrendText::MenuFlightSettings:
            return pick({"Flight recorder settings...", "アラーム記録の設定..."});
        case TrendText::MenuOpenFlightFolder:
            return pick({"Open last flight record", "最新のアラーム記録を開く"});
        // The speed unit differs by language: the Japanese text uses min-1 instead of r/min.
        case TrendText::UnitSpeed:
            return pick({"r/min", "min-1"});
        case TrendText::UnitPulses:
            return pick({"pulses", "パルス"});
        case TrendText::UnitDigits:
            return pick({"digits", "デジット"});
        case TrendText::Channels:
            return pick({"Channels", "チャンネル"});
        case TrendText::Record:
            return pick({"Record", "記録"});
        case TrendText::Live:
            return pick({"Live", "ライブ"});
        case TrendText::Paused:
            return pick({"Paused", "停止中"});
        case TrendText::Span:
            return pick({"Span", "時間幅"});
        case TrendText::AutoScale:
            return pick({"Auto scale", "自動スケール"});
        case TrendText::FixedScale:
            return pick({"Fixed scale", "固定スケール"});
        case TrendText::ScaleFrom:
            return pick({"from", "下限"});
        case TrendText::ScaleTo:
            return pick({"to", "上限"});
        case TrendText::ExportShownCsv:
            return pick({"Save shown span as CSV...", "表示範囲をCSV保存..."});
        case TrendText::ExportAllCsv:
            return pick({"Save all as CSV...", "全体をCSV保存..."});
        case TrendText::ExportPng:
            return pick({"Save picture...", "画像を保存..."});
        case TrendText::LogToFile:
            return pick({"Log to file...", "ファイルに記録..."});
        case TrendText::LogStop:
            return pick({"Stop logging", "ファイル記録を停止"});
        case TrendText::CsvFilter:
            return pick({"CSV file (*.csv)", "CSV ファイル (*.csv)"});
        case TrendText::PngFilter:
            return pick({"PNG picture (*.png)", "PNG 画像 (*.png)"});
        case TrendText::CursorA:
            return pick({"Cursor A", "カーソルA"});
        case TrendText::CursorB:
            return pick({"Cursor B", "カーソルB"});
        // Both languages share the same text; only %1, the time difference, varies.
        case TrendText::CursorDelta:
            return pick({"Δt %1", "Δt %1"});
        case TrendText::NoValue:
            return pick({"-", "-"});
        case TrendText::Gap:
            return pick({"lost", "欠落"});
        // The Japanese text also has %1 before %2, so callers pass file then reason in one arg
        // call for either language.
        case TrendText::SaveFailed:
            return pick({"Could not save %1: %2", "%1 を保存できませんでした: %2"});
        case TrendText::SaveTitle:
            return pick({"Trend recorder", "トレンド記録"});
        case TrendText::LogFailed:
            return pick({"Logging to %1 stopped: %2", "%1 への記録を停止しました: %2"});
        case TrendText::NotATrendFile:
            return pick({"Not a trend record: %1", "トレンド記録のファイルではありません: %1"});
        case TrendText::FlightSaved:
            return pick({"Flight record saved: %1", "アラーム記録を保存しました: %1"});
        case TrendText::FlightFailed:
            return pick({"Flight record not saved: %1", "アラーム記録を保存できませんでした: %1"});
        case TrendText::FlightPreTime:
            return pick({"Before the alarm (s)", "アラーム前 (秒)"});
        case TrendText::FlightPostTime:
            return pick({"After the alarm (s)", "アラーム後 (秒)"});
        case TrendText::FlightFolder:
            return pick({"Folder", "フォルダ"});
        case TrendText::FlightOn:
            return pick({"Save a flight record on every alarm", "アラームごとに記録を保存する"});
        case TrendText::FlightTitle:
            return pick({"Flight recorder", "アラーム記録"});
        // The Japanese text keeps the family and alarm in %1, %2 order, joined by a Japanese
        // comma.
        case TrendText::ReportTitle:
            return pick({"Flight record: %1, %2", "アラーム記録: %1、%2"});
        case TrendText::ReportAlarmAt:
            return pick({"Alarm at %1", "アラーム発生 %1"});
        case TrendText::ReportStatus:
            return pick({"Status at the alarm", "アラーム時の状態"});
        case TrendText::ReportIo:
            return pick({"I/O at the alarm", "アラーム時の入出力"});
        case TrendText::ReportHistory:
            return pick({"Alarm history", "アラーム履歴"});
        case TrendText::ReportMaintenanceHistory:
            return pick({"Maintenance alarm history", "メンテナンスアラーム履歴"});
        case TrendText::ReportNotRead:
            return pick({"not read", "未読込"});
        case TrendText::AlarmBitRaised:
            return pick({"alarm %1", "アラーム %1"});
        case TrendText::AlarmHistoryNew:
            return pick({"history %1", "履歴 %1"});
        // Each language's hint is split over two literals that the compiler joins into one string.
        case TrendText::Hint:
            return pick(
                {"Wheel: zoom  Drag / ←→: scroll  Left/right click: cursors A/B  "
                 "+/-: zoom  End: live",
                 "ホイール: 拡大縮小  ドラッグ/←→: スクロール  左/右クリック: カーソルA/B  "
                 "+/-: 拡大縮小  End: ライブ"});
    }
    // Reached only for a value outside the enum, giving an empty string.
    return {};
}

}  // namespace trend
