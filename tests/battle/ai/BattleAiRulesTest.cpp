// The battle AI's rules one at a time: the data readers and their checks,
// the arithmetic helpers, the decision ticks and reviews, the behaviour
// choice, point shares, counter groups, orders and secret plans.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "tests/battle/BattleTestKit.h"
#include "tests/battle/SceneKit.h"
#include "battle/ai/AiData.h"
#include "battle/ai/AiUnits.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleMath.h"
#include "battle/field/MapView.h"
#include "battle/units/UnitFormation.h"
#include "data/records/Military.h"
#include "tools/world/BattleAiData.h"

namespace {

using namespace battle;

// --- readers and helpers ---------------------------------------------------------------------

std::vector<uint8_t> PointBytes(const world::AiPointSpec& p) {
    // One point record is 60 bytes. The layout test below writes the same records 60 bytes apart
    // inside a 600-byte map record, so the size has to stay in step with the reader's stride.
    std::vector<uint8_t> b(60);
    world::WriteAiPoint(p, b.data());
    return b;
}

// Each row goes through WriteAiPoint and back through ParseAiPoint, so the writer of the test data
// and the reader are checked against each other. What the reader refuses comes back as a fixed
// mark: 255 for an index and -1 for a facing.
TEST(BattleAiData, PointRecordsKeepOnlySoundIndexesFacingsAndCells) {
    // The first four fields are what is written into the record; valid and the three ...Read
    // fields are what parsing must give back.
    struct Row {
        int32_t cellX, linked, fallback, facing;
        bool valid;
        uint8_t linkedRead, fallbackRead;
        int32_t facingRead;
    };
    // The rows sit on both sides of each limit. A cell x of 64 or 196 is accepted, 63 and 197 are
    // not. An index of 10, 12, 1000 or -1 reads as 255, while 9 and 0 pass. Facings 0 and 3 pass,
    // 4 and -1 read as -1. The cell y stays at 100, so only x is tested at its limits.
    const Row rows[] = {
        {64, 3, 9, 0, true, 3, 9, 0},        {196, 0, 255, 3, true, 0, 255, 3},
        {63, 10, -1, 4, false, 255, 255, -1}, {197, 1000, 12, -1, false, 255, 255, -1},
    };
    for (const Row& r : rows) {
        world::AiPointSpec s;
        s.cellX = r.cellX;
        s.cellY = 100;
        s.linked = r.linked;
        s.fallback = r.fallback;
        s.facing = r.facing;
        const AiPoint p = ParseAiPoint(PointBytes(s).data());
        EXPECT_EQ(p.valid, r.valid) << r.cellX;
        EXPECT_EQ(p.linked, r.linkedRead);
        EXPECT_EQ(p.fallback, r.fallbackRead);
        EXPECT_EQ(p.facing, r.facingRead);
    }
}

// The same AiLayoutData is passed to each call, so the checks after a failed read also show that
// it leaves no valid point behind.
TEST(BattleAiData, ShortOrMissingResourcesGiveZeroDataAndRoutesDropBadOrders) {
    MemoryBattleResources res;
    AiLayoutData d;
    EXPECT_FALSE(ReadAiLayout(res, 0, d)) << "nothing there";
    EXPECT_FALSE(d.points[0].valid);
    // Record 1 (map code 0 is layout 2) needs 1200 bytes of 667.
    res.data[kAiLayoutResource] = std::vector<uint8_t>(8, 0);
    // Point records are 600 bytes, so record 1 ends at byte 1200 and 1199 is the longest size that
    // must still be refused.
    res.data[kAiPointResource] = std::vector<uint8_t>(1199, 0);
    EXPECT_FALSE(ReadAiLayout(res, 0, d));
    EXPECT_FALSE(d.points[0].valid) << "a short resource is not read at all";
    // A whole record: point 0 and 1 share order 1 on route 1, point 2 carries order 11.
    std::vector<uint8_t> bytes(1200, 0);
    // Three points of record 1, which starts at byte 600: point 0 at 600, point 1 at 660, point 2
    // at 720. All get a good cell, so that only their route orders differ.
    world::AiPointSpec a, b, c;
    a.cellX = b.cellX = c.cellX = 100;
    a.cellY = b.cellY = c.cellY = 100;
    a.route[0] = 1;
    b.route[0] = 1;
    c.route[0] = 11;
    // Point 1 also holds order 2 on the next route. That order must survive although the point's
    // repeated order on the first route is dropped, which shows that orders are judged route by
    // route.
    b.route[1] = 2;
    world::WriteAiPoint(a, &bytes[600]);
    world::WriteAiPoint(b, &bytes[660]);
    world::WriteAiPoint(c, &bytes[720]);
    res.data[kAiPointResource] = bytes;
    // A layout record is 4 bytes, so the flags of record 1 start at byte 4, and the bytes 5, 0, 0,
    // 0 read as 5.
    res.data[kAiLayoutResource] = {0, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_TRUE(ReadAiLayout(res, 0, d));
    EXPECT_EQ(d.layoutFlags, 5u);
    EXPECT_EQ(d.points[0].routeOrder[0], 1);
    EXPECT_EQ(d.points[1].routeOrder[0], 0) << "the repeat is dropped";
    EXPECT_EQ(d.points[1].routeOrder[1], 2);
    EXPECT_EQ(d.points[2].routeOrder[0], 0) << "above 10";
    // The resources are complete at this point, so these two reads can fail only because of the
    // map code.
    EXPECT_FALSE(ReadAiLayout(res, 50, d)) << "map code 50 has no layout record";
    EXPECT_FALSE(ReadAiLayout(res, -1, d));
}

// The table is 255 entries of 8 bytes, 2040 in all, with the bonus in the first four bytes of an
// entry and the class in the next four. Classes 0 to 25 are kept; anything else becomes -1, which
// a user of the table can test before indexing by class.
TEST(BattleAiData, TacticClassesOutsideTheTableNeverIndexIt) {
    MemoryBattleResources res;
    AiTacticTable t;
    EXPECT_FALSE(ReadAiTacticTable(res, t));
    // One byte short of the whole table: as with the layout, a short resource is refused as a
    // whole.
    res.data[kAiTacticResource] = std::vector<uint8_t>(2039, 0);
    EXPECT_FALSE(ReadAiTacticTable(res, t));
    std::vector<uint8_t> bytes(2040, 0);
    // Entry 3 holds the highest class that is kept, entry 4 the first one above it, and entry 5 a
    // negative one.
    StoreI32(&bytes[8 * 3], 40);
    StoreI32(&bytes[8 * 3 + 4], 25);
    StoreI32(&bytes[8 * 4 + 4], 26);
    StoreI32(&bytes[8 * 5 + 4], -1);
    res.data[kAiTacticResource] = bytes;
    EXPECT_TRUE(ReadAiTacticTable(res, t));
    EXPECT_EQ(t[3].bonus, 40);
    EXPECT_EQ(t[3].aiClass, 25);
    EXPECT_EQ(t[4].aiClass, -1);
    EXPECT_EQ(t[5].aiClass, -1);
}

// Guards the generated sample data, not the reader: if the generator stopped producing a class or
// a garrison fort, tests that use this data could pass without reaching the rules they are about.
TEST(BattleAiData, TheSampleDataCoversEveryRecordAndClass) {
    const auto res = world::MakeBattleAiResources();
    ASSERT_EQ(res.at(kAiLayoutResource).size(), 4u * 32);
    ASSERT_EQ(res.at(kAiPointResource).size(), 600u * 32);
    ASSERT_EQ(res.at(kAiTacticResource).size(), 2040u);
    std::vector<bool> classes(26, false);
    // The class read from an entry is used directly as an index, so this line counts on the sample
    // table holding classes 0 to 25 only. The loop after it then asks that each of the 26 occurs
    // at least once.
    for (int i = 0; i < 255; ++i) classes[static_cast<std::size_t>(LoadI32(&res.at(kAiTacticResource)[8 * i + 4]))] = true;
    for (int c = 0; c < 26; ++c) EXPECT_TRUE(classes[static_cast<std::size_t>(c)]) << c;
    for (int r = 0; r < 32; ++r) {
        // Point 0 of a record is the camp. It has to be valid and take part in phase 0 in all 32
        // records.
        const AiPoint camp = ParseAiPoint(&res.at(kAiPointResource)[600 * static_cast<std::size_t>(r)]);
        EXPECT_TRUE(camp.valid) << r;
        EXPECT_TRUE(camp.InPhase(0)) << r;
        // Every design has a fort on a route that its garrison mark sends defenders to.
        int marked = 0;
        for (int i = 0; i < kAiPoints; ++i) {
            // Record r starts at 600 * r and its point i lies 60 * i further on, so point 2 of
            // record 1 is at byte 720.
            const std::size_t at = 600 * static_cast<std::size_t>(r) + 60 * static_cast<std::size_t>(i);
            const AiPoint p = ParseAiPoint(&res.at(kAiPointResource)[at]);
            // A route order of 0 means that the point is not on that route, so one non-zero order
            // is enough to be on a route at all.
            const bool onRoute = std::any_of(p.routeOrder.begin(), p.routeOrder.end(), [](uint8_t o) { return o != 0; });
            if (p.InPhase(kAiPhases - 1) && onRoute) ++marked;
        }
        EXPECT_GE(marked, 1) << r;
    }
}

// Small helpers at their limits. The length is exact up to 32766 and loses low bits above that:
// 32767 gives 16383 * 2 = 32766, and 65535 gives 16383 * 4 = 65532. A caller must not count on
// exact lengths in that range.
TEST(BattleAiHelpers, VectorLengthLayoutIndexAndPower) {
    EXPECT_EQ(IntVectorLength(3, 4), 5);
    EXPECT_EQ(IntVectorLength(32766, 0), 32766);
    EXPECT_EQ(IntVectorLength(32767, 0), 32766);
    EXPECT_EQ(IntVectorLength(65535, 0), 65532);
    // Map code 45 has the first layout and 50 has none, which is reported as -1. The record index
    // is a different numbering: codes 45 and 49 lead to records 27 and 31, the latter being the
    // last of the 32 records.
    EXPECT_EQ(BattlefieldLayoutIndex(45), 0);
    EXPECT_EQ(BattlefieldLayoutIndex(5), 19);
    EXPECT_EQ(BattlefieldLayoutIndex(50), -1);
    EXPECT_EQ(AiRecordIndex(45), 27);
    EXPECT_EQ(AiRecordIndex(49), 31);
    EXPECT_EQ(AiRecordIndex(0), 1);
    // A missing unit counts with the lowest power, 1, and not 0, so a caller may divide by the
    // result.
    EXPECT_EQ(GetUnitPower(nullptr), 1);
    CUnitFormation u;
    u.attackBase = 100, u.closeAttack = 100, u.defence = 101;  // (200 + 100 + 101) / 4 = 100
    // 56250 troops is the strength at which the scaling changes nothing: a base power of 100 stays
    // 100 here, and ScaleUnitPower(56250, 3) below stays 3.
    u.troops = 56250;
    EXPECT_EQ(GetUnitPower(&u), 100);
    u.troops = 0;
    EXPECT_EQ(GetUnitPower(&u), 1) << "at least 1";
    u.troops = 10000000;
    EXPECT_EQ(GetUnitPower(&u), 255) << "at most 255";
    EXPECT_EQ(ScaleUnitPower(56250, 3), 3);
    EXPECT_EQ(ScaleUnitPower(0, 3), 1);
}

// The walk over the AI's groups: one visit a group, the leads taken from the
// list's tail on (the walk runs over a copy, which reverses it), each with the
// listed members of its mask in list order; a unit in no group is a group of
// its own, a unit visited already is not visited again, and a visit may take
// units off the list.
TEST(BattleAiHelpers, EachGroupIsVisitedOnceWithItsListedMembers) {
    TestArena arena{64 * 1024};
    ASSERT_EQ(CreateBtlNodePool(), 1);
    {
        // The inner scope ends the units and the list before ReleaseBtlNodePool below, so the list
        // is gone by the time its node pool is released.
        CUnitFormation units[6];
        // Bit i of a mask stands for unit i. Units 0 and 2 name each other, units 3 and 4 do the
        // same, unit 1 has no group, and unit 5 names itself and unit 1, which does not name it
        // back.
        const uint32_t masks[6] = {0b000101, 0, 0b000101, 0b011000, 0b011000, 0b000010 | 0b100000};
        for (int i = 0; i < 6; ++i) {
            units[i].unitIndex = i;
            units[i].aiGroupMask = masks[i];
        }
        BtlList list;
        // Adding with equal keys puts the new unit at the head, so the list reads 4, 5, 0, 3, 2, 1
        // and its tail is unit 1. The assertion below fixes this order first, because the expected
        // visits are worked out from it.
        for (int i : {1, 2, 3, 0, 5, 4}) list.Add(0, &units[i], false);
        std::vector<int> order;
        for (BtlNode* n = list.Head(); n; n = n->next) order.push_back(U(n).unitIndex);
        ASSERT_EQ(order, (std::vector<int>{4, 5, 0, 3, 2, 1}));
        std::vector<std::vector<int>> visits;
        std::vector<int> leads;
        // Traced from the tail: 1 is alone; 2 brings 0, which stands before it in the list; 3
        // brings 4; 0 was visited with 2 and is passed over; 5 is alone; 4 was visited with 3.
        ForEachAiGroup(list, [&](CUnitFormation& lead, BtlList& members) {
            leads.push_back(lead.unitIndex);
            std::vector<int> v;
            for (BtlNode* n = members.Head(); n; n = n->next) v.push_back(U(n).unitIndex);
            visits.push_back(v);
            // Taking the visited units off the list during the walk is the hard case: the walk
            // must neither skip a unit nor follow a node that has just been removed. The empty
            // list at the end shows that no unit was missed.
            list.RemoveAll(members);
        });
        // Unit 5's mask names unit 1, visited before: 5 is left alone.
        EXPECT_EQ(leads, (std::vector<int>{1, 2, 3, 5}));
        EXPECT_EQ(visits, (std::vector<std::vector<int>>{{1}, {0, 2}, {4, 3}, {5}}));
        EXPECT_TRUE(list.Empty());
    }
    ReleaseBtlNodePool();
}

// --- on a battlefield ------------------------------------------------------------------------

const std::map<int32_t, std::vector<uint8_t>>& CastleData(int32_t mapCode) {
    // Built on the first call and shared by the later ones, so the map code matters for that first
    // call only. A test on another battlefield has to set resources.data itself, as the demo test
    // does.
    static std::map<int32_t, std::vector<uint8_t>> data;
    if (data.empty()) {
        data = world::MakeBattlefieldResources(mapCode, true);
        data[663] = world::MakeFormationGridTable();
        data[664] = world::MakeFormationCountTable();
    }
    return data;
}

// The usual course of a test here is to change *setup, call Start, plant a state in the scene or
// the map information, run one AI method and call Release. Changes to the setup have to come
// before Start, which builds the battle from it.
class BattleAiRules : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data = CastleData(mapCode);
    }
    // Starts the battle with the AI on; the default slot of -1 means that no player takes part.
    // The check is an EXPECT because an ASSERT returns without a value and cannot stand in a
    // function that returns a reference.
    BtlAlgoManager& Start(int32_t firstRulerSlot = -1) {
        HarnessOptions o;
        o.ai = 1;
        o.firstRulerSlot = firstRulerSlot;
        EXPECT_EQ(harness->Start(*setup, o), 1);
        return harness->Ai();
    }
    // Slot observers are plain functions with a user pointer, so the count is reached through that
    // pointer. Slots other than "Think" are ignored.
    static void CountThink(void* user, const char*, const char* slot) {
        if (std::string(slot) == "Think") ++*static_cast<int*>(user);
    }
};

