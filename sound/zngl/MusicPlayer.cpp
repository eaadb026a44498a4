/*
 * Plays one tune at a time, either as a plain stream on the engine's exclusive stream or as a
 * chain of sections or segments queued ahead in the engine. Most public setters only record a
 * request under lock_ and wake the thread; RunPass then carries it out, called by the thread or,
 * in manual mode, from outside. A pass starts a waiting play, handles requests, tops up the queue,
 * steps the ramps and ends the tune once the engine or the plain stream has run out. A new play
 * waits in playSet_ until the running tune has ended, and its reference then moves on to current_.
 */
#include "sound/zngl/MusicPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/ByteOrder.h"
#include "engine/System.h"
#include "platform/Clock.h"
#include "sound/zngl/MusicEngine.h"
#include "sound/zngl/SoundDevice.h"

namespace zngl {

namespace {

constexpr uint32_t kPassIdleMs = 50;
// The shorter wait is used while a ramp is running or the exclusive stream is still awaited.
constexpr uint32_t kPassRampMs = 10;
constexpr uint32_t kLiveBits = znsl::kStreamPlaying | znsl::kStreamPending;
// At 10 ms between passes this gives a plain stream about a second to get the exclusive stream.
constexpr int kMaxExclusiveTries = 100;

}  // namespace

// ---- ramps ----

void CSoundATStreamPlayer::Ramp::Set(float target, uint32_t ms, uint32_t now) {
    // Starting from the present value lets a new ramp take over from an unfinished one without a
    // jump. A zero time sets the value at once, which also keeps Step from dividing by zero.
    from = value;
    to = target;
    start = now;
    duration = ms;
    running = true;
    if (ms == 0) {
        value = target;
        running = false;
    }
}

bool CSoundATStreamPlayer::Ramp::Step(uint32_t now) {
    if (!running) return false;
    // While waiting, the value stands still but the ramp counts as running; StepRamps clears the
    // wait and restarts the clock.
    if (waitForStream) return false;
    // Unsigned subtraction gives the right elapsed time even when the millisecond clock wraps.
    const uint32_t elapsed = now - start;
    const float old = value;
    if (elapsed >= duration) {
        value = to;
        running = false;
    } else {
        // From 1 to 0 over 200 ms, the value after 50 ms is 0.75.
        value = from + (to - from) * static_cast<float>(elapsed) / static_cast<float>(duration);
    }
    // Reports a changed value, not a running ramp, so the final step is also passed to the engine.
    return value != old;
}

// ---- player ----

CSoundATStreamPlayer* CSoundATStreamPlayer::Create(IMemoryAllocator* allocator,
                                                   const ATStreamPlayerCreateRecord& record) {
    if (record.device == nullptr) return nullptr;
    IMemoryAllocator& a = allocator != nullptr ? *allocator : SystemAllocator();
    void* block = a.AllocateAligned(sizeof(CSoundATStreamPlayer), 64, kSoundTag);
    if (block == nullptr) return nullptr;
    auto* p = new (block) CSoundATStreamPlayer();
    p->SetAllocator(&a);
    p->device_ = record.device;
    record.device->AddRef();
    p->manual_ = record.device->IsManualStep();
    // Rounds up to whole blocks of 2048 bytes: 5000 becomes 6144. Heads larger than this are
    // refused in StartTune.
    p->capacity_ = (record.sectionBufferBytes + 2047) / 2048 * 2048;
    ATStreamEngineCreateRecord er;
    er.device = record.device;
    er.streams = record.streams;
    er.leadTimeMs = 1000;
    er.firstSpoolerBytes = record.firstSpoolerBytes;
    er.otherSpoolerBytes = record.otherSpoolerBytes;
    er.priority = record.enginePriority;
    p->engine_ = CSoundATStreamEngine::Create(&a, er);
    p->state_ = kIdle;
    p->fade_.value = 1.0f;
    p->volume_.value = 1.0f;
    bool ok = p->engine_ != nullptr;
    if (ok && !p->manual_) {
        p->thread_ = CreateResource<CDX9SimpleThread>(a);
        // The thread starts last because its first pass may run at once and uses the engine, the
        // state and the ramps set above.
        ok = p->thread_ != nullptr && p->thread_->Start(&CSoundATStreamPlayer::ThreadMain, p, 0x10000,
                                                        record.playerPriority, "ATStreamPlayer");
    }
    if (!ok) {
        p->Release();
        return nullptr;
    }
    return p;
}

CSoundATStreamPlayer::~CSoundATStreamPlayer() {
    Shutdown();
    SafeRelease(device_);
}

// Sets the state first and lets go of the lock before waiting, as the thread needs lock_ to see
// the state and leave; waiting with the lock held would deadlock. A second call finds null
// pointers and does nothing more.
void CSoundATStreamPlayer::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        state_ = kShutDown;
        woken_ = true;
    }
    wake_.notify_all();
    if (thread_ != nullptr) {
        thread_->Wait();
        thread_->Release();
        thread_ = nullptr;
    }
    std::lock_guard<std::mutex> lock(lock_);
    SafeRelease(playSet_);
    commands_ = 0;
    if (engine_ != nullptr) {
        engine_->Shutdown();
        engine_->Release();
        engine_ = nullptr;
    }
    plain_ = nullptr;
    // The engine was given this set's file, so the set is let go only after the engine has shut
    // down.
    SafeRelease(current_);
}

