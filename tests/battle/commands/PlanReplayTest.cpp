// A secret plan the player asks for between ticks reaches the battle only
// through the command log: the log replayed headless gives the battle that was
// fought, tick by tick.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/commands/CommandLog.h"
#include "battle/units/UnitManager.h"

namespace {

using namespace battle;

// What a tick left: the manager's state hash and the plan fields beside it,
// so that a difference is told by its first tick and field.
struct PlanTick {
    uint64_t hash = 0;
    std::array<int32_t, 2> secretPlan{}, activePlan{}, planTimer{}, planUsed{};
    int64_t gauges = 0;
};

std::optional<std::string> FirstDifference(const std::vector<PlanTick>& live, const std::vector<PlanTick>& replay) {
    if (live.size() != replay.size())
        return "the replay ran " + std::to_string(replay.size()) + " ticks, the battle " + std::to_string(live.size());
    for (std::size_t t = 0; t < live.size(); ++t) {
        const PlanTick &a = live[t], &b = replay[t];
        const char* field = a.secretPlan != b.secretPlan   ? "secretPlan"
                            : a.activePlan != b.activePlan ? "activePlan"
                            : a.planTimer != b.planTimer   ? "planTimer"
                            : a.planUsed != b.planUsed     ? "planUsed"
                            : a.gauges != b.gauges         ? "gauge"
                            : a.hash != b.hash             ? "state hash"
                                                           : nullptr;
        if (field) return "tick " + std::to_string(t + 1) + ": " + field;
    }
    return std::nullopt;
}

class PlanReplayTest : public SceneWorld {
protected:
    struct Run {
        std::vector<PlanTick> ticks;
        CommandRecording recording;
        int32_t requested = 0;
        int32_t activeAtEnd = -1;
    };

    // The battle with side 0 bringing `plan`, the player's request made after
    // tick `requestAfter` (live only; with pausedFrames, in a pause of that
    // many frames), or its replay.
    Run Play(int32_t plan, int32_t requestAfter, const CommandRecording* replay, int32_t kind = 0, int32_t ticks = 40,
             int32_t pausedFrames = 0) {
        Run r;
        BattleSetup s = *setup;
        s.secretPlan[0] = plan;
        s.kind = kind;
        harness->SetReplay(replay);
        EXPECT_EQ(harness->Start(s), 1);
        for (int32_t t = 0; t < ticks; ++t) {
            if (!replay && t == requestAfter) {
                if (pausedFrames > 0) S().paused = 1;
                r.requested = harness->Units().RequestSecretPlan();
                for (int32_t f = 0; f < pausedFrames; ++f) harness->Frame();
                S().paused = 0;
            }
            harness->Tick();
            const BattleState& st = S();
            PlanTick k;
            k.hash = harness->Units().StateHash(true);
            k.secretPlan = st.secretPlan;
            k.activePlan = st.activePlan;
            k.planTimer = st.planTimer;
            k.planUsed = st.planUsed;
            for (int32_t g : st.gauge) k.gauges = k.gauges * 31 + g;
            r.ticks.push_back(k);
        }
        r.activeAtEnd = S().activePlan[0];
        r.recording = harness->Record();
        harness->Release();
        harness->SetReplay(nullptr);
        return r;
    }
};

// Plans of several effects (the blocking plan, hiding, the gauges, the other
// side's troops sent to the reserve), asked for at the first tick and later,
// in an ordinary battle (a command frame a tick) and in one of kind 4 (a
// command frame every second tick, the normal log run two frames late).
TEST_F(PlanReplayTest, APlanAskedForBetweenTicksReplaysToTheSameBattle) {
    struct Case {
        int32_t plan, requestAfter, kind;
    };
    const Case cases[] = {{32, 5, 0}, {30, 5, 0}, {12, 9, 0}, {10, 17, 0}, {32, 0, 0}, {32, 5, 4}, {30, 8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("plan " + std::to_string(c.plan) + " asked for after tick " + std::to_string(c.requestAfter) +
                     ", kind " + std::to_string(c.kind));
        const Run live = Play(c.plan, c.requestAfter, nullptr, c.kind);
        ASSERT_EQ(live.requested, 1) << "the request was posted";
        int32_t plans = 0;
        for (const auto& log : live.recording.logs)
            for (const auto& row : log)
                for (const BattleCommand& cmd : row) plans += cmd.kind == kCmdSecretPlan ? 1 : 0;
        ASSERT_EQ(plans, 1) << "the request is one command of the log";
        EXPECT_EQ(live.activeAtEnd, c.plan) << "the plan took force in the battle";
        const Run replay = Play(c.plan, -1, &live.recording, c.kind);
        EXPECT_EQ(replay.activeAtEnd, c.plan) << "the plan took force in the replay";
        const std::optional<std::string> diff = FirstDifference(live.ticks, replay.ticks);
        EXPECT_FALSE(diff.has_value()) << *diff;
    }
}

// The command is stamped with the frame the coming tick runs, the one at which
// the battle carried it out: a log handed to a replay runs it there too.
TEST_F(PlanReplayTest, TheRequestIsStampedForTheComingTick) {
    BattleSetup s = *setup;
    s.secretPlan[0] = 32;
    ASSERT_EQ(harness->Start(s), 1);
    for (int32_t t = 0; t < 6; ++t) harness->Tick();
    const int32_t before = S().stepCount;
    ASSERT_EQ(harness->Units().RequestSecretPlan(), 1);
    const CommandLog& log = harness->Units().NormalLog();
    ASSERT_EQ(log.WriteCursor(0), 1);
    const BattleCommand& c = log.Row(0)[0];
    EXPECT_EQ(c.kind, kCmdSecretPlan);
    harness->Tick();
    EXPECT_EQ(c.frame, S().stepCount) << "the tick that ran it";
    EXPECT_GT(c.frame, before) << "not the frame whose commands had already run";
    harness->Release();
}

// A plan asked for in a pause goes to the pause log and runs in the pause (its
// direction plays in the paused frames when the pause lasts): the replay,
// which has no pause, reaches the same state by the next tick.
TEST_F(PlanReplayTest, APlanAskedForInAPauseReplaysToTheSameBattle) {
    for (int32_t pausedFrames : {1, 5, 40}) {
        SCOPED_TRACE(std::to_string(pausedFrames) + " paused frames");
        const Run live = Play(32, 6, nullptr, 0, 40, pausedFrames);
        ASSERT_EQ(live.requested, 1);
        ASSERT_EQ(live.recording.logs[1][0].size(), 1u) << "one command of the pause log";
        EXPECT_NE(live.recording.logs[1][0][0].frame & kMarkedFrameBit, 0) << "marked as given in a pause";
        EXPECT_EQ(live.activeAtEnd, 32);
        const Run replay = Play(32, -1, &live.recording);
        EXPECT_EQ(replay.activeAtEnd, 32);
        const std::optional<std::string> diff = FirstDifference(live.ticks, replay.ticks);
        EXPECT_FALSE(diff.has_value()) << *diff;
    }
}

}  // namespace
