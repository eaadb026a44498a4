// The state hash: FNV-1a itself, the hash against the bytes a save really
// writes (read back and unscrambled), and the block hashes naming the
// collection that changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "frame/Game.h"
#include "tests/rules/RelinkedWorld.h"
#include "data/files/StateHash.h"
#include "tools/world/WorldFolders.h"

namespace {

uint64_t HashText(std::string_view s) {
    return Fnv1a64({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

TEST(Fnv1aTest, PublishedVectors) {
    struct Case {
        std::string_view text;
        uint64_t hash;
    };
    const Case cases[] = {
        {"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
    for (const Case& c : cases) EXPECT_EQ(HashText(c.text), c.hash) << c.text;
    // Continuing a hash is hashing the concatenation.
    const std::string_view bar = "bar";
    EXPECT_EQ(Fnv1a64({reinterpret_cast<const uint8_t*>(bar.data()), bar.size()}, HashText("foo")),
              HashText("foobar"));
}

class StateHashTest : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(SmallWorldOptions(6, 3), true);
    }
};

// The body a save writes, read back block by block through the save file
// (which unscrambles it): the hash over it is the state hash.
TEST_F(StateHashTest, EqualsTheHashOfTheBodyASaveWrites) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    // A game never saved has save format 0; the save writes 2 and the hash must see 2.
    db->SetProgress(ProgressField::saveFormat, 0);
    const uint64_t before = StateHash(*db);
    EXPECT_EQ(db->GetProgress(ProgressField::saveFormat), 0) << "hashing changed the database";

    {
        CSaveDataFile file;
        ASSERT_TRUE(CreateSaveFile("Hash.tmp", file));
        ASSERT_TRUE(db->SaveGameData(file));
        ASSERT_TRUE(FinishSaveFile(file));
    }
    CSaveDataFile file;
    ASSERT_TRUE(OpenSaveFile(file, "Hash.tmp"));
    // Each block is scrambled on its own: read them with their own sizes.
    std::vector<uint8_t> body(static_cast<std::size_t>(db->SaveBodyBytes()));
    SaveBlockList blocks;
    db->CollectSaveBlocks(blocks);
    std::size_t at = 0;
    for (int i = 0; i < blocks.Count(); ++i) {
        ASSERT_TRUE(file.ReadBlock(body.data() + at, blocks[i].size));
        at += blocks[i].size;
    }
    CloseSaveFile(file);
    EXPECT_EQ(Fnv1a64(body), before);
    EXPECT_EQ(StateHash(*db), before);

    // The blocks cover the body in order.
    uint64_t joined = kFnv64Offset;
    std::size_t offset = 0;
    for (const StateBlockHash& b : StateBlockHashes(*db)) {
        ASSERT_LE(offset + b.bytes, body.size());
        EXPECT_EQ(Fnv1a64({body.data() + offset, b.bytes}), b.hash) << b.name;
        joined = Fnv1a64({body.data() + offset, b.bytes}, joined);
        offset += b.bytes;
    }
    EXPECT_EQ(offset, body.size());
    EXPECT_EQ(joined, before);
}

// The month line: counter, year and month of the calendar, the hash in 16 hex digits.
TEST_F(StateHashTest, MonthLine) {
    db->SetProgress(ProgressField::monthCounter, 17);  // the world starts in the first month of 190
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash(*db)));
    EXPECT_EQ(FormatMonthLine(*db, 17), std::string("month 17 0191-06 ") + hash);
}

// One changed record changes the hash and exactly the block of its collection.
TEST_F(StateHashTest, BlocksNameTheCollectionThatChanged) {
    struct Case {
        const char* block;
        void (*change)(CGameData&);
    };
    const Case cases[] = {
        {"CPersonElement", [](CGameData& d) { d.GetPersonElement().GetPerson(3)->Set(PersonField::loyalty, 7); }},
        {"CCityElement", [](CGameData& d) { d.GetCityElement().GetCity(2)->AddAmount(0, 13); }},
        {"progress", [](CGameData& d) { d.SetProgress(ProgressField::monthCounter, 5); }},
    };
    for (const Case& c : cases) {
        BuildWorld(SmallWorldOptions(6, 3), true);
        const uint64_t hash = StateHash(*db);
        const std::vector<StateBlockHash> blocks = StateBlockHashes(*db);
        c.change(*db);
        EXPECT_NE(StateHash(*db), hash) << c.block;
        const std::vector<StateBlockHash> after = StateBlockHashes(*db);
        ASSERT_EQ(after.size(), blocks.size());
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(after[i].name, blocks[i].name);
            if (after[i].hash != blocks[i].hash) changed.push_back(after[i].name);
        }
        EXPECT_EQ(changed, std::vector<std::string>{c.block});
    }
}

}  // namespace
