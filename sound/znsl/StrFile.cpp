/*
 * Serves byte ranges from either a caller's memory block or a file stream through one Read call.
 * The media type doubles as the open state and is set last, so a failed open leaves the object
 * closed. The reference count is independent of that state: reaching zero only calls a virtual
 * hook, and Close does not touch the count.
 */
#include "sound/znsl/StrFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace znsl {

CZnslStrFile::CZnslStrFile() = default;

CZnslStrFile::~CZnslStrFile() { CZnslStrFile::Close(); }

int CZnslStrFile::OpenMemory(const void* data, uint64_t size) {
    if (IsOpen()) return kStrAlreadyOpen;
    if (data == nullptr) return kStrBadArgument;
    // The block is borrowed, not copied, so it must outlive its use here.
    memory_ = static_cast<const uint8_t*>(data);
    size_ = size;
    mediaType_ = kMediaMemory;
    return kStrOk;
}

int CZnslStrFile::OpenFile(const char* path) {
    if (IsOpen()) return kStrAlreadyOpen;
    if (path == nullptr) return kStrBadArgument;
    std::error_code ec;
    const std::filesystem::path p(path);
    const auto status = std::filesystem::status(p, ec);
    // Some platforms let a stream open on a directory, so directories are refused first.
    if (ec || std::filesystem::is_directory(status)) {
        lastError_ = ec ? ec.value() : EISDIR;
        return kStrOpenFailed;
    }
    auto f = std::make_unique<std::ifstream>(p, std::ios::binary);
    if (!f->is_open()) {
        lastError_ = errno != 0 ? errno : ENOENT;
        return kStrOpenFailed;
    }
    f->seekg(0, std::ios::end);
    const std::streamoff end = f->tellg();
    if (end < 0) {
        lastError_ = EIO;
        return kStrOpenFailed;
    }
    // The size is taken once; Read does not see later growth.
    size_ = static_cast<uint64_t>(end);
    file_ = std::move(f);
    mediaType_ = std::filesystem::is_regular_file(status) ? kMediaFixed : kMediaOther;
    return kStrOk;
}

int CZnslStrFile::Close() {
    file_.reset();
    size_ = 0;
    memory_ = nullptr;
    mediaType_ = kMediaNone;
    return kStrOk;
}

int CZnslStrFile::Read(void* dest, uint32_t count, uint64_t offset) {
    if (!IsOpen() || (mediaType_ == kMediaMemory && memory_ == nullptr)) return kStrNotOpen;
    if (count == 0) return kStrOk;
    // Testing offset first keeps the subtraction from wrapping. With size 100, offset 90 and count
    // 20 the whole read is refused, not shortened.
    if (dest == nullptr || offset > size_ || count > size_ - offset) return kStrBadArgument;
    if (mediaType_ == kMediaMemory) {
        std::memcpy(dest, memory_ + offset, count);
        return kStrOk;
    }
    // A failed read leaves error bits set that would make the next seek fail too.
    file_->clear();
    file_->seekg(static_cast<std::streamoff>(offset));
    file_->read(static_cast<char*>(dest), count);
    if (static_cast<uint64_t>(file_->gcount()) != count) {
        lastError_ = EIO;
        return kStrReadFailed;
    }
    return kStrOk;
}

const uint8_t* CZnslStrFile::GetPointer(uint64_t offset) const {
    // An offset equal to the size passes and yields the end pointer, which must not be
    // dereferenced.
    if (mediaType_ != kMediaMemory || memory_ == nullptr || offset > size_) return nullptr;
    return memory_ + offset;
}

int CZnslStrFile::AddRef() {
    const int n = refs_.fetch_add(1) + 1;
    // Only the call that moves the count from 0 to 1 runs the hook, and it returns the hook's
    // result instead of the count.
    if (n == 1) return OnFirstReference();
    return n;
}

int CZnslStrFile::Release() {
    const int n = refs_.fetch_sub(1) - 1;
    if (n == 0) return OnLastRelease();
    return n;
}

}  // namespace znsl
