// The battle screen's windows as the screen installs them: the two command
// windows (full for a side the player runs, compact for the other), the totals
// window, the unit focus window and the delegation menu over the scene's view,
// with the scene's side of their pointer handling (the map drag across them and
// the command window's row drag). What the set does not show itself (the object
// panels, the drag icon) goes on to the windows the screen had before.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/menus/DelegationMenu.h"
#include "battle/screen/windows/BtlWindowScene.h"
#include "battle/screen/windows/CommandWindow.h"
// ---- installed mini map window ----
#include "battle/screen/windows/MiniMapWindow.h"
#include "battle/screen/windows/MiniMapWindowPicture.h"
// ---- end of installed mini map window ----
#include "battle/screen/windows/TotalInfoWindow.h"
#include "battle/screen/windows/UnitFocusWindow.h"

class CGameData;

namespace battle {
class IBattleDirections;
class CBtlObjManager;
class UnitManager;
class MapView;
class BattleCamera;
class IBattleResources;
}

namespace battle::screen {

class BattleInputHandler;

// ---- command windows ----
// The dragged row's picture stands over the windows and the plan panel, under the menus.
inline constexpr int32_t kDragPicturePriority = 0x2FF80;
// ---- end of command windows ----

struct BattleWindowSetParts {
    CView* sceneView = nullptr;         // the scene window the windows stand in
    CBtlSceneManager* scene = nullptr;  // the battle they read and act on
    UnitManager* units = nullptr;
    BattleInputHandler* input = nullptr;
    IMiniMapInput* miniMap = nullptr;
    zngl::IMemoryAllocator* allocator = nullptr;
    // ---- command windows ----
    UnitSelection* selection = nullptr;      // the rows' selection commit
    IBattleCamera* camera = nullptr;         // the row double click's glide
    const IBattleInput* keys = nullptr;      // Ctrl for the rows
    const CBtlObjManager* objects = nullptr; // the forts the gauges count
    CGameData* db = nullptr;                 // plans and officers for the plan panel
    bool commandWindows = true;              // make the two command windows
    // ---- end of command windows ----
    // ---- installed mini map window ----
    // The mini map window's picture: what it shows, the battle map view whose zoom
    // it follows, the camera a press moves, the battle's resources (null: the program's).
    const IMiniMapWorld* miniMapWorld = nullptr;
    const MapView* view = nullptr;
    BattleCamera* miniMapCamera = nullptr;
    IBattleResources* resources = nullptr;
    // ---- end of installed mini map window ----
};

class BattleWindowSet final : public IBattleWindows, public IBtlWindowScene {
public:
    explicit BattleWindowSet(IBattleWindows& others) : others_(others) { list_.Init(); }
    ~BattleWindowSet() override;
    // Makes both windows and installs this set as the windows' scene. False when the
    // totals window cannot be made (the set is released again).
    bool Create(const BattleWindowSetParts& parts, int32_t displayW, int32_t displayH);
    void Release();
    // Makes the windows again with the parts they were made with (the battle as it stands now).
    bool Recreate(int32_t displayW, int32_t displayH) {
        const BattleWindowSetParts parts = parts_;
        return Create(parts, displayW, displayH);
    }
    bool Created() const { return created_; }
    CBtlTotalInfoWindow& Totals() { return totals_; }
    CBtlUnitFocusWindow& Focus() { return focus_; }
    // The delegation menu (made hidden; the command window opens it). Null when it could not be made.
    CBtlIninMenu* Delegation() { return delegationMade_ ? &delegation_ : nullptr; }
    // ---- installed mini map window ----
    // The mini map window with the battle's mini map picture in it (null when it could not be made).
    CBtlMiniMapWindow* MiniMapWindow() { return miniMapMade_ ? &miniMapWindow_ : nullptr; }
    MiniMapWindowPicture& MiniMapPicture() { return miniMapPicture_; }
    // ---- end of installed mini map window ----

    // ---- command windows ----
    // A side's command window (null when it was not made).
    CBtlCommandWindow* CommandWindow(int32_t side);
    bool HasCommandWindows() const { return commandMade_[0] || commandMade_[1]; }
    // The rows stay as they are while frozen (a presentation step holds them).
    void FreezeRows(bool frozen) { rowsFrozen_ = frozen ? 1 : 0; }
    // The units' display style the full window's button switches (0 or 1): the
    // scene's troop-icon word, which the unit cards and focus windows read.
    int32_t DisplayStyle() const;
    // The row being dragged (-1: none) and its window.
    int32_t DraggedRow() const { return rowDrag_; }
    // The picture that follows the pointer while a row is dragged: the row's card face
    // at the pointer less the grab offset; hidden when no row is dragged.
    const CVexorSprite& DragPicture() const { return dragPicture_; }
    bool DragPictureShown() const { return dragPicture_.IsVisible() && dragPicture_.Surface(); }
    // ---- end of command windows ----

