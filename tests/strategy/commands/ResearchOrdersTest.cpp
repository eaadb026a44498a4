// The research command on the standard world: the check's reasons in their
// order, the city's two research facilities, the ranked researchers, the
// evaluation figures, the order's fields and what a refused order leaves
// untouched. Force 0 holds city 0, which has two finished research
// facilities (slot 0 level 2, slot 1 level 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/CommandCandidates.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/Research.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

constexpr int32_t kCity = 0;
constexpr int32_t kTech = 1;  // asks for war (first) and intelligence (second), no troop type

class ResearchOrders : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        Prepare();
    }
    // A fresh world with the same preparation.
    void Rebuild() {
        BuildWorld(StandardWorldOptions(), true);
        messages.entries.clear();
        sound.calls.clear();
        Prepare();
    }
    void Prepare() {
        // Two apt officers in city 0 and everybody else there unable.
        std::vector<int32_t> free = Free(kCity);
        free.erase(std::remove(free.begin(), free.end(), Force(0).Get(ForceField::ruler)), free.end());
        ASSERT_GE(free.size(), 3u);
        for (int32_t id : free) SetAbilities(id, 10);
        a = free[0];
        b = free[1];
        c = free[2];
        SetAbilities(Force(0).Get(ForceField::ruler), 10);
        SetAbilities(a, 80);
        SetAbilities(b, 90);
        SetGold(100000);
    }
    // Base abilities v, no growth, rank or injury.
    void SetAbilities(int32_t id, int32_t v) {
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            Person(id).Set(*f, v);
        for (const FieldSpec* f : {&PersonField::growthLeadership, &PersonField::growthWar,
                                   &PersonField::growthIntelligence, &PersonField::growthPolitics})
            Person(id).Set(*f, 0);
        Person(id).Set(PersonField::courtRank, -1);
        Person(id).Set(PersonField::injury, 0);
    }
    int32_t War(int32_t id) { return Person(id).GetAbility(1); }
    void SetGold(int32_t g) { District(0).Set(DistrictField::gold, g); }
    CHouse& House(int32_t id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    ResearchOrder Order() {
        ResearchOrder order;
        order.city = kCity;
        order.technology = kTech;
        order.officers = {a, b};
        FindResearchFacilities(*db, kCity, order.facilities);
        order.turns = 4;
        return order;
    }
    std::string Reason(int32_t city, int32_t always = 0) {
        CommandReason reason;
        const int32_t ok = CheckKenkyuuCommand(*db, city, always, &reason);
        return std::to_string(ok) + ":" + reason.text.data();
    }
    void BreakAllStates(int32_t state) {
        switch (state) {
        case 1: for (int t = 0; t < 35; ++t) Force(0).Set(ForceField::techLimits, 0, t); break;
        case 2: for (int t = 0; t < 22; ++t) Force(0).Set(ForceField::techLevels, 5, t); break;
        case 3: SetAbilities(a, 10), SetAbilities(b, 10); break;
        case 4: House(1).Set(HouseField::buildState, 0); break;
        case 5: SetGold(0); break;
        }
    }

    // Requirements of level 0 ask for 50 more than the technique's base; a
    // research costs 500 before the facilities' discount.
    ParamScope requirementBase{315, 50};
    ParamScope costBase{604, 500};
    int32_t a = -1, b = -1, c = -1;
};

TEST_F(ResearchOrders, CheckReasonsInTheirOrder) {
    ASSERT_EQ(Reason(kCity), "1:");
    struct Case {
        std::vector<int> broken;  // 0: a running research, else every state of that kind
        std::string expected;
    };
    const Case cases[] = {
        {{5}, "0:10251 n0=0"},       {{4}, "0:10250 n0=0"},       {{4, 5}, "0:10250 n0=0"},
        {{3}, "0:10249 n0=0"},       {{3, 4, 5}, "0:10249 n0=0"}, {{1}, "0:10248 n0=0"},
        {{2}, "0:10248 n0=0"},       {{0}, "0:10247 n0=0"},       {{0, 1, 3, 5}, "0:10247 n0=0"},
    };
    for (const Case& k : cases) {
        Rebuild();
        for (int s : k.broken) {
            if (s == 0) {
                ASSERT_TRUE(IssueResearchCommand(*db, Order()));
                SetAbilities(a, 10), SetAbilities(b, 10);
            } else {
                BreakAllStates(s);
            }
        }
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(Reason(kCity), k.expected);
        // The always flag passes every city of a force.
        EXPECT_EQ(Reason(kCity, 1), "1:");
    }
    // No city or no force: 0 without a reason.
    for (int32_t city : {-1, 40})
        EXPECT_EQ(Reason(city), "0:") << city;
    City(kCity).Set(CityField::district, -1);
    EXPECT_EQ(Reason(kCity, 1), "0:");
}

