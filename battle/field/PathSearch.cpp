#include "battle/field/PathSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/field/BattleTerrain.h"
#include "battle/field/RouteQueue.h"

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
    int32_t& ready = grid.RouteNodesReady();
    // The cursor always lies below the ready mark (or both are 0), so walking
    // from it meets the first never-written node exactly at the mark, before
    // the walk wraps: the first free node in ring order is the same as if the
    // whole pool had been written free at the build.
    for (int n = 0; n < kRouteNodes; ++n) {
        const int i = (cursor + n) & (kRouteNodes - 1);
        if (i >= ready) {
            for (; ready <= i; ++ready) new (&nodes[ready]) RouteNode{};
            cursor = i;
            return &nodes[i];
        }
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

namespace {

// Whether the grid's pool holds at least n free nodes: the never-written
// ones past the ready mark and those given back below it, counted from the
// cursor on (where the walk that takes them begins) and then from the start.
bool HasFreeRouteNodes(CBtlGroundGrid& grid, int32_t n) {
    const RouteNode* nodes = grid.RouteNodes();
    if (!nodes) return n <= 0;
    const int32_t ready = grid.RouteNodesReady();
    const int32_t cursor = std::min(grid.RouteCursor(), ready);
    n -= kRouteNodes - ready;
    // Four nodes a step (counting past n changes no answer), the rest one by one.
    auto countFree = [&](int32_t from, int32_t to) {
        int32_t i = from;
        for (; i + 4 <= to && n > 0; i += 4)
            n -= static_cast<int32_t>(nodes[i].cell == nullptr) + static_cast<int32_t>(nodes[i + 1].cell == nullptr) +
                 static_cast<int32_t>(nodes[i + 2].cell == nullptr) + static_cast<int32_t>(nodes[i + 3].cell == nullptr);
        for (; i < to && n > 0; ++i) n -= nodes[i].cell == nullptr ? 1 : 0;
    };
    countFree(cursor, ready);
    countFree(0, cursor);
    return n <= 0;
}

}  // namespace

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

bool RouteList::PushBackCells(CBtlGroundGrid& grid, const int16_t* lastFirst, std::size_t count, Vec2 aim) {
    RouteNode* const nodes = grid.RouteNodes();
    if (!nodes) return count == 0;
    GroundCell* const cells = grid.Cells().data();
    int32_t& cursor = grid.RouteCursor();
    int32_t& ready = grid.RouteNodesReady();
    // AllocRouteNode's walk, carried on from each node taken (now in use, so
    // the next walk passes it) instead of begun anew.
    int32_t i = cursor;
    for (std::size_t j = count; j-- > 0;) {
        for (int n = 0;; ++n, i = (i + 1) & (kRouteNodes - 1)) {
            if (n == kRouteNodes) return false;
            if (i >= ready) {
                for (; ready <= i; ++ready) new (&nodes[ready]) RouteNode{};
                break;
            }
            if (!nodes[i].cell) break;
        }
        cursor = i;
        RouteNode* const node = &nodes[i];
        GroundCell* const cell = &cells[lastFirst[j]];
        const Vec2 at = CBtlGroundGrid::Corner(*cell);
        *node = RouteNode{at.x, at.y, aim.x, aim.y, cell, tail_, nullptr};
        tail_->next = node;
        tail_ = node;
        ++count_;
    }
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

// The end of storing a route: the goal and the leg's last node in the
// waypoint table (while it has room), the first node current and the final point.
bool FinishRoute(UnitRoute& route, Vec2 goal, Vec2 adjusted) {
    if (route.waypointCount < kRouteWaypoints) {
        const int i = route.waypointCount;
        route.waypointFrom[i] = i > 0 ? route.waypointTo[i - 1] : Vec2{-1, -1};
        route.waypointTo[i] = goal;
        route.legEnd[i] = route.nodes.Last();
        ++route.waypointCount;
    }
    route.current = route.nodes.First();
    route.finalPoint = adjusted;
    return true;
}

// Puts the found cells (start to goal) into the route; false when the node
// pool runs out (the caller clears the route).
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
    return FinishRoute(route, goal, adjusted);
}

// StoreRoute for cells given by grid index, goal first, with the nodes built
// in place. StoreRoute holds the cells found and the final point in lists of
// their own while it copies them into the route, so it runs out of nodes
// unless twice the route's cells and two more are free: this asks the pool
// for as many first, and then fills the route with the same nodes.
bool StoreRouteCells(CBtlGroundGrid& grid, UnitRoute& route, const int16_t* goalFirst, std::size_t count, Vec2 goal,
                     Vec2 adjusted) {
    if (!HasFreeRouteNodes(grid, static_cast<int32_t>(2 * count + 2))) return false;
    route.nodes.PushBackCells(grid, goalFirst, count, adjusted);
    route.waypoints.PushBackPoint(grid, goal, adjusted);
    return FinishRoute(route, goal, adjusted);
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

// The ring a cache index names: 0 the first, any other value but
// kNoRouteCache the second (a caller may pass a mode bit as it stands).
RouteRing* RingOfIndex(RouteRings* rings, int32_t cacheIndex) {
    if (!rings || cacheIndex == kNoRouteCache) return nullptr;
    return &rings->ring[cacheIndex == 0 ? 0 : 1];
}

// A kept route from the start's cell to the adjusted goal's cell, of the
// grid's cache or else of the mover's own, copied into the route as a search
// would leave it (the lists replaced, or the route's legs kept and this one
// added, the waypoint recorded, the first node current) but with the final
// point at the goal cell's corner. False when none is kept, or when the pool
// cannot hold the copy (the caller searches).
bool TakeKeptRoute(CBtlGroundGrid& grid, UnitRoute& route, const SearchEnds& e, const IPathMover* m,
                   int32_t cacheIndex, bool keepExisting) {
    const int32_t from = CBtlGroundGrid::Index(e.start->x, e.start->y);
    const int32_t to = CBtlGroundGrid::Index(e.goal->x, e.goal->y);
    const KeptRoute* r = RingOfIndex(&grid.RouteCaches(), cacheIndex)->Find(grid.BuildSerial(), from, to);
    if (!r && m)
        if (const RouteRing* own = RingOfIndex(m->OwnRouteRings(), cacheIndex))
            r = own->Find(grid.BuildSerial(), from, to);
    if (!r || !HasFreeRouteNodes(grid, static_cast<int32_t>(r->cells.size()) + 1)) return false;
    if (!keepExisting) route.Clear();
    route.nodes.PushBackCells(grid, r->cells.data(), r->cells.size(), r->aim);
    route.waypoints.PushBackPoint(grid, r->waypoint, r->aim);
    ++g_stats.keptRoutesTaken;
    return FinishRoute(route, r->waypoint, CBtlGroundGrid::Corner(*e.goal));
}

// Stores the leg a search just added to the route (the nodes after the first
// `before`) in the grid's cache and the mover's own.
// One route kept for every call: its cells keep their room.
thread_local KeptRoute t_keptRoute;
void KeepFoundRoute(CBtlGroundGrid& grid, const UnitRoute& route, int32_t before, Vec2 goal, Vec2 adjusted,
                    const IPathMover* m, int32_t cacheIndex) {
    KeptRoute& kept = t_keptRoute;
    kept.waypoint = goal;
    kept.aim = adjusted;
    kept.cells.clear();
    kept.cells.reserve(std::max(kKeptRouteRoom, static_cast<std::size_t>(std::max(0, route.nodes.Count() - before))));
    int32_t k = 0;
    for (const RouteNode* n = route.nodes.First(); n; n = n->next, ++k)
        if (k >= before && n->cell) kept.cells.push_back(static_cast<int16_t>(CBtlGroundGrid::Index(n->cell->x, n->cell->y)));
    if (kept.cells.empty()) return;
    std::reverse(kept.cells.begin(), kept.cells.end());  // goal first
    RingOfIndex(&grid.RouteCaches(), cacheIndex)->Push(grid.BuildSerial(), kept);
    if (m)
        if (RouteRing* own = RingOfIndex(m->OwnRouteRings(), cacheIndex)) own->Push(grid.BuildSerial(), kept);
    ++g_stats.keptRoutesStored;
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
                        uint32_t q, bool keepExisting, int32_t cacheIndex) {
    const SearchEnds ends = StartSearch(grid, start, route, goal, m, q, keepExisting);
    if (ends.done) return ends.found;
    if (cacheIndex != kNoRouteCache && TakeKeptRoute(grid, route, ends, m, cacheIndex, keepExisting)) return true;
    const int32_t before = route.nodes.Count();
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
    if (cacheIndex != kNoRouteCache) KeepFoundRoute(grid, route, before, goal, adjusted, m, cacheIndex);
    return true;
}

// --- the fast search ---------------------------------------------------------------------------
//
// FindRoute opens and closes the same cells in the same order as the literal
// search, so it finds the same route; it only answers the questions faster:
//  - what the cell tests ask of the ground, the mover's kind and the objects'
//    state (walls, level steps, ramps, closed gates, standing foreign forts and
//    headquarters, restricted ground, slopes) is worked out once per grid build
//    and combination of those facts, as a few bits per cell and masks of the
//    neighbours a cell may step to; only the unit layers are read from the
//    cells during a search, and only when the query asks them;
//  - the search loop reads two bytes a cell of the variant (the steps it may
//    take from the cell and what the step cost asks of it);
//  - the working fields (a visited bit, g, parent) are arrays of their own
//    and the open cells a heap of one 64-bit key each (the key a step
//    opens first takes the closed cell's place); the visited bits of a
//    cell's neighbours are read at once, so a step asks only unvisited cells;
//  - a goal the search cannot reach is answered at once: the cells no search of
//    the kind may enter split the grid into components (8-neighbour moves, the
//    level rule in either direction; ramps' entry rule, the orthogonal rule and
//    units left out, so every route stays inside one), and a goal outside the
//    start's component has no route;
//  - a flood behind costly cells is cut: cells that can no longer change the
//    route are neither popped nor kept (below).
//
// Dead cells. Take a search state: the visited cells, each opened cell's g,
// parent and opening order, the heap of the open cells' keys. A pop takes the
// least key (keys are distinct) and opens, in neighbour order, each unvisited
// neighbour its moves allow; what it opens depends on the cell's step bits,
// its neighbours' unit answers and visited bits, and a cell's cost on that
// cell alone. Call the steps a search may ever take from a cell (the variant's
// steps, no diagonal from a cell its own bits hold to the orthogonal rule) its
// static steps: the moves of a pop are among them. Let D be a set of cells
// without the goal such that from a moment M on every static step from a cell
// of D that may still pop (closed cells never pop, but the start, first)
// enters D or a cell visited at M. Then after M a pop of a D cell opens
// D cells only (visited bits never clear), so cells outside D are opened only
// by pops of cells outside D. The cut search drops the keys of D cells at M and
// marks every D cell visited, so it opens none again (a D cell's visited bit
// only decides whether a D cell opens). By induction over the whole search's pops
// after M, the cut search's heap holds exactly the keys of the whole search's
// open cells outside D, with the same g + h and orders numbered in the same
// sense (the kept cells open in the same sequence in both, the cut search
// only leaves numbers out, so they stay below the whole search's), hence the
// same least kept key. A pop of a D cell in the whole search changes nothing
// outside D; a pop of a cell X outside D is the least of all keys, so the cut
// search pops X too, with the same step bits, unit answers and visited bits of
// the neighbours outside D (the D cells the whole search opens there are dead
// in it), and opens the same cells outside D with the same g and parent in the same sequence,
// the goal at the same point. So the goal opens with the same parent chain (a
// chain cell opened after M has a parent outside D that opened identically;
// those before M are shared), and when the whole search runs out of cells
// outside D its remaining pops open D cells only: no route in both. The lemma
// applies again to the cut search with a larger D at a later moment.
//
// The sets D come from the variant's chambers (see Chambers), built the first
// time a search opens a costly cell: with the start in chamber S and the goal
// outside it, every static step from an S cell enters S, a closed cell (never
// entered) or an exit of S, so D = S once every exit of S has opened. With the
// goal in chamber C, a static step from a cell outside C and its entries can
// enter C only from an entry (chambers join every two open neighbours), so D =
// everything outside C and its entries once every entry has opened. The search
// counts the exits and entries left as costly cells open (just before each
// opens: a cell that brings a count to 0 is live under its own cut, so it
// makes no difference to the keys). With the goal on costly ground, in pool P
// (the costly cells joined to every costly neighbour, see Chambers), a static
// step into P from a cell outside it comes from a chamber's cell and enters
// one of P's shore cells (every two costly neighbours are in one pool, closed
// cells are never popped): so D = everything outside P once every shore cell
// has opened, whoever opened it, and the search to a ford no longer floods
// the whole field for the 256-fold steps into it. The goal is counted only by
// opening, which ends the search: a goal on a shore cell is never cut to. Such
// a search is not speculated on (the other shore cells would be tripwires that
// the pool's own pops open). An exit that units
// block, or that is never reached, keeps its count above 0: no cut, the same
// route. A route's part before the cut runs through cells the cut leaves dead;
// their g and parents were settled before it.
//
// The route memo stays sound: a cut search is a function of the answers it
// asks (the unit answers of the popped cells' neighbours, the soft answers of
// the cells it weighs), each of a cell it opened or a neighbour of one, all of
// which its entry notes; a repeat whose noted cells answer alike runs the same
// cut search, whose answer is the whole search's for those answers. Searches
// that ask the gates past the variant's key are not cut.
//
// The speculative cut. At a castle the start's chamber S has exits far apart
// (the cells of four gates): the cut above waits for the last of them, and
// the flood has opened most of S by then. So once the first exit has opened
// and the pops have gone a margin (a few steps) past the pop after it, at a
// moment M, S is cut as above (its keys dropped, its cells visited) though
// exits are still shut: these are the tripwires T. Take the whole search W
// and the cut run P from M on.
//  - Every cell W opens after M descends from a cell a open at M (the
//    popped one too), its g grows by at least the step's distance each step,
//    and the last step into a tripwire e costs 256 times it; the least cost
//    between two cells on an empty grid is the octile distance of the kStep
//    costs, and octile(a, p) >= octile(a, e) - |p e| for the cell p before
//    e, so W opens e with g_e >= g_a + octile(a, e) + 255 kStep[0]. The
//    open cells are taken by 8 x 8 tile (least g, box of the cells): G_e,
//    the least over the tiles of that g plus the octile distance from the
//    box, is a lower bound of g_e, and G_e + h_e of e's key.
//  - A pop of an S cell in W opens S cells and tripwires only (the exits
//    open at M are visited). A tripwire's pop opens S cells, tripwires, and
//    cells N past them: a cell n of N opens with g >= G_e + 256 |e n| when
//    it is costly; when it is cheap (or the goal) e's pop itself counts.
//    The bound B is the least over the tripwires of G_e + h_e (e with a cheap
//    cell of N or the goal beside it) or of G_e + 256 |e n| + h_n (each
//    costly n). So before W pops a key of B or more, the cells outside S and
//    T have changed only through pops of cells outside S and T, except that
//    W may have opened (set visited) tripwires and costly cells of N.
//  - P aborts when it opens a tripwire or a costly cell of N (that bit may
//    differ from W's), when it pops a key of B or more, and when it runs out
//    of cells before the goal opens (the route may lie past a tripwire); it
//    then searches again without speculating. Otherwise, by induction over
//    P's pops as in the lemma above, W makes the same pops outside S with
//    the same step bits, unit answers and visited bits of the neighbours
//    outside S (dead S cells are visited in P; in W they are either visited
//    or opened uselessly) and opens the same cells in the same sequence with
//    the same g and parents, so the goal opens at the same point with the
//    same chain (a goal that is itself an exit of S would end W at an S
//    cell's pop: no speculation then). The goal's chamber may still be cut
//    after M: at that moment W has every entry open too (P's openings are
//    W's, and no tripwire is open in P), so the lemma holds for W there with
//    a D that holds S and the tripwires, and from then on P and W cut alike:
//    the bound is no longer asked. A repeat is sound as above: P is a
//    function of the answers it asks, the abort included; an aborted run's
//    memo entry is the rerun's.
// The first exit is a pop's key plus some 256 steps away from its own key, so
// the margin only has to let the first gate's other cells open; the other
// gates' cells lie beyond 256 steps of the pops at M, and so do the cells past
// them, which the route through the first gate rarely reaches.

namespace {

// The facts that decide which cells a search may never enter.
struct ReachKey {
    bool mover = false;
    int32_t side = 0;
    bool gateQuery = false;   // closed gates block (kQueryGate)
    bool restricted = false;  // restricted ground blocks
    bool slopes = false;      // slopes and ramps block
    uint32_t forts = 0;       // standing foreign forts 0-5
    uint64_t gates = 0;       // bit j: the gate of ReachCache::gateObjects[j] is closed to the side
    friend bool operator==(const ReachKey&, const ReachKey&) = default;
};

// Cell bits of a variant: what the search asks of a cell, side by side.
constexpr uint8_t kReachClosed = 0x01;    // IsCellBlocked answers true whatever the units and levels
constexpr uint8_t kReachGateShut = 0x02;  // a gate cell whose gate is closed to the side
constexpr uint8_t kReachNear = 0x04;      // kCellNearObstacle
constexpr uint8_t kReachCostly = 0x08;    // kCellCostly
constexpr uint8_t kReachGate = 0x10;      // kCellGate
constexpr uint8_t kReachRampA = 0x20;     // kCellRampA
constexpr uint8_t kReachRampB = 0x40;     // kCellRampB
constexpr uint8_t kReachRingA = 0x80;     // kCellRampRingA

constexpr uint16_t kReachOrthogonal = 0x100;  // kCellOrthogonal

// A cell as the search sees it under a variant; bit k of the masks stands for
// the neighbour kNeighbours[k].
struct ReachCell {
    uint16_t bits = 0;
    uint8_t inGrid = 0;   // the neighbour lies on the grid
    uint8_t blocked = 0;  // IsCellBlocked answers true for the neighbour from this cell, whatever the units
    uint8_t ramp = 0;     // RampRefuses the step
};

// What the search loop reads of a cell, two bytes a cell (the whole grid in
// 32 KB, where the cells take 96): the steps it may take from the cell
// whatever the units (on the grid, not blocked, not refused by a ramp), and
// what the orthogonal rule and the step cost ask of it.
constexpr uint16_t kStepMoves = 0xFF;         // bit k: the step to kNeighbours[k]
constexpr uint16_t kStepOrthogonal = 0x100;   // kReachOrthogonal, or a neighbour blocked whatever the units
constexpr uint16_t kStepCostly = 0x200;       // kReachCostly
constexpr uint16_t kStepGate = 0x400;         // kReachGate
constexpr uint16_t kStepGateShut = 0x800;     // kReachGateShut
constexpr uint16_t kStepOrthogonalCell = 0x1000;  // kReachOrthogonal

// The cell's bits move to their step bits by shifts, without a branch.
static_assert(kReachCostly << 6 == kStepCostly && kReachGate << 6 == kStepGate &&
              kReachGateShut << 10 == kStepGateShut && kReachOrthogonal << 4 == kStepOrthogonalCell &&
              kReachOrthogonal == kStepOrthogonal);
uint16_t StepBits(const ReachCell& c) {
    const uint32_t b = c.bits;
    uint32_t s = static_cast<uint32_t>(c.inGrid & ~c.blocked & ~c.ramp & kStepMoves);
    s |= (b & kReachOrthogonal) | (c.blocked != 0 ? kStepOrthogonal : 0u);
    s |= (b & (kReachCostly | kReachGate)) << 6;
    s |= (b & kReachGateShut) << 10;
    s |= (b & kReachOrthogonal) << 4;
    return static_cast<uint16_t>(s);
}

// The chambers of a variant for one kind of step cost (shut gates costly or
// not): the components of the cells a search may open whose step costs 256
// times the distance (costly ground, shut gates when they are costly) taken
// out, every two neighbours joined (more than a search's steps join: each
// step between two such cells stays in a chamber). The costly cells are the
// chambers' borders: a step leaving a chamber enters one of its exits (the
// costly cells a step from the chamber may enter: on the grid, not blocked,
// not refused by a ramp, no diagonal from a cell the orthogonal rule holds
// whatever the units), a step into a chamber comes from one of its entries
// (the costly cells with such a step into it). FindRoute cuts its flood by
// them (see there).
struct Chambers {
    bool built = false;
    std::vector<uint16_t> label;    // per cell: 0 closed or costly, else its chamber (a number only compared)
    std::vector<uint16_t> exits;    // per chamber: its exits
    std::vector<uint16_t> entries;  // per chamber: its entries
    // The pools: the components of the costly cells (every two costly
    // neighbours joined), 0 for the other cells; a pool's shore cells are its
    // cells with a step into them from a chamber's cell (shore: 1 per cell),
    // shores[p] how many pool p has.
    std::vector<uint16_t> pool;
    std::vector<uint8_t> shore;
    std::vector<uint16_t> shores;
    // The exits of chamber c, by cell: exitCells[exitFirst[c]] up to exitCells[exitFirst[c + 1]].
    std::vector<uint32_t> exitFirst;
    std::vector<int16_t> exitCells;
    // The cells of a chamber (outside) or outside it (inside false), one bit a
    // cell (VisitBits::SetCells), made when a cut first asks: a few kept.
    // (The cells outside a pool: a run of chamber 0 with inPool set.)
    struct Run {
        uint16_t chamber;
        bool inside;
        bool inPool;
        std::array<uint8_t, kGridCells / 8> bits;
    };
    static constexpr std::size_t kRuns = 4;
    std::vector<Run> runs;
    // Room taken once (the chambers outlive the battles): the per-cell lists
    // whole, the per-chamber ones for a few hundred chambers (more grow them).
    static constexpr std::size_t kChamberRoom = 1024;
    void Reserve() {
        label.reserve(kGridCells);
        pool.reserve(kGridCells);
        shore.reserve(kGridCells);
        exits.reserve(kChamberRoom);
        entries.reserve(kChamberRoom);
        shores.reserve(kChamberRoom);
        exitFirst.reserve(kChamberRoom + 1);
        exitCells.reserve(kGridCells);
        runs.reserve(kRuns);
    }
    uint16_t LabelOf(int i) const { return label[static_cast<std::size_t>(i)]; }
    uint16_t PoolOf(int i) const { return pool[static_cast<std::size_t>(i)]; }
    const uint8_t* RunOf(uint16_t chamber, bool inside) { return RunBy(chamber, inside, false); }
    const uint8_t* RunOutsidePool(uint16_t p) { return RunBy(p, false, true); }

private:
    const uint8_t* RunBy(uint16_t n, bool inside, bool inPool) {
        for (const Run& r : runs)
            if (r.chamber == n && r.inside == inside && r.inPool == inPool) return r.bits.data();
        if (runs.size() == kRuns) runs.erase(runs.begin());
        Run& r = runs.emplace_back();
        r.chamber = n;
        r.inside = inside;
        r.inPool = inPool;
        r.bits.fill(0);
        const std::vector<uint16_t>& by = inPool ? pool : label;
        for (int i = 0; i < kGridCells; ++i)
            if ((by[static_cast<std::size_t>(i)] == n) == inside)
                r.bits[static_cast<std::size_t>(i) >> 3] |= static_cast<uint8_t>(1u << (i & 7));
        return r.bits.data();
    }
};

struct ReachVariant {
    uint64_t serial = 0;  // grid build; 0: empty
    ReachKey key;
    uint32_t lastUse = 0;
    std::vector<ReachCell> cells;
    std::vector<uint16_t> steps;  // StepBits of each cell
    std::vector<uint16_t> label;  // per cell: 0 closed, else its component (a number only compared)
    Chambers chambers[2];         // made when a search first asks: [1] with shut gates costly
    std::vector<uint8_t> keyedBits;  // ReachBits of each of ReachCache::keyed under the key
    uint16_t LabelOf(int i) const { return label[static_cast<std::size_t>(i)]; }
};

constexpr int kReachVariants = 8;
constexpr std::size_t kReachGateObjects = 64;

struct ReachCache {
    uint64_t serial = 0;
    // The object numbers found on gate cells; with more than a key can hold the
    // gates are asked during the search instead (gatesKeyed false).
    std::vector<int32_t> gateObjects;
    bool gatesKeyed = true;
    // What every variant of the grid build shares: the cells as a variant sees
    // them with no cell closed (the flag bits, the neighbours on the grid, the
    // level rule's and the ramps' refusals), the neighbours the level rule
    // parts from a cell both ways, and the cells whose ReachBits a key may set
    // with what ReachBits reads of them.
    std::vector<ReachCell> base;
    std::vector<uint8_t> cut;
    std::vector<uint16_t> baseSteps;  // StepBits of each cell of the base
    struct Keyed {
        int32_t index;
        uint32_t flags;
        int32_t objectIndex;
        int32_t gateSlot;  // the gate's place in gateObjects; -1: none
    };
    std::vector<Keyed> keyed;
    // While the base is built: the cells near an obstacle or on a ramp (the
    // only ones that refuse steps into them) and every cell's level.
    std::vector<int32_t> refusing;
    std::vector<int32_t> level;
    // While a variant is built: its closed neighbours of each cell, the run of
    // each open cell (see BuildVariant) and the runs' union-find parents.
    std::vector<uint8_t> closedAround;
    // While chambers are made: which cells are open in them.
    std::vector<uint8_t> chamberOpen;
    std::vector<uint16_t> runOf;
    std::vector<uint16_t> runParent;
    // While chambers are made: the next place of each chamber's exits.
    std::vector<uint32_t> exitFill;
    ReachVariant variants[kReachVariants];
    uint32_t uses = 0;
};
thread_local ReachCache t_reach;

// The reach cache's room, taken at a grid's build (the cache outlives the
// battles): every list a cell long at most is given its whole bound.
void ReserveReach(ReachCache& rc) {
    if (rc.base.capacity() >= static_cast<std::size_t>(kGridCells)) return;
    rc.gateObjects.reserve(kReachGateObjects);
    for (auto* v : {&rc.cut, &rc.closedAround, &rc.chamberOpen}) v->reserve(kGridCells);
    for (auto* v : {&rc.baseSteps, &rc.runOf, &rc.runParent}) v->reserve(kGridCells + 1);
    rc.exitFill.reserve(Chambers::kChamberRoom + 1);
    rc.base.reserve(kGridCells);
    rc.keyed.reserve(kGridCells);
    rc.refusing.reserve(kGridCells);
    rc.level.reserve(kGridCells);
    for (ReachVariant& v : rc.variants) {
        v.cells.reserve(kGridCells);
        v.steps.reserve(kGridCells);
        v.label.reserve(kGridCells);
        v.keyedBits.reserve(kGridCells);
        for (Chambers& c : v.chambers) c.Reserve();
    }
}

// Whether the object's gate lets the side through (GatePassable's question).
bool GateShut(const CBtlGroundGrid& grid, const GroundCell& c, int32_t side) {
    return (c.flags & kCellGate) && !GatePassable(grid, c, side);
}

uint8_t ReachBits(const ReachCache::Keyed& c, const ReachKey& k) {
    const uint8_t gateShut = c.gateSlot >= 0 && ((k.gates >> c.gateSlot) & 1u) ? kReachGateShut : 0;
    bool closed = false;
    if (c.flags & kCellImpassable) closed = true;
    if (!(c.flags & kCellNearObstacle)) return static_cast<uint8_t>((closed ? kReachClosed : 0) | gateShut);
    if (k.gateQuery && gateShut) closed = true;
    if (!k.mover) return static_cast<uint8_t>((closed ? kReachClosed : 0) | gateShut);
    if ((c.flags & kCellRestricted) && k.restricted) closed = true;
    if ((c.flags & (kCellSlope | kCellRampA | kCellRampB)) && k.slopes) closed = true;
    if ((c.flags & kCellHq0) && k.side != 0) closed = true;
    if ((c.flags & kCellHq1) && k.side != 1) closed = true;
    if ((c.flags & kCellFort) && c.objectIndex >= 0 && c.objectIndex < 6 && ((k.forts >> c.objectIndex) & 1u)) closed = true;
    return static_cast<uint8_t>((closed ? kReachClosed : 0) | gateShut);
}

ReachKey KeyOf(const CBtlGroundGrid& grid, const IPathMover* m, uint32_t q, const ReachCache& rc) {
    ReachKey k;
    k.side = SideOf(m);
    k.gateQuery = (q & kQueryGate) != 0;
    const IGroundObjects* o = grid.Objects();
    if (o && rc.gatesKeyed)
        for (std::size_t j = 0; j < rc.gateObjects.size(); ++j)
            if (!o->IsGatePassable(rc.gateObjects[j], k.side)) k.gates |= uint64_t{1} << j;
    if (!m) return k;
    k.mover = true;
    k.restricted = !m->MayEnterRestricted();
    k.slopes = (q & kQueryNoSlopes) || ((q & kQuerySlopesNeedFlag) && !m->CrossesSlopes());
    if (o)
        for (int32_t i = 0; i < 6; ++i) {
            int32_t x, y, side, durability;
            if (o->FortState(i, x, y, side, durability) && side != k.side && durability > 0) k.forts |= 1u << i;
        }
    return k;
}

// The neighbour opposite neighbour k (kNeighbours[k ^ 4] is -kNeighbours[k]).
constexpr int Opposite(int k) { return k ^ 4; }
constexpr int kNeighbourOffset[8] = {
    kNeighbours[0][0] * kGridSize + kNeighbours[0][1], kNeighbours[1][0] * kGridSize + kNeighbours[1][1],
    kNeighbours[2][0] * kGridSize + kNeighbours[2][1], kNeighbours[3][0] * kGridSize + kNeighbours[3][1],
    kNeighbours[4][0] * kGridSize + kNeighbours[4][1], kNeighbours[5][0] * kGridSize + kNeighbours[5][1],
    kNeighbours[6][0] * kGridSize + kNeighbours[6][1], kNeighbours[7][0] * kGridSize + kNeighbours[7][1]};
static_assert(kNeighbourOffset[0] == -kNeighbourOffset[Opposite(0)] && kNeighbourOffset[1] == -kNeighbourOffset[Opposite(1)] &&
              kNeighbourOffset[2] == -kNeighbourOffset[Opposite(2)] && kNeighbourOffset[3] == -kNeighbourOffset[Opposite(3)]);

// The neighbours of grid cell (gx, gy) that lie on the grid.
uint8_t InGridMask(int gx, int gy) {
    uint8_t m = 0;
    for (int k = 0; k < 8; ++k) {
        const int nx = gx + kNeighbours[k][0], ny = gy + kNeighbours[k][1];
        if (nx >= 0 && ny >= 0 && nx < kGridSize && ny < kGridSize) m |= static_cast<uint8_t>(1u << k);
    }
    return m;
}

// A cell's flag bits as a variant keeps them, moved by shifts.
constexpr uint16_t ReachFlagBits(uint32_t f) {
    static_assert(kCellCostly == kReachCostly && (kCellGate >> 11) == kReachGate && (kCellRampA >> 3) == kReachRampA &&
                  (kCellRampB >> 3) == kReachRampB && (kCellRampRingA >> 3) == kReachRingA &&
                  (kCellOrthogonal << 3) == kReachOrthogonal);
    return static_cast<uint16_t>((f & kCellCostly) | ((f & kCellGate) >> 11) |
                                 ((f & (kCellRampA | kCellRampB | kCellRampRingA)) >> 3) | ((f & kCellOrthogonal) << 3) |
                                 ((f & kCellNearObstacle) ? kReachNear : 0));
}

// The shared part of the variants (ReachCache::base, cut, keyed) and the gate
// objects, from one pass over the cells. Only cells near an obstacle refuse a
// step by the level rule and only ramp cells by the ramps' rule, so both are
// marked from those cells into their neighbours.
void BuildBase(const CBtlGroundGrid& grid, ReachCache& rc) {
    const GroundCell* cells = grid.Cells().data();
    rc.base.resize(kGridCells);
    rc.cut.assign(kGridCells, 0);
    rc.level.resize(kGridCells);
    rc.keyed.clear();
    rc.refusing.clear();
    uint8_t edge[kGridSize];
    for (int y = 0; y < kGridSize; ++y) edge[y] = InGridMask(1, y);
    constexpr uint32_t kKeyedFlags = kCellRestricted | kCellSlope | kCellRampA | kCellRampB | kCellHq0 | kCellHq1 | kCellFort;
    ReachCell* const base = rc.base.data();
    int32_t* const level = rc.level.data();
    for (int gx = 0, i = 0; gx < kGridSize; ++gx) {
        const bool side = gx == 0 || gx == kGridSize - 1;
        for (int gy = 0; gy < kGridSize; ++gy, ++i) {
            const uint32_t f = cells[i].flags;
            level[i] = cells[i].level;
            base[i] = ReachCell{ReachFlagBits(f), side ? InGridMask(gx, gy) : edge[gy], 0, 0};
            if ((f & (kCellImpassable | kCellGate)) || ((f & kCellNearObstacle) && (f & kKeyedFlags)))
                rc.keyed.push_back({i, f, cells[i].objectIndex, -1});
            if (f & (kCellNearObstacle | kCellRampA | kCellRampB)) rc.refusing.push_back(i);
        }
    }
    // The gate objects in the order their first cells come.
    rc.gateObjects.clear();
    rc.gatesKeyed = true;
    for (ReachCache::Keyed& c : rc.keyed) {
        if (!(c.flags & kCellGate) || c.objectIndex == kNoObject) continue;
        const auto at = std::find(rc.gateObjects.begin(), rc.gateObjects.end(), c.objectIndex);
        if (at != rc.gateObjects.end()) {
            c.gateSlot = static_cast<int32_t>(at - rc.gateObjects.begin());
            continue;
        }
        if (rc.gateObjects.size() == kReachGateObjects) {
            rc.gatesKeyed = false;
            rc.gateObjects.clear();
            break;
        }
        c.gateSlot = static_cast<int32_t>(rc.gateObjects.size());
        rc.gateObjects.push_back(c.objectIndex);
    }
    if (!rc.gatesKeyed)
        for (ReachCache::Keyed& c : rc.keyed) c.gateSlot = -1;
    for (const int j : rc.refusing) {
        const uint16_t to = base[j].bits;
        const bool toNear = (to & kReachNear) != 0;
        for (uint32_t rest = base[j].inGrid; rest; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            const int i = j + kNeighbourOffset[k];  // steps from i into j go the way Opposite(k)
            const uint16_t from = base[i].bits;
            const uint8_t bit = static_cast<uint8_t>(1u << Opposite(k));
            const int32_t step = level[j] - level[i];
            if (toNear && (step < -1 || step > 1)) {  // LevelRefuses(i, j)
                base[i].blocked |= bit;
                if (from & kReachNear) rc.cut[static_cast<std::size_t>(i)] |= bit;  // and LevelRefuses(j, i)
            }
            // RampRefuses(i, j).
            if (((to & kReachRampA) && !(from & kReachRingA)) || ((to & kReachRampB) && !(from & kReachRampA)))
                base[i].ramp |= bit;
        }
    }
    rc.baseSteps.resize(kGridCells);
    for (int i = 0; i < kGridCells; ++i) rc.baseSteps[static_cast<std::size_t>(i)] = StepBits(base[i]);
}

// The components of the cells open(i) says are open, two open neighbours
// joined where links(i) has the neighbour's bit (links must go both ways and
// name open neighbours only): label[i] is 0 for a cell that is not open, else
// its component (a number only compared). The components come from runs: the
// open cells of a row (one gx) that follow each other joined, one run each,
// and the runs of each row joined with those of the next by a union-find (a
// pair just joined is passed). Open ground is one run a row, joined once to
// the next row's.
template <class Open, class Links>
void LabelRuns(ReachCache& rc, Open open, Links links, std::vector<uint16_t>& label) {
    static_assert(kNeighbourOffset[0] == 1 && kNeighbourOffset[5] == kGridSize - 1 && kNeighbourOffset[6] == kGridSize &&
                  kNeighbourOffset[7] == kGridSize + 1);
    constexpr uint32_t kNext = 1u << 0, kNextRow = 1u << 5 | 1u << 6 | 1u << 7;
    rc.runOf.resize(kGridCells);
    rc.runParent.clear();
    uint16_t* const runOf = rc.runOf.data();
    std::vector<uint16_t>& parent = rc.runParent;
    for (int i = 0; i < kGridCells; ++i) {
        if (!open(i)) continue;
        if ((i & (kGridSize - 1)) != 0 && open(i - 1) && (links(i - 1) & kNext)) {
            runOf[i] = runOf[i - 1];
        } else {
            runOf[i] = static_cast<uint16_t>(parent.size());
            parent.push_back(runOf[i]);
        }
    }
    auto find = [&](uint32_t r) {
        while (parent[r] != r) r = parent[r] = parent[parent[r]];
        return r;
    };
    auto join = [&](uint32_t a, uint32_t b) {
        const uint32_t ra = find(a), rb = find(b);
        if (ra != rb) parent[std::max(ra, rb)] = static_cast<uint16_t>(std::min(ra, rb));
    };
    // A row whose cells are all one run (its ends open and in the same run: runs do not skip cells).
    auto oneRun = [&](int row) {
        const int first = row * kGridSize, last = first + kGridSize - 1;
        return open(first) && open(last) && runOf[first] == runOf[last];
    };
    uint32_t lastA = UINT32_MAX, lastB = UINT32_MAX;
    for (int row = 0; row + 1 < kGridSize; ++row) {
        const int first = row * kGridSize, end = first + kGridSize;
        if (oneRun(row) && oneRun(row + 1)) {  // one join does, if any cell joins the next row
            for (int i = first; i < end; ++i)
                if (links(i) & kNextRow) {
                    join(runOf[i], runOf[i + kGridSize]);
                    break;
                }
            continue;
        }
        for (int i = first; i < end; ++i) {
            if (!open(i)) continue;
            for (uint32_t rest = links(i) & kNextRow; rest; rest &= rest - 1) {
                const uint32_t a = runOf[i], b = runOf[i + kNeighbourOffset[std::countr_zero(rest)]];
                if (a == lastA && b == lastB) continue;
                lastA = a;
                lastB = b;
                join(a, b);
            }
        }
    }
    for (uint32_t r = 0; r < parent.size(); ++r) parent[r] = static_cast<uint16_t>(find(r));
    label.assign(kGridCells, 0);
    for (int i = 0; i < kGridCells; ++i)
        if (open(i)) label[static_cast<std::size_t>(i)] = static_cast<uint16_t>(parent[runOf[i]] + 1);
}

// A variant from the shared part: the cells the key closes, the steps into
// them blocked, and the components of the open cells (LabelRuns). Two open
// neighbours are joined unless the level rule parts them both ways (the step
// is refused both ways or neither, so the joins go both ways).
//
// Everything a variant holds is made from the grid build's shared part and
// the ReachBits of its keyed cells alone: keys that differ only in facts no
// keyed cell answers to (a troop kind's restricted ground where there is
// none, the side of a mover past gates open to both, the gate question where
// no gate is shut) make the same variant. A variant of the same build whose
// keyed cells answer alike gives its cells, steps, components and chambers
// as they are. One whose keyed cells are closed alike (they differ in the
// shut-gate bit only) gives its components and its chambers without costly
// gates: both read only which cells are closed, the neighbours, the costly
// ground and the moves, none of which the shut-gate bit changes; the cells
// and steps are made for the key (they hold the bit), and the chambers with
// costly gates when a search first asks.
// Whether two variants' keyed cells are closed alike (ReachBits of the same keyed cells).
bool ClosedAlike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t j = 0; j < a.size(); ++j)
        if ((a[j] ^ b[j]) & kReachClosed) return false;
    return true;
}

void BuildVariant(ReachVariant& v, ReachCache& rc) {
    const std::size_t keyedCount = rc.keyed.size();
    v.keyedBits.resize(keyedCount);
    for (std::size_t j = 0; j < keyedCount; ++j) v.keyedBits[j] = ReachBits(rc.keyed[j], v.key);
    const ReachVariant* alike = nullptr;
    const ReachVariant* closedAlike = nullptr;
    for (const ReachVariant& d : rc.variants) {
        if (&d == &v || d.serial != v.serial || d.keyedBits.size() != keyedCount) continue;
        if (d.keyedBits == v.keyedBits) {
            alike = &d;
            break;
        }
        if (!closedAlike && ClosedAlike(d.keyedBits, v.keyedBits)) closedAlike = &d;
    }
    if (alike) {
        v.cells = alike->cells;
        v.steps = alike->steps;
        v.label = alike->label;
        v.chambers[0] = alike->chambers[0];
        v.chambers[1] = alike->chambers[1];
        ++g_stats.reachShared;
        return;
    }
    v.cells = rc.base;
    ReachCell* const cells = v.cells.data();
    // The base's step bits, made again for each cell the key changes, just after each change.
    v.steps = rc.baseSteps;
    uint16_t* const steps = v.steps.data();
    rc.closedAround.assign(kGridCells, 0);
    uint8_t* const closedAround = rc.closedAround.data();
    for (std::size_t n = 0; n < keyedCount; ++n) {
        const uint8_t b = v.keyedBits[n];
        const int j = rc.keyed[n].index;
        cells[j].bits |= b;
        steps[j] = StepBits(cells[j]);
        if (!(b & kReachClosed)) continue;
        for (uint32_t rest = cells[j].inGrid; rest; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            const int i = j + kNeighbourOffset[k];
            const uint8_t bit = static_cast<uint8_t>(1u << Opposite(k));
            cells[i].blocked |= bit;
            closedAround[i] |= bit;
            steps[i] = StepBits(cells[i]);
        }
    }
#ifndef NDEBUG
    for (int i = 0; i < kGridCells; ++i) assert(steps[i] == StepBits(cells[i]));
#endif
    v.chambers[1].built = false;
    if (closedAlike) {
        v.label = closedAlike->label;
        v.chambers[0] = closedAlike->chambers[0];
        ++g_stats.reachShared;
        return;
    }
    const uint8_t* const cut = rc.cut.data();
    // The open neighbours a cell is joined with.
    auto links = [&](int i) { return static_cast<uint32_t>(cells[i].inGrid & ~closedAround[i] & ~cut[i]); };
    auto open = [&](int i) { return !(cells[i].bits & kReachClosed); };
    LabelRuns(rc, open, links, v.label);
    ++g_stats.reachLabelings;
    v.chambers[0].built = false;
}

// Whether a step onto the cell costs 256 times its distance: costly ground,
// or a shut gate when shut gates are costly (GetStepCost's first question).
constexpr bool CostlyStep(uint16_t steps, bool costlyGates) {
    return (steps & kStepCostly) || (costlyGates && (steps & kStepGate) && (steps & kStepGateShut));
}

// The steps a search may ever take from a cell: bit k, the step to kNeighbours[k].
constexpr uint32_t StaticMoves(uint16_t steps) {
    return steps & kStepMoves & ((steps & kStepOrthogonal) ? 0x55u : 0xFFu);
}

// The steps into cell i a search may ever take: bit k, the step from the neighbour kNeighbours[k].
uint32_t StaticMovesInto(const ReachVariant& v, int i) {
    uint32_t into = 0;
    for (uint32_t rest = v.cells[static_cast<std::size_t>(i)].inGrid; rest; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        if (StaticMoves(v.steps[static_cast<std::size_t>(i + kNeighbourOffset[k])]) & (1u << Opposite(k))) into |= 1u << k;
    }
    return into;
}

Chambers& ChambersOf(ReachVariant& v, bool costlyGates, ReachCache& rc) {
    Chambers& ch = v.chambers[costlyGates ? 1 : 0];
    if (ch.built) return ch;
    // Another variant of the build with the same cells made them already (see
    // BuildVariant: without costly gates the chambers read only which cells
    // are closed, with them the shut gates too).
    for (const ReachVariant& d : rc.variants) {
        const Chambers& dc = d.chambers[costlyGates ? 1 : 0];
        if (&d == &v || d.serial != v.serial || !dc.built) continue;
        if (costlyGates ? d.keyedBits == v.keyedBits : ClosedAlike(d.keyedBits, v.keyedBits)) {
            ch = dc;
            ++g_stats.chambersShared;
            return ch;
        }
    }
    ch.built = true;
    ch.runs.clear();
    const uint16_t* const steps = v.steps.data();
    const ReachCell* const cells = v.cells.data();
    // Open: neither closed nor costly. Every two open neighbours are joined
    // (more than the steps join, which only makes chambers larger).
    rc.chamberOpen.resize(kGridCells);
    uint8_t* const open = rc.chamberOpen.data();
    rc.closedAround.assign(kGridCells, 0);
    uint8_t* const shutAround = rc.closedAround.data();
    for (int i = 0; i < kGridCells; ++i) {
        open[i] = !(cells[i].bits & kReachClosed) && !CostlyStep(steps[i], costlyGates);
        if (open[i]) continue;
        for (uint32_t rest = cells[i].inGrid; rest; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            shutAround[i + kNeighbourOffset[k]] |= static_cast<uint8_t>(1u << Opposite(k));
        }
    }
    LabelRuns(
        rc, [&](int i) { return open[i] != 0; },
        [&](int i) { return static_cast<uint32_t>(cells[i].inGrid & ~shutAround[i]); }, ch.label);
    const uint16_t most = *std::max_element(ch.label.begin(), ch.label.end());
    ch.exits.assign(static_cast<std::size_t>(most) + 1, 0);
    ch.entries.assign(static_cast<std::size_t>(most) + 1, 0);
    // Each costly cell once for every chamber it borders (by steps into it, by steps from it).
    auto eachOnce = [&](int i, uint32_t ways, auto&& add) {
        uint16_t seen[8];
        int n = 0;
        for (uint32_t rest = ways; rest; rest &= rest - 1) {
            const uint16_t c = ch.LabelOf(i + kNeighbourOffset[std::countr_zero(rest)]);
            if (c == 0 || std::find(seen, seen + n, c) != seen + n) continue;
            seen[n++] = c;
            add(c);
        }
    };
    for (int i = 0; i < kGridCells; ++i) {
        if (open[i] || (cells[i].bits & kReachClosed)) continue;
        eachOnce(i, StaticMovesInto(v, i), [&](uint16_t c) { ++ch.exits[c]; });
        eachOnce(i, StaticMoves(steps[i]), [&](uint16_t c) { ++ch.entries[c]; });
    }
    // The exits listed by chamber, in cell order.
    ch.exitFirst.assign(static_cast<std::size_t>(most) + 2, 0);
    for (std::size_t c = 0; c <= most; ++c) ch.exitFirst[c + 1] = ch.exitFirst[c] + ch.exits[c];
    ch.exitCells.resize(ch.exitFirst.back());
    std::vector<uint32_t>& fill = rc.exitFill;
    fill.assign(ch.exitFirst.begin(), ch.exitFirst.end() - 1);
    for (int i = 0; i < kGridCells; ++i) {
        if (open[i] || (cells[i].bits & kReachClosed)) continue;
        eachOnce(i, StaticMovesInto(v, i), [&](uint16_t c) { ch.exitCells[fill[c]++] = static_cast<int16_t>(i); });
    }
    // The pools: costly cells joined to every costly neighbour (more than the
    // steps join, which only makes pools larger), and their shores.
    auto costly = [&](int i) { return !open[i] && !(cells[i].bits & kReachClosed); };
    std::fill(shutAround, shutAround + kGridCells, uint8_t{0});
    for (int i = 0; i < kGridCells; ++i) {
        if (costly(i)) continue;
        for (uint32_t rest = cells[i].inGrid; rest; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            shutAround[i + kNeighbourOffset[k]] |= static_cast<uint8_t>(1u << Opposite(k));
        }
    }
    LabelRuns(rc, costly, [&](int i) { return static_cast<uint32_t>(cells[i].inGrid & ~shutAround[i]); }, ch.pool);
    const uint16_t pools = *std::max_element(ch.pool.begin(), ch.pool.end());
    ch.shores.assign(static_cast<std::size_t>(pools) + 1, 0);
    ch.shore.assign(kGridCells, 0);
    for (int i = 0; i < kGridCells; ++i) {
        if (!costly(i)) continue;
        for (uint32_t rest = StaticMovesInto(v, i); rest; rest &= rest - 1)
            if (ch.LabelOf(i + kNeighbourOffset[std::countr_zero(rest)]) != 0) {
                ch.shore[static_cast<std::size_t>(i)] = 1;
                ++ch.shores[ch.PoolOf(i)];
                break;
            }
    }
    return ch;
}

ReachVariant& VariantFor(const CBtlGroundGrid& grid, const IPathMover* m, uint32_t q) {
    ReachCache& rc = t_reach;
    const uint64_t serial = grid.CellsSerial();
    if (rc.serial != serial) {
        rc.serial = serial;
        BuildBase(grid, rc);
    }
    const ReachKey key = KeyOf(grid, m, q, rc);
    ReachVariant* v = nullptr;
    for (ReachVariant& c : rc.variants)
        if (c.serial == serial && c.key == key) v = &c;
    if (!v) {
        v = &rc.variants[0];  // the least recently used
        for (ReachVariant& c : rc.variants)
            if (c.lastUse < v->lastUse) v = &c;
        v->serial = serial;
        v->key = key;
        BuildVariant(*v, rc);
    }
    v->lastUse = ++rc.uses;
    return *v;
}

bool OutOfReach(const ReachVariant& v, const GroundCell& start, const GroundCell& goal) {
    const uint16_t goalLabel = v.LabelOf(CBtlGroundGrid::Index(goal.x, goal.y));
    if (goalLabel == 0) return false;  // not for this test to answer
    const uint16_t startLabel = v.LabelOf(CBtlGroundGrid::Index(start.x, start.y));
    if (startLabel != 0) return startLabel != goalLabel;
    // A start on a closed cell: the search leaves it for its open neighbours.
    for (const auto& d : kNeighbours) {
        const int nx = start.x + d[0], ny = start.y + d[1];
        if (nx < 0 || ny < 0 || nx >= kGridSize || ny >= kGridSize) continue;
        if (v.LabelOf(CBtlGroundGrid::Index(nx, ny)) == goalLabel) return false;
    }
    return true;
}

// The search's working state: a visited bit per cell (opened or closed; the
// bits are cleared for every search), g and parent of the opened cells, and
// the open cells as a heap of keys (g + h) << 16 |
// (65,535 - opening order): the smallest key is the smallest g + h, ties to
// the cell opened last. Each cell is opened at most once, so the order stays
// below 16,385 and g below 16,384 steps of at most 72,408 x 256 (2^39); h is
// below 2^31: the key never overflows. The heap is KeyHeap (RouteQueue.h).

// FloorSqrt of a sum of two squares, which is never negative: the same root
// without the sign test and the library's error path.
inline int32_t FloorSqrtOfSquares(int32_t a) {
#if defined(__SSE2__)
    const __m128d d = _mm_cvtsi32_sd(_mm_setzero_pd(), a);
    return _mm_cvttsd_si32(_mm_sqrt_sd(d, d));
#else
    return FloorSqrt(a);
#endif
}

// Cells a search has opened or closed, one bit a cell: cell i is bit
// i + kFirstBit of one run of bits, so rows (128 bits, 16 bytes each) follow
// each other, with a row and a byte of zeros before the first and after the
// last. The three bits around a cell in its own row and in the rows before
// and after it share their shift within a byte and lie 16 bytes apart: they
// are read with three unaligned loads and no bound check. A cell on the
// grid's edge reads the next or previous row's ends (or the zeros) where it
// has no neighbour: the moves ask inGrid besides.
class VisitBits {
public:
    void Clear() { bytes_.fill(0); }
    bool Test(int i) const {
        const std::size_t b = static_cast<std::size_t>(i) + kFirstBit;
        return (bytes_[b >> 3] >> (b & 7)) & 1u;
    }
    void Set(int i) {
        const std::size_t b = static_cast<std::size_t>(i) + kFirstBit;
        bytes_[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
    }
    // The cells' bits as a run of bytes (bit j of byte b: cell 8b + j).
    static constexpr std::size_t kCellBytes = kGridCells / 8;
    // Sets the bits of the cells set in the run.
    void SetCells(const uint8_t* cells) {
        static_assert(kFirstBit % 8 == 0 && kGridCells % 8 == 0);
        uint8_t* const at = &bytes_[kFirstBit / 8];
        for (std::size_t b = 0; b < kCellBytes; ++b) at[b] |= cells[b];
    }
    // Bit k: the neighbour kNeighbours[k] of cell i is set (or lies off the grid and reads as anything).
    uint32_t Around(int i) const {
        const std::size_t b = static_cast<std::size_t>(i) + kFirstBit - 1;  // the bit of dy = -1
        const std::size_t at = b >> 3;
        const uint32_t shift = static_cast<uint32_t>(b & 7);
        const uint32_t before = (Load(at - kRowBytes) >> shift) & 7u, same = (Load(at) >> shift) & 7u;
        const uint32_t after = (Load(at + kRowBytes) >> shift) & 7u;
        return kBeforeSame[before | same << 3] | after << 5;
    }

private:
    static constexpr std::size_t kRowBytes = kGridSize / 8;
    static constexpr std::size_t kFirstBit = (kRowBytes + 1) * 8;
    // The neighbour bits of dy -1, 0, +1 of the row before (bits 0-2 of the
    // index) and of dy -1, +1 of the cell's own row (bits 3 and 5); the row
    // after's three are bits 5-7 as read.
    static constexpr std::array<uint8_t, 64> kBeforeSame = [] {
        std::array<uint8_t, 64> t{};
        for (uint32_t n = 0; n < 64; ++n)
            t[n] = static_cast<uint8_t>(((n & 1) ? 0x08 : 0) | ((n & 2) ? 0x04 : 0) | ((n & 4) ? 0x02 : 0) |
                                        ((n & 8) ? 0x10 : 0) | ((n & 32) ? 0x01 : 0));
        return t;
    }();
    uint32_t Load(std::size_t at) const {
        uint32_t w;
        std::memcpy(&w, &bytes_[at], sizeof w);
        return w;
    }
    std::array<uint8_t, kGridCells / 8 + 2 * (kRowBytes + 1) + 4> bytes_{};
};
static_assert(kGridSize == 128);

// The distance estimate's parts for one goal point: the absolute offset from
// the corner of each grid row and column to the point, and the halvings
// IntVectorLength makes for it. The point lies on the grid, so an offset stays
// below 128 cells (2^23) and a halved one's square below 2^30; the estimate of
// a cell takes the larger halvings of its row and column (VectorLengthHalvings).
struct GoalOffsets {
    std::array<uint32_t, kGridSize> offsetX{}, offsetY{};
    std::array<uint8_t, kGridSize> halvingsX{}, halvingsY{};
    void Fill(Vec2 goal) {
        for (int c = 0; c < kGridSize; ++c) {
            const int64_t corner = static_cast<int64_t>(c + kGridFirst) * kCellFixed;
            const int64_t dx = goal.x - corner, dy = goal.y - corner;
            offsetX[c] = static_cast<uint32_t>(dx < 0 ? -dx : dx);
            offsetY[c] = static_cast<uint32_t>(dy < 0 ? -dy : dy);
            halvingsX[c] = static_cast<uint8_t>(VectorLengthHalvings(offsetX[c]));
            halvingsY[c] = static_cast<uint8_t>(VectorLengthHalvings(offsetY[c]));
        }
    }
};

// The opened cells by opening order, each as g << 16 | its cell (one load
// when it is closed), and their parent's order (written one after the
// other, read back only up to the search's count: left uninitialised), so a
// search's random reads go to the visited bits and the variant's cells only.
struct SearchSpace {
    VisitBits visited;
    GoalOffsets toGoal;
    std::unique_ptr<uint64_t[]> opened{new uint64_t[kGridCells + 1]};
    std::unique_ptr<int16_t[]> parent{new int16_t[kGridCells + 1]};
    std::vector<int16_t> path;                                        // the route found, goal first
    std::unique_ptr<int16_t[]> quiet{new int16_t[kGridCells]};        // a memo entry's quiet cells, gathered
    std::unique_ptr<uint32_t[]> quietRuns{new uint32_t[kGridCells]};  // ... or its quiet runs
    std::array<uint64_t, kGridCells / 64> asked{};                    // the cells a memo entry notes, one bit each
    KeyHeap open;
};
thread_local SearchSpace t_space;
// The cells whose opening aborts a speculative cut (see FindRoute).
thread_local VisitBits t_trips;

// The questions about units a search asks of a cell (and, past the
// variant's gates, about the gates), with the mover's answers and the query's
// bits folded into masks once a search: IsCellSoftBlocked (Soft) and the part
// of IsCellBlocked the variant could not settle (Blocked).
struct UnitQuestions {
    const CBtlGroundGrid* grid;
    const GroundCell* cells;
    const ReachCell* rcells;
    const CBtlGroundGrid::SpreadLayers* units;
    int32_t side;
    bool liveGates;
    uint16_t softOrthogonal;  // kReachOrthogonal when orthogonal cells are soft-blocked, else 0
    uint16_t softGate;        // kReachGate when shut gates are soft-blocked, else 0
    bool hasMover;
    uint32_t softEnemies;  // the mover's enemies when they soft-block, else 0
    bool strangersAndOwn;  // kQuerySoftStrangers and kQuerySoftOwnSide both
    uint32_t softFriends;  // the mover's friends when strangers are asked, else 0
    bool softOwn;          // kQuerySoftOwnSide
    uint32_t friends;
    uint32_t ownOthers;      // the mover's side's units but itself
    uint32_t layer3Enemies;  // the mover's enemies when layer 3 blocks, else 0
    bool softIsHard;
    bool liveGateQuery;

    bool GateShutAt(int i) const {
        return liveGates ? GateShut(*grid, cells[i], side) : (rcells[i].bits & kReachGateShut) != 0;
    }
    bool Soft(int i) const {
        const uint16_t b = rcells[i].bits;
        if (b & softOrthogonal) return true;
        if ((b & softGate) && GateShutAt(i)) return true;
        const uint32_t layer = hasMover ? units[i].layer2 : 0;
        if (layer == 0) return false;
        if (layer & softEnemies) return true;
        const bool otherOwn = (layer & ownOthers) != 0;
        if (strangersAndOwn) return otherOwn;
        if (layer & softFriends) return true;
        return softOwn && otherOwn && (layer & friends) == 0;
    }
    bool Blocked(int i) const {
        if (units[i].layer3 & layer3Enemies) return true;
        if (softIsHard && Soft(i)) return true;
        return liveGateQuery && (rcells[i].bits & kReachNear) && GateShut(*grid, cells[i], side);
    }
};

// Routes of recent searches. A search reads the variant's cells (made from
// the grid build and the key: the mover's side and kind, the query's gate and
// slope bits, the gates and forts), the query, the start and goal cells and
// the adjusted goal point (the heuristic); a search that asks about units also
// reads the mover's unit answers (exempt, unit number, masks) and, through
// them, the unit layers of some cells. With all of these equal it opens the
// same cells in the same order and ends with the same route or none, and a
// repeat takes the cells of the route from here instead of searching again.
// Units move every tick, so an entry of a search that asks about units keeps
// what it learnt of them: the answer (UnitAnswer) of every cell the search
// asked, taken right after the search. A repeat whose cells all answer as
// they did asks every question of the search the same way (by induction over
// its pops: which cells a pop asks depends only on the answers before it).
// The cells a search asks: the opened ones (their step costs) and, when it
// asks which neighbours units block, the neighbours each pop asked: all those
// on the grid the variant does not block, or, from a cell that holds to the
// orthogonal rule whatever the units (the query's bit, the cell's, a
// neighbour the variant blocks), only its orthogonal steps not yet visited,
// the only answers such a pop reads.
//
// The mover enters a search through the variant (its side and kind, in the
// key) and through its unit answers alone (its number and masks are read only
// by them; an exempt mover asks no unit at all). An entry's answers are asked
// again of the mover at hand, so an entry serves any mover with the variant's
// key: two units on one cell asking for the same goal share it while the cells
// answer both alike.

// A unit answer in an entry: the cell number in the low 14 bits, the answer above.
constexpr int kAnswerShift = 14;
static_assert(kGridCells <= 1 << kAnswerShift);

// A run of quiet cells in an entry: the first cell number in the low 16 bits,
// the count of cells (numbered one after the other) above.
constexpr uint32_t QuietRun(int first, uint32_t count) { return static_cast<uint32_t>(first) | count << 16; }

// Whether a cell from first on (count of them) has a bit of mask in its two
// spread layers (layer 2 the low word, layer 3 the high one): the layers of
// cells numbered one after the other lie one after the other, two cells a
// 16-byte load.
bool AnyUnitsIn(const CBtlGroundGrid::SpreadLayers* units, int first, uint32_t count, uint64_t mask) {
    static_assert(sizeof(CBtlGroundGrid::SpreadLayers) == 8);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(units + first);
    uint32_t k = 0;
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi64x(static_cast<long long>(mask));
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (; k + 4 <= count; k += 4) {
        a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * k)));
        b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * k + 16)));
    }
    if (k + 2 <= count) {
        a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * k)));
        k += 2;
    }
    a = _mm_and_si128(_mm_or_si128(a, b), m);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) != 0xFFFF) return true;
