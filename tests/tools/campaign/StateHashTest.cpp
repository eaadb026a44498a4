// The state hash: FNV-1a itself, the hash against the bytes a save really
// writes (read back and unscrambled), and the block hashes naming the
// collection that changed.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "data/SaveDataFile.h"
#include "frame/Game.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/campaign/StateHash.h"
#include "tools/world/WorldFolders.h"

namespace {

uint64_t HashText(std::string_view s) {
    return HashBytesFnv1a({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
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
    EXPECT_EQ(HashBytesFnv1a({reinterpret_cast<const uint8_t*>(bar.data()), bar.size()}, HashText("foo")),
              HashText("foobar"));
    EXPECT_EQ(FormatStateHash(0xaf63dc4c8601ec8cull), "af63dc4c8601ec8c");
    EXPECT_EQ(FormatStateHash(0x1ull), "0000000000000001");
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
    const uint64_t before = HashSaveBody(*db);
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
    EXPECT_EQ(HashBytesFnv1a(body), before);
    EXPECT_EQ(HashSaveBody(*db), before);

    // The blocks cover the body in order.
    uint64_t joined = kFnvOffsetBasis;
    std::size_t offset = 0;
    for (const SaveBlockHash& b : HashSaveBlocks(*db)) {
        ASSERT_LE(offset + b.bytes, body.size());
        EXPECT_EQ(HashBytesFnv1a({body.data() + offset, b.bytes}), b.hash) << b.name;
        joined = HashBytesFnv1a({body.data() + offset, b.bytes}, joined);
        offset += b.bytes;
    }
    EXPECT_EQ(offset, body.size());
    EXPECT_EQ(joined, before);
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
        const uint64_t hash = HashSaveBody(*db);
        const std::vector<SaveBlockHash> blocks = HashSaveBlocks(*db);
        c.change(*db);
        EXPECT_NE(HashSaveBody(*db), hash) << c.block;
        const std::vector<SaveBlockHash> after = HashSaveBlocks(*db);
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
