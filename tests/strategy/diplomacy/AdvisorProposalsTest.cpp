// The advisor's monthly advice: the second month on, the first topic that
// speaks ends the round, six months of silence, no force named twice in a
// row, and the gold deficit warning of every district in deficit.
#include <gtest/gtest.h>

#include "data/AdvisorProgress.h"
#include "data/Item.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/diplomacy/AdvisorProposals.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"

namespace {

class Proposals : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        SetMonths(5);
        // Nothing to advise unless a test says so.
        SetParam(452, -1);
        SetParam(453, -1);
        SetParam(455, -1);
        SetParam(457, -1000000);
        SetParam(445, 1000);  // no force would submit
        db->SetProgress(ProgressField::adviceDistrictMonth, 32767);  // the district topic waits
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < Force(f).GetDistrictCount(); ++i)
                Force(f).GetDistricts()[i]->Set(DistrictField::gold, 1000000);
    }
    std::vector<std::string> Spoken() const { return Ids(); }
};

TEST(AdviceMonths, TheNextMonthIsKeptWithinItsField) {
    EXPECT_EQ(NextAdviceMonth(10, 6), 16);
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
    EXPECT_EQ(db->GetProgress(ProgressField::adviceFoodMonth), 11);
    // Next month the food topic waits: the troops topic speaks.
    messages.entries.clear();
    SetMonths(6);
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11078"}));
    // Both wait until their month comes.
    messages.entries.clear();
    SetMonths(10);
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 0);
    SetMonths(11);
    EXPECT_EQ(RunAdvisorProposals(*db, 0), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11076"}));
}

TEST_F(Proposals, TheAdviceNamesTheAdvisorAndTheRuler) {
    SetParam(452, 100000000);
    SetParam(453, 100000000);
    ASSERT_EQ(RunAdvisorProposals(*db, 0), 1);
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    const std::string& text = messages.entries[0].text;
    EXPECT_NE(text.find("P" + std::to_string(advisor) + "@0"), std::string::npos) << text;
    EXPECT_NE(text.find("P" + std::to_string(Ruler(0)) + "@1"), std::string::npos) << text;
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
}

TEST_F(Proposals, SurrenderAdviceNeverNamesTheSameForceTwiceInARow) {
    SetParam(445, -1);  // every advice convinces
    Overwhelm(0, 1);
    const int32_t spoke = AdviseSurrenderTarget(*db, 0, GetForceAdvisorId(*db, 0));
    int32_t reason = 0;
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
    db->RelinkGameData();
    ASSERT_LT(District(20).GetGoldBalance(), 0);
    // The ruler's own district in deficit does not warn.
    RulerDistrict(0).Set(DistrictField::gold, 0);
    EXPECT_EQ(WarnDistrictGoldDeficit(*db, 0, GetForceAdvisorId(*db, 0)), 1);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text.rfind("m11064 P" + std::to_string(viceroy) + "@0", 0), 0u)
        << messages.entries[0].text;
    // With gold enough for the month, silence.
    messages.entries.clear();
    District(20).Set(DistrictField::gold, 1000000);
    EXPECT_EQ(WarnDistrictGoldDeficit(*db, 0, GetForceAdvisorId(*db, 0)), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Proposals, TreasureSearchNeedsASearcherAndNeverNamesTheLastCityAgain) {
    const int32_t city = RulerCity(0).Get(CityField::id);
    // Every treasure owned, but one lying in the ruler's city.
    for (uint32_t i = 0; i < 300; ++i) db->GetItemElement().GetItem(i)->Set(ItemField::state, 1);
    CItem& t = *db->GetItemElement().GetItem(7);
    t.Set(ItemField::ownerForceId, -1);
    t.Set(ItemField::ownerPersonId, -1);
    t.Set(ItemField::cityId, city);
    t.Set(ItemField::state, 0);
    db->SetProgress(ProgressField::adviceTreasureCity, city == 0 ? 1 : 0);
    for (int id = 0; id < 1500; ++id)
        if (Person(id).IsValid()) Person(id).SetSkill(5, 0);
    const int32_t advisor = GetForceAdvisorId(*db, 0);
    EXPECT_EQ(AdviseTreasureSearch(*db, 0, advisor), 0);  // nobody with skill 5
    const int32_t searcher = OfficerOf(0);
    ASSERT_GE(searcher, 0);
    Person(searcher).SetSkill(5, 1);
    ASSERT_EQ(AdviseTreasureSearch(*db, 0, advisor), 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"m11058"}));
    EXPECT_NE(messages.entries[0].text.find("C" + std::to_string(city) + "@0"), std::string::npos);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTreasureCity), city);
    EXPECT_EQ(db->GetProgress(ProgressField::adviceTreasureMonth), 11);
    SetMonths(11);
    messages.entries.clear();
    EXPECT_EQ(AdviseTreasureSearch(*db, 0, advisor), 0);  // the only city was named last
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
