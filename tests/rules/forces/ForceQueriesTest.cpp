// Force queries and operations: fame thresholds, credit, help requests, the
// secret-plan countdown and users, ranks, prisoners, strategists and hostile
// neighbours, on a small synthetic world.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "data/records/ActionUnit.h"
#include "rules/core/ForceLevelMemo.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// Each test starts from a new small world in which forces 0, 1 and 2 have rulers. Force 0 holds
// only city 0, and force 39 has nothing, which makes it the usual example of an absent force.
class ForceQueries : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(SmallWorldOptions(6, 3), true);
    }
    std::vector<int32_t> Officers(int f) {
        // The query fills a buffer given by the caller and returns the count, so the list is made
        // large first and then cut to that count. The buffer must be at least as long as the
        // result, or the cut would add zeros.
        std::vector<int32_t> ids(1500);
        ids.resize(static_cast<std::size_t>(ListForceOfficers(*db, f, ids)));
        return ids;
    }
};

TEST_F(ForceQueries, PointsToNextLevelAndBonus) {
    ParamScope a(498, 100), b(499, 300), c(500, 600), d(501, 1000), e(502, 2000);
    // The result is the distance to the next threshold above the value. A value that equals a
    // threshold already counts as past it: 100 needs 300 - 100 = 200 more, not 0. From the last
    // threshold, 2000, on it is 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 100},   {99, 1},    {100, 200}, {299, 1},  {300, 300},
                                                 {600, 400}, {999, 1},   {1000, 1000}, {1999, 1}, {2000, 0}, {5000, 0}};
    for (auto [x, expected] : cases) EXPECT_EQ(GetPointsToNextLevel(x), expected) << x;
    ParamScope f(703, 10), g(704, 3), h(705, 50);
    // Base 10, 3 a point, and at most 50 from points: 5 gives 10 + 15 = 25. For 100 the 300 are
    // cut to 50 before the base is added, giving 60.
    EXPECT_EQ(ComputeScaledBonus(5), 25);
    EXPECT_EQ(ComputeScaledBonus(100), 60);
}

TEST_F(ForceQueries, CreditClampsAndHelpRequestEnds) {
    CForce& f = Force(1);
    f.Set(ForceField::credit, 9990);
    // Credit stays within 0 and 9999: 9990 + 50 would be 10040 and is cut to 9999, and taking off
    // 20000 stops at 0.
    AddForcePoints(*db, 1, 50, 0);
    EXPECT_EQ(f.Get(ForceField::credit), 9999);
    AddForcePoints(*db, 1, -20000, 0);
    EXPECT_EQ(f.Get(ForceField::credit), 0);
    ParamScope p307(307, 40);
    f.SetState(ForceStateField::requestForce, 2);
    f.SetState(ForceStateField::requestTargetCity, 3);
    f.SetState(ForceStateField::requestMonths, 5);
    // Credit is 0 here, so the 40 found afterwards is just the reward from parameter 307. The
    // request is cleared as well: its force and city read 127 for none, and its months 0.
    EndHelpRequest(*db, 1, 1, 0);
    EXPECT_EQ(f.Get(ForceField::credit), 40);
    EXPECT_EQ(f.GetState(ForceStateField::requestForce), 127);
    EXPECT_EQ(f.GetState(ForceStateField::requestTargetCity), 127);
    EXPECT_EQ(f.GetState(ForceStateField::requestMonths), 0);
}

// Under a fame memo a change of credit keeps what the memo read before it,
// announced or not: the memo answers with the fame from before the change.
TEST_F(ForceQueries, CreditChangeUnderAFameMemoKeepsTheFameReadBefore) {
    CForce& f = Force(1);
    f.Set(ForceField::credit, 100);
    const int32_t before = ForceLevel(*db, f);
    for (const int32_t announce : {0, 1}) {
        f.Set(ForceField::credit, 100);
        {
            // The memo lives only in this inner block. Inside, the credit is already 600 while the
            // level is still the one for 100; after the block the level is worked out from 600
            // again.
            CForceLevelMemo memo(*db);
            AddForcePoints(*db, 1, 500, announce);
            EXPECT_EQ(f.Get(ForceField::credit), 600) << announce;
            EXPECT_EQ(ForceLevel(*db, f), before) << announce;
        }
        EXPECT_NE(ForceLevel(*db, f), before) << announce;
    }
}

