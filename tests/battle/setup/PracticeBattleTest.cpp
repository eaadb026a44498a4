// The practice battles over the sample world: each course's record as its
// table gives it (from the strategic screen and from the online mode), what
// the driver is handed (ruler slots, player side, not quick, practice), the
// refused courses and sides, every course fought to its end headless with the
// council (commentary on) and, when the player defends, the placement, the
// commentary opening each course with its hints, and
// nothing of the game changed by any of it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/battle/GiveUpScreen.h"
#include "tests/battle/MemoryReplaySink.h"
#include "tests/battle/SceneKit.h"
#include "battle/commands/ReplayFile.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleHarness.h"
#include "battle/setup/PracticeBattles.h"
#include "data/files/StateHash.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "rules/core/SharedQueries.h"
#include "tools/world/BattleMaps.h"

namespace practice_battle_test {

using namespace battle;

const std::map<int32_t, std::vector<uint8_t>>& PracticeBattleData() {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    return data;
}

// What the driver's scene held when the council opened, and the council's and
// placement's answers. The placement is the defender's automatic one.
class PracticeScenes final : public IBattleScenes {
public:
    CouncilAnswer RunCouncil(CBtlSceneManager& scene, BattleSetup& setup, int32_t) override {
        ++councils;
        atCouncil = scene.state;
        councilSetup = setup;
        CouncilAnswer a;
        a.fight = fight;
        a.commentary = 1;
        return a;
    }
    bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) override {
        ++deployments;
        if (!deploy || !headless.RunDeployment(scene, placed, ai)) return false;
        for (int e = 0; e < kBattleEntries; ++e) placedCodes[e] = placed.entryPlacement[e];
        return true;
    }
    bool fight = true, deploy = true;
    int councils = 0, deployments = 0;
    BattleState atCouncil;
    BattleSetup councilSetup{};
    std::array<int32_t, kBattleEntries> placedCodes{};
    HeadlessBattleScenes headless;
};

// The log lines written while fn runs.
template <class Fn>
std::string Logged(Fn fn) {
    const std::string folder = "/tmp/prac-setup-practice-log";
    std::filesystem::create_directories(folder);
    GetErrLog().Close();
    EXPECT_TRUE(GetErrLog().Open(folder, folder));
    fn();
    const std::string path = GetErrLog().GetPath();
    GetErrLog().Close();
    std::ifstream in(path, std::ios::binary);
    std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return logged;
}

struct UnitWant {
    int32_t entry, officer, troopClass, troops;
};
struct CourseWant {
    int32_t type, mapCode, playerSide, firstRulerSlot, lastRulerSlot;
    int32_t leader[2], plan[2], strategist[2], onlineStrategist[2];
    int32_t foreignAttacker;
    std::vector<UnitWant> units;
    std::vector<std::pair<int32_t, const char*>> names;
};

const std::vector<UnitWant> kOpeningWant = {{0, 1361, 1, 6000},  {1, 1362, 0, 5000},  {2, 1363, 2, 5000},
                                            {60, 1364, 1, 4000}, {61, 1365, 0, 3000}, {62, 1366, 2, 3000}};
const std::vector<CourseWant> kCourseWants = {
    {0, 45, 0, 0, -1, {1361, 1364}, {17, -1}, {1409, -1}, {-1, -1}, 0, kOpeningWant,
     {{0, SJ("味方")}, {10, SJ("敵")}}},
    {1, 9, 0, 0, -1, {1361, 1364}, {12, -1}, {1409, -1}, {-1, -1}, 0, kOpeningWant,
     {{0, SJ("味方")}, {10, SJ("敵")}}},
    {2, 15, 1, 10, 11, {1379, 1367}, {-1, 30}, {-1, 1409}, {-1, 1409}, 1,
     {{0, 1379, 15, 8000}, {1, 1380, 13, 7000}, {2, 1385, 16, 7000}, {3, 1391, 17, 8000}, {4, 1403, 14, 7000},
      {5, 1397, 12, 7000}, {60, 1367, 6, 6000}, {61, 1368, 5, 5000}, {62, 1369, 7, 5000}, {66, 1370, 10, 5000},
      {67, 1372, 11, 5000}, {68, 1371, 8, 5000}},
     {{0, SJ("敵")}, {10, SJ("味方")}, {11, SJ("味方")}}},
};

