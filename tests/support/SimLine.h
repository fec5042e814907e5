#pragma once

#include "SerialLine.h"
#include "SimDrive.h"

#include <QList>
#include <utility>

// The simulated drive behind a line, without a pseudo-terminal: what the link writes reaches the
// drive at once, and its answers wait until the test delivers them, so that the link never
// re-enters its receive path from its own write. Header-only; link against ktv_link and ktv_sim.
class SimLine : public SerialLine
{
public:
    explicit SimLine(SimDrive *drive = nullptr) : m_drive(drive) {}

    // Another drive on the line (a power cycle, say); what the old one said is lost.
    void setDrive(SimDrive *drive)
    {
        m_drive = drive;
        m_pending.clear();
    }

    QList<QByteArray> requests;  // every request written, as its bare command

    OpenResult open(const QString &) override
    {
        m_open = true;
        return OpenResult::Ok;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString settings() const override { return QStringLiteral("9600,N,8,1"); }
    QString setSettings(const QString &) override { return {}; }
    void write(const QByteArray &bytes) override
    {
        requests << bytes.mid(4, bytes.size() - 5);  // STX "99;" and EOT taken off
        if (m_drive)
            m_pending += m_drive->receive(bytes);
    }
    QByteArray readPending() override { return std::exchange(m_pending, {}); }

    // Delivers what the drive has answered so far; false when it had nothing to say.
    bool deliver()
    {
        if (m_pending.isEmpty())
            return false;
        Q_EMIT received(std::exchange(m_pending, {}));
        return true;
    }
    // ms of drive time, then its answers.
    bool pump(qint64 ms = 20)
    {
        m_drive->advance(ms);
        return deliver();
    }

private:
    SimDrive *m_drive;
    QByteArray m_pending;
    bool m_open = false;
};
