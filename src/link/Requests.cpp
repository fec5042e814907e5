#include "Requests.h"

#include "Numbers.h"

namespace {

void queue(AppGlobals &g, const QByteArray &command)
{
    g.SendBuf = command;
    FrameMk(g);
}

// A memory-viewer address: the box text completes "FFFF0000" from the right.
QByteArray viewerAddress(const QString &box)
{
    const QByteArray text = box.toLatin1();
    const qsizetype keep = qMax<qsizetype>(0, 8 - text.size());
    return QByteArrayLiteral("FFFF0000").left(keep) + text;
}

QByteArray hexOfText(const QString &text)
{
    return num::hex32(num::wholeNumber(text)).toLatin1();
}

}  // namespace

void FrameMk(AppGlobals &g)
{
    g.SendBuf = QByteArray(1, STX) + "99;" + g.SendBuf + QByteArray(1, EOT);
}

void ReqS(AppGlobals &g)
{
    g.ReqKind = QStringLiteral("S");
    queue(g, "S");
}

void ReqALM(AppGlobals &g)
{
    g.ReqKind = QStringLiteral("ALM");
    queue(g, "ALM");
}

void ReqIO(AppGlobals &g)
{
    g.ReqKind = QStringLiteral("IO");
    queue(g, "IO");
}

void ReqMALARM(AppGlobals &g)
{
    g.ReqKind = QStringLiteral("MALARM");
    queue(g, "MALARM");
}

void ReqR(AppGlobals &g)
{
    g.ReqKind = QStringLiteral("R");
    queue(g, g.PrmBlock == 0 ? QByteArrayLiteral("R;00") : QByteArrayLiteral("R;01"));
}

void ReqVV(AppGlobals &g, const QString &adr0, const QString &adr1)
{
    g.ReqKind = QStringLiteral("VV");
    queue(g, "VV;" + viewerAddress(adr0) + ';' + viewerAddress(adr1) + ';');
}

void ReqT(AppGlobals &g, int edge, int source, int statusIndex)
{
    // All three values are 16-bit on the wire: a negative one goes out as four hex digits.
    const auto c =
        static_cast<qint16>(g.SamplingRunFlag * 128 + g.DialPosition[2] * 32 + edge * 8 + source);
    queue(g, "T;" + num::hex16(c).toLatin1() + ';' + num::hex16(g.TriggerPosition).toLatin1() +
                 ';' + num::hex16(static_cast<qint16>(statusIndex)).toLatin1());
}

void ReqMON(AppGlobals &g, int index)
{
    queue(g, "MON;" + num::hex16(static_cast<qint16>(index)).toLatin1());
}

bool ReqW(AppGlobals &g, const ParamBoxes &boxes)
{
    QByteArray cmd;
    if (g.PrmBlock == 0) {
        cmd = "W;00;";
        // DV410 boxes tagged "H" already hold hexadecimal text.
        const bool typedHex = g.isDV410();
        for (int i = 0; i <= 49; ++i) {
            const QString text = boxes.text(i);
            cmd += (typedHex && boxes.tag(i) == QLatin1String("H") ? text.toLatin1()
                                                                   : hexOfText(text)) +
                   ';';
        }
    } else {
        cmd = "W;01;";
        const int last = g.isDV730() ? 89 : 79;
        for (int i = 50; i <= last; ++i)
            cmd += hexOfText(boxes.text(i)) + ';';
    }
    cmd.chop(1);
    queue(g, cmd);
    if (g.EepWriteState == 0) {
        g.EepWriteState = 1;
        return true;
    }
    return false;
}
