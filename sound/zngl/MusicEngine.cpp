/*
 * Turns queued segments into library streams through two small pools: nodes, which hold a
 * segment's file range and timeline, and slots, which hold a stream player. The queue calls only
 * fill nodes and append them to queue_; RunPass later gives a node a slot, starts its stream held,
 * resumes it at the hand-over and frees both once the stream is silent. A stopped segment leaves
 * the queue at once, but its node and slot stay taken until a later pass finds the stream silent.
 * The exclusive stream borrows a slot without a node, and is granted only while the queue is
 * empty. Shutdown has to end the thread before it drains the streams and releases the players.
 */
#include "sound/zngl/MusicEngine.h"

#include <cmath>
#include <new>

#include "engine/System.h"
#include "platform/Clock.h"

namespace zngl {

namespace {
// A held stream (started paused) reports kStreamPaused.
constexpr uint32_t kLive =
    znsl::kStreamPlaying | znsl::kStreamPending | znsl::kStreamPaused | znsl::kStreamPausedByPause;
constexpr uint32_t kPassMs = 3;
}  // namespace

void CSoundATStreamEngine::AdvanceAmounts(uint32_t elapsed, float pitch, uint32_t* position, uint32_t* tick) {
    // Pitch 0 takes the exact path, with no rounding. Otherwise the position gain is truncated to
    // whole ms and the tick gain is worked back from it, so time that gave no whole ms stays for
    // the next call. At pitch -1 and 3 ms elapsed, the position gains 1 (1.5 truncated) and the
    // tick 2, which leaves 1 ms to count next time.
    if (pitch == 0.0f) {
        *position = *tick = elapsed;
        return;
    }
    const double up = std::exp2(static_cast<double>(pitch));
    *position = static_cast<uint32_t>(std::trunc(elapsed * up));
    *tick = static_cast<uint32_t>(std::trunc(*position / up));
}

uint32_t CSoundATStreamEngine::HandOverCorrection(float pitch) {
    // The result is truncated: pitch 1 gives 26, pitch -1 gives 6.
    return pitch == 0.0f ? 13u : static_cast<uint32_t>(std::trunc(13.0 * std::exp2(static_cast<double>(pitch))));
}

// Maps the curve bits of a transition's fade-out to the library's curve number; 0 and values above
// 3 fall back to curve 1. RunPass applies the same mapping to the fade-in bits, which sit at
// 0xF000 instead of 0xF00.
uint32_t CSoundATStreamEngine::CurveOf(uint32_t bits) {
    switch (bits) {
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        default: return 1;
    }
}

CSoundATStreamEngine* CSoundATStreamEngine::Create(IMemoryAllocator* allocator,
                                                   const ATStreamEngineCreateRecord& record) {
    if (record.device == nullptr || record.streams < 2 || record.streams > kMaxStreams) return nullptr;
    IMemoryAllocator& a = allocator != nullptr ? *allocator : SystemAllocator();
    void* block = a.AllocateAligned(sizeof(CSoundATStreamEngine), 64, kSoundTag);
    if (block == nullptr) return nullptr;
    auto* e = new (block) CSoundATStreamEngine();
    e->SetAllocator(&a);
    e->device_ = record.device;
    record.device->AddRef();
    e->streams_ = static_cast<int>(record.streams);
    // The floor of 100 ms is the same one SetLeadTime enforces, but here a smaller value is raised
    // rather than refused.
    e->leadTime_ = std::max<uint32_t>(record.leadTimeMs, 100);
    e->manual_ = record.device->IsManualStep();
    // The spooler size is a parameter of the device, not an argument of player creation, so it is
    // set before each player is made and put back afterwards, also when a player fails. Other
    // users of the device then see their own value again.
    const uint32_t saved = record.device->StreamPlayerParams().spoolerBytes;
    bool ok = true;
    for (int i = 0; i < e->streams_ && ok; ++i) {
        record.device->StreamPlayerParams().spoolerBytes = i == 0 ? record.firstSpoolerBytes : record.otherSpoolerBytes;
        e->slots_[i].player = CreateSoundStreamPlayer(record.device);
        ok = e->slots_[i].player != nullptr;
    }
    record.device->StreamPlayerParams().spoolerBytes = saved;
    // This must be set before the thread starts: ThreadMain leaves its loop as soon as it reads
    // running_ as false.
    e->running_ = ok;
    if (ok && !e->manual_) {
        e->thread_ = CreateResource<CDX9SimpleThread>(a);
        ok = e->thread_ != nullptr &&
             e->thread_->Start(&CSoundATStreamEngine::ThreadMain, e, 0x10000, record.priority, "ATStreamEngine");
    }
    if (!ok) {
        e->Release();
        return nullptr;
    }
    return e;
}

CSoundATStreamEngine::~CSoundATStreamEngine() {
    // Shutdown comes first because draining the streams still needs device_ for the library's
    // system.
    Shutdown();
    SafeRelease(device_);
}

uint32_t CSoundATStreamEngine::ThreadMain(void* user) {
    auto* self = static_cast<CSoundATStreamEngine*>(user);
    // The lock is taken for the test and again inside RunPass, and is free during the sleep, which
    // is when other threads' calls get in. RunPass tests running_ once more, since Shutdown may
    // clear it between the two.
    while (self->IsRunning()) {
        self->RunPass(platform::NowMs());
        platform::SleepMs(kPassMs);
    }
    return 0;
}

bool CSoundATStreamEngine::IsRunning() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return running_;
}

