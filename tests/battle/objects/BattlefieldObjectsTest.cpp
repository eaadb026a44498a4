#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "tests/battle/ObjectKit.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "data/AdjustParam.h"

namespace {

using battle::Vec2;
using Call = battle::RecordingBattlePresentation::Call;

// Balance parameters for one test, put back afterwards.
class Params {
public:
    void Set(int index, int32_t value) {
        saved_.emplace_back(index, GetAdjustParamValue(index));
        Raw(index, value);
    }
    ~Params() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Raw(it->first, it->second);
    }
    static void Raw(int index, int32_t value) {
        SetAdjustParamValue(index, value);
    }

private:
    std::vector<std::pair<int, int32_t>> saved_;
};

class GateFixture : public ObjectFixture {
protected:
    void SetUp() override {
        Arrange(Castle());
        ASSERT_TRUE(grid.Build(view.Terrain(), &manager, {}));
        gate = manager.gates[0];
        gate->durability = gate->previousDurability = 500;
    }
    // Which of the gate's three markers are shown.
    std::array<bool, 3> Markers() const {
        return {manager.IsMarkerShown(11), manager.IsMarkerShown(12), manager.IsMarkerShown(13)};
    }
    battle::CBtlObjDoor* gate = nullptr;
};

TEST_F(GateFixture, ABrokenGateOpensOverTwoTicksAndStaysOpen) {
    Tick();
    EXPECT_EQ(gate->state, 0);
    EXPECT_EQ(Markers(), (std::array<bool, 3>{true, false, false}));
    gate->durability = 0;
    Tick();
    EXPECT_EQ(gate->state, 1);
    ASSERT_EQ(shown.Of("effect").size(), 1u);
    EXPECT_EQ(shown.Of("effect")[0], (Call{"effect", 15, 0, gate->position}));
    EXPECT_EQ(shown.Of("soundAt")[0], (Call{"soundAt", 171, 0, gate->position}));
    Tick(5);
    EXPECT_EQ(gate->state, 2);
    EXPECT_EQ(shown.Of("effect").size(), 1u) << "the break is announced once";
    scene.visibleSideMask = 1;  // the attacker sees the open state of a broken gate
    Tick();
    EXPECT_EQ(Markers(), (std::array<bool, 3>{false, false, true}));
}

TEST_F(GateFixture, NoTickNoChangeAndQuickBattlesBreakSilently) {
    gate->durability = 0;
    scene.tickFlag = 0;
    manager.UpdateObjects();
    EXPECT_EQ(gate->state, 0);
    EXPECT_EQ(gate->previousDurability, 500);
    scene.quickAtStart = 1;
    Tick();
    EXPECT_EQ(gate->state, 1);
    EXPECT_TRUE(shown.Of("effect").empty());
    EXPECT_TRUE(shown.Of("soundAt").empty());
}

TEST_F(GateFixture, ABreakClosesTheGroundOfItsCombination) {
    std::vector<uint8_t> table(battle::kPathTableBytes, 0);
    // Cell (70, 70) closes when gate 0 alone is broken (mask bit 1).
    const std::size_t masks = 2048 + 32768 + 1048576 + 16384;
    table[masks + 2 * battle::CBtlGroundGrid::Index(6, 6)] = 0x02;
    ASSERT_TRUE(grid.Build(view.Terrain(), &manager, table));
    EXPECT_FALSE(grid.CellAt(70, 70).flags & battle::kCellClosed);
    gate->durability = 0;
    Tick();
    EXPECT_TRUE(grid.CellAt(70, 70).flags & battle::kCellClosed);
}

TEST_F(GateFixture, AnOccupiedGateShowsItselfOpenOnlyToItsSideUnlessContacted) {
    scene.visibleSideMask = 1;  // the player is side 0, the gate is side 1's
    for (int i = 0; i < 3; ++i) {
        grid.ClearUnitLayers();
        battle::CBtlGroundGrid::SetUnitInCell(grid.CellAt(111, 101), 1, 20);  // a side-1 unit (bits 16-31)
        Tick();
    }
    EXPECT_EQ(gate->occupied, 1);
    EXPECT_EQ(gate->state, 2);
    EXPECT_EQ(Markers(), (std::array<bool, 3>{true, false, false})) << "closed to the other side";
    gate->contacted = 1;
    Tick();
    EXPECT_EQ(Markers(), (std::array<bool, 3>{false, false, true}));
    gate->contacted = 0;
    scene.visibleSideMask = 2;
    Tick();
    EXPECT_EQ(Markers(), (std::array<bool, 3>{false, false, true}));
    // Units leave: the intact gate closes over two ticks.
    grid.ClearUnitLayers();
    Tick();
    EXPECT_EQ(gate->state, 1);
    Tick();
    EXPECT_EQ(gate->state, 0);
}

