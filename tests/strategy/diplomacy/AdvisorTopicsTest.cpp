// The advisor's facility, attack, loyalty, enemy-officer, secret-plan and
// technology topics on the six-city ring (force 0 holds city 0, force 1 city
// 3): what each names, what it remembers, and each condition that silences it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/Recruitment.h"
#include "strategy/diplomacy/AdvisedSecretPlan.h"
#include "strategy/diplomacy/AdvisorProposals.h"
#include "tests/strategy/diplomacy/AdvisorWorld.h"

namespace {

// The value in named also fixes the expected return: 0 or more means the topic must return 1 and
// leave one message, -1 means it must return 0 and leave none. Where the fixture itself picks the
// officer, 0 merely stands for "speaks" and the check compares against the fixture's field
// instead.
struct Case {
    const char* what;
    std::function<void()> change;
    int32_t named;  // the city, officer, plan or technique named; -1: silence
};

// The fixtures for the single topics derive from this one. Their Place methods build a world in
// which the topic speaks, and each case then changes one condition. Helpers that change a district
// or a location call RelinkGameData before anything is asked of the world.
class Topics : public Proposals {
protected:
    // Force 1 takes city 1, next to force 0's only city, with no treaty
    // between them: city 0 faces a city its force may attack.
    void Front() {
        City(1).Set(CityField::district, RulerDistrict(1).GetId());
        db->RelinkGameData();
        // Treaty months are kept by each force towards the other, so both directions are cleared:
        // with f = 0 the other force is 1, with f = 1 it is 0.
        for (int f : {0, 1}) {
            Force(f).SetAllianceMonths(0, 1 - f);
            Force(f).SetCeasefireMonths(0, 1 - f);
        }
    }
    // Takes back the open hostility that Front sets up, so it has to run after Front. As a case's
    // change it does, because RunCases calls setUp first.
    void Ceasefire() {
        Force(0).SetCeasefireMonths(12, 1);
        Force(1).SetCeasefireMonths(12, 0);
    }
    // A facility of the kind (level 1, finished) in the city's first free slot.
    void Facility(int city, int kind) {
        // The search stops at the slot count or at the first slot without a facility. In a city
        // with 3 slots, all taken, slot ends at 3 and the count is raised to 4 so that the new
        // facility is within it.
        CCity& c = City(city);
        int slot = 0;
        while (slot < c.Get(CityField::facilitySlotCount) && CityFacility(*db, c, slot) &&
               !CityFacility(*db, c, slot)->IsEmpty())
            ++slot;
        if (c.Get(CityField::facilitySlotCount) <= slot) c.Set(CityField::facilitySlotCount, slot + 1);
        // House records lie in blocks of twelve a city: slot 2 of city 5 is record 62. The slot
        // found must stay below 12, or the record would belong to the next city's block.
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot));
        h.Set(HouseField::slotIndex, city * 12 + slot);
        // Design ids of neighbouring kinds are five apart: kind 5 gives 25 and kind 6 gives 30.
        h.Set(HouseField::designId, kind * 5);
        h.Set(HouseField::buildState, 1);
        h.Set(HouseField::upgradeTurns, 0);
    }
    // Goes through all twelve records of the city's block, whatever its slot count says, and
    // leaves that count unchanged.
    void ClearFacilities(int city) {
        for (int slot = 0; slot < 12; ++slot)
            db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot))->Set(HouseField::designId, -1);
    }
    // Moves an officer (serving his force) into a city of his force's district.
    void Station(int32_t officer, int city) {
        Person(officer).SetLocation(city);
        db->RelinkGameData();
    }
    // The serving officers of force 1 other than its ruler, by id.
    std::vector<int32_t> Force1Officers() {
        // The list is in ascending id order, so its first entry is the lowest id that qualifies.
        // Tests that take at(0) rely on at least one officer being there; at throws on an empty
        // list.
        std::vector<int32_t> out;
        for (int id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).IsServing() && Person(id).GetForceId() == 1 && !Person(id).IsRuler())
                out.push_back(id);
        return out;
    }
    // The ruler is not filtered out here, unlike in Force1Officers; a caller that must leave him
    // alone has to check IsRuler itself, as Balance does.
    void ForEachOfficerOf(int force, const std::function<void(CPerson&)>& f) {
        for (int id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).IsServing() && Person(id).GetForceId() == force) f(Person(id));
    }
    // Looked up on each call rather than stored, because RunCases builds a new world for each
    // case.
    int32_t Advisor() { return GetForceAdvisorId(*db, 0); }
    // The gold balance of force 0's district made exactly `target`: the city
    // earns, nobody is paid but officers other than `spare`, who take up the
    // difference.
    void Balance(int64_t target, int32_t spare) {
        // These settings come before the first reading of the gold balance, so that the excess is
        // measured under the same conditions as the final check.
        SetParam(2, 50);
        SetParam(289, 1);
        if (City(0).Get(CityField::facilitySlotCount) < 1) City(0).Set(CityField::facilitySlotCount, 1);
        // Starting from no stipends at all makes the method repeatable: a case can call it again
        // with another target after Place has already used it.
        ForEachOfficerOf(0, [](CPerson& p) { p.Set(PersonField::stipend, 0); });
        int64_t excess = RulerDistrict(0).GetGoldBalance() - target;
        ASSERT_GE(excess, 0) << "the city earns too little";
        // Pays the excess away in portions of at most 5000, in id order. With a balance of 8200
        // and a target of 501 the excess is 7699: the first eligible officer gets 5000, the second
        // 2699, the rest stay at 0. A spare of -1 matches nobody, so then everybody but the ruler
        // may be paid.
        ForEachOfficerOf(0, [&](CPerson& p) {
            if (p.GetId() == spare || p.IsRuler() || excess == 0) return;
            const int64_t pay = std::min<int64_t>(excess, 5000);
            p.Set(PersonField::stipend, static_cast<int32_t>(pay));
            excess -= pay;
        });
        // Fails if there were too few officers to absorb the excess. A fatal assertion leaves just
        // this helper, not the test that called it, though the failure is still recorded.
        ASSERT_EQ(RulerDistrict(0).GetGoldBalance(), target);
    }
    // Builds the common start of the expected text: message number, speaker, ruler. With advisor 7
    // and ruler 3, Head(11060) gives "m11060 P7@0 P3@1". Positions after @ count separately for
    // each letter, so a city appended by a caller begins again at @0 while a further officer gets
    // @2.
    std::string Head(int32_t message, const std::string& speaker = {}) {
        return "m" + std::to_string(message) + " P" + (speaker.empty() ? std::to_string(Advisor()) : speaker) + "@0 P" +
               std::to_string(Ruler(0)) + "@1";
    }
    // Runs every case on a fresh world: set up, change, one call of the topic.
    void RunCases(const std::function<void()>& setUp, std::span<const Case> cases,
                  const std::function<int32_t()>& topic, const std::function<void(int32_t)>& check) {
        // The order matters: change runs after setUp so that it can override what Place has set,
        // and the messages are cleared last so that nothing recorded during the preparation is
        // counted. The callbacks reach the world through the fixture and thus see the newly built
        // one.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Rebuild();
            Prepare();
            Quiet();
            setUp();
            c.change();
            messages.entries.clear();
            // A wrong return value ends the whole run, so later cases are not tried after it;
            // SCOPED_TRACE names the case that failed.
            ASSERT_EQ(topic(), c.named >= 0 ? 1 : 0);
            if (c.named < 0) {
                EXPECT_TRUE(messages.entries.empty());
                continue;
            }
            ASSERT_EQ(messages.entries.size(), 1u);
            check(c.named);
        }
    }
};

