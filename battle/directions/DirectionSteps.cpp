#include "battle/directions/DirectionSteps.h"

#include <algorithm>

namespace battle {

namespace {
// Effect animation over a unit that leaves the fight, and over a routed unit.
constexpr int32_t kLeaveEffect = 25;
constexpr int32_t kRoutEffect = 5;
constexpr int32_t kRoutSound = 150;
constexpr int32_t kRoutVoice = 2;
}  // namespace

// --- base -----------------------------------------------------------------------------------

int32_t CBtlDirectionBase::Init(const DirectionStepEnv* env) {
    env_ = env;
    return env && env->target && env->shown ? 1 : 0;
}

int32_t CBtlDirectionBase::Update(int32_t* elapsed) {
    elapsedMs += elapsed ? static_cast<uint32_t>(std::max(0, *elapsed)) : 0u;
    // The timeline is not drawn yet: the step applies and ends in its first tick.
    if (CanFinishAtOnce()) Apply();
    RestoreBattleView();
    return 0;
}

void CBtlDirectionBase::Start(const DirectionRequest& r) {
    elapsedMs = 0;
    state = -1;
    kind = r.kind;
    brief = r.brief;
    started = 0;
    if (!Quick() && !r.brief) Shown().BeginPresentedStep();
}

void CBtlDirectionBase::RestoreBattleView() { Shown().RestoreBattleView(true); }

// --- opening ----------------------------------------------------------------------------------

void CBtlDirectionOpening::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    unit = r.param[0];
    state = Target().IsUnitActive(unit) ? 1 : kStepClosingState;
    Target().ChangeProgressFlags(kProgressOpening, 0);
}

void CBtlDirectionOpening::Apply() {
    Shown().ActivateBattleWindows();
    Target().ChangeProgressFlags(0, kProgressOpening);
}

// --- retreat, death, capture ------------------------------------------------------------------

void CBtlDirectionLeaderOut::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    unit = r.param[0];
    if (Target().IsUnitActive(unit)) state = 1;
}

void CBtlDirectionLeaderOut::Apply() {
    IBtlDirectionTarget& t = Target();
    if (!t.IsUnitActive(unit)) return;
    if (t.IsPlayerControlledUnit(unit)) Shown().PlayUnitEffect(unit, kLeaveEffect, false);
    t.WithdrawUnit(unit);
    t.SetUnitFlags(unit, flag_);
}

void CBtlDirectionLeaderOut::ApplyBrief() {
    if (Target().IsUnitActive(unit)) {
        Shown().PlayOfficerVoice(unit, voice_);
        Shown().PlayBattleSe(sound_);
    }
    Apply();
}

// --- rout -------------------------------------------------------------------------------------

void CBtlDirectionKaisou::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    unit = r.param[0];
    if (Target().IsUnitActive(unit)) state = 1;
}

void CBtlDirectionKaisou::Apply() {
    IBtlDirectionTarget& t = Target();
    if (!t.IsUnitActive(unit)) return;
    const int32_t kind = t.TroopKind(unit);
    if (kind == 3 || kind == 4) t.RoutUnit(unit);
}

void CBtlDirectionKaisou::ApplyBrief() {
    if (Target().IsUnitActive(unit)) {
        Shown().PlayUnitEffect(unit, kRoutEffect, true);
        // Behind other requests the sound and the voice would pile up.
        if (Waiting() == 0) {
            Shown().PlayUnitSe(unit, kRoutSound);
            Shown().PlayOfficerVoice(unit, kRoutVoice);
        }
    }
    Apply();
}

// --- outcome ----------------------------------------------------------------------------------

void CBtlDirectionOutcome::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    param = {r.param[0], r.param[1], r.param[2]};
    state = 1;
    Target().ChangeProgressFlags(pending_, 0);
}

void CBtlDirectionOutcome::Apply() { Target().ChangeProgressFlags(kProgressOver, pending_); }

void CBtlDirectionOutcome::RestoreBattleView() { Shown().RestoreBattleView(false); }

void CBtlDirectionEndReason::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    reason = r.param[0];
    state = 1;
}

void CBtlDirectionEndReason::RestoreBattleView() { Shown().RestoreBattleView(false); }

// --- resumption ----------------------------------------------------------

void CBtlDirectionResumption::Start(const DirectionRequest& r) {
    CBtlDirectionPlain::Start(r);
    // Picture 2921 with sound 27: 250 ms in, 1500 ms held, 250 ms out.
    param = {2921, 27, 250, 1500, 250, 0, 0, 0};
}

}  // namespace battle
