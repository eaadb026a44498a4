// Officer values (effective abilities, grade, troops, lifespan) and district
// lists, viceroy and admission tests on the synthetic world after a relink.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "tests/rules/RelinkedWorld.h"

namespace {

// Shared fixture. Officer 0 starts each test without rank, injury or treasures, so an expected
// number follows from the fields the test sets itself. A test that gives him a rank or treasure
// rewrites the world's own rank and item records, and has to release them itself if a later step
// of the same test must not count them.
class Values : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), false);
        // No rank, no treasures, no injury for the officer under test.
        CPerson& p = Person(kOfficer);
        p.Set(PersonField::courtRank, -1);
        p.Set(PersonField::injury, 0);
        // The synthetic world may already have handed items to this officer. One left in his hands
        // would add its effect to the abilities, the lifespan or the best-treasure results below.
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
            if (db->GetItemElement().GetItem(i)->GetOwnerId() == kOfficer) db->GetItemElement().GetItem(i)->SetOwner(-1);
    }
    // Sets the four base abilities and zeroes their growth, so base and effective value agree
    // while no rank, injury or treasure applies. A test that wants growth must write it after this
    // call, or the call wipes it. Injury, rank and item ownership stay as they were.
    void Abilities(int id, int32_t lead, int32_t war, int32_t intel, int32_t pol) {
        CPerson& p = Person(id);
        p.Set(PersonField::leadership, lead);
        p.Set(PersonField::war, war);
        p.Set(PersonField::intelligence, intel);
        p.Set(PersonField::politics, pol);
        for (const FieldSpec* g : {&PersonField::growthLeadership, &PersonField::growthWar,
                                   &PersonField::growthIntelligence, &PersonField::growthPolitics})
            p.Set(*g, 0);
    }

    static constexpr int kOfficer = 0;  // the ruler of force 0
};

// One base, growth and treasure value is used for all four abilities, so a difference inside
// expected can only come from the kind of the rank. The order of expected is leadership, war,
// intelligence, politics.
struct AbilityCase {
    const char* name;
    int32_t base, growth, injury;
    int32_t rankKind, rankBonus;  // rankKind -1: no rank
    int32_t treasure;             // effect value of a treasure of the ability's kind, 0 none
    std::array<int32_t, 4> expected;
};

