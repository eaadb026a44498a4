// CVexorScreenEffect: a timed full-screen dimming of one sprite screen. Each
// sprite screen owns four. Start nests: the first start fades from the current
// level to the target level (0 clear, 255 covered) over the duration; further
// starts only count. Stop ends one nesting (all when forced); when the count
// reaches 0 the level fades back to the level the effect started from, over the
// duration the caller gives. A first start made while that fade back still runs
// fades in from where the level is, and later returns to the level the fade back
// was heading for: a dialog opened as the previous one closes leaves the screen
// clear when it closes.
#pragma once

#include <cstdint>

#include "graphics/sprite/Sprite.h"

class CVexorSpriteScreen;

class CVexorScreenEffect {
public:
    CVexorScreenEffect() = default;
    CVexorScreenEffect(const CVexorScreenEffect&) = delete;
    CVexorScreenEffect& operator=(const CVexorScreenEffect&) = delete;

    void Attach(CVexorSpriteScreen* screen, int32_t width, int32_t height);

    // kind 0 dims to black, kind 1 to white; other kinds dim to black.
    void Start(uint32_t durationMs, int32_t priority, int32_t targetLevel, int32_t kind);
    void Stop(bool forced, uint32_t fadeBackMs);
    // Fades from the current level back to the start level, nesting unchanged.
    void FadeToBase(uint32_t durationMs);
    // Moves the level to the display clock's `now`; returns true when it changed.
    bool Update(uint32_t now);

    int32_t Level() const { return current_; }
    int32_t StartLevel() const { return startLevel_; }
    int32_t TargetLevel() const { return target_; }
    int32_t NestCount() const { return nest_; }
    int32_t Priority() const { return priority_; }
    int32_t Kind() const { return kind_; }
    uint32_t Duration() const { return duration_; }
    uint32_t StartTime() const { return startTime_; }
    bool IsFading() const { return current_ != target_; }
    const CVexorColourSprite& Sprite() const { return sprite_; }
    // Follows a change of the display size.
    void Resize(int32_t width, int32_t height) { sprite_.SetRect({0, 0, width, height}); }

private:
    void BeginFade(int32_t target, uint32_t durationMs);
    void ApplyLevel();
    uint32_t Now() const;

    CVexorSpriteScreen* screen_ = nullptr;
    CVexorColourSprite sprite_;
    int32_t nest_ = 0;
    int32_t current_ = 0;
    int32_t startLevel_ = 0;
    int32_t from_ = 0;
    int32_t target_ = 0;
    uint32_t duration_ = 0;
    uint32_t startTime_ = 0;
    int32_t priority_ = 0;
    int32_t kind_ = 0;
};