// --- facility --------------------------------------------------------------------------------

// District 0 holds cities 0 (one officer still to be found), 5 (three free,
// two to be found) and 4 (nobody); seven officers serve, below three a city.
class FacilityAdvice : public Topics {
protected:
    // Cities 4 and 5 join district 0 and all three cities lose their facilities, so that an office
    // seen by the topic is one the case has placed.
    void Place() {
        db->SetProgress(ProgressField::adviceFacilityMonth, 0);
        for (int c : {4, 5}) City(c).Set(CityField::district, RulerDistrict(0).GetId());
        db->RelinkGameData();
        for (int c : {0, 4, 5}) ClearFacilities(c);
        // Seven officers in three cities fall short of three a city (9), so the topic may speak.
        // The case that lowers the parameter to 2 needs just 6, which seven officers meet, and the
        // topic is silent.
        SetParam(454, 3);
    }
};

// Kind 6 is the recruitment office. With one in city 5 the advice moves to city 0, since city 4
// has nobody to find. One office elsewhere does not stop the topic, but two do, although city 0
// still has an officer to win and no office.
TEST_F(FacilityAdvice, TheCityWithTheMostOfficersToWinWithoutARecruitmentOffice) {
    const Case cases[] = {
        {"no office anywhere: the largest pool", [] {}, 5},
        {"an office where the pool is largest: the next city", [&] { Facility(5, 6); }, 0},
        {"an office in an empty city", [&] { Facility(4, 6); }, 5},
        {"offices in two cities", [&] {
             Facility(4, 6);
             Facility(5, 6);
         }, -1},
        {"another kind of facility does not count", [&] { Facility(5, 5); }, 5},
        {"enough officers a city", [&] { SetParam(454, 2); }, -1},
        {"the topic waits", [&] { db->SetProgress(ProgressField::adviceFacilityMonth, 6); }, -1},
    };
    RunCases([&] { Place(); }, cases, [&] { return AdviseFacility(*db, 0, Advisor()); },
             [&](int32_t city) {
                 EXPECT_EQ(messages.entries[0].text, Head(11077) + " C" + std::to_string(city) + "@0");
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceFacilityMonth), 11);
             });
}

