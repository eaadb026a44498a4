// Searches and recruitments on a small synthetic world: nothing to find, gold
// and treasure only with skill 5, a hidden officer found, a dead target named
// by a recruitment, the narrator's cues before the player's news, and the
// shuffle of treasure lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Item.h"
#include "rules/core/SeededRandom.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/Recruitment.h"
#include "strategy/CommandDialogService.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

// Runs search and recruit commands through ExecuteUnitCommand and checks the result record of the
// facility the acting officer works at, along with the records, messages and sounds the command
// changes. A test arranges the world first, since the outcome depends on skills, parameters and
// who is hidden in the city, then builds a facility and a unit that names it. The unit stays in
// use after a run, so tests that wait for a favourable draw execute the same unit again after
// changing the progress record. Derived fixtures change the world or share one scenario, and the
// last test checks the treasure shuffle alone.
constexpr FieldSpec kPeopleResultState = Bits(1, 12, 16).Max(15);
constexpr FieldSpec kPeopleResultValue = Word(2).Range(-1, 999999);

class PeopleActions : public TurnWorld {
protected:
    // The world options are a constructor argument so that a derived fixture can run the same
    // set-up on another world. The default is the small one.
    explicit PeopleActions(WorldOptions options = SmallWorldOptions(6, 3)) : TurnWorld(std::move(options)) {}
    void SetUp() override {
        // The base set-up has to come first, because the steps after it use the service slot, the
        // database and the first city it prepares.
        TurnWorld::SetUp();
        oldDialogs = SetCommandDialogService(&dialogs);
        // Nothing hidden and nothing lying in the first city.
        for (int32_t i = City(city).GetOfficerCount(CityOfficerList::Undiscovered); i-- > 0;)
            if (const CPerson* p = City(city).GetOfficer(CityOfficerList::Undiscovered, i))
                City(city).RemoveOfficerFromList(CityOfficerList::Undiscovered, p->GetId());
    }
    void TearDown() override {
        // The installed service is a member of this fixture, so the former one goes back before
        // the fixture is destroyed. Otherwise the global pointer would refer to a dead object.
        SetCommandDialogService(oldDialogs);
        TurnWorld::TearDown();
    }
    // The result record has the same index as the facility, so a facility number is all a test
    // needs. The first element is the kind of result and the second its value, whose meaning
    // depends on the kind: an amount of gold for 13, an item id for 10, a person id for 8, 9 and
    // 12.
    std::array<int32_t, 2> ResultOf(int32_t f) {
        const CResult& r = *db->GetResultElement().GetResult(static_cast<uint32_t>(f));
        return {r.Get(kPeopleResultState), r.Get(kPeopleResultValue)};
    }
    CScriptedCommandDialogService dialogs;
    ICommandDialogService* oldDialogs = nullptr;
};

TEST_F(PeopleActions, ASearchWithNothingThereRecordsKind3AndStays) {
    const int32_t f = Facility(6, 0, officers[0]);
    std::array<int32_t, 300> items{};
    // Asserts the precondition: SetUp removes hidden officers but not treasures, so a lying item
    // would make kind 3 the wrong expectation.
    ASSERT_EQ(ListUnownedItemsInCity(*db, items, city), 0);
    const int32_t unit = MakeUnit(kCommandSearch, officers[0], -1, 0, -1, f);
    const int32_t goldBefore = District(OwnDistrict()).Get(DistrictField::gold);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    EXPECT_TRUE(Unit(unit)->InUse());
    EXPECT_EQ(ResultOf(f)[0], 3);
    EXPECT_EQ(District(OwnDistrict()).Get(DistrictField::gold), goldBefore);
}

TEST_F(PeopleActions, WithoutSkill5NoGoldAndNoTreasure) {
    // Both gold parameters are at 100 from the start, so the later change of outcome comes from
    // the skill and not from a raised chance.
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
    // Runs the same unit a second time. Only the officer's skill has changed since the first run,
    // and the result record is overwritten with the new outcome.
    ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    EXPECT_EQ(ResultOf(f)[0], 13);
    // The recorded value is the gold found, so the district must have grown by that amount: with
    // 500 before and a value of 30, it holds 530.
    EXPECT_EQ(District(OwnDistrict()).Get(DistrictField::gold), goldBefore + ResultOf(f)[1]);
}

