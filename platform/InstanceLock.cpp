/*
 * Holds a single-instance lock through one file descriptor, where -1 means nothing is held.
 * Acquire opens the file, tries the lock without waiting and keeps the descriptor only on success;
 * Release, the destructor and move assignment give it up. The process id in the file is only
 * information: the flock decides who runs.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Folders.h"

namespace platform {

InstanceLock::~InstanceLock() { Release(); }

// The source is set to -1 so that its destructor does not close the descriptor now owned here.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

LockResult InstanceLock::Acquire(const std::string& lockFilePath) {
    Release();
    std::size_t slash = lockFilePath.rfind('/');
    // A file directly under the root, such as "/a.lock", has its slash at 0 and needs no folder
    // made.
    if (slash != std::string::npos && slash > 0) CreateDirectories(lockFilePath.substr(0, slash));
    // O_CLOEXEC: programs started from here (the opener, the updater) must not keep the lock.
    int fd = open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return LockResult::Error;
    int rc;
    do {
        // LOCK_NB makes a held lock fail at once instead of blocking; only a signal interruption
        // is retried.
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may change errno.
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? LockResult::AlreadyRunning : LockResult::Error;
    }
    // Record the holder for a later instance (best effort).
    std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // Done only once the lock is held, so a losing instance never wipes the holder's id. Without
    // truncation, "123" written over "45678" would leave old digits behind.
    if (ftruncate(fd, 0) == 0) {
        ssize_t ignored = pwrite(fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
    fd_ = fd;
    return LockResult::Acquired;
}

LockResult InstanceLock::Acquire() { return Acquire(DefaultInstanceLockPath()); }

void InstanceLock::Release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

long InstanceLock::ReadHolderPid(const std::string& lockFilePath) {
    int fd = open(lockFilePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    char buffer[32] = {};
    // One byte stays unread so the zero-filled buffer remains terminated for strtol.
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    long pid = std::strtol(buffer, &end, 10);
    if (end == buffer || pid <= 0) return 0;
    return pid;
}

std::string DefaultInstanceLockPath() {
    std::string folder = RuntimeFolder();
    // No home and no runtime folder: a per-user name in /tmp, so users never share a lock.
    if (folder.empty()) return "/tmp/vexorqz-" + std::to_string(static_cast<unsigned long>(getuid())) + ".lock";
    return JoinPath(folder, "vexorqz.lock");
}

}  // namespace platform
