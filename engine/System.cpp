/*
 * Starts and stops the single engine system object and hands out its file system, locks and
 * threads. StartEngine builds the object, mounts the roots and only then publishes the pointer
 * that GetDX9System returns; StopEngine withdraws the pointer before destroying the object. Start
 * and stop exclude each other through their own mutex, taken before the system lock.
 */
#include "engine/System.h"

#include <atomic>
#include <mutex>

#include "engine/FileSystem.h"
#include "engine/SafeAllocators.h"
#include "engine/SystemLock.h"

namespace zngl {

namespace {
// Changed only under the system lock, so a thread holding that lock sees the same pointer until it
// lets go.
std::atomic<CDX9System*> g_system{nullptr};
std::mutex g_startMutex;
}  // namespace

CDX9System::CDX9System(const EngineConfig& config) : config_(config) {}

// The engine's file system outlives every start and stop: a stream still holding
// it after StopEngine only meets closed handles, never freed memory.
namespace {
CFileSystem& EngineFileSystem() {
    alignas(CFileSystem) static unsigned char storage[sizeof(CFileSystem)];
    static CFileSystem* fs = ::new (storage) CFileSystem();
    return *fs;
}
}  // namespace

CDX9System::~CDX9System() {
    // The file system is shared by successive systems, so it is emptied here and not destroyed.
    if (fileSystem_) {
        fileSystem_->CloseAll();
        fileSystem_->UnmountAll();
    }
    SafeRelease(lock_);
}

IMemoryAllocator& CDX9System::GetSystemAllocator() { return SystemAllocator(); }

// lock_ is not null in a published system, because StartEngine gives up when it could not be
// obtained.
CDX9CriticalSection& CDX9System::GetCriticalSection() { return *lock_; }

void CDX9System::Lock() { detail::SystemMutex().lock(); }
void CDX9System::Unlock() { detail::SystemMutex().unlock(); }

CFileSystem* CDX9System::GetFileSystem() { return fileSystem_; }

CDX9CriticalSection* CDX9System::CreateCriticalSection() {
    return CreateResource<CDX9CriticalSection>(GetSystemAllocator());
}

CDX9SimpleThread* CDX9System::CreateThread(ThreadEntry entry, void* user, uint32_t stackSize, int priorityIndex,
                                           uint32_t unused, const char* name) {
    (void)unused;
    if (!entry) return nullptr;
    auto* thread = CreateResource<CDX9SimpleThread>(GetSystemAllocator());
    if (!thread) return nullptr;
    if (!thread->Start(entry, user, stackSize, priorityIndex, name)) {
        // Drops the only reference, which destroys the thread object and returns its memory to the
        // system allocator.
        thread->Release();
        return nullptr;
    }
    return thread;
}

bool StartEngine(const EngineConfig& config) {
    std::lock_guard<std::mutex> guard(g_startMutex);
    if (g_system) return false;
    IMemoryAllocator& heap = GetDefaultAllocator();
    void* memory = heap.AllocateAligned(sizeof(CDX9System), 16);
    if (!memory) return false;
    auto* system = ::new (memory) CDX9System(config);
    system->lock_ = CDX9CriticalSection::WrapSystemLock();
    system->fileSystem_ = &EngineFileSystem();
    system->fileSystem_->CloseAll();
    system->fileSystem_->UnmountAll();
    bool ok = system->lock_ && system->fileSystem_;
    // An empty program root falls back to the current directory, while an empty user root simply
    // leaves "user" unmounted.
    if (ok) ok = system->fileSystem_->Mount("program", config.programRoot.empty() ? "." : config.programRoot) == 0;
    if (ok && !config.userRoot.empty()) ok = system->fileSystem_->Mount("user", config.userRoot) == 0;
    if (!ok) {
        // The pointer is not yet published, so no other thread can reach this object; the
        // destructor also undoes a mount that succeeded before the other failed.
        system->~CDX9System();
        heap.Free(memory);
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(detail::SystemMutex());
    // The release store pairs with the acquire load in GetDX9System: a thread that sees the
    // pointer also sees the finished mounts.
    g_system.store(system, std::memory_order_release);
    return true;
}

void StopEngine() {
    std::lock_guard<std::mutex> guard(g_startMutex);
    CDX9System* system;
    {
        std::lock_guard<std::recursive_mutex> lock(detail::SystemMutex());
        system = g_system.exchange(nullptr);
    }
    if (!system) return;
    system->~CDX9System();
    GetDefaultAllocator().Free(system);
}

CDX9System* GetDX9System() { return g_system.load(std::memory_order_acquire); }

IMemoryAllocator& SystemAllocator() { return GetSafeAllocator(SafeAllocatorId::System); }

SystemLockGuard::SystemLockGuard() { detail::SystemMutex().lock(); }
SystemLockGuard::~SystemLockGuard() { detail::SystemMutex().unlock(); }

}  // namespace zngl
