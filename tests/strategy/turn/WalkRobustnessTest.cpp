// Units come from saves: every walk must end and keep the records whole
// whatever the unit table holds, and the same state must always give the same
// records, also across a save and a load between two months. Run on the
// standard world with the program's rule operations installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/ActionUnit.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "data/SaveDataFile.h"
#include "rules/forces/Distances.h"
#include "rules/core/GameRules.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SmallRules.h"
#include "strategy/turn/CommandActions.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/world/WorldFolders.h"
#include "ui/MessageService.h"
#include "tests/rules/SaveBodyBytes.h"

namespace {

class WalkRobustness : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        oldRecordHooks = GetRecordHooks();
        InstallGameRules();  // every rule operation the program installs
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        oldFormatter = SetRuleRequestFormatter([](const RuleRequest& r) { return std::to_string(r.messageId); });
        oldHandler = SetMissingRuleHookHandler([](const char*) {});
    }
    void TearDown() override {
        SetRuleRequestFormatter(oldFormatter);
        SetMissingRuleHookHandler(oldHandler);
        SetRecordHooks(oldRecordHooks);
        RelinkedWorld::TearDown();
    }
    // Every walk of every force, then the month end's collections.
    void RunEveryWalk(CommandActionTable& table) {
        for (int32_t f = 0; f < 40; ++f) {
            table.arrivalsOnly = 1;
            ExecuteDueUnitCommands(table, *db, f, nullptr);
            table.arrivalsOnly = 0;
            ExecuteDueUnitCommands(table, *db, f, nullptr);
            ExecuteDueDistrictCommands(table, *db, f, nullptr);
            CompleteForceMovesNow(table, *db, f);
        }
        ExecuteCollectGoldCommands(table, *db);
        ExecuteCollectFoodCommands(table, *db);
    }
    // The bytes of the records the walks write.
    std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> out;
        auto add = [&](auto& element) {
            for (uint32_t i = 0; i < std::remove_reference_t<decltype(element)>::kCapacity; ++i) {
                const uint8_t* r = element.RecordBytes(i);
                out.insert(out.end(), r, r + std::remove_reference_t<decltype(element)>::kRecordBytes);
            }
        };
        add(db->GetActionUnitElement());
        add(db->GetPersonElement());
        add(db->GetCityElement());
        add(db->GetDistrictElement());
        add(db->GetForceElement());
        add(db->GetResultElement());
        add(db->GetHouseElement());
        return out;
    }
    // Units of the walked kinds with members, targets and turns drawn at random
    // (every field within its width, not within its range).
    void ScrambleUnits(uint32_t seed, bool anyBytes) {
        std::mt19937 rnd(seed);
        CActionUnitElement& units = db->GetActionUnitElement();
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            uint8_t* r = units.RecordBytes(u);
            for (uint32_t b = 0; b < CActionUnitElement::kRecordBytes; ++b) r[b] = static_cast<uint8_t>(rnd());
            if (anyBytes) continue;
            CActionUnit& unit = *units.GetActionUnit(u);
            unit.Set(ActionUnitField::command, static_cast<int32_t>(rnd() % 15));
            for (int m = 0; m < 5; ++m) unit.Set(ActionUnitField::members, m == 0 || rnd() % 3 == 0 ? static_cast<int32_t>(rnd() % 400) : -1, m);
            unit.Set(ActionUnitField::district, static_cast<int32_t>(rnd() % 45));
            unit.Set(ActionUnitField::homeCity, static_cast<int32_t>(rnd() % 41));
            unit.Set(ActionUnitField::target, static_cast<int32_t>(rnd() % 80));
            unit.Set(ActionUnitField::turnsLeft, static_cast<int32_t>(rnd() % 4));
        }
    }

    // Units as orders make them: each serving officer in a city leads one,
    // from his own city, kinds 2-13 in turn, with targets and turns spread.
    int32_t FillUnitsAsOrdered() {
        int32_t n = 0;
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p) {
            const CPerson& o = *db->GetPersonElement().GetPerson(p);
            if (!o.IsValid() || !o.IsServing() || !o.IsInCity() || o.HasActionUnit()) continue;
            CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
            if (!unit) break;
            const std::array<int32_t, 5> members{static_cast<int32_t>(p), -1, -1, -1, -1};
            const std::array<int32_t, 5> houses{-1, -1, -1, -1, -1};
            unit->Setup(2 + n % 12, members, o.Get(PersonField::district), o.GetCityId(), (n * 7) % 40, n % 4, 0, 0,
                        0, houses, 0, 0, 0);
            ++n;
        }
        return n;
    }

    RuleRequestFormatter oldFormatter = nullptr;
    MissingRuleHookHandler oldHandler = nullptr;
    RecordHooks oldRecordHooks;
};

