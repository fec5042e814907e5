/*
 * Models one drive on a serial line. Incoming bytes pass through framing into commands. Each
 * command is looked up in a static table and answered from the motion model, the memory bank or
 * the capture; operating commands reply with a result code. A millisecond clock (step) advances
 * the motion, raises the deviation alarm and feeds the capture ring. The status and IO words are
 * built fresh from the motion, alarm, emergency and input state on each read. Silence, dropped
 * answers and other faults shape what goes back out.
 */
#include "SimDrive.h"

#include <algorithm>
#include <cmath>

using namespace SimField;

namespace {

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
// The deviation alarm the motion model raises.
constexpr int kAlarmDeviation = 7;

// Reported in the "S" answer as the speed full scale.
constexpr double kSpeedFullScale = 6000;  // rpm of the raw full-scale value in answers

// How a command takes arguments, and who knows it.
enum CommandFlag { kNoArgs = 1, kNotOn410 = 2 };

}  // namespace

// One entry of the command table: a request that is answered with data (answer), or an
// operating command answered with its word and result code (operate).
struct SimDrive::Command
{
    // Matched exactly against the request's first field.
    const char *word;
    int flags;
    // Each table entry sets exactly one of answer and operate; answer() calls answer when it is
    // set and otherwise wraps operate's code in an ack.
    QByteArray (*answer)(SimDrive &d, const QByteArrayList &args);
    int (*operate)(SimDrive &d);
};

// Looks up an exact word match with a linear search over a table built once; returns null for an
// unknown word.
const SimDrive::Command *SimDrive::findCommand(const QByteArray &word)
{
    using Args = QByteArrayList;
    static constexpr auto run = [](SimDrive &d, int dir, bool internal) {
        // Jog and internal runs need the servo on; otherwise they reply 1 and nothing moves.
        if (!d.m_motion.servo())
            return 1;
        d.m_motion.run(dir, internal);
        return 0;
    };
    static const Command kCommands[] = {
        {"S", kNoArgs, [](SimDrive &d, const Args &) { return d.answerStatus(); }, nullptr},
        {"ALM", kNoArgs, [](SimDrive &d, const Args &) { return d.answerAlarm(false); }, nullptr},
        {"MALARM", kNoArgs, [](SimDrive &d, const Args &) { return d.answerAlarm(true); }, nullptr},
        {"IO", kNoArgs, [](SimDrive &d, const Args &) { return d.answerIo(); }, nullptr},
        {"VV", 0, [](SimDrive &d, const Args &a) { return d.answerVv(a); }, nullptr},
        {"MON", 0, [](SimDrive &d, const Args &a) { return d.answerMon(a); }, nullptr},
        {"R", 0, [](SimDrive &d, const Args &a) { return d.m_memory.answerRead(a); }, nullptr},
        {"W", 0, [](SimDrive &d, const Args &a) { return d.m_memory.answerWrite(a, d.m_now); },
         nullptr},
        {"T", 0,
         [](SimDrive &d, const Args &a) {
             return d.m_capture.answer(a, d.m_now, d.torqueFullScale());
         },
         nullptr},
        {"SVON", kNoArgs, nullptr,
         [](SimDrive &d) {
             // Servo on is refused with 1 while any alarm bit or the emergency stop is set.
             if (d.m_alarm != 0 || d.m_emc)
                 return 1;
             d.m_motion.servoOn();
             return 0;
         }},
        {"SVOFF", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_motion.servoOff();
             return 0;
         }},
        {"EMCON", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_emc = true;
             d.m_motion.servoOff();
             return 0;
         }},
        {"EMCOFF", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_emc = false;
             return 0;
         }},
        {"PJOG", kNoArgs, nullptr, [](SimDrive &d) { return run(d, 1, false); }},
        {"NJOG", kNoArgs, nullptr, [](SimDrive &d) { return run(d, -1, false); }},
        {"PINT", kNoArgs | kNotOn410, nullptr, [](SimDrive &d) { return run(d, 1, true); }},
        {"NINT", kNoArgs | kNotOn410, nullptr, [](SimDrive &d) { return run(d, -1, true); }},
        {"JOGOFF", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_motion.stop();
             return 0;
         }},
        {"ARST", kNoArgs, nullptr,
         [](SimDrive &d) {
             // Clears every alarm except the severe ones. The reply is 1 if any remain, e.g. an
             // alarm word with bits 0 and 7 keeps bit 0 and answers 1.
             d.m_alarm &= kSevereAlarms;
             return d.m_alarm ? 1 : 0;
         }},
        {"HCL", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_memory.clearHistory();
             return 0;
         }},
        {"MHCL", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_memory.clearLongHistory();
             return 0;
         }},
        {"PCLR", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_motion.clearPosition();
             return 0;
         }},
        {"TRST", kNoArgs, nullptr,
         [](SimDrive &d) {
             d.m_motion.resetPeak();
             return 0;
         }},
    };
    for (const Command &c : kCommands) {
        if (word == c.word)
            return &c;
    }
    return nullptr;
}

