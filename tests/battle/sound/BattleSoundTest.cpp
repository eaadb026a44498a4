/*
 * Drives the battle sound manager against a recording sound service and a clock that moves only on
 * request. The fixture installs the recorder as the global service, so starts, stops and moves end
 * up in its lists, while playingChannels decides which effects still count as running. A test ends
 * an effect by removing its channel there and then calls Update, where the manager notices ends,
 * restarts loops and serves waiting effects. Update works in a fixed order, so the number of calls
 * between two expectations matters.
 */
#include "battle/sound/BattleSound.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "battle/core/BattleState.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"

namespace {

using battle::Vec2;

// A sound service whose channels play from their start until stopped or ended by the test.
class ChannelSound final : public ISoundService {
public:
    struct Call {
        std::string name;
        int a = 0, b = 0;
    };
    std::vector<Call> calls;
    std::set<int> playingChannels;
    bool playAtResult = true;
    float listener[3] = {0, 0, 0};
    std::vector<std::array<int, 4>> positions;  // channel, x, y, z

    // Keeps only the ids that went through PlaySound. Effects started by PlayPositionalSound are
    // left out, so an empty result does not mean silence.
    std::vector<int> SoundsPlayed() const {
        std::vector<int> out;
        for (const Call& c : calls)
            if (c.name == "PlaySound") out.push_back(c.a);
        return out;
    }
    int PlaySound(int id) override { return calls.push_back({"PlaySound", id}), 0; }
    bool PlaySoundOnChannel(int, int) override { return false; }
    // The fade is recorded but not simulated: the channel counts as stopped at once, whatever
    // fadeMs is.
    int StopSoundChannel(int channel, int fadeMs) override {
        calls.push_back({"StopSoundChannel", channel, fadeMs});
        playingChannels.erase(channel);
        return 1;
    }
    bool IsSoundChannelPlaying(int channel) override { return playingChannels.count(channel) != 0; }
    int StopAllSounds(int) override { return 1; }
    bool IsVoicePlaying() override { return false; }
    int PlayBgm(int) override { return -1; }
    void StopBgm(int) override {}
    int GetBgm() override { return -1; }
    int GetBgmVolume() override { return 0; }
    bool SetBgmVolume(int) override { return false; }
    bool FadeBgmVolume(int, int) override { return false; }
    // The call and the position are logged before the result is decided, so a refused start leaves
    // a trace too. Only a successful start marks the channel as playing.
    bool PlayPositionalSound(int channel, int id, float x, float y, float z) override {
        calls.push_back({"PlayPositionalSound", channel, id});
        positions.push_back({channel, static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)});
        if (playAtResult) playingChannels.insert(channel);
        return playAtResult;
    }
    bool SetSoundChannelPosition(int channel, float x, float y, float z) override {
        positions.push_back({channel, static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)});
        return true;
    }
    bool GetListenerPosition(float* x, float* y, float* z) override {
        *x = listener[0], *y = listener[1], *z = listener[2];
        return true;
    }
};

class BattleSoundFixture : public ::testing::Test {
protected:
    // Members are built in declaration order: sound exists before its address is installed, and
    // the service is in place before the manager is built. Keep previous between the two.
    BattleSoundFixture() : previous(SetSoundService(&sound)) {}
    // The body runs before the members are destroyed, so the global service stops pointing at
    // sound while sound is still alive.
    ~BattleSoundFixture() override { SetSoundService(previous); }
    platform::VirtualClockScope clock{10000};
    ChannelSound sound;
    ISoundService* previous;
    battle::BattleState scene;
    battle::CBtlSoundManager manager{&scene};
};

