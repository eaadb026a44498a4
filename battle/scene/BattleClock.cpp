// The battle's time: frames into ticks and steps, one tick's work, the pause,
// the quick resolution and the end of the battle.
#include <algorithm>
#include <climits>

#include "battle/core/BattleDirections.h"
#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleMath.h"
#include "battle/core/BattleRandom.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleCombos.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeHints.h"
#include "battle/sound/BattleSound.h"
#include "battle/units/UnitManager.h"
#include "data/AdjustParam.h"
#include "frame/system/Log.h"
#include "platform/Clock.h"

namespace battle {

int32_t StepDivisor(const BattleState& s) { return s.kind == 0 ? 1 : 2; }

int32_t InputCommandFrame(const BattleState& s) { return s.paused ? s.stepCount : (s.tickCount + 1) / StepDivisor(s); }

namespace {

int32_t ClockStart(const BattleState& s) { return s.kindAtStart != 0 ? 500000 : 900000; }

// The time-out winner word of the end checks (bit 0 side 0, bit 1 side 1).
int32_t TimeOutWinners(const BattleState& s) {
    if (IsOnlineKind(s.kind))
        return (s.totalTroops[0] >= s.totalTroops[1] ? 1 : 0) | (s.totalTroops[1] >= s.totalTroops[0] ? 2 : 0);
    return s.foreignAttacker ? 1 : 2;
}

// A side's ten army gauges: the main army's (the first) when due[0], the
// others when due[1], each given `add` and held to at most 120.
void AddToGauges(int32_t* gauges, const bool (&due)[2], int64_t add) {
    // Nothing to add to gauges at most 120: the step writes nothing.
    if (add == 0) {
        int32_t most = INT32_MIN;
        for (int k = 0; k < 10; ++k) most = std::max(most, gauges[k]);
        if (most <= 120) return;
    }
    if (due[0]) gauges[0] = Clamp64(static_cast<int64_t>(gauges[0]) + add, INT32_MIN, 120);
    if (due[1])
        for (int k = 1; k < 10; ++k) gauges[k] = Clamp64(static_cast<int64_t>(gauges[k]) + add, INT32_MIN, 120);
}

}  // namespace

namespace {
const QuickBattleBannerHooks* g_quickBanner = nullptr;
}  // namespace

const QuickBattleBannerHooks* SetQuickBattleBannerHooks(const QuickBattleBannerHooks* hooks) {
    const QuickBattleBannerHooks* old = g_quickBanner;
    g_quickBanner = hooks;
    return old;
}
const QuickBattleBannerHooks* GetQuickBattleBannerHooks() { return g_quickBanner; }

void CBtlSceneManager::FollowBattleTune() {
    BattleState& s = state;
    if (singleCombatWindowUp) return;
    const int32_t p = GetPlayerSide(s) & 1;
    const bool playerPlan = s.activePlan[static_cast<std::size_t>(p)] >= 0;
    const bool enemyPlan = s.activePlan[static_cast<std::size_t>(1 - p)] >= 0;
    // The situation is looked up only when it is the tune to follow to.
    const int32_t situation = !playerPlan && !enemyPlan ? BattleSituationTune(services_.db, p, s.mapCode) : -1;
    SetBattleBgm(s, FollowedBattleTune(s.currentTune, playerPlan, enemyPlan, situation));
}

QuickBannerFrame CBtlSceneManager::QuickBannerNow() const {
    const BattleState& s = state;
    QuickBannerFrame f;
    f.result = s.winner[0] && !s.winner[1] ? 0 : s.winner[1] && !s.winner[0] ? 1 : -1;
    f.endReason = bannerOutcome;
    std::array<int64_t, 2> main{s.reservePool[0], s.reservePool[1]}, extra{};
    const BtlList* all = services_.units ? services_.units->GetAllUnits() : nullptr;
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        const auto* u = static_cast<const CUnitFormation*>(n->item);
        if (!u->IsOnField()) continue;
        const std::size_t side = static_cast<std::size_t>(u->side & 1);
        ((u->armySlot & 1) ? extra : main)[side] += u->troops;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        f.troops[side] = Clamp64(main[side], INT32_MIN, INT32_MAX);
        f.extra[side] = Clamp64(extra[side], INT32_MIN, INT32_MAX);
    }
    return f;
}

