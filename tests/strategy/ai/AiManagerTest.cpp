// The AI manager: the district analysis on ring worlds (fronts, exposed and
// rear-support cities, attackable neighbours and strengths, force sums, the
// kind-5 level total, amounts on their way), the priority order with
// recording algorithms, the game-state stop, the player's ruler district, the
// frame pump on the virtual clock and the spectator flag.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "platform/Clock.h"
#include "rules/officers/OfficerLists.h"
#include "ui/ForceMapService.h"
#include "tests/strategy/ai/AiWorld.h"
#include "ui/SpectatorMode.h"

namespace {

class AiAnalysis : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        // The ring: city c lies next to c - 1 and c + 1.
        for (int c = 0; c < 8; ++c) {
            const int32_t a = Neighbour(c, 0), b = Neighbour(c, 1);
            ASSERT_TRUE((a == (c + 1) % 8 && b == (c + 7) % 8) || (b == (c + 1) % 8 && a == (c + 7) % 8))
                << "city " << c;
        }
        NoTreaties();
        for (int c = 0; c < 8; ++c) {
            City(c).Set(CityField::troops, 1000 * (c + 1));
            City(c).Set(CityField::wounded, 0);
        }
    }
    void Layout(const std::array<int32_t, 8>& districts) {
        for (int c = 0; c < 8; ++c) Hold(c, districts[static_cast<std::size_t>(c)]);
        Relink();
    }
    // The cities whose entry of a table is non-zero.
    static std::vector<int32_t> Set(const std::array<int32_t, 40>& t) {
        std::vector<int32_t> out;
        for (int c = 0; c < 40; ++c)
            if (t[static_cast<std::size_t>(c)]) out.push_back(c);
        return out;
    }
};

// A behind-only city is behind an exposed city and neither exposed nor a
// rear-support city, as city sort key 12 reads the handed tables; out of
// range and without a manager it is none.
TEST_F(AiAnalysis, BehindOnlyCityByTheThreeTables) {
    struct Case {
        int32_t a, b, c;
        bool behindOnly;
    };
    const Case cases[] = {{0, 0, 0, false}, {0, 0, 1, true},  {1, 0, 1, false}, {0, 1, 1, false},
                          {1, 1, 1, false}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 0, 7, true}};
    for (const Case& k : cases) {
        Work().tableA[3] = k.a;
        Work().tableB[3] = k.b;
        Work().tableC[3] = k.c;
        SetAiCityWorkTables(Work().tableA, Work().tableB, Work().tableC);
        EXPECT_EQ(IsBehindOnlyCity(3, &manager), k.behindOnly) << k.a << k.b << k.c;
        EXPECT_EQ(EvaluateSortKey(*db, SortFamily::City, 3, 12) != 0, k.behindOnly) << k.a << k.b << k.c;
    }
    EXPECT_FALSE(IsBehindOnlyCity(3, nullptr));
    EXPECT_FALSE(IsBehindOnlyCity(-1, &manager));
    EXPECT_FALSE(IsBehindOnlyCity(40, &manager));
}

// Force 0 holds 0-3, force 1 holds 4-5, city 6 is unheld, force 2 holds 7
// with a treaty toward force 0 that ends within P489.
TEST_F(AiAnalysis, FrontExposedRearSupportAndBehindTables) {
    ParamScope p489(489, 3);
    Layout({0, 0, 0, 0, 1, 1, -1, 2});
    Treaty(0, 2, 2);
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    struct Row {
        const char* table;
        std::vector<int32_t> cities;
        std::vector<int32_t> expected;
    } rows[] = {
        {"front", Set(Work().hostileBorder), {3, 4}},
        // Exposed: fronts, next to the unheld city, or next to a treaty that ends soon.
        {"exposed", Set(Work().tableB), {0, 3, 4, 5, 7}},
        // City 3 is an isolated front (its own neighbour 2 is not exposed): 2
        // supports it; 5 has one own front neighbour but is exposed itself.
        {"rear support", Set(Work().tableA), {2}},
        {"behind front", Set(Work().behindFront), {2}},
        {"behind exposed", Set(Work().tableC), {1, 2}},
        {"attackable", Set(Work().attackableCount), {0, 3, 4, 7}},
    };
    for (const Row& r : rows) EXPECT_EQ(r.cities, r.expected) << r.table;
    EXPECT_EQ(Work().strongestAttackableTroops[3], 5000);
    EXPECT_EQ(Work().strongestAttackableTroops[0], 8000);
    EXPECT_EQ(Work().strongestAttackableTroops[5], 0);
    // The force sums cover every force, not only the analysed one.
    EXPECT_EQ(Work().forceFrontTroops[0], 4000);
    EXPECT_EQ(Work().forceFrontTroops[1], 5000);
    EXPECT_EQ(Work().forceAttackableTroops[0], 1000 + 4000);
    EXPECT_EQ(Work().forceAttackableTroops[2], 8000);
}