class PracticeBattleTest : public BattleWarWorld {
protected:
    static constexpr std::size_t kPracticeArena = 16u << 20;

    void SetUp() override {
        BattleWarWorld::SetUp();
        UseSampleWorld(SampleWorldOptions());
        UseBattleBalance();
        TestOptions() = BattleOptions{};
        SetBattleOptionsHooks([] { return TestOptions(); }, [](const BattleOptions& o) { TestOptions() = o; });
        resources.data = PracticeBattleData();
        SetBattleResources(&resources);
        SetBattleArenaBytes(kPracticeArena);
        SetBattleReplaySink(&sink);
        BattleReplayCounter() = 0;
        previousScenes_ = SetBattleScenes(&scenes);
        previousFactory_ = SetBattleScreenFactory(nullptr);
        GetWarBattleResults() = WarBattleResults{};
    }
    void TearDown() override {
        SetBattleScreenFactory(previousFactory_);
        SetBattleScenes(previousScenes_);
        SetBattleReplaySink(nullptr);
        SetBattleArenaBytes(0);
        SetBattleResources(nullptr);
        SetBattleOptionsHooks(nullptr, nullptr);
        GetWarBattleResults() = WarBattleResults{};
        BattleWarWorld::TearDown();
    }
    void UseSampleWorld(const WorldOptions& options) {
        db = std::make_unique<CGameData>();
        builder = std::make_unique<CWorldBuilder>(options);
        builder->Build(*db);
        db->ResetGameData();
    }
    // Takes the officer out of the world (his row names nobody any more).
    void Remove(int32_t officer) {
        CPerson& p = Person(officer);
        p.SetText(PersonField::givenName, "");
        p.SetText(PersonField::familyName, "");
        ASSERT_EQ(FindPerson(*db, officer), nullptr);
    }

    MemoryBattleResources resources;
    MemoryReplaySink sink;
    PracticeScenes scenes;

private:
    IBattleScenes* previousScenes_ = nullptr;
    BattleScreenFactory previousFactory_ = nullptr;
};

