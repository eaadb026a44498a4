// The bank player: short sounds out of wave banks in memory, through a pool
// of mixer voices, addressed by handles. Entry points only store requests;
// ZnslUpdateSystem carries them out and steps the voices.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "sound/znsl/Adpcm.h"
#include "sound/znsl/BankFormat.h"
#include "sound/znsl/SystemImpl.h"

namespace znsl {
namespace {

// A voice starts at StartRequested, waits in Delaying while its delay runs and reaches Playing
// when StepVoice starts the buffer. FadingLongest comes from the play-time limit, FadingEnd from a
// stop or a full instance or group limit. Both lead to Finished, and BankPlayerStepVoices returns
// such a voice to the pool in the same pass.
enum class VoiceState : uint8_t { Free, Delaying, StartRequested, Playing, FadingLongest, FadingEnd, Finished };

// kEntryHeld means the caller took a handle: the entry then outlives its voices until the handle
// is released. Without it the entry is freed as soon as the sound has no voices.
enum : uint32_t { kEntryPlaying = 1, kEntry3D = 0x20, kEntryHeld = 0x40, kEntryInUse = 0x80 };
// Set by the entry points and taken together by BankPlayerRunRequests. Two calls of the same kind
// between updates merge into one bit, and the last stored value wins.
enum : uint32_t {
    kPendVolume = 1, kPendPitch = 2, kPendPan = 4, kPendPosition = 8, kPendVelocity = 0x10, kPendDistances = 0x60,
    kPendStart = 0x4000, kPendStop = 0x8000,
};

std::atomic<uint32_t> g_soundSerial{0};

// Serials run from 1 to 0xFFFF. When the count wraps, the masked value is 0 and the loop takes the
// next one, so a handle built from a serial is never 0.
uint32_t NextSoundSerial() {
    for (;;) {
        const uint32_t s = (g_soundSerial.fetch_add(1) + 1) & 0xFFFF;
        if (s != 0) return s;
    }
}

}  // namespace

// One playing element of a sound. The voices sit in a fixed pool; those started by the same
// request are chained through nextOfSound from their BankEntry. ReleaseVoice resets the whole
// record, so each field's default is also its value in a free voice.
struct BankVoice {
    BankVoice* nextOfSound = nullptr;
    LinearRamp fade;
    uint32_t startTick = 0;
    uint32_t delay = 0, fadeIn = 0, release = 0, longest = 0;
    CZnslBuffer* buffer = nullptr;
    bool is3D = false;
    uint32_t bufferBytes = 0;
    BankElement element;
    // Memory stream of an element that loops from a non-zero start.
    uint32_t loopSource = 0;  // offset of the loop part inside the buffer
    uint32_t loopSize = 0;
    // Intro bytes still to be overwritten with loop data; at 0 the whole buffer is loop data and
    // StepMemoryStream has nothing left to do.
    uint32_t bytesLeft = 0;
    // Position in the loop cycle of the next byte to copy; it is taken modulo loopSize.
    uint32_t readPos = 0;
    uint32_t writePos = 0;
    uint32_t leadBytes = 0;
    bool memoryStream = false;
    // Element volume plus its random variation, in hundredths of a decibel and at most 0.
    // ApplyVolume adds it after the gains have been converted.
    int baseAttenuation = 0;
    int volume = 0;
    int panAttenuation = 0;
    int pan = 0;
    // Frequency factor with 12 fraction bits: 4096 plays at the element's own rate, 8192 at twice
    // that rate.
    uint32_t factor = 4096;
    bool looping = false;
    VoiceState state = VoiceState::Free;
    float handleVolume = 1.0f;
    float categoryGain = 1.0f;
    uint32_t key = 0;  // category, slot, sound, tag
    // Index of the owning BankEntry, or -1 for none; ReleaseVoice uses it to find the chain it
    // must unlink from.
    int entry = -1;
    int priority = 0;
    int group = 0;
    int category = 0, slot = 0, sound = 0;
    bool ducking = false, ducked = false;
    bool active = false;
    // True while StartEntry is still building the sound, so that stealing passes over a voice that
    // is part of it.
    bool busy = false;
};

// Points at the bank memory handed to ZnslSetBank without copying it. That memory must stay in
// place until the slot is cleared or replaced, or the player is destroyed.
struct BankSlotRec {
    const uint8_t* header = nullptr;
    size_t headerBytes = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    bool valid = false;
};

// A voiceLimit of 0 means no limit. voicesInUse goes up in StartEntry and down in ReleaseVoice,
// and has to match the number of active voices of this category.
struct BankCategory {
    int index = 0;
    int priorityOffset = 0;
    int voiceLimit = 0;
    int voicesInUse = 0;
    float volume = 1.0f;
    float playerVolume = 1.0f;
    BankSlotRec* slots = nullptr;
    int slotCount = 0;
};

// One started or waiting sound as the caller sees it through a handle. Setters change the stored
// request, so a change made before the start is already in the values StartEntry reads.
struct BankEntry {
    uint16_t index = 0;
    uint32_t handle = 0;
    uint32_t state = 0;
    uint32_t pending = 0;
    uint32_t stopFlags = 0, stopFade = 0;
    uint32_t flags = 0;
    ZnslSound3DParams request;
    float pan = 0.0f;
    BankVoice* voices = nullptr;
};

// The object and its arrays lie in one block of memory supplied by the caller. The lock guards all
// of it and is taken both by the entry points and by the two update functions.
struct CZnslBankPlayer {
    std::recursive_mutex lock;
    CZnslSystem* system = nullptr;
    ZnslBankPlayerParams params;
    BankVoice* voices = nullptr;
    BankCategory* categories = nullptr;
    BankEntry* entries = nullptr;
    uint16_t* freeList2D = nullptr;
    uint16_t* freeList3D = nullptr;
    int free2D = 0, free3D = 0;
    ZnslRandom random;
    float volume = 1.0f;

