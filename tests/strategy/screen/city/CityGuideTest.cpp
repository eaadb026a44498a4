// The city guide behind the advice button: what each stage says and who says it, the
// stage table and the button going after three uses, the threatened city's notice, and a
// fresh table after the database is reset. Clicks go through the headless input queue on
// the city view of a world-builder city with the program's handlers installed.
#include <string>

#include "data/records/Army.h"
#include "data/records/House.h"
#include "rules/cities/CityQueries.h"
#include "rules/officers/OfficerLists.h"
#include "data/GameDataHooks.h"
#include "strategy/screen/CityGuide.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "tests/strategy/screen/city/CityViewWorld.h"
#include "tests/rules/SampleMessages.h"

namespace {

constexpr int32_t kFacilityTalkParam = 434;
constexpr int32_t kSecondFacilityTalkParam = 435;

class CityGuideTest : public CityViewWorld {
protected:
    void SetUp() override {
        CityViewWorld::SetUp();
        InstallMainScreenHandlers();
        ResetCityGuideStages(*db);
        ruler = GetPlayerForce(*db)->Get(ForceField::ruler);
    }
    void TearDown() override {
        SetGameDataHook(GameDataHook::ResetScreenState, nullptr);
        CityViewWorld::TearDown();
    }
    void ClickGuide() {
        const CMainScreenButton* b = view->Button(39);
        ASSERT_NE(b, nullptr);
        const VxRect r = b->GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
        Step();
    }
    bool GuideShown() const { return view->Button(39) && view->Button(39)->IsShown(); }
    std::vector<std::string> Spoken() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            if (e.kind != CRecordingMessageService::Kind::Question) out.push_back(e.text);
        return out;
    }
    // A facility of the city worked by a serving officer other than the ruler; its slot.
    int32_t PostOfficer(int32_t officer) {
        const CCity* c = City(city);
        for (int32_t s = 0; s < c->Get(CityField::facilitySlotCount); ++s) {
            CHouse* h = CityFacility(*db, *c, s);
            if (!h || h->IsEmpty() || h->GetHouseKind() == 3 || h->GetHouseKind() == 5) continue;
            h->SetWorkerId(officer);
            return s;
        }
        return -1;
    }
    // Serving officers of the city other than the ruler.
    std::vector<int32_t> Staff() {
        std::vector<int32_t> ids;
        const CCity* c = City(city);
        for (int32_t i = 0; i < c->GetOfficerCount(CityOfficerList::Serving); ++i)
            if (const CPerson* p = c->GetOfficer(CityOfficerList::Serving, i); p && p->GetId() != ruler)
                ids.push_back(p->GetId());
        return ids;
    }
    void SetAbilities(int32_t officer, int32_t a, int32_t b, int32_t c, int32_t d) {
        CPerson* p = FindPerson(*db, officer);
        p->Set(PersonField::leadership, a);
        p->Set(PersonField::war, b);
        p->Set(PersonField::intelligence, c);
        p->Set(PersonField::politics, d);
    }
    int32_t ruler = -1;
};

TEST_F(CityGuideTest, TheButtonAdvancesTheStageAndGoesAfterThreeUses) {
    OpenView();
    ASSERT_TRUE(GuideShown());
    for (int32_t use = 1; use <= 3; ++use) {
        ClickGuide();
        EXPECT_EQ(CityGuideStage(city), use);
    }
    EXPECT_FALSE(GuideShown()) << "the third use hides the button";
    ClickGuide();
    EXPECT_EQ(CityGuideStage(city), 3) << "a hidden button does nothing";
    // Another city keeps its own stage.
    const int32_t other = city == 0 ? 1 : 0;
    EXPECT_EQ(CityGuideStage(other), 0);
    EXPECT_TRUE(IsCityGuideOffered(other));
}

TEST_F(CityGuideTest, TheFirstStageLetsAFacilityOfficerSpeakOfHisFacility) {
    const std::vector<int32_t> staff = Staff();
    ASSERT_FALSE(staff.empty());
    const int32_t slot = PostOfficer(staff[0]);
    ASSERT_GE(slot, 0);
    const CHouse* h = CityFacility(*db, *City(city), slot);
    const int32_t kind = h->GetHouseKind();
    static const int32_t kMessages[] = {11441, 11435, 11447, 0, 11457, 0, 11467, 11481};
    SetAdjustParamValue(kFacilityTalkParam, 100);
    OpenView();
    ClickGuide();
    const std::vector<std::string> spoken = Spoken();
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken[0], "m" + std::to_string(kMessages[kind]) + " P" + std::to_string(staff[0]) + "@0 P" +
                             std::to_string(ruler) + "@1 C" + std::to_string(city) + "@2");
    ASSERT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
    ASSERT_NE(messages.entries[0].officer, nullptr);
    EXPECT_EQ(messages.entries[0].officer->GetId(), staff[0]) << "the facility's officer speaks";
}

TEST_F(CityGuideTest, ALowParameterOrAForeignCitySaysNothingAtTheFirstTwoStages) {
    const std::vector<int32_t> staff = Staff();
    ASSERT_FALSE(staff.empty());
    ASSERT_GE(PostOfficer(staff[0]), 0);
    SetAdjustParamValue(kFacilityTalkParam, -1);
    EXPECT_TRUE(PlanCityGuideStage(*db, city, 0).empty());
    // A city of another force: no facility talk and no candidates at stages 0 and 1.
    SetAdjustParamValue(kFacilityTalkParam, 100);
    SetAdjustParamValue(kSecondFacilityTalkParam, 100);
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* other = City(c);
        if (!other || other->GetForceId() == GetPlayerForceId(*db)) continue;
        for (int32_t stage = 0; stage < 2; ++stage)
            EXPECT_TRUE(PlanCityGuideStage(*db, c, stage).empty()) << "city " << c << " stage " << stage;
    }
}

