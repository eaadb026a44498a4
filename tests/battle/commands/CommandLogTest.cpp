// Battle command logs: records, frames, the marked pass, the online
// agreement, packets, ring wrap, refusal and the merge of a peer's commands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/battle/BattleTestKit.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "data/RuleHooks.h"

namespace {

// Drives a real CommandLog through Post and ExecuteDue and compares the handler calls that come
// out with the expected ones. SetUp installs Record in the handler table, so running a command
// leaves a Ran entry in g_ran. That list and the after-step counter are globals cleared before
// every fixture test, and the handler table is global too, so TearDown puts the previous one back.
// Expected results depend on the order of appends and executions, because each row is a ring with
// its own read and write cursor. The last two tests use no fixture and check the peer filter and
// creation alone.
struct Ran {
    int32_t kind, frame, row, marked;
    // Lets a whole vector of calls be compared at once, so a single EXPECT_EQ checks number, order
    // and all four fields.
    bool operator==(const Ran&) const = default;
};
std::vector<Ran> g_ran;
int g_afterSteps = 0;

void Record(void*, const BattleCommand& c, int32_t row, bool marked) {
    g_ran.push_back({c.kind, c.frame, row, marked ? 1 : 0});
}

class CommandLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran.clear();
        g_afterSteps = 0;
        BattleCommandHandlers t;
        // Slots for kinds without effect get Record as well, so a wrong dispatch of kind 0 or 13
        // would show up in g_ran.
        for (int k = 0; k < 16; ++k) t.handler[k] = Record;
        previous_ = SetBattleCommandHandlers(t);
        // Comes after the handler swap: a fatal failure here skips the test body, but TearDown
        // still runs and needs a valid previous_.
        ASSERT_EQ(log.Create(&arena.Heap()), 1);
    }
    void TearDown() override {
        SetBattleCommandHandlers(previous_);
        // Must precede the size check, which expects every byte of the rows to be back in the
        // heap.
        log.Release();
        EXPECT_EQ(arena.Heap().GetUsedSize(), 0u);
    }
    // Returns the stored record, or null when the append is refused. The span views the caller's
    // initializer list, which lives only until the end of the calling expression.
    BattleCommand* Post(int row, int kind, int frame, std::initializer_list<int32_t> args = {}) {
        return log.Append(scene, row, kind, frame, std::span<const int32_t>(args.begin(), args.size()));
    }
    // Two rows of 8,192 records at 20 bytes take 327,680 of these 409,600 bytes. The arena is
    // declared before the log, so it is destroyed after it.
    TestArena arena{400 * 1024};
    CommandLog log;
    battle::BattleState scene;
    BattleCommandHandlers previous_;
};

TEST_F(CommandLogTest, RecordBytesAndUnusedArgumentsZeroed) {
    BattleCommand* c = Post(0, kCmdAttack, 42, {0x30, 35});
    ASSERT_NE(c, nullptr);
    uint8_t bytes[20];
    std::memcpy(bytes, c, 20);
    // Five little-endian int32 values: kind 5, frame 42, then arguments 0x30, 35 and 0. The last
    // was never passed, so it has to be zeroed by the append.
    const uint8_t expected[20] = {5, 0, 0, 0, 42, 0, 0, 0, 0x30, 0, 0, 0, 35, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 20), 0);
    EXPECT_EQ(log.WriteCursor(0), 1);
    EXPECT_EQ(log.WriteCursor(1), 0);
    EXPECT_TRUE(c->IsSendable());
    BattleCommand r{};
    r.Set(12, 1, {});
    EXPECT_FALSE(r.IsSendable());
    // Kind 15 with argument 1 matches only if the flag is set and the row equals the argument.
    r.Set(15, 1, std::vector<int32_t>{1});
    EXPECT_FALSE(r.IsForRow(1, false));
    EXPECT_TRUE(r.IsForRow(1, true));
    EXPECT_FALSE(r.IsForRow(0, true));
    EXPECT_EQ(Post(2, kCmdMove, 1), nullptr) << "rows are 0 and 1";
}

