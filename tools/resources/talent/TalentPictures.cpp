/*
 * Draws the talent screens' frames, facilities and landscapes in code and files them under fixed
 * picture ids. AddTalentPictures drives it all: for each group it gets the set from TpSet, which
 * makes it if needed, and hands the finished pictures to TpRun, which writes them as one run of
 * consecutive ids. The order of each list therefore decides which id a picture gets. Without a
 * painter the pictures are still made, only without their words.
 */
#include "tools/resources/talent/TalentPictures.h"

#include <algorithm>
#include <cmath>

#include "frame/text/SjisTexts.h"
#include "tools/resources/city/CityViewPictures.h"
#include "tools/world/SampleText.h"

namespace restools {

namespace {

constexpr uint32_t kTpInk = Argb(255, 16, 12, 8);
constexpr uint32_t kTpGold = Argb(255, 214, 178, 96);
constexpr uint32_t kTpDarkGold = Argb(255, 120, 92, 40);
constexpr uint32_t kTpWood = Argb(240, 58, 42, 28);
constexpr uint32_t kTpParchment = Argb(255, 236, 224, 196);

void TpFill(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t c) {
    for (int32_t yy = std::max(y, 0); yy < std::min<int32_t>(y + h, static_cast<int32_t>(img.height)); ++yy)
        for (int32_t xx = std::max(x, 0); xx < std::min<int32_t>(x + w, static_cast<int32_t>(img.width)); ++xx)
            img.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)) = c;
}

// The first id counts only when the set is made here; a set found keeps its own start. The
// reference holds only until another set is added to the list, so callers use it at once.
SampleImageSet& TpSet(std::vector<SampleImageSet>& sets, uint32_t setId, uint32_t firstId) {
    for (SampleImageSet& s : sets)
        if (s.setId == setId) return s;
    sets.push_back({setId, firstId, {}});
    return sets.back();
}

void TpRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    // Counted from the set's real start, which may be lower than the caller expected: if set 187
    // already starts at 3403, the title plate's 3406 lands at index 3. The first id must not be
    // below that start, as the unsigned result would wrap.
    const uint32_t index = firstId - set.firstImageId;
    if (set.pictures.size() < index + pictures.size()) set.pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set.pictures[index + i] = pictures[i];
}

// A facility of a kind: a hall with a roof in the kind's colour on parchment ground.
Image TpFacilityPicture(int32_t kind, const WordPainter& painter) {
    Image img(148, 160, kTpParchment);
    const uint32_t c = FacilityKindColour(kind);
    TpFill(img, 0, 0, 148, 90, Mix(Argb(255, 150, 180, 210), kTpParchment, 1, 3));
    TpFill(img, 0, 110, 148, 50, Mix(Argb(255, 110, 140, 80), kTpParchment, 1, 4));
    // The roof: a wide band narrowing upwards.
    for (int32_t row = 0; row < 24; ++row) TpFill(img, 22 + row, 40 + row, 104 - 2 * row, 1, Mix(c, kTpInk, 1, 3));
    // This band narrows upwards over the darker one, which narrows downwards, so the dark shows
    // only where it is wider, in rows 40 to 51. In row 41 it is 102 pixels wide against 58 here.
    for (int32_t row = 0; row < 24; ++row) TpFill(img, 22 + row, 40 - row + 24, 104 - 2 * row, 1, c);
    // The walls cover rows 64 to 109 and the door rows 80 to 109, so both end where the ground
    // begins at row 110.
    TpFill(img, 36, 64, 76, 46, Mix(c, kTpParchment, 1, 2));
    TpFill(img, 64, 80, 20, 30, kTpInk);
    TpFill(img, 0, 0, 148, 2, kTpGold);
    TpFill(img, 0, 158, 148, 2, kTpGold);
    if (painter) {
        Image word(148, 40, 0);
        painter(word, world::SampleSjis(FacilityKindWord(kind)).c_str(), kTpInk);
        // The word's box takes rows 116 to 155, inside the picture and above the gold line at 158,
        // so no clipping is needed.
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 148; ++x)
                if (word.At(x, y) >> 24) img.At(x, 116 + y) = word.At(x, y);
    }
    return img;
}

const char* TpRegionName(int32_t region) {
    static constexpr const char* kNames[6] = {SJ("北方"), SJ("中原"), SJ("東方"), SJ("南方"), SJ("西方"), SJ("辺境")};
    // A region outside 0 to 5 gives an empty name.
    return region >= 0 && region < 6 ? kNames[region] : "";
}

}  // namespace

