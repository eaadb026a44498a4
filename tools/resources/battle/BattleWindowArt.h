// The battle windows' pictures: the totals window (backgrounds, bar cells, pause and
// speed buttons) and the unit focus window (labels, battle skill cells, tactic names,
// status icons), put into the battle's sets 137, 157 and 196.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kTotalsBackgroundPicture = 2911;        // 400 x 140
inline constexpr uint32_t kTotalsOnlineBackgroundPicture = 2983;  // 400 x 140, the online look
inline constexpr uint32_t kTotalsBarCells[2] = {2962, 2964};      // 6 x 18: player's side, other side
inline constexpr uint32_t kTotalsButtonsFirst = 2747, kTotalsButtonsLast = 2775;
// ---- battle menus ----
inline constexpr uint32_t kDelegationMenuPicture = 2922;  // 340 x 236, the four category captions drawn in
inline constexpr int32_t kDelegationMenuW = 340, kDelegationMenuH = 236;
// ---- end of battle menus ----
inline constexpr uint32_t kFocusLabelsFirst = 2385, kFocusLabelsLast = 2392;
inline constexpr uint32_t kFocusSkillCellsFirst = 2408, kFocusSkillCellsLast = 2427;  // 36 x 16, has / lacks
inline constexpr uint32_t kFocusTacticNamesFirst = 2428, kFocusTacticNamesLast = 2508;  // 76 x 16
inline constexpr uint32_t kFocusTroopKindsFirst = 2590, kFocusTroopKindsLast = 2607;  // 42 x 16, 2590 + troop kind
inline constexpr uint32_t kFocusModesFirst = 2608, kFocusModesLast = 2610;            // 28 x 16, 2608 + mode
inline constexpr uint32_t kFocusStatusIcons157[] = {2862, 2865, 2870, 2872, 2873, 2875};
inline constexpr uint32_t kFocusStatusIcons196[] = {3852, 3853, 3854, 3865};

// Draws the pictures into the sets already made (137, 157, 196); set 157 is extended
// to 2983 for the online background.
void AddBattleWindowPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
