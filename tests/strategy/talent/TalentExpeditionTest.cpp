// The expedition: its start, the stages two, four and six months later with
// their events and gains, the mentor meeting, the graduation with its
// biography, the release of an overdue or departed candidate, and the
// scripted stage events raised through the event system.
#include "tests/strategy/talent/TalentWorld.h"

#include <algorithm>
#include <set>

#include "data/records/City.h"
#include "data/records/District.h"
#include "events/flow/EventManager.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentExpedition.h"
#include "tools/events/EventWriter.h"
#include "tools/world/WorldFolders.h"

namespace {

// Drives one candidate, officer 750 in candidate slot 0, through the whole expedition. SetUp puts
// the world in month 20 with three trainings filled, so the stages fall in months 22, 24 and 26. A
// test normally calls Start, then sets each month before it runs the stage, because the rules
// measure progress from the stored start month. Results are read back from the database records
// and from what the recording UI and message log collected. Tests that check a single rule first
// rewrite parameters or expedition records so that one condition decides the outcome.
class TalentExpedition : public TalentWorld {
public:
    void SetUp() override {
        TalentWorld::SetUp();
        SetMonth(20);
        CBattekiPerson& c = MakeCandidate(0, 750, 1903);
        // Slots 0, 1 and 2 receive trainings 1, 2 and 3; a slot holding -1 counts as empty and
        // blocks the start.
        for (int i = 0; i < 3; ++i) c.Set(BattekiPersonField::trainingSlots, 1 + i, i);
        c.Set(BattekiPersonField::trainingsDone, 3);
        // Skills start at 0, so a test that depends on one, such as skill 18 for secret plans, has
        // to switch it on itself.
        for (int s = 0; s < 20; ++s) Person(750).SetSkill(s, 0);
        SetStored(750, 50, 50, 50, 50);
    }
    CBattekiPerson& C() { return Candidate(0); }
    int32_t Region() { return City(Person(750).GetCityId()).Get(CityField::region); }
    // Starts the expedition in the region of the officer's city.
    void Start() {
        // The scripted answer to the region choice; -1 stands for a cancelled one. Set it before
        // the start runs.
        ui.regions = {Region()};
        RunExpeditionStart(*db, kPlayer);
        ASSERT_EQ(C().Get(BattekiPersonField::startMonth), 20);
    }
    // Event ids by stage: index 0 is month 22, index 1 month 24, index 2 month 26. A stage without
    // an event leaves -1.
    std::vector<int32_t> Met() {
        std::vector<int32_t> v;
        for (int i = 0; i < 3; ++i) v.push_back(C().Get(BattekiPersonField::expeditionSlots, i));
        return v;
    }
    void SetPlanCategory(int plan, int category) {
        db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))->Set(HisakuField::hisakuCategory, category);
    }
};

TEST_F(TalentExpedition, StartNeedsThreeTrainingsAndHappensOnce) {
    // trainingsDone still says 3 here, so the refusal shows that the slots themselves must be
    // filled.
    C().Set(BattekiPersonField::trainingSlots, -1, 2);
    RunExpeditionStart(*db, kPlayer);
    EXPECT_EQ(C().Get(BattekiPersonField::startMonth), -1);
    EXPECT_TRUE(ui.calls.empty());
    C().Set(BattekiPersonField::trainingSlots, 3, 2);
    EXPECT_FALSE(IsExpeditionStartDue(*db, 0));  // another force
    ui.regions = {4};
    RunExpeditionStart(*db, kPlayer);
    EXPECT_EQ(C().Get(BattekiPersonField::startMonth), 20);
    const int32_t city = Person(750).GetCityId();
    // Stops the test before a negative id is used to look up the city.
    ASSERT_GE(city, 0);
    EXPECT_EQ(City(city).Get(CityField::region), 4);
    EXPECT_TRUE(Said(11212));
    // The same month again: nothing.
    const std::size_t calls = ui.calls.size();
    // The start month is no longer -1, so the second call must return before it reaches the UI;
    // the unchanged call count proves that.
    RunExpeditionStart(*db, kPlayer);
    EXPECT_EQ(ui.calls.size(), calls);
    // The same state sends him to the same city.
    C().Set(BattekiPersonField::startMonth, -1);
    ui.regions = {4};
    RunExpeditionStart(*db, kPlayer);
    EXPECT_EQ(Person(750).GetCityId(), city);
}

