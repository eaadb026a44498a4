// The content redraws of the retreat band, the death sweep and the grey portrait.
// A band is redrawn in place each time: its image (2007 for the retreat, 2002 for
// the death) copied 1:1 at (0, 0), then a window of the picture decoded into work
// surface 1 added over it (operator 6), moved sideways for the retreat's light
// and down the picture for the death's sweep.
#include <algorithm>

#include "battle/screen/steps/StepRedraws.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"

namespace battle::screen {

namespace {

// The band's image copied in over what shows of it (the sprite shows the image's
// size); without the image the whole band is cleared and shows.
VxPoint DrawBandBackground(StepRedrawContext& c) {
    CVexorSurface& band = *c.surface;
    VxRect r{};
    CVexorSurface* image = GetImageSurface(c.desc.id, &r);
    if (!image || r.w <= 0 || r.h <= 0) {
        band.FillRect({0, 0, band.width, band.height}, 0, 0);
        return {band.width, band.height};
    }
    band.Copy(image, r, 0, 0);
    return {std::min(r.w, band.width), std::min(r.h, band.height)};
}

// The window at (x, y) of the decoded picture, of the band's visible size, added
// over the band at (0, 0); the window is kept inside the picture.
void AddPictureWindow(StepRedrawContext& c, int32_t x, int32_t y, VxPoint size) {
    const VxRect& picture = c.sourceRect;
    if (!c.source || picture.w <= 0 || picture.h <= 0) return;
    const int32_t w = std::min(size.x, picture.w), h = std::min(size.y, picture.h);
    if (w <= 0 || h <= 0) return;
    x = std::clamp(x, 0, picture.w - w);
    y = std::clamp(y, 0, picture.h - h);
    c.surface->Blit(c.source, {0, 0, w, h}, {picture.x + x, picture.y + y, w, h}, 255, kNeutralColour,
                    ScaleMode::OneToOne, BlitOp::AddBlend);
}

// a: the light's x offset in picture 445.
void RedrawRetreatBand(StepRedrawContext& c, const CutInRedrawArgs& args) {
    AddPictureWindow(c, args.a, 0, DrawBandBackground(c));
}

// a: the row of picture 441 the sweep's window starts at.
void RedrawDeathSweep(StepRedrawContext& c, const CutInRedrawArgs& args) {
    AddPictureWindow(c, 0, args.a, DrawBandBackground(c));
}

// a: the grey level. The face is drawn again (scaled into the cleared portrait)
// when the portrait has one, then mixed towards grey; at 255 every pixel is grey.
void RedrawPortraitGrey(StepRedrawContext& c, const CutInRedrawArgs& args) {
    CVexorSurface& portrait = *c.surface;
    if (c.source && c.sourceRect.w > 0 && c.sourceRect.h > 0) {
        portrait.FillRect({0, 0, portrait.width, portrait.height}, 0, 0);
        portrait.BlendScaled({0, 0, portrait.width, portrait.height}, c.source, c.sourceRect, 255);
    }
    portrait.Grayscale(std::clamp(args.a, 0, 255));
}

}  // namespace

void RegisterFateRedraws(StepRedrawTableT& table) {
    table[static_cast<std::size_t>(CutInRedraw::RetreatBand)] = RedrawRetreatBand;
    table[static_cast<std::size_t>(CutInRedraw::DeathSweep)] = RedrawDeathSweep;
    table[static_cast<std::size_t>(CutInRedraw::PortraitGrey)] = RedrawPortraitGrey;
}

}  // namespace battle::screen
