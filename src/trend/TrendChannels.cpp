/*
 * Builds the fixed list of trend channels and answers lookups on it. makeChannels lays out the
 * numeric columns first, then the status flags, then ten inputs and the driven outputs. channels()
 * keeps that list for the whole run, so a channel's position in it is the index stored everywhere
 * else. The other functions take a Channel from the list and turn it into a key index, a display
 * name, a unit or a title.
 */
#include "TrendChannels.h"

#include "TrendTexts.h"
#include "ViewsLogic.h"

namespace trend {

namespace {

QList<Channel> makeChannels()
{
    QList<Channel> list;
    static const char *const numericKeys[kValueColumns] = {
        "speed", "torque", "peak", "feedback", "command", "deviation", "analog"};
    // The label for each values column, matched by position with numericKeys; channelName later
    // passes it to views::numericCaption.
    static const int numericLabels[kValueColumns] = {0, 1, 2, 3, 4, 5, 9};
    for (int c = 0; c < kValueColumns; ++c)
        list.append(
            {QString::fromLatin1(numericKeys[c]), Source::Values, c, -1, false, numericLabels[c]});
    // Status flags by their label, "IN-POS" left out: it follows the same bit as "RUN".
    static const struct
    {
        const char *key;
        int label;
    } status[] = {{"alarm", 0},    {"run", 1},      {"inp", 3},       {"rev-lmt", 4},
                  {"fwd-lmt", 5},  {"s-on", 6},     {"operation", 7}, {"pos-ovr", 9},
                  {"spd-lmt", 10}, {"trq-lmt", 11}, {"vol-ovr", 12},  {"bb", 13},
                  {"zrn", 14},     {"db", 15}};
    for (const auto &s : status) {
        // A label that no row of views::kStatusRows carries leaves the bit at 0; if several rows
        // match, the last one wins.
        int bit = 0;
        for (const views::FlagRow &row : views::kStatusRows) {
            if (row.label == s.label)
                bit = row.bit;
        }
        list.append({QString::fromLatin1(s.key), Source::Status, 0, bit, false, s.label});
    }
    // Input rows 0..9 become the keys "in1".."in10". nameRef keeps the bare row, and onWhenClear
    // is true because an I/O signal is on while its bit is 0.
    for (int row = 0; row < 10; ++row)
        list.append(
            {QStringLiteral("in%1").arg(row + 1), Source::Io, 0, views::inputBit(row), true, row});
    // Outputs get nameRef 100 + row so channelName can tell them from inputs; out1 has nameRef
    // 100.
    for (int row = 0; row < views::kDrivenOutputs; ++row)
        list.append({QStringLiteral("out%1").arg(row + 1), Source::Io, 0, views::outputBit(row),
                     true, 100 + row});
    return list;
}

}  // namespace

const QList<Channel> &channels()
{
    // Built once, on the first call, and shared afterwards, so indices from channelIndex stay
    // valid for the whole run.
    static const QList<Channel> list = makeChannels();
    return list;
}

int channelIndex(const QString &key)
{
    const auto &list = channels();
    for (int i = 0; i < list.size(); ++i) {
        // The match ignores case, so "S-ON" finds "s-on"; the first match wins and an unknown key
        // gives -1.
        if (list[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString channelName(const Channel &c, bool english, bool dv730)
{
    switch (c.source) {
        case Source::Values:
            return views::numericCaption(c.nameRef, english).trimmed();
        case Source::Status:
            return views::statusRowName(c.nameRef);
        case Source::Io:
            // Removes the output offset again: nameRef 103 names output row 3.
            return c.nameRef >= 100 ? views::outputName(c.nameRef - 100, dv730)
                                    : views::inputName(c.nameRef, dv730);
    }
    return {};
}

QString channelUnit(const Channel &c, bool english)
{
    if (c.isFlag())
        return {};
    // Flags returned early, so the column matters only for numeric channels: 0 is speed, 1 and 2
    // are percent, 3 to 5 are pulses, and 6 (analog) falls to digits.
    switch (c.column) {
        case 0:
            return trendText(TrendText::UnitSpeed, english);
        case 1:
        case 2:
            return QStringLiteral("%");
        case 3:
        case 4:
        case 5:
            return trendText(TrendText::UnitPulses, english);
        default:
            return trendText(TrendText::UnitDigits, english);
    }
}

QString channelTitle(const Channel &c, bool english, bool dv730)
{
    const QString name = channelName(c, english, dv730);
    const QString unit = channelUnit(c, english);
    // The percent unit is dropped when the name already shows a half- or full-width percent sign,
    // which avoids a doubled sign; otherwise "Torque" with "%" becomes "Torque [%]".
    if (unit.isEmpty() ||
        (unit == QLatin1String("%") && (name.contains(u'%') || name.contains(u'％'))))
        return name;
    return QStringLiteral("%1 [%2]").arg(name, unit);
}

QStringList defaultChannelKeys()
{
    return {QStringLiteral("speed"), QStringLiteral("torque"), QStringLiteral("deviation"),
            QStringLiteral("s-on"), QStringLiteral("alarm")};
}

}  // namespace trend