uint32_t CSoundATStreamPlayer::ThreadMain(void* user) {
    auto* self = static_cast<CSoundATStreamPlayer*>(user);
    for (;;) {
        // RunPass takes lock_ itself, so it must be called without it.
        const uint32_t wait = self->RunPass(platform::NowMs());
        std::unique_lock<std::mutex> lock(self->lock_);
        if (self->state_ == kShutDown) break;
        // The woken_ flag keeps a request that arrives between the pass and this wait: the
        // predicate is then already true and the next pass follows at once.
        self->wake_.wait_for(lock, std::chrono::milliseconds(wait), [self] { return self->woken_; });
        self->woken_ = false;
        if (self->state_ == kShutDown) break;
    }
    return 0;
}

bool CSoundATStreamPlayer::PlayStreamset(const znsl::ZnslPlayParams& params, int startSection,
                                         CSoundStreamset* set) {
    return Play(set, params, startSection);
}

// Records the play for a later pass and replaces one that is still waiting. True means only that
// the request was taken; a head that cannot be read shows up later in PlayFailures.
bool CSoundATStreamPlayer::Play(CSoundStreamset* set, const znsl::ZnslPlayParams& params, int startSection) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown || set == nullptr) return false;
    SafeRelease(playSet_);
    playSet_ = set;
    // The waiting play holds its own reference, so the caller may release the set after this call.
    set->AddRef();
    playParams_ = params;
    // An immediate volume request that no pass has handled yet also sets the new tune's starting
    // level, unless the play brings its own volume. A request with a fade is left to run as a
    // ramp.
    if ((commands_ & kCmdVolume) != 0 && volumeFade_ == 0 && (params.flags & znsl::kPlayVolumeValid) == 0) {
        playParams_.volume = volumeTarget_;
        playParams_.flags |= znsl::kPlayVolumeValid;
    }
    if ((commands_ & kCmdPitch) != 0 && pitchFade_ == 0 && (params.flags & znsl::kPlayPitchValid) == 0) {
        playParams_.pitch = pitchTarget_;
        playParams_.flags |= znsl::kPlayPitchValid;
    }
    startSection_ = startSection;
    // Play and stop clear each other's bit, so the later call wins.
    commands_ = (commands_ & ~kCmdStop) | kCmdPlay;
    woken_ = true;
    wake_.notify_all();
    return true;
}

bool CSoundATStreamPlayer::Stop(uint32_t fadeMs) {
    if (fadeMs > kMaxFadeMs) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    // A stop also cancels a play that has not started yet.
    SafeRelease(playSet_);
    commands_ = (commands_ & ~kCmdPlay) | kCmdStop;
    stopFade_ = fadeMs;
    woken_ = true;
    wake_.notify_all();
    return true;
}

bool CSoundATStreamPlayer::SetVolume(uint32_t fadeMs, float volume) {
    if (fadeMs > kMaxFadeMs || !std::isfinite(volume)) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    // StartTune takes its starting level from the play's parameters, so an immediate change made
    // while a play waits is written there too.
    if (fadeMs == 0 && (commands_ & kCmdPlay) != 0) {
        playParams_.volume = volume;
        playParams_.flags |= znsl::kPlayVolumeValid;
    }
    volumeTarget_ = volume;
    volumeFade_ = fadeMs;
    commands_ |= kCmdVolume;
    woken_ = true;
    wake_.notify_all();
    return true;
}

