/*
 * Mixes PCM ring buffers into one 16-bit stereo stream. The audio output calls Render, which works
 * in chunks: RenderChunk walks the device's slots, lets each buffer add its resampled, panned
 * samples to a 32-bit accumulator, runs the notifications that came due, and clamps the sum at the
 * end. Control calls change a buffer under its own mutex, while slots_ and rendering_ are atomics
 * that let a release wait until the mixer has left the buffer. Listener changes and deferred 3D
 * settings take effect only in CommitDeferred.
 */
#include "sound/znsl/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "platform/Audio.h"
#include "sound/znsl/Numeric.h"

namespace znsl {
namespace {

// Frames per mixing pass; it bounds the accumulator that RenderChunk keeps on the stack.
constexpr uint32_t kChunk = 256;
constexpr int kMaxNotify = 64;
constexpr float kMinus3dB = 0.70710678f;

// Speaker bits of a channel mask.
constexpr uint32_t kSpkFrontLeft = 0x1, kSpkFrontRight = 0x2, kSpkCentre = 0x4, kSpkLfe = 0x8,
                   kSpkBackLeft = 0x10, kSpkBackRight = 0x20, kSpkSideLeft = 0x200, kSpkSideRight = 0x400;

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// Brings both sample sizes to the signed 16-bit range. Eight-bit data is unsigned around 128, so
// 128 gives 0, 0 gives -32768 and 255 gives 32512. The memcpy avoids any alignment demand on p.
int32_t ReadSample(const uint8_t* p, bool sixteen) {
    if (sixteen) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return (static_cast<int32_t>(*p) - 128) << 8;
}

}  // namespace

// Masks use the speaker bits above: 0x33 is front and back pairs, 0x37 adds the centre, 0x3F the
// LFE as well. Other counts have no default and yield 0.
uint32_t DefaultChannelMask(uint16_t channels) {
    switch (channels) {
        case 4: return 0x33;
        case 5: return 0x37;
        case 6: return 0x3F;
        default: return 0;
    }
}

// For 44100 Hz, 2 channels and 16 bits, blockAlign is 4 and byteRate 176400. More than two
// channels, or an explicit mask, switch to the extensible form, whose extra part is 22 bytes long.
WaveFormat MakeWaveFormat(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t mask) {
    WaveFormat f;
    f.channels = channels;
    f.sampleRate = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.byteRate = rate * f.blockAlign;
    if (channels > 2 || mask != 0) {
        f.formatTag = kWaveFormatExtensible;
        f.extraSize = 22;
        f.validBits = bits;
        f.channelMask = mask != 0 ? mask : DefaultChannelMask(channels);
    }
    return f;
}

// ---- buffer ----

void CZnslBuffer::ComputeFold() {
    std::fill(std::begin(foldL_), std::end(foldL_), 0.0f);
    std::fill(std::begin(foldR_), std::end(foldR_), 0.0f);
    const int n = format_.channels;
    if (n == 1 && format_.channelMask == 0) {
        foldL_[0] = foldR_[0] = 1.0f;
        return;
    }
    if (n == 2 && format_.channelMask == 0) {
        foldL_[0] = foldR_[1] = 1.0f;
        return;
    }
    // Walk the mask: channel i takes the i-th speaker bit that is set.
    uint32_t mask = format_.channelMask;
    for (int ch = 0; ch < n && ch < 8; ++ch) {
        // Isolates the lowest set bit: mask 0x33 yields 0x1, 0x2, 0x10 and 0x20 in turn. When the
        // mask has fewer bits than there are channels, bit becomes 0 and the remaining channels
        // stay silent.
        uint32_t bit = mask & (~mask + 1);
        mask &= ~bit;
        switch (bit) {
            case kSpkFrontLeft: foldL_[ch] = 1.0f; break;
            case kSpkFrontRight: foldR_[ch] = 1.0f; break;
            case kSpkCentre: foldL_[ch] = foldR_[ch] = kMinus3dB; break;
            case kSpkBackLeft: case kSpkSideLeft: foldL_[ch] = kMinus3dB; break;
            case kSpkBackRight: case kSpkSideRight: foldR_[ch] = kMinus3dB; break;
            case kSpkLfe: break;  // dropped
            default: break;       // speakers without a place in stereo are dropped too
        }
    }
}

// Gives direct pointers into the ring, in two pieces if the range wraps: with 1000 bytes, offset
// 900 and 300 bytes give 100 at the end and 200 at the start. The mutex is released on return, so
// the caller has to write clear of the part being played.
int CZnslBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2, uint32_t* n2) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lost_) return kMixLost;
    const uint32_t size = Size();
    if (offset >= size || bytes > size || p1 == nullptr || n1 == nullptr) return kMixInvalid;
    const uint32_t first = std::min(bytes, size - offset);
    *p1 = data_.data() + offset;
    *n1 = first;
    if (p2 != nullptr && n2 != nullptr) {
        *p2 = first < bytes ? data_.data() : nullptr;
        *n2 = bytes - first;
    } else if (first < bytes) {
        // A range that wraps needs the second pointer pair; without it the tail could not be
        // reported.
        return kMixInvalid;
    }
    return kMixOk;
}

