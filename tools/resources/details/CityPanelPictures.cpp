#include "tools/resources/details/CityPanelPictures.h"

#include <algorithm>

#include "frame/text/SjisTexts.h"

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

// A command button whose caption is part of its picture (the panel gives it none): the
// look's plate with the word painted over it (a painter is given only with the sample font).
Image CpCaptionedButton(uint32_t r, uint32_t g, uint32_t b, uint32_t edge, const WordPainter& painter,
                        const char* sjis, uint32_t ink) {
    Image img = CpButton(r, g, b, edge);
    if (painter) painter(img, sjis, ink);
    return img;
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

// ---- the technology page ----
// The three looks of the cards, by the image order of their runs: not usable, usable,
// blocked by a secret plan.
struct CpLook {
    uint32_t plate, ink, edge;
};
constexpr CpLook kCpLooks[3] = {
    {Argb(240, 46, 44, 42), Argb(255, 160, 156, 150), Argb(255, 120, 116, 110)},  // not usable
    {Argb(240, 66, 50, 28), Argb(255, 236, 206, 120), kCpGold},                     // usable
    {Argb(240, 72, 26, 24), Argb(255, 226, 128, 104), Argb(255, 170, 80, 64)},      // blocked
};

// A figure of one of eight shapes, centred at (cx, cy) with radius r.
void CpFigure(Image& img, int shape, int32_t cx, int32_t cy, int32_t r, uint32_t c) {
    for (int32_t y = -r; y <= r; ++y)
        for (int32_t x = -r; x <= r; ++x) {
            const int32_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
            bool on = false;
            switch (shape & 7) {
                case 0: on = x * x + y * y <= r * r; break;                                   // disc
                case 1: on = ax <= r * 3 / 4 && ay <= r * 3 / 4; break;                       // square
                case 2: on = ay <= r && ax <= (y + r) / 2; break;                             // triangle
                case 3: on = ax + ay <= r; break;                                             // diamond
                case 4: on = ax <= r / 3 || ay <= r / 3; break;                               // cross
                case 5: on = (y + r) % 6 < 3; break;                                          // bars
                case 6: on = x * x + y * y <= r * r && x * x + y * y >= (r / 2) * (r / 2); break;  // ring
                default: on = ax <= r / 4 || ay <= r / 4 || ax == ay; break;                  // star
            }
            const int32_t px = cx + x, py = cy + y;
            if (on && px >= 0 && py >= 0 && px < static_cast<int32_t>(img.width) && py < static_cast<int32_t>(img.height))
                img.At(static_cast<uint32_t>(px), static_cast<uint32_t>(py)) = c;
        }
}

// A technology icon (32 x 32): a round badge of the look with the icon's figure.
Image CpTechIcon(int icon, const CpLook& look) {
    Image img(32, 32, 0);
    CpFigure(img, 0, 16, 16, 15, look.edge);
    CpFigure(img, 0, 16, 16, 13, look.plate | 0xFF000000u);
    CpFigure(img, icon, 16, 16, 8, look.ink);
    return img;
}

// A facility kind's icon (60 x 20): a plate of the look with the kind's figure in the kind's
// hue and one to three dots.
Image CpKindIcon(int kind, const CpLook& look) {
    static constexpr uint32_t kHues[9] = {Argb(255, 230, 190, 60), Argb(255, 120, 200, 90), Argb(255, 90, 150, 230),
                                          Argb(255, 220, 90, 70),  Argb(255, 170, 120, 220), Argb(255, 150, 150, 150),
                                          Argb(255, 90, 200, 200), Argb(255, 230, 140, 60), Argb(255, 200, 200, 120)};
    Image img = MakeFramePicture(60, 20, kCpBlack, look.plate, look.edge, kCpDarkGold, 1);
    CpFigure(img, kind, 12, 10, 6, Mix(kHues[kind % 9], look.ink, 1, 3));
    for (int d = 0; d <= kind / 3; ++d) CpFill(img, 26 + 8 * static_cast<uint32_t>(d), 8, 4, 4, look.ink);
    return img;
}

// The digits 0-9 (8 x 16) and the separator (12 x 16, a slash) of a look.
std::vector<Image> CpDigits(const CpLook& look, bool withSeparator) {
    std::vector<Image> out;
    for (uint32_t d = 0; d < 10; ++d) {
        Image img(kCardDigitWidth, kCardDigitHeight, 0);
        DrawSampleNumber(img, d, kCardDigitWidth / 2, kCardGlyphHeight / 2, kCardDigitWidth, kCardGlyphHeight, look.ink);
        out.push_back(img);
    }
    if (withSeparator) {
        Image slash(kCardSeparatorWidth, kCardDigitHeight, 0);
        for (uint32_t y = 1; y < kCardGlyphHeight; ++y) CpFill(slash, 8 - y * 6 / 12, y, 2, 1, look.ink);
        out.push_back(slash);
    }
    return out;
}

// Image 3151: the blocked look's separator and the status rows' level-0 icon at once, a
// slashed zero (12 x 16): the slash reads between two numbers, the ring with it as a zero.
Image CpSlashedZero() {
    const CpLook& look = kCpLooks[2];
    Image img(kCardSeparatorWidth, kCardDigitHeight, 0);
    for (uint32_t y = 1; y < 15; ++y)
        for (uint32_t x = 1; x < 11; ++x) {
            const int32_t dx = 2 * static_cast<int32_t>(x) - 11, dy = 2 * static_cast<int32_t>(y) - 15;
            // Between an outer ellipse of 5 x 6.5 and an inner one of 3 x 5 (coordinates doubled).
            const bool inOuter = dx * dx * 169 + dy * dy * 100 <= 100 * 169;
            const bool outInner = dx * dx * 100 + dy * dy * 36 >= 36 * 100;
            if (inOuter && outInner) img.At(x, y) = look.ink;
        }
    for (uint32_t y = 1; y < 15; ++y) CpFill(img, 9 - y * 7 / 14, y, 2, 1, look.ink);
    return img;
}

// A level icon of the status rows (levels 1-15): the level in gold digits on a small plate.
Image CpLevelIcon(uint32_t level) {
    Image img = MakeFramePicture(24, 16, kCpBlack, Argb(235, 52, 40, 26), kCpGold, kCpDarkGold, 1);
    DrawSampleNumber(img, level, 12, 8, 6, 12, Argb(255, 250, 226, 150));
    return img;
}

// A card's background (204 x 124): the look's plate with its edge, a line under the name
// and a sunken track under each requirement row's bars.
Image CpCardBackground(const CpLook& look) {
    Image img = MakeFramePicture(204, 124, kCpBlack, look.plate, look.edge, kCpDarkGold, 2);
    CpFill(img, 8, 40, 188, 1, look.edge);
    for (uint32_t r = 0; r < 3; ++r) CpFill(img, 91, 54 + 23 * r, 94, 10, Mix(look.plate, kCpBlack, 2, 3) | 0xFF000000u);
    return img;
}

// A requirement's level bar (92 x 8) of the look, lighter at the top.
Image CpBar(const CpLook& look) {
    Image img(92, 8, look.ink);
    CpFill(img, 0, 0, 92, 2, Mix(look.ink, Argb(255, 255, 255, 255), 1, 3));
    CpFill(img, 0, 6, 92, 2, Mix(look.ink, kCpBlack, 1, 3));
    return img;
}

// Set 170's pictures first, then the new sets (`s170` lies in `sets`).
void AddTechnologyPagePictures(std::vector<SampleImageSet>& sets, SampleImageSet& s170) {
    for (int icon = 0; icon < 8; ++icon)
        for (int run = 0; run < 3; ++run)
            CpPut(s170, 3020 + 3 * static_cast<uint32_t>(icon) + static_cast<uint32_t>(run), CpTechIcon(icon, kCpLooks[run]));
    for (uint32_t run = 0; run < 3; ++run) {
        CpPut(s170, 3067 + run, CpCardBackground(kCpLooks[run]));
        CpPut(s170, 3070 + run, CpBar(kCpLooks[run]));
    }
    CpPut(s170, 3079, MakeFramePicture(160, 24, kCpBlack, Argb(235, 44, 34, 22), kCpDarkGold, kCpBlack, 1));
    {
        Image idle = MakeFramePicture(40, 20, kCpBlack, kCpLooks[0].plate, kCpLooks[0].edge, kCpBlack, 1);
        CpFill(idle, 10, 9, 20, 2, kCpLooks[0].ink);
        CpPut(s170, 3082, idle);
    }
    for (uint32_t run = 0; run < 3; ++run) {
        std::vector<Image> kinds;
        for (int k = 0; k < 9; ++k) kinds.push_back(CpKindIcon(k, kCpLooks[run]));
        sets.push_back({kCardSetFirst + run, 3083 + 9 * run, kinds});
    }
    {
        std::vector<Image> kinds;
        for (int k = 0; k < 9; ++k) kinds.push_back(CpKindIcon(k, kCpLooks[1]));
        sets.push_back({174, 3110, kinds});
    }
    sets.push_back({175, 3119, CpDigits(kCpLooks[0], true)});
    sets.push_back({176, 3130, CpDigits(kCpLooks[1], true)});
    sets.push_back({177, 3141, CpDigits(kCpLooks[2], false)});
    std::vector<Image> levels{CpSlashedZero()};
    for (uint32_t level = 1; level <= 15; ++level) levels.push_back(CpLevelIcon(level));
    sets.push_back({178, 3151, levels});
}
// ---- end of the technology page ----

}  // namespace

void AddCityPanelPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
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
        // The technologies' button carries its caption in its four looks.
        const char* word = SJ("技術");
        const uint32_t ink = Argb(255, 240, 226, 190), dimInk = Argb(255, 170, 170, 170);
        CpPut(*s170, kTechnologyButtonFirst, CpCaptionedButton(30, 60, 70, kCpGold, painter, word, ink));
        CpPut(*s170, kTechnologyButtonFirst + 1,
              CpCaptionedButton(40, 90, 104, Argb(255, 240, 210, 140), painter, word, ink));
        CpPut(*s170, kTechnologyButtonFirst + 2, CpCaptionedButton(20, 40, 46, kCpGold, painter, word, ink));
        CpPut(*s170, kTechnologyButtonFirst + 3,
              CpCaptionedButton(50, 50, 50, Argb(255, 110, 110, 110), painter, word, dimInk));
        // ---- the officer panel's plan rows: bright for a usable plan, dim for another ----
        Image bright = MakeFramePicture(600, 63, kCpBlack, Argb(230, 56, 44, 28), kCpGold, kCpDarkGold, 2);
        CpFill(bright, 20, 32, 560, 1, Mix(kCpGold, Argb(230, 56, 44, 28), 1, 2));
        CpPut(*s170, kPlanRowUsable, bright);
        Image dim = MakeFramePicture(600, 63, kCpBlack, Argb(230, 40, 40, 44), Argb(255, 120, 120, 120),
                                     Argb(255, 60, 60, 60), 2);
        CpFill(dim, 20, 32, 560, 1, Argb(255, 80, 80, 84));
        CpPut(*s170, kPlanRowDim, dim);
        // ---- end of the officer panel's plan rows ----
        // Last: it adds sets, which moves set 170.
        AddTechnologyPagePictures(sets, *s170);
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
