// The program-wide battle allocator slot: the arena the scene installs for one
// battle (null between battles). Pools, units and lists allocate from it.
#pragma once

namespace zngl {
class IMemoryAllocator;
}

namespace battle {

zngl::IMemoryAllocator* GetBattleAllocator();
// Installs the arena of a battle; null when the battle ends. Returns the previous one.
zngl::IMemoryAllocator* SetBattleAllocator(zngl::IMemoryAllocator* allocator);

// Installs an allocator for a scope and puts the previous one back.
class BattleAllocatorScope {
public:
    explicit BattleAllocatorScope(zngl::IMemoryAllocator* a) : previous_(SetBattleAllocator(a)) {}
    ~BattleAllocatorScope() { SetBattleAllocator(previous_); }
    BattleAllocatorScope(const BattleAllocatorScope&) = delete;
    BattleAllocatorScope& operator=(const BattleAllocatorScope&) = delete;

private:
    zngl::IMemoryAllocator* previous_;
};

}  // namespace battle
