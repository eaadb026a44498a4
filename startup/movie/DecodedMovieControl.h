// CDecodedMovieControl: the program's movie control. It decodes the file's pictures on
// the frame clock, scales them to its rectangle (the source rectangle's rows only) and
// shows them as a sprite on top of the display's current sprite screen; the sound goes
// to the movie audio output.
#pragma once

#include <array>
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "startup/movie/MovieControl.h"
#include "startup/movie/MovieDecoder.h"
#include "startup/movie/MovieSound.h"

namespace movie {

// Above every dialog and list window.
inline constexpr int32_t kMovieSpritePriority = 0x20000000;

// The movie's sprite: an opaque copy, scaled or not, that sets every pixel of its rectangle,
// so the display draws nothing under it.
class CMovieSprite final : public CVexorSprite {
public:
    bool OverwritesRect(const VxRect& r) const override;
};

class CDecodedMovieControl final : public IMovieControl {
public:
    CDecodedMovieControl();
    ~CDecodedMovieControl() override;

    bool Open(const std::string& path, std::string* error) override;
    void Move(const VxRect& rect) override;
    MovieSource GetSource() const override { return source_; }
    void PutSource(const MovieSource& source) override;
    void SetVolume(int32_t volume) override;
    int32_t Volume() const override { return volume_; }
    int32_t Play() override;
    int32_t PlayFrom(int32_t ms) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Close() override;
    void Show(bool visible) override;
    bool IsVisible() const override { return visible_; }
    int32_t Length() const override { return length_; }
    int32_t Position() const override { return position_; }
    MovieMode Mode() const override { return mode_; }
    void Advance(uint32_t elapsedMs) override;

    // The surface that shows the current picture (tests and the gallery read it), at the
    // rectangle's size: one of two, the decoder converting the next picture into the other.
    const CVexorSurface& Picture() const { return pictures_[static_cast<std::size_t>(shown_)]; }
    // Decodes and draws the picture at the current position now.
    bool Redraw();

private:
    void StartSound();
    void PlaceSprite();
    // The installed movie audio output, else the control's own over the sound manager.
    IMovieAudioOutput* Output() const;

    MovieDecoder video_;
    std::string nativePath_;
    VxRect rect_{0, 0, 1280, 720};
    MovieSource source_;
    int32_t volume_ = 1000;
    int32_t length_ = 0;
    int32_t position_ = 0;
    MovieMode mode_ = MovieMode::NotReady;
    bool visible_ = false;
    bool soundOn_ = false;
    int32_t drawnMs_ = -1;
    std::array<CVexorSurface, 2> pictures_;
    int shown_ = 0;
    int32_t bufferSource_ = -1;  // the source height the decoder converts for
    CMovieSprite sprite_;
    std::unique_ptr<CMovieSoundOutput> sound_;
};

}  // namespace movie
