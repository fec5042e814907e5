#pragma once

#include "AppGlobals.h"
#include "DriveAnswer.h"
#include "DriveOnLine.h"
#include "SerialLine.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "Prompt.h"

class QTimer;
enum class TextId;

// The drive link: the serial port, the receive path, dispatch, the polling cycle and time-out
// recovery. It owns the exchange: one request is outstanding at a time, and nobody else sends.
// It needs no widget; windows, transfers and console commands all use the same surface below.
//
// Requests reach the line in three ways, each at the next turn of the cycle (right after the
// outstanding exchange ends by its answer or its time-out):
//  - queueCommand: a window's command, in the one outgoing slot (the last one queued wins);
//  - a sequence's request (addRequestSource): a transfer's next block, after a queued command;
//  - the poll: alternately "S" and the request of the active window's poll builder.
// sendWhenFree additionally sends at once when nothing is outstanding.
//
// Answers are matched by their command word: the answer to the outstanding request ends the
// exchange, is dispatched to the handler of its kind and the next request follows. Any other
// answer (late, repeated, or with nothing outstanding) still reaches the handlers that only show
// what the drive reports, but not "R", "W" or "T", and it neither ends the exchange nor sends.
class DriveLink : public QObject
{
    Q_OBJECT
public:
    DriveLink(AppGlobals &g, SerialLine &line, Prompt &prompt, QObject *parent = nullptr);
    ~DriveLink() override;

    AppGlobals &globals() { return m_g; }
    SerialLine &line() { return m_line; }
    // What is known of the drive on the line, and its connection number.
    DriveOnLine &drive() { return m_drive; }
    const DriveOnLine &drive() const { return m_drive; }

    // --- port --------------------------------------------------------------------------------
    // The port: a number (1-based) or a device path; the path wins when set.
    void setPort(int number)
    {
        m_portNumber = number;
        m_portPath.clear();
    }
    void setPortPath(const QString &path) { m_portPath = path; }
    int portNumber() const { return m_portNumber; }
    QString portPath() const { return m_portPath; }
    // The port as messages name it: the number, or the path when one is set.
    QString portLabel() const;
    // What a failed selection tried: the number with its device path, or the path.
    QString portTried(bool english) const;

    // What PortSelect asks with: the input box of the prompt unless a window offers a richer
    // entry (prompt text, title, pre-filled text; an empty result cancels).
    using PortEntry = std::function<QString(const QString &, const QString &, const QString &)>;
    void setPortEntry(PortEntry entry) { m_portEntry = std::move(entry); }
    // A port as typed: a text starting with "/" is a path, else the whole part of its leading
    // number ("3.9" is 3, "abc" is 0).
    void setPortFromText(const QString &text);

    void CommStart();   // open the port and send the first status request
    void PortSelect();  // ask for a port number and reopen the port on it

    // --- requests ----------------------------------------------------------------------------
    // Puts a bare command ("SVON", "R;00") into the outgoing slot, replacing whatever waits
    // there; it goes out in place of the next poll.
    void queueCommand(const QByteArray &command);
    // The same, and sent at once when nothing is outstanding.
    void sendWhenFree(const QByteArray &command);
    // Sends what waits (a queued command, else a sequence's request) at once when nothing is
    // outstanding; otherwise it follows the outstanding exchange. Nothing waiting: nothing sent.
    void sendWhenFree();
    // A sequence (a parameter transfer, a console command) hands its next request through this:
    // the link calls it at a turn with no queued command; it returns the bare command, or an
    // empty text when it has nothing to ask. Sources are asked in the order they were added.
    void addRequestSource(std::function<QByteArray()> next);

    bool waiting() const { return ResWait == 1; }  // a request is outstanding
    // True while the outstanding request has this command word ("R", "S", "SVON").
    bool isOutstanding(const QByteArray &kind) const;
    // The bare command outstanding (empty when none) and the one waiting in the slot.
    QByteArray outstanding() const;
    QByteArray queued() const;
    // While a handler runs for the answer to the outstanding request: the bare command it
    // answers ("R;01"). Empty for an answer that belongs to no outstanding request.
    QByteArray answeredCommand() const { return m_answered; }

    // --- answers -------------------------------------------------------------------------------
    using Handler = std::function<void(const DriveAnswer &)>;
    // The handler for answers of the given kind word. Without one,
    // "MON" goes to monitorValue (MonShow), the window kinds ("S", "ALM", "MALARM", "IO", "VV",
    // "T", "R", "W") and "TBLR", "TBLW", "FLASH" are dropped, every other kind goes to rawAnswer
    // (RecvShow).
    void setHandler(const QString &kind, Handler handler);
    // Feeds received bytes to the frame assembly, one at a time. Input that arrives while a
    // handler runs (one that opens a modal box) is handled after it returns.
    void receiveBytes(const QByteArray &bytes);

    // The last complete frame received, as the trace and the command panel show it.
    QByteArray lastFrame() const { return RecvBuf; }

    // --- polling -------------------------------------------------------------------------------
    // The tag of the main window's active child ("0".."5"; anything else polls "S").
    void setActiveTagSource(std::function<QString()> source) { m_activeTag = std::move(source); }
    // The request builder of a window tag: gives the bare command of the window's poll.
    void setPollBuilder(const QString &tag, std::function<QByteArray()> builder);
    // A recorder that samples the drive: while set and giving a bare command, it takes every
    // other turn of the active window's poll (S, window, S, recorder, S, window, ...). Unset (or
    // giving nothing) the cycle is exactly the windows' own.
    void setRecorderTurn(std::function<QByteArray()> builder);
    // True from the moment the recorder's request went out until its answer was dispatched (or
    // the exchange was given up).
    bool recorderTurnOutstanding() const { return m_recorderOutstanding; }

