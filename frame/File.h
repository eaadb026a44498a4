// CFile: one open file of the engine file system, opened by name and path kind.
// Failures to open are written to the log as
//   "failed(err [%d]) to open %s to read\n" / "... to write\n".
#pragma once

#include <cstdint>

// Folder a CFile name is relative to. Values are stored in files and passed by
// callers as plain numbers, so keep them stable.
enum FilePathKind : int {
    kPathProgram = 0,   // the program (data) folder
    kPathSave = 2,      // documents\Marbledun\Vexor\SAVEDATAQZ
    kPathUserData = 6,  // documents\Marbledun\Vexor
    // Further kinds (edit, exchange, parts, scenario, base edition) are listed
    // with their builders in frame/Paths.h.
};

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

    // Return 1 when the call succeeded; *count (optional) receives the bytes moved.
    int Read(void* buffer, uint32_t size, uint32_t* count = nullptr);
    int Write(const void* buffer, uint32_t size, uint32_t* count = nullptr);
    // Absolute seek (origin 0 = from the start); returns the new position or 0.
    uint64_t Seek(uint64_t offset, int origin = 0);
    uint64_t GetSize() const;  // 0 when not open
    bool IsOpen() const;
    // 1 when an open handle was closed without error.
    int Close();

    uint64_t Handle() const { return handle_; }

protected:
    uint64_t handle_ = ~uint64_t{0};  // engine file-system handle; all ones = none
};