TEST_F(ResearchOrders, EveryCheckOnEveryCityLeavesTheSavedBytesUnchanged) {
    const std::vector<uint8_t> before = SavedBytes();
    int32_t open = 0;
    for (int32_t city = -1; city <= 40; ++city) {
        CommandReason reason;
        open += CheckKenkyuuCommand(*db, city, 0, &reason);
        std::array<int32_t, kResearchTechniques> states{};
        ComputeCityResearchStates(*db, city, states);
        std::array<int32_t, 2> houses{};
        FindResearchFacilities(*db, city, houses);
        std::vector<int32_t> ids(1500);
        ListResearchCandidates(*db, city, kTech, ids);
    }
    EXPECT_GT(open, 0);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(ResearchOrders, TheTwoHighestFinishedResearchFacilitiesOfTheCity) {
    std::array<int32_t, 2> houses{};
    EXPECT_EQ(FindResearchFacilities(*db, kCity, houses), 2);
    EXPECT_EQ(houses, (std::array<int32_t, 2>{0, 1}));  // level 2 before level 1
    // A higher type in slot 5, an unbuilt one in slot 6 and one of another kind.
    SetFacilityDesign(5 * 5 + 4, House(5));
    House(5).Set(HouseField::buildState, 1);
    SetFacilityDesign(5 * 5 + 4, House(6));
    House(6).Set(HouseField::buildState, 0);
    EXPECT_EQ(FindResearchFacilities(*db, kCity, houses), 3);
    EXPECT_EQ(houses, (std::array<int32_t, 2>{5, 0}));
    // Equal types: the lower id first.
    SetFacilityDesign(5 * 5 + 1, House(5));
    EXPECT_EQ(FindResearchFacilities(*db, kCity, houses), 3);
    EXPECT_EQ(houses, (std::array<int32_t, 2>{0, 5}));
    // A city with one facility of the kind; ids that name no city.
    EXPECT_EQ(FindResearchFacilities(*db, 1, houses), 0);
    EXPECT_EQ(houses, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(FindResearchFacilities(*db, 40, houses), 0);
}

TEST_F(ResearchOrders, CandidatesAreTheAptOfficersWhoMayTakeACommand) {
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(ListResearchCandidates(*db, kCity, kTech, ids)));
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_TRUE(std::find(ids.begin(), ids.end(), a) != ids.end());
    EXPECT_TRUE(std::find(ids.begin(), ids.end(), b) != ids.end());
    // Both reach the threshold: the weaker one comes first.
    EXPECT_EQ(ids.front(), a);
    // A third apt officer who moves is not a candidate.
    SetAbilities(c, 85);
    ids.assign(1500, -1);
    EXPECT_EQ(ListResearchCandidates(*db, kCity, kTech, ids), 3);
    ASSERT_NE(CreateMoveCommand(*db, {c, 0, kCity, 1, 2}), nullptr);
    EXPECT_EQ(ListResearchCandidates(*db, kCity, kTech, ids), 2);
    // A short list is written as far as it goes.
    std::array<int32_t, 1> one{-1};
    EXPECT_EQ(ListResearchCandidates(*db, kCity, kTech, one), 2);
    EXPECT_EQ(one[0], a);
    EXPECT_EQ(ListResearchCandidates(*db, kCity, 22, ids), 0);
}

TEST_F(ResearchOrders, EvaluationFigures) {
    ParamScope threshold(34, 20);
    ParamScope turnsAtLevel0(493, 8);
    ParamScope p498(498, 2), p499(499, 4), p500(500, 6), p501(501, 8), p502(502, 10);
    ParamScope p503(503, 1), p504(504, 2), p505(505, 3), p506(506, 4), p507(507, 5);
    ResearchOrder order = Order();
    ResearchEvaluation e;
    EvaluateResearchOrder(*db, order, e);
    const int32_t r = ComputeTechniqueCost(*db, kTech, 0);
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.cost, CityResearchCost(*db, City(kCity), kTech));
    EXPECT_EQ(e.requirement, r);
    EXPECT_EQ(e.average, (War(a) + War(b)) / 2);
    EXPECT_EQ(e.average, 85);
    EXPECT_EQ(e.threshold, 20 + r);
    const int32_t base = CityTechResearchTurns(*db, City(kCity), kTech);
    ASSERT_GT(base, 1);
    EXPECT_EQ(e.shortened, 1);
    EXPECT_EQ(e.turns, base - e.shortened);
    // T: the finished research facility levels of force 0's cities.
    EXPECT_EQ(e.facilityPoints, ForceSumInstituteLevels(*db, 0));
    EXPECT_EQ(e.facilityPoints, 3);
    EXPECT_EQ(e.facilityTurns, 1);
    EXPECT_EQ(e.pointsToNext, 1);
    EXPECT_EQ(e.atTop, 0);
    // An odd sum is halved toward zero; below the threshold nothing is shortened.
    SetAbilities(b, 81);
    EvaluateResearchOrder(*db, order, e);
    EXPECT_EQ(e.average, 80);
    {
        ParamScope high(34, 200);
        EvaluateResearchOrder(*db, order, e);
        EXPECT_EQ(e.shortened, 0);
        EXPECT_EQ(e.turns, base);
    }
    // At the last step N is shown as a dash; T stops at 99.
    SetFacilityDesign(5 * 5 + 4, House(0));
    SetFacilityDesign(5 * 5 + 4, House(1));
    EvaluateResearchOrder(*db, order, e);
    EXPECT_EQ(e.facilityPoints, 10);
    EXPECT_EQ(e.facilityTurns, 5);
    EXPECT_EQ(e.pointsToNext, 0);
    EXPECT_EQ(e.atTop, 1);
    for (int s = 2; s < 12; ++s) {
        SetFacilityDesign(5 * 5 + 4, House(s));
        House(s).Set(HouseField::buildState, 1);
    }
    for (int32_t city : {1, 8, 9})
        for (int s = 0; s < 12; ++s) {
            SetFacilityDesign(5 * 5 + 4, House(city * 12 + s));
            House(city * 12 + s).Set(HouseField::buildState, 1);
        }
    EvaluateResearchOrder(*db, order, e);
    EXPECT_EQ(e.facilityPoints, 99);
    // Missing records give zero figures.
    order.technology = 22;
    EvaluateResearchOrder(*db, order, e);
    EXPECT_EQ(e.cost, 0);
    EXPECT_EQ(e.facilityPoints, 0);
}

