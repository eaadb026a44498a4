// Treaties on the six-city ring: months made, extended and ended with their
// clamps, ceasefires replaced by alliances (except between coalition
// members), help requests made void, prisoners of a new ally, district
// targets cancelled with their codes and messages, and the technology effects
// applied again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameDataHooks.h"
#include "data/RecordHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/forces/DistrictLife.h"
#include "rules/core/EventEffects.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/diplomacy/Treaties.h"
#include "tests/rules/GroupsWorld.h"

namespace {

// Force 0 (the player's, ruler 10) holds cities 0 and 1 through district 0;
// force 1 (ruler 20) cities 2 and 3 through district 1; force 2 (ruler 30)
// cities 4 and 5 through district 2. Cities 1-2, 3-4 and 5-0 border.
class Treaties : public GroupsWorld {
public:
    void SetUp() override {
        GroupsWorld::SetUp();
        Found(0, 10, 0, 0, true);
        CityInDistrict(1, 0);
        Found(1, 20, 1, 2);
        CityInDistrict(3, 1);
        Found(2, 30, 2, 4);
        CityInDistrict(5, 2);
        for (int f = 0; f < 3; ++f) Force(f).Set(ForceField::credit, 500);
        for (int d = 0; d < 3; ++d) NoTargets(d);
        InstallCityRuleHooks(GetRuleHooks());
        Relink();
        // Every city reaches every other city of its force.
        for (int c = 0; c < 6; ++c)
            for (int o = 0; o < 6; ++o) City(c).RouteDistanceRow()[static_cast<std::size_t>(o)] = c == o ? 0 : 1;
    }
    void TearDown() override {
        GroupsWorld::TearDown();
    }
    void NoTargets(int d) {
        District(d).Set(DistrictField::conquestPolicy, 0);
        District(d).Set(DistrictField::conquestTarget, -1);
        District(d).Set(DistrictField::transportPolicy, 0);
        District(d).Set(DistrictField::transportTarget, -1);
    }
    int32_t Alliance(int a, int b) { return Force(a).Get(ForceField::allianceMonths, b); }
    int32_t Ceasefire(int a, int b) { return Force(a).Get(ForceField::ceasefireMonths, b); }
    int32_t Conquest(int d) { return District(d).Get(DistrictField::conquestTarget); }
    int32_t Transport(int d) { return District(d).Get(DistrictField::transportTarget); }
    // Force h was asked by force q for help against city c.
    void Request(int h, int q, int c) {
        Force(h).SetState(ForceStateField::requestForce, q);
        Force(h).SetState(ForceStateField::requestTargetCity, c);
        Force(h).SetState(ForceStateField::requestMonths, 6);
    }
    int32_t RequestTarget(int h) { return Force(h).GetState(ForceStateField::requestTargetCity); }
};

TEST_F(Treaties, AllianceMonthsAreSetOrExtendedAndKeptTo60) {
    Param(538, 10);
    MakeAlliance(*db, 0, 55, 1, 0, 1);
    EXPECT_EQ(Alliance(0, 1), 55);
    EXPECT_EQ(Alliance(1, 0), 55);
    MakeAlliance(*db, 0, 0, 1, 1, 1);
    EXPECT_EQ(Alliance(0, 1), 60);
    EXPECT_EQ(Alliance(1, 0), 60);
    MakeAlliance(*db, 1, 99, 0, 0, 1);
    EXPECT_EQ(Alliance(0, 1), 60);
    MakeAlliance(*db, 1, -5, 0, 0, 1);
    EXPECT_EQ(Alliance(0, 1), 0);
    EXPECT_TRUE(Force(0).CanTargetForce(1));
    // Both forces must exist.
    MakeAlliance(*db, 0, 12, 7, 0, 1);
    EXPECT_EQ(Alliance(0, 7), 0);
}

TEST_F(Treaties, ACeasefireOfZeroMonthsIsNotInForce) {
    Param(539, 4);
    MakeCeasefire(*db, 0, 1, 0, 0);
    EXPECT_EQ(Ceasefire(0, 1), 0);
    EXPECT_TRUE(Force(0).CanTargetForce(1));
    MakeCeasefire(*db, 0, 1, 0, 12);
    EXPECT_EQ(Ceasefire(1, 0), 12);
    EXPECT_FALSE(Force(1).CanTargetForce(0));
    MakeCeasefire(*db, 1, 0, 1, 0);
    EXPECT_EQ(Ceasefire(0, 1), 16);
    EXPECT_EQ(Alliance(0, 1), 0);  // a ceasefire leaves the alliance months alone
}

TEST_F(Treaties, AnAllianceReplacesACeasefireExceptBetweenCoalitionMembers) {
    Force(0).SetCeasefireMonths(8, 1);
    Force(1).SetCeasefireMonths(8, 0);
    Force(0).SetState(ForceStateField::inCoalition, 1);
    MakeAlliance(*db, 0, 12, 1, 0, 1);
    EXPECT_EQ(Ceasefire(0, 1), 0);  // only one of them is a coalition member
    Force(0).SetCeasefireMonths(8, 1);
    Force(1).SetCeasefireMonths(8, 0);
    Force(1).SetState(ForceStateField::inCoalition, 1);
    MakeAlliance(*db, 0, 12, 1, 0, 1);
    EXPECT_EQ(Ceasefire(0, 1), 8);
    EXPECT_EQ(Ceasefire(1, 0), 8);
}

TEST_F(Treaties, AThirdForcesRequestIsMadeVoidAndTheAskingForceLosesPoints) {
    Param(307, -100);
    Request(2, 0, 3);  // force 2 helps force 0 against force 1's city 3
    Request(1, 2, 4);  // unrelated: force 1 helps force 2 against force 2's own city
    MakeAlliance(*db, 0, 12, 1, 0, 0);
    EXPECT_EQ(RequestTarget(2), FieldNoneValue(ForceStateField::requestTargetCity));
    EXPECT_EQ(Force(2).GetState(ForceStateField::requestForce), FieldNoneValue(ForceStateField::requestForce));
    EXPECT_EQ(Force(2).GetState(ForceStateField::requestMonths), 0);
    EXPECT_EQ(RequestTarget(1), 4);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 400);
    EXPECT_EQ(Force(2).Get(ForceField::credit), 500);
    EXPECT_EQ(Shown(), std::vector<std::string>{"show:m10970 F0@0 F2@1 n0=100"});
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{21});  // force 0 is the player's
}