// --- attack ----------------------------------------------------------------------------------

class AttackAdvice : public Topics {
protected:
    // City 0 gets ample food, troops and order, so each case has to break just one condition. The
    // city named last is set to 3, on the far side of the ring and no neighbour of city 0, so that
    // memory does not block city 1.
    void Place() {
        db->SetProgress(ProgressField::adviceAttackMonth, 0);
        db->SetProgress(ProgressField::adviceAttackCity, 3);
        Front();
        RulerDistrict(0).Set(DistrictField::food, 1000000);
        RulerDistrict(1).Set(DistrictField::food, 1000000);
        City(0).Set(CityField::troops, 28000);
        City(0).Set(CityField::publicOrder, 500);
        // City 1 is held by troops alone: nobody to lead them out.
        City(1).Set(CityField::troops, 4000);
    }
    // Three officers of force 1 stand in city 1 with 3000 troops behind them.
    void Defended() {
        // Three officers are needed to make the troops count as a defence; the closing assertion
        // confirms that city 1 is then worth its full 3000, the number the cases below build on.
        const std::vector<int32_t> officers = Force1Officers();
        ASSERT_GE(officers.size(), 3u);
        for (int i = 0; i < 3; ++i) Person(officers[static_cast<std::size_t>(i)]).SetLocation(1);
        db->RelinkGameData();
        City(1).Set(CityField::troops, 3000);
        ASSERT_EQ(GetCityDefenceStrength(*db, 1), 3000);
    }
    // City 2, next to city 1, joins force 1 with the troops given.
    void FriendNextDoor(int32_t troops) {
        // City 2 borders city 1 but not city 0, so it can support the target without becoming a
        // target for the front city itself.
        City(2).Set(CityField::district, RulerDistrict(1).GetId());
        db->RelinkGameData();
        City(2).Set(CityField::troops, troops);
    }
};

// The numeric cases sit at the edge of their conditions: 30000 food and 19999 troops silence the
// topic, and 2000 friendly troops beside a defended target are accepted where 2001 are not. Help
// sent to city 5, a neighbour of city 0, silences it, while help sent to city 3 does not.
TEST_F(AttackAdvice, TheWeakestEnemyCityNextToAStrongFrontCity) {
    const Case cases[] = {
        {"an undefended neighbour", [] {}, 1},
        {"food of 30000 or less", [&] { RulerDistrict(0).Set(DistrictField::food, 30000); }, -1},
        {"a front city of 19999 troops", [&] { City(0).Set(CityField::troops, 19999); }, -1},
        {"an unsettled front city", [&] { City(0).Set(CityField::publicOrder, 4); }, -1},
        {"named last time", [&] { db->SetProgress(ProgressField::adviceAttackCity, 1); }, -1},
        {"the force sends help to a neighbour of its city", [&] {
             Force(0).SetState(ForceStateField::requestTargetCity, 5);
         }, -1},
        {"the force sends help elsewhere", [&] { Force(0).SetState(ForceStateField::requestTargetCity, 3); }, 1},
        {"a ceasefire", [&] { Ceasefire(); }, -1},
        {"defended by 3000 and alone", [&] { Defended(); }, 1},
        {"defended by 3000 with 2000 next door", [&] {
             Defended();
             FriendNextDoor(2000);
         }, 1},
        {"defended by 3000 with 2001 next door", [&] {
             Defended();
             FriendNextDoor(2001);
         }, -1},
        {"defended by 3000 with 2001 next door, under plan 6", [&] {
             Defended();
             FriendNextDoor(2001);
             // Force 0 runs plan 6 against force 1. The effects are rebuilt after both fields are
             // set, and the assertion checks that city 1 is really affected. The 2001 troops next
             // door then no longer hold the advice back.
             Force(0).Set(ForceField::activeHisaku, 6);
             Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
             db->GetForceElement().RebuildHisakuEffects();
             ASSERT_TRUE(CityIsForceUnderHisaku6(*db, City(1)));
         }, 1},
        {"a weaker city on the other side", [&] {
             // Force 1 now borders city 0 on both sides: city 1 with a defence of 3000 and city 5,
             // where no defenders are placed. The advice goes to the weaker one.
             Defended();
             City(5).Set(CityField::district, RulerDistrict(1).GetId());
             db->RelinkGameData();
         }, 5},
        {"the topic waits", [&] { db->SetProgress(ProgressField::adviceAttackMonth, 6); }, -1},
    };
    RunCases([&] { Place(); }, cases, [&] { return AdviseAttackTarget(*db, 0, Advisor()); },
             [&](int32_t city) {
                 EXPECT_EQ(messages.entries[0].text, Head(11060) + " C" + std::to_string(city) + "@0");
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceAttackCity), city);
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceAttackMonth), 11);
             });
}

