/*
 * Implements two byte streams, one over memory and one over an engine file, behind the same read,
 * seek and close calls. Both keep a size and a read position: Read advances the position by what
 * was delivered, and Seek refuses to go past the size. Init and Open each close what was open
 * before.
 */
#include "engine/InputStream.h"

#include <cstring>

#include "engine/FileSystem.h"
#include "engine/System.h"

namespace zngl {

bool IInputStream::Skip(uint64_t count) {
    const uint64_t pos = GetPosition();
    // Without this test the sum could wrap: from position 10, a count of UINT64_MAX would give 9
    // and move backwards.
    if (count > UINT64_MAX - pos) return false;
    return Seek(pos + count);
}

// ---- byte array ----

bool CByteArrayInputStream::Init(const void* data, std::size_t offset, std::size_t size) {
    Close();
    if (!data) return false;
    data_ = static_cast<const unsigned char*>(data) + offset;
    size_ = size;
    pos_ = 0;
    return true;
}

std::size_t CByteArrayInputStream::Read(void* buffer, std::size_t offset, std::size_t count) {
    if (!data_ || !buffer) return 0;
    // Seek and the clamp below keep pos_ at or under size_, so this cannot wrap. With size 10 and
    // position 8, a request for 5 copies 2.
    const std::size_t left = size_ - pos_;
    if (count > left) count = left;
    if (count) std::memcpy(static_cast<unsigned char*>(buffer) + offset, data_ + pos_, count);
    pos_ += count;
    return count;
}

bool CByteArrayInputStream::Seek(uint64_t position) {
    if (!data_ || position > size_) return false;
    pos_ = static_cast<std::size_t>(position);
    return true;
}

void CByteArrayInputStream::Close() {
    data_ = nullptr;
    size_ = 0;
    pos_ = 0;
}

// ---- file ----

CSimpleFileInputStream::~CSimpleFileInputStream() { Close(); }

bool CSimpleFileInputStream::Open(const char* path, uint32_t flags, uint32_t mode, uint32_t reserved) {
    (void)flags;
    (void)mode;
    (void)reserved;
    Close();
    CFileSystem* fs = fs_;
    if (!fs) {
        CDX9System* system = GetDX9System();
        fs = system ? system->GetFileSystem() : nullptr;
    }
    if (!fs) {
        lastError_ = kFileNotFound;
        return false;
    }
    FileHandle h = kNoFileHandle;
    lastError_ = fs->Open(path, kFileAccessRead, 0, &h);
    if (lastError_ != kFileOk) return false;
    FileInfo info;
    lastError_ = fs->GetInfo(h, &info);
    if (lastError_ != kFileOk) {
        fs->CloseHandle(h);
        return false;
    }
    // Set only once both calls have succeeded, so a failed Open leaves the stream closed. openFs_
    // is kept apart from fs_ because the handle belongs to the file system that issued it, even
    // when fs_ is null.
    openFs_ = fs;
    handle_ = h;
    size_ = info.size;
    pos_ = 0;
    return true;
}

std::size_t CSimpleFileInputStream::Read(void* buffer, std::size_t offset, std::size_t count) {
    if (!openFs_ || !buffer) return 0;
    std::size_t got = 0;
    (void)openFs_->Read(handle_, static_cast<unsigned char*>(buffer) + offset, count, &got);
    pos_ += got;
    return got;
}

bool CSimpleFileInputStream::Seek(uint64_t position) {
    if (!openFs_ || position > size_) return false;
    uint64_t at = 0;
    if (openFs_->Seek(handle_, static_cast<int64_t>(position), kSeekBegin, &at) != kFileOk) return false;
    pos_ = at;
    return true;
}

bool CSimpleFileInputStream::IsOpen() const { return openFs_ != nullptr; }

void CSimpleFileInputStream::Close() {
    if (openFs_) openFs_->CloseHandle(handle_);
    openFs_ = nullptr;
    handle_ = kNoFileHandle;
    size_ = 0;
    pos_ = 0;
}

}  // namespace zngl
