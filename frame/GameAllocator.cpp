/*
 * Forwards both calls to one engine allocator, so blocks taken here go back here.
 */
#include "frame/GameAllocator.h"

#include "engine/MemoryAllocator.h"
#include "engine/System.h"

void* AllocWithGameAllocator(std::size_t bytes) { return zngl::SystemAllocator().Allocate(bytes, zngl::kGameTag); }

void FreeWithGameAllocator(void* block) {
    if (block) zngl::SystemAllocator().Free(block);
}
