// The battle AI: its data readers, the analysis of the battlefield, the
// behaviour choice and reviews, the decisions of the behaviours, and whole
// battles fought by the AI on both sides with their replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "SceneKit.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleMath.h"
#include "battle/units/OrderQueue.h"
#include "tools/world/BattleAiData.h"
#include "battle/units/UnitCommands.h"
#include "battle/field/PathSearch.h"

namespace {

using namespace battle;

// Every battle resource of the sample data, made once.
const std::map<int32_t, std::vector<uint8_t>>& SampleBattleData() {
    // A function-local static: the first call makes the map, later calls hand back the same one.
    static const std::map<int32_t, std::vector<uint8_t>> data = world::MakeBattleResources();
    return data;
}

// One hash per tick, the ending tick included. ticks isn't raised on that last tick: a battle that
// ends on its 12th tick has ticks 11 and 12 hashes, while one cut off by the limit has as many
// ticks as hashes.
struct AiRun {
    std::vector<uint64_t> hashes;
    std::vector<AiPost> posts;
    CommandRecording recording;
    int32_t ticks = 0;
    bool over = false;
    int32_t peakNodes = 0;
    std::array<int32_t, 2> types{};
};

class BattleAiWorld : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data = SampleBattleData();
        // The fault counts are global, so they are cleared for the test to read its own.
        GetOrderQueueFaults() = {};
    }

    // A battle with the AI on both sides (mode 1) or its replay (mode 2).
    AiRun Play(const BattleSetup& s, int32_t mode, const CommandRecording* replay, int32_t maxTicks, int32_t level = 2) {
        AiRun r;
        harness->SetReplay(replay);
        harness->Ai().SetLevelOverride(level);
        // A lambda without captures can't see r, so its address travels as the user pointer.
        harness->Ai().SetPostObserver([](void* user, const AiPost& p) { static_cast<AiRun*>(user)->posts.push_back(p); }, &r);
        HarnessOptions o;
        o.ai = mode;
        // The pool outlives a run; its peak restarts here to measure this battle alone.
        GetBtlNodePool().peak = 0;
        if (!harness->Start(s, o)) return r;
        r.types = harness->Ai().type;
        for (; r.ticks < maxTicks; ++r.ticks) {
            const bool going = harness->Tick() == 1;
            // Hashed before the end is looked at, so the final state is compared too.
            r.hashes.push_back(harness->Units().StateHash(true));
            if (!going) {
                r.over = true;
                break;
            }
        }
        r.recording = harness->Record();
        r.peakNodes = GetBtlNodePool().peak;
        harness->Ai().SetPostObserver(nullptr, nullptr);
        harness->Release();
        harness->SetReplay(nullptr);
        return r;
    }
};

TEST_F(BattleAiWorld, AnAiBattleEndsAndItsReplayWithTheAiOffGivesTheSameBattle) {
    const AiRun first = Play(*setup, 1, nullptr, 9100);
    // A battle that failed to start comes back with ticks 0 and stops the test here.
    ASSERT_GT(first.ticks, 10);
    EXPECT_TRUE(first.over) << first.ticks << " ticks";
    EXPECT_FALSE(first.posts.empty()) << "the AI decided something";
    EXPECT_LT(first.peakNodes, kBtlPoolNodes);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    const AiRun again = Play(*setup, 1, nullptr, 9100);
    EXPECT_EQ(first.hashes, again.hashes);
    // Asserted, since the loop indexes both lists by the first one's size.
    ASSERT_EQ(first.posts.size(), again.posts.size());
    for (std::size_t i = 0; i < first.posts.size(); ++i) {
        EXPECT_EQ(first.posts[i].frame, again.posts[i].frame);
        EXPECT_EQ(first.posts[i].kind, again.posts[i].kind);
        EXPECT_EQ(first.posts[i].args, again.posts[i].args);
    }
    // The replay is fed the first run's commands. Comparing whole hash lists also checks their
    // length, so it must end on the same tick.
    const AiRun replay = Play(*setup, 2, &first.recording, 9100);
    EXPECT_TRUE(replay.posts.empty()) << "no decisions in a replay";
    EXPECT_EQ(first.hashes, replay.hashes);
}

}  // namespace
