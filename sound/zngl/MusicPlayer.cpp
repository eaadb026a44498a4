#include "sound/zngl/MusicPlayer.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/System.h"
#include "platform/Clock.h"
#include "sound/zngl/SoundDevice.h"

namespace zngl {

namespace {
constexpr uint32_t kHeadBytes = 64;
constexpr uint32_t kPassIdleMs = 50;
constexpr uint32_t kPassFadeMs = 10;
}  // namespace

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
    const uint32_t saved = record.device->StreamPlayerParams().spoolerBytes;
    record.device->StreamPlayerParams().spoolerBytes = record.firstSpoolerBytes;
    p->player_ = CreateSoundStreamPlayer(record.device);
    record.device->StreamPlayerParams().spoolerBytes = saved;
    p->state_ = kIdle;
    bool ok = p->player_ != nullptr;
    if (ok && !record.device->IsManualStep()) {
        p->thread_ = CreateResource<CDX9SimpleThread>(a);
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
    if (player_ != nullptr) {
        znsl::ZnslStopStream(player_->Player(), 0, 1);
        player_->Release();
        player_ = nullptr;
    }
    SafeRelease(current_);
}

void CSoundATStreamPlayer::Wake() {
    woken_ = true;
    wake_.notify_all();
}

bool CSoundATStreamPlayer::PlayStreamset(const znsl::ZnslPlayParams& params, int startSection,
                                         CSoundStreamset* set) {
    return Play(set, params, startSection);
}

bool CSoundATStreamPlayer::Play(CSoundStreamset* set, const znsl::ZnslPlayParams& params, int startSection) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown || set == nullptr) return false;
    SafeRelease(playSet_);
    playSet_ = set;
    set->AddRef();
    playParams_ = params;
    // A volume or pitch request without a fade becomes the play's own value.
    if ((commands_ & kCmdVolume) != 0 && volumeFade_ == 0 && (params.flags & znsl::kPlayVolumeValid) == 0) {
        playParams_.volume = volume_;
        playParams_.flags |= znsl::kPlayVolumeValid;
    }
    if ((commands_ & kCmdPitch) != 0 && pitchFade_ == 0 && (params.flags & znsl::kPlayPitchValid) == 0) {
        playParams_.pitch = pitch_;
        playParams_.flags |= znsl::kPlayPitchValid;
    }
    startSection_ = startSection;
    commands_ = (commands_ & ~kCmdStop) | kCmdPlay;
    Wake();
    return true;
}

bool CSoundATStreamPlayer::Stop(uint32_t fadeMs) {
    if (fadeMs > kMaxFadeMs) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    SafeRelease(playSet_);
    commands_ = (commands_ & ~kCmdPlay) | kCmdStop;
    stopFade_ = fadeMs;
    Wake();
    return true;
}

bool CSoundATStreamPlayer::SetVolume(uint32_t fadeMs, float volume) {
    if (fadeMs > kMaxFadeMs || !std::isfinite(volume)) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    if (fadeMs == 0 && (commands_ & kCmdPlay) != 0) {
        playParams_.volume = volume;
        playParams_.flags |= znsl::kPlayVolumeValid;
    }
    volume_ = volume;
    volumeFade_ = fadeMs;
    commands_ |= kCmdVolume;
    Wake();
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
    pitch_ = pitch;
    pitchFade_ = fadeMs;
    commands_ |= kCmdPitch;
    Wake();
    return true;
}

bool CSoundATStreamPlayer::SetPlayerVolume(uint32_t fadeMs, float volume) {
    if (fadeMs > kMaxFadeMs) return false;
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown || player_ == nullptr) return false;
    return znsl::ZnslSetStreamPlayerVolume(player_->Player(), volume, fadeMs) == znsl::kZnslOk;
}

bool CSoundATStreamPlayer::SetLoopCount(int32_t count) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    if ((commands_ & kCmdPlay) != 0) {
        playParams_.loopCount = count;
    } else {
        loopCount_ = count;
        commands_ |= kCmdLoop;
        Wake();
    }
    return true;
}

bool CSoundATStreamPlayer::SetNextSection(int section) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return false;
    requestedSection_ = section;
    if ((commands_ & kCmdPlay) != 0) startSection_ = section;
    return true;
}

