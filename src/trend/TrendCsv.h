#pragma once

#include "TrendStore.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <limits>
#include <memory>

namespace trend {

// Trend records as CSV: comment lines with the drive(s) and the channel keys, a heading line with
// names and units, then one line per answer in time order: the time stamp (ISO 8601, local time
// with its offset, milliseconds), the answer ("VV", "S", "IO", or "lost VV" for an answer that
// never came), then one cell per channel, empty where the answer does not carry it. A flag is 1
// while on.
QByteArray csvTime(qint64 msecs);
// A comment line naming the drive from a time on; it may stand anywhere in the file.
QByteArray driveLine(const DriveMark &d);
QByteArray csvHead(const QList<DriveMark> &drives, const QList<int> &chans, bool english);
// One line for sample i of a series.
QByteArray csvLine(const TrendSeries &series, Source source, qsizetype i, const QList<int> &chans);
// The whole text for the samples in [t0, t1).
QByteArray csvText(const TrendStore &store, const QList<int> &chans, bool english,
                   qint64 t0 = std::numeric_limits<qint64>::min(),
                   qint64 t1 = std::numeric_limits<qint64>::max());
bool writeCsv(const QString &path, const TrendStore &store, const QList<int> &chans, bool english,
              qint64 t0, qint64 t1, QString *error);

// Reads a record written above into an empty store; chans gets the channels it holds. A flag
// channel's bit is set from its cell; bits of channels not in the file read as off. False with a
// message on anything that is not such a record; the store is then left empty.
bool readCsv(const QByteArray &text, TrendStore &store, QList<int> *chans, QString *error);

// Continuous logging to a CSV file: every line is handed to the system at once and the file is
// forced to the disk at least once a second (sync), so a crash or a power loss loses at most the
// last second. A new file begins at local midnight and when a file reaches the size limit; the
// first file has the chosen name, later ones the name with the time they begin
// ("trend-20261213-000000.csv"), never replacing a file.
class CsvLog
{
public:
    CsvLog(QString path, QList<int> chans, bool english, qint64 sizeLimit = 512ll << 20);
    ~CsvLog();

    // Opens the first file; false with error (the path is a folder, a device, unwritable).
    bool open(const QList<DriveMark> &drives, qint64 now, QString *error);
    bool isOpen() const;
    // false when writing failed (the log is then closed and error says why).
    bool write(const TrendSeries &series, Source source, qsizetype i, QString *error);
    void driveChanged(const QList<DriveMark> &drives);
    // Forces written lines to the disk when the last time was a second or more ago.
    void sync(qint64 now, bool force = false);
    void close();

    QString currentPath() const;
    QStringList paths() const { return m_paths; }

private:
    bool begin(qint64 now, const QString &path, QString *error);

    QString m_path;
    QList<int> m_chans;
    bool m_english;
    qint64 m_sizeLimit;
    QList<DriveMark> m_drives;
    std::unique_ptr<QFile> m_file;
    QStringList m_paths;
    qint64 m_dayEnd = 0;  // local midnight after the current file began
    qint64 m_lastSync = 0;
    bool m_dirty = false;
};

}  // namespace trend
