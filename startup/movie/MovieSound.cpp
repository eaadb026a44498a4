#include "startup/movie/MovieSound.h"

#include <algorithm>

#include "sound/game/SoundManager.h"
#include "sound/zngl/SoundDevice.h"
#include "sound/znsl/Znsl.h"

namespace movie {
namespace {
constexpr uint32_t kSpoolerBytes = 0x40000;
}

CMovieSoundOutput::CMovieSoundOutput(znsl::CZnslSystem* system) : spooler_(kSpoolerBytes) {
    if (!system) return;
    znsl::ZnslStreamPlayerParams params;
    params.spoolerBytes = kSpoolerBytes;
    params.spoolerBuffer = spooler_.data();
    const size_t size = znsl::ZnslGetStreamPlayerWorkSize(&params) + 16;
    work_ = std::make_unique<uint8_t[]>(size);
    void* memory = work_.get();
    size_t room = size;
    memory = std::align(16, size - 16, memory, room);
    znsl::CZnslStreamPlayer* player = nullptr;
    if (memory && znsl::ZnslCreateStreamPlayer(&player, system, &params, memory, size - 16) == znsl::kZnslOk)
        player_ = player;
}

CMovieSoundOutput::~CMovieSoundOutput() {
    if (player_) znsl::ZnslDestroyStreamPlayer(player_);  // joins the voice's threads
    player_ = nullptr;
    loaders_.clear();
}

bool CMovieSoundOutput::Start(const std::string& nativePath, int32_t fromMs, int32_t volume) {
    if (!player_) return false;
    loaders_.push_back(std::make_unique<CMovieAudioLoader>(nativePath, fromMs));
    znsl::ZnslPlayParams params;
    params.flags = znsl::kPlayVolumeValid;
    params.volume = static_cast<float>(std::clamp(volume, 0, 1000)) / 1000.0f;
    return znsl::ZnslPlayStreamLoader(player_, loaders_.back().get(), 0, &params) == znsl::kZnslOk;
}

void CMovieSoundOutput::Stop() {
    if (player_) znsl::ZnslStopStream(player_, 0, 1);
}

void CMovieSoundOutput::Pause() {
    if (player_) znsl::ZnslPauseStream(player_, 0);
}

void CMovieSoundOutput::Resume() {
    if (player_) znsl::ZnslResumeStream(player_, 0);
}

void CMovieSoundOutput::SetVolume(int32_t volume) {
    if (player_) znsl::ZnslSetStreamVolume(player_, static_cast<float>(std::clamp(volume, 0, 1000)) / 1000.0f, 0);
}

std::unique_ptr<CMovieSoundOutput> CMovieSoundOutput::ForSoundManager() {
    CSoundManager* manager = GetSoundManager();
    if (!manager || !manager->Device() || !manager->Device()->System()) return nullptr;
    auto out = std::make_unique<CMovieSoundOutput>(manager->Device()->System());
    if (!out->Ok()) return nullptr;
    return out;
}

}  // namespace movie
