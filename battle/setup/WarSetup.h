// The war set-up: from the war phase's 20 army slots to a BattleSetup, and the
// hand-over to the battle runner.
#pragma once

#include <cstdint>
#include <span>

#include "battle/setup/BattleSetup.h"

class CGameData;

// What the war phase hands to the battle besides the record.
struct WarBattleArgs {
    int32_t firstRulerSlot = -1;
    int32_t lastRulerSlot = -1;
    int32_t quick = 0;
    int32_t playerSide = 0;
    int32_t foreignAttacker = 0;
};

// Runs one war battle from a built record and writes its result back: answers
// what the driver answers. Installed by the battle driver.
using WarBattleRunner = int32_t (*)(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> armySlots,
                                    const WarBattleArgs& args);
// Installs the runner (null removes it); returns the previous one.
WarBattleRunner SetWarBattleRunner(WarBattleRunner runner);

// Steps 1-6 of the war set-up: clears the record and fills side flags,
// plans, force values, reserves, leaders, strategists, unit entries, slot
// names and battlefield values. armySlots holds 20 army ids (-1 empty);
// plans the two sides' secret plans.
void BuildWarBattleSetup(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> armySlots,
                         std::span<const int32_t, 2> plans, int32_t mapCode, int32_t foreignAttacker);

// Builds the record and runs the battle through the installed runner; without
// a runner the missing operation is reported and no battle runs (0).
int32_t SetupBattleFromWar(CGameData& db, const int32_t* armySlots, const int32_t* plans, int32_t firstRulerSlot,
                           int32_t lastRulerSlot, int32_t mapCode, int32_t quick, int32_t playerSide,
                           int32_t foreignAttacker);

// What PrepareWarBattle decides before it builds the record.
struct WarBattleChoice {
    int32_t firstRulerSlot = -1;
    int32_t lastRulerSlot = -1;
    int32_t playerSide = 0;
    int32_t mapCode = -1;  // -1 when the target city has no battlefield
};
// Ruler slots, player side and map code of a war (sets each army's attacker flag).
WarBattleChoice ChooseWarBattle(CGameData& db, std::span<const int32_t, 20> armySlots);
// The war phase's entry: ChooseWarBattle, then SetupBattleFromWar.
int32_t PrepareWarBattle(CGameData& db, const int32_t* armySlots, const int32_t* plans, int32_t quick,
                         int32_t foreignAttacker);