#endif
    uint64_t any = 0;
    for (; k < count; ++k) {
        uint64_t layers;
        std::memcpy(&layers, p + 8 * k, sizeof layers);
        any |= layers;
    }
    return (any & mask) != 0;
}

struct RouteMemoEntry {
    uint64_t serial = 0;  // the variant's grid build; 0: empty
    ReachKey key;
    uint32_t query = 0;
    int32_t start = -1;
    int32_t goal = -1;
    Vec2 adjusted{};
    int32_t unit = 0;  // the searching mover's unit number (for the counts alone)
    bool found = false;
    std::vector<int16_t> cells;      // the route's cells, goal first
    // The unit answers of the cells the search asked: those that answered
    // 0 with none of the cell bits asked (most of them; such a cell answers 0
    // again while it holds no units) by cell number alone, the others with
    // their answers. When the answers are one test of the unit layers
    // (layersAlone in FindRoute) every cell that answered 0 (it does so again
    // while its layers hold none of the units tested) goes in a run of cell
    // numbers (QuietRun) instead.
    std::vector<int16_t> quiet;
    std::vector<uint32_t> quietRuns;
    std::vector<uint16_t> answers;
    // A failure whose flood ran whole: the cells it opened (every cell
    // reachable from its start), a bit each, taken with the lists' room.
    bool wholeFlood = false;
    std::unique_ptr<VisitBits> reached;
};

