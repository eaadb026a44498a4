// The music player: plays one stream of a stream set on a library stream
// player of its own, with requests (play, stop with a fade, volume and pitch
// with fades, loop count, next section) handed from the main thread to the
// player's thread "ATStreamPlayer" under the player's lock.
//
// The thread body is one pass function (RunPass) taking the tick; the thread
// loops over it. On a device made for manual stepping no thread is made and
// the owner runs the passes.
//
// A stream whose head is "ATSL" or "ATSP" (a sectioned tune) is not played:
// the play ends at once and the player goes back to idle (PlayFailures counts it).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/Resource.h"
#include "engine/Thread.h"
#include "sound/znsl/Znsl.h"

namespace zngl {

class CSoundDevice;
class CSoundStreamPlayer;
class CSoundStreamset;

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

    // Null when the device is missing or the stream player or thread cannot be made.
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
    // 3 (11 when held) with a play pending; the stream's status bits while playing; 0 when idle.
    uint32_t GetStatus();
    bool SetNextSection(int section);
    void Shutdown();

    // One pass of the thread body at `tick` (ms); returns the wait before the next pass.
    uint32_t RunPass(uint32_t tick);
    int GetState();
    // Plays refused since creation (unreadable head, sectioned tune, library refusal).
    int PlayFailures();
    // The library player, or null.
    znsl::CZnslStreamPlayer* LibraryPlayer() const;

    static constexpr uint32_t kMaxFadeMs = 30000;

private:
    CSoundATStreamPlayer() = default;
    friend class CSoundATStreamPlayerAccess;
    static uint32_t ThreadMain(void* self);
    void StartPlay(uint32_t tick);
    void ApplyRequests();
    void Wake();

    enum Command : uint32_t { kCmdPlay = 1, kCmdStop = 2, kCmdVolume = 4, kCmdPitch = 8, kCmdLoop = 0x10 };

    CSoundDevice* device_ = nullptr;
    CSoundStreamPlayer* player_ = nullptr;
    CDX9SimpleThread* thread_ = nullptr;
    std::mutex lock_;
    std::condition_variable wake_;
    bool woken_ = false;
    int state_ = kShutDown;
    uint32_t commands_ = 0;
    CSoundStreamset* playSet_ = nullptr;
    znsl::ZnslPlayParams playParams_;
    int startSection_ = 0;
    int requestedSection_ = 0;
    uint32_t stopFade_ = 0;
    float volume_ = 1.0f, pitch_ = 0.0f;
    uint32_t volumeFade_ = 0, pitchFade_ = 0;
    int32_t loopCount_ = 0;
    CSoundStreamset* current_ = nullptr;  // the set being played (referenced)
    int failures_ = 0;
};

}  // namespace zngl