SimDrive::SimDrive(Family family, quint32 seed, QObject *parent)
    : QObject(parent), m_memory(family), m_faults(seed)
{
    // Starts with the motion at rest and the capture ring filled.
    resetMotion();
}

void SimDrive::resetMotion()
{
    m_motion.reset();
    m_emc = false;
    m_alarm = 0;
    // The capture ring is filled with the rest sample taken under the current family's settings.
    m_capture.reset(m_motion.sample(motionSettings()));
}

void SimDrive::setFamily(Family f)
{
    // A new family also clears the inputs and the motion, alarm and emergency state.
    m_memory.select(f);
    m_inputs = 0;
    resetMotion();
}

// --- clock -----------------------------------------------------------------------------------

void SimDrive::advance(qint64 ms)
{
    // Runs one step per millisecond; zero or a negative count does nothing.
    for (qint64 i = 0; i < ms; ++i)
        step();
}

void SimDrive::step()
{
    // The clock advances before sampling, so the capture records this step under the new
    // millisecond.
    ++m_now;
    const SimMotion::Settings s = motionSettings();
    // The limit inputs are passed as booleans; a true return from step raises deviation alarm 7.
    if (m_motion.step(s, m_inputs & (1u << kInFwdLimit), m_inputs & (1u << kInRevLimit)))
        raiseAlarm(kAlarmDeviation);
    m_capture.record(m_now, m_motion.sample(s));
}

// The family's parameters that the motion model reads.
SimMotion::Settings SimDrive::motionSettings() const
{
    const bool f410 = is410();
    SimMotion::Settings s;
    // Each family keeps the same setting under different parameter numbers.
    s.jogSpeed = param(f410 ? 19 : 46);
    s.jogAccel = param(f410 ? 40 : 43);
    s.internalSpeed = param(32);
    s.internalAccel = param(33);
    s.speedLimit = param(f410 ? 45 : 16);
    s.torqueLimitFwd = param(f410 ? 15 : 17);
    s.torqueLimitRev = param(f410 ? 16 : 18);
    s.inPosRange = param(f410 ? 1 : 22);
    s.allowedDeviation = param(f410 ? 0 : 21);
    // Clamped to 1..300.
    s.positionGain = std::clamp(param(f410 ? 2 : 0), 1, 300);
    // With parameter 56 at zero or below, the model uses 8192 pulses per revolution.
    s.pulsesPerRev = param(56) > 0 ? param(56) : 8192;
    // Only the DV410 family can switch off the dynamic brake, through parameter 46.
    s.dynamicBrake = f410 ? param(46) != 0 : true;
    return s;
}

double SimDrive::torqueFullScale() const
{
    // Raw value of 100 % torque: 484 on the DV410 family, 1000 otherwise.
    return is410() ? 484 : 1000;
}

// --- observed state --------------------------------------------------------------------------

