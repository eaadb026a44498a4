// The route step's kept answers: the rows' targets behind the move target and
// the straight line toward the route's final point (see RouteFollow.h).
#include "battle/units/RouteFollow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/MovementPass.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"

namespace battle {

namespace {

// The rows' lines ask gates, levels and slopes (the query of the formation points).
constexpr uint32_t kRowLineQuery = 4416;
// Row target cells with any of these flags put the unit on marked ground.
constexpr uint32_t kMarkedGround = 0x20300u;

Vec2 RowSub(Vec2 a, Vec2 b) { return {WrapSub32(a.x, b.x), WrapSub32(a.y, b.y)}; }

// A row array's bytes (row arrays compare as bytes: RouteFollow.h).
constexpr std::size_t kRowBytes = sizeof(Vec2) * kFormationRows;

// The box widened by the points p[0..n) (n even): two points at a time where
// the processor has them, the same box as adding them one by one.
void AddPointPairs(PointBox& b, const Vec2* p, int32_t n) {
#if defined(__SSE2__)
    // The lanes hold x, y, x, y.
    __m128i lo = _mm_set_epi32(b.y0, b.x0, b.y0, b.x0);
    __m128i hi = _mm_set_epi32(b.y1, b.x1, b.y1, b.x1);
    for (int32_t k = 0; k < n; k += 2) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i below = _mm_cmplt_epi32(v, lo);
        lo = _mm_or_si128(_mm_and_si128(below, v), _mm_andnot_si128(below, lo));
        const __m128i above = _mm_cmpgt_epi32(v, hi);
        hi = _mm_or_si128(_mm_and_si128(above, v), _mm_andnot_si128(above, hi));
    }
    int32_t l[4], h[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), hi);
    b.x0 = std::min(l[0], l[2]), b.y0 = std::min(l[1], l[3]);
    b.x1 = std::max(h[0], h[2]), b.y1 = std::max(h[1], h[3]);
#else
    for (int32_t k = 0; k < n; ++k) b.Add(p[k]);
#endif
}

// One pass of the rows' step. With `clear`, every row's line is taken to end at
// its far point (the caller proves no obstacle cell lies under any of them);
// otherwise each line is walked as LastPassablePoint walks it. Answers whether
// some row asked the terrain speed; widens `box` by every line's ends.
bool RowPass(CUnitFormation& u, CBtlGroundGrid& g, RowTargetsMemo& m, int32_t groupSpeed, int32_t spacing, bool clear,
             PointBox& box) {
    Vec2* targets = u.rows[kRowTargets];
    Vec2* facings = u.rows[kRowFacings];
    const Vec2* previous = u.rows[kRowPrevious];
    const Vec2* points = u.rows[kRowPoints];
    const bool tableSpeed = groupSpeed == u.ownSpeed;
    bool terrain = false;
    // At the terrain's speed a row whose move is beyond the greatest speed the
    // table can give turns, and one within the least does not, whatever the
    // ground under it: only a move between the two asks the terrain.
    const TableSpeedRange bounds = tableSpeed ? TableSpeedBounds(u) : TableSpeedRange{};
    // The terrain speed of the last terrain met (rows side by side share ground).
    int32_t terrainKind = -1, terrainSpeed = 0;
    if (m.offsetSpacing != spacing) {
        m.offsetKept.fill(false);
        m.offsetSpacing = spacing;
    }
    // Held aside for the loop (nothing in it writes them): a row's anchor and
    // facing (the row before's target and facing as this pass left them), and
    // whether a row with no move keeps its facing; and the lines' ends (the
    // move target, then each row's far point), added to the box after it.
    std::array<Vec2, kFormationRows + 1> ends;
    const bool noMoveStays = tableSpeed && u.speed >= 0;
    Vec2 anchor = u.moveTarget;
    Vec2 dir = u.facing;
    ends[0] = anchor;
    for (int32_t k = 0; k < kFormationRows; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        // The offset depends on the facing and spacing alone: a row's kept
        // offset, or the row before's when it was made of the same facing
        // (rows one behind another often face alike; every kept offset is of
        // the spacing kept), or worked out.
        if (!m.offsetKept[i] || !(m.offsetFacing[i] == dir)) {
            m.offset[i] = i > 0 && m.offsetKept[i - 1] && m.offsetFacing[i - 1] == dir ? m.offset[i - 1]
                                                                                       : ScaleVectorToLength(dir, spacing);
            m.offsetFacing[i] = dir;
            m.offsetKept[i] = true;
        }
        const Vec2 back = RowSub(anchor, m.offset[i]);
        ends[i + 1] = back;
        const Vec2 target = clear ? back : LastPassablePoint(u, anchor, back, kRowLineQuery);
        targets[k] = target;
        anchor = target;
        const Vec2 rv = RowSub(target, previous[k]);
        // The move's length, kept by the move it was worked out of.
        int32_t rl = 0;
        if (rv.x != 0 || rv.y != 0) {
            if (!m.lengthKept[i] || !(m.lengthMove[i] == rv)) {
                m.moveLength[i] = IntVectorLength(rv.x, rv.y);
                m.lengthMove[i] = rv;
                m.lengthKept[i] = true;
            }
            rl = m.moveLength[i];
        }
        if (!(noMoveStays && rl == 0)) {
            bool turns = false;
            if (!tableSpeed) {
                turns = rl > groupSpeed;
            } else if (rl > bounds.greatest || rl <= bounds.least) {
                turns = rl > bounds.greatest;
            } else {
                // TableSpeedAt(points[k]), the point's cell through the rows' memo.
                const int32_t t = CellInSpan(u.rowStepMemo.pointCells[i], g, points[k]).terrainType;
                if (t != terrainKind) terrainKind = t, terrainSpeed = TableSpeedOfTerrain(u, t);
                turns = rl > terrainSpeed;
                terrain = true;
            }
            if (turns) {
                // The same for the facing a move turns to (rows marching together
                // share their move).
                if (!m.turnKept[i] || !(m.turnMove[i] == rv)) {
                    m.turnFacing[i] = i > 0 && m.turnKept[i - 1] && m.turnMove[i - 1] == rv
                                          ? m.turnFacing[i - 1]
                                          : ScaleVectorToLength(rv, 32768);
                    m.turnMove[i] = rv;
                    m.turnKept[i] = true;
                }
                facings[k] = m.turnFacing[i];
            }
        }
        dir = facings[k];
        if (CellInSpan(m.targetCells[i], g, target).flags & kMarkedGround) u.flags |= kUnitOnMarkedCell;
    }
    static_assert((kFormationRows + 1) % 2 == 0);
    AddPointPairs(box, ends.data(), kFormationRows + 1);
    return terrain;
}

}  // namespace

