#pragma once

#include <QString>

// Texts of the waveform monitor's measuring aids that the program's common table does not hold.
enum class WaveText {
    RecordNote,            // %1 ms per sample, %2 trigger position: the record's own settings
    RefScaleDrive,         // a binary reference read in the drive's full-scale values
    RefScaleFile,          // a CSV reference: physical units
    RefRefusedTimeBase,    // %1 the file, %2 its ms per sample, %3 the record's
    RefRefusedFamily,      // %1 the file, %2 the record's family, %3 the drive's
    RefRefusedUnreadable,  // %1 the file
    RefRefusedTitle,
};

QString waveText(WaveText id, bool english);
