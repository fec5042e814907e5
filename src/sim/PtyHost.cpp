/*
 * Runs a SimDrive behind a Linux pseudo-terminal so the program can open it as a serial port.
 * Bytes read from the master go to the drive; its answer is queued with a due time, and pump
 * writes the queue out a few bytes at a time at the baud rate, woken by a timerfd for
 * sub-millisecond timing. A 100 ms timer and every request keep the drive's clock level with the
 * host's monotonic clock. The gap between each answer's last byte and the next request is recorded
 * for the turnaround statistics. unplug and plug close and recreate the device and repoint the
 * optional symbolic link.
 */
#include "PtyHost.h"

#include <algorithm>

#include "SimDrive.h"

#include <fcntl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>

PtyHost::PtyHost(SimDrive &drive, QObject *parent) : QObject(parent), m_drive(drive)
{
    m_clock.start();
    // The drive's time at this moment anchors syncClock: drive time = this base + host time
    // elapsed since.
    m_clockBase = m_drive.now();
    // Bytes leave at their exact wire times: a millisecond timer would stretch every answer
    // by up to a millisecond, which at 38400 baud is several characters.
    m_pumpFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_pumpFd >= 0) {
        m_pumpNotifier = new QSocketNotifier(m_pumpFd, QSocketNotifier::Read, this);
        connect(m_pumpNotifier, &QSocketNotifier::activated, this, [this] {
            // Reading the expiration count clears the timerfd's readiness; left unread, the
            // notifier would fire again and again.
            quint64 expirations = 0;
            [[maybe_unused]] const ssize_t r = ::read(m_pumpFd, &expirations, sizeof expirations);
            pump();
        });
    }
    // The model runs on between requests too, so captures and EEPROM writes end on time.
    m_syncTimer.setInterval(100);
    connect(&m_syncTimer, &QTimer::timeout, this, &PtyHost::syncClock);
    m_syncTimer.start();
    connect(&m_drive, &SimDrive::unsolicited, this, &PtyHost::sendUnasked);
}

void PtyHost::setDelay(int ms)
{
    m_drive.faults().setDelay(ms);
}

PtyHost::~PtyHost()
{
    closePty();
    delete m_pumpNotifier;
    if (m_pumpFd >= 0)
        ::close(m_pumpFd);
    if (!m_link.isEmpty())
        QFile::remove(m_link);
}

void PtyHost::syncClock()
{
    // The drive is only ever advanced, never set back.
    const qint64 target = m_clockBase + m_clock.elapsed();
    if (target > m_drive.now())
        m_drive.advance(target - m_drive.now());
}

bool PtyHost::open(const QString &linkPath, QString *error)
{
    if (!linkPath.isEmpty()) {
        const QFileInfo info(linkPath);
        // A missing path or an existing symbolic link is accepted; any other file is left alone.
        if (info.exists() && !info.isSymLink()) {
            if (error)
                *error = QStringLiteral("%1 exists and is not a symbolic link; not replaced.")
                             .arg(linkPath);
            return false;
        }
        // Without a path, the link from an earlier open, if any, stays in use.
        m_link = linkPath;
    }
    return plug(error);
}

bool PtyHost::plug(QString *error)
{
    // Plugging while already plugged keeps the present device and emits nothing.
    if (isPlugged())
        return true;
    if (!createPty(error))
        return false;
    if (!m_link.isEmpty() && !pointLink(error)) {
        closePty();
        return false;
    }
    Q_EMIT pathChanged(m_device);
    return true;
}

void PtyHost::unplug()
{
    closePty();
    if (!m_link.isEmpty())
        QFile::remove(m_link);  // like a USB adapter's device node, the path goes away
}

