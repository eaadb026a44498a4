// Audio output of the platform: a pull interface. The owner opens an output
// with a render function; the output calls it from its own thread (SDL, null)
// or when the caller pulls (capture) and plays what it renders. The format is
// fixed: 48000 Hz, two channels, signed 16-bit samples, interleaved.
//
// Three outputs: SDL2, null (renders and drops the samples at real-time pace
// on its own thread, so everything timed by the output runs as with a sound
// card; under the virtual clock it renders when pumped, at the virtual clock's
// pace) and capture (renders only when pulled and keeps the samples, for tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint32_t kAudioRate = 48000;
inline constexpr uint32_t kAudioChannels = 2;

// Renders `frames` stereo frames into out (2 x frames samples). Runs on the
// output's thread; must not block for long.
using AudioRenderFn = void (*)(void* user, int16_t* out, uint32_t frames);

// Capabilities an output reports (the sound library checks them on opening).
enum AudioCaps : uint32_t {
    kAudioCapEmulated = 0x01,         // a driver that only emulates the hardware
    kAudioCapPrimary16Bit = 0x02,
    kAudioCapPrimaryStereo = 0x04,
    kAudioCapSecondary16Bit = 0x08,
    kAudioCapSecondaryMono = 0x10,
    kAudioCapSecondaryStereo = 0x20,
};
inline constexpr uint32_t kAudioCapsFull = kAudioCapPrimary16Bit | kAudioCapPrimaryStereo |
                                           kAudioCapSecondary16Bit | kAudioCapSecondaryMono |
                                           kAudioCapSecondaryStereo;

// Driver kinds: 1 emulated, 2 VxD, 3 WDM.
struct AudioDeviceInfo {
    std::string name;
    int driverType = 3;
    uint32_t caps = kAudioCapsFull;
};

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    // 0 on success, -4 when no device could be opened, -2 when already open.
    virtual int Open(AudioRenderFn render, void* user) = 0;
    // Stops calling the render function; returns once no call is running.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual const AudioDeviceInfo& Info() const = 0;
    // The owner's frame: an output that keeps time on its own thread renders here,
    // under the virtual clock, the blocks of the virtual time since the last pump
    // (the null output); the others do nothing.
    virtual void Pump() {}
};

enum class AudioKind : uint8_t { Sdl, Null, None };

// VEXOR_AUDIO = "sdl", "null" or "none"; otherwise null when headless, else SDL.
AudioKind ChooseAudioKind(bool headless);
// Null for AudioKind::None.
std::unique_ptr<IAudioOutput> MakeAudioOutput(AudioKind kind);
std::unique_ptr<IAudioOutput> MakeSdlAudioOutput();
std::unique_ptr<IAudioOutput> MakeNullAudioOutput();

// Renders only when pulled and keeps every sample (tests, tools).
class CaptureAudioOutput final : public IAudioOutput {
public:
    CaptureAudioOutput();
    int Open(AudioRenderFn render, void* user) override;
    void Close() override;
    bool IsOpen() const override { return render_ != nullptr; }
    const AudioDeviceInfo& Info() const override { return info_; }

    // What the output reports (tests set other drivers and capabilities).
    AudioDeviceInfo& MutableInfo() { return info_; }
    // Refuse the next Open with -4.
    void SetOpenFails(bool fails) { openFails_ = fails; }

    // Renders `frames` frames now and appends them to the kept samples.
    void Pull(uint32_t frames);
    const std::vector<int16_t>& Samples() const { return samples_; }
    void ClearSamples() { samples_.clear(); }

private:
    AudioDeviceInfo info_;
    bool openFails_ = false;
    AudioRenderFn render_ = nullptr;
    void* user_ = nullptr;
    std::vector<int16_t> samples_;
};

// Writes 48 kHz stereo 16-bit samples as a WAVE file; false on failure.
bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace platform
