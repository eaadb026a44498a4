// The poses of the presentation steps as pure functions of the step clock:
// positions, sizes, alphas, colour levels, light offsets and shake indices.
// Each group of steps keeps its timeline in a header of its own under
// timelines/; the steps' Update functions only read them.
#pragma once

#include <algorithm>
#include <cstdint>

namespace battle::timeline {

inline constexpr int32_t ClampByte(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace battle::timeline

// One include per step group.
#include "battle/directions/timelines/FateTimeline.h"
// ---- framing and picture steps ----
#include "battle/directions/timelines/FrameTimeline.h"
// ---- end of framing and picture steps ----
#include "battle/directions/timelines/TacticTimeline.h"
