/*
 * Builds the AI's picture of a battlefield and answers questions from it. Analyse runs first: it
 * ties each valid layout point to the object on its cell, then derives phases, approach positions
 * and routes from those ties. UpdatePeriodic afterwards refreshes the points' flags, the unit
 * counts, the gate pressure and each moving unit's nearest point. UpdateSide turns the flags into
 * the current phase of one side and checks whether the defender's first line has fallen. The
 * route, strength and retreat queries read this shared state, so they mean little before an
 * analysis.
 */
#include <algorithm>
#include <array>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/core/BattleDirections.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "battle/core/BattleRandom.h"

namespace battle {

namespace {

// A cell is 50 units wide and positions carry 10 fractional bits, so cell 3 lies at 150 << 10 =
// 153600.
Vec2 PointWorld(const AiPoint& p) { return {(50 * p.cellX) << 10, (50 * p.cellY) << 10}; }

// Picks the cell test that fits the object's kind. Any other kind covers nothing, so a point on it
// is treated as open ground by Analyse.
bool Covers(const CBtlBaseObj* o, Vec2 cell) {
    switch (o->GetKind()) {
        case kBtlObjHeadQuarters: return IsCellInHeadQuarters(cell, *static_cast<const CBtlObjHeadQuarters*>(o));
        case kBtlObjFort: return IsCellInFort(cell, *static_cast<const CBtlObjFort*>(o));
        case kBtlObjGate: return IsCellInGate(cell, *static_cast<const CBtlObjDoor*>(o));
        default: return false;
    }
}

// Offsets in cells from a gate's point to its approach positions. Position s, from 0 to 2, lies at
// base + s * step; the first pair serves kPointApproachA and the second kPointApproachB.
struct ApproachStep {
    Vec2 base1, step1, base2, step2;
};
// Indexed by the point's facing, which must therefore be 0 to 3; Analyse skips negative facings
// before it looks here.
constexpr ApproachStep kApproach[4] = {
    {{0, 6}, {0, 5}, {0, -6}, {0, -5}},
    {{0, -6}, {0, -5}, {0, 6}, {0, 5}},
    {{-5, 1}, {-5, 0}, {6, 1}, {5, 0}},
    {{5, 1}, {5, 0}, {-6, 1}, {-5, 0}},
};

}  // namespace

// Puts the values that mean "nothing known" in place: 6 for no live fort, -1 for no map, INT32_MAX
// for no gate. It leaves the object lists and the world pointer to Release.
void CBtlAlgoMapInfo::Clear() {
    points = {};
    approachInfo = {};
    layoutFlags = 0;
    routes = {};
    routeCount = approachCount = phaseOneGates = approachUsed = phaseCount = 0;
    defenderFirstPhase = attackerTargetPhase = 0;
    phase = marked = markedBefore = {};
    weakestGate = INT32_MAX;
    gatePressure = hasGatePhase = mainGatePresent = mainGateBroken = 0;
    liveFortIndex = 6;
    mapCode = layout = -1;
    firstLineLost = defenderPhaseKnown = false;
}

// With world back at null, UpdatePeriodic and UpdateSide return at once until the next successful
// analysis.
void CBtlAlgoMapInfo::Release() {
    objects.Clear();
    pointObjects.Clear();
    Clear();
    world = nullptr;
}

// Analyse sets phaseCount to the highest phase that passes this test plus one, so gaps count as
// well: points in phases 0 and 3 alone give 4.
bool CBtlAlgoMapInfo::PhaseHasPoints(int32_t p) const {
    for (const AiPoint& pt : points)
        if (pt.valid && pt.InPhase(p)) return true;
    return false;
}

// Old results are dropped before the arguments are checked, so a call that returns 0 leaves the
// map info empty, not as it was. The steps build on each other: phases, approaches and routes all
// read the objects that step 5 puts on the points.
int32_t CBtlAlgoMapInfo::Analyse(AiWorld* w, int32_t code, const AiLayoutData& data) {
    Release();
    if (!w || !w->objects) return 0;
    world = w;
    mapCode = code;
    layout = BattlefieldLayoutIndex(code);
    // Every object goes in under key 255 first; those found on a point are added again below with
    // the point's index as key.
    CBtlObjManager& om = *w->objects;
    // 1-3. Every object of the battlefield; the data.
    for (CBtlBaseObj* o : om.built)
        if (o) objects.Add(255, o, true);
    layoutFlags = data.layoutFlags;
    points = data.points;
    // 4. Phases.
    for (int p = 0; p <= 6; ++p)
        if (PhaseHasPoints(p)) phaseCount = p + 1;
    // 5. What stands on each point.
    for (int i = 0; i < kAiPoints; ++i) {
        AiPoint& pt = points[static_cast<std::size_t>(i)];
        pt.object = nullptr;
        if (!pt.valid) continue;
        const Vec2 cell{pt.cellX, pt.cellY};
        IBtlFocusableObj* found = nullptr;
        // The walk ends at the first object that covers the cell, so the order of the built list
        // decides when two overlap.
        for (CBtlBaseObj* o : om.built) {
            if (!o) continue;
            const int32_t kind = o->GetKind();
            if (kind == kBtlObjFort) {
                auto* f = static_cast<CBtlObjFort*>(o);
                if (f->fortType >= 0 && f->fortType <= 5 && f->durability > 0) liveFortIndex = f->index;
            } else if (kind == kBtlObjGate) {
                auto* g = static_cast<CBtlObjDoor*>(o);
                approachCount += ((pt.flags & kPointApproachA) ? 1 : 0) + ((pt.flags & kPointApproachB) ? 1 : 0);
                if (pt.InPhase(1)) ++phaseOneGates;
                if (g->mainGate) mainGatePresent = 1;
            }
            if (Covers(o, cell)) {
                found = o;
                // The layout's facing overrides the gate's own orientation; a negative facing
                // leaves it alone.
                if (kind == kBtlObjGate && pt.facing >= 0) static_cast<CBtlObjDoor*>(o)->orientation = pt.facing;
                break;
            }
        }
        // No object covers the cell, so the point gets a neutral marker of its own from
        // freePoints. After this every valid point has an object with a position, and later steps
        // can measure to it without a special case.
        if (!found) {
            CBtlObjPoint& fp = freePoints[static_cast<std::size_t>(i)];
            fp.index = i;
            fp.side = kNeutralSide;
            fp.position = PointWorld(pt);
            found = &fp;
        }
        pt.object = found;
        objects.Add(i, found, true);
        pointObjects.Add(i, found, true);
    }
    // Step 7 fills at most three slots for each approach counted, so this cap also bounds how far
    // approachSlots is written.
    approachCount = std::min(approachCount, kMaxApproach);
    // 6. Phases of the two sides.
    if (IsSpecialBattlefieldCode(code)) {
        // On special battlefields the phases follow from the count, not from what stands there.
        // With four phases the defender starts at 1 and the attacker aims at 2; code 39 moves them
        // to 2 and 3.
        defenderFirstPhase = std::min(1, std::max(0, phaseCount - 1));
        if (code == 39) defenderFirstPhase = 2;
        attackerTargetPhase = std::min(defenderFirstPhase + 1, std::max(0, phaseCount - 1));
    } else {
        // Finds the lowest phase from 2 up with something other than a gate in it, and the
        // defender starts one phase before. If phase 2 has just a gate and phase 3 a fort, the
        // result is 2; if nothing is found it stays 0.
        for (int j = 2; j <= 7; ++j) {
            bool found = false;
            for (const AiPoint& pt : points)
                if (pt.valid && pt.InPhase(j) && pt.object && pt.object->GetKind() != kBtlObjGate) found = true;
            if (found) {
                defenderFirstPhase = j - 1;
                break;
            }
        }
        // Works on the lowest phase that has a point with no gate on it, then stops. It changes
        // the world's shared grid, so the effect outlives this object's own Clear.
        for (int k = 0; k < kAiPhases && w->grid && w->grid->IsBuilt(); ++k) {
            bool any = false;
            for (const AiPoint& pt : points) {
                if (!pt.valid || !pt.InPhase(k) || !pt.object || pt.object->GetKind() == kBtlObjGate) continue;
                any = true;
                // The cut-off: the reference cell of the object and the three cells before it.
                const Vec2 c = PositionToCell(PosOf(pt.object));
                for (int dx = -1; dx <= 0; ++dx)
                    for (int dy = -1; dy <= 0; ++dy) w->grid->CellAt(c.x + dx, c.y + dy).area = 0;
            }
            if (any) break;
        }
        // The attacker aims one phase beyond the defender's start, held to the last phase that
        // exists.
        attackerTargetPhase = std::min(defenderFirstPhase + 1, std::max(0, phaseCount - 1));
    }
    // 7. Approach positions.
    for (int i = 0; i < kAiPoints && approachCount > 0 && w->grid && w->grid->IsBuilt(); ++i) {
        const AiPoint& pt = points[static_cast<std::size_t>(i)];
        if (!pt.valid || !pt.object || pt.object->GetKind() != kBtlObjGate || pt.facing < 0) continue;
        if (!(pt.flags & (kPointApproachA | kPointApproachB))) continue;
        const ApproachStep& a = kApproach[pt.facing];
        // An approach cell must be passable and carry the restricted flag as well; either
        // condition alone is not enough.
        auto usable = [&](Vec2 c) {
            const GroundCell& g = w->grid->CellAt(c.x, c.y);
            return !(g.flags & kCellImpassable) && (g.flags & kCellRestricted);
        };
        // Slots are filled without gaps, so the first approachUsed entries are the valid ones. The
        // paired info keeps the gate's point index and INT32_MAX until UpdateApproachDistances
        // measures a real distance.
        auto place = [&](Vec2 c) {
            if (approachUsed >= 3 * approachCount) return;
            CBtlObjPoint& slot = approachSlots[static_cast<std::size_t>(approachUsed)];
            slot.index = approachUsed;
            slot.side = 1;
            slot.position = {(50 * c.x) << 10, (50 * c.y) << 10};
            approachInfo[static_cast<std::size_t>(approachUsed)] = {i, INT32_MAX};
            ++approachUsed;
        };
        // For facing 0 and a gate point at cell (20, 30), side A tries rows 36, 41 and 46, and
        // side B rows 24, 19 and 14, all in column 20.
        for (int s = 0; s < 3; ++s) {
            if (pt.flags & kPointApproachA) {
                const Vec2 c{pt.cellX + a.base1.x + s * a.step1.x, pt.cellY + a.base1.y + s * a.step1.y};
                if (!usable(c)) continue;
                place(c);
            }
            if (pt.flags & kPointApproachB) {
                const Vec2 c{pt.cellX + a.base2.x + s * a.step2.x, pt.cellY + a.base2.y + s * a.step2.y};
                if (usable(c)) place(c);
            }
        }
    }
    // 8. Routes.
    for (int r = 1; r <= kAiRoutes; ++r) {
        // The second half of routes holds them in layout order and the first half the same routes
        // reversed. GetRoute picks the half by side, so side 1 walks in layout order and side 0
        // against it.
        AiRoute& fwd = routes[static_cast<std::size_t>(kAiRoutes + r - 1)];
        fwd = AiRoute{};
        // Order numbers start at 1 and the route ends at the first one missing: orders 1, 2 and 4
        // give a route of two points. If two points share a number, the one with the higher index
        // is taken.
        for (int order = 1; order <= kAiPoints; ++order) {
            int found = -1;
            for (int i = 0; i < kAiPoints; ++i)
                if (points[static_cast<std::size_t>(i)].valid &&
                    points[static_cast<std::size_t>(i)].routeOrder[static_cast<std::size_t>(r - 1)] == order)
                    found = i;
            if (found < 0) break;
            const AiPoint& pt = points[static_cast<std::size_t>(found)];
            fwd.points[static_cast<std::size_t>(fwd.count)] = static_cast<uint8_t>(found);
            fwd.positions[static_cast<std::size_t>(fwd.count)] = PointWorld(pt);
            ++fwd.count;
            if (pt.object && pt.object->GetKind() == kBtlObjGate) {
                hasGatePhase = 1;
                if (static_cast<CBtlObjDoor*>(pt.object)->mainGate) fwd.passesMainGate = true;
            } else if (pt.object && pt.object->GetKind() == kBtlObjFort) {
                auto* f = static_cast<CBtlObjFort*>(pt.object);
                if (f->durability > 0) {
                    // The weight in the last phase slot doubles as the fort's garrison priority.
                    f->garrisonPriority = pt.weight[kAiPhases - 1];
                    // 6 means no fort yet, so the first standing fort along the route is the one
                    // kept.
                    if (fwd.fortIndex == 6) fwd.fortIndex = f->index;
                    if (f->fortType >= 0 && f->fortType <= 5) liveFortIndex = f->index;
                }
            }
        }
        if (fwd.count > 0) {
            // This is the highest route number with points, not a tally. An empty route below it
            // still counts, which is why the queries check a route's own count too.
            routeCount = r;
            AiRoute& back = routes[static_cast<std::size_t>(r - 1)];
            // Copying first carries over the count, the fort and the main gate flag; the loop then
            // replaces just the order of the points.
            back = fwd;
            for (int k = 0; k < fwd.count; ++k) {
                back.points[static_cast<std::size_t>(k)] = fwd.points[static_cast<std::size_t>(fwd.count - 1 - k)];
                back.positions[static_cast<std::size_t>(k)] = fwd.positions[static_cast<std::size_t>(fwd.count - 1 - k)];
            }
        }
    }
    // 9. Points of no phase.
    for (int i = 0; i < 9; ++i) {
        AiPoint& pt = points[static_cast<std::size_t>(i)];
        bool any = false;
        // A point without a phase gets a flag that makes UpdateNearestPoints pass it over.
        for (int p = 0; p < kAiPhases; ++p) any = any || pt.InPhase(p);
        if (!any) pt.flags |= kPointNoPhase;
    }
    return 1;
}

// Does nothing until an analysis has succeeded. The flags written here are what UpdateSide and
// MayRetreatPhase read, so those see the battle as of the last periodic update.
void CBtlAlgoMapInfo::UpdatePeriodic() {
    if (!world) return;
    UpdatePointOwnership();
    UpdateApproachDistances();
    CountMarkedUnits();
    UpdateGatePressure();
    UpdateNearestPoints();
}

// The phases come first because the check for the lost line reads the defender's phase they
// produce.
void CBtlAlgoMapInfo::UpdateSide(int32_t side, int32_t type) {
    if (!world) return;
    UpdatePhases(side, type);
    CheckFirstLineLost();
}

void CBtlAlgoMapInfo::UpdatePointOwnership() {
    const BtlList* all = world->units->GetAllUnits();
    const bool literal = world->units->Context().literalSteps;
    for (AiPoint& pt : points) {
        IBtlFocusableObj* o = pt.object;
        if (!pt.valid || !o) continue;
        const int32_t side = o->GetSide();
        // Any side other than 0 maps to side 1's bit, so the fort case has to test for the neutral
        // side before it uses these masks.
        const uint32_t own = side == 0 ? kPointHeldBySide0 : kPointHeldBySide1;
        const uint32_t other = side == 0 ? kPointHeldBySide1 : kPointHeldBySide0;
        // Counts an attack when a sighted unit of the given side has the object in its contact
        // list. It backs up the object's own underAttack mark.
        auto attackedBy = [&](int32_t attackerSide) {
            for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
                const CUnitFormation* u = AsUnit(n->item);
                if (u && u->side == attackerSide && (u->flags & kUnitSighted) && ListHolds(u->contactLists, kListContacts, o))
                    return true;
            }
            return false;
        };
        switch (o->GetKind()) {
            case kBtlObjHeadQuarters: {
                auto* hq = static_cast<CBtlObjHeadQuarters*>(o);
                pt.flags |= own;
                const bool attacked = hq->underAttack || attackedBy(1 - side);
                pt.flags = attacked ? pt.flags | kPointUnderAttack : pt.flags & ~kPointUnderAttack;
                break;
            }
            case kBtlObjFort: {
                auto* f = static_cast<CBtlObjFort*>(o);
                if (side == kNeutralSide)
                    pt.flags &= ~(kPointHeldBySide0 | kPointHeldBySide1);
                else
                    pt.flags = (pt.flags | own) & ~other;
                // Another fort is not looked for when this one falls; the index goes back to 6,
                // meaning none.
                if (liveFortIndex == f->index && f->durability <= 0) liveFortIndex = 6;
                break;
            }
            case kBtlObjGate: {
                auto* g = static_cast<CBtlObjDoor*>(o);
                if (g->durability > 0) {
                    pt.flags |= own;
                    const bool attacked = g->underAttack || attackedBy(1 - side);
                    pt.flags = attacked ? pt.flags | kPointUnderAttack : pt.flags & ~kPointUnderAttack;
                } else {
                    // A broken gate belongs to the opposing side, even with no unit near it.
                    // mainGateBroken stays set until the next Clear.
                    pt.flags = (pt.flags & ~own) | other;
                    if (g->mainGate) mainGateBroken = 1;
                }
                break;
            }
            default: {
                // A unit marks the point for its side when it is active, known in that side's
                // mask, and its leader or its own position is nearer than 409600. That is 400 <<
                // 10, or eight cells.
                const Vec2 at = PosOf(o);
                bool markedSide[2] = {false, false};
                if (literal) {
                    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
                        const CUnitFormation* u = AsUnit(n->item);
                        if (!u || IsInactive(*u)) continue;
                        for (int s = 0; s < 2; ++s) {
                            if (!((world->units->KnownMask(s) >> u->unitIndex) & 1u) || u->side != s) continue;
                            Vec2 lead = u->position;
                            if (u->leaderSoldier) lead = world->units->LeaderPosition(u->unitIndex);
                            if (BattleDistance(lead, at) < 409600 || BattleDistance(u->position, at) < 409600) markedSide[s] = true;
                        }
                    }
                } else {
                    // A unit marks for its own side alone, a side found marking asks
                    // none of its other units, and the walk ends once both are found;
                    // nearness is asked without the roots.
                    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
                        const CUnitFormation* u = AsUnit(n->item);
                        if (!u || IsInactive(*u) || (u->side != 0 && u->side != 1)) continue;
                        const int32_t s = u->side;
                        if (markedSide[s] || !((world->units->KnownMask(s) >> u->unitIndex) & 1u)) continue;
                        const Vec2 lead = u->leaderSoldier ? world->units->LeaderPosition(u->unitIndex) : u->position;
                        if (BattleDistanceBelow(lead, at, 409600) || BattleDistanceBelow(u->position, at, 409600)) {
                            markedSide[s] = true;
                            if (markedSide[1 - s]) break;
                        }
                    }
                }
                // The holder changes when exactly one side is near. With both or neither there,
                // the earlier holder keeps the point, so a captured point stays captured after the
                // units leave.
                if (markedSide[0] != markedSide[1]) {
                    const uint32_t bit = markedSide[0] ? kPointHeldBySide0 : kPointHeldBySide1;
                    pt.flags = (pt.flags & ~(kPointHeldBySide0 | kPointHeldBySide1)) | bit;
                }
                break;
            }
        }
    }
}

