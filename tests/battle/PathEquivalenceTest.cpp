// The search against the literal one (full reset, linear open list): every
// route equal, on random ground and on the sample battlefields.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FieldKit.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/Battlefield.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "tools/world/BattleMaps.h"

namespace {

using namespace battle;

// Checks a fast route search against a plain reference by running both on the same grid with the
// same random queries and counting the differences. Run reduces each result to plain values that
// can be compared, CompareOn draws the queries, and the two tests supply random terrain and the
// sample battlefields. The random generator has a fixed seed and is passed by reference, so one
// sequence runs through a whole test; an extra draw anywhere changes all the cases after it.
struct Lcg {
    uint32_t s;
    uint32_t Next(uint32_t n) {
        // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus.
        s = s * 1103515245u + 12345u;
        // Drops the low eight bits, which repeat with short periods in a generator of this form.
        // The result is 0 to n - 1, and n must not be 0.
        return (s >> 8) % n;
    }
};

// Equality covers all the fields, so two failed searches must also agree on the final point, the
// cells and the waypoint count.
struct RouteFacts {
    bool found = false;
    std::vector<std::pair<int, int>> cells;
    Vec2 finalPoint{};
    int32_t waypoints = 0;
    friend bool operator==(const RouteFacts&, const RouteFacts&) = default;
};

template <class Search>
RouteFacts Run(Search search, CBtlGroundGrid& grid, Vec2 from, Vec2 to, const IPathMover& m, uint32_t q) {
    // A new route for each search, so nothing from the other one can leak into the comparison.
    UnitRoute r;
    RouteFacts f;
    f.found = search(grid, from, r, to, &m, q, false);
    // Copies coordinates rather than node pointers, since the nodes belong to the local route and
    // the facts outlive it.
    for (RouteNode* n = r.nodes.First(); n; n = n->next) f.cells.emplace_back(n->cell->x, n->cell->y);
    f.finalPoint = r.finalPoint;
    f.waypoints = r.waypointCount;
    return f;
}

// Compares the two searches on `pairs` random start and goal pairs; returns the number that differ.
int CompareOn(CBtlGroundGrid& grid, Lcg& rng, int pairs, int* found) {
    const uint32_t queries[] = {0, kQueryOrthogonal, kQuerySoftEnemies | kQuerySoftIsHard, kQueryNoSlopes,
                                kQuerySlopesNeedFlag | kQueryCostlyGate, kQueryGate};
    int differ = 0;
    for (int i = 0; i < pairs; ++i) {
        // Its unit masks stay 0, so the soft-enemy queries run without any enemies named; side,
        // slopes and restricted ground are what varies.
        FakeMover m;
        m.side = static_cast<int32_t>(rng.Next(2));
        m.slopes = rng.Next(2) != 0;
        m.restricted = rng.Next(2) != 0;
        const uint32_t q = queries[rng.Next(std::size(queries))];
        auto point = [&] {
            // Cells 60 to 195, a little wider than the square 64 to 191 that the random worlds
            // draw on, so some points fall just outside it.
            return Vec2{static_cast<int32_t>((60 + rng.Next(136)) * kCellFixed + rng.Next(kCellFixed)),
                        static_cast<int32_t>((60 + rng.Next(136)) * kCellFixed + rng.Next(kCellFixed))};
        };
        const Vec2 a = point(), b = point();
        const RouteFacts fast = Run(FindRoute, grid, a, b, m, q);
        const RouteFacts literal = Run(FindRouteReference, grid, a, b, m, q);
        // A difference is only counted, so the run goes on and the test reports a total. The found
        // count uses the literal search alone.
        if (!(fast == literal)) ++differ;
        *found += literal.found;
    }
    return differ;
}

class PathEquivalence : public GroundFixture {};

TEST_F(PathEquivalence, EveryRouteOnRandomGroundEqualsTheLiteralSearch) {
    // Repeats act as weights: code 4 fills 6 of the 18 places, so about a third of the blobs
    // reopen ground that earlier ones covered.
    const uint8_t kinds[] = {4, 4, 4, 4, 4, 4, 8, 8, 10, 10, 30, 29, 28, 20, 18, 9, 13, 25};
    Lcg rng{12345};
    int differ = 0, found = 0;
    for (int world = 0; world < 6; ++world) {
        // Wipes the previous world. A blob starts at 64 + 119 = 183 at most and is up to 9 cells
        // wide, so it ends by cell 191 and this square holds all of them.
        for (int x = 64; x < 192; ++x)
            for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, 4);
        // Blobs of each kind (walls, costly ground, levels and ramps, restricted ground).
        for (int blob = 0; blob < 90; ++blob)
            Fill(64 + static_cast<int>(rng.Next(120)), 64 + static_cast<int>(rng.Next(120)), 1 + rng.Next(9),
                 1 + rng.Next(9), kinds[rng.Next(std::size(kinds))]);
        ASSERT_EQ(Build(), 1);
        differ += CompareOn(grid, rng, 60, &found);
    }
    EXPECT_EQ(differ, 0);
    // Guards against an empty success: two searches that found nothing would agree on all 360
    // pairs.
    EXPECT_GT(found, 100) << "most pairs have a route";
}

TEST(PathEquivalenceDesigns, EveryRouteOnTheSampleBattlefieldsEqualsTheLiteralSearch) {
    // One arena serves all four battlefields, so each has to be closed before the next is opened.
    TestArena arena(1400 * 1024);
    Lcg rng{777};
    int differ = 0, found = 0;
    for (int32_t code : {9, 1, 15, 0}) {  // field, river, castle, pass
        MemoryBattleResources resources;
        resources.data = world::MakeBattlefieldResources(code, false);
        MapView view;
        CBtlObjManager objects;
        CBtlGroundGrid grid;
        BattleState scene;
        BattleObjectContext context;
        context.scene = &scene;
        context.view = &view;
        context.grid = &grid;
        objects.SetContext(context);
        ASSERT_TRUE(OpenBattlefield(code, &arena.Heap(), resources, view, objects, grid)) << code;
        differ += CompareOn(grid, rng, 80, &found);
        if (code == 15) {  // a broken gate opens the castle to the attacker
            // Changed on the open battlefield with no new grid build, so the second comparison
            // runs on the same grid with only the gate's state different.
            objects.gates[0]->durability = 0;
            differ += CompareOn(grid, rng, 40, &found);
        }
        CloseBattlefield(view, objects, grid);
    }
    EXPECT_EQ(differ, 0);
    // Out of 4 * 80 + 40 = 360 pairs.
    EXPECT_GT(found, 150);
}

}  // namespace
