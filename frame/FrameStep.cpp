/*
 * Runs the program one frame at a time: StepFrame calls the functions registered in a slot table
 * in a fixed order, with the message pump and the callback list built in between them. The clock
 * baseline, frame count and skip, pause and quit settings are shared file-wide, so nested waiting
 * loops continue the same count and timing. Those loops repeat StepFrame and pass its 1 on to
 * their callers.
 */
#include "frame/FrameStep.h"

#include "frame/Callback.h"
#include "frame/MessagePump.h"
#include "platform/Clock.h"

namespace {

struct SlotEntry {
    FrameSlotFn fn = nullptr;
    void* user = nullptr;
};

SlotEntry g_slots[static_cast<int>(FrameSlot::Count)];
bool g_skip = false;
bool g_paused = false;
bool g_clockStarted = false;
uint32_t g_lastTick = 0;
uint64_t g_frames = 0;
uint64_t g_quitAt = 0;  // 0: none

void Run(FrameSlot s, uint32_t elapsed) {
    const SlotEntry& e = g_slots[static_cast<int>(s)];
    if (e.fn) e.fn(e.user, elapsed);
}

}  // namespace

void SetFrameSlot(FrameSlot slot, FrameSlotFn fn, void* user) {
    auto k = static_cast<int>(slot);
    if (k < 0 || k >= static_cast<int>(FrameSlot::Count)) return;
    g_slots[k] = {fn, user};
}

void ClearFrameSlots() {
    for (SlotEntry& e : g_slots) e = {};
    g_skip = false;
    g_paused = false;
    g_clockStarted = false;
    g_frames = 0;
    g_quitAt = 0;
}

int StepFrame() {
    const uint32_t now = platform::NowMs();
    // The first frame after the start or after ClearFrameSlots gets an elapsed time of 0 instead
    // of the raw clock value.
    if (!g_clockStarted) {
        g_lastTick = now;
        g_clockStarted = true;
    }
    const uint32_t elapsed = now - g_lastTick;  // unsigned: survives the clock's wrap
    g_lastTick = now;

    if (!g_skip) Run(FrameSlot::Draw, elapsed);
    Run(FrameSlot::OnlinePoll, elapsed);
    // Leaving here keeps a closing frame out of g_frames, although its drawing and online poll
    // have already run.
    if (PumpMessages() != 0) return 1;
    if (!g_paused) {
        Run(FrameSlot::Animations, elapsed);
        Run(FrameSlot::ViewTimers, elapsed);
        if (CCallbackList* list = GetCallbackList()) list->RunFrame(elapsed);
    }
    Run(FrameSlot::Sound, elapsed);
    Run(FrameSlot::PeerToPeer, elapsed);

    ++g_frames;
    // With 10 frames done, SetQuitAfterFrames(3) stores 13, so the request is posted at the end of
    // the third further frame, which still returns 0.
    if (g_quitAt != 0 && g_frames >= g_quitAt) PostQuitMessage();
    return 0;
}

void SetFrameSkipping(bool skip) { g_skip = skip; }
bool IsFrameSkipping() { return g_skip; }
void SetGamePaused(bool paused) { g_paused = paused; }
bool IsGamePaused() { return g_paused; }
uint64_t GetFrameCount() { return g_frames; }
void SetQuitAfterFrames(uint64_t frames) { g_quitAt = frames == 0 ? 0 : g_frames + frames; }

int RunFramesFor(uint32_t ms) {
    const uint32_t start = platform::NowMs();
    while (platform::NowMs() - start < ms) {
        if (StepFrame() != 0) return 1;
        platform::SleepMs(1);  // a waiting loop may rest; StepFrame itself never sleeps
    }
    return 0;
}

int WaitForClickOrTimeout() {
    const uint32_t start = platform::NowMs();
    // Taken before the first frame, so a press pumped in during that frame counts and an earlier
    // one does not.
    const uint32_t serial = GetInputPressSerial();
    for (;;) {
        if (StepFrame() != 0) return 1;
        if (GetInputPressSerial() != serial) return 0;
        if (platform::NowMs() - start >= kClickWaitTimeoutMs) return 0;
        platform::SleepMs(1);  // a waiting loop may rest; StepFrame itself never sleeps
    }
}
