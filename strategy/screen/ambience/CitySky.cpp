/*
 * Draws the two moving layers of the city view's sky. Birds are counted in frames and placed in
 * map pixels, so they scroll with the view. Flyers run on the millisecond clock and are placed in
 * display pixels, so they ignore scrolling. Each layer must be set up before its Update does
 * anything, and both take their sprites off the screen before the surfaces behind them are
 * deleted. The flyers' pictures outlive a teardown, while the birds' sheet is read again at each
 * set-up.
 */
#include "strategy/screen/ambience/CitySky.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/TextureLoader.h"
#include "platform/Clock.h"
#include "rules/core/SeededRandom.h"

namespace {

// These flags last for the whole run, so reopening the view does not repeat the same log line.
bool g_birdSheetLogged = false;
bool g_flyerPicturesLogged = false;

VxPoint SkyDisplaySize() {
    const CVexorDisplayManager* d = GetDisplayManager();
    return d ? VxPoint{d->Width(), d->Height()} : VxPoint{0, 0};
}

// The clock reading is part of the key, so draws within one step differ only through n and the
// remaining keys. Callers pass a flyer's index, its position or the launch count to tell them
// apart.
int32_t Keyed(int32_t n, uint32_t now, int32_t k2, int32_t k3 = 0, int32_t k4 = 0) {
    return SeededRandom(n, static_cast<int32_t>(now), k2, k3, k4);
}

// Gives the root rounded down, and 0 for zero or negative input: 99 gives 9, 100 gives 10.
int64_t IntegerSqrt(int64_t v) {
    if (v <= 0) return 0;
    // The double is only an estimate, since large 64-bit values lose low bits in the conversion;
    // the two loops move it to the exact floor.
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

}  // namespace

// The products wrap in unsigned arithmetic, which is well defined. City 0 in month 0 gives 1 +
// 40503 = 40504.
uint32_t BirdSeed(int32_t city, int32_t monthCounter) {
    return 1u + static_cast<uint32_t>(city + 1) * 40503u + static_cast<uint32_t>(monthCounter) * 2654435761u;
}

// The cut to a whole number holds each frame for 8 or 9 steps: steps 0 to 8 give frame 0, step 9
// gives 72 / 66 = frame 1, and step 65 gives frame 7.
int32_t BirdWingFrame(int32_t step) {
    return static_cast<int32_t>(static_cast<double>(kBirdFrames) * step / kBirdSteps);
}

// ---- the birds ---------------------------------------------------------------------------

bool CBirdFlock::Setup(zngl::IMemoryAllocator* allocator, uint32_t seed) {
    // A repeated set-up first drops the sprites and the sheet of the previous one.
    Release();
    if (!allocator) return false;
    random_.Seed(seed);
    counter_ = 0;
    active_ = 0;
    slots_ = {};
    if (LoadSurfaceFromResource(kBirdSheetResource, &sheet_, allocator) == 0) {
        sheet_ = nullptr;
        if (!g_birdSheetLogged) GetErrLog().Writef("city view: the bird sheet %d could not be read\n", kBirdSheetResource);
        g_birdSheetLogged = true;
    }
    // Set before the sprites are made, so that after a failed Create the next Release still
    // removes what was built so far and deletes the sheet.
    setUp_ = true;
    for (CVexorSprite& s : sprites_) {
        s.Reset();
        if (sheet_ && !s.Create(sheet_, kBirdPriority, nullptr, kSpriteOpAlphaBlend)) return false;
        s.SetSourceRect({0, 0, kBirdSize, kBirdSize});
        s.SetRect({0, 0, kBirdSize, kBirdSize});
        s.SetAlpha(255);
        s.SetVisible(false);
        if (sheet_) s.AddToCurrentScreen();
    }
    return true;
}

// The sprites let go of the sheet before it is deleted. The flag makes a second call, such as the
// destructor's, do nothing.
void CBirdFlock::Release() {
    if (!setUp_) return;
    setUp_ = false;
    for (int32_t i = 0; i < kBirdCount; ++i) StopBird(i);
    for (CVexorSprite& s : sprites_) {
        s.RemoveFromScreen();
        s.Reset();
    }
    DeleteSurface(sheet_);
    sheet_ = nullptr;
    active_ = 0;
}

int32_t CBirdFlock::FreeSlot() const {
    for (int32_t i = 0; i < kBirdCount; ++i)
        if (!slots_[static_cast<std::size_t>(i)].active) return i;
    return -1;
}

// The slot must be inactive on entry, because the count goes up unconditionally.
bool CBirdFlock::StartBird(int32_t i, int32_t step) {
    Slot& s = slots_[static_cast<std::size_t>(i)];
    s.active = true;
    // The double remainder brings negative steps into range too: -1 becomes 65.
    s.step = ((step % kBirdSteps) + kBirdSteps) % kBirdSteps;
    s.shown = true;
    ++active_;
    return true;
}

// Can be called on an idle slot: the count drops only if the bird was active.
void CBirdFlock::StopBird(int32_t i) {
    Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.active) --active_;
    s.active = false;
    s.shown = false;
    sprites_[static_cast<std::size_t>(i)].SetVisible(false);
}