int32_t CBtlSceneManager::StopAfterTicks() const { return ClockStart(state) / 100 + 1000; }

void CBtlSceneManager::ResetTickBase() { state.lastTickTime = state.lastFrameTime = platform::NowMs(); }

void CBtlSceneManager::AutoPauseCheck() {
    if (!state.autoPause) return;
    // The unit manager's own record of the selected units (its frame step lists them).
    const UnitManager* units = services_.units;
    const bool any = units && units->GetSelection() && units->GetSelection()->Head();
    if (any && !autoPaused) {
        state.savedPause = state.paused;
        if (!state.paused) state.paused = 1;
        autoPaused = 1;
    } else if (!any && autoPaused) {
        if (state.paused) state.paused = state.savedPause;
        Presentation().RefreshTotals();
        autoPaused = 0;
    }
}

int32_t CBtlSceneManager::StepBattleFrame(int32_t reset) {
    BattleState& s = state;
    IBattleScenePresentation& shown = Presentation();
    const uint32_t now = platform::NowMs();
    const uint64_t scaled = static_cast<uint64_t>(now - s.lastTickTime) << (s.speedShift & 3);
    const int32_t n = StepDivisor(s);
    int32_t tick = 0, step = 0, advanced = 0;
    if (reset) {
        s.frameDelta = static_cast<int32_t>(now - s.lastFrameTime);
        s.lastFrameTime = now;
        s.appliedDelta = 0;
        s.lastTickTime = now;
    } else {
        AutoPauseCheck();
        tick = s.paused || scaled >= 100 ? 1 : 0;
        s.frameDelta = static_cast<int32_t>(now - s.lastFrameTime);
        s.lastFrameTime = now;
        step = s.paused ? 1 : (tick && s.tickCount % n == n - 1) ? 1 : 0;
        bool stalled = false;
        // Online battles wait for the peer's commands of the step (none are missing yet).
        if (IsOnlineKind(s.kind) && !s.paused && step) s.netCounters = {};
        if (!s.paused && !stalled) {
            // The remainder is carried in real milliseconds.
            if (tick) s.lastTickTime = now - static_cast<uint32_t>((scaled % 100) >> (s.speedShift & 3));
            s.tickCount += tick;
            advanced = tick;
            s.tickFraction = tick ? 0 : static_cast<int32_t>(std::min<uint64_t>(scaled, 100) * 256 / 100);
            s.stepCount = s.tickCount / n;
            s.appliedDelta = s.frameDelta;
        } else {
            s.appliedDelta = 0;
            s.lastTickTime = now;
        }
    }
    s.tickFlag = tick;
    s.stepFlag = step;
    const int32_t time = static_cast<int32_t>(static_cast<int64_t>(s.tickCount) * 100 + s.tickFraction * 100 / 256);
    s.battleTimeDelta = time - s.battleTime;
    s.battleTime = time;
    shown.FrameBeforeClock(s);
    // A paused frame changes nothing a rule reads but through the pause log's
    // commands: the banners hold still with the battle.
    const bool pausedFrame = s.paused != 0;
    // So does a frame the presentation held from its start: the one its last
    // step ends in advances nothing either.
    const bool heldFrame = s.presentationBusy != 0;
    UpdateBattleClock();
    // The rules count only the ticks they ran in: a tick the presentation held
    // (from the frame's start, or from its own step on) is given back, so the
    // cadences read from the tick count (contacts, commands, draws) follow the
    // battle, not how long its steps played.
    if (advanced && (heldFrame || s.presentationBusy)) {
        s.tickCount -= advanced;
        s.stepCount = s.tickCount / n;
        s.battleTime -= 100;
        s.battleTimeDelta -= 100;
    }
    shown.FrameAfterClock(s);
    // The banners come after the selection, before the tune (their triggers
    // ran with the clock).
    if (!pausedFrame && !heldFrame) banners_->UpdateBanners();
    FollowBattleTune();
    shown.FollowTune(s);
    if (soundManager) soundManager->Update(s.frameDelta);
    if (s.pauseAtNextStep && step) {
        s.pauseAtNextStep = 0;
        s.paused = 1;
        shown.RefreshTotals();
    }
    shown.UpdateWindows(s);
    shown.ShowPauseSprite(s.paused != 0);
    return TestBattleFlag(s, kBattleOver) ? 0 : 1;
}

