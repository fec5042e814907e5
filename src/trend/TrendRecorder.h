#pragma once

#include "TrendStore.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace trend {

class CsvLog;

// The recorder: while it records, every "S", "VV" and "IO" answer the link dispatches becomes a
// sample at the time of its answer, and every lost one a gap. It asks for the values through
// turns the polling cycle gives it (nextTurn); off, it asks for nothing and keeps nothing.
// Requests others want once (a flight record's alarm histories) go out at its next turns.
class TrendRecorder : public QObject
{
    Q_OBJECT
public:
    explicit TrendRecorder(TrendStore &store, QObject *parent = nullptr);
    ~TrendRecorder() override;

    TrendStore &store() { return m_store; }
    const TrendStore &store() const { return m_store; }

    void setRecording(bool on, qint64 now);
    bool recording() const { return m_recording; }
    // With I/O channels wanted, the turns alternate between the values and the I/O word.
    void setIoWanted(bool on) { m_ioWanted = on; }
    bool ioWanted() const { return m_ioWanted; }

    // The bare command of the recorder's next turn; empty while it does not record.
    QByteArray nextTurn();
    // A bare command for one of the next turns (kept once).
    void askOnce(const QByteArray &command);

    // A good answer, as dispatched; values indexed as the answer's numeric fields.
    void takeAnswer(const QByteArray &kind, const QList<qint32> &values, qint64 t);
    // The outstanding request was given up without a (good) answer.
    void takeLost(const QByteArray &command, qint64 t);
    // The drive on the line: a new connection breaks every trace.
    void setDrive(quint64 connection, const QString &family, const QString &version, qint64 t);
    quint64 connection() const { return m_connection; }
    QString family() const { return m_family; }
    QString version() const { return m_version; }

    // Continuous logging (none when null). The log is owned by the recorder.
    bool startLog(std::unique_ptr<CsvLog> log, qint64 now, QString *error);
    void stopLog();
    CsvLog *log() const { return m_log.get(); }
    // Every 100 ms tick: the log's once-a-second sync.
    void tick(qint64 now);

Q_SIGNALS:
    void recordingChanged(bool on);
    void sampled(trend::Source source);
    // Any good answer while recording (the flight recorder reads the alarm histories from it).
    void answerTaken(const QByteArray &kind, const QList<qint32> &values, qint64 t);
    void logFailed(const QString &path, const QString &reason);

private:
    void logLast(Source source);

    TrendStore &m_store;
    bool m_recording = false;
    bool m_ioWanted = false;
    bool m_ioNext = false;
    QList<QByteArray> m_once;
    quint64 m_connection = 0;
    QString m_family;
    QString m_version;
    std::unique_ptr<CsvLog> m_log;
};

// The recorder's request for the values: the status display's request with blank addresses.
QByteArray valuesRequest();

}  // namespace trend