// Places a leader at the map's left edge and, about one time in five, followers behind it. The
// order of the draws is part of the result: an added or removed draw changes every later flight
// from the same seed.
void CBirdFlock::Launch(int32_t top) {
    const int32_t lead = FreeSlot();
    if (lead < 0) return;
    Slot& s = slots_[static_cast<std::size_t>(lead)];
    s = Slot{};
    // The byte drawn puts the bird 64 to 319 pixels below the view's top edge.
    s.y = static_cast<int32_t>((random_.Advance() >> 16) & 0xFFu) + 64 + top;
    s.x = 0;
    const int32_t r = random_.Draw() % 5;
    // A remainder of 0 flies level, 1 and 3 drift up, 2 and 4 drift down. The interval runs from
    // 12 to 54 frames per pixel in steps of 6.
    if (r != 0) {
        s.drift = (static_cast<int32_t>((random_.Advance() >> 16) & 7u) * 3 + 6) * 2;
        s.driftUp = r & 1;
    }
    StartBird(lead, 0);
    // A V formation: up to four followers behind the leader, two on each side.
    if (active_ >= kBirdCount || random_.Draw() % 5 != 0) return;
    // Drawn once for the whole formation, so both arms share one spacing: 32 to 55 pixels back and
    // 24 to 35 sideways per rank.
    const int32_t a = random_.Draw(), b = random_.Draw();
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t f = FreeSlot();
        if (f < 0) return;
        Slot& follower = slots_[static_cast<std::size_t>(f)];
        // The copy takes over the leader's drift and direction. As drifting is timed by the shared
        // frame counter, the formation moves up or down in the same frames and keeps its shape.
        follower = slots_[static_cast<std::size_t>(lead)];
        follower.active = false;
        // The ranks run 1, 2, 1, 2: the first two followers form the upper arm, the last two the
        // lower one.
        const int32_t k = i % 2 + 1;
        const int32_t r1 = random_.Draw(), r2 = random_.Draw();
        // The jitter is at most 5 pixels either way, too little to swap the ranks. With a % 24 = 0
        // and r1 % 11 = 5, rank 2 starts 64 pixels behind the leader.
        follower.x += 5 - r1 % 11 - k * (a % 24 + 32);
        if (i < 2) follower.y += 5 - r2 % 11 - k * (b % 12 + 24);
        else follower.y += r2 % 11 - 5 + k * (b % 12 + 24);
        // The wing phase is keyed by the position, so followers need not beat in time with the
        // leader, and no draw is taken from the flock's generator.
        StartBird(f, SeededRandom(2047, follower.x, follower.y, 0, 0));
    }
}

void CBirdFlock::ShowFrame(int32_t i, int32_t left, int32_t top) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    CVexorSprite& sprite = sprites_[static_cast<std::size_t>(i)];
    const int32_t f = BirdWingFrame(s.step);
    // The frames lie side by side in the sheet's top row: step 33 is frame 4, at x = 144.
    sprite.SetSourceRect({f % kBirdFrames * kBirdSize, f / kBirdFrames * kBirdSize, kBirdSize, kBirdSize});
    sprite.SetRect({s.x - left, s.y - top, kBirdSize, kBirdSize});
    sprite.SetVisible(sheet_ != nullptr && s.shown);
}

