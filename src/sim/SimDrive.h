#pragma once

#include "SimCapture.h"
#include "SimFamily.h"
#include "SimFaults.h"
#include "SimFraming.h"
#include "SimMemory.h"
#include "SimMotion.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// A simulated DV410/DV730 servo drive: request bytes in, answer bytes out.
//
// It keeps its own clock (milliseconds, advanced by whoever hosts it) on which the motion model
// (SimMotion) and the capture (SimCapture) run in 1 ms steps. Its memory (SimMemory) holds the
// parameters and histories of both families, optionally kept in a state file (SimStateFile).
// Requests come in through SimFraming; answers go out through the named faults (SimFaults).
// This class holds the rest of the drive's state (alarm word, inputs, emergency stop) and the
// table of commands it answers.
//
// What gets no answer at all:
//   - bytes outside a frame, a frame broken by another control character or longer than
//     kMaxFrame bytes, a station number other than "99", an empty command;
//   - a command word that is not 1 to 16 letters and digits;
//   - a known command with malformed arguments (wrong count, not hexadecimal, out of range);
//   - every request while the drive is silent (control command).
// A well-formed but unknown command word (also "PINT"/"NINT" on a DV410) is answered with the
// word and the code 2. The operating commands answer 0 when done and 1 when the drive's state
// refuses them (servo on with an alarm or emergency stop, jog with the servo off, alarm reset
// with an alarm that needs a power cycle).
class SimDrive : public QObject
{
    Q_OBJECT
public:
    using Family = SimFamily;
    using Faults = SimFaults::Rates;
    static constexpr int kParamCount = SimMemory::kParamCount;
    static constexpr int kMaxFrame = SimFraming::kMaxFrame;
    static constexpr int kInputRows = 13;

    explicit SimDrive(Family family = Family::DV730, quint32 seed = 1, QObject *parent = nullptr);

    static QString familyText(Family f) { return simFamilyText(f); }
    // "DV410"/"DV730" (case-insensitive); false for anything else.
    static bool parseFamily(const QString &text, Family *out) { return simParseFamily(text, out); }

    // --- clock ---------------------------------------------------------------------------------
    qint64 now() const { return m_now; }
    void advance(qint64 ms);

    // --- wire ----------------------------------------------------------------------------------
    // Feeds received bytes; returns what the drive sends back (answers with faults applied).
    QByteArray receive(const QByteArray &bytes);
    // The answer to one command text (the part between "99;" and EOT), without faults; empty
    // means the drive stays silent. Acts on the drive like a received request.
    QByteArray answer(const QByteArray &command);
    // Sends a frame with this body now, unasked and without faults (a late or stray answer):
    // emits unsolicited() with the frame. False, and nothing sent, for a body with control
    // characters or longer than a frame may be.
    bool inject(const QByteArray &body);

    // --- control (the operator's console) ------------------------------------------------------
    Family family() const { return m_memory.family(); }
    // Another drive on the line: the motion state starts afresh, the memory is that family's.
    void setFamily(Family f);
    void raiseAlarm(int bit);
    void clearAlarm(int bit = -1);  // -1 clears every bit
    quint32 alarmWord() const { return m_alarm; }
    void setInput(int row, bool active);
    void setInputs(quint32 activeRows);  // bit i = input row i active
    quint32 inputs() const { return m_inputs; }
    void silentFor(qint64 ms) { m_faults.silentFor(m_now, ms); }
    void dropNext(int n) { m_faults.dropNext(n); }
    // Loses the answers to the next n requests that start with prefix ("W;01"), whatever else
    // goes on the line meanwhile.
    void dropNextTo(const QByteArray &prefix, int n)
    {
        m_dropPrefix = prefix;
        m_dropToPrefix = qMax(0, n);
    }
    // Keeps status bit 29 (storing into EEPROM) set, as a drive whose EEPROM never finishes.
    void holdEeprom(bool hold) { m_eepromHeld = hold; }
    void setFaults(const Faults &f) { m_faults.setRates(f); }
    SimFaults &faults() { return m_faults; }

    // --- memory --------------------------------------------------------------------------------
    qint32 param(int n) const { return m_memory.param(n); }
    void setParam(int n, qint32 v) { m_memory.setParam(n, v); }
    // Parameters and histories of both families persist in this file (JSON); written after every
    // parameter write and every history change. A file that cannot be read is moved aside to
    // FILE.bad so nothing is lost. Returns a note for the operator, empty when all went well.
    QString setStateFile(const QString &path) { return m_memory.setStateFile(path); }
    QString stateError() const { return m_memory.stateError(); }

    // --- observed state ------------------------------------------------------------------------
    quint32 statusWord() const;
    quint32 ioWord() const;
    bool servoOn() const { return m_motion.servo(); }
    double speed() const { return m_motion.speed(); }
    double torque() const { return m_motion.torque(); }
    qint64 feedbackPosition() const { return qRound64(m_motion.feedbackPosition()); }
    bool eepromBusy() const { return m_memory.eepromBusy(m_now); }

    // The drive's clock-free description for the operator ("DV730 servo off, 0 rpm, ...").
    QString describe() const;

Q_SIGNALS:
    // Every complete request frame addressed to this drive (command text), and what was
    // answered before faults (empty: silence).
    void exchanged(const QByteArray &command, const QByteArray &answer);
    // The fault generator changed that answer: what went on the line instead (empty: lost).
    void answerFaulted(const QByteArray &sent);
    // A frame sent without a request (inject()); whoever carries the bytes sends it on.
    void unsolicited(const QByteArray &frame);

private:
    struct Command;
    static const Command *findCommand(const QByteArray &word);

    bool is410() const { return family() == Family::DV410; }
    void resetMotion();
    void step();  // one millisecond
    SimMotion::Settings motionSettings() const;
    double torqueFullScale() const;  // raw value of 100 % torque in answers

    QByteArray answerStatus() const;
    QByteArray answerAlarm(bool longHistory) const;
    QByteArray answerIo() const;
    QByteArray answerVv(const QByteArrayList &args) const;
    QByteArray answerMon(const QByteArrayList &args) const;
    qint32 monitorItem(int item) const;
    // Carries out an operating command; returns its result code.
    int operate(const QByteArray &word);

    SimMemory m_memory;
    SimMotion m_motion;
    SimCapture m_capture;
    SimFraming m_framing;
    SimFaults m_faults;

    qint64 m_now = 0;
    bool m_emc = false;
    quint32 m_inputs = 0;
    quint32 m_alarm = 0;
    QByteArray m_dropPrefix;
    int m_dropToPrefix = 0;
    bool m_eepromHeld = false;
};
