// City distances and travel turns on small synthetic worlds: the searches with
// and without owners, free steps, treaties, the "DIST" table and its fallback,
// the turn formulas, transport destinations and reconnect targets.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/Distances.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/world/World.h"

namespace {

using Row = std::array<int32_t, 40>;

// The DIST bytes the test hands to the distance rules.
std::vector<uint8_t> g_dist;
bool g_distPresent = false;

constexpr int32_t kFreeStepTech = 11;
constexpr int32_t kHostileNeighbourTech = 32;

bool FakeReadDist(std::vector<uint8_t>& out) {
    if (!g_distPresent) return false;
    out = g_dist;
    return true;
}

class Distances : public ::testing::Test {
protected:
    void SetUp() override {
        DistanceServices s;
        s.readDistResource = &FakeReadDist;
        SetDistanceServices(s);
        g_dist.clear();
        g_distPresent = false;
        db = std::make_unique<CGameData>();
    }

    // A ring of n cities; district d belongs to force d for d < 8.
    void Ring(int n) {
        builder = std::make_unique<CWorldBuilder>(SmallWorldOptions(n, 1));
        builder->Build(*db);
        for (uint32_t d = 0; d < 40; ++d) {
            CDistrict* district = db->GetDistrictElement().GetDistrict(d);
            district->Set(DistrictField::id, static_cast<int32_t>(d));
            district->Set(DistrictField::force, d < 8 ? static_cast<int32_t>(d) : -1);
            district->Set(DistrictField::viceroy, -1);
        }
        for (uint32_t f = 0; f < 8; ++f) {
            CForce* force = db->GetForceElement().GetForce(f);
            force->Set(ForceField::id, static_cast<int32_t>(f));
            force->Set(ForceField::ruler, static_cast<int32_t>(f));
            force->Set(ForceField::activeHisaku, -1);
            for (int i = 0; i < 40; ++i) {
                force->Set(ForceField::allianceMonths, 0, i);
                force->Set(ForceField::ceasefireMonths, 0, i);
            }
        }
        for (int c = 0; c < 40; ++c) {
            Own(c, -1);
            for (int i = 0; i < CityField::cityTechs.count; ++i) City(c).Set(CityField::cityTechs, -1, i);
        }
    }
    // City c gets technology tech in a free technology slot, and the
    // technology needs no facilities: the city can use it while a force that
    // runs no blocking plan holds it.
    void GrantCityTech(int c, int32_t tech) {
        CCity& city = City(c);
        int slot = 0;
        while (slot + 1 < CityField::cityTechs.count && !city.IsNone(CityField::cityTechs, slot) &&
               city.Get(CityField::cityTechs, slot) != tech)
            ++slot;
        city.Set(CityField::cityTechs, tech, slot);
        CCityTech* t = db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->IsValid());
        for (int i = 0; i < CityTechField::requiredKinds.count; ++i) t->Set(CityTechField::requiredKinds, -1, i);
    }
    // City c held by force f (through district f), -1 for none.
    void Own(int c, int f) { db->GetCityElement().GetCity(static_cast<uint32_t>(c))->Set(CityField::district, f); }
    void Owners(std::initializer_list<int> forces) {
        int c = 0;
        for (int f : forces) Own(c++, f);
    }
    CCity& City(int c) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(c)); }
    CForce& Force(int f) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(f)); }
    Row Compute(int c, int ignoreOwners, int enterHostile, int32_t* reached = nullptr) {
        Row out;
        out.fill(77);
        const int32_t r = ComputeCityDistances(*db, c, out, ignoreOwners, enterHostile);
        if (reached) *reached = r;
        return out;
    }

    CDistanceServiceScope services;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWorldBuilder> builder;
};

Row Expect(std::initializer_list<int32_t> head) {
    Row r;
    r.fill(-1);
    int i = 0;
    for (int32_t v : head) r[static_cast<std::size_t>(i++)] = v;
    return r;
}

