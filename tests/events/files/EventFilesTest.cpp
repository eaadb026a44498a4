// Event source names, the event and script file readers with their refusal
// rules, the search over both folders and the event tables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "events/files/EventData.h"
#include "events/files/EventFile.h"
#include "events/files/EventFileName.h"
#include "tools/events/EventWriter.h"
#include "tools/world/WorldFolders.h"

namespace {

struct NameCase {
    const char* name;
    uint32_t id;
};

TEST(EventFileName, ParsesNamesByTheirKindLetterAndDigits) {
    const NameCase cases[] = {
        {"EC100000.SEH", 0x00100000u},
        {"ec100000.seh", 0x00100000u},  // lower case parses alike
        {"EZ100000.SEH", kNoEventFile},  // no such kind letter
        {"EC1.SEH", 0x00100000u},        // missing digits are 0
        {"EC3.SEH", 0x00300000u},
        {"EF21230A.SEH", 0x0121230Au},   // kind 1, digit 2, group 0x123, serial 0x0A
        {"EP1ABC02.SES", 0x051ABC02u},
        {"Es1", 0x04100000u},
        {"E", kNoEventFile},
    };
    for (const NameCase& c : cases) EXPECT_EQ(ParseEventFileName(c.name), c.id) << c.name;
}

TEST(EventFileName, BuildsNamesPathsPatternsAndFolders) {
    std::string s;
    EXPECT_TRUE(BuildEventFileName(0x00100000u, s));
    EXPECT_EQ(s, "EC100000");
    EXPECT_TRUE(BuildEventFileName(0x0512340Fu, s));
    EXPECT_EQ(s, "EP12340F");
    EXPECT_FALSE(BuildEventFileName(0x06000000u, s));
    EXPECT_EQ(s, "E_");
    EXPECT_TRUE(BuildEventFilePath(0x00F00001u, "SES", s));
    EXPECT_EQ(s, "QZ\\event\\ECF00001.SES");
    EXPECT_FALSE(BuildEventFilePath(kNoEventFile, "SEH", s));

    EXPECT_EQ(BuildEventFilePattern(0, "SEH", 7), "QZ\\event\\EC?*.SEH");
    EXPECT_EQ(BuildEventFilePattern(5, "SEH", 3), "QZ\\event\\EP?003*.SEH");
    EXPECT_EQ(BuildEventFilePattern(1, "SEH", -1), "QZ\\event\\EF?*.SEH");
    EXPECT_EQ(BuildEventFilePattern(2, "SEH", 0x12), "QZ\\event\\EN?012*.SEH");

    // Serial 0 comes from the program folder, any other serial from the user folder.
    EXPECT_EQ(GetEventFileVariant(0x00100000u), 0u);
    EXPECT_EQ(EventFilePathKind(0x00100000u), 0);
    EXPECT_EQ(GetEventFileVariant(0x00100001u), 1u);
    EXPECT_EQ(EventFilePathKind(0x00100001u), 6);
    EXPECT_EQ(GetEventFileVariant(0x01123400u), 0u);
    EXPECT_EQ(EventFilePathKind(0x01123405u), 6);
    EXPECT_EQ(GetEventFileVariant(0x07000001u), 0u);
}

// A source with one event of kinds 0 and 3 and two scenes.
EventSource SampleSource(uint32_t id) {
    EventSource src(id);
    ScriptBlock cond;
    cond.Condition(5, Var(3), Lit(200));
    ScriptBlock effect;
    effect.Line(19, 0, 0, 0, "gold");
    src.AddEvent(0, EventDesc{0, 0, 5, 0}, cond, {}, effect);
    src.AddEvent(3, EventDesc{1, 1, 0xFFFFFF, 2}, {}, {}, effect);
    ScriptBlock scene;
    scene.Line(18, 1, 0, 0, "scene zero");
    src.AddScene(scene);
    ScriptBlock scene2;
    scene2.Cmd(44);
    src.AddScene(scene2);
    return src;
}

void Put(std::vector<uint8_t>& b, std::size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
}

TEST(EventFile, WriterOutputReadsBackRecordForRecord) {
    const EventSource src = SampleSource(0x00100000u);
    const std::vector<uint8_t> bytes = src.EventFileBytes();
    EventFileContents c;
    std::string reason;
    ASSERT_TRUE(ParseEventFile(bytes, 0x00100000u, c, reason)) << reason;
    EXPECT_EQ(c.counts[0], 1u);
    EXPECT_EQ(c.counts[3], 1u);
    EXPECT_EQ(c.droppedRecords, 0u);
    ASSERT_EQ(c.properIndices.size(), 1u);
    EXPECT_EQ(c.properIndices[0], 5u);
    const EventRecordView v = ReadEventRecordHeader(c.records[3].data());
    EXPECT_EQ(v.flags, 1u);
    EXPECT_EQ(v.script, 1u);
    EXPECT_EQ(v.index, 0xFFFFFFu);
    EXPECT_EQ(v.chapter, 2u);
    EXPECT_EQ(v.lengthWords * 4u, c.records[3].size());
    EXPECT_EQ(c.highestChapter, 2u);
}

struct Damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&);
};

