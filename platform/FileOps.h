// Checked file operations for programs that change installed files (the
// updater): every call returns 0 or the errno value of the failed system call.
// Files are opened close-on-exec and never through a symbolic link in their
// last component. The interface is virtual so that tests can inject failures
// where the real file system would not fail (tests run as root, where
// permissions do not stop anything).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FileInfo {
    bool exists = false;
    bool isDirectory = false;
    bool isRegular = false;
    bool isSymlink = false;
    uint32_t mode = 0;  // permission bits
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

class FileOps {
public:
    virtual ~FileOps() = default;

    virtual int OpenRead(const std::string& path, int& fd);
    // An existing file opened for writing, neither created nor truncated: the
    // test that it may be changed (refused for an immutable file or a
    // read-only file system).
    virtual int OpenWrite(const std::string& path, int& fd);
    // O_CREAT | O_EXCL | O_NOFOLLOW: fails when the name exists in any form.
    virtual int CreateExclusive(const std::string& path, uint32_t mode, int& fd);
    // Reads up to `size` bytes, looping over short reads; `got` < size only at the end.
    virtual int Read(int fd, void* buffer, std::size_t size, std::size_t& got);
    virtual int ReadAt(int fd, uint64_t offset, void* buffer, std::size_t size, std::size_t& got);
    virtual int Write(int fd, const void* data, std::size_t size);  // all of it
    virtual int Seek(int fd, uint64_t offset);
    virtual int Sync(int fd);
    virtual int SetMode(int fd, uint32_t mode);
    // Last write and access time, UTC seconds and nanoseconds since 1970.
    virtual int SetTimes(int fd, int64_t seconds, uint32_t nanoseconds);
    virtual int Size(int fd, uint64_t& size);
    virtual int Close(int fd);

    virtual int Link(const std::string& from, const std::string& to);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int RemoveDir(const std::string& path);
    virtual int MakeDir(const std::string& path, uint32_t mode);
    virtual int SyncDir(const std::string& path);
    // 0 when this user may create, rename and remove names in the folder.
    virtual int CheckFolderWritable(const std::string& path);
    // lstat: a missing name gives 0 with exists == false.
    virtual int Inspect(const std::string& path, FileInfo& info);
    // Bytes available to this user on the file system holding `path`.
    virtual int FreeSpace(const std::string& path, uint64_t& bytes);
    // Names in a folder, without "." and "..", sorted.
    virtual int List(const std::string& path, std::vector<std::string>& names);
    // mkdtemp of base + "/" + prefix + "XXXXXX" with mode 0700.
    virtual int MakeTempFolder(const std::string& base, const std::string& prefix, std::string& made);
};

// The real file system.
FileOps& SystemFileOps();

// The temporary folder ($TMPDIR, else /tmp).
std::string TempFolder();

// Identity of the running program's file (/proc/self/exe); false when unknown.
bool RunningProgramFile(std::string& path, FileInfo& info);

// Last system error of the calling thread (errno).
int LastSystemError();

}  // namespace platform