TEST_F(AttackAdvice, FriendlyNeighboursAreTheHoldersAndItsAllies) {
    Place();
    FriendNextDoor(2500);
    // City 0 gets more troops than city 2 so that the last result tells how neighbours combine.
    // Once both count as friendly the answer is 9000, not 11500: the strongest neighbour is taken,
    // not the sum. City 40 does not exist and gives 0.
    City(0).Set(CityField::troops, 9000);
    EXPECT_EQ(GetFriendlyNeighbourTroops(*db, 1), 2500);  // city 2 is force 1's, city 0 an enemy's
    Force(1).SetAllianceMonths(12, 0);
    EXPECT_EQ(GetFriendlyNeighbourTroops(*db, 1), 2500);  // the holder's months towards force 0 do not count
    Force(0).SetAllianceMonths(12, 1);
    EXPECT_EQ(GetFriendlyNeighbourTroops(*db, 1), 9000);  // force 0's months towards the holder do
    EXPECT_EQ(GetFriendlyNeighbourTroops(*db, 40), 0);
}

// --- loyalty ---------------------------------------------------------------------------------

class LoyaltyAdvice : public Topics {
protected:
    // Front comes first because the topic looks for officers facing an enemy. Exactly one officer
    // is then made dissatisfied, so the expected name is known.
    void Place() {
        db->SetProgress(ProgressField::adviceLoyaltyMonth, 0);
        db->SetProgress(ProgressField::adviceLoyaltyOfficer, -1);
        Front();
        // Everybody loyal but the one officer, who is paid nothing.
        ForEachOfficerOf(0, [](CPerson& p) { p.Set(PersonField::loyalty, 100); });
        // Picks a different officer if the first one is the advisor, since the topic does not name
        // the advisor himself.
        officer = OfficerOf(0, OfficerOf(0) == Advisor() ? 1 : 0);
        ASSERT_GE(officer, 0);
        // Loyalty 94 and a balance of 501 are each one step inside the limits: the cases with 95
        // and with 500 are silent. Passing the officer as spare keeps his stipend at 0 while the
        // others absorb the excess.
        Person(officer).Set(PersonField::loyalty, 94);
        Balance(501, officer);
        int32_t steps = 0;
        // Confirms the premise before the topic is called: the satisfaction result must be one of
        // the two values accepted here for an underpaid officer.
        const int32_t trend = GetStipendSatisfaction(*db, Person(officer), &steps);
        ASSERT_TRUE(trend == 1 || trend == 2) << trend;
    }
    // Filled anew by Place for each case; the cases read it when they run, not when the table is
    // built.
    int32_t officer = -1;
};

TEST_F(LoyaltyAdvice, AFrontOfficerPaidTooLittleAndNotFullyLoyal) {
    const Case cases[] = {
        {"paid less than he deserves", [] {}, 0},
        {"loyalty 95", [&] { Person(officer).Set(PersonField::loyalty, 95); }, -1},
        {"paid more than he deserves", [&] {
             int32_t deserved = 0;
             ComputeDeservedStipend(*db, Person(officer), &deserved, -1, 0);
             Person(officer).Set(PersonField::stipend, deserved + 1);
         }, -1},
        {"a gold balance of 500", [&] { Balance(500, officer); }, -1},
        {"stipends fixed by the game's option", [&] { db->SetProgress(ProgressField::stipendOption, 1); }, -1},
        {"named last time", [&] { db->SetProgress(ProgressField::adviceLoyaltyOfficer, officer); }, -1},
        {"the only candidate is the advisor", [&] {
             // Swaps the roles: the chosen officer becomes fully loyal and the advisor falls to
             // 50. He is now the one officer of the force below 95, and the topic still stays
             // silent.
             Person(officer).Set(PersonField::loyalty, 100);
             Person(Advisor()).Set(PersonField::loyalty, 50);
         }, -1},
        {"no front", [&] { Ceasefire(); }, -1},
        {"the topic waits", [&] { db->SetProgress(ProgressField::adviceLoyaltyMonth, 6); }, -1},
    };
    RunCases([&] { Place(); }, cases, [&] { return AdviseLoyalty(*db, 0, Advisor()); },
             [&](int32_t) {
                 EXPECT_EQ(messages.entries[0].text, "m11059 P" + std::to_string(Advisor()) + "@0 P" +
                                                         std::to_string(Ruler(0)) + "@1 P" + std::to_string(officer) +
                                                         "@2");
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceLoyaltyOfficer), officer);
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceLoyaltyMonth), 11);
             });
}

// --- enemy officer ---------------------------------------------------------------------------