Image DrawTalentRegionPicture(int32_t region) {
    // Sky, two ranges of hills and a river, each region in its own light and land.
    static constexpr uint32_t kSky[6] = {Argb(255, 170, 190, 215), Argb(255, 200, 200, 170), Argb(255, 160, 200, 220),
                                         Argb(255, 190, 220, 200), Argb(255, 215, 190, 150), Argb(255, 180, 170, 190)};
    static constexpr uint32_t kLand[6] = {Argb(255, 120, 130, 110), Argb(255, 170, 150, 90), Argb(255, 90, 140, 90),
                                          Argb(255, 60, 130, 70), Argb(255, 170, 120, 70), Argb(255, 110, 100, 110)};
    // Out-of-range regions take the nearest valid look, so -1 draws region 0 and 9 draws region 5.
    const std::size_t r = static_cast<std::size_t>(std::clamp(region, 0, 5));
    Image img(300, 160, kSky[r]);
    for (uint32_t x = 0; x < 300; ++x) {
        // Each column gets its own ridge heights: the far one stays within rows 44 to 96, the near
        // one within 90 to 118. The multiples of r shift the waves sideways, so the regions differ
        // in outline as well as in colour.
        const double far = 70 + 18 * std::sin((x + 37.0 * r) / 29.0) + 8 * std::sin(x / 11.0);
        const double near = 104 + 14 * std::sin((x + 53.0 * r) / 41.0);
        for (uint32_t y = static_cast<uint32_t>(std::max(far, 0.0)); y < 160; ++y)
            img.At(x, y) = y < near ? Mix(kLand[r], kSky[r], 1, 3) : kLand[r];
        // The river's top stays within rows 120 to 140, below both ridges. It is drawn after the
        // land of its column, which would otherwise cover it.
        const double river = 130 + 10 * std::sin((x + 11.0 * r) / 23.0);
        for (uint32_t y = static_cast<uint32_t>(river); y < static_cast<uint32_t>(river) + 6 && y < 160; ++y)
            img.At(x, y) = Argb(255, 70, 110, 170);
    }
    return img;
}

void AddTalentPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    // The card frame: a gold rim around dark wood.
    TpRun(TpSet(sets, kTalentCardFrameSet, 3389), 3389,
          SliceNine(MakeFramePicture(48, 48, kTpInk, kTpWood, kTpGold, kTpDarkGold, 2), 16, 16, 16, 16));
    // The facility pictures of the buttons, in button order (kinds 2, 7, 4, 0, 5).
    std::vector<Image> facilities;
    // The list order sets the ids: kind 2 becomes 3398, 7 becomes 3399, 4 becomes 3400, 0 becomes
    // 3401 and 5 becomes 3402.
    for (int32_t kind : {2, 7, 4, 0, 5}) facilities.push_back(TpFacilityPicture(kind, painter));
    TpRun(TpSet(sets, kTalentFacilitySet, 3398), 3398, facilities);
    // The title plate: parchment edged in gold.
    TpRun(TpSet(sets, kTalentTitlePlateSet, 3406), 3406,
          SliceNine(MakeFramePicture(36, 30, kTpInk, Argb(255, 96, 70, 36), kTpGold, kTpDarkGold, 1), 12, 10, 12, 10));
    // The regions: the landscape with the name on a plate at the bottom left.
    std::vector<Image> regions;
    for (int32_t r = 0; r < 6; ++r) {
        Image img = DrawTalentRegionPicture(r);
        // TpFill replaces pixels, so the plate's alpha of 220 ends up in the picture itself and
        // the landscape under it is gone.
        TpFill(img, 8, 124, 84, 28, Argb(220, 30, 22, 14));
        TpFill(img, 8, 124, 84, 1, kTpGold);
        TpFill(img, 8, 151, 84, 1, kTpGold);
        if (painter) {
            Image word(84, 28, 0);
            painter(word, TpRegionName(r), kTpParchment);
            for (uint32_t y = 0; y < 28; ++y)
                for (uint32_t x = 0; x < 84; ++x)
                    if (word.At(x, y) >> 24) img.At(8 + x, 124 + y) = word.At(x, y);
        }
        regions.push_back(img);
    }
    // The set's start and the run's start differ on purpose: in a set made here, 3415 to 3418 are
    // placeholders and the first region stands at index 4.
    TpRun(TpSet(sets, kTalentRegionSet, 3415), kTalentRegionFirst, regions);
}

}  // namespace restools
