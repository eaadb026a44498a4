// The battle command windows' pictures: the two backgrounds, the plan buttons and their
// pictures, charge bars and markers, the next-army, delegation and display-style buttons,
// the number buttons' strips and digits; and the order and status icons the unit labels and
// the unit focus window show beside them. They go into the battle's own sets 157, 196, 195
// and 139 and into the command pictures' set 137.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

// Window backgrounds (set 196): the full window's picture is drawn 19 rows down the window,
// the compact window's 4 rows down.
inline constexpr uint32_t kCommandFullBackground = 3857;     // 536 x 155
inline constexpr uint32_t kCommandCompactBackground = 3858;  // 512 x 112
inline constexpr int32_t kCommandFullW = 536, kCommandFullH = 155, kCommandFullTop = 19;
inline constexpr int32_t kCommandCompactW = 512, kCommandCompactH = 112, kCommandCompactTop = 4;

// Plan buttons, four looks per plan kind (normal, hovered, pressed, disabled): kinds 10-19
// from 2292 (set 139), kinds 30-34 from 3869 (set 196); 120 x 108.
inline constexpr uint32_t kPlanButtonsLow = 2292, kPlanButtonsLowLast = 2331;
inline constexpr uint32_t kPlanButtonsHigh = 3869, kPlanButtonsHighLast = 3888;
inline constexpr uint32_t kPlanButtonW = 120, kPlanButtonH = 108;
inline constexpr uint32_t kCompactPlanButtonW = 92, kCompactPlanButtonH = 84;
inline constexpr uint32_t kPlanButtonNone = 2737;        // 120 x 108, no plan
inline constexpr uint32_t kCompactPlanButton = 2855;     // 92 x 84, every state
inline constexpr uint32_t kPlanChargeFull[2] = {2907, 2908};     // frame, fill: 120 x 108
inline constexpr uint32_t kPlanChargeCompact[2] = {2909, 2910};  // frame, fill: 92 x 84
inline constexpr int32_t kPlanChargeInset = 7;  // the fill's rows: from 7 below the top to 7 above the bottom
// Plan marker strips (set 196): 15 frames stacked, frame k for kinds 10 + k (k < 10) and
// 20 + k (k >= 10).
inline constexpr uint32_t kPlanMarkerFull = 3866, kPlanMarkerCompact = 3867;
inline constexpr uint32_t kPlanMarkerFrames = 15;
inline constexpr uint32_t kPlanMarkerFullW = 100, kPlanMarkerFullFrameH = 90;
inline constexpr uint32_t kPlanMarkerCompactW = 76, kPlanMarkerCompactFrameH = 68;
// The info panel's plan pictures (set 137): 2383 + kind below 20, 2373 + kind from 30.
inline constexpr uint32_t kPlanPicturesFirst = 2393, kPlanPicturesLast = 2407;
inline constexpr uint32_t kPlanPictureW = 150, kPlanPictureH = 28;

// Buttons (set 157 but for the display style's in set 196).
inline constexpr uint32_t kNextArmyButton = 2722;      // 2722-2725, 40 x 40: normal, hovered, pressed, disabled
inline constexpr uint32_t kDelegationButton = 2742;    // 2742-2746, 40 x 40: normal, hovered, down, down hovered, disabled
inline constexpr uint32_t kDisplayStyleButton = 3889;  // 3889-3893, 65 x 52: off, off hovered, on, on hovered, disabled
inline constexpr uint32_t kRoundButtonSide = 40, kDisplayStyleW = 65, kDisplayStyleH = 52;

// The number buttons: three strips (normal, hovered, pressed), each a left cap (source
// x 0, 32 wide), a middle piece (x 32, 58 wide) and a right cap (x 90, 32 wide), 104 high;
// the digits 200 x 16 in 20 x 16 cells, cell n at x 20 n showing the key of number n
// (1-9, then 0).
inline constexpr uint32_t kNumberStrips = 2734;  // 2734-2736
inline constexpr uint32_t kNumberStripW = 122, kNumberStripH = 104;
inline constexpr uint32_t kNumberCapW = 32, kNumberMiddleX = 32, kNumberMiddleW = 58, kNumberRightCapX = 90;
inline constexpr uint32_t kNumberDigits = 2906;
inline constexpr uint32_t kNumberDigitW = 20, kNumberDigitH = 16;

// Order icons (set 157) and status icons (set 195), 20 x 16 badges.
inline constexpr uint32_t kOrderIcons157[] = {2864, 2866, 2867, 2868, 2869, 2871, 2874};
inline constexpr uint32_t kStatusIcons195[] = {3821, 3822};
inline constexpr uint32_t kIconBadgeW = 20, kIconBadgeH = 16;

// The first id of a plan kind's four button looks (kinds 10-19 and 30-34), 0 for others.
uint32_t PlanButtonPictures(int32_t kind);

// Draws them into the sets already made (157, 196, 195, 139, 137), widening set 196 up to
// 3893, set 195 down to 3821 and giving set 139 the run 2292-2331.
void AddBattleCommandWindowPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
