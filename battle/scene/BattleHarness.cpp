#include "battle/scene/BattleHarness.h"

#include <algorithm>

#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleAllocator.h"
#include "battle/core/BattlePresentation.h"
#include "battle/field/Battlefield.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "frame/system/Log.h"

namespace battle {

namespace {
// The scene's second and third arenas (presentation windows; council,
// deployment and per-battle presentation data). Their pages are committed
// only when touched, so a headless battle costs next to nothing for them.
constexpr std::size_t kSecondArenaBytes = 0xA00000;
constexpr std::size_t kThirdArenaBytes = 0x4600000;
// The presentation steps a battle is expected to play at most (more grow the journal).
constexpr std::size_t kPlayedRoom = 256;
}  // namespace

BattleHarness::BattleHarness(CGameData& db, IBattleResources& resources, std::size_t arenaBytes)
    : db_(db), resources_(resources), arenaBytes_(arenaBytes) {
    ai_ = std::make_unique<BtlAlgoManager>(units_, &resources_);
    Connect();
}

void BattleHarness::Connect() {
    directions_.Connect(&directionTarget_, directionPresentation_);
    directions_.InitBtlDirectionSteps();
    directions_.SetJournal(&played_);
    units_.SetSingleCombat(&duels_);
    SceneServices s;
    s.db = &db_;
    s.resources = &resources_;
    s.presentation = presentation_;
    s.directions = &directions_;
    s.units = &units_;
    s.objects = &objects_;
    s.grid = &grid_;
    s.view = &view_;
    scene_.SetServices(s);
    BattleObjectContext c;
    c.scene = &scene_.state;
    c.directions = &directions_;
    c.view = &view_;
    c.grid = &grid_;
    objects_.SetContext(c);
}

BattleHarness::~BattleHarness() { Release(); }

namespace {
bool IsRulerEntry(const BattleState& s, int32_t entry) {
    const int32_t slot = entry / kEntriesPerArmySlot;
    return slot == s.firstRulerSlot || slot == s.lastRulerSlot;
}
}  // namespace

bool HeadlessBattleScenes::RunDeployment(CBtlSceneManager&, BattleSetup& placed, const BtlAlgoManager& ai) {
    AutoDeployDefenders(placed, ai, true, false);
    return true;
}

CouncilAnswer ScriptedBattleScenes::RunCouncil(CBtlSceneManager&, BattleSetup& setup, int32_t callerValue) {
    ++councils;
    lastCallerValue = callerValue;
    for (int side = 0; side < 2; ++side)
        if (councilPlans[static_cast<std::size_t>(side)] != -2)
            setup.secretPlan[side] = councilPlans[static_cast<std::size_t>(side)];
    return {councilFight, councilOut, councilCommentary};
}

bool ScriptedBattleScenes::RunDeployment(CBtlSceneManager&, BattleSetup& placed, const BtlAlgoManager& ai) {
    ++deployments;
    if (!deploymentOk) return false;
    const BattleState* s = const_cast<BtlAlgoManager&>(ai).World().scene;
    for (int32_t e = 0; s && e < kBattleEntries; ++e)
        if (placed.entries[e].used == 1 && IsRulerEntry(*s, e)) placed.entryPlacement[e] = deploymentCode;
    return true;
}

void BattleHarness::SetPresentation(IBattleScenePresentation* presentation) {
    presentation_ = presentation;
    Connect();
}

void BattleHarness::SetDirectionPresentation(IBtlDirectionPresentation* shown) {
    if (shown == directionPresentation_) return;
    // The steps let go of what the old presentation holds for them first.
    directions_.ReleaseBtlDirectionSteps();
    directionPresentation_ = shown;
    // Only the queue changes: the scene's services stand (a battle may be running).
    directions_.Connect(&directionTarget_, directionPresentation_);
    directions_.InitBtlDirectionSteps();
}

int32_t BattleHarness::Start(BattleSetup& setup, const HarnessOptions& o) { return StartWith(setup, setup, o); }

int32_t BattleHarness::Start(const BattleSetup& setup, const HarnessOptions& o) {
    if (!councilCopy_) councilCopy_ = std::make_unique<BattleSetup>();
    *councilCopy_ = setup;
    return StartWith(setup, *councilCopy_, o);
}

int32_t BattleHarness::StartWith(const BattleSetup& setup, BattleSetup& councilSetup, const HarnessOptions& o) {
    Release();
    councilDeclined_ = false;
    peak_ = 0;
    played_.clear();
    played_.reserve(kPlayedRoom);
    const std::size_t sizes[3] = {arenaBytes_, kSecondArenaBytes, kThirdArenaBytes};
    zngl::CMemoryAllocator* heaps[3] = {&main_, &second_, &third_};
    // From here every exit releases what was reserved.
    started_ = true;
    for (int i = 0; i < 3; ++i) {
        if (!blocks_[i].Reserve(sizes[i]) || !heaps[i]->Initialize(blocks_[i].Data(), sizes[i], 4, 4, 16)) {
            GetErrLog().Writef("battle harness: arena %d of %zu bytes not reserved\n", i, sizes[i]);
            Release();
            return 0;
        }
        heaps[i]->DeclareBlockZeroed();
    }
    if (!scene_.BeginBattleScene(o.firstRulerSlot, &setup, o.quick, o.lastRulerSlot, o.playerSide, o.practice)) {
        Release();
        return 0;
    }
    // The loading view stands while the battlefield opens, and is gone before
    // the council and the placing, which the player must see.
    if (!o.quick) ShowBattleLoadingView();
    const bool opened = OpenBattlefield(setup.mapCode, &main_, resources_, view_, objects_, grid_);
    if (!o.quick) HideBattleLoadingView();
    if (!opened) {
        GetErrLog().Writef("battle harness: battlefield %d not opened\n", setup.mapCode);
        Release();
        return 0;
    }
    SceneServices services = scene_.Services();
    services.ai = o.ai != 0 ? ai_.get() : nullptr;
    scene_.SetServices(services);
    ai_->SetDecisionsOff(o.ai == 2);
    if (!scene_.SetupBattleScene(&main_, &second_, &setup, &third_)) {
        Release();
        return 0;
    }
    BattleState& s = scene_.state;
    const bool rulerSlot = s.firstRulerSlot >= 0;
    // A shown war battle the player's ruler leads: its council gives the first-battle advice.
    s.firstBattleAdvice = setup.kind == 0 && !IsPracticeBattle(s) && rulerSlot && !o.quick ? 1 : 0;
    // The council, for a battle with the player's ruler that is not quick.
    int32_t council = 0;
    if (o.scenes && rulerSlot && !o.quick) {
        const CouncilAnswer answer = o.scenes->RunCouncil(scene_, councilSetup, o.callerValue);
        if (!answer.fight) {
            // Called off by the player: no battle, and nothing failed.
            councilDeclined_ = true;
            Release();
            return 0;
        }
        council = answer.opponentFlag;
        // The plans the council settled go into the battle; a plan outside
        // 0..59 is none.
        for (int side = 0; side < 2; ++side) {
            const int32_t plan = councilSetup.secretPlan[side];
            s.secretPlan[static_cast<std::size_t>(side)] = plan >= 0 && plan < 60 ? plan : -1;
        }
        s.guidance = answer.commentary != 0 ? 1 : 0;
    }
    // The defender's placement: a defending player places his ruler's armies
    // first (not in a quick battle), the AI places the rest.
    if (o.ai != 0 && setup.kind == 0) {
        if (!deployed_) deployed_ = std::make_unique<BattleSetup>();
        *deployed_ = councilSetup;
        const bool playerDefends = o.scenes ? o.playerSide == 1 : (s.playerSideMask & 2) != 0;
        if (o.scenes && playerDefends && rulerSlot && !o.quick && !o.scenes->RunDeployment(scene_, *deployed_, *ai_)) {
            GetErrLog().Write("battle harness: the deployment scene failed\n");
            Release();
            return 0;
        }
        AutoDeployDefenders(*deployed_, *ai_, !playerDefends, true);
        PlaceDeployedUnits(*deployed_, units_, objects_);
    }
    // The practice guidance the council switched on opens with its course's script.
    if (IsHintSystemActive(s)) StartPracticeGuidance(scene_);
    s.councilResult = council;
    scene_.ResetTickBase();
    scriptCursor_ = 0;
    units_.SetReplaying(false);
    if (replay_) {
        const BattleState plain{};
        CommandLog* logs[2] = {&units_.NormalLog(), &units_.PauseLog()};
        for (int l = 0; l < 2; ++l)
            for (int row = 0; row < 2; ++row)
                for (const BattleCommand& c : replay_->logs[static_cast<std::size_t>(l)][static_cast<std::size_t>(row)])
                    logs[l]->Append(plain, row, c.kind, c.frame, c.args);
        units_.SetReplaying(true);
    }
    return 1;
}

int32_t BattleHarness::RunQuick() { return started_ && scene_.state.setup ? scene_.ResolveBattleFast(0), 1 : 0; }

void BattleHarness::SetScript(std::vector<ScriptedCommand> script) {
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedCommand& a, const ScriptedCommand& b) { return a.frame < b.frame; });
    script_ = std::move(script);
    scriptCursor_ = 0;
}

