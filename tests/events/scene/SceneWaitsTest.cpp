// The scene's waits run frames on the virtual clock and end on input, on quitting, or
// at their bound.
#include <gtest/gtest.h>

#include "events/scene/SceneWaits.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptState.h"
#include "tests/ui/WidgetHarness.h"

namespace {

// Channels that play until a virtual time; everything else does nothing.
class ChannelSound final : public ISoundService {
public:
    // End times in virtual milliseconds. Zero means the channel is silent, since no unsigned time
    // lies below it.
    uint32_t playsUntil[10] = {};
    int PlaySound(int) override { return -1; }
    bool PlaySoundOnChannel(int, int) override { return true; }
    int StopSoundChannel(int, int) override { return 1; }
    // The range check comes first because it guards the array index. Comparing with the virtual
    // clock lets a channel fall silent by itself while a wait runs its frames.
    bool IsSoundChannelPlaying(int c) override { return c >= 0 && c < 10 && platform::NowMs() < playsUntil[c]; }
    int StopAllSounds(int) override { return 1; }
    bool IsVoicePlaying() override { return false; }
    int PlayBgm(int) override { return -1; }
    void StopBgm(int) override {}
    int GetBgm() override { return -1; }
    int GetBgmVolume() override { return 100; }
    bool SetBgmVolume(int) override { return true; }
    bool FadeBgmVolume(int, int) override { return true; }
};

class SceneWaits : public WidgetHarness {};

TEST_F(SceneWaits, APositiveWaitLastsTenthsOfASecond) {
    uint32_t start = Now();
    EXPECT_EQ(RunScriptWait(3), 0);
    // Three tenths are 300 ms; the wait may overrun by less than one frame.
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LT(Now() - start, 300u + kFrameMs);
    // Input does not shorten it.
    KeyIn(50, platform::vk::Return);
    start = Now();
    EXPECT_EQ(RunScriptWait(2), 0);
    EXPECT_GE(Now() - start, 200u);
}

TEST_F(SceneWaits, ANegativeWaitEndsAtTheFirstKeyOrItsBound) {
    KeyIn(100, 'A');
    uint32_t start = Now();
    EXPECT_EQ(RunScriptWait(-3), 0);
    // The key at 100 ms must end the wait well before its own bound of 288 ms.
    EXPECT_LT(Now() - start, 100u + 2 * kFrameMs);
    start = Now();
    EXPECT_EQ(RunScriptWait(-3), 0);  // nothing pressed: 3 x 6 passes of 16 ms
    EXPECT_GE(Now() - start, 288u);
    EXPECT_LT(Now() - start, 288u + kFrameMs);
}

TEST_F(SceneWaits, AZeroWaitEndsAtAKeyAndItsRelease) {
    // The press and release are queued apart to show that the press alone, at 200 ms, does not end
    // the wait; the release at 700 ms does.
    InjectIn(200, KeyEvent(platform::EventType::KeyDown, 'A'));
    InjectIn(700, KeyEvent(platform::EventType::KeyUp, 'A'));
    const uint32_t start = Now();
    EXPECT_EQ(RunScriptWait(0), 0);
    EXPECT_GE(Now() - start, 700u);
    EXPECT_LT(Now() - start, 700u + 2 * kFrameMs);
}

TEST_F(SceneWaits, EveryWaitEndsWhenTheProgramQuits) {
    // One value for each kind of wait. Left alone, 50 would last 5000 ms and -50 would last 50 x 6
    // x 16 = 4800 ms, so the close request at 100 ms comes first. A result of 1 reports the quit,
    // while 0 is an ordinary end.
    for (int32_t n : {0, 50, -50}) {
        platform::Event close;
        close.type = platform::EventType::CloseRequest;
        InjectIn(100, close);
        EXPECT_EQ(RunScriptWait(n), 1) << n;
        // Resets the pump between rounds, so that each value meets its own close request and not
        // the quit of the round before.
        ResetMessagePump();
    }
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    InjectIn(100, close);
    const uint32_t start = Now();
    EXPECT_EQ(WaitWhileBusy([] { return true; }), 1);
    EXPECT_LT(Now() - start, 200u);
}

TEST_F(SceneWaits, TheBusyWaitEndsAtTenSeconds) {
    const uint32_t start = Now();
    // The condition never clears, so only the limit can end this wait. It still returns 0, so a
    // caller cannot tell running out of time from the work being done.
    EXPECT_EQ(WaitWhileBusy([] { return true; }), 0);
    EXPECT_GE(Now() - start, kSceneBusyLimitMs);
    EXPECT_LT(Now() - start, kSceneBusyLimitMs + 2 * kFrameMs);
    // The condition turns false on its fifth call, when left reaches 0. A further call would make
    // it -1, so the check below also shows that the wait stops asking at once.
    int left = 5;
    EXPECT_EQ(WaitWhileBusy([&] { return --left > 0; }), 0);
    EXPECT_EQ(left, 0);
}

TEST_F(SceneWaits, ASoundWaitEndsWhenItsChannelStopsOrAtTenSeconds) {
    ChannelSound channels;
    ISoundService* previous = SetSoundService(&channels);
    ScriptState state;
    // Slot i holds the sound playing on channel kFirstEventChannel + i, and -1 marks a free slot.
    // The wait is given a sound number and finds its channel through this table.
    state.channelSounds = {12, 30, -1, -1};
    channels.playsUntil[kFirstEventChannel] = Now() + 500;
    // Plays far beyond the ten-second limit, so the second wait has to give up while the channel
    // is still busy.
    channels.playsUntil[kFirstEventChannel + 1] = Now() + 60000;
    uint32_t start = Now();
    EXPECT_EQ(WaitForEventSound(state, 12), 0);
    EXPECT_GE(Now() - start, 500u);
    EXPECT_LT(Now() - start, 500u + 2 * kFrameMs);
    EXPECT_EQ(state.channelSounds[0], -1);  // the stopped channel forgot its sound
    EXPECT_EQ(state.channelSounds[1], 30);
    start = Now();
    EXPECT_EQ(WaitForEventSound(state, 30), 0);
    EXPECT_GE(Now() - start, kSceneBusyLimitMs);
    EXPECT_LT(Now() - start, kSceneBusyLimitMs + 2 * kFrameMs);
    // The previous service must be put back before channels, a local object, goes out of scope.
    SetSoundService(previous);
}

}  // namespace

namespace {

TEST_F(SceneWaits, AZeroWaitTakesAQuickPressAndAClick) {
    KeyIn(200, 'A');  // down and up within one frame
    uint32_t start = Now();
    EXPECT_EQ(RunScriptWait(0), 0);
    EXPECT_GE(Now() - start, 200u);
    EXPECT_LT(Now() - start, 200u + 2 * kFrameMs);
    // The button goes down at 100 ms and is held for 300, so the release comes at 400.
    ClickIn(100, 10, 10, 300);
    start = Now();
    EXPECT_EQ(RunScriptWait(0), 0);
    EXPECT_GE(Now() - start, 400u);  // held until the release
    EXPECT_LT(Now() - start, 400u + 2 * kFrameMs);
}

}  // namespace
