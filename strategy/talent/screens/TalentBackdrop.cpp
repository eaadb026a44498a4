/*
 * Shows a picture behind the talent screens and darkens the screen, blocking the caller while it
 * steps frames itself. Show and Hide drive the sprite's alpha through RunAlphaFade, and
 * FadeTalentScreen starts or stops the sprite screen's effect; both wait in WaitWhile under the
 * same time limit. The backdrop's alpha depends on elapsed time and not on the frame count, so
 * slow frames skip steps instead of stretching the fade.
 */
#include "strategy/talent/screens/TalentBackdrop.h"

#include <algorithm>
#include <functional>

#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/KindPicture.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/Clock.h"

namespace {

constexpr uint32_t kStandInColour = 0xFF181410u;

VxPoint DisplaySize() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return kBackdropPictureSize;
    return {d->Width(), d->Height()};
}

// Steps frames while `busy` holds, at most the wait limit. A quitting program ends the
// wait at once; answers false then.
bool WaitWhile(const std::function<bool()>& busy) {
    const uint32_t start = platform::NowMs();
    while (busy()) {
        // Running out of time also answers true, so a caller that needs the condition to have
        // ended must test it again, as FadeTalentScreen does.
        if (platform::NowMs() - start >= kTalentWaitLimitMs) return true;
        if (StepFrame() != 0) return false;
    }
    return true;
}

CVexorScreenEffect* TalentEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(kTalentFadeEffect) : nullptr;
}

// Runs a fade of the backdrop's alpha by the clock; a quitting program jumps to its end.
void RunAlphaFade(CImageSprite& sprite, int32_t (*alphaAt)(uint32_t), int32_t endAlpha) {
    const uint32_t start = platform::NowMs();
    sprite.SetAlpha(static_cast<uint8_t>(alphaAt(0)));
    WaitWhile([&] {
        const int32_t a = alphaAt(platform::NowMs() - start);
        sprite.SetAlpha(static_cast<uint8_t>(a));
        // endAlpha must be a value alphaAt really reaches, otherwise the wait runs to its limit.
        // The fade in gets to 248 after 31 steps, 496 ms.
        return a != endAlpha;
    });
    // The wait can end early, so the end value is set once more here.
    sprite.SetAlpha(static_cast<uint8_t>(endAlpha));
}

}  // namespace

void GetBackdropRects(VxRect* source, VxRect* destination) {
    const VxPoint display = DisplaySize();
    VxPoint size = kBackdropPictureSize;
    // A 1024 x 768 display gives 1024 x 576, placed at y 96. The display's height never scales the
    // picture: on 1280 x 600 it stays 720 high and starts at y -60.
    if (display.x > 0 && display.x < kBackdropPictureSize.x)
        size = {display.x, kBackdropPictureSize.y * display.x / kBackdropPictureSize.x};
    if (source) *source = {0, 0, kBackdropPictureSize.x, kBackdropPictureSize.y};
    if (destination) *destination = {(display.x - size.x) / 2, (display.y - size.y) / 2, size.x, size.y};
}

int32_t BackdropFadeInAlpha(uint32_t elapsedMs) {
    const int64_t steps = elapsedMs / kBackdropStepMs;
    return static_cast<int32_t>(std::min<int64_t>(steps * kBackdropAlphaStep, kBackdropFullAlpha));
}

int32_t BackdropFadeOutAlpha(uint32_t elapsedMs) {
    // Signed arithmetic is needed since the result drops below zero: 496 ms gives 7, which is
    // kept, and 512 ms gives -1, which becomes 0.
    const int64_t a = 255 - static_cast<int64_t>(elapsedMs / kBackdropStepMs) * kBackdropAlphaStep;
    return a < 7 ? 0 : static_cast<int32_t>(a);
}

void CTalentBackdrop::Show(int32_t picture) {
    // A backdrop already shown disappears without a fade out.
    Release();
    VxRect src{}, dst{};
    GetBackdropRects(&src, &dst);
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    if (!sprite_.CreateSurface(a, {dst.x, dst.y}, kBackdropPriority, {dst.w, dst.h}, nullptr, true)) return;
    CVexorSurface* target = sprite_.OwnSurface();
    CVexorSurface* loaded = nullptr;
    if (LoadKindPicture(a, picture, &loaded) == 1 && loaded) {
        target->CopyScaled({0, 0, dst.w, dst.h}, loaded, {0, 0, loaded->width, loaded->height});
    } else {
        GetErrLog().Writef("talent screens: backdrop picture %d is missing; a plain panel stands in\n", picture);
        target->FillRect({0, 0, dst.w, dst.h}, kStandInColour, 0);
    }
    // Freed on both paths, since the picture was only copied into the sprite's own surface.
    if (loaded) DeleteSurface(loaded);
    MarkSurfaceWritten(*target);
    sprite_.Invalidate();
    // Off the screen there is nothing to fade; shown_ stays false and a later Hide does nothing.
    if (!sprite_.AddToCurrentScreen()) {
        sprite_.ReleaseSurface();
        return;
    }
    // Set before the fade, so code run by the stepped frames already sees the backdrop as shown.
    picture_ = picture;
    shown_ = true;
    RunAlphaFade(sprite_, &BackdropFadeInAlpha, kBackdropFullAlpha);
}

void CTalentBackdrop::Hide() {
    if (!shown_) return;
    RunAlphaFade(sprite_, &BackdropFadeOutAlpha, 0);
    Release();
}

void CTalentBackdrop::Release() {
    sprite_.ReleaseSurface();
    picture_ = -1;
    shown_ = false;
}

void FadeTalentScreen(int32_t level, int32_t milliseconds) {
    CVexorScreenEffect* e = TalentEffect();
    if (!e) return;
    const uint32_t ms = static_cast<uint32_t>(std::max(milliseconds, 0));
    if (level > 0) {
        e->Start(ms, kTalentFadePriority, std::min(level, 255), 0);
    } else {
        // With no darkening active or under way there is nothing to undo, and the wait is skipped.
        if (e->NestCount() == 0 && !e->IsFading()) return;
        e->Stop(false, ms);
    }
    if (!WaitWhile([e] { return e->IsFading(); }) || e->IsFading()) {
        // Quitting, or the wait ran out: the fade ends where it was going.
        e->Update(e->StartTime() + e->Duration());
    }
}