// The tick is set by hand and a single AI step is run, so each row shows what that tick alone sets
// off, without playing the ticks between.
TEST_F(BattleAiRules, DecisionsFallOnEveryTenthTickAndReviewsAfterTick400) {
    BtlAlgoManager& ai = Start();
    int thinks = 0;
    ai.SetSlotObserver(CountThink, &thinks);
    struct Row {
        int32_t tick;
        int thinks;
        int32_t reviews;
    };
    // Two thinks make one decision, one for each side. Tick 0 decides nothing although it divides
    // by ten, and neither does 15. Reviews come at 450 and 500 but not at 400 itself, nor at 460,
    // where there is a decision without a review.
    const Row rows[] = {{0, 0, 0}, {10, 2, 0}, {15, 0, 0}, {20, 2, 0}, {30, 2, 0}, {400, 2, 0}, {450, 2, 2}, {460, 2, 0}, {500, 2, 2}};
    for (const Row& r : rows) {
        thinks = 0;
        // Both counters are set back for each row, since the expected numbers are for a single
        // step and not a running total.
        ai.reviews = 0;
        S().tickCount = r.tick;
        ai.StepBattleAi();
        EXPECT_EQ(thinks, r.thinks) << r.tick;
        EXPECT_EQ(ai.reviews, r.reviews) << r.tick;
    }
    // While the scene holds, the map information updates but nobody decides.
    thinks = 0;
    S().hold = 1;
    // Tick 40 would be a decision tick, so it is the hold alone that keeps the count at 0.
    S().tickCount = 40;
    ai.StepBattleAi();
    EXPECT_EQ(thinks, 0);
    S().hold = 0;
    // With the decisions off nothing is decided either.
    ai.SetDecisionsOff(true);
    // Again a decision tick, so only the switch can explain that nobody thinks.
    S().tickCount = 50;
    ai.StepBattleAi();
    EXPECT_EQ(thinks, 0);
    ai.SetDecisionsOff(false);
    // The observer holds the address of a local variable and has to be taken off before the
    // function returns.
    ai.SetSlotObserver(nullptr, nullptr);
    harness->Release();
}

// The attacker decides first in every step, on the defender's phase of the step before.
// Its first decision has no step before: it reads the defender's phase as the defender
// works it out in that first step, not the 0 the analysis leaves (which reads as a
// defender already back in its last line, so that an attacker strong enough would be
// sent at the defender's camp at once).
TEST_F(BattleAiRules, TheAttackersFirstDecisionReadsTheDefendersFirstPhase) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoMapInfo& map = *ai.mapInfo;
    ASSERT_FALSE(map.defenderPhaseKnown);
    // What the observer notes at the moment of each think. Looking at the map information after
    // the step would be too late, since by then the defender's phase is known in any case.
    struct Seen {
        CBtlAlgoMapInfo* map;
        std::vector<std::pair<bool, int32_t>> thinks;  // phase known, defender's phase
    } seen{&map, {}};
    // The lambda captures nothing, so that it can be passed as a plain function pointer; the map
    // and the list travel in the user pointer.
    ai.SetSlotObserver([](void* user, const char*, const char* slot) {
        auto& s = *static_cast<Seen*>(user);
        if (std::string(slot) == "Think") s.thinks.emplace_back(s.map->defenderPhaseKnown, s.map->phase[1]);
    }, &seen);
    S().tickCount = 10;
    ai.StepBattleAi();
    ai.SetSlotObserver(nullptr, nullptr);
    ASSERT_EQ(seen.thinks.size(), 2u) << "the attacker's decision, then the defender's";
    // Without this the comparison below would prove nothing: if the defender's phase were 0, the
    // value left by the analysis and the value worked out in the step would look the same.
    ASSERT_GT(map.phase[1], 0) << "the defender holds its outer lines at the start";
    // The first entry is the attacker's think, so the phase must be known before either side has
    // decided.
    EXPECT_TRUE(seen.thinks[0].first);
    EXPECT_EQ(seen.thinks[0].second, map.phase[1]) << "the attacker saw the defender's phase";
    EXPECT_FALSE(map.IsPhaseHeld(1)) << "so the attacker is not sent at the camp yet";
    EXPECT_FALSE(map.firstLineLost);
    harness->Release();
}

