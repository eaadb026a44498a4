// A unit's movement: its route over the ground grid, the anchor point and the
// formation rows that follow it, the figures walking to their cells, the two
// formation states, keeping clear of friends and recoiling from enemies.
#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/FormationTables.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/core/StableSort.h"
#include "battle/units/RouteFollow.h"
#include "battle/units/StrikeChecks.h"
#include "battle/units/UnitSoldier.h"

namespace battle {

// Step factors by terrain kind (rows) and movement column.
const int32_t kTerrainSpeedTable[32][11] = {
#define PLAIN {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0}
#define MARSH {10, 5, 5, 5, 5, 10, 5, 5, 5, 5, 0}
#define HILL {5, 5, 8, 5, 5, 10, 10, 12, 10, 10, 0}
#define WOOD {7, 5, 7, 5, 5, 7, 5, 7, 5, 5, 0}
    PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, MARSH, HILL,  PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN,
    PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, WOOD,  WOOD,  MARSH, HILL,  PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN, PLAIN,
#undef PLAIN
#undef MARSH
#undef HILL
#undef WOOD
};

namespace {

Vec2 Sub(Vec2 a, Vec2 b) { return {WrapSub32(a.x, b.x), WrapSub32(a.y, b.y)}; }
// The cell of a figure's point, through the figure's memo outside the literal steps.
GroundCell& FigureCell(CBtlGroundGrid& g, CUnitSoldier& s, Vec2 p, bool literal) {
    return literal ? g.CellOfPoint(p) : s.cellMemo.Get(g, p);
}
Vec2 Add(Vec2 a, Vec2 b) { return {WrapAdd32(a.x, b.x), WrapAdd32(a.y, b.y)}; }
bool IsZero(Vec2 v) { return v.x == 0 && v.y == 0; }

using KeyedFigure = std::pair<int64_t, CUnitSoldier*>;
// The figure lists the kept steps reuse, one set a thread: none holds more
// than one unit's figures.
struct FigureScratch {
    std::vector<CUnitSoldier*> sorted, placed, back, moved;
    std::vector<KeyedFigure> keyed, keyedSorted;
};
thread_local FigureScratch t_figureScratch;

}  // namespace

void ReserveFigureScratch(std::size_t figures) {
    FigureScratch& f = t_figureScratch;
    for (std::vector<CUnitSoldier*>* v : {&f.sorted, &f.placed, &f.back, &f.moved}) v->reserve(figures);
    f.keyed.reserve(figures);
    f.keyedSorted.reserve(figures);
}

std::vector<CUnitSoldier*>& WithdrawnFigures() { return t_figureScratch.moved; }

// --- the unit as the path search sees it ---------------------------------------------------------

UnitMover::UnitMover(CUnitFormation& unit) : u(unit), rings_(&unit.routeRings) {}
bool UnitMover::IsExemptFromUnitBlocking() const { return false; }
bool UnitMover::MayEnterRestricted() const {
    return (GetTroopKindFacts(u.context ? u.context->troopKinds : nullptr, u.troopKind).word34 & 0x600u) != 0;
}
bool UnitMover::CrossesSlopes() const { return (u.flags & kUnitOnMarkedCell) != 0; }
uint32_t UnitMover::FriendsMask() const { return u.linkMask | u.escortMask | (1u << (u.unitIndex & 31)); }
uint32_t UnitMover::EnemyMask() const { return u.side == 0 ? 0xFFFF0000u : 0x0000FFFFu; }
int32_t UnitMover::Spacing() const { return u.Spacing() >> 12; }

CBtlGroundGrid* UnitGrid(const CUnitFormation& u) {
    CBtlGroundGrid* g = u.context ? u.context->grid : nullptr;
    return g && g->IsBuilt() ? g : nullptr;
}

bool StandsInBlockedCell(const CUnitFormation& u, Vec2 p) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return false;
    const GroundCell& c = g->CellOfPoint(p);
    if (!(c.flags & (kCellImpassable | kCellNearObstacle))) return false;
    const UnitMover m(u);
    return IsCellBlocked(*g, &m, c, kUnitCellQuery, c.level);
}

Vec2 HoldOutOfBlockedCells(const CUnitFormation& u, Vec2 from, Vec2 to) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return to;
    const GroundCell& start = g->CellOfPoint(from);
    // A step that stays in its cell, or ends away from every obstacle (a
    // blocked cell and the cells round it are all near one), is free.
    auto blocked = [&](Vec2 p, const UnitMover& m) {
        const GroundCell& c = g->CellOfPoint(p);
        if (&c == &start || !(c.flags & (kCellImpassable | kCellNearObstacle))) return false;
        return IsCellBlocked(*g, &m, c, kUnitCellQuery, start.level);
    };
    const GroundCell& end = g->CellOfPoint(to);
    if (&end == &start || !(end.flags & (kCellImpassable | kCellNearObstacle))) return to;
    const UnitMover m(u);
    // As a soldier's step near an obstacle: each axis whose step alone is
    // blocked is cancelled, and a step still blocked stays where it was (a
    // step past the corner where two blocked cells meet is held).
    Vec2 step = Sub(to, from);
    if (blocked({to.x, from.y}, m)) step.x = 0;
    if (blocked({from.x, to.y}, m)) step.y = 0;
    const Vec2 held = Add(from, step);
    return blocked(held, m) ? from : held;
}

bool LineFree(const CUnitFormation& u, Vec2 from, Vec2 to, uint32_t q) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return true;
    const UnitMover m(u);
    Vec2 out;
    return !FindFirstBlocked(*g, from, to, out, &m, q);
}

namespace {

// The last settled figures' keeping's number given by any unit (never reused).
std::atomic<uint64_t> g_lastSettledId{0};

// LastPassablePoint on a grid; `clear` says whether the answer came from the
// obstacle test alone: then it is `to` for any mover, level, gate and fort
// state, and stays so while the grid's cells serial is unchanged.
Vec2 LastPassablePointOn(const CUnitFormation& u, const CBtlGroundGrid& grid, Vec2 from, Vec2 to, uint32_t q,
                         bool& clear) {
    CBtlGroundGrid* g = const_cast<CBtlGroundGrid*>(&grid);
    // Every sample lies between the two ends; with no obstacle cell there and
    // no unit asked about, none is blocked.
    clear = NoObstacleBetween(*g, from, to, q);
    if (clear) return to;
    const UnitMover m(u);
    const int64_t dx = static_cast<int64_t>(to.x) - from.x, dy = static_cast<int64_t>(to.y) - from.y;
    const int64_t span = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    const int64_t n = span / (kCellFixed / 2) + 1;
    const int32_t level = g->CellOfPoint(from).level;
    Vec2 last = from;
    for (int64_t i = 1; i <= n; ++i) {
        const Vec2 p{Sat32(from.x + dx * i / n), Sat32(from.y + dy * i / n)};
        const GroundCell& c = g->CellOfPoint(p);
        if (IsCellBlocked(*g, &m, c, q, level)) return last;
        last = p;
    }
    return to;
}

}  // namespace

Vec2 LastPassablePoint(const CUnitFormation& u, Vec2 from, Vec2 to, uint32_t q) {
    const CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return to;
    bool clear = false;
    return LastPassablePointOn(u, *g, from, to, q, clear);
}

int32_t CountBlockingCells(const CUnitFormation& u, Vec2 from, Vec2 to, uint32_t q) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return 0;
    const UnitMover m(u);
    const int64_t dx = static_cast<int64_t>(to.x) - from.x, dy = static_cast<int64_t>(to.y) - from.y;
    const int64_t span = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    const int64_t n = span / (kCellFixed / 2) + 1;
    const int32_t level = g->CellOfPoint(from).level;
    int32_t count = 0;
    const GroundCell* prev = nullptr;
    for (int64_t i = 1; i <= n; ++i) {
        const GroundCell& c = g->CellOfPoint({Sat32(from.x + dx * i / n), Sat32(from.y + dy * i / n)});
        if (&c == prev) continue;
        prev = &c;
        if (IsCellBlocked(*g, &m, c, q, level) || IsCellSoftBlocked(*g, &m, c, kQuerySoftOwnSide)) ++count;
    }
    return count;
}

Vec2 CellCentre(const GroundCell& c) {
    const Vec2 k = CBtlGroundGrid::Corner(c);
    return {k.x + kCellFixed / 2, k.y + kCellFixed / 2};
}

bool FindFreeCellNear(const CUnitFormation& u, Vec2 p, Vec2& out) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return false;
    const UnitMover m(u);
    const int cx = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(p.x));
    const int cy = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(p.y));
    for (int r = 0; r < kGridSize; ++r) {
        int64_t best = INT64_MAX;
        const GroundCell* found = nullptr;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (std::max(x > cx ? x - cx : cx - x, y > cy ? y - cy : cy - y) != r) continue;
                if (!CBtlGroundGrid::InsideAbsolute(x) || !CBtlGroundGrid::InsideAbsolute(y)) continue;
                const GroundCell& c = g->CellAt(x, y);
                if (IsCellBlocked(*g, &m, c, kQueryGate, c.level)) continue;
                const int64_t d = BattleDistance(CellCentre(c), p);
                if (d < best) best = d, found = &c;
            }
        if (found) {
            out = CellCentre(*found);
            return true;
        }
    }
    return false;
}

// --- small parts ------------------------------------------------------------------------------------

Vec2 CUnitFormation::HomePoint() const {
    const CBtlObjManager* o = context ? context->objects : nullptr;
    const CBtlObjHeadQuarters* h = o && side >= 0 && side < 2 ? o->headquartersBySide[static_cast<std::size_t>(side)] : nullptr;
    return h ? h->position : position;
}

bool CUnitFormation::IsInOwnHeadquarters(Vec2 p) const {
    const CBtlObjManager* o = context ? context->objects : nullptr;
    const CBtlObjHeadQuarters* h = o && side >= 0 && side < 2 ? o->headquartersBySide[static_cast<std::size_t>(side)] : nullptr;
    return h && IsPointInHeadQuarters(p, *h);
}

namespace {

int32_t TableSpeedOn(const CUnitFormation& u, int32_t terrain) {
    const int32_t column = u.movementColumn >= 0 && u.movementColumn < 11 ? u.movementColumn : 0;
    return Sat32(Mul64(kTerrainSpeedTable[terrain & 31][column], u.speed) / 20);
}

}  // namespace

int32_t TableSpeedOfTerrain(const CUnitFormation& u, int32_t terrain) { return TableSpeedOn(u, terrain); }

int32_t CUnitFormation::TableSpeedAt(Vec2 p) const {
    const CBtlGroundGrid* g = UnitGrid(*this);
    return TableSpeedOn(*this, g ? g->CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x), CBtlGroundGrid::AbsoluteCellOf(p.y))
                                       .terrainType
                                 : 0);
}

Vec2 CUnitFormation::GetFormationCellOffset(Vec2 f, int32_t row, int32_t column) const {
    const int64_t e = Spacing();
    return {Sat32((-int64_t{f.x} * row * e - int64_t{f.y} * column * e) / 32768),
            Sat32((-int64_t{f.y} * row * e + int64_t{f.x} * column * e) / 32768)};
}

Vec2 CUnitFormation::GetFormationCellPoint(int32_t row, int32_t column) const {
    return LastPassablePoint(*this, position, Add(position, GetFormationCellOffset(facing, row, column)), 4416);
}

