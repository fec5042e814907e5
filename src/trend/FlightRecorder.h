#pragma once

#include "TrendStore.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace trend {

class TrendRecorder;

// What the flight recorder keeps: a per-user setting.
struct FlightSettings
{
    bool on = true;
    int preSeconds = 300;
    int postSeconds = 10;
    QString folder;  // empty: the default folder below

    static FlightSettings load();  // out-of-range values fall back to the defaults
    void save() const;
    QString folderOrDefault() const;
};

// Everything known at an alarm, for the folder and its report.
struct FlightRecord
{
    qint64 alarmAt = 0;
    QString cause;  // what raised it: the status word's alarm bit or a new history entry
    DriveMark drive;
    std::optional<quint32> status;        // last status word up to the end of the record
    std::optional<quint32> io;            // last I/O word
    std::optional<QList<qint32>> alarm;   // last "ALM" answer: alarm word and eight entries
    std::optional<QList<qint32>> malarm;  // last "MALARM" answer
};

// The alarm flight recorder: while the recorder records, an alarm (the status word's alarm bit
// rising, or a new entry at the head of the alarm history) starts a record; the recorder keeps
// recording for the post-time (and reads the alarm history and the I/O word meanwhile), then a
// new folder is written with the trend from the pre-time before the alarm to the end, as CSV and
// picture, the status and I/O decoded, the histories and report.html. An alarm while one is
// pending belongs to it; the next one makes a folder of its own, never replacing one.
class FlightRecorder : public QObject
{
    Q_OBJECT
public:
    // The picture of a span with the alarm marked (PNG bytes); without one, no picture is written.
    using Painter = std::function<QByteArray(const TrendStore &, const QList<int> &chans, qint64 t0,
                                             qint64 t1, qint64 mark, bool english)>;

    FlightRecorder(TrendRecorder &recorder, QObject *parent = nullptr);

    void setSettings(const FlightSettings &s) { m_settings = s; }
    const FlightSettings &settings() const { return m_settings; }
    void setPainter(Painter p) { m_painter = std::move(p); }
    void setEnglish(bool english) { m_english = english; }
    // The channels drawn in the picture and the report (all numeric ones when empty).
    void setShownChannels(const QList<int> &chans) { m_shown = chans; }

    bool pending() const { return m_pending.has_value(); }
    // Writes the pending record once its post-time has passed.
    void tick(qint64 now);
    QString lastFolder() const { return m_lastFolder; }

    // Writes a record's folder under base; returns its path, or empty with error.
    static QString writeFolder(const QString &base, const FlightRecord &rec,
                               const TrendStore &store, qint64 t0, qint64 t1,
                               const QList<int> &shown, bool english, const Painter &painter,
                               QString *error);

Q_SIGNALS:
    void alarmSeen(qint64 t, const QString &cause);
    void saved(const QString &folder);
    void failed(const QString &reason);

private:
    void onAnswer(const QByteArray &kind, const QList<qint32> &values, qint64 t);
    void raise(qint64 t, const QString &cause);

    TrendRecorder &m_recorder;
    FlightSettings m_settings;
    Painter m_painter;
    bool m_english = true;
    QList<int> m_shown;
    FlightRecord m_known;  // the latest of everything, whatever is pending
    quint64 m_knownConnection = 0;
    std::optional<FlightRecord> m_pending;
    QString m_lastFolder;
};

// The report's traces as an SVG drawing (min/max per column, gaps left open, the mark a red line).
QByteArray traceSvg(const TrendStore &store, const QList<int> &chans, qint64 t0, qint64 t1,
                    qint64 mark, bool english, int width = 900);

}  // namespace trend