void CSoundATStreamEngine::Shutdown() {
    {
        // The flag is cleared in a scope of its own so that the lock is free during Wait. The
        // thread needs this lock to see the flag, so waiting with it held would never end.
        std::lock_guard<std::recursive_mutex> lock(lock_);
        running_ = false;
    }
    if (thread_ != nullptr) {
        thread_->Wait();
        thread_->Release();
        thread_ = nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The drain runs before the players and held stream sets are released, so that streams are
    // given time to stop using them.
    DrainOnStop();
    for (Slot& s : slots_) {
        SafeRelease(s.held);
        SafeRelease(s.player);
        s.state = kSlotFree;
    }
    exclusive_ = -1;
}

// Every stream is stopped at once and the library updated until they are silent.
void CSoundATStreamEngine::DrainOnStop() {
    uint32_t mask = 0;
    for (int i = 0; i < streams_; ++i)
        if (slots_[i].player != nullptr) {
            znsl::ZnslStopStream(slots_[i].player->Player(), 0, 1);
            mask |= PlayerBit(i);
        }
    // The wait is bounded: 100 tries with 10 ms sleeps, about one second, after which teardown
    // goes on regardless. In manual mode nothing else steps the streams, so the library's passes
    // are run here instead of sleeping.
    for (int tries = 0; tries < 100 && mask != 0; ++tries) {
        UpdatePlayers(mask);
        if (manual_) znsl::ZnslRunStreamPasses(device_->System());
        bool silent = true;
        for (int i = 0; i < streams_; ++i)
            if (slots_[i].player != nullptr &&
                (znsl::ZnslGetStreamStatus(slots_[i].player->Player()) & ~znsl::kStreamFailed) != 0)
                silent = false;
        if (silent) break;
        if (!manual_) platform::SleepMs(10);
    }
    // Nodes are freed only after the wait, because each stream was started on its node's own file
    // object and FreeNode closes it.
    for (int i = 0; i < kMaxStreams; ++i) FreeNode(i);
    queued_ = 0;
}

uint32_t CSoundATStreamEngine::PlayerBit(int slot) const {
    if (slot < 0 || slots_[slot].player == nullptr) return 0;
    const int index = znsl::ZnslGetStreamPlayerIndex(slots_[slot].player->Player());
    // Player bits start at bit 8: index 0 gives 0x100, index 2 gives 0x400. A slot without a
    // usable player gives 0, which can be OR-ed into a mask without effect.
    return index < 0 ? 0u : 0x100u << index;
}

void CSoundATStreamEngine::UpdatePlayers(uint32_t mask) {
    if (mask != 0) znsl::ZnslUpdateSystem(device_->System(), mask);
}

// Hands out an id but leaves the node's state free, so the caller must set the state under the
// same lock or the node will be handed out again. Only the first streams_ nodes are used, which
// also keeps queue_ from overflowing, as each queue entry owns a node.
int CSoundATStreamEngine::TakeNode() {
    for (int i = 0; i < streams_; ++i)
        if (nodes_[i].state == kNodeFree) {
            Node& n = nodes_[i];
            n.id = nextId_;
            // Id 0 is skipped when the counter wraps, since 0 means "no segment" to callers and to
            // FindQueued.
            nextId_ = nextId_ == 0xFFFFFFFFu ? 1 : nextId_ + 1;
            return i;
        }
    return -1;
}

// Closes the file and resets the node, but touches neither its slot nor the queue: a caller that
// holds a slot returns it first, while n.slot is still known, and one that frees a queued node
// also removes the queue entry.
void CSoundATStreamEngine::FreeNode(int i) {
    nodes_[i].file.Close();
    // Otherwise GetCurrentStreamStatus would go on to report on whatever segment takes this node
    // next.
    if (lastReleased_ == i) lastReleased_ = -1;
    Node& n = nodes_[i];
    n.id = 0;
    n.state = kNodeFree;
    n.slot = -1;
    n.position = n.end = 0;
    n.flags = n.playFlags = n.startLead = n.user = 0;
    n.started = false;
    n.sampleRate = n.loopStart = n.loopLength = n.startOffset = n.fadeIn = n.fadeOut = 0;
    n.handOver = 0;
    n.loops = n.lastSamples = 0;
}

// The slot is only found, not marked; the caller sets its state. RunPass does so after the stream
// has started, so a failed start leaves the slot free.
int CSoundATStreamEngine::TakeSlot() {
    for (int i = 0; i < streams_; ++i)
        if (slots_[i].state == kSlotFree && slots_[i].player != nullptr) return i;
    return -1;
}

void CSoundATStreamEngine::ReturnSlot(int s, bool stopping) {
    // A stopping slot keeps its held stream set until RunPass sees the stream silent and calls
    // this again with stopping false.
    slots_[s].state = stopping ? kSlotStopping : kSlotFree;
    if (!stopping) SafeRelease(slots_[s].held);
}

bool CSoundATStreamEngine::OpenRange(Node& node, CSoundStreamFile* file, uint64_t offset, uint64_t size) {
    // The size is compared with what is left after offset, not as offset + size, so huge values
    // cannot wrap around and pass. The offset test before it keeps the subtraction from going
    // below zero.
    if (file == nullptr || !file->IsOpen() || offset > file->GetSize() || size > file->GetSize() - offset) return false;
    node.file.Close();
    if (file->IsMemory()) return node.file.OpenMemory(file->GetPointer(offset), size) == znsl::kStrOk;
    return node.file.OpenRange(file->Handle(), offset, size, 0, 0) == znsl::kStrOk;
}

// Returns an index into queue_, not a node index. Finished nodes are no longer in the queue, so a
// stopped segment is not found even while it still fades out.
int CSoundATStreamEngine::FindQueued(uint32_t id) const {
    if (id == 0) return -1;
    for (int q = 0; q < queued_; ++q)
        if (nodes_[queue_[q]].id == id) return q;
    return -1;
}

void CSoundATStreamEngine::RemoveFromQueue(int q) {
    for (int i = q; i + 1 < queued_; ++i) queue_[i] = queue_[i + 1];
    --queued_;
}

int CSoundATStreamEngine::TakeQueuedNode(CSoundStreamFile* file, uint64_t offset, uint64_t size) {
    const int i = TakeNode();
    if (i < 0) return -1;
    Node& n = nodes_[i];
    if (!OpenRange(n, file, offset, size)) {
        FreeNode(i);
        return -1;
    }
    n.state = kNodeQueued;
    n.position = 0;
    return i;
}

uint32_t CSoundATStreamEngine::QueueSegment(CSoundStreamFile* file, uint64_t offset, uint64_t size,
                                            uint32_t startLead, uint32_t duration, uint32_t playFlags,
                                            uint32_t user) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || exclusive_ >= 0) return 0;
    const int i = TakeQueuedNode(file, offset, size);
    if (i < 0) return 0;
    Node& n = nodes_[i];
    n.startLead = startLead;
    // The sum is made in 64 bits, so a long lead plus duration cannot wrap.
    n.end = static_cast<int64_t>(startLead) + duration;
    n.playFlags = playFlags & ~kHeldFlags;
    n.user = user;
    queue_[queued_++] = i;
    return n.id;
}

