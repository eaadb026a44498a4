#include "engine/SafeAllocators.h"

#include <mutex>
#include <new>

#include "engine/SystemLock.h"

namespace zngl {

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
constexpr std::size_t kMiB = std::size_t{1} << 20;

struct SafeAllocatorSpec {
    const char* name;
    std::size_t mebibytes;
};

// Reserve sizes: the figures follow the largest arenas each user takes at once
// (see SafeAllocators.h), with room for the objects around them.
constexpr SafeAllocatorSpec kSpecs[kSafeAllocatorCount] = {
    {"System", 192},        {"Game", 96},          {"Strategy", 128},      {"Battle", 448},
    {"Event", 16},          {"SoundManager", 64},  {"VoiceReader", 4},     {"VoiceCache", 16},
    {"PreloadCache", 64},   {"WorkSurfaces", 48},  {"Presentation", 16},   {"StartupDialogs", 128},
    {"Collaboration", 64},  {"Editor", 32},        {"Online", 16},         {"OnlineDialogs", 32},
    {"OnlineFrameBuffer", 64}, {"P2PLink", 4},
};
}  // namespace

CSafeMemoryAllocator::CSafeMemoryAllocator(const char* name, std::size_t reserve)
    : name_(name ? name : ""), reserve_(reserve) {}

CSafeMemoryAllocator::~CSafeMemoryAllocator() {
    Lock lock(detail::SystemMutex());
    CMemoryAllocator::Detach();
    if (reserveBlock_) GetDefaultAllocator().Free(reserveBlock_);
    reserveBlock_ = nullptr;
}

void CSafeMemoryAllocator::EnsureReserve() const {
    // Called under the lock. The reserve is taken once, on first use.
    if (reserveTried_) return;
    reserveTried_ = true;
    if (reserve_ == 0 || IsInitialized()) return;
    // Zeroed by the system as its pages are first touched (calloc of a large
    // block): the heap then never writes a page before a caller uses it.
    reserveBlock_ = GetDefaultAllocator().AllocateZeroed(reserve_, AllocTag{0, 0});
    if (!reserveBlock_) return;  // stays on the fallback allocator
    auto* self = const_cast<CSafeMemoryAllocator*>(this);
    if (!self->CMemoryAllocator::Initialize(reserveBlock_, reserve_, 4, 4, 16)) {
        GetDefaultAllocator().Free(reserveBlock_);
        reserveBlock_ = nullptr;
        return;
    }
    self->DeclareBlockZeroed();
}

bool CSafeMemoryAllocator::Initialize(void* block, std::size_t size, unsigned alignShift, unsigned minBlockShift,
                                      unsigned bins) {
    Lock lock(detail::SystemMutex());
    reserveTried_ = true;  // a caller's block replaces the reserve
    return CMemoryAllocator::Initialize(block, size, alignShift, minBlockShift, bins);
}

void CSafeMemoryAllocator::Detach() {
    Lock lock(detail::SystemMutex());
    reserveTried_ = true;
    CMemoryAllocator::Detach();
}

void CSafeMemoryAllocator::Clear() {
    Lock lock(detail::SystemMutex());
    CMemoryAllocator::Clear();
}

void* CSafeMemoryAllocator::Allocate(std::size_t size, AllocTag tag) {
    Lock lock(detail::SystemMutex());
    EnsureReserve();
    return CMemoryAllocator::Allocate(size, tag);
}

void* CSafeMemoryAllocator::AllocateZeroed(std::size_t size, AllocTag tag) {
    Lock lock(detail::SystemMutex());
    EnsureReserve();
    return CMemoryAllocator::AllocateZeroed(size, tag);
}

void* CSafeMemoryAllocator::AllocateAligned(std::size_t size, std::size_t alignment, AllocTag tag) {
    Lock lock(detail::SystemMutex());
    EnsureReserve();
    return CMemoryAllocator::AllocateAligned(size, alignment, tag);
}

void* CSafeMemoryAllocator::Reallocate(void* block, std::size_t size, AllocTag tag) {
    Lock lock(detail::SystemMutex());
    EnsureReserve();
    return CMemoryAllocator::Reallocate(block, size, tag);
}

void CSafeMemoryAllocator::Free(void* block) {
    Lock lock(detail::SystemMutex());
    CMemoryAllocator::Free(block);
}

std::size_t CSafeMemoryAllocator::GetUsedSize() const {
    Lock lock(detail::SystemMutex());
    return CMemoryAllocator::GetUsedSize();
}

std::size_t CSafeMemoryAllocator::GetPeakSize() const {
    Lock lock(detail::SystemMutex());
    return CMemoryAllocator::GetPeakSize();
}

std::size_t CSafeMemoryAllocator::GetLargestFreeSize() const {
    Lock lock(detail::SystemMutex());
    EnsureReserve();
    return CMemoryAllocator::GetLargestFreeSize();
}

int CSafeMemoryAllocator::Check() const {
    Lock lock(detail::SystemMutex());
    EnsureReserve();
    return CMemoryAllocator::Check();
}

std::size_t CSafeMemoryAllocator::ReportLiveBlocks(LiveBlockVisitor visit, void* user) const {
    Lock lock(detail::SystemMutex());
    return CMemoryAllocator::ReportLiveBlocks(visit, user);
}

std::size_t GetSafeAllocatorReserve(SafeAllocatorId id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kSafeAllocatorCount) return 0;
    return kSpecs[i].mebibytes * kMiB;
}

CSafeMemoryAllocator& GetSafeAllocator(SafeAllocatorId id) {
    // Built together on first use and never destroyed, so they serve static
    // constructors and destructors too. Each takes its reserve on its own first use.
    struct Table {
        alignas(CSafeMemoryAllocator) unsigned char storage[kSafeAllocatorCount][sizeof(CSafeMemoryAllocator)];
        CSafeMemoryAllocator* items[kSafeAllocatorCount];
        Table() {
            for (int i = 0; i < kSafeAllocatorCount; ++i)
                items[i] = ::new (storage[i]) CSafeMemoryAllocator(kSpecs[i].name, kSpecs[i].mebibytes * kMiB);
        }
    };
    alignas(Table) static unsigned char tableStorage[sizeof(Table)];
    static Table* table = ::new (tableStorage) Table();
    int i = static_cast<int>(id);
    if (i < 0 || i >= kSafeAllocatorCount) i = static_cast<int>(SafeAllocatorId::Game);
    return *table->items[i];
}

}  // namespace zngl