// An able officer of force 1, not fully loyal, stands in city 1 next to force 0.
class EnemyOfficerAdvice : public Topics {
protected:
    void Place() {
        db->SetProgress(ProgressField::adviceEnemyOfficerMonth, 0);
        db->SetProgress(ProgressField::adviceEnemyOfficer, -1);
        Front();
        // One gold above the 1000 at which the topic falls silent. No officer needs to be spared
        // here, hence -1.
        Balance(1001, -1);
        target = Force1Officers().at(0);
        CPerson& p = Person(target);
        // No honour, high abilities and middling loyalty make the target both worth having and
        // open to an offer. He is stationed after Front, because city 1 must already belong to his
        // force.
        p.Set(PersonField::honour, 0);
        for (const FieldSpec* a : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*a, 95);
        p.Set(PersonField::loyalty, 50);
        Station(target, 1);
        // Suitability as viceroy of force 0's district is what makes him worth naming; the case of
        // the unfit officer turns exactly this around.
        ASSERT_TRUE(RulerDistrict(0).IsSuitableViceroy(target));
    }
    // Finds the chance that force 0's best politician in a city would have with the target. On
    // equal politics the lower id stays, and the test for best below 0 keeps Person from being
    // asked for officer -1. The first case uses the score to confirm that it is at least 20.
    int32_t Score() {
        int32_t score = 0;
        int32_t best = -1;
        ForEachOfficerOf(0, [&](CPerson& p) {
            if (p.IsInCity() && (best < 0 || p.GetPolitics() > Person(best).GetPolitics())) best = p.GetId();
        });
        EvaluateRecruitChance(*db, best, target, &score, nullptr, 0);
        return score;
    }
    int32_t target = -1;
};

TEST_F(EnemyOfficerAdvice, AnAbleOfficerNextDoorTheBestPoliticianCouldWin) {
    const Case cases[] = {
        {"able and wavering", [&] { ASSERT_GE(Score(), 20); }, 0},
        {"loyalty 100", [&] { Person(target).Set(PersonField::loyalty, 100); }, -1},
        {"sworn to his ruler", [&] {
             // Both men must carry the same group id for the bond to exist; the ruler's own id
             // serves as that id.
             Person(target).Set(PersonField::swornGroup, Ruler(1));
             Person(Ruler(1)).Set(PersonField::swornGroup, Ruler(1));
             ASSERT_TRUE(Person(target).IsSwornSiblingOf(Ruler(1)));
         }, -1},
        {"unfit to serve the district", [&] {
             for (const FieldSpec* a : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                        &PersonField::politics})
                 Person(target).Set(*a, 1);
             // Whatever skill he has, the ruler has it too.
             for (int k = 0; k < 20; ++k) Person(Ruler(0)).SetSkill(k, 1);
             ASSERT_FALSE(RulerDistrict(0).IsSuitableViceroy(target));
         }, -1},
        {"already sought by a recruit command of the district", [&] {
             // The unit alone is not enough: its command must be to recruit and its target must be
             // this officer for the topic to count him as already sought.
             CActionUnit& unit = Mission(OfficerOf(0), 1, -1);
             unit.Set(ActionUnitField::command, kCommandRecruit);
             unit.Set(ActionUnitField::target, target);
         }, -1},
        {"named last time", [&] { db->SetProgress(ProgressField::adviceEnemyOfficer, target); }, -1},
        {"a gold balance of 1000", [&] { Balance(1000, -1); }, -1},
        {"a ceasefire", [&] { Ceasefire(); }, -1},
        {"the topic waits", [&] { db->SetProgress(ProgressField::adviceEnemyOfficerMonth, 6); }, -1},
    };
    RunCases([&] { Place(); }, cases, [&] { return AdviseRecruitEnemyOfficer(*db, 0, Advisor()); },
             [&](int32_t) {
                 EXPECT_EQ(messages.entries[0].text, Head(11056) + " P" + std::to_string(target) + "@2");
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceEnemyOfficer), target);
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceEnemyOfficerMonth), 11);
             });
}

// --- secret plan -----------------------------------------------------------------------------

// Only one officer of force 0 (with skill 18) knows a plan: plan 2.
class SecretPlanAdvice : public Topics {
protected:
    void Place() {
        Front();
        // The remainder is not the whole condition: month 4 leaves 1 by 3 as well and is silent in
        // the cases below, while month 8 fails on the remainder.
        SetMonths(7);  // the eighth month: 7 leaves 1 by 3
        ASSERT_EQ(db->GetCurrentMonth() % 3, 1);
        // At 100 the draw succeeds and at 0 it fails, so no case depends on luck.
        SetParam(934, 100);
        // Empties the five plan slots of everyone in the force, the ruler included, so that the
        // plan given to the user below is the one plan known.
        ForEachOfficerOf(0, [](CPerson& p) {
            for (int i = 0; i < 5; ++i) p.Set(PersonField::hisaku, -1, i);
        });
        user = OfficerOf(0, OfficerOf(0) == Advisor() ? 1 : 0);
        Person(user).SetSkill(18, 1);
        Person(user).Set(PersonField::hisaku, 2, 0);
        Force(0).Set(ForceField::activeHisaku, -1);
        Force(0).Set(ForceField::hisakuTurns, 0);
    }
    int32_t user = -1;
};

