/*
 * Watches every answer the trend recorder takes and keeps the latest status word, I/O word, alarm
 * history and maintenance history; an alarm turns them into a folder on disk. onAnswer refreshes
 * that knowledge and calls raise when the status word's alarm bit rises or a new alarm-history
 * entry appears. raise snapshots the knowledge into m_pending and asks for ALM and IO once; later
 * answers keep refreshing the pending copy, and tick writes it when the post-time has passed.
 * writeFolder creates a uniquely named directory with trend.csv, an optional trend.png, state.txt,
 * alarm-history.txt and report.html, which embeds the drawing built by traceSvg.
 */
#include "FlightRecorder.h"

#include "FileIo.h"
#include "TrendCsv.h"
#include "TrendRecorder.h"
#include "TrendTexts.h"
#include "ViewsLogic.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace trend {

namespace {

// Status-word bit read as the alarm flag; the message in onAnswer names "bit 23" literally, so
// both must change together.
constexpr int kAlarmBit = 23;
// Key prefix; QSettings treats "/" as a group separator.
const QString kGroup = QStringLiteral("FlightRecorder/");

QString html(const QString &s)
{
    // Escapes &, <, > and quotes so names can go into HTML text and attributes.
    return s.toHtmlEscaped();
}

}  // namespace

// --- settings ------------------------------------------------------------------------------------

FlightSettings FlightSettings::load()
{
    QSettings q;
    FlightSettings s;
    // Recording is on unless the setting says otherwise.
    s.on = q.value(kGroup + QStringLiteral("on"), true).toBool();
    bool ok = false;
    // Non-numbers and out-of-range values keep the struct default. Pre-time must be 1 s to 24 h
    // and post-time 0 to 1 h, so a stored preSeconds of 0 leaves 300.
    const int pre = q.value(kGroup + QStringLiteral("preSeconds"), s.preSeconds).toInt(&ok);
    if (ok && pre >= 1 && pre <= 24 * 3600)
        s.preSeconds = pre;
    const int post = q.value(kGroup + QStringLiteral("postSeconds"), s.postSeconds).toInt(&ok);
    if (ok && post >= 0 && post <= 3600)
        s.postSeconds = post;
    s.folder = q.value(kGroup + QStringLiteral("folder")).toString();
    return s;
}

void FlightSettings::save() const
{
    QSettings q;
    q.setValue(kGroup + QStringLiteral("on"), on);
    q.setValue(kGroup + QStringLiteral("preSeconds"), preSeconds);
    q.setValue(kGroup + QStringLiteral("postSeconds"), postSeconds);
    // The folder is written even when empty, and load reads an empty folder back as "use the
    // default".
    q.setValue(kGroup + QStringLiteral("folder"), folder);
}

QString FlightSettings::folderOrDefault() const
{
    if (!folder.isEmpty())
        return folder;
    // The folder under the application's local data location; writeFolder's mkpath creates it when
    // needed.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/flight-records");
}

// --- recorder ------------------------------------------------------------------------------------

FlightRecorder::FlightRecorder(TrendRecorder &recorder, QObject *parent)
    : QObject(parent), m_recorder(recorder)
{
    // Each answer runs onAnswer, which ends in tick, so a pending record is written by the first
    // answer at or after the end of its post-time.
    connect(&recorder, &TrendRecorder::answerTaken, this, &FlightRecorder::onAnswer);
}

