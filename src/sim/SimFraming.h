#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The drive's side of the wire, written from the frame formats and sharing nothing with the
// program's link: requests are STX "99;" command EOT, answers STX "99;" body ETX.
//
// SimFraming turns received bytes into the command texts of complete requests addressed to this
// drive. Dropped without a trace: bytes outside a frame, a frame broken by another control
// character or longer than kMaxFrame bytes, a station number other than "99".
class SimFraming
{
public:
    static constexpr char kStx = 0x02;
    static constexpr char kEtx = 0x03;
    static constexpr char kEot = 0x04;
    static constexpr int kMaxFrame = 1024;

    // Feeds received bytes (any chunking); returns the command texts (the part between "99;" and
    // EOT) of the requests they complete, in order.
    QByteArrayList feed(const QByteArray &bytes);

    static QByteArray frame(const QByteArray &body);
    // An operating command's answer body: the word and its result code.
    static QByteArray ack(const QByteArray &word, int code);

private:
    QByteArray m_rx;
    bool m_inFrame = false;
};

// Number fields of answers and arguments of requests.
namespace SimField {

// The program reads 1..4 digits as signed 16-bit and 8 digits as signed 32-bit (upper half
// 0000: unsigned 16-bit), so 32-bit words always go out as 8 digits and 16-bit values as 4
// digits, widening to 8 digits when a value does not fit.
QByteArray word8(quint32 v);
QByteArray num4(qint64 v);
QByteArray byte2(quint8 v);

// Rounds to a whole number within 32 bits; 0 for what is not finite.
qint64 roundToInt(double v);
// Wraps a position count into the 32 bits the drive reports.
quint32 wrap32(double v);
qint16 clip16(double v);

// 1..8 hexadecimal digits, as the program writes 32-bit values (eight digits carry the sign).
bool arg32(const QByteArray &t, qint32 *out);
// 1..4 hexadecimal digits of a 16-bit value (FFFF is -1).
bool arg16(const QByteArray &t, qint32 *out);
// A command word: 1 to 16 letters and digits.
bool isWord(const QByteArray &w);

}  // namespace SimField