Vec2 CUnitFormation::GetFigureTarget(int32_t column, int32_t row) const {
    const int32_t r = std::clamp(row, 0, kFormationRows - 1);
    const Vec2 at = rows[kRowPoints] ? rows[kRowPoints][r] : position;
    const Vec2 f = rows[kRowFacings] ? rows[kRowFacings][r] : facing;
    return LastPassablePoint(*this, at, Add(at, GetFormationCellOffset(f, 0, column)), 4416);
}

uint32_t CUnitFormation::FigureWalkKey() const {
    const CBtlGroundGrid* g = UnitGrid(*this);
    if (!g || (side != 0 && side != 1)) return kNoWalkKey;
    // The objects' answers are packed for the battle's own object manager
    // (gates 0-3, forts 0-5; its answer for any other gate is a constant false).
    const IGroundObjects* o = g->Objects();
    const CBtlObjManager* objects = context ? context->objects : nullptr;
    if (o && o != static_cast<const IGroundObjects*>(objects)) return kNoWalkKey;
    const UnitMover m(*this);
    uint32_t k = static_cast<uint32_t>(side) | (m.MayEnterRestricted() ? 2u : 0u) | (m.CrossesSlopes() ? 4u : 0u);
    if (o) {
        // The manager's answers (IsGatePassable, FortState) read from its gates and forts.
        for (int32_t j = 0; j < 4; ++j)
            if (const CBtlObjDoor* d = objects->gates[static_cast<std::size_t>(j)]; d && IsGatePassable(*d, side))
                k |= 8u << j;
        for (int32_t i = 0; i < 6; ++i)
            if (const CBtlObjFort* f = objects->forts[static_cast<std::size_t>(i)]; f && f->side != side && f->durability > 0)
                k |= 128u << i;
    }
    return k;
}

namespace {

// The figure's kept target when it was made of the same row point and facing,
// column, spacing and cells serial, and (for a line that met an obstacle
// cell) the same walk key, asked of `key` only then; null otherwise.
template <class WalkKey>
[[gnu::always_inline]] inline const Vec2* KeptFigureTarget(const FigureTargetMemo& m, Vec2 at, Vec2 f,
                                                            int32_t column, int32_t e, uint64_t serial, WalkKey& key) {
    if (m.serial == 0 || m.serial != serial || !(m.at == at) || !(m.facing == f) || m.column != column ||
        m.spacing != e)
        return nullptr;
    if (m.clear) return &m.target;
    const uint32_t k = key();
    return k == m.walkKey && k != CUnitFormation::kNoWalkKey ? &m.target : nullptr;
}

}  // namespace

template <class WalkKey>
Vec2 CUnitFormation::GetFigureTargetOf(CUnitSoldier& s, WalkKey&& key) const {
    const int32_t r = std::clamp(s.row, 0, kFormationRows - 1);
    const Vec2 at = rows[kRowPoints] ? rows[kRowPoints][r] : position;
    const Vec2 f = rows[kRowFacings] ? rows[kRowFacings][r] : facing;
    const CBtlGroundGrid* g = UnitGrid(*this);
    if (!g) return Add(at, GetFormationCellOffset(f, 0, s.column));
    // GetFigureTarget reads the row's point and facing, the column and the
    // spacing (the offset), and the line's cells; the cells' flags, levels and
    // object numbers change only with the cells serial. A line clear of
    // obstacle cells ends at its far end whatever else (the query asks no unit
    // layer); the walk along any other line asks, besides the cells and the
    // level of its first cell, only what the walk key holds (IsCellBlocked
    // under this query: gates for the side, restricted ground, slopes, the
    // headquarters' sides, standing foreign forts). With all of these as they
    // were, the target is the one kept.
    const int32_t e = Spacing();
    const uint64_t serial = g->CellsSerial();
    FigureTargetMemo& m = s.targetMemo;
    const bool literal = context && context->literalSteps;
    if (!literal)
        if (const Vec2* kept = KeptFigureTarget(m, at, f, s.column, e, serial, key)) return *kept;
    bool clear = false;
    const Vec2 t = LastPassablePointOn(*this, *g, at, Add(at, GetFormationCellOffset(f, 0, s.column)), 4416, clear);
    m = FigureTargetMemo{at, f, t, s.column, e, serial, clear, clear ? 0u : key()};
    return t;
}

Vec2 CUnitFormation::GetFigureTargetOf(CUnitSoldier& s, uint32_t walkKey) const {
    return GetFigureTargetOf(s, [walkKey] { return walkKey; });
}

namespace {

// The figures one batch of targets holds (a unit's formation cells).
constexpr int32_t kFigureTargetRoom = kFormationRows * kFormationCols;

// Every figure's target in list order, each as GetFigureTargetOf gives it, in
// the batch's room; null (nothing written) without a grid or with more figures
// than the room holds. A kept target is put back as GetFigureTargetOf would; the others'
// lines are asked of the obstacle counts once, for the box of all their ends:
// with no obstacle cell there, no cell of any line is blocked whatever the
// mover and each target is its line's far end, kept as the figure's own answer
// would keep it. Otherwise each of them is worked out alone.
// One batch's room, kept between calls (filled afresh by each, never zeroed).
struct FigureTargetBatch {
    std::array<Vec2, kFigureTargetRoom> target, at, facing;
    std::array<bool, kFigureTargetRoom> open;
};
thread_local FigureTargetBatch t_figureTargets;

template <class WalkKey>
const Vec2* FigureTargetsOf(CUnitFormation& u, WalkKey& key) {
    const CBtlGroundGrid* g = UnitGrid(u);
    if (!g || u.soldierList.Count() > kFigureTargetRoom) return nullptr;
    const int32_t e = u.Spacing();
    const uint64_t serial = g->CellsSerial();
    FigureTargetBatch& b = t_figureTargets;
    auto& out = b.target;
    auto& at = b.at;
    auto& facing = b.facing;
    auto& open = b.open;
    PointBox box;
    int32_t i = 0;
    for (BtlNode* n = u.soldierList.Head(); n; n = n->next, ++i) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        const std::size_t k = static_cast<std::size_t>(i);
        const int32_t r = std::clamp(s->row, 0, kFormationRows - 1);
        const Vec2 a = u.rows[kRowPoints] ? u.rows[kRowPoints][r] : u.position;
        const Vec2 f = u.rows[kRowFacings] ? u.rows[kRowFacings][r] : u.facing;
        open[k] = false;
        if (const Vec2* kept = KeptFigureTarget(s->targetMemo, a, f, s->column, e, serial, key)) {
            out[k] = *kept;
            continue;
        }
        open[k] = true;
        at[k] = a;
        facing[k] = f;
        // A kept target of a clear line is its point plus the offset of the
        // facing, column and spacing it holds: with those the same, the offset is
        // the kept one whatever the point.
        const FigureTargetMemo& tm = s->targetMemo;
        const bool sameOffset = tm.serial != 0 && tm.clear && tm.facing == f && tm.column == s->column && tm.spacing == e;
        out[k] = Add(a, sameOffset ? Sub(tm.target, tm.at) : u.GetFormationCellOffset(f, 0, s->column));
        box.Add(a);
        box.Add(out[k]);
    }
    if (box.Empty()) return out.data();
    const bool clear = NoObstacleBetween(*g, {box.x0, box.y0}, {box.x1, box.y1}, 4416);
    i = 0;
    for (BtlNode* n = u.soldierList.Head(); n; n = n->next, ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (!open[k]) continue;
        auto* s = static_cast<CUnitSoldier*>(n->item);
        if (clear) {
            s->targetMemo = FigureTargetMemo{at[k], facing[k], out[k], s->column, e, serial, true, 0u};
        } else {
            out[k] = u.GetFigureTargetOf(*s, key);
        }
    }
    return out.data();
}

}  // namespace

// --- route ---------------------------------------------------------------------------------------------

bool CUnitFormation::PlanRoute(Vec2 from, Vec2 to, int32_t routeFlags, bool tryAvoid, const ViaPoints* via) {
    CBtlGroundGrid* g = UnitGrid(*this);
    if (!g) return false;
    const UnitMover m(*this);
    const std::span<const Vec2> points =
        via ? std::span<const Vec2>(via->points.data(), static_cast<std::size_t>(std::clamp(via->count, 0, kViaPoints)))
            : std::span<const Vec2>();
    // A goal in the start's own cell (and every via point there too) is found
    // with no cell to walk and nothing recorded: the route step would walk
    // nowhere, and a unit that stands on the cell's centre short of its point
    // (as the walk of a route leaves it) would stand on its order for good,
    // each new plan finding the same nothing. The goal is recorded as the
    // final point of a route without nodes, which the step walks straight to.
    auto search = [&](uint32_t q) {
        if (!FindRouteViaPoints(*g, from, route, to, &m, q, points)) return false;
        if (!route.nodes.First() && route.waypointCount == 0) {
            route.waypointFrom[0] = {-1, -1};
            route.waypointTo[0] = to;
            route.legEnd[0] = nullptr;
            route.waypointCount = 1;
            route.finalPoint = to;
        }
        return true;
    };
    // Up to three tries, the first that finds a route final: with soft-blocked
    // cells held hard (when asked to avoid them and the flags do not already),
    // with the flags as given, and with no flags at all.
    const uint32_t q = static_cast<uint32_t>(routeFlags);
    if (tryAvoid && !(q & kQuerySoftIsHard) && search(q | kQuerySoftIsHard)) return true;
    if (search(q)) return true;
    if (q != 0 && search(0)) return true;
    // A plan that failed leaves the unit no part of a route to walk.
    route.Clear();
    return false;
}

void CUnitFormation::ClearRoute() {
    route.Clear();
    stepHeld = 0;
    for (BtlNode* n = soldierList.Head(); n; n = n->next) static_cast<CUnitSoldier*>(n->item)->EndRoute();
}

void CUnitFormation::ClearRouteA() {
    if (viaA) viaA->count = 0;
}
void CUnitFormation::AddRouteAPoint(Vec2 p) {
    if (viaA && viaA->count < kViaPoints) viaA->points[static_cast<std::size_t>(viaA->count++)] = p;
}
void CUnitFormation::ClearRouteB() {
    if (viaB) viaB->count = 0;
    flags &= ~kUnitViaBInUse;
}
void CUnitFormation::AddRouteBPoint(Vec2 p) {
    if (!viaB || viaB->count >= kViaPoints) return;
    viaB->points[static_cast<std::size_t>(viaB->count++)] = p;
    flags |= kUnitViaBInUse;
}

namespace {

bool NodePassable(const CUnitFormation& u, const RouteNode* n) {
    const CBtlGroundGrid* g = UnitGrid(u);
    if (!g || !n || !n->cell) return false;
    const UnitMover m(u);
    return !IsCellBlocked(*g, &m, *n->cell, kQueryGate, n->cell->level);
}

bool InList(const RouteList& list, const RouteNode* node) {
    for (const RouteNode* n = list.First(); n; n = n->next)
        if (n == node) return true;
    return false;
}

RouteNode* LastNode(const UnitRoute& r) {
    RouteNode* last = nullptr;
    for (RouteNode* n = r.nodes.First(); n; n = n->next) last = n;
    return last;
}

}  // namespace

void CUnitFormation::FaceAlongRoute() {
    RouteNode* n = route.nodes.First();
    while (n && !NodePassable(*this, n)) n = n->next;
    Vec2 leader;
    GetPosition(leader);
    Vec2 point = n ? CellCentre(*n->cell) : position;
    Vec2 v{};
    if (n) {
        int64_t sx = 0, sy = 0;
        int32_t k = 0;
        for (RouteNode* m = n->next; m && k < 5; m = m->next, ++k) {
            const Vec2 c = CellCentre(*m->cell);
            sx += c.x, sy += c.y;
        }
        if (k > 0) v = {Sat32(sx / k - point.x), Sat32(sy / k - point.y)};
    }
    if (IsZero(v)) v = Sub(point, leader);
    if (IsZero(v)) return;
    facing = ScaleVectorToLength(v, 32768);
    position = previousPosition = moveTarget = point;
}