    // ---- IBattleWindows ------------------------------------------------------------
    void CommandGroupKey(int32_t side, int32_t group, bool ctrl) override;
    void ConfirmCommand(int32_t side) override;
    int32_t FunctionKeyUnit(int32_t side, int32_t key) const override;
    void NextArmyKey(int32_t side) override;
    // The totals and command windows hold the pointer too: a click on them is no order on the map.
    bool HoldsPointer(Vec2 point) const override;
    bool DragActive() const override { return rowDrag_ >= 0 || others_.DragActive(); }
    void ClearDragFlags() override;
    bool Expanded() const override;
    void FillFocusWindow(int32_t unit, bool compact) override;
    void PlaceFocusWindow(Vec2 at) override;
    void HideFocusWindow() override;
    bool FocusWindowShown() const override;
    void ShowObjectWindow(int32_t window, Vec2 at) override { others_.ShowObjectWindow(window, at); }
    void HideObjectWindow(int32_t window) override { others_.HideObjectWindow(window); }
    void Layout(int32_t displayW, int32_t displayH) override;
    void Show(bool shown) override;
    void RefreshTotals() override;
    void AddCommandWindowCount(int32_t side, int32_t delta) override { others_.AddCommandWindowCount(side, delta); }
    void SetSidePanelValue(int32_t side, int32_t value) override { others_.SetSidePanelValue(side, value); }
    void UpdateCommandWindows(int32_t delta) override;
    void CloseMiniMapMenu() override { others_.CloseMiniMapMenu(); }
    void MoveDragIcon(int32_t unit, Vec2 at) override { others_.MoveDragIcon(unit, at); }
    void HideDragIcon(int32_t unit) override { others_.HideDragIcon(unit); }
    void PlaceUnitCard(int32_t unit, BtlUnitCard& card) override;

    // ---- IBtlWindowScene ------------------------------------------------------------
    CView* SceneView() override { return parts_.sceneView; }
    BtlMoveWindowList& WindowList() override { return list_; }
    CBtlSceneManager* Battle() override { return parts_.scene; }
    bool MapDragging() const override;
    void SceneMouseMove(VxPoint p) override;
    void SceneLButtonDown(VxPoint p) override;
    void SceneLButtonUp(VxPoint p) override;
    void ClearMiniMapDrag() override;
    int32_t RowDragIndex() const override;
    void BeginRowDrag(CView* button, VxPoint p) override;
    void MoveDragPicture(VxPoint p) override;
    void CancelBattlePointer(VxPoint p) override;
    bool ShowBattleHud() override;
    bool IsBattlefieldViewRunning() const override;
    void HideBattleHud() override;
    // From the start of a battlefield check to its HideBattleHud, even after the
    // pop-up has closed: the scene's own input stays off until then.
    bool InBattlefieldCheck() const { return checkRunning_; }

private:
    IBattleWindows& others_;
    BattleWindowSetParts parts_;
    BtlMoveWindowList list_;
    CBtlTotalInfoWindow totals_;
    CBtlUnitFocusWindow focus_;
    bool created_ = false;
    bool focusMade_ = false;
    CBtlIninMenu delegation_;
    bool delegationMade_ = false;
    bool delegationOpen_ = false;
    // ---- command windows ----
    void MakeCommandWindows(int32_t displayW, int32_t displayH);
    VxPoint CommandWindowAt(int32_t side, int32_t displayW, int32_t displayH) const;
    CBtlCommandWindow* PlayerWindow(int32_t side);
    const CBtlCommandWindow* PlayerWindow(int32_t side) const;
    std::array<CBtlCommandWindow, 2> command_;
    std::array<bool, 2> commandMade_{};
    int32_t rowsFrozen_ = 0;
    int32_t rowDrag_ = -1;
    CBtlCommandWindow* dragWindow_ = nullptr;
    const CView* dragView_ = nullptr;
    CVexorSprite dragPicture_;
    VxPoint dragOffset_{};
    bool dragPictureMade_ = false;
    void MakeDragPicture();
    void HideDragPicture();
    // ---- end of command windows ----
    // ---- installed mini map window ----
    void MakeMiniMapWindow(int32_t displayW, int32_t displayH);
    void ReleaseMiniMapWindow();
    void OrderSelectedTo(Vec2 position);
    CBtlMiniMapWindow miniMapWindow_;
    MiniMapWindowPicture miniMapPicture_;
    bool miniMapMade_ = false;
    // The battlefield check: the scene's views whose input it turned off, and whether
    // the docked mini map was shown and took input before it.
    bool checkRunning_ = false;
    bool miniMapShownBeforeCheck_ = false;
    bool miniMapInputBeforeCheck_ = false;
    std::vector<CView*> checkInputOff_;
    void EndBattlefieldCheck();
    // ---- end of installed mini map window ----
};

// ---- command windows ----
// The step that follows the opening of the delegation menu: in a tutorial battle (not
// an online match) with the battle commentary on, a sound, then the menu's two hints
// as advice steps of the presentation queue (each once a battle), then the resumption
// mark; otherwise nothing. Answers the hints posted.
int32_t PostDelegationCommentary(BattleState& s, IBattleDirections* directions, bool commentaryOn);
// ---- end of command windows ----

// The army slot the delegation menu edits first: the player's army when he
// commands one of his side, else the first slot of his side.
int32_t DelegationMenuUnit(const BattleState& s);

}  // namespace battle::screen
