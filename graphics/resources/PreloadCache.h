// The resource preload cache: up to 50 resources read whole at start-up and kept in the
// cache's own locked allocator, so screens that open often (CArchiveInputStream) read
// them from memory. Safe from any thread.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kPreloadCacheEntries = 50;

// Empties the cache: every entry's id -1 and size 0, its blocks returned to the cache's
// allocator. Returns 1.
int ResetPreloadCache();
// Start-up step: an empty cache.
bool InitPreloadCache();
void ShutdownPreloadCache();

// Reads a resource into the cache (nothing when it is there already). False when the
// resource is absent, the cache is full or its allocator has no room.
bool PreloadResource(int32_t id);
// Preloads a list; returns how many are in the cache afterwards.
int PreloadResources(std::span<const int32_t> ids);
// Copies a cached resource into the buffer (at most `size` bytes) and returns the
// resource's size; 0 when it is not cached.
std::size_t CopyPreloadedResource(int32_t id, void* buffer, std::size_t size);
// Size of a cached resource, 0 when it is not cached.
std::size_t GetPreloadedSize(int32_t id);
int GetPreloadedCount();