CommandRecording BattleHarness::Record() const {
    CommandRecording r;
    const CommandLog* logs[2] = {&const_cast<UnitManager&>(units_).NormalLog(), &const_cast<UnitManager&>(units_).PauseLog()};
    for (int l = 0; l < 2; ++l)
        for (int row = 0; row < 2; ++row) {
            const BattleCommand* ring = logs[l]->Row(row);
            const int32_t n = logs[l]->Wrapped(row) ? 0 : logs[l]->WriteCursor(row);
            for (int32_t i = 0; ring && i < n; ++i) r.logs[static_cast<std::size_t>(l)][static_cast<std::size_t>(row)].push_back(ring[i]);
        }
    return r;
}

int32_t BattleHarness::Tick() {
    if (!started_ || !scene_.state.setup || TestBattleFlag(scene_.state, kBattleOver)) return 0;
    // A command is stamped with the frame it is for: the coming tick's frame at the earliest.
    const int32_t next = (scene_.state.tickCount + 1) / StepDivisor(scene_.state);
    while (scriptCursor_ < script_.size() && script_[scriptCursor_].frame <= next) {
        const ScriptedCommand& c = script_[scriptCursor_++];
        units_.PostBattleCommandAt(c.kind, c.args, c.side, scene_.state.paused != 0, std::max(c.frame, next));
    }
    scene_.FastTick();
    return TestBattleFlag(scene_.state, kBattleOver) ? 0 : 1;
}

int32_t BattleHarness::Frame() { return started_ && scene_.state.setup ? scene_.StepBattleFrame(0) : 0; }

void BattleHarness::Release() {
    if (!started_) return;
    // A step torn down mid-way frees what it shows (parts, layer, work-surface claim).
    directions_.ReleaseBtlDirectionSteps();
    scene_.ReleaseBattleScene();
    // A set-up that failed before the scene registered leaves the battlefield to close here.
    grid_.Release();
    objects_.TeardownBattle();
    view_.CloseMapView();
    leftInArena_ = main_.GetUsedSize();
    peak_ = main_.GetPeakSize();
    for (zngl::CMemoryAllocator* h : {&main_, &second_, &third_}) h->Detach();
    for (int i = 2; i >= 0; --i) blocks_[i].Release();
    started_ = false;
}

std::size_t BattleHarness::ResidentArenaBytes() const {
    std::size_t n = 0;
    for (const platform::LargeBlock& b : blocks_) n += b.ResidentBytes();
    return n;
}

std::size_t BattleHarness::ReservedArenaBytes() const {
    std::size_t n = 0;
    for (const platform::LargeBlock& b : blocks_) n += b.Size();
    return n;
}

}  // namespace battle
