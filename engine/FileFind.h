// Directory search with wildcards over the engine file system.
//
//   zngl::CFileFind find;
//   for (int r = find.FindFirst("QZ\\Scenario\\*.dat"); r == 0; r = find.FindNext())
//       if (!find.IsDots()) use(find.GetFileName());
//
// The directory part of the pattern is a game path (see GamePath.h); the last
// component may hold '*' (any run) and '?' (one byte) and matches names without
// regard to ASCII letter case. "." and ".." are listed when the pattern matches
// them. Entries come in a stable order: by name ignoring letter case, then by bytes.
// The listing is taken at FindFirst.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zngl {

class CFileSystem;

class CFileFind {
public:
    // fs null: the system object's file system at FindFirst time.
    explicit CFileFind(CFileSystem* fs = nullptr) : fs_(fs) {}

    // 0 when an entry is available (then current), otherwise an error code of
    // FileSystem.h (kFileNotFound when nothing matches or the folder is missing).
    int FindFirst(const char* pattern, uint32_t flags = 0);
    // 0 when a further entry is available, otherwise kFileNotFound.
    int FindNext();
    void Close();

    bool IsDots() const;
    bool IsDirectory() const;
    const char* GetFileName() const;
    uint64_t GetFileSize() const;
    // The current entry's game path (directory part of the pattern + name).
    std::string GetFilePath() const;

private:
    struct Entry {
        std::string name;
        uint64_t size;
        bool directory;
    };
    CFileSystem* fs_;
    std::string dir_;  // directory part of the pattern as given, with its separator
    std::vector<Entry> entries_;
    std::size_t index_ = 0;
    bool active_ = false;
};

}  // namespace zngl