int CZnslBuffer::Unlock() { return kMixOk; }

// Does not rewind: playback goes on from frame_, so call SetCurrentPosition first to start
// elsewhere.
int CZnslBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lost_) return kMixLost;
    playing_ = true;
    looping_ = looping;
    return kMixOk;
}

int CZnslBuffer::Stop() {
    bool wasPlaying;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wasPlaying = playing_;
        playing_ = false;
    }
    // Called after the mutex is released, so the callback may use this buffer again; std::mutex is
    // not recursive. The index -1 stands for a stop, and stopping an idle buffer reports nothing.
    if (wasPlaying && notify_ != nullptr) notify_(notifyUser_, -1);
    return kMixOk;
}

uint32_t CZnslBuffer::Status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t s = 0;
    if (playing_) s |= kPlaying;
    if (playing_ && looping_) s |= kLooping;
    if (lost_) s |= kLost;
    return s;
}

// Clears only the flag. MarkLost has overwritten the samples with silence and ended playback, so
// the caller must refill the buffer and call Play again.
int CZnslBuffer::Restore() {
    std::lock_guard<std::mutex> lock(mutex_);
    lost_ = false;
    return kMixOk;
}

void CZnslBuffer::MarkLost() {
    std::lock_guard<std::mutex> lock(mutex_);
    lost_ = true;
    playing_ = false;
    // Silence is 0x80 in unsigned 8-bit data and 0 in 16-bit data.
    std::fill(data_.begin(), data_.end(), format_.bitsPerSample == 8 ? 0x80 : 0);
}

int CZnslBuffer::SetVolume(int volume) {
    if (volume < -10000 || volume > 0) return kMixInvalid;
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = volume;
    return kMixOk;
}

int CZnslBuffer::SetPan(int pan) {
    if (pan < -10000 || pan > 10000) return kMixInvalid;
    std::lock_guard<std::mutex> lock(mutex_);
    pan_ = pan;
    return kMixOk;
}

int CZnslBuffer::SetFrequency(uint32_t hz) {
    // Zero restores the rate of the buffer's own format.
    if (hz == 0) hz = format_.sampleRate;
    if (hz < 100 || hz > 200000) return kMixInvalid;
    std::lock_guard<std::mutex> lock(mutex_);
    frequency_ = hz;
    return kMixOk;
}

int CZnslBuffer::GetVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

uint32_t CZnslBuffer::GetFrequency() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frequency_;
}

int CZnslBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t align = format_.blockAlign;
    const uint32_t size = Size();
    const uint32_t p = frame_ * align;
    if (play != nullptr) *play = p;
    if (write != nullptr) {
        // The mixer reads a little ahead of the play cursor: about 5 ms.
        uint32_t guard = (format_.sampleRate / 200 + 1) * align;
        // At 44100 Hz the guard is 221 frames, or 884 bytes in 16-bit stereo. A buffer no longer
        // than the guard gets none, so both cursors coincide.
        if (guard >= size) guard = 0;
        *write = playing_ ? (p + guard) % size : p;
    }
    return kMixOk;
}