TEST_F(ForceQueries, PlanCountdown) {
    CForce& f = Force(0);
    f.Set(ForceField::activeHisaku, 3);
    // Three turns take three calls, 3 to 2 to 1 to 0, and the plan ends in the call that reaches
    // 0, not in the one after. The boost and the effect on force 1 go with it.
    f.Set(ForceField::hisakuTurns, 3);
    f.Set(ForceField::hisakuBoosted, 1);
    f.SetState(ForceStateField::hisakuTargetForce, 1);
    TickHisaku(*db, 0);
    EXPECT_EQ(f.Get(ForceField::hisakuTurns), 2);
    EXPECT_EQ(f.GetActiveHisaku(), 3);
    EXPECT_GT(Force(1).GetHisakuEffect(3)->sourceCount, 0);  // effects recomputed
    TickHisaku(*db, 0);
    TickHisaku(*db, 0);
    EXPECT_EQ(f.Get(ForceField::hisakuTurns), 0);
    EXPECT_EQ(f.GetActiveHisaku(), -1);
    EXPECT_EQ(f.Get(ForceField::hisakuBoosted), 0);
    EXPECT_EQ(Force(1).GetHisakuEffect(3)->sourceCount, 0);
    TickHisaku(*db, 0);  // nothing executed: nothing changes
    EXPECT_EQ(f.Get(ForceField::hisakuTurns), 0);
    // Plan 24 (the target's city technologies blocked) ends the same way and
    // gives the target its technologies back.
    if (db->GetHisakuElement().GetHisaku(24)) {
        f.Set(ForceField::activeHisaku, 24);
        f.Set(ForceField::hisakuTurns, 1);
        TickHisaku(*db, 0);
        EXPECT_EQ(f.GetActiveHisaku(), -1);
        EXPECT_EQ(Force(1).GetHisakuEffect(24)->sourceCount, 0);
    }
}

TEST_F(ForceQueries, PlanUsers) {
    CHisaku& plan = *db->GetHisakuElement().GetHisaku(3);
    ASSERT_TRUE(plan.IsValid());
    // A user must know the plan named by counterPlanId, which need not be the plan asked about.
    // Pointing plan 3 at itself makes the two the same for the cases below.
    plan.Set(HisakuField::counterPlanId, 3);
    const int32_t ruler = Force(1).Get(ForceField::ruler);
    const std::vector<int32_t> officers = Officers(1);
    ASSERT_GE(officers.size(), 2u);
    // Brings all officers to the same footing: no known plans, no skill 18, and no growth, injury
    // or rank. What a case sets afterwards is then all that tells them apart.
    for (int32_t id : officers) {
        for (int i = 0; i < PersonField::hisaku.count; ++i) Person(id).Set(PersonField::hisaku, -1, i);
        Person(id).SetSkill(18, 0);
        Person(id).Set(PersonField::growthIntelligence, 0);
        Person(id).Set(PersonField::injury, 0);
        Person(id).Set(PersonField::courtRank, -1);
    }
    EXPECT_EQ(FindHisakuUser(*db, 1, 3), -1);  // nobody knows it
    Person(ruler).Set(PersonField::hisaku, 3, 0);
    Person(ruler).Set(PersonField::intelligence, 60);
    EXPECT_EQ(FindHisakuUser(*db, 1, 3), ruler);
    // Any officer but the ruler will do; the loop ends with the last one in the list.
    int32_t other = -1;
    for (int32_t id : officers)
        if (id != ruler) other = id;
    Person(other).Set(PersonField::hisaku, 3, 0);
    Person(other).Set(PersonField::intelligence, 90);
    // Officer other is cleverer, 90 against 60, and knows the plan, but without skill 18 he is
    // passed over. The ruler needs no such skill. Once other has it, the higher intelligence wins.
    EXPECT_EQ(FindHisakuUser(*db, 1, 3), ruler);  // no skill 18
    Person(other).SetSkill(18, 1);
    EXPECT_EQ(FindHisakuUser(*db, 1, 3), other);
    // Plan ids end at 59, as the arrays of 60 entries below show, so a counter plan of 60 is one
    // that nobody can know.
    plan.Set(HisakuField::counterPlanId, 60);
    EXPECT_EQ(FindHisakuUser(*db, 1, 3), -1);
    // No counter plan: an officer's empty plan slots do not make him its user.
    plan.Set(HisakuField::counterPlanId, -1);
    Person(other).Set(PersonField::hisaku, -1, 0);
    EXPECT_EQ(FindHisakuUser(*db, 1, 3), -1);
    EXPECT_EQ(FindHisakuUser(*db, 1, 60), -1);

    // Candidates: the cheaper user wins; points decide unless any cost is allowed.
    for (int i = 0; i < PersonField::hisaku.count; ++i) Person(other).Set(PersonField::hisaku, -1, i);
    Person(other).Set(PersonField::hisaku, 3, 0);
    plan.Set(HisakuField::baseCost, 500);
    // The other cost parameters are 0, so the discount of 100 from parameter 711 for skill 18 is
    // the only difference in cost between the two users.
    ParamScope a(708, 0), b(709, 0), c(998, 0), d(711, 100), e(984, 0), f(712, 1000);
    std::array<int32_t, 60> values{}, users{};
    // The 450 points pay for the cheaper user's 400 but would not pay for the ruler's 500. At 100
    // points neither can be paid, so the entry for plan 3 is -1.
    Force(1).SetState(ForceStateField::hisakuPoints, 450);
    const int32_t n = CollectHisakuCandidates(*db, 1, values, users, 0, {1, 1, 1, 1}, {});
    EXPECT_EQ(users[3], other);  // 500 - 100 (skill 18) = 400 against the ruler's 500
    EXPECT_EQ(values[3], 400);
    EXPECT_GE(n, 1);
    Force(1).SetState(ForceStateField::hisakuPoints, 100);
    CollectHisakuCandidates(*db, 1, values, users, 0, {1, 1, 1, 1}, {});
    EXPECT_EQ(users[3], -1);
    // The 1 after users allows any cost, which brings the user back although the points are still
    // 100.
    CollectHisakuCandidates(*db, 1, values, users, 1, {1, 1, 1, 1}, {});
    EXPECT_EQ(users[3], other);
    const int32_t kind = plan.Get(HisakuField::hisakuCategory);
    std::array<int32_t, 4> kinds{1, 1, 1, 1};
    if (kind >= 0 && kind < 4) {
        // The four switches are indexed by plan category, hence the range check around this.
        // Turning off plan 3's own category removes it even though any cost is allowed.
        kinds[static_cast<std::size_t>(kind)] = 0;
        CollectHisakuCandidates(*db, 1, values, users, 1, kinds, {});
        EXPECT_EQ(users[3], -1);
    }
}

