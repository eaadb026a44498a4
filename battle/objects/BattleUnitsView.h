// The battle units as the battlefield objects see them: the side lists, a few
// of each unit's values and the one way to hurt it. The unit manager answers.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

namespace battle {

inline constexpr uint32_t kUnitThreatensHeadquarters = 0x40000;

class IBattleUnitsView {
public:
    virtual ~IBattleUnitsView() = default;
    // List 0 and 1: a side's units; 2: every unit. Entries are unit indexes 0-31.
    virtual int32_t ListCount(int32_t list) const = 0;
    virtual int32_t ListUnit(int32_t list, int32_t i) const = 0;
    virtual bool IsOutOfBattle(int32_t unit) const = 0;
    virtual int32_t Troops(int32_t unit) const = 0;
    virtual Vec2 Position(int32_t unit) const = 0;
    virtual Vec2 LeaderPosition(int32_t unit) const = 0;
    // The first soldiers' positions (arrow targets); false past the unit's soldiers.
    virtual bool SoldierPosition(int32_t unit, int32_t soldier, Vec2& out) const = 0;
    virtual int32_t Defence(int32_t unit) const = 0;
    virtual uint32_t Flags(int32_t unit) const = 0;
    // The unit's troop loss (wounded and the troops-lost statistic with it).
    virtual void TakeTroopLoss(int32_t unit, int32_t loss) = 0;
    // A side's value from the battle set-up that strengthens its forts' arrows.
    virtual int32_t SideValue(int32_t side) const = 0;
    // Adds to the box the position of every unit of the list that is in the
    // battle (it may hold more); false when no box can be given.
    virtual bool AddListPositions(int32_t list, PointBox& box) const = 0;
    // ORs into flags the flags of every unit of the list that is in the battle
    // (it may hold more); false when none can be given.
    virtual bool AddListFlags(int32_t list, uint32_t& flags) const = 0;
};

}  // namespace battle
