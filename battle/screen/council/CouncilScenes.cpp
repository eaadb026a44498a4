/*
 * Decides who answers before a battle: with a display the council and the deployment run as
 * screens over the game database, without one the held headless object answers. Installing puts
 * one object into the battle's scene slot and remembers what it displaced, so an install needs a
 * matching removal to bring that back.
 */
#include "battle/screen/council/CouncilScenes.h"

#include <memory>

#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/council/CouncilScene.h"
#include "battle/screen/deploy/UnitLocateScene.h"
#include "data/GameData.h"

namespace battle::council {

CouncilAnswer CCouncilScenes::RunCouncil(CBtlSceneManager& scene, BattleSetup& setup, int32_t callerValue) {
    if (!scene.Presentation().HasDisplay()) return headless_.RunCouncil(scene, setup, callerValue);
    CouncilAnswer answer;
    // A non-zero result means fight. callerValue plays no part here; it goes only to the headless
    // council.
    answer.fight = RunBattleCouncil(db_, scene, setup, answer.opponentFlag, answer.commentary) != 0;
    return answer;
}

bool CCouncilScenes::RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) {
    if (!scene.Presentation().HasDisplay()) {
        UndoCouncilFade();
        return headless_.RunDeployment(scene, placed, ai);
    }
    // The scene takes the council's fade to black over; 0 only when the wait
    // ended without a decision (the program closes).
    const int32_t placedByPlayer = deploy::RunUnitDeployment(db_, scene, ai, placed, scene.SceneArena());
    UndoCouncilFade();  // nothing left when the scene opened
    return placedByPlayer != 0;
}

}  // namespace battle::council

namespace {
std::unique_ptr<battle::council::CCouncilScenes> g_councilScenes;
battle::IBattleScenes* g_previousScenes = nullptr;
}  // namespace

void InstallCouncilScenes() {
    if (g_councilScenes) return;
    g_councilScenes = std::make_unique<battle::council::CCouncilScenes>(GetGameData());
    g_previousScenes = battle::SetBattleScenes(g_councilScenes.get());
}

void RemoveCouncilScenes() {
    if (!g_councilScenes) return;
    // The slot hands back its occupant only when something is swapped in, so the test follows the
    // swap. The object is freed last, once the slot no longer points at it.
    battle::IBattleScenes* current = battle::SetBattleScenes(g_previousScenes);
    if (current != g_councilScenes.get()) battle::SetBattleScenes(current);  // someone else's stays
    g_councilScenes.reset();
    g_previousScenes = nullptr;
}
