#pragma once

#include <QObject>
#include <QString>
#include <optional>

struct AppGlobals;
class DriveLink;

// The motor or actuator a raw model number of the status answer stands for.
struct MotorModel
{
    QString name;  // as the title bar shows it
    int code = 0;  // the code the parameter write compares with
};

// Raw model numbers 0..24 are DV410 motors (five numbers per model), 256 and 257 DV730
// actuators; any other number names no model.
std::optional<MotorModel> motorModelOf(qint32 raw);

// Handles every status answer ("S"): the status word, the windows' parts of it, the end of the
// EEPROM wait after a parameter write, the motor model and the full-scale values.
class StatusHandler : public QObject
{
    Q_OBJECT
public:
    // Registers itself as the link's "S" handler.
    StatusHandler(AppGlobals &g, DriveLink &link, QObject *parent = nullptr);

    void OnStatus();

Q_SIGNALS:
    // The EEPROM notice is to be shown or hidden; this handler only ever hides it.
    void eepromNotice(bool show);
    // The parts of every status answer that windows show, in this order.
    void statusFlags(quint32 statusWord);              // status display rows
    void pointValue(qint32 value);                     // command panel, field 1
    void motorModel(const QString &name);              // title bar, LblMSEL
    void panelLamps(qint32 f4, qint32 f5, qint32 f6);  // command panel lamps, fields 4..6

private:
    AppGlobals &m_g;
};
