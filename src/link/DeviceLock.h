#pragma once

#include <QString>

// One program per device: an advisory lock keyed to the device itself (its device number, or
// for something that is no device its file system and inode), so two names of one device (a
// link and /dev/pts/3) share one lock. The exclusive open of a terminal does not hold against
// root; this lock does, for every ktv410 process.
class DeviceLock
{
public:
    DeviceLock() = default;
    ~DeviceLock() { release(); }
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    enum class Result { Locked, Held, NoDevice };
    // Takes the lock of the device path names (links followed). Held: another process has it.
    // A lock file that cannot be made at all does not stop the open (Locked, without a lock).
    Result acquire(const QString &path);
    void release();
    bool locked() const { return m_fd >= 0; }

    // The lock file for a device path, for messages and tests; empty when the path names nothing.
    static QString lockFileFor(const QString &path);

private:
    int m_fd = -1;
};
