#pragma once

#include <QString>
#include <functional>

struct AppGlobals;
class Prompt;

namespace params {

// What the parameter checks and file commands need from the editor, passed as values so that
// the logic stays free of widgets. The boxes are the truth for the current values.
struct EditorAccess
{
    AppGlobals &g;
    Prompt &prompt;
    std::function<QString(int)> boxText;                   // TxtPrm(n) text
    std::function<void(int, const QString &)> setBoxText;  // TxtPrm(n) text
    std::function<QString(int)> boxTag;                    // TxtPrm(n) tag
    std::function<void()> sendStatus;  // ask for "S" as soon as the line is free
};

// A box whose value is kept as hexadecimal text: tag "H" while the drive is a DV410. The same
// rule decides the check, the file coding and the transfer coding, so a value keeps its meaning.
bool isHexEntry(const AppGlobals &g, const QString &tag);
bool isHexEntry(const QString &family, const QString &tag);

// The value of a hexadecimal box text: optional blanks and sign, then hex digits up to the first
// other character; no digits give 0. Values beyond 32 bits saturate.
qint64 hexValue(const QString &text);

// The 32-bit value a box stands for: hexadecimal for hex entries, else the decimal reading
// rounded half to even.
qint32 boxValue(const AppGlobals &g, const QString &text, const QString &tag);
qint32 boxValue(const QString &family, const QString &text, const QString &tag);

// The box text of a value: upper-case hexadecimal for hex entries, else decimal.
QString valueText(const AppGlobals &g, qint32 value, const QString &tag);
QString valueText(const QString &family, qint32 value, const QString &tag);

}  // namespace params