void CUnitFormation::FollowWaypoint() {
    RouteNode* n = route.waypoints.First();
    while (n && !NodePassable(*this, n)) n = n->next;
    if (n && n != route.current) {
        route.current = n;
        moveTarget = position;
    }
}

int32_t CUnitFormation::MoveTo(int32_t routeFlags, Vec2 target) {
    Vec2 leader;
    GetPosition(leader);
    const OrderEntry* e = CurrentOrder();
    const bool busy = (flags & kUnitMoved) || !e || !e->active || (flags & kUnitMissileMode);
    const bool noMelee = !contactLists || contactLists[kListMelee].Empty();
    if (busy && noMelee) return PlanRoute(leader, target, routeFlags, false, viaA) ? 1 : 0;
    if (!PlanRoute(leader, target, routeFlags, false, viaA)) return 0;
    const CBtlGroundGrid* g = UnitGrid(*this);
    if (g && IsBattleCellMarked(*g, {CBtlGroundGrid::AbsoluteCellOf(leader.x), CBtlGroundGrid::AbsoluteCellOf(leader.y)}))
        return 1;
    FaceAlongRoute();
    LayOutRows();
    Reform(formationState, sizeLevel);
    return 1;
}

// --- per-tick steps ------------------------------------------------------------------------------------

void CUnitFormation::UpdateOwnSpeed() {
    CBtlGroundGrid* g = UnitGrid(*this);
    if (g && leaderSoldier && !context->literalSteps) {
        // The leader's cell as its memo holds it, told by reads alone (a leaf);
        // a point not held there is asked of the memo out of line.
        const CellOfPointMemo& cm = leaderSoldier->cellMemo;
        const Vec2 p = leaderSoldier->position;
        if (cm.grid == g && (cm.point[0] == p || cm.point[1] == p)) {
            // The speed the table gives, kept with the terrain, column and speed it came from.
            const int32_t terrain = (cm.point[0] == p ? cm.cell[0] : cm.cell[1])->terrainType;
            OwnSpeedMemo& k = ownSpeedMemo;
            if (k.terrain != terrain || k.column != movementColumn || k.speed != speed)
                k = {terrain, movementColumn, speed, TableSpeedOn(*this, terrain)};
            ownSpeed = k.result;
            return;
        }
    }
    UpdateOwnSpeedAsked(g);
}

[[gnu::noinline]] void CUnitFormation::UpdateOwnSpeedAsked(CBtlGroundGrid* g) {
    if (g && leaderSoldier && !context->literalSteps) {
        // The leader's cell through its memo (the same cell TableSpeedAt finds).
        ownSpeed = TableSpeedOn(*this, leaderSoldier->cellMemo.Get(*g, leaderSoldier->position).terrainType);
        return;
    }
    Vec2 leader;
    GetPosition(leader);
    ownSpeed = TableSpeedAt(leader);
}

int32_t CUnitFormation::GetGroupSpeed() const {
    int32_t result = ownSpeed;
    UnitManager* m = context ? context->units : nullptr;
    // Only the side's slots in the escort mask are asked: none, no walk.
    const uint32_t sideSlots = side == 0 ? 0x0000FFFFu : side == 1 ? 0xFFFF0000u : 0u;
    if (!m) return result;
    // Inside the movement step every escort's part was worked out once for the tick.
    if (GroupSpeedTable* t = m->MovementPassSpeeds()) return t->GroupSpeedOf(*m, *this);
    // The slots in ascending order, as a walk over the side's 16 would meet them.
    for (uint32_t b = escortMask & sideSlots; b; b &= b - 1) {
        const CUnitFormation* o = m->GetActiveUnit(std::countr_zero(b));
        if (!o) continue;
        const GroupSpeedPart p = GroupSpeedPartOf(*o);
        if (p.withObject) return ownSpeed;
        if (p.pacing) result = std::min(result, o->ownSpeed);
    }
    return result;
}

namespace {

// The row targets behind the move target, each row a spacing behind the one
// before it along its facing (a row that has far to go turns toward its target).
void FollowRowTargetsOf(CUnitFormation& u, CBtlGroundGrid& g, int32_t groupSpeed) {
    if (!(u.context && u.context->literalSteps)) {
        FollowRowTargets(u, g, groupSpeed);
        return;
    }
    Vec2* const* rows = u.rows;
    const bool tableSpeed = groupSpeed == u.ownSpeed;
    for (int32_t k = 0; k < kFormationRows && rows[kRowTargets]; ++k) {
        const Vec2 anchor = k == 0 ? u.moveTarget : rows[kRowTargets][k - 1];
        const Vec2 dir = k == 0 ? u.facing : rows[kRowFacings][k - 1];
        const Vec2 back = Sub(anchor, ScaleVectorToLength(dir, u.Spacing()));
        rows[kRowTargets][k] = LastPassablePoint(u, anchor, back, 4416);
        const Vec2 rv = Sub(rows[kRowTargets][k], rows[kRowPrevious][k]);
        const int32_t rl = IntVectorLength(rv.x, rv.y);
        // At the terrain's speed a row that does not move never turns: the table
        // has no negative factor, so that speed is below 0 only for a negative unit speed.
        if (!(tableSpeed && rl == 0 && u.speed >= 0)) {
            const int32_t rs = tableSpeed ? u.TableSpeedAt(rows[kRowPoints][k]) : groupSpeed;
            if (rl > rs) rows[kRowFacings][k] = ScaleVectorToLength(rv, 32768);
        }
        if (g.CellOfPoint(rows[kRowTargets][k]).flags & 0x20300u) u.flags |= kUnitOnMarkedCell;
    }
    u.RenewRows();
}

}  // namespace

