/*
 * Manages one caller-supplied block as a heap of chunks lying end to end from base_ to end_. Each
 * chunk records its own size and that of the chunk before it, so ReleaseChunk can merge free
 * neighbours on both sides. A request tries a quick list of exactly its chunk size, then the size
 * bins, and then the bins again after FlushQuick has merged the quick chunks. Small freed chunks
 * wait on quick lists still marked in use, while larger ones merge at once. Until Initialize
 * succeeds, and after Detach, requests go to fallback_.
 */
#include "engine/CMemoryAllocator.h"

#include <algorithm>
#include <cstring>

#include "engine/BlockHeader.h"

namespace zngl {

using detail::BlockHeader;
using detail::HeaderOf;
using detail::kMaxAlignment;
using detail::kMaxRequest;

// Chunk link at the start of every chunk. Free chunks keep their list links in
// the bytes after it; quick-list chunks keep their next pointer there.
struct CMemoryAllocator::Chunk {
    uint64_t prevSize;   // size of the chunk before this one (0 for the first)
    // Chunk sizes are multiples of the grain, which is at least 16, so the low four bits are free
    // for flags.
    uint64_t sizeFlags;  // own size | flags
    Chunk* nextFree;     // valid only while free / on a quick list
    Chunk* prevFree;     // valid only while free
};

namespace {

constexpr uint64_t kInUse = 1;  // in use, or on a quick list
constexpr uint64_t kQuick = 2;  // on a quick list (freed, not yet merged)
constexpr uint64_t kFlagMask = 15;
constexpr std::size_t kLinkSize = 16;
// A chunk size, lead included: with a 16-byte grain the lead is 48, so requests up to 464 bytes
// use the quick lists.
constexpr std::size_t kQuickMax = 512;

inline std::size_t SizeOf(const void* c) {
    return static_cast<std::size_t>(static_cast<const uint64_t*>(c)[1] & ~kFlagMask);
}

// v must not be 0, for which the builtin's result is undefined.
inline unsigned FloorLog2(std::size_t v) {
    return static_cast<unsigned>(63 - __builtin_clzll(static_cast<unsigned long long>(v)));
}

}  // namespace

CMemoryAllocator::CMemoryAllocator() : fallback_(&GetDefaultAllocator()) {}

CMemoryAllocator::~CMemoryAllocator() = default;

void CMemoryAllocator::SetFallback(IMemoryAllocator* fallback) {
    // Null or this heap itself selects the default allocator; falling back to itself would recurse
    // without end.
    fallback_ = (fallback && fallback != this) ? fallback : &GetDefaultAllocator();
}

bool CMemoryAllocator::Contains(const void* p) const {
    auto* b = static_cast<const unsigned char*>(p);
    return base_ && b >= base_ && b < end_;
}

// Bin b holds chunks of 2^b up to 2^(b+1) - 1 units, and the last bin takes everything larger.
// With minBlockShift_ 4, a 192-byte chunk is 12 units and goes to bin 3, if there are that many
// bins.
unsigned CMemoryAllocator::BinOf(std::size_t chunkSize) const {
    const std::size_t units = chunkSize >> minBlockShift_;
    const unsigned b = units ? FloorLog2(units) : 0;
    return b < bins_ ? b : bins_ - 1;
}

void CMemoryAllocator::InsertFree(Chunk* c) {
    const unsigned b = BinOf(SizeOf(c));
    c->prevFree = nullptr;
    c->nextFree = binHeads_[b];
    if (binHeads_[b]) binHeads_[b]->prevFree = c;
    binHeads_[b] = c;
    binMask_ |= 1u << b;
}

void CMemoryAllocator::RemoveFree(Chunk* c) {
    // The bin is worked out from the size, so a chunk must be removed before its size changes.
    const unsigned b = BinOf(SizeOf(c));
    if (c->prevFree)
        c->prevFree->nextFree = c->nextFree;
    else
        binHeads_[b] = c->nextFree;
    if (c->nextFree) c->nextFree->prevFree = c->prevFree;
    if (!binHeads_[b]) binMask_ &= ~(1u << b);
}

// Forgets all lists and counts without touching the chunks; peak_ is left alone, so it survives
// Clear.
void CMemoryAllocator::Reset() {
    for (auto& h : binHeads_) h = nullptr;
    for (auto& q : quick_) q = nullptr;
    binMask_ = 0;
    hasQuick_ = false;
    used_ = 0;
    liveCount_ = 0;
}

bool CMemoryAllocator::Initialize(void* block, std::size_t size, unsigned alignShift, unsigned minBlockShift,
                                  unsigned bins) {
    // An attached block is given up first, so a call that then fails leaves the heap without one.
    if (base_) Detach();
    if (!block || alignShift < 4 || alignShift > 12 || minBlockShift < 4 || minBlockShift > 30 || bins < 1 ||
        bins > 32)
        return false;
    const std::size_t grain = std::size_t{1} << alignShift;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    if (size > UINTPTR_MAX - start) return false;
    const std::uintptr_t first = detail::AlignUp(start, grain);
    // With a 16-byte grain, a block of 1000 bytes at address 4104 gives first 4112 and stop 5104.
    // The end mark takes the last grain at 5088, which leaves 976 bytes for chunks.
    const std::uintptr_t stop = (start + size) & ~(static_cast<std::uintptr_t>(grain) - 1);
    const std::size_t lead = detail::AlignUp(kLinkSize + sizeof(BlockHeader), grain);
    if (stop < first || stop - first < lead + grain) return false;  // room for one chunk and the end mark
    alignShift_ = alignShift;
    minBlockShift_ = minBlockShift;
    bins_ = bins;
    block_ = block;
    blockSize_ = size;
    base_ = reinterpret_cast<unsigned char*>(first);
    end_ = reinterpret_cast<unsigned char*>(stop - grain);
    touched_ = end_;  // a caller's block may hold anything
    Reset();
    peak_ = 0;
    Clear();
    return true;
}

// Makes the whole range one free chunk again, which invalidates every block handed out from it.
// touched_ stays where it is, because the old blocks' bytes are still in memory.
void CMemoryAllocator::Clear() {
    if (!base_) return;
    Reset();
    auto* c = reinterpret_cast<Chunk*>(base_);
    c->prevSize = 0;
    c->sizeFlags = static_cast<uint64_t>(end_ - base_);
    auto* endMark = reinterpret_cast<Chunk*>(end_);
    endMark->prevSize = c->sizeFlags;
    // Marked in use, so merging and growing stop here and ReleaseChunk can look at the next chunk
    // without a bounds check.
    endMark->sizeFlags = kInUse;  // size 0: the end
    InsertFree(c);
}

// Takes the caller's word that the block is all zero, so that AllocateImpl clears only what lies
// below touched_. It belongs before the first allocation, since freed blocks leave their bytes
// behind.
void CMemoryAllocator::DeclareBlockZeroed() {
    if (!base_ || liveCount_ != 0 || used_ != 0) return;
    // Only the first chunk's link and free-list words have been written.
    touched_ = base_ + sizeof(Chunk);
}

void CMemoryAllocator::Detach() {
    if (!base_) return;
    // The old range is remembered so that Free and Reallocate can recognise late calls for its
    // blocks without reading memory that may be gone. Only the most recently detached range is
    // kept.
    oldBase_ = base_;
    oldEnd_ = end_ + kLinkSize;
    base_ = end_ = nullptr;
    touched_ = nullptr;
    block_ = nullptr;
    blockSize_ = 0;
    Reset();
}

// Merges c with its free neighbours and puts the result in a bin. No two free chunks ever stay
// adjacent, so one look each way is enough: freeing 96 bytes between free chunks of 64 and 128
// gives one chunk of 288.
void CMemoryAllocator::ReleaseChunk(Chunk* c) {
    std::size_t size = SizeOf(c);
    auto* bytes = reinterpret_cast<unsigned char*>(c);
    auto* next = reinterpret_cast<Chunk*>(bytes + size);
    if (!(next->sizeFlags & kInUse)) {
        RemoveFree(next);
        size += SizeOf(next);
    }
    // The first chunk has no predecessor to look at.
    if (bytes != base_) {
        auto* prev = reinterpret_cast<Chunk*>(bytes - c->prevSize);
        if (!(prev->sizeFlags & kInUse)) {
            RemoveFree(prev);
            size += SizeOf(prev);
            c = prev;
            bytes = reinterpret_cast<unsigned char*>(c);
        }
    }
    c->sizeFlags = size;
    // The following chunk must learn the new size, or its own release would step back to the wrong
    // place.
    reinterpret_cast<Chunk*>(bytes + size)->prevSize = size;
    InsertFree(c);
}

void CMemoryAllocator::FlushQuick() {
    if (!hasQuick_) return;
    for (auto& head : quick_) {
        Chunk* c = head;
        head = nullptr;
        while (c) {
            // Read before the release, because InsertFree overwrites nextFree.
            Chunk* next = c->nextFree;
            // Chunks still waiting in the quick lists keep kInUse, so this release cannot merge
            // one of them while it is linked there; they merge at their own turn.
            c->sizeFlags &= ~(kInUse | kQuick);
            ReleaseChunk(c);
            c = next;
        }
    }
    hasQuick_ = false;
}

CMemoryAllocator::Chunk* CMemoryAllocator::TakeFromBins(std::size_t cs) {
    const unsigned b = BinOf(cs);
    Chunk* found = nullptr;
    // Chunks in the request's own bin may be smaller than cs, so the bin is searched for the first
    // that fits.
    for (Chunk* c = binHeads_[b]; c; c = c->nextFree)
        if (SizeOf(c) >= cs) {
            found = c;
            break;
        }
    if (!found) {
        // Any chunk in a higher bin is large enough, so the lowest non-empty one serves. For b = 3
        // the mask clears bits 0 to 3.
        const uint32_t higher = b + 1 < 32 ? binMask_ & ~((2u << b) - 1) : 0;
        if (!higher) return nullptr;
        found = binHeads_[__builtin_ctz(higher)];
    }
    RemoveFree(found);
    const std::size_t have = SizeOf(found);
    const std::size_t lead = detail::AlignUp(kLinkSize + sizeof(BlockHeader), std::size_t{1} << alignShift_);
    auto* bytes = reinterpret_cast<unsigned char*>(found);
    // A rest too small for a lead could never be a chunk, so it stays with the block. With a lead
    // of 48 and cs 112, a chunk of 144 is used whole, while one of 176 leaves 64 free.
    if (have - cs >= lead) {  // split: the low part is used, the rest stays free
        auto* rest = reinterpret_cast<Chunk*>(bytes + cs);
        rest->prevSize = cs;
        rest->sizeFlags = have - cs;
        reinterpret_cast<Chunk*>(bytes + have)->prevSize = have - cs;
        InsertFree(rest);
        found->sizeFlags = cs | kInUse;
    } else {
        found->sizeFlags = have | kInUse;
    }
    return found;
}

CMemoryAllocator::Chunk* CMemoryAllocator::TakeChunk(std::size_t cs) {
    if (cs <= kQuickMax) {
        // One list per multiple of 16: a chunk of 64 uses index 3, one of 512 index 31. The size
        // matches exactly and kInUse is still set, so only kQuick has to go.
        Chunk*& head = quick_[(cs >> 4) - 1];
        if (Chunk* c = head) {
            head = c->nextFree;
            c->sizeFlags &= ~kQuick;
            return c;
        }
    }
    if (Chunk* c = TakeFromBins(cs)) return c;
    // Quick chunks are merged only when the bins fail; neighbours joined this way may be large
    // enough for the second try.
    if (!hasQuick_) return nullptr;
    FlushQuick();
    return TakeFromBins(cs);
}

void* CMemoryAllocator::AllocateImpl(std::size_t size, std::size_t alignment, AllocTag tag, bool zero) {
    if (!base_) {
        if (alignment <= 16)
            return zero ? fallback_->AllocateZeroed(size, tag) : fallback_->Allocate(size, tag);
        void* p = fallback_->AllocateAligned(size, alignment, tag);
        // The aligned call does not promise zeroed bytes, so they are cleared here.
        if (p && zero) std::memset(p, 0, size);
        return p;
    }
    // These limits also keep the size sum below from overflowing.
    if (size > kMaxRequest || !detail::IsPowerOfTwo(alignment) || alignment > kMaxAlignment) return nullptr;
    const std::size_t grain = std::size_t{1} << alignShift_;
    if (alignment < grain) alignment = grain;
    const std::size_t lead = detail::AlignUp(kLinkSize + sizeof(BlockHeader), grain);
    // The slack covers the worst shift to the alignment. With a 16-byte grain, 100 bytes need 148,
    // rounded to 160; aligned to 64 they need 196, rounded to 208.
    const std::size_t cs = detail::AlignUp(lead + size + (alignment - grain), grain);
    Chunk* c = TakeChunk(cs);
    if (!c) return nullptr;
    auto* bytes = reinterpret_cast<unsigned char*>(c);
    auto* user = reinterpret_cast<unsigned char*>(
        detail::AlignUp(reinterpret_cast<std::uintptr_t>(bytes) + lead, alignment));
    BlockHeader* h = HeaderOf(user);
    h->owner = this;
    h->size = size;
    h->tag = tag.tag;
    h->sub = tag.sub;
    // Free subtracts this to get from the record back to the chunk. For a chunk at 4096, lead 48
    // and alignment 64, the user block starts at 4160 and its record at 4128, so the offset is 16.
    h->offset = static_cast<uint32_t>(reinterpret_cast<unsigned char*>(h) - (bytes + kLinkSize));
    h->alignShift = static_cast<uint16_t>(FloorLog2(alignment));
    h->magic = detail::kBlockLive;
    // Counts the sizes asked for, without lead or padding; Check relies on that sum.
    used_ += size;
    if (used_ > peak_) peak_ = used_;
    ++liveCount_;
    // Bytes at or above the mark are still zero; the chunk and the next
    // chunk's link (the split's free rest, or its size word) are written now.
    if (zero && user < touched_) std::memset(user, 0, std::min<std::size_t>(size, static_cast<std::size_t>(touched_ - user)));
    Touch(bytes + SizeOf(c) + sizeof(Chunk));
    return user;
}

void* CMemoryAllocator::Allocate(std::size_t size, AllocTag tag) { return AllocateImpl(size, 16, tag, false); }

void* CMemoryAllocator::AllocateZeroed(std::size_t size, AllocTag tag) { return AllocateImpl(size, 16, tag, true); }

void* CMemoryAllocator::AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag) {
    // Checked here as well, because without a block AllocateImpl passes the request to fallback_
    // before its own check.
    if (!detail::IsPowerOfTwo(alignment) || alignment > kMaxAlignment) return nullptr;
    return AllocateImpl(size, alignment, tag, false);
}

