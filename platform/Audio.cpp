/*
 * Provides sound outputs that draw 16-bit interleaved samples from a render function given at
 * opening, and writes such samples to a wave file. The SDL output is driven by the device's
 * callback, the null output by its own thread or by Pump, and the capture output by explicit pulls
 * that keep the samples. Opening an output that is already open gives -2, and a device that cannot
 * be opened gives -4. The choosing function picks a kind from the environment or the headless
 * flag, and the factory turns that kind into an object.
 */
#include "platform/Audio.h"

#include "platform/Clock.h"
#include "platform/SdlLibrary.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace {

class SdlAudioOutput final : public IAudioOutput {
public:
    SdlAudioOutput() { info_.name = "SDL audio"; }
    ~SdlAudioOutput() override { Close(); }

    int Open(AudioRenderFn render, void* user) override {
        if (device_ != 0) return -2;
        if (!sdl::Load() || sdl::Get().InitSubSystem(SDL_INIT_AUDIO) != 0) return -4;  // no library: no device
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(kAudioRate);
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(kAudioChannels);
        want.samples = 1024;
        want.callback = &SdlAudioOutput::Callback;
        want.userdata = this;
        // Set before the device exists, because the callback uses both without a check once
        // playback starts.
        render_ = render;
        user_ = user;
        SDL_AudioSpec have{};
        // Allowing no changes makes SDL convert to the requested format, so the callback can count
        // on 16-bit samples at kAudioRate.
        device_ = sdl::Get().OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            render_ = nullptr;
            // Balances the successful InitSubSystem above; SDL counts these calls.
            sdl::Get().QuitSubSystem(SDL_INIT_AUDIO);
            return -4;
        }
        const char* driver = sdl::Get().GetCurrentAudioDriver();
        info_.name = std::string("SDL audio (") + (driver ? driver : "?") + ")";
        // SDL opens devices paused, so rendering starts only with this call.
        sdl::Get().PauseAudioDevice(device_, 0);
        return 0;
    }

    void Close() override {
        if (device_ == 0) return;
        sdl::Get().CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        // Cleared only after the device is closed, since a callback still running would call
        // through it.
        render_ = nullptr;
        sdl::Get().QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsOpen() const override { return device_ != 0; }
    const AudioDeviceInfo& Info() const override { return info_; }

private:
    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioOutput*>(user);
        // SDL gives the length in bytes and a sample takes two. With two channels, 4096 bytes are
        // 1024 frames.
        const uint32_t frames = static_cast<uint32_t>(len) / (2 * kAudioChannels);
        self->render_(self->user_, reinterpret_cast<int16_t*>(stream), frames);
    }

    AudioDeviceInfo info_;
    SDL_AudioDeviceID device_ = 0;
    AudioRenderFn render_ = nullptr;
    void* user_ = nullptr;
};

// Renders 10 ms at a time. Under the real clock its own thread renders, paced
// by the steady clock; under the virtual clock the thread renders nothing and
// Pump renders the blocks of the virtual time gone by, so what the output times
// (a sound's end) follows the program's clock and never the machine's speed.
class NullAudioOutput final : public IAudioOutput {
public:
    NullAudioOutput() { info_.name = "Null audio output"; }
    ~NullAudioOutput() override { Close(); }

    int Open(AudioRenderFn render, void* user) override {
        // The joinable thread is the mark of an open output; Close joins it, after which the
        // output can be opened again.
        if (thread_.joinable()) return -2;
        {
            std::lock_guard<std::mutex> lock(renderLock_);
            render_ = render;
            user_ = user;
            // Forgets the old mark, so virtual time from before this opening is not rendered.
            pumpedAt_.reset();
        }
        quit_.store(false);
        thread_ = std::thread([this] { Run(); });
        return 0;
    }
    void Close() override {
        if (!thread_.joinable()) return;
        quit_.store(true);
        // Joined without holding renderLock_, because the thread takes that lock in each round and
        // could otherwise never finish.
        thread_.join();
        std::lock_guard<std::mutex> lock(renderLock_);
        render_ = nullptr;
    }
    bool IsOpen() const override { return render_ != nullptr; }
    const AudioDeviceInfo& Info() const override { return info_; }

    // Renders while holding the lock, so the render function must not call Close or Pump on this
    // output.
    void Pump() override {
        std::lock_guard<std::mutex> lock(renderLock_);
        if (render_ == nullptr || !IsVirtualClock()) {
            // Dropping the mark means that time spent closed or under the real clock is not made
            // up later; the next call under the virtual clock only sets a new mark.
            pumpedAt_.reset();
            return;
        }
        const uint32_t now = NowMs();
        if (!pumpedAt_) {
            pumpedAt_ = now;
            return;
        }
        // Only whole blocks advance the mark, so the rest carries over: from 100 to 127 gives 2
        // blocks and a mark of 120, with 7 ms left for the next call. Unsigned subtraction also
        // holds when the clock wraps.
        uint32_t blocks = (now - *pumpedAt_) / kBlockMs;
        *pumpedAt_ += blocks * kBlockMs;
        // A jump of the virtual clock by more than the cap is not played out.
        if (blocks > kMostPumpedBlocks) blocks = kMostPumpedBlocks;
        for (uint32_t i = 0; i < blocks; ++i) render_(user_, block_, kBlockFrames);
    }

private:
    static constexpr uint32_t kBlockMs = 10;
    static constexpr uint32_t kBlockFrames = kAudioRate / 100;
    // Limits one Pump call to 10 seconds of sound. The mark has moved by the full time before the
    // cap applies, so the surplus is dropped, not postponed.
    static constexpr uint32_t kMostPumpedBlocks = 1000;

