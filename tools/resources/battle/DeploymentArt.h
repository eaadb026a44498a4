// The deployment scene's pictures the sample data draws: the overview's map frame (set 189),
// the unit rows' frames (sets 190 and 191), the position panels' frames (sets 192 and 193)
// and set 194: the marker gauges' bars, background and digits, the legend's icons, the
// markers' images and frames and the extra legend picture (docs/formats/image-sets.md).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kDeployMapFrameSet = 189, kDeployMapFrameFirst = 3450;          // nine parts
inline constexpr uint32_t kDeployRowFrameSet = 190, kDeployRowFrameFirst = 3459;          // three parts
inline constexpr uint32_t kDeployReinforcementRowSet = 191, kDeployReinforcementRowFirst = 3462;
inline constexpr uint32_t kDeployPanelFrameSet = 192, kDeployPanelFrameFirst = 3465;      // nine parts
inline constexpr uint32_t kDeployHoveredPanelSet = 193, kDeployHoveredPanelFirst = 3474;  // nine parts
inline constexpr uint32_t kDeployPictureSet = 194, kDeployPictureFirst = 3483, kDeployPictureLast = 3528;

// Set 194's pictures.
inline constexpr uint32_t kDeployKeepBar = 3483;        // 38 x 10, the gauge of kinds 0-5
inline constexpr uint32_t kDeployPostBar = 3484;        // 38 x 10, the gauge of kinds 6-8
inline constexpr uint32_t kDeployGaugeBack = 3487;      // 60 x 20
inline constexpr uint32_t kDeployDigits = 3488;         // 80 x 14: digits 0-9 in cells of 8 x 14
inline constexpr uint32_t kDeployExtraLegend = 3528;    // 160 x 32
inline constexpr int32_t kDeployMarkerW = 72, kDeployMarkerH = 64;
inline constexpr int32_t kDeployStripW = 72, kDeployStripH = 38;  // a marker image of kinds 0-8

// Builds sets 189-194 and adds them to the sets.
void AddDeploymentImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