TEST_F(Treaties, QuietAndRisingLevelsAnnounceNothing) {
    Param(307, -100);
    Request(2, 0, 3);
    MakeAlliance(*db, 0, 12, 1, 0, 1);
    EXPECT_EQ(Force(0).Get(ForceField::credit), 400);
    EXPECT_TRUE(messages.entries.empty());
    Param(307, 50);
    Request(2, 1, 0);  // made by force 1 against force 0's city
    MakeCeasefire(*db, 0, 1, 0, 6);
    EXPECT_EQ(Force(1).Get(ForceField::credit), 550);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Treaties, TheirOwnRequestsAgainstEachOtherEnd) {
    Request(0, 2, 2);  // force 0 helps force 2 against force 1's city 2
    Request(1, 2, 5);  // force 1 helps force 2 against its own city 5: stays
    MakeAlliance(*db, 0, 12, 1, 0, 0);
    EXPECT_EQ(RequestTarget(0), FieldNoneValue(ForceStateField::requestTargetCity));
    EXPECT_EQ(RequestTarget(1), 5);
    Request(1, 2, 0);
    EndForceAlliance(*db, 0, 1, 1);
    EXPECT_EQ(RequestTarget(1), FieldNoneValue(ForceStateField::requestTargetCity));
    EXPECT_EQ(Alliance(0, 1), 0);
    EXPECT_EQ(Alliance(1, 0), 0);
}