TEST_F(Values, EffectiveAbilities) {
    // The halving truncates: (61 + 6) / 2 is 33, not 34. The floor case gives 1 / 2 = 0, which is
    // lifted to 1, and its injury of 2 shows that the larger injury value does not cut deeper than
    // half here. Rank kind 1 reaches the first two abilities, 2 the last two, 3 all four and 0
    // none, so a bonus of 9 under kind 0 is ignored.
    const AbilityCase cases[] = {
        {"plain", 60, 0, 0, -1, 0, 0, {60, 60, 60, 60}},
        {"growth", 60, 7, 0, -1, 0, 0, {67, 67, 67, 67}},
        {"injured halves base and growth", 61, 6, 1, -1, 0, 0, {33, 33, 33, 33}},
        {"injured floor of one", 1, 0, 2, -1, 0, 0, {1, 1, 1, 1}},
        {"rank raises leadership and war", 50, 0, 0, 1, 5, 0, {55, 55, 50, 50}},
        {"rank raises intelligence and politics", 50, 0, 0, 2, 5, 0, {50, 50, 55, 55}},
        {"rank raises all", 50, 0, 0, 3, 4, 0, {54, 54, 54, 54}},
        {"rank of another kind", 50, 0, 0, 0, 9, 0, {50, 50, 50, 50}},
        {"treasure adds its effect", 50, 0, 0, -1, 0, 6, {56, 56, 56, 56}},
        {"negative growth", 50, -10, 0, -1, 0, 0, {40, 40, 40, 40}},
    };
    CPerson& p = Person(kOfficer);
    CRank& rank = *db->GetRankElement().GetRank(3);
    for (const AbilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Growth goes in after this call because the call resets it to 0.
        Abilities(kOfficer, c.base, c.base, c.base, c.base);
        for (const FieldSpec* g : {&PersonField::growthLeadership, &PersonField::growthWar,
                                   &PersonField::growthIntelligence, &PersonField::growthPolitics})
            p.Set(*g, c.growth);
        p.Set(PersonField::injury, c.injury);
        // Rank record 3 is reused by all the cases with its kind and bonus rewritten. A case
        // without a rank detaches the officer with -1, so what the record holds no longer matters.
        p.Set(PersonField::courtRank, c.rankKind < 0 ? -1 : 3);
        rank.Set(RankField::abilityBonusKind, c.rankKind < 0 ? 0 : c.rankKind);
        rank.Set(RankField::abilityBonus, c.rankBonus);
        // Items 10 to 13 carry effect kinds 0 to 3, one for each ability. The treasure case
        // expects 50 + 6 = 56, not 50 + 24, so an ability takes only the treasure of its own kind.
        // A treasure value of 0 takes the items away again, which undoes an earlier case.
        for (int k = 0; k < 4; ++k) {
            CItem& item = *db->GetItemElement().GetItem(static_cast<uint32_t>(10 + k));
            item.SetOwner(c.treasure ? kOfficer : -1);
            item.SetEffectKind(k);
            item.SetEffectValue(c.treasure);
        }
        EXPECT_EQ(p.GetLeadership(), c.expected[0]);
        EXPECT_EQ(p.GetWar(), c.expected[1]);
        EXPECT_EQ(p.GetIntelligence(), c.expected[2]);
        EXPECT_EQ(p.GetPolitics(), c.expected[3]);
        // Only indexes 0 to 3 name an ability; the next one yields 0 and no error.
        EXPECT_EQ(p.GetAbility(4), 0);
        // The sum is built from effective values, not base ones: the first rank case gives 55 + 55
        // + 50 + 50 = 210.
        EXPECT_EQ(p.GetAbilitySum(), c.expected[0] + c.expected[1] + c.expected[2] + c.expected[3]);
    }
}

