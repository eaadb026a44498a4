// The size-bin heap laid over a block that the caller supplies.
//
//   CMemoryAllocator heap;                      // empty: every call goes to the fallback
//   heap.Initialize(block, size, 4, 4, 16);     // alignment shift, minimum block shift, bins
//   void* p = heap.Allocate(100);               // 16-byte aligned, carries size and tag
//   heap.Free(p);
//   heap.Detach();                              // forget the block; later calls use the fallback
//
// Layout: the block is cut into chunks; each chunk starts with a 16-byte link
// (size of the previous chunk, own size and flags) followed, while in use, by the
// common 32-byte block record and the caller's bytes. Free chunks sit in `bins`
// lists by size class (class i holds chunks of (2^i .. 2^(i+1)) << minBlockShift
// bytes, the last class everything larger) and are merged with free neighbours.
// Small chunks (up to 512 bytes) are kept on per-size quick lists when freed and
// handed out again without merging; they are merged back whenever a request
// cannot be met otherwise and before the largest free block is measured.
//
// The heap is not locked (see CSafeMemoryAllocator). Exhaustion returns null and
// never falls back. Destroying the heap does not free the block: it is the caller's.
// Per-block overhead is 48 bytes: a caller who needs N bytes at the top of the free
// space can allocate a filler of (GetLargestFreeSize() - N - 96), then N, then free the filler.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/MemoryAllocator.h"

namespace zngl {

class CMemoryAllocator : public IMemoryAllocator {
public:
    CMemoryAllocator();
    ~CMemoryAllocator() override;
    CMemoryAllocator(const CMemoryAllocator&) = delete;
    CMemoryAllocator& operator=(const CMemoryAllocator&) = delete;

    // Lays the heap over [block, block + size). alignShift is the block alignment
    // (4 = 16 bytes, at least 4), minBlockShift the size unit of the first bin,
    // bins the number of size classes (1..32). A heap already in place is detached
    // first. Returns false (and stays empty) when the block is too small or a
    // number is out of range.
    virtual bool Initialize(void* block, std::size_t size, unsigned alignShift = 4, unsigned minBlockShift = 4,
                    unsigned bins = 16);
    // Tells the heap that its block was all zero when it was laid (fresh memory
    // from calloc or the system): zeroed allocations then clear only the bytes
    // that an earlier block or the heap itself has written, and the rest of the
    // block is never touched before it is handed out. Only right after
    // Initialize (no live block yet); ignored otherwise.
    void DeclareBlockZeroed();
    // Forgets the block; later calls go to the fallback allocator. Blocks made
    // from the forgotten block must not be used any more; freeing one is ignored.
    virtual void Detach();
    // Drops every block of the heap at once (usage becomes 0; peak stays).
    virtual void Clear();
    bool IsInitialized() const { return base_ != nullptr; }
    void* GetBlock() const { return block_; }
    std::size_t GetBlockSize() const { return blockSize_; }

    // Allocator that serves calls while no block is in place (default: GetDefaultAllocator()).
    void SetFallback(IMemoryAllocator* fallback);
    IMemoryAllocator* GetFallback() const { return fallback_; }

    void* Allocate(std::size_t size, AllocTag tag = kGameTag) override;
    void* AllocateZeroed(std::size_t size, AllocTag tag = kGameTag) override;
    void* AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag = kGameTag) override;
    void* Reallocate(void* block, std::size_t size, AllocTag tag = kGameTag) override;
    // Frees a block of this heap; a live block of another engine allocator is
    // handed to the allocator that made it.
    void Free(void* block) override;

    // Sum of the sizes asked for by the live blocks of the heap.
    std::size_t GetUsedSize() const override;
    std::size_t GetPeakSize() const override;
    // Largest size that one Allocate can still get (0 when full); the fallback's
    // figure while no block is in place.
    std::size_t GetLargestFreeSize() const override;
    // Walks every chunk and checks links, sizes and counters: 1 when sound, 0 when damaged.
    // Without a block, the fallback's check.
    int Check() const override;
    std::size_t ReportLiveBlocks(LiveBlockVisitor visit, void* user) const override;

    std::size_t GetLiveCount() const { return liveCount_; }
    // Sum of the free chunk bytes (including chunk links).
    std::size_t GetFreeSize() const;
    bool Contains(const void* p) const;

private:
    struct Chunk;
    void* AllocateImpl(std::size_t size, std::size_t alignment, AllocTag tag, bool zero);
    Chunk* TakeChunk(std::size_t chunkSize);
    Chunk* TakeFromBins(std::size_t chunkSize);
    void ReleaseChunk(Chunk* c);
    void InsertFree(Chunk* c);
    void RemoveFree(Chunk* c);
    void FlushQuick();
    unsigned BinOf(std::size_t chunkSize) const;
    void Reset();
    // Raises the mark of the highest byte written in the block to p.
    void Touch(const void* p) {
        if (static_cast<const unsigned char*>(p) > touched_) touched_ = static_cast<const unsigned char*>(p);
    }

    static constexpr unsigned kQuickClasses = 32;  // chunk sizes 16 .. 512 in 16-byte steps

    IMemoryAllocator* fallback_;
    void* block_ = nullptr;        // the caller's block as given
    std::size_t blockSize_ = 0;
    unsigned char* base_ = nullptr;  // first chunk (aligned)
    unsigned char* end_ = nullptr;   // end sentinel chunk
    // Every byte of the block from here up (below the end sentinel) is still
    // zero and has never been handed out; the block's end when unknown.
    const unsigned char* touched_ = nullptr;
    const unsigned char* oldBase_ = nullptr;  // range of the last detached block
    const unsigned char* oldEnd_ = nullptr;
    unsigned alignShift_ = 4;
    unsigned minBlockShift_ = 4;
    unsigned bins_ = 16;
    uint32_t binMask_ = 0;
    Chunk* binHeads_[32] = {};
    mutable Chunk* quick_[kQuickClasses] = {};
    mutable bool hasQuick_ = false;
    std::size_t used_ = 0;
    std::size_t peak_ = 0;
    std::size_t liveCount_ = 0;
};

}  // namespace zngl
