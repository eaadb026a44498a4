// Blocks from the engine system object's allocator with the game's tag (37),
// for code that needs plain memory (the sound library's buffers).
#pragma once

#include <cstddef>

void* AllocWithGameAllocator(std::size_t bytes);  // null on failure
void FreeWithGameAllocator(void* block);          // null is ignored
