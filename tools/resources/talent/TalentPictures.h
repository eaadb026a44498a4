// The talent screens' pictures in the sample data, in the widgets' palette (dark wood,
// gold edges, parchment): the card frame (set 185, 3389-3397), the facility pictures of
// the five hosting kinds (set 183, 3398-3402, 148 x 160), the cards' title plate (set 187,
// 3406-3414) and the six region pictures (set 186, 3419-3424, 300 x 160: a landscape and
// the region's name).
#pragma once

#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kTalentCardFrameSet = 185;
inline constexpr uint32_t kTalentFacilitySet = 183;
inline constexpr uint32_t kTalentTitlePlateSet = 187;
inline constexpr uint32_t kTalentRegionSet = 186;
inline constexpr uint32_t kTalentRegionFirst = 3419;

// The region picture r (0-5) as the sample data holds it, without its name.
Image DrawTalentRegionPicture(int32_t region);

// Adds the pictures (set 186 must exist; sets 183, 185 and 187 are made here).
void AddTalentPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
