// The battle screen's notifications, keys and per-frame pointer work.
#include "battle/screen/BattleInput.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/UnitSelection.h"
#include "battle/units/UnitManager.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"

namespace battle::screen {

namespace vk = platform::vk;

namespace {

// A single pan step must exceed this on one axis to count as a drag: a step of 10 does not, 11
// does. Smaller steps still add to the scroll accumulator.
constexpr int32_t kPanStart = 10;
// The accumulator must pass this on one axis before the camera moves. What stays below it is kept
// and added to by later frames.
constexpr int32_t kScrollStart = 10;
constexpr int32_t kReshowFrames = 8;
// ShowSelectedRoute compares with "at most", so arrows are due from 1000 ms on.
constexpr int32_t kRouteEveryMs = 999;

// Stands in when the context has no outputs, so callers can use a reference without a null test.
// The one static object is shared by all handlers.
IScreenOutputs& NoOutputs() {
    static IScreenOutputs none;
    return none;
}
IBattleWindows& NoWindows() {
    static IBattleWindows none;
    return none;
}
IMiniMapInput& NoMiniMap() {
    static IMiniMapInput none;
    return none;
}

}  // namespace

// Without an input source no key counts as held.
bool BattleInputHandler::KeyDown(uint32_t key) const { return c_.input && c_.input->KeyDown(key); }
bool BattleInputHandler::Shift() const { return KeyDown(vk::Shift) || KeyDown(vk::LShift) || KeyDown(vk::RShift); }
bool BattleInputHandler::Ctrl() const { return KeyDown(vk::Control) || KeyDown(vk::LControl) || KeyDown(vk::RControl); }
uint32_t BattleInputHandler::Now() const { return c_.now ? c_.now() : platform::NowMs(); }
int32_t BattleInputHandler::PlayerSide() const { return c_.scene ? GetPlayerSide(c_.scene->state) : 0; }
Vec2 BattleInputHandler::Scroll() const { return c_.view ? c_.view->scrollOffset : Vec2{}; }

// The test of scene and selection here is what lets the On... handlers use both pointers
// unchecked. The other context pointers may be null and are tested where they are used.
int32_t BattleInputHandler::HandleBattleNotify(const BattleNotify& n) {
    if (!c_.scene || !c_.selection || c_.scene->IsBattleInputBlocked()) return 0;
    IBattleWindows& windows = c_.windows ? *c_.windows : NoWindows();
    BattleState& s = c_.scene->state;
    switch (n.type) {
    case kNotifyWheel: {
        if (!TestBattleFlag(s, kBattleRunning) || TestBattleFlag(s, kBattleOver)) return 0;
        const int32_t zoom = c_.camera ? c_.camera->Zoom() : s.zoom;
        // A negative delta acts at zoom 0 and a positive one at zoom 1, so turning the wheel
        // further the same way does not toggle back. The notification still counts as handled.
        if ((n.delta.x < 0 && zoom == 0) || (n.delta.x > 0 && zoom == 1)) ToggleBattleZoom();
        return 1;
    }
    case kNotifyKey: OnKey(n.key); return 1;
    case kNotifyPan:
        if (windows.DragActive()) return 1;
        // The movement is subtracted so that the view goes against the pan: a pan of 15 to the
        // right adds -15. UpdateEdgeScroll spends the sum later.
        accum_.x -= n.delta.x;
        accum_.y -= n.delta.y;
        // A right or middle button pan is marked at any length. Other pans must pass kPanStart,
        // and panDrag_ then keeps the release from counting as a click.
        if (n.buttons & (kButtonRight | kButtonMiddle)) panButtonDrag_ = true;
        else if (std::abs(n.delta.x) > kPanStart || std::abs(n.delta.y) > kPanStart) panDrag_ = true;
        return 1;
    case kNotifyArea: OnArea(n); return 1;
    case kNotifyPointerMove: OnPointerMove(n.point); return 1;
    case kNotifyLeftDown: OnLeftDown(n.point); return 1;
    case kNotifyLeftUp:
        OnLeftUp(n.point);
        // Runs after OnLeftUp, so the click's own selection is made first and a double click's
        // wider selection has the last word.
        CheckDoubleClick(n.point);
        return 1;
    case kNotifyRight: OnRight(n.point); return 1;
    default: return 0;
    }
}

// The keys in the switch work even while the player's input is blocked; the command keys below it
// do not. Pause and speed are ignored in online battles.
void BattleInputHandler::OnKey(uint32_t key) {
    BattleState& s = c_.scene->state;
    IBattleWindows& windows = c_.windows ? *c_.windows : NoWindows();
    const bool online = IsOnlineKind(s.kind);
    switch (key) {
    case vk::Tab:
        // A held TAB repeats its notification. The latch lets one step through until
        // PollMouseRelease sees the key up.
        if (tabHandled_) return;
        tabHandled_ = true;
        if (IBtlFocusableObj* o = NextCycledObject(); o && c_.camera) {
            Vec2 at;
            c_.camera->CentreOn(o->GetPosition(at), kTabScrollMs);
        }
        // The player's command window shows its next army too (it waits while his input is blocked).
        if (!c_.scene->IsPlayerInputBlocked()) windows.NextArmyKey(PlayerSide());
        return;
    case vk::Escape:
    case vk::KeyA + ('H' - 'A'): CenterOnHeadquarters(kCampScrollMs); return;
    case vk::Space:
        if (!online) c_.scene->TogglePause();
        return;
    case vk::Prior:
        if ((c_.camera ? c_.camera->Zoom() : s.zoom) == 0) ToggleBattleZoom();
        return;
    case vk::Next:
        if ((c_.camera ? c_.camera->Zoom() : s.zoom) == 1) ToggleBattleZoom();
        return;
    case vk::Add:
    case vk::Subtract:
        if (online) return;
        c_.scene->SetBattleSpeed(s.speedShift + (key == vk::Add ? 1 : -1));
        windows.RefreshTotals();
        return;
    default: break;
    }
    // The keys of the player's command window wait while his input is blocked.
    if (c_.scene->IsPlayerInputBlocked()) return;
    const int32_t side = PlayerSide();
    if (key == vk::Return) {
        windows.ConfirmCommand(side);
        if (c_.units) c_.units->RequestSecretPlan();
    } else if (key >= vk::Key0 + 1 && key <= vk::Key0 + 6) {
        // Keys 1 to 6 become groups 0 to 5: key 3 passes 2.
        windows.CommandGroupKey(side, static_cast<int32_t>(key - vk::Key0 - 1), Ctrl());
    } else if (key >= vk::F1 && key < vk::F1 + 6) {
        // F1 to F6 become 0 to 5 in the same way. A negative answer means there is no unit to use.
        const int32_t unit = windows.FunctionKeyUnit(side, static_cast<int32_t>(key - vk::F1));
        if (unit >= 0) FocusUnit(unit);
    }
}

void BattleInputHandler::FocusUnit(int32_t unit) {
    if (!c_.units || !c_.scene) return;
    const CUnitFormation* u = c_.units->GetActiveUnit(unit);
    if (!u) return;
    const int32_t args[1] = {unit};
    // The command goes out under the unit's own side, read from the unit and not from PlayerSide.
    PostCommand(*c_.scene, *c_.units, kCmdTactic, args, u->side);
}

void BattleInputHandler::OnArea(const BattleNotify& n) {
    UnitSelection& sel = *c_.selection;
    AreaGesture& area = sel.Area();
    // The selected mark is taken off all active units at each step of the gesture, so a unit
    // marked at an earlier step does not stay marked just because nothing cleared it.
    if (c_.units)
        for (int32_t slot = 0; slot < 32; ++slot)
            if (CUnitFormation* u = c_.units->GetActiveUnit(slot)) u->displayFlags &= ~kDisplaySelected;
    if (n.phase == GesturePhase::End) {
        // The end of the gesture is treated as a click at its point. Resetting the area afterwards
        // lets left presses work again, as they are ignored while it is active.
        sel.OnClick(n.point);
        area = {};
        return;
    }
    if (n.phase == GesturePhase::Start) {
        area.active = true;
        // The press point is kept without the scroll offset, so it stays on the same ground while
        // the map moves. A press at 300 with offset -200 is stored as 500; at offset -250 that
        // corner lies at screen 250.
        area.pressPoint = {n.area.x - Scroll().x, n.area.y - Scroll().y};
    }
    sel.UpdateBoxSelection({n.area.x + n.area.w, n.area.y + n.area.h}, true);
}

// A mini-map press comes first, then a dragged unit icon, then the selection box. Each path stores
// last_, which PollMouseRelease uses as the release point.
void BattleInputHandler::OnPointerMove(Vec2 p) {
    IBattleWindows& windows = c_.windows ? *c_.windows : NoWindows();
    IMiniMapInput& mini = c_.miniMap ? *c_.miniMap : NoMiniMap();
    if (miniMapPress_ && mini.Tracking()) {
        mini.Drag(p);
        last_ = p;
        return;
    }
    if (unitDrag >= 0) {
        last_ = p;
        windows.MoveDragIcon(unitDrag, p);
        return;
    }
    UnitSelection& sel = *c_.selection;
    if (!sel.Area().active && !panDrag_ && !windows.HoldsPointer(p)) {
        const Vec2 scroll = Scroll();
        // The distance is worked out in 64 bits so that the squares cannot overflow. With a limit
        // of 64, a move of (6, 5) gives 61 and is still a click, while (8, 1) gives 65 and is a
        // drag.
        const int64_t dx = static_cast<int64_t>(p.x) - scroll.x - sel.Area().pressPoint.x;
        const int64_t dy = static_cast<int64_t>(p.y) - scroll.y - sel.Area().pressPoint.y;
        if (leftDown_ && dx * dx + dy * dy > kClickSlopSquared) {
            // With drag scrolling on and Shift up, the drag also moves the map. mapDragged_ then
            // stops the release from being taken as a click.
            if (!Shift() && c_.scene->state.dragScroll) {
                mapDragged_ = true;
                accum_.x -= p.x - last_.x;
                accum_.y -= p.y - last_.y;
            }
            sel.UpdateBoxSelection(p, leftDown_);
        }
    }
    // Must stay after the drag code, which needs the previous position to get this move's step.
    last_ = p;
}

void BattleInputHandler::OnLeftDown(Vec2 p) {
    UnitSelection& sel = *c_.selection;
    if (sel.Area().active) return;
    leftDown_ = true;
    sel.Area().pressPoint = {p.x - Scroll().x, p.y - Scroll().y};
    last_ = p;
    IMiniMapInput& mini = c_.miniMap ? *c_.miniMap : NoMiniMap();
    // A press that starts on the mini map belongs to it until the release, even if the pointer
    // leaves it, so nothing on the battlefield is highlighted.
    if (mini.Holds(p)) {
        miniMapPress_ = true;
        mini.Press(p);
        return;
    }
    sel.HighlightUnderPointer(p);
}

// Reached from the notification and from PollMouseRelease. Clearing leftDown_ makes the second of
// the two calls do nothing, so one press cannot click twice.
void BattleInputHandler::OnLeftUp(Vec2 p) {
    if (unitDrag >= 0) {
        EndUnitDrag(p);
        return;
    }
    UnitSelection& sel = *c_.selection;
    if (!leftDown_ || sel.Area().active) return;
    // The release is left pending here with leftDown_ still set. PollMouseRelease drops the pan
    // flags once the button is up, and its next call finishes the release.
    if (panDrag_ && panButtonDrag_ && mapDragged_) return;
    leftDown_ = false;
    if (c_.windows) c_.windows->ClearDragFlags();
    if (miniMapPress_) {
        miniMapPress_ = false;
        if (c_.miniMap) c_.miniMap->Release();
    } else if (!mapDragged_ && !panDrag_) {
        sel.OnClick(p);
    }
    mapDragged_ = false;
    sel.Area() = {};
}

void BattleInputHandler::OnRight(Vec2 p) {
    IBattleWindows& windows = c_.windows ? *c_.windows : NoWindows();
    const bool onMiniMap = c_.miniMap && c_.miniMap->Holds(p);
    // The focus window comes up whenever the pointer rests on a unit. Where the right
    // button is the order button (the left one not dragging the map) and units are
    // selected, the click is the order still: on an enemy unit, or on ground its own unit
    // stands on, the window goes and the order is given. Otherwise it only closes the window.
    const bool orders = !c_.scene->state.dragScroll && !onMiniMap && c_.selection->SelectedMask() != 0;
    if (windows.FocusWindowShown()) {
        windows.CloseMiniMapMenu();
        windows.HideFocusWindow();
        if (!orders) {
            (c_.outputs ? *c_.outputs : NoOutputs()).PlayBattleSe(kSoundDeselect);
            return;
        }
    }
    // A right click on the mini map can close the focus window above but never gives an order.
    if (onMiniMap) return;
    c_.selection->OnSecondaryClick(p);
}

bool BattleInputHandler::BeginUnitDrag(int32_t unit) {
    if (!c_.scene || !c_.units || !c_.selection || c_.scene->IsPlayerInputBlocked()) return false;
    // The range is tested before the lookup because the number comes from a window entry; 0 to 31
    // are the valid slots.
    const CUnitFormation* u = unit >= 0 && unit < 32 ? c_.units->GetActiveUnit(unit) : nullptr;
    if (!u || !(u->displayFlags & kDisplaySelectable) || !u->InUse() || u->IsOut()) return false;
    unitDrag = unit;
    // The icon starts at the last known pointer position, as no move has come in yet. From now on
    // moves and the release serve the drag instead of the box and the click.
    if (c_.windows) c_.windows->MoveDragIcon(unit, last_);
    return true;
}

void BattleInputHandler::EndUnitDrag(Vec2 point) {
    // Copied first because ClearDragState sets unitDrag back to -1. That call also clears
    // leftDown_, so the same release is not taken as a click later.
    const int32_t unit = unitDrag;
    ClearDragState();
    if (unit < 0 || !c_.units || !c_.selection) return;
    // Hidden before the unit and the point are checked, so the icon goes even when no order
    // follows.
    if (c_.windows) c_.windows->HideDragIcon(unit);
    const CUnitFormation* u = c_.units->GetActiveUnit(unit);
    const bool overMap = point.x >= 0 && point.y >= 0 && point.x < c_.displayW && point.y < c_.displayH &&
                         !(c_.windows && c_.windows->HoldsPointer(point)) && !(c_.miniMap && c_.miniMap->Holds(point));
    // Blocking is tested again because it may have begun during the drag. The mask holds the
    // dragged unit alone, whatever is selected: unit 5 gives 32.
    if (u && overMap && !c_.scene->IsPlayerInputBlocked())
        c_.selection->OrderUnitsOfMask(u->side, 1u << (unit & 31), point);
}

void BattleInputHandler::ClearDragState() {
    unitDrag = -1;
    accum_ = {};
    panDrag_ = panButtonDrag_ = false;
    mapDragged_ = false;
    leftDown_ = false;
    if (c_.windows) c_.windows->ClearDragFlags();
}

int32_t BattleInputHandler::CheckDoubleClick(Vec2 point) {
    const void* thing = nullptr;
    if (c_.selection) thing = c_.selection->ObjectUnderPointer(point);
    const uint32_t now = Now();
    // Empty ground gives null and never pairs. The unsigned difference survives the clock's wrap:
    // from 4294967200 to 100 is 196 ms. The stored pointer is compared but never followed, so the
    // thing may be gone by then.
    const bool twice = thing && thing == lastClicked_ && now - lastClickAt_ <= kDoubleClickMs;
    // A completed pair is forgotten, so a third quick click starts a new pair instead of making a
    // second double click.
    lastClicked_ = twice ? nullptr : thing;
    lastClickAt_ = now;
    if (!twice) return 0;
    c_.selection->SelectUnitsOnScreen();
    return 1;
}

void BattleInputHandler::PollMouseRelease() {
    // With no input source, or one that does not track buttons, the left button reads as up, and a
    // pending press is ended here.
    const bool tracks = !c_.input || c_.input->TracksButtons();
    const bool down = tracks && KeyDown(vk::LButton);
    // Catches a release whose notification never came. During a pan drag it waits one call, since
    // the pan flags are cleared further down.
    if (!down && !panDrag_) {
        if (leftDown_) OnLeftUp(last_);
        if (c_.windows) c_.windows->ClearDragFlags();
    }
    if (unitDrag >= 0 && !down) EndUnitDrag(last_);
    if (!down) panDrag_ = panButtonDrag_ = false;
    if (!KeyDown(vk::Tab)) tabHandled_ = false;
}

void BattleInputHandler::UpdateEdgeScroll(int32_t frameDelta) {
    if (!c_.scene || c_.scene->IsBattleInputBlocked()) return;
    const BattleState& s = c_.scene->state;
    Vec2 p;
    // Edge scrolling is for the mode without drag scrolling. Its steps go into the same
    // accumulator as pans and drags.
    if (c_.scene->inputEnabled && !s.dragScroll && c_.input && c_.input->CursorPos(p)) {
        const Vec2 step = EdgeScrollStep(p, c_.displayW, c_.displayH, s.scrollSpeed, frameDelta);
        accum_.x += step.x;
        accum_.y += step.y;
    }
    const bool dragActive = c_.windows && c_.windows->DragActive();
    // With drag scrolling the map moves only after a real map drag. Steps of 6 and 6 leave the
    // first frame still and scroll by 12 in the second; while a window is dragged the sum is kept.
    if (!dragActive && (std::abs(accum_.x) > kScrollStart || std::abs(accum_.y) > kScrollStart) &&
        (!s.dragScroll || mapDragged_)) {
        if (c_.camera) c_.camera->ScrollBy(accum_, kCampScrollMs);
        accum_ = {};
        if (s.dragScroll) {
            if (c_.windows) c_.windows->Show(false);
            // Each new scroll restarts the count, so the windows stay hidden while the map keeps
            // moving.
            reshow_ = 1;
        }
    }
    if (s.dragScroll && reshow_ > 0) {
        // The scrolling call itself already counts from 1 to 2, six more reach 8, and the next one
        // shows the windows. If the left button is still held, the count rests at 8 until it is
        // let go.
        if (reshow_ >= kReshowFrames && !KeyDown(vk::LButton)) {
            if (c_.windows) c_.windows->Show(true);
            reshow_ = 0;
        } else if (reshow_ < kReshowFrames) {
            ++reshow_;
        }
    }
}

void BattleInputHandler::UpdateCursorShape() {
    IScreenOutputs& out = c_.outputs ? *c_.outputs : NoOutputs();
    Vec2 p;
    if (!c_.scene || !c_.input || !c_.input->CursorPos(p)) return out.SetCursorShape(0);
    const BattleState& s = c_.scene->state;
    const bool over = p.x >= 0 && p.y >= 0 && p.x < c_.displayW && p.y < c_.displayH;
    const bool overWindow = c_.windows && c_.windows->HoldsPointer(p);
    const bool canCommand = s.firstRulerSlot >= 0 || s.lastRulerSlot >= 0;
    const bool anySelected = c_.selection && c_.selection->SelectedMask() != 0;
    const int32_t side = PlayerSide();
    PointedThing thing = PointedThing::None;
    Vec2 ground{};
    bool onMiniMap = c_.miniMap && c_.miniMap->Holds(p);
    if (onMiniMap) {
        // If the mini map has no ground for the point, the pointer is handled as off it and the
        // object lookup below takes place.
        if (!c_.miniMap->PointAt(p, ground)) onMiniMap = false;
    } else if (c_.view) {
        ground = ScreenToUnitPos(*c_.view, p);
    }
    if (IBtlFocusableObj* o = onMiniMap || !c_.selection ? nullptr : c_.selection->ObjectUnderPointer(p)) {
        const bool own = o->GetSide() == side;
        switch (o->GetKind()) {
        case kBtlObjUnit: thing = own ? PointedThing::OwnUnit : PointedThing::EnemyUnit; break;
        case kBtlObjHeadQuarters: thing = own ? PointedThing::OwnCamp : PointedThing::EnemyCampOrFort; break;
        case kBtlObjFort: {
            const auto* f = static_cast<const CBtlObjFort*>(o);
            // A fort without durability is Other for both sides. An own fort of types 0 to 5
            // counts as a camp, and other own types as Other.
            if (f->durability <= 0) thing = PointedThing::Other;
            else if (own) thing = f->fortType >= 0 && f->fortType <= 5 ? PointedThing::OwnCamp : PointedThing::Other;
            else thing = PointedThing::EnemyCampOrFort;
            break;
        }
        case kBtlObjGate: thing = own ? PointedThing::Other : PointedThing::EnemyGate; break;
        default: thing = PointedThing::Other; break;
        }
    }
    bool closed = false;
    // The ground matters only when no object is pointed at; an object decides the shape by itself.
    if (thing == PointedThing::None && c_.grid && c_.grid->IsBuilt()) {
        const uint32_t flags = c_.grid->CellOfPoint(ground).flags;
        // Two of the bits close a cell for both sides. The third depends on the player: side 0
        // tests 64, the other side 128.
        closed = (flags & (0x4u | 0x20000u | (side == 0 ? 64u : 128u))) != 0;
    }
    out.SetCursorShape(CursorShapeFor(over, overWindow, canCommand, anySelected, thing, closed));
}

void BattleInputHandler::ShowRouteNow() {
    // Just over kRouteEveryMs, so the next ShowSelectedRoute passes the time test even with a
    // delta of 0.
    routeAccum_ = 1000;
    if (c_.outputs) c_.outputs->StopRouteArrows();
}

void BattleInputHandler::ShowSelectedRoute(int32_t appliedDelta) {
    // The time waits while no single unit is selected; it saturates, so a battle shown
    // for weeks (or a clock that jumps) never wraps it.
    routeAccum_ = static_cast<int32_t>(std::min<int64_t>(int64_t{routeAccum_} + std::max(appliedDelta, 0), INT32_MAX));
    if (routeAccum_ <= kRouteEveryMs || !c_.units) return;
    const CUnitFormation* only = nullptr;
    int32_t count = 0;
    for (int32_t slot = 0; slot < 32; ++slot)
        if (const CUnitFormation* u = c_.units->GetActiveUnit(slot); u && (u->displayFlags & kDisplaySelected))
            only = u, ++count;
    // Returning before the reset keeps the time that has run up, so arrows can appear at once when
    // a single unit becomes selected.
    if (count != 1) return;
    routeAccum_ = 0;
    std::vector<Vec2> cells;
    // Takes one cell more than kRouteArrowPairs, as n pairs of neighbours need n + 1 points. A
    // node's x of 256000 becomes 250 after the shift and cell 5 after the division.
    for (const RouteNode* n = only->route.nodes.First(); n && cells.size() <= kRouteArrowPairs; n = n->next)
        cells.push_back({(n->x >> 10) / 50, (n->y >> 10) / 50});
    if (!c_.outputs) return;
    for (const RouteArrow& a : ComputeRouteArrows(cells)) c_.outputs->LaunchRouteArrow(a);
}

void BattleInputHandler::ToggleBattleZoom() {
    if (!c_.scene) return;
    BattleState& s = c_.scene->state;
    // The camera's zoom is preferred to the scene's word, and both are written below so that they
    // agree again.
    const int32_t next = (c_.camera ? c_.camera->Zoom() : s.zoom) == 0 ? 1 : 0;
    s.zoom = next;
    // The scene's zoom word is written between ticks: the quiet ticks are told.
    if (c_.units) c_.units->Disturb();
    if (c_.camera) c_.camera->SetZoom(next);
}

void BattleInputHandler::BuildObjectCycle() {
    // Emptied first, so without objects or a view TAB finds nothing. The cycle holds plain
    // pointers and must be rebuilt before any of its objects is destroyed.
    cycle_ = {};
    cycleCursor_ = 0;
    if (!c_.objects || !c_.view) return;
    std::vector<std::pair<int32_t, IBtlFocusableObj*>> found;
    auto add = [&](IBtlFocusableObj* o) {
        if (!o) return;
        Vec2 at;
        // Sorting uses the projected x, so TAB goes from left to right as the map is displayed,
        // not by raw field position.
        found.push_back({UnitPosToMapPoint(*c_.view, c_.grid, o->GetPosition(at)).x, o});
    };
    for (CBtlObjFort* f : c_.objects->forts) add(f && f->fortType >= 0 ? f : nullptr);
    for (CBtlObjHeadQuarters* h : c_.objects->headquarters) add(h);
    // Stable, so things at the same x keep the order they were added in, forts before
    // headquarters.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    IBtlFocusableObj* own = c_.objects->headquartersBySide[static_cast<std::size_t>(PlayerSide() & 1)];
    for (std::size_t i = 0; i < found.size() && i < cycle_.size(); ++i) {
        cycle_[i] = found[i].second;
        // Starting past the player's camp makes the first TAB leave it. A camp in slot 7 wraps the
        // cursor to 0; a camp that is not in the cycle leaves it at 0.
        if (found[i].second == own) cycleCursor_ = static_cast<int32_t>((i + 1) % cycle_.size());
    }
}

IBtlFocusableObj* BattleInputHandler::NextCycledObject() {
    // At most one full turn, so empty slots are skipped and an empty cycle ends with null instead
    // of looping.
    for (std::size_t tries = 0; tries < cycle_.size(); ++tries) {
        IBtlFocusableObj* o = cycle_[static_cast<std::size_t>(cycleCursor_)];
        cycleCursor_ = (cycleCursor_ + 1) % static_cast<int32_t>(cycle_.size());
        if (o) return o;
    }
    return nullptr;
}

void BattleInputHandler::CenterOnHeadquarters(int32_t ms) {
    if (!c_.objects || !c_.camera) return;
    // A side without a headquarters leaves the view where it is.
    if (IBtlFocusableObj* h = c_.objects->headquartersBySide[static_cast<std::size_t>(PlayerSide() & 1)]) {
        Vec2 at;
        c_.camera->CentreOn(h->GetPosition(at), ms);
    }
}

}  // namespace battle::screen
