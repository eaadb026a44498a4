// Officer ability growth: the ceilings of each cause, skill grants, and which
// announcements and sounds come with a gain.
#include "rules/officers/AbilityGrowth.h"

#include "tests/rules/Rules4Fixture.h"
#include "tools/world/World.h"

namespace {

// The expected message texts quote this id as P120, so changing it means changing those strings as
// well.
constexpr int kOfficer = 120;

// Puts one officer and three known ceilings into the rules world. A test that needs other ceilings
// calls Param again in its own body, which runs after SetUp and so wins.
class AbilityGrowth : public Rules4World {
protected:
    void SetUp() override {
        Rules4World::SetUp();
        Officer(kOfficer, 3, 0, 0);
        Param(447, 30);
        Param(448, 100);
        Param(449, 20);
    }
    // Index 0 to 3 stands for leadership, war, intelligence and politics, the order that kBase and
    // the index argument of ApplyOfficerGrowth also follow. The index must stay within the four.
    int32_t Growth(int index) {
        static constexpr const FieldSpec* kGrowth[4] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                                        &PersonField::growthIntelligence, &PersonField::growthPolitics};
        return Person(kOfficer).Get(*kGrowth[index]);
    }
    // Writes the field directly, past the ceilings, so that a case can start at or above one.
    void SetGrowth(int index, int32_t v) {
        static constexpr const FieldSpec* kGrowth[4] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                                        &PersonField::growthIntelligence, &PersonField::growthPolitics};
        Person(kOfficer).Set(*kGrowth[index], v);
    }
};

struct GrowthCase {
    int cause, index, amount;
    int growth, base;  // before
    int expected;      // growth afterwards
};

// P447 = 30 (cause 0 growth), P448 = 100 (cause 0 base + growth), P449 = 20 (other causes).
constexpr GrowthCase kCases[] = {
    {3, 2, 5, 18, 50, 20},  // two below P449: only 2 are added
    {2, 0, 5, 20, 50, 20},  // at P449: nothing
    {6, 1, 3, 0, 90, 3},    // other causes ignore the base
    {0, 0, 10, 25, 50, 30}, // cause 0: the growth ceiling P447 holds
    {0, 3, 10, 5, 90, 10},  // cause 0: base + growth may not pass P448
    {0, 3, 10, 12, 95, 12}, // already above P448 - base: nothing
    {1, 2, 0, 5, 50, 5},    // a request of 0 adds nothing
};

// Each row writes both base and growth before the call, so no row depends on the one before. Take
// cause 0 with base 90, growth 5 and a request of 10: P447 leaves 30 - 5 = 25, P448 leaves 100 -
// 90 - 5 = 5, and the smallest, 5, is added to give 10.
TEST_F(AbilityGrowth, GainIsCappedByTheCeilingsOfItsCause) {
    for (const GrowthCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "cause " << c.cause << " index " << c.index << " amount " << c.amount);
        static constexpr const FieldSpec* kBase[4] = {&PersonField::leadership, &PersonField::war,
                                                      &PersonField::intelligence, &PersonField::politics};
        Person(kOfficer).Set(*kBase[c.index], c.base);
        SetGrowth(c.index, c.growth);
        ApplyOfficerGrowth(*db, kOfficer, c.cause, c.index, c.amount, -1, 0, 0);
        EXPECT_EQ(Growth(c.index), c.expected);
    }
}

// The world's own balance lets a strong officer grow at the month's end up to the growth
// ceiling, and holds him at base + growth 150.
TEST_F(AbilityGrowth, TheWorldsBalanceLetsAStrongOfficerGrowToItsCeilings) {
    // Has to come after SetUp, whose ceilings of 30 and 100 it must displace: under those the row
    // 60, 20, 30 would stop at 30 instead of 50.
    CWorldBuilder(SmallWorldOptions(8, 3)).ApplyBalance();
    const struct {
        int base, growth, amount, expected;
    } cases[] = {{80, 0, 5, 5}, {60, 20, 30, 50}, {100, 45, 10, 50}, {100, 50, 5, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " growth " << c.growth);
        Person(kOfficer).Set(PersonField::war, c.base);
        SetGrowth(1, c.growth);
        ApplyOfficerGrowth(*db, kOfficer, 0, 1, c.amount, -1, 0, 0);
        EXPECT_EQ(Growth(1), c.expected);
    }
}

TEST_F(AbilityGrowth, GrowthStaysWithin120AndBadIdsChangeNothing) {
    // Lifts the ceiling of cause 2 out of the way, so that 118 + 50 can be stopped by nothing but
    // the limit of 120.
    Param(449, 500);
    SetGrowth(1, 118);
    ApplyOfficerGrowth(*db, kOfficer, 2, 1, 50, -1, 0, 0);
    EXPECT_EQ(Growth(1), 120);
    // Both announcement flags are 1 here, so the empty message list shows that a bad officer id
    // ends the call before anything is announced.
    ApplyOfficerGrowth(*db, 1500, 2, 1, 5, -1, 1, 1);
    ApplyOfficerGrowth(*db, -1, 2, 1, 5, -1, 1, 1);
    ApplyOfficerGrowth(*db, kOfficer, 2, 4, 5, -1, 0, 0);  // no such ability
    EXPECT_EQ(Growth(1), 120);
    EXPECT_TRUE(messages.entries.empty());
}

