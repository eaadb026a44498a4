// Officers entering the game, falling ill, recovering and dying at the month end.
#include <gtest/gtest.h>

#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/SortKeys.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

// Builds on the month-end world with helpers that pick or prepare one officer, so a test can run a
// single step and read his record and the recording services afterwards.
class OfficerLife : public MonthEndWorld {
protected:
    // A serving officer of the force who is not its ruler.
    int32_t OfficerOf(int32_t force, int skip = 0) {
        // The skip-- sits last in the condition, so it counts down only on officers who pass the
        // other checks: skip 0 returns the first match and skip 1 the second. With too few matches
        // the result is -1, which callers assert against before using the id.
        for (int32_t id = 0; id < 1300; ++id) {
            const CPerson& p = Person(id);
            if (p.IsValid() && p.IsServing() && p.GetForceId() == force && !p.IsRuler() && skip-- == 0) return id;
        }
        return -1;
    }
    // Turns an officer of no force into one who appears this year with no ties.
    int32_t MakeNewcomer() {
        // Takes the lowest free or undiscovered id. The appearance year is copied from the
        // calendar, so SetCalendar has to run before this helper. Parents, spouses and sworn group
        // are cleared and the bloodline is his own id; a test then adds back the one tie it is
        // about.
        int32_t id = -1;
        for (int32_t i = 0; i < 1300 && id < 0; ++i)
            if (Person(i).IsValid() && (Person(i).IsFree() || Person(i).IsUndiscovered())) id = i;
        EXPECT_GE(id, 0);
        CPerson& p = Person(id);
        p.Set(PersonField::status, 0);
        p.Set(PersonField::district, -1);
        p.Set(PersonField::appearanceYear, db->GetCurrentYear());
        p.Set(PersonField::father, -1);
        p.Set(PersonField::mother, -1);
        for (int i = 0; i < 3; ++i) p.Set(PersonField::spouses, -1, i);
        p.Set(PersonField::bloodline, id);
        p.Set(PersonField::swornGroup, -1);
        // The fields above were written straight into the record, so the links between records are
        // rebuilt before a step reads them.
        db->RelinkGameData();
        return id;
    }
    void RunNewcomerSteps() {
        // Both steps share one context and run in this order; the tests look at the result of the
        // pair, not of either step alone.
        MonthEndContext ctx = Context();
        PlaceForeignCityOfficers(ctx);
        BringOfAgeOfficers(ctx);
    }
};

TEST_F(OfficerLife, NewcomersEnterOnlyInTheFirstMonthOfTheYear) {
    // Months count from 0, so 1 is the second month. The year stays at 3 throughout, which keeps
    // the appearance year equal to the current one and leaves the month as the reason nothing
    // happens.
    SetCalendar(3, 1);
    const int32_t id = MakeNewcomer();
    // The spouse is the player's ruler, so a force to join exists from the start and the eleven
    // quiet months are not explained by a missing relative.
    Person(id).Set(PersonField::spouses, Ruler(0), 0);
    for (int32_t month = 1; month < 12; ++month) {
        SetCalendar(3, month);
        RunNewcomerSteps();
        EXPECT_EQ(Person(id).GetStatus(), 0) << "month " << month;
    }
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(messages.entries.empty());
    SetCalendar(3, 0);
    RunNewcomerSteps();
    EXPECT_TRUE(Person(id).IsServing());
    EXPECT_EQ(Person(id).GetForceId(), 0);
    EXPECT_EQ(Person(id).GetCityId(), Person(Ruler(0)).GetCityId());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].form, RecruitmentDialogForm::MonthEndNotice);
    EXPECT_EQ(dialogs.calls[0].record.officer, id);
    EXPECT_EQ(dialogs.calls[0].record.officerCity, "\x81\x7c");
    const std::string p = "P" + std::to_string(id);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"m10030 P" + std::to_string(Ruler(0)) + "@0 " + p + "@1",
                                                 "m10010 " + p + "@0 F0@0 n0=1"}));
    EXPECT_EQ(sound.SoundsPlayed().front(), 20);
    ASSERT_FALSE(pictures.calls.empty());
    // The picture depends on the newcomer's sex: 3 for a man, 4 otherwise.
    EXPECT_EQ(pictures.calls[0].arg, Person(id).IsMale() ? 3 : 4);
}

