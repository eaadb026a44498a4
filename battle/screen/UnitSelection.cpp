// The player's selection and orders on the battle screen.
#include "battle/screen/UnitSelection.h"

#include <algorithm>
#include <cstring>

#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "platform/KeyCodes.h"

namespace battle::screen {

namespace {

// Turns pointer input into unit display flags, and the selected units into posted commands.
// Pointing and dragging set the highlighted flag, PromoteHighlighted turns highlights into the
// selection, and OrderUnits filters units before OrderListTo posts a waypoint, attack or move.
// Units travel in commands as 32-bit masks, while orders_ keeps the screen's own copy of
// destinations and waypoints for its markers. UpdateFocus has to run for the current pointer
// position before highlights, clicks or orders, because they read the stored focus unit.
constexpr int32_t kOrderEffect = 40;
constexpr int32_t kPlanNoReserve = 16;

// The next link is read after the callback returns, so a callback must not remove or free its
// unit. It can't end the walk early either; callers that are done use flags.
template <class F>
void ForAll(UnitManager& m, F f) {
    const BtlList* all = m.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) f(*static_cast<CUnitFormation*>(n->item));
}

bool Selected(const CUnitFormation& u) { return (u.displayFlags & kDisplaySelected) != 0; }
bool Engaged(const CUnitFormation& u) { return u.contactLists && !u.contactLists[kListMelee].Empty(); }
// Unit 5 gives 0x20. The & 31 keeps the shift within the word, so indices 32 apart would share a
// bit.
uint32_t Bit(const CUnitFormation& u) { return 1u << (u.unitIndex & 31); }

}  // namespace

void PostCommand(CBtlSceneManager&, UnitManager& units, int32_t kind, std::span<const int32_t> args, int32_t side) {
    units.PostPlayerCommand(kind, args, side);  // input reaches the screen between frames
}

// Packs a rank for choosing the speaker. Bits 3 to 10 of w39 move to the top byte, bits 21 to 23
// of w59 land from bit 16 with their sign extended, and the signed low 12 bits of w0 are taken
// from 1500. With w39 = 0x18, w59 = 0x200000 and w0 = 100 the parts are 0x3000000, 0x10000 and
// 1400, giving 0x3010578.
int32_t OrderVoiceKey(uint32_t w0, uint32_t w39, uint32_t w59) {
    const uint32_t high = (w39 & ~7u) << 21;
    const int32_t middle = static_cast<int32_t>((w59 & 0xFFE0001Fu) << 8) >> 13;
    const int32_t id = static_cast<int32_t>(w0 << 20) >> 20;
    return static_cast<int32_t>(high | static_cast<uint32_t>(middle) | static_cast<uint32_t>(1500 - id));
}

bool UnitSelection::Commands(int32_t side) const {
    // The range check comes before the shift. A mask of 2 gives the player side 1 only, and 3
    // gives both sides.
    return c_.scene && side >= 0 && side < 2 && (c_.scene->state.playerSideMask >> side & 1) != 0;
}
bool UnitSelection::Shift() const {
    return c_.input && (c_.input->KeyDown(platform::vk::Shift) || c_.input->KeyDown(platform::vk::LShift) ||
                        c_.input->KeyDown(platform::vk::RShift));
}
bool UnitSelection::Ctrl() const {
    return c_.input && (c_.input->KeyDown(platform::vk::Control) || c_.input->KeyDown(platform::vk::LControl) ||
                        c_.input->KeyDown(platform::vk::RControl));
}
// Also covers a null scene or unit manager, so handlers that return on it may use both without
// further checks.
bool UnitSelection::Blocked() const { return !c_.scene || !c_.units || c_.scene->IsPlayerInputBlocked(); }

// Says nothing about who commands the unit; callers that care test Commands separately.
bool UnitSelection::Pickable(const CUnitFormation& u) {
    return u.InUse() && (u.displayFlags & kDisplaySelectable) && !(u.flags & (kUnitLeaderOnly | kUnitOut));
}

