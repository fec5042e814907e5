#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The program's shared state. One instance, made by main and handed by reference to whatever
// needs it; tests make their own. Names are the drive protocol's own so that code and wire
// formats read alike.
struct AppGlobals
{
    // --- language and mode -------------------------------------------------------------
    QString LanguageMode;          // "English" selects English texts, anything else Japanese
    bool MaintenanceMode = false;  // set once at start-up
    bool english() const { return LanguageMode == QLatin1String("English"); }

    // --- what the drive link received (written by the link only) -------------------------
    // The exchange itself (outgoing slot, outstanding request, time-out count) is the link's own.
    int FamilyReinit = 0;    // 1: next status answer re-runs the family adaptation
    int FamilyKnown = 0;     // 1 after the first family adaptation
    int BlinkCnt = 0;        // red lamp blink phase 0..4
    quint32 StatusWord = 0;  // field 0 of the last "S" answer, 0 after a time-out

    // Family text as the drive reports it ("H----" before the first status answer).
    QString DriveFamily = QStringLiteral("H----");
    bool isDV730() const { return DriveFamily == QLatin1String("DV730"); }
    bool isDV410() const { return DriveFamily == QLatin1String("DV410"); }

    // --- parameters ----------------------------------------------------------------------
    int PrmBlock = 0;       // block of the next "R;"/"W;" request
    int EepWriteState = 0;  // 0 idle, 1 notice shown, 2 write acknowledged, waiting for bit 29
    int MotorCode = 0;      // motor code of the last status answer with a known model
    QStringList PrmValueTable = QStringList(91, QStringLiteral("0"));  // last accepted texts

    // --- full-scale values (raw counts for 100 % torque and 6000 rpm) ---------------------
    qint16 TorqueFullScale = 484;
    qint16 SpeedFullScale = 6000;

    // --- waveform --------------------------------------------------------------------------
    qint16 SamplingRunFlag = 0;
    qint16 TriggerPosition = 15;           // 0..30
    std::array<qint16, 3> DialPosition{};  // speed range, torque range, time base; each 0..3
    std::array<qint16, 2> ZeroLevel{};     // zero marker positions of the speed and torque plots
    // WaveValues[set][sample][channel]: set 0 received, 1 current, 2 previous; channel 0 speed,
    // 1 torque. Sample 128 exists and is never used.
    std::array<std::array<std::array<qint16, 2>, 129>, 3> WaveValues{};
    std::array<std::array<qint16, 129>, 3> WaveStatus{};
};
