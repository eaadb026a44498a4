// Generated portraits of the sample data: every face drawn from its number with one
// palette of features, in the four face sizes, packed into the 23 face banks; item
// pictures as simple emblems; the unknown faces of image set 88.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/SamplePictures.h"
#include "ui/widgets/pictures/FaceDescriptors.h"

namespace restools {
namespace {

// Feature k of a face: (face x step + offset) mod count, with a step that shares no factor
// with the count, so neighbouring numbers differ in every feature.
uint32_t Pick(int32_t face, uint32_t step, uint32_t offset, uint32_t count) {
    // The cast makes a negative number wrap instead of giving a negative remainder, so the result
    // stays in 0 to count - 1 and can index a table. Pick(10, 3, 0, 7) is 30 % 7 = 2.
    return (static_cast<uint32_t>(face) * step + offset) % count;
}

// Filled row by row and clipped to the image, so shapes may hang over its edges. yMin and yMax are
// both inclusive and cut the shape flat, which gives hairlines, beards and wave crests. Pixels are
// replaced, not blended, so whatever is drawn later hides what lies under it.
void Ellipse(Image& img, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour, int32_t yMin = -1,
             int32_t yMax = 1 << 30) {
    for (int32_t y = std::max(0, cy - ry); y <= std::min<int32_t>(static_cast<int32_t>(img.height) - 1, cy + ry); ++y) {
        if (y < yMin || y > yMax) continue;
        const double dy = static_cast<double>(y - cy) / ry;
        // Half the row's width from the ellipse equation. The shoulders (centre row 520, radii 170
        // and 150) have dy = -0.06 at row 511, so half is 169 and the row runs from x = 11 to 349.
        const int32_t half = static_cast<int32_t>(rx * std::sqrt(std::max(0.0, 1.0 - dy * dy)));
        for (int32_t x = std::max(0, cx - half); x <= std::min<int32_t>(static_cast<int32_t>(img.width) - 1, cx + half); ++x)
            img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = colour;
    }
}

// Clipped like Ellipse, but the far edges x0 + w and y0 + h are exclusive; a width or height of
// zero or less draws nothing.
void Rect(Image& img, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t y = std::max(0, y0); y < std::min<int32_t>(static_cast<int32_t>(img.height), y0 + h); ++y)
        for (int32_t x = std::max(0, x0); x < std::min<int32_t>(static_cast<int32_t>(img.width), x0 + w); ++x)
            img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = colour;
}

// Area-average reduction of a rectangle of src to w x h.
Image Reduce(const Image& src, uint32_t sx, uint32_t sy, uint32_t sw, uint32_t sh, uint32_t w, uint32_t h) {
    // The source rectangle must lie inside src, as it is not clipped here.
    Image out(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Each target pixel averages the source columns from x0 up to, not including, x1. When
            // reducing, neighbours share an edge, so no column is skipped or counted twice: 240 to
            // 64 from sx = 60 gives 60-62, then 63-66. The max keeps at least one column when
            // enlarging, so n below is never zero.
            const uint32_t x0 = sx + x * sw / w, x1 = std::max(x0 + 1, sx + (x + 1) * sw / w);
            const uint32_t y0 = sy + y * sh / h, y1 = std::max(y0 + 1, sy + (y + 1) * sh / h);
            uint64_t sum[4] = {};
            uint32_t n = 0;
            for (uint32_t yy = y0; yy < y1; ++yy)
                for (uint32_t xx = x0; xx < x1; ++xx, ++n) {
                    const uint32_t p = src.At(xx, yy);
                    for (int c = 0; c < 4; ++c) sum[c] += p >> (8 * c) & 0xFF;
                }
            uint32_t p = 0;
            // The four bytes are averaged separately and rounded down, alpha like the colours;
            // colours are not weighted by alpha.
            for (int c = 0; c < 4; ++c) p |= static_cast<uint32_t>(sum[c] / n) << (8 * c);
            out.At(x, y) = p;
        }
    return out;
}

// The counts passed to Pick repeat the lengths of these tables by hand: 7 backgrounds, 5 skins, 6
// hairs, 7 cloths, 4 gears. Change a table and its Pick calls together, or entries go unused or
// are read past the end. Reordering entries recolours existing pictures.
constexpr uint32_t kBackgrounds[] = {Argb(255, 70, 90, 120),  Argb(255, 120, 80, 60), Argb(255, 60, 100, 70),
                                     Argb(255, 110, 100, 60), Argb(255, 90, 60, 100), Argb(255, 50, 80, 90),
                                     Argb(255, 130, 110, 90)};
constexpr uint32_t kSkins[] = {Argb(255, 240, 200, 160), Argb(255, 220, 175, 130), Argb(255, 200, 150, 110),
                               Argb(255, 250, 215, 180), Argb(255, 180, 130, 95)};
constexpr uint32_t kHairs[] = {Argb(255, 20, 16, 14), Argb(255, 70, 45, 25), Argb(255, 120, 120, 120),
                               Argb(255, 200, 200, 200), Argb(255, 50, 30, 30), Argb(255, 95, 70, 40)};
constexpr uint32_t kCloth[] = {Argb(255, 150, 30, 30), Argb(255, 30, 60, 140), Argb(255, 30, 110, 60),
                               Argb(255, 120, 90, 20), Argb(255, 80, 30, 110), Argb(255, 40, 40, 40),
                               Argb(255, 170, 150, 120)};
constexpr uint32_t kGear[] = {Argb(255, 40, 40, 40), Argb(255, 160, 130, 40), Argb(255, 110, 30, 30),
                              Argb(255, 60, 70, 90)};

}  // namespace

