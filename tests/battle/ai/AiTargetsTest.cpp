// The battle AI's target routines at their edges: what a unit falls back to,
// when a group takes on a headquarters, which target wins (kinds, distance,
// exact ties), targets out of reach, targets taken so none is left, forts
// given once, the muster's limits and the retreat factor's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "battle/ai/AiUnits.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "rules/core/SeededRandom.h"
#include "tests/battle/BattleTestKit.h"
#include "tests/battle/ai/AiFieldKit.h"

namespace {

using namespace battle;

class AiTargets : public AiField {
public:
    void Begin() {
        ai = &Start();
        map = ai->mapInfo;
        side0 = Side(0);
        side1 = Side(1);
        ASSERT_EQ(side0.size(), 7u);
        ASSERT_EQ(side1.size(), 3u);
        for (CUnitFormation* u : side0) u->aiFlags = 0, u->contactLists[kListInReach].Clear();
        ai->SetPostObserver([](void* user, const AiPost& p) { static_cast<AiTargets*>(user)->posts.push_back(p); }, this);
    }
    void End() {
        ai->SetPostObserver(nullptr, nullptr);
        RestoreCells();
        harness->Release();
    }
    // A behaviour of the family's base that keeps object targets (all round).
    CBtlAlgoCommon& AllRound() { return *ai->Behaviour(3); }
    // Troops that give the unit exactly this power.
    static void GivePower(CUnitFormation& u, int32_t power) {
        u.troops = 1;
        while (GetUnitPower(&u) < power) u.troops += 10;
        while (GetUnitPower(&u) > power) --u.troops;
        ASSERT_EQ(GetUnitPower(&u), power);
    }
    // A reach giving exactly this radius (1.5 x reach x 1024) for the nearest-target search.
    static int32_t ReachForRadius(int64_t radius) { return static_cast<int32_t>(radius / 1536); }

    BtlAlgoManager* ai = nullptr;
    CBtlAlgoMapInfo* map = nullptr;
    std::vector<CUnitFormation*> side0, side1;
    std::vector<AiPost> posts;
};

TEST_F(AiTargets, AnAttackerFallsBackToItsOwnCampAndADefenderToTheFarthestHeldPoint) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    b.noObjectTargets = 0;
    CUnitFormation& attacker = *side0[0];
    CUnitFormation& defender = *side1[0];
    const Vec2 from = defender.previousPosition;
    // Two points the same distance away and a nearer one.
    FakeObject nearPoint(kBtlObjPoint, 0, 1, from);
    FakeObject farA(kBtlObjPoint, 1, 1, {from.x + (2000 << 10), from.y});
    FakeObject farB(kBtlObjPoint, 2, 1, {from.x + (2000 << 10), from.y});
    ASSERT_EQ(ZoneDistance(ai->World(), from, PosOf(&farA)), ZoneDistance(ai->World(), from, PosOf(&farB)));
    ASSERT_GT(ZoneDistance(ai->World(), from, PosOf(&farA)), ZoneDistance(ai->World(), from, PosOf(&nearPoint)));
    b.pointList.Clear();
    b.pointList.Add(0, &farB, true);
    b.pointList.Add(1, &nearPoint, true);
    b.pointList.Add(2, &farA, true);  // first in list order
    EXPECT_EQ(b.PickObjectTarget(attacker), GetHeadquarters(ai->World(), 0)) << "whatever the points";
    defender.areaPoint = 255;
    EXPECT_EQ(b.PickObjectTarget(defender), &farA) << "the farthest; of two as far the first in list order";
    b.pointList.Clear();
    EXPECT_EQ(b.PickObjectTarget(defender), GetHeadquarters(ai->World(), 1)) << "no points: the own camp";
    b.noObjectTargets = 1;
    EXPECT_EQ(b.PickObjectTarget(attacker), nullptr);
    EXPECT_EQ(b.PickObjectTarget(defender), nullptr);
    b.noObjectTargets = 0;
    End();
}

