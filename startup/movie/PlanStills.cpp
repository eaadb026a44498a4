#include "startup/movie/PlanStills.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/Sprite.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"
#include "startup/movie/DecodedMovieControl.h"
#include "startup/movie/MovieClick.h"

namespace movie {
namespace {

constexpr uint32_t kLongMs = 6500, kLongFadeAt = 2000, kLongFadeMs = 1000;
constexpr uint32_t kShortMs = 3000, kShortFadeAt = 1000, kShortFadeMs = 300;
constexpr uint32_t kGateMs = 3000, kGateSecondSoundAt = 1000;
// A picture that cannot be read shows this instead.
constexpr uint32_t kStandInColour = 0xFF202830;

}  // namespace

int32_t PlanStillPicture(int32_t p) {
    if (p < 0 || p > 59) return -1;
    if (p <= 6) return 1645 + p;
    if (p == 7) return 1652;
    if (p <= 9) return 1653 + (p - 8);
    if (p <= 19) return 570 + (p - 10);
    if (p <= 24) return 1655 + (p - 20);
    if (p <= 29) return 1652;
    if (p <= 32) return 580 + (p - 30);
    if (p <= 34) return 1643 + (p - 33);
    return 576;  // 35-39, and 40-59 which the list leaves open
}

CStillTimeline::CStillTimeline(bool gate, bool longForm, bool skippable, uint32_t startMs)
    : gate_(gate), skippable_(skippable), start_(startMs) {
    if (gate) {
        fadeStart_ = startMs;
        fadeLength_ = 0;
        length_ = kGateMs;
    } else {
        fadeStart_ = startMs + (longForm ? kLongFadeAt : kShortFadeAt);
        fadeLength_ = longForm ? kLongFadeMs : kShortFadeMs;
        length_ = longForm ? kLongMs : kShortMs;
    }
}

CStillTimeline::Step CStillTimeline::Update(uint32_t now, bool clicked) {
    Step s;
    if (done_) {
        s.done = true;
        s.overlayAlpha = 255;
        return s;
    }
    const uint32_t elapsed = now - start_;
    if (gate_) {
        if (!firstSoundDone_) {
            firstSoundDone_ = true;
            s.sound = kStillFadeSound;
        }
        if (!secondSoundDone_ && elapsed >= kGateSecondSoundAt) {
            secondSoundDone_ = true;
            (s.sound ? s.secondSound : s.sound) = kStillGateSound;
        }
        s.overlayAlpha = 0;
        done_ = elapsed >= length_ || (skippable_ && clicked);
        s.done = done_;
        return s;
    }
    const bool fadeEnded = static_cast<int32_t>(now - fadeStart_) >= static_cast<int32_t>(fadeLength_);
    if (skippable_ && clicked) {
        if (!fadeEnded && !restarted_) {
            restarted_ = true;  // the fade starts again from here, silently
            fadeStart_ = now;
        } else {
            done_ = true;
        }
    }
    const int32_t intoFade = static_cast<int32_t>(now - fadeStart_);
    s.overlayAlpha = intoFade <= 0 ? 0 : std::min(255, static_cast<int32_t>(intoFade * 255 / static_cast<int32_t>(std::max<uint32_t>(fadeLength_, 1))));
    if (intoFade >= static_cast<int32_t>(fadeLength_)) {
        s.overlayAlpha = 255;
        if (!fadeSoundDone_) {
            fadeSoundDone_ = true;
            if (!restarted_) s.sound = kStillFadeSound;
        }
    }
    const uint32_t end = std::max(start_ + length_, fadeStart_ + fadeLength_) - start_;
    if (elapsed >= end) done_ = true;
    if (done_) s.overlayAlpha = 255;
    s.done = done_;
    return s;
}

// A picture of the still form on its own surface, or a plain stand-in.
struct CHisakuStills::Layer {
    CVexorSurface* surface = nullptr;
    CVexorSprite sprite;

    bool Load(int32_t resource, const VxRect& rect, int32_t priority) {
        zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
        if (resource < 0 || LoadSurfaceFromResource(resource, &surface, a, rect.w, rect.h) != 1 || !surface) {
            GetErrLog().Writef("Still picture %d cannot be read\n", resource);
            if (!surface) surface = NewSurface(a);
            if (!surface || !surface->Create(rect.w, rect.h, a)) return false;
            std::fill(surface->pixels, surface->pixels + static_cast<size_t>(surface->pitch) * surface->height,
                      kStandInColour);
        }
        if (!sprite.Create(surface, priority, nullptr, kSpriteOpAlphaBlend)) return false;
        sprite.SetRect(rect);
        return sprite.AddToCurrentScreen();
    }
    ~Layer() {
        sprite.RemoveFromScreen();
        sprite.SetSurface(nullptr);
        DeleteSurface(surface);
    }
};


CHisakuStills::CHisakuStills() : picture_(new Layer), overlay_(new Layer) {}

CHisakuStills::~CHisakuStills() {
    delete overlay_;
    delete picture_;
}

void CHisakuStills::Build(const VxRect& area, int32_t planId, bool type2, bool gateForm) {
    gate_ = planId < 0;
    rect_ = {area.x + (area.w - kStillWidth) / 2, area.y + (area.h - kStillHeight) / 2, kStillWidth, kStillHeight};
    const int32_t first = gate_ ? (gateForm ? kStillGateFirst : kStillGateSecond) : PlanStillPicture(planId);
    picture_->Load(first, rect_, kMovieSpritePriority);
    if (!gate_) {
        overlay_->Load(type2 ? kStillOverlayType2 : kStillOverlayOther, rect_, kMovieSpritePriority + 1);
        overlay_->sprite.SetAlpha(0);
    }
}

void CHisakuStills::SetOverlayAlpha(int32_t alpha) {
    if (!gate_) overlay_->sprite.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
}

int PlayHisakuStillPictures(const VxRect& area, int32_t planId, bool type2, bool gateForm, bool skippable,
                            bool longForm) {
    const bool gate = planId < 0;
    CHisakuStills stills;
    stills.Build(area, planId, type2, gateForm);
    CMovieClick click;
    click.Clear();
    CStillTimeline timeline(gate, longForm, skippable, platform::NowMs());
    for (;;) {
        const CStillTimeline::Step s = timeline.Update(platform::NowMs(), click.Poll());
        if (s.sound) PlaySound(s.sound);
        if (s.secondSound) PlaySound(s.secondSound);
        stills.SetOverlayAlpha(s.overlayAlpha);
        if (s.done) return 0;
        if (StepFrame() == 1) return 1;
    }
}

}  // namespace movie
