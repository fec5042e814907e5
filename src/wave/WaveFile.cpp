/*
 * Converts waveform images to and from two file forms: 808 bytes with the low byte of each word
 * first, and CSV text with speed and torque in physical units. A load goes readRecordFile →
 * recordFromContent, which reads the content as CSV when its first field is the header and as
 * binary otherwise; either way the image must then pass imageSettingsValid. CSV is read one field
 * at a time by FieldReader, which does not track lines, so the reader counts fields.
 * openRecordFile and saveRecordFile run the file dialog and error messages through Prompt.
 */
#include "WaveFile.h"

#include "FileIo.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Texts.h"

#include <cmath>

namespace wave {

namespace {

}  // namespace

QByteArray imageToBytes(const WaveImage &image)
{
    // The array has its full size from the start. Each word is cast to unsigned before it is
    // split, so -2 becomes 0xFFFE and is written as FE FF.
    QByteArray bytes(kImageBytes, '\0');
    for (int i = 0; i < kImageWords; ++i) {
        const auto w = static_cast<quint16>(image[i]);
        bytes[2 * i] = static_cast<char>(w & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(w >> 8);
    }
    return bytes;
}

bool imageFromBytes(const QByteArray &bytes, WaveImage *image)
{
    // The size is checked before any write, so a wrong size leaves the image untouched.
    if (bytes.size() != kImageBytes)
        return false;
    for (int i = 0; i < kImageWords; ++i) {
        // The bytes are made unsigned before the shift so a char's sign cannot spread into the
        // high byte. FE FF gives 0xFFFE, which is stored as -2.
        const auto lo = static_cast<quint8>(bytes[2 * i]);
        const auto hi = static_cast<quint8>(bytes[2 * i + 1]);
        (*image)[i] = static_cast<qint16>(static_cast<quint16>(lo | (hi << 8)));
    }
    return true;
}

QString csvHeader(int timeBase)
{
    static const char *const kSteps[] = {"2ms/S", "4ms/S", "8ms/S", "20ms/S"};
    // A time base outside 0..3 gives an empty header instead of indexing past kSteps.
    if (timeBase < 0 || timeBase > 3)
        return QString();
    return QStringLiteral("Speed[rpm],Torque[%],Status[bit],") + QLatin1String(kSteps[timeBase]);
}

QString csvSampleLine(qint16 speed, qint16 torque, qint16 status, qint16 speedFullScale,
                      qint16 torqueFullScale)
{
    // Speed and torque are written in physical units, converted with the full-scale values passed
    // in. Status is written as its raw number.
    return num::formatGeneral(speedRpm(speed, speedFullScale)) + u',' +
           num::formatGeneral(torquePercent(torque, torqueFullScale)) + u',' +
           num::formatGeneral(status);
}

QByteArray imageToCsv(const WaveImage &image, qint16 speedFullScale, qint16 torqueFullScale)
{
    // Each image sample stores status, torque and speed in that order, and the CSV columns reverse
    // it to speed, torque, status.
    QString out = csvHeader(image[kWordTimeBase]) + QStringLiteral("\r\n");
    for (int i = 0; i < kSamples; ++i) {
        out += csvSampleLine(image[3 * i + 2], image[3 * i + 1], image[3 * i], speedFullScale,
                             torqueFullScale);
        out += QStringLiteral("\r\n");
    }
    // The trailer line starts with three empty fields under the sample columns, then holds each
    // settings word from kWordTrigSource to kWordStatusSelection, each followed by a comma.
    out += QStringLiteral(",,,");
    for (int w = kWordTrigSource; w <= kWordStatusSelection; ++w)
        out += num::formatGeneral(image[w]) + u',';
    out += QStringLiteral("\r\n");
    return out.toUtf8();
}

namespace {

// Field-by-field reading of comma-separated text: commas and line ends separate fields, leading
// blanks are skipped, a field may be wrapped in double quotes.
class FieldReader
{
public:
    explicit FieldReader(const QString &text) : m_t(text) {}

    // Returns nullopt only once the text is used up. Before that, it returns the single empty
    // field left by a trailing comma.
    std::optional<QString> next()
    {
        const qsizetype n = m_t.size();
        // A trailing comma leaves one empty field before the end; a line end leaves none.
        if (m_pos >= n) {
            // "1,2," yields "1", "2", "" and then nullopt; "1,2\r\n" yields "1", "2" and then
            // nullopt.
            if (m_afterComma) {
                m_afterComma = false;
                return QString();
            }
            return std::nullopt;
        }
        while (m_pos < n && (m_t[m_pos] == u' ' || m_t[m_pos] == u'\t'))
            ++m_pos;
        QString field;
        // A quoted field is the text up to the next quote, taken as it stands, commas included.
        // There is no doubled-quote escape. Anything between the closing quote and the next
        // separator is dropped, and an unclosed quote runs to the end of the text.
        if (m_pos < n && m_t[m_pos] == u'"') {
            const qsizetype close = m_t.indexOf(u'"', m_pos + 1);
            const qsizetype end = close < 0 ? n : close;
            field = m_t.mid(m_pos + 1, end - m_pos - 1);
            m_pos = close < 0 ? n : close + 1;
            while (m_pos < n && !isSeparator(m_t[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && !isSeparator(m_t[m_pos]))
                ++m_pos;
            field = m_t.mid(start, m_pos - start);
            // Only unquoted fields lose their trailing blanks; a quoted field keeps them.
            while (field.endsWith(u' '))
                field.chop(1);
        }
        m_afterComma = false;
        // A CR LF, a lone CR or an LF each ends one field just as a comma does, but leaves no
        // pending empty field.
        if (m_pos < n) {
            if (m_t[m_pos] == u',') {
                m_afterComma = true;
                ++m_pos;
            } else if (m_t[m_pos] == u'\r') {
                ++m_pos;
                if (m_pos < n && m_t[m_pos] == u'\n')
                    ++m_pos;
            } else {
                ++m_pos;  // '\n'
            }
        }
        return field;
    }

private:
    static bool isSeparator(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }

    const QString m_t;
    qsizetype m_pos = 0;
    bool m_afterComma = false;
};

// The value rounded to a whole number, halves to even; nullopt beyond 16 bits.
std::optional<qint16> rounded16(double v)
{
    // NaN and infinities are rejected first. After rounding, 32767.4 gives 32767, but 32767.5
    // rounds to 32768 and is refused.
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);  // default rounding mode: halves to even
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(r);
}

}  // namespace

CsvRead imageFromCsv(const QByteArray &content, qint16 speedFullScale, qint16 torqueFullScale,
                     WaveImage *image)
{
    // Empty content yields no first field and is Unreadable; a first field other than the header
    // is NotWaveform.
    FieldReader in(QString::fromUtf8(content));
    const std::optional<QString> first = in.next();
    if (!first)
        return CsvRead::Unreadable;
    if (*first != QLatin1String("Speed[rpm]"))
        return CsvRead::NotWaveform;
    // Returns false as soon as the text ends before count fields have been read.
    auto skip = [&in](int count) {
        for (int i = 0; i < count; ++i)
            if (!in.next())
                return false;
        return true;
    };
    // Skips the other three header fields.
    if (!skip(3))
        return CsvRead::Unreadable;

    // The fields go into a local image, and *image is written only when every field has been read.
    WaveImage read{};
    for (int i = 0; i < kSamples; ++i) {
        const auto speed = in.next();
        const auto torque = in.next();
        const auto status = in.next();
        if (!speed || !torque || !status)
            return CsvRead::Unreadable;
        // Speed and torque are scaled back to raw counts with the full-scale values passed in. A
        // field whose scaled value does not fit in 16 bits makes the whole file Unreadable.
        const auto rs = rounded16(num::leadingNumber(*speed) * speedFullScale / 6000.0);
        const auto rt = rounded16(num::leadingNumber(*torque) * torqueFullScale / 100.0);
        const auto st = rounded16(num::leadingNumber(*status));
        if (!rs || !rt || !st)
            return CsvRead::Unreadable;
        // Stored back in image order (status, torque, speed), the reverse of the CSV columns.
        read[3 * i + 2] = *rs;
        read[3 * i + 1] = *rt;
        read[3 * i] = *st;
    }
    // These are the three empty fields at the start of the trailer line.
    if (!skip(3))
        return CsvRead::Unreadable;
    // Each trailer field becomes one image word, rounded the same way as the samples.
    for (int w = kWordTrigSource; w <= 393; ++w) {
        const auto f = in.next();
        if (!f)
            return CsvRead::Unreadable;
        const auto v = rounded16(num::leadingNumber(*f));
        if (!v)
            return CsvRead::Unreadable;
        read[w] = *v;
    }
    *image = read;
    return CsvRead::Ok;
}

bool startsWithCsvHeader(const QByteArray &content)
{
    // Parses only the first field of the content.
    const std::optional<QString> first = FieldReader(QString::fromUtf8(content)).next();
    return first && *first == QLatin1String("Speed[rpm]");
}

RecordRead recordFromContent(const QByteArray &content, qint16 speedFullScale,
                             qint16 torqueFullScale)
{
    // r starts with the outcome Unreadable, which is what an Unreadable CSV returns.
    RecordRead r;
    bool read = false;
    if (startsWithCsvHeader(content)) {
        r.record.form = FileForm::Csv;
        const CsvRead csv = imageFromCsv(content, speedFullScale, torqueFullScale, &r.record.image);
        if (csv == CsvRead::Unreadable)
            return r;
        // The header was checked already, so a CSV that is not Ok here ends as NotWaveform.
        read = csv == CsvRead::Ok;
    } else {
        r.record.form = FileForm::Binary;
        // Any size other than exactly 808 bytes fails here and ends as NotWaveform.
        read = imageFromBytes(content, &r.record.image);
    }
    r.outcome =
        read && imageSettingsValid(r.record.image) ? ReadOutcome::Ok : ReadOutcome::NotWaveform;
    return r;
}

RecordRead readRecordFile(const QString &path, qint16 speedFullScale, qint16 torqueFullScale)
{
    const fileio::Head head = fileio::readHead(path, kMaxRecordFileBytes);
    // NotAFile becomes NotWaveform, so the user is told about it; Unreadable returns the default
    // outcome.
    switch (head.status) {
        case fileio::Head::Status::NotAFile:
            return RecordRead{ReadOutcome::NotWaveform, {}};
        case fileio::Head::Status::Unreadable:
            return RecordRead{};
        case fileio::Head::Status::Ok:
            break;
    }
    // A short read of an 808-byte file is no binary record; nothing more is read.
    return recordFromContent(head.bytes, speedFullScale, torqueFullScale);
}

std::optional<LoadedRecord> openRecordFile(const AppGlobals &g, Prompt &prompt,
                                           const QString &folder, const QString &filter)
{
    // Loops until a record is read. An empty name (a cancelled dialog) or an Unreadable file ends
    // with nothing. A file that is no record shows the message and opens the dialog again.
    for (;;) {
        const QString name = prompt.openFileName(folder, filter);
        if (name.isEmpty())
            return std::nullopt;
        RecordRead r = readRecordFile(name, g.SpeedFullScale, g.TorqueFullScale);
        if (r.outcome == ReadOutcome::Ok) {
            // The path is set only on the record that is returned.
            r.record.path = name;
            return r.record;
        }
        if (r.outcome == ReadOutcome::Unreadable)
            return std::nullopt;
        const bool en = g.english();
        prompt.message(name + u'\r' + textFor(TextId::WaveNotWaveFile, en),
                       textFor(TextId::WaveNotWaveFileTitle, en), Prompt::Buttons::Ok,
                       Prompt::Icon::Critical);
    }
}

bool saveRecordFile(const AppGlobals &g, Prompt &prompt, const QString &folder,
                    const QString &filter, const ListIndices &lists)
{
    const QString name = prompt.saveFileName(folder, filter);
    if (name.isEmpty())
        return false;
    const WaveImage image = buildImage(g, lists);
    // The form is chosen from the filter entry selected in the dialog that just closed.
    const QByteArray content = saveFormOf(prompt.selectedFilterEntry()) == FileForm::Csv
                                   ? imageToCsv(image, g.SpeedFullScale, g.TorqueFullScale)
                                   : imageToBytes(image);
    const bool en = g.english();
    QString why;
    // On failure, writeAtomically may leave a reason in why, which is added to the message only
    // when it is not empty.
    if (fileio::writeAtomically(name, content, &why, en))
        return true;
    QString text = name + u'\r' + textFor(TextId::WaveFileNotSaved, en);
    if (!why.isEmpty())
        text += u'\r' + why;
    prompt.message(text, textFor(TextId::ErrorTitle, en), Prompt::Buttons::Ok,
                   Prompt::Icon::Critical);
    return false;
}

}  // namespace wave
