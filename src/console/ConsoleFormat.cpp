/*
 * Turns decoded drive answers into the console's text and JSON output, and runs the progress line
 * on standard error that rewrites itself. Status and I/O rows are built by replaying the window's
 * own caption rules: every row starts from its start-up caption, then the changes that a status or
 * I/O word causes are applied, and whatever follows the ": " is the row's state. The text
 * functions pad names and labels to fixed terminal columns, counting wide characters as two. The
 * JSON function emits the same rows with English names. History and parameter-difference lines are
 * plain string builders over lists the caller has already read.
 */
#include "ConsoleFormat.h"

#include "Numbers.h"
#include "StatusHandler.h"
#include "Texts.h"
#include "ViewsLogic.h"

#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace console {

namespace {

using T = TextId;

// The state a row shows after one answer, from its start-up caption, by the window's own rule.
QString stateAfter(const QString &designed, const QList<views::CaptionChange> &changes, int index)
{
    // Later changes for the same row override earlier ones, so the last matching change wins; with
    // none, the designed caption stands.
    QString caption = designed;
    for (const views::CaptionChange &c : changes)
        if (c.index == index)
            caption = c.caption;
    return caption.mid(2);  // ": ON" -> "ON"
}

// Shared by inputRows and outputRows: inputs use the input row count, names and bits, outputs the
// driven-output ones, and the DV730 family gets its own names.
QList<Row> ioRows(bool inputs, quint32 word, const QString &family)
{
    const bool dv730 = family == QLatin1String("DV730");
    const int count = inputs ? views::kInputRows : views::kDrivenOutputs;
    // Input rows 11 and 12 start as ": OPEN"; every other row as ": OFF".
    QStringList designed;
    for (int r = 0; r < count; ++r)
        designed << (inputs && r >= 11 ? views::kOpen : views::kOff);
    // The changes are computed against the same designed captions the rows start from, so
    // stateAfter replays what the window would show.
    const auto changes =
        inputs ? views::ioInputChanges(designed, word) : views::ioOutputChanges(designed, word);
    QList<Row> rows;
    for (int r = 0; r < count; ++r)
        rows << Row{inputs ? views::inputName(r, dv730) : views::outputName(r, dv730),
                    inputs ? views::inputBit(r) : views::outputBit(r),
                    stateAfter(designed[r], changes, r)};
    return rows;
}

// Columns a text takes in a terminal: full-width and wide characters take two.
int displayWidth(const QString &text)
{
    // Counts per UTF-16 unit: a character outside the basic plane is a surrogate pair, neither
    // half in the wide ranges, so it counts as two columns.
    int width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

QString padded(const QString &text, int columns)
{
    // A text as wide as the column or wider comes back unchanged, never cut: with columns 10,
    // "Speed" gets five spaces and a twelve-column name none.
    return text + QString(qMax(0, columns - displayWidth(text)), u' ');
}

QString rowLine(const Row &r, bool english)
{
    // A row without a name shows the NoName text filled with its bit number, so every line still
    // says what it follows.
    const QString name = r.name.isEmpty() ? textFor(T::NoName, english).arg(r.bit) : r.name;
    return QStringLiteral("  ") + padded(name, 10) + QStringLiteral(": ") + r.state + u'\n';
}

QString field(T id, bool english, const QString &value)
{
    // Label and colon take at least 16 columns, so the values of consecutive fields line up unless
    // a label is wider.
    return padded(textFor(id, english) + u':', 16) + u' ' + value + u'\n';
}

QString entryHex(qint32 h)
{
    // Leading zeros pad the code to at least four characters; rightJustified does not truncate, so
    // a longer code is kept whole.
    return num::hex32(h).rightJustified(4, u'0');
}

QJsonArray rowsJson(const QList<Row> &rows, bool withRow)
{
    QJsonArray a;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // "on" is true only for the exact state "ON"; "OFF" and "OPEN" both give false.
        QJsonObject o{{QStringLiteral("name"), rows[i].name},
                      {QStringLiteral("bit"), rows[i].bit},
                      {QStringLiteral("state"), rows[i].state},
                      {QStringLiteral("on"), rows[i].state == QLatin1String("ON")}};
        // The row index is added for the I/O lists only; status rows leave it out.
        if (withRow)
            o.insert(QStringLiteral("row"), int(i));
        a << o;
    }
    return a;
}

}  // namespace

