// What the route step keeps between ticks (logic caches, not battle state):
// the row targets behind the move target as the last step made them, and the
// last straight-line answer toward the route's final point. Each is kept
// under every value its literal working reads, compared as values, so a step
// whose inputs stand as they were puts the kept answer back.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/units/FormationTables.h"

namespace battle {

class CUnitFormation;

// The cell of the last point asked, with the span of points whose cell it is
// (CellOfPoint is monotone on each axis: the points of one cell are a box,
// reaching out to the limits of the coordinates at the grid's edge cells, which
// the clamp gives every point beyond). A point inside the box is answered
// without working out its cell; a grid's cells never move, and the box is
// kept with the cells it was found in. A row point or target keeps its cell
// for many steps (logic cache, not battle state).
struct CellSpanMemo {
    const GroundCell* cells = nullptr;  // the grid's cells the span was found in
    const GroundCell* cell = nullptr;
    int32_t x0 = 0, y0 = 0;
    uint32_t w = 0, h = 0;  // the box's sides less one
    bool Holds(const GroundCell* base, Vec2 p) const {
        return base == cells && static_cast<uint32_t>(p.x) - static_cast<uint32_t>(x0) <= w &&
               static_cast<uint32_t>(p.y) - static_cast<uint32_t>(y0) <= h;
    }
};
// The cell of p on g (as g.CellOfPoint(p) finds it), kept in m.
const GroundCell& FindCellInSpan(CellSpanMemo& m, const CBtlGroundGrid& g, Vec2 p);
inline const GroundCell& CellInSpan(CellSpanMemo& m, const CBtlGroundGrid& g, Vec2 p) {
    return m.Holds(g.Cells().data(), p) ? *m.cell : FindCellInSpan(m, g, p);
}
// The terrain speed a unit has on a terrain kind (TableSpeedAt of a point of it).
int32_t TableSpeedOfTerrain(const CUnitFormation& u, int32_t terrain);

// The rows' step: every row's target is the last passable point from its
// anchor (the move target, then the row before) back along the facing of the
// row before by the spacing, and a row that moves faster than its speed turns
// along its move. What it reads: the move target and facing, the rows'
// facings and previous points, the spacing, the speeds, the movement column,
// the cells (their serial) and, where a row's line meets an obstacle cell, the
// walk key. Kept only when no row asked the terrain speed (a row at the
// terrain's speed whose move lies between the least and the greatest speed the
// table gives the unit): that would add the row points and the terrain to the
// inputs.
struct RowTargetsMemo {
    bool valid = false;
    bool keyed = false;   // some row's line met an obstacle cell: the walk key counts
    bool marked = false;  // some row target ended on a marked cell
    uint32_t walkKey = 0;
    int32_t groupSpeed = 0, ownSpeed = 0, speed = 0, spacing = 0;
    uint64_t serial = 0;
    const CBtlGroundGrid* grid = nullptr;
    Vec2 moveTarget{}, facing{};
    std::array<Vec2, kFormationRows> facingsIn{}, previous{};
    std::array<Vec2, kFormationRows> targets{}, facingsOut{};
    // The offset of each row behind its anchor, by the facing and spacing it was made of.
    int32_t offsetSpacing = 0;
    std::array<Vec2, kFormationRows> offsetFacing{}, offset{};
    std::array<bool, kFormationRows> offsetKept{};
    uint64_t hits = 0;  // steps that put the kept rows back
    // The unit's movement column: it bounds the terrain's speed (TableSpeedBounds).
    int32_t movementColumn = 0;
    // The facing each row last turned to and the move it turned along: a row
    // turning along the same move turns to the same facing (the facing depends
    // on the move alone), so a row marching at a steady lag asks no root.
    std::array<Vec2, kFormationRows> turnMove{}, turnFacing{};
    std::array<bool, kFormationRows> turnKept{};
    // The box of the last walked rows' ends met an obstacle cell: the next
    // working out walks the lines at once (either way gives the same rows).
    bool boxBlocked = false;
    // The length of each row's last move against its previous point (the
    // length is the move's alone): a row lagging steadily asks no root.
    std::array<Vec2, kFormationRows> lengthMove{};
    std::array<int32_t, kFormationRows> moveLength{};
    std::array<bool, kFormationRows> lengthKept{};
    // No row turned: the facings out are the facings in (a step that puts the
    // rows back found its facings so and leaves them).
    bool facingsKept = false;
    // The cell of each row's target (its flags tell marked ground).
    std::array<CellSpanMemo, kFormationRows> targetCells{};
    // Every row's target is its previous point (no row moves), the unit's speed
    // is at least none and the group speed the rows were made at was at least
    // none or the unit's own: then no row turns and none asks the terrain at
    // any group speed of at least none (a row with no move turns only at a
    // group speed below none that is not the own speed), and the kept rows
    // stand for every such group speed.
    bool still = false;
    bool stillKnown = false;  // `still` worked out for the rows as kept
    uint64_t stillHits = 0;  // steps that put still rows back without the group speed
    // The settled figures' keeping (its id) these still rows were compared with,
    // and whether they stand on it: the previous points and targets its points,
    // the facings in its facings. Dropped with every new keeping of the rows.
    uint64_t settledSeen = 0;
    bool onSettled = false;
    // The keeping the still rows were last found standing on (0: none since
    // the rows were kept): the two answers above were both yes for it.
    uint64_t standsOn = 0;
    // Route steps that found the unit's rows (points, targets, previous points,
    // facings) on the settled figures' points and facings and wrote none of them.
    uint64_t settledRowsHits = 0;
};

// The rows' step toward their targets (the movement step), row by row: the
// last move a row stepped along with the move's length, and the speed it
// stepped at with the step that gave. The length is the move's alone and the
// step the move's and the speed's alone, so a row marching at a steady lag
// behind its target, tick after tick along the same move, asks no root and
// no division; nothing here depends on anything else, so nothing is dropped.
struct RowStepMemo {
    std::array<Vec2, kFormationRows> move{}, step{};
    std::array<int32_t, kFormationRows> length{}, speed{};
    std::array<bool, kFormationRows> lengthKept{}, stepKept{};
    uint64_t lengthHits = 0, stepHits = 0;  // answers given from the memo
    // The cell of each row's point (its terrain gives the row's speed here and
    // in the rows' turn of the route step, which asks the same points first).
    std::array<CellSpanMemo, kFormationRows> pointCells{};
};

// A straight-line answer (LineFree) under the cells of its ends, query, cells
// serial and, when the line meets an obstacle cell, the part of the walk key
// the cells between the ends may ask (keyMask).
struct LineFreeMemo {
    bool valid = false;
    bool keyed = false;
    bool free = false;
    uint32_t q = 0;
    uint32_t walkKey = 0;
    uint32_t keyMask = 0;
    uint64_t serial = 0;
    const CBtlGroundGrid* grid = nullptr;
    const GroundCell* fromCell = nullptr;
    const GroundCell* toCell = nullptr;
    uint64_t hits = 0;  // answers given from the memo
    // The cells of the last ends asked (an end keeps its cell step after step).
    CellSpanMemo fromSpan{}, toSpan{};
};

// The least and the greatest speed TableSpeedAt can give the unit on any
// ground: every terrain's factor in the unit's movement column lies between the
// column's least and greatest factor, and the speed follows the factor (up for
// a unit speed of 0 or more, down below it).
struct TableSpeedRange {
    int32_t least = 0, greatest = 0;
};
TableSpeedRange TableSpeedBounds(const CUnitFormation& u);

// Row arrays: kFormationRows points each, two 32-bit fields with no padding,
// so an array compares as bytes.
static_assert(sizeof(Vec2) == 2 * sizeof(int32_t) && std::has_unique_object_representations_v<Vec2>);
static_assert(kFormationRows == 17);
// Whether a equals ka and b equals kb, row for row: one pass of ors over the
// differences (16 bytes at a time where the processor has them), no call.
inline bool SameRowPairs(const Vec2* a, const Vec2* ka, const Vec2* b, const Vec2* kb) {
    uint64_t ta, tka, tb, tkb;
    std::memcpy(&ta, a + 16, 8), std::memcpy(&tka, ka + 16, 8), std::memcpy(&tb, b + 16, 8), std::memcpy(&tkb, kb + 16, 8);
    uint64_t all = (ta ^ tka) | (tb ^ tkb);
#if defined(__SSE2__)
    __m128i diff = _mm_setzero_si128();
#pragma GCC unroll 8
    for (int32_t k = 0; k < 16; k += 2) {
        auto load = [k](const Vec2* r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + k)); };
        diff = _mm_or_si128(diff, _mm_or_si128(_mm_xor_si128(load(a), load(ka)), _mm_xor_si128(load(b), load(kb))));
    }
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), diff);
    all |= lanes[0] | lanes[1];
