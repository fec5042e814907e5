#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace trend {

// The three answers a trend is made of, each kept in a series of its own.
enum class Source : quint8 { Values, Status, Io };
constexpr int kSources = 3;

// Columns of the values series: fields 8..13 and 15 of the "VV" answer.
constexpr int kValueColumns = 7;
inline constexpr int kValueFields[kValueColumns] = {8, 9, 10, 11, 12, 13, 15};

// One trace the recorder can show and export. A numeric channel is a column of the values series;
// a flag channel is one bit of the status word or of the I/O word (an I/O signal is on while its
// bit is 0, as the I/O monitor shows it).
struct Channel
{
    QString key;  // for the console and settings: "speed", "s-on", "in1"
    Source source = Source::Values;
    int column = 0;  // values column, or 0 for the status and I/O words
    int bit = -1;    // -1 for a numeric channel
    bool onWhenClear = false;
    int nameRef = 0;  // numeric: LblDt label; status: LblSS label; I/O: row (outputs + 100)

    bool isFlag() const { return bit >= 0; }
    // A flag's state in a word.
    bool flagOn(quint32 word) const { return (((word >> bit) & 1u) != 0) != onWhenClear; }
};

// Every channel, numeric ones first, then the status flags in the status display's order, then
// the I/O inputs and outputs that have a name.
const QList<Channel> &channels();
int channelIndex(const QString &key);  // -1 when unknown
// Names as the status display and the I/O monitor show them (the I/O names follow the family).
QString channelName(const Channel &c, bool english, bool dv730);
QString channelUnit(const Channel &c, bool english);
// Name and unit as shown: "Torque [%]", but "ﾄﾙｸ％" where the name says its unit already.
QString channelTitle(const Channel &c, bool english, bool dv730);
// Keys of the channels a fresh recorder shows.
QStringList defaultChannelKeys();

}  // namespace trend
