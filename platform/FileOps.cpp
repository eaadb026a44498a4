/*
 * Wraps POSIX file calls so that failure comes back as an errno value and results go through
 * reference parameters. Descriptors are plain ints owned by the caller: the open calls hand them
 * out, and they stay open until passed to Close. FileOps keeps no state of its own, so
 * SystemFileOps can share one object among all callers. For a new name to survive a crash, sync
 * the file's data first, then link or rename it, then call SyncDir on its folder.
 */
#include "platform/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {
// Callers read 0 as success, so a failure that left errno at 0 is reported as EIO.
int Err() { return errno != 0 ? errno : EIO; }
}

int FileOps::OpenRead(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd < 0 ? Err() : 0;
}

int FileOps::OpenWrite(const std::string& path, int& fd) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no reader; it fails with ENXIO
    // instead.
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    return fd < 0 ? Err() : 0;
}

int FileOps::CreateExclusive(const std::string& path, uint32_t mode, int& fd) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    return fd < 0 ? Err() : 0;
}

int FileOps::Read(int fd, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        ssize_t n = ::read(fd, p + got, size - got);
        if (n < 0) {
            // A signal arrived before any byte was transferred; the same range is simply asked for
            // again.
            if (errno == EINTR) continue;
            return Err();
        }
        // End of file is not an error: the call returns 0, and the caller must compare `got` with
        // `size` to notice a short file.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileOps::ReadAt(int fd, uint64_t offset, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        // pread leaves the descriptor's position alone, so each round adds the bytes already read:
        // offset 100 with 30 read continues at 130.
        ssize_t n = ::pread(fd, p + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Err();
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileOps::Write(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Err();
        }
        // Without this a write that makes no progress would loop forever. On any error part of the
        // data may already be in the file.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileOps::Seek(int fd, uint64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? Err() : 0;
}
int FileOps::Sync(int fd) { return ::fsync(fd) != 0 ? Err() : 0; }
int FileOps::SetMode(int fd, uint32_t mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) != 0 ? Err() : 0; }

int FileOps::SetTimes(int fd, int64_t seconds, uint32_t nanoseconds) {
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = static_cast<long>(nanoseconds);
    // futimens takes the access time first and the modification time second; both get the same
    // value.
    times[1] = times[0];
    return ::futimens(fd, times) != 0 ? Err() : 0;
}

int FileOps::Size(int fd, uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Err();
    size = static_cast<uint64_t>(st.st_size);
    return 0;
}

int FileOps::Close(int fd) { return ::close(fd) != 0 ? Err() : 0; }
int FileOps::Link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) != 0 ? Err() : 0;
}
int FileOps::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) != 0 ? Err() : 0;
}
int FileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()) != 0 ? Err() : 0; }
int FileOps::RemoveDir(const std::string& path) { return ::rmdir(path.c_str()) != 0 ? Err() : 0; }
int FileOps::MakeDir(const std::string& path, uint32_t mode) {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 ? Err() : 0;
}

int FileOps::SyncDir(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Err();
    // The error is taken before the close below, which could overwrite errno.
    int rc = ::fsync(fd) != 0 ? Err() : 0;
    ::close(fd);
    return rc;
}

int FileOps::CheckFolderWritable(const std::string& path) {
    // Changing names in a folder needs search permission as well as write permission. AT_EACCESS
    // tests the effective user, the one the later calls run as; plain access checks use the real
    // one.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ? Err() : 0;
}

int FileOps::Inspect(const std::string& path, FileInfo& info) {
    info = FileInfo{};
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // ENOTDIR means a parent in the path is not a folder, so the name cannot exist either.
        // Other errors, such as a denied search, leave the question open and are returned.
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        return Err();
    }
    info.exists = true;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    info.isSymlink = S_ISLNK(st.st_mode);
    // Keeps the set-user-ID, set-group-ID and sticky bits along with the nine rwx bits, and drops
    // the file type.
    info.mode = static_cast<uint32_t>(st.st_mode & 07777);
    info.size = static_cast<uint64_t>(st.st_size);
    info.device = static_cast<uint64_t>(st.st_dev);
    info.inode = static_cast<uint64_t>(st.st_ino);
    return 0;
}

int FileOps::FreeSpace(const std::string& path, uint64_t& bytes) {
    struct statvfs vs {};
    if (::statvfs(path.c_str(), &vs) != 0) return Err();
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 bytes give 4096000. Widening both factors first avoids a 32-bit overflow.
    bytes = static_cast<uint64_t>(vs.f_bavail) * static_cast<uint64_t>(vs.f_frsize);
    return 0;
}

int FileOps::List(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return Err();
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(dir);
    // readdir gives names in no fixed order; sorting by bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    return 0;
}

int FileOps::MakeTempFolder(const std::string& base, const std::string& prefix, std::string& made) {
    std::string pattern = base + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs this writable copy. `made` is
    // set only on success.
    char* p = ::mkdtemp(pattern.data());
    if (p == nullptr) return Err();
    made = p;
    return 0;
}

FileOps& SystemFileOps() {
    static FileOps ops;
    return ops;
}

std::string TempFolder() {
    const char* t = std::getenv("TMPDIR");
    std::string s = (t != nullptr && *t != '\0') ? t : "/tmp";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool RunningProgramFile(std::string& path, FileInfo& info) {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return false;
    // readlink adds no terminating zero, so the length comes from its return value.
    path.assign(buf, static_cast<std::size_t>(n));
    struct stat st {};
    // Goes through the link rather than `path`: this reaches the running file itself even after
    // another file has taken its name.
    if (::stat("/proc/self/exe", &st) != 0) return false;
    info = FileInfo{};
    info.exists = true;
    info.isRegular = S_ISREG(st.st_mode);
    info.mode = static_cast<uint32_t>(st.st_mode & 07777);
    info.size = static_cast<uint64_t>(st.st_size);
    info.device = static_cast<uint64_t>(st.st_dev);
    info.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

int LastSystemError() { return errno; }

}  // namespace platform