// The sign of start picks its meaning: -250 gives a lead of 250 ms before the hand-over, while
// 1500 starts the stream 1500 ms in, with its position already at 1500. In tflags, bit 0 makes
// previousEnd relative to the previous segment's position, bits 4-5 pick the fade-out timing, bits
// 8-11 the fade-out curve and bits 12-15 the fade-in curve.
uint32_t CSoundATStreamEngine::QueueTransition(int32_t start, uint32_t tflags, CSoundStreamFile* file,
                                               uint64_t offset, uint64_t size, uint32_t sampleRate,
                                               uint32_t loopStart, uint32_t loopLength, uint32_t fadeInMs,
                                               uint32_t fadeOutMs, uint32_t previousEnd, uint32_t playFlags,
                                               uint32_t user) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || exclusive_ >= 0 || sampleRate == 0) return 0;
    const int i = TakeQueuedNode(file, offset, size);
    if (i < 0) return 0;
    Node& n = nodes_[i];
    n.startLead = start < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(start)) : 0u;
    n.end = 0;
    // The end stays open until a later transition gives this segment one.
    n.flags = kFromSamples | kOpenEnd;
    n.sampleRate = sampleRate;
    if (loopLength != 0) {
        n.loopStart = loopStart;
        n.loopLength = loopLength;
        n.flags |= kLoop;
    }
    if (start > 0) {
        n.flags |= kStartOffset;
        n.startOffset = static_cast<uint32_t>(start);
        n.position = start;
    }
    if (fadeInMs != 0) {
        n.flags |= kFadeIn | (tflags & 0xF000u);
        n.fadeIn = fadeInMs;
    }
    n.playFlags = playFlags & ~kHeldFlags;
    n.user = user;
    if (queued_ > 0) {
        Node& prev = nodes_[queue_[queued_ - 1]];
        prev.flags &= ~kOpenEnd;
        if (previousEnd == 0) {
            // With no end given, the previous segment plays on until the new stream is no longer
            // pending, and the hand-over happens then.
            prev.flags |= kOpenEnd;
        } else if ((tflags & 1) != 0) {
            prev.end = static_cast<int64_t>(previousEnd) + prev.position;
        } else {
            prev.end = previousEnd;
            // An end already behind a looping segment's position is its next time round.
            if (prev.end < prev.position && (prev.flags & kLoop) != 0 && prev.sampleRate != 0) {
                // Moves the end forward by whole loops until it lies past the position. With a
                // loop of 96000 samples at 48000 Hz the period is 2000 ms; an end of 1500 at
                // position 7000 moves by (5500 / 2000 + 1) * 2000 = 6000 to 7500.
                const int64_t period = static_cast<int64_t>(prev.loopLength) * 1000 / prev.sampleRate;
                if (period > 0) prev.end += ((prev.position - prev.end) / period + 1) * period;
            }
        }
        prev.flags |= kHandOver;
        prev.fadeOut = fadeOutMs;
        // An offset of 0 means the previous stream is stopped at the moment the new one is
        // released; any other value is measured from the previous segment's end and acted on from
        // its own position.
        prev.handOver = 0;
        if (fadeOutMs != 0) {
            // Mode 1 with a fade-in makes both fades finish together: fade-in 500, fade-out 800
            // and lead 100 give -400, so the fade-out runs from 400 ms before the end to 400 ms
            // after it, when the new stream, started 100 ms early, is fully in. Mode 2, or mode 1
            // without a fade-in, ends the fade-out where the new segment starts: -900 with the
            // same numbers.
            const uint32_t mode = (tflags >> 4) & 3;
            const int32_t lead = static_cast<int32_t>(n.startLead);
            if (mode == 1 && fadeInMs != 0)
                prev.handOver = static_cast<int32_t>(fadeInMs) - static_cast<int32_t>(fadeOutMs) - lead;
            else if (mode == 1 || mode == 2)
                prev.handOver = -static_cast<int32_t>(fadeOutMs) - lead;
        }
        prev.flags = (prev.flags & ~0xF00u) | (tflags & 0xF00u);
    }
    queue_[queued_++] = i;
    return n.id;
}