// Measures from each approach position to the nearest sighted unit of side 0. INT32_MAX remains
// when there is none, so the value must not be added to without a check.
void CBtlAlgoMapInfo::UpdateApproachDistances() {
    const BtlList* side0 = world->units->GetUnitList(0);
    for (int i = 0; i < approachUsed; ++i) {
        int32_t best = INT32_MAX;
        for (BtlNode* n = side0 ? side0->Head() : nullptr; n; n = n->next) {
            const CUnitFormation* u = AsUnit(n->item);
            if (u && (u->flags & kUnitSighted))
                best = std::min(best, BattleDistance(u->position, approachSlots[static_cast<std::size_t>(i)].position));
        }
        approachInfo[static_cast<std::size_t>(i)].distance = best;
    }
}

// Each call shifts the last count into markedBefore, so a second call in the same update would
// wipe out the difference between the two.
void CBtlAlgoMapInfo::CountMarkedUnits() {
    markedBefore = marked;
    marked = {};
    const BtlList* all = world->units->GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        const CUnitFormation* u = AsUnit(n->item);
        if (u && (u->flags & kUnitSighted) && (u->side == 0 || u->side == 1)) ++marked[static_cast<std::size_t>(u->side)];
    }
}

// Looks for the weakest gate of phase 1, then weighs what the units of side 0 locked on it can do
// against its durability. Without such a gate the pressure is 0 and weakestGate stays INT32_MAX.
void CBtlAlgoMapInfo::UpdateGatePressure() {
    weakestGate = INT32_MAX;
    const CBtlObjDoor* weakest = nullptr;
    for (int i = 0; i < 9; ++i) {
        const AiPoint& pt = points[static_cast<std::size_t>(i)];
        if (!pt.valid || !pt.InPhase(1) || !pt.object || pt.object->GetKind() != kBtlObjGate) continue;
        auto* g = static_cast<const CBtlObjDoor*>(pt.object);
        if (g->durability < weakestGate) {
            weakestGate = g->durability;
            weakest = g;
        }
    }
    if (!weakest) {
        gatePressure = 0;
        return;
    }
    int64_t a = 0;
    const BtlList* side0 = world->units->GetUnitList(0);
    for (BtlNode* n = side0 ? side0->Head() : nullptr; n; n = n->next) {
        const CUnitFormation* u = AsUnit(n->item);
        if (u && ListHolds(u->contactLists, kListLocked, weakest)) a += GetGateDamage(*u, weakest->mainGate != 0, false);
    }
    // The floor of 50 keeps the division below from hitting zero when nobody attacks, and 64 bits
    // give the product room.
    const int64_t b = std::max<int64_t>(50, a * 20000 / ParamDivisor(174));
    // The result runs from 0 to 100 and falls as the gate nears its end. With b at 800, a
    // durability of 200 gives 25 and one of 3000 gives 100; a broken gate gives 0.
    gatePressure = Sat32(std::min<int64_t>(b, std::max(0, weakestGate)) * 100 / b);
}

