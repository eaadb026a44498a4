// The talent promotion records: the clamps of the candidate and officer
// setters, the training count, the skill test and the two progress fields.
#include "tests/strategy/talent/TalentWorld.h"

#include "strategy/talent/TalentCommon.h"

namespace {

// Writes out-of-range values into candidate, officer and progress fields and checks what was
// stored instead of what was asked for. A candidate is tied to an officer through personId, so the
// ability and skill tests call SetOfficerId first and then look at both records. The last test
// also reads raw record words, to pin the bit positions that a saved record relies on.
class TalentRecords : public TalentWorld {};

TEST_F(TalentRecords, CandidateSettersClamp) {
    CBattekiPerson& c = Candidate(2);
    using namespace BattekiPersonField;
    struct Case {
        const FieldSpec* field;
        int32_t value, index, stored;
    };
    // Each row is field, value written, index, value read back. In the slot fields -1 means empty
    // and survives, while another negative such as -7 is clamped to 0, a real number.
    const Case cases[] = {
        {&expeditionSlots, 60, 0, 49}, {&expeditionSlots, 0, 1, 0},   {&expeditionSlots, -1, 2, -1},
        {&trainingSlots, 50, 0, 49},   {&trainingSlots, -7, 1, 0},    {&aptitudeWar, 150, 0, 100},
        {&aptitudeWar, -5, 0, 1},      {&learnedTactics, 300, 4, 254}, {&startMonth, 3000, 0, 2047},
        {&startMonth, -1, 0, -1},      {&facilityKind, 9, 0, 7},
    };
    for (const Case& k : cases) {
        c.Set(*k.field, k.value, k.index);
        EXPECT_EQ(c.Get(*k.field, k.index), k.stored) << k.field->name << " " << k.value;
    }
    // A fourth expedition slot does not exist: the first learned tactic stays.
    c.Set(learnedTactics, 17, 0);
    c.Set(expeditionSlots, 5, 3);
    EXPECT_EQ(c.Get(learnedTactics, 0), 17);

    // The officer number has no such exception here: 2000 becomes 1499 and -4 becomes 0.
    c.SetOfficerId(2000);
    EXPECT_EQ(c.Get(personId), 1499);
    c.SetOfficerId(-4);
    EXPECT_EQ(c.Get(personId), 0);
}

TEST_F(TalentRecords, AbilitiesThroughTheCandidateAndTheOfficerSetters) {
    CBattekiPerson& c = Candidate(0);
    c.SetOfficerId(760);
    CPerson& p = Person(760);
    p.Set(PersonField::growthLeadership, 9);
    // The setter returns the officer it wrote to, and index 0 is leadership. Index 4 is past the
    // four abilities and yields null.
    EXPECT_EQ(c.SetBattekiAbility(0, 150), &p);
    EXPECT_EQ(c.GetBattekiLeadership(), 100);  // the stored byte, growth apart
    c.SetBattekiAbility(0, -5);
    EXPECT_EQ(p.Get(PersonField::leadership), 1);
    EXPECT_EQ(c.SetBattekiAbility(4, 50), nullptr);

    // Skill indices are clamped, not refused: 25 writes skill 19 and -3 writes skill 0.
    p.SetSkill(25, 1);
    EXPECT_EQ(p.Get(PersonField::skills, 19), 1);
    p.SetSkill(-3, 1);
    EXPECT_EQ(p.Get(PersonField::skills, 0), 1);
    EXPECT_EQ(p.Set(PersonField::serviceStartYear, -400), -350);
    EXPECT_EQ(p.Set(PersonField::serviceStartYear, 999), 350);
    EXPECT_EQ(p.Set(PersonField::stipend, 9000), 5000);
    EXPECT_EQ(p.Set(PersonField::hasActed, 7), 1);
    EXPECT_EQ(p.Set(PersonField::hisaku, 70, 1), 59);
    EXPECT_EQ(p.Set(PersonField::hisaku, -1, 1), -1);
    EXPECT_EQ(p.Set(PersonField::hisaku, -8, 1), 0);

    c.SetOfficerId(0);
    // A plain Set stores the -1, because SetOfficerId would turn a negative into an officer
    // number.
    c.Set(BattekiPersonField::personId, -1);
    EXPECT_EQ(c.GetBattekiWar(), -1);
}

TEST_F(TalentRecords, TrainingCountAndSkills) {
    CBattekiPerson& c = Candidate(0);
    // Counting stops at the first empty slot, so {4, -1, 7} gives 1 and the 7 is not counted.
    const int32_t slots[][3] = {{4, -1, 7}, {-1, -1, -1}, {1, 2, -1}, {1, 2, 3}};
    const int32_t counts[] = {1, 0, 2, 3};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 3; ++i) c.Set(BattekiPersonField::trainingSlots, slots[k][i], i);
        EXPECT_EQ(c.CountTrainings(), counts[k]);
    }
    c.SetOfficerId(761);
    // With the officer's own skill cleared, only the candidate's gained flag can make HasSkill(3)
    // true.
    Person(761).SetSkill(3, 0);
    c.Set(BattekiPersonField::gainedSkills, 1, 3);
    EXPECT_TRUE(c.HasSkill(3));
    // Skill 20 and above: only the officer's own test answers (none has them).
    c.Set(BattekiPersonField::gainedSkills, 1, 19);
    EXPECT_FALSE(c.HasSkill(20));
    EXPECT_FALSE(c.HasSkill(39));
}

TEST_F(TalentRecords, LastPromotionMonthAndOption) {
    EXPECT_EQ(db->SetProgress(ProgressField::lastPromotionMonth, 3000), 2047);
    EXPECT_EQ(db->SetProgress(ProgressField::lastPromotionMonth, -4), 0);
    SetMonth(3000);
    StampLastPromotionMonth(*db);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 2047);
    // The neighbouring plan-use total keeps its bits.
    db->SetProgress(ProgressField::hisakuUseTotal, 1234);
    db->SetProgress(ProgressField::lastPromotionMonth, 77);
    EXPECT_EQ(db->GetProgress(ProgressField::hisakuUseTotal), 1234);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 77);
    // The shift binds before the mask, so this reads 16 bits starting at bit 13.
    EXPECT_EQ(LoadWordLE(db->GetProgressRecord() + 680) >> 13 & 0xFFFF, 77u);
    db->SetProgress(ProgressField::talentPromotionOff, 5);
    EXPECT_EQ(LoadWordLE(db->GetProgressRecord() + 684) >> 16 & 1u, 1u);
}

}  // namespace
