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
