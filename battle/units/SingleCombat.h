// The single-combat seams the unit rules ask: whether two units' leaders may
// duel now (asked by an attack, with its roll), and the duel itself (run by
// the single-combat command). Until the duel is built the stand-in answers
// "no duel" and "no duel took place".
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

class NoSingleCombat final : public ISingleCombat {
public:
    bool CanStartSingleCombat(const CUnitFormation&, const CUnitFormation&, int32_t) override { return false; }
    bool RunSingleCombat(const CUnitFormation&, const CUnitFormation&, DuelOutcome&) override { return false; }
};

}  // namespace battle
