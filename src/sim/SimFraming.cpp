/*
 * Reassembles request frames from received bytes and formats answer frames and number fields. feed
 * keeps its partial frame and in-frame flag between calls, so a request split across chunks still
 * completes. The SimField helpers convert between the drive's doubles and integers and the
 * hexadecimal texts of answers and arguments.
 */
#include "SimFraming.h"

#include <algorithm>
#include <cmath>

namespace {

bool hexDigits(const QByteArray &t, int maxDigits)
{
    if (t.isEmpty() || t.size() > maxDigits)
        return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

}  // namespace

QByteArrayList SimFraming::feed(const QByteArray &bytes)
{
    QByteArrayList commands;
    for (const char c : bytes) {
        // STX always starts afresh, even inside a frame, so an unfinished request is abandoned for
        // the new one.
        if (c == kStx) {
            m_rx.clear();
            m_inFrame = true;
            continue;
        }
        if (!m_inFrame)
            continue;  // line noise between frames
        if (c == kEot) {
            m_inFrame = false;
            if (m_rx.startsWith("99;"))
                commands << m_rx.mid(3);  // otherwise another station, or a broken prefix
            continue;
        }
        // ETX, any other control character or DEL ends the frame unread; the size check drops a
        // frame once its kMaxFrame+1st byte arrives.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || m_rx.size() >= kMaxFrame) {
            m_inFrame = false;  // a broken or overlong frame is dropped whole
            continue;
        }
        m_rx += c;
    }
    return commands;
}

QByteArray SimFraming::frame(const QByteArray &body)
{
    return kStx + QByteArray("99;") + body + kEtx;
}

QByteArray SimFraming::ack(const QByteArray &word, int code)
{
    return word + ';' + QByteArray::number(code);
}

namespace SimField {

QByteArray word8(quint32 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(8, '0');
}

QByteArray num4(qint64 v)
{
    v = std::clamp<qint64>(v, INT32_MIN, INT32_MAX);
    // Example: -1 becomes FFFF through the 16-bit casts; 40000 does not fit and goes out as
    // 00009C40.
    if (v < -32768 || v > 32767)
        return word8(static_cast<quint32>(static_cast<qint32>(v)));
    return QByteArray::number(static_cast<quint16>(static_cast<qint16>(v)), 16)
        .toUpper()
        .rightJustified(4, '0');
}

QByteArray byte2(quint8 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(2, '0');
}

qint64 roundToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::llround(std::clamp(v, -2147483648.0, 2147483647.0));
}

quint32 wrap32(double v)
{
    if (!std::isfinite(v))
        return 0;
    // fmod keeps the sign, and the casts through qint64 turn a negative remainder into its
    // two's-complement word: -1.0 becomes FFFFFFFF.
    return static_cast<quint32>(static_cast<qint64>(std::fmod(std::round(v), 4294967296.0)));
}

qint16 clip16(double v)
{
    return static_cast<qint16>(std::clamp<qint64>(roundToInt(v), -32768, 32767));
}

bool arg32(const QByteArray &t, qint32 *out)
{
    if (!hexDigits(t, 8))
        return false;
    *out = static_cast<qint32>(t.toUInt(nullptr, 16));
    return true;
}

bool arg16(const QByteArray &t, qint32 *out)
{
    if (!hexDigits(t, 4))
        return false;
    *out = static_cast<qint16>(static_cast<quint16>(t.toUInt(nullptr, 16)));
    return true;
}

bool isWord(const QByteArray &w)
{
    if (w.isEmpty() || w.size() > 16)
        return false;
    return std::all_of(w.begin(), w.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

}  // namespace SimField
