#include "tools/resources/battle/AfterBattleArt.h"

#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Ellipse;
using battleart::Line;
using battleart::Rect;
using battleart::Shade;
using battleart::SmallWord;
using battleart::kGold;
using battleart::kInk;
using battleart::kLight;

constexpr uint32_t kAttackHue = Argb(255, 176, 48, 40), kDefendHue = Argb(255, 48, 88, 168);
constexpr uint32_t kBeatenCrest = Argb(255, 104, 102, 98), kWinnerCrest = Argb(255, 200, 150, 52);
constexpr uint32_t kStrip = Argb(230, 30, 26, 22), kCell = Argb(240, 58, 50, 40);
constexpr const char* kWordAttack = "\x8D\x55";   // 攻
constexpr const char* kWordDefend = "\x8E\xE7";   // 守

// A banner (96 x 36): the side's colour, a gold rim, its word in light.
Image Banner(const WordPainter& painter, bool attacker) {
    Image img(96, 36, 0);
    const uint32_t hue = attacker ? kAttackHue : kDefendHue;
    Rect(img, 0, 0, 96, 36, hue);
    Rect(img, 0, 0, 96, 6, Shade(hue, 150));
    Box(img, 0, 0, 96, 36, 2, kGold);
    // The banner's tails at the right.
    for (int32_t y = 8; y < 28; ++y) Rect(img, 84 + (y < 18 ? y - 8 : 27 - y) / 2, y, 12, 1, 0);
    SmallWord(img, painter, attacker ? kWordAttack : kWordDefend, 6, 4, 72, 28, kLight);
    return img;
}

// An emblem (96 x 52): a crest in a ring. The winner's is gold with a light star; a
// beaten army's (its record marks the loss) is a dull grey crest struck by a dark bar.
Image Emblem(bool beaten) {
    Image img(96, 52, 0);
    const uint32_t crest = beaten ? kBeatenCrest : kWinnerCrest;
    Ellipse(img, 48, 26, 24, 24, kInk);
    Ellipse(img, 48, 26, 22, 22, crest);
    Ellipse(img, 48, 26, 15, 15, Shade(crest, 70));
    if (beaten) {
        Line(img, 36, 36, 60, 16, 4, Shade(crest, 40));
    } else {
        constexpr double kPi = 3.14159265358979;
        for (int k = 0; k < 5; ++k) {
            const double a = -kPi / 2 + k * 2 * kPi / 5, b = a + 2 * kPi * 2 / 5;
            Line(img, 48 + 12 * std::cos(a), 26 + 12 * std::sin(a), 48 + 12 * std::cos(b), 26 + 12 * std::sin(b), 3,
                 kLight);
        }
    }
    return img;
}

// A bar's three parts (ends w x h, middle m x h) in one tone with a light top rule.
std::vector<Image> Bar(uint32_t end, uint32_t middle, uint32_t h, uint32_t fill, uint32_t rim) {
    std::vector<Image> parts;
    for (int part = 0; part < 3; ++part) {
        const uint32_t w = part == 1 ? middle : end;
        Image img(w, h, 0);
        Rect(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), fill);
        Rect(img, 0, 0, static_cast<int32_t>(w), 1, rim);
        Rect(img, 0, static_cast<int32_t>(h) - 1, static_cast<int32_t>(w), 1, Shade(rim, 60));
        if (part == 0) Rect(img, 0, 0, 2, static_cast<int32_t>(h), rim);
        if (part == 2) Rect(img, static_cast<int32_t>(w) - 2, 0, 2, static_cast<int32_t>(h), rim);
        parts.push_back(std::move(img));
    }
    return parts;
}

// The caption's plate (88 x 24): a gold-rimmed dark plate.
Image CaptionPlate() {
    Image img(88, 24, 0);
    Rect(img, 0, 0, 88, 24, Argb(255, 72, 44, 28));
    Box(img, 0, 0, 88, 24, 1, kGold);
    return img;
}

}  // namespace

void AddAfterBattlePictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    SampleImageSet pictures;
    pictures.setId = kAfterBattlePictureSetId;
    pictures.firstImageId = kAfterBattlePictureFirst;
    pictures.pictures = {Emblem(true), Image(1, 1, 0), Emblem(false), Banner(painter, true), Banner(painter, false)};
    sets.push_back(std::move(pictures));

    SampleImageSet bands;
    bands.setId = kAfterBattleBandSetId;
    bands.firstImageId = kAfterBattleBandFirst;
    for (Image& part : Bar(12, 32, 36, kStrip, Argb(255, 150, 120, 70))) bands.pictures.push_back(std::move(part));
    bands.pictures.push_back(CaptionPlate());
    for (Image& part : Bar(8, 16, 28, kCell, Argb(255, 110, 92, 64))) bands.pictures.push_back(std::move(part));
    sets.push_back(std::move(bands));
}

}  // namespace restools