void CBtlAlgoMapInfo::UpdateNearestPoints() {
    const BtlList* all = world->units->GetAllUnits();
    // The walk writes the units' nearest points and the points' combat flag
    // only: no point's object, place or cell changes in it, so outside the
    // literal steps each point's place and cell flags are asked once, not
    // once for every unit.
    const bool literal = world->units->Context().literalSteps;
    // Entries of points that are invalid or have no object stay zero; the unit loop skips those
    // points by the same test and does not read them.
    std::array<Vec2, kAiPoints> at{};
    std::array<uint32_t, kAiPoints> cellFlags{};
    if (!literal)
        for (std::size_t k = 0; k < at.size(); ++k)
            if (const AiPoint& pt = points[k]; pt.valid && pt.object) {
                at[k] = PosOf(pt.object);
                cellFlags[k] = CellFlagsAt(*world, at[k]);
            }
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        CUnitFormation* u = AsUnit(n->item);
        if (!u || IsStationaryOrder(*u)) continue;
        const Vec2 lead = u->leaderSoldier ? world->units->LeaderPosition(u->unitIndex) : u->position;
        // True when the leader's cell is restricted or closed. Such a unit is then matched with
        // points on gate cells alone, while other units may take any point whose cell has one of
        // these two flags.
        const bool ownPassable = (CellFlagsAt(*world, lead) & (kCellRestricted | kCellClosed)) != 0;
        IBtlFocusableObj* best = nullptr;
        int32_t bestIndex = 255;
        int32_t bestD = INT32_MAX;
        for (int i = 0; i < kAiPoints; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            const AiPoint& pt = points[k];
            if (!pt.valid || !pt.object || (pt.flags & kPointNoPhase)) continue;
            const uint32_t f = literal ? CellFlagsAt(*world, PosOf(pt.object)) : cellFlags[k];
            if (!(f & (kCellRestricted | kCellClosed))) continue;
            if (ownPassable && !(f & kCellGate)) continue;
            const int32_t d = BattleDistance(lead, literal ? PosOf(pt.object) : at[k]);
            if (d < bestD) bestD = d, best = pt.object, bestIndex = i;
        }
        // With no fitting point the unit falls back to its own headquarters, as point 9 for side 0
        // and point 0 for side 1. If that is gone too, areaObject becomes null and areaPoint 255.
        if (!best) {
            best = GetHeadquarters(*world, u->side);
            bestIndex = best ? (u->side == 0 ? 9 : 0) : 255;
        }
        u->areaObject = best;
        u->areaPoint = bestIndex;
        // The index test keeps 255 out of the array. A unit in melee with no order target marks
        // its point as fought over; the mark stays until ClearPointFlags removes it.
        if (bestIndex < kAiPoints && u->contactLists && !u->contactLists[kListMelee].Empty() && !u->OrderTarget())
            points[static_cast<std::size_t>(bestIndex)].flags |= kPointInCombat;
    }
}