TEST_F(ResearchOrders, TheOrderPaysReleasesAndQueuesTheResearchUnit) {
    // Officer a was moving: the research takes him off that unit.
    ASSERT_NE(CreateMoveCommand(*db, {a, 0, kCity, 1, 2}), nullptr);
    const int32_t cost = CityResearchCost(*db, City(kCity), kTech);
    ASSERT_GT(cost, 0);
    ResearchOrder order = Order();
    ASSERT_TRUE(IssueResearchCommand(*db, order));
    EXPECT_EQ(District(0).Get(DistrictField::gold), 100000 - cost);
    const int32_t id = Force(0).Get(ForceField::researchActionUnit);
    ASSERT_GE(id, 0);
    const CActionUnit& unit = Unit(id);
    EXPECT_EQ(unit.GetCommand(), kCommandResearch);
    EXPECT_EQ(unit.Get(ActionUnitField::members, 0), a);
    EXPECT_EQ(unit.Get(ActionUnitField::members, 1), b);
    EXPECT_EQ(unit.Get(ActionUnitField::members, 2), -1);
    EXPECT_EQ(unit.Get(ActionUnitField::target), kTech);
    EXPECT_EQ(unit.Get(ActionUnitField::homeCity), kCity);
    EXPECT_EQ(unit.Get(ActionUnitField::district), 0);
    EXPECT_EQ(unit.Get(ActionUnitField::turnsLeft), 4);
    EXPECT_EQ(Person(a).GetActionUnit(), &unit);
    EXPECT_EQ(UnitsInUse(), 1);  // the move is gone
    EXPECT_EQ(House(order.facilities[0]).WorkerId(), a);
    EXPECT_EQ(House(order.facilities[1]).WorkerId(), b);
    // An AI order says nothing; a second research is refused by the check.
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(Reason(kCity), "0:10247 n0=0");
}

