// The fades of the top sprite screen and the secret-plan button's plain state pictures.
#include "frame/FrameStep.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/ScreenCommon.h"
#include "strategy/screen/SecretPlanPanel.h"

namespace {

constexpr uint32_t kFadeMs = 150;
// The fades use a screen effect of their own (the dialogs and the message window dim
// through effects 0 and 1), drawn over everything.
constexpr int kFadeEffect = 2;
constexpr int32_t kFadePriority = 0x7FFFFFFF;
// Frames a fade may take at most, so that a fade whose clock stands still ends.
constexpr int kFadeFrameLimit = 600;

CVexorScreenEffect* TopScreenEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(kFadeEffect) : nullptr;
}

}  // namespace

void FadeOutTopSpriteScreen() {
    CVexorScreenEffect* e = TopScreenEffect();
    if (!e) return;
    e->Start(kFadeMs, kFadePriority, 255, 0);
    for (int frame = 0; e->Level() < 255 && frame < kFadeFrameLimit; ++frame)
        if (StepFrame() != 0) break;
}

void FadeInTopSpriteScreen() {
    CVexorScreenEffect* e = TopScreenEffect();
    if (!e || e->Level() <= 0) return;
    e->Stop(true, kFadeMs);
    for (int frame = 0; e->Level() > 0 && frame < kFadeFrameLimit; ++frame)
        if (StepFrame() != 0) break;
}

bool BuildSecretPlanButtonState(int32_t state, CVexorSurface* surface) {
    return CopyPlanPieceImage(state, surface) != 0;
}
