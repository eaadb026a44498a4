// Small pieces the battle tests share: an arena installed as the battle
// allocator, and a stand-in battlefield object of any kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/core/BattleAllocator.h"
#include "battle/objects/BtlObject.h"
#include "engine/CMemoryAllocator.h"

// A heap over a block of the given size, installed as the battle allocator
// while it lives.
class TestArena {
public:
    explicit TestArena(std::size_t bytes) : block_(bytes) {
        heap_.Initialize(block_.data(), block_.size());
        previous_ = battle::SetBattleAllocator(&heap_);
    }
    ~TestArena() {
        battle::SetBattleAllocator(previous_);
        heap_.Detach();
    }
    TestArena(const TestArena&) = delete;
    TestArena& operator=(const TestArena&) = delete;
    zngl::CMemoryAllocator& Heap() { return heap_; }

private:
    std::vector<uint8_t> block_;
    zngl::CMemoryAllocator heap_;
    zngl::IMemoryAllocator* previous_ = nullptr;
};

// A battlefield object with a fixed kind, side, index and position.
class FakeObject final : public IBtlFocusableObj {
public:
    FakeObject(int32_t kind = kBtlObjUnit, int32_t index = 0, int32_t side = 0, battle::Vec2 at = {})
        : kind_(kind), index_(index), side_(side), at_(at) {}
    void Update() override {}
    int32_t GetKind() const override { return kind_; }
    int32_t GetSide() const override { return side_; }
    int32_t IsTargetable() const override { return 1; }
    battle::Vec2& GetPosition(battle::Vec2& out) const override {
        out = at_;
        return out;
    }
    int32_t GetUnitIndex() const override { return kind_ == kBtlObjUnit ? index_ : -1; }
    void MoveTo(battle::Vec2 at) { at_ = at; }

private:
    int32_t kind_;
    int32_t index_;
    int32_t side_;
    battle::Vec2 at_;
};