TEST_F(GateFixture, QuietGaugeAndTheAttackAlert) {
    scene.playerSideMask = 2;  // the player defends
    scene.frameDelta = 1;
    gate->quietGauge = 29999;
    gate->underAttack = 1;
    Tick();
    EXPECT_TRUE(shown.Of("banner").empty());
    EXPECT_EQ(gate->quietGauge, 29999) << "no growth during an attack";
    gate->underAttack = 0;
    Tick();
    EXPECT_EQ(gate->quietGauge, 30000);
    Tick();
    EXPECT_EQ(gate->quietGauge, 30000) << "capped";
    gate->underAttack = 1;
    Tick();
    EXPECT_EQ(shown.Of("banner"), (std::vector<Call>{{"banner", 3}}));
    EXPECT_EQ(shown.Of("se"), (std::vector<Call>{{"se", 959}}));
    EXPECT_EQ(gate->quietGauge, 0);
}

TEST_F(GateFixture, SmokeBurnsWhileAttackedAndIsForgottenWhenDone) {
    gate->underAttack = 1;
    scene.tickCount = 0;
    Tick();  // tick 0, cursor 0: slot 0 starts, cursor 5
    ASSERT_EQ(shown.Of("startEffect").size(), 1u);
    EXPECT_EQ(shown.Of("startEffect")[0].a, 16);
    EXPECT_EQ(shown.Of("startEffect")[0].at, (Vec2{gate->position.x + 61440, gate->position.y + 40960}));
    EXPECT_EQ(gate->effectCursor, 5);
    Tick(5);  // ticks 1-5: tick 5 starts slot 5
    EXPECT_EQ(shown.Of("startEffect").size(), 2u);
    EXPECT_EQ(gate->effectCursor, 4);
    shown.effects.clear();  // both end
    scene.tickCount = 14;
    Tick();
    EXPECT_EQ(gate->effects[0], 0);
    EXPECT_NE(gate->effects[4], 0) << "slot 4 started in this frame";
}

TEST(GateZones, AttackZonesFromTheParameters) {
    Params params;
    params.Set(585, 3);
    params.Set(586, 4);
    battle::RefreshGateAttackZones();
    battle::CBtlObjDoor gate(nullptr);
    gate.SetGeometry(100, 100);
    gate.orientation = 2;
    const battle::GateAttackZone& z = battle::GetGateAttackZone(2);
    EXPECT_EQ(z.first, (Vec2{-1, -1}));
    EXPECT_EQ(z.size, (Vec2{4, 3}));
    EXPECT_EQ(battle::GetGateAttackZone(0).first, (Vec2{-1, -1}));
    EXPECT_EQ(battle::GetGateAttackZone(1).size, (Vec2{3, 4}));
    // Corners of cells (99-102, 99-101).
    EXPECT_TRUE(battle::IsInGateAttackZone(gate, {99 * 51200, 99 * 51200}, 1));
    EXPECT_FALSE(battle::IsInGateAttackZone(gate, {99 * 51200 - 1000, 99 * 51200}, 1000));
    EXPECT_TRUE(battle::IsInGateAttackZone(gate, {99 * 51200 - 1000, 99 * 51200}, 1001));
    EXPECT_TRUE(battle::IsInGateAttackZone(gate, {102 * 51200, 101 * 51200}, 1));
    EXPECT_FALSE(battle::IsInGateAttackZone(gate, {103 * 51200, 101 * 51200}, 1));
    EXPECT_EQ(gate.GetEntryPoint(), (Vec2{101 * 51200, 102 * 51200}));
    gate.orientation = 0;
    EXPECT_EQ(gate.GetEntryPoint(), (Vec2{100 * 51200, 101 * 51200}));
    EXPECT_TRUE(battle::IsCellInGate({101, 101}, gate));
    EXPECT_FALSE(battle::IsCellInGate({102, 101}, gate));
    gate.side = 1;
    gate.durability = 5;
    EXPECT_TRUE(battle::IsGatePassable(gate, 1));
    EXPECT_FALSE(battle::IsGatePassable(gate, 0));
    gate.durability = 0;
    EXPECT_TRUE(battle::IsGatePassable(gate, 0));
}

class FortFixture : public ObjectFixture {
protected:
    void SetUp() override {
        FortTypes(kMap, {0, 9});
        Arrange(Castle());
        fort = manager.forts[0];
        fort->durability = 100;
    }
    battle::CBtlObjFort* fort = nullptr;
};

