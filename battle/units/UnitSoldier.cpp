#include "battle/units/UnitSoldier.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/units/RouteFollow.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitMovement.h"
#include "data/records/Military.h"
#include "graphics/sprite/AnimeRecord.h"
#include "platform/Clock.h"
#include "battle/core/BattleRandom.h"

namespace battle {

namespace {

constexpr int8_t kAnimationRows[kImageKinds][kAnimations] = {
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 3, 7, 2}, {0, 1, 2, 6, 4, 1, 6, 7, 6},
    {0, 0, 0, 3, 4, 0, 3, 7, 3}, {0, 0, 0, 6, 4, 0, 6, 7, 6}, {0, 1, 2, 3, 4, 1, 3, 7, 2},
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 6, 4, 1, 6, 7, 6}, {0, 1, 2, 3, 4, 1, 0, 7, 2},
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 0, 7, 2},
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 3, 7, 2}, {0, 1, 2, 3, 4, 1, 6, 7, 3},
};

// Three-figure offsets around the soldier position (20 battlefield units).
constexpr Vec2 kFigureOffsets[3] = {{-20480, 0}, {20480, 20480}, {20480, -20480}};

// The soldier's ground tests: the line tests and the route search (slopes
// only with the unit's flag, gates, levels; the search orthogonal too), and
// the figures' spot test (gates and levels).
constexpr uint32_t kSoldierLineQuery = kQuerySlopesNeedFlag | kQueryGate | kQueryLevel;      // 4416
constexpr uint32_t kSoldierRouteQuery = kSoldierLineQuery | kQueryOrthogonal;                 // 4544
constexpr uint32_t kFigureSpotQuery = kQueryGate | kQueryLevel;                                // 320
static_assert(kSoldierLineQuery == 4416 && kSoldierRouteQuery == 4544 && kFigureSpotQuery == 320);
// A catching-up soldier whose dash point lies farther than this from it is placed back.
constexpr int32_t kDashLimit = 500000;
// A soldier farther than this from its unit's position jumps there (500 battlefield units).
constexpr int32_t kJumpLimit = 512000;
// A soldier farther than this from its next point is far from its slot (100 battlefield units).
constexpr int32_t kFarLimit = 102400;
// The least speed of a hurrying soldier.
constexpr int32_t kHurrySpeed = 15360;
// How far ahead the obstacle look goes (50 battlefield units).
constexpr int32_t kLookAhead = 51200;
// Cells whose ground makes an obstacle look worth a route: restricted ground,
// the 0x10000 terrain kinds and costly ground.
constexpr uint32_t kRouteGround = kCellRestricted | kCellKind10000 | kCellCostly;

Vec2 Add(Vec2 a, Vec2 b) { return {WrapAdd32(a.x, b.x), WrapAdd32(a.y, b.y)}; }
Vec2 Sub(Vec2 a, Vec2 b) { return {WrapSub32(a.x, b.x), WrapSub32(a.y, b.y)}; }

// Whether a cell is blocked as seen from another (at the level of the first);
// never when both are the same cell.
bool IsCellBlockedFromCell(const CBtlGroundGrid& g, const GroundCell& from, const GroundCell& to, const IPathMover* m,
                           uint32_t q) {
    return &from != &to && IsCellBlocked(g, m, to, q, from.level);
}

// p moved toward target by at most step (landing on it when within reach).
Vec2 StepAtMost(Vec2 p, Vec2 target, int32_t step) {
    const Vec2 d = Sub(target, p);
    const int32_t len = IntVectorLength(d.x, d.y);
    return len > step ? Add(p, ScaleVector(d, step, len)) : target;
}

// StepAtMost without the root where the move lands: the length's test by
// the squares, the root only for a move that goes its full step.
Vec2 StepAtMostKept(Vec2 p, Vec2 target, int32_t step) {
    const Vec2 d = Sub(target, p);
    if (VectorLengthAtMost(d.x, d.y, step)) return target;
    return Add(p, ScaleVector(d, step, IntVectorLength(d.x, d.y)));
}

}  // namespace

int32_t FiguresOfImageKind(int32_t k) {
    switch (k) {
        case 1: case 3: case 4: case 5: case 8: case 9: case 10: case 11: case 13: return 1;
        default: return 3;
    }
}
bool IsRangedImageKind(int32_t k) { return k == 2 || k == 7; }
bool IsSiegeImageKind(int32_t k) { return k == 9 || k == 10; }

