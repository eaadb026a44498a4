#include "tools/resources/SamplePlanPictures.h"

#include <algorithm>
#include <cmath>

namespace restools {

namespace {

void FillBox(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    for (uint32_t yy = y; yy < std::min(img.height, y + h); ++yy)
        for (uint32_t xx = x; xx < std::min(img.width, x + w); ++xx) img.At(xx, yy) = colour;
}

// A hue wheel of 60 steps: plan n and plan n + 1 lie 6 degrees apart and the
// brightness alternates, so neighbours differ at a glance.
uint32_t PlanColour(uint32_t plan, uint32_t light) {
    const double h = (plan * 37 % 60) / 60.0 * 6.0;
    const double f = h - std::floor(h);
    const int sector = static_cast<int>(h) % 6;
    const double v = light / 255.0, p = 0.25 * v, q = v * (1 - 0.75 * f), t = v * (0.25 + 0.75 * f);
    double r = v, g = t, b = p;
    switch (sector) {
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        case 5: r = v, g = p, b = q; break;
        default: break;
    }
    return Argb(255, static_cast<uint32_t>(r * 255), static_cast<uint32_t>(g * 255), static_cast<uint32_t>(b * 255));
}

}  // namespace

Image DrawSamplePlanPicture(uint32_t plan) {
    constexpr uint32_t w = kSamplePlanPictureWidth, h = kSamplePlanPictureHeight;
    const uint32_t top = PlanColour(plan, plan % 2 ? 200 : 170), bottom = Mix(top, Argb(255, 10, 8, 16), 3, 4);
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = Mix(top, bottom, y, h);
    // A thin ink border and a seal: a ring whose count of notches is the plan's group (id / 4).
    const uint32_t ink = Argb(255, 24, 18, 12), paper = Argb(255, 246, 236, 206);
    FillBox(img, 0, 0, w, 2, ink), FillBox(img, 0, h - 2, w, 2, ink);
    FillBox(img, 0, 0, 2, h, ink), FillBox(img, w - 2, 0, 2, h, ink);
    const double cx = w / 2.0, cy = 70, r0 = 40, r1 = 48;
    const uint32_t notches = plan / 4 + 1;
    for (uint32_t y = 18; y < 122; ++y)
        for (uint32_t x = 60; x < 180; ++x) {
            const double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d > r1) continue;
            const double a = std::atan2(dy, dx) + 3.14159265;
            const bool notch = std::fmod(a * notches / (2 * 3.14159265), 1.0) < 0.12;
            if (d >= r0 && !notch) img.At(x, y) = paper;
            else if (d < r0 - 6) img.At(x, y) = Mix(img.At(x, y), paper, 1, 3);
        }
    // The number in digits 36 x 64, on a paper plate.
    FillBox(img, 40, 150, w - 80, 100, Mix(paper, top, 1, 5));
    FillBox(img, 40, 150, w - 80, 3, ink), FillBox(img, 40, 247, w - 80, 3, ink);
    DrawSampleNumber(img, plan, w / 2, 200, 40, 72, ink);
    return img;
}

void AddSecretPlanPictures(std::vector<SampleImageSet>& sets, const WordPainter& /*painter*/) {
    SampleImageSet plans{kSamplePlanPictureSet, kSampleFirstPlanPicture, {}};
    for (uint32_t n = 0; n < kSamplePlanPictureCount; ++n) plans.pictures.push_back(DrawSamplePlanPicture(n));
    sets.push_back(std::move(plans));
}

}  // namespace restools
