/*
 * Records drive answers into the store while recording is on and writes each new row to an
 * optional CSV log. The drive link asks nextTurn for the command to send. Answers and lost
 * exchanges come back through takeAnswer and takeLost, each adding a sample or gap to the series
 * of its kind. setDrive marks where another drive or connection begins.
 */
#include "TrendRecorder.h"

#include "Framing.h"
#include "TrendCsv.h"

namespace trend {

QByteArray valuesRequest()
{
    return QByteArrayLiteral("VV;FFFF0000;FFFF0000;");
}

TrendRecorder::TrendRecorder(TrendStore &store, QObject *parent) : QObject(parent), m_store(store)
{
}

TrendRecorder::~TrendRecorder() = default;

void TrendRecorder::setRecording(bool on, qint64 now)
{
    if (on == m_recording)
        return;
    m_recording = on;
    // Turning on ends each non-empty series with a gap at now, unless it already ends in one.
    if (on) {
        // Nothing joins a trace across the time the recorder was off.
        for (int s = 0; s < kSources; ++s) {
            TrendSeries &series = m_store.series(Source(s));
            if (series.size() > 0 && !series.isGap(series.size() - 1))
                series.appendGap(now);
        }
    } else {
        // Turning off drops queued one-off commands and syncs the log with its second argument
        // true.
        m_once.clear();
        if (m_log)
            m_log->sync(now, true);
    }
    Q_EMIT recordingChanged(on);
}

QByteArray TrendRecorder::nextTurn()
{
    if (!m_recording)
        return {};
    // Queued one-off commands go first; otherwise, while IO is wanted, an IO request follows each
    // values request, so the two alternate.
    if (!m_once.isEmpty())
        return m_once.takeFirst();
    if (m_ioWanted && m_ioNext) {
        m_ioNext = false;
        return QByteArrayLiteral("IO");
    }
    m_ioNext = true;
    return valuesRequest();
}

void TrendRecorder::askOnce(const QByteArray &command)
{
    // A command already queued, or any request while not recording, is dropped.
    if (m_recording && !m_once.contains(command))
        m_once.append(command);
}

void TrendRecorder::takeAnswer(const QByteArray &kind, const QList<qint32> &values, qint64 t)
{
    if (!m_recording)
        return;
    Source source;
    if (kind == "S") {
        m_store.addStatus(t, quint32(values.value(0)));
        source = Source::Status;
    } else if (kind == "VV") {
        m_store.addValues(t, values);
        source = Source::Values;
    } else if (kind == "IO") {
        m_store.addIo(t, quint32(values.value(0)));
        source = Source::Io;
    } else {
        // Other kinds are passed on but neither stored nor logged.
        Q_EMIT answerTaken(kind, values, t);
        return;
    }
    logLast(source);
    Q_EMIT sampled(source);
    Q_EMIT answerTaken(kind, values, t);
}

void TrendRecorder::takeLost(const QByteArray &command, qint64 t)
{
    if (!m_recording)
        return;
    const QByteArray kind = framing::kindOf(command);
    Source source;
    if (kind == "S")
        source = Source::Status;
    else if (kind == "VV")
        source = Source::Values;
    else if (kind == "IO")
        source = Source::Io;
    else
        return;
    // A lost request of a stored kind becomes a gap in that series and is logged like a sample.
    m_store.addGap(source, t);
    logLast(source);
    Q_EMIT sampled(source);
}

void TrendRecorder::setDrive(quint64 connection, const QString &family, const QString &version,
                             qint64 t)
{
    if (connection == m_connection && family == m_family && version == m_version)
        return;
    m_connection = connection;
    m_family = family;
    m_version = version;
    m_store.markDrive({t, connection, family, version});
    if (m_log)
        m_log->driveChanged(m_store.drives());
}

bool TrendRecorder::startLog(std::unique_ptr<CsvLog> log, qint64 now, QString *error)
{
    // Any running log is closed first; if the new one fails to open, no log remains and false is
    // returned.
    stopLog();
    if (!log->open(m_store.drives(), now, error))
        return false;
    m_log = std::move(log);
    return true;
}

void TrendRecorder::stopLog()
{
    if (m_log)
        m_log->close();
    m_log.reset();
}

void TrendRecorder::tick(qint64 now)
{
    if (m_log)
        m_log->sync(now);
}

void TrendRecorder::logLast(Source source)
{
    if (!m_log)
        return;
    const TrendSeries &series = m_store.series(source);
    QString error;
    // On a write failure the log is dropped, with its path read before the reset for logFailed;
    // later samples go unlogged until startLog succeeds.
    if (!m_log->write(series, source, series.size() - 1, &error)) {
        const QString path = m_log->currentPath();
        m_log.reset();
        Q_EMIT logFailed(path, error);
        return;
    }
    m_log->sync(series.time(series.size() - 1));
}

}  // namespace trend
