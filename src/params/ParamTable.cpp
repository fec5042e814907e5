/*
 * Looks up each parameter's names, range, restart mark and tag in the raw table of its family.
 * Range ends and the default are derived from the range text.
 */
#include "ParamTable.h"

#include "Numbers.h"

namespace params {

namespace {

const data::RawDef &def(Family f, int n)
{
    // Any family other than DV730 uses the DV410 table; n must be 0..89.
    return f == Family::DV730 ? data::kDV730[n] : data::kDV410[n];
}

qint32 readEnd(const QString &text)
{
    return num::wholeNumber(text);
}

}  // namespace

QString label(Family f, bool english, int n)
{
    const auto &d = def(f, n);
    return QString::fromUtf16(english ? d.en : d.ja);
}

QString rangeText(Family f, int n)
{
    return QString::fromLatin1(def(f, n).range);
}

Range range(Family f, int n)
{
    const QString r = rangeText(f, n);
    const qsizetype slash = r.indexOf(u'/');
    // "10/9999" gives min 10 and max 9999.
    return {readEnd(r.left(slash)), readEnd(r.mid(slash + 1))};
}

bool restartMark(Family f, int n)
{
    return def(f, n).restart;
}

QString tag(Family f, int n)
{
    return QString::fromLatin1(def(f, n).tag);
}

QString defaultValue(Family f, int n)
{
    const qint32 v = range(f, n).min;
    // "10/9999" gives "10"; a minimum of 0 or below, such as "-50/50", gives "0".
    return v > 0 ? QString::number(v) : QStringLiteral("0");
}

}  // namespace params