// The leadership at a given percent of the force against its formula, the
// product taken wide: max(1, percent * (base + growth) * (injured ? 1 : 2) /
// 200) + rank bonus + best treasure, clamped to int32. The cases cross odd and
// negative sums, injuries, ranks of both signs, treasures, the full percent
// and others up to one whose product leaves int32.
TEST_F(Values, LeadershipAtPercentIsItsFormula) {
    CPerson& p = Person(kOfficer);
    CRank& rank = *db->GetRankElement().GetRank(3);
    const int64_t percents[] = {100, 50, 37, 0, 150, 99, 101, 3000000000LL};
    // The pairs add up to 1, 7, 67, 227, -127, 1 and -1. The negative sums, like percent 0, must
    // end at the floor of one before any bonus is added.
    const std::array<int32_t, 2> sums[] = {{1, 0}, {7, 0}, {61, 6}, {100, 127}, {1, -128}, {50, -49}, {9, -10}};
    int checked = 0;
    for (const auto& [base, growth] : sums)
        for (int32_t injury = 0; injury <= 2; ++injury)
            for (const int32_t bonus : {0, 5, -16, 15})
                for (const int32_t treasure : {0, 1, 1000}) {
                    Abilities(kOfficer, base, 50, 50, 50);
                    p.Set(PersonField::growthLeadership, growth);
                    p.Set(PersonField::injury, injury);
                    // A bonus of 0 is tested as no rank at all, the others through rank 3, whose
                    // kind 1 includes leadership.
                    p.Set(PersonField::courtRank, bonus ? 3 : -1);
                    rank.Set(RankField::abilityBonusKind, 1);
                    rank.Set(RankField::abilityBonus, bonus);
                    CItem& item = *db->GetItemElement().GetItem(30);
                    // Item 30 is this test's only treasure. Effect kind 0 ties it to leadership,
                    // and a value of 0 releases it.
                    item.SetOwner(treasure ? kOfficer : -1);
                    item.SetEffectKind(0);
                    item.SetEffectValue(treasure);
                    for (const int64_t percent : percents) {
                        // Percent and injury share a single division, so truncation happens once.
                        // For base 7, injured, at 150 percent this is 150 * 7 / 200 = 5; halving
                        // first would give 3, then 3 * 150 / 100 = 4. The first factor is 64 bits
                        // wide, which keeps the product from overflowing.
                        const int64_t wide = std::max<int64_t>(1, percent * (base + growth) * (injury ? 1 : 2) / 200);
                        // The floor of one does not bound the final value: a floored 1 with a rank
                        // bonus of -16 and no treasure is -15.
                        const int64_t expected = std::clamp<int64_t>(wide + bonus + treasure, INT32_MIN, INT32_MAX);
                        EXPECT_EQ(p.GetLeadershipAtPercent(percent), expected)
                            << base << "+" << growth << " injury " << injury << " rank " << bonus << " treasure "
                            << treasure << " at " << percent;
                        ++checked;
                    }
                }
    // Fixed points: an injured odd sum at the full percent truncates, the
    // floor of one comes before the bonuses, a huge percent clamps.
    Abilities(kOfficer, 7, 50, 50, 50);
    // Base 7 at 100 percent while injured is 700 / 200 = 3, from which the rank then takes 16. The
    // rank's kind is still 1 from the loop.
    p.Set(PersonField::injury, 1);
    p.Set(PersonField::courtRank, 3);
    rank.Set(RankField::abilityBonus, -16);
    // The last pass of the loop left this item with the officer at an effect of 1000, which would
    // swamp the results below.
    db->GetItemElement().GetItem(30)->SetOwner(-1);
    EXPECT_EQ(p.GetLeadershipAtPercent(100), 3 - 16);
    // Written directly instead of through Abilities, so base 7 stays: 7 - 20 = -13 falls to the
    // floor of one, and the bonus of -16 is applied after that.
    p.Set(PersonField::growthLeadership, -20);
    EXPECT_EQ(p.GetLeadershipAtPercent(100), 1 - 16);
    p.Set(PersonField::growthLeadership, 100);
    p.Set(PersonField::injury, 0);
    rank.Set(RankField::abilityBonus, 0);
    // The sum is now 107 and uninjured, so the formula gives 3000000000 * 107 * 2 / 200 =
    // 3210000000, beyond the int32 maximum of 2147483647.
    EXPECT_EQ(p.GetLeadershipAtPercent(3000000000LL), INT32_MAX);
    // The loops make 7 * 3 * 4 * 3 * 8 = 2016 comparisons. This bound catches a table or loop that
    // has been emptied by mistake and would otherwise pass without testing anything.
    EXPECT_GT(checked, 500);
}

// Treasures of one kind do not add up: 3, 9 and 5 give 9, not 17. The largest sits in the middle,
// so taking simply the first or the last would fail. A kind he has no treasure of gives 0.
TEST_F(Values, BestTreasureBonusTakesTheLargest) {
    CPerson& p = Person(kOfficer);
    const int32_t values[] = {3, 9, 5};
    for (int k = 0; k < 3; ++k) {
        CItem& item = *db->GetItemElement().GetItem(static_cast<uint32_t>(20 + k));
        item.SetOwner(kOfficer);
        item.SetEffectKind(6);
        item.SetEffectValue(values[k]);
    }
    EXPECT_EQ(p.GetBestTreasureBonus(6), 9);
    EXPECT_EQ(p.GetBestTreasureBonus(5), 0);
    EXPECT_FALSE(p.HasTreasureKind4());
    // Item 21 already belongs to him, so changing its kind alone must turn the answer.
    db->GetItemElement().GetItem(21)->SetEffectKind(4);
    EXPECT_TRUE(p.HasTreasureKind4());
}

TEST_F(Values, IntelligenceGrade) {
    ParamScope threshold(1147, 60);
    // The values stand in pairs on both sides of a step: 59/60, 79/80, 89/90, 94/95 and 99/100.
    // The lowest step lies at parameter 1147, set to 60 here.
    const std::pair<int32_t, int32_t> cases[] = {{59, 0}, {60, 1}, {79, 1}, {80, 2}, {89, 2},
                                                 {90, 3}, {94, 3}, {95, 4}, {99, 4}, {100, 5}};
    for (auto [intel, grade] : cases) {
        Abilities(kOfficer, 50, 50, intel, 50);
        EXPECT_EQ(Person(kOfficer).GetIntelligenceGrade(), grade) << intel;
    }
}