void CUnitFormation::UpdateRoute() {
    if (!InUse()) return;
    if (const IBtlFocusableObj* t = OrderTarget()) {
        const bool unit = t->GetKind() == kBtlObjUnit;
        if (!unit || !static_cast<const CUnitFormation*>(t)->IsLeaderOnly()) {
            FollowWaypoint();
            return;
        }
    }
    // A step held by a cell the unit may not enter (the way to the node
    // reached, or a straight walk whose line test passed a wall's corner
    // between its samples, crosses it): once, a route from the point round it
    // to the goal, walked with care from this step on (below).
    // A point inside a blocked cell sees nothing and finds no route from there:
    // it first steps out as it is (below).
    const bool inBlockedCell = stepHeld != kStepFree && StandsInBlockedCell(*this, position);
    if (stepHeld == kStepHeldNewly && !inBlockedCell) {
        stepHeld = kStepHeldWalkWithCare;
        const Vec2 goal = route.nodes.First() ? route.finalPoint : moveTarget;
        if (!(goal == position)) PlanRoute(position, goal, routeSearchFlags, false, nullptr);
    }
    // No nodes and no waypoints: nothing to walk; the rows follow the move target.
    if (!route.nodes.First() && route.waypointCount <= 0) {
        if (CBtlGroundGrid* g = UnitGrid(*this)) FollowRowTargetsWithoutRoute(*g);
        return;
    }
    CBtlGroundGrid* g = UnitGrid(*this);
    if (!g) return;
    // Outside the literal steps: the last node is looked for only when the
    // current one has none after it, the straight line to the final point is
    // kept, a node whose cell is free of walls and obstacles needs no further
    // test, the group speed is asked once and the rows go through their memo.
    // With care, the walk takes only nodes whose centres the point sees
    // within a few cells (the literal walk, which measures every node).
    const bool careful = stepHeld == kStepHeldWalkWithCare && !inBlockedCell;
    const bool literal = context->literalSteps || careful;
    constexpr int32_t kCarefulSight = 8 * kCellFixed;
    auto inSight = [&](Vec2 centre) {
        return !careful || (BattleDistance(position, centre) <= kCarefulSight && LineFree(*this, position, centre, kUnitCellQuery));
    };
    auto passable = [&](const RouteNode* n) {
        if (literal || !n || !n->cell) return NodePassable(*this, n);
        const uint32_t cf = n->cell->flags;
        if (cf & kCellImpassable) return false;
        return !(cf & kCellNearObstacle) || NodePassable(*this, n);
    };
    auto lineToFinal = [&] {
        return literal ? LineFree(*this, position, route.finalPoint, 320)
                       : KeptLineFree(*this, finalLineMemo, position, route.finalPoint, 320);
    };
    RouteNode* last = literal ? LastNode(route) : route.nodes.First();
    if (!last) {
        // No nodes: walk straight to the final point when the line is free.
        if (route.waypointCount > 0 && lineToFinal()) {
            moveTarget = route.finalPoint;
            ClearRoute();
            // The rows follow the move target the rest of the way.
            FollowRowTargetsOf(*this, *g, GetGroupSpeed());
        }
        FollowRowTargetsWithoutRoute(*g);
        return;
    }
    flags &= ~kUnitOnMarkedCell;
    RouteNode* p = route.current ? route.current : route.nodes.First();
    if (!passable(p)) {
        for (RouteNode* b = p ? p->prev : nullptr; b && b != route.nodes.First()->prev; b = b->prev)
            if (b->cell && passable(b)) {
                p = b;
                break;
            }
    }
    // The current node is a node of the route or of its waypoints (every
    // writer of route.current takes it from one of the two, and neither list
    // loses a node but by the route's Clear, which drops the current node
    // too): it is the last node when it has none after it and is no waypoint.
    if (!literal) last = p->next || InList(route.waypoints, p) ? nullptr : p;
    if (p == last) {
        // The last cell reached: on to the final point when the way is free.
        if (lineToFinal()) {
            moveTarget = route.finalPoint;
            ClearRoute();
            FollowRowTargetsOf(*this, *g, GetGroupSpeed());
            return;
        }
        // The walk over a run of clear cells can take the last node as reached
        // from afar; when the final point is not in a free line from here (the
        // route bends round a wall that the chord would cut), standing on would
        // hold the unit on its order for good, a new order finding the same
        // route. The way is found again from the point and walked with care
        // (each node taken once it is in sight), as after a held step; a unit
        // already walking with care goes on toward the last node's centre,
        // which it saw when it took the node.
        if (stepHeld == kStepFree) {
            stepHeld = kStepHeldWalkWithCare;
            PlanRoute(position, route.finalPoint, routeSearchFlags, false, nullptr);
        } else if (!inBlockedCell && !(position == CellCentre(*p->cell))) {
            moveTarget = CellCentre(*p->cell);
            FollowRowTargetsOf(*this, *g, GetGroupSpeed());
        }
        return;
    }
    // A unit on the centre of a clear current node with none after it (no last
    // node, so a waypoint) stands: the walk below meets that node alone, makes
    // it the node reached without asking its way (a clear cell, no restricted
    // bit: those are near-obstacle bits) and aims at its centre, the unit's
    // position, at any speed. Only the rows are left to step (the group speed
    // asked only when the kept rows depend on it).
    if (!literal && !p->next && !(p->cell->flags & (kCellImpassable | kCellNearObstacle)) &&
        position == CellCentre(*p->cell)) {
        moveTarget = position;
        route.current = p;
        ++RouteStandHits();
        FollowRowTargetsAtGroupSpeed(*this, *g);
        return;
    }
    const int32_t firstGroupSpeed = GetGroupSpeed();
    // The step's speed: the group's, or the terrain's under the unit when the
    // group goes at the unit's own. Outside the literal steps the terrain is
    // asked only when an answer depends on it: the look-ahead is never shorter
    // than its least length, and a unit on the centre of the node it reaches
    // aims at that centre whatever the speed (a standing unit asks nothing).
    int32_t v = firstGroupSpeed;
    bool speedKnown = false;
    auto speedNow = [&] {
        if (!speedKnown) {
            if (v == ownSpeed) v = TableSpeedAt(position);
            speedKnown = true;
        }
        return v;
    };
    if (literal) speedNow();
    constexpr int32_t kLeastLookAhead = 102400;
    auto beyondLookAhead = [&](int32_t d) {
        return d > kLeastLookAhead && d > std::max<int32_t>(kLeastLookAhead, Sat32(Mul64(5, speedNow())));
    };
    Vec2 start = CellCentre(*p->cell);
    const uint32_t sideBit = side == 0 ? (1u << 21) : (1u << 22);
    const bool restricted = (p->cell->flags & sideBit) != 0;
    RouteNode* w = nullptr;
    Vec2 prevCentre = start;
    // The cell whose centre the way is measured from. Outside the literal steps
    // the way to a node in that cell or one beside it is not worked out: it is
    // none in the same cell and a step of at most a diagonal (well within the
    // least look-ahead) beside it, which is all the walk asks of it. A route's
    // nodes are neighbours, so only a node past a blocked one is measured.
    const GroundCell* from = p->cell;
    auto wayTo = [&](const GroundCell& c, Vec2 centre) {
        const int32_t dx = c.x - from->x, dy = c.y - from->y;
        if (literal || dx < -1 || dx > 1 || dy < -1 || dy > 1) return BattleDistance(start, centre);
        return dx == 0 && dy == 0 ? 0 : kCellFixed;
    };
    // The way is measured from the centre of the last passable node: start,
    // prevCentre and the centre of `from` are the same point throughout. Outside
    // the literal steps a clear cell (neither impassable nor near an obstacle,
    // so passable whatever the mover) in or beside `from` is stepped over at
    // once: its way is none or a step, within the least look-ahead, and the walk
    // only makes it the node reached; the centres are worked out again where
    // the walk next asks them.
    bool centreAhead = false;  // `from` moved on: start and prevCentre are behind it
    // The walk ends at a cell more than a level above or below the first.
    const int64_t lowest = int64_t{p->cell->level} - 1;
    for (RouteNode* n = p; n; n = n->next) {
        if (!literal) {
            // The clear cells beside the one before, in one tight run (the
            // cell `from` by its coordinates): each is the node reached, the
            // last of them kept.
            int32_t fx = from->x, fy = from->y;
            bool off = false;
            RouteNode* run = nullptr;
            for (; n; n = n->next) {
                const GroundCell& c = *n->cell;
                if (static_cast<uint64_t>(c.level - lowest) > 2u) {
                    off = true;
                    break;
                }
                if ((c.flags & (kCellImpassable | kCellNearObstacle)) || static_cast<uint32_t>(c.x - fx + 1) > 2u ||
                    static_cast<uint32_t>(c.y - fy + 1) > 2u)
                    break;
                fx = c.x, fy = c.y;
                run = n;
            }
            if (run) {
                from = run->cell;
                w = run;
                centreAhead = true;
            }
            if (off || !n) break;
        } else if (n->cell->level > p->cell->level + 1 || n->cell->level < p->cell->level - 1) {
            break;
        }
        GroundCell& c = *n->cell;
        if (!literal) {
            if (centreAhead) {
                start = prevCentre = CellCentre(*from);
                centreAhead = false;
            }
        }
        const Vec2 centre = CellCentre(c);
        const int32_t d = wayTo(c, centre);
        if (beyondLookAhead(d)) break;
        if (d == 0) w = n;
        if (passable(n)) {
            if (!inSight(centre)) break;
            start = centre;
            from = &c;
            w = n;
            prevCentre = centre;
            continue;
        }
        // Blocked: the front figures look one cell ahead for objects and hidden enemies.
        const Vec2 dir = ScaleVectorToLength(Sub(centre, prevCentre), kCellFixed);
        bool object = false;
        for (BtlNode* sn = soldierList.Head(); sn && !object; sn = sn->next) {
            const auto* s = static_cast<CUnitSoldier*>(sn->item);
            if (!s->frontLine || s->column != 0) continue;
            const Vec2 ahead = Add(s->position, dir);
            const GroundCell& ac = g->CellOfPoint(ahead);
            const CBtlObjManager* o = context->objects;
            if (o) {
                for (CBtlObjFort* f : o->forts)
                    if (f && f->side != side && f->side != kNeutralSide && f->durability > 0 &&
                        IsCellInFort({ac.x + kGridFirst, ac.y + kGridFirst}, *f)) {
                        routeObject = f;
                        object = true;
                        break;
                    }
                for (CBtlObjDoor* gt : o->gates)
                    if (!object && gt && gt->side != side && gt->durability > 0 &&
                        IsCellInGate({ac.x + kGridFirst, ac.y + kGridFirst}, *gt)) {
                        routeObject = gt;
                        object = true;
                    }
                const CBtlObjHeadQuarters* h = o->headquartersBySide[static_cast<std::size_t>(1 - (side & 1))];
                if (!object && h && IsCellInHeadQuarters({ac.x + kGridFirst, ac.y + kGridFirst}, *h)) {
                    routeObject = const_cast<CBtlObjHeadQuarters*>(h);
                    object = true;
                }
            }
            if (!object) routeContactMask |= (ac.layers[1] | ac.layers[0]) & ~(1u << (unitIndex & 31));
        }
        if (object) break;
        if (!rescue) SpringAmbush(*this);
        w = n;
        if (!restricted && !(c.flags & sideBit)) continue;
        break;
    }
    // Nothing in sight: the start node's centre (the step itself enters no blocked cell).
    if (careful && !w) w = p;
    if (w) {
        const Vec2 centre = CellCentre(*w->cell);
        Vec2 t = centre;
        const Vec2 d = Sub(centre, position);
        // On the centre: a step of any speed lands there (a zero vector scales to zero).
        const int32_t length = IntVectorLength(d.x, d.y);
        if ((literal || length != 0) && length > speedNow()) t = Add(position, ScaleVectorToLength(d, speedNow()));
        // Every line from inside a cell the unit may not stand in is blocked:
        // a unit found there steps out toward the node it reached (the step
        // itself still enters no blocked cell).
        if (restricted && !StandsInBlockedCell(*this, position)) {
            const bool xFree = LineFree(*this, position, {t.x, position.y}, 256);
            const bool yFree = LineFree(*this, position, {position.x, t.y}, 256);
            if (!LineFree(*this, position, t, 256)) {
                t = {xFree ? t.x : position.x, yFree ? t.y : position.y};
                if (!xFree && !yFree) t = position;
            }
        }
        moveTarget = t;
        route.current = w;
    }
    // Row targets behind the move target. The group speed is asked once: nothing
    // in the loop changes what it reads, nor anything since the first asking:
    // the walk writes the move target, the current node and the route's
    // contacts and objects, and an ambush the unit's confusion and the
    // ambushers (enemies), while the group speed reads the own side's escorts'
    // orders, flags and speeds.
    FollowRowTargetsOf(*this, *g, literal ? GetGroupSpeed() : firstGroupSpeed);
}

void CUnitFormation::FollowRowTargetsWithoutRoute(CBtlGroundGrid& g) {
    Vec2* targets = rows[kRowTargets];
    const Vec2* facings = rows[kRowFacings];
    if (!targets || !facings) return;
    BareRowTargetsMemo& m = bareRowTargets;
    const bool literal = context && context->literalSteps;
    const int32_t e = Spacing();
    const uint64_t serial = g.CellsSerial();
    // The lines' answers are the cells' and the walk key's: with those and the
    // ends as they were, and the targets as they were left, nothing changes.
    // Lines that met no obstacle cell answer by the cells alone (their far
    // ends): the key (its reads have no effect) is asked only of the others.
    if (!literal && m.valid && m.serial == serial && m.spacing == e && m.moveTarget == moveTarget && m.facing == facing &&
        SameRowPairs(facings, m.facings.data(), targets, m.targets.data()) &&
        (m.clear || [&] {
            const uint32_t key = FigureWalkKey();
            return key != kNoWalkKey && m.walkKey == key;
        }())) {
        ++m.hits;
        if (m.clear) ++m.clearHits;
        return;
    }
    const uint32_t key = FigureWalkKey();
    // The lines as LastPassablePoint walks them on the unit's grid, each telling
    // whether it met no obstacle cell.
    const bool ownGrid = UnitGrid(*this) == &g;
    bool clear = ownGrid;
    std::array<Vec2, kFormationRows> t;
    Vec2 anchor = moveTarget, dir = facing;
    for (int32_t k = 0; k < kFormationRows; ++k) {
        const Vec2 back = Sub(anchor, ScaleVectorToLength(dir, e));
        bool lineClear = false;
        t[static_cast<std::size_t>(k)] =
            ownGrid ? LastPassablePointOn(*this, g, anchor, back, 4416, lineClear) : LastPassablePoint(*this, anchor, back, 4416);
        clear = clear && lineClear;
        anchor = t[static_cast<std::size_t>(k)];
        dir = facings[k];
    }
    if (std::memcmp(t.data(), targets, sizeof t) != 0) {
        std::copy(t.begin(), t.end(), targets);
        RenewRows();
    }
    m.valid = true;
    m.clear = clear;
    m.moveTarget = moveTarget;
    m.facing = facing;
    m.spacing = e;
    m.serial = serial;
    m.walkKey = key;
    m.targets = t;
    std::copy_n(facings, kFormationRows, m.facings.begin());
}

namespace {

// Moves p toward target by at most speed; lands on the target when within reach.
Vec2 StepToward(Vec2 p, Vec2 target, int32_t speed) {
    const Vec2 d = Sub(target, p);
    const int32_t len = IntVectorLength(d.x, d.y);
    if (len >= speed && len > 0) return Add(p, ScaleVector(d, speed, len));
    return target;
}

}  // namespace

// The rows' step as the literal loop takes it (each row off its target steps
// toward it at the terrain's speed under it, or at the group's), through the
// rows' step memo: a row's move is kept with its length and its step with the
// speed, and at the terrain's speed a row within the least speed the table can
// give reaches its target whatever the ground (it asks none); the terrain of
// the row before is asked again only on other ground.
void CUnitFormation::StepRows(Vec2* points, const Vec2* targets, bool own, int32_t v) {
    RowStepMemo& rm = rowStepMemo;
    const CBtlGroundGrid* g = own ? UnitGrid(*this) : nullptr;
    int32_t least = 0;
    bool bounded = false;
    int32_t terrain = -1, terrainSpeed = 0;
    for (int32_t k = 0; k < kFormationRows; ++k) {
        if (points[k] == targets[k]) continue;
        const std::size_t i = static_cast<std::size_t>(k);
        const Vec2 d = Sub(targets[k], points[k]);
        if (!rm.lengthKept[i] || !(rm.move[i] == d)) {
            rm.move[i] = d;
            // Components within 32,766 take no halving: the length is the floor root.
            const uint32_t ax = d.x < 0 ? 0u - static_cast<uint32_t>(d.x) : static_cast<uint32_t>(d.x);
            const uint32_t ay = d.y < 0 ? 0u - static_cast<uint32_t>(d.y) : static_cast<uint32_t>(d.y);
            rm.length[i] = ax <= 32766 && ay <= 32766 ? FloorSqrt(static_cast<int32_t>(ax * ax + ay * ay))
                                                      : IntVectorLength(d.x, d.y);
            rm.lengthKept[i] = true;
            rm.stepKept[i] = false;
        } else {
            ++rm.lengthHits;
        }
        const int32_t len = rm.length[i];
        int32_t rs = v;
        if (own) {
            // A move no longer than every terrain's speed lands on the target
            // (a move of exactly the speed scales to itself).
            if (!bounded) least = TableSpeedBounds(*this).least, bounded = true;
            if (len <= least) {
                points[k] = targets[k];
                continue;
            }
            const int32_t t = g ? CellInSpan(rm.pointCells[i], *g, points[k]).terrainType : 0;
            if (t != terrain) terrain = t, terrainSpeed = TableSpeedOn(*this, t);
            rs = terrainSpeed;
        }
        if (!rm.stepKept[i] || rm.speed[i] != rs) {
            // A length above zero divides: ScaleVector's two quotients, without its call.
            rm.step[i] = len >= rs && len > 0 ? Vec2{MulDiv(d.x, rs, len), MulDiv(d.y, rs, len)} : d;
            rm.speed[i] = rs;
            rm.stepKept[i] = true;
        } else {
            ++rm.stepHits;
        }
        points[k] = Add(points[k], rm.step[i]);
    }
}

