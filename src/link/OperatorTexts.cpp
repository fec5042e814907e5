/*
 * Turns raw frames into operator text. traceText names control characters. answerCode reads a
 * one-field answer's code, which answerLine and isRefusedStop build on.
 */
#include "OperatorTexts.h"

#include "Framing.h"
#include "Texts.h"

QString traceText(const QByteArray &frame)
{
    QString out;
    out.reserve(frame.size());
    for (const char ch : frame) {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters as their names: the Unicode control pictures are missing from
        // the fonts a technician's machine usually has and would show as empty boxes.
        if (c == 0x02)
            out += QStringLiteral("<STX>");
        else if (c == 0x03)
            out += QStringLiteral("<ETX>");
        else if (c == 0x04)
            out += QStringLiteral("<EOT>");
        else if (c < 32 || c == 127)
            out += QStringLiteral("<%1>").arg(c, 2, 16, QChar(u'0')).toUpper();
        else
            out += QChar(c);
    }
    return out;
}

int answerCode(const QByteArray &frame)
{
    // Only answer frames begin with STX.
    if (!frame.startsWith(framing::STX))
        return -1;
    const framing::Answer a = framing::parseAnswer(frame);
    // A code answer has its word and exactly one field. Anything with more or fewer fields is not
    // a code.
    if (a.kind.isEmpty() || a.fields.size() != 1)
        return -1;
    const QByteArray &f = a.fields.first();
    // Only the exact texts count, so "01" gives -1.
    return f == "0" ? 0 : f == "1" ? 1 : f == "2" ? 2 : -1;
}

QString answerLine(const QByteArray &frame, bool english)
{
    QString line = traceText(frame);
    switch (answerCode(frame)) {
        case 1:
            line += u' ' + textFor(TextId::AnswerRefused, english);
            break;
        case 2:
            line += u' ' + textFor(TextId::AnswerUnknown, english);
            break;
        default:
            break;
    }
    return line;
}

bool isRefusedStop(const QByteArray &frame)
{
    // The answer must carry refusal code 1 and the word JOGOFF.
    return answerCode(frame) == 1 && framing::parseAnswer(frame).kind == "JOGOFF";
}
