// The battlefield object model: everything that can be pointed at, selected or
// attacked is an IBtlFocusableObj (units, soldiers, headquarters, forts,
// gates, points). Code holding one asks its kind, side and position.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

// Kind codes.
enum BtlObjKind : int32_t {
    kBtlObjUnit = 0,
    kBtlObjHeadQuarters = 1,
    kBtlObjFort = 2,
    kBtlObjGate = 3,
    kBtlObjPoint = 4,
    kBtlObjSoldier = 5,
};

// Sides of objects: 0 attacker, 1 defender, 2 neutral.
inline constexpr int32_t kNeutralSide = 2;

class IBtlFocusableObj {
public:
    virtual ~IBtlFocusableObj() = default;
    // One battle frame of the object's own behaviour.
    virtual void Update() = 0;
    // A unit-only state test; every battlefield object answers 0.
    virtual int32_t IsUnitFlagged(uint32_t flags) const {
        (void)flags;
        return 0;
    }
    virtual int32_t GetKind() const = 0;
    virtual int32_t GetSide() const = 0;
    virtual int32_t IsTargetable() const = 0;
    // Writes the world position (10 fraction bits) into out and returns it.
    virtual battle::Vec2& GetPosition(battle::Vec2& out) const = 0;
    // The battle unit slot 0-31 of a unit (kind 0); -1 for everything else.
    virtual int32_t GetUnitIndex() const { return -1; }
};

// Base of gates, forts, headquarters and points.
class CBtlBaseObj : public IBtlFocusableObj {
public:
    int32_t GetSide() const override { return side; }

    int32_t side = 0;            // written by the creator
    int32_t index = 0;           // number within its kind
    int32_t displayVariant = 2;  // 0 full size, 1 reduced, 2 not yet set
    int32_t refresh = 1;         // redraw the markers at the next Update
};

// A free target point made by the battle AI: never targetable.
class CBtlObjPoint : public CBtlBaseObj {
public:
    void Update() override {}
    int32_t GetKind() const override { return kBtlObjPoint; }
    int32_t IsTargetable() const override { return 0; }
    battle::Vec2& GetPosition(battle::Vec2& out) const override {
        out = position;
        return out;
    }

    battle::Vec2 position{};
};

// Point-table kind ranges: whether kind lies in group 0-21's half-open range.
// Groups 0, 3, 4 are headquarters points; 1, 2, 19-21 fort points; 7-10 gate points.
bool IsPointKindInGroup(int32_t group, int32_t kind);
// The [first, end) range of a group; {0, 0} outside 0-21.
struct PointKindRange {
    int32_t first;
    int32_t end;
};
PointKindRange GetPointKindRange(int32_t group);
inline constexpr int kPointKindGroups = 22;
