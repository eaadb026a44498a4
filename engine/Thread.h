// Critical sections and threads of the engine.
//
// CDX9CriticalSection is recursive (the owner may enter again). CDX9SimpleThread
// runs an entry function on its own thread; Wait blocks until it has ended and
// returns its exit code. Both are safe resources made by the system object
// (CDX9System::CreateCriticalSection / CreateThread) or directly.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Resource.h"

namespace zngl {

class CDX9CriticalSection : public CSafeResource {
public:
    CDX9CriticalSection();
    ~CDX9CriticalSection() override;
    void Enter();
    void Leave();
    bool TryEnter();

    // Wraps the engine system's one lock (used by the system object).
    static CDX9CriticalSection* WrapSystemLock();

private:
    struct Impl;
    struct SystemTag {};
    explicit CDX9CriticalSection(SystemTag);
    std::unique_ptr<Impl> impl_;
};

// Scope guard: enters in the constructor, leaves in the destructor.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CDX9CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~CriticalSectionLock() { cs_.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CDX9CriticalSection& cs_;
};

// Entry function of a thread: gets the user pointer, returns the exit code.
using ThreadEntry = uint32_t (*)(void* user);

// Priority indexes: 0 idle, 1 lowest, 2 below normal, 3 normal, 4 above normal,
// 5 highest, 6 time-critical. On Linux an index below normal lowers the thread's
// nice value; raising it above normal is tried and quietly skipped when the
// system does not allow it. Starting never fails because of the priority.
enum class ThreadPriority : int { Idle = 0, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

class CDX9SimpleThread : public CSafeResource {
public:
    CDX9SimpleThread();
    // Releasing the last reference of a running thread waits for it to end (when a
    // thread drops its own last reference, it is left to finish on its own).
    ~CDX9SimpleThread() override;

    // Starts the thread (once). The stack is at least 1 MiB (as a Windows thread
    // reserves at least that much) and at least stackSize. The name is copied
    // (the system sees at most 15 bytes of it). False when it could not start.
    bool Start(ThreadEntry entry, void* user, uint32_t stackSize, int priorityIndex, const char* name);
    // Waits until the thread has ended and returns its exit code (again on later
    // calls). Returns 0xFFFFFFFF when the thread never started.
    uint32_t Wait();
    bool IsRunning() const;
    bool HasStarted() const;
    const char* GetName() const;
    int GetPriorityIndex() const;

    struct Impl;  // opaque; shared with the running thread

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace zngl
