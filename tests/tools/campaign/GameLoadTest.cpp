// The program's load on whole games of the standard world, with the program's
// rules, AI turn and session: a save loaded into another running game
// replaces it whole and plays on as the game it came from; a refused save
// changes nothing; a reload (game state 4) takes the same path.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/driver/BattleDriver.h"
#include "data/files/SaveDataFile.h"
#include "data/files/StateHash.h"
#include "rules/core/SharedRandom.h"
#include "rules/sorting/SortKeys.h"
#include "startup/SaveSlots.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/CityView.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/WarPhases.h"
#include "tests/tools/campaign/CampaignWorld.h"
#include "tests/FileBytes.h"

namespace {

using testfiles::ReadAll;
using testfiles::WriteAll;

bool SameWorkRecord(const AiWorkRecord& a, const AiWorkRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Some facility slot of the city view is marked as at work.
bool AnyFacilityWorkFlag() {
    for (int32_t slot = 0; slot < kFacilityWorkSlots; ++slot)
        if (GetFacilityWorkFlag(slot)) return true;
    return false;
}

// Stops the session after `stopAfter` months; saves into `saveSlot` (when >= 0)
// after that month as the player's save between months would; can ask for a
// reload (game state 4) after the month `reloadAfter`.
class LoadObserver final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData& db, int32_t) override {
        ++done;
        hashes.push_back(StateHash(db));
        if (done == reloadAfter) {
            SetGameStateRestart(reloadValue);
            return true;
        }
        if (done < stopAfter) return true;
        if (saveSlot >= 0) saved = SaveGameToSlot(saveSlot);
        return false;
    }
    int32_t done = 0;
    int32_t stopAfter = 1;
    int32_t saveSlot = -1;
    int32_t reloadAfter = -1;
    int32_t reloadValue = 0;
    SaveSlotResult saved = SaveSlotResult::BadSlot;
    std::vector<uint64_t> hashes;
};

class GameLoadTest : public CampaignWorld {
protected:
    void SetUp() override {
        CampaignWorld::SetUp();
        savedServices_ = GetStrategySessionServices();
        savedStart_ = GetSessionStart();
        savedName_ = GetSaveToLoad();
        InstallStrategySession();
        InstallGameLoad();
    }
    void TearDown() override {
        SetStrategySessionServices(savedServices_);
        SetSessionStart(savedStart_);
        SetSaveToLoad(savedName_);
        ForgetPreviousGame();
        CampaignWorld::TearDown();
    }
    // A new game of this seed played through the installed session for
    // `months` months, saved into `saveSlot` after the last when asked.
    std::vector<uint64_t> Play(int32_t seed, int32_t months, int32_t saveSlot = -1) {
        NewGame(seed);
        return PlayOn(months, saveSlot);
    }
    // The running game played on through the installed session.
    std::vector<uint64_t> PlayOn(int32_t months, int32_t saveSlot = -1) {
        LoadObserver observer;
        observer.stopAfter = months;
        observer.saveSlot = saveSlot;
        StrategySessionServices s = savedServices_;
        s.observer = &observer;
        SetStrategySessionServices(s);
        RunInstalledStrategySession();
        GetGame().SetGameState(0);
        SetStrategySessionServices(savedServices_);
        if (saveSlot >= 0) {
            EXPECT_EQ(observer.saved, SaveSlotResult::Ok);
        }
        return observer.hashes;
    }
    std::string SlotPath(int slot) const { return folders_.SaveFolder() + "/" + SaveSlotFileName(slot); }

    // Run-time state a game leaves outside the database, set to values no fresh
    // program holds.
    static void PlantLeftovers() {
        StrategyAiManager* manager = GetStrategyAiManager();
        ASSERT_NE(manager, nullptr);
        manager->WorkRecord().tableA[5] = 77;
        manager->WorkRecord().incoming[3][2] = 900;
        manager->WorkRecord().plan9Chosen = 1;
        GetSortState().refs.city = 9;
        GetSortState().personScoreA[3] = 55;
        GetLastAfterBattleRecord().side0Won = 1;
        GetLastAfterBattleRecord().playerSide = 1;
        battle::GetWarBattleResults().fought = 1;
        battle::GetWarBattleResults().rout = 1;
        SetSharedRandomState(12345);
        SetFacilityWorkFlag(kLeftoverWorkSlot, true);
    }
    static constexpr int32_t kLeftoverWorkSlot = 7;

    StrategySessionServices savedServices_;
    SessionStart savedStart_ = SessionStart::NewGame;
    std::string savedName_;
};