const GroundCell& FindCellInSpan(CellSpanMemo& m, const CBtlGroundGrid& g, Vec2 p) {
    const int ax = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(p.x));
    const int ay = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(p.y));
    CBtlGroundGrid::CellSpanOf(ax, m.x0, m.w);
    CBtlGroundGrid::CellSpanOf(ay, m.y0, m.h);
    m.cells = g.Cells().data();
    m.cell = &g.CellAt(ax, ay);
    return *m.cell;
}

TableSpeedRange TableSpeedBounds(const CUnitFormation& u) {
    constexpr int kColumns = 11;
    // Each movement column's least and greatest factor over the terrain kinds.
    static const std::array<std::array<int32_t, 2>, kColumns> kFactors = [] {
        std::array<std::array<int32_t, 2>, kColumns> f{};
        for (int c = 0; c < kColumns; ++c) {
            f[static_cast<std::size_t>(c)] = {kTerrainSpeedTable[0][c], kTerrainSpeedTable[0][c]};
            for (const auto& row : kTerrainSpeedTable) {
                f[static_cast<std::size_t>(c)][0] = std::min(f[static_cast<std::size_t>(c)][0], row[c]);
                f[static_cast<std::size_t>(c)][1] = std::max(f[static_cast<std::size_t>(c)][1], row[c]);
            }
        }
        return f;
    }();
    // The column and the speed of a factor as TableSpeedAt takes them.
    const int32_t column = u.movementColumn >= 0 && u.movementColumn < kColumns ? u.movementColumn : 0;
    auto speedOf = [&](int32_t factor) { return Sat32(Mul64(factor, u.speed) / 20); };
    const int32_t a = speedOf(kFactors[static_cast<std::size_t>(column)][0]);
    const int32_t b = speedOf(kFactors[static_cast<std::size_t>(column)][1]);
    return {std::min(a, b), std::max(a, b)};
}