TEST_F(FortFixture, ClaimsChangeHandsOnlyWhenBrokenAndUncontested) {
    fort->durability = 0;
    fort->Claim(0);
    fort->Claim(1);
    Tick();
    EXPECT_EQ(fort->side, 1) << "two claims leave the owner";
    fort->Claim(2);
    Tick();
    EXPECT_EQ(fort->side, 1) << "a neutral claim changes nothing";
    fort->Claim(7);  // ignored
    EXPECT_EQ(fort->captureBits, 0);
    fort->Claim(0);
    Tick();
    EXPECT_EQ(fort->side, 0);
    EXPECT_EQ(fort->captureBits, 0);
    EXPECT_EQ(shown.Of("miniMap"), (std::vector<Call>{{"miniMap", 2, 0}}));
    EXPECT_EQ(shown.Of("se"), (std::vector<Call>{{"se", 957}}));
    EXPECT_EQ(shown.Of("banner"), (std::vector<Call>{{"banner", 1}}));
    // The untinted marker 40 pixels above the fort.
    EXPECT_EQ(shown.Of("battleEffect"), (std::vector<Call>{{"battleEffect", battle::kSpawnTint0, 40, fort->position}}));
    EXPECT_EQ(shown.Of("effect"), (std::vector<Call>{{"effect", 23, 0, fort->position}}));
    EXPECT_EQ(shown.Of("count"), (std::vector<Call>{{"count", 0, 1}, {"count", 1, -1}}));
    EXPECT_EQ(shown.Of("panel"), (std::vector<Call>{{"panel", 1, 0}}));
    // Markers: broken, owner colour 0: the point of slot 0 plus 2.
    EXPECT_TRUE(manager.IsMarkerShown(fort->markerPoints[0] + 2));
    EXPECT_FALSE(manager.IsMarkerShown(fort->markerPoints[0]));
    EXPECT_FALSE(manager.IsMarkerShown(fort->markerPoints[1]));
    // Lost again by the player.
    shown.calls.clear();
    fort->Claim(1);
    Tick();
    EXPECT_EQ(shown.Of("se"), (std::vector<Call>{{"se", 958}}));
    // The marker in the second side colour 72 pixels above it.
    EXPECT_EQ(shown.Of("battleEffect"), (std::vector<Call>{{"battleEffect", battle::kSpawnTint2, 72, fort->position}}));
    EXPECT_EQ(shown.Of("effect"), (std::vector<Call>{{"effect", 24, 0, fort->position}}));
}

// The hints a recording of posted requests holds, in posting order: (hint, display parameter),
// told by their messages (no hint here has a second message on this scene).
std::vector<std::pair<int32_t, int32_t>> PostedHints(const battle::RecordingBattleDirections& d, bool drag = false) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const battle::DirectionRequest& r : d.posted) {
        if (r.kind != battle::kDirAdvice) continue;
        int32_t hint = -1;
        for (int32_t h = 0; h < battle::kHintCount && hint < 0; ++h)
            if (battle::HintMessageId(h, drag) == r.param[0]) hint = h;
        out.emplace_back(hint, r.param[2]);
    }
    return out;
}
using HintList = std::vector<std::pair<int32_t, int32_t>>;
constexpr int32_t kNoPic = battle::kHintNoPicture;

TEST_F(FortFixture, PracticeHintsAtTheFirstCapture) {
    scene.practice = 1;
    scene.guidance = 1;
    scene.practiceType = 0;
    fort->durability = 0;
    fort->Claim(0);
    Tick();
    EXPECT_FALSE(IsHintPending(9, scene));
    EXPECT_EQ(PostedHints(directions), (HintList{{9, kNoPic}, {10, kNoPic}, {11, kNoPic}, {12, 35}, {13, 36}}));
    ASSERT_EQ(directions.posted.size(), 9u);
    EXPECT_EQ(directions.posted[0].kind, battle::kDirCameraMove);
    EXPECT_EQ(directions.posted[0].param[0], fort->position.x);
    EXPECT_EQ(directions.posted[0].param[2], 1000);
    EXPECT_EQ(directions.posted[1].kind, battle::kDirEffectArrow);
    EXPECT_EQ(directions.posted[2].kind, battle::kDir2DSound);
    EXPECT_EQ(directions.posted[2].param[0], 18);
    EXPECT_EQ(directions.posted[8].kind, battle::kDirResumption);
    // Lost and taken again: the hints are not repeated.
    fort->Claim(1);
    Tick();
    fort->Claim(0);
    Tick();
    EXPECT_EQ(PostedHints(directions).size(), 5u);
    // Practice type 1 runs its script instead, once.
    scene.practiceType = 1;
    directions.posted.clear();
    for (int round = 0; round < 2; ++round) {
        fort->Claim(1);
        Tick();
        fort->Claim(0);
        Tick();
    }
    EXPECT_EQ(PostedHints(directions),
              (HintList{{34, kNoPic}, {35, kNoPic}, {36, kNoPic}, {37, kNoPic}, {38, kNoPic}, {39, kNoPic}}));
    ASSERT_FALSE(directions.posted.empty());
    EXPECT_EQ(directions.posted.back().kind, battle::kDirResumption);
}

