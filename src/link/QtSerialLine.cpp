#include "QtSerialLine.h"

#include <QSerialPort>
#include <QStringList>

namespace {

struct LineSettings
{
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Reads the four-item text; on a bad item returns false with the item's name.
bool parseSettings(const QString &text, LineSettings *out, QString *bad)
{
    const QStringList items = text.split(u',');
    if (items.size() != 4) {
        *bad = QString::fromLatin1(SerialLine::kSettingsText);
        return false;
    }
    bool ok = false;
    const int baud = items[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0) {
        *bad = QString::fromLatin1(SerialLine::kBaudRate);
        return false;
    }
    out->baud = baud;

    const QString parity = items[1].trimmed().toUpper();
    if (parity == QLatin1String("E"))
        out->parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("M"))
        out->parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("N"))
        out->parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("O"))
        out->parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("S"))
        out->parity = QSerialPort::SpaceParity;
    else {
        *bad = QString::fromLatin1(SerialLine::kParity);
        return false;
    }

    // Four data bits are offered by the dialog but no serial driver here can do them.
    const QString bits = items[2].trimmed();
    if (bits == QLatin1String("5"))
        out->dataBits = QSerialPort::Data5;
    else if (bits == QLatin1String("6"))
        out->dataBits = QSerialPort::Data6;
    else if (bits == QLatin1String("7"))
        out->dataBits = QSerialPort::Data7;
    else if (bits == QLatin1String("8"))
        out->dataBits = QSerialPort::Data8;
    else {
        *bad = QString::fromLatin1(SerialLine::kDataBits);
        return false;
    }

    const QString stop = items[3].trimmed();
    if (stop == QLatin1String("1"))
        out->stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        out->stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        out->stopBits = QSerialPort::TwoStop;
    else {
        *bad = QString::fromLatin1(SerialLine::kStopBits);
        return false;
    }
    return true;
}

LineSettings current(const QSerialPort &port)
{
    return {port.baudRate(), port.parity(), port.dataBits(), port.stopBits()};
}

QString settingsText(const LineSettings &s)
{
    QString parity = QStringLiteral("N");
    switch (s.parity) {
        case QSerialPort::EvenParity:
            parity = QStringLiteral("E");
            break;
        case QSerialPort::MarkParity:
            parity = QStringLiteral("M");
            break;
        case QSerialPort::OddParity:
            parity = QStringLiteral("O");
            break;
        case QSerialPort::SpaceParity:
            parity = QStringLiteral("S");
            break;
        default:
            break;
    }
    const QString stop = s.stopBits == QSerialPort::OneAndHalfStop ? QStringLiteral("1.5")
                         : s.stopBits == QSerialPort::TwoStop      ? QStringLiteral("2")
                                                                   : QStringLiteral("1");
    return QStringLiteral("%1,%2,%3,%4").arg(s.baud).arg(parity).arg(int(s.dataBits)).arg(stop);
}

void restore(QSerialPort &port, const LineSettings &s)
{
    port.setBaudRate(s.baud);
    port.setParity(s.parity);
    port.setDataBits(s.dataBits);
    port.setStopBits(s.stopBits);
}

// Applies the settings to an open port one by one; names the first one the device refuses.
QString apply(QSerialPort &port, const LineSettings &s)
{
    if (!port.setBaudRate(s.baud))
        return QString::fromLatin1(SerialLine::kBaudRate);
    if (!port.setParity(s.parity))
        return QString::fromLatin1(SerialLine::kParity);
    if (!port.setDataBits(s.dataBits))
        return QString::fromLatin1(SerialLine::kDataBits);
    if (!port.setStopBits(s.stopBits))
        return QString::fromLatin1(SerialLine::kStopBits);
    return {};
}

}  // namespace

QtSerialLine::QtSerialLine(QObject *parent) : SerialLine(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] { Q_EMIT received(m_port->readAll()); });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // The device went away under the open port: an unplugged adapter reports a resource
        // error, a pseudo-terminal whose other end closed fails every read and write. Either way
        // the port is closed, or the failing reads would repeat without end.
        const bool gone = e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
                          e == QSerialPort::WriteError;
        if (!gone || !m_port->isOpen())
            return;
        m_port->close();
        m_lock.release();
        Q_EMIT deviceLost();
    });
}

QtSerialLine::~QtSerialLine() = default;

SerialLine::OpenResult QtSerialLine::open(const QString &device)
{
    if (m_port->isOpen())
        close();
    // Another ktv410 on this device, under whatever name: in use, before the device is touched.
    switch (m_lock.acquire(device)) {
        case DeviceLock::Result::Held:
            return OpenResult::InUse;
        case DeviceLock::Result::NoDevice:
            return OpenResult::NoSuchPort;
        case DeviceLock::Result::Locked:
            break;
    }
    m_port->setPortName(device);
    // Open with settings every device takes, then apply ours: a setting the device refuses
    // must not make the port unusable.
    restore(*m_port, LineSettings{});
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_lock.release();
        switch (m_port->error()) {
            case QSerialPort::PermissionError:
                return OpenResult::InUse;
            case QSerialPort::DeviceNotFoundError:
                return OpenResult::NoSuchPort;
            default:
                return OpenResult::OtherError;
        }
    }
    LineSettings wanted;
    QString bad;
    if (parseSettings(m_settings, &wanted, &bad)) {
        const LineSettings safe = current(*m_port);
        if (!apply(*m_port, wanted).isEmpty()) {
            // This device cannot run the chosen settings: it runs on the safe ones, and the
            // settings text says so.
            restore(*m_port, safe);
            m_settings = settingsText(safe);
        }
    }
    // Bytes the device kept from before this open (a drive answer to an earlier run) are stale.
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
    return OpenResult::Ok;
}

void QtSerialLine::close()
{
    m_port->close();
    m_lock.release();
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
    LineSettings wanted;
    QString bad;
    if (!parseSettings(text, &wanted, &bad))
        return bad;
    if (m_port->isOpen()) {
        const LineSettings before = current(*m_port);
        bad = apply(*m_port, wanted);
        if (!bad.isEmpty()) {
            restore(*m_port, before);
            return bad;
        }
    }
    m_settings = text;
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