// Sides move through the phases in opposite directions: side 1 is searched upward from 0, side 0
// downward from the last phase.
void CBtlAlgoMapInfo::UpdatePhases(int32_t side, int32_t type) {
    if (side == 1) {
        defenderPhaseKnown = true;
        phase[1] = 0;
        // Types 4 and 7 look no further than defenderFirstPhase; other types may go through all
        // phases.
        int32_t last = (type == 4 || type == 7) ? defenderFirstPhase + 1 : phaseCount;
        for (int32_t j = 0; j < last && j < kAiPhases; ++j) {
            bool stop = false;
            for (const AiPoint& pt : points) {
                if (!pt.valid || !pt.InPhase(j)) continue;
                if (pt.flags & kPointUnderAttack) {
                    // A point under attack extends the search through the unbroken run of phases
                    // it belongs to. If j is 2 and the point is also in 3 and 4, last becomes at
                    // least 5, and the running loop already goes by the new limit.
                    int32_t k = j + 1;
                    while (k < kAiPhases && pt.InPhase(k)) ++k;
                    last = std::max(last, std::min(k, kAiPhases));
                }
                // A point held by side 0 stops the search before its phase is taken. With phases 0
                // to 3 populated and such a point in phase 2, phase[1] ends at 1; if it is in
                // phase 1, the result is 0, which CheckFirstLineLost takes as the line lost.
                if ((pt.flags & kPointHeldBySide0) && !(pt.flags & 0x10)) stop = true;
            }
            if (stop) break;
            if (PhaseHasPoints(j)) phase[1] = j;
        }
        // These types stand one phase further forward, though not past the last one.
        if (type >= 9 && type <= 11) phase[1] = std::min(std::max(0, phaseCount - 1), phase[1] + 1);
        return;
    }
    // This default holds when the search at the end finds no phase free of side 0.
    phase[0] = std::max(0, phaseCount - 1);
    int32_t c = 0;
    if (type == 12) {
        // The target persists between calls and advances by at most one phase here. Headquarters
        // and gates do not hold it back, and a phase with no other points counts as done.
        if (attackerTargetPhase >= defenderFirstPhase + 1 && attackerTargetPhase < kAiPhases) {
            bool all = true;
            for (const AiPoint& pt : points) {
                if (!pt.valid || !pt.InPhase(attackerTargetPhase) || !pt.object) continue;
                const int32_t k = pt.object->GetKind();
                if (k == kBtlObjHeadQuarters || k == kBtlObjGate) continue;
                if (!(pt.flags & (0x800 | kPointInCombat))) all = false;
            }
            if (all) ++attackerTargetPhase;
        }
        attackerTargetPhase = std::max(attackerTargetPhase, defenderFirstPhase + 1);
        if (layout == 11) attackerTargetPhase = std::max(0, phaseCount - 1);
        attackerTargetPhase = std::min(attackerTargetPhase, kAiPhases - 1);
        // Keeps the search below from settling on the target phase or anything under it.
        c = attackerTargetPhase + 1;
    }
    // Takes the highest phase in which side 0 holds none of the points considered. With five
    // phases, one point held in 4 and none in 3, phase[0] becomes 3.
    for (int32_t j = phaseCount - 1; j >= c; --j) {
        bool has = false, ok = true;
        for (const AiPoint& pt : points) {
            if (!pt.valid || !pt.InPhase(j) || (pt.flags & 0x800)) continue;
            has = true;
            if (pt.flags & kPointHeldBySide0) ok = false;
        }
        if (has && ok) {
            phase[0] = j;
            break;
        }
    }
}