void UnitSelection::Raise(const CUnitFormation& u) {
    lastRaised = u.unitIndex;
    ++raises;
    if (c_.outputs) c_.outputs->RaiseFocusWindow(u.unitIndex);
}

// The display flags are the screen's; the quiet ticks are told that units changed.
void UnitSelection::Changed() {
    if (c_.units) c_.units->Disturb();
}

uint32_t UnitSelection::SelectedMask() const {
    uint32_t mask = 0;
    if (c_.units) ForAll(*c_.units, [&](CUnitFormation& u) {
            if (Selected(u)) mask |= Bit(u);
        });
    return mask;
}

// Needs c_.units, and leaves the call to Changed to its callers. Highlights are untouched, which
// OnClick relies on.
void UnitSelection::DeselectAll() {
    ForAll(*c_.units, [](CUnitFormation& u) { u.displayFlags &= ~kDisplaySelected; });
}

void UnitSelection::ClearFocus() {
    if (!c_.units) return;
    c_.units->focusUnit = nullptr;
    c_.units->focusTarget = nullptr;
}

void UnitSelection::UpdateFocus(Vec2 point) {
    if (!c_.units || !c_.picker) return;
    // Kept only for comparison, so that resting the pointer on one unit doesn't raise its window
    // on every call.
    CUnitFormation* before = c_.units->focusUnit;
    ClearFocus();
    const bool onView = point.x >= 0 && point.y >= 0 && point.x < c_.displayW && point.y < c_.displayH;
    CUnitFormation* best = nullptr;
    int32_t bestKey = -1;
    ForAll(*c_.units, [&](CUnitFormation& u) {
        // Marks from the previous call are wiped even when the pointer is off the view, so none
        // are left behind.
        u.displayFlags &= ~(kDisplayUnderPointer | kDisplayHit);
        u.flags &= ~kUnitTargetHighlight;
        if (!onView || !u.InUse() || u.IsOut()) return;
        const int32_t key = c_.picker->UnitHitKey(u, point);
        if (key < 0) return;
        u.displayFlags |= kDisplayHit;
        // On equal keys the unit earlier in the list stays in front.
        if (!best || key > bestKey) best = &u, bestKey = key;
    });
    // A box with any extent suppresses focus, even a flat one 30 wide and 0 high.
    if (best && area_.box.w == 0 && area_.box.h == 0) {
        c_.units->focusUnit = best;
        best->displayFlags |= kDisplayUnderPointer;
        c_.units->focusTarget = best->OrderTarget();
        // This must follow the loop above, which clears the same flag on each unit it visits.
        if (IBtlFocusableObj* t = c_.units->focusTarget; t && t->GetKind() == kBtlObjUnit)
            static_cast<CUnitFormation*>(t)->flags |= kUnitTargetHighlight;
        if (best != before) Raise(*best);
    }
    Changed();
}

// A focused unit wins over any object. The unit comes from the last UpdateFocus; only the object
// lookup uses point.
IBtlFocusableObj* UnitSelection::ObjectUnderPointer(Vec2 point) const {
    if (c_.units && c_.units->focusUnit) return c_.units->focusUnit;
    return c_.picker ? c_.picker->ObjectAt(point) : nullptr;
}

void UnitSelection::HighlightUnderPointer(Vec2 point) {
    if (Blocked()) return;
    IBtlFocusableObj* under = ObjectUnderPointer(point);
    if (!under) return;
    if (under == c_.units->focusUnit) {
        CUnitFormation& f = *c_.units->focusUnit;
        if (Pickable(f) && !Selected(f)) {
            f.displayFlags |= kDisplayHighlighted;
            Raise(f);
        }
    } else if (under->GetKind() == kBtlObjHeadQuarters) {
        // Pointing at a headquarters stands for the units at home on its side, so they are
        // highlighted together.
        const int32_t side = under->GetSide();
        ForAll(*c_.units, [&](CUnitFormation& u) {
            if (u.side == side && Pickable(u) && !Selected(u) && u.OrderState() == kOrderAtHome)
                u.displayFlags |= kDisplayHighlighted;
        });
    }
    Changed();
}