// Resizes in place when the chunk, or the chunk with a free one after it, is large enough, and
// otherwise allocates, copies and frees. Null acts as Allocate. When no new block can be had the
// result is null and the old block stays valid.
void* CMemoryAllocator::Reallocate(void* block, std::size_t size, AllocTag tag) {
    if (!block) return Allocate(size, tag);
    BlockHeader* h = HeaderOf(block);
    if (!Contains(block)) {
        if (oldBase_ && static_cast<unsigned char*>(block) >= oldBase_ && static_cast<unsigned char*>(block) < oldEnd_)
            return nullptr;  // block of a detached heap
        if (h->magic != detail::kBlockLive || h->owner == this) return nullptr;
        // A size of 0, or having no heap to move the block into, leaves the work to the block's
        // owner.
        if (size == 0 || base_ == nullptr) return h->owner->Reallocate(block, size, tag);
        // A block of another allocator moves into this heap.
        void* fresh = AllocateImpl(size, std::size_t{1} << h->alignShift, tag, false);
        if (!fresh) return nullptr;
        std::memcpy(fresh, block, h->size < size ? h->size : size);
        h->owner->Free(block);
        return fresh;
    }
    if (h->magic != detail::kBlockLive || h->owner != this) return nullptr;
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    const std::size_t grain = std::size_t{1} << alignShift_;
    const std::size_t lead = detail::AlignUp(kLinkSize + sizeof(BlockHeader), grain);
    auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<unsigned char*>(h) - h->offset - kLinkSize);
    // need assumes that the user bytes start right after the lead, which holds only for alignments
    // up to the grain; stronger ones take the copying path.
    if (size <= kMaxRequest && (std::size_t{1} << h->alignShift) <= grain) {
        const std::size_t need = detail::AlignUp(lead + size, grain);
        std::size_t have = SizeOf(c);
        auto* bytes = reinterpret_cast<unsigned char*>(c);
        auto* next = reinterpret_cast<Chunk*>(bytes + have);
        // With a 16-byte grain, growing 100 bytes to 200 needs 256. A chunk of 160 and a free
        // neighbour of 128 make 288, and the 32 left over are too few to split off. A neighbour on
        // a quick list counts as in use.
        if (need > have && !(next->sizeFlags & kInUse) && have + SizeOf(next) >= need) {
            RemoveFree(next);  // grow into the free neighbour
            have += SizeOf(next);
            c->sizeFlags = have | kInUse;
            reinterpret_cast<Chunk*>(bytes + have)->prevSize = have;
            Touch(bytes + have + sizeof(Chunk));
        }
        if (need <= have) {
            if (have - need >= lead) {  // give the tail back
                auto* rest = reinterpret_cast<Chunk*>(bytes + need);
                rest->prevSize = need;
                rest->sizeFlags = (have - need) | kInUse;
                reinterpret_cast<Chunk*>(bytes + have)->prevSize = have - need;
                c->sizeFlags = need | kInUse;
                rest->sizeFlags &= ~kInUse;
                // Merges the tail with a free chunk behind it, if there is one.
                ReleaseChunk(rest);
            }
            used_ = used_ - h->size + size;
            if (used_ > peak_) peak_ = used_;
            h->size = size;
            h->tag = tag.tag;
            h->sub = tag.sub;
            return block;
        }
    }
    // Keeps the alignment the block was made with; the copy is limited to the smaller of the two
    // sizes.
    void* fresh = AllocateImpl(size, std::size_t{1} << h->alignShift, tag, false);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, h->size < size ? h->size : size);
    Free(block);
    return fresh;
}