// Each full 5 points of leadership are worth 500 troops on top of 5000: 73 / 5 = 14 steps, giving
// 12000. The rank's commandTroops is added to that.
TEST_F(Values, MaxTroops) {
    CPerson& p = Person(kOfficer);
    Abilities(kOfficer, 73, 50, 50, 50);
    EXPECT_EQ(p.GetMaxTroops(), 5000 + 14 * 500);
    p.Set(PersonField::courtRank, 3);
    db->GetRankElement().GetRank(3)->Set(RankField::commandTroops, 2000);
    // Kind 0 keeps the rank's ability bonus out of leadership, so the step from 12000 to 14000 is
    // commandTroops alone.
    db->GetRankElement().GetRank(3)->Set(RankField::abilityBonusKind, 0);
    EXPECT_EQ(p.GetMaxTroops(), 14000);
    Abilities(kOfficer, 100, 50, 50, 50);
    db->GetRankElement().GetRank(3)->Set(RankField::commandTroops, 20000);
    // Uncapped this would be 5000 + 20 * 500 + 20000 = 35000.
    EXPECT_EQ(p.GetMaxTroops(), 30000);  // capped
    // Without a force.
    Person(300).Set(PersonField::district, -1);
    // Both district fields are cleared so that neither can lead to a force; the answer is then -1,
    // not 0 or the base of 5000.
    Person(300).Set(PersonField::foreignDistrict, -1);
    EXPECT_EQ(Person(300).GetMaxTroops(), -1);
}

struct LifeCase {
    int32_t mode, deathCause, grade, treasure;
    int32_t expected;  // relative to the death year, or 350 absolute
};

// With the death year at 230, mode 1 alone gives 250 and a treasure of kind 6 with effect 4 gives
// 234. Mode 2 gives the fixed year 350 whatever the cause, grade and treasure say, so its expected
// value is not added to 230.
TEST_F(Values, LifespanYear) {
    const LifeCase cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 20}, {0, 1, 2, 0, 8}, {1, 2, 3, 0, 30},
                              {0, 0, 0, 4, 4}, {2, 1, 3, 4, 350}};
    CPerson& p = Person(kOfficer);
    p.Set(PersonField::deathYear, 230);
    for (const LifeCase& c : cases) {
        db->SetProgress(ProgressField::lifespanMode, c.mode);
        p.Set(PersonField::deathCause, c.deathCause);
        p.Set(PersonField::grade, c.grade);
        CItem& item = *db->GetItemElement().GetItem(30);
        item.SetOwner(c.treasure ? kOfficer : -1);
        item.SetEffectKind(6);
        item.SetEffectValue(c.treasure);
        EXPECT_EQ(p.GetLifespanYear(), c.expected == 350 ? 350 : 230 + c.expected) << c.mode << " " << c.deathCause;
    }
}

// Both counts include the first year: born 30 years ago means age 31, and service begun 4 years
// ago means 5 years.
TEST_F(Values, AgeAndService) {
    int id = 12;  // officers 0-11 rule the forces
    while (!Person(id).IsServing()) ++id;
    CPerson& p = Person(id);
    const int32_t year = db->GetCurrentYear();
    p.Set(PersonField::birthYear, year - 30);
    p.Set(PersonField::serviceStartYear, year - 4);
    ASSERT_TRUE(p.IsServing());
    EXPECT_EQ(p.GetAge(), 31);
    EXPECT_EQ(p.GetYearsOfService(), 5);
    EXPECT_EQ(Person(kOfficer).GetYearsOfService(), -1);  // the ruler
    // The birth year is untouched, so the change of status alone turns the age into -1.
    p.Set(PersonField::status, 5);
    EXPECT_EQ(p.GetAge(), -1);
}