TEST_F(CommandLogTest, ACommandRunsAtItsFrame) {
    Post(0, kCmdMove, 100, {1, 2, 3});
    log.ExecuteDue(scene, 0, 99, false);
    EXPECT_TRUE(g_ran.empty());
    log.ExecuteDue(scene, 0, 100, false);
    EXPECT_EQ(g_ran, (std::vector<Ran>{{kCmdMove, 100, 0, 0}}));
    log.ExecuteDue(scene, 0, 101, false);
    EXPECT_EQ(g_ran.size(), 1u) << "a command runs once";
}

TEST_F(CommandLogTest, MarkedCommandsRunOnlyInTheMarkedPass) {
    // The pause state is read when a command is appended, not when it runs: it is cleared again
    // before any execution, yet both records stay marked.
    scene.paused = 1;
    Post(0, kCmdTactic, 50, {3});
    Post(0, kCmdTactic, 51, {4});
    scene.paused = 0;
    EXPECT_EQ(log.Row(0)[0].frame, 50 | kMarkedFrameBit);
    // Frame 1000 is past both records, so being overdue does not let an unmarked pass run them. It
    // does not consume them either, as the marked passes below still find them.
    log.ExecuteDue(scene, 0, 1000, false);
    EXPECT_TRUE(g_ran.empty());
    log.ExecuteDue(scene, 0, 50, true, [](void*) { ++g_afterSteps; }, nullptr);
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_ran[0].marked, 1);
    EXPECT_EQ(g_afterSteps, 1) << "the extra frame step follows each marked command";
    log.ExecuteDue(scene, 0, 51, true, [](void*) { ++g_afterSteps; }, nullptr);
    EXPECT_EQ(g_ran.size(), 2u);
    EXPECT_EQ(g_afterSteps, 2);
    // Online kinds never mark.
    scene.kind = 1;
    scene.paused = 1;
    // The frame comes back without the mark bit although the battle is paused.
    EXPECT_EQ(Post(0, kCmdMove, 7)->frame, 7);
}

TEST_F(CommandLogTest, KindsWithoutEffectAndUninstalledKinds) {
    BattleCommandHandlers t;  // nothing installed
    SetBattleCommandHandlers(t);
    const uint32_t before = CountMissingRuleHooks();
    // Silences the report only; the count still rises, as the kCmdMove step below shows.
    SetMissingRuleHookHandler([](const char*) {});
    for (int k : {0, 13, 16, 17}) Post(0, k, 1);
    log.ExecuteDue(scene, 0, 1, false);
    EXPECT_EQ(CountMissingRuleHooks(), before) << "kinds 0, 13, 16 and 17 never run";
    // The four records are consumed even though nothing ran, so they cannot block later commands.
    EXPECT_EQ(log.ReadCursor(0), 4);
    Post(0, kCmdMove, 2);
    log.ExecuteDue(scene, 0, 2, false);
    EXPECT_EQ(CountMissingRuleHooks(), before + 1);
    EXPECT_EQ(log.unhandled, 1u);
    for (int k = 0; k <= kMaxCommandKind; ++k)
        EXPECT_EQ(BattleCommandKindNeedsHandler(k), k >= 1 && k <= 15 && k != 13) << k;
}

TEST_F(CommandLogTest, AOneSidedOnlineDuelNeverRuns) {
    scene.kind = scene.kindAtStart = 1;
    Post(0, kCmdSingleCombat, 20, {1, 17});
    // Agreement needs a duel record at the same frame in both rows; 20 against 21 does not count.
    Post(1, kCmdSingleCombat, 21, {1, 17});  // the peer's copy at another frame
    log.ExecuteDue(scene, 0, 30, false);
    log.ExecuteDue(scene, 1, 30, false);
    EXPECT_TRUE(g_ran.empty());
    Post(0, kCmdSingleCombat, 40, {2, 18});
    // Row 1's copy has to be in the log before row 0 executes, because row 0 looks for it there.
    // g_ran is not cleared in between, so the single entry expected below also shows that the
    // duels of frames 20 and 21 were dropped, not postponed.
    Post(1, kCmdSingleCombat, 40, {2, 18});
    log.ExecuteDue(scene, 0, 40, false);
    log.ExecuteDue(scene, 1, 40, false);
    EXPECT_EQ(g_ran, (std::vector<Ran>{{kCmdSingleCombat, 40, 0, 0}})) << "agreed: row 0 runs it, row 1 skips";
    // The replay of an online battle runs it without the agreement.
    g_ran.clear();
    // Only kind changes, kindAtStart stays 1. Row 1 holds no record for frame 50, and the duel
    // runs all the same.
    scene.kind = 3;
    Post(0, kCmdSingleCombat, 50, {3, 19});
    log.ExecuteDue(scene, 0, 50, false);
    EXPECT_EQ(g_ran.size(), 1u);
}