// With no player in the battle the override of 0 does not count: both sides play at level 2, and
// the level parameter is 237 whether it is asked for 1 or 2.
TEST_F(BattleAiRules, NoPlayerMeansLevelTwoAndTheFirstLevelParameter) {
    BtlAlgoManager& ai = Start();
    ai.SetLevelOverride(0);
    EXPECT_EQ(ai.level[0], 2);
    EXPECT_EQ(ai.level[1], 2);
    EXPECT_TRUE(ai.PlayerCommandsNoUnit());
    EXPECT_EQ(ai.GetAiLevelParam(1), battle::Param(237));
    EXPECT_EQ(ai.GetAiLevelParam(2), battle::Param(237));
    harness->Release();
    ai.SetLevelOverride(-1);
}

TEST_F(BattleAiRules, ChoiceKeepsTheTypeWithoutWeightAndTakesType5WithoutAnOpenRoute) {
    BtlAlgoManager& ai = Start();
    // The two assertions below fix the starting point, a main gate that is present and unbroken.
    // The first half of the test depends on both.
    CBtlAlgoMapInfo& map = *ai.mapInfo;
    ASSERT_TRUE(map.mainGatePresent);
    ASSERT_FALSE(map.mainGateBroken);
    // Every route through the main gate: type 5 without a draw.
    for (AiRoute& r : map.routes) r.passesMainGate = true;
    // Type 7 differs from the expected 5, so the check can pass only if the choice really wrote a
    // type.
    ai.type[1] = 7;
    ai.ChooseBattleBehaviour(1);
    EXPECT_EQ(ai.type[1], 5);
    // No gates and no weight at all: the type stays.
    for (AiRoute& r : map.routes) r.passesMainGate = false;
    // Whatever could give a behaviour weight is taken away together: the main gate, the gates
    // standing on points, the layout flags and parameter 236. With nothing to draw from, the
    // choice has to leave the 7 as it was.
    map.mainGatePresent = 0;
    for (AiPoint& p : map.points)
        if (p.object && p.object->GetKind() == kBtlObjGate) p.object = nullptr;
    map.layoutFlags = 0;
    Param(236, 0);
    ai.type[1] = 7;
    ai.ChooseBattleBehaviour(1);
    EXPECT_EQ(ai.type[1], 7);
    harness->Release();
}

TEST_F(BattleAiRules, TheOffenceReviewWeighsTheArmyThePlayerDirectsHimself) {
    BtlAlgoManager& ai = Start();
    // Bit 0 of the side mask is side 0 and bit 1 is side 1; a slot of -1 means there is none. The
    // last field is the army whose gauge the offence review reads. It is 1 only when the player is
    // on side 0, has slot 3 as a ruler slot, directs it himself and leaves the main army to the
    // computer; otherwise it is 0.
    struct Row {
        const char* name;
        int32_t sideMask, first, last, mainControl, slotControl;
        int32_t army;
    };
    // slotControl is the first delegation switch of the ruler slot that is not
    // the main army (slot 3 for side 0, 13 for side 1).
    const Row rows[] = {
        {"no player", 0, -1, -1, 0, 1, 0},
        {"the player directs slot 3 himself", 1, 3, -1, 0, 1, 1},
        {"...but also his main army", 1, 3, -1, 1, 1, 0},
        {"slot 3 left to the computer", 1, 3, -1, 0, 0, 0},
        {"the main army is the first ruler slot, slot 3 the second", 1, 0, 3, 0, 1, 1},
        {"the player leads the main army only", 1, 0, -1, 0, 1, 0},
        {"the player is the other side", 2, 13, -1, 0, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        S().playerSideMask = r.sideMask;
        S().firstRulerSlot = r.first;
        S().lastRulerSlot = r.last;
        // The first switch of each slot is cleared, so that nothing set at the start or in an
        // earlier row can decide the result.
        for (auto& d : S().delegation) d[0] = 0;
        S().delegation[0][0] = r.mainControl;
        // Slots 3 and 13 are set together. The last row therefore has its switch on as well and
        // must still give army 0, because the player is on side 1.
        S().delegation[3][0] = S().delegation[13][0] = r.slotControl;
        EXPECT_EQ(ai.ReviewArmySlot(0), r.army);
    }
    // The review reads that army's gauge: with the gate down and nothing under
    // way, a ready gauge keeps the attack and a low one turns it to waiting.
    ai.mapInfo->mainGateBroken = 1;
    S().clock = 900000;
    for (const auto& [slotControl, kept] : {std::pair{1, true}, std::pair{0, false}}) {
        SCOPED_TRACE(slotControl);
        S().playerSideMask = 1;
        S().firstRulerSlot = 3;
        S().lastRulerSlot = -1;
        S().delegation[0][0] = 0;
        S().delegation[3][0] = slotControl;
        // The two gauges are set far apart so that the outcome tells which one was read. With the
        // switch on, army 1 and its 120 count and type 10 stays; with it off, army 0 and its 0
        // count and the type turns to 12.
        S().gauge[0] = 0;
        S().gauge[1] = 120;
        ai.type[0] = 10;
        ai.ReviewBattleBehaviour(0);
        EXPECT_EQ(ai.type[0], kept ? 10 : 12);
    }
    harness->Release();
}

TEST_F(BattleAiRules, DemoBattlefieldsRunConvergedOnBothSides) {
    // The map code and the resources are exchanged before Start, since SetUp has already loaded
    // the castle's data.
    setup->mapCode = 45;
    resources.data = SampleBattleResources();
    BtlAlgoManager& ai = Start();
    EXPECT_EQ(ai.type[0], 11);
    EXPECT_EQ(ai.type[1], 11);
    // The demonstration flag has the defender choose 3 where this battlefield otherwise gives 11.
    // It is taken back before the review below, which is about the normal case.
    ai.demoMode = true;
    ai.ChooseBattleBehaviour(1);
    EXPECT_EQ(ai.type[1], 3) << "the demonstration's defender holds all round";
    ai.demoMode = false;
    S().tickCount = 450;
    // Set away from 11, so that the check sees the review write 11 back.
    ai.type[0] = 10;
    ai.ReviewBattleBehaviour(0);
    EXPECT_EQ(ai.type[0], 11) << "reviews keep type 11 on the demo battlefields";
    harness->Release();
}

TEST_F(BattleAiRules, SevenUnitsOverWeightsOneAndTwoGiveTwoFourAndTheLeftoverToTheLowerKey) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& b = *ai.Behaviour(10);
    CBtlAlgoMapInfo& map = *ai.mapInfo;
    // Nobody of the defender is seen: only the weights count.
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next)
        static_cast<CUnitFormation*>(n->item)->flags &= ~kUnitSighted;
    // The list is filled by hand because the distribution is called on its own, without the
    // decision steps that would gather the units before it.
    b.ownUnits.Clear();
    for (BtlNode* n = harness->Units().GetUnitList(0)->Head(); n; n = n->next) b.ownUnits.Add(0, n->item, false);
    ASSERT_EQ(b.ownUnits.Count(), 7);
    // The weights and priorities below are set at index 0, the entry for phase 0, so the
    // attacker's phase has to be 0 for them to count.
    map.phase[0] = 0;
    for (AiPoint& p : map.points) p.weight = {}, p.priority = {}, p.flags &= ~kPointSortie;
    // The weights add up to 3, so seven units give point 3 a share of 7 * 1 / 3 = 2 and point 4 a
    // share of 7 * 2 / 3 = 4, rounded down. One unit is left over.
    map.points[3].weight[0] = 1;
    map.points[3].priority[0] = 1;
    map.points[4].weight[0] = 2;
    map.points[4].priority[0] = 2;
    b.pointList.Clear();
    b.pointList.Add(3, &map.freePoints[3], true);
    b.pointList.Add(4, &map.freePoints[4], true);
    ai.type[0] = 10;
    b.CommonDistributeToPoints(0, false);
    EXPECT_EQ(b.pointSlots[3].wanted, 3) << "2 and the leftover (its key 0x103 is the lower)";
    EXPECT_EQ(b.pointSlots[4].wanted, 4);
    // A point with the sortie flag keeps the leftover back.
    map.points[4].flags |= kPointSortie;
    // The same seven units are dealt again with only the flag changed: the shares stay 2 and 4,
    // and the seventh unit is given to neither point. This also shows that wanted is worked out
    // afresh on each call and not added to.
    b.CommonDistributeToPoints(0, false);
    EXPECT_EQ(b.pointSlots[3].wanted, 2);
    EXPECT_EQ(b.pointSlots[4].wanted, 4);
    b.pointList.Clear();
    b.ownUnits.Clear();
    harness->Release();
}

