#pragma once

#include "SerialLine.h"

#include <QHash>
#include <QList>
#include <QStringList>

// A SerialLine for tests: records what is written, feeds bytes as if received, and fails opens
// or settings on request. Header-only; link against ktv_link.
class FakeSerialLine : public SerialLine
{
public:
    using SerialLine::SerialLine;

    QHash<QString, OpenResult> openFailures;  // device -> result of opening it
    QStringList refusedWhenOpen;              // setting names the "device" cannot apply
    QStringList opened;                       // every device asked for, in order
    QList<QByteArray> written;
    QByteArray pending;  // input that readPending hands out
    QString device;

    OpenResult open(const QString &dev) override
    {
        opened << dev;
        const OpenResult r = openFailures.value(dev, OpenResult::Ok);
        if (r == OpenResult::Ok) {
            m_open = true;
            device = dev;
        }
        return r;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString settings() const override { return m_settings; }
    QString setSettings(const QString &text) override
    {
        const QStringList items = text.split(u',');
        if (items.size() != 4)
            return QString::fromLatin1(kSettingsText);
        if (m_open) {
            static const char *names[] = {kBaudRate, kParity, kDataBits, kStopBits};
            for (const char *name : names)
                if (refusedWhenOpen.contains(QLatin1String(name)))
                    return QString::fromLatin1(name);
        }
        m_settings = text;
        return {};
    }
    void write(const QByteArray &bytes) override { written << bytes; }
    QByteArray readPending() override
    {
        const QByteArray p = pending;
        pending.clear();
        return p;
    }

    // The device goes away under the open port, as an unplugged adapter does.
    void loseDevice()
    {
        m_open = false;
        Q_EMIT deviceLost();
    }
    // Delivers bytes as the port would, in one chunk.
    void feed(const QByteArray &bytes) { Q_EMIT received(bytes); }
    QByteArray last() const { return written.isEmpty() ? QByteArray() : written.last(); }
    // Everything written, as one run of bytes.
    QByteArray writtenBytes() const { return written.join(); }
    // The frames written since the last call, as bare commands (STX "99;" and EOT taken off).
    QList<QByteArray> takeCommands()
    {
        QList<QByteArray> out;
        for (const QByteArray &f : written)
            out << f.mid(4, f.size() - 5);
        written.clear();
        return out;
    }

private:
    bool m_open = false;
    QString m_settings = QStringLiteral("9600,N,8,1");
};