TEST_F(ForceQueries, RanksPrisonersAndStrategist) {
    const std::vector<int32_t> officers = Officers(0);
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    for (int32_t id : officers) Person(id).Set(PersonField::courtRank, -1);
    int32_t other = -1;
    for (int32_t id : officers)
        if (id != ruler) other = id;
    ASSERT_GE(other, 0);
    Person(other).Set(PersonField::courtRank, 12);
    Person(ruler).Set(PersonField::courtRank, 5);
    std::array<uint8_t, 82> flags{};
    // Ranks 12 and 5 are both held, but the ruler's own does not count, so only flag 12 is set and
    // the result is 1.
    EXPECT_EQ(MarkHeldRanks(*db, 0, flags), 1);
    EXPECT_EQ(flags[12], 1);
    EXPECT_EQ(flags[5], 0);
    // Strategist: the ruler counts at least 70.
    for (int32_t id : officers) {
        Person(id).Set(PersonField::intelligence, 40);
        Person(id).Set(PersonField::growthIntelligence, 0);
        Person(id).Set(PersonField::courtRank, -1);
        Person(id).Set(PersonField::injury, 0);
    }
    // All have intelligence 40, but the ruler is taken as 70 and wins. An officer with 71 passes
    // him, and a force without officers yields -1.
    EXPECT_EQ(FindBestStrategist(*db, 0), ruler);
    Person(other).Set(PersonField::intelligence, 71);
    EXPECT_EQ(FindBestStrategist(*db, 0), other);
    EXPECT_EQ(FindBestStrategist(*db, 39), -1);
    // A prisoner of force 1 held in force 0's city.
    const int32_t captive = Officers(1).back();
    CCity& city = *db->GetCityElement().GetCity(static_cast<uint32_t>(Person(ruler).GetCityId()));
    // Status and place are set on the man himself; Relink then enters him in the holding city's
    // lists, which the prisoner queries depend on.
    Person(captive).Set(PersonField::status, 4);
    Person(captive).Set(PersonField::location, city.GetId());
    db->RelinkGameData();
    // The holder comes before the captive: force 0 holds him, and force 1, his own, does not.
    // ListPrisonersOf likewise takes the holder first and then the force the prisoners come from.
    EXPECT_TRUE(ForceHoldsPrisoner(*db, 0, captive));
    EXPECT_FALSE(ForceHoldsPrisoner(*db, 1, captive));
    std::vector<int32_t> out(10);
    EXPECT_EQ(ListPrisonersOf(*db, 0, 1, out), 1);
    EXPECT_EQ(out[0], captive);
    EXPECT_EQ(ListPrisonersOf(*db, 0, 2, out), 0);
    std::array<uint8_t, 82> captured{};
    Person(captive).Set(PersonField::courtRank, 30);
    // Seen from the other side: here the force is the one that lost the man, and his rank 30 is
    // flagged as captured.
    EXPECT_EQ(MarkCapturedRanks(*db, 1, captured), 1);
    EXPECT_EQ(captured[30], 1);
}