TEST_F(SecretPlanAdvice, ThePlanInItsUsersWords) {
    const Case cases[] = {
        {"the eighth month", [] {}, 2},
        {"the fifth month", [&] { SetMonths(4); }, -1},
        {"the ninth month", [&] { SetMonths(8); }, -1},
        {"a plan still running", [&] { Force(0).Set(ForceField::hisakuTurns, 2); }, -1},
        {"the draw fails", [&] { SetParam(934, 0); }, -1},
        {"nobody knows a plan", [&] { Person(user).Set(PersonField::hisaku, -1, 0); }, -1},
    };
    RunCases([&] { Place(); }, cases, [&] { return AdviseSecretPlan(*db, 0, Advisor()); },
             [&](int32_t plan) {
                 EXPECT_EQ(messages.entries[0].text, Head(11065, std::to_string(user)) + " ?" + std::to_string(plan) + "@0");
                 // The message is attributed to the officer who knows the plan, not to the advisor
                 // passed in.
                 EXPECT_EQ(messages.entries[0].officer, &Person(user));
             });
}

// Here the ruler is the one who knows the plan. As the message is addressed to him, he cannot be
// its speaker, and the advisor takes over.
TEST_F(SecretPlanAdvice, TheAdvisorSpeaksForARuler) {
    Place();
    Person(user).Set(PersonField::hisaku, -1, 0);
    Person(Ruler(0)).Set(PersonField::hisaku, 2, 0);
    ASSERT_EQ(AdviseSecretPlan(*db, 0, Advisor()), 1);
    EXPECT_EQ(messages.entries[0].text, Head(11065) + " ?2@0");
    EXPECT_EQ(messages.entries[0].officer, &Person(Advisor()));
}

TEST_F(SecretPlanAdvice, WhichPlansTheSituationCallsFor) {
    // These cases ask AdvisedPlanQualifies directly and no message is expected, so they have their
    // own table and loop, with the same order of rebuilding, placing and changing as RunCases.
    struct PlanCase {
        const char* what;
        std::function<void()> change;
        int32_t plan;
        bool qualifies;
    };
    const PlanCase cases[] = {
        {"plan 2 always", [] {}, 2, true},
        {"plan 10 never", [] {}, 10, false},
        {"plan 25 never", [] {}, 25, false},
        {"plan 60 is no plan", [] {}, 60, false},
        {"plan 3: an enemy city borders", [] {}, 3, true},
        {"plan 3: a ceasefire", [&] { Ceasefire(); }, 3, false},
        {"plan 5: an officer draws a stipend", [&] { Person(user).Set(PersonField::stipend, 10); }, 5, true},
        {"plan 5: nobody paid", [&] { ForEachOfficerOf(0, [](CPerson& p) { p.Set(PersonField::stipend, 0); }); },
         5, false},
        {"plan 6: 4000 troops next door", [&] { City(1).Set(CityField::troops, 4000); }, 6, true},
        {"plan 6: 3999 troops next door", [&] { City(1).Set(CityField::troops, 3999); }, 6, false},
        {"plan 8: the neighbour runs a plan", [&] { Force(1).Set(ForceField::activeHisaku, 4); }, 8, true},
        {"plan 8: the neighbour runs none", [&] { Force(1).Set(ForceField::activeHisaku, -1); }, 8, false},
        {"plan 2 aimed at a force, with a hostile neighbour", [&] {
             // Category 1 makes plan 2 one that is aimed at a force. Even the plan that otherwise
             // always qualifies then needs a hostile neighbour, as the next case shows by adding a
             // ceasefire.
             db->GetHisakuElement().GetHisaku(2)->Set(HisakuField::hisakuCategory, 1);
         }, 2, true},
        {"plan 2 aimed at a force, without a hostile neighbour", [&] {
             db->GetHisakuElement().GetHisaku(2)->Set(HisakuField::hisakuCategory, 1);
             Ceasefire();
         }, 2, false},
        {"plan 23: the neighbour knows a technique", [&] { Force(1).Set(ForceField::techLevels, 1, 4); }, 23, true},
        {"plan 23: the neighbour knows none", [&] {
             for (int t = 0; t < 35; ++t) Force(1).Set(ForceField::techLevels, 0, t);
         }, 23, false},
        {"plan 0: free officers beyond its city", [] {}, 0, true},
        {"plan 0: already running", [&] { Force(0).Set(ForceField::activeHisaku, 0); }, 0, false},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        Prepare();
        Quiet();
        Place();
        c.change();
        EXPECT_EQ(AdvisedPlanQualifies(*db, 0, c.plan), c.qualifies);
    }
}

