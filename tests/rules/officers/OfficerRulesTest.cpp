// Officer rules: stipends, satisfaction, loyalty towards a new ruler, flight
// to a neighbouring city, secret-plan costs and contest rates, AI scores.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/cities/CityRosters.h"
#include "rules/core/SeededRandom.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerRules.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// Officer ids passed to the replaced moveOfficer hook, in call order. The hook captures nothing
// and so can only reach static storage; SetUp empties the list before each test.
std::vector<int32_t> g_moves;

// Builds a small world and picks a serving officer to act on. The hooks are installed first and
// moveOfficer is replaced after them, so that the installation cannot overwrite the recorder.
class OfficerRules : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        InstallCityRuleHooks(GetRuleHooks());
        g_moves.clear();
        // Notes the officer and changes nothing but his district. His city, status and lists stay
        // as they are, so g_moves tells whether a full move was asked for.
        GetRuleHooks().moveOfficer = [](CGameData& db, int32_t, int32_t officer, int32_t district, int32_t, int32_t,
                                        int32_t, int32_t, int32_t) {
            g_moves.push_back(officer);
            db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer))->Set(PersonField::district, district);
        };
        BuildWorld(SmallWorldOptions(6, 3), false);
        // Officer 10 serves force f without ties to its ruler.
        officer = 10;
        while (Person(officer).IsRuler() || !Person(officer).IsServing() || Person(officer).GetForceId() < 0) ++officer;
        // A tie can override the plain formulas: in the loyalty test a single one gives 100
        // whatever the compatibility. Both persons therefore start without any.
        ClearTies(officer);
        ClearTies(Ruler());
    }
    // Looks the force up through the officer on every call, so it works only while he belongs to
    // one.
    int32_t Ruler() { return db->GetForceElement().GetForce(static_cast<uint32_t>(Person(officer).GetForceId()))->Get(ForceField::ruler); }

    int officer = 0;
};

struct StipendCase {
    int32_t p291, p294, p297, flag;
    int32_t expected;
};

TEST_F(OfficerRules, DeservedStipend) {
    // M = 80; five years of service with P292 = 20 and a large P293: the years count.
    CPerson& p = Person(officer);
    p.Set(PersonField::leadership, 80);
    p.Set(PersonField::war, 10);
    p.Set(PersonField::intelligence, 10);
    p.Set(PersonField::politics, 10);
    // The starting year counts too, so four years back makes five years of service. 5 x 20 = 100,
    // divided by P295 = 10, is the 10 added to P291 in the rows below.
    p.Set(PersonField::serviceStartYear, db->GetCurrentYear() - 4);
    ParamScope p292(292, 20), p293(293, 1000), p295(295, 10);
    // In the last row 80 x (-30 + 10) / 5 = -320 is raised to 1 before the factor ten, which gives
    // 10. Raising the bracket instead would give 80 x 1 / 5 = 16 and a stipend of 160.
    const StipendCase cases[] = {
        {10, 5, 100000, 0, 3200},    // 80 x (10 + 100 / 10) / 5 = 320, x 10
        {10, 5, 1000, 0, 1000},      // capped by P297
        {10, 0, 100000, 0, 16000},   // P294 0 counts as 1
        {-30, 5, 100000, 0, 10},     // V below 1 counts as 1
    };
    for (const StipendCase& c : cases) {
        ParamScope a(291, c.p291), b(294, c.p294), d(297, c.p297);
        // Starts at a value that no row expects, so a call that leaves the output unwritten fails
        // the comparison.
        int32_t out = -1;
        EXPECT_TRUE(ComputeDeservedStipend(*db, p, &out, -1, c.flag));
        EXPECT_EQ(out, c.expected) << c.p291 << " " << c.p294 << " " << c.p297;
    }
    // The ruler is not eligible, and earns nothing without the flag.
    ParamScope a(291, 10), b(294, 5), d(297, 100000);
    int32_t out = -1;
    EXPECT_FALSE(ComputeDeservedStipend(*db, Person(Ruler()), &out, -1, 0));
    EXPECT_EQ(out, 0);
    // The flag changes the amount but not the answer: the result stays false while the output is
    // positive. A caller passing 1 must read the output and not take false for "no amount".
    EXPECT_FALSE(ComputeDeservedStipend(*db, Person(Ruler()), &out, -1, 1));
    EXPECT_GT(out, 0);
}

