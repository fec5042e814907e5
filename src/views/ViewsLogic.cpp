/*
 * Turns answer fields into caption texts for the status display, the I/O monitor and the alarm
 * views. Flag rows go through nextFlagCaption, so each update yields only the captions that
 * actually change, as CaptionChange entries the windows write into their labels. The bit-to-row
 * tables and the field-to-label tables from the header drive the loops. Alarm and history texts
 * pick the lowest set bit and look its name up in the lamp captions the window currently shows.
 */
#include "ViewsLogic.h"

#include "Framing.h"
#include "Numbers.h"
#include "Texts.h"

namespace views {

std::optional<QString> nextFlagCaption(const QString &caption, bool active)
{
    // Worked cases: ": OFF" with active gives ": ON"; ": ON" or ": OPEN" with inactive gives ":
    // OFF"; ": OFF" inactive and ": ON" active give nothing.
    if (caption == kOff) {
        if (active)
            return kOn;
    } else if (!active) {
        return kOff;
    }
    return std::nullopt;
}

int answerFieldCount(const QByteArray &frame)
{
    return int(framing::parseAnswer(frame).fields.size());
}

namespace {

bool bitSet(quint32 word, int bit)
{
    // Bits are only asked for in 0..31, as the tables and loops here use them.
    return (word >> bit) & 1u;
}

}  // namespace

QString statusRowName(int label)
{
    static const std::array<QString, kStatusLabels> names{
        QStringLiteral("ALARM"),   QStringLiteral("RUN"),      QStringLiteral("ﾎﾟｲﾝﾄ"),
        QStringLiteral("INP"),     QStringLiteral("REV-LMT"),  QStringLiteral("FWD-LMT"),
        QStringLiteral("S-ON"),    QStringLiteral("運転状態"), QStringLiteral("IN-POS"),
        QStringLiteral("POS-OVR"), QStringLiteral("SPD-LMT"),  QStringLiteral("TRQ-LMT"),
        QStringLiteral("VOL-OVR"), QStringLiteral("ＢＢ"),     QStringLiteral("ZRN完了"),
        QStringLiteral("ＤＢ")};
    return label >= 0 && label < kStatusLabels ? names[label] : QString();
}

QList<CaptionChange> statusFlagChanges(const QStringList &captions, quint32 word)
{
    QList<CaptionChange> changes;
    for (const FlagRow &row : kStatusRows) {
        // A label with no caption in the list reads as empty, which is not ": OFF", so it gets ":
        // OFF" when its bit is clear. Example: bit 23 set and captions[0] == ": OFF" gives {0, ":
        // ON"}. Labels 1 and 8 both follow bit 8, so both can change together.
        if (auto next = nextFlagCaption(captions.value(row.label), bitSet(word, row.bit)))
            changes.append({row.label, *next});
    }
    return changes;
}

QString numericCaption(int label, bool english)
{
    switch (label) {
        case 0:
            return textFor(TextId::Mon2Speed, english);
        case 1:
            return textFor(TextId::Mon2Torque, english);
        case 2:
            return textFor(TextId::Mon2PeakLoad, english);
        case 3:
            return textFor(TextId::Mon2PulsesFeedback, english);
        case 4:
            return textFor(TextId::Mon2PulsesCommand, english);
        case 5:
            return textFor(TextId::Mon2PulsesDeviation, english);
        case 6:
            return textFor(TextId::Mon2PhaseU, english);
        case 7:
            return textFor(TextId::Mon2PhaseV, english);
        case 8:
            return QStringLiteral("thmst");
        case 9:
            return textFor(TextId::Mon2AnalogInput, english);
        case 10:
            return QStringLiteral("VM");
        default:
            return {};
    }
}

VvTexts vvTexts(const std::array<qint32, 257> &fields)
{
    VvTexts t;
    // Fields 0..7 are the eight memory cells: 0..3 go to the first dump row and 4..7 to the
    // second.
    for (int i = 0; i < 4; ++i) {
        t.dump1[i] = num::hex32(fields[i]);
        t.dump2[i] = num::hex32(fields[i + 4]);
    }
    for (const NumericRow &row : kNumericRows) {
        const qint32 v = fields[row.field];
        // Each numeric row reads its own field. For example, row {6, 16, true} puts field 16 in
        // hex into values[6], and row {9, 15, false} puts field 15 in decimal into values[9].
        t.values[row.label] = row.hex ? num::hex32(v) : QString::number(v);
    }
    return t;
}

QString inputName(int row, bool dv730)
{
    static const std::array<QString, kInputRows> first{QStringLiteral("S-ON"),
                                                       QStringLiteral("FWD-LMT"),
                                                       QStringLiteral("REV-LMT"),
                                                       QStringLiteral("ALM-RST"),
                                                       QStringLiteral("CLEAR"),
                                                       QStringLiteral("+JOG"),
                                                       QStringLiteral("-JOG"),
                                                       QStringLiteral("ZSTR"),
                                                       QStringLiteral("DEC"),
                                                       QStringLiteral("HOLD"),
                                                       QString(),
                                                       QString(),
                                                       QString()};
    if (row < 0 || row >= kInputRows)
        return {};
    // The second family renames only the first five inputs, so row 2 reads "IN3" there, while rows
    // 5..12 keep the first family's names.
    if (dv730 && row < 5)
        return QStringLiteral("IN%1").arg(row + 1);
    return first[row];
}

QString outputName(int row, bool dv730)
{
    static const std::array<QString, kOutputRows> first{
        QStringLiteral("READY"),  QStringLiteral("INPOS"),  QStringLiteral("ALARM"),
        QStringLiteral("P0_OUT"), QStringLiteral("P1_OUT"), QStringLiteral("P2_OUT"),
        QStringLiteral("P2_IN"),  QStringLiteral("TDIN"),   QStringLiteral("asd"),
        QStringLiteral("TDIN")};
    if (row < 0 || row >= kOutputRows)
        return {};
    if (dv730 && row < 4)
        return QStringLiteral("OUT%1").arg(row + 1);
    return first[row];
}

namespace {

QList<CaptionChange> ioChanges(const QStringList &captions, quint32 word, int rows,
                               int (*bitOf)(int))
{
    QList<CaptionChange> changes;
    for (int row = 0; row < rows; ++row) {
        // The signal is active while its bit is clear, hence the negation. Input row r follows bit
        // 16 + r, and output row r follows bit r.
        if (auto next = nextFlagCaption(captions.value(row), !bitSet(word, bitOf(row))))
            changes.append({row, *next});
    }
    return changes;
}

}  // namespace

QList<CaptionChange> ioInputChanges(const QStringList &captions, quint32 word)
{
    return ioChanges(captions, word, kInputRows, [](int r) { return inputBit(r); });
}

QList<CaptionChange> ioOutputChanges(const QStringList &captions, quint32 word)
{
    // Only the first kDrivenOutputs rows are updated; the rows without a bit keep whatever caption
    // they have.
    return ioChanges(captions, word, kDrivenOutputs, [](int r) { return outputBit(r); });
}

QString alarmName(int bit, bool english)
{
    static const std::array<QString, kAlarmLamps> en{
        QStringLiteral("Memory Abnormal"),
        QStringLiteral("Over Load"),
        QStringLiteral("Encoder Disconnection Abnormal"),
        QStringLiteral("Regeneration Abnormal"),
        QStringLiteral("Operatiing Temp Abnormal"),
        QStringLiteral("System Abnormal"),
        QStringLiteral("Over Current Abnormal"),
        QStringLiteral("Excessive Detection"),
        QStringLiteral("Load Short Circuit"),
        QStringLiteral("IPM Abnormal"),
        QStringLiteral("Encoder Receiving Abnormal"),
        QStringLiteral("Encoder UVW Abnormal"),
        QStringLiteral("Over Speed Abnormal"),
        QStringLiteral("Motor Code Difference")};
    static const std::array<QString, kAlarmLamps> ja{
        QStringLiteral("メモリ異常"),         QStringLiteral("過負荷"),
        QStringLiteral("エンコーダ断線検出"), QStringLiteral("回生異常"),
        QStringLiteral("動作温度異常"),       QStringLiteral("システム異常"),
        QStringLiteral("過電流異常"),         QStringLiteral("偏差過大"),
        QStringLiteral("負荷短絡"),           QStringLiteral("ＩＰＭ異常"),
        QStringLiteral("エンコーダ受信異常"), QStringLiteral("エンコーダUVW異常"),
        QStringLiteral("過速度異常"),         QStringLiteral("モータコード違い")};
    if (bit < 0 || bit >= kAlarmLamps)
        return {};
    return english ? en[bit] : ja[bit];
}

QStringList alarmNames(bool english)
{
    QStringList names;
    for (int b = 0; b < kAlarmLamps; ++b)
        names << alarmName(b, english);
    return names;
}

std::array<bool, kAlarmLamps> alarmLamps(qint32 word)
{
    std::array<bool, kAlarmLamps> lit{};
    for (int b = 0; b < kAlarmLamps; ++b)
        lit[b] = bitSet(static_cast<quint32>(word), b);
    return lit;
}

namespace {

std::optional<int> lowestBit(qint32 h, int lastBit)
{
    // Scans upwards, so the lowest set bit wins. h = 0x0C gives 2.
    for (int b = 0; b <= lastBit; ++b) {
        if (bitSet(static_cast<quint32>(h), b))
            return b;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> alarmHistoryText(qint32 h, const QStringList &lampCaptions)
{
    if (h == 0)
        return QString();
    // Only bits 0..13 name a lamp. An entry with only higher bits set yields no value, and the
    // caller leaves the line unchanged. Example: h = 0x0C names lampCaptions[2]; if the list is
    // shorter, value() returns an empty text.
    if (auto b = lowestBit(h, kAlarmLamps - 1))
        return lampCaptions.value(*b);
    return std::nullopt;
}

std::optional<QString> maintenanceHistoryText(qint32 h, const QStringList &lampCaptions,
                                              bool english)
{
    if (h == 0)
        return QString();
    // Bits 0..15 count here. Example: h = 0x4000 gives bit 14, which has no lamp and is shown
    // through the numbered alarm text. An entry with only bits 16..31 set yields no value.
    const auto b = lowestBit(h, 15);
    if (!b)
        return std::nullopt;
    if (*b < kAlarmLamps)
        return lampCaptions.value(*b);
    // No lamp names bits 14 and 15; show the bit so the entry is not silently lost.
    return (textFor(TextId::AlarmNumbered, english)).arg(*b);
}

}  // namespace views
