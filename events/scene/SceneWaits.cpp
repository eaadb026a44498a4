/*
 * Keeps frames running while an event script waits for time, input, a busy condition or a sound.
 * Each wait returns 1 as soon as StepFrame reports quitting, and 0 however else it ends, a time
 * limit included.
 */
#include "events/scene/SceneWaits.h"

#include "events/script/EventScene.h"
#include "events/script/ScriptState.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/MessagePump.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"

namespace {

constexpr uint32_t kLeftButton = 1;
constexpr uint32_t kRightButton = 2;

bool AnyInputDown() { return IsAnyKeyDown() != 0 || IsKeyDown(kLeftButton) != 0 || IsKeyDown(kRightButton) != 0; }

}  // namespace

int RunScriptWait(int32_t n) {
    // A press counts even when its release came within the same frame.
    const uint32_t serial = GetInputPressSerial();
    auto pressed = [&] { return GetInputPressSerial() != serial || AnyInputDown(); };
    if (n == 0) {
        while (!pressed())
            if (StepFrame()) return 1;
        // Waits for the release, so that the same press is not still down when a following wait
        // begins.
        while (AnyInputDown())
            if (StepFrame()) return 1;
        return 0;
    }
    if (n > 0) {
        const uint32_t start = platform::NowMs();
        const uint32_t length = static_cast<uint32_t>(n) * kScriptWaitUnitMs;
        while (platform::NowMs() - start < length)
            if (StepFrame()) return 1;
        return 0;
    }
    // Up to -n x 6 passes of 16 ms each, ended by a key or a button.
    const uint32_t start = platform::NowMs();
    // Widened before the sign changes, because the lowest int32_t has no positive counterpart. n =
    // -5 gives 5 x 6 x 16 = 480 ms.
    const uint32_t length = static_cast<uint32_t>(-static_cast<int64_t>(n)) * kScriptPumpPasses * kScriptPumpPassMs;
    while (platform::NowMs() - start < length) {
        if (StepFrame()) return 1;
        if (pressed()) return 0;
    }
    return 0;
}

int WaitWhileBusy(const std::function<bool()>& busy, uint32_t limitMs) {
    const uint32_t start = platform::NowMs();
    // An empty function counts as not busy.
    while (busy && busy()) {
        if (limitMs != 0 && platform::NowMs() - start >= limitMs) return 0;
        if (StepFrame()) return 1;
    }
    return 0;
}

int WaitForEventSound(ScriptState& state, int32_t sound) {
    auto playing = [&] {
        bool any = false;
        for (int c = 0; c < 4; ++c) {
            // A reference, so clearing it changes the script state. The loop does not stop at a
            // match: all four channels are checked, and stopped ones lose their entry.
            int32_t& held = state.channelSounds[static_cast<std::size_t>(c)];
            if (!IsSoundChannelPlaying(kFirstEventChannel + c)) held = -1;
            else if (held == sound) any = true;
        }
        return any;
    };
    return WaitWhileBusy(playing, kSceneBusyLimitMs);
}
