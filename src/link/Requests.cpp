/*
 * Builds the bare command texts of the polling cycle, with no framing. Only ReqR, ReqVV and ReqMON
 * take arguments, and they are formatted here.
 */
#include "Requests.h"

#include "Numbers.h"

namespace {

// A memory-viewer address: the box text completes "FFFF0000" from the right.
QByteArray viewerAddress(const QString &box)
{
    const QByteArray text = box.toLatin1();
    // The box text fills the right end of eight characters: "12AB" keeps the first four of
    // "FFFF0000" and gives "FFFF12AB", an empty box gives "FFFF0000", and eight or more characters
    // are kept unchanged.
    const qsizetype keep = qMax<qsizetype>(0, 8 - text.size());
    return QByteArrayLiteral("FFFF0000").left(keep) + text;
}

}  // namespace

QByteArray ReqS()
{
    return QByteArrayLiteral("S");
}

QByteArray ReqALM()
{
    return QByteArrayLiteral("ALM");
}

QByteArray ReqIO()
{
    return QByteArrayLiteral("IO");
}

QByteArray ReqMALARM()
{
    return QByteArrayLiteral("MALARM");
}

QByteArray ReqR(int block)
{
    return block == 0 ? QByteArrayLiteral("R;00") : QByteArrayLiteral("R;01");
}

QByteArray ReqVV(const QString &adr0, const QString &adr1)
{
    return "VV;" + viewerAddress(adr0) + ';' + viewerAddress(adr1) + ';';
}

QByteArray ReqMON(int index)
{
    return "MON;" + num::hex16(static_cast<qint16>(index)).toLatin1();
}
