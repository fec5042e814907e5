#pragma once

#include "SerialLine.h"

// A serial line that records what is written and never receives anything; enough to build a
// DriveLink for window tests.
class NullLine : public SerialLine
{
public:
    OpenResult open(const QString &) override
    {
        m_open = true;
        return OpenResult::Ok;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString settings() const override { return QStringLiteral("9600,N,8,1"); }
    QString setSettings(const QString &) override { return {}; }
    void write(const QByteArray &bytes) override { written += bytes; }
    QByteArray readPending() override { return {}; }

    QByteArray written;

private:
    bool m_open = false;
};
