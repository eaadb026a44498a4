// The scenes before a shown battle as the windowed program runs them: the
// council on the battle screen; the placing of a defender's armies stays the
// computer's until its own scene comes (the council's fade to black is then
// undone before the first battle frame). A battle without a display keeps
// the headless answers.
#pragma once

#include "battle/scene/BattleHarness.h"

class CGameData;

namespace battle::council {

class CCouncilScenes final : public IBattleScenes {
public:
    explicit CCouncilScenes(CGameData& db) : db_(db) {}
    CouncilAnswer RunCouncil(CBtlSceneManager& scene, BattleSetup& setup, int32_t callerValue) override;
    bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) override;

private:
    CGameData& db_;
    HeadlessBattleScenes headless_;
};

}  // namespace battle::council

// Installs the program's council scenes (windowed runs) over the game's
// database and puts the previous ones back.
void InstallCouncilScenes();
void RemoveCouncilScenes();
