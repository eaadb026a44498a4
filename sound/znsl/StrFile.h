// Source of stream bytes: a read-only file opened by path or a block of
// memory, with a 64-bit size, reads at 64-bit offsets, a reference count
// shared by the players that use it, and the medium it lies on.
#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>

namespace znsl {

// Media types: 0 not open, 2 memory, 3 a regular file, 4 anything else.
enum : int { kMediaNone = 0, kMediaCd = 1, kMediaMemory = 2, kMediaFixed = 3, kMediaOther = 4 };

// Results.
inline constexpr int kStrOk = 0;
inline constexpr int kStrNotOpen = -3;
inline constexpr int kStrBadArgument = -5;
inline constexpr int kStrAlreadyOpen = -8;
inline constexpr int kStrOpenFailed = -9;
inline constexpr int kStrReadFailed = -10;

class CZnslStrFile {
public:
    CZnslStrFile();
    virtual ~CZnslStrFile();
    CZnslStrFile(const CZnslStrFile&) = delete;
    CZnslStrFile& operator=(const CZnslStrFile&) = delete;

    virtual int OpenMemory(const void* data, uint64_t size);
    virtual int OpenFile(const char* path);
    virtual int Close();
    virtual int Read(void* dest, uint32_t count, uint64_t offset);
    virtual uint64_t GetSize() const { return size_; }
    virtual const uint8_t* GetPointer(uint64_t offset) const;
    virtual int GetMediaType() const { return mediaType_; }
    virtual bool IsOpen() const { return mediaType_ != kMediaNone; }
    virtual bool IsReferenced() const { return refs_.load() > 0; }
    virtual bool IsMemory() const { return mediaType_ == kMediaMemory; }
    virtual int GetLastError() const { return lastError_; }
    virtual int OnFirstReference() { return 1; }
    virtual int OnLastRelease() { return 0; }

    int AddRef();
    int Release();
    int RefCount() const { return refs_.load(); }

private:
    uint64_t size_ = 0;
    const uint8_t* memory_ = nullptr;
    int mediaType_ = kMediaNone;
    std::unique_ptr<std::ifstream> file_;
    int lastError_ = 0;
    std::atomic<int> refs_{0};
};

}  // namespace znsl