// A save of one game loaded while another game runs: nothing of the running
// game is left (AI work record, sort scores, the last battle, the generator)
// and the loaded game plays on month for month as it did straight.
TEST_F(GameLoadTest, ALoadIntoARunningGameReplacesItWhole) {
    constexpr int32_t kSeed = 21;
    const std::vector<uint64_t> straight = Play(kSeed, 5);
    ASSERT_EQ(straight.size(), 5u);
    ASSERT_EQ(Play(kSeed, 2, 4).size(), 2u);

    // Another game runs meanwhile and leaves its state behind.
    const std::vector<uint64_t> other = Play(33, 3);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_FALSE(SameWorkRecord(GetStrategyAiManager()->WorkRecord(), AiWorkRecord{}))
        << "the other game's AI left its analysis";
    PlantLeftovers();
    SetSessionStart(SessionStart::NewGame);

    SetSaveToLoad(SaveSlotFileName(4));
    ASSERT_TRUE(GetGameFlowHooks().loadGame());
    EXPECT_EQ(GetLastGameLoadResult(), GameLoadResult::Ok);
    EXPECT_EQ(StateHash(GetGameData()), straight[1]);
    EXPECT_EQ(GetSessionStart(), SessionStart::LoadedBetweenMonths) << "a save between months";
    EXPECT_TRUE(SameWorkRecord(GetStrategyAiManager()->WorkRecord(), AiWorkRecord{}));
    EXPECT_EQ(GetSortState().refs.city, -1);
    EXPECT_EQ(GetSortState().personScoreA[3], 0);
    EXPECT_EQ(GetLastAfterBattleRecord().side0Won, 0);
    EXPECT_EQ(GetLastAfterBattleRecord().playerSide, 0);
    EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    EXPECT_EQ(battle::GetWarBattleResults().rout, 0);
    EXPECT_EQ(GetSharedRandomState(), 1u);
    EXPECT_FALSE(AnyFacilityWorkFlag()) << "the city view's work flags wait for the loaded game's month";

    EXPECT_EQ(PlayOn(3), std::vector<uint64_t>(straight.begin() + 2, straight.end()));
}

// A new game starts without the work flags the game before it took; its
// month takes its own.
TEST_F(GameLoadTest, ANewGameForgetsTheFacilityWorkFlagsAndItsMonthTakesItsOwn) {
    Play(21, 1);
    PlantLeftovers();
    ASSERT_TRUE(AnyFacilityWorkFlag());
    NewGame(21);
    EXPECT_FALSE(AnyFacilityWorkFlag());
    // A facility of the new game under construction is marked once its first month begins.
    CHouse* building = nullptr;
    for (uint32_t slot = 0; slot < kFacilityWorkSlots && !building; ++slot) {
        CHouse* h = GetGameData().GetHouseElement().GetHouse(slot);
        if (h && !h->IsEmpty()) building = h;
    }
    ASSERT_NE(building, nullptr);
    building->Set(HouseField::buildState, 0);
    const int32_t slot = building->Get(HouseField::slotIndex);
    ASSERT_TRUE(building->IsUnbuilt());
    PlayOn(1);
    EXPECT_TRUE(GetFacilityWorkFlag(slot)) << "a facility under construction as the month began is marked";
}

// With no name given the hooks take the newest save slot, as the load screen marks it.
TEST_F(GameLoadTest, WithoutANameTheNewestSlotIsLoaded) {
    ASSERT_EQ(Play(5, 1, 7).size(), 1u);
    const std::vector<uint64_t> second = Play(5, 2, 2);
    ASSERT_EQ(second.size(), 2u);
    // Slot 2 was written last, whatever the file times' resolution: make slot 7 older.
    const std::vector<uint8_t> old = ReadAll(SlotPath(7));
    std::filesystem::last_write_time(SlotPath(7), std::filesystem::last_write_time(SlotPath(2)) -
                                                      std::chrono::hours(1));
    Play(9, 1);
    SetSaveToLoad("");
    ASSERT_TRUE(LoadChosenGame());
    EXPECT_EQ(StateHash(GetGameData()), second[1]);
    EXPECT_EQ(ReadAll(SlotPath(7)), old);
}

struct RefusalCase {
    const char* what;
    std::string name;                       // the save asked for
    void (*spoil)(std::vector<uint8_t>&);   // what happens to a good save first (null: no file)
    GameLoadResult expected;
};

