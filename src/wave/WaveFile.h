#pragma once

#include "WaveRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Prompt;

// Files of waveform records: the binary form (".wva", the 808 bytes of the image) and the CSV
// form with physical units. A file is recognised by its content; the dialog's filter entry only
// chooses the form a save writes.
namespace wave {

enum class FileForm { Binary, Csv };

// Filter entry 2 of the file dialog is CSV, any other entry the binary form.
inline FileForm saveFormOf(int filterEntry)
{
    return filterEntry == 2 ? FileForm::Csv : FileForm::Binary;
}

// --- binary form -------------------------------------------------------------------------------
// 808 bytes, each word least significant byte first.
QByteArray imageToBytes(const WaveImage &image);
// False (image untouched) unless bytes holds exactly 808 bytes.
bool imageFromBytes(const QByteArray &bytes, WaveImage *image);

// --- CSV form ----------------------------------------------------------------------------------
// Lines end with CR LF.
QByteArray imageToCsv(const WaveImage &image, qint16 speedFullScale, qint16 torqueFullScale);
QString csvHeader(int timeBase);
QString csvSampleLine(qint16 speed, qint16 torque, qint16 status, qint16 speedFullScale,
                      qint16 torqueFullScale);

enum class CsvRead {
    Ok,
    NotWaveform,  // first field is not "Speed[rpm]": the user is told
    Unreadable,   // ends early or holds a value beyond 16 bits: ends quietly
};
// Reads a CSV file into an image, converting physical units with the present full-scale values.
CsvRead imageFromCsv(const QByteArray &content, qint16 speedFullScale, qint16 torqueFullScale,
                     WaveImage *image);
// True when the first field of the content is the CSV header's "Speed[rpm]" (exact case).
bool startsWithCsvHeader(const QByteArray &content);

// --- reading a record file -----------------------------------------------------------------------
// The most of a file a load reads: a CSV record takes a few kilobytes.
constexpr qint64 kMaxRecordFileBytes = 1 << 20;

struct LoadedRecord
{
    FileForm form = FileForm::Binary;
    WaveImage image{};
    QString path;  // the file it came from, when it came from one
};
enum class ReadOutcome {
    Ok,
    NotWaveform,  // the user is told and may choose another file
    Unreadable,   // ends quietly, like a cancel
};
struct RecordRead
{
    ReadOutcome outcome = ReadOutcome::Unreadable;
    LoadedRecord record;
};
// A record from a file's content: content starting with the CSV header is read as CSV; any other
// content of exactly 808 bytes is the binary form; anything else is no record. A record whose
// settings hold a list index or dial position out of range is no record either.
RecordRead recordFromContent(const QByteArray &content, qint16 speedFullScale,
                             qint16 torqueFullScale);
// The same from a file. A folder, a device or a pipe is no record (and is never opened); a
// missing file or one that cannot be opened is unreadable. At most kMaxRecordFileBytes are read.
RecordRead readRecordFile(const QString &path, qint16 speedFullScale, qint16 torqueFullScale);

// --- the file commands ---------------------------------------------------------------------------
// CmdFile(0): asks for a file until a record is read; a file that is no record is refused with
// the "not a file of waveform data" message and the dialog shown again. Nothing when the user
// cancels or the file cannot be read. The caller applies the record (a binary one rotates first).
std::optional<LoadedRecord> openRecordFile(const AppGlobals &g, Prompt &prompt,
                                           const QString &folder, const QString &filter);
// CmdFile(1): asks for a name and writes the current record with its settings atomically, in
// the form of the chosen filter entry; a failed write is reported and leaves any old file as it
// was. True when the file was written.
bool saveRecordFile(const AppGlobals &g, const CaptureRecord &r, Prompt &prompt,
                    const QString &folder, const QString &filter, const ListIndices &lists);

}  // namespace wave