void CUnitFormation::StepMovement() {
    if (!InUse() || (flags & kUnitOut)) return;
    if (!(context && context->literalSteps) && StandsAsKept()) return;
    StepUnkept();
}

[[gnu::noinline]] void CUnitFormation::StepUnkept() {
    const bool literal = context && context->literalSteps;
    standing.valid = false;
    int32_t v = GetGroupSpeed();
    const bool own = v == ownSpeed;
    previousPosition = position;
    // A point already on its target stays there whatever the speed (the speed is
    // read only to step toward a target): a unit standing still looks up no terrain.
    if (own && !(position == moveTarget)) v = TableSpeedAt(position);
    const Vec2 d = Sub(moveTarget, position);
    const int32_t len = IntVectorLength(d.x, d.y);
    if (len >= v && len > 0) {
        // A length above zero divides: ScaleVector's quotients, without its calls.
        position = Add(position, Vec2{MulDiv(d.x, v, len), MulDiv(d.y, v, len)});
        if (route.nodes.Count() > 0) facing = Vec2{MulDiv(d.x, 32768, len), MulDiv(d.y, 32768, len)};
    } else {
        position = moveTarget;
    }
    // The point never steps into a cell the unit may not enter, whatever its
    // move target (the chord to a far node can cut a wall's corner).
    if (!(position == previousPosition)) {
        const Vec2 meant = position;
        position = HoldOutOfBlockedCells(*this, previousPosition, position);
        if (!(position == meant) && stepHeld == kStepFree) stepHeld = kStepHeldNewly;
    }
    if (Vec2* points = rows[kRowPoints]) {
        // The five row arrays are apart: the previous points are one copy.
        std::copy_n(points, kFormationRows, rows[kRowPrevious]);
        RenewRows();
        const Vec2* targets = rows[kRowTargets];
        // Rows on their targets (compared as bytes, as Vec2 compares) step nowhere.
        const bool onTargets =
            !(context && context->literalSteps) && std::memcmp(points, targets, sizeof(Vec2) * kFormationRows) == 0;
        if (literal) {
            for (int32_t k = 0; k < kFormationRows; ++k) {
                if (points[k] == targets[k]) continue;
                const int32_t rs = own ? TableSpeedAt(points[k]) : v;
                points[k] = StepToward(points[k], targets[k], rs);
            }
        } else if (!onTargets) {
            StepRows(points, targets, own, v);
        }
    }
    const bool moved = !(position == previousPosition);
    flags = moved ? flags | kUnitMoved : flags & ~kUnitMoved;
    if (moved) {
        int32_t e = 0;
        if (const CBtlGroundGrid* g = UnitGrid(*this))
            for (int32_t k = 0; k < formationRows && rows[kRowPoints] && !e; ++k)
                if (IsBattleCellMarked(*g, {CBtlGroundGrid::AbsoluteCellOf(rows[kRowPoints][k].x),
                                            CBtlGroundGrid::AbsoluteCellOf(rows[kRowPoints][k].y)}))
                    e = 1;
        if (formationState != e) Reform(e, sizeLevel);
    }
    facingAngle = VectorToDirection12(facing.x, facing.y);
    Vec2 leader, at{};
    GetPosition(leader);
    const IBtlFocusableObj* t = OrderTarget();
    if (t) {
        t->GetPosition(at);
        const Vec2 tv = Sub(at, leader);
        if (!IsZero(tv)) facingAngle = VectorToDirection12(tv.x, tv.y);
    }
    // The facing angle's inputs, kept for StandsAsKept while the figures stay settled.
    auto keepStanding = [&] { standing = {true, facing, facingAngle, t, at, leader}; };
    const int32_t figureSpeed = own ? INT32_MAX : v;
    if (!literal && FiguresStaySettled()) return keepStanding();
    // The walk key is worked out once, and only when a kept target needs it.
    uint32_t walkKey = kNoWalkKey;
    bool keyAsked = false;  // the key cannot change during the figures' loop
    auto key = [&] {
        if (!keyAsked) walkKey = FigureWalkKey(), keyAsked = true;
        return walkKey;
    };
    bool allStill = !literal;
    // Outside the literal steps the targets are found first (no figure's step
    // changes what another's target reads): those not kept are asked of the
    // obstacle counts once, for the box of all their lines.
    const Vec2* targets = literal ? nullptr : FigureTargetsOf(*this, key);
    // Outside the literal steps the soldiers take what they ask alike from one
    // place (the grid, the mover, the facing).
    const UnitMover mover(*this);
    SoldierStepShared shared;
    shared.grid = UnitGrid(*this);
    shared.mover = &mover;
    shared.facing = facing;
    shared.facingAngle = facingAngle;
    int32_t i = 0;
    for (BtlNode* n = soldierList.Head(); n; n = n->next, ++i) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        const Vec2 target = targets ? targets[i] : GetFigureTargetOf(*s, key);
        // A still figure on its target: the step would store what every field holds.
        if (!literal && target == s->position && s->StandsStill(facingAngle)) continue;
        if (literal || s->unit != this)
            s->StepMovement(target, figureSpeed);
        else
            s->StepMovement(target, figureSpeed, shared);
        allStill = false;
    }
    SettledFiguresMemo& m = settledFigures;
    m.valid = false;
    const CBtlGroundGrid* g = UnitGrid(*this);
    if (!allStill || !g || !rows[kRowPoints] || !rows[kRowFacings] || (keyAsked && walkKey == kNoWalkKey)) return;
    // Every figure stood still on its target: what the targets were made of is kept.
    m.valid = true;
    m.id = ++g_lastSettledId;
    m.stamp = FigureStamp();
    m.keyed = keyAsked;
    m.walkKey = walkKey;
    m.spacing = Spacing();
    m.facingAngle = facingAngle;
    m.serial = g->CellsSerial();
    std::copy_n(rows[kRowPoints], kFormationRows, m.points.begin());
    std::copy_n(rows[kRowFacings], kFormationRows, m.facings.begin());
    keepStanding();
}

namespace {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// RowsAsKept below, 32 bytes at a time where the processor can (the same answer).
[[gnu::target("avx2")]] bool RowsAsKeptWide(const Vec2* const rows[5], const Vec2* points, const Vec2* facings) {
    const Vec2* p = rows[kRowPoints];
    const Vec2* t = rows[kRowTargets];
    const Vec2* q = rows[kRowPrevious];
    const Vec2* f = rows[kRowFacings];
    __m256i diff = _mm256_setzero_si256();
    for (int32_t k = 0; k < 16; k += 4) {
        const __m256i kp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(points + k));
        const __m256i kf = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(facings + k));
        const __m256i a = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)), kp);
        const __m256i b = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + k)), kp);
        const __m256i c = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + k)), kp);
        const __m256i d = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + k)), kf);
        diff = _mm256_or_si256(diff, _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)));
    }
    uint64_t a, b, c, d, kp, kf;
    std::memcpy(&a, p + 16, 8), std::memcpy(&b, t + 16, 8), std::memcpy(&c, q + 16, 8), std::memcpy(&d, f + 16, 8);
    std::memcpy(&kp, points + 16, 8), std::memcpy(&kf, facings + 16, 8);
    return _mm256_testz_si256(diff, diff) && ((a ^ kp) | (b ^ kp) | (c ^ kp) | (d ^ kf)) == 0;
}
const bool g_hasWideCompare = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
bool g_wideCompare = g_hasWideCompare;
#endif

// Whether the rows' points, targets and previous points all equal the kept
// points and their facings the kept facings (equal points have equal bytes):
// one pass of ors over the differences, without a call or an early exit.
bool RowsAsKept(const Vec2* const rows[5], const Vec2* points, const Vec2* facings) {
    const Vec2* p = rows[kRowPoints];
    const Vec2* t = rows[kRowTargets];
    const Vec2* q = rows[kRowPrevious];
    const Vec2* f = rows[kRowFacings];
    static_assert(sizeof(Vec2) == 8 && kFormationRows == 17);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (g_wideCompare) return RowsAsKeptWide(rows, points, facings);
#endif
#if defined(__SSE2__)
    __m128i diff = _mm_setzero_si128();
    for (int32_t k = 0; k < 16; k += 2) {
        const __m128i kp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + k));
        const __m128i kf = _mm_loadu_si128(reinterpret_cast<const __m128i*>(facings + k));
        const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), kp);
        const __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k)), kp);
        const __m128i c = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k)), kp);
        const __m128i d = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k)), kf);
        diff = _mm_or_si128(diff, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
    }
    uint64_t rest[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), diff);
    uint64_t all = rest[0] | rest[1];
    const int32_t first = 16;
#else
    uint64_t all = 0;
    const int32_t first = 0;
#endif
    for (int32_t k = first; k < kFormationRows; ++k) {
        uint64_t a, b, c, d, kp, kf;
        std::memcpy(&a, p + k, 8), std::memcpy(&b, t + k, 8), std::memcpy(&c, q + k, 8), std::memcpy(&d, f + k, 8);
        std::memcpy(&kp, points + k, 8), std::memcpy(&kf, facings + k, 8);
        all |= (a ^ kp) | (b ^ kp) | (c ^ kp) | (d ^ kf);
    }
    return all == 0;
}
}  // namespace

bool CUnitFormation::CompareRowsOnSettled(const SettledFiguresMemo& k) {
    RowsOnSettledMemo& r = rowsOnSettled;
    if (!RowsAsKept(rows, k.points.data(), k.facings.data())) return false;
    r.revision = rowsRevision;
    r.settledId = k.id;
    return true;
}

bool UseWideRowCompare(bool allowed) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    g_wideCompare = allowed && g_hasWideCompare;
    return g_wideCompare;
#else
    (void)allowed;
    return false;
#endif
}