TEST_F(ForceQueries, HostileNeighbours) {
    // City 1, next to force 0's capital 0, goes to force 1.
    db->GetCityElement().GetCity(1)->Set(CityField::district, 1);
    db->RelinkGameData();
    std::array<uint8_t, 40> flags{};
    std::array<int32_t, 40> cities{};
    const int32_t n = ListHostileForces(*db, 0, flags);
    EXPECT_GE(n, 1);
    EXPECT_EQ(flags[1], 1);
    const int32_t m = ListBorderingEnemyCities(*db, 0, cities);
    ASSERT_GE(m, 1);
    EXPECT_EQ(cities[0], 1);
    // Checks the two lists against each other: each city reported must belong to another force,
    // border force 0 and have its owner flagged as hostile.
    for (int32_t i = 0; i < m; ++i) {
        const CCity& c = *db->GetCityElement().GetCity(static_cast<uint32_t>(cities[static_cast<std::size_t>(i)]));
        EXPECT_NE(c.GetForceId(), 0);
        EXPECT_TRUE(c.BordersForce(0));
        EXPECT_EQ(flags[static_cast<std::size_t>(c.GetForceId())], 1);
    }
    // Alliances with every other force: nobody is hostile.
    for (int f = 1; f < 40; ++f) Force(0).SetAllianceMonths(12, f);
    EXPECT_EQ(ListHostileForces(*db, 0, flags), 0);
    EXPECT_EQ(ListBorderingEnemyCities(*db, 0, cities), 0);
    // City-per-force entries.
    for (int i = 0; i < 40; ++i) Force(0).SetState(ForceStateField::cityPerForce, -1, i);
    EXPECT_FALSE(HasCityPerForceOf(*db, 0, 1));
    Force(0).SetState(ForceStateField::cityPerForce, 1, 5);
    // The force is looked for among the values, not the positions: entry 5 holds 1, so force 1 is
    // found. Asking for -1 gives false although the other 39 entries hold just that, because -1
    // means an empty entry.
    EXPECT_TRUE(HasCityPerForceOf(*db, 0, 1));
    EXPECT_FALSE(HasCityPerForceOf(*db, 0, 2));
    EXPECT_FALSE(HasCityPerForceOf(*db, 0, -1));
}

TEST_F(ForceQueries, DiplomacyUnits) {
    const std::vector<int32_t> officers = Officers(0);
    ASSERT_FALSE(officers.empty());
    const int32_t envoy = officers.back();
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(20);
    unit.Set(ActionUnitField::command, 10);
    unit.Set(ActionUnitField::target, 2);
    // The home city is read while the envoy still stands in it; the next line moves him to unit
    // 20. Both links are needed for Relink to tie the unit to his city and so to force 0.
    unit.Set(ActionUnitField::homeCity, Person(envoy).GetCityId());  // he stays on his city's roster
    Person(envoy).Set(PersonField::location, PlaceCode::kActionUnit + 20);
    db->RelinkGameData();
    EXPECT_TRUE(IsNegotiatingWith(*db, 0, 2));
    // A partner of -1 asks whether force 0 is negotiating with anyone at all.
    EXPECT_TRUE(IsNegotiatingWith(*db, 0, -1));
    EXPECT_FALSE(IsNegotiatingWith(*db, 0, 1));
    EXPECT_FALSE(IsNegotiatingWith(*db, 1, 2));
    std::array<int32_t, 40> open{};
    const int32_t n = ListForcesOpenToDiplomacy(*db, 0, open);
    EXPECT_EQ(n, 1);  // forces 1 and 2 have rulers; 2 is being negotiated with
    EXPECT_EQ(open[0], 1);
    // Command 11 is not a negotiation, unlike 10, so force 2 is open again and the list grows from
    // one force to two.
    unit.Set(ActionUnitField::command, 11);
    EXPECT_FALSE(IsNegotiatingWith(*db, 0, 2));
    EXPECT_EQ(ListForcesOpenToDiplomacy(*db, 0, open), 2);
}

