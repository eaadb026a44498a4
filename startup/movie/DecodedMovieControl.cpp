/*
 * Plays a movie by turning elapsed time into a position, decoding the picture for that position
 * and showing it through a sprite. Open readies the decoder, Show and PlaceSprite provide the two
 * picture buffers and the sprite, and Advance moves the position and calls Redraw while the movie
 * is visible. Sound is started at the current position and then runs beside the pictures; it
 * doesn't drive the clock. The decoder writes into buffers this control owns, so it must be
 * detached before they are rebuilt or destroyed.
 */
#include "startup/movie/DecodedMovieControl.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/system/Paths.h"
#include "graphics/display/DisplayManager.h"
#include "startup/movie/MovieAudio.h"

namespace movie {
namespace {

std::unique_ptr<IMovieControl> MakeDecodedControl() { return std::make_unique<CDecodedMovieControl>(); }

// Null selects the built-in decoded control; a factory set here affects only controls created
// afterwards.
MovieControlFactory gFactory = nullptr;

}  // namespace

void SetMovieControlFactory(MovieControlFactory factory) { gFactory = factory; }

std::unique_ptr<IMovieControl> CreateMovieControl() { return gFactory ? gFactory() : MakeDecodedControl(); }

// True only if the sprite surely covers all of r with opaque pixels: a plain copy, full alpha,
// neutral colour and the whole surface as source. With a sprite at 0,0 of 1280x720, an r of
// 100,100,200,50 is covered; one at x 1200 and 100 wide ends at 1300 and is not. A wrong true
// would leave stale pixels, since nothing is drawn beneath.
bool CMovieSprite::OverwritesRect(const VxRect& r) const {
    const CVexorSurface* s = Surface();
    if (!s || !s->pixels || Operator() != kSpriteOpCopy || Alpha() != 255 || Colour() != kNeutralColour) return false;
    if (SourceRect().x != 0 || SourceRect().y != 0 || SourceRect().w != s->width || SourceRect().h != s->height) return false;
    const VxRect& d = Rect();
    if (d.w <= 0 || d.h <= 0 || r.w <= 0 || r.h <= 0) return false;
    return r.x >= d.x && r.y >= d.y && r.x + r.w <= d.x + d.w && r.y + r.h <= d.y + d.h;
}

CDecodedMovieControl::CDecodedMovieControl() = default;

// Needed for order: members die in reverse of their declaration, so without Close the pictures
// would go while the decoder still held pointers to them.
CDecodedMovieControl::~CDecodedMovieControl() { Close(); }

// Whatever was open is closed first, so a failed open leaves the control NotReady and hidden. The
// rectangle and volume survive from before.
bool CDecodedMovieControl::Open(const std::string& path, std::string* error) {
    Close();
    nativePath_ = ToNativePath(path);
    if (!video_.Open(nativePath_, MovieDecoder::Stream::Video, error)) return false;
    source_ = {0, 0, video_.Width(), video_.Height()};
    length_ = video_.LengthMs();
    position_ = 0;
    drawnMs_ = -1;
    mode_ = MovieMode::Stopped;
    if (!GetMovieAudioOutput()) sound_ = CMovieSoundOutput::ForSoundManager();
    return true;
}

// Asked afresh on each use, with an installed output taking precedence. It may be null, so callers
// test the result.
IMovieAudioOutput* CDecodedMovieControl::Output() const {
    if (IMovieAudioOutput* out = GetMovieAudioOutput()) return out;
    return sound_.get();
}

// Clearing drawnMs_ makes the next Redraw show its picture even if its time is unchanged. A hidden
// movie only stores the rectangle; Show places the sprite later.
void CDecodedMovieControl::Move(const VxRect& rect) {
    rect_ = rect;
    rect_.w = std::clamp(rect_.w, 1, CVexorSurface::kMaxSide);
    rect_.h = std::clamp(rect_.h, 1, CVexorSurface::kMaxSide);
    drawnMs_ = -1;
    if (visible_) PlaceSprite();
}

void CDecodedMovieControl::PutSource(const MovieSource& source) {
    MovieSource s = source;
    // The inner max keeps the upper bound at 1 or more when the decoder reports no size, as clamp
    // requires.
    s.right = std::clamp(s.right, 1, std::max(video_.Width(), 1));
    s.bottom = std::clamp(s.bottom, 1, std::max(video_.Height(), 1));
    source_ = s;
    drawnMs_ = -1;
    if (visible_) PlaceSprite();
}

void CDecodedMovieControl::SetVolume(int32_t volume) {
    volume_ = std::clamp(volume, 0, 1000);
    if (soundOn_)
        if (IMovieAudioOutput* out = Output()) out->SetVolume(volume_);
}

// If there is no output or it fails to start, soundOn_ is false and the movie plays on silently.
void CDecodedMovieControl::StartSound() {
    IMovieAudioOutput* out = Output();
    if (soundOn_ && out) out->Stop();
    soundOn_ = out && out->Start(nativePath_, position_, volume_);
}

// Continues from the current position, or from 0 once the end was reached. Answers 1 when no movie
// is open, otherwise 0.
int32_t CDecodedMovieControl::Play() {
    if (mode_ == MovieMode::NotReady) return 1;
    if (position_ >= length_) position_ = 0;
    mode_ = MovieMode::Playing;
    StartSound();
    return 0;
}

int32_t CDecodedMovieControl::PlayFrom(int32_t ms) {
    if (mode_ == MovieMode::NotReady) return 1;
    // Stops one short of the end, since the next Advance would otherwise finish at once: with a
    // length of 5000, 9000 becomes 4999.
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
        if (IMovieAudioOutput* out = Output()) out->Pause();
}

void CDecodedMovieControl::Resume() {
    if (mode_ != MovieMode::Paused) return;
    mode_ = MovieMode::Playing;
    if (soundOn_)
        if (IMovieAudioOutput* out = Output()) out->Resume();
}

// Keeps the position and the last picture, so Play can continue from there.
void CDecodedMovieControl::Stop() {
    if (mode_ == MovieMode::NotReady) return;
    mode_ = MovieMode::Stopped;
    if (soundOn_)
        if (IMovieAudioOutput* out = Output()) out->Stop();
    soundOn_ = false;
}

// The order matters: sound stops while its output still exists, and the sprite drops its surface
// before the pictures are destroyed. Calling it on a closed control is harmless.
void CDecodedMovieControl::Close() {
    Stop();
    Show(false);
    sprite_.SetSurface(nullptr);
    // The decoder lets go of the pictures before they go.
    video_.Close();
    for (CVexorSurface& p : pictures_) p.Destroy();
    shown_ = 0;
    bufferSource_ = -1;
    sound_.reset();
    mode_ = MovieMode::NotReady;
    length_ = position_ = 0;
}

void CDecodedMovieControl::PlaceSprite() {
    // The pictures come at the rectangle's size, converted by the decoder while the one
    // before shows; the sprite copies them 1:1.
    const int32_t w = rect_.w, h = rect_.h;
    // Buffers are rebuilt only for a new size or source height; a mere move reuses them. The
    // sprite and decoder let go first, because Create replaces the pixels they point to.
    if (pictures_[0].width != w || pictures_[0].height != h || bufferSource_ != source_.bottom) {
        sprite_.RemoveFromScreen();
        sprite_.SetSurface(nullptr);
        drawnMs_ = -1;
        video_.SetPictureBuffers(nullptr, nullptr, 0, 0, 0, 0);
        shown_ = 0;
        for (CVexorSurface& p : pictures_)
            if (!p.Create(w, h, &zngl::GetDefaultAllocator())) return;
        video_.SetPictureBuffers(pictures_[0].pixels, pictures_[1].pixels, w, h, pictures_[0].pitch, source_.bottom);
        bufferSource_ = source_.bottom;
        if (!sprite_.Create(&pictures_[0], kMovieSpritePriority, nullptr, kSpriteOpCopy)) return;
    }
    sprite_.SetSourceRect({0, 0, w, h});
    sprite_.SetRect(rect_);
    sprite_.SetVisible(true);
    if (!sprite_.Screen()) sprite_.AddToCurrentScreen();
}

// Hiding doesn't pause: Advance keeps moving the position, and showing again decodes straight to
// it. PlaceSprite runs first because Redraw needs the buffers.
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

// True means the right picture is showing, even if nothing had to be drawn.
bool CDecodedMovieControl::Redraw() {
    if (mode_ == MovieMode::NotReady || !pictures_[0].pixels) return false;
    if (!video_.DecodeTo(position_)) {
        if (video_.Failed()) Stop();  // a decoder that gave up ends the movie
        return false;
    }
    const int32_t at = video_.PictureMs();
    if (at == drawnMs_) return true;
    const uint32_t* picture = video_.CurrentPicture();
    if (!picture) return false;
    // The decoder chooses the buffer, so its pointer is compared to learn which surface the sprite
    // must show.
    const int shown = picture == pictures_[1].pixels ? 1 : 0;
    if (shown != shown_) {
        shown_ = shown;
        sprite_.SetSurface(&pictures_[static_cast<std::size_t>(shown)]);
    }
    drawnMs_ = at;
    sprite_.Invalidate();
    return true;
}

void CDecodedMovieControl::Advance(uint32_t elapsedMs) {
    if (mode_ != MovieMode::Playing) return;
    // The sum is made in 64 bits so a huge step can't overflow, then capped: 4990 plus 33 gives
    // 5000 for a length of 5000, and the movie stops below.
    position_ = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position_) + elapsedMs, length_));
    if (visible_) Redraw();
    // Also catches a failed decoder when Redraw was skipped; a repeated Stop does no harm.
    if (video_.Failed()) Stop();
    if (position_ >= length_) Stop();
}

}  // namespace movie