// The defenders are ranked by power from the weakest up, and the group is the rank modulo the
// number of routes, so neighbours in strength go to different routes.
TEST_F(BattleAiRules, CounterGroupsFollowAscendingPowerModuloTheRoutes) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoMapInfo& map = *ai.mapInfo;
    std::vector<CUnitFormation*> side1;
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) side1.push_back(static_cast<CUnitFormation*>(n->item));
    ASSERT_GE(side1.size(), 3u);
    // Powers in the reverse of the list order.
    for (std::size_t i = 0; i < side1.size(); ++i) side1[i]->troops = static_cast<int32_t>(60000 - 15000 * i);
    map.routeCount = 2;
    CBtlAlgoDefenceCounter counter;
    ASSERT_EQ(counter.Init(0, &ai.World()), 1);
    for (std::size_t i = 0; i < side1.size(); ++i) {
        // The first unit of the list has the most troops and so the highest rank. With three units
        // the ranks are 2, 1, 0 and the groups on two routes are 0, 1, 0.
        const std::size_t rank = side1.size() - 1 - i;  // ascending power
        EXPECT_EQ(counter.counterGroup[static_cast<std::size_t>(side1[i]->unitIndex)], static_cast<int32_t>(rank % 2)) << i;
    }
    // No routes would mean a remainder by zero. The groups then all become 0, and both ways of
    // asking for a route give null, which callers have to expect.
    map.routeCount = 0;
    CBtlAlgoDefenceCounter none;
    ASSERT_EQ(none.Init(0, &ai.World()), 1);
    for (CUnitFormation* u : side1) EXPECT_EQ(none.counterGroup[static_cast<std::size_t>(u->unitIndex)], 0) << "no routes";
    EXPECT_EQ(map.PickRoute(0), nullptr);
    EXPECT_EQ(map.GetRoute(1, 3), nullptr);
    counter.Release();
    none.Release();
    harness->Release();
}

// Units that share a target are ordered by one command carrying a unit mask. A unit that
// approaches in a different manner cannot share that command and needs one of its own.
TEST_F(BattleAiRules, TargetsWithDifferentApproachFlagsGetSeparateCharges) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& b = *ai.Behaviour(10);
    std::vector<AiPost> posts;
    ai.SetPostObserver([](void* user, const AiPost& p) { static_cast<std::vector<AiPost>*>(user)->push_back(p); }, &posts);
    CUnitFormation* a = harness->Units().GetActiveUnit(0);
    CUnitFormation* c = harness->Units().GetActiveUnit(1);
    CUnitFormation* d = harness->Units().GetActiveUnit(2);
    CUnitFormation* enemy = harness->Units().GetActiveUnit(16);
    ASSERT_TRUE(a && c && d && enemy);
    b.ownUnits.Clear();
    for (CUnitFormation* u : {a, c, d}) {
        u->aiFlags = 0;
        // All three get the same target, so the approach flag set on the second unit below is the
        // only thing that can split them.
        u->aiTarget = enemy;
        b.ownUnits.Add(0, u, false);
    }
    c->aiFlags = kAiApproach;
    b.IssueOrders(0);
    std::vector<int32_t> masks;
    for (const AiPost& p : posts)
        if (p.kind == kCmdCharge && p.args[1] == 16) masks.push_back(p.args[0]);
    // Sorted because the order in which the two charges are posted is not part of the rule.
    std::sort(masks.begin(), masks.end());
    // Unit 1 alone is bit 1, so 0x2; units 0 and 2 together are 0x1 + 0x4 = 0x5.
    EXPECT_EQ(masks, (std::vector<int32_t>{0x2, 0x5}));
    // A unit keeping its order posts nothing.
    posts.clear();
    b.ownUnits.Clear();
    // The target from before is still set, so it is the keep flag that stops the order and not the
    // lack of somewhere to go.
    a->aiFlags = kAiKeep;
    b.ownUnits.Add(0, a, false);
    b.IssueOrders(0);
    EXPECT_TRUE(posts.empty());
    b.ownUnits.Clear();
    ai.SetPostObserver(nullptr, nullptr);
    harness->Release();
}

TEST_F(BattleAiRules, AnOrderWithTimer10000HoldsNineDecisionsAndIsLostWhenAttacked) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& b = *ai.Behaviour(10);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    u->flags |= kUnitMoved;  // on its way: the order stands
    u->aiFlags = 0;
    u->aiTimer = 10000;
    // Each pass stands for one decision: first the timers run down, then the unit list is built,
    // which sets or drops the keep flag from what is left. The flag is therefore read after both
    // calls.
    for (int decision = 1; decision <= 10; ++decision) {
        b.DecayOrderTimers(0);
        b.BuildUnitList(0, 0);
        EXPECT_EQ((u->aiFlags & kAiKeep) != 0, decision <= 9) << decision;
    }
    // The timer is filled again, and the first decision confirms that the order holds. Only then
    // is an attacker entered, so the loss that follows must come from the attack and not from the
    // timer running out.
    u->aiTimer = 10000;
    b.DecayOrderTimers(0);
    b.BuildUnitList(0, 0);
    EXPECT_TRUE(u->aiFlags & kAiKeep);
    u->contactLists[kListAttackers].Add(0, harness->Units().GetActiveUnit(16), false);
    b.DecayOrderTimers(0);
    b.BuildUnitList(0, 0);
    EXPECT_FALSE(u->aiFlags & kAiKeep) << "attacked: free at once";
    // The rest of the timer goes with the order. If it stayed, the unit would be held again as
    // soon as the attacker left.
    EXPECT_EQ(u->aiTimer, 0);
    u->contactLists[kListAttackers].Clear();
    b.ownUnits.Clear();
    harness->Release();
}

// One candidate unit c is put before q, and its targeting rule and its target are varied from row
// to row. TacticCondition must then say whether a tactic of the given class is worth using for q.
TEST_F(BattleAiRules, TargetingRulesDecideTheTacticClassesThatLookAtTargets) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& b = *ai.Behaviour(10);
    CUnitFormation* q = harness->Units().GetActiveUnit(0);
    CUnitFormation* c = harness->Units().GetActiveUnit(1);
    CUnitFormation* enemy = harness->Units().GetActiveUnit(16);
    ASSERT_TRUE(q && c && enemy && c->orders && q->contactLists);
    IBtlFocusableObj* camp = GetHeadquarters(ai.World(), 1);
    ASSERT_NE(camp, nullptr);
    // The list of candidates is reduced to c alone, since any other unit in it could meet a
    // condition and hide a wrong answer.
    q->contactLists[kListTactic].Clear();
    q->contactLists[kListTactic].Add(0, c, false);
    // A close-combat candidate against a first-kind missile unit: its attack type
    // alone gives it the advantage.
    c->attackType = 0;
    c->flags &= ~kUnitMissileMode;
    enemy->attackType = 1;
    enemy->flags &= ~kUnitLeaderOnly;
    // unitTarget chooses between the enemy unit and the enemy camp as the candidate's target.
    // holds is the expected answer.
    struct Row {
        int32_t rule;
        bool unitTarget;
        int32_t aiClass;
        bool holds;
    };
    const Row rows[] = {
        {0, true, 18, false}, {2, true, 18, true},  {2, false, 18, false}, {1, true, 19, false},
        {2, true, 19, true},  {2, true, 20, true},  {2, true, 17, true},   {2, true, 25, true},
        {0, true, 25, false}, {0, true, 23, false}, {3, true, 23, true},   {2, true, 23, false},
        {7, true, 18, false}, {7, true, 23, false},  // out of range: read as rule 0
        // The classes that ask what the candidates target.
        {0, true, 0, true},   {0, false, 0, false}, {0, false, 1, true},   {0, true, 1, false},
        {0, false, 6, true},  {0, true, 6, false},  {0, true, 4, true},    {0, true, 14, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "rule " << r.rule << " class " << r.aiClass << (r.unitTarget ? " unit" : " camp"));
        c->targetRule = r.rule;
        // The order of the row before is removed first, so the candidate has exactly the target
        // this row names.
        c->orders->Clear();
        c->orders->Push(3, nullptr, nullptr, r.unitTarget ? static_cast<IBtlFocusableObj*>(enemy) : camp);
        EXPECT_EQ(b.TacticCondition(r.aiClass, *q, 0), r.holds);
    }
    EXPECT_EQ(AdvantageMask(*c), AdvantageMask(0, 0)) << "rule 7 reads as 0";
    // Under rule 3 a candidate has no advantage against any kind, so its mask is empty. This is
    // also the rule under which class 23 holds in the table above.
    c->targetRule = 3;
    EXPECT_EQ(AdvantageMask(*c), 0u);
    c->orders->Clear();
    q->contactLists[kListTactic].Clear();
    harness->Release();
}

