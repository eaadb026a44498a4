// The battle screen's image sets and small picture resources in the sample data: set 157
// (the mini map's dots and corner marks, the focus windows' frames and marks, the route
// markers, the pause sprite, the side markers), set 196 (the emblems, the mini map's object
// icons, the troop icon sheets, the banners), set 195 (a side marker) and set 139 (held by
// the battle, nothing drawn from it yet); resource 4 (the five figure shadows) and the
// battle's cursor shapes 1-5, which follow the arrow and the hand in resource 129.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

// Image ids the battle screen reads.
inline constexpr uint32_t kBattleUnitDots = 2860;        // 29 x 5: 5 x 5 dots at x 0, 8, 16, 24 (colours 0, 2, 1, 3)
inline constexpr uint32_t kBattleSideMarkers1 = 2896;    // 2896, 2897: 24 x 24 side markers
inline constexpr uint32_t kBattleTargetMark = 2905;      // 32 x 32
inline constexpr uint32_t kBattleFaceFrame = 2913;       // 32 x 32, clear inside
inline constexpr uint32_t kBattleSideMarker2914 = 2914;  // 24 x 24
inline constexpr uint32_t kBattleStatusIcons = 2915;     // 120 x 16: six 20 x 16 cells, the morale icon at x 100
inline constexpr uint32_t kBattlePauseSprite = 2917;     // 240 x 72
inline constexpr uint32_t kBattleBarCell = 2918;         // 4 x 8: a cell of the object bars
inline constexpr uint32_t kBattleBarFrame = 2919;        // 132 x 16: the object bars' frame
inline constexpr uint32_t kBattleBarCellFallen = 2920;   // 4 x 8: a gate bar's cell once a small fort fell
inline constexpr uint32_t kBattleSideMarkers2 = 2955;    // 2955, 2956: 24 x 24
inline constexpr uint32_t kBattleViewCorners = 2957;     // 36 x 36: 12 x 12 corners at (0,0) (24,0) (0,24) (24,24)
inline constexpr uint32_t kBattleRouteTarget = 2968;     // 24 x 24 destination marker
inline constexpr uint32_t kBattleRouteWaypoint = 2969;   // 16 x 16 waypoint marker
inline constexpr uint32_t kBattleWindowFrames = 2970;    // + image group 0-3: 106 x 40, the leash dot at (64, 4)
inline constexpr uint32_t kBattleTacticMark = 2974;      // 24 x 24
inline constexpr uint32_t kBattleSideMarker3824 = 3824;  // 24 x 24
inline constexpr uint32_t kBattleEmblemsB = 3840;        // 3840-3843 (groups 0, 2, 1, 3): 12 x 12
inline constexpr uint32_t kBattleEmblemsA = 3844;        // 3844-3847 (groups 0, 2, 1, 3): 20 x 20
inline constexpr uint32_t kBattleMiniMapIcons = 3851;    // 320 x 20: sixteen 20 x 20 cells
inline constexpr uint32_t kBattleTroopIconsLarge = 3855; // 360 x 80: 18 columns x 4 rows of 20 x 20
inline constexpr uint32_t kBattleTroopIconsSmall = 3856; // 288 x 64: 18 columns x 4 rows of 16 x 16
inline constexpr uint32_t kBattleBanners = 3861;         // 224 x 20: eight 28 x 20 cells

inline constexpr int32_t kBattleShadowResource = 4;      // texture container of five shadows
inline constexpr int32_t kBattleShadowCount = 5;

// The colour of image group (unit colour) 0-3: the player's main army, his other armies,
// the enemy's main army, the enemy's others.
uint32_t BattleGroupColour(int32_t group);

// Sets 157, 196, 195 and 139 (the painter writes the pause sprite's word when given).
// The battle steps' titles are drawn with `lettering` when given (AddBattleStepImageSets).
void AddBattleImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter,
                        const LetteringPainter& lettering = {});
// Resource 4: the five shadows (56 x 24, 80 x 32, 104 x 40, 128 x 48 and 40 x 20).
Bytes BuildBattleShadows();
// The battle's cursor shapes 1-5 (32 x 32 each): attack a unit, break a gate, storm a camp
// or fort, enter an own camp or fort, no entry. Their hot spots are the pictures' centres.
std::vector<Image> BattleCursorPictures();

}  // namespace restools
