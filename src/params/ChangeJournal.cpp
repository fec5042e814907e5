#include "ChangeJournal.h"

#include "ParamTable.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace params {

namespace {

QString timeText(const QDateTime &time)
{
    // With its offset, so that lines from other time zones still sort and read correctly.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

bool sameWrite(const JournalWrite &w, const QDateTime &time, const QString &family, int motor)
{
    return w.time == time && w.family == family && w.motorCode == motor;
}

}  // namespace

QString ChangeJournal::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/journal.txt");
}

ChangeJournal::ChangeJournal(QString path) : m_path(std::move(path)) {}

QString ChangeJournal::formatLine(const QDateTime &time, const QString &family, int motorCode,
                                  const ParamChange &change, const QString &source)
{
    const QString line = QStringLiteral("%1 %2 motor=%3 block=%4 param=%5 old=%6 new=%7")
                             .arg(timeText(time), family)
                             .arg(motorCode)
                             .arg(change.block)
                             .arg(change.number, 2, 10, QLatin1Char('0'))
                             .arg(change.oldText, change.newText);
    return source.isEmpty() ? line : line + QStringLiteral(" source=") + source;
}

bool ChangeJournal::append(const QDateTime &time, const QString &family, int motorCode,
                           const QList<ParamChange> &changes, QString *error, const QString &source)
{
    if (changes.isEmpty())
        return true;
    QByteArray bytes;
    for (const ParamChange &c : changes)
        bytes += formatLine(time, family, motorCode, c, source).toUtf8() + '\n';

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A last line cut short (a crash, a full disk) must not swallow the first new one.
    if (file.size() > 0 && file.seek(file.size() - 1)) {
        char last = '\n';
        if (file.read(&last, 1) == 1 && last != '\n')
            bytes.prepend('\n');
    }
    // One write call for the whole write: its lines stay together.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QList<JournalWrite> ChangeJournal::writes() const
{
    QList<JournalWrite> out;
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression kLine(QStringLiteral(
        R"(^(\S+) (\S+) motor=(\d{1,3}) block=([01]) param=(\d\d) old=(\S+) new=(\S+)(?: source=(\S+))?$)"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const auto m = kLine.match(line);
        if (!m.hasMatch())
            continue;
        const QDateTime time = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
        const int number = m.captured(5).toInt();
        const int block = m.captured(4).toInt();
        if (!time.isValid() || (block == 0) != (number < 50))
            continue;
        const QString family = m.captured(2);
        const int motor = m.captured(3).toInt();
        if (out.isEmpty() || !sameWrite(out.last(), time, family, motor))
            out << JournalWrite{time, family, motor, {}, m.captured(8)};
        out.last().changes << ParamChange{block, number, m.captured(6), m.captured(7)};
    }
    std::reverse(out.begin(), out.end());
    return out;
}

QList<ParamChange> revertChanges(const JournalWrite &write, const QString &family)
{
    QList<ParamChange> out;
    if (write.family != family)
        return out;
    for (const ParamChange &c : write.changes)
        if (c.oldText != QLatin1String("?"))
            out << ParamChange{c.block, c.number, c.newText, c.oldText};
    return out;
}

QString writeSummary(const JournalWrite &write, bool english)
{
    return textFor(TextId::JournalWrite, english)
        .arg(write.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), write.family)
        .arg(write.motorCode)
        .arg(write.changes.size());
}

QString changeText(const JournalWrite &write, const ParamChange &change, bool english)
{
    return textFor(TextId::JournalChange, english)
        .arg(label(familyOf(write.family), english, change.number), change.oldText, change.newText);
}

}  // namespace params