void FlightRecorder::onAnswer(const QByteArray &kind, const QList<qint32> &values, qint64 t)
{
    // On a new connection all knowledge is dropped, so the first words from the new drive only set
    // a baseline. A pending record is kept.
    if (m_recorder.connection() != m_knownConnection) {
        // Nothing is compared across drives: what the old one said is not this one's.
        m_known = FlightRecord{};
        m_knownConnection = m_recorder.connection();
    }
    if (kind == "S") {
        // value(0) yields 0 when the answer carried no values.
        const quint32 word = quint32(values.value(0));
        const bool was = m_known.status && ((*m_known.status >> kAlarmBit) & 1u);
        const bool first = !m_known.status;
        m_known.status = word;
        // Only a 0-to-1 edge after an earlier word raises. The first status word after start or
        // reconnect sets the baseline even with bit 23 set. For example, 0x000000 followed by
        // 0x800000 raises, and a second 0x800000 does not.
        if (!first && !was && ((word >> kAlarmBit) & 1u))
            raise(t, trendText(TrendText::AlarmBitRaised, m_english).arg(QStringLiteral("bit 23")));
    } else if (kind == "IO") {
        m_known.io = quint32(values.value(0));
    } else if (kind == "ALM") {
        // Cut or zero-padded to nine values: the alarm word at index 0 and eight history entries.
        QList<qint32> alm = values.mid(0, 9);
        while (alm.size() < 9)
            alm.append(0);
        // Raises only when an earlier ALM answer is known, the head entry is non-zero and entries
        // 1 to 8 differ from before; a change in the alarm word alone does not count. The first
        // ALM answer and an all-zero history never raise.
        const bool newEntry = m_known.alarm && alm[1] != 0 && alm.mid(1) != m_known.alarm->mid(1);
        m_known.alarm = alm;
        if (newEntry) {
            const QString name =
                views::alarmHistoryText(alm[1], views::alarmNames(m_english)).value_or(QString());
            raise(t, trendText(TrendText::AlarmHistoryNew, m_english).arg(name));
        }
    } else if (kind == "MALARM") {
        // Up to 33 values, not padded; the report reads missing entries as 0 through value().
        m_known.malarm = values.mid(0, 33);
    }
    // Whole fields are replaced, so the record shows each word as it stood when it was written,
    // not at the alarm.
    if (m_pending) {
        // What the drive says during the post-time completes the record.
        m_pending->status = m_known.status;
        m_pending->io = m_known.io;
        m_pending->alarm = m_known.alarm;
        m_pending->malarm = m_known.malarm;
    }
    // The answer's own time stamp drives the post-time, so the record completes in answer time.
    tick(t);
}

void FlightRecorder::raise(qint64 t, const QString &cause)
{
    // With recording off, or a record already pending, there is no signal and no new record; an
    // alarm during the post-time belongs to the pending record.
    if (!m_settings.on || m_pending)
        return;
    Q_EMIT alarmSeen(t, cause);
    FlightRecord rec = m_known;
    rec.alarmAt = t;
    rec.cause = cause;
    // Drive identity (connection, family, version) as the recorder reports it at the alarm.
    rec.drive = {t, m_recorder.connection(), m_recorder.family(), m_recorder.version()};
    m_pending = rec;
    // Read the histories and the I/O word while the post-time runs.
    m_recorder.askOnce(QByteArrayLiteral("ALM"));
    m_recorder.askOnce(QByteArrayLiteral("IO"));
}

void FlightRecorder::tick(qint64 now)
{
    // Due once now reaches alarmAt plus the post-time: an alarm at 10 000 ms with a 10 s post-time
    // is written by the first answer at 20 000 ms or later.
    if (!m_pending || now < m_pending->alarmAt + qint64(m_settings.postSeconds) * 1000)
        return;
    const FlightRecord rec = *m_pending;
    // Cleared before writing, so a failed write is not retried and the next alarm can start a
    // record either way.
    m_pending.reset();
    QString error;
    // With a 300 s pre-time, t0 = alarmAt - 300 000. t1 is one millisecond past the post-time's
    // end because traceSvg treats t1 as exclusive (mark < t1). The settings used are those in
    // force now, not at the alarm.
    const qint64 t0 = rec.alarmAt - qint64(m_settings.preSeconds) * 1000;
    const qint64 t1 = rec.alarmAt + qint64(m_settings.postSeconds) * 1000 + 1;
    const QString folder = writeFolder(m_settings.folderOrDefault(), rec, m_recorder.store(), t0,
                                       t1, m_shown, m_english, m_painter, &error);
    if (folder.isEmpty()) {
        Q_EMIT failed(error);
        return;
    }
    m_lastFolder = folder;
    Q_EMIT saved(folder);
}

// --- the folder ----------------------------------------------------------------------------------

