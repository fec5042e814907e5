#include "QtSerialLine.h"

#include <QSerialPort>

QtSerialLine::QtSerialLine(QObject *parent) : SerialLine(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this,
            [this] { Q_EMIT received(m_port->readAll()); });
}

QtSerialLine::~QtSerialLine() = default;

SerialLine::OpenResult QtSerialLine::open(const QString &device)
{
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        switch (m_port->error()) {
        case QSerialPort::PermissionError: return OpenResult::InUse;
        case QSerialPort::DeviceNotFoundError: return OpenResult::NoSuchPort;
        default: return OpenResult::OtherError;
        }
    }
    setSettings(m_settings);
    return OpenResult::Ok;
}

void QtSerialLine::close()
{
    m_port->close();
}

bool QtSerialLine::isOpen() const
{
    return m_port->isOpen();
}

QString QtSerialLine::settings() const
{
    return m_settings;
}

QString QtSerialLine::setSettings(const QString &text)
{
    m_settings = text;
    const QStringList items = text.split(u',');
    if (m_port->isOpen() && items.size() == 4)
        m_port->setBaudRate(items[0].toInt());
    return {};
}

void QtSerialLine::write(const QByteArray &bytes)
{
    m_port->write(bytes);
}

QByteArray QtSerialLine::readPending()
{
    return m_port->readAll();
}
