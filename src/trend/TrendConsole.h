#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace trend {

// `ktv410 record --port P --values speed,torque,... --out FILE.csv [--duration D]
// [--flight-recorder DIR]`: records without a display until the duration ends or SIGINT/SIGTERM,
// the file complete and on the disk at the end (status 0); status 2 on a usage error, 3 on a link
// failure (no such port, in use, no answer, three answers lost in a row), 4 when the file cannot
// be written.
struct RecordOptions
{
    QString port;
    QList<int> chans;
    QString out;
    std::optional<qint64> durationMs;
    QString flightFolder;
};

bool isRecordCommand(const QStringList &args);
// args without the program name; error says what is wrong, in the console language.
std::optional<RecordOptions> parseRecord(const QStringList &args, bool english, QString *error);
// "30", "30s", "5m", "2h", "1.5h" as ms.
std::optional<qint64> parseDuration(const QString &text);
QString recordHelp(bool english);
int runRecord(const QStringList &args);

}  // namespace trend