// Rebuilds the highlights of commanded sides from nothing on each call, drag or no drag.
// HighlightUnderPointer therefore has to come after it, and a finished box must be promoted before
// a call without dragging wipes its highlights.
void UnitSelection::UpdateBoxSelection(Vec2 point, bool dragging) {
    if (Blocked()) return;
    uint32_t had = 0;
    ForAll(*c_.units, [&](CUnitFormation& u) {
        if (!Commands(u.side)) return;
        // Remembered before clearing, so that only units newly caught by the box raise their
        // windows.
        if (u.displayFlags & kDisplayHighlighted) had |= Bit(u);
        u.displayFlags &= ~kDisplayHighlighted;
    });
    Changed();
    if (!dragging) {
        area_.box = {};
        return;
    }
    // With dragScroll on, a drag makes a box only with Shift held or when the area is already
    // active.
    if (!(Shift() || !c_.scene->state.dragScroll || area_.active)) {
        area_.box = {};
        return;
    }
    // The box is kept in map terms (it stays on the ground while the map scrolls).
    const Vec2 scroll = c_.view ? c_.view->scrollOffset : Vec2{};
    const Vec2 at{point.x - scroll.x, point.y - scroll.y};
    // The press point must already be in map terms, with the scroll taken off.
    const Vec2 from = area_.pressPoint;
    // Dragging up or left still gives a positive size: from (400, 200) to (350, 260) the box is
    // {350, 200, 50, 60}.
    area_.box = {std::min(from.x, at.x), std::min(from.y, at.y), std::abs(at.x - from.x), std::abs(at.y - from.y)};
    // The picker works in display points, so the scroll goes back on for the tests.
    const Rect shown{area_.box.x + scroll.x, area_.box.y + scroll.y, area_.box.w, area_.box.h};
    ForAll(*c_.units, [&](CUnitFormation& u) {
        if (!Commands(u.side) || !Pickable(u) || !c_.picker->UnitInBox(u, shown)) return;
        u.displayFlags |= kDisplayHighlighted;
        if (!(had & Bit(u))) Raise(u);
    });
    std::vector<IBtlFocusableObj*> objects;
    c_.picker->ObjectsInBox(shown, objects);
    for (IBtlFocusableObj* o : objects) {
        const int32_t side = o->GetSide();
        if (!Commands(side)) continue;
        // Stays -1 for gates and for forts of type above 5, which therefore add no units.
        int32_t state = -1;
        if (o->GetKind() == kBtlObjHeadQuarters) state = kOrderAtHome;
        else if (o->GetKind() == kBtlObjFort && static_cast<const CBtlObjFort*>(o)->fortType <= 5) state = kOrderInFort;
        if (state < 0) continue;
        ForAll(*c_.units, [&](CUnitFormation& u) {
            if (u.side == side && Pickable(u) && u.OrderState() == state) u.displayFlags |= kDisplayHighlighted;
        });
    }
}

// The mask passed in must be taken before any deselection, since the comparison decides both the
// sound and whether waypoint routes are dropped.
void UnitSelection::PromoteHighlighted(uint32_t before) {
    ForAll(*c_.units, [](CUnitFormation& u) {
        if ((u.displayFlags & kDisplayHighlighted) && !(u.flags & kUnitLeaderOnly)) {
            u.displayFlags &= ~kDisplayHighlighted;
            u.displayFlags |= kDisplaySelected;
        }
    });
    Changed();
    const uint32_t now = SelectedMask();
    // Choosing the same units again keeps their routes and stays silent.
    if (now == before) return;
    FlushWaypointRoutes();
    // Gaining any unit plays the select sound: from 0b0110 to 0b1000 is a select, while to 0b0010
    // is a deselect.
    if (c_.outputs) c_.outputs->PlayBattleSe(before == 0 || (now & ~before) != 0 ? kSoundSelect : kSoundDeselect);
}