// Paints from back to front, so the order of the calls decides what stays visible. The number
// reaches the picture only through Pick, whose counts here have 420 as least common multiple, so
// faces 5 and 425 look the same. Adding a feature with a count that divides 420 keeps that period.
Image DrawSampleFace(int32_t face) {
    Image img(360, 512, 0);
    const uint32_t bg = kBackgrounds[Pick(face, 3, 0, 7)];
    for (uint32_t y = 0; y < 512; ++y) {
        // The background darkens downwards: shade runs from 0 to 63, so the factor falls from
        // 128/128 to 97/128. A channel of 120 ends at 90.
        const uint32_t shade = y / 8;
        const uint32_t r = (bg >> 16 & 0xFF) * (128 - shade / 2) / 128, g = (bg >> 8 & 0xFF) * (128 - shade / 2) / 128,
                       b = (bg & 0xFF) * (128 - shade / 2) / 128;
        for (uint32_t x = 0; x < 360; ++x) img.At(x, y) = Argb(255, r, g, b);
    }
    const uint32_t skin = kSkins[Pick(face, 2, 1, 5)];
    const uint32_t hair = kHairs[Pick(face, 5, 2, 6)];
    const uint32_t cloth = kCloth[Pick(face, 3, 4, 7)];
    // Half widths and half heights, as Ellipse takes radii: 78, 88 or 98 across and 100, 112 or
    // 124 down. Most later positions derive from them, so the features follow the head's size.
    const int32_t headW = 78 + 10 * static_cast<int32_t>(Pick(face, 1, 0, 3));   // 3 head widths
    const int32_t headH = 100 + 12 * static_cast<int32_t>(Pick(face, 2, 1, 3));  // 3 head heights
    const int32_t cx = 180, cy = 200;
    // Shoulders and collar.
    Ellipse(img, cx, 520, 170, 150, cloth);
    // Even numbers get the cream collar, odd ones a cloth colour picked with another step. The two
    // cloth picks can still agree: face 9 gets entry 3 for both.
    const uint32_t collar = Pick(face, 1, 1, 2) ? Argb(255, 235, 230, 215) : kCloth[Pick(face, 4, 2, 7)];
    for (int32_t y = 380; y < 512; ++y) {
        // The gap between the two strokes widens by one pixel per side every two rows, from 8 at
        // row 380 to 73 at row 511.
        const int32_t half = (y - 380) / 2 + 8;
        Rect(img, cx - half - 14, y, 14, 1, collar);
        Rect(img, cx + half, y, 14, 1, collar);
    }
    Rect(img, cx - 28, cy + headH - 20, 56, 80, skin);  // neck
    // Hair behind, head, ears.
    Ellipse(img, cx, cy - 10, headW + 12, headH + 8, hair);
    // The ears come after the hair, so they stay visible on it, and before the head, which covers
    // their inner halves.
    Ellipse(img, cx - headW, cy + 10, 14, 24, skin);
    Ellipse(img, cx + headW, cy + 10, 14, 24, skin);
    // The head's centre is 20 rows below that of the hair, so 28 rows of hair show above it while
    // the chin reaches 12 rows below the hair.
    Ellipse(img, cx, cy + 10, headW, headH, skin);
    // Hair on the forehead, by style.
    const uint32_t style = Pick(face, 1, 3, 4);
    // The yMax cut makes a straight hairline above the brows. With the smallest head (headH 100)
    // it falls at row 150, while the brows start no higher than row 164.
    if (style == 0) Ellipse(img, cx, cy - headH + 30, headW, 50, hair, -1, cy - headH + 50);
    if (style == 1) Rect(img, cx - headW + 10, cy - headH + 4, 2 * headW - 20, 34, hair);
    if (style == 2) Ellipse(img, cx - 30, cy - headH + 30, headW - 20, 40, hair, -1, cy - headH + 55);
    if (style == 3) Ellipse(img, cx, cy - headH - 10, 34, 34, hair);  // top knot
    // Brows and eyes.
    const int32_t eyeY = cy - 4, eyeGap = 32 + 6 * static_cast<int32_t>(Pick(face, 3, 0, 4));
    const int32_t browT = 5 + 4 * static_cast<int32_t>(Pick(face, 1, 2, 3));
    // One of -4, 0 or 4. Multiplying by side below mirrors the slope: 4 raises the inner ends of
    // both brows, -4 lowers them.
    const int32_t browTilt = static_cast<int32_t>(Pick(face, 2, 0, 3)) * 4 - 4;
    for (int side = -1; side <= 1; side += 2) {
        const int32_t ex = cx + side * eyeGap;
        for (int32_t i = 0; i < 40; ++i)
            Rect(img, ex - 20 + i, eyeY - 28 + side * browTilt * (i - 20) / 20, 1, browT, hair);
        // From 0 to 3, the same for both eyes: a higher value makes the eye narrower and taller,
        // from radii 16 by 7 to 10 by 10.
        const uint32_t eyes = Pick(face, 3, 1, 4);
        Ellipse(img, ex, eyeY, 16 - 2 * static_cast<int32_t>(eyes), 7 + static_cast<int32_t>(eyes), Argb(255, 250, 250, 245));
        Ellipse(img, ex, eyeY, 6, 6 + static_cast<int32_t>(eyes) / 2, Argb(255, 30, 20, 15));
    }
    // Nose and mouth.
    Rect(img, cx - 4, eyeY + 14, 8, 36, Mix(skin, Argb(255, 120, 70, 50), 1, 4));
    // Mouth widths of 28, 38 or 48; the moustache below is sized from it and overhangs it by 8
    // pixels on each side.
    const int32_t mouthW = 28 + 10 * static_cast<int32_t>(Pick(face, 2, 2, 3));
    Rect(img, cx - mouthW / 2, eyeY + 68, mouthW, 6 + static_cast<int32_t>(Pick(face, 1, 0, 2)) * 4,
         Argb(255, 150, 60, 60));
    // Beard.
    switch (Pick(face, 2, 3, 5)) {
        case 1: Rect(img, cx - mouthW / 2 - 8, eyeY + 56, mouthW + 16, 10, hair); break;
        case 2: Ellipse(img, cx, eyeY + headH - 4, 22, 40, hair); break;
        case 3:
            // Starting at eyeY + 80 keeps this beard under the mouth, whose last row is at most
            // eyeY + 77.
            Ellipse(img, cx, cy + headH - 30, headW - 6, 50, hair, eyeY + 80);
            Rect(img, cx - mouthW / 2, eyeY + 68, mouthW, 6, Argb(255, 150, 60, 60));
            break;
        case 4: Ellipse(img, cx, cy + headH + 30, 30, 80, hair, eyeY + 80); break;
        default: break;
    }
    // Headgear.
    const uint32_t gear = kGear[Pick(face, 3, 2, 4)];
    switch (Pick(face, 1, 4, 5)) {
        // Headgear is drawn last so that it covers hair and top knot. A pick of 0 leaves the head
        // bare.
        case 1: Rect(img, cx - headW + 6, cy - headH - 30, 2 * headW - 12, 50, gear); break;  // cap
        case 2:  // helmet
            // The dome is cut flat at the brow line's side of the head, and the plume overlaps its
            // top by 16 rows so that no gap shows. Even on the tallest head the plume starts at
            // row 16, inside the picture.
            Ellipse(img, cx, cy - headH + 24, headW + 16, 70, gear, -1, cy - headH + 40);
            Rect(img, cx - 6, cy - headH - 60, 12, 30, Argb(255, 200, 40, 40));
            break;
        case 3: Rect(img, cx - 24, cy - headH - 50, 48, 70, gear); break;  // tall hat
        case 4: Rect(img, cx - headW - 8, cy - headH + 20, 2 * headW + 16, 16, gear); break;  // band
        default: break;
    }
    return img;
}

