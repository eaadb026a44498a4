// Single-instance lock: an exclusive advisory lock (flock) on a lock file.
// The lock ends with the process, so a crashed instance never blocks the next.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class LockResult : uint8_t {
    Acquired,        // this process holds the lock
    AlreadyRunning,  // another instance holds it
    Error,           // the lock file could not be created or opened
};

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();  // releases a held lock
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the given file (its folder is created when missing).
    // Writes this process id into the file when acquired.
    LockResult Acquire(const std::string& lockFilePath);
    // Takes the lock on DefaultInstanceLockPath().
    LockResult Acquire();
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    // The process id written by the holder of a lock file, 0 when unknown.
    static long ReadHolderPid(const std::string& lockFilePath);

private:
    int fd_ = -1;
};

// RuntimeFolder()/vexorqz.lock (/tmp/vexorqz-<uid>.lock when no folder is known)
std::string DefaultInstanceLockPath();

}  // namespace platform
