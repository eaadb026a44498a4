// The locked allocator and the program's 18 global locked allocators.
//
// CSafeMemoryAllocator is the size-bin heap (CMemoryAllocator) with every call
// made under the engine system's one critical section (a process-wide recursive
// lock that exists before the engine starts, so these allocators work at any time).
//
// A global instance has a reserve size: on its first use it takes a block of that
// size from the process heap and lays its heap over it. The operating system
// hands out the pages only as they are touched, so a large reserve costs address
// space, not memory. An instance made with reserve 0 has no block of its own:
// it serves from the fallback allocator until Initialize gives it one.
#pragma once

#include <cstddef>

#include "engine/CMemoryAllocator.h"

namespace zngl {

class CSafeMemoryAllocator final : public CMemoryAllocator {
public:
    // name: for reports. reserve: bytes taken from the process heap on first use (0 = none).
    explicit CSafeMemoryAllocator(const char* name = "", std::size_t reserve = 0);
    ~CSafeMemoryAllocator() override;

    bool Initialize(void* block, std::size_t size, unsigned alignShift = 4, unsigned minBlockShift = 4,
                    unsigned bins = 16) override;
    void Detach() override;
    void Clear() override;

    void* Allocate(std::size_t size, AllocTag tag = kGameTag) override;
    void* AllocateZeroed(std::size_t size, AllocTag tag = kGameTag) override;
    void* AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag = kGameTag) override;
    void* Reallocate(void* block, std::size_t size, AllocTag tag = kGameTag) override;
    void Free(void* block) override;
    std::size_t GetUsedSize() const override;
    std::size_t GetPeakSize() const override;
    std::size_t GetLargestFreeSize() const override;
    int Check() const override;
    std::size_t ReportLiveBlocks(LiveBlockVisitor visit, void* user) const override;

    const char* GetName() const { return name_; }
    std::size_t GetReserveSize() const { return reserve_; }

private:
    void EnsureReserve() const;

    const char* name_;
    std::size_t reserve_;
    mutable void* reserveBlock_ = nullptr;  // block taken from the process heap
    mutable bool reserveTried_ = false;
};

// The global locked allocators, named by use. Reserve sizes (MiB) in brackets;
// each is a real finite heap: a request that does not fit returns null.
enum class SafeAllocatorId : int {
    System = 0,          // [192] the system object's allocator: toolkit objects, sprites, screens, AI manager;
                         //       under the title it holds the display's buffers and the full-display
                         //       surfaces of the start-up screens open at once (9 MiB each at 1920 x 1200)
    Game,                // [96]  the game's default allocator: runs given no allocator, sort buffers,
                         //       version information, the database's deleted wrappers, script texts
    Strategy,            // [128] StrategyAllocator: strategy screens, 40 MiB event arena, 30 MiB
                         //       main-screen arena, 10 MiB and 2 MiB temporary arenas
    Battle,              // [448] the battle driver's three arenas (357 + 10 + 70 MiB) and set-up heaps
    Event,               // [16]  event scenes and their surfaces
    SoundManager,        // [64]  sound manager, device, music player and engine, every sound resource
    VoiceReader,         // [4]   reading one voice file: a block of exactly GetLargestFreeSize
    VoiceCache,          // [16]  the 24-entry voice cache
    PreloadCache,        // [64]  the resource preload cache (50 entries)
    WorkSurfaces,        // [48]  the three work surfaces (up to 1920 x 1440 x 4 bytes)
    Presentation,        // [16]  long-lived presentation objects made at start-up (animations, banners)
    StartupDialogs,      // [128] shared allocator of the start-up dialogs, online mode dialog, matching
    Collaboration,       // [64]  default of the collaboration page runners (full-display pages)
    Editor,              // [32]  data editor and user-made data runs
    Online,              // [16]  the online allocator: reply records, lists, parameter buffers, downloads
    OnlineDialogs,       // [32]  the online client's two dialogs and their widgets
    OnlineFrameBuffer,   // [64]  the online frame buffer object and its textures
    P2PLink,             // [4]   the peer-to-peer link manager and the network library's blocks
    Count                // = 18
};
inline constexpr int kSafeAllocatorCount = static_cast<int>(SafeAllocatorId::Count);
static_assert(kSafeAllocatorCount == 18);

// The global instance of an id (built on first use, never destroyed).
CSafeMemoryAllocator& GetSafeAllocator(SafeAllocatorId id);
// Reserve size in bytes of an id.
std::size_t GetSafeAllocatorReserve(SafeAllocatorId id);

// Shorthands used across the program.
inline CSafeMemoryAllocator& StrategyAllocator() { return GetSafeAllocator(SafeAllocatorId::Strategy); }
inline CSafeMemoryAllocator& GameAllocator() { return GetSafeAllocator(SafeAllocatorId::Game); }

}  // namespace zngl
