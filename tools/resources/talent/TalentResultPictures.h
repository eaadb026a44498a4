// The talent result screen's pictures in the sample data (set 188): the radar chart's
// background with its four labelled axes 3444 (240 x 200) and its overlay of guide lines
// 3445 (160 x 160), the effect list's sweep bars for a training 3446 (244 x 56) and a
// stage 3447 (244 x 36), the success mark 3448 (48 x 32) and the stage title 3449
// (232 x 40), in the widget art's palette (dark wood, gold edges, parchment).
#pragma once

#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kTalentResultSet = 188;
inline constexpr uint32_t kTalentResultFirst = 3444;
inline constexpr uint32_t kTalentResultLast = 3449;

void AddTalentResultPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
