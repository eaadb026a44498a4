// The post-battle dialog's pictures in the sample data: set 127 holds the sides' emblems
// (1657 a beaten army's, 1659 the winner's; 1658 a spare) and banners (1660 the attacker's, 1661 the
// defender's); set 169 holds the bands' backgrounds: the strip as a three-part bar
// 2623-2625, the caption's plate 2626 and the value cells' three-part bar 2627-2629.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kAfterBattlePictureSetId = 127;
inline constexpr int32_t kAfterBattlePictureResource = 1796;
inline constexpr uint32_t kAfterBattlePictureFirst = 1657, kAfterBattlePictureLast = 1661;
inline constexpr uint32_t kAfterBattleBandSetId = 169;
inline constexpr int32_t kAfterBattleBandResource = 1797;
inline constexpr uint32_t kAfterBattleBandFirst = 2623, kAfterBattleBandLast = 2629;

// Adds sets 127 and 169.
void AddAfterBattlePictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
