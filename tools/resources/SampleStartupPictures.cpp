// The start-up screens' pictures of the sample data: the title, the menu, the scenario cards,
// the start map and its cities, the bars' sockets and captions, the confirmation's plate, the
// minimap and the save screens' slots. One palette throughout: night indigo, parchment, gold
// and vermilion.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

namespace {

// ---- the palette ----
constexpr uint32_t kStInk = Argb(255, 14, 18, 36);
constexpr uint32_t kStIndigo = Argb(255, 30, 40, 78);
constexpr uint32_t kStNight = Argb(255, 10, 14, 34);
constexpr uint32_t kStParchment = Argb(255, 232, 221, 192);
constexpr uint32_t kStParchmentDark = Argb(255, 196, 180, 140);
constexpr uint32_t kStGold = Argb(255, 200, 170, 100);
constexpr uint32_t kStGoldLight = Argb(255, 240, 220, 160);
constexpr uint32_t kStGoldDark = Argb(255, 90, 70, 30);
constexpr uint32_t kStVermilion = Argb(255, 190, 60, 45);
constexpr uint32_t kStJade = Argb(255, 60, 130, 100);
constexpr uint32_t kStSea = Argb(255, 40, 70, 110);
constexpr uint32_t kStLand = Argb(255, 170, 178, 120);
constexpr uint32_t kStGrey = Argb(255, 110, 110, 110);

uint32_t Alpha(uint32_t c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

// Source-over of one pixel.
void Over(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0) return;
    if (a == 255) {
        d = s;
        return;
    }
    const uint32_t da = d >> 24;
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const uint32_t c = ((s >> sh & 0xFF) * a + (d >> sh & 0xFF) * (255 - a)) / 255;
        out |= c << sh;
    }
    const uint32_t oa = a + da * (255 - a) / 255;
    d = out | (oa << 24);
}

void StFill(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t c, bool blend = false) {
    for (int32_t yy = std::max(0, y); yy < std::min<int32_t>(static_cast<int32_t>(img.height), y + h); ++yy)
        for (int32_t xx = std::max(0, x); xx < std::min<int32_t>(static_cast<int32_t>(img.width), x + w); ++xx) {
            if (blend) Over(img.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)), c);
            else img.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)) = c;
        }
}

void StDisc(Image& img, double cx, double cy, double r, uint32_t c) {
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r - 0.5) Over(img.At(x, y), c);
            else if (d < r + 0.5) Over(img.At(x, y), Alpha(c, static_cast<uint32_t>((c >> 24) * (r + 0.5 - d))));
        }
}

void StRing(Image& img, double cx, double cy, double r, double width, uint32_t c) {
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const double d = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r);
            if (d < width / 2) Over(img.At(x, y), c);
            else if (d < width / 2 + 1) Over(img.At(x, y), Alpha(c, static_cast<uint32_t>((c >> 24) * (width / 2 + 1 - d))));
        }
}

Image StVertical(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom) {
    Image img(w, h);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t c = Mix(top, bottom, y, std::max<uint32_t>(1, h - 1));
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = c;
    }
    return img;
}

// Bilinear copy of a picture at another size.
Image StScale(const Image& src, uint32_t w, uint32_t h) {
    Image out(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double fx = (x + 0.5) * src.width / w - 0.5, fy = (y + 0.5) * src.height / h - 0.5;
            const int32_t x0 = std::clamp(static_cast<int32_t>(std::floor(fx)), 0, static_cast<int32_t>(src.width) - 1);
            const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(fy)), 0, static_cast<int32_t>(src.height) - 1);
            const int32_t x1 = std::min(x0 + 1, static_cast<int32_t>(src.width) - 1);
            const int32_t y1 = std::min(y0 + 1, static_cast<int32_t>(src.height) - 1);
            const double ax = std::clamp(fx - x0, 0.0, 1.0), ay = std::clamp(fy - y0, 0.0, 1.0);
            uint32_t c = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                auto ch = [&](int32_t xx, int32_t yy) {
                    return static_cast<double>(src.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)) >> sh & 0xFF);
                };
                const double v = (ch(x0, y0) * (1 - ax) + ch(x1, y0) * ax) * (1 - ay) + (ch(x0, y1) * (1 - ax) + ch(x1, y1) * ax) * ay;
                c |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << sh;
            }
            out.At(x, y) = c;
        }
    return out;
}

void StPaste(Image& dst, const Image& src, int32_t x, int32_t y) {
    for (uint32_t yy = 0; yy < src.height; ++yy)
        for (uint32_t xx = 0; xx < src.width; ++xx) {
            const int32_t tx = x + static_cast<int32_t>(xx), ty = y + static_cast<int32_t>(yy);
            if (tx < 0 || ty < 0 || tx >= static_cast<int32_t>(dst.width) || ty >= static_cast<int32_t>(dst.height)) continue;
            Over(dst.At(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty)), src.At(xx, yy));
        }
}

// A word of the sample font centred in a rectangle, with a dark shadow.
void StText(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, const char* sjis, uint32_t colour,
            const WordPainter& painter, bool shadow = true) {
    if (!painter || w <= 0 || h <= 0) return;
    Image word(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    painter(word, sjis, colour);
    if (shadow) {
        Image dark = word;
        for (uint32_t& p : dark.pixels) p = (p >> 24) ? Alpha(kStInk, (p >> 24) * 3 / 4) : 0;
        StPaste(img, dark, x + 1, y + 1);
    }
    StPaste(img, word, x, y);
}

// A word drawn small and scaled up: large lettering for the logo.
void StBigText(Image& img, int32_t cx, int32_t cy, uint32_t scale, const char* sjis, uint32_t colour, uint32_t edge,
               uint32_t cellsWide, const WordPainter& painter) {
    if (!painter) return;
    Image small(cellsWide * 8 + 8, 24, 0);
    painter(small, sjis, Argb(255, 255, 255, 255));
    // The painter rings its white strokes with a dark outline: only the strokes are
    // lettering (their lightness is their coverage), or the outline fills the gaps between
    // the letters once scaled up.
    for (uint32_t& p : small.pixels) {
        const uint32_t light = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
        p = Argb((p >> 24) * light / 255, 255, 255, 255);
    }
    const Image big = StScale(small, small.width * scale, small.height * scale);
    const int32_t ox = cx - static_cast<int32_t>(big.width) / 2, oy = cy - static_cast<int32_t>(big.height) / 2;
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t y = 0; y < big.height; ++y)
            for (uint32_t x = 0; x < big.width; ++x) {
                const uint32_t a = big.At(x, y) >> 24;
                if (a < 60) continue;
                const int32_t tx = ox + static_cast<int32_t>(x) + (pass == 0 ? 3 : 0);
                const int32_t ty = oy + static_cast<int32_t>(y) + (pass == 0 ? 3 : 0);
                if (tx < 0 || ty < 0 || tx >= static_cast<int32_t>(img.width) || ty >= static_cast<int32_t>(img.height)) continue;
                const uint32_t c = pass == 0 ? edge : Mix(colour, kStGoldLight, y, big.height);
                Over(img.At(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty)), Alpha(c, std::min<uint32_t>(255, a * 3 / 2)));
            }
}

