/*
 * Path-level file helpers on POSIX. targetKind classifies what a path names, and refusalText turns
 * any kind other than an absent path or a regular file into a reason in either language.
 * writeAtomically refuses with that reason, and otherwise writes through QSaveFile, so an existing
 * file is replaced only after every byte is written and committed. readHead reads at most a given
 * number of bytes from the start of a regular file and reports its full size.
 */
#include "FileIo.h"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace fileio {

Target targetKind(const QString &path)
{
    struct stat st
    {
    };
    // stat follows a link: a link to a device is a device.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Target::Absent;
    if (S_ISREG(st.st_mode))
        return Target::RegularFile;
    if (S_ISDIR(st.st_mode))
        return Target::Folder;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Target::Device;
    if (S_ISFIFO(st.st_mode))
        return Target::Pipe;
    if (S_ISSOCK(st.st_mode))
        return Target::Socket;
    return Target::Other;
}

// An empty text means writing is allowed, and writeAtomically relies on that; every other kind
// gets a reason ending in "nothing was written."
QString refusalText(Target target, bool english)
{
    switch (target) {
        case Target::Absent:
        case Target::RegularFile:
            return {};
        case Target::Folder:
            return english
                       ? QStringLiteral("it is a folder, not a file; nothing was written.")
                       : QStringLiteral("ファイルではなくフォルダです。何も書き込んでいません。");
        case Target::Device:
            return english
                       ? QStringLiteral("it is a device, not a file; nothing was written.")
                       : QStringLiteral("ファイルではなくデバイスです。何も書き込んでいません。");
        case Target::Pipe:
            return english ? QStringLiteral("it is a pipe (FIFO), not a file; nothing was written.")
                           : QStringLiteral(
                                 "ファイルではなくパイプ（FIFO）です。何も書き込んでいません。");
        case Target::Socket:
            return english
                       ? QStringLiteral("it is a socket, not a file; nothing was written.")
                       : QStringLiteral("ファイルではなくソケットです。何も書き込んでいません。");
        case Target::Other:
            // Other leaves the switch for the general text below.
            break;
    }
    return english ? QStringLiteral("it is not a regular file; nothing was written.")
                   : QStringLiteral("通常のファイルではありません。何も書き込んでいません。");
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error, bool english)
{
    // The check comes before QSaveFile, so a folder, device, pipe or socket is never opened; an
    // absent path is created by the write.
    const QString refused = refusalText(targetKind(path), english);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    QSaveFile file(path);
    // A short write fails like an error; cancelWriting drops the temporary copy so the target
    // keeps its old content, and the error text comes from QSaveFile.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

Head readHead(const QString &path, qint64 maxBytes)
{
    Head head;
    const QFileInfo info(path);
    if (!info.isFile()) {
        // QFileInfo follows links. NotAFile means something other than a regular file is there;
        // Unreadable means nothing is.
        head.status = info.exists() ? Head::Status::NotAFile : Head::Status::Unreadable;
        return head;
    }
    QFile file(path);
    // A file that exists but cannot be opened is returned without its status set to Ok.
    if (!file.open(QIODevice::ReadOnly))
        return head;
    head.status = Head::Status::Ok;
    head.size = file.size();
    // For example, a 10000-byte file read with maxBytes 4096 gives 4096 bytes, with size still
    // 10000.
    head.bytes = file.read(std::min(maxBytes, head.size));
    return head;
}

}  // namespace fileio
