#include "ConsoleTexts.h"

#include "SettingsFile.h"

namespace console {

namespace {

struct Entry
{
    ConsoleText id;
    const char16_t *en;
    const char16_t *ja;
};

constexpr Entry kTexts[] = {
    {ConsoleText::UsageUnknownOption, u"%1 is not an option of %2.",
     u"%1 は %2 のオプションではありません。"},
    {ConsoleText::UsageNeedsValue, u"%1 needs a value.", u"%1 には値が必要です。"},
    {ConsoleText::UsageTwice, u"%1 is given twice.", u"%1 が2回指定されています。"},
    {ConsoleText::UsageNeedsPort, u"%1 needs --port N|PATH.",
     u"%1 には --port N|PATH が必要です。"},
    {ConsoleText::UsageBadPort,
     u"--port takes a port number from 1 or a device path starting with /, not \"%1\".",
     u"--port にはポート番号（1以上）か / で始まるデバイスパスを指定してください（\"%1\"）。"},
    {ConsoleText::UsageNeedsFile, u"%1 needs a file name.", u"%1 にはファイル名が必要です。"},
    {ConsoleText::UsageNeedsFolder, u"%1 needs a folder.", u"%1 にはフォルダが必要です。"},
    {ConsoleText::UsageNeedsTwoSources,
     u"compare needs two sources, each a file, drive or defaults.",
     u"compare には比較元を2つ（ファイル、drive、defaults）指定してください。"},
    {ConsoleText::UsageUnexpected, u"Unexpected argument \"%1\".",
     u"不要な引数 \"%1\" があります。"},
    {ConsoleText::UsageNeedsOut, u"capture needs --out FILE.",
     u"capture には --out FILE が必要です。"},
    {ConsoleText::UsageNeedsCapture, u"%1 applies only with --capture.",
     u"%1 は --capture と一緒に指定してください。"},
    {ConsoleText::UsageBadTrigger, u"--trigger takes speed, torque, status or manual, not \"%1\".",
     u"--trigger には speed、torque、status、manual のいずれかを指定してください（\"%1\"）。"},
    {ConsoleText::UsageBadEdge,
     u"--edge takes forward-up, forward-down, reverse-up or reverse-down, not \"%1\".",
     u"--edge には forward-up、forward-down、reverse-up、reverse-down のいずれかを指定してください"
     u"（\"%1\"）。"},
    {ConsoleText::UsageBadTimeBase, u"--time-base takes 2, 4, 8 or 20 (ms per sample), not \"%1\".",
     u"--time-base には 2、4、8、20（ms/サンプル）のいずれかを指定してください（\"%1\"）。"},
    {ConsoleText::UsageBadStatusBit,
     u"--status-bit takes brake, trq-lmt, spd-lmt, pos-ovr, in-pos or a bit from 8 to 12, "
     u"not \"%1\".",
     u"--status-bit には brake、trq-lmt、spd-lmt、pos-ovr、in-pos またはビット番号8～12を"
     u"指定してください（\"%1\"）。"},
    {ConsoleText::UsageBadPosition, u"--position takes a whole number from 0 to 30, not \"%1\".",
     u"--position には0～30の整数を指定してください（\"%1\"）。"},
    {ConsoleText::UsageBadTimeout,
     u"--timeout takes a number of seconds above 0 and up to 86400, not \"%1\".",
     u"--timeout には0より大きく86400以下の秒数を指定してください（\"%1\"）。"},
    {ConsoleText::UsageBadFamily, u"--family takes DV410 or DV730, not \"%1\".",
     u"--family には DV410 か DV730 を指定してください（\"%1\"）。"},
    {ConsoleText::UsageFamilyWithDrive, u"--family is for a compare without the drive.",
     u"--family はドライブを使わない比較でのみ指定できます。"},
    {ConsoleText::UsageNeedsFamily, u"Comparing defaults with defaults needs --family.",
     u"defaults 同士の比較には --family が必要です。"},
    {ConsoleText::UsageHint, u" (ktv410 help)", u"（ktv410 help）"},
    {ConsoleText::Help,
     u"Usage: ktv410 <command> --port N|PATH [options]\n"
     u"\n"
     u"Service work without a display. Results go to standard output, progress to standard\n"
     u"error when it is a terminal, and every failure prints one line saying what and why.\n"
     u"\n"
     u"Commands:\n"
     u"  status [--json]       family, versions, motor model, status rows, alarms and I/O\n"
     u"  backup FILE           read all parameters and save them as a parameter file\n"
     u"  restore FILE [--dry-run] [--accept-motor-type]\n"
     u"                        check the file, show what changes against the drive, write it,\n"
     u"                        read back and compare; --dry-run writes nothing. As in the\n"
     u"                        editor, only parameters 0..49 are written outside maintenance\n"
     u"                        mode; differences from 50 up are listed as not written\n"
     u"  compare A B [--family DV410|DV730]\n"
     u"                        A and B are each a FILE, drive or defaults (write ./drive for a\n"
     u"                        file of that name); one line per difference; --family names\n"
     u"                        the family when the drive is not involved\n"
     u"  capture --out FILE [--csv] [capture settings] [--timeout S]\n"
     u"                        arm a capture, wait for the trigger and save the record\n"
     u"  alarms [--clear]      the alarm histories; --clear clears them afterwards\n"
     u"  snapshot DIR [--capture [capture settings] [--timeout S]]\n"
     u"                        a new folder inside DIR with the parameter file, status, I/O,\n"
     u"                        alarm histories, the capture and report.html\n"
     u"  help                  this text\n"
     u"\n"
     u"  --port N|PATH         serial port number N (/dev/ttyS{N-1}) or a device path\n"
     u"\n"
     u"Capture settings:\n"
     u"  --trigger speed|torque|status|manual                    (default speed)\n"
     u"  --edge forward-up|forward-down|reverse-up|reverse-down  (default forward-up)\n"
     u"  --time-base 2|4|8|20  milliseconds per sample            (default 2)\n"
     u"  --status-bit brake|trq-lmt|spd-lmt|pos-ovr|in-pos       (default brake)\n"
     u"  --position 0..30      trigger position                   (default 15)\n"
     u"  --timeout S           seconds to wait for the record     (default 60)\n"
     u"  --csv                 save the record as CSV instead of the binary form\n"
     u"\n"
     u"Exit status: 0 done, 1 differences found (compare, restore --dry-run), 2 usage,\n"
     u"3 link failure (port missing, in use, no answer), 4 refused (file, value, motor type,\n"
     u"drive refusal). A capture that gets no record within --timeout ends with 3.\n",
     u"使い方: ktv410 <コマンド> --port N|PATH [オプション]\n"
     u"\n"
     u"画面なしで保守作業を行います。結果は標準出力に、進行状況は端末のときだけ標準エラーに\n"
     u"出力します。失敗したときは理由を1行で表示します。\n"
     u"\n"
     u"コマンド:\n"
     u"  status [--json]       系列、バージョン、モータ型式、動作状態、アラーム、入出力\n"
     u"  backup FILE           全パラメータを読み出してパラメータファイルに保存\n"
     u"  restore FILE [--dry-run] [--accept-motor-type]\n"
     u"                        ファイルを確認し、ドライブとの違いを表示して書込み、\n"
     u"                        読み戻して比較します。--dry-run では書込みません。エディタと\n"
     u"                        同じく、メンテナンスモード以外ではパラメータ 0～49 だけを\n"
     u"                        書込み、50 以降の違いは書込まない値として表示します\n"
     u"  compare A B [--family DV410|DV730]\n"
     u"                        A と B はファイル、drive、defaults のいずれか（その名前の\n"
     u"                        ファイルは ./drive のように指定）。違いを1行ずつ表示。\n"
     u"                        ドライブを使わないときは --family で系列を指定\n"
     u"  capture --out FILE [--csv] [波形設定] [--timeout S]\n"
     u"                        波形を取込み、トリガを待って記録を保存\n"
     u"  alarms [--clear]      アラーム履歴。--clear で表示後にクリア\n"
     u"  snapshot DIR [--capture [波形設定] [--timeout S]]\n"
     u"                        DIR の中に新しいフォルダを作り、パラメータファイル、状態、\n"
     u"                        入出力、アラーム履歴、波形、report.html を保存\n"
     u"  help                  この説明\n"
     u"\n"
     u"  --port N|PATH         シリアルポート番号 N（/dev/ttyS{N-1}）またはデバイスパス\n"
     u"\n"
     u"波形設定:\n"
     u"  --trigger speed|torque|status|manual                    （既定 speed）\n"
     u"  --edge forward-up|forward-down|reverse-up|reverse-down  （既定 forward-up）\n"
     u"  --time-base 2|4|8|20  サンプル周期 ms                    （既定 2）\n"
     u"  --status-bit brake|trq-lmt|spd-lmt|pos-ovr|in-pos       （既定 brake）\n"
     u"  --position 0..30      トリガ位置                         （既定 15）\n"
     u"  --timeout S           記録を待つ秒数                     （既定 60）\n"
     u"  --csv                 バイナリ形式ではなくCSVで保存\n"
     u"\n"
     u"終了コード: 0 完了、1 違いあり（compare、restore --dry-run）、2 使い方の誤り、\n"
     u"3 通信失敗（ポートなし、使用中、応答なし）、4 拒否（ファイル、値、モータ型式、\n"
     u"ドライブの拒否）。--timeout までに波形を取込めなかったときは 3。\n"},
    {ConsoleText::Family, u"Family", u"系列"},
    {ConsoleText::DriveVersion, u"Drive software", u"ドライブソフト"},
    {ConsoleText::ProgramVersion, u"Program", u"プログラム"},
    {ConsoleText::Motor, u"Motor", u"モータ"},
    {ConsoleText::MotorUnknown, u"unknown (model number %1)", u"不明（型式番号 %1）"},
    {ConsoleText::StatusWord, u"Status word", u"ステータス"},
    {ConsoleText::StatusRows, u"Status of Servo", u"動作状態"},
    {ConsoleText::AlarmsNow, u"Current Alarm", u"現在のアラーム"},
    {ConsoleText::AlarmsNone, u"none", u"なし"},
    {ConsoleText::Inputs, u"Input", u"入力"},
    {ConsoleText::Outputs, u"Output", u"出力"},
    {ConsoleText::NoName, u"(bit %1)", u"（ビット%1）"},
    {ConsoleText::AlarmHistory, u"Alarm History", u"アラーム履歴"},
    {ConsoleText::MaintenanceHistory, u"Alarm History for a Maintenance",
     u"メンテナンス用アラーム履歴"},
    {ConsoleText::HistoryEmpty, u"-", u"-"},
    {ConsoleText::HistoryUnknown, u"unknown alarm (%1)", u"不明なアラーム（%1）"},
    {ConsoleText::SnapshotNoFolder, u"The snapshot folder %1 could not be made: %2",
     u"スナップショットのフォルダ %1 を作れませんでした: %2"},
    {ConsoleText::ReasonNotFolder, u"it is not a folder", u"フォルダではありません"},
    {ConsoleText::ReasonCannotCreate, u"it cannot be created here", u"ここには作れません"},
    {ConsoleText::WriteFailed, u"%1 could not be written: %2", u"%1 を書き込めませんでした: %2"},
    {ConsoleText::ReportTitle, u"Service snapshot", u"サービススナップショット"},
    {ConsoleText::ReportTaken, u"Taken", u"取得日時"},
    {ConsoleText::ReportPort, u"Port", u"ポート"},
    {ConsoleText::ReportFingerprint, u"Parameter fingerprint", u"パラメータ指紋"},
    {ConsoleText::ReportParameters, u"Parameters", u"パラメータ"},
    {ConsoleText::ReportNumber, u"No.", u"番号"},
    {ConsoleText::ReportName, u"Name", u"名称"},
    {ConsoleText::ReportValue, u"Value", u"設定値"},
    {ConsoleText::ReportDefault, u"Default", u"初期値"},
    {ConsoleText::ReportDiffers, u"differs from default", u"初期値と異なる"},
    {ConsoleText::ReportDiffersCount, u"Values that differ from the defaults: %1",
     u"初期値と異なる値: %1件"},
    {ConsoleText::ReportCapture, u"Capture", u"波形"},
    {ConsoleText::ReportNoCapture, u"No capture was taken.", u"波形は取込んでいません。"},
    {ConsoleText::ReportSpeed, u"Speed [rpm]", u"速度 [rpm]"},
    {ConsoleText::ReportTorque, u"Torque [%]", u"トルク [%]"},
    {ConsoleText::ReportStatusBit, u"Status: %1", u"状態: %1"},
    {ConsoleText::ReportTimeBase, u"%1 ms per sample", u"サンプル周期 %1 ms"},
    {ConsoleText::ProgressReading, u"Reading parameters, block %1 of %2",
     u"パラメータ読出し中 ブロック %1/%2"},
    {ConsoleText::ProgressWriting, u"Writing parameters, block %1 of %2",
     u"パラメータ書込み中 ブロック %1/%2"},
    {ConsoleText::ProgressEeprom, u"EEPROM Writting ...", u"EEPROMライト中…"},
    {ConsoleText::ProgressTrigger, u"Under the present measurement", u"ﾄﾘｶﾞ待ち中"},
    {ConsoleText::ProgressWaveBlock, u"Inside [ it reads waveform data ]... %1/8",
     u"波形データを読み取り中 %1/8"},
    {ConsoleText::FailNoSuchPort, u"port %1 does not exist.", u"ポート %1 がありません。"},
    {ConsoleText::FailPortInUse, u"port %1 is already used by another program.",
     u"ポート %1 は他のプログラムが使用中です。"},
    {ConsoleText::FailNoAnswer, u"the drive on port %1 does not answer.",
     u"ポート %1 のドライブが応答しません。"},
    {ConsoleText::FailDriveRefused, u"the drive refused %1.", u"ドライブが %1 を拒否しました。"},
    {ConsoleText::FailNotParamFile, u"%1 is not a parameter file of a %2 drive.",
     u"%1 は %2 のパラメータファイルではありません。"},
    {ConsoleText::FailValueRefused, u"parameter %1 %2: %3", u"パラメータ %1 %2: %3"},
    {ConsoleText::FailMotorType,
     u"the motor type of the file (code %1) differs from the drive's (code %2); nothing was "
     u"written. Give --accept-motor-type to write it anyway.",
     u"ファイルのモータ型式（コード %1）がドライブ（コード %2）と異なるため書込みませんでした。"
     u"書き込むには --accept-motor-type を指定してください。"},
    {ConsoleText::FailReadBack, u"after the write, %1 parameters read back differently.",
     u"書込み後の読み戻しで %1件の値が異なります。"},
    {ConsoleText::FailNoTrigger, u"no complete record within %1 s.",
     u"%1秒以内に波形を取込めませんでした。"},
    {ConsoleText::FailPortOpen, u"port %1 cannot be opened.", u"ポート %1 を開けません。"},
    {ConsoleText::BackupDone, u"%1: %2 parameters saved.", u"%1: パラメータ %2 個を保存しました。"},
    {ConsoleText::RestoreChanges, u"To be written (drive -> file):",
     u"書込む値（ドライブ -> ファイル）:"},
    {ConsoleText::RestoreNotWritten,
     u"Not written (maintenance parameters, 50 and up; written in maintenance mode only):",
     u"書込まない値（メンテナンス用パラメータ 50 以降。メンテナンスモードでのみ書込み）:"},
    {ConsoleText::RestoreNothing, u"The drive already holds the file's values; nothing written.",
     u"ドライブの値はファイルと同じです。書込みませんでした。"},
    {ConsoleText::RestoreDone, u"Written and read back: %1 values changed.",
     u"書込みと読み戻しの確認が終わりました。変更した値: %1件"},
    {ConsoleText::CaptureDone, u"%1: record saved.", u"%1: 波形を保存しました。"},
    {ConsoleText::AlarmsCleared, u"Alarm history cleared.", u"アラーム履歴をクリアしました。"},
    {ConsoleText::MenuServiceSnapshot, u"Service snapshot...", u"サービススナップショット..."},
    {ConsoleText::SnapshotAskFolder, u"Folder for the service snapshot:",
     u"サービススナップショットを作るフォルダ:"},
    {ConsoleText::SnapshotMade, u"The service snapshot was saved in %1",
     u"サービススナップショットを %1 に保存しました"},
};

}  // namespace

QString consoleText(ConsoleText id, bool english)
{
    for (const Entry &e : kTexts)
        if (e.id == id)
            return QString::fromUtf16(english ? e.en : e.ja);
    return {};
}

bool consoleEnglish(const QString &settingsFile)
{
    // The key digest does not matter here: only the language field is wanted.
    const StartupSettings s = readSettingsFile(settingsFile, {});
    return !s.language || s.language->isEmpty() || *s.language == QLatin1String("English");
}

}  // namespace console
