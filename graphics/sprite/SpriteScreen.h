// A sprite screen: one layer of the display with its priority-ordered draw list
// and its four screen effects. The display keeps a base screen and up to two
// extra layers; layers draw bottom to top.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface/Geometry.h"
#include "graphics/sprite/ScreenEffect.h"

class CVexorDisplayManager;
class CVexorSprite;
class CVexorSurface;

class CVexorSpriteScreen {
public:
    static constexpr int kEffectCount = 4;

    CVexorSpriteScreen(CVexorDisplayManager* display, int32_t width, int32_t height);
    ~CVexorSpriteScreen();  // every sprite still in it is taken out
    CVexorSpriteScreen(const CVexorSpriteScreen&) = delete;
    CVexorSpriteScreen& operator=(const CVexorSpriteScreen&) = delete;

    // Inserts after the last sprite of lower or equal priority.
    void Insert(CVexorSprite* sprite);
    // The same place found from a sprite of the screen given as the last of lower or
    // equal priority (one inserted just before at the same priority): no walk when it is
    // that sprite, the walk otherwise.
    void InsertAfter(CVexorSprite* sprite, const CVexorSprite* hint);
    void Remove(CVexorSprite* sprite);
    CVexorSprite* First() const { return head_; }
    CVexorSprite* Last() const { return tail_; }
    int32_t Count() const { return count_; }
    // Changes whenever a sprite comes into the list or leaves it, and differs between any two
    // screens: the same value means the same list in the same order.
    uint64_t OrderVersion() const { return order_; }

    CVexorScreenEffect& Effect(int i) { return effects_[static_cast<size_t>(i & 3)]; }
    const CVexorScreenEffect& Effect(int i) const { return effects_[static_cast<size_t>(i & 3)]; }
    bool UpdateEffects(uint32_t now);

    // Marks a display area as changed.
    void Invalidate(const VxRect& rect) const;
    // Marks the area of one of its sprites as changed (the display knows then what changed).
    void InvalidateBy(const CVexorSprite& sprite, const VxRect& rect) const;
    CVexorDisplayManager* Display() const { return display_; }
    uint32_t Now() const;
    void Resize(int32_t width, int32_t height);

private:
    CVexorDisplayManager* display_;
    CVexorSprite* head_ = nullptr;
    CVexorSprite* tail_ = nullptr;
    int32_t count_ = 0;
    uint64_t order_ = 0;
    std::array<CVexorScreenEffect, kEffectCount> effects_;
};

class CVexorSpriteManager {
public:
    // Calls the draw operation of every visible sprite of the list that meets the
    // clip rectangle, once, in list order.
    static void DrawSprites(const CVexorSpriteScreen& list, CVexorSurface& target, const VxRect& clip,
                            VxPoint origin);
};