void UnitSelection::OnClick(Vec2 point) {
    if (Blocked()) return;
    IBtlFocusableObj* under = ObjectUnderPointer(point);
    // Stays null over an object or bare ground, which is what turns a click into an order below.
    CUnitFormation* f = under && under == c_.units->focusUnit ? c_.units->focusUnit : nullptr;
    const uint32_t before = SelectedMask();
    const bool ctrl = Ctrl();
    // With dragScroll on, a plain click both selects and orders: a pickable unit is selected,
    // anything else becomes the target. In the other branch clicks only change the selection.
    if (c_.scene->state.dragScroll && !Shift() && !area_.active) {
        if (f && Pickable(*f)) {
            if (!ctrl) DeselectAll();
            // Ctrl toggles: a selected unit is dropped, and an unselected one joins the rest.
            if (ctrl && Selected(*f)) f->displayFlags &= ~kDisplaySelected;
            else f->displayFlags |= kDisplayHighlighted;
        } else {
            clickPoint = c_.view ? ScreenToUnitPos(*c_.view, point) : Vec2{};
            for (int32_t side = 0; side < 2; ++side)
                if (Commands(side)) OrderSelectedUnits(side, point, ctrl);
        }
    } else {
        if (f && Pickable(*f)) {
            if (ctrl && Selected(*f)) f->displayFlags &= ~kDisplaySelected;
            else f->displayFlags |= kDisplayHighlighted;
        }
        // Deselecting after the highlight is harmless, because only the selected flag is cleared.
        // Units highlighted by a box or by this click survive and are promoted below.
        if (!ctrl) DeselectAll();
    }
    PromoteHighlighted(before);
}

void UnitSelection::OnSecondaryClick(Vec2 point) {
    if (Blocked()) return;
    // The setting swaps the button's role: with dragScroll on it clears the selection of the
    // commanded sides, otherwise it gives orders.
    if (c_.scene->state.dragScroll) {
        bool any = false;
        ForAll(*c_.units, [&](CUnitFormation& u) {
            if (!Commands(u.side)) return;
            any = any || Selected(u);
            u.displayFlags &= ~kDisplaySelected;
        });
        Changed();
        // Silent when nothing was selected.
        if (any && c_.outputs) c_.outputs->PlayBattleSe(kSoundDeselect);
        return;
    }
    clickPoint = c_.view ? ScreenToUnitPos(*c_.view, point) : Vec2{};
    const bool ctrl = Ctrl();
    for (int32_t side = 0; side < 2; ++side)
        if (Commands(side)) OrderSelectedUnits(side, point, ctrl);
}

void UnitSelection::SelectUnitsOnScreen() {
    if (Blocked()) return;
    CUnitFormation* f = c_.units->focusUnit;
    // Works only from a focused unit on a commanded side; otherwise the selection stays as it was.
    if (!f || !Commands(f->side)) return;
    DeselectAll();
    ForAll(*c_.units, [&](CUnitFormation& u) {
        if (!Pickable(u)) return;
        const Vec2 p = c_.picker->UnitPoint(u);
        // One point decides, so a unit whose figures reach into the display while its point lies
        // outside is left out.
        if (p.x >= 0 && p.y >= 0 && p.x < c_.displayW && p.y < c_.displayH) u.displayFlags |= kDisplaySelected;
    });
    Changed();
    if (c_.outputs) c_.outputs->PlayBattleSe(kSoundSelect);
}

