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
    // The sampled columns and rows (both non-decreasing), and each sampled one once: a
    // destination column reads place colourAt[x] of its row's sampled pixels.
    std::vector<int32_t> columns, colourAt(static_cast<std::size_t>(width)), rows;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t c = sx + static_cast<int32_t>(int64_t{x} * sourceWidth / width);
        if (columns.empty() || columns.back() != c) columns.push_back(c);
        colourAt[static_cast<std::size_t>(x)] = static_cast<int32_t>(columns.size()) - 1;
    }
    for (int32_t y = 0; y < height; ++y) {
        const int32_t r = sy0 + static_cast<int32_t>(int64_t{y} * sourceHeight / height);
        if (rows.empty() || rows.back() != r) rows.push_back(r);
    }
    const std::size_t cols = columns.size();
    // Sampled columns side by side (a copy at its size or larger) are read straight from the
    // row, which lets the compiler work on several pixels at once.
    const bool adjacent = columns.back() - columns.front() + 1 == static_cast<int32_t>(cols);
    std::vector<uint32_t> sampled(adjacent ? 0 : cols);
    const auto sampledRow = [&](int32_t r) -> const uint32_t* {
        const uint32_t* row = source.pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(source.pitch);
        if (adjacent) return row + columns.front();
        for (std::size_t i = 0; i < cols; ++i) sampled[i] = row[columns[i]];
        return sampled.data();
    };
    // Each sampled pixel's brightness when it is a key pixel (at least 64 then), 0 when it is
    // not, and the brightest sampled key pixel (1 without any). Without branches: key pixels
    // and others mix freely in a picture.
    std::vector<uint8_t> keys(rows.size() * cols);
    uint32_t brightest = 1;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const uint32_t* row = sampledRow(rows[j]);
        uint8_t* k = keys.data() + j * cols;
        for (std::size_t i = 0; i < cols; ++i) {
            const uint32_t p = row[i];
            const uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
            const uint32_t key = static_cast<uint32_t>(b >= 96) & static_cast<uint32_t>(g <= 128) & static_cast<uint32_t>(r >= 96);
            const uint32_t e = ((b + g + r) / 3) & (0u - key);
            k[i] = static_cast<uint8_t>(e);
            brightest = std::max(brightest, e);
        }
    }
    // The painted channels of every brightness, worked out once; brightness 0 (not a key
    // pixel) keeps the pixel.
    std::array<uint32_t, 256> painted{};
    std::array<uint32_t, 256> keepMask{};
    const uint32_t a = brightest;
    for (uint32_t e = 0; e < 256; ++e) {
        painted[e] = (std::min(colourBgr[2] * e / a, 255u) << 16) | (std::min(colourBgr[1] * e / a, 255u) << 8) |
                     std::min(colourBgr[0] * e / a, 255u);
        keepMask[e] = e == 0 ? ~0u : 0xFF000000u;
    }
    // A sampled row is recoloured once into `line`, then spread over the destination row; a
    // destination row that samples the row before's source row repeats it.
    // Each sampled column written once (factor 1) or twice side by side (factor 2, a copy at
    // twice its width) straight into the row; any other spread goes through `line`.
    int32_t factor = 0;
    if (adjacent && static_cast<std::size_t>(width) == cols) factor = 1;
    else if (adjacent && static_cast<std::size_t>(width) == 2 * cols && sourceWidth == static_cast<int32_t>(cols)) factor = 2;
    std::vector<uint32_t> line(factor ? 0 : cols);
    const std::size_t destPitch = static_cast<std::size_t>(dest.pitch);
    const uint32_t* previous = nullptr;
    int32_t previousRow = -1;
    std::size_t j = 0;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* out = dest.pixels + static_cast<std::size_t>(y0 + y) * destPitch + x0;
        const int32_t r = sy0 + static_cast<int32_t>(int64_t{y} * sourceHeight / height);
        if (r == previousRow) {
            std::memcpy(out, previous, static_cast<std::size_t>(width) * 4);
            continue;
        }
        while (rows[j] != r) ++j;
        const uint32_t* row = sampledRow(r);
        const uint8_t* k = keys.data() + j * cols;
        if (factor == 1) {
            for (std::size_t i = 0; i < cols; ++i) out[i] = (row[i] & keepMask[k[i]]) | painted[k[i]];
        } else if (factor == 2) {
            for (std::size_t i = 0; i < cols; ++i) out[2 * i] = out[2 * i + 1] = (row[i] & keepMask[k[i]]) | painted[k[i]];
        } else {
            for (std::size_t i = 0; i < cols; ++i) line[i] = (row[i] & keepMask[k[i]]) | painted[k[i]];
            for (int32_t x = 0; x < width; ++x) out[x] = line[static_cast<std::size_t>(colourAt[static_cast<std::size_t>(x)])];
        }
        previous = out;
        previousRow = r;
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
