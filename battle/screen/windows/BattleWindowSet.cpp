// The battle screen's installed windows and the scene side of their pointer handling.
#include "battle/screen/windows/BattleWindowSet.h"

#include <algorithm>

#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleInput.h"
#include "battle/screen/BattleLayout.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/core/BattleDirections.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "frame/Game.h"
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
    if (parts.commandWindows) MakeCommandWindows(displayW, displayH), MakeDragPicture();
    // The menu opens over the command windows; the totals window stands in front.
    if (delegationMade_) list_.BringToFront(&delegation_);
    MakeMiniMapWindow(displayW, displayH);  // installed mini map window
    list_.BringToFront(&totals_);
    return true;
}

// ---- command windows ----
namespace {
// The hints that explain the delegation menu (their messages are the hint table's).
constexpr int32_t kDelegationHints[] = {27, 28};

bool HintShown(const BattleState& s, int32_t hint) {
    return (s.hintsShown[static_cast<std::size_t>(hint >> 6)] >> (hint & 63)) & 1u;
}
}  // namespace

int32_t PostDelegationCommentary(BattleState& s, IBattleDirections* directions, bool commentaryOn) {
    if (!directions || !commentaryOn || !IsPracticeBattle(s)) return 0;
    int32_t posted = 0;
    for (const int32_t hint : kDelegationHints) {
        if (HintShown(s, hint)) continue;
        if (posted == 0) directions->PostBtlDirection(kDir2DSound, kHintSound, 0, 0);
        directions->PostBtlDirection(kDirAdvice, HintMessageId(hint, s.dragScroll != 0), 0, kHintNoPicture);
        MarkHintShown(hint, s);
        ++posted;
    }
    if (posted > 0) PostResume(*directions);
    return posted;
}

VxPoint BattleWindowSet::CommandWindowAt(int32_t side, int32_t displayW, int32_t displayH) const {
    // The full window at the lower anchor, the compact one at the upper; a second full
    // window (both sides run by players) takes the upper one.
    const CBtlCommandWindow& w = command_[static_cast<std::size_t>(side)];
    const bool lower = w.Mode() == CBtlCommandWindow::kFull &&
                       !(side == 1 && command_[0].Mode() == CBtlCommandWindow::kFull && commandMade_[0]);
    const Vec2 at = GetWindowAnchor(lower ? kAnchorLowerCommand : kAnchorUpperCommand, displayW, displayH);
    return {at.x, at.y};
}

void BattleWindowSet::MakeCommandWindows(int32_t displayW, int32_t displayH) {
    const BattleState& s = parts_.scene->state;
    CommandWindowLinks links;
    links.scene = parts_.scene;
    links.units = parts_.units;
    links.selection = parts_.selection;
    links.camera = parts_.camera;
    links.keys = parts_.keys;
    links.db = parts_.db;
    links.objects = parts_.objects;
    links.rowsFrozen = &rowsFrozen_;
    // The style button switches the scene's troop-icon word: the unit cards and the
    // units' focus windows show their second troop icon while it is set. It is what
    // the screen shows, never battle state (no hash or log reads it).
    links.displayStyle = &parts_.scene->state.troopIconSwitch;
    links.useTactic = [](void* user, int32_t unit) {
        if (BattleInputHandler* input = static_cast<BattleWindowSet*>(user)->parts_.input) input->FocusUnit(unit);
    };
    links.clearDrag = [](void* user) {
        if (BattleInputHandler* input = static_cast<BattleWindowSet*>(user)->parts_.input) input->ClearDragState();
    };
    // The scene's step once the delegation menu is open: the tutorial's commentary on it.
    links.delegationOpened = [](void* user) {
        CBtlSceneManager* scene = static_cast<BattleWindowSet*>(user)->parts_.scene;
        if (scene) PostDelegationCommentary(scene->state, scene->Services().directions, GetCommentarySetting() != 0);
    };
    links.user = this;
    for (int32_t side = 0; side < 2; ++side) {
        const std::size_t i = static_cast<std::size_t>(side);
        CBtlCommandWindow& w = command_[i];
        const int32_t mode = (s.playerSideMask >> side) & 1 ? CBtlCommandWindow::kFull : CBtlCommandWindow::kCompact;
        // Placed once its mode is known (the full window takes the lower anchor).
        commandMade_[i] = w.Open(mode, side, {0, 0}, parts_.allocator, links) == 1;
        if (!commandMade_[i]) {
            GetErrLog().Writef("battle windows: the command window of side %d could not be made\n", side);
            continue;
        }
        const VxPoint at = CommandWindowAt(side, displayW, displayH);
        w.SetRect({at.x, at.y, w.Rect().w, w.Rect().h});
        if (mode == CBtlCommandWindow::kFull && delegationMade_ && side == GetPlayerSide(s)) {
            w.SetDelegationMenu(&delegation_);
            delegation_.SetCloseHook([&w] { w.ReleaseDelegationButton(); });
        }
        w.SetVisible(false);
    }
}

