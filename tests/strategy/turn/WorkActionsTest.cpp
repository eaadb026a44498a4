// Commands worked at facilities on a small synthetic world: facility work and
// its result records, manufacture under secret plan 23 and up to a full store,
// research to its end with the first-to-reach bonus and the announcements,
// and the stratagem's result kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Military.h"
#include "data/RuleTables.h"
#include "rules/core/SmallRules.h"
#include "graphics/text/EnumNames.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

// Sets officers to work at facilities of a small test world, runs their units and compares what is
// left behind: the return code, the facility's result record, the force, city and technology
// values, and the recorded messages, pictures and sounds. A test first builds the facility, then
// the unit that works there, then sets the values that matter, and runs either one unit or the
// whole district walk. The facility id links the steps, since the result record is looked up by
// it. Research adds a fixture that levels the technology table first, so that points and pictures
// depend only on what the test sets.
constexpr FieldSpec kResultState = Bits(1, 12, 16).Max(15);
constexpr FieldSpec kResultValue = Word(2).Range(-1, 999999);
constexpr FieldSpec kResultExtra = Word(3).Range(-1, 999999);
// The tests use these three fields as the kind that can withhold the bonus, the highest level a
// force has reached so far, and the selector of the completion picture.
constexpr const FieldSpec& kTechKind = TechnologyField::lineage;
constexpr const FieldSpec& kTechHighest = TechnologyField::sharedLevel;
constexpr const FieldSpec& kTechPicture = TechnologyField::troopType;

class WorkActions : public TurnWorld {
protected:
    // The facility id is also the index of its result record, so it must be the id of a facility
    // that was really made.
    CResult& Result(int32_t facility) { return *db->GetResultElement().GetResult(static_cast<uint32_t>(facility)); }
    // Order: state, value, extra. The meaning of the last two depends on the work: a manufacture
    // gives product and amount made, a research under way gives technology and turns left.
    std::array<int32_t, 3> ResultOf(int32_t facility) {
        return {Result(facility).Get(kResultState), Result(facility).Get(kResultValue), Result(facility).Get(kResultExtra)};
    }
    // A facility whose design yields the output type.
    int32_t OutputFacility(int32_t type, int slot, int32_t worker) {
        const int32_t f = Facility(4, slot, worker);
        // The output is set on the design record and not on the facility, so a second call with
        // another type also changes what facilities of this design made earlier yield.
        CHouseDesign& d = *db->GetHouseDesignElement().GetHouseDesign(20);
        d.Set(HouseDesignField::productKind, type);
        d.Set(HouseDesignField::baseOutput, 400);
        d.Set(HouseDesignField::relatedAbility, 2);
        return f;
    }
    // Force 1 holds the plan and names force 0, whose officers do the work, as its target. The
    // rebuild comes last so that it works from both new values.
    void PutUnderPlan(int32_t plan) {
        Force(1).Set(ForceField::activeHisaku, plan);
        Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
        db->GetForceElement().RebuildHisakuEffects();
    }
    CTechnology& Tech(int32_t k) { return *db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(k)); }
};

// --- facility work --------------------------------------------------------------------------------

TEST_F(WorkActions, ADestroyedFacilityCancelsItsUnit) {
    const int32_t f = Facility(0, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandRaiseGold, officers[0], -1, 0, -1, f);
    // The design is taken away only after the unit was formed, so the unit finds its workplace
    // gone when it is run. It must then free itself and leave the officer in the city without a
    // unit.
    SetFacilityDesign(-1, House(f));
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandNothing);
    EXPECT_FALSE(Unit(unit)->InUse());
    EXPECT_EQ(Person(officers[0]).GetCityId(), city);
    EXPECT_FALSE(Person(officers[0]).HasActionUnit());
}

TEST_F(WorkActions, ForcePointsStopAt9999AndTheRecordShowsWhatWasAdded) {
    const int32_t f = OutputFacility(3, 0, officers[0]);
    Person(officers[0]).Set(PersonField::intelligence, 100);
    const int32_t unit = MakeUnit(kCommandFame, officers[0], -1, 0, -1, f);
    // One point under the cap: whatever the work yields, only 9999 - 9998 = 1 can be added, and
    // the record must show that 1 and not the full yield.
    Force(0).Set(ForceField::credit, 9998);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 9999);
    EXPECT_EQ(ResultOf(f)[0], 2);
    EXPECT_EQ(ResultOf(f)[1], 1);
    EXPECT_TRUE(Unit(unit)->InUse());  // a standing order
}

