/*
 * Draws the negotiation screens' art pixel by pixel from fixed colours and stores the plates and
 * button frames in the caller's list of image sets. DrawNegotiationBackdrop only returns its
 * picture; the two Add functions place theirs at the picture id minus the set's first id, so a
 * set's start and its picture list must stay in step. Gaps are filled with 1 x 1 placeholders and
 * pictures under other ids are kept. The plates need their set to be there already, while the
 * button frames make theirs when it is absent.
 */
#include "tools/resources/negotiation/NegotiationPictures.h"

#include <algorithm>
#include <cmath>

#include "frame/text/SjisTexts.h"

namespace restools {

namespace {

constexpr uint32_t kNpInk = Argb(255, 16, 12, 8);
constexpr uint32_t kNpGold = Argb(255, 214, 178, 96);
constexpr uint32_t kNpDarkGold = Argb(255, 120, 92, 40);
constexpr uint32_t kNpWood = Argb(255, 58, 42, 28);
constexpr uint32_t kNpParchment = Argb(255, 236, 224, 196);
constexpr uint32_t kNpWarning = Argb(255, 168, 40, 28);

// Coordinates are signed so that a shape may start left of or above the picture: the part outside
// is cut off, and a width or height of zero or less draws nothing. Pixels are replaced, not
// blended.
void NpFill(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t c) {
    for (int32_t yy = std::max(y, 0); yy < std::min<int32_t>(y + h, static_cast<int32_t>(img.height)); ++yy)
        for (int32_t xx = std::max(x, 0); xx < std::min<int32_t>(x + w, static_cast<int32_t>(img.width)); ++xx)
            img.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)) = c;
}

// Paints a word over the picture's box (a painter is given only with the sample font).
void NpWord(Image& img, const WordPainter& painter, const char* sjis, uint32_t colour, uint32_t x, uint32_t y, uint32_t w,
            uint32_t h) {
    if (!painter) return;
    // The word goes onto a clear scratch picture first, and only pixels with some alpha are
    // copied, so the plate stays visible between the strokes.
    Image word(w, h, 0);
    painter(word, sjis, colour);
    for (uint32_t yy = 0; yy < h && y + yy < img.height; ++yy)
        for (uint32_t xx = 0; xx < w && x + xx < img.width; ++xx)
            if (word.At(xx, yy) >> 24) img.At(x + xx, y + yy) = word.At(xx, yy);
}

// A plate of dark wood with a gold rim and a diamond at its middle, turned towards the side.
Image NpCornerPlate(bool right) {
    Image img = MakeFramePicture(100, 36, kNpInk, kNpWood, kNpGold, kNpDarkGold, 2);
    const int32_t cx = right ? 24 : 76;
    for (int32_t d = 0; d < 10; ++d) NpFill(img, cx - d, 8 + d, 2 * d + 1, 1, kNpGold);
    // The lower half starts as wide as the upper one ended: d = 9 above and d = 0 here both give
    // 19 pixels from cx - 9. The diamond fills rows 8 to 27, evenly about the middle of the 36
    // rows.
    for (int32_t d = 0; d < 10; ++d) NpFill(img, cx - 9 + d, 18 + d, 19 - 2 * d, 1, kNpGold);
    // A rule towards the portrait's side.
    NpFill(img, right ? 40 : 8, 17, 52, 2, kNpDarkGold);
    return img;
}

Image NpWarningPlate(const WordPainter& painter) {
    Image img = MakeFramePicture(240, 40, kNpInk, Argb(235, 60, 18, 14), kNpWarning, Argb(255, 90, 20, 14), 3);
    // The mark: a triangle with a bar and a dot.
    for (int32_t row = 0; row < 26; ++row) NpFill(img, 28 - row / 2, 7 + row, row + 1, 1, Argb(255, 240, 200, 60));
    // The bar and the dot are drawn after the triangle because each fill overwrites what is below
    // it. Both sit on columns 27 to 29, around the triangle's tip at column 28.
    NpFill(img, 27, 14, 3, 11, kNpInk);
    NpFill(img, 27, 27, 3, 3, kNpInk);
    NpWord(img, painter, SJ("見込無"), kNpParchment, 56, 6, 170, 28);
    return img;
}

}  // namespace