    uint32_t EntryCount() const { return params.handles2D + params.handles3D; }
};

namespace {

// The low half of the handle picks the entry, and comparing the whole handle then checks the
// serial. A handle from an earlier use of the same entry fails here, because its serial differs.
BankEntry* FindEntry(CZnslBankPlayer* p, uint32_t handle) {
    const uint32_t index = handle & 0xFFFF;
    if (index >= p->EntryCount()) return nullptr;
    BankEntry* e = &p->entries[index];
    if ((e->state & kEntryInUse) == 0 || e->handle != handle) return nullptr;
    return e;
}

// Clearing the handle and the in-use bit makes old handles stale. The index tells which list the
// entry belongs to: 2D entries come first, 3D entries follow from handles2D on. The entry must
// have no voices left.
void FreeEntry(CZnslBankPlayer* p, BankEntry* e) {
    e->state = 0;
    e->pending = 0;
    e->handle = 0;
    e->voices = nullptr;
    if (e->index < p->params.handles2D) p->freeList2D[p->free2D++] = e->index;
    else p->freeList3D[p->free3D++] = e->index;
}

// Returns a voice to the pool at once, without a fade. An inactive voice is skipped, so callers
// may run it over the whole pool. The entry is not freed here even when its last voice goes;
// BankPlayerStepVoices does that.
void ReleaseVoice(CZnslBankPlayer* p, BankVoice* v) {
    if (!v->active) return;
    if (v->buffer != nullptr) {
        v->buffer->Stop();
        p->system->device.ReleaseBuffer(v->buffer);
        v->buffer = nullptr;
    }
    // Balances the count added in StartEntry. The flag is set there after the buffer has been
    // built, so a voice whose build failed subtracts nothing.
    if (v->ducking) p->system->duckChange.fetch_sub(1);
    BankCategory& c = p->categories[v->category];
    --c.voicesInUse;
    // Unchain from its entry.
    if (v->entry >= 0) {
        BankEntry& e = p->entries[v->entry];
        // Walking the links themselves lets the first voice be removed like the others. This has
        // to come before the reset below, which clears nextOfSound.
        BankVoice** link = &e.voices;
        while (*link != nullptr && *link != v) link = &(*link)->nextOfSound;
        if (*link == v) *link = v->nextOfSound;
    }
    *v = BankVoice{};
}

int FreeVoices(CZnslBankPlayer* p) {
    int n = 0;
    for (uint32_t i = 0; i < p->params.voices; ++i) n += !p->voices[i].active;
    return n;
}

// Starts a fade to silence from the current gain.
void FadeOut(BankVoice* v, uint32_t ms, uint32_t tick) {
    // Evaluating right away brings fade.value to 0, which the next StepVoice needs to see in order
    // to stop the buffer.
    if (ms == 0) {
        v->fade.Jump(0.0f);
        v->fade.Evaluate(tick);
    } else {
        // Starts from the present value, so stopping a sound in the middle of its fade-in causes
        // no jump in loudness.
        v->fade.Set(v->fade.value, 0.0f, ms);
        v->fade.Evaluate(tick);
    }
    v->state = VoiceState::FadingEnd;
}

// Needs an evaluated fade and, for 2D voices, a current panAttenuation, so callers run those steps
// first.
void ApplyVolume(CZnslBankPlayer* p, BankVoice* v) {
    float g = v->fade.value * v->handleVolume * v->categoryGain * p->volume;
    if (v->ducked) g *= p->system->DuckGain();
    int vol = GainToVolume(g);
    // The gains multiply, but the two attenuations are hundredths of a decibel and add up. A gain
    // that converts to -600 with a base of -400 and a pan part of -100 gives -1100. A silent
    // result stays as it is, and the upper clamp keeps the sum from amplifying.
    if (vol > kVolumeSilent) vol = std::clamp(vol + v->baseAttenuation + v->panAttenuation, kVolumeSilent, 0);
    v->volume = vol;
    if (v->buffer != nullptr) v->buffer->SetVolume(vol);
}

// Stores the attenuation without sending it; the caller follows up with ApplyVolume. A 3D voice is
// placed by its position and ignores pan.
void ApplyPan(BankVoice* v, float pan) {
    if (v->is3D || v->buffer == nullptr) return;
    const PanValue pv = PanToMixer(pan);
    // The caller's pan and the element's own pan add up and can leave the mixer's range: 5000 +
    // 6000 is cut to 10000.
    v->pan = std::clamp(pv.pan + v->element.pan, -10000, 10000);
    v->panAttenuation = pv.attenuation;
    v->buffer->SetPan(v->pan);
}

void ApplyPitch(BankVoice* v, float pitch) {
    if (v->buffer == nullptr) return;
    // Both factors have 12 fraction bits, so the product is shifted back by 12: 8192 x 2048 >> 12
    // = 4096, twice the rate times half the rate.
    const uint32_t base = static_cast<uint32_t>(v->factor) * static_cast<uint32_t>(PitchToFactor(pitch)) >> 12;
    const uint32_t hz = ScaledRate(v->element.sampleRate, base);
    v->buffer->SetFrequency(std::clamp<uint32_t>(hz, 100, 200000));
}

void Apply3D(CZnslBankPlayer* p, BankVoice* v, const BankEntry& e, const BankSound& s) {
    if (!v->is3D || v->buffer == nullptr) return;
    const float factor = p->system->listener.distanceFactor;
    // A distance of 0 or below in the request means the bank's own value is used.
    float minD = e.request.minDistance > 0 ? e.request.minDistance : s.minDistance;
    float maxD = e.request.maxDistance > 0 ? e.request.maxDistance : s.maxDistance;
    if (!(minD > 0)) minD = 1.0f;
    // Written as a negated comparison so that a NaN is replaced as well. A minimum of 5 with a
    // maximum of 3 becomes 5 and 5.
    if (!(maxD >= minD)) maxD = minD;
    // The mixer's z axis points the other way, so position and velocity both change the sign of z;
    // flipping one alone would reverse the motion along that axis.
    const Vec3 pos{e.request.position[0], e.request.position[1], -e.request.position[2]};
    const Vec3 vel{e.request.velocity[0], e.request.velocity[1], -e.request.velocity[2]};
    v->buffer->Set3D(pos, vel, minD / factor, maxD / factor, true);
}

// Copies the whole PCM of an element (decoding ADPCM) to dest.
bool FillPcm(const BankElement& el, const uint8_t* data, size_t dataBytes, uint8_t* dest, uint32_t pcmBytes) {
    // The caller provides room for pcmBytes, which is length times block align. For plain PCM this
    // equals the stored size that ZnslCheckBank found to lie inside the data block.
    const uint8_t* src = data + el.dataOffset;
    if (el.adpcm) {
        const uint32_t frames = ZnslDecodeImaAdpcm(src, dataBytes - el.dataOffset, el.channels, el.samplesPerBlock,
                                                   el.length, reinterpret_cast<int16_t*>(dest));
        // A short decode counts as a failure, so the voice is not started with part of its
        // samples.
        return frames == el.length;
    }
    std::memcpy(dest, src, pcmBytes);
    return true;
}

// Builds and fills the mixer buffer of one element.
bool BuildVoiceBuffer(CZnslBankPlayer* p, BankVoice* v, const BankSlotRec& slot) {
    const BankElement& el = v->element;
    const uint16_t bits = (el.sixteenBit || el.adpcm) ? 16 : 8;
    uint32_t mask = el.channelMask;
    if (el.channels > 2 && mask == 0) mask = DefaultChannelMask(static_cast<uint16_t>(el.channels));
    const WaveFormat fmt = MakeWaveFormat(el.sampleRate, static_cast<uint16_t>(el.channels), bits, mask);
    const uint32_t align = fmt.blockAlign;
    const uint64_t d64 = static_cast<uint64_t>(el.length) * align;
    // The size is computed in 64 bits and limited to 32 MiB, so the narrowing below loses nothing.
    if (d64 > (32u << 20)) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(d64);
    const uint32_t minMs = v->is3D ? 120 : 60;
    // Rounds up to whole frames: 60 ms at 11025 Hz is 661.5 frames and becomes 662. A one-shot
    // sound below this size gets a longer buffer, while a loop is refused, since padding would be
    // heard on each pass.
    const uint64_t minFrames = (static_cast<uint64_t>(el.sampleRate) * minMs + 999) / 1000;
    const uint32_t minBytes = static_cast<uint32_t>(minFrames * align);
    const bool loop = (el.flags & kElementLoop) != 0;
    const bool memStream = loop && el.loopStart > 0;
    uint32_t lead = 0, size = dataBytes;
    if (memStream) {
        const uint32_t loopBytes = el.loopStart * align;
        const uint32_t period = dataBytes - loopBytes;
        // The lead makes the buffer a whole number of loop periods. With 1000 bytes of data and a
        // loop start at byte 700, the period is 300, the lead 200 and the size 1200. The loop can
        // then run around the buffer end without a break in its cycle.
        lead = dataBytes % period == 0 ? 0 : period - dataBytes % period;
        size = dataBytes + lead;
        if (size < minBytes) return false;
    } else if (loop) {
        if (size < minBytes) return false;
    } else {
        size = std::max(size, minBytes);
    }
    BufferDesc desc;
    desc.format = fmt;
    desc.bytes = size;
    desc.flags = kBufGlobalFocus | kBufCtrlFrequency | kBufCtrlVolume |
                 (v->is3D ? static_cast<uint32_t>(kBufCtrl3D | kBufMute3DAtMax) : static_cast<uint32_t>(kBufCtrlPan)) | (memStream ? static_cast<uint32_t>(kBufCurrentPosition2) : 0u);
    v->buffer = p->system->device.CreateBuffer(desc);
    if (v->buffer == nullptr) return false;
    uint8_t* base = nullptr;
    uint32_t n = 0;
    if (v->buffer->Lock(0, size, &base, &n, nullptr, nullptr) != kMixOk || n != size) return false;
    // The data goes behind the lead, which is 0 for all but memory streams.
    if (!FillPcm(el, slot.data, slot.dataBytes, base + lead, dataBytes)) return false;
    if (memStream) {
        const uint32_t loopBytes = el.loopStart * align;
        const uint32_t period = dataBytes - loopBytes;
        std::memcpy(base, base + lead + loopBytes, lead);  // the lead: first bytes of the loop part
        v->memoryStream = true;
        v->loopSource = lead + loopBytes;
        v->loopSize = period;
        // Playback begins behind the lead, at the intro. In the example above, the intro fills
        // bytes 200 to 899 and the loop part 900 to 1199. After the wrap, bytes 0 to 199 already
        // hold the start of the loop, so byte 200 must get loop byte 200: both positions start at
        // the lead, and the 700 intro bytes remain to be replaced.
        v->readPos = lead;
        v->writePos = lead;
        v->bytesLeft = loopBytes;
        v->leadBytes = lead;
        v->buffer->SetCurrentPosition(lead);
    }
    v->buffer->Unlock();
    v->bufferBytes = size;
    v->looping = loop;
    return true;
}

// Writes the next loop bytes over the part of the buffer the play cursor has left.
void StepMemoryStream(BankVoice* v) {
    if (!v->memoryStream || v->bytesLeft == 0 || v->buffer == nullptr) return;
    uint32_t play = 0, write = 0;
    v->buffer->GetCurrentPosition(&play, &write);
    const uint32_t size = v->bufferBytes;
    // Nothing while the write position lies between the play and the write cursor.
    const uint32_t fromPlay = (v->writePos + size - play) % size;
    // Distance from the play to the write cursor, counted around the buffer end. The mixer may
    // already have taken these bytes, so they are not written.
    const uint32_t guard = (write + size - play) % size;
    if (fromPlay < guard) return;
    uint32_t room = (play + size - v->writePos) % size;
    // Stops where the intro ended, so the loop part that serves as the source is not overwritten.
    room = std::min(room, v->bytesLeft);
    if (room == 0) return;
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (v->buffer->Lock(0, size, &p1, &n1, &p2, &n2) != kMixOk) return;
    for (uint32_t i = 0; i < room; ++i) {
        // Source and target lie in the same buffer. The target may wrap at the buffer end, while
        // the source wraps inside the loop part, which is why each index has its own modulus.
        p1[(v->writePos + i) % size] = p1[v->loopSource + (v->readPos + i) % v->loopSize];
    }
    v->buffer->Unlock();
    v->writePos = (v->writePos + room) % size;
    v->readPos = (v->readPos + room) % v->loopSize;
    v->bytesLeft -= room;
}

// A lost buffer: a memory stream is refilled with the loop part from its start, others as at their start.
void RefillLost(CZnslBankPlayer* p, BankVoice* v) {
    v->buffer->Restore();
    uint8_t* base = nullptr;
    uint32_t n = 0;
    if (v->buffer->Lock(0, v->bufferBytes, &base, &n, nullptr, nullptr) != kMixOk) return;
    const BankSlotRec& slot = p->categories[v->category].slots[v->slot];
    const uint32_t dataBytes = v->element.length * v->buffer->Format().blockAlign;
    if (v->memoryStream) {
        // The loss cleared the buffer, so the loop part comes from the bank's data again: the
        // whole data behind the lead, its last bytes (the loop part) ending the buffer, and
        // every earlier byte the loop byte of its place in the cycle (the size is a multiple
        // of the loop part).
        if (slot.valid && FillPcm(v->element, slot.data, slot.dataBytes, base + v->leadBytes, dataBytes)) {
            for (uint32_t i = 0; i < v->loopSource; ++i) base[i] = base[v->loopSource + i % v->loopSize];
        }
        // The buffer now holds loop data throughout, so there is no intro left to replace.
        v->bytesLeft = 0;
    } else if (slot.valid) {
        FillPcm(v->element, slot.data, slot.dataBytes, base, dataBytes);
    }
    v->buffer->Unlock();
}

// kStopAtOnce takes precedence over kStopWithFade, and with neither the voice uses the release
// time drawn at its start. The voices stay in the chain; StepVoice finishes them once they are
// silent.
void StopEntryVoices(CZnslBankPlayer* p, BankEntry& e, uint32_t flags, uint32_t fade, uint32_t tick) {
    for (BankVoice* v = e.voices; v != nullptr; v = v->nextOfSound) {
        if ((flags & kStopAtOnce) != 0) FadeOut(v, 0, tick);
        else if ((flags & kStopWithFade) != 0) FadeOut(v, fade, tick);
        else FadeOut(v, v->release, tick);
        ApplyVolume(p, v);
    }
}

// Turns a stored request into playing voices. The checks run from bank lookup through instance and
// group limits to the category limit and the pool, and buffers are built last. On false the entry
// has no voices, though sounds faded or released to make room are not brought back.
bool StartEntry(CZnslBankPlayer* p, BankEntry& e, uint32_t tick) {
    const ZnslSound3DParams& r = e.request;
    const bool is3D = (e.state & kEntry3D) != 0;
    if (r.category >= p->params.categories || r.slot >= p->params.slotsPerCategory) return false;
    BankCategory& cat = p->categories[r.category];
    const BankSlotRec& slot = cat.slots[r.slot];
    if (!slot.valid || r.sound >= BankSoundCount(slot.header)) return false;
    BankSound snd;
    if (!ReadBankSound(slot.header, r.sound, &snd)) return false;
    const bool refuse = (snd.flags & kSoundRefuseAtLimit) != 0;
    // Instance limit and exclusive group.
    auto limitCheck = [&](auto same, int limit) {
        // A limit of 0 means none. Voices in FadingEnd do not count, so the tail of a stopped
        // sound does not block a new start. At the limit the new sound is refused if its flag says
        // so; otherwise the matching voices fade with their own release times.
        if (limit == 0) return true;
        int n = 0;
        for (uint32_t i = 0; i < p->params.voices; ++i) {
            BankVoice& v = p->voices[i];
            if (v.active && v.state != VoiceState::FadingEnd && same(v)) ++n;
        }
        if (n < limit) return true;
        if (refuse) return false;
        for (uint32_t i = 0; i < p->params.voices; ++i) {
            BankVoice& v = p->voices[i];
            if (v.active && v.state != VoiceState::FadingEnd && same(v)) FadeOut(&v, v.release, tick);
        }
        return true;
    };
    if (!limitCheck([&](const BankVoice& v) { return v.category == r.category && v.slot == r.slot && v.sound == r.sound; },
                    snd.instanceLimit))
        return false;
    // Group 0 means the sound belongs to no group. Groups are compared within one category and
    // slot, so equal numbers in two banks do not affect each other.
    if (snd.group != 0 &&
        !limitCheck([&](const BankVoice& v) { return v.category == r.category && v.slot == r.slot && v.group == snd.group; },
                    snd.groupLimit))
        return false;
    // Priority and the category's voice limit.
    const int priority = snd.priority + BankPriority(slot.header) + cat.priorityOffset;
    while (cat.voiceLimit != 0 && cat.voicesInUse >= cat.voiceLimit) {
        BankVoice* lowest = nullptr;
        for (uint32_t i = 0; i < p->params.voices; ++i) {
            BankVoice& v = p->voices[i];
            if (v.active && v.category == r.category && (lowest == nullptr || v.priority < lowest->priority)) lowest = &v;
        }
        // On equal priority the newcomer replaces the old voice unless its sound has the refuse
        // flag. With the lowest voice at 50, a sound at 50 gets in without the flag, and one at 49
        // is refused either way.
        if (lowest == nullptr || priority < lowest->priority || (refuse && priority == lowest->priority)) return false;
        ReleaseVoice(p, lowest);
    }
    // Elements.
    int chosen[256];
    // elementCount comes from one byte, so at most 255 indices are stored.
    int count = 0;
    if ((snd.flags & kSoundRandomGroups) != 0) {
        if (snd.randomGroups > 0) {
            // Draws one group number and plays each element carrying it. A group that no element
            // carries leaves count at 0, and the sound does not start.
            const int k = p->random.Int(0, snd.randomGroups - 1);
            for (int i = 0; i < snd.elementCount; ++i)
                if (ReadBankElement(snd.elements + i * kElementBytes).randomGroup == k) chosen[count++] = i;
        } else {
            // Without groups a single element is drawn from the whole list.
            chosen[count++] = p->random.Int(0, snd.elementCount - 1);
        }
    } else {
        for (int i = 0; i < snd.elementCount; ++i) chosen[count++] = i;
    }
    if (count == 0) return false;
    // Steal when the pool is short.
    while (FreeVoices(p) < count) {
        BankVoice* victim = nullptr;
        const int threshold = priority + (refuse ? 1 : 0);
        for (uint32_t i = 0; i < p->params.voices; ++i) {
            BankVoice& v = p->voices[i];
            if (v.active && !v.busy && v.priority <= threshold && (victim == nullptr || v.priority < victim->priority))
                victim = &v;
        }
        if (victim == nullptr) return false;
        ReleaseVoice(p, victim);
    }
    // Take the voices and build their buffers.
    BankVoice* chain = nullptr;
    bool ok = true;
    for (int c = 0; c < count; ++c) {
        BankVoice* v = nullptr;
        for (uint32_t i = 0; i < p->params.voices && v == nullptr; ++i)
            if (!p->voices[i].active) v = &p->voices[i];
        *v = BankVoice{};
        v->active = true;
        v->busy = true;
        v->is3D = is3D;
        v->element = ReadBankElement(snd.elements + chosen[c] * kElementBytes);
        v->category = r.category;
        v->slot = r.slot;
        v->sound = r.sound;
        v->key = static_cast<uint32_t>(r.category) | r.slot << 8 | r.sound << 16 | static_cast<uint32_t>(r.userTag) << 24;
        v->entry = e.index;
        v->priority = priority;
        v->group = snd.group;
        v->handleVolume = r.volume;
        v->categoryGain = cat.volume * cat.playerVolume;
        // Counted before the buffer exists, because ReleaseVoice subtracts for each active voice,
        // including one whose build failed.
        ++cat.voicesInUse;
        v->nextOfSound = chain;
        chain = v;
        // The entry is updated for each voice, so the cleanup after a failed build finds all
        // voices taken so far.
        e.voices = chain;
        if (!BuildVoiceBuffer(p, v, slot)) {
            ok = false;
            break;
        }
        // Variation.
        const BankElement& el = v->element;
        const bool shared = (el.flags & kElementSharedRandom) != 0;
        // With the shared flag one draw drives both volume and pitch, so the louder variants of
        // the element are also the higher ones. Without it each gets its own draw.
        const double rShared = shared ? p->random.Fraction() : 0.0;
        int base = el.volume;
        if (el.volumeVariation > 1.0f) {
            const double x = shared ? 1.0 + (el.volumeVariation - 1.0) * rShared : p->random.Range(1.0, el.volumeVariation);
            // Converts the gain factor x to hundredths of a decibel: x = 2 adds 602, so an element
            // volume of -1000 becomes -398.
            base += static_cast<int>(std::trunc(2000.0 * std::log10(x)));
        }
        v->baseAttenuation = std::min(base, 0);
        v->factor = el.frequencyFactor;
        if (el.pitchVariation > 0.0f) {
            // The variation counts in octaves, so a draw of 1.0 doubles the factor from 4096 to
            // 8192.
            const double oct = shared ? rShared * el.pitchVariation : p->random.Range(0.0, el.pitchVariation);
            v->factor = static_cast<uint32_t>(std::trunc(v->factor * std::exp2(oct)));
        }
        v->delay = el.delay + (el.delayExtra != 0 ? static_cast<uint32_t>(p->random.Int(0, el.delayExtra)) : 0u);
        v->fadeIn = snd.fadeIn + (snd.fadeInExtra != 0 ? static_cast<uint32_t>(p->random.Int(0, snd.fadeInExtra)) : 0u);
        v->release =
            snd.release + (snd.releaseExtra != 0 ? static_cast<uint32_t>(p->random.Int(0, snd.releaseExtra)) : 0u);
        // A longest time of 0 means no limit, and the random extra is then left out so that it
        // cannot create one.
        v->longest =
            snd.longest == 0 ? 0 : snd.longest + (snd.longestExtra != 0 ? static_cast<uint32_t>(p->random.Int(0, snd.longestExtra)) : 0u);
        if (v->fadeIn != 0) v->fade.Set(0.0f, 1.0f, v->fadeIn);
        else v->fade.Jump(1.0f);
        v->state = VoiceState::StartRequested;
        v->startTick = tick;
        v->ducking = (e.flags & kPlayDucking) != 0;
        v->ducked = (e.flags & kPlayDucked) != 0;
        // Nothing after this point in the loop can fail, so the count and the voice's flag stay in
        // step until ReleaseVoice.
        if (v->ducking) p->system->duckChange.fetch_add(1);
        ApplyPitch(v, r.pitch);
        // Pan and fade come before ApplyVolume, which reads panAttenuation and fade.value. The
        // buffer thus has its proper volume before StepVoice plays it.
        ApplyPan(v, e.pan);
        Apply3D(p, v, e, snd);
        v->fade.Evaluate(tick);
        ApplyVolume(p, v);
    }
    for (BankVoice* v = chain; v != nullptr; v = v->nextOfSound) v->busy = false;
    if (!ok) {
        while (e.voices != nullptr) ReleaseVoice(p, e.voices);
        return false;
    }
    return true;
}

void StepVoice(CZnslBankPlayer* p, BankVoice* v, uint32_t tick) {
    if (v->state == VoiceState::StartRequested || v->state == VoiceState::Delaying) {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ticks.
        if (tick - v->startTick < v->delay) {
            v->state = VoiceState::Delaying;
            return;
        }
        if ((v->buffer->Status() & CZnslBuffer::kLost) != 0) RefillLost(p, v);
        // Restarting the clock here makes the longest time count from the first audible moment,
        // without the delay.
        v->startTick = tick;
        v->fade.Evaluate(tick);
        ApplyVolume(p, v);
        v->buffer->Play(v->looping);
        v->state = VoiceState::Playing;
        return;
    }
    const uint32_t status = v->buffer->Status();
    if ((status & CZnslBuffer::kLost) != 0) {
        RefillLost(p, v);
        v->buffer->Play(v->looping);
        return;
    }
    // Catches a one-shot sound that has reached its end. It also ends a voice that was stopped
    // before its buffer was ever played.
    if ((status & CZnslBuffer::kPlaying) == 0) {
        v->state = VoiceState::Finished;
        return;
    }
    StepMemoryStream(v);
    // Applies to Playing alone, so a voice already fading keeps its fade.
    if (v->state == VoiceState::Playing && v->longest != 0 && tick - v->startTick >= v->longest) {
        v->fade.Set(v->fade.value, 0.0f, v->release);
        v->state = VoiceState::FadingLongest;
    }
    const bool changed = v->fade.Evaluate(tick);
    if ((v->state == VoiceState::FadingEnd || v->state == VoiceState::FadingLongest) && !v->fade.Running() &&
        v->fade.value < 0.00001f) {
        v->buffer->Stop();
        v->state = VoiceState::Finished;
        return;
    }
    // A ducked voice is refreshed on each step, since the system's duck gain can move while the
    // voice's own fade stands still.
    if (changed || v->ducked) ApplyVolume(p, v);
}

}  // namespace

// Carries out what the entry points stored. For each entry the start comes first, so a stop or a
// change in the same update finds the new voices.
void BankPlayerRunRequests(CZnslBankPlayer* p, uint32_t tick) {
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    for (uint32_t i = 0; i < p->EntryCount(); ++i) {
        BankEntry& e = p->entries[i];
        if ((e.state & kEntryInUse) == 0 || e.pending == 0) continue;
        const uint32_t pending = e.pending;
        // Cleared before the work, which uses the local copy; each request is carried out once,
        // and a start that fails is not tried again.
        e.pending = 0;
        if ((pending & kPendStart) != 0) {
            if (!StartEntry(p, e, tick)) {
                e.voices = nullptr;
            }
        }
        if ((pending & kPendStop) != 0) StopEntryVoices(p, e, e.stopFlags, e.stopFade, tick);
        for (BankVoice* v = e.voices; v != nullptr; v = v->nextOfSound) {
            if ((pending & kPendVolume) != 0) {
                v->handleVolume = e.request.volume;
                ApplyVolume(p, v);
            }
            if ((pending & kPendPitch) != 0) ApplyPitch(v, e.request.pitch);
            if ((pending & kPendPan) != 0) {
                ApplyPan(v, e.pan);
                ApplyVolume(p, v);
            }
            if ((pending & (kPendPosition | kPendVelocity | kPendDistances)) != 0) {
                // Looks the sound up again because Apply3D needs the bank's distances as a
                // fallback. The voice's slot still holds the same bank, since replacing or
                // clearing it releases the voices first.
                const BankSlotRec& slot = p->categories[v->category].slots[v->slot];
                BankSound snd;
                if (slot.valid && ReadBankSound(slot.header, v->sound, &snd)) Apply3D(p, v, e, snd);
            }
        }
        if (e.voices != nullptr) e.state |= kEntryPlaying;
    }
}

// Steps the voices first and the entries second, so an entry whose last voice ends in this pass is
// freed in the same pass.
void BankPlayerStepVoices(CZnslBankPlayer* p, uint32_t tick) {
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    for (uint32_t i = 0; i < p->params.voices; ++i) {
        BankVoice& v = p->voices[i];
        if (!v.active) continue;
        StepVoice(p, &v, tick);
        // The other branch reaches voices still in their delay, for which StepVoice returns before
        // it sets a volume.
        if (v.state == VoiceState::Finished) ReleaseVoice(p, &v);
        else if (p->system->duckChanged && v.ducked) ApplyVolume(p, &v);
    }
    for (uint32_t i = 0; i < p->EntryCount(); ++i) {
        BankEntry& e = p->entries[i];
        // An entry with a waiting start has no voices yet and would otherwise be taken for a
        // finished sound and freed before it was heard.
        if ((e.state & kEntryInUse) == 0 || (e.pending & kPendStart) != 0) continue;
        if (e.voices == nullptr) {
            e.state &= ~kEntryPlaying;
            if ((e.state & kEntryHeld) == 0) FreeEntry(p, &e);
        }
    }
}

// ---- entry points ----

size_t ZnslGetBankPlayerWorkSize(const ZnslBankPlayerParams* params) {
    if (params == nullptr) return 0;
    const size_t handles = params->handles2D + params->handles3D;
    // These sums must follow the layout in ZnslCreateBankPlayer term by term. Each part is rounded
    // to 16 bytes, so the next one starts aligned. Both free lists have room for all handles
    // rounded up to a multiple of 4: 10 handles give 2 x 12 indices, or 48 bytes.
    return Round16(sizeof(CZnslBankPlayer)) + Round16(params->voices * sizeof(BankVoice)) +
           Round16(params->categories * sizeof(BankCategory)) +
           Round16(static_cast<size_t>(params->categories) * params->slotsPerCategory * sizeof(BankSlotRec)) +
           Round16(handles * sizeof(BankEntry)) + Round16(2 * ((handles + 3) & ~size_t{3}) * sizeof(uint16_t));
}

int ZnslCreateBankPlayer(CZnslBankPlayer** out, CZnslSystem* system, const ZnslBankPlayerParams* params,
                         void* memory, size_t size) {
    if (out == nullptr || system == nullptr || params == nullptr || memory == nullptr) return kZnslBadArgument;
    const ZnslBankPlayerParams& pr = *params;
    // Each handle count is limited on its own as well as in the sum, so two huge values cannot
    // wrap around to a small total.
    if (pr.categories < 1 || pr.categories > 64 || pr.slotsPerCategory < 1 || pr.slotsPerCategory > 16 ||
        pr.voices < 1 || pr.voices > 128 || pr.handles2D > 240 || pr.handles3D > 240 ||
        pr.handles2D + pr.handles3D < 1 || pr.handles2D + pr.handles3D > 240)
        return kZnslBadArgument;
    if (size < ZnslGetBankPlayerWorkSize(params) || reinterpret_cast<uintptr_t>(memory) % 16 != 0)
        return kZnslBadArgument;
    if (!system->open) return kZnslDeviceFailed;
    auto* bytes = static_cast<uint8_t*>(memory);
    // Built in place in the caller's memory, which is not freed by the player and must remain
    // until ZnslDestroyBankPlayer has returned.
    auto* p = new (bytes) CZnslBankPlayer();
    bytes += Round16(sizeof(CZnslBankPlayer));
    p->system = system;
    p->params = pr;
    p->voices = reinterpret_cast<BankVoice*>(bytes);
    for (uint32_t i = 0; i < pr.voices; ++i) new (&p->voices[i]) BankVoice();
    bytes += Round16(pr.voices * sizeof(BankVoice));
    p->categories = reinterpret_cast<BankCategory*>(bytes);
    bytes += Round16(pr.categories * sizeof(BankCategory));
    auto* slots = reinterpret_cast<BankSlotRec*>(bytes);
    bytes += Round16(static_cast<size_t>(pr.categories) * pr.slotsPerCategory * sizeof(BankSlotRec));
    for (uint32_t c = 0; c < pr.categories; ++c) {
        BankCategory* cat = new (&p->categories[c]) BankCategory();
        cat->index = static_cast<int>(c);
        cat->slots = slots + c * pr.slotsPerCategory;
        cat->slotCount = static_cast<int>(pr.slotsPerCategory);
        for (uint32_t s = 0; s < pr.slotsPerCategory; ++s) new (&cat->slots[s]) BankSlotRec();
    }
    const uint32_t handles = pr.handles2D + pr.handles3D;
    p->entries = reinterpret_cast<BankEntry*>(bytes);
    bytes += Round16(handles * sizeof(BankEntry));
    p->freeList2D = reinterpret_cast<uint16_t*>(bytes);
    p->freeList3D = p->freeList2D + ((handles + 3) & ~3u);
    for (uint32_t i = 0; i < handles; ++i) {
        BankEntry* e = new (&p->entries[i]) BankEntry();
        e->index = static_cast<uint16_t>(i);
    }
    // Lowest index on top of each free list.
    for (int i = static_cast<int>(pr.handles2D) - 1; i >= 0; --i) p->freeList2D[p->free2D++] = static_cast<uint16_t>(i);
    // 3D entries take the indices from handles2D up, the split by which FreeEntry picks the list.
    for (int i = static_cast<int>(handles) - 1; i >= static_cast<int>(pr.handles2D); --i)
        p->freeList3D[p->free3D++] = static_cast<uint16_t>(i);
    // Attaching comes last, so the system gets to see a player whose arrays and lists are
    // complete.
    const int r = AttachBankPlayer(system, p);
    if (r < 0) {
        p->~CZnslBankPlayer();
        return r == kZnslNoDevice ? kZnslDeviceFailed : r;
    }
    *out = p;
    return kZnslOk;
}

void ZnslDestroyBankPlayer(CZnslBankPlayer* p) {
    if (p == nullptr) return;
    // The player leaves the system before its voices go, so an update does not meet it half taken
    // down.
    DetachBankPlayer(p->system, p);
    {
        // The inner block releases the lock before the destructor runs, because the mutex is a
        // member of the object being destroyed.
        std::lock_guard<std::recursive_mutex> lock(p->lock);
        for (uint32_t i = 0; i < p->params.voices; ++i) ReleaseVoice(p, &p->voices[i]);
    }
    p->~CZnslBankPlayer();
}

namespace {

// Releases without a fade, since a voice reads its bank again for a lost buffer or new distances
// and must not outlive the slot's contents.
void StopSlotVoices(CZnslBankPlayer* p, int category, int slot) {
    for (uint32_t i = 0; i < p->params.voices; ++i) {
        BankVoice& v = p->voices[i];
        if (v.active && v.category == category && v.slot == slot) ReleaseVoice(p, &v);
    }
}

}  // namespace

int ZnslSetBank(CZnslBankPlayer* p, int category, int slot, const void* header, size_t headerBytes, const void* data,
                size_t dataBytes) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    if (category < 0 || category >= static_cast<int>(p->params.categories) || slot < 0 ||
        slot >= static_cast<int>(p->params.slotsPerCategory))
        return kZnslBadArgument;
    std::string why;
    // The check comes before the running voices are touched, so a refused bank leaves the old one
    // in place and playing.
    if (ZnslCheckBank(header, headerBytes, data, dataBytes, &why) != 0) {
        PushDiagnostic(kZnslBadArgument, p, "%s", why.c_str());
        return kZnslBadArgument;
    }
    StopSlotVoices(p, category, slot);
    BankSlotRec& s = p->categories[category].slots[slot];
    s = {static_cast<const uint8_t*>(header), headerBytes, static_cast<const uint8_t*>(data), dataBytes, true};
    return kZnslOk;
}

