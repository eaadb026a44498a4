// Allocator over the process heap. Blocks carry the common block record and are
// kept in a list so the live-block report can walk them. Thread-safe.
// An optional limit makes it finite (requests past the limit return null).
#pragma once

#include <cstddef>
#include <mutex>

#include "engine/MemoryAllocator.h"

namespace zngl {

class CHeapAllocator final : public IMemoryAllocator {
public:
    // limit 0 = unlimited; otherwise the used size (sum of asked sizes) never exceeds it.
    explicit CHeapAllocator(std::size_t limit = 0);
    ~CHeapAllocator() override;
    CHeapAllocator(const CHeapAllocator&) = delete;
    CHeapAllocator& operator=(const CHeapAllocator&) = delete;

    void* Allocate(std::size_t size, AllocTag tag = kGameTag) override;
    void* AllocateZeroed(std::size_t size, AllocTag tag = kGameTag) override;
    void* AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag = kGameTag) override;
    void* Reallocate(void* block, std::size_t size, AllocTag tag = kGameTag) override;
    void Free(void* block) override;

    std::size_t GetUsedSize() const override;
    std::size_t GetPeakSize() const override;
    // Unlimited: the largest size a single request may ask; limited: what is left.
    std::size_t GetLargestFreeSize() const override;
    int Check() const override;
    std::size_t ReportLiveBlocks(LiveBlockVisitor visit, void* user) const override;

    std::size_t GetLiveCount() const;

private:
    struct Link {
        Link* prev;
        Link* next;
    };
    void* AllocateImpl(std::size_t size, std::size_t alignment, AllocTag tag, bool zero);

    mutable std::mutex mutex_;
    Link head_{&head_, &head_};
    std::size_t limit_;
    std::size_t used_ = 0;
    std::size_t peak_ = 0;
    std::size_t count_ = 0;
};

}  // namespace zngl