bool CSoundATStreamPlayer::SetPitch(uint32_t fadeMs, float pitch) {
    if (fadeMs > kMaxFadeMs || !std::isfinite(pitch)) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    if (fadeMs == 0 && (commands_ & kCmdPlay) != 0) {
        playParams_.pitch = pitch;
        playParams_.flags |= znsl::kPlayPitchValid;
    }
    pitchTarget_ = pitch;
    pitchFade_ = fadeMs;
    commands_ |= kCmdPitch;
    woken_ = true;
    wake_.notify_all();
    return true;
}

bool CSoundATStreamPlayer::SetPlayerVolume(uint32_t fadeMs, float volume) {
    if (fadeMs > kMaxFadeMs) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown || engine_ == nullptr) return false;
    // This level goes straight to the engine without waiting for a pass, and is separate from
    // volume_.
    engine_->SetPlayerVolume(std::clamp(volume, 0.0f, 1.0f), fadeMs);
    return true;
}

bool CSoundATStreamPlayer::SetLoopCount(int32_t count) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    // With a play waiting, the count belongs to that play and the tune still running keeps its
    // own.
    if ((commands_ & kCmdPlay) != 0) {
        playParams_.loopCount = count;
    } else {
        loopCount_ = count;
        commands_ |= kCmdLoop;
        woken_ = true;
        wake_.notify_all();
    }
    return true;
}

bool CSoundATStreamPlayer::SetNextSection(int section) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    requestedSection_ = section;
    // StartTune overwrites requestedSection_ with startSection_, so a waiting play needs the new
    // section in both.
    if ((commands_ & kCmdPlay) != 0) startSection_ = section;
    woken_ = true;
    wake_.notify_all();
    return true;
}

uint32_t CSoundATStreamPlayer::GetStatus() {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return 0;
    // A waiting play is reported ahead of the tune it will replace: 3, or 11 when it is to start
    // paused.
    if ((commands_ & kCmdPlay) != 0) return (playParams_.flags & znsl::kPlayPaused) != 0 ? 11u : 3u;
    if (state_ == kStarting) return 3;
    if (state_ == kPlaying || state_ == kStopping) {
        if (kind_ == 0 && plain_ != nullptr) return znsl::ZnslGetStreamStatus(plain_);
        // The lowest bit stays set until the tune has ended, even if the engine reports nothing
        // playing at the moment.
        return 1u | engine_->GetCurrentStreamStatus();
    }
    return 0;
}

int CSoundATStreamPlayer::GetState() {
    std::lock_guard<std::mutex> lock(lock_);
    return state_;
}

int CSoundATStreamPlayer::GetKind() {
    std::lock_guard<std::mutex> lock(lock_);
    return kind_;
}

int CSoundATStreamPlayer::PlayFailures() {
    std::lock_guard<std::mutex> lock(lock_);
    return failures_;
}

// An id of 0 marks a free entry; the engine returns 0 only for a failed queueing, so no queued
// segment has it.
int CSoundATStreamPlayer::FreeEntry() const {
    for (int i = 0; i < 4; ++i)
        if (entries_[i].id == 0) return i;
    return -1;
}

