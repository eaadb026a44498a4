/*
 * Serves memory from the C heap while keeping a byte budget, a peak, a live count and a circular
 * list of blocks, all guarded by one mutex. Each block is laid out as Link, optional padding,
 * BlockHeader, then the caller's bytes. AllocateImpl reserves budget, fills the header and links
 * the block; Free finds the start again through the header and undoes this. The header also names
 * the owner, which lets the free functions at the end work from a bare pointer.
 */
#include "engine/HeapAllocator.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/BlockHeader.h"

namespace zngl {

using detail::BlockHeader;
using detail::HeaderOf;
using detail::kMaxAlignment;
using detail::kMaxRequest;

CHeapAllocator::CHeapAllocator(std::size_t limit) : limit_(limit) {}

// Takes no lock, so no other thread may still be using the allocator. Pointers handed out earlier
// become dangling.
CHeapAllocator::~CHeapAllocator() {
    // Blocks still live at destruction are released with the allocator.
    Link* l = head_.next;
    while (l != &head_) {
        Link* n = l->next;
        // The Link sits at the start of the heap block, so freeing it releases everything; next
        // had to be read beforehand.
        std::free(l);
        l = n;
    }
}

void* CHeapAllocator::AllocateImpl(std::size_t size, std::size_t alignment, AllocTag tag, bool zero) {
    if (size > kMaxRequest || !detail::IsPowerOfTwo(alignment) || alignment > kMaxAlignment) return nullptr;
    if (alignment < 16) alignment = 16;
    // Room to slide the user address up. A multiple of 16 is at most 48 bytes short of a multiple
    // of 64, hence 64 - 16 = 48.
    const std::size_t extra = alignment > 16 ? alignment - 16 : 0;
    const std::size_t total = sizeof(Link) + sizeof(BlockHeader) + extra + size;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Written as a subtraction so that it cannot overflow; testing size > limit_ first keeps
        // it from wrapping. With limit 100, 80 used and 30 asked, 80 > 70 refuses. A limit of 0
        // means none.
        if (limit_ != 0 && (size > limit_ || used_ > limit_ - size)) return nullptr;
        used_ += size;  // reserve first so concurrent callers respect the limit
        if (used_ > peak_) peak_ = used_;
        ++count_;
    }
    auto* raw = static_cast<unsigned char*>(zero ? std::calloc(1, total) : std::malloc(total));
    if (!raw) {
        // The heap refused, so the bytes and count reserved above are handed back.
        std::lock_guard<std::mutex> lock(mutex_);
        used_ -= size;
        --count_;
        return nullptr;
    }
    unsigned char* payload = raw + sizeof(Link);
    auto userAddr = detail::AlignUp(reinterpret_cast<std::uintptr_t>(payload) + sizeof(BlockHeader), alignment);
    auto* user = reinterpret_cast<unsigned char*>(userAddr);
    BlockHeader* h = HeaderOf(user);
    h->owner = this;
    h->size = size;
    h->tag = tag.tag;
    h->sub = tag.sub;
    // Distance from payload to header, which Free needs to get back to the heap pointer. It is 0
    // without padding.
    h->offset = static_cast<uint32_t>(reinterpret_cast<unsigned char*>(h) - payload);
    h->alignShift = static_cast<uint16_t>(detail::Log2(alignment));
    h->magic = detail::kBlockLive;
    auto* link = reinterpret_cast<Link*>(raw);
    // Linked only once the header is complete, since Check and ReportLiveBlocks read it as soon as
    // the block is in the list. Adding at the tail keeps the list in linking order.
    std::lock_guard<std::mutex> lock(mutex_);
    link->next = &head_;
    link->prev = head_.prev;
    head_.prev->next = link;
    head_.prev = link;
    return user;
}

void* CHeapAllocator::Allocate(std::size_t size, AllocTag tag) { return AllocateImpl(size, 16, tag, false); }

void* CHeapAllocator::AllocateZeroed(std::size_t size, AllocTag tag) { return AllocateImpl(size, 16, tag, true); }

void* CHeapAllocator::AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag) {
    return AllocateImpl(size, alignment, tag, false);
}

// Always moves to a new block rather than resizing in place. Old and new count together for a
// moment, so with limit 100 a block of 60 cannot grow to 70. On failure the old block stays valid
// and owned by the caller.
void* CHeapAllocator::Reallocate(void* block, std::size_t size, AllocTag tag) {
    if (!block) return Allocate(size, tag);
    BlockHeader* h = HeaderOf(block);
    if (h->magic != detail::kBlockLive) return nullptr;
    // The owner's counters and list hold this block, so the owner has to do the work.
    if (h->owner != this) return h->owner->Reallocate(block, size, tag);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    // The stored shift restores the original alignment, for example 1 << 6 = 64.
    void* fresh = AllocateImpl(size, std::size_t{1} << h->alignShift, tag, false);
    if (!fresh) return nullptr;
    // Copies the smaller of the two sizes; bytes gained by growing are uninitialized.
    std::memcpy(fresh, block, h->size < size ? h->size : size);
    Free(block);
    return fresh;
}