int CZnslBuffer::SetCurrentPosition(uint32_t play) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (play >= Size()) return kMixInvalid;
    // Rounds down to a whole frame: byte 10 with 4-byte frames selects frame 2. Clearing frac_
    // starts exactly on that frame.
    frame_ = play / format_.blockAlign;
    frac_ = 0;
    return kMixOk;
}

// The offsets are copied, and fn later receives the index of an offset rather than its value. With
// a count of 0, fn still hears of stops as -1.
int CZnslBuffer::SetNotifications(const uint32_t* offsets, int count, NotifyFn fn, void* user) {
    if (count < 0 || count > kMaxNotify || (count > 0 && offsets == nullptr)) return kMixInvalid;
    std::lock_guard<std::mutex> lock(mutex_);
    notifyOffsets_.assign(offsets, offsets + count);
    for (uint32_t& o : notifyOffsets_)
        if (o >= Size()) return kMixInvalid;
    notify_ = fn;
    notifyUser_ = user;
    return kMixOk;
}

int CZnslBuffer::Set3D(const Vec3& position, const Vec3& velocity, float minDistance, float maxDistance,
                       bool deferred) {
    if ((flags_ & kBufCtrl3D) == 0) return kMixInvalid;
    // The negated comparisons also refuse NaN, which would pass a plain minDistance <= 0 test. A
    // positive minimum keeps the division in Gains3D well defined.
    if (!(minDistance > 0.0f) || !(maxDistance >= minDistance)) return kMixInvalid;
    std::lock_guard<std::mutex> lock(mutex_);
    if (deferred) {
        // Held back until CommitDeferred; a second deferred call before then replaces this one.
        pending_ = {position, velocity, minDistance, maxDistance, true};
    } else {
        position_ = position;
        velocity_ = velocity;
        minDistance_ = minDistance;
        maxDistance_ = maxDistance;
    }
    return kMixOk;
}

// Expects mutex_ to be held, as Mix does. Gain falls with distance: with minDistance 1, rolloff 1
// and distance 4 it is 1 / (1 + 3) = 0.25. Past maxDistance_ it stops falling, unless
// kBufMute3DAtMax silences the buffer there.
void CZnslBuffer::Gains3D(const ListenerState& l, float* gl, float* gr) const {
    const Vec3 rel = Sub(position_, l.position);
    float d = Length(rel);
    float gain = 1.0f;
    if (d >= maxDistance_ && (flags_ & kBufMute3DAtMax) != 0) {
        gain = 0.0f;
    } else {
        const float dc = std::min(d, maxDistance_);
        if (dc > minDistance_) gain = minDistance_ / (minDistance_ + l.rolloffFactor * (dc - minDistance_));
    }
    // Direction in the listener's frame: right = top x front.
    float p = 0.0f;
    // A source at the listener's position, or a listener whose top and front are parallel, has no
    // usable direction; p stays 0 and the sound is centred.
    if (d > 1e-6f) {
        const Vec3 right = Cross(l.top, l.front);
        const float rl = Length(right);
        if (rl > 1e-6f) p = std::clamp(Dot(rel, right) / (rl * d), -1.0f, 1.0f);
    }
    // Constant-power pan: p = 0 gives both sides about 0.707, p = 1 gives left 0 and right 1, so
    // the summed power stays the same across the arc.
    const double a = (p + 1.0) * std::numbers::pi / 4;
    *gl = gain * static_cast<float>(std::cos(a));
    *gr = gain * static_cast<float>(std::sin(a));
}