// Under the lock: takes the play command, reads the head and starts the tune.
void CSoundATStreamPlayer::StartTune(uint32_t now) {
    CSoundStreamset* set = playSet_;
    // The reference moves from playSet_ to current_ without a new AddRef. This relies on the state
    // being idle, when current_ is already empty.
    playSet_ = nullptr;
    params_ = playParams_;
    requestedSection_ = startSection_;
    lastRequested_ = -1;
    commands_ &= ~kCmdPlay;
    current_ = set;
    dataStart_ = set->StreamOffset(0);
    state_ = kStarting;
    CSoundStreamFile* file = set->File();
    const uint64_t streamBytes = set->StreamSize(0);
    // The first read takes at most 64 bytes, enough to tell the kind and find the total size; a
    // plain stream needs no more.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(streamBytes, kMusicHeadBytes)));
    bool ok = !bytes.empty() && file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), dataStart_) == 0;
    if (ok && bytes.size() >= 4 && (std::memcmp(bytes.data(), "ATSL", 4) == 0 || std::memcmp(bytes.data(), "ATSP", 4) == 0) &&
        bytes.size() == kMusicHeadBytes) {
        const uint32_t total = Le32(bytes.data() + (bytes[3] == 'L' ? 32 : 40));
        // If the total is out of range the rest is not read, and ParseMusicHead refuses the head
        // by the same limits. A total of exactly 64 is already complete.
        if (total > kMusicHeadBytes && total <= capacity_ && total <= streamBytes) {
            bytes.resize(total);
            ok = file->Read(bytes.data() + kMusicHeadBytes, total - kMusicHeadBytes, dataStart_ + kMusicHeadBytes) == 0;
        }
    }
    ok = ok && ParseMusicHead(bytes.data(), bytes.size(), streamBytes, capacity_, &head_);
    if (!ok) {
        ++failures_;
        SafeRelease(current_);
        state_ = kIdle;
        return;
    }
    kind_ = head_.kind;
    // Volume, pitch and the fade level start from the play's own values.
    if ((params_.flags & znsl::kPlayVolumeValid) != 0) volume_.value = params_.volume;
    if ((params_.flags & znsl::kPlayPitchValid) != 0) pitch_.value = params_.pitch;
    // Ramps left over from the last tune are stopped, but their values stay as the starting levels
    // when the play gives none.
    volume_.running = pitch_.running = false;
    fade_ = Ramp{};
    if (params_.fadeInMs != 0 && kind_ != 0) {  // a plain stream fades in in the library
        // The ramp is held at zero until the stream is really playing; otherwise part of the fade
        // would pass during loading.
        fade_.value = 0.0f;
        fade_.Set(1.0f, params_.fadeInMs, now);
        fade_.waitForStream = kind_ != 0;
    } else {
        fade_.value = 1.0f;
    }
    stopping_ = draining_ = false;
    for (Entry& e : entries_) e = Entry{};
    ordered_ = 0;
    // Tells a queue that has not been filled yet from one that has played out.
    queuedBefore_ = false;
    cursor_ = -1;
    exclusiveTries_ = 0;
    // Plain streams stay in kStarting here, as RunPass must first get the exclusive stream for
    // them.
    if (kind_ != 0) {
        engine_->SetVolume(fade_.value * volume_.value, volume_.value);
        engine_->SetPitch(pitch_.value);
        engine_->SetLeadTime(head_.leadTimeMs);
        engine_->Resume();
        state_ = kPlaying;
    }
}

// Under the lock: the plain stream takes the engine's exclusive stream (retried on later passes).
static bool StartPlain(CSoundATStreamEngine* engine, CSoundStreamset* set, uint64_t dataStart,
                       const znsl::ZnslPlayParams& params, float volume, float pitch, znsl::CZnslStreamPlayer** out) {
    // False means that no stream is free yet and the caller should try again. True with a null
    // *out means that the play itself failed.
    znsl::CZnslStreamPlayer* player = engine->AcquireExclusiveStream();
    if (player == nullptr) return false;
    znsl::ZnslPlayParams p = params;
    // A play without its own volume or pitch gets the player's present levels.
    if ((p.flags & znsl::kPlayVolumeValid) == 0) {
        p.volume = volume;
        p.flags |= znsl::kPlayVolumeValid;
    }
    if ((p.flags & znsl::kPlayPitchValid) == 0) {
        p.pitch = pitch;
        p.flags |= znsl::kPlayPitchValid;
    }
    if ((p.flags & znsl::kPlayPaused) == 0) engine->Resume();
    if (znsl::ZnslPlayStream(player, set->StreamFile(), static_cast<uint32_t>(dataStart), &p) != znsl::kZnslOk) {
        engine->ReleaseExclusiveStream(false, nullptr);
        *out = nullptr;
        return true;
    }
    engine->UpdateStreams();
    *out = player;
    return true;
}

