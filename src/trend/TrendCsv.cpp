/*
 * Writes and reads the trend CSV format. csvHead, csvLine and csvText build text from a
 * TrendStore, and readCsv parses such text back into a store, checking every line. CsvLog keeps
 * one file open for continuous recording: open writes the head, and write appends one line per
 * answer and starts a new file at local midnight or at the size limit. sync and close force the
 * data to disk with fdatasync. quoted and splitCells are the two halves of the cell quoting, so
 * names with commas or quotes survive a round trip.
 */
#include "TrendCsv.h"

#include "FileIo.h"
#include "TrendTexts.h"

#include <unistd.h>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>

namespace trend {

namespace {

const char *sourceWord(Source s)
{
    switch (s) {
        case Source::Values:
            return "VV";
        case Source::Status:
            return "S";
        case Source::Io:
            return "IO";
    }
    return "";
}

QByteArray quoted(const QString &text)
{
    QByteArray b = text.toUtf8();
    // A cell is quoted only when needed: one with a comma, a quote or a newline is wrapped in
    // quotes with its inner quotes doubled, so a"b becomes "a""b".
    if (b.contains(',') || b.contains('"') || b.contains('\n')) {
        b.replace("\"", "\"\"");
        b = '"' + b + '"';
    }
    return b;
}

// Undoes quoted: inside quotes, a doubled quote is one quote and a comma stays in the cell. Quote
// characters themselves never reach a cell.
QList<QByteArray> splitCells(const QByteArray &line)
{
    QList<QByteArray> cells;
    QByteArray cell;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            cells.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no comma after it, so it is added after the loop: "a,b," gives three
    // cells, the last one empty, and an empty line gives one empty cell.
    cells.append(cell);
    return cells;
}

}  // namespace

QByteArray csvTime(qint64 msecs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs);
    // Turning the time into its offset form keeps the local wall-clock time, but makes the text
    // end with an offset such as +09:00.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1();
}

QByteArray driveLine(const DriveMark &d)
{
    return "# drive," + csvTime(d.t) + ',' + QByteArray::number(d.connection) + ',' +
           quoted(d.family) + ',' + quoted(d.version) + '\n';
}

QByteArray csvHead(const QList<DriveMark> &drives, const QList<int> &chans, bool english)
{
    QByteArray out = "# KTV-410 trend record\n";
    for (const DriveMark &d : drives)
        out += driveLine(d);
    QByteArray keys = "# keys,time,answer";
    QByteArray names = "time,answer";
    // Titles follow the family of the latest drive mark; with no drive marks, the non-DV730 names
    // are used.
    const bool dv730 = !drives.isEmpty() && drives.last().family == QLatin1String("DV730");
    for (int ch : chans) {
        const Channel &c = channels().at(ch);
        keys += ',' + c.key.toLatin1();
        names += ',' + quoted(channelTitle(c, english, dv730));
    }
    return out + keys + '\n' + names + '\n';
}

QByteArray csvLine(const TrendSeries &series, Source source, qsizetype i, const QList<int> &chans)
{
    const bool gap = series.isGap(i);
    // A gap line keeps its time and answer with "lost " in front, and leaves every channel cell
    // empty.
    QByteArray line = csvTime(series.time(i)) + ',' + (gap ? "lost " : "") + sourceWord(source);
    for (int ch : chans) {
        const Channel &c = channels().at(ch);
        line += ',';
        // A channel of another answer gets an empty cell, but its comma is still written so the
        // columns line up.
        if (gap || c.source != source)
            continue;
        const qint32 v = series.value(i, c.column);
        // A flag writes 1 or 0 from flagOn (inverted for I/O); a numeric channel writes its raw
        // column value.
        line += QByteArray::number(c.isFlag() ? int(c.flagOn(quint32(v))) : v);
    }
    return line + '\n';
}

QByteArray csvText(const TrendStore &store, const QList<int> &chans, bool english, qint64 t0,
                   qint64 t1)
{
    QByteArray out = csvHead(store.drives(), chans, english);
    // Only the series some channel reads; merged in time order.
    bool used[kSources] = {};
    for (int ch : chans)
        used[int(channels().at(ch).source)] = true;
    qsizetype at[kSources], end[kSources];
    for (int s = 0; s < kSources; ++s) {
        const TrendSeries &series = store.series(Source(s));
        // Both ends use lowerBound, which gives the half-open range [t0, t1); an unused series
        // gets the empty range 0..0.
        at[s] = used[s] ? series.lowerBound(t0) : 0;
        end[s] = used[s] ? series.lowerBound(t1) : 0;
    }
    // Merges the series: each round takes the earliest head among them. On equal times the lower
    // source index (Values, then Status, then Io) wins, because the comparison is strict.
    for (;;) {
        int next = -1;
        for (int s = 0; s < kSources; ++s) {
            if (at[s] < end[s] && (next < 0 || store.series(Source(s)).time(at[s]) <
                                                   store.series(Source(next)).time(at[next])))
                next = s;
        }
        if (next < 0)
            break;
        out += csvLine(store.series(Source(next)), Source(next), at[next]++, chans);
    }
    return out;
}