quint32 SimDrive::statusWord() const
{
    const SimMotion::Settings s = motionSettings();
    quint32 w = 0;
    // In position sets both bits 3 and 8.
    if (m_motion.inPosition(s))
        w |= kStInPos | kStInPos2;
    // Servo on sets bits 31 and 11; servo off sets base block, plus the dynamic brake bit when
    // enabled.
    if (m_motion.servo())
        w |= kStServo | kStRunning;
    else
        w |= kStBaseBlock | (s.dynamicBrake ? kStDynBrake : 0u);
    // Ready requires no alarm and no emergency stop.
    if (m_alarm == 0 && !m_emc)
        w |= kStReady;
    if (m_alarm != 0)
        w |= kStAlarm;
    if (m_motion.positionOver(s))
        w |= kStPosOver;
    if (m_motion.torqueLimited())
        w |= kStTrqLimit;
    if (m_motion.speedLimited())
        w |= kStSpdLimit;
    if (m_inputs & (1u << kInFwdLimit))
        w |= kStFwdLimit;
    if (m_inputs & (1u << kInRevLimit))
        w |= kStRevLimit;
    // Set while the memory is really busy, or while the operator holds it.
    if (eepromBusy() || m_eepromHeld)
        w |= kStEeprom;
    return w;
}

// Inputs and outputs are active low: a 0 bit is ON.
quint32 SimDrive::ioWord() const
{
    // Starts with every bit 1 (all off). An active input row i clears bit 16+i, so row 0 clears
    // bit 16.
    quint32 w = 0xFFFFFFFFu;
    for (int row = 0; row < kInputRows; ++row) {
        if (m_inputs & (1u << row))
            w &= ~(1u << (16 + row));
    }
    if (m_alarm == 0 && !m_emc)
        w &= ~1u;  // READY / OUT1
    if (m_motion.inPosition(motionSettings()))
        w &= ~2u;  // INPOS / OUT2
    if (m_alarm != 0)
        w &= ~4u;  // ALARM / OUT3
    // OUT4 exists only outside the DV410 family; it comes on when the speed's magnitude reaches
    // parameter 31, taken as at least 1.
    if (!is410() && m_motion.servo() && std::abs(m_motion.speed()) >= std::max(1, param(31)))
        w &= ~8u;  // OUT4: speed reached
    return w;
}

QString SimDrive::describe() const
{
    // One-line summary for the console's status command.
    return QStringLiteral("%1 servo %2%3%4, %5 rpm, %6 %, position %7, alarm %8, inputs %9")
        .arg(familyText(family()), servoOn() ? QStringLiteral("on") : QStringLiteral("off"),
             m_emc ? QStringLiteral(", emergency stop") : QString(),
             eepromBusy() ? QStringLiteral(", EEPROM busy") : QString())
        .arg(roundToInt(m_motion.speed()))
        .arg(roundToInt(m_motion.torque()))
        .arg(qint32(wrap32(m_motion.feedbackPosition())))
        .arg(QString::fromLatin1(word8(m_alarm)), QString::number(m_inputs, 16).toUpper());
}

// --- control ---------------------------------------------------------------------------------

void SimDrive::raiseAlarm(int bit)
{
    // Bits outside 0..31 and bits already set are ignored, so the history gets one entry per new
    // alarm, and the servo is switched off each time.
    if (bit < 0 || bit > 31)
        return;
    const quint32 b = 1u << bit;
    if (m_alarm & b)
        return;
    m_alarm |= b;
    m_motion.servoOff();
    m_memory.pushHistory(b);
}

void SimDrive::clearAlarm(int bit)
{
    // A negative bit clears every alarm, including the severe ones; bits above 31 are ignored.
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
    // The new state is stored first; the row's function fires only on a change, so a repeated "on"
    // does not send SVON again.
    const bool was = m_inputs & b;
    m_inputs = active ? (m_inputs | b) : (m_inputs & ~b);
    if (was == active)
        return;
    // Inputs with a function act like the operating command of that function.
    switch (row) {
        case kInServo:
            // Goes through the command table, so the same refusals apply as on the wire; the
            // result code is discarded.
            operate(active ? "SVON" : "SVOFF");
            break;
        case kInAlarmReset:
            // Alarm reset acts on activation only.
            if (active)
                operate("ARST");
            break;
        case kInPosJog:
            operate(active ? "PJOG" : "JOGOFF");
            break;
        case kInNegJog:
            operate(active ? "NJOG" : "JOGOFF");
            break;
        default:
            break;
    }
}

void SimDrive::setInputs(quint32 activeRows)
{
    // Applies the rows in order from row 0; each changed row fires its function in that order.
    for (int row = 0; row < kInputRows; ++row)
        setInput(row, activeRows & (1u << row));
}

