#pragma once

#include "EditorAccess.h"

#include <QString>

// The checks run when a parameter box loses the focus. Each takes the parameter number, the
// entered text and the range text ("min/max") and returns the text to put back into the box:
// the entry as read when accepted, the last accepted text (PrmValueTable) when rejected.
// Every rejection shows its message and asks for the status as soon as the line is free.
namespace params {

QString LimitCheck(const EditorAccess &e, int n, const QString &text, const QString &range);
// Also capped by the value of parameter 50 (torque limit maximum).
QString TorqueCappedCheck(const EditorAccess &e, int n, const QString &text, const QString &range);
// Also capped by the value of parameter 51 (speed limit maximum); a value above both the range
// and the cap is reported twice.
QString SpeedCappedCheck(const EditorAccess &e, int n, const QString &text, const QString &range);
// Hexadecimal boxes: the text is read as hex, checked against the range and kept as
// upper-case hex without leading zeros.
QString HexCheck(const EditorAccess &e, int n, const QString &text, const QString &range);

// The check of box n chosen by family and tag, including the forbidden value 3 of DV730
// parameter 26. The result is stored in PrmValueTable(n) as the new fallback and returned.
QString acceptEntry(const EditorAccess &e, int n, const QString &text, const QString &tag);

}  // namespace params