TEST_F(Values, DistrictCityAndCaptiveLists) {
    CDistrict& d = District(0);
    ASSERT_GT(d.GetCityCount(), 0);
    // The world's own cities are dropped first, so the counts and positions below depend only on
    // the ids added here. Of the five additions three remain: the second 4 and city 40 are not
    // taken up.
    d.ClearCities();
    d.AddCity(4);
    d.AddCity(2);
    d.AddCity(4);
    d.AddCity(40);
    d.AddCity(7);
    ASSERT_EQ(d.GetCityCount(), 3);
    // Removing a city the district does not hold leaves the list as it was.
    d.RemoveCity(9);
    EXPECT_EQ(d.GetCityCount(), 3);
    d.RemoveCity(4);
    ASSERT_EQ(d.GetCityCount(), 2);
    EXPECT_EQ(d.GetCity(0)->GetId(), 2);
    EXPECT_EQ(d.GetCity(1)->GetId(), 7);
    // After a removal the list closes up and the slot behind the last city reads null, so the
    // array can be walked up to the first null.
    EXPECT_EQ(d.GetCities()[2], nullptr);
    // Kept in city-id order, the order a loaded game rebuilds: a city taken
    // later goes to its place, not to the end.
    d.AddCity(5);
    ASSERT_EQ(d.GetCityCount(), 3);
    EXPECT_EQ(d.GetCity(0)->GetId(), 2);
    EXPECT_EQ(d.GetCity(1)->GetId(), 5);
    EXPECT_EQ(d.GetCity(2)->GetId(), 7);

    d.ClearCapturedOfficers();
    // Unlike the city list, this one accepts an id twice: it holds 5, 5, 6, 7 before the removal
    // and 5, 6, 7 after it.
    for (int32_t id : {5, 6, 5, 7}) d.AddCapturedOfficer(id);
    d.RemoveCapturedOfficer(5);
    // Kept in id order; one of the two entries of officer 5 goes.
    ASSERT_EQ(d.GetCapturedCount(), 3);
    EXPECT_EQ(d.GetCapturedOfficer(0), 5);
    EXPECT_EQ(d.GetCapturedOfficer(1), 6);
    EXPECT_EQ(d.GetCapturedOfficer(2), 7);
    // Reading past the end gives -1 instead of an officer id.
    EXPECT_EQ(d.GetCapturedOfficer(3), -1);
    d.RemoveCapturedOfficer(99);
    EXPECT_EQ(d.GetCapturedCount(), 3);
}

TEST_F(Values, DistrictClearAndCopyKeepTheId) {
    CDistrict& d = District(5);
    std::array<uint8_t, 84> other{};
    // The 84 bytes are the whole district record, the id of district 6 included, so the copy has
    // to put back its own id 5 while taking over fields such as the force.
    std::copy(District(6).Record(), District(6).Record() + 84, other.begin());
    d.CopyRecordFrom(other.data());
    EXPECT_EQ(d.GetId(), 5);
    EXPECT_EQ(d.Get(DistrictField::force), District(6).Get(DistrictField::force));
    // Clear keeps the id as well, and it does not leave plain zeros: viceroy reads 4095 and
    // conquestTarget 127 afterwards. Code that looks for an unset field must compare with those
    // values.
    d.Clear();
    EXPECT_EQ(d.GetId(), 5);
    EXPECT_FALSE(d.IsValid());
    EXPECT_EQ(d.Get(DistrictField::viceroy), 4095);
    EXPECT_EQ(d.Get(DistrictField::conquestTarget), 127);
    EXPECT_EQ(d.GetCityCount(), 0);
}

struct ViceroyCase {
    const char* name;
    std::array<int32_t, 4> abilities;  // lead, war, intel, pol
    bool suitable, excellent;
};

