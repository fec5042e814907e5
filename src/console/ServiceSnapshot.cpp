/*
 * Builds a service snapshot of one drive, written as a folder of files plus an HTML report.
 * collectDriveState asks the link for status, alarms, I/O and, for DV730 only, maintenance
 * history, waiting on each answer in turn. writeSnapshot takes a SnapshotData holding that state,
 * the parameter set and an optional capture. It makes a fresh folder, writes the parameter file
 * and the text files, then the capture, and report.html last. The report shows the drive's
 * identity, a SHA-256 fingerprint of the parameter set, a parameter table marking values that
 * differ from the default, and the capture drawn as inline SVG.
 */
#include "ServiceSnapshot.h"

#include "StatusDecode.h"

#include "DriveLink.h"
#include "FileIo.h"
#include "Framing.h"
#include "Numbers.h"
#include "ParamDefaults.h"
#include "ParamFile.h"
#include "ParamWorkTexts.h"
#include "Requests.h"
#include "Texts.h"
#include "WaveFile.h"
#include "WavePlot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace console {

namespace {

using T = TextId;

// Plot area of the capture drawing, in SVG user units.
constexpr int kSvgWidth = 640;
// Traces run from x 60 to x 630. The panels are stacked top to bottom with 30 units between them.
constexpr int kPlotLeft = 60;
constexpr int kPlotRight = kSvgWidth - 10;
constexpr int kTraceHeight = 140;
constexpr int kStatusHeight = 40;
constexpr int kGap = 30;

// Fixed notation with one decimal, used for every coordinate and scale label, e.g. 12.25 gives
// "12.2" or "12.3".
QString number(double v)
{
    return QString::number(v, 'f', 1);
}

// Spreads the samples evenly over the plot width: sample 0 lands at 60 and the last sample at 630.
double sampleX(int i)
{
    return kPlotLeft + double(kPlotRight - kPlotLeft) * i / (wave::kSamples - 1);
}

// One panel: a frame, the zero line, the scale ends and the trace as one polyline.
QString tracePanel(const QList<double> &values, int top, int height, const QString &title,
                   const QString &colour)
{
    double lo = 0, hi = 0;  // the zero line is always in view
    for (double v : values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // A flat trace, such as all zeros, would divide by zero below. Widening the range to lo..lo+1
    // keeps the scale finite, and the trace then lies on the bottom edge.
    if (hi == lo)
        hi = lo + 1;
    // Maps lo to the bottom edge (top+height) and hi to the top, because SVG y grows downward. For
    // example, with lo -50, hi 150, top 20 and height 140, the value 0 lands at 160 - 50/200*140 =
    // 125.
    auto y = [&](double v) { return top + height - (v - lo) / (hi - lo) * height; };
    // Builds "x,y " pairs; the trailing space is trimmed when the polyline is written.
    QString points;
    for (qsizetype i = 0; i < values.size(); ++i)
        points += number(sampleX(int(i))) + u',' + number(y(values[i])) + u' ';
    QString svg;
    // The title sits 6 units above the frame.
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" class=\"t\">%3</text>\n")
               .arg(kPlotLeft)
               .arg(top - 6)
               .arg(htmlEscape(title));
    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" class=\"f\"/>\n")
               .arg(kPlotLeft)
               .arg(top)
               .arg(kPlotRight - kPlotLeft)
               .arg(height);
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" class=\"z\"/>\n")
               .arg(kPlotLeft)
               .arg(number(y(0)))
               .arg(kPlotRight);
    // Scale labels are right-aligned (class s) 4 units left of the plot: hi near the top edge, lo
    // at the bottom edge.
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" class=\"s\">%3</text>\n")
               .arg(kPlotLeft - 4)
               .arg(top + 10)
               .arg(number(hi));
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" class=\"s\">%3</text>\n")
               .arg(kPlotLeft - 4)
               .arg(top + height)
               .arg(number(lo));
    svg += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\"/>\n")
               .arg(points.trimmed(), colour);
    return svg;
}

