#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/HeapAllocator.h"
#include "engine/Resource.h"
#include "engine/Thread.h"

namespace zngl {
namespace {

struct Counted : CResource {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
};

struct SafeCounted : CSafeResource {
    explicit SafeCounted(int* destroyed) : destroyed_(destroyed) {}
    ~SafeCounted() override { ++*destroyed_; }
    int* destroyed_;
};

// A resource whose final release only records the call (it owns its memory itself).
struct Recording : CResource {
    void OnFinalRelease() override { ++finalReleases; }
    int finalReleases = 0;
};

// A second base placed first, so the resource part does not start the object.
struct Padding {
    virtual ~Padding() = default;
    char bytes[40] = {};
};
struct MultiBase : Padding, CSafeResource {
    explicit MultiBase(int* destroyed) : destroyed_(destroyed) {}
    ~MultiBase() override { ++*destroyed_; }
    int* destroyed_;
};

TEST(EngineResource, LastReleaseDestroysAndFreesThroughItsAllocator) {
    CHeapAllocator heap;
    int destroyed = 0;
    Counted* r = CreateResource<Counted>(heap, &destroyed);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->IsSafe());
    EXPECT_EQ(r->GetRefCount(), 1);
    EXPECT_EQ(r->GetAllocator(), &heap);
    EXPECT_EQ(r->AddRef(), 2);
    EXPECT_EQ(r->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(heap.GetLiveCount(), 1u);
    EXPECT_EQ(r->Release(), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(heap.GetLiveCount(), 0u);
}

TEST(EngineResource, SafeResourceWithASecondBaseFreesTheWholeObject) {
    CHeapAllocator heap;
    int destroyed = 0;
    MultiBase* r = CreateResource<MultiBase>(heap, &destroyed);
    ASSERT_NE(r, nullptr);
    CResource* asResource = r;
    EXPECT_NE(static_cast<void*>(asResource), static_cast<void*>(r));
    EXPECT_TRUE(asResource->IsSafe());
    asResource->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(heap.GetLiveCount(), 0u);  // the block freed is the one allocated
}

TEST(EngineResource, OwnedResourceAndOverRelease) {
    Recording r;  // on the stack: final release does the override's work only
    EXPECT_EQ(r.Release(), 0);
    EXPECT_EQ(r.finalReleases, 1);
    EXPECT_EQ(r.Release(), 0);  // past zero: ignored, no second final release
    EXPECT_EQ(r.finalReleases, 1);
}

TEST(EngineResource, SafeCountsFromManyThreads) {
    CHeapAllocator heap;
    int destroyed = 0;
    SafeCounted* r = CreateResource<SafeCounted>(heap, &destroyed);
    ASSERT_NE(r, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([r] {
            for (int i = 0; i < 10000; ++i) {
                r->AddRef();
                r->Release();
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(r->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    r->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(EngineThread, RunsAndWaitReturnsTheExitCode) {
    CDX9SimpleThread thread;
    std::atomic<int> ran{0};
    ASSERT_TRUE(thread.Start(
        [](void* user) -> uint32_t {
            static_cast<std::atomic<int>*>(user)->fetch_add(1);
            return 1234;
        },
        &ran, 0x10000, 6, "ATStreamEngine-with-a-long-name"));
    EXPECT_TRUE(thread.HasStarted());
    EXPECT_EQ(thread.Wait(), 1234u);
    EXPECT_EQ(thread.Wait(), 1234u);  // again: same code
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_STREQ(thread.GetName(), "ATStreamEngine-with-a-long-name");
    EXPECT_EQ(thread.GetPriorityIndex(), 6);
    EXPECT_FALSE(thread.Start([](void*) -> uint32_t { return 0; }, nullptr, 0, 3, "again"));  // only once
}

TEST(EngineThread, EveryPriorityIndexStarts) {
    for (int priority = -1; priority <= 7; ++priority) {
        CDX9SimpleThread thread;
        ASSERT_TRUE(thread.Start([](void*) -> uint32_t { return 7; }, nullptr, 0, priority, "p")) << priority;
        EXPECT_EQ(thread.Wait(), 7u);
        EXPECT_GE(thread.GetPriorityIndex(), 0);
        EXPECT_LE(thread.GetPriorityIndex(), 6);
    }
    CDX9SimpleThread never;
    EXPECT_EQ(never.Wait(), 0xFFFFFFFFu);
    EXPECT_FALSE(never.Start(nullptr, nullptr, 0, 3, "null entry"));
}

TEST(EngineCriticalSection, GuardsSharedStateAndIsRecursive) {
    CDX9CriticalSection cs;
    long counter = 0;
    struct Ctx {
        CDX9CriticalSection* cs;
        long* counter;
    } ctx{&cs, &counter};
    std::vector<CDX9SimpleThread> threads(4);
    for (auto& t : threads)
        ASSERT_TRUE(t.Start(
            [](void* user) -> uint32_t {
                auto* c = static_cast<Ctx*>(user);
                for (int i = 0; i < 20000; ++i) {
                    CriticalSectionLock outer(*c->cs);
                    CriticalSectionLock inner(*c->cs);  // entering twice does not block
                    ++*c->counter;
                }
                return 0;
            },
            &ctx, 0, 3, "worker"));
    for (auto& t : threads) t.Wait();
    EXPECT_EQ(counter, 80000);
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
}

TEST(EngineCriticalSection, TryEnterFailsWhileAnotherThreadHoldsIt) {
    CDX9CriticalSection cs;
    std::atomic<int> state{0};
    std::thread holder([&] {
        cs.Enter();
        state = 1;
        while (state.load() != 2) std::this_thread::yield();
        cs.Leave();
    });
    while (state.load() != 1) std::this_thread::yield();
    EXPECT_FALSE(cs.TryEnter());
    state = 2;
    holder.join();
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
}

}  // namespace
}  // namespace zngl
