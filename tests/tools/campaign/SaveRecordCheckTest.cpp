// The program's load of a real save of the standard world whose records were
// changed in the body and whose byte sum was mended, so only the record check
// stands between the bytes and the running game: each probe is refused as
// damaged, the log names the record and the field, and the running game (its
// state hash) stays exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/files/SaveDataFile.h"
#include "data/files/StateHash.h"
#include "frame/system/Log.h"
#include "startup/SaveSlots.h"
#include "strategy/turn/GameLoad.h"
#include "tests/FileBytes.h"
#include "tests/tools/campaign/CampaignWorld.h"

namespace {

using testfiles::ReadAll;
using testfiles::WriteAll;

// Stops the session after `stopAfter` months and saves into `slot` after the last.
class SaveAfter final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData&, int32_t) override {
        if (++done < stopAfter) return true;
        if (slot >= 0) saved = SaveGameToSlot(slot);
        return false;
    }
    int32_t done = 0;
    int32_t stopAfter = 1;
    int32_t slot = -1;
    SaveSlotResult saved = SaveSlotResult::BadSlot;
};

// One field of one record set to a value in a save's body.
struct Probe {
    const char* what;
    uint8_t* (*record)(CGameData& db);  // the live record (the save holds the same bytes)
    const FieldSpec* field;
    int entry;
    uint32_t bits;     // the stored bits
    const char* logged;  // what the log names
};

class SaveRecordCheck : public CampaignWorld {
protected:
    void SetUp() override {
        CampaignWorld::SetUp();
        savedServices_ = GetStrategySessionServices();
        InstallStrategySession();
        InstallGameLoad();
        ASSERT_TRUE(GetErrLog().Open(folders_.ProgramFolder(), ""));
    }
    void TearDown() override {
        GetErrLog().Close();
        SetStrategySessionServices(savedServices_);
        SetSessionStart(SessionStart::NewGame);
        ForgetPreviousGame();
        CampaignWorld::TearDown();
    }
    void PlayOn(int32_t months, int32_t slot = -1) {
        SaveAfter observer;
        observer.stopAfter = months;
        observer.slot = slot;
        StrategySessionServices s = savedServices_;
        s.observer = &observer;
        SetStrategySessionServices(s);
        RunInstalledStrategySession();
        GetGame().SetGameState(0);
        SetStrategySessionServices(savedServices_);
        if (slot >= 0) {
            EXPECT_EQ(observer.saved, SaveSlotResult::Ok);
        }
    }
    std::string SlotPath(const std::string& name) const { return folders_.SaveFolder() + "/" + name; }

    // The save `good` (taken of the running database as it stands) with the
    // probe's field set: the body is an XOR stream of the blocks, so flipping
    // the stored bits flips the same bits of the record; then the byte sum is
    // mended.
    static std::vector<uint8_t> Spoiled(const std::vector<uint8_t>& good, const Probe& p) {
        CGameData& db = GetGameData();
        const uint8_t* record = p.record(db);
        SaveBlockList blocks;
        db.CollectSaveBlocks(blocks);
        std::size_t body = 0;
        bool found = false;
        for (int i = 0; i < blocks.Count() && !found; ++i) {
            if (record >= blocks[i].data && record < blocks[i].data + blocks[i].size) {
                body += static_cast<std::size_t>(record - blocks[i].data);
                found = true;
            } else {
                body += blocks[i].size;
            }
        }
        EXPECT_TRUE(found) << p.what;
        std::vector<uint8_t> changed(record, record + p.field->EndOffset());
        WriteFieldRaw(changed.data(), *p.field, p.bits, p.entry);
        std::vector<uint8_t> bytes = good;
        for (std::size_t i = 0; i < changed.size(); ++i)
            bytes[kSaveHeaderBytes + body + i] ^= static_cast<uint8_t>(changed[i] ^ record[i]);
        uint32_t sum = 0;
        for (std::size_t i = kSaveHeaderBytes; i < bytes.size(); ++i) sum += bytes[i];
        StoreWordLE(bytes.data() + SaveHeaderField::byteSum.ByteOffset(), sum);
        return bytes;
    }

    StrategySessionServices savedServices_;
};

uint8_t* CityRecord(CGameData& db, uint32_t c) { return db.GetCityElement().RecordBytes(c); }
uint8_t* OfficerRecord(CGameData& db) { return db.GetPersonElement().RecordBytes(5); }
// The district of city 0 (held by a force in the standard world).
uint8_t* DistrictOfCity0(CGameData& db) {
    return db.GetDistrictElement().RecordBytes(
        static_cast<uint32_t>(db.GetCityElement().Slot(0)->Get(CityField::district)));
}