// Every tactic class once with its condition met and once without: the unit q
// has one candidate c (an own unit); e is an enemy unit that q meets.
TEST_F(BattleAiRules, EveryTacticClassHoldsWhenItsConditionDoesAndOnlyThen) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& b = *ai.Behaviour(10);
    CUnitFormation* q = harness->Units().GetActiveUnit(0);
    CUnitFormation* c = harness->Units().GetActiveUnit(1);
    CUnitFormation* e = harness->Units().GetActiveUnit(16);
    ASSERT_TRUE(q && c && e && c->orders && q->orders && q->contactLists && c->contactLists && e->contactLists);
    IBtlFocusableObj* camp = GetHeadquarters(ai.World(), 1);
    ASSERT_NE(camp, nullptr);
    // The tactic records belong to the database and are reached by id, so a change made here is
    // seen by whoever uses the same tactic. That is why q and e must have different ones.
    CTactics* qTactic = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(q->GetTacticId()));
    CTactics* eTactic = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(e->GetTacticId()));
    ASSERT_TRUE(qTactic && eTactic);
    ASSERT_NE(qTactic, eTactic) << "the two sides' tactics are set apart below";
    // The enemy's dearest tactic is e's: the class that weighs the enemy's tactics compares against it.
    eTactic->Set(TacticsField::commandCost, 120);
    // Some rows change the candidate's troop kind and troops. The values from the start are kept
    // here so that reset can put them back.
    const int32_t cTroopKind = c->troopKind, cTroops = c->troops;
    // Brings the units, the scene and both tactic records back to a state with nothing planted. It
    // runs before each row, since the rows only add to what they find. The command cost of e's
    // tactic is left out on purpose here: it is set once above and holds for the whole table.
    auto reset = [&] {
        for (CUnitFormation* u : {q, c, e}) {
            for (int l = 0; l < kContactLists; ++l) u->contactLists[l].Clear();
            u->orders->Clear();
            u->flags &= ~(kUnitMoved | kUnitMissileMode | kUnitHidden | kUnitConfused | kUnitLeaderOnly);
            u->aiFlags = 0;
            u->frenzyTime = 0;
            u->wounded = 0;
            for (EffectSlot& slot : u->effectSlots) slot = EffectSlot{};
        }
        // This has to come after the loop, which has just emptied all contact lists including this
        // one. From here on c is q's one candidate.
        q->contactLists[kListTactic].Add(0, c, false);
        c->troopKind = cTroopKind;
        c->troops = cTroops;
        S().gauge.fill(0);
        // -1 stands for no plan. The rows that need a plan in force set both its number and a
        // timer, so both are cleared.
        S().secretPlan.fill(-1);
        S().planTimer.fill(0);
        ai.waitReleased = 0;
        qTactic->Set(TacticsField::areaShape, 0);
        qTactic->Set(TacticsField::tacticValues[10], 0);
        eTactic->Set(TacticsField::tacticValue34, 0);
    };
    auto order = [](CUnitFormation* u, IBtlFocusableObj* target) { u->orders->Push(3, nullptr, nullptr, target); };
    // e is in q's contacts, ready: its gauge above 59 and a candidate of its own.
    auto readyEnemy = [&](int32_t code, int32_t gauge) {
        // An enemy counts as ready when it is among q's contacts, has a candidate for its own
        // tactic and its army's gauge is high enough. All three are arranged here, so a row can
        // spoil just the gauge (59 instead of 60) or just the code.
        q->contactLists[kListContacts].Add(0, e, false);
        e->contactLists[kListTactic].Add(0, q, false);
        eTactic->Set(TacticsField::tacticValue34, code);
        S().gauge[static_cast<std::size_t>(e->armySlot)] = gauge;
    };
    // Puts a running effect on the candidate. The sign is what matters: -5 leadership makes class
    // 2 hold, +5 does not.
    auto effect = [&](int32_t leadership, int32_t intelligence) {
        c->effectSlots[0].tactic = qTactic;
        c->effectSlots[0].leadership = leadership;
        c->effectSlots[0].intelligence = intelligence;
    };
    // arrange is run right after reset and sets up the one situation the row is about. Most
    // classes have one row that holds and another that differs in a single point and does not.
    struct Row {
        int32_t aiClass;
        const char* name;
        std::function<void()> arrange;
        bool holds;
    };
    const Row rows[] = {
        {2, "a lowered leadership", [&] { effect(-5, 0); }, true},
        {2, "a raised leadership", [&] { effect(5, 0); }, false},
        {2, "a ready enemy of code 6", [&] { readyEnemy(6, 60); }, true},
        {2, "an enemy of code 6 short of gauge", [&] { readyEnemy(6, 59); }, false},
        {3, "a lowered intelligence", [&] { effect(0, -1); }, true},
        {3, "a raised intelligence", [&] { effect(0, 1); }, false},
        {3, "a ready enemy of code 5", [&] { readyEnemy(5, 60); }, true},
        {3, "a ready enemy of code 6", [&] { readyEnemy(6, 60); }, false},
        {5, "an area tactic that stacks, a candidate with a target", [&] {
             // Class 5 holds back only a tactic that has both an area shape and this value set;
             // such a tactic needs a candidate with a target. The third row of the class, with
             // neither set, holds without any target.
             qTactic->Set(TacticsField::areaShape, 1);
             qTactic->Set(TacticsField::tacticValues[10], 1);
             order(c, e);
         }, true},
        {5, "an area tactic that stacks, no target", [&] {
             qTactic->Set(TacticsField::areaShape, 1);
             qTactic->Set(TacticsField::tacticValues[10], 1);
         }, false},
        {5, "any other tactic", [] {}, true},
        {7, "the unit retreats", [&] { q->aiFlags |= kAiRetreating; }, true},
        {7, "it retreats under its side's plan 18", [&] {
             q->aiFlags |= kAiRetreating;
             // A plan is in force only while its timer runs, so the number alone would not change
             // the answer.
             S().secretPlan[0] = 18;
             S().planTimer[0] = 1;
         }, false},
        {7, "nobody moves or retreats", [] {}, false},
        {8, "a shooting candidate", [&] { c->flags |= kUnitMissileMode; }, true},
        {8, "it shoots under the enemy's plan 11", [&] {
             c->flags |= kUnitMissileMode;
             S().secretPlan[1] = 11;
             S().planTimer[1] = 1;
         }, false},
        {8, "no shooting candidate", [] {}, false},
        {9, "a ready enemy of code 5", [&] { readyEnemy(5, 60); }, true},
        {9, "an enemy of code 5 short of gauge", [&] { readyEnemy(5, 59); }, false},
        {10, "a candidate attacks the camp", [&] { order(c, camp); }, true},
        {10, "the same candidate of troop kind 13", [&] {
             order(c, camp);
             c->troopKind = 13;
         }, false},
        {10, "a leader alone attacks a unit", [&] {
             order(c, e);
             c->flags |= kUnitLeaderOnly;
         }, true},
        {10, "a worn candidate weaker than the unit",
         [&] { c->troops = std::min(q->troops - 1, c->startingTroops * 3 / 10 - 1); }, true},
        {10, "a sound candidate with a unit target", [&] { order(c, e); }, false},
        {11, "no candidate raging", [] {}, true},
        {11, "a raging candidate", [&] { c->frenzyTime = 100; }, false},
        {12, "a wounded candidate at half strength with a target", [&] {
             // Class 12 needs both wounded soldiers and a strength below half of the start. One
             // less than half is the first number that qualifies, and the two rows after this each
             // drop one of the two conditions.
             c->wounded = 10;
             c->troops = c->startingTroops / 2 - 1;
             order(c, e);
         }, true},
        {12, "wounded but not below half", [&] {
             c->wounded = 10;
             order(c, e);
         }, false},
        {12, "below half without wounded", [&] {
             c->troops = c->startingTroops / 2 - 1;
             order(c, e);
         }, false},
        {13, "the unit's target is a sound unit", [&] { order(q, e); }, true},
        {13, "a hidden unit on the field", [&] {
             order(q, e);
             c->flags |= kUnitHidden;
         }, false},
        {13, "a confused target", [&] {
             order(q, e);
             e->flags |= kUnitConfused;
         }, false},
        {13, "no target, no contact, moving, not released", [&] { q->flags |= kUnitMoved; }, true},
        {13, "no target, no contact, standing", [] {}, false},
        {15, "the attacker moves without contact", [&] { q->flags |= kUnitMoved; }, true},
        {15, "the attacker stands", [] {}, false},
        {15, "the attacker moves but is reserved", [&] {
             q->flags |= kUnitMoved;
             q->aiFlags |= kAiReserved;
         }, false},
        {15, "released: only fixed units of types 0, 7 and 8", [&] {
             // The same moving unit as in the first row of class 15. Once the wait is released,
             // movement is no longer enough.
             q->flags |= kUnitMoved;
             ai.waitReleased = 1;
         }, false},
        {16, "a shooting candidate", [&] { c->flags |= kUnitMissileMode; }, true},
        {16, "no shooting candidate", [] {}, false},
        {21, "a candidate under attack", [&] { c->contactLists[kListAttackers].Add(0, e, false); }, true},
        {21, "no candidate under attack", [] {}, false},
        {22, "a candidate under attack", [&] { c->contactLists[kListAttackers].Add(0, e, false); }, true},
        {22, "a candidate in contact while the unit moves", [&] {
             c->contactLists[kListContacts].Add(0, e, false);
             q->flags |= kUnitMoved;
         }, true},
        {22, "the same once released", [&] {
             // Being in contact counts for class 22 only until the release, while the row with an
             // attacker does not depend on movement at all.
             c->contactLists[kListContacts].Add(0, e, false);
             q->flags |= kUnitMoved;
             ai.waitReleased = 1;
         }, false},
        {24, "a costly enemy tactic ready in contact", [&] { readyEnemy(0, 120); }, true},
        {24, "its gauge below 50", [&] { readyEnemy(0, 49); }, false},
        {24, "under the side's own plan 10", [&] {
             // The enemy is as ready as in the row that holds, with a gauge of 120; only the
             // side's own plan differs.
             readyEnemy(0, 120);
             S().secretPlan[0] = 10;
             S().planTimer[0] = 1;
         }, false},
    };
    std::set<int32_t> covered;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "class " << r.aiClass << ": " << r.name);
        reset();
        r.arrange();
        EXPECT_EQ(b.TacticCondition(r.aiClass, *q, 0), r.holds);
        covered.insert(r.aiClass);
    }
    // The 15 classes of this table and the 11 in the test above make up all 26, numbers 0 to 25.
    // The count fails if the rows of a class are taken out, so that no class can drop out
    // unnoticed.
    EXPECT_EQ(covered.size(), 15u);
    reset();
    // reset has just put c back into this list, so it has to be emptied once more.
    q->contactLists[kListTactic].Clear();
    harness->Release();
}