TEST_F(TalentExpedition, RegionsWithOneCityOrNoneAndACancelledChoice) {
    std::vector<int32_t> inRegion[6];
    // The region indexes a six-element array, so cities 0 to 7 must all carry a region from 0 to
    // 5.
    for (int c = 0; c < 8; ++c) inRegion[City(c).Get(CityField::region)].push_back(c);
    for (int r = 0; r < 6; ++r) {
        // Each round reopens the start by clearing the month; otherwise only the first region
        // would be tried.
        C().Set(BattekiPersonField::startMonth, -1);
        // Read again in each round, because the round before may have moved him.
        const int32_t before = Person(750).GetCityId();
        ui.regions = {r};
        RunExpeditionStart(*db, kPlayer);
        EXPECT_EQ(C().Get(BattekiPersonField::startMonth), 20);
        if (inRegion[r].empty()) {
            EXPECT_EQ(Person(750).GetCityId(), before) << r;
        }
        // Only a region with a single city has a predictable destination; with two or more, the
        // city is left unchecked.
        if (inRegion[r].size() == 1) {
            EXPECT_EQ(Person(750).GetCityId(), inRegion[r][0]) << r;
        }
    }
    // A cancelled choice starts the expedition where he is.
    messages.entries.clear();
    C().Set(BattekiPersonField::startMonth, -1);
    const int32_t before = Person(750).GetCityId();
    ui.regions = {-1};
    RunExpeditionStart(*db, kPlayer);
    EXPECT_EQ(C().Get(BattekiPersonField::startMonth), 20);
    EXPECT_EQ(Person(750).GetCityId(), before);
    // Message 11212 accompanies a chosen region in the test above, so it must be absent after a
    // cancel.
    EXPECT_FALSE(Said(11212));
}

TEST_F(TalentExpedition, AbilityGains) {
    Param(603, 0);
    struct Case {
        int32_t base, ability, gain;
    };
    // The gain is cut where the ability reaches 100: from 98 only 2 of 5 remain, from 100 nothing.
    // A base of -1 means no gain and yields 0, not a loss.
    const Case cases[] = {{5, 98, 2}, {-1, 50, 0}, {5, 50, 5}, {7, 100, 0}, {0, 60, 0}};
    for (const Case& k : cases) EXPECT_EQ(RollAbilityGain(*db, k.base, k.ability, 0), k.gain) << k.base << "/" << k.ability;
    Param(581, 50);  // below 70
    Param(582, 200); // below 85
    // 60 is below 70, so 50 percent applies: 5 * 50 / 100 = 2.5, rounded down to 2.
    EXPECT_EQ(RollAbilityGain(*db, 5, 60, 1), 2);
    // 80 misses the first band but is below 85, so 200 percent turns 5 into 10; the total of 90
    // stays under the cap.
    EXPECT_EQ(RollAbilityGain(*db, 5, 80, 1), 10);
    // The upper bound is exclusive: at exactly 85 neither percentage applies and the base of 5
    // stands.
    EXPECT_EQ(RollAbilityGain(*db, 5, 85, 1), 5);
}

