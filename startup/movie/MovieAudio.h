// The sound of a movie: a stream loader of the sound library that decodes the movie's
// audio to 16-bit interleaved PCM, and the output a movie control hands its sound to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sound/znsl/Loader.h"
#include "startup/movie/MovieDecoder.h"

namespace movie {

// A loader over a movie file's audio stream. The file is named at construction (a native
// path); Open ignores the stream-file argument.
class CMovieAudioLoader final : public znsl::CZnslStrLoader {
public:
    explicit CMovieAudioLoader(std::string nativePath, int32_t startMs = 0);
    ~CMovieAudioLoader() override;

    int Open(znsl::CZnslStrFile* file, uint64_t offset) override;
    void Close() override;
    int Read(void* buffer, uint32_t* bytes) override;
    int Seek(uint32_t sample) override;
    znsl::WaveFormat GetFormat() const override { return format_; }
    uint32_t GetLengthBytes() const override { return length_ * format_.blockAlign; }
    uint32_t GetLoopLengthBytes() const override { return 0; }
    uint32_t GetBlockAlign() const override { return format_.blockAlign; }
    uint32_t GetLength() const override { return length_; }
    uint32_t GetLoopStart() const override { return 0; }
    znsl::StrLoaderInfo GetInfo() const override;
    bool IsOpen() const override { return decoder_.IsOpen(); }
    bool HasLoop() const override { return false; }
    const std::string& LastError() const { return error_; }

private:
    std::string path_;
    int32_t startMs_ = 0;
    MovieDecoder decoder_;
    znsl::WaveFormat format_;
    uint32_t length_ = 0;  // sample frames from startMs_ to the end
    std::string error_;
};

// Where a playing movie's sound goes. Volume 0-1000.
class IMovieAudioOutput {
public:
    virtual ~IMovieAudioOutput() = default;
    virtual bool Start(const std::string& nativePath, int32_t fromMs, int32_t volume) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetVolume(int32_t volume) = 0;
};

// The output movie controls use (null: movies play silently).
void SetMovieAudioOutput(IMovieAudioOutput* output);
IMovieAudioOutput* GetMovieAudioOutput();

}  // namespace movie
