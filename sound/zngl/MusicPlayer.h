// The music player: plays one stream of a stream set through the music engine
// (MusicEngine.h): a plain stream on the engine's exclusive stream, or a
// sectioned tune, "ATSL" (sections with timed transition rules) or "ATSP" (a
// segment graph), whose segments it queues on the engine up to four ahead.
// Requests (play, stop with a fade, volume and pitch with fades, loop count,
// next section) are handed from the main thread to the player's thread
// "ATStreamPlayer" under the player's lock; the thread ramps volume, pitch and
// the fade level itself.
//
// The thread body is one pass function (RunPass) taking the tick; it also runs
// the engine's pass when the device is made for manual stepping (no threads).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/Resource.h"
#include "engine/Thread.h"
#include "sound/zngl/MusicHead.h"
#include "sound/znsl/Znsl.h"

namespace zngl {

class CSoundDevice;
class CSoundStreamset;
class CSoundATStreamEngine;

struct ATStreamPlayerCreateRecord {
    CSoundDevice* device = nullptr;
    uint32_t sectionBufferBytes = 0x20000;
    uint32_t streams = 4;
    uint32_t firstSpoolerBytes = 0x80000;
    uint32_t otherSpoolerBytes = 0x80000;
    int enginePriority = 6;
    int playerPriority = 6;
};

class CSoundATStreamPlayer final : public CSafeResource {
public:
    enum State : int { kShutDown = 0, kIdle = 1, kStarting = 2, kPlaying = 3, kStopping = 4 };

    static CSoundATStreamPlayer* Create(IMemoryAllocator* allocator, const ATStreamPlayerCreateRecord& record);
    ~CSoundATStreamPlayer() override;

    bool PlayStreamset(const znsl::ZnslPlayParams& params, int startSection, CSoundStreamset* set);
    bool Play(CSoundStreamset* set, const znsl::ZnslPlayParams& params, int startSection);
    bool Stop(uint32_t fadeMs);
    bool SetVolume(uint32_t fadeMs, float volume);
    bool SetPitch(uint32_t fadeMs, float pitch);
    bool SetPlayerVolume(uint32_t fadeMs, float volume);
    bool SetLoopCount(int32_t count);
    bool SetLoop(bool on) { return SetLoopCount(on ? -1 : 0); }
    uint32_t GetStatus();
    bool SetNextSection(int section);
    void Shutdown();

    // One pass of the thread at `tick` (ms); returns the wait before the next one.
    uint32_t RunPass(uint32_t tick);
    int GetState();
    int GetKind();
    // Plays refused since creation (unreadable or bad head, library refusal).
    int PlayFailures();
    CSoundATStreamEngine* Engine() const { return engine_; }

    static constexpr uint32_t kMaxFadeMs = 30000;

private:
    CSoundATStreamPlayer() = default;
    static uint32_t ThreadMain(void* self);

    struct Ramp {
        float from = 0, to = 0, value = 0;
        uint32_t start = 0, duration = 0;
        bool running = false, waitForStream = false;
        void Set(float target, uint32_t ms, uint32_t now);
        bool Step(uint32_t now);  // true when the value changed
    };
    struct Entry {
        uint32_t id = 0;
        int kind = 0;
        int from = -1, to = -1;
        int number = 0;  // section index (ATSL) or segment (ATSP)
    };
    enum Command : uint32_t { kCmdPlay = 1, kCmdStop = 2, kCmdVolume = 4, kCmdPitch = 8, kCmdLoop = 0x10 };

    void StartTune(uint32_t now);
    void EndTune();
    void HandleRequests(uint32_t now);
    bool StepRamps(uint32_t now);
    void ApplyLevels();
    void SectionPass(uint32_t now);
    void AtslPass();
    void AtspPass();
    int Successor(int node) const;
    int FreeEntry() const;

    CSoundDevice* device_ = nullptr;
    CSoundATStreamEngine* engine_ = nullptr;
    CDX9SimpleThread* thread_ = nullptr;
    std::mutex lock_;
    std::condition_variable wake_;
    bool woken_ = false;
    bool manual_ = false;
    uint32_t capacity_ = 0;
    int state_ = kShutDown;
    int kind_ = -1;
    // Requests (under the lock).
    uint32_t commands_ = 0;
    CSoundStreamset* playSet_ = nullptr;
    znsl::ZnslPlayParams playParams_;
    int startSection_ = 0;
    int requestedSection_ = 0;
    uint32_t stopFade_ = 0;
    float volumeTarget_ = 1.0f, pitchTarget_ = 0.0f;
    uint32_t volumeFade_ = 0, pitchFade_ = 0;
    int32_t loopCount_ = 0;
    int failures_ = 0;
    // The playing tune (thread side).
    CSoundStreamset* current_ = nullptr;
    uint64_t dataStart_ = 0;
    znsl::ZnslPlayParams params_;
    MusicHead head_;
    znsl::CZnslStreamPlayer* plain_ = nullptr;
    int exclusiveTries_ = 0;
    Ramp fade_, volume_, pitch_;
    bool stopping_ = false;
    bool draining_ = false;
    Entry entries_[4];
    int order_[4] = {};
    int ordered_ = 0;
    bool queuedBefore_ = false;
    int cursor_ = -1;
    int lastRequested_ = -1;
};

}  // namespace zngl