// A group attacks the enemy camp when the camp's defenders are below three
// times its power: power 10 goes against 29 and not against 30.
TEST_F(AiTargets, AGroupOfPowerTenTakesOnACampDefendedBy29ButNot30) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    CUnitFormation& u = *side0[0];
    GivePower(u, 10);
    u.aiGroupMask = Bit(u);
    map->phase[1] = 0;  // the defender's first phase holds: the attacker may go
    IBtlFocusableObj* camp = GetHeadquarters(ai->World(), 1);
    for (const auto& [defended, attacks] : {std::pair{29, true}, std::pair{30, false}}) {
        SCOPED_TRACE(defended);
        u.aiTarget = nullptr;
        u.aiTimer = 0;
        BtlList free;
        free.Add(0, &u, false);
        b.AssignAgainstHeadquarters(0, free, camp, defended);
        EXPECT_EQ(u.aiTarget, attacks ? camp : nullptr);
        EXPECT_EQ(u.aiTimer, attacks ? 20000 : 0);
        EXPECT_EQ(free.Empty(), attacks) << "an attacking unit leaves the free units";
        free.Clear();
    }
    // A unit in the camp's own area, or with the defender past its first phase, never goes.
    for (const int32_t phase : {1, 0}) {
        map->phase[1] = phase;
        u.areaPoint = phase == 1 ? 255 : 9;
        u.aiTarget = nullptr;
        BtlList free;
        free.Add(0, &u, false);
        b.AssignAgainstHeadquarters(0, free, camp, 1);
        EXPECT_EQ(u.aiTarget, nullptr) << phase;
        free.Clear();
    }
    u.areaPoint = 255;
    End();
}

// The nearest-target search scores every candidate within 1.5 x the unit's
// reach; the greatest key wins: the kind first (a leader alone 3, a camp 2,
// a gate 1, anything else 0), then nearness in eighths of zone steps; of
// exact ties the candidate scored last wins.
TEST_F(AiTargets, TheNearestTargetSearchWeighsKindThenDistanceAndGivesTiesToTheLastScored) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    CUnitFormation& u = *side0[0];
    CUnitFormation& enemy = *side1[0];
    const Vec2 here = u.position;
    const Vec2 there{here.x, here.y - (1800 << 10)};
    ASSERT_GE(ZoneSteps(ai->World(), here, there) / 8, 1) << "far is at least eight zone steps farther";
    ASSERT_EQ(CellFlagsAt(ai->World(), there) & kCellRestricted, 0u);
    ASSERT_EQ(CellFlagsAt(ai->World(), here) & kCellRestricted, 0u);
    u.sightRange = 4000;  // every candidate within reach
    FakeObject nearPoint(kBtlObjPoint, 0, 1, here), nearPoint2(kBtlObjPoint, 1, 1, here), farPoint(kBtlObjPoint, 2, 1, there);
    FakeObject farCamp(kBtlObjHeadQuarters, 1, 1, there), farGate(kBtlObjGate, 0, 1, there);
    enemy.leaderSoldier->position = here;
    struct Row {
        const char* name;
        std::vector<IBtlFocusableObj*> candidates;  // in list order
        IBtlFocusableObj* wins;
        bool leaderOnly = false;
    };
    const Row rows[] = {
        {"a camp within reach beats a nearer point", {&nearPoint, &farCamp}, &farCamp},
        {"...and a nearer enemy unit", {&enemy, &farCamp}, &farCamp},
        {"a leader alone beats the camp", {&farCamp, &enemy}, &enemy, true},
        {"a gate the unit goes for beats a nearer point", {&farGate, &nearPoint}, &farGate},
        {"of two points the nearer", {&nearPoint, &farPoint}, &nearPoint},
        {"...in either order", {&farPoint, &nearPoint}, &nearPoint},
        {"an exact tie goes to the one scored last", {&nearPoint, &nearPoint2}, &nearPoint2},
        {"...in either order", {&nearPoint2, &nearPoint}, &nearPoint},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        enemy.flags = r.leaderOnly ? (enemy.flags | kUnitLeaderOnly) : (enemy.flags & ~kUnitLeaderOnly);
        u.aiTarget = nullptr;
        u.aiTimer = 0;
        u.aiGoal = &farGate;  // a gate counts only as the unit's goal
        BtlList free, candidates;
        free.Add(0, &u, false);
        for (auto it = r.candidates.rbegin(); it != r.candidates.rend(); ++it) candidates.Add(0, *it, true);
        b.AssignNearestTargets(free, candidates, false, false, 0);
        EXPECT_EQ(u.aiTarget, r.wins);
        EXPECT_EQ(u.aiTimer, 10000);
        EXPECT_TRUE(free.Empty());
        free.Clear();
        candidates.Clear();
    }
    // A gate that is not the unit's goal is no candidate.
    {
        u.aiTarget = nullptr;
        u.aiGoal = nullptr;
        BtlList free, candidates;
        free.Add(0, &u, false);
        candidates.Add(0, &farGate, true);
        b.AssignNearestTargets(free, candidates, false, false, 0);
        EXPECT_EQ(u.aiTarget, nullptr);
        free.Clear();
        candidates.Clear();
    }
    enemy.flags &= ~kUnitLeaderOnly;
    End();
}

