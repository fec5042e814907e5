#pragma once

#include "Framing.h"

#include <QByteArray>
#include <QString>

// The request builders of the polling cycle. Each gives the bare command; the link frames and
// sends it (DriveLink::queueCommand, sendWhenFree, a poll builder or a sequence's request).
// Builders that belong to a window or a transfer live with it (ReqT with the waveform monitor,
// ReqW with the parameters).

QByteArray ReqS();
QByteArray ReqALM();
QByteArray ReqIO();
QByteArray ReqMALARM();
// block 0 asks "R;00", any other "R;01".
QByteArray ReqR(int block);
// adr0/adr1: the memory viewer's address boxes, taken unchanged (at most four characters).
QByteArray ReqVV(const QString &adr0, const QString &adr1);
// index: list index of the command panel's monitor list (-1 for no selection).
QByteArray ReqMON(int index);

using framing::EOT;
using framing::ETX;
using framing::STX;
