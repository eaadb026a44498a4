#include "battle/field/PathSearch.h"

#include <algorithm>
#include <vector>

#include "battle/field/BattleTerrain.h"

namespace battle {

namespace {

PathSearchStats g_stats;

constexpr int kNeighbours[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};

int32_t CellDistance(const GroundCell& a, const GroundCell& b) {
    return IntVectorLength((a.x - b.x) * kCellFixed, (a.y - b.y) * kCellFixed);
}

int32_t SideOf(const IPathMover* m) { return m ? m->Side() : 0; }

bool GatePassable(const CBtlGroundGrid& grid, const GroundCell& c, int32_t side) {
    const IGroundObjects* o = grid.Objects();
    if (!o || c.objectIndex == kNoObject) return true;  // a gate cell without a gate holds nobody back
    return o->IsGatePassable(c.objectIndex, side);
}

// A ramp cell the previous cell may not step into.
bool RampRefuses(const GroundCell& from, const GroundCell& to) {
    if ((to.flags & kCellRampA) && !(from.flags & kCellRampRingA)) return true;
    if ((to.flags & kCellRampB) && !(from.flags & kCellRampA)) return true;
    return false;
}

// Samples of the line between two absolute cells: sample i (1..count) is
// start + delta x i / count, rounded toward zero.
struct LineSamples {
    int sx, sy, dx, dy, count;
    LineSamples(int ax, int ay, int bx, int by, bool nearObstacle) : sx(ax), sy(ay), dx(bx - ax), dy(by - ay) {
        const int32_t length = IntVectorLength(dx, dy);
        count = length * (nearObstacle ? 3 : 2);
    }
    int X(int i) const { return count ? sx + dx * i / count : sx; }
    int Y(int i) const { return count ? sy + dy * i / count : sy; }
};

int Abs(int32_t fixed) { return CBtlGroundGrid::AbsoluteCellOf(fixed); }

}  // namespace

PathSearchStats& GetPathSearchStats() { return g_stats; }

// --- nodes and lists -------------------------------------------------------------------------

RouteNode* AllocRouteNode(CBtlGroundGrid& grid) {
    RouteNode* nodes = grid.RouteNodes();
    if (!nodes) return nullptr;
    int32_t& cursor = grid.RouteCursor();
    for (int n = 0; n < kRouteNodes; ++n) {
        const int i = (cursor + n) & (kRouteNodes - 1);
        if (!nodes[i].cell) {
            cursor = i;
            return &nodes[i];
        }
    }
    return nullptr;
}

void FreeRouteNode(RouteNode* n) {
    if (!n) return;
    *n = RouteNode{};
}

void RouteList::Init() {
    head_ = RouteNode{};
    tail_ = &head_;
    count_ = 0;
}

bool RouteList::PushFront(CBtlGroundGrid& grid, GroundCell* cell, Vec2 aim) {
    RouteNode* n = cell ? AllocRouteNode(grid) : nullptr;
    if (!n) return false;
    const Vec2 at = CBtlGroundGrid::Corner(*cell);
    *n = RouteNode{at.x, at.y, aim.x, aim.y, cell, &head_, head_.next};
    if (head_.next) head_.next->prev = n;
    else tail_ = n;
    head_.next = n;
    ++count_;
    return true;
}

bool RouteList::PushBack(CBtlGroundGrid& grid, GroundCell* cell, Vec2 aim) {
    RouteNode* n = cell ? AllocRouteNode(grid) : nullptr;
    if (!n) return false;
    const Vec2 at = CBtlGroundGrid::Corner(*cell);
    *n = RouteNode{at.x, at.y, aim.x, aim.y, cell, tail_, nullptr};
    tail_->next = n;
    tail_ = n;
    ++count_;
    return true;
}

bool RouteList::PushBackPoint(CBtlGroundGrid& grid, Vec2 point, Vec2 aim) {
    GroundCell* cell = &grid.CellOfPoint(point);
    if (!PushBack(grid, cell, aim)) return false;
    tail_->x = point.x;
    tail_->y = point.y;
    return true;
}

bool RouteList::AppendAll(CBtlGroundGrid& grid, const RouteList& other) {
    RouteNode* const oldTail = tail_;
    const int32_t oldCount = count_;
    for (RouteNode* n = other.First(); n; n = n->next) {
        if (!PushBack(grid, n->cell, {n->aimX, n->aimY})) {
            // Undo: a list is never left half copied.
            while (tail_ != oldTail) {
                RouteNode* prev = tail_->prev;
                FreeRouteNode(tail_);
                tail_ = prev;
            }
            tail_->next = nullptr;
            count_ = oldCount;
            return false;
        }
        tail_->x = n->x;
        tail_->y = n->y;
    }
    return true;
}

bool RouteList::RemoveCell(const GroundCell* cell) {
    for (RouteNode* n = head_.next; n; n = n->next) {
        if (n->cell != cell) continue;
        n->prev->next = n->next;
        if (n->next) n->next->prev = n->prev;
        else tail_ = n->prev;
        FreeRouteNode(n);
        --count_;
        return true;
    }
    return false;
}

void RouteList::Clear() {
    for (RouteNode* n = head_.next; n;) {
        RouteNode* next = n->next;
        FreeRouteNode(n);
        n = next;
    }
    Init();
}

// --- tests -----------------------------------------------------------------------------------

bool IsCellSoftBlocked(const CBtlGroundGrid& grid, const IPathMover* m, const GroundCell& c, uint32_t q) {
    // Most cells carry no unit, no gate and no orthogonal mark: nothing below could answer true.
    const bool orthogonalAsked = (q & kQuerySoftOrthogonal) && (c.flags & kCellOrthogonal);
    const bool gateAsked = (q & kQuerySoftGate) && (c.flags & kCellGate);
    if (!orthogonalAsked && !gateAsked && (!m || c.layers[2] == 0)) return false;
    if (m && m->IsExemptFromUnitBlocking()) return false;
    if ((q & kQuerySoftOrthogonal) && (c.flags & kCellOrthogonal)) return true;
    if ((q & kQuerySoftGate) && (c.flags & kCellGate) && !GatePassable(grid, c, SideOf(m))) return true;
    if (!m || c.layers[2] == 0) return false;
    const uint32_t layer = c.layers[2];
    const uint32_t ownSide = m->Side() == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    const bool otherOwn = (layer & ownSide & ~(1u << (m->UnitIndex() & 31))) != 0;
    if ((q & kQuerySoftEnemies) && (layer & m->EnemyMask())) return true;
    if ((q & kQuerySoftStrangers) && (q & kQuerySoftOwnSide)) return otherOwn;
    const bool noFriends = (layer & m->FriendsMask()) == 0;
    if ((q & kQuerySoftStrangers) && !noFriends) return true;
    if ((q & kQuerySoftOwnSide) && otherOwn && noFriends) return true;
    return false;
}

bool IsCellBlocked(const CBtlGroundGrid& grid, const IPathMover* m, const GroundCell& c, uint32_t q, int32_t level) {
    if (c.flags & kCellImpassable) return true;
    // The cheap cell tests come before the mover's questions (none of which changes anything).
    if ((q & kQueryLayer3Enemies) && c.layers[3] != 0 && m && (c.layers[3] & m->EnemyMask()) &&
        !m->IsExemptFromUnitBlocking())
        return true;
    if ((q & kQuerySoftIsHard) && IsCellSoftBlocked(grid, m, c, q)) return true;
    if (!(c.flags & kCellNearObstacle)) return false;
    if ((q & kQueryGate) && (c.flags & kCellGate) && !GatePassable(grid, c, SideOf(m))) return true;
    if ((q & kQueryLevel) && (c.level < level - 1 || c.level > level + 1)) return true;
    if (!m) return false;
    if ((c.flags & kCellRestricted) && !m->MayEnterRestricted()) return true;
    if (c.flags & (kCellSlope | kCellRampA | kCellRampB)) {
        if (q & kQueryNoSlopes) return true;
        if ((q & kQuerySlopesNeedFlag) && !m->CrossesSlopes()) return true;
    }
    if ((c.flags & kCellHq0) && m->Side() != 0) return true;
    if ((c.flags & kCellHq1) && m->Side() != 1) return true;
    if ((c.flags & kCellFort) && c.objectIndex >= 0 && c.objectIndex < 6 && grid.Objects()) {
        int32_t x, y, side, durability;
        if (grid.Objects()->FortState(c.objectIndex, x, y, side, durability) && side != m->Side() && durability > 0)
            return true;
    }
    return false;
}

int64_t GetStepCost(const CBtlGroundGrid& grid, const GroundCell& from, const GroundCell& to, const IPathMover* m,
                    uint32_t q) {
    const int64_t d = CellDistance(from, to);
    const bool closedGate = (q & kQueryCostlyGate) && (to.flags & kCellGate) && !GatePassable(grid, to, SideOf(m));
    if (closedGate || (to.flags & kCellCostly)) return d * 256;
    if (IsCellSoftBlocked(grid, m, to, q)) return d * 8;
    return d;
}

// --- line queries ----------------------------------------------------------------------------

bool FindFirstBlocked(const CBtlGroundGrid& grid, Vec2 start, Vec2 goal, Vec2& out, const IPathMover* m, uint32_t q) {
    const GroundCell& s = grid.CellAt(Abs(start.x), Abs(start.y));
    const GroundCell& g = grid.CellAt(Abs(goal.x), Abs(goal.y));
    const bool near = (s.flags & kCellNearObstacle) || (g.flags & kCellNearObstacle);
    LineSamples line(s.x, s.y, g.x, g.y, near);
    for (int i = 1; i <= line.count; ++i) {
        const GroundCell& c = grid.CellAtGrid(line.X(i), line.Y(i));
        if (IsCellBlocked(grid, m, c, q, s.level)) {
            out = CBtlGroundGrid::Corner(c);
            return true;
        }
    }
    out = goal;
    return IsCellBlocked(grid, m, g, q, s.level);
}

Vec2 AdjustTarget(const CBtlGroundGrid& grid, Vec2 target, Vec2 start, const IPathMover* m, uint32_t q) {
    const GroundCell& t = grid.CellAt(Abs(target.x), Abs(target.y));
    const GroundCell& s = grid.CellAt(Abs(start.x), Abs(start.y));
    if (&t == &s) return target;
    if (!IsCellBlocked(grid, m, t, q, s.level)) return target;
    const bool near = (t.flags & kCellNearObstacle) || (s.flags & kCellNearObstacle);
    LineSamples line(t.x, t.y, s.x, s.y, near);
    for (int i = 1; i <= line.count; ++i) {
        const GroundCell& c = grid.CellAtGrid(line.X(i), line.Y(i));
        if (!IsCellBlocked(grid, m, c, q, s.level)) return CBtlGroundGrid::Corner(c);
    }
    return target;
}

// --- the search -------------------------------------------------------------------------------

namespace {

// Puts the found cells (start to goal) into the route; false, with the route
// as it was, when the node pool runs out.
bool StoreRoute(CBtlGroundGrid& grid, UnitRoute& route, GroundCell* goalCell, Vec2 goal, Vec2 adjusted) {
    RouteList found;
    for (GroundCell* c = goalCell; c; c = c->parent)
        if (!found.PushFront(grid, c, adjusted)) {
            found.Clear();
            return false;
        }
    RouteList final;
    if (!final.PushBackPoint(grid, goal, adjusted) || !route.nodes.AppendAll(grid, found)) return false;
    if (!route.waypoints.AppendAll(grid, final)) return false;
    if (route.waypointCount < kRouteWaypoints) {
        const int i = route.waypointCount;
        route.waypointFrom[i] = i > 0 ? route.waypointTo[i - 1] : Vec2{-1, -1};
        route.waypointTo[i] = goal;
        ++route.waypointCount;
    }
    route.current = route.nodes.First();
    route.finalPoint = adjusted;
    return true;
}

// The part every search begins with: counts it, adjusts the target and
// settles the cases that need no search (start cell is the goal cell: found;
// goal blocked or either end off the ground: not found, the route cleared
// unless it is kept).
struct SearchEnds {
    bool done = false;
    bool found = false;
    Vec2 adjusted{};
    GroundCell* start = nullptr;
    GroundCell* goal = nullptr;
};

SearchEnds StartSearch(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m,
                       uint32_t q, bool keepExisting) {
    ++g_stats.searches;
    SearchEnds e;
    e.adjusted = AdjustTarget(grid, goal, start, m, q & ~kQuerySoftIsHard);
    const int sx = Abs(start.x), sy = Abs(start.y), gx = Abs(e.adjusted.x), gy = Abs(e.adjusted.y);
    e.start = &grid.CellAt(sx, sy);
    e.goal = &grid.CellAt(gx, gy);
    if (e.start == e.goal && CBtlGroundGrid::InsideAbsolute(sx) && CBtlGroundGrid::InsideAbsolute(sy)) {
        e.done = e.found = true;
        return e;
    }
    if (IsCellBlocked(grid, m, *e.goal, q & ~kQueryLevel, 0) || !CBtlGroundGrid::InsideAbsolute(sx) ||
        !CBtlGroundGrid::InsideAbsolute(sy) || !CBtlGroundGrid::InsideAbsolute(gx) ||
        !CBtlGroundGrid::InsideAbsolute(gy)) {
        if (!keepExisting) route.Clear();
        e.done = true;
    }
    return e;
}

bool AnyNeighbourBlocked(const CBtlGroundGrid& grid, const GroundCell& c, const IPathMover* m, uint32_t q) {
    for (const auto& d : kNeighbours) {
        const int nx = c.x + d[0], ny = c.y + d[1];
        if (nx < 0 || ny < 0 || nx >= kGridSize || ny >= kGridSize) continue;
        if (IsCellBlocked(grid, m, grid.CellAtGrid(nx, ny), q | kQueryLevel, c.level)) return true;
    }
    return false;
}

}  // namespace

bool FindRouteReference(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m,
                        uint32_t q, bool keepExisting) {
    const SearchEnds ends = StartSearch(grid, start, route, goal, m, q, keepExisting);
    if (ends.done) return ends.found;
    const Vec2 adjusted = ends.adjusted;
    GroundCell& s = *ends.start;
    GroundCell& g = *ends.goal;
    for (GroundCell& c : grid.Cells()) {
        c.searchState = 0;
        c.stepCost = c.g = c.h = 0;
        c.link = c.parent = nullptr;
    }
    s.searchState = 1;
    GroundCell* open = &s;
    while (true) {
        if (!open) return false;
        // The open cell with the smallest g + h, the first such in list order.
        GroundCell* best = open;
        GroundCell** bestLink = &open;
        for (GroundCell** link = &open->link; *link; link = &(*link)->link)
            if ((*link)->g + (*link)->h < best->g + best->h) {
                best = *link;
                bestLink = link;
            }
        *bestLink = best->link;
        best->link = nullptr;
        if (best == &g) break;
        best->searchState = 2;
        const bool orthogonal =
            (q & kQueryOrthogonal) || (best->flags & kCellOrthogonal) || AnyNeighbourBlocked(grid, *best, m, q);
        for (int k = 0; k < 8; k += orthogonal ? 2 : 1) {
            const int nx = best->x + kNeighbours[k][0], ny = best->y + kNeighbours[k][1];
            if (nx < 0 || ny < 0 || nx >= kGridSize || ny >= kGridSize) continue;
            GroundCell& n = grid.CellAtGrid(nx, ny);
            if (IsCellBlocked(grid, m, n, q | kQueryLevel, best->level)) continue;
            if (RampRefuses(*best, n) || n.searchState != 0) continue;
            n.stepCost = GetStepCost(grid, *best, n, m, q);
            const Vec2 corner = CBtlGroundGrid::Corner(n);
            n.h = IntVectorLength(adjusted.x - corner.x, adjusted.y - corner.y);
            n.searchState = 1;
            n.g = best->g + n.stepCost;
            n.parent = best;
            n.link = open;
            open = &n;
        }
    }
    if (!StoreRoute(grid, route, &g, goal, adjusted)) {
        ++g_stats.nodeFailures;
        route.Clear();
        return false;
    }
    return true;
}

namespace {

// The search's working state outside the cells: a visit stamp per cell (a cell
// belongs to this search only when its stamp is the current generation), its
// open or closed state, and the open cells as a heap keyed (g + h, newest first).
struct OpenEntry {
    int64_t f;
    uint32_t order;
    int32_t cell;
};
struct SearchSpace {
    std::vector<uint32_t> stamp = std::vector<uint32_t>(kGridCells, 0);
    std::vector<uint8_t> state = std::vector<uint8_t>(kGridCells, 0);
    std::vector<OpenEntry> open;
    uint32_t generation = 0;
};
thread_local SearchSpace t_space;

// The heap's order: a comes after b when its g + h is larger, or equal and
// opened earlier (a function object, so the heap's steps inline it).
struct After {
    bool operator()(const OpenEntry& a, const OpenEntry& b) const {
        return a.f > b.f || (a.f == b.f && a.order < b.order);
    }
};

}  // namespace

bool FindRoute(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m, uint32_t q,
               bool keepExisting) {
    const SearchEnds ends = StartSearch(grid, start, route, goal, m, q, keepExisting);
    if (ends.done) return ends.found;
    const Vec2 adjusted = ends.adjusted;
    GroundCell& s = *ends.start;
    GroundCell& g = *ends.goal;
    SearchSpace& sp = t_space;
    if (++sp.generation == 0) {  // wrapped: forget every stamp
        std::fill(sp.stamp.begin(), sp.stamp.end(), 0);
        sp.generation = 1;
    }
    const uint32_t gen = sp.generation;
    auto visit = [&](GroundCell& c, uint8_t state) {
        const int i = CBtlGroundGrid::Index(c.x, c.y);
        sp.stamp[static_cast<std::size_t>(i)] = gen;
        sp.state[static_cast<std::size_t>(i)] = state;
    };
    auto stateOf = [&](const GroundCell& c) -> uint8_t {
        const int i = CBtlGroundGrid::Index(c.x, c.y);
        return sp.stamp[static_cast<std::size_t>(i)] == gen ? sp.state[static_cast<std::size_t>(i)] : 0;
    };
    sp.open.clear();
    uint32_t order = 0;
    s.g = s.h = s.stepCost = 0;
    s.parent = nullptr;
    visit(s, 1);
    sp.open.push_back({0, order++, CBtlGroundGrid::Index(s.x, s.y)});
    GroundCell* cells = grid.Cells().data();
    while (true) {
        if (sp.open.empty()) return false;
        std::pop_heap(sp.open.begin(), sp.open.end(), After{});
        GroundCell* best = &cells[sp.open.back().cell];
        sp.open.pop_back();
        if (best == &g) break;
        visit(*best, 2);
        // The neighbours' blocked tests are the same question the orthogonal rule
        // asks: each is answered once (-1 not yet asked).
        int8_t blocked[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        auto isBlocked = [&](int k, const GroundCell& n) {
            if (blocked[k] < 0) blocked[k] = IsCellBlocked(grid, m, n, q | kQueryLevel, best->level) ? 1 : 0;
            return blocked[k] != 0;
        };
        bool orthogonal = (q & kQueryOrthogonal) || (best->flags & kCellOrthogonal);
        for (int k = 0; k < 8 && !orthogonal; ++k) {
            const int nx = best->x + kNeighbours[k][0], ny = best->y + kNeighbours[k][1];
            if (nx < 0 || ny < 0 || nx >= kGridSize || ny >= kGridSize) continue;
            orthogonal = isBlocked(k, grid.CellAtGrid(nx, ny));
        }
        for (int k = 0; k < 8; k += orthogonal ? 2 : 1) {
            const int nx = best->x + kNeighbours[k][0], ny = best->y + kNeighbours[k][1];
            if (nx < 0 || ny < 0 || nx >= kGridSize || ny >= kGridSize) continue;
            GroundCell& n = grid.CellAtGrid(nx, ny);
            if (isBlocked(k, n)) continue;
            if (RampRefuses(*best, n) || stateOf(n) != 0) continue;
            n.stepCost = GetStepCost(grid, *best, n, m, q);
            const Vec2 corner = CBtlGroundGrid::Corner(n);
            n.h = IntVectorLength(adjusted.x - corner.x, adjusted.y - corner.y);
            n.g = best->g + n.stepCost;
            n.parent = best;
            visit(n, 1);
            sp.open.push_back({n.g + n.h, order++, CBtlGroundGrid::Index(nx, ny)});
            std::push_heap(sp.open.begin(), sp.open.end(), After{});
        }
    }
    if (!StoreRoute(grid, route, &g, goal, adjusted)) {
        ++g_stats.nodeFailures;
        route.Clear();
        return false;
    }
    return true;
}

bool WalkStraight(CBtlGroundGrid& grid, UnitRoute& route, Vec2 start, Vec2& goal, const IPathMover* m, uint32_t q,
                  bool keepExisting) {
    GroundCell& s = grid.CellAt(Abs(start.x), Abs(start.y));
    const GroundCell* gc = &grid.CellAt(Abs(goal.x), Abs(goal.y));
    const int32_t length = IntVectorLength(gc->x - s.x, gc->y - s.y);
    if (length == 0) return false;
    if ((q & kQueryPushGoal) && m) {
        const int32_t spacing = m->Spacing() < 4 ? m->Spacing() : 4;
        const Vec2 dir = ScaleVectorToLength({goal.x - start.x, goal.y - start.y}, spacing * 10240);
        const Vec2 pushed{goal.x + dir.x, goal.y + dir.y};
        Vec2 blocked;
        if (!FindFirstBlocked(grid, goal, pushed, blocked, m, q)) {
            goal = CBtlGroundGrid::Corner(grid.CellOfPoint(pushed));
            gc = &grid.CellOfPoint(goal);
        }
    }
    RouteList walk;
    if (!walk.PushBack(grid, &s, goal)) return false;
    LineSamples line(s.x, s.y, gc->x, gc->y, (s.flags & kCellNearObstacle) != 0);
    GroundCell* prev = &s;
    for (int i = 1; i <= line.count; ++i) {
        GroundCell& c = grid.CellAtGrid(line.X(i), line.Y(i));
        if (&c == prev) continue;
        if (RampRefuses(*prev, c) || IsCellBlocked(grid, m, c, q | kQueryLevel, prev->level)) {
            if (walk.Count() > 1) {
                const Vec2 from = CBtlGroundGrid::Corner(*prev);
                if (!route.nodes.AppendAll(grid, walk)) return false;
                return FindRoute(grid, from, route, goal, m, q, true);
            }
            return FindRoute(grid, start, route, goal, m, q, keepExisting);
        }
        if (!walk.PushBack(grid, &c, goal)) {
            ++g_stats.nodeFailures;
            return false;
        }
        prev = &c;
    }
    if (!keepExisting) route.Clear();
    RouteList final;
    if (!final.PushBackPoint(grid, goal, goal) || !route.nodes.AppendAll(grid, walk) ||
        !route.waypoints.AppendAll(grid, final)) {
        ++g_stats.nodeFailures;
        route.Clear();
        return false;
    }
    if (route.waypointCount < kRouteWaypoints) {
        const int i = route.waypointCount;
        route.waypointFrom[i] = i > 0 ? route.waypointTo[i - 1] : Vec2{-1, -1};
        route.waypointTo[i] = goal;
        ++route.waypointCount;
    }
    route.current = route.nodes.First();
    route.finalPoint = goal;
    return true;
}

// --- reachability ----------------------------------------------------------------------------

namespace {

struct WalkFacts {
    bool solid = false, wet = false, slope = false;
};

WalkFacts WalkFactsOf(const CBtlGroundGrid& grid, const GroundCell& a, const GroundCell& b) {
    WalkFacts f;
    const bool near = (a.flags & kCellNearObstacle) || (b.flags & kCellNearObstacle);
    LineSamples line(a.x, a.y, b.x, b.y, near);
    for (int i = 0; i <= line.count; ++i) {
        const GroundCell& c = grid.CellAtGrid(line.X(i), line.Y(i));
        if (!(c.flags & kCellNearObstacle)) continue;
        if (c.flags & kCellSolid) f.solid = true;
        if (c.flags & (kCellRestricted | kCellGate)) f.wet = true;
        if (c.flags & kCellSlope) f.slope = true;
    }
    return f;
}

}  // namespace

bool CanReachCell(const CBtlGroundGrid& grid, const GroundCell& a, const GroundCell& b, int32_t* range) {
    if (&a == &b) return true;
    const WalkFacts f = WalkFactsOf(grid, a, b);
    if (f.solid) return false;
    if (f.slope && grid.Terrain()) {
        const BattleTerrain& t = *grid.Terrain();
        if (t.Height(a.x + kGridFirst, a.y + kGridFirst) < t.Height(b.x + kGridFirst, b.y + kGridFirst)) return false;
    }
    if (a.area == b.area) {
        if (f.wet && !(a.flags & kCellRestricted) && !(b.flags & (kCellRestricted | kCellGate)) && !(a.flags & kCellGate))
            return false;
    } else if (!(a.flags & kCellRestricted) && !(b.flags & kCellRestricted)) {
        return false;
    }
    if (range && !(a.flags & kCellRestricted) && (b.flags & kCellRestricted)) *range = 307200;
    return true;
}

bool CanPassCells(const CBtlGroundGrid& grid, const GroundCell& a, const GroundCell& b) {
    if (&a == &b) return true;
    const bool near = (a.flags & kCellNearObstacle) || (b.flags & kCellNearObstacle);
    LineSamples line(a.x, a.y, b.x, b.y, near);
    const bool endsWet = (a.flags & kCellRestricted) || (b.flags & kCellRestricted);
    const bool endsSlope = (a.flags & kCellSlope) || (b.flags & kCellSlope);
    for (int i = 0; i <= line.count; ++i) {
        const GroundCell& c = grid.CellAtGrid(line.X(i), line.Y(i));
        if (!(c.flags & kCellNearObstacle)) continue;
        if (c.flags & kCellSolid) return false;
        if ((c.flags & kCellRestricted) && !endsWet) return false;
        if ((c.flags & kCellSlope) && !endsSlope) return false;
    }
    const int32_t d = a.level - b.level;
    return d >= -1 && d <= 1;
}

}  // namespace battle
