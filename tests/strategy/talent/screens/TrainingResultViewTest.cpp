// The effect list of the talent result screen: the training rows in rate order with
// their rates and outcomes revealed row by row, the success marks fading in, the
// stage rows with the size of each rise and at most six rows, and an early finish.
#include "tests/strategy/talent/screens/TalentScreenWorld.h"

#include "data/records/Military.h"
#include "strategy/talent/screens/ResultScreenParts.h"
#include "strategy/talent/screens/TrainingResultView.h"

namespace {

using talentscreen::kFailure;
using talentscreen::kLearned;
using talentscreen::kSuccess;

class TrainingResultViewTest : public TalentScreenWorld {
protected:
    void SetUp() override {
        TalentScreenWorld::SetUp();
        MakeCandidate(0);
    }
    // Training 5: four lessons {kind, value, skill, rate}.
    void SetTraining(std::array<std::array<int32_t, 4>, 4> lessons) {
        CBattekiTraining& t = *db->GetBattekiTrainingElement().GetBattekiTraining(5);
        for (int l = 0; l < 4; ++l) {
            const auto& f = BattekiTrainingField::kLessons[l];
            t.Set(f.kind, lessons[static_cast<std::size_t>(l)][0]);
            t.Set(f.value, lessons[static_cast<std::size_t>(l)][1]);
            t.Set(f.a, lessons[static_cast<std::size_t>(l)][2]);
            t.Set(f.b, lessons[static_cast<std::size_t>(l)][3]);
        }
    }
    void Build(CBattekiTrainingResultView& v, const TrainingResultSetup& s) {
        ASSERT_TRUE(v.Create(*db, &root, &zngl::GetDefaultAllocator(), 300, 0x60000, {700, 20}, s));
    }
    // Ticks in 10 ms frames until the clock reaches `ms` or the list has finished (its
    // clock then stands still).
    void TickUntil(CBattekiTrainingResultView& v, int64_t ms) {
        while (v.ClockMs() < ms && v.State() != CBattekiTrainingResultView::kDone) v.OnFrame(10);
    }
};

TEST_F(TrainingResultViewTest, TrainingRowsFollowTheRatesAndRevealOneAfterAnother) {
    // Record order: the rate-0 lesson first, the rate-80 one last; one empty lesson.
    SetTraining({{{3, 4, 0, 0}, {-1, 0, 0, 0}, {1, 6, 0, 50}, {0, 3, 0, 80}}});
    TrainingResultSetup s;
    s.slot = 0;
    s.training = 5;
    s.flags = {1, 0, 1, 0};
    CBattekiTrainingResultView v;
    Build(v, s);
    ASSERT_EQ(v.RowCount(), 3);
    EXPECT_EQ(v.Row(0).label, "\x93\x9D\x97\xA6 + 3");  // leadership +3, rate 80
    EXPECT_EQ(v.Row(0).rate, "   80%");
    EXPECT_EQ(v.Row(1).label, "\x95\x90\x97\xCD + 6");  // war +6, rate 50
    EXPECT_EQ(v.Row(2).label, "\x92\x6D\x97\xCD + 4");  // intelligence +4, rate 0
    EXPECT_EQ(v.Row(2).rate, "    0%");
    EXPECT_EQ(v.Row(0).success, 1);
    EXPECT_EQ(v.Row(1).success, 0);
    EXPECT_EQ(v.Row(2).success, 1);
    // The third row starts at 2080 ms; its outcome comes in from 2330 to 2410 ms.
    TickUntil(v, 2320);
    EXPECT_FALSE(v.Outcome(2).IsVisible());
    EXPECT_TRUE(v.Outcome(0).IsVisible());
    TickUntil(v, 2370);
    EXPECT_TRUE(v.Outcome(2).IsVisible());
    EXPECT_GT(v.Outcome(2).Alpha(), 0);
    EXPECT_LT(v.Outcome(2).Alpha(), 255);
    EXPECT_FALSE(v.Bar(2).IsVisible());
    TickUntil(v, 2420);
    EXPECT_EQ(v.Outcome(2).Alpha(), 255);
    // The sweep sound plays once per succeeded row.
    const std::vector<int> played = Sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), 34), 2);
    // The success marks fade in after the sweep and stand by 3800 ms.
    TickUntil(v, 3700);
    EXPECT_TRUE(v.Mark(0).IsVisible());
    EXPECT_LT(v.Mark(0).Alpha(), 255);
    TickUntil(v, 3810);
    EXPECT_EQ(v.Mark(0).Alpha(), 255);
    EXPECT_EQ(v.Mark(1).Surface(), nullptr);  // no mark on a failed row
    TickUntil(v, 4020);
    EXPECT_EQ(v.State(), CBattekiTrainingResultView::kDone);
}

