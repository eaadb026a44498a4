/*
 * Shows one picture at a time over the screen: loads it, centres it, fades it in, waits and fades
 * it out. The surface pointer in EventPicture is the only state, so a non-null surface means that
 * a picture is shown. Fading in clears a shown picture first, and fading out frees it, so the two
 * halves can be called apart, as the service does.
 */
#include "ui/widgets/pictures/EventPicture.h"

#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/TextureLoader.h"
#include "ui/widgets/MessageWindow.h"

namespace {

// The sprite leaves the screen and lets go of the surface before the surface is deleted, so
// nothing draws from freed pixels.
void FreePicture(EventPicture& p) {
    p.sprite.RemoveFromScreen();
    p.sprite.Reset();
    p.sprite.SetSurface(nullptr);
    DeleteSurface(p.surface);
    p.surface = nullptr;
}

// Runs frames while a mouse button is down; false when the program quits.
bool WaitButtonsReleased() {
    for (;;) {
        CVexorDisplayManager* d = GetDisplayManager();
        if (!d || (!d->leftDown && !d->rightDown)) return true;
        if (StepFrame() != 0) return false;
    }
}

}  // namespace

EventPicture::~EventPicture() { FreePicture(*this); }

int32_t EventPictureResource(int32_t kind) {
    return kind >= 0 && kind < kEventPictureKinds ? kEventPictureResources[kind] : -1;
}

bool FadeInEventPicture(int32_t kind, EventPicture& p) {
    if (p.Shown()) FadeOutEventPicture(p);
    const int32_t res = EventPictureResource(kind);
    if (res < 0) return false;
    // Each picture at its own size.
    if (!LoadSurfaceFromResource(res, &p.surface, &zngl::SystemAllocator())) {
        GetErrLog().Writef("event picture %d (picture %d) is missing\n", kind, res);
        return false;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    // Without a display manager the screen counts as picture-sized and the offset is 0; an 800 x
    // 600 picture on a 1024 x 768 display goes to (112, 84).
    const int32_t w = p.surface->width, h = p.surface->height;
    const int32_t dw = d ? d->Width() : w, dh = d ? d->Height() : h;
    p.sprite.Create(p.surface, kEventPicturePriority + MessagePriorityBase(), nullptr, kSpriteOpAlphaBlend);
    p.sprite.SetSourceRect({0, 0, w, h});
    p.sprite.SetRect({(dw - w) / 2, (dh - h) / 2, w, h});
    p.sprite.SetColour(kNeutralColour & 0x00FFFFFFu);
    p.sprite.AddToCurrentScreen();
    p.sprite.SetVisible(true);
    if (FadeSprite(&p.sprite, true)) StepFrame();
    return true;
}

void FadeOutEventPicture(EventPicture& p) {
    if (!p.Shown()) return;
    FadeOutSprite(&p.sprite);
    FreePicture(p);
}

void ShowEventPicture(int32_t kind, EventPicture& p) {
    if (!FadeInEventPicture(kind, p)) return;
    // A quit during a wait skips the remaining waits, but the fade-out still runs and frees the
    // picture.
    if (WaitButtonsReleased() && WaitForClickOrTimeout() == 0) WaitButtonsReleased();
    FadeOutEventPicture(p);
}

void CWindowPictureService::ShowEventPicture(int kind) { ::ShowEventPicture(kind, picture_); }
void CWindowPictureService::FadeInEventPicture(int kind) { ::FadeInEventPicture(kind, picture_); }
void CWindowPictureService::FadeOutEventPicture() { ::FadeOutEventPicture(picture_); }