    // --- time --------------------------------------------------------------------------------
    // The 100 ms tick: clock and lamps (ticked), the time-out count, reopening a lost device.
    // A timer calls it once startTicking has run; tests call it directly.
    void tick();
    void startTicking();
    void stopTicking();
    bool ticking() const;
    // A caller that kept the user in a modal box gives the outstanding exchange a fresh count.
    void resetTimeOutCount() { ResCnt = 0; }
    // True while the link-failure message is open (the time-out counter stands still).
    bool failureMessageOpen() const { return m_failureMessageOpen; }
    // The link-failure message ("Communication went wrong.", Retry/Cancel).
    Prompt::Answer showFailureMessage();

    // --- device loss ---------------------------------------------------------------------------
    // True from the moment the open device went away (an adapter unplugged) until it is back or
    // the user chooses a port. Meanwhile every kReopenTicks ticks the same port is opened again,
    // silently; the first open that succeeds restarts the cycle with "S".
    bool linkDown() const { return m_linkDown; }
    static constexpr int kReopenTicks = 5;

    // --- family adaptation ---------------------------------------------------------------------
    // Steps run in registration order by FamilyAdapt for "DV410" and "DV730", with the new family
    // text; DriveFamily still holds the previous one while they run.
    void addFamilyStep(std::function<void(const QString &family)> step);
    void FamilyAdapt(const QString &family);

Q_SIGNALS:
    void frameSent(const QByteArray &frame);      // trace LblMon(0)
    void frameReceived(const QByteArray &frame);  // trace LblMon(1)
    // An answer with a field that is not hexadecimal text: it is not used, and its exchange
    // runs on to the time-out as a lost one.
    void badAnswer(const QByteArray &frame);
    // After the handlers ran, for every good answer dispatched (also one that answers no
    // outstanding request).
    void answerDispatched(const DriveAnswer &answer);
    void softwareInfo(const QString &version, const QString &family);  // Lblsoft1/Lblsoft2
    void rawAnswer(const QByteArray &frame);                           // RecvShow
    void monitorValue(qint32 item, qint32 value);                      // MonShow
    void ticked();  // after each tick: clock and lamps
    // The port opened, closed, or failed to open (false).
    void portStateChanged(bool open);
    void linkDownChanged(bool down);  // the title bar's link-down indicator
    // FamilyAdapt began for a family text (any text, also one of neither family).
    void familyAdapting(const QString &family);
    // A time-out began (before anything is sent or asked).
    void timedOut();
    // The outstanding request was given up without an answer (no command was waiting).
    void exchangeLost(const QByteArray &command);
    // The lost exchange is given up for good (Cancel in the failure message, or a lost routine
    // poll): a sequence it belonged to is abandoned.
    void exchangeCancelled();
    // A parameter block lost its answer while a command waited: the command went out in its
    // place, and the block's owner asks for it again after that.
    void exchangeDisplaced(const QByteArray &command);
    // The time-out handling has ended (after the failure message, if one was shown).
    void timeOutHandled();

private:
    // The steps of the exchange, named as the protocol names them.
    void Send();
    void PollNext();
    void ResTimeout();
    QString RecvParse(bool *bad);  // bad: a field that is not hexadecimal text
    void takeStatusTexts(const DriveAnswer &answer);

    void receiveChar(char c);
    void endOfFrame();
    void dispatch(const DriveAnswer &answer);
    QByteArray takeSequenceRequest();
    SerialLine::OpenResult openPort();
    void restartWithStatus();
    void abandonOutstanding();
    void showError(TextId message, const QString &arg);  // arg fills the %1 of message
    void onDeviceLost();
    void reopenLostPort();
    void setLinkDown(bool down);

    AppGlobals &m_g;
    SerialLine &m_line;
    Prompt &m_prompt;
    DriveOnLine m_drive;
    quint64 m_adaptedConnection = 0;  // the connection the family was last adapted on
    QTimer *m_timer = nullptr;
    int m_portNumber = 1;
    QString m_portPath;
    QHash<QString, Handler> m_handlers;
    QHash<QString, std::function<QByteArray()>> m_pollBuilders;
    std::vector<std::function<QByteArray()>> m_sources;
    std::function<QString()> m_activeTag;
    PortEntry m_portEntry;
    std::vector<std::function<void(const QString &)>> m_familySteps;

    // The receive path.
    QByteArray RecvBuf;    // frame being assembled / last complete frame
    DriveAnswer m_answer;  // the last good answer; its field table carries over
    std::function<QByteArray()> m_recorderTurn;
    bool m_recorderNext = false;  // the active window's next turn goes to the recorder
    bool m_recorderOutstanding = false;

    // The exchange.
    QByteArray SendBuf;   // the outgoing slot: a framed command, or empty
    QByteArray LastSend;  // the last frame sent
    int ResWait = 0;      // 1 while an answer is awaited
    int ResCnt = 0;       // ticks without a send or a completed answer
    int RecvOn = 0;       // 1 inside a frame
    int PollAlt = 0;      // 0: the next poll is "S"; 1: the active window's request
    QByteArray m_answered;
    QByteArray m_displaced;  // a parameter block waiting to go again after a command took its turn

    bool m_failureMessageOpen = false;
    bool m_linkDown = false;
    int m_reopenCnt = 0;  // ticks since the last reopen attempt
    quint64 m_exchangesDone = 0;
    quint64 m_sends = 0;  // requests sent, to see whether one went out meanwhile  // answered
                          // exchanges, to see whether one ended meanwhile
    QByteArray m_rx;      // received bytes not yet fed to the frame assembly
    qsizetype m_rxPos = 0;
    bool m_rxBusy = false;
    qsizetype m_sentAfter = 0;  // received bytes before this position predate the request
};
