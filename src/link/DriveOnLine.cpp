/*
 * Keeps what is known of the drive on the line. Opening a port or losing it clears the status word
 * and bumps the connection number. takeStatus copies a status answer's values and bumps again only
 * when a drive already identified on this connection names another family text, version or motor
 * code.
 */
#include "DriveOnLine.h"

#include <QFileInfo>

QString DriveOnLine::resolveDevice(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void DriveOnLine::bump(Change why)
{
    ++m_connection;
    m_lastChange = why;
    m_identified = false;
    Q_EMIT connectionChanged(m_connection);
}

void DriveOnLine::opened(const QString &device)
{
    m_device = resolveDevice(device);
    m_statusWord = 0;
    bump(Change::Opened);
}

void DriveOnLine::lost()
{
    m_statusWord = 0;
    bump(Change::Lost);
}

void DriveOnLine::takeStatus(const StatusReport &s)
{
    m_statusWord = s.word;
    if (s.torqueFullScale)
        m_torqueFullScale = *s.torqueFullScale;
    if (s.speedFullScale)
        m_speedFullScale = *s.speedFullScale;
    bool changed = false;
    if (s.hasTexts) {
        // Only a drive already identified on this connection can change identity, so the first
        // answer after a bump fills the texts without bumping again.
        changed = m_identified && (s.familyText != m_familyText || s.version != m_version);
        m_familyText = s.familyText;
        m_family = s.family;
        m_version = s.version;
    }
    if (s.model) {
        changed = changed || (m_identified && m_motor && m_motor->code != s.model->code);
        m_motor = s.model;
    }
    // bump clears m_identified, so it is set again below only when this answer carried the texts.
    if (changed)
        bump(Change::Identity);
    // Identified from the first answer that names the family on this connection.
    if (s.hasTexts)
        m_identified = true;
}