// The item pictures are 240 x 240, the size the item panel shows them at.
Image DrawSampleEmblem(int32_t item) {
    Image img(240, 240, Argb(255, 24, 22, 30));  // an opaque dark ground
    // Colour, rim and shape are picked apart, so they repeat together only every 84 items. Item 5
    // takes cloth 1, gear 2 and the scroll.
    const uint32_t colour = kCloth[Pick(item, 3, 0, 7)], rim = kGear[Pick(item, 1, 1, 4)];
    Ellipse(img, 120, 120, 112, 112, rim);
    // Smaller than the disc under it, so a ring 22 pixels wide stays visible as the rim.
    Ellipse(img, 120, 120, 90, 90, colour);
    switch (Pick(item, 1, 0, 3)) {
        case 0: Rect(img, 105, 38, 30, 165, rim); break;                        // a blade
        case 1: Ellipse(img, 120, 120, 38, 38, Argb(255, 240, 220, 120)); break;  // a gem
        default: Rect(img, 52, 105, 136, 30, rim); break;                       // a scroll
    }
    return img;
}

// Decides in MakeSampleFaceBanks whether an item picture is a scene or an emblem. A listed number
// without its own case in DrawSampleMessageIllustration is drawn as the gift.
bool IsSampleMessageIllustration(int32_t picture) {
    return std::find(std::begin(kSampleMessageIllustrations), std::end(kSampleMessageIllustrations), picture) !=
           std::end(kSampleMessageIllustrations);
}