TEST_F(OfficerRules, StipendAndSatisfaction) {
    CPerson& p = Person(officer);
    p.Set(PersonField::leadership, 80);
    p.Set(PersonField::war, 10);
    p.Set(PersonField::intelligence, 10);
    p.Set(PersonField::politics, 10);
    p.Set(PersonField::serviceStartYear, db->GetCurrentYear() - 4);
    // The values of the first row of the test above, so the deserved stipend is again 80 x (10 +
    // 100 / 10) / 5 x 10 = 3200.
    ParamScope a(291, 10), b(292, 20), c(293, 1000), d(294, 5), e(295, 10), f(297, 100000);
    // Measured against 3200: result 2 is too little, 1 exact and 0 too much. Steps are the
    // distance in tens without a sign, so 3000 gives 200 / 10 = 20 and 3500 gives 300 / 10 = 30.
    const struct { int32_t paid, result, steps; } cases[] = {{3000, 2, 20}, {3200, 1, 0}, {3500, 0, 30}};
    for (const auto& k : cases) {
        p.Set(PersonField::stipend, k.paid);
        int32_t got = -1;
        EXPECT_EQ(GetPersonStipend(*db, p, &got), 1);
        EXPECT_EQ(got, k.paid);
        int32_t steps = -1;
        EXPECT_EQ(GetStipendSatisfaction(*db, p, &steps), k.result) << k.paid;
        EXPECT_EQ(steps, k.steps);
    }
    int32_t got = -1;
    EXPECT_EQ(GetPersonStipend(*db, Person(Ruler()), &got), 0);
    EXPECT_EQ(got, 0);
    // Out of service he has no stipend, and satisfaction answers -1. That must stay distinct from
    // 0, which means overpaid.
    p.Set(PersonField::status, 2);
    EXPECT_EQ(GetPersonStipend(*db, p, &got), 0);
    EXPECT_EQ(GetStipendSatisfaction(*db, p, &got), -1);
}

TEST_F(OfficerRules, LoyaltyTowardsNewRuler) {
    CPerson& p = Person(officer);
    const int32_t district = p.Get(PersonField::district);
    // Fetched before the loop, because one case takes the officer's district away and Ruler()
    // needs his force.
    CPerson& ruler = Person(Ruler());
    // With a gap of 75 the second term is (75 - 75) / 3 + 75 = 75. Loyalty 90 gives (90 + 1) / 2 +
    // 50 = 95 and wins; loyalty 10 gives 55 and loses, so 75 is stored.
    const struct { int32_t compatibilityOffset, loyalty; bool hasDistrict; } cases[] = {
        {0, 40, true}, {75, 90, true}, {75, 10, true}, {75, 90, false}, {30, 0, true},
    };
    for (const auto& c : cases) {
        ruler.Set(PersonField::compatibility, 20);
        p.Set(PersonField::compatibility, 20 + c.compatibilityOffset);
        p.Set(PersonField::loyalty, c.loyalty);
        p.Set(PersonField::district, c.hasDistrict ? district : -1);
        const int64_t gap = GetCompatibilityGap(20, 20 + c.compatibilityOffset);
        // Without a district his old loyalty counts as 0: the 90 of the fourth case yields only
        // 50, and the compatibility term of 75 decides.
        const int64_t cap = c.hasDistrict ? 100 : 0;
        const int64_t expected = std::max((std::min<int64_t>(c.loyalty, cap) + 1) / 2 + 50, (75 - gap) / 3 + 75);
        AdjustLoyaltyForNewRuler(*db, p, district);
        EXPECT_EQ(p.Get(PersonField::loyalty), expected) << c.compatibilityOffset << " " << c.loyalty;
    }
    // The loop takes its gap from the same function as the expectation, so one value is pinned
    // here on its own.
    EXPECT_EQ(GetCompatibilityGap(20, 95), 75);
    // A favourite of the new ruler is fully loyal.
    p.Set(PersonField::district, district);
    p.Set(PersonField::loyalty, 10);
    // The tie is stored on the officer's side, in his first liked slot. The last case left a gap
    // of 30, for which the formula would give only 45 / 3 + 75 = 90, so the 100 comes from the
    // tie.
    p.Set(PersonField::liked, ruler.GetId(), 0);
    AdjustLoyaltyForNewRuler(*db, p, district);
    EXPECT_EQ(p.Get(PersonField::loyalty), 100);
    // No such district: nothing changes.
    p.Set(PersonField::loyalty, 10);
    // The tie is still set, so an unchanged 10 shows that the missing district ends the call
    // before any rule is applied.
    AdjustLoyaltyForNewRuler(*db, p, 39);
    EXPECT_EQ(p.Get(PersonField::loyalty), 10);
}