bool writeCsv(const QString &path, const TrendStore &store, const QList<int> &chans, bool english,
              qint64 t0, qint64 t1, QString *error)
{
    // The whole text is built in memory before fileio::writeAtomically gets it.
    return fileio::writeAtomically(path, csvText(store, chans, english, t0, t1), error);
}

bool readCsv(const QByteArray &text, TrendStore &store, QList<int> *chans, QString *error)
{
    // Both outputs are emptied at the start and again on any failure, so a false return never
    // leaves a partial record.
    store.clear();
    chans->clear();
    auto fail = [&](int lineNo) {
        store.clear();
        chans->clear();
        if (error)
            *error = QStringLiteral("line %1").arg(lineNo);
        return false;
    };
    // Reported line numbers start at 1: index n is line n + 1.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || !lines[0].startsWith("# KTV-410 trend record"))
        return fail(1);
    bool haveKeys = false, haveNames = false;
    for (int n = 1; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> cells = splitCells(line);
        // Drive lines are taken anywhere, before or after the keys, because a continuous log adds
        // them when the drive changes.
        if (line.startsWith("# drive,")) {
            if (cells.size() != 5)
                return fail(n + 1);
            const QDateTime t =
                QDateTime::fromString(QString::fromLatin1(cells[1]), Qt::ISODateWithMs);
            bool ok = false;
            const quint64 conn = cells[2].toULongLong(&ok);
            if (!t.isValid() || !ok)
                return fail(n + 1);
            store.markDrive({t.toMSecsSinceEpoch(), conn, QString::fromUtf8(cells[3]),
                             QString::fromUtf8(cells[4])});
            continue;
        }
        if (line.startsWith("# keys,")) {
            // Every key must be known and unique; a second keys line adds to chans, so any key it
            // repeats fails.
            if (cells.size() < 3 || cells[1] != "time" || cells[2] != "answer")
                return fail(n + 1);
            for (qsizetype i = 3; i < cells.size(); ++i) {
                const int ch = channelIndex(QString::fromLatin1(cells[i]));
                if (ch < 0 || chans->contains(ch))
                    return fail(n + 1);
                chans->append(ch);
            }
            haveKeys = true;
            continue;
        }
        // Other comment lines are ignored.
        if (line.startsWith('#'))
            continue;
        if (!haveKeys)
            return fail(n + 1);
        // The first non-comment line after the keys is the name heading, and it is skipped without
        // checks.
        if (!haveNames) {  // the heading line
            haveNames = true;
            continue;
        }
        // Each data line must hold exactly the time, the answer and one cell per channel.
        if (cells.size() != chans->size() + 2)
            return fail(n + 1);
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(cells[0]), Qt::ISODateWithMs);
        if (!t.isValid())
            return fail(n + 1);
        QByteArray answer = cells[1];
        const bool lost = answer.startsWith("lost ");
        if (lost)
            answer = answer.mid(5);
        Source source;
        if (answer == "VV")
            source = Source::Values;
        else if (answer == "S")
            source = Source::Status;
        else if (answer == "IO")
            source = Source::Io;
        else
            return fail(n + 1);
        const qint64 ms = t.toMSecsSinceEpoch();
        if (lost) {
            store.addGap(source, ms);
            continue;
        }
        // Sixteen fields, so every index in kValueFields (up to 15) fits; fields that no channel
        // fills stay 0.
        QList<qint32> fields(16, 0);
        // The I/O word starts as all ones because a set bit means off there; the status word
        // starts at 0.
        quint32 word = source == Source::Io ? 0xFFFFFFFFu : 0u;  // I/O signals off
        for (int k = 0; k < chans->size(); ++k) {
            const Channel &c = channels().at(chans->at(k));
            const QByteArray &cell = cells[k + 2];
            // A cell of another answer's channel must be empty, as csvLine writes it.
            if (c.source != source) {
                if (!cell.isEmpty())
                    return fail(n + 1);
                continue;
            }
            bool ok = false;
            const qint32 v = cell.toInt(&ok);
            if (!ok || (c.isFlag() && v != 0 && v != 1))
                return fail(n + 1);
            if (!c.isFlag()) {
                fields[kValueFields[c.column]] = v;
            } else if ((v == 1) != c.onWhenClear) {
                word |= 1u << c.bit;
            } else {
                word &= ~(1u << c.bit);
            }
        }
        if (source == Source::Values)
            store.addValues(ms, fields);
        else if (source == Source::Status)
            store.addStatus(ms, word);
        else
            store.addIo(ms, word);
    }
    // A file needs at least the heading line; the failure then names the last line.
    if (!haveNames)
        return fail(lines.size());
    return true;
}

