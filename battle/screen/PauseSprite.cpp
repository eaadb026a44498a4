/*
 * Shows a pulsing picture in the middle of the display during a pause. Create builds the sprite
 * once, hidden, from the game's picture or a drawn panel, and Update then shows, hides and pulses
 * it every frame. Centre can be called again when the display size changes. All of them depend on
 * created_, which stays false when no sprite could be made, so the later calls then do nothing.
 */
#include "battle/screen/PauseSprite.h"

#include "frame/system/Log.h"
#include "graphics/Surface.h"

namespace battle::screen {

// Integer steps give 127 at 0 ms, 191 at 250, 255 at 500, 191 again at 750 and 128 at 999, so the
// next second starts without a jump.
uint8_t PauseSpriteAlpha(uint32_t timeMs) {
    const uint32_t t = timeMs % 1000;
    const uint32_t a = t < 500 ? 127 + 128 * t / 500 : 255 - 128 * (t - 500) / 500;
    return static_cast<uint8_t>(a > 255 ? 255 : a);
}

void BattlePauseSprite::Create(CView* parent, int32_t priority, zngl::IMemoryAllocator* allocator, int32_t displayW,
                               int32_t displayH) {
    // A second Create drops the earlier sprite first.
    Release();
    // This place assumes the nominal size; Centre corrects it once the real size is known.
    const VxPoint at{(displayW - kPauseSpriteW) / 2, (displayH - kPauseSpriteH) / 2};
    if (sprite_.SetImage(at, priority, kPauseSpriteImage, parent, allocator)) {
        created_ = true;
    } else if (sprite_.CreateSurface(allocator, at, priority, {kPauseSpriteW, kPauseSpriteH}, parent, true)) {
        GetErrLog().Writef("battle screen: pause picture %d missing, a plain panel stands in\n", kPauseSpriteImage);
        if (CVexorSurface* s = sprite_.Surface()) {
            // A dark panel with two upright bars, each 10 by 36.
            s->FillRect({0, 0, kPauseSpriteW, kPauseSpriteH}, 0xC0100C08u, 0);
            s->FillRect({22, 18, 10, 36}, 0xFFE8E0D0u, 0);
            s->FillRect({40, 18, 10, 36}, 0xFFE8E0D0u, 0);
        }
        created_ = true;
    } else {
        GetErrLog().Writef("battle screen: no pause sprite\n");
        return;
    }
    // Centre returns early unless created_ is set, so it comes after both branches. Hiding comes
    // before joining the screen, so the sprite is not shown before Update asks for it.
    Centre(displayW, displayH);
    sprite_.SetVisible(false);
    sprite_.AddToCurrentScreen();
}

void BattlePauseSprite::Release() {
    if (!created_) return;
    sprite_.ReleaseSurface();
    sprite_.RemoveFromScreen();
    created_ = false;
}

void BattlePauseSprite::Centre(int32_t displayW, int32_t displayH) {
    if (!created_) return;
    // The game's picture is one rectangle of a shared sheet: the sprite keeps that
    // rectangle's size (the sheet's would stretch the picture over the battlefield). The
    // stand-in panel is a surface of its own, shown whole.
    const CVexorSurface* own = sprite_.OwnSurface();
    const VxRect& src = sprite_.SourceRect();
    int32_t w = own ? own->width : src.w, h = own ? own->height : src.h;
    // An empty size falls back to the nominal one: 240 by 72 on a 1280 by 720 display sits at
    // (520, 324).
    if (w < 1 || h < 1) w = kPauseSpriteW, h = kPauseSpriteH;
    sprite_.SetRect({(displayW - w) / 2, (displayH - h) / 2, w, h});
}

void BattlePauseSprite::Update(bool shown, uint32_t timeMs) {
    if (!created_) return;
    if (shown) sprite_.SetAlpha(PauseSpriteAlpha(timeMs));
    // Visibility is touched only when it changes, though Update runs every frame.
    if (sprite_.IsVisible() != shown) sprite_.SetVisible(shown);
}

}  // namespace battle::screen
