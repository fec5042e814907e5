/*
 * Range checks for parameter boxes. acceptEntry picks a check by family, parameter number and tag,
 * and the check compares the entry with the "min/max" range text. Every rejection goes through
 * reject, which shows the message, asks for the status and returns the stored fallback. The
 * result, accepted or fallback, is then stored in PrmValueTable as the new fallback, so a rejected
 * entry puts the last accepted text back.
 */
#include "ParamCheck.h"

#include "AppGlobals.h"
#include "Numbers.h"
#include "ParamTable.h"
#include "Prompt.h"
#include "Texts.h"

namespace params {

namespace {

enum class Reason { Upper, Lower, Forbidden };

// Shows the rejection message, asks the drive for its status (next, as soon as the line is
// free) and gives the last
// accepted text of n as the result.
QString reject(const EditorAccess &e, int n, Reason reason)
{
    const bool en = e.g.english();
    QString text;
    switch (reason) {
        case Reason::Upper:
            text = textFor(TextId::ParamOverUpper, en);
            break;
        case Reason::Lower:
            text = textFor(TextId::ParamUnderLower, en);
            break;
        case Reason::Forbidden:
            text = textFor(TextId::ParamThreeRefused, en);
            break;
    }
    e.prompt.message(text, textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok,
                     Prompt::Icon::Information);
    // copyToEditor passes no sendStatus, and then no status is asked for.
    if (e.sendStatus)
        e.sendStatus();
    // A missing entry falls back to "0".
    return e.g.PrmValueTable.value(n, QStringLiteral("0"));
}

struct Bounds
{
    qint64 min;
    qint64 max;
};

Bounds bounds(const QString &range)
{
    const qsizetype slash = range.indexOf(u'/');
    // Text before the first slash is the minimum, text after it the maximum: "0/500" gives 0 and
    // 500. With no slash, left(-1) and mid(0) both give the whole text, so both bounds are equal.
    return {num::wholeNumber(range.left(slash)), num::wholeNumber(range.mid(slash + 1))};
}

qint32 capOf(const EditorAccess &e, int box)
{
    // Without a boxText function the cap is 0.
    return e.boxText ? num::wholeNumber(e.boxText(box)) : 0;
}

}  // namespace

QString LimitCheck(const EditorAccess &e, int n, const QString &text, const QString &range)
{
    const qint32 v = num::wholeNumber(text);
    const Bounds b = bounds(range);
    // An accepted entry is returned as num::numberText reads it, not as typed.
    QString result = num::numberText(text);
    if (v > b.max)
        result = reject(e, n, Reason::Upper);
    if (v < b.min)
        result = reject(e, n, Reason::Lower);
    return result;
}

QString TorqueCappedCheck(const EditorAccess &e, int n, const QString &text, const QString &range)
{
    const qint32 v = num::wholeNumber(text);
    const Bounds b = bounds(range);
    QString result = num::numberText(text);
    // Exceeding either the range maximum or the value in box 50 gives the same single Upper
    // message: with range 0/300 and box 50 at 200, an entry of 250 is rejected.
    if (v > b.max || v > capOf(e, 50))
        result = reject(e, n, Reason::Upper);
    if (v < b.min)
        result = reject(e, n, Reason::Lower);
    return result;
}

QString SpeedCappedCheck(const EditorAccess &e, int n, const QString &text, const QString &range)
{
    const qint32 v = num::wholeNumber(text);
    const Bounds b = bounds(range);
    QString result = num::numberText(text);
    if (v > b.max)
        result = reject(e, n, Reason::Upper);
    // Checked even after the range rejection: the user learns about both limits.
    if (v > capOf(e, 51))
        result = reject(e, n, Reason::Upper);
    if (v < b.min)
        result = reject(e, n, Reason::Lower);
    return result;
}

QString HexCheck(const EditorAccess &e, int n, const QString &text, const QString &range)
{
    const qint64 v = hexValue(text);
    const Bounds b = bounds(range);
    // Compared as 64-bit values, so a saturated 2^32 is above any 32-bit maximum. Each test
    // returns at once, so at most one message is shown.
    if (v > b.max)
        return reject(e, n, Reason::Upper);
    if (v < b.min)
        return reject(e, n, Reason::Lower);
    return num::hex32(static_cast<qint32>(v));
}

QString acceptEntry(const EditorAccess &e, int n, const QString &text, const QString &tag)
{
    const QString range = rangeText(familyOf(e.g.DriveFamily), n);
    QString result;
    if (e.g.isDV730()) {
        // On a DV730, parameter 26 is tested before any tag, so its tag is never consulted.
        if (n == 26) {
            // The drive has no times-3 multiplication; only the exact text "3" is caught.
            QString t = text;
            // A rejected "3" becomes the fallback, which LimitCheck then checks like any entry and
            // can reject a second time.
            if (t == QLatin1String("3"))
                t = reject(e, n, Reason::Forbidden);
            result = LimitCheck(e, n, t, range);
        } else if (tag == QLatin1String("T")) {
            result = TorqueCappedCheck(e, n, text, range);
        } else if (tag == QLatin1String("S")) {
            result = SpeedCappedCheck(e, n, text, range);
        } else {
            result = LimitCheck(e, n, text, range);
        }
    } else if (tag == QLatin1String("T") || tag == QLatin1String("S")) {
        result = TorqueCappedCheck(e, n, text, range);
    } else if (isHexEntry(e.g, tag)) {
        result = HexCheck(e, n, text, range);
    } else {
        result = LimitCheck(e, n, text, range);
    }
    // The fallback is stored only when n lies within the table.
    if (n >= 0 && n < e.g.PrmValueTable.size())
        e.g.PrmValueTable[n] = result;
    return result;
}

}  // namespace params
