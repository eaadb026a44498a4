// Secret-plan officers: the intelligence and plan rates, role assignment on
// both passes, the choice of officers, the target pickers without candidates,
// the role values and the skill matching.
#include <array>
#include <set>

#include "rules/forces/ForceQueries.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

// Checks the rules that pick officers for a force's secret plan, give each one a role and work out
// its rates and turns. The fixture finds a city of force 0 and empties the city lists; the tests
// then write a plan record, make it the force's active plan and add serving officers as they need
// them. The readiness, selection and role value calls take no plan id, so the active plan has to
// be set before them. Skill matching and research pairs, at the end, run without an active plan.
constexpr FieldSpec kRequiredSkill = Bits(25, 5, 11).Signed();
constexpr FieldSpec kOutcome0Base = Bits(29, 8, 23).Signed();
constexpr FieldSpec kOutcome12Base = Bits(28, 8, 23).Signed();

class SecretPlans : public Rules4World {
protected:
    int force = 0;
    int city = 0;
    int district = 0;

    void SetUp() override {
        Rules4World::SetUp();
        // The -1 doubles as the loop's stop flag: the search ends at the first of cities 0 to 4
        // that belongs to the force. The world must hold such a city, because the index is used
        // directly to read the district.
        city = -1;
        for (int c = 0; c < 5 && city < 0; ++c)
            if (City(c).GetForceId() == force) city = c;
        district = City(city).Get(CityField::district);
        Param(517, 7);
        Param(518, 70);
        Param(821, 50);
        Param(822, 100);
        Param(823, 10);
        Param(40, 3);
        Param(41, 60);
        Param(42, 70);
        // Officers already listed in the base world would compete in the selection tests. With the
        // lists emptied, the candidates are the ones added through Planner.
        ClearCityLists();
    }
    // Writes only the id, the required skill and the alternative flag. The rest of the record
    // keeps what the database holds, so a test that depends on the duration or the outcome bases
    // sets them itself.
    CHisaku& Plan(int id, int requiredSkill, bool alternative) {
        CHisaku& h = *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id));
        h.Set(HisakuField::id, id);
        // The mask keeps seven bits, the width of bits 5 to 11. For -1 it leaves 127, all seven
        // bits set, which the signed field reads back as -1.
        h.SetRaw(kRequiredSkill, static_cast<uint32_t>(requiredSkill) & 0x7Fu);
        h.SetRaw(HisakuField::hisakuFlag, alternative ? 1u : 0u);
        return h;
    }
    void Execute(int plan) { Force(force).Set(ForceField::activeHisaku, plan); }
    // Officer alone does not put the person in a city list; the Serving entry is what makes it a
    // candidate for SelectSecretPlanOfficers. Tests that only query by id call Officer directly.
    CPerson& Planner(int id, int intelligence, std::initializer_list<int> skills = {}) {
        CPerson& p = Officer(id, 3, district, city);
        p.Set(PersonField::intelligence, intelligence);
        for (int s : skills) p.SetSkill(s, 1);
        City(city).AddOfficerToList(CityOfficerList::Serving, id);
        return p;
    }
};

TEST_F(SecretPlans, IntelligenceRateTable) {
    struct Case { int intelligence; bool planner; int rate; };
    // Intelligence 40 and 69 both give 50, so the rate is flat at the low end and climbs above it.
    // Skill 18 lifts 60 to 57, which is 7 over that floor, and the result stops at 100.
    constexpr Case kCases[] = {{40, false, 50}, {69, false, 50}, {80, false, 67}, {95, false, 95},
                               {100, false, 100}, {60, true, 57}, {99, true, 100}};
    int id = 300;
    for (const Case& c : kCases) {
        CPerson& p = Officer(id, 3, district, city);
        p.Set(PersonField::intelligence, c.intelligence);
        p.SetSkill(18, c.planner ? 1 : 0);
        EXPECT_EQ(GetSecretPlanIntelligenceRate(*db, id), c.rate) << c.intelligence << " " << c.planner;
        ++id;
    }
    // No officer is set up here under id 1499, and the answer is 0, not the floor of 50.
    EXPECT_EQ(GetSecretPlanIntelligenceRate(*db, 1499), 0);
}