// The same unit runs twice, without and then with the skill, so the skill alone explains the
// change from state 2 to 3 and from 100 to 101 points.
TEST_F(WorkActions, GoldWorkWithSkill2RecordsKind3AndAPoint) {
    const int32_t f = OutputFacility(0, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandRaiseGold, officers[0], -1, 0, -1, f);
    Force(0).Set(ForceField::credit, 100);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(ResultOf(f)[0], 2);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 100);
    Person(officers[0]).SetSkill(2, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(ResultOf(f)[0], 3);
    // The extra value stays 0 although a point was gained; the point shows only in the force's
    // credit.
    EXPECT_EQ(ResultOf(f)[2], 0);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 101);
}

// --- manufacture -------------------------------------------------------------------------------------

TEST_F(WorkActions, Plan23BlocksProductsWithoutTechnology9) {
    // The technology-9 value is the level less parameter 806 (not below 0) under plan 23.
    struct Case {
        int32_t product, tech, lowering;
        bool blocked;
    };
    // After the lowering, product 1 needs at least level 3, product 0 at least level 1, and
    // product 2 needs nothing. So {1, 5, 3} leaves 5 - 3 = 2 and is blocked, {1, 6, 3} leaves 3
    // and passes, and {0, 1, 5} stops at 0 and is blocked.
    const Case cases[] = {{1, 2, 0, true},  {1, 3, 0, false}, {0, 0, 0, true},  {0, 1, 0, false}, {2, 0, 0, false},
                          {1, 5, 3, true},  {1, 6, 3, false}, {0, 3, 3, true},  {0, 4, 3, false}, {0, 1, 5, true},
                          {2, 0, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.product) + " " + std::to_string(c.tech) + " " + std::to_string(c.lowering));
        SetParam(806, c.lowering);
        PutUnderPlan(23);
        Force(0).Set(ForceField::isPlayer, 1);
        // The value comes before the index: technology 9 is set to level c.tech.
        Force(0).Set(ForceField::techLevels, c.tech, 9);
        const int32_t f = Facility(3, 0, officers[0]);
        messages.entries.clear();
        const int32_t unit = MakeUnit(kCommandMakeWeapons, officers[0], c.product, 3, -1, f);
        // A blocked product returns kCommandDone as well, so only the unit's end and message 10998
        // tell the two outcomes apart.
        EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
        EXPECT_EQ(Unit(unit)->InUse(), !c.blocked) << c.product << " " << c.tech;
        EXPECT_EQ(Heads(), c.blocked ? std::vector<std::string>{"10998"} : std::vector<std::string>{});
        if (c.blocked) {
            ASSERT_EQ(messages.entries.size(), 1u);
            EXPECT_TRUE(messages.entries[0].text.ends_with(std::string(" t0=") + GetSpecialTroopName(c.product)))
                << messages.entries[0].text;
        }
        // A product that passes still has turns left and keeps its unit. It is released here
        // because the next case puts the same officer to work in the same slot.
        if (Unit(unit)->InUse()) Unit(unit)->Release();
    }
}

TEST_F(WorkActions, AManufactureWithTurnsLeftRecordsKind3WithNoAmount) {
    const int32_t f = Facility(3, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandMakeWeapons, officers[0], 4, 3, -1, f);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    // One of the three turns is used up: state 3, product 4 as the value, and an amount of 0
    // because nothing is finished yet.
    EXPECT_EQ(ResultOf(f), (std::array<int32_t, 3>{3, 4, 0}));
    EXPECT_EQ(Unit(unit)->Get(ActionUnitField::turnsLeft), 2);
}

