#pragma once

#include "AppGlobals.h"
#include "SerialLine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "Prompt.h"

// The two texts MonShow puts on the command panel: the value (hexadecimal for items 14 and 16,
// else signed decimal) and its remainder modulo 8000 (always 0..7999).
struct MonShowTexts
{
    QString value;
    QString remainder;
};
MonShowTexts monShowTexts(qint32 item, qint32 value);

// The drive link: framing, receive path, dispatch, polling cycle and time-out recovery.
// Windows never touch the port: they queue commands in AppGlobals::SendBuf (FrameMk or a request
// builder) and receive answers through the handler they register for their answer kind.
class DriveLink : public QObject
{
    Q_OBJECT
public:
    DriveLink(AppGlobals &g, SerialLine &line, Prompt &prompt, QObject *parent = nullptr);

    AppGlobals &globals() { return m_g; }
    SerialLine &line() { return m_line; }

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

    void CommStart();   // open the port and send the first status request
    void PortSelect();  // ask for a port number and reopen the port on it
    // What PortSelect asks with: the input box of the prompt unless a window offers a richer
    // entry (prompt text, title, pre-filled text; an empty result cancels).
    using PortEntry = std::function<QString(const QString &, const QString &, const QString &)>;
    void setPortEntry(PortEntry entry) { m_portEntry = std::move(entry); }
    // A port as typed: a text starting with "/" is a path, else the whole part of its leading
    // number ("3.9" is 3, "abc" is 0).
    void setPortFromText(const QString &text);

    // --- transmit and receive ------------------------------------------------------------------
    void Send();                             // write SendBuf, raise ResWait, clear the slot
    QByteArray DtMk(const QByteArray &src);  // next field of src from DtPos
    // Feeds the frame assembly one byte at a time. Input that arrives while a handler runs (one
    // that opens a modal box) is handled after it returns, so RecvDt stays as it read it.
    void receiveBytes(const QByteArray &bytes);
    void receiveChar(char c);
    void RecvParse();

    // --- dispatch --------------------------------------------------------------------------------
    using Handler = std::function<void()>;
    // The handler for answers of the given kind word. Without one, "MON" goes to monitorValue
    // (MonShow), the window kinds ("S", "ALM", "MALARM", "IO", "VV", "T", "R", "W") and "TBLR",
    // "TBLW", "FLASH" are dropped, and every other kind goes to rawAnswer (RecvShow).
    void setHandler(const QString &kind, Handler handler);

    // --- polling ---------------------------------------------------------------------------------
    // The tag of the main window's active child ("0".."5", anything else polls "S").
    void setActiveTagSource(std::function<QString()> source) { m_activeTag = std::move(source); }
    // The request builder of a window tag; it fills SendBuf (a Req* builder).
    void setPollBuilder(const QString &tag, Handler builder);
    void PollNext();
    void tick();  // the 100 ms timer
    void ResTimeout();
    // True while the link-failure message is open (the time-out counter stands still).
    bool failureMessageOpen() const { return m_failureMessageOpen; }

    // --- device loss ---------------------------------------------------------------------------
    // True from the moment the open device went away (an adapter unplugged) until it is back or
    // the user chooses a port. Meanwhile every kReopenTicks ticks the same port is opened again,
    // silently; the first open that succeeds restarts the cycle with "S".
    bool linkDown() const { return m_linkDown; }
    static constexpr int kReopenTicks = 5;

    // --- family adaptation
    // ------------------------------------------------------------------------- Steps run in
    // registration order by FamilyAdapt for "DV410" and "DV730", with the new family text;
    // DriveFamily still holds the previous one while they run.
    void addFamilyStep(std::function<void(const QString &family)> step);
    void FamilyAdapt(const QString &family);

Q_SIGNALS:
    void frameSent(const QByteArray &frame);                           // trace LblMon(0)
    void frameReceived(const QByteArray &frame);                       // trace LblMon(1)
    void softwareInfo(const QString &version, const QString &family);  // Lblsoft1/Lblsoft2
    void rawAnswer(const QByteArray &frame);                           // RecvShow: CommComm.LblRecv
    void monitorValue(qint32 item, qint32 value);  // MonShow: CommComm.LblMon/LblAmari
    void ticked();                                 // after each tick: clock and lamps
    void readButtonEnabled(bool on);               // Prm_Writ.CmdRW(0)
    void writeButtonEnabled(bool on);              // Prm_Writ.CmdRW(1)
    void eepromNoticeHidden();                     // EEPROMWriteForm hidden by a time-out
    void portStateChanged(bool open);
    void linkDownChanged(bool down);  // the title bar's link-down indicator

    // Emitted by the status handler (OnStatus), in its order, for the windows that show parts of
    // every status answer.
    void statusFlags(quint32 statusWord);              // Mon2 status rows
    void pointValue(qint32 value);                     // CommComm.LblPnt (field 1)
    void motorModel(const QString &name);              // TitleBar.LblMSEL
    void panelLamps(qint32 f4, qint32 f5, qint32 f6);  // CommComm lamps (fields 4..6)

private:
    void onReceived(const QByteArray &bytes);
    void endOfFrame();
    void dispatch(const QString &kind);
    SerialLine::OpenResult openPort();
    void showError(const QString &english, const QString &japanese);
    Prompt::Answer showFailureMessage();
    void hideEepromNotice();
    void onDeviceLost();
    void reopenLostPort();
    void setLinkDown(bool down);

    AppGlobals &m_g;
    SerialLine &m_line;
    Prompt &m_prompt;
    int m_portNumber = 1;
    QString m_portPath;
    QHash<QString, Handler> m_handlers;
    QHash<QString, Handler> m_pollBuilders;
    std::function<QString()> m_activeTag;
    PortEntry m_portEntry;
    std::vector<std::function<void(const QString &)>> m_familySteps;
    bool m_failureMessageOpen = false;
    bool m_linkDown = false;
    int m_reopenCnt = 0;       // ticks since the last reopen attempt
    quint64 m_framesDone = 0;  // completed frames, to see whether one arrived meanwhile
    QByteArray m_rx;           // received bytes not yet fed to the frame assembly
    qsizetype m_rxPos = 0;
    bool m_rxBusy = false;
};
