#pragma once

#include <QByteArray>
#include <QList>

// The frames on the line, without state and without any transport: commands in, request frames
// out; answer frames in, kind word and fields out. The link, the transfers and the tests all
// read and build frames through these functions only.
namespace framing {

// Framing characters.
constexpr char STX = 0x02;
constexpr char ETX = 0x03;  // ends an answer
constexpr char EOT = 0x04;  // ends a request; also accepted as the end of an answer

// The request frame of a bare command: STX "99;" command EOT.
QByteArray FrameMk(const QByteArray &command);

// The bare command of a request frame (STX, station and separator, and the terminator taken
// off): "R;00" of STX "99;R;00" EOT. Text without the STX is taken from its separator on.
QByteArray commandOf(const QByteArray &frame);

// The command word of a bare command: "R" of "R;00", "VV" of "VV;FFFF8000;FFFF8004;".
QByteArray kindOf(const QByteArray &command);

// The next field of src, read from the 1-based position pos up to its terminator (";" or any
// control character). pos moves past the terminator; more becomes 0 when a control character
// ended the field. The last character of src is never read as part of a field: in a frame it is
// the terminator, and with pos there the result is "" with more cleared.
QByteArray DtMk(const QByteArray &src, int &pos, int &more);

// An answer frame split as the receive path reads it: the kind word, then the fields in frame
// order (text, not yet converted).
struct Answer
{
    QByteArray kind;
    QList<QByteArray> fields;
};
Answer parseAnswer(const QByteArray &frame);

// True for a field that holds only hexadecimal digits (an empty field is a value of 0). One
// character changed on the line makes a field fail this, where reading up to it would give a
// plausible but wrong value.
bool isHexField(const QByteArray &field);

// True for answer kinds whose data fields are all numbers (a status answer's fields 9 and 10
// excepted); the answers to other commands are shown as they came and not converted.
bool isNumericKind(const QByteArray &kind);

// An answer frame with its numeric fields converted (HexToLng) in frame order. In a status
// answer, fields 9 and 10 are the version and family texts and take no place in values' meaning
// (their positions hold 0). bad is set when a field of a numeric kind is not hexadecimal text:
// such an answer is not to be used at all.
struct TypedAnswer
{
    QByteArray kind;
    QList<qint32> values;
    bool hasTexts = false;
    QByteArray version;
    QByteArray family;
    bool bad = false;
};
TypedAnswer parseTyped(const QByteArray &frame);

}  // namespace framing
