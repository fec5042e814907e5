/*
 * Holds every fixed user-facing text in English and Japanese in one constexpr table indexed
 * directly by TextId, so textFor is an array access with no search. Two compile-time checks tie
 * the table to the enum: it has exactly TextId::Count entries, and entry i carries the id whose
 * value is i. Adding a TextId therefore needs its entry at the matching place in the table, or the
 * build stops. Message texts break lines with character 13 and use numbered %1, %2 markers.
 * File-dialog filters use the "Label(*.ext)|*.ext" form.
 */
#include "Texts.h"

#include <cstddef>

namespace {

// One row of the table. The id is stored only so that inIdOrder can verify the order; textFor
// never compares it.
struct Entry
{
    // Must equal the row's position in kTexts, as the assertion below enforces.
    TextId id;
    // English text as a null-terminated UTF-16 literal with static storage, so the pointer stays
    // valid for the whole run and the table can be constexpr. Menu labels mark their access key
    // with "&" as Qt menus expect. The help text breaks lines with '\n' rather than character 13.
    const char16_t *en;
    // Japanese text of the same row, carrying the same markers. Markers are numbered, not
    // positional: UnwrittenFamily uses %2 before %1. Its Japanese text splits "%" and "1件" over
    // two literals, which literal concatenation joins back into one "%1" marker.
    const char16_t *ja;
};

// In the order of TextId; the checks below the table keep it so.
constexpr Entry kTexts[] = {
    // Titles shared by many messages
    {TextId::ErrorTitle, u"Error", u"エラー"},
    {TextId::WarningTitle, u"Warning", u"警告"},
    // Main window: menus and the question before the program ends
    {TextId::MenuFile, u"File(&F)", u"ﾌｧｲﾙ(&F)"},
    {TextId::MenuExit, u"Exit(&E)", u"終了(&E)"},
    {TextId::MenuSystem, u"System(&S)", u"ｼｽﾃﾑ(&S)"},
    {TextId::MenuPortSelect, u"CommPort Select", u"通信ﾎﾟｰﾄ切替"},
    {TextId::MenuPassword, u"Pass-word(&P)", u"PassWord(&P)"},
    {TextId::MenuCommSettings, u"Setting Communication(&C)", u"通信設定(&C)"},
    {TextId::MenuVersion, u"Version Infomation(&V)", u"ﾊﾞｰｼﾞｮﾝ情報(&V)"},
    {TextId::MenuWindow, u"Window(&W)", u"ｳｨﾝﾄﾞｳ(&W)"},
    {TextId::ExitQuestion, u"Thank you for everything. May I end?",
     u"お疲れ様でした。終了してもよろしいですか？"},
    {TextId::ExitTitle, u"End", u"終了"},
    {TextId::TitleSimulated, u"KTV-410 - simulated drive", u"KTV-410 - シミュレーション"},
    // Version window
    {TextId::VersionTitle, u"Version Info", u"ﾊﾞｰｼﾞｮﾝ情報"},
    // EEPROM writing notice
    {TextId::EepromWriting, u"EEPROM Writting ...", u"EEPROMライト中…"},
    // Title bar
    {TextId::TitleBarSoft, u"Soft", u"ソフト"},
    {TextId::TitleBarRun, u"RUN", u"運転"},
    {TextId::TitleBarAlarm, u"ALM", u"異常"},
    {TextId::TitleBarHard, u"Hard", u"ハード"},
    {TextId::TitleBarSoftFormTip, u"Software Form", u"ソフトウェア型式"},
    {TextId::TitleBarSoftVersionTip, u"Software Version", u"ソフトウェアﾊﾞｰｼﾞｮﾝ"},
    {TextId::TitleBarHardFormTip, u"Hardware form", u"ハードウェア型式"},
    {TextId::TitleBarRomVersionTip, u"The ROM Version of a DRIVER", u"ｻｰﾎﾞのROMﾊﾞｰｼﾞｮﾝ"},
    {TextId::TitleBarNoVersion, u"-.--", u"-．--"},
    // Communication settings window
    {TextId::CommPropTitle, u"Setting Communication", u"通信設定"},
    {TextId::CommPropBaudRate, u"Baud Rate", u"ﾎﾞｰﾚｰﾄ"},
    {TextId::CommPropParity, u"Parity Bit", u"ﾊﾟﾘﾃｨﾋﾞｯﾄ"},
    {TextId::CommPropDataBits, u"Charactor Len", u"ｷｬﾗｸﾀ長"},
    {TextId::CommPropStopBits, u"Stop Bit Len", u"ｽﾄｯﾌﾟﾋﾞｯﾄ長"},
    {TextId::SettingRefused,
     u"This port cannot use the chosen %1.\rThe previous settings stay in force.",
     u"このポートでは選択した%1を使用できません。\r以前の設定のままです。"},
    {TextId::SettingNameBaudRate, u"baud rate", u"ﾎﾞｰﾚｰﾄ"},
    {TextId::SettingNameParity, u"parity", u"ﾊﾟﾘﾃｨﾋﾞｯﾄ"},
    {TextId::SettingNameDataBits, u"character length", u"ｷｬﾗｸﾀ長"},
    {TextId::SettingNameStopBits, u"stop bit length", u"ｽﾄｯﾌﾟﾋﾞｯﾄ長"},
    {TextId::SettingNameAny, u"settings", u"設定"},
    // Port selection and link messages
    {TextId::PortSelectPrompt, u"Input Comm Port No.", u"ﾎﾟｰﾄ番号を入力して下さい。"},
    {TextId::PortSelectTitle, u"Comm Port Select", u"ﾎﾟｰﾄ番号の変更"},
    {TextId::CommFailed, u"Communication went wrong.", u"通信に失敗しました"},
    {TextId::StartPortInUse, u"COMM%1\rThis port is already used.",
     u"ポート番号%1\rこのポートはすでに使用されています"},
    {TextId::StartNoSuchPort, u"COMM%1is inaccurate.", u"ポート番号%1は不正です"},
    {TextId::SelectPortInUse,
     u"COMM%1\rThis port is already used.\rPlease reset up after closing a port \rwith other "
     u"applications.",
     u"ポート番号：%1\rこのポートは既に使用されています。\r他のアプリケーションでポートを閉じてから"
     u"\r設定し直して下さい。"},
    {TextId::SelectNoSuchPort, u"A port number is inaccurate.\r%1", u"ポート番号が不正です\r%1"},
    // Command panel
    {TextId::CommCommTitle, u"Command Communication", u"ｺﾏﾝﾄﾞ送信"},
    {TextId::CommCommMonitor, u"Monitor[MON]", u"ﾓﾆﾀ[MON]"},
    {TextId::CommCommSend, u"SEND:", u"SEND ："},
    {TextId::CommCommReceive, u"RECV:", u"RECV ："},
    // Command panel: monitor items that depend on the family
    {TextId::MonitorPulseFrequency, u"03:Command Pulses Frequency", u"03:指令ﾊﾟﾙｽ周波数"},
    {TextId::MonitorNone03, u"03:Non", u"03:なし"},
    {TextId::MonitorServoStatus, u"10:Servo Status", u"10:ｻｰﾎﾞｽﾃｰﾀｽ"},
    {TextId::MonitorNone10, u"10:Non", u"10:なし"},
    // Parameter editor
    {TextId::PrmWritTitle, u"Setting Parameters", u"パラメータの設定"},
    {TextId::PrmWritOpenFile, u"Open File", u"ﾌｧｲﾙから読出"},
    {TextId::PrmWritSaveFile, u"Save File", u"ﾌｧｲﾙﾍ書込"},
    {TextId::PrmWritRead, u"Import Data[F4]", u"ｻｰﾎﾞから読出[F4]"},
    {TextId::PrmWritWrite, u"Export Data[F5]", u"ｻｰﾎﾞﾍ書込[F5]"},
    {TextId::PrmWritFilterDV410, u"DV410 parameter(*.pqk)|*.pqk", u"DV410ﾊﾟﾗﾒｰﾀ(*.pqk)|*.pqk"},
    {TextId::PrmWritFilterDV730, u"DV730 parameter(*.pq73)|*.pq73", u"DV730ﾊﾟﾗﾒｰﾀ(*.pq73)|*.pq73"},
    // Parameter checks
    {TextId::ParamOverUpper,
     u"It is over the upper limit of a parameter.Please check a preset value.",
     u"ﾊﾟﾗﾒｰﾀの上限値を超えています。設定値を確認してください。"},
    {TextId::ParamUnderLower,
     u"It is over the lower limit of a parameter.Please check a preset value.",
     u"ﾊﾟﾗﾒｰﾀの下限値を超えています。設定値を確認してください。"},
    {TextId::ParamThreeRefused, u"3 cannot be set up.Please check a preset value.",
     u"3は設定できません。設定値を確認してください。"},
    // Parameter files
    {TextId::ParamFileNotWritten, u"The parameter file could not be written.",
     u"ﾊﾟﾗﾒｰﾀのﾌｧｲﾙを書き込めませんでした。"},
    {TextId::ParamFileNotParamFile, u"It is not a file of a parameter.",
     u"ﾊﾟﾗﾒｰﾀのﾌｧｲﾙではありません"},
    // Parameter transfers
    {TextId::ParamReadIncomplete, u"Parameter data from the drive is incomplete.Please read again.",
     u"サーボからのパラメータが不完全です。再度読出して下さい。"},
    {TextId::MotorTypeInvalid,
     u"Motor form selection is not a valid number.Please check a preset value.",
     u"モータ型式選択の値が不正です。設定値を確認してください。"},
    {TextId::MotorTypeDiffers,
     u"Motor form selection differs from a preset value.Does it write in?",
     u"モータ型式選択が設定値と異なります。書込しますか？"},
    // Status window
    {TextId::Mon2Title, u"Status Display", u"状態表示"},
    {TextId::Mon2ServoState, u"Status of Servo", u"動作状態"},
    {TextId::Mon2NumericMonitor, u"Numeric Value Monitor", u"数値モニタ"},
    {TextId::Mon2PeakReset, u"Peak Load Reset[F1]", u"ﾄﾙｸﾋﾟｰｸﾘｾｯﾄ[F1]"},
    {TextId::Mon2PeakResetTip, u"Load peak is reset.", u"ﾄﾙｸﾋﾟｰｸをﾘｾｯﾄ"},
    {TextId::Mon2Speed, u"Crnt.Spd.", u"回転速度"},
    {TextId::Mon2Torque, u"Torque", u"ﾄﾙｸ％"},
    {TextId::Mon2PeakLoad, u"Peak Load", u"ﾋﾟｰｸﾄﾙｸ％"},
    {TextId::Mon2PulsesFeedback, u"Crnt.Pos.        ", u"帰還ﾊﾟﾙｽ数"},
    {TextId::Mon2PulsesCommand, u"Pos.Cmnd         ", u"指令ﾊﾟﾙｽ数"},
    {TextId::Mon2PulsesDeviation, u"Pos.Deviat       ", u"偏差ﾊﾟﾙｽ数"},
    {TextId::Mon2PhaseU, u"U", u"Ｕ相"},
    {TextId::Mon2PhaseV, u"V", u"Ｖ相"},
    {TextId::Mon2AnalogInput, u"Analog Inst.A/D ", u"ｱﾅﾛｸﾞ指令A/D値"},
    // Alarm window
    {TextId::AlarmTitle, u"Alarm Display", u"ｱﾗｰﾑ表示"},
    {TextId::AlarmCurrentLabel, u"Current Alarm", u"現在のアラーム"},
    {TextId::AlarmHistoryLabel, u"Alarm History", u"アラーム履歴"},
    {TextId::AlarmLampTip, u"The alarm under present generating lights up.",
     u"現在発生中のｱﾗｰﾑが点灯"},
    {TextId::AlarmHistoryTip, u"The history of the alarm generated in the past",
     u"過去に発生したｱﾗｰﾑの履歴"},
    {TextId::AlarmReset, u"Alarm Reset[F1]", u"ｱﾗｰﾑﾘｾｯﾄ[F1]"},
    {TextId::AlarmResetTip, u"Slight alarm is reset.", u"軽度のｱﾗｰﾑをﾘｾｯﾄ"},
    {TextId::AlarmHistoryClear, u"History Clear[F2]", u"履歴クリア[F2]"},
    {TextId::AlarmHistoryClearTip, u"Clear in an alarm history", u"ｱﾗｰﾑ履歴をｸﾘｱ"},
    {TextId::AlarmDeviationClear, u"Diviation Clear[F3]", u"偏差クリア[F3]"},
    {TextId::AlarmDeviationClearTip, u"Clear in a Position Deviation", u"位置偏差をｸﾘｱ"},
    // Maintenance alarm history
    {TextId::MenteAlarmTitle, u"Alarm History for a Maintenance", u"メンテナンス用アラーム履歴"},
    {TextId::MenteAlarmNew, u"new", u"新"},
    {TextId::MenteAlarmDown, u"v", u"↓"},
    {TextId::MenteAlarmOld, u"old", u"旧"},
    {TextId::MenteAlarmUp, u"^", u"↑"},
    // Alarm history entries without a name
    {TextId::AlarmNumbered, u"Alarm %1", u"アラーム%1"},
    // I/O monitor
    {TextId::IOMonTitle, u"I/O Monitor", u"I/Oﾓﾆﾀ"},
    {TextId::IOMonFrame, u"I/O Monitor", u"I／Ｏモニタ"},
    {TextId::IOMonInput, u"Input", u"入力"},
    {TextId::IOMonOutput, u"Output", u"出力"},
    // Waveform monitor and its reading progress
    {TextId::WaveTitle, u"Graphical Monitor", u"波形モニタ"},
    {TextId::ReadingCancel, u"Cancel", u"キャンセル"},
    {TextId::ReadingFull, u"100%", u"100％"},
    {TextId::ReadingWaitTrigger, u"Under the present measurement", u"ﾄﾘｶﾞ待ち中"},
    {TextId::ReadingTriggered, u"Triggered", u"Ｔｒｉｇｇｅｒｅｄ"},
    {TextId::ReadingData, u"Inside [ it reads waveform data ]...",
     u"波形データを読み取り中 . . . . . ."},
    {TextId::WaveNotWaveFile, u"It is not a file of waveform data.",
     u"波形ﾃﾞｰﾀのﾌｧｲﾙではありません"},
    {TextId::WaveNotWaveFileTitle, u"error", u"エラー"},
    {TextId::WaveFileNotSaved, u"The file could not be saved.", u"ﾌｧｲﾙに保存できませんでした"},
    // File dialogs, the port finder, the Window menu
    {TextId::AllFilesFilter, u"All files (*)|*", u"すべてのファイル (*)|*"},
    {TextId::PortTriedNumber, u"Tried: port %1 (%2).", u"試したポート：%1 (%2)"},
    {TextId::PortTriedPath, u"Tried: %1.", u"試したポート：%1"},
    {TextId::PortTriedNoDevice, u"Tried: port %1 (no device has this number).",
     u"試したポート：%1 (この番号のデバイスはありません)"},
    {TextId::PortListHeading, u"Serial ports on this computer:",
     u"このコンピュータのシリアルポート："},
    {TextId::PortColumnDevice, u"Device", u"デバイス"},
    {TextId::PortColumnDescription, u"Description", u"説明"},
    {TextId::PortColumnMaker, u"Maker", u"メーカー"},
    {TextId::PortColumnSerial, u"Serial number", u"シリアル番号"},
    {TextId::PortColumnDrive, u"Drive", u"ドライブ"},
    {TextId::PortNoneFound, u"The system lists no serial port.",
     u"シリアルポートが見つかりません。"},
    {TextId::FindDrive, u"Find drive", u"ドライブを探す"},
    {TextId::FindTrying, u"Trying %1 ...", u"%1 を確認中..."},
    {TextId::FindNoDrive, u"No DV410 or DV730 answered.", u"DV410/DV730は応答しませんでした。"},
    {TextId::FindFound, u"A drive answered on %1 port(s).",
     u"%1個のポートでドライブが応答しました。"},
    {TextId::ProbeAnswered, u"%1 %2", u"%1 %2"},
    {TextId::ProbeNoAnswer, u"no answer", u"応答なし"},
    {TextId::ProbeOtherAnswer, u"not a DV410/DV730 (%1)", u"DV410/DV730以外 (%1)"},
    {TextId::ProbeInUse, u"in use", u"使用中"},
    {TextId::ProbeNotOpened, u"cannot be opened", u"開けません"},
    {TextId::ProbeOwnPort, u"open in this program", u"このプログラムで使用中"},
    {TextId::WindowTile, u"Tile", u"並べて表示"},
    {TextId::WindowCascade, u"Cascade", u"重ねて表示"},
    {TextId::WindowStandardLayout, u"Standard layout", u"標準の配置"},
    // Operator aids: the Stop action, jog and link indications, answer words
    {TextId::StopButton, u"STOP", u"停止"},
    {TextId::StopTip, u"Stops the motor now (sends JOGOFF)",
     u"モータを今すぐ停止します (JOGOFF送信)"},
    {TextId::StopRefused, u"Stop refused", u"停止拒否"},
    {TextId::NoPort, u"No port", u"ポートなし"},
    {TextId::LinkDown, u"Link down", u"通信断"},
    {TextId::JogForward, u"JOG forward", u"正転JOG中"},
    {TextId::JogReverse, u"JOG reverse", u"逆転JOG中"},
    {TextId::NotReadYet, u"Not read from this drive yet", u"このサーボからは未読出です"},
    {TextId::WriteNotRead,
     u"The values in the editor were not read from the drive on the line. Read them with Import "
     u"Data[F4] first.",
     u"エディタの値は接続中のサーボから読み出したものではありません。先にImport "
     u"Data[F4]で読み出してください。"},
    {TextId::WriteDriveChanged,
     u"The drive on the line changed while the question was open. Nothing was written.",
     u"確認中に接続中のサーボが変わりました。書込みは行っていません。"},
    {TextId::AnswerRefused, u"refused", u"拒否"},
    {TextId::AnswerUnknown, u"unknown command", u"未知のコマンド"},
    // Parameter work tools: compare, edit marks, journal, defaults, search
    {TextId::EditedCounter, u"%1 edited, not written", u"%1件編集済み、未書込"},
    {TextId::SourceEditor, u"Editor", u"エディタ"},
    {TextId::SourceDrive, u"Drive", u"サーボ"},
    {TextId::SourceFile, u"File", u"ファイル"},
    {TextId::SourceDefaults, u"Defaults", u"初期値"},
    {TextId::FileUnreadable, u"The file cannot be read.", u"ファイルを読み込めません。"},
    {TextId::ListHeader, u"No.\tName\tValue\tDefault", u"番号\t名称\t設定値\t初期値"},
    {TextId::ListFilter, u"Text(*.txt)|*.txt", u"テキスト(*.txt)|*.txt"},
    {TextId::ListWriteFailed, u"The list could not be written.", u"一覧を書き込めませんでした。"},
    {TextId::JournalWrite, u"%1  %2  motor code %3  %4 changed",
     u"%1  %2  モータコード %3  %4件変更"},
    {TextId::JournalChange, u"%1: %2 -> %3", u"%1：%2 → %3"},
    {TextId::MenuParameters, u"Parameters(&P)", u"ﾊﾟﾗﾒｰﾀ(&P)"},
    {TextId::MenuCompare, u"Parameter Compare", u"ﾊﾟﾗﾒｰﾀ比較"},
    {TextId::MenuRevert, u"Revert last write", u"前回の書込を戻す"},
    {TextId::MenuJournal, u"Change journal", u"変更履歴"},
    {TextId::MenuResetOne, u"Reset to default", u"初期値に戻す"},
    {TextId::MenuResetPage, u"Reset page to default", u"ﾍﾟｰｼﾞを初期値に戻す"},
    {TextId::MenuFind, u"Find parameter", u"ﾊﾟﾗﾒｰﾀ検索"},
    {TextId::MenuNonDefault, u"Save non-default values", u"初期値以外の値を保存"},
    {TextId::CompareTitle, u"Parameter Compare", u"パラメータ比較"},
    {TextId::CompareFrom, u"Compare", u"比較元"},
    {TextId::CompareWith, u"with", u"比較先"},
    {TextId::CompareRun, u"Compare", u"比較"},
    {TextId::DifferencesOnly, u"Differences only", u"相違のみ"},
    {TextId::CopySelected, u"Copy selected to editor", u"選択をエディタへコピー"},
    {TextId::ColumnNumber, u"No.", u"番号"},
    {TextId::ColumnName, u"Name", u"名称"},
    {TextId::ColumnRange, u"Range", u"範囲"},
    {TextId::ColumnDiffers, u"Differs", u"相違"},
    {TextId::DiffersMark, u"yes", u"あり"},
    {TextId::CompareReading, u"Reading the parameters from the drive...",
     u"サーボからパラメータを読出中…"},
    {TextId::CompareBusy, u"A transfer is running. Compare again when it has ended.",
     u"転送中です。終了後に再度比較してください。"},
    {TextId::CompareReadFailed,
     u"The parameters could not be read from the drive. Nothing was compared.",
     u"サーボから読出できず、比較していません。"},
    {TextId::CompareStale,
     u"The drive on the line changed, so the comparison was cleared. Compare again.",
     u"接続中のサーボが変わったため比較結果を消去しました。もう一度比較してください。"},
    {TextId::CompareRows, u"%1 parameters shown, %2 differ", u"%1件表示、%2件相違"},
    {TextId::CompareCopied, u"%1 values copied to the editor.",
     u"%1件をエディタへコピーしました。"},
    {TextId::CopyRefused, u"These values were not taken:", u"次の値は取り込まれませんでした："},
    {TextId::JournalTitle, u"Change journal", u"変更履歴"},
    {TextId::JournalEmpty, u"No write has been recorded yet.", u"書込の記録はまだありません。"},
    {TextId::JournalLocation, u"Journal file: %1", u"履歴ファイル：%1"},
    {TextId::JournalWriteFailed, u"The change journal could not be written.",
     u"変更履歴を書き込めませんでした。"},
    {TextId::NothingToRevert, u"The journal holds no write to a drive of this family.",
     u"このサーボ形式への書込記録がありません。"},
    {TextId::UnwrittenTitle, u"Unwritten changes", u"未書込の変更"},
    {TextId::UnwrittenExit, u"%1 edited values have not been written to the drive. End anyway?",
     u"%1件の編集値がサーボに書込まれていません。終了しますか？"},
    {TextId::UnwrittenPort,
     u"%1 edited values have not been written to the drive. Change the port anyway?",
     u"%1件の編集値がサーボに書込まれていません。通信ポートを切替えますか？"},
    {TextId::UnwrittenFamily,
     u"The drive is now a %2. %1 edited values have not been written to the drive. Save them "
     u"to a parameter file first?",
     u"サーボが%2に変わりました。%"
     u"1件の編集値が書込まれていません。先にパラメータファイルへ保存しますか？"},
    {TextId::FindPrompt, u"Number or part of a name:", u"番号または名称の一部："},
    {TextId::FindNone, u"No parameter matches \"%1\".",
     u"「%1」に一致するパラメータはありません。"},
    {TextId::ResetNoBox, u"Click the box of a parameter first.",
     u"先にパラメータの入力欄をクリックしてください。"},
    // Waveform measurement: readouts, the Waveform menu, the picture
    {TextId::Sample, u"Sample", u"サンプル"},
    {TextId::Time, u"Time [ms]", u"時間 [ms]"},
    {TextId::Speed, u"Speed [rpm]", u"速度 [rpm]"},
    {TextId::Torque, u"Torque [%]", u"トルク [%]"},
    {TextId::Status, u"Status", u"状態"},
    {TextId::DeltaT, u"Δt [ms]", u"Δt [ms]"},
    {TextId::Frequency, u"1/Δt [Hz]", u"1/Δt [Hz]"},
    {TextId::DeltaSpeed, u"ΔSpeed [rpm]", u"Δ速度 [rpm]"},
    {TextId::DeltaTorque, u"ΔTorque [%]", u"Δトルク [%]"},
    {TextId::SpeedName, u"Speed", u"速度"},
    {TextId::TorqueName, u"Torque", u"トルク"},
    {TextId::WithinBand, u"within band", u"許容範囲内"},
    {TextId::OutsideBand, u"outside band at samples %1", u"許容範囲外 (サンプル %1)"},
    {TextId::NothingToCompare, u"no samples to compare", u"比較できるサンプルがありません"},
    {TextId::MenuWaveform, u"Waveform(&V)", u"波形(&V)"},
    {TextId::MenuCursors, u"&Cursors", u"カーソル(&C)"},
    {TextId::MenuLoadReference, u"&Load reference...", u"基準波形を開く(&L)..."},
    {TextId::MenuClearReference, u"C&lear reference", u"基準波形を消去(&R)"},
    {TextId::MenuBand, u"&Tolerance band...", u"許容範囲(&T)..."},
    {TextId::MenuSavePicture, u"&Save picture...", u"画像を保存(&S)..."},
    {TextId::MenuCopyPicture, u"C&opy picture", u"画像をコピー(&O)"},
    {TextId::PanelTitle, u"Measurement", u"測定"},
    {TextId::ReferenceNote, u"Reference: %1", u"基準波形: %1"},
    {TextId::BandNote, u"Band: ±%1 % of full scale", u"許容範囲: フルスケールの ±%1 %"},
    {TextId::ThisTime, u"This time", u"今回"},
    {TextId::Previous, u"Previous", u"前回"},
    {TextId::Reference, u"Reference", u"基準波形"},
    {TextId::PerDivision, u"%1 %2/div", u"%1 %2/目盛"},
    {TextId::Caption, u"%1   %2 ms/sample   trigger %3, %4, position %5",
     u"%1   %2 ms/サンプル   トリガ %3, %4, 位置 %5"},
    {TextId::Captured, u"captured %1", u"測定 %1"},
    {TextId::LoadedFromFile, u"loaded from file %1", u"ファイルから読込 %1"},
    {TextId::NotCaptured, u"not captured yet", u"未測定"},
    {TextId::BandPrompt, u"Tolerance band around the reference, in % of full scale (0: off):",
     u"基準波形の許容範囲 (フルスケールの %、0 で解除):"},
    {TextId::BandTitle, u"Tolerance band", u"許容範囲"},
    {TextId::BandInvalid, u"Enter a number from 0 to 100.",
     u"0 から 100 までの数値を入力してください。"},
    {TextId::PictureFilter, u"PNG image(*.png)|*.png", u"PNG 画像(*.png)|*.png"},
    {TextId::PictureNotSaved, u"The picture could not be saved.", u"画像を保存できませんでした"},
    // Console commands
    {TextId::UsageUnknownOption, u"%1 is not an option of %2.",
     u"%1 は %2 のオプションではありません。"},
    {TextId::UsageNeedsValue, u"%1 needs a value.", u"%1 には値が必要です。"},
    {TextId::UsageTwice, u"%1 is given twice.", u"%1 が2回指定されています。"},
    {TextId::UsageNeedsPort, u"%1 needs --port N|PATH.", u"%1 には --port N|PATH が必要です。"},
    {TextId::UsageBadPort,
     u"--port takes a port number from 1 or a device path starting with /, not \"%1\".",
     u"--port にはポート番号（1以上）か / で始まるデバイスパスを指定してください（\"%1\"）。"},
    {TextId::UsageNeedsFile, u"%1 needs a file name.", u"%1 にはファイル名が必要です。"},
    {TextId::UsageNeedsFolder, u"%1 needs a folder.", u"%1 にはフォルダが必要です。"},
    {TextId::UsageNeedsTwoSources, u"compare needs two sources, each a file, drive or defaults.",
     u"compare には比較元を2つ（ファイル、drive、defaults）指定してください。"},
    {TextId::UsageUnexpected, u"Unexpected argument \"%1\".", u"不要な引数 \"%1\" があります。"},
    {TextId::UsageNeedsOut, u"capture needs --out FILE.", u"capture には --out FILE が必要です。"},
    {TextId::UsageNeedsCapture, u"%1 applies only with --capture.",
     u"%1 は --capture と一緒に指定してください。"},
    {TextId::UsageBadTrigger, u"--trigger takes speed, torque, status or manual, not \"%1\".",
     u"--trigger には speed、torque、status、manual のいずれかを指定してください（\"%1\"）。"},
    {TextId::UsageBadEdge,
     u"--edge takes forward-up, forward-down, reverse-up or reverse-down, not \"%1\".",
     u"--edge には forward-up、forward-down、reverse-up、reverse-down のいずれかを指定してください"
     u"（\"%1\"）。"},
    {TextId::UsageBadTimeBase, u"--time-base takes 2, 4, 8 or 20 (ms per sample), not \"%1\".",
     u"--time-base には 2、4、8、20（ms/サンプル）のいずれかを指定してください（\"%1\"）。"},
    {TextId::UsageBadStatusBit,
     u"--status-bit takes brake, trq-lmt, spd-lmt, pos-ovr, in-pos or a bit from 8 to 12, "
     u"not \"%1\".",
     u"--status-bit には brake、trq-lmt、spd-lmt、pos-ovr、in-pos またはビット番号8～12を"
     u"指定してください（\"%1\"）。"},
    {TextId::UsageBadPosition, u"--position takes a whole number from 0 to 30, not \"%1\".",
     u"--position には0～30の整数を指定してください（\"%1\"）。"},
    {TextId::UsageBadTimeout,
     u"--timeout takes a number of seconds above 0 and up to 86400, not \"%1\".",
     u"--timeout には0より大きく86400以下の秒数を指定してください（\"%1\"）。"},
    {TextId::UsageBadFamily, u"--family takes DV410 or DV730, not \"%1\".",
     u"--family には DV410 か DV730 を指定してください（\"%1\"）。"},
    {TextId::UsageFamilyWithDrive, u"--family is for a compare without the drive.",
     u"--family はドライブを使わない比較でのみ指定できます。"},
    {TextId::UsageNeedsFamily, u"Comparing defaults with defaults needs --family.",
     u"defaults 同士の比較には --family が必要です。"},
    {TextId::UsageHint, u" (ktv410 help)", u"（ktv410 help）"},
    {TextId::Help,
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
    {TextId::Family, u"Family", u"系列"},
    {TextId::DriveVersion, u"Drive software", u"ドライブソフト"},
    {TextId::ProgramVersion, u"Program", u"プログラム"},
    {TextId::Motor, u"Motor", u"モータ"},
    {TextId::MotorUnknown, u"unknown (model number %1)", u"不明（型式番号 %1）"},
    {TextId::StatusWord, u"Status word", u"ステータス"},
    {TextId::StatusRows, u"Status of Servo", u"動作状態"},
    {TextId::AlarmsNow, u"Current Alarm", u"現在のアラーム"},
    {TextId::AlarmsNone, u"none", u"なし"},
    {TextId::Inputs, u"Input", u"入力"},
    {TextId::Outputs, u"Output", u"出力"},
    {TextId::NoName, u"(bit %1)", u"（ビット%1）"},
    {TextId::AlarmHistory, u"Alarm History", u"アラーム履歴"},
    {TextId::MaintenanceHistory, u"Alarm History for a Maintenance", u"メンテナンス用アラーム履歴"},
    {TextId::HistoryEmpty, u"-", u"-"},
    {TextId::HistoryUnknown, u"unknown alarm (%1)", u"不明なアラーム（%1）"},
    {TextId::SnapshotNoFolder, u"The snapshot folder %1 could not be made: %2",
     u"スナップショットのフォルダ %1 を作れませんでした: %2"},
    {TextId::ReasonNotFolder, u"it is not a folder", u"フォルダではありません"},
    {TextId::ReasonCannotCreate, u"it cannot be created here", u"ここには作れません"},
    {TextId::WriteFailed, u"%1 could not be written: %2", u"%1 を書き込めませんでした: %2"},
    {TextId::ReportTitle, u"Service snapshot", u"サービススナップショット"},
    {TextId::ReportTaken, u"Taken", u"取得日時"},
    {TextId::ReportPort, u"Port", u"ポート"},
    {TextId::ReportFingerprint, u"Parameter fingerprint", u"パラメータ指紋"},
    {TextId::ReportParameters, u"Parameters", u"パラメータ"},
    {TextId::ReportNumber, u"No.", u"番号"},
    {TextId::ReportName, u"Name", u"名称"},
    {TextId::ReportValue, u"Value", u"設定値"},
    {TextId::ReportDefault, u"Default", u"初期値"},
    {TextId::ReportDiffers, u"differs from default", u"初期値と異なる"},
    {TextId::ReportDiffersCount, u"Values that differ from the defaults: %1",
     u"初期値と異なる値: %1件"},
    {TextId::ReportCapture, u"Capture", u"波形"},
    {TextId::ReportNoCapture, u"No capture was taken.", u"波形は取込んでいません。"},
    {TextId::ReportSpeed, u"Speed [rpm]", u"速度 [rpm]"},
    {TextId::ReportTorque, u"Torque [%]", u"トルク [%]"},
    {TextId::ReportStatusBit, u"Status: %1", u"状態: %1"},
    {TextId::ReportTimeBase, u"%1 ms per sample", u"サンプル周期 %1 ms"},
    {TextId::ProgressReading, u"Reading parameters, block %1 of %2",
     u"パラメータ読出し中 ブロック %1/%2"},
    {TextId::ProgressWriting, u"Writing parameters, block %1 of %2",
     u"パラメータ書込み中 ブロック %1/%2"},
    {TextId::ProgressEeprom, u"EEPROM Writting ...", u"EEPROMライト中…"},
    {TextId::ProgressTrigger, u"Under the present measurement", u"ﾄﾘｶﾞ待ち中"},
    {TextId::ProgressWaveBlock, u"Inside [ it reads waveform data ]... %1/8",
     u"波形データを読み取り中 %1/8"},
    {TextId::FailNoSuchPort, u"port %1 does not exist.", u"ポート %1 がありません。"},
    {TextId::FailPortInUse, u"port %1 is already used by another program.",
     u"ポート %1 は他のプログラムが使用中です。"},
    {TextId::FailNoAnswer, u"the drive on port %1 does not answer.",
     u"ポート %1 のドライブが応答しません。"},
    {TextId::FailDriveRefused, u"the drive refused %1.", u"ドライブが %1 を拒否しました。"},
    {TextId::FailNotParamFile, u"%1 is not a parameter file of a %2 drive.",
     u"%1 は %2 のパラメータファイルではありません。"},
    {TextId::FailValueRefused, u"parameter %1 %2: %3", u"パラメータ %1 %2: %3"},
    {TextId::FailMotorType,
     u"the motor type of the file (code %1) differs from the drive's (code %2); nothing was "
     u"written. Give --accept-motor-type to write it anyway.",
     u"ファイルのモータ型式（コード %1）がドライブ（コード %2）と異なるため書込みませんでした。"
     u"書き込むには --accept-motor-type を指定してください。"},
    {TextId::FailReadBack, u"after the write, %1 parameters read back differently.",
     u"書込み後の読み戻しで %1件の値が異なります。"},
    {TextId::FailNoTrigger, u"no complete record within %1 s.",
     u"%1秒以内に波形を取込めませんでした。"},
    {TextId::FailPortOpen, u"port %1 cannot be opened.", u"ポート %1 を開けません。"},
    {TextId::BackupDone, u"%1: %2 parameters saved.", u"%1: パラメータ %2 個を保存しました。"},
    {TextId::RestoreChanges, u"To be written (drive -> file):",
     u"書込む値（ドライブ -> ファイル）:"},
    {TextId::RestoreNotWritten,
     u"Not written (maintenance parameters, 50 and up; written in maintenance mode only):",
     u"書込まない値（メンテナンス用パラメータ 50 以降。メンテナンスモードでのみ書込み）:"},
    {TextId::RestoreNothing, u"The drive already holds the file's values; nothing written.",
     u"ドライブの値はファイルと同じです。書込みませんでした。"},
    {TextId::RestoreDone, u"Written and read back: %1 values changed.",
     u"書込みと読み戻しの確認が終わりました。変更した値: %1件"},
    {TextId::CaptureDone, u"%1: record saved.", u"%1: 波形を保存しました。"},
    {TextId::AlarmsCleared, u"Alarm history cleared.", u"アラーム履歴をクリアしました。"},
    {TextId::MenuServiceSnapshot, u"Service snapshot...", u"サービススナップショット..."},
    {TextId::SnapshotAskFolder, u"Folder for the service snapshot:",
     u"サービススナップショットを作るフォルダ:"},
    {TextId::SnapshotMade, u"The service snapshot was saved in %1",
     u"サービススナップショットを %1 に保存しました"},
};

// Evaluated at compile time: true only if each row i holds the id whose underlying value is i.
// This is the condition that lets textFor index by id. It relies on TextId counting up from 0
// without gaps.
constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i)
            return false;
    return true;
}
// With the order check, each id below Count has exactly one row. A missing text, an extra row, or
// a row placed twice fails one of the two assertions.
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::Count),
              "every TextId has one entry");
static_assert(inIdOrder(), "entries are in the order of TextId");

}  // namespace

// Precondition: id is below TextId::Count, the only values the assertions make valid indexes.
// There is no bounds check at run time.
QString textFor(TextId id, bool english)
{
    // For example, TextId::ErrorTitle is row 0 by the order check, so it reads the "Error" row.
    const Entry &e = kTexts[static_cast<std::size_t>(id)];
    // english picks the column with no fallback to the other language. fromUtf16 reads up to the
    // literal's terminating null.
    return QString::fromUtf16(english ? e.en : e.ja);
}