bool CSoundATStreamEngine::ReplaceSegment(uint32_t id, CSoundStreamFile* file, uint64_t offset, uint64_t size,
                                          uint32_t startLead, uint32_t duration, uint32_t playFlags,
                                          uint32_t user) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || exclusive_ >= 0) return false;
    const int q = FindQueued(id);
    if (q < 0) return false;
    // Neither the segment nor any behind it may have been given a stream or started, as the later
    // ones are dropped below.
    for (int k = q; k < queued_; ++k)
        if (nodes_[queue_[k]].slot >= 0 || nodes_[queue_[k]].started) return false;
    if (q > 0) {
        const Node& prev = nodes_[queue_[q - 1]];
        // The previous segment must have at least the lead time plus the new start lead left to
        // play, or the replacement could not be prepared in time. An open end has no such limit.
        if ((prev.flags & kOpenEnd) == 0 && prev.end - prev.position < static_cast<int64_t>(startLead) + leadTime_)
            return false;
    }
    while (queued_ > q + 1) {
        FreeNode(queue_[queued_ - 1]);
        --queued_;
    }
    Node& n = nodes_[queue_[q]];
    // The old segment is already lost if the new range cannot be opened; its node and queue entry
    // go too. On success the node keeps its id, so the caller's id stays valid.
    if (!OpenRange(n, file, offset, size)) {
        FreeNode(queue_[q]);
        RemoveFromQueue(q);
        return false;
    }
    n.position = 0;
    n.startLead = startLead;
    n.end = static_cast<int64_t>(startLead) + duration;
    n.playFlags = playFlags & ~kHeldFlags;
    n.user = user;
    n.flags = 0;
    return true;
}