TEST_F(CommandLogTest, TheDuelAgreementIsFoundAfterTheRowWrapped) {
    scene.kind = scene.kindAtStart = 2;
    // Row 1 wraps: 8,190 filler records executed, then the agreement record lands at the top.
    for (int i = 0; i < 8190; ++i) {
        Post(1, kCmdMove, i, {1, 0, 0});
        // Executing at once keeps the row nearly empty, so no append is refused while the cursor
        // travels around the ring.
        log.ExecuteDue(scene, 1, i, false);
    }
    Post(1, kCmdSingleCombat, 9000, {1, 17});
    // The fillers took indexes 0 to 8189 and the duel 8190. These five go to 8191, 0, 1, 2 and 3,
    // leaving the write cursor at 4.
    for (int i = 0; i < 5; ++i) {
        Post(1, kCmdMove, 9001 + i, {1, 0, 0});
        log.ExecuteDue(scene, 1, 9001 + i, false);
    }
    ASSERT_TRUE(log.Wrapped(1));
    ASSERT_LT(log.WriteCursor(1), 8190) << "the agreement record now lies beyond the write cursor";
    g_ran.clear();
    Post(0, kCmdSingleCombat, 9000, {1, 17});
    log.ExecuteDue(scene, 0, 9000, false);
    EXPECT_EQ(g_ran, (std::vector<Ran>{{kCmdSingleCombat, 9000, 0, 0}}));
    // The search is not limited to pending records: row 1 has already been executed up to frame
    // 9005.
    EXPECT_TRUE(log.HoldsSingleCombatAt(1, 9000));
    EXPECT_FALSE(log.HoldsSingleCombatAt(1, 9001));
}

TEST_F(CommandLogTest, TheCursorIsBackAt0After8192AppendsAndAFullRowRefuses) {
    for (int i = 0; i < kCommandRowSize; ++i) {
        ASSERT_NE(Post(0, kCmdMove, i), nullptr) << i;
        log.ExecuteDue(scene, 0, i, false);
    }
    EXPECT_EQ(log.WriteCursor(0), 0);
    EXPECT_EQ(log.ReadCursor(0), 0);
    // Both cursors at 0 look just like an untouched row; this flag tells the two apart.
    EXPECT_TRUE(log.Wrapped(0));
    EXPECT_FALSE(log.Wrapped(1));
    // Without execution, the row holds 8,191 pending commands; the next is refused.
    for (int i = 0; i < kCommandRowSize - 1; ++i) ASSERT_NE(Post(1, kCmdMove, 5), nullptr) << i;
    // Equal cursors already mean an empty row, so one slot must stay free or a full row would look
    // empty.
    EXPECT_EQ(Post(1, kCmdMove, 5), nullptr);
    EXPECT_EQ(log.refusedAppends, 1u);
    EXPECT_EQ(log.Pending(1), kCommandRowSize - 1);
    g_ran.clear();
    // One call drains every due record, here all 8,191 of frame 5.
    log.ExecuteDue(scene, 1, 5, false);
    EXPECT_EQ(g_ran.size(), static_cast<std::size_t>(kCommandRowSize - 1)) << "nothing was overwritten";
}