TEST_F(TalentExpedition, StageSecretPlansAndTactics) {
    Start();
    SetMonth(22);
    CBattekiExpedition& e = Expedition(5);
    e.Set(BattekiExpeditionField::kind, 0);
    // Skills and ability gains are emptied so that the event has only plans and tactics to teach.
    e.Set(BattekiExpeditionField::skills, -1, 0);
    e.Set(BattekiExpeditionField::skills, -1, 1);
    for (const FieldSpec* f : {&BattekiExpeditionField::gainLeadership, &BattekiExpeditionField::gainWar,
                               &BattekiExpeditionField::gainPolitics, &BattekiExpeditionField::gainIntelligence})
        e.Set(*f, -1);
    e.Set(BattekiExpeditionField::plans, 44, 0);
    e.Set(BattekiExpeditionField::plans, 43, 1);
    e.Set(BattekiExpeditionField::plans, -1, 2);
    // Plans 40 to 43 share class 2 while 44 is in class 0, which lets the class limit reject 43
    // and still admit 44.
    for (int p : {40, 41, 42, 43}) SetPlanCategory(p, 2);
    SetPlanCategory(44, 0);
    Person(750).SetSkill(18, 1);
    Param(910, 0);  // three plans may be taught

    // Five plans held: none learned.
    for (int i = 0; i < 5; ++i) Person(750).Set(PersonField::hisaku, 10 + i, i);
    StageResult r = ComputeStageResults(*db, 5, 0);
    // Entries 12 to 14 of the result hold the plans to be learned, with -1 for none.
    for (int i = 12; i < 15; ++i) EXPECT_EQ(r.v[static_cast<std::size_t>(i)], -1);
    // Three class-2 plans held: the class-2 plan is not taught, the other is.
    for (int i = 0; i < 5; ++i) Person(750).Set(PersonField::hisaku, i < 3 ? 40 + i : -1, i);
    r = ComputeStageResults(*db, 5, 0);
    EXPECT_EQ(r.v[12], 44);
    EXPECT_EQ(r.v[13], -1);
    ApplyStageResults(*db, r);
    // Slots 0 to 2 hold plans 40 to 42, so the new plan lands in the first free slot, 3.
    EXPECT_EQ(Person(750).Get(PersonField::hisaku, 3), 44);
    // Without skill 18 no plan at all.
    Person(750).SetSkill(18, 0);
    // Frees the slot again, so that the missing skill is the only thing that keeps plan 44 from
    // being taught.
    Person(750).Set(PersonField::hisaku, -1, 3);
    EXPECT_EQ(ComputeStageResults(*db, 5, 0).v[12], -1);

    // Tactics: one event met and two learned: at most one new tactic.
    e.Set(BattekiExpeditionField::tactics, 3, 0);
    e.Set(BattekiExpeditionField::tactics, 4, 1);
    e.Set(BattekiExpeditionField::tactics, 7, 2);
    // His own tactic must differ from the 3, 4 and 7 on offer, or it would affect which of them
    // count as new.
    C().Set(BattekiPersonField::tactic, 0);
    C().Set(BattekiPersonField::expeditionSlots, 5, 0);
    // Tactic 3 is on offer but already learned, leaving 4 and 7; tactic 9 is not on offer and only
    // adds to the number held.
    C().Set(BattekiPersonField::learnedTactics, 3, 0);
    C().Set(BattekiPersonField::learnedTactics, 9, 1);
    r = ComputeStageResults(*db, 5, 0);
    // Either 4 or 7 passes, since the draw between them is not fixed; any other value fails.
    EXPECT_EQ(r.v[6], r.v[6] == 4 ? 4 : 7);  // a tactic not yet known
    EXPECT_NE(r.v[6], -1);
    EXPECT_EQ(r.v[7], -1);
    ApplyStageResults(*db, r);
    EXPECT_EQ(C().Get(BattekiPersonField::learnedTactics, 2), r.v[6]);
    // A scripted event teaches at most one tactic even with room for more.
    for (int i = 0; i < 5; ++i) C().Set(BattekiPersonField::learnedTactics, -1, i);
    e.Set(BattekiExpeditionField::kind, 2);
    r = ComputeStageResults(*db, 5, 0);
    EXPECT_NE(r.v[6], -1);
    EXPECT_EQ(r.v[7], -1);
    // Only the kind changes back, so the second tactic that now appears shows that the scripted
    // kind caused the limit.
    e.Set(BattekiExpeditionField::kind, 0);
    r = ComputeStageResults(*db, 5, 0);
    EXPECT_NE(r.v[7], -1);
}

