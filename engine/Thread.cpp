/*
 * Puts recursive mutexes and pthreads behind the engine's critical section and thread objects. One
 * process-wide mutex is built on first use, and a critical section points either at it or at a
 * mutex of its own. A thread's state lives in a shared block: Start fills it and hands a second
 * reference to the new thread, which runs the entry function and stores the exit code there.
 * Start, Wait and the destructor take the same mutex, so a thread is joined or detached at most
 * once.
 */
#include "engine/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "engine/SystemLock.h"

namespace zngl {

namespace detail {
std::recursive_mutex& SystemMutex() {
    // Never destroyed: locked allocators may be used from static destructors.
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    // The static is only a pointer, so no destructor runs for the mutex at exit; C++ runs this
    // initialisation once even when threads race here.
    static std::recursive_mutex* mutex = ::new (storage) std::recursive_mutex();
    return *mutex;
}
}  // namespace detail

// ---- critical section ----

struct CDX9CriticalSection::Impl {
    std::recursive_mutex own;
    std::recursive_mutex* mutex = &own;
};

CDX9CriticalSection::CDX9CriticalSection() : impl_(std::make_unique<Impl>()) {}

CDX9CriticalSection::CDX9CriticalSection(SystemTag) : impl_(std::make_unique<Impl>()) {
    // From here own stays idle: Enter, Leave and TryEnter go through the pointer and so contend
    // with direct users of SystemMutex.
    impl_->mutex = &detail::SystemMutex();
}

CDX9CriticalSection::~CDX9CriticalSection() = default;

void CDX9CriticalSection::Enter() { impl_->mutex->lock(); }
void CDX9CriticalSection::Leave() { impl_->mutex->unlock(); }
bool CDX9CriticalSection::TryEnter() { return impl_->mutex->try_lock(); }

CDX9CriticalSection* CDX9CriticalSection::WrapSystemLock() {
    IMemoryAllocator& a = GetDefaultAllocator();
    void* p = a.AllocateAligned(sizeof(CDX9CriticalSection), alignof(CDX9CriticalSection) < 16 ? 16 : alignof(CDX9CriticalSection));
    if (!p) return nullptr;
    auto* cs = ::new (p) CDX9CriticalSection(SystemTag{});
    cs->SetAllocator(&a);
    return cs;
}

// ---- thread ----

struct CDX9SimpleThread::Impl {
    ThreadEntry entry = nullptr;
    void* user = nullptr;
    char name[64] = {};
    int priority = 3;
    pthread_t thread{};
    bool started = false;
    bool joined = false;
    std::atomic<bool> running{false};
    uint32_t exitCode = 0xFFFFFFFFu;
    std::mutex waitMutex;
    std::shared_ptr<Impl> self;  // handed to the thread at its start
};

namespace {

// Nice values for the priority indexes idle .. time-critical.
constexpr int kNiceOfPriority[7] = {19, 10, 5, 0, -5, -10, -15};

void* ThreadTrampoline(void* arg) {
    // The thread keeps its state alive even if its object goes away first.
    std::shared_ptr<CDX9SimpleThread::Impl> keep = std::move(static_cast<CDX9SimpleThread::Impl*>(arg)->self);
    CDX9SimpleThread::Impl* impl = keep.get();
    char shortName[16] = {};
    // Linux refuses names over 15 bytes plus the terminator, so a 20-byte name is cut to its first
    // 15.
    std::memcpy(shortName, impl->name, std::min(std::strlen(impl->name), sizeof shortName - 1));
    if (shortName[0]) pthread_setname_np(pthread_self(), shortName);
    const int nice = kNiceOfPriority[impl->priority];
    if (nice != 0) {
        // Raising needs privileges the program usually lacks: a refusal is fine.
        const auto tid = static_cast<id_t>(syscall(SYS_gettid));
        (void)setpriority(PRIO_PROCESS, tid, nice);
    }
    impl->exitCode = impl->entry(impl->user);
    impl->running.store(false, std::memory_order_release);
    return nullptr;
}

}  // namespace

CDX9SimpleThread::CDX9SimpleThread() : impl_(std::make_shared<Impl>()) {}

CDX9SimpleThread::~CDX9SimpleThread() {
    std::lock_guard<std::mutex> lock(impl_->waitMutex);
    if (!impl_->started || impl_->joined) return;
    // A thread cannot join itself, so it is detached; its own reference keeps the state valid
    // until it ends.
    if (pthread_equal(impl_->thread, pthread_self())) {
        pthread_detach(impl_->thread);
    } else {
        pthread_join(impl_->thread, nullptr);
    }
    impl_->joined = true;
}

bool CDX9SimpleThread::Start(ThreadEntry entry, void* user, uint32_t stackSize, int priorityIndex,
                             const char* name) {
    // Held across pthread_create, so an early Wait from the new thread blocks until the thread
    // handle and started are set.
    std::lock_guard<std::mutex> lock(impl_->waitMutex);
    if (!entry || impl_->started) return false;
    impl_->entry = entry;
    impl_->user = user;
    impl_->priority = std::clamp(priorityIndex, 0, 6);
    if (name) std::memcpy(impl_->name, name, std::min(std::strlen(name), sizeof impl_->name - 1));

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    std::size_t stack = std::max<std::size_t>(stackSize, std::size_t{1} << 20);
    (void)pthread_attr_setstacksize(&attr, stack);
    // Set before the thread exists: set afterwards, it could overwrite the false stored by a
    // thread that had already ended.
    impl_->running.store(true, std::memory_order_release);
    // The new thread gets only a raw pointer, so the block holds a reference to itself until the
    // trampoline moves it out; a failed create must drop it, or the block would never be freed.
    impl_->self = impl_;
    const int rc = pthread_create(&impl_->thread, &attr, &ThreadTrampoline, impl_.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        impl_->self.reset();
        impl_->running.store(false);
        return false;
    }
    impl_->started = true;
    return true;
}

uint32_t CDX9SimpleThread::Wait() {
    std::lock_guard<std::mutex> lock(impl_->waitMutex);
    if (!impl_->started) return 0xFFFFFFFFu;
    if (!impl_->joined) {
        if (pthread_equal(impl_->thread, pthread_self())) return 0xFFFFFFFFu;  // a thread cannot wait for itself
        // Joining twice is undefined, hence the joined flag; the join also makes the thread's
        // plain write of exitCode visible here.
        pthread_join(impl_->thread, nullptr);
        impl_->joined = true;
    }
    return impl_->exitCode;
}

bool CDX9SimpleThread::IsRunning() const { return impl_->running.load(std::memory_order_acquire); }
bool CDX9SimpleThread::HasStarted() const { return impl_->started; }
const char* CDX9SimpleThread::GetName() const { return impl_->name; }
int CDX9SimpleThread::GetPriorityIndex() const { return impl_->priority; }

}  // namespace zngl
