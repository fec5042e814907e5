/*
 * Advances the motor model one millisecond per step() call. The commanded speed ramps towards the
 * run's target and the command position integrates it. A proportional position loop and a
 * first-order speed loop move the feedback speed, and torque is derived from the change of speed
 * plus friction. servoOn, servoOff, run and stop only set state that the next step acts on.
 */
#include "SimMotion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTorquePerAccel = 100.0 / 60.0;  // % per rpm/ms: 100 % gives 60 rpm/ms
constexpr double kSpeedLoop = 0.25;               // speed follows its reference, tau 4 ms
constexpr double kMaxSpeed = 20000;
constexpr double kRatedSpeed = 3000;  // acceleration times run from 0 to this speed

}  // namespace

bool SimMotion::step(const Settings &s, bool fwdLimit, bool revLimit)
{
    const double ppr = s.pulsesPerRev;

    double target = 0;
    m_speedLimited = false;
    if (m_servo && m_runDir != 0) {
        double want = m_internal ? s.internalSpeed : s.jogSpeed;
        const double limit = s.speedLimit;
        if (want > limit) {
            want = limit;
            m_speedLimited = true;
        }
        if ((m_runDir > 0 && !fwdLimit) || (m_runDir < 0 && !revLimit))
            target = m_runDir * std::max(0.0, want);
    }
    // rate is the rpm added per millisecond: an acceleration time of 100 ms gives 3000/100 = 30
    // rpm per step, so 600 rpm is reached in 20 steps. max(1, ...) keeps a zero or negative time
    // out of the division.
    const double rate = kRatedSpeed / std::max(1, m_internal ? s.internalAccel : s.jogAccel);
    m_cmdSpeed = m_cmdSpeed < target ? std::min(target, m_cmdSpeed + rate)
                                     : std::max(target, m_cmdSpeed - rate);

    const double before = m_speed;
    if (m_servo) {
        // One rpm is 1/60000 revolution per millisecond: 600 rpm at 8192 pulses per revolution
        // adds 81.92 pulses a step.
        m_cmdPos += m_cmdSpeed / 60000.0 * ppr;
        const double devRev = (m_cmdPos - m_fbPos) / ppr;
        // The deviation in revolutions times the gain in 1/s gives revolutions per second, and
        // times 60 gives rpm.
        const double reference = m_cmdSpeed + s.positionGain * devRev * 60.0;
        m_speed += (reference - m_speed) * kSpeedLoop;
        const double friction = (m_speed > 0.5    ? 3.0
                                 : m_speed < -0.5 ? -3.0
                                                  : 0.0) +
                                m_speed * 0.002;
        double t = (m_speed - before) * kTorquePerAccel + friction;
        const double fwd = s.torqueLimitFwd, rev = s.torqueLimitRev;
        m_torqueLimited = t > fwd || t < -rev;
        if (m_torqueLimited) {
            t = std::clamp(t, -rev, fwd);
            // With the torque clamped, the speed is recomputed from it so the acceleration matches
            // what the limited torque allows.
            m_speed = before + (t - friction) / kTorquePerAccel;
        }
        m_torque = t;
        if (m_cmdSpeed == 0 && std::abs(m_speed) < 0.01 && std::abs(m_cmdPos - m_fbPos) < 0.5)
            m_speed = 0;  // settled
    } else {
        // Coasting, or braked by the dynamic brake.
        m_cmdSpeed = 0;
        m_torque = 0;
        m_torqueLimited = false;
        m_speed -= m_speed / (s.dynamicBrake ? 30.0 : 400.0);
        if (std::abs(m_speed) < 0.05)
            m_speed = 0;
    }
    if (!std::isfinite(m_speed))
        m_speed = 0;
    m_speed = std::clamp(m_speed, -kMaxSpeed, kMaxSpeed);
    m_fbPos += m_speed / 60000.0 * ppr;
    // Without the servo the command follows the feedback, so no deviation builds up while
    // coasting.
    if (!m_servo)
        m_cmdPos = m_fbPos;

    m_peak = std::max(m_peak, std::abs(m_torque));
    m_load += (std::abs(m_torque) - m_load) / 1000.0;
    const double allowed = s.allowedDeviation;
    return m_servo && allowed > 0 && std::abs(m_cmdPos - m_fbPos) > allowed;
}

void SimMotion::servoOn()
{
    if (!m_servo)
        m_cmdPos = m_fbPos;
    m_servo = true;
}

void SimMotion::servoOff()
{
    m_servo = false;
    m_runDir = 0;
}

void SimMotion::run(int dir, bool internal)
{
    m_runDir = dir;
    m_internal = internal;
}

bool SimMotion::inPosition(const Settings &s) const
{
    return m_servo && m_cmdSpeed == 0 && std::abs(m_cmdPos - m_fbPos) <= s.inPosRange;
}

bool SimMotion::positionOver(const Settings &s) const
{
    const double allowed = s.allowedDeviation;
    return allowed > 0 && std::abs(m_cmdPos - m_fbPos) > allowed;
}

SimMotion::Sample SimMotion::sample(const Settings &s) const
{
    quint16 st = 0;
    if (!m_servo)
        st |= kSmBrake;
    if (m_torqueLimited)
        st |= kSmTrqLimit;
    if (m_speedLimited)
        st |= kSmSpdLimit;
    if (positionOver(s))
        st |= kSmPosOver;
    if (inPosition(s))
        st |= kSmInPos;
    return Sample{m_speed, m_torque, st};
}
