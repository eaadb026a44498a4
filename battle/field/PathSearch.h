// Routes over the ground grid: the passability tests (walls, gates, camps,
// forts, ramps, restricted ground, units), an A* search over the 128 x 128
// grid, straight walks that skip the search when the line is clear, line
// queries and the pooled route nodes that hold the results.
#pragma once

#include <cstddef>
#include <cstdint>

#include <span>

#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/RouteCache.h"

namespace battle {

inline constexpr int kRouteNodes = 16384;

struct RouteNode {
    int32_t x = -1, y = -1;        // world point (fixed point)
    int32_t aimX = -1, aimY = -1;  // where the unit aims on reaching the node
    GroundCell* cell = nullptr;    // null: free
    RouteNode* prev = nullptr;
    RouteNode* next = nullptr;
};

// Allocates a node of the grid's pool (from its cursor, wrapping); null when none is free.
RouteNode* AllocRouteNode(CBtlGroundGrid& grid);
void FreeRouteNode(RouteNode* node);

class RouteList {
public:
    RouteList() { Init(); }
    ~RouteList() { Clear(); }
    RouteList(const RouteList&) = delete;
    RouteList& operator=(const RouteList&) = delete;

    void Init();
    // False when the pool is exhausted (nothing added).
    bool PushFront(CBtlGroundGrid& grid, GroundCell* cell, Vec2 aim);
    bool PushBack(CBtlGroundGrid& grid, GroundCell* cell, Vec2 aim);
    bool PushBackPoint(CBtlGroundGrid& grid, Vec2 point, Vec2 aim);
    // PushBack of the cells of the grid numbered lastFirst[count - 1] down to
    // lastFirst[0], in that order, taking the same nodes the pushes one by one
    // would; false (with the nodes taken so far kept) when the pool runs out.
    bool PushBackCells(CBtlGroundGrid& grid, const int16_t* lastFirst, std::size_t count, Vec2 aim);
    // Copies the other list's nodes in order; false (and nothing added) when the pool runs out.
    bool AppendAll(CBtlGroundGrid& grid, const RouteList& other);
    bool RemoveCell(const GroundCell* cell);
    void Clear();
    RouteNode* First() const { return head_.next; }
    RouteNode* Last() const { return tail_ == &head_ ? nullptr : tail_; }
    int32_t Count() const { return count_; }

private:
    RouteNode head_;
    RouteNode* tail_ = &head_;
    int32_t count_ = 0;
};

inline constexpr int kRouteWaypoints = 21;

// A unit's route: the cells to walk, the waypoint nodes and table, the
// current node, the final point and the query flags used. Each leg a search
// or a straight walk added ends in the node of its goal's cell (legEnd, by
// the leg's entry in the waypoint table).
struct UnitRoute {
    RouteList nodes;
    RouteList waypoints;
    Vec2 waypointFrom[kRouteWaypoints] = {};
    Vec2 waypointTo[kRouteWaypoints] = {};
    RouteNode* legEnd[kRouteWaypoints] = {};
    int32_t waypointCount = 0;
    RouteNode* current = nullptr;
    Vec2 finalPoint{};
    int32_t queryFlags = 0;
    void Clear() {
        nodes.Clear();
        waypoints.Clear();
        waypointCount = 0;
        current = nullptr;
    }
    // Whether the node ends one of the route's legs.
    bool EndsLeg(const RouteNode* n) const {
        for (int32_t i = 0; n && i < waypointCount && i < kRouteWaypoints; ++i)
            if (legEnd[i] == n) return true;
        return false;
    }
    bool IsWaypoint(const RouteNode* n) const {
        for (const RouteNode* w = waypoints.First(); n && w; w = w->next)
            if (w == n) return true;
        return false;
    }
};

// The unit that moves, as the search sees it.
class IPathMover {
public:
    virtual ~IPathMover() = default;
    virtual int32_t Side() const = 0;
    virtual int32_t UnitIndex() const = 0;
    // Units that ignore other units when moving.
    virtual bool IsExemptFromUnitBlocking() const = 0;
    // The troop kind may enter restricted ground (troop flags 0x600).
    virtual bool MayEnterRestricted() const = 0;
    // Unit flag 0x20000: may cross ramps and slopes.
    virtual bool CrossesSlopes() const = 0;
    // Units this one counts as friends, and those the unit manager counts as its enemies.
    virtual uint32_t FriendsMask() const = 0;
    virtual uint32_t EnemyMask() const = 0;
    // The spacing value of the unit's formation (straight walks push a goal by it).
    virtual int32_t Spacing() const = 0;
    // The unit's own route caches (searches that name a cache index look in
    // them and store in them); null: none.
    virtual RouteRings* OwnRouteRings() const { return nullptr; }
};

// Query flags.
enum PathQuery : uint32_t {
    kQuerySoftOrthogonal = 0x1,
    kQuerySoftEnemies = 0x2,
    kQuerySoftStrangers = 0x4,
    kQuerySoftOwnSide = 0x8,
    kQuerySoftIsHard = 0x10,
    kQueryStraight = 0x20,
    kQueryLevel = 0x40,
    kQueryOrthogonal = 0x80,
    kQueryGate = 0x100,
    kQueryLayer3Enemies = 0x200,
    kQueryPushGoal = 0x400,
    kQueryNoSlopes = 0x800,
    kQuerySlopesNeedFlag = 0x1000,
    kQuerySoftGate = 0x2000,
    kQueryCostlyGate = 0x4000,
};

bool IsCellBlocked(const CBtlGroundGrid& grid, const IPathMover* m, const GroundCell& c, uint32_t q, int32_t level);
bool IsCellSoftBlocked(const CBtlGroundGrid& grid, const IPathMover* m, const GroundCell& c, uint32_t q);
int64_t GetStepCost(const CBtlGroundGrid& grid, const GroundCell& from, const GroundCell& to, const IPathMover* m,
                    uint32_t q);

// A search that names no route cache.
inline constexpr int32_t kNoRouteCache = -1;

// The A* search from start to goal; see the design notes in docs/battle.md.
// With a cache index (0 names the first ring, any other value but
// kNoRouteCache the second), a route kept in that ring of the grid's caches,
// or else of the mover's own, that runs from the start's cell to the adjusted
// goal's cell answers without a search: it is copied into the route (its
// lists replaced, or added after the route's legs with keepExisting), its
// first node current and the final point at the goal cell's corner. A route
// found by a search is then stored in both rings. The ends are settled first
// as for every search: same cell found, blocked goal or an end off the ground
// not found.
bool FindRoute(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m, uint32_t q,
               bool keepExisting, int32_t cacheIndex = kNoRouteCache);
// Empties the route's lists, then reaches the via points one after the other
// and then the goal, each leg from the end of the one before (the via point,
// or where a straight walk ended): with kQueryStraight a leg is a straight
// walk (the last one with kQueryPushGoal added), else a search, each keeping
// the legs before it. Stores the query in the route. False as soon as a leg
// fails (the legs before it stay in the route).
bool FindRouteViaPoints(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m, uint32_t q,
                        std::span<const Vec2> via);
// Walks the line from start to goal; falls back to FindRoute at the first blocked sample.
bool WalkStraight(CBtlGroundGrid& grid, UnitRoute& route, Vec2 start, Vec2& goal, const IPathMover* m, uint32_t q,
                  bool keepExisting);
// The first blocked sample's corner on the line (true), or the goal (whether its cell is blocked).
bool FindFirstBlocked(const CBtlGroundGrid& grid, Vec2 start, Vec2 goal, Vec2& out, const IPathMover* m, uint32_t q);
// The target, or the first free sample walking back from it toward the start.
Vec2 AdjustTarget(const CBtlGroundGrid& grid, Vec2 target, Vec2 start, const IPathMover* m, uint32_t q);
// Straight reachability of cell b from cell a (zones, water, gates, slopes); the range as the route rules give it.
bool CanReachCell(const CBtlGroundGrid& grid, const GroundCell& a, const GroundCell& b, int32_t* range);
bool CanPassCells(const CBtlGroundGrid& grid, const GroundCell& a, const GroundCell& b);

// The literal search of the design (full reset, linear open list): the
// reference the tests and the benchmark compare FindRoute with.
bool FindRouteReference(CBtlGroundGrid& grid, Vec2 start, UnitRoute& route, Vec2 goal, const IPathMover* m,
                        uint32_t q, bool keepExisting, int32_t cacheIndex = kNoRouteCache);

// True when no search from start can reach goal for this mover and query:
// the goal lies outside the start's component of the cells no search of the
// kind may enter (walls, level steps, closed gates, standing foreign forts and
// headquarters, restricted ground, slopes). False says nothing. FindRoute asks
// it before searching; the components are kept per grid build.
bool IsGoalOutOfReach(const CBtlGroundGrid& grid, const GroundCell& start, const GroundCell& goal, const IPathMover* m,
                      uint32_t q);

// True when the query asks nothing about units (kQueryLayer3Enemies,
// kQuerySoftIsHard) and no cell of the rectangle spanned by the cells of a and
// b (clamped to the grid as CellOfPoint clamps) is impassable or near an
// obstacle. Every sample of a line between a and b lies in that rectangle, and
// there IsCellBlocked then answers false for any mover and level. One look-up
// in a table of counts kept per grid build.
bool NoObstacleBetween(const CBtlGroundGrid& grid, Vec2 a, Vec2 b, uint32_t q);

// Search statistics: searches run, routes refused for lack of nodes, searches
// answered by IsGoalOutOfReach, component labelings made for it and variants
// that took their components from another variant of the same grid build
// (reachShared: their cells answer alike, see BuildVariant) and chambers
// taken from such a variant when a search first asks (chambersShared), searches
// answered by the route of an earlier search with the same inputs (and of
// those, the ones that ask about units), searches whose flood was cut at a
// chamber's costly border and the heap keys the cuts dropped, searches whose
// flood was cut before every way out of the start's chamber had opened (a
// speculation) and those of them searched again in full (aborts), and
// searches to a goal on costly ground cut to the goal's pool once every cell
// of its shore had opened (poolCuts).
struct PathSearchStats {
    uint64_t searches = 0;
    uint64_t nodeFailures = 0;
    uint64_t outOfReach = 0;
    uint64_t reachLabelings = 0;
    uint64_t reachShared = 0;
    uint64_t chambersShared = 0;
    uint64_t repeats = 0;
    uint64_t unitRepeats = 0;
    uint64_t floodCuts = 0;
    uint64_t keysDropped = 0;
    uint64_t speculations = 0;
    uint64_t aborts = 0;
    uint64_t poolCuts = 0;
    // Searches answered by a kept route, and routes stored in the caches.
    uint64_t keptRoutesTaken = 0;
    uint64_t keptRoutesStored = 0;
    // Searches answered as failed by an earlier failed search whose whole
    // flood reached their start (FailuresFromReach).
    uint64_t reachRepeats = 0;
    // Repeats answered from the entry of another unit's search (of unitRepeats).
    uint64_t otherUnitRepeats = 0;
    // Runs of the search's flood (a search answered by none of the above; an
    // aborted speculation and its rerun are two runs), and the cells those
    // runs opened: what the searches done in full cost.
    uint64_t floods = 0;
    uint64_t cellsOpened = 0;
};
PathSearchStats& GetPathSearchStats();

// Empties the memo of recent routes: the next searches are all done in full
// (their routes are the same either way). For measurements.
void ForgetRecentRoutes();
// A search whose recent-routes memo has no entry for its start asks the
// failed searches of the memo with the same goal, query, mover's side and kind
// and grid: a failure whose flood ran whole (no cut, no speculation) opened
// every cell reachable from its start, so a search from any cell it opened,
// with every unit answer it asked the same, reaches no more cells and fails as
// well. On
// by default; off, every such search floods in full (the same answers: the
// whole-battle tests compare both).
void UseFailuresFromReach(bool on);
bool FailuresFromReach();
// Whether searches are answered from the memo of recent routes (and from its
// whole floods) at all. On by default; off, every search runs in full (the
// same answers: the whole-battle tests compare both).
void UseRecentRoutes(bool on);
bool RecentRoutesUsed();
// Gives the calling thread's route searches their room (the recent routes'
// lists and the search's own), so that the searches of a battle built after it
// seldom take memory; what a search finds does not depend on it.
void PrepareRouteSearches();

}  // namespace battle
