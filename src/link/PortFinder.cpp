/*
 * Searches serial ports one at a time for a drive that answers a status request. start resets the
 * state and calls next, which opens candidates in order, records those that fail to open, and on
 * the first that opens writes the request and returns to the event loop. Bytes then arrive in
 * onReceived, which looks for a complete status answer, while tick counts silence. Either one ends
 * the port through finishPort, which records a Result, emits portDone and calls next again. While
 * a port is being tried, m_next points one past it, and finished is emitted once the list runs
 * out.
 */
#include "PortFinder.h"

#include "Framing.h"
#include "Requests.h"
#include "Texts.h"

#include <QSerialPortInfo>

// One candidate per port, in the order QSerialPortInfo lists them; nothing is opened here.
QList<PortCandidate> presentPorts()
{
    QList<PortCandidate> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports << PortCandidate{info.systemLocation(), info.description(), info.manufacturer(),
                               info.serialNumber()};
    return ports;
}

namespace probe_frames {

QByteArray statusRequest()
{
    return framing::FrameMk(ReqS());
}

std::optional<DriveIdentity> statusAnswer(const QByteArray &received)
{
    // Complete frames only (STX up to ETX or EOT); a frame broken by another STX is dropped.
    // A status answer carries the version and family texts as its fields 9 and 10.
    qsizetype from = received.indexOf(framing::STX);
    while (from >= 0) {
        qsizetype end = from + 1;
        while (end < received.size() && received[end] != framing::ETX &&
               received[end] != framing::EOT && received[end] != framing::STX)
            ++end;
        if (end >= received.size())
            return std::nullopt;  // not complete yet
        if (received[end] != framing::STX) {
            // A status answer with a changed character names no drive.
            const framing::TypedAnswer a = framing::parseTyped(received.mid(from, end - from + 1));
            // At least 11 values means indices 0 through 10 exist, so both text fields can be
            // read.
            if (a.kind == "S" && !a.bad && a.hasTexts && a.values.size() >= 11)
                return DriveIdentity{QString::fromLatin1(a.family), QString::fromLatin1(a.version)};
        }
        // Example: STX a b STX c d ETX. The scan from the first STX stops at the second, so
        // nothing is parsed and the next search starts at that same STX (offset 0); STX c d ETX is
        // then parsed. After an ETX or EOT the search moves one byte past it.
        from = received.indexOf(framing::STX, end + (received[end] == framing::STX ? 0 : 1));
    }
    return std::nullopt;
}

}  // namespace probe_frames

PortFinder::PortFinder(LineFactory makeLine, QObject *parent)
    : QObject(parent), m_makeLine(std::move(makeLine))
{
}

// Disconnecting before closing means a finder being destroyed gets no further signal from its
// line.
PortFinder::~PortFinder()
{
    abort();
}

void PortFinder::start(const QList<PortCandidate> &candidates)
{
    // Closes any line still being tried from an earlier start; that port gets no Result.
    abort();
    m_candidates = candidates;
    m_next = 0;
    m_results.clear();
    next();
}

QString PortFinder::tryingPath() const
{
    // m_next - 1 is the port being tried; without an open line (after abort or after the last
    // port) the path is empty.
    return m_line && m_next > 0 ? m_candidates[m_next - 1].path : QString();
}

QList<PortFinder::Result> PortFinder::answered() const
{
    QList<Result> found;
    for (const Result &r : m_results)
        if (r.outcome == Outcome::Answered)
            found << r;
    return found;
}

void PortFinder::abort()
{
    if (m_line) {
        m_line->disconnect(this);
        m_line->close();
        m_line.reset();
    }
    // With m_next at the end and no line, running() is false.
    m_next = m_candidates.size();
}

void PortFinder::next()
{
    while (m_next < m_candidates.size()) {
        const PortCandidate &port = m_candidates[m_next++];
        Q_EMIT trying(port.path);
        // Each port gets a fresh line, and the probe settings are set before open because open
        // uses the current settings.
        std::unique_ptr<SerialLine> line = m_makeLine();
        line->setSettings(QString::fromLatin1(kSettings));
        const SerialLine::OpenResult opened = line->open(port.path);
        // Failed ports are recorded and skipped inside this loop without returning to the event
        // loop; NoSuchPort and OtherError both count as NotOpened.
        if (opened != SerialLine::OpenResult::Ok) {
            Result r{port,
                     opened == SerialLine::OpenResult::InUse ? Outcome::InUse : Outcome::NotOpened,
                     {}};
            m_results << r;
            Q_EMIT portDone(r);
            continue;
        }
        m_line = std::move(line);
        m_line->readPending();  // whatever was waiting before we asked is no answer
        // Buffer and tick count restart for each port, so one port's bytes or silence never count
        // toward the next.
        m_received.clear();
        m_ticks = 0;
        connect(m_line.get(), &SerialLine::received, this, &PortFinder::onReceived);
        connect(m_line.get(), &SerialLine::deviceLost, this,
                [this] { finishPort(Outcome::NotOpened); });
        m_line->write(probe_frames::statusRequest());
        return;
    }
    Q_EMIT finished();
}

void PortFinder::finishPort(Outcome outcome, const DriveIdentity &drive)
{
    // A second finish for the same port, such as a tick after the answer, finds no line and does
    // nothing.
    if (!m_line)
        return;
    m_line->disconnect(this);
    m_line->close();
    // The line may be the sender of the signal being handled: it goes once control is back.
    m_line.release()->deleteLater();
    // portDone is emitted before next opens the following port, so listeners see this result
    // before the next trying signal.
    const Result r{m_candidates[m_next - 1], outcome, drive};
    m_results << r;
    Q_EMIT portDone(r);
    next();
}

void PortFinder::onReceived(const QByteArray &bytes)
{
    // A talkative device gets no more room than a status answer could need.
    m_received += bytes;
    // Only the newest 4096 bytes are kept: 5000 buffered bytes lose their first 904. The whole
    // buffer is rescanned on each arrival, so the cap also bounds that work.
    if (m_received.size() > 4096)
        m_received.remove(0, m_received.size() - 4096);
    const std::optional<DriveIdentity> drive = probe_frames::statusAnswer(m_received);
    if (!drive)
        return;
    // The family text must match exactly; any other text, an empty one included, gives
    // OtherAnswer.
    const bool ours =
        drive->family == QLatin1String("DV410") || drive->family == QLatin1String("DV730");
    finishPort(ours ? Outcome::Answered : Outcome::OtherAnswer, *drive);
}

void PortFinder::tick()
{
    // Ticks count only while a line is open and restart at zero per port; the 16th tick after the
    // open gives up, 1.5 to 1.6 s after it at 100 ms per tick.
    if (m_line && ++m_ticks >= kGiveUpTicks)
        finishPort(Outcome::NoAnswer);
}

QString outcomeText(const PortFinder::Result &result, bool english)
{
    switch (result.outcome) {
        case PortFinder::Outcome::Answered:
            return textFor(TextId::ProbeAnswered, english)
                .arg(result.drive.family, result.drive.version);
        case PortFinder::Outcome::OtherAnswer:
            return textFor(TextId::ProbeOtherAnswer, english)
                .arg((result.drive.family + u' ' + result.drive.version).trimmed());
        case PortFinder::Outcome::NoAnswer:
            return textFor(TextId::ProbeNoAnswer, english);
        case PortFinder::Outcome::InUse:
            return textFor(TextId::ProbeInUse, english);
        case PortFinder::Outcome::NotOpened:
            // NotOpened shares the final return with any value the switch does not name.
            break;
    }
    return textFor(TextId::ProbeNotOpened, english);
}