TEST_F(WalkRobustness, RandomUnitBytesEndEveryWalkWithWholeRecords) {
    for (const bool anyBytes : {true, false}) {
        BuildWorld(StandardWorldOptions(), true);
        ScrambleUnits(anyBytes ? 7u : 11u, anyBytes);
        // The officer records whole before the walks stay whole.
        std::vector<uint32_t> whole;
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            if (CheckPersonRecord(db->GetPersonElement().RecordBytes(p), nullptr)) whole.push_back(p);
        ASSERT_GT(whole.size(), 300u);
        CommandActionTable table;
        RunEveryWalk(table);
        for (const uint32_t p : whole) {
            std::string why;
            EXPECT_TRUE(CheckPersonRecord(db->GetPersonElement().RecordBytes(p), &why)) << p << ": " << why;
        }
        for (uint32_t c = 0; c < 40; ++c) {
            const int32_t troops = db->GetCityElement().GetCity(c)->Get(CityField::troops);
            EXPECT_TRUE(troops >= 0 && troops <= 999999) << c;
        }
    }
}

TEST_F(WalkRobustness, TheSameStateGivesTheSameRecords) {
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run) {
        BuildWorld(StandardWorldOptions(), true);
        Force(0).Set(ForceField::isPlayer, 1);
        ScrambleUnits(23u, false);
        CommandActionTable table;
        RunEveryWalk(table);
        if (run == 0)
            first = Snapshot();
        else
            EXPECT_TRUE(first == Snapshot());
    }
}

// The bytes a save would hold: every block of the save body.
std::vector<uint8_t> SaveBodyOf(CGameData& data) {
    SaveBlockList blocks;
    data.CollectSaveBlocks(blocks);
    std::vector<uint8_t> out;
    for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
    return out;
}

// Month one's walks, a save, a load into a fresh database of the same
// scenario (as the program loads), month two's walks: the same save body as
// month two's walks straight after month one's (and its save).
TEST_F(WalkRobustness, ASaveAndLoadBetweenTwoMonthsChangesNothing) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    const auto monthOne = [&] {
        BuildWorld(StandardWorldOptions(), true);
        Force(0).Set(ForceField::isPlayer, 1);
        ASSERT_GT(FillUnitsAsOrdered(), 150);
        db->GetProgressRecord()[0] = 4;
        CommandActionTable table;
        RunEveryWalk(table);
    };
    const auto monthTwo = [&] {
        db->GetProgressRecord()[0] = 5;  // the next month's draws
        CommandActionTable table;        // the player's turn starts the month's table afresh
        RunEveryWalk(table);
    };
    // A save marks the body's format and changes nothing else: both runs save.
    const auto save = [&](const char* name) {
        CSaveDataFile file;
        if (!CreateSaveFile(name, file)) return false;
        const bool blocks = db->SaveGameData(file);
        return FinishSaveFile(file) && blocks;
    };
    monthOne();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save("SaveDat_04.VXR"));
    monthTwo();
    const std::vector<uint8_t> straight = SaveBodyOf(*db);

    monthOne();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save("SaveDat_03.VXR"));
    const std::vector<uint8_t> saved = SaveBodyOf(*db);
    BuildWorld(StandardWorldOptions(), true);  // the scenario, before the save is read
    ASSERT_FALSE(SaveBodyOf(*db) == saved);
    {
        CSaveDataFile file;
        ASSERT_TRUE(OpenSaveFile(file, "SaveDat_03.VXR"));
        const LoadResult r = db->LoadGameData(file);
        CloseSaveFile(file);
        ASSERT_EQ(r, LoadResult::Ok);
    }
    db->ResetGameData();
    ASSERT_TRUE(SaveBodyOf(*db) == saved);
    EXPECT_FALSE(straight == saved);  // month two's walks changed the game
    monthTwo();
    const std::vector<uint8_t> reloaded = SaveBodyOf(*db);
    ASSERT_EQ(reloaded.size(), straight.size());
    const std::size_t firstDiff = FirstDifferentByte(straight, reloaded);
    EXPECT_EQ(firstDiff, straight.size()) << "first differing byte of the save body";
}

}  // namespace