void CMemoryAllocator::Free(void* block) {
    if (!block) return;
    auto* p = static_cast<unsigned char*>(block);
    BlockHeader* h = HeaderOf(block);
    if (!Contains(block)) {
        if (oldBase_ && p >= oldBase_ && p < oldEnd_) return;  // block of a detached heap: ignored
        // A live block of another allocator goes back to its owner, so blocks from fallback_ can
        // be freed here after a heap is attached.
        if (h->magic == detail::kBlockLive && h->owner != this) h->owner->Free(block);
        return;
    }
    // A block freed a second time is ignored as long as its record still reads kBlockFreed.
    if (h->magic != detail::kBlockLive || h->owner != this) return;  // not a live block of this heap
    auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<unsigned char*>(h) - h->offset - kLinkSize);
    h->magic = detail::kBlockFreed;
    // The size must be read before the chunk goes on a list: with 16-byte grain and alignment, the
    // list links overlay the record's owner and size.
    used_ -= h->size;
    --liveCount_;
    const std::size_t cs = SizeOf(c);
    if (cs <= kQuickMax) {
        // kInUse stays set, so neighbours do not merge with this chunk until FlushQuick clears it.
        c->sizeFlags |= kQuick;
        Chunk*& head = quick_[(cs >> 4) - 1];
        c->nextFree = head;
        head = c;
        hasQuick_ = true;
        return;
    }
    c->sizeFlags &= ~kInUse;
    ReleaseChunk(c);
}

