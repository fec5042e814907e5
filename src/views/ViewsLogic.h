#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>

// Decoding behind the status display, the I/O monitor and the alarm views: answer fields in,
// caption texts out. No widgets here; the windows only copy the results into their labels.
namespace views {

inline const QString kOn = QStringLiteral(": ON");
inline const QString kOff = QStringLiteral(": OFF");
inline const QString kOpen = QStringLiteral(": OPEN");

// One caption write a flag row asks for: the label's index and its new text.
struct CaptionChange
{
    int index = 0;
    QString caption;
    bool operator==(const CaptionChange &o) const
    {
        return index == o.index && caption == o.caption;
    }
};

// The row rule of the status and I/O panels. A caption reading ": OFF" turns ": ON" when the
// signal is active; any other caption (": ON", ": OPEN") turns ": OFF" when it is not. Returns
// nothing when the caption stays, so an unchanged row is never rewritten.
std::optional<QString> nextFlagCaption(const QString &caption, bool active);

// Data fields of a received frame (STX, station, separator, kind word, fields, terminator), split
// as the link splits them. The shared field table keeps older values beyond these, which must not
// be shown as if this answer had carried them.
int answerFieldCount(const QByteArray &frame);

// --- status display ----------------------------------------------------------------------------

// A value label of the status panel and the status-word bit it follows.
struct FlagRow
{
    int label;
    int bit;
};

constexpr int kStatusLabels = 16;  // LblSS(0..15); LblSS(2) is never driven
// In update order. "RUN" (1) and "IN-POS" (8) both follow bit 8.
inline constexpr std::array<FlagRow, 15> kStatusRows{{{0, 23},
                                                      {1, 8},
                                                      {3, 3},
                                                      {4, 30},
                                                      {5, 24},
                                                      {6, 31},
                                                      {7, 11},
                                                      {8, 8},
                                                      {9, 16},
                                                      {10, 22},
                                                      {11, 19},
                                                      {12, 0},
                                                      {13, 6},
                                                      {14, 15},
                                                      {15, 27}}};

// Name beside LblSS(label); the same in both languages.
QString statusRowName(int label);

// The caption writes a status word calls for, in update order, given LblSS(0..15)'s captions.
QList<CaptionChange> statusFlagChanges(const QStringList &captions, quint32 word);

// A row of the numeric panel: value label LblDt(label) shows field `field` of the "VV" answer.
struct NumericRow
{
    int label;
    int field;
    bool hex;
};
constexpr int kNumericLabels = 11;  // LblDt(0..10)
// In write order.
inline constexpr std::array<NumericRow, 11> kNumericRows{{{0, 8, false},
                                                          {1, 9, false},
                                                          {2, 10, false},
                                                          {3, 11, false},
                                                          {4, 12, false},
                                                          {5, 13, false},
                                                          {9, 15, false},
                                                          {6, 16, true},
                                                          {7, 17, true},
                                                          {8, 18, true},
                                                          {10, 14, true}}};

// Caption label texts of LblDt(label), per language ("thmst" and "VM" are the same in both).
QString numericCaption(int label, bool english);

// The texts of one "VV" answer.
struct VvTexts
{
    std::array<QString, 4> dump1;                // LblDmp1(0..3): fields 0..3 in hex
    std::array<QString, 4> dump2;                // LblDmp2(0..3): fields 4..7 in hex
    std::array<QString, kNumericLabels> values;  // LblDt(0..10)
};
VvTexts vvTexts(const std::array<qint32, 257> &fields);

// --- I/O monitor --------------------------------------------------------------------------------

constexpr int kInputRows = 13;
constexpr int kOutputRows = 10;
constexpr int kDrivenOutputs = 6;  // output rows 6..9 have no bit
constexpr int inputBit(int row)
{
    return 16 + row;
}
constexpr int outputBit(int row)
{
    return row;
}

// Signal names of the first family (input rows 10..12 have none) and of the second family,
// which renames input rows 0..4 and output rows 0..3 only.
QString inputName(int row, bool dv730);
QString outputName(int row, bool dv730);

// A signal is on while its bit is 0.
QList<CaptionChange> ioInputChanges(const QStringList &captions, quint32 word);
QList<CaptionChange> ioOutputChanges(const QStringList &captions, quint32 word);

// --- alarm views --------------------------------------------------------------------------------

constexpr int kAlarmLamps = 14;   // LblAlarm(0..13)
constexpr int kHistoryLines = 8;  // Alarm.LblHist(0..7)
constexpr int kMaintenanceLines = 32;

QString alarmName(int bit, bool english);
QStringList alarmNames(bool english);

// Lamps lit by the current alarm word (lamp 13 lights like the others).
std::array<bool, kAlarmLamps> alarmLamps(qint32 word);

// What a history line shows for entry h, naming alarms by the lamp captions in force:
// nothing for 0, the lowest alarm's name otherwise; no value leaves the line as it was.
std::optional<QString> alarmHistoryText(qint32 h, const QStringList &lampCaptions);
// The same for the maintenance history, which also knows bits 14 and 15 ("Alarm 14").
std::optional<QString> maintenanceHistoryText(qint32 h, const QStringList &lampCaptions,
                                              bool english);

}  // namespace views