namespace {

// Whether the memo's rows stand for the unit's as they are, the rows and the
// group speed aside: the same grid, cells, spacing, speeds, column, move target
// and facing.
[[gnu::always_inline]] inline bool KeptScalarsHold(const RowTargetsMemo& m, const CUnitFormation& u, const CBtlGroundGrid& g, int32_t spacing) {
    return m.valid && m.grid == &g && m.serial == g.CellsSerial() && m.spacing == spacing && m.ownSpeed == u.ownSpeed &&
           m.speed == u.speed && m.movementColumn == u.movementColumn && m.moveTarget == u.moveTarget &&
           m.facing == u.facing;
}

// The walk key as the kept rows were made under (rows whose lines met an obstacle cell).
// A gate or fort that turns, another troop kind or the slope flag changes no
// cell: the cells serial does not tell them.
[[gnu::always_inline]] inline bool KeptKeyHolds(const RowTargetsMemo& m, const CUnitFormation& u) {
    uint32_t key = 0;
    return !m.keyed || ((key = u.FigureWalkKey()) == m.walkKey && key != CUnitFormation::kNoWalkKey);
}

// The same with the rows' facings and previous points, the group speed aside.
bool KeptRowsHold(const RowTargetsMemo& m, const CUnitFormation& u, const CBtlGroundGrid& g, int32_t spacing) {
    return KeptScalarsHold(m, u, g, spacing) &&
           SameRowPairs(u.rows[kRowFacings], m.facingsIn.data(), u.rows[kRowPrevious], m.previous.data()) &&
           KeptKeyHolds(m, u);
}

// The kept rows put back.
void PutKeptRows(RowTargetsMemo& m, CUnitFormation& u) {
    u.RenewRows();
    std::memcpy(u.rows[kRowTargets], m.targets.data(), kRowBytes);
    // The facings are the ones the step found (no row turned) or the ones it left.
    if (!m.facingsKept) std::memcpy(u.rows[kRowFacings], m.facingsOut.data(), kRowBytes);
    if (m.marked) u.flags |= kUnitOnMarkedCell;
    ++m.hits;
}

// Whether the kept rows are still (RowTargetsMemo::still), worked out from
// what they were made of the first time it is asked.
bool StillRows(RowTargetsMemo& m) {
    if (!m.stillKnown) {
        m.stillKnown = true;
        m.still = m.speed >= 0 && (m.groupSpeed >= 0 || m.groupSpeed == m.ownSpeed) && m.targets == m.previous;
    }
    return m.still;
}

// Whether the unit's group speed (GetGroupSpeed) is at least none, told
// without working it out: it is the own speed or the least of the own speed
// and some escorts' own speeds, the escorts of the unit's side. False when it
// cannot be told so (outside the movement step, for a unit with escorts).
[[gnu::always_inline]] inline bool GroupSpeedNotBelowNone(const CUnitFormation& u) {
    if (u.ownSpeed < 0) return false;
    const uint32_t sideSlots = u.side == 0 ? 0x0000FFFFu : u.side == 1 ? 0xFFFF0000u : 0u;
    // No escorts asked, or no units to ask: the own speed.
    UnitManager* m = u.context ? u.context->units : nullptr;
    if (!(u.escortMask & sideSlots) || !m) return true;
    GroupSpeedTable* t = m->MovementPassSpeeds();
    return t && t->SideSpeedsNotBelowNone(*m, u.side);
}

// Whether the still rows were made on the settled figures' points and
// facings: their previous points and targets the points, their facings in the
// facings (worked out once for each keeping of either).
bool StillOnSettled(RowTargetsMemo& m, const SettledFiguresMemo& k) {
    if (m.settledSeen != k.id) {
        m.settledSeen = k.id;
        m.onSettled = m.previous == k.points && m.targets == k.points && m.facingsIn == k.facings;
    }
    return m.onSettled;
}

// GroupSpeedNotBelowNone by reads alone: false when it cannot tell so
// without looking at the side's speeds.
[[gnu::always_inline]] inline bool GroupSpeedReadNotBelowNone(const CUnitFormation& u) {
    if (u.ownSpeed < 0) return false;
    const uint32_t sideSlots = u.side == 0 ? 0x0000FFFFu : u.side == 1 ? 0xFFFF0000u : 0u;
    UnitManager* m = u.context ? u.context->units : nullptr;
    if (!(u.escortMask & sideSlots) || !m) return true;
    const GroupSpeedTable* t = m->MovementPassSpeeds();
    const uint32_t slots = u.side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    return t && (t->speedsSeen & slots) && (t->speedsNotBelowNone & slots);
}

// FollowRowTargetsAtGroupSpeed past its reads (out of line: the reads stay a leaf).
[[gnu::noinline]] void FollowRowTargetsAsked(CUnitFormation& u, CBtlGroundGrid& g);

}  // namespace

