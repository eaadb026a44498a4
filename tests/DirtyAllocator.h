#pragma once
// An allocator whose fresh blocks are full of one byte, as reused memory may be, so
// that a pixel or field the code under test leaves unwritten shows.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/HeapAllocator.h"
#include "engine/MemoryAllocator.h"

namespace testalloc {

class DirtyAllocator final : public zngl::IMemoryAllocator {
public:
    explicit DirtyAllocator(uint8_t fill) : fill_(fill) {}

    void* Allocate(std::size_t size, zngl::AllocTag tag) override {
        void* p = heap_.Allocate(size, tag);
        if (p) std::memset(p, fill_, size);
        return p;
    }
    void* AllocateZeroed(std::size_t size, zngl::AllocTag tag) override { return heap_.AllocateZeroed(size, tag); }
    void* AllocateAligned(std::size_t size, std::size_t alignment, zngl::AllocTag tag) override {
        void* p = heap_.AllocateAligned(size, alignment, tag);
        if (p) std::memset(p, fill_, size);
        return p;
    }
    void* Reallocate(void* block, std::size_t size, zngl::AllocTag tag) override { return heap_.Reallocate(block, size, tag); }
    void Free(void* block) override { heap_.Free(block); }
    std::size_t GetUsedSize() const override { return heap_.GetUsedSize(); }
    std::size_t GetPeakSize() const override { return heap_.GetPeakSize(); }
    std::size_t GetLargestFreeSize() const override { return heap_.GetLargestFreeSize(); }
    int Check() const override { return heap_.Check(); }

private:
    uint8_t fill_;
    zngl::CHeapAllocator heap_;
};

}  // namespace testalloc