// The city is the first neighbour not of the refused force after ten steps
// that swap the entries at the draws (id, city, step) and (id, step, city),
// for any game salt and month.
TEST_F(OfficerRules, FlightTakesTheFirstCityLeftByTheSeededSwaps) {
    int32_t checked = 0;
    for (const int32_t salt : {0, 7, 1234}) {
        for (const int32_t month : {0, 5, 77}) {
            // Salt and month feed the seeded draws. Both must be set before the prediction and
            // stay the same until the call, or the two would shuffle differently.
            db->SetProgress(ProgressField::gameSalt, salt);
            db->SetProgress(ProgressField::monthCounter, month);
            // Takes the first officer who fits and stops there. A flight leaves him free, so a
            // later pass skips him and finds another one.
            for (int32_t id = 0; id < 300; ++id) {
                CPerson& p = Person(id);
                if (!p.IsValid() || !p.IsServing() || p.IsRuler()) continue;
                const int32_t home = p.GetCityId();
                const CCity* city = db->GetCityElement().GetCity(static_cast<uint32_t>(home));
                if (!city) continue;
                std::vector<int32_t> list;
                // Keeps the slot order and drops entries that name no city. The draws are indexes
                // into this list, so another order or length would predict another city.
                for (int k = 0; k < CityField::neighbours.count; ++k)
                    if (db->GetCityElement().GetCity(static_cast<uint32_t>(city->Get(CityField::neighbours, k))))
                        list.push_back(city->Get(CityField::neighbours, k));
                const auto n = static_cast<int32_t>(list.size());
                if (n < 2) continue;
                for (int32_t i = 0; i < 10; ++i) {
                    // The bound n - 1 is the last valid index. The two draws differ only in the
                    // order of home and step; when the step number equals the home city they
                    // coincide, and that swap does nothing.
                    const int32_t a = SeededRandom(*db, n - 1, id, home, i, 0);
                    const int32_t b = SeededRandom(*db, n - 1, id, i, home, 0);
                    std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
                }
                // Refusing the force of the first entry: the flight goes further.
                const int32_t refused = City(list[0]).GetForceId();
                // If the refused force holds every neighbour, the first entry stands: he flees
                // there rather than staying.
                int32_t expected = list[0];
                for (const int32_t c : list)
                    if (City(c).GetForceId() != refused) {
                        expected = c;
                        break;
                    }
                SCOPED_TRACE(testing::Message() << "salt " << salt << " month " << month << " officer " << id);
                // The prediction is finished before this call, since the call itself changes the
                // officer's city and status.
                EXPECT_EQ(FleeToNeighbourCity(*db, p, refused, 1), expected);
                ++checked;
                break;
            }
        }
    }
    // Three salts times three months. The count keeps the test from passing when the filters above
    // let no officer through.
    EXPECT_EQ(checked, 9);
}

