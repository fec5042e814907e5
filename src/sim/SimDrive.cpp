#include "SimDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;

// Factory settings of each family, as a fresh drive leaves the works.
constexpr std::array<qint32, SimDrive::kParamCount> kFactory410 = {
    30000, 10,   60, 200, 50,   0,    0,    0,   10,  0,    // 0..9
    1,     1,    0,  0,   90,   300,  300,  0,   0,   500,  // 10..19
    1000,  0,    0,  0,   0,    0,    0,    0,   2,   0,    // 20..29
    5,     0,    0,  0,   0,    0,    8,    0,   26,  0,    // 30..39
    200,   0,    4,  0,   0,    3000, 1,    1,   0,   0,    // 40..49
    300,   3000, 0,  0,   2048, 1,    8192, 115, 600, 150,  // 50..59
    30,    0,    0,  0,   0,    7,    0,    280, 0,   0,    // 60..69
    0,     0,    0,  0,   0,    0,    0,    0,   0,   0,    // 70..79
    0,     0,    0,  0,   0,    0,    0,    0,   0,   0,    // 80..89 (not in this family)
};
constexpr std::array<qint32, SimDrive::kParamCount> kFactory730 = {
    60,    200,   50,   0,   0,    0,    10,   0,   0,   0,    // 0..9
    0,     0,     0,    0,   0,    2,    3000, 300, 300, 1,    // 10..19
    0,     30000, 10,   1,   1,    0,    4,    0,   0,   0,    // 20..29
    500,   50,    1000, 100, 100,  4096, 8192, 0,   0,   0,    // 30..39
    50,    100,   0,    200, 1000, 0,    500,  0,   1,   500,  // 40..49
    300,   3000,  0,    0,   2048, 1,    8192, 115, 600, 150,  // 50..59
    30,    0,     0,    0,   0,    1,    0,    280, 0,   0,    // 60..69
    0,     0,     0,    0,   0,    0,    0,    0,   0,   0,    // 70..79
    10000, 1000,  95,   50,  0,    0,    0,    0,   0,   0,    // 80..89
};

// Status word bits of the "S" answer.
enum : quint32 {
    kStInPos = 1u << 3,
    kStBaseBlock = 1u << 6,
    kStInPos2 = 1u << 8,
    kStRunning = 1u << 11,
    kStReady = 1u << 15,
    kStPosOver = 1u << 16,
    kStTrqLimit = 1u << 19,
    kStSpdLimit = 1u << 22,
    kStAlarm = 1u << 23,
    kStFwdLimit = 1u << 24,
    kStDynBrake = 1u << 27,
    kStEeprom = 1u << 29,
    kStRevLimit = 1u << 30,
    kStServo = 1u << 31,
};

// Bits of a captured sample's status, selected by the status index 0..4 (bit 12 down to 8).
enum : quint16 {
    kSmInPos = 1u << 8,
    kSmPosOver = 1u << 9,
    kSmSpdLimit = 1u << 10,
    kSmTrqLimit = 1u << 11,
    kSmBrake = 1u << 12,
};

// Input rows with a function of their own.
enum {
    kInServo = 0,
    kInFwdLimit = 1,
    kInRevLimit = 2,
    kInAlarmReset = 3,
    kInPosJog = 5,
    kInNegJog = 6,
    kInZstr = 7,
    kInDec = 8,
    kInHold = 9
};

// Alarms that only a power cycle (the operator's "alarm clear") removes.
constexpr quint32 kSevereAlarms = (1u << 0) | (1u << 5) | (1u << 9);

constexpr double kTorquePerAccel = 100.0 / 60.0;  // % per rpm/ms: 100 % gives 60 rpm/ms
constexpr double kSpeedLoop = 0.25;               // speed follows its reference, tau 4 ms
constexpr double kMaxSpeed = 20000;
constexpr double kRatedSpeed = 3000;        // acceleration times run from 0 to this speed
constexpr double kSpeedTriggerLevel = 50;   // rpm
constexpr double kTorqueTriggerLevel = 10;  // %

// --- number fields of the answers -------------------------------------------------------------
// The program reads 1..4 digits as signed 16-bit and 8 digits as signed 32-bit (upper half 0000:
// unsigned 16-bit), so 32-bit words always go out as 8 digits and 16-bit values as 4 digits,
// widening to 8 digits when a value does not fit.
QByteArray word8(quint32 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(8, '0');
}