TEST(EventFile, DamagedHeadersRefuseTheWholeFile) {
    const Damage cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"id", [](std::vector<uint8_t>& b) { Put(b, 8, 0x00100001u); }},
        {"length", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"short", [](std::vector<uint8_t>& b) { b.resize(100); }},
        {"highest index", [](std::vector<uint8_t>& b) { Put(b, 16, 65536); }},
        {"highest flag", [](std::vector<uint8_t>& b) { Put(b, 20, 0xFFFFFFFFu); }},
        {"highest chapter", [](std::vector<uint8_t>& b) { Put(b, 24, 70000); }},
        {"kind 0 offset", [](std::vector<uint8_t>& b) { Put(b, 32, 124 + 4); }},
        {"decreasing offsets", [](std::vector<uint8_t>& b) { Put(b, 32 + 8 * 5, 124); Put(b, 32 + 8 * 6, 125); Put(b, 32 + 8 * 6, 124 - 4); }},
        {"offset past the file", [](std::vector<uint8_t>& b) { Put(b, 32 + 8 * 9, static_cast<uint32_t>(b.size() + 4)); }},
        {"proper list past the file", [](std::vector<uint8_t>& b) { Put(b, 116, 0x40000000u); }},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bytes = SampleSource(0x00100000u).EventFileBytes();
        d.apply(bytes);
        EventFileContents c;
        c.id = 77;
        std::string reason;
        EXPECT_FALSE(ParseEventFile(bytes, 0x00100000u, c, reason)) << d.what;
        EXPECT_FALSE(reason.empty()) << d.what;
        EXPECT_EQ(c.id, 77u) << d.what << ": a refused file changes nothing";
    }
}

TEST(EventFile, DamagedRecordsAreDroppedAlone) {
    // Three kind-3 records; the middle one is damaged in each case.
    auto build = [](std::vector<uint8_t> middle) {
        EventSource src(0x00100000u);
        ScriptBlock effect;
        effect.Cmd(73);
        src.AddEvent(3, EventDesc{}, {}, {}, effect);
        src.AddRawRecord(3, std::move(middle));
        src.AddEvent(3, EventDesc{}, {}, {}, effect);
        return src.EventFileBytes();
    };
    const std::vector<uint8_t> good = BuildEventRecord(EventDesc{}, {}, {}, ScriptBlock{});
    // A block whose end word is missing: the effect block's zero word becomes a command.
    std::vector<uint8_t> noEnd = good;
    Put(noEnd, noEnd.size() - 4, 73);
    // A loop whose length passes the record.
    ScriptBlock longLoop;
    longLoop.Word(2u | 50u << 8);
    std::vector<uint8_t> pastRecord = BuildEventRecord(EventDesc{}, longLoop, {}, {});

    std::vector<uint8_t> bytes = build(noEnd);
    EventFileContents c;
    std::string reason;
    ASSERT_TRUE(ParseEventFile(bytes, 0x00100000u, c, reason)) << reason;
    EXPECT_EQ(c.counts[3], 2u);
    EXPECT_EQ(c.droppedRecords, 1u);

    bytes = build(pastRecord);
    ASSERT_TRUE(ParseEventFile(bytes, 0x00100000u, c, reason)) << reason;
    EXPECT_EQ(c.counts[3], 2u);
    EXPECT_EQ(c.droppedRecords, 1u);

    // A record claiming fewer than seven words ends its kind (its length cannot be trusted).
    std::vector<uint8_t> tooShort = good;
    Put(tooShort, 0, 6);
    bytes = build(tooShort);
    ASSERT_TRUE(ParseEventFile(bytes, 0x00100000u, c, reason)) << reason;
    EXPECT_EQ(c.counts[3], 1u);
    EXPECT_EQ(c.droppedRecords, 1u);

    // A record running past its kind's area.
    std::vector<uint8_t> tooLong = good;
    Put(tooLong, 0, 4000);
    bytes = build(tooLong);
    ASSERT_TRUE(ParseEventFile(bytes, 0x00100000u, c, reason)) << reason;
    EXPECT_EQ(c.counts[3], 1u);
}

