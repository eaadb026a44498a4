#include "graphics/surface/KeyRecolour.h"

#include <algorithm>
#include <cstring>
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
    RecolourFigureFrame(dest, 0, 0, width, height, source, {0, 0, sourceWidth, sourceHeight}, colourBgr);
}

void RecolourFigureFrame(CVexorSurface& dest, int32_t x0, int32_t y0, int32_t width, int32_t height,
                         const CVexorSurface& source, const VxRect& sourceRect, std::array<uint8_t, 3> colourBgr) {
    if (x0 < 0 || y0 < 0) return;
    width = std::min(width, dest.width - x0);
    height = std::min(height, dest.height - y0);
    // The source rectangle, cut to the source surface.
    const int32_t sx = std::max(sourceRect.x, 0), sy0 = std::max(sourceRect.y, 0);
    const int32_t sourceWidth = std::min(sourceRect.x + sourceRect.w, source.width) - sx;
    const int32_t sourceHeight = std::min(sourceRect.y + sourceRect.h, source.height) - sy0;
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !dest.pixels || !source.pixels) return;
    // The sampled columns, worked out once for every row.
    std::vector<int32_t> columns(static_cast<std::size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = sx + static_cast<int32_t>(int64_t{x} * sourceWidth / width);
    auto sourceRow = [&](int32_t y) {
        const int32_t sy = sy0 + static_cast<int32_t>(int64_t{y} * sourceHeight / height);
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
        uint32_t* out = dest.pixels + static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(dest.pitch) + x0;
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

KeyPixels FindKeyPixels(const CVexorSurface& source) {
    KeyPixels k;
    if (!source.pixels || source.width <= 0 || source.height <= 0) return k;
    k.width = source.width, k.height = source.height, k.pitch = source.pitch;
    bool any = false;
    for (int32_t y = 0; y < source.height; ++y) {
        const uint32_t* row = source.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.pitch);
        for (int32_t x = 0; x < source.width; ++x) {
            if (!IsKeyPixel(row[x])) continue;
            const int32_t e = Brightness(row[x]);
            k.offsets.push_back(static_cast<uint32_t>(y * source.pitch + x));
            k.brightness.push_back(static_cast<uint8_t>(e));
            k.brightest = any ? std::max(k.brightest, e) : e;
            any = true;
        }
    }
    k.brightest = std::max(k.brightest, 1);
    return k;
}

void RecolourKeyPixels(CVexorSurface& dest, const CVexorSurface& source, const KeyPixels& keys,
                       std::array<uint8_t, 3> colourBgr) {
    if (!dest.pixels || !source.pixels || keys.width != source.width || keys.height != source.height ||
        keys.pitch != source.pitch || dest.width < source.width || dest.height < source.height)
        return;
    for (int32_t y = 0; y < source.height; ++y)
        std::memcpy(dest.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(dest.pitch),
                    source.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.pitch),
                    static_cast<std::size_t>(source.width) * 4);
    // The painted channels of every brightness, worked out once.
    std::array<uint32_t, 256> painted{};
    const uint32_t a = static_cast<uint32_t>(keys.brightest);
    for (uint32_t e = 0; e < 256; ++e)
        painted[e] = (std::min(colourBgr[2] * e / a, 255u) << 16) | (std::min(colourBgr[1] * e / a, 255u) << 8) |
                     std::min(colourBgr[0] * e / a, 255u);
    const bool samePitch = dest.pitch == keys.pitch;
    for (std::size_t i = 0; i < keys.offsets.size(); ++i) {
        const uint32_t off = keys.offsets[i];
        std::size_t to = off;
        if (!samePitch) {
            const uint32_t x = off % static_cast<uint32_t>(keys.pitch), y = off / static_cast<uint32_t>(keys.pitch);
            to = static_cast<std::size_t>(y) * static_cast<std::size_t>(dest.pitch) + x;
        }
        dest.pixels[to] = (source.pixels[off] & 0xFF000000u) | painted[keys.brightness[i]];
    }
    MarkSurfaceWritten(dest);
}