TEST_F(Distances, IgnoringOwnersGivesGraphSteps) {
    Ring(6);
    int32_t reached = 0;
    EXPECT_EQ(Compute(0, 1, 0, &reached), Expect({0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(Compute(3, 1, 0), Expect({3, 2, 1, 0, 1, 2}));
}

TEST_F(Distances, MissingStartLeavesRowUntouched) {
    Ring(6);
    Row out;
    out.fill(77);
    EXPECT_EQ(ComputeCityDistances(*db, 40, out, 1, 0), 0);
    EXPECT_EQ(ComputeCityDistances(*db, -1, out, 1, 0), 0);
    for (int32_t v : out) EXPECT_EQ(v, 77);
}

TEST_F(Distances, OwnerlessStartIsAllUnreachableUnlessOwnersIgnored) {
    Ring(6);
    int32_t reached = 9;
    EXPECT_EQ(Compute(2, 0, 0, &reached), Expect({}));  // own entry -1 too
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(Compute(2, 0, 1), Expect({}));
    EXPECT_EQ(Compute(2, 1, 0)[2], 0);
}

struct OwnerCase {
    const char* name;
    std::array<int, 8> owners;
    int allianceFrom, allianceTo;  // -1: no treaty
    int ignoreOwners, enterHostile;
    Row expected;
};

TEST_F(Distances, OwnersTreatiesAndHostileEntry) {
    const OwnerCase cases[] = {
        // Force 0 holds 0, 1, 3; force 1 holds 2; force 2 holds 4-7.
        {"own cities only", {0, 0, 1, 0, 2, 2, 2, 2}, -1, -1, 0, 0, Expect({0, 1, -1, -1, -1, -1, -1, -1})},
        {"partner record opens its city", {0, 0, 1, 0, 2, 2, 2, 2}, 1, 0, 0, 0, Expect({0, 1, -1, 3, -1, -1, -1, -1})},
        {"own record does not", {0, 0, 1, 0, 2, 2, 2, 2}, 0, 1, 0, 0, Expect({0, 1, -1, -1, -1, -1, -1, -1})},
        {"hostile cities entered, not crossed", {0, 0, 1, 0, 2, 2, 2, 2}, -1, -1, 0, 1,
         Expect({0, 1, 2, 3, 4, -1, -1, 1})},
        {"ownerless cities are crossed", {0, 0, 1, 0, -1, -1, -1, -1}, -1, -1, 0, 0,
         Expect({0, 1, -1, 5, -1, -1, -1, -1})},
        {"ownerless reached with hostile entry", {0, 0, 1, 0, -1, -1, -1, -1}, -1, -1, 0, 1,
         Expect({0, 1, 2, 3, 4, 3, 2, 1})},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ring(8);
        for (int i = 0; i < 8; ++i) Own(i, c.owners[static_cast<std::size_t>(i)]);
        if (c.allianceFrom >= 0) Force(c.allianceFrom).SetAllianceMonths(12, c.allianceTo);
        EXPECT_EQ(Compute(0, c.ignoreOwners, c.enterHostile), c.expected);
    }
}

TEST_F(Distances, CeasefireCountsAsTreaty) {
    Ring(8);
    Owners({0, 0, 1, 0, 2, 2, 2, 2});
    Force(1).SetCeasefireMonths(3, 0);
    EXPECT_EQ(Compute(0, 0, 0)[3], 3);
    EXPECT_TRUE(ForcesHaveTreaty(*db, 1, 0));
    EXPECT_FALSE(ForcesHaveTreaty(*db, 0, 1));
    EXPECT_FALSE(ForcesHaveTreaty(*db, 1, 40));
}

TEST_F(Distances, FreeStepsAreReportedAsOne) {
    Ring(8);
    Owners({0, 0, 0, 0, 0, 0, 0, 0});  // a city uses its technologies only while a force holds it
    GrantCityTech(0, kFreeStepTech);  // steps out of city 0 cost nothing
    GrantCityTech(1, kFreeStepTech);
    EXPECT_EQ(Compute(0, 1, 0), Expect({0, 1, 1, 1, 2, 2, 1, 1}));
    // From city 4 the free steps shorten the way round through 0.
    EXPECT_EQ(Compute(4, 1, 0), Expect({3, 3, 2, 1, 0, 1, 2, 3}));
}

// The one-search form gives the rows of the per-target form on the 40-city
// world, for every flag pair, with treaties and free steps spread about.
TEST_F(Distances, FastFormMatchesPerTargetSearches) {
    builder = std::make_unique<CWorldBuilder>(StandardWorldOptions());
    builder->Build(*db);
    for (int c = 0; c < 40; c += 7) GrantCityTech(c, kFreeStepTech);
    Force(1).SetAllianceMonths(5, 2);
    Force(3).SetCeasefireMonths(5, 1);
    for (int start = 0; start < 40; ++start)
        for (int flags = 0; flags < 4; ++flags) {
            Row a, b;
            a.fill(5);
            b.fill(5);
            const int32_t ra = ComputeCityDistances(*db, start, a, flags & 1, flags >> 1);
            const int32_t rb = ComputeCityDistancesPerTarget(*db, start, b, flags & 1, flags >> 1);
            ASSERT_EQ(a, b) << "start " << start << " flags " << flags;
            ASSERT_EQ(ra, rb);
        }
}

struct TableCase {
    const char* name;
    bool present;
    const char* magic;
    int32_t count;
    std::size_t truncate;  // bytes removed from the end
    int32_t expectedResult;
};

TEST_F(Distances, DistTableOrComputedRows) {
    const TableCase cases[] = {
        {"good table", true, "DIST", 40, 0, 1},
        {"missing", false, "DIST", 40, 0, 0},
        {"wrong magic", true, "dist", 40, 0, 0},
        {"wrong count", true, "DIST", 39, 0, 0},
        {"short", true, "DIST", 40, 4, 0},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ring(6);
        // Every entry 7, so a used table is told apart from computed rows.
        g_dist.assign(kDistResourceBytes, 0);
        std::memcpy(g_dist.data(), c.magic, 4);
        const uint32_t count = static_cast<uint32_t>(c.count);
        for (int i = 0; i < 4; ++i) g_dist[4 + i] = static_cast<uint8_t>(count >> (8 * i));
        for (std::size_t p = 8; p < g_dist.size(); p += 4) g_dist[p] = 7;
        g_dist.resize(g_dist.size() - c.truncate);
        g_distPresent = c.present;
        EXPECT_EQ(LoadCityDistanceTable(*db), c.expectedResult);
        if (c.expectedResult == 1) {
            EXPECT_EQ(City(0).GetDistance(0), 7);
            EXPECT_EQ(City(39).GetDistance(39), 7);
        } else {
            EXPECT_EQ(City(0).GetDistance(3), 3);
            EXPECT_EQ(City(2).GetDistance(5), 3);
            EXPECT_EQ(City(2).GetDistance(2), 0);
            EXPECT_EQ(City(0).GetDistance(9), -1);  // no such city in a six-city world
        }
    }
}

TEST_F(Distances, BuilderTableMatchesComputedRows) {
    builder = std::make_unique<CWorldBuilder>(StandardWorldOptions());
    builder->Build(*db);
    g_dist = builder->DistResource();
    g_distPresent = true;
    ASSERT_EQ(LoadCityDistanceTable(*db), 1);
    std::array<Row, 40> fromTable;
    for (int c = 0; c < 40; ++c)
        for (int t = 0; t < 40; ++t) fromTable[c][t] = City(c).GetDistance(t);
    g_distPresent = false;
    ASSERT_EQ(LoadCityDistanceTable(*db), 0);
    for (int c = 0; c < 40; ++c)
        for (int t = 0; t < 40; ++t) ASSERT_EQ(City(c).GetDistance(t), fromTable[c][t]) << c << "->" << t;
}

TEST_F(Distances, RelinkFillsBothRows) {
    Ring(6);
    Owners({0, 0, 0, 1, 1, 1});
    InstallDistanceRules();
    g_distPresent = false;
    db->RelinkGameData();
    EXPECT_EQ(City(0).GetDistance(3), 3);
    EXPECT_EQ(City(0).GetRouteDistance(2), 2);
    EXPECT_EQ(City(0).GetRouteDistance(3), -1);
    EXPECT_EQ(City(4).GetRouteDistance(3), 1);
}

struct TurnCase {
    int32_t param;
    int32_t steps;  // ring distance from city 0 to the target (target = steps)
    int32_t turns;
};

TEST_F(Distances, MarchTurns) {
    const TurnCase cases[] = {{1, 1, 1}, {1, 3, 3}, {2, 3, 2}, {2, 4, 2}, {3, 4, 2}, {0, 3, 3}, {-5, 2, 2}, {9, 1, 1}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "P=" << c.param << " d=" << c.steps);
        ParamScope p(48, c.param);
        Ring(10);
        for (int i = 0; i < 10; ++i) Own(i, 0);
        RefreshCityLinks(*db);
        EXPECT_EQ(MarchTurnsBetweenCities(*db, 0, c.steps), c.turns);
    }
}

TEST_F(Distances, MarchUnreachableMissingAndFastPlan) {
    ParamScope p(48, 2);
    Ring(8);
    Owners({0, 0, 0, 0, 1, 1, 1, 1});
    RefreshCityLinks(*db);
    EXPECT_EQ(MarchTurnsBetweenCities(*db, 0, 3), 2);
    EXPECT_EQ(MarchTurnsBetweenCities(*db, 0, 5), -1);
    EXPECT_EQ(MarchTurnsBetweenCities(*db, 0, 40), 0);
    EXPECT_EQ(MarchTurnsBetweenCities(*db, -1, 3), 0);
    Force(0).Set(ForceField::activeHisaku, 4);
    EXPECT_EQ(MarchTurnsBetweenCities(*db, 0, 3), 1);
    EXPECT_EQ(MarchTurnsBetweenCities(*db, 0, 5), -1);
}

TEST_F(Distances, TableTurns) {
    Ring(8);
    LoadCityDistanceTable(*db);  // no table: computed rows
    {
        ParamScope p(48, 2);
        EXPECT_EQ(TransportTurnsFromTable(*db, 3, 0, 0), 2);  // (3+1)/2
        EXPECT_EQ(TransportTurnsFromTable(*db, 4, 0, 1), 3);  // (5+1)/2
        EXPECT_EQ(TransportTurnsFromTable(*db, 0, 0, 0), 1);  // at least 1
        EXPECT_EQ(TransportTurnsFromTable(*db, 0, 40, 0), 0);
    }
    ParamScope p(48, 0);
    EXPECT_EQ(TransportTurnsFromTable(*db, 3, 0, 1), 4);
}

TEST_F(Distances, TransportDestinationsAndTurns) {
    ParamScope p(49, 2);
    Ring(6);
    Owners({0, 0, 0, 0, 1, 1});
    RefreshCityLinks(*db);
    for (int c = 0; c < 6; ++c) {
        City(c).Set(CityField::troops, 0);
        for (int t = 0; t < kCityAmountKinds; ++t) City(c).SetAmount(t, 0);
    }
    Row out;
    // Nothing to carry: no destination.
    EXPECT_EQ(ListTransportDestinations(*db, 0, out), 0);
    EXPECT_EQ(TransportTurnsBetweenCities(*db, 2, 0), -1);
    // Troops to carry.
    City(0).Set(CityField::troops, 100);
    EXPECT_EQ(ListTransportDestinations(*db, 0, out), 3);
    EXPECT_EQ(out, Expect({-1, 1, 2, 3, -1, -1}));
    EXPECT_EQ(TransportTurnsBetweenCities(*db, 3, 0), 2);
    EXPECT_EQ(TransportTurnsBetweenCities(*db, 4, 0), -1);
    EXPECT_EQ(TransportTurnsBetweenCities(*db, 4, 40), 0);
    // A city full of troops is still a destination for goods it lacks.
    City(2).Set(CityField::troops, 999999);
    EXPECT_EQ(ListTransportDestinations(*db, 0, out), 2);
    City(0).SetAmount(3, 10);
    EXPECT_EQ(ListTransportDestinations(*db, 0, out), 3);
    City(2).SetAmount(3, 999999);
    EXPECT_EQ(ListTransportDestinations(*db, 0, out), 2);
    EXPECT_EQ(out[2], -1);
    Force(0).Set(ForceField::activeHisaku, 4);
    EXPECT_EQ(TransportTurnsBetweenCities(*db, 3, 0), 1);
    EXPECT_EQ(TransportTurnsBetweenCities(*db, 2, 0), -1);
}

TEST_F(Distances, ReconnectTargetsFollowEveryShortestRoute) {
    Ring(6);
    // Force 0 holds 0 and the cut-off city 3; forces 1 and 2 hold the rest.
    Owners({0, 1, 1, 0, 2, 2});
    db->GetDistrictElement().GetDistrict(0)->Set(DistrictField::viceroy, 0);
    db->GetPersonElement().GetPerson(0)->Set(PersonField::location, 0);
    Force(0).ClearDistricts();
    Force(0).AddDistrict(0);
    Row out;
    EXPECT_EQ(ListReconnectTargets(*db, 0, out), 0);  // nothing cut off yet
    City(3).SetCutOff(1);
    ASSERT_EQ(ListReconnectTargets(*db, 0, out), 4);
    EXPECT_EQ((std::array<int32_t, 4>{out[0], out[1], out[2], out[3]}), (std::array<int32_t, 4>{2, 1, 4, 5}));
    // A treaty with force 2 makes the way through its cities the only shortest
    // one, and none of them is hostile: nothing is listed.
    Force(0).SetAllianceMonths(10, 2);
    EXPECT_EQ(ListReconnectTargets(*db, 0, out), 0);
    Force(0).SetAllianceMonths(0, 2);
    // Ruler nowhere: nothing.
    db->GetPersonElement().GetPerson(0)->Set(PersonField::location, 8191);
    EXPECT_EQ(ListReconnectTargets(*db, 0, out), 0);
    EXPECT_EQ(ListReconnectTargets(*db, 40, out), 0);
}

TEST_F(Distances, HostileNeighbourWithCityTech) {
    Ring(6);
    Owners({0, 1, 0, -1, 0, 0});
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 0), 0);
    GrantCityTech(1, kHostileNeighbourTech);  // city 1 (force 1) may use tech 32
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 0), 1);
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 2), 1);
    Force(0).SetCeasefireMonths(2, 1);
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 0), 0);
    // A city no force holds cannot use a technology, so ownerless city 3
    // never counts, whatever its slots say.
    GrantCityTech(3, kHostileNeighbourTech);
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 2), 0);
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 3), 0);  // a city without force
    EXPECT_EQ(HasHostileNeighbourWithCityTech(*db, 40), 0);
}

}  // namespace