TEST_F(SaveRecordCheck, HostileRecordsAreRefusedAsDamagedAndTheRunningGameStays) {
    const Probe probes[] = {
        {"city 13's id set to 45", [](CGameData& d) { return CityRecord(d, 13); }, &CityField::id, 0, 45,
         "city 13 field id holds 45: outside 0..39"},
        {"city 13's id set to another city's", [](CGameData& d) { return CityRecord(d, 13); }, &CityField::id, 0, 14,
         "city 13 field id holds 14: not its own index 13"},
        {"city 13's id set to 127", [](CGameData& d) { return CityRecord(d, 13); }, &CityField::id, 0, 127,
         "city 13 field id holds -1: outside 0..39"},
        {"district money far below nothing", DistrictOfCity0, &DistrictField::gold, 0, 0x80000000u,
         "field gold holds -2147483648: outside 0..10000000"},
        {"district money far above the most", DistrictOfCity0, &DistrictField::food, 0, 0x7FFFFFFFu,
         "field food holds 2147483647: outside 0..10000000"},
        {"an officer's place code that names no place", OfficerRecord, &PersonField::location, 0, 100,
         "officer 5 field location holds 100: names no place"},
        {"an officer's place code beyond every place", OfficerRecord, &PersonField::location, 0, 5000,
         "officer 5 field location holds 5000: outside 0..2304"},
        {"an officer's facility beyond the facilities", OfficerRecord, &PersonField::house, 0, 900,
         "officer 5 field house holds 900: outside 0..479"},
        {"a facility's design beyond the designs", [](CGameData& d) { return d.GetHouseElement().RecordBytes(30); },
         &HouseField::designId, 0, 200, "facility 30 field designId holds 200: outside 0..39"},
        {"an officer's district beyond the districts", OfficerRecord, &PersonField::district, 0, 100,
         "officer 5 field district holds 100: outside 0..39"},
        {"a city's district beyond the districts", [](CGameData& d) { return CityRecord(d, 7); },
         &CityField::district, 0, 50, "city 7 field district holds 50: outside 0..39"},
        {"an officer's status beyond the statuses", OfficerRecord, &PersonField::status, 0, 13,
         "officer 5 field status holds 13: outside 0..6"},
        {"a force's ruler beyond the officers", [](CGameData& d) { return d.GetForceElement().RecordBytes(0); },
         &ForceField::ruler, 0, 3000, "force 0 field ruler holds 3000: outside 0..1499"},
    };
    NewGame(21);
    PlayOn(2, 3);
    const std::string good = SaveSlotFileName(3);
    const std::vector<uint8_t> goodBytes = ReadAll(SlotPath(good));
    ASSERT_GT(goodBytes.size(), 1000u);
    std::vector<std::vector<uint8_t>> spoiled;
    for (const Probe& p : probes) spoiled.push_back(Spoiled(goodBytes, p));

    // The game goes on after the save (a month with its month end).
    SetSessionStart(SessionStart::LoadedBetweenMonths);
    PlayOn(1);
    const uint64_t running = StateHash(GetGameData());
    for (std::size_t i = 0; i < std::size(probes); ++i) {
        const Probe& p = probes[i];
        SCOPED_TRACE(p.what);
        const std::string name = "Hostile" + std::to_string(i) + ".vxr";
        WriteAll(SlotPath(name), spoiled[i]);
        SetSessionStart(SessionStart::LoadedInTurn);
        EXPECT_EQ(LoadSavedGame(name), GameLoadResult::Damaged);
        EXPECT_EQ(StateHash(GetGameData()), running) << "the running game changed";
        EXPECT_EQ(GetSessionStart(), SessionStart::LoadedInTurn);
    }
    GetErrLog().Close();
    const std::vector<uint8_t> logBytes = ReadAll(folders_.ProgramFolder() + "/Vexor.log");
    const std::string log(logBytes.begin(), logBytes.end());
    for (const Probe& p : probes)
        EXPECT_NE(log.find(p.logged), std::string::npos) << p.what << "\n" << log;
    EXPECT_NE(log.find("load: the record check found city 13 field id holds 45: outside 0..39\n"),
              std::string::npos);
    EXPECT_NE(log.find("load Hostile0.vxr refused: " + std::string(DescribeGameLoadResult(GameLoadResult::Damaged))),
              std::string::npos);
    ASSERT_TRUE(GetErrLog().Open(folders_.ProgramFolder(), ""));

    // The good save still loads.
    EXPECT_EQ(LoadSavedGame(good), GameLoadResult::Ok);
    EXPECT_NE(StateHash(GetGameData()), running);
}

}  // namespace