TEST_F(Values, ViceroyTests) {
    // The two tests differ in strictness: war 80 is suitable but not yet excellent, war 85 is
    // both. One strong ability is enough, even with the other three at 10.
    const ViceroyCase cases[] = {
        {"politics 70 and leadership 10", {10, 10, 10, 70}, true, false},
        {"leadership 70", {70, 10, 10, 10}, true, false},
        {"war 80", {10, 80, 10, 10}, true, false},
        {"intelligence 79", {10, 10, 79, 10}, false, false},
        {"war 85", {10, 85, 10, 10}, true, true},
        {"weak", {30, 30, 30, 30}, false, false},
    };
    const int32_t candidate = 350;
    CPerson& p = Person(candidate);
    // The candidate's skills are cleared because a skill new to the force would pass him whatever
    // his abilities, as the end of this test shows.
    for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
    for (const ViceroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Abilities(candidate, c.abilities[0], c.abilities[1], c.abilities[2], c.abilities[3]);
        EXPECT_EQ(District(0).IsSuitableViceroy(candidate), c.suitable);
        EXPECT_EQ(District(0).IsExcellentViceroy(candidate), c.excellent);
    }
    // A skill nobody in the force has makes a weak officer suitable.
    std::array<uint8_t, 20> have{};
    // Fills one flag for each of the 20 skills. The first skill without a flag is then given to
    // the candidate, so the test needs a force that lacks at least one.
    ASSERT_TRUE(District(0).CollectForceSkills(have));
    int missing = -1;
    for (int s = 0; s < 20 && missing < 0; ++s)
        if (!have[static_cast<std::size_t>(s)]) missing = s;
    ASSERT_GE(missing, 0);
    Abilities(candidate, 30, 30, 30, 30);
    p.SetSkill(missing, 1);
    EXPECT_TRUE(District(0).IsSuitableViceroy(candidate));
    EXPECT_TRUE(District(0).IsExcellentViceroy(candidate));
    EXPECT_FALSE(District(0).IsSuitableViceroy(1500));
}

// An officer is admitted when the district can carry his stipend and at least one reason speaks
// for him. The setup removes the reasons, then the steps grant them one at a time, each taken back
// before the next so that it has to decide alone.
TEST_F(Values, AdmissionTest) {
    ParamScope p300(300, 100);
    ParamScope p301(301, 100);
    CDistrict& d = District(0);
    const int32_t candidate = 350;
    CPerson& p = Person(candidate);
    Abilities(candidate, 30, 30, 30, 30);
    for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
    p.Set(PersonField::bloodline, candidate);
    CPerson& ruler = Person(0);
    for (int i = 0; i < PersonField::liked.count; ++i) ruler.Set(PersonField::liked, -1, i);
    // Make every facility slot taken so the later steps decide.
    for (int32_t i = 0; i < d.GetCityCount(); ++i) d.GetCity(i)->Set(CityField::facilitySlotCount, 0);
    // Give the candidate's skills to the force so he brings nothing new.
    std::array<uint8_t, 20> have{};
    d.CollectForceSkills(have);

    d.Set(DistrictField::gold, 99);  // 99 < 100: the treasury refuses everyone
    // The favourite is named while gold is still one short, which shows that a personal reason
    // does not outweigh the treasury.
    ruler.Set(PersonField::liked, candidate, 0);
    EXPECT_FALSE(d.CanAdmitOfficer(candidate));
    // The two halves: the district's stipend test fails, his own passes.
    EXPECT_FALSE(d.CanCarryAnotherStipend());
    EXPECT_TRUE(d.AdmitsGivenStipend(candidate));
    d.Set(DistrictField::gold, 100);
    EXPECT_TRUE(d.CanCarryAnotherStipend());
    EXPECT_TRUE(d.CanAdmitOfficer(candidate));  // the ruler's favourite
    ruler.Set(PersonField::liked, -1, 0);
    // The treasury can pay now but no reason is left, so the refusal comes from the candidate's
    // half alone.
    EXPECT_FALSE(d.CanAdmitOfficer(candidate));
    EXPECT_FALSE(d.AdmitsGivenStipend(candidate));
    // Free facility slots.
    d.GetCity(0)->Set(CityField::facilitySlotCount, 12);
    // Whether 12 slots in one city are enough depends on how many officers the world placed here,
    // so the expected answer is computed. The comparison is strict: as many officers as slots
    // means no room.
    const bool roomy = d.CountServingOfficers() < d.GetSlotTotals();
    EXPECT_EQ(d.CanAdmitOfficer(candidate), roomy);
    d.GetCity(0)->Set(CityField::facilitySlotCount, 0);
    // A treasure of his.
    db->GetItemElement().GetItem(5)->SetOwner(candidate);
    EXPECT_TRUE(d.CanAdmitOfficer(candidate));
    db->GetItemElement().GetItem(5)->SetOwner(-1);
    // A child yet to appear.
    CPerson& child = Person(1200);
    // Status 0 together with the father link makes the reason; cutting the link below is enough to
    // remove it before the abilities are tested.
    child.Set(PersonField::status, 0);
    child.Set(PersonField::father, candidate);
    EXPECT_TRUE(d.CanAdmitOfficer(candidate));
    child.Set(PersonField::father, -1);
    // Abilities.
    Abilities(candidate, 30, 30, 30, 75);
    EXPECT_TRUE(d.CanAdmitOfficer(candidate));
    EXPECT_FALSE(d.CanAdmitOfficer(1499));  // no such officer (no name)
}