// Adds to acc instead of overwriting it, so buffers can be mixed one after another. Due
// notifications are only returned as indices, because mutex_ is held here and the callbacks may
// need it.
int CZnslBuffer::Mix(int32_t* acc, uint32_t frames, int* notifyOut, int notifyMax, const ListenerState& l) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!playing_ || lost_ || data_.empty()) return 0;
    const uint32_t align = format_.blockAlign;
    const uint32_t total = Size() / align;
    if (total == 0) return 0;
    const bool sixteen = format_.bitsPerSample == 16;
    const int bytesPerSample = sixteen ? 2 : 1;
    const int channels = format_.channels;

    float gl = 1.0f, gr = 1.0f;
    const float g = static_cast<float>(VolumeToGain(volume_));
    gl = gr = g;
    // Pan only attenuates the far side: a negative value lowers the right channel, a positive one
    // the left.
    if (pan_ < 0) gr *= static_cast<float>(VolumeToGain(pan_));
    if (pan_ > 0) gl *= static_cast<float>(VolumeToGain(-pan_));
    if ((flags_ & kBufCtrl3D) != 0) {
        float l3, r3;
        Gains3D(l, &l3, &r3);
        // For 3D buffers the distance and direction gains take the place of the pan applied above;
        // the volume still counts.
        gl = g * l3;
        gr = g * r3;
    }
    const uint32_t freq = frequency_ != 0 ? frequency_ : format_.sampleRate;
    // Source frames per output frame in 32.32 fixed point. A buffer at half the output rate steps
    // by 0x80000000, so each source frame spans two output frames.
    const uint64_t step = (static_cast<uint64_t>(freq) << 32) / platform::kAudioRate;

    int notes = 0;
    const uint32_t startByte = frame_ * align;
    uint64_t pos = (static_cast<uint64_t>(frame_) << 32) | frac_;
    const uint64_t end = static_cast<uint64_t>(total) << 32;
    bool stopped = false;
    const uint8_t* base = data_.data();
    // Gains as 16.16 fixed point per source channel.
    int32_t cl[8], cr[8];
    for (int c = 0; c < channels && c < 8; ++c) {
        cl[c] = static_cast<int32_t>(std::lround(foldL_[c] * gl * 65536.0f));
        cr[c] = static_cast<int32_t>(std::lround(foldR_[c] * gr * 65536.0f));
    }
    uint64_t wraps = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t f0 = static_cast<uint32_t>(pos >> 32);
        uint32_t f1 = f0 + 1;
        const int32_t frac = static_cast<int32_t>((pos >> 16) & 0xFFFF);
        bool haveNext = true;
        // Interpolation needs the following frame. At the end a looping buffer blends into frame
        // 0, while a one-shot blends towards silence.
        if (f1 >= total) {
            if (looping_) f1 = 0;
            else haveNext = false;
        }
        const uint8_t* p0 = base + static_cast<size_t>(f0) * align;
        const uint8_t* p1 = base + static_cast<size_t>(f1) * align;
        int64_t left = 0, right = 0;
        for (int c = 0; c < channels; ++c) {
            const int32_t s0 = ReadSample(p0 + c * bytesPerSample, sixteen);
            const int32_t s1 = haveNext ? ReadSample(p1 + c * bytesPerSample, sixteen) : 0;
            // The difference of two 16-bit samples times a 16-bit fraction can exceed 32 bits,
            // hence the 64-bit product.
            const int32_t s = s0 + static_cast<int32_t>((static_cast<int64_t>(s1 - s0) * frac) >> 16);
            left += static_cast<int64_t>(s) * cl[c];
            right += static_cast<int64_t>(s) * cr[c];
        }
        // Adding 0x8000, half a unit in 16.16, rounds to the nearest value instead of always
        // downwards.
        acc[2 * i] += static_cast<int32_t>((left + 0x8000) >> 16);
        acc[2 * i + 1] += static_cast<int32_t>((right + 0x8000) >> 16);
        pos += step;
        if (pos >= end) {
            if (looping_) {
                // Keeps the fraction, so the loop joins without a jump in phase. The lap is
                // counted because frame_ alone could not show that the end was crossed.
                pos -= end;
                ++wraps;
            } else {
                stopped = true;
                // Parks on the last frame so that frame_ remains a valid index. The range computed
                // below adds that frame back to reach the true end.
                pos = end - (static_cast<uint64_t>(1) << 32);
                break;
            }
        }
    }
    frame_ = static_cast<uint32_t>(pos >> 32);
    frac_ = static_cast<uint32_t>(pos);
    // Offsets passed over since the last render (half-open range after the start).
    if (notify_ != nullptr) {
        // Positions are unrolled over the laps. With size 1000, a move from 900 to byte 200 of the
        // next lap gives to = 1200; offset 100 first recurs at 1100 and is reported. An offset
        // equal to from was due in an earlier pass, so it moves on a full lap. An index is
        // reported at most once per call, even after several laps.
        const uint64_t size = Size();
        const uint64_t from = startByte;
        const uint64_t to = static_cast<uint64_t>(frame_) * align + wraps * size + (stopped ? align : 0);
        for (size_t k = 0; k < notifyOffsets_.size() && notes < notifyMax; ++k) {
            const uint64_t o = notifyOffsets_[k];
            // Any lap of o in (from, to].
            const uint64_t first = o > from ? o : o + size * ((from - o) / size + 1);
            if (first <= to) notifyOut[notes++] = static_cast<int>(k);
        }
        // The stop comes after the offsets. SetNotifications allows at most kMaxNotify offsets and
        // RenderChunk provides one entry more, so there is room for it.
        if (stopped && notes < notifyMax) notifyOut[notes++] = -1;
    }
    if (stopped) playing_ = false;
    return notes;
}

