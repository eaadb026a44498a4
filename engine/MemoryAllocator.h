// Allocator interface of the engine library. Every block carries its size and
// an allocation tag; a block is always freed through the allocator that made it.
// Failure returns null; nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zngl {

// The allocation tag record handed to every request. Game code uses {37, 0};
// the sound objects use {15, 0}.
struct AllocTag {
    int32_t tag = 37;
    int32_t sub = 0;
};

inline constexpr AllocTag kGameTag{37, 0};
inline constexpr AllocTag kSoundTag{15, 0};

// One live block as the live-block report sees it.
struct LiveBlock {
    const void* block;
    std::size_t size;  // size the caller asked for
    AllocTag tag;
};
// Called once per live block; `user` is passed through unchanged.
using LiveBlockVisitor = void (*)(void* user, const LiveBlock& block);

class IMemoryAllocator {
public:
    virtual ~IMemoryAllocator() = default;

    virtual void* Allocate(std::size_t size, AllocTag tag = kGameTag) = 0;
    virtual void* AllocateZeroed(std::size_t size, AllocTag tag = kGameTag) = 0;
    // alignment is a power of two.
    virtual void* AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag = kGameTag) = 0;
    // Null block allocates; size 0 frees and returns null. On failure the old block stays valid.
    virtual void* Reallocate(void* block, std::size_t size, AllocTag tag = kGameTag) = 0;
    // Null is ignored.
    virtual void Free(void* block) = 0;

    virtual std::size_t GetUsedSize() const = 0;
    virtual std::size_t GetPeakSize() const = 0;
    virtual std::size_t GetLargestFreeSize() const = 0;
    // Non-zero when the allocator is usable (and its bookkeeping is intact).
    virtual int Check() const = 0;

    // Calls `visit` for every live block and returns how many there were.
    // Allocators that keep no list report nothing.
    virtual std::size_t ReportLiveBlocks(LiveBlockVisitor visit, void* user) const {
        (void)visit;
        (void)user;
        return 0;
    }
};

// Every block made by an engine allocator carries its owner, size and tag.
// These read that record; the block must be live and come from an engine allocator.
IMemoryAllocator* BlockOwner(const void* block);
std::size_t BlockSize(const void* block);
AllocTag BlockTag(const void* block);
// Frees a block through the allocator that made it (null is ignored).
void FreeBlock(void* block);

// The process-heap allocator: always available, also before the engine starts,
// thread-safe, unlimited except by the machine. Fallback of every finite heap.
IMemoryAllocator& GetDefaultAllocator();

// Typed helpers: construct an object in memory of the given allocator and
// destroy it through the same allocator.
template <class T, class... Args>
T* New(IMemoryAllocator& a, Args&&... args);
template <class T>
void Delete(IMemoryAllocator& a, T* object);

}  // namespace zngl

#include <new>
#include <utility>

namespace zngl {
template <class T, class... Args>
T* New(IMemoryAllocator& a, Args&&... args) {
    void* p = a.AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), kGameTag);
    if (!p) return nullptr;
    return ::new (p) T(std::forward<Args>(args)...);
}
template <class T>
void Delete(IMemoryAllocator& a, T* object) {
    if (!object) return;
    object->~T();
    a.Free(object);
}
}  // namespace zngl
