// A malloc-backed allocator for the kernel tests: every block sits between two guard
// zones filled with a pattern, so a write just outside a surface's planes is caught.
// It can also be told to refuse requests, to test failure paths.
//
// Page-guard modes (where the system has memory protection): a block is placed so that its
// last byte is followed at once by an inaccessible page, or its first byte preceded by one,
// so any read or write past the end or before the start faults, also without sanitizers.
#pragma once

#include <cstddef>
#include <map>

#include "engine/MemoryAllocator.h"

class GuardedAllocator final : public zngl::IMemoryAllocator {
public:
    static constexpr std::size_t kGuardBytes = 64;

    GuardedAllocator() = default;
    ~GuardedAllocator() override;
    GuardedAllocator(const GuardedAllocator&) = delete;
    GuardedAllocator& operator=(const GuardedAllocator&) = delete;

    void* Allocate(std::size_t size, zngl::AllocTag tag = zngl::kGameTag) override;
    void* AllocateZeroed(std::size_t size, zngl::AllocTag tag = zngl::kGameTag) override;
    void* AllocateAligned(std::size_t size, std::size_t alignment, zngl::AllocTag tag = zngl::kGameTag) override;
    void* Reallocate(void* block, std::size_t size, zngl::AllocTag tag = zngl::kGameTag) override;
    void Free(void* block) override;

    std::size_t GetUsedSize() const override { return used_; }
    std::size_t GetPeakSize() const override { return peak_; }
    std::size_t GetLargestFreeSize() const override { return refuse_ ? 0 : static_cast<std::size_t>(1) << 30; }
    int Check() const override { return GuardsIntact() ? 1 : 0; }

    // True while every live block's guard zones hold their pattern.
    bool GuardsIntact() const;
    std::size_t LiveBlocks() const { return blocks_.size(); }
    // While set, every request fails.
    void SetRefuse(bool refuse) { refuse_ = refuse; }

    enum class PageGuard { None, AfterEnd, BeforeStart };
    // Where the blocks allocated from now on touch an inaccessible page. Blocks whose size is
    // a multiple of their alignment end exactly at the page (surface buffers always are).
    void SetPageGuard(PageGuard mode) { pageGuard_ = mode; }
    // Whether page guards work on this system.
    static bool PageGuardsAvailable();

private:
    struct Block {
        unsigned char* raw;
        std::size_t size;
        std::size_t mappedBytes;  // non-zero for a page-guarded block (raw is the mapping)
    };
    void* AllocatePageGuarded(std::size_t size, std::size_t alignment);
    std::map<void*, Block> blocks_;
    std::size_t used_ = 0;
    std::size_t peak_ = 0;
    bool refuse_ = false;
    bool badFree_ = false;
    PageGuard pageGuard_ = PageGuard::None;
};