TEST_F(TrainingResultViewTest, AHeldSkillShowsAlreadyLearnedAndAMissingTrainingNoRows) {
    db->GetSkillElement().GetSkill(4)->SetText(SkillField::name, "sk4");
    Candidate(0).Set(BattekiPersonField::gainedSkills, 1, 4);
    SetTraining({{{4, 0, 4, 70}, {4, 0, 6, 60}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    const auto rows = TrainingResultRows(*db, &Candidate(0), 5, {1, 1, 0, 0});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, std::string("sk4 ") + kLearned);
    EXPECT_EQ(rows[0].rate, "\x8F\x43\x93\xBE\x8D\xCF");
    EXPECT_EQ(rows[1].rate, "   60%");
    EXPECT_TRUE(TrainingResultRows(*db, &Candidate(0), -1, {}).empty());
    EXPECT_TRUE(TrainingResultRows(*db, &Candidate(0), 400, {}).empty());
}

TEST_F(TrainingResultViewTest, StageRisesAreSizedByTheBalanceParameters) {
    SetAdjustParamValue(559, 10);
    SetAdjustParamValue(560, 20);
    TalentGainRecord g;
    g.abilities = {9, 10, 20, 21};
    const auto rows = StageResultRows(*db, g);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, std::string(talentscreen::kAbilityNames[0]) + " " + talentscreen::kRiseSmall);
    EXPECT_EQ(rows[1].label, std::string(talentscreen::kAbilityNames[1]) + " " + talentscreen::kRiseMiddle);
    EXPECT_EQ(rows[2].label, std::string(talentscreen::kAbilityNames[2]) + " " + talentscreen::kRiseMiddle);
    EXPECT_EQ(rows[3].label, std::string(talentscreen::kAbilityNames[3]) + " " + talentscreen::kRiseLarge);
    // No rise, no row.
    g.abilities = {0, -3, 0, 0};
    EXPECT_TRUE(StageResultRows(*db, g).empty());
}

TEST_F(TrainingResultViewTest, AStageShowsAtMostSixRowsInOrder) {
    for (int s : {2, 9}) db->GetSkillElement().GetSkill(static_cast<uint32_t>(s))->SetText(SkillField::name, "s" + std::to_string(s));
    for (int p : {1, 2, 3}) db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p))->SetText(HisakuField::name, "p" + std::to_string(p));
    for (int t : {10, 11, 12, 13}) db->GetTacticsElement().GetTactics(static_cast<uint32_t>(t))->SetText(TacticsField::name, "t" + std::to_string(t));
    TalentGainRecord g;
    g.skills[2] = g.skills[9] = 1;
    g.plans = {1, 2, 3};
    g.tactics = {10, 11, 12, 13, -1, -1};
    const auto rows = StageResultRows(*db, g);
    std::vector<std::string> labels;
    for (const auto& r : rows) labels.push_back(r.label.substr(0, r.label.find(' ')));
    EXPECT_EQ(labels, (std::vector<std::string>{"s2", "s9", "p1", "p2", "p3", "t10"}));
    for (const auto& r : rows) EXPECT_TRUE(r.onPlate);
    // The stage list: title, bars, then plates and labels; finished by 3580 ms.
    TrainingResultSetup s;
    s.slot = 0;
    s.stage = &g;
    CBattekiTrainingResultView v;
    Build(v, s);
    EXPECT_EQ(v.RowCount(), 6);
    EXPECT_FALSE(v.Label(0).IsVisible());
    TickUntil(v, 1700);
    EXPECT_EQ(v.State(), CBattekiTrainingResultView::kStageTitle);
    EXPECT_TRUE(v.StageTitleSprite().IsVisible());
    TickUntil(v, 2900);
    EXPECT_TRUE(v.Bar(5).IsVisible());
    TickUntil(v, 3600);
    EXPECT_EQ(v.State(), CBattekiTrainingResultView::kDone);
    EXPECT_TRUE(v.Label(5).IsVisible());
    EXPECT_EQ(v.Label(5).Alpha(), 255);
    EXPECT_FALSE(v.Bar(5).IsVisible());
}

TEST_F(TrainingResultViewTest, FinishingEarlyLeavesTheFinalState) {
    SetTraining({{{0, 3, 0, 80}, {1, 2, 0, 40}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}});
    TrainingResultSetup s;
    s.slot = 0;
    s.training = 5;
    s.flags = {1, 1, 0, 0};
    CBattekiTrainingResultView v;
    Build(v, s);
    TickUntil(v, 300);
    v.Finish();
    EXPECT_EQ(v.State(), CBattekiTrainingResultView::kDone);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(v.Outcome(r).Alpha(), 255);
        EXPECT_TRUE(v.Outcome(r).IsVisible());
        EXPECT_FALSE(v.Bar(r).IsVisible());
        EXPECT_EQ(v.Mark(r).Alpha(), 255);
    }
}

}  // namespace
