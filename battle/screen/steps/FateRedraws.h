// The fate cut-ins' band drawing (the RetreatBand and DeathSweep entries of the step redraw
// table), public for the tests.
#pragma once

#include <cstdint>

#include "battle/screen/steps/StepRedraws.h"

namespace battle::screen {

// The band redrawn in place: its image (null: none) at r copied 1:1 at (0, 0), without the
// image the whole band cleared; then the window at (x, y) of the picture at pictureRect in
// source, of the size that shows of the band (the image's size, else the band's), added over
// it at (0, 0) by the alpha-weighted saturating add; the window is kept inside the picture.
void DrawBandWithWindow(CVexorSurface& band, CVexorSurface* image, const VxRect& r, CVexorSurface* source,
                        const VxRect& pictureRect, int32_t x, int32_t y);

}  // namespace battle::screen
