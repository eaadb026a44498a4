/*
 * Opens an audio output as a sound system, updates it once per call, and provides the events, text
 * buffer and diagnostic queue used with it. ZnslCreateSystem builds the system in the caller's
 * memory, after which one bank player, up to four stream players and one pool can attach.
 * ZnslUpdateSystem drives them in a fixed order under the system lock. Listener and ducking
 * setters only store values, which reach the device or the gain ramp in a later update. Reasons
 * for failure go into a process-wide queue, so they can still be read after a failed creation has
 * destroyed its system.
 */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "frame/GameAllocator.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/znsl/SystemImpl.h"

namespace znsl {

// ---- event ----

void ZnslEvent::Set() {
    {
        // The flag changes under the mutex, so a waiter cannot test it, miss the change and then
        // sleep through the notify. Notifying after the unlock spares woken threads from blocking
        // on the mutex at once.
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
    cv_.notify_all();
}

void ZnslEvent::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

// Returns false only on timeout; 0xFFFFFFFF waits without limit. Unless the event is manual, the
// first waiter to wake clears the flag, and the others find it clear and go on waiting, so one Set
// releases one thread.
bool ZnslEvent::Wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ms == 0xFFFFFFFFu) {
        cv_.wait(lock, [&] { return set_; });
    } else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return set_; })) {
        return false;
    }
    if (!manual_) set_ = false;
    return true;
}

// Polls without blocking. It consumes the flag by the same rule as Wait, so a successful call on
// an event that is not manual takes the signal away from a waiting thread.
bool ZnslEvent::TryTake() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!set_) return false;
    if (!manual_) set_ = false;
    return true;
}

// ---- buffers and device description ----

template <class T>
bool CZnslBufferT<T>::Allocate(size_t count) {
    // The old block goes first, so its contents are lost even when the new allocation fails; the
    // buffer is then empty with size 0. The elements are raw memory, with no constructors run.
    Free();
    void* block = AllocWithGameAllocator(count * sizeof(T));
    if (block == nullptr) return false;
    data_ = static_cast<T*>(block);
    size_ = count;
    return true;
}

template <class T>
void CZnslBufferT<T>::Free() {
    FreeWithGameAllocator(data_);
    data_ = nullptr;
    size_ = 0;
}

// The template's members are defined in this source file, so each element type used elsewhere
// needs its own instantiation line here.
template class CZnslBufferT<char>;

// Null is stored as an empty string. size_ is the capacity, not the text length: after "Speakers"
// (9 bytes with the terminator), "HDMI" needs 5 and is copied into the same block. Growing frees
// the old block before the copy, so text must not point into this buffer.
void CZnslStrBuf::Assign(const char* text) {
    if (text == nullptr) text = "";
    const size_t need = std::strlen(text) + 1;
    if (size_ < need && !Allocate(need)) return;
    std::memcpy(data_, text, need);
}

int CZnslDSUtil::GetDescription(const platform::IAudioOutput* output, int* driverType, CZnslStrBuf* text) {
    if (output == nullptr) return -2147467262;  // no interface
    if (driverType != nullptr) *driverType = output->Info().driverType;
    if (text != nullptr) text->Assign(output->Info().name.c_str());
    return 0;
}

// ---- diagnostics ----

namespace {

std::mutex g_diagMutex;
ZnslDiagnostic g_diag[kZnslDiagnosticCapacity];
int g_diagHead = 0, g_diagCount = 0, g_diagDropped = 0;

}  // namespace

// Formats into a local entry before locking, which keeps the lock short; text too long for the
// entry is cut off. The object pointer is stored only as a label and may outlive what it points
// to, as when ZnslCreateSystem fails.
void PushDiagnostic(int code, const void* object, const char* format, ...) {
    ZnslDiagnostic d;
    d.code = code;
    d.object = object;
    va_list args;
    va_start(args, format);
    std::vsnprintf(d.text, sizeof d.text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_diagMutex);
    // When the queue is full the new entry is counted and discarded, so the earliest failures,
    // usually nearest the cause, are kept.
    if (g_diagCount == kZnslDiagnosticCapacity) {
        ++g_diagDropped;
        return;
    }
    g_diag[(g_diagHead + g_diagCount) % kZnslDiagnosticCapacity] = d;
    ++g_diagCount;
}

