#include "ParamWorkTexts.h"

#include "ParamTable.h"

namespace params {

namespace {

struct Entry
{
    WorkText id;
    const char16_t *en;
    const char16_t *ja;
};

constexpr Entry kTexts[] = {
    {WorkText::EditedCounter, u"%1 edited, not written", u"%1件編集済み、未書込"},
    {WorkText::SourceEditor, u"Editor", u"エディタ"},
    {WorkText::SourceDrive, u"Drive", u"サーボ"},
    {WorkText::SourceFile, u"File", u"ファイル"},
    {WorkText::SourceDefaults, u"Defaults", u"初期値"},
    {WorkText::ErrorTitle, u"Error", u"エラー"},
    {WorkText::FileUnreadable, u"The file cannot be read.", u"ファイルを読み込めません。"},
    {WorkText::ListHeader, u"No.\tName\tValue\tDefault", u"番号\t名称\t設定値\t初期値"},
    {WorkText::ListFilter, u"Text(*.txt)|*.txt", u"テキスト(*.txt)|*.txt"},
    {WorkText::ListWriteFailed, u"The list could not be written.", u"一覧を書き込めませんでした。"},
    {WorkText::JournalWrite, u"%1  %2  motor code %3  %4 changed",
     u"%1  %2  モータコード %3  %4件変更"},
    {WorkText::JournalChange, u"%1: %2 -> %3", u"%1：%2 → %3"},
    {WorkText::MenuParameters, u"Parameters(&P)", u"ﾊﾟﾗﾒｰﾀ(&P)"},
    {WorkText::MenuCompare, u"Parameter Compare", u"ﾊﾟﾗﾒｰﾀ比較"},
    {WorkText::MenuRevert, u"Revert last write", u"前回の書込を戻す"},
    {WorkText::MenuJournal, u"Change journal", u"変更履歴"},
    {WorkText::MenuResetOne, u"Reset to default", u"初期値に戻す"},
    {WorkText::MenuResetPage, u"Reset page to default", u"ﾍﾟｰｼﾞを初期値に戻す"},
    {WorkText::MenuFind, u"Find parameter", u"ﾊﾟﾗﾒｰﾀ検索"},
    {WorkText::MenuNonDefault, u"Save non-default values", u"初期値以外の値を保存"},
    {WorkText::CompareTitle, u"Parameter Compare", u"パラメータ比較"},
    {WorkText::CompareFrom, u"Compare", u"比較元"},
    {WorkText::CompareWith, u"with", u"比較先"},
    {WorkText::CompareRun, u"Compare", u"比較"},
    {WorkText::DifferencesOnly, u"Differences only", u"相違のみ"},
    {WorkText::CopySelected, u"Copy selected to editor", u"選択をエディタへコピー"},
    {WorkText::ColumnNumber, u"No.", u"番号"},
    {WorkText::ColumnName, u"Name", u"名称"},
    {WorkText::ColumnRange, u"Range", u"範囲"},
    {WorkText::ColumnDiffers, u"Differs", u"相違"},
    {WorkText::DiffersMark, u"yes", u"あり"},
    {WorkText::CompareReading, u"Reading the parameters from the drive...",
     u"サーボからパラメータを読出中…"},
    {WorkText::CompareBusy, u"A transfer is running. Compare again when it has ended.",
     u"転送中です。終了後に再度比較してください。"},
    {WorkText::CompareRows, u"%1 parameters shown, %2 differ", u"%1件表示、%2件相違"},
    {WorkText::CompareCopied, u"%1 values copied to the editor.",
     u"%1件をエディタへコピーしました。"},
    {WorkText::CopyRefused, u"These values were not taken:", u"次の値は取り込まれませんでした："},
    {WorkText::JournalTitle, u"Change journal", u"変更履歴"},
    {WorkText::JournalEmpty, u"No write has been recorded yet.", u"書込の記録はまだありません。"},
    {WorkText::JournalLocation, u"Journal file: %1", u"履歴ファイル：%1"},
    {WorkText::JournalWriteFailed, u"The change journal could not be written.",
     u"変更履歴を書き込めませんでした。"},
    {WorkText::NothingToRevert, u"The journal holds no write to a drive of this family.",
     u"このサーボ形式への書込記録がありません。"},
    {WorkText::UnwrittenTitle, u"Unwritten changes", u"未書込の変更"},
    {WorkText::UnwrittenExit, u"%1 edited values have not been written to the drive. End anyway?",
     u"%1件の編集値がサーボに書込まれていません。終了しますか？"},
    {WorkText::UnwrittenPort,
     u"%1 edited values have not been written to the drive. Change the port anyway?",
     u"%1件の編集値がサーボに書込まれていません。通信ポートを切替えますか？"},
    {WorkText::UnwrittenFamily,
     u"The drive is now a %2. %1 edited values have not been written to the drive. Save them "
     u"to a parameter file first?",
     u"サーボが%2に変わりました。%"
     u"1件の編集値が書込まれていません。先にパラメータファイルへ保存しますか？"},
    {WorkText::FindPrompt, u"Number or part of a name:", u"番号または名称の一部："},
    {WorkText::FindNone, u"No parameter matches \"%1\".",
     u"「%1」に一致するパラメータはありません。"},
    {WorkText::ResetNoBox, u"Click the box of a parameter first.",
     u"先にパラメータの入力欄をクリックしてください。"},
};

}  // namespace

QString workText(WorkText id, bool english)
{
    for (const Entry &e : kTexts)
        if (e.id == id)
            return QString::fromUtf16(english ? e.en : e.ja);
    return {};
}

QString paramName(const QString &family, bool english, int n, bool maintenance)
{
    if (!maintenance && family == QLatin1String("DV410") && (n == 14 || n == 29))
        return {};
    // Labels are "NN name", "NN：name" and, in a few rows, "NNname" or "NN  name".
    QString name = label(familyOf(family), english, n).mid(2);
    if (name.startsWith(u'：'))
        name.remove(0, 1);
    return name.trimmed();
}

}  // namespace params
