/*
 * Declares the SerialLine built on QSerialPort. The port is a child object made in the
 * constructor, a DeviceLock is held for the open device, and the settings text applied at each
 * open starts as 9600,N,8,1.
 */
#pragma once

#include "DeviceLock.h"
#include "SerialLine.h"

class QSerialPort;

// SerialLine over QSerialPort.
class QtSerialLine : public SerialLine
{
    Q_OBJECT
public:
    explicit QtSerialLine(QObject *parent = nullptr);
    ~QtSerialLine() override;

    OpenResult open(const QString &device) override;
    void close() override;
    bool isOpen() const override;
    QString settings() const override;
    QString setSettings(const QString &text) override;
    void write(const QByteArray &bytes) override;
    QByteArray readPending() override;

private:
    QSerialPort *m_port;
    DeviceLock m_lock;  // held while the port is open
    QString m_settings = QStringLiteral("9600,N,8,1");
};