void CBtlAlgoMapInfo::CheckFirstLineLost() {
    const BattleState* s = world->scene;
    // The defender's phase means nothing before its first update: side 0 is updated first
    // and would read the 0 the analysis left there as a line lost at the very start.
    if (!defenderPhaseKnown) return;
    // firstLineLost lets this happen once per analysis. It applies to battles of kind 0 and
    // requires the defender to have been pushed back to phase 0.
    if (firstLineLost || !s || phase[1] != 0 || mapCode == 39 || s->kind != 0) return;
    // Only once the defender's line has been taken (a phase to lose exists).
    if (phaseCount <= 1) return;
    firstLineLost = true;
    // Without a receiver the announcement is dropped, but the flags are still cleared below.
    if (IBattleDirections* d = world->objects ? world->objects->Directions() : nullptr) d->PostBtlDirection(kDirGateBroken, 0, 0, 0);
    ClearPointFlags();
}

// Side 1's holding bit survives, so after the line falls the defender keeps its points while side
// 0 has to earn its marks again in the next periodic updates.
void CBtlAlgoMapInfo::ClearPointFlags() {
    for (AiPoint& pt : points) pt.flags &= ~(kPointHeldBySide0 | kPointUnderAttack | kPointInCombat);
}

// For a non-zero flag on an ordinary battlefield this is true just when the defender's phase is 0.
// A zero flag or a special battlefield gives true whatever the phase.
bool CBtlAlgoMapInfo::IsPhaseHeld(int32_t flag) const {
    if (flag != 0 && phase[1] != 0 && !IsSpecialBattlefieldCode(mapCode)) return false;
    return true;
}

