/*
 * Builds request frames and splits answer frames into their word and fields, all from 1-based
 * positions and control-character terminators. FrameMk and commandOf build and strip requests.
 * parseAnswer and parseTyped both walk an answer with DtMk, field by field, until a control
 * character ends one.
 */
#include "Framing.h"

#include "Numbers.h"

namespace framing {

QByteArray FrameMk(const QByteArray &command)
{
    return QByteArray(1, STX) + "99;" + command + QByteArray(1, EOT);
}

QByteArray commandOf(const QByteArray &frame)
{
    // STX plus "99;" is four characters, and "99;" alone is three. For STX "99;R;00" EOT, begin is
    // 4 and the scan stops at EOT, giving "R;00".
    const qsizetype begin = frame.startsWith(STX) ? 4 : 3;
    qsizetype end = begin;
    while (end < frame.size() && static_cast<uchar>(frame[end]) >= 0x20)
        ++end;
    return frame.mid(begin, end - begin);
}

QByteArray kindOf(const QByteArray &command)
{
    const qsizetype semicolon = command.indexOf(';');
    return semicolon < 0 ? command : command.left(semicolon);
}

QByteArray DtMk(const QByteArray &src, int &pos, int &more)
{
    // A pos at or past the last character reads nothing, which keeps a frame's final terminator
    // out of every field.
    if (pos >= src.size()) {
        more = 0;
        return {};
    }
    if (pos < 1)
        pos = 1;
    QByteArray field;
    while (pos <= src.size()) {
        const char c = src.at(pos - 1);
        ++pos;
        if (c == ';')
            return field;
        if (static_cast<unsigned char>(c) < 32) {
            more = 0;
            return field;
        }
        field += c;
    }
    // Text without a terminator (stale input): the rest is the last field.
    more = 0;
    return field;
}

Answer parseAnswer(const QByteArray &frame)
{
    Answer a;
    // Position 5 (index 4) is the first character after STX and "99;".
    int pos = 5;
    int more = 1;
    a.kind = DtMk(frame, pos, more);
    while (more == 1)
        a.fields << DtMk(frame, pos, more);
    return a;
}

bool isHexField(const QByteArray &field)
{
    for (const char c : field) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

bool isNumericKind(const QByteArray &kind)
{
    static const QList<QByteArray> numeric{"S", "ALM", "MALARM", "IO", "VV", "T", "MON", "R", "W"};
    return numeric.contains(kind);
}

TypedAnswer parseTyped(const QByteArray &frame)
{
    TypedAnswer a;
    int pos = 5;
    int more = 1;
    a.kind = DtMk(frame, pos, more);
    const bool status = a.kind == "S";
    const bool numeric = isNumericKind(a.kind);
    while (more == 1) {
        // A values size of 9 means the next field is the one at index 9.
        if (status && !a.hasTexts && a.values.size() == 9) {
            // Version and family are text; they take the places of fields 9 and 10, once, so a
            // longer answer keeps its later fields at their own positions.
            a.version = DtMk(frame, pos, more);
            a.values << 0;
            // An answer that ends after the version keeps hasTexts with an empty family.
            if (more == 1) {
                a.family = DtMk(frame, pos, more);
                a.values << 0;
            }
            a.hasTexts = true;
            continue;
        }
        const QByteArray field = DtMk(frame, pos, more);
        if (numeric && !isHexField(field))
            a.bad = true;
        // The value is appended even for a bad field, so the later fields keep their positions.
        a.values << num::HexToLng(field);
    }
    return a;
}

}  // namespace framing
