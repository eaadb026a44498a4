/*
 * Tests saving to numbered slots, listing them and loading them back, with real files in a
 * temporary world folder. The fixture builds a small world into the global game data, and the
 * tests read header fields at fixed byte offsets or patch the file before loading it. Two rules
 * run through the failure tests: a failed save leaves the old file as it was, and a failed load
 * leaves the running game as it was. Both are checked by comparing byte snapshots taken before and
 * after.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "data/files/ScenarioLoad.h"
#include "frame/Game.h"
#include "sound/SoundService.h"
#include "startup/SaveSlots.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "tests/FileBytes.h"

namespace {

using testfiles::ReadAll;
using testfiles::WriteAll;
// Joins the blocks that make up a save body, in their order, into one buffer. Two equal results
// mean that the saved part of the game is the same.
std::vector<uint8_t> SavedBytes(CGameData& data) {
    SaveBlockList blocks;
    data.CollectSaveBlocks(blocks);
    std::vector<uint8_t> out;
    for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
    return out;
}

// Every byte the database holds: the save body, each collection's sections as
// they stand and its used count.
std::vector<uint8_t> DatabaseBytes(CGameData& data) {
    std::vector<uint8_t> out = SavedBytes(data);
    for (CElement* e : data.Collections()) {
        SaveBlockList sections;
        e->AppendScenarioSections(sections);
        for (int i = 0; i < sections.Count(); ++i)
            out.insert(out.end(), sections[i].data, sections[i].data + sections[i].size);
        // The count is added low byte first, so that a change in the number of used elements shows
        // even when the section bytes are equal.
        const uint32_t n = e->UsedCount();
        out.insert(out.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 24)});
    }
    return out;
}

// A slot name needs the fixed prefix, exactly two digits from 00 to 29 and the extension, in upper
// or lower case. A sign, a third digit or a trailing ".tmp" makes it no slot (-1), so a
// half-written temporary file cannot pass for a save.
TEST(SaveSlotNames, Table) {
    struct Case {
        const char* name;
        int slot;
    };
    for (const Case& c : {Case{"SaveDat_00.VXR", 0}, Case{"SaveDat_07.VXR", 7}, Case{"savedat_07.vxr", 7},
                          Case{"SAVEDAT_29.Vxr", 29}, Case{"SaveDat_30.VXR", -1}, Case{"SaveDat_99.VXR", -1},
                          Case{"SaveDat_-1.VXR", -1}, Case{"SaveDat_7x.VXR", -1}, Case{"SaveDat_0x.vxr", -1},
                          Case{"SaveDat_+7.VXR", -1}, Case{"SaveDat_7.VXR", -1}, Case{"SaveDat_007.VXR", -1},
                          Case{"SaveDat_07.VXR.tmp", -1}, Case{"Other_07.VXR", -1}, Case{"", -1}})
        EXPECT_EQ(SaveSlotFromFileName(c.name), c.slot) << c.name;
    EXPECT_EQ(SaveSlotFromFileName(nullptr), -1);
    EXPECT_EQ(SaveSlotFileName(7), "SaveDat_07.VXR");
    // A slot number outside 0 to 29 gives an empty name, not a name that the parser would refuse
    // later.
    EXPECT_EQ(SaveSlotFileName(30), "");
    EXPECT_EQ(SaveSlotFileName(-1), "");
}

class SaveSlots : public ::testing::Test {
protected:
    CWorldFolders folders;
    WorldOptions options = StandardWorldOptions();
    CRecordingSoundService sound;
    ISoundService* oldSound = nullptr;

    // The folders and their world files come first, because loading a save also needs the scenario
    // file on disk. Month counter 27 is the value that later tests look for in the header and
    // after a load.
    void SetUp() override {
        ASSERT_TRUE(folders.Ok());
        ASSERT_TRUE(folders.WriteWorld(options));
        CGameData& data = GetGameData();
        CWorldBuilder(options).Build(data);
        data.ResetGameData();
        GetGame().SetScenarioNumber(0);
        // Force 2 is the player's.
        data.GetForceElement().GetForce(2)->Set(ForceField::isPlayer, 1);
        data.SetProgress(ProgressField::monthCounter, 27);
        oldSound = SetSoundService(&sound);
    }
    // The game data and the game object are global, so without this clearing one test's world
    // would leak into the next.
    void TearDown() override {
        SetSoundService(oldSound);
        GetGameData().Clear();
        GetGame().Reset();
    }
    std::string SlotPath(int slot) const { return folders.SaveFolder() + "/" + SaveSlotFileName(slot); }
    // Scenario 1 as an overlay of the officers with its own header.
    void WriteScenarioOne() {
        // Built in a database of its own, so that writing the scenario file does not touch the
        // running game.
        std::unique_ptr<CGameData> s1 = std::make_unique<CGameData>();
        WorldOptions o1 = options;
        o1.scenario = 1;
        o1.startYear = 200;
        CWorldBuilder(o1).Build(*s1);
        // Only the officers' section is written; the rest must come from the base scenario when
        // this one is loaded.
        const std::vector<uint8_t> file1 = BuildScenarioFile(*s1, std::vector<uint16_t>{Section::Person});
        std::ofstream(ScenarioNativePath(folders.ProgramFolder(), 1), std::ios::binary)
            .write(reinterpret_cast<const char*>(file1.data()), static_cast<std::streamsize>(file1.size()));
    }
};

TEST_F(SaveSlots, SaveFillsTheHeaderAndLoadsBack) {
    CGameData& data = GetGameData();
    SetSaveComment("first save");
    ASSERT_EQ(SaveGameToSlot(3), SaveSlotResult::Ok);
    const std::vector<uint8_t> file = ReadAll(SlotPath(3));
    ASSERT_GE(file.size(), kSaveHeaderBytes);
    EXPECT_TRUE(MatchMagic16(file.data()));
    // Word 16 is the format version; the listing test below changes it to 9 and expects the slot
    // to count as empty.
    EXPECT_EQ(LoadWordLE(file.data() + 16), 10u);
    EXPECT_EQ(LoadWordLE(file.data() + 20), file.size());
    EXPECT_EQ(ReadText(file.data(), SaveHeaderField::comment), "first save");
    // The month counter fills the low 16 bits of this word, so the upper half is masked off.
    EXPECT_EQ(LoadWordLE(file.data() + 28) & 0xFFFFu, 27u);  // month counter
    // Ruler of force 2 (officer 2): at most ten bytes of family + given name.
    CPerson* ruler = data.GetPersonElement().GetPerson(2);
    std::string full(ruler->GetText(PersonField::familyName));
    full += ruler->GetText(PersonField::givenName);
    // The cut is at ten bytes of the joined name, not at ten bytes of each part.
    EXPECT_EQ(ReadText(file.data(), SaveHeaderField::rulerName), full.substr(0, 10));
    EXPECT_EQ(static_cast<int32_t>(LoadWordLE(file.data() + 140)), ruler->Get(PersonField::face));
    const CWorldBuilder builder(options);
    for (int c = 0; c < 40; ++c) {
        const int f = builder.ForceOfCity(c);
        // One byte per city from offset 144 to 183: 255 for a city without a force, otherwise the
        // force number modulo 16, so force 18 would read 2.
        EXPECT_EQ(file[144 + static_cast<std::size_t>(c)], f < 0 ? 255 : f % 16) << c;
    }
    EXPECT_EQ(LoadWordLE(file.data() + 184), 0u);
    EXPECT_EQ(LoadWordLE(file.data() + 212) & 0x3FFu, static_cast<uint32_t>(options.startYear));
    const uint32_t date = LoadWordLE(file.data() + 32);
    // The date is packed into one word, with the year in bits 10 to 21 and the month in bits 22 to
    // 26. Year 200 and month 1 give 200 * 1024 + 4194304 = 4399104.
    EXPECT_EQ((date >> 10) & 0xFFFu, static_cast<uint32_t>(data.GetCurrentYear()));
    EXPECT_EQ((date >> 22) & 0x1Fu, static_cast<uint32_t>(data.GetCurrentMonth()));

    const std::vector<uint8_t> saved = SavedBytes(data);
    // Both values are changed after the save, so equal bytes at the end can only come from a load
    // that restored them.
    data.GetPersonElement().GetPerson(9)->Set(PersonField::loyalty, 3);
    data.SetProgress(ProgressField::monthCounter, 90);
    ASSERT_EQ(LoadGameFromSaveFile(SaveSlotFileName(3).c_str()), LoadSaveResult::Ok);
    EXPECT_EQ(SavedBytes(data), saved);
}

TEST_F(SaveSlots, ASaveBetweenMonthsCarriesFlagsBitZero) {
    ASSERT_EQ(SaveGameToSlot(4), SaveSlotResult::Ok);
    SetSavingBetweenMonths(true);
    const SaveSlotResult between = SaveGameToSlot(5);
    // Cleared before the result is asserted. A failing ASSERT leaves the test at once and would
    // keep the global flag set for later tests.
    SetSavingBetweenMonths(false);
    ASSERT_EQ(between, SaveSlotResult::Ok);
    EXPECT_EQ(LoadWordLE(ReadAll(SlotPath(4)).data() + 124), 0u) << "a save in a turn";
    EXPECT_EQ(LoadWordLE(ReadAll(SlotPath(5)).data() + 124), kSaveFlagBetweenMonths);
    // The flag is only in the header: both bodies load alike.
    ASSERT_EQ(LoadGameFromSaveFile(SaveSlotFileName(5).c_str()), LoadSaveResult::Ok);
}

// The table takes a slot only if its name is valid and its header passes. Slots 3 and 5 do; 6 has
// a wrong magic, 8 another version, and 12 ends after 100 bytes, before the header does.
TEST_F(SaveSlots, ListingFindsValidSlotsOnlyWhateverTheCase) {
    ASSERT_EQ(SaveGameToSlot(3), SaveSlotResult::Ok);
    const std::vector<uint8_t> good = ReadAll(SlotPath(3));
    const std::string dir = folders.SaveFolder() + "/";
    WriteAll(dir + "savedat_05.vxr", good);  // lower-case name: slot 5
    WriteAll(dir + "SaveDat_-1.VXR", good);  // never a slot
    WriteAll(dir + "SaveDat_99.VXR", good);  // never a slot
    WriteAll(dir + "SaveDat_7x.VXR", good);  // never a slot
    std::vector<uint8_t> bad = good;
    bad[0] = 'X';
    WriteAll(dir + "SaveDat_06.VXR", bad);  // wrong magic: empty slot
    std::vector<uint8_t> v9 = good;
    StoreWordLE(v9.data() + 16, 9);
    WriteAll(dir + "SaveDat_08.VXR", v9);  // another version: empty slot
    WriteAll(dir + "SaveDat_12.VXR", std::vector<uint8_t>(good.begin(), good.begin() + 100));  // short

    EXPECT_EQ(ListSaveSlots(), 2);
    const SaveSlotTable& t = GetSaveSlotTable();
    EXPECT_TRUE(t.slots[3].occupied);
    EXPECT_TRUE(t.slots[5].occupied);
    for (int s : {6, 8, 12, 29}) EXPECT_FALSE(t.slots[static_cast<std::size_t>(s)].occupied) << s;
    // The two files are written moments apart, so the test accepts either one as the newest.
    EXPECT_TRUE(t.newest == 3 || t.newest == 5);
    // Counts names by pattern alone: 03, 05, -1, 99, 7x, 06, 08 and 12.
    EXPECT_EQ(CountSaveFiles(), 8);  // every name of the pattern, readable or not
    EXPECT_TRUE(IsSaveSlotValid(3));
    EXPECT_TRUE(IsSaveSlotValid(5));
    EXPECT_FALSE(IsSaveSlotValid(6));
    EXPECT_FALSE(IsSaveSlotValid(8));
    EXPECT_FALSE(IsSaveSlotValid(30));
}

TEST_F(SaveSlots, BadSlotsFailWithTheFailureSound) {
    EXPECT_EQ(SaveGameToSlot(30), SaveSlotResult::BadSlot);
    EXPECT_EQ(SaveGameToSlot(-1), SaveSlotResult::BadSlot);
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls.back().name, "PlaySound");
    EXPECT_EQ(sound.calls.back().a, 21);
    // An invalid number must not be turned into slot 0.
    EXPECT_FALSE(std::filesystem::exists(SlotPath(0)));
}

// A save that cannot be written to its end (the file size limit stops it
// half-way) fails and leaves the slot's old save whole and loadable.
TEST_F(SaveSlots, AnInterruptedSaveLeavesTheOldSlotIntact) {
    ASSERT_EQ(SaveGameToSlot(4), SaveSlotResult::Ok);
    const std::vector<uint8_t> old = ReadAll(SlotPath(4));
    // Makes the new save differ from the old one, so that even a partly replaced file would be
    // noticed.
    GetGameData().GetPersonElement().GetPerson(1)->Set(PersonField::loyalty, 1);

    // The size limit holds for a whole process, so the save runs in a child and the test process
    // keeps its own limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes past the limit. Ignored, the write
        // fails with an error instead, and the save can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200 * 1024, 200 * 1024};  // well below the body's size
        setrlimit(RLIMIT_FSIZE, &limit);
        const SaveSlotResult r = SaveGameToSlot(4);
        // Leaves the child without running exit handlers or the fixture's cleanup, which belong to
        // the parent. The result travels back as the exit code.
        _exit(r == SaveSlotResult::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal stops the test here, before the exit code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the interrupted save did not report its failure";
    EXPECT_EQ(ReadAll(SlotPath(4)), old);
    // The slot must still be listed, and be the only one.
    EXPECT_EQ(ListSaveSlots(), 1);
    EXPECT_EQ(LoadGameFromSaveFile(SaveSlotFileName(4).c_str()), LoadSaveResult::Ok);
}

TEST_F(SaveSlots, ASaveFileDroppedHalfWayLeavesTheOldSlotIntact) {
    ASSERT_EQ(SaveGameToSlot(5), SaveSlotResult::Ok);
    const std::vector<uint8_t> old = ReadAll(SlotPath(5));
    // Directory order is not specified, so the names are sorted before they are compared.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folders.SaveFolder()))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = names();
    {
        CSaveDataFile file;
        // Slot 5 already has a save. Writing goes to a temporary file, and the slot's own file
        // must stay untouched until the new one is finished.
        ASSERT_TRUE(CreateSaveFile(SaveSlotFileName(5).c_str(), file));
        const std::vector<uint8_t> junk(4096, 0xAB);
        ASSERT_TRUE(file.WriteBlock(junk.data(), static_cast<uint32_t>(junk.size())));
        // Goes out of scope without FinishSaveFile.
    }
    EXPECT_EQ(ReadAll(SlotPath(5)), old);
    EXPECT_EQ(names(), before) << "a temporary file was left behind";
    EXPECT_EQ(LoadGameFromSaveFile(SaveSlotFileName(5).c_str()), LoadSaveResult::Ok);
}

TEST_F(SaveSlots, LoadRefusesDamagedOrMissingSavesAndKeepsTheGame) {
    ASSERT_EQ(SaveGameToSlot(1), SaveSlotResult::Ok);
    std::vector<uint8_t> bytes = ReadAll(SlotPath(1));
    // Flips one bit in the middle of the file, inside the body, so the body's sum no longer
    // matches and the load reports Damaged.
    bytes[bytes.size() / 2] ^= 0x10;
    WriteAll(SlotPath(1), bytes);
    CGameData& data = GetGameData();
    // The change comes after the save and before the snapshot, so a load that wrote anything from
    // the file would show in the comparison.
    data.GetPersonElement().GetPerson(9)->Set(PersonField::loyalty, 3);
    const std::vector<uint8_t> before = SavedBytes(data);
    EXPECT_EQ(LoadGameFromSaveFile(SaveSlotFileName(1).c_str()), LoadSaveResult::Damaged);
    // Slot 2 was never saved, so there is no file to open.
    EXPECT_EQ(LoadGameFromSaveFile(SaveSlotFileName(2).c_str()), LoadSaveResult::OpenFailed);
    EXPECT_EQ(SavedBytes(data), before);
}

// The scenario number in the save header is not covered by the body's sum. A
// save whose header names another scenario than its body is refused, and the
// running game stays byte for byte as it was, whether or not that scenario's
// file exists.
TEST_F(SaveSlots, AHeaderNamingAnotherScenarioChangesNothing) {
    struct Probe {
        const char* what;
        uint32_t headerScenario;
        bool scenarioOneFile;
        LoadSaveResult expected;
    };
    // The body always belongs to scenario 0. If the named scenario cannot be loaded, the result is
    // ScenarioFailed. If it can, the mismatch shows only afterwards, and the load ends as Refused
    // after having to undo whatever it did.
    const Probe probes[] = {
        {"scenario 1 without its file", 1, false, LoadSaveResult::ScenarioFailed},
        {"scenario 1 with its file", 1, true, LoadSaveResult::Refused},
        {"scenario 200 (no file)", 200, false, LoadSaveResult::ScenarioFailed},
        {"scenario 255 (none)", 255, false, LoadSaveResult::ScenarioFailed},
        {"scenario -1", 0xFFFFFFFFu, false, LoadSaveResult::ScenarioFailed},
    };
    CGameData& data = GetGameData();
    ASSERT_EQ(SaveGameToSlot(6), SaveSlotResult::Ok);
    const std::vector<uint8_t> genuine = ReadAll(SlotPath(6));
    // The game goes on after the save.
    data.GetPersonElement().GetPerson(9)->Set(PersonField::loyalty, 3);
    // Different from the 27 in the save, so the checks can tell the running game from a loaded
    // one.
    data.SetProgress(ProgressField::monthCounter, 31);
    const std::vector<uint8_t> before = DatabaseBytes(data);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        // Starts each probe without the scenario 1 file, including one written by the row before.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove(ScenarioNativePath(folders.ProgramFolder(), 1));
        if (p.scenarioOneFile) WriteScenarioOne();
        std::vector<uint8_t> bytes = genuine;
        // Only the scenario word at offset 184 is changed, starting from the genuine bytes each
        // time, so no probe inherits the patch of another.
        StoreWordLE(bytes.data() + 184, p.headerScenario);
        WriteAll(SlotPath(6), bytes);
        EXPECT_EQ(LoadGameFromSaveFile(SaveSlotFileName(6).c_str()), p.expected);
        EXPECT_EQ(GetGame().GetScenarioNumber(), 0);
        EXPECT_EQ(data.GetScenarioNumber(), 0);
        EXPECT_EQ(data.GetProgress(ProgressField::monthCounter), 31);
        // DatabaseBytes covers more than the save body, so data that a scenario load replaces but
        // a save does not carry is compared too.
        EXPECT_TRUE(DatabaseBytes(data) == before) << "the running game changed";
    }
    // The genuine save still loads.
    WriteAll(SlotPath(6), genuine);
    ASSERT_EQ(LoadGameFromSaveFile(SaveSlotFileName(6).c_str()), LoadSaveResult::Ok);
    EXPECT_EQ(data.GetProgress(ProgressField::monthCounter), 27);
}

TEST_F(SaveSlots, LoadingASaveOfAnotherScenarioLoadsThatScenarioFirst) {
    WriteScenarioOne();
    CGameData& data = GetGameData();
    ASSERT_TRUE(LoadScenarioWithBase(data, 1));
    // The number is set on the game object as well, separately from the database; the checks at
    // the end expect both to follow the loaded save.
    GetGame().SetScenarioNumber(1);
    data.SetProgress(ProgressField::monthCounter, 5);
    ASSERT_EQ(SaveGameToSlot(9), SaveSlotResult::Ok);
    const std::vector<uint8_t> saved = SavedBytes(data);

    // Back to scenario 0, then load the save of scenario 1.
    ASSERT_TRUE(LoadScenarioWithBase(data, 0));
    // The game now stands in scenario 0, so the load has to switch to scenario 1 by itself before
    // the body can fit.
    GetGame().SetScenarioNumber(0);
    ASSERT_EQ(LoadGameFromSaveFile(SaveSlotFileName(9).c_str()), LoadSaveResult::Ok);
    EXPECT_EQ(GetGame().GetScenarioNumber(), 1);
    EXPECT_EQ(data.GetScenarioNumber(), 1);
    EXPECT_EQ(SavedBytes(data), saved);
}

}  // namespace
