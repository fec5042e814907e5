#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The serial port as the link sees it. QtSerialLine wraps QSerialPort; tests use a fake.
class SerialLine : public QObject
{
    Q_OBJECT
public:
    enum class OpenResult { Ok, InUse, NoSuchPort, OtherError };

    using QObject::QObject;
    ~SerialLine() override = default;

    // Opens a device path ("/dev/ttyS0", "/dev/pts/3") with the current settings.
    virtual OpenResult open(const QString &device) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Line settings as the four-item text "9600,N,8,1".
    virtual QString settings() const = 0;
    // Names setSettings returns for the setting it could not apply.
    static constexpr const char *kBaudRate = "baud rate";
    static constexpr const char *kParity = "parity";
    static constexpr const char *kDataBits = "data bits";
    static constexpr const char *kStopBits = "stop bits";
    static constexpr const char *kSettingsText = "settings";  // not four items

    // Applies a settings text (also to an open port). Returns an empty text on success, or the
    // name of the first setting the device could not apply (one of the k* names above); the
    // previous settings then stay.
    virtual QString setSettings(const QString &text) = 0;

    virtual void write(const QByteArray &bytes) = 0;
    // Whatever input is pending, removed from the line.
    virtual QByteArray readPending() = 0;

Q_SIGNALS:
    // Bytes as they arrive, in chunks of any size.
    void received(const QByteArray &bytes);
    // The open device went away (adapter unplugged).
    void deviceLost();
};

// Port number n names /dev/ttyS{n-1}; a text starting with "/" is a device path.
QString portDevice(int portNumber);
