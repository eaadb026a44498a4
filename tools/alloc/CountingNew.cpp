#include "tools/alloc/CountingNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_allocations{0};
std::atomic<AllocationHook> g_hook{nullptr};

void Counted(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (AllocationHook hook = g_hook.load(std::memory_order_relaxed)) hook(size);
}

}  // namespace

int64_t CountedAllocations() { return g_allocations.load(std::memory_order_relaxed); }
void SetAllocationHook(AllocationHook hook) { g_hook.store(hook, std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    Counted(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The no-throw form too (the standard stable sort takes its buffer with it),
// so every delete frees what malloc gave.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Counted(size);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