// A word of the outline font at its own size, as a title: the largest size at which the
// word, edged and shadowed, fits `maxW` x `maxH`, its ink centred on (cx, cy); filled from
// `top` to `bottom` down the letters, edged 2.5 pixels round in `edge` and shadowed 3 pixels
// down and right in it. False, and nothing drawn, when the lettering gives no word.
bool StTitleText(Image& img, int32_t cx, int32_t cy, uint32_t maxW, uint32_t maxH, const char* sjis, uint32_t top,
                 uint32_t bottom, uint32_t edge, const LetteringPainter& lettering) {
    if (!lettering) return false;
    constexpr double kEdge = 2.5;
    constexpr int32_t kPad = 4, kShadow = 3;
    Image word;
    for (uint32_t px = maxH * 2; px >= 8; --px) {
        word = lettering(sjis, px);
        if (word.width == 0) return false;
        if (word.width + 2 * kPad + kShadow <= maxW && word.height + 2 * kPad + kShadow <= maxH) break;
    }
    const int32_t w = static_cast<int32_t>(word.width), h = static_cast<int32_t>(word.height);
    const auto cover = [&](int32_t x, int32_t y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0;
        return (word.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) >> 24) / 255.0;
    };
    // The edge: the coverage widened by a round brush, its rim anti-aliased.
    std::vector<double> ring(std::size_t(w + 2 * kPad) * static_cast<std::size_t>(h + 2 * kPad), 0.0);
    const auto ringAt = [&](int32_t x, int32_t y) -> double {
        if (x < 0 || y < 0 || x >= w + 2 * kPad || y >= h + 2 * kPad) return 0.0;
        return ring[static_cast<std::size_t>(y) * static_cast<std::size_t>(w + 2 * kPad) + static_cast<std::size_t>(x)];
    };
    for (int32_t y = 0; y < h + 2 * kPad; ++y)
        for (int32_t x = 0; x < w + 2 * kPad; ++x) {
            double o = 0;
            for (int32_t dy = -kPad; dy <= kPad; ++dy)
                for (int32_t dx = -kPad; dx <= kPad; ++dx) {
                    const double brush = std::clamp(kEdge + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
                    if (brush > 0) o = std::max(o, brush * cover(x - kPad + dx, y - kPad + dy));
                }
            ring[static_cast<std::size_t>(y) * static_cast<std::size_t>(w + 2 * kPad) + static_cast<std::size_t>(x)] = o;
        }
    const int32_t ox = cx - w / 2 - kPad, oy = cy - h / 2 - kPad;
    for (int32_t y = 0; y < h + 2 * kPad + kShadow; ++y)
        for (int32_t x = 0; x < w + 2 * kPad + kShadow; ++x) {
            const int32_t tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= static_cast<int32_t>(img.width) || ty >= static_cast<int32_t>(img.height)) continue;
            uint32_t& d = img.At(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty));
            const double shadow = ringAt(x - kShadow, y - kShadow), rim = ringAt(x, y), fill = cover(x - kPad, y - kPad);
            if (shadow > 0) Over(d, Alpha(edge, static_cast<uint32_t>(std::lround(shadow * 170))));
            if (rim > 0) Over(d, Alpha(edge, static_cast<uint32_t>(std::lround(rim * 255))));
            if (fill > 0) {
                const uint32_t row = static_cast<uint32_t>(std::clamp(y - kPad, 0, h - 1));
                Over(d, Alpha(Mix(top, bottom, row, static_cast<uint32_t>(std::max(1, h - 1))),
                              static_cast<uint32_t>(std::lround(fill * 255))));
            }
        }
    return true;
}

// A gold-edged plate with a shaded fill.
Image StPlate(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom) {
    Image img = StVertical(w, h, top, bottom);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t d = std::min({x, y, w - 1 - x, h - 1 - y});
            if (d == 0) img.At(x, y) = kStInk;
            else if (d <= 2) img.At(x, y) = d == 1 ? kStGold : kStGoldDark;
        }
    return img;
}

// Four looks of a picture: normal, hovered (lighter), pressed (darker), disabled (grey).
std::vector<Image> StLooks(const Image& normal) {
    std::vector<Image> looks(4, normal);
    for (uint32_t& p : looks[1].pixels) p = (p >> 24) ? Alpha(Mix(p, Argb(255, 255, 255, 255), 1, 5), p >> 24) : p;
    for (uint32_t& p : looks[2].pixels) p = (p >> 24) ? Alpha(Mix(p, Argb(255, 0, 0, 0), 1, 3), p >> 24) : p;
    for (uint32_t& p : looks[3].pixels) {
        const uint32_t g = ((p >> 16 & 0xFF) * 3 + (p >> 8 & 0xFF) * 6 + (p & 0xFF)) / 10;
        p = (p >> 24) ? Argb(p >> 24, g * 2 / 3 + 20, g * 2 / 3 + 20, g * 2 / 3 + 20) : p;
    }
    return looks;
}

void StAddRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    const uint32_t index = firstId - set.firstImageId;
    if (set.pictures.size() < index + pictures.size()) set.pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set.pictures[index + i] = pictures[i];
}

SampleImageSet& StSet(std::vector<SampleImageSet>& sets, uint32_t setId, uint32_t firstId) {
    for (SampleImageSet& s : sets)
        if (s.setId == setId) {
            if (firstId < s.firstImageId) {
                // Widened downwards: the old pictures move up in the list.
                std::vector<Image> moved(s.firstImageId - firstId, Image(1, 1, 0));
                moved.insert(moved.end(), s.pictures.begin(), s.pictures.end());
                s.pictures = std::move(moved);
                s.firstImageId = firstId;
            }
            return s;
        }
    sets.push_back({setId, firstId, {}});
    return sets.back();
}

const Image* StPicture(const std::vector<SampleImageSet>& sets, uint32_t setId, uint32_t id) {
    for (const SampleImageSet& s : sets)
        if (s.setId == setId && id >= s.firstImageId && id - s.firstImageId < s.pictures.size())
            return &s.pictures[id - s.firstImageId];
    return nullptr;
}

// ---- the land of the maps ----
// The land: discs around the cities' places, one per city; mountains and a river on it.
struct LandCity {
    double x, y, r;
};

Image StLandMap(uint32_t w, uint32_t h, const std::vector<LandCity>& cities, double detail) {
    Image img = StVertical(w, h, Mix(kStSea, kStNight, 1, 3), kStSea);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double best = 1e9;
            for (const LandCity& c : cities) best = std::min(best, std::hypot(x - c.x, y - c.y) - c.r);
            const double wobble = std::sin(x * 0.21 * detail) * 2.5 + std::cos(y * 0.17 * detail) * 2.5;
            const double d = best + wobble;
            if (d < -1.5) {
                const uint32_t shade = static_cast<uint32_t>(std::clamp(-d * 4, 0.0, 40.0));
                img.At(x, y) = Mix(kStLand, Argb(255, 120, 140, 90), shade, 60);
            } else if (d < 0) {
                img.At(x, y) = Mix(kStLand, Argb(255, 230, 220, 170), 1, 2);
            } else if (d < 3) {
                img.At(x, y) = Mix(kStSea, Argb(255, 120, 160, 190), 1, 2);
            }
        }
    // A river from the north-west to the south-east, and mountain marks.
    for (uint32_t t = 0; t < 1000; ++t) {
        const double f = t / 1000.0;
        const double x = w * (0.15 + 0.7 * f) + std::sin(f * 9) * w * 0.05, y = h * (0.25 + 0.45 * f) + std::cos(f * 7) * h * 0.04;
        if (x >= 0 && y >= 0 && x < w && y < h && (img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF) != (kStSea & 0xFFFFFF))
            StFill(img, static_cast<int32_t>(x), static_cast<int32_t>(y), 2, 2, Argb(255, 70, 110, 150));
    }
    for (int m = 0; m < 9; ++m) {
        const int32_t mx = static_cast<int32_t>(w * (0.2 + 0.08 * m)), my = static_cast<int32_t>(h * (0.3 + 0.05 * (m % 3)));
        for (int32_t k = 0; k < 6; ++k) StFill(img, mx - k, my + k, 2 * k + 1, 1, Argb(255, 110, 100, 80));
    }
    return img;
}

