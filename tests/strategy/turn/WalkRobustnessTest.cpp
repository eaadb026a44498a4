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

#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "data/files/SaveDataFile.h"
#include "rules/forces/Distances.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SmallRules.h"
#include "rules/sorting/ObjectSort.h"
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
        InstallStrategyRules();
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

// --- the walks' unit scans against the plain predicates -------------------------------------------

std::vector<int32_t> g_ran;
int32_t NoteRun(CommandActionTable&, CGameData&, CActionUnit& unit, IForceMap*) {
    g_ran.push_back(unit.GetIndex());
    return kCommandDone;
}

// The order a force's unit walk takes its units in, found with the plain
// unit predicates and the action-unit sort.
std::vector<int32_t> PlainDueOrder(CGameData& db, int32_t force, bool arrivalsOnly) {
    std::vector<int32_t> ids;
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (!unit->InUse() || !IsUnitCommandDue(unit) || !IsUnitOfForce(db, unit, force)) continue;
        if (arrivalsOnly && unit->Get(ActionUnitField::turnsLeft) != 0) continue;
        ids.push_back(static_cast<int32_t>(u));
    }
    static constexpr int32_t kKeys[] = {1, 4};
    static constexpr int32_t kAscending[] = {1, 0};
    SortActionUnitList(db, ids, kKeys, kAscending);
    return ids;
}

// The same for the district walk: the force's districts (the ruler's first),
// in each its work units by the leader's district, sorted by class, run class
// by class with the searches, recruitments and conscriptions sorted again.
std::vector<int32_t> PlainDistrictOrder(CGameData& db, int32_t force) {
    std::vector<int32_t> districts;
    int32_t rulerDistrict = -1;
    for (uint32_t d = 0; d < 40; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(d);
        if (!district->IsValid() || district->Get(DistrictField::force) != force) continue;
        districts.push_back(static_cast<int32_t>(d));
        if (rulerDistrict < 0 && district->IsLedByRuler()) rulerDistrict = static_cast<int32_t>(d);
    }
    if (rulerDistrict >= 0) {
        districts.erase(std::find(districts.begin(), districts.end(), rulerDistrict));
        districts.insert(districts.begin(), rulerDistrict);
    }
    std::vector<int32_t> order;
    for (const int32_t d : districts) {
        std::vector<int32_t> ids;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
            const CPerson* leader = unit->GetLeader();
            if (!unit->InUse() || !IsUnitWorkCommand(unit) || !leader) continue;
            const int32_t ld = leader->Get(PersonField::district);
            if (!IsFieldNone(PersonField::district, ld) && ld < 40 && ld == d)
                ids.push_back(static_cast<int32_t>(u));
        }
        static constexpr int32_t kByClass[] = {1};
        static constexpr int32_t kUp[] = {1};
        SortActionUnitList(db, ids, kByClass, kUp);
        for (int32_t cls = 0; cls < 11; ++cls) {
            std::vector<int32_t> bucket;
            for (const int32_t id : ids)
                if (db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id))->GetExecutionGroup() == cls)
                    bucket.push_back(id);
            if (cls == 3 || cls == 4) {
                static constexpr int32_t kKeys[] = {2, 3};
                static constexpr int32_t kAscending[] = {1, 0};
                SortActionUnitList(db, bucket, kKeys, kAscending);
            } else if (cls == 5) {
                static constexpr int32_t kKeys[] = {2, 0};
                static constexpr int32_t kAscending[] = {1, 1};
                SortActionUnitList(db, bucket, kKeys, kAscending);
            }
            order.insert(order.end(), bucket.begin(), bucket.end());
        }
    }
    return order;
}

// The walks read the unit table straight from its records; every force's
// walks must take the units the plain predicates and sorts name, in their
// order, whatever the units and their leaders' districts hold: officers
// without a district, districts past the table, members past the officer
// table, free and unknown kinds, rulers among the members.
TEST_F(WalkRobustness, TheWalksTakeTheUnitsThePlainPredicatesTakeInTheirOrder) {
    for (const uint32_t seed : {3u, 5u, 8u}) {
        for (const bool anyBytes : {false, true}) {
            BuildWorld(StandardWorldOptions(), true);
            ScrambleUnits(seed, anyBytes);
            std::mt19937 rnd(seed * 31u);
            CActionUnitElement& units = db->GetActionUnitElement();
            // A ruler among the members of one unit per force.
            for (int32_t f = 0; f < 40; ++f) {
                const int32_t ruler = Force(f).Get(ForceField::ruler);
                if (!Force(f).IsValid() || IsFieldNone(ForceField::ruler, ruler)) continue;
                CActionUnit& unit = *units.GetActionUnit(rnd() % CActionUnitElement::kCapacity);
                unit.Set(ActionUnitField::members, ruler, static_cast<int>(rnd() % 2));
            }
            // A first member that names no officer leaves the unit without a
            // leader, whatever officer the next slot names.
            for (uint32_t u = 0; u < CActionUnitElement::kCapacity; u += 7) {
                uint8_t* r = units.RecordBytes(u);
                const uint32_t bad =
                    rnd() % 2 ? static_cast<uint32_t>(-2 - static_cast<int32_t>(rnd() % 100)) : 1500 + rnd() % 1000;
                WriteFieldRaw(r, ActionUnitField::members, bad, 0);
                WriteFieldRaw(r, ActionUnitField::members, rnd() % 160, 1);
            }
            // Some officers with a district past the table, or none (127).
            for (int i = 0; i < 60; ++i) {
                const auto district = rnd() % 128;  // drawn before the officer, each on its own
                WriteFieldRaw(Person(static_cast<int>(rnd() % 400)).Record(), PersonField::district, district);
            }
            // No upgrade completes, so the staff values of the sorts stay as the plain order reads them.
            for (uint32_t h = 0; h < 480; ++h) db->GetHouseElement().GetHouse(h)->Set(HouseField::upgradeTurns, 0);
            CommandActionTable table;
            for (CommandAction& a : table.actions) a = &NoteRun;
            int64_t taken = 0;
            for (int32_t f = 0; f < 40; ++f) {
                for (const int32_t arrivals : {1, 0}) {
                    const std::vector<int32_t> expected = PlainDueOrder(*db, f, arrivals != 0);
                    g_ran.clear();
                    table.arrivalsOnly = arrivals;
                    ExecuteDueUnitCommands(table, *db, f, nullptr);
                    EXPECT_EQ(g_ran, expected) << "seed " << seed << " force " << f << " arrivals " << arrivals;
                    taken += static_cast<int64_t>(g_ran.size());
                }
                const std::vector<int32_t> expected = PlainDistrictOrder(*db, f);
                g_ran.clear();
                ExecuteDueDistrictCommands(table, *db, f, nullptr);
                EXPECT_EQ(g_ran, expected) << "seed " << seed << " force " << f << " districts";
                taken += static_cast<int64_t>(g_ran.size());
            }
            // Random words name almost no officer: those units have no leader.
            if (!anyBytes) {
                EXPECT_GT(taken, 2000) << "seed " << seed;
            }
        }
    }
}

}  // namespace