TEST_F(CommandLogTest, PacketsCarryAtMost39CommandsAndASyncRecord) {
    // The extra slot is for the sync record, which follows the commands and is not part of the
    // returned count.
    std::array<BattleCommand, kSendLimit + 1> out{};
    EXPECT_EQ(log.CollectForSend(scene, out, 0, 0, 100, 7), 0) << "only online battles send";
    scene.kind = 1;
    // Ten records per frame over frames 10 to 14, with odd i giving a move: i = 11 is a move at
    // frame 11, i = 10 a kind 12 record at the same frame.
    for (int i = 0; i < 50; ++i) Post(0, i % 2 ? kCmdMove : kCmdSingleCombatResult, 10 + i / 10, {i});
    Post(0, kCmdMove, 99, {77});
    int32_t n = log.CollectForSend(scene, out, 0, 11, 14, 0x1234);
    // Frames 11-14 hold 40 records, 20 of them kind 12.
    EXPECT_EQ(n, 20);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(out[static_cast<std::size_t>(i)].kind, kCmdMove);
        EXPECT_GE(out[static_cast<std::size_t>(i)].frame, 11);
        EXPECT_LE(out[static_cast<std::size_t>(i)].frame, 14);
    }
    EXPECT_EQ(out[static_cast<std::size_t>(n)].kind, kCmdSync);
    // The sync record carries the last frame of the requested range and, as its first argument,
    // the value handed to CollectForSend.
    EXPECT_EQ(out[static_cast<std::size_t>(n)].frame, 14);
    EXPECT_EQ(out[static_cast<std::size_t>(n)].args[0], 0x1234);
    // 60 candidates against a limit of 39: the packet takes arguments 0 to 38 and leaves out the
    // other 21.
    for (int i = 0; i < 60; ++i) Post(1, kCmdMove, 200, {i});
    n = log.CollectForSend(scene, out, 1, 200, 200, 1);
    EXPECT_EQ(n, kSendLimit);
    EXPECT_EQ(out[0].args[0], 0) << "in log order";
    EXPECT_EQ(out[38].args[0], 38);
    EXPECT_EQ(out[39].kind, kCmdSync);
}

TEST_F(CommandLogTest, CollectAfterAWrapFindsWhatAScanFromIndex0Misses) {
    scene.kind = 2;
    // Fills indexes 0 to 8188 with frames up to 81, so none of them falls into the range collected
    // below.
    for (int i = 0; i < kCommandRowSize - 3; ++i) {
        Post(0, kCmdMove, i / 100, {1, 0, 0});
        log.ExecuteDue(scene, 0, i / 100, false);
    }
    // Three records at the top of the ring, two after the wrap, all for frame 500.
    for (int i = 0; i < 5; ++i) Post(0, kCmdAttack, 500, {1, i});
    ASSERT_EQ(log.WriteCursor(0), 2);
    std::array<BattleCommand, kSendLimit + 1> out{};
    const int32_t n = log.CollectForSend(scene, out, 0, 500, 500, 0);
    ASSERT_EQ(n, 5);
    // Append order must survive the seam: arguments 0 to 2 lie at indexes 8189 to 8191, 3 and 4 at
    // indexes 0 and 1.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)].args[1], i);
    // A scan from index 0 to the write cursor would have seen only the last two.
    int fromZero = 0;
    for (int i = 0; i < log.WriteCursor(0); ++i) fromZero += log.Row(0)[i].frame == 500;
    EXPECT_EQ(fromZero, 2);
}

TEST_F(CommandLogTest, MergeInsertsInFrontOfLaterRecordsAndDropsForeignOnes) {
    scene.kind = 1;
    Post(1, kCmdMove, 10, {1 << 16, 100, 100});
    Post(1, kCmdMove, 12, {1 << 16, 200, 200});
    Post(1, kCmdMove, 13, {1 << 16, 300, 300});
    // Unit masks of row 1 use bits 16 to 31, so 1 << 17 passes and 1 << 2 does not. A surrender
    // must name the receiving row itself.
    std::vector<BattleCommand> peer(7);
    peer[0].Set(kCmdAttack, 11, std::vector<int32_t>{1 << 17, 40});          // merged
    peer[1].Set(kCmdAttack, 11, std::vector<int32_t>{1 << 2, 40});           // side 0's unit: dropped
    peer[2].Set(kCmdSingleCombatResult, 11, std::vector<int32_t>{16, 1, 1});  // kind 12: dropped
    peer[3].Set(kCmdSurrender, 11, std::vector<int32_t>{0});                 // another side: dropped
    peer[4].Set(kCmdSurrender, 11, std::vector<int32_t>{1});                 // merged
    peer[5].Set(kCmdMove, 11, std::vector<int32_t>{1 << 16, -5, 0});         // off the field: dropped
    peer[6].Set(kCmdTactic, 11, std::vector<int32_t>{20});                   // merged
    EXPECT_EQ(log.MergeReceived(scene, peer, 11, 1), 3);
    EXPECT_EQ(log.droppedReceived, 4u);
    ASSERT_EQ(log.WriteCursor(1), 6);
    // The three accepted records go behind frame 10 and in front of 12 and 13, keeping the order
    // in which the peer sent them.
    const int32_t frames[] = {10, 11, 11, 11, 12, 13};
    const int32_t kinds[] = {kCmdMove, kCmdAttack, kCmdSurrender, kCmdTactic, kCmdMove, kCmdMove};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(log.Row(1)[i].frame, frames[i]) << i;
        EXPECT_EQ(log.Row(1)[i].kind, kinds[i]) << i;
    }
    scene.kind = 0;
    EXPECT_EQ(log.MergeReceived(scene, peer, 11, 1), 0) << "only online battles merge";
}

