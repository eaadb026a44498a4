// The battle council's pictures the sample data draws: the cards' label
// plate, the mark between the two strategists and the blinking combo markers
// of a unit card and of a strategist.
#pragma once

#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kCouncilLabelPlate = 2901;     // set 157, 52 x 20
inline constexpr uint32_t kCouncilStrategistMark = 3849;  // set 196, 52 x 40
inline constexpr uint32_t kCouncilCardCombo = 3863;      // set 196, 96 x 110
inline constexpr uint32_t kCouncilStrategistCombo = 3864;  // set 196, 48 x 60
// The battlefield thumbnail's frame: nine parts of set 207 (resource 171).
inline constexpr uint32_t kCouncilThumbFrameSet = 207, kCouncilThumbFrameFirst = 3976, kCouncilThumbFrameLast = 3984;

// Puts the pictures into the sets that hold their ids (sets 157 and 196 must
// exist) and adds set 207 with the thumbnail's frame.
void AddCouncilPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