// Windows are fixed slices of the clock, not a delay counted from the last start: 10000 / 200 is
// window 50 and 10200 / 200 is window 51. At 10499 id 150 is in window 52, while id 203 stays in
// window 14 until 10500 / 700 gives 15.
TEST_F(BattleSoundFixture, ListedEffectsStartOncePerWindow) {
    ASSERT_NE(manager.PlayOnce(150), nullptr);
    EXPECT_EQ(manager.PlayOnce(150), nullptr) << "same 200 ms window";
    platform::AdvanceVirtualClock(199);  // 10199: still window 50
    EXPECT_EQ(manager.PlayOnce(150), nullptr);
    platform::AdvanceVirtualClock(1);
    EXPECT_NE(manager.PlayOnce(150), nullptr);
    EXPECT_NE(manager.PlayOnce(140), nullptr);
    EXPECT_NE(manager.PlayOnce(140), nullptr) << "an unlisted id is never limited";
    EXPECT_NE(manager.PlayOnce(203), nullptr);  // 10200: 700 ms window 14 (9800-10499)
    platform::AdvanceVirtualClock(299);
    EXPECT_EQ(manager.PlayOnce(203), nullptr);
    EXPECT_NE(manager.PlayOnce(150), nullptr) << "10499: the next 200 ms window";
    platform::AdvanceVirtualClock(1);
    EXPECT_NE(manager.PlayOnce(203), nullptr);
    // The first start at time 0 is allowed too.
    platform::SetVirtualClock(0);
    // Time 0 falls in window 0, so a manager that has started nothing yet must not look as if it
    // had already used that window.
    battle::CBtlSoundManager fresh(&scene);
    EXPECT_NE(fresh.PlayOnce(129), nullptr);
}

// Vec2 holds 1024 steps per sound unit, so the offsets are 100, 50 and 400 units. The copy at 50
// has two looped neighbours, both 50 away; the one at 400 is 400 and 300 away from them, outside
// the 250 limit.
TEST_F(BattleSoundFixture, LoopedCopiesMayNotCrowd) {
    const Vec2 at{1000 * 1024, 1000 * 1024};
    ASSERT_NE(manager.PlayAt(140, at, true), nullptr);
    ASSERT_NE(manager.PlayAt(140, {at.x + 100 * 1024, at.y}, true), nullptr);
    EXPECT_EQ(manager.PlayAt(140, {at.x + 50 * 1024, at.y}, true), nullptr) << "third looped copy within 250";
    EXPECT_NE(manager.PlayAt(140, {at.x + 50 * 1024, at.y}, false), nullptr) << "a one-shot copy is allowed";
    EXPECT_NE(manager.PlayAt(140, {at.x + 400 * 1024, at.y}, true), nullptr) << "far enough";
    const battle::CBtlSEObject& o = *manager.slots[0];
    EXPECT_EQ(o.flags, 0x39u) << "looped, positional, released at end, playing";
    EXPECT_EQ(o.channel, 14);
    ASSERT_FALSE(sound.positions.empty());
    EXPECT_EQ(sound.positions[0], (std::array<int, 4>{14, 1000, 0, 1000}));
}

TEST_F(BattleSoundFixture, EffectsWaitForAFreeChannel) {
    for (int i = 0; i < battle::kBattleSeChannels; ++i) ASSERT_NE(manager.PlayOnce(140), nullptr);
    // With every slot taken PlayOnce still returns an object, marked as waiting. A null result
    // means refused, not delayed.
    battle::CBtlSEObject* waiting = manager.PlayOnce(141);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->flags & (battle::kSeWaiting | battle::kSePlaying), battle::kSeWaiting);
    manager.Update(16);  // every channel is seen playing
    EXPECT_EQ(waiting->flags & battle::kSePlaying, 0u);
    sound.playingChannels.erase(14 + 7);  // slot 7's effect ends
    manager.Update(16);  // it is released; the slot empties after the waiters were tried
    EXPECT_EQ(waiting->flags & battle::kSePlaying, 0u);
    manager.Update(16);
    EXPECT_EQ(waiting->flags & battle::kSePlaying, battle::kSePlaying) << "started in the first frame with a free slot";
    EXPECT_EQ(waiting->channel, 14 + 7);
    EXPECT_EQ(manager.slots[7], waiting);
}