int32_t AnimationRow(int32_t imageKind, int32_t animation) {
    if (imageKind < 0 || imageKind >= kImageKinds || animation < 0 || animation >= kAnimations) return -1;
    return kAnimationRows[imageKind][animation];
}

int32_t FindAnimationFrameIndex(int32_t direction, const AnimationTable& table, int32_t row, int32_t time, bool loop) {
    if (direction < 0 || direction >= table.columns || row < 0) return -1;
    const std::size_t list = static_cast<std::size_t>(direction) + static_cast<std::size_t>(row) * table.columns;
    if (list >= table.lists.size()) return -1;
    const auto [first, count] = table.lists[list];
    if (count <= 0 || first < 0 || static_cast<std::size_t>(first) + count > table.frames.size()) return -1;
    const AnimationFrame* frames = &table.frames[static_cast<std::size_t>(first)];
    const int32_t i = FindFrameAtTime(count, time, loop, [frames](int32_t k) { return int64_t{frames[k].endTime}; });
    return i < 0 ? -1 : first + i;
}

bool FindAnimationFrame(int32_t direction, const AnimationTable& table, int32_t row, int32_t time, bool loop,
                        AnimationFrame& out) {
    const int32_t i = FindAnimationFrameIndex(direction, table, row, time, loop);
    if (i < 0) return false;
    out = table.frames[static_cast<std::size_t>(i)];
    return true;
}

int32_t TurnToward(int32_t d, int32_t t) {
    const int32_t a = (((t - d + 18) % 12) + 12) % 12;
    if (a == 6) return d;
    return a < 6 ? (d + 11) % 12 : (d + 1) % 12;
}

int32_t TurnTowardQuick(int32_t d, int32_t t) {
    if (static_cast<uint32_t>(d) >= 12u || static_cast<uint32_t>(t) >= 12u) return TurnToward(d, t);
    // t - d + 18 lies within 7-29: its remainder by 12 is it less 0, 12 or 24.
    int32_t a = t - d + 18;
    a -= a >= 24 ? 24 : a >= 12 ? 12 : 0;
    if (a == 6) return d;
    return a < 6 ? (d == 0 ? 11 : d - 1) : (d == 11 ? 0 : d + 1);
}

void CUnitSoldier::Touch() {
    if (unit) ++unit->figureRevision;
}

void CUnitSoldier::Reset() {
    Touch();
    display = next = previous = position = cell = velocity = acceleration = dashPoint = Vec2{};
    figureCount = 3;
    figures = {};
    imageKind = 0;
    imageSet = -1;
    troopKind = -1;
    animation = requestedAnimation = 0;
    loop = requestedLoop = 1;
    animationTimer = finished = hitFired = 0;
    state = 0;
    rear = frontLine = false;
    previousAlpha = alpha = targetAlpha = tint = 0;
    unit = nullptr;
    target = nullptr;
    pressure = 0;
    side = 0;
    row = column = 0;
    isLeader = isSiege = isSpare = parked = false;
    targetMemo = {};
    cellMemo = {};
    route.Clear();
}

int32_t CUnitSoldier::Setup(int32_t kind, CUnitFormation* owner, int32_t troop, int32_t figureNumber) {
    Reset();
    unit = owner;
    side = owner ? owner->side : 0;
    troopKind = troop;
    figureCount = FiguresOfImageKind(kind);
    SelectImageSet(kind);
    // Phases, offsets and mirror flags only change how figures look: their
    // draws are keyed by the time and never reach a rule.
    const int32_t slot = owner ? owner->unitIndex : 0;
    const int32_t now = static_cast<int32_t>(platform::NowMs());
    for (int f = 0; f < figureCount; ++f) {
        SoldierFigure& g = figures[static_cast<std::size_t>(f)];
        g.phase = BattleRandom(500, slot, figureNumber * 3 + f, now, 0);
        if (kind != 3 && kind != 4) {
            g.randomOffset.x = 5120 - BattleRandom(10240, slot, figureNumber * 3 + f, now, 1);
            g.randomOffset.y = 5120 - BattleRandom(10240, slot, figureNumber * 3 + f, now, 2);
            g.mirror = BattleRandom(1, slot, figureNumber * 3 + f, now, 3);
        }
    }
    PlaceAt(Vec2{}, Vec2{0x8000, 0});
    return 1;
}