TEST_F(SecretPlans, PlanRatesNeverFallBelowTen) {
    CHisaku& h = Plan(4, -1, false);
    CPerson& p = Officer(310, 3, district, city);
    struct Case { int intelligence, base0, base12, r0, r1, r2; };
    // The shift is (I - 80) x 50 / 100 whatever the base: at 60 a base of 5 still gains 10.
    // Outcome 1 has no upper cap (300 + 10 = 310). The outcome 2 figures fit a tenth of the shared
    // base: 300 / 10 + 10 = 40, and 0 / 10 + 30 = 30.
    constexpr Case kCases[] = {
        {80, 50, 30, 50, 30, 10},   // (I - 80) = 0
        {100, 50, 30, 40, 20, 10},  // 20 x 50 / 100 = 10 off
        {60, 5, 300, 15, 310, 40},  // +10
        {80, 5, 0, 10, 10, 10},
        {20, 300, 0, 100, 30, 30},  // outcome 0 at most 100
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.intelligence);
        p.Set(PersonField::intelligence, c.intelligence);
        h.Set(kOutcome0Base, c.base0);
        h.Set(kOutcome12Base, c.base12);
        EXPECT_EQ(GetSecretPlanRate(*db, 310, 4, 0), c.r0);
        EXPECT_EQ(GetSecretPlanRate(*db, 310, 4, 1), c.r1);
        EXPECT_EQ(GetSecretPlanRate(*db, 310, 4, 2), c.r2);
        // Outcome 3 asks for the best of the other three; in the third row that is outcome 1 with
        // 310.
        EXPECT_EQ(GetSecretPlanRate(*db, 310, 4, 3), std::max({c.r0, c.r1, c.r2}));
    }
    // The minimum of ten holds for real plans only: id 60 is one past the last plan and gives 0.
    EXPECT_EQ(GetSecretPlanRate(*db, 310, 60, 0), 0);
}

TEST_F(SecretPlans, TargetPickersReturnNoneWithoutCandidates) {
    // Moves every undiscovered person to status 2, so the talent picker has nobody left to choose.
    for (int id = 0; id < 1300; ++id)
        if (Person(id).IsUndiscovered()) Person(id).Set(PersonField::status, 2);
    EXPECT_EQ(PickSecretPlanTalentTarget(*db, force), -1);
    Force(force).SetState(ForceStateField::hisakuTargetForce, 1);
    Param(334, 0);  // nobody's honour is below 0
    EXPECT_EQ(PickSecretPlanEnemyOfficer(*db, force), -1);
    EXPECT_EQ(PickSecretPlanTalentTarget(*db, 9), -1);
}

TEST_F(SecretPlans, TalentTargetIsAnUndiscoveredOfficerWhoFitsTheRuler) {
    const int32_t ruler = RulerOf(force);
    // This sweep must come before officer 320 is created. Run afterwards, it would change 320's
    // status as well and leave no candidate at all.
    for (int id = 0; id < 1300; ++id)
        if (Person(id).IsUndiscovered()) Person(id).Set(PersonField::status, 2);
    int other = -1;
    for (int c = 0; c < 5 && other < 0; ++c)
        if (City(c).GetForceId() >= 0 && City(c).GetForceId() != force) other = c;
    ASSERT_GE(other, 0);
    CPerson& t = Officer(320, 1, -1, other);
    Param(379, 149);
    // Compatibility wraps at 150, so a ruler at 145 gives 155 % 150 = 5. The next step moves the
    // officer away if that value happens to match the ruler of the force holding the city exactly.
    t.Set(PersonField::compatibility, (Person(ruler).Get(PersonField::compatibility) + 10) % 150);
    const int32_t holderRuler = RulerOf(City(other).GetForceId());
    if (Person(holderRuler).GetCompatibilityDistance(t) == 0) t.Set(PersonField::compatibility, 0);
    EXPECT_EQ(PickSecretPlanTalentTarget(*db, force), 320);
    // Only the dislike of the ruler changes between the two picks, so it alone turns 320 into no
    // target.
    t.Set(PersonField::disliked, ruler, 0);
    EXPECT_EQ(PickSecretPlanTalentTarget(*db, force), -1);
}

