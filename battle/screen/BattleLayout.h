// The battle screen's geometry that needs nothing but numbers: where the
// battle windows stand on a display, the troop icon cells, the arrows that
// show a unit's route, where a pop-up window goes near the pointer and which
// cursor shape the thing under the pointer asks for.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "battle/core/BattleMath.h"

namespace battle::screen {

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The battle windows the layout places.
enum BattleWindowAnchor : int32_t {
    kAnchorTotals = 0,
    kAnchorLowerCommand = 1,
    kAnchorUpperCommand = 2,
    kAnchorMiniMap = 3,
    kAnchorDelegation = 4,
};
// The mini map's window and where its picture stands inside it.
// The battle's windows (the mini map's, the command windows') draw over the
// scene: the ground (0), markers (32), overlay layers (40), sight overlay (48),
// shadows (256), figures (512), focus windows (1023-1028) and the bars over
// the headquarters, gates and strongholds.
inline constexpr int32_t kObjectBarPriority = 1100;
inline constexpr int32_t kBattleWindowPriority = 1280;
inline constexpr int32_t kMiniMapWindowW = 260;
inline constexpr int32_t kMiniMapWindowH = 280;
inline constexpr Vec2 kMiniMapPictureAt{44, 29};
inline constexpr int32_t kMiniMapPictureSize = 192;

// Top-left corner of battle window 0-4 on a display (a margin of 2.5 % of
// each side from 1280 x 720 up, flush below). Another window answers (0, 0).
Vec2 GetWindowAnchor(int32_t window, int32_t displayW, int32_t displayH);
// The anchor of side 0's command window: the lower one when the player leads
// side 0 or nobody leads, else the upper one (side 1's takes the other).
int32_t CommandWindowAnchor(int32_t side, uint8_t playerSideMask, bool rulerSlot);

// The troop icon sheet's image and the cell of a troop class in it.
struct TroopIconCell {
    int32_t image = 0;
    Rect cell;
};
TroopIconCell GetTroopIconCell(bool large, int32_t rowKind, int32_t troopClass);

// One arrow of a route: from a node's cell centre to the next node's.
struct RouteArrow {
    Vec2 from, to;        // world points (10 fraction bits)
    int32_t divisor = 0;  // 70 for a diagonal step, 50 otherwise
    int32_t effectRow = 0;
};
inline constexpr int32_t kRouteArrowPairs = 32;
// The arrows of consecutive route cells (at most 32 pairs); pairs that are
// not neighbours are left out.
std::vector<RouteArrow> ComputeRouteArrows(std::span<const Vec2> cells);
// The effect row of a step (dx, dy) = first cell minus the next.
int32_t RouteArrowEffectRow(int32_t dx, int32_t dy);

// Top-left corner of a w x h pop-up near the pointer on a display, passing
// round the given status panels (display rectangles).
Vec2 PlacePopupWindow(Vec2 pointer, int32_t w, int32_t h, int32_t displayW, int32_t displayH,
                      std::span<const Rect> panels);

// What the cursor is over, for its shape.
enum class PointedThing : int32_t {
    None,
    OwnCamp,          // own headquarters, or own small fort with durability
    OwnUnit,
    EnemyUnit,
    EnemyGate,
    EnemyCampOrFort,  // enemy headquarters or fort with durability
    Other,            // any other object
};
// Shapes: 0 arrow, 1 attack, 2 break the gate, 3 take the camp, 4 enter the
// camp, 5 no way.
int32_t CursorShapeFor(bool overDisplay, bool overWindow, bool canCommand, bool anySelected, PointedThing thing,
                       bool closedCell);

// One frame's edge scroll at the pointer: pixels in x and y (the frame's
// time held to 100 ms; nothing within a display's inside).
Vec2 EdgeScrollStep(Vec2 pointer, int32_t displayW, int32_t displayH, int32_t scrollSpeed, int32_t frameDelta);
inline constexpr int32_t kMaxScrollFrameMs = 100;

}  // namespace battle::screen
