// The single-combat seam the unit rules ask: whether two units' leaders may
// duel now (asked by an attack, with its roll), and the duel itself (run by
// the single-combat command). The program installs the duel's rules and
// runner; a unit manager without them has no duels.
#pragma once

#include <array>
#include <cstdint>

namespace battle {

class CUnitFormation;
struct BattleState;

// The player's standing order for duels: the fourth delegation switch (1 the player
// plays, 0 handed to the computer) of the army slot on the player's side of the pair
// (slot0 the side-0 unit's army, slot1 the side-1 unit's), -1 when that slot is
// outside 0..19. A duel reads it when it is posted and carries it in its command,
// so a replay fights the duel under the switch the battle had, whatever the table
// holds by then.
int32_t PlayerDuelSwitch(const BattleState& s, int32_t slot0, int32_t slot1);
// The switch as the third argument of an offline duel command carries it (0: none
// carried, from a recording made before the command held it; the table is read then).
inline constexpr int32_t kDuelSwitchNotCarried = 0;
inline int32_t CarryDuelSwitch(int32_t duelSwitch) { return duelSwitch + 2; }
// The arguments of the duel command the engine posts for the pair (first the side-0
// unit): the two unit slots, then the player's side online, else the carried switch.
std::array<int32_t, 3> SingleCombatCommandArgs(const BattleState& s, const CUnitFormation& first,
                                               const CUnitFormation& second);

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
    // Plays the duel; false when none took place. carriedSwitch: the duel command's
    // PlayerDuelSwitch (CarryDuelSwitch), kDuelSwitchNotCarried to read the table now.
    virtual bool RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t carriedSwitch,
                                 DuelOutcome& out) = 0;
};


}  // namespace battle