// A scene under a sky, in the gold frame of the item pictures.
Image DrawSampleMessageIllustration(int32_t picture) {
    constexpr uint32_t kGold = Argb(255, 200, 160, 60), kDark = Argb(255, 24, 22, 30);
    Image img(240, 240, kDark);
    // Fills the rows from 8 to horizon - 1 inside the frame. The scenes with ground or water start
    // it at the same horizon, so no dark row is left between; a horizon of 232 fills the whole
    // inside.
    const auto sky = [&](uint32_t top, uint32_t bottom, int32_t horizon) {
        for (int32_t y = 8; y < horizon; ++y)
            Rect(img, 8, y, 224, 1, Mix(top, bottom, static_cast<uint32_t>(y - 8), static_cast<uint32_t>(horizon - 8)));
    };
    const auto house = [&](int32_t x, int32_t y, uint32_t wall, uint32_t roof) {
        // x and y are the wall's top left corner. The roof takes the 14 rows above it and reaches
        // 6 pixels past each side, so leave room for both.
        Rect(img, x, y, 44, 30, wall);
        for (int32_t i = 0; i < 14; ++i) Rect(img, x - 6 + i, y - 14 + i, 56 - 2 * i, 1, roof);
        Rect(img, x + 16, y + 12, 12, 18, kDark);
    };
    switch (picture) {
        case 49:  // a level reached first: a gold medal on a red ribbon
            sky(Argb(255, 30, 40, 90), Argb(255, 60, 80, 150), 232);
            Rect(img, 96, 8, 20, 110, Argb(255, 190, 40, 40));
            Rect(img, 124, 8, 20, 110, Argb(255, 190, 40, 40));
            // Drawn after the ribbons, so the medal hides their lower ends at row 117.
            Ellipse(img, 120, 142, 62, 62, kGold);
            Ellipse(img, 120, 142, 48, 48, Argb(255, 240, 210, 110));
            Ellipse(img, 120, 142, 18, 18, kGold);
            break;
        case 70:  // drought: a white sun over cracked earth
            sky(Argb(255, 230, 200, 120), Argb(255, 250, 235, 190), 140);
            Ellipse(img, 120, 70, 38, 38, Argb(255, 255, 250, 220));
            Rect(img, 8, 140, 224, 92, Argb(255, 150, 100, 55));
            for (int32_t i = 0; i < 6; ++i) {
                Rect(img, 20 + 36 * i, 150 + (i % 3) * 20, 3, 50, Argb(255, 80, 50, 25));
                Rect(img, 20 + 36 * i, 170 + (i % 2) * 24, 30, 3, Argb(255, 80, 50, 25));
            }
            break;
        case 71:  // locusts: a dark swarm over a green field
            sky(Argb(255, 120, 150, 180), Argb(255, 190, 200, 170), 150);
            Rect(img, 8, 150, 224, 82, Argb(255, 70, 130, 50));
            // The positions look scattered but are fixed, so each build gives the same swarm.
            // Locust 1 sits at x = 62, y = 88, and no two of the 60 share a column.
            for (int32_t i = 0; i < 60; ++i)
                Ellipse(img, 20 + static_cast<int32_t>(Pick(i, 37, 5, 200)), 24 + static_cast<int32_t>(Pick(i, 53, 11, 170)),
                        5, 2, Argb(255, 60, 45, 20));
            break;
        case 72:  // epidemic: a sickly cloud low over the houses
            sky(Argb(255, 70, 60, 90), Argb(255, 130, 120, 110), 170);
            Rect(img, 8, 170, 224, 62, Argb(255, 90, 80, 60));
            house(30, 140, Argb(255, 170, 160, 140), Argb(255, 70, 60, 60));
            house(140, 150, Argb(255, 170, 160, 140), Argb(255, 70, 60, 60));
            for (int32_t i = 0; i < 5; ++i) Ellipse(img, 40 + 40 * i, 70 + (i % 2) * 16, 34, 20, Argb(255, 110, 140, 60));
            break;
        case 73:  // flood: roofs standing out of blue water
            sky(Argb(255, 60, 70, 90), Argb(255, 120, 130, 150), 126);
            house(40, 110, Argb(255, 170, 160, 140), Argb(255, 90, 60, 50));
            house(150, 104, Argb(255, 170, 160, 140), Argb(255, 90, 60, 50));
            // The water must follow the houses: it covers their walls from row 126 down and leaves
            // the roofs standing out.
            Rect(img, 8, 126, 224, 106, Argb(255, 40, 90, 170));
            for (int32_t row = 0; row < 4; ++row)
                for (int32_t i = 0; i < 6; ++i)
                    Ellipse(img, 24 + 40 * i + (row % 2) * 20, 140 + 24 * row, 16, 4, Argb(255, 150, 190, 235), -1,
                            140 + 24 * row);
            break;
        case 75:  // plunder: a house in flames at night
            sky(Argb(255, 20, 20, 45), Argb(255, 90, 40, 40), 190);
            Rect(img, 8, 190, 224, 42, Argb(255, 50, 40, 30));
            house(98, 160, Argb(255, 120, 100, 80), Argb(255, 60, 40, 30));
            // Both flames end at row 150 and come after the house, so they overlap only the top
            // five rows of its roof, which starts at row 146.
            Ellipse(img, 120, 120, 50, 60, Argb(255, 230, 90, 30), -1, 150);
            Ellipse(img, 120, 128, 30, 40, Argb(255, 250, 200, 60), -1, 150);
            break;
        default:  // a gift: a box tied with a red cord
            sky(Argb(255, 90, 40, 60), Argb(255, 160, 90, 100), 232);
            Rect(img, 50, 100, 140, 110, Argb(255, 230, 220, 200));
            Rect(img, 44, 86, 152, 24, Argb(255, 210, 200, 180));
            Rect(img, 112, 86, 16, 124, Argb(255, 190, 30, 40));
            Ellipse(img, 100, 74, 20, 14, Argb(255, 190, 30, 40));
            Ellipse(img, 140, 74, 20, 14, Argb(255, 190, 30, 40));
            break;
    }
    // The frame: a gold band inside a dark edge, over what the scene drew there.
    const auto band = [&](int32_t at, uint32_t colour) {
        // Each call draws a square ring 4 pixels thick, at pixels in from the edge. Rings at 0 and
        // 4 fill the outer 8 pixels, which is why scenes start at 8 and are 224 wide; cracks,
        // clouds and waves that run further are covered here.
        constexpr int32_t kBand = 4;
        const int32_t length = 240 - 2 * at, far = 240 - at - kBand;
        Rect(img, at, at, length, kBand, colour);
        Rect(img, at, far, length, kBand, colour);
        Rect(img, at, at, kBand, length, colour);
        Rect(img, far, at, kBand, length, colour);
    };
    band(0, kDark);
    band(4, kGold);
    return img;
}

