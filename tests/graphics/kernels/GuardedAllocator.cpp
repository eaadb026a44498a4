/*
 * Hands out test memory whose surroundings reveal stray accesses, either by a pattern checked
 * later or by an inaccessible page that faults at once. The allocation calls all end in
 * AllocateAligned, which picks the method from the current mode and records the block in blocks_
 * under its user pointer. Free, Reallocate and GuardsIntact work from that record, so blocks made
 * under different modes can be live together.
 */
#include "tests/graphics/kernels/GuardedAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define VX_TEST_PAGE_GUARDS 1
#endif

namespace {
constexpr unsigned char kPattern = 0xA5;
}

namespace {

// A non-zero mappedBytes marks a mapping, which must go back through munmap with its full length;
// zero means malloc memory.
void ReleaseRaw(unsigned char* raw, std::size_t mappedBytes) {
#if defined(VX_TEST_PAGE_GUARDS)
    if (mappedBytes != 0) {
        munmap(raw, mappedBytes);
        return;
    }
#endif
    (void)mappedBytes;
    std::free(raw);
}

}  // namespace

GuardedAllocator::~GuardedAllocator() {
    for (auto& [user, b] : blocks_) ReleaseRaw(b.raw, b.mappedBytes);
}

bool GuardedAllocator::PageGuardsAvailable() {
#if defined(VX_TEST_PAGE_GUARDS)
    return true;
#else
    return false;
#endif
}

void* GuardedAllocator::AllocatePageGuarded(std::size_t size, std::size_t alignment) {
#if defined(VX_TEST_PAGE_GUARDS)
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // The extra alignment leaves room for rounding the start down. With 4096-byte pages, size 100
    // and alignment 16 give one data page and a total of 8192.
    const std::size_t dataPages = (size + alignment + page - 1) / page;
    const std::size_t total = (dataPages + 1) * page;
    void* map = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    auto* raw = static_cast<unsigned char*>(map);
    unsigned char* user;
    if (pageGuard_ == PageGuard::AfterEnd) {
        unsigned char* guard = raw + dataPages * page;
        mprotect(guard, page, PROT_NONE);
        auto u = reinterpret_cast<std::uintptr_t>(guard) - size;
        // Rounding down keeps the block off the guard page but can leave a gap: size 100 starts at
        // offset 3984 instead of 3996 and ends 12 bytes short of the guard.
        u &= ~(static_cast<std::uintptr_t>(alignment) - 1);
        user = reinterpret_cast<unsigned char*>(u);
    } else {
        mprotect(raw, page, PROT_NONE);
        user = raw + page;
    }
    std::memset(user, 0x5A, size);
    blocks_[user] = Block{raw, size, total};
    used_ += size;
    if (used_ > peak_) peak_ = used_;
    return user;
#else
    (void)size;
    (void)alignment;
    return nullptr;
#endif
}

void* GuardedAllocator::Allocate(std::size_t size, zngl::AllocTag tag) { return AllocateAligned(size, 16, tag); }

void* GuardedAllocator::AllocateZeroed(std::size_t size, zngl::AllocTag tag) {
    void* p = AllocateAligned(size, 16, tag);
    // The block arrives filled with 0x5A, so it has to be cleared here.
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}

void* GuardedAllocator::AllocateAligned(std::size_t size, std::size_t alignment, zngl::AllocTag) {
    if (refuse_) return nullptr;
    if (alignment < 16) alignment = 16;
    if (pageGuard_ != PageGuard::None) return AllocatePageGuarded(size, alignment);
    // Guard, padding to the alignment, the block, guard.
    const std::size_t total = kGuardBytes + alignment + size + kGuardBytes;
    auto* raw = static_cast<unsigned char*>(std::malloc(total));
    if (raw == nullptr) return nullptr;
    std::memset(raw, kPattern, total);
    std::uintptr_t u = reinterpret_cast<std::uintptr_t>(raw) + kGuardBytes;
    // Rounding up uses at most alignment - 1 bytes, so the trailing guard still fits. The mask
    // needs a power of two.
    u = (u + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    auto* user = reinterpret_cast<unsigned char*>(u);
    // Fill the block itself with something other than zero, so creation must clear it.
    std::memset(user, 0x5A, size);
    blocks_[user] = Block{raw, size, 0};
    used_ += size;
    if (used_ > peak_) peak_ = used_;
    return user;
}

void* GuardedAllocator::Reallocate(void* block, std::size_t size, zngl::AllocTag tag) {
    if (block == nullptr) return Allocate(size, tag);
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return nullptr;
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    void* p = Allocate(size, tag);
    // On failure the old block stays live and unchanged.
    if (p == nullptr) return nullptr;
    std::memcpy(p, block, it->second.size < size ? it->second.size : size);
    Free(block);
    return p;
}

void GuardedAllocator::Free(void* block) {
    if (block == nullptr) return;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        // This flag is not reset, so GuardsIntact reports false from here on.
        badFree_ = true;
        return;
    }
    used_ -= it->second.size;
    ReleaseRaw(it->second.raw, it->second.mappedBytes);
    blocks_.erase(it);
}

bool GuardedAllocator::GuardsIntact() const {
    if (badFree_) return false;
    for (const auto& [user, b] : blocks_) {
        if (b.mappedBytes != 0) continue;  // page-guarded: a stray access faults instead
        const auto* u = static_cast<const unsigned char*>(user);
        // Starts at raw, so the alignment padding is checked along with the leading guard.
        for (const unsigned char* p = b.raw; p < u; ++p)
            if (*p != kPattern) return false;
        for (std::size_t i = 0; i < kGuardBytes; ++i)
            if (u[b.size + i] != kPattern) return false;
    }
    return true;
}
