// The route step's kept answers: the rows' targets behind the move target and
// the straight line toward the route's final point (see RouteFollow.h).
#include "battle/units/RouteFollow.h"

#include <algorithm>
#include <cstring>

#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitMovement.h"

namespace battle {

namespace {

// The rows' lines ask gates, levels and slopes (the query of the formation points).
constexpr uint32_t kRowLineQuery = 4416;
// Row target cells with any of these flags put the unit on marked ground.
constexpr uint32_t kMarkedGround = 0x20300u;

Vec2 RowSub(Vec2 a, Vec2 b) { return {WrapSub32(a.x, b.x), WrapSub32(a.y, b.y)}; }

// Points are two 32-bit fields with no padding: a row array compares as bytes.
static_assert(sizeof(Vec2) == 2 * sizeof(int32_t));
bool SameRows(const Vec2* rows, const std::array<Vec2, kFormationRows>& kept) {
    return std::memcmp(rows, kept.data(), sizeof(Vec2) * kFormationRows) == 0;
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
    if (m.offsetSpacing != spacing) {
        m.offsetKept.fill(false);
        m.offsetSpacing = spacing;
    }
    box.Add(u.moveTarget);
    for (int32_t k = 0; k < kFormationRows; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const Vec2 anchor = k == 0 ? u.moveTarget : targets[k - 1];
        const Vec2 dir = k == 0 ? u.facing : facings[k - 1];
        // The offset depends on the facing and spacing alone.
        if (!m.offsetKept[i] || !(m.offsetFacing[i] == dir)) {
            m.offset[i] = ScaleVectorToLength(dir, spacing);
            m.offsetFacing[i] = dir;
            m.offsetKept[i] = true;
        }
        const Vec2 back = RowSub(anchor, m.offset[i]);
        box.Add(back);
        targets[k] = clear ? back : LastPassablePoint(u, anchor, back, kRowLineQuery);
        const Vec2 rv = RowSub(targets[k], previous[k]);
        const int32_t rl = rv.x == 0 && rv.y == 0 ? 0 : IntVectorLength(rv.x, rv.y);
        if (!(tableSpeed && rl == 0 && u.speed >= 0)) {
            int32_t rs = groupSpeed;
            if (tableSpeed) {
                rs = u.TableSpeedAt(points[k]);
                terrain = true;
            }
            if (rl > rs) facings[k] = ScaleVectorToLength(rv, 32768);
        }
        if (g.CellOfPoint(targets[k]).flags & kMarkedGround) u.flags |= kUnitOnMarkedCell;
    }
    return terrain;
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
    if (m.valid && m.grid == &g && m.serial == serial && m.spacing == spacing && m.groupSpeed == groupSpeed &&
        m.ownSpeed == u.ownSpeed && m.speed == u.speed && m.moveTarget == u.moveTarget && m.facing == u.facing &&
        SameRows(facings, m.facingsIn) && SameRows(previous, m.previous)) {
        uint32_t key = 0;
        if (!m.keyed || ((key = u.FigureWalkKey()) == m.walkKey && key != CUnitFormation::kNoWalkKey)) {
            std::copy(m.targets.begin(), m.targets.end(), targets);
            std::copy(m.facingsOut.begin(), m.facingsOut.end(), facings);
            if (m.marked) u.flags |= kUnitOnMarkedCell;
            ++m.hits;
            return;
        }
    }
    m.valid = false;
    std::copy(facings, facings + kFormationRows, m.facingsIn.begin());
    std::copy(previous, previous + kFormationRows, m.previous.begin());
    // First every line taken as clear: when no obstacle cell lies in the box of
    // all their ends, no cell of any line is blocked whatever the mover, and
    // each row's target is its far point, as the walk would find it.
    const uint32_t flagsBefore = u.flags;
    PointBox box;
    bool terrain = RowPass(u, g, m, groupSpeed, spacing, true, box);
    bool keyed = false;
    uint32_t key = 0;
    if (!NoObstacleBetween(g, {box.x0, box.y0}, {box.x1, box.y1}, kRowLineQuery)) {
        // Some line may meet an obstacle: the step again from the rows as they
        // were, walking every line, under the walk key as it stands before.
        std::copy(m.facingsIn.begin(), m.facingsIn.end(), facings);
        u.flags = flagsBefore;
        keyed = true;
        key = u.FigureWalkKey();
        PointBox again;
        terrain = RowPass(u, g, m, groupSpeed, spacing, false, again);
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
    m.moveTarget = u.moveTarget;
    m.facing = u.facing;
    std::copy(targets, targets + kFormationRows, m.targets.begin());
    std::copy(facings, facings + kFormationRows, m.facingsOut.begin());
}

bool KeptLineFree(const CUnitFormation& u, LineFreeMemo& m, Vec2 from, Vec2 to, uint32_t q) {
    const CBtlGroundGrid* g = UnitGrid(u);
    if (!g) return true;
    // The unit layers are in no key.
    if (q & (kQueryLayer3Enemies | kQuerySoftIsHard)) return LineFree(u, from, to, q);
    const uint64_t serial = g->CellsSerial();
    if (m.valid && m.grid == g && m.serial == serial && m.q == q && m.from == from && m.to == to) {
        if (!m.keyed || [&] {
                const uint32_t key = u.FigureWalkKey();
                return key == m.walkKey && key != CUnitFormation::kNoWalkKey;
            }()) {
            ++m.hits;
            return m.free;
        }
    }
    // No obstacle cell between the ends: every sample of the line is free.
    const bool clear = NoObstacleBetween(*g, from, to, q);
    const uint32_t key = clear ? 0u : u.FigureWalkKey();
    const bool free = clear || LineFree(u, from, to, q);
    m = LineFreeMemo{key != CUnitFormation::kNoWalkKey, !clear, free, q, key, serial, g, from, to, m.hits};
    return free;
}

}  // namespace battle
