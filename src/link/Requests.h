#pragma once

#include "AppGlobals.h"

#include <QString>
#include <functional>

// The request builders. Each writes the bare command into SendBuf and frames it; none sends.

// SendBuf becomes STX "99;" SendBuf EOT.
void FrameMk(AppGlobals &g);

void ReqS(AppGlobals &g);
void ReqALM(AppGlobals &g);
void ReqIO(AppGlobals &g);
void ReqMALARM(AppGlobals &g);
void ReqR(AppGlobals &g);
// adr0/adr1: the memory viewer's address boxes, taken unchanged (at most four characters).
void ReqVV(AppGlobals &g, const QString &adr0, const QString &adr1);
// edge, source, status: list indices of the waveform monitor's lists.
void ReqT(AppGlobals &g, int edge, int source, int statusIndex);
// index: list index of the command panel's monitor list (-1 for no selection).
void ReqMON(AppGlobals &g, int index);

// The parameter editor's boxes as ReqW reads them.
struct ParamBoxes
{
    std::function<QString(int)> text;  // TxtPrm(n) text
    std::function<QString(int)> tag;   // TxtPrm(n) tag: "T", "S", "H" or empty
};
// Builds the write block PrmBlock addresses. Returns true when the EEPROM notice must be shown
// (EepWriteState was 0 and is now 1).
bool ReqW(AppGlobals &g, const ParamBoxes &boxes);

// Framing characters.
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
