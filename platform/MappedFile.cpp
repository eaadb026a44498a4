/*
 * Maps a whole regular file for reading and owns the mapping until it is closed, moved away or
 * destroyed. Open checks and maps through the same descriptor, so the file that was measured is
 * the one that is mapped. The members are set only once mmap succeeds, which leaves the object
 * empty after any error.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

int MappedFile::Open(const std::string& path, std::size_t maxBytes) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        error = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = EFBIG;
    } else if (st.st_size > 0) {
        // mmap refuses a length of zero, so an empty file never gets here and keeps error at 0.
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            error = errno;
        } else {
            data_ = static_cast<const uint8_t*>(p);
            size_ = size;
        }
    }
    ::close(fd);  // the mapping stays valid without the descriptor
    return error;
}

void MappedFile::Close() {
    // munmap needs the exact size that Open stored.
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace platform
