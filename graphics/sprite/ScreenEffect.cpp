/*
 * Turns start and stop requests into a timed level, shown as the alpha of one colour sprite.
 * Start, Stop and FadeToBase set up a fade through BeginFade, and Update then derives the level
 * from the clock. Attach must come first, as it supplies the clock and the screen the sprite
 * joins.
 */
#include "graphics/sprite/ScreenEffect.h"

#include <algorithm>

#include "graphics/sprite/SpriteScreen.h"

namespace {
int32_t ClampLevel(int32_t v) { return std::clamp(v, 0, 255); }
}  // namespace

void CVexorScreenEffect::Attach(CVexorSpriteScreen* screen, int32_t width, int32_t height) {
    screen_ = screen;
    sprite_.Reset();
    sprite_.Bind(0, {0, 0, width, height}, nullptr, 0);
    sprite_.SetFillColour(0xFF000000u);
    // Must follow Bind, which puts the alpha back to 255.
    sprite_.SetAlpha(0);
}

uint32_t CVexorScreenEffect::Now() const { return screen_ ? screen_->Now() : 0; }

void CVexorScreenEffect::Start(uint32_t durationMs, int32_t priority, int32_t targetLevel, int32_t kind) {
    if (nest_ > 0) {
        ++nest_;
        return;
    }
    nest_ = 1;
    priority_ = priority;
    kind_ = kind;
    sprite_.SetPriority(priority);
    sprite_.SetFillColour(kind == 1 ? 0xFFFFFFFFu : 0xFF000000u);
    // Without a nesting a running fade is a fade back: the level it heads for stays the
    // one to return to.
    startLevel_ = current_ != target_ ? target_ : current_;
    BeginFade(ClampLevel(targetLevel), durationMs);
}

void CVexorScreenEffect::Stop(bool forced, uint32_t fadeBackMs) {
    if (forced) nest_ = 0;
    else if (nest_ > 0) --nest_;
    if (nest_ == 0) BeginFade(startLevel_, fadeBackMs);
}

void CVexorScreenEffect::FadeToBase(uint32_t durationMs) { BeginFade(startLevel_, durationMs); }

void CVexorScreenEffect::BeginFade(int32_t target, uint32_t durationMs) {
    // Starting from the level shown now keeps an interrupted fade from jumping.
    from_ = current_;
    target_ = target;
    duration_ = durationMs;
    startTime_ = Now();
    if (durationMs == 0) current_ = target_;
    ApplyLevel();
}

bool CVexorScreenEffect::Update(uint32_t now) {
    if (current_ == target_) return false;
    // Unsigned subtraction stays right when the clock wraps past 2^32.
    const uint32_t t = now - startTime_;
    int32_t level = target_;
    // From 0 to 128 over 200 ms, t = 50 gives 128 * 50 / 200 = 32.
    if (t < duration_) level = from_ + static_cast<int32_t>(int64_t{target_ - from_} * t / duration_);
    if (level == current_) return false;
    current_ = level;
    ApplyLevel();
    return true;
}

void CVexorScreenEffect::ApplyLevel() {
    sprite_.SetAlpha(static_cast<uint8_t>(ClampLevel(current_)));
    // The sprite is in the screen only while the level is above 0.
    if (current_ > 0) {
        if (!sprite_.Screen() && screen_) sprite_.AddToScreen(screen_);
    } else {
        sprite_.RemoveFromScreen();
    }
}
