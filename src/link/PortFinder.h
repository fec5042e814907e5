#pragma once

#include "SerialLine.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A serial port the system reports, with whatever it knows about the device behind it.
struct PortCandidate
{
    QString path;  // device path, "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// The serial ports present on this machine (QSerialPortInfo), in the system's order.
QList<PortCandidate> presentPorts();

// What a status answer tells about the drive that sent it.
struct DriveIdentity
{
    QString family;   // "DV410", "DV730" or whatever text the answer carried
    QString version;  // software version text
};

// The finder's whole knowledge of the frame format: the status request it sends, and the family
// and version read from the first complete status answer in the bytes received so far.
namespace probe_frames {
QByteArray statusRequest();
std::optional<DriveIdentity> statusAnswer(const QByteArray &received);
}  // namespace probe_frames

// Tries ports one after another for a drive: each is opened at 9600,N,8,1, sent one status
// request and nothing else, and given up after kGiveUpTicks ticks of the 100 ms timer without a
// status answer. Ports are tried on lines of their own, never on the link's.
class PortFinder : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Answered,     // a DV410 or DV730 answered
        OtherAnswer,  // a status answer naming another family
        NoAnswer,     // no status answer in time (silence or other bytes)
        InUse,        // held by another program
        NotOpened,    // no such device, or it failed to open
    };
    struct Result
    {
        PortCandidate port;
        Outcome outcome = Outcome::NoAnswer;
        DriveIdentity drive;  // Answered and OtherAnswer
    };
    using LineFactory = std::function<std::unique_ptr<SerialLine>()>;

    static constexpr int kGiveUpTicks = 16;
    static constexpr const char *kSettings = "9600,N,8,1";

    // makeLine gives a fresh closed line for each port (QtSerialLine in the program).
    explicit PortFinder(LineFactory makeLine, QObject *parent = nullptr);
    ~PortFinder() override;

    // Starts with the first candidate; an empty list finishes at once.
    void start(const QList<PortCandidate> &candidates);
    void tick();   // the 100 ms timer, while running
    void abort();  // closes the port being tried; finished is not emitted
    bool running() const { return m_line != nullptr || m_next < m_candidates.size(); }
    QString tryingPath() const;

    QList<Result> results() const { return m_results; }  // one per port finished, in order
    QList<Result> answered() const;                      // the ports where a drive answered

Q_SIGNALS:
    void trying(const QString &path);
    void portDone(const PortFinder::Result &result);
    void finished();

private:
    void next();
    void finishPort(Outcome outcome, const DriveIdentity &drive = {});
    void onReceived(const QByteArray &bytes);

    LineFactory m_makeLine;
    QList<PortCandidate> m_candidates;
    qsizetype m_next = 0;
    std::unique_ptr<SerialLine> m_line;
    QByteArray m_received;
    int m_ticks = 0;
    QList<Result> m_results;
};

// Text of an outcome for people ("DV730 V2.10", "no answer", ...).
QString outcomeText(const PortFinder::Result &result, bool english);