constexpr int32_t kStartMapRects[40][4] = {
    {256, 3, 52, 60},   {214, 17, 52, 48},  {171, 29, 44, 40},  {186, 61, 52, 36},  {171, 66, 48, 64},
    {137, 52, 40, 76},  {199, 80, 48, 36},  {235, 77, 64, 40},  {255, 112, 40, 68}, {233, 122, 36, 56},
    {205, 107, 56, 32}, {176, 115, 64, 36}, {163, 144, 56, 32}, {176, 143, 64, 56}, {134, 105, 52, 48},
    {77, 113, 64, 44},  {18, 99, 100, 44},  {15, 55, 60, 56},   {208, 165, 68, 32}, {194, 195, 44, 32},
    {231, 175, 48, 44}, {261, 175, 44, 48}, {230, 202, 76, 48}, {187, 214, 56, 40}, {124, 148, 52, 32},
    {147, 173, 40, 40}, {121, 176, 40, 48}, {158, 190, 40, 40}, {95, 153, 44, 48},  {118, 213, 72, 40},
    {143, 232, 52, 32}, {96, 238, 48, 40},  {166, 257, 36, 44}, {135, 255, 36, 36}, {86, 190, 40, 56},
    {41, 133, 60, 48},  {34, 153, 52, 36},  {62, 170, 52, 84},  {5, 182, 64, 44},   {21, 239, 92, 72}};

std::vector<LandCity> StartMapCities() {
    std::vector<LandCity> out;
    for (const auto& r : kStartMapRects) out.push_back({r[0] + r[2] / 2.0, r[1] + r[3] / 2.0, std::max(r[2], r[3]) * 0.6 + 6});
    return out;
}

constexpr int32_t kMinimapMarks[40][2] = {
    {167, 5},  {148, 19}, {132, 19}, {138, 34}, {118, 51}, {99, 41},  {136, 43}, {154, 45},  {154, 65}, {141, 67},
    {129, 58}, {120, 63}, {112, 72}, {121, 81}, {94, 68},  {61, 69},  {31, 67},  {9, 43},    {149, 80}, {145, 96},
    {170, 84}, {186, 87}, {189, 99}, {135, 110}, {98, 78}, {106, 86}, {92, 88},  {118, 97},  {74, 84},  {97, 99},
    {110, 117}, {87, 111}, {114, 133}, {87, 130}, {69, 96}, {47, 79}, {27, 90},  {40, 108},  {16, 99},  {42, 129}};

// A city's shape: a rounded blob filling its rectangle, light inside with a darker rim, so
// the colour multiplier tints it.
Image StCityShape(uint32_t w, uint32_t h, uint32_t seed) {
    Image img(w, h, 0);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double a = std::atan2(y - cy, x - cx);
            const double wob = 1.0 + 0.08 * std::sin(a * 3 + seed) + 0.05 * std::cos(a * 5 + seed * 0.7);
            const double d = std::hypot((x - cx) / (w / 2.0), (y - cy) / (h / 2.0)) / wob;
            if (d < 0.88) img.At(x, y) = Argb(255, 236, 236, 236);
            else if (d < 1.0) img.At(x, y) = Argb(255, 130, 130, 130);
        }
    return img;
}

// ---- buttons and plates ----

// A menu entry: a medallion with an emblem and its word below, clear around it.
Image StMenuEntry(uint32_t base, int emblem, const char* word, const WordPainter& painter) {
    Image img(256, 168, 0);
    const double cx = 128, cy = 64;
    StDisc(img, cx, cy + 3, 58, Alpha(kStInk, 150));
    StDisc(img, cx, cy, 56, kStGoldDark);
    StDisc(img, cx, cy, 52, kStGold);
    StDisc(img, cx, cy, 47, base);
    StRing(img, cx, cy, 40, 2, Alpha(kStGoldLight, 200));
    const uint32_t ink = kStParchment;
    switch (emblem) {
        case 0:  // an open book
            StFill(img, 100, 50, 26, 30, ink);
            StFill(img, 130, 50, 26, 30, ink);
            StFill(img, 127, 48, 2, 34, kStGoldDark);
            break;
        case 1:  // a rising sun
            StDisc(img, cx, cy + 8, 22, ink);
            StFill(img, 96, 72, 64, 14, base);
            StFill(img, 96, 72, 64, 3, ink);
            break;
        case 2:  // a brush
            for (int i = 0; i < 40; ++i) StFill(img, 104 + i, 86 - i, 4, 4, ink);
            StDisc(img, 104, 88, 7, ink);
            break;
        case 3:  // a wheel
            StRing(img, cx, cy, 22, 5, ink);
            for (int k = 0; k < 6; ++k) {
                const double a = k * 3.14159265 / 3;
                for (int r = 0; r < 22; ++r) StFill(img, static_cast<int32_t>(cx + r * std::cos(a)), static_cast<int32_t>(cy + r * std::sin(a)), 3, 3, ink);
            }
            break;
        case 4:  // linked circles
            StRing(img, 112, cy, 14, 4, ink);
            StRing(img, 144, cy, 14, 4, ink);
            StRing(img, 128, cy - 20, 12, 4, ink);
            break;
        default:  // a closing gate
            StFill(img, 104, 42, 48, 6, ink);
            StFill(img, 108, 48, 8, 40, ink);
            StFill(img, 140, 48, 8, 40, ink);
            break;
    }
    // The word on a small plate below the medallion.
    StFill(img, 58, 124, 140, 30, Alpha(kStInk, 190));
    StFill(img, 58, 124, 140, 2, kStGold);
    StFill(img, 58, 152, 140, 2, kStGoldDark);
    StText(img, 58, 124, 140, 30, word, kStParchment, painter);
    return img;
}

Image StArrowButton(bool right) {
    Image img(48, 116, 0);
    StFill(img, 2, 2, 44, 112, Alpha(kStInk, 220));
    StFill(img, 2, 2, 44, 2, kStGold);
    StFill(img, 2, 112, 44, 2, kStGoldDark);
    for (int32_t i = 0; i < 18; ++i) {
        const int32_t x = right ? 14 + i : 34 - i;
        StFill(img, x, 58 - (18 - i), 2, 2 * (18 - i), kStGoldLight);
    }
    return img;
}

// A card's picture by kind: a vignette of land in the upper part of the card.
// A scenario card's picture: a scene in the card's top rows, closed by a gold line that ends
// at row 60; the card's text lines stand below it.
Image StCardPicture(int variant) {
    Image img(164, 116, 0);
    const uint32_t skies[4] = {Argb(255, 90, 120, 170), Argb(255, 170, 110, 80), Argb(255, 60, 80, 120), Argb(255, 120, 150, 110)};
    Image sky = StVertical(148, 52, skies[variant], Mix(skies[variant], kStParchment, 1, 2));
    StPaste(img, sky, 8, 8);
    for (uint32_t x = 0; x < 148; ++x) {
        const double hgt = 14 + 8 * std::sin(x * (0.05 + 0.02 * variant) + variant) + 5 * std::sin(x * 0.17);
        for (int32_t y = static_cast<int32_t>(60 - hgt); y < 60; ++y)
            img.At(8 + x, static_cast<uint32_t>(std::max(8, y))) = Mix(Argb(255, 60, 80, 50), kStInk, static_cast<uint32_t>(60 - y), 30);
    }
    if (variant == 3) {  // a castle
        StFill(img, 70, 26, 24, 30, Argb(255, 70, 60, 60));
        for (int k = 0; k < 4; ++k) StFill(img, 70 + k * 7, 22, 4, 4, Argb(255, 70, 60, 60));
    }
    if (variant == 1) StDisc(img, 130, 24, 8, Argb(255, 250, 220, 150));
    StFill(img, 8, 58, 148, 2, kStGold);
    return img;
}

