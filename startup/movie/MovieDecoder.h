// MovieDecoder: one stream of a movie file, decoded through the FFmpeg libraries opened
// at run time. A video decoder gives the picture due at a time, scaled to BGRA; an audio
// decoder gives 16-bit interleaved PCM. Each decoder reads the file on its own, so the
// picture (main thread) and the sound (the sound library's spooler) never share state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace movie {

// Pictures larger than this on either side are refused.
inline constexpr int32_t kMaxMovieSide = 4096;

class MovieDecoder {
public:
    enum class Stream { Video, Audio };

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the file's best stream of that kind; false with the reason in *error (a
    // missing or damaged file, no such stream, an oversized picture, no decoder).
    bool Open(const std::string& path, Stream stream, std::string* error);
    void Close();
    bool IsOpen() const;
    // The decoder gave up (repeated errors); no further pictures or samples come.
    bool Failed() const;

    // The file's length in milliseconds (the container's, else the stream's).
    int32_t LengthMs() const;

    // ---- video ----
    int32_t Width() const;
    int32_t Height() const;
    // Decodes up to the picture shown at `ms` (seeking when `ms` lies behind the current
    // picture or far ahead of it). False when no picture is there (yet, or any more).
    bool DecodeTo(int32_t ms);
    // Scales the rows [0, sourceHeight) of the current picture to w x h BGRA pixels
    // (alpha 255) at dest, `pitch` pixels apart. False without a picture.
    bool Render(uint32_t* dest, int32_t w, int32_t h, int32_t pitch, int32_t sourceHeight);
    // Two picture buffers of w x h BGRA pixels, `pitch` pixels apart (the caller's, kept until
    // they are replaced, cleared with nulls or the decoder closes): each picture is converted
    // into the buffer the shown one is not in, the next one while this one shows.
    void SetPictureBuffers(uint32_t* first, uint32_t* second, int32_t w, int32_t h, int32_t pitch,
                           int32_t sourceHeight);
    // The buffer that holds the current picture (converted now if it is in neither); null
    // without a picture or buffers.
    const uint32_t* CurrentPicture();
    // Time of the current picture (ms); -1 without one.
    int32_t PictureMs() const;

    // ---- audio ----
    int32_t SampleRate() const;
    int32_t Channels() const;  // 1 or 2 (more are folded to their first two)
    // Up to `frames` sample frames of 16-bit interleaved PCM; 0 at the end or on failure.
    uint32_t ReadPcm(int16_t* out, uint32_t frames);
    // The next ReadPcm starts at `ms`.
    bool SeekAudio(int32_t ms);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace movie
