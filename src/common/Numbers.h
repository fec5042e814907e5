#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Number reading and formatting shared by every subsystem. All of it is locale-free.
namespace num {

// The leading decimal number of a text: leading blanks skipped, optional sign, digits with an
// optional point and exponent; reading stops at the first other character. No number gives 0.
double leadingNumber(const QString &text);

// Rounds to the nearest 32-bit integer, halves to the even neighbour; saturates at the limits.
qint32 roundHalfEven32(double v);

// leadingNumber followed by roundHalfEven32: the whole-number reading of a typed text.
qint32 wholeNumber(const QString &text);

// Decimal text of the number as read (not rounded): "007" gives "7", "12abc" "12", "12.5" "12.5".
QString numberText(const QString &text);

// The general number format of the files: shortest round-trip form with up to 15 significant
// digits, and a leading blank for zero and positive values (" 1000", "-7", " 20.6611570247934").
QString formatGeneral(double v);

// Upper-case hexadecimal without prefix and leading zeros; negative values as eight digits.
QString hex32(qint32 v);
// Upper-case hexadecimal of a 16-bit value; negative values as four digits (FFFF for -1).
QString hex16(qint16 v);

// Receive-side field decoding: 9+ chars 0; 5..8 chars padded to 8, "0000" prefix read as
// unsigned 16-bit, otherwise two's-complement 32-bit; 1..4 chars two's-complement 16-bit.
// Reading stops at the first non-hex character.
qint32 HexToLng(const QByteArray &text);
inline qint32 HexToLng(const QString &text)
{
    return HexToLng(text.toLatin1());
}

// Clamps to the signed 16-bit range.
qint16 clip16(qint64 v);

}  // namespace num