TEST_F(SecretPlanAdvice, WeighingPlanZeroLeavesTheRunningPlanInPlace) {
    Place();
    Force(0).Set(ForceField::activeHisaku, 7);
    // The answer is dropped on purpose: what counts is that the question leaves plan 7 running.
    // The second half repeats this with no plan running, where the field must still be empty
    // afterwards.
    AdvisedPlanQualifies(*db, 0, 0);
    EXPECT_EQ(Force(0).Get(ForceField::activeHisaku), 7);
    Force(0).Set(ForceField::activeHisaku, -1);
    EXPECT_TRUE(AdvisedPlanQualifies(*db, 0, 0));
    EXPECT_TRUE(Force(0).IsNone(ForceField::activeHisaku));
}

TEST_F(SecretPlanAdvice, TheChoiceHandsBackItsUser) {
    Place();
    // Begins at -2, which is neither an officer nor the -1 for nobody, so both checks prove that
    // the call has written the value.
    int32_t chosen = -2;
    EXPECT_EQ(ChooseAdvisedSecretPlan(*db, 0, &chosen), 2);
    EXPECT_EQ(chosen, user);
    Person(user).Set(PersonField::hisaku, -1, 0);
    EXPECT_EQ(ChooseAdvisedSecretPlan(*db, 0, &chosen), -1);
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(ChooseAdvisedSecretPlan(*db, 40, &chosen), -1);
}

// --- technology ------------------------------------------------------------------------------

// Technique 3 alone is open to force 0 (level 0 of 5) and its officers are
// able enough; the first level costs 1000 and the district holds 6000.
class TechnologyAdvice : public Topics {
protected:
    void Place() {
        db->SetProgress(ProgressField::adviceTechnologyMonth, 0);
        SetMonths(12);
        // Closes all 35 techniques with a limit of 0, then opens number 3, so that the advice can
        // have just one answer.
        for (int t = 0; t < 35; ++t) Force(0).Set(ForceField::techLimits, 0, t);
        Open(3);
        ForEachOfficerOf(0, [](CPerson& p) {
            for (const FieldSpec* a : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                       &PersonField::politics})
                p.Set(*a, 100);
        });
        Force(0).Set(ForceField::researchActionUnit, -1);
        SetParam(604, 1000);
        // After the 1000 for the first level exactly 5000 remain. With 5999 only 4999 would be
        // left, and the topic is silent.
        RulerDistrict(0).Set(DistrictField::gold, 6000);
        ClearFacilities(0);
        Facility(0, 5);
    }
    // A technique is open while its level is below its limit; raising the level to 5 in a case
    // therefore closes it again.
    void Open(int t) {
        Force(0).Set(ForceField::techLimits, 5, t);
        Force(0).Set(ForceField::techLevels, 0, t);
    }
};

TEST_F(TechnologyAdvice, AnOpenTechniqueTheDistrictCanPayFor) {
    const Case cases[] = {
        {"open and paid for", [] {}, 3},
        {"the eleventh month", [&] { SetMonths(10); }, -1},
        {"5000 would not be left", [&] { RulerDistrict(0).Set(DistrictField::gold, 5999); }, -1},
        {"at its highest level", [&] { Force(0).Set(ForceField::techLevels, 5, 3); }, -1},
        {"a research under way", [&] {
             // The force's reference must lead to a unit that carries the research command. The
             // case after this one points to unit 1299, which has been given no such command, and
             // the topic speaks.
             CActionUnit& unit = Mission(OfficerOf(0), 0, -1);
             unit.Set(ActionUnitField::command, kCommandResearch);
             Force(0).Set(ForceField::researchActionUnit, unit.Get(ActionUnitField::id));
         }, -1},
        {"a finished research leaves its unit behind", [&] { Force(0).Set(ForceField::researchActionUnit, 1299); }, 3},
        {"the topic waits", [&] { db->SetProgress(ProgressField::adviceTechnologyMonth, 13); }, -1},
    };
    RunCases([&] { Place(); }, cases, [&] { return AdviseTechnology(*db, 0, Advisor()); },
             [&](int32_t t) {
                 EXPECT_EQ(messages.entries[0].text, Head(11061) + " ?" + std::to_string(t) + "@0 n0=1");
                 // Speaking at month 12 sets the wait to 12 + 18 = 30; a stored month of 13 is
                 // already enough to silence the topic at month 12.
                 EXPECT_EQ(db->GetProgress(ProgressField::adviceTechnologyMonth), 30);  // eighteen months
             });
}