// Numbers targets for the attack command: units by index, headquarters 32 and 33, gates 34 to 37,
// forts 38 to 43. The fort in slot 2 is 40. Objects are matched by address, and -1 means the
// target can't be named in a command.
int32_t UnitSelection::TargetNumber(const IBtlFocusableObj* t) const {
    if (!t) return -1;
    if (t->GetKind() == kBtlObjUnit) return t->GetUnitIndex();
    if (!c_.objects) return -1;
    for (int32_t s = 0; s < 2; ++s)
        if (c_.objects->headquartersBySide[static_cast<std::size_t>(s)] == t) return 32 + s;
    for (int32_t i = 0; i < 4; ++i)
        if (c_.objects->gates[static_cast<std::size_t>(i)] == t) return 34 + i;
    for (int32_t i = 0; i < 6; ++i)
        if (c_.objects->forts[static_cast<std::size_t>(i)] == t) return 38 + i;
    return -1;
}

namespace {

// Where an order aimed at a headquarters, fort or gate leads.
Vec2 ReferencePoint(const IBtlFocusableObj& o) {
    // Moves towards a fort aim at its corner point, whereas waypoints use its position.
    if (o.GetKind() == kBtlObjFort) return static_cast<const CBtlObjFort&>(o).CornerPoint();
    Vec2 at;
    return o.GetPosition(at);
}

bool IsPlace(const IBtlFocusableObj* o) {
    return o && (o->GetKind() == kBtlObjHeadQuarters || o->GetKind() == kBtlObjFort || o->GetKind() == kBtlObjGate);
}

}  // namespace

// A nonzero only mask replaces the selection as the source of units. With ground given, the
// pointer is ignored and no object is looked up, so the order can't become an attack. Returns 0
// when no unit is left to order.
int32_t UnitSelection::OrderUnits(int32_t side, Vec2 point, bool waypoint, uint32_t only, const Vec2* ground) {
    if (!c_.units || !c_.scene || side < 0 || side > 1) return 0;
    BattleState& s = c_.scene->state;
    // It is the opposing side's plan that counts; while it has this value, units at home can't be
    // ordered out.
    const bool noReserve = s.activePlan[static_cast<std::size_t>(side ^ 1)] == kPlanNoReserve;
    struct Listed {
        CUnitFormation* unit;
        int32_t key;
    };
    std::vector<Listed> listed;
    int32_t atHome = 0;
    ForAll(*c_.units, [&](CUnitFormation& u) {
        if (u.side != side || !(only ? (only & Bit(u)) != 0 : Selected(u)) || !u.InUse() || u.IsOut()) return;
        if (u.OrderState() == kOrderAtHome) {
            if (noReserve) return;
            listed.push_back({&u, -1});
            ++atHome;
        } else if (!Engaged(u)) {
            // Units in melee contact are left out and keep what they are doing.
            listed.push_back({&u, 0});
        }
    });
    const int32_t reserve = s.reservePool[static_cast<std::size_t>(side)];
    if (atHome > reserve) {
        // Home units have key -1, so they move to the front in list order and the surplus is cut
        // there. With 5 at home and a reserve of 3, the first two are dropped and units in the
        // field all stay. The cap on the cut keeps it inside the list should the reserve be
        // negative.
        std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
        listed.erase(listed.begin(), listed.begin() + std::min<std::ptrdiff_t>(atHome - reserve, std::ssize(listed)));
    }
    std::vector<CUnitFormation*> list;
    for (const Listed& l : listed) list.push_back(l.unit);
    if (list.empty()) return 0;
    if (ground) return OrderListTo(side, list, nullptr, *ground, waypoint);
    return OrderListTo(side, list, ObjectUnderPointer(point), c_.view ? ScreenToUnitPos(*c_.view, point) : Vec2{},
                       waypoint);
}