uint32_t CSoundATStreamPlayer::GetStatus() {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown) return 0;
    if ((commands_ & kCmdPlay) != 0) return (playParams_.flags & znsl::kPlayPaused) != 0 ? 11u : 3u;
    if (state_ == kStarting) return 3;
    if (state_ == kPlaying || state_ == kStopping) return znsl::ZnslGetStreamStatus(player_->Player());
    return 0;
}

int CSoundATStreamPlayer::GetState() {
    std::lock_guard<std::mutex> lock(lock_);
    return state_;
}

int CSoundATStreamPlayer::PlayFailures() {
    std::lock_guard<std::mutex> lock(lock_);
    return failures_;
}

znsl::CZnslStreamPlayer* CSoundATStreamPlayer::LibraryPlayer() const {
    return player_ != nullptr ? player_->Player() : nullptr;
}

// Under the lock: starts the command's play.
void CSoundATStreamPlayer::StartPlay(uint32_t) {
    CSoundStreamset* set = playSet_;
    playSet_ = nullptr;
    const znsl::ZnslPlayParams params = playParams_;
    requestedSection_ = startSection_;
    commands_ &= ~kCmdPlay;
    znsl::CZnslStreamPlayer* lib = player_->Player();
    znsl::ZnslStopStream(lib, 0, 1);
    SafeRelease(current_);
    state_ = kStarting;
    uint8_t head[4] = {};
    CSoundStreamFile* file = set->StreamFile();
    const bool readable = file->GetSize() >= kHeadBytes && file->Read(head, sizeof head, 0) == znsl::kStrOk;
    const bool sectioned = std::memcmp(head, "ATSL", 4) == 0 || std::memcmp(head, "ATSP", 4) == 0;
    if (!readable || sectioned ||
        znsl::ZnslPlayStream(lib, file, static_cast<uint32_t>(set->StreamOffset(0)), &params) != znsl::kZnslOk) {
        ++failures_;
        set->Release();
        state_ = kIdle;
        return;
    }
    current_ = set;
    state_ = kPlaying;
}

// Under the lock: volume, pitch and loop requests go to the library (which runs the fades).
void CSoundATStreamPlayer::ApplyRequests() {
    znsl::CZnslStreamPlayer* lib = player_->Player();
    if ((commands_ & kCmdVolume) != 0) znsl::ZnslSetStreamVolume(lib, volume_, volumeFade_);
    if ((commands_ & kCmdPitch) != 0) znsl::ZnslSetStreamPitch(lib, pitch_, pitchFade_);
    if ((commands_ & kCmdLoop) != 0) znsl::ZnslSetStreamLoopCount(lib, loopCount_);
    if ((commands_ & kCmdStop) != 0 && (state_ == kPlaying || state_ == kStarting)) {
        znsl::ZnslStopStream(lib, stopFade_, 1);
        state_ = kStopping;
    }
    commands_ &= ~(kCmdVolume | kCmdPitch | kCmdLoop | kCmdStop);
}

uint32_t CSoundATStreamPlayer::RunPass(uint32_t tick) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ == kShutDown || player_ == nullptr) return kPassIdleMs;
    if ((commands_ & kCmdPlay) != 0) StartPlay(tick);
    ApplyRequests();
    if (state_ == kPlaying || state_ == kStopping) {
        const uint32_t status = znsl::ZnslGetStreamStatus(player_->Player());
        if ((status & (znsl::kStreamPlaying | znsl::kStreamPending)) == 0) {
            SafeRelease(current_);
            state_ = kIdle;
        }
    }
    return state_ == kStopping ? kPassFadeMs : kPassIdleMs;
}

uint32_t CSoundATStreamPlayer::ThreadMain(void* user) {
    auto* self = static_cast<CSoundATStreamPlayer*>(user);
    for (;;) {
        const uint32_t wait = self->RunPass(platform::NowMs());
        std::unique_lock<std::mutex> lock(self->lock_);
        if (self->state_ == kShutDown) break;
        self->wake_.wait_for(lock, std::chrono::milliseconds(wait), [self] { return self->woken_; });
        self->woken_ = false;
        if (self->state_ == kShutDown) break;
    }
    return 0;
}

}  // namespace zngl