// Side 0 is given plan 11 and side 1 none, so any plan command in the trace comes from the
// attacker.
TEST_F(BattleAiRules, UsedPlansAreNeverTriedAndPlan11WaitsForTheDelay) {
    setup->secretPlan[0] = 11;
    setup->secretPlan[1] = -1;
    BtlAlgoManager& ai = Start();
    std::vector<AiPost> posts;
    ai.SetPostObserver([](void* user, const AiPost& p) { static_cast<std::vector<AiPost>*>(user)->push_back(p); }, &posts);
    // The delay in ticks is a hundredth of parameter 234. The loop below runs 30 ticks past it,
    // which leaves room for several decisions.
    const int32_t delay = battle::Param(234) / 100;
    while (S().tickCount < delay + 30 && harness->Tick()) {
    }
    int32_t first = -1;
    for (const AiPost& p : posts)
        if (p.kind == kCmdSecretPlan && first < 0) {
            // Only the first plan command is looked at; its two arguments are the side and the
            // plan number.
            first = p.frame;
            EXPECT_EQ(p.args[0], 0);
            EXPECT_EQ(p.args[1], 11);
        }
    ASSERT_GE(first, 0);
    EXPECT_GE(first, delay);
    // Decisions fall every ten ticks, so the plan has to come within ten ticks of the delay. The
    // max covers a delay of 0: tick 0 decides nothing, the first chance is tick 10, and 10 is
    // below 1 + 10 but not below 0 + 10.
    EXPECT_LT(first, std::max(delay, 1) + 10) << "the first decision after the delay";
    // Once used, never again.
    posts.clear();
    // Marked as used by hand, so the result does not depend on the plan having been carried out in
    // the loop above. The 40 ticks that follow contain four decision ticks.
    S().planUsed[0] = 1;
    for (int i = 0; i < 40 && harness->Tick(); ++i) {
    }
    for (const AiPost& p : posts) EXPECT_NE(p.kind, kCmdSecretPlan);
    ai.SetPostObserver(nullptr, nullptr);
    harness->Release();
}


// Which class's code runs in each slot: a call trace of one decision per behaviour.
TEST_F(BattleAiRules, EachBehaviourRunsItsOwnSlotsAndInheritsTheRest) {
    // For each behaviour type, the names of the classes whose code runs in the slots. A row such
    // as 2 shows how they are put together: the Init of Assult, a PrepareUnits of its own and the
    // rest from AllRound. Moving a method between the classes changes this table.
    struct Row {
        int32_t type;
        const char* init;
        const char* prepare;
        const char* collect;
        const char* assign;
        const char* after;
    };
    const Row rows[] = {
        {0, "Assult", "Assult", "Assult", "Assult", "Common"},
        {1, "Counter", "Counter", "AllRound", "AllRound", "Common"},
        {2, "Assult", "Converged", "AllRound", "AllRound", "Common"},
        {3, "AllRound", "AllRound", "AllRound", "AllRound", "Common"},
        {4, "Common", "Besieged", "AllRound", "Besieged", "Common"},
        {5, "Common", "Barrier", "AllRound", "Barrier", "Common"},
        {6, "Common", "Fort", "AllRound", "Fort", "Common"},
        {7, "Suicide", "Suicide", "AllRound", "Suicide", "Common"},
        {8, "Suicide", "Suicide_R", "AllRound", "Suicide_R", "Common"},
        {9, "Breakthrough", "Breakthrough", "Breakthrough", "Breakthrough", "OffAllRound"},
        {10, "OffAllRound", "OffAllRound", "OffAllRound", "AllRound", "OffAllRound"},
        {11, "OffConverged", "OffAllRound", "OffAllRound", "AllRound", "OffAllRound"},
        {12, "Wait", "OffAllRound", "Wait", "AllRound", "OffAllRound"},
    };
    BtlAlgoManager& ai = Start();
    // Slot name to the names of the classes that ran in it, in the order of the calls.
    std::map<std::string, std::vector<std::string>> seen;
    ai.SetSlotObserver([](void* user, const char* owner, const char* slot) {
        (*static_cast<std::map<std::string, std::vector<std::string>>*>(user))[slot].push_back(owner);
    }, &seen);
    // A slot may run more than once in one decision, so the names are sorted and repeats removed.
    // A slot that never ran gives an empty list, which fails the comparison with the expected
    // name.
    auto owners = [&](const char* slot) {
        std::vector<std::string> v = seen[slot];
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // Types 9 to 12 are the attacker's and the lower ones the defender's, so each has to think
        // for its own side.
        const int32_t side = r.type >= 9 ? 0 : 1;
        CBtlAlgoCommon* b = ai.Behaviour(r.type);
        ASSERT_NE(b, nullptr);
        seen.clear();
        b->Init(S().mapCode, &ai.World());
        // The class's own Init runs first (it may go on into its base's).
        ASSERT_FALSE(seen["Init"].empty());
        EXPECT_EQ(seen["Init"].front(), r.init);
        // Cleared again so that calls made by Init do not mix with those of the decision.
        seen.clear();
        ai.type[static_cast<std::size_t>(side)] = r.type;
        // A countdown still running would have the besieged defence fall back to its camp instead
        // of taking its normal course, as the next test shows.
        b->switchCountdown = 0;
        S().tickCount = 10;
        b->Think(side);
        EXPECT_EQ(owners("PrepareUnits"), std::vector<std::string>{r.prepare});
        EXPECT_EQ(owners("CollectPoints"), std::vector<std::string>{r.collect});
        EXPECT_EQ(owners("AssignTargets"), std::vector<std::string>{r.assign});
        EXPECT_EQ(owners("AfterOrders"), std::vector<std::string>{r.after});
        EXPECT_EQ(owners("UseTactics"), std::vector<std::string>{r.type == 12 ? "Wait" : "Common"});
        if (r.type == 6) {
            EXPECT_EQ(owners("RetreatWeakUnits"), std::vector<std::string>{"Fort"});
        }
        if (r.type == 0) {
            EXPECT_TRUE(b->pointQueue.Empty()) << "Assult holds no points";
            EXPECT_TRUE(b->pointList.Empty());
        }
    }
    ai.SetSlotObserver(nullptr, nullptr);
    harness->Release();
}

// While the countdown runs, the besieged defence sends its units nowhere but to the camp. Each
// decision takes 1000 off, so 6000 lasts for six.
TEST_F(BattleAiRules, ABesiegedSwitchFallsBackToTheCampForSixDecisions) {
    BtlAlgoManager& ai = Start();
    auto* b = static_cast<CBtlAlgoDefenceBesieged*>(ai.Behaviour(4));
    ai.type[1] = 4;
    b->switchCountdown = 6000;
    const IBtlFocusableObj* camp = GetHeadquarters(ai.World(), 1);
    for (int decision = 1; decision <= 7; ++decision) {
        S().tickCount = 10 * decision;
        b->Think(1);
        // Nobody is sent anywhere but the camp.
        bool allHome = true, anyHome = false;
        // A unit without a target does not count against the rule, but at least one must really be
        // sent home. Otherwise a decision that did nothing at all would pass.
        for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) {
            const auto* u = static_cast<const CUnitFormation*>(n->item);
            if (u->aiTarget && u->aiTarget != camp) allHome = false;
            if (u->aiTarget == camp) anyHome = true;
        }
        // After decision 6 the countdown stands at 6000 - 6000 = 0, and yet that decision still
        // keeps everyone at home. The seventh must stay at 0 and not go below; its targets are
        // free and are not checked.
        EXPECT_EQ(b->switchCountdown, std::max(0, 6000 - 1000 * decision)) << decision;
        if (decision <= 6) {
            EXPECT_TRUE(allHome) << decision;
            EXPECT_TRUE(anyHome) << decision;
        }
    }
    harness->Release();
}


TEST_F(BattleAiRules, TheAttackerGivesUpObjectTargetsAndWithdrawsOnlyWhenClearlyBeaten) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& allRound = *ai.Behaviour(10);
    CBtlAlgoCommon& wait = *ai.Behaviour(12);
    std::vector<AiPost> posts;
    ai.SetPostObserver([](void* user, const AiPost& p) { static_cast<std::vector<AiPost>*>(user)->push_back(p); }, &posts);
    // Side 0 beaten: a handful of troops against a full army.
    for (BtlNode* n = harness->Units().GetUnitList(0)->Head(); n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        u->troops = 1;
        u->aiFlags = 0;
    }
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) static_cast<CUnitFormation*>(n->item)->troops = 60000;
    // The totals of both sides are set to match the units, so that a judgement by totals and one
    // by units come to the same result.
    S().totalTroops = {100, 200000};
    // A map code of -1 stands for the castle's own code, which is put in when the row runs.
    struct Row {
        int32_t mapCode, playerMask, kind, tick;
        int32_t flag;   // noObjectTargets after the decision (-1: unchanged from 7)
        bool withdraws;
    };
    const Row rows[] = {
        {45, 0, 0, 2000, 0, false},   // a demo battlefield: 0
        {-1, 1, 0, 2000, 1, false},   // the player's side keeps 1
        {-1, 0, 0, 999, 0, false},    // too early: object targets are given up, no withdrawal
        {-1, 0, 1, 2000, 0, false},   // not a battle of the strategic game
        {-1, 0, 0, 1000, 7, true},    // withdraws, the flag unchanged
    };
    // Kept because the rows write over the code in the map information; the part after the loop
    // puts it back.
    const int32_t code = ai.mapInfo->mapCode;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tick);
        posts.clear();
        ai.mapInfo->mapCode = r.mapCode >= 0 ? r.mapCode : code;
        S().playerSideMask = static_cast<uint8_t>(r.playerMask);
        S().kind = r.kind;
        S().tickCount = r.tick;
        // 7 is neither of the values the rule writes, so a flag that was left alone can be told
        // from one set to 0 or 1.
        allRound.noObjectTargets = 7;
        allRound.AfterOrders(0);
        EXPECT_EQ(allRound.noObjectTargets, r.flag);
        // Read before the waiting behaviour runs below, so a withdrawal is counted only if
        // behaviour 10 posted it.
        const bool withdrew = std::any_of(posts.begin(), posts.end(), [](const AiPost& p) { return p.kind == kCmdWithdraw && p.args[0] == 0; });
        EXPECT_EQ(withdrew, r.withdraws);
        wait.noObjectTargets = 7;
        wait.AfterOrders(0);
        EXPECT_EQ(wait.noObjectTargets, 0) << "waiting keeps its object targets";
    }
    // Not beaten: the flag is set.
    ai.mapInfo->mapCode = code;
    // The map, the player mask and the kind are those of the row that withdrew, and its tick still
    // stands. Only the strengths are turned round, so they alone decide the different outcome.
    S().playerSideMask = 0;
    S().kind = 0;
    S().totalTroops = {200000, 100};
    for (BtlNode* n = harness->Units().GetUnitList(0)->Head(); n; n = n->next) static_cast<CUnitFormation*>(n->item)->troops = 60000;
    allRound.noObjectTargets = 0;
    allRound.AfterOrders(0);
    EXPECT_EQ(allRound.noObjectTargets, 1);
    ai.SetPostObserver(nullptr, nullptr);
    harness->Release();
}

