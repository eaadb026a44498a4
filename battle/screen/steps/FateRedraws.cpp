// The content redraws of the retreat band, the death sweep and the grey portrait.
// A band is redrawn in place each time: its image (2007 for the retreat, 2002 for
// the death) copied 1:1 at (0, 0), then a window of the picture decoded into work
// surface 1 added over it (operator 6), moved sideways for the retreat's light
// and down the picture for the death's sweep.
#include <algorithm>
#include <cstring>

#include "battle/screen/steps/FateRedraws.h"
#include "graphics/Surface.h"
#include "graphics/kernels/BandOver.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/surface/Blit.h"
#include "graphics/resources/ImageSet.h"

namespace battle::screen {

namespace {

// Whether the w x h block at (x, y) lies inside the surface's pixels.
bool Inside(const CVexorSurface& s, int32_t x, int32_t y, int32_t w, int32_t h) {
    return s.pixels && x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= s.width && y + h <= s.height;
}

}  // namespace

void DrawBandWithWindow(CVexorSurface& band, CVexorSurface* image, const VxRect& r, CVexorSurface* source,
                        const VxRect& picture, int32_t x, int32_t y) {
    if (!band.pixels) return;
    const bool hasImage = image && r.w > 0 && r.h > 0;
    // What shows of the band: the image's size (the sprite shows that), else the whole band.
    const VxPoint size = hasImage ? VxPoint{std::min(r.w, band.width), std::min(r.h, band.height)} : VxPoint{band.width, band.height};
    int32_t w = 0, h = 0;
    if (source && picture.w > 0 && picture.h > 0) {
        w = std::min(size.x, picture.w);
        h = std::min(size.y, picture.h);
    }
    if (w > 0 && h > 0) {
        x = std::clamp(x, 0, picture.w - w);
        y = std::clamp(y, 0, picture.h - h);
    }
    const bool window = w > 0 && h > 0;
    // The image's rows and the window's are read straight from their surfaces where they lie
    // inside them (the blits clip them otherwise).
    const bool imageInside = hasImage && Inside(*image, r.x, r.y, size.x, size.y);
    const bool windowInside = window && Inside(*source, picture.x + x, picture.y + y, w, h);
    const bool sse2 = GetSse2Flag() != 0;
    MarkSurfaceWritten(band);
    const int32_t rows = std::max(hasImage ? r.h : band.height, window ? h : 0);
    for (int32_t row = 0; row < std::min(rows, band.height); ++row) {
        uint32_t* out = band.PixelAt(0, row);
        const bool added = window && row < h;
        const uint32_t* light = added && windowInside ? source->PixelAt(picture.x + x, picture.y + y + row) : nullptr;
        if (hasImage && imageInside && row < r.h && light) {
            // The image's row and the window added over it in one pass, the rest of the row copied.
            const uint32_t* under = image->PixelAt(r.x, r.y + row);
            kernels::AddLayerRunFrom(out, under, light, static_cast<std::size_t>(w), sse2);
            std::memcpy(out + w, under + w, static_cast<std::size_t>(size.x - w) * sizeof(uint32_t));
            continue;
        }
        // The row's base: the image's row (without the image the row cleared), then the window
        // added over it in place.
        if (!hasImage) {
            std::memset(out, 0, static_cast<std::size_t>(band.width) * sizeof(uint32_t));
        } else if (row < r.h) {
            band.Copy(image, {r.x, r.y + row, r.w, 1}, 0, row);
        }
        if (light) {
            kernels::AddLayerRunFrom(out, out, light, static_cast<std::size_t>(w), sse2);
        } else if (added) {
            band.Blit(source, {0, row, w, 1}, {picture.x + x, picture.y + y + row, w, 1}, 255, kNeutralColour,
                      ScaleMode::OneToOne, BlitOp::AddBlend);
        }
    }
}

bool BandWindowRows::Set(CVexorSurface& band, CVexorSurface* image, const VxRect& r, CVexorSurface* source,
                         const VxRect& picture, int32_t x, int32_t y) {
    band_ = nullptr;
    // The same sizes and window as DrawBandWithWindow, in the case it reads both straight.
    if (!band.pixels || !image || r.w <= 0 || r.h <= 0 || !source || picture.w <= 0 || picture.h <= 0) return false;
    const VxPoint size{std::min(r.w, band.width), std::min(r.h, band.height)};
    const int32_t w = std::min(size.x, picture.w), h = std::min(size.y, picture.h);
    x = std::clamp(x, 0, picture.w - w);
    y = std::clamp(y, 0, picture.h - h);
    if (h < std::min(r.h, band.height) || !Inside(*image, r.x, r.y, size.x, size.y) ||
        !Inside(*source, picture.x + x, picture.y + y, w, h))
        return false;
    band_ = &band;
    image_ = image->PixelAt(r.x, r.y);
    window_ = source->PixelAt(picture.x + x, picture.y + y);
    imageStride_ = image->pitch;
    windowStride_ = source->pitch;
    imageRows_ = size.y;
    imageW_ = size.x;
    windowW_ = w;
    return true;
}

bool BandWindowRows::Take(StepRedrawContext& c, const CutInRedrawArgs& a) {
    if (!c.surface) return false;
    VxRect r{};
    CVexorSurface* image = GetImageSurface(c.desc.id, &r);
    const bool sweep = a.kind == CutInRedraw::DeathSweep;
    return Set(*c.surface, image, r, c.source, c.sourceRect, sweep ? 0 : a.a, sweep ? a.a : 0);
}

void BandWindowRows::Rows(int32_t y, int32_t n, int32_t x0, int32_t x1, CVexorSurface& run) const {
    if (!band_ || !band_->pixels || n <= 0) return;
    const CVexorSurface& band = *band_;
    x0 = std::clamp(x0, 0, band.width);
    x1 = std::clamp(x1, x0, band.width);
    const bool sse2 = GetSse2Flag() != 0;
    // Columns [a, b) of a row copied from `from` (a row starting at column 0).
    const auto copy = [](uint32_t* out, const uint32_t* from, int32_t a, int32_t b) {
        // memmove: the band surface may be the run (the rows drawn into the surface itself).
        if (b > a && out != from) std::memmove(out + a, from + a, static_cast<std::size_t>(b - a) * sizeof(uint32_t));
    };
    for (int32_t k = 0; k < n; ++k) {
        const int32_t row = y + k;
        uint32_t* out = run.PixelAt(0, k);
        if (!out || row < 0 || row >= band.height) continue;
        const uint32_t* kept = band.PixelAt(0, row);
        if (row >= imageRows_) {
            // Below the image: the surface's row as it stands.
            copy(out, kept, x0, x1);
            continue;
        }
        // The image's row with the window added over it, the rest of the image's row, then
        // the surface's columns past the image as they stand.
        const uint32_t* under = image_ + static_cast<std::ptrdiff_t>(row) * imageStride_;
        const uint32_t* light = window_ + static_cast<std::ptrdiff_t>(row) * windowStride_;
        const int32_t addedEnd = std::min(x1, windowW_);
        if (addedEnd > x0)
            kernels::AddLayerRunFrom(out + x0, under + x0, light + x0, static_cast<std::size_t>(addedEnd - x0), sse2);
        copy(out, under, std::max(x0, windowW_), std::min(x1, imageW_));
        copy(out, kept, std::max(x0, imageW_), x1);
    }
}

void BandWindowRows::FetchRow(int32_t y, int32_t x0, int32_t x1) const {
    if (!band_ || y < 0 || y >= imageRows_ || x1 <= x0) return;
    FetchRowStart(image_ + static_cast<std::ptrdiff_t>(y) * imageStride_ + x0, x1 - x0);
    FetchRowStart(window_ + static_cast<std::ptrdiff_t>(y) * windowStride_ + x0, x1 - x0);
}

bool BandWindowRows::RowOver(int32_t y, int32_t x0, int32_t x1, uint32_t* out, const uint32_t* under, uint32_t g,
                             bool sse2) const {
    // Rows below the image's and columns past them are left to Rows.
    if (!band_ || !band_->pixels || !out || !under || y < 0 || y >= imageRows_ || x0 < 0 || x1 > imageW_ || x1 <= x0)
        return false;
    const uint32_t* image = image_ + static_cast<std::ptrdiff_t>(y) * imageStride_;
    const uint32_t* light = window_ + static_cast<std::ptrdiff_t>(y) * windowStride_;
    // The image's row with the window added over it, then the rest of the image's row.
    const int32_t addedEnd = std::min(x1, windowW_);
    if (addedEnd > x0)
        kernels::AddedBandRunOver(out, under, image + x0, light + x0, static_cast<std::size_t>(addedEnd - x0), g, sse2);
    if (const int32_t a = std::max(x0, windowW_); x1 > a)
        kernels::BlendLayerRunFrom(out + (a - x0), under + (a - x0), image + a, static_cast<std::size_t>(x1 - a), g, sse2);
    return true;
}

namespace {

// The band redrawn from its image and the window at (x, y) of the decoded picture.
void RedrawBandWithWindow(StepRedrawContext& c, int32_t x, int32_t y) {
    VxRect r{};
    CVexorSurface* image = GetImageSurface(c.desc.id, &r);
    DrawBandWithWindow(*c.surface, image, r, c.source, c.sourceRect, x, y);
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