// Without guidance no capture posts a hint, in either course.
TEST_F(FortFixture, NoHintsWithoutGuidance) {
    scene.practice = 1;
    for (int32_t course : {0, 1}) {
        scene.practiceType = course;
        fort->durability = 0;
        fort->Claim(1);
        Tick();
        fort->Claim(0);
        Tick();
    }
    EXPECT_TRUE(PostedHints(directions).empty());
}

TEST_F(FortFixture, TypeNineNeverFiresNorIsATarget) {
    battle::CBtlObjFort* decoration = manager.forts[1];
    EXPECT_EQ(decoration->fortType, 9);
    EXPECT_FALSE(decoration->IsTargetable());
    units.units.push_back({0, false, 1000, decoration->position});
    for (int i = 0; i < 5; ++i) decoration->FireTick();
    EXPECT_EQ(units.units[0].lost, 0);
    Tick();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(manager.IsMarkerShown(decoration->markerPoints[s]), s == 2) << "the slot of owner colour 2";
}

TEST_F(FortFixture, VolleysAndArrowsFollowTheTimer) {
    Params params;
    params.Set(248, 3);
    params.Set(176, 100);
    params.Set(178, 0);
    params.Set(564, 1000);
    // 100 battlefield units away: delay 200.
    units.units.push_back({0, false, 1000, {fort->position.x + 102400, fort->position.y}, 9});
    std::vector<int32_t> volleys, arrows;
    for (int32_t t = 0; t <= 1700; t += 100) {
        const int64_t before = units.units[0].lost;
        const std::size_t arrowsBefore = shown.Of("arrow").size();
        units.units[0].troops = 1000;
        fort->FireTick();
        if (units.units[0].lost != before) volleys.push_back(t);
        if (shown.Of("arrow").size() != arrowsBefore) arrows.push_back(t);
    }
    EXPECT_EQ(volleys, (std::vector<int32_t>{200, 500, 800, 1100, 1400, 1700}));
    EXPECT_EQ(arrows, (std::vector<int32_t>{0, 800, 1600}));
    // Loss = 100 / 10 x (1000 + 0 + 1000) / (9 x 30) = 74 a volley.
    EXPECT_EQ(units.units[0].lost, 6 * 74);
    // Arrows: from the corner nearest the leader (+135, +135) to the first three soldiers.
    const std::vector<Call> a = shown.Of("arrow");
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0].a, 10);
    EXPECT_EQ(a[0].b, 1) << "side 1's colour";
    EXPECT_EQ(a[0].at, (Vec2{fort->position.x + 135 * 1024, fort->position.y + 135 * 1024}));
    EXPECT_EQ(a[2].to, (Vec2{fort->position.x + 102400 + 2048, fort->position.y}));
}