TEST_F(OfficerRules, FleeingNeedsANeighbour) {
    CPerson& p = Person(officer);
    const int32_t home = p.GetCityId();
    ASSERT_GE(home, 0);
    // A city without neighbours: he stays where he is.
    CCity& city = *db->GetCityElement().GetCity(static_cast<uint32_t>(home));
    std::array<int32_t, 6> saved{};
    for (int k = 0; k < 6; ++k) {
        saved[static_cast<std::size_t>(k)] = city.Get(CityField::neighbours, k);
        city.Set(CityField::neighbours, -1, k);
    }
    EXPECT_EQ(FleeToNeighbourCity(*db, p, 2, 1), -1);
    EXPECT_EQ(p.GetCityId(), home);
    EXPECT_TRUE(p.IsServing());
    EXPECT_TRUE(g_moves.empty());
    // The neighbours go back before the second half, which needs the same city with somewhere to
    // flee to.
    for (int k = 0; k < 6; ++k) city.Set(CityField::neighbours, saved[static_cast<std::size_t>(k)], k);
    // With neighbours he goes free to one of them, not to the refused force if he can.
    const int32_t to = FleeToNeighbourCity(*db, p, 2, 1);
    ASSERT_GE(to, 0);
    bool neighbour = false;
    for (int k = 0; k < 6; ++k) neighbour = neighbour || city.Get(CityField::neighbours, k) == to;
    EXPECT_TRUE(neighbour);
    EXPECT_TRUE(p.IsFree());
    EXPECT_EQ(p.GetCityId(), to);
    EXPECT_EQ(p.Get(PersonField::refusedForce), 2);
    EXPECT_TRUE(g_moves.empty());  // only the district change, never a full move
    // The district he is left with must lead to no district, so that he no longer belongs to any
    // force.
    EXPECT_EQ(db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(p.Get(PersonField::district))), nullptr);
    bool anyOther = false;
    for (int k = 0; k < 6; ++k) {
        const CCity* n = db->GetCityElement().GetCity(static_cast<uint32_t>(city.Get(CityField::neighbours, k)));
        anyOther = anyOther || (n && n->GetForceId() != 2);
    }
    // Avoiding the refused force is only demanded when some neighbour lies outside it; otherwise
    // he may land in one of its cities.
    if (anyOther) {
        EXPECT_NE(db->GetCityElement().GetCity(static_cast<uint32_t>(to))->GetForceId(), 2);
    }
}

TEST_F(OfficerRules, PlanCostAndContest) {
    CPerson& p = Person(officer);
    CHisaku& plan = *db->GetHisakuElement().GetHisaku(3);
    ASSERT_TRUE(plan.IsValid());
    plan.Set(HisakuField::baseCost, 500);
    p.Set(PersonField::intelligence, 90);
    p.SetSkill(18, 0);
    ParamScope a(708, 50), b(709, 100), c(998, 10), d(711, 40), e(984, 100), f(712, 1000);
    // 500 - 100 x 40 / 100 - 90 x 10 / 100 = 500 - 40 - 9
    EXPECT_EQ(GetHisakuCost(*db, p, 3), 451);
    // Having skill 18 takes off another 40: 451 - 40 = 411.
    p.SetSkill(18, 1);
    EXPECT_EQ(GetHisakuCost(*db, p, 3), 411);
    {
        // P712 is the upper limit of the cost, so 411 drops to 300.
        ParamScope low(712, 300);
        EXPECT_EQ(GetHisakuCost(*db, p, 3), 300);
    }
    {
        // P984 is the lower limit, so 411 rises to 600.
        ParamScope high(984, 600);
        EXPECT_EQ(GetHisakuCost(*db, p, 3), 600);
    }
    // A base cost of 0 stays 0 and is not lifted to the lower limit of 100. Plan id 60 costs
    // nothing either.
    plan.Set(HisakuField::baseCost, 0);
    EXPECT_EQ(GetHisakuCost(*db, p, 3), 0);
    EXPECT_EQ(GetHisakuCost(*db, p, 60), 0);

    // Contest: V = A - B + S/2 (other lacks 18) - 0 (he has it) = 90 - 70 + 20 = 40.
    CPerson& o = Person(Ruler());
    o.Set(PersonField::intelligence, 70);
    // Growth, injury and court rank are neutralised on both sides, so that the effective
    // intelligence equals the stored 90 and 70; the assertions below confirm it before the rates
    // are compared.
    o.Set(PersonField::growthIntelligence, 0);
    o.Set(PersonField::injury, 0);
    o.Set(PersonField::courtRank, -1);
    for (int s = 0; s < 20; ++s) o.SetSkill(s, 0);
    p.Set(PersonField::growthIntelligence, 0);
    p.Set(PersonField::injury, 0);
    p.Set(PersonField::courtRank, -1);
    ParamScope g(990, 50), h(991, 30), i(754, 10), j(755, 45);
    ASSERT_EQ(p.GetIntelligence(), 90);
    ASSERT_EQ(o.GetIntelligence(), 70);
    EXPECT_EQ(GetPlanContestRate(*db, p, o.GetId()), 45);  // 50 x 40 / 100 + 30 = 50, capped at 45
    ParamScope k(755, 99);
    EXPECT_EQ(GetPlanContestRate(*db, p, o.GetId()), 50);
    // P754 is the lower limit: the computed 50 is raised to 60.
    ParamScope l(754, 60);
    EXPECT_EQ(GetPlanContestRate(*db, p, o.GetId()), 60);
    // An id without a person gives 0 even though the lower limit is 60 at this point, so the
    // limits are not applied to it.
    EXPECT_EQ(GetPlanContestRate(*db, p, 1500), 0);
}