QList<Row> statusRows(quint32 statusWord)
{
    // Every status label starts as ": OFF", and the flag changes for the word are replayed onto
    // these captions.
    QStringList designed(views::kStatusLabels, views::kOff);
    const auto changes = views::statusFlagChanges(designed, statusWord);
    QList<Row> rows;
    for (int label = 0; label < views::kStatusLabels; ++label) {
        // Only the first flag row that drives a label is used, and a label that no flag row drives
        // gets no row at all.
        for (const views::FlagRow &f : views::kStatusRows) {
            if (f.label == label) {
                rows << Row{views::statusRowName(label), f.bit,
                            stateAfter(designed[label], changes, label)};
                break;
            }
        }
    }
    return rows;
}

QList<Row> inputRows(quint32 ioWord, const QString &family)
{
    return ioRows(true, ioWord, family);
}

QList<Row> outputRows(quint32 ioWord, const QString &family)
{
    return ioRows(false, ioWord, family);
}

QStringList litAlarms(qint32 alarmWord, bool english)
{
    QStringList names;
    const auto lit = views::alarmLamps(alarmWord);
    for (int b = 0; b < views::kAlarmLamps; ++b)
        if (lit[b])
            names << views::alarmName(b, english);
    return names;
}

QString motorText(qint32 modelRaw, bool english)
{
    // A known model gives its name; otherwise the unknown text carries the raw number.
    if (const auto m = motorModelOf(modelRaw))
        return m->name;
    return textFor(T::MotorUnknown, english).arg(modelRaw);
}

QString statusText(const DriveState &s, bool en)
{
    // The status word is printed as eight hex characters, zero-padded on the left.
    QString out =
        field(T::Family, en, s.family) + field(T::DriveVersion, en, s.driveVersion) +
        field(T::ProgramVersion, en, s.programVersion) +
        field(T::Motor, en, motorText(s.modelRaw, en)) +
        field(T::StatusWord, en, num::hex32(qint32(s.statusWord)).rightJustified(8, u'0'));
    out += u'\n' + textFor(T::StatusRows, en) + u'\n';
    for (const Row &r : statusRows(s.statusWord))
        out += rowLine(r, en);
    const QStringList alarms = litAlarms(s.alarmWord, en);
    // With no lamp lit, the field shows the AlarmsNone text rather than an empty value.
    out += u'\n' +
           field(T::AlarmsNow, en,
                 alarms.isEmpty() ? textFor(T::AlarmsNone, en) : alarms.join(QStringLiteral(", ")));
    return out;
}

QString ioText(const DriveState &s, bool en)
{
    QString out = textFor(T::Inputs, en) + u'\n';
    for (const Row &r : inputRows(s.ioWord, s.family))
        out += rowLine(r, en);
    out += textFor(T::Outputs, en) + u'\n';
    for (const Row &r : outputRows(s.ioWord, s.family))
        out += rowLine(r, en);
    return out;
}

