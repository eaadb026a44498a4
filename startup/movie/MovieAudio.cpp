#include "startup/movie/MovieAudio.h"

#include <algorithm>

namespace movie {
namespace {
IMovieAudioOutput* gOutput = nullptr;
}

CMovieAudioLoader::CMovieAudioLoader(std::string nativePath, int32_t startMs)
    : path_(std::move(nativePath)), startMs_(std::max(startMs, 0)) {}

CMovieAudioLoader::~CMovieAudioLoader() { Close(); }

int CMovieAudioLoader::Open(znsl::CZnslStrFile*, uint64_t) {
    Close();
    if (!decoder_.Open(path_, MovieDecoder::Stream::Audio, &error_)) return znsl::kLoadBadFile;
    const auto channels = static_cast<uint16_t>(decoder_.Channels());
    const auto rate = static_cast<uint32_t>(decoder_.SampleRate());
    format_ = {};
    format_.formatTag = znsl::kWaveFormatPcm;
    format_.channels = channels;
    format_.sampleRate = rate;
    format_.blockAlign = static_cast<uint16_t>(channels * 2);
    format_.byteRate = rate * format_.blockAlign;
    format_.bitsPerSample = 16;
    const int64_t ms = std::max<int64_t>(0, static_cast<int64_t>(decoder_.LengthMs()) - startMs_);
    length_ = static_cast<uint32_t>(ms * rate / 1000);
    if (startMs_ > 0 && !decoder_.SeekAudio(startMs_)) {
        error_ = "cannot seek the movie's sound";
        decoder_.Close();
        return znsl::kLoadBadFile;
    }
    error_.clear();
    return znsl::kLoadOk;
}

void CMovieAudioLoader::Close() { decoder_.Close(); }

int CMovieAudioLoader::Read(void* buffer, uint32_t* bytes) {
    if (!bytes) return znsl::kLoadDecodeError;
    if (!decoder_.IsOpen() || !buffer) {
        *bytes = 0;
        return znsl::kLoadNotOpen;
    }
    const uint32_t frames = *bytes / format_.blockAlign;
    const uint32_t got = decoder_.ReadPcm(static_cast<int16_t*>(buffer), frames);
    *bytes = got * format_.blockAlign;
    return decoder_.Failed() && got == 0 ? znsl::kLoadDecodeError : znsl::kLoadOk;
}

int CMovieAudioLoader::Seek(uint32_t sample) {
    if (!decoder_.IsOpen()) return znsl::kLoadNotOpen;
    const int64_t ms = startMs_ + static_cast<int64_t>(sample) * 1000 / std::max<uint32_t>(format_.sampleRate, 1);
    return decoder_.SeekAudio(static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX))) ? znsl::kLoadOk
                                                                                       : znsl::kLoadDecodeError;
}

znsl::StrLoaderInfo CMovieAudioLoader::GetInfo() const {
    znsl::StrLoaderInfo info;
    info.kind = 1;  // not Vorbis
    info.channels = static_cast<uint8_t>(format_.channels);
    info.sampleRate = format_.sampleRate;
    info.length = length_;
    info.loopStart = 0;
    info.lastSample = length_ > 0 ? length_ - 1 : 0;
    return info;
}

void SetMovieAudioOutput(IMovieAudioOutput* output) { gOutput = output; }
IMovieAudioOutput* GetMovieAudioOutput() { return gOutput; }

}  // namespace movie
