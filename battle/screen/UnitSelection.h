// The player's hand on the battle units: the unit under the pointer, the
// highlight and box selection, clicks that select or order, the orders of
// the selected units as battle commands (moves, attacks, waypoints and their
// clearing, keep-with and reserve) posted to the command logs, and the one
// voice per order. A click changes only what the screen shows: the display
// flags and the screen's own copy of each unit's last order (its destination
// and pending waypoints); the rules take the order when its command runs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/BattleLayout.h"

class IBtlFocusableObj;
class CGameData;

namespace battle {
class CBtlSceneManager;
class UnitManager;
class CUnitFormation;
class CBtlObjManager;
class CBtlGroundGrid;
class MapView;
}  // namespace battle

namespace battle::screen {

class IBattlePicker;
class IScreenOutputs;
class IBattleInput;

// What the screen shows of a unit's last order until its command runs and after.
struct ScreenOrder {
    bool hasDestination = false;
    Vec2 point{};                        // the destination (10 fraction bits)
    IBtlFocusableObj* object = nullptr;  // the attacked target (null: a move)
    std::vector<Vec2> waypoints;         // pending waypoints, at most 10
    bool waypointsShown = false;
};
inline constexpr std::size_t kMaxPendingWaypoints = 10;

// The pointer's area gesture: the box the left button draws.
struct AreaGesture {
    bool active = false;  // a gesture of the display's (not a drag of the button)
    Rect box;             // display pixels; width and height 0 when none
    Vec2 pressPoint{};    // where the left button went down, less the scroll offset
};

struct SelectionContext {
    CBtlSceneManager* scene = nullptr;
    UnitManager* units = nullptr;
    CBtlObjManager* objects = nullptr;
    CBtlGroundGrid* grid = nullptr;
    const MapView* view = nullptr;
    const IBattlePicker* picker = nullptr;
    IScreenOutputs* outputs = nullptr;
    const IBattleInput* input = nullptr;  // Shift and Ctrl
    CGameData* db = nullptr;              // the leaders' records for the order voice
    int32_t displayW = 0, displayH = 0;
};

class UnitSelection {
public:
    explicit UnitSelection(const SelectionContext& context) : c_(context) {}
    void SetContext(const SelectionContext& context) { c_ = context; }
    const SelectionContext& Context() const { return c_; }

    // The unit under the pointer (the focus unit) and its order target.
    void UpdateFocus(Vec2 point);
    void ClearFocus();
    void HighlightUnderPointer(Vec2 point);
    void UpdateBoxSelection(Vec2 point, bool dragging);
    void OnClick(Vec2 point);
    void OnSecondaryClick(Vec2 point);
    void SelectUnitsOnScreen();
    // 1 when an order was posted, 0 when nothing was ordered.
    int32_t OrderSelectedUnits(int32_t side, Vec2 point, bool waypoint) { return OrderUnits(side, point, waypoint, 0); }
    // The same order for the units of a mask of the side (selected or not); 1 when posted.
    int32_t OrderUnitsOfMask(int32_t side, uint32_t mask, Vec2 point) { return mask ? OrderUnits(side, point, false, mask) : 0; }
    // The selected units of the side sent to a ground position (10 fraction bits),
    // as the mini map's right click sends them: no object lies under a ground point.
    int32_t OrderSelectedUnitsTo(int32_t side, Vec2 position, bool waypoint) {
        return OrderUnits(side, {}, waypoint, 0, &position);
    }
    void FlushWaypointRoutes();

    // The thing under the pointer: the focus unit, else the hovered object.
    IBtlFocusableObj* ObjectUnderPointer(Vec2 point) const;
    // The selected units' bits (slot per bit).
    uint32_t SelectedMask() const;
    // The target number of an attack command (-1: no target).
    int32_t TargetNumber(const IBtlFocusableObj* target) const;

    // Whether the unit's destination marker is drawn: a selected unit with a
    // destination, unless a selected unit before it goes to the same point.
    bool ShowsDestinationMarker(int32_t slot) const;

    AreaGesture& Area() { return area_; }
    const ScreenOrder& OrderOf(int32_t slot) const { return orders_[static_cast<std::size_t>(slot & 31)]; }
    // The last clicked map point (10 fraction bits).
    Vec2 clickPoint{};
    // The unit whose focus window was raised last (-1 none) and how many raises there were.
    int32_t lastRaised = -1;
    int32_t raises = 0;

private:
    // mask 0: the selected units.
    // A ground position given: the order goes there instead of under the display point.
    int32_t OrderUnits(int32_t side, Vec2 point, bool waypoint, uint32_t mask, const Vec2* ground = nullptr);
    int32_t OrderListTo(int32_t side, std::vector<CUnitFormation*>& list, IBtlFocusableObj* under, Vec2 pointed,
                        bool waypoint);
    bool Commands(int32_t side) const;
    bool Shift() const;
    bool Ctrl() const;
    bool Blocked() const;
    // Selectable by the player and not withdrawn.
    static bool Pickable(const CUnitFormation& u);
    void Raise(const CUnitFormation& u);
    void DeselectAll();
    void PromoteHighlighted(uint32_t before);
    void PlayOrderVoices(const std::vector<CUnitFormation*>& list);
    void PostFollowUps(int32_t side, uint32_t ordered, const std::vector<CUnitFormation*>& list);
    void Changed();

    SelectionContext c_;
    AreaGesture area_;
    std::array<ScreenOrder, 32> orders_{};
};

// Posts a battle command for a side to the scene's log for the frame it will run in.
void PostCommand(CBtlSceneManager& scene, UnitManager& units, int32_t kind, std::span<const int32_t> args, int32_t side);

// The voice key of an officer's record: the officer with the greatest key
// speaks for an order (words 0, 39 and 59 of the record).
int32_t OrderVoiceKey(uint32_t w0, uint32_t w39, uint32_t w59);

}  // namespace battle::screen
