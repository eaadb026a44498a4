#include "tools/resources/details/ForcePanelPictures.h"

#include <algorithm>

namespace restools {

namespace {

constexpr uint32_t kFpEdgeGold = Argb(255, 200, 170, 100);
constexpr uint32_t kFpEdgeDark = Argb(255, 90, 70, 30);
constexpr uint32_t kFpBorder = Argb(255, 8, 8, 8);

SampleImageSet* FpFind(std::vector<SampleImageSet>& sets, uint32_t id) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return &s;
    return nullptr;
}

void FpPut(SampleImageSet& set, uint32_t id, const Image& picture) {
    if (id < set.firstImageId) return;
    const std::size_t index = id - set.firstImageId;
    if (set.pictures.size() <= index) set.pictures.resize(index + 1, Image(1, 1, 0));
    set.pictures[index] = picture;
}

void FpFill(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t c) {
    for (uint32_t j = y; j < std::min(y + h, img.height); ++j)
        for (uint32_t i = x; i < std::min(x + w, img.width); ++i) img.At(i, j) = c;
}

// A technique plate: a dark plate of the kind's hue, lighter towards the top, with a thin
// gold edge and a band where the name stands.
Image FpTechniqueFrame(uint32_t r, uint32_t g, uint32_t b) {
    Image img = MakeFramePicture(144, 48, kFpBorder, Argb(235, r, g, b), kFpEdgeGold, kFpEdgeDark, 2);
    for (uint32_t y = 3; y < 45; ++y) {
        const uint32_t lift = y < 24 ? (24 - y) : 0;
        FpFill(img, 3, y, 138, 1, Argb(235, std::min(r + lift * 2, 255u), std::min(g + lift * 2, 255u), std::min(b + lift * 2, 255u)));
    }
    FpFill(img, 30, 6, 84, 1, Mix(kFpEdgeGold, Argb(255, r, g, b), 1, 2));
    FpFill(img, 30, 25, 84, 1, Mix(kFpEdgeGold, Argb(255, r, g, b), 1, 2));
    return img;
}

// The treasure mark: a gold plate with a red gem and two small sparkles.
Image FpTreasureMark() {
    Image img(50, 18, 0);
    FpFill(img, 1, 1, 48, 16, kFpEdgeDark);
    FpFill(img, 2, 2, 46, 14, Argb(255, 120, 90, 40));
    for (uint32_t y = 0; y < 10; ++y) {
        const uint32_t half = y < 5 ? y + 1 : 10 - y;
        FpFill(img, 25 - half, 4 + y, half * 2, 1, y < 3 ? Argb(255, 240, 120, 110) : Argb(255, 190, 30, 40));
    }
    FpFill(img, 8, 8, 6, 2, kFpEdgeGold);
    FpFill(img, 10, 6, 2, 6, kFpEdgeGold);
    FpFill(img, 37, 8, 6, 2, kFpEdgeGold);
    FpFill(img, 39, 6, 2, 6, kFpEdgeGold);
    return img;
}

}  // namespace

void AddForcePanelPictures(std::vector<SampleImageSet>& sets) {
    if (SampleImageSet* s85 = FpFind(sets, 85)) {
        FpPut(*s85, kTechniqueFramesFirst, FpTechniqueFrame(110, 36, 30));     // kind 3: red
        FpPut(*s85, kTechniqueFramesFirst + 1, FpTechniqueFrame(30, 50, 110));  // kind 4: blue
        FpPut(*s85, kTechniqueFramesFirst + 2, FpTechniqueFrame(34, 80, 44));   // the others: green
    }
    if (SampleImageSet* s186 = FpFind(sets, 186)) FpPut(*s186, kUnitCardTreasureMark, FpTreasureMark());
    // Set 195 reaches the strip: it carries set 196's pictures from 3840 on, alike.
    SampleImageSet* s195 = FpFind(sets, kTroopStripSet);
    const SampleImageSet* s196 = FpFind(sets, 196);
    if (s195 && s196) {
        for (uint32_t id = s196->firstImageId; id <= kUnitCardTroopStrip; ++id) {
            const std::size_t index = id - s196->firstImageId;
            FpPut(*s195, id, index < s196->pictures.size() ? s196->pictures[index] : Image(1, 1, 0));
        }
    }
}

}  // namespace restools