TEST_F(ForceQueries, TotalsTechniquesAndOutmatch) {
    const ForceTotals t = GetForceTotals(*db, 0);
    EXPECT_EQ(t.serving, static_cast<int32_t>(Officers(0).size()));
    EXPECT_EQ(t.cities, 1);
    EXPECT_EQ(t.troops, db->GetCityElement().GetCity(0)->Get(CityField::troops));
    EXPECT_EQ(GetForceTotals(*db, 39).cities, 0);

    CForce& f = Force(0);
    for (int i = 0; i < 35; ++i) f.Set(ForceField::techLevels, 0, i);
    f.Set(ForceField::techLevels, 3, 2);
    f.Set(ForceField::techLevels, -1, 5);
    f.Set(ForceField::techLevels, 4, 21);
    f.Set(ForceField::techLevels, 9, 22);  // beyond 0-21: not summed
    // Only levels 3 and 4 count: the -1 is left out, as adding it would give 6, and the 9 stands
    // beyond the last summed technology.
    EXPECT_EQ(SumTechLevels(*db, 0), 7);
    // Parameters 493 to 497 hold the turns for levels 0 to 4, so level 0 takes 9 and level 3 takes
    // 6.
    ParamScope a(493, 9), b(494, 8), c(495, 7), d(496, 6), e(497, 5);
    ParamScope g(498, 100), h(499, 200), i(500, 300), j(501, 400), k(502, 500);
    EXPECT_EQ(GetResearchTurnsBase(*db, 0, 2), 6);   // level 3
    EXPECT_EQ(GetResearchTurnsBase(*db, 0, 0), 9);   // level 0
    EXPECT_EQ(GetResearchTurnsBase(*db, 0, 5), 1);   // level -1: never below 1
    f.Set(ForceField::techLevels, 2, 12);
    int32_t ra = 0, rb = 0, rc = 0;
    GetTechnologyRates(*db, 0, &ra, &rb, &rc);
    EXPECT_EQ(ra, 150);
    EXPECT_EQ(rb, 180);
    EXPECT_EQ(rc, 120);

    // Force 1 plays, borders force 0 through city 1 and has more troops.
    db->GetCityElement().GetCity(1)->Set(CityField::district, 1);
    db->RelinkGameData();
    db->GetCityElement().GetCity(0)->Set(CityField::troops, 100);
    db->GetCityElement().GetCity(1)->Set(CityField::troops, 900000);
    EXPECT_FALSE(IsOutmatchedByPlayer(*db, 0));  // nobody plays yet
    Force(1).Set(ForceField::isPlayer, 1);
    EXPECT_TRUE(IsOutmatchedByPlayer(*db, 0));
    // An alliance counts as ending soon when few months are left, measured by parameter 489, here
    // 3. Twelve months protect force 0 from being called outmatched; two no longer do.
    ParamScope ending(489, 3);
    Force(0).SetAllianceMonths(12, 1);
    EXPECT_FALSE(IsOutmatchedByPlayer(*db, 0));  // a long alliance
    Force(0).SetAllianceMonths(2, 1);
    EXPECT_TRUE(IsOutmatchedByPlayer(*db, 0));   // ending soon
    EXPECT_TRUE(ForceTreatyEnding(*db, 0, 1));
}

