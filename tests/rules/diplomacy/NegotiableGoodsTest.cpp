// Negotiable goods lists on the eight-city ring: treasures to demand and
// their order, secret plans a force can take up, techniques to raise and to
// learn with their priority orders, the troop, food and gold needs, the
// prisoners to recover and the force's own treasures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "rules/diplomacy/NegotiableGoods.h"
#include "tests/rules/NegotiationWorld.h"

namespace {

class NegotiableGoods : public NegotiationWorld {
protected:
    template <std::size_t N>
    static std::vector<int32_t> Head(const std::array<int32_t, N>& a, int32_t n) {
        return n < 0 ? std::vector<int32_t>{} : std::vector<int32_t>(a.begin(), a.begin() + n);
    }
    CItem& SkillItem(int id, int force, int skill, int worth) {
        CItem& t = Treasure(id, force, worth);
        t.Set(ItemField::grantedSkill, skill);
        return t;
    }
};

TEST_F(NegotiableGoods, ItemsToDemandAndTheirOrder) {
    Person(0).SetSkill(5, 1);  // force 0 has skill 5 already
    SkillItem(10, 1, 7, 20);
    SkillItem(11, 2, 5, 90);
    Treasure(12, 1, 50).Set(ItemField::effectValue, 5);
    SkillItem(13, 2, 8, 20);
    Treasure(14, 1, 60).Set(ItemField::effectKind, 4);
    Treasure(15, 1, 70).Set(ItemField::effectValue, 2);  // no skill, small effect: not wanted
    SkillItem(16, 0, 1, 80);                             // own treasure
    SkillItem(17, 1, 2, 80).Set(ItemField::state, 0);    // hidden
    CItem& life = Treasure(18, 1, 40);
    life.Set(ItemField::effectKind, 6);
    life.Set(ItemField::effectValue, 5);
    SkillItem(178, 1, 2, 99);  // the seal is never demanded
    SkillItem(19, -1, 3, 99);  // nobody's

    std::array<int32_t, 300> out{};
    const int32_t n = ListItemsToDemand(*db, 0, -1, out);
    EXPECT_EQ(Head(out, n), (std::vector<int32_t>{10, 13, 11, 14, 12, 18}));
    EXPECT_EQ(Head(out, ListItemsToDemand(*db, 0, 2, out)), (std::vector<int32_t>{13, 11}));
    db->SetProgress(ProgressField::lifespanMode, 2);
    EXPECT_EQ(Head(out, ListItemsToDemand(*db, 0, 1, out)), (std::vector<int32_t>{10, 14, 12}));
    EXPECT_EQ(ListItemsToDemand(*db, 30, -1, out), 0);
}

TEST_F(NegotiableGoods, ForceItemsAndRewards) {
    Treasure(3, 1, 1);
    Treasure(9, 1, 1).Set(ItemField::itemKind, 22);
    Treasure(4, 2, 1);
    std::array<int32_t, 300> out{};
    EXPECT_EQ(Head(out, ListForceItems(*db, out, 1)), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(Head(out, ListForceItemsForReward(*db, 1, out)), (std::vector<int32_t>{3}));
}

TEST_F(NegotiableGoods, SecretPlansToTakeUp) {
    std::array<int32_t, 60> out{};
    EXPECT_EQ(ListSecretPlansToTakeUp(*db, 0, out), 60);
    Force(0).AddSecretPlan(3);
    Force(0).AddSecretPlan(4);
    std::vector<int32_t> all;
    for (int32_t j = 0; j < 60; ++j)
        if (j != 3 && j != 4) all.push_back(j);
    EXPECT_EQ(Head(out, ListSecretPlansToTakeUp(*db, 0, out)), all);
    // One empty slot while a plan is being developed: none.
    CActionUnit& unit = *db->GetActionUnitElement().Slot(5);
    unit.Set(ActionUnitField::command, kCommandDevelopHisaku);
    unit.Set(ActionUnitField::target, 9);
    Force(0).Set(ForceField::hisakuDevActionUnit, 5);
    EXPECT_EQ(ListSecretPlansToTakeUp(*db, 0, out), 0);
    // Two empty slots: every plan but the held one and the one in development.
    Force(0).RemoveSecretPlan(4);
    all.clear();
    for (int32_t j = 0; j < 60; ++j)
        if (j != 3 && j != 9) all.push_back(j);
    EXPECT_EQ(Head(out, ListSecretPlansToTakeUp(*db, 0, out)), all);
    Force(0).AddSecretPlan(4);
    Force(0).AddSecretPlan(5);
    Force(0).Set(ForceField::hisakuDevActionUnit, -1);
    EXPECT_EQ(ListSecretPlansToTakeUp(*db, 0, out), 0);  // all three slots held
    EXPECT_EQ(ListSecretPlansToTakeUp(*db, 30, out), 0);
}

TEST_F(NegotiableGoods, TechniquesToRaiseAndToLearn) {
    for (int j : {0, 2, 5}) Force(0).Set(ForceField::techLimits, 3, j);
    Force(0).Set(ForceField::techLevels, 3, 0);  // at its cap
    Force(0).Set(ForceField::techLevels, 1, 2);
    Force(1).Set(ForceField::techLevels, 1, 2);
    Force(1).Set(ForceField::techLevels, 2, 5);
    CActionUnit& unit = *db->GetActionUnitElement().Slot(6);
    unit.Set(ActionUnitField::command, kCommandResearch);
    unit.Set(ActionUnitField::target, 5);
    Force(0).Set(ForceField::researchActionUnit, 6);
    std::array<int32_t, 22> out{};
    EXPECT_EQ(Head(out, ListTechniquesToRaise(*db, out, 0)), (std::vector<int32_t>{2}));
    const int32_t n = ListTechniquesToLearn(*db, out, 0, -1);
    std::vector<int32_t> learn = Head(out, n);
    std::sort(learn.begin(), learn.end());
    EXPECT_EQ(learn, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(Head(out, ListTechniquesToLearn(*db, out, 0, 1)), (std::vector<int32_t>{5}));  // 2 is not behind
}

TEST_F(NegotiableGoods, TechniquePriorityOrders) {
    Force(0).Set(ForceField::techLevels, 2, 1);
    std::array<int32_t, 5> ids = {5, 8, 0, 1, 2};
    SortTechniquesByPriority(*db, 0, ids);
    // First order: group members (0, 1, 2) first, lower value first, equal values higher id first.
    EXPECT_EQ(ids, (std::array<int32_t, 5>{2, 0, 1, 8, 5}));
    // A stronger bordering player force without a treaty: the second order (2 and 5 outside the group).
    Force(1).Set(ForceField::isPlayer, 1);
    City(2).Set(CityField::troops, 5000);
    ids = {5, 8, 0, 1, 2};
    SortTechniquesByPriority(*db, 0, ids);
    EXPECT_EQ(ids, (std::array<int32_t, 5>{8, 0, 1, 5, 2}));
    // A long treaty with it keeps the first order.
    Alliance(0, 1, 12);
    ids = {5, 8, 0, 1, 2};
    SortTechniquesByPriority(*db, 0, ids);
    EXPECT_EQ(ids, (std::array<int32_t, 5>{2, 0, 1, 8, 5}));
}

TEST_F(NegotiableGoods, TroopNeeds) {
    Param(687, 1000);
    Param(485, 100);
    struct Case {
        const char* name;
        int32_t troops, food, ignoreCap, expected;
    };
    const Case cases[] = {
        {"over the troop cap", 2000, 2500, 0, 0},
        {"cap ignored", 2000, 2500, 1, 1},
        {"upkeep eats all food", 2000, 2000, 1, 0},
        {"city nearly full", 999950, 2000000, 1, 0},
        {"city room exactly 100", 999899, 2000000, 1, 1},
        {"under the cap", 1000, 1001, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        City(0).Set(CityField::troops, c.troops);
        District(0).Set(DistrictField::food, c.food);
        EXPECT_EQ(ForceNeedsTroops(*db, 0, c.ignoreCap), c.expected);
    }
    EXPECT_EQ(ForceNeedsTroops(*db, 30, 1), 0);
}

// The shortfalls read the district's real gold balance and food income, so
// the boundaries are placed from those two figures.
TEST_F(NegotiableGoods, FoodAndGoldShortfalls) {
    Param(364, 2);
    Param(365, 1000);
    City(0).Set(CityField::troops, 2000);
    City(0).Set(CityField::facilitySlotCount, 10);  // a city with room earns gold and food
    const int32_t income = NegotiationQuery::DistrictFoodIncome(*db, 0);
    const int32_t balance = NegotiationQuery::DistrictGoldBalance(*db, 0);
    ASSERT_GT(income, 0);
    // Food: 2000 eaten - income x 2 - food.
    District(0).Set(DistrictField::food, 2000 - income * 2);
    EXPECT_EQ(ForceLacksFood(*db, 0), 0);
    District(0).Set(DistrictField::food, 2000 - income * 2 - 1);
    EXPECT_EQ(ForceLacksFood(*db, 0), 1);
    // Gold: 1000 - balance x 2 - gold.
    District(0).Set(DistrictField::gold, 1000 - balance * 2);
    EXPECT_EQ(ForceLacksGold(*db, 0), 0);
    District(0).Set(DistrictField::gold, 1000 - balance * 2 - 1);
    EXPECT_EQ(ForceLacksGold(*db, 0), 1);
    District(0).Set(DistrictField::viceroy, 20);  // the ruler leads no district
    EXPECT_EQ(ForceLacksFood(*db, 0), 0);
    EXPECT_EQ(ForceLacksGold(*db, 0), 0);
}

// The prisoners come back in the order of the officer sort, which looks at
// them from the ruler (whom he likes) and from the ruler's district (which
// skills the force lacks).
TEST_F(NegotiableGoods, PrisonersToRecover) {
    Param(300, 0);
    Imprison(21, 0, 2);  // held by force 1, brings a skill force 0 lacks
    Person(21).SetSkill(3, 1);
    Imprison(22, 0, 4);  // held by force 2, liked by the ruler
    Person(0).Set(PersonField::liked, 22, 0);
    Imprison(23, 0, 3);  // nothing to recommend him
    Imprison(24, 1, 5);  // an officer of force 1
    std::array<int32_t, 1300> out{};
    // The ruler's liking ranks first, then the missing skill.
    ASSERT_EQ(ListPrisonersToRecover(*db, 0, out, -1), 2);
    EXPECT_EQ(Head(out, 2), (std::vector<int32_t>{22, 21}));
    // Without the liking, the officer who brings the missing skill leads the
    // one who only owns a treasure, although his id is the higher one.
    Person(0).Set(PersonField::liked, -1, 0);
    Person(21).SetSkill(3, 0);
    Treasure(40, -1, 10).SetOwnerIdRaw(21);
    Person(22).SetSkill(3, 1);
    ASSERT_EQ(ListPrisonersToRecover(*db, 0, out, -1), 2);
    EXPECT_EQ(Head(out, 2), (std::vector<int32_t>{22, 21}));
    EXPECT_EQ(ListPrisonersToRecover(*db, 0, out, 1), 1);
    EXPECT_EQ(out[0], 21);
    // The treasury test refuses everybody.
    Param(300, 1000);
    EXPECT_EQ(ListPrisonersToRecover(*db, 0, out, -1), 0);
}

}  // namespace