#else
    for (int32_t k = 0; k < 16; ++k) {
        uint64_t x, kx, y, ky;
        std::memcpy(&x, a + k, 8), std::memcpy(&kx, ka + k, 8), std::memcpy(&y, b + k, 8), std::memcpy(&ky, kb + k, 8);
        all |= (x ^ kx) | (y ^ ky);
    }
#endif
    return all == 0;
}

// Route steps of units standing on the centre of a clear waypoint node with
// none after it, told without the walk (UpdateRoute), on this thread.
inline uint64_t& RouteStandHits() {
    thread_local uint64_t hits = 0;
    return hits;
}

// The rows' targets and facings as the literal step makes them (the unit's
// grid is g, its kUnitOnMarkedCell flag clear), through the unit's memo.
void FollowRowTargets(CUnitFormation& u, CBtlGroundGrid& g, int32_t groupSpeed);
// The same at the unit's group speed (GetGroupSpeed), asked only when the kept
// rows depend on it: still rows under the rest of their inputs stand for any
// group speed of at least none, which the speeds of the unit's side prove.
void FollowRowTargetsAtGroupSpeed(CUnitFormation& u, CBtlGroundGrid& g);
// LineFree(u, from, to, q) through the memo (q asks nothing about units).
bool KeptLineFree(const CUnitFormation& u, LineFreeMemo& memo, Vec2 from, Vec2 to, uint32_t q);
// The unit's FigureWalkKey() & mask, asking the objects only for the bits kept.
uint32_t LineWalkKeyPart(const CUnitFormation& u, uint32_t mask);

}  // namespace battle