TEST(PeerCommandCheck, TableOfKinds) {
    struct Case { int32_t kind; int32_t a0, a1, a2; int32_t row; bool ok; };
    // The largest accepted coordinate, 13,107,200; the table checks that far itself passes while
    // far + 1 and -1 fail.
    const int32_t far = 12800 << 10;
    // Most entries pair a limit with the first value beyond it, such as attack 43 and 44 or tactic
    // 31 and 32. INT32_MIN is bit 31 alone, row 1's highest unit, so a negative mask must not be
    // refused for its sign. In a duel from row 0, 18 is accepted as the opponent, while 3 is on
    // the same side and 40 is beyond 31.
    const Case cases[] = {
        {kCmdMove, 0xFFFF, far, 0, 0, true},      {kCmdMove, 0x10000, 0, 0, 0, false},
        {kCmdMove, 1, far + 1, 0, 0, false},      {kCmdRush, INT32_MIN, 5, 5, 1, true},
        {kCmdAddWaypoint, 1, 0, -1, 0, false},    {kCmdClearWaypoints, 1 << 20, 0, 0, 1, true},
        {kCmdAttack, 1, 43, 0, 0, true},          {kCmdAttack, 1, 44, 0, 0, false},
        {kCmdCharge, 1, -1, 0, 0, false},         {kCmdKeepWith, 3, 1, 0, 0, true},
        {kCmdKeepWith, 16, 1, 0, 0, false},       {kCmdReserve, 0x30000, 0, 0, 1, true},
        {kCmdTactic, 31, 0, 0, 1, true},          {kCmdTactic, 32, 0, 0, 1, false},
        {kCmdSecretPlan, 1, 12, 0, 1, true},      {kCmdSecretPlan, 0, 12, 0, 1, false},
        {kCmdSingleCombat, 2, 18, 0, 0, true},    {kCmdSingleCombat, 2, 3, 0, 0, false},
        {kCmdSingleCombat, 2, 40, 0, 0, false},   {kCmdWithdraw, 9, 0, 0, 0, true},
        {kCmdSurrender, 1, 0, 0, 1, true},        {kCmdNone, 0, 0, 0, 0, false},
        {kCmdNone13, 0, 0, 0, 0, false},          {kCmdUnused16, 0, 0, 0, 0, false},
        {kCmdSync, 0, 0, 0, 0, false},            {99, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        BattleCommand r{};
        r.Set(c.kind, 1, std::vector<int32_t>{c.a0, c.a1, c.a2});
        EXPECT_EQ(IsAcceptablePeerCommand(r, c.row), c.ok) << c.kind << " " << c.a0 << " " << c.a1;
    }
}

TEST(CommandLogLife, CreateNeedsAnAllocator) {
    CommandLog log;
    EXPECT_EQ(log.Create(nullptr), 0);
    EXPECT_FALSE(log.IsCreated());
    // 102,400 bytes cannot hold even the first row.
    TestArena small(100 * 1024);
    EXPECT_EQ(log.Create(&small.Heap()), 0) << "two rows of 163,840 bytes do not fit";
    // Checked without calling Release, so Create itself must leave the heap as it found it.
    EXPECT_EQ(small.Heap().GetUsedSize(), 0u) << "nothing kept after a failed create";
}

}  // namespace
