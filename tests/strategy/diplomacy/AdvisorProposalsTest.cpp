// The advisor's monthly advice: the second month on, the first topic that
// speaks ends the round, six months of silence, no force named twice in a
// row, and the gold deficit warning of every district in deficit.
#include <gtest/gtest.h>

#include <functional>

#include "data/AdvisorProgress.h"
#include "platform/TextCodec.h"
#include "tests/rules/SampleMessages.h"
#include "data/records/Item.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
#include "data/records/Army.h"
#include "rules/cities/CityQueries.h"
#include "strategy/diplomacy/AdvisorProposals.h"
#include "tests/strategy/diplomacy/AdvisorWorld.h"

namespace {

// Checks the advisor's monthly advice on a small world, both as a full round through
// RunAdvisorProposals and topic by topic through the single Advise and Warn functions. A topic
// that speaks stores the month from which it may speak again, and some also store the city or
// force they named; later calls read both back from the progress fields. The fixtures first build
// a world in which one topic would speak, and the tests then spoil single conditions. The last
// test needs no world: it compiles the sample texts and checks their ids and tags.
TEST(AdviceMonths, TheNextMonthIsKeptWithinItsField) {
    EXPECT_EQ(NextAdviceMonth(10, 6), 16);
    // -20 + 6 is -14, below the field's range, and is stored as 0.
    EXPECT_EQ(NextAdviceMonth(-20, 6), 0);
    EXPECT_EQ(NextAdviceMonth(32761, 6), 32767);
    EXPECT_EQ(NextAdviceMonth(32762, 18), 32767);
}

TEST_F(Proposals, NothingInTheFirstMonthNorForAComputerForce) {
    SetParam(452, 100000000);  // the food topic would speak
    SetParam(453, 100000000);
    SetMonths(0);
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 0);
    SetMonths(5);
    EXPECT_EQ(RunAdvisorProposals(*db, 1), 0);
    EXPECT_TRUE(messages.entries.empty());
    // The same parameters with the player's force in month 5 do speak, so the two silences above
    // came from the month and the force, not from a topic with nothing to say.
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11076"}));
}

TEST_F(Proposals, TheFirstTopicThatSpeaksEndsTheRoundThenWaitsSixMonths) {
    SetParam(452, 100000000);  // food
    SetParam(453, 100000000);
    SetParam(455, 100000000);  // troops
    SetParam(456, 100000000);
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11076"}));
    // Month 5 plus the six months of waiting.
    EXPECT_EQ(db->GetProgress(ProgressField::adviceFoodMonth), 11);
    // Next month the food topic waits: the troops topic speaks.
    messages.entries.clear();
    SetMonths(6);
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11078"}));
    // Both wait until their month comes.
    messages.entries.clear();
    SetMonths(10);
    // Food waits for month 11, and troops, which spoke in month 6, for month 12; at month 10
    // neither is due.
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 0);
    SetMonths(11);
    // The stored month itself already counts as due, so food speaks in month 11 and not first in
    // month 12.
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11076"}));
}

TEST_F(Proposals, TheAdviceNamesTheAdvisorAndTheRuler) {
    SetParam(452, 100000000);
    SetParam(453, 100000000);
    ASSERT_EQ(RunAdvisorProposals(*db, 0), 1);
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    // Advice has no window opening before it, so the spoken line is entry 0, unlike in the
    // explanations.
    const std::string& text = messages.entries[0].text;
    EXPECT_NE(text.find("P" + std::to_string(advisor) + "@0"), std::string::npos) << text;
    EXPECT_NE(text.find("P" + std::to_string(Ruler(0)) + "@1"), std::string::npos) << text;
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
}