TEST_F(PracticeBattleTest, EachCoursesRecordIsItsTable) {
    for (const CourseWant& w : kCourseWants)
        for (const bool online : {false, true}) {
            SCOPED_TRACE(std::to_string(w.type) + (online ? " online" : ""));
            BattleSetup s;
            std::memset(&s, 0x5a, sizeof s);  // whatever the record held before
            ASSERT_TRUE(BuildPracticeBattleSetup(*db, s, w.type, online));
            EXPECT_EQ(s.kind, online ? 4 : 0);
            EXPECT_EQ(s.mapCode, w.mapCode);
            EXPECT_EQ(s.practiceType, w.type);
            EXPECT_EQ(s.foreignAttacker, w.foreignAttacker);
            EXPECT_EQ(s.version, 0) << "the driver sets it";
            for (int side = 0; side < 2; ++side) {
                SCOPED_TRACE(side);
                EXPECT_EQ(s.leader[side], w.leader[side]);
                EXPECT_EQ(s.secretPlan[side], w.plan[side]);
                EXPECT_EQ(s.strategist[side], online ? w.onlineStrategist[side] : w.strategist[side]);
                EXPECT_EQ(s.reserveTroops[side], 4000);
                EXPECT_EQ(s.sideFlags[side], 0);
                for (int v = 0; v < 22; ++v) EXPECT_EQ(s.forceValues[side][v], 0);
            }
            for (int slot = 0; slot < kBattleArmySlots; ++slot) {
                const char* want = "";
                for (const auto& [n, name] : w.names)
                    if (n == slot) want = name;
                EXPECT_STREQ(s.slotName[slot], want) << "slot " << slot;
            }
            for (int e = 0; e < kBattleEntries; ++e) {
                const UnitWant* unit = nullptr;
                for (const UnitWant& u : w.units)
                    if (u.entry == e) unit = &u;
                const BattleUnitEntry& entry = s.entries[e];
                if (!unit) {
                    EXPECT_EQ(entry.used, 0) << "entry " << e;
                    continue;
                }
                SCOPED_TRACE(e);
                EXPECT_EQ(entry.used, 1);
                EXPECT_EQ(entry.officer, unit->officer);
                EXPECT_EQ(entry.troopClass, unit->troopClass);
                EXPECT_EQ(entry.troops, unit->troops);
                EXPECT_EQ(entry.morale, 100);
                const CPerson& p = Person(unit->officer);
                EXPECT_EQ(entry.leadership, p.GetLeadership());
                EXPECT_EQ(entry.intelligence, p.GetIntelligence());
                EXPECT_EQ(std::string(entry.familyName, strnlen(entry.familyName, 5)).empty(), false);
            }
            for (int e = 0; e < kBattleEntries; ++e) EXPECT_EQ(s.entryPlacement[e], 0);
            for (int v = 0; v < kBattleFieldValues; ++v) EXPECT_EQ(s.fieldValue[v], 0);
            // The course the table holds for the driver.
            const PracticeCourse* course = FindPracticeCourse(w.type);
            ASSERT_NE(course, nullptr);
            EXPECT_EQ(course->playerSide, w.playerSide);
            EXPECT_EQ(course->firstRulerSlot, w.firstRulerSlot);
            EXPECT_EQ(course->lastRulerSlot, w.lastRulerSlot);
        }
}

TEST_F(PracticeBattleTest, TheSampleWorldHoldsEveryOfficerTheCoursesName) {
    for (const CourseWant& w : kCourseWants) {
        for (const UnitWant& u : w.units) EXPECT_NE(FindPerson(*db, u.officer), nullptr) << u.officer;
        EXPECT_NE(FindPerson(*db, 1409), nullptr) << "the strategist";
    }
    // The row the tribes leave free holds the strategist, who never appears in the game;
    // the other rows the courses name are the tribes' officers, who serve them.
    const CPerson* strategist = FindPerson(*db, 1409);
    ASSERT_NE(strategist, nullptr);
    EXPECT_FALSE(strategist->IsServing());
    EXPECT_GT(strategist->GetLeadership(), 0);
    for (const int32_t id : {1379, 1385, 1391, 1397, 1403, 1367, 1372}) {
        SCOPED_TRACE(id);
        const CPerson* p = FindPerson(*db, id);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsServing());
        EXPECT_GE(p->GetForeignForceId(), 0);
    }
    // Off, the world is as it was: the strategist's row is empty, and the option changes
    // nothing but the officers' and their troop units' records (the sample world's other
    // option, its treasures in play, is on in both).
    WorldOptions plainOptions = MapWorldOptions();
    plainOptions.treasuresInPlay = true;
    auto plain = std::make_unique<CGameData>();
    CWorldBuilder(plainOptions).Build(*plain);
    plain->ResetGameData();
    EXPECT_EQ(FindPerson(*plain, 1409), nullptr);
    const std::vector<StateBlockHash> with = StateBlockHashes(*db), without = StateBlockHashes(*plain);
    ASSERT_EQ(with.size(), without.size());
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < with.size(); ++i)
        if (with[i].hash != without[i].hash) differing.push_back(with[i].name);
    EXPECT_EQ(differing, (std::vector<std::string>{"CButaiElement", "CPersonElement"}));
}

