#pragma once

#include "Family.h"

#include <QString>

// Parameter definitions of the two drive families, looked up by family, language and number.
namespace params {

using ::Family;

// Any family text other than "DV730" uses the DV410 table (the state before a drive has answered).
inline Family familyOf(const QString &familyText)
{
    return familyText == QLatin1String("DV730") ? Family::DV730 : Family::DV410;
}

constexpr int kParamCount = 90;  // numbers 0..89 in both tables

struct Range
{
    qint32 min = 0;
    qint32 max = 0;
};

QString label(Family f, bool english, int n);  // "02：位置ﾙｰﾌﾟｹﾞｲﾝ" / "02 Position Loop Gain"
QString rangeText(Family f, int n);  // "10/9999"
Range range(Family f, int n);        // both ends as whole numbers
bool restartMark(Family f, int n);
QString tag(Family f, int n);  // the tag column: "T", "S", "H" or empty
// The start value: the range minimum when it is 1 or more, else "0".
QString defaultValue(Family f, int n);
// The help paragraph of n (0..49); empty for 50..89.
QString helpText(Family f, bool english, int n);

// The number of parameters the family has: 80 for DV410, 90 for DV730.
inline int familyCount(Family f)
{
    return f == Family::DV730 ? 90 : 80;
}

namespace data {
struct RawDef
{
    const char16_t *ja;
    const char16_t *en;
    const char *range;
    bool restart;
    const char *tag;
};
extern const RawDef kDV410[kParamCount];
extern const RawDef kDV730[kParamCount];
}  // namespace data

}  // namespace params
