// Prisoners escaping at the month end, guards catching them again, and
// unaffiliated officers drifting to neighbouring cities.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/House.h"
#include "rules/core/SeededRandom.h"
#include "rules/officers/OfficerStatus.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

constexpr int32_t kCaptured = 30;   // the month counter at the capture
constexpr int32_t kFirstPrisoner = 1000;

// Each test writes person, city and facility records directly into the world's database, moves the
// month counter and runs one stage of the month end. No month is really played, so anything a
// stage reads has to be set up first.
class Escapes : public MonthEndWorld {
protected:
    // A city of no force (with a neighbour to flee to): its prisoners escape as
    // soon as they qualify by time.
    int32_t FreeCity() {
        // The first city with no force (a negative id) and at least one neighbour is taken. The
        // result is -1 when there is none, so callers assert on it before using it as an index.
        for (int32_t c = 0; c < 40; ++c)
            if (City(c).IsValid() && City(c).GetForceId() < 0 && City(c).Get(CityField::neighbours, 0) >= 0) return c;
        return -1;
    }
    // Fills a record completely enough for the escape stage: every reference to a person, force,
    // district or house becomes -1, because 0 is itself a usable index (force 0 is the player's).
    // Status 4 marks him as held, and `captured` is the month his waiting time is counted from.
    CPerson& Prisoner(int32_t id, int32_t city, int32_t captured = kCaptured) {
        CPerson& p = Person(id);
        p.Set(PersonField::id, id);
        p.SetText(PersonField::givenName, "Pr");
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::house, &PersonField::courtRank,
                                   &PersonField::foreignDistrict, &PersonField::refusedForce})
            p.Set(*f, -1);
        // These fields hold several entries each, so every index up to the field's count has to be
        // cleared.
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked})
            for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
        p.Set(PersonField::status, 4);
        p.Set(PersonField::district, -1);
        p.Set(PersonField::location, city);
        p.Set(PersonField::birthYear, 160);
        p.Set(PersonField::war, 60);
        p.Set(PersonField::intelligence, 60);
        p.Set(PersonField::statusMonth, captured);
        // Captivity is stored twice, as the person's status and in the city's list. Both must
        // agree, since the tests read the one through Held and the other through GetOfficerCount.
        City(city).AddOfficerToList(CityOfficerList::Prisoners, id);
        return p;
    }
    // Looks at the status alone; whether the city's list was emptied as well has to be checked
    // separately.
    bool Held(int32_t id) { return Person(id).Get(PersonField::status) == 4; }
    // A kind-7 facility in the slot whose officer has the guard skill.
    void Guard(int32_t city, int32_t slot, int32_t officer) {
        // Facilities are numbered through all cities, twelve to a city: slot 2 of city 3 is 3 * 12
        // + 2 = 38.
        const int32_t house = city * 12 + slot;
        // This changes design 35 in the shared design table, so each facility built by this helper
        // has kind 7.
        db->GetHouseDesignElement().GetHouseDesign(35)->Set(HouseDesignField::houseKind, 7);
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(house));
        SetFacilityDesign(35, h);
        h.Set(HouseField::buildState, 1);
        h.SetWorkerId(officer);
        CPerson& p = Person(officer);
        // The facility names its worker and the worker names his facility; the link is written
        // from both sides.
        p.Set(PersonField::house, house);
        // The other skills are cleared first, so entry 7 is the only one that can make him a
        // guard.
        for (int s = 0; s < PersonField::skills.count; ++s) p.Set(PersonField::skills, 0, s);
        p.Set(PersonField::skills, 1, 7);
    }
    // The context is built anew after the counter is set, so one test can call this for several
    // months in turn.
    void RunEscapes(int32_t counter) {
        SetCalendar(0, 0);
        db->SetProgress(ProgressField::monthCounter, counter);
        MonthEndContext ctx = Context();
        ProcessPrisonerEscapes(ctx);
    }
};

TEST_F(Escapes, APrisonerInACityOfNoForceEscapesFirstAtTheFourthMonthAfterHisCapture) {
    const int32_t city = FreeCity();
    ASSERT_GE(city, 0);
    Prisoner(kFirstPrisoner, city);
    // With the capture in month 30 these are 0, 1 and 3 months of captivity, all too few. Month 34
    // gives 4 and is the first that lets him go.
    for (int32_t counter : {kCaptured, kCaptured + 1, kCaptured + 3}) {
        RunEscapes(counter);
        EXPECT_TRUE(Held(kFirstPrisoner)) << "month counter " << counter;
    }
    RunEscapes(kCaptured + 4);
    EXPECT_FALSE(Held(kFirstPrisoner));
    EXPECT_EQ(City(city).GetOfficerCount(CityOfficerList::Prisoners), 0);
}