    void Run() {
        int16_t block[kBlockFrames * kAudioChannels];
        auto next = std::chrono::steady_clock::now();
        while (!quit_.load()) {
            {
                std::lock_guard<std::mutex> lock(renderLock_);
                if (!IsVirtualClock() && render_ != nullptr) render_(user_, block, kBlockFrames);
            }
            // The deadline advances by a fixed step, not from the wake-up time, so small delays do
            // not add up. A thread 50 ms late renders blocks back to back until it has caught up;
            // beyond 200 ms the backlog is given up.
            next += std::chrono::milliseconds(kBlockMs);
            const auto now = std::chrono::steady_clock::now();
            if (next < now - std::chrono::milliseconds(200)) next = now;  // fell far behind: do not race
            std::this_thread::sleep_until(next);
        }
    }

    AudioDeviceInfo info_;
    AudioRenderFn render_ = nullptr;
    void* user_ = nullptr;
    std::atomic<bool> quit_{false};
    std::thread thread_;
    // One render at a time, from the thread or from Pump; the virtual time rendered up to.
    std::mutex renderLock_;
    std::optional<uint32_t> pumpedAt_;
    int16_t block_[kBlockFrames * kAudioChannels] = {};
};

// Writes the lowest byte first whatever the machine's byte order: 0x1234 in two bytes becomes 34
// 12.
void PutLe(std::FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

// A recognised value in the variable wins over the headless flag. The match is exact and
// case-sensitive, and other text falls through to the default.
AudioKind ChooseAudioKind(bool headless) {
    if (const char* v = std::getenv("VEXOR_AUDIO")) {
        if (std::strcmp(v, "sdl") == 0) return AudioKind::Sdl;
        if (std::strcmp(v, "null") == 0) return AudioKind::Null;
        if (std::strcmp(v, "none") == 0) return AudioKind::None;
    }
    return headless ? AudioKind::Null : AudioKind::Sdl;
}

std::unique_ptr<IAudioOutput> MakeAudioOutput(AudioKind kind) {
    switch (kind) {
        case AudioKind::Sdl: return MakeSdlAudioOutput();
        case AudioKind::Null: return MakeNullAudioOutput();
        case AudioKind::None: break;
    }
    // No output is a valid choice, so callers must be ready for a null pointer.
    return nullptr;
}

std::unique_ptr<IAudioOutput> MakeSdlAudioOutput() { return std::make_unique<SdlAudioOutput>(); }
std::unique_ptr<IAudioOutput> MakeNullAudioOutput() { return std::make_unique<NullAudioOutput>(); }

CaptureAudioOutput::CaptureAudioOutput() { info_.name = "Capture audio output"; }

int CaptureAudioOutput::Open(AudioRenderFn render, void* user) {
    if (render_ != nullptr) return -2;
    // A null render function is refused because render_ itself marks this output as open.
    if (openFails_ || render == nullptr) return -4;
    render_ = render;
    user_ = user;
    return 0;
}

// Leaves the captured samples in place; a later opening appends to them.
void CaptureAudioOutput::Close() {
    render_ = nullptr;
    user_ = nullptr;
}

void CaptureAudioOutput::Pull(uint32_t frames) {
    const size_t at = samples_.size();
    // Grows the buffer with silence first, so a pull while closed still adds its frames as zeros.
    // The write pointer is taken after the resize, which may move the storage.
    samples_.resize(at + static_cast<size_t>(frames) * kAudioChannels, 0);
    if (render_ != nullptr) render_(user_, samples_.data() + at, frames);
}

bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples) {
    // Written under a temporary name and renamed at the end, so a failed write does not leave a
    // partial file at the final path.
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The size excludes the first 8 bytes: 4 for the WAVE tag, 24 for the format chunk and 8 for
    // the data header make 36. With 100 samples the data takes 200 bytes and this field holds 236.
    PutLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe(f, 16, 4);
    PutLe(f, 1, 2);
    PutLe(f, kAudioChannels, 2);
    PutLe(f, kAudioRate, 4);
    PutLe(f, kAudioRate * kAudioChannels * 2, 4);
    PutLe(f, kAudioChannels * 2, 2);
    PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, dataBytes, 4);
    for (int16_t s : samples) PutLe(f, static_cast<uint16_t>(s), 2);
    // Flushing first brings out errors from data still buffered, such as a full disk, before the
    // result is judged.
    const bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    std::fclose(f);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
