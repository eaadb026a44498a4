// The training turn: which trainings are offered, the six cards, the success
// draws, the instructor, the gains and one training per choice.
#include "tests/strategy/talent/TalentWorld.h"

#include <algorithm>
#include <random>

#include "data/records/Item.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentResults.h"
#include "strategy/talent/TalentTraining.h"

namespace {

class TalentTraining : public TalentWorld {
public:
    void SetUp() override {
        TalentWorld::SetUp();
        SetMonth(20);
        MakeCandidate(0, 750);
        SetStored(750, 50, 50, 50, 50);
    }
    bool Offered(int32_t id) {
        const std::vector<int32_t> list = CollectOfferableTrainings(*db, 0);
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    int32_t Group(int32_t id) { return Training(id).Get(BattekiTrainingField::category) % 3; }
};

TEST_F(TalentTraining, OfferedTrainings) {
    // All intelligence lessons of 6 on stored intelligence 85: 91 passes 90.
    SetTraining(0, 0, {{{3, 6, 0, 80}, {3, 7, 0, 60}, {3, 6, 0, 40}, {3, 9, 0, 20}}});
    // The same with one war lesson the candidate can use.
    SetTraining(1, 0, {{{3, 6, 0, 80}, {3, 7, 0, 60}, {3, 6, 0, 40}, {1, 6, 0, 20}}});
    SetStored(750, 50, 50, 85, 50);
    EXPECT_FALSE(Offered(0));
    EXPECT_TRUE(Offered(1));
    // Trainings without instructor are never offered.
    SetTraining(15, 0, {{{1, 6, 0, 80}, {1, 6, 0, 60}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    SetTraining(44, 0, {{{1, 6, 0, 80}, {1, 6, 0, 60}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    EXPECT_FALSE(Offered(15));
    EXPECT_FALSE(Offered(44));

    // Skill 18 needs intelligence of parameter 611 - 10.
    Param(611, 50);
    SetTraining(2, 1, {{{4, 0, 18, 50}, {1, 3, 0, 40}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    SetStored(750, 50, 50, 39, 50);
    EXPECT_FALSE(Offered(2));
    SetStored(750, 50, 50, 40, 50);
    EXPECT_TRUE(Offered(2));
    // A certain lesson that cannot help keeps the training out.
    SetTraining(3, 2, {{{0, 50, 0, 100}, {1, 3, 0, 40}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    EXPECT_FALSE(Offered(3));
    // A training already chosen is not offered again.
    Candidate(0).Set(BattekiPersonField::trainingSlots, 1, 0);
    EXPECT_FALSE(Offered(1));

    // Courses: the categories allowed by course and choice.
    SetTraining(4, 4, {{{1, 3, 0, 80}, {2, 3, 0, 60}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    struct Case {
        int32_t course, chosen;
        bool low, high;  // categories 0-2, 3-5 offered
    };
    const Case cases[] = {{0, 0, true, false}, {0, 1, false, true}, {1, 0, false, true}, {1, 1, true, false},
                          {1, 2, false, true}, {2, 1, true, false}, {3, 0, false, false}};
    for (const Case& k : cases) {
        Candidate(0).Set(BattekiPersonField::course, k.course);
        for (int i = 0; i < 3; ++i) Candidate(0).Set(BattekiPersonField::trainingSlots, i < k.chosen ? 30 + i : -1, i);
        EXPECT_EQ(Offered(2), k.low) << k.course << "/" << k.chosen;
        EXPECT_EQ(Offered(4), k.high) << k.course << "/" << k.chosen;
    }
}

TEST_F(TalentTraining, SixCardsFromTheThreeGroups) {
    const std::vector<int32_t> offerable = CollectOfferableTrainings(*db, 0);
    const std::vector<int32_t> cards = PickOfferedTrainings(*db, offerable, 0);
    ASSERT_EQ(cards.size(), 6u);
    int perGroup[3] = {};
    for (int32_t id : cards) ++perGroup[Group(id)];
    EXPECT_EQ(perGroup[0], 2);
    EXPECT_EQ(perGroup[1], 2);
    EXPECT_EQ(perGroup[2], 2);
    // The same month shows the same cards in the same order.
    EXPECT_EQ(PickOfferedTrainings(*db, offerable, 0), cards);

    // Groups B and C empty: every card comes from group A.
    for (int id = 0; id < 50; ++id) Training(id).Set(BattekiTrainingField::category, id % 2 ? 0 : 3);
    const std::vector<int32_t> onlyA = PickOfferedTrainings(*db, CollectOfferableTrainings(*db, 0), 0);
    EXPECT_EQ(onlyA.size(), 6u);
    for (int32_t id : onlyA) EXPECT_EQ(Group(id), 0);
    // Two of group C only: the two cards and no more.
    const std::vector<int32_t> two = {5, 11};
    Training(5).Set(BattekiTrainingField::category, 2);
    Training(11).Set(BattekiTrainingField::category, 5);
    std::vector<int32_t> picked = PickOfferedTrainings(*db, two, 0);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, two);
    EXPECT_TRUE(PickOfferedTrainings(*db, {}, 0).empty());
}

TEST_F(TalentTraining, SuccessDrawsGiveAtLeastTwo) {
    CBattekiPerson& c = Candidate(0);
    struct Case {
        std::array<std::array<int32_t, 4>, 4> lessons;
        std::array<int32_t, 4> flags;
    };
    const Case cases[] = {
        // Rates 100, 0, 0, 0: the certain one and the next in order.
        {{{{1, 2, 0, 100}, {1, 2, 0, 0}, {2, 2, 0, 0}, {3, 2, 0, 0}}}, {1, 1, 0, 0}},
        // Two eligible lessons of rate 0 both succeed.
        {{{{1, 2, 0, 0}, {-1, 0, 0, 0}, {2, 2, 0, 0}, {-1, 0, 0, 0}}}, {1, 0, 1, 0}},
        // One eligible lesson of rate 0 succeeds; a blocked one does not.
        {{{{1, 2, 0, 0}, {0, 60, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}}, {1, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SetTraining(7, 0, k.lessons);
        EXPECT_EQ(DrawBattekiTrainingSuccess(*db, c, Training(7).GetLessons(true)), k.flags);
    }
    // Rates 100 all: every one succeeds.
    SetTraining(7, 0, {{{1, 2, 0, 100}, {1, 2, 0, 100}, {2, 2, 0, 100}, {3, 2, 0, 100}}});
    EXPECT_EQ(DrawBattekiTrainingSuccess(*db, c, Training(7).GetLessons(true)), (std::array<int32_t, 4>{1, 1, 1, 1}));
}

TEST_F(TalentTraining, GainsAreCappedAtOneHundredAndApplied) {
    SetStored(750, 95, 50, 50, 50);
    SetTraining(8, 0, {{{0, 10, 0, 90}, {0, 10, 0, 80}, {2, -3, 0, 70}, {4, 0, 5, 60}}});
    const TalentGainRecord g = ComputeTrainingGains(Candidate(0), Training(8), {1, 0, 1, 1});
    EXPECT_EQ(g.abilities[0], 5);   // +10 on 95; the failed second lesson adds nothing
    EXPECT_EQ(g.abilities[3], -3);  // politics lowered
    EXPECT_EQ(g.skills[5], 1);
    // Two lessons of one kind are each capped against the stored value.
    const TalentGainRecord both = ComputeTrainingGains(Candidate(0), Training(8), {1, 1, 0, 0});
    EXPECT_EQ(both.abilities[0], 10);
    ApplyBattekiTrainingGains(*db, 0, g);
    EXPECT_EQ(Person(750).Get(PersonField::leadership), 100);
    EXPECT_EQ(Person(750).Get(PersonField::politics), 47);
    EXPECT_EQ(Person(750).GetSkill(5), 1);
    // A skill he already has through a treasure writes nothing.
    CItem& item = *db->GetItemElement().GetItem(0);
    item.Set(ItemField::grantedSkill, 6);
    item.Set(ItemField::ownerPersonId, 750);
    db->GetPersonElement().Reset();
    ASSERT_TRUE(Person(750).HasSkill(6));
    TalentGainRecord skill;
    skill.skills[6] = 1;
    ApplyBattekiTrainingGains(*db, 0, skill);
    EXPECT_EQ(Person(750).GetSkill(6), 0);
}

TEST_F(TalentTraining, Instructors) {
    const int32_t ruler = RulerOf(kPlayer);
    const int32_t advisor = GetForceAdvisorId(*db, kPlayer);
    Param(580, 60);
    const int32_t chosen = ChooseBattekiInstructor(*db, 1, ruler);  // a war training
    ASSERT_GE(chosen, 0);
    EXPECT_NE(chosen, ruler);
    EXPECT_NE(chosen, advisor);
    EXPECT_GE(Person(chosen).GetWar(), 60);
    EXPECT_EQ(Person(chosen).Get(PersonField::district), Person(ruler).Get(PersonField::district));
    EXPECT_EQ(ChooseBattekiInstructor(*db, 1, ruler), chosen);
    // Nobody qualifies: the two fallback officers.
    Param(580, 1000);
    EXPECT_EQ(ChooseBattekiInstructor(*db, 1, ruler), 1353);   // war
    EXPECT_EQ(ChooseBattekiInstructor(*db, 4, ruler), 1353);   // leadership
    EXPECT_EQ(ChooseBattekiInstructor(*db, 0, ruler), 1350);   // politics
    EXPECT_EQ(ChooseBattekiInstructor(*db, 3, ruler), 1350);   // intelligence
    EXPECT_EQ(ChooseBattekiInstructor(*db, 20, ruler), -1);    // no instructor type
    EXPECT_EQ(ChooseBattekiInstructor(*db, 50, ruler), -1);
}

TEST_F(TalentTraining, EachChosenTrainingIsCarriedOutOnce) {
    SetTraining(0, 0, {{{1, 4, 0, 100}, {1, 4, 0, 100}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    StoreChosenBattekiTraining(*db, 0, 0);
    SetMonth(21);
    RunChosenBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Person(750).Get(PersonField::war), 58);
    ASSERT_EQ(ui.results.size(), 1u);
    EXPECT_EQ(ui.results[0].mode, 0);
    EXPECT_EQ(ui.results[0].trainingId, 0);
    EXPECT_EQ(ui.results[0].flags, (std::array<int32_t, 4>{1, 1, 0, 0}));
    // Advisor, instructor and officer speak, in this order.
    std::vector<int> ids;
    for (const std::string& t : Shown()) ids.push_back(std::stoi(t.substr(1, 5)));
    EXPECT_EQ(ids, (std::vector<int>{11135, 11168, 11136}));
    // The selection of the next month is cancelled: the training is not repeated.
    ui.trainings = {-1};
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Candidate(0).CountTrainings(), 1);
    SetMonth(22);
    RunChosenBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Person(750).Get(PersonField::war), 58);
    EXPECT_EQ(ui.results.size(), 1u);
    // A card outside the offer counts as a cancel; a card of the offer is stored.
    ui.trainings = {49, 100};
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Candidate(0).CountTrainings(), 1);
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Candidate(0).CountTrainings(), 2);
    // Not for another force.
    EXPECT_FALSE(CanOfferBattekiTraining(*db, 0));
    EXPECT_FALSE(HasChosenBattekiTraining(*db, 0));
}

// The offer filter written out test by test, reading the candidate afresh for
// every lesson; the collection must give the same trainings.
std::vector<int32_t> OfferableByPlainFilter(CGameData& db, const CBattekiPerson& c) {
    constexpr int32_t kCourses[3][3] = {{0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
    std::vector<int32_t> out;
    for (int32_t id = 0; id < 50; ++id) {
        const CBattekiTraining* t = db.GetBattekiTrainingElement().GetBattekiTraining(static_cast<uint32_t>(id));
        if (!t || !t->IsValid() || TrainingInstructorAbility(id) < 0) continue;
        bool chosen = false;
        for (int i = 0; i < 3; ++i) chosen = chosen || c.Get(BattekiPersonField::trainingSlots, i) == id;
        if (chosen) continue;
        bool helps = false;
        bool refused = false;
        for (const TrainingLesson& l : t->GetLessons(false)) {
            const bool blocked = CBattekiTraining::IsLessonBlocked(&c, l);
            if (l.kind != -1 && !blocked) helps = true;
            if (l.kind == 4 && (l.a == 18 || l.a == 19) && c.GetBattekiIntelligence() < GetAdjustParamValue(611) - 10)
                refused = true;
            if (l.b == 100 && blocked) refused = true;
        }
        const int32_t course = c.Get(BattekiPersonField::course);
        const int32_t choice = c.CountTrainings();
        const int32_t category = t->Get(BattekiTrainingField::category);
        bool allowed = false;
        if (course <= 2 && choice <= 2)
            allowed = kCourses[course][choice] == 0 ? category >= 0 && category <= 2 : category >= 3 && category <= 5;
        if (helps && !refused && allowed) out.push_back(id);
    }
    return out;
}

TEST_F(TalentTraining, OfferedTrainingsMatchThePlainFilterOnRandomRecords) {
    std::mt19937 rng(31);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::size_t offered = 0;
    for (int round = 0; round < 200; ++round) {
        for (int id = 0; id < 50; ++id) {
            std::array<std::array<int32_t, 4>, 4> lessons{};
            // Many skill lessons over a few skills, many certain lessons: the
            // blocked tests decide often.
            constexpr int32_t kSkills[] = {-2, 0, 3, 7, 12, 18, 19, 21};
            for (auto& l : lessons) {
                const int kind = pick(0, 2) == 0 ? 4 : pick(-2, 5);
                l = {kind, pick(-20, 60), kind == 4 ? kSkills[pick(0, 7)] : pick(-2, 22),
                     pick(0, 2) == 0 ? 100 : pick(0, 99)};
            }
            SetTraining(id, pick(-1, 6), lessons);
        }
        // (Each draw on its own, the last argument first: the order of a call's arguments is the compiler's.)
        const int32_t politics = pick(0, 100);
        const int32_t intelligence = pick(0, 100);
        const int32_t war = pick(0, 100);
        SetStored(750, pick(0, 100), war, intelligence, politics);
        for (int k = 0; k < 20; ++k) {
            Person(750).SetSkill(k, pick(0, 2) == 0 ? 1 : 0);
            Candidate(0).Set(BattekiPersonField::gainedSkills, pick(0, 5) == 0 ? 1 : 0, k);
        }
        Candidate(0).Set(BattekiPersonField::course, pick(0, 4));
        const int chosen = pick(0, 3);
        for (int i = 0; i < 3; ++i) Candidate(0).Set(BattekiPersonField::trainingSlots, i < chosen ? pick(0, 49) : -1, i);
        Param(611, pick(0, 100));
        const std::vector<int32_t> expected = OfferableByPlainFilter(*db, Candidate(0));
        ASSERT_EQ(CollectOfferableTrainings(*db, 0), expected) << "round " << round;
        offered += expected.size();
    }
    EXPECT_GT(offered, 200u);  // the records do let trainings through
}

TEST_F(TalentTraining, InstructorNumbersOfTheTrainings) {
    const char* expected = "PWWILLWWLILWPLI";
    const char* later = "PIIILPIPPIPIPWI";
    const char letters[] = "LWIP";
    for (int id = 0; id < 15; ++id) EXPECT_EQ(letters[TrainingInstructorAbility(id)], expected[id]) << id;
    for (int id = 25; id < 40; ++id) EXPECT_EQ(letters[TrainingInstructorAbility(id)], later[id - 25]) << id;
    for (int id : {15, 24, 40, 49, -1, 50}) EXPECT_EQ(TrainingInstructorAbility(id), -1);
}

}  // namespace
