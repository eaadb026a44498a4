// The resource archive manager: the 17 "LINK" archives of the data folder, opened once at
// start-up, and the global resource ids 0 .. 1810 mapped onto them (graphics/resources/ResourceFormats.h,
// docs/formats/link-archives.md). Readers reach one resource through a file-system range
// handle of its own (CResManFileInputStream, ResourceStream.h), so any number of resources
// can be read at once, from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/FileSystem.h"
#include "graphics/resources/LinkArchiveFormat.h"

class CResourceArchiveManager {
public:
    explicit CResourceArchiveManager(zngl::CFileSystem& fs);
    ~CResourceArchiveManager();
    CResourceArchiveManager(const CResourceArchiveManager&) = delete;
    CResourceArchiveManager& operator=(const CResourceArchiveManager&) = delete;

    // Opens every archive and reads and checks its index. False when any archive is
    // missing or damaged (each failure is logged); nothing stays open then.
    bool Open();
    void Close();
    bool IsOpen() const { return open_; }

    // Size of a resource; 0 when the id is outside 0..1810, beyond its archive's table,
    // or the entry is empty.
    uint32_t GetResourceSize(int32_t id) const;
    bool HasResource(int32_t id) const { return GetResourceSize(id) != 0; }
    // A new read-only handle over the resource's bytes, positioned at 0 (close it with the
    // file system). Returns 0, or kFileNotFound for an absent resource, or the file
    // system's error.
    int OpenResourceHandle(int32_t id, zngl::FileHandle* handle, uint64_t* size) const;
    // Reads a whole resource (at most maxSize bytes: a larger one is refused).
    bool ReadResource(int32_t id, std::vector<uint8_t>& out, uint64_t maxSize = 256ull << 20) const;

    zngl::CFileSystem& FileSystem() const { return fs_; }

private:
    struct Archive {
        zngl::FileHandle handle = zngl::kNoFileHandle;
        std::vector<LinkEntry> entries;
    };
    bool OpenArchive(int index, Archive& archive);
    const LinkEntry* FindEntry(int32_t id, const Archive** archive) const;

    zngl::CFileSystem& fs_;
    std::vector<Archive> archives_;
    bool open_ = false;
};

// The program's manager: null until OpenResourceArchiveManager succeeds.
CResourceArchiveManager* GetResourceArchiveManager();
// Changes whenever a manager is opened or closed: what was decoded from resources under
// one generation is stale under another.
uint64_t ResourceArchiveGeneration();
// Start-up step ("ERROR 4002" on failure): makes the manager over the engine's file
// system and opens the archives.
bool OpenResourceArchiveManager();
bool OpenResourceArchiveManager(zngl::CFileSystem& fs);
// Opens the 17 archives and reads their indexes (the manager's Open); 0 on failure.
int OpenResourceArchives();
void CloseResourceArchiveManager();