// Two adjacent fronts each have an exposed own neighbour: neither is isolated,
// and each counts one own front neighbour but is exposed itself.
TEST_F(AiAnalysis, FrontsBesideEachOtherGiveNoRearSupport) {
    Layout({1, 0, 0, 1, 1, 1, 1, 1});
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    EXPECT_EQ(Set(Work().hostileBorder), (std::vector<int32_t>{0, 1, 2, 3}));
    // Force 1's fronts 0 and 3 are isolated: its cities 7 and 4 support them.
    EXPECT_EQ(Set(Work().tableA), (std::vector<int32_t>{4, 7}));
    EXPECT_EQ(Set(Work().behindFront), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Set(Work().tableC), (std::vector<int32_t>{1, 2}));
}

// City 3 (a front next to force 1) also borders city 1, which lies next to
// the unheld city 0: 3 is not isolated, and city 2 supports it only because
// it has exactly one own front neighbour. Holding city 0 makes 3 isolated,
// and both its own neighbours support it.
TEST_F(AiAnalysis, RearSupportByOneFrontNeighbourOrByAnIsolatedFront) {
    City(3).Set(CityField::neighbours, 1, 2);
    City(1).Set(CityField::neighbours, 3, 2);
    Layout({-1, 0, 0, 0, 1, 1, 1, 1});
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    EXPECT_EQ(Work().hostileBorder[3], 1);
    EXPECT_EQ(Work().tableB[1], 1);
    // (Force 1's isolated front 4 is supported by its city 5.)
    EXPECT_EQ(Set(Work().tableA), (std::vector<int32_t>{2, 5}));
    Layout({0, 0, 0, 0, 1, 1, 1, 1});
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    EXPECT_EQ(Work().tableB[1], 0);
    EXPECT_EQ(Set(Work().tableA), (std::vector<int32_t>{1, 2, 5, 6}));
}

TEST_F(AiAnalysis, TopAndSecondAttackableStrength) {
    for (const bool bigFirst : {false, true}) {
        SCOPED_TRACE(bigFirst ? "larger neighbour first" : "larger neighbour second");
        // City 3 of force 0 lies between force 1 (city 2) and force 2 (city 4).
        Layout({0, 0, 1, 0, 2, 2, 2, 0});
        const int32_t first = Neighbour(3, 0);
        const int32_t second = Neighbour(3, 1);
        City(first).Set(CityField::troops, bigFirst ? 9000 : 5000);
        City(second).Set(CityField::troops, bigFirst ? 5000 : 9000);
        ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
        EXPECT_EQ(Work().attackableCount[3], 2);
        EXPECT_EQ(Work().topAttackableStrength[3], 9000);
        EXPECT_EQ(Work().secondAttackableStrength[3], 5000);
        EXPECT_EQ(Work().strongestAttackableTroops[3], 9000);
        // City 1 has one attackable neighbour (0 is its own): no second.
        EXPECT_EQ(Work().secondAttackableStrength[1], 0);
    }
}

TEST_F(AiAnalysis, CityWithoutDistrictIsNeitherFrontNorExposed) {
    Layout({0, 0, 0, 0, -1, 1, 1, 1});
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    EXPECT_EQ(Work().hostileBorder[4], 0);
    EXPECT_EQ(Work().tableB[4], 0);
    EXPECT_EQ(Work().tableB[3], 1);  // next to the unheld city
}

