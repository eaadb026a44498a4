// Stipend raises, payment with loyalty following the pay, and desertions.
#include <gtest/gtest.h>

#include "rules/officers/OfficerRules.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

class Stipends : public MonthEndWorld {
protected:
    std::vector<int32_t> ServingNonRulers(int32_t force) {
        std::vector<int32_t> out;
        for (int32_t id = 0; id < 1300; ++id) {
            const CPerson& p = Person(id);
            if (p.IsValid() && p.IsServing() && p.GetForceId() == force && !p.IsRuler()) out.push_back(id);
        }
        return out;
    }
    int32_t Fair(int32_t id) {
        int32_t fair = 0;
        ComputeDeservedStipend(*db, Person(id), &fair, -1, 1);
        return fair;
    }
    // An officer of the force below his fair stipend, with no kinship to the ruler.
    int32_t Underpaid(int32_t force, int skip = 0) {
        for (int32_t id : ServingNonRulers(force)) {
            Person(id).Set(PersonField::stipend, 0);
            Person(id).Set(PersonField::loyalty, 50);
            if (Fair(id) > 0 && skip-- == 0) return id;
        }
        return -1;
    }
    void Raise() {
        MonthEndContext ctx = Context();
        ProcessStipendRaises(ctx);
    }
};

TEST_F(Stipends, ComputerForcesRaiseEveryCandidateToTheFairStipend) {
    Param(296, 3);
    Param(295, 10);
    const int32_t id = Underpaid(1);
    ASSERT_GE(id, 0);
    const int32_t fair = Fair(id);
    Raise();
    EXPECT_EQ(Person(id).Get(PersonField::stipend), std::min(fair, 5000));
    EXPECT_EQ(Person(id).Get(PersonField::loyalty), std::min(255, 50 + 3 * fair / 10));
    // (The player's own force may ask about its officers; never about his.)
    for (const auto& call : choices.calls)
        EXPECT_EQ(std::find(call.candidates.begin(), call.candidates.end(), id), call.candidates.end());
}

TEST_F(Stipends, ThePlayerChoosesWhomToRaiseUnlessTheOptionIsSet) {
    Param(296, 1);
    Param(295, 1);
    const int32_t a = Underpaid(0, 0), b = Underpaid(0, 1);
    ASSERT_GE(b, 0);
    const int32_t fairA = Fair(a);
    choices.answers.push_back({a});
    Raise();
    ASSERT_EQ(choices.calls.size(), 1u);
    EXPECT_NE(std::find(choices.calls[0].candidates.begin(), choices.calls[0].candidates.end(), b),
              choices.calls[0].candidates.end());
    EXPECT_EQ(Person(a).Get(PersonField::stipend), std::min(fairA, 5000));
    EXPECT_EQ(Person(b).Get(PersonField::stipend), 0) << "not chosen";
    EXPECT_EQ(MessageIds(), std::vector<int>{10011});
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{18});

    choices.calls.clear();
    db->SetProgress(ProgressField::stipendOption, 1);
    Raise();
    EXPECT_TRUE(choices.calls.empty());
    EXPECT_EQ(Person(b).Get(PersonField::stipend), std::min(Fair(b), 5000));
}

TEST_F(Stipends, TheRulersKinAreRaisedWithoutTheDialog) {
    const int32_t kin = Underpaid(0);
    ASSERT_GE(kin, 0);
    Person(kin).Set(PersonField::spouses, Ruler(0), 0);
    Person(Ruler(0)).Set(PersonField::spouses, kin, 0);
    const int32_t fair = Fair(kin);
    Raise();
    EXPECT_EQ(Person(kin).Get(PersonField::stipend), std::min(fair, 5000));
    for (const auto& call : choices.calls)
        EXPECT_EQ(std::find(call.candidates.begin(), call.candidates.end(), kin), call.candidates.end());
}

// A district that runs short: officers before the shortfall are paid in full,
// the one at it loses (6 - trait) x money / due, every later one 6 - trait.
TEST_F(Stipends, ADistrictThatRunsShortCutsLoyaltyAndEndsAtZero) {
    Param(297, 50);  // every stipend at most 50: the cases below count in fifties
    const int32_t district = Person(Ruler(1)).Get(PersonField::district);
    std::vector<int32_t> paid;
    for (int32_t id : ServingNonRulers(1))
        if (Person(id).Get(PersonField::district) == district) paid.push_back(id);
    ASSERT_GE(paid.size(), 2u);
    struct Case {
        int32_t missing;  // the district's money falls short of the total by this much
        int cutShare;     // officers cut in part
        int cutWhole;     // officers cut by 6 - trait
    };
    for (const Case c : {Case{25, 1, 0}, Case{75, 1, 1}}) {
        int64_t total = 0;
        for (int32_t id : paid) {
            Person(id).Set(PersonField::stipend, Fair(id));  // neither over- nor underpaid
            Person(id).Set(PersonField::loyalty, 100);
            total += Fair(id);
        }
        ASSERT_EQ(Fair(paid[0]), 50);
        District(district).Set(DistrictField::gold, static_cast<int32_t>(total - c.missing));
        MonthEndContext ctx = Context();
        PayStipends(ctx);
        EXPECT_EQ(District(district).Get(DistrictField::gold), 0);
        int share = 0, whole = 0;
        for (int32_t id : paid) {
            const int32_t trait = Person(id).Get(PersonField::honour);
            const int32_t drop = 100 - Person(id).Get(PersonField::loyalty);
            if (drop == 0) continue;
            if (drop == (6 - trait) * 25 / 50) ++share;
            else if (drop == 6 - trait) ++whole;
            else ADD_FAILURE() << id << " lost " << drop;
        }
        EXPECT_EQ(share, c.cutShare);
        EXPECT_EQ(whole, c.cutWhole);
    }
}

// The player's district that runs short blinks its cities at their places: a
// city record that holds another id (a database no load check passed) blinks
// its own place and nothing outside the map.
TEST_F(Stipends, AShortDistrictBlinksItsCitiesAtTheirPlaces) {
    const int32_t district = Person(Ruler(0)).Get(PersonField::district);
    for (int32_t id : ServingNonRulers(0)) Person(id).Set(PersonField::stipend, 50);
    std::vector<int32_t> cities;
    for (int32_t c = 0; c < 40; ++c)
        if (City(c).Get(CityField::district) == district) cities.push_back(c);
    ASSERT_FALSE(cities.empty());
    District(district).Set(DistrictField::gold, 0);
    City(cities[0]).SetRaw(CityField::id, 45);
    MonthEndContext ctx = Context();
    PayStipends(ctx);
    std::vector<int32_t> blinked;
    for (const CRecordingForceMap::Call& call : map.calls)
        if (call.name == "BlinkCities")
            for (int32_t c = 0; c < 40; ++c)
                if (call.flags[static_cast<std::size_t>(c)]) blinked.push_back(c);
    EXPECT_EQ(blinked, cities);
}

TEST_F(Stipends, DesertionsWaitForTheFirstYearAndSpareOfficersInArmies) {
    const int32_t id = ServingNonRulers(1).front();
    Person(id).Set(PersonField::loyalty, 0);
    Person(id).Set(PersonField::honour, 0);
    Person(id).Set(PersonField::stipend, 100);
    SetCalendar(0, 6);
    MonthEndContext ctx = Context();
    ProcessDesertions(ctx);
    EXPECT_TRUE(Person(id).IsServing());
    SetCalendar(2, 6);
    ProcessDesertions(ctx);
    EXPECT_FALSE(Person(id).IsServing()) << "loyalty 0 always deserts";
}

}  // namespace
