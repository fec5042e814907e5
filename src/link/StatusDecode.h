#pragma once

#include "DriveAnswer.h"
#include "Family.h"

#include <QString>
#include <optional>

// The motor or actuator a raw model number of the status answer stands for.
struct MotorModel
{
    QString name;  // as the title bar shows it
    int code = 0;  // the code the parameter write compares with
};

// Raw model numbers 0..24 are DV410 motors (five numbers per model), 256 and 257 DV730
// actuators; any other number names no model.
std::optional<MotorModel> motorModelOf(qint32 raw);

// A status answer ("S") read field by field. Everyone who reads a status answer (the status
// handler, the console, the port finder, the snapshot) reads it through decodeStatus.
struct StatusReport
{
    quint32 word = 0;     // field 0: the drive's status word
    qint32 point = 0;     // field 1: shown on the command panel
    qint32 modelRaw = 0;  // field 2
    std::optional<MotorModel> model;
    qint32 lamps[3] = {0, 0, 0};  // fields 4..6: the command panel's lamps
    // Fields 7 and 8: full-scale counts of torque and speed, only when usable as divisors (a
    // positive 16-bit count); otherwise the previous ones stay.
    std::optional<qint16> torqueFullScale;
    std::optional<qint16> speedFullScale;
    bool hasTexts = false;  // fields 9 and 10 were present
    QString version;        // field 9
    QString familyText;     // field 10, as the drive said it
    std::optional<Family> family;

    static constexpr quint32 kEepromBusyBit = 1u << 29;  // set while the drive stores parameters
    static constexpr quint32 kAlarmBit = 1u << 23;
    static constexpr quint32 kServoOnBit = 1u << 31;
};

StatusReport decodeStatus(const DriveAnswer &answer);
