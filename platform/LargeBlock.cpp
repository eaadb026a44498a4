/*
 * Hands out anonymous memory mappings through a move-only owner, with a test hook that can make
 * one reservation fail. Reserve records the pointer and the rounded size together; Release, which
 * the destructor and move assignment also use, unmaps exactly that pair, so a mapping has one
 * owner at a time. AdviseLargePages stands apart and takes a plain address range.
 */
#include "platform/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Reservations left before the injected failure; -1 means disarmed.
std::atomic<int> g_failAfter{-1};

// True when the armed failure is due now (it is then disarmed).
bool InjectedFailure() {
    int left = g_failAfter.load();
    // A failed exchange reloads left, so racing callers take different counts. Armed with 1, the
    // first call swaps 1 to 0 and passes; the next swaps 0 to -1 and fails.
    while (left >= 0)
        if (g_failAfter.compare_exchange_weak(left, left - 1)) return left == 0;
    return false;
}

std::size_t PageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096u;
}

}  // namespace

void FailBlockReservationAfter(int successes) { g_failAfter.store(successes < 0 ? -1 : successes); }

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool LargeBlock::Reserve(std::size_t bytes) {
    Release();
    if (bytes == 0) return false;
    if (InjectedFailure()) return false;
    const std::size_t page = PageSize();
    // Keeps the rounding below from wrapping around.
    if (bytes > SIZE_MAX - page) return false;
    // With 4096-byte pages, 5000 bytes become 8192.
    const std::size_t size = (bytes + page - 1) / page * page;
    // Private anonymous pages without swap reservation: committed when touched.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    data_ = p;
    size_ = size;
    return true;
}

void LargeBlock::Release() {
    if (!data_) return;
    munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

bool AdviseLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    if (!data || bytes > UINTPTR_MAX - start) return false;
    // The start rounds up and the end rounds down: 5 MB from address 1 MB leaves 2 MB to 6 MB.
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    if (first >= last) return false;
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

std::size_t LargeBlock::ResidentBytes() const {
    if (!data_) return 0;
    const std::size_t page = PageSize();
    std::vector<unsigned char> in((size_ + page - 1) / page);
    if (mincore(data_, size_, in.data()) != 0) return 0;
    std::size_t pages = 0;
    // Only the low bit of a mincore byte tells residency.
    for (unsigned char c : in) pages += c & 1u;
    return pages * page;
}

}  // namespace platform
