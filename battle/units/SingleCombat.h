// The single-combat seam the unit rules ask: whether two units' leaders may
// duel now (asked by an attack, with its roll), and the duel itself (run by
// the single-combat command). The program installs the duel's rules and
// runner; a unit manager without them has no duels.
#pragma once

#include <cstdint>

namespace battle {

class CUnitFormation;

struct DuelOutcome {
    int32_t winner = -1;  // unit slots; -1 for a tie
    int32_t loser = -1;
    int32_t lifeDifference = 0;
};

class ISingleCombat {
public:
    virtual ~ISingleCombat() = default;
    // Whether the pair (first, second) may start a duel on this roll.
    virtual bool CanStartSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t roll) = 0;
    // Plays the duel; false when none took place.
    virtual bool RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second, DuelOutcome& out) = 0;
};


}  // namespace battle
