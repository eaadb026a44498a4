// The negotiation dialogs' content and deal button frames (set 187, 3403-3405: normal,
// hovered, pressed; 150 x 64), drawn in the widget art's palette. Their label plate is
// the nine-part title plate 3406-3414 of the same set.
#pragma once

#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kNegotiationButtonSet = 187;
inline constexpr uint32_t kNegotiationButtonFirst = 3403;

// Adds the frames to set 187, moving the set's start down to 3403 when it began later.
void AddNegotiationButtonPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
