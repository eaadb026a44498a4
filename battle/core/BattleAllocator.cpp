/*
 * Holds one global pointer it does not own; the setter returns the old value so that nested scopes
 * can restore it.
 */
#include "battle/core/BattleAllocator.h"

namespace battle {
namespace {
zngl::IMemoryAllocator* g_battleAllocator = nullptr;
}

zngl::IMemoryAllocator* GetBattleAllocator() { return g_battleAllocator; }

zngl::IMemoryAllocator* SetBattleAllocator(zngl::IMemoryAllocator* allocator) {
    zngl::IMemoryAllocator* old = g_battleAllocator;
    g_battleAllocator = allocator;
    return old;
}

}  // namespace battle