TEST_F(Proposals, SurrenderAdviceNeverNamesTheSameForceTwiceInARow) {
    SetParam(445, -1);  // every advice convinces
    // The first force is the strong one: force 0 may attack force 1 here.
    Overwhelm(0, 1);
    const int32_t spoke = AdviseSurrenderTarget(*db, 0, GetForceAdvisorId(*db, 0));
    int32_t reason = 0;
    // Called only to put the reasons into the failure text below; the advice itself has already
    // been given.
    const int32_t check = CheckSurrenderAdvice(*db, 0, 1, &reason);
    ASSERT_EQ(spoke, 1) << "force 1 may be advised to surrender: " << check << " " << reason << " "
                        << EvaluateAllianceOffer(*db, 0, 1, Ruler(0), &reason) << " " << reason << " "
                        << EvaluateSurrenderAdvice(*db, Ruler(0), 1);
    const int32_t named = db->GetProgress(ProgressField::adviceSurrenderForce);
    EXPECT_EQ(named, 1);
    SetMonths(11);
    messages.entries.clear();
    // Force 1 is the only candidate and was named last: silence.
    EXPECT_EQ(AdviseSurrenderTarget(*db, 0, GetForceAdvisorId(*db, 0)), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Proposals, EveryDistrictInDeficitWarnsTheRuler) {
    // Force 0 gains a second district: one of its cities under another
    // officer, whose stipends outrun the city's income.
    const int32_t rulerCity = RulerCity(0).Get(CityField::id);
    const int32_t otherRulerCity = RulerCity(1).Get(CityField::id);
    int32_t city = -1;
    // Takes the first city that is neither ruler's seat. Moving a seat to district 20 would pull a
    // ruler's own city out of his district.
    for (int c = 0; c < 6 && city < 0; ++c)
        if (c != rulerCity && c != otherRulerCity) city = c;
    ASSERT_GE(city, 0);
    const int32_t viceroy = OfficerOf(0);
    ASSERT_GE(viceroy, 0);
    District(20).Set(DistrictField::force, 0);
    District(20).Set(DistrictField::viceroy, viceroy);
    District(20).Set(DistrictField::gold, 0);
    City(city).Set(CityField::district, 20);
    Person(viceroy).Set(PersonField::district, 20);
    Person(viceroy).SetLocation(city);
    Person(viceroy).Set(PersonField::stipend, 5000);
    // District, city and officer were changed record by record, so the links between them are
    // rebuilt before a balance is asked of the district.
    db->RelinkGameData();
    // Precondition of the test: with no gold in hand, the viceroy's stipend of 5000 must exceed
    // what the one city brings in.
    ASSERT_LT(District(20).GetGoldBalance(), 0);
    // The ruler's own district in deficit does not warn.
    RulerDistrict(0).Set(DistrictField::gold, 0);
    EXPECT_EQ(WarnDistrictGoldDeficit(*db, 0, GetForceAdvisorId(*db, 0)), 1);
    ASSERT_EQ(messages.entries.size(), 1u);
    // The viceroy stands in place @0, where the other advice names the advisor.
    EXPECT_EQ(messages.entries[0].text.rfind("m11064 P" + std::to_string(viceroy) + "@0", 0), 0u)
        << messages.entries[0].text;
    // With gold enough for the month, silence.
    messages.entries.clear();
    // The stipend stays as it was and only the gold in hand changes, so a monthly loss that the
    // treasury can cover is not worth a warning.
    District(20).Set(DistrictField::gold, 1000000);
    EXPECT_EQ(WarnDistrictGoldDeficit(*db, 0, GetForceAdvisorId(*db, 0)), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Proposals, TreasureSearchNeedsASearcherAndNeverNamesTheLastCityAgain) {
    const int32_t city = RulerCity(0).Get(CityField::id);
    // Every treasure owned, but one lying in the ruler's city.
    for (uint32_t i = 0; i < 300; ++i) db->GetItemElement().GetItem(i)->Set(ItemField::state, 1);
    // Item 7 is the one treasure left to find: no owner, state 0, and lying in the ruler's city.
    CItem& t = *db->GetItemElement().GetItem(7);
    t.Set(ItemField::ownerForceId, -1);
    t.Set(ItemField::ownerPersonId, -1);
    t.Set(ItemField::cityId, city);
    t.Set(ItemField::state, 0);
    // The city named last must be a different one, or the rule against repeating would silence the
    // first advice too. City 0 gets 1 here, any other city gets 0.
    db->SetProgress(ProgressField::adviceTreasureCity, city == 0 ? 1 : 0);
    for (int id = 0; id < 1500; ++id)
        if (Person(id).IsValid()) Person(id).SetSkill(5, 0);
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    // This silent call must store neither month nor city, since the same advice has to succeed a
    // few lines below in the same month.
    EXPECT_EQ(AdviseTreasureSearch(*db, 0, advisor), 0);  // nobody with skill 5
    const int32_t searcher = OfficerOf(0);
    ASSERT_GE(searcher, 0);
    Person(searcher).SetSkill(5, 1);
    ASSERT_EQ(AdviseTreasureSearch(*db, 0, advisor), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11058"}));
    EXPECT_NE(messages.entries[0].text.find("C" + std::to_string(city) + "@0"), std::string::npos);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTreasureCity), city);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTreasureMonth), 11);
    // The waiting time is over in month 11, so the silence comes from the remembered city alone.
    SetMonths(11);
    messages.entries.clear();
    EXPECT_EQ(AdviseTreasureSearch(*db, 0, advisor), 0);  // the only city was named last
    EXPECT_TRUE(messages.entries.empty());
}

