#pragma once

#include "ParamCompare.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

class QIODevice;

// What the console commands print: pure functions from answer values to text, plus the progress
// line on standard error.
namespace console {

// The drive as one status ("S"), one alarm ("ALM") and one I/O ("IO") answer describe it.
struct DriveState
{
    // "S" answer
    quint32 statusWord = 0;        // field 0
    qint32 modelRaw = -1;          // field 2
    qint16 torqueFullScale = 484;  // field 7, when the drive gave a usable one
    qint16 speedFullScale = 6000;  // field 8, likewise
    QString driveVersion;          // field 9
    QString family;                // field 10
    // "ALM" answer
    qint32 alarmWord = 0;        // field 0
    QList<qint32> alarmHistory;  // fields 1..8
    // "IO" answer
    quint32 ioWord = 0xFFFFFFFFu;  // field 0 (a signal is on while its bit is 0)
    // "MALARM" answer, fields 1..32; empty when the drive has no maintenance history
    QList<qint32> maintenanceHistory;
    QString programVersion;
};

// One row of a panel as the window shows it after this answer: name, the bit it follows and its
// value caption without the ": " (ON, OFF or OPEN).
struct Row
{
    QString name;  // empty where the window shows no name
    int bit = 0;
    QString state;
};

// The status display's rows (LblSS 0..15 without the never-driven 2), in label order.
QList<Row> statusRows(quint32 statusWord);
// The I/O monitor's driven rows: inputs 0..12 and outputs 0..5, names of the family.
QList<Row> inputRows(quint32 ioWord, const QString &family);
QList<Row> outputRows(quint32 ioWord, const QString &family);
// Names of the lit alarm lamps, lowest bit first.
QStringList litAlarms(qint32 alarmWord, bool english);
// Model name for a raw model number; the unknown text when the number names no model.
QString motorText(qint32 modelRaw, bool english);

// status.txt and the first part of `status`: identity, status rows, current alarms.
QString statusText(const DriveState &s, bool english);
// io.txt and the rest of `status`.
QString ioText(const DriveState &s, bool english);
// `status --json`: one object, UTF-8, ending with a line feed. Names are English whatever the
// console's language: a script reads the same keys and names everywhere.
QByteArray statusJson(const DriveState &s);

// History lines ("1  0004  Encoder Disconnection Abnormal", "2  0000  -"), numbered from 1.
QStringList historyLines(const QList<qint32> &entries, bool maintenance, bool english);
// alarms.txt and `alarms`: the eight-entry history, then the maintenance history when there
// is one.
QString alarmsText(const DriveState &s, bool english);

// One line per differing row: "02 Position Loop Gain: 100 -> 120"; a value a side lacks
// shows as "-", a parameter without a name shows its number only.
QStringList differenceLines(const QList<params::CompareRow> &rows);

// A progress line on standard error that rewrites itself; silent unless enabled (standard error
// is a terminal), so scripts and logs see only results and failures.
class Progress
{
public:
    Progress(std::FILE *out, bool enabled) : m_out(out), m_enabled(enabled) {}
    ~Progress() { finish(); }
    static bool stderrIsTerminal();

    void show(const QString &text);
    // Ends the line if anything was shown.
    void finish();

private:
    std::FILE *m_out;
    bool m_enabled;
    bool m_shown = false;
};

}  // namespace console