TEST_F(ForceQueries, TechniquePriorityAndExclusiveLevels) {
    // Clears levels and limits for all 40 forces, since the exclusive check at the end compares
    // force 0 with the others and must not meet leftovers.
    for (int f = 0; f < 40; ++f)
        for (int i = 0; i < 35; ++i) {
            Force(f).Set(ForceField::techLevels, 0, i);
            Force(f).Set(ForceField::techLimits, 0, i);
        }
    std::array<int32_t, 22> states{}, values{};
    // c and d are technology ids, sc and sd their states, vc and vd their values, and second picks
    // the comparator. An expected 1 means that d goes ahead of c. A difference in state, group or
    // value overrules the tie rule on ids: 0 and 1 with values 3 and 5 give 0, although 1 is the
    // higher id.
    const struct { int32_t c, d, sc, sd, vc, vd; bool second; int32_t expected; } cases[] = {
        {0, 1, 0, 1, 0, 0, false, 1},   // d cannot be researched by the force: first
        {0, 1, 1, 0, 0, 0, false, 0},
        {5, 1, 0, 0, 0, 0, false, 1},   // 5 is outside the first group, 1 inside
        {1, 5, 0, 0, 0, 0, false, 0},
        {2, 8, 0, 0, 0, 0, true, 1},    // second comparator: 2 is outside its group
        {2, 8, 0, 0, 0, 0, false, 0},   // first comparator: 8 is outside
        {0, 1, 0, 0, 5, 3, false, 1},   // lower value first
        {0, 1, 0, 0, 3, 5, false, 0},
        {0, 1, 0, 0, 4, 4, false, 1},   // equal: the higher id moves forward
        {1, 0, 0, 0, 4, 4, false, 0},
    };
    for (const auto& k : cases) {
        states.fill(0);
        values.fill(0);
        states[static_cast<std::size_t>(k.c)] = k.sc;
        states[static_cast<std::size_t>(k.d)] = k.sd;
        values[static_cast<std::size_t>(k.c)] = k.vc;
        values[static_cast<std::size_t>(k.d)] = k.vd;
        EXPECT_EQ(CompareTechniquePriority(*db, 0, k.c, k.d, states, values, k.second), k.expected)
            << k.c << " " << k.d;
    }

    // Exclusive levels: force 0 at level 1 of technique 2 with room up to 3.
    CTechnology* t = db->GetTechnologyElement().GetTechnology(2);
    ASSERT_NE(t, nullptr);
    t->SetRaw(Bits(57, 0, 3), 0);
    // This raw field is the technology's kind: 1 allows research here, and 4 at the end forbids it
    // whatever the levels.
    t->SetRaw(Bits(48, 0, 3), 1);
    Force(0).Set(ForceField::techLevels, 1, 2);
    Force(0).Set(ForceField::techLimits, 3, 2);
    EXPECT_TRUE(CanResearchExclusiveLevel(*db, 0, 2));
    Force(0).Set(ForceField::techLimits, 1, 2);
    EXPECT_FALSE(CanResearchExclusiveLevel(*db, 0, 2));  // no room left
    Force(0).Set(ForceField::techLimits, 3, 2);
    Force(1).Set(ForceField::techLevels, 2, 2);
    EXPECT_FALSE(CanResearchExclusiveLevel(*db, 0, 2));  // another force is ahead
    // Back to equal levels, which alone do not block force 0. The next step shows that an equal
    // rival blocks only while it is researching the same technology.
    Force(1).Set(ForceField::techLevels, 1, 2);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(30);
    unit.Set(ActionUnitField::target, 2);
    // A force's research is found through its unit: the force names unit 30, and that unit's
    // target is the technology id.
    Force(1).Set(ForceField::researchActionUnit, 30);
    EXPECT_EQ(GetResearchTarget(*db, 1), 2);
    EXPECT_FALSE(CanResearchExclusiveLevel(*db, 0, 2));  // researching it at the same level
    Force(1).Set(ForceField::researchActionUnit, -1);
    EXPECT_TRUE(CanResearchExclusiveLevel(*db, 0, 2));
    t->SetRaw(Bits(48, 0, 3), 4);
    EXPECT_FALSE(CanResearchExclusiveLevel(*db, 0, 2));  // kind 4 never
}