Image DrawNegotiationBackdrop(uint32_t width, uint32_t height, bool tribe) {
    // Sky or wall above, floor below, both shaded; pillars or tent poles; a banner in the middle.
    const uint32_t top = tribe ? Argb(255, 130, 160, 190) : Argb(255, 92, 62, 40);
    const uint32_t low = tribe ? Argb(255, 200, 190, 150) : Argb(255, 150, 110, 70);
    const uint32_t floorNear = tribe ? Argb(255, 120, 130, 80) : Argb(255, 70, 46, 30);
    const uint32_t floorFar = tribe ? Argb(255, 160, 160, 100) : Argb(255, 110, 80, 50);
    Image img(width, height, top);
    // At 1920 x 1440 the horizon is row 900, and the floor lines follow every 60 rows from there,
    // the last at 1380.
    const uint32_t horizon = height * 5 / 8;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t c = y < horizon ? Mix(top, low, y, horizon) : Mix(floorFar, floorNear, y - horizon, height - horizon);
        for (uint32_t x = 0; x < width; ++x) img.At(x, y) = c;
    }
    // Floor boards or grass rows.
    for (uint32_t y = horizon; y < height; y += height / 24)
        NpFill(img, 0, static_cast<int32_t>(y), static_cast<int32_t>(width), 2, Mix(floorNear, kNpInk, 1, 3));
    const uint32_t columns = 6;
    for (uint32_t i = 0; i < columns; ++i) {
        // Centres the columns in six equal strips: a width of 1920 gives 160, 480, 800 and so on
        // to 1760. Multiplying before dividing keeps the rounding from adding up across the
        // strips.
        const int32_t x = static_cast<int32_t>(width * (2 * i + 1) / (2 * columns));
        const int32_t w = static_cast<int32_t>(width / 40);
        // The columns run height / 16 past the horizon so that they stand on the floor; at 1440
        // they end at row 990.
        NpFill(img, x - w / 2, 0, w, static_cast<int32_t>(horizon + height / 16), tribe ? Argb(255, 110, 80, 50) : Argb(255, 140, 30, 24));
        NpFill(img, x - w / 2, 0, 3, static_cast<int32_t>(horizon + height / 16), kNpDarkGold);
    }
    // The banner behind the seat.
    const int32_t bw = static_cast<int32_t>(width / 6), bh = static_cast<int32_t>(height / 3);
    const int32_t bx = static_cast<int32_t>(width) / 2 - bw / 2, by = static_cast<int32_t>(height / 10);
    // Painted after the columns, so the banner covers the parts of them it overlaps. The gold goes
    // first, 4 pixels larger on each side, and the cloth over it leaves a rim.
    NpFill(img, bx - 4, by - 4, bw + 8, bh + 8, kNpGold);
    NpFill(img, bx, by, bw, bh, tribe ? Argb(255, 40, 90, 70) : Argb(255, 120, 24, 20));
    const int32_t r = bw / 4;
    for (int32_t dy = -r; dy <= r; ++dy) {
        // Half the disc's width in this row, from the circle's equation. With r = 80 the middle
        // row is 160 pixels wide, and the top and bottom rows get width 0 and stay empty.
        const int32_t dx = static_cast<int32_t>(std::sqrt(static_cast<double>(r * r - dy * dy)));
        NpFill(img, bx + bw / 2 - dx, by + bh / 2 + dy, 2 * dx, 1, kNpGold);
    }
    return img;
}

void AddNegotiationPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    SampleImageSet* set = nullptr;
    for (SampleImageSet& s : sets)
        if (s.setId == kNegotiationPlateSet) set = &s;
    if (!set) return;
    const std::vector<Image> pictures = {NpCornerPlate(false), NpCornerPlate(true), NpWarningPlate(painter)};
    // The subtraction is unsigned, so the set must not start after the first corner plate. A set
    // starting at 3415 gives index 10, and the list order below then puts the warning plate at 12,
    // its own id.
    const uint32_t index = kNegotiationCornerFirst - set->firstImageId;
    // Grows the list only when it is too short, so pictures behind the plates survive.
    if (set->pictures.size() < index + pictures.size()) set->pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set->pictures[index + i] = pictures[i];
}

void AddNegotiationButtonPictures(std::vector<SampleImageSet>& sets) {
    SampleImageSet* set = nullptr;
    for (SampleImageSet& s : sets)
        if (s.setId == kNegotiationButtonSet) set = &s;
    if (!set) {
        sets.push_back({kNegotiationButtonSet, kNegotiationButtonFirst, {}});
        // Taken after the push, which may move the sets in memory.
        set = &sets.back();
    }
    // Placeholders go in at the front so that the pictures already there keep their ids: a set
    // starting at 3406 gets three, and its old first picture moves to index 3, still 3406. This
    // lets the talent title plate be added before or after the buttons.
    if (set->firstImageId > kNegotiationButtonFirst) {
        const uint32_t shift = set->firstImageId - kNegotiationButtonFirst;
        set->pictures.insert(set->pictures.begin(), shift, Image(1, 1, 0));
        set->firstImageId = kNegotiationButtonFirst;
    }
    if (set->pictures.size() < 3) set->pictures.resize(3, Image(1, 1, 0));
    // Lacquered wood in a bronze rim: plain, lit when hovered, sunk when pressed.
    const uint32_t ink = Argb(255, 18, 14, 10);
    set->pictures[0] = MakeFramePicture(150, 64, ink, Argb(235, 70, 46, 30), Argb(255, 196, 150, 84),
                                        Argb(255, 96, 66, 34), 3);
    set->pictures[1] = MakeFramePicture(150, 64, ink, Argb(240, 104, 70, 40), Argb(255, 240, 200, 120),
                                        Argb(255, 130, 92, 46), 3);
    // The pressed look passes the plain look's two rim colours in swapped order, which makes the
    // plate seem sunk.
    set->pictures[2] = MakeFramePicture(150, 64, ink, Argb(240, 48, 30, 20), Argb(255, 96, 66, 34),
                                        Argb(255, 196, 150, 84), 3);
}

}  // namespace restools