// An amount of -1 is not added to the growth but turns the call into a skill grant. Skill 25 is
// brought down to 19, while 4 is taken as it stands.
TEST_F(AbilityGrowth, NegativeAmountGrantsTheClampedSkill) {
    ApplyOfficerGrowth(*db, kOfficer, 5, 0, -1, 25, 0, 0);
    EXPECT_EQ(Person(kOfficer).GetSkill(19), 1);
    ApplyOfficerGrowth(*db, kOfficer, 5, 0, -1, 4, 0, 0);
    EXPECT_EQ(Person(kOfficer).GetSkill(4), 1);
    EXPECT_EQ(Growth(0), 0);
}

// A skill of -1 means none and is not clamped up to 0; the loop over all twenty slots would catch
// that. With both flags at 1, silence shows that nothing was announced either.
TEST_F(AbilityGrowth, NegativeAmountWithoutSkillDoesNothingAtAll) {
    ApplyOfficerGrowth(*db, kOfficer, 5, 0, -1, -1, 1, 1);
    for (int s = 0; s < 20; ++s) EXPECT_EQ(Person(kOfficer).GetSkill(s), 0);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(AbilityGrowth, GainAnnouncementNamesOfficerRulerCauseAndFacility) {
    const int32_t ruler = RulerOf(0);
    ApplyOfficerGrowth(*db, kOfficer, 4, 2, 3, -1, 1, 0);
    // ASSERT rather than EXPECT, because the lines below read entries[0].
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::SpeakerId);
    EXPECT_EQ(messages.entries[0].officerId, kOfficer);
    EXPECT_EQ(messages.entries[0].text,
              "m5141 P120@0 P" + std::to_string(ruler) + "@1 n0=4");
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{20});
}

TEST_F(AbilityGrowth, ResultShowsTheGainWrittenAndTheCeilingOnlyForAbilities) {
    // The ceiling message reads the cause-0 ceilings: 18 + 80 + 2 reaches P448.
    Person(kOfficer).Set(PersonField::intelligence, 80);
    SetGrowth(2, 18);
    // Cause 3 stops at P449, so of the 5 asked for just 2 are written, and n1 shows those 2. The
    // second message and sound 18 come because the ability has now reached a ceiling.
    ApplyOfficerGrowth(*db, kOfficer, 3, 2, 5, -1, 0, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m5148 P120@0 n0=2 n1=2",
                                                 "show:m5149 P120@0 t0=\x92\x6D\x97\xCD"}));
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{18});

    // The recorders keep adding up across calls, so they are emptied before the next one is
    // judged.
    messages.entries.clear();
    sounds.calls.clear();
    SetGrowth(2, 0);
    ApplyOfficerGrowth(*db, kOfficer, 3, 2, 5, -1, 0, 1);  // 5 of 20: no ceiling
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m5148 P120@0 n0=2 n1=5"}));
    EXPECT_TRUE(SoundsPlayed().empty());

    messages.entries.clear();
    SetGrowth(0, 19);
    // For a skill, n0 is 4, one past the four abilities, and n1 passes on the -1; the index 0
    // given in the call does not appear.
    ApplyOfficerGrowth(*db, kOfficer, 3, 0, -1, 7, 0, 1);  // a skill: no ceiling message
    const std::string skillName(db->GetSkillElement().GetSkill(7)->GetText(SkillField::name));
    ASSERT_FALSE(skillName.empty());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m5148 P120@0 n0=4 n1=-1 t0=" + skillName}));
}

TEST_F(AbilityGrowth, ResultShowsTheGainLeftByTheLimitOf120) {
    Param(449, 500);
    Param(447, 1000);  // no ceiling message
    Param(448, 1000);
    struct Row {
        int growth, amount;
        // What is really added, and so what n1 must show, as opposed to the amount asked for: 118
        // + 50 leaves room for 2.
        int written;
    };
    const Row rows[] = {{118, 50, 2}, {100, 7, 7}, {115, 5, 5}, {119, 3, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "growth " << r.growth << " amount " << r.amount);
        messages.entries.clear();
        SetGrowth(1, r.growth);
        ApplyOfficerGrowth(*db, kOfficer, 2, 1, r.amount, -1, 0, 1);
        EXPECT_EQ(Growth(1), r.growth + r.written);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m5148 P120@0 n0=1 n1=" + std::to_string(r.written)}));
    }
}

// The write does not depend on the announcement flags: with both at 0 the growth still goes from
// 19 to 20.
TEST_F(AbilityGrowth, CeilingMessageNeedsTheResultAnnouncement) {
    SetGrowth(1, 19);
    ApplyOfficerGrowth(*db, kOfficer, 3, 1, 5, -1, 0, 0);
    EXPECT_EQ(Growth(1), 20);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(AbilityGrowth, AllowedGainMatchesWhatIsWritten) {
    SetGrowth(3, 7);
    // 20 - 7 = 13 by P449. The call only reckons: had it written the 13, the next line would find
    // growth 20 and answer 10 instead of 23.
    EXPECT_EQ(ComputeAllowedGrowth(*db, kOfficer, 1, 3, 100), 13);
    EXPECT_EQ(ComputeAllowedGrowth(*db, kOfficer, 0, 3, 100), 23);  // min(30-7, 100-7-50)
    EXPECT_EQ(ComputeAllowedGrowth(*db, kOfficer, 0, 9, 4), 4);     // no ability: growth and base 0
    EXPECT_STREQ(GetAbilityName(0), "\x93\x9D\x97\xA6");
    EXPECT_STREQ(GetAbilityName(4), "");
}

}  // namespace