TEST_F(CityGuideTest, TheSecondStageNamesACandidatesStrongestAbility) {
    SetAdjustParamValue(kSecondFacilityTalkParam, -1);
    const std::vector<int32_t> staff = Staff();
    ASSERT_FALSE(staff.empty());
    // Only one candidate: everyone else is ordinary.
    for (int32_t id : staff) SetAbilities(id, 40, 40, 40, 40);
    struct Case {
        int32_t a, b, c, d;
        std::string expected;
    };
    const std::string tags = " P" + std::to_string(staff[0]) + "@0 P" + std::to_string(ruler) + "@1 C" +
                             std::to_string(city) + "@2";
    const Case cases[] = {
        {90, 50, 50, 50, "m11507" + tags + " n3=1"}, {50, 90, 50, 50, "m11507" + tags + " n3=2"},
        {50, 50, 90, 50, "m11507" + tags + " n3=3"}, {50, 50, 50, 90, "m11507" + tags + " n3=4"},
        {65, 65, 65, 65, "m11513" + tags},
    };
    for (const Case& k : cases) {
        SetAbilities(staff[0], k.a, k.b, k.c, k.d);
        const std::vector<CityGuideLine> lines = PlanCityGuideStage(*db, city, 1);
        ASSERT_EQ(lines.size(), 1u) << k.expected;
        EXPECT_EQ(ScreenRequestText(lines[0].request), k.expected);
        EXPECT_EQ(lines[0].speaker, staff[0]);
    }
    // A posted officer is no candidate.
    SetAbilities(staff[0], 90, 50, 50, 50);
    FindPerson(*db, staff[0])->Set(PersonField::house, 0);
    for (const CityGuideLine& line : PlanCityGuideStage(*db, city, 1))
        EXPECT_NE(line.request.messageId, 11507);
}

TEST_F(CityGuideTest, AThreatenedCityGivesTheNoticeAndKeepsItsStage) {
    // An army of another force marches on the player's city.
    int32_t enemy = -1;
    for (int32_t c = 0; c < 40 && enemy < 0; ++c)
        if (const CCity* other = City(c); other && other->GetForceId() >= 0 && other->GetForceId() != GetPlayerForceId(*db))
            enemy = c;
    ASSERT_GE(enemy, 0);
    EXPECT_FALSE(IsCityThreatened(*db, city, GetPlayerForceId(*db)));
    CGunzei* army = db->GetGunzeiElement().FindFreeGunzei();
    ASSERT_NE(army, nullptr);
    const CCity* from = City(enemy);
    army->Set(GunzeiField::leaderId, from->GetOfficer(CityOfficerList::Serving, 0)->GetId());
    army->Set(GunzeiField::districtId, from->Get(CityField::district));
    army->Set(GunzeiField::cityId, enemy);
    army->Set(GunzeiField::targetCityId, city);
    ASSERT_TRUE(IsCityThreatened(*db, city, GetPlayerForceId(*db)));
    EXPECT_FALSE(IsCityThreatened(*db, city, army->GetForceId())) << "an own army is no threat";
    // An army of a force in a ceasefire with the owner is no threat either.
    GetPlayerForce(*db)->Set(ForceField::ceasefireMonths, 6, army->GetForceId());
    EXPECT_FALSE(IsCityThreatened(*db, city, GetPlayerForceId(*db)));
    GetPlayerForce(*db)->Set(ForceField::ceasefireMonths, 0, army->GetForceId());
    OpenView();
    ClickGuide();
    const std::vector<std::string> spoken = Spoken();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], "m11570 C" + std::to_string(city) + "@0 F" + std::to_string(army->GetForceId()) + "@1 n0=1");
    EXPECT_EQ(CityGuideStage(city), 0);
}

TEST_F(CityGuideTest, AResetDatabaseStartsTheTableOver) {
    CityGuideStageEntry(city) = 2;
    CityGuideStageEntry(45) = 1;  // clamped to city 39
    EXPECT_EQ(CityGuideStage(39), 1);
    EXPECT_EQ(CityGuideStage(city), 2);
    // The program installs the guide with the main screen's handlers: a new game or a
    // load resets the database, and the table with it.
    db->ResetGameData();
    EXPECT_EQ(CityGuideStage(city), 0);
    EXPECT_EQ(CityGuideStage(39), 0);
}

// Every text the guide can say is in the sample messages, and the file compiles.
TEST(CityGuideMessages, EveryTextTheGuideSaysIsInTheSampleMessages) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("cityguide.txt", messages, &why)) << why;
    for (uint32_t id : {11426u, 11429u, 11433u, 11434u, 11435u, 11441u, 11447u, 11452u, 11457u, 11462u,
                        11467u, 11481u, 11487u, 11492u, 11493u, 11500u, 11501u, 11507u, 11513u, 11570u})
        EXPECT_TRUE(messages.count(id) && !messages[id].empty()) << id;
}

}  // namespace