// Returns 1 when the order was dealt with and 0 when no free cell was found. The list is edited in
// place, so the caller's copy may shrink.
int32_t UnitSelection::OrderListTo(int32_t side, std::vector<CUnitFormation*>& list, IBtlFocusableObj* under,
                                   Vec2 pointed, bool waypoint) {
    auto maskOf = [](const std::vector<CUnitFormation*>& l) {
        uint32_t m = 0;
        for (const CUnitFormation* u : l) m |= Bit(*u);
        return m;
    };

    if (waypoint) {
        const Vec2 dest = IsPlace(under) ? [&] { Vec2 at; return under->GetPosition(at); }() : pointed;
        Vec2 free{-1, -1};
        // The search starts from the first unit, and its one cell serves the whole list. A
        // negative x counts as failure even if the call succeeds.
        if (!FindFreeCellNear(*list.front(), dest, free) || free.x < 0) return 0;
        const uint32_t mask = maskOf(list);
        const int32_t args[3] = {static_cast<int32_t>(mask), free.x, free.y};
        PostCommand(*c_.scene, *c_.units, kCmdAddWaypoint, args, side);
        for (CUnitFormation* u : list) {
            ScreenOrder& o = orders_[static_cast<std::size_t>(u->unitIndex & 31)];
            // The cap limits only the screen's copy; the command has already been posted.
            if (o.waypoints.size() < kMaxPendingWaypoints) o.waypoints.push_back(free);
            o.waypointsShown = true;
        }
        // Waypoints end here, without voices, effect, ping or follow-up commands.
        return 1;
    }

    // All four conditions are needed; an enemy place that fails one is treated as a move towards
    // its reference point.
    const bool attack = under && under->GetSide() == (side ^ 1) && under->IsTargetable() && TargetNumber(under) >= 0;
    Vec2 marked{};
    if (attack) {
        const uint32_t mask = maskOf(list);
        const int32_t args[2] = {static_cast<int32_t>(mask), TargetNumber(under)};
        PostCommand(*c_.scene, *c_.units, kCmdAttack, args, side);
        under->GetPosition(marked);
        for (CUnitFormation* u : list) {
            ScreenOrder& o = orders_[static_cast<std::size_t>(u->unitIndex & 31)];
            o.hasDestination = true;
            o.object = under;
            o.point = marked;
        }
    } else {
        const Vec2 dest = IsPlace(under) ? ReferencePoint(*under) : pointed;
        if (c_.grid && c_.grid->IsBuilt() &&
            (c_.grid->CellOfPoint(dest).flags & (side == 0 ? kCellHq0 : kCellHq1))) {
            // Units at home have no need to move to their own headquarters. If none remain, the
            // order counts as done and nothing is posted. Doing this first means the cell search
            // and the mask below see only units that will move.
            std::erase_if(list, [](const CUnitFormation* u) { return u->OrderState() == kOrderAtHome; });
            if (list.empty()) return 1;
        }
        Vec2 free{-1, -1};
        if (!FindFreeCellNear(*list.front(), dest, free) || free.x < 0) return 0;
        const uint32_t mask = maskOf(list);
        const int32_t args[3] = {static_cast<int32_t>(mask), free.x, free.y};
        PostCommand(*c_.scene, *c_.units, kCmdMove, args, side);
        marked = free;
        for (CUnitFormation* u : list) {
            ScreenOrder& o = orders_[static_cast<std::size_t>(u->unitIndex & 31)];
            o.hasDestination = true;
            o.object = nullptr;
            o.point = free;
        }
    }
    PlayOrderVoices(list);
    if (c_.outputs) {
        c_.outputs->PlayEffect(kOrderEffect, marked, 3);
        c_.outputs->PingMiniMap(marked);
    }
    PostFollowUps(side, maskOf(list), list);
    return 1;
}

