// Diplomatic proposal checks on the eight-city ring: the reason codes of the
// treaty, reinforcement, surrender-advice and general offer checks, the term
// availability table, common target cities and negotiation rounds.
#include <gtest/gtest.h>

#include <array>

#include "rules/diplomacy/DiplomacyChecks.h"
#include "tests/rules/NegotiationWorld.h"

namespace {

// Pins down which diplomatic proposals the rule checks accept and which numeric reason they write
// when they refuse. Each test starts from a fresh world, changes it through the fixture's helpers
// where needed, then calls a check with forces given by index and reads the return value and the
// out parameters. Tests without a table step through one world, so the order of their lines
// matters; the tables with change functions rebuild the world for each row. The alliance proposal
// check leaves the reason alone on success, whereas the offer evaluation writes 0.
class DiplomacyChecks : public NegotiationWorld {};

TEST_F(DiplomacyChecks, AllianceAllowedBetweenHostileNeighbours) {
    // The start value 99 matches none of the reasons tested here, so a stray write on success
    // would show.
    int32_t reason = 99;
    EXPECT_EQ(CheckAllianceProposal(*db, 0, 1, &reason, 0), 1);
    EXPECT_EQ(reason, 99);  // untouched on success
    EXPECT_EQ(CheckAllianceProposal(*db, 0, 39, &reason, 0), 1);  // missing force
    EXPECT_EQ(reason, 99);
}

TEST_F(DiplomacyChecks, SecondAllianceRefusedButRunningOneExtends) {
    // The five months with force 2 bar a new alliance with force 1, with reason 3.
    Alliance(0, 2, 5);
    int32_t reason = 0;
    EXPECT_EQ(CheckAllianceProposal(*db, 0, 1, &reason, 0), 0);
    EXPECT_EQ(reason, 3);
    reason = 0;
    // The last argument 1 asks to extend the running treaty. Parameter 546 caps the months that
    // may still be left, and 5 months against a cap of 5 just pass.
    Param(546, 5);
    EXPECT_EQ(CheckAllianceProposal(*db, 0, 2, &reason, 1), 1);
    EXPECT_EQ(reason, 0);
}

TEST_F(DiplomacyChecks, ExtensionBoundsAreOneToParameter) {
    // Parameter 546 caps alliances and 547 ceasefires. The values differ so that a mix-up shows: 5
    // months would pass under 6 but must fail under 4.
    Param(546, 6);
    Param(547, 4);
    struct Case {
        int months;
        int expected;
    };
    // With 0 months there is nothing to extend, so that case gets the same reason 3 as 7 months,
    // which exceed the cap of 6.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{6, 1}, Case{7, 0}}) {
        SCOPED_TRACE(c.months);
        Alliance(0, 1, c.months);
        int32_t reason = 0;
        EXPECT_EQ(CheckAllianceProposal(*db, 0, 1, &reason, 1), c.expected);
        EXPECT_EQ(reason, c.expected ? 0 : 3);
    }
    // The loop above ends on a 7-month alliance, which is cleared so that the next cases depend on
    // the ceasefire alone.
    Alliance(0, 1, 0);
    for (const Case c : {Case{0, 0}, Case{4, 1}, Case{5, 0}}) {
        SCOPED_TRACE(c.months);
        Ceasefire(0, 1, c.months);
        int32_t reason = 0;
        EXPECT_EQ(CheckCeasefireProposal(*db, 0, 1, &reason, 1), c.expected);
        EXPECT_EQ(reason, c.expected ? 0 : 3);
    }
}

TEST_F(DiplomacyChecks, ManyCeasefiresMayRunAtOnce) {
    // Two running ceasefires do not bar a third, whereas one running alliance bars a second.
    Ceasefire(0, 2, 5);
    Ceasefire(0, 3, 5);
    int32_t reason = 0;
    EXPECT_EQ(CheckCeasefireProposal(*db, 0, 1, &reason, 0), 1);
}

TEST_F(DiplomacyChecks, NoHostileForceInReach) {
    // Force 0 borders 1 and 3; ceasefires with all three others leave nobody hostile.
    Ceasefire(0, 1, 5);
    Ceasefire(0, 2, 5);
    Ceasefire(0, 3, 5);
    int32_t reason = 0;
    EXPECT_EQ(CheckAllianceProposal(*db, 0, 2, &reason, 0), 0);
    EXPECT_EQ(reason, 4);
    // The first refusal left 4 here; without the reset the second check could satisfy the test
    // without writing its reason.
    reason = 0;
    EXPECT_EQ(CheckCeasefireProposal(*db, 0, 2, &reason, 0), 0);
    EXPECT_EQ(reason, 4);
}