QByteArray num4(qint64 v)
{
    v = std::clamp<qint64>(v, INT32_MIN, INT32_MAX);
    if (v < -32768 || v > 32767)
        return word8(static_cast<quint32>(static_cast<qint32>(v)));
    return QByteArray::number(static_cast<quint16>(static_cast<qint16>(v)), 16)
        .toUpper()
        .rightJustified(4, '0');
}

QByteArray byte2(quint8 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(2, '0');
}

qint64 roundToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::llround(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Wraps a position count into the 32 bits the drive reports.
quint32 wrap32(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<quint32>(static_cast<qint64>(std::fmod(std::round(v), 4294967296.0)));
}

qint16 clip16(double v)
{
    return static_cast<qint16>(std::clamp<qint64>(roundToInt(v), -32768, 32767));
}

// --- number arguments of the requests ---------------------------------------------------------
bool hexDigits(const QByteArray &t, int maxDigits)
{
    if (t.isEmpty() || t.size() > maxDigits)
        return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

// 1..8 digits, as the program writes 32-bit values (eight digits carry the sign).
bool arg32(const QByteArray &t, qint32 *out)
{
    if (!hexDigits(t, 8))
        return false;
    *out = static_cast<qint32>(t.toUInt(nullptr, 16));
    return true;
}

// 1..4 digits of a 16-bit value (FFFF is -1).
bool arg16(const QByteArray &t, qint32 *out)
{
    if (!hexDigits(t, 4))
        return false;
    *out = static_cast<qint16>(static_cast<quint16>(t.toUInt(nullptr, 16)));
    return true;
}

bool isWord(const QByteArray &w)
{
    if (w.isEmpty() || w.size() > 16)
        return false;
    return std::all_of(w.begin(), w.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

}  // namespace

SimDrive::SimDrive(Family family, quint32 seed, QObject *parent)
    : QObject(parent), m_family(family), m_rng(seed)
{
    m_mem[0].params = kFactory410;
    m_mem[1].params = kFactory730;
    resetMotion();
}

bool SimDrive::parseFamily(const QString &text, Family *out)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("DV410"))
        *out = Family::DV410;
    else if (t == QLatin1String("DV730"))
        *out = Family::DV730;
    else
        return false;
    return true;
}

void SimDrive::resetMotion()
{
    m_servo = m_emc = m_internal = false;
    m_runDir = 0;
    m_alarm = 0;
    m_cmdSpeed = m_speed = m_torque = m_peak = m_load = m_fbPos = m_cmdPos = 0;
    m_speedLimited = m_torqueLimited = false;
    m_capture = Capture::Idle;
    m_ring.fill(sampleNow());
}

void SimDrive::setFamily(Family f)
{
    m_family = f;
    m_inputs = 0;
    resetMotion();
}

// --- clock and motion ------------------------------------------------------------------------

void SimDrive::advance(qint64 ms)
{
    for (qint64 i = 0; i < ms; ++i)
        step();
}

void SimDrive::step()
{
    ++m_now;
    const double ppr = pulsesPerRev();
    const bool fwdLimit = m_inputs & (1u << kInFwdLimit);
    const bool revLimit = m_inputs & (1u << kInRevLimit);

    double target = 0;
    m_speedLimited = false;
    if (m_servo && m_runDir != 0) {
        double want = m_internal ? param(32) : jogSpeed();
        const double limit = speedLimit();
        if (want > limit) {
            want = limit;
            m_speedLimited = true;
        }
        if ((m_runDir > 0 && !fwdLimit) || (m_runDir < 0 && !revLimit))
            target = m_runDir * std::max(0.0, want);
    }
    const double rate = kRatedSpeed / std::max(1, m_internal ? param(33) : jogAccel());
    m_cmdSpeed = m_cmdSpeed < target ? std::min(target, m_cmdSpeed + rate)
                                     : std::max(target, m_cmdSpeed - rate);

    const double before = m_speed;
    if (m_servo) {
        m_cmdPos += m_cmdSpeed / 60000.0 * ppr;
        const double devRev = (m_cmdPos - m_fbPos) / ppr;
        const double reference = m_cmdSpeed + positionGain() * devRev * 60.0;
        m_speed += (reference - m_speed) * kSpeedLoop;
        const double friction = (m_speed > 0.5    ? 3.0
                                 : m_speed < -0.5 ? -3.0
                                                  : 0.0) +
                                m_speed * 0.002;
        double t = (m_speed - before) * kTorquePerAccel + friction;
        const double fwd = torqueLimit(true), rev = torqueLimit(false);
        m_torqueLimited = t > fwd || t < -rev;
        if (m_torqueLimited) {
            t = std::clamp(t, -rev, fwd);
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
        m_speed -= m_speed / (dynamicBrake() ? 30.0 : 400.0);
        if (std::abs(m_speed) < 0.05)
            m_speed = 0;
    }
    if (!std::isfinite(m_speed))
        m_speed = 0;
    m_speed = std::clamp(m_speed, -kMaxSpeed, kMaxSpeed);
    m_fbPos += m_speed / 60000.0 * ppr;
    if (!m_servo)
        m_cmdPos = m_fbPos;

    m_peak = std::max(m_peak, std::abs(m_torque));
    m_load += (std::abs(m_torque) - m_load) / 1000.0;
    const double allowed = allowedDeviation();
    if (m_servo && allowed > 0 && std::abs(m_cmdPos - m_fbPos) > allowed)
        raiseAlarm(7);

    m_ring[m_now % kRing] = sampleNow();

    if (m_capture == Capture::Armed && m_source != 3) {
        const qint64 since = m_now - m_armedAt;
        if (since > 0 && since % m_interval == 0) {
            const Sample &cur = m_ring[m_now % kRing];
            const Sample &prev = m_ring[(m_now - m_interval) % kRing];
            bool hit = false;
            if (m_source == 2) {
                const quint16 mask = quint16(1u << (12 - std::clamp(m_statusSel, 0, 4)));
                const bool a = prev.status & mask, b = cur.status & mask;
                hit = (m_edge % 2 == 0) ? (!a && b) : (a && !b);
            } else {
                const double level = m_source == 0 ? kSpeedTriggerLevel : kTorqueTriggerLevel;
                const double a = m_source == 0 ? prev.speed : prev.torque;
                const double b = m_source == 0 ? cur.speed : cur.torque;
                switch (m_edge) {
                    case 0:
                        hit = a < level && b >= level;
                        break;
                    case 1:
                        hit = a >= level && b < level;
                        break;
                    case 2:
                        hit = a > -level && b <= -level;
                        break;
                    default:
                        hit = a <= -level && b > -level;
                        break;
                }
            }
            if (hit) {
                m_triggerAt = m_now;
                m_capture = Capture::Triggered;
            }
        }
    }
    finishCapture();
}

// Once the samples after the trigger are in, the record is cut from the ring.
void SimDrive::finishCapture()
{
    if (m_capture != Capture::Triggered || m_now < m_triggerAt + (127 - m_pre) * m_interval)
        return;
    const qint64 oldest = std::max<qint64>(0, m_now - kRing + 1);
    for (int i = 0; i < 128; ++i) {
        const qint64 t =
            std::clamp<qint64>(m_triggerAt + qint64(i - m_pre) * m_interval, oldest, m_now);
        m_record[i] = m_ring[t % kRing];
    }
    m_capture = Capture::Ready;
    m_nextBlock = 1;
}

bool SimDrive::inPosition() const
{
    return m_servo && m_cmdSpeed == 0 && std::abs(m_cmdPos - m_fbPos) <= inPosRange();
}

bool SimDrive::positionOver() const
{
    const double allowed = allowedDeviation();
    return allowed > 0 && std::abs(m_cmdPos - m_fbPos) > allowed;
}

SimDrive::Sample SimDrive::sampleNow() const
{
    quint16 s = 0;
    if (!m_servo)
        s |= kSmBrake;
    if (m_torqueLimited)
        s |= kSmTrqLimit;
    if (m_speedLimited)
        s |= kSmSpdLimit;
    if (positionOver())
        s |= kSmPosOver;
    if (inPosition())
        s |= kSmInPos;
    return Sample{m_speed, m_torque, s};
}

quint32 SimDrive::statusWord() const
{
    quint32 w = 0;
    if (inPosition())
        w |= kStInPos | kStInPos2;
    if (m_servo)
        w |= kStServo | kStRunning;
    else
        w |= kStBaseBlock | (dynamicBrake() ? kStDynBrake : 0u);
    if (m_alarm == 0 && !m_emc)
        w |= kStReady;
    if (m_alarm != 0)
        w |= kStAlarm;
    if (positionOver())
        w |= kStPosOver;
    if (m_torqueLimited)
        w |= kStTrqLimit;
    if (m_speedLimited)
        w |= kStSpdLimit;
    if (m_inputs & (1u << kInFwdLimit))
        w |= kStFwdLimit;
    if (m_inputs & (1u << kInRevLimit))
        w |= kStRevLimit;
    if (eepromBusy())
        w |= kStEeprom;
    return w;
}

// Inputs and outputs are active low: a 0 bit is ON.
quint32 SimDrive::ioWord() const
{
    quint32 w = 0xFFFFFFFFu;
    for (int row = 0; row < kInputRows; ++row) {
        if (m_inputs & (1u << row))
            w &= ~(1u << (16 + row));
    }
    if (m_alarm == 0 && !m_emc)
        w &= ~1u;  // READY / OUT1
    if (inPosition())
        w &= ~2u;  // INPOS / OUT2
    if (m_alarm != 0)
        w &= ~4u;  // ALARM / OUT3
    if (!is410() && m_servo && std::abs(m_speed) >= std::max(1, param(31)))
        w &= ~8u;  // OUT4: speed reached
    return w;
}

// --- family parameters -----------------------------------------------------------------------

qint32 SimDrive::jogSpeed() const
{
    return param(is410() ? 19 : 46);
}
qint32 SimDrive::jogAccel() const
{
    return param(is410() ? 40 : 43);
}
qint32 SimDrive::speedLimit() const
{
    return param(is410() ? 45 : 16);
}
qint32 SimDrive::torqueLimit(bool forward) const
{
    return param(is410() ? (forward ? 15 : 16) : (forward ? 17 : 18));
}
qint32 SimDrive::inPosRange() const
{
    return param(is410() ? 1 : 22);
}
qint32 SimDrive::allowedDeviation() const
{
    return param(is410() ? 0 : 21);
}
// Kept in a range where the 1 ms model stays stable.
qint32 SimDrive::positionGain() const
{
    return std::clamp(param(is410() ? 2 : 0), 1, 300);
}
double SimDrive::pulsesPerRev() const
{
    return param(56) > 0 ? param(56) : 8192;
}
bool SimDrive::dynamicBrake() const
{
    return is410() ? param(46) != 0 : true;
}

// --- control -------------------------------------------------------------------------------

void SimDrive::raiseAlarm(int bit)
{
    if (bit < 0 || bit > 31)
        return;
    const quint32 b = 1u << bit;
    if (m_alarm & b)
        return;
    m_alarm |= b;
    m_servo = false;
    m_runDir = 0;
    pushHistory(b);
}

void SimDrive::clearAlarm(int bit)
{
    if (bit < 0)
        m_alarm = 0;
    else if (bit <= 31)
        m_alarm &= ~(1u << bit);
}

void SimDrive::setInput(int row, bool active)
{
    if (row < 0 || row >= kInputRows)
        return;
    const quint32 b = 1u << row;
    const bool was = m_inputs & b;
    m_inputs = active ? (m_inputs | b) : (m_inputs & ~b);
    if (was == active)
        return;
    switch (row) {
        case kInServo:
            if (active)
                answerCommand("SVON");
            else
                answerCommand("SVOFF");
            break;
        case kInAlarmReset:
            if (active)
                answerCommand("ARST");
            break;
        case kInPosJog:
            answerCommand(active ? "PJOG" : "JOGOFF");
            break;
        case kInNegJog:
            answerCommand(active ? "NJOG" : "JOGOFF");
            break;
        default:
            break;
    }
}

void SimDrive::setInputs(quint32 activeRows)
{
    for (int row = 0; row < kInputRows; ++row)
        setInput(row, activeRows & (1u << row));
}

void SimDrive::pushHistory(quint32 bits)
{
    Memory &m = mem();
    std::rotate(m.history.rbegin(), m.history.rbegin() + 1, m.history.rend());
    m.history[0] = bits;
    std::rotate(m.longHistory.rbegin(), m.longHistory.rbegin() + 1, m.longHistory.rend());
    m.longHistory[0] = bits;
    saveState();
}

QString SimDrive::describe() const
{
    return QStringLiteral("%1 servo %2%3%4, %5 rpm, %6 %, position %7, alarm %8, inputs %9")
        .arg(familyText(m_family), m_servo ? QStringLiteral("on") : QStringLiteral("off"),
             m_emc ? QStringLiteral(", emergency stop") : QString(),
             eepromBusy() ? QStringLiteral(", EEPROM busy") : QString())
        .arg(roundToInt(m_speed))
        .arg(roundToInt(m_torque))
        .arg(qint32(wrap32(m_fbPos)))
        .arg(QString::fromLatin1(word8(m_alarm)), QString::number(m_inputs, 16).toUpper());
}

// --- wire ------------------------------------------------------------------------------------

QByteArray SimDrive::receive(const QByteArray &bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        if (c == kStx) {
            m_rx.clear();
            m_inFrame = true;
            continue;
        }
        if (!m_inFrame)
            continue;  // line noise between frames
        if (c == kEot) {
            m_inFrame = false;
            if (!m_rx.startsWith("99;"))
                continue;  // another station, or a broken prefix
            const QByteArray command = m_rx.mid(3);
            if (m_now < m_silentUntil) {
                Q_EMIT exchanged(command, {});
                continue;
            }
            const QByteArray a = answer(command);
            Q_EMIT exchanged(command, a);
            out += withFaults(a);
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || m_rx.size() >= kMaxFrame) {
            m_inFrame = false;  // a broken or overlong frame is dropped whole
            continue;
        }
        m_rx += c;
    }
    return out;
}

QByteArray SimDrive::frame(const QByteArray &body) const
{
    return kStx + QByteArray("99;") + body + kEtx;
}

QByteArray SimDrive::ack(const QByteArray &word, int code) const
{
    return frame(word + ';' + QByteArray::number(code));
}

QByteArray SimDrive::withFaults(const QByteArray &a)
{
    if (a.isEmpty())
        return {};
    if (m_dropNext > 0) {
        --m_dropNext;
        return {};
    }
    // Every answer draws the same numbers, so a seed gives the same faults whatever they hit.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double drop = unit(m_rng), corrupt = unit(m_rng), garbage = unit(m_rng);
    const quint32 where = m_rng(), bit = m_rng(), count = m_rng();
    if (drop < m_faults.drop)
        return {};
    QByteArray out = a;
    if (corrupt < m_faults.corrupt)
        out[int(where % quint32(out.size()))] ^= char(1u << (bit % 7));
    if (garbage < m_faults.garbage) {
        QByteArray noise;
        while (noise.size() < int(1 + count % 8)) {
            const char c = char(m_rng() & 0xFF);
            if (c != kStx && c != kEtx && c != kEot)
                noise += c;
        }
        out.prepend(noise);
    }
    return out;
}

QByteArray SimDrive::answer(const QByteArray &command)
{
    QList<QByteArray> parts = command.split(';');
    const QByteArray word = parts.takeFirst();
    if (!isWord(word))
        return {};
    const auto noArgs = parts.isEmpty();
    if (word == "S")
        return noArgs ? answerStatus() : QByteArray();
    if (word == "ALM")
        return noArgs ? answerAlarm(false) : QByteArray();
    if (word == "MALARM")
        return noArgs ? answerAlarm(true) : QByteArray();
    if (word == "IO")
        return noArgs ? answerIo() : QByteArray();
    if (word == "VV")
        return answerVv(parts);
    if (word == "MON")
        return answerMon(parts);
    if (word == "R")
        return answerRead(parts);
    if (word == "W")
        return answerWrite(parts);
    if (word == "T")
        return answerCapture(parts);
    static const QList<QByteArray> kCommands = {
        "SVON", "SVOFF", "EMCON", "EMCOFF", "PJOG", "NJOG", "JOGOFF",
        "ARST", "HCL",   "MHCL",  "PCLR",   "TRST", "PINT", "NINT",
    };
    const bool known = kCommands.contains(word) && !(is410() && (word == "PINT" || word == "NINT"));
    if (!known)
        return ack(word, 2);
    return noArgs ? answerCommand(word) : QByteArray();
}

QByteArray SimDrive::answerStatus() const
{
    const Memory &m = mem();
    const qint32 model = is410() ? m.params[65] : 256 + m.params[65];
    const qint32 f4 = (m_servo ? 1 : 0) | (m_runDir > 0 ? 2 : 0) | (m_runDir < 0 ? 4 : 0) |
                      ((m_inputs >> kInZstr) & 1) << 5 | ((m_inputs >> kInDec) & 1) << 6;
    const qint32 f5 = m_emc ? 1 : 0;
    const qint32 f6 = ((m_inputs >> kInHold) & 1) << 3;
    QByteArray body = "S;" + word8(statusWord()) + ';' + num4(0) + ';' + num4(model) + ';' +
                      num4(0) + ';' + num4(f4) + ';' + num4(f5) + ';' + num4(f6) + ';';
    body += is410() ? QByteArray("01E4;1770;V1.05;DV410") : QByteArray("03E8;1770;V2.10;DV730");
    return frame(body);
}

QByteArray SimDrive::answerAlarm(bool longHistory) const
{
    QByteArray body = longHistory ? "MALARM;" : "ALM;";
    body += word8(m_alarm);
    if (longHistory) {
        for (quint32 h : mem().longHistory)
            body += ';' + word8(h);
    } else {
        for (quint32 h : mem().history)
            body += ';' + word8(h);
    }
    return frame(body);
}

QByteArray SimDrive::answerIo() const
{
    return frame("IO;" + word8(ioWord()));
}

quint8 SimDrive::memoryByte(quint32 address) const
{
    if ((address >> 16) != 0xFFFF)
        return 0;
    const quint32 a = address & 0xFFFF;
    const auto le = [](quint32 v, quint32 i) { return quint8(v >> (8 * (i % 4))); };
    if (a < 0x10) {
        const QByteArray t = familyText(m_family).toLatin1();
        return a < quint32(t.size()) ? quint8(t[a]) : 0;
    }
    if (a < 0x20) {
        const QByteArray t = is410() ? "V1.05" : "V2.10";
        return a - 0x10 < quint32(t.size()) ? quint8(t[a - 0x10]) : 0;
    }
    if (a >= 0x1000 && a < 0x1000 + 4 * kParamCount)
        return le(quint32(param((a - 0x1000) / 4)), a);
    if (a >= 0x8000 && a < 0x8020) {
        const quint32 values[] = {
            statusWord(),
            ioWord(),
            m_alarm,
            quint32(qint32(roundToInt(m_speed))),
            quint32(qint32(roundToInt(m_torque))),
            wrap32(m_fbPos),
            wrap32(m_cmdPos),
            wrap32(m_cmdPos - m_fbPos),
        };
        return le(values[(a - 0x8000) / 4], a);
    }
    return 0;
}

QByteArray SimDrive::answerVv(const QList<QByteArray> &args) const
{
    // "VV;A0;A1;" - the closing ";" leaves one empty argument.
    QList<QByteArray> a = args;
    if (a.size() == 3 && a[2].isEmpty())
        a.removeLast();
    qint32 adr[2];
    if (a.size() != 2 || !arg32(a[0], &adr[0]) || !arg32(a[1], &adr[1]))
        return {};
    QByteArray body = "VV";
    for (qint32 base : adr) {
        for (quint32 i = 0; i < 4; ++i)
            body += ';' + byte2(memoryByte(quint32(base) + i));
    }
    const double tq = m_torque;
    body += ';' + num4(roundToInt(m_speed));
    body += ';' + num4(roundToInt(tq));
    body += ';' + num4(roundToInt(m_peak));
    body += ';' + word8(wrap32(m_fbPos));
    body += ';' + word8(wrap32(m_cmdPos));
    body += ';' + word8(wrap32(m_cmdPos - m_fbPos));
    body += ';' + num4(is410() ? 0 : 0x0118);        // VM: DC bus, raw
    body += ';' + num4(is410() ? 0 : param(35));     // analogue command A/D: at its middle
    body += ';' + num4(0x800 + roundToInt(tq * 8));  // U phase current, raw
    body += ';' + num4(0x800 - roundToInt(tq * 4));  // V phase current, raw
    body += ';' + num4(0x200 + roundToInt(m_load));  // thermistor, raw
    return frame(body);
}

qint32 SimDrive::monitorItem(int item) const
{
    switch (item) {
        case 0:
            return qint32(wrap32(m_fbPos));
        case 1:
            return qint32(wrap32(m_cmdPos));
        case 2:
            return qint32(wrap32(m_cmdPos - m_fbPos));
        case 4:
            return qint32(roundToInt(m_speed));
        case 5:
            return qint32(roundToInt(m_cmdSpeed));
        case 6:
            return qint32(roundToInt(m_torque));
        case 8:
            return qint32(roundToInt(m_load));
        case 9:
            return qint32(roundToInt(m_peak));
        case 0x10:
            return is410() ? qint32(statusWord()) : 0;
        default:
            return 0;  // 3: no pulse input; 7, 0A..0F: none
    }
}

QByteArray SimDrive::answerMon(const QList<QByteArray> &args) const
{
    qint32 item = 0;
    if (args.size() != 1 || !arg16(args[0], &item))
        return {};
    const bool wide = (item >= 0 && item <= 2) || item == 0x10;
    const qint32 v = monitorItem(item);
    return frame("MON;" + num4(item) + ';' + (wide ? word8(quint32(v)) : num4(v)));
}

QByteArray SimDrive::answerRead(const QList<QByteArray> &args) const
{
    qint32 block = 0;
    if (args.size() != 1 || !arg16(args[0], &block) || (block != 0 && block != 1))
        return {};
    const int first = block == 0 ? 0 : 50;
    const int last = block == 0 ? 49 : (is410() ? 79 : 89);
    QByteArray body = "R;" + num4(block);
    for (int n = first; n <= last; ++n)
        body += ';' + num4(param(n));
    return frame(body);
}

QByteArray SimDrive::answerWrite(const QList<QByteArray> &args)
{
    qint32 block = 0;
    if (args.isEmpty() || !arg16(args[0], &block) || (block != 0 && block != 1))
        return {};
    const int first = block == 0 ? 0 : 50;
    const int count = block == 0 ? 50 : (is410() ? 30 : 40);
    if (args.size() != 1 + count)
        return {};
    std::array<qint32, kParamCount> values = mem().params;
    for (int i = 0; i < count; ++i) {
        if (!arg32(args[1 + i], &values[first + i]))
            return {};  // nothing is stored from a block with a bad value
    }
    mem().params = values;
    // Storing takes the EEPROM about 5 ms a value; a second block queues behind the first.
    m_eepromUntil = std::max(m_eepromUntil, m_now) + 5 * count;
    saveState();
    return frame("W;" + num4(block));
}

QByteArray SimDrive::answerCapture(const QList<QByteArray> &args)
{
    qint32 c = 0, p = 0, k = 0;
    if (args.size() != 3 || !arg16(args[0], &c) || !arg16(args[1], &p) || !arg16(args[2], &k))
        return {};
    if (!(c & 0x80)) {
        m_capture = Capture::Idle;  // the run flag went back to 0: the capture is dropped
        return frame("T;" + num4(0));
    }
    if (m_capture == Capture::Idle) {
        static constexpr int kIntervals[] = {2, 4, 8, 20};
        m_interval = kIntervals[(c >> 5) & 3];
        m_edge = (c >> 3) & 3;
        m_source = c & 3;
        m_pre = std::clamp(p, 0, 30) * 128 / 30;
        m_statusSel = k;
        m_armedAt = m_now;
        m_capture = Capture::Armed;
        if (m_source == 3) {  // manual: triggers at once
            m_triggerAt = m_now;
            m_capture = Capture::Triggered;
            finishCapture();
        }
    }
    if (m_capture != Capture::Ready)
        return frame("T;" + num4(0));
    const int b = m_nextBlock;
    m_nextBlock = std::min(8, m_nextBlock + 1);  // after block 8, block 8 again until run is 0
    const quint16 mask =
        (m_statusSel >= 0 && m_statusSel <= 4) ? quint16(1u << (12 - m_statusSel)) : quint16(0);
    const double torqueFs = is410() ? 484 : 1000;
    const double speedFs = 6000;
    QByteArray body = "T;" + num4(b);
    for (int j = 0; j < 16; ++j) {
        const Sample &s = m_record[(b - 1) * 16 + j];
        body += ';' + num4(s.status & mask);
        body += ';' + num4(clip16(s.torque * torqueFs / 100.0));
        body += ';' + num4(clip16(s.speed * speedFs / 6000.0));
    }
    return frame(body);
}

QByteArray SimDrive::answerCommand(const QByteArray &word)
{
    const auto run = [&](int dir, bool internal) {
        if (!m_servo)
            return ack(word, 1);
        m_runDir = dir;
        m_internal = internal;
        return ack(word, 0);
    };
    if (word == "SVON") {
        if (m_alarm != 0 || m_emc)
            return ack(word, 1);
        if (!m_servo)
            m_cmdPos = m_fbPos;
        m_servo = true;
        return ack(word, 0);
    }
    if (word == "SVOFF") {
        m_servo = false;
        m_runDir = 0;
        return ack(word, 0);
    }
    if (word == "EMCON") {
        m_emc = true;
        m_servo = false;
        m_runDir = 0;
        return ack(word, 0);
    }
    if (word == "EMCOFF") {
        m_emc = false;
        return ack(word, 0);
    }
    if (word == "PJOG")
        return run(1, false);
    if (word == "NJOG")
        return run(-1, false);
    if (word == "PINT")
        return run(1, true);
    if (word == "NINT")
        return run(-1, true);
    if (word == "JOGOFF") {
        m_runDir = 0;
        return ack(word, 0);
    }
    if (word == "ARST") {
        m_alarm &= kSevereAlarms;
        return ack(word, m_alarm ? 1 : 0);
    }
    if (word == "HCL") {
        mem().history.fill(0);
        saveState();
        return ack(word, 0);
    }
    if (word == "MHCL") {
        mem().longHistory.fill(0);
        saveState();
        return ack(word, 0);
    }
    if (word == "PCLR") {
        m_cmdPos = m_fbPos;
        return ack(word, 0);
    }
    // TRST
    m_peak = 0;
    return ack(word, 0);
}

// --- state file --------------------------------------------------------------------------------

QString SimDrive::setStateFile(const QString &path)
{
    m_statePath = path;
    m_stateError.clear();
    loadState();
    return m_stateError;
}

void SimDrive::loadState()
{
    QFile f(m_statePath);
    if (!f.exists())
        return;
    const auto reject = [&](const QString &why) {
        // A free name beside it, so an earlier damaged file is not lost either.
        QString aside = m_statePath + QStringLiteral(".bad");
        for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
            aside = m_statePath + QStringLiteral(".bad.%1").arg(n);
        if (QFile::rename(m_statePath, aside)) {
            m_stateError = QStringLiteral(
                               "State file %1 %2; moved to %3, starting from the "
                               "factory settings.")
                               .arg(m_statePath, why, aside);
        } else {
            m_stateError = QStringLiteral(
                               "State file %1 %2 and could not be moved aside; it "
                               "is left alone and nothing will be saved.")
                               .arg(m_statePath, why);
            m_statePath.clear();
        }
        m_mem[0] = Memory{};
        m_mem[1] = Memory{};
        m_mem[0].params = kFactory410;
        m_mem[1].params = kFactory730;
    };
    if (!f.open(QIODevice::ReadOnly))
        return reject(QStringLiteral("cannot be read"));
    if (f.size() > 1 << 20)
        return reject(QStringLiteral("is too large"));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    f.close();
    if (!doc.isObject())
        return reject(QStringLiteral("is not a drive state"));
    std::array<Memory, 2> loaded = m_mem;
    const QString names[2] = {QStringLiteral("DV410"), QStringLiteral("DV730")};
    for (int i = 0; i < 2; ++i) {
        const QJsonValue v = doc.object().value(names[i]);
        if (v.isUndefined())
            continue;
        const QJsonObject o = v.toObject();
        const QJsonArray params = o.value(QStringLiteral("params")).toArray();
        const QJsonArray hist = o.value(QStringLiteral("history")).toArray();
        const QJsonArray longHist = o.value(QStringLiteral("longHistory")).toArray();
        if (!v.isObject() || params.size() > kParamCount || hist.size() > 8 || longHist.size() > 32)
            return reject(QStringLiteral("is not a drive state"));
        const auto whole = [](const QJsonValue &x, double lo, double hi, double *out) {
            const double d = x.toDouble(NAN);
            if (!x.isDouble() || d != std::floor(d) || d < lo || d > hi)
                return false;
            *out = d;
            return true;
        };
        double d = 0;
        for (int n = 0; n < params.size(); ++n) {
            if (!whole(params[n], INT32_MIN, INT32_MAX, &d))
                return reject(QStringLiteral("holds a parameter that is not a whole number"));
            loaded[i].params[n] = qint32(d);
        }
        for (int n = 0; n < hist.size(); ++n) {
            if (!whole(hist[n], 0, UINT32_MAX, &d))
                return reject(QStringLiteral("holds a bad alarm history"));
            loaded[i].history[n] = quint32(d);
        }
        for (int n = 0; n < longHist.size(); ++n) {
            if (!whole(longHist[n], 0, UINT32_MAX, &d))
                return reject(QStringLiteral("holds a bad alarm history"));
            loaded[i].longHistory[n] = quint32(d);
        }
    }
    m_mem = loaded;
}

void SimDrive::saveState()
{
    if (m_statePath.isEmpty())
        return;
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("ktv410-drive-sim state 1"));
    const QString names[2] = {QStringLiteral("DV410"), QStringLiteral("DV730")};
    for (int i = 0; i < 2; ++i) {
        QJsonArray params, hist, longHist;
        for (qint32 v : m_mem[i].params)
            params.append(v);
        for (quint32 v : m_mem[i].history)
            hist.append(double(v));
        for (quint32 v : m_mem[i].longHistory)
            longHist.append(double(v));
        QJsonObject o;
        o.insert(QStringLiteral("params"), params);
        o.insert(QStringLiteral("history"), hist);
        o.insert(QStringLiteral("longHistory"), longHist);
        root.insert(names[i], o);
    }
    QSaveFile f(m_statePath);
    if (!f.open(QIODevice::WriteOnly)) {
        m_stateError = QStringLiteral("State file %1 cannot be written.").arg(m_statePath);
        return;
    }
    f.write(QJsonDocument(root).toJson());
    if (!f.commit())
        m_stateError = QStringLiteral("State file %1 cannot be written.").arg(m_statePath);
}
