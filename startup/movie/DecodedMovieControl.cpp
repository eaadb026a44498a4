#include "startup/movie/DecodedMovieControl.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/system/Paths.h"
#include "graphics/display/DisplayManager.h"
#include "startup/movie/MovieAudio.h"

namespace movie {
namespace {

std::unique_ptr<IMovieControl> MakeDecodedControl() { return std::make_unique<CDecodedMovieControl>(); }

MovieControlFactory gFactory = nullptr;

}  // namespace

void SetMovieControlFactory(MovieControlFactory factory) { gFactory = factory; }

std::unique_ptr<IMovieControl> CreateMovieControl() { return gFactory ? gFactory() : MakeDecodedControl(); }

CDecodedMovieControl::CDecodedMovieControl() = default;

CDecodedMovieControl::~CDecodedMovieControl() { Close(); }

bool CDecodedMovieControl::Open(const std::string& path, std::string* error) {
    Close();
    nativePath_ = ToNativePath(path);
    if (!video_.Open(nativePath_, MovieDecoder::Stream::Video, error)) return false;
    source_ = {0, 0, video_.Width(), video_.Height()};
    length_ = video_.LengthMs();
    position_ = 0;
    drawnMs_ = -1;
    mode_ = MovieMode::Stopped;
    return true;
}

void CDecodedMovieControl::Move(const VxRect& rect) {
    rect_ = rect;
    rect_.w = std::clamp(rect_.w, 1, CVexorSurface::kMaxSide);
    rect_.h = std::clamp(rect_.h, 1, CVexorSurface::kMaxSide);
    drawnMs_ = -1;
    if (visible_) PlaceSprite();
}

void CDecodedMovieControl::PutSource(const MovieSource& source) {
    MovieSource s = source;
    s.right = std::clamp(s.right, 1, std::max(video_.Width(), 1));
    s.bottom = std::clamp(s.bottom, 1, std::max(video_.Height(), 1));
    source_ = s;
    drawnMs_ = -1;
}

void CDecodedMovieControl::SetVolume(int32_t volume) {
    volume_ = std::clamp(volume, 0, 1000);
    if (soundOn_)
        if (IMovieAudioOutput* out = GetMovieAudioOutput()) out->SetVolume(volume_);
}

void CDecodedMovieControl::StartSound() {
    IMovieAudioOutput* out = GetMovieAudioOutput();
    if (soundOn_ && out) out->Stop();
    soundOn_ = out && out->Start(nativePath_, position_, volume_);
}

int32_t CDecodedMovieControl::Play() {
    if (mode_ == MovieMode::NotReady) return 1;
    if (position_ >= length_) position_ = 0;
    mode_ = MovieMode::Playing;
    StartSound();
    return 0;
}

int32_t CDecodedMovieControl::PlayFrom(int32_t ms) {
    if (mode_ == MovieMode::NotReady) return 1;
    position_ = std::clamp(ms, 0, std::max(length_ - 1, 0));
    mode_ = MovieMode::Playing;
    StartSound();
    if (visible_) Redraw();
    return 0;
}

void CDecodedMovieControl::Pause() {
    if (mode_ != MovieMode::Playing) return;
    mode_ = MovieMode::Paused;
    if (soundOn_)
        if (IMovieAudioOutput* out = GetMovieAudioOutput()) out->Pause();
}

void CDecodedMovieControl::Resume() {
    if (mode_ != MovieMode::Paused) return;
    mode_ = MovieMode::Playing;
    if (soundOn_)
        if (IMovieAudioOutput* out = GetMovieAudioOutput()) out->Resume();
}

void CDecodedMovieControl::Stop() {
    if (mode_ == MovieMode::NotReady) return;
    mode_ = MovieMode::Stopped;
    if (soundOn_)
        if (IMovieAudioOutput* out = GetMovieAudioOutput()) out->Stop();
    soundOn_ = false;
}

void CDecodedMovieControl::Close() {
    Stop();
    Show(false);
    sprite_.SetSurface(nullptr);
    surface_.Destroy();
    video_.Close();
    mode_ = MovieMode::NotReady;
    length_ = position_ = 0;
}

void CDecodedMovieControl::PlaceSprite() {
    if (surface_.width != rect_.w || surface_.height != rect_.h) {
        sprite_.RemoveFromScreen();
        sprite_.SetSurface(nullptr);
        if (!surface_.Create(rect_.w, rect_.h, &zngl::GetDefaultAllocator())) return;
        if (!sprite_.Create(&surface_, kMovieSpritePriority, nullptr, kSpriteOpCopy)) return;
    }
    sprite_.SetPosition(rect_.x, rect_.y);
    sprite_.SetVisible(true);
    if (!sprite_.Screen()) sprite_.AddToCurrentScreen();
}

void CDecodedMovieControl::Show(bool visible) {
    visible_ = visible;
    if (!visible) {
        sprite_.RemoveFromScreen();
        return;
    }
    if (mode_ == MovieMode::NotReady) return;
    PlaceSprite();
    Redraw();
}

bool CDecodedMovieControl::Redraw() {
    if (mode_ == MovieMode::NotReady || !surface_.pixels) return false;
    if (!video_.DecodeTo(position_)) {
        if (video_.Failed()) Stop();  // a decoder that gave up ends the movie
        return false;
    }
    const int32_t at = video_.PictureMs();
    if (at == drawnMs_) return true;
    if (!video_.Render(surface_.pixels, surface_.width, surface_.height, surface_.pitch, source_.bottom)) return false;
    drawnMs_ = at;
    sprite_.Invalidate();
    return true;
}

void CDecodedMovieControl::Advance(uint32_t elapsedMs) {
    if (mode_ != MovieMode::Playing) return;
    position_ = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position_) + elapsedMs, length_));
    if (visible_) Redraw();
    if (video_.Failed()) Stop();
    if (position_ >= length_) Stop();
}

}  // namespace movie
