// The strategic AI's war algorithms: sorties against neighbouring cities and
// punitive expeditions against foreign armies that march on the district.
// Both decide for the manager's current district and launch their armies
// through the launch of the player's sortie commands
// (strategy/commands/sortie/SortieLaunch.h), so an AI army is an army record
// like any other.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "strategy/ai/StrategyAlgo.h"

// Sorties: the district's cities that can spare an army and border a city
// worth taking become sources; each, weakest first, attacks its easiest
// neighbour when its troops, food and the expected defence allow it. A city
// that sent an army, or a joining city, rests until a later month.
class CStrategyShutsujinAlgo : public CStrategyBaseAlgo {
public:
    // 0 without a district or a source city, else the number of armies launched.
    int32_t Decide(IForceMap* map) override;
};

// Punitive war: a city on which a foreign army marches, strong enough to
// answer it, sends a punitive army against it, possibly joined by a
// neighbouring city of the same force.
class CStrategyToubatsuAlgo : public CStrategyBaseAlgo {
public:
    // The number of expeditions launched.
    int32_t Decide(IForceMap* map) override;
};

// Puts the war algorithms into their entries of the manager's table.
void CreateWarAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out);