TEST_F(SecretPlans, PlanIsNeverAvailableForHandOver) {
    for (int plan = 0; plan < 60; ++plan) EXPECT_EQ(IsSecretPlanAvailable(*db, plan), 0);
}

TEST_F(SecretPlans, RolesOnTheFirstPassGoToOneOfficerEach) {
    Plan(4, 5, true);
    Execute(4);
    Planner(330, 80, {5, 18});
    std::array<int32_t, 3> roles{-1, -1, -1};
    struct Case {
        std::array<int32_t, 3> held;
        int pass;
        int expected;
    };
    // The held array lists the role each chosen officer has, by slot, with -1 for an empty slot.
    // Officer 330 qualifies for all three roles, so on pass 0 each row shows the next one still
    // free.
    constexpr Case kCases[] = {
        {{-1, -1, -1}, 0, 0},  // required skill and something to act on
        {{0, -1, -1}, 0, 1},   // role 0 taken: skill 18 gives role 1
        {{0, 1, -1}, 0, 2},    // the alternative with skill 18
        {{0, 1, 2}, 0, -1},    // every role taken on the first pass
        {{0, 1, 2}, 1, 0},     // the second pass notes nothing
    };
    for (const Case& c : kCases) {
        roles = c.held;
        int32_t role = -1;
        EvaluateSecretPlanReadiness(*db, force, 330, district, roles, &role, c.pass);
        EXPECT_EQ(role, c.expected) << c.held[0] << c.held[1] << c.held[2] << " pass " << c.pass;
    }
    // Starting from 7 shows that the call itself writes -1 for an unusable officer; a start of -1
    // would pass even if nothing were written.
    int32_t role = 7;
    EvaluateSecretPlanReadiness(*db, force, 1499, district, roles, &role, 0);
    EXPECT_EQ(role, -1);
}

TEST_F(SecretPlans, WithoutSkillOrAlternativeRoleOneIsTheFallback) {
    Plan(4, 5, false);
    Execute(4);
    Planner(331, 80);
    const std::array<int32_t, 3> none{-1, -1, -1};
    // The 1 is the role held by the first officer, not a mark on slot 0. Role 1 is therefore
    // refused on pass 0 and given again on pass 1.
    const std::array<int32_t, 3> oneTaken{1, -1, -1};
    int32_t role = -1;
    EvaluateSecretPlanReadiness(*db, force, 331, district, none, &role, 0);
    EXPECT_EQ(role, 1);
    role = -1;
    EvaluateSecretPlanReadiness(*db, force, 331, district, oneTaken, &role, 0);
    EXPECT_EQ(role, -1);
    EvaluateSecretPlanReadiness(*db, force, 331, district, oneTaken, &role, 1);
    EXPECT_EQ(role, 1);
}

TEST_F(SecretPlans, PlanThreeNeedsWoundedAndRoomForTroops) {
    Plan(3, 5, false);
    // All five cities are cleared first, so a wounded count left in another city cannot supply the
    // target.
    for (int c = 0; c < 5; ++c) City(c).Set(CityField::wounded, 0);
    EXPECT_FALSE(SecretPlanHasTarget(*db, force, 3, district));
    City(city).Set(CityField::wounded, 10);
    // Wounded are present now, but this many troops leaves no room for them, so the plan still has
    // no target.
    City(city).Set(CityField::troops, 999999);
    EXPECT_FALSE(SecretPlanHasTarget(*db, force, 3, district));
    City(city).Set(CityField::troops, 5);
    EXPECT_TRUE(SecretPlanHasTarget(*db, force, 3, district));
    // Plan 5 depends on the district's gold, and the limit is inclusive: 9999 fails and 10000
    // passes.
    District(district).Set(DistrictField::gold, 9999);
    EXPECT_FALSE(SecretPlanHasTarget(*db, force, 5, district));
    District(district).Set(DistrictField::gold, 10000);
    EXPECT_TRUE(SecretPlanHasTarget(*db, force, 5, district));
}

