// The city view's town over a flat test ground: the layout tables, bridge shaping, road
// heights, the walker count and its spread over the roads, the residents of each facility
// kind and state, and the walkers' movement (dead ends, passing, half steps, full roads,
// the corridor and the search for a figure ahead), all on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/Sprite.h"
#include "platform/Clock.h"
#include "rules/core/SeededRandom.h"
#include "strategy/screen/ambience/TownLife.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

constexpr int32_t kCell = kTownCellUnits;

// A ground whose cell heights are chosen per cell (0 elsewhere) and whose screen is the
// world position in world units, less the height.
class FakeGround : public ITownGround {
public:
    int32_t CellHeight(int32_t cx, int32_t cy) const override {
        auto it = heights.find({cx, cy});
        return it == heights.end() ? 0 : it->second;
    }
    TownPoint CellScreen(int32_t cx, int32_t cy) const override {
        auto it = screens.find({cx, cy});
        return it == screens.end() ? TownPoint{cx * 10, cy * 10} : it->second;
    }
    int32_t CellDepth(int32_t cx, int32_t cy) const override {
        auto it = depths.find({cx, cy});
        return it == depths.end() ? cx + cy : it->second;
    }
    void SetCell(int32_t cx, int32_t cy, TownPoint screen, int32_t depth) override {
        screens[{cx, cy}] = screen;
        depths[{cx, cy}] = depth;
    }
    TownPoint WorldToScreen(TownPoint world, int32_t height, int32_t& depth) const override {
        depth = world.y / 1024;
        return {world.x / 1024, world.y / 1024 - height};
    }
    std::map<std::pair<int32_t, int32_t>, int32_t> heights, depths;
    std::map<std::pair<int32_t, int32_t>, TownPoint> screens;
};

// The fake ground that keeps a name of itself in each figure's cell record: it counts the
// records it finds kept by another ground.
class KeepingGround : public FakeGround {
public:
    explicit KeepingGround(uint32_t name) : name_(name) {}
    TownPoint WorldToScreenInCell(TownPoint world, int32_t height, int32_t& depth, TownGroundCell& cell) const override {
        if (cell.key != 0 && cell.version != name_) ++foreign;
        cell.key = 1;
        cell.version = name_;
        return WorldToScreen(world, height, depth);
    }
    mutable int32_t foreign = 0;

private:
    uint32_t name_;
};

struct FakeFacility {
    TownPoint cell;
    int32_t type = -1, kind = -1, cls = 3;
};

class FakeFacts : public ITownFacts {
public:
    int32_t Layout(int32_t) const override { return layout; }
    int32_t WalkerCount(int32_t) const override { return walkers; }
    bool IsPlayerCity(int32_t) const override { return false; }
    bool FacilityCell(int32_t f, TownPoint& cell) const override {
        if (f < 0 || f >= static_cast<int32_t>(facilities.size())) return false;
        cell = facilities[static_cast<std::size_t>(f)].cell;
        return true;
    }
    int32_t FacilityType(int32_t f) const override { return facilities[static_cast<std::size_t>(f)].type; }
    int32_t FacilityKind(int32_t f) const override { return facilities[static_cast<std::size_t>(f)].kind; }
    int32_t StateClass(int32_t f) const override { return facilities[static_cast<std::size_t>(f)].cls; }
    int32_t layout = 0, walkers = 0;
    std::vector<FakeFacility> facilities;
};

TEST(TownLayouts, TheTwentyLayoutsHaveTheirCountsAndStayInTheTown) {
    struct Counts {
        std::size_t j, r, p, b;
    } counts[kTownLayoutCount] = {{31, 30, 0, 17}, {45, 49, 0, 0}, {31, 36, 0, 0}, {52, 68, 0, 0}, {32, 36, 1, 0},
                                  {31, 34, 0, 6},  {33, 36, 0, 0}, {33, 32, 0, 0}, {48, 52, 0, 0}, {50, 52, 0, 22},
                                  {25, 24, 0, 15}, {32, 33, 0, 3}, {49, 52, 0, 12}, {27, 26, 0, 6}, {32, 33, 0, 3},
                                  {23, 24, 0, 0},  {29, 30, 0, 6}, {33, 36, 0, 0}, {31, 32, 0, 9},  {22, 21, 0, 0}};
    EXPECT_EQ(GetTownLayout(-1), nullptr);
    EXPECT_EQ(GetTownLayout(kTownLayoutCount), nullptr);
    for (int32_t k = 0; k < kTownLayoutCount; ++k) {
        const TownLayout* l = GetTownLayout(k);
        ASSERT_NE(l, nullptr);
        const Counts& c = counts[k];
        EXPECT_EQ(l->junctions.size(), c.j) << k;
        EXPECT_EQ(l->roads.size(), c.r) << k;
        EXPECT_EQ(l->pillars.size(), c.p) << k;
        EXPECT_EQ(l->bridges.size(), c.b) << k;
        for (const TownJunctionRecord& j : l->junctions) {
            EXPECT_TRUE(IsInsideTownArea({j.x, j.y})) << k << ": " << j.x << "," << j.y;
        }
        std::vector<int32_t> degree(l->junctions.size(), 0);
        std::set<std::pair<int32_t, int32_t>> seen;
        for (const TownRoadRecord& r : l->roads) {
            ASSERT_GE(r.first, 0);
            ASSERT_LT(static_cast<std::size_t>(r.first), l->junctions.size());
            ASSERT_GE(r.second, 0);
            ASSERT_LT(static_cast<std::size_t>(r.second), l->junctions.size());
            EXPECT_NE(r.first, r.second) << k;
            EXPECT_TRUE(seen.insert({std::min(r.first, r.second), std::max(r.first, r.second)}).second) << k;
            EXPECT_TRUE(r.width == 25 || r.width == 45 || r.width == 90) << k;
            ++degree[static_cast<std::size_t>(r.first)];
            ++degree[static_cast<std::size_t>(r.second)];
        }
        for (std::size_t j = 0; j < degree.size(); ++j) {
            EXPECT_LE(degree[j], 4) << "layout " << k << " junction " << j;
            EXPECT_GE(degree[j], 1) << "layout " << k << " junction " << j << " has no road";
        }
        for (const TownBridgeRecord& b : l->bridges) {
            for (int32_t v : {b.x1, b.y1, b.x2, b.y2, b.x3, b.y3, b.x4, b.y4}) {
                EXPECT_GE(v, kTownArea0) << k;
                EXPECT_LE(v, kTownArea1) << k;
            }
            EXPECT_TRUE((b.x2 > b.x1 && b.x4 > b.x3) || (b.y2 > b.y1 && b.y4 > b.y3)) << k;
        }
    }
    // Layout 0 begins with its known rows.
    const TownLayout& l0 = *GetTownLayout(0);
    EXPECT_EQ(l0.junctions[0].x, 3686400);
    EXPECT_EQ(l0.junctions[0].y, 4300800);
    EXPECT_EQ(l0.junctions[2].x, 6732800);
    const TownRoadRecord firstRoads[] = {{0, 1, 90, 0}, {1, 2, 90, 0}, {2, 3, 25, 0}, {3, 7, 45, 0}, {4, 5, 45, 0}, {5, 6, 25, 1}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(l0.roads[i].first, firstRoads[i].first);
        EXPECT_EQ(l0.roads[i].second, firstRoads[i].second);
        EXPECT_EQ(l0.roads[i].width, firstRoads[i].width);
        EXPECT_EQ(l0.roads[i].arch, firstRoads[i].arch);
    }
    EXPECT_EQ(l0.bridges[0].x1, 116);
    EXPECT_EQ(l0.bridges[0].x4, 120);
    EXPECT_EQ(l0.bridges[0].height, 1);
}

TEST(TownLayouts, WalkerCountFromTheBalanceValues) {
    struct Case {
        int32_t p438, p439, p440, rank, b, finished, expected;
    } cases[] = {
        {10, 100, 100, 5, 0, 4, 10 + 500 * 400 / 10000},  // 30
        {10, 100, 100, 0, 0, 4, 10 + 1 * 400 / 10000},    // the rank's factor is at least 1
        {10, 100, 100, 5, 2, 0, 10 + 500 * 200 / 10000},  // B counts when no facility is finished
        {0, 0, 100, 5, 0, 0, 0 + 500 * 1 / 10000},        // both factors at least 1
        {-5, 0, 0, 0, 0, 0, -5},                          // below 1: no walker
        {50, 1000, 1000, 15, 0, 12, 50 + 15000 * 12000 / 10000},  // above the pools: capped by the set-up
    };
    for (const Case& c : cases)
        EXPECT_EQ(TownWalkerCount(c.p438, c.p439, c.p440, c.rank, c.b, c.finished), c.expected) << c.p438 << " " << c.rank;
}