TEST_F(OfficerLife, ANewcomerWithoutAnyRelativeBecomesUndiscovered) {
    SetCalendar(3, 0);
    const int32_t id = MakeNewcomer();
    // A loyalty other than 0 is planted so that the 0 expected below proves the step cleared it.
    Person(id).Set(PersonField::loyalty, 70);
    RunNewcomerSteps();
    EXPECT_TRUE(Person(id).IsUndiscovered());
    EXPECT_EQ(Person(id).Get(PersonField::loyalty), 0);
    EXPECT_EQ(Person(id).Get(PersonField::district), 127) << "no district";
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(OfficerLife, ANewcomerWhoseRelativeIsAPrisonerJoinsThePrisonersRuler) {
    SetCalendar(3, 0);
    // The captive belongs to force 1 but is held in the city of force 0's ruler, so following his
    // allegiance and following his whereabouts give different answers.
    const int32_t captive = OfficerOf(1);
    ASSERT_GE(captive, 0);
    const int32_t prison = Person(Ruler(0)).GetCityId();
    SetOfficerStatus(*db, captive, 4, prison, 1);
    ASSERT_TRUE(Person(captive).IsPrisoner());
    const int32_t id = MakeNewcomer();
    Person(id).Set(PersonField::father, captive);
    RunNewcomerSteps();
    EXPECT_EQ(Person(id).GetForceId(), 1);
    EXPECT_EQ(Person(id).GetCityId(), Person(Ruler(1)).GetCityId());
    EXPECT_NE(Person(id).GetCityId(), prison);
}

// A newcomer with neither a serving spouse nor a parent in a force joins a
// ruler of his bloodline: his brother (the same father) before an older
// relative, whichever officer an earlier sort left as its reference.
TEST_F(OfficerLife, ANewcomerJoinsTheRulerWhoIsHisBrotherFirst) {
    SetCalendar(3, 0);
    const int32_t id = MakeNewcomer();
    // The father is looked for outside home and foreign forces alike, because a parent in a force
    // would settle the choice before the bloodline is considered.
    int32_t father = -1;
    for (int32_t i = 0; i < 1300 && father < 0; ++i)
        if (i != id && Person(i).IsValid() && Person(i).GetForceId() < 0 && Person(i).GetForeignForceId() < 0)
            father = i;
    ASSERT_GE(father, 0);
    // The cousin rules force 0, so a plain search in force order would also meet him first; only
    // the preference for the brother leads to force 1.
    const int32_t brother = Ruler(1), cousin = Ruler(0);
    Person(id).Set(PersonField::father, father);
    Person(brother).Set(PersonField::father, father);
    for (const int32_t r : {brother, cousin}) Person(r).Set(PersonField::bloodline, id);
    // The cousin is the younger: by age alone he would come first.
    Person(cousin).Set(PersonField::birthYear, Person(brother).Get(PersonField::birthYear) + 5);
    db->RelinkGameData();
    ResetSortState();  // no reference officer, as a fresh program or a load has
    RunNewcomerSteps();
    EXPECT_EQ(Person(id).GetForceId(), Person(brother).GetForceId());
    EXPECT_EQ(Person(id).GetCityId(), Person(brother).GetCityId());
}

// An officer past his death year: whether he falls ill, by lifespan option and elapsed months.
TEST_F(OfficerLife, AgeIllnessNeedsTheFirstYearOverAndAMortalLifespan) {
    // Parameter 24 at 100 makes the illness certain once the conditions hold, and 23 at 0 keeps
    // the recovery in the same step from undoing it.
    Param(24, 100);
    Param(23, 0);
    struct Case {
        int32_t lifespan;
        int32_t years;
        bool ill;
    };
    // The first case fails on elapsed years alone and the last on lifespan 2 alone; the middle two
    // show that modes 0 and 1 both allow illness after two years.
    const Case cases[] = {{0, 0, false}, {0, 2, true}, {1, 2, true}, {2, 2, false}};
    for (const Case& c : cases) {
        db->SetProgress(ProgressField::lifespanMode, c.lifespan);
        SetCalendar(c.years, 5);
        const int32_t id = OfficerOf(1);
        // The same officer is picked in each round, so the illness left by an earlier case must be
        // wiped, or the last case would still read 2.
        Person(id).Set(PersonField::injury, 0);
        // Set after SetCalendar, since the current year moves with the elapsed years; thirty years
        // back is past his death year in each case.
        Person(id).Set(PersonField::deathYear, db->GetCurrentYear() - 30);
        MonthEndContext ctx = Context();
        ProcessIllness(ctx);
        EXPECT_EQ(Person(id).Get(PersonField::injury) == 2, c.ill) << c.lifespan << " " << c.years;
    }
}

TEST_F(OfficerLife, RecoveryHappensUnderEveryLifespanAndIsToldInThePlayersDistrict) {
    Param(23, 100);
    // Lifespan 2 is the mode in which age brings no illness, so this shows that recovery does not
    // hang on the same condition.
    db->SetProgress(ProgressField::lifespanMode, 2);
    const int32_t id = OfficerOf(0);
    ASSERT_GE(id, 0);
    // He is moved into the ruler's district because the news is told for that district.
    Person(id).Set(PersonField::district, Person(Ruler(0)).Get(PersonField::district));
    Person(id).Set(PersonField::injury, 2);
    MonthEndContext ctx = Context();
    ProcessIllness(ctx);
    EXPECT_EQ(Person(id).Get(PersonField::injury), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"m10045 P" + std::to_string(id) + "@0 P" + std::to_string(Ruler(0)) + "@1"});
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{22});
}

