#include "tools/resources/details/CityPanelPictures.h"

#include <algorithm>

namespace restools {

namespace {

constexpr uint32_t kCpGold = Argb(255, 200, 170, 100);
constexpr uint32_t kCpDarkGold = Argb(255, 90, 70, 30);
constexpr uint32_t kCpBlack = Argb(255, 8, 8, 8);

SampleImageSet* CpFind(std::vector<SampleImageSet>& sets, uint32_t id) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return &s;
    return nullptr;
}

void CpPut(SampleImageSet& set, uint32_t id, const Image& picture) {
    if (id < set.firstImageId) return;
    const std::size_t index = id - set.firstImageId;
    if (set.pictures.size() <= index) set.pictures.resize(index + 1, Image(1, 1, 0));
    set.pictures[index] = picture;
}

void CpFill(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t c) {
    for (uint32_t j = y; j < std::min(y + h, img.height); ++j)
        for (uint32_t i = x; i < std::min(x + w, img.width); ++i) img.At(i, j) = c;
}

// A command button's look: a plate of the look's hue with a gold edge.
Image CpButton(uint32_t r, uint32_t g, uint32_t b, uint32_t edge) {
    return MakeFramePicture(64, 36, kCpBlack, Argb(240, r, g, b), edge, kCpDarkGold, 2);
}

// A state icon: a plate with a figure of its own colour in the middle.
Image CpStateIcon(uint32_t plate, uint32_t figure, int shape) {
    Image img = MakeFramePicture(58, 28, kCpBlack, plate, kCpGold, kCpDarkGold, 1);
    for (uint32_t y = 6; y < 22; ++y) {
        const uint32_t d = y < 14 ? 14 - y : y - 14;
        if (shape == 0) CpFill(img, 29 - (8 - d), y, 2 * (8 - d), 1, figure);  // a diamond
        else if (shape == 1) CpFill(img, 21, y, 16, 1, (y / 3) % 2 ? figure : plate);  // stripes
        else if (shape == 2) CpFill(img, 17 + (y % 4) * 4, y, 8, 1, figure);  // a swarm
        else CpFill(img, 12, y, 34, 1, y % 4 < 2 ? figure : Mix(figure, plate, 1, 2));  // waves
    }
    return img;
}

}  // namespace

void AddCityPanelPictures(std::vector<SampleImageSet>& sets) {
    if (SampleImageSet* s85 = CpFind(sets, 85)) {
        CpPut(*s85, kPanelButtonFirst, CpButton(70, 54, 30, kCpGold));
        CpPut(*s85, kPanelButtonFirst + 1, CpButton(110, 86, 40, Argb(255, 240, 210, 140)));
        CpPut(*s85, kPanelButtonFirst + 2, CpButton(40, 30, 16, kCpGold));
        CpPut(*s85, kPanelButtonFirst + 3, CpButton(50, 50, 50, Argb(255, 110, 110, 110)));
        Image frame = MakeFramePicture(24, 24, kCpBlack, 0, kCpGold, kCpDarkGold, 2);
        CpPut(*s85, kColourMarkFrame, frame);
    }
    if (SampleImageSet* s170 = CpFind(sets, 170)) {
        const uint32_t plate = Argb(235, 40, 34, 26);
        CpPut(*s170, kCityStateIconsFirst, CpStateIcon(plate, Argb(255, 120, 200, 80), 0));      // plague
        CpPut(*s170, kCityStateIconsFirst + 1, CpStateIcon(plate, Argb(255, 230, 200, 60), 1));  // harvest
        CpPut(*s170, kCityStateIconsFirst + 2, CpStateIcon(plate, Argb(255, 150, 120, 40), 2));  // locusts
        CpPut(*s170, kCityStateIconsFirst + 3, CpStateIcon(plate, Argb(255, 70, 130, 220), 3));  // flood
        CpPut(*s170, kTechnologyButtonFirst, CpButton(30, 60, 70, kCpGold));
        CpPut(*s170, kTechnologyButtonFirst + 1, CpButton(40, 90, 104, Argb(255, 240, 210, 140)));
        CpPut(*s170, kTechnologyButtonFirst + 2, CpButton(20, 40, 46, kCpGold));
        CpPut(*s170, kTechnologyButtonFirst + 3, CpButton(50, 50, 50, Argb(255, 110, 110, 110)));
        // ---- the officer panel's plan rows: bright for a usable plan, dim for another ----
        Image bright = MakeFramePicture(600, 63, kCpBlack, Argb(230, 56, 44, 28), kCpGold, kCpDarkGold, 2);
        CpFill(bright, 20, 32, 560, 1, Mix(kCpGold, Argb(230, 56, 44, 28), 1, 2));
        CpPut(*s170, kPlanRowUsable, bright);
        Image dim = MakeFramePicture(600, 63, kCpBlack, Argb(230, 40, 40, 44), Argb(255, 120, 120, 120),
                                     Argb(255, 60, 60, 60), 2);
        CpFill(dim, 20, 32, 560, 1, Argb(255, 80, 80, 84));
        CpPut(*s170, kPlanRowDim, dim);
        // ---- end of the officer panel's plan rows ----
    }
    // The title plate: a dark bar with gold ends, in three parts (ends 16 wide).
    {
        const Image plate = MakeFramePicture(64, 32, kCpBlack, Argb(235, 52, 40, 26), kCpGold, kCpDarkGold, 2);
        sets.push_back({kTitlePlateSet, kTitlePlateFirst, SliceThree(plate, 16, 48)});
    }
    // The status bar: a thin upright bar in three parts (ends 8 high).
    {
        Image bar(10, 40, 0);
        CpFill(bar, 0, 0, 10, 40, kCpDarkGold);
        CpFill(bar, 2, 2, 6, 36, Argb(240, 120, 96, 50));
        CpFill(bar, 4, 4, 2, 32, kCpGold);
        Image top(10, 8, 0), middle(10, 24, 0), bottom(10, 8, 0);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 10; ++x) {
                top.At(x, y) = bar.At(x, y);
                bottom.At(x, y) = bar.At(x, 32 + y);
            }
        for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 10; ++x) middle.At(x, y) = bar.At(x, 8 + y);
        sets.push_back({kStatusBarSet, kStatusBarFirst, {top, middle, bottom}});
    }
}

}  // namespace restools
