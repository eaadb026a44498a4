/*
 * Paints the banner's sample pictures and an eight-frame burst animation pixel by pixel.
 * AddBannerPictures appends one image set, while AddBannerEffectAnimes appends a sheet of cells
 * side by side and an effect entry that refers to it by index. Both only add at the end of the
 * caller's vectors, so existing indexes keep their meaning. Shapes that overlap are composed
 * through Blend.
 */
#include "tools/resources/ambience/BannerArt.h"

#include <algorithm>
#include <cmath>

namespace restools {

namespace {

constexpr double kPi = 3.14159265358979;

// Lays a colour over a pixel that may itself be translucent; points outside the picture are
// ignored.
void Blend(Image& img, int32_t x, int32_t y, uint32_t c) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(img.width) || y >= static_cast<int32_t>(img.height)) return;
    uint32_t& d = img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    const uint32_t a = c >> 24, da = d >> 24;
    if (a == 0) return;
    // The old pixel counts only as far as the new one lets it through: 60 over 240 gives 60 + 183
    // = 243.
    const uint32_t oa = a + da * (255 - a) / 255;
    auto ch = [&](int s) {
        const uint32_t sc = (c >> s) & 0xFF, dc = (d >> s) & 0xFF;
        // Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha.
        return oa == 0 ? 0u : (sc * a + dc * da * (255 - a) / 255) / oa;
    };
    d = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// A plate with a gold rim and a dark lacquer face, lighter towards its top.
Image Plate(uint32_t w, uint32_t h, uint32_t rim) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Distance to the nearest side. With rim 3, distances 0 to 2 are gold, 3 and 4 dark,
            // and the face starts at 5.
            const uint32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
            uint32_t c;
            if (edge < rim) c = Argb(255, 200, 160, 70);
            else if (edge < rim + 2) c = Argb(255, 90, 60, 20);
            else {
                // Multiplying before dividing keeps the integer gradient smooth: at height 60, row
                // 5 gives 67 and row 54 gives 34.
                const uint32_t v = 70 - 40 * y / h;
                c = Argb(235, v, v / 2 + 10, v / 3 + 8);
            }
            img.At(x, y) = c;
        }
    return img;
}

// The emblem: a round shield with two crossed spears, in bright bronze (the banner darkens
// it to a quarter and lights it at each clash).
Image Emblem() {
    Image img(131, 127, 0);
    const double cx = 65, cy = 63;
    for (int32_t y = 0; y < 127; ++y)
        for (int32_t x = 0; x < 131; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < 60) {
                // Dims from 255 at the centre to 195 at distance 50; beyond 53 the fixed rim
                // colour is used instead.
                const uint32_t v = static_cast<uint32_t>(255 - d * 1.2);
                Blend(img, x, y, d > 53 ? Argb(255, 250, 220, 120) : Argb(255, v, v * 3 / 4, v / 3));
            }
        }
    // The sign of side flips the slope, giving the two crossing shafts; w thickens each to five
    // rows.
    for (int side = -1; side <= 1; side += 2)
        for (int t = -52; t <= 52; ++t) {
            const int32_t x = static_cast<int32_t>(cx + t), y = static_cast<int32_t>(cy + side * t * 0.9);
            for (int w = -2; w <= 2; ++w) Blend(img, x, y + w, Argb(255, 250, 250, 230));
        }
    return img;
}

}  // namespace

void AddBannerPictures(std::vector<SampleImageSet>& sets) {
    // Ids follow the order of the pictures, counting from 2378, so inserting or removing one
    // shifts those after it.
    sets.push_back({142, 2378, {}});
    std::vector<Image>& p = sets.back().pictures;
    p.push_back(Plate(364, 60, 3));
    p.push_back(Emblem());
    // A single transparent pixel holds id 2380, keeping the plate after it at 2381.
    p.push_back(Image(1, 1, 0));
    p.push_back(Plate(304, 76, 4));
}

void AddBannerEffectAnimes(std::vector<Image>& sheets, std::vector<EffectTableEntry>& entries) {
    constexpr uint32_t kCell = 96, kFrames = 8;
    // Taken before the sheet is appended at the end, so nothing else may be added to sheets in
    // between.
    const int32_t sheetIndex = static_cast<int32_t>(sheets.size());
    Image sheet(kCell * kFrames, kCell, 0);
    std::vector<AnimeRecordFrame> frames;
    for (uint32_t f = 0; f < kFrames; ++f) {
        // Dividing by 7 makes t run from 0 to exactly 1, so alpha falls from 240 to about 48.
        const double t = f / double(kFrames - 1);
        const uint32_t alpha = static_cast<uint32_t>(240 * (1 - t * 0.8));
        // A red burst that grows and fades, crossed by a white slash that lengthens.
        const double r = 10 + t * 36;
        // The loops stay inside one cell, because Blend clips only at the sheet's edge and a wide
        // ring would spill into the next frame.
        for (int32_t y = 0; y < static_cast<int32_t>(kCell); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(kCell); ++x) {
                const double d = std::hypot(x - 47.5, y - 47.5);
                const int32_t px = static_cast<int32_t>(f * kCell) + x;
                if (std::abs(d - r) < 4) Blend(sheet, px, y, Argb(alpha, 230, 40, 30));
                else if (d < r) Blend(sheet, px, y, Argb(alpha / 4, 255, 120, 60));
            }
        // Grows from 12 to 46 and stops growing once t passes one half. At 46 the slash reaches 34
        // pixels sideways, still within its cell.
        const double len = 12 + std::min(t * 2, 1.0) * 34;
        for (int k = -static_cast<int>(len); k <= static_cast<int>(len); ++k)
            for (int w = -2; w <= 2; ++w) {
                const int32_t x = 48 + static_cast<int32_t>(k * std::cos(kPi / 4)) + w;
                const int32_t y = 48 - static_cast<int32_t>(k * std::sin(kPi / 4));
                // Neighbouring k values can round to the same pixel, so the slash builds up denser
                // than alpha alone.
                Blend(sheet, static_cast<int32_t>(f * kCell) + x, y, Argb(alpha, 255, 255, 255));
            }
        // The first value accumulates, from 100 to 800, rather than being the same for each frame;
        // 48, 48 is the middle of the cell, where the slash is centred.
        frames.push_back({(f + 1) * 100, static_cast<int16_t>(f * kCell), 0, static_cast<uint16_t>(kCell),
                          static_cast<uint16_t>(kCell), 48, 48});
    }
    EffectTableEntry e;
    e.mode = 0;
    e.kind = 31;
    e.sheet = sheetIndex;
    e.loop = false;
    e.op = 2;
    e.track = BuildAnimeRecord({{frames}});
    entries.push_back(std::move(e));
    sheets.push_back(std::move(sheet));
}

}  // namespace restools
