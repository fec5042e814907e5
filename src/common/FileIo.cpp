#include "FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace fileio {

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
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
        head.status = info.exists() ? Head::Status::NotAFile : Head::Status::Unreadable;
        return head;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return head;
    head.status = Head::Status::Ok;
    head.size = file.size();
    head.bytes = file.read(std::min(maxBytes, head.size));
    return head;
}

}  // namespace fileio