TEST_F(Escapes, NoMoreThanTheMonthlyMostEscape) {
    const int32_t city = FreeCity();
    ASSERT_GE(city, 0);
    for (int32_t i = 0; i < 5; ++i) Prisoner(kFirstPrisoner + i, city);
    // Parameter 999 limits the escapes of one month: all five prisoners qualify by time, two get
    // away and three stay.
    Param(999, 2);
    RunEscapes(kCaptured + 4);
    int held = 0;
    for (int32_t i = 0; i < 5; ++i) held += Held(kFirstPrisoner + i) ? 1 : 0;
    EXPECT_EQ(held, 3);
}

// The catch chance is 993 x guards + 20 percent, but never above 80: with five
// guards and 20 per guard (120) a prisoner whose draw is 80 or more still gets away.
TEST_F(Escapes, SkilledGuardsCatchWithAChanceCappedAtEighty) {
    const int32_t city = FreeCity();
    ASSERT_GE(city, 0);
    // The count must cover slots 0 to 4, which the next line fills with guards.
    City(city).Set(CityField::facilitySlotCount, 5);
    for (int32_t s = 0; s < 5; ++s) Guard(city, s, 1100 + s);
    Param(993, 20);
    // A limit of 100 lies above the 40 prisoners, so only the guards decide who stays.
    Param(999, 100);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 40; ++i) {
        Prisoner(kFirstPrisoner + i, city);
        ids.push_back(kFirstPrisoner + i);
    }
    RunEscapes(kCaptured + 4);
    int caught = 0, away = 0;
    for (int32_t id : ids) {
        // The draw depends on the prisoner's id and can be repeated here with the same arguments,
        // which gives an exact expectation for each man instead of a rough share: a draw of 79 is
        // caught, one of 80 gets away.
        const bool underCap = SeededRandom(*db, 99, id, 0, 0, 0) < 80;
        EXPECT_EQ(Held(id), underCap) << "prisoner " << id;
        (Held(id) ? caught : away) += 1;
    }
    // Both groups must occur, or the comparison above would have tested one side of the cap only.
    EXPECT_GT(caught, 0);
    EXPECT_GT(away, 0) << "the draws reach the cap";
}

TEST_F(Escapes, WithoutASkilledGuardNobodyIsCaught) {
    const int32_t city = FreeCity();
    ASSERT_GE(city, 0);
    City(city).Set(CityField::facilitySlotCount, 5);
    for (int32_t s = 0; s < 5; ++s) Guard(city, s, 1100 + s);
    // Guard gave each officer the skill; taking just that entry away leaves the facilities and
    // workers in place, so the skill is the sole difference from the test before.
    for (int32_t s = 0; s < 5; ++s) Person(1100 + s).Set(PersonField::skills, 0, 7);
    Param(993, 20);
    Param(999, 100);
    for (int32_t i = 0; i < 20; ++i) Prisoner(kFirstPrisoner + i, city);
    RunEscapes(kCaptured + 4);
    for (int32_t i = 0; i < 20; ++i) EXPECT_FALSE(Held(kFirstPrisoner + i)) << i;
}

// An officer standing in a city of the force he left moves on, but not in the
// first twelve months of a game.
TEST_F(Escapes, UnaffiliatedOfficersStayForTheFirstTwelveMonths) {
    int32_t city = -1;
    for (int32_t c = 0; c < 40 && city < 0; ++c)
        if (City(c).IsValid() && City(c).GetForceId() == 1 && City(c).Get(CityField::neighbours, 0) >= 0) city = c;
    ASSERT_GE(city, 0);
    const int32_t id = kFirstPrisoner;
    // Prisoner is used here only to fill the record. The man is then taken off the prisoners' list
    // and given status 2 in the same city, and the assertion makes sure that he still stands there
    // before anything moves him.
    Prisoner(id, city);
    City(city).RemoveOfficerFromList(CityOfficerList::Prisoners, id);
    SetOfficerStatus(*db, id, 2, city, 1);
    ASSERT_EQ(Person(id).GetCityId(), city);
    // The refused force is the one that holds the city, which is what makes him want to leave.
    Person(id).Set(PersonField::refusedForce, 1);
    // Months 1 and 11 lie within the first twelve and 13 lies past them; nothing else changes
    // between the runs.
    for (int32_t counter : {1, 11}) {
        db->SetProgress(ProgressField::monthCounter, counter);
        MonthEndContext ctx = Context();
        MoveWanderingOfficers(ctx);
        EXPECT_EQ(Person(id).GetCityId(), city) << "month counter " << counter;
    }
    db->SetProgress(ProgressField::monthCounter, 13);
    MonthEndContext ctx = Context();
    MoveWanderingOfficers(ctx);
    EXPECT_NE(Person(id).GetCityId(), city);
}

}  // namespace
