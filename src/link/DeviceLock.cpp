#include "DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>

namespace {

// /run/lock where the system has it (every user may write there), else the temporary folder.
QString lockFolder()
{
    const QFileInfo run(QStringLiteral("/run/lock"));
    return run.isDir() && run.isWritable() ? run.filePath() : QStringLiteral("/tmp");
}

}  // namespace

QString DeviceLock::lockFileFor(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QString key =
        S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)
            ? QStringLiteral("dev-%1-%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev))
            : QStringLiteral("ino-%1-%2").arg(st.st_dev).arg(st.st_ino);
    return lockFolder() + QStringLiteral("/ktv410-") + key + QStringLiteral(".lock");
}

DeviceLock::Result DeviceLock::acquire(const QString &path)
{
    release();
    const QString file = lockFileFor(path);
    if (file.isEmpty())
        return Result::NoDevice;
    const QByteArray name = QFile::encodeName(file);
    // Made open to every user: a lock file root made must still be lockable by the next user.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0)
        ::fchmod(fd, 0666);
    else
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Result::Locked;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Result::Held;
    }
    m_fd = fd;
    return Result::Locked;
}

void DeviceLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
