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

// The band redrawn: its image copied 1:1 at (0, 0) (without the image the whole band cleared),
// then the window at (x, y) of the decoded picture, of the size that shows of the band, added
// over it at (0, 0); the window is kept inside the picture.
void RedrawBandWithWindow(StepRedrawContext& c, int32_t x, int32_t y) {
    CVexorSurface& band = *c.surface;
    VxRect r{};
    CVexorSurface* image = GetImageSurface(c.desc.id, &r);
    const bool hasImage = image && r.w > 0 && r.h > 0;
    // What shows of the band: the image's size (the sprite shows that), else the whole band.
    const VxPoint size = hasImage ? VxPoint{std::min(r.w, band.width), std::min(r.h, band.height)} : VxPoint{band.width, band.height};
    const VxRect& picture = c.sourceRect;
    int32_t w = 0, h = 0;
    if (c.source && picture.w > 0 && picture.h > 0) {
        w = std::min(size.x, picture.w);
        h = std::min(size.y, picture.h);
    }
    if (w > 0 && h > 0) {
        x = std::clamp(x, 0, picture.w - w);
        y = std::clamp(y, 0, picture.h - h);
    }
    const int32_t rows = std::max(hasImage ? r.h : band.height, h > 0 && w > 0 ? h : 0);
    for (int32_t y0 = 0; y0 < rows; y0 += kBandRedrawRows) {
        const int32_t n = std::min(kBandRedrawRows, rows - y0);
        if (!hasImage) {
            if (y0 < band.height) band.FillRect({0, y0, band.width, std::min(n, band.height - y0)}, 0, 0);
        } else if (y0 < r.h) {
            band.Copy(image, {r.x, r.y + y0, r.w, std::min(n, r.h - y0)}, 0, y0);
        }
        if (w > 0 && h > 0 && y0 < h) {
            const int32_t m = std::min(n, h - y0);
            band.Blit(c.source, {0, y0, w, m}, {picture.x + x, picture.y + y + y0, w, m}, 255, kNeutralColour,
                      ScaleMode::OneToOne, BlitOp::AddBlend);
        }
    }
}

// a: the light's x offset in picture 445.
void RedrawRetreatBand(StepRedrawContext& c, const CutInRedrawArgs& args) { RedrawBandWithWindow(c, args.a, 0); }

// a: the row of picture 441 the sweep's window starts at.
void RedrawDeathSweep(StepRedrawContext& c, const CutInRedrawArgs& args) { RedrawBandWithWindow(c, 0, args.a); }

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