std::size_t CMemoryAllocator::GetUsedSize() const { return used_; }

std::size_t CMemoryAllocator::GetPeakSize() const { return peak_; }

std::size_t CMemoryAllocator::GetLargestFreeSize() const {
    if (!base_) return fallback_->GetLargestFreeSize();
    // Merges the quick chunks first, so even this const query rearranges the free lists.
    const_cast<CMemoryAllocator*>(this)->FlushQuick();
    if (!binMask_) return 0;
    // Bin ranges ascend, so the largest chunk lies in the highest non-empty bin; that list is
    // unsorted and is searched to its end.
    const unsigned top = FloorLog2(binMask_);
    std::size_t best = 0;
    for (const Chunk* c = binHeads_[top]; c; c = c->nextFree)
        if (SizeOf(c) > best) best = SizeOf(c);
    const std::size_t lead = detail::AlignUp(kLinkSize + sizeof(BlockHeader), std::size_t{1} << alignShift_);
    return best > lead ? best - lead : 0;
}

// Sums whole chunks, leads included and quick lists too, so it exceeds what callers could actually
// ask for.
std::size_t CMemoryAllocator::GetFreeSize() const {
    std::size_t total = 0;
    for (unsigned b = 0; b < bins_; ++b)
        for (const Chunk* c = binHeads_[b]; c; c = c->nextFree) total += SizeOf(c);
    for (const Chunk* q : quick_)
        for (const Chunk* c = q; c; c = c->nextFree) total += SizeOf(c);
    return total;
}