TEST_F(AiTargets, ATargetAtTheSearchRadiusIsOutOfReachAndOneTakenExclusivelyIsLeftToNobody) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    CUnitFormation& u = *side0[0];
    CUnitFormation& other = *side0[1];
    const Vec2 there{u.position.x, u.position.y - (1800 << 10)};
    FakeObject point(kBtlObjPoint, 0, 1, there);
    const int64_t d = ZoneDistance(ai->World(), u.position, there);
    ASSERT_GT(d, 0);
    ASSERT_EQ(d % 1536, 0) << "a zone distance is a whole radius of some reach";
    // Out of reach at the radius itself, within it one reach further.
    for (const auto& [reach, taken] : {std::pair{ReachForRadius(d), false}, std::pair{ReachForRadius(d) + 1, true}}) {
        SCOPED_TRACE(reach);
        u.sightRange = reach;
        u.aiTarget = nullptr;
        BtlList free, candidates;
        free.Add(0, &u, false);
        candidates.Add(0, &point, true);
        b.AssignNearestTargets(free, candidates, false, false, 0);
        EXPECT_EQ(u.aiTarget, taken ? &point : nullptr);
        EXPECT_EQ(free.Empty(), taken) << "a unit without a target stays free";
        free.Clear();
        candidates.Clear();
    }
    // The unlimited search reaches it whatever the reach.
    {
        u.sightRange = 1;
        u.aiTarget = nullptr;
        BtlList free, candidates;
        free.Add(0, &u, false);
        candidates.Add(0, &point, true);
        b.AssignNearestTargets(free, candidates, false, true, 0);
        EXPECT_EQ(u.aiTarget, &point);
        free.Clear();
        candidates.Clear();
    }
    // Two free units, one candidate: shared without the exclusive flag; with it
    // the first unit takes it and the other is left without a target.
    other.position = u.position;
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive);
        for (CUnitFormation* x : {&u, &other}) x->sightRange = 4000, x->aiTarget = nullptr, x->aiFlags = 0;
        BtlList free, candidates;
        free.Add(0, &other, false);
        free.Add(0, &u, false);  // u first
        candidates.Add(0, &point, true);
        b.AssignNearestTargets(free, candidates, exclusive, false, 0);
        EXPECT_EQ(u.aiTarget, &point);
        EXPECT_EQ(other.aiTarget, exclusive ? nullptr : &point);
        EXPECT_EQ(candidates.Empty(), exclusive) << "taken exclusively, the target leaves the candidates";
        EXPECT_EQ(free.Count(), exclusive ? 1 : 0);
        free.Clear();
        candidates.Clear();
    }
    // A fixed unit picks nothing.
    {
        u.aiTarget = nullptr;
        u.aiFlags = kAiFixed;
        BtlList free, candidates;
        free.Add(0, &u, false);
        candidates.Add(0, &point, true);
        b.AssignNearestTargets(free, candidates, false, false, 0);
        EXPECT_EQ(u.aiTarget, nullptr);
        u.aiFlags = 0;
        free.Clear();
        candidates.Clear();
    }
    End();
}