int SimDrive::operate(const QByteArray &word)
{
    // Called only with words whose table entries have an operate handler.
    return findCommand(word)->operate(*this);
}

// --- wire ------------------------------------------------------------------------------------

QByteArray SimDrive::receive(const QByteArray &bytes)
{
    QByteArray out;
    // One chunk of bytes can complete zero or more commands; their answers are joined in order.
    for (const QByteArray &command : m_framing.feed(bytes)) {
        // While silent, a command gets no answer, and exchanged reports an empty answer.
        if (m_faults.silent(m_now)) {
            Q_EMIT exchanged(command, {});
            continue;
        }
        const QByteArray a = answer(command);
        Q_EMIT exchanged(command, a);
        // The fault model may alter the answer. The prefix drop then counts only non-empty answers
        // to commands that start with the prefix.
        QByteArray sent = m_faults.apply(a);
        if (m_dropToPrefix > 0 && !a.isEmpty() && command.startsWith(m_dropPrefix)) {
            --m_dropToPrefix;
            sent.clear();
        }
        // answerFaulted fires only when what goes out differs from the real answer.
        if (sent != a)
            Q_EMIT answerFaulted(sent);
        out += sent;
    }
    return out;
}

QByteArray SimDrive::answer(const QByteArray &command)
{
    QByteArrayList args = command.split(';');
    const QByteArray word = args.takeFirst();
    // A first field that isWord rejects gets no answer at all.
    if (!isWord(word))
        return {};
    const Command *c = findCommand(word);
    // An unknown command, or one the DV410 family lacks, gets a framed ack with code 2.
    if (!c || ((c->flags & kNotOn410) && is410()))
        return SimFraming::frame(SimFraming::ack(word, 2));
    // A no-argument command with any argument stays unanswered; "S;" splits into one empty
    // argument and gets nothing.
    if ((c->flags & kNoArgs) && !args.isEmpty())
        return {};
    const QByteArray body =
        c->answer ? c->answer(*this, args) : SimFraming::ack(word, c->operate(*this));
    // An empty body means no answer, so no frame is built.
    return body.isEmpty() ? QByteArray() : SimFraming::frame(body);
}

bool SimDrive::inject(const QByteArray &body)
{
    // Rejects control characters and DEL, and bodies longer than kMaxFrame; the accepted frame
    // leaves through the unsolicited signal.
    const bool control = std::any_of(body.begin(), body.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control || body.size() > kMaxFrame)
        return false;
    Q_EMIT unsolicited(SimFraming::frame(body));
    return true;
}

QByteArray SimDrive::answerStatus() const
{
    const SimMemory::Bank &m = m_memory.bank();
    // The DV410 family reports parameter 65 as it is; the other family adds 256.
    const qint32 model = is410() ? m.params[65] : 256 + m.params[65];
    const int dir = m_motion.runDir();
    // Bit 0 is servo on, bits 1 and 2 the run direction, and bits 5 and 6 input rows 7 and 8; f6
    // carries row 9 in bit 3.
    const qint32 f4 = (servoOn() ? 1 : 0) | (dir > 0 ? 2 : 0) | (dir < 0 ? 4 : 0) |
                      ((m_inputs >> kInZstr) & 1) << 5 | ((m_inputs >> kInDec) & 1) << 6;
    const qint32 f5 = m_emc ? 1 : 0;
    const qint32 f6 = ((m_inputs >> kInHold) & 1) << 3;
    return "S;" + word8(statusWord()) + ';' + num4(0) + ';' + num4(model) + ';' + num4(0) + ';' +
           num4(f4) + ';' + num4(f5) + ';' + num4(f6) + ';' + num4(qint64(torqueFullScale())) +
           ';' + num4(qint64(kSpeedFullScale)) + ';' + simFirmwareText(family()) + ';' +
           familyText(family()).toLatin1();
}

QByteArray SimDrive::answerAlarm(bool longHistory) const
{
    // The current alarm word comes first, then every entry of the chosen history.
    QByteArray body = longHistory ? "MALARM;" : "ALM;";
    body += word8(m_alarm);
    const SimMemory::Bank &m = m_memory.bank();
    if (longHistory) {
        for (quint32 h : m.longHistory)
            body += ';' + word8(h);
    } else {
        for (quint32 h : m.history)
            body += ';' + word8(h);
    }
    return body;
}