// What a memo holds for a search's inputs (RouteMemo::Find).
struct MemoFound {
    RouteMemoEntry* usable = nullptr;
    RouteMemoEntry* stale = nullptr;
};

template <int N>
struct RouteMemo {
    RouteMemoEntry entries[N];
    uint32_t next = 0;  // the oldest entry, replaced next
    // The entries of searches with these inputs, unit answers aside: the
    // first that usable(entry) answers true for (the repeat), and the first of
    // them all (the stale one, replaced by the search that follows when none
    // is usable); null where there is none.
    template <class Usable>
    MemoFound Find(const ReachVariant& v, uint32_t query, int32_t start, int32_t goal, Vec2 adjusted, Usable&& usable) {
        MemoFound f;
        for (RouteMemoEntry& e : entries)
            if (e.start == start && e.goal == goal && e.serial == v.serial && e.query == query && e.adjusted == adjusted &&
                e.key == v.key) {
                if (usable(e)) {
                    f.usable = &e;
                    return f;
                }
                if (!f.stale) f.stale = &e;
            }
        return f;
    }
    // A failed entry of a search with these inputs but its start whose flood
    // ran whole and opened the start (its unit answers still to be asked).
    template <class Answers>
    RouteMemoEntry* FindReachFailure(const ReachVariant& v, uint32_t query, int32_t start, int32_t goal, Vec2 adjusted,
                                     Answers&& asBefore) {
        for (RouteMemoEntry& e : entries)
            if (e.wholeFlood && e.goal == goal && e.serial == v.serial && e.query == query && e.adjusted == adjusted &&
                e.key == v.key && e.reached->Test(start) && asBefore(e))
                return &e;
        return nullptr;
    }
    RouteMemoEntry& Replace() {
        RouteMemoEntry& e = entries[next];
        next = (next + 1) % N;
        Reserve(e);
        return e;
    }
    // An entry's lists take room for a long route once (the entries outlive
    // the battles): later searches seldom grow them.
    static void Reserve(RouteMemoEntry& e) {
        if (!e.reached) e.reached = std::make_unique<VisitBits>();
        if (e.cells.capacity() != 0) return;
        e.cells.reserve(kGridSize * 4);
        e.quiet.reserve(kGridCells);  // one a cell at most
        e.quietRuns.reserve(kGridSize * 2);
        e.answers.reserve(kGridSize * 4);
    }
    void ReserveAll() {
        for (RouteMemoEntry& e : entries) Reserve(e);
    }
};
// Searches that ask nothing about units, and the fewer (larger) ones that do.
thread_local RouteMemo<64> t_memo;
thread_local RouteMemo<16> t_unitMemo;

}  // namespace