void FollowRowTargetsAtGroupSpeed(CUnitFormation& u, CBtlGroundGrid& g) {
    RowTargetsMemo& m = u.rowTargetsMemo;
    const SettledFiguresMemo& k = u.settledFigures;
    // The common case of the check below by reads alone: the still rows on this
    // very keeping, their scalars as kept, no write of the rows since the
    // compare that found them on it, no walk key kept, and the side's speeds
    // already looked at this step and all at least none (or no escorts).
    if (m.standsOn == k.id && k.valid && !(u.context && u.context->literalSteps) && u.rows[kRowTargets] &&
        KeptScalarsHold(m, u, g, u.Spacing()) && u.RowsUnwrittenOnSettled(k) && !m.keyed && GroupSpeedReadNotBelowNone(u)) {
        ++u.rowsOnSettled.hits;
        if (m.marked) u.flags |= kUnitOnMarkedCell;
        ++m.hits, ++m.stillHits, ++m.settledRowsHits;
        return;
    }
    FollowRowTargetsAsked(u, g);
}

namespace {

void FollowRowTargetsAsked(CUnitFormation& u, CBtlGroundGrid& g) {
    RowTargetsMemo& m = u.rowTargetsMemo;
    const SettledFiguresMemo& k = u.settledFigures;
    // The still rows found standing on this very keeping before (standsOn):
    // what StillRows and StillOnSettled told then they tell still, for both are
    // made of the kept rows (a new keeping of them drops standsOn) and of the
    // keeping (never another under its id). The rest is asked as below.
    if (m.standsOn == k.id && k.valid && !(u.context && u.context->literalSteps) && u.rows[kRowTargets] &&
        KeptScalarsHold(m, u, g, u.Spacing()) && u.RowsOnSettled(k) && KeptKeyHolds(m, u) && GroupSpeedNotBelowNone(u)) {
        if (m.marked) u.flags |= kUnitOnMarkedCell;
        ++m.hits, ++m.stillHits, ++m.settledRowsHits;
        return;
    }
    // Still rows under their other inputs stand for any group speed of at least
    // none: the speed is not worked out when the side's speeds prove it so.
    if (m.valid && u.rows[kRowTargets] && !(u.context && u.context->literalSteps) && StillRows(m) &&
        KeptScalarsHold(m, u, g, u.Spacing())) {
        if (k.valid && k.id != 0 && StillOnSettled(m, k) && u.RowsOnSettled(k)) {
            m.standsOn = k.id;
            // The rows on the settled figures' points and facings, which the
            // still rows were made on: their facings and previous points are
            // the kept ones and their targets the kept targets already, so
            // putting the rows back writes nothing, and the movement step
            // after finds them as this check did (with no write in between,
            // without the compare).
            if (KeptKeyHolds(m, u) && GroupSpeedNotBelowNone(u)) {
                if (m.marked) u.flags |= kUnitOnMarkedCell;
                ++m.hits, ++m.stillHits, ++m.settledRowsHits;
                return;
            }
        } else if (SameRowPairs(u.rows[kRowFacings], m.facingsIn.data(), u.rows[kRowPrevious], m.previous.data()) &&
                   KeptKeyHolds(m, u) && GroupSpeedNotBelowNone(u)) {
            PutKeptRows(m, u);
            ++m.stillHits;
            return;
        }
    }
    FollowRowTargets(u, g, u.GetGroupSpeed());
}

}  // namespace

