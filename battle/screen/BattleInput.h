// The battle screen's input: the notifications its mouse and keys turn into
// (wheel, key, pan, area gesture, pointer move, left button down and up,
// right button), the key table, the per-frame pointer work (release
// polling, edge scroll, cursor shape, the selected unit's route arrows), the
// TAB cycle over the camps and forts, the zoom toggle and double clicks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "battle/core/BattleMath.h"
#include "battle/screen/BattleLayout.h"

class IBtlFocusableObj;

namespace battle {
class CBtlSceneManager;
class UnitManager;
class CBtlObjManager;
class CBtlGroundGrid;
class MapView;
}  // namespace battle

namespace battle::screen {

class UnitSelection;
class IBattleWindows;
class IScreenOutputs;
class IBattleInput;
class IBattleCamera;
class IMiniMapInput;
class IBattlePicker;

enum BattleNotifyType : int32_t {
    kNotifyWheel = 6,
    kNotifyKey = 7,
    kNotifyPan = 17,
    kNotifyArea = 21,
    kNotifyPointerMove = 23,
    kNotifyLeftDown = 24,
    kNotifyLeftUp = 25,
    kNotifyRight = 26,
};
// Mouse buttons of a notification.
inline constexpr uint32_t kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;
// Phases of an area gesture.
enum class GesturePhase : int32_t { Start, Change, End };

struct BattleNotify {
    int32_t type = 0;
    uint32_t buttons = 0;
    Vec2 point{};
    Vec2 delta{};     // the wheel's delta in x, a pan's movement
    uint32_t key = 0;  // virtual-key code
    GesturePhase phase = GesturePhase::Start;
    Rect area;  // an area gesture's box
};

struct BattleInputContext {
    CBtlSceneManager* scene = nullptr;
    UnitManager* units = nullptr;
    CBtlObjManager* objects = nullptr;
    CBtlGroundGrid* grid = nullptr;
    const MapView* view = nullptr;
    UnitSelection* selection = nullptr;
    IBattleWindows* windows = nullptr;
    IScreenOutputs* outputs = nullptr;
    const IBattleInput* input = nullptr;
    IBattleCamera* camera = nullptr;
    IMiniMapInput* miniMap = nullptr;
    const IBattlePicker* picker = nullptr;
    int32_t displayW = 0, displayH = 0;
    // Milliseconds for double clicks (the program's clock unless a test sets one).
    std::function<uint32_t()> now;
};

inline constexpr int32_t kTabScrollMs = 250;
inline constexpr int32_t kCampScrollMs = 1000;
inline constexpr int32_t kDoubleClickMs = 300;
inline constexpr int32_t kClickSlopSquared = 64;

class BattleInputHandler {
public:
    explicit BattleInputHandler(const BattleInputContext& context) : c_(context) {}
    void SetContext(const BattleInputContext& context) { c_ = context; }
    const BattleInputContext& Context() const { return c_; }

    // 1 when the notification was handled; nothing while the battle's input is blocked.
    int32_t HandleBattleNotify(const BattleNotify& n);
    // The per-frame work: a pending release, the edge scroll, the cursor and the route arrows.
    void PollMouseRelease();
    void UpdateEdgeScroll(int32_t frameDelta);
    void UpdateCursorShape();
    void ShowSelectedRoute(int32_t appliedDelta);
    // The next frame shows the selected unit's route arrows.
    void ShowRouteNow();
    void ToggleBattleZoom();
    // The eight camps and forts by their display x; the cursor one past the player's camp.
    void BuildObjectCycle();
    IBtlFocusableObj* NextCycledObject();
    void CenterOnHeadquarters(int32_t ms);
    // 1 when this click was the second on one thing within 300 ms.
    int32_t CheckDoubleClick(Vec2 point);
    // The unit bound to a function key uses its tactic (command 9 for its side).
    void FocusUnit(int32_t unit);

    // State read by the screen and the tests.
    bool LeftDown() const { return leftDown_; }
    bool MapDragged() const { return mapDragged_; }
    Vec2 ScrollAccumulator() const { return accum_; }
    int32_t ReshowCounter() const { return reshow_; }
    Vec2 LastPointer() const { return last_; }
    int32_t RouteAccumulator() const { return routeAccum_; }
    // A press on a unit entry of the player's command window: the unit's icon follows
    // the pointer until the button is released. False (nothing starts) while input is
    // blocked or for a unit the player does not command.
    bool BeginUnitDrag(int32_t unit);
    // The release: over the map the unit is ordered to the point (as a click orders the
    // selected units), over a window nothing is ordered; the drag ends either way.
    void EndUnitDrag(Vec2 point);
    // Drag, scroll and pan state cleared.
    void ClearDragState();
    // -1, or the command-window unit being dragged onto the map.
    int32_t unitDrag = -1;

private:
    bool Shift() const;
    bool Ctrl() const;
    bool KeyDown(uint32_t vk) const;
    uint32_t Now() const;
    int32_t PlayerSide() const;
    void OnKey(uint32_t vk);
    void OnPointerMove(Vec2 p);
    void OnLeftDown(Vec2 p);
    void OnLeftUp(Vec2 p);
    void OnRight(Vec2 p);
    void OnArea(const BattleNotify& n);
    Vec2 Scroll() const;

    BattleInputContext c_;
    Vec2 last_{};
    bool leftDown_ = false;
    bool mapDragged_ = false;
    bool panDrag_ = false, panButtonDrag_ = false;
    bool miniMapPress_ = false;
    Vec2 accum_{};
    bool tabHandled_ = false;
    int32_t reshow_ = 0;
    int32_t routeAccum_ = 0;
    std::array<IBtlFocusableObj*, 8> cycle_{};
    int32_t cycleCursor_ = 0;
    const void* lastClicked_ = nullptr;
    uint32_t lastClickAt_ = 0;
};

}  // namespace battle::screen