TEST_F(WorkActions, AFullStoreStopsTheMakerAndTheOtherMakersOfThatProduct) {
    const int32_t f1 = Facility(3, 0, officers[0]);
    const int32_t f2 = Facility(3, 1, officers[1]);
    // The store holds 500, so the single piece the first maker finishes fills it.
    City(city).SetAmount(0, 499);
    const int32_t first = MakeUnit(kCommandMakeWeapons, officers[0], 0, 1, -1, f1);
    // With four turns left this unit cannot end by finishing its own batch; if it is gone after
    // the walk, the full store ended it.
    const int32_t second = MakeUnit(kCommandMakeWeapons, officers[1], 0, 4, -1, f2);
    ExecuteDueDistrictCommands(table, *db, 0, nullptr);
    EXPECT_EQ(City(city).GetAmount(0), 500);
    EXPECT_EQ(ResultOf(f1)[0], 4);
    EXPECT_FALSE(Unit(first)->InUse());
    // The second maker lost his product and ended with the district walk.
    EXPECT_FALSE(Unit(second)->InUse());
    EXPECT_EQ(Person(officers[1]).GetCityId(), city);
}

TEST_F(WorkActions, ThePlayerHearsTheStoreIsFullWithTheProductsName) {
    Force(0).Set(ForceField::isPlayer, 1);
    const int32_t f = Facility(3, 0, officers[0]);
    City(city).SetAmount(1, 499);
    MakeUnit(kCommandMakeWeapons, officers[0], 1, 1, -1, f);
    ExecuteDueDistrictCommands(table, *db, 0, nullptr);
    EXPECT_EQ(City(city).GetAmount(1), 500);
    // Exactly one message is expected, and the assertion stops the test before entries[0] is read
    // from an empty list.
    ASSERT_EQ(Heads(), std::vector<std::string>{"10999"});
    EXPECT_EQ(messages.entries[0].text, "10999 | 2/0=" + std::to_string(officers[0]) + " 2/1=" + std::to_string(ruler) +
                                            " t0=" + GetSpecialTroopName(1));
    EXPECT_EQ(messages.entries[0].officer, &Person(officers[0]));
}

// State 4 also appears when the store fills up, but here there is room left, so the unit stays in
// use and begins the next batch.
TEST_F(WorkActions, ABatchRestartsWithTheMakersTurns) {
    const int32_t f = Facility(3, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandMakeWeapons, officers[0], 0, 1, -1, f);
    const int32_t before = City(city).GetAmount(0);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(ResultOf(f), (std::array<int32_t, 3>{4, 0, 1}));
    EXPECT_EQ(City(city).GetAmount(0), before + 1);
    EXPECT_TRUE(Unit(unit)->InUse());
    // The new number of turns is not fixed by the test; it only must not be negative.
    EXPECT_GE(Unit(unit)->Get(ActionUnitField::turnsLeft), 0);
}

// --- research ---------------------------------------------------------------------------------------------

class Research : public WorkActions {
protected:
    // Uses officers[0] and slot 0 each time, so an earlier research must have ended before the
    // next call. It returns the unit and keeps the facility's id in the field for ResultOf.
    int32_t Start(int32_t k, int32_t turns) {
        const int32_t f = Facility(6, 0, officers[0]);
        const int32_t unit = MakeUnit(kCommandResearch, officers[0], k, turns, -1, f);
        facility = f;
        return unit;
    }
    void SetUp() override {
        WorkActions::SetUp();
        // Forces 0 to 2 start level in all 35 technologies, at 0 with a limit of 5, so who reaches
        // a level first is decided by the test alone.
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < 35; ++k) {
                Force(f).Set(ForceField::techLevels, 0, k);
                Force(f).Set(ForceField::techLimits, 5, k);
            }
        // These are the technologies researched below. A highest level of 0 makes any level count
        // as new, and kind 0 does not withhold the bonus.
        for (const int32_t k : {2, 3, 9}) {
            Tech(k).Set(kTechKind, 0);
            Tech(k).Set(kTechHighest, 0);
            Tech(k).Set(kTechPicture, 0);
        }
        // The bonus is the new level times this value: 7 for level 1, 21 for level 3.
        SetParam(610, 7);
    }
    // Not a usable id until Start has run.
    int32_t facility = -1;
};

TEST_F(Research, AtTheMaximumTheCommandEndsWithTheNotice) {
    Force(0).Set(ForceField::isPlayer, 1);
    // Level 0 with a limit of 0 is already the maximum, so the command breaks off at once even
    // though three turns are left.
    Force(0).Set(ForceField::techLimits, 0, 2);
    const int32_t unit = Start(2, 3);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandBrokenOff);
    EXPECT_FALSE(Unit(unit)->InUse());
    EXPECT_EQ(Heads(), (std::vector<std::string>{"10128"}));
}