// Answers 1 for a consistent heap and 0 at the first contradiction. It walks the chunks in address
// order, then the free lists, and compares the two counts with each other and with the running
// totals.
int CMemoryAllocator::Check() const {
    if (!base_) return fallback_->Check();
    const std::size_t grain = std::size_t{1} << alignShift_;
    const std::size_t lead = detail::AlignUp(kLinkSize + sizeof(BlockHeader), grain);
    std::size_t freeChunks = 0, live = 0, bytes = 0, quick = 0;
    uint64_t prevSize = 0;
    bool prevFree = false;
    const unsigned char* p = base_;
    while (p < end_) {
        const auto* c = reinterpret_cast<const Chunk*>(p);
        const std::size_t size = SizeOf(c);
        if (c->prevSize != prevSize || size < lead || size % grain != 0 ||
            size > static_cast<std::size_t>(end_ - p))
            return 0;
        const bool isFree = !(c->sizeFlags & kInUse);
        if (isFree) {
            if (prevFree) return 0;  // two free neighbours should have been merged
            ++freeChunks;
        } else if (c->sizeFlags & kQuick) {
            ++quick;
        } else {
            // The block record lies in the chunk's lead area.
            bool ok = false;
            // Alignment may have moved the record, so each 16-byte step is tried; a record counts
            // only if its stored offset names the place where it was found.
            for (std::size_t off = 0; off + kLinkSize + sizeof(BlockHeader) <= size; off += 16) {
                const auto* h = reinterpret_cast<const BlockHeader*>(p + kLinkSize + off);
                if (h->magic == detail::kBlockLive && h->offset == off && h->owner == this) {
                    if (kLinkSize + off + sizeof(BlockHeader) + h->size > size) return 0;
                    bytes += h->size;
                    ok = true;
                    break;
                }
                if (off >= kMaxAlignment) break;
            }
            if (!ok) return 0;
            ++live;
        }
        prevFree = isFree;
        prevSize = size;
        p += size;
    }
    if (p != end_) return 0;
    const auto* endMark = reinterpret_cast<const Chunk*>(end_);
    if (endMark->prevSize != prevSize || endMark->sizeFlags != kInUse) return 0;
    std::size_t listed = 0;
    for (unsigned b = 0; b < bins_; ++b) {
        // A bin's mask bit must be set exactly when its list is not empty, since TakeFromBins
        // follows the mask alone.
        if (((binMask_ >> b) & 1u) != (binHeads_[b] != nullptr)) return 0;
        for (const Chunk* c = binHeads_[b]; c; c = c->nextFree) {
            if ((c->sizeFlags & kInUse) || BinOf(SizeOf(c)) != b) return 0;
            if (c->nextFree && c->nextFree->prevFree != c) return 0;
            // Counting against the chunks found in the walk also ends the loop if a list runs in a
            // circle.
            if (++listed > freeChunks) return 0;
        }
    }
    std::size_t quickListed = 0;
    for (const Chunk* q : quick_)
        for (const Chunk* c = q; c; c = c->nextFree) {
            if ((c->sizeFlags & (kInUse | kQuick)) != (kInUse | kQuick)) return 0;
            if (++quickListed > quick) return 0;
        }
    return (listed == freeChunks && quickListed == quick && live == liveCount_ && bytes == used_) ? 1 : 0;
}

