#pragma once

#include "Texts.h"

#include <QString>

namespace params {

// The name part of a parameter label ("Position Loop Gain" / "位置ﾙｰﾌﾟｹﾞｲﾝ"), without the number
// and its separator; empty for parameters without a name and for the two DV410 names (14, 29)
// that the editor shows only in maintenance mode.
QString paramName(const QString &family, bool english, int n, bool maintenance);

}  // namespace params
