#include "battle/directions/DirectionSteps.h"

#include <algorithm>

namespace battle {

namespace {
// A tactic reaches at most every unit slot.
constexpr int32_t kMaxTargets = 32;
// The hiding tactic keeps the other hiding effects of its user.
constexpr int32_t kHidingTactic = 28;
// The secret plan that blocks the other side's plan and tactics.
constexpr int32_t kBlockingPlan = 10;
// Balance parameter: divisor of the officers' share of a plan's strength.
constexpr int32_t kPlanStrengthDivisor = 203;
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

// --- secret plan ------------------------------------------------------------------------------

void CBtlDirectionHisaku::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    side = r.param[0];
    planId = r.param[1];
    state = 1;
    presentable = (side == 0 || side == 1) && !Target().PlanUsed(side) && planId != -1 &&
                          Target().ActivePlan(1 - side) != kBlockingPlan
                      ? 1
                      : 0;
}

int32_t CBtlDirectionHisaku::Strength() const {
    IBtlDirectionTarget& t = Target();
    int64_t sum = 0;
    const int32_t n = t.SideUnitCount(side);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t u = t.SideUnit(side, i);
        if (t.UnitContributes(u)) sum += t.GetEffectiveStat3(u);
    }
    bool skill = false;
    int32_t intelligence = 0;
    const int32_t commander = t.SideCommander(side);
    if (commander >= 0 && t.OfficerFacts(commander, skill, intelligence) && skill) sum += intelligence;
    int32_t base = 0;
    if (!t.PlanBaseStrength(planId, base)) base = 0;
    if (base <= 0) return base;
    const int64_t divisor = std::max(1, t.Param(kPlanStrengthDivisor));
    const int64_t strength = sum * 1000 / divisor + base;
    return static_cast<int32_t>(std::clamp<int64_t>(strength, INT32_MIN, INT32_MAX));
}

void CBtlDirectionHisaku::Apply() {
    if (!presentable) return;
    Target().ActivateSecretPlan(side, Strength());
}

// --- tactic -----------------------------------------------------------------------------------

void CBtlDirectionSenpou::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    IBtlDirectionTarget& t = Target();
    unit = r.param[0];
    hasTactic = 0;
    presentable = 0;
    effectsDone = 1;
    if (!t.IsUnitActive(unit)) return;
    if (!t.UnitTactic(unit, tactic)) return;
    hasTactic = 1;
    state = 1;
    t.CollectTacticTargets(unit);
    presentable = t.CanUseTactic(unit) && !(t.ProgressFlags() & kProgressOver) ? 1 : 0;
    std::array<int32_t, kMaxTargets> targets{};
    const int32_t n = t.TacticTargets(unit, targets);
    effectsDone = Shown().AnyOnScreen(std::span<const int32_t>(targets.data(), static_cast<std::size_t>(n))) ? 0 : 1;
}

void CBtlDirectionSenpou::Apply() {
    if (!presentable || !hasTactic) return;
    IBtlDirectionTarget& t = Target();
    if (!t.IsUnitActive(unit)) return;
    if (tactic.id != kHidingTactic) t.EndTacticKind28Effects(unit);
    std::array<int32_t, kMaxTargets> targets{};
    const int32_t n = t.TacticTargets(unit, targets);
    for (int32_t i = 0; i < n; ++i) t.ApplyTacticEffect(targets[static_cast<std::size_t>(i)], unit);
    t.SpendTacticGauge(t.ArmyOf(unit), tactic.cost);
    t.ChangeProgressFlags(0, kProgressTacticPending);
    t.CountTacticUse(unit);
}

void CBtlDirectionSenpou::ApplyBrief() {
    if (!presentable || !hasTactic) return;
    Shown().PlayTacticVoice(unit);
    if (!effectsDone) {
        std::array<int32_t, kMaxTargets> targets{};
        const int32_t n = Target().TacticTargets(unit, targets);
        Shown().HoldUnitMarkerHighlight(unit);
        Shown().PlayTacticTargetEffects(unit, std::span<const int32_t>(targets.data(), static_cast<std::size_t>(n)));
        effectsDone = 1;
    }
    Apply();
    Shown().ShowUnitTacticCutIn(unit);
}

}

}  // namespace battle
