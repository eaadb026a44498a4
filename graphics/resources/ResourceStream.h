// Reading one resource of the archives: as a stream over the archive file
// (CResManFileInputStream), as a stream over a copy of a preloaded resource
// (CArchiveInputStream), or as a file (CFileResMan).
#pragma once

#include <cstdint>

#include "engine/FileSystem.h"
#include "engine/InputStream.h"

// A stream over one resource, read straight from its archive through a range handle of
// its own. A failed Open leaves the stream closed, and a closed stream reads nothing.
class CResManFileInputStream final : public zngl::IInputStream {
public:
    CResManFileInputStream() = default;
    ~CResManFileInputStream() override;  // closes any open resource
    CResManFileInputStream(const CResManFileInputStream&) = delete;
    CResManFileInputStream& operator=(const CResManFileInputStream&) = delete;

    // Opens a global resource id (closing what was open). False when the resource is
    // absent or the archive manager is not running.
    bool Open(int32_t resourceId);
    // Reads up to count bytes at the position; returns the count read.
    std::size_t Read(void* buffer, std::size_t count) { return Read(buffer, 0, count); }
    std::size_t Read(void* buffer, std::size_t offset, std::size_t count) override;
    uint64_t GetSize() const override { return size_; }
    uint64_t GetPosition() const override { return pos_; }
    bool Seek(uint64_t position) override;
    bool IsOpen() const override { return zngl::IsFileHandleValid(handle_); }
    void Close() override;
    int32_t GetResourceId() const { return id_; }

private:
    zngl::CFileSystem* fs_ = nullptr;
    zngl::FileHandle handle_ = zngl::kNoFileHandle;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    int32_t id_ = -1;
};

// A stream over a copy of a resource taken from the preload cache (the resource is
// preloaded first when it is not cached yet).
class CArchiveInputStream final : public zngl::IInputStream {
public:
    CArchiveInputStream() = default;
    ~CArchiveInputStream() override;
    CArchiveInputStream(const CArchiveInputStream&) = delete;
    CArchiveInputStream& operator=(const CArchiveInputStream&) = delete;

    // False when the resource is absent (or no memory is left for the copy).
    bool OpenPreloaded(int32_t resourceId);
    std::size_t Read(void* buffer, std::size_t count) { return Read(buffer, 0, count); }
    std::size_t Read(void* buffer, std::size_t offset, std::size_t count) override { return bytes_.Read(buffer, offset, count); }
    uint64_t GetSize() const override { return bytes_.GetSize(); }
    uint64_t GetPosition() const override { return bytes_.GetPosition(); }
    bool Seek(uint64_t position) override { return bytes_.Seek(position); }
    bool IsOpen() const override { return bytes_.IsOpen(); }
    void Close() override;

private:
    zngl::CByteArrayInputStream bytes_;
    void* copy_ = nullptr;
};

// A resource as a file: from the preload cache when it holds the resource, else from its
// archive. Read follows CFile: 1 when every requested byte was read.
class CFileResMan {
public:
    CFileResMan() = default;
    ~CFileResMan() { Close(); }
    CFileResMan(const CFileResMan&) = delete;
    CFileResMan& operator=(const CFileResMan&) = delete;

    bool Open(int32_t resourceId);
    int Read(void* buffer, uint32_t size, uint32_t* count = nullptr);
    // origin 0 from the start, 1 from the position, 2 from the end; the new position, or
    // the old one when the target lies outside the resource.
    uint64_t Seek(int64_t offset, int origin = 0);
    uint64_t GetSize() const;
    bool IsOpen() const;
    void Close();
    // The open resource as a stream (null when closed).
    zngl::IInputStream* GetStream();

    // Reads a whole resource of exactly `size` bytes into the buffer. False, and the
    // buffer untouched, when the resource is absent or has another size.
    static bool ReadResource(int32_t resourceId, void* buffer, std::size_t size);

private:
    CResManFileInputStream file_;
    CArchiveInputStream preloaded_;
    zngl::IInputStream* open_ = nullptr;
};
