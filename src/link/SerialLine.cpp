/*
 * Maps a one-based port number to a /dev/ttyS path: 1 gives /dev/ttyS0.
 */
#include "SerialLine.h"

QString portDevice(int portNumber)
{
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}