void CBirdFlock::Update(int32_t left, int32_t top) {
    if (!setUp_) return;
    ++counter_;
    // An empty sky gets a bird at once. Otherwise there is one chance in three every 512 frames,
    // and the short circuit takes no draw in the frames between.
    if (active_ < kBirdCount && (active_ == 0 || ((counter_ & 0x1FF) == 0 && random_.Draw() % 3 == 0))) Launch(top);
    for (int32_t i = 0; i < kBirdCount; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.active) continue;
        if (s.drift != 0 && counter_ % s.drift == 0) s.y += s.driftUp ? -1 : 1;
        if (s.shown) s.step = (s.step + 1) % kBirdSteps;
        s.x += 1;
        ShowFrame(i, left, top);
        // The limit moves with the view: at left = 300 the bird ends at x = 2348. Its slot can be
        // reused from the next Update.
        if (s.x >= left + kBirdTravel) StopBird(i);
    }
}

// ---- the flyers --------------------------------------------------------------------------

namespace {

// The caller owns the returned copy, which stays valid after the image set is released. Null means
// the picture is missing or empty.
CVexorSurface* CopyPicture(int32_t image, zngl::IMemoryAllocator* allocator) {
    VxRect src{};
    CVexorSurface* pic = GetImageSurface(image, &src);
    if (!pic || src.w <= 0 || src.h <= 0) return nullptr;
    CVexorSurface* s = NewSurface(allocator);
    if (!s || !s->Create(src.w, src.h, allocator)) {
        DeleteSurface(s);
        return nullptr;
    }
    s->Copy(pic, src, 0, 0);
    MarkSurfaceWritten(*s);
    return s;
}

// The picture widened as a sprite of that size draws it: every pixel the bilinear sample the
// scaled sprite would take there, so that the sprite draws 1:1 from it, alpha applied as
// before, with the same pixels and no sampling left to a frame. The flyers' tints are worked
// into the widened pictures afterwards (the tint of a scaled sprite applies to its samples).
CVexorSurface* ScaledCopy(CVexorSurface* picture, VxPoint size, zngl::IMemoryAllocator* allocator) {
    if (!picture || size.x <= 0 || size.y <= 0) return nullptr;
    CVexorSurface* s = NewSurface(allocator);
    if (!s || !s->Create(size.x, size.y, allocator)) {
        DeleteSurface(s);
        return nullptr;
    }
    s->CopyScaled({0, 0, size.x, size.y}, picture, {0, 0, picture->width, picture->height});
    MarkSurfaceWritten(*s);
    return s;
}

// The smallest rectangle of the surface that holds every pixel with alpha (empty for none):
// a blend draws nothing where the alpha is 0, so the sprite draws only this part.
VxRect InkRect(const CVexorSurface* s) {
    if (!s || !s->pixels) return {};
    // The bounds start inside out, so the first pixel with alpha sets all four. If x1 is still -1
    // at the end, there was none.
    int32_t x0 = s->width, y0 = s->height, x1 = -1, y1 = -1;
    for (int32_t y = 0; y < s->height; ++y) {
        const uint32_t* row = s->PixelAt(0, y);
        for (int32_t x = 0; x < s->width; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    return x1 < 0 ? VxRect{} : VxRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

// Half as wide again at the same height: 200 x 100 becomes 300 x 100. A missing picture gives 0 x
// 0, for which ScaledCopy returns null.
VxPoint CAmbientFlyers::SpriteSize(const CVexorSurface* s) const {
    return s ? VxPoint{s->width * 3 / 2, s->height} : VxPoint{0, 0};
}

bool CAmbientFlyers::Setup(zngl::IMemoryAllocator* allocator) {
    Teardown();
    if (!allocator) return false;
    // With 500 ms added after each warm-up step, the gap of 10000 is first exceeded in the 21st
    // step, so no flyer starts before then.
    sinceLaunch_ = 500;
    secondLayer_ = true;
    // The pictures and their widened copies are kept from the last set-up while they show the
    // same pixels; they live on the program's heap, as they outlive the caller's allocator.
    LoadImageSet(kFlyerSet);
    const std::array<uint64_t, 2> stamps{ImageSourceStamp(kFlyerImage), ImageSourceStamp(kFlyerShadowImage)};
    // A stamp of 0 never counts as a match, and a missing widened picture forces another attempt
    // at the next set-up.
    const bool kept = flyerScaled_ && shadowScaled_ && stamps[0] != 0 && stamps[1] != 0 && stamps == pictureStamps_;
    if (!kept) {
        FreePictures();
        zngl::IMemoryAllocator* heap = &zngl::GetDefaultAllocator();
        flyerSurface_ = CopyPicture(kFlyerImage, heap);
        shadowSurface_ = CopyPicture(kFlyerShadowImage, heap);
        flyerScaled_ = ScaledCopy(flyerSurface_, SpriteSize(flyerSurface_), heap);
        shadowScaled_ = ScaledCopy(shadowSurface_, SpriteSize(shadowSurface_), heap);
        // Each is tinted once, every pixel as its colour multiplier samples it, so that a frame
        // blends the flyers at their alphas alone (the sprites draw at the neutral colour), the
        // same words as drawn in the tints. The parts with ink are those of the tinted pictures:
        // a pixel the tint leaves without alpha is drawn as nothing either way.
        if (flyerScaled_) ModulateSurfaceColour(*flyerScaled_, kFlyerColour);
        if (shadowScaled_) ModulateSurfaceColour(*shadowScaled_, kFlyerShadowColour);
        flyerInk_ = InkRect(flyerScaled_);
        shadowInk_ = InkRect(shadowScaled_);
        // Only read from now on: a flyer is blended only where each of its rows has ink.
        for (CVexorSurface* s : {flyerScaled_, shadowScaled_})
            if (s) s->KeepRowFacts();
        pictureStamps_ = stamps;
    }
    // The set is needed only while copying, as the sprites draw from the flyers' own surfaces.
    ReleaseImageSet(kFlyerSet);
    if ((!flyerSurface_ || !shadowSurface_) && !g_flyerPicturesLogged) {
        GetErrLog().Writef("city view: the flyer pictures %d and %d could not be read\n", kFlyerImage, kFlyerShadowImage);
        g_flyerPicturesLogged = true;
    }
    const uint32_t now = platform::NowMs();
    setUp_ = true;
    for (int32_t i = 0; i < kFlyerCount; ++i) {
        flyers_[static_cast<std::size_t>(i)] = Flyer{};
        shadows_[static_cast<std::size_t>(i)] = Flyer{};
        // Without its surface a sprite stays unbound and off the screen, while the flyer itself is
        // still stepped.
        for (auto [sprite, surface] : {std::pair{&sprites_[static_cast<std::size_t>(i)], flyerScaled_},
                                       std::pair{&shadowSprites_[static_cast<std::size_t>(i)], shadowScaled_}}) {
            sprite->Reset();
            if (!surface) continue;
            sprite->Create(surface, kFlyerPriority, nullptr, kSpriteOpAlphaBlend);
            sprite->SetVisible(false);
            sprite->AddToCurrentScreen();
        }
    }
    // Mid-flight from the first frame: the flyers live through the 500 steps of 500 ms
    // before now on their own clock, each step at its own time, so that every step makes
    // draws of its own; the last step is at now.
    for (uint32_t k = 0; k < kFlyerWarmUpSteps; ++k)
        StepAll(kSkyStepLimitMs, now - (kFlyerWarmUpSteps - 1 - k) * kSkyStepLimitMs);
    // The first Update then measures only the time since this set-up.
    last_ = now;
    return true;
}

void CAmbientFlyers::Teardown() {
    if (!setUp_) return;
    setUp_ = false;
    for (int32_t i = 0; i < kFlyerCount; ++i) {
        if (secondLayer_) {
            shadowSprites_[static_cast<std::size_t>(i)].RemoveFromScreen();
            shadowSprites_[static_cast<std::size_t>(i)].Reset();
        }
        sprites_[static_cast<std::size_t>(i)].RemoveFromScreen();
        sprites_[static_cast<std::size_t>(i)].Reset();
    }
}

// Both callers run Teardown first, so no sprite is still bound to a surface deleted here. Clearing
// the stamps makes the next set-up copy the pictures afresh.
void CAmbientFlyers::FreePictures() {
    DeleteSurface(flyerSurface_);
    DeleteSurface(shadowSurface_);
    DeleteSurface(flyerScaled_);
    DeleteSurface(shadowScaled_);
    flyerSurface_ = shadowSurface_ = flyerScaled_ = shadowScaled_ = nullptr;
    flyerInk_ = shadowInk_ = {};
    pictureStamps_ = {};
}

void CAmbientFlyers::Update() {
    if (!setUp_) return;
    const uint32_t now = platform::NowMs();
    // The unsigned difference stays right when the clock wraps. Time beyond 500 ms is dropped, so
    // the flyers do not jump after a pause.
    StepAll(std::min(now - last_, kSkyStepLimitMs), now);
    last_ = now;
}

void CAmbientFlyers::StepAll(uint32_t dt, uint32_t now) {
    int32_t launches = 0;
    // All flyers move before any shadow copies them, or the shadows would trail by a step. A
    // launch zeroes sinceLaunch_, so the later flyers fail the gap test and a step launches at
    // most one.
    for (int32_t i = 0; i < kFlyerCount; ++i) Step(i, dt, now, launches);
    if (secondLayer_)
        for (int32_t i = 0; i < kFlyerCount; ++i) Follow(i);
    sinceLaunch_ += dt;
    lastLaunches_ = launches;
}

// Runs one flyer through idle, fading in, drifting, leaving, fading out and idle again. Fade and
// movement come first, then the draw that may change the state; a flyer launched here is first
// shown in the next step.
void CAmbientFlyers::Step(int32_t i, uint32_t dt, uint32_t now, int32_t& launches) {
    Flyer& f = flyers_[static_cast<std::size_t>(i)];
    CVexorSprite& sprite = sprites_[static_cast<std::size_t>(i)];
    const int32_t d = static_cast<int32_t>(dt);
    if (f.state == kFadingIn) f.fade += d;
    if (f.state == kFadingOut) f.fade -= d;
    if (f.fade < 1) f.fade = 0;
    if (f.fade > kFlyerFadeMs - 1) f.fade = kFlyerFadeMs;
    // The clamped fade maps 0 to 2000 ms onto alpha 0 to 255; 1000 ms gives 127.
    f.alpha = f.fade * 255 / kFlyerFadeMs;
    sprite.SetAlpha(static_cast<uint8_t>(f.alpha));
    if (f.state == kFadingIn && f.fade == kFlyerFadeMs) f.state = kDrifting;
    if (f.state == kFadingOut && f.fade == 0) f.state = kIdle;
    if (f.state != kIdle) {
        // The velocity carries ten more fraction bits than the position. 16 ms at 20480 adds 320,
        // which is 320 / 1024 or about 0.31 pixel.
        f.x += static_cast<int32_t>((int64_t{d} * f.vx) >> 10);
        f.y += static_cast<int32_t>((int64_t{d} * f.vy) >> 10);
        const VxRect place = FlyerRect(i);
        // The sprite covers only the part with ink, so that part's offset is added to the
        // picture's place.
        sprite.SetRect({place.x + flyerInk_.x, place.y + flyerInk_.y, flyerInk_.w, flyerInk_.h});
    }
    sprite.SetVisible(flyerScaled_ != nullptr && f.state != kIdle);
    const VxPoint display = SkyDisplaySize();
    if (f.state == kIdle) {
        // The chance grows with the step's length, so the frame rate hardly alters the mean wait:
        // draws spread over about 40000 values give a flyer some 40 seconds once the gap has
        // passed.
        if (launches < 8 && sinceLaunch_ > kFlyerGapMs && Keyed(39999, now, i, launches) < d) {
            sinceLaunch_ = 0;
            Launch(i, now, launches);
            ++launches;
        }
    } else if (f.state == kDrifting) {
        // On a 1920 x 1080 display this needs x beyond 1800 or y above 16. The flyer drifts on
        // until a second draw in kLeaving starts the fade.
        if (Keyed(39999, now, i, launches) < d &&
            (int64_t{f.x} > int64_t{display.x} * 15 / 16 * 1024 || int64_t{f.y} < int64_t{display.y} / 64 * 1024))
            f.state = kLeaving;
    } else if (f.state == kLeaving) {
        if (Keyed(39999, now, i, launches) < d) f.state = kFadingOut;
    }
}

void CAmbientFlyers::Launch(int32_t i, uint32_t now, int32_t n) {
    Flyer& f = flyers_[static_cast<std::size_t>(i)];
    const VxPoint display = SkyDisplaySize();
    const int32_t w = display.x, h = display.y;
    // Chooses between two starting areas. On 1920 x 1080, 0 starts near the left edge at about
    // half height, and 1 near the middle at about y = 1350, below the display.
    const int32_t g = Keyed(2, now, n);
    const int32_t sx = Keyed(w / 16, now, n) + g * w / 2;
    const int32_t sy = h * g * 3 / 4 + h / 2 - Keyed(h / 16, now, n);
    // Gives a shallow heading up and to the right. The position left from the last flight serves
    // as a key, so it must not be overwritten before these draws.
    int64_t vy = -Keyed(64, now, f.y, f.x, n) - 48;
    int64_t vx = Keyed(128, now, f.x, f.y, n) + 256;
    const int64_t s = Keyed(8192, now, static_cast<int32_t>(vx + vy), n) + 16384;
    const int64_t len = std::max<int64_t>(IntegerSqrt(vx * vx + vy * vy), 1);
    // Rescales the heading to length s, multiplying first to keep precision. For (300, -80) the
    // length is 310, and s = 20000 gives (19354, -5161), roughly 19 pixels a second.
    vx = vx * s / len;
    vy = vy * s / len;
    f.vx = static_cast<int32_t>(vx);
    f.vy = static_cast<int32_t>(vy);
    const int32_t pw = flyerSurface_ ? flyerSurface_->width : 0, ph = flyerSurface_ ? flyerSurface_->height : 0;
    f.x = (sx - pw / 2) * 1024;
    f.y = (sy - ph / 2) * 1024;
    CVexorSprite& sprite = sprites_[static_cast<std::size_t>(i)];
    if (flyerScaled_) sprite.SetSourceRect(flyerInk_);
    f.state = kFadingIn;
    f.fade = 0;
}

// Must run after Step for the same flyer. The position is copied before ShadowRect is called,
// because that reads the shadow's own record.
void CAmbientFlyers::Follow(int32_t i) {
    const Flyer& f = flyers_[static_cast<std::size_t>(i)];
    Flyer& sh = shadows_[static_cast<std::size_t>(i)];
    CVexorSprite& sprite = shadowSprites_[static_cast<std::size_t>(i)];
    sh.state = f.state;
    sh.x = f.x;
    sh.y = f.y;
    sh.alpha = f.alpha;
    if (f.state == kIdle || !shadowScaled_) {
        sprite.SetVisible(false);
        return;
    }
    sprite.SetAlpha(static_cast<uint8_t>(f.alpha));
    sprite.SetSourceRect(shadowInk_);
    const VxRect place = ShadowRect(i);
    sprite.SetRect({place.x + shadowInk_.x, place.y + shadowInk_.y, shadowInk_.w, shadowInk_.h});
    sprite.SetVisible(true);
}

// The position is the picture's centre: x = 1024000 is pixel 1000, so a sprite 300 wide starts at
// 850.
VxRect CAmbientFlyers::FlyerRect(int32_t i) const {
    const Flyer& f = flyers_[static_cast<std::size_t>(i)];
    const VxPoint size = SpriteSize(flyerSurface_);
    return {(f.x >> 10) - size.x / 2, (f.y >> 10) - size.y / 2, size.x, size.y};
}

VxRect CAmbientFlyers::ShadowRect(int32_t i) const {
    const Flyer& sh = shadows_[static_cast<std::size_t>(i)];
    const VxPoint size = SpriteSize(shadowSurface_);
    // The shadow lies 200 pixels to the left of its flyer and 150 below it.
    return {(sh.x >> 10) - size.x / 2 - 200, (sh.y >> 10) - size.y / 2 + 150, size.x, size.y};
}

// Built on the first call and destroyed at program exit, which is when the kept pictures are
// finally freed.
CAmbientFlyers& GetAmbientFlyers() {
    static CAmbientFlyers flyers;
    return flyers;
}

// Only constructs the record; pictures and sprites wait for Setup.
void InitAmbientFlyers() { GetAmbientFlyers(); }