TEST_F(OfficerRules, AiScores) {
    CPerson& p = Person(officer);
    for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
    p.Set(PersonField::courtRank, -1);
    p.Set(PersonField::injury, 0);
    for (const FieldSpec* g : {&PersonField::growthLeadership, &PersonField::growthWar,
                               &PersonField::growthIntelligence, &PersonField::growthPolitics})
        p.Set(*g, 0);
    p.Set(PersonField::leadership, 60);
    p.Set(PersonField::war, 70);
    p.Set(PersonField::intelligence, 80);
    p.Set(PersonField::politics, 50);
    // Four different values, so that a score using the wrong parameter ends in a different sum.
    ParamScope a(320, 7), b(321, 11), c(83, 13), d(324, 17);
    EXPECT_EQ(GetPoliticsScore(p), 25);
    EXPECT_EQ(GetWarScore(p), 280 - 60 - 80 - 50);
    EXPECT_EQ(GetWarOverIntScore(p, 0), 280);
    // The second argument decides whether the rival ability is deducted: 4 x 70 = 280, less
    // intelligence 80 gives 200.
    EXPECT_EQ(GetWarOverIntScore(p, 1), 200);
    EXPECT_EQ(GetIntOverWarScore(p, 1), 250);
    EXPECT_EQ(GetIntelligenceScore(p, 1, 0, 1, 1), 320 - 50 - 70 - 60);
    p.SetSkill(0, 1);
    p.SetSkill(2, 1);
    EXPECT_EQ(GetPoliticsScore(p), 7 + 25);
    // The skills now add parameter values inside the bracket, where they are multiplied too: 4 x
    // 45 - 80 = 100.
    EXPECT_EQ(GetPoliticsScoreA(p, 0, 0, 1, 0), 4 * (13 + 25 + 7) - 80);
    EXPECT_EQ(GetLeadershipScore(p, 1, 0, 0, 0), 4 * 36 - 7 - 50);
    EXPECT_EQ(GetPoliticsScoreB(p, 1, 1, 0, 0), 4 * (13 + 25) - 7 - 60);
}

}  // namespace

#include "rules/core/SharedRandom.h"

