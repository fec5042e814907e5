#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// One answer of the drive as the link hands it to a handler: the kind word, the numeric fields
// converted, and the two texts of a status answer. The field table is the link's: entries beyond
// this answer's own fields keep what earlier answers put there, as the handlers have always read
// them; fieldCount says how many are this answer's.
struct DriveAnswer
{
    static constexpr int kMaxFields = 257;  // fields beyond are dropped

    QByteArray kind;   // "S", "R", "SVON", ...
    QByteArray frame;  // the frame as received, STX to terminator
    std::array<qint32, kMaxFields> fields{};
    int fieldCount = 0;  // data fields in this answer (a status answer's texts included)
    // Status answers: field 9 (software version) and field 10 (family) are text.
    bool hasTexts = false;
    QString version;
    QString family;

    qint32 value(int i) const { return i >= 0 && i < kMaxFields ? fields[i] : 0; }
};