TEST(ScriptFileImage, ScenesRoundTripAndBadTablesAreRefused) {
    const EventSource src = SampleSource(0x00F00003u);
    std::vector<uint8_t> bytes = src.ScriptFileBytes();
    EXPECT_EQ(std::memcmp(bytes.data(), "SCEV", 4), 0);
    std::vector<uint8_t> script;
    ASSERT_TRUE(ExtractSceneScript(bytes, 0x00F00003u, 1, script));
    ASSERT_EQ(script.size(), 12u);  // command 44, end word, appended end word
    EXPECT_EQ(script[0], 44);
    EXPECT_FALSE(ExtractSceneScript(bytes, 0x00F00003u, 2, script));
    // The wrong seed gives offsets that do not hold.
    std::vector<uint32_t> table;
    std::string reason;
    EXPECT_FALSE(CheckScriptTable(bytes, 0x00F00004u, table, reason));
    // m that the file cannot hold.
    std::vector<uint8_t> big = bytes;
    Put(big, 12, 0x10000000u);
    EXPECT_FALSE(CheckScriptTable(big, 0x00F00003u, table, reason));
    // A truncated file: the last offset passes it.
    std::vector<uint8_t> cut = bytes;
    cut.resize(cut.size() - 8);
    EXPECT_FALSE(CheckScriptTable(cut, 0x00F00003u, table, reason));
}

TEST(EventTables, ClaimsFollowSourceKindAndScenarioDigit) {
    struct Claim {
        std::vector<uint32_t> files;  // highest first
        int32_t scenario;
        int32_t owner;
    };
    const Claim cases[] = {
        {{0x05F00000u, 0x00F00000u}, 3, 0x05F00000},  // "P" before "C"
        {{0x00F00000u, 0x00300000u}, 3, 0x00F00000},  // digit 15 before 3
        {{0x00F00000u, 0x00300000u}, 5, 0x00F00000},
        {{0x00300000u}, 5, -1},                       // another scenario's file
        {{0x00300000u}, 3, 0x00300000},
        {{0x01F00000u}, 3, -1},  // F, N, K and S never claim
        {{0x02F00000u}, 3, -1},
        {{0x03F00000u}, 3, -1},
        {{0x04F00000u}, 3, -1},
    };
    for (const Claim& c : cases) {
        std::vector<EventFileContents> files;
        for (uint32_t id : c.files) {
            EventFileContents f;
            f.id = id;
            f.properIndices = {9};
            files.push_back(f);
        }
        CEventDataManager m;
        m.BuildEventTables(files, c.scenario);
        ASSERT_EQ(m.ProperFileTable().size(), 513u);  // the minimum even for small files
        EXPECT_EQ(m.ProperFileTable()[9], c.owner) << std::hex << c.files[0];
    }
}

TEST(EventTables, ListsSumTheFilesAndEmptyInputGivesEmptyTables) {
    CEventDataManager m;
    m.BuildEventTables({}, 0);
    for (int k = 0; k < kTriggerKindCount; ++k) EXPECT_EQ(m.TriggerList(k).Count(), 0u);
    EXPECT_TRUE(m.ProperFileTable().empty());

    std::vector<EventFileContents> files;
    for (uint32_t id : {0x00F00001u, 0x00F00000u}) {
        EventFileContents f;
        std::string reason;
        ASSERT_TRUE(ParseEventFile(SampleSource(id).EventFileBytes(), id, f, reason));
        files.push_back(std::move(f));
    }
    files[0].highestIndex = 900;
    files[1].highestChapter = 300;
    m.BuildEventTables(files, 1);
    EXPECT_EQ(m.TriggerList(3).Count(), 2u);
    EXPECT_EQ(m.TriggerList(3).capacity, 2u);
    EXPECT_EQ(m.TriggerList(3).fileIds[0], 0x00F00001u);
    EXPECT_EQ(m.TriggerList(3).fileIds[1], 0x00F00000u);
    EXPECT_EQ(m.TriggerList(0).records.size(), files[0].records[0].size() * 2);
    EXPECT_EQ(m.ProperFileTable().size(), 901u);
    EXPECT_EQ(m.ProperFileTable()[5], static_cast<int32_t>(0x00F00001u));  // first claim wins
    EXPECT_EQ(m.ChapterCount(), 301u);
    EXPECT_EQ(m.EventFlagBits(), 64u);
    EXPECT_EQ(m.SaveNumbers().size(), 64u);
    m.SetChapterState(17, 2);
    EXPECT_EQ(m.ChapterState(17), 2);
    EXPECT_EQ(m.ChapterState(16), 0);
    EXPECT_EQ(m.ChapterState(5000), 0);
}

