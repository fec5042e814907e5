/*
 * Turns status and monitor numbers into what the command panel shows, and supplies the command
 * texts and monitor list captions. The functions are free and hold no state; CommComm calls them
 * on each answer.
 */
#include "PanelLogic.h"

#include "Numbers.h"
#include "Texts.h"

namespace panel {

QString onCommand(int i)
{
    // Indices other than 0 and 1 give a null string, since pairs 2..5 have no command.
    return i == 0 ? QStringLiteral("SVON") : i == 1 ? QStringLiteral("EMCON") : QString();
}

QString offCommand(int i)
{
    return i == 0 ? QStringLiteral("SVOFF") : i == 1 ? QStringLiteral("EMCOFF") : QString();
}

QString jogCommand(int i)
{
    static const std::array<QString, kJogButtons> cmds{
        QStringLiteral("PJOG"), QStringLiteral("NJOG"), QStringLiteral("JOGOFF"),
        QStringLiteral("PINT"), QStringLiteral("NINT")};
    return i >= 0 && i < kJogButtons ? cmds[i] : QString();
}

Lamps panelLamps(qint32 f4, qint32 f5, qint32 f6)
{
    // Shifting as unsigned gives a plain bit test for negative fields too.
    auto bit = [](qint32 v, int b) { return ((static_cast<quint32>(v) >> b) & 1u) != 0; };
    // Bit map by pair: SV is f4 bit 0, EMC is f5 bit 0, STR/ZSTR/DEC are f4 bits 4..6, and HOLD is
    // f6 bit 3.
    const std::array<bool, kPairs> pairOn{bit(f4, 0), bit(f5, 0), bit(f4, 4),
                                          bit(f4, 5), bit(f4, 6), bit(f6, 3)};
    Lamps l;
    for (int i = 0; i < kPairs; ++i) {
        l.on[i] = pairOn[i];
        l.off[i] = !pairOn[i];
    }
    l.on[6] = bit(f4, 1);
    // Forward wins if both jog bits are set. For f4 = 6 (bits 1 and 2), only LblON(6) lights; for
    // f4 = 0, only LblOFF(6) lights.
    l.on[7] = !l.on[6] && bit(f4, 2);
    l.off[6] = !l.on[6] && !l.on[7];
    return l;
}

int jogDirection(qint32 f4)
{
    // f5 and f6 do not touch the jog lamps, so zeros are passed for them.
    const Lamps l = panelLamps(f4, 0, 0);
    return l.on[6] ? 1 : l.on[7] ? -1 : 0;
}

qint32 remainder8000(qint32 value)
{
    // 64-bit so that the most negative value cannot overflow.
    const qint64 v = value;
    // % truncates toward zero, so -1 % 8000 is -1 and becomes 7999. The most negative qint32 gives
    // -3648 and then 4352.
    qint64 r = v % 8000;
    if (r < 0)
        r += 8000;
    return static_cast<qint32>(r);
}

MonTexts monTexts(qint32 item, qint32 value)
{
    const bool hex = item == 14 || item == 16;
    return {hex ? num::hex32(value) : QString::number(value),
            QString::number(remainder8000(value))};
}

QStringList monitorItems(bool english)
{
    QStringList items;
    if (english) {
        items << QStringLiteral("00:Current Position") << QStringLiteral("01:Specified Position")
              << QStringLiteral("02:Position Devaiation")
              << QStringLiteral("03:Command Pulse Frequency") << QStringLiteral("04:Current Speed")
              << QStringLiteral("05:Command Speed") << QStringLiteral("06:Torque Command")
              << QStringLiteral("07:Non") << QStringLiteral("08:Non")
              << QStringLiteral("09:Peak Load");
        // Together with 00..09 and 10, this makes 17 entries, matching kMonitorItems.
        for (const char *n : {"0A", "0B", "0C", "0D", "0E", "0F"})
            items << QStringLiteral("%1:Non").arg(QLatin1String(n));
        items << QStringLiteral("10:Servo Status");
    } else {
        items << QStringLiteral("00:現在位置") << QStringLiteral("01:指令位置")
              << QStringLiteral("02:位置偏差") << QStringLiteral("03:指令ﾊﾟﾙｽ周波数")
              << QStringLiteral("04:現在速度") << QStringLiteral("05:指令速度")
              << QStringLiteral("06:ﾄﾙｸ指令") << QStringLiteral("07:なし")
              << QStringLiteral("08:実行負荷率") << QStringLiteral("09:ﾄﾙｸﾋﾟｰｸ");
        for (const char *n : {"0A", "0B", "0C", "0D", "0E", "0F"})
            items << QStringLiteral("%1:なし").arg(QLatin1String(n));
        items << QStringLiteral("10:ｻｰﾎﾞｽﾃｰﾀｽ");
    }
    return items;
}

QString familyMonitorItem(int index, const QString &family, bool english)
{
    const bool dv410 = family == QLatin1String("DV410");
    // A null string for other families or entries tells the caller there is no family text.
    if ((!dv410 && family != QLatin1String("DV730")) || (index != 3 && index != 16))
        return {};
    if (index == 3) {
        if (dv410)
            return textFor(TextId::MonitorPulseFrequency, english);
        return textFor(TextId::MonitorNone03, english);
    }
    if (dv410)
        return textFor(TextId::MonitorServoStatus, english);
    return textFor(TextId::MonitorNone10, english);
}

}  // namespace panel