int ZnslGetBank(CZnslBankPlayer* p, int category, int slot, const void** header, const void** data) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    if (category < 0 || category >= static_cast<int>(p->params.categories) || slot < 0 ||
        slot >= static_cast<int>(p->params.slotsPerCategory))
        return kZnslBadArgument;
    const BankSlotRec& s = p->categories[category].slots[slot];
    // An empty slot is no error: it gives null pointers and kZnslOk. Either output may be null if
    // it is not wanted.
    if (header != nullptr) *header = s.valid ? s.header : nullptr;
    if (data != nullptr) *data = s.valid ? s.data : nullptr;
    return kZnslOk;
}

int ZnslClearBank(CZnslBankPlayer* p, int category, int slot) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    if (category < 0 || category >= static_cast<int>(p->params.categories) || slot < 0 ||
        slot >= static_cast<int>(p->params.slotsPerCategory))
        return kZnslBadArgument;
    StopSlotVoices(p, category, slot);
    // Starts still waiting for this slot fail in StartEntry, which finds it no longer valid.
    p->categories[category].slots[slot] = BankSlotRec{};
    return kZnslOk;
}

namespace {

// Takes a free entry and stores the request in it. Success means that the request was accepted; a
// missing bank or a reached limit shows up at the next update, after which the status reads 0.
int TakeEntry(CZnslBankPlayer* p, bool is3D, uint32_t flags, const ZnslSound3DParams& request, float pan,
              uint32_t* outHandle) {
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    int& count = is3D ? p->free3D : p->free2D;
    uint16_t* list = is3D ? p->freeList3D : p->freeList2D;
    if (count == 0) return kZnslNoHandle;
    BankEntry& e = p->entries[list[--count]];
    // Serial 5 with entry 3 gives the handle 0x00050003. FindEntry relies on this split.
    e.handle = NextSoundSerial() << 16 | e.index;
    // Without outHandle nobody can refer to the sound later, so the entry is not held and goes
    // back to its list when the sound ends.
    e.state = kEntryInUse | (is3D ? kEntry3D : 0u) | (outHandle != nullptr ? kEntryHeld : 0u);
    e.pending = kPendStart;
    e.flags = flags;
    e.request = request;
    e.pan = pan;
    e.voices = nullptr;
    if (outHandle != nullptr) *outHandle = e.handle;
    return kZnslOk;
}

}  // namespace

