// The one engine system object.
//
//   zngl::EngineConfig cfg;
//   cfg.programRoot = "/opt/vexorqz";          // data/program folder, mounted as "program"
//   cfg.userRoot = "/home/me/Documents";       // optional, mounted as "user"
//   zngl::StartEngine(cfg);
//   zngl::GetDX9System()->GetFileSystem()->Open("QZ\\Scenario\\Scenario0.dat", 1, 0, &h);
//   zngl::StopEngine();
//
// Before StartEngine (and after StopEngine) GetDX9System() is null; callers then
// skip what needs it. The system allocator, the global locked allocators and the
// one lock work at any time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Thread.h"

namespace zngl {

class IMemoryAllocator;
class CFileSystem;

struct EngineConfig {
    std::string programRoot;  // native folder of the program data: first mount, named "program";
                              // relative game paths resolve under it. Empty: the working folder.
    std::string userRoot;     // native documents folder, mounted as "user" when not empty
};

class CDX9System {
public:
    // The system allocator (the System locked allocator).
    IMemoryAllocator& GetSystemAllocator();
    // The one critical section (recursive); every locked allocator and every safe
    // resource count uses it.
    CDX9CriticalSection& GetCriticalSection();
    void Lock();
    void Unlock();
    CFileSystem* GetFileSystem();

    // A new critical section with one reference, or null.
    CDX9CriticalSection* CreateCriticalSection();
    // A new started thread with one reference, or null. priorityIndex 0..6 (see
    // ThreadPriority; out of range is clamped); `unused` is ignored; the name is copied.
    CDX9SimpleThread* CreateThread(ThreadEntry entry, void* user, uint32_t stackSize, int priorityIndex,
                                   uint32_t unused, const char* name);

    const EngineConfig& GetConfig() const { return config_; }

private:
    friend bool StartEngine(const EngineConfig&);
    friend void StopEngine();
    explicit CDX9System(const EngineConfig& config);
    ~CDX9System();
    CDX9System(const CDX9System&) = delete;
    CDX9System& operator=(const CDX9System&) = delete;

    EngineConfig config_;
    CFileSystem* fileSystem_ = nullptr;
    CDX9CriticalSection* lock_ = nullptr;
};

// Starts the engine: builds the system object and its file system and mounts the
// configured roots. False when it is already running, or the program root (or a
// given user root) is not an existing folder.
bool StartEngine(const EngineConfig& config);
// Tears the system object down (open file handles are closed). Safe to call twice.
void StopEngine();
// The system object, or null before start and after stop.
CDX9System* GetDX9System();

// The system allocator, also before start (the same object GetSystemAllocator returns).
IMemoryAllocator& SystemAllocator();

// Scope guard on the engine system's one lock; works before start too.
class SystemLockGuard {
public:
    SystemLockGuard();
    ~SystemLockGuard();
    SystemLockGuard(const SystemLockGuard&) = delete;
    SystemLockGuard& operator=(const SystemLockGuard&) = delete;
};

}  // namespace zngl
