// A documents folder, the engine and the log of one test, and a database with
// the world builder's six-city world whose officers 1000-1299 hold empty
// new-officer slots. The user's files live under docs/Marbledun/Vexor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "editor/EditFile.h"
#include "editor/ExchangePersonPool.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "rules/cities/CityRosters.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "tests/frame/FrameTestEnv.h"
#include "tools/world/World.h"

// Each test gets its own fixture object, and so its own db. SetUp works in a fixed order: the
// engine starts first, then the user folders are made, then the log that Log() reads back is
// opened, and last the world is built. A failed ASSERT there skips the test body, but TearDown
// still runs.
class UserFileTest : public FrameTest {
protected:
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    // Members are destroyed in reverse order, so this scope ends while db still exists.
    CRuleHookScope hookScope;

    void SetUp() override {
        FrameTest::SetUp();
        StartEngine();
        ASSERT_TRUE(CreateUserDataFolders());
        ASSERT_TRUE(GetErrLog().Open(state, state));
        // The limit is set through a free function and not held by the fixture, so TearDown sets
        // -1 again; otherwise a limit chosen by one test would carry over to the next.
        SetEditFileWriteLimit(-1);
        BuildWorld(*db);
    }
    void TearDown() override {
        SetEditFileWriteLimit(-1);
        FrameTest::TearDown();
    }

    static void BuildWorld(CGameData& data) {
        CWorldBuilder(SmallWorldOptions(6, 2)).Build(data);
        RuleHooks hooks;
        InstallObjectSortHooks(hooks);
        InstallForceValueHooks(hooks);
        InstallCityRuleHooks(hooks);
        // The hooks are collected in a local table and put in place before ResetGameData, so the
        // reset already runs with them.
        SetRuleHooks(hooks);
        data.ResetGameData();
        for (int id = 1000; id < 1300; ++id) {
            uint8_t* r = data.GetPersonElement().GetPerson(static_cast<uint32_t>(id))->Record();
            // The order matters: the wipe clears the id as well, so the id is written after it,
            // and bloodline follows WriteBlankOfficer so that its value is the one that stays.
            // Officer 1003 ends with id 1003 and bloodline 1003.
            std::memset(r, 0, 292);
            WriteFieldRaw(r, PersonField::id, static_cast<uint32_t>(id));
            WriteBlankOfficer(r);
            WriteField(r, PersonField::bloodline, id);
            InitPersonExtension(r);
        }
    }

    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CItem& Item(int id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    // A named new officer (slot = id - 1000) or special officer.
    void NameOfficer(int id, const char* family, const char* given) {
        Person(id).SetText(PersonField::familyName, family);
        Person(id).SetText(PersonField::givenName, given);
    }

    std::string UserPath(const std::string& rel) const { return docs + "/Marbledun/Vexor/" + rel; }
    std::string ReadUser(const std::string& rel) const { return ReadFile(UserPath(rel)); }
    void WriteUser(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(UserPath(rel)).parent_path());
        WriteFile(UserPath(rel), bytes);
    }
    static std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
    static std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
    std::string Log() const { return ReadFile(GetErrLog().GetPath()); }

    // A hash of every table the user's files reach.
    static uint64_t UserTablesHash(CGameData& data) {
        uint64_t h = 1469598103934665603ull;
        // The running hash is captured by reference, so the tables chain into one value and the
        // order of the calls below is part of the result.
        auto mix = [&h](std::span<const uint8_t> b) {
            for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
        };
        mix(data.GetPersonElement().Block());
        mix(data.GetItemElement().Block());
        mix(data.GetTacticsElement().Block());
        mix(data.GetMakePersonElement().Block());
        mix(data.GetMakeItemElement().Block());
        mix(data.GetPersonBiographyElement().Block());
        mix(data.GetItemBiographyElement().Block());
        // Ownership is a linked list, so it is hashed by walking each officer's items. Item 250
        // held by officer 1000 mixes in 250 + 7000 = 7250; moved to officer 1001 it mixes in 7257.
        for (uint32_t id = 0; id < 1500; ++id)
            for (const CItem* t = data.GetPersonElement().GetPerson(id)->FirstItem(); t; t = t->NextOwnedItem())
                h = (h ^ static_cast<uint64_t>(t->GetId() + 7 * id)) * 1099511628211ull;
        return h;
    }
};