TEST_F(Research, TurnsShowOnTheFacilityAndTheLastRaisesTheLevel) {
    const int32_t unit = Start(2, 2);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    // State 3, technology 2, and 2 - 1 = 1 turn left.
    EXPECT_EQ(ResultOf(facility), (std::array<int32_t, 3>{3, 2, 1}));
    Force(0).Set(ForceField::credit, 10);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(ResultOf(facility)[0], 4);
    EXPECT_EQ(Force(0).Get(ForceField::techLevels, 2), 1);
    EXPECT_EQ(Tech(2).Get(kTechHighest), 1);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 17);  // first to level 1: 1 x P610
    EXPECT_FALSE(Unit(unit)->InUse());
    EXPECT_TRUE(messages.entries.empty());  // no player force
}

TEST_F(Research, OnlyTheFirstToALevelGetsPoints) {
    for (int k = 0; k < 3; ++k) Force(k).Set(ForceField::credit, 0);
    // Force 0 goes from 2 to 3 while the recorded highest is still 0. The bonus counts the whole
    // new level, 3 x 7 = 21, and not just the one step.
    Force(0).Set(ForceField::techLevels, 2, 2);
    const int32_t unit = Start(2, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 21);  // 3 x P610
    // Force 1 reaches level 3 second.
    Force(1).Set(ForceField::techLevels, 2, 2);
    const int32_t other = OfficerOf(1);
    // The facility stands in the other officer's own city, as he does not serve in the test's main
    // city. The highest level is 3 by now, so his level 3 is no longer new.
    const int32_t otherUnit = MakeUnit(kCommandResearch, other, 2, 1, -1, Facility(6, 0, other, Person(other).GetCityId()));
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(otherUnit), nullptr), kCommandDone);
    EXPECT_EQ(Force(1).Get(ForceField::techLevels, 2), 3);
    EXPECT_EQ(Force(1).Get(ForceField::credit), 0);
}

// The kind withholds only the points; the level still rises to 1.
TEST_F(Research, Kind4NeverGivesTheBonus) {
    Tech(2).Set(kTechKind, 4);
    Force(0).Set(ForceField::credit, 0);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(Start(2, 1)), nullptr), kCommandDone);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 0);
    EXPECT_EQ(Force(0).Get(ForceField::techLevels, 2), 1);
}

TEST_F(Research, ThePictureSelector15ShowsPicture8ExceptForTechnology9) {
    Force(0).Set(ForceField::isPlayer, 1);
    struct Case {
        int32_t k, selector, picture;
    };
    // For technology 2 the selector -1 gives picture 8 and the selector 3 gives picture 7;
    // technology 9 gives 7 even with -1.
    const Case cases[] = {{2, -1, 8}, {2, 3, 7}, {9, -1, 7}};
    for (const Case& c : cases) {
        pictures.calls.clear();
        Tech(c.k).Set(kTechPicture, c.selector);
        // Technology 2 comes up twice, so its level goes back to 0. The highest level stays at 1
        // from the first round, which shows that the picture does not depend on being first.
        Force(0).Set(ForceField::techLevels, 0, c.k);
        EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(Start(c.k, 1)), nullptr), kCommandDone);
        ASSERT_FALSE(pictures.calls.empty());
        // The first call is the fade-in, which carries the picture number; the fade-out carries
        // -1.
        EXPECT_EQ(pictures.calls[0].arg, c.picture) << c.k << " " << c.selector;
    }
}

TEST_F(Research, ThePlayerHearsOfItWithAPictureOrFromHisAdvisor) {
    // His own district: sound 126, the picture, the researcher's words.
    Force(0).Set(ForceField::isPlayer, 1);
    Force(0).Set(ForceField::credit, 0);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(Start(2, 1)), nullptr), kCommandDone);
    ASSERT_GE(messages.entries.size(), 2u);
    EXPECT_EQ(Head(messages.entries[0].text), "10129");
    EXPECT_EQ(messages.entries[0].officer, &Person(officers[0]));
    EXPECT_EQ(Head(messages.entries[1].text), "10131 n0=1");
    EXPECT_EQ(messages.entries[1].kind, CRecordingMessageService::Kind::Picture);
    EXPECT_EQ(messages.entries[1].picture, 49);
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{126, 20}));
    // Picture 7 follows from the selector 0 set in SetUp.
    EXPECT_EQ(pictures.calls, (std::vector<CRecordingPictureService::Call>{{"FadeInEventPicture", 7},
                                                                          {"FadeOutEventPicture", -1}}));
    // Another force's completion: the advisor tells.
    messages.entries.clear();
    // Both logs are emptied so that the first message and the first sound read below belong to the
    // second completion.
    sound.calls.clear();
    const int32_t other = OfficerOf(1);
    const int32_t unit = MakeUnit(kCommandResearch, other, 3, 1, -1, Facility(6, 1, other, Person(other).GetCityId()));
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    ASSERT_GE(messages.entries.size(), 1u);
    EXPECT_EQ(Head(messages.entries[0].text), "10130");
    EXPECT_EQ(sound.SoundsPlayed().front(), 18);
}

