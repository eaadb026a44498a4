// The battle council's rules: which plans a strategist can use for a force,
// the plan the council opens with, when "変更" may be pressed, the troop
// totals, the units on the six cards of a side, army names cut to fit and
// the rows of the blinking combo marker.
#include <gtest/gtest.h>

#include <string>

#include "../../SceneKit.h"
#include "battle/screen/council/CouncilRules.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "frame/text/SjisTexts.h"
#include "rules/officers/OfficerRules.h"

using namespace battle;
using namespace battle::council;

namespace {

// Fixture over the scene world whose plan costs and kinds are fixed in SetUp, so expected costs
// can be worked out through Cost(). Tests fill in setup, call Begin to start a scene from it and
// call harness->Release() when done. The council rules still see changes made to setup->strategist
// after Begin, which several tests use to remove or restore the strategist.
class CouncilRulesTest : public SceneWorld {
protected:
    void SetUp() override {
        // The base class goes first: the parameters, plan records and war used below come from it.
        SceneWorld::SetUp();
        // A plan costs its base cost less the strategist's intelligence part (no skill part).
        Param(709, 0);
        Param(711, 0);
        Param(998, 10);
        Param(984, 1);
        Param(712, 10000);
        // Plans 12, 17, 30 and 33 are battle plans with a cost; 5 is a plan of another kind.
        for (int32_t p : {5, 12, 17, 30, 33}) {
            CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
            ASSERT_NE(h, nullptr);
            h->Set(HisakuField::hisakuCategory, p == 5 ? 1 : kBattlePlanKind);
            // Base costs rise with the id (12 gives 52, 30 gives 70, 33 gives 73), so a points
            // value can be chosen that pays for one plan and not for a dearer one.
            h->Set(HisakuField::baseCost, 40 + p);
        }
        strategist = war.mainUnits.front();
    }
    // The commander of a side leads it for this force.
    int32_t ForceOfSide(int32_t side) {
        // The force is found through the side's leader; a leader id without a person gives -1,
        // which must not be handed to Force().
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(setup->leader[side]));
        return p ? p->GetForceId() : -1;
    }
    // Dereferences the lookup unchecked, so the id must name an existing force. Rows with a bad
    // force id pass it to the rule under test only.
    CForce& Force(int32_t id) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    // Writes all five slots, with -1 for an empty one, so nothing from an earlier call remains.
    void GivePlans(int32_t officer, std::array<int32_t, 5> plans) {
        for (int i = 0; i < 5; ++i) Person(officer).Set(PersonField::hisaku, plans[static_cast<std::size_t>(i)], i);
    }
    // Asks the cost rule itself, so the expectations hold whatever intelligence the chosen
    // strategist has.
    int32_t Cost(int32_t plan) { return GetHisakuCost(*db, Person(strategist), plan); }
    // A failed assertion in here returns from Begin only; the calling test runs on.
    void Begin(int32_t rulerSlot, int32_t playerSide) {
        HarnessOptions o;
        o.quick = 1;
        o.firstRulerSlot = rulerSlot;
        o.playerSide = playerSide;
        ASSERT_EQ(harness->Start(*setup, o), 1);
    }

    int32_t strategist = -1;
};