// The attacker's fort assignment sends a free unit to a listed fort only when
// the fort lies nearer than four fifths of the unit's reach x 1024, or than
// 600,000 when that is more; the nearest such fort is taken.
TEST_F(BattleAiRules, TheFortAssignmentReachesOnlyFortsWithinItsRange) {
    BtlAlgoManager& ai = Start();
    CBtlAlgoCommon& offence = *ai.Behaviour(10);
    // The assignment is called directly and not through a decision, so the behaviour is prepared
    // by hand first.
    offence.Init(S().mapCode, &ai.World());
    CBtlObjManager& objects = harness->Objects();
    CBtlObjFort* near = objects.forts[2];
    CBtlObjFort* far = objects.forts[3];
    ASSERT_TRUE(near && far);
    CUnitFormation& u = *static_cast<CUnitFormation*>(harness->Units().GetUnitList(0)->Head()->item);
    // sent says whether the unit gets the near fort as its target. The limit itself does not count
    // as in range: 600000 fails where 599000 passes, and 819200 fails where 819000 passes.
    struct Row {
        int32_t reach, distance;  // to the near fort, straight along x
        uint32_t aiFlags;
        bool sent;
    };
    const Row rows[] = {
        {400, 599000, 0, true},     // 400 x 4096 / 5 = 327,680: the floor of 600,000 holds
        {400, 600000, 0, false},
        {0, 599000, 0, true},       // a reach of 0 counts as 1
        {1000, 819000, 0, true},    // 1000 x 4096 / 5 = 819,200
        {1000, 819200, 0, false},
        {2000, 1638000, 0, true},   // 1,638,400
        {2000, 1638400, 0, false},
        {2000, 1000, kAiFixed, false},  // a fixed unit is never sent
        {2000, 1000, kAiKeep, true},    // a kept order keeps its timer
    };
    // The rows move this fort about, so its place is kept and given back at the end.
    const Vec2 farAt = far->position;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.reach << " at " << r.distance << " flags " << r.aiFlags);
        // The far fort stands farther than every range of the table.
        far->position = {near->position.x - 3000000, near->position.y};
        u.sightRange = r.reach;
        u.position = {near->position.x + r.distance, near->position.y};
        u.aiFlags = r.aiFlags;
        u.aiTarget = nullptr;
        // An odd value to start from, which shows whether the assignment touched the timer.
        u.aiTimer = 77;
        BtlList free, forts;
        free.Add(0, &u, false);
        // Both forts are on the list, the far one out of range, so a wrong choice would show up as
        // a wrong target and not just as a missing one.
        forts.Add(0, far, false);
        forts.Add(0, near, false);
        offence.AssignAgainstGates(0, free, forts);
        EXPECT_EQ(u.aiTarget, r.sent ? near : nullptr);
        // A unit that is sent is taken off the free list, so that no later assignment step can
        // give it a second target. One that is not sent has to stay there.
        EXPECT_EQ(free.Empty(), r.sent);
        // A sent unit gets a fresh timer of 10000, unless it was keeping its order: then the 77
        // stays, although the target is set all the same.
        EXPECT_EQ(u.aiTimer, r.sent && !(r.aiFlags & kAiKeep) ? 10000 : 77);
        free.Clear();
        forts.Clear();
    }
    // Both in range: the nearer fort is taken, whatever the list order.
    far->position = {near->position.x + 500000, near->position.y};
    // The unit is now 200000 from the near fort and 300000 from the other. Both are inside even
    // the floor of 600000, so only the comparison between the two can decide.
    u.position = {near->position.x + 200000, near->position.y};
    u.aiFlags = 0;
    for (const bool farFirst : {true, false}) {
        u.aiTarget = nullptr;
        BtlList free, forts;
        free.Add(0, &u, false);
        forts.Add(0, farFirst ? far : near, false);
        forts.Add(0, farFirst ? near : far, false);
        offence.AssignAgainstGates(0, free, forts);
        EXPECT_EQ(u.aiTarget, near) << farFirst;
        free.Clear();
        forts.Clear();
    }
    far->position = farAt;
    harness->Release();
}

TEST_F(BattleAiRules, RetreatingUnitsNeverJoinTheSortie) {
    BtlAlgoManager& ai = Start();
    auto& b = static_cast<CBtlAlgoDefenceSuicide&>(*ai.Behaviour(7));
    ai.type[1] = 7;
    b.ownUnits.Clear();
    std::vector<CUnitFormation*> mine;
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        u->attackType = 1;  // fast
        u->aiFlags = 0;
        b.ownUnits.Add(0, u, false);
        mine.push_back(u);
    }
    ASSERT_GE(mine.size(), 2u);
    // One unit of the list is made to retreat. The others are the control group: same side, same
    // attack type, no flag.
    mine[0]->aiFlags = kAiRetreating;
    // A route to rally on.
    b.rallyObject = &ai.mapInfo->routes[kAiRoutes];
    // An empty route would give nobody a place to rally at, and the check on the retreating unit
    // would then prove nothing.
    ASSERT_GT(b.rallyObject->count, 0);
    // Cleared first, so that any move point found afterwards was set by the sortie.
    for (CUnitFormation* u : mine) ai.World().movePoint[static_cast<std::size_t>(u->unitIndex)] = nullptr;
    b.Sortie(1, true);
    EXPECT_EQ(ai.World().movePoint[static_cast<std::size_t>(mine[0]->unitIndex)], nullptr) << "the retreating unit";
    int32_t rallied = 0;
    for (std::size_t i = 1; i < mine.size(); ++i)
        rallied += ai.World().movePoint[static_cast<std::size_t>(mine[i]->unitIndex)] != nullptr ? 1 : 0;
    // At least one other unit must have joined. Otherwise the missing move point of the retreating
    // unit could simply mean that no sortie took place.
    EXPECT_GT(rallied, 0);
    b.ownUnits.Clear();
    harness->Release();
}


TEST_F(BattleAiRules, DeploymentFollowsTheDefendersBehaviourAndKeepsThePlayersPlacements) {
    BtlAlgoManager& ai = Start();
    CBtlObjManager& objects = harness->Objects();
    // The deployment writes its codes into the setup it is given. A copy is used so that *setup
    // stays as the battle was started from it.
    BattleSetup placed = *setup;
    // Placement codes are stored by entry and not by unit: 0 is no placement, 1 the camp, and 2 to
    // 7 the forts 0 to 5, hence the + 2 below.
    auto codesOfSide1 = [&](const BattleSetup& s) {
        std::vector<int32_t> codes;
        for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next)
            codes.push_back(s.entryPlacement[static_cast<const CUnitFormation*>(n->item)->entryIndex]);
        return codes;
    };
    // Type 0 takes the stronghold nearest the defender's camp; without strongholds the camp.
    ai.type[1] = 0;
    // 6 is the answer for no stronghold at all, one past the last fort index, so the result has to
    // be compared with 6 before it is used as an index.
    const int32_t nearest = NearestStronghold(objects, objects.headquartersBySide[1]->position);
    ASSERT_LT(nearest, 6);
    AutoDeployDefenders(placed, ai, true, true);
    for (int32_t c : codesOfSide1(placed)) EXPECT_EQ(c, nearest + 2);
    // The forts are only hidden for the next checks and put back from this copy, as the placing
    // further down needs them again.
    const std::array<CBtlObjFort*, 6> forts = objects.forts;
    objects.forts.fill(nullptr);
    EXPECT_EQ(NearestStronghold(objects, {0, 0}), 6);
    AutoDeployDefenders(placed, ai, true, true);
    for (int32_t c : codesOfSide1(placed)) EXPECT_EQ(c, 1);
    objects.forts = forts;
    // Ruler slots left out (the player placed them): their codes stay.
    S().firstRulerSlot = 10;
    // 5 is neither the camp's code nor 0, so an entry that was passed over can be told from one
    // that was written.
    for (int e = 0; e < kBattleEntries; ++e) placed.entryPlacement[e] = 5;
    ai.type[1] = 4;  // any other type: the camp
    // The first false leaves out the armies in the ruler slots. Slot 10 is the first ruler slot
    // here, so its units keep their 5 and the other defenders get the camp.
    AutoDeployDefenders(placed, ai, false, true);
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) {
        const auto* u = static_cast<const CUnitFormation*>(n->item);
        EXPECT_EQ(placed.entryPlacement[u->entryIndex], u->armySlot == 10 ? 5 : 1) << u->unitIndex;
    }
    // Placing: every unit with a code stands on its object's formation places.
    for (int e = 0; e < kBattleEntries; ++e) placed.entryPlacement[e] = 0;
    // Only the defenders get a code; all other entries stay 0 and are not to be placed.
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next)
        placed.entryPlacement[static_cast<const CUnitFormation*>(n->item)->entryIndex] = nearest + 2;
    PlaceDeployedUnits(placed, harness->Units(), objects);
    int32_t k = 0;
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next, ++k) {
        const auto* u = static_cast<const CUnitFormation*>(n->item);
        const CBtlObjFort* f = objects.forts[static_cast<std::size_t>(nearest)];
        // k counts the units in list order, and each takes the next place of the ring. The fort's
        // own position is accepted as well, for a place the unit cannot stand on.
        EXPECT_TRUE(u->position == f->ring[k] || u->position == f->position) << k;
    }
    harness->Release();
}