// ---- device ----


CZnslDevice::CZnslDevice() {
    for (auto& s : slots_) s.store(nullptr);
}

CZnslDevice::~CZnslDevice() {
    // The output is closed before the buffers go, since Render reads them. Buffers that were not
    // released are deleted here, and pointers to them become invalid.
    Close();
    for (auto& s : slots_) delete s.exchange(nullptr);
}

// Returns -2 if an output is already attached, -4 for null, or else the output's own result.
// output_ is set only on success, and the device closes the output but does not delete it.
int CZnslDevice::Open(platform::IAudioOutput* output) {
    if (output_ != nullptr) return -2;
    if (output == nullptr) return -4;
    const int r = output->Open(&CZnslDevice::Render, this);
    if (r != 0) return r;
    output_ = output;
    return 0;
}

void CZnslDevice::Close() {
    if (output_ == nullptr) return;
    output_->Close();
    output_ = nullptr;
}

CZnslBuffer* CZnslDevice::CreateBuffer(const BufferDesc& desc) {
    const WaveFormat& f = desc.format;
    if (f.channels < 1 || f.channels > 6) return nullptr;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return nullptr;
    if (f.sampleRate < 100 || f.sampleRate > 200000) return nullptr;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return nullptr;
    if (desc.bytes < f.blockAlign || desc.bytes > (64u << 20)) return nullptr;
    // Without a mask, ComputeFold would find no speaker for these channels and the buffer would be
    // silent.
    if (f.channels > 2 && f.channelMask == 0) return nullptr;
    auto* b = new CZnslBuffer();
    b->device_ = this;
    b->format_ = f;
    b->flags_ = desc.flags;
    // Trimmed to whole frames: 1003 bytes with 4-byte frames become 1000.
    b->data_.assign(desc.bytes - desc.bytes % f.blockAlign, f.bitsPerSample == 8 ? 0x80 : 0);
    b->frequency_ = f.sampleRate;
    b->ComputeFold();
    std::lock_guard<std::mutex> lock(createMutex_);
    for (int i = 0; i < kMaxBuffers; ++i) {
        if (slots_[i].load() == nullptr) {
            b->slot_ = i;
            // From this store on the audio thread may mix the buffer, so it has to be complete
            // beforehand.
            slots_[i].store(b);
            return b;
        }
    }
    delete b;
    return nullptr;
}