TEST_F(AiAnalysis, Kind5LevelTotalCountsBuiltResearchFacilitiesOfTheForce) {
    Layout({0, 0, 0, 0, 1, 1, 1, 1});
    City(1).Set(CityField::facilitySlotCount, 3);
    City(5).Set(CityField::facilitySlotCount, 3);
    auto put = [&](int32_t city, int32_t slot, int32_t design, int32_t state) {
        CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot));
        h.Set(HouseField::designId, design);
        h.Set(HouseField::buildState, state);
    };
    for (int s = 0; s < 12; ++s) {
        put(1, s, -1, 0);
        put(5, s, -1, 0);
    }
    const CHouseDesign* level3 = db->GetHouseDesignElement().GetByKindAndLevel(3, 5);
    const CHouseDesign* level1 = db->GetHouseDesignElement().GetByKindAndLevel(1, 5);
    ASSERT_NE(level3, nullptr);
    ASSERT_NE(level1, nullptr);
    put(1, 0, level3->GetId(), 1);
    put(1, 1, level1->GetId(), 2);
    put(1, 2, level1->GetId(), 0);  // not built
    put(1, 5, level1->GetId(), 1);  // beyond the used slots
    put(5, 0, level3->GetId(), 1);  // another force
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    EXPECT_EQ(Work().kind5LevelTotal, 3 + 1);
}

TEST_F(AiAnalysis, IncomingAmountsCountEachUnitOnceAndOnlyTargetsOfTheForce) {
    Layout({0, 0, 0, 0, 1, 1, 1, 1});
    std::vector<int32_t> own;
    for (int32_t city = 0; city < 4; ++city)
        for (int32_t i = 0; i < City(city).GetOfficerCount(CityOfficerList::Serving); ++i)
            own.push_back(City(city).GetOfficer(CityOfficerList::Serving, i)->GetId());
    ASSERT_GE(own.size(), 4u);
    const int32_t a = own[0], b = own[1], c = own[2], d = own[3];
    Person(a).Set(PersonField::location, 1);
    Person(b).Set(PersonField::location, 1);
    Person(c).Set(PersonField::location, 2);
    Person(d).Set(PersonField::location, 2);
    Relink();
    const std::array<int32_t, 7> goods{1, 2, 30, 40, 50, 60, 70};
    // Two members of one transport listed in city 1, carrying to city 3.
    db->GetActionUnitElement().GetActionUnit(0)->SetupTransport(std::array<int32_t, 5>{a, b, -1, -1, -1}, 500, 0, 1, 3, goods, 2, 0);
    // A transport towards a city of force 1 counts nowhere.
    db->GetActionUnitElement().GetActionUnit(1)->SetupTransport(std::array<int32_t, 5>{c, -1, -1, -1, -1}, 500, 0, 2, 4, goods, 2, 0);
    // A weapon maker with target 1 counts one at its own city.
    db->GetActionUnitElement().GetActionUnit(2)->SetupWithHouse(kCommandMakeWeapons, std::array<int32_t, 5>{d, -1, -1, -1, -1}, 0, 2, 1,
                                                               1, 0, 0, -1, 0, 0, 0);
    Relink();
    ASSERT_TRUE(City(1).IsServingHere(a) && City(1).IsServingHere(b)) << "unit members stay listed";
    Work().incoming[5][0] = 99;  // stale: cleared by the analysis
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Work().incoming[3][static_cast<std::size_t>(k)], goods[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Work().incoming[4][static_cast<std::size_t>(k)], 0);
    EXPECT_EQ(Work().incoming[2][1], 1);
    EXPECT_EQ(Work().incoming[2][0], 0);
    EXPECT_EQ(Work().incoming[5][0], 0);
}