// The nine parts of a frame: corners `c` square around an 8 x 8 centre.
std::vector<Image> StNine(uint32_t c, uint32_t fill, uint32_t edge) {
    const uint32_t side = c * 2 + 8;
    Image pic = MakeFramePicture(side, side, kStInk, fill, edge, kStGoldDark, 2);
    return SliceNine(pic, c, c, 8, 8);
}

}  // namespace

// ---- the image sets ----------------------------------------------------------------------

namespace {
// The caption of each title index the screens use; the others name their number.
std::string CaptionWord(int32_t index) {
    switch (index) {
        case 38: return "\x83\x8D\x81\x5B\x83\x68";                          // "ロード"
        case 54: return "\x83\x56\x83\x69\x83\x8A\x83\x49\x91\x49\x91\xF0";  // "シナリオ選択"
        case 55: return "\x92\x6E\x88\xE6\x91\x49\x91\xF0";                  // "地域選択"
        case 57: return "\x8A\x4A\x8E\x6E\x8A\x6D\x94\x46";                  // "開始確認"
        // ---- the title captions of the start-up flow's menus and pages ----
        case 85: return "\x83\x82\x83\x6F\x83\x43\x83\x8B\x83\x54\x81\x5B\x83\x72\x83\x58";  // "モバイルサービス"
        case 96: return "\x8F\x91\x90\xD0\x8F\xD0\x89\xEE";  // "書籍紹介"
        case 158: return "\x83\x52\x83\x89\x83\x7B\x8D\xEC\x95\x69\x88\xEA";  // "コラボ作品一"
        case 164: return "\x83\x52\x83\x89\x83\x7B\x8D\xEC\x95\x69\x8E\x4F";  // "コラボ作品三"
        case 165: return "\x83\x52\x83\x89\x83\x7B\x8D\xEC\x95\x69\x93\xF1";  // "コラボ作品二"
        case 39: return "\x83\x51\x81\x5B\x83\x80\x90\xDD\x92\xE8";  // "ゲーム設定"
        case 89: return "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93";  // "オプション"
        case 91: return "\x8E\xC0\x90\xD1";  // "実績"
        case 153: return "\x83\x47\x83\x66\x83\x42\x83\x62\x83\x67";  // "エディット"
        case 163: return "\x83\x52\x83\x89\x83\x7B\x83\x8C\x81\x5B\x83\x56\x83\x87\x83\x93";  // "コラボレーション"
        // ---- end of the title captions of the start-up flow's menus and pages ----
        // ---- the titles of the user-made officers' and items' screens ----
        case 66: return "\x90\x56\x95\x90\x8F\xAB\x93\x6F\x98\x5E";  // "新武将登録"
        case 67: return "\x90\x56\x95\x90\x8F\xAB\x95\xD2\x8F\x57";  // "新武将編集"
        case 68: return "\x8A\xE7\x91\x49\x91\xF0";  // "顔選択"
        case 80: return "\x90\xB6\x96\x76\x94\x4E\x88\xEA\x8A\x87\x95\xD2\x8F\x57";  // "生没年一括編集"
        case 154: return "\x90\x56\x96\xBC\x95\x69\x93\x6F\x98\x5E";  // "新名品登録"
        case 155: return "\x90\x56\x96\xBC\x95\x69\x95\xD2\x8F\x57";  // "新名品編集"
        case 156: return "\x96\xBC\x95\x69\x89\xE6\x91\x9C\x91\x49\x91\xF0";  // "名品画像選択"
        // ---- end of the titles of the user-made officers' and items' screens ----
        // ---- the officer encyclopedia's title ----
        case 92: return "\x95\x90\x8F\xAB\x96\xBC\x8A\xD3";  // "武将名鑑"
        // ---- end of the officer encyclopedia's title ----
        default: return "\x89\xE6\x96\xCA " + std::to_string(index);          // "画面 N"
    }
}

Image StCaption(int32_t index, const WordPainter& painter) {
    Image img(232, 40, 0);
    StFill(img, 0, 8, 232, 24, Alpha(kStInk, 160));
    StFill(img, 0, 8, 232, 1, kStGold);
    StFill(img, 0, 31, 232, 1, kStGold);
    StDisc(img, 10, 20, 4, kStGold);
    StDisc(img, 222, 20, 4, kStGold);
    const std::string word = CaptionWord(index);
    StText(img, 16, 0, 200, 40, word.c_str(), kStGoldLight, painter);
    return img;
}
}  // namespace

void AddStartupImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter, const LetteringPainter& lettering) {
    // Set 83: the sockets under the standard buttons.
    {
        SampleImageSet& s = StSet(sets, 83, 820);
        Image first(76, 56, 0), other(76, 56, 0);
        StDisc(first, 38, 28, 27, Alpha(kStInk, 200));
        StRing(first, 38, 28, 27, 3, kStGold);
        StDisc(other, 38, 28, 27, Alpha(kStInk, 200));
        StRing(other, 38, 28, 27, 3, kStGoldDark);
        StAddRun(s, 856, {first, other});
    }
    // The title captions: set 84 (0-53), set 90 (54-96), set 198 (152-165).
    {
        SampleImageSet& s84 = StSet(sets, 84, 1005);
        std::vector<Image> caps;
        for (int32_t i = 0; i <= 53; ++i) caps.push_back(StCaption(i, painter));
        StAddRun(s84, 1005, caps);
        caps.clear();
        for (int32_t i = 54; i <= 96; ++i) caps.push_back(StCaption(i, painter));
        StAddRun(StSet(sets, 90, 1325), 1325, caps);
        caps.clear();
        for (int32_t i = 152; i <= 165; ++i) caps.push_back(StCaption(i, painter));
        StAddRun(StSet(sets, 198, 3578), 3578, caps);
    }
    // Set 85: the minimap's picture and mark after the player's mark; 1099 is the check icon
    // of set 32 again (the sets' ranges overlap there).
    {
        std::vector<LandCity> cities;
        for (const auto& m : kMinimapMarks) cities.push_back({m[0] + 4.0, m[1] + 4.0, 9.0});
        Image mini = StLandMap(200, 145, cities, 1.6);
        StFill(mini, 0, 0, 200, 1, kStGold);
        StFill(mini, 0, 144, 200, 1, kStGold);
        StFill(mini, 0, 0, 1, 145, kStGold);
        StFill(mini, 199, 0, 1, 145, kStGold);
        Image mark(8, 8, Argb(255, 250, 250, 250));
        StFill(mark, 0, 0, 8, 1, Argb(255, 60, 60, 60));
        StFill(mark, 0, 7, 8, 1, Argb(255, 60, 60, 60));
        StFill(mark, 0, 0, 1, 8, Argb(255, 60, 60, 60));
        StFill(mark, 7, 0, 1, 8, Argb(255, 60, 60, 60));
        SampleImageSet& s = StSet(sets, 85, 1086);
        if (const Image* check = StPicture(sets, 32, 1099)) StAddRun(s, 1099, {*check});
        StAddRun(s, 1142, {mini, mark});
    }
    // Set 88: the menu's skins, entry frame and hover marker, the cards' skin, ornament and
    // frame, and the title's prompt.
    {
        SampleImageSet& s = StSet(sets, 88, 1218);
        // The entries open, in order: the load screen, the new game, the online mode, the
        // edit menu, the option menu and the quit question.
        const char* words[6] = {"\x91\xB1\x82\xAB\x82\xA9\x82\xE7", "\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7",
                                "\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93", "\x95\xD2\x8F\x57", "\x90\xDD\x92\xE8",
                                "\x8F\x49\x97\xB9"};
        const uint32_t bases[6] = {kStIndigo, kStVermilion, Argb(255, 40, 90, 130), kStJade, Argb(255, 90, 70, 120), kStGrey};
        // Book, sun, linked circles, brush, wheel, gate.
        const int emblems[6] = {0, 1, 4, 2, 3, 5};
        // Entries 1, 2, 4 and 5 in set 88 (1227, 1231, 1235, 1239); 0 and 3 in set 197.
        const int inSet88[4] = {1, 2, 4, 5};
        const uint32_t ids88[4] = {1227, 1231, 1235, 1239};
        for (int k = 0; k < 4; ++k) {
            const int e = inSet88[k];
            StAddRun(s, ids88[k], StLooks(StMenuEntry(bases[e], emblems[e], words[e], painter)));
        }
        Image frame(256, 168, 0);
        StRing(frame, 128, 64, 62, 3, Alpha(kStGold, 220));
        StRing(frame, 128, 64, 68, 1, Alpha(kStGoldLight, 160));
        Image marker(80, 30, 0);
        for (int32_t i = 0; i < 14; ++i) StFill(marker, 26 + i, 4 + i, 28 - 2 * i, 1, kStGoldLight);
        StFill(marker, 20, 0, 40, 3, kStVermilion);
        StAddRun(s, 1220, {marker});
        StAddRun(s, 1276, {frame});
        // The card's skin: a parchment plate with a gold edge.
        StAddRun(s, 1251, StLooks(StPlate(164, 116, kStParchment, kStParchmentDark)));
        Image ornament(800, 28, 0);
        StFill(ornament, 0, 13, 800, 2, kStGold);
        for (int32_t i = 0; i < 12; ++i) StFill(ornament, 400 - i, 14 - i, 2 * i + 1, 1, kStGoldLight), StFill(ornament, 400 - i, 14 + i, 2 * i + 1, 1, kStGoldLight);
        StDisc(ornament, 40, 14, 5, kStGold);
        StDisc(ornament, 760, 14, 5, kStGold);
        StAddRun(s, 1270, {ornament});
        Image cardFrame(176, 128, 0);
        for (uint32_t y = 0; y < 128; ++y)
            for (uint32_t x = 0; x < 176; ++x) {
                const uint32_t d = std::min({x, y, 175 - x, 127 - y});
                if (d < 2) cardFrame.At(x, y) = kStGoldDark;
                else if (d < 4) cardFrame.At(x, y) = kStGold;
            }
        StAddRun(s, 1278, {cardFrame});
        Image prompt(436, 36, 0);
        StFill(prompt, 20, 4, 396, 28, Alpha(kStInk, 150));
        StFill(prompt, 20, 4, 396, 1, kStGold);
        StFill(prompt, 20, 31, 396, 1, kStGold);
        StText(prompt, 0, 0, 436, 36,
               "\x89\xE6\x96\xCA\x82\xF0\x83\x4E\x83\x8A\x83\x62\x83\x4E\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2",
               kStParchment, painter);
        StAddRun(s, 1279, {prompt});
        // The configuration dialog's tab skin 1282-1287 (six looks, 208 x 48): a plate with cut
        // top corners; the selected tab (pressed looks) is lit in vermilion.
        const auto tab = [](uint32_t top, uint32_t bottom) {
            Image img = StPlate(208, 48, top, bottom);
            for (uint32_t y = 0; y < 8; ++y)
                for (uint32_t x = 0; x < 8 - y; ++x) img.At(x, y) = img.At(207 - x, y) = 0;
            return img;
        };
        const std::vector<Image> plain = StLooks(tab(kStIndigo, kStNight));
        const std::vector<Image> lit = StLooks(tab(kStVermilion, Argb(255, 110, 40, 30)));
        StAddRun(s, 1282, {plain[0], plain[1], lit[0], lit[1], plain[3], plain[3]});
        // ---- the title's option menu and its collaboration menu ----
        // Entry skins (four looks, 164 x 116): a coloured plate with its word.
        const auto entry = [&](uint32_t base, const char* word) {
            Image img = StPlate(164, 116, base, kStNight);
            StText(img, 0, 0, 164, 116, word, kStParchment, painter);
            return StLooks(img);
        };
        StAddRun(s, 1288, entry(kStJade, "\x90\xE9\x93\x60"));                      // promotion
        StAddRun(s, 1292, entry(Argb(255, 40, 90, 130), "\x90\xDA\x91\xB1\x8A\x6D\x94\x46"));  // online check
        StAddRun(s, 1296, entry(kStGrey, "\x8F\x91\x90\xD0"));                      // book
        StAddRun(s, 1300, entry(Argb(255, 90, 70, 120), "\x90\xDD\x92\xE8"));       // configuration
        StAddRun(s, 1308, entry(kStVermilion, "\x8E\xC0\x90\xD1"));                 // achievements
        // ---- end of the title's option menu and its collaboration menu ----
    }
    // Set 95: the confirmation's plate frame (nine parts).
    StAddRun(StSet(sets, 95, 1380), 1380, StNine(12, Alpha(kStIndigo, 230), kStGold));
    // Set 197: entries 0 and 3, the scroll buttons, the card mark, the title's logo and bottom line.
    {
        SampleImageSet& s = StSet(sets, 197, 3592);
        StAddRun(s, 3592, StLooks(StMenuEntry(kStJade, 2, "\x95\xD2\x8F\x57", painter)));  // "編集"
        StAddRun(s, 3596, StLooks(StMenuEntry(kStIndigo, 0, "\x91\xB1\x82\xAB\x82\xA9\x82\xE7", painter)));
        // ---- the collaboration menu's first two pages ----
        for (const auto& [id, word] : {std::pair<uint32_t, const char*>{3600, "\x8D\xEC\x95\x69\x93\xF1"},
                                       std::pair<uint32_t, const char*>{3604, "\x8D\xEC\x95\x69\x88\xEA"}}) {
            Image img = StPlate(164, 116, kStIndigo, kStNight);
            StText(img, 0, 0, 164, 116, word, kStGoldLight, painter);
            StAddRun(s, id, StLooks(img));
        }
        // ---- end of the collaboration menu's first two pages ----
        StAddRun(s, 3608, StLooks(StArrowButton(false)));
        StAddRun(s, 3612, StLooks(StArrowButton(true)));
        Image mark(36, 36, 0);
        StDisc(mark, 18, 18, 16, kStVermilion);
        StRing(mark, 18, 18, 13, 2, kStGoldLight);
        for (int k = 0; k < 5; ++k) {
            const double a = -3.14159265 / 2 + k * 2 * 3.14159265 / 5;
            StDisc(mark, 18 + 7 * std::cos(a), 18 + 7 * std::sin(a), 2.5, kStGoldLight);
        }
        StAddRun(s, 3616, {mark});
        Image logo(652, 384, 0);
        constexpr double cx = kSampleLogoCentreX, cy = kSampleLogoCentreY, r = kSampleLogoDiscRadius;
        StDisc(logo, cx, cy, r, Alpha(kStInk, 120));
        StRing(logo, cx, cy, r, 4, Alpha(kStGold, 230));
        StRing(logo, cx, cy, r - 10, 1, Alpha(kStGoldLight, 160));
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265 / 4;
            StDisc(logo, cx + r * std::cos(a), cy + r * std::sin(a), 6, kStGold);
        }
        // The name sits a little above the centre, in a box (248 x 72 around (326, 170))
        // whose corners stay some 8 pixels inside the inner ring; without the outline font
        // it is the sample font's word scaled up.
        if (!StTitleText(logo, kSampleLogoCentreX, kSampleLogoCentreY - 10, 248, 72, "VexorQZ", kStParchment, kStGoldLight,
                         kStGoldDark, lettering))
            StBigText(logo, kSampleLogoCentreX, kSampleLogoCentreY - 10, 4, "VexorQZ", kStParchment, kStGoldDark, 8, painter);
        // The rule under the name, inside the inner ring.
        StFill(logo, kSampleLogoCentreX - 110, 236, 220, 3, kStGold);
        StAddRun(s, 3622, {logo});
        Image line(740, 40, 0);
        StText(line, 0, 0, 740, 40,
               "\x56\x65\x78\x6F\x72\x51\x5A\x20\x8C\xA9\x96\x7B\x82\xCC\x83\x66\x81\x5B\x83\x5E\x82\xC5\x93\xAE\x82\xA2\x82\xC4"
               "\x82\xA2\x82\xDC\x82\xB7",
               kStParchmentDark, painter);
        StAddRun(s, 3623, {line});
    }
    // Set 199: the four card pictures by kind (four looks each).
    {
        SampleImageSet& s = StSet(sets, 199, 3632);
        for (int v = 0; v < 4; ++v) StAddRun(s, static_cast<uint32_t>(3632 + 4 * v), StLooks(StCardPicture(v)));
    }
    // Set 0 (the main screen's set): the start map's picture (kind 0), its city marker and the
    // 40 city shapes. The set's range runs over set 14's sliced frames (168-194); where the
    // main screen left an id empty set 14's picture is carried as it is there, and the main
    // screen's own pictures (its indicator and guide buttons) stay where it drew them.
    {
        SampleImageSet& s = StSet(sets, 0, 118);
        const auto empty = [&s](uint32_t id) {
            const uint32_t i = id - s.firstImageId;
            return i >= s.pictures.size() || (s.pictures[i].width <= 1 && s.pictures[i].height <= 1);
        };
        StAddRun(s, 118, {StLandMap(308, 400, StartMapCities(), 1.0)});
        Image marker(8, 8, 0);
        for (int32_t i = 0; i < 4; ++i) StFill(marker, 3 - i, i, 2 + 2 * i, 1, Argb(255, 250, 250, 250)), StFill(marker, 3 - i, 7 - i, 2 + 2 * i, 1, Argb(255, 250, 250, 250));
        StAddRun(s, 156, {marker});
        for (uint32_t id = 168; id <= 194; ++id)
            if (const Image* p = StPicture(sets, 14, id); p && empty(id)) StAddRun(s, id, {*p});
        std::vector<Image> shapes;
        for (uint32_t i = 0; i < 40; ++i)
            shapes.push_back(StCityShape(static_cast<uint32_t>(kStartMapRects[i][2]), static_cast<uint32_t>(kStartMapRects[i][3]), i));
        StAddRun(s, 229, shapes);
        // ---- the city selection map ----
        // The city view's selection map: the hover ring 221 (14 x 14, round the 8 x 8 mark) and
        // the current-city marker 222 with its animation 223-228 (20 x 20: a ring that swells
        // and fades in seven steps around a gold dot).
        Image hover(14, 14, 0);
        StRing(hover, 6.5, 6.5, 5.5, 2, Argb(255, 250, 250, 230));
        StAddRun(s, 221, {hover});
        std::vector<Image> markerFrames;
        for (int32_t f = 0; f < 7; ++f) {
            Image m(20, 20, 0);
            const double swell = 4.0 + f * 0.9;
            StRing(m, 9.5, 9.5, swell, 2, Alpha(kStVermilion, static_cast<uint32_t>(255 - 22 * f)));
            StDisc(m, 9.5, 9.5, 3, kStGold);
            StRing(m, 9.5, 9.5, 3, 1, kStInk);
            markerFrames.push_back(m);
        }
        StAddRun(s, 222, markerFrames);
        // ---- end of the city selection map ----
    }
    // ---- the city selection map ----
    // Set 179: the land picture 3217 under the selection map's city buttons (312 x 316, the
    // start map's land with the cities at their buttons' places).
    {
        SampleImageSet& s = StSet(sets, 179, 3167);
        StAddRun(s, 3217, {StLandMap(312, 316, StartMapCities(), 1.0)});
    }
    // ---- end of the city selection map ----
    // Set 250: the save screens' slot and page skins, the newest mark, the portrait frame and
    // the page highlight.
    {
        SampleImageSet& s = StSet(sets, 250, 19500);
        StAddRun(s, 19500, StLooks(StPlate(520, 60, Alpha(kStIndigo, 235), Alpha(kStInk, 235))));
        StAddRun(s, 19504, StLooks(StPlate(80, 36, Alpha(Argb(255, 70, 50, 30), 235), Alpha(kStInk, 235))));
        Image newest = StPlate(48, 24, kStVermilion, Mix(kStVermilion, kStInk, 1, 3));
        Image frame(98, 136, 0);
        for (uint32_t y = 0; y < 136; ++y)
            for (uint32_t x = 0; x < 98; ++x) {
                const uint32_t d = std::min({x, y, 97 - x, 135 - y});
                frame.At(x, y) = d < 1 ? kStInk : d < 4 ? kStGold : Alpha(kStInk, 200);
            }
        Image highlight(80, 36, 0);
        for (uint32_t y = 0; y < 36; ++y)
            for (uint32_t x = 0; x < 80; ++x) {
                const uint32_t d = std::min({x, y, 79 - x, 35 - y});
                if (d < 3) highlight.At(x, y) = Alpha(kStGoldLight, 220 - d * 50);
            }
        StAddRun(s, 19508, {newest, frame, highlight});
    }
}