TEST_F(Values, ExpectedGoldIsCapped) {
    CDistrict& d = District(0);
    DistrictServices s;
    // A flat 700 for each city makes the balance 700 times the city count. The cap case needs at
    // least two cities: 9999000 + 700 is still below 10000000, while 9999000 + 1400 passes it.
    s.cityGoldBalance = [](const CCity&) { return 700; };
    const DistrictServices old = SetDistrictServices(s);
    d.Set(DistrictField::gold, 9999000);
    EXPECT_EQ(d.GetGoldBalance(), 700 * d.GetCityCount());
    EXPECT_EQ(d.GetExpectedGold(), 10000000);
    d.Set(DistrictField::gold, 1000);
    EXPECT_EQ(d.GetExpectedGold(), 1000 + 700 * d.GetCityCount());
    // The stub is installed outside the fixture's world, so the former services are put back by
    // hand.
    SetDistrictServices(old);
}

TEST_F(Values, DistrictTotalsAndBestPolitician) {
    CDistrict& d = District(0);
    int64_t troops = 0;
    int32_t serving = 0;
    int32_t best = -1, bestPol = 0;
    for (int32_t i = 0; i < d.GetCityCount(); ++i) {
        const CCity& c = *d.GetCity(i);
        troops += c.Get(CityField::troops);
        serving += c.GetOfficerCount(CityOfficerList::Serving);
        for (int32_t k = 0; k < c.GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = c.GetOfficer(CityOfficerList::Serving, k);
            // The strict comparison settles ties for the first officer found, in city order and
            // then list order. GetBestPolitician must use the same order to agree.
            if (p->GetPolitics() > bestPol) {
                bestPol = p->GetPolitics();
                best = p->GetId();
            }
        }
    }
    EXPECT_EQ(d.SumTroops(), troops);
    EXPECT_EQ(d.CountServingOfficers(), serving);
    EXPECT_GT(serving, 0);
    EXPECT_EQ(d.GetBestPolitician(), best);
    // Officer 0 is the ruler of force 0, so a viceroy id of 0 here means the ruler himself.
    EXPECT_TRUE(d.IsLedByRuler() == (d.Get(DistrictField::viceroy) == 0));
    d.ClearCities();
    EXPECT_EQ(d.SumTroops(), 0);
    // A district without cities has no candidate, which is reported as -1.
    EXPECT_EQ(d.GetBestPolitician(), -1);
}

}  // namespace