const AiRoute* CBtlAlgoMapInfo::GetRoute(int32_t side, int32_t index) const {
    if (routeCount <= 0) return nullptr;
    // Wraps the index into the range of routes: index 5 with three routes gives 2.
    int32_t chosen = ((index % routeCount) + routeCount) % routeCount;
    // With a main gate on the map, the first route from the index onward that avoids it is
    // preferred. If all pass through it, the wrapped index stands.
    if (mainGatePresent) {
        for (int32_t k = 0; k < routeCount; ++k) {
            const int32_t i = (index + k) % routeCount;
            if (!routes[static_cast<std::size_t>(kAiRoutes + i)].passesMainGate) {
                chosen = i;
                break;
            }
        }
    }
    const AiRoute& r = routes[static_cast<std::size_t>((side & 1) * kAiRoutes + chosen)];
    return r.count > 0 ? &r : nullptr;
}

// The side's total troops feed the draw. GetRoute may still move on from the drawn route to avoid
// the main gate, and can return null if that route is empty.
const AiRoute* CBtlAlgoMapInfo::PickRoute(int32_t side) const {
    if (routeCount <= 0 || !world || !world->scene) return nullptr;
    const int32_t draw = BattleRandom(routeCount - 1, world->scene->totalTroops[static_cast<std::size_t>(side & 1)], 0, 0, 0);
    return GetRoute(side, draw);
}