void ForgetRecentRoutes() {
    for (RouteMemoEntry& e : t_memo.entries) e.serial = 0, e.wholeFlood = false;
    for (RouteMemoEntry& e : t_unitMemo.entries) e.serial = 0, e.wholeFlood = false;
}

namespace {
thread_local bool t_failuresFromReach = true;
thread_local bool t_recentRoutes = true;
}  // namespace

void UseFailuresFromReach(bool on) { t_failuresFromReach = on; }
bool FailuresFromReach() { return t_failuresFromReach; }
void UseRecentRoutes(bool on) { t_recentRoutes = on; }
bool RecentRoutesUsed() { return t_recentRoutes; }

void PrepareRouteSearches() {
    ReserveReach(t_reach);
    t_keptRoute.cells.reserve(kKeptRouteRoom);
    t_memo.ReserveAll();
    t_unitMemo.ReserveAll();
    t_space.path.reserve(kGridCells);
}

namespace {

}  // namespace

namespace {

// Counts of obstacle cells (impassable or near an obstacle) in every
// rectangle from the grid's first cell: count[(x + 1) * 129 + y + 1] covers
// the cells 0..x by 0..y. Built once per grid build.
struct ObstacleCounts {
    uint64_t serial = 0;
    std::vector<uint16_t> count;
};
thread_local ObstacleCounts t_obstacles;

const uint16_t* ObstacleCountsFor(const CBtlGroundGrid& grid) {
    ObstacleCounts& oc = t_obstacles;
    constexpr int kRow = kGridSize + 1;
    if (oc.serial != grid.CellsSerial() || oc.count.empty()) {
        oc.serial = grid.CellsSerial();
        oc.count.assign(static_cast<std::size_t>(kRow) * kRow, 0);
        const GroundCell* cells = grid.Cells().data();
        for (int x = 0; x < kGridSize; ++x)
            for (int y = 0; y < kGridSize; ++y) {
                const bool obstacle = (cells[CBtlGroundGrid::Index(x, y)].flags & (kCellImpassable | kCellNearObstacle)) != 0;
                const std::size_t at = static_cast<std::size_t>(x + 1) * kRow + static_cast<std::size_t>(y + 1);
                oc.count[at] = static_cast<uint16_t>(oc.count[at - kRow] + oc.count[at - 1] - oc.count[at - kRow - 1] +
                                                     (obstacle ? 1 : 0));
            }
    }
    return oc.count.data();
}

}  // namespace

