/*
 * Supplies parameter names and the English or Japanese texts of the parameter work tools. A
 * constant table holds both languages of each WorkText at the position of its enum value, and
 * compile-time checks keep that true, so workText can index the table directly. unwrittenText
 * picks the singular texts for one edit and otherwise falls back to the shared plural texts of
 * textFor.
 */
#include "ParamWorkTexts.h"

#include "ParamTable.h"
#include "TextTable.h"

#include <iterator>

namespace params {

QString paramName(const QString &family, bool english, int n, bool maintenance)
{
    if (!maintenance && family == QLatin1String("DV410") && (n == 14 || n == 29))
        return {};
    // Labels are "NN name", "NN：name" and, in a few rows, "NNname" or "NN  name".
    QString name = label(familyOf(family), english, n).mid(2);
    // For a "NN：name" label, cutting off the two digits leaves the full-width colon at the front,
    // so it is removed here.
    if (name.startsWith(u'：'))
        name.remove(0, 1);
    // Trimming removes the spaces left by "NN name" and "NN  name"; for example "07  Speed"
    // becomes "  Speed" after mid(2), then "Speed".
    return name.trimmed();
}

namespace {

using Entry = TextEntry<WorkText>;

// Each entry holds the enum id, the English text and the Japanese text; its position must equal
// the id's value, as workText reads it by index.
constexpr Entry kTexts[] = {
    {WorkText::RevertMark, u"  revert of the write of %1", u"  %1の書込を戻した書込"},
    {WorkText::JournalSkipped, u"%1 lines of the journal could not be read and were skipped.",
     u"履歴の%1行を読めなかったため読み飛ばしました。"},
    {WorkText::JournalSkippedOne, u"1 line of the journal could not be read and was skipped.",
     u"履歴の1行を読めなかったため読み飛ばしました。"},
    {WorkText::RevertNotJournalled,
     u"The last write could not be recorded in the change journal, so it cannot be reverted.",
     u"前回の書込は変更履歴に記録できなかったため、戻せません。"},
    {WorkText::RevertHeading, u"Revert the write of %1:", u"%1の書込を戻します："},
    {WorkText::RevertFamily, u"The write went to a %1; the drive on the line is a %2.",
     u"この書込は%1へのものですが、接続中のサーボは%2です。"},
    {WorkText::RevertMotor,
     u"The write went to motor code %1; the drive on the line has motor code %2.",
     u"この書込はモータコード%1へのものですが、接続中のサーボはモータコード%2です。"},
    {WorkText::RevertValue, u"%1: the write left %2, the drive holds %3.",
     u"%1：書込んだ値は%2ですが、サーボの値は%3です。"},
    {WorkText::RevertNewerElsewhere,
     u"Newer writes in the journal went to a %1; this is the newest write to a %2.",
     u"履歴にはより新しい%1への書込があります。これは%2への最新の書込です。"},
    {WorkText::RevertOfRevert,
     u"That write was itself a revert of the write of %1: reverting it restores the values that "
     u"write had put into the drive.",
     u"この書込は%1の書込を戻したものです。戻すと、その書込の値に戻ります。"},
    {WorkText::RevertHidden,
     u"Not put into the editor, as only maintenance mode can write them: %1.",
     u"メンテナンスモードでのみ書込めるためエディタに入れないもの：%1。"},
    {WorkText::RevertNothingLeft,
     u"Every value of this write can only be written in maintenance mode. Nothing was put into "
     u"the editor.",
     u"この書込の値はすべてメンテナンスモードでのみ書込めます。エディタには何も入れていません。"},
    {WorkText::RevertNoOld,
     u"The values before this write are not known (\"?\"), so it cannot be reverted.",
     u"この書込の前の値が不明（?）のため戻せません。"},
    {WorkText::RevertAsk, u"Put the old values into the editor?",
     u"元の値をエディタに入れますか？"},
    {WorkText::UnwrittenExitOne, u"1 edited value has not been written to the drive. End anyway?",
     u"1件の編集値がサーボに書込まれていません。終了しますか？"},
    {WorkText::UnwrittenPortOne,
     u"1 edited value has not been written to the drive. Change the port anyway?",
     u"1件の編集値がサーボに書込まれていません。通信ポートを切替えますか？"},
    {WorkText::UnwrittenFamilyOne,
     u"The drive is now a %1. 1 edited value has not been written to the drive. Save it to a "
     u"parameter file first?",
     u"サーボが%"
     u"1に変わりました。1件の編集値が書込まれていません。先にパラメータファイルへ保存しますか？"},
    {WorkText::RefusedBelow, u"below the lower limit %1 (range %2)",
     u"下限値%1未満です（範囲 %2）"},
    {WorkText::RefusedAbove, u"above the upper limit %1 (range %2)",
     u"上限値%1を超えています（範囲 %2）"},
    {WorkText::RefusedOther, u"%1 (range %2)", u"%1（範囲 %2）"},
};

// This runs at compile time and fails on the first entry whose id differs from its index.
constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i)
            return false;
    return true;
}
// Together with the order check below, a missing, extra or misplaced entry stops the build instead
// of showing the wrong text.
static_assert(std::size(kTexts) == static_cast<std::size_t>(WorkText::Count),
              "every WorkText has one entry");
static_assert(inIdOrder(), "entries are in the order of WorkText");

}  // namespace

QString workText(WorkText id, bool english)
{
    // The id must be one of the values before Count, which has no entry of its own.
    const Entry &e = kTexts[static_cast<std::size_t>(id)];
    return QString::fromUtf16(english ? e.english : e.japanese);
}

QString unwrittenText(UnwrittenRisk risk, int count, const QString &family, bool english)
{
    // For one edit, the singular texts are used; they take no count, and only the family text
    // still takes the new family.
    if (count == 1) {
        switch (risk) {
            case UnwrittenRisk::Exit:
                return workText(WorkText::UnwrittenExitOne, english);
            case UnwrittenRisk::PortSelect:
                return workText(WorkText::UnwrittenPortOne, english);
            case UnwrittenRisk::Family:
                return workText(WorkText::UnwrittenFamilyOne, english).arg(family);
        }
    }
    // Any count other than one, including zero, uses the general texts with the count as the
    // argument.
    switch (risk) {
        case UnwrittenRisk::Exit:
            return textFor(TextId::UnwrittenExit, english).arg(count);
        case UnwrittenRisk::PortSelect:
            return textFor(TextId::UnwrittenPort, english).arg(count);
        case UnwrittenRisk::Family:
            break;
    }
    // Family leaves the switch to reach this line; QString::arg fills the lowest-numbered marker
    // first, so the count goes there and the family goes into the next one.
    return textFor(TextId::UnwrittenFamily, english).arg(count).arg(family);
}

}  // namespace params