int32_t BattleWindowSet::DisplayStyle() const { return parts_.scene ? parts_.scene->state.troopIconSwitch : 0; }

CBtlCommandWindow* BattleWindowSet::CommandWindow(int32_t side) {
    if (side != 0 && side != 1) return nullptr;
    return commandMade_[static_cast<std::size_t>(side)] ? &command_[static_cast<std::size_t>(side)] : nullptr;
}

CBtlCommandWindow* BattleWindowSet::PlayerWindow(int32_t side) {
    CBtlCommandWindow* w = CommandWindow(side);
    return w && w->Mode() == CBtlCommandWindow::kFull ? w : nullptr;
}
const CBtlCommandWindow* BattleWindowSet::PlayerWindow(int32_t side) const {
    return const_cast<BattleWindowSet*>(this)->PlayerWindow(side);
}

void BattleWindowSet::CommandGroupKey(int32_t side, int32_t group, bool ctrl) {
    CBtlCommandWindow* w = PlayerWindow(side);
    if (!w) return others_.CommandGroupKey(side, group, ctrl);
    if (ctrl) {
        w->AssignNumberGroup(group);
        w->SortArmyRows();
    } else {
        w->SelectNumberGroupByKey(group);
    }
}

void BattleWindowSet::ConfirmCommand(int32_t side) {
    CBtlCommandWindow* w = PlayerWindow(side);
    if (!w) return others_.ConfirmCommand(side);
    w->PressPlanButton();
}

int32_t BattleWindowSet::FunctionKeyUnit(int32_t side, int32_t key) const {
    const CBtlCommandWindow* w = PlayerWindow(side);
    return w ? w->TacticUnitAtPosition(key) : others_.FunctionKeyUnit(side, key);
}

void BattleWindowSet::NextArmyKey(int32_t side) {
    if (CBtlCommandWindow* w = PlayerWindow(side)) w->NextArmy();
}

void BattleWindowSet::ClearDragFlags() {
    rowDrag_ = -1;
    dragWindow_ = nullptr;
    dragView_ = nullptr;
    HideDragPicture();
    others_.ClearDragFlags();
}

void BattleWindowSet::MakeDragPicture() {
    // Above every battle window and the plan panel; it shows a card's face only while dragged.
    dragPicture_.Bind(kDragPicturePriority, {0, 0, 0, 0}, nullptr, kSpriteOpAlphaBlend);
    dragPictureMade_ = dragPicture_.AddToCurrentScreen();
    if (!dragPictureMade_) GetErrLog().Write("battle windows: the drag picture has no sprite screen\n");
    dragPicture_.SetVisible(false);
}

void BattleWindowSet::HideDragPicture() {
    if (!dragPictureMade_) return;
    dragPicture_.SetVisible(false);
    dragPicture_.SetSurface(nullptr);
}

bool BattleWindowSet::Expanded() const {
    for (std::size_t i = 0; i < 2; ++i)
        if (commandMade_[i] && command_[i].HoveredUnit()) return true;
    return others_.Expanded();
}

void BattleWindowSet::PlaceUnitCard(int32_t unit, BtlUnitCard& card) {
    const CUnitFormation* u = parts_.units ? parts_.units->GetActiveUnit(unit) : nullptr;
    if (!HasCommandWindows() || !u) return others_.PlaceUnitCard(unit, card);
    if (CBtlCommandWindow* w = CommandWindow(u->side)) w->TakeCard(unit, card);
}
// ---- end of command windows ----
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
    picture.camera = parts_.miniMapCamera;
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
    checkRunning_ = false;
    checkInputOff_.clear();
    // ---- command windows ----
    for (std::size_t i = 0; i < 2; ++i)
        if (commandMade_[i]) command_[i].Close();
    commandMade_ = {};
    rowDrag_ = -1;
    dragWindow_ = nullptr;
    dragView_ = nullptr;
    if (dragPictureMade_) dragPicture_.RemoveFromScreen(), dragPicture_.Reset();
    dragPictureMade_ = false;
    // ---- end of command windows ----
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
    for (std::size_t i = 0; i < 2; ++i)
        if (commandMade_[i] && command_[i].HasFlag(kViewShown) && command_[i].ContainsPoint({point.x, point.y}))
            return true;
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
    for (int32_t side = 0; side < 2; ++side)
        if (CBtlCommandWindow* w = CommandWindow(side)) {
            const VxPoint at = CommandWindowAt(side, displayW, displayH);
            w->SetRect({at.x, at.y, w->Rect().w, w->Rect().h});
        }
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
    for (int32_t side = 0; side < 2; ++side)
        if (CBtlCommandWindow* w = CommandWindow(side)) w->SetVisible(shown);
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
    if (!created_) return;
    const uint32_t frame = static_cast<uint32_t>(std::max(parts_.scene ? parts_.scene->state.frameDelta : 0, 0));
    for (int32_t side = 0; side < 2; ++side)
        if (CBtlCommandWindow* w = CommandWindow(side)) w->UpdateFrame(frame);
    // A row whose unit left the battle loses its drag at once.
    if (rowDrag_ >= 0 && dragWindow_ && dragWindow_->RowUnit(dragWindow_->CurrentArmy(), rowDrag_) < 0)
        ClearDragFlags();
    totals_.Update();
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

