#include "WaveCapture.h"

#include "AppGlobals.h"
#include "Numbers.h"

QByteArray ReqT(const AppGlobals &g, int edge, int source, int statusIndex)
{
    // A negative value goes out as four hex digits.
    const auto c =
        static_cast<qint16>(g.SamplingRunFlag * 128 + g.DialPosition[2] * 32 + edge * 8 + source);
    return "T;" + num::hex16(c).toLatin1() + ';' + num::hex16(g.TriggerPosition).toLatin1() + ';' +
           num::hex16(static_cast<qint16>(statusIndex)).toLatin1();
}