// Must run under lock_. The plain stream goes back first, because that call still needs kind_ and
// current_. The command bits are left alone, so a waiting play survives and starts on a later
// pass, once the state is idle.
void CSoundATStreamPlayer::EndTune() {
    if (kind_ == 0 && plain_ != nullptr) engine_->ReleaseExclusiveStream(true, current_);
    plain_ = nullptr;
    kind_ = -1;
    SafeRelease(current_);
    state_ = kIdle;
}

// Under the lock: stop, volume, pitch and loop requests of a playing tune.
void CSoundATStreamPlayer::HandleRequests(uint32_t now) {
    if ((commands_ & kCmdPlay) != 0 && !stopping_) {
        // A new play ends this tune at once.
        if (kind_ == 0 && plain_ != nullptr) znsl::ZnslStopStream(plain_, 0, 1);
        else engine_->StopAll();
        engine_->UpdateStreams();
        // The play bit stays set for StartTune, and stopping_ keeps later passes from stopping the
        // tune again.
        stopping_ = true;
        state_ = kStopping;
    }
    if ((commands_ & kCmdStop) != 0) {
        commands_ &= ~kCmdStop;
        // A stop that comes while the tune is already stopping is dropped, so a fade under way is
        // not restarted.
        if (!stopping_) {
            stopping_ = true;
            state_ = kStopping;
            if (kind_ == 0 && plain_ != nullptr) {
                znsl::ZnslStopStream(plain_, stopFade_, 1);
                engine_->UpdateStreams();
            } else if (stopFade_ == 0) {
                engine_->StopAll();
            } else {
                // If the fade-in is still waiting for its stream, the fade-out would wait as well,
                // so the hold is lifted first. The fade-out starts from the level reached: a
                // fade-in stopped at 0.4 falls from 0.4.
                fade_.waitForStream = false;
                fade_.Set(0.0f, stopFade_, now);
            }
        }
    }
    if ((commands_ & kCmdVolume) != 0) {
        commands_ &= ~kCmdVolume;
        volume_.Set(volumeTarget_, volumeFade_, now);
        // An immediate change leaves no ramp running, so StepRamps would never pass it on; it is
        // applied here.
        ApplyLevels();
    }
    if ((commands_ & kCmdPitch) != 0) {
        commands_ &= ~kCmdPitch;
        pitch_.Set(pitchTarget_, pitchFade_, now);
        engine_->SetPitch(pitch_.value);
    }
    if ((commands_ & kCmdLoop) != 0) {
        commands_ &= ~kCmdLoop;
        if (kind_ == 0 && plain_ != nullptr) {
            znsl::ZnslSetStreamLoopCount(plain_, loopCount_);
        } else if (kind_ == 2 && ordered_ == 1) {
            // Only a lone section can change its looping; once a second one is queued, the
            // hand-over is already set. Counts 0 and 1 turn the loop off, others such as -1 or 3
            // turn it on.
            engine_->SetSegmentLoop(entries_[order_[0]].id, loopCount_ != 0 && loopCount_ != 1);
        }
    }
}

// The engine gets the level with and without the tune's fade: fade 0.5 and volume 0.8 give 0.4 and
// 0.8.
void CSoundATStreamPlayer::ApplyLevels() { engine_->SetVolume(fade_.value * volume_.value, volume_.value); }

bool CSoundATStreamPlayer::StepRamps(uint32_t now) {
    // The low bit must be set and the next one clear; a status of 3, as GetStatus gives for a
    // starting tune, keeps the fade waiting.
    if (fade_.waitForStream && (engine_->GetCurrentStreamStatus() & 3) == 1) {
        fade_.waitForStream = false;
        fade_.start = now;
    }
    // Both ramps step every time, whichever of them changed.
    const bool faded = fade_.Step(now);
    const bool levelled = volume_.Step(now);
    if (faded || levelled) ApplyLevels();
    if (pitch_.Step(now)) engine_->SetPitch(pitch_.value);
    // Tests the fade alone, so a volume of zero does not end a tune. It comes after the step, so
    // the stop follows in the pass that reaches zero.
    if (stopping_ && kind_ != 0 && !fade_.running && fade_.value <= 0.0f) engine_->StopAll();
    return fade_.running || volume_.running || pitch_.running;
}