void FollowRowTargets(CUnitFormation& u, CBtlGroundGrid& g, int32_t groupSpeed) {
    Vec2* targets = u.rows[kRowTargets];
    if (!targets) return;
    Vec2* facings = u.rows[kRowFacings];
    const Vec2* previous = u.rows[kRowPrevious];
    RowTargetsMemo& m = u.rowTargetsMemo;
    const int32_t spacing = u.Spacing();
    const uint64_t serial = g.CellsSerial();
    u.RenewRows();  // the rows may be written
    if (m.groupSpeed == groupSpeed && KeptRowsHold(m, u, g, spacing)) {
        PutKeptRows(m, u);
        return;
    }
    m.valid = m.stillKnown = false;
    m.settledSeen = m.standsOn = 0;
    std::copy(facings, facings + kFormationRows, m.facingsIn.begin());
    std::copy(previous, previous + kFormationRows, m.previous.begin());
    // First every line taken as clear: when no obstacle cell lies in the box of
    // all their ends, no cell of any line is blocked whatever the mover, and
    // each row's target is its far point, as the walk would find it. Walking
    // every line gives the same answer whatever the box, so a unit whose last
    // walk's box met an obstacle cell walks them at once instead of working the
    // rows out twice (as a unit beside a wall does step after step).
    const uint32_t flagsBefore = u.flags;
    bool terrain = false;
    bool walk = m.boxBlocked;
    if (!walk) {
        PointBox box;
        terrain = RowPass(u, g, m, groupSpeed, spacing, true, box);
        walk = !NoObstacleBetween(g, {box.x0, box.y0}, {box.x1, box.y1}, kRowLineQuery);
        if (walk) {
            // Some line may meet an obstacle: the step again from the rows as they were.
            std::copy(m.facingsIn.begin(), m.facingsIn.end(), facings);
            u.flags = flagsBefore;
        }
    }
    bool keyed = false;
    uint32_t key = 0;
    if (walk) {
        // Every line walked, under the walk key as it stands before.
        keyed = true;
        key = u.FigureWalkKey();
        PointBox again;
        terrain = RowPass(u, g, m, groupSpeed, spacing, false, again);
        m.boxBlocked = !NoObstacleBetween(g, {again.x0, again.y0}, {again.x1, again.y1}, kRowLineQuery);
    }
    if (terrain || (keyed && key == CUnitFormation::kNoWalkKey)) return;
    m.valid = true;
    m.keyed = keyed;
    m.walkKey = key;
    m.marked = (u.flags & kUnitOnMarkedCell) != 0;
    m.grid = &g;
    m.serial = serial;
    m.spacing = spacing;
    m.groupSpeed = groupSpeed;
    m.ownSpeed = u.ownSpeed;
    m.speed = u.speed;
    m.movementColumn = u.movementColumn;
    m.moveTarget = u.moveTarget;
    m.facing = u.facing;
    std::copy(targets, targets + kFormationRows, m.targets.begin());
    std::copy(facings, facings + kFormationRows, m.facingsOut.begin());
    m.facingsKept = m.facingsOut == m.facingsIn;
    m.stillKnown = false;  // told when first asked
}

namespace {

// The cells whose answers in a line's walk depend on more than the cells
// (near an obstacle, and restricted, sloped, a gate's or a fort's): the box
// of each kind's cells, in grid cells. Built once per grid build.
enum LineKeyKind { kKeyRestricted, kKeySlope, kKeyGate0, kKeyFort0 = kKeyGate0 + 4, kLineKeyKinds = kKeyFort0 + 6 };
struct LineKeyBoxes {
    struct Box {
        int x0 = kGridSize, y0 = kGridSize, x1 = -1, y1 = -1;  // empty
        void Add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
    };
    uint64_t serial = 0;
    bool built = false;
    std::array<Box, kLineKeyKinds> boxes{};
};
thread_local LineKeyBoxes t_lineKeys;

const LineKeyBoxes& LineKeyBoxesFor(const CBtlGroundGrid& g) {
    LineKeyBoxes& lb = t_lineKeys;
    if (lb.built && lb.serial == g.CellsSerial()) return lb;
    lb = LineKeyBoxes{};
    lb.serial = g.CellsSerial();
    lb.built = true;
    const GroundCell* cells = g.Cells().data();
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) {
            const GroundCell& c = cells[CBtlGroundGrid::Index(x, y)];
            if (!(c.flags & kCellNearObstacle)) continue;
            if (c.flags & kCellRestricted) lb.boxes[kKeyRestricted].Add(x, y);
            if (c.flags & (kCellSlope | kCellRampA | kCellRampB)) lb.boxes[kKeySlope].Add(x, y);
            if ((c.flags & kCellGate) && c.objectIndex >= 0 && c.objectIndex < 4)
                lb.boxes[static_cast<std::size_t>(kKeyGate0 + c.objectIndex)].Add(x, y);
            if ((c.flags & kCellFort) && c.objectIndex >= 0 && c.objectIndex < 6)
                lb.boxes[static_cast<std::size_t>(kKeyFort0 + c.objectIndex)].Add(x, y);
        }
    return lb;
}

