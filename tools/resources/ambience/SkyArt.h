// The sample data's sky of the city view: the bird sheet and the ambient flyers.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

// Resource 1542: a texture container of one 288 x 36 sheet, a bird's 8 wing frames of
// 36 x 36 side by side (wings up, level, down and back). Aborts when the resource is taken.
void AddBirdSheet(std::map<int32_t, Bytes>& resources);
// Set 151: the flyer 2654 (a soft white cloud, 384 x 192) and its shadow 2655 (the same
// cloud in dark grey, softer).
void AddFlyerPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