bool CSoundATStreamEngine::StopSegment(uint32_t id, uint32_t fadeMs) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return false;
    const int q = FindQueued(id);
    if (q < 0) return false;
    const int i = queue_[q];
    RemoveFromQueue(q);
    Node& n = nodes_[i];
    if (n.slot >= 0) {
        znsl::ZnslStopStream(slots_[n.slot].player->Player(), fadeMs, 1);
        UpdatePlayers(PlayerBit(n.slot));
        // The stream still uses the node's file while it fades, so the node is only marked here,
        // and RunPass frees it with its slot once silent. Until then it does not count as free for
        // new segments.
        n.state = kNodeFinished;
    } else {
        FreeNode(i);
    }
    return true;
}

void CSoundATStreamEngine::StopAll() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return;
    uint32_t mask = 0;
    // This goes by slot rather than by queue, so streams already fading out and the exclusive
    // stream are cut as well. The exclusive stream still has to be given back with
    // ReleaseExclusiveStream.
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].state != kSlotFree && slots_[s].player != nullptr) {
            znsl::ZnslStopStream(slots_[s].player->Player(), 0, 1);
            mask |= PlayerBit(s);
        }
    while (queued_ > 0) {
        const int i = queue_[--queued_];
        if (nodes_[i].slot >= 0)
            nodes_[i].state = kNodeFinished;
        else
            FreeNode(i);
    }
    UpdatePlayers(mask);
}

bool CSoundATStreamEngine::HasSegment(uint32_t id) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return running_ && FindQueued(id) >= 0;
}

int64_t CSoundATStreamEngine::GetSegmentPosition(uint32_t id) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || exclusive_ >= 0) return -1;
    const int q = FindQueued(id);
    return q < 0 ? 0 : nodes_[queue_[q]].position;
}

bool CSoundATStreamEngine::HasFreeSegment() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return false;
    for (int i = 0; i < streams_; ++i)
        if (nodes_[i].state == kNodeFree) return true;
    return false;
}

bool CSoundATStreamEngine::IsIdle() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return queued_ == 0;
}

