#include "tools/resources/SampleSystemWindowArt.h"

#include <cmath>

namespace restools {

namespace {

constexpr uint32_t kGold = Argb(255, 200, 170, 100);
constexpr uint32_t kDarkGold = Argb(255, 90, 70, 30);
constexpr uint32_t kIndigo = Argb(255, 28, 30, 64);
constexpr uint32_t kDeep = Argb(255, 14, 12, 26);
constexpr uint32_t kPaper = Argb(255, 236, 226, 196);

SampleImageSet* SetOf(std::vector<SampleImageSet>& sets, uint32_t id) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return &s;
    return nullptr;
}

// Replaces a picture of a set whose range holds the id (nothing when it does not).
void Put(std::vector<SampleImageSet>& sets, uint32_t setId, uint32_t id, Image picture) {
    SampleImageSet* s = SetOf(sets, setId);
    if (!s || id < s->firstImageId || id - s->firstImageId >= s->pictures.size()) return;
    s->pictures[id - s->firstImageId] = std::move(picture);
}

void Fill(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t j = std::max(0, y); j < std::min<int32_t>(y + h, static_cast<int32_t>(img.height)); ++j)
        for (int32_t i = std::max(0, x); i < std::min<int32_t>(x + w, static_cast<int32_t>(img.width)); ++i)
            img.At(static_cast<uint32_t>(i), static_cast<uint32_t>(j)) = colour;
}

// A vertical gradient plate with a one-pixel gold rim.
Image Plate(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
            img.At(x, y) = rim ? kGold : Mix(top, bottom, y, h);
        }
    return img;
}

// A gold ring with a diamond inside, centred at (cx, cy).
void Emblem(Image& img, double cx, double cy, double r) {
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
            if (d <= r && d >= r - 3) img.At(x, y) = kGold;
            else if (std::fabs(dx) + std::fabs(dy) <= r * 0.55) img.At(x, y) = d < r * 0.2 ? kPaper : kGold;
        }
}

// The title plate: a deep indigo field, the emblem on the left and three bands of light.
Image TitlePlate() {
    Image img = Plate(300, 152, kIndigo, kDeep);
    Emblem(img, 70, 76, 46);
    for (int32_t k = 0; k < 3; ++k) Fill(img, 140, 44 + 28 * k, 130 - 24 * k, 10, k == 0 ? kPaper : kGold);
    return img;
}

// The maker's mark: a paper square with an indigo diamond.
Image MakerMark() {
    Image img = Plate(124, 80, kPaper, Argb(255, 210, 196, 160));
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x)
            if (std::fabs(x - 62.0) / 30.0 + std::fabs(y - 40.0) / 30.0 <= 1.0) img.At(x, y) = kIndigo;
    return img;
}

// A name plate or a strip: a dark bar with a gold line through the middle and gold ends.
Image Strip(uint32_t w, uint32_t h) {
    Image img = Plate(w, h, Argb(255, 40, 34, 28), Argb(255, 20, 16, 12));
    Fill(img, 8, static_cast<int32_t>(h / 2), static_cast<int32_t>(w) - 16, 1, kDarkGold);
    Fill(img, 3, 3, 4, static_cast<int32_t>(h) - 6, kGold);
    Fill(img, static_cast<int32_t>(w) - 7, 3, 4, static_cast<int32_t>(h) - 6, kGold);
    return img;
}

}  // namespace

void AddSystemWindowPictures(std::vector<SampleImageSet>& sets) {
    // The boxes: a thin gold rim over a dark warm field, 8-pixel corners.
    {
        const Image box = MakeFramePicture(24, 24, Argb(255, 12, 10, 8), Argb(235, 30, 24, 20), kGold, kDarkGold, 2);
        sets.push_back({kSampleVersionBoxSet, kSampleVersionBoxFirst, SliceNine(box, 8, 8, 8, 8)});
    }
    Put(sets, 170, 3077, TitlePlate());
    Put(sets, 170, 3078, Strip(520, 24));
    Put(sets, 85, 1147, MakerMark());
    Put(sets, 85, 1146, Strip(241, 32));
}

}  // namespace restools