TEST_F(BattleSoundFixture, LoopsRestartOneShotsEndAndStopAll) {
    battle::CBtlSEObject* loop = manager.PlayAt(140, {0, 0}, true);
    battle::CBtlSEObject* once = manager.PlayOnce(141);
    ASSERT_TRUE(loop && once);
    sound.listener[0] = 7;
    manager.Update(10);
    EXPECT_EQ(sound.positions.back(), (std::array<int, 4>{15, 7, 0, 0})) << "plain effects follow the listener";
    sound.playingChannels.clear();
    sound.calls.clear();
    manager.Update(10);
    EXPECT_TRUE(once->IsFree()) << "a one-shot that ended is released";
    EXPECT_EQ(loop->flags & battle::kSePlaying, battle::kSePlaying);
    EXPECT_TRUE(sound.playingChannels.count(14)) << "the loop started again on its channel";
    // Two updates of 10 each: the restart does not set the elapsed time back to 0.
    EXPECT_EQ(loop->elapsed, 20);
    loop->SetPosition({2048, 4096});
    EXPECT_EQ(sound.positions.back(), (std::array<int, 4>{14, 2, 0, 4}));
    battle::CBtlSEObject* other = manager.PlayOnce(142);
    // The two kinds are treated differently: the loop only loses its looped flag and plays out,
    // while the one-shot is stopped with a 1000 ms fade and freed at once.
    manager.StopAll();
    EXPECT_FALSE(loop->IsFree()) << "a playing loop ends by itself";
    EXPECT_EQ(loop->flags & battle::kSeLooped, 0u);
    EXPECT_TRUE(other->IsFree());
    EXPECT_EQ(sound.calls.back().name, "StopSoundChannel");
    EXPECT_EQ(sound.calls.back().b, 1000);
    // A looped effect whose restart fails is released.
    sound.playingChannels.clear();
    // The first start has to succeed, so playAtResult is turned off only afterwards. Otherwise the
    // start would fail and the restart would not be reached.
    battle::CBtlSEObject* loop2 = manager.PlayAt(143, {0, 0}, true);
    sound.playAtResult = false;
    sound.playingChannels.clear();
    manager.Update(10);
    EXPECT_TRUE(loop2->IsFree());
}

TEST_F(BattleSoundFixture, QuickBattlesAndBadIdsAreSilent) {
    scene.quickAtStart = 1;
    EXPECT_EQ(manager.PlayOnce(140), nullptr);
    EXPECT_EQ(manager.PlayAt(140, {0, 0}, false), nullptr);
    battle::PlayBattleSe(scene, 956);
    EXPECT_TRUE(sound.SoundsPlayed().empty());
    scene.quickAtStart = 0;
    battle::PlayBattleSe(scene, 3309);
    battle::PlayBattleSe(scene, -1);
    EXPECT_EQ(manager.PlayOnce(5000), nullptr);
    battle::PlayBattleSe(scene, 956);
    // Only the last 956 got through: the one sent while quickAtStart was 1 was dropped rather than
    // queued, and 3309 and -1 were rejected.
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{956}));
    // Without a sound manager nothing starts: the object waits.
    SetSoundService(nullptr);
    battle::CBtlSEObject* o = manager.PlayOnce(140);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->flags & battle::kSeWaiting, battle::kSeWaiting);
    SetSoundService(&sound);
}

TEST_F(BattleSoundFixture, AReleasedObjectLeavesItsSlotBeforeItIsReused) {
    battle::CBtlSEObject* a = manager.PlayOnce(140);
    ASSERT_EQ(manager.slots[0], a);
    a->Release();
    // The same object is handed out again. If slot 0 still held it, the slot would look occupied,
    // the effect would go to slot 1 and one object would stand in two slots.
    battle::CBtlSEObject* b = manager.PlayOnce(141);
    EXPECT_EQ(b, a) << "the first free object";
    EXPECT_EQ(manager.slots[0], b) << "started on the emptied slot, not on a second one";
    EXPECT_EQ(manager.slots[1], nullptr);
}

}  // namespace