TEST_F(OfficerLife, AnIllOfficerPastHisYearDiesAndThePlayerIsTold) {
    // With parameter 444 at 100 the death does not depend on luck. The officer is already ill, and
    // his death year is just one year gone.
    Param(444, 100);
    SetCalendar(3, 5);
    const int32_t id = OfficerOf(0);
    Person(id).Set(PersonField::injury, 2);
    Person(id).Set(PersonField::deathYear, db->GetCurrentYear() - 1);
    MonthEndContext ctx = Context();
    ProcessOldAgeDeaths(ctx);
    EXPECT_TRUE(Person(id).IsDead());
    EXPECT_TRUE(Shown(10025));
    EXPECT_EQ(sound.SoundsPlayed().back(), 21);
}

TEST_F(OfficerLife, NobodyDiesOfAgeUnderTheImmortalLifespanOrInTheFirstYear) {
    Param(444, 100);
    // Each pair breaks one condition and keeps the other: lifespan 2 in a later year, then a
    // mortal lifespan in year 0. Illness, death year and parameter 444 would otherwise let him
    // die.
    for (const auto& [lifespan, years] : {std::pair{2, 3}, std::pair{0, 0}}) {
        db->SetProgress(ProgressField::lifespanMode, lifespan);
        SetCalendar(years, 5);
        const int32_t id = OfficerOf(0);
        Person(id).Set(PersonField::injury, 2);
        Person(id).Set(PersonField::deathYear, db->GetCurrentYear() - 10);
        MonthEndContext ctx = Context();
        ProcessOldAgeDeaths(ctx);
        EXPECT_FALSE(Person(id).IsDead());
    }
}

// The picture service that ends the game at the first picture (a death of
// the player's officer shows one before he is removed).
class EndingPictures final : public IPictureService {
public:
    // Changes the game state in the middle of a death, while the step that asked for the picture
    // is still running.
    void ShowEventPicture(int) override { GetGame().SetGameState(1); }
    void FadeInEventPicture(int) override {}
    void FadeOutEventPicture() override {}
    void ShowPlanCard(int) override {}
    void RemovePlanCard() override {}
};

TEST_F(OfficerLife, ADeathThatEndsTheGameStopsTheRemainingDeathsAndSteps) {
    Param(444, 100);
    SetCalendar(3, 5);
    // Both officers are made ready to die, so a second death would follow if the step did not
    // check the game state between them.
    const int32_t first = OfficerOf(0), second = OfficerOf(0, 1);
    for (int32_t id : {first, second}) {
        Person(id).Set(PersonField::injury, 2);
        Person(id).Set(PersonField::deathYear, db->GetCurrentYear() - 1);
    }
    EndingPictures ending;
    SetPictureService(&ending);
    std::vector<std::string> steps;
    // The recorder lambda captures nothing, so it reaches the local list through a static pointer.
    // The pointer is assigned separately because a static's initializer runs once, while the list
    // is new on each run of the test.
    static std::vector<std::string>* s_steps = nullptr;
    s_steps = &steps;
    const MonthEndStepRecorder old = SetMonthEndStepRecorder([](const char* step) { s_steps->push_back(step); });
    db->SetProgress(ProgressField::monthCounter, db->GetProgress(ProgressField::monthCounter) - 1);
    ProcessMonthEnd(*db, &map);
    // Recorder and picture service are put back before the checks, as both refer to locals of this
    // test.
    SetMonthEndStepRecorder(old);
    SetPictureService(&pictures);
    EXPECT_EQ(steps.back(), "ProcessOldAgeDeaths");
    // Two unequal flags mean exactly one death: both dead or both alive would compare equal and
    // fail.
    EXPECT_NE(Person(first).IsDead(), Person(second).IsDead()) << "one death, then the stop";
}

}  // namespace