namespace {

TEST_F(Values, DistrictArmyAndGoodsTotals) {
    CDistrict& d = District(0);
    // The world may already have armies in this district, so the totals are taken first and the
    // later checks compare differences.
    const int64_t troops0 = d.GetTotalTroops(0), troops1 = d.GetTotalTroops(1);
    const int64_t rams0 = d.GetGoodsTotal(0), shields0 = d.GetGoodsTotal(3), heavy0 = d.GetGoodsTotal(2);
    CGunzei* army = nullptr;
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity && !army; ++a)
        if (db->GetGunzeiElement().GetGunzei(a)->Get(GunzeiField::leaderId) < 0) army = db->GetGunzeiElement().GetGunzei(a);
    ASSERT_NE(army, nullptr);
    for (int s = 0; s < 10; ++s) army->Set(GunzeiField::unitIds, -1, s);
    army->Set(GunzeiField::districtId, 0);
    army->Set(GunzeiField::amount12, 1000);
    const struct { int32_t unit, type, troops, wounded; } units[] = {{100, 3, 500, 20}, {101, 8, 300, 7}, {102, 6, 40, 1}};
    for (int i = 0; i < 3; ++i) {
        CButai& u = *db->GetButaiElement().GetButai(static_cast<uint32_t>(units[i].unit));
        u.Set(ButaiField::heikaId, units[i].type);
        u.Set(ButaiField::troops, units[i].troops);
        u.Set(ButaiField::wounded, units[i].wounded);
        army->Set(GunzeiField::unitIds, units[i].unit, i);
    }
    // Not in the field yet: nothing counts.
    EXPECT_EQ(d.GetTotalTroops(0), troops0);
    army->Set(GunzeiField::leaderId, 100);
    // Mode 0 counts the wounded with the soldiers (500 + 20, 300 + 7, 40 + 1) and mode 1 leaves
    // them out. The army's amount12 of 1000 enters both.
    EXPECT_EQ(d.GetTotalTroops(0), troops0 + 1000 + 520 + 307 + 41);
    EXPECT_EQ(d.GetTotalTroops(1), troops1 + 1000 + 500 + 300 + 40);
    // The second argument chooses between counting units (0) and adding up their soldiers (1).
    // These two results are absolute, so the district must have no other unit of type 3 in the
    // field.
    EXPECT_EQ(d.SumArmyUnits(3, 0), 1);
    EXPECT_EQ(d.SumArmyUnits(3, 1), 500);
    EXPECT_EQ(d.GetGoodsTotal(0), rams0 + 1);      // one ram unit
    EXPECT_EQ(d.GetGoodsTotal(3), shields0 + 300);  // great shields: soldiers of type 8
    EXPECT_EQ(d.GetGoodsTotal(2), heavy0 + 40);     // heavy armour: types 5-7
    EXPECT_EQ(d.GetGoodsTotal(7), 0);
    // The army still has its leader and units; changing its district alone takes its share out of
    // the total.
    army->Set(GunzeiField::districtId, 1);
    EXPECT_EQ(d.GetTotalTroops(0), troops0);
}

TEST_F(Values, DistrictEditorCopy) {
    std::array<uint8_t, 84> src{};
    // The source starts zeroed, so a field not written here, such as order 5, reads 0 in it.
    WriteField(src.data(), DistrictField::gold, 20000000);
    WriteField(src.data(), DistrictField::food, 500);
    WriteFieldRaw(src.data(), DistrictField::conquestPolicy, 5);
    WriteFieldRaw(src.data(), DistrictField::conquestTarget, 127);
    WriteFieldRaw(src.data(), DistrictField::transportPolicy, 6);
    WriteFieldRaw(src.data(), DistrictField::transportTarget, 12);
    WriteField(src.data(), DistrictField::orders, 1, 4);
    CDistrict& d = District(2);
    // One call edits two districts: the record goes to district 2, while district 3 receives the
    // gold and food passed as numbers. Gold is capped at 10000000 in both, and the food of -4 is
    // raised to 0.
    d.ApplyEdit(src.data(), 3, 12345678, -4);
    EXPECT_EQ(d.Get(DistrictField::gold), 10000000);
    EXPECT_EQ(d.Get(DistrictField::food), 500);
    EXPECT_EQ(d.Get(DistrictField::conquestPolicy), 5);
    EXPECT_EQ(d.Get(DistrictField::conquestTarget), 127);
    // The two policies are treated differently: conquestPolicy keeps its 5, while a
    // transportPolicy of 6 arrives as 2.
    EXPECT_EQ(d.Get(DistrictField::transportPolicy), 2);
    EXPECT_EQ(d.Get(DistrictField::transportTarget), 12);
    EXPECT_EQ(d.Get(DistrictField::orders, 4), 1);
    EXPECT_EQ(d.Get(DistrictField::orders, 5), 0);
    EXPECT_EQ(District(3).Get(DistrictField::gold), 10000000);
    EXPECT_EQ(District(3).Get(DistrictField::food), 0);
}

}  // namespace