// A refused save leaves the running game, its run-time state and the
// session's start exactly as they were, and says why.
TEST_F(GameLoadTest, ARefusedSaveLeavesTheRunningGameAsItWas) {
    const RefusalCase cases[] = {
        {"missing", "SaveDat_09.VXR", nullptr, GameLoadResult::Missing},
        {"a byte of the body changed", "SaveDat_10.VXR",
         [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x40; }, GameLoadResult::Damaged},
        {"cut short", "SaveDat_11.VXR", [](std::vector<uint8_t>& b) { b.resize(b.size() - 100); },
         GameLoadResult::Damaged},
        {"another version", "SaveDat_12.VXR", [](std::vector<uint8_t>& b) { b[16] = 11; },
         GameLoadResult::WrongVersion},
        {"not a save", "Notes.txt", [](std::vector<uint8_t>& b) { b.assign(300, 'x'); }, GameLoadResult::NotASave},
        {"empty file", "Empty.vxr", [](std::vector<uint8_t>& b) { b.clear(); }, GameLoadResult::NotASave},
        {"a scenario that does not exist", "SaveDat_13.VXR", [](std::vector<uint8_t>& b) { b[184] = 200; },
         GameLoadResult::ScenarioFailed},
        {"a folder above", "../SaveDat_03.VXR", nullptr, GameLoadResult::BadName},
        {"an absolute path", "/tmp/SaveDat_03.VXR", nullptr, GameLoadResult::BadName},
        {"a folder below", "sub/SaveDat_03.VXR", nullptr, GameLoadResult::BadName},
        {"a Windows folder", "sub\\SaveDat_03.VXR", nullptr, GameLoadResult::BadName},
        {"a drive", "C:SaveDat_03.VXR", nullptr, GameLoadResult::BadName},
        {"two dots", "..", nullptr, GameLoadResult::BadName},
        {"no name", "", nullptr, GameLoadResult::BadName},
        {"a control character", std::string("Save\nDat"), nullptr, GameLoadResult::BadName},
        {"too long", std::string(300, 'a'), nullptr, GameLoadResult::BadName},
    };
    const uint64_t atSave = Play(21, 2, 3).back();
    const std::vector<uint8_t> good = ReadAll(SlotPath(3));
    ASSERT_GT(good.size(), 1000u);
    // The game goes on after the save (a month with its month end).
    SetSessionStart(SessionStart::LoadedBetweenMonths);
    PlayOn(1);
    const uint64_t running = StateHash(GetGameData());
    ASSERT_NE(running, atSave);
    PlantLeftovers();
    const AiWorkRecord work = GetStrategyAiManager()->WorkRecord();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.spoil) {
            std::vector<uint8_t> bytes = good;
            c.spoil(bytes);
            WriteAll(folders_.SaveFolder() + "/" + c.name, bytes);
        }
        SetSessionStart(SessionStart::LoadedInTurn);
        EXPECT_EQ(LoadSavedGame(c.name), c.expected);
        EXPECT_EQ(StateHash(GetGameData()), running) << "the running game changed";
        EXPECT_EQ(GetSessionStart(), SessionStart::LoadedInTurn);
        EXPECT_TRUE(SameWorkRecord(GetStrategyAiManager()->WorkRecord(), work)) << "the running AI state was lost";
        EXPECT_EQ(GetSortState().refs.city, 9);
        EXPECT_EQ(GetSharedRandomState(), 12345u);
        EXPECT_TRUE(GetFacilityWorkFlag(kLeftoverWorkSlot));
        // The hooks answer the same, and the game flow is told no game was loaded
        // (no name at all makes them take the newest slot instead).
        if (c.name.empty()) continue;
        SetSaveToLoad(c.name);
        EXPECT_FALSE(GetGameFlowHooks().loadGame());
        EXPECT_EQ(GetLastGameLoadResult(), c.expected);
        EXPECT_NE(std::string(DescribeGameLoadResult(c.expected)), DescribeGameLoadResult(GameLoadResult::Ok));
    }
    // The good save still loads.
    SetSaveToLoad(SaveSlotFileName(3));
    EXPECT_TRUE(GetGameFlowHooks().loadGame());
    EXPECT_EQ(StateHash(GetGameData()), atSave);
}

// Game state 4 asks the game flow to load again: the reload takes the chosen
// save and play goes on from it as the straight game; a restart value outside
// 0-8 is refused and the game flow returns to the title.
TEST_F(GameLoadTest, AReloadPlaysOnFromTheChosenSave) {
    const std::vector<uint64_t> straight = Play(21, 4);
    Play(21, 2, 6);
    SetSaveToLoad(SaveSlotFileName(6));

    // Another game asks for a reload after its first month.
    NewGame(33);
    LoadObserver observer;
    observer.reloadAfter = 1;
    observer.stopAfter = 3;  // the month of the reload, then two of the loaded game
    StrategySessionServices s = GetStrategySessionServices();
    s.observer = &observer;
    SetStrategySessionServices(s);
    RunStrategicPlay();
    ASSERT_EQ(observer.hashes.size(), 3u);
    EXPECT_EQ(observer.hashes[1], straight[2]);
    EXPECT_EQ(observer.hashes[2], straight[3]);

    // Restart values the load screen would refuse: nothing is loaded.
    for (const int32_t value : {-1, 9}) {
        NewGame(33);
        const uint64_t running = StateHash(GetGameData());
        EXPECT_FALSE(GetGameFlowHooks().restartFromLoad(value)) << value;
        EXPECT_EQ(StateHash(GetGameData()), running);
    }
    EXPECT_TRUE(GetGameFlowHooks().restartFromLoad(8));
    EXPECT_EQ(StateHash(GetGameData()), straight[1]);
}

}  // namespace