TEST_F(DiplomacyChecks, HostileForceReachedBeyondTheBorder) {
    // Force 0 borders only its partners 1 and 3, but reaches force 2 through
    // partner 3's cities 7 and 6.
    Ceasefire(0, 1, 5);
    // Force 2 stays hostile, and that decides the result: with a ceasefire there too, as in the
    // test before, the answer is reason 4.
    Ceasefire(0, 3, 5);
    int32_t reason = 0;
    EXPECT_EQ(CheckCeasefireProposal(*db, 0, 1, &reason, 0), 1);
    EXPECT_EQ(reason, 0);
}

TEST_F(DiplomacyChecks, HelpRequestsBindTheProposal) {
    int32_t reason = 0;
    Request(2, 0, 3);  // force 2 was asked by force 0 to attack city 3 (force 1's)
    EXPECT_EQ(CheckAllianceProposal(*db, 0, 1, &reason, 0), 0);
    EXPECT_EQ(reason, 6);
    // Clears the first request, so that reason 5 below can come only from the request bound to
    // force 0 itself.
    Request(2, -1, -1);
    Request(0, 2, 2);  // force 0 itself is asked to attack city 2 (force 1's)
    reason = 0;
    EXPECT_EQ(CheckCeasefireProposal(*db, 0, 1, &reason, 0), 0);
    EXPECT_EQ(reason, 5);
}

class Reinforcement : public NegotiationWorld {
protected:
    void SetUp() override {
        NegotiationWorld::SetUp();
        // Force 1 (asked) allied to force 0 (requesting); target city 4 (force 2), next to city 3.
        Alliance(1, 0, 10);
        // Food and troops sit exactly on the lowest passing value: the table below shows 9999 of
        // either being refused.
        District(1).Set(DistrictField::food, 10000);
        City(3).Set(CityField::troops, 10000);
        // Two serving officers are the fewest that pass; taking 21 away again gives reason 11.
        Serve(20, 1, 3);
        Serve(21, 1, 3);
    }
};

TEST_F(Reinforcement, AllowedFromAStrongStaffedCity) {
    int32_t reason = 0;
    EXPECT_EQ(CheckReinforcementRequest(*db, 1, 0, 4, &reason), 1);
    EXPECT_EQ(CheckReinforcementRequest(*db, 1, 0, 40, &reason), 1);  // missing city
    EXPECT_EQ(reason, 0);
}