// Returns the first route of the side that looks free, or null if none does. Just the first
// sighted enemy is considered; with none sighted, the first route with points is returned without
// checking for attacks.
const AiRoute* CBtlAlgoMapInfo::MayRetreatPhase(int32_t side) const {
    const int32_t o = 1 - (side & 1);
    const CUnitFormation* first = nullptr;
    const BtlList* enemies = world->units->GetUnitList(o);
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n && !first; n = n->next) {
        const CUnitFormation* u = AsUnit(n->item);
        if (u && (u->flags & kUnitSighted)) first = u;
    }
    for (int32_t i = 0; i < routeCount; ++i) {
        const AiRoute& r = routes[static_cast<std::size_t>((side & 1) * kAiRoutes + i)];
        if (r.count == 0) continue;
        if (!first) return &r;
        bool threatened = false;
        for (int k = 0; k < r.count && k < 8; ++k) {
            const AiPoint& pt = points[r.points[static_cast<std::size_t>(k)]];
            // A point rules the route out when it is under attack or is the nearest object of that
            // enemy, as last set by UpdateNearestPoints.
            if ((pt.flags & kPointUnderAttack) || (pt.object && first->areaObject == pt.object)) threatened = true;
        }
        if (!threatened) return &r;
    }
    return nullptr;
}