TEST_F(Treaties, PrisonersHeldByTheNewAllyAreResettled) {
    Officer(100, 4, 0, 3);  // force 0's officer held in force 1's city
    Officer(101, 4, 1, 1);  // force 1's officer held in force 0's city
    Officer(102, 4, 2, 3);  // force 2's officer held by force 1: not concerned
    Officer(1300, 4, 0, 3);  // beyond officer 1299: not looked at
    Relink();
    MakeCeasefire(*db, 0, 1, 0, 12);  // a ceasefire leaves prisoners where they are
    for (int id : {100, 101, 102, 1300}) EXPECT_EQ(Person(id).GetStatus(), 4) << id;
    MakeAlliance(*db, 0, 12, 1, 0, 1);
    // Back in service in their rulers' cities: force 0's in city 0, force 1's in city 2.
    EXPECT_EQ(Person(100).GetStatus(), 3);
    EXPECT_EQ(Person(100).GetCityId(), 0);
    EXPECT_EQ(Person(101).GetStatus(), 3);
    EXPECT_EQ(Person(101).GetCityId(), 2);
    EXPECT_EQ(Person(102).GetStatus(), 4);
    EXPECT_EQ(Person(1300).GetStatus(), 4);
}

TEST_F(Treaties, AnAllianceCancelsTheConquestTargetsBetweenTheAllies) {
    District(0).Set(DistrictField::conquestPolicy, 1);
    District(0).Set(DistrictField::conquestTarget, 2);  // the player's target: told
    District(1).Set(DistrictField::conquestPolicy, 1);
    District(1).Set(DistrictField::conquestTarget, 1);  // the AI's target: cancelled quietly
    District(2).Set(DistrictField::conquestTarget, 3);  // a third force: untouched
    MakeAlliance(*db, 0, 12, 1, 0, 0);
    EXPECT_EQ(Conquest(0), FieldNoneValue(DistrictField::conquestTarget));
    EXPECT_EQ(District(0).Get(DistrictField::conquestPolicy), 2);
    EXPECT_EQ(Conquest(1), FieldNoneValue(DistrictField::conquestTarget));
    EXPECT_EQ(District(1).Get(DistrictField::conquestPolicy), 2);
    EXPECT_EQ(Conquest(2), 3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"show:m5033 D0@0 C2@0 n0=1"});
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{18});
}

TEST_F(Treaties, TargetCancellationCodesAndWhoKeepsTransportTargets) {
    struct Case {
        const char* name;
        int district;
        bool conquest;  // else transport
        int target;
        std::vector<int32_t> cities;
        int32_t reason, quiet;
        bool cancelled;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // A conquest target in the list is cancelled with the reason even while adjacent.
        {"listed adjacent", 0, true, 2, {2}, 0, 0, true, {"show:m5033 D0@0 C2@0"}},
        // A conquest target no city of the district borders: code 3 for reason 0.
        {"cut off", 0, true, 3, {}, 0, 0, true, {"show:m5033 D0@0 C3@0 n0=3"}},
        {"cut off, reason 2", 0, true, 3, {}, 2, 0, true, {"show:m5033 D0@0 C3@0 n0=2"}},
        {"adjacent, not listed", 0, true, 2, {}, 0, 0, false, {}},
        {"quiet", 0, true, 3, {}, 0, 1, true, {}},
        {"AI conquest", 1, true, 5, {}, 0, 0, true, {}},
        // Transport targets: the player's district loses an unreachable one.
        {"player transport", 0, false, 1, {}, 0, 0, true, {"show:m5034 D0@0 C1@0 n0=3"}},
        {"player transport listed", 0, false, 1, {1}, 1, 0, true, {"show:m5034 D0@0 C1@0 n0=1"}},
        {"player transport quiet", 0, false, 1, {1}, 1, 1, false, {}},
        {"player transport reachable", 0, false, 1, {}, 0, 0, false, {}},
        // An AI district keeps its transport target even when it is cut off.
        {"AI transport", 1, false, 3, {3}, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        for (int d = 0; d < 3; ++d) NoTargets(d);
        messages.entries.clear();
        District(c.district).Set(c.conquest ? DistrictField::conquestTarget : DistrictField::transportTarget, c.target);
        const bool unreachable = std::string(c.name) == "player transport" || std::string(c.name) == "AI transport";
        City(c.target).RouteDistanceRow()[static_cast<std::size_t>(c.district == 0 ? 0 : 2)] = unreachable ? -1 : 1;
        CancelDistrictTargets(*db, c.cities, {}, c.reason, c.quiet);
        const int32_t now = c.conquest ? Conquest(c.district) : Transport(c.district);
        EXPECT_EQ(now == c.target, !c.cancelled) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
        City(c.target).RouteDistanceRow()[static_cast<std::size_t>(c.district == 0 ? 0 : 2)] = 1;
    }
}

TEST_F(Treaties, TheForceListAndTheViceroyChooseTheDistricts) {
    District(1).Set(DistrictField::conquestTarget, 5);  // cut off from district 1
    District(2).Set(DistrictField::conquestTarget, 1);  // cut off from district 2
    const std::array<int32_t, 1> onlyTwo{2};
    CancelDistrictTargets(*db, {}, onlyTwo, 0, 1);
    EXPECT_EQ(Conquest(1), 5);
    EXPECT_EQ(Conquest(2), FieldNoneValue(DistrictField::conquestTarget));
    District(1).Set(DistrictField::viceroy, -1);
    CancelDistrictTargets(*db, {}, {}, 0, 1);
    EXPECT_EQ(Conquest(1), 5);  // no viceroy: skipped
}

TEST_F(Treaties, EndingACeasefireCancelsTheTargetsOfBothSides) {
    Force(0).SetCeasefireMonths(9, 1);
    Force(1).SetCeasefireMonths(9, 0);
    Force(0).SetAllianceMonths(3, 1);
    District(0).Set(DistrictField::conquestTarget, 4);  // cut off
    District(2).Set(DistrictField::conquestTarget, 1);  // cut off, but force 2 is not concerned
    EndForceCeasefire(*db, 0, 1, 0);
    EXPECT_EQ(Ceasefire(0, 1), 0);
    EXPECT_EQ(Ceasefire(1, 0), 0);
    EXPECT_EQ(Alliance(0, 1), 3);
    EXPECT_EQ(Conquest(0), FieldNoneValue(DistrictField::conquestTarget));
    EXPECT_EQ(Conquest(2), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"show:m5033 D0@0 C4@0 n0=2"});
    EndForceCeasefire(*db, 0, 9, 0);  // a missing force: nothing
}