// Removes the oldest entry; a null out discards it.
bool ZnslPopDiagnostic(ZnslDiagnostic* out) {
    std::lock_guard<std::mutex> lock(g_diagMutex);
    if (g_diagCount == 0) return false;
    if (out != nullptr) *out = g_diag[g_diagHead];
    g_diagHead = (g_diagHead + 1) % kZnslDiagnosticCapacity;
    // Emptying the queue also resets the dropped count, so a caller that wants it must call
    // ZnslDroppedDiagnostics before popping the last entry.
    if (--g_diagCount == 0) g_diagDropped = 0;
    return true;
}

int ZnslDroppedDiagnostics() {
    std::lock_guard<std::mutex> lock(g_diagMutex);
    return g_diagDropped;
}

// ---- system ----

namespace {

constexpr int kReasonEmulated = static_cast<int>(0x80042001u);

int OpenDevice(CZnslSystem* s, const ZnslSystemParams& p) {
    if (s->open) return kZnslNoSlot;
    s->options = p.options;
    s->algorithm3D = p.algorithm3D;
    platform::IAudioOutput* out = p.output;
    if (out == nullptr) {
        PushDiagnostic(kZnslDeviceFailed, s, "no audio output");
        return kZnslDeviceFailed;
    }
    // Capabilities.
    const platform::AudioDeviceInfo& info = out->Info();
    // Driver type 1 counts as emulated even without the capability bit. An accepted emulated
    // driver skips the buffer format checks below.
    if ((info.caps & platform::kAudioCapEmulated) != 0 || info.driverType == 1) {
        if ((p.flags & kZnslAcceptEmulated) == 0) {
            PushDiagnostic(kReasonEmulated, s, "emulated driver refused");
            return kZnslDeviceFailed;
        }
    } else {
        static const uint32_t kNeeded[] = {platform::kAudioCapPrimary16Bit, platform::kAudioCapPrimaryStereo,
                                           platform::kAudioCapSecondary16Bit, platform::kAudioCapSecondaryMono,
                                           platform::kAudioCapSecondaryStereo};
        for (int i = 0; i < 5; ++i) {
            if ((info.caps & kNeeded[i]) == 0) {
                // The code tells which capability is missing: index 2, the 16-bit secondary
                // buffer, gives 0x80042001 + 1 + 2 = 0x80042004.
                PushDiagnostic(kReasonEmulated + 1 + i, s, "device lacks a needed buffer format");
                return kZnslDeviceFailed;
            }
        }
    }
    int type = 0;
    if (CZnslDSUtil::GetDescription(out, &type, &s->description) != 0 || type < 1 || type > 3) {
        PushDiagnostic(kZnslDeviceFailed, s, "device description refused (type %d)", type);
        return kZnslDeviceFailed;
    }
    // Primary format.
    if (p.channels != 1 && p.channels != 2 && p.channels != 4 && p.channels != 5 && p.channels != 6) {
        PushDiagnostic(kZnslDeviceFailed, s, "primary format of %u channels refused", p.channels);
        return kZnslDeviceFailed;
    }
    if ((p.bitsPerSample != 8 && p.bitsPerSample != 16) || p.sampleRate < 100 || p.sampleRate > 200000) {
        PushDiagnostic(kZnslDeviceFailed, s, "primary format refused");
        return kZnslDeviceFailed;
    }
    s->primary = MakeWaveFormat(p.sampleRate, p.channels, p.bitsPerSample);
    const int r = s->device.Open(out);
    if (r != 0) {
        PushDiagnostic(kZnslDeviceFailed, s, "audio output could not be opened (%d)", r);
        return kZnslDeviceFailed;
    }
    s->deviceType = type;
    if (type == 3 && (p.flags & kZnslKeepAlive) != 0) {
        BufferDesc d;
        d.format = s->primary;
        d.flags = kBufGlobalFocus | kBufLocSoftware;
        // A quarter second, rounded down to whole sample blocks. At 22050 Hz, 6 channels and 16
        // bits the block is 12 bytes and the rate 264600 bytes per second: 66150 / 12 gives 5512
        // blocks, or 66144 bytes.
        d.bytes = std::max<uint32_t>(s->primary.byteRate / 4 / s->primary.blockAlign, 1) * s->primary.blockAlign;
        s->keepAlive = s->device.CreateBuffer(d);
        // A missing keep-alive buffer does not fail the open; later code tests the pointer for
        // null.
        if (s->keepAlive != nullptr) s->keepAlive->Play(true);
    }
    s->open = true;
    s->listener = ZnslListener{};
    s->listenerDirty = 0x7F;
    return kZnslOk;
}

// Flips the z axis to go from the caller's handedness to the mixer's; the fourth component is not
// passed on.
Vec3 ToMixer(const float v[4]) { return {v[0], v[1], -v[2]}; }

// Sends the whole listener whichever bits are dirty, then clears them all. Both callers follow it
// with CommitDeferred.
void WriteListener(CZnslSystem* s) {
    ListenerState l;
    l.position = ToMixer(s->listener.position);
    l.velocity = ToMixer(s->listener.velocity);
    l.front = ToMixer(s->listener.front);
    l.top = ToMixer(s->listener.top);
    l.distanceFactor = s->listener.distanceFactor;
    l.rolloffFactor = s->listener.rolloffFactor;
    l.dopplerFactor = s->listener.dopplerFactor;
    s->device.SetListener(l);
    s->listenerDirty = 0;
}

// Also cleans up after an OpenDevice that stopped halfway, so the keep-alive buffer may not exist.
// The buffer has to be released before the device that made it is closed.
void CloseDevice(CZnslSystem* s) {
    if (s->keepAlive != nullptr) {
        s->keepAlive->Stop();
        s->device.ReleaseBuffer(s->keepAlive);
        s->keepAlive = nullptr;
    }
    s->device.Close();
    s->open = false;
    s->deviceType = 0;
    s->description.Assign("");
}

}  // namespace

