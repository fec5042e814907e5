/*
 * Holds every console text in English and Japanese in one table keyed by CText, and provides the
 * helpers that choose and shape them. ctext returns one entry's text in the wanted language, and
 * consoleEnglish decides that language from the settings file's language field. oneLine folds a
 * message that may span several lines, such as a drive refusal or a check message, into the single
 * line a console failure prints. Callers fill the %1, %2… placeholders of the returned text
 * themselves.
 */
#include "ConsoleTexts.h"

#include "SettingsFile.h"
#include "TextTable.h"

#include <QRegularExpression>

namespace console {

namespace {

using Entry = TextEntry<CText>;

// Each entry holds an id, the English text and the Japanese text, in that order. Both texts of an
// entry must use the same placeholder numbers, because callers fill the same arguments into
// whichever text ctext returns. For example, ValueRefused takes %1 to %5 in both columns. The Help
// text repeats numbers that the session code also holds: five lost answers in a row
// (ConsoleSession::kMaxLost), five differing reads (kMaxReadMismatch), the 30 s EEPROM default and
// the exit statuses 0 to 5 (3 link, 4 refused, 5 partly written). Any change to those must also
// change the numbers and wording here, in both languages. The port line maps number N to
// /dev/ttyS{N-1}, so --port 1 names /dev/ttyS0.
const Entry kTexts[] = {
    {CText::UsageUnknownCommand, u"\"%1\" is not a command.", u"\"%1\" はコマンドではありません。"},
    {CText::UsageBadEepromTimeout, u"--eeprom-timeout takes seconds above 0, not \"%1\".",
     u"--eeprom-timeout には 0 より大きい秒数を指定してください（\"%1\" は不可）。"},
    {CText::Help,
     u"Usage: ktv410 <command> --port N|PATH [options]\n"
     u"       ktv410 <command> --help\n"
     u"\n"
     u"Service work without a display. Results go to standard output, progress to standard\n"
     u"error when it is a terminal, and every failure prints one line saying what and why.\n"
     u"\n"
     u"Commands:\n"
     u"  status [--json]       family, versions, motor model, status rows, alarms and I/O\n"
     u"  backup FILE           read all parameters and save them as a parameter file\n"
     u"  restore FILE [--dry-run] [--accept-motor-type] [--eeprom-timeout S]\n"
     u"                        check the file, show what changes against the drive, write it,\n"
     u"                        wait for the drive to store it, read back and compare;\n"
     u"                        --dry-run writes nothing. As in the editor, only parameters\n"
     u"                        0..49 are written outside maintenance mode; differences from 50\n"
     u"                        up are listed as not written\n"
     u"  compare A B [--family DV410|DV730]\n"
     u"                        A and B are each a FILE, drive or defaults (write ./drive for a\n"
     u"                        file of that name); one line per difference, then a line naming\n"
     u"                        both sides; --family names the family when the drive is not\n"
     u"                        involved\n"
     u"  capture --out FILE [--csv] [capture settings] [--timeout S]\n"
     u"                        arm a capture, wait for the trigger and save the record\n"
     u"  alarms [--clear]      the alarm histories; --clear clears them afterwards\n"
     u"  record --values LIST --out FILE.csv [--duration D] [--flight-recorder DIR]\n"
     u"                        record live values to a CSV file until the duration ends or\n"
     u"                        Ctrl-C (ktv410 record --help)\n"
     u"  snapshot DIR [--capture [capture settings] [--timeout S]]\n"
     u"                        a new folder inside DIR with the parameter file, status, I/O,\n"
     u"                        alarm histories, the capture and report.html\n"
     u"  help                  this text\n"
     u"\n"
     u"  --port N|PATH         serial port number N (/dev/ttyS{N-1}) or a device path\n"
     u"  --verbose             say on standard error each request that is asked again\n"
     u"\n"
     u"Capture settings:\n"
     u"  --trigger speed|torque|status|manual                    (default speed)\n"
     u"  --edge forward-up|forward-down|reverse-up|reverse-down  (default forward-up)\n"
     u"  --time-base 2|4|8|20  milliseconds per sample            (default 2)\n"
     u"  --status-bit brake|trq-lmt|spd-lmt|pos-ovr|in-pos       (default brake)\n"
     u"  --position 0..30      trigger position                   (default 15)\n"
     u"  --timeout S           seconds to wait for the record     (default 60)\n"
     u"  --csv                 save the record as CSV instead of the binary form\n"
     u"Words of a list may be written in either letter case.\n"
     u"\n"
     u"Limits: a request whose answer is lost is asked again; five lost in a row end the\n"
     u"command. Every parameter block read for backup, compare and a restore's read-back is\n"
     u"read twice and must read the same (five reads that differ end the command). The wait\n"
     u"for the drive to store written values ends after --eeprom-timeout (default 30 s).\n"
     u"\n"
     u"Exit status:\n"
     u"  0  done\n"
     u"  1  differences found (compare; restore --dry-run that would change a value)\n"
     u"  2  usage error\n"
     u"  3  link failure: port missing or in use, no answer, answers lost or reading\n"
     u"     differently, no record within --timeout, the EEPROM wait, interrupted\n"
     u"  4  refused: file, value, motor type, drive refusal, an output that cannot be written\n"
     u"  5  partly written: a write that ended after the drive acknowledged a block; the line\n"
     u"     names the blocks and the parameters that may hold new values\n",
     u"使い方: ktv410 <コマンド> --port N|PATH [オプション]\n"
     u"        ktv410 <コマンド> --help\n"
     u"\n"
     u"画面なしで保守作業を行います。結果は標準出力に、進行状況は端末のときだけ標準エラーに\n"
     u"出力します。失敗したときは理由を1行で表示します。\n"
     u"\n"
     u"コマンド:\n"
     u"  status [--json]       系列、バージョン、モータ型式、動作状態、アラーム、入出力\n"
     u"  backup FILE           全パラメータを読み出してパラメータファイルに保存\n"
     u"  restore FILE [--dry-run] [--accept-motor-type] [--eeprom-timeout S]\n"
     u"                        ファイルを確認し、ドライブとの違いを表示して書込み、\n"
     u"                        EEPROM への保存を待ち、読み戻して比較します。--dry-run では\n"
     u"                        書込みません。エディタと同じく、メンテナンスモード以外では\n"
     u"                        パラメータ 0～49 だけを書込み、50 以降の違いは書込まない値と\n"
     u"                        して表示します\n"
     u"  compare A B [--family DV410|DV730]\n"
     u"                        A と B はファイル、drive、defaults のいずれか（その名前の\n"
     u"                        ファイルは ./drive のように指定）。違いを1行ずつ表示し、最後に\n"
     u"                        比較した両者を表示。ドライブを使わないときは --family で系列を指定\n"
     u"  capture --out FILE [--csv] [波形設定] [--timeout S]\n"
     u"                        波形を取込み、トリガを待って記録を保存\n"
     u"  alarms [--clear]      アラーム履歴。--clear で表示後にクリア\n"
     u"  record --values LIST --out FILE.csv [--duration D] [--flight-recorder DIR]\n"
     u"                        実測値を時間経過または Ctrl-C までCSVファイルに記録\n"
     u"                        （ktv410 record --help）\n"
     u"  snapshot DIR [--capture [波形設定] [--timeout S]]\n"
     u"                        DIR の中に新しいフォルダを作り、パラメータファイル、状態、\n"
     u"                        入出力、アラーム履歴、波形、report.html を保存\n"
     u"  help                  この説明\n"
     u"\n"
     u"  --port N|PATH         シリアルポート番号 N（/dev/ttyS{N-1}）またはデバイスパス\n"
     u"  --verbose             再送した要求を標準エラーに表示\n"
     u"\n"
     u"波形設定:\n"
     u"  --trigger speed|torque|status|manual                    （既定 speed）\n"
     u"  --edge forward-up|forward-down|reverse-up|reverse-down  （既定 forward-up）\n"
     u"  --time-base 2|4|8|20  サンプル周期 ms                    （既定 2）\n"
     u"  --status-bit brake|trq-lmt|spd-lmt|pos-ovr|in-pos       （既定 brake）\n"
     u"  --position 0..30      トリガ位置                         （既定 15）\n"
     u"  --timeout S           記録を待つ秒数                     （既定 60）\n"
     u"  --csv                 バイナリ形式ではなくCSVで保存\n"
     u"選択肢の語は大文字でも小文字でも指定できます。\n"
     u"\n"
     u"制限: 応答のなかった要求は再送します。5回続けて応答がなければ終了します。backup、\n"
     u"compare、restore の読み戻しではパラメータの各ブロックを2回読み、一致を確認します\n"
     u"（5回続けて一致しなければ終了）。書込み後の EEPROM 保存待ちは --eeprom-timeout\n"
     u"（既定 30 秒）で打ち切ります。\n"
     u"\n"
     u"終了コード:\n"
     u"  0  完了\n"
     u"  1  違いあり（compare、値が変わる restore --dry-run）\n"
     u"  2  使い方の誤り\n"
     u"  3  通信失敗: ポートなし・使用中、応答なし、応答の欠落や読み違い、--timeout までに\n"
     u"     波形なし、EEPROM 保存待ち、中断\n"
     u"  4  拒否: ファイル、値、モータ型式、ドライブの拒否、書込めない出力先\n"
     u"  5  一部書込み: ブロックの書込み応答の後に終了。書込んだブロックと新しい値の\n"
     u"     可能性があるパラメータを表示\n"},
    {CText::HelpStatus, u"Family, versions, motor model, status rows, alarms and I/O of the drive.",
     u"ドライブの系列、バージョン、モータ型式、動作状態、アラーム、入出力を表示します。"},
    {CText::HelpBackup, u"Reads all parameters (every block twice) and saves them as FILE.",
     u"全パラメータを読み出し（各ブロック2回）、FILE に保存します。"},
    {CText::HelpRestore,
     u"Checks FILE as the editor does, shows what changes, writes it, waits for the drive to\n"
     u"store it, reads back and compares. Exit 5 when a write ends after a block was written.",
     u"FILE をエディタと同じく確認し、違いを表示して書込み、保存を待って読み戻し比較します。\n"
     u"ブロック書込み後に終了したときは終了コード 5。"},
    {CText::HelpCompare,
     u"Compares A with B, each a FILE, drive or defaults: one line per difference, then a line\n"
     u"naming both sides. Exit 1 when they differ.",
     u"A と B（ファイル、drive、defaults）を比較し、違いを1行ずつ、最後に両者を表示します。\n"
     u"違いがあれば終了コード 1。"},
    {CText::HelpCapture, u"Arms a capture, waits for the trigger and saves the record as FILE.",
     u"波形を取込み、トリガを待って記録を FILE に保存します。"},
    {CText::HelpAlarms, u"Shows the alarm histories; --clear clears them afterwards.",
     u"アラーム履歴を表示します。--clear で表示後にクリアします。"},
    {CText::HelpSnapshot,
     u"Makes a new folder inside DIR with the parameter file, status, I/O, alarm histories,\n"
     u"the capture (with --capture) and report.html.",
     u"DIR の中に新しいフォルダを作り、パラメータファイル、状態、入出力、アラーム履歴、\n"
     u"波形（--capture のとき）、report.html を保存します。"},
    {CText::HelpCommandUsage, u"Usage: ktv410 %1 [options]", u"使い方: ktv410 %1 [オプション]"},
    {CText::HelpOptions, u"Options:", u"オプション:"},
    {CText::OptPort, u"serial port number N (/dev/ttyS{N-1}) or a device path",
     u"シリアルポート番号 N（/dev/ttyS{N-1}）またはデバイスパス"},
    {CText::OptVerbose, u"say each request that is asked again", u"再送した要求を表示"},
    {CText::OptJson, u"one JSON object (English names)", u"JSON オブジェクト1つ（英語名）"},
    {CText::OptDryRun, u"show what would change; write nothing", u"違いを表示するだけで書込まない"},
    {CText::OptAcceptMotorType, u"write a motor type other than the drive's",
     u"ドライブと異なるモータ型式でも書込む"},
    {CText::OptEepromTimeout, u"seconds to wait for the drive to store (default 30)",
     u"EEPROM 保存を待つ秒数（既定 30）"},
    {CText::OptFamily, u"the family when the drive is not compared",
     u"ドライブを使わないときの系列"},
    {CText::OptOut, u"the record file", u"記録ファイル"},
    {CText::OptClear, u"clear the histories afterwards", u"表示後に履歴をクリア"},
    {CText::OptCapture, u"also capture a record", u"波形も取込む"},
    {CText::OptCsv, u"save the record as CSV", u"CSV で保存"},
    {CText::OptTrigger, u"trigger source (default speed)", u"トリガ（既定 speed）"},
    {CText::OptEdge, u"trigger edge (default forward-up)", u"エッジ（既定 forward-up）"},
    {CText::OptTimeBase, u"milliseconds per sample (default 2)", u"サンプル周期 ms（既定 2）"},
    {CText::OptStatusBit, u"status bit recorded (default brake)",
     u"記録する状態ビット（既定 brake）"},
    {CText::OptPosition, u"trigger position (default 15)", u"トリガ位置（既定 15）"},
    {CText::OptTimeout, u"seconds to wait for the record (default 60)",
     u"記録を待つ秒数（既定 60）"},
    {CText::OptHelp, u"this text", u"この説明"},
    {CText::FailInterrupted, u"interrupted by %1.", u"%1 で中断しました。"},
    {CText::FailDriveChanged,
     u"the drive on port %1 (family \"%2\") is not the one read before; the command was stopped.",
     u"ポート %1 のドライブ（系列 \"%2\"）は先に読出したドライブではないため中止しました。"},
    {CText::FailEepromWait,
     u"the drive did not report the end of storing the values within %1 s (status bit 29 "
     u"stayed set).",
     u"%1 秒以内にドライブが値の保存終了を報告しませんでした（状態ビット29 がセットのまま）。"},
    {CText::FailReadMismatch, u"block %1 read differently %2 times in a row; nothing was saved.",
     u"ブロック %1 の読出しが %2 回続けて一致しませんでした。何も保存していません。"},
    {CText::FailPartlyWritten, u"partly written: %1", u"一部のみ書込み: %1"},
    {CText::PartlyBlocks, u"Written (acknowledged by the drive): block %1.",
     u"書込み済み（ドライブの応答あり）: ブロック %1。"},
    {CText::PartlyNoBlock, u"Block %1 was sent without an acknowledgement.",
     u"ブロック %1 は送信しましたが応答がありません。"},
    {CText::PartlyParams, u"Parameters that may hold new values: %1.",
     u"新しい値の可能性があるパラメータ: %1。"},
    {CText::PartlyAdvice, u"Check with: ktv410 compare %1 drive --port %2",
     u"確認: ktv410 compare %1 drive --port %2"},
    {CText::Retry, u"ktv410: no answer to %1, asked again (%2 lost in a row, %3 end the command)",
     u"ktv410: %1 に応答なし、再送します（連続 %2 回、%3 回で終了）"},
    {CText::ReadAgain, u"ktv410: block %1 read differently, read again (%2)",
     u"ktv410: ブロック %1 の読出しが一致しないため再読出し（%2）"},
    {CText::FailOutFolder, u"%1 cannot be written: its folder does not exist or is not writable.",
     u"%1 に書込めません: フォルダがないか書込めません。"},
    {CText::FailOutTarget, u"%1 cannot be written: %2", u"%1 に書込めません: %2"},
    {CText::ValueRefused, u"parameter %1%2: value %3 refused: %4 (range %5).",
     u"パラメータ %1%2: 値 %3 は不可: %4（範囲 %5）。"},
    {CText::MotorTypeRefused,
     u"the file's motor type is %1, the drive's %2; give --accept-motor-type to write it.",
     u"ファイルのモータ型式は %1、ドライブは %2 です。書込むには --accept-motor-type "
     u"を指定してください。"},
    {CText::ShortFile,
     u"The file holds no values for parameters %1..%2: the drive keeps its own values there.",
     u"ファイルにパラメータ %1～%2 の値がないため、ドライブの値のままにします。"},
    {CText::CompareSame, u"No differences between %1 and %2 (%3 parameters).",
     u"%1 と %2 に違いはありません（パラメータ %3 個）。"},
    {CText::CompareDiffers, u"%1 differences: %2 -> %3.", u"違い %1 個: %2 -> %3。"},
    {CText::CompareDiffersOne, u"1 difference: %1 -> %2.", u"違い 1 個: %1 -> %2。"},
    {CText::SideDrive, u"drive (%1, port %2)", u"ドライブ（%1、ポート %2）"},
    {CText::SideDefaults, u"%1 defaults", u"%1 の既定値"},
};

}  // namespace

// Returns the text of id, in English when english is true and in Japanese otherwise. No
// placeholder is filled here.
QString ctext(CText id, bool english)
{
    // lookUpText searches the kTexts table for id and uses english to choose between the table's
    // two text columns.
    return lookUpText(kTexts, id, english);
}

// Decides the console language from the settings file, with English as the fallback.
bool consoleEnglish(const QString &settingsFile)
{
    // The key digest does not matter here: only the language field is wanted.
    const StartupSettings s = readSettingsFile(settingsFile, {});
    // The result is English when no language is stored, when the stored language is empty, or when
    // it is exactly "English". The comparison is case-sensitive, so "english" or any other name
    // such as "Japanese" selects the Japanese texts.
    return !s.language || s.language->isEmpty() || *s.language == QLatin1String("English");
}

// Turns a message into one line for the "ktv410: " failure output. Carriage returns separate
// clauses, newlines become spaces, and sentences that were run together get a space after their
// period.
QString oneLine(const QString &text)
{
    // Splits on carriage return (character 13) and skips empty pieces, so runs of separators do
    // not leave empty clauses. The remaining pieces are joined with ": ". For example, "Value
    // error\r\rIt is over the upper limit." becomes "Value error: It is over the upper limit.".
    QString line = text.split(QChar(13), Qt::SkipEmptyParts).join(QStringLiteral(": "));
    // Any newline still left, inside a piece or in text that had no carriage return, becomes a
    // single space so the result stays on one line.
    line.replace(u'\n', u' ');
    // "It is over the upper limit.Please check a preset value." reads as two sentences.
    static const QRegularExpression kJoined(QStringLiteral("\\.(?=[A-Z])"));
    // The lookahead matches only a period directly followed by an uppercase ASCII letter, so the
    // capital stays and only ". " replaces the period. For example, "limit.Please" becomes "limit.
    // Please", while "limit. Please" and "3.5" are left as they are. Japanese text ends its
    // sentences with "。", which the pattern does not match, so that text passes through unchanged.
    line.replace(kJoined, QStringLiteral(". "));
    return line;
}

}  // namespace console