// Adds the real power of sighted units to an estimate for the rest and the reserve. The optional
// list receives the units counted, keyed by distance to the headquarters. Without a headquarters
// or units, just the reserve is scaled, at a value of 25.
int32_t CBtlAlgoMapInfo::MeasureSide(int32_t side, bool onlyMarked, BtlList* list) const {
    const CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    const BattleState* s = world->scene;
    const int32_t reserve = s ? s->reservePool[static_cast<std::size_t>(side & 1)] : 0;
    const BtlList* units = world->units->GetUnitList(side);
    if (!hq || !units || units->Empty()) return ScaleUnitPower(reserve, 25);
    int64_t power = 0, troops = reserve, params = 25;
    int32_t unmarked = 0;
    for (BtlNode* n = units->Head(); n; n = n->next) {
        CUnitFormation* u = AsUnit(n->item);
        if (!u || IsInactive(*u)) continue;
        const bool isMarked = (u->flags & kUnitSighted) != 0;
        int32_t d = 0;
        // When the headquarters has no contact and onlyMarked is set, an unsighted unit skips the
        // distance filters and enters the list with key 0.
        if (!(hq->contacted == 0 && onlyMarked && !isMarked)) {
            d = BattleDistance(u->position, hq->position);
            // While the defender's phase is above 0, its units are filtered by the leader's cell.
            // Otherwise the limit is 1228800, which is 1200 << 10 or 24 cells.
            if (side == 1 && !IsPhaseHeld(1)) {
                // Units out beyond the defender's lines do not count.
                if (u->leaderSoldier && (CellFlagsAt(*world, world->units->LeaderPosition(u->unitIndex)) & kCellClosed)) continue;
            } else if (d > 1228800) {
                continue;
            }
        }
        if (list) list->Add(d, u, false);
        if (isMarked) {
            power += GetUnitPower(u);
        } else {
            troops += u->troops;
            params += u->GetEffectiveStat1();
            ++unmarked;
        }
    }
    if (list && list->Count() > 1) list->SortByKey(true);
    // The reserve's 25 counts as one more entry in the average, so the divisor cannot be zero. Two
    // unsighted units with 60 and 80 give (25 + 60 + 80) / 3 = 55.
    return Sat32(power + ScaleUnitPower(troops, params / (1 + unmarked)));
}

// Without a usable route the unit's own position comes back, so the caller gets a valid place in
// every case.
Vec2 CBtlAlgoMapInfo::GetRetreatPoint(const CUnitFormation& u, const AiRoute* r) const {
    if (!r || r->count == 0) return u.position;
    // The route point nearest to the unit, or the one after it once the unit is there.
    int32_t best = 0, bestD = INT32_MAX;
    for (int32_t k = 0; k < r->count; ++k) {
        const int32_t d = BattleDistance(u.position, r->positions[static_cast<std::size_t>(k)]);
        if (d < bestD) bestD = d, best = k;
    }
    const uint32_t closed = u.side == 1 ? kCellHq1 : kCellHq0;
    for (int32_t k = best; k < r->count; ++k) {
        const Vec2 p = r->positions[static_cast<std::size_t>(k)];
        // Nearer than 150 units, or three cells, counts as arrived. If point 1 is nearest at 100
        // units the unit is sent on to point 2; at 200 units it still heads for point 1. The last
        // point has no successor and is not skipped this way.
        if (k == best && bestD < (150 << 10) && k + 1 < r->count) continue;
        if (CellFlagsAt(*world, p) & closed) continue;
        return p;
    }
    // Reached when each remaining point lies on a cell with the side's headquarters flag; the end
    // of the route is then used regardless.
    return r->positions[static_cast<std::size_t>(r->count - 1)];
}

}  // namespace battle
