#include "graphics/surface/KeyRecolour.h"

#include <algorithm>
#include <vector>

#include "graphics/Surface.h"

namespace {

int32_t Brightness(uint32_t p) {
    return static_cast<int32_t>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
}

}  // namespace

bool IsKeyPixel(uint32_t p) {
    const uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
    return b >= 96 && g <= 128 && r >= 96;
}

void RecolourKeyPixels(CVexorSurface& dest, int32_t width, int32_t height, const CVexorSurface& source,
                       int32_t sourceWidth, int32_t sourceHeight, std::array<uint8_t, 3> colourBgr) {
    width = std::min(width, dest.width);
    height = std::min(height, dest.height);
    sourceWidth = std::min(sourceWidth, source.width);
    sourceHeight = std::min(sourceHeight, source.height);
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !dest.pixels || !source.pixels) return;
    // The sampled columns, worked out once for every row.
    std::vector<int32_t> columns(static_cast<std::size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int32_t>(int64_t{x} * sourceWidth / width);
    auto sourceRow = [&](int32_t y) {
        const int32_t sy = static_cast<int32_t>(int64_t{y} * sourceHeight / height);
        return source.pixels + static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.pitch);
    };
    // The brightest sampled key pixel (1 without any).
    int32_t brightest = 1;
    bool anyKey = false;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = sourceRow(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[columns[static_cast<std::size_t>(x)]];
            if (!IsKeyPixel(p)) continue;
            brightest = anyKey ? std::max(brightest, Brightness(p)) : Brightness(p);
            anyKey = true;
        }
    }
    brightest = std::max(brightest, 1);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = sourceRow(y);
        uint32_t* out = dest.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(dest.pitch);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[columns[static_cast<std::size_t>(x)]];
            if (!IsKeyPixel(p)) {
                out[x] = p;
                continue;
            }
            const uint32_t e = static_cast<uint32_t>(Brightness(p));
            const uint32_t a = static_cast<uint32_t>(brightest);
            const uint32_t b = colourBgr[0] * e / a, g = colourBgr[1] * e / a, r = colourBgr[2] * e / a;
            out[x] = (p & 0xFF000000u) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
        }
    }
    MarkSurfaceWritten(dest);
}
