// The month's screens of a program with a display: every force map the month's turn or
// the month end asks for is a CForceMap, set up on the city for the computer's turns
// (player-turn flag 0) over an arena from the strategy allocator, opened and shown.
#pragma once

#include <cstdint>
#include <memory>

#include "strategy/turn/MonthTurnSteps.h"
#include "ui/ForceMapService.h"

namespace zngl {
class IMemoryAllocator;
}

class CWindowedMonthScreenProvider : public IMonthScreenProvider {
public:
    // allocator null: the strategy allocator.
    explicit CWindowedMonthScreenProvider(zngl::IMemoryAllocator* allocator = nullptr) : allocator_(allocator) {}

    // A map that cannot be set up (no arena) is logged; the turn then goes on without
    // one (true with a null map).
    bool CreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override;
    // The same with the player-turn flag set (the player's own turn).
    bool CreatePlayerForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override;
    // After a display change: the strategy phase is torn down and set up again around
    // the new map.
    bool RecreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override;
    // Maps made so far (tests).
    int32_t Made() const { return made_; }

protected:
    bool MakeForceMap(CGameData& db, int32_t city, int32_t playerTurn, std::unique_ptr<IForceMap>& out);
    zngl::IMemoryAllocator* Allocator() const;
    zngl::IMemoryAllocator* allocator_;
    int32_t made_ = 0;
};