// Each fort goes to one unit a decision, the nearest pair first; a fort out
// of reach (not below 1.5 x the unit's reach) goes to nobody; with the
// broken-only flag only a fort without durability is given.
TEST_F(AiTargets, EachFortGoesToOneUnitADecisionAndOnlyWithinReach) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    CBtlObjFort* fort = harness->Objects().forts[0];
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->side, 1);
    CUnitFormation& nearer = *side0[0];
    CUnitFormation& farther = *side0[1];
    const Vec2 f = fort->position;
    nearer.position = {f.x, f.y + (400 << 10)};
    farther.position = {f.x, f.y + (700 << 10)};
    const int64_t dNear = ZoneDistance(ai->World(), nearer.position, f);
    const int64_t dFar = ZoneDistance(ai->World(), farther.position, f);
    ASSERT_LT(dNear & ~0xff, dFar & ~0xff);
    auto run = [&](bool brokenOnly) {
        BtlList free, forts;
        free.Add(0, &farther, false);
        free.Add(0, &nearer, false);
        forts.Add(0, fort, true);
        b.AssignToForts(0, free, forts, brokenOnly);
        const int32_t left = free.Count();
        const bool fortLeft = !forts.Empty();
        free.Clear();
        forts.Clear();
        return std::pair{left, fortLeft};
    };
    for (CUnitFormation* x : {&nearer, &farther}) x->sightRange = 4000, x->aiTarget = nullptr;
    auto [left, fortLeft] = run(false);
    EXPECT_EQ(nearer.aiTarget, fort);
    EXPECT_EQ(nearer.aiTimer, 10000);
    EXPECT_EQ(farther.aiTarget, nullptr) << "given once";
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(fortLeft) << "a fort given leaves the list";
    // Out of reach: at the radius itself nobody gets it; the farther unit,
    // within its reach, gets it once the nearer one is fixed.
    nearer.sightRange = ReachForRadius(dNear);
    farther.sightRange = 4000;
    nearer.aiTarget = farther.aiTarget = nullptr;
    run(false);
    EXPECT_EQ(nearer.aiTarget, nullptr);
    EXPECT_EQ(farther.aiTarget, fort);
    nearer.sightRange = 4000;
    nearer.aiFlags = kAiFixed;
    nearer.aiTarget = farther.aiTarget = nullptr;
    run(false);
    EXPECT_EQ(nearer.aiTarget, nullptr) << "a fixed unit takes no fort";
    EXPECT_EQ(farther.aiTarget, fort);
    nearer.aiFlags = 0;
    // Broken forts only: a standing fort goes to nobody, a broken one as before.
    const int32_t durability = fort->durability;
    ASSERT_GT(durability, 0);
    nearer.aiTarget = farther.aiTarget = nullptr;
    run(true);
    EXPECT_EQ(nearer.aiTarget, nullptr);
    EXPECT_EQ(farther.aiTarget, nullptr);
    fort->durability = 0;
    run(true);
    EXPECT_EQ(nearer.aiTarget, fort);
    EXPECT_EQ(farther.aiTarget, nullptr);
    fort->durability = durability;
    End();
}

// The attacker musters before its attack only while it waits with time left:
// from 300000 on the clock, never for the defender.
TEST_F(AiTargets, TheMusterWaitsForTimeAndServesTheAttackerOnly) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    IBtlFocusableObj* camp = GetHeadquarters(ai->World(), 1);
    for (CUnitFormation* u : side1) u->CurrentOrder()->objectB = nullptr;
    struct Row {
        int32_t side, clock;
        bool musters;
    };
    for (const Row& r : {Row{0, 299900, false}, Row{1, 900000, false}, Row{0, 300000, true}}) {
        SCOPED_TRACE(testing::Message() << "side " << r.side << " clock " << r.clock);
        posts.clear();
        ai->waitHold = 1;
        S().clock = r.clock;
        b.ownUnits.Clear();
        for (CUnitFormation* u : {side0[0], side0[1]}) {
            u->aiTarget = camp;
            b.ownUnits.Add(0, u, false);
        }
        b.MusterBeforeAttack(r.side);
        const bool rushed = std::any_of(posts.begin(), posts.end(), [](const AiPost& p) { return p.kind == kCmdRush; });
        EXPECT_EQ(rushed, r.musters);
        EXPECT_EQ(b.ownUnits.Count(), r.musters ? 0 : 2) << "mustered units leave the decision";
        if (!r.musters) {
            EXPECT_EQ(ai->waitHold, 1);
        }
    }
    b.ownUnits.Clear();
    End();
}