QByteArray SimDrive::answerIo() const
{
    return "IO;" + word8(ioWord());
}

QByteArray SimDrive::answerVv(const QByteArrayList &args) const
{
    // "VV;A0;A1;" - the closing ";" leaves one empty argument.
    QByteArrayList a = args;
    // "VV;A0;A1;" splits into three arguments with an empty last one, which is removed.
    if (a.size() == 3 && a[2].isEmpty())
        a.removeLast();
    qint32 adr[2];
    // Exactly two 32-bit addresses are needed; otherwise there is no answer.
    if (a.size() != 2 || !arg32(a[0], &adr[0]) || !arg32(a[1], &adr[1]))
        return {};
    const SimMotion &mo = m_motion;
    // A snapshot of the current values, handed to m_memory.byte for each byte read.
    const SimMemory::LiveWords live = {
        statusWord(),
        ioWord(),
        m_alarm,
        quint32(qint32(roundToInt(mo.speed()))),
        quint32(qint32(roundToInt(mo.torque()))),
        wrap32(mo.feedbackPosition()),
        wrap32(mo.commandPosition()),
        wrap32(mo.deviation()),
    };
    QByteArray body = "VV";
    for (qint32 base : adr) {
        // Four bytes from each address; base + i wraps as an unsigned value.
        for (quint32 i = 0; i < 4; ++i)
            body += ';' + byte2(m_memory.byte(quint32(base) + i, live));
    }
    const double tq = mo.torque();
    body += ';' + num4(roundToInt(mo.speed()));
    body += ';' + num4(roundToInt(tq));
    body += ';' + num4(roundToInt(mo.peakTorque()));
    body += ';' + word8(wrap32(mo.feedbackPosition()));
    body += ';' + word8(wrap32(mo.commandPosition()));
    body += ';' + word8(wrap32(mo.deviation()));
    body += ';' + num4(is410() ? 0 : 0x0118);           // VM: DC bus, raw
    body += ';' + num4(is410() ? 0 : param(35));        // analogue command A/D: at its middle
    // Phase currents follow torque: at torque 10, U is 0x800+80 = 0x850 and V is 0x800-40 = 0x7D8.
    body += ';' + num4(0x800 + roundToInt(tq * 8));     // U phase current, raw
    body += ';' + num4(0x800 - roundToInt(tq * 4));     // V phase current, raw
    // The thermistor rises from 0x200 with the load.
    body += ';' + num4(0x200 + roundToInt(mo.load()));  // thermistor, raw
    return body;
}

qint32 SimDrive::monitorItem(int item) const
{
    const SimMotion &mo = m_motion;
    switch (item) {
        case 0:
            return qint32(wrap32(mo.feedbackPosition()));
        case 1:
            return qint32(wrap32(mo.commandPosition()));
        case 2:
            return qint32(wrap32(mo.deviation()));
        case 4:
            return qint32(roundToInt(mo.speed()));
        case 5:
            return qint32(roundToInt(mo.commandSpeed()));
        case 6:
            return qint32(roundToInt(mo.torque()));
        case 8:
            return qint32(roundToInt(mo.load()));
        case 9:
            return qint32(roundToInt(mo.peakTorque()));
        case 0x10:
            // The status word is a monitor item only on the DV410 family.
            return is410() ? qint32(statusWord()) : 0;
        default:
            return 0;  // 3: no pulse input; 7, 0A..0F: none
    }
}

QByteArray SimDrive::answerMon(const QByteArrayList &args) const
{
    qint32 item = 0;
    // Exactly one item number, parsed by arg16.
    if (args.size() != 1 || !arg16(args[0], &item))
        return {};
    // Items 0..2 and 0x10 are 32-bit and go out as word8; all other items use num4.
    const bool wide = (item >= 0 && item <= 2) || item == 0x10;
    const qint32 v = monitorItem(item);
    return "MON;" + num4(item) + ';' + (wide ? word8(quint32(v)) : num4(v));
}
