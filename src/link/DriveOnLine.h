#pragma once

#include "Family.h"
#include "StatusDecode.h"

#include <QObject>
#include <QString>
#include <optional>

// What is known of the drive on the line, and which connection it is. The connection number
// changes whenever the drive on the line may have changed: a port opened (chosen, or the lost
// device back), the device lost, an exchange given up after a time-out, and a status answer that
// names another family, software version or motor than the one before on this connection.
// Whatever holds values read from a drive keeps the connection they came from and is not used
// under another one.
class DriveOnLine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    quint64 connection() const { return m_connection; }
    // Why the connection last changed.
    enum class Change { Opened, Lost, Identity };
    Change lastChange() const { return m_lastChange; }

    // The device the port resolves to (a link or a number's device path followed).
    QString device() const { return m_device; }
    std::optional<Family> family() const { return m_family; }
    // The family as the last status answer said it ("H----" before any), for display.
    QString familyText() const { return m_familyText; }
    QString version() const { return m_version; }
    // The motor of the last status answer with a known model.
    std::optional<MotorModel> motor() const { return m_motor; }
    qint16 torqueFullScale() const { return m_torqueFullScale; }
    qint16 speedFullScale() const { return m_speedFullScale; }
    quint32 statusWord() const { return m_statusWord; }
    // True once a status answer has named the drive on this connection.
    bool identified() const { return m_identified; }

    // A port was opened on device (path as configured; resolved here).
    void opened(const QString &device);
    // The drive may be another one from now on (device lost, exchange given up): the status
    // word is 0 and the next status answer names the drive anew.
    void lost();
    // A good status answer: takes its values; a changed identity starts a new connection.
    void takeStatus(const StatusReport &status);

    static QString resolveDevice(const QString &path);

Q_SIGNALS:
    void connectionChanged(quint64 connection);

private:
    void bump(Change why);

    quint64 m_connection = 1;
    Change m_lastChange = Change::Opened;
    QString m_device;
    std::optional<Family> m_family;
    QString m_familyText = QStringLiteral("H----");
    QString m_version;
    std::optional<MotorModel> m_motor;
    qint16 m_torqueFullScale = 484;
    qint16 m_speedFullScale = 6000;
    quint32 m_statusWord = 0;
    bool m_identified = false;
};