namespace {

// StandsAsKept past its reads: the rows compared, a target's and the leader's
// positions asked, the figures' stamp renewed or the walk key worked out, in
// the order the whole check asks them (out of line: the reads stay a leaf).
[[gnu::noinline]] bool StandsAsKeptAsked(CUnitFormation& u) {
    const StandingMemo& k = u.standing;
    const SettledFiguresMemo& m = u.settledFigures;
    if (!u.RowsOnSettled(m)) return false;
    const IBtlFocusableObj* t = u.OrderTarget();
    if (t != k.target) return false;
    if (t) {
        Vec2 at, leader;
        t->GetPosition(at);
        u.GetPosition(leader);
        if (!(at == k.targetAt) || !(leader == k.leader)) return false;
    }
    if (m.spacing != u.Spacing()) return false;
    const CBtlGroundGrid* g = UnitGrid(u);
    if (!g || m.serial != g->CellsSerial() || m.stamp != u.FigureStamp()) return false;
    return !m.keyed || u.FigureWalkKey() == m.walkKey;
}

}  // namespace

bool CUnitFormation::StandsAsKept() {
    const StandingMemo& k = standing;
    const SettledFiguresMemo& m = settledFigures;
    // On the move target and where it stood: the anchor steps nowhere and moves nothing.
    if (!k.valid || !m.valid || (flags & kUnitMoved) || !(position == moveTarget) || !(previousPosition == position) ||
        !(facing == k.facing) || facingAngle != k.facingAngle)
        return false;
    // The row arrays are there: the settled figures were kept with them, and a
    // unit's row arrays come and go only with the unit, whose reset drops the memo.
    // The rows on their targets and previous points, at the settled figures' points and facings:
    // as the last compare found them, with no write of the rows since (the route step of a unit
    // standing on its waypoint asks the same), or compared here.
    // The facing angle from the same facing, target and positions; the rest of
    // what FiguresStaySettled asks. The common case, no rows written since the
    // last compare, no target, the stamp as kept and no walk key, is told by
    // reads alone; anything else is asked in full.
    const RowsOnSettledMemo& r = rowsOnSettled;
    const IBtlFocusableObj* t = OrderTarget();
    if (r.settledId != m.id || r.revision != rowsRevision || t || m.keyed || !FigureStampStands(m.stamp))
        return StandsAsKeptAsked(*this);
    ++rowsOnSettled.hits;
    if (k.target) return false;
    if (m.spacing != Spacing()) return false;
    const CBtlGroundGrid* g = UnitGrid(*this);
    return g && m.serial == g->CellsSerial();
}

static_assert(std::tuple_size_v<decltype(SettledFiguresMemo::points)> == kFormationRows);
static_assert(std::has_unique_object_representations_v<Vec2>);

bool CUnitFormation::FiguresStaySettled() {
    const SettledFiguresMemo& m = settledFigures;
    // The standing figures turn to the unit's facing direction: settled for that one alone.
    if (!m.valid || m.spacing != Spacing() || m.facingAngle != facingAngle) return false;
    const CBtlGroundGrid* g = UnitGrid(*this);
    if (!g || m.serial != g->CellsSerial()) return false;
    // Points are equal exactly when their bytes are (one 64-bit compare each).
    if (std::memcmp(m.points.data(), rows[kRowPoints], sizeof m.points) != 0 ||
        std::memcmp(m.facings.data(), rows[kRowFacings], sizeof m.facings) != 0)
        return false;
    if (m.stamp != FigureStamp()) return false;
    return !m.keyed || FigureWalkKey() == m.walkKey;
}

namespace {
// The last figures' stamp given by any unit (stamps are never reused).
std::atomic<uint64_t> g_lastFigureStamp{0};
}  // namespace

uint64_t CUnitFormation::RenewFigureStamp() {
    FigureListStamp& st = figureStamp;
    const uint64_t window = context ? context->figureWindow : 0;
    if (st.id != 0 && st.revision == figureRevision) {
        // The list as stamped: the same count, then the same soldiers in order.
        bool same = static_cast<std::size_t>(soldierList.Count()) == st.soldiers.size();
        const CUnitSoldier* const* kept = st.soldiers.data();
        for (BtlNode* n = soldierList.Head(); n && same; n = n->next, ++kept) same = *kept == n->item;
        if (same) {
            st.window = window;
            st.listSerial = soldierList.Serial();
            return st.id;
        }
    }
    st.id = ++g_lastFigureStamp;
    st.revision = figureRevision;
    st.window = window;
    st.listSerial = soldierList.Serial();
    st.soldiers.clear();
    for (BtlNode* n = soldierList.Head(); n; n = n->next) st.soldiers.push_back(static_cast<CUnitSoldier*>(n->item));
    return st.id;
}

void CUnitFormation::CheckStuck() {
    // No stuck clock running and the leader on passable ground as its cell's
    // memo holds it: every way below writes nothing (the clear of the clock
    // in the states that end it stores the -1 it holds), so neither the order
    // nor the scene is asked. Told by reads alone (a leaf).
    if (stuckTime == -1 && leaderSoldier && context && !context->literalSteps) {
        const CellOfPointMemo& cm = leaderSoldier->cellMemo;
        const Vec2 p = leaderSoldier->position;
        if (cm.grid && cm.grid == UnitGrid(*this) && (cm.point[0] == p || cm.point[1] == p) &&
            !((cm.point[0] == p ? cm.cell[0] : cm.cell[1])->flags & kCellImpassable))
            return;
    }
    const int32_t st = OrderState();
    if (st == 6 || st == 14 || st == 20) {
        stuckTime = -1;
        return;
    }
    CBtlGroundGrid* g = UnitGrid(*this);
    if (!g || !context->scene) return;
    // The leader's position as GetPosition tells it (inline: asked of every unit every tick).
    const Vec2 leader = leaderSoldier ? leaderSoldier->position : position;
    // A leader on passable ground as its cell's memo holds it, told by reads
    // alone (a leaf); any other case is asked in full below.
    if (leaderSoldier && !context->literalSteps) {
        const CellOfPointMemo& cm = leaderSoldier->cellMemo;
        if (cm.grid == g && (cm.point[0] == leader || cm.point[1] == leader) &&
            !((cm.point[0] == leader ? cm.cell[0] : cm.cell[1])->flags & kCellImpassable))
            return;
    }
    CheckStuckAsked(*g, leader);
}

[[gnu::noinline]] void CUnitFormation::CheckStuckAsked(CBtlGroundGrid& grid, Vec2 leader) {
    CBtlGroundGrid* g = &grid;
    const GroundCell& at = leaderSoldier && !context->literalSteps ? leaderSoldier->cellMemo.Get(*g, leader)
                                                                   : g->CellOfPoint(leader);
    if (!(at.flags & kCellImpassable)) return;
    const int32_t clock = context->scene->clock;
    if (stuckTime < 0) {
        stuckTime = clock;
        return;
    }
    // The clock falls from its start: "beyond" is the distance either way.
    if (static_cast<int64_t>(stuckTime) - clock > 5000 || static_cast<int64_t>(clock) - stuckTime > 5000) {
        Vec2 free;
        if (FindFreeCellNear(*this, leader, free)) PlaceAt(free, facing, true);
        stuckTime = -1;
    }
}

bool CUnitFormation::IsOnRestrictedGround() const {
    const CBtlGroundGrid* g = UnitGrid(*this);
    if (!g) return false;
    const bool mayStand = (GetTroopKindFacts(context->troopKinds, troopKind).word34 & 0x600u) != 0;
    auto bad = [&](Vec2 p) {
        const uint32_t f =
            g->CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x), CBtlGroundGrid::AbsoluteCellOf(p.y)).flags;
        return (f & kCellImpassable) || ((f & kCellRestricted) && !mayStand);
    };
    if (bad(previousPosition)) return true;
    for (BtlNode* n = soldierList.Head(); n; n = n->next)
        if (bad(static_cast<CUnitSoldier*>(n->item)->position)) return true;
    return false;
}

bool CUnitFormation::FigureMarksKept(const CBtlGroundGrid& g) {
    const FigureMarksMemo& m = figureMarks;
    if (!m.valid || m.grid != &g || m.unit != unitIndex) return false;
    return m.stamp == FigureStamp();
}

void CUnitFormation::UpdateFigureOrder() {
    CBtlGroundGrid* g = UnitGrid(*this);
    if (!g) return;
    // The common case told by reads alone (a leaf): the kept marks under a
    // stamp that needs no renewing, met again where they last repeated the
    // cells' marks, are only counted. The rest asks in full.
    const FigureMarksMemo& kept = figureMarks;
    if (kept.valid && !context->literalSteps && kept.grid == g && kept.unit == unitIndex &&
        FigureStampStands(kept.stamp) && g->CountRepeatedMarks(kept.marks.size(), kept.repeat)) {
        // The grid, the stamp and the literal switch the fort check's kept
        // answer asks were just asked: with no fort ground under the cells
        // serial the check finds nothing, and is told so by the window.
        if (!kept.onFortGround && kept.serial == g->CellsSerial()) fortKeptWindow = context->figureWindow;
        return;
    }
    UpdateFigureOrderAsked(*g);
}

[[gnu::noinline]] void CUnitFormation::UpdateFigureOrderAsked(CBtlGroundGrid& grid) {
    CBtlGroundGrid* g = &grid;
    const bool literal = context && context->literalSteps;
    FigureMarksMemo& m = figureMarks;
    if (!literal && FigureMarksKept(*g)) {
        g->MarkUnitCodesFrom(m.marks, m.repeat);
        return;
    }
    OrderFiguresUnkept(*g, literal);
}

[[gnu::noinline]] void CUnitFormation::OrderFiguresUnkept(CBtlGroundGrid& grid, bool literal) {
    CBtlGroundGrid* g = &grid;
    FigureMarksMemo& m = figureMarks;
    // A mark repeated for the same cell and layer changes nothing (the bit is
    // set, the cell listed) and nothing else writes the layers in this loop:
    // figures standing in the cell of the figure before them are not marked again.
    m.valid = false;
    m.marks.clear();
    m.repeat = {};
    const GroundCell* last[2] = {nullptr, nullptr};
    uint32_t nowFlags = 0;  // the flags of every figure's cell, together
    for (BtlNode* n = soldierList.Head(); n; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        GroundCell& before = FigureCell(*g, *s, s->previous, literal);
        if (literal || &before != last[0]) {
            last[0] = &before;
            if (literal)
                g->MarkUnit(before, 0, unitIndex);
            else
                m.marks.push_back(CBtlGroundGrid::MarkCode(before, 0, unitIndex));
        }
        // A figure that did not move stands in the cell it left.
        GroundCell& now = s->position == s->previous ? before : FigureCell(*g, *s, s->position, literal);
        nowFlags |= now.flags;
        if (literal || &now != last[1]) {
            last[1] = &now;
            if (literal)
                g->MarkUnit(now, 1, unitIndex);
            else
                m.marks.push_back(CBtlGroundGrid::MarkCode(now, 1, unitIndex));
        }
    }
    if (literal) return;
    // Nothing reads the layers in the walk: its marks are put in one go, in
    // order, as one mark after another would put them (and a run of them that
    // repeats the last tick's is told at once).
    g->MarkUnitCodesFrom(m.marks, m.repeat);
    m.valid = true;
    m.stamp = FigureStamp();
    m.grid = g;
    m.unit = unitIndex;
    // The fort check's walk asks the same cells (each figure's point's): with no
    // fort cell among them it would meet nothing and keep what is kept here.
    // Otherwise the fort ground is found by the next fort check.
    const bool fortGround = (nowFlags & kCellFort) != 0;
    m.serial = fortGround ? 0 : g->CellsSerial();
    m.onFortGround = fortGround;
}