// A unit is shot at exactly when its distance is at most the range: points on
// both sides of the range's edge along the axes, the diagonals and odd angles.
TEST_F(FortFixture, TheRangeEdgeIsTheDistanceItself) {
    Params params;
    params.Set(564, 200);  // 200,000 in fixed point
    params.Set(248, 1);
    units.units.push_back({0, false, 30000, fort->position});
    // Rays in several directions (x, y per 10,000 of length), walked across the edge.
    const Vec2 rays[] = {{10000, 0}, {0, -10000}, {-10000, 0}, {7071, 7071}, {-7071, 7071}, {6000, 8000}, {8000, -6000},
                         {3846, 9231}, {-9701, -2425}};
    int32_t inside = 0, outside = 0;
    for (const Vec2 ray : rays)
        for (int64_t length = 198000; length <= 202000; length += 7) {
            const Vec2 at{fort->position.x + static_cast<int32_t>(ray.x * length / 10000),
                          fort->position.y + static_cast<int32_t>(ray.y * length / 10000)};
            units.units[0].at = at;
            fort->fire.timer[0] = fort->fire.delay[0] = 0;
            fort->FireTick();
            const bool inRange = battle::BattleDistance(at, fort->position) <= 200000;
            (inRange ? inside : outside) += 1;
            ASSERT_EQ(fort->fire.timer[0], inRange ? 100 : 0) << at.x - fort->position.x << ", " << at.y - fort->position.y;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

// A unit fired at that lost its troops out of reach has its timers reset, with
// no unit of the list in reach.
TEST_F(FortFixture, TimersOfUnitsWithoutTroopsResetOutOfReach) {
    Params params;
    params.Set(564, 200);  // 200,000 in fixed point
    params.Set(248, 1);
    units.units.push_back({0, false, 30000, fort->position});
    fort->FireTick();
    ASSERT_EQ(fort->fire.timer[0], 100);
    units.units[0].at.x += 400000;
    fort->FireTick();
    EXPECT_EQ(fort->fire.timer[0], 100) << "out of reach: the timer stays";
    units.units[0].troops = 0;
    fort->FireTick();
    EXPECT_EQ(fort->fire.timer[0], 0);
    EXPECT_EQ(fort->fire.delay[0], 0);
}

TEST_F(FortFixture, RangeTroopsAndBrokenForts) {
    Params params;
    params.Set(564, 200);  // 200,000 in fixed point
    params.Set(176, 1000000);
    params.Set(248, 1);
    units.sideValue[1] = 5000000;  // capped at 100,000
    units.units.push_back({0, false, 30000, {fort->position.x + 20000, fort->position.y}});  // delay 0
    units.units.push_back({1, false, 1000, fort->position});  // own side: never a target
    units.units.push_back({0, true, 1000, fort->position});   // out of the battle
    fort->FireTick();
    // 1,000,000 / 10 x (30,000 + 100,000 + 1,000) / 30 passes 32 bits before the division.
    EXPECT_EQ(units.units[0].lost, 100000LL * 131000 / 30 > INT32_MAX ? INT32_MAX : 100000LL * 131000 / 30);
    EXPECT_EQ(units.units[1].lost, 0);
    EXPECT_EQ(units.units[2].lost, 0);
    EXPECT_EQ(fort->fire.timer[0], 100);
    // Out of range: the timer stays.
    units.units[0].troops = 5;
    units.units[0].at.x += 200000;
    fort->FireTick();
    EXPECT_EQ(fort->fire.timer[0], 100);
    // No troops: timer and delay reset.
    units.units[0].troops = 0;
    fort->FireTick();
    EXPECT_EQ(fort->fire.timer[0], 0);
    // A broken fort shoots no more, is no target and keeps its side.
    units.units[0].troops = 100;
    units.units[0].at = fort->position;
    fort->durability = 0;
    const int64_t lost = units.units[0].lost;
    fort->FireTick();
    EXPECT_EQ(units.units[0].lost, lost);
    EXPECT_FALSE(fort->IsTargetable());
    Tick();
    EXPECT_EQ(fort->side, 1);
    EXPECT_EQ(fort->visionRange, 0);
}

TEST(FortRing, PositionsBitExactWithTheShortPolynomials) {
    battle::CBtlObjFort fort(nullptr);
    const int32_t marker[4] = {};
    fort.SetGeometry(100, 100, marker);
    fort.BuildRing(1);
    const Vec2 expected[8] = {{5490822, 5490822}, {5273600, 5580800}, {5580800, 5273600}, {5056378, 5490822},
                              {5490822, 5056378}, {4966400, 5273600}, {5273600, 4966400}, {5056378, 5056378}};
    const Vec2 directions[8] = {{0, 0}, {0, 1}, {1, 0}, {0, 0}, {0, 0}, {-1, 0}, {0, -1}, {0, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fort.ring[i], expected[i]) << i;
        EXPECT_EQ(fort.ringDirection[i], directions[i]) << i;
    }
    EXPECT_EQ(fort.ring[9], fort.position);
    EXPECT_EQ(fort.ringDirection[8], (Vec2{0, 0}));
    fort.BuildRing(2);
    EXPECT_EQ(fort.ringDirection[9], (Vec2{0, 1}));
    EXPECT_EQ(fort.ring[0], (Vec2{5273600, 5580800}));
    // The polynomials, not the library functions: sin 45 degrees reads 0.7071032...
    EXPECT_NEAR(battle::RingSine(45), 0.7071032148228457, 1e-15);
    EXPECT_EQ(battle::RingCosine(90), 0.0);
    EXPECT_EQ(battle::RingSine(-90), -1.0);
}

TEST(FortShapes, CellsPointsAndNearness) {
    battle::CBtlObjFort fort(nullptr);
    const int32_t marker[4] = {};
    fort.SetGeometry(100, 100, marker);
    EXPECT_TRUE(battle::IsCellInFort({105, 100}, fort));
    EXPECT_FALSE(battle::IsCellInFort({106, 100}, fort));
    EXPECT_TRUE(battle::IsPointInFort({100 * 51200 + 307199, 100 * 51200}, fort));
    EXPECT_FALSE(battle::IsPointInFort({100 * 51200 + 307200, 100 * 51200}, fort));
    EXPECT_TRUE(battle::IsNearFortCells({105 * 51200 + 10, 100 * 51200}, fort, 11));
    EXPECT_FALSE(battle::IsNearFortCells({105 * 51200 + 10, 100 * 51200}, fort, 10));
    battle::CBtlObjHeadQuarters hq(nullptr);
    hq.SetGeometry(100, 150);
    EXPECT_EQ(hq.position, (Vec2{5324800, 7884800}));
    EXPECT_TRUE(battle::IsCellInHeadQuarters({107, 157}, hq));
    EXPECT_FALSE(battle::IsCellInHeadQuarters({108, 157}, hq));
    EXPECT_TRUE(battle::IsPointInHeadQuarters({100 * 51200 + 409599, 150 * 51200}, hq));
    EXPECT_FALSE(battle::IsNearHeadQuartersCells(hq.position, hq, 0));
    EXPECT_TRUE(battle::IsNearHeadQuartersCells(hq.position, hq, 1));
}

// The nearness tests against the distance to the nearest cell corner, worked
// out corner by corner: at that distance, one past it and at other radii, for
// points inside, beside and far from each object's cells.
TEST(ObjectNearness, NearnessIsTheNearestCornerWithinTheRadius) {
    Params params;
    params.Set(585, 3);
    params.Set(586, 5);
    battle::RefreshGateAttackZones();
    battle::CBtlObjHeadQuarters hq(nullptr);
    hq.SetGeometry(100, 150);
    battle::CBtlObjFort fort(nullptr);
    const int32_t marker[4] = {};
    fort.SetGeometry(60, 40, marker);
    battle::CBtlObjDoor gate(nullptr);
    gate.SetGeometry(30, 200);
    auto nearest = [](Vec2 p, Vec2 first, int32_t w, int32_t h) {
        int32_t best = INT32_MAX;
        for (int32_t i = 0; i < w; ++i)
            for (int32_t j = 0; j < h; ++j)
                best = std::min(best, battle::BattleDistance(p, {(first.x + i) * 51200, (first.y + j) * 51200}));
        return best;
    };
    uint64_t state = 31;
    auto next = [&](int32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int32_t>((state >> 33) % static_cast<uint64_t>(n));
    };
    int differ = 0, near = 0, far = 0;
    for (int i = 0; i < 6000; ++i) {
        const int kind = i % 3;
        if (kind == 2) gate.orientation = next(4);
        const battle::GateAttackZone& z = battle::GetGateAttackZone(gate.orientation);
        const Vec2 first = kind == 0 ? hq.cell : kind == 1 ? fort.cell : Vec2{gate.cell.x + z.first.x, gate.cell.y + z.first.y};
        const int32_t w = kind == 0 ? 8 : kind == 1 ? 6 : z.size.x, h = kind == 0 ? 8 : kind == 1 ? 6 : z.size.y;
        // Within a few cells of the corners most of the time, sometimes far off.
        const int32_t spread = i % 5 == 0 ? 4000000 : 300000;
        const Vec2 p{first.x * 51200 + next(2 * spread + w * 51200) - spread,
                     first.y * 51200 + next(2 * spread + h * 51200) - spread};
        const int32_t d = nearest(p, first, w, h);
        auto isNear = [&](int32_t radius) {
            return kind == 0 ? battle::IsNearHeadQuartersCells(p, hq, radius)
                 : kind == 1 ? battle::IsNearFortCells(p, fort, radius)
                             : battle::IsInGateAttackZone(gate, p, radius);
        };
        for (int32_t radius : {d, d + 1, d - (d >> 6), d + (d >> 6) + 1, next(600000), 163840})
            differ += isNear(radius) != (d < radius);
        (d < 163840 ? near : far) += 1;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(near, 300);
    EXPECT_GT(far, 3000);
}

class HeadquartersFixture : public ObjectFixture {
protected:
    void SetUp() override {
        Arrange(Castle());
        own = manager.headquartersBySide[0];
        enemy = manager.headquartersBySide[1];
        scene.frameDelta = 100;
    }
    battle::CBtlObjHeadQuarters* own = nullptr;
    battle::CBtlObjHeadQuarters* enemy = nullptr;
};

TEST_F(HeadquartersFixture, AlertsUnderAContinuousAttack) {
    own->underAttack = 1;
    std::vector<std::pair<int32_t, int32_t>> events;  // (ms, sound)
    for (int32_t ms = 100; ms <= 30000; ms += 100) {
        if (ms == 25100) {
            own->underAttack = 0;  // 25 s of quiet, then the attack again
            for (int i = 0; i < 250; ++i) manager.UpdateObjects();
            own->underAttack = 1;
        }
        const std::size_t before = shown.Of("se").size();
        manager.UpdateObjects();
        if (shown.Of("se").size() != before) events.emplace_back(ms, shown.Of("se").back().a);
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {5000, 137}, {10000, 137}, {15000, 137}, {20000, 960}, {25000, 137},
        {25100, 956},  // the quiet gauge filled (5 s + 25 s)
    };
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(std::vector(events.begin(), events.begin() + 6), expected);
    EXPECT_EQ(shown.Of("banner")[0], (Call{"banner", 4}));
    EXPECT_EQ(shown.Of("banner")[1], (Call{"banner", 0}));
    // The enemy's headquarters raises nothing.
    EXPECT_EQ(enemy->quietGauge, 5000);
}

TEST_F(HeadquartersFixture, SidesGuardsAndQuickBattles) {
    own->SetSide(2);
    EXPECT_EQ(own->side, 0) << "side 2 changes nothing";
    enemy->SetSide(1);
    EXPECT_TRUE(manager.IsMarkerShown(enemy->markers[1]));
    EXPECT_FALSE(manager.IsMarkerShown(enemy->markers[0]));
    const Vec2 before = own->guard[4];
    own->BuildGuardPositions({0, 0});
    EXPECT_EQ(own->guard[4], before);
    battle::CBtlObjHeadQuarters hq(nullptr);
    hq.SetGeometry(100, 150);
    hq.BuildGuardPositions(battle::HeadquartersDirectionVector(8));
    const Vec2 guards[10] = {{5039566, 7998893}, {4849410, 8074955}, {4773348, 7884800}, {4925473, 8265111},
                             {4963504, 7808737}, {5115628, 8189049}, {5001535, 8455268}, {4697285, 7694643},
                             {5191691, 8379205}, {4887441, 7618581}};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(hq.guard[k], guards[k]) << k;
        EXPECT_EQ(hq.guardFacing[k], (Vec2{-30425, 12170}));
    }
    hq.BuildGuardPositions(battle::HeadquartersDirectionVector(1));
    EXPECT_EQ(hq.guard[9], (Vec2{5252393, 8391643}));
    // Quick battles: the sounds are let go and nothing else runs.
    view.SetMapViewSize(4000, 4000);
    enemy->underAttack = 1;
    manager.UpdateObjects();
    ASSERT_NE(enemy->burningSound, 0);
    scene.quickAtStart = 1;
    manager.UpdateObjects();
    EXPECT_EQ(enemy->burningSound, 0);
    EXPECT_EQ(shown.Of("releaseSound").size(), 1u);
}

TEST_F(HeadquartersFixture, BurningAndBattleNoiseFollowTheScreen) {
    view.SetMapViewSize(4000, 4000);  // everything on screen
    enemy->underAttack = 1;
    manager.UpdateObjects();
    EXPECT_EQ(shown.Of("startSound"), (std::vector<Call>{{"startSound", 153, 1, enemy->position}}));
    own->fire.timer[3] = 100;
    manager.UpdateObjects();
    ASSERT_EQ(shown.Of("startSound").size(), 2u);
    EXPECT_EQ(shown.Of("startSound")[1].a, 158);
    shown.sounds[own->battleNoise] = 3001;
    manager.UpdateObjects();
    EXPECT_EQ(shown.Of("startSound").back().a, 159);
    shown.sounds[own->battleNoise] = 3001;
    manager.UpdateObjects();
    shown.sounds[own->battleNoise] = 3001;
    manager.UpdateObjects();
    EXPECT_EQ(shown.Of("startSound").back().a, 158) << "158, 159, 160 in turn";
    // Paused: nothing new starts, nothing is let go.
    scene.paused = 1;
    shown.sounds[own->battleNoise] = 0;
    manager.UpdateObjects();
    EXPECT_EQ(shown.Of("startSound").size(), 5u);
    scene.paused = 0;
    // Off screen: the enemy's burning is released, the noise loop ends.
    view.SetMapViewSize(0, 0);
    view.ScrollMapView({0, 0});
    const int32_t burning = enemy->burningSound;
    manager.UpdateObjects();
    EXPECT_EQ(enemy->burningSound, 0);
    EXPECT_EQ(own->battleNoise, 0);
    EXPECT_FALSE(shown.IsSoundPlaying(burning));
}

TEST_F(HeadquartersFixture, FireAtUnitsThreateningTheCamp) {
    Params params;
    params.Set(248, 1);
    params.Set(176, 100);
    params.Set(178, 0);
    GetBattleStatistics().headquarters[1] = {};
    units.units.push_back({0, false, 300, {enemy->position.x - 1000, enemy->position.y - 1000}, 0,
                           battle::kUnitThreatensHeadquarters});
    units.units.push_back({0, false, 300, enemy->position});  // not threatening
    enemy->fire.timer[1] = 700;
    enemy->FireTick();
    // Loss 100 / 10 x (300 + 0 + 1000) / 30 = 433: the unit is wiped out.
    EXPECT_EQ(units.units[0].lost, 433);
    EXPECT_EQ(units.units[1].lost, 0);
    EXPECT_EQ(enemy->fire.timer[1], 0) << "units not threatening have their timer reset";
    EXPECT_EQ(GetBattleStatistics().headquarters[1].damageDealt, 433);
    EXPECT_EQ(GetBattleStatistics().headquarters[1].kills, 1);
    const std::vector<Call> a = shown.Of("arrow");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].a, 9);
    EXPECT_EQ(a[0].at, (Vec2{enemy->position.x - 185 * 1024, enemy->position.y - 185 * 1024}));
}