class TalentAdvice : public Proposals {
protected:
    // Place is kept apart from SetUp so that the case loop can lay out the same scene again after
    // each Rebuild.
    void SetUp() override {
        Proposals::SetUp();
        Place();
    }
    void Place() {
        // Month 0 is already past, so the topic is not waiting when a test begins.
        db->SetProgress(ProgressField::adviceTalentMonth, 0);
        city = RulerCity(0).Get(CityField::id);
        db->SetProgress(ProgressField::adviceTalentCity, city == 0 ? 1 : 0);
        // Nobody free anywhere but the one able talent in the ruler's city.
        for (int id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).IsFree()) Person(id).Set(PersonField::status, 1);
        // Picked after the loop above; done earlier, his free status would be overwritten by it.
        // He is taken from force 1 and cut loose with status 2 and no district.
        talent = OfficerOf(1);
        ASSERT_GE(talent, 0);
        CPerson& p = Person(talent);
        p.Set(PersonField::status, 2);
        p.Set(PersonField::district, -1);
        p.SetLocation(city);
        for (const FieldSpec* a : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*a, 95);
        // Above the limit of 1000 at or below which the advice stays silent.
        Person(Ruler(0)).Set(PersonField::stipend, 2000);
        db->RelinkGameData();
        // Precondition: the talent must be good enough for the district, since a poor one is not
        // advised.
        ASSERT_TRUE(RulerDistrict(0).IsSuitableViceroy(talent));
    }
    // The recruit score of the district's best politician for the talent.
    int32_t Score() {
        // Among officers of the ruler's district who serve and are in a city, the highest politics
        // wins, and on a tie the lowest id. The test best < 0 comes first so that Person is not
        // asked for id -1.
        int32_t best = -1;
        for (int id = 0; id < 1500; ++id) {
            const CPerson& p = Person(id);
            if (p.IsValid() && p.IsServing() && p.IsInCity() &&
                p.Get(PersonField::district) == RulerDistrict(0).GetId() &&
                (best < 0 || p.GetPolitics() > Person(best).GetPolitics()))
                best = id;
        }
        int32_t score = 0;
        EvaluateRecruitChance(*db, best, talent, &score, nullptr, 0);
        return score;
    }
    int32_t city = -1;
    int32_t talent = -1;
};