TEST_F(ResearchOrders, TheCostTakesTheGoldDownToZeroNeverBelow) {
    SetGold(1);
    ASSERT_TRUE(IssueResearchCommand(*db, Order()));
    EXPECT_EQ(District(0).Get(DistrictField::gold), 0);
}

TEST_F(ResearchOrders, ForThePlayerTheBetterResearcherSpeaks) {
    MakePlayer();
    ASSERT_TRUE(IssueResearchCommand(*db, Order()));
    // b has the higher war (the technique's first ability).
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
    EXPECT_EQ(messages.entries[0].text, "11041 P0=" + std::to_string(b) + " n0=0");
    ASSERT_NE(messages.entries[0].officer, nullptr);
    EXPECT_EQ(messages.entries[0].officer->GetId(), b);
    std::vector<std::string> voice;
    {
        CRecordingSoundService alone;
        ISoundService* mine = SetSoundService(&alone);
        PlayOfficerVoice(*db, &Person(b), 5);
        SetSoundService(mine);
        for (const auto& call : alone.calls) voice.push_back(call.name + ":" + std::to_string(call.a));
    }
    EXPECT_EQ(SoundCalls(), voice);
    // The record names the speaker and the situation of a research order.
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls[0].name, "PlayOfficerVoice");
    EXPECT_EQ(sound.calls[0].a, b);
    EXPECT_EQ(sound.calls[0].b, 5);
}

TEST_F(ResearchOrders, BadOrdersChangeNothingAndSayNothing) {
    MakePlayer();
    struct Case {
        const char* what;
        std::function<void(ResearchOrder&)> spoil;
    };
    const Case cases[] = {
        {"no city", [](ResearchOrder& o) { o.city = -1; }},
        {"city 40", [](ResearchOrder& o) { o.city = 40; }},
        {"technique -1", [](ResearchOrder& o) { o.technology = -1; }},
        {"technique 22", [](ResearchOrder& o) { o.technology = 22; }},
        {"officer -1", [](ResearchOrder& o) { o.officers[1] = -1; }},
        {"officer 1500", [](ResearchOrder& o) { o.officers[0] = 1500; }},
        {"one officer twice", [](ResearchOrder& o) { o.officers[1] = o.officers[0]; }},
        {"facility -1", [](ResearchOrder& o) { o.facilities[0] = -1; }},
        {"facility 480", [](ResearchOrder& o) { o.facilities[1] = 480; }},
        {"an empty slot", [](ResearchOrder& o) { o.facilities[1] = 11; }},
        {"one facility twice", [](ResearchOrder& o) { o.facilities[1] = o.facilities[0]; }},
        {"a facility of another city", [](ResearchOrder& o) { o.facilities[1] = 12 * 5; }},
        {"the city's district missing", [this](ResearchOrder&) { City(kCity).Set(CityField::district, -1); }},
        {"the city's force missing", [this](ResearchOrder&) { District(0).Set(DistrictField::force, -1); }},
        {"a full unit table", [this](ResearchOrder&) { FillUnitTable(); }},
    };
    for (const Case& k : cases) {
        ResearchOrder order = Order();
        ASSERT_NE(CreateMoveCommand(*db, {a, 0, kCity, 1, 2}), nullptr);
        k.spoil(order);
        const std::vector<uint8_t> before = SavedBytes();
        EXPECT_FALSE(IssueResearchCommand(*db, order)) << k.what;
        EXPECT_EQ(SavedBytes(), before) << k.what;
        EXPECT_TRUE(messages.entries.empty()) << k.what;
        EXPECT_TRUE(sound.calls.empty()) << k.what;
        Rebuild();
        MakePlayer();
    }
}

}  // namespace
