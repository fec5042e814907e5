#include "Requests.h"

// Placeholder bodies until the link lands.
void FrameMk(AppGlobals &g) { g.SendBuf = QByteArray(1, STX) + "99;" + g.SendBuf + QByteArray(1, EOT); }
void ReqS(AppGlobals &g) { g.ReqKind = QStringLiteral("S"); g.SendBuf = "S"; FrameMk(g); }
void ReqALM(AppGlobals &) {}
void ReqIO(AppGlobals &) {}
void ReqMALARM(AppGlobals &) {}
void ReqR(AppGlobals &) {}
void ReqVV(AppGlobals &, const QString &, const QString &) {}
void ReqT(AppGlobals &, int, int, int) {}
void ReqMON(AppGlobals &, int) {}
bool ReqW(AppGlobals &, const ParamBoxes &) { return false; }
