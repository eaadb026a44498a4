#include "battle/directions/DirectionSteps.h"

#include <algorithm>

namespace battle {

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

}  // namespace battle