class EventFolders : public ::testing::Test {
protected:
    CWorldFolders folders;
    std::string ProgramEvents() const { return folders.ProgramFolder() + "/QZ/event"; }
    std::string UserEvents() const { return folders.DocumentsFolder() + "/Marbledun/Vexor/QZ/event"; }
};

TEST_F(EventFolders, SearchFindsBothFoldersOnceEachHighestFirst) {
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(SampleSource(0x00100000u).Write(ProgramEvents()));
    ASSERT_TRUE(SampleSource(0x00100000u).Write(UserEvents()));  // the same source in both folders
    ASSERT_TRUE(SampleSource(0x00100002u).Write(UserEvents()));
    ASSERT_TRUE(SampleSource(0x05000301u).Write(UserEvents()));  // "P" source with group 3
    ASSERT_TRUE(SampleSource(0x05000401u).Write(UserEvents()));  // another group: not selected
    std::ofstream(ProgramEvents() + "/EZ100000.SEH") << "x";     // does not parse
    const std::vector<uint32_t> ids = FindEventFiles(3);
    const std::vector<uint32_t> expected = {0x05000301u, 0x00100002u, 0x00100000u};
    EXPECT_EQ(ids, expected);

    CEventDataManager m;
    m.LoadEventData(3, 0);
    EXPECT_EQ(m.ReadInfo(), expected);
    EXPECT_EQ(m.TriggerList(0).Count(), 3u);  // the doubly found source counts once

    // An empty folder: no events.
    std::filesystem::remove_all(ProgramEvents());
    std::filesystem::remove_all(UserEvents());
    m.LoadEventData(3, 0);
    EXPECT_EQ(m.TriggerList(0).Count(), 0u);
}

TEST_F(EventFolders, RefusedFilesAreLeftOutOfTheTables) {
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(SampleSource(0x00100000u).Write(ProgramEvents()));
    std::vector<uint8_t> bad = SampleSource(0x00200000u).EventFileBytes();
    bad[0] = 'Z';
    std::filesystem::create_directories(ProgramEvents());
    std::ofstream(ProgramEvents() + "/EC200000.SEH", std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    CEventDataManager m;
    m.LoadEventData(0, 1);
    EXPECT_EQ(m.TriggerList(0).Count(), 1u);
    EXPECT_EQ(m.TriggerList(0).fileIds[0], 0x00100000u);
}

TEST_F(EventFolders, ScriptReaderKeepsTheTableOfTheOpenFile) {
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(SampleSource(0x00100001u).Write(UserEvents()));  // serial 1: the user folder
    ASSERT_TRUE(SampleSource(0x00100000u).Write(ProgramEvents()));
    CScriptFile f;
    ASSERT_TRUE(f.LoadSceneScript(0x00100001u, 1));
    EXPECT_EQ(f.Script()[0], 44);
    ASSERT_TRUE(f.LoadSceneScript(0x00100001u, 0));
    EXPECT_EQ(f.Script()[0], 18);
    EXPECT_EQ(f.TableReads(), 1u);
    EXPECT_FALSE(f.LoadSceneScript(0x00100001u, 2));
    ASSERT_TRUE(f.LoadSceneScript(0x00100000u, 0));
    EXPECT_EQ(f.TableReads(), 2u);
    EXPECT_FALSE(f.LoadSceneScript(0x00100005u, 0));  // no such file
    f.Close();
    EXPECT_FALSE(f.IsOpen());
}

}  // namespace
