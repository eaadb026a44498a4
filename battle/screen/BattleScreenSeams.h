// What the battle screen hands on and asks of its neighbours: the battle
// command windows and information panels (IBattleWindows), the sounds,
// effects, pings and route arrows it starts (IScreenOutputs) and the raw
// input it polls every frame (IBattleInput). Every default does nothing, so
// a screen without them still runs a battle.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/BattleLayout.h"

namespace battle::screen {

class BtlUnitCard;

// The command windows (one per side), the scene's unit focus window, the
// object information windows, the totals window and the delegation menu.
class IBattleWindows {
public:
    virtual ~IBattleWindows() = default;
    // Keys 1-6: group 0-5 of the player's command window; with Ctrl its
    // first group operation (and a refresh), without its second.
    virtual void CommandGroupKey(int32_t side, int32_t group, bool ctrl) { (void)side, (void)group, (void)ctrl; }
    // Tab: the player's command window shows its next army.
    virtual void NextArmyKey(int32_t side) { (void)side; }
    // Enter: the player's command window's confirm.
    virtual void ConfirmCommand(int32_t side) { (void)side; }
    // F1-F6: the unit bound to the key (0-5) when it passes the window's test, else -1.
    virtual int32_t FunctionKeyUnit(int32_t side, int32_t key) const { return (void)side, (void)key, -1; }
    // A command window lies under the point (display pixels).
    virtual bool HoldsPointer(Vec2 point) const { return (void)point, false; }
    // A command window's row drag (and its drop) is going on.
    virtual bool DragActive() const { return false; }
    virtual void ClearDragFlags() {}
    // Either command window is in its expanded state.
    virtual bool Expanded() const { return false; }
    // The scene's unit focus window: filled for a unit (compact or full), placed, hidden.
    virtual void FillFocusWindow(int32_t unit, bool compact) { (void)unit, (void)compact; }
    virtual void PlaceFocusWindow(Vec2 at) { (void)at; }
    virtual void HideFocusWindow() {}
    virtual bool FocusWindowShown() const { return false; }
    // Object information windows: 0 fort, 1-2 the headquarters of side 0 and 1,
    // 3-5 the three further windows of the large strongholds.
    virtual void ShowObjectWindow(int32_t window, Vec2 at) { (void)window, (void)at; }
    virtual void HideObjectWindow(int32_t window) { (void)window; }
    // The battle windows at their anchors (display size).
    virtual void Layout(int32_t displayW, int32_t displayH) { (void)displayW, (void)displayH; }
    virtual void Show(bool shown) { (void)shown; }
    virtual void RefreshTotals() {}
    // A side's command window counts the strongholds its side holds (changed by a delta)
    // and keeps a value for its side panel.
    virtual void AddCommandWindowCount(int32_t side, int32_t delta) { (void)side, (void)delta; }
    virtual void SetSidePanelValue(int32_t side, int32_t value) { (void)side, (void)value; }
    // Every battle frame, with the frame's applied time: the windows follow their units.
    virtual void UpdateCommandWindows(int32_t delta) { (void)delta; }
    // The mini map's pop-up menu is closed.
    virtual void CloseMiniMapMenu() {}
    // A unit's icon dragged from the command window onto the map: it follows the
    // pointer, and is put back when the drag ends.
    virtual void MoveDragIcon(int32_t unit, Vec2 at) { (void)unit, (void)at; }
    virtual void HideDragIcon(int32_t unit) { (void)unit; }
    // A unit's card, made hidden at (0, 0) when the unit joins a shown battle: the
    // command window moves, orders and shows it (it stays hidden without one).
    virtual void PlaceUnitCard(int32_t unit, BtlUnitCard& card) { (void)unit, (void)card; }
};

// Battle sounds of the selection: units added, units dropped.
inline constexpr int32_t kSoundSelect = 1;
inline constexpr int32_t kSoundDeselect = 3;

// What the screen starts and does not read back.
class IScreenOutputs {
public:
    virtual ~IScreenOutputs() = default;
    virtual void PlayBattleSe(int32_t id) { (void)id; }
    // A leader's voice of a kind (the order voice is kind 1).
    virtual void PlayVoice(int32_t officer, int32_t kind) { (void)officer, (void)kind; }
    // An effect at a world point (10 fraction bits) on a layer.
    virtual void PlayEffect(int32_t kind, Vec2 at, int32_t layer) { (void)kind, (void)at, (void)layer; }
    // A ping on the mini map at a world point.
    virtual void PingMiniMap(Vec2 at) { (void)at; }
    // One route arrow for the projectile layer (pool 1); the stop of the arrows shown.
    virtual void LaunchRouteArrow(const RouteArrow& arrow) { (void)arrow; }
    virtual void StopRouteArrows() {}
    // The cursor shape 0-5.
    virtual void SetCursorShape(int32_t shape) { (void)shape; }
    // A unit's focus window comes to the front.
    virtual void RaiseFocusWindow(int32_t unit) { (void)unit; }
};

// Keeps what was started, for tests.
class RecordingScreenOutputs final : public IScreenOutputs {
public:
    void PlayBattleSe(int32_t id) override { sounds.push_back(id); }
    void PlayVoice(int32_t officer, int32_t kind) override { voices.push_back({officer, kind}); }
    void PlayEffect(int32_t kind, Vec2 at, int32_t) override { effects.push_back({kind, at}); }
    void PingMiniMap(Vec2 at) override { pings.push_back(at); }
    void LaunchRouteArrow(const RouteArrow& arrow) override { arrows.push_back(arrow); }
    void StopRouteArrows() override { ++arrowStops; }
    void SetCursorShape(int32_t shape) override { cursor = shape; }
    void RaiseFocusWindow(int32_t unit) override { raised.push_back(unit); }
    struct Voice {
        int32_t officer = -1, kind = 0;
    };
    struct Effect {
        int32_t kind = 0;
        Vec2 at;
    };
    std::vector<int32_t> sounds;
    std::vector<Voice> voices;
    std::vector<Effect> effects;
    std::vector<Vec2> pings;
    std::vector<RouteArrow> arrows;
    std::vector<int32_t> raised;
    int32_t arrowStops = 0;
    int32_t cursor = -1;
};

// The camera as the input moves it: by display pixels or onto a battlefield
// point, over a time; the zoom level 0 (near) or 1 (far).
class IBattleCamera {
public:
    virtual ~IBattleCamera() = default;
    virtual void ScrollBy(Vec2 pixels, int32_t ms) = 0;
    virtual void CentreOn(Vec2 position, int32_t ms) = 0;
    virtual void SetZoom(int32_t zoom) = 0;
    virtual int32_t Zoom() const = 0;
};

// Keeps the moves, for tests.
class RecordingCamera final : public IBattleCamera {
public:
    void ScrollBy(Vec2 pixels, int32_t ms) override { scrolls.push_back({pixels, ms}); }
    void CentreOn(Vec2 position, int32_t ms) override { centres.push_back({position, ms}); }
    void SetZoom(int32_t z) override { zoom = z; ++zooms; }
    int32_t Zoom() const override { return zoom; }
    struct Move {
        Vec2 at;
        int32_t ms = 0;
    };
    std::vector<Move> scrolls, centres;
    int32_t zoom = 0, zooms = 0;
};

// The mini map as the pointer uses it: a press jumps the camera, a drag
// follows, a release ends the tracking.
class IMiniMapInput {
public:
    virtual ~IMiniMapInput() = default;
    virtual bool Holds(Vec2 point) const { return (void)point, false; }
    virtual void Press(Vec2 point) { (void)point; }
    virtual void Drag(Vec2 point) { (void)point; }
    virtual void Release() {}
    virtual bool Tracking() const { return false; }
    // The battlefield point under a display point over the picture (false: none).
    virtual bool PointAt(Vec2 point, Vec2& position) const { return (void)point, (void)position, false; }
    // A picture hosted by a window: shown and hidden with it, drawn at a priority,
    // redrawn every frame at the window's place.
    virtual void Show(bool shown) { (void)shown; }
    virtual void SetPicturePriority(int32_t priority) { (void)priority; }
    virtual void Redraw() {}
};

// The keys and the pointer as the screen polls them.
class IBattleInput {
public:
    virtual ~IBattleInput() = default;
    virtual bool KeyDown(uint32_t vk) const = 0;
    virtual bool AnyKeyDown() const = 0;
    // False when the pointer cannot be read.
    virtual bool CursorPos(Vec2& out) const = 0;
    // Whether the program tracks the mouse buttons (the left and right
    // buttons then read as the keys 1 and 2).
    virtual bool TracksButtons() const { return true; }
};

// Input set by a test or a script: held keys and the pointer.
class ScriptedBattleInput final : public IBattleInput {
public:
    bool KeyDown(uint32_t vk) const override { return keys.count(vk) != 0; }
    bool AnyKeyDown() const override {
        for (uint32_t k : keys)
            if (k >= 32 && k <= 165) return true;
        return false;
    }
    bool CursorPos(Vec2& out) const override {
        if (!cursorKnown) return false;
        out = cursor;
        return true;
    }
    std::set<uint32_t> keys;
    Vec2 cursor{};
    bool cursorKnown = true;
};

}  // namespace battle::screen