bool NoObstacleBetween(const CBtlGroundGrid& grid, Vec2 a, Vec2 b, uint32_t q) {
    if (q & (kQueryLayer3Enemies | kQuerySoftIsHard)) return false;
    constexpr int kRow = kGridSize + 1;
    const uint16_t* count = ObstacleCountsFor(grid);
    const int ax = CBtlGroundGrid::ClampAbsolute(Abs(a.x)) - kGridFirst, ay = CBtlGroundGrid::ClampAbsolute(Abs(a.y)) - kGridFirst;
    const int bx = CBtlGroundGrid::ClampAbsolute(Abs(b.x)) - kGridFirst, by = CBtlGroundGrid::ClampAbsolute(Abs(b.y)) - kGridFirst;
    const int x0 = std::min(ax, bx), x1 = std::max(ax, bx) + 1, y0 = std::min(ay, by), y1 = std::max(ay, by) + 1;
    return count[x1 * kRow + y1] - count[x0 * kRow + y1] - count[x1 * kRow + y0] + count[x0 * kRow + y0] == 0;
}

bool IsGoalOutOfReach(const CBtlGroundGrid& grid, const GroundCell& start, const GroundCell& goal, const IPathMover* m,
                      uint32_t q) {
    return OutOfReach(VariantFor(grid, m, q), start, goal);
}