TEST(TownLayouts, BridgeCellsArchBetweenTheirReferenceCells) {
    FakeGround g;
    g.SetCell(10, 5, {100, 200}, 40);
    g.SetCell(14, 5, {180, 240}, 80);
    const TownBridgeRecord across[] = {{10, 5, 14, 5, 10, 5, 14, 5, 4}};
    ShapeTownBridges({{}, {}, {}, across}, g);
    struct Case {
        int32_t cx;
        TownPoint screen;
        int32_t depth;
    } cases[] = {
        // t = 0: s = 0; t = 1: index 32, s = 181; t = 2: index 64, s = 256 (the top).
        {10, {100, 200}, 40},
        {11, {120, 210 - 4 * 181 * 181 / 65536}, 50},
        {12, {140, 220 - 4 * 256 * 256 / 65536}, 60},
        {13, {160, 230 - 4 * 181 * 181 / 65536}, 70},
        {14, {180, 240}, 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.CellScreen(c.cx, 5), c.screen) << c.cx;
        EXPECT_EQ(g.CellDepth(c.cx, 5), c.depth) << c.cx;
    }
    // A vertical bridge shapes down its column; one outside the table or not spanning is skipped.
    FakeGround v;
    v.SetCell(7, 20, {70, 300}, 10);
    v.SetCell(7, 22, {70, 340}, 30);
    const TownBridgeRecord down[] = {{7, 20, 7, 22, 7, 20, 7, 22, 2}, {300, 5, 310, 5, 300, 5, 310, 5, 9},
                                     {4, 4, 4, 4, 4, 4, 4, 4, 9}};
    ShapeTownBridges({{}, {}, {}, down}, v);
    EXPECT_EQ(v.CellScreen(7, 21), (TownPoint{70, 320 - 2 * 256 * 256 / 65536}));
    EXPECT_EQ(v.CellDepth(7, 21), 20);
    EXPECT_EQ(v.screens.size(), 3u) << "only the vertical bridge's three cells were written";
    EXPECT_EQ(TownSine(0), 0);
    EXPECT_EQ(TownSine(32), 181);
    EXPECT_EQ(TownSine(64), 256);
}

// The town over the world's database (the keyed draws read it) and the fake ground.
class TownLifeTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        platform::UseVirtualClock(1000);
        InitTownLife();
        SetTownEnvironment(&ground, &ground, &facts);
    }
    void TearDown() override {
        TeardownTownLife();
        SetTownEnvironment(nullptr, nullptr, nullptr);
        MainScreenWorld::TearDown();
    }
    // A junction of the test network at a cell.
    CCitizenInterSection* Junction(int32_t i, int32_t cx, int32_t cy) {
        CCitizenInterSection& j = GetTownLife().junctions[static_cast<std::size_t>(i)];
        j.Init({cx * kCell, cy * kCell}, 0);
        j.SetPosition({cx * kCell, cy * kCell}, &ground);
        return &j;
    }
    CCitizenRoad* Road(int32_t i, CCitizenInterSection* a, CCitizenInterSection* b, int32_t width = 45, int32_t arch = 0) {
        CCitizenRoad& r = GetTownLife().roads[static_cast<std::size_t>(i)];
        EXPECT_TRUE(r.InitRoad(a, b, width, arch));
        return &r;
    }
    // A road 30 cells long and 45 wide along y = 128, from x = 100 to 130.
    std::tuple<CCitizenInterSection*, CCitizenInterSection*, CCitizenRoad*> StraightRoad() {
        CCitizenInterSection* a = Junction(0, 100, 128);
        CCitizenInterSection* b = Junction(1, 130, 128);
        return {a, b, Road(0, a, b, 45)};
    }
    // Puts a walker on a road from one end toward the other, at a place, walking.
    // The figure takes its place before it joins the road: a path reads its occupants' places
    // from its own table, which the figure's own moves keep up to date.
    static void PutOnRoad(CCitizenBaseObj* o, CCitizenRoad* road, CCitizenBasePath* from, CCitizenBasePath* to,
                          TownPoint at) {
        o->registered->RemoveOccupant(o);
        o->pos = o->next = at;
        road->AddOccupant(o);
        o->registered = road;
        o->previous = from;
        o->current = road;
        o->nextPath = road;
        o->after = to;
        o->dir = {to->position.x > from->position.x ? kTownUnit : -kTownUnit, 0};
        o->pos = o->next = at;
        o->accX = o->accY = 0;
        o->state = CCitizenBaseObj::State::MoveRoad;
    }
    void Frames(int32_t n, uint32_t dt = 16) {
        for (int32_t i = 0; i < n; ++i) StepTownLife(dt);
    }
    std::vector<int32_t> Facilities(int32_t n) {
        std::vector<int32_t> v(12, -1);
        for (int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
        return v;
    }
    // Every figure's state, for comparing two runs.
    std::vector<int32_t> Snapshot() {
        std::vector<int32_t> v;
        TownLife& t = GetTownLife();
        for (auto& pool : t.walkers)
            for (CCitizenBaseObj& o : pool)
                if (o.active) v.insert(v.end(), {o.kind, o.pos.x, o.pos.y, o.screen.x, o.screen.y, o.facing, o.sheet, o.step});
        return v;
    }
    FakeGround ground;
    FakeFacts facts;
};

TEST_F(TownLifeTest, RoadHeightFollowsItsEndsAndItsArch) {
    ground.heights[{100, 128}] = 10;
    ground.heights[{140, 128}] = 30;
    CCitizenInterSection* a = Junction(0, 100, 128);
    CCitizenInterSection* b = Junction(1, 140, 128);
    CCitizenRoad* flat = Road(0, a, b, 45, 0);
    struct Case {
        int32_t cx, expected;
    } flatCases[] = {{100, 10}, {110, 15}, {120, 20}, {140, 30}, {90, 10}, {150, 30}};
    for (const Case& c : flatCases) EXPECT_EQ(flat->GetHeight({c.cx * kCell, 128 * kCell}), c.expected) << c.cx;
    EXPECT_EQ(flat->GetBridgeHeight({120 * kCell, 128 * kCell}), 0);
    CCitizenInterSection* c = Junction(2, 100, 140);
    CCitizenInterSection* d = Junction(3, 140, 140);
    CCitizenRoad* arched = Road(1, c, d, 25, 2);
    // u = (2t - L) x 256 / L over the squared length: 0 in the middle, +-128 at the quarters.
    const int32_t top = 49152 * 2 * 50 / 65536;
    const int32_t quarter = (49152 - 128 * 128) * 2 * 50 / 65536;
    EXPECT_EQ(arched->GetHeight({120 * kCell, 140 * kCell}), top);
    EXPECT_EQ(arched->GetHeight({110 * kCell, 140 * kCell}), quarter);
    EXPECT_EQ(arched->GetHeight({100 * kCell, 140 * kCell}), 0) << "the arch is not counted where it is negative";
    EXPECT_EQ(arched->GetBridgeHeight({120 * kCell, 140 * kCell}), top);
    // A point reports the highest bridge of its roads at a place on them.
    EXPECT_EQ(c->GetBridgeHeight({101 * kCell, 140 * kCell}), arched->GetHeight({101 * kCell, 140 * kCell}));
    EXPECT_EQ(c->GetBridgeHeight({101 * kCell, 160 * kCell}), 0);
    EXPECT_EQ(a->GetHeight({0, 0}), 10);
    EXPECT_EQ(GetRoadLength(flat), 40 * 50);
    EXPECT_EQ(GetRoadVector(a, flat), (TownPoint{40 * kCell, 0}));
    EXPECT_EQ(GetRoadVector(c, flat), (TownPoint{}));
    EXPECT_EQ(GetOtherRoadEnd(b, flat), a);
    EXPECT_EQ(GetOtherRoadEnd(c, flat), nullptr);
}