// Tends to units the order affects indirectly: those linked to an ordered unit but not ordered
// themselves, and those leaving home.
void UnitSelection::PostFollowUps(int32_t side, uint32_t ordered, const std::vector<CUnitFormation*>& list) {
    ForAll(*c_.units, [&](CUnitFormation& u) {
        if (u.side != side || !u.InUse() || (ordered & Bit(u)) || !(u.linkMask & ordered)) return;
        // The ordered units drop out of the group. Unit 2 linked to 1 and 3 (0b1010), with 1
        // ordered (0b0010), sends 0b1100: itself and unit 3.
        const int32_t args[2] = {u.unitIndex, static_cast<int32_t>((Bit(u) | u.linkMask) & ~ordered)};
        PostCommand(*c_.scene, *c_.units, kCmdKeepWith, args, side);
    });
    uint32_t home = 0;
    for (const CUnitFormation* u : list)
        if (u->OrderState() == kOrderAtHome) home |= Bit(*u);
    if (home) {
        const int32_t args[1] = {static_cast<int32_t>(home)};
        PostCommand(*c_.scene, *c_.units, kCmdReserve, args, side);
    }
}

void UnitSelection::FlushWaypointRoutes() {
    if (!c_.units || !c_.scene) return;
    for (int32_t side = 0; side < 2; ++side) {
        if (!Commands(side)) continue;
        // The units are changed only by the command: it clears both routes of every unit
        // of the mask (the waypoint route and the pending one), a command frame later.
        uint32_t mask = 0;
        ForAll(*c_.units, [&](CUnitFormation& u) {
            if (u.side != side) return;
            if ((u.viaA && u.viaA->count > 0) || (u.viaB && u.viaB->count > 0)) mask |= Bit(u);
            ScreenOrder& o = orders_[static_cast<std::size_t>(u.unitIndex & 31)];
            // The screen's copy goes at once, so its markers don't wait for the command.
            o.waypoints.clear();
            o.waypointsShown = false;
        });
        const int32_t args[1] = {static_cast<int32_t>(mask)};
        PostCommand(*c_.scene, *c_.units, kCmdClearWaypoints, args, side);
    }
}

// Units sharing a destination show one marker. If 2 and 5 are selected with the same point and 2
// comes first in the list, slot 2 shows it and slot 5 doesn't.
bool UnitSelection::ShowsDestinationMarker(int32_t slot) const {
    if (!c_.units || slot < 0 || slot >= 32) return false;
    const CUnitFormation* me = c_.units->GetActiveUnit(slot);
    const ScreenOrder& mine = orders_[static_cast<std::size_t>(slot)];
    if (!me || !Selected(*me) || !mine.hasDestination) return false;
    bool shown = true, reached = false;
    ForAll(*c_.units, [&](CUnitFormation& u) {
        // Only units ahead of this one matter, so the rest of the walk does nothing once it is
        // reached or a match is found.
        if (reached || !shown) return;
        if (&u == me) {
            reached = true;
            return;
        }
        const ScreenOrder& o = orders_[static_cast<std::size_t>(u.unitIndex & 31)];
        if (Selected(u) && o.hasDestination && o.point == mine.point) shown = false;
    });
    return shown;
}

// One officer answers for the whole group: the one with the greatest OrderVoiceKey.
void UnitSelection::PlayOrderVoices(const std::vector<CUnitFormation*>& list) {
    if (!c_.scene || c_.scene->state.quickAtStart || list.empty() || !c_.outputs) return;
    const CUnitFormation* speaker = nullptr;
    int32_t best = 0;
    for (const CUnitFormation* u : list) {
        const int32_t officer = u->entry ? u->entry->officer : -1;
        // Units without a usable record rank lowest, but can still speak when nobody better is
        // listed.
        int32_t key = INT32_MIN;
        if (c_.db && IsValidPersonId(officer))
            if (const CPerson* p = c_.db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer)); p && p->Record()) {
                uint32_t w[60];
                // Copies 240 bytes, so a record must be at least that long.
                std::memcpy(w, p->Record(), sizeof w);
                key = OrderVoiceKey(w[0], w[39], w[59]);
            }
        // The first unit is taken whatever its key, so best's initial 0 is never compared and
        // speaker can't be null below. Ties keep the earlier unit.
        if (!speaker || key > best) speaker = u, best = key;
    }
    c_.outputs->PlayVoice(speaker->entry ? speaker->entry->officer : -1, 1);
}

}  // namespace battle::screen