// The sound steps as written against the objects' kept steps, which do not ask
// the screen while no sound is held and none could start: every mix of the
// attack, the side, the pause, the fire, the held sounds and the screen gives
// the same calls and the same headquarters, tick by tick.
TEST_F(HeadquartersFixture, TheSoundStepsMatchTheLiteralStepsInEveryCase) {
    struct Seen {
        std::vector<Call> calls;
        std::vector<int32_t> fields;
    };
    const battle::RecordingBattlePresentation start = shown;
    int32_t sounding = 0, silent = 0;
    for (uint32_t row = 0; row < 128; ++row) {
        const bool attacked = row & 1, mine = row & 2, paused = row & 4, firing = row & 8, burning = row & 16,
                   noise = row & 32, onScreen = row & 64;
        auto play = [&](bool literal) {
            Seen seen;
            shown = start;
            manager.literalSteps = literal;
            battle::CBtlObjHeadQuarters* hq = mine ? own : enemy;
            view.SetMapViewSize(onScreen ? 4000 : 0, onScreen ? 4000 : 0);
            view.ScrollMapView({0, 0});
            scene.paused = paused ? 1 : 0;
            for (battle::CBtlObjHeadQuarters* h : {own, enemy}) {
                h->underAttack = 0;
                h->burningSound = h->battleNoise = h->battleNoiseKind = 0;
                h->alarmGauge = h->longAlarmGauge = 0;
                h->quietGauge = 5000;
                std::fill(std::begin(h->fire.timer), std::end(h->fire.timer), 0);
            }
            hq->underAttack = attacked ? 1 : 0;
            if (firing) hq->fire.timer[5] = 300;
            if (burning) hq->burningSound = shown.StartSoundAt(153, hq->position, true);
            if (noise) {
                hq->battleNoiseKind = 159;
                hq->battleNoise = shown.StartSoundAt(159, hq->position, true);
                shown.sounds[hq->battleNoise] = 3001;
            }
            shown.calls.clear();
            for (int t = 0; t < 3; ++t) {
                manager.UpdateObjects();
                ++scene.tickCount;
                for (const battle::CBtlObjHeadQuarters* h : {own, enemy})
                    for (int32_t v : {h->burningSound, h->battleNoise, h->battleNoiseKind, h->alarmGauge, h->longAlarmGauge,
                                      h->quietGauge, h->effectCursor})
                        seen.fields.push_back(v);
            }
            scene.tickCount -= 3;
            seen.calls = shown.calls;
            return seen;
        };
        const Seen literal = play(true), kept = play(false);
        EXPECT_EQ(literal.calls, kept.calls) << "row " << row;
        EXPECT_EQ(literal.fields, kept.fields) << "row " << row;
        bool anySound = false;
        for (const Call& c : literal.calls)
            anySound = anySound || c.op == "startSound" || c.op == "endLoop" || c.op == "releaseSound";
        (anySound ? sounding : silent) += 1;
    }
    manager.literalSteps = false;
    scene.paused = 0;
    // Both kinds of rows are there: ones whose sounds start or end and ones with none.
    EXPECT_GT(sounding, 20);
    EXPECT_GT(silent, 20);
}

// A unit that stops threatening the camp has its timer reset by the next tick,
// though no unit threatens the camp any more; after that nothing fires.
TEST_F(HeadquartersFixture, TheTimerOfAUnitThatStopsThreateningIsReset) {
    Params params;
    params.Set(248, 1);
    params.Set(176, 10);
    params.Set(178, 0);
    GetBattleStatistics().headquarters[1] = {};
    units.units.push_back({0, false, 3000, {enemy->position.x - 1000, enemy->position.y - 1000}, 0,
                           battle::kUnitThreatensHeadquarters});
    enemy->FireTick();
    ASSERT_EQ(enemy->fire.timer[0], 100);
    ASSERT_GT(units.units[0].lost, 0);
    units.units[0].flags = 0;
    enemy->FireTick();
    EXPECT_EQ(enemy->fire.timer[0], 0) << "no longer threatening: reset";
    const int64_t lost = units.units[0].lost;
    const std::size_t arrows = shown.Of("arrow").size();
    enemy->FireTick();
    EXPECT_EQ(units.units[0].lost, lost);
    EXPECT_EQ(shown.Of("arrow").size(), arrows);
    EXPECT_EQ(enemy->fire.timer[0], 0);
}

}  // namespace