// The analysis fills its rows by a city's place in the cities: a city record
// that holds another id (a database no load check passed) is analysed at its
// place, and no row outside the tables is written or read.
TEST_F(AiAnalysis, ACityRecordWithAnotherIdIsAnalysedAtItsPlace) {
    ParamScope p489(489, 3);
    Layout({0, 0, 0, 0, 1, 1, -1, 2});
    Treaty(0, 2, 2);
    const int32_t maker = City(2).GetOfficer(CityOfficerList::Serving, 0)->GetId();
    Person(maker).Set(PersonField::location, 2);
    db->GetActionUnitElement().GetActionUnit(2)->SetupWithHouse(
        kCommandMakeWeapons, std::array<int32_t, 5>{maker, -1, -1, -1, -1}, 0, 2, 1, 1, 0, 0, -1, 0, 0, 0);
    Relink();
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    const AiWorkRecord straight = Work();
    ASSERT_EQ(straight.incoming[2][1], 1);
    ASSERT_EQ(straight.attackableCount[3], 1);
    for (const uint32_t id : {45u, 127u, 63u}) {
        // City 2 (the analysed force's, with the weapon maker) and city 4 (a
        // neighbour of the front city 3) hold a foreign id.
        City(2).SetRaw(CityField::id, id);
        City(4).SetRaw(CityField::id, id);
        ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
        EXPECT_EQ(std::memcmp(&Work(), &straight, sizeof straight), 0) << "id " << id;
        City(2).SetRaw(CityField::id, 2);
        City(4).SetRaw(CityField::id, 4);
    }
}

TEST_F(AiAnalysis, TablesReachTheCitySortKeysAndNullInputsTouchNothing) {
    Layout({0, 0, 0, 0, 1, 1, -1, 2});
    Work().tableA[7] = 42;
    EXPECT_EQ(PrepareDistrictAi(&manager, nullptr), 0);
    EXPECT_EQ(PrepareDistrictAi(nullptr, &Force(0)), 0);
    EXPECT_EQ(Work().tableA[7], 42);
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    // City key 11 reads the rear-support table as it stands.
    Work().tableA[6] = 5;
    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::City, 6, 11), 5);
}

// --- the run -------------------------------------------------------------------------------------

struct RunLog {
    std::vector<std::string> entries;
    int32_t stopAtRun = -1;  // the run (counted from 0) that sets the game-state word
    int32_t runs = 0;
};
RunLog* g_log = nullptr;

class RecordingAlgo final : public CStrategyBaseAlgo {
public:
    explicit RecordingAlgo(int32_t index) : index_(index) {}
    int32_t Decide(IForceMap*) override {
        g_log->entries.push_back(std::to_string(GetDistrict() ? GetDistrict()->GetId() : -1) + ":" +
                                 std::to_string(index_));
        if (g_log->runs++ == g_log->stopAtRun) GetGame().SetGameState(1);
        if (advanceMs_) platform::AdvanceVirtualClock(advanceMs_);
        return 0;
    }
    uint32_t advanceMs_ = 0;

private:
    int32_t index_;
};

int g_frames = 0;
int CountFrame() {
    ++g_frames;
    return 0;
}

class AiRun : public AiWorld {
protected:
    AiRun() : AiWorld(10, 3) {}
    void SetUp() override {
        AiWorld::SetUp();
        g_log = &log;
        g_frames = 0;
        for (int i = 0; i < kStrategyAlgoCount; ++i) manager.SetAlgo(i, std::make_unique<RecordingAlgo>(i));
        manager.SetFrameStep(&CountFrame);
        GetGame().SetGameState(0);
    }
    void TearDown() override {
        GetGame().SetGameState(0);
        SetSpectatorMode(false);
        g_log = nullptr;
        AiWorld::TearDown();
    }
    RecordingAlgo& Algo(int i) { return *static_cast<RecordingAlgo*>(manager.GetAlgo(i)); }
    // Gives force 0 three districts of its own (0, 10 and 11) over cities 0-5.
    CForce& ThreeDistrictForce() {
        for (int d : {10, 11}) {
            District(d).Set(DistrictField::force, 0);
            District(d).Set(DistrictField::viceroy, City(0).GetOfficer(CityOfficerList::Serving, 0)->GetId());
        }
        for (int c = 0; c < 10; ++c) Hold(c, c < 2 ? 0 : c < 4 ? 10 : c < 6 ? 11 : 1);
        Relink();
        return Force(0);
    }
    RunLog log;
};

