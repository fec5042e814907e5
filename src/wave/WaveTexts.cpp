/*
 * Holds the English and Japanese texts for each WaveText in one table and looks them up by id and
 * language. %1 to %3 mark places for the caller's values, and in the refusal texts \r separates
 * the file from the message.
 */
#include "WaveTexts.h"

#include "TextTable.h"

namespace {

using Entry = TextEntry<WaveText>;

constexpr Entry kTexts[] = {
    {WaveText::RecordNote, u"record: %1 ms/sample, trigger position %2",
     u"記録: %1 ms/サンプル, トリガ位置 %2"},
    {WaveText::RefScaleDrive, u"reference compared in the drive's full scale",
     u"基準波形はドライブのフルスケールで比較"},
    {WaveText::RefScaleFile, u"reference compared in physical units", u"基準波形は物理単位で比較"},
    {WaveText::RefRefusedTimeBase,
     u"%1\rThe reference was recorded at %2 ms/sample, the record at %3 ms/sample. It is not "
     u"compared.",
     u"%1\r基準波形は %2 ms/サンプル、記録は %3 ms/サンプルです。比較しません。"},
    {WaveText::RefRefusedFamily,
     u"%1\rA waveform data file holds no full-scale values: the record is of a %2, the drive "
     u"on the line a %3. Use a CSV file as the reference.",
     u"%1\r波形ﾃﾞｰﾀのﾌｧｲﾙにはフルスケールがありません。記録は %2、接続中のドライブは %3 です。"
     u"CSV ファイルを基準波形にしてください。"},
    {WaveText::RefRefusedUnreadable,
     u"%1\rThe file cannot be read or ends before all samples. It is not used as the reference.",
     u"%1\rファイルを読めないか、全サンプルがそろっていません。基準波形にしません。"},
    {WaveText::RefRefusedTitle, u"Reference", u"基準波形"},
};

}  // namespace

QString waveText(WaveText id, bool english)
{
    // lookUpText picks the entry for id from kTexts in the chosen language.
    return lookUpText(kTexts, id, english);
}
