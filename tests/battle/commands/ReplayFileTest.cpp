// Battle replays: slot choice, the file layout, and failures that keep the
// previous replay of a slot.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/battle/BattleTestKit.h"
#include "battle/commands/CommandLog.h"
#include "battle/commands/ReplayFile.h"
#include "battle/core/BattleState.h"
#include "battle/setup/BattleSetup.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "tests/frame/FrameTestEnv.h"

namespace {

// The replay tests drive WriteReplayFile with a setup record and two command logs, then read the
// slot's file back as raw bytes and check words at fixed offsets through WordAt. The fixture
// builds both logs on one arena, opens the error log so that failures can be read as text, and
// leaves the logs empty for a test to fill. FailingSink stands between the writer and the engine's
// sink to break a chosen write. SlotPath must match the folder that CreateUserDataFolders made,
// since the writer is given just a slot number.
int32_t WordAt(const std::string& bytes, std::size_t offset) {
    int32_t v;
    // memcpy reads the word at any offset without an alignment or aliasing problem; the caller
    // must keep offset + 4 within the bytes.
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

class ReplayFileTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartEngine();
        ASSERT_TRUE(CreateUserDataFolders());
        ASSERT_TRUE(GetErrLog().Open(data, state));
        // The record is cleared first so that bytes InitBattleSetup may leave alone, padding
        // included, have a known value when the whole record is compared with the file.
        std::memset(&setup, 0, sizeof setup);
        InitBattleSetup(setup);
        setup.mapCode = 17;
        setup.entries[0].used = 1;
        ASSERT_EQ(normal.Create(&arena.Heap()), 1);
        ASSERT_EQ(pause.Create(&arena.Heap()), 1);
        pause.flags = 1;
    }
    void TearDown() override {
        // Both logs took their memory from the arena, so they give it back here, while that member
        // still exists.
        normal.Release();
        pause.Release();
        FrameTest::TearDown();
    }
    std::string SlotPath(int slot) {
        return docs + "/Marbledun/Vexor/SAVEDATAQZ/Replay" + std::to_string(slot) + ".VXR";
    }
    std::string LogText() { return ReadFile(data + "/Vexor.log"); }

    TestArena arena{800 * 1024};
    BattleSetup setup;
    CommandLog normal, pause;
    battle::BattleState scene;
};

TEST(ReplaySlots, ElevenBattlesUseSlots0To9ThenSlot0) {
    int32_t counter = 0;
    std::vector<int32_t> slots;
    // The slot is the counter's old value, and the counter wraps as soon as 9 is taken: after ten
    // calls it is 0, the eleventh returns 0 and leaves 1.
    for (int i = 0; i < 11; ++i) slots.push_back(TakeReplaySlot(counter));
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(counter, 1);
    // A counter outside 0 to 9 costs one call: it answers -1 and repairs the counter to 0, so the
    // call after it works again.
    for (int32_t bad : {-1, 10, 11, INT32_MIN}) {
        counter = bad;
        EXPECT_EQ(TakeReplaySlot(counter), -1) << bad;
        EXPECT_EQ(counter, 0) << bad;
        EXPECT_EQ(TakeReplaySlot(counter), 0) << "the next battle writes slot 0";
    }
}

TEST_F(ReplayFileTest, EmptyLogsGiveTheFullSizeWithIndexes0) {
    ASSERT_EQ(WriteReplayFile(3, setup, 1234, &normal, &pause), 1);
    const std::string bytes = ReadFile(SlotPath(3));
    ASSERT_EQ(bytes.size(), kReplayFileBytes);
    EXPECT_EQ(std::memcmp(bytes.data(), &setup, sizeof setup), 0);
    // The four indexes stand 163,844 bytes apart: a 4-byte count and room for 8,192 commands of 20
    // bytes. Rows are written at full length, so the tick word stays at 677,176 however few
    // commands there are.
    for (std::size_t at : {21800u, 185644u, 349488u, 513332u}) EXPECT_EQ(WordAt(bytes, at), 0) << at;
    EXPECT_EQ(WordAt(bytes, 677176), 1234);
}