TEST_F(PeopleActions, ARecruitmentOfADeadTargetTellsThePlayerAndClearsTheTarget) {
    // The news is meant for a player, so the recruiting force is made one. A computer force's find
    // in the tests below leaves the message list empty.
    Force(0).Set(ForceField::isPlayer, 1);
    const int32_t target = OfficerOf(1);
    Person(target).Set(PersonField::status, 5);
    const int32_t f = Facility(6, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandRecruit, officers[0], target, 0, -1, f);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    // The target is compared through the field's own none test instead of a literal, so the check
    // does not depend on how an empty target is stored.
    EXPECT_TRUE(IsFieldNone(ActionUnitField::target, Unit(unit)->Get(ActionUnitField::target)));
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(Head(messages.entries[0].text), "10155");
    EXPECT_EQ(ResultOf(f)[0], 7);
}

TEST_F(PeopleActions, AHiddenOfficerIsFoundAndTheAiTakesHimWhenHeAgrees) {
    // Three officers of force 2 hide in the first city.
    std::vector<int32_t> hidden;
    // OfficerOf is asked anew in each round. The officer moved before no longer belongs to force
    // 2, so the next call gives another one, and the count of 3 after the loop confirms it.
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
    // One search may find nobody, so up to 12 are tried, stopping at kind 8 (found) or 9 (found
    // and joined). The draws are seeded from the game state, which is why the progress record
    // changes before each try.
    for (int turn = 0; turn < 12 && ResultOf(f)[0] != 8 && ResultOf(f)[0] != 9; ++turn) {
        db->GetProgressRecord()[0] = static_cast<uint8_t>(turn + 1);  // another month's draws
        ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    }
    const std::array<int32_t, 2> r = ResultOf(f);
    ASSERT_TRUE(r[0] == 8 || r[0] == 9) << r[0];
    ASSERT_NE(std::find(hidden.begin(), hidden.end(), r[1]), hidden.end());
    const CPerson& found = Person(r[1]);
    // Both outcomes are legitimate, depending on whether he agrees. Kind 9 must leave him serving
    // the searcher's force, kind 8 must leave him free, and in both cases he stays in the searched
    // city.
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

// The world leaves some treasures lying unowned in cities: a worker with
// skill 5 searching such a city finds one for his force (kind 10).
TEST_F(PeopleActions, ATreasureLyingInTheCityIsFoundWithSkill5) {
    int32_t where = -1, worker = -1;
    std::array<int32_t, 300> items{};
    // Takes the first held city that has an unowned item and a serving officer who is neither a
    // ruler nor busy with a unit. Both loops stop once worker is set, so where and worker belong
    // together.
    for (int32_t c = 0; c < 6 && worker < 0; ++c) {
        if (City(c).GetForceId() < 0 || ListUnownedItemsInCity(*db, items, c) == 0) continue;
        for (int id = 0; id < 1500 && worker < 0; ++id)
            if (Person(id).IsServing() && Person(id).GetCityId() == c && !Person(id).IsRuler() &&
                !Person(id).HasActionUnit())
                worker = id, where = c;
    }
    ASSERT_GE(worker, 0) << "the world has a treasure lying in a held city with an officer there";
    const int32_t n = ListUnownedItemsInCity(*db, items, where);
    // Only the first n entries were filled by the call, and the array is reused later, so the ids
    // are copied out before the search.
    const std::vector<int32_t> lying(items.begin(), items.begin() + n);
    const int32_t force = City(where).GetForceId();
    // Skill 5 is switched on and the other nineteen off, so no other skill can take part in the
    // result.
    for (int s = 0; s < 20; ++s) Person(worker).SetSkill(s, s == 5 ? 1 : 0);
    Person(worker).Set(PersonField::intelligence, 100);
    // The index is not advanced: each removal shrinks the list, so position 0 holds the next
    // officer until the count reaches 0. SetUp empties only the fixture's first city, and this
    // city may be another.
    for (int i = 0; i < City(where).GetOfficerCount(CityOfficerList::Undiscovered);)  // nothing hidden to find first
        City(where).RemoveOfficerFromList(CityOfficerList::Undiscovered,
                                          City(where).GetOfficer(CityOfficerList::Undiscovered, i)->GetId());
    SetParam(342, 0);  // no gold before the treasure
    SetParam(375, 0);
    const int32_t f = Facility(6, 0, worker, where);
    const int32_t unit = MakeUnit(kCommandSearch, worker, -1, 0, -1, f);
    for (int turn = 0; turn < 24 && ResultOf(f)[0] != 10; ++turn) {
        db->GetProgressRecord()[0] = static_cast<uint8_t>(turn + 1);
        ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    }
    ASSERT_EQ(ResultOf(f)[0], 10);
    const int32_t found = ResultOf(f)[1];
    ASSERT_NE(std::find(lying.begin(), lying.end(), found), lying.end());
    const CItem& item = *db->GetItemElement().GetItem(static_cast<uint32_t>(found));
    EXPECT_EQ(item.Get(ItemField::ownerForceId), force);
    // The found item now has an owner, so the list of unowned ones is exactly one shorter. This
    // also shows that no second treasure was taken along the way.
    EXPECT_EQ(ListUnownedItemsInCity(*db, items, where), n - 1);
}

// The command world hides an officer in every city with a search facility:
// that facility's worker, searching his own city, finds one of them.
class SearchedCities : public PeopleActions {
protected:
    // Uses the command world in place of the small one; the inherited SetUp still empties the
    // hidden list of the first city.
    SearchedCities() : PeopleActions(CommandWorldOptions()) {}
};

TEST_F(SearchedCities, ASearchAtTheWorldsFacilityFindsAHiddenOfficer) {
    int32_t where = -1, facility = -1, worker = -1;
    for (int32_t c = 0; c < 40 && worker < 0; ++c) {
        // The first city is skipped because SetUp has emptied its hidden list. Cities without an
        // owner or without anyone hidden are of no use either.
        if (c == city || City(c).GetForceId() < 0 || City(c).GetOfficerCount(CityOfficerList::Undiscovered) == 0) continue;
        // A city has twelve house slots, stored one city after the other, so slot 5 of city 3 is
        // house 3 * 12 + 5 = 41.
        for (int32_t s = 0; s < 12 && facility < 0; ++s) {
            CHouse& h = House(c * 12 + s);
            if (!h.IsEmpty() && h.GetHouseKind() == 6 && h.Get(HouseField::buildState) != 0) facility = c * 12 + s;
        }
        if (facility < 0) continue;
        for (int id = 0; id < 1500 && worker < 0; ++id)
            if (Person(id).IsServing() && Person(id).GetCityId() == c && !Person(id).IsRuler() &&
                !Person(id).HasActionUnit())
                worker = id, where = c;
        // Forgets the facility when its city has no free officer. The slot loop runs only while
        // facility is negative, so a kept number would be paired with a worker from a later city.
        if (worker < 0) facility = -1;
    }
    ASSERT_GE(worker, 0) << "a held city with a search facility, someone hidden and an officer to search";
    // The ids are noted before the search, because the officer who is found leaves this list.
    std::vector<int32_t> hidden;
    for (int i = 0; i < City(where).GetOfficerCount(CityOfficerList::Undiscovered); ++i)
        hidden.push_back(City(where).GetOfficer(CityOfficerList::Undiscovered, i)->GetId());
    // House and worker refer to each other, so both sides are set. Setting one alone would leave
    // the two records in disagreement.
    House(facility).SetWorkerId(worker);
    Person(worker).Set(PersonField::house, facility);
    Person(worker).Set(PersonField::intelligence, 100);
    const int32_t unit = MakeUnit(kCommandSearch, worker, -1, 0, -1, facility);
    for (int turn = 0; turn < 24 && ResultOf(facility)[0] != 8 && ResultOf(facility)[0] != 9; ++turn) {
        db->GetProgressRecord()[0] = static_cast<uint8_t>(turn + 1);
        ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    }
    const std::array<int32_t, 2> r = ResultOf(facility);
    ASSERT_TRUE(r[0] == 8 || r[0] == 9) << r[0];
    ASSERT_NE(std::find(hidden.begin(), hidden.end(), r[1]), hidden.end());
    EXPECT_FALSE(Person(r[1]).IsUndiscovered());
    EXPECT_EQ(Person(r[1]).GetCityId(), where);
    EXPECT_EQ(City(where).GetOfficerCount(CityOfficerList::Undiscovered), static_cast<int32_t>(hidden.size()) - 1);
}

// The narrator tells the player of a notable officer found by a computer
// force: cue 52, then 10138 when he refuses, 10144 when he joins.
class NarratedFind : public PeopleActions {
protected:
    void Run(bool agrees);
};

// Plays one find by force 0, a computer force, while force 1 is the player who hears of it. The
// two variants differ only in the hidden officer's attitude, which decides both the result kind
// and the message.
void NarratedFind::Run(bool agrees) {
    Force(1).Set(ForceField::isPlayer, 1);
    SetParam(298, 1000);  // no refusal for the distance to the ruler
    // A treasury that carries another stipend whatever the gold balance rule
    // installed (the game rules' balance of this district is negative).
    SetParam(301, 100);
    SetParam(300, 0);
    const int32_t o = OfficerOf(2, 0);
    ASSERT_GE(o, 0);
    MoveOfficer(*db, 1, o, -1, city, 1, 1, 1, -1);
    Person(o).Set(PersonField::leadership, 95);
    // The narrator speaks of notable officers only, so this is asserted before the search;
    // otherwise a missing message would not point to its cause.
    ASSERT_TRUE(Person(o).IsNotable());
    // Liking the searcher's ruler makes him join, while having force 0 noted as the force he
    // refused makes him decline.
    if (agrees)
        Person(o).Set(PersonField::liked, ruler, 0);
    else
        Person(o).Set(PersonField::refusedForce, 0);
    db->GetItemElement().GetItem(0)->Set(ItemField::ownerPersonId, o);  // room in the district
    Person(officers[0]).Set(PersonField::intelligence, 100);
    const int32_t f = Facility(6, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandSearch, officers[0], -1, 0, -1, f);
    for (int turn = 0; turn < 12 && ResultOf(f)[0] != 8 && ResultOf(f)[0] != 9; ++turn) {
        db->GetProgressRecord()[0] = static_cast<uint8_t>(turn + 1);
        ExecuteUnitCommand(table, *db, Unit(unit), nullptr);
    }
    EXPECT_EQ(ResultOf(f), (std::array<int32_t, 2>{agrees ? 9 : 8, o}));
    // Compares the whole list, so a second message would fail the test as well as a wrong one.
    EXPECT_EQ(Heads(), std::vector<std::string>{agrees ? "10144" : "10138"});
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls.front().name, "PlaySoundCue");
    EXPECT_EQ(sound.calls.front().a, 52);
}