void CBtlSceneManager::UpdateBattleClock() {
    RunClockRules();
    // The combos' triggers close every update of the clock, whichever path drives it.
    if (!state.quickAtStart) banners_->CheckComboTriggers();
}

void CBtlSceneManager::RunClockRules() {
    BattleState& s = state;
    // Another scene set up since this one must not lend it its keys.
    if (registered_ && s.setup) SetBattleDrawKeys(s.setup->salt, s.setup->monthCounter);
    IBattleDirections* d = Directions();
    const bool tick = s.tickFlag != 0;
    const bool wasBusy = s.presentationBusy != 0;
    // The queue plays on every frame while it is busy, so a presentation runs in
    // real time; an idle queue starts what a tick posted on the next tick.
    if ((tick || wasBusy) && d) {
        d->RunBtlDirectionQueue(&s.frameDelta);
        const bool asks = d->AsksForPause();
        if (asks && !s.paused && !s.pauseAtNextStep) {
            s.paused = 1;
            s.pauseOwner = 0;
        }
        const bool busy = asks || d->IsBusy();
        if (wasBusy && !busy) {
            Presentation().RefreshTotals();
            if (s.pauseOwner == 0) {
                s.paused = 0;
                s.pauseOwner = 1;
            }
        }
        s.presentationBusy = busy ? 1 : 0;
        // A running direction may move units or the camera's unit: no quiet tick beside it.
        if (d->IsRunning() || busy)
            if (UnitManager* units = services_.units) units->Disturb();
    }
    if (wasBusy || s.presentationBusy || TestBattleFlag(s, kBattleOver)) return;
    UnitManager* units = services_.units;
    if (units) units->UpdateFrame(s.paused != 0, true);
    if (tick) {
        if (TallyKept(tally_.fieldTick)) {
            s.fieldTroops = tally_.troops;
            s.fieldSecond = tally_.wounded;
        } else {
            s.fieldTroops = {};
            s.fieldSecond = {};
            const BtlList* all = units ? units->GetAllUnits() : nullptr;
            for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
                const auto* u = static_cast<const CUnitFormation*>(n->item);
                if (u->flags & kUnitFateMask) continue;
                const std::size_t side = static_cast<std::size_t>(u->side & 1);
                s.fieldTroops[side] = Clamp64(static_cast<int64_t>(s.fieldTroops[side]) + u->troops, INT32_MIN, INT32_MAX);
                s.fieldSecond[side] = Clamp64(static_cast<int64_t>(s.fieldSecond[side]) + u->wounded, INT32_MIN, INT32_MAX);
            }
            tally_.troops = s.fieldTroops;
            tally_.wounded = s.fieldSecond;
        }
        tally_.fieldTick = s.tickCount;
        for (std::size_t side = 0; side < 2; ++side) {
            s.fieldSecond[side] = Clamp64(static_cast<int64_t>(s.fieldSecond[side]) + s.secondPool[side], INT32_MIN, INT32_MAX);
            s.totalTroops[side] = Clamp64(static_cast<int64_t>(s.reservePool[side]) + s.fieldTroops[side], INT32_MIN, INT32_MAX);
        }
    }
    if (tick && !s.paused) {
        const BattleSetup* setup = s.setup;
        // a. Reserve recovery (none without parameter 871).
        const int32_t every = ParamDivisorOrZero(871);
        if (every > 0 && s.clock % every != 0)
            for (std::size_t side = 0; side < 2; ++side) {
                if (!setup || !(setup->sideFlags[side] & kSideFlagTech24) || s.secondPool[side] <= 0) continue;
                const int64_t divisor = std::max<int64_t>(1, ParamDivisorOrZero(561) / 2);
                int64_t e = static_cast<int64_t>(s.secondPool[side]) * s.totalTroops[side] / divisor;
                e = std::clamp<int64_t>(e, 1, s.secondPool[side]);
                s.secondPool[side] = static_cast<int32_t>(s.secondPool[side] - e);
                s.reservePool[side] = Clamp64(static_cast<int64_t>(s.reservePool[side]) + e, 0, INT32_MAX);
            }
        // b. Secret-plan timers.
        for (std::size_t side = 0; side < 2; ++side) {
            if (s.activePlan[side] < 0) continue;
            s.planTimer[side] -= 100;
            if (s.planTimer[side] <= 0) {
                if (s.activePlan[side] == 12 && services_.units) services_.units->EndHidingPlan(static_cast<int32_t>(side));
                s.activePlan[side] = -1;
                if (soundManager) soundManager->PlayOnce(136);
            }
        }
        // d. The clock.
        s.clock -= 100;
        if (s.clock <= 0 && s.clockOutTick < 0) s.clockOutTick = s.tickCount;
        // e. Gauges by time.
        // The main army slots (every tenth) and the others have a divisor each:
        // each residue and each parameter is asked once a tick.
        const int32_t g = ParamDivisor(161);
        const bool byTime[2] = {SafeMod(s.clock, g) == 0, SafeMod(s.clock, g * 2) == 0};
        if (byTime[0] || byTime[1]) {
            const int32_t add = GetAdjustParamValue(162), techAdd = GetAdjustParamValue(870);
            for (int32_t side = 0; side < 2; ++side) {
                const bool tech = setup && (setup->sideFlags[side] & kSideFlagTech25);
                AddToGauges(&s.gauge[static_cast<std::size_t>(10 * side)], byTime, int64_t{add} + (tech ? techAdd : 0));
            }
        }
        // f. Strongholds held.
        s.strongholdsHeld = {};
        if (const CBtlObjManager* o = services_.objects)
            for (const CBtlObjFort* f : o->forts)
                if (f && (f->side == 0 || f->side == 1)) ++s.strongholdsHeld[static_cast<std::size_t>(f->side)];
        // g. Gauges by strongholds.
        const int32_t b = GetAdjustParamValue(164), e = ParamDivisor(163);
        const bool byHeld[2] = {SafeMod(s.clock, e) == 0, SafeMod(s.clock, e * 2) == 0};
        if (byHeld[0] || byHeld[1])
            for (int32_t side = 0; side < 2; ++side)
                AddToGauges(&s.gauge[static_cast<std::size_t>(10 * side)], byHeld,
                            static_cast<int64_t>(b) * s.strongholdsHeld[static_cast<std::size_t>(side)]);
        // h. The battlefield objects.
        if (CBtlObjManager* o = services_.objects) {
            // In a quiet tick the objects' step stands as the units' does.
            if (services_.units)
                services_.units->UpdateObjectsOf(*o);
            else
                o->UpdateObjects();
            AddFortHoldingTime(*o);
        }
        // i. The practice guidance's first chances: a tactic, the secret plan.
        CheckPracticeHintChances(*this);
    }
    if (TestBattleFlag(s, kBattleRunning)) CheckBattleEnd();
    // A battle whose end step never runs is ended by the time rule.
    if (tick && !TestBattleFlag(s, kBattleOver) && s.tickCount > StopAfterTicks()) EndOverrunBattle();
}

