#pragma once

#include "DriveAnswer.h"
#include "StatusDecode.h"

#include <QObject>
#include <QString>
#include <optional>

struct AppGlobals;
class DriveLink;

// Handles every status answer ("S"): the status word, the windows' parts of it, the end of the
// EEPROM wait after a parameter write, the motor model and the full-scale values.
class StatusHandler : public QObject
{
    Q_OBJECT
public:
    // Registers itself as the link's "S" handler.
    StatusHandler(AppGlobals &g, DriveLink &link, QObject *parent = nullptr);

    void OnStatus(const DriveAnswer &answer);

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