TEST_F(SecretPlans, OneCandidateOnlyGivesOneOfficer) {
    Plan(4, -1, false);
    Execute(4);
    // The plan requires no skill, so role 1 comes from skill 18.
    Planner(340, 90, {18});
    SecretPlanSelection s;
    SelectSecretPlanOfficers(*db, district, 3, s);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.officers[0], 340);
    EXPECT_EQ(s.roles[0], 1);
    EXPECT_GT(s.values[0].turns, 0);
}

TEST_F(SecretPlans, SkilledPickTakesOnlyAnOfficerWithTheRequiredSkill) {
    Plan(4, 6, false);
    Execute(4);
    Planner(350, 95);
    Planner(351, 90);
    Planner(352, 85);
    // By intelligence alone the three picks would be 350, 351 and 352. Officer 353, with 40, can
    // only get in through the required skill 6.
    Planner(353, 40, {6});
    SecretPlanSelection s;
    SelectSecretPlanOfficers(*db, district, 5, s);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.officers[0], 350);
    if (SeededRandom(*db, 100, 0, 0, 0, 0) < 100) {
        EXPECT_EQ(s.officers[1], 353);
    }
    // Three distinct ids show that the skilled pick and the ordinary picks never take the same
    // officer twice.
    EXPECT_EQ(std::set<int32_t>(s.officers.begin(), s.officers.end()).size(), 3u);
    // Role 0 goes to the skilled officer; the others share role 1 after the second pass.
    EXPECT_EQ(s.roles[1], 0);
}

TEST_F(SecretPlans, NoExecutedPlanGivesNoOfficers) {
    Force(force).Set(ForceField::activeHisaku, -1);
    // A fit candidate is present, so the empty selection comes from the missing plan and not from
    // a lack of officers.
    Planner(360, 90);
    SecretPlanSelection s;
    SelectSecretPlanOfficers(*db, district, 0, s);
    EXPECT_EQ(s.count, 0);
    SelectSecretPlanOfficers(*db, 40, 0, s);
    EXPECT_EQ(s.count, 0);
}

TEST_F(SecretPlans, RoleValues) {
    CHisaku& h = Plan(4, -1, false);
    h.Set(HisakuField::duration, 6);
    Execute(4);
    CPerson& p = Planner(370, 80);
    SecretPlanOfficerValues v;
    ComputeSecretPlanOfficerValues(*db, force, 370, 1, v);
    EXPECT_EQ(v.turns, 3);  // 1 + 6 / 3
    p.Set(PersonField::intelligence, 50);
    // Cleared between calls so that a value left by the previous call cannot satisfy the next
    // check.
    v = {};
    ComputeSecretPlanOfficerValues(*db, force, 370, 1, v);
    EXPECT_EQ(v.turns, 1);  // -1 + 2
    h.Set(HisakuField::duration, 0);
    v = {};
    ComputeSecretPlanOfficerValues(*db, force, 370, 1, v);
    EXPECT_EQ(v.turns, 1);  // -1 becomes 1
    Plan(21, -1, false);
    Execute(21);
    v = {};
    ComputeSecretPlanOfficerValues(*db, force, 370, 1, v);
    EXPECT_EQ(v.turns, 3);
    p.Set(PersonField::intelligence, 95);
    Plan(3, -1, false);
    Execute(3);
    v = {};
    ComputeSecretPlanOfficerValues(*db, force, 370, 0, v);
    // Whole-number division drops the half of 47.5. Officer 370 lacks skill 18, and at 95 the
    // intelligence and its rate are both 95, so this row does not tell which of them is halved.
    EXPECT_EQ(v.rate, 47);  // 95 / 2
    Plan(2, -1, false);
    Execute(2);
    ComputeSecretPlanOfficerValues(*db, force, 370, 0, v);
    // The uncapped 142 is 95 x 3 / 2 in whole numbers.
    EXPECT_EQ(v.rate, 100);  // 142 capped
    v = {};
    // Role 5 is not one of the three roles, and the rate stays 0.
    ComputeSecretPlanOfficerValues(*db, force, 370, 5, v);
    EXPECT_EQ(v.rate, 0);
}