// Gives the same text in the page title and in the identity table.
QString timeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

// Writes one value for each parameter number 0..setCount-1, in number order. A number with no text
// passes an empty text to paramValue.
QByteArray paramFileBytes(const params::ParamSet &set)
{
    QList<qint32> values;
    for (int n = 0; n < params::setCount(set.family); ++n)
        values << params::paramValue(set.family, n, set.texts.value(n));
    return params::encodeValues(values);
}

// Only the exact text "DV730" selects the .pq73 name.
QString paramFileName(const QString &family)
{
    return family == QLatin1String("DV730") ? QStringLiteral("parameters.pq73")
                                            : QStringLiteral("parameters.pqk");
}

// The family goes in ahead of a line feed, so two families with identical file bytes still get
// different fingerprints. toHex gives 64 lower-case hex characters.
QByteArray paramFingerprint(const params::ParamSet &set)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(set.family.toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(paramFileBytes(set));
    return h.result().toHex();
}

// Takes at most four groups of four characters. A shorter input gives fewer groups, and an empty
// input gives an empty string.
QString shortFingerprint(const QByteArray &fingerprint)
{
    QStringList groups;
    for (int i = 0; i < 16 && i < fingerprint.size(); i += 4)
        groups << QString::fromLatin1(fingerprint.mid(i, 4));
    return groups.join(u' ');
}

// toHtmlEscaped leaves the apostrophe as it is. Replacing it lets a text also sit inside a
// single-quoted attribute.
QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// Each sample takes three words of the image: status at 3i, torque at 3i+1, speed at 3i+2. The
// status trace is 1 when any masked bit is set, else 0.
QString captureSvg(const wave::WaveImage &image, qint16 speedFs, qint16 torqueFs, bool en)
{
    QList<double> speed, torque, status;
    const int mask = wave::statusMask(image[wave::kWordStatusSelection]);
    for (int i = 0; i < wave::kSamples; ++i) {
        // Physical units as the CSV file gives them.
        speed << wave::speedRpm(image[3 * i + 2], speedFs);
        torque << wave::torquePercent(image[3 * i + 1], torqueFs);
        status << ((image[3 * i] & mask) ? 1.0 : 0.0);
    }
    // Panel tops come to 20, 190 and 360, so the drawing is 360 + 40 + 10 = 410 units high.
    const int speedTop = 20;
    const int torqueTop = speedTop + kTraceHeight + kGap;
    const int statusTop = torqueTop + kTraceHeight + kGap;
    const int height = statusTop + kStatusHeight + 10;
    // Finds the lowest set bit of the mask, e.g. mask 0x20 gives bit 5. With mask 0 the loop does
    // not run and the label shows "-".
    int bit = 0;
    while (mask > 0 && !(mask & (1 << bit)))
        ++bit;

    // Class f styles the frames, z the zero lines, s the scale labels, t the titles and g the
    // trigger line.
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                      "viewBox=\"0 0 %1 %2\" role=\"img\">\n"
                      "<style>.f{fill:none;stroke:#999}.z{stroke:#bbb;stroke-dasharray:4 3}"
                      ".g{stroke:#c60;stroke-dasharray:2 2}.t{font:12px sans-serif}"
                      ".s{font:10px sans-serif;text-anchor:end}</style>\n")
                      .arg(kSvgWidth)
                      .arg(height);
    svg += tracePanel(speed, speedTop, kTraceHeight, textFor(T::ReportSpeed, en),
                      QStringLiteral("#1f5fbf"));
    svg += tracePanel(torque, torqueTop, kTraceHeight, textFor(T::ReportTorque, en),
                      QStringLiteral("#bf1f1f"));
    svg += tracePanel(
        status, statusTop, kStatusHeight,
        textFor(T::ReportStatusBit, en).arg(mask ? QString::number(bit) : QStringLiteral("-")),
        QStringLiteral("#1f8f3f"));
    // The trigger position runs over 31 steps across the record.
    const int position = wave::clampTrigger(image[wave::kWordTriggerPosition]);
    // Position 0 maps to the left edge and 30 to the right. For example, 15 gives 60 + 570*15/30 =
    // 345.
    const double tx = kPlotLeft + double(kPlotRight - kPlotLeft) * position / 30;
    // One dashed line crosses all three panels, from y 20 down to 400.
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" class=\"g\"/>\n")
               .arg(number(tx))
               .arg(speedTop)
               .arg(statusTop + kStatusHeight);
    svg += QStringLiteral("</svg>\n");
    return svg;
}