// The walk key's bits (as FigureWalkKey packs them) a line between the cells
// of a and b may ask under q: the side always; the restricted-ground answer,
// the slope answer, a gate's or a fort's only when the box of that kind's
// cells meets the rectangle of the two cells (every sample of the line lies
// there, and a cell away from obstacles asks none of them).
uint32_t LineKeyMask(const CBtlGroundGrid& g, Vec2 a, Vec2 b, uint32_t q) {
    const LineKeyBoxes& lb = LineKeyBoxesFor(g);
    const int ax = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(a.x)) - kGridFirst;
    const int ay = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(a.y)) - kGridFirst;
    const int bx = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(b.x)) - kGridFirst;
    const int by = CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(b.y)) - kGridFirst;
    const int x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
    auto any = [&](int kind) {
        const LineKeyBoxes::Box& k = lb.boxes[static_cast<std::size_t>(kind)];
        return k.x0 <= x1 && x0 <= k.x1 && k.y0 <= y1 && y0 <= k.y1;
    };
    uint32_t mask = 1u;
    if (any(kKeyRestricted)) mask |= 2u;
    if ((q & kQuerySlopesNeedFlag) && any(kKeySlope)) mask |= 4u;
    if (q & kQueryGate)
        for (int j = 0; j < 4; ++j)
            if (any(kKeyGate0 + j)) mask |= 8u << j;
    for (int i = 0; i < 6; ++i)
        if (any(kKeyFort0 + i)) mask |= 128u << i;
    return mask;
}

// FigureWalkKey() & mask, asking only what the mask keeps (g is the unit's grid).
uint32_t WalkKeyPart(const CUnitFormation& u, const CBtlGroundGrid* g, uint32_t mask) {
    if (!g || (u.side != 0 && u.side != 1)) return CUnitFormation::kNoWalkKey;
    const IGroundObjects* o = g->Objects();
    if (o && o != static_cast<const IGroundObjects*>(u.context ? u.context->objects : nullptr))
        return CUnitFormation::kNoWalkKey;
    const UnitMover m(u);
    uint32_t k = static_cast<uint32_t>(u.side) & mask;
    if ((mask & 2u) && m.MayEnterRestricted()) k |= 2u;
    if ((mask & 4u) && m.CrossesSlopes()) k |= 4u;
    if (o) {
        // The manager's answers (IsGatePassable, FortState) read from its gates and forts.
        const CBtlObjManager& objects = *u.context->objects;
        // Only the gates and forts the mask keeps are asked, in ascending order.
        for (uint32_t b = (mask >> 3) & 0xFu; b; b &= b - 1) {
            const int j = std::countr_zero(b);
            if (const CBtlObjDoor* d = objects.gates[static_cast<std::size_t>(j)]; d && IsGatePassable(*d, u.side))
                k |= 8u << j;
        }
        for (uint32_t b = (mask >> 7) & 0x3Fu; b; b &= b - 1) {
            const int i = std::countr_zero(b);
            if (const CBtlObjFort* f = objects.forts[static_cast<std::size_t>(i)]; f && f->side != u.side && f->durability > 0)
                k |= 128u << i;
        }
    }
    return k;
}

}  // namespace

uint32_t LineWalkKeyPart(const CUnitFormation& u, uint32_t mask) { return WalkKeyPart(u, UnitGrid(u), mask); }

bool KeptLineFree(const CUnitFormation& u, LineFreeMemo& m, Vec2 from, Vec2 to, uint32_t q) {
    const CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return true;
    // The unit layers are in no key.
    if (q & (kQueryLayer3Enemies | kQuerySoftIsHard)) return LineFree(u, from, to, q);
    const uint64_t serial = g->CellsSerial();
    // The walk goes from the cell of one end to the cell of the other: the
    // points within them ask nothing else.
    const GroundCell* fromCell = &CellInSpan(m.fromSpan, *g, from);
    const GroundCell* toCell = &CellInSpan(m.toSpan, *g, to);
    if (m.valid && m.grid == g && m.serial == serial && m.q == q && m.fromCell == fromCell && m.toCell == toCell) {
        if (!m.keyed || [&] {
                const uint32_t key = WalkKeyPart(u, g, m.keyMask);
                return key == m.walkKey && key != CUnitFormation::kNoWalkKey;
            }()) {
            ++m.hits;
            return m.free;
        }
    }
    // No obstacle cell between the ends: every sample of the line is free.
    const bool clear = NoObstacleBetween(*g, from, to, q);
    const uint32_t mask = clear ? 0u : LineKeyMask(*g, from, to, q);
    const uint32_t key = clear ? 0u : WalkKeyPart(u, g, mask);
    const bool free = clear || LineFree(u, from, to, q);
    m = LineFreeMemo{key != CUnitFormation::kNoWalkKey, !clear, free, q, key, mask, serial, g, fromCell, toCell, m.hits,
                     m.fromSpan, m.toSpan};
    return free;
}

}  // namespace battle
