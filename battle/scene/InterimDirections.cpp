/*
 * Turns posted directions into immediate changes to the battle state or the units. Both ways of
 * posting build a request and hand it to Apply, which does the work before the post returns and
 * then logs the request with its outcome.
 */
#include "battle/scene/InterimDirections.h"

#include "battle/core/BattleState.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"

namespace battle {

void InterimBattleDirections::PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) {
    DirectionRequest r;
    r.kind = kind;
    r.brief = brief;
    r.param[0] = p0;
    r.param[1] = p1;
    r.param[2] = p2;
    Apply(r);
}

// All eight words become parameters. Apply has no case for this kind, so the request is only
// logged, as not applied.
void InterimBattleDirections::PostBtlDirectionData(const std::array<int32_t, 8>& data) {
    DirectionRequest r;
    r.kind = kDirEffectArrow;
    r.param = data;
    Apply(r);
}

void InterimBattleDirections::Apply(const DirectionRequest& r) {
    bool applied = false;
    switch (r.kind) {
        case kDirWin:
        case kDirLose:
        case kDirDraw:
            if (scene_) {
                const uint64_t pending = r.kind == kDirWin    ? kBattleWinPending
                                         : r.kind == kDirLose ? kBattleLosePending
                                                              : kBattleDrawPending;
                // The pending bit ends up clear even if it was set before; kBattleOver stays set.
                scene_->battleFlags |= pending;
                scene_->battleFlags &= ~pending;
                scene_->battleFlags |= kBattleOver;
                applied = true;
            }
            break;
        case kDirTactic:
            if (units_)
                if (CUnitFormation* u = units_->GetActiveUnit(r.param[0])) UseTactic(*u);
            // Applied means that a unit manager was there: a tactic whose unit is not found still
            // counts as applied.
            applied = units_ != nullptr;
            break;
        case kDirSecretPlan:
            if (units_) units_->ActivateSecretPlan(r.param[0], units_->PlanDuration(r.param[1]));
            applied = units_ != nullptr;
            break;
        case kDirRetreat:
        case kDirDeath:
        case kDirArrest:
            if (units_)
                units_->FinishLeaderStep(r.param[0], r.kind == kDirArrest ? kFateCaptured : r.kind == kDirDeath ? kFateKilled : kFateEscaped);
            applied = units_ != nullptr;
            break;
        case kDirRout:
        case kDirOpening:
        case kDirEndReason:
        case kDirCameraMove:
        case kDir2DSound:
        case kDirResumption:
        case kDirWait:
            // Marked applied although nothing changes, which sets these kinds apart in the log
            // from unhandled ones.
            applied = true;
            break;
        default:
            break;
    }
    // Logged after the work, so a request posted from within that work would come before this one
    // in the log.
    log.push_back({r, applied});
}

}  // namespace battle
