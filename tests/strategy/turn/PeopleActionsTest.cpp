// Searches and recruitments on a small synthetic world: nothing to find, gold
// and treasure only with skill 5, a hidden officer found, a dead target named
// by a recruitment, and the shuffle of treasure lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "data/ActionUnit.h"
#include "data/Item.h"
#include "rules/core/SeededRandom.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/Recruitment.h"
#include "strategy/CommandDialogService.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

constexpr FieldSpec kResultState = Bits(1, 12, 16).Max(15);
constexpr FieldSpec kResultValue = Word(2).Range(-1, 999999);

class PeopleActions : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        oldDialogs = SetCommandDialogService(&dialogs);
        // Nothing hidden and nothing lying in the first city.
        for (int32_t i = City(city).GetOfficerCount(CityOfficerList::Undiscovered); i-- > 0;)
            if (const CPerson* p = City(city).GetOfficer(CityOfficerList::Undiscovered, i))
                City(city).RemoveOfficerFromList(CityOfficerList::Undiscovered, p->GetId());
    }
    void TearDown() override {
        SetCommandDialogService(oldDialogs);
        TurnWorld::TearDown();
    }
    std::array<int32_t, 2> ResultOf(int32_t f) {
        const CResult& r = *db->GetResultElement().GetResult(static_cast<uint32_t>(f));
        return {r.Get(kResultState), r.Get(kResultValue)};
    }
    CScriptedCommandDialogService dialogs;
    ICommandDialogService* oldDialogs = nullptr;
};

TEST_F(PeopleActions, ASearchWithNothingThereRecordsKind3AndStays) {
    const int32_t f = Facility(6, 0, officers[0]);
    std::array<int32_t, 300> items{};
    ASSERT_EQ(ListUnownedItemsInCity(*db, items, city), 0);
    const int32_t unit = MakeUnit(kCommandSearch, officers[0], -1, 0, -1, f);
    const int32_t goldBefore = District(OwnDistrict()).Get(DistrictField::gold);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    EXPECT_TRUE(Unit(unit)->InUse());
    EXPECT_EQ(ResultOf(f)[0], 3);
    EXPECT_EQ(District(OwnDistrict()).Get(DistrictField::gold), goldBefore);
}

TEST_F(PeopleActions, WithoutSkill5NoGoldAndNoTreasure) {
    SetParam(342, 100);
    SetParam(375, 100);
    const int32_t f = Facility(6, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandSearch, officers[0], -1, 0, -1, f);
    const int32_t goldBefore = District(OwnDistrict()).Get(DistrictField::gold);
    ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    EXPECT_EQ(District(OwnDistrict()).Get(DistrictField::gold), goldBefore);
    EXPECT_NE(ResultOf(f)[0], 13);
    EXPECT_NE(ResultOf(f)[0], 10);
    // With skill 5 and a certain chance, gold is found.
    Person(officers[0]).SetSkill(5, 1);
    ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    EXPECT_EQ(ResultOf(f)[0], 13);
    EXPECT_EQ(District(OwnDistrict()).Get(DistrictField::gold), goldBefore + ResultOf(f)[1]);
}

TEST_F(PeopleActions, ARecruitmentOfADeadTargetTellsThePlayerAndClearsTheTarget) {
    Force(0).Set(ForceField::isPlayer, 1);
    const int32_t target = OfficerOf(1);
    Person(target).Set(PersonField::status, 5);
    const int32_t f = Facility(6, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandRecruit, officers[0], target, 0, -1, f);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    EXPECT_TRUE(IsFieldNone(ActionUnitField::target, Unit(unit)->Get(ActionUnitField::target)));
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(Head(messages.entries[0].text), "10155");
    EXPECT_EQ(ResultOf(f)[0], 7);
}

TEST_F(PeopleActions, AHiddenOfficerIsFoundAndTheAiTakesHimWhenHeAgrees) {
    // Three officers of force 2 hide in the first city.
    std::vector<int32_t> hidden;
    for (int n = 0; n < 3; ++n) {
        const int32_t o = OfficerOf(2, 0);
        ASSERT_GE(o, 0);
        MoveOfficer(*db, 1, o, -1, city, 1, 1, 1, -1);
        ASSERT_EQ(Person(o).GetStatus(), 1);
        hidden.push_back(o);
    }
    ASSERT_EQ(City(city).GetOfficerCount(CityOfficerList::Undiscovered), 3);
    Person(officers[0]).Set(PersonField::intelligence, 100);
    const int32_t f = Facility(6, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandSearch, officers[0], -1, 0, -1, f);
    for (int turn = 0; turn < 12 && ResultOf(f)[0] != 8 && ResultOf(f)[0] != 9; ++turn) {
        db->GetProgressRecord()[0] = static_cast<uint8_t>(turn + 1);  // another month's draws
        ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    }
    const std::array<int32_t, 2> r = ResultOf(f);
    ASSERT_TRUE(r[0] == 8 || r[0] == 9) << r[0];
    ASSERT_NE(std::find(hidden.begin(), hidden.end(), r[1]), hidden.end());
    const CPerson& found = Person(r[1]);
    if (r[0] == 9) {
        EXPECT_EQ(found.GetForceId(), 0);
        EXPECT_TRUE(found.IsServing());
    } else {
        EXPECT_TRUE(found.IsFree());
    }
    EXPECT_EQ(found.GetCityId(), city);
    EXPECT_TRUE(messages.entries.empty());  // an AI force's find is silent
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(PeopleActions, ShuffleIdsSwapsByTheSeededDraws) {
    std::vector<int32_t> ids(6);
    std::iota(ids.begin(), ids.end(), 10);
    std::vector<int32_t> expected = ids;
    for (int32_t k = 5; k >= 2; --k) std::swap(expected[static_cast<std::size_t>(k - 1)],
                                               expected[static_cast<std::size_t>(SeededRandom(*db, k, 0, 0, 0, 0))]);
    ShuffleIds(*db, ids);
    EXPECT_EQ(ids, expected);
    std::vector<int32_t> one{7};
    ShuffleIds(*db, one);
    EXPECT_EQ(one, std::vector<int32_t>{7});
}

}  // namespace