// --- stratagem ---------------------------------------------------------------------------------------------

TEST_F(WorkActions, AStratagemWithoutSkill18RecordsKind3Or10) {
    const int32_t f = Facility(5, 0, officers[0]);
    const int32_t unit = MakeUnit(kCommandGuard, officers[0], -1, 0, -1, f);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(ResultOf(f)[0], 3);
    // Skill 19 alone turns the recorded state from 3 to 10; the order stands in both cases.
    Person(officers[0]).SetSkill(19, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(ResultOf(f)[0], 10);
    EXPECT_TRUE(Unit(unit)->InUse());
}

TEST_F(WorkActions, ThePendingPlanEffectIsRecordedOnceAndThenStratagemsWork) {
    const int32_t f1 = Facility(5, 0, officers[0]);
    const int32_t f2 = Facility(5, 1, officers[1]);
    const int32_t a = MakeUnit(kCommandGuard, officers[0], -1, 0, -1, f1);
    const int32_t b = MakeUnit(kCommandGuard, officers[1], -1, 0, -1, f2);
    Force(0).Set(ForceField::activeHisaku, 5);
    // The pool is cleared first, so the entry set next is the only pending effect.
    table.pool.Reset(0);
    table.pool.state[1] = 1;
    // The order matters: the first stratagem run takes up the pending effect and records state 4
    // with plan 5, which leaves the pool empty and the second one with the plain state 3.
    ExecuteUnitCommand(table, *db, Unit(a), nullptr);
    ExecuteUnitCommand(table, *db, Unit(b), nullptr);
    EXPECT_EQ((std::array<int32_t, 2>{ResultOf(f1)[0], ResultOf(f1)[1]}), (std::array<int32_t, 2>{4, 5}));
    EXPECT_EQ(ResultOf(f2)[0], 3);
    EXPECT_EQ(table.pool.state, (std::array<int32_t, 5>{}));
}

TEST_F(WorkActions, NeighboursOfForcesOutOfReachAreLeftAlone) {
    const int32_t f = Facility(5, 0, officers[0]);
    // Skill 18 is given so that the untouched defences come from the alliances and not from the
    // lack of the skill.
    Person(officers[0]).SetSkill(18, 1);
    // Every neighbour is allied with force 0 and has defences.
    std::vector<std::vector<int32_t>> before;
    for (int i = 0; i < 6; ++i) {
        const int32_t n = City(city).Get(CityField::neighbours, i);
        // Skips empty neighbour slots, which are negative, and ids from 6 upwards.
        if (n < 0 || n >= 6) continue;
        const int32_t owner = City(n).GetForceId();
        // Only other forces need an alliance: a negative owner means no force, and 0 is the
        // officer's own.
        if (owner > 0) Force(0).SetAllianceMonths(12, owner);
        // A defence of 50 leaves room for a loss to show. The values are noted before the unit
        // runs and compared city by city afterwards.
        City(n).Set(CityField::gateDefenceA, 50, 0);
        before.push_back({n, City(n).Get(CityField::gateDefenceA, 0), City(n).Get(CityField::passDefenceA)});
    }
    const int32_t unit = MakeUnit(kCommandGuard, officers[0], -1, 0, -1, f);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    for (const auto& b : before) {
        EXPECT_EQ(City(b[0]).Get(CityField::gateDefenceA, 0), b[1]);
        EXPECT_EQ(City(b[0]).Get(CityField::passDefenceA), b[2]);
    }
    EXPECT_EQ(ResultOf(f)[0], 3);
}

}  // namespace