// Gives the node that follows, or -1 at the end. If the node is not in the requested section, its
// chain of alternatives is searched for one that is. With node 0 in section 1, next 1 and
// alternative 5, and node 5 in section 2, without audio and with next 7, a request for section 2
// gives 7 and one for section 1 gives 1.
int CSoundATStreamPlayer::Successor(int node) const {
    const auto& nodes = head_.nodes;
    if (node < 0 || node >= static_cast<int>(nodes.size())) return -1;
    const MusicHead::Node& n = nodes[node];
    if (static_cast<int>(n.section) != requestedSection_) {
        int alt = n.alternative;
        // Alternatives may link back in a circle, so the walk is limited to the node count.
        for (size_t steps = 0; alt >= 0 && steps < nodes.size(); ++steps) {
            const MusicHead::Node& a = nodes[alt];
            if (static_cast<int>(a.section) == requestedSection_) {
                // The first match decides: the jump is taken only if that node has no audio and
                // has a successor, else the plain next is used.
                if (a.segment >= head_.segments.size() && a.next >= 0) return a.next;
                break;
            }
            alt = a.alternative;
        }
    }
    return n.next;
}

void CSoundATStreamPlayer::AtslPass() {
    const auto& sections = head_.sections;
    // The request is a section id, while target is an index; if an id occurs twice, the last
    // section wins.
    int target = -1;
    for (size_t i = 0; i < sections.size(); ++i)
        if (static_cast<int>(sections[i].id) == requestedSection_) target = static_cast<int>(i);
    const int slot = FreeEntry();
    if (target < 0 || slot < 0) return;
    CSoundStreamFile* file = current_->File();
    const uint32_t flags = params_.flags & ~kHeldFlags;
    const MusicHead::Section& t = sections[target];
    if (ordered_ == 0) {
        // The first section needs no hand-over, so it has no fades or flags and starts its own
        // lead time before zero.
        const uint32_t id = engine_->QueueTransition(-static_cast<int32_t>(t.lead), 0, file, dataStart_ + t.offset,
                                                     t.size, t.rate, t.loopStart, t.loopLength, 0, 0, 0, flags,
                                                     static_cast<uint32_t>(target));
        // Nothing was recorded, so the next pass tries again.
        if (id == 0) return;
        entries_[slot] = {id, 2, -1, target, target};
        order_[ordered_++] = slot;
        queuedBefore_ = true;
        return;
    }
    const Entry& newest = entries_[order_[ordered_ - 1]];
    // The requested section is already playing or on its way.
    if (newest.number == target) return;
    const MusicHead::Section& cur = sections[newest.number];
    const int64_t p = engine_->GetSegmentPosition(newest.id);
    // Without a position in the newest section no rule can be judged yet; a later pass asks again.
    if (p < 0) return;
    // Turns the loop length from samples into milliseconds: 88200 at a rate of 44100 gives 2000. A
    // section without a loop gives 0, which FitSyncRule takes as having no period.
    const int64_t period = cur.rate == 0 ? 0 : static_cast<int64_t>(cur.loopLength) * 1000 / cur.rate;
    const int64_t lead = engine_->GetLeadTime();
    for (const MusicHead::Transition& tr : cur.transitions) {
        if (static_cast<int>(tr.target) != target) continue;
        // The first rule that fits wins, so their order in the head matters. A sync rule that is
        // still too far ahead gets another chance on each later pass.
        for (const MusicHead::Rule& r : tr.rules) {
            int64_t end = 0;
            const bool range = (r.flags & 0x100) != 0;
            if (range ? !FitRangeRule(r, p, &end) : !FitSyncRule(r, p, period, lead, &end)) continue;
            // A rule without its own start point uses the target's lead time, as a negative start.
            const int32_t start = r.start != 0 ? static_cast<int32_t>(r.start) : -static_cast<int32_t>(t.lead);
            // Bit 0 marks a range rule, whose end counts from the present position; a sync rule's
            // end is a point on the timeline.
            const uint32_t tflags = ToTransitionFlags(r.flags) | (range ? 1u : 0u);
            const uint32_t id = engine_->QueueTransition(start, tflags, file, dataStart_ + t.offset, t.size, t.rate,
                                                         t.loopStart, t.loopLength, r.fadeIn, r.fadeOut,
                                                         static_cast<uint32_t>(std::max<int64_t>(end, 1)), flags,
                                                         static_cast<uint32_t>(target));
            if (id == 0) return;
            // Entries hold the section they came from, the target and its number; the next
            // transition is judged from that number.
            entries_[slot] = {id, 2, newest.number, target, target};
            order_[ordered_++] = slot;
            return;
        }
    }
}

