// The engine file system: game paths over mounted native folders, 64-bit handles,
// synchronous reads and writes.
//
// Mounts: the system object mounts the program folder first (named "program";
// relative game paths resolve under it) and the user's documents folder
// ("user") when configured. The frame may add more with Mount. See GamePath.h
// for how a game path is resolved (backslashes, letter case, refused escapes).
//
// Handles: 64-bit values; kNoFileHandle (the pair low -1, high 0) means none, and
// an all-ones value is treated as none too. A failed Open stores kNoFileHandle.
//
// Error codes: every operation returns 0 on success or a positive code equal to a
// POSIX errno value (the operating system's code for a failed open, read or write;
// the constants below for the file system's own checks). Any non-zero is a failure.
//
// I/O is synchronous: a handle is never busy. Each handle has its own position; one
// handle is used by one thread at a time, different handles from any threads.
//
// Replacing writes: a file opened with write + create (access 2|4 or 3|4, without 8)
// is written to a temporary file beside it; Close renames it over the target, so
// the old file stays whole until the new one is complete. When a write failed,
// Close drops the temporary file, keeps the old one and returns the error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GamePath.h"

namespace zngl {

using FileHandle = uint64_t;
inline constexpr FileHandle kNoFileHandle = 0x00000000FFFFFFFFull;  // {-1, 0}
inline bool IsFileHandleValid(FileHandle h) { return h != kNoFileHandle && h != ~FileHandle{0}; }

// Access flags of Open.
inline constexpr uint32_t kFileAccessRead = 1;
inline constexpr uint32_t kFileAccessWrite = 2;
inline constexpr uint32_t kFileAccessReadWrite = 3;
inline constexpr uint32_t kFileCreate = 4;      // with write: create, replacing an existing file
inline constexpr uint32_t kFileOpenAlways = 8;  // with 4: open an existing file or create it

// Error codes (POSIX errno values).
inline constexpr int kFileOk = 0;
inline constexpr int kPathRefused = 1;      // EPERM: the path would leave its root
inline constexpr int kFileNotFound = 2;     // ENOENT
inline constexpr int kFileIoError = 5;      // EIO
inline constexpr int kFileCancelled = 125;  // ECANCELED: a write dropped on purpose
inline constexpr int kFileBadHandle = 9;    // EBADF: unknown/closed handle, or wrong access
inline constexpr int kFileAccessDenied = 13;  // EACCES
inline constexpr int kFileNotDirectory = 20;  // ENOTDIR
inline constexpr int kFileIsDirectory = 21;   // EISDIR
inline constexpr int kFileInvalid = 22;       // EINVAL: bad flags, null pointers, bad seek
inline constexpr int kFileNoSpace = 28;       // ENOSPC

// Seek modes.
inline constexpr int kSeekBegin = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

// GetState codes.
inline constexpr int kFileStateNone = 0;  // not an open handle
inline constexpr int kFileStateIdle = 1;  // open, nothing pending
inline constexpr int kFileStateBusy = 8;  // an asynchronous operation is pending (never here)

// Device kinds of GetInfo.
inline constexpr uint32_t kDeviceLocalDisk = 1;
inline constexpr uint32_t kDeviceOptical = 4;

struct FileInfo {
    uint64_t size = 0;        // bytes (for a range handle: the range's size)
    uint32_t deviceKind = 0;  // 1 = local disk
};

class CFileSystem {
public:
    CFileSystem();
    ~CFileSystem();  // closes every open handle (replacing writes are committed)
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // Adds a mount root: `name` is a label, `nativeRoot` an existing native folder
    // (a trailing '/' is dropped). The first mount is the one relative paths use.
    // Returns 0, kFileNotFound / kFileNotDirectory when the folder is missing, or
    // kFileInvalid when the name is taken or empty.
    int Mount(std::string_view name, std::string_view nativeRoot);
    // Removes a mount root by name; 0 or kFileNotFound.
    int Unmount(std::string_view name);
    void UnmountAll();
    // The native folder of a mount root, or empty.
    std::string GetMountRoot(std::string_view name) const;
    std::vector<MountRoot> GetMounts() const;

    // Resolves a game path (see GamePath.h) to a native path.
    int Resolve(std::string_view path, PathMode mode, std::string& nativePath) const;

    // Opens a file. access: 1 read, 2 write, 3 both; with write, +4 creates
    // (replacing an existing file), +4+8 opens or creates; without 4 the file must
    // exist. share and the reserved arguments are ignored. On failure *handle
    // becomes kNoFileHandle.
    int Open(const char* path, uint32_t access, uint32_t share, FileHandle* handle, uint32_t reserved = 0,
             uint32_t reserved2 = 0);
    // Reads up to size bytes at the handle's position; *read gets the count (0 at the end).
    int Read(FileHandle handle, void* buffer, std::size_t size, std::size_t* read, uint32_t reserved = 0);
    // Writes size bytes at the handle's position; *written gets the count.
    int Write(FileHandle handle, const void* buffer, std::size_t size, std::size_t* written);
    // Moves the position (mode 0 from the start, 1 from the current position, 2 from
    // the end); a resulting negative position is kFileInvalid. *newPosition may be null.
    int Seek(FileHandle handle, int64_t position, int mode, uint64_t* newPosition, uint32_t reserved = 0);
    // A new read-only handle over bytes [offset, offset + size) of an open handle,
    // positioned at 0 of the range; it stays usable after the original is closed.
    // The range must lie within the file. flags and mode are ignored.
    int OpenRange(FileHandle handle, uint64_t offset, uint64_t size, uint32_t flags, uint32_t mode,
                  FileHandle* rangeHandle);
    int CloseHandle(FileHandle handle);
    int Close(FileHandle handle) { return CloseHandle(handle); }
    // Closes a handle without keeping what was written: a replacing write drops
    // its temporary file and the old file stays as it was. Other handles just close.
    int Discard(FileHandle handle);

    int GetState(FileHandle handle) const;
    bool IsBusy(FileHandle handle) const;
    int GetInfo(FileHandle handle, FileInfo* info) const;
    // Convenience: size of an open handle's file (0 for a bad handle).
    uint64_t GetSize(FileHandle handle) const;
    std::size_t GetOpenCount() const;
    // Closes every open handle (replacing writes are committed); returns how many.
    std::size_t CloseAll();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace zngl