namespace {
// The fort check's walk over the figures: a figure on a fallen fort's cell
// claims it (unless its side holds a plan that forbids it) and ends the check;
// the first standing fort met counts when the leader is within its reach.
// Kept out of line: the check that skips it stays a leaf that saves no registers.
[[gnu::noinline]] void WalkFortGround(CUnitFormation& u, CBtlGroundGrid& g, CBtlObjManager& o, bool literal, bool memo) {
    const CBtlObjFort* met = nullptr;
    bool fortGround = false;
    for (BtlNode* n = u.soldierList.Head(); n; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        const GroundCell& c = FigureCell(g, *s, s->position, literal);
        if (!(c.flags & kCellFort)) continue;
        fortGround = true;
        if (c.objectIndex < 0 || c.objectIndex > 5) continue;
        CBtlObjFort* f = o.forts[static_cast<std::size_t>(c.objectIndex)];
        if (!f) continue;
        if (f->durability < 1) {
            const int32_t fs = f->side;
            if (fs == kNeutralSide || !u.context->scene || u.context->scene->activePlan[static_cast<std::size_t>(fs & 1)] != 13) {
                f->Claim(u.side);
                return;
            }
            continue;
        }
        if (!met) met = f;
    }
    if (memo) u.figureMarks.serial = g.CellsSerial(), u.figureMarks.onFortGround = fortGround;
    Vec2 leader;
    u.GetPosition(leader);
    if (met && BattleDistance(leader, met->position) <= 11999 * 1024) u.nearFort = 1;
}
}  // namespace

void CUnitFormation::CheckFortNearby() {
    nearFort = 0;
    // Found standing by this unit's order step just before, in this window
    // (whatever the leader-only flag and the objects: every way then ends here).
    if (fortKeptWindow != 0 && context && fortKeptWindow == context->figureWindow) return;
    if (IsLeaderOnly()) return;
    CBtlGroundGrid* g = UnitGrid(*this);
    CBtlObjManager* o = context ? context->objects : nullptr;
    if (!g || !o) return;
    // The kept answer below with the stamp as it stands, told by reads alone (a leaf).
    const FigureMarksMemo& m = figureMarks;
    if (!context->literalSteps && !m.onFortGround && m.serial == g->CellsSerial() && m.grid == g &&
        FigureStampStands(m.stamp))
        return;
    CheckFortNearbyAsked(*g, *o);
}

[[gnu::noinline]] void CUnitFormation::CheckFortNearbyAsked(CBtlGroundGrid& grid, CBtlObjManager& objects) {
    CBtlGroundGrid* g = &grid;
    CBtlObjManager* o = &objects;
    const bool literal = context->literalSteps;
    // No figure on a fort's cell, as last found with the same figures, cells and flags: no fort met.
    // The answer is the figures' stamp's and the cells serial's alone: every write of the stamp
    // writes the serial too (empty, or as found with the figures under that stamp), a serial is
    // kept only under the stamp then current (and stamps are never reused), so the marks' own
    // validity and unit index need not be asked here; with no fort ground the walk would meet
    // nothing, claim nothing and keep nothing.
    const FigureMarksMemo& kept = figureMarks;
    if (!literal && !kept.onFortGround && kept.serial == g->CellsSerial() && kept.grid == g &&
        kept.stamp == FigureStamp())
        return;
    WalkFortGround(*this, *g, *o, literal, !literal && FigureMarksKept(*g));
}

void CUnitFormation::MarkFigureContacts() {
    if (rescue) return;
    CBtlGroundGrid* g = UnitGrid(*this);
    if (!g) return;
    // With the same figures in the same cells, and layers 0 and 1 unwritten
    // since, the figures find what they found last time. The common case (the
    // stamp and the layers serial as kept, neither to be renewed) is told by
    // reads alone, so this step stays a leaf; the rest asks them in full.
    FigureContactsMemo& k = figureContacts;
    if (k.valid && !context->literalSteps && k.grid == g && k.serial == g->CellsSerial() && k.unit == unitIndex &&
        k.firstSide == (side == 0) && FigureStampStands(k.stamp) && g->UnitLayersSerialStands(k.layers)) {
        contactMask |= k.mask;
        figuresTouchingEnemies += k.enemies;
        figuresTouchingFriends += k.friends;
        return;
    }
    MarkFigureContactsAsked(*g);
}

[[gnu::noinline]] void CUnitFormation::MarkFigureContactsAsked(CBtlGroundGrid& grid) {
    CBtlGroundGrid* g = &grid;
    const bool literal = context && context->literalSteps;
    FigureContactsMemo& k = figureContacts;
    uint64_t stamp = 0, layers = 0;
    if (!literal) {
        stamp = FigureStamp();
        layers = g->UnitLayersSerial();
        // Layers written since by a commit by parts that changed no cell in
        // the box of the figures' cells leave every figure's cell as it was.
        if (k.valid && k.stamp == stamp && k.grid == g && k.serial == g->CellsSerial() && k.unit == unitIndex &&
            k.firstSide == (side == 0) &&
            (k.layers == layers || g->UnitLayersKeptIn(k.layers, k.x0, k.y0, k.x1, k.y1))) {
            k.layers = layers;
            contactMask |= k.mask;
            figuresTouchingEnemies += k.enemies;
            figuresTouchingFriends += k.friends;
            return;
        }
    }
    MarkFigureContactsUnkept(*g, literal, stamp, layers);
}

[[gnu::noinline]] void CUnitFormation::MarkFigureContactsUnkept(CBtlGroundGrid& grid, bool literal, uint64_t stamp,
                                                                uint64_t layers) {
    CBtlGroundGrid* g = &grid;
    const uint32_t own = 1u << (unitIndex & 31);
    const uint32_t enemies = side == 0 ? 0xFFFF0000u : 0x0000FFFFu;
    FigureContactsMemo& k = figureContacts;
    uint32_t mask = 0;
    int32_t touchingEnemies = 0, touchingFriends = 0;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (BtlNode* n = soldierList.Head(); n; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        const GroundCell& c = FigureCell(*g, *s, s->position, literal);
        x0 = std::min<int32_t>(x0, c.x), y0 = std::min<int32_t>(y0, c.y);
        x1 = std::max<int32_t>(x1, c.x), y1 = std::max<int32_t>(y1, c.y);
        const uint32_t m = (c.layers[1] | c.layers[0]) & ~own;
        if (!m) continue;
        mask |= m;
        if (m & enemies)
            ++touchingEnemies;
        else
            ++touchingFriends;
    }
    contactMask |= mask;
    figuresTouchingEnemies += touchingEnemies;
    figuresTouchingFriends += touchingFriends;
    if (literal) return;
    k = {true, side == 0, unitIndex, stamp, g->CellsSerial(), layers, g, mask, touchingEnemies, touchingFriends, x0, y0, x1, y1};
}

int32_t CUnitFormation::RecoilFromEnemy() {
    if (!InUse() || (context && context->scene && context->scene->quickAtStart) || formationState == 1) return 0;
    const uint32_t enemies = contactMask & (side == 0 ? 0xFFFF0000u : 0x0000FFFFu);
    if (!enemies) return 0;
    if (figuresTouchingEnemies < std::max(1, 4 * soldierList.Count() / 5)) return 0;
    if ((flags & (kUnitMoved | kUnitPushed)) || rescue) return 0;
    UnitManager* m = context ? context->units : nullptr;
    if (!m) return 0;
    Vec2 leader;
    GetPosition(leader);
    const CUnitFormation* e = nullptr;
    int32_t best = INT32_MAX;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        if (!((enemies >> i) & 1u)) continue;
        const CUnitFormation* o = m->GetActiveUnit(i);
        if (!o) continue;
        Vec2 ol;
        const int32_t d = BattleDistance(leader, o->GetPosition(ol));
        if (d < best) best = d, e = o;
    }
    if (!e) return 0;
    Vec2 el;
    e->GetPosition(el);
    Vec2 u = Sub(el, leader);
    u = IsZero(u) ? Vec2{-e->facing.x, -e->facing.y} : ScaleVectorToLength(u, 32768);
    if (!LineFree(*this, leader, Sub(leader, ScaleVector(u, 256000, 32768)), 320)) return 0;
    const Vec2 b = Sub(Vec2{}, ScaleVector(u, 51200, 32768));
    facing = u;
    position = LastPassablePoint(*this, position, Add(position, b), 320);
    moveTarget = position;
    for (int32_t k = 0; k < formationRows && rows[kRowPoints]; ++k) {
        rows[kRowPoints][k] = LastPassablePoint(*this, rows[kRowPoints][k], Add(rows[kRowPoints][k], b), 320);
        rows[kRowFacings][k] = u;
        rows[kRowTargets][k] = rows[kRowPoints][k];
    }
    RenewRows();
    flags |= kUnitPushed;
    return 1;
}

int32_t CUnitFormation::SidestepFriend(bool firstSide) {
    if (!InUse() || !orders) return 0;
    const IBtlFocusableObj* t = OrderTarget();
    if (!t || orders->HasBelow(9)) return 0;
    if (!orders->HasBelow(3) && !orders->HasBelow(4) && !orders->HasBelow(12) &&
        !(approachObject && approachObject->GetKind() == kBtlObjUnit))
        return 0;
    if (formationState != 0) return 0;
    if (!(contactMask & (side == 0 ? 0x0000FFFFu : 0xFFFF0000u))) return 0;
    if (figuresTouchingFriends < std::max(1, 4 * soldierList.Count() / 5)) return 0;
    if (flags & (kUnitMoved | kUnitPushed)) return 0;
    Vec2 leader, at;
    GetPosition(leader);
    t->GetPosition(at);
    const Vec2 n = ScaleVectorToLength(Sub(at, leader), 32768);
    if (IsZero(n)) return 0;
    // The side lines below ask layer 3 for enemies (query 832) before this
    // tick's spread: they see it as the tick's clear left it.
    if (CBtlGroundGrid* g = UnitGrid(*this)) g->HideKeptSpread();
    const Vec2 p{-n.y, n.x};
    int32_t w[2];
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t s = i == 0 ? 1 : -1;
        const Vec2 probe = Add(leader, ScaleVector({s * p.x, s * p.y}, 409600, 32768));
        w[i] = CountBlockingCells(*this, leader, probe, 320);
    }
    int32_t chosen;
    if (w[0] < w[1])
        chosen = 0;
    else if (w[1] < w[0])
        chosen = 1;
    else
        chosen = firstSide ? 0 : 1;
    if (w[chosen] >= 4) return 0;
    const int32_t s = chosen == 0 ? 1 : -1;
    const Vec2 side250 = ScaleVector({s * p.x, s * p.y}, 256000, 32768);
    const int32_t lastRow = std::clamp(rowsInUse - 1, 0, kFormationRows - 1);
    const Vec2 rear = rows[kRowPrevious] ? rows[kRowPrevious][lastRow] : position;
    if (!LineFree(*this, position, Add(position, side250), 832) || !LineFree(*this, leader, Add(leader, side250), 832) ||
        !LineFree(*this, rear, Add(rear, side250), 832))
        return 0;
    const Vec2 step = ScaleVector({s * p.x, s * p.y}, Sat32(Mul64(Param(584), 51200)), 32768);
    const Vec2 f = ScaleVectorToLength(Sub(at, position), 32768);
    position = LastPassablePoint(*this, position, Add(position, step), 832);
    moveTarget = position;
    facing = f;
    const Vec2 e = ScaleVectorToLength(f, Spacing());
    for (int32_t k = 0; k < kFormationRows && rows[0]; ++k) {
        const Vec2 r{Sat32(position.x - int64_t{k + 1} * e.x), Sat32(position.y - int64_t{k + 1} * e.y)};
        rows[kRowDraw][k] = rows[kRowTargets][k] = rows[kRowPrevious][k] = rows[kRowPoints][k] = r;
        rows[kRowFacings][k] = f;
    }
    RenewRows();
    flags |= kUnitPushed;
    return 1;
}

