#pragma once

#include <QtGlobal>

// The motor and its control loops, in 1 ms steps: jog and internal-speed commands ramp the
// commanded speed, the motor follows through a position and speed loop, torque follows
// acceleration and friction, positions integrate. Without the servo the motor coasts, or stops
// sooner on the dynamic brake.
class SimMotion
{
public:
    // What the model reads from the drive's parameters (the drive maps its family's numbers).
    struct Settings
    {
        qint32 jogSpeed = 0;          // rpm
        qint32 jogAccel = 1;          // ms from 0 to the rated speed
        qint32 internalSpeed = 0;     // rpm
        qint32 internalAccel = 1;     // ms from 0 to the rated speed
        qint32 speedLimit = 0;        // rpm
        qint32 torqueLimitFwd = 0;    // %
        qint32 torqueLimitRev = 0;    // %
        qint32 inPosRange = 0;        // pulses
        qint32 allowedDeviation = 0;  // pulses; 0 or less: unlimited
        qint32 positionGain = 1;      // 1/s, kept where the 1 ms model stays stable
        double pulsesPerRev = 8192;
        bool dynamicBrake = true;
    };

    // One millisecond of the motor as the capture records it.
    struct Sample
    {
        double speed = 0;   // rpm
        double torque = 0;  // %
        quint16 status = 0;
    };
    // Status bits of a sample, selected by the capture's status index 0..4 (bit 12 down to 8).
    enum : quint16 {
        kSmInPos = 1u << 8,
        kSmPosOver = 1u << 9,
        kSmSpdLimit = 1u << 10,
        kSmTrqLimit = 1u << 11,
        kSmBrake = 1u << 12,
    };

    void reset() { *this = SimMotion{}; }
    // One millisecond. The limit inputs stop a run towards them. Returns true when the servo is on
    // and the position deviation is beyond the allowed one.
    bool step(const Settings &s, bool fwdLimit, bool revLimit);

    void servoOn();
    void servoOff();  // also ends any run
    // dir -1 or +1; internal: the internal speed and acceleration rather than the jog's.
    void run(int dir, bool internal);
    void stop() { m_runDir = 0; }
    void clearPosition() { m_cmdPos = m_fbPos; }
    void resetPeak() { m_peak = 0; }

    bool servo() const { return m_servo; }
    int runDir() const { return m_runDir; }
    double speed() const { return m_speed; }
    double commandSpeed() const { return m_cmdSpeed; }
    double torque() const { return m_torque; }
    double peakTorque() const { return m_peak; }
    double load() const { return m_load; }
    double feedbackPosition() const { return m_fbPos; }
    double commandPosition() const { return m_cmdPos; }
    double deviation() const { return m_cmdPos - m_fbPos; }
    bool speedLimited() const { return m_speedLimited; }
    bool torqueLimited() const { return m_torqueLimited; }
    bool inPosition(const Settings &s) const;
    bool positionOver(const Settings &s) const;
    Sample sample(const Settings &s) const;

private:
    bool m_servo = false;
    int m_runDir = 0;         // -1, 0, +1
    bool m_internal = false;  // PINT/NINT rather than jog
    double m_cmdSpeed = 0;
    double m_speed = 0;
    double m_torque = 0;
    double m_peak = 0;
    double m_load = 0;
    double m_fbPos = 0;
    double m_cmdPos = 0;
    bool m_speedLimited = false;
    bool m_torqueLimited = false;
};
