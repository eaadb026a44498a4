// Large blocks of address space whose pages the system commits on first
// touch: reserving hundreds of megabytes costs nothing until they are used,
// and releasing gives every page back at once. The battle's arenas live in
// them.
#pragma once

#include <cstddef>

namespace platform {

class LargeBlock {
public:
    LargeBlock() = default;
    ~LargeBlock() { Release(); }
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // Reserves `bytes` (rounded up to whole pages) after releasing any block
    // held; false, holding nothing, when the system refuses or bytes is 0.
    // Fresh pages read as zero.
    bool Reserve(std::size_t bytes);
    // Gives the block back (nothing when none is held).
    void Release();

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool Held() const { return data_ != nullptr; }
    // The bytes of the block the system holds in memory now (touched pages).
    std::size_t ResidentBytes() const;

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// Asks the system to back the whole large-page stretches (2 MB, aligned) inside
// [data, data + bytes) with large pages when they are first touched. For a block
// that is about to be written whole, such as a screen-sized pixel buffer: it then
// costs a few page faults instead of thousands. The range must lie inside memory
// the caller owns (a heap block or a reserved block); the bytes around it are not
// touched. Advice only: the memory reads and writes the same either way. False when
// the range holds no whole large page or the system refuses.
bool AdviseLargePages(void* data, std::size_t bytes);

// A screen-sized pixel buffer (this size and more) is written whole soon after it is made
// (a back buffer by the first frame, a window's image, a full-screen picture by its reader):
// its pages are asked for as large pages. Smaller buffers hold no whole large page worth the
// call.
inline constexpr std::size_t kScreenSizedBufferBytes = std::size_t{4} << 20;
// AdviseLargePages for a buffer of at least kScreenSizedBufferBytes; false (nothing asked)
// for a smaller one.
inline bool AdviseScreenSizedBuffer(void* data, std::size_t bytes) {
    return bytes >= kScreenSizedBufferBytes && AdviseLargePages(data, bytes);
}

// Tests: after `successes` more reservations succeed, the next one fails as
// if the system had refused it (once); a negative value disarms.
void FailBlockReservationAfter(int successes);

}  // namespace platform
