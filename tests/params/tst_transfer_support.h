#pragma once

#include "LinkRig.h"
#include "Numbers.h"
#include "ParamTransfer.h"
#include "Requests.h"
#include "StatusHandler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The editor's boxes and buttons as the transfer reaches them, with the start-up DV410 tags.
struct FakeEditor
{
    QStringList text = QStringList(90, QStringLiteral("0"));
    QStringList tag = QStringList(90);
    bool readOn = true;
    bool writeOn = true;

    FakeEditor()
    {
        for (int n : {30, 34, 35, 36, 37, 38, 39})
            tag[n] = QStringLiteral("H");
        tag[15] = tag[16] = QStringLiteral("T");
    }
    ParamEditorAccess access()
    {
        return {[this](int n) { return text.at(n); },
                [this](int n, const QString &t) { text[n] = t; },
                [this](int n) { return tag.at(n); },
                [this](bool on) { readOn = on; },
                [this](bool on) { writeOn = on; },
                [this] { return readOn; },
                [this] { return writeOn; }};
    }
};

// The transfer on a link, with the editor stood in for and the status handler beside it.
template <class Line = FakeSerialLine>
struct TransferRig : LinkRig<Line>
{
    using LinkRig<Line>::LinkRig;
    FakeEditor editor;
    StatusHandler statusHandler{this->g, this->link};
    ParamTransfer transfer{this->g, this->link, this->prompt, editor.access()};
};

// Answer frames as the drive sends them, and the command of a request frame.
namespace frames {

// STX "01;" kind ";" fields ETX.
inline QByteArray answer(const QByteArray &kind, const QList<QByteArray> &fields = {})
{
    QByteArray frame = QByteArray(1, STX) + "01;" + kind;
    for (const QByteArray &f : fields)
        frame += ';' + f;
    return frame + ETX;
}

// A status answer: status word, motor model number, and the family text.
inline QByteArray status(const QString &family, quint32 word, int model)
{
    return answer(
        "S", {num::hex32(static_cast<qint32>(word)).toLatin1(), "0", num::hex32(model).toLatin1(),
              "0", "0", "0", "0", "1E4", "1770", "V1.00", family.toLatin1()});
}

// What the test drive holds: parameter n is 3n, except a negative one (2) and one that a DV410
// keeps in hexadecimal (30).
inline qint32 driveValue(int n)
{
    return n == 2 ? -5 : n == 30 ? 26 : 3 * n;
}

// The answer to "R;00" (first 0) or "R;01" (first 50); field 0 is not a value. Small values
// come as four digits, negative ones as eight.
inline QByteArray readBlock(int first, int last)
{
    QList<QByteArray> fields{"0"};
    for (int n = first; n <= last; ++n) {
        const qint32 v = driveValue(n);
        fields << (v < 0 ? num::hex32(v) : num::hex32(v).rightJustified(4, u'0')).toLatin1();
    }
    return answer("R", fields);
}

// The command of a request frame: STX "99;" command EOT.
inline QByteArray command(const QByteArray &frame)
{
    return frame.mid(4, frame.size() - 5);
}

}  // namespace frames
