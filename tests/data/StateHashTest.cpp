// The state hash: 64-bit FNV-1a over the save body as a save writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "data/files/StateHash.h"
#include "tools/world/World.h"

namespace {

std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(StateHash, Fnv1aOfKnownTexts) {
    EXPECT_EQ(Fnv1a64({}), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a64(Bytes("a")), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a64(Bytes("foobar")), 0x85944171f73967e8ull);
    // Continuing over pieces is hashing the whole.
    EXPECT_EQ(Fnv1a64(Bytes("bar"), Fnv1a64(Bytes("foo"))), Fnv1a64(Bytes("foobar")));
}

// The value form hashes each value as its eight bytes from the lowest.
TEST(StateHash, ValueHashIsFnv1aOfTheLittleEndianBytes) {
    ValueHash text;
    for (char c : std::string_view("foobar")) text.AddByte(static_cast<uint8_t>(c));
    EXPECT_EQ(text.h, 0x85944171f73967e8ull);
    ValueHash values;
    values.Add(0x61);
    values.Add(-2);
    const uint8_t bytes[16] = {0x61, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(values.h, Fnv1a64(bytes));
}

TEST(StateHash, HashesTheSaveBodyAndFollowsEveryRecordChange) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
    db->ResetGameData();
    db->SetProgress(ProgressField::saveFormat, kCurrentSaveFormat);
    const uint64_t before = StateHash(*db);
    SaveBlockList blocks;
    db->CollectSaveBlocks(blocks);
    std::vector<uint8_t> body;
    for (int i = 0; i < blocks.Count(); ++i) body.insert(body.end(), blocks[i].data, blocks[i].data + blocks[i].size);
    EXPECT_EQ(before, Fnv1a64(body));
    // The save format is hashed as a save writes it, whatever the record holds.
    db->SetProgress(ProgressField::saveFormat, 0);
    EXPECT_EQ(StateHash(*db), before);
    EXPECT_EQ(db->GetProgress(ProgressField::saveFormat), 0) << "hashing changes nothing";
    // The play time a player's save adds up is wall clock, read by no rule: hashed as 0.
    db->SetProgress(ProgressField::playTime, 4321);
    EXPECT_EQ(StateHash(*db), before);
    EXPECT_EQ(db->GetProgress(ProgressField::playTime), 4321) << "hashing changes nothing";
    db->GetPersonElement().GetPerson(3)->Set(PersonField::loyalty, 1);
    EXPECT_NE(StateHash(*db), before);
    EXPECT_EQ(FormatMonthLine(*db, 5).substr(0, 8), "month 5 ");
    EXPECT_EQ(FormatMonthLine(*db, 5).size(), std::string("month 5 yyyy-mm ").size() + 16);
}

}  // namespace