TEST_F(CouncilRulesTest, APlanIsUsableWhenTheForceCanPayWhatItCostsTheStrategist) {
    const int32_t force = ForceOfSide(0);
    ASSERT_GE(force, 0);
    // The row that is one point short sets Cost(12) - 1 points, which must not fall below zero.
    ASSERT_GT(Cost(12), 0);
    struct Row {
        const char* name;
        int32_t force, plan, points;
        bool usable;
    };
    // The first five rows have 1000 points, so a refusal comes from the force or the plan and not
    // from a lack of points. The next two rows stand on either side of the limit: a cost equal to
    // the points is still payable.
    const Row rows[] = {
        {"no force", -1, 12, 1000, false},
        {"a force id out of range", 40, 12, 1000, false},
        {"no plan", force, -1, 1000, false},
        {"a plan id out of range", force, 60, 1000, false},
        {"a plan of another kind", force, 5, 1000, false},
        {"a cost above the points", force, 12, Cost(12) - 1, false},
        {"a cost equal to the points", force, 12, Cost(12), true},
        {"points to spare", force, 12, Cost(12) + 50, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The points go to the valid force even in rows that ask about another id.
        Force(force).SetState(ForceStateField::hisakuPoints, r.points);
        EXPECT_EQ(IsBattlePlanUsable(*db, r.force, r.plan, strategist), r.usable);
    }
}

TEST_F(CouncilRulesTest, TheForcesBattlePlansAreItsSlotsThatNameBattlePlansInOrder) {
    CForce& f = Force(ForceOfSide(0));
    struct Row {
        std::array<int32_t, 3> slots, plans;
    };
    // Plans move up to close gaps and -1 fills the end: {-1, 33, -1} becomes {33, -1, -1}.
    const Row rows[] = {
        {{12, 17, 30}, {12, 17, 30}},
        {{12, 5, 30}, {12, 30, -1}},  // one slot of another kind: two plans
        {{-1, 33, -1}, {33, -1, -1}},
        {{-1, -1, -1}, {-1, -1, -1}},
        {{5, 5, 5}, {-1, -1, -1}},
    };
    for (const Row& r : rows) {
        for (int i = 0; i < 3; ++i) f.Set(ForceField::secretPlans, r.slots[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(CollectForceBattlePlans(*db, &f), r.plans) << r.slots[0] << " " << r.slots[1] << " " << r.slots[2];
    }
    EXPECT_EQ(CollectForceBattlePlans(*db, nullptr), (std::array<int32_t, 3>{-1, -1, -1}));
}

TEST_F(CouncilRulesTest, TheCouncilsSidesFollowTheSceneAndItsLedArmy) {
    EXPECT_EQ(GetCouncilPlayerSide(nullptr), -1);
    // The enemy side is 1 only against player side 0; for player side 1, and for the -1 of a
    // missing scene, it is 0.
    EXPECT_EQ(GetCouncilEnemySide(nullptr), 0);
    Begin(10, 1);
    EXPECT_EQ(GetCouncilPlayerSide(&Scene()), 1);
    EXPECT_EQ(GetCouncilEnemySide(&Scene()), 0);
    // Without a led army an ordinary battle's council stands on side 0.
    S().firstRulerSlot = S().lastRulerSlot = -1;
    // The scene was begun with player side 1, so the 0 can come only from the missing led army.
    EXPECT_EQ(GetCouncilPlayerSide(&Scene()), 0);
    EXPECT_EQ(GetCouncilEnemySide(&Scene()), 1);
    // Any other kind takes the scene's player side.
    S().kind = 3;
    EXPECT_EQ(GetCouncilPlayerSide(&Scene()), 1);
    harness->Release();
}

TEST_F(CouncilRulesTest, PracticeBattlesOpenWithTheirPlanAndOthersWithTheStrategistsFirstUsablePlan) {
    const int32_t force = ForceOfSide(0);
    // Needed by the "too dear" row: one point below the cost of 33 must still pay for 30.
    ASSERT_GT(Cost(33), Cost(30));
    // The order matters: 5 is of another kind and -1 is empty, so 33 is the first candidate
    // although 30 and 12 are cheaper.
    GivePlans(strategist, {5, -1, 33, 30, 12});
    setup->strategist[0] = strategist;
    // Plan 40 is neither a practice plan nor one the strategist holds, so a result of 40 can only
    // be the set-up's.
    setup->secretPlan[0] = 40;
    Begin(0, 0);
    struct Row {
        const char* name;
        int32_t practice, index, pointsLess;
        bool withStrategist;
        int32_t plan;
    };
    const Row rows[] = {
        {"practice 0", 1, 0, 0, true, 17},
        {"practice 1, whatever the strategist holds", 1, 1, 0, true, 12},
        {"practice 2", 1, 2, 0, true, 30},
        {"another practice keeps the set-up's", 1, 3, 0, true, 40},
        {"the strategist's first usable plan", 0, -1, 0, true, 33},
        {"33 too dear: the next usable one", 0, -1, 1, true, 30},
        {"no strategist: the set-up's", 0, -1, 0, false, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        S().practice = r.practice;
        S().practiceType = r.index;
        // Exactly the cost of 33, or one point less when the row asks for it.
        Force(force).SetState(ForceStateField::hisakuPoints, Cost(33) - r.pointsLess);
        setup->strategist[0] = r.withStrategist ? strategist : -1;
        EXPECT_EQ(CouncilInitialPlan(*db, S()), r.plan);
    }
    harness->Release();
}

TEST_F(CouncilRulesTest, ChangingThePlanNeedsAStrategistWithAUsablePlanAndTheSidesFirstArmy) {
    const int32_t force = ForceOfSide(0);
    Force(force).SetState(ForceStateField::hisakuPoints, 10000);
    GivePlans(strategist, {5, 12, -1, -1, -1});
    setup->strategist[0] = strategist;
    Begin(0, 0);
    EXPECT_TRUE(CouncilCanChangePlan(*db, S()));
    // A reinforcement army led in person.
    S().firstRulerSlot = 1;
    EXPECT_FALSE(CouncilCanChangePlan(*db, S()));
    S().firstRulerSlot = 0;
    setup->strategist[0] = -1;
    EXPECT_FALSE(CouncilCanChangePlan(*db, S())) << "no strategist";
    setup->strategist[0] = strategist;
    // Plan 12 is the only battle plan he holds, so one point short leaves him nothing usable.
    Force(force).SetState(ForceStateField::hisakuPoints, Cost(12) - 1);
    EXPECT_FALSE(CouncilCanChangePlan(*db, S())) << "no plan he can pay for";
    GivePlans(strategist, {5, -1, -1, -1, -1});
    Force(force).SetState(ForceStateField::hisakuPoints, 10000);
    EXPECT_FALSE(CouncilCanChangePlan(*db, S())) << "no battle plan";
    harness->Release();
}

TEST_F(CouncilRulesTest, ThePlanPanelShowsThePointsBeforeAndAfterTheCost) {
    const int32_t force = ForceOfSide(0);
    Force(force).SetState(ForceStateField::hisakuPoints, 500);
    setup->strategist[0] = strategist;
    Begin(0, 0);
    int32_t points = -1, after = -1;
    ASSERT_TRUE(CouncilPlanPoints(*db, S(), 12, points, after));
    EXPECT_EQ(points, 500);
    EXPECT_EQ(after, 500 - Cost(12));
    EXPECT_FALSE(CouncilPlanPoints(*db, S(), -1, points, after)) << "no plan";
    EXPECT_FALSE(CouncilPlanPoints(*db, S(), 60, points, after)) << "a plan out of range";
    setup->strategist[0] = -1;
    EXPECT_FALSE(CouncilPlanPoints(*db, S(), 12, points, after)) << "no strategist";
    harness->Release();
}

// Side 0: five units in its main army, four in a reinforcement army.
class CouncilUnitsTest : public CouncilRulesTest {
protected:
    void SetUp() override {
        CouncilRulesTest::SetUp();
        ASSERT_EQ(setup->entries[0].used, 1);
        // Copied before the loop below clears the used flags, so each entry made from it counts as
        // used.
        first = setup->entries[0];
        for (int e = 0; e < 12; ++e) setup->entries[e].used = 0;
        // Entry 5 stays unused: entries 0 to 4 give the five units of army slot 0, and 6 to 9 the
        // four of army slot 1.
        for (int e : {0, 1, 2, 3, 4, 6, 7, 8, 9}) setup->entries[e] = OneEntry();
    }
    BattleUnitEntry OneEntry() const { return first; }
    BattleUnitEntry first{};
};

TEST_F(CouncilUnitsTest, TheTroopTotalsAreTheGroupsTroopsWithEachSidesReserveInItsMainArmy) {
    Begin(0, 0);
    int32_t troops = 100;
    std::array<int64_t, 4> expected{};
    for (int32_t side = 0; side < 2; ++side)
        for (BtlNode* n = harness->Units().GetUnitList(side)->Head(); n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            u->troops = troops;
            // Groups are ordered side 0 main, side 0 reinforcements, side 1 main, side 1
            // reinforcements. Army slot 1 on side 0 goes to index 1, slot 10 on side 1 to index 2.
            // Each unit has a different troop count, so one added to the wrong group shows.
            expected[static_cast<std::size_t>(2 * side + (u->armySlot % 10 != 0 ? 1 : 0))] += troops;
            troops += 100;
        }
    // Different reserves for the two sides, so swapping them would show.
    S().reservePool = {7000, 90};
    expected[0] += 7000;
    expected[2] += 90;
    ASSERT_GT(expected[1], 0) << "side 0 has reinforcements";
    EXPECT_EQ(SumCouncilTroops(&harness->Units(), S()), expected);
    // Without units the reserves are not counted either: all four totals are zero although the
    // pools hold 7000 and 90.
    EXPECT_EQ(SumCouncilTroops(nullptr, S()), (std::array<int64_t, 4>{}));
    harness->Release();
}

TEST_F(CouncilUnitsTest, TheCardsShowTheToggledGroupInListOrderAtMostSix) {
    Begin(0, 0);
    const UnitManager* units = &harness->Units();
    EXPECT_TRUE(SideHasReinforcementUnit(units, 0));
    EXPECT_FALSE(SideHasReinforcementUnit(units, 1));
    EXPECT_EQ(CouncilCountSideUnits(units, 0), 9);
    // An empty card becomes -1, which lets one comparison check both the units' armies and where
    // the empty cards stand.
    auto slotsOf = [](const std::array<CUnitFormation*, 6>& cards) {
        std::vector<int32_t> v;
        for (const CUnitFormation* u : cards) v.push_back(u ? u->armySlot : -1);
        return v;
    };
    EXPECT_EQ(slotsOf(CouncilCardUnits(units, 0, 0)), (std::vector<int32_t>{0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(slotsOf(CouncilCardUnits(units, 0, 1)), (std::vector<int32_t>{1, 1, 1, 1, -1, -1}));
    harness->Release();
    // Eight reinforcements in two armies: the first six in list order.
    for (int e = 6; e < 14; ++e) setup->entries[e] = OneEntry();
    Begin(0, 0);
    // The second Begin started a new scene, so the unit manager is fetched again.
    units = &harness->Units();
    std::vector<int32_t> listed;
    for (BtlNode* n = units->GetUnitList(0)->Head(); n; n = n->next) {
        const auto* u = static_cast<const CUnitFormation*>(n->item);
        if (u->armySlot != 0) listed.push_back(u->unitIndex);
    }
    // More than the six cards can hold, so the cut is really tested.
    ASSERT_EQ(listed.size(), 8u);
    const auto cards = CouncilCardUnits(units, 0, 1);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        ASSERT_NE(cards[i], nullptr);
        EXPECT_EQ(cards[i]->unitIndex, listed[i]);
    }
    EXPECT_EQ(CouncilCardUnits(nullptr, 0, 0)[0], nullptr);
    harness->Release();
}

TEST(CouncilArmyNameTest, ANameLongerThanTwelveBytesIsCutToTenAndGetsAnEllipsis) {
    struct Row {
        std::string name, shown;
    };
    const std::string kanji = "\x88\xa4";  // one double-byte character
    // The ellipsis takes two bytes, so a name cut at ten is twelve bytes long again. In the third
    // row the character would fill bytes 10 and 11, so only nine bytes are kept before the
    // ellipsis.
    const Row rows[] = {
        {"abcdefghijkl", "abcdefghijkl"},           // 12 bytes: as it is
        {"abcdefghijklm", "abcdefghij" + std::string(SJ("…"))},  // 13 bytes
        // A double-byte character across the tenth byte is left out whole.
        {"abcdefghi" + kanji + "xy", "abcdefghi" + std::string(SJ("…"))},
        {kanji + kanji + kanji + kanji + kanji + kanji + "a", kanji + kanji + kanji + kanji + kanji + SJ("…")},
        {"", ""},
    };
    for (const Row& r : rows) {
        std::array<char, 20> field{};
        std::copy(r.name.begin(), r.name.end(), field.begin());
        // The suffix is added after the cut and outside the limit; an empty name shows the suffix
        // alone.
        EXPECT_EQ(FormatArmyName(field), r.shown + SJ("軍")) << r.name;
    }
    // A field without a terminator reads its whole length.
    std::array<char, 4> full{'a', 'b', 'c', 'd'};
    EXPECT_EQ(FormatArmyName(full), std::string("abcd") + SJ("軍"));
}

TEST(CouncilMarkerTest, TheComboMarkerGrowsFromTheBottomThenShrinksFromTheTop) {
    constexpr int32_t H = 110;
    struct Row {
        int32_t counter;
        bool strategist;
        MarkerRows rows;
    };
    // In these rows k is the counter less 44, and products are taken before the integer division:
    // 4 * 110 / 8 is 55, not 4 * 13. At k = 7 the lowest 96 rows show, from source row 14. For a
    // card at k = 15 the height is 110 - 33 - 96 = -19, so nothing is shown; the strategist's
    // marker ends the same way at -8.
    const Row table[] = {
        {0, false, {false, 0, 0, 0, 0}},
        {43, false, {false, 0, 0, 0, 0}},
        {44, false, {false, 3, 3, H, 0}},            // k = 0: nothing yet
        {51, false, {true, 3, 3, H - 7 * H / 8, 7 * H / 8}},  // k = 7
        {52, false, {true, 3, H / 8 - 20 + 5, 0, H - 33}},    // k = 8: 5 pixels lower
        {53, false, {true, 3, 2 * H / 8 - 20, 0, H - 33 - H / 8 - 1}},  // k = 9: one row fewer
        {59, false, {false, 3, 8 * H / 8 - 20, 0, H - 33 - 7 * H / 8}},  // k = 15: nothing left
        {52, true, {true, 3, 3, 0, H - 22}},
        {56, true, {true, 3, 4 * H / 8 + 3, 0, H - 22 - 4 * H / 8}},
        {59, true, {false, 3, 7 * H / 8 + 3, 0, H - 22 - 7 * H / 8}},
    };
    for (const Row& r : table) {
        const MarkerRows m = CouncilMarkerRows(r.counter, H, r.strategist);
        SCOPED_TRACE(testing::Message() << r.counter << (r.strategist ? " strategist" : " card"));
        EXPECT_EQ(m.shown, r.rows.shown);
        // Up to counter 44 only the shown flag is checked. The hidden rows at 59 go on, so their
        // positions and negative heights are compared too.
        if (!r.rows.shown && r.counter < 45) continue;
        EXPECT_EQ(m.x, r.rows.x);
        EXPECT_EQ(m.y, r.rows.y);
        EXPECT_EQ(m.srcY, r.rows.srcY);
        EXPECT_EQ(m.h, r.rows.h);
    }
}

}  // namespace