void CUnitSoldier::SelectImageSet(int32_t kind) {
    imageKind = kind;
    // The image set itself is the presentation's.
}

void CUnitSoldier::PlaceAt(Vec2 p, Vec2 facing) {
    Touch();
    display = next = previous = position = p;
    cell = {(p.x >> 10) / 50, (p.y >> 10) / 50};
    const int32_t direction = VectorToDirection12(facing.x, facing.y);
    const CBtlGroundGrid* grid = unit && unit->context ? unit->context->grid : nullptr;
    for (int f = 0; f < figureCount; ++f) {
        SoldierFigure& g = figures[static_cast<std::size_t>(f)];
        g.direction = direction;
        Vec2 spot = p;
        if (figureCount > 1) {
            spot = {WrapAdd32(WrapAdd32(p.x, kFigureOffsets[f].x), g.randomOffset.x),
                    WrapAdd32(WrapAdd32(p.y, kFigureOffsets[f].y), g.randomOffset.y)};
            if (grid && grid->IsBuilt()) {
                const GroundCell& c = grid->CellAt(CBtlGroundGrid::AbsoluteCellOf(spot.x),
                                                   CBtlGroundGrid::AbsoluteCellOf(spot.y));
                if (IsCellBlocked(*grid, nullptr, c, 320, c.level)) spot = p;
            }
        }
        g.previous = g.current = g.display = spot;
    }
    state &= ~kSoldierCatchingUp;
}

void CUnitSoldier::MarkFallen() {
    state |= kSoldierFallen;
    state &= ~(kSoldierDying | kSoldierCatchingUp);
    previous = position;
    Touch();
}

int32_t CUnitSoldier::Revive() {
    if (!(state & (kSoldierDying | kSoldierFallen))) return 0;
    state &= ~(kSoldierDying | kSoldierFallen | kSoldierCatchingUp);
    for (SoldierFigure& g : figures) g.depth = 0;
    Vec2 at = position;
    if (unit && unit->leaderSoldier) at = unit->leaderSoldier->previous;
    PlaceAt(at, Vec2{0x8000, 0});
    if (!(state & kSoldierAlwaysStrikes) && unit && (unit->flags & kUnitKindChanged)) {
        state &= ~kSoldierReadyToShoot;
        const UnitContext* ctx = unit->context;
        SelectImageSet(GetTroopKindFacts(ctx ? ctx->troopKinds : nullptr, unit->troopKind).figureCode);
    }
    return 1;
}

void CUnitSoldier::CountPressure() {
    if (!target || target->GetKind() != kBtlObjSoldier) return;
    auto* s = static_cast<CUnitSoldier*>(target);
    if (s->state & (kSoldierDying | kSoldierFallen | kSoldierOutOfAction)) return;
    ++s->pressure;
}

void CUnitSoldier::DashToward(Vec2 point) {
    dashPoint = point;
    state |= kSoldierCatchingUp;
    Touch();
}

void CUnitSoldier::EndRoute() {
    state &= ~kSoldierOnRoute;
    route.Clear();
}

void CUnitSoldier::StepMovement(Vec2 t, int32_t limit) {
    CUnitFormation* const u = unit;
    std::optional<UnitMover> mover;
    if (u) mover.emplace(*u);
    SoldierStepShared shared;
    shared.grid = u ? UnitGrid(*u) : nullptr;
    shared.mover = mover ? &*mover : nullptr;
    shared.literal = u && u->context && u->context->literalSteps;
    shared.facing = u ? u->facing : Vec2{0x8000, 0};
    shared.facingAngle = u ? u->facingAngle : VectorToDirection12(shared.facing.x, shared.facing.y);
    StepMovement(t, limit, shared);
}

void CUnitSoldier::StepMovement(Vec2 t, int32_t limit, const SoldierStepShared& shared) {
    if (shared.literal)
        StepMovementAs<true>(t, limit, shared);
    else
        StepMovementAs<false>(t, limit, shared);
}