size_t ZnslGetSystemWorkSize(const ZnslSystemParams*) { return Round16(sizeof(CZnslSystem)); }

// The caller owns the memory and must keep it until after ZnslDestroySystem; neither function
// frees it. On failure *out is left untouched.
int ZnslCreateSystem(CZnslSystem** out, const ZnslSystemParams* params, void* memory, size_t size) {
    if (out == nullptr || params == nullptr || memory == nullptr || size < ZnslGetSystemWorkSize(params) ||
        reinterpret_cast<uintptr_t>(memory) % alignof(CZnslSystem) != 0)
        return kZnslBadArgument;
    if (params->algorithm3D > 3) return kZnslBadArgument;
    // An output that is already open is refused here, before anything is constructed in the
    // memory.
    if (params->output != nullptr && params->output->IsOpen()) return kZnslNoSlot;
    auto* s = new (memory) CZnslSystem();
    s->flags = params->flags;
    const int r = OpenDevice(s, *params);
    if (r != kZnslOk) {
        CloseDevice(s);
        s->~CZnslSystem();
        return r;
    }
    WriteListener(s);
    s->device.CommitDeferred();
    *out = s;
    return kZnslOk;
}

void ZnslDestroySystem(CZnslSystem* s) {
    if (s == nullptr) return;
    {
        // The inner scope releases the lock before the destructor runs, because the mutex is a
        // member of the system and must not be destroyed while held. The players and the pool are
        // only unlinked, not destroyed.
        std::lock_guard<std::recursive_mutex> lock(s->lock);
        s->bankPlayer = nullptr;
        for (auto& p : s->players) p = nullptr;
        s->pool = nullptr;
        CloseDevice(s);
    }
    s->~CZnslSystem();
}

bool ZnslIsSystemOpen(const CZnslSystem* s) { return s != nullptr && s->open; }
const char* ZnslGetDeviceDescription(const CZnslSystem* s) { return s != nullptr ? s->description.Text() : ""; }
int ZnslGetDeviceType(const CZnslSystem* s) { return s != nullptr ? s->deviceType : 0; }