TEST_F(TalentExpedition, MonthByMonthToGraduation) {
    Param(600, 100);  // month 4 always goes on
    Start();
    std::vector<int32_t> stageMonths;
    // Runs every month, including 21, 23 and 25, where the stage call must add no result. A month
    // is noted only if the result list grew.
    for (int32_t m = 21; m <= 26; ++m) {
        SetMonth(m);
        const std::size_t before = ui.results.size();
        RunExpeditionStage(*db, kPlayer);
        if (ui.results.size() > before) stageMonths.push_back(m);
    }
    EXPECT_EQ(stageMonths, (std::vector<int32_t>{22, 24, 26}));
    const std::vector<int32_t> met = Met();
    EXPECT_EQ(std::set<int32_t>(met.begin(), met.end()).size(), 3u);
    // Needed beside the set size: two events and one empty slot would also give three distinct
    // values.
    for (int32_t id : met) EXPECT_GE(id, 0);
    // Graduated: serving in the ruler's city, released, the month stamped.
    EXPECT_EQ(Person(750).GetStatus(), 3);
    EXPECT_EQ(Person(750).GetCityId(), Person(RulerOf(kPlayer)).GetCityId());
    EXPECT_TRUE(City(Person(750).GetCityId()).IsServingHere(750));
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 26);
    EXPECT_TRUE(Said(11242));  // month 4 goes on
    EXPECT_TRUE(Said(11246));
    std::vector<int32_t> modes;
    for (const TalentResultView& v : ui.results) modes.push_back(v.mode);
    // Three stage results in mode 1 come first, then the two graduation views in modes 3 and 4.
    EXPECT_EQ(modes, (std::vector<int32_t>{1, 1, 1, 3, 4}));
    EXPECT_FALSE(db->GetPersonBiographyElement().GetPersonBiography(150)->GetBiography().empty());
}

TEST_F(TalentExpedition, MonthFourMayGraduate) {
    Param(600, 0);  // every roll reaches 0
    Start();
    SetMonth(22);
    RunExpeditionStage(*db, kPlayer);
    SetMonth(24);
    RunExpeditionStage(*db, kPlayer);
    EXPECT_EQ(Person(750).GetStatus(), 3);
    // Message 11242 announces that the expedition goes on after month 4, so an early graduation
    // must not show it.
    EXPECT_FALSE(Said(11242));
}

TEST_F(TalentExpedition, MentorMeetingOnceAtMonthsFourOrSix) {
    Param(595, 100);
    Param(597, 100);
    Param(599, 100);
    // Keeps month 4 from graduating him, so that the month 26 stage can be checked too.
    Param(600, 100);
    Start();
    const int32_t city = Person(750).GetCityId();
    // The mentor is looked for among officers serving where the candidate is, so 67 joins that
    // city's list.
    City(city).AddOfficerToList(CityOfficerList::Serving, 67);
    Person(67).SetSkill(18, 0);
    EXPECT_EQ(FindMentor(*db), 67);
    SetMonth(22);
    RunExpeditionStage(*db, kPlayer);
    // The mentor is already present, yet the first stage must draw an ordinary event.
    EXPECT_NE(Met()[0], kMentorExpeditionEvent);
    SetMonth(24);
    RunExpeditionStage(*db, kPlayer);
    EXPECT_EQ(Met()[1], kMentorExpeditionEvent);
    // The mentor's abilities: leadership then war for officer 67.
    EXPECT_NE(ui.results.back().gains.abilities[0], -1);
    EXPECT_EQ(ui.results.back().gains.tactics[0], Person(67).Get(PersonField::tactic));
    SetMonth(26);
    RunExpeditionStage(*db, kPlayer);
    // Officer 67 is still in the city and the parameters are still 100; the earlier meeting is
    // what rules out a second. The last stage must still find another event.
    EXPECT_NE(Met()[2], kMentorExpeditionEvent);
    EXPECT_NE(Met()[2], -1);
}

