// The music stream engine: plays a queue of stream segments (byte ranges of a
// music file) back to back on two to four library stream players, preparing
// each one held a lead time ahead and releasing it when the segment before it
// reaches its hand-over point, with optional fades. One plain stream can take
// a player of its own instead (the exclusive stream).
//
// Each segment keeps its play position in milliseconds on its own timeline:
// from the library's sample position while it plays (loops unwrapped, so the
// timeline only grows), else from the tick count scaled by the pitch.
//
// The thread body is one pass (RunPass, at the tick); the thread "ATStreamEngine"
// runs a pass every 3 ms. On a device made for manual stepping no thread is made.
// Every operation takes the engine lock; the library's locks come after it.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/Resource.h"
#include "engine/Thread.h"
#include "sound/zngl/SoundDevice.h"

namespace zngl {

// Play flags: start held, volume and pitch given.
inline constexpr uint32_t kHeldFlags = 0x310;

struct ATStreamEngineCreateRecord {
    CSoundDevice* device = nullptr;
    uint32_t streams = 2;  // 2..4
    uint32_t leadTimeMs = 1000;
    uint32_t firstSpoolerBytes = 0x80000;
    uint32_t otherSpoolerBytes = 0x80000;
    int priority = 6;
};

class CSoundATStreamEngine final : public CSafeResource {
public:
    static constexpr int kMaxStreams = 4;

    // Null for a stream count outside 2..4 or when a player, the lock or the thread cannot be made.
    static CSoundATStreamEngine* Create(IMemoryAllocator* allocator, const ATStreamEngineCreateRecord& record);
    ~CSoundATStreamEngine() override;
    void Shutdown();

    // A segment over [offset, offset + size) of the music file; its end is start lead + duration.
    // The new segment's id, 0 when no node is free, the range cannot be opened or the exclusive stream is taken.
    uint32_t QueueSegment(CSoundStreamFile* file, uint64_t offset, uint64_t size, uint32_t startLead,
                          uint32_t duration, uint32_t playFlags, uint32_t user);
    // A segment with loop data and the hand-over from the one before it.
    uint32_t QueueTransition(int32_t start, uint32_t transitionFlags, CSoundStreamFile* file, uint64_t offset,
                             uint64_t size, uint32_t sampleRate, uint32_t loopStart, uint32_t loopLength,
                             uint32_t fadeInMs, uint32_t fadeOutMs, uint32_t previousEnd, uint32_t playFlags,
                             uint32_t user);
    bool ReplaceSegment(uint32_t id, CSoundStreamFile* file, uint64_t offset, uint64_t size, uint32_t startLead,
                        uint32_t duration, uint32_t playFlags, uint32_t user);
    bool StopSegment(uint32_t id, uint32_t fadeMs);
    void StopAll();
    bool HasSegment(uint32_t id);
    // ms; 0 when not queued; -1 when not running or the exclusive stream is taken.
    int64_t GetSegmentPosition(uint32_t id);
    bool HasFreeSegment();
    bool IsIdle();
    uint32_t GetCurrentStreamStatus();
    bool SetSegmentLoop(uint32_t id, bool on);
    znsl::CZnslStreamPlayer* AcquireExclusiveStream();
    void ReleaseExclusiveStream(bool finish, CSoundStreamset* hold);
    void Pause();
    void Resume();
    void SetVolume(float current, float ending);
    void SetPitch(float octaves);
    void SetPlayerVolume(float volume, uint32_t fadeMs);
    bool SetLeadTime(uint32_t ms);
    uint32_t GetLeadTime();
    void UpdateStreams();

    // One pass of the thread at `now` (ms).
    void RunPass(uint32_t now);
    bool IsRunning();

    // The segment position's advance for `elapsed` ms at a pitch: {position gain, tick gain}.
    static void AdvanceAmounts(uint32_t elapsed, float pitch, uint32_t* position, uint32_t* tick);
    // The hand-over correction: 13 ms x 2^pitch (13 at pitch 0).
    static uint32_t HandOverCorrection(float pitch);

private:
    CSoundATStreamEngine() = default;
    enum SlotState : uint8_t { kSlotFree, kSlotStopping, kSlotExclusive, kSlotSegment };
    enum NodeState : uint8_t { kNodeFree, kNodeQueued, kNodeFinished };
    enum NodeFlags : uint32_t {
        kFromSamples = 1,
        kOpenEnd = 2,
        kLoop = 4,
        kStartOffset = 8,
        kFadeIn = 0x10,
        kHandOver = 0x20,
    };
    struct Slot {
        CSoundStreamPlayer* player = nullptr;
        CSoundStreamset* held = nullptr;
        SlotState state = kSlotFree;
    };
    struct Node {
        uint32_t id = 0;
        NodeState state = kNodeFree;
        CSoundStreamFile file;
        int slot = -1;
        int64_t position = 0;
        uint32_t playFlags = 0;
        uint32_t startLead = 0;
        int64_t end = 0;
        uint32_t lastTick = 0;
        uint32_t user = 0;
        bool started = false;
        uint32_t flags = 0;
        uint32_t sampleRate = 0, loopStart = 0, loopLength = 0;
        uint32_t startOffset = 0, fadeIn = 0, fadeOut = 0;
        int32_t handOver = 0;
        uint64_t loops = 0, lastSamples = 0;
    };

    static uint32_t ThreadMain(void* self);
    int TakeNode();
    void FreeNode(int n);
    int TakeSlot();
    void ReturnSlot(int s, bool stopping);
    bool OpenRange(Node& node, CSoundStreamFile* file, uint64_t offset, uint64_t size);
    // A free node with the range opened and marked queued, or -1 (nothing held).
    int TakeQueuedNode(CSoundStreamFile* file, uint64_t offset, uint64_t size);
    int FindQueued(uint32_t id) const;
    void RemoveFromQueue(int q);
    void UpdatePlayers(uint32_t mask);
    uint32_t PlayerBit(int slot) const;
    void Advance(Node& n, uint32_t now) const;
    static uint32_t CurveOf(uint32_t bits);
    void DrainOnStop();

    std::recursive_mutex lock_;
    CSoundDevice* device_ = nullptr;
    CDX9SimpleThread* thread_ = nullptr;
    bool running_ = false;
    int streams_ = 0;
    uint32_t leadTime_ = 1000;
    Slot slots_[kMaxStreams];
    Node nodes_[kMaxStreams];
    int queue_[kMaxStreams] = {};
    int queued_ = 0;
    int exclusive_ = -1;
    int lastReleased_ = -1;  // node
    uint32_t nextId_ = 1;
    float volume_ = 1.0f, pitch_ = 0.0f;
    bool paused_ = false;
    bool manual_ = false;

    friend class CSoundATStreamEngineTestAccess;
};

}  // namespace zngl
