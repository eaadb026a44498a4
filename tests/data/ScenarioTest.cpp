/*
 * Writes scenario and balance files into a world folder, reads them back through the loaders and
 * checks the outcome. The scenario tests work with two databases: one is filled in memory by the
 * world builder and supplies both the bytes to write and the expected values, the other is filled
 * by the loader. Snapshot flattens a database to bytes, so one comparison shows either that a load
 * brought everything across or that a refused load changed nothing. The refusal tests therefore
 * load a good file first, take a snapshot, and then replace the file with a spoiled one. The
 * balance tests use the table behind GetAdjustParamElement, which the fixture does not own, so
 * each one puts the table in a known state before it checks anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/DataFlowHooks.h"
#include "data/GameData.h"
#include "data/files/ScenarioFile.h"
#include "data/files/ScenarioLoad.h"
#include "events/XorScramble.h"
#include "frame/GameFlow.h"
#include "frame/Startup.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/SampleScenarios.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "ui/MessageService.h"

namespace {

// Every byte a scenario file can carry, for comparing two databases.
std::vector<uint8_t> Snapshot(CGameData& data) {
    // The scenario header and the progress record belong to no collection, so they are copied
    // first, ahead of the collections' sections.
    std::vector<uint8_t> out(data.ScenarioHeader().begin(), data.ScenarioHeader().end());
    out.insert(out.end(), data.ProgressBlock().begin(), data.ProgressBlock().end());
    for (CElement* e : data.Collections()) {
        SaveBlockList sections;
        e->AppendScenarioSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            // The low byte of the used count goes in front of each section's bytes, so two
            // databases with equal record bytes but different counts still compare as different.
            out.push_back(static_cast<uint8_t>(e->UsedCount()));
            out.insert(out.end(), sections[i].data, sections[i].data + sections[i].size);
        }
    }
    return out;
}

// Fixture for the file tests: SetUp builds the expected database, and each test writes the files
// it needs, so a test that writes nothing runs against a folder without scenarios.
class ScenarioFiles : public ::testing::Test {
protected:
    CWorldFolders folders;
    WorldOptions options = StandardWorldOptions();
    // The expected side. Tests also spoil it on purpose before turning it into a file, so it
    // matches the good world only until then.
    std::unique_ptr<CGameData> built = std::make_unique<CGameData>();
    // The side the loader fills. SetUp leaves it as constructed.
    std::unique_ptr<CGameData> loaded = std::make_unique<CGameData>();
    // Takes the place of the real message service, so a refusal can be checked by the entries it
    // recorded.
    CRecordingMessageService messages;
    IMessageService* oldMessages = nullptr;

    void SetUp() override {
        ASSERT_TRUE(folders.Ok());
        CWorldBuilder(options).Build(*built);
        // SetMessageService hands back the service it replaces. TearDown puts that one back,
        // because the recorder is a member and is destroyed with the fixture.
        oldMessages = SetMessageService(&messages);
    }
    void TearDown() override { SetMessageService(oldMessages); }

    // An ASSERT leaves just the function it stands in, so after a failed write the calling test is
    // marked as failed but still runs on.
    void WriteScenario(int32_t n, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteNativeFile(ScenarioNativePath(folders.ProgramFolder(), n), bytes));
    }
};

TEST_F(ScenarioFiles, TheSyntheticWorldLoadsThroughTheRealReader) {
    // The files come from the same options as the database built in SetUp, which is why the two
    // snapshots can be expected to match byte for byte.
    ASSERT_TRUE(folders.WriteWorld(options));
    ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1);
    EXPECT_EQ(Snapshot(*loaded), Snapshot(*built));
    // A few facts of the world as the records hold them.
    EXPECT_EQ(loaded->GetScenarioNumber(), 0);
    EXPECT_EQ(loaded->GetCurrentYear(), options.startYear);
    CForce* f0 = loaded->GetForceElement().GetForce(0);
    EXPECT_TRUE(f0->IsValid());
    EXPECT_EQ(f0->Get(ForceField::ruler), 0);
    EXPECT_TRUE(loaded->GetPersonElement().GetPerson(0)->IsValid());
    // Slot 1499 is the last of the 1500 officer records. The world does not fill it, so it must
    // still read as empty after the load.
    EXPECT_FALSE(loaded->GetPersonElement().GetPerson(1499)->IsValid());
    EXPECT_EQ(loaded->GetHisakuElement().GetCount(), 60u);
    EXPECT_EQ(loaded->GetHeikaElement().GetCount(), 18u);
    EXPECT_FALSE(loaded->GetActionUnitElement().GetActionUnit(0)->InUse());
    // Entry 1 is the header, and ReadScenarioHeader finds it without the id table.
    CScenarioFile file;
    std::array<uint8_t, kScenarioHeaderBytes> header{};
    ASSERT_TRUE(ReadScenarioHeader(header, file, 0));
    EXPECT_TRUE(std::equal(header.begin(), header.end(), built->ScenarioHeader().begin()));
}

TEST_F(ScenarioFiles, SmallWorldsLoad) {
    for (int cities = 3; cities <= 10; ++cities) {
        // The second argument is the number of forces, half the cities rounded up: 3 cities give 2
        // forces, 10 cities give 5.
        WorldOptions small = SmallWorldOptions(cities, (cities + 1) / 2);
        CWorldBuilder builder(small);
        builder.Build(*built);
        ASSERT_TRUE(folders.WriteWorld(small));
        // A load replaces just what the file carries, so the world of the previous pass is cleared
        // first and cannot hide a record that failed to load.
        loaded->Clear();
        ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1) << cities;
        EXPECT_EQ(Snapshot(*loaded), Snapshot(*built)) << cities;
        // Cities are numbered from 0, so the index equal to the city count is the first slot past
        // the world: with 3 cities, slot 3. It must belong to no district.
        EXPECT_EQ(loaded->GetCityElement().GetCity(static_cast<uint32_t>(cities))->Get(CityField::district), -1);
    }
}

TEST_F(ScenarioFiles, AnOverlayScenarioReplacesOnlyItsSections) {
    ASSERT_TRUE(folders.WriteWorld(options));
    // Scenario 1: its own header and officers, nothing else.
    std::unique_ptr<CGameData> overlay = std::make_unique<CGameData>();
    WorldOptions o1 = options;
    o1.scenario = 1;
    // A different seed and start year make the overlay's records differ from scenario 0, so the
    // comparisons below can tell which file a section came from.
    o1.seed = 99;
    o1.startYear = 200;
    CWorldBuilder(o1).Build(*overlay);
    // The list limits the file to the officer section. The header goes in as well, since a file
    // without one is refused.
    const uint16_t persons[] = {Section::Person};
    WriteScenario(1, BuildScenarioFile(*overlay, persons));

    // The database is still empty here, so the cities and forces checked below can only have come
    // from scenario 0, loaded as the base.
    ASSERT_EQ(LoadScenarioWithBase(*loaded, 1), 1);
    EXPECT_EQ(loaded->GetScenarioNumber(), 1);
    EXPECT_EQ(loaded->GetCurrentYear(), 200);
    // Copies the first section of a collection, so the two databases can be compared one
    // collection at a time. A whole snapshot would differ by design.
    auto block = [](CGameData&, CElement& e) {
        SaveBlockList s;
        e.AppendScenarioSections(s);
        return std::vector<uint8_t>(s[0].data, s[0].data + s[0].size);
    };
    EXPECT_EQ(block(*loaded, loaded->GetPersonElement()), block(*overlay, overlay->GetPersonElement()));
    EXPECT_EQ(block(*loaded, loaded->GetCityElement()), block(*built, built->GetCityElement()));
    EXPECT_EQ(block(*loaded, loaded->GetForceElement()), block(*built, built->GetForceElement()));
    // The progress record of scenario 0 stays (scenario 1 carries none).
    EXPECT_TRUE(std::equal(loaded->ProgressBlock().begin(), loaded->ProgressBlock().end(),
                           built->ProgressBlock().begin()));
}

TEST_F(ScenarioFiles, TheSampleGatheringOfEveryEraPlacesOfficersOfEveryAge) {
    ASSERT_TRUE(folders.WriteWorld(options));
    ASSERT_TRUE(WriteSampleScenarios(folders.ProgramFolder(), CWorldBuilder(options)));
    // Pairs of scenario number and expected answer. The same database is used for all of them
    // without a clear, as each call loads the base again before the overlay.
    const std::pair<int32_t, bool> cases[] = {{2, false}, {8, false}, {11, true}};
    for (auto [n, everyAge] : cases) {
        ASSERT_EQ(LoadScenarioWithBase(*loaded, n), 1) << n;
        EXPECT_EQ(loaded->PlacesOfficersOfEveryAge(), everyAge) << n;
    }
}

TEST_F(ScenarioFiles, AFileWhoseHeaderNamesAnotherScenarioIsRefusedWithTheMessage) {
    ASSERT_TRUE(folders.WriteWorld(options));
    // A good load comes first so that the database holds something a refused load could damage.
    ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1);
    const std::vector<uint8_t> before = Snapshot(*loaded);
    // The header says scenario 4 while the file is stored as scenario 3. The rest of the file is
    // good, so the mismatch alone must cause the refusal.
    WriteField(built->ScenarioHeader().data(), ScenarioHeaderField::scenarioNumber, 4);
    WriteScenario(3, BuildScenarioFile(*built));
    EXPECT_EQ(LoadScenarioFile(*loaded, 3), 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Message);
    EXPECT_EQ(Snapshot(*loaded), before);  // no collection changed, nor the header
}

TEST_F(ScenarioFiles, AMissingFileFails) {
    EXPECT_EQ(LoadScenarioFile(*loaded, 5), 0);
}

// Damaged files: each case edits a good scenario file; the load must fail and
// leave the database exactly as it was.
struct Damage {
    // Printed when an expectation fails, to tell which case of the table it was.
    const char* what;
    // Gets the good database and returns the complete bytes of the damaged file.
    std::function<std::vector<uint8_t>(CGameData&)> make;
};

// Builds a file that starts with a good header, so that a refusal comes from the sections the
// callback adds and not from a missing header. The callback runs before Build returns, which is
// why the cases may capture their local buffers by reference.
std::vector<uint8_t> WithSections(CGameData& d, std::function<void(CContainerWriter&)> add) {
    CContainerWriter w;
    w.AddSection(Section::Header, d.ScenarioHeader());
    add(w);
    return w.Build();
}

TEST_F(ScenarioFiles, DamagedFilesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(folders.WriteWorld(options));
    const std::vector<Damage> cases = {
        {"officer section one byte short",
         [](CGameData& d) {
             return WithSections(d, [&](CContainerWriter& w) {
                 // 1500 officer records of 292 bytes make 438000 bytes; one byte less leaves the
                 // last record incomplete.
                 w.AddSection(Section::Person, d.GetPersonElement().Block().first(292 * 1500 - 1));
             });
         }},
        {"city section longer than 40 records",
         [](CGameData& d) {
             // The city block has 40 records of 248 bytes, 9920 in all. This buffer is 10168
             // bytes, exactly one whole record too many, so the length still divides evenly.
             std::vector<uint8_t> big(248 * 41, 0);
             return WithSections(d, [&](CContainerWriter& w) { w.AddSection(Section::City, big); });
         }},
        {"variable section not a whole number of records",
         [](CGameData& d) {
             // Three records of 140 bytes and 5 bytes over, 425 in all: well within the capacity
             // but not divisible by the record size.
             std::vector<uint8_t> odd(140 * 3 + 5, 0);
             return WithSections(d, [&](CContainerWriter& w) { w.AddSection(Section::Hisaku, odd); });
         }},
        {"variable section over its capacity",
         [](CGameData& d) {
             // 257 whole records of 24 bytes. The size divides evenly, so it is the count that
             // must be refused.
             std::vector<uint8_t> big(24 * 257, 0);
             return WithSections(d, [&](CContainerWriter& w) { w.AddSection(Section::Combo, big); });
         }},
        {"force state section of the wrong length",
         [](CGameData& d) {
             std::vector<uint8_t> odd(192 * 40 + 4, 0);
             return WithSections(d, [&](CContainerWriter& w) {
                 // The force section itself is good and goes in first, leaving the length of the
                 // force state section as the only thing wrong.
                 w.AddSection(Section::Force, d.GetForceElement().Block());
                 w.AddSection(Section::ForceState, odd);
             });
         }},
        {"progress section of the wrong length",
         [](CGameData& d) {
             std::vector<uint8_t> odd(700, 0);
             return WithSections(d, [&](CContainerWriter& w) { w.AddSection(Section::Progress, odd); });
         }},
        {"no header section",
         [](CGameData& d) {
             // Uses the writer directly, because WithSections would add the header this case has
             // to leave out.
             CContainerWriter w;
             w.AddSection(Section::City, d.GetCityElement().Block());
             return w.Build();
         }},
        {"header section too short",
         [](CGameData& d) {
             CContainerWriter w;
             w.AddSection(Section::Header, d.ScenarioHeader().first(600));
             return w.Build();
         }},
        {"more than 256 section ids",
         [](CGameData& d) {
             return WithSections(d, [&](CContainerWriter& w) {
                 // With the header from WithSections this makes 257 sections, one over the limit.
                 // They are empty, so the file stays small.
                 for (int i = 0; i < 256; ++i) w.AddSection(200, {});
             });
         }},
        {"offsets past the end of the file",
         [](CGameData& d) {
             std::vector<uint8_t> f = BuildScenarioFile(d);
             // The offset table still describes the full length, so after the cut the last offset
             // points 10 bytes past the end.
             f.resize(f.size() - 10);
             return f;
         }},
        {"offsets going backwards",
         [](CGameData& d) {
             std::vector<uint8_t> f = BuildScenarioFile(d);
             // The offsets start at byte 8 with four bytes each. Offset 3, at byte 20, is set 8
             // below offset 2, at byte 16, so entry 2 would end before it starts.
             StoreWordLE(f.data() + 8 + 4 * 3, LoadWordLE(f.data() + 8 + 4 * 2) - 8);
             return f;
         }},
        {"entry count beyond the offset table",
         [](CGameData& d) {
             std::vector<uint8_t> f = BuildScenarioFile(d);
             // The entry count is the word at byte 4. This is the largest positive 32-bit signed
             // value, so a size worked out from it in 32 bits would overflow.
             StoreWordLE(f.data() + 4, 0x7FFFFFFFu);
             return f;
         }},
        {"entry count zero",
         [](CGameData& d) {
             std::vector<uint8_t> f = BuildScenarioFile(d);
             StoreWordLE(f.data() + 4, 0);
             return f;
         }},
        {"file of four bytes", [](CGameData&) { return std::vector<uint8_t>{1, 2, 3, 4}; }},
    };
    ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1);
    const std::vector<uint8_t> before = Snapshot(*loaded);
    for (const Damage& c : cases) {
        // Each pass overwrites scenario 0 with its own damage. The cases leave the built database
        // as it is, so they do not affect one another.
        WriteScenario(0, c.make(*built));
        EXPECT_EQ(LoadScenarioFile(*loaded, 0), 0) << c.what;
        // Compared after each case rather than once at the end, so a change is reported under the
        // case that caused it.
        EXPECT_EQ(Snapshot(*loaded), before) << c.what;
    }
}

// A scenario whose records hold another record's id or name no record is
// refused once its sections are read, before the database takes them: the
// database stays as it was, for the base file and for an overlay.
TEST_F(ScenarioFiles, ARecordThatFailsTheRecordCheckRefusesTheFile) {
    // The cases capture nothing, so a plain function pointer is enough to hold them.
    struct Case {
        const char* what;
        void (*spoil)(CGameData&);
    };
    // Each case changes one field through SetRaw and leaves all section lengths correct, so the
    // file passes the size checks and reaches the record check.
    const Case cases[] = {
        {"city 13's id set to 45", [](CGameData& d) { d.GetCityElement().Slot(13)->SetRaw(CityField::id, 45); }},
        {"a city's district beyond the districts",
         [](CGameData& d) { d.GetCityElement().Slot(3)->SetRaw(CityField::district, 60); }},
        {"an officer's facility beyond the facilities",
         [](CGameData& d) { d.GetPersonElement().Slot(5)->SetRaw(PersonField::house, 900); }},
        {"an officer's place code that names no place",
         [](CGameData& d) { d.GetPersonElement().Slot(5)->SetRaw(PersonField::location, 100); }},
        {"a force's ruler beyond the officers",
         [](CGameData& d) { d.GetForceElement().Slot(0)->SetRaw(ForceField::ruler, 3000); }},
        {"a district's force beyond the forces",
         [](CGameData& d) { d.GetDistrictElement().Slot(0)->SetRaw(DistrictField::force, 50); }},
    };
    ASSERT_TRUE(folders.WriteWorld(options));
    ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1);
    const std::vector<uint8_t> before = Snapshot(*loaded);
    const uint16_t persons[] = {Section::Person};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the world afresh, so the field spoiled by the previous case is good again and
        // each file carries a single bad record.
        CWorldBuilder(options).Build(*built);
        c.spoil(*built);
        WriteScenario(0, BuildScenarioFile(*built));
        EXPECT_EQ(LoadScenarioFile(*loaded, 0), 0);
        EXPECT_EQ(Snapshot(*loaded), before);
    }
    // An overlay that carries only officers, one of them in a facility that does not exist.
    WorldOptions o1 = options;
    o1.scenario = 1;
    CWorldBuilder(o1).Build(*built);
    // The same facility number as in the table above, but now in a file without a facility
    // section, so it has to be judged with the base data already loaded.
    built->GetPersonElement().Slot(5)->SetRaw(PersonField::house, 900);
    WriteScenario(1, BuildScenarioFile(*built, persons));
    // Loaded without its base: the database still holds scenario 0, which the refused loads above
    // left untouched.
    EXPECT_EQ(LoadScenarioFile(*loaded, 1), 0);
    EXPECT_EQ(Snapshot(*loaded), before);
}

// At start-up a scenario 0 the record check refuses stops the start of the
// game through the start-up error path, naming the file and the folder.
TEST_F(ScenarioFiles, AScenarioThatFailsTheRecordCheckStopsTheStartOfTheGame) {
    ASSERT_TRUE(folders.WriteWorld(options));
    // City 13 claims id 45, while 40 cities allow 0 to 39. The log line checked below quotes the
    // city, the field, the value and the range.
    built->GetCityElement().Slot(13)->SetRaw(CityField::id, 45);
    WriteScenario(0, BuildScenarioFile(*built));
    // The flow hooks are shared by the whole program. They are saved here and put back before the
    // expectations, so later tests find them as they were.
    const GameFlowHooks savedHooks = GetGameFlowHooks();
    // Starts from empty hooks and installs the database ones on top, so no hook left by another
    // test takes part in the start-up.
    SetGameFlowHooks(GameFlowHooks{});
    InstallDatabaseFlowHooks();
    ASSERT_TRUE(GetErrLog().Open(folders.ProgramFolder(), ""));
    const int32_t result = StartUpGame();
    // Closed before the file is read back, so that everything logged has reached the disk.
    GetErrLog().Close();
    SetGameFlowHooks(savedHooks);
    EXPECT_EQ(result, kStartupErrorGameData);
    std::ifstream in(folders.ProgramFolder() + "/Vexor.log", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("scenario 0 refused: the record check found city 13 field id holds 45: outside 0..39\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tERROR 4007\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tThe scenario file QZ\\Scenario\\Scenario0.dat is missing or damaged in the program folder " +
                       GetPathKindFolder(kPathProgram) + ".\n"),
              std::string::npos)
        << log;
}

TEST_F(ScenarioFiles, AcceptedVariationsTable) {
    ASSERT_TRUE(folders.WriteWorld(options));
    ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1);
    // A variable section of 700 bytes for 140-byte records gives a count of 5.
    std::vector<uint8_t> five(700, 0);
    // Sets the first byte of record 0's text, the one thing that makes this otherwise zero record
    // count as valid in the check below.
    five[4] = 'A';
    // An id that belongs to no collection is skipped.
    std::vector<uint8_t> unknown(33, 9);
    // A fixed section shorter than its block, in whole records, replaces the first records only.
    std::vector<uint8_t> twoCities(248 * 2, 0);
    WriteField(twoCities.data(), CityField::troops, 4321);
    CContainerWriter w;
    w.AddSection(Section::Header, built->ScenarioHeader());
    w.AddSection(Section::Hisaku, five);
    w.AddSection(222, unknown);
    w.AddSection(Section::City, twoCities);
    WriteScenario(0, w.Build());
    // Read before the second load. City 5 lies beyond the two records in the file, so its troops
    // must be the same afterwards.
    const int32_t city5Troops = loaded->GetCityElement().GetCity(5)->Get(CityField::troops);
    ASSERT_EQ(LoadScenarioFile(*loaded, 0), 1);
    EXPECT_EQ(loaded->GetHisakuElement().GetCount(), 5u);
    EXPECT_TRUE(loaded->GetHisakuElement().GetHisaku(0)->IsValid());
    EXPECT_EQ(loaded->GetCityElement().GetCity(0)->Get(CityField::troops), 4321);
    EXPECT_EQ(loaded->GetCityElement().GetCity(5)->Get(CityField::troops), city5Troops);
    // Entries are stored scrambled: the plain bytes do not appear in the file.
    const std::vector<uint8_t> file = BuildScenarioFile(*built);
    // Four bytes taken from offset 4 of city 0's record; finding them in the file as they stand
    // would mean the section was stored plain.
    const auto* name = built->GetCityElement().RecordBytes(0) + 4;
    EXPECT_EQ(std::search(file.begin(), file.end(), name, name + 4), file.end());
}

// A directory of the most sections a file may have runs past the first bytes the reader
// takes at once: the header behind it and a section after it are still found.
TEST_F(ScenarioFiles, ADirectoryOfTheMostSectionsIsReadWhole) {
    CContainerWriter w;
    w.AddSection(Section::Header, built->ScenarioHeader());
    std::vector<uint8_t> filler(4, 7);
    // Ids no collection reads, so the loader would skip them.
    for (uint32_t id = 1000; w.SectionCount() + 1 < static_cast<std::size_t>(kScenarioMaxSections); ++id) w.AddSection(id, filler);
    std::vector<uint8_t> city(248, 0);
    WriteField(city.data(), CityField::troops, 2468);
    w.AddSection(Section::City, city);
    WriteScenario(3, w.Build());
    CScenarioFile file;
    std::array<uint8_t, kScenarioHeaderBytes> header{};
    ASSERT_TRUE(ReadScenarioHeader(header, file, 3));
    EXPECT_TRUE(std::equal(header.begin(), header.end(), built->ScenarioHeader().begin()));
    ASSERT_TRUE(ReadScenarioFile(file, 3));
    // One entry more than there are sections: the header is entry 1, so entry 0 is not a section.
    EXPECT_EQ(file.EntryCount(), static_cast<uint32_t>(kScenarioMaxSections) + 1);
    std::vector<uint8_t> read(248, 0);
    // The city section was added last, so its place in the directory is the furthest from the
    // start of the file.
    ASSERT_TRUE(ReadScenarioSection(file, static_cast<uint32_t>(Section::City), read));
    EXPECT_EQ(read, city);
    file.Close();
}

// --- the balance file ----------------------------------------------------------

class BalanceFile : public ScenarioFiles {};

TEST_F(BalanceFile, ReadsTheValuesAndReloadsAfterAnOnlineTable) {
    ASSERT_TRUE(folders.WriteWorld(options));
    CAdjustParamElement& t = GetAdjustParamElement();
    // The table outlives a single test, so it is emptied first and the values checked below must
    // come from the reload.
    t.Clear();
    ASSERT_TRUE(t.Reload());
    const CWorldBuilder builder(options);
    // Spot checks that include the first entry and the last, 1190, so a shift by one record would
    // show at either end.
    for (int i : {0, 2, 3, 281, 1190}) EXPECT_EQ(GetAdjustParamValue(i), builder.BalanceParams()[static_cast<std::size_t>(i)]) << i;
    for (int i = 0; i < kAdjustParamCount; ++i) ASSERT_NE(GetAdjustParamValue(i), 0) << i;
    // A 24-byte lead followed by one 8-byte record. The value is the record's second word, hence
    // byte 28.
    std::vector<uint8_t> reply(24 + 8, 0);
    StoreWordLE(reply.data() + 28, 12345);
    ASSERT_TRUE(t.SetFromBuffer(static_cast<uint32_t>(reply.size()), reply.data()));
    EXPECT_EQ(GetAdjustParamValue(0), 12345);
    // The file was not touched by the online table, so a reload must bring back the value the
    // world was written with.
    ASSERT_TRUE(t.Reload());
    EXPECT_EQ(GetAdjustParamValue(0), builder.BalanceParams()[0]);
}

TEST_F(BalanceFile, AShortSectionLeavesTheTailAtZero) {
    // Two records of 8 bytes each, with the value in the second word: bytes 4 and 12 hold the
    // values of entries 0 and 1.
    std::vector<uint8_t> block(16, 0);
    StoreWordLE(block.data() + 4, 7);
    StoreWordLE(block.data() + 12, 8);
    CContainerWriter w;
    w.AddSection(kAdjustParamSection, block, false);
    ASSERT_TRUE(WriteNativeFile(AdjustParamNativePath(folders.ProgramFolder()), w.Build()));
    CAdjustParamElement& t = GetAdjustParamElement();
    // Fills all 1191 entries with 5, so an entry that the short section does not cover shows
    // whether the reload set it to zero or left it alone.
    for (uint32_t i = 0; i < 1191; ++i) WriteFieldRaw(t.RecordBytes(i), AdjustParamField::value, 5);
    ASSERT_TRUE(t.Reload());
    EXPECT_EQ(GetAdjustParamValue(0), 7);
    EXPECT_EQ(GetAdjustParamValue(1), 8);
    for (int i = 2; i < kAdjustParamCount; ++i) ASSERT_EQ(GetAdjustParamValue(i), 0) << i;
}

TEST_F(BalanceFile, DamagedOrMissingFilesAreRefusedAndKeepTheTable) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;  // empty result: no file at all
    };
    const std::vector<Case> cases = {
        {"missing file", [] { return std::vector<uint8_t>{}; }},
        {"no section 127",
         [] {
             CContainerWriter w;
             // One whole record of the right size under a neighbouring id, so the id is the reason
             // for the refusal.
             w.AddSection(128, std::vector<uint8_t>(8, 0));
             return w.Build();
         }},
        {"not a whole number of records",
         [] {
             CContainerWriter w;
             // 12 bytes are one and a half records.
             w.AddSection(kAdjustParamSection, std::vector<uint8_t>(12, 0), false);
             return w.Build();
         }},
        {"longer than the table",
         [] {
             CContainerWriter w;
             // 9528 bytes are the full 1191 records of 8 bytes; 8 more make one whole record too
             // many.
             w.AddSection(kAdjustParamSection, std::vector<uint8_t>(9528 + 8, 0), false);
             return w.Build();
         }},
        {"truncated file",
         [] {
             CContainerWriter w;
             w.AddSection(kAdjustParamSection, std::vector<uint8_t>(9528, 0), false);
             std::vector<uint8_t> f = w.Build();
             // The section is written at full size and then cut, so the file promises far more
             // than its 100 bytes hold.
             f.resize(100);
             return f;
         }},
    };
    CAdjustParamElement& t = GetAdjustParamElement();
    const std::string path = AdjustParamNativePath(folders.ProgramFolder());
    for (const Case& c : cases) {
        // Entry i holds i + 1, so entry 0 reads 1 and entry 1190 reads 1191. Checking both ends
        // catches a refused load that had already begun to overwrite the table.
        for (uint32_t i = 0; i < 1191; ++i) WriteFieldRaw(t.RecordBytes(i), AdjustParamField::value, i + 1);
        // Takes away the previous case's file. When there is none, as in the first pass, remove
        // just returns false.
        std::filesystem::remove(path);
        const std::vector<uint8_t> bytes = c.make();
        if (!bytes.empty()) {
            ASSERT_TRUE(WriteNativeFile(path, bytes));
        }
        EXPECT_FALSE(t.Reload()) << c.what;
        EXPECT_EQ(GetAdjustParamValue(0), 1) << c.what;
        EXPECT_EQ(GetAdjustParamValue(1190), 1191) << c.what;
    }
}

}  // namespace