TEST_F(Treaties, EndingAnAllianceCancelsWithReasonOne) {
    Force(0).SetAllianceMonths(9, 1);
    Force(1).SetAllianceMonths(9, 0);
    District(0).Set(DistrictField::conquestTarget, 4);
    EndForceAlliance(*db, 1, 0, 0);
    EXPECT_EQ(Alliance(0, 1), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"show:m5033 D0@0 C4@0 n0=1"});
}

TEST_F(Treaties, TechnologyEffectsOfBothForcesAreAppliedAgain) {
    CCityTechElement& techs = db->GetCityTechElement();
    techs.SetCount(37);
    CCityTech& t = *techs.GetCityTech(11);
    std::memset(t.Record(), 0, 224);
    t.SetText(CityTechField::name, "route");
    t.SetText(CityTechField::reading, "route");
    for (int i = 0; i < 3; ++i) t.Set(CityTechField::requiredKinds, -1, i);
    City(3).Set(CityField::cityTechs, 11, 0);  // force 1's city can use technology 11
    const RecordHooks saved = GetRecordHooks();
    static int refreshed = 0;
    refreshed = 0;
    GetRecordHooks().computeRouteDistances = [](int32_t, std::span<int32_t, 40>) { ++refreshed; };
    MakeAlliance(*db, 0, 12, 1, 0, 1);
    EXPECT_EQ(refreshed, 6);  // every city of the three forces, once
    SetRecordHooks(saved);
}

TEST_F(Treaties, InstalledWhereTheLowerLayersCallThem) {
    const EndForceCeasefireFn oldEnd = GetEndForceCeasefireHook();
    InstallTreatyRules();
    ASSERT_NE(GetEndForceCeasefireHook(), nullptr);
    Force(0).SetCeasefireMonths(9, 1);
    Force(1).SetCeasefireMonths(9, 0);
    GetEndForceCeasefireHook()(*db, 1, 0, 1);
    EXPECT_EQ(Ceasefire(0, 1), 0);
    SetEndForceCeasefireHook(oldEnd);
}

}  // namespace