// What the driver is handed: the council sees the scene begun with the course's
// ruler slots and player side, not quick, as a practice battle.
TEST_F(PracticeBattleTest, TheDriverRunsEachCourseOnItsSideAsAPracticeBattle) {
    for (const CourseWant& w : kCourseWants) {
        SCOPED_TRACE(w.type);
        scenes = PracticeScenes{};
        scenes.fight = false;  // the council is where the test looks; no battle after it
        sink.kept.clear();
        EXPECT_EQ(StartPracticeBattle(*db, w.type, false), 0);
        ASSERT_EQ(scenes.councils, 1);
        const BattleState& s = scenes.atCouncil;
        EXPECT_EQ(s.firstRulerSlot, w.firstRulerSlot);
        EXPECT_EQ(s.lastRulerSlot, w.lastRulerSlot);
        EXPECT_EQ(s.defaultPlayerSide, w.playerSide);
        EXPECT_EQ(s.playerSideMask, w.playerSide == 0 ? 1 : 2);
        EXPECT_EQ(s.quickAtStart, 0);
        EXPECT_EQ(s.practice, 1);
        EXPECT_EQ(s.kind, 0);
        EXPECT_EQ(s.practiceType, w.type);
        EXPECT_EQ(s.foreignAttacker, w.foreignAttacker);
        EXPECT_EQ(scenes.councilSetup.mapCode, w.mapCode);
        EXPECT_EQ(scenes.councilSetup.version, ::kBattleSetupVersion);
        EXPECT_EQ(scenes.deployments, 0) << "a council called off places nobody";
        EXPECT_TRUE(sink.kept.empty()) << "and fights no battle";
    }
}

TEST_F(PracticeBattleTest, ACourseOutsideTheTableIsRefusedWithALogLine) {
    for (const int32_t type : {-1, 3, 4, 1000}) {
        SCOPED_TRACE(type);
        scenes = PracticeScenes{};
        const uint64_t before = StateHash(*db);
        int32_t answer = -1;
        const std::string log = Logged([&] { answer = StartPracticeBattle(*db, type, false); });
        EXPECT_EQ(answer, 0);
        EXPECT_NE(log.find("no course " + std::to_string(type)), std::string::npos) << log;
        EXPECT_EQ(scenes.councils, 0) << "no battle begun";
        EXPECT_TRUE(sink.kept.empty());
        EXPECT_EQ(FindPracticeCourse(type), nullptr);
        BattleSetup s{};
        EXPECT_FALSE(BuildPracticeBattleSetup(*db, s, type, true));
        EXPECT_EQ(StateHash(*db), before);
    }
}