void CSoundATStreamPlayer::AtspPass() {
    const int count = static_cast<int>(head_.nodes.size());
    if (count == 0) return;
    CSoundStreamFile* file = current_->File();
    const uint32_t flags = params_.flags & ~kHeldFlags;
    // Queues one node and records it; nothing changes if the engine refuses. The node must have
    // audio, as its segment index is used unchecked.
    auto queueNode = [&](int from, int node, int slot) {
        const MusicHead::Segment& seg = head_.segments[head_.nodes[node].segment];
        const uint32_t id = engine_->QueueSegment(file, dataStart_ + seg.offset, seg.size, seg.lead, seg.duration,
                                                  flags, static_cast<uint32_t>(slot + 1));
        if (id == 0) return false;
        entries_[slot] = {id, 1, from, node, static_cast<int>(head_.nodes[node].segment)};
        order_[ordered_++] = slot;
        queuedBefore_ = true;
        return true;
    };
    // A segment index past the table marks a node that only links others.
    auto hasAudio = [&](int node) { return head_.nodes[node].segment < head_.segments.size(); };
    if (cursor_ < 0) {
        // The first node: the one of the start section, else node 0.
        int first = 0;
        for (int i = 0; i < count; ++i)
            if (static_cast<int>(head_.nodes[i].section) == requestedSection_ && hasAudio(i)) {
                first = i;
                break;
            }
        // The cursor is the last node reached, from which the fill below goes on. If the first
        // node has no audio, nothing is queued now and the next pass continues with its successor.
        cursor_ = first;
        lastRequested_ = requestedSection_;
        const int slot = FreeEntry();
        if (slot < 0 || !hasAudio(first) || !queueNode(-1, first, slot)) return;
    }
    // A new section request can change the path of nodes that are already queued. The entries are
    // walked from the oldest for the first whose predecessor now leads elsewhere and whose segment
    // the engine still agrees to replace.
    if (requestedSection_ != lastRequested_) {
        lastRequested_ = requestedSection_;
        for (int k = 0; k < ordered_; ++k) {
            Entry& e = entries_[order_[k]];
            int next = Successor(e.from);
            for (int steps = 0; next >= 0 && !hasAudio(next) && steps < count; ++steps) next = Successor(next);
            // The first node of the tune has no predecessor, and an entry whose successor is
            // unchanged can stay.
            if (e.from < 0 || next < 0 || next == e.to) continue;
            const MusicHead::Segment& seg = head_.segments[head_.nodes[next].segment];
            if (!engine_->ReplaceSegment(e.id, file, dataStart_ + seg.offset, seg.size, seg.lead, seg.duration, flags,
                                         static_cast<uint32_t>(order_[k] + 1)))
                continue;
            // Later entries followed the old path, so their slots are freed and the fill goes on
            // from the replaced node.
            for (int j = k + 1; j < ordered_; ++j) entries_[order_[j]] = Entry{};
            ordered_ = k + 1;
            e.to = next;
            e.number = static_cast<int>(head_.nodes[next].segment);
            cursor_ = next;
            break;
        }
    }
    const int startNode = cursor_;
    // Queues ahead while both the engine and the entry table have room.
    for (int steps = 0; steps < count && engine_->HasFreeSegment(); ++steps) {
        const int slot = FreeEntry();
        if (slot < 0) break;
        int next = Successor(cursor_);
        // Nodes without audio are passed through, at most the node count of them.
        for (int pass = 0; next >= 0 && !hasAudio(next) && pass < count; ++pass) {
            // The cursor moves along, so the new entry's predecessor is the last node passed: for
            // 2, 3 without audio, then 4, it is 3. A later section request is then judged from
            // node 3.
            cursor_ = next;
            next = Successor(next);
        }
        if (next < 0 || !hasAudio(next)) break;
        const int from = cursor_;
        // The cursor still stands before the refused node, so the next pass tries that node again.
        if (!queueNode(from, next, slot)) break;
        cursor_ = next;
        // A graph that loops back is followed for one round per pass at most.
        if (cursor_ == startNode) break;
    }
}