int ZnslPlaySound(CZnslBankPlayer* p, uint32_t flags, const ZnslSoundParams* params, uint32_t* outHandle) {
    if (p == nullptr || params == nullptr) return kZnslBadArgument;
    // The negated range test also refuses NaN, for which both comparisons are false. Category,
    // slot and sound are left to StartEntry, since banks may change before the next update.
    if (!(params->volume >= 0.0f && params->volume <= 1.0f) || !std::isfinite(params->pitch) ||
        !std::isfinite(params->pan))
        return kZnslBadArgument;
    ZnslSound3DParams r;
    r.category = params->category;
    r.slot = params->slot;
    r.sound = params->sound;
    r.userTag = params->userTag;
    r.volume = params->volume;
    r.pitch = params->pitch;
    return TakeEntry(p, false, flags, r, params->pan, outHandle);
}

int ZnslPlaySound3D(CZnslBankPlayer* p, uint32_t flags, const ZnslSound3DParams* params, uint32_t* outHandle) {
    if (p == nullptr || params == nullptr) return kZnslBadArgument;
    if (!(params->volume >= 0.0f && params->volume <= 1.0f) || !std::isfinite(params->pitch)) return kZnslBadArgument;
    for (float f : params->position)
        if (!std::isfinite(f)) return kZnslBadArgument;
    // A 3D sound has no pan of its own, so 0 is passed and ApplyPan leaves the voice alone.
    return TakeEntry(p, true, flags, *params, 0.0f, outHandle);
}

