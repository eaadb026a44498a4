// A battle played on the screen and its replay: the player's clicks (moves,
// attacks, waypoints, a pause with orders, a zoom, scrolls, TAB and Escape) go to the command
// logs only, so the recorded logs replayed frame by frame and on the quick
// path give the same state hash on every tick; and one script posted straight to the logs gives
// equal hashes with and without the screen installed.
#include <gtest/gtest.h>

#include <map>

#include "ScreenKit.h"
#include "battle/screen/BattleScreen.h"
#include "platform/Clock.h"

using namespace battle;
using namespace battle::screen;

namespace {

class SameStateTest : public ScreenWorld {
protected:
    // Starts the battle for the player's ruler on side 0; with a screen when asked.
    void StartBattle(bool withScreen, bool quick, const CommandRecording* replay = nullptr) {
        harness->Release();
        screen.reset();
        if (withScreen) {
            BattleScreenParts parts;
            parts.db = db.get();
            parts.input = &input;
            parts.picker = &picker;
            parts.outputs = &outputs;
            parts.openWindow = false;
            parts.displayW = kW;
            parts.displayH = kH;
            parts.now = [] { return platform::NowMs(); };
            screen = std::make_unique<CBattleScreen>(*harness, parts);
        }
        harness->SetPresentation(screen.get());
        harness->SetReplay(replay);
        HarnessOptions o;
        o.quick = quick ? 1 : 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        for (int32_t slot = 0; slot < 32; ++slot)
            if (Unit(slot)) picker.units[slot] = {40 + 30 * (slot % 16), slot < 16 ? 100 : 400};
    }
    void Notify(int32_t type, Vec2 p, uint32_t key = 0, Vec2 delta = {}) {
        input.cursor = p;
        BattleNotify n;
        n.type = type;
        n.point = p;
        n.key = key;
        n.delta = delta;
        if (type == kNotifyLeftDown) input.keys.insert(platform::vk::LButton);
        if (type == kNotifyLeftUp) input.keys.erase(platform::vk::LButton);
        screen->Selection().UpdateFocus(p);
        screen->Notify(n);
    }
    void ClickUnit(int32_t slot) {
        Notify(kNotifyLeftDown, picker.units.at(slot));
        Notify(kNotifyLeftUp, picker.units.at(slot));
    }
    // The player's script on the screen, one program frame of 100 ms at a time;
    // the state hash of every tick.
    std::map<int32_t, uint64_t> PlayOnScreen(int32_t frames) {
        std::map<int32_t, uint64_t> hashes;
        const std::vector<int32_t> own = Slots(0, true);
        const int32_t enemy = Slots(1, false).front();
        for (int32_t f = 1; f <= frames; ++f) {
            platform::AdvanceVirtualClock(100);
            switch (f) {
            case 3: ClickUnit(own[0]); break;
            case 4: Notify(kNotifyRight, kOpenGround()); break;
            case 8:
                Hold(platform::vk::Control);
                Notify(kNotifyRight, {kOpenGround().x - 80, kOpenGround().y + 60});
                Notify(kNotifyRight, {kOpenGround().x - 160, kOpenGround().y + 90});
                Release(platform::vk::Control);
                break;
            case 12: ClickUnit(own.size() > 1 ? own[1] : own[0]); break;
            case 13: Notify(kNotifyRight, picker.units.at(enemy)); break;
            // A pause (Space), orders given while it holds (a move and a waypoint of
            // another unit, an attack), and the battle goes on (Space again).
            case 16: Notify(kNotifyKey, {}, platform::vk::Space); break;
            case 17: ClickUnit(own.size() > 2 ? own[2] : own[0]); break;
            case 18:
                Notify(kNotifyRight, {kOpenGround().x + 40, kOpenGround().y + 30});
                Hold(platform::vk::Control);
                Notify(kNotifyRight, {kOpenGround().x + 90, kOpenGround().y + 70});
                Release(platform::vk::Control);
                break;
            case 19: ClickUnit(own[0]); Notify(kNotifyRight, picker.units.at(enemy)); break;
            case 20: Notify(kNotifyKey, {}, platform::vk::Space); break;
            case 21:
                ClickUnit(own[0]);
                Notify(kNotifyRight, {kOpenGround().x + 100, kOpenGround().y - 40});
                break;
            case 27: Notify(kNotifyWheel, {500, 300}, 0, {-1, 0}); break;
            case 30: input.cursor = {0, 300}; break;  // the edge scroll runs for a few frames
            case 36: input.cursor = {500, 300}; break;
            case 40: Notify(kNotifyKey, {}, platform::vk::Tab); break;
            case 44: Notify(kNotifyKey, {}, platform::vk::Escape); break;
            default: break;
            }
            if (f >= 17 && f <= 19) {
                EXPECT_EQ(S().paused, 1) << "frame " << f;
            }
            harness->Frame();
            hashes[S().tickCount] = Scene().StateHash();
        }
        EXPECT_EQ(S().paused, 0);
        return hashes;
    }
    std::unique_ptr<CBattleScreen> screen;
    platform::VirtualClockScope clock_{1000};
};

TEST_F(SameStateTest, ABattlePlayedOnTheScreenReplaysToTheSameStateEveryTick) {
    StartBattle(true, false);
    const std::map<int32_t, uint64_t> played = PlayOnScreen(60);
    const CommandRecording recording = harness->Record();
    std::size_t posted = 0;
    for (const auto& log : recording.logs)
        for (const auto& row : log) posted += row.size();
    ASSERT_GE(posted, 6u);  // the clicks reached the logs
    EXPECT_GE(recording.logs[1][0].size(), 3u) << "the orders given while paused went to the pause log";
    const int32_t lastTick = played.rbegin()->first;
    ASSERT_GT(lastTick, 20);

    // The recording replayed through the same frames of the clock, without a
    // screen, and replayed tick by tick on the quick path.
    for (const bool quickPath : {false, true}) {
        StartBattle(false, false, &recording);
        std::map<int32_t, uint64_t> replayed;
        while (S().tickCount < lastTick) {
            platform::AdvanceVirtualClock(100);
            if (!(quickPath ? harness->Tick() : harness->Frame())) break;
            replayed[S().tickCount] = Scene().StateHash();
        }
        int32_t compared = 0;
        for (const auto& [tick, hash] : played) {
            auto it = replayed.find(tick);
            if (it == replayed.end()) continue;
            EXPECT_EQ(it->second, hash) << "tick " << tick << (quickPath ? " (quick path)" : " (frames)");
            ++compared;
        }
        EXPECT_GE(compared, lastTick - 1);
    }
}

// With no command at all, the frames the screen drives and the quick ticks
// reach one state on every tick (the combos' triggers included: a pair of the
// fixture fires at once in the first tick).
TEST_F(SameStateTest, TheFramePathAndTheQuickPathReachOneStateEveryTick) {
    auto run = [&](bool frames) {
        StartBattle(false, false);
        std::map<int32_t, uint64_t> hashes;
        while (S().tickCount < 40) {
            platform::AdvanceVirtualClock(100);
            if (!(frames ? harness->Frame() : harness->Tick())) break;
            hashes[S().tickCount] = Scene().StateHash();
        }
        return hashes;
    };
    const std::map<int32_t, uint64_t> framed = run(true);
    const std::map<int32_t, uint64_t> quick = run(false);
    ASSERT_EQ(framed.size(), quick.size());
    ASSERT_GE(quick.size(), 40u);
    for (const auto& [tick, hash] : quick) EXPECT_EQ(framed.at(tick), hash) << "tick " << tick;
}

TEST_F(SameStateTest, TheSameScriptGivesEqualHashesWithAndWithoutTheScreen) {
    auto run = [&](bool withScreen) {
        StartBattle(withScreen, false);
        const int32_t a = Slots(0, true).front();
        const int32_t enemy = Slots(1, false).front();
        harness->SetScript({{2, 0, kCmdMove, {static_cast<int32_t>(1u << a), 4000 << 10, 4000 << 10}},
                            {9, 0, kCmdAttack, {static_cast<int32_t>(1u << a), enemy, 0}},
                            {14, 0, kCmdAddWaypoint, {static_cast<int32_t>(1u << a), 3500 << 10, 4200 << 10}}});
        std::vector<uint64_t> hashes;
        if (screen) ClickUnit(a);  // a selection the screen alone shows
        for (int32_t i = 0; i < 40 && harness->Tick(); ++i) {
            if (screen) screen->FrameBeforeClock(S());
            hashes.push_back(Scene().StateHash());
        }
        return hashes;
    };
    const std::vector<uint64_t> bare = run(false);
    const std::vector<uint64_t> shown = run(true);
    ASSERT_EQ(bare.size(), shown.size());
    for (std::size_t i = 0; i < bare.size(); ++i) EXPECT_EQ(bare[i], shown[i]) << "tick " << i;
}


// Frames while the battle is paused change no state the hash covers (the
// banners hold still with it); an order given then reaches the state through
// the pause log alone.
TEST_F(SameStateTest, PausedFramesChangeNothingButThroughThePauseLog) {
    StartBattle(true, false);
    for (int32_t f = 0; f < 10; ++f) {
        platform::AdvanceVirtualClock(100);
        ASSERT_EQ(harness->Frame(), 1);
    }
    Scene().TogglePause();
    platform::AdvanceVirtualClock(100);
    harness->Frame();
    const int32_t tick = S().tickCount;
    const uint64_t paused = Scene().StateHash();
    for (int32_t f = 0; f < 8; ++f) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
        EXPECT_EQ(S().tickCount, tick);
        EXPECT_EQ(Scene().StateHash(), paused) << "paused frame " << f;
    }
    ClickUnit(Slots(0, true).front());
    for (int32_t f = 0; f < 4; ++f) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    EXPECT_EQ(Scene().StateHash(), paused);  // a selection is screen state
    Notify(kNotifyRight, kOpenGround());
    for (int32_t f = 0; f < 4; ++f) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    EXPECT_EQ(S().tickCount, tick);
    EXPECT_NE(Scene().StateHash(), paused);  // the move ran from the pause log
}

}  // namespace