// --- continuous log ------------------------------------------------------------------------------

CsvLog::CsvLog(QString path, QList<int> chans, bool english, qint64 sizeLimit)
    : m_path(std::move(path)), m_chans(std::move(chans)), m_english(english), m_sizeLimit(sizeLimit)
{
}

CsvLog::~CsvLog()
{
    close();
}

void CsvLog::driveChanged(const QList<DriveMark> &drives)
{
    m_drives = drives;
    // The drive is noted where it begins; a file that fails here fails at its next line.
    if (isOpen() && !drives.isEmpty())
        m_file->write(driveLine(drives.last()));
}

bool CsvLog::isOpen() const
{
    return m_file && m_file->isOpen();
}

QString CsvLog::currentPath() const
{
    return m_paths.isEmpty() ? QString() : m_paths.last();
}

bool CsvLog::open(const QList<DriveMark> &drives, qint64 now, QString *error)
{
    m_drives = drives;
    return begin(now, m_path, error);
}

bool CsvLog::begin(qint64 now, const QString &path, QString *error)
{
    close();
    const QFileInfo info(path);
    // A path that exists but is not a regular file, such as a folder or a device, is refused
    // before opening.
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = QStringLiteral("not a regular file");
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    // Unbuffered hands each write to the system at once; Truncate empties any file already at this
    // path.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    const QByteArray head = csvHead(m_drives, m_chans, m_english);
    // A short head write leaves m_file unset, so the log stays closed; the earlier close() has
    // already ended any previous file.
    if (file->write(head) != head.size()) {
        if (error)
            *error = file->errorString();
        return false;
    }
    m_file = std::move(file);
    m_paths.append(path);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
    // m_dayEnd is the next local midnight after now, so a file begun at 23:59 rolls over one
    // minute later.
    m_dayEnd = QDateTime(local.date().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    m_lastSync = now;
    // Marked dirty so the next sync forces the head to disk too.
    m_dirty = true;
    return true;
}

bool CsvLog::write(const TrendSeries &series, Source source, qsizetype i, QString *error)
{
    if (!isOpen())
        return false;
    // Answers that no logged channel reads write nothing, so they cannot start a rollover either.
    if (std::none_of(m_chans.begin(), m_chans.end(),
                     [source](int ch) { return channels().at(ch).source == source; }))
        return true;  // an answer none of the logged channels reads
    const qint64 t = series.time(i);
    // The sample's own time decides the rollover, not the clock. The size check looks at the file
    // before this line, so a file may end slightly past the limit.
    if (t >= m_dayEnd || m_file->size() >= m_sizeLimit) {
        const QFileInfo first(m_path);
        // Later files sit beside the first, named after it plus the sample time; a name clash adds
        // -2, -3 and so on, so no file is replaced.
        const QString stem =
            first.path() + u'/' + first.completeBaseName() + u'-' +
            QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString next = stem + QStringLiteral(".csv");
        for (int k = 2; QFileInfo::exists(next); ++k)
            next = stem + QStringLiteral("-%1.csv").arg(k);
        // The old file is forced to disk before begin closes it and opens the next one.
        sync(t, true);
        if (!begin(t, next, error))
            return false;
    }
    const QByteArray line = csvLine(series, source, i, m_chans);
    if (m_file->write(line) != line.size()) {
        if (error)
            *error = m_file->errorString();
        // A failed write closes the log, so every later write returns false at once.
        close();
        return false;
    }
    m_dirty = true;
    return true;
}

void CsvLog::sync(qint64 now, bool force)
{
    // Without force, this runs fdatasync at most once a second, and not at all when no line came
    // since the last one.
    if (!isOpen() || !m_dirty || (!force && now - m_lastSync < 1000))
        return;
    ::fdatasync(m_file->handle());
    m_lastSync = now;
    m_dirty = false;
}

void CsvLog::close()
{
    // close keeps m_paths, so paths() still lists every file after the log ends.
    if (!isOpen())
        return;
    ::fdatasync(m_file->handle());
    m_file->close();
    m_file.reset();
}

}  // namespace trend
