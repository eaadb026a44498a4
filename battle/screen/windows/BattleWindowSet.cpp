// The battle screen's installed windows and the scene side of their pointer handling.
#include "battle/screen/windows/BattleWindowSet.h"

#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleInput.h"
#include "battle/screen/BattleLayout.h"
#include "battle/units/UnitManager.h"
#include "frame/system/Log.h"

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
    list_.BringToFront(&totals_);
    return true;
}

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
    totals_.Release();
    list_.Init();
    if (GetBtlWindowScene() == this) SetBtlWindowScene(nullptr);
}

bool BattleWindowSet::HoldsPointer(Vec2 point) const {
    if (created_ && totals_.HasFlag(kViewShown) && totals_.HitTestPoint({point.x, point.y})) return true;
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
}

void BattleWindowSet::Show(bool shown) {
    others_.Show(shown);
    if (!created_) return;
    totals_.SetVisible(shown);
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
    HideFocusWindow();
}

}  // namespace battle::screen