// Clears the slot first, so that no new pass picks the buffer up, then waits until rendering_ has
// moved off it, and only then deletes. A notification callback must not release the buffer it
// reports on: rendering_ still names that slot during the callback, and the wait would not end.
void CZnslDevice::ReleaseBuffer(CZnslBuffer* buffer) {
    if (buffer == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(createMutex_);
        slots_[buffer->slot_].store(nullptr);
    }
    while (rendering_.load() == buffer->slot_) std::this_thread::yield();
    delete buffer;
}

void CZnslDevice::LoseAllBuffers() {
    // The slot lock keeps every buffer alive while it is marked (a release clears its slot under it first).
    std::lock_guard<std::mutex> lock(createMutex_);
    for (const auto& s : slots_)
        if (CZnslBuffer* b = s.load()) b->MarkLost();
}

int CZnslDevice::LiveBuffers() const {
    int n = 0;
    for (const auto& s : slots_) n += s.load() != nullptr;
    return n;
}

void CZnslDevice::SetListener(const ListenerState& listener) {
    std::lock_guard<std::mutex> lock(listenerMutex_);
    deferredListener_ = listener;
    listenerDeferred_ = true;
}

ListenerState CZnslDevice::GetListener() const {
    std::lock_guard<std::mutex> lock(listenerMutex_);
    // Returns the pending state if there is one, so a caller reads back what it set even before it
    // is audible.
    return listenerDeferred_ ? deferredListener_ : listener_;
}

void CZnslDevice::CommitDeferred() {
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        if (listenerDeferred_) listener_ = deferredListener_;
        listenerDeferred_ = false;
    }
    std::lock_guard<std::mutex> lock(createMutex_);
    for (auto& s : slots_) {
        CZnslBuffer* b = s.load();
        if (b == nullptr) continue;
        // Taken inside createMutex_, the same order as in LoseAllBuffers; taking the two the other
        // way round elsewhere could deadlock.
        std::lock_guard<std::mutex> bl(b->mutex_);
        if (b->pending_.valid) {
            b->position_ = b->pending_.position;
            b->velocity_ = b->pending_.velocity;
            b->minDistance_ = b->pending_.minDistance;
            b->maxDistance_ = b->pending_.maxDistance;
            b->pending_.valid = false;
        }
    }
}

// A request for 1000 frames becomes passes of 256, 256, 256 and 232. The output is interleaved
// stereo, so the pointer moves two samples per frame.
void CZnslDevice::Render(void* user, int16_t* out, uint32_t frames) {
    auto* self = static_cast<CZnslDevice*>(user);
    while (frames > 0) {
        const uint32_t n = std::min(frames, kChunk);
        self->RenderChunk(out, n);
        out += n * 2;
        frames -= n;
    }
}

void CZnslDevice::RenderChunk(int16_t* out, uint32_t frames) {
    int32_t acc[kChunk * 2];
    std::memset(acc, 0, sizeof(int32_t) * frames * 2);
    ListenerState listener;
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        // Copied once, so that the buffers of this chunk are mixed against the same listener.
        listener = listener_;
    }
    int notes[kMaxNotify + 1];
    for (int i = 0; i < kMaxBuffers; ++i) {
        CZnslBuffer* b = slots_[i].load();
        if (b == nullptr) continue;
        rendering_.store(i);
        // The second look closes the gap between loading the pointer and announcing it in
        // rendering_. If the slot still holds b, ReleaseBuffer will see the announcement and wait;
        // if not, b may already be gone and must not be touched.
        if (slots_[i].load() != b) {  // released meanwhile
            rendering_.store(-1);
            continue;
        }
        const int n = b->Mix(acc, frames, notes, kMaxNotify + 1, listener);
        const NotifyFn fn = b->notify_;
        void* fnUser = b->notifyUser_;
        // Runs on the output's rendering path with the buffer's mutex free. rendering_ is reset
        // only afterwards, which keeps b alive through its callbacks.
        for (int k = 0; k < n; ++k)
            if (fn != nullptr) fn(fnUser, notes[k]);
        rendering_.store(-1);
    }
    // Clamping waits for the complete sum, so loud buffers of opposite sign can still cancel:
    // 30000 + 10000 - 20000 gives 20000, not 12767.
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace znsl