// A unit retreats when its troops times a factor fall below its limit (its
// maximum troops). The factor is 8 with enemies on the own camp's ground near
// it; otherwise it comes from the unit's leader and never leaves 4 to 8, so a
// unit under an eighth of its limit always retreats and one at a quarter or
// more never does, whatever its leader.
TEST_F(AiTargets, TheRetreatFactorIsEightAtABesetCampAndElseStaysWithinFourToEight) {
    Param(213, 100000);
    Begin();
    CBtlAlgoCommon& b = AllRound();
    CUnitFormation& u = *side0[0];
    CUnitFormation& intruder = *side1[0];
    S().reservePool[0] = 100000;
    u.maximumTroops = 8000;
    struct Leader {
        int32_t personCode;
        int32_t skill;  // -1 none
    };
    const Leader leaders[] = {{0, -1}, {0, 17}, {0, 18}, {0, 19}, {15, -1}, {15, 19}, {3, 17}};
    struct Row {
        const char* name;
        int32_t troops;
        bool beset;
        int retreats;  // 1 always, 0 never, -1 by the leader (both happen)
    };
    const Row rows[] = {
        {"under an eighth: always", 999, false, 1},
        {"a quarter: never", 2000, false, 0},
        {"just under a quarter: by the leader", 1999, false, -1},
        {"at a beset camp, under an eighth: always", 999, true, 1},
        {"at a beset camp, an eighth: never", 1000, true, 0},
        {"at a beset camp, just under a quarter: never", 1999, true, 0},
    };
    const Vec2 home = intruder.position;
    for (const Row& r : rows) {
        std::array<int, 2> outcomes{};
        for (const Leader& l : leaders) {
            SCOPED_TRACE(testing::Message() << r.name << ", person code " << l.personCode << " skill " << l.skill);
            intruder.position = r.beset ? GetHeadquarters(ai->World(), 0)->position : home;
            BattleUnitEntry& e = Entry(u);
            const BattleUnitEntry saved = e;
            e.personCode = l.personCode;
            if (l.skill >= 0) e.skills[l.skill] = 1;
            u.troops = r.troops;
            u.aiFlags = kAiKeep;  // no order posted: the unit stays as it is
            b.ownUnits.Clear();
            b.ownUnits.Add(0, &u, false);
            b.RetreatWeakUnits(0);
            const bool retreated = (u.aiFlags & kAiRetreating) != 0;
            ++outcomes[retreated ? 1 : 0];
            if (r.retreats >= 0) {
                EXPECT_EQ(retreated, r.retreats == 1);
            }
            EXPECT_EQ(b.ownUnits.Empty(), retreated) << "a retreating unit leaves the decision";
            e = saved;
        }
        if (r.retreats < 0) {
            EXPECT_TRUE(outcomes[0] > 0 && outcomes[1] > 0) << r.name;
        }
    }
    // No unit retreats while its camp is under attack.
    GetHeadquarters(ai->World(), 0)->underAttack = 1;
    u.troops = 1;
    u.aiFlags = kAiKeep;
    b.ownUnits.Clear();
    b.ownUnits.Add(0, &u, false);
    b.RetreatWeakUnits(0);
    EXPECT_EQ(u.aiFlags & kAiRetreating, 0u);
    GetHeadquarters(ai->World(), 0)->underAttack = 0;
    intruder.position = home;
    b.ownUnits.Clear();
    End();
}

// The AI's groups made with each unit's group point and cell asked once and
// the masks joined as masks are the groups of the literal pairs' walk: side
// 0's units sent to seeded cells (a third of them toward one of two goals,
// the goal's place then being the group point; a third in contact, grouped
// from where they stood), the kept masks (written over
// a stale value) against the literal steps' masks, over set-ups that join
// some units and leave others alone.
TEST_F(AiTargets, GroupsMadeOnceAUnitAreThoseOfThePairsWalk) {
    Begin();
    CBtlAlgoCommon& b = AllRound();
    UnitManager& m = harness->Units();
    FakeObject goals[2] = {FakeObject(kBtlObjPoint, 0, 1, CellToWorld({40, 40})),
                           FakeObject(kBtlObjPoint, 1, 1, CellToWorld({90, 80}))};
    FakeObject enemy(kBtlObjUnit, 20, 1, CellToWorld({60, 60}));
    int32_t joined = 0, alone = 0;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        int32_t key = 0;
        auto draw = [&](int32_t n) { return SeededRandomFrom(seed, 5, n, ++key, seed, 61, 0); };
        b.ownUnits.Clear();
        // Within a few zones of one another (chains of near pairs), or over the field.
        const int32_t spread = seed % 4 == 0 ? 100 : 3 + seed % 4;
        for (CUnitFormation* u : side0) {
            u->moveTarget = CellToWorld({20 + draw(spread), 20 + draw(spread)});
            u->previousPosition = CellToWorld({20 + draw(spread), 20 + draw(spread)});
            u->aiGoal = draw(2) == 0 ? &goals[draw(1)] : nullptr;
            // A unit in contact groups from where it stood and joins no goal's group of its own.
            u->contactLists[kListContacts].Clear();
            if (draw(2) == 0) u->contactLists[kListContacts].Add(0, &enemy, false);
            b.ownUnits.Add(0, u, false);
        }
        m.UseLiteralUnitSteps(true);
        b.BuildGroupMasks();
        std::vector<uint32_t> literal;
        for (CUnitFormation* u : side0) {
            literal.push_back(u->aiGroupMask);
            u->aiGroupMask = 0xA5A5A5A5u;
            (std::popcount(literal.back()) > 1 ? joined : alone) += 1;
        }
        m.UseLiteralUnitSteps(false);
        b.BuildGroupMasks();
        for (std::size_t i = 0; i < side0.size(); ++i) EXPECT_EQ(side0[i]->aiGroupMask, literal[i]) << "unit " << i;
    }
    EXPECT_GT(joined, 20) << "units joined in groups";
    EXPECT_GT(alone, 20) << "units left alone";
    for (CUnitFormation* u : side0) u->contactLists[kListContacts].Clear();
    b.ownUnits.Clear();
    End();
}

}  // namespace