// Sections follow a fixed order: identity, fingerprint, status and I/O, parameters, alarm
// histories, capture. Labels pass through the text lambda and drive or file texts through
// htmlEscape, so both are escaped.
QString reportHtml(const SnapshotData &d)
{
    const bool en = d.english;
    const DriveState &s = d.drive;
    const QString family = d.params.family;
    const QByteArray print = paramFingerprint(d.params);
    auto text = [en](T id) { return htmlEscape(textFor(id, en)); };

    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n")
             .arg(en ? QStringLiteral("en") : QStringLiteral("ja"));
    h += QStringLiteral("<title>%1 %2 %3</title>\n")
             .arg(text(T::ReportTitle), htmlEscape(s.family), htmlEscape(timeText(d.time)));
    h += QStringLiteral(
        "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:2px 8px;text-align:left}"
        "tr.d td{background:#fff3c4}.fp{font:bold 1.6em monospace;letter-spacing:.05em}"
        "pre{background:#f6f6f6;padding:.5em}</style>\n</head>\n<body>\n");
    h += QStringLiteral("<h1>%1</h1>\n").arg(text(T::ReportTitle));

    // Identity
    h += QStringLiteral("<table class=\"id\">\n");
    auto idRow = [&h](const QString &name, const QString &value) {
        h += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(name, value);
    };
    idRow(text(T::Family), htmlEscape(s.family));
    idRow(text(T::DriveVersion), htmlEscape(s.driveVersion));
    idRow(text(T::Motor), htmlEscape(motorText(s.modelRaw, en)));
    idRow(text(T::ProgramVersion), htmlEscape(s.programVersion));
    idRow(text(T::ReportPort), htmlEscape(d.port));
    idRow(text(T::ReportTaken), htmlEscape(timeText(d.time)));
    h += QStringLiteral("</table>\n");
    // The full 64-digit hash goes into the tooltip; the page shows only the grouped short form.
    h += QStringLiteral("<p>%1: <span class=\"fp\" title=\"SHA-256 %2\">%3</span></p>\n")
             .arg(text(T::ReportFingerprint), QString::fromLatin1(print), shortFingerprint(print));

    // Status and I/O, as the console prints them
    h += QStringLiteral("<h2>%1</h2>\n<pre>%2</pre>\n<pre>%3</pre>\n")
             .arg(text(T::StatusRows), htmlEscape(statusText(s, en)), htmlEscape(ioText(s, en)));

    // Parameters
    const QList<params::NonDefault> changed = params::nonDefaultValues(d.params, en, d.maintenance);
    h += QStringLiteral("<h2>%1</h2>\n<p>%2</p>\n")
             .arg(text(T::ReportParameters),
                  htmlEscape(textFor(T::ReportDiffersCount, en).arg(changed.size())));
    h += QStringLiteral(
             "<table class=\"p\">\n<tr><th>%1</th><th>%2</th><th>%3</th><th>%4</th>"
             "<th></th></tr>\n")
             .arg(text(T::ReportNumber), text(T::ReportName), text(T::ReportValue),
                  text(T::ReportDefault));
    // Each row pads its number to two digits (7 gives "07"). Rows whose value is not the same as
    // the default get class d, which shades them, and a dot with a tooltip.
    for (int n = 0; n < params::setCount(family); ++n) {
        const QString value = d.params.texts.value(n);
        const QString def = params::defaultText(family, n);
        const bool differs = !params::sameValue(family, n, value, def);
        h += QStringLiteral("<tr%1><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                 .arg(differs ? QStringLiteral(" class=\"d\"") : QString())
                 .arg(n, 2, 10, QLatin1Char('0'))
                 .arg(htmlEscape(params::paramName(family, en, n, d.maintenance)),
                      htmlEscape(value), htmlEscape(def),
                      differs ? QStringLiteral("<span title=\"%1\">&#9679;</span>")
                                    .arg(text(T::ReportDiffers))
                              : QString());
    }
    h += QStringLiteral("</table>\n");

    // Alarm histories
    h += QStringLiteral("<h2>%1</h2>\n<pre>%2</pre>\n")
             .arg(text(T::AlarmHistory), htmlEscape(alarmsText(s, en)));

    // Capture
    h += QStringLiteral("<h2>%1</h2>\n").arg(text(T::ReportCapture));
    if (d.capture) {
        // A time-base word of 0..3 picks an entry of kMs, e.g. 2 gives 8. Any other value prints
        // no time-base line, but the drawing still follows.
        static const int kMs[4] = {2, 4, 8, 20};
        const int tb = (*d.capture)[wave::kWordTimeBase];
        if (tb >= 0 && tb < 4)
            h += QStringLiteral("<p>%1</p>\n")
                     .arg(htmlEscape(textFor(T::ReportTimeBase, en).arg(kMs[tb])));
        h += captureSvg(*d.capture, s.speedFullScale, s.torqueFullScale, en);
    } else {
        h += QStringLiteral("<p>%1</p>\n").arg(text(T::ReportNoCapture));
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

// Keeps ASCII letters, digits and "-", so "DV 730/A" becomes "DV_730_A", and an empty family
// becomes "drive". The time has one-second resolution, so two snapshots in the same second share
// this base.
QString snapshotFolderName(const QDateTime &time, const QString &family)
{
    QString safe;
    for (QChar c : family)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' ? c : u'_';
    if (safe.isEmpty())
        safe = QStringLiteral("drive");
    return time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + safe;
}

SnapshotResult writeSnapshot(const QString &parent, const SnapshotData &d)
{
    const bool en = d.english;
    SnapshotResult r;
    QDir dir(parent);
    // mkpath(".") also creates missing parent folders. The reason given tells a path that exists
    // but is not a folder apart from one that cannot be created.
    if (!dir.mkpath(QStringLiteral("."))) {
        r.error = textFor(T::SnapshotNoFolder, en)
                      .arg(parent, textFor(QFileInfo(parent).exists() ? T::ReasonNotFolder
                                                                      : T::ReasonCannotCreate,
                                           en));
        return r;
    }
    // mkdir fails on a name that exists, so a taken name is never reused, even by a
    // snapshot made at the same moment by another process.
    const QString base = snapshotFolderName(d.time, d.params.family);
    QString name = base;
    for (int i = 2; !dir.mkdir(name); ++i) {
        // mkdir can also fail on a name that does not exist, for a reason other than a taken name;
        // that ends with an error, as does running past base-999. In both cases r.folder stays
        // empty.
        if (!dir.exists(name) || i > 999) {
            r.error = textFor(T::SnapshotNoFolder, en)
                          .arg(dir.filePath(name), textFor(T::ReasonCannotCreate, en));
            return r;
        }
        name = base + u'-' + QString::number(i);
    }
    // From here r.folder is set, so a failed write below still reports where the earlier files
    // went.
    r.folder = dir.filePath(name);
    const QDir out(r.folder);

    QList<std::pair<QString, QByteArray>> files{
        {paramFileName(d.params.family), paramFileBytes(d.params)},
        {QStringLiteral("status.txt"), statusText(d.drive, en).toUtf8()},
        {QStringLiteral("io.txt"), ioText(d.drive, en).toUtf8()},
        {QStringLiteral("alarms.txt"), alarmsText(d.drive, en).toUtf8()},
    };
    // A capture is stored once: as CSV in physical units when captureCsv is set, else as the raw
    // .wva bytes.
    if (d.capture) {
        if (d.captureCsv)
            files.append(
                {QStringLiteral("capture.csv"),
                 wave::imageToCsv(*d.capture, d.drive.speedFullScale, d.drive.torqueFullScale)});
        else
            files.append({QStringLiteral("capture.wva"), wave::imageToBytes(*d.capture)});
    }
    // The report last: it is there only when everything it describes is.
    files.append({QStringLiteral("report.html"), reportHtml(d).toUtf8()});
    // Writing stops at the first failure. Files already written stay in the folder.
    for (const auto &[file, bytes] : files) {
        QString why;
        if (!fileio::writeAtomically(out.filePath(file), bytes, &why, en)) {
            r.error = textFor(T::WriteFailed, en).arg(out.filePath(file), why);
            return r;
        }
    }
    return r;
}

namespace {

// The next answer of the command's kind, or nothing after timeoutMs.
std::optional<DriveAnswer> askAndWait(DriveLink &link, const QByteArray &command, int timeoutMs)
{
    // The handler is connected before the request is sent, so an answer of this kind cannot pass
    // before anyone listens. Answers of other kinds are ignored.
    std::optional<DriveAnswer> answer;
    QEventLoop loop;
    const auto c =
        QObject::connect(&link, &DriveLink::answerDispatched, &loop, [&](const DriveAnswer &a) {
            if (a.kind != command)
                return;
            answer = a;
            loop.quit();
        });
    // The timer has the loop as its context, so it quits the loop only while the loop exists.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    link.sendWhenFree(command);
    loop.exec();
    // The handler captures locals by reference, so it is disconnected before they go out of scope.
    QObject::disconnect(c);
    return answer;
}

// The fields the answer itself carries, field 0 first.
QList<qint32> ownFields(const DriveAnswer &a)
{
    // Copies only the first fieldCount entries; fields may hold more slots than the answer filled.
    return QList<qint32>(a.fields.begin(), a.fields.begin() + a.fieldCount);
}

}  // namespace

// The requests run one after another, each with its own timeout. With the default 3000, a silent
// drive costs 9 s, or 12 s for DV730.
DriveState collectDriveState(DriveLink &link, int timeoutMs)
{
    DriveState d;
    if (const auto a = askAndWait(link, ReqS(), timeoutMs)) {
        const StatusReport s = decodeStatus(*a);
        d.statusWord = s.word;
        // An answer of two fields or fewer carries no model, which is marked -1. The full scales
        // keep their defaults when the status gives none.
        d.modelRaw = a->fieldCount > 2 ? s.modelRaw : -1;
        if (s.torqueFullScale)
            d.torqueFullScale = *s.torqueFullScale;
        if (s.speedFullScale)
            d.speedFullScale = *s.speedFullScale;
        d.driveVersion = s.version;
        d.family = s.familyText;
    }
    if (const auto a = askAndWait(link, ReqALM(), timeoutMs)) {
        // Field 0 is the alarm word and fields 1..8 the history; mid returns fewer when fewer
        // came.
        d.alarmWord = ownFields(*a).value(0);
        d.alarmHistory = ownFields(*a).mid(1, 8);
    }
    if (const auto io = askAndWait(link, ReqIO(), timeoutMs))
        d.ioWord = quint32(ownFields(*io).value(0, -1));
    // Family comes from the S answer, so when that answer timed out, MALARM is not asked.
    if (d.family == QLatin1String("DV730"))
        if (const auto m = askAndWait(link, ReqMALARM(), timeoutMs))
            d.maintenanceHistory = ownFields(*m).mid(1, 32);
    return d;
}

}  // namespace console