TEST_F(TechnologyAdvice, OfSeveralTheResearchOrderChooses) {
    Place();
    Open(7);
    // A 1 marks a technique as closed to the choice, so 3 and 7 are left. The expected one comes
    // from PickFreeTechnology itself: the test demands that the advisor follows that order, not
    // that a particular id wins.
    std::array<int32_t, 22> closed{};
    closed.fill(1);
    closed[3] = closed[7] = 0;
    const CTechnology* expected = PickFreeTechnology(*db, closed, 0);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(AdviseTechnology(*db, 0, Advisor()), 1);
    EXPECT_EQ(messages.entries[0].text,
              Head(11061) + " ?" + std::to_string(expected->Get(TechnologyField::id)) + "@0 n0=1");
}

// --- the order of the topics -------------------------------------------------------------------

TEST_F(Topics, TheNewTopicsTakeTheirPlacesInTheRound) {
    // Each pair: the earlier topic speaks while both could; with it waiting, the later one.
    struct Pair {
        const char* what;
        std::function<void()> enable;
        std::string first;
        const FieldSpec* firstMonth;
        std::string second;
    };
    const Pair pairs[] = {
        {"facility before troops", [&] {
             db->SetProgress(ProgressField::adviceFacilityMonth, 0);
             City(5).Set(CityField::district, RulerDistrict(0).GetId());
             db->RelinkGameData();
             ClearFacilities(0);
             ClearFacilities(5);
             SetParam(454, 100);
             SetParam(455, 100000000);
             SetParam(456, 100000000);
         }, "m11077", &ProgressField::adviceFacilityMonth, "m11078"},
        {"attack before loyalty", [&] {
             db->SetProgress(ProgressField::adviceAttackMonth, 0);
             db->SetProgress(ProgressField::adviceLoyaltyMonth, 0);
             Front();
             Balance(1001, -1);  // the district earns enough for the loyalty topic
             RulerDistrict(0).Set(DistrictField::food, 1000000);
             City(0).Set(CityField::publicOrder, 500);
             ForEachOfficerOf(0, [](CPerson& p) {
                 // Clearing the stipends undoes the payments Balance has just made, so the
                 // district ends with 1001 or more, and officers at loyalty 50 are left underpaid
                 // for the loyalty topic.
                 p.Set(PersonField::stipend, 0);
                 p.Set(PersonField::loyalty, 50);
             });
         }, "m11060", &ProgressField::adviceAttackMonth, "m11059"},
        {"loyalty before the enemy officer", [&] {
             db->SetProgress(ProgressField::adviceLoyaltyMonth, 0);
             db->SetProgress(ProgressField::adviceEnemyOfficerMonth, 0);
             Front();
             Balance(1001, -1);  // and enough for the enemy-officer topic
             ForEachOfficerOf(0, [](CPerson& p) {
                 p.Set(PersonField::stipend, 0);
                 p.Set(PersonField::loyalty, 50);
             });
             // With force 1's loyalty at 0 and its first officer moved to city 1, the
             // enemy-officer topic has somebody to name once the loyalty topic waits.
             ForEachOfficerOf(1, [](CPerson& p) { p.Set(PersonField::loyalty, 0); });
             const int32_t t = Force1Officers().at(0);
             Person(t).Set(PersonField::politics, 100);
             Station(t, 1);
         }, "m11059", &ProgressField::adviceLoyaltyMonth, "m11056"},
        {"the secret plan before the technology", [&] {
             // Month 13 suits both topics: it leaves 1 by 3 for the plan and lies past the early
             // months in which the technology topic is silent.
             SetMonths(13);
             SetParam(934, 100);
             db->SetProgress(ProgressField::adviceTechnologyMonth, 0);
             Force(0).Set(ForceField::hisakuTurns, 0);
             Person(Ruler(0)).Set(PersonField::hisaku, 2, 0);
             for (int t = 0; t < 22; ++t) Force(0).Set(ForceField::techLevels, 0, t);
             SetParam(604, 0);
         }, "m11065", nullptr, "m11061"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        Rebuild();
        Prepare();
        Quiet();
        p.enable();
        messages.entries.clear();
        // Both topics could speak, yet one proposal is expected: the round stops at the first that
        // has something to say.
        ASSERT_EQ(RunAdvisorProposals(*db, 0), 1);
        EXPECT_EQ(Spoken(), (std::vector<std::string>{p.first}));
        messages.entries.clear();
        // The world is not rebuilt between the two rounds. A month of 32767 keeps the first topic
        // waiting, so the second round reaches the later one under otherwise the same conditions.
        if (p.firstMonth) db->SetProgress(*p.firstMonth, 32767);
        else SetParam(934, 0);  // the plan's draw fails
        ASSERT_EQ(RunAdvisorProposals(*db, 0), 1);
        EXPECT_EQ(Spoken(), (std::vector<std::string>{p.second}));
    }
}

}  // namespace