// A row naming nobody leaves its entry (or leader, or strategist) none; a side
// left with no unit at all is refused.
TEST_F(PracticeBattleTest, RowsNamingNobodyLeaveTheirEntriesEmptyAndAnEmptySideIsRefused) {
    // Without the strategist's row; of course 2's side 0 only 1380 is left.
    const std::vector<int32_t> side0Rows = {1379, 1385, 1391, 1397, 1403};
    UseSampleWorld(MapWorldOptions());
    for (const int32_t id : side0Rows) Remove(id);
    BattleSetup s;
    ASSERT_TRUE(BuildPracticeBattleSetup(*db, s, 2, false)) << "1380 still leads a unit of side 0";
    EXPECT_EQ(s.leader[0], -1) << "1379 is nobody";
    EXPECT_EQ(s.leader[1], 1367);
    EXPECT_EQ(s.strategist[1], -1) << "1409 is nobody";
    for (int e = 0; e < 6; ++e) EXPECT_EQ(s.entries[e].used, e == 1 ? 1 : 0) << e;
    EXPECT_EQ(s.entries[1].officer, 1380);
    for (const int e : {60, 61, 62, 66, 67, 68}) EXPECT_EQ(s.entries[e].used, 1) << e;
    ASSERT_TRUE(BuildPracticeBattleSetup(*db, s, 0, false));
    EXPECT_EQ(s.strategist[0], -1);
    EXPECT_EQ(s.leader[0], 1361);

    struct Row {
        int32_t type;
        std::vector<int32_t> removed;
        int32_t emptySide;
    } rows[] = {{0, {1364, 1365, 1366}, 1}, {1, {1361, 1362, 1363}, 0}, {2, {1379, 1380, 1385, 1391, 1397, 1403}, 0},
                {2, {1367, 1368, 1369, 1370, 1371, 1372}, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        UseSampleWorld(MapWorldOptions());
        for (const int32_t id : row.removed) Remove(id);
        scenes = PracticeScenes{};
        const uint64_t before = StateHash(*db);
        EXPECT_FALSE(BuildPracticeBattleSetup(*db, s, row.type, false));
        int32_t answer = -1;
        const std::string log = Logged([&] { answer = StartPracticeBattle(*db, row.type, false); });
        EXPECT_EQ(answer, 0);
        EXPECT_NE(log.find("no unit on side " + std::to_string(row.emptySide)), std::string::npos) << log;
        EXPECT_EQ(scenes.councils, 0);
        EXPECT_TRUE(sink.kept.empty());
        EXPECT_EQ(StateHash(*db), before);
    }
}

// Every course fought to its end headless: the council with the commentary, in
// course 2 the player's placement, the replay of the course written, and the
// game, the war results and the after-battle values untouched.
TEST_F(PracticeBattleTest, EachCourseIsFoughtToItsEndAndChangesNothing) {
    platform::VirtualClockScope clock{1000};
    for (const CourseWant& w : kCourseWants) {
        SCOPED_TRACE(w.type);
        scenes = PracticeScenes{};
        sink.kept.clear();
        WarBattleResults& r = GetWarBattleResults();
        r = WarBattleResults{};
        r.units[3].officer = 77;  // what the last war left
        r.secretPlan = {5, 6};
        const uint64_t before = StateHash(*db);
        const int32_t answer = StartPracticeBattle(*db, w.type, false);
        EXPECT_TRUE(answer == 0 || answer == 1);
        EXPECT_EQ(scenes.councils, 1);
        EXPECT_EQ(scenes.deployments, w.playerSide == 1 ? 1 : 0) << "the player places his units when he defends";
        ASSERT_EQ(sink.kept.size(), 1u) << "the battle ran to its end";
        ASSERT_GE(sink.bytes.size(), sizeof(BattleSetup));
        BattleSetup fought;
        std::memcpy(&fought, sink.bytes.data(), sizeof fought);
        EXPECT_EQ(fought.practiceType, w.type);
        EXPECT_EQ(fought.mapCode, w.mapCode);
        EXPECT_EQ(fought.version, ::kBattleSetupVersion);
        // The player's two armies got their places (the rest is the defender's AI's).
        for (const UnitWant& u : w.units)
            if (u.entry >= 60) {
                EXPECT_EQ(scenes.placedCodes[static_cast<std::size_t>(u.entry)] != 0, w.playerSide == 1) << u.entry;
            }
        EXPECT_EQ(StateHash(*db), before) << "no game record changed";
        EXPECT_EQ(r.fought, 0) << "no after-battle record";
        EXPECT_EQ(r.units[3].officer, 77);
        EXPECT_EQ(r.secretPlan, (std::array<int32_t, 2>{5, 6}));
        EXPECT_EQ(r.abandoned, 0);
        EXPECT_FALSE(BattleQuitFlag());
    }
}

// A shown battle without a display that looks at the scene every program frame: the
// guidance and the hints marked shown, and from the given frame on the battle handed to
// the computer.
struct GuidanceWatch {
    int32_t frames = 0;
    int32_t handOverAt = 40;
    int32_t guidanceFrames = 0;              // frames with the guidance on
    std::array<uint64_t, 2> shownAtFirst{};  // the hints shown when the first frame began
    std::array<uint64_t, 2> shownAtEnd{};    // and when the last one ended
};
GuidanceWatch* g_watch = nullptr;

class GuidanceWatchSession final : public IBattleScreenSession {
public:
    explicit GuidanceWatchSession(BattleHarness& harness) : harness_(harness) {}
    IBattleScenePresentation& Presentation() override { return shown_; }
    bool StepProgramFrame() override {
        GuidanceWatch& w = *g_watch;
        BattleState& s = harness_.Scene().state;
        if (w.frames++ == 0) w.shownAtFirst = s.hintsShown;
        if (s.guidance != 0) ++w.guidanceFrames;
        platform::AdvanceVirtualClock(100);
        if (w.frames == w.handOverAt) s.quick = 1;
        w.shownAtEnd = s.hintsShown;
        return true;
    }

private:
    BattleHarness& harness_;
    HeadlessScenePresentation shown_;
};
std::unique_ptr<IBattleScreenSession> GuidanceWatchScreen(CGameData&, BattleHarness& harness) {
    return std::make_unique<GuidanceWatchSession>(harness);
}

bool HintMarked(const std::array<uint64_t, 2>& mask, int32_t hint) {
    return ((mask[static_cast<std::size_t>(hint / 64)] >> (hint % 64)) & 1u) != 0;
}

// The council's commentary is the course's guidance: on, the battle opens with its
// course's hints shown; off, the same course shows none from its start to its end.
TEST_F(PracticeBattleTest, TheCouncilsCommentaryOpensEachCourseWithItsHints) {
    struct Row {
        int32_t type, firstHint, lastHint;
    } rows[] = {{0, 0, 8}, {1, 30, 33}, {2, 53, 56}};
    platform::VirtualClockScope clock{1000};
    SetBattleScreenFactory(&GuidanceWatchScreen);
    for (const Row& row : rows)
        for (const bool commentary : {true, false}) {
            SCOPED_TRACE(std::to_string(row.type) + (commentary ? " commentary on" : " commentary off"));
            // A council that answers with or without the commentary.
            class Council final : public IBattleScenes {
            public:
                explicit Council(bool on) : on_(on) {}
                CouncilAnswer RunCouncil(CBtlSceneManager&, BattleSetup&, int32_t) override {
                    CouncilAnswer a;
                    a.commentary = on_ ? 1 : 0;
                    return a;
                }
                bool RunDeployment(CBtlSceneManager& scene, BattleSetup& placed, const BtlAlgoManager& ai) override {
                    return headless_.RunDeployment(scene, placed, ai);
                }

            private:
                bool on_;
                HeadlessBattleScenes headless_;
            } council(commentary);
            IBattleScenes* previous = SetBattleScenes(&council);
            GuidanceWatch watch;
            g_watch = &watch;
            sink.kept.clear();
            const uint64_t before = StateHash(*db);
            StartPracticeBattle(*db, row.type, false);
            g_watch = nullptr;
            SetBattleScenes(previous);
            ASSERT_EQ(sink.kept.size(), 1u) << "the course was fought to its end";
            ASSERT_GE(watch.frames, watch.handOverAt);
            EXPECT_EQ(StateHash(*db), before);
            if (!commentary) {
                EXPECT_EQ(watch.guidanceFrames, 0);
                EXPECT_EQ(watch.shownAtEnd, (std::array<uint64_t, 2>{})) << "no hint in a battle without guidance";
                continue;
            }
            EXPECT_EQ(watch.guidanceFrames, watch.frames) << "the guidance stays on through the battle";
            for (int32_t h = 0; h < 80; ++h) {
                const bool opening = h >= row.firstHint && h <= row.lastHint;
                EXPECT_EQ(HintMarked(watch.shownAtFirst, h), opening) << "hint " << h << " before the first frame";
                if (opening) {
                    EXPECT_TRUE(HintMarked(watch.shownAtEnd, h)) << h;
                }
            }
        }
    SetBattleScreenFactory(nullptr);
}

// Started from the online mode, a course is fought as the online kind, without the
// strategist the strategic game's course gives the player, and changes nothing either.
TEST_F(PracticeBattleTest, ACourseFromTheOnlineModeIsFoughtWithoutThePlayersStrategist) {
    platform::VirtualClockScope clock{1000};
    for (const CourseWant& w : kCourseWants) {
        SCOPED_TRACE(w.type);
        scenes = PracticeScenes{};
        sink.kept.clear();
        const uint64_t before = StateHash(*db);
        const int32_t answer = StartPracticeBattle(*db, w.type, true);
        EXPECT_TRUE(answer == 0 || answer == 1);
        ASSERT_EQ(scenes.councils, 1);
        EXPECT_EQ(scenes.atCouncil.kind, 4);
        EXPECT_EQ(scenes.atCouncil.practice, 1);
        ASSERT_EQ(sink.kept.size(), 1u) << "the battle ran to its end";
        ASSERT_GE(sink.bytes.size(), sizeof(BattleSetup));
        BattleSetup fought;
        std::memcpy(&fought, sink.bytes.data(), sizeof fought);
        EXPECT_EQ(fought.kind, 4);
        EXPECT_EQ(fought.strategist[0], w.onlineStrategist[0]);
        EXPECT_EQ(fought.strategist[1], w.onlineStrategist[1]);
        EXPECT_EQ(StateHash(*db), before);
        EXPECT_EQ(GetWarBattleResults().fought, 0);
    }
}

TEST_F(PracticeBattleTest, APlacementLeftWithoutADecisionFightsNoBattle) {
    scenes.deploy = false;
    const uint64_t before = StateHash(*db);
    int32_t answer = -1;
    const std::string log = Logged([&] { answer = StartPracticeBattle(*db, 2, false); });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(scenes.councils, 1);
    EXPECT_EQ(scenes.deployments, 1);
    EXPECT_TRUE(sink.kept.empty()) << "no battle";
    EXPECT_NE(log.find("course 2 was not set up"), std::string::npos) << log;
    EXPECT_EQ(StateHash(*db), before);
}

// The player's turn's request runs the course from the strategic screen and
// answers the quit flag, which a battle given up raises.
TEST_F(PracticeBattleTest, TheRequestedBattleRunsTheCourseAndAnswersTheQuitFlag) {
    platform::VirtualClockScope clock{1000};
    GetWarBattleResults().abandoned = 1;  // a flag an earlier battle left
    EXPECT_FALSE(RunRequestedBattle(*db, 1));
    ASSERT_EQ(sink.kept.size(), 1u);
    BattleSetup fought;
    std::memcpy(&fought, sink.bytes.data(), sizeof fought);
    EXPECT_EQ(fought.practiceType, 1);
    EXPECT_EQ(fought.kind, 0) << "from the strategic screen";
    EXPECT_EQ(fought.strategist[0], 1409);
    EXPECT_FALSE(RunRequestedBattle(*db, 7)) << "a refused course asks for nothing";
    EXPECT_EQ(sink.kept.size(), 1u);
    // Given up on the screen: the title is asked for, and still nothing changed.
    GiveUpScript script;
    script.giveUpAt = 120;  // after the course's opening guidance, while the battle runs
    script.handOverAt = -1;
    g_giveUp = &script;
    SetBattleScreenFactory(&GiveUpFactory);
    const uint64_t before = StateHash(*db);
    EXPECT_TRUE(RunRequestedBattle(*db, 0));
    EXPECT_EQ(script.frames, 120) << "the battle ends in the frame it was given up";
    EXPECT_GT(script.ticksAtGiveUp, 0) << "given up while it ran";
    g_giveUp = nullptr;
    EXPECT_TRUE(BattleQuitFlag());
    EXPECT_EQ(StateHash(*db), before);
    EXPECT_EQ(GetWarBattleResults().fought, 0);
    SetBattleScreenFactory(nullptr);
}

}  // namespace practice_battle_test