TEST_F(Reinforcement, ReasonTable) {
    struct Case {
        const char* name;
        // A plain function pointer holds lambdas without captures, so each row receives the
        // fixture as a parameter.
        void (*change)(Reinforcement&);
        int32_t reason;
    };
    const Case cases[] = {
        {"9999 food fails first", [](Reinforcement& w) {
             // Both the food and the third-force request are wrong here. Getting 9 and not 10
             // proves that food is tested first.
             w.District(1).Set(DistrictField::food, 9999);
             w.Request(1, 3, 0);
         }, 9},
        {"request from a third force", [](Reinforcement& w) { w.Request(1, 3, 0); }, 10},
        {"not allied", [](Reinforcement& w) { w.Alliance(1, 0, 0); }, 11},
        {"one officer only", [](Reinforcement& w) {
             w.City(3).RemoveOfficerFromList(CityOfficerList::Serving, 21);
         }, 11},
        {"9999 troops", [](Reinforcement& w) { w.City(3).Set(CityField::troops, 9999); }, 11},
        {"target already aimed at by an own army", [](Reinforcement& w) {
             // The army needs a leader and a district of force 1 besides the target, so that it
             // counts as that force's own army heading for city 4.
             CGunzei& army = *w.db->GetGunzeiElement().Slot(0);
             army.Set(GunzeiField::leaderId, 21);
             army.Set(GunzeiField::districtId, 1);
             army.Set(GunzeiField::targetCityId, 4);
         }, 11},
        {"target held by the requesting force", [](Reinforcement& w) {
             w.Own(4, 0);
             w.Relink();
         }, 11},
        {"another force asked by the asked force", [](Reinforcement& w) { w.Request(3, 1, 4); }, 5},
        {"requesting force already bound to the city", [](Reinforcement& w) { w.Request(0, 3, 4); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs an untouched world; otherwise the 9999 food of the first row would make
        // all later rows answer 9. SetUp is this fixture's override, so the alliance, food, troops
        // and officers come back too.
        TearDown();
        SetUp();
        c.change(*this);
        int32_t reason = 0;
        EXPECT_EQ(CheckReinforcementRequest(*db, 1, 0, 4, &reason), 0);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(DiplomacyChecks, SurrenderAdviceNeedsLevelAndElevenfoldTroops) {
    int32_t reason = 0;
    EXPECT_EQ(CheckSurrenderAdvice(*db, 0, 1, &reason), 0);  // equal levels
    EXPECT_EQ(reason, 12);
    // Raises force 0 above force 1's level, so the checks below get past reason 12 and reach the
    // troop comparison.
    Force(0).Set(ForceField::credit, 100);
    // Force 1 is a level-3 AI force (ruler grade 3) with 4000 troops: 5000 x 11 needed.
    Person(1).Set(PersonField::grade, 3);
    City(2).Set(CityField::troops, 4000);
    City(1).Set(CityField::troops, 54000);  // city 1 borders force 1's city 2
    // Wounded count as well: 54000 + 999 = 54999 is one short of 55000, and 1000 wounded reach it
    // exactly.
    City(1).Set(CityField::wounded, 999);
    // If troops away from the shared border counted, these 500000 would turn the expected refusal
    // into a success.
    City(0).Set(CityField::troops, 500000);  // city 0 borders force 3, not force 1
    reason = 0;
    EXPECT_EQ(CheckSurrenderAdvice(*db, 0, 1, &reason), 0);
    EXPECT_EQ(reason, 13);
    City(1).Set(CityField::wounded, 1000);
    EXPECT_EQ(CheckSurrenderAdvice(*db, 0, 1, &reason), 1);
    // The troops still suffice, so it is the single month of ceasefire that brings reason 13 back.
    Ceasefire(0, 1, 1);
    EXPECT_EQ(CheckSurrenderAdvice(*db, 0, 1, &reason), 0);
    EXPECT_EQ(reason, 13);
    // A target id without a force passes, as it does for alliance proposals.
    EXPECT_EQ(CheckSurrenderAdvice(*db, 0, 30, &reason), 1);
}

TEST_F(DiplomacyChecks, AllianceOfferReasonTable) {
    struct Case {
        const char* name;
        void (*change)(DiplomacyChecks&);
        int32_t result;
        int32_t reason;
    };
    const Case cases[] = {
        {"plain", [](DiplomacyChecks&) {}, 1, 0},
        {"ruler dislikes proposer", [](DiplomacyChecks& w) { w.Person(1).Set(PersonField::disliked, 0, 2); }, 0, 1},
        {"ruler dislikes negotiator", [](DiplomacyChecks& w) { w.Person(1).Set(PersonField::disliked, 9, 0); }, 0, 15},
        {"player locked out", [](DiplomacyChecks& w) {
             // The lock is kept on the addressed force but applies when the proposer is a player.
             // Both 11 months and 1 month refuse; 0 does not.
             w.Force(0).Set(ForceField::isPlayer, 1);
             w.Force(1).SetState(ForceStateField::diplomacyLockMonths, 11);
         }, 0, 2},
        {"player locked out for a last month", [](DiplomacyChecks& w) {
             w.Force(0).Set(ForceField::isPlayer, 1);
             w.Force(1).SetState(ForceStateField::diplomacyLockMonths, 1);
         }, 0, 2},
        {"player lock over", [](DiplomacyChecks& w) {
             w.Force(0).Set(ForceField::isPlayer, 1);
             w.Force(1).SetState(ForceStateField::diplomacyLockMonths, 0);
         }, 1, 0},
        {"lock does not bind a computer force", [](DiplomacyChecks& w) {
             w.Force(1).SetState(ForceStateField::diplomacyLockMonths, 11);
         }, 1, 0},
        {"own request against the addressed", [](DiplomacyChecks& w) { w.Request(0, 3, 3); }, 0, 5},
        {"asked a third force against the addressed", [](DiplomacyChecks& w) { w.Request(3, 0, 2); }, 0, 6},
        {"coalition member refuses its target", [](DiplomacyChecks& w) {
             // Force 1 is the member and force 0 the target, giving reason 7; the next row swaps
             // the roles and gives 8.
             w.db->SetProgress(ProgressField::coalitionTarget, 0);
             w.Force(1).SetState(ForceStateField::inCoalition, 1);
         }, 0, 7},
        {"the target refuses a member", [](DiplomacyChecks& w) {
             w.db->SetProgress(ProgressField::coalitionTarget, 1);
             w.Force(0).SetState(ForceStateField::inCoalition, 1);
         }, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.change(*this);
        // Rows that succeed expect 0, so starting from 77 proves that the evaluation writes the
        // reason itself.
        int32_t reason = 77;
        EXPECT_EQ(EvaluateAllianceOffer(*db, 0, 1, 9, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
    }
    // The last row's coalition is still in place and would give reason 8. The untouched 77 shows
    // that a missing ruler ends the evaluation before that, with no reason written.
    Force(1).Set(ForceField::ruler, 50);  // no such officer
    int32_t reason = 77;
    EXPECT_EQ(EvaluateAllianceOffer(*db, 0, 1, 9, &reason), 0);
    EXPECT_EQ(reason, 77);
}

TEST_F(DiplomacyChecks, TermAvailability) {
    Param(366, 1000);
    Param(369, 100);
    // For gold the result is the amount that can be handed over, not a flag: asking for 2501
    // returns 2500 with available 0 and reason 14.
    District(1).Set(DistrictField::gold, 3500);  // force 1 can hand over 2500
    struct Case {
        int32_t kind, argument, available, reason, result;
    };
    const Case cases[] = {
        {kTermNone, 0, 1, 0, 1},          {kTermPricedByGoods, 123, 1, 0, 1},
        {kTermGold, 2500, 1, 0, 2500},    {kTermGold, 2501, 0, 14, 2500},
        {kTermItem, 5, 0, 14, 0},         {kTermSecretPlan, 3, 0, 14, 0},
        {kTermAlliance, 0, 1, 0, 1},      {kTermCeasefire, 0, 1, 0, 1},
        {kTermAllianceExtension, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.argument);
        int32_t reason = 0;
        // Neither 0 nor 1, so each row proves that the check sets the flag.
        int32_t available = 7;
        EXPECT_EQ(CheckNegotiationTerm(*db, c.kind, &reason, &available, 0, 1, c.argument), c.result);
        EXPECT_EQ(available, c.available);
        EXPECT_EQ(reason, c.reason);
    }
    // The same item 5 was refused with reason 14 in the table; with the treasure set up it is
    // available and the result is 1.
    Treasure(5, 1, 10);
    Param(1176, 100);
    int32_t reason = 0;
    int32_t available = 0;
    EXPECT_EQ(CheckNegotiationTerm(*db, kTermItem, &reason, &available, 0, 1, 5), 1);
    EXPECT_EQ(available, 1);
}

TEST_F(DiplomacyChecks, CommonTargetsAndRounds) {
    // Force 0 targets 2 and 7; force 2 targets 3 and 6; no city in common.
    std::array<int32_t, 40> out{};
    EXPECT_EQ(ListCommonTargetCities(*db, 0, 2, out), 0);
    // Ownerless city 4 is a target of forces 1 and 2 but belongs to no district.
    Own(4, -1);
    Relink();
    EXPECT_EQ(ListCommonTargetCities(*db, 1, 2, out), 0);
    Own(4, 3);  // now held by force 3: targeted by forces 1 and 2
    Relink();
    // Asserted, because out[0] means something only when an entry was listed.
    ASSERT_EQ(ListCommonTargetCities(*db, 1, 2, out), 1);
    EXPECT_EQ(out[0], 4);
    // Force 1 is now bound to city 4 by force 3's request, which takes the city off the common
    // list.
    Request(1, 3, 4);
    EXPECT_EQ(ListCommonTargetCities(*db, 1, 2, out), 0);
    EXPECT_EQ(ListCommonTargetCities(*db, 30, 2, out), 0);

    EXPECT_EQ(GetNegotiationRounds(*db, 1400), 0);
    EXPECT_EQ(GetNegotiationRounds(*db, 5), 1);
    // One round is the base for officer 5, and skill 9 adds the second.
    Person(5).SetSkill(9, 1);
    EXPECT_EQ(GetNegotiationRounds(*db, 5), 2);
}

}  // namespace