TEST_F(NarratedFind, HeRefuses) { Run(false); }
TEST_F(NarratedFind, HeJoins) { Run(true); }

// A computer force wins over an officer of the player's force: sound 22, the
// narrator's cue 50, then 10163.
TEST_F(PeopleActions, ThePlayerHearsOfHisOfficerWonOverByAnotherForce) {
    // Force 0 under plan 0 reaches the serving officers of every city; an
    // officer of force 1, the player's, is the target.
    Force(0).Set(ForceField::activeHisaku, 0);
    ASSERT_EQ(Force(0).GetActiveHisaku(), 0);
    Force(1).Set(ForceField::isPlayer, 1);
    const int32_t target = OfficerOf(1, 0);
    ASSERT_GE(target, 0);
    // Read before the command runs, because the message names the city he came from and his record
    // may name another one afterwards.
    const int32_t formerCity = Person(target).GetCityId();
    Person(target).Set(PersonField::loyalty, 0);
    Person(target).Set(PersonField::honour, 0);
    Person(target).Set(PersonField::liked, ruler, 0);
    db->GetItemElement().GetItem(0)->Set(ItemField::ownerPersonId, target);
    const int32_t f = Facility(6, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandRecruit, officers[0], target, 0, -1, f);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    EXPECT_EQ(ResultOf(f), (std::array<int32_t, 2>{12, target}));
    EXPECT_EQ(Person(target).GetForceId(), 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    // The full text is compared, not just its head, so the ruler, the officer, the force and the
    // former city must each stand in their own slot.
    EXPECT_EQ(messages.entries[0].text, "10163 | 2/0=1350 2/1=" + std::to_string(ruler) + " 2/2=" +
                                            std::to_string(target) + " 6/0=0 3/0=" + std::to_string(formerCity));
    // Other plain sounds are dropped, but sound 22 and every other kind of call stay in the order
    // they came. The comparison therefore proves that sound 22 precedes cue 50 and that no other
    // cue is played.
    std::vector<std::string> calls;
    for (const auto& call : sound.calls)
        if (call.name != "PlaySound" || call.a == 22) calls.push_back(call.name + ":" + std::to_string(call.a));
    EXPECT_EQ(calls, (std::vector<std::string>{"PlaySound:22", "PlaySoundCue:50"}));
}

TEST_F(PeopleActions, ShuffleIdsSwapsByTheSeededDraws) {
    std::vector<int32_t> ids(6);
    std::iota(ids.begin(), ids.end(), 10);
    std::vector<int32_t> expected = ids;
    // Repeats the expected swaps by hand. For six ids k runs 5, 4, 3, 2, so positions 4, 3, 2, 1
    // are swapped with the drawn ones. The draws are made before ShuffleIds runs, which works
    // because a draw depends on the state and its arguments, not on earlier calls.
    for (int32_t k = 5; k >= 2; --k) std::swap(expected[static_cast<std::size_t>(k - 1)],
                                               expected[static_cast<std::size_t>(SeededRandom(*db, k, 0, 0, 0, 0))]);
    ShuffleIds(*db, ids);
    EXPECT_EQ(ids, expected);
    // A list of one has nothing to swap and must come back unchanged.
    std::vector<int32_t> one{7};
    ShuffleIds(*db, one);
    EXPECT_EQ(one, std::vector<int32_t>{7});
}

}  // namespace
