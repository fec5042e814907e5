/*
 * Holds the English and Japanese wording of each AddedText id in one constant table and looks
 * texts up by id. addedText scans the table in order and returns the first row with the id,
 * converting the chosen UTF-16 literal to a QString. An id with no row yields an empty string, and
 * the %1 and %2 placeholders are left for the caller to fill.
 */
#include "AddedTexts.h"

namespace {

// One row of the table: an id and its two texts as null-terminated UTF-16 literals.
struct Entry
{
    AddedText id;
    const char16_t *en;
    const char16_t *ja;
};

// The lookup is linear, so rows need not follow the enum's order; a second row with the same id
// would never be found.
constexpr Entry kTexts[] = {
    {AddedText::AllFilesFilter, u"All files (*)|*", u"すべてのファイル (*)|*"},
    {AddedText::PortTriedNumber, u"Tried: port %1 (%2).", u"試したポート：%1 (%2)"},
    {AddedText::PortTriedPath, u"Tried: %1.", u"試したポート：%1"},
    {AddedText::PortTriedNoDevice, u"Tried: port %1 (no device has this number).",
     u"試したポート：%1 (この番号のデバイスはありません)"},
    {AddedText::PortListHeading, u"Serial ports on this computer:",
     u"このコンピュータのシリアルポート："},
    {AddedText::PortColumnDevice, u"Device", u"デバイス"},
    {AddedText::PortColumnDescription, u"Description", u"説明"},
    {AddedText::PortColumnMaker, u"Maker", u"メーカー"},
    {AddedText::PortColumnSerial, u"Serial number", u"シリアル番号"},
    {AddedText::PortColumnDrive, u"Drive", u"ドライブ"},
    {AddedText::PortNoneFound, u"The system lists no serial port.",
     u"シリアルポートが見つかりません。"},
    {AddedText::FindDrive, u"Find drive", u"ドライブを探す"},
    {AddedText::FindTrying, u"Trying %1 ...", u"%1 を確認中..."},
    {AddedText::FindNoDrive, u"No DV410 or DV730 answered.", u"DV410/DV730は応答しませんでした。"},
    {AddedText::FindFound, u"A drive answered on %1 port(s).",
     u"%1個のポートでドライブが応答しました。"},
    {AddedText::ProbeAnswered, u"%1 %2", u"%1 %2"},
    {AddedText::ProbeNoAnswer, u"no answer", u"応答なし"},
    {AddedText::ProbeOtherAnswer, u"not a DV410/DV730 (%1)", u"DV410/DV730以外 (%1)"},
    {AddedText::ProbeInUse, u"in use", u"使用中"},
    {AddedText::ProbeNotOpened, u"cannot be opened", u"開けません"},
    {AddedText::ProbeOwnPort, u"open in this program", u"このプログラムで使用中"},
    {AddedText::WindowTile, u"Tile", u"並べて表示"},
    {AddedText::WindowCascade, u"Cascade", u"重ねて表示"},
    {AddedText::WindowStandardLayout, u"Standard layout", u"標準の配置"},
};

}  // namespace

QString addedText(AddedText id, bool english)
{
    // The english flag picks the column; for example, FindTrying with english false gives "%1
    // を確認中...".
    for (const Entry &e : kTexts)
        if (e.id == id)
            return QString::fromUtf16(english ? e.en : e.ja);
    // Reached only by an id that has no row.
    return {};
}
