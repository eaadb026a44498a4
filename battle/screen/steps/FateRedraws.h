// The fate cut-ins' band drawing (the RetreatBand and DeathSweep entries of the step redraw
// table), public for the tests.
#pragma once

#include <cstdint>

#include "battle/screen/steps/CutInPartSprite.h"
#include "battle/screen/steps/StepRedraws.h"

namespace battle::screen {

// The band redrawn in place: its image (null: none) at r copied 1:1 at (0, 0), without the
// image the whole band cleared; then the window at (x, y) of the picture at pictureRect in
// source, of the size that shows of the band (the image's size, else the band's), added over
// it at (0, 0) by the alpha-weighted saturating add; the window is kept inside the picture.
void DrawBandWithWindow(CVexorSurface& band, CVexorSurface* image, const VxRect& r, CVexorSurface* source,
                        const VxRect& pictureRect, int32_t x, int32_t y);

// A band with its window made at the frame (CutInPartSprite): the rows DrawBandWithWindow leaves
// in the band surface, where the image and the window lie inside their surfaces and the window
// covers every row of the image (the surface keeps its other rows and columns as they stand).
class BandWindowRows final : public ICutInRows {
public:
    // Takes a retreat band's or a death sweep's redraw; false when the band must be drawn into
    // its surface instead.
    bool Take(StepRedrawContext& context, const CutInRedrawArgs& args);
    // The same from its pieces; false as above.
    bool Set(CVexorSurface& band, CVexorSurface* image, const VxRect& r, CVexorSurface* source, const VxRect& pictureRect,
             int32_t x, int32_t y);
    void Rows(int32_t y, int32_t n, int32_t x0, int32_t x1, CVexorSurface& run) const override;
    bool ComposesOver() const override { return true; }
    void FetchRow(int32_t y, int32_t x0, int32_t x1) const override;
    // Every row of the image's columns.
    bool RowOver(int32_t y, int32_t x0, int32_t x1, uint32_t* out, const uint32_t* under, uint32_t g,
                 bool sse2) const override;

private:
    CVexorSurface* band_ = nullptr;
    const uint32_t* image_ = nullptr;   // the image's first row at r's corner
    const uint32_t* window_ = nullptr;  // the window's first row
    int32_t imageStride_ = 0, windowStride_ = 0;  // rows apart, in pixels
    int32_t imageRows_ = 0, imageW_ = 0, windowW_ = 0;
};

}  // namespace battle::screen