int ZnslStopSound(CZnslBankPlayer* p, uint32_t handle, uint32_t flags, uint32_t fadeMs) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    // A held entry stays in use after its start is dropped, so the caller's handle remains good
    // until it is released.
    if ((e->pending & kPendStart) != 0 && e->voices == nullptr) {
        // Never started: drop the start.
        e->pending &= ~kPendStart;
        if ((e->state & kEntryHeld) == 0) FreeEntry(p, e);
        return kZnslOk;
    }
    e->pending |= kPendStop;
    // A second stop before the next update replaces the flags and the fade time of the first.
    e->stopFlags = flags;
    e->stopFade = fadeMs;
    return kZnslOk;
}

int ZnslSetSoundVolume(CZnslBankPlayer* p, uint32_t handle, float volume) {
    if (p == nullptr) return kZnslBadArgument;
    if (!(volume >= 0.0f && volume <= 1.0f)) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    e->request.volume = volume;
    e->pending |= kPendVolume;
    return kZnslOk;
}

int ZnslSetSoundPitch(CZnslBankPlayer* p, uint32_t handle, float pitch) {
    if (p == nullptr || !std::isfinite(pitch)) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    e->request.pitch = pitch;
    e->pending |= kPendPitch;
    return kZnslOk;
}

int ZnslSetSoundPan(CZnslBankPlayer* p, uint32_t handle, float pan) {
    if (p == nullptr || !std::isfinite(pan)) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    e->pan = pan;
    e->pending |= kPendPan;
    return kZnslOk;
}

