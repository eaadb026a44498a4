/*
 * Opens the archives, keeps one file handle and one checked entry table for each, and serves
 * single resources from them. A global id is mapped to an archive and an entry by FindEntry, which
 * the size, handle and read methods all go through. The free functions below own the program's
 * single manager and raise a generation number when it comes or goes, so that holders of decoded
 * data can notice the change.
 */
#include "graphics/resources/ResourceArchive.h"

#include <atomic>

#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/resources/ResourceFormats.h"

CResourceArchiveManager::CResourceArchiveManager(zngl::CFileSystem& fs) : fs_(fs) {}

CResourceArchiveManager::~CResourceArchiveManager() { Close(); }

bool CResourceArchiveManager::OpenArchive(int index, Archive& archive) {
    const char* path = vxfmt::kLinkArchiveFiles[index].path;
    int error = fs_.Open(path, zngl::kFileAccessRead, 0, &archive.handle);
    if (error != 0) {
        GetErrLog().Writef("failed(err [%d]) to open %s to read\n", error, path);
        return false;
    }
    const uint64_t fileSize = fs_.GetSize(archive.handle);
    uint8_t header[vxfmt::kLinkHeaderSize];
    std::size_t got = 0;
    FormatError e = FormatError::None;
    uint32_t count = 0, blockSize = 0, headerSize = 0;
    error = fs_.Read(archive.handle, header, sizeof header, &got);
    if (error != 0) e = FormatError::ReadFailed;
    else if (got != sizeof header) e = FormatError::Truncated;
    else e = ParseLinkHeader(header, count, blockSize, headerSize);
    if (e == FormatError::None) {
        // The table's size is checked against the file before anything is allocated for it.
        const uint64_t tableSize = uint64_t{count} * vxfmt::kLinkEntrySize;
        // A damaged count would otherwise decide how much memory the table takes.
        if (uint64_t{headerSize} + tableSize > fileSize) {
            e = FormatError::Truncated;
        } else {
            std::vector<uint8_t> table(static_cast<std::size_t>(tableSize));
            error = fs_.Seek(archive.handle, headerSize, zngl::kSeekBegin, nullptr);
            // An archive with a count of 0 is valid: nothing is read, and the parser returns an
            // empty table.
            if (error == 0 && !table.empty()) error = fs_.Read(archive.handle, table.data(), table.size(), &got);
            if (error != 0) e = FormatError::ReadFailed;
            else if (!table.empty() && got != table.size()) e = FormatError::Truncated;
            else e = ParseLinkEntryTable(table, count, blockSize, headerSize, fileSize, archive.entries);
        }
    }
    if (e != FormatError::None) {
        GetErrLog().Writef("resource archive %s refused: %s\n", path, FormatErrorText(e));
        fs_.Close(archive.handle);
        // The handle is marked as none after closing, so the manager's Close, which runs when Open
        // fails, does not close it a second time.
        archive.handle = zngl::kNoFileHandle;
        archive.entries.clear();
        return false;
    }
    return true;
}

bool CResourceArchiveManager::Open() {
    Close();
    archives_.resize(vxfmt::kLinkArchiveCount);
    bool ok = true;
    // The loop goes on after a failure, so one start logs every archive that is refused, not just
    // the first.
    for (int k = 0; k < vxfmt::kLinkArchiveCount; ++k)
        if (!OpenArchive(k, archives_[static_cast<std::size_t>(k)])) ok = false;
    if (!ok) {
        Close();
        return false;
    }
    open_ = true;
    return true;
}

void CResourceArchiveManager::Close() {
    for (Archive& a : archives_)
        if (zngl::IsFileHandleValid(a.handle)) fs_.Close(a.handle);
    archives_.clear();
    open_ = false;
}

// Null covers a closed manager, an id that maps to no archive, an entry beyond the table and an
// empty entry. The pointers returned lead into archives_, so they last only until Close or the
// next Open.
const LinkEntry* CResourceArchiveManager::FindEntry(int32_t id, const Archive** archive) const {
    if (!open_) return nullptr;
    int k = 0;
    uint32_t entry = 0;
    if (!vxfmt::MapResourceId(id, k, entry)) return nullptr;
    const Archive& a = archives_[static_cast<std::size_t>(k)];
    if (entry >= a.entries.size() || a.entries[entry].size == 0) return nullptr;
    if (archive) *archive = &a;
    return &a.entries[entry];
}

uint32_t CResourceArchiveManager::GetResourceSize(int32_t id) const {
    const LinkEntry* e = FindEntry(id, nullptr);
    return e ? e->size : 0;
}

int CResourceArchiveManager::OpenResourceHandle(int32_t id, zngl::FileHandle* handle, uint64_t* size) const {
    // The caller's handle is set to none first, so it never keeps an old value when the resource
    // is not found.
    if (handle) *handle = zngl::kNoFileHandle;
    const Archive* a = nullptr;
    const LinkEntry* e = FindEntry(id, &a);
    if (!e || !handle) return zngl::kFileNotFound;
    // The new handle covers only the entry's bytes, so a reader has its own position and does not
    // move the archive's handle.
    const int error = fs_.OpenRange(a->handle, e->offset, e->size, 0, 0, handle);
    if (error == 0 && size) *size = e->size;
    return error;
}

bool CResourceArchiveManager::ReadResource(int32_t id, std::vector<uint8_t>& out, uint64_t maxSize) const {
    out.clear();
    zngl::FileHandle h = zngl::kNoFileHandle;
    uint64_t size = 0;
    if (OpenResourceHandle(id, &h, &size) != 0) return false;
    // The limit is tested before the buffer is sized, so an oversized resource costs no memory.
    bool ok = size <= maxSize;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        ok = fs_.Read(h, out.data(), out.size(), &got) == 0 && got == out.size();
    }
    // The handle is closed on both outcomes, and a short or failed read leaves out empty rather
    // than partly filled.
    fs_.Close(h);
    if (!ok) out.clear();
    return ok;
}

namespace {
std::unique_ptr<CResourceArchiveManager> gManager;
}

CResourceArchiveManager* GetResourceArchiveManager() { return gManager.get(); }

namespace {
std::atomic<uint64_t> gGeneration{1};
}  // namespace

uint64_t ResourceArchiveGeneration() { return gGeneration.load(); }

bool OpenResourceArchiveManager(zngl::CFileSystem& fs) {
    // The old manager goes first, so a failed open leaves no manager at all, not the earlier one.
    CloseResourceArchiveManager();
    auto manager = std::make_unique<CResourceArchiveManager>(fs);
    if (!manager->Open()) return false;
    gManager = std::move(manager);
    // Starting at 1, the first open gives 2. Opening again over a running manager gives 4, because
    // closing the old one counts too.
    ++gGeneration;
    return true;
}

bool OpenResourceArchiveManager() {
    zngl::CDX9System* system = zngl::GetDX9System();
    zngl::CFileSystem* fs = system ? system->GetFileSystem() : nullptr;
    if (!fs) {
        GetErrLog().Write("resource archives: the engine's file system is not running\n");
        return false;
    }
    return OpenResourceArchiveManager(*fs);
}

// An open manager is left as it is and a closed one is opened again; without a manager the result
// is 0.
int OpenResourceArchives() { return gManager && (gManager->IsOpen() || gManager->Open()) ? 1 : 0; }

void CloseResourceArchiveManager() {
    // Closing when there is no manager changes nothing, so the generation stays the same.
    if (gManager) ++gGeneration;
    gManager.reset();
}
