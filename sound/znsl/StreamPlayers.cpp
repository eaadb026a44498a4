// The stream player (one voice with a pending command: music) and the stream
// pool (one to four voices, one channel record each: voices, streamed effects).
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/Clock.h"
#include "sound/znsl/StrFile.h"
#include "sound/znsl/StreamVoice.h"

namespace znsl {

// The play, stop, pause and set functions merge their requests into pending under lock, and
// StreamPlayerSubmit later hands the merged result to the voice as one command. A request
// therefore takes effect after the next submit, not when its function returns.
struct CZnslStreamPlayer {
    std::recursive_mutex lock;
    CZnslSystem* system = nullptr;
    CZnslStreamVoice voice;
    StreamCommand pending;
    // Starting values for a play whose params lack the volume or pitch flag. SetFaded updates them
    // for a change without a fade.
    float defaultVolume = 1.0f, defaultPitch = 0.0f;
    bool volumeFadeSet = false, pitchFadeSet = false;
    // Index returned by AttachStreamPlayer, or -1 until the player is attached.
    int slot = -1;
};

// The record outlives its stream: when the voice ends, busy goes false but handle stays until the
// next play, so the old handle can still be queried until the channel is reused.
struct PoolChannel {
    int voice = 0;
    // Serial number in the upper 24 bits, voice index in the low byte; 0 until the first play.
    uint32_t handle = 0;
    bool busy = false;
    // Value of the pool's play counter at the last play; the smallest value marks the oldest
    // stream.
    uint64_t order = 0;
    StreamCommand pending;
};

struct CZnslStreamPool {
    std::recursive_mutex lock;
    CZnslSystem* system = nullptr;
    // Both arrays lie behind this struct in the caller's memory block. The voices need explicit
    // destructor calls, and neither array may be deleted.
    CZnslStreamVoice* voices = nullptr;
    PoolChannel* channels = nullptr;
    int count = 0;
    LinearRamp gain;
    int slot = -1;
    uint64_t order = 0;
};

namespace {

// Shared by all pools, so a handle from one pool does not match a channel of another until the
// 24-bit serial repeats.
std::atomic<uint32_t> g_poolSerial{0};

uint32_t NextPoolSerial() {
    for (;;) {
        // Keeps 24 bits, because the handle needs its low byte for the voice. When the counter
        // wraps to 0 the loop takes the next number, so a handle built from it is never 0.
        const uint32_t s = (g_poolSerial.fetch_add(1) + 1) & 0xFFFFFF;
        if (s != 0) return s;
    }
}

// Written as a negated range test so that NaN, for which both comparisons are false, counts as bad
// too.
bool BadVolume(float v) { return !(v >= 0.0f && v <= 1.0f); }
bool BadPitch(float p) { return !(p >= -2.0f && p <= 1.0f); }

int CheckPlay(CZnslStrFile* file, const ZnslPlayParams* params) {
    if (file == nullptr || params == nullptr) return kZnslBadArgument;
    // The ranges are checked whether or not the valid flags are set, so a caller that leaves
    // volume or pitch to the defaults must still fill in values within range.
    if (BadVolume(params->volume) || BadPitch(params->pitch) || params->fadeInMs > 30000) return kZnslBadArgument;
    return kZnslOk;
}

// Merges a new command into a pending one.
void ReleasePendingPlay(StreamCommand& c) {
    // A pending play owns one reference to its file. Dropping the play has to give that reference
    // back, while the other pending flags stay as they are. A loader is not counted, so its
    // pointer is simply cleared.
    if ((c.flags & kCmdPlay) != 0 && c.file != nullptr) c.file->Release();
    c.flags &= ~kCmdPlay;
    c.file = nullptr;
    c.loader = nullptr;
}

}  // namespace

// ---- stream player ----

size_t ZnslGetStreamPlayerWorkSize(const ZnslStreamPlayerParams*) { return Round16(sizeof(CZnslStreamPlayer)); }

int ZnslCreateStreamPlayer(CZnslStreamPlayer** out, CZnslSystem* system, const ZnslStreamPlayerParams* params,
                           void* memory, size_t size) {
    // The player is built in place in the caller's memory, which must be 16-byte aligned, at least
    // the work size, and kept until the player is destroyed.
    if (out == nullptr || system == nullptr || params == nullptr || memory == nullptr ||
        size < ZnslGetStreamPlayerWorkSize(params) || reinterpret_cast<uintptr_t>(memory) % 16 != 0)
        return kZnslBadArgument;
    if (params->spoolerBytes < 0x20000 || params->spoolerBytes > 0x400000 || params->spoolerBuffer == nullptr)
        return kZnslBadArgument;
    // Zero selects 8 blocks. The upper limit of 20 must match the offsets arrays in
    // StreamVoice.cpp, which hold 20 entries.
    const uint32_t blocks = params->blockCount == 0 ? 8 : params->blockCount;
    if (blocks < 5 || blocks > 20) return kZnslBadArgument;
    if (!system->open) return kZnslNoDevice;
    auto* p = new (memory) CZnslStreamPlayer();
    p->system = system;
    int r = p->voice.Create(system, static_cast<uint8_t*>(params->spoolerBuffer), params->spoolerBytes, blocks);
    if (r == kZnslOk) {
        // A result of zero or more is the slot; a negative one is an error code that is passed on
        // to the caller.
        r = AttachStreamPlayer(system, p);
        if (r >= 0) {
            p->slot = r;
            *out = p;
            return kZnslOk;
        }
    }
    // If attaching failed, the voice may already have its threads running; its destructor ends
    // them before the caller gets the memory back.
    p->~CZnslStreamPlayer();
    return r;
}

void ZnslDestroyStreamPlayer(CZnslStreamPlayer* p) {
    if (p == nullptr) return;
    // Detached first, so that the system no longer reaches the player while its voice is being
    // torn down.
    DetachStreamPlayer(p->system, p);
    p->voice.Destroy();
    {
        // A play that was never submitted still holds its file reference. The guard needs its own
        // scope, because it must unlock before the destructor below destroys the mutex.
        std::lock_guard<std::recursive_mutex> lock(p->lock);
        ReleasePendingPlay(p->pending);
    }
    p->~CZnslStreamPlayer();
}

int ZnslGetStreamPlayerIndex(CZnslStreamPlayer* p) {
    if (p == nullptr) return -1;
    // Takes the system's lock rather than the player's, since the slot table belongs to the
    // system.
    std::lock_guard<std::recursive_mutex> lock(p->system->lock);
    for (int i = 0; i < 4; ++i)
        if (p->system->players[i] == p) return i;
    return -1;
}

int ZnslPlayStream(CZnslStreamPlayer* p, CZnslStrFile* file, uint32_t user, const ZnslPlayParams* params) {
    if (p == nullptr) return kZnslBadArgument;
    if (const int r = CheckPlay(file, params); r != kZnslOk) return r;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // The new reference is taken before the old play is dropped. If the same file is already
    // pending, releasing first could remove its last reference.
    file->AddRef();
    ReleasePendingPlay(p->pending);
    // A stop or pause asked for before this play must not hit the new stream: the voice starts the
    // play first and then handles the other flags of the same command.
    p->pending.flags &= ~(kCmdStop | kCmdPause | kCmdResume);
    p->pending.flags |= kCmdPlay;
    p->pending.file = file;
    p->pending.user = user;
    p->pending.play = *params;
    // Without the volume flag the stream volume set before applies.
    if ((params->flags & kPlayVolumeValid) == 0) {
        // The default is written into the command as a valid value, so the voice jumps to it
        // instead of keeping the volume it has at that moment.
        p->pending.play.volume = p->defaultVolume;
        p->pending.play.flags |= kPlayVolumeValid;
    }
    if ((params->flags & kPlayPitchValid) == 0) {
        p->pending.play.pitch = p->defaultPitch;
        p->pending.play.flags |= kPlayPitchValid;
    }
    return kZnslOk;
}

// Like ZnslPlayStream, but the data comes from the caller's loader, and the file stays null. No
// reference is counted for the loader, so the caller must keep it alive until the stream has ended
// and the voice has closed it.
int ZnslPlayStreamLoader(CZnslStreamPlayer* p, CZnslStrLoader* loader, uint32_t user, const ZnslPlayParams* params) {
    if (p == nullptr || loader == nullptr || params == nullptr) return kZnslBadArgument;
    if (BadVolume(params->volume) || BadPitch(params->pitch) || params->fadeInMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    ReleasePendingPlay(p->pending);
    p->pending.flags &= ~(kCmdStop | kCmdPause | kCmdResume);
    p->pending.flags |= kCmdPlay;
    p->pending.loader = loader;
    p->pending.user = user;
    p->pending.play = *params;
    if ((params->flags & kPlayVolumeValid) == 0) {
        p->pending.play.volume = p->defaultVolume;
        p->pending.play.flags |= kPlayVolumeValid;
    }
    if ((params->flags & kPlayPitchValid) == 0) {
        p->pending.play.pitch = p->defaultPitch;
        p->pending.play.flags |= kPlayPitchValid;
    }
    return kZnslOk;
}

int ZnslStopStream(CZnslStreamPlayer* p, uint32_t fadeMs, uint32_t curve) {
    if (p == nullptr || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // A stop cancels a play that has not been submitted yet, and also stops whatever the voice is
    // playing. Play then stop leaves only the stop; stop then play leaves only the play.
    ReleasePendingPlay(p->pending);
    p->pending.flags |= kCmdStop;
    p->pending.stopFade = fadeMs;
    p->pending.stopCurve = curve;
    return kZnslOk;
}

int ZnslPauseStream(CZnslStreamPlayer* p, uint32_t fadeMs) {
    if (p == nullptr || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // Pause and resume exclude each other and the later call wins. A waiting play is kept, so the
    // stream starts and is then paused by the same command.
    p->pending.flags = (p->pending.flags & ~kCmdResume) | kCmdPause;
    p->pending.pauseFade = fadeMs;
    return kZnslOk;
}

int ZnslResumeStream(CZnslStreamPlayer* p, uint32_t fadeMs) {
    if (p == nullptr || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    p->pending.flags = (p->pending.flags & ~kCmdPause) | kCmdResume;
    p->pending.resumeFade = fadeMs;
    return kZnslOk;
}

namespace {

// A fading setting of a stream player: its command bit, where the pending
// command keeps the target and the fade time and, for the stream's own volume
// and pitch, the default a later play starts at (an immediate change also
// reaches a play still waiting).
struct FadedSetting {
    uint32_t flag;
    // Range test for the new value; true means the value is refused.
    bool (*bad)(float);
    float StreamCommand::*value;
    uint32_t StreamCommand::*fadeMs;
    float CZnslStreamPlayer::*playerDefault;  // null: the setting keeps no default
    float ZnslPlayParams::*playValue;
};
// Without a default, because a new play does not touch the player volume: it stays in the voice
// from one stream to the next.
constexpr FadedSetting kPlayerVolumeSetting{kCmdPlayerVolume, BadVolume, &StreamCommand::playerVolume,
                                            &StreamCommand::playerVolumeMs, nullptr, nullptr};
constexpr FadedSetting kStreamVolumeSetting{kCmdStreamVolume, BadVolume, &StreamCommand::streamVolume,
                                            &StreamCommand::streamVolumeMs, &CZnslStreamPlayer::defaultVolume,
                                            &ZnslPlayParams::volume};
constexpr FadedSetting kPitchSetting{kCmdPitch, BadPitch, &StreamCommand::pitch, &StreamCommand::pitchMs,
                                     &CZnslStreamPlayer::defaultPitch, &ZnslPlayParams::pitch};

// Common path of the three setters. A second call before the next submit overwrites the first, so
// only the last target and fade time reach the voice.
int SetFaded(CZnslStreamPlayer* p, const FadedSetting& s, float value, uint32_t fadeMs) {
    if (p == nullptr || s.bad(value) || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    p->pending.flags |= s.flag;
    p->pending.*s.value = value;
    p->pending.*s.fadeMs = fadeMs;
    // Only an immediate change becomes the default. Volume 0.5 with fade 0 makes later plays
    // without the volume flag start at 0.5; the same call with fade 1000 fades the current stream
    // and leaves the default alone.
    if (s.playerDefault != nullptr && fadeMs == 0) {
        p->*s.playerDefault = value;
        // The play functions have already set the valid flag, so replacing the value is enough.
        if ((p->pending.flags & kCmdPlay) != 0) p->pending.play.*s.playValue = value;
    }
    return kZnslOk;
}

}  // namespace

int ZnslSetStreamPlayerVolume(CZnslStreamPlayer* p, float volume, uint32_t fadeMs) {
    return SetFaded(p, kPlayerVolumeSetting, volume, fadeMs);
}

int ZnslSetStreamVolume(CZnslStreamPlayer* p, float volume, uint32_t fadeMs) {
    return SetFaded(p, kStreamVolumeSetting, volume, fadeMs);
}

int ZnslSetStreamPitch(CZnslStreamPlayer* p, float pitch, uint32_t fadeMs) {
    return SetFaded(p, kPitchSetting, pitch, fadeMs);
}

int ZnslSetStreamLoopCount(CZnslStreamPlayer* p, int32_t count) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // A waiting play takes the count as its own start parameter; otherwise the count goes to the
    // running stream as a separate command.
    if ((p->pending.flags & kCmdPlay) != 0) {
        p->pending.play.loopCount = count;
    } else {
        p->pending.flags |= kCmdLoopCount;
        p->pending.loopCount = count;
    }
    return kZnslOk;
}

// -1 loops without end, 0 plays to the end of the data once.
int ZnslSetStreamLoop(CZnslStreamPlayer* p, bool on) { return ZnslSetStreamLoopCount(p, on ? -1 : 0); }

int ZnslGetStreamInfo(CZnslStreamPlayer* p, ZnslStreamInfo* out) {
    if (p == nullptr || out == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    *out = ZnslStreamInfo{};
    p->voice.FillInfo(out);
    // Status 3 means a play was asked for but has not started. The voice reports the same value
    // once it holds the command, so the caller sees no gap at the handover.
    if ((p->pending.flags & kCmdPlay) != 0) out->status = 3;
    return kZnslOk;
}

uint32_t ZnslGetStreamStatus(CZnslStreamPlayer* p) {
    if (p == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    if ((p->pending.flags & kCmdPlay) != 0) return 3;
    ZnslStreamInfo info;
    p->voice.FillInfo(&info);
    return info.status;
}

int ZnslSetStreamPlayerNotify(CZnslStreamPlayer* p, void (*fn)(void*, uint32_t), void* user, uint32_t mask) {
    if (p == nullptr) return kZnslBadArgument;
    // Goes straight to the voice, which has its own lock, and does not wait for a submit.
    p->voice.SetNotify(fn, user, mask);
    return kZnslOk;
}

void StreamPlayerSubmit(CZnslStreamPlayer* p) {
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // Makes the flags non-zero even without a request, so the voice is woken and computes its gain
    // again with the new duck level.
    if (p->system->duckChanged) p->pending.flags |= kCmdDuckChanged;
    if (p->pending.flags == 0) return;
    // The voice refuses while it still holds an earlier command; pending then stays and goes on
    // merging until a later submit. On success the file reference has moved to the voice, so
    // pending is cleared without a release.
    if (p->voice.Submit(p->pending)) p->pending = StreamCommand{};
}

// Does one round of the voice's three passes in the calling thread.
void StreamPlayerPasses(CZnslStreamPlayer* p) { p->voice.RunPasses(platform::NowMs()); }

// ---- stream pool ----

size_t ZnslGetStreamPoolWorkSize(const ZnslStreamPoolParams* params) {
    if (params == nullptr) return 0;
    // Zero selects a ring of 128 KiB per stream. This sum must follow the same order and rounding
    // as the layout in ZnslCreateStreamPool, or the last ring would run past the block.
    const size_t ring = params->spoolerBytes == 0 ? 0x20000 : params->spoolerBytes;
    return Round16(sizeof(CZnslStreamPool)) + Round16(params->streams * sizeof(PoolChannel)) +
           Round16(params->streams * sizeof(CZnslStreamVoice)) + params->streams * Round16(ring);
}

int ZnslCreateStreamPool(CZnslStreamPool** out, CZnslSystem* system, const ZnslStreamPoolParams* params, void* memory,
                         size_t size) {
    if (out == nullptr || system == nullptr || params == nullptr || memory == nullptr) return kZnslBadArgument;
    if (params->streams < 1 || params->streams > 4) return kZnslBadArgument;
    const uint32_t blocks = params->blockCount == 0 ? 8 : params->blockCount;
    if (blocks < 5 || blocks > 20) return kZnslBadArgument;
    const uint32_t ring = params->spoolerBytes == 0 ? 0x20000 : params->spoolerBytes;
    // A small ring is accepted here but limits the formats: a play fails when one mixer block,
    // about a fifth of a second, does not fit. 8000 Hz with 2 bytes per frame needs 3072 bytes and
    // fits in 0x1000.
    if (ring < 0x1000 || ring > 0x400000) return kZnslBadArgument;
    if (size < ZnslGetStreamPoolWorkSize(params) || reinterpret_cast<uintptr_t>(memory) % 16 != 0)
        return kZnslBadArgument;
    if (!system->open) return kZnslNoDevice;
    auto* bytes = static_cast<uint8_t*>(memory);
    // The memory block is carved up in the order pool, channel records, voices, rings, each part
    // rounded up to 16 bytes.
    auto* p = new (bytes) CZnslStreamPool();
    bytes += Round16(sizeof(CZnslStreamPool));
    p->system = system;
    p->count = static_cast<int>(params->streams);
    p->channels = reinterpret_cast<PoolChannel*>(bytes);
    bytes += Round16(params->streams * sizeof(PoolChannel));
    p->voices = reinterpret_cast<CZnslStreamVoice*>(bytes);
    bytes += Round16(params->streams * sizeof(CZnslStreamVoice));
    // All voices are constructed before the first Create, because the failure path below runs the
    // destructor of every voice.
    for (int i = 0; i < p->count; ++i) {
        new (&p->channels[i]) PoolChannel();
        p->channels[i].voice = i;
        new (&p->voices[i]) CZnslStreamVoice();
    }
    p->gain.Jump(1.0f);
    int r = kZnslOk;
    for (int i = 0; i < p->count && r == kZnslOk; ++i) {
        r = p->voices[i].Create(system, bytes, ring, blocks);
        bytes += Round16(ring);
    }
    if (r == kZnslOk) {
        r = AttachStreamPool(system, p);
        if (r >= 0) {
            p->slot = r;
            *out = p;
            return kZnslOk;
        }
    }
    for (int i = 0; i < p->count; ++i) p->voices[i].~CZnslStreamVoice();
    p->~CZnslStreamPool();
    return r;
}

void ZnslDestroyStreamPool(CZnslStreamPool* p) {
    if (p == nullptr) return;
    // Detached before the voices go, so the system cannot submit to or run a half-destroyed pool.
    DetachStreamPool(p->system, p);
    for (int i = 0; i < p->count; ++i) {
        p->voices[i].~CZnslStreamVoice();
        // Plays that never reached a voice still own a file reference.
        ReleasePendingPlay(p->channels[i].pending);
    }
    p->~CZnslStreamPool();
}

namespace {

PoolChannel* FindChannel(CZnslStreamPool* p, uint32_t handle) {
    // The low byte names the channel and is checked against count before it is used as an index.
    const int v = static_cast<int>(handle & 0xFF);
    if (v >= p->count) return nullptr;
    PoolChannel* c = &p->channels[v];
    // Comparing the whole handle turns away one whose channel has since been given to a newer
    // stream. The test for 0 is needed because an unused channel also holds handle 0.
    return c->handle == handle && handle != 0 ? c : nullptr;
}

int PlayPool(CZnslStreamPool* p, uint32_t mask, CZnslStrFile* file, uint32_t user, const ZnslPlayParams& params,
             uint32_t* outHandle) {
    if (!file->IsOpen() || !file->IsReferenced()) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // Bit i allows channel i, and an empty mask allows all four.
    if (mask == 0) mask = 0xF;
    PoolChannel* chosen = nullptr;
    // Looks for a free channel first, the lowest index winning.
    for (int i = 0; i < p->count && chosen == nullptr; ++i)
        if ((mask & (1u << i)) != 0 && !p->channels[i].busy) chosen = &p->channels[i];
    if (chosen == nullptr) {
        // No allowed channel is free, so the one with the oldest play is taken over. With mask 6
        // and channels 1 and 2 at order 7 and 5, channel 2 is chosen; its voice ends the old
        // stream when it starts the new one.
        for (int i = 0; i < p->count; ++i) {
            PoolChannel& c = p->channels[i];
            if ((mask & (1u << i)) != 0 && (chosen == nullptr || c.order < chosen->order)) chosen = &c;
        }
    }
    // Reached when the mask names only channels the pool lacks, such as mask 8 in a pool of two.
    if (chosen == nullptr) return kZnslBadArgument;
    file->AddRef();
    ReleasePendingPlay(chosen->pending);
    chosen->pending.flags = (chosen->pending.flags & ~(kCmdStop | kCmdPause | kCmdResume)) | kCmdPlay;
    chosen->pending.file = file;
    chosen->pending.user = user;
    chosen->pending.play = params;
    chosen->busy = true;
    chosen->order = ++p->order;
    // Serial 5 on voice 2 gives 0x502. From here on the channel's previous handle is no longer
    // found.
    chosen->handle = NextPoolSerial() << 8 | static_cast<uint32_t>(chosen->voice);
    if (outHandle != nullptr) *outHandle = chosen->handle;
    return kZnslOk;
}

}  // namespace

int ZnslPlayPoolStream(CZnslStreamPool* p, uint32_t mask, CZnslStrFile* file, uint32_t user,
                       const ZnslPlayParams* params, uint32_t* outHandle) {
    if (p == nullptr) return kZnslBadArgument;
    if (const int r = CheckPlay(file, params); r != kZnslOk) return r;
    return PlayPool(p, mask, file, user, *params, outHandle);
}

int ZnslPlayPoolStream3D(CZnslStreamPool* p, uint32_t, CZnslStrFile*, uint32_t, const ZnslPlay3DParams* params,
                         uint32_t*) {
    if (p == nullptr || params == nullptr) return kZnslBadArgument;
    return kZnslUnsupported;
}

int ZnslStopPoolStream(CZnslStreamPool* p, uint32_t handle, uint32_t fadeMs) {
    if (p == nullptr || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    PoolChannel* c = FindChannel(p, handle);
    if (c == nullptr) return kZnslBadArgument;
    // busy is left alone here; StreamPoolSubmit frees the channel once the stop has been handed
    // over and the voice is idle.
    ReleasePendingPlay(c->pending);
    c->pending.flags |= kCmdStop;
    c->pending.stopFade = fadeMs;
    return kZnslOk;
}

int ZnslStopPoolStreams(CZnslStreamPool* p, uint32_t mask, uint32_t fadeMs) {
    if (p == nullptr || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    if (mask == 0) mask = 0xF;
    for (int i = 0; i < p->count; ++i) {
        if ((mask & (1u << i)) == 0) continue;
        ReleasePendingPlay(p->channels[i].pending);
        p->channels[i].pending.flags |= kCmdStop;
        p->channels[i].pending.stopFade = fadeMs;
    }
    return kZnslOk;
}

int ZnslSetPoolStreamVolume(CZnslStreamPool* p, uint32_t handle, float volume, uint32_t fadeMs) {
    if (p == nullptr || BadVolume(volume) || fadeMs > 30000) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    PoolChannel* c = FindChannel(p, handle);
    if (c == nullptr) return kZnslBadArgument;
    // A waiting play simply starts at the new volume. With a fade the change stays a separate
    // command, which the voice applies after the start, fading from the play's own volume.
    if ((c->pending.flags & kCmdPlay) != 0 && fadeMs == 0) {
        c->pending.play.volume = volume;
        c->pending.play.flags |= kPlayVolumeValid;
    } else {
        c->pending.flags |= kCmdStreamVolume;
        c->pending.streamVolume = volume;
        c->pending.streamVolumeMs = fadeMs;
    }
    return kZnslOk;
}

int ZnslGetPoolStreamStatus(CZnslStreamPool* p, uint32_t handle, ZnslStreamInfo* info, float* level) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    // The outputs are cleared before the handle is looked up, so an outdated handle returns an
    // error together with zeroed results.
    if (info != nullptr) *info = ZnslStreamInfo{};
    if (level != nullptr) *level = 0.0f;
    PoolChannel* c = FindChannel(p, handle);
    if (c == nullptr) return kZnslBadArgument;
    if (info != nullptr) {
        p->voices[c->voice].FillInfo(info);
        if ((c->pending.flags & kCmdPlay) != 0) info->status = 3;
    }
    if (level != nullptr) *level = p->voices[c->voice].Level();
    return kZnslOk;
}

void StreamPoolSubmit(CZnslStreamPool* p, uint32_t tick) {
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    p->gain.Evaluate(tick);
    for (int i = 0; i < p->count; ++i) {
        PoolChannel& c = p->channels[i];
        if (p->system->duckChanged) c.pending.flags |= kCmdDuckChanged;
        // A refused command stays pending, and the channel is freed below only when nothing is
        // pending: a play still waiting here is unknown to the voice, which could look idle.
        if (c.pending.flags != 0 && p->voices[i].Submit(c.pending)) c.pending = StreamCommand{};
        // Status back: a channel whose voice has ended is free again.
        if (c.busy && c.pending.flags == 0 && p->voices[i].Idle()) c.busy = false;
    }
}

void StreamPoolPasses(CZnslStreamPool* p) {
    // One time stamp serves all voices, so their ramps advance by the same clock value.
    const uint32_t tick = platform::NowMs();
    for (int i = 0; i < p->count; ++i) p->voices[i].RunPasses(tick);
}

}  // namespace znsl
