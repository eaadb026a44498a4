// A battle without a screen: the arenas, the battlefield opened without
// pictures (map view tables, objects, grid), the scene begun and set up from a
// set-up record, then run at full speed or frame by frame, and released. The
// tests and benchmarks use it; the battle driver wraps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <vector>

#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/directions/BattleDirectionTarget.h"
#include "battle/directions/BtlDirectionManager.h"
#include "battle/duel/DuelRunner.h"
#include "battle/units/UnitManager.h"
#include "engine/CMemoryAllocator.h"
#include "platform/LargeBlock.h"

namespace battle {

class BtlAlgoManager;

// What the council settled: whether the battle is fought (false: the player
// called it off, which is no failure), the flag of the opponent's start (the
// scene keeps it) and whether the battle commentary runs.
struct CouncilAnswer {
    bool fight = true;
    int32_t opponentFlag = 0;
    int32_t commentary = 0;
};

// The scenes the player sees before a battle: the council (a battle with his
// ruler in it that is not quick) and, when he defends, the placing of his
// ruler's armies. The headless form answers as the computer would: the
// council accepted with the set-up's plans and no commentary, the ruler's
// armies placed by the defender's automatic deployment.
class IBattleScenes {
public:
    virtual ~IBattleScenes() = default;
    // The council over the set-up scene; it may change the set-up's secret
    // plans, which the harness hands with the commentary to the scene before
    // its first tick.
    virtual CouncilAnswer RunCouncil(CBtlSceneManager& scene, BattleSetup& setup, int32_t callerValue) = 0;
    // Places the ruler slots' entries (their entryPlacement codes in placed)
    // over the set-up scene; false: the scene ended without a decision (the
    // program closes) and the battle does not start.
    virtual bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) = 0;
};
class HeadlessBattleScenes final : public IBattleScenes {
public:
    CouncilAnswer RunCouncil(CBtlSceneManager&, BattleSetup&, int32_t) override { return {}; }
    bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) override;
};
// Answers from its fields and counts the calls.
class ScriptedBattleScenes final : public IBattleScenes {
public:
    // Writes councilPlans into the set-up's plans (a -2 leaves that side's).
    CouncilAnswer RunCouncil(CBtlSceneManager& scene, BattleSetup& setup, int32_t callerValue) override;
    // Every ruler slot's used entry gets the code (the failure changes nothing).
    bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) override;
    bool councilFight = true;
    int32_t councilOut = 0;
    int32_t councilCommentary = 0;
    std::array<int32_t, 2> councilPlans{-2, -2};
    bool deploymentOk = true;
    int32_t deploymentCode = 1;
    int32_t councils = 0, deployments = 0, lastCallerValue = -1;
};

// A command a script posts for a side when the battle reaches its frame.
struct ScriptedCommand {
    int32_t frame = 0;
    int32_t side = 0;
    int32_t kind = 0;
    std::array<int32_t, 3> args{};
};
// The commands of a battle as its two logs held them (log 0 normal, 1 pause; rows per side).
struct CommandRecording {
    std::array<std::array<std::vector<BattleCommand>, 2>, 2> logs;
};

struct HarnessOptions {
    int32_t firstRulerSlot = -1;
    int32_t lastRulerSlot = -1;
    int32_t quick = 1;
    int32_t playerSide = 0;
    int32_t practice = 0;
    // The battle AI: 0 none, 1 deciding for every side no player commands
    // (the defender placed by it first), 2 set up and updating but deciding nothing (replays).
    int32_t ai = 0;
    // The player's scenes before the battle (the driver's; null: none, and the
    // defender placed by the AI unless the player's ruler leads side 1) and the
    // value the caller hands the council.
    IBattleScenes* scenes = nullptr;
    int32_t callerValue = 0;
};

class BattleHarness {
public:
    // arenaBytes: the main arena (reserved at Start, not before).
    BattleHarness(CGameData& db, IBattleResources& resources, std::size_t arenaBytes);
    ~BattleHarness();
    BattleHarness(const BattleHarness&) = delete;
    BattleHarness& operator=(const BattleHarness&) = delete;

