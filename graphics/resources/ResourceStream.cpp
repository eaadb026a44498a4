/*
 * Serves the bytes of one archive resource at a time, either through a range handle on the archive
 * or from a private heap copy. CFileResMan chooses between the two on Open and then works through
 * one interface pointer, which points at a member of the same object. Each Open closes what was
 * open first, so an object can be reused. The file stream keeps a raw pointer to the file system
 * it got from the archive manager, so that file system must stay alive until Close.
 */
#include "graphics/resources/ResourceStream.h"

#include <cstring>

#include "engine/MemoryAllocator.h"
#include "graphics/resources/PreloadCache.h"
#include "graphics/resources/ResourceArchive.h"

CResManFileInputStream::~CResManFileInputStream() { Close(); }

bool CResManFileInputStream::Open(int32_t resourceId) {
    Close();
    CResourceArchiveManager* archives = GetResourceArchiveManager();
    if (!archives) return false;
    uint64_t size = 0;
    zngl::FileHandle h = zngl::kNoFileHandle;
    // Nonzero means failure. The members are set only after this call, so a failed open keeps the
    // closed state that Close left.
    if (archives->OpenResourceHandle(resourceId, &h, &size) != 0) return false;
    fs_ = &archives->FileSystem();
    handle_ = h;
    size_ = size;
    pos_ = 0;
    id_ = resourceId;
    return true;
}

// The offset shifts the destination inside the buffer, not the place read from, which is the
// stream's position.
std::size_t CResManFileInputStream::Read(void* buffer, std::size_t offset, std::size_t count) {
    if (!IsOpen() || !buffer) return 0;
    const uint64_t left = size_ - pos_;
    // A request past the end is shortened: with size 100 and position 90, asking for 32 bytes
    // reads 10.
    if (count > left) count = static_cast<std::size_t>(left);
    if (count == 0) return 0;
    std::size_t got = 0;
    if (fs_->Read(handle_, static_cast<uint8_t*>(buffer) + offset, count, &got) != 0) return 0;
    pos_ += got;
    return got;
}

// A position equal to the size is accepted and reads nothing. pos_ changes only after the handle
// has moved, which keeps the two in step.
bool CResManFileInputStream::Seek(uint64_t position) {
    if (!IsOpen() || position > size_) return false;
    if (fs_->Seek(handle_, static_cast<int64_t>(position), zngl::kSeekBegin, nullptr) != 0) return false;
    pos_ = position;
    return true;
}

void CResManFileInputStream::Close() {
    if (IsOpen() && fs_) fs_->Close(handle_);
    handle_ = zngl::kNoFileHandle;
    fs_ = nullptr;
    size_ = pos_ = 0;
    id_ = -1;
}

CArchiveInputStream::~CArchiveInputStream() { Close(); }

bool CArchiveInputStream::OpenPreloaded(int32_t resourceId) {
    Close();
    // A size of 0 is taken as not cached and leads to a preload attempt.
    std::size_t size = GetPreloadedSize(resourceId);
    if (size == 0) {
        if (!PreloadResource(resourceId)) {
            // The cache is full (or has no room): read a private copy from the archive.
            CResourceArchiveManager* archives = GetResourceArchiveManager();
            std::vector<uint8_t> bytes;
            if (!archives || !archives->ReadResource(resourceId, bytes) || bytes.empty()) return false;
            copy_ = zngl::GetDefaultAllocator().Allocate(bytes.size());
            if (!copy_) return false;
            std::memcpy(copy_, bytes.data(), bytes.size());
            return bytes_.Init(copy_, 0, bytes.size());
        }
        size = GetPreloadedSize(resourceId);
    }
    copy_ = zngl::GetDefaultAllocator().Allocate(size);
    if (!copy_) return false;
    const std::size_t copied = CopyPreloadedResource(resourceId, copy_, size);
    if (copied != size) {  // the cache was reset in between
        Close();
        return false;
    }
    return bytes_.Init(copy_, 0, size);
}

void CArchiveInputStream::Close() {
    bytes_.Close();
    // The byte stream is closed before the buffer it was set up over is freed.
    if (copy_) zngl::GetDefaultAllocator().Free(copy_);
    copy_ = nullptr;
}

bool CFileResMan::Open(int32_t resourceId) {
    Close();
    // The size test comes first because OpenPreloaded would otherwise load an uncached resource
    // into the cache. If the cached copy cannot be made, the archive is tried instead.
    if (GetPreloadedSize(resourceId) != 0 && preloaded_.OpenPreloaded(resourceId)) open_ = &preloaded_;
    else if (file_.Open(resourceId)) open_ = &file_;
    return open_ != nullptr;
}

// A short read still delivers its bytes but returns 0: asking for 100 with 40 left in the archive
// stream sets *count to 40. Reading 0 bytes from an open resource returns 1.
int CFileResMan::Read(void* buffer, uint32_t size, uint32_t* count) {
    uint32_t got = 0;
    if (open_ && buffer) got = static_cast<uint32_t>(open_->Read(buffer, 0, size));
    if (count) *count = got;
    return open_ && got == size ? 1 : 0;
}

uint64_t CFileResMan::Seek(int64_t offset, int origin) {
    if (!open_) return 0;
    // Any origin other than 1 or 2 counts from the start. With size 100, origin 2 and offset -20
    // the target is 80.
    const int64_t base = origin == 1 ? static_cast<int64_t>(open_->GetPosition())
                        : origin == 2 ? static_cast<int64_t>(open_->GetSize())
                                      : 0;
    // A target that does not fit the signed range lies outside any resource: refused.
    int64_t target = 0;
    if (!__builtin_add_overflow(base, offset, &target) && target >= 0) open_->Seek(static_cast<uint64_t>(target));
    // The position is read back instead of using the result of Seek, so a refused move reports
    // where the stream still stands.
    return open_->GetPosition();
}

uint64_t CFileResMan::GetSize() const { return open_ ? open_->GetSize() : 0; }
bool CFileResMan::IsOpen() const { return open_ != nullptr; }

void CFileResMan::Close() {
    file_.Close();
    preloaded_.Close();
    open_ = nullptr;
}

zngl::IInputStream* CFileResMan::GetStream() { return open_; }

bool CFileResMan::ReadResource(int32_t resourceId, void* buffer, std::size_t size) {
    CFileResMan f;
    if (!buffer || !f.Open(resourceId) || f.GetSize() != size) return false;
    // The staging vector keeps the caller's buffer untouched when a read stops part-way.
    std::vector<uint8_t> tmp(size);
    uint32_t got = 0;
    if (!f.Read(tmp.data(), static_cast<uint32_t>(size), &got)) return false;
    std::memcpy(buffer, tmp.data(), size);
    return true;
}
