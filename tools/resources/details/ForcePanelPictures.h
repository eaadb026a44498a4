// The force and foreign-force panels' pictures in the sample data: the technique views'
// frames by technique kind (set 85: 1065-1067), the unit cards' treasure mark (set 186:
// 3442), and the troop-type strip the unit cards cut their icons from (set 195 reaches
// 3855, carrying set 196's pictures 3840-3855 alike, so whichever set answers shows the
// same troop icons). In the widget art's palette (dark plates, gold edges).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kTechniqueFramesFirst = 1065;  // kinds 3, 4 and the others (144 x 48)
inline constexpr uint32_t kUnitCardTreasureMark = 3442;  // 50 x 18
inline constexpr uint32_t kUnitCardTroopStrip = 3855;    // 20 x 20 cells side by side
inline constexpr uint32_t kTroopStripSet = 195;

// Adds the pictures to the sets made so far (sets 85, 186, 195 and 196 must exist; runs
// after the battle's sets).
void AddForcePanelPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