void CBtlSceneManager::EndOverrunBattle() {
    BattleState& s = state;
    const BattleSetup* setup = s.setup;
    GetErrLog().Writef("battle did not end: map %d, kind %d, leaders %d and %d, tick %d, clock %d; ended by time\n",
                       setup ? setup->mapCode : s.mapCode, s.kind, setup ? setup->leader[0] : -1,
                       setup ? setup->leader[1] : -1, s.tickCount, s.clock);
    const int32_t w = TimeOutWinners(s);
    s.winner = {w & 1 ? 1 : 0, w & 2 ? 1 : 0};
    endReason = kEndByTime;
    bannerOutcome = 2;
    s.battleFlags &= ~kBattleRunning;
    s.battleFlags |= kBattleOver;
    s.overrun = 1;
}

bool CBtlSceneManager::TallyKept(int32_t countedAt) const {
    return countedAt >= 0 && countedAt == state.tickCount - 1 && services_.units && services_.units->InQuietTick();
}

void CBtlSceneManager::CheckBattleEnd() {
    BattleState& s = state;
    UnitManager* units = services_.units;
    int32_t w = 0, reason = -1;
    // What the checks read of the units: the units at a headquarters and the
    // main armies all held, killed or escaped.
    // The units at a headquarters are asked only while a side's reserve is
    // empty (outside the literal steps): with both reserves left no count is read.
    const bool campCounts = (units && units->Context().literalSteps) || s.reservePool[0] == 0 || s.reservePool[1] == 0;
    auto countAtCamp = [&] {
        tally_.atCamp = {};
        tally_.campCounted = campCounts;
        for (int32_t i = 0; campCounts && units && i < kUnitSlots; ++i) {
            const CUnitFormation* u = units->GetActiveUnit(i);
            if (!u || (u->flags & kUnitMissileMode)) continue;
            const IBtlFocusableObj* t = u->OrderTarget();
            if (t && t->GetKind() == kBtlObjHeadQuarters) ++tally_.atCamp[static_cast<std::size_t>(u->side & 1)];
        }
    };
    if (TallyKept(tally_.endTick)) {
        // The units are as the last count found them: a count not made then is
        // made now. (A guard: a reserve that empties stops the quiet ticks, so
        // no kept tally lacks the count today.)
        if (campCounts && !tally_.campCounted) countAtCamp();
    } else {
        countAtCamp();
        tally_.mainGone = {};
        for (int32_t side = 0; units && side < 2; ++side) {
            const BtlList* main = units->GetArmyUnitList(10 * side);
            if (!main || main->Empty()) continue;
            bool allGone = true;
            for (BtlNode* n = main->Head(); n && allGone; n = n->next)
                allGone = (static_cast<CUnitFormation*>(n->item)->flags & kUnitFateMask) != 0;
            tally_.mainGone[static_cast<std::size_t>(side)] = allGone;
        }
    }
    // A tick counts once, whatever calls the checks again in it.
    tally_.endTick = s.tickFlag ? s.tickCount : -1;
    // 1. Headquarters reached while the losing side has no reserve left.
    const std::array<int32_t, 2> atCamp = tally_.atCamp;
    if (s.reservePool[1] == 0 && atCamp[0] > 0) w |= 1;
    if (s.reservePool[0] == 0 && atCamp[1] > 0) w |= 2;
    if (w) {
        reason = kEndByHeadquarters;
        const int32_t loser = (w & 1) ? 1 : 0;
        const CBtlObjManager* o = services_.objects;
        const CBtlObjHeadQuarters* hq = o ? o->headquartersBySide[static_cast<std::size_t>(loser)] : nullptr;
        if (IBattleDirections* d = Directions(); d && hq) d->PostBtlDirection(kDirCameraMove, hq->position.x, hq->position.y, 500);
    }
    // 2. Troops.
    if (!w) {
        if (s.totalTroops[0] <= 0) w |= 2;
        if (s.totalTroops[1] <= 0) w |= 1;
        if (w) reason = kEndByTroops;
    }
    // 3. A main army whose units are all held, killed or escaped.
    if (!w && units) {
        for (int32_t side = 0; side < 2; ++side)
            if (tally_.mainGone[static_cast<std::size_t>(side)]) w |= side == 0 ? 2 : 1;
        if (w) reason = kEndByTroops;
    }
    // 4. Time.
    if (!w && s.clock <= 0) {
        w = TimeOutWinners(s);
        reason = kEndByTime;
    }
    if (!w) return;
    endReason = reason;
    bannerOutcome = reason == kEndByHeadquarters ? 1 : reason == kEndByTime ? 2 : 0;
    s.battleFlags &= ~kBattleRunning;
    if (w == 3 && !IsOnlineKind(s.kind)) w = 2;
    AnnounceEnd(w, reason);
}

