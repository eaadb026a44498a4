// The software mixer under the sound library: a device that renders its
// secondary buffers into the platform's audio output, and the buffers
// themselves (8/16-bit, 1 to 6 channels, volume, pan, frequency, once or
// looping, cursors, locks, notifications, lost state, 3-D placement).
//
// Units follow the library: volume and pan in hundredths of a decibel
// (gain 10^(v / 2000); a pan attenuates the other side), frequency in Hz
// (100..200000, resampled by linear interpolation). More than two channels are
// folded to stereo: front pair to its sides, centre to both at -3 dB, rear pair
// to its sides at -3 dB, LFE dropped. Mixing runs in 32 bits and saturates to 16.
//
// The render function takes one buffer's lock at a time, briefly; it never
// allocates and never takes a library lock. Notifications run after that lock
// is released, on the render thread (or the caller's, for Stop).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {
class IAudioOutput;
}

namespace znsl {

// Wave format as the library describes data: PCM, or the extensible form for
// more than two channels (channel mask) and for a mono source sent to the centre.
struct WaveFormat {
    uint16_t formatTag = 1;  // 1 PCM, 0xFFFE extensible
    uint16_t channels = 2;
    uint32_t sampleRate = 48000;
    uint32_t byteRate = 192000;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;     // 22 for the extensible form
    uint16_t validBits = 0;
    uint32_t channelMask = 0;
};
inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
// Fills the derived fields; more than two channels use the extensible form.
WaveFormat MakeWaveFormat(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t mask = 0);
// The default speaker mask of 4, 5 or 6 channels (0x33, 0x37, 0x3F); 0 otherwise.
uint32_t DefaultChannelMask(uint16_t channels);

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Results of buffer operations.
inline constexpr int kMixOk = 0;
inline constexpr int kMixLost = -2005401450;       // 0x88780096: the buffer was lost
inline constexpr int kMixInvalid = -2147024809;    // 0x80070057: a bad argument

enum BufferFlags : uint32_t {
    kBufCtrlFrequency = 0x20,
    kBufCtrlPan = 0x40,
    kBufCtrlVolume = 0x80,
    kBufCtrlNotify = 0x100,
    kBufGlobalFocus = 0x8000,
    kBufCtrl3D = 0x10,
    kBufLocSoftware = 0x8,
    kBufCurrentPosition2 = 0x10000,
    kBufMute3DAtMax = 0x20000,
};

struct BufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;
    WaveFormat format;
};

// Called when the play cursor passes a notification offset (index of the
// offset) or the buffer stops (index -1).
using NotifyFn = void (*)(void* user, int index);

class CZnslDevice;
struct ListenerState;

class CZnslBuffer {
public:
    // Status bits.
    static constexpr uint32_t kPlaying = 1;
    static constexpr uint32_t kLooping = 4;
    static constexpr uint32_t kLost = 2;

    uint32_t Size() const { return static_cast<uint32_t>(data_.size()); }
    const WaveFormat& Format() const { return format_; }
    uint32_t Flags() const { return flags_; }

    // Up to two regions (the second when the range wraps); kMixLost while lost.
    int Lock(uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2, uint32_t* n2);
    int Unlock();
    int Play(bool looping);
    int Stop();
    uint32_t Status() const;
    int Restore();
    int SetVolume(int volume);   // -10000..0
    int SetPan(int pan);         // -10000..10000
    int SetFrequency(uint32_t hz);  // 100..200000
    int GetVolume() const;
    uint32_t GetFrequency() const;
    int GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    int SetCurrentPosition(uint32_t play);
    // Offsets in bytes; the stop notification is always delivered.
    int SetNotifications(const uint32_t* offsets, int count, NotifyFn fn, void* user);
    // 3-D settings; deferred ones apply at the device's next commit.
    int Set3D(const Vec3& position, const Vec3& velocity, float minDistance, float maxDistance, bool deferred);
    // Marks the buffer lost (as a device does when it takes the memory away).
    void MarkLost();

private:
    friend class CZnslDevice;
    struct Pending3D {
        Vec3 position, velocity;
        float minDistance = 1, maxDistance = 1e9f;
        bool valid = false;
    };
    // Mixes into acc (stereo int32); returns the notifications to raise.
    int Mix(int32_t* acc, uint32_t frames, int* notifyOut, int notifyMax, const ListenerState& listener);
    void Gains3D(const ListenerState& listener, float* gl, float* gr) const;
    void ComputeFold();

    CZnslDevice* device_ = nullptr;
    WaveFormat format_;
    uint32_t flags_ = 0;
    std::vector<uint8_t> data_;
    mutable std::mutex mutex_;
    bool playing_ = false;
    bool looping_ = false;
    bool lost_ = false;
    uint32_t frame_ = 0;   // play position in frames
    uint32_t frac_ = 0;    // fraction of a frame, 32 bits
    int volume_ = 0;
    int pan_ = 0;
    uint32_t frequency_ = 0;
    std::vector<uint32_t> notifyOffsets_;
    NotifyFn notify_ = nullptr;
    void* notifyUser_ = nullptr;
    Vec3 position_, velocity_;
    float minDistance_ = 1.0f, maxDistance_ = 1e9f;
    Pending3D pending_;
    float foldL_[8] = {}, foldR_[8] = {};
    int slot_ = -1;
};

struct ListenerState {
    Vec3 position;
    Vec3 velocity;
    Vec3 front{0, 0, 1};
    Vec3 top{0, 1, 0};
    float distanceFactor = 1, rolloffFactor = 1, dopplerFactor = 1;
};

class CZnslDevice {
public:
    static constexpr int kMaxBuffers = 512;

    CZnslDevice();
    ~CZnslDevice();
    CZnslDevice(const CZnslDevice&) = delete;
    CZnslDevice& operator=(const CZnslDevice&) = delete;

    // Opens the output (its result: 0, -2, -4).
    int Open(platform::IAudioOutput* output);
    void Close();
    bool IsOpen() const { return output_ != nullptr; }
    platform::IAudioOutput* Output() const { return output_; }

    // Null for a bad description (format, size) or when every slot is taken.
    CZnslBuffer* CreateBuffer(const BufferDesc& desc);
    // Waits until the render function has left the buffer, then frees it.
    void ReleaseBuffer(CZnslBuffer* buffer);

    // Listener in the mixer's left-handed frame; deferred until Commit.
    void SetListener(const ListenerState& listener);
    ListenerState GetListener() const;
    void CommitDeferred();

    // The render function handed to the output.
    static void Render(void* user, int16_t* out, uint32_t frames);
    int LiveBuffers() const;
    // Every live buffer is lost at once, as when another program takes the sound memory away.
    void LoseAllBuffers();

private:
    void RenderChunk(int16_t* out, uint32_t frames);

    platform::IAudioOutput* output_ = nullptr;
    std::atomic<CZnslBuffer*> slots_[kMaxBuffers];
    std::atomic<int> rendering_{-1};
    std::mutex createMutex_;
    mutable std::mutex listenerMutex_;
    ListenerState listener_, deferredListener_;
    bool listenerDeferred_ = false;
};

}  // namespace znsl