std::vector<Image> SampleUnknownFaces() {
    // The same canvas and shoulders as a drawn face, so the silhouette lines up with the real
    // portraits, and the small one has the size of their class 1.
    Image big(360, 512, Argb(255, 60, 60, 70));
    Ellipse(big, 180, 210, 90, 115, Argb(255, 35, 35, 42));
    Ellipse(big, 180, 520, 170, 150, Argb(255, 35, 35, 42));
    return {Reduce(big, 0, 0, 360, 512, 90, 128), big};  // 1317 small, 1318 large
}

std::map<int32_t, Bytes> MakeSampleFaceBanks(std::span<const int32_t> worldFaces) {
    using namespace faces;
    // The faces to draw: those of the world and every face of groups 1-4.
    std::vector<bool> wanted(kFaceCount, false);
    // Numbers outside the face range are ignored, and duplicates only set the same flag again.
    for (int32_t f : worldFaces)
        if (f >= 0 && f < kFaceCount) wanted[static_cast<std::size_t>(f)] = true;
    for (int32_t f = 0; f < kFaceCount; ++f)
        if (DescriptorOf(f).group != 0) wanted[static_cast<std::size_t>(f)] = true;
    // The encyclopedia's alternative portraits of group 0 (those of group 3 are drawn above).
    for (int32_t f = kAlternativeFaceFirst; f <= kAlternativeFaceLast; ++f) wanted[static_cast<std::size_t>(f)] = true;
    // Face pictures by slot: class 0 as drawn, 1 reduced, 2 and 3 square crops of the head.
    std::vector<std::vector<Image>> slots(kBankSlots);
    std::vector<Image> sizes(4);
    const Image none(1, 1, 0);  // faces nobody uses keep their place with an empty picture
    for (int32_t f = 0; f < kFaceCount; ++f) {
        const FaceDescriptor d = DescriptorOf(f);
        if (!wanted[static_cast<std::size_t>(f)]) continue;
        const Image big = DrawSampleFace(f);
        sizes[0] = big;
        sizes[1] = Reduce(big, 0, 0, 360, 512, 90, 128);
        // The square crops take columns 60-299 and rows 70-309, which hold the face but lose the
        // shoulders and the top of a helmet's plume.
        sizes[2] = Reduce(big, 60, 70, 240, 240, 64, 64);
        sizes[3] = Reduce(big, 60, 70, 240, 240, 32, 32);
        for (int c = 0; c < 4; ++c) {
            // A group's four size classes lie in consecutive slots, so the class is simply added
            // to the group's first slot.
            const std::size_t slot = static_cast<std::size_t>(kGroupFirstSlot[d.group] + c);
            auto& bank = slots[slot];
            // A picture's position in its bank is its index, so gaps must be kept. Index 5 in an
            // empty bank makes six places, the first five filled with the empty picture.
            if (bank.size() <= static_cast<std::size_t>(d.index)) bank.resize(static_cast<std::size_t>(d.index) + 1, none);
            bank[static_cast<std::size_t>(d.index)] = sizes[static_cast<std::size_t>(c)];
        }
    }
    // Trim group 0's banks after the last face drawn.
    for (int c = 0; c < 4; ++c) {
        auto& bank = slots[static_cast<std::size_t>(c)];
        while (!bank.empty() && bank.back().width == 1) bank.pop_back();
    }
    // Item pictures: the item bank holds 8000-8219, the extra banks their own ranges.
    for (int32_t id = kItemFirstId; id <= kItemLastId; ++id) {
        FacePlace p;
        PlaceOf(id, p);
        // Scenes and emblems are numbered from the first item id, so with 8000 as that id, 8049
        // becomes picture 49.
        const int32_t picture = id - kItemFirstId;
        const Image e = IsSampleMessageIllustration(picture) ? DrawSampleMessageIllustration(picture)
                                                             : DrawSampleEmblem(picture);
        // Pictures are appended in ascending id order, which sets their places in the bank; do not
        // skip an id or change the loop's order. One whose own place is in an extra bank is stored
        // in both.
        slots[4].push_back(e);
        if (p.slot != 4) slots[static_cast<std::size_t>(p.slot)].push_back(e);
    }
    std::map<int32_t, Bytes> out;
    const TextureOptions options{600, true, vxfmt::kTexFormatBgr888};
    for (int32_t s = 0; s < kBankSlots; ++s) {
        const BankSlot& b = kBankSlotTable[static_cast<std::size_t>(s)];
        // Packs each slot under its resource number with the first id from the slot table,
        // including slots that received no pictures.
        out[b.resource] = BuildFaceBank(slots[static_cast<std::size_t>(s)], static_cast<uint32_t>(b.firstId), options);
    }
    return out;
}

}  // namespace restools
