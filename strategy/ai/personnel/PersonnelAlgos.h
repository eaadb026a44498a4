// The strategic AI's personnel algorithms: what an AI district does with the
// prisoners its force holds and with subordinates it cannot pay, and how it
// hands out court ranks and stipend raises. Each decides for the manager's
// current district, acts only for AI forces, and applies its decisions
// through the routines of the player's commands (strategy/commands/).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "strategy/ai/StrategyAlgo.h"

class CPerson;

// Prisoner disposal: prisoners held in the force's cities are executed (a
// player force's people the force has held long enough, by chance) or
// released (those worth nothing to the district, and those bound elsewhere
// whose time is up). The ruler's favourites and close kin are never touched.
class CStrategyHoryoShobatsuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Subordinate dismissal: a district short of money lets officers go, the
// least attached and cheapest to lose first, until the shortfall is paid.
class CStrategyHaikaShobatsuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Court ranks: the force's ranks go to the officers the rank planner names;
// a present holder it names for no rank loses his. Runs only while the force
// has a vacant rank.
class CStrategyKanshakuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Stipend raises: officers of the district whose stipend lags behind what
// they deserve get one raise each while the district can afford it.
class CStrategyKazouAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// How firmly an officer is tied to his force's ruler: 4 when the ruler likes
// him, 2 when the force's story binds him to it, else 0 (the dismissal's
// first sort key while it sorts).
int32_t RulerAttachment(const CPerson& person);
// Whether the three officers of the historical story are spared the AI's
// prisoner disposal: while the historical course holds (progress mode other than 1).
bool AreStoryOfficersProtected(CGameData& db);

// Puts the personnel algorithms into their manager entries.
void CreatePersonnelAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out);