// ---- the collaboration and promotion pages ----
namespace {
// A page picture of a collaboration work (400 x 300): a night landscape under a banner with
// the work's word.
Image StWorkPicture(uint32_t sky, const char* word, const WordPainter& painter) {
    Image img = StVertical(400, 300, sky, kStNight);
    for (uint32_t x = 0; x < 400; ++x) {
        const double hill = 200 + 30 * std::sin(x / 47.0) + 14 * std::sin(x / 13.0 + 1.0);
        for (uint32_t y = static_cast<uint32_t>(hill); y < 300; ++y) img.At(x, y) = Mix(kStLand, kStInk, y - 180, 160);
    }
    StDisc(img, 320, 70, 28, kStParchment);
    StFill(img, 40, 120, 320, 56, Alpha(kStInk, 200));
    StFill(img, 40, 120, 320, 2, kStGold);
    StFill(img, 40, 174, 320, 2, kStGold);
    StText(img, 40, 120, 320, 56, word, kStGoldLight, painter);
    for (uint32_t y = 0; y < 300; ++y)
        for (uint32_t x = 0; x < 400; ++x)
            if (std::min({x, y, 399 - x, 299 - y}) < 3) img.At(x, y) = kStGold;
    return img;
}

// A character of a work (186 x 262): a figure over a coloured ground, its number below.
Image StWorkCharacter(uint32_t ground, int32_t number, const WordPainter& painter) {
    Image img = StPlate(186, 262, ground, kStNight);
    StDisc(img, 93, 80, 34, kStParchmentDark);
    StDisc(img, 93, 78, 30, kStParchment);
    for (int32_t y = 120; y < 214; ++y) {
        const int32_t half = 24 + (y - 120) * 36 / 94;
        StFill(img, 93 - half, y, 2 * half, 1, Mix(ground, kStGoldLight, 1, 3));
    }
    StText(img, 0, 220, 186, 34, ("\x90\x6C\x95\xA8 " + std::to_string(number)).c_str(), kStGoldLight, painter);
    return img;
}

// A mobile-service entry's picture (128 x 128): a handset showing its entry's colour.
Image StMobilePicture(int entry) {
    static const uint32_t kMarks[4] = {kStJade, kStVermilion, kStSea, kStGold};
    Image img(128, 128, 0);
    StFill(img, 36, 8, 56, 112, kStGoldDark);
    StFill(img, 40, 12, 48, 104, kStInk);
    StFill(img, 44, 20, 40, 56, kMarks[entry & 3]);
    StRing(img, 64, 48, 12, 3, kStParchment);
    for (int k = 0; k < 9; ++k) StFill(img, 46 + (k % 3) * 13, 82 + (k / 3) * 10, 10, 7, kStGrey);
    return img;
}

// The book's cover (288 x 364): a bound volume with its title plate.
Image StBookCover(const WordPainter& painter) {
    Image img = StVertical(288, 364, Argb(255, 110, 40, 36), Argb(255, 50, 20, 22));
    StFill(img, 0, 0, 22, 364, Argb(255, 40, 14, 16));
    StFill(img, 60, 40, 190, 64, kStParchment);
    StFill(img, 60, 40, 190, 2, kStGold);
    StFill(img, 60, 102, 190, 2, kStGold);
    StText(img, 60, 40, 190, 64, "\x8C\x51\x97\x59\x97\xF1\x93\x60", Argb(255, 60, 20, 20), painter, false);
    StRing(img, 155, 230, 50, 4, kStGold);
    StDisc(img, 155, 230, 20, kStGoldDark);
    return img;
}
}  // namespace

void AddCollaboPagePictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    // Set 223: the third collaboration page's entry skin 3624 and the option menu's
    // collaboration entry 3628 (four looks each, 164 x 116).
    {
        SampleImageSet& s = StSet(sets, 223, 3624);
        for (const auto& [id, word] : {std::pair<uint32_t, const char*>{3624, "\x8D\xEC\x95\x69\x8E\x4F"},
                                       std::pair<uint32_t, const char*>{3628, "\x83\x52\x83\x89\x83\x7B"}}) {
            Image img = StPlate(164, 116, id == 3624 ? kStIndigo : kStSea, kStNight);
            StText(img, 0, 0, 164, 116, word, kStGoldLight, painter);
            StAddRun(s, id, StLooks(img));
        }
    }
    // The three collaboration pages: the page picture and every character at the first
    // character picture + 4 i of the page's set (the ids between stay clear).
    struct Page {
        uint32_t set, picture, firstCharacter;
        int characters;
        uint32_t colour;
        const char* word;
    };
    const Page pages[] = {{200, 3664, 3652, 12, kStIndigo, "\x8D\xEC\x95\x69\x88\xEA"},
                          {221, 3667, 3665, 2, kStJade, "\x8D\xEC\x95\x69\x93\xF1"},
                          {220, 3673, 3668, 5, Argb(255, 90, 50, 100), "\x8D\xEC\x95\x69\x8E\x4F"}};
    for (const Page& p : pages) {
        SampleImageSet& s = StSet(sets, p.set, std::min(p.picture, p.firstCharacter));
        for (int i = 0; i < p.characters; ++i)
            StAddRun(s, p.firstCharacter + 4 * static_cast<uint32_t>(i), {StWorkCharacter(p.colour, i, painter)});
        // The first page's picture id is also its fourth character's: the page picture answers.
        StAddRun(s, p.picture, {StWorkPicture(p.colour, p.word, painter)});
    }
    // The mobile-service entries' pictures 1592-1595.
    {
        SampleImageSet& s = StSet(sets, kSampleMobileSet, 1592);
        StAddRun(s, 1592, {StMobilePicture(0), StMobilePicture(1), StMobilePicture(2), StMobilePicture(3)});
    }
    // Set 88: the book page's picture 1319.
    StAddRun(StSet(sets, 88, 1218), 1319, {StBookCover(painter)});
}
// ---- end of the collaboration and promotion pages ----

// ---- the texture resources -------------------------------------------------------------------

const std::vector<int32_t>& SampleStartupTextureIds() {
    static const std::vector<int32_t> kIds{310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322,
                                           328, 329, 330, 334, 335, 336, 337, 338, 343, 345, 346, 347, 359};
    return kIds;
}

namespace {

// The panorama the map tiles are cut from: an old map of parchment land on a dark sea.
Image StPanorama(uint32_t w, uint32_t h) {
    std::vector<LandCity> hills;
    for (int i = 0; i < 26; ++i)
        hills.push_back({w * (0.08 + 0.84 * ((i * 37) % 26) / 25.0), h * (0.18 + 0.64 * ((i * 11) % 26) / 25.0), h * 0.09});
    Image img = StLandMap(w, h, hills, 0.5);
    for (uint32_t& p : img.pixels) p = Mix(p, kStParchment, 1, 3);
    // A faint grid of old map lines.
    for (uint32_t y = 0; y < h; y += h / 8)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = Mix(img.At(x, y), kStGoldDark, 1, 3);
    for (uint32_t x = 0; x < w; x += w / 16)
        for (uint32_t y = 0; y < h; ++y) img.At(x, y) = Mix(img.At(x, y), kStGoldDark, 1, 3);
    return img;
}

Image StBanner(uint32_t w, uint32_t h, uint32_t cloth, bool lower) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 4; x + 4 < w; ++x) img.At(x, y) = Mix(cloth, kStInk, y, h * 2);
    StFill(img, 4, 0, 4, static_cast<int32_t>(h), kStGold);
    StFill(img, static_cast<int32_t>(w) - 8, 0, 4, static_cast<int32_t>(h), kStGold);
    if (!lower) StRing(img, w / 2.0, h * 0.4, w * 0.25, 3, kStGoldLight);
    else StDisc(img, w / 2.0, h * 0.5, w * 0.15, kStGoldLight);
    return img;
}

Image StSeal(uint32_t colour, int glyph) {
    Image img(200, 200, 0);
    StDisc(img, 100, 104, 92, Alpha(kStInk, 140));
    StDisc(img, 100, 100, 90, kStGoldDark);
    StDisc(img, 100, 100, 84, colour);
    StRing(img, 100, 100, 72, 4, kStGoldLight);
    switch (glyph) {
        case 0:
            for (int k = 0; k < 5; ++k) {
                const double a = -3.14159265 / 2 + k * 2 * 3.14159265 / 5;
                StDisc(img, 100 + 40 * std::cos(a), 100 + 40 * std::sin(a), 12, kStParchment);
            }
            break;
        case 1: StFill(img, 90, 50, 20, 100, kStParchment), StFill(img, 50, 90, 100, 20, kStParchment); break;
        case 2: StRing(img, 100, 100, 36, 12, kStParchment); break;
        default:
            for (int i = 0; i < 40; ++i) StFill(img, 100 - i, 60 + i, 2 * i + 1, 2, kStParchment);
            break;
    }
    return img;
}

