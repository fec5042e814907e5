#pragma once

#include "WaveRecord.h"

#include <QByteArray>
#include <QObject>
#include <functional>

struct AppGlobals;
struct DriveAnswer;
class DriveLink;

// The waveform monitor's poll: "T;" C ";" P ";" K, all three 16-bit on the wire, where
// C = run flag * 128 + time base * 32 + edge * 8 + source, P = TriggerPosition and
// K = the recorded status bit. edge, source and statusIndex are the list indices of the monitor.
QByteArray ReqT(const AppGlobals &g, int runFlag, int edge, int source, int statusIndex);

namespace wave {

// One triggered capture at a time, for the waveform monitor and the console alike: it arms the
// drive (the run flag in the waveform request), takes the eight blocks of this capture into the
// received set, completes the record with what it was captured with, and disarms the drive (a
// request with the run flag 0) whenever a capture completes, is cancelled or times out.
//
// The protocol's blocks carry no capture number, so a block belongs to this capture only when it
// answers a request of this capture that armed a drive known to be disarmed before (a request
// with the run flag 0 answered on this line since the last capture). Where that cannot be
// shown (a first capture on a line, a time-out, another port, a block 8 before all others) the
// capture arms afresh: run flag 0 first, then 1, and waits for a new trigger.
class CaptureController : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Completed, Cancelled, TimedOut };

    // Registers the "T" answer handler and a request source (for the disarm while nobody polls
    // the monitor's request) on the link.
    CaptureController(AppGlobals &g, DriveLink &link, CaptureRecord &record,
                      QObject *parent = nullptr);

    // The list indices of the set-up, read at every request (they may change while it runs).
    void setListSource(std::function<ListIndices()> lists) { m_lists = std::move(lists); }
    // True while the link polls the monitor's request in the active window's turns; then the
    // disarm goes out in that turn rather than as a request of its own.
    void setPolled(std::function<bool()> polled) { m_polled = std::move(polled); }

    // The monitor's poll request, with the run flag of the capture's present step.
    QByteArray request();

    void start();    // RUN
    void cancel();   // Cancel, Esc, the close box, Ctrl-C
    void timeOut();  // the caller's patience ran out (the console's --timeout)

    bool running() const { return m_state != State::Idle; }
    // SamplingRunFlag: 1 from RUN until block 8 or a cancel, else 0.
    qint16 runFlag() const { return m_state == State::Armed ? 1 : 0; }
    // True from the end of a capture until a request with the run flag 0 was answered.
    bool disarmPending() const { return m_disarmPending; }
    // Blocks of this capture handled so far (0..8).
    int blocksHandled() const { return m_handled; }
    int restarts() const { return m_restarts; }

Q_SIGNALS:
    void triggered();                           // the first data block of this capture arrived
    void progress(int blocks);                  // blocks of this capture handled, 1..8
    void restarted();                           // armed afresh: waiting for a new trigger
    void completed(const QString &diagnostic);  // the record rotated; LblMon(2)'s text
    void ended(wave::CaptureController::Outcome outcome);

private:
    enum class State {
        Idle,
        Disarming,  // run flag 0 first, so that the blocks that follow are this capture's
        Armed,
    };
    void onAnswer(const DriveAnswer &answer);
    void armAfresh();
    void finish(Outcome outcome);
    void lineChanged();

    AppGlobals &m_g;
    DriveLink &m_link;
    CaptureRecord &m_record;
    std::function<ListIndices()> m_lists;
    std::function<bool()> m_polled;
    State m_state = State::Idle;
    bool m_knownDisarmed = false;  // a run flag 0 was answered on this line since the last arming
    bool m_disarmPending = false;
    bool m_lateBlocks = false;  // after a cancel, until the drive is disarmed
    quint32 m_got = 0;          // bit b: block b of this capture is in the received set
    int m_handled = 0;
    int m_restarts = 0;
    RecordSettings m_settings;  // what this capture runs with
    quint64 m_capture = 0;      // number of the present capture
    quint64 m_sentFor = 0;      // ... of the last waveform request sent
    int m_sentRun = 0;          // its run flag
};

}  // namespace wave
