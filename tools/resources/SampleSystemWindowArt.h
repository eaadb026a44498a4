// The system-function window's and the version window's sample art: the version window's
// three boxes (set 143, a nine-part frame 1165-1173) and its four pictures, the title
// plate 3077 and the strip 3078 (set 170) and the maker's mark 1147 and name plate 1146
// (set 85). The windows' own frame (set 103), separator (set 50) and button skin (362)
// are the list windows' and the sets' pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kSampleVersionBoxSet = 143;
inline constexpr uint32_t kSampleVersionBoxFirst = 1165;
// Draws set 143 and puts the four pictures into sets 85 and 170 (drawn after the regional
// map's pictures, whose sets span those ids).
void AddSystemWindowPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