QByteArray statusJson(const DriveState &s)
{
    constexpr bool en = true;
    QJsonObject motor{{QStringLiteral("model"), s.modelRaw}};
    if (const auto m = motorModelOf(s.modelRaw)) {
        motor.insert(QStringLiteral("name"), m->name);
        motor.insert(QStringLiteral("code"), m->code);
    } else {
        // An unknown model keeps the raw number under "model" with null name and code, so the keys
        // are always present.
        motor.insert(QStringLiteral("name"), QJsonValue::Null);
        motor.insert(QStringLiteral("code"), QJsonValue::Null);
    }
    QJsonArray alarms;
    const auto lit = views::alarmLamps(s.alarmWord);
    // Every lamp is listed with its lit flag, lit or not, so the array always has kAlarmLamps
    // entries.
    for (int b = 0; b < views::kAlarmLamps; ++b)
        alarms << QJsonObject{{QStringLiteral("bit"), b},
                              {QStringLiteral("name"), views::alarmName(b, en)},
                              {QStringLiteral("lit"), lit[b]}};
    // The signed alarm word is reinterpreted as unsigned before widening, so a word with the top
    // bit set appears positive: -1 becomes 4294967295.
    const QJsonObject o{
        {QStringLiteral("family"), s.family},
        {QStringLiteral("driveVersion"), s.driveVersion},
        {QStringLiteral("programVersion"), s.programVersion},
        {QStringLiteral("motor"), motor},
        {QStringLiteral("statusWord"), qint64(s.statusWord)},
        {QStringLiteral("status"), rowsJson(statusRows(s.statusWord), false)},
        {QStringLiteral("alarmWord"), qint64(quint32(s.alarmWord))},
        {QStringLiteral("alarms"), alarms},
        {QStringLiteral("ioWord"), qint64(s.ioWord)},
        {QStringLiteral("inputs"), rowsJson(inputRows(s.ioWord, s.family), true)},
        {QStringLiteral("outputs"), rowsJson(outputRows(s.ioWord, s.family), true)},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QStringList historyLines(const QList<qint32> &entries, bool maintenance, bool en)
{
    const QStringList names = views::alarmNames(en);
    QStringList lines;
    for (qsizetype j = 0; j < entries.size(); ++j) {
        const qint32 h = entries[j];
        // Maintenance entries resolve through their own text function, which also takes the
        // language; an empty text found here gets the HistoryEmpty text.
        const auto text = maintenance ? views::maintenanceHistoryText(h, names, en)
                                      : views::alarmHistoryText(h, names);
        // The window leaves a line with no known bit as it was; here it is shown as a code.
        const QString name = !text             ? textFor(T::HistoryUnknown, en).arg(entryHex(h))
                             : text->isEmpty() ? textFor(T::HistoryEmpty, en)
                                               : *text;
        // The entry number counts from 1 and is right-aligned in two columns: the ninth entry
        // shows " 9" and the tenth "10".
        lines << QStringLiteral("%1  %2  %3").arg(j + 1, 2).arg(entryHex(h), name);
    }
    return lines;
}

QString alarmsText(const DriveState &s, bool en)
{
    QString out = textFor(T::AlarmHistory, en) + u'\n';
    for (const QString &l : historyLines(s.alarmHistory, false, en))
        out += l + u'\n';
    // With no maintenance history, the section and its heading are left out entirely.
    if (!s.maintenanceHistory.isEmpty()) {
        out += u'\n' + textFor(T::MaintenanceHistory, en) + u'\n';
        for (const QString &l : historyLines(s.maintenanceHistory, true, en))
            out += l + u'\n';
    }
    return out;
}

QStringList differenceLines(const QList<params::CompareRow> &rows)
{
    // Only a null value counts as a missing side and shows as "-"; an empty but non-null value
    // prints as nothing.
    auto shown = [](const QString &v) { return v.isNull() ? QStringLiteral("-") : v; };
    QStringList lines;
    for (const params::CompareRow &r : rows) {
        if (!r.differs)
            continue;
        // The number is zero-padded to two digits: 2 gives "02", while 123 stays "123".
        QString head = QStringLiteral("%1").arg(r.number, 2, 10, QLatin1Char('0'));
        if (!r.name.isEmpty())
            head += u' ' + r.name;
        lines << head + QStringLiteral(": ") + shown(r.left) + QStringLiteral(" -> ") +
                     shown(r.right);
    }
    return lines;
}

bool Progress::stderrIsTerminal()
{
    // Decides whether progress is enabled, so a redirected standard error gets no rewrite
    // sequences.
    return isatty(STDERR_FILENO) == 1;
}

void Progress::show(const QString &text)
{
    // A disabled progress, or one without a stream, does nothing and leaves m_shown false, so
    // finish then writes no newline.
    if (!m_enabled || !m_out)
        return;
    // Carriage return and erase to the end of the line: the line rewrites itself.
    std::fputs("\r\033[K", m_out);
    std::fputs(text.toUtf8().constData(), m_out);
    std::fflush(m_out);
    // Recorded so finish knows that a partial line is on the terminal and must be ended.
    m_shown = true;
}

void Progress::finish()
{
    // The destructor calls this too; m_shown is reset, so a second call writes nothing.
    if (m_shown && m_out) {
        std::fputs("\n", m_out);
        std::fflush(m_out);
    }
    m_shown = false;
}

}  // namespace console
