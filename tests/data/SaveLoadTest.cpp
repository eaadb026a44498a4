/*
 * Saves one database to a real file and loads it into another, checking the file's header words,
 * its scrambled body and the loaded state. The fixture builds two equal worlds, changes the first
 * and writes it, so a test starts with a good save and a second database that still differs from
 * it. Tests then read, damage or rewrite that file by its path, while the load opens it by its
 * bare name. Refused loads are judged by the result they return and by comparing the database's
 * bytes before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "events/XorScramble.h"
#include "frame/Game.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "tests/FileBytes.h"

namespace {

// Joins the save blocks in the order the database lists them, straight from memory, so two
// databases can be compared without going through a file.
std::vector<uint8_t> SavedBytes(CGameData& data) {
    SaveBlockList blocks;
    data.CollectSaveBlocks(blocks);
    std::vector<uint8_t> out;
    for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
    return out;
}

using testfiles::ReadAll;
using testfiles::WriteAll;

class SaveBody : public ::testing::Test {
protected:
    CWorldFolders folders;
    std::unique_ptr<CGameData> a = std::make_unique<CGameData>();
    std::unique_ptr<CGameData> b = std::make_unique<CGameData>();
    // Full path of the file that Write and Load know by its bare name; the tests use it to get at
    // the raw bytes.
    std::string path;

    void SetUp() override {
        ASSERT_TRUE(folders.Ok());
        WorldOptions o = StandardWorldOptions();
        CWorldBuilder(o).Build(*a);
        CWorldBuilder(o).Build(*b);
        // Some variable counts, so that their blocks are part of the body.
        for (CGameData* d : {a.get(), b.get()}) {
            // Both databases need the same counts, because a load into one with another count is
            // refused: 11 combos against the saved 12 gives LengthMismatch.
            d->GetCityTechElement().SetCount(37);
            d->GetComboElement().SetCount(12);
            d->GetCityTechEntityElement().SetCount(200);
        }
        // Game state that differs from the scenario.
        a->SetProgress(ProgressField::monthCounter, 40);
        // Only the first database gets these values, so finding them in the second after a load
        // shows that they came from the file.
        a->GetPersonElement().GetPerson(3)->Set(PersonField::loyalty, 17);
        a->GetCityElement().GetCity(8)->Set(CityField::troops, 123456);
        a->GetPersonBiographyElement().RecordBytes(199)[500] = 0x5C;
        path = folders.SaveFolder() + "/SaveDat_04.VXR";
        ASSERT_TRUE(Write(*a));
    }

    bool Write(CGameData& d) {
        CSaveDataFile file;
        if (!CreateSaveFile("SaveDat_04.VXR", file)) return false;
        const bool blocks = d.SaveGameData(file);
        // FinishSaveFile stands first so that it runs even when a block failed; with the operands
        // swapped, the short circuit would skip it.
        return FinishSaveFile(file) && blocks;
    }
    // NotOpen can come from two places: from here, when the file is refused on opening, or from
    // LoadGameData when it is given a file that is not open. The result is kept until after the
    // close, so a refused load closes the file as well.
    LoadResult Load(CGameData& d) {
        CSaveDataFile file;
        if (!OpenSaveFile(file, "SaveDat_04.VXR")) return LoadResult::NotOpen;
        const LoadResult r = d.LoadGameData(file);
        CloseSaveFile(file);
        return r;
    }
};

TEST_F(SaveBody, RoundTripByteForByte) {
    const std::vector<uint8_t> file = ReadAll(path);
    ASSERT_EQ(file.size(), kSaveHeaderBytes + a->SaveBodyBytes());
    // The header words checked here are the version at byte 16, the whole file's size at byte 20
    // and the checksum at byte 24.
    EXPECT_EQ(LoadWordLE(file.data() + 16), 10u);
    EXPECT_EQ(LoadWordLE(file.data() + 20), file.size());
    // The checksum adds the body bytes as they lie in the file, still scrambled, and leaves the
    // header out.
    uint32_t sum = 0;
    for (std::size_t i = kSaveHeaderBytes; i < file.size(); ++i) sum += file[i];
    EXPECT_EQ(LoadWordLE(file.data() + 24), sum);

    ASSERT_EQ(Load(*b), LoadResult::Ok);
    EXPECT_EQ(SavedBytes(*b), SavedBytes(*a));
    EXPECT_EQ(b->GetProgress(ProgressField::saveFormat), 2);  // written by this version
    EXPECT_EQ(b->GetPersonElement().GetPerson(3)->Get(PersonField::loyalty), 17);
    EXPECT_EQ(GetGame().GetScenarioNumber(), 0);
}

// The first created-names record travels with the save; the others do not.
TEST_F(SaveBody, TheFirstCreatedNamesRecordRoundTrips) {
    CMakeNameElement& names = a->GetMakeNameElement();
    for (uint32_t k = 0; k < CMakeName::kRecordBytes; ++k) names.RecordBytes(0)[k] = static_cast<uint8_t>(0xA0 + k);
    // Record 1 differs on the two sides, so the final check can tell the outcomes apart: 0x33
    // would mean it was saved and loaded, 0x44 that the load left it alone.
    names.RecordBytes(1)[0] = 0x33;
    // The file from SetUp was written before the names were filled in, so it has to be written
    // again.
    ASSERT_TRUE(Write(*a));
    b->GetMakeNameElement().RecordBytes(1)[0] = 0x44;
    ASSERT_EQ(Load(*b), LoadResult::Ok);
    const uint8_t* got = b->GetMakeNameElement().RecordBytes(0);
    EXPECT_TRUE(std::equal(got, got + CMakeName::kRecordBytes, names.RecordBytes(0)));
    EXPECT_EQ(b->GetMakeNameElement().RecordBytes(1)[0], 0x44);
}

TEST_F(SaveBody, BlocksAreStoredScrambled) {
    const std::vector<uint8_t> file = ReadAll(path);
    const uint8_t* name = a->GetCityElement().RecordBytes(0) + 4;
    // Four plain bytes of city 0 must not occur anywhere in the body, which saves the test from
    // knowing where the city block lies.
    EXPECT_EQ(std::search(file.begin() + kSaveHeaderBytes, file.end(), name, name + 4), file.end());
    // The first block is the scenario header, scrambled on its own.
    std::vector<uint8_t> first(file.begin() + kSaveHeaderBytes, file.begin() + kSaveHeaderBytes + 668);
    // XOR with the same key sequence undoes itself, so the scrambling call also restores the plain
    // bytes.
    XorScrambleBuffer(first, kDataScrambleSeed);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), a->ScenarioHeader().begin()));
}

// Each case damages the written save or the receiving database; the load must
// be refused and the database left exactly as it was.
TEST_F(SaveBody, DamagedSavesAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&, CGameData&)> damage;
        LoadResult expected;
    };
    // Damage to the size, version or magic is refused on opening and gives NotOpen. The later
    // results need a file that opens, so those cases leave the header consistent or change only
    // the receiving database.
    const std::vector<Case> cases = {
        {"one body byte changed", [](std::vector<uint8_t>& f, CGameData&) { f[kSaveHeaderBytes + 5000] ^= 0x40; },
         LoadResult::ChecksumMismatch},
        {"two body bytes changed in different blocks",
         [](std::vector<uint8_t>& f, CGameData&) {
             // The two steps cannot cancel in the sum: each adds 1, or takes away 255 when a byte
             // of 0xFF wraps to 0, so the total moves by 2, -254 or -510.
             f[kSaveHeaderBytes + 10] += 1;
             f[f.size() - 3] += 1;
         },
         LoadResult::ChecksumMismatch},
        {"truncated", [](std::vector<uint8_t>& f, CGameData&) { f.resize(f.size() - 100); }, LoadResult::NotOpen},
        {"longer than the header says", [](std::vector<uint8_t>& f, CGameData&) { f.push_back(0); },
         LoadResult::NotOpen},
        {"version 9", [](std::vector<uint8_t>& f, CGameData&) { StoreWordLE(f.data() + 16, 9); },
         LoadResult::NotOpen},
        {"wrong magic", [](std::vector<uint8_t>& f, CGameData&) { f[3] = 'x'; }, LoadResult::NotOpen},
        {"header only", [](std::vector<uint8_t>& f, CGameData&) { f.resize(kSaveHeaderBytes); },
         LoadResult::NotOpen},
        {"another scenario loaded",
         [](std::vector<uint8_t>&, CGameData& d) {
             // The file stays good here; the receiving database is the side that no longer fits
             // it.
             WriteField(d.ScenarioHeader().data(), ScenarioHeaderField::scenarioNumber, 1);
         },
         LoadResult::ScenarioMismatch},
        {"another variable count loaded",
         [](std::vector<uint8_t>&, CGameData& d) { d.GetComboElement().SetCount(11); }, LoadResult::LengthMismatch},
        {"an older body format",
         [](std::vector<uint8_t>& f, CGameData&) {
             // saveFormat lies at byte 100 of the progress block; flip the plain value 2 to 1.
             const std::size_t at = kSaveHeaderBytes + 668 + 100;
             // This works on the scrambled byte without knowing its key: the file holds 2 ^ k, and
             // (2 ^ k) ^ 3 equals 1 ^ k, which unscrambles to 1.
             f[at] ^= 0x03;
             uint32_t sum = 0;
             for (std::size_t i = kSaveHeaderBytes; i < f.size(); ++i) sum += f[i];
             // Without a matching checksum the load would stop at ChecksumMismatch and never
             // report the format.
             StoreWordLE(f.data() + 24, sum);
         },
         LoadResult::FormatMismatch},
    };
    const std::vector<uint8_t> good = ReadAll(path);
    for (const Case& c : cases) {
        // Each case gets a fresh database with the counts SetUp used, so that its own damage is
        // the only reason for a refusal and nothing carries over from the case before.
        std::unique_ptr<CGameData> d = std::make_unique<CGameData>();
        CWorldBuilder(StandardWorldOptions()).Build(*d);
        d->GetCityTechElement().SetCount(37);
        d->GetComboElement().SetCount(12);
        d->GetCityTechEntityElement().SetCount(200);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes, *d);
        WriteAll(path, bytes);
        // Taken after the damage, since some cases change the database itself; the load must keep
        // that state, not the one the builder made.
        const std::vector<uint8_t> before = SavedBytes(*d);
        // The scenario header is compared by itself, so the check holds whether or not the block
        // list includes it.
        const std::vector<uint8_t> header(d->ScenarioHeader().begin(), d->ScenarioHeader().end());
        EXPECT_EQ(Load(*d), c.expected) << c.what;
        EXPECT_EQ(SavedBytes(*d), before) << c.what;
        EXPECT_TRUE(std::equal(header.begin(), header.end(), d->ScenarioHeader().begin())) << c.what;
    }
}

// Takes one file object through its states in order: never opened, open for reading, read to the
// end, closed. The refused write must not disturb the reading position, as the load right after it
// still has to succeed.
TEST_F(SaveBody, BlockCallsOutsideTheirStateFail) {
    CSaveDataFile file;
    uint8_t b4[4] = {};
    EXPECT_FALSE(file.WriteBlock(b4, 4));
    EXPECT_FALSE(file.ReadBlock(b4, 4));
    ASSERT_TRUE(OpenSaveFile(file, "SaveDat_04.VXR"));
    EXPECT_FALSE(file.WriteBlock(b4, 4));  // reading, not writing
    // Loading consumes the whole body, which is why even a 4 byte read fails afterwards.
    EXPECT_EQ(a->LoadGameData(file), LoadResult::Ok);
    EXPECT_FALSE(file.ReadBlock(b4, 4));  // past the end of the body
    CloseSaveFile(file);
    EXPECT_FALSE(file.ReadBlock(b4, 4));
    EXPECT_EQ(a->LoadGameData(file), LoadResult::NotOpen);
}

}  // namespace