namespace {

class CreatedOfficerPlans : public OfficerRules {
protected:
    // Plans 0-2 of category 2, 3-6 of categories 0 and 1, 7-8 of category 3; the rest unnamed.
    void Plans(int rCount) {
        CHisakuElement& plans = db->GetHisakuElement();
        plans.SetCount(60);
        // Rewrites all sixty plans, so that nothing from the built world can slip into the three
        // pools the tests count on.
        for (uint32_t i = 0; i < 60; ++i) {
            CHisaku& h = *plans.GetHisaku(i);
            const int cat = i <= 2 ? 2 : (i <= 4 ? 0 : (i <= 6 ? 1 : 3));
            // Plans from 7 + rCount onwards keep category 3 but get no name. That is how a test
            // sets the size of the third pool, down to none.
            const bool named = i <= 6 || (i >= 7 && static_cast<int>(i) < 7 + rCount);
            h.SetText(HisakuField::name, named ? "P" : "");
            h.Set(HisakuField::hisakuCategory, cat);
        }
    }
};

TEST_F(CreatedOfficerPlans, SeededPicks) {
    Plans(2);
    // The array is reused on purpose: the first call leaves 6 in the fourth slot and the second
    // expects -1 there, so unused slots must be overwritten on every call.
    std::array<int32_t, 5> out{};
    // P: (25 + 6j) mod 3 -> 1 then 1 (now holding 2); QR: parity 25 odd -> R[1] = 8,
    // parity 32 even -> Q[(25 + 6) mod 4 = 3] = 6.
    EXPECT_EQ(DrawCreatedOfficerHisaku(*db, out, 25, 85, 90), 4);
    EXPECT_EQ(out, (std::array<int32_t, 5>{1, 2, 8, 6, -1}));
    // Three picks: two from Q, the third from R.
    EXPECT_EQ(DrawCreatedOfficerHisaku(*db, out, 7, 50, 100), 3);
    EXPECT_EQ(out, (std::array<int32_t, 5>{6, 3, 8, -1, -1}));
    // One pick from P, one from Q or R.
    EXPECT_EQ(DrawCreatedOfficerHisaku(*db, out, 0, 60, 10), 2);
    EXPECT_EQ(out[0], 0);  // x = 0
    EXPECT_EQ(out[1], 3);  // parity 0: Q[0]
}

TEST_F(CreatedOfficerPlans, TooFewPlans) {
    Plans(0);  // no plan of category 3
    std::array<int32_t, 5> out{};
    // With the same 90 and 100 the next test gets five plans once category 3 has a single one.
    // Here the result is plan 0 alone, although 5 mod 3 = 2 would point at plan 2.
    EXPECT_EQ(DrawCreatedOfficerHisaku(*db, out, 5, 90, 100), 1);
    EXPECT_EQ(out, (std::array<int32_t, 5>{0, -1, -1, -1, -1}));
}

TEST_F(CreatedOfficerPlans, RandomDrawsFromTheSharedGenerator) {
    Plans(1);  // one plan of category 3: drawing from it must not divide by zero
    std::array<int32_t, 5> a{}, b{};
    // A seed of -1 selects the shared generator. Its state is reset before both calls, so equal
    // results show that the draw depends on nothing else.
    SetSharedRandomState(1);
    const int32_t n = DrawCreatedOfficerHisaku(*db, a, -1, 90, 100);
    SetSharedRandomState(1);
    EXPECT_EQ(DrawCreatedOfficerHisaku(*db, b, -1, 90, 100), n);
    EXPECT_EQ(a, b);
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(a[0] <= 2 && a[1] <= 2 && a[0] != a[1]);
    EXPECT_TRUE(a[2] >= 3 && a[2] <= 6 && a[3] >= 3 && a[3] <= 6);
    EXPECT_EQ(a[4], 7);
    // A changed state proves that the numbers were really taken from the shared generator.
    EXPECT_NE(GetSharedRandomState(), 1u);
    SetSharedRandomState(1);
    // From state 1 the next value is 1 x 1812433253 + 12345, which still fits in 32 bits.
    EXPECT_EQ(NextSharedRandom(), 1812433253u + 12345u);
}

}  // namespace

namespace {

TEST_F(OfficerRules, ResearchRequirements) {
    CTechnology* t = db->GetTechnologyElement().GetTechnology(4);
    ASSERT_NE(t, nullptr);
    CPerson& p = Person(officer);
    p.Set(PersonField::intelligence, 70);
    p.Set(PersonField::growthIntelligence, 0);
    p.Set(PersonField::injury, 0);
    p.Set(PersonField::courtRank, -1);
    CForce& f = *db->GetForceElement().GetForce(static_cast<uint32_t>(p.GetForceId()));
    t->SetRaw(Bits(48, 10, 13), 15);  // no troop type: any officer
    t->SetRaw(Bits(0, 0, 6), 7);      // the force's value 7 gives the level
    // The value comes before the index: entry 7 of the force's levels becomes 2.
    f.Set(ForceField::techLevels, 2, 7);
    t->SetRaw(Word(49), 2);           // intelligence ...
    t->SetRaw(Word(51), 40);          // ... at least P317 + 40
    // Kind -1 means no second requirement, so only the intelligence limit of 25 + 40 = 65 decides.
    t->SetRaw(Word(50), static_cast<uint32_t>(-1));
    ParamScope level2(317, 25);
    EXPECT_TRUE(CanResearchTechnology(*db, p, 4));    // 70 >= 65
    t->SetRaw(Word(51), 46);
    EXPECT_FALSE(CanResearchTechnology(*db, p, 4));   // 70 < 71
    // Back to the limit he meets, so that the unknown kind is the only possible reason for the
    // refusal.
    t->SetRaw(Word(51), 40);
    t->SetRaw(Word(50), 9);                            // an unknown kind fails
    EXPECT_FALSE(CanResearchTechnology(*db, p, 4));
    t->SetRaw(Word(50), static_cast<uint32_t>(-1));
    // Both requirements are met again by now; the refusal comes from the missing force alone.
    p.Set(PersonField::district, -1);                  // without a force
    EXPECT_FALSE(CanResearchTechnology(*db, p, 4));
}

}  // namespace
