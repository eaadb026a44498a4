/*
 * Keeps whole resources in a fixed array guarded by one mutex. The used entries are the first
 * count slots; they are added at the end and leave only all together, in a reset. PreloadResource
 * reads from the archives with the mutex free and takes it again to store the result, while
 * lookups and copies run entirely under it.
 */
#include "graphics/resources/PreloadCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/SafeAllocators.h"
#include "frame/system/Log.h"
#include "graphics/resources/ResourceArchive.h"

namespace {

struct Entry {
    int32_t id = -1;
    std::size_t size = 0;
    void* data = nullptr;
};

struct Cache {
    std::mutex lock;
    Entry entries[kPreloadCacheEntries];
    int count = 0;
    zngl::IMemoryAllocator* allocator = nullptr;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

zngl::IMemoryAllocator& CacheAllocator() { return zngl::GetSafeAllocator(zngl::SafeAllocatorId::PreloadCache); }

Entry* FindLocked(Cache& c, int32_t id) {
    for (int i = 0; i < c.count; ++i)
        if (c.entries[i].id == id) return &c.entries[i];
    return nullptr;
}

}  // namespace

int ResetPreloadCache() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    for (Entry& e : c.entries) {
        // Blocks go back to the allocator that made them. It is still null only before the first
        // reset or preload, when no entry has data.
        if (e.data && c.allocator) c.allocator->Free(e.data);
        e = Entry{};
    }
    c.count = 0;
    c.allocator = &CacheAllocator();
    return 1;
}

bool InitPreloadCache() { return ResetPreloadCache() == 1; }

void ShutdownPreloadCache() { ResetPreloadCache(); }

bool PreloadResource(int32_t id) {
    Cache& c = TheCache();
    {
        // The lock ends with this block, so other threads can use the cache during the slow read.
        // Both tests are therefore repeated afterwards: with 49 entries, two threads loading
        // different ids can both pass here, but only one gets the last slot.
        std::lock_guard<std::mutex> guard(c.lock);
        if (FindLocked(c, id)) return true;
        if (c.count >= kPreloadCacheEntries) return false;
    }
    CResourceArchiveManager* archives = GetResourceArchiveManager();
    std::vector<uint8_t> bytes;
    if (!archives || !archives->ReadResource(id, bytes)) return false;
    std::lock_guard<std::mutex> guard(c.lock);
    if (FindLocked(c, id)) return true;  // another thread was quicker
    if (c.count >= kPreloadCacheEntries) return false;
    if (!c.allocator) c.allocator = &CacheAllocator();
    void* block = c.allocator->Allocate(bytes.size());
    if (!block) {
        GetErrLog().Writef("preload cache: no room for resource %d (%u bytes)\n", id, static_cast<unsigned>(bytes.size()));
        return false;
    }
    std::memcpy(block, bytes.data(), bytes.size());
    c.entries[c.count++] = {id, bytes.size(), block};
    return true;
}

int PreloadResources(std::span<const int32_t> ids) {
    for (int32_t id : ids) PreloadResource(id);
    return GetPreloadedCount();
}

std::size_t CopyPreloadedResource(int32_t id, void* buffer, std::size_t size) {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    const Entry* e = FindLocked(c, id);
    if (!e) return 0;
    // The copy stays under the lock because a reset could free the block. The full size is
    // returned even when less is copied: a 100-byte buffer for a 300-byte resource receives 100
    // bytes and the result is 300.
    if (buffer) std::memcpy(buffer, e->data, std::min(size, e->size));
    return e->size;
}

std::size_t GetPreloadedSize(int32_t id) { return CopyPreloadedResource(id, nullptr, 0); }

int GetPreloadedCount() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.count;
}
