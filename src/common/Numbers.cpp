/*
 * Reads and writes numbers in fixed, locale-independent forms. A hand-written scanner finds the
 * span of the leading decimal number, and strtod converts only that ASCII span. The rounding,
 * clamping and hex helpers build on these readings. HexToLng chooses between a signed 16-bit,
 * unsigned 16-bit and signed 32-bit reading by the field's length and leading zeros.
 */
#include "Numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace num {

namespace {

// Length of the leading number in text starting at pos (after blanks), or 0 when none.
qsizetype scanNumber(const QString &t, qsizetype pos)
{
    qsizetype i = pos;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count, because QChar::isDigit also accepts digits of other scripts, which
    // strtod would not read.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && t[j].unicode() < 128 && t[j].isDigit()) {
            ++j;
            ++frac;
        }
        // A point with no digits on either side is not a number. For "." or ".e5", i stays on the
        // point, digits is 0 and the scan returns 0.
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only with at least one digit. In "12e" or "12e+" the scan ends before the
    // e, so the text reads as 12.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-'))
            ++j;
        qsizetype exp = 0;
        while (j < n && t[j].unicode() < 128 && t[j].isDigit()) {
            ++j;
            ++exp;
        }
        if (exp > 0)
            i = j;
    }
    // The length includes the sign but not the blanks before pos, so text.mid(pos, length) is
    // exactly the number.
    return i - pos;
}

qsizetype skipBlanks(const QString &t)
{
    qsizetype i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    return i;
}

}  // namespace

double leadingNumber(const QString &text)
{
    const qsizetype start = skipBlanks(text);
    const qsizetype len = scanNumber(text, start);
    if (len == 0)
        return 0.0;
    // The span holds only ASCII sign, digits, point and e, so the Latin-1 conversion loses
    // nothing.
    const QByteArray ascii = text.mid(start, len).toLatin1();
    const double v = std::strtod(ascii.constData(), nullptr);
    // An overflowing text such as "1e999" comes back from strtod as infinity. It is replaced by
    // the largest finite double of the same sign, so callers never see an infinity.
    return std::isfinite(v)
               ? v
               : (v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max());
}

qint32 roundHalfEven32(double v)
{
    if (std::isnan(v))
        return 0;
    // The limits are checked before the cast, because converting an out-of-range double to qint32
    // is undefined. NaN is caught first since it fails both comparisons.
    if (v >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    // For example, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return static_cast<qint32>(std::nearbyint(v));  // default rounding mode: half to even
}

qint32 wholeNumber(const QString &text)
{
    return roundHalfEven32(leadingNumber(text));
}

QString numberText(const QString &text)
{
    const double v = leadingNumber(text);
    // Also catches -0.0, which compares equal to 0.0, so "-0" or "-0.0" yields "0" and never "-0".
    if (v == 0.0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString formatGeneral(double v)
{
    QString s = QString::number(v, 'g', 15);
    // QString::number writes a negative zero with its sign, which would otherwise get no leading
    // blank and show as "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    if (!s.startsWith(u'-'))
        s.prepend(u' ');
    return s;
}

QString hex32(qint32 v)
{
    // The cast to unsigned makes -1 print as FFFFFFFF instead of "-1".
    return QString::number(static_cast<quint32>(v), 16).toUpper();
}

QString hex16(qint16 v)
{
    return QString::number(static_cast<quint16>(v), 16).toUpper();
}

namespace {

// Value of the leading hex digits of text; reading stops at the first other character.
quint32 leadingHex(const QByteArray &text)
{
    quint32 value = 0;
    for (const char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        // Shifting drops the top bits, so of more than eight digits only the last eight would
        // survive. HexToLng passes at most eight.
        value = (value << 4) | static_cast<quint32>(d);
    }
    return value;
}

}  // namespace

qint32 HexToLng(const QByteArray &text)
{
    const qsizetype len = text.size();
    // A typical trace: "FFFF" (four characters) gives -1. "0FFFF" is padded to "0000FFFF" and
    // gives 65535. "FFFFFFFF" gives -1 as a 32-bit value.
    if (len == 0 || len >= 9)
        return 0;
    if (len <= 4)
        return static_cast<qint16>(static_cast<quint16>(leadingHex(text)));
    const QByteArray padded = QByteArray(8 - len, '0') + text;
    if (padded.startsWith("0000"))
        return static_cast<qint32>(leadingHex(padded.mid(4)) & 0xFFFF);
    return static_cast<qint32>(leadingHex(padded));
}

qint16 clip16(qint64 v)
{
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return static_cast<qint16>(v);
}

}  // namespace num
