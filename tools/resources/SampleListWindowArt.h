// The list windows' sample pictures, in the widgets' palette: the information window's
// framed background 1635-1643 (set 103, nine parts) and the record gauges of the
// encyclopedia lists, a three-part track 792-794 (set 153) and a three-part fill 795-797
// (set 154).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kSampleWindowFrameSet = 103;
inline constexpr uint32_t kSampleWindowFrameFirst = 1635;
inline constexpr uint32_t kSampleGaugeTrackSet = 153;
inline constexpr uint32_t kSampleGaugeTrackFirst = 792;
inline constexpr uint32_t kSampleGaugeFillSet = 154;
inline constexpr uint32_t kSampleGaugeFillFirst = 795;
inline constexpr uint32_t kSampleGaugeHeight = 16;

// Adds the sets above.
void AddListWindowPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
