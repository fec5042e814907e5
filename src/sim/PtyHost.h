#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;
class SimDrive;

// Puts a SimDrive behind a pseudo-terminal: the program opens the slave side (devicePath(), or
// the symbolic link) as its serial port. Answers leave at the pace of the baud rate, after the
// drive's answer delay. Frames the drive sends unasked go out at once, behind any answer already
// queued. Unplugging closes the device; plugging in makes a new one and points the link at it,
// so a program that reopens the link finds the drive again.
class PtyHost : public QObject
{
    Q_OBJECT
public:
    explicit PtyHost(SimDrive &drive, QObject *parent = nullptr);
    ~PtyHost() override;

    // Creates the device (and the link, when a path is given). An existing file at the link
    // path that is not a symbolic link is never replaced.
    bool open(const QString &linkPath = {}, QString *error = nullptr);
    void unplug();
    bool plug(QString *error = nullptr);
    bool isPlugged() const { return m_master >= 0; }
    QString devicePath() const { return m_device; }
    QString linkPath() const { return m_link; }
    // The path a program should open: the link when there is one.
    QString portPath() const { return m_link.isEmpty() ? m_device : m_link; }

    void setBaud(int baud) { m_baud = qMax(0, baud); }  // 0: no pacing
    // Sets the drive's answer delay.
    void setDelay(int ms);

    // Turnaround: from the last byte of an answer to the first byte of the next request.
    struct Stats
    {
        int count = 0;
        double minMs = 0;
        double maxMs = 0;
        double meanMs = 0;
        double medianMs = 0;
        double p99Ms = 0;
        // Traffic since the last reset: requests in, answers out, their bytes, and the time.
        qint64 requests = 0;
        qint64 answers = 0;
        qint64 requestBytes = 0;
        qint64 answerBytes = 0;
        double seconds = 0;
    };
    Stats turnaround() const;
    QString statsText() const;
    // Starts a new measuring window (the statistics above count from here).
    void resetStats();

    // Brings the drive's clock up to the host's.
    void syncClock();

Q_SIGNALS:
    void pathChanged(const QString &device);

private:
    struct Pending
    {
        qint64 dueNs = 0;
        QByteArray bytes;
        int sent = 0;
        bool answer = true;  // false: sent unasked, not part of an exchange
    };
    bool createPty(QString *error);
    void closePty();
    bool pointLink(QString *error);
    void onReadable();
    void pump();
    void sendUnasked(const QByteArray &frame);

    SimDrive &m_drive;
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    QString m_link;
    QSocketNotifier *m_notifier = nullptr;
    QElapsedTimer m_clock;
    qint64 m_clockBase = 0;     // the drive's time when the host clock started
    void armPump(qint64 inNs);  // -1 (or 0) disarms
    int m_pumpFd = -1;
    QSocketNotifier *m_pumpNotifier = nullptr;
    QTimer m_syncTimer;
    QList<Pending> m_out;
    int m_baud = 9600;
    qint64 m_answerEndNs = -1;
    double m_minMs = 0, m_maxMs = 0, m_sumMs = 0;
    int m_count = 0;
    QList<float> m_samplesMs;  // every turnaround of the window, for the percentiles
    qint64 m_requests = 0, m_answers = 0, m_requestBytes = 0, m_answerBytes = 0;
    qint64 m_windowStartNs = 0;
};