TEST_F(TownLifeTest, AJunctionTakesFourRoadsAtMost) {
    CCitizenInterSection* hub = Junction(0, 128, 128);
    for (int32_t i = 0; i < 4; ++i) Road(i, hub, Junction(i + 1, 100 + i * 10, 100));
    CCitizenInterSection* fifth = Junction(9, 150, 150);
    EXPECT_FALSE(GetTownLife().roads[4].InitRoad(hub, fifth, 45, 0));
    EXPECT_FALSE(GetTownLife().roads[4].active);
    EXPECT_EQ(fifth->RoadCount(), 0);
    EXPECT_EQ(hub->RoadCount(), 4);
    EXPECT_EQ(hub->width, 45 * 1024) << "a point is as wide as its widest road";
}

TEST_F(TownLifeTest, SetUpSpawnsTheWalkerCountSpreadOverTheRoadsByTheirLengths) {
    facts.layout = 3;
    facts.walkers = 60;
    ASSERT_TRUE(SetupTownLife(5, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    TownLife& t = GetTownLife();
    const TownLayout& l = *GetTownLayout(3);
    EXPECT_EQ(t.roadCount, static_cast<int32_t>(l.roads.size()));
    // Replay the draws: walker k of kind k mod 7 takes the k / 7-th place of its pool.
    std::vector<int32_t> cumulative;
    int32_t total = 0;
    for (std::size_t i = 0; i < l.roads.size(); ++i) {
        total += GetRoadLength(&t.roads[i]) + 1;
        cumulative.push_back(total);
    }
    int32_t perKind[kTownKinds] = {};
    for (int32_t k = 0; k < facts.walkers; ++k) {
        const int32_t r = SeededRandom(total, k % 7, k, 0, 0);
        std::size_t road = 0;
        while (road < cumulative.size() && cumulative[road] <= r) ++road;
        const int32_t kind = k % 7;
        const int32_t index = perKind[kind]++;
        const CCitizenBaseObj& o = kind == kTownPillarKind ? t.pillars[static_cast<std::size_t>(index)]
                                                           : t.walkers[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)];
        ASSERT_TRUE(o.active) << k;
        if (kind == kTownPillarKind) {
            EXPECT_EQ(o.current, &t.roads[road]) << "a pillar stands registered on its road " << k;
            EXPECT_EQ(o.pos, t.roads[road].position) << k;
            EXPECT_TRUE(o.IsFixedObstacle());
            continue;
        }
        EXPECT_EQ(o.nextPath, &t.roads[road]) << k;
        EXPECT_EQ(o.step, 48 - 8 * SeededRandom(2, k, k % 7, 0, 0)) << k;
        EXPECT_TRUE(IsOnRoadBand(&t.roads[road], o.pos)) << k;
        EXPECT_FALSE(o.IsFixedObstacle());
    }
    int32_t active = 0;
    for (int32_t kind = 0; kind < kTownKinds; ++kind) {
        EXPECT_EQ(ActiveTownFigures(kind), perKind[kind]) << kind;
        active += ActiveTownFigures(kind);
    }
    EXPECT_EQ(active, facts.walkers);
}

TEST_F(TownLifeTest, WalkerCountIsCappedAndNeedsRoads) {
    struct Case {
        int32_t layout, walkers, expected;
    } cases[] = {{1, 5000, kTownMaxWalkers}, {1, 0, 0}, {1, -3, 0}, {19, 7, 7}};
    for (const Case& c : cases) {
        facts.layout = c.layout;
        facts.walkers = c.walkers;
        ASSERT_TRUE(SetupTownLife(2, Facilities(0), 0, &zngl::GetDefaultAllocator()));
        EXPECT_EQ(GetTownLife().walkerCount, c.expected) << c.walkers;
        TeardownTownLife();
        for (int32_t k = 0; k < kTownKinds; ++k) EXPECT_EQ(ActiveTownFigures(k), 0) << "teardown clears kind " << k;
    }
    // Four hundred draws ask for more of some kinds than a pool of 64 holds: the rest are skipped.
    facts.walkers = 5000;
    ASSERT_TRUE(SetupTownLife(2, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    for (int32_t k = 0; k < kTownWalkerKinds; ++k) EXPECT_LE(ActiveTownFigures(k), kTownWalkerPool);
    EXPECT_EQ(ActiveTownFigures(kTownPillarKind), kTownPillars);
    TeardownTownLife();
    // No layout: the set-up succeeds with an empty town.
    facts.layout = -1;
    facts.walkers = 30;
    ASSERT_TRUE(SetupTownLife(2, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(GetTownLife().walkerCount, 0);
    EXPECT_FALSE(SetupTownLife(2, {}, 0, &zngl::GetDefaultAllocator())) << "no facility list";
    EXPECT_FALSE(SetupTownLife(2, Facilities(0), 0, nullptr)) << "no allocator";
}

TEST_F(TownLifeTest, ResidentsFollowTheirFacilityKindAndStateAndAreReplacedWithinAFrame) {
    facts.layout = 19;
    facts.walkers = 0;
    facts.facilities.assign(1, FakeFacility{{120, 120}});
    ASSERT_TRUE(SetupTownLife(2, Facilities(1), 1, &zngl::GetDefaultAllocator()));
    TownLife& t = GetTownLife();
    const TownPoint house{121 * kCell, 121 * kCell};
    EXPECT_EQ(t.houses[0].position, house);
    Frames(1);
    EXPECT_EQ(ActiveTownFigures(1), 0) << "an empty site without a kind has no residents";
    struct Case {
        int32_t kind, cls;
        std::vector<TownResidentRecord> expected;
    } cases[] = {
        {0, 2, {{0, 1, 0, -51200, 0}, {0, 1, 51200, 102400, 4}, {1, 1, -128000, 128000, 3}}},
        {2, 1, {{4, 1, -76800, -51200, 3}, {4, 1, -51200, 0, 3}, {4, 1, 51200, -25600, 9}}},
        {3, 2, {{1, 1, 51200, -5120, 8}}},
        {5, 0, {{5, 1, 76800, 102400, 4}}},
        {6, 1, {{3, 1, 25600, 35840, 6}}},
        {7, 2, {{5, 1, -51200, 153600, 6}, {1, 1, 0, 102400, 7}}},
        {4, 3, {{1, 1, -102400, -51200, 11}, {1, 1, -51200, 102400, 3}}},  // the construction site
    };
    int32_t type = 10;
    for (const Case& c : cases) {
        facts.facilities[0].kind = c.kind;
        facts.facilities[0].cls = c.cls;
        facts.facilities[0].type = ++type;
        Frames(1);
        int32_t count = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const CCitizenBaseObj* r = t.houses[0].residents[i];
            if (i >= c.expected.size()) {
                EXPECT_EQ(r, nullptr) << c.kind << "/" << c.cls;
                continue;
            }
            ASSERT_NE(r, nullptr) << c.kind << "/" << c.cls << " resident " << i;
            const TownResidentRecord& e = c.expected[i];
            EXPECT_EQ(r->kind, e.kind);
            EXPECT_EQ(r->pos, (TownPoint{house.x + e.offsetX, house.y + e.offsetY})) << c.kind << "/" << c.cls;
            EXPECT_EQ(r->facing, e.facing);
            EXPECT_EQ(r->action, 3);
            EXPECT_EQ(r->state, CCitizenBaseObj::State::None);
            ++count;
        }
        int32_t active = 0;
        for (int32_t k = 0; k < kTownWalkerKinds; ++k) active += ActiveTownFigures(k);
        EXPECT_EQ(active, count) << "the earlier residents were removed " << c.kind << "/" << c.cls;
    }
    // Residents stand still.
    const TownPoint before = t.houses[0].residents[0]->pos;
    Frames(20);
    EXPECT_EQ(t.houses[0].residents[0]->pos, before);
}

TEST_F(TownLifeTest, TheSameCityAndMonthGiveTheSameTownAfterTwoHundredFrames) {
    facts.layout = 8;
    facts.walkers = 200;
    ASSERT_TRUE(SetupTownLife(7, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    const std::vector<int32_t> start = Snapshot();
    Frames(200);
    const std::vector<int32_t> first = Snapshot();
    TeardownTownLife();
    InitTownLife();
    ASSERT_TRUE(SetupTownLife(7, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(Snapshot(), start);
    Frames(200);
    EXPECT_EQ(Snapshot(), first);
    EXPECT_NE(first, start) << "the walkers moved";
    // Every walker stays in the town.
    for (auto& pool : GetTownLife().walkers)
        for (CCitizenBaseObj& o : pool) {
            if (o.active) {
                EXPECT_TRUE(IsInsideTownArea(o.pos));
            }
        }
}

// A crowded town on sloping ground, through many frames: every figure's search through its
// path and that path's neighbours finds what the lane test taken figure by figure finds over
// the same paths in the same order (the nearest, the first of equals), and every road's height
// and bridge height at the figures' places follow the road's rule, as do the road bands, the
// next road's band and the corridor at places in and around each figure's corridor (worked
// out here from the ends' places as they stand).
TEST_F(TownLifeTest, ACrowdedTownsSearchesAndHeightsFollowTheFigureByFigureRules) {
    for (int32_t cx = 0; cx <= 256; ++cx)
        for (int32_t cy = 0; cy <= 256; ++cy) ground.heights[{cx, cy}] = (cx * 7 + cy * 3) % 23;
    // The layout with the most roads among those with a bridge.
    int32_t chosen = -1;
    std::size_t most = 0;
    for (int32_t k = 0; k < kTownLayoutCount; ++k) {
        const TownLayout* layout = GetTownLayout(k);
        ASSERT_NE(layout, nullptr);
        const bool arched = std::any_of(layout->roads.begin(), layout->roads.end(), [](const TownRoadRecord& r) { return r.arch > 0; });
        if (arched && layout->roads.size() > most) {
            chosen = k;
            most = layout->roads.size();
        }
    }
    ASSERT_GE(chosen, 0) << "a layout has a bridge";
    facts.layout = chosen;
    facts.walkers = kTownMaxWalkers;
    ASSERT_TRUE(SetupTownLife(3, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    TownLife& t = GetTownLife();
    for (int32_t kind = 0; kind < kTownWalkerKinds; ++kind)
        for (int32_t r = 0; ActiveTownFigures(kind) < kTownWalkerPool && r < 64 * kTownRoads; ++r) {
            CCitizenRoad& road = t.roads[static_cast<std::size_t>(r % t.roadCount)];
            if (road.HasFreeOccupantSlot()) SpawnCitizenOnRoad(kind, &road, (r * 37) % 256, 40);
        }
    const auto nearestIn = [](const CCitizenBasePath* p, const CCitizenBaseObj& self, TownPoint dir, int32_t k,
                              int32_t d) -> CCitizenBaseObj* {
        if (!p) return nullptr;
        CCitizenBaseObj* best = nullptr;
        int64_t bestD = 0;
        for (CCitizenBaseObj* q : p->occupants) {
            int64_t d2 = 0;
            if (q && q != &self && q->active && IsWalkerAhead(self, *q, dir, k, d, d2) && (!best || d2 < bestD)) {
                best = q;
                bestD = d2;
            }
        }
        return best;
    };
    const auto expectedAhead = [&](const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d) -> CCitizenBaseObj* {
        const CCitizenBasePath* c = self.current;
        if (CCitizenBaseObj* q = nearestIn(c, self, dir, k, d)) return q;
        const std::size_t neighbours = c->PathKind() == CCitizenBasePath::Kind::Junction ? 4
                                       : c->PathKind() == CCitizenBasePath::Kind::Road   ? 2
                                                                                         : 1;
        for (std::size_t i = 0; i < neighbours; ++i)
            if (CCitizenBaseObj* q = nearestIn(c->links[i], self, dir, k, d)) return q;
        return nullptr;
    };
    const auto roadHeight = [](const CCitizenRoad& r, TownPoint p) -> int32_t {
        const CCitizenBasePoint* a = r.End(0);
        const CCitizenBasePoint* b = r.End(1);
        const int64_t ax = a->position.x / 1024, ay = a->position.y / 1024;
        const int64_t ex = b->position.x / 1024 - ax, ey = b->position.y / 1024 - ay;
        const int64_t l = ex * ex + ey * ey;
        if (l == 0) return a->groundHeight;
        const int64_t tt = std::clamp<int64_t>((p.x / 1024 - ax) * ex + (p.y / 1024 - ay) * ey, 0, l);
        int64_t h = a->groundHeight + (int64_t{b->groundHeight} - a->groundHeight) * tt / l;
        const int64_t u = (2 * tt - l) * 256 / l;
        const int64_t arch = (49152 - u * u) * r.arch * 50 / 65536;
        return static_cast<int32_t>(arch > 0 ? h + arch : h);
    };
    const auto roadBridge = [&](const CCitizenRoad& r, TownPoint p) { return r.arch > 0 ? roadHeight(r, p) : 0; };
    const auto asRoad = [](const CCitizenBasePath* p) {
        return p && p->PathKind() == CCitizenBasePath::Kind::Road ? static_cast<const CCitizenRoad*>(p) : nullptr;
    };
    // The bands and the corridor from the ends' places (world units), the road's length and width.
    const auto units = [](const CCitizenBasePath* p) {
        return std::pair<int64_t, int64_t>{p->position.x / 1024, p->position.y / 1024};
    };
    const auto bandRef = [&](const CCitizenRoad* road, TownPoint p) {
        if (!road || !road->End(0) || !road->End(1)) return false;
        const auto [ax, ay] = units(road->End(0));
        const auto [bx, by] = units(road->End(1));
        const int64_t px = p.x / 1024, py = p.y / 1024;
        const int64_t lw = int64_t{road->length} * (road->width / 1024);
        const int64_t crossA = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        const int64_t crossB = (ax - bx) * (py - by) - (ay - by) * (px - bx);
        const int64_t dotA = (bx - ax) * (px - ax) + (by - ay) * (py - ay);
        const int64_t dotB = (ax - bx) * (px - bx) + (ay - by) * (py - by);
        return std::llabs(crossA) <= lw && std::llabs(crossB) <= lw && dotA >= -lw && dotB >= -lw;
    };
    const auto otherEnd = [](const CCitizenRoad* road, const CCitizenBasePath* end) -> const CCitizenBasePath* {
        if (!road || !end) return nullptr;
        return road->links[0] == end ? road->links[1] : road->links[1] == end ? road->links[0] : nullptr;
    };
    const auto nextBandRef = [&](const CCitizenRoad* road, TownPoint p, const CCitizenBasePath* end) {
        const CCitizenBasePath* other = otherEnd(road, end);
        if (!other) return false;
        const auto [ax, ay] = units(end);
        const auto [bx, by] = units(other);
        const int64_t px = p.x / 1024, py = p.y / 1024;
        const int64_t lw = int64_t{road->length} * (road->width / 1024);
        const int64_t cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        const int64_t dot = (px - bx) * (ax - bx) + (py - by) * (ay - by);
        return cross >= -lw && cross <= lw && dot >= 0;
    };
    const auto corridorRef = [&](const CCitizenBaseObj& w, TownPoint p) {
        const int64_t lowEdge = 64 * 51200, highEdge = 193 * 51200;
        if (p.x < lowEdge || p.x >= highEdge || p.y < lowEdge || p.y >= highEdge) return false;
        const CCitizenRoad* a = asRoad(w.current) ? asRoad(w.current) : asRoad(w.previous);
        const CCitizenRoad* b = asRoad(w.nextPath);
        if (bandRef(a, p) || bandRef(b, p)) return true;
        if (!a || !b || a == b) return false;
        const CCitizenBasePath* j = nullptr;
        for (const CCitizenBasePath* e : {a->links[0], a->links[1]})
            if (!j && e && (e == b->links[0] || e == b->links[1])) j = e;
        if (!j) return false;
        const auto [jx, jy] = units(j);
        const auto [eax, eay] = units(otherEnd(a, j));
        const auto [ebx, eby] = units(otherEnd(b, j));
        const int64_t ux = eax - jx, uy = eay - jy, vx = ebx - jx, vy = eby - jy;
        const int64_t turn = ux * vy - uy * vx;
        if (turn == 0) return false;
        const int64_t sgn = turn > 0 ? 1 : -1;
        const int64_t px = p.x / 1024 - jx, py = p.y / 1024 - jy;
        const int64_t la = a->length, lb = b->length, wa = a->width / 1024, wb = b->width / 1024;
        return sgn * (ux * py - uy * px) >= -wa * la && -sgn * (vx * py - vy * px) >= -wb * lb &&
               ux * px + uy * py <= (la + wa) * la && vx * px + vy * py <= (lb + wb) * lb;
    };
    int64_t searches = 0, found = 0, heights = 0, sloped = 0, bridges = 0;
    int64_t bandsIn = 0, bandsOut = 0, nextIn = 0, corridorIn = 0, corridorOut = 0;
    for (int32_t frame = 0; frame < 40; ++frame) {
        StepTownLife(16);
        for (auto& pool : t.walkers)
            for (CCitizenBaseObj& w : pool) {
                if (!w.active || !w.current) continue;
                const int32_t r = w.radius / 1024;
                for (const TownPoint dir : {w.dir, TownPoint{-w.dir.y, w.dir.x}})
                    for (const auto& [k, d] : {std::pair{8, 2 * r}, std::pair{2, r}}) {
                        CCitizenBaseObj* expected = expectedAhead(w, dir, k, d);
                        ASSERT_EQ(w.current->FindWalkerAhead(w, dir, k, d), expected) << "frame " << frame;
                        ++searches;
                        found += expected != nullptr;
                    }
                if (const CCitizenRoad* road = asRoad(w.current)) {
                    ASSERT_EQ(road->GetHeight(w.pos), roadHeight(*road, w.pos));
                    ASSERT_EQ(road->GetBridgeHeight(w.pos), roadBridge(*road, w.pos));
                    ++heights;
                    sloped += road->End(0)->groundHeight != road->End(1)->groundHeight;
                    bridges += road->arch > 0;
                } else {
                    int32_t best = 0;
                    for (const CCitizenBasePath* l : w.current->links)
                        if (const CCitizenRoad* lr = asRoad(l); lr && bandRef(lr, w.pos))
                            best = std::max(best, roadBridge(*lr, w.pos));
                    ASSERT_EQ(w.current->GetBridgeHeight(w.pos), best);
                }
                for (const int32_t dx : {0, 40, -70})
                    for (const int32_t dy : {0, 35, -60}) {
                        const TownPoint p{w.pos.x + dx * 1024, w.pos.y + dy * 1024};
                        for (const CCitizenBasePath* l : {w.previous, w.current, w.nextPath}) {
                            const CCitizenRoad* road = asRoad(l);
                            if (!road) continue;
                            const bool in = bandRef(road, p);
                            ASSERT_EQ(IsOnRoadBand(road, p), in) << "frame " << frame;
                            (in ? bandsIn : bandsOut) += 1;
                            for (const CCitizenBasePath* end : {w.after, road->links[0], road->links[1]}) {
                                const bool next = nextBandRef(road, p, end);
                                ASSERT_EQ(IsInNextRoadBand(road, p, end), next) << "frame " << frame;
                                nextIn += next;
                            }
                        }
                        const bool inside = corridorRef(w, p);
                        ASSERT_EQ(w.IsInsideCorridor(p), inside) << "frame " << frame;
                        (inside ? corridorIn : corridorOut) += 1;
                    }
            }
    }
    EXPECT_GT(bandsIn, 1000);
    EXPECT_GT(bandsOut, 1000);
    EXPECT_GT(nextIn, 1000);
    EXPECT_GT(corridorIn, 1000);
    EXPECT_GT(corridorOut, 1000);
    EXPECT_GT(searches, 40000);
    EXPECT_GT(found, searches / 20) << "the crowd gives figures ahead";
    EXPECT_GT(sloped, heights / 4) << "the roads climb";
    EXPECT_GT(bridges, 0) << "some figures cross a bridge";
}

TEST_F(TownLifeTest, AFrameGapAdvancesTheTownByFiveHundredMillisecondsAtMost) {
    facts.layout = 2;
    facts.walkers = 50;
    ASSERT_TRUE(SetupTownLife(3, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    Frames(3);
    StepTownLife(500);
    const std::vector<int32_t> capped = Snapshot();
    TeardownTownLife();
    ASSERT_TRUE(SetupTownLife(3, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    Frames(3);
    platform::SetVirtualClock(platform::NowMs());
    GetTownLife().lastUpdate = platform::NowMs();
    platform::AdvanceVirtualClock(60000);
    UpdateTownLife();
    EXPECT_EQ(Snapshot(), capped) << "a minute's gap moves the town as 500 ms do";
    // A clock that runs backwards counts as a long gap too.
    TeardownTownLife();
    ASSERT_TRUE(SetupTownLife(3, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    Frames(3);
    GetTownLife().lastUpdate = platform::NowMs() + 100;
    UpdateTownLife();
    EXPECT_EQ(Snapshot(), capped);
}

TEST_F(TownLifeTest, ADeadEndSendsTheWalkerBackAlongItsRoad) {
    CCitizenInterSection* a = Junction(0, 100, 128);
    CCitizenInterSection* b = Junction(1, 110, 128);
    CCitizenRoad* road = Road(0, a, b, 45);
    CCitizenBaseObj* w = SpawnCitizenOnRoad(1, road, 128, 8);
    ASSERT_NE(w, nullptr);
    std::set<int32_t> signs;
    int32_t minX = w->pos.x, maxX = w->pos.x;
    for (int32_t i = 0; i < 600; ++i) {
        Frames(1);
        if (w->dir.x != 0) signs.insert(w->dir.x > 0 ? 1 : -1);
        minX = std::min(minX, w->pos.x);
        maxX = std::max(maxX, w->pos.x);
        ASSERT_TRUE(IsOnRoadBand(road, w->pos)) << "frame " << i;
    }
    EXPECT_EQ(signs.size(), 2u) << "the walker turned back at an end";
    EXPECT_LT(minX, 102 * kCell);
    EXPECT_GT(maxX, 108 * kCell);
}

TEST_F(TownLifeTest, TwoWalkersMeetingHeadOnSideStepToOppositeSidesAndPass) {
    auto [a, b, road] = StraightRoad();
    CCitizenBaseObj* p = SpawnCitizenOnRoad(1, road, 128, 8);
    CCitizenBaseObj* q = SpawnCitizenOnRoad(2, road, 128, 8);
    ASSERT_TRUE(p && q);
    // Put them at the quarter points, heading for each other, q five world units to p's
    // left (-y): each steps away from the other.
    PutOnRoad(p, road, a, b, {107 * kCell, 128 * kCell});
    PutOnRoad(q, road, b, a, {123 * kCell, 128 * kCell - 5 * 1024});
    std::set<int32_t> pSides, qSides;
    bool passed = false;
    int32_t pHighest = p->pos.y, qLowest = q->pos.y;
    for (int32_t i = 0; i < 400 && !passed; ++i) {
        Frames(1);
        if (p->side != 0) pSides.insert(p->side > 0 ? 1 : -1);
        if (q->side != 0) qSides.insert(q->side > 0 ? 1 : -1);
        pHighest = std::max(pHighest, p->pos.y);
        qLowest = std::min(qLowest, q->pos.y);
        passed = p->pos.x > q->pos.x;
    }
    EXPECT_TRUE(passed);
    // Both turn to the side away from the other (o = -1000 in each one's own frame), which
    // is +y for p and -y for q.
    EXPECT_EQ(pSides, std::set<int32_t>{-1});
    EXPECT_EQ(qSides, std::set<int32_t>{-1});
    EXPECT_GT(pHighest, 128 * kCell + 8 * 1024);
    EXPECT_LT(qLowest, 128 * kCell - 5 * 1024 - 8 * 1024);
    EXPECT_TRUE(IsOnRoadBand(road, p->pos));
    EXPECT_TRUE(IsOnRoadBand(road, q->pos));
}

TEST_F(TownLifeTest, WalkersStepAroundAPillarAndTurnBackAtTheCorridorsEdge) {
    auto [a, b, road] = StraightRoad();
    // A pillar at the road's midpoint, as a spawn of the pillar kind stands (radius 16).
    CCitizenBaseObj* pillar = SpawnCitizenOnRoad(kTownPillarKind, road, 0x4000, 8);
    ASSERT_NE(pillar, nullptr);
    EXPECT_TRUE(pillar->IsFixedObstacle());
    EXPECT_EQ(pillar->pos, road->position);
    EXPECT_EQ(pillar->registered, road);
    CCitizenBaseObj* w = SpawnCitizenOnRoad(1, road, 128, 8);
    ASSERT_NE(w, nullptr);
    PutOnRoad(w, road, a, b, {110 * kCell, 128 * kCell});
    int32_t widest = 0;
    bool passed = false, turned = false;
    for (int32_t i = 0; i < 400 && !passed; ++i) {
        Frames(1);
        widest = std::max(widest, std::abs(w->pos.y - 128 * kCell));
        turned = turned || w->side != 0;
        ASSERT_TRUE(w->IsInsideCorridor(w->pos)) << "frame " << i;
        passed = w->pos.x > pillar->pos.x + 40 * 1024;
    }
    // A pillar on the axis turns the walker toward the axis from either side; while its
    // memory forbids the other side the obstacle lets it on, so it weaves past, never stuck.
    EXPECT_TRUE(passed) << "the walker went on past the pillar";
    EXPECT_TRUE(turned) << "the pillar made it take a turned try";
    EXPECT_GT(widest, 0) << "it left the straight line";
    EXPECT_EQ(pillar->pos, road->position) << "the pillar never moves";
    // Outside the corridor the figure counts as its own blocker. Here, 44 off the axis near
    // the far end and heading out of the band, the side rule gives o = +1000: a memory of
    // the other side keeps it where it is; otherwise the 45-degree try (further out) fails
    // and the 90-degree try along the road is taken.
    const TownPoint edge{129 * kCell + 40 * 1024, 128 * kCell + 44 * 1024};
    struct Case {
        int32_t side;
        TownPoint next;
        int32_t sideAfter;
    } cases[] = {{-1000, edge, -1000}, {1000, {edge.x + 30 * 1024, edge.y}, 1000}, {0, {edge.x + 30 * 1024, edge.y}, 1000}};
    for (const Case& c : cases) {
        w->pos = w->next = edge;
        w->accX = w->accY = 0;
        w->dir = {0, kTownUnit};
        w->side = c.side;
        w->Move(int64_t{30} * 1024 * 8);
        EXPECT_EQ(w->next, c.next) << c.side;
        EXPECT_EQ(w->side, c.sideAfter) << c.side;
    }
}

TEST_F(TownLifeTest, AWalkerWhoseSideMemoryForbidsTheTurnTakesHalfSteps) {
    auto [a, b, road] = StraightRoad();
    CCitizenBaseObj* w = SpawnCitizenOnRoad(1, road, 128, 10);
    CCitizenBaseObj* m = SpawnCitizenOnRoad(2, road, 128, 10);
    ASSERT_TRUE(w && m);
    PutOnRoad(w, road, a, b, {110 * kCell, 128 * kCell});
    PutOnRoad(m, road, a, b, {110 * kCell + 20 * 1024, 128 * kCell + 4 * 1024});  // 20 ahead, a little to the right
    // The mover lies to the right (+y of a +x walker): the turn would be to the left, o = +1000
    // by the side rule; a memory of the other side forbids it.
    struct Case {
        int32_t side;
        bool half;
    } cases[] = {{-400, true}, {400, false}, {0, false}};
    for (const Case& c : cases) {
        w->side = c.side;
        w->accX = w->accY = 0;
        // 20 world units: the 45-degree try meets the mover, the 90-degree one is free.
        w->Move(int64_t{20} * 1024 * 10);
        if (c.half) {
            EXPECT_EQ(w->next, (TownPoint{w->pos.x + 10 * 1024, w->pos.y})) << c.side;
            EXPECT_EQ(w->side, c.side) << "the memory keeps its value";
        } else {
            EXPECT_EQ(w->next, (TownPoint{w->pos.x, w->pos.y - 20 * 1024})) << "the 90-degree try, side " << c.side;
            EXPECT_EQ(w->side, 1000);
        }
    }
}

TEST_F(TownLifeTest, AFiguresFacingFollowsItsDirectionEveryFrameItChanges) {
    auto [a, b, road] = StraightRoad();
    CCitizenBaseObj* w = SpawnCitizenOnRoad(1, road, 128, 10);
    ASSERT_NE(w, nullptr);
    // Held where it stands (no movement decides a direction), the direction set by hand.
    w->state = CCitizenBaseObj::State::None;
    constexpr int32_t kDiag = 11585;  // 16384 / sqrt 2
    struct Case {
        TownPoint dir;
        int32_t facing;
    } cases[] = {
        {{kTownUnit, 0}, 4},        // east
        {{0, kTownUnit}, 0},        // south: straight down the screen
        {{kTownUnit, 0}, 4},        // east again, after another direction
        {{0, -kTownUnit}, 7},       // north
        {{-kTownUnit, 0}, 10},      // west
        {{kDiag, kDiag}, 3},        // south-east: the tangent 1000 lies in the next sector
        {{kDiag, -kDiag}, 5},       // north-east
        {{-kDiag, kDiag}, 11},      // south-west
        {{kTownUnit, 0}, 4},        // east once more
        {{3, 1}, 4},                // a short direction scales up to the same sector
        {{1, 4}, 0},                // steep: the tangent 4000 is above every bound
        {{1, -4}, 7},               // steep upward: -4000 is below every bound
    };
    for (const Case& c : cases) {
        w->dir = c.dir;
        w->Update(16);
        EXPECT_EQ(w->facing, c.facing) << c.dir.x << "," << c.dir.y;
        // Set by hand with the direction unchanged, the facing is the direction's again.
        w->facing = 11 - c.facing;
        w->Update(16);
        EXPECT_EQ(w->facing, c.facing) << c.dir.x << "," << c.dir.y << " after a facing set by hand";
    }
    // Without a direction the facing stays as it is.
    w->dir = {};
    w->facing = 6;
    w->Update(16);
    EXPECT_EQ(w->facing, 6);
}

TEST_F(TownLifeTest, AFullRoadMakesWalkersWaitAtItsBorderUntilASlotFrees) {
    auto [a, b, road] = StraightRoad();
    CCitizenBaseObj* w = SpawnCitizenOnRoad(1, road, 255, 8);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->registered, w->current);
    std::array<CCitizenBaseObj, kTownOccupants> crowd{};
    for (CCitizenBaseObj& o : crowd) ASSERT_TRUE(road->AddOccupant(&o));
    EXPECT_FALSE(road->HasFreeOccupantSlot());
    CCitizenBasePath* start = w->registered;
    Frames(10);
    EXPECT_EQ(w->state, CCitizenBaseObj::State::FromBasePointToRoad);
    EXPECT_EQ(w->registered, start) << "still on the junction";
    EXPECT_EQ(w->next, w->pos);
    road->RemoveOccupant(&crowd[5]);
    Frames(1);
    EXPECT_EQ(w->registered, road);
    EXPECT_EQ(w->state, CCitizenBaseObj::State::MoveRoad);
    EXPECT_FALSE(road->HasFreeOccupantSlot()) << "the walker took the freed slot";
    w->Remove();
    EXPECT_TRUE(road->HasFreeOccupantSlot());
}

TEST_F(TownLifeTest, BandAndCorridorTests) {
    CCitizenInterSection* a = Junction(0, 100, 128);
    CCitizenInterSection* j = Junction(1, 120, 128);
    CCitizenInterSection* c = Junction(2, 120, 150);
    CCitizenRoad* r1 = Road(0, a, j, 50);  // 1000 long, 50 wide
    CCitizenRoad* r2 = Road(1, j, c, 50);
    auto at = [](int32_t wx, int32_t wy) { return TownPoint{wx * 1024, wy * 1024}; };
    const int32_t ax = 100 * 50, y = 128 * 50;
    struct BandCase {
        TownPoint p;
        bool band;
    } bands[] = {
        {at(ax + 500, y), true},       {at(ax + 500, y + 50), true},  {at(ax + 500, y + 51), false},
        {at(ax - 50, y), true},        {at(ax - 51, y), false},       {at(ax + 1050, y - 50), true},
        {at(ax + 1051, y), false},     {at(ax + 500, y - 51), false},
    };
    for (const BandCase& bc : bands) EXPECT_EQ(IsOnRoadBand(r1, bc.p), bc.band) << bc.p.x / 1024 << "," << bc.p.y / 1024;
    // In the next road's band beyond the junction, seen from its far end.
    struct NextCase {
        TownPoint p;
        const CCitizenBasePath* end;
        bool in;
    } nexts[] = {
        {at(ax + 1000, y + 10), c, true},   // beyond the junction toward c
        {at(ax + 1000, y - 1), c, false},   // not yet past the junction
        {at(ax + 1051, y + 10), c, false},  // off the axis by more than the width
        {at(ax + 1050, y + 10), c, true},   // at the width
        {at(ax + 1000, y + 10), a, false},  // a is no end of r2
    };
    for (const NextCase& n : nexts) EXPECT_EQ(IsInNextRoadBand(r2, n.p, n.end), n.in) << n.p.x / 1024 << "," << n.p.y / 1024;
    struct AreaCase {
        TownPoint p;
        bool in;
    } areas[] = {{{64 * kCell, 64 * kCell}, true}, {{63 * kCell + 51199, 100 * kCell}, false},
                 {{192 * kCell + 51199, 192 * kCell}, true}, {{193 * kCell, 100 * kCell}, false}, {{-5, -5}, false}};
    for (const AreaCase& ac : areas) EXPECT_EQ(IsInsideTownArea(ac.p), ac.in) << ac.p.x << "," << ac.p.y;
    // A walker on r1 turning into r2: its corridor is both bands and the wedge of the turn.
    CCitizenBaseObj* w = SpawnCitizenOnRoad(1, r1, 128, 8);
    ASSERT_NE(w, nullptr);
    w->previous = a;
    w->current = r1;
    w->nextPath = r2;
    w->after = j;
    struct CorridorCase {
        TownPoint p;
        bool in;
    } corridor[] = {
        {at(ax + 500, y), true},         // on its road
        {at(ax + 1000, y + 600), true},  // on the next road
        {at(ax + 900, y + 100), true},   // inside the turn, off both bands
        {at(ax + 900, y - 100), false},  // outside the turn, off both bands
        {at(ax + 1100, y + 100), false}, // beyond the next road on the outer side
        {at(ax + 500, y + 600), true},   // deep inside the turn's wedge
    };
    for (const CorridorCase& cc : corridor) EXPECT_EQ(w->IsInsideCorridor(cc.p), cc.in) << cc.p.x / 1024 - ax << "," << cc.p.y / 1024 - y;
}

TEST_F(TownLifeTest, FindWalkerAheadReturnsTheNearestFigureInTheLane) {
    auto [a, b, road] = StraightRoad();
    CCitizenBaseObj* self = SpawnCitizenOnRoad(1, road, 128, 8);
    ASSERT_NE(self, nullptr);
    self->pos = {110 * kCell, 128 * kCell};
    const TownPoint east{kTownUnit, 0};
    struct Case {
        int32_t dx, dy;  // world units from self
        int32_t k, d;
        bool found;
    } cases[] = {
        {40, 0, 8, 32, true},    // straight ahead
        {40, 31, 8, 32, true},   // lateral 31 < 32 (the summed radii)
        {40, 32, 8, 32, false},  // lateral at the summed radii
        {-10, 0, 8, 32, false},  // behind
        {0, 5, 8, 32, false},    // beside: not ahead
        {255, 0, 8, 32, true},   // 255 < 256 = 8 x 32
        {256, 0, 8, 32, false},  // at the reach
        {31, 0, 2, 16, true},    // a turned try's reach 2 x 16
        {32, 0, 2, 16, false},
        {64, 0, 2, 40, false},   // along 64 = 32 x 2: not below
    };
    for (const Case& c : cases) {
        std::array<CCitizenBaseObj, 1> other{};
        CCitizenBaseObj& q = other[0];
        q.active = true;
        q.radius = 0x4000;
        q.pos = {self->pos.x + c.dx * 1024, self->pos.y + c.dy * 1024};
        ASSERT_TRUE(road->AddOccupant(&q));
        EXPECT_EQ(road->FindWalkerAhead(*self, east, c.k, c.d) == &q, c.found) << c.dx << "," << c.dy;
        road->RemoveOccupant(&q);
    }
    // The nearest of several, also from the road's end points.
    std::array<CCitizenBaseObj, 3> crowd{};
    const int32_t at[] = {80, 30, 50};
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        crowd[i].active = true;
        crowd[i].radius = 0x4000;
        crowd[i].pos = {self->pos.x + at[i] * 1024, self->pos.y};
    }
    road->AddOccupant(&crowd[0]);
    road->AddOccupant(&crowd[2]);
    b->AddOccupant(&crowd[1]);
    EXPECT_EQ(road->FindWalkerAhead(*self, east, 8, 32), &crowd[2]) << "the road's own occupants first";
    road->RemoveOccupant(&crowd[0]);
    road->RemoveOccupant(&crowd[2]);
    EXPECT_EQ(road->FindWalkerAhead(*self, east, 8, 32), &crowd[1]) << "then its ends";
    EXPECT_EQ(b->FindWalkerAhead(*self, east, 8, 32), &crowd[1]);
    b->RemoveOccupant(&crowd[1]);
}

// Ten sheets of 12 facings in rows 1 (walking: two frames of 100 ms) and 3 (working);
// facing f's frames lie in column f.
class TownSheets : public IEffectAnimeSource {
public:
    bool LoadEffectAnimes(int32_t, EffectAnimeData& out) override {
        for (int32_t n = 0; n < 10; ++n) {
            EffectAnimeSheet sheet;
            sheet.surface = NewSurface(&zngl::GetDefaultAllocator());
            if (!sheet.surface || !sheet.surface->Create(12 * 16, 4 * 24, &zngl::GetDefaultAllocator())) return false;
            sheet.table.SetRowCount(4);
            for (int32_t f = 0; f < 12; ++f) {
                sheet.table.SetClip(1, f, {{100, {f * 16, 24, 16, 24}, {8, 22}}, {200, {f * 16, 48, 16, 24}, {8, 22}}});
                sheet.table.SetClip(3, f, {{300, {f * 16, 72, 16, 24}, {8, 20}}});
            }
            out.sheets.push_back(std::move(sheet));
        }
        return true;
    }
};

TEST_F(TownLifeTest, FiguresShowTheirSheetsFrameAtTheirScreenPlaceAndLeaveWithTheirSprites) {
    TownSheets sheets;
    ASSERT_TRUE(InitEffectAnimeManager(sheets, 0));
    struct Scale {
        int32_t w, h, scale;
    } scales[] = {{1920, 1440, 1024}, {1920, 1200, 1024}, {960, 720, 512}, {1024, 1024, 728}, {1440, 1440, 1024}};
    for (const Scale& c : scales) EXPECT_EQ(TownSpriteScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
    const int32_t scale = TownSpriteScale(GetDisplayManager()->Width(), GetDisplayManager()->Height());
    facts.layout = 19;
    facts.walkers = 14;
    facts.facilities.assign(1, FakeFacility{{120, 120}, 4, 0, 0});
    ASSERT_TRUE(SetupTownLife(2, Facilities(1), 1, &zngl::GetDefaultAllocator()));
    Frames(5);
    TownLife& t = GetTownLife();
    int32_t walkersSeen = 0;
    for (auto& pool : t.walkers)
        for (CCitizenBaseObj& o : pool) {
            if (!o.active) continue;
            ASSERT_NE(o.sprite, nullptr);
            // The sprite shows the place before this frame's move, less the frame's anchor.
            const std::span<const AnimeFrame> clip = o.sheetData->table.Clip(o.action, o.facing);
            const int32_t i = CAnimeTable::FrameIndexAt(clip, static_cast<uint32_t>(o.phase + o.animTime), true);
            ASSERT_GE(i, 0);
            const AnimeFrame& f = clip[static_cast<std::size_t>(i)];
            EXPECT_EQ(o.sprite->SourceRect().x, o.facing * 16);
            EXPECT_EQ(o.sprite->SourceRect().y, f.source.y);
            EXPECT_EQ(o.sprite->Rect().x, o.screen.x - f.hotSpot.x * scale / 1024);
            EXPECT_EQ(o.sprite->Rect().y, o.screen.y - f.hotSpot.y * scale / 1024);
            EXPECT_EQ(o.sprite->Rect().w, 16 * scale / 1024);
            EXPECT_TRUE(o.sprite->IsVisible());
            EXPECT_EQ(o.sprite->Screen(), GetDisplayManager()->CurrentScreen());
            if (o.action == 1) ++walkersSeen;
        }
    EXPECT_EQ(walkersSeen, 12) << "fourteen spawns: twelve walkers and two pillars";
    // The residents of a kind-0 facility in use work (row 3) facing their records' ways.
    ASSERT_NE(t.houses[0].residents[1], nullptr);
    EXPECT_EQ(t.houses[0].residents[1]->action, 3);
    const VxRect src = t.houses[0].residents[1]->sprite->SourceRect();
    EXPECT_EQ(src.x, 4 * 16);
    EXPECT_EQ(src.y, 72);
    EXPECT_EQ(src.h, 24);
    for (const CCitizenBaseObj& p : t.pillars) EXPECT_EQ(p.sprite, nullptr) << "pillars are unseen";
    TeardownTownLife();
    for (auto& pool : t.walkers)
        for (CCitizenBaseObj& o : pool) EXPECT_EQ(o.sprite, nullptr);
    ShutdownEffectAnimeManager();
}

// A figure's record of its cell is its ground's: a ground put in place of another finds none
// of the other's records, while the grounds' own records stay kept from frame to frame.
TEST_F(TownLifeTest, AGroundPutInPlaceOfAnotherFindsNoneOfItsCellRecords) {
    KeepingGround first(1), second(2);
    SetTownEnvironment(&first, &ground, &facts);
    facts.layout = 19;
    facts.walkers = 14;
    ASSERT_TRUE(SetupTownLife(2, Facilities(0), 0, &zngl::GetDefaultAllocator()));
    Frames(3);
    SetTownEnvironment(&second, &ground, &facts);
    Frames(3);
    SetTownEnvironment(&first, &ground, &facts);
    Frames(3);
    int32_t kept = 0;
    for (const auto& pool : GetTownLife().walkers)
        for (const CCitizenBaseObj& o : pool) kept += o.active && o.groundCell.version == 1 ? 1 : 0;
    EXPECT_GT(kept, 0);
    EXPECT_EQ(first.foreign, 0);
    EXPECT_EQ(second.foreign, 0);
    TeardownTownLife();
    SetTownEnvironment(&ground, &ground, &facts);
}

// ---- the town's sheets in the sample data ----
TEST_F(TownLifeTest, FiguresPlayTheirKindsSheetsOfTheSampleDataAndArePlainWithoutThem) {
    CResourceEffectAnimeSource source{kEffectAnimeTableResource};
    ASSERT_TRUE(InitEffectAnimeManager(source, 0));
    facts.layout = 19;
    facts.walkers = 70;
    facts.facilities.assign(1, FakeFacility{{120, 120}, 4, 0, 0});
    ASSERT_TRUE(SetupTownLife(2, Facilities(1), 1, &zngl::GetDefaultAllocator()));
    Frames(3);
    // Kind k's sheets: merchants 1 or 2, craftsmen 3, farmers 4, travellers 5, soldiers 6 or
    // 7, officials 8 or 9.
    const std::set<int32_t> kindSheets[kTownWalkerKinds] = {{1, 2}, {3}, {4}, {5}, {6, 7}, {8, 9}};
    TownLife& t = GetTownLife();
    std::set<int32_t> kindsSeen;
    int32_t residents = 0;
    for (auto& pool : t.walkers)
        for (CCitizenBaseObj& o : pool) {
            if (!o.active) continue;
            kindsSeen.insert(o.kind);
            EXPECT_TRUE(kindSheets[static_cast<std::size_t>(o.kind)].count(o.sheet)) << "kind " << o.kind << " sheet " << o.sheet;
            ASSERT_NE(o.sprite, nullptr);
            ASSERT_NE(EffectAnimeSheets(o.sheet), nullptr);
            EXPECT_EQ(o.sheetData, EffectAnimeSheets(o.sheet));
            EXPECT_EQ(o.sprite->ContentSurface(), EffectAnimeSheets(o.sheet)->surface);
            // The facing's band of the sheet; the walk in the left half, the work in the right.
            const VxRect src = o.sprite->SourceRect();
            EXPECT_EQ(src.w, 18);
            EXPECT_EQ(src.h, 28);
            EXPECT_EQ(src.y, o.facing * 28);
            if (o.action == 3) {
                ++residents;
                EXPECT_GE(src.x, 72);
            } else {
                EXPECT_LT(src.x, 72);
            }
            EXPECT_TRUE(o.sprite->IsVisible());
        }
    EXPECT_EQ(kindsSeen.size(), 6u) << "every walker kind walks";
    EXPECT_EQ(residents, 2) << "the kind-0 facility's two residents at work";
    TeardownTownLife();
    ShutdownEffectAnimeManager();
    // Without the sheets every figure is the plain stand-in, and still leaves with its sprite.
    ASSERT_EQ(EffectAnimeSheets(1), nullptr);
    ASSERT_TRUE(SetupTownLife(2, Facilities(1), 1, &zngl::GetDefaultAllocator()));
    Frames(3);
    int32_t plain = 0;
    for (auto& pool : t.walkers)
        for (CCitizenBaseObj& o : pool) {
            if (!o.active) continue;
            ASSERT_NE(o.sprite, nullptr);
            const VxRect src = o.sprite->SourceRect();
            EXPECT_EQ(src.w, 8);
            EXPECT_EQ(src.h, 16);
            EXPECT_TRUE(o.sprite->IsVisible());
            ++plain;
        }
    EXPECT_GT(plain, 50);
    TeardownTownLife();
    for (auto& pool : t.walkers)
        for (CCitizenBaseObj& o : pool) EXPECT_EQ(o.sprite, nullptr);
}
// ---- end of the town's sheets in the sample data ----

}  // namespace

// The frame step visits the figures through each pool's active slots: these follow every
// set-up and removal (the residents replaced when a facility's state changes, a walker
// removed by hand), and a figure taken out stands still while the others walk on.
TEST_F(TownLifeTest, ActiveSlotsFollowSetUpAndRemoval) {
    facts.layout = 3;
    facts.walkers = 40;
    for (int32_t f = 0; f < 4; ++f) facts.facilities.push_back({{80 + f * 8, 90 + f * 6}, f, f, 0});
    ASSERT_TRUE(SetupTownLife(3, Facilities(4), 4, &zngl::GetDefaultAllocator()));
    TownLife& t = GetTownLife();
    auto expectSlotsMatch = [&](const char* when) {
        for (int32_t kind = 0; kind < kTownKinds; ++kind) {
            std::span<const CCitizenBaseObj> pool =
                kind == kTownPillarKind ? std::span<const CCitizenBaseObj>(t.pillars)
                                        : std::span<const CCitizenBaseObj>(t.walkers[static_cast<std::size_t>(kind)]);
            uint64_t want = 0;
            for (std::size_t i = 0; i < pool.size(); ++i)
                if (pool[i].active) want |= uint64_t{1} << i;
            EXPECT_EQ(t.activeSlots[static_cast<std::size_t>(kind)], want) << when << ", kind " << kind;
        }
    };
    Frames(2);
    expectSlotsMatch("after the set-up");
    for (FakeFacility& f : facts.facilities) f.cls = 2;  // every facility's residents change
    Frames(2);
    expectSlotsMatch("after the residents changed");
    CCitizenBaseObj* walker = nullptr;
    for (CCitizenBaseObj& w : t.walkers[0])
        if (w.active && w.walking) walker = &w;
    ASSERT_NE(walker, nullptr);
    const std::vector<int32_t> before = Snapshot();
    walker->Remove();
    expectSlotsMatch("after a removal");
    Frames(30);
    EXPECT_FALSE(walker->active);
    EXPECT_NE(Snapshot(), before) << "the others walk on";
    ASSERT_TRUE(walker->Setup(0, &t.roads[0], 0, 128, {}, 48, CCitizenBaseObj::kOnRoad, false));
    expectSlotsMatch("after a new set-up");
    const TownPoint start = walker->pos;
    Frames(30);
    EXPECT_NE(walker->pos, start) << "the figure set up again walks";
}