    // Null: headless.
    void SetPresentation(IBattleScenePresentation* presentation);
    // The presentation the direction queue's steps show through (null: the headless one).
    void SetDirectionPresentation(IBtlDirectionPresentation* shown);
    // Begin, open the battlefield and set the scene up: 1, or 0 with everything
    // released. The council writes its plans into the set-up.
    int32_t Start(BattleSetup& setup, const HarnessOptions& options = {});
    // A set-up the caller keeps as it is: the council works on a copy whose
    // plans reach the scene only.
    int32_t Start(const BattleSetup& setup, const HarnessOptions& options = {});
    // The last Start ended because the player called the battle off in the council.
    bool CouncilDeclined() const { return councilDeclined_; }
    // ResolveBattleFast for a quick battle; 0 when no battle was started.
    int32_t RunQuick();
    // One tick at full speed: 1 while the battle goes on. The script's
    // commands of the current frame are posted first.
    int32_t Tick();
    // Commands posted by Tick at their frames (kept in frame order).
    void SetScript(std::vector<ScriptedCommand> script);
    // Both logs as they stand.
    CommandRecording Record() const;
    // Replay mode for the battle started next: the logs are filled from the
    // recording and new posts are not appended.
    void SetReplay(const CommandRecording* recording) { replay_ = recording; }
    // One StepBattleFrame: 1 while the battle goes on.
    int32_t Frame();
    void Release();

    CBtlSceneManager& Scene() { return scene_; }
    UnitManager& Units() { return units_; }
    CBtlObjManager& Objects() { return objects_; }
    CBtlGroundGrid& Grid() { return grid_; }
    MapView& View() { return view_; }
    CBtlDirectionManager& Directions() { return directions_; }
    SingleCombatRunner& Duels() { return duels_; }
    // Every request the queue started since Start, in order.
    const std::vector<PlayedDirection>& Played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    zngl::CMemoryAllocator& Arena() { return main_; }
    BtlAlgoManager& Ai() { return *ai_; }
    // What the three arenas hold in memory now (the pages the battle touched).
    std::size_t ResidentArenaBytes() const;
    // The three arenas' reserved size.
    std::size_t ReservedArenaBytes() const;
    // The most the main arena held at once since Start.
    std::size_t PeakArenaUse() const { return peak_ ? peak_ : main_.GetPeakSize(); }
    // What the main arena still held when the last battle was released (0 when all was given back).
    std::size_t LeftInArena() const { return leftInArena_; }

private:
    void Connect();
    int32_t StartWith(const BattleSetup& setup, BattleSetup& council, const HarnessOptions& options);

    CGameData& db_;
    IBattleResources& resources_;
    std::size_t arenaBytes_;
    platform::LargeBlock blocks_[3];
    zngl::CMemoryAllocator main_, second_, third_;
    MapView view_;
    CBtlObjManager objects_;
    CBtlGroundGrid grid_;
    UnitManager units_;
    std::unique_ptr<BtlAlgoManager> ai_;
    std::unique_ptr<BattleSetup> deployed_;
    std::unique_ptr<BattleSetup> councilCopy_;
    bool councilDeclined_ = false;
    CBtlDirectionManager directions_;
    CBtlSceneManager scene_;
    BattleDirectionTarget directionTarget_{scene_, units_};
    SingleCombatRunner duels_{scene_};
    std::vector<PlayedDirection> played_;
    IBattleScenePresentation* presentation_ = nullptr;
    IBtlDirectionPresentation* directionPresentation_ = nullptr;
    bool started_ = false;
    std::vector<ScriptedCommand> script_;
    std::size_t scriptCursor_ = 0;
    const CommandRecording* replay_ = nullptr;
    std::size_t leftInArena_ = 0;
    std::size_t peak_ = 0;
};

}  // namespace battle