TEST_F(SecretPlans, SkillMatching) {
    Officer(380, 3, district, city).SetSkill(1, 1);
    CPerson& b = Officer(381, 3, district, city);
    b.SetSkill(1, 1);
    b.SetSkill(2, 1);
    const int32_t officers[] = {380, 381};
    SkillMatchSearch search;
    ResetSkillMatchSearch(search, 0);
    // Each officer covers one skill. Only 381 has skill 2, so it must be spent there and 380 left
    // for skill 1; giving 381 skill 1 would leave skill 2 open.
    const int32_t needTwoOne[] = {2, 1};
    EXPECT_EQ(MatchOfficersToSkills(*db, search, officers, needTwoOne), 1);
    ASSERT_EQ(search.pairCount, 2);
    EXPECT_EQ(search.pairs[0], (std::array<int32_t, 2>{2, 381}));
    EXPECT_EQ(search.pairs[1], (std::array<int32_t, 2>{1, 380}));
    const int32_t needTwoTwo[] = {2, 2};
    // The search object carries its results and counts, so it is reset before a new set of needs.
    // Here 381 can cover just one of the two entries for skill 2, which leaves one uncovered set
    // holding 2.
    ResetSkillMatchSearch(search, 4 | 2);
    EXPECT_EQ(MatchOfficersToSkills(*db, search, officers, needTwoTwo), 0);
    EXPECT_EQ(search.bestCovered, 1);
    ASSERT_EQ(search.uncoveredSetCount, 1);
    EXPECT_EQ(search.uncoveredSets[0][0], 2);
    const int32_t three[] = {1, 1, 2};
    ResetSkillMatchSearch(search, 1);
    EXPECT_EQ(MatchOfficersToSkills(*db, search, officers, three), 0);  // gives up: 2 officers, 3 skills
    // With no skills needed the match succeeds at once, even though the search still holds the
    // state of the failed call before it.
    EXPECT_EQ(MatchOfficersToSkills(*db, search, {}, {}), 1);
}

// The research pair and the force's research turns give one answer: the base
// of a technique level 0-4 less the institutes' level, never below 1 (a level
// outside 0-4 counts as -1, so 1).
TEST_F(SecretPlans, ResearchPairQualifiesByTheForcesResearchTurns) {
    constexpr int kTech = 3;
    db->GetTechnologyElement().GetTechnology(kTech)->Set(TechnologyField::id, kTech);
    for (int k = 0; k < 5; ++k) Param(498 + k, 1000000);  // institutes reach no level
    Param(34, -1000000);                                   // every pair meets the requirement
    for (int k = 0; k < 5; ++k) Param(493 + k, 9 - k);
    // Must follow the loop, which puts 9, 8, 7, 6 and 5 into parameters 493 to 497. With the last
    // one at 0, level 4 has a base of 0 that is raised to 1; left at 5, that row would not reach
    // the minimum.
    Param(497, 0);
    Planner(300, 90);
    Planner(301, 90);
    struct Row {
        int level;
        int base;
        int qualified;
    };
    const Row rows[] = {{0, 9, 1}, {2, 7, 1}, {4, 1, 0}, {-1, 1, 0}, {5, 1, 0}, {9, 1, 0}};
    const std::array<int32_t, 2> pair{300, 301};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level);
        Force(force).Set(ForceField::techLevels, r.level, kTech);
        EXPECT_EQ(GetResearchTurnsBase(*db, force, kTech), r.base);
        ResearchPairResult out;
        EvaluateResearchPair(*db, out, pair, city, kTech);
        EXPECT_EQ(out.qualified, r.qualified);
        // A qualified pair takes exactly one turn off the city's research time. In the rows above,
        // the pair qualifies only where the base is more than 1.
        EXPECT_EQ(out.turns, CityTechResearchTurns(*db, City(city), kTech) - r.qualified);
    }
}

}  // namespace