uint32_t CSoundATStreamEngine::GetCurrentStreamStatus() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || lastReleased_ < 0 || nodes_[lastReleased_].slot < 0) return 0;
    return znsl::ZnslGetStreamStatus(slots_[nodes_[lastReleased_].slot].player->Player());
}

bool CSoundATStreamEngine::SetSegmentLoop(uint32_t id, bool on) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return false;
    const int q = FindQueued(id);
    if (q < 0) return false;
    Node& n = nodes_[queue_[q]];
    // Before the segment has a stream, the flag alone is enough: RunPass turns it into the loop
    // count when it starts the stream. After that the library has to be told as well.
    n.flags = on ? (n.flags | kLoop) : (n.flags & ~kLoop);
    if (n.slot >= 0) return znsl::ZnslSetStreamLoop(slots_[n.slot].player->Player(), on) == znsl::kZnslOk;
    return true;
}

znsl::CZnslStreamPlayer* CSoundATStreamEngine::AcquireExclusiveStream() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The queue must be empty, and while the stream is taken QueueSegment, QueueTransition and
    // ReplaceSegment refuse. The player remains the engine's; the caller only borrows it.
    if (!running_ || queued_ > 0 || exclusive_ >= 0) return nullptr;
    const int s = TakeSlot();
    if (s < 0) return nullptr;
    slots_[s].state = kSlotExclusive;
    exclusive_ = s;
    return slots_[s].player->Player();
}

void CSoundATStreamEngine::ReleaseExclusiveStream(bool finish, CSoundStreamset* hold) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (exclusive_ < 0) return;
    Slot& s = slots_[exclusive_];
    SafeRelease(s.held);
    if (hold != nullptr) {
        hold->AddRef();
        s.held = hold;
    }
    // With finish set, the slot waits as stopping and the reference to hold lasts until the stream
    // is silent. Without it the slot is free at once and that reference is dropped here again.
    ReturnSlot(exclusive_, finish);
    exclusive_ = -1;
}

void CSoundATStreamEngine::Pause() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || paused_) return;
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].player != nullptr) znsl::ZnslPauseStream(slots_[s].player->Player(), 0);
    paused_ = true;
}

void CSoundATStreamEngine::Resume() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || !paused_) return;
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].player != nullptr) znsl::ZnslResumeStream(slots_[s].player->Player(), 0);
    paused_ = false;
}

void CSoundATStreamEngine::SetVolume(float current, float ending) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return;
    // Streams of queued segments and the exclusive stream get the current volume; the rest, which
    // are on their way out, get the ending volume. Only the current one is remembered, for streams
    // started later.
    bool isCurrent[kMaxStreams] = {};
    if (exclusive_ >= 0) isCurrent[exclusive_] = true;
    for (int q = 0; q < queued_; ++q)
        if (nodes_[queue_[q]].slot >= 0) isCurrent[nodes_[queue_[q]].slot] = true;
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].player != nullptr && slots_[s].state != kSlotFree)
            znsl::ZnslSetStreamVolume(slots_[s].player->Player(), isCurrent[s] ? current : ending, 0);
    volume_ = current;
}

void CSoundATStreamEngine::SetPitch(float octaves) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return;
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].player != nullptr) znsl::ZnslSetStreamPitch(slots_[s].player->Player(), octaves, 0);
    // Kept for streams started later, and also used to scale the tick-based positions and the
    // hand-over correction.
    pitch_ = octaves;
}

void CSoundATStreamEngine::SetPlayerVolume(float volume, uint32_t fadeMs) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return;
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].player != nullptr) znsl::ZnslSetStreamPlayerVolume(slots_[s].player->Player(), volume, fadeMs);
}

bool CSoundATStreamEngine::SetLeadTime(uint32_t ms) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_ || ms < 100) return false;
    leadTime_ = ms;
    return true;
}

uint32_t CSoundATStreamEngine::GetLeadTime() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return leadTime_;
}

void CSoundATStreamEngine::UpdateStreams() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return;
    uint32_t mask = 0;
    if (exclusive_ >= 0) {
        mask = PlayerBit(exclusive_);
    } else {
        // All nodes are visited, not just the queue, so finished segments that are still fading
        // are updated too.
        for (int i = 0; i < streams_; ++i)
            if (nodes_[i].state != kNodeFree && nodes_[i].slot >= 0) mask |= PlayerBit(nodes_[i].slot);
    }
    UpdatePlayers(mask);
}