int32_t BattleWindowSet::RowDragIndex() const { return rowDrag_; }

void BattleWindowSet::BeginRowDrag(CView* button, VxPoint p) {
    // A press on a row of a command window: the window names the row (its unit must be
    // one the player commands); nothing starts while his input is blocked.
    if (!button || !parts_.scene || parts_.scene->IsPlayerInputBlocked()) return;
    for (int32_t side = 0; side < 2; ++side) {
        CBtlCommandWindow* w = CommandWindow(side);
        if (!w || button->Parent() != w) continue;
        CVexorSurface* face = nullptr;
        VxPoint offset{};
        const int32_t row = w->BeginRowDrag(button, p, &offset, &face);
        if (row < 0) return;
        rowDrag_ = row;
        dragWindow_ = w;
        dragView_ = button;
        dragOffset_ = offset;
        // The row's own face goes with the pointer, held where it was grabbed.
        if (dragPictureMade_ && face) {
            dragPicture_.SetSurface(face);
            dragPicture_.SetSourceRect({0, 0, face->width, face->height});
            dragPicture_.SetDestRect({p.x - offset.x, p.y - offset.y, face->width, face->height});
            dragPicture_.SetVisible(true);
        }
        return;
    }
}

void BattleWindowSet::MoveDragPicture(VxPoint p) {
    if (rowDrag_ < 0 || !dragWindow_ || !dragPictureMade_ || !dragPicture_.Surface()) return;
    const VxRect r = dragPicture_.Rect();
    dragPicture_.SetDestRect({p.x - dragOffset_.x, p.y - dragOffset_.y, r.w, r.h});
}

void BattleWindowSet::CancelBattlePointer(VxPoint p) {
    // The dragged row is dropped through its window at the point, wherever that is.
    if (rowDrag_ >= 0 && dragWindow_ && dragView_) {
        const int32_t row = rowDrag_;
        CBtlCommandWindow* w = dragWindow_;
        const CView* view = dragView_;
        ClearDragFlags();
        w->DropRow(row, view, p);
    }
    if (parts_.input) parts_.input->ClearDragState();
}

bool BattleWindowSet::ShowBattleHud() {
    if (!created_ || !miniMapMade_ || !parts_.sceneView) return false;
    if (!checkRunning_) {
        // Only the pop-up takes input while the battlefield is looked over: the other views
        // of the scene stand still (a press on them falls through to the scene's map), and
        // those that took input take it again when the look ends.
        checkInputOff_.clear();
        for (CView* v = parts_.sceneView->FirstChild(); v; v = v->NextSibling())
            if (v != &miniMapWindow_ && v->HasFlag(kViewInput)) {
                v->SetInputEnabled(false);
                checkInputOff_.push_back(v);
            }
        miniMapShownBeforeCheck_ = miniMapWindow_.HasFlag(kViewShown);
        miniMapInputBeforeCheck_ = miniMapWindow_.HasFlag(kViewInput);
        checkRunning_ = true;
    }
    others_.CloseMiniMapMenu();
    HideFocusWindow();
    miniMapWindow_.SetInputEnabled(true);
    miniMapWindow_.OpenPopup();
    return true;
}

bool BattleWindowSet::IsBattlefieldViewRunning() const { return checkRunning_ && miniMapMade_ && miniMapWindow_.Popup(); }

void BattleWindowSet::HideBattleHud() {
    others_.CloseMiniMapMenu();
    if (miniMapMade_ && miniMapWindow_.Popup()) miniMapWindow_.ClosePopup();  // installed mini map window
    HideFocusWindow();
    EndBattlefieldCheck();
}

void BattleWindowSet::EndBattlefieldCheck() {
    if (!checkRunning_) return;
    checkRunning_ = false;
    for (CView* v : checkInputOff_) v->SetInputEnabled(true);
    checkInputOff_.clear();
    // The docked mini map comes back as it stood before the look.
    if (miniMapMade_ && miniMapShownBeforeCheck_) miniMapWindow_.SetVisible(true);
    if (miniMapMade_) miniMapWindow_.SetInputEnabled(miniMapInputBeforeCheck_);
}

}  // namespace battle::screen