void CBtlSceneManager::AnnounceEnd(int32_t w, int32_t reason) {
    BattleState& s = state;
    s.winner = {w & 1 ? 1 : 0, w & 2 ? 1 : 0};
    IBattleDirections* d = Directions();
    if (!d) return;
    d->PostBtlDirection(kDirWait, 500, 0, 0);
    d->PostBattleEndReason(reason);
    d->PostBtlDirection(kDirWait, 500, 0, 0);
    if (w == 3) {
        d->PostBtlDirection(kDirDraw, 0, 0, 0);
        return;
    }
    const int32_t winner = (w & 1) ? 0 : 1;
    if (s.groupOfSlotKind[static_cast<std::size_t>(2 * winner)] < 2) {
        int32_t unit = -1;
        if (IsOnlineKind(s.kind)) {
            unit = 16 * winner;
        } else if (UnitManager* units = services_.units; units && s.setup) {
            for (int32_t i = 0; i < kUnitSlots && unit < 0; ++i)
                if (const CUnitFormation* u = units->GetActiveUnit(i);
                    u && u->side == winner && u->entry && u->entry->officer == s.setup->leader[winner])
                    unit = i;
        }
        d->PostBtlDirection(kDirWin, unit, 0, 0);
    } else {
        d->PostBtlDirection(kDirLose, winner, 1 - winner, 0);
    }
}