TEST_F(TalentExpedition, AnyKindWhenTheStageKindHasNoEventAndNoneAtAll) {
    Start();
    // Only scripted events can happen here.
    for (int id = 0; id < 50; ++id)
        if (Expedition(id).Get(BattekiExpeditionField::kind) != 2)
            for (int r = 0; r < 6; ++r) Expedition(id).Set(BattekiExpeditionField::regions, 0, r);
    SetMonth(22);
    // No event of the kind wanted at this stage is open in any region, so the choice falls back to
    // any kind and lands in the scripted ids 30 to 42.
    const int32_t id = ChooseExpeditionEvent(*db, kPlayer);
    ASSERT_GE(id, 30);
    EXPECT_LE(id, 42);
    // No event at all: the stages pass without one and month 7 ends the candidate.
    for (int e = 0; e < 50; ++e)
        for (int r = 0; r < 6; ++r) Expedition(e).Set(BattekiExpeditionField::regions, 0, r);
    for (int32_t m = 22; m <= 26; ++m) {
        SetMonth(m);
        RunExpeditionStage(*db, kPlayer);
    }
    EXPECT_EQ(Met(), (std::vector<int32_t>{-1, -1, -1}));
    // Without events month 26 does not graduate him: he stays selected until the month after the
    // last stage.
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), 0);
    SetMonth(27);
    RunExpeditionStage(*db, kPlayer);
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 27);
    // Status 5 rather than the 3 of a graduate: he is released without entering service.
    EXPECT_EQ(Person(750).GetStatus(), 5);
}

TEST_F(TalentExpedition, ScriptedEventsWithoutNumberAreNeverDrawn) {
    Start();
    // Several ids can share a number, as 30 to 42 map onto 0 to 6; ids outside that range give -1.
    EXPECT_EQ(ScriptedExpeditionEventNumber(30), 0);
    EXPECT_EQ(ScriptedExpeditionEventNumber(37), 3);
    EXPECT_EQ(ScriptedExpeditionEventNumber(42), 6);
    EXPECT_EQ(ScriptedExpeditionEventNumber(43), -1);
    EXPECT_EQ(ScriptedExpeditionEventNumber(12), -1);
    // Event 12 is made scripted and opened in every region, so its missing event number is the
    // only reason left to refuse it.
    Expedition(12).Set(BattekiExpeditionField::kind, 2);
    for (int r = 0; r < 6; ++r) Expedition(12).Set(BattekiExpeditionField::regions, 1, r);
    EXPECT_FALSE(IsExpeditionEventAvailable(*db, 12));
    Expedition(12).Set(BattekiExpeditionField::kind, 1);
    EXPECT_TRUE(IsExpeditionEventAvailable(*db, 12));
    Expedition(12).Set(BattekiExpeditionField::id, 13);  // a record that names another event
    EXPECT_FALSE(IsExpeditionEventAvailable(*db, 12));
    EXPECT_EQ(ExpeditionEventMessage(0), 11217);
    // Messages do not follow ids one for one: 11217 + 16 would be 11233, which belongs to event
    // 18. An id with no message of its own, such as 31, uses 11217.
    EXPECT_EQ(ExpeditionEventMessage(16), 11232);
    EXPECT_EQ(ExpeditionEventMessage(18), 11233);
    EXPECT_EQ(ExpeditionEventMessage(26), 11237);
    EXPECT_EQ(ExpeditionEventMessage(30), 11241);
    EXPECT_EQ(ExpeditionEventMessage(31), 11217);
}

TEST_F(TalentExpedition, AnOfficerWhoLeftTheForceIsReleased) {
    Start();
    // Month 21 is no stage month, so the release below comes from the check on his force and not
    // from a stage.
    SetMonth(21);
    // Takes the first district owned by force 0; moving him there takes him out of the player's
    // force.
    int32_t other = -1;
    for (int d = 0; d < 40 && other < 0; ++d)
        if (District(d).Get(DistrictField::force) == 0) other = d;
    ASSERT_GE(other, 0);
    Person(750).Set(PersonField::district, other);
    RunExpeditionStage(*db, kPlayer);
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 21);
}

