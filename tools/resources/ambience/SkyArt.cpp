#include "tools/resources/ambience/SkyArt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace restools {

namespace {

constexpr int32_t kBird = 36, kWingFrames = 8;

void Dot(Image& img, int32_t x, int32_t y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < static_cast<int32_t>(img.width) && y < static_cast<int32_t>(img.height))
        img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = c;
}

// A wing from the shoulder (sx, sy) out to the tip at angle a (0 level, above 0 raised).
void Wing(Image& img, int32_t ox, int32_t sx, int32_t sy, int32_t dir, double a, uint32_t c) {
    for (int t = 0; t < 14; ++t) {
        const int32_t x = sx + dir * t;
        const int32_t y = sy - static_cast<int32_t>(std::lround(std::sin(a) * t * (1.0 - t / 28.0)));
        for (int w = 0; w < 2 - t / 9; ++w) Dot(img, ox + x, y + w, c);
    }
}

// An ellipse of alpha falling off to its edge.
void Puff(Image& img, double cx, double cy, double rx, double ry, uint32_t rgb, uint32_t peak) {
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
            if (d >= 1) continue;
            const uint32_t a = static_cast<uint32_t>(peak * (1 - d) * (1 - d));
            uint32_t& p = img.At(x, y);
            if (a > (p >> 24)) p = (a << 24) | rgb;
        }
}

// A cloud of four puffs, 192 x 96: drawn half again as wide, it spans about a seventh of a wide
// display, and the frames it dirties as it drifts stay cheap to recompose.
Image Cloud(uint32_t rgb, uint32_t peak) {
    Image img(192, 96, 0);
    Puff(img, 60, 55, 50, 30, rgb, peak);
    Puff(img, 100, 40, 60, 35, rgb, peak);
    Puff(img, 140, 57.5, 45, 27.5, rgb, peak);
    Puff(img, 95, 65, 75, 22.5, rgb, peak);
    return img;
}

}  // namespace

void AddBirdSheet(std::map<int32_t, Bytes>& resources) {
    constexpr int32_t kResource = 1542;
    if (resources.count(kResource) != 0) {
        std::fprintf(stderr, "the bird sheet's resource %d is taken\n", kResource);
        std::abort();
    }
    Image sheet(kBird * kWingFrames, kBird, 0);
    const uint32_t ink = Argb(255, 40, 36, 44), light = Argb(255, 90, 84, 96);
    for (int32_t f = 0; f < kWingFrames; ++f) {
        const int32_t ox = f * kBird;
        const double a = std::cos(f * 2 * 3.14159265358979 / kWingFrames) * 1.1;  // up, level, down, level
        for (int32_t x = 12; x < 24; ++x) Dot(sheet, ox + x, 18, ink);  // the body, head to the right
        for (int32_t x = 14; x < 22; ++x) Dot(sheet, ox + x, 19, ink);
        Dot(sheet, ox + 24, 17, ink);
        Dot(sheet, ox + 25, 17, light);  // the beak
        Wing(sheet, ox, 18, 18, -1, a, ink);
        Wing(sheet, ox, 18, 18, 1, a * 0.9, light);
    }
    resources[kResource] = BuildTextureContainer(std::vector<Image>{sheet});
}

void AddFlyerPictures(std::vector<SampleImageSet>& sets) {
    sets.push_back({151, 2654, {}});
    sets.back().pictures.push_back(Cloud(0xFFFFFF, 230));
    sets.back().pictures.push_back(Cloud(0x303030, 200));
}

}  // namespace restools