bool CBtlSceneManager::FastTick() {
    BattleState& s = state;
    const int32_t n = StepDivisor(s);
    s.tickFlag = 1;
    s.stepFlag = s.tickCount % n == n - 1 ? 1 : 0;
    s.frameDelta = s.appliedDelta = s.battleTimeDelta = 100;
    s.tickFraction = 0;
    ++s.tickCount;
    s.stepCount = s.tickCount / n;
    s.battleTime = static_cast<int32_t>(static_cast<int64_t>(s.tickCount) * 100);
    const bool heldTick = s.presentationBusy != 0;
    UpdateBattleClock();
    // As in a frame: a tick the presentation held is given back.
    const bool held = heldTick || s.presentationBusy != 0;
    if (held) {
        --s.tickCount;
        s.stepCount = s.tickCount / n;
        s.battleTime -= 100;
        s.battleTimeDelta -= 100;
    }
    // A battle that began shown plays its banners on this path too, one step a
    // tick as a frame of 100 ms would (a quick battle queues none), and holds
    // them in the ticks the presentation held.
    if (!s.quickAtStart && !heldTick) banners_->UpdateBanners();
    return held;
}

int32_t CBtlSceneManager::ResolveBattleFast(int32_t fromInteractive) {
    BattleState& s = state;
    IBattleScenePresentation& shown = Presentation();
    const int32_t savedQuick = s.quickAtStart;
    s.quickAtStart = 1;
    s.paused = 0;
    uint32_t last = platform::NowMs();
    // Ticks the presentation held, in all and before the clock ran out.
    int64_t heldTicks = 0, heldAtClockOut = -1;
    const QuickBattleBannerHooks* hooks = fromInteractive ? nullptr : GetQuickBattleBannerHooks();
    for (int64_t round = 0; round < INT32_MAX && !TestBattleFlag(s, kBattleOver); ++round) {
        // Waits and held keys only matter while something is drawn: the scene's display,
        // or the strategic map's banner over a quick battle.
        const bool banner = hooks && hooks->shown && hooks->shown();
        const bool display = shown.HasDisplay() || banner;
        const bool held =
            display && (shown.IsInputHeld() || (banner && hooks->fastForward && hooks->fastForward()));
        if (!fromInteractive && display && !held)
            while (static_cast<uint32_t>(platform::NowMs() - last) <= 3) platform::SleepMs(1);
        last = platform::NowMs();
        if (FastTick()) ++heldTicks;
        // A battle whose end never comes (its outcome steps lost, or a
        // presentation that never finishes) is ended here; the ticks the
        // presentation held count towards the limits, so a step that never
        // ends cannot keep the loop going.
        if (s.clockOutTick >= 0 && heldAtClockOut < 0) heldAtClockOut = heldTicks;
        const int64_t counted = int64_t{s.tickCount} + heldTicks;
        const int64_t sinceClockOut = s.clockOutTick >= 0 ? counted - heldAtClockOut - s.clockOutTick : -1;
        if (!TestBattleFlag(s, kBattleOver) && (sinceClockOut >= kOvertimeTicks || counted > StopAfterTicks()))
            EndOverrunBattle();
        const int32_t every = !fromInteractive && !held ? 25 : 100;
        const bool won = s.winner[0] || s.winner[1];
        if (round % every == 0 || won) {
            if (fromInteractive) {
                // The rest of a battle the player handed over runs behind the loading view.
                StepBattleLoadingView();
            } else if (const QuickBattleBannerHooks* banner = GetQuickBattleBannerHooks(); banner && banner->play) {
                banner->play(QuickBannerNow());
            }
        }
    }
    s.quickAtStart = savedQuick;
    s.lastTickTime = platform::NowMs();
    return fromInteractive ? 1 : 0;
}

}  // namespace battle