TEST_F(ReplayFileTest, CommandsLandAtTheirRowsOffsets) {
    const int32_t args[] = {7, 8, 9};
    normal.Append(scene, 0, kCmdMove, 5, args);
    normal.Append(scene, 1, kCmdAttack, 6, std::span<const int32_t>(args, 2));
    normal.Append(scene, 1, kCmdAttack, 7, std::span<const int32_t>(args, 2));
    // The pause command is given while the scene is paused; its frame 9 is then found in the file
    // with kMarkedFrameBit set.
    scene.paused = 1;
    pause.Append(scene, 1, kCmdTactic, 9, std::span<const int32_t>(args, 1));
    ASSERT_EQ(WriteReplayFile(0, setup, 9000, &normal, &pause), 1);
    const std::string bytes = ReadFile(SlotPath(0));
    ASSERT_EQ(bytes.size(), kReplayFileBytes);
    EXPECT_EQ(WordAt(bytes, 21800), 1);
    EXPECT_EQ(WordAt(bytes, 21804), kCmdMove);
    EXPECT_EQ(WordAt(bytes, 21808), 5);
    EXPECT_EQ(WordAt(bytes, 21812), 7);
    EXPECT_EQ(WordAt(bytes, 21820), 9);
    // Side 1's normal row starts at 185,644 with its count, 2. Its second command lies 4 + 20
    // bytes further on, where +4 is the frame and +16 the third argument, which was not given.
    EXPECT_EQ(WordAt(bytes, 185644), 2);
    EXPECT_EQ(WordAt(bytes, 185648 + 20 + 4), 7);
    EXPECT_EQ(WordAt(bytes, 185648 + 20 + 16), 0) << "unused arguments are 0";
    EXPECT_EQ(WordAt(bytes, 513332), 1);
    EXPECT_EQ(WordAt(bytes, 513336), kCmdTactic);
    EXPECT_EQ(WordAt(bytes, 513340), 9 | kMarkedFrameBit);
    EXPECT_EQ(WordAt(bytes, 677176), 9000);
}

TEST_F(ReplayFileTest, WithoutANormalLogNothingIsWritten) {
    EXPECT_EQ(WriteReplayFile(1, setup, 1, nullptr, &pause), 0);
    EXPECT_FALSE(Exists(SlotPath(1)));
    EXPECT_EQ(WriteReplayFile(2, setup, 1, &normal, nullptr), 1) << "a missing pause log is written as empty rows";
    EXPECT_EQ(ReadFile(SlotPath(2)).size(), kReplayFileBytes);
}

TEST_F(ReplayFileTest, AFolderThatCannotBeOpenedIsLogged) {
    // SetUp made this folder, so it has to go after SetUp for the open to fail.
    std::filesystem::remove_all(docs + "/Marbledun/Vexor/SAVEDATAQZ");
    EXPECT_EQ(WriteReplayFile(4, setup, 1, &normal, &pause), 0);
    const std::string text = LogText();
    EXPECT_NE(text.find("failed(err ["), std::string::npos) << text;
    EXPECT_NE(text.find("Replay4.VXR to write"), std::string::npos) << text;
}

// The engine sink, failing at the n-th write.
class FailingSink final : public IReplaySink {
public:
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    int Open(const char* path) override { return inner_->Open(path); }
    bool Write(const void* data, std::size_t size) override {
        // The count goes up before the test, so a failed write is counted too. Just the one call
        // fails; the rest, like Open, Close and Discard, reach the engine's sink and act on the
        // real file.
        if (++calls_ == failAt_) return false;
        return inner_->Write(data, size);
    }
    int Close() override { return inner_->Close(); }
    void Discard() override { inner_->Discard(); }
    int calls() const { return calls_; }

private:
    IReplaySink* inner_ = GetEngineReplaySink();
    int failAt_;
    int calls_ = 0;
};

TEST_F(ReplayFileTest, AFailedWriteKeepsThePreviousReplay) {
    ASSERT_EQ(WriteReplayFile(5, setup, 777, &normal, &pause), 1);
    const std::string before = ReadFile(SlotPath(5));
    // The changed map code tells the two replays apart: the old bytes hold 17 at offset 204, and
    // 18 appears there once a write succeeds.
    setup.mapCode = 18;
    // Ten writes: the record, four times (index, records), the tick.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        FailingSink sink(n);
        EXPECT_EQ(WriteReplayFile(5, setup, 999, &normal, &pause, &sink), 0);
        EXPECT_EQ(ReadFile(SlotPath(5)), before);
        EXPECT_NE(LogText().find("failed to write"), std::string::npos);
    }
    // Failing at write 11 of 10 never happens, which also proves that the loop above covered every
    // write.
    FailingSink never(11);
    EXPECT_EQ(WriteReplayFile(5, setup, 999, &normal, &pause, &never), 1);
    EXPECT_EQ(never.calls(), 10);
    EXPECT_EQ(WordAt(ReadFile(SlotPath(5)), 204), 18);
}

}  // namespace
