// A malloc-backed allocator for the kernel tests: every block sits between two guard
// zones filled with a pattern, so a write just outside a surface's planes is caught.
// It can also be told to refuse requests, to test failure paths.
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

private:
    struct Block {
        unsigned char* raw;
        std::size_t size;
    };
    std::map<void*, Block> blocks_;
    std::size_t used_ = 0;
    std::size_t peak_ = 0;
    bool refuse_ = false;
    bool badFree_ = false;
};
