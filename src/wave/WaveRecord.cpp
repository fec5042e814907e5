#include "WaveRecord.h"

#include "Numbers.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace wave {

QString RotateRecord(AppGlobals &g, int source)
{
    if (source < 0 || source > 1)
        return num::formatGeneral(g.WaveValues[0][0][1]);
    for (int i = 0; i < kSamples; ++i) {
        g.WaveValues[source + 1][i] = g.WaveValues[source][i];
        g.WaveStatus[source + 1][i] = g.WaveStatus[source][i];
    }
    return num::formatGeneral(g.WaveValues[0][0][1]);
}

WaveImage buildImage(const AppGlobals &g, const ListIndices &lists)
{
    WaveImage image{};
    for (int i = 0; i < kSamples; ++i) {
        image[3 * i] = g.WaveStatus[1][i];
        image[3 * i + 1] = g.WaveValues[1][i][1];
        image[3 * i + 2] = g.WaveValues[1][i][0];
    }
    image[kWordTrigSource] = num::clip16(lists.trigSource);
    image[kWordTrigEdge] = num::clip16(lists.trigEdge);
    image[kWordTriggerPosition] = g.TriggerPosition;
    image[kWordTimeBase] = g.DialPosition[2];
    image[kWordSpeedDial] = g.DialPosition[0];
    image[kWordTorqueDial] = g.DialPosition[1];
    image[kWordSpeedZero] = g.ZeroLevel[0];
    image[kWordTorqueZero] = g.ZeroLevel[1];
    image[kWordStatusSelection] = num::clip16(lists.statusSel);
    return image;
}

bool imageSettingsValid(const WaveImage &image)
{
    auto within = [](int v, int count) { return v >= 0 && v < count; };
    return within(image[kWordTrigSource], kTrigItems) && within(image[kWordTrigEdge], kEdgeItems) &&
           within(image[kWordStatusSelection], kStatusItems) && within(image[kWordTimeBase], 4) &&
           within(image[kWordSpeedDial], 4) && within(image[kWordTorqueDial], 4);
}

ListIndices applyImage(AppGlobals &g, const WaveImage &image)
{
    for (int i = 0; i < kSamples; ++i) {
        g.WaveValues[1][i][0] = image[3 * i + 2];
        g.WaveValues[1][i][1] = image[3 * i + 1];
        g.WaveStatus[1][i] = image[3 * i];
    }
    g.TriggerPosition = std::clamp<qint16>(image[kWordTriggerPosition], 0, 30);
    g.DialPosition[2] = image[kWordTimeBase];
    g.DialPosition[0] = image[kWordSpeedDial];
    g.DialPosition[1] = image[kWordTorqueDial];
    g.ZeroLevel[0] = std::clamp<qint16>(image[kWordSpeedZero], -15, 15);
    g.ZeroLevel[1] = std::clamp<qint16>(image[kWordTorqueZero], -15, 15);
    return ListIndices{image[kWordTrigSource], image[kWordTrigEdge], image[kWordStatusSelection]};
}

QByteArray imageToBytes(const WaveImage &image)
{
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
    if (bytes.size() != kImageBytes)
        return false;
    for (int i = 0; i < kImageWords; ++i) {
        const auto lo = static_cast<quint8>(bytes[2 * i]);
        const auto hi = static_cast<quint8>(bytes[2 * i + 1]);
        (*image)[i] = static_cast<qint16>(static_cast<quint16>(lo | (hi << 8)));
    }
    return true;
}

QString csvHeader(int timeBase)
{
    static const char *const kSteps[] = {"2ms/S", "4ms/S", "8ms/S", "20ms/S"};
    if (timeBase < 0 || timeBase > 3)
        return QString();
    return QStringLiteral("Speed[rpm],Torque[%],Status[bit],") + QLatin1String(kSteps[timeBase]);
}

QString csvSampleLine(qint16 speed, qint16 torque, qint16 status, qint16 speedFullScale,
                      qint16 torqueFullScale)
{
    // The product first, as a whole number, then the division in double precision.
    // A full-scale value that is not positive never comes from the drive; write 0, not "inf".
    const double rpm =
        speedFullScale > 0 ? static_cast<double>(qint32(speed) * 6000) / speedFullScale : 0.0;
    const double pct =
        torqueFullScale > 0 ? static_cast<double>(qint32(torque) * 100) / torqueFullScale : 0.0;
    return num::formatGeneral(rpm) + u',' + num::formatGeneral(pct) + u',' +
           num::formatGeneral(status);
}

QByteArray imageToCsv(const WaveImage &image, qint16 speedFullScale, qint16 torqueFullScale)
{
    QString out = csvHeader(image[kWordTimeBase]) + QStringLiteral("\r\n");
    for (int i = 0; i < kSamples; ++i) {
        out += csvSampleLine(image[3 * i + 2], image[3 * i + 1], image[3 * i], speedFullScale,
                             torqueFullScale);
        out += QStringLiteral("\r\n");
    }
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

    std::optional<QString> next()
    {
        const qsizetype n = m_t.size();
        // A trailing comma leaves one empty field before the end; a line end leaves none.
        if (m_pos >= n) {
            if (m_afterComma) {
                m_afterComma = false;
                return QString();
            }
            return std::nullopt;
        }
        while (m_pos < n && (m_t[m_pos] == u' ' || m_t[m_pos] == u'\t'))
            ++m_pos;
        QString field;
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
            while (field.endsWith(u' '))
                field.chop(1);
        }
        m_afterComma = false;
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
    FieldReader in(QString::fromUtf8(content));
    const std::optional<QString> first = in.next();
    if (!first)
        return CsvRead::Unreadable;
    if (*first != QLatin1String("Speed[rpm]"))
        return CsvRead::NotWaveform;
    auto skip = [&in](int count) {
        for (int i = 0; i < count; ++i)
            if (!in.next())
                return false;
        return true;
    };
    if (!skip(3))
        return CsvRead::Unreadable;

    WaveImage read{};
    for (int i = 0; i < kSamples; ++i) {
        const auto speed = in.next();
        const auto torque = in.next();
        const auto status = in.next();
        if (!speed || !torque || !status)
            return CsvRead::Unreadable;
        const auto rs = rounded16(num::leadingNumber(*speed) * speedFullScale / 6000.0);
        const auto rt = rounded16(num::leadingNumber(*torque) * torqueFullScale / 100.0);
        const auto st = rounded16(num::leadingNumber(*status));
        if (!rs || !rt || !st)
            return CsvRead::Unreadable;
        read[3 * i + 2] = *rs;
        read[3 * i + 1] = *rt;
        read[3 * i] = *st;
    }
    if (!skip(3))
        return CsvRead::Unreadable;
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

BlockResult storeWaveBlock(AppGlobals &g)
{
    BlockResult r;
    const qint32 b = g.RecvDt[0];
    if (b < 1 || b > 8)
        return r;
    r.block = b;
    for (int j = 0; j < 16; ++j) {
        const int k = (b - 1) * 16 + j;
        g.WaveValues[0][k][0] = num::clip16(g.RecvDt[3 + 3 * j]);
        g.WaveValues[0][k][1] = num::clip16(g.RecvDt[2 + 3 * j]);
        g.WaveStatus[0][k] = num::clip16(g.RecvDt[1 + 3 * j]);
    }
    if (b == 8) {
        RotateRecord(g, 1);
        r.diag = RotateRecord(g, 0);
        g.SamplingRunFlag = 0;
        r.complete = true;
    }
    return r;
}

}  // namespace wave