namespace {

// The search of FindRoute once its ends are settled (see the notes above).
bool SearchRoute(CBtlGroundGrid& grid, const SearchEnds& ends, UnitRoute& route, Vec2 goal, const IPathMover* m,
                 uint32_t q) {
    ReachVariant& v = VariantFor(grid, m, q);
    if (OutOfReach(v, *ends.start, *ends.goal)) {  // what the whole search would answer
        ++g_stats.outOfReach;
        return false;
    }
    const Vec2 adjusted = ends.adjusted;
    GroundCell* const cells = grid.Cells().data();
    const ReachCell* const rcells = v.cells.data();
    // The unit layers from the grid's packed copy (the cells' own layers 2 and 3).
    const CBtlGroundGrid::SpreadLayers* const units = grid.SpreadLayerCopy();
    const int startIndex = CBtlGroundGrid::Index(ends.start->x, ends.start->y);
    const int goalIndex = CBtlGroundGrid::Index(ends.goal->x, ends.goal->y);
    const int32_t side = SideOf(m);
    const bool liveGates = !t_reach.gatesKeyed;
    // The unit questions of IsCellBlocked and IsCellSoftBlocked, asked only when the query has them.
    // The mover's answers, the same for the whole search.
    const bool exempt = m && m->IsExemptFromUnitBlocking();
    const int32_t unitIndex = m ? m->UnitIndex() : 0;
    const uint32_t enemies = m ? m->EnemyMask() : 0;
    const uint32_t friends = m ? m->FriendsMask() : 0;
    const uint32_t ownSide = side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    // The cell bits that make softBlocked look past the unit layer.
    const uint16_t softCellBits = static_cast<uint16_t>(((q & kQuerySoftOrthogonal) ? kReachOrthogonal : 0) |
                                                        ((q & kQuerySoftGate) ? kReachGate : 0));
    // The unit questions of IsCellBlocked and IsCellSoftBlocked, asked only when the query has them.
    const bool layer3 = (q & kQueryLayer3Enemies) && m && !exempt;
    constexpr uint32_t kSoftAny = kQuerySoftOrthogonal | kQuerySoftEnemies | kQuerySoftStrangers | kQuerySoftOwnSide |
                                  kQuerySoftGate;
    const bool soft = (q & kSoftAny) && !exempt;  // an exempt mover is never soft-blocked
    const bool softIsHard = soft && (q & kQuerySoftIsHard);
    const bool liveGateQuery = liveGates && (q & kQueryGate);
    const bool askCells = layer3 || softIsHard || liveGateQuery;
    const UnitQuestions questions{
        &grid,
        cells,
        rcells,
        units,
        side,
        liveGates,
        static_cast<uint16_t>((q & kQuerySoftOrthogonal) ? kReachOrthogonal : 0),
        static_cast<uint16_t>((q & kQuerySoftGate) ? kReachGate : 0),
        m != nullptr,
        (q & kQuerySoftEnemies) ? enemies : 0,
        (q & kQuerySoftStrangers) && (q & kQuerySoftOwnSide),
        (q & kQuerySoftStrangers) ? friends : 0,
        (q & kQuerySoftOwnSide) != 0,
        friends,
        ownSide & ~(1u << (unitIndex & 31)),
        layer3 ? enemies : 0,
        softIsHard,
        liveGateQuery,
    };
    // IsCellSoftBlocked with the mover's answers and the cell's bits at hand.
    auto softBlocked = [questions](int i) {
        assert(questions.units[i].layer2 == questions.cells[i].layers[2]);
        return questions.Soft(i);
    };
    // The part of IsCellBlocked that the variant could not settle: units and, past
    // the key's gates, the gates.
    auto blockedNow = [questions](int i) {
        assert(questions.units[i].layer3 == questions.cells[i].layers[3]);
        return questions.Blocked(i);
    };
    static const int64_t kStep[2] = {IntVectorLength(kCellFixed, 0), IntVectorLength(kCellFixed, kCellFixed)};
    constexpr int kOffset[8] = {kNeighbours[0][0] * kGridSize + kNeighbours[0][1], kNeighbours[1][0] * kGridSize + kNeighbours[1][1],
                                kNeighbours[2][0] * kGridSize + kNeighbours[2][1], kNeighbours[3][0] * kGridSize + kNeighbours[3][1],
                                kNeighbours[4][0] * kGridSize + kNeighbours[4][1], kNeighbours[5][0] * kGridSize + kNeighbours[5][1],
                                kNeighbours[6][0] * kGridSize + kNeighbours[6][1], kNeighbours[7][0] * kGridSize + kNeighbours[7][1]};

    SearchSpace& sp = t_space;
    // The route's cells, goal first.
    auto store = [&](const std::vector<int16_t>& path) {
        if (!StoreRouteCells(grid, route, path.data(), path.size(), goal, adjusted)) {
            ++g_stats.nodeFailures;
            route.Clear();
            return false;
        }
        return true;
    };
    // Every search may be a repeat but one that asks the gates past the
    // variant's (their state is not in the key).
    const bool asksUnits = layer3 || soft;
    // What a search asks about units of a cell: bit 0 blockedNow, bit 1 softBlocked.
    // A cell with no units and none of the cell bits the soft test or a live gate asks answers 0.
    const uint16_t askedBits = static_cast<uint16_t>(softCellBits | (liveGateQuery ? kReachGate : 0));
    auto unitAnswer = [&](int i) {
        if (units[i].layer2 == 0 && units[i].layer3 == 0 && !(rcells[i].bits & askedBits)) return uint16_t{0};
        return static_cast<uint16_t>((askCells && blockedNow(i) ? 1u : 0u) | (soft && softBlocked(i) ? 2u : 0u));
    };
    // A search that failed without asking any cell whether units block it (the
    // units only weigh its steps) reaches the same cells whatever the units do:
    // it fails again, and its entry needs no check of the answers.
    // Whether every cell of the entry answers as it did: a quiet cell with no
    // units answers 0 at once (unitAnswer's own first test).
    //
    // A quiet cell has none of the cell bits the answer reads (the orthogonal
    // and gate bits of the soft test; live gates keep no entries), so units
    // alone make its answer: not 0 exactly when the blocking layer holds an
    // enemy the query asks about, or the soft test answers true (blockedNow's
    // other part, soft cells held hard, is that same test).
    auto quietAnswers = [&](int i) { return (layer3 && (units[i].layer3 & enemies)) || (soft && softBlocked(i)); };
    auto layersOf = [&](int i) {
        uint64_t layers;
        static_assert(sizeof(CBtlGroundGrid::SpreadLayers) == sizeof layers);
        std::memcpy(&layers, &units[i], sizeof layers);
        return layers;
    };
    // blockedNow when the query asks no cell bits and no gate past the
    // variant's, and the soft test asks only enemies (a leader's way home):
    // the enemies of the blocking layer and, when soft cells are held hard,
    // those of the soft layer, in one test of both layers.
    const bool layersAlone = !liveGateQuery && !(q & (kQuerySoftOrthogonal | kQuerySoftGate | kQuerySoftStrangers | kQuerySoftOwnSide));
    static_assert(offsetof(CBtlGroundGrid::SpreadLayers, layer2) == 0 && offsetof(CBtlGroundGrid::SpreadLayers, layer3) == 4 &&
                  std::endian::native == std::endian::little);
    const uint64_t blockingLayers = static_cast<uint64_t>(layer3 ? enemies : 0) << 32 |
                                    ((softIsHard && (q & kQuerySoftEnemies)) ? enemies : 0);
    // A step the search takes goes to a cell that answered blockedByUnits
    // false whenever the search asks it (both loops below ask every
    // neighbour they step to). With soft cells held hard and the soft test
    // asking enemies alone (layersAlone), softBlocked is the soft layer's
    // enemies, which blockingLayers holds: no step is weighed soft, and the
    // step cost does not ask (a leader's way home).
    const bool softWeighs = soft && !(askCells && layersAlone && softIsHard);
    // unitAnswer under layersAlone: both answers from the cell's two unit layers.
    const uint64_t softLayers = (soft && (q & kQuerySoftEnemies)) ? enemies : 0;
    auto unitAnswerOfLayers = [&](int i) {
        const uint64_t layers = layersOf(i);
        const uint16_t a = static_cast<uint16_t>((askCells && (layers & blockingLayers) != 0 ? 1u : 0u) |
                                                 ((layers & softLayers) != 0 ? 2u : 0u));
        assert(a == unitAnswer(i));
        return a;
    };
    // quietAnswers under layersAlone: the enemies of the blocking layer the
    // query asks about, and those of the soft layer the soft test asks.
    const uint64_t quietLayers = static_cast<uint64_t>(layer3 ? enemies : 0) << 32 | softLayers;
    auto blockedByUnits = [&](int i) {
        assert(!layersAlone || blockedNow(i) == ((layersOf(i) & blockingLayers) != 0));
        return layersAlone ? (layersOf(i) & blockingLayers) != 0 : blockedNow(i);
    };
    auto answersAsBefore = [&](const RouteMemoEntry& r) {
        for (const uint16_t a : r.answers)
            if (unitAnswer(a & ((1 << kAnswerShift) - 1)) != a >> kAnswerShift) return false;
        // Most quiet cells still hold no units: four at a time, with one test.
        const int16_t* const quiet = r.quiet.data();
        const std::size_t count = r.quiet.size();
        std::size_t j = 0;
        for (; j + 4 <= count; j += 4) {
            if ((layersOf(quiet[j]) | layersOf(quiet[j + 1]) | layersOf(quiet[j + 2]) | layersOf(quiet[j + 3])) == 0)
                continue;
            for (std::size_t k = j; k < j + 4; ++k)
                if (layersOf(quiet[k]) != 0 && quietAnswers(quiet[k])) return false;
        }
        for (; j < count; ++j)
            if (layersOf(quiet[j]) != 0 && quietAnswers(quiet[j])) return false;
        // Under layersAlone a run's cell answers not 0 exactly when its layers
        // hold a bit of quietLayers: one test of the run's joined layers.
        for (const uint32_t run : r.quietRuns) {
            const int first = static_cast<int>(run & 0xFFFFu);
            const uint32_t n = run >> 16;
            const bool answers = AnyUnitsIn(units, first, n, quietLayers);
            assert(layersAlone && answers == [&] {
                for (int i = first; i < first + static_cast<int>(n); ++i)
                    if (layersOf(i) != 0 && quietAnswers(i)) return true;
                return false;
            }());
            if (answers) return false;
        }
        return true;
    };
    // An entry of a search with these inputs serves when every cell it asked
    // answers as it did (of the mover at hand); one that failed without asking
    // any cell whether units block it needs no answers (see below).
    auto usable = [&](const RouteMemoEntry& r) { return (!r.found && !askCells) || answersAsBefore(r); };
    // The entry this search replaces when it is searched: the stale one of its inputs.
    RouteMemoEntry* e = nullptr;
    if (!liveGates && t_recentRoutes) {
        const auto found = asksUnits ? t_unitMemo.Find(v, q, startIndex, goalIndex, adjusted, usable)
                                     : t_memo.Find(v, q, startIndex, goalIndex, adjusted, usable);
        if (const RouteMemoEntry* hit = found.usable) {
            ++g_stats.repeats;
            if (asksUnits) ++g_stats.unitRepeats;
            if (asksUnits && hit->unit != unitIndex) ++g_stats.otherUnitRepeats;
            if (!hit->found) return false;
            return store(hit->cells);
        }
        e = found.stale;
    }
    // A failure from another start whose whole flood opened this one: this
    // search reaches a part of what it reached, which holds no goal (a failure
    // that asked no cell about units fails whatever the units do).
    if (!liveGates && t_recentRoutes && t_failuresFromReach) {
        auto asBefore = [&](const RouteMemoEntry& r) { return !askCells || answersAsBefore(r); };
        RouteMemoEntry* const f = asksUnits ? t_unitMemo.FindReachFailure(v, q, startIndex, goalIndex, adjusted, asBefore)
                                            : t_memo.FindReachFailure(v, q, startIndex, goalIndex, adjusted, asBefore);
        if (f) {
            ++g_stats.reachRepeats;
            return false;
        }
    }

    GoalOffsets& toGoal = sp.toGoal;
    toGoal.Fill(adjusted);
    VisitBits& visited = sp.visited;
    // The first run may cut the flood speculatively; a run that cannot prove its cut runs again without.
    bool speculate = true;
search:
    visited.Clear();
    // The cells asked whether units block them, one bit each (a rerun's own).
    uint64_t* const askedCells = sp.asked.data();
    if (askCells) sp.asked.fill(0);
    auto noteAsked = [askedCells](int i) { askedCells[static_cast<std::size_t>(i) >> 6] |= uint64_t{1} << (i & 63); };
    // By opening order: g << 16 | the cell, and the order of the parent.
    uint64_t* const opened = sp.opened.get();
    int16_t* const parent = sp.parent.get();
    const uint16_t* const steps = v.steps.data();
    // The step bits that make the soft test look past the unit layer.
    const uint16_t softStepBits = static_cast<uint16_t>(((q & kQuerySoftOrthogonal) ? kStepOrthogonalCell : 0) |
                                                        ((q & kQuerySoftGate) ? kStepGate : 0));
    const uint16_t costlyGate = (q & kQueryCostlyGate) ? kStepGate : 0;
    // The step bits GetStepCost may ask past the unit layer.
    const uint16_t costBits = static_cast<uint16_t>(kStepCostly | costlyGate | softStepBits);
    const uint32_t orthogonalQuery = (q & kQueryOrthogonal) ? kStepOrthogonal : 0;
    KeyHeap& open = sp.open;
    open.Clear();
    uint32_t order = 0;
    parent[order] = -1;
    visited.Set(startIndex);
    opened[order] = static_cast<uint64_t>(startIndex);
    open.Push(0xFFFFu - order++);
    bool found = false;
    int goalOrder = -1;
    // The flood's cut (see the notes on dead cells): the chambers once a
    // costly cell opens, the exits of the start's chamber and the entries of
    // the goal's not yet opened (-1: not counted), and what the cut has made
    // dead: the start's chamber, or every cell outside the goal's chamber and
    // its entries (once they have all opened, none opens again: outside the
    // goal's chamber only).
    // A goal on costly ground: its pool's shore cells not yet opened, and
    // once they all have, every cell outside the pool is dead.
    Chambers* ch = nullptr;
    uint16_t startChamber = 0, goalChamber = 0, goalPool = 0;
    int32_t exitsLeft = -1, entriesLeft = -1, shoresLeft = -1;
    bool cutStart = false, cutToGoal = false, cutToPool = false;
    // The speculative cut of the start's chamber (see the notes): a pop of a
    // key at or past `watch` asks onWatch. Waiting: for the pop after the
    // first exit opened; margin: for the pops to pass that pop's g + h by the
    // margin, where the cut is made; made: the exits still shut are
    // tripwires, and a pop at or past their least key's bound, an opening of
    // one or running out of cells aborts the run.
    enum class Guess : uint8_t { kNone, kWaiting, kMargin, kMade };
    Guess guess = Guess::kNone;
    uint64_t watch = KeyHeap::kNone;
    bool aborted = false, goalIsExit = false;
    VisitBits& trips = t_trips;
    auto stepsInto = [&](int i, uint32_t ways, uint16_t chamber) {
        for (uint32_t rest = ways; rest; rest &= rest - 1)
            if (ch->LabelOf(i + kOffset[std::countr_zero(rest)]) == chamber) return true;
        return false;
    };
    auto entryOfGoal = [&](int i) { return stepsInto(i, StaticMoves(steps[i]), goalChamber); };
    // A costly cell has opened (or is the start, counted before the first pop:
    // the chambers are made then, so no costly cell opens uncounted).
    auto countBorder = [&](int i) __attribute__((noinline)) {
        if (!ch) {
            ch = &ChambersOf(v, costlyGate != 0, t_reach);
            startChamber = ch->LabelOf(startIndex);
            goalChamber = ch->LabelOf(goalIndex);
            if (startChamber != 0 && startChamber != goalChamber) exitsLeft = ch->exits[startChamber];
            if (goalChamber != 0) entriesLeft = ch->entries[goalChamber];
            goalPool = ch->PoolOf(goalIndex);
            if (goalPool != 0) shoresLeft = ch->shores[goalPool];
            goalIsExit = goalChamber == 0 && startChamber != 0 && stepsInto(goalIndex, StaticMovesInto(v, goalIndex), startChamber);
        }
        if (exitsLeft > 0 && stepsInto(i, StaticMovesInto(v, i), startChamber)) {
            // The first exit: wait for the margin (the goal is no tripwire: its opening ends a search).
            if (--exitsLeft > 0 && guess == Guess::kNone && speculate && !goalIsExit && shoresLeft < 0) {
                guess = Guess::kWaiting;
                watch = 0;
            }
        } else if (guess == Guess::kMade && trips.Test(i)) {
            aborted = true;  // a tripwire, or a costly cell a tripwire's pop may open, opens
            watch = 0;
        }
        if (entriesLeft > 0 && entryOfGoal(i)) --entriesLeft;
        if (shoresLeft > 0 && ch->shore[static_cast<std::size_t>(i)] && ch->PoolOf(i) == goalPool) --shoresLeft;
    };
    // Whether a cell on the heap is dead, once the flood is cut.
    auto dead = [&](int i) {
        if (cutToPool) return ch->PoolOf(i) != goalPool;
        const uint16_t c = ch->LabelOf(i);
        return cutToGoal ? c != goalChamber && !(c == 0 && entryOfGoal(i)) : c == startChamber;
    };
    // A count has come to 0: the cells it leaves dead lose their keys (the
    // goal's count may still come to 0 after the start's).
    auto cut = [&]() __attribute__((noinline)) {
        if (!cutStart && !cutToGoal && !cutToPool) ++g_stats.floodCuts;
        if (exitsLeft == 0) {
            cutStart = true;
            exitsLeft = -1;
        }
        if (entriesLeft == 0) {
            cutToGoal = true;
            exitsLeft = entriesLeft = -1;
        }
        if (shoresLeft == 0) {
            ++g_stats.poolCuts;
            cutToPool = true;
            exitsLeft = entriesLeft = shoresLeft = -1;
        }
        // A proven cut ends the speculation: the start's chamber and the
        // tripwires are dead under it, its route the whole search's.
        guess = Guess::kNone;
        if (!aborted) watch = KeyHeap::kNone;
        // Every dead cell visited: none opens again (the entries of the goal's chamber are visited already).
        visited.SetCells(cutToPool   ? ch->RunOutsidePool(goalPool)
                         : cutToGoal ? ch->RunOf(goalChamber, false)
                                     : ch->RunOf(startChamber, true));
        const std::size_t before = open.Size();
        open.DropIf([&](uint64_t key) { return dead(static_cast<int>(opened[0xFFFFu - (key & 0xFFFFu)] & 0xFFFFu)); });
        g_stats.keysDropped += before - open.Size();
    };
    // A pop has reached `watch`; false: the popped cell is dead (pass it) or
    // the run is aborted (stop). The margin is the g + h the pops must pass
    // beyond the pop after the first exit's opening before the speculative
    // cut is made.
    const int64_t margin = 4 * kStep[0];
    auto onWatch = [&](uint64_t key) __attribute__((noinline)) {
        if (aborted || guess == Guess::kMade) {  // a tripwire opened, or the pops reached the bound
            aborted = true;
            return false;
        }
        if (guess == Guess::kWaiting) {
            guess = Guess::kMargin;
            watch = static_cast<uint64_t>((static_cast<int64_t>(key >> 16) + margin)) << 16;
            return true;
        }
        // The moment of the cut: every open cell (the popped one too) by
        // 8 x 8 tile, its least g and the box of its cells, for the bound.
        struct Tile {
            int64_t g = INT64_MAX;
            int x0 = kGridSize, x1 = -1, y0 = kGridSize, y1 = -1;
        };
        std::array<Tile, (kGridSize / 8) * (kGridSize / 8)> tiles;
        auto add = [&](uint64_t entry) {
            const int i = static_cast<int>(entry & 0xFFFFu), x = i >> 7, y = i & 127;
            Tile& t = tiles[static_cast<std::size_t>((x >> 3) * (kGridSize / 8) + (y >> 3))];
            t.g = std::min(t.g, static_cast<int64_t>(entry >> 16));
            t.x0 = std::min(t.x0, x);
            t.x1 = std::max(t.x1, x);
            t.y0 = std::min(t.y0, y);
            t.y1 = std::max(t.y1, y);
        };
        const uint64_t top = opened[0xFFFFu - (key & 0xFFFFu)];
        add(top);
        const bool topDead = ch->LabelOf(static_cast<int>(top & 0xFFFFu)) == startChamber;
        const std::size_t before = open.Size();
        open.DropIf([&](uint64_t k) {
            const uint64_t entry = opened[0xFFFFu - (k & 0xFFFFu)];
            add(entry);
            return ch->LabelOf(static_cast<int>(entry & 0xFFFFu)) == startChamber;
        });
        g_stats.keysDropped += before - open.Size() - (topDead ? 0 : 1);
        visited.SetCells(ch->RunOf(startChamber, true));
        ++g_stats.speculations;
        cutStart = true;
        exitsLeft = -1;
        guess = Guess::kMade;
        // The bound: the least over the exits still shut of a lower bound of
        // the key each would open with in the whole search.
        std::array<Tile, tiles.size()> used;
        std::size_t n = 0;
        for (const Tile& t : tiles)
            if (t.g != INT64_MAX) used[n++] = t;
        int64_t bound = INT64_MAX;
        trips.Clear();
        const int16_t* const exits = ch->exitCells.data();
        const uint32_t firstExit = ch->exitFirst[startChamber], endExit = ch->exitFirst[startChamber + 1u];
        auto estimate = [&](int i) {
            return static_cast<int64_t>(IntVectorLength(adjusted.x - ((i >> 7) + kGridFirst) * kCellFixed,
                                                        adjusted.y - ((i & 127) + kGridFirst) * kCellFixed));
        };
        for (uint32_t j = firstExit; j < endExit; ++j)
            if (!visited.Test(exits[j])) trips.Set(exits[j]);
        for (uint32_t j = firstExit; j < endExit; ++j) {
            const int e = exits[j];
            if (visited.Test(e)) continue;
            const int ex = e >> 7, ey = e & 127;
            int64_t least = INT64_MAX;
            for (std::size_t t = 0; t < n; ++t) {
                const Tile& a = used[t];
                const int dx = std::max({0, a.x0 - ex, ex - a.x1}), dy = std::max({0, a.y0 - ey, ey - a.y1});
                least = std::min(least, a.g + std::min(dx, dy) * kStep[1] + std::abs(dx - dy) * kStep[0]);
            }
            const int64_t g = least + 255 * kStep[0];  // the least g the tripwire may open with
            // What the tripwire's pop may open past the start's chamber and the tripwires.
            bool cheapPast = false;
            for (uint32_t rest = StaticMoves(steps[e]); rest; rest &= rest - 1) {
                const int k = std::countr_zero(rest);
                const int i = e + kOffset[k];
                if (ch->LabelOf(i) == startChamber || visited.Test(i) ||
                    (trips.Test(i) && stepsInto(i, StaticMovesInto(v, i), startChamber)))
                    continue;
                if (i == goalIndex || !CostlyStep(steps[i], costlyGate != 0)) {
                    cheapPast = true;
                    continue;
                }
                trips.Set(i);
                bound = std::min(bound, g + 256 * kStep[k & 1] + estimate(i));
            }
            if (cheapPast) bound = std::min(bound, g + estimate(e));
        }
        watch = static_cast<uint64_t>(bound) << 16;
        return !topDead;
    };
    // Opens cell i from the cell opened as parentOrder with cost g so far;
    // true when it is the goal. A cell keeps the g and parent it opened with,
    // so the goal's route is whole the moment the goal opens: whatever the
    // search would do until it closes the goal changes nothing of it.
    auto openCell = [&](uint32_t parentOrder, int64_t g, int i) __attribute__((always_inline)) {
        const int nx = i >> 7, ny = i & 127;
        const int shift = std::max(toGoal.halvingsX[nx], toGoal.halvingsY[ny]);
        const int32_t ax = static_cast<int32_t>(toGoal.offsetX[nx] >> shift);
        const int32_t ay = static_cast<int32_t>(toGoal.offsetY[ny] >> shift);
        const int32_t h = FloorSqrtOfSquares(ax * ax + ay * ay) << shift;
        assert(h == IntVectorLength(adjusted.x - (nx + kGridFirst) * kCellFixed,
                                    adjusted.y - (ny + kGridFirst) * kCellFixed));
        parent[order] = static_cast<int16_t>(parentOrder);
        visited.Set(i);
        opened[order] = static_cast<uint64_t>(g) << 16 | static_cast<uint64_t>(i);
        assert(order < kGridCells);  // each cell is opened once at most
        open.Push(static_cast<uint64_t>(g + h) << 16 | (0xFFFFu - order));
        ++order;
        if (i != goalIndex) return false;
        found = true;
        goalOrder = static_cast<int>(order - 1);
        return true;
    };
    if (!liveGates && CostlyStep(steps[startIndex], costlyGate != 0)) {
        countBorder(startIndex);
        if (entriesLeft == 0 || shoresLeft == 0) cut();
    }
    for (uint64_t key; open.Pop(key);) {
        if (key >= watch && !onWatch(key)) {
            if (aborted) break;
            continue;
        }
        const uint32_t bo = 0xFFFFu - (key & 0xFFFFu);
        const uint64_t entry = opened[bo];
        const int bi = static_cast<int>(entry & 0xFFFFu);
        // The goal never pops: the search ends when it opens, and it is not
        // the start (the start's own cell is answered before any search).
        assert(bi != goalIndex);
        const int64_t bestG = static_cast<int64_t>(entry >> 16);
        const uint32_t best = steps[bi];
        // Neighbours opened or closed already are passed.
        const uint32_t unvisited = best & ~visited.Around(bi);
        const bool orthogonalCell = ((best | orthogonalQuery) & kStepOrthogonal) != 0;
        // The step to neighbour k, cell i: its cost, and the cell opened; true when it is the goal.
        auto stepTo = [&](int k, int i) __attribute__((always_inline)) {
            const uint16_t nb = steps[i];
            // GetStepCost. A costly cell is counted (and the flood cut) before
            // it opens: the counts ask only the chambers, and the cell is live
            // after its own cut (an exit of the start's chamber is none of its
            // cells; a cell that brings the goal's entries to 0 is one), so
            // the same keys come out. A step onto cheap ground does nothing
            // the cut needs.
            // A cell with none of the step bits the cost asks needs only its units asked.
            int64_t cost = kStep[k & 1];
            if (nb & costBits) {
                if (((nb & costlyGate) && (liveGates ? GateShut(grid, cells[i], side) : (nb & kStepGateShut) != 0)) ||
                    (nb & kStepCostly)) {
                    cost *= 256;
                    // The goal opens uncounted: the search ends there.
                    if (!liveGates && i != goalIndex) {
                        countBorder(i);
                        if (exitsLeft == 0 || entriesLeft == 0 || shoresLeft == 0) cut();
                    }
                } else if (softWeighs && ((nb & softStepBits) || units[i].layer2 != 0) && softBlocked(i)) {
                    cost *= 8;
                }
            } else if (softWeighs && units[i].layer2 != 0 && softBlocked(i)) {
                assert(!askCells || !blockedByUnits(i));
                cost *= 8;
            }
            return openCell(bo, bestG + cost, i);
        };
        if (askCells && orthogonalCell) {
            // The cell or the query holds to the orthogonal rule: only the
            // steps the pop may take are asked whether units block them, each
            // as the step comes (an answer reads the units alone, not what the
            // pop opens), and noted for the memo.
            for (uint32_t rest = unvisited & 0x55u; rest; rest &= rest - 1) {
                const int k = std::countr_zero(rest);
                const int i = bi + kOffset[k];
                noteAsked(i);
                if (!blockedByUnits(i) && stepTo(k, i)) break;
            }
        } else {
            // The orthogonal rule asks every neighbour whether units block it
            // (each noted for the memo).
            uint32_t unitBlocked = 0;
            if (askCells)
                for (uint32_t rest = rcells[bi].inGrid & ~rcells[bi].blocked; rest; rest &= rest - 1) {
                    const int k = std::countr_zero(rest);
                    const int i = bi + kOffset[k];
                    noteAsked(i);
                    if (blockedByUnits(i)) unitBlocked |= 1u << k;
                }
            // The orthogonal rule: no diagonal step from a cell with a blocked neighbour.
            const bool orthogonal = orthogonalCell || unitBlocked != 0;
            const uint32_t moves = unvisited & ~unitBlocked & (orthogonal ? 0x55u : 0xFFu);
            for (uint32_t rest = moves; rest; rest &= rest - 1) {
                const int k = std::countr_zero(rest);
                if (stepTo(k, bi + kOffset[k])) break;
            }
        }
        if (found) break;
    }
    ++g_stats.floods;
    g_stats.cellsOpened += order;
    // Out of cells under a speculative cut: the tripwires may hold the route.
    if (guess == Guess::kMade && !found) aborted = true;
    if (aborted) {
        ++g_stats.aborts;
        speculate = false;
        goto search;
    }
    std::vector<int16_t>& path = sp.path;
    path.clear();
    if (found)
        for (int o = goalOrder; o >= 0; o = parent[o]) path.push_back(static_cast<int16_t>(opened[o] & 0xFFFFu));
    if (!liveGates) {
        // An entry that failed its check is replaced in place: it is the stale one.
        RouteMemoEntry& r = e ? *e : asksUnits ? t_unitMemo.Replace() : t_memo.Replace();
        // The entry's fields in place (its lists keep their room).
        r.serial = v.serial;
        r.key = v.key;
        r.query = q;
        r.start = startIndex;
        r.goal = goalIndex;
        r.adjusted = adjusted;
        r.unit = unitIndex;
        r.found = found;
        // A failure with no cut and no speculation popped every cell it opened
        // and asked every neighbour it could step to: it opened all its start reaches.
        r.wholeFlood = !found && !aborted && guess == Guess::kNone && !cutStart && !cutToGoal && !cutToPool;
        if (r.wholeFlood) {
            if (!r.reached) r.reached = std::make_unique<VisitBits>();
            *r.reached = visited;
        }
        r.cells.clear();
        r.quiet.clear();
        r.quietRuns.clear();
        r.answers.clear();
        if (found) r.cells = path;
        // A failure that asked no cell about units needs no answers (see above).
        if (asksUnits && (found || askCells)) {
            // The cells the search asked: the opened ones (step costs) or,
            // when it asks which neighbours units block, the cells the pops
            // asked; each once (a cell opens once at most).
            // Quiet cells go to the scratch run first and into the entry in one copy.
            int16_t* const quietOut = sp.quiet.get();
            int16_t* quietEnd = quietOut;
            auto note = [&](int i) {
                const uint16_t a = layersAlone ? unitAnswerOfLayers(i) : unitAnswer(i);
                if (a == 0 && !(rcells[i].bits & askedBits)) *quietEnd++ = static_cast<int16_t>(i);
                else r.answers.push_back(static_cast<uint16_t>(i | a << kAnswerShift));
            };
            if (askCells && layersAlone) {
                // As below, every cell that answers 0 quiet (the check's test
                // of a run is the whole answer, see answersAsBefore), and a
                // word's quiet cells go in as runs.
                uint32_t* const runsOut = sp.quietRuns.get();
                uint32_t* runsEnd = runsOut;
                int runEnd = -1;  // the cell past the last run
                const std::array<uint64_t, kGridCells / 64>& asked = sp.asked;
                for (std::size_t w = 0; w < asked.size(); ++w) {
                    const uint64_t bits = asked[w];
                    if (bits == 0) continue;
                    uint64_t zero = 0;
                    for (uint64_t rest = bits; rest; rest &= rest - 1) {
                        const int b = std::countr_zero(rest);
                        const int i = static_cast<int>(w * 64) + b;
                        const uint16_t a = unitAnswerOfLayers(i);
                        if (a == 0) zero |= uint64_t{1} << b;
                        else r.answers.push_back(static_cast<uint16_t>(i | a << kAnswerShift));
                    }
                    while (zero != 0) {
                        const int b = std::countr_zero(zero);
                        const int length = std::countr_one(zero >> b);
                        const int i = static_cast<int>(w * 64) + b;
                        if (i == runEnd) runsEnd[-1] += static_cast<uint32_t>(length) << 16;
                        else *runsEnd++ = QuietRun(i, static_cast<uint32_t>(length));
                        runEnd = i + length;
                        zero = length + b >= 64 ? 0 : zero & ~((uint64_t{1} << (length + b)) - 1);
                    }
                }
                r.quietRuns.assign(runsOut, runsEnd);
            } else if (askCells) {
                // The cells the pops asked, set as they were asked (a cell is
                // asked from several pops), noted once each in cell order. Every
                // opened cell but the start was asked before it opened (its step
                // cost asks the same answer), and the start's answer is never asked.
                const std::array<uint64_t, kGridCells / 64>& asked = sp.asked;
                for (std::size_t w = 0; w < asked.size(); ++w)
                    for (uint64_t bits = asked[w]; bits; bits &= bits - 1) {
                        const int i = static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                        // unitAnswer's first test, at hand (as below).
                        uint64_t layers;
                        std::memcpy(&layers, &units[i], sizeof layers);
                        if (layers == 0 && !(rcells[i].bits & askedBits)) *quietEnd++ = static_cast<int16_t>(i);
                        else note(i);
                    }
            } else {
                for (uint32_t j = 0; j < order; ++j) {
                    const int i = static_cast<int>(opened[j] & 0xFFFFu);
                    // unitAnswer's first test, at hand: both unit layers in one
                    // load, the cell bits it reads from the step bits.
                    uint64_t layers;
                    static_assert(sizeof(CBtlGroundGrid::SpreadLayers) == sizeof layers);
                    std::memcpy(&layers, &units[i], sizeof layers);
                    if (layers == 0 && !(steps[i] & softStepBits)) *quietEnd++ = static_cast<int16_t>(i);
                    else note(i);
                }
            }
            r.quiet.assign(quietOut, quietEnd);
        }
    }
    return found && store(path);
}

}  // namespace