// Behaviour 1 sends the defenders to the points whose strongholds the routes
// marked for a garrison, in point order, unit by unit round the list; without
// a marked stronghold everyone stays in the camp.
TEST_F(BattleAiRules, TheCounterDefenceDeploysToThePointsOfMarkedStrongholds) {
    // The entries are copied before Start, which makes the units from them.
    for (int e = 62; e <= 64; ++e) setup->entries[e] = setup->entries[60];  // five defenders
    BtlAlgoManager& ai = Start();
    CBtlObjManager& objects = harness->Objects();
    ai.type[1] = 1;
    // The castle's points that carry a stronghold, in point order.
    std::vector<int32_t> fortOfPoint;
    for (const AiPoint& p : ai.mapInfo->points)
        if (p.valid && p.object && p.object->GetKind() == kBtlObjFort)
            fortOfPoint.push_back(static_cast<const CBtlObjFort*>(p.object)->index);
    // The castle has forts 0 to 3 on its points in just this order, and forts 4 and 5 on none.
    // Both facts are used by the rows below, so they are checked first.
    ASSERT_EQ(fortOfPoint, (std::vector<int32_t>{0, 1, 2, 3}));
    std::vector<int32_t> unitNumbers;
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next)
        unitNumbers.push_back(static_cast<const CUnitFormation*>(n->item)->unitIndex);
    ASSERT_EQ(unitNumbers, (std::vector<int32_t>{16, 17, 18, 19, 20}));
    struct Row {
        const char* name;
        std::array<int32_t, 6> marks;
        std::array<int32_t, 5> codes;  // of units 16-20 (entries 60-64)
    };
    // Worked example for three points: the marks on forts 0, 1 and 3 give the codes 2, 3 and 5.
    // Unit 16 has 16 mod 3 = 1 and takes the second, 3; unit 17 has 2 and takes 5; unit 18 has 0
    // and takes 2; then it goes round again.
    const Row rows[] = {
        {"the analysis's marks: forts 2 and 3", {0, 0, 2, 1, 0, 0}, {4, 5, 4, 5, 4}},
        {"one marked point takes everyone", {1, 0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}},
        {"three points: unit number mod 3", {1, 1, 0, 1, 0, 0}, {3, 5, 2, 3, 5}},
        {"marked strongholds on no point", {0, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 1}},
        {"no mark: the camp", {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The marks set by the analysis are written over, so each row depends on nothing but its
        // own numbers.
        for (std::size_t i = 0; i < 6; ++i) objects.forts[i]->garrisonPriority = static_cast<uint8_t>(r.marks[i]);
        BattleSetup placed = *setup;
        AutoDeployDefenders(placed, ai, true, true);
        for (int e = 0; e < 5; ++e)
            EXPECT_EQ(placed.entryPlacement[60 + e], r.codes[static_cast<std::size_t>(e)]) << "entry " << 60 + e;
    }
    harness->Release();
}

// Placing eleven defenders on one object: the first ten take its formation
// places 0 to 9 in entry order and the eleventh shares place 9.
TEST_F(BattleAiRules, AnEleventhUnitOnOneObjectSharesTheLastFormationPlace) {
    for (int e = 63; e <= 70; ++e) setup->entries[e] = setup->entries[60];  // slot 10 full, five in slot 11
    Start();
    std::vector<const CUnitFormation*> byEntry;
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next)
        byEntry.push_back(static_cast<const CUnitFormation*>(n->item));
    ASSERT_EQ(byEntry.size(), 11u);
    // The unit list need not be in entry order, but the places are handed out by entry, so the
    // units are sorted before they are compared with the places.
    std::sort(byEntry.begin(), byEntry.end(),
              [](const CUnitFormation* a, const CUnitFormation* b) { return a->entryIndex < b->entryIndex; });
    BattleSetup placed = *setup;
    for (const CUnitFormation* u : byEntry) placed.entryPlacement[u->entryIndex] = 1;
    const CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[1];
    ASSERT_NE(camp, nullptr);
    // If the last two places were the same, the test could not tell the tenth place from the
    // ninth.
    ASSERT_NE(camp->guard[8], camp->guard[9]);
    PlaceDeployedUnits(placed, harness->Units(), harness->Objects());
    for (std::size_t k = 0; k < byEntry.size(); ++k) {
        // The index stops at 9: k = 10, the eleventh unit, is compared with the same place as k =
        // 9.
        const Vec2 place = camp->guard[std::min<std::size_t>(k, 9)];
        EXPECT_TRUE(byEntry[k]->position == place || byEntry[k]->position == camp->position) << "unit " << k;
    }
    EXPECT_EQ(byEntry[9]->position, byEntry[10]->position);
    harness->Release();
}

// The routes mark the forts the defender garrisons: the analysis gives a standing
// fort on a route its point's last-phase weight, and the hand-out of behaviour 3
// deals the units over the marked forts, the highest fort index first.
TEST_F(BattleAiRules, TheGarrisonHandOutDealsTheUnitsOverTheFortsTheRoutesMark) {
    // Five defending units: two more in the camp army; the small forts stand.
    setup->entries[63] = setup->entries[60];
    setup->entries[64] = setup->entries[61];
    // The field values are the state the objects start the battle with. Forts 2 and 3 have to
    // stand for the analysis to mark them, which the second row below undoes for fort 3 with a
    // value of 0.
    for (int i = 4; i < 9; ++i) setup->fieldValue[i] = 50;
    struct MarkRow {
        int32_t brokenValue;  // field value of fort 3
        std::array<int32_t, 6> marks;
    };
    // The castle's two small forts outside the walls (2 and 3) stand on routes
    // with the weights 2 and 1; the large forts and forts 4 and 5 are on none.
    for (const MarkRow& r : {MarkRow{50, {0, 0, 2, 1, 0, 0}}, MarkRow{0, {0, 0, 2, 0, 0, 0}}}) {
        // The marks are worked out during Start, so each row needs a new start and its own
        // Release. Changing the value afterwards would come too late.
        setup->fieldValue[5] = r.brokenValue;
        Start();
        for (int i = 0; i < 6; ++i) {
            const CBtlObjFort* f = harness->Objects().forts[static_cast<std::size_t>(i)];
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->garrisonPriority, r.marks[static_cast<std::size_t>(i)])
                << "fort " << i << " field value " << r.brokenValue;
        }
        harness->Release();
    }
    setup->fieldValue[5] = 50;
    BtlAlgoManager& ai = Start();
    CBtlObjManager& objects = harness->Objects();
    ai.type[1] = 3;
    std::map<int32_t, int32_t> entryOfUnit;
    for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) {
        const auto* u = static_cast<const CUnitFormation*>(n->item);
        entryOfUnit[u->unitIndex] = u->entryIndex;
    }
    // Makes sure there are five defenders with different unit numbers, as the codes below are
    // given for five entries.
    ASSERT_EQ(entryOfUnit.size(), 5u);
    struct HandOutRow {
        const char* name;
        std::array<int32_t, 6> marks;
        int32_t fort4Type;
        std::array<int32_t, 5> codes;  // of entries 60-64
    };
    // Quotas 3 and 2 over the list (3, 2); the fort with the larger quota, then
    // the higher index, takes the unit of the highest entry in its army.
    const HandOutRow rows[] = {
        {"forts 2 and 3", {0, 0, 2, 1, 0, 0}, 8, {4, 5, 4, 5, 5}},
        {"the value only decides membership", {0, 0, 200, 1, 0, 0}, 8, {4, 5, 4, 5, 5}},
        {"a decoration fort never garrisons", {0, 0, 2, 1, 9, 0}, 9, {4, 5, 4, 5, 5}},
        {"one fort takes everyone", {0, 0, 0, 0, 0, 1}, 8, {7, 7, 7, 7, 7}},
        {"no marked fort: the camp", {0, 0, 0, 0, 0, 0}, 8, {1, 1, 1, 1, 1}},
        {"three forts", {0, 1, 0, 1, 0, 1}, 8, {3, 5, 7, 5, 7}},
    };
    // Traced for forts 2 and 3 with quotas 2 and 3: entry 64 goes to fort 3, which leaves 2 and 2.
    // The tie goes to the higher index, so 63 goes to fort 3 too. Then 62 goes to fort 2, 61 to
    // fort 3 on the next tie, and 60 to fort 2. As codes, from entry 60 on, that is 4, 5, 4, 5, 5.
    for (const HandOutRow& r : rows) {
        SCOPED_TRACE(r.name);
        for (std::size_t i = 0; i < 6; ++i) objects.forts[i]->garrisonPriority = static_cast<uint8_t>(r.marks[i]);
        // Type 9 is the decoration fort. In its row fort 4 has the highest mark of all and is
        // still given nobody.
        objects.forts[4]->fortType = r.fort4Type;
        BattleSetup placed = *setup;
        AutoDeployDefenders(placed, ai, true, true);
        for (int e = 0; e < 5; ++e)
            EXPECT_EQ(placed.entryPlacement[60 + e], r.codes[static_cast<std::size_t>(e)]) << "entry " << 60 + e;
    }
    // The type is put back to 8, the value that the other rows use.
    objects.forts[4]->fortType = 8;
    harness->Release();
}

}  // namespace
