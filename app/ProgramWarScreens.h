// The war phases' screens of the windowed program: the plan choice for a war
// the player's force fights without his ruler, and the screens around a
// shown battle. What has no screen yet answers as the headless screens do.
#pragma once

#include "strategy/turn/WarPhases.h"

class CProgramWarScreens final : public IWarScreens {
public:
    // The force's battle plans as cards, no cancel button; -1 when it has none.
    int32_t RunPlayerCouncil(CGameData& db, int32_t force, const WarSides& sides) override;
    void BeginShownBattle() override {}
    void EndShownBattle() override {}
    // Nothing is shown after the battle yet: the program's dialog for it comes with its own screen.
    void ShowAfterBattle(const AfterBattleRecord&) override {}
    // The computer's chance decides, as in the headless screens.
    int32_t DecideCapturedRuler(CGameData&, int32_t, int32_t) override { return -1; }
};

// Installs the program's war screens (windowed runs) and puts the previous ones back.
void InstallProgramWarScreens();
void RemoveProgramWarScreens();