bool FindRoute(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m, uint32_t q,
               bool keepExisting, int32_t cacheIndex) {
    const SearchEnds ends = StartSearch(grid, start, route, goal, m, q, keepExisting);
    if (ends.done) return ends.found;
    if (cacheIndex != kNoRouteCache && TakeKeptRoute(grid, route, ends, m, cacheIndex, keepExisting)) return true;
    const int32_t before = route.nodes.Count();
    if (!SearchRoute(grid, ends, route, goal, m, q)) return false;
    if (cacheIndex != kNoRouteCache) KeepFoundRoute(grid, route, before, goal, ends.adjusted, m, cacheIndex);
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
    return FinishRoute(route, goal, goal);
}

bool FindRouteViaPoints(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m, uint32_t q,
                        std::span<const Vec2> via) {
    route.Clear();
    route.queryFlags = static_cast<int32_t>(q);
    const bool straight = (q & kQueryStraight) != 0;
    Vec2 from = start;
    auto leg = [&](Vec2& to, uint32_t walkQuery) {
        return straight ? WalkStraight(grid, route, from, to, m, walkQuery, true)
                        : FindRoute(grid, from, route, to, m, q, true);
    };
    for (Vec2 p : via) {
        if (!leg(p, q)) return false;
        from = p;
    }
    return leg(goal, q | kQueryPushGoal);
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
