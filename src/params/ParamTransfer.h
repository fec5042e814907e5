#pragma once

#include "DriveAnswer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

struct AppGlobals;
class DriveLink;
class DriveOnLine;
class Prompt;

// The parameter editor as the transfer sees it: the value boxes, their tags and the read and
// write buttons. The editor window provides it; tests provide a fake.
struct ParamEditorAccess
{
    std::function<QString(int)> boxText;  // TxtPrm(n) text
    std::function<void(int, const QString &)> setBoxText;
    std::function<QString(int)> boxTag;         // "T", "S", "H" or empty
    std::function<void(bool)> setReadEnabled;   // CmdRW(0)
    std::function<void(bool)> setWriteEnabled;  // CmdRW(1)
    std::function<bool()> readEnabled;
    std::function<bool()> writeEnabled;
};

// The motor code the edited parameter set stands for, from the text of the motor-type
// parameter (65): DV410 value / 5, any other family value + 10. Empty when the text is not a
// whole number from 0 to 255.
std::optional<int> editedMotorCode(const QString &family, const QString &motorTypeText);

// The write block PrmBlock addresses, as a bare command: "W;00;" and parameters 0..49, or
// "W;01;" and 50..79 (DV410) or 50..89 (DV730), separated by ";". A hex entry (params::isHexEntry)
// goes out as typed, every other box as the hexadecimal of its decimal reading.
QByteArray ReqW(const AppGlobals &g, const std::function<QString(int)> &boxText,
                const std::function<QString(int)> &boxTag);

// Reading all parameters from the drive into the editor and writing them back, block by block
// through the link (each block is the link's next request once the line is free); the write shows
// the EEPROM notice until the drive has stored the values (the status handler ends that wait).
class ParamTransfer : public QObject
{
    Q_OBJECT
public:
    // Registers the "R" and "W" handlers and the transfer's requests with the link, and keeps the
    // editor's buttons and the EEPROM notice in step with family changes and time-outs.
    ParamTransfer(AppGlobals &g, DriveLink &link, Prompt &prompt, ParamEditorAccess editor,
                  QObject *parent = nullptr);

    void StartRead();                            // read button
    void StartWrite();                           // write button
    void OnReadData(const DriveAnswer &answer);  // every "R" answer
    void OnWriteAck();                           // every "W" answer

    enum class State { Idle, Reading, Writing };
    State state() const { return m_state; }

    // The connection the editor's values were last completely read on (0: none). Writing is
    // only for the drive they were read from.
    quint64 readConnection() const { return m_readConnection; }
    bool writeAllowed() const;
    // The drive on the line, whose connection values read through this transfer belong to.
    const DriveOnLine &drive() const;

    // Reads both blocks for another window (the parameter compare): the drive's values
    // (parameter 0 first) go to deliver, and the editor's boxes, buttons and last accepted
    // values stay as they are. False when a transfer is running.
    using SideDelivery = std::function<void(const QList<qint32> &values)>;
    bool StartSideRead(SideDelivery deliver);
    bool sideReading() const { return m_state == State::Reading && bool(m_side); }

Q_SIGNALS:
    // The EEPROM notice is to be shown (a write block was queued while none was shown) or
    // hidden (a time-out gave the write up).
    void eepromNotice(bool show);
    // A read into the editor has put both blocks into the boxes.
    void readCompleted();
    // A side read ended without its values (cancelled, a short answer, the device gone); its
    // delivery is not called.
    void sideReadFailed();
    // The drive acknowledged a write block built from texts (parameter 0 first); last: the
    // write is complete.
    void blockWritten(int block, const QStringList &texts, bool last);

private:
    bool busy();
    void queueBlock();
    void onTimedOut();
    void onTimeOutHandled();
    void onCancelled();
    void onDisplaced(const QByteArray &command);
    void onFamily(const QString &family);
    void takeSideBlock(const DriveAnswer &answer);

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
    ParamEditorAccess m_editor;
    State m_state = State::Idle;
    QByteArray m_pending;                     // the next block, until the link takes it
    QByteArray m_onLine;                      // the last block the link took from this transfer
    SideDelivery m_side;                      // set while a side read runs
    QList<qint32> m_sideValues;               // its values so far
    std::array<QStringList, 2> m_blockTexts;  // box texts each write block was built from
    bool m_inTimeOut = false;                 // between the link's timedOut and timeOutHandled
    bool m_noticeAgain = false;    // a displaced write block goes again: so does its notice
    quint64 m_readStart = 0;       // the connection a read into the editor began on
    quint64 m_readConnection = 0;  // the connection of the last complete read into the editor
};