TEST_F(ForceQueries, NamesTargetsAndLabels) {
    const int32_t ruler = Force(1).Get(ForceField::ruler);
    EXPECT_EQ(GetForceRulerName(*db, 1), std::string_view(Person(ruler).GetFullName()));
    EXPECT_FALSE(GetForceRulerName(*db, 1).empty());
    EXPECT_EQ(GetForceRulerReading(*db, 1), Person(ruler).GetReading());
    EXPECT_TRUE(GetForceRulerName(*db, 40).empty());
    db->GetActionUnitElement().GetActionUnit(40)->Set(ActionUnitField::target, 7);
    // Works like research: the force names a unit and the target is read from it, so clearing the
    // link gives -1 although unit 40 still holds its 7.
    Force(1).Set(ForceField::hisakuDevActionUnit, 40);
    EXPECT_EQ(GetHisakuDevTarget(*db, 1), 7);
    Force(1).Set(ForceField::hisakuDevActionUnit, -1);
    EXPECT_EQ(GetHisakuDevTarget(*db, 1), -1);
    CTechnology& t = *db->GetTechnologyElement().GetTechnology(3);
    t.SetText(TechnologyField::name, "ABC");
    Force(1).Set(ForceField::techLevels, 2, 3);
    // The label shows one more than the stored level, so 2 becomes "Lv3". Force 40 does not exist,
    // and the label is then the bare name.
    EXPECT_EQ(std::string(FormatTechniqueLevelLabel(*db, 1, 3)), "ABCLv3");
    EXPECT_EQ(std::string(FormatTechniqueLevelLabel(*db, 40, 3)), "ABC");
    EXPECT_GE(SumFacilityLevelsKind4(*db, 1), 0);
    EXPECT_EQ(SumFacilityLevelsKind4(*db, 40), 0);
}

}  // namespace

namespace {

// The technologies force 0 could teach force 1, one case a technology: (its level, their
// level, their maximum, whether they research it) and whether it is listed.
TEST_F(ForceQueries, TeachableTechnologies) {
    // A technology is listed when our level is above theirs, theirs is below their maximum, and
    // they are not researching it. Our own level may exceed their maximum, as the last row shows.
    struct Case {
        int32_t mine, theirs, theirMaximum;
        bool researching, listed;
    };
    const Case cases[] = {
        {3, 1, 5, false, true},   // ahead of them, room to grow
        {0, 0, 5, false, false},  // no level of ours
        {2, 2, 5, false, false},  // not above theirs
        {3, 1, 0, false, false},  // they may not have it
        {5, 4, 4, false, false},  // they are at their maximum
        {3, 1, 5, true, false},   // they are researching it
        {4, 0, 2, false, true},   // above their maximum still teaches
    };
    CForce& mine = Force(0);
    CForce& theirs = Force(1);
    for (int32_t t = 0; t < ForceField::techLevels.count; ++t) {
        mine.Set(ForceField::techLevels, 0, t);
        theirs.Set(ForceField::techLevels, 0, t);
        theirs.Set(ForceField::techLimits, 0, t);
    }
    std::vector<int32_t> expected;
    for (int32_t t = 0; t < static_cast<int32_t>(std::size(cases)); ++t) {
        // The row number is also the technology id, so all cases stand in the world together and a
        // single call judges them all.
        const Case& c = cases[t];
        mine.Set(ForceField::techLevels, c.mine, t);
        theirs.Set(ForceField::techLevels, c.theirs, t);
        theirs.Set(ForceField::techLimits, c.theirMaximum, t);
        if (c.researching) {
            CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(1299);
            // The unit needs a command to count as in use. The assertion guards this, since an
            // idle unit would make the row fail for the wrong reason.
            unit.Set(ActionUnitField::command, 1);
            unit.Set(ActionUnitField::target, t);
            ASSERT_TRUE(unit.InUse());
            theirs.Set(ForceField::researchActionUnit, 1299);
        }
        if (c.listed) expected.push_back(t);
    }
    std::vector<int32_t> out(35, -1);
    out.resize(static_cast<size_t>(ListTeachableTechnologies(*db, 0, 1, out)));
    // Rows 0 and 6 are the listed ones, so the call has to return 2 and give 0 and 6 in id order.
    EXPECT_EQ(out, expected);
    // A shorter list still counts them all; a missing force teaches nothing.
    std::array<int32_t, 1> one{-1};
    // With room for one entry the result is still 2, and only id 0 is written. A caller can
    // therefore get more back than its buffer holds and must not read that many entries.
    EXPECT_EQ(ListTeachableTechnologies(*db, 0, 1, one), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(one[0], expected.front());
    EXPECT_EQ(ListTeachableTechnologies(*db, 0, 39, {}), 0);
    EXPECT_EQ(ListTeachableTechnologies(*db, -1, 1, {}), 0);
}

}  // namespace
