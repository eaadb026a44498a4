// The secret-plan window's still pictures, shown when movies are off: one picture per plan
// group (resources 1643-1659 and 570-582), the overlays that fade in over them (468 for the
// plans of type 2, 1506 for the others) and the two broken-gate pictures (479, 480). Drawn
// at half the 1024 x 576 they are shown at. Plan 21's still is resource 1656, which is also
// the event result window's background: the background is drawn there, so plan 21's still
// form shows it.
#pragma once

#include <cstdint>
#include <map>

#include "tools/resources/ResourceWriters.h"

namespace restools {

inline constexpr uint32_t kMovieStillWidth = 512, kMovieStillHeight = 288;

std::map<int32_t, Bytes> MakeSampleMovieStills();

}  // namespace restools
