#pragma once

#include <QByteArray>
#include <QString>

// Reading and saving the program's small files (parameter sets, waveform records).
namespace fileio {

// What stands at a save's target when it is not a regular file (a link counts as what it
// points to). Saving there is refused: the atomic rename would put a file in place of a device,
// a pipe or a socket.
enum class Target { Absent, RegularFile, Folder, Device, Pipe, Socket, Other };
Target targetKind(const QString &path);
// Why a save onto that target is refused, in English or Japanese; empty for a target a save may
// replace (none, or a regular file).
QString refusalText(Target target, bool english);

// Replaces path with bytes atomically: on failure any existing file stays as it was, and error
// (when given) says why, in English or Japanese. Only a regular file is ever replaced.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     bool english = true);

struct Head
{
    enum class Status {
        Ok,          // a regular file, opened; bytes holds its start
        NotAFile,    // exists but is a folder, a device or a pipe: never opened
        Unreadable,  // missing, or it could not be opened
    };
    Status status = Status::Unreadable;
    qint64 size = 0;   // the file's size
    QByteArray bytes;  // at most maxBytes from its start; shorter than expected if reading failed
};
// Reads the start of a file without ever blocking on it (a pipe would wait for a writer) or
// reading more than maxBytes of it.
Head readHead(const QString &path, qint64 maxBytes);

}  // namespace fileio
