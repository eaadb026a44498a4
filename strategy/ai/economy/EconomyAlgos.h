// The strategic AI's internal-economy algorithms: transport of troops and
// goods between the force's cities, construction of new facilities, their
// extension, manufacture in the workshops, and the staffing of the talent
// facilities for search and recruitment. Each decides for the manager's
// current district and applies its decisions through the player's command
// routines (strategy/commands/).
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <memory>

#include "strategy/ai/StrategyAlgo.h"

struct FacilityBuildOrder;

// A loop that orders one facility after another stops after this many
// orders in one city, or when an order brought no progress.
inline constexpr int32_t kMaxOrdersPerCity = 12;

// What the construction algorithm calls for each order (the real command
// routine unless a test installs another).
using ConstructionOrderRoutine = bool (*)(CGameData& db, const FacilityBuildOrder& order);

// Construction: threat-driven buildings per city, income buildings for the
// district, then buildings by city type and by wanted city technologies, as
// far as the district's money goes.
class CStrategyKensetsuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
    // Returns the previous routine; null restores the real one.
    ConstructionOrderRoutine SetOrderRoutine(ConstructionOrderRoutine routine);

    // One order of a level-1 type in the city at the priority stage: an empty
    // used slot, else the planner's slot. The facility ordered, or -1 when no
    // slot was found or the order made no change.
    int32_t OrderFacility(int32_t city, int32_t type, int32_t stage);

private:
    ConstructionOrderRoutine routine_ = nullptr;
};

// Extension: raises the level of existing facilities (money facilities first
// when the district lacks money, then what city types and technology plans
// call for, then front-line facilities).
class CStrategyZouchikuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Manufacture: keeps the district's workshops busy with an officer and a
// product the city or the force lacks.
class CStrategySeizouAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Search and recruitment: staffs the talent facilities, orders one where a
// city needs it, and may first try secret plan 0 for an AI district.
class CStrategyTouyouTansakuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Transport: troops and goods from the district's cities that can spare them
// to the force's cities that need them, most urgent first.
class CStrategyYusouAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
    // Every city's flag word as a run sets it before sending: 0x10 next to a
    // reconnection target, 0x04 fits the war policy, 0x02 next to a player
    // city whose treaty is ending, 0x01 next to one of the force's targets
    // worth reinforcing towards (the lack bit 0x08 is set pass by pass). All
    // 0 without a district or force.
    void ListCityFlags(std::span<int32_t, 40> flags);
};

// Puts the economy algorithms into their manager entries.
void CreateEconomyAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out);