// A mask of 0 means every part. The ducking steps and the keep-alive check run whatever the mask
// says.
int ZnslUpdateSystem(CZnslSystem* s, uint32_t mask) {
    if (s == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    if (mask == 0) mask = 0xFFFFFFFFu;
    // One time stamp serves the whole update, so the ramp, the bank voices and the pool advance to
    // the same moment.
    const uint32_t tick = platform::NowMs();
    // 1. Ducking gain ramp.
    s->duckRamp.Evaluate(tick);
    const float gain = s->duckRamp.value;
    // Tells the later steps of this update whether the gain moved since the previous one.
    s->duckChanged = gain != s->duckGain;
    s->duckGain = gain;
    // 2. Pending requests of the bank player.
    if ((mask & kUpdateBank) != 0 && s->bankPlayer != nullptr) BankPlayerRunRequests(s->bankPlayer, tick);
    // 3. Listener, then the deferred settings.
    if ((mask & kUpdateListener) != 0) {
        if (s->listenerDirty != 0) WriteListener(s);
        s->device.CommitDeferred();
    }
    // 4. Bank voices.
    if ((mask & kUpdateBank) != 0 && s->bankPlayer != nullptr) BankPlayerStepVoices(s->bankPlayer, tick);
    // 5. Stream players.
    for (int i = 0; i < 4; ++i)
        if ((mask & (kUpdateStreamPlayer0 << i)) != 0 && s->players[i] != nullptr) StreamPlayerSubmit(s->players[i]);
    // 6. The pool.
    if ((mask & kUpdatePool) != 0 && s->pool != nullptr) StreamPoolSubmit(s->pool, tick);
    // 7. Ducking count.
    const int change = s->duckChange.exchange(0);
    // The exchange takes all changes gathered so far and leaves later ones for the next update.
    // Only crossing zero starts a ramp: two starts take the count from 0 to 2 and begin the
    // attack, one end (2 to 1) does nothing, and the last (1 to 0) begins the release. Each ramp
    // starts from the current value, so a release during an attack does not jump. duckGain picks
    // up the new ramp in the next update.
    if (change != 0) {
        const int old = s->duckCount;
        s->duckCount = old + change;
        if (old <= 0 && s->duckCount > 0) {
            s->duckRamp.Set(s->duckRamp.value, s->duckLevel, s->duckAttack);
            s->duckRamp.Evaluate(tick);
        } else if (old > 0 && s->duckCount <= 0) {
            s->duckRamp.Set(s->duckRamp.value, 1.0f, s->duckRelease);
            s->duckRamp.Evaluate(tick);
        }
    }
    // 8. Keep-alive buffer.
    if (s->keepAlive != nullptr) {
        const uint32_t st = s->keepAlive->Status();
        // If the buffer still reports lost after this, the next update tries again.
        if ((st & CZnslBuffer::kLost) != 0) {
            s->keepAlive->Restore();
            s->keepAlive->Play(true);
        }
    }
    return kZnslOk;
}

int ZnslSetListener(CZnslSystem* s, const ZnslListener* l, uint32_t mask) {
    if (s == nullptr || l == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    if ((mask & 0x7F) == 0) return kZnslOk;
    // All checks come before the first copy, so a refused call changes nothing. The negated range
    // tests also refuse NaN, and the distance factor must be at least the smallest normal float,
    // which rules out zero.
    const float maxFloat = std::numeric_limits<float>::max();
    const float minNormal = std::numeric_limits<float>::min();
    if ((mask & kListenerDistanceFactor) != 0 && !(l->distanceFactor >= minNormal && l->distanceFactor <= maxFloat))
        return kZnslBadArgument;
    if ((mask & kListenerRolloffFactor) != 0 && !(l->rolloffFactor >= 0.0f && l->rolloffFactor <= 10.0f))
        return kZnslBadArgument;
    if ((mask & kListenerDopplerFactor) != 0 && !(l->dopplerFactor >= 0.0f && l->dopplerFactor <= 10.0f))
        return kZnslBadArgument;
    auto copy4 = [](float* d, const float* src) { std::memcpy(d, src, 4 * sizeof(float)); };
    if ((mask & kListenerPosition) != 0) copy4(s->listener.position, l->position);
    if ((mask & kListenerVelocity) != 0) copy4(s->listener.velocity, l->velocity);
    if ((mask & kListenerFront) != 0) copy4(s->listener.front, l->front);
    if ((mask & kListenerTop) != 0) copy4(s->listener.top, l->top);
    if ((mask & kListenerDistanceFactor) != 0) s->listener.distanceFactor = l->distanceFactor;
    if ((mask & kListenerRolloffFactor) != 0) s->listener.rolloffFactor = l->rolloffFactor;
    if ((mask & kListenerDopplerFactor) != 0) s->listener.dopplerFactor = l->dopplerFactor;
    // Bits add up over several calls until an update that includes kUpdateListener sends the
    // listener.
    s->listenerDirty |= mask & 0x7F;
    return kZnslOk;
}

// Gives the stored values, which may not have been sent to the device yet.
int ZnslGetListener(CZnslSystem* s, ZnslListener* out) {
    if (s == nullptr || out == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    *out = s->listener;
    return kZnslOk;
}

// Stores settings without touching a ramp already running. The level and attack time apply when
// the ducking count next rises above zero, the release time when it next falls back to zero.
int ZnslSetDucking(CZnslSystem* s, float level, uint32_t attackMs, uint32_t releaseMs) {
    if (s == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    if (!(level >= 0.0f && level <= 1.0f) || attackMs > 1000 || releaseMs > 10000) return kZnslBadArgument;
    s->duckLevel = level;
    s->duckAttack = attackMs;
    s->duckRelease = releaseMs;
    return kZnslOk;
}

int AttachBankPlayer(CZnslSystem* s, CZnslBankPlayer* p) {
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    if (s->bankPlayer != nullptr) return kZnslNoSlot;
    s->bankPlayer = p;
    return 0;
}

// Returns the lowest free index, 0 to 3, which is also the shift from kUpdateStreamPlayer0 that
// selects this player in an update mask.
int AttachStreamPlayer(CZnslSystem* s, CZnslStreamPlayer* p) {
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    for (int i = 0; i < 4; ++i) {
        if (s->players[i] == nullptr) {
            s->players[i] = p;
            return i;
        }
    }
    return kZnslNoSlot;
}

int AttachStreamPool(CZnslSystem* s, CZnslStreamPool* p) {
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (!s->open) return kZnslNoDevice;
    if (s->pool != nullptr) return kZnslNoSlot;
    s->pool = p;
    return 0;
}

// Clears the slot only if p holds it, so a player whose attach was refused can detach without
// removing the one in place.
void DetachBankPlayer(CZnslSystem* s, CZnslBankPlayer* p) {
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (s->bankPlayer == p) s->bankPlayer = nullptr;
}

void DetachStreamPlayer(CZnslSystem* s, CZnslStreamPlayer* p) {
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    // Slots are emptied in place and not moved up, so the other players keep their indexes and
    // mask bits.
    for (auto& slot : s->players)
        if (slot == p) slot = nullptr;
}

void DetachStreamPool(CZnslSystem* s, CZnslStreamPool* p) {
    std::lock_guard<std::recursive_mutex> lock(s->lock);
    if (s->pool == p) s->pool = nullptr;
}

// Copies the pointers under the lock and runs the passes without it, so decoding and buffer work
// do not hold up other calls on the system. The players and the pool must stay alive until this
// returns.
void ZnslRunStreamPasses(CZnslSystem* s) {
    if (s == nullptr) return;
    CZnslStreamPlayer* players[4];
    CZnslStreamPool* pool;
    {
        std::lock_guard<std::recursive_mutex> lock(s->lock);
        std::copy(std::begin(s->players), std::end(s->players), players);
        pool = s->pool;
    }
    for (CZnslStreamPlayer* p : players)
        if (p != nullptr) StreamPlayerPasses(p);
    if (pool != nullptr) StreamPoolPasses(pool);
}

}  // namespace znsl