bool PtyHost::createPty(QString *error)
{
    // The message is built from errno before closePty runs, so it describes the failed call;
    // closePty then releases whatever was already opened.
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        closePty();
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    const char *name = ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_device = QString::fromLocal8Bit(name);
    // Our own slave descriptor keeps the master readable while no program has the port open.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return fail("open slave");
    termios t{};
    // Raw mode keeps the line discipline from changing the bytes; pacing itself comes from m_baud,
    // not from this speed.
    if (tcgetattr(m_slave, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(m_slave, TCSANOW, &t);
    }
    // A non-blocking master lets onReadable's read and pump's write return at once, with EAGAIN,
    // instead of stalling the event loop.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyHost::onReadable);
    return true;
}

void PtyHost::closePty()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // Marks the device as unplugged for isPlugged and keeps pump and sendUnasked from writing.
    m_master = m_slave = -1;
    m_out.clear();
    // Queued bytes and the pending turnaround are dropped, so no gap is measured across an unplug.
    armPump(-1);
    m_answerEndNs = -1;
}

bool PtyHost::pointLink(QString *error)
{
    // A new link under a temporary name replaces the old one in one step.
    const QByteArray link = QFile::encodeName(m_link);
    const QByteArray temp = link + ".new";
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(m_device).constData(), temp.constData()) != 0 ||
        ::rename(temp.constData(), link.constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot make the link %1: %2")
                         .arg(m_link, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

void PtyHost::onReadable()
{
    char buf[4096];
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    if (n <= 0)
        return;  // EAGAIN, or EIO while the other side closes and reopens
    const qint64 nowNs = m_clock.nsecsElapsed();
    // A turnaround is measured only when an answer has just ended; the first sample seeds both min
    // and max.
    if (m_answerEndNs >= 0) {
        const double ms = (nowNs - m_answerEndNs) / 1e6;
        m_minMs = m_count == 0 ? ms : qMin(m_minMs, ms);
        m_maxMs = m_count == 0 ? ms : qMax(m_maxMs, ms);
        m_sumMs += ms;
        ++m_count;
        // At most a million samples are kept for the percentiles; min, max and mean still count
        // every exchange.
        if (m_samplesMs.size() < 1000000)
            m_samplesMs << float(ms);
        m_answerEndNs = -1;
    }
    syncClock();
    m_requestBytes += n;
    // When the drive returns nothing, the request's bytes are counted but not the request.
    const QByteArray out = m_drive.receive(QByteArray(buf, int(n)));
    if (out.isEmpty())
        return;
    ++m_requests;
    // The pseudo-terminal hands the request over at once; a real line would still be carrying
    // it, so a paced drive starts its answer only after the request's own wire time.
    const qint64 requestWireNs = m_baud > 0 ? qint64(n) * 10 * 1000000000 / m_baud : 0;
    // Example: an 8-byte request at 9600 baud takes 8 × 10 / 9600 s ≈ 8.33 ms, so with a 5 ms
    // delay the answer is due about 13.33 ms after the read.
    qint64 due = nowNs + requestWireNs + qint64(m_drive.faults().delayMs()) * 1000000;
    m_out << Pending{due, out, 0};
    pump();
}

void PtyHost::sendUnasked(const QByteArray &frame)
{
    if (m_master < 0)
        return;  // unplugged: nobody to hear it
    // Due at once and marked as no answer, so it neither counts as an answer nor starts a
    // turnaround.
    m_out << Pending{m_clock.nsecsElapsed(), frame, 0, false};
    pump();
}

void PtyHost::pump()
{
    const qint64 nowNs = m_clock.nsecsElapsed();
    while (!m_out.isEmpty() && m_master >= 0) {
        Pending &p = m_out.first();
        if (nowNs < p.dueNs)
            break;
        // 8N1: ten bits on the wire per byte.
        int allowed = p.bytes.size() - p.sent;
        if (m_baud > 0) {
            // Bytes allowed so far by elapsed time, one immediately at the due moment. Example at
            // 9600 baud, 2 ms after due: 2,000,000 × 9600 / 10 / 10⁹ = 1.92, so 1 + 1 = 2 bytes in
            // all.
            const qint64 onWire = (nowNs - p.dueNs) * m_baud / 10 / 1000000000 + 1;
            allowed = int(qMin<qint64>(allowed, onWire - p.sent));
        }
        if (allowed > 0) {
            const ssize_t w = ::write(m_master, p.bytes.constData() + p.sent, size_t(allowed));
            if (w < 0)
                break;  // the line is full: try again at the next pump
            p.sent += int(w);
        }
        // A partly sent entry stays first, so later entries never overtake it.
        if (p.sent < p.bytes.size())
            break;
        if (p.answer) {
            m_answerEndNs = nowNs;  // the moment the last byte went out
            ++m_answers;
            m_answerBytes += p.bytes.size();
        }
        m_out.removeFirst();
        if (!m_out.isEmpty())
            m_out.first().dueNs = qMax(m_out.first().dueNs, nowNs);
    }
    if (m_out.isEmpty() || m_master < 0) {
        armPump(-1);
        return;
    }
    // Wake up when the next byte may go: at the answer's start, or one character time after
    // the bytes already sent.
    const Pending &p = m_out.first();
    qint64 next = p.dueNs;
    if (nowNs >= p.dueNs && m_baud > 0)
        next = p.dueNs + qint64(p.sent) * 10 * 1000000000 / m_baud;
    // At least 1 µs, since a zero time would disarm the timer.
    armPump(qMax<qint64>(next - nowNs, 1000));
}

void PtyHost::armPump(qint64 inNs)
{
    if (m_pumpFd < 0)
        return;
    itimerspec when{};
    // An all-zero setting disarms the timerfd, so -1 and 0 both stop it.
    if (inNs > 0) {
        when.it_value.tv_sec = inNs / 1000000000;
        when.it_value.tv_nsec = inNs % 1000000000;
    }
    ::timerfd_settime(m_pumpFd, 0, &when, nullptr);
}

PtyHost::Stats PtyHost::turnaround() const
{
    Stats s;
    s.count = m_count;
    if (m_count > 0) {
        s.minMs = m_minMs;
        s.maxMs = m_maxMs;
        s.meanMs = m_sumMs / m_count;
    }
    if (!m_samplesMs.isEmpty()) {
        QList<float> sorted = m_samplesMs;
        std::sort(sorted.begin(), sorted.end());
        // Example: 200 samples give the median at index 100 and the 99th percentile at index 198;
        // the qMin keeps a one-sample list at index 0.
        s.medianMs = sorted[sorted.size() / 2];
        s.p99Ms = sorted[qMin<qsizetype>(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
    s.requests = m_requests;
    s.answers = m_answers;
    s.requestBytes = m_requestBytes;
    s.answerBytes = m_answerBytes;
    // Until the first resetStats the window starts at zero, when the host clock started.
    s.seconds = (m_clock.nsecsElapsed() - m_windowStartNs) / 1e9;
    return s;
}

void PtyHost::resetStats()
{
    m_minMs = m_maxMs = m_sumMs = 0;
    m_count = 0;
    m_samplesMs.clear();
    m_requests = m_answers = m_requestBytes = m_answerBytes = 0;
    // An answer that ended before the reset still yields a turnaround, counted in the new window.
    m_windowStartNs = m_clock.nsecsElapsed();
}

QString PtyHost::statsText() const
{
    const Stats s = turnaround();
    if (s.count == 0)
        return QStringLiteral("turnaround: no exchanges yet");
    // arg fills the lowest-numbered placeholder left, so the max given fourth lands at %4, shown
    // last in the text.
    return QStringLiteral(
               "turnaround (last answer byte to next request byte): %1 exchanges, "
               "min %2 ms, mean %3 ms, median %5 ms, p99 %6 ms, max %4 ms\n"
               "traffic: %7 requests (%8 bytes), %9 answers (%10 bytes) in %11 s")
        .arg(s.count)
        .arg(s.minMs, 0, 'f', 3)
        .arg(s.meanMs, 0, 'f', 3)
        .arg(s.maxMs, 0, 'f', 3)
        .arg(s.medianMs, 0, 'f', 3)
        .arg(s.p99Ms, 0, 'f', 3)
        .arg(s.requests)
        .arg(s.requestBytes)
        .arg(s.answers)
        .arg(s.answerBytes)
        .arg(s.seconds, 0, 'f', 3);
}