// Visits live blocks in address order and returns their number; a null visitor only counts.
// Without a block the answer is 0, and fallback_ is not asked.
std::size_t CMemoryAllocator::ReportLiveBlocks(LiveBlockVisitor visit, void* user) const {
    if (!base_) return 0;
    std::size_t n = 0;
    for (const unsigned char* p = base_; p < end_; p += SizeOf(p)) {
        const auto* c = reinterpret_cast<const Chunk*>(p);
        if (!(c->sizeFlags & kInUse) || (c->sizeFlags & kQuick)) continue;
        const std::size_t size = SizeOf(c);
        for (std::size_t off = 0; off + kLinkSize + sizeof(BlockHeader) <= size && off <= kMaxAlignment; off += 16) {
            const auto* h = reinterpret_cast<const BlockHeader*>(p + kLinkSize + off);
            if (h->magic == detail::kBlockLive && h->offset == off && h->owner == this) {
                if (visit)
                    visit(user, LiveBlock{reinterpret_cast<const unsigned char*>(h) + sizeof(BlockHeader), h->size,
                                          AllocTag{h->tag, h->sub}});
                ++n;
                break;
            }
        }
        // A size of 0 would keep the walk in place forever.
        if (SizeOf(p) == 0) break;
    }
    return n;
}

}  // namespace zngl