TEST_F(AiRun, StepOrderRunsPostingThreeTimesAndSkipsNullEntries) {
    for (int i = 0; i < kStrategyAlgoCount; ++i)
        if (i != 17 && i != 13 && i != 0) manager.SetAlgo(i, nullptr);
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    CForce& force = Force(1);
    ASSERT_EQ(force.GetDistrictCount(), 1);
    const int32_t d = force.GetDistricts()[0]->GetId();
    RunStrategyAlgos(&manager, &force, nullptr);
    const std::string p = std::to_string(d) + ":";
    EXPECT_EQ(log.entries, (std::vector<std::string>{p + "0", p + "17", p + "13", p + "17", p + "17"}));
    DisableAllStrategyAlgos(&manager);
    log.entries.clear();
    RunStrategyAlgos(&manager, &force, nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(AiRun, FullOrderOfTheTwentySixSteps) {
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    RunStrategyAlgos(&manager, &Force(1), nullptr);
    ASSERT_EQ(log.entries.size(), 26u);
    std::vector<int32_t> order;
    for (const std::string& e : log.entries) order.push_back(std::stoi(e.substr(e.find(':') + 1)));
    EXPECT_EQ(order, (std::vector<int32_t>{0, 17, 1, 2, 23, 20, 5, 6, 9, 11, 12, 10, 21, 22, 13, 14, 15, 16, 17, 7, 8,
                                           3, 4, 18, 17, 19}));
    std::vector<size_t> posting;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == 17) posting.push_back(i + 1);
    EXPECT_EQ(posting, (std::vector<size_t>{2, 19, 25}));
}

TEST_F(AiRun, GameStateInTheFirstDistrictLeavesOneStepForEachLaterDistrict) {
    CForce& force = ThreeDistrictForce();
    ASSERT_EQ(force.GetDistrictCount(), 3);
    log.stopAtRun = 2;  // the third step of the first district
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    RunStrategyAlgos(&manager, &force, nullptr);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(std::to_string(force.GetDistricts()[i]->GetId()) + ":");
    EXPECT_EQ(log.entries, (std::vector<std::string>{ids[0] + "0", ids[0] + "17", ids[0] + "1", ids[1] + "0",
                                                     ids[2] + "0"}));
}

TEST_F(AiRun, PlayerRulerDistrictIsSkippedButAnalysed) {
    Force(0).Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(Force(0).GetDistricts()[0]->IsRulerDistrict());
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    Work().hostileBorder.fill(7);
    RunStrategyAlgos(&manager, &Force(0), nullptr);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_NE(Work().hostileBorder[0], 7) << "the tables were refreshed";
    EXPECT_EQ(g_frames, 0);
}

TEST_F(AiRun, FrameRunsOnlyWhenMoreThan33MsHavePassed) {
    platform::VirtualClockScope clock(1000);
    for (int i = 0; i < kStrategyAlgoCount; ++i)
        if (i != 0 && i != 17) manager.SetAlgo(i, nullptr);
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    struct Case {
        uint32_t first, posting;
        int frames;
    } cases[] = {
        {33, 0, 0},   // exactly 33 ms after step 1: no frame
        {34, 0, 1},   // 34 ms: one frame, then the clock restarts
        {20, 14, 1},  // 20 + 14 = 34 by the second step
        {34, 34, 4},  // every step: steps 1, 2, 19 and 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.posting));
        g_frames = 0;
        Algo(0).advanceMs_ = c.first;
        Algo(17).advanceMs_ = c.posting;
        RunStrategyAlgos(&manager, &Force(1), nullptr);
        EXPECT_EQ(g_frames, c.frames);
    }
}

TEST_F(AiRun, ClockWrapStillMeasuresTheElapsedTime) {
    platform::VirtualClockScope clock(0xFFFFFFF0u);
    for (int i = 1; i < kStrategyAlgoCount; ++i) manager.SetAlgo(i, nullptr);
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    Algo(0).advanceMs_ = 40;  // crosses zero
    RunStrategyAlgos(&manager, &Force(1), nullptr);
    EXPECT_EQ(g_frames, 1);
}

TEST_F(AiRun, SpectatorModeMarksTheMapBusyDuringTheRunAndAnswersNoPlayer) {
    Force(0).Set(ForceField::isPlayer, 1);
    ASSERT_NE(GetPlayerForce(*db), nullptr);
    SetSpectatorModeQuery(&IsSpectatorMode);
    SetSpectatorMode(true);
    EXPECT_EQ(GetPlayerForce(*db), nullptr);
    EXPECT_EQ(GetPlayerDistrict(*db), nullptr);
    CRecordingForceMap map;
    std::vector<int> busyDuringRun;
    class BusyProbe final : public CStrategyBaseAlgo {
    public:
        BusyProbe(CRecordingForceMap& m, std::vector<int>& seen) : map_(m), seen_(seen) {}
        int32_t Decide(IForceMap*) override {
            seen_.push_back(map_.busy);
            return 0;
        }
        CRecordingForceMap& map_;
        std::vector<int>& seen_;
    };
    manager.SetAlgo(5, std::make_unique<BusyProbe>(map, busyDuringRun));
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    RunStrategyAlgos(&manager, &Force(1), &map);
    EXPECT_EQ(busyDuringRun, std::vector<int>{1});
    EXPECT_EQ(map.busy, 0);
    EXPECT_EQ(map.Names(), (std::vector<std::string>{"SetBusy", "SetBusy"}));
    SetSpectatorMode(false);
    EXPECT_NE(GetPlayerForce(*db), nullptr);
    CRecordingForceMap quiet;
    RunStrategyAlgos(&manager, &Force(1), &quiet);
    EXPECT_TRUE(quiet.calls.empty());
    SetSpectatorModeQuery(nullptr);
}

TEST_F(AiRun, NullManagerAndForceRunNothing) {
    ASSERT_EQ(EnableAllStrategyAlgos(nullptr), 0);
    RunStrategyAlgos(nullptr, &Force(1), nullptr);
    RunAiTurnAlgos(nullptr, &Force(1), nullptr);
    RunIdouAlgoForForce(nullptr, &Force(1));
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    RunStrategyAlgos(&manager, nullptr, nullptr);
    RunIdouAlgoForForce(&manager, nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(AiRun, TurnEnablesRunsAndDisables) {
    RunAiTurnAlgos(&manager, &Force(1), nullptr);
    EXPECT_EQ(log.entries.size(), 26u);
    for (int i = 0; i < kStrategyAlgoCount; ++i) EXPECT_EQ(manager.GetEnabledAlgo(i), nullptr);
    EXPECT_EQ(manager.GetAlgo(3)->GetManager(), &manager);
}

TEST_F(AiRun, IdouForForceRunsOnlyTheMovesInEveryDistrict) {
    CForce& force = ThreeDistrictForce();
    ASSERT_EQ(EnableAllStrategyAlgos(&manager), 1);
    log.stopAtRun = 0;  // the game-state word does not stop it
    RunIdouAlgoForForce(&manager, &force);
    ASSERT_EQ(log.entries.size(), 3u);
    for (const std::string& e : log.entries) EXPECT_EQ(e.substr(e.find(':') + 1), "13");
}

// The program's manager has an object at every index this build provides and
// none at the others; enabling links each to the manager.
TEST(AiManagerBuild, EnableTableHoldsEveryAlgorithm) {
    StrategyAiManager m;
    BuildAiManager(&m);
    ASSERT_EQ(EnableAllStrategyAlgos(&m), 1);
    for (int i = 0; i < kStrategyAlgoCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.GetEnabledAlgo(i), m.GetAlgo(i));
        if (m.GetAlgo(i)) {
            EXPECT_EQ(m.GetAlgo(i)->GetManager(), &m);
        }
    }
    // Built: prisoner disposal, dismissal, court ranks and stipend raises
    // (0, 1, 2, 4), rewards, secret plans, own-plan stratagems and research
    // (3, 7, 8, 9), sorties and punitive war (6, 23), the economy (13-19),
    // diplomacy (5, 10-12, 20-22): every algorithm.
    for (int i = 0; i < kStrategyAlgoCount; ++i) EXPECT_NE(m.GetAlgo(i), nullptr) << i;
    DisableAllStrategyAlgos(&m);
    for (int i = 0; i < kStrategyAlgoCount; ++i) EXPECT_EQ(m.GetEnabledAlgo(i), nullptr);
}

}  // namespace