// --- formation ---------------------------------------------------------------------------------------

void CUnitFormation::LayOutRows() {
    if (!rows[0] || (contactLists && !contactLists[kListMelee].Empty())) return;
    const Vec2 step = ScaleVectorToLength(facing, Spacing());
    Vec2 p = position;
    for (int32_t k = 0; k < kFormationRows; ++k) {
        p = LastPassablePoint(*this, p, Sub(p, step), 4416);
        rows[kRowDraw][k] = rows[kRowTargets][k] = rows[kRowPrevious][k] = rows[kRowPoints][k] = p;
        rows[kRowFacings][k] = facing;
    }
    RenewRows();
}

namespace {

// Marks each figure standing in a front-row cell of its formation grid.
void MarkFrontLine(BtlList& soldiers, const FormationTables& t, int32_t state, int32_t kind, int32_t level) {
    for (BtlNode* n = soldiers.Head(); n; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        const int idx =
            FormationTables::Index(state, kind, level, std::clamp(s->row, 0, 16), std::clamp(s->column + 8, 0, 16));
        s->frontLine = t.frontRow[static_cast<std::size_t>(idx)] != 0;
    }
}

// The figures a re-forming unit places in cells: every figure but the siege
// figure, the leader and the dying or fallen, in the row-major order of their
// current cells.
// The literal steps sort with the standard stable sort; the kept ones with
// one that reuses its scratch (the same order: both are stable).
std::vector<CUnitSoldier*>& FiguresToPlace(BtlList& soldiers, const CUnitSoldier* siege, std::vector<CUnitSoldier*>& order,
                                           bool literal) {
    order.clear();
    for (BtlNode* n = soldiers.Head(); n; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        if (s == siege || s->isLeader || (s->state & (kSoldierDying | kSoldierFallen))) continue;
        order.push_back(s);
    }
    const auto cellOrder = [](const CUnitSoldier* a, const CUnitSoldier* b) {
        return a->row != b->row ? a->row < b->row : a->column < b->column;
    };
    if (literal) {
        std::stable_sort(order.begin(), order.end(), cellOrder);
    } else {
        StableSortKept(std::span<CUnitSoldier*>(order), t_figureScratch.sorted, cellOrder);
    }
    return order;
}

}  // namespace

// Re-forming reads the grid of the unit's state, kind and size level through
// its layout (the cells a figure may take, in row-major order), and works out
// each such cell's point once: the point depends on the unit's position,
// facing and spacing and the grid's cells alone, none of which the placing
// writes. Each figure then takes the nearest free cell, the first in order
// among equals, as the literal form (every cell of the grid asked for every
// figure) finds.
void CUnitFormation::Reform(int32_t state, int32_t level) {
    if (!context || !context->tables) return;
    if (context->literalSteps) return ReformLiteral(state, level);
    ++figureRevision;  // rows and columns change
    const FormationTables& t = *context->tables;
    const int32_t kind = GetTroopKindFacts(context->troopKinds, troopKind).formationKind;
    sizeLevel = std::clamp(level, 0, kSizeLevels - 1);
    formationState = state & 1;
    const FormationLayout& layout = t.Layout(formationState, kind, sizeLevel);
    rowsInUse = 0;
    if (layout.leaderRow >= 0) {
        if (leaderSoldier) leaderSoldier->row = layout.leaderRow, leaderSoldier->column = layout.leaderCol - 8;
        rowsInUse = layout.leaderRow;
    }
    CUnitSoldier* siege = nullptr;
    for (BtlNode* n = soldierList.Head(); n && !siege; n = n->next)
        if (static_cast<CUnitSoldier*>(n->item)->isSiege) siege = static_cast<CUnitSoldier*>(n->item);
    if (siege && layout.siegeRow >= 0) siege->row = layout.siegeRow, siege->column = layout.siegeCol - 8;
    const std::vector<CUnitSoldier*>& order = FiguresToPlace(soldierList, siege, t_figureScratch.placed, false);
    const int count = layout.count;
    if (!order.empty() && count > 0) {
        std::array<Vec2, kFormationRows * kFormationCols> points;
        std::array<bool, kFormationRows * kFormationCols> taken;
        // Each cell's line from the position first taken to its far end: with
        // no obstacle cell in the box of all the lines' ends, none of them
        // meets a blocked cell whatever the mover (each line's samples lie in
        // its own ends' box, within that one), and each point is its line's
        // far end, as GetFormationCellPoint finds it; otherwise each is walked.
        PointBox box;
        box.Add(position);
        for (int k = 0; k < count; ++k) {
            const FormationLayout::Place& p = layout.places[static_cast<std::size_t>(k)];
            taken[static_cast<std::size_t>(k)] = siege && p.siege;
            points[static_cast<std::size_t>(k)] = Add(position, GetFormationCellOffset(facing, p.row, p.col - 8));
            box.Add(points[static_cast<std::size_t>(k)]);
        }
        const CBtlGroundGrid* g = UnitGrid(*this);
        if (g && !NoObstacleBetween(*g, {box.x0, box.y0}, {box.x1, box.y1}, 4416))
            for (int k = 0; k < count; ++k) {
                const FormationLayout::Place& p = layout.places[static_cast<std::size_t>(k)];
                points[static_cast<std::size_t>(k)] = GetFormationCellPoint(p.row, p.col - 8);
            }
        for (CUnitSoldier* s : order) {
            // The nearest cell, the first among equals: a cell is asked whether it
            // is nearer than the best so far without its root, and the root is
            // worked out only for a nearer one.
            int32_t best = 0;
            int bk = -1;
            for (int k = 0; k < count; ++k) {
                if (taken[static_cast<std::size_t>(k)]) continue;
                const Vec2 p = points[static_cast<std::size_t>(k)];
                if (bk >= 0 && !BattleDistanceBelow(p, s->position, best)) continue;
                best = BattleDistance(p, s->position);
                bk = k;
            }
            if (bk < 0) break;
            const FormationLayout::Place& p = layout.places[static_cast<std::size_t>(bk)];
            s->row = p.row;
            s->column = p.col - 8;
            s->rear = p.rear;
            taken[static_cast<std::size_t>(bk)] = true;
            rowsInUse = std::max<int32_t>(rowsInUse, p.row);
        }
    }
    ++rowsInUse;
    MarkFrontLine(soldierList, t, formationState, kind, sizeLevel);
}

void CUnitFormation::ReformLiteral(int32_t state, int32_t level) {
    if (!context || !context->tables) return;
    ++figureRevision;  // rows and columns change
    const FormationTables& t = *context->tables;
    const int32_t kind = GetTroopKindFacts(context->troopKinds, troopKind).formationKind;
    sizeLevel = std::clamp(level, 0, kSizeLevels - 1);
    formationState = state & 1;
    bool occupied[kFormationRows][kFormationCols] = {};
    rowsInUse = 0;
    for (int r = 0; r < kFormationRows; ++r)
        for (int c = 0; c < kFormationCols; ++c) {
            const int32_t v = t.Cell(formationState, kind, sizeLevel, r, c);
            if (v == kCellLeader) {
                if (leaderSoldier) leaderSoldier->row = r, leaderSoldier->column = c - 8;
                occupied[r][c] = true;
                rowsInUse = r;
            } else if (v == 0) {
                occupied[r][c] = true;
            }
        }
    CUnitSoldier* siege = nullptr;
    for (BtlNode* n = soldierList.Head(); n && !siege; n = n->next)
        if (static_cast<CUnitSoldier*>(n->item)->isSiege) siege = static_cast<CUnitSoldier*>(n->item);
    if (siege)
        for (int r = 0; r < kFormationRows; ++r)
            for (int c = 0; c < kFormationCols; ++c)
                if (t.Cell(formationState, kind, sizeLevel, r, c) == kCellSiege) {
                    siege->row = r, siege->column = c - 8;
                    occupied[r][c] = true;
                }
    // The other figures in the row-major order of their current cells.
    std::vector<CUnitSoldier*> order;
    FiguresToPlace(soldierList, siege, order, true);
    for (CUnitSoldier* s : order) {
        int64_t best = INT64_MAX;
        int br = -1, bc = -1;
        for (int r = 0; r < kFormationRows; ++r)
            for (int c = 0; c < kFormationCols; ++c) {
                if (occupied[r][c]) continue;
                const int64_t d = BattleDistance(GetFormationCellPoint(r, c - 8), s->position);
                if (d < best) best = d, br = r, bc = c;
            }
        if (br < 0) break;
        s->row = br;
        s->column = bc - 8;
        s->rear = t.Cell(formationState, kind, sizeLevel, br, bc) == kCellRear;
        occupied[br][bc] = true;
        rowsInUse = std::max(rowsInUse, br);
    }
    ++rowsInUse;
    MarkFrontLine(soldierList, t, formationState, kind, sizeLevel);
}

void CUnitFormation::DetachFigures(int32_t count) {
    // The kept steps reuse one list and sort without the heap (the same order: both sorts are stable).
    using Keyed = KeyedFigure;
    const bool literal = !context || context->literalSteps;
    std::vector<Keyed>& scratch = t_figureScratch.keyedSorted;
    std::vector<Keyed> own;
    std::vector<Keyed>& keyed = literal ? own : t_figureScratch.keyed;
    keyed.clear();
    for (BtlNode* n = soldierList.Head(); n; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        const int32_t tkind = s->isLeader ? 0 : s->isSiege ? 1 : 2;
        const int32_t r = tkind == 2 ? s->row : 0;
        const int32_t d = tkind == 2 && !(s->state & kSoldierStruck) ? 1 : 0;
        const int64_t x = 256 * d + std::min(s->pressure, 255);
        keyed.emplace_back((x << 16) + (r << 8) + tkind, s);
    }
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.first > b.first; };
    if (literal)
        std::stable_sort(keyed.begin(), keyed.end(), byKey);
    else
        StableSortKept(std::span<Keyed>(keyed), scratch, byKey);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(keyed.size()); ++i) {
        CUnitSoldier* s = keyed[static_cast<std::size_t>(i)].second;
        soldierList.Remove(-2, s);
        s->state |= kSoldierDying;
        reserveList.Add(0, s, false);
        --figuresReturned;
    }
}

void CUnitFormation::RejoinFigures(int32_t limit) {
    int32_t joined = 0;
    if (leaderSoldier && reserveList.FindItem(leaderSoldier) && joined < limit && leaderSoldier->Revive() >= 0) {
        reserveList.Remove(-2, leaderSoldier);
        leaderSoldier->state &= ~(kSoldierDying | kSoldierFallen);
        soldierList.Add(-1, leaderSoldier, false);
        ++figuresReturned;
        ++joined;
    }
    // The figures to bring back, listed first (the walk must not see the list change).
    std::vector<CUnitSoldier*>& back = t_figureScratch.back;
    back.clear();
    for (BtlNode* n = reserveList.Head(); n && joined < limit; n = n->next) {
        auto* s = static_cast<CUnitSoldier*>(n->item);
        back.push_back(s);
        ++joined;
    }
    for (CUnitSoldier* s : back) {
        reserveList.Remove(-2, s);
        s->state &= ~(kSoldierDying | kSoldierFallen | kSoldierCatchingUp);
        s->isSpare = s->parked = false;
        Vec2 at = leaderSoldier ? leaderSoldier->position : position;
        s->PlaceAt(at, facing);
        soldierList.Add(-1, s, false);
        ++figuresReturned;
    }
}

}  // namespace battle
