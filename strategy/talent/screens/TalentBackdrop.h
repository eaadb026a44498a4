// The pictures behind the talent screens and the screen's darkening. The backdrop is a
// 1280 x 720 picture centred on the display (scaled down to the display's width, same
// aspect, on a narrower display) that fades in and out by the clock: its alpha steps
// by 8 every 16 ms up to 248, and back down the same way. The darkening is the sprite
// screen's fade effect run to a level over the time the caller gives. Every wait
// gives up after 6000 ms and jumps to its end when the program is quitting.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr VxPoint kBackdropPictureSize{1280, 720};
inline constexpr int32_t kBackdropPriority = 0x20000;
inline constexpr int32_t kTalentFadeEffect = 1;
inline constexpr int32_t kTalentFadePriority = 65552;
inline constexpr uint32_t kTalentWaitLimitMs = 6000;
inline constexpr int32_t kBackdropAlphaStep = 8;
inline constexpr uint32_t kBackdropStepMs = 16;
inline constexpr int32_t kBackdropFullAlpha = 248;

// The backdrop picture's rectangle and where it goes on the display.
void GetBackdropRects(VxRect* source, VxRect* destination);
// The alpha of a fade in after `elapsedMs` (0, 8, ..., 248), and of a fade out (255,
// 247, ... down to 7, then 0 once the fade is over).
int32_t BackdropFadeInAlpha(uint32_t elapsedMs);
int32_t BackdropFadeOutAlpha(uint32_t elapsedMs);

class CTalentBackdrop {
public:
    CTalentBackdrop() = default;
    ~CTalentBackdrop() { Release(); }
    CTalentBackdrop(const CTalentBackdrop&) = delete;
    CTalentBackdrop& operator=(const CTalentBackdrop&) = delete;

    // Puts the kind picture on the current sprite screen and fades it in (a missing
    // picture is logged and a plain dark panel stands in). A backdrop already shown is
    // replaced.
    void Show(int32_t picture);
    // Fades it out and frees it; nothing when none is shown.
    void Hide();
    bool IsShown() const { return shown_; }
    int32_t Picture() const { return picture_; }
    const CImageSprite& Sprite() const { return sprite_; }

private:
    void Release();

    CImageSprite sprite_;
    int32_t picture_ = -1;
    bool shown_ = false;
};

// Runs the darkening towards the level (255 covered; 0 brings the screen back) over the
// time, waiting until it is there.
void FadeTalentScreen(int32_t level, int32_t milliseconds);
