// CFile: one open file of the engine file system, opened by name and path kind.
// Failures to open are written to the log as
//   "failed(err [%d]) to open %s to read\n" / "... to write\n".
// Opening for writing replaces the file only when Close succeeds (the engine
// writes to a temporary file and renames it), so a failed write loses nothing.
#pragma once

#include <cstdint>
#include <string>

#include "frame/system/Paths.h"  // FilePathKind and the path builders

class CFile {
public:
    CFile() = default;
    virtual ~CFile();  // closes an open file
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens for reading; the second argument is unused (kept for callers that pass 1).
    bool OpenRead(const char* name, int unused, int pathKind);
    // Opens for writing, creating or replacing the file.
    bool OpenWrite(const char* name, int unused, int pathKind);
    // Opens a full path (already built by a Make...Path function).
    bool OpenPathRead(const char* path);
    bool OpenPathWrite(const char* path);

    // Return 1 when the call succeeded and all `size` bytes moved; *count
    // (optional) receives the bytes moved.
    int Read(void* buffer, uint32_t size, uint32_t* count = nullptr);
    int Write(const void* buffer, uint32_t size, uint32_t* count = nullptr);
    // Seek (origin 0 = from the start, 1 = from the current position, 2 = from
    // the end); returns the new position or 0.
    uint64_t Seek(uint64_t offset, int origin = 0);
    uint64_t GetSize() const;  // 0 when not open
    bool IsOpen() const;
    // 1 when an open handle was closed without error (for a written file: the
    // new contents are in place); the handle becomes none.
    int Close();
    // Closes without keeping what was written: a file being replaced keeps its
    // old contents. Used when a write is given up half-way.
    void Abandon();

    uint64_t Handle() const { return handle_; }
    // Error code of the last failed operation (engine file-system codes), 0 after success.
    int GetLastError() const { return lastError_; }
    // The path given to the last open.
    const std::string& GetPath() const { return path_; }
    // Last modification time of the open file in seconds since 1970; false when unknown.
    bool GetTime(int64_t& unixSeconds) const;

protected:
    uint64_t handle_ = ~uint64_t{0};  // engine file-system handle; all ones = none

private:
    bool OpenPath(const char* path, uint32_t access, const char* verb);
    // Read and Write: the handle and buffer checks, one move of the file system
    // (move(fs, moved) returns its error code) and the count.
    template <class Move>
    int MoveBytes(bool hasBuffer, uint32_t size, uint32_t* count, Move move);

    std::string path_;
    // The native path, looked up on first use; whether the file was opened to be created.
    mutable std::string nativePath_;
    bool createMode_ = false;
    int lastError_ = 0;
};
