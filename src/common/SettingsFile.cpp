/*
 * Reads the startup settings file and checks the maintenance key. FieldReader walks the content
 * field by field. parseSettings accepts only a first field of "User" or "Maintenance", then takes
 * the language. For the maintenance layout it compares the SHA-256 hex digest of the third field
 * with the configured digest. The digest lives in QSettings under one key: store writes it and
 * storedDigest reads it back.
 */
#include "SettingsFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>

std::optional<QString> FieldReader::next()
{
    const qsizetype n = m_data.size();
    // Skip blanks, and line ends left over from the previous field.
    while (m_pos < n && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t' || m_data[m_pos] == '\r' ||
                         m_data[m_pos] == '\n'))
        ++m_pos;
    if (m_pos >= n)
        return std::nullopt;
    QByteArray field;
    // Inside quotes, commas and line ends belong to the value. An unclosed quote takes the rest of
    // the data.
    if (m_data[m_pos] == '"') {
        ++m_pos;
        while (m_pos < n && m_data[m_pos] != '"')
            field += m_data[m_pos++];
        if (m_pos < n)
            ++m_pos;  // closing quote
        // Anything after the closing quote up to the separator is dropped.
        while (m_pos < n && m_data[m_pos] != ',' && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
    } else {
        while (m_pos < n && m_data[m_pos] != ',' && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            field += m_data[m_pos++];
        // Trailing blanks of an unquoted field are dropped, while a quoted field keeps them. For
        // example, `a  ,` gives "a" and `"a  "` gives "a  ".
        while (field.endsWith(' ') || field.endsWith('\t'))
            field.chop(1);
    }
    // Consuming the comma lets the next call start on the following field. Two commas in a row
    // give an empty field, not a skipped one.
    if (m_pos < n && m_data[m_pos] == ',')
        ++m_pos;
    return QString::fromUtf8(field);
}

StartupSettings parseSettings(const QByteArray &content, const QByteArray &keyDigest)
{
    StartupSettings s;
    FieldReader reader(content);
    const auto first = reader.next();
    if (!first)
        return s;
    const bool user = *first == QLatin1String("User");
    const bool maint = *first == QLatin1String("Maintenance");
    if (!user && !maint)
        return s;
    const auto language = reader.next();
    if (!language)
        return s;
    s.language = *language;
    if (maint) {
        const auto key = reader.next();
        // With no configured digest, maintenance stays off whatever key the file holds. A missing
        // third field also leaves it off.
        if (key && !keyDigest.isEmpty())
            s.maintenance =
                maintenance_key::equalDigests(maintenance_key::digestOf(*key), keyDigest);
    }
    return s;
}

StartupSettings readSettingsFile(const QString &path, const QByteArray &keyDigest)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 4096 bytes are read, so a longer file is parsed from its start only.
    return parseSettings(f.read(4096), keyDigest);
}

namespace maintenance_key {

namespace {
const char kSettingsKey[] = "maintenance/keyDigest";
}

QByteArray storedDigest()
{
    QSettings settings;
    // Trimmed and lower-cased so that a hand-edited value with blanks or upper-case hex still
    // matches digestOf, whose toHex output is lower case.
    return settings.value(QLatin1String(kSettingsKey)).toByteArray().trimmed().toLower();
}

QByteArray digestOf(const QString &key)
{
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
}

void store(const QString &key)
{
    QSettings settings;
    settings.setValue(QLatin1String(kSettingsKey), digestOf(key));
    settings.sync();
}

bool equalDigests(const QByteArray &a, const QByteArray &b)
{
    // Unequal lengths return at once. Equal lengths are compared over every byte with no early
    // exit, OR-ing the differences together.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace maintenance_key
