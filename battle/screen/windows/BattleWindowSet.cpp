// The battle screen's installed windows and the scene side of their pointer handling.
#include "battle/screen/windows/BattleWindowSet.h"

#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleInput.h"
#include "battle/screen/BattleLayout.h"
#include "battle/units/UnitManager.h"
#include "frame/system/Log.h"
// ---- installed mini map window ----
#include "battle/field/MapView.h"
#include "battle/screen/UnitSelection.h"
#include "platform/KeyCodes.h"
#include "rules/core/RuleRequest.h"
// ---- end of installed mini map window ----

namespace battle::screen {

BattleWindowSet::~BattleWindowSet() { Release(); }

bool BattleWindowSet::Create(const BattleWindowSetParts& parts, int32_t displayW, int32_t displayH) {
    Release();
    parts_ = parts;
    list_.Init();
    SetBtlWindowScene(this);
    created_ = true;
    const Vec2 at = GetWindowAnchor(kAnchorTotals, displayW, displayH);
    if (!parts.scene || !totals_.Create({at.x, at.y}, parts.allocator, SceneTotalsCounters(parts.scene->state))) {
        GetErrLog().Write("battle windows: the totals window could not be made\n");
        Release();
        return false;
    }
    focusMade_ = focus_.Create(parts.allocator, parts.sceneView);
    if (!focusMade_) GetErrLog().Write("battle windows: the unit focus window could not be made\n");
    const Vec2 menuAt = GetWindowAnchor(kAnchorDelegation, displayW, displayH);
    delegationMade_ = delegation_.Create({menuAt.x, menuAt.y}, parts.allocator) == 1;
    if (delegationMade_)
        delegation_.SetUnit(DelegationMenuUnit(parts.scene->state));
    else
        GetErrLog().Write("battle windows: the delegation menu could not be made\n");
    MakeMiniMapWindow(displayW, displayH);  // installed mini map window
    list_.BringToFront(&totals_);
    return true;
}

// ---- installed mini map window ----
namespace {
// The player's confirmation of a withdrawal, asked where command 14 is posted.
bool AskWithdrawal(void* user, int32_t message) {
    auto* db = static_cast<CGameData*>(user);
    return db && AskRuleRequestYesNo(*db, RuleRequest(message)) != 0;
}
}  // namespace

void BattleWindowSet::MakeMiniMapWindow(int32_t displayW, int32_t displayH) {
    CBtlSceneManager* scene = parts_.scene;
    MiniMapWindowHooks hooks;
    hooks.picture = &miniMapPicture_;
    hooks.toggleZoom = [this] {
        if (parts_.input) parts_.input->ToggleBattleZoom();
    };
    hooks.zoomedOut = [this] { return parts_.view ? parts_.view->zoom != 0 : parts_.scene->state.zoom != 0; };
    hooks.askYesNo = [this](int32_t message) {
        CGameData* db = parts_.scene->Services().db;
        return db && AskRuleRequestYesNo(*db, RuleRequest(message)) != 0;
    };
    hooks.moveSelectedTo = [this](Vec2 position) { OrderSelectedTo(position); };
    hooks.postWithdraw = [this](int32_t code) {
        const BattleState& s = parts_.scene->state;
        if (parts_.units) parts_.units->PostWithdrawal(code, GetPlayerSide(s), true, InputCommandFrame(s));
    };
    if (parts_.units) parts_.units->SetWithdrawQuestion(&AskWithdrawal, scene->Services().db);
    const Vec2 at = GetWindowAnchor(kAnchorMiniMap, displayW, displayH);
    miniMapMade_ = miniMapWindow_.Create({at.x, at.y}, parts_.allocator, hooks) == 1;
    if (!miniMapMade_) {
        GetErrLog().Write("battle windows: the mini map window could not be made\n");
        miniMapWindow_.Release();
        return;
    }
    MiniMapPictureParts picture;
    picture.window = &miniMapWindow_;
    picture.world = parts_.miniMapWorld;
    picture.view = parts_.view;
    picture.camera = parts_.camera;
    picture.resources = parts_.resources;
    picture.allocator = parts_.allocator;
    picture.mapCode = scene->state.mapCode;
    picture.quick = scene->state.quick != 0;
    picture.priority = miniMapWindow_.Priority() + 1;
    if (!miniMapPicture_.Create(picture)) GetErrLog().Write("battle windows: the mini map picture could not be made\n");
    miniMapWindow_.SetVisible(miniMapWindow_.HasFlag(kViewShown));
}

void BattleWindowSet::ReleaseMiniMapWindow() {
    if (parts_.units) parts_.units->SetWithdrawQuestion(nullptr, nullptr);
    miniMapPicture_.Destroy();
    if (miniMapMade_) miniMapWindow_.Release();
    miniMapMade_ = false;
}

void BattleWindowSet::OrderSelectedTo(Vec2 position) {
    UnitSelection* selection = parts_.input ? parts_.input->Context().selection : nullptr;
    const IBattleInput* keys = parts_.input ? parts_.input->Context().input : nullptr;
    if (!selection || !parts_.scene) return;
    namespace vk = platform::vk;
    const bool ctrl = keys && (keys->KeyDown(vk::Control) || keys->KeyDown(vk::LControl) || keys->KeyDown(vk::RControl));
    for (int32_t side = 0; side < 2; ++side)
        if (parts_.scene->state.playerSideMask & (1u << side)) selection->OrderSelectedUnitsTo(side, position, ctrl);
}
// ---- end of installed mini map window ----

int32_t DelegationMenuUnit(const BattleState& s) {
    const int32_t first = GetPlayerSide(s) * (kArmySlots / 2);
    const int32_t ruled = s.firstRulerSlot;
    return ruled >= first && ruled < first + kArmySlots / 2 ? ruled : first;
}

void BattleWindowSet::Release() {
    if (!created_) return;
    created_ = false;
    if (focusMade_) focus_.Release();
    focusMade_ = false;
    delegation_.Release();
    delegationMade_ = false;
    ReleaseMiniMapWindow();  // installed mini map window
    totals_.Release();
    list_.Init();
    if (GetBtlWindowScene() == this) SetBtlWindowScene(nullptr);
}

bool BattleWindowSet::HoldsPointer(Vec2 point) const {
    if (created_ && totals_.HasFlag(kViewShown) && totals_.HitTestPoint({point.x, point.y})) return true;
    if (miniMapMade_ && miniMapWindow_.HasFlag(kViewShown) && miniMapWindow_.HitTestPoint({point.x, point.y})) return true;
    return others_.HoldsPointer(point);
}

void BattleWindowSet::FillFocusWindow(int32_t unit, bool compact) {
    const CUnitFormation* u = parts_.units ? parts_.units->GetActiveUnit(unit) : nullptr;
    if (!focusMade_ || !u) return;
    focus_.Show(*u, {focus_.Rect().x, focus_.Rect().y}, compact);
}

void BattleWindowSet::PlaceFocusWindow(Vec2 at) {
    if (focusMade_) focus_.MoveTo(at.x, at.y);
}

void BattleWindowSet::HideFocusWindow() {
    if (focusMade_ && focus_.HasFlag(kViewShown)) focus_.SetVisible(false);
}

bool BattleWindowSet::FocusWindowShown() const { return focusMade_ && focus_.HasFlag(kViewShown); }

void BattleWindowSet::Layout(int32_t displayW, int32_t displayH) {
    others_.Layout(displayW, displayH);
    if (!created_) return;
    const Vec2 at = GetWindowAnchor(kAnchorTotals, displayW, displayH);
    totals_.SetPosition(VxPoint{at.x, at.y});
    const Vec2 menuAt = GetWindowAnchor(kAnchorDelegation, displayW, displayH);
    if (delegationMade_) delegation_.SetPosition(VxPoint{menuAt.x, menuAt.y});
    // ---- installed mini map window ----
    if (miniMapMade_) {
        const Vec2 miniAt = GetWindowAnchor(kAnchorMiniMap, displayW, displayH);
        miniMapWindow_.SetPosition(VxPoint{miniAt.x, miniAt.y});
        miniMapPicture_.Redraw();
    }
    // ---- end of installed mini map window ----
}

void BattleWindowSet::Show(bool shown) {
    others_.Show(shown);
    if (!created_) return;
    totals_.SetVisible(shown);
    // ---- installed mini map window ----
    // The docked mini map shows with the windows; a pop-up closes as they hide.
    if (miniMapMade_) {
        if (!shown && miniMapWindow_.Popup()) miniMapWindow_.ClosePopup();
        miniMapWindow_.SetVisible(shown);
    }
    // ---- end of installed mini map window ----
    // The focus window shows only while the pointer rests on a unit (the frame shows it).
    if (focusMade_) focus_.SetVisible(false);
    // The delegation menu opens from the command window only: it comes back with the
    // windows only when it was open as they hid.
    if (delegationMade_) {
        if (!shown) delegationOpen_ = delegation_.HasFlag(kViewShown);
        delegation_.SetVisible(shown && delegationOpen_);
    }
}

void BattleWindowSet::RefreshTotals() {
    others_.RefreshTotals();
    if (created_) totals_.RefreshSpeedButtons();
}

void BattleWindowSet::UpdateCommandWindows(int32_t delta) {
    others_.UpdateCommandWindows(delta);
    if (created_) totals_.Update();
    if (miniMapMade_) miniMapWindow_.Update();  // installed mini map window
}

bool BattleWindowSet::MapDragging() const { return parts_.input && parts_.input->MapDragged(); }

void BattleWindowSet::SceneMouseMove(VxPoint p) {
    if (parts_.sceneView) parts_.sceneView->OnMouseMove(p);
}
void BattleWindowSet::SceneLButtonDown(VxPoint p) {
    if (parts_.sceneView) parts_.sceneView->OnLButtonDown(p);
}
void BattleWindowSet::SceneLButtonUp(VxPoint p) {
    if (parts_.sceneView) parts_.sceneView->OnLButtonUp(p);
}

void BattleWindowSet::ClearMiniMapDrag() {
    if (parts_.miniMap && parts_.miniMap->Tracking()) parts_.miniMap->Release();
    miniMapPicture_.Release();  // installed mini map window: a release anywhere ends its drag
}

int32_t BattleWindowSet::RowDragIndex() const { return parts_.input ? parts_.input->unitDrag : -1; }

void BattleWindowSet::BeginRowDrag(CView* button, VxPoint p) {
    // The command window's rows name their unit by the button's id; the screen's unit
    // drag carries it from here.
    (void)p;
    if (parts_.input && button) parts_.input->BeginUnitDrag(button->Id());
}

void BattleWindowSet::MoveDragPicture(VxPoint p) {
    if (parts_.input) others_.MoveDragIcon(parts_.input->unitDrag, {p.x, p.y});
}

void BattleWindowSet::CancelBattlePointer(VxPoint p) {
    if (parts_.input && parts_.input->unitDrag >= 0) parts_.input->EndUnitDrag({p.x, p.y});
}

bool BattleWindowSet::IsBattlefieldViewRunning() const { return parts_.sceneView && parts_.sceneView->HasFlag(kViewShown); }

void BattleWindowSet::HideBattleHud() {
    others_.CloseMiniMapMenu();
    if (miniMapMade_ && miniMapWindow_.Popup()) miniMapWindow_.ClosePopup();  // installed mini map window
    HideFocusWindow();
}

}  // namespace battle::screen
