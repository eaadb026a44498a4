// The small floating pieces over the battle's units: stat-change icons that
// rise (a value raised) or sink (a value lowered), damage numbers drawn from a
// ten-digit strip, the queue through which each unit shows its popups one at a
// time, and the pool of popup effects (two rings) they run in. Sprites only:
// nothing here is read by a rule.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattlePresentation.h"
#include "frame/Geometry.h"
#include "graphics/sprite/EffectAnime.h"

class CVexorSpriteScreen;
class CVexorSurface;

namespace battle::screen {

// One popup's picture and motion: the source rectangle of an image, still for
// `hold` ms, then moving by (dx, dy) pixels over `rise` ms, opaque until
// `fadeFrom` ms and fading out until `period` ms, when it ends.
struct PopupDescriptor {
    CVexorSurface* image = nullptr;
    VxRect source{};
    int32_t period = 1400, rise = 400, hold = 200, fadeFrom = 1000;
    int32_t dx = 0, dy = 0;
    int32_t ring = 0;  // 0: the stat icons' ring, 1: the digits'
    bool Usable() const { return image != nullptr && source.w > 0 && source.h > 0; }
};

// The popup effect: a still picture that follows its motion.
class CPopupEffect final : public CEffectAnime {
public:
    bool StartPopup(const PopupDescriptor& d, VxPoint at, int32_t priority, CVexorSpriteScreen* screen);
    int32_t Advance(uint32_t stepMs) override;
    // The opacity the owner gives (its unit's), multiplied with the fade.
    void SetOpacity(uint8_t opacity);
    // The offset and alpha of the motion at a time.
    static VxPoint OffsetAt(const PopupDescriptor& d, int32_t t);
    static uint8_t AlphaAt(const PopupDescriptor& d, int32_t t);
    int32_t Elapsed() const { return static_cast<int32_t>(elapsed_); }
    bool queued = false;  // advanced by its queue, not by the pool

private:
    void Show();
    PopupDescriptor d_{};
    uint8_t opacity_ = 255;
};

// The two rings of popup effects.
class PopupEffectPool {
public:
    static constexpr int32_t kRingSize = 128;
    ~PopupEffectPool() { ReleaseAll(); }
    void SetScreen(CVexorSpriteScreen* screen) { screen_ = screen; }
    // While set, no popup starts (a battle resolved quickly from its start).
    void SetQuick(bool quick) { quick_ = quick; }
    // The first free slot of the descriptor's ring from its cursor; null when
    // quick, the ring is full or the descriptor has no picture.
    CPopupEffect* StartEffectFromDescriptor(const PopupDescriptor& d, VxPoint at, int32_t priority);
    // Advances every running popup not held by a queue.
    void Update(uint32_t stepMs);
    void ReleaseAll();
    int32_t RunningCount() const;

private:
    std::array<std::array<CPopupEffect, kRingSize>, 2> rings_;
    std::array<int32_t, 2> cursor_{};
    CVexorSpriteScreen* screen_ = nullptr;
    bool quick_ = false;
};

// The 20 stat icons: image 2876 + k for icon k; even icons rise, odd sink.
inline constexpr int32_t kStatIconFirstImage = 2876;
inline constexpr int32_t kStatIcons = 20;
using StatIconSet = std::array<PopupDescriptor, kStatIcons>;
// `images[k]` and `rects[k]`: the picture of icon k (null: none); (a, b) the motion.
void BuildStatIconSet(StatIconSet& set, const std::array<CVexorSurface*, kStatIcons>& images,
                      const std::array<VxRect, kStatIcons>& rects, int32_t a, int32_t b);

// Ten digits of 10 x 16 pixels side by side from an origin of one image.
using DigitStrip = std::array<PopupDescriptor, 10>;
inline constexpr int32_t kDigitW = 10, kDigitH = 16;
void BuildDigitStrip(DigitStrip& strip, CVexorSurface* image, VxPoint origin, int32_t period, int32_t lift);

CPopupEffect* StartPopup(PopupEffectPool& pool, const PopupDescriptor& d, VxPoint at, int32_t priority);
// The digits of |value| (at most ten, least significant first; 0 shows one),
// centred on the point: the middle digit (index count / 2) is the anchor the
// others follow, digit j at (j - middle) x (-8, 0) from it. Answers the anchor.
CPopupEffect* ShowNumber(PopupEffectPool& pool, const DigitStrip& strip, int64_t value, VxPoint at,
                         int32_t priority);

// A unit's popups, shown one at a time.
class PopupQueue {
public:
    static constexpr int32_t kRing = 128;
    void Init();
    void ReleaseAll();
    // Hidden and appended; a full ring drops the newest (this one) and releases it.
    bool Push(CPopupEffect* effect);
    // The next queued popup becomes the shown one when none is; the shown one
    // follows the point, advances and takes the opacity, and is released when
    // it ends.
    void Update(VxPoint at, uint32_t stepMs, uint8_t opacity);
    const CPopupEffect* Shown() const { return shown_; }
    int32_t Queued() const { return count_; }
    // The i-th popup waiting (0: the next), null past the end.
    const CPopupEffect* QueuedAt(int32_t i) const {
        return i >= 0 && i < count_ ? ring_[static_cast<size_t>((read_ + i) % kRing)] : nullptr;
    }

private:
    CPopupEffect* shown_ = nullptr;
    std::array<CPopupEffect*, kRing> ring_{};
    int32_t read_ = 0, write_ = 0, count_ = 0;
};

// The icons the changes show, in icon order (rising 2k, sinking 2k + 1).
int32_t StatIconsFor(const TacticStatChanges& c, std::array<int32_t, 10>& icons);
// Starts the icons the changes show, 16 pixels apart upwards from the point,
// tinted, and appends them to the unit's queue. Answers how many.
int32_t QueueStatPopups(PopupEffectPool& pool, VxPoint at, const StatIconSet& icons, const TacticStatChanges& c,
                        int32_t tint, PopupQueue& queue, int32_t priority);

}  // namespace battle::screen