QString FlightRecorder::writeFolder(const QString &base, const FlightRecord &rec,
                                    const TrendStore &store, qint64 t0, qint64 t1,
                                    const QList<int> &shown, bool english, const Painter &painter,
                                    QString *error)
{
    // error may be null; every failure returns an empty path.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    QDir dir;
    // mkpath creates base and its parents, and also succeeds when base already exists.
    if (!dir.mkpath(base))
        return fail(base);
    // The alarm's name: the lowest bit of the alarm word, once the history was read.
    QString alarm = QStringLiteral("ALARM");
    // Named after the lowest set bit among bits 0 to 15 of the alarm word: 0x0024 has bits 2 and 5
    // set and gives "AL02". The name stays "ALARM" with no history, a zero word, or only higher
    // bits set.
    if (rec.alarm && rec.alarm->value(0) != 0) {
        for (int b = 0; b < 16; ++b) {
            if ((quint32(rec.alarm->value(0)) >> b) & 1u) {
                alarm = QStringLiteral("AL%1").arg(b, 2, 10, QLatin1Char('0'));
                break;
            }
        }
    }
    // Non-alphanumerics become "_" for the path, so "DV-730" gives "DV_730"; an unknown family
    // becomes "drive".
    const QString family = rec.drive.family.isEmpty() ? QStringLiteral("drive") : rec.drive.family;
    QString safeFamily;
    for (QChar c : family)
        safeFamily += c.isLetterOrNumber() ? c : QLatin1Char('_');
    // The stem is the alarm's local time to the millisecond, then the family, then the alarm name.
    const QString stem = base + u'/' +
                         QDateTime::fromMSecsSinceEpoch(rec.alarmAt)
                             .toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                         u'-' + safeFamily + u'-' + alarm;
    // mkdir fails on anything already there, so a record never lands in another's folder.
    QString path = stem;
    // Tries stem, then stem-2 up to stem-999, and fails with stem as the error after that. An
    // unwritable base also uses up all the tries.
    for (int k = 2; !dir.mkdir(path); ++k) {
        if (k > 999)
            return fail(stem);
        path = stem + QStringLiteral("-%1").arg(k);
    }

    // The CSV holds every channel; the picture and the report hold the shown channels, or the
    // first kValueColumns when none are shown.
    QList<int> all;
    for (int i = 0; i < channels().size(); ++i)
        all.append(i);
    QList<int> drawn = shown;
    if (drawn.isEmpty()) {
        for (int i = 0; i < kValueColumns; ++i)
            drawn.append(i);
    }
    QString why;
    // Each file is written atomically, but a failure returns with the earlier files already in the
    // folder.
    if (!fileio::writeAtomically(path + QStringLiteral("/trend.csv"),
                                 csvText(store, all, english, t0, t1), &why))
        return fail(why);
    bool havePng = false;
    // With no painter, or an empty PNG, there is no trend.png and the report does not link one.
    if (painter) {
        const QByteArray png = painter(store, drawn, t0, t1, rec.alarmAt, english);
        if (!png.isEmpty()) {
            if (!fileio::writeAtomically(path + QStringLiteral("/trend.png"), png, &why))
                return fail(why);
            havePng = true;
        }
    }

    const bool dv730 = rec.drive.family == QLatin1String("DV730");
    const QString on = QStringLiteral("ON"), off = QStringLiteral("OFF");
    const QString notRead = trendText(TrendText::ReportNotRead, english);
    QString statusText, ioText, historyText, maintenanceText;
    QString statusRows, ioRows, historyRows, maintenanceRows;
    // Only flag channels are listed, each read from the status or I/O word according to its
    // source; a word that never arrived shows the "not read" text.
    for (const Channel &c : channels()) {
        if (!c.isFlag())
            continue;
        const std::optional<quint32> word = c.source == Source::Status ? rec.status : rec.io;
        const QString name = channelName(c, english, dv730);
        const QString state = word ? (c.flagOn(*word) ? on : off) : notRead;
        const QString line = name + QStringLiteral(": ") + state + u'\n';
        const QString row =
            QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(html(name), html(state));
        if (c.source == Source::Status) {
            statusText += line;
            statusRows += row;
        } else {
            ioText += line;
            ioRows += row;
        }
    }
    const QStringList lamps = views::alarmNames(english);
    if (rec.alarm) {
        // Entries are read from index 1, because index 0 is the alarm word.
        for (int j = 0; j < views::kHistoryLines; ++j) {
            const QString name =
                views::alarmHistoryText(rec.alarm->value(j + 1), lamps).value_or(QString());
            historyText += QStringLiteral("%1: %2\n").arg(j + 1).arg(name);
            historyRows +=
                QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(j + 1).arg(html(name));
        }
    } else {
        historyText = notRead + u'\n';
        historyRows = QStringLiteral("<tr><td>%1</td></tr>\n").arg(html(notRead));
    }
    // Without a MALARM answer the maintenance section is left out entirely, with no "not read"
    // line.
    if (rec.malarm) {
        for (int j = 0; j < views::kMaintenanceLines; ++j) {
            const QString name =
                views::maintenanceHistoryText(rec.malarm->value(j + 1), lamps, english)
                    .value_or(QString());
            maintenanceText += QStringLiteral("%1: %2\n").arg(j + 1).arg(name);
            maintenanceRows +=
                QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(j + 1).arg(html(name));
        }
    }
    const QString when = QString::fromLatin1(csvTime(rec.alarmAt));
    // Trimmed so that a missing family or version leaves no stray space; it is empty when both are
    // missing.
    const QString drive =
        QStringLiteral("%1 %2").arg(rec.drive.family, rec.drive.version).trimmed();
    QString state = trendText(TrendText::ReportAlarmAt, english).arg(when) + u'\n' + rec.cause +
                    u'\n' + drive + QStringLiteral("\n\n") +
                    trendText(TrendText::ReportStatus, english) + u'\n' + statusText + u'\n' +
                    trendText(TrendText::ReportIo, english) + u'\n' + ioText;
    QString histories = trendText(TrendText::ReportHistory, english) + u'\n' + historyText;
    if (rec.malarm)
        histories += u'\n' + trendText(TrendText::ReportMaintenanceHistory, english) + u'\n' +
                     maintenanceText;
    if (!fileio::writeAtomically(path + QStringLiteral("/state.txt"), state.toUtf8(), &why) ||
        !fileio::writeAtomically(path + QStringLiteral("/alarm-history.txt"), histories.toUtf8(),
                                 &why))
        return fail(why);

    const QString title =
        trendText(TrendText::ReportTitle, english).arg(drive.isEmpty() ? family : drive, alarm);
    QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1"
            "</title><style>body{font-family:sans-serif}table{border-"
            "collapse:collapse}td{padding:1px 8px;border-bottom:1px solid "
            "#ddd}</style></head><body>\n<h1>%1</h1>\n<p>%2<br>%3</p>\n")
            .arg(html(title), html(trendText(TrendText::ReportAlarmAt, english).arg(when)),
                 html(rec.cause));
    // The SVG is embedded inline, so the report shows traces even without trend.png. The links
    // below are relative to the record's folder.
    page += QString::fromUtf8(traceSvg(store, drawn, t0, t1, rec.alarmAt, english));
    page += QStringLiteral("\n<p><a href=\"trend.csv\">trend.csv</a>");
    if (havePng)
        page += QStringLiteral(" · <a href=\"trend.png\">trend.png</a>");
    page += QStringLiteral(
                "</p>\n<h2>%1</h2><table>\n%2</table>\n<h2>%3</h2><table>\n%4</table>\n"
                "<h2>%5</h2><table>\n%6</table>\n")
                .arg(html(trendText(TrendText::ReportStatus, english)), statusRows,
                     html(trendText(TrendText::ReportIo, english)), ioRows,
                     html(trendText(TrendText::ReportHistory, english)), historyRows);
    if (rec.malarm)
        page += QStringLiteral("<h2>%1</h2><table>\n%2</table>\n")
                    .arg(html(trendText(TrendText::ReportMaintenanceHistory, english)),
                         maintenanceRows);
    page += QStringLiteral("</body></html>\n");
    if (!fileio::writeAtomically(path + QStringLiteral("/report.html"), page.toUtf8(), &why))
        return fail(why);
    return path;
}

