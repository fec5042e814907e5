/*
 * Keeps a text journal of parameter writes, one line per changed parameter, and reads it back as
 * writes. append formats every change of a write with formatLine and adds them to the file in one
 * call. writes parses each line, drops lines that fail the format or value checks, groups adjacent
 * matching lines into one JournalWrite, and returns them newest first. revertChanges, writeSummary
 * and changeText turn a read-back write into inverse changes and display text.
 */
#include "ChangeJournal.h"

#include "EditorAccess.h"
#include "ParamTable.h"
#include "ParamWorkTexts.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace params {

namespace {

QString timeText(const QDateTime &time)
{
    // With its offset, so that lines from other time zones still sort and read correctly.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Source and the change list are not compared, so lines that differ only in source join the same
// write.
bool sameWrite(const JournalWrite &a, const JournalWrite &b)
{
    return a.time == b.time && a.family == b.family && a.motorCode == b.motorCode &&
           a.reverts == b.reverts;
}

// A value as a write logs it: upper-case hex for a hexadecimal parameter, else a decimal whole
// number; an old value may also be "?" (unknown).
bool readableValue(const QString &family, int n, const QString &text, bool old)
{
    // "?" is accepted only as an old value; a new value must always be a number.
    if (old && text == QLatin1String("?"))
        return true;
    bool ok = false;
    if (isHexEntry(family, tag(familyOf(family), n))) {
        static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
        return kHex.match(text).hasMatch();
    }
    // The pattern admits up to ten digits, for example 9999999999, so the range check below
    // rejects anything outside qint32.
    static const QRegularExpression kDecimal(QStringLiteral("^-?\\d{1,10}$"));
    if (!kDecimal.match(text).hasMatch())
        return false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

}  // namespace

QString ChangeJournal::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/journal.txt");
}

ChangeJournal::ChangeJournal(QString path) : m_path(std::move(path)) {}

QString ChangeJournal::formatLine(const QDateTime &time, const QString &family, int motorCode,
                                  const ParamChange &change, const QDateTime &reverts,
                                  const QString &source)
{
    // The parameter number is zero-padded to two digits (7 becomes "07") to match the reader's
    // \d\d.
    QString line = QStringLiteral("%1 %2 motor=%3 block=%4 param=%5 old=%6 new=%7")
                       .arg(timeText(time), family)
                       .arg(motorCode)
                       .arg(change.block)
                       .arg(change.number, 2, 10, QLatin1Char('0'))
                       .arg(change.oldText, change.newText);
    if (reverts.isValid())
        line += QStringLiteral(" reverts=") + timeText(reverts);
    if (!source.isEmpty())
        line += QStringLiteral(" source=") + source;
    return line;
}

bool ChangeJournal::append(const QDateTime &time, const QString &family, int motorCode,
                           const QList<ParamChange> &changes, QString *error, const QString &source)
{
    return append(JournalWrite{time, family, motorCode, changes, {}, source}, error);
}

bool ChangeJournal::append(const JournalWrite &write, QString *error)
{
    // An empty write touches nothing, not even the directory, and counts as success.
    if (write.changes.isEmpty())
        return true;
    QByteArray bytes;
    for (const ParamChange &c : write.changes)
        bytes +=
            formatLine(write.time, write.family, write.motorCode, c, write.reverts, write.source)
                .toUtf8() +
            '\n';

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    // ReadWrite lets the last byte be read back below; Append keeps every write at the end.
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

QList<JournalWrite> ChangeJournal::writes(int *skipped) const
{
    QList<JournalWrite> out;
    int bad = 0;
    if (skipped)
        *skipped = 0;
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return out;
    // Fields after new= are optional "key=value" pairs; unknown keys are ignored.
    static const QRegularExpression kLine(QStringLiteral(
        R"(^(\S+) (\S+) motor=(\d{1,3}) block=([01]) param=(\d\d) old=(\S+) new=(\S+)((?: [a-z]+=\S+)*)$)"));
    static const QRegularExpression kReverts(QStringLiteral(R"( reverts=(\S+))"));
    static const QRegularExpression kSource(QStringLiteral(R"( source=(\S+))"));
    while (!file.atEnd()) {
        // trimmed also drops a trailing \r, so lines with Windows line endings still match.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const auto m = kLine.match(line);
        if (!m.hasMatch()) {
            ++bad;
            continue;
        }
        JournalWrite w{QDateTime::fromString(m.captured(1), Qt::ISODateWithMs),
                       m.captured(2),
                       m.captured(3).toInt(),
                       {},
                       {},
                       {}};
        const int number = m.captured(5).toInt();
        const int block = m.captured(4).toInt();
        const auto r = kReverts.match(m.captured(8));
        if (r.hasMatch())
            w.reverts = QDateTime::fromString(r.captured(1), Qt::ISODateWithMs);
        if (const auto src = kSource.match(m.captured(8)); src.hasMatch())
            w.source = src.captured(1);
        // Block 0 holds parameters 00..49 and block 1 holds 50..99. A line such as block=0
        // param=52 is counted as bad.
        if (!w.time.isValid() || (block == 0) != (number < 50) ||
            (r.hasMatch() && !w.reverts.isValid()) ||
            !readableValue(w.family, number, m.captured(6), true) ||
            !readableValue(w.family, number, m.captured(7), false)) {
            ++bad;
            continue;
        }
        // Only adjacent lines merge. The same write split by another line reads back as two
        // writes.
        if (out.isEmpty() || !sameWrite(out.last(), w))
            out << w;
        out.last().changes << ParamChange{block, number, m.captured(6), m.captured(7)};
    }
    // Newest first by time: a file merged or edited by hand need not be in time order. Of writes
    // at the same time the later in the file counts as the newer.
    std::reverse(out.begin(), out.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const JournalWrite &a, const JournalWrite &b) { return a.time > b.time; });
    if (skipped)
        *skipped = bad;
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

QString journalTime(const QDateTime &time)
{
    // Shown without offset or milliseconds, unlike the stored lines.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString writeSummary(const JournalWrite &write, bool english)
{
    QString text = textFor(TextId::JournalWrite, english)
                       .arg(journalTime(write.time), write.family)
                       .arg(write.motorCode)
                       .arg(write.changes.size());
    if (write.reverts.isValid())
        text += workText(WorkText::RevertMark, english).arg(journalTime(write.reverts));
    return text;
}

QString changeText(const JournalWrite &write, const ParamChange &change, bool english)
{
    return textFor(TextId::JournalChange, english)
        .arg(label(familyOf(write.family), english, change.number), change.oldText, change.newText);
}

}  // namespace params