int ZnslSetSound3D(CZnslBankPlayer* p, uint32_t handle, const ZnslSound3DParams* rec, uint32_t mask) {
    if (p == nullptr || rec == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    // Only the parts named in the mask are copied; the others keep their earlier values. Distances
    // of 0 switch back to those of the bank.
    if ((mask & kSet3DPosition) != 0) std::copy(std::begin(rec->position), std::end(rec->position), e->request.position);
    if ((mask & kSet3DVelocity) != 0) std::copy(std::begin(rec->velocity), std::end(rec->velocity), e->request.velocity);
    if ((mask & kSet3DDistances) != 0) {
        e->request.minDistance = rec->minDistance;
        e->request.maxDistance = rec->maxDistance;
    }
    e->pending |= (mask & kSet3DPosition ? kPendPosition : 0u) | (mask & kSet3DVelocity ? kPendVelocity : 0u) |
                  (mask & kSet3DDistances ? kPendDistances : 0u);
    return kZnslOk;
}

// Gives up the handle, not the sound: voices play on, and BankPlayerStepVoices frees the entry
// when they end. It is freed here when there is neither a voice nor a waiting start, as after a
// finished sound.
int ZnslReleaseSoundHandle(CZnslBankPlayer* p, uint32_t handle) {
    if (p == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    e->state &= ~kEntryHeld;
    if (e->voices == nullptr && (e->pending & kPendStart) == 0) FreeEntry(p, e);
    return kZnslOk;
}

int ZnslGetSoundStatus(CZnslBankPlayer* p, uint32_t handle, uint32_t* out) {
    if (p == nullptr || out == nullptr) return kZnslBadArgument;
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    BankEntry* e = FindEntry(p, handle);
    if (e == nullptr) return kZnslStaleHandle;
    // 3 means the start still waits for an update, 1 that the sound has voices, including those in
    // their delay or fading, and 0 that it has ended or could not start.
    if ((e->pending & kPendStart) != 0) *out = 3;
    else *out = e->voices != nullptr ? 1u : 0u;
    return kZnslOk;
}

}  // namespace znsl

namespace znsl {

// Returns the buffer of the first active voice in pool order, or null when nothing plays. The
// buffer still belongs to that voice and is released together with it.
CZnslBuffer* BankPlayerFirstBuffer(CZnslBankPlayer* p) {
    std::lock_guard<std::recursive_mutex> lock(p->lock);
    for (uint32_t i = 0; i < p->params.voices; ++i)
        if (p->voices[i].active && p->voices[i].buffer != nullptr) return p->voices[i].buffer;
    return nullptr;
}

}  // namespace znsl