// --- the report's drawing ------------------------------------------------------------------------

QByteArray traceSvg(const TrendStore &store, const QList<int> &chans, qint64 t0, qint64 t1,
                    qint64 mark, bool english, int width)
{
    // Trace colours repeat every eight channels.
    static const char *const colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                          "#ff7f0e", "#8c564b", "#e377c2", "#17becf"};
    // Each row is 90 px high with a 16 px gap, labels sit in the left 150 px, and there is a 10 px
    // right margin. At width 900, plotW is 740; three channels give a height of 3 × 106 + 30 =
    // 348.
    const int rowHeight = 90, gapY = 16, left = 150;
    const int plotW = width - left - 10;
    const int height = int(chans.size()) * (rowHeight + gapY) + 30;
    QByteArray svg = QStringLiteral(
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                         "height=\"%2\" font-family=\"sans-serif\" font-size=\"12\">\n")
                         .arg(width)
                         .arg(height)
                         .toUtf8();
    // The family comes from the store's last drive mark, not from any record.
    const bool dv730 = !store.drives().isEmpty() && store.drives().last().family == "DV730";
    // At least 1 ms, so the column and mark arithmetic never divides by zero when t1 ≤ t0.
    const qint64 span = std::max<qint64>(1, t1 - t0);
    for (int k = 0; k < chans.size(); ++k) {
        const Channel &c = channels().at(chans[k]);
        const int top = k * (rowHeight + gapY) + 10;
        // Scale: the span's own range.
        const Span all = store.span(chans[k], t0, t1);
        // Flags always span 0 to 1. A numeric channel is scaled to its own minimum and maximum
        // over the whole window, or 0 to 1 when it has no samples.
        const double lo = c.isFlag() ? 0 : all.any ? all.lo : 0;
        const double hi = c.isFlag() ? 1 : all.any ? all.hi : 1;
        // A flat trace (hi == lo) gets a range of 1, so it is drawn along the row's bottom.
        const double range = hi > lo ? hi - lo : 1;
        // Maps lo to top + 86 and hi to top + 4, keeping 4 px clear of the row's frame.
        auto y = [&](double v) { return top + rowHeight - 4 - (v - lo) / range * (rowHeight - 8); };
        const QString name = channelTitle(c, english, dv730);
        svg += QStringLiteral(
                   "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" "
                   "stroke=\"#bbb\"/>\n<text x=\"4\" y=\"%5\">%6</text>\n"
                   "<text x=\"4\" y=\"%7\" fill=\"#666\">%8 … %9</text>\n")
                   .arg(left)
                   .arg(top)
                   .arg(plotW)
                   .arg(rowHeight)
                   .arg(top + 16)
                   .arg(html(name))
                   .arg(top + 32)
                   .arg(lo)
                   .arg(hi)
                   .toUtf8();
        QString path;
        bool penDown = false;
        // Pixel column x covers [t0 + span*x/plotW, t0 + span*(x+1)/plotW); with a 310 001 ms
        // window and 740 columns, each covers about 419 ms. Each column draws a vertical stroke
        // from the minimum to the maximum at its centre.
        for (int x = 0; x < plotW; ++x) {
            const Span s = store.span(chans[k], t0 + span * x / plotW, t0 + span * (x + 1) / plotW);
            // A gap lifts the pen so the next stroke starts with M. Columns without samples are
            // skipped with the pen still down, so the line bridges them.
            if (s.gap)
                penDown = false;
            if (!s.any)
                continue;
            const double px = left + x + 0.5;
            // "M" or "L" to (px, y of lo), then "L" to (px, y of hi), so consecutive columns join
            // from one maximum to the next minimum.
            path += QStringLiteral("%1%2,%3L%2,%4")
                        .arg(QChar(penDown ? u'L' : u'M'))
                        .arg(px, 0, 'f', 1)
                        .arg(y(s.lo), 0, 'f', 1)
                        .arg(y(s.hi), 0, 'f', 1);
            penDown = true;
        }
        if (!path.isEmpty())
            svg +=
                QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"1\"/>\n")
                    .arg(path, QLatin1String(colours[k % 8]))
                    .toUtf8();
    }
    // Drawn only inside [t0, t1). With a 300 s pre-time, 10 s post-time and plotW 740, the alarm
    // lands at 300 000 × 740 / 310 001 ≈ 716 px right of the plot's left edge.
    if (mark >= t0 && mark < t1) {
        const double mx = left + double(mark - t0) * plotW / span;
        svg += QStringLiteral(
                   "<line x1=\"%1\" y1=\"0\" x2=\"%1\" y2=\"%2\" stroke=\"red\" "
                   "stroke-width=\"2\"/>\n")
                   .arg(mx, 0, 'f', 1)
                   .arg(height - 20)
                   .toUtf8();
    }
    // The start and end times are labelled under the rows, at the left and right edges of the
    // plot.
    svg += QStringLiteral(
               "<text x=\"%1\" y=\"%3\">%4</text><text x=\"%2\" y=\"%3\" "
               "text-anchor=\"end\">%5</text>\n</svg>\n")
               .arg(left)
               .arg(left + plotW)
               .arg(height - 6)
               .arg(QString::fromLatin1(csvTime(t0)), QString::fromLatin1(csvTime(t1)))
               .toUtf8();
    return svg;
}

}  // namespace trend
