// A file mapped read-only into memory. Its pages come from the system's file cache when
// first touched, so a large file of which only parts are read costs only those parts,
// with no copy. The mapping is private: the program never sees its own writes, and
// nothing it does changes the file. The file must not be shortened while mapped (the
// game maps only its own installed data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Close(); }
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the regular file at `path` whole, after closing any mapping held. Returns 0,
    // or the errno value of the failed call: EFBIG for a file of more than maxBytes,
    // EINVAL for something that is not a regular file. An empty file succeeds with
    // Size() 0 and Data() null. On failure nothing is held.
    int Open(const std::string& path, std::size_t maxBytes);
    void Close();

    const uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
