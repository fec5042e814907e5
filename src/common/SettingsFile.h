#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reads comma-separated fields one after the other: leading blanks are skipped, a field ends at
// a comma or a line end, and a field may be enclosed in double quotes (not part of the value).
class FieldReader
{
public:
    explicit FieldReader(QByteArray data) : m_data(std::move(data)) {}
    // The next field, or nothing when the data is exhausted.
    std::optional<QString> next();

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

// What the settings file "suse_r.dat" says for this start.
struct StartupSettings
{
    std::optional<QString> language;  // the language field, when the file had one
    bool maintenance = false;         // maintenance layout with the configured key
};

// Decodes a settings file's content. keyDigest is the configured SHA-256 digest of the
// maintenance key (hex, lower case); empty means maintenance mode cannot be switched on.
// Garbage, a truncated file or an unknown layout give a normal start, never an error.
StartupSettings parseSettings(const QByteArray &content, const QByteArray &keyDigest);

// Reads the file (missing or unreadable gives a normal start). Large files are read only up to
// a few kilobytes: the layouts need three short fields.
StartupSettings readSettingsFile(const QString &path, const QByteArray &keyDigest);

namespace maintenance_key {
// The digest configured in the per-user settings, or empty.
QByteArray storedDigest();
// Stores the digest of key; the key itself is never stored.
void store(const QString &key);
QByteArray digestOf(const QString &key);
// Constant-time comparison of two digests.
bool equalDigests(const QByteArray &a, const QByteArray &b);
}  // namespace maintenance_key
