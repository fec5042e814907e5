/*
 * Decides which boxes hold hexadecimal text and converts between box texts and 32-bit values. Each
 * AppGlobals overload only forwards g.DriveFamily to the family overload, so both kinds of caller
 * follow one rule.
 */
#include "EditorAccess.h"

#include "AppGlobals.h"
#include "Numbers.h"

#include <limits>

namespace params {

bool isHexEntry(const AppGlobals &g, const QString &tag)
{
    return isHexEntry(g.DriveFamily, tag);
}

bool isHexEntry(const QString &family, const QString &tag)
{
    return family == QLatin1String("DV410") && tag == QLatin1String("H");
}

qint64 hexValue(const QString &text)
{
    qsizetype i = 0;
    // Only blanks and tabs are skipped, and at most one sign is taken.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The ceiling is 2^32, one above the largest unsigned 32-bit value; since v never exceeds it
    // before the multiply, v * 16 + d cannot overflow qint64.
    constexpr qint64 kCeiling = qint64(std::numeric_limits<quint32>::max()) + 1;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else
            break;
        v = qMin(v * 16 + d, kCeiling);
    }
    return negative ? -v : v;
}

qint32 boxValue(const AppGlobals &g, const QString &text, const QString &tag)
{
    return boxValue(g.DriveFamily, text, tag);
}

qint32 boxValue(const QString &family, const QString &text, const QString &tag)
{
    if (!isHexEntry(family, tag))
        return num::wholeNumber(text);
    // Eight hex digits are a 32-bit pattern, as on the wire.
    const qint64 v = hexValue(text);
    // A saturated or too long value gives -1, the same bits as FFFFFFFF.
    if (v > qint64(std::numeric_limits<quint32>::max()))
        return -1;
    if (v < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    // Going through quint32 keeps the bit pattern: "FFFFFFFF" (4294967295) becomes -1 and
    // "80000000" the qint32 minimum, while "-5" stays -5.
    return static_cast<qint32>(static_cast<quint32>(v));
}

QString valueText(const AppGlobals &g, qint32 value, const QString &tag)
{
    return valueText(g.DriveFamily, value, tag);
}

QString valueText(const QString &family, qint32 value, const QString &tag)
{
    return isHexEntry(family, tag) ? num::hex32(value) : QString::number(value);
}

}  // namespace params