void CSoundATStreamEngine::Advance(Node& n, uint32_t now) const {
    uint32_t position = 0, tick = 0;
    // The unsigned difference stays right when the millisecond tick wraps. lastTick moves by the
    // ticks used up, not straight to now, so the part lost to truncation is counted next time.
    AdvanceAmounts(now - n.lastTick, pitch_, &position, &tick);
    n.position += position;
    n.lastTick += tick;
}

void CSoundATStreamEngine::RunPass(uint32_t now) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!running_) return;
    // 1. Stopping streams that fell silent are free again.
    for (int s = 0; s < streams_; ++s)
        if (slots_[s].state == kSlotStopping && (znsl::ZnslGetStreamStatus(slots_[s].player->Player()) & kLive) == 0)
            ReturnSlot(s, false);
    // 2. Finished segments whose stream fell silent are freed.
    for (int i = 0; i < streams_; ++i) {
        Node& n = nodes_[i];
        if (n.state != kNodeFinished) continue;
        if (n.slot >= 0 && (znsl::ZnslGetStreamStatus(slots_[n.slot].player->Player()) & kLive) != 0) continue;
        if (n.slot >= 0) ReturnSlot(n.slot, false);
        FreeNode(i);
    }
    // While paused, streams can still be reclaimed above, but no segment is prepared, released or
    // advanced.
    if (paused_) return;
    // 3. The queue, from its head.
    for (int q = 0; q < queued_;) {
        Node& n = nodes_[queue_[q]];
        Node* prev = q > 0 ? &nodes_[queue_[q - 1]] : nullptr;
        auto remainingOf = [](const Node& p) { return std::max<int64_t>(0, p.end - p.position); };
        // With a lead time of 1000, a start lead of 200 and a previous end of 5000, preparation
        // begins once the previous position reaches 3800. Later entries wait behind this one, so
        // the walk ends here.
        if (prev != nullptr && (prev->flags & kOpenEnd) == 0 &&
            static_cast<int64_t>(leadTime_) + n.startLead < remainingOf(*prev))
            break;  // too early to prepare it
        if (n.slot < 0) {
            // An open file means the segment has not been tried yet; a failed start closes it, and
            // from then on the segment only runs out its time.
            if (n.file.IsOpen()) {
                const int s = TakeSlot();
                if (s < 0) break;
                znsl::ZnslPlayParams p;
                p.flags = n.playFlags | kHeldFlags;
                p.volume = volume_;
                p.pitch = pitch_;
                p.loopCount = (n.flags & kLoop) != 0 ? -1 : 0;
                p.fadeCurve = 1;
                if ((n.flags & kFadeIn) != 0 && n.fadeIn != 0) {
                    p.fadeInMs = n.fadeIn;
                    p.fadeCurve = (n.flags & 0xF000u) == 0x1000u   ? 2
                                  : (n.flags & 0xF000u) == 0x2000u ? 3
                                  : (n.flags & 0xF000u) == 0x3000u ? 4
                                                                   : 1;
                }
                if ((n.flags & kStartOffset) != 0 && n.startOffset != 0) {
                    // With this flag the start value is taken in milliseconds, which is what
                    // startOffset holds.
                    p.flags |= znsl::kPlayStartMs;
                    p.start.startSamples = n.startOffset;
                }
                if (znsl::ZnslPlayStream(slots_[s].player->Player(), &n.file, n.user, &p) == znsl::kZnslOk) {
                    slots_[s].state = kSlotSegment;
                    n.slot = s;
                    UpdatePlayers(PlayerBit(s));
                } else {
                    n.file.Close();  // plays as a silent segment
                }
                n.lastTick = now;
                break;  // one segment is prepared per pass
            }
            // A silent segment: its time runs on the tick count.
            Advance(n, now);
            if (n.position > n.end) {
                FreeNode(queue_[q]);
                // The later entries have moved down by one, so q now names the next segment and
                // must not be increased.
                RemoveFromQueue(q);
                continue;
            }
            ++q;
            continue;
        }
        znsl::ZnslStreamInfo info;
        if (znsl::ZnslGetStreamInfo(slots_[n.slot].player->Player(), &info) != znsl::kZnslOk) info = {};
        const uint32_t st = info.status;
        bool stopWalk = false;
        bool ended = false;
        if ((st & znsl::kStreamPaused) != 0 && !paused_) {
            // Held, waiting for its hand-over.
            int64_t wait = 0;
            if (prev != nullptr) {
                if ((prev->flags & kOpenEnd) != 0) {
                    // A wait one above the start lead can never be met, so the segment stays held
                    // while its stream is pending and goes on the first pass after that.
                    wait = (st & znsl::kStreamPending) != 0 ? n.startLead + 1 : 0;
                } else {
                    const int64_t remaining = remainingOf(*prev);
                    const int64_t correction = HandOverCorrection(pitch_);
                    // Releases the stream slightly early, by the correction. At pitch 0 with a
                    // start lead of 200, a remaining time of 214 gives a wait of 201 and holds;
                    // 213 gives 200 and releases.
                    wait = correction > remaining ? 0 : remaining - correction;
                }
            }
            if (static_cast<int64_t>(n.startLead) >= wait) {
                znsl::ZnslResumeStream(slots_[n.slot].player->Player(), 0);
                n.started = true;
                lastReleased_ = queue_[q];
                uint32_t mask = PlayerBit(n.slot);
                // Only a zero offset is handled here, so that the old stream's stop and the new
                // one's start go out in the same update. Clearing the flag keeps the stop from
                // being issued twice.
                if (prev != nullptr && (prev->flags & kHandOver) != 0 && prev->handOver == 0) {
                    if (prev->slot >= 0) {
                        znsl::ZnslStopStream(slots_[prev->slot].player->Player(), prev->fadeOut,
                                             CurveOf((prev->flags >> 8) & 0xF));
                        mask |= PlayerBit(prev->slot);
                    }
                    prev->flags &= ~kHandOver;
                }
                UpdatePlayers(mask);
            }
        } else if ((st & kLive) == 0) {
            // The stream ended: its slot is free again.
            ReturnSlot(n.slot, false);
            n.slot = -1;
            n.file.Close();
            n.started = true;
            // The node is freed only at the end of this round, as the code below still uses n.
            ended = true;
        }
        if ((st & znsl::kStreamPending) != 0) stopWalk = true;
        // Position.
        if ((st & znsl::kStreamPlaying) != 0 && info.loader.sampleRate != 0 && info.positionSamples != 0) {
            const uint64_t samples = info.positionSamples;
            // A sample position lower than the last one means the stream went round its loop.
            // After one wrap of a 96000-sample loop at 48000 Hz, sample 24000 becomes 120000 on
            // the timeline, or 2500 ms.
            if ((n.flags & kLoop) != 0 && samples < n.lastSamples) ++n.loops;
            n.lastSamples = samples;
            const uint64_t timeline = samples + n.loops * n.loopLength;
            n.position = static_cast<int64_t>(timeline * 1000 / info.loader.sampleRate);
            n.lastTick = now;
        } else if ((st & znsl::kStreamPlaying) != 0) {
            if (n.position > 0) Advance(n, now);  // at 0 it waits for the library's first sample position
        } else {
            Advance(n, now);
        }
        // A hand-over with an offset stops this stream once its point has passed (signed comparison).
        if ((n.flags & kHandOver) != 0 && n.handOver != 0 && n.slot >= 0 && n.end + n.handOver < n.position) {
            znsl::ZnslStopStream(slots_[n.slot].player->Player(), n.fadeOut, CurveOf((n.flags >> 8) & 0xF));
            UpdatePlayers(PlayerBit(n.slot));
            n.flags &= ~kHandOver;
        }
        if (ended) {
            // Once the head is gone, the next segment has no predecessor and is released without
            // waiting, so a stream that ends before its expected end does not hold up the queue.
            FreeNode(queue_[q]);
            RemoveFromQueue(q);
            if (stopWalk) break;
            continue;
        }
        if (stopWalk) break;
        ++q;
    }
}

}  // namespace zngl
