// Byte input streams read by the archive, resource and sound readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zngl {

class CFileSystem;

class IInputStream {
public:
    virtual ~IInputStream() = default;
    // Copies up to `count` bytes from the read position into buffer + offset and
    // advances; returns the number copied (fewer at the end of the data, 0 when
    // closed or at the end).
    virtual std::size_t Read(void* buffer, std::size_t offset, std::size_t count) = 0;
    // Total size of the data in bytes (0 when closed).
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
    // Moves the read position to an absolute offset; false (position unchanged)
    // past the end of the data or when closed.
    virtual bool Seek(uint64_t position) = 0;
    // Moves the read position forward; false past the end.
    bool Skip(uint64_t count);
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
};

// Stream over a caller's byte array; the array is not copied and must outlive the
// stream's use.
class CByteArrayInputStream final : public IInputStream {
public:
    CByteArrayInputStream() = default;
    CByteArrayInputStream(const void* data, std::size_t offset, std::size_t size) { Init(data, offset, size); }
    // Reads the bytes data[offset .. offset + size). False (and closed) for null data.
    bool Init(const void* data, std::size_t offset, std::size_t size);

    std::size_t Read(void* buffer, std::size_t offset, std::size_t count) override;
    uint64_t GetSize() const override { return size_; }
    uint64_t GetPosition() const override { return pos_; }
    bool Seek(uint64_t position) override;
    bool IsOpen() const override { return data_ != nullptr; }
    void Close() override;
    const unsigned char* GetData() const { return data_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

// Stream over one file of the engine file system (read only).
class CSimpleFileInputStream final : public IInputStream {
public:
    // fs null: the system object's file system at Open time.
    explicit CSimpleFileInputStream(CFileSystem* fs = nullptr) : fs_(fs) {}
    ~CSimpleFileInputStream() override;
    CSimpleFileInputStream(const CSimpleFileInputStream&) = delete;
    CSimpleFileInputStream& operator=(const CSimpleFileInputStream&) = delete;

    // Opens a game path for reading. flags and mode are accepted for the callers'
    // sake (the sound code passes 64 and 2) and do not change anything: the file
    // is always opened for reading and must exist. False when the file cannot be
    // opened or there is no file system.
    bool Open(const char* path, uint32_t flags = 64, uint32_t mode = 2, uint32_t reserved = 0);
    // Error code of the last failed Open (0 after success).
    int GetLastError() const { return lastError_; }

    std::size_t Read(void* buffer, std::size_t offset, std::size_t count) override;
    uint64_t GetSize() const override { return size_; }
    uint64_t GetPosition() const override { return pos_; }
    bool Seek(uint64_t position) override;
    bool IsOpen() const override;
    void Close() override;

private:
    CFileSystem* fs_;
    CFileSystem* openFs_ = nullptr;
    uint64_t handle_ = 0xFFFFFFFFull;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    int lastError_ = 0;
};

}  // namespace zngl
