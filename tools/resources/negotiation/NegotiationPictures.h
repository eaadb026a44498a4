// The negotiation screens' pictures in the sample data, in the widgets' palette (dark
// wood, gold edges, parchment): the two corner plates over the portraits (set 186, 3425
// and 3426, 100 x 36), the warning plate of the request step (set 186, 3427, 240 x 40),
// and the backdrops: the audience hall of a negotiation with a force (resource 303, 1920
// x 1440) and the tribe's camp (resource 1336, 1280 x 960); and the content and deal
// button frames (set 187, 3403-3405: normal, hovered, pressed; 150 x 64) in front of the
// talent training cards' title plate 3406-3414, the buttons' label plate.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kNegotiationPlateSet = 186;
inline constexpr uint32_t kNegotiationCornerFirst = 3425;
inline constexpr uint32_t kNegotiationWarningPicture = 3427;
inline constexpr int32_t kNegotiationHallBackdrop = 303;
inline constexpr int32_t kNegotiationCampBackdrop = 1336;

// The hall (tribe false) or the camp (tribe true) at the size.
Image DrawNegotiationBackdrop(uint32_t width, uint32_t height, bool tribe);
// Adds the plates (set 186 must exist).
void AddNegotiationPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

inline constexpr uint32_t kNegotiationButtonSet = 187;
inline constexpr uint32_t kNegotiationButtonFirst = 3403;

// Adds the frames to set 187, moving the set's start down to 3403 when it began later.
void AddNegotiationButtonPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