// A menu illustration: a large translucent motif on the right side of the frame.
Image StIllustration(int motif) {
    Image img(960, 600, 0);
    const uint32_t c = Alpha(kStGoldLight, 70), d = Alpha(kStParchment, 50);
    switch (motif) {
        case 0:  // an open book
            StFill(img, 560, 120, 170, 230, d, true), StFill(img, 740, 120, 170, 230, d, true);
            for (int32_t y = 150; y < 330; y += 24) StFill(img, 580, y, 130, 4, c, true), StFill(img, 760, y, 130, 4, c, true);
            break;
        case 1:  // a wheel
            StRing(img, 730, 240, 150, 16, c);
            StRing(img, 730, 240, 60, 12, c);
            for (int k = 0; k < 8; ++k) {
                const double a = k * 3.14159265 / 4;
                for (int r = 60; r < 150; r += 2) StDisc(img, 730 + r * std::cos(a), 240 + r * std::sin(a), 5, c);
            }
            break;
        case 2:  // a brush stroke
            for (int i = 0; i < 300; ++i) StDisc(img, 560 + i, 360 - i * 0.8 + 20 * std::sin(i * 0.03), 14 - i * 0.03, c);
            break;
        default:  // linked circles
            StRing(img, 650, 240, 80, 12, c), StRing(img, 800, 240, 80, 12, c), StRing(img, 725, 120, 70, 12, c);
            break;
    }
    return img;
}

}  // namespace

std::map<int32_t, Bytes> MakeSampleStartupTextures() {
    std::map<int32_t, Bytes> out;
    auto put = [&](int32_t id, const Image& img) { out[id] = BuildTextureContainer(std::span<const Image>(&img, 1)); };
    // The start map (map kind 1), 308 x 400.
    put(310, StLandMap(308, 400, StartMapCities(), 1.0));
    // The map picture's ten tiles (311-314, 329 above; 315-318, 330 below), drawn at half the
    // 1920 x 740 design and cut into 192 x 185.
    {
        const Image pano = StPanorama(960, 370);
        const int32_t ids[10] = {311, 312, 313, 314, 329, 315, 316, 317, 318, 330};
        for (int i = 0; i < 10; ++i) {
            Image tile(192, 185);
            for (uint32_t y = 0; y < 185; ++y)
                for (uint32_t x = 0; x < 192; ++x) tile.At(x, y) = pano.At(static_cast<uint32_t>((i % 5) * 192) + x, static_cast<uint32_t>((i / 5) * 185) + y);
            put(ids[i], tile);
        }
    }
    // The side banners 319-322 (160 x 370 at half size).
    put(319, StBanner(80, 185, kStVermilion, false));
    put(320, StBanner(80, 185, kStVermilion, true));
    put(321, StBanner(80, 185, kStIndigo, false));
    put(322, StBanner(80, 185, kStIndigo, true));
    // The band: dark lacquer with gold lines (1920 x 324 at half size).
    {
        Image band = StVertical(960, 162, Alpha(kStIndigo, 240), Alpha(kStInk, 250));
        StFill(band, 0, 4, 960, 2, kStGold);
        StFill(band, 0, 10, 960, 1, kStGoldDark);
        for (uint32_t x = 0; x < 960; x += 24) StFill(band, static_cast<int32_t>(x), 150, 12, 2, Alpha(kStGold, 120));
        put(328, band);
    }
    // The pieces: four seals, 200 x 200.
    put(334, StSeal(kStVermilion, 0));
    put(335, StSeal(kStJade, 1));
    put(336, StSeal(kStIndigo, 2));
    put(337, StSeal(Argb(255, 150, 110, 40), 3));
    // The illustrations of the highlighted entries (1920 x 1200 at half size).
    put(346, StIllustration(0));
    put(338, StIllustration(1));
    put(343, StIllustration(2));
    put(345, StIllustration(3));
    // The scenario view's emblem: a compass rose, 220 x 220.
    {
        Image rose(220, 220, 0);
        StDisc(rose, 110, 110, 100, Alpha(kStInk, 150));
        StRing(rose, 110, 110, 100, 4, kStGold);
        StRing(rose, 110, 110, 70, 2, kStGoldDark);
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265 / 4;
            const double len = k % 2 == 0 ? 90 : 55;
            for (int r = 0; r < len; r += 2) StDisc(rose, 110 + r * std::cos(a), 110 + r * std::sin(a), (len - r) / 12 + 1, k % 2 ? kStGoldDark : kStGoldLight);
        }
        put(347, rose);
    }
    // The title's tall backdrop, 1920 x 1924: the night sky with stars at the top, the dawn's
    // glow and a ridge of mountains at the bottom.
    {
        Image tall = StVertical(1920, 1924, kStNight, Argb(255, 40, 40, 80));
        for (uint32_t y = 1100; y < 1924; ++y) {
            const uint32_t c = Mix(Argb(255, 40, 40, 80), Argb(255, 190, 120, 90), y - 1100, 824);
            for (uint32_t x = 0; x < 1920; ++x) tall.At(x, y) = c;
        }
        uint32_t seed = 12345;
        // Stars of 3 x 3 pixels, so that they stay visible when the backdrop is drawn smaller.
        for (int i = 0; i < 1500; ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t x = (seed >> 8) % 1918;
            seed = seed * 1103515245u + 12345u;
            const uint32_t y = (seed >> 8) % 1098;
            const uint32_t b = 150 + (seed >> 4) % 100;
            for (uint32_t dy = 0; dy < 3; ++dy)
                for (uint32_t dx = 0; dx < 3; ++dx) tall.At(x + dx, y + dy) = Argb(255, b, b, b * 9 / 10 + 20);
        }
        for (uint32_t x = 0; x < 1920; ++x) {
            const double ridge = 1700 + 90 * std::sin(x * 0.004) + 40 * std::sin(x * 0.013 + 1);
            for (uint32_t y = static_cast<uint32_t>(ridge); y < 1924; ++y) tall.At(x, y) = Mix(Argb(255, 30, 24, 40), tall.At(x, y), 1, 8);
        }
        put(359, tall);
    }
    return out;
}

// The start-up's dialog background (resource 355), 1920 x 1200: warm sepia hills under a
// faint grid, behind every start-up dialog.
Image MakeStartupDialogBackground() {
    Image bg = StVertical(1920, 1200, Argb(255, 96, 78, 64), Argb(255, 160, 118, 84));
    for (uint32_t x = 0; x < 1920; ++x) {
        const double far = 820 + 60 * std::sin(x * 0.003) + 30 * std::sin(x * 0.011 + 2);
        const double near = 960 + 70 * std::sin(x * 0.002 + 1) + 25 * std::sin(x * 0.017);
        for (uint32_t y = static_cast<uint32_t>(far); y < 1200; ++y) bg.At(x, y) = Mix(bg.At(x, y), Argb(255, 110, 84, 70), 1, 2);
        for (uint32_t y = static_cast<uint32_t>(near); y < 1200; ++y) bg.At(x, y) = Mix(bg.At(x, y), Argb(255, 70, 52, 44), 2, 3);
    }
    for (uint32_t y = 0; y < 1200; y += 120)
        for (uint32_t x = 0; x < 1920; ++x) bg.At(x, y) = Mix(bg.At(x, y), kStGold, 1, 6);
    return bg;
}

}  // namespace restools