template <bool Literal>
void CUnitSoldier::StepMovementAs(Vec2 t, int32_t limit, const SoldierStepShared& shared) {
    Touch();
    CUnitFormation* const u = unit;
    CBtlGroundGrid* const g = shared.grid;
    constexpr bool literal = Literal;
    const IPathMover* const m = shared.mover;
    auto cellOf = [&](Vec2 p) -> GroundCell& { return literal ? g->CellOfPoint(p) : cellMemo.Get(*g, p); };
    const Vec2 unitFacing = shared.facing;
    const int32_t facingAngle = shared.facingAngle;
    // 1. Far is worked out anew; a catching-up soldier sent too far is placed back.
    state &= ~kSoldierFar;
    if ((state & kSoldierCatchingUp) && BattleDistance(dashPoint, previous) > kDashLimit) PlaceAt(previous, unitFacing);
    // 2.
    previous = position;
    for (SoldierFigure& f : figures) f.previous = f.current;
    // 3. On its point the soldier only turns where it stands.
    if (position == t) {
        for (int i = 0; i < figureCount; ++i) {
            SoldierFigure& f = figures[static_cast<std::size_t>(i)];
            f.direction = TurnToward(f.direction, StandDirection(f, facingAngle));
            f.display = f.current;
        }
        state &= ~kSoldierCatchingUp;
        next = display = t;
        return;
    }
    // 4. Too far from its unit, it jumps there and fades in anew. (Either way
    // the cell is written again below: the literal steps alone write it here.)
    if (literal) cell = {(previous.x >> 10) / 50, (previous.y >> 10) / 50};
    // Beyond the limit is not below the limit and one, asked without the root outside the literal steps.
    if (u && (literal ? BattleDistance(previous, u->position) > kJumpLimit
                      : !BattleDistanceBelow(previous, u->position, kJumpLimit + 1))) {
        PlaceAt(u->position, unitFacing);
        previousAlpha = alpha = targetAlpha = 0;
        return;
    }
    // 5. The route round an obstacle: dropped once the straight way is free,
    // searched toward the unit when the way ahead is blocked near an obstacle.
    Vec2 aim = t;
    const GroundCell* here = g ? &cellOf(previous) : nullptr;
    if (g) {
        Vec2 out;
        if (state & kSoldierOnRoute) {
            if (!FindFirstBlocked(*g, previous, t, out, m, kSoldierLineQuery)) EndRoute();
        } else if ((here->flags & kCellNearObstacle) &&
                   ((here->flags & kRouteGround) ||
                    IsCellBlockedFromCell(*g, *here, g->CellOfPoint(Add(previous, ScaleVectorToLength(Sub(t, previous), kLookAhead))),
                                          m, kSoldierLineQuery)) &&
                   FindFirstBlocked(*g, previous, t, out, m, kSoldierLineQuery)) {
            // The soldier's route-mode bit (0x800) names the kept-route ring
            // the search asks first and keeps its route in.
            route.Clear();
            const int32_t ring = static_cast<int32_t>(state & kSoldierRouteMode);
            if (FindRoute(*g, previous, route, u->position, m, kSoldierRouteQuery, false, ring)) {
                state |= kSoldierOnRoute;
                route.current = route.nodes.First();
            } else {
                route.Clear();
            }
        }
        if (state & kSoldierOnRoute) {
            for (RouteNode* n = route.nodes.First(); n; n = n->next)
                if (n->cell == here) {
                    route.current = n;
                    break;
                }
            for (RouteNode* n = route.current; n && n->next && n->next->cell; n = route.current) {
                const GroundCell& c = *n->next->cell;
                const int32_t dx = c.x - here->x, dy = c.y - here->y;
                const int32_t d2 = dx * dx + dy * dy;
                const bool close = (n->cell && (n->cell->flags & kCellNearObstacle))
                                       ? d2 <= 1
                                       : d2 <= 4 && !FindFirstBlocked(*g, previous, CellCentre(c), out, m, kSoldierLineQuery);
                if (!close) break;
                route.current = n->next;
            }
            if (route.current && route.current->cell)
                aim = CellCentre(*route.current->cell);
            else if (route.nodes.Count() == 0)
                EndRoute();
        }
    }
    // 6.
    const Vec2 d = Sub(aim, previous);
    const int32_t length = IntVectorLength(d.x, d.y);
    if (length > kFarLimit) state |= kSoldierFar;
    // 7. The speed of the ground; a far, routed or catching-up soldier hurries.
    int32_t n = u ? TableSpeedOfTerrain(*u, here ? here->terrainType : 0) : limit;
    const bool hurries = u && !(u->flags & kUnitPushed) && (state & (kSoldierFar | kSoldierOnRoute | kSoldierCatchingUp));
    n = hurries ? std::max(n, kHurrySpeed) : std::min(n, limit);
    n = std::max(n, 0);
    state |= kSoldierRunning;
    // 8. Far from the point it speeds up (the velocity at most the speed);
    // within two steps it slows to a quarter and lands within a quarter.
    // Scaling to a length divides by the vector's own length: outside the
    // literal steps the length already worked out is taken again (the same
    // quotients, ScaleVectorToLength being ScaleVector by IntVectorLength).
    Vec2 to;
    if (int64_t{length} > 2 * int64_t{n}) {
        acceleration = literal ? ScaleVectorToLength(d, n / 2) : ScaleVector(d, n / 2, length);
        velocity = Add(velocity, acceleration);
        if (state & kSoldierCatchingUp) {
            velocity = ScaleVectorToLength(acceleration, n);
        } else if (literal) {
            if (IntVectorLength(velocity.x, velocity.y) > n) velocity = ScaleVectorToLength(velocity, n);
        } else if (const int32_t speed = IntVectorLength(velocity.x, velocity.y); speed > n) {
            velocity = ScaleVector(velocity, n, speed);
        }
        to = Add(previous, velocity);
    } else {
        acceleration = {};
        if (length > n / 4) {
            velocity = literal ? ScaleVectorToLength(d, n / 4) : ScaleVector(d, n / 4, length);
            to = Add(previous, velocity);
        } else {
            to = aim;
        }
    }
    // 9. Near an obstacle each axis of the step is tried from the soldier's cell.
    if (g && (here->flags & kCellNearObstacle)) {
        state &= ~kSoldierRunning;
        auto blocked = [&](Vec2 p) { return IsCellBlockedFromCell(*g, *here, g->CellOfPoint(p), m, kSoldierLineQuery); };
        int32_t sx = WrapSub32(to.x, previous.x), sy = WrapSub32(to.y, previous.y);
        if (blocked({WrapAdd32(previous.x, sx), previous.y})) sx = 0, state &= ~kSoldierCatchingUp;
        if (blocked({previous.x, WrapAdd32(previous.y, sy)})) sy = 0, state &= ~kSoldierCatchingUp;
        to = {WrapAdd32(previous.x, sx), WrapAdd32(previous.y, sy)};
        if (blocked(to)) {
            to = previous;
            state &= ~kSoldierCatchingUp;
        }
    }
    position = to;
    next = aim;
    display = position;
    cell = {(position.x >> 10) / 50, (position.y >> 10) / 50};
    // 10. The figures walk to their spots round the soldier (on it where a spot is blocked).
    const GroundCell* now = g ? &cellOf(position) : nullptr;
    for (int i = 0; i < figureCount; ++i) {
        SoldierFigure& f = figures[static_cast<std::size_t>(i)];
        Vec2 spot = Add(position, f.randomOffset);
        if (figureCount > 1) spot = Add(spot, kFigureOffsets[i]);
        if (now) {
            const GroundCell& sc = g->CellOfPoint(spot);
            // A cell neither impassable nor near an obstacle is free for any mover and query.
            if ((sc.flags & (kCellImpassable | kCellNearObstacle)) &&
                IsCellBlockedFromCell(*g, *now, sc, m, kFigureSpotQuery))
                spot = position;
        }
        const Vec2 from = f.current;
        f.current = literal ? StepAtMost(from, spot, n) : StepAtMostKept(from, spot, n);
        const Vec2 moved = Sub(f.current, from);
        const int32_t toward =
            moved.x != 0 || moved.y != 0
                ? (literal ? VectorToDirection12(moved.x, moved.y) : VectorToDirection12ByProducts(moved.x, moved.y))
                : StandDirection(f, facingAngle);
        f.direction = literal ? TurnToward(f.direction, toward) : TurnTowardQuick(f.direction, toward);
        f.display = f.current;
    }
}

void CUnitSoldier::RequestAnimation(int32_t a, int32_t l) {
    requestedAnimation = a;
    requestedLoop = l;
}

void CUnitSoldier::Fall() {
    const bool running = unit && unit->context && unit->context->scene && !unit->context->scene->paused;
    if (running) {
        state |= kSoldierFallen;
        state &= ~kSoldierCatchingUp;
        previous = position;
        Touch();
    }
}

}  // namespace battle
