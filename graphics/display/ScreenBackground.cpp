/*
 * Keeps one program-wide backdrop, a sprite drawing from a surface it owns, and builds or tears it
 * down as a whole. The shown flag is set only after every build step has succeeded, and hiding and
 * refreshing do nothing without it.
 */
#include "graphics/display/ScreenBackground.h"

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/Sprite.h"

namespace {

struct Backdrop {
    // Declared before the sprite, so at program exit the sprite is destroyed first, while its
    // surface still exists.
    CVexorSurface surface;
    CVexorSprite sprite;
    CVexorDisplayManager* display = nullptr;
    bool shown = false;
};

Backdrop& TheBackdrop() {
    static Backdrop backdrop;
    return backdrop;
}

}  // namespace

bool ShowScreenBackground(CVexorDisplayManager* display) {
    if (!display) display = GetDisplayManager();
    if (!display || !display->CurrentScreen()) return false;
    HideScreenBackground();
    Backdrop& b = TheBackdrop();
    if (!b.surface.Create(display->Width(), display->Height(), &zngl::GetDefaultAllocator())) return false;
    CVexorSurface* holder = &b.surface;
    if (LoadSurfaceFromResource(kScreenBackgroundResource, &holder, b.surface.allocator) != 1 ||
        !b.sprite.Create(&b.surface, 0, nullptr, kSpriteOpCopy) || !b.sprite.AddToScreen(display->CurrentScreen())) {
        // HideScreenBackground would return early here because shown is still false, so the
        // partial build is undone by hand, sprite before surface.
        b.sprite.SetSurface(nullptr);
        b.surface.Destroy();
        return false;
    }
    b.display = display;
    b.shown = true;
    return true;
}

void HideScreenBackground() {
    Backdrop& b = TheBackdrop();
    if (!b.shown) return;
    b.sprite.RemoveFromScreen();
    b.sprite.SetSurface(nullptr);
    b.surface.Destroy();
    b.display = nullptr;
    b.shown = false;
}

bool IsScreenBackgroundShown() { return TheBackdrop().shown; }

bool RefreshScreenBackground() {
    Backdrop& b = TheBackdrop();
    if (!b.shown) return true;
    // Copied first because hiding clears b.display, and a null would make the rebuild fall back to
    // GetDisplayManager().
    CVexorDisplayManager* display = b.display;
    HideScreenBackground();
    return ShowScreenBackground(display);
}