void CHeapAllocator::Free(void* block) {
    if (!block) return;
    BlockHeader* h = HeaderOf(block);
    if (h->magic != detail::kBlockLive) return;  // not a live block: ignored
    if (h->owner != this) {
        h->owner->Free(block);
        return;
    }
    h->magic = detail::kBlockFreed;
    // Retraces AllocateImpl's layout: header minus offset gives payload, and payload minus the
    // Link gives the pointer malloc returned.
    unsigned char* payload = reinterpret_cast<unsigned char*>(h) - h->offset;
    auto* link = reinterpret_cast<Link*>(payload - sizeof(Link));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        link->prev->next = link->next;
        link->next->prev = link->prev;
        used_ -= h->size;
        --count_;
    }
    // Outside the lock, as the unlinked block can no longer be reached through the list. Its size
    // had to be read before this.
    std::free(link);
}

std::size_t CHeapAllocator::GetUsedSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return used_;
}

std::size_t CHeapAllocator::GetPeakSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
}

std::size_t CHeapAllocator::GetLargestFreeSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (limit_ == 0) return kMaxRequest;
    // The budget left, not a promise that the heap can supply it.
    return limit_ - used_;
}

std::size_t CHeapAllocator::GetLiveCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

// Returns 1 when back links, headers and totals all agree, and 0 at the first mismatch.
int CHeapAllocator::Check() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0, bytes = 0;
    for (const Link* l = head_.next; l != &head_; l = l->next) {
        if (l->next->prev != l) return 0;
        const auto* payload = reinterpret_cast<const unsigned char*>(l) + sizeof(Link);
        // The record lies within the alignment padding after the payload start.
        for (std::size_t off = 0;; off += 16) {
            const auto* h = reinterpret_cast<const BlockHeader*>(payload + off);
            // The list does not know the padding, so headers are probed every 16 bytes; requiring
            // offset == off makes a record confirm its own position.
            if (h->magic == detail::kBlockLive && h->offset == off && h->owner == this) {
                bytes += h->size;
                break;
            }
            if (off >= kMaxAlignment) return 0;
        }
        ++n;
    }
    return (n == count_ && bytes == used_) ? 1 : 0;
}

std::size_t CHeapAllocator::ReportLiveBlocks(LiveBlockVisitor visit, void* user) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const Link* l = head_.next; l != &head_; l = l->next) {
        const auto* payload = reinterpret_cast<const unsigned char*>(l) + sizeof(Link);
        for (std::size_t off = 0; off <= kMaxAlignment; off += 16) {
            const auto* h = reinterpret_cast<const BlockHeader*>(payload + off);
            if (h->magic == detail::kBlockLive && h->offset == off && h->owner == this) {
                // Runs with the mutex held, so the visitor must not allocate from or free to this
                // allocator. A null visitor just counts.
                if (visit) visit(user, LiveBlock{payload + off + sizeof(BlockHeader), h->size, AllocTag{h->tag, h->sub}});
                ++n;
                break;
            }
        }
    }
    return n;
}

// ---- block record helpers ----

IMemoryAllocator* BlockOwner(const void* block) {
    // Reads the bytes in front of the pointer, so block must be null or an address that was handed
    // out with such a header.
    if (!block) return nullptr;
    const BlockHeader* h = HeaderOf(block);
    return h->magic == detail::kBlockLive ? h->owner : nullptr;
}

std::size_t BlockSize(const void* block) {
    if (!block) return 0;
    const BlockHeader* h = HeaderOf(block);
    return h->magic == detail::kBlockLive ? h->size : 0;
}

AllocTag BlockTag(const void* block) {
    if (!block) return AllocTag{0, 0};
    const BlockHeader* h = HeaderOf(block);
    return h->magic == detail::kBlockLive ? AllocTag{h->tag, h->sub} : AllocTag{0, 0};
}

void FreeBlock(void* block) {
    if (IMemoryAllocator* owner = BlockOwner(block)) owner->Free(block);
}

IMemoryAllocator& GetDefaultAllocator() {
    // Built on first use and never destroyed, so it serves static constructors
    // and destructors of every other object too.
    alignas(CHeapAllocator) static unsigned char storage[sizeof(CHeapAllocator)];
    // Initialization of a local static runs once even when threads race to the first call.
    static CHeapAllocator* instance = ::new (storage) CHeapAllocator();
    return *instance;
}

}  // namespace zngl
