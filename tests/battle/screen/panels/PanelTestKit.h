// What the panels' and gauges' tests share: digit fonts whose digit d is filled with
// red = 10 + d, so a shown digit tells which it is.
#pragma once

#include <vector>

#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/controls/DigitStrip.h"

namespace battle::screen::panel_kit {

inline restools::Bytes NumberedDigitFonts() {
    std::vector<restools::Image> fonts;
    for (int f = 0; f < kDigitFontCount; ++f) {
        const VxPoint cell = kDigitFontCells[f];
        const uint32_t w = static_cast<uint32_t>(cell.x * 10);
        restools::Image img(w, static_cast<uint32_t>(cell.y));
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < w; ++x) img.At(x, y) = 0xFF000000u | (10u + x / static_cast<uint32_t>(cell.x)) << 16;
        fonts.push_back(std::move(img));
    }
    return restools::BuildTextureContainer(fonts);
}

}  // namespace battle::screen::panel_kit
