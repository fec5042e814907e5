#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <random>

// A simulated DV410/DV730 servo drive: request bytes in, answer bytes out.
//
// It keeps its own clock (milliseconds, advanced by whoever hosts it) on which a small motion
// model runs in 1 ms steps: jog and internal-speed commands ramp the commanded speed, the motor
// follows through a position and speed loop, torque follows acceleration and friction, positions
// integrate. It also holds the drive's memory: parameters of both families (optionally kept in a
// state file, like an EEPROM), the alarm word with its histories, the inputs, a triggered
// capture of 128 samples, and faults on the answers drawn from a seeded generator.
//
// Requests are STX "99;" command EOT. What gets no answer at all:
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
    enum class Family { DV410, DV730 };
    static constexpr int kParamCount = 90;
    static constexpr int kMaxFrame = 1024;
    static constexpr int kInputRows = 13;

    struct Faults
    {
        double drop = 0;     // probability that an answer is lost
        double corrupt = 0;  // probability that one bit of an answer flips
        double garbage = 0;  // probability of stray bytes (never STX/ETX/EOT) before an answer
    };

    explicit SimDrive(Family family = Family::DV730, quint32 seed = 1, QObject *parent = nullptr);

    static QString familyText(Family f) { return f == Family::DV410 ? "DV410" : "DV730"; }
    // "DV410"/"DV730" (case-insensitive); false for anything else.
    static bool parseFamily(const QString &text, Family *out);

    // --- clock ---------------------------------------------------------------------------------
    qint64 now() const { return m_now; }
    void advance(qint64 ms);

    // --- wire ----------------------------------------------------------------------------------
    // Feeds received bytes; returns what the drive sends back (answers with faults applied).
    QByteArray receive(const QByteArray &bytes);
    // The answer to one command text (the part between "99;" and EOT), without faults; empty
    // means the drive stays silent. Acts on the drive like a received request.
    QByteArray answer(const QByteArray &command);

    // --- control (the operator's console) ------------------------------------------------------
    Family family() const { return m_family; }
    // Another drive on the line: the motion state starts afresh, the memory is that family's.
    void setFamily(Family f);
    void raiseAlarm(int bit);
    void clearAlarm(int bit = -1);  // -1 clears every bit
    quint32 alarmWord() const { return m_alarm; }
    void setInput(int row, bool active);
    void setInputs(quint32 activeRows);  // bit i = input row i active
    quint32 inputs() const { return m_inputs; }
    void silentFor(qint64 ms) { m_silentUntil = m_now + ms; }
    void dropNext(int n) { m_dropNext = qMax(0, n); }
    void setFaults(const Faults &f) { m_faults = f; }

    // --- memory --------------------------------------------------------------------------------
    qint32 param(int n) const { return mem().params[n]; }
    void setParam(int n, qint32 v) { mem().params[n] = v; }
    // Parameters and histories of both families persist in this file (JSON); written after every
    // parameter write and every history change. A file that cannot be read is moved aside to
    // FILE.bad so nothing is lost. Returns a note for the operator, empty when all went well.
    QString setStateFile(const QString &path);
    QString stateError() const { return m_stateError; }

    // --- observed state ------------------------------------------------------------------------
    quint32 statusWord() const;
    quint32 ioWord() const;
    bool servoOn() const { return m_servo; }
    double speed() const { return m_speed; }
    double torque() const { return m_torque; }
    qint64 feedbackPosition() const { return qRound64(m_fbPos); }
    bool eepromBusy() const { return m_now < m_eepromUntil; }

    // The drive's clock-free description for the operator ("DV730 servo off, 0 rpm, ...").
    QString describe() const;

Q_SIGNALS:
    // Every complete request frame addressed to this drive (command text), and what was
    // answered before faults (empty: silence).
    void exchanged(const QByteArray &command, const QByteArray &answer);

private:
    struct Memory
    {
        std::array<qint32, kParamCount> params{};
        std::array<quint32, 8> history{};       // newest first
        std::array<quint32, 32> longHistory{};  // newest first
    };
    struct Sample
    {
        double speed = 0;   // rpm
        double torque = 0;  // %
        quint16 status = 0;
    };
    enum class Capture { Idle, Armed, Triggered, Ready };

    Memory &mem() { return m_mem[m_family == Family::DV410 ? 0 : 1]; }
    const Memory &mem() const { return m_mem[m_family == Family::DV410 ? 0 : 1]; }
    bool is410() const { return m_family == Family::DV410; }

    void resetMotion();
    void step();  // one millisecond of the motion model
    void finishCapture();
    bool inPosition() const;
    bool positionOver() const;
    Sample sampleNow() const;
    quint16 sampleStatus() const;
    void pushHistory(quint32 bits);
    void saveState();
    void loadState();

    QByteArray frame(const QByteArray &body) const;
    QByteArray withFaults(const QByteArray &answer);
    QByteArray ack(const QByteArray &word, int code) const;

    QByteArray answerStatus() const;
    QByteArray answerAlarm(bool longHistory) const;
    QByteArray answerIo() const;
    QByteArray answerVv(const QList<QByteArray> &args) const;
    QByteArray answerMon(const QList<QByteArray> &args) const;
    QByteArray answerRead(const QList<QByteArray> &args) const;
    QByteArray answerWrite(const QList<QByteArray> &args);
    QByteArray answerCapture(const QList<QByteArray> &args);
    QByteArray answerCommand(const QByteArray &word);
    quint8 memoryByte(quint32 address) const;
    qint32 monitorItem(int item) const;

    // Parameters the motion model reads, by family.
    qint32 jogSpeed() const;
    qint32 jogAccel() const;
    qint32 speedLimit() const;
    qint32 torqueLimit(bool forward) const;
    qint32 inPosRange() const;
    qint32 allowedDeviation() const;
    qint32 positionGain() const;
    double pulsesPerRev() const;
    bool dynamicBrake() const;

    Family m_family;
    std::array<Memory, 2> m_mem;
    std::mt19937 m_rng;
    Faults m_faults;
    QString m_statePath;
    QString m_stateError;

    qint64 m_now = 0;
    qint64 m_silentUntil = 0;
    qint64 m_eepromUntil = 0;
    int m_dropNext = 0;

    QByteArray m_rx;
    bool m_inFrame = false;

    // motion and I/O
    bool m_servo = false;
    bool m_emc = false;
    int m_runDir = 0;         // -1, 0, +1
    bool m_internal = false;  // PINT/NINT rather than jog
    quint32 m_inputs = 0;
    quint32 m_alarm = 0;
    double m_cmdSpeed = 0;
    double m_speed = 0;
    double m_torque = 0;
    double m_peak = 0;
    double m_load = 0;
    double m_fbPos = 0;
    double m_cmdPos = 0;
    bool m_speedLimited = false;
    bool m_torqueLimited = false;

    // capture: a ring of the last samples, one per millisecond
    static constexpr int kRing = 4096;
    std::array<Sample, kRing> m_ring{};
    Capture m_capture = Capture::Idle;
    qint64 m_armedAt = 0;
    qint64 m_triggerAt = 0;
    int m_interval = 2;
    int m_edge = 0;
    int m_source = 0;
    int m_pre = 64;
    int m_statusSel = 0;
    int m_nextBlock = 1;
    std::array<Sample, 128> m_record{};
};