TEST_F(TalentExpedition, BiographyRatings) {
    Start();
    using namespace BattekiPersonField;
    // r1 is the aptitude rating, r2 the ability rating. The order of the checks matters: row two
    // has an aptitude sum of 190, but its best aptitude of 70 wins and gives 2, not 3. In the last
    // row the abilities sum to 225, yet the second best of 70 gives 3 before the sum could give 4.
    struct Case {
        std::array<int32_t, 4> aptitudes;
        std::array<int32_t, 4> stored;
        int r1, r2;
    };
    // Parameters: 576 = 70, 577 = 50, 578 = 180, 613 = 300, 614 = 90, 615 = 70.
    const Case cases[] = {
        {{60, 55, 50, 50}, {95, 60, 60, 60}, 1, 2},  // aptitude sum 215; best ability 90 or more
        {{70, 40, 40, 40}, {60, 75, 60, 60}, 2, 4},  // best aptitude 70; ability sum 180 or more
        {{65, 60, 45, 40}, {80, 80, 80, 70}, 3, 1},  // aptitude sum 180 or more; ability sum 300
        {{60, 40, 40, 30}, {60, 50, 30, 30}, 5, 6},  // second aptitude below 50; every ability below 70
        {{60, 55, 40, 20}, {80, 50, 20, 20}, 4, 5},  // the rest
        {{40, 40, 40, 40}, {60, 75, 70, 20}, 5, 3},  // second ability 70
    };
    for (const Case& k : cases) {
        const FieldSpec* f[4] = {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics};
        for (int a = 0; a < 4; ++a) C().Set(*f[a], k.aptitudes[static_cast<std::size_t>(a)]);
        SetStored(750, k.stored[0], k.stored[1], k.stored[2], k.stored[3]);
        ASSERT_TRUE(WriteGraduateBiography(*db, kPlayer));
        const std::string text(db->GetPersonBiographyElement().GetPersonBiography(150)->GetBiography());
        // rfind from position 0 can match only at the start, so the text must open with this
        // message; that also shows each round replaces the previous biography.
        EXPECT_EQ(text.rfind("m11247", 0), 0u);
        EXPECT_NE(text.find("m11248 n0=1 n1=" + std::to_string(k.r1) + " "), std::string::npos) << text;
        const std::size_t last = text.find("m11277");
        ASSERT_NE(last, std::string::npos);
        // Searching from the last message on keeps an n1 value in an earlier one from satisfying
        // the check.
        EXPECT_NE(text.find(" n1=" + std::to_string(k.r2) + " t0=", last), std::string::npos) << text;
    }
    // A missing training ends the biography unwritten.
    C().Set(trainingSlots, -1, 2);
    EXPECT_FALSE(WriteGraduateBiography(*db, kPlayer));
}

TEST_F(TalentExpedition, ScriptedStageRaisesTriggerNine) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    EventSource src(0x00F00000u);
    const uint32_t scene = src.AddScene({});
    // Counter 0 := force, 1 := officer, 2 := event number + 1.
    ScriptBlock effect;
    effect.StoreOperand(Var(9), Counter(0)).StoreOperand(Var(10), Counter(1));
    // Variable 40 takes the event number from variable 25 plus 1, so number 0 would still leave a
    // nonzero counter.
    effect.SetVariable(40, 0, Var(25), Lit(1)).StoreOperand(Var(40), Counter(2));
    src.AddEvent(9, EventDesc{1, scene, 0xFFFFFF, 0}, {}, {}, effect);
    ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
    // Loading must follow the write above, since it reads the event file just created.
    GetEventInterface().LoadEvents(0, db->GetScenarioNumber());
    Start();
    SetMonth(22);
    EXPECT_EQ(PresentExpeditionEvent(*db, 35, kPlayer), 0);  // event number 2
    EXPECT_EQ(GetEventCounter(*db, 0), kPlayer);
    EXPECT_EQ(GetEventCounter(*db, 1), 750);
    // Event 35 has number 2, and the script adds 1.
    EXPECT_EQ(GetEventCounter(*db, 2), 3);
    EXPECT_EQ(Met()[0], 35);
    // The event interface is shared, so the scripted event must not stay loaded for later tests.
    GetEventInterface().UnloadEvents();
}

}  // namespace