TEST_F(TalentAdvice, NamesTheCityOfAFreeTalentOnceAndRemembersIt) {
    // A positive recruit score is a condition of the advice; checking it here tells a badly built
    // scene from a fault in the topic.
    ASSERT_GT(Score(), 0) << "the talent would be won over";
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    ASSERT_EQ(AdviseTalentSearch(*db, 0, advisor), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11057"}));
    EXPECT_NE(messages.entries[0].text.find("C" + std::to_string(city) + "@0"), std::string::npos)
        << messages.entries[0].text;
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTalentCity), city);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTalentMonth), 11);
    // Six months on, the only city was named last: silence.
    SetMonths(11);
    messages.entries.clear();
    EXPECT_EQ(AdviseTalentSearch(*db, 0, advisor), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(TalentAdvice, EachConditionSilencesIt) {
    ASSERT_GT(Score(), 0);
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The lambdas read city and talent from the fixture when they run, so they see what the latest
    // Place has chosen.
    const Case cases[] = {
        {"the topic waits", [&] { db->SetProgress(ProgressField::adviceTalentMonth, 6); }},
        {"stipends of 1000 or less", [&] {
             // All stipends go to 0 and the ruler's to 1000, so the sum is exactly 1000, the last
             // value that still silences the advice.
             for (int id = 0; id < 1500; ++id)
                 if (Person(id).IsValid()) Person(id).Set(PersonField::stipend, 0);
             Person(Ruler(0)).Set(PersonField::stipend, 1000);
         }},
        {"a search under way in the city", [&] {
             const int32_t searcher = OfficerOf(0);
             ASSERT_GE(searcher, 0);
             // The unit has to carry both the search command and this home city to count as a
             // search under way here.
             CActionUnit& unit = Mission(searcher, city, -1);
             unit.Set(ActionUnitField::command, kCommandSearch);
             unit.Set(ActionUnitField::homeCity, city);
         }},
        {"the talent serves nobody's district well", [&] {
             for (const FieldSpec* a : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                        &PersonField::politics})
                 Person(talent).Set(*a, 1);
             // Skills are cleared along with the abilities, so that no skill can still make him
             // worth having.
             for (int k = 0; k < 32; ++k) Person(talent).SetSkill(k, 0);
         }},
        {"the talent is no longer free", [&] { Person(talent).Set(PersonField::status, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        Prepare();
        Quiet();
        // The change must follow Place, which resets the waiting month, the ruler's stipend and
        // the talent's status and would undo it.
        Place();
        c.change();
        messages.entries.clear();
        EXPECT_EQ(AdviseTalentSearch(*db, 0, advisor), 0);
        EXPECT_TRUE(messages.entries.empty());
    }
}

TEST_F(TalentAdvice, ComesAfterTheSurrenderAdviceAndBeforeTheTreasure) {
    ASSERT_GT(Score(), 0);
    ASSERT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11057"}));
}

// The ruler's city of force 0 faces a city of force 1 that may attack it;
// both well fed, the ruler's city strongly held.
class DefenceAdvice : public Proposals {
protected:
    void SetUp() override {
        Proposals::SetUp();
        Place();
    }
    void Place() {
        db->SetProgress(ProgressField::adviceDefenceMonth, 0);
        home = RulerCity(0).Get(CityField::id);
        // The search runs only while enemy is -1. It wants a neighbour among cities 0..5 that is
        // neither the other ruler's seat nor a city of force 0.
        for (int i = 0; i < 6 && enemy < 0; ++i) {
            const int32_t n = RulerCity(0).Get(CityField::neighbours, i);
            if (n >= 0 && n < 6 && n != RulerCity(1).Get(CityField::id) && City(n).GetForceId() != 0) enemy = n;
        }
        ASSERT_GE(enemy, 0);
        // Puts the neighbour under force 1's ruler, so that force 1 borders the home city and is
        // the one that can threaten it.
        City(enemy).Set(CityField::district, RulerDistrict(1).GetId());
        db->RelinkGameData();
        // Treaties are kept on each side separately, so both directions are cleared; 1 - f is the
        // other force.
        for (int f : {0, 1}) {
            Force(f).SetAllianceMonths(0, 1 - f);
            Force(f).SetCeasefireMonths(0, 1 - f);
            RulerDistrict(f).Set(DistrictField::food, 1000000);
        }
        City(home).Set(CityField::troops, 900000);
        City(enemy).Set(CityField::troops, 999999);
        City(enemy).Set(CityField::publicOrder, 500);
        // With 0 here nobody counts as outmatched; the cases raise it to 1000000 to turn that
        // condition on.
        SetParam(433, 0);  // nobody outmatched
        SetParam(87, 0);
        SetParam(88, 0);
        SetParam(432, 100);
    }
    std::string Expected(int32_t message, int32_t city) {
        // The n0 value matches the food Place gives the districts, so changing that amount means
        // changing it here too.
        return "m" + std::to_string(message) + " P" + std::to_string(GetForceAdvisorId(*db, 0)) + "@0 P" +
               std::to_string(Ruler(0)) + "@1 C" + std::to_string(city) + "@0 n0=1000000";
    }
    int32_t home = -1;
    int32_t enemy = -1;
};

TEST_F(DefenceAdvice, TheMostUrgentListNamesTheCity) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int32_t message;  // 0: silence
    };
    // Each row starts from the strongly held city, which is silent. The rows marked "no" take away
    // one quality of the attacker, order, food or troops, and the city is then no longer
    // outmatched.
    const Case cases[] = {
        {"strongly held", [] {}, 0},
        {"weakly held", [&] { City(home).Set(CityField::troops, 900); }, 11079},
        {"outmatched", [&] { SetParam(433, 1000000); }, 11081},
        {"weakly held and outmatched: the weakness first", [&] {
             // Both conditions hold, yet a single message is expected: a weakly held city is
             // reported before an outmatched one.
             City(home).Set(CityField::troops, 900);
             SetParam(433, 1000000);
         }, 11079},
        {"outmatched by an unsettled city: no", [&] {
             SetParam(433, 1000000);
             City(enemy).Set(CityField::publicOrder, 1);
         }, 0},
        {"outmatched by a hungry city: no", [&] {
             SetParam(433, 1000000);
             RulerDistrict(1).Set(DistrictField::food, 19999);
         }, 0},
        {"outmatched by a city too few: no", [&] {
             SetParam(433, 1000000);
             City(enemy).Set(CityField::troops, 9999);
         }, 0},
        {"the neighbour holds a ceasefire", [&] {
             // Without the ceasefire these 900 troops would bring message 11079; a neighbour bound
             // by treaty makes the weakness harmless.
             City(home).Set(CityField::troops, 900);
             Force(0).SetCeasefireMonths(12, 1);
             Force(1).SetCeasefireMonths(12, 0);
         }, 0},
        {"the topic waits", [&] {
             City(home).Set(CityField::troops, 900);
             db->SetProgress(ProgressField::adviceDefenceMonth, 6);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        Prepare();
        Quiet();
        // Place keeps an enemy that is already set, so the choice has to be cleared for it to
        // search the rebuilt world.
        enemy = -1;
        Place();
        c.change();
        // The weak cases hold 900 troops; the others are held strongly.
        EXPECT_EQ(GetCityDefenceStrength(*db, home) < 1000, City(home).Get(CityField::troops) == 900);
        messages.entries.clear();
        EXPECT_EQ(AdviseCityDefence(*db, 0, GetForceAdvisorId(*db, 0)), c.message ? 1 : 0);
        if (c.message == 0) {
            EXPECT_TRUE(messages.entries.empty());
            continue;
        }
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].text, Expected(c.message, home));
        EXPECT_EQ(db->GetProgress(ProgressField::adviceDefenceCity), home);
        EXPECT_EQ(db->GetProgress(ProgressField::adviceDefenceMonth), 11);
    }
}

TEST_F(DefenceAdvice, StrengthIsTheLeastOfTroopsCommandersAndFood) {
    // Food and commanders allow more than 700 here, so the troops decide the result.
    City(home).Set(CityField::troops, 700);
    EXPECT_EQ(GetCityDefenceStrength(*db, home), 700);
    City(home).Set(CityField::troops, 900000);
    // Food for 12 (x 100 / the force rate, at least 1).
    RulerDistrict(0).Set(DistrictField::food, 12);
    // The rate is raised to at least 1 because the expected value divides by it; with a rate of 3,
    // food of 12 carries 1200 / 3 = 400 troops.
    const int32_t rate = std::max(GetForceRate(*db, 0, 1, 0), 1);
    EXPECT_EQ(GetCityDefenceStrength(*db, home), 1200 / rate);
    // A city number outside the world gives strength 0.
    EXPECT_EQ(GetCityDefenceStrength(*db, 40), 0);
}

TEST_F(DefenceAdvice, ATreatyEndingOutmatchesOnlyWhenAsked) {
    SetParam(433, 1000000);
    // Sets how soon a treaty must end to be counted: 2 months left fall within 3, the 9 months
    // further down do not.
    SetParam(489, 3);
    Force(0).SetCeasefireMonths(2, 1);  // ends within three months
    Force(1).SetCeasefireMonths(2, 0);
    EXPECT_FALSE(IsCityOutmatched(*db, home, 0));
    // Same world as the line above; only the last argument differs, and it makes a treaty about to
    // end count as if it were gone.
    EXPECT_TRUE(IsCityOutmatched(*db, home, 1));
    Force(0).SetCeasefireMonths(9, 1);
    Force(1).SetCeasefireMonths(9, 0);
    EXPECT_FALSE(IsCityOutmatched(*db, home, 1));
}

TEST_F(DefenceAdvice, AReinforcementAimedAtTheCity) {
    EXPECT_FALSE(IsCityTargetOfReinforcement(*db, home));
    Force(1).SetState(ForceStateField::requestTargetCity, home);
    // Place has put a neighbouring city under force 1, so a request naming force 1 can reach the
    // home city.
    Force(1).SetState(ForceStateField::requestForce, 1);
    EXPECT_TRUE(IsCityTargetOfReinforcement(*db, home));
    Force(1).SetState(ForceStateField::requestForce, 0);  // force 0 holds no neighbour of its ruler's city
    // The expected answer is taken from the border check and not written as a constant: the
    // request counts exactly when the named force borders the city.
    EXPECT_EQ(IsCityTargetOfReinforcement(*db, home), CityBordersForce(*db, City(home), 0));
    // No city gives no, even while a request is standing.
    EXPECT_FALSE(IsCityTargetOfReinforcement(*db, -1));
}

// The advisor's briefing, every piece of his monthly advice and every first-time explanation
// have a text in the sample messages: none of them is an empty window.
TEST(AdvisorMessages, TheBriefingAndEveryAdviceHaveASampleText) {
    // Both files are compiled into this one map, so the ids below may come from either.
    std::map<uint32_t, std::string> messages;
    std::string why;
    // The sortie's explanation stands with the sortie dialog's texts.
    for (const char* file : {"advisor.txt", "wardialogs.txt"})
        ASSERT_TRUE(samplemessages::Compile(file, messages, &why)) << file << ": " << why;
    std::vector<uint32_t> ids;
    for (uint32_t id = 11042; id <= 11061; ++id) ids.push_back(id);
    for (uint32_t id : {11064u, 11065u, 11070u, 11076u, 11077u, 11078u, 11079u, 11080u, 11081u, 11082u}) ids.push_back(id);
    // The first-time explanations: 11514-11563 (but 11547) and the city development's 5164-5169.
    for (uint32_t id = 11514; id <= 11563; ++id)
        if (id != 11547) ids.push_back(id);
    for (uint32_t id = 5164; id <= 5169; ++id) ids.push_back(id);
    // count is asked first because operator[] would add an empty entry for a missing id.
    for (uint32_t id : ids) EXPECT_TRUE(messages.count(id) && !messages[id].empty()) << id;
    // An explanation names only the advisor and the ruler ({P0}, {P1}); one line of the turn's
    // start also a balance value ({#0}). A text of another caller under one of their ids (the
    // city guide's warning, which names a city and a force) would show with its names empty.
    for (uint32_t id = 11514; id <= 11563; ++id) {
        std::string text;
        // Converted before the scan because the second byte of a Shift-JIS character can have the
        // same value as '{', which would be taken for the start of a tag.
        ASSERT_TRUE(platform::TrySjisToUtf8(messages[id], text)) << id;
        for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
            // Four characters hold a whole allowed tag. A longer one such as "{P10}" is cut to
            // "{P10" and so fails the comparison.
            const std::string tag = text.substr(at, 4);
            EXPECT_TRUE(tag == "{P0}" || tag == "{P1}" || (id == 11563 && tag == "{#0}")) << id << ": " << tag;
        }
    }
}

}  // namespace