void CSoundATStreamPlayer::SectionPass(uint32_t) {
    // Entries whose segment the engine no longer has are done.
    int kept = 0;
    // Closes the gaps in place and keeps the play order; kept never runs ahead of k, so no unread
    // slot is overwritten.
    for (int k = 0; k < ordered_; ++k) {
        Entry& e = entries_[order_[k]];
        if (engine_->HasSegment(e.id))
            order_[kept++] = order_[k];
        else
            e = Entry{};
    }
    ordered_ = kept;
    // Finished entries are still cleared while stopping, but nothing new is queued.
    if (stopping_) return;
    if (kind_ == 2) {
        // An empty queue after something was queued means that the tune has played out, so no
        // section may be started again.
        if (ordered_ == 0 && queuedBefore_) {
            draining_ = true;
            return;
        }
        AtslPass();
    } else {
        AtspPass();
        // Checked after the fill, as AtspPass may still find a successor for a queue that ran
        // empty.
        if (ordered_ == 0 && queuedBefore_ && engine_->IsIdle()) draining_ = true;
    }
}

// Does one round of work and returns the milliseconds to wait before the next. The order matters:
// requests come before the queue is filled, so a stop prevents new segments in the same pass, and
// the end is tested last.
uint32_t CSoundATStreamPlayer::RunPass(uint32_t now) {
    uint32_t wait = kPassIdleMs;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (state_ == kShutDown || engine_ == nullptr) return kPassIdleMs;
        // Only an idle player starts a tune; with one still running, HandleRequests stops it first
        // and a later pass starts the new one.
        if (state_ == kIdle && (commands_ & kCmdPlay) != 0) StartTune(now);
        if (state_ == kStarting && kind_ == 0) {
            // A new play or a stop ends the wait for the exclusive stream. Only the stop bit is
            // cleared, so a play is still there for the next pass.
            if ((commands_ & (kCmdPlay | kCmdStop)) != 0 && plain_ == nullptr) {
                commands_ &= ~kCmdStop;
                EndTune();
            } else if (StartPlain(engine_, current_, dataStart_, params_, volume_.value, pitch_.value, &plain_)) {
                if (plain_ == nullptr) {
                    ++failures_;
                    EndTune();
                } else {
                    state_ = kPlaying;
                }
            } else if (++exclusiveTries_ > kMaxExclusiveTries) {
                ++failures_;
                EndTune();
            } else {
                wait = kPassRampMs;
            }
        }
        if (state_ == kPlaying || state_ == kStopping) {
            HandleRequests(now);
            if (kind_ != 0) SectionPass(now);
            if (StepRamps(now)) wait = kPassRampMs;
            bool ended = false;
            if (kind_ == 0) {
                // A paused stream is not live but has not ended either, so it keeps its tune.
                ended = plain_ == nullptr || (znsl::ZnslGetStreamStatus(plain_) & (kLiveBits | znsl::kStreamPaused)) == 0;
            } else {
                // The tune ends only once the engine reports idle, so a paused engine is told to
                // run on.
                if (draining_ || stopping_) engine_->Resume();
                ended = (draining_ || stopping_) && engine_->IsIdle();
            }
            if (ended) EndTune();
        }
        // Ramps are not stepped while idle, so the target is taken at once and the fade time is
        // ignored; a loop request has nothing to act on and is dropped.
        if ((commands_ & (kCmdVolume | kCmdPitch | kCmdLoop)) != 0 && state_ == kIdle) {
            // Requests while idle set the levels the next tune starts from.
            if ((commands_ & kCmdVolume) != 0) volume_.value = volumeTarget_;
            if ((commands_ & kCmdPitch) != 0) pitch_.value = pitchTarget_;
            commands_ &= ~(kCmdVolume | kCmdPitch | kCmdLoop);
        }
        if (state_ == kIdle && (commands_ & kCmdStop) != 0) commands_ &= ~kCmdStop;
    }
    // In manual mode the engine's pass runs here, after the player's, so it sees what was just
    // queued. It runs without lock_ held.
    if (manual_ && engine_ != nullptr) engine_->RunPass(now);
    return wait;
}

}  // namespace zngl
