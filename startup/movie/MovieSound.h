// CMovieSoundOutput: a movie's sound through a stream player of the sound library, fed by
// the movie's own audio loader. A control makes one while it plays a movie and the sound
// manager is there; the player (and its threads) goes with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "startup/movie/MovieAudio.h"

namespace znsl {
struct CZnslSystem;
struct CZnslStreamPlayer;
}  // namespace znsl

namespace movie {

class CMovieSoundOutput final : public IMovieAudioOutput {
public:
    // A player on the library's system; Ok() tells whether it could be made.
    explicit CMovieSoundOutput(znsl::CZnslSystem* system);
    ~CMovieSoundOutput() override;
    bool Ok() const { return player_ != nullptr; }

    bool Start(const std::string& nativePath, int32_t fromMs, int32_t volume) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void SetVolume(int32_t volume) override;

    // The output of the sound manager's system; null without a manager or when no player is free.
    static std::unique_ptr<CMovieSoundOutput> ForSoundManager();

private:
    std::vector<uint8_t> spooler_;
    std::unique_ptr<uint8_t[]> work_;
    znsl::CZnslStreamPlayer* player_ = nullptr;
    // Every loader handed over: the voice reads one until its stream has ended, and closes it
    // then; they go with the player.
    std::vector<std::unique_ptr<CMovieAudioLoader>> loaders_;
};

}  // namespace movie
