// The council's framed plates (card plates, panel backdrops, the thumbnail's frame): a nine-image
// run composed at a size. The council frames the same few plates at every opening, so the last
// plates framed are kept: a plate of the same run and size over the same pictures (named by
// ImageSourceStamp, so a set that answers for the ids instead gives a plate framed afresh) is
// copied, every pixel of its surface, padding columns too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/Surface.h"
#include "graphics/surface/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle::council {

inline constexpr std::size_t kKeptPlateLimit = 8;

// Frames the run first..last over the whole of `target` (of the plate's size, cleared or not:
// every pixel is written). False, and the target left cleared, when the run is not loaded (the
// caller draws its stand-in).
bool DrawCouncilPlate(CVexorSurface& target, int32_t first, int32_t last, zngl::IMemoryAllocator* allocator);

// How many plates were framed (not copied) so far, how many are kept, and letting them go.
uint64_t CouncilPlatesFramed();
std::size_t KeptCouncilPlateCount();
void ClearKeptCouncilPlates();

}  // namespace battle::council
