// The strategic AI's diplomacy: an AI district sends envoys to other forces
// (alliances and their extension, goods trades, surrender demands) and to the
// foreign tribes (goods purchases, raids on an enemy city, the withdrawal of a
// tribe's army marching on one of its cities). Every algorithm decides for the
// manager's current district, acts only for AI districts, and sends its envoy
// through the routine of the player's diplomacy or foreign-tribe command
// (strategy/commands/), so the envoy travels and is answered like the
// player's. A force with an envoy on the way to another force sends no second
// one to a force.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "strategy/ai/StrategyAlgo.h"

// Alliance (extension false) or extension of a running alliance (true): an
// AI force without allies proposes an alliance to one of the forces along its
// borders; a force whose alliance is about to run out proposes to extend it.
class CStrategyAllianceAlgoBase : public CStrategyBaseAlgo {
public:
    explicit CStrategyAllianceAlgoBase(bool extension) : extension_(extension) {}
    int32_t Decide(IForceMap* map) override;

private:
    bool extension_;
};
class CStrategyDoumeiAlgo : public CStrategyAllianceAlgoBase {
public:
    CStrategyDoumeiAlgo() : CStrategyAllianceAlgoBase(false) {}
};
class CStrategyDoumeiEnchouAlgo : public CStrategyAllianceAlgoBase {
public:
    CStrategyDoumeiEnchouAlgo() : CStrategyAllianceAlgoBase(true) {}
};

// Goods negotiation: while the force knows secret plan 7, it asks a force it
// may deal with for goods, trying captured officers, techniques, troops,
// food, money and treasures in that order.
class CStrategyBusshiKoushouAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Goods purchase: a district that needs food (else troops) and has the money
// buys from the nearest foreign tribe whose price it can pay.
class CStrategyBusshiKounyuuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Surrender demand: the force demands the surrender of at most one bordering
// force it overwhelms.
class CStrategyKankokuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Withdrawal request: for every city of the district on which a tribe's army
// marches, the district pays the tribe to withdraw it when it can.
class CStrategyTettaiYouseiAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Raid request: the district pays one foreign tribe to raid a city of an
// enemy along the force's borders (one request per run).
class CStrategyShuugekiYouseiAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// --- shared evaluations --------------------------------------------------------------------------
// The forces other than the force holding a city next to one of its cities
// (with attackOnly, only those the force may attack: no treaty of either kind
// toward them), in id order. Returns the count; 0 for a missing force.
int32_t ListBorderingForces(CGameData& db, int32_t force, bool attackOnly, std::span<int32_t, 40> out);
// Sorts the officers by politics, highest last, and returns the last (-1 when
// the list is empty).
int32_t PickTopPolitician(CGameData& db, std::span<int32_t> officers);
// The foreign forces 1-5 that exist, whose tribe entry exists and is open to
// calls, and that may act on some city against the force. Returns the count.
int32_t ListContactableForeignForces(CGameData& db, int32_t force, std::span<int32_t, 6> out);

// Puts the diplomacy algorithms into their manager entries.
void CreateDiplomacyAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out);
