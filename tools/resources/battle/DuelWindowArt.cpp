/*
 * Draws the duel window's sample pictures from plain shapes and adds them to the caller's list as
 * three image sets: 87, 208 and the frame around the movie area. The small helpers each return or
 * draw on one picture, chosen by kind, look or state, and share nothing but constants such as the
 * kind colours, which keep a kind's cards and lamps matching. AddDuelWindowImageSets is the entry
 * point: it fills a set's id range with clear pictures, puts the drawn ones over them by image id,
 * then moves the set into the list.
 */
#include "tools/resources/battle/DuelWindowArt.h"

#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Ellipse;
using battleart::Line;
using battleart::Rect;
using battleart::Shade;
using battleart::kGold;
using battleart::kInk;
using battleart::kLight;

// The kinds' colours: 0 red, 1 blue, 2 green.
constexpr uint32_t kKindColour[3] = {Argb(255, 200, 56, 40), Argb(255, 48, 96, 200), Argb(255, 48, 160, 72)};

using battleart::FindSet;
using battleart::Put;

// The gold rim takes the outer 2 pixels and the ink line the third, so both sides must be longer
// than 6 for any of the fill to show.
Image Plate(uint32_t w, uint32_t h, uint32_t fill) {
    Image img(w, h, 0);
    Rect(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), fill);
    Box(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), 2, kGold);
    Box(img, 2, 2, static_cast<int32_t>(w) - 4, static_cast<int32_t>(h) - 4, 1, kInk);
    return img;
}

// The top two rows and the bottom two are shaded over the fill to give a raised look. A bar 8 high
// keeps four plain rows, 2 to 5; below a height of 4 the two edges would overlap.
Image Bar(uint32_t w, uint32_t h, uint32_t fill) {
    Image img(w, h, 0);
    Rect(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), fill);
    Rect(img, 0, 0, static_cast<int32_t>(w), 2, Shade(fill, 330));
    Rect(img, 0, static_cast<int32_t>(h) - 2, static_cast<int32_t>(w), 2, Shade(fill, 120));
    return img;
}

// The kind's emblem: a sword (0), a shield (1) or a bow (2), in light ink.
void Emblem(Image& img, int32_t kind, double cx, double cy, double r, uint32_t c) {
    if (kind == 0) {
        Line(img, cx, cy - r, cx, cy + r * 0.6, r * 0.25, c);
        Line(img, cx - r * 0.45, cy + r * 0.35, cx + r * 0.45, cy + r * 0.35, r * 0.2, c);
    } else if (kind == 1) {
        // The smaller ellipse has to come second: it covers the middle of the first and leaves a
        // rim in the ink colour.
        Ellipse(img, cx, cy, r * 0.75, r, c);
        Ellipse(img, cx, cy, r * 0.45, r * 0.65, Shade(c, 60));
    } else {
        // Twelve chords of 0.2 radians make the bow's arc from -1.2 to 1.2, bulging to the right.
        // Its centre sits 0.3 r left of cx to balance the shape: with cx 30 and r 12 the centre is
        // at 26.4, the arc reaches 38.4 and the string stands near 30.7.
        for (int32_t k = 0; k < 12; ++k) {
            const double a0 = -1.2 + k * 0.2, a1 = a0 + 0.2;
            Line(img, cx - r * 0.3 + r * std::cos(a0), cy + r * std::sin(a0), cx - r * 0.3 + r * std::cos(a1),
                 cy + r * std::sin(a1), r * 0.18, c);
        }
        // The string joins the arc's two ends, so its angles must match the first and last chord
        // above.
        Line(img, cx - r * 0.3 + r * std::cos(-1.2), cy + r * std::sin(-1.2), cx - r * 0.3 + r * std::cos(1.2),
             cy + r * std::sin(1.2), r * 0.08, c);
    }
}

// A card in one look: 0 normal, 1 hovered, 2 pressed, 3 disabled; 4 the play panel's (64 x 76).
Image Card(int32_t kind, int32_t look) {
    // Only the play panel's look is 64 wide; its colour falls through to the plain kind colour,
    // the same as look 0.
    const uint32_t w = look == 4 ? 64 : 60, h = 76;
    // The disabled look (the opponent's cards, and the player's while he cannot choose)
    // keeps its kind's colour, darker.
    const uint32_t base = look == 3 ? Shade(kKindColour[kind], 110) : look == 1 ? Shade(kKindColour[kind], 300)
                          : look == 2 ? Shade(kKindColour[kind], 170) : kKindColour[kind];
    Image img(w, h, 0);
    Rect(img, 1, 1, static_cast<int32_t>(w) - 2, static_cast<int32_t>(h) - 2, base);
    Box(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), 1, kInk);
    // A pressed card is told apart by a rule 3 pixels thick instead of 1, besides its shade; a
    // disabled one also has its gold dulled.
    Box(img, 3, 3, static_cast<int32_t>(w) - 6, static_cast<int32_t>(h) - 6, look == 2 ? 3 : 1, look == 3 ? Shade(kGold, 150) : kGold);
    Emblem(img, kind, w / 2.0, 24, 12, look == 3 ? Argb(255, 200, 196, 184) : kLight);
    return img;
}

Image BlankCard() {
    Image img(60, 76, 0);
    Rect(img, 1, 1, 58, 74, Argb(255, 120, 88, 48));
    Box(img, 0, 0, 60, 76, 1, kInk);
    // The stripes run at 45 degrees, starting up to 76 pixels left of the card so that its lower
    // left is covered too. Many begin or end outside the picture, so this counts on Line leaving
    // out what falls beyond the edges. The gold rule is drawn afterwards and so stays unbroken.
    for (int32_t d = -76; d < 60; d += 10) Line(img, d, 0, d + 76, 76, 2, Argb(120, 224, 184, 88));
    Box(img, 3, 3, 54, 70, 1, kGold);
    return img;
}

// The marks over the opponent's cards: a cross (1207), a triangle (1208), a ring (1209)
// and a double ring (1210).
Image Mark(int32_t which) {
    Image img(40, 40, 0);
    const uint32_t c = which == 0 ? Argb(255, 80, 120, 232) : which == 1 ? Argb(255, 232, 200, 64) : Argb(255, 232, 64, 48);
    if (which == 0) {
        Line(img, 8, 8, 32, 32, 6, c);
        Line(img, 32, 8, 8, 32, 6, c);
    } else if (which == 1) {
        Line(img, 20, 6, 34, 32, 5, c);
        Line(img, 34, 32, 6, 32, 5, c);
        Line(img, 6, 32, 20, 6, 5, c);
    } else {
        Ellipse(img, 20, 20, 15, 15, c);
        Ellipse(img, 20, 20, 10, 10, 0x00000000u);
        // Writes clear pixels straight into the hole, so that it is empty however Ellipse treats a
        // transparent colour. Distance is taken from pixel centres: in row 20, x = 10 gives 90.5
        // and is cleared, x = 9 gives 110.5 and stays in the ring.
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 40; ++x) {
                const double dx = x + 0.5 - 20, dy = y + 0.5 - 20;
                if (dx * dx + dy * dy < 100) img.At(x, y) = 0;
            }
        // The centre disc must follow the clearing, which would otherwise wipe it out, since its
        // radius of 5 lies wholly inside the hole.
        if (which == 3) Ellipse(img, 20, 20, 5, 5, c);
    }
    return img;
}

// State 0 is the dark lamp, 1 the lit one in its kind's colour and 2 a gold one that ignores the
// kind. Any state but 0 also gets the small highlight at the upper left.
Image Lamp(int32_t kind, int32_t state) {
    Image img(24, 24, 0);
    const uint32_t c = state == 2 ? kGold : state == 1 ? Shade(kKindColour[kind], 320) : Shade(kKindColour[kind], 90);
    Ellipse(img, 12, 12, 11, 11, kInk);
    Ellipse(img, 12, 12, 9, 9, c);
    if (state) Ellipse(img, 9, 8, 3, 2.5, Argb(200, 255, 255, 240));
    return img;
}

// A move button: strike (0) a burst, counter (1) a turning arrow; looks 0 normal,
// 1 hovered, 2 pressed, 3 disabled, 4 inactive, 5 inactive disabled.
Image MoveButton(int32_t move, int32_t look) {
    const uint32_t accent = move == 0 ? Argb(255, 208, 72, 40) : Argb(255, 64, 120, 200);
    // Looks 3 and 5 share the grey fill and ink, so they come out as the same picture; look 4
    // keeps the move's accent, only shaded further than the normal look.
    const bool grey = look == 3 || look == 5;
    const uint32_t fill = grey ? Argb(255, 90, 90, 86) : look == 4 ? Shade(accent, 70) : look == 1 ? Shade(accent, 220)
                          : look == 2 ? Shade(accent, 100) : Shade(accent, 150);
    Image img(64, 58, 0);
    Ellipse(img, 32, 29, 31, 28, kInk);
    Ellipse(img, 32, 29, 29, 26, fill);
    const uint32_t ink = grey ? Argb(255, 150, 150, 146) : kLight;
    // The pressed look moves the symbol down by one pixel while the button itself stays put.
    const double dy = look == 2 ? 1 : 0;
    if (move == 0) {
        // Eight rays, 45 degrees apart; their reach is 18 across but 16 down, following the
        // button's own flattened shape.
        for (int32_t k = 0; k < 8; ++k) {
            const double a = k * 3.14159265358979 / 4;
            Line(img, 32, 29 + dy, 32 + 18 * std::cos(a), 29 + dy + 16 * std::sin(a), 4, ink);
        }
    } else {
        // Ten chords of 0.5 radians run from 0.4 to 5.4, leaving a gap of about 0.9 at the right.
        // As y grows downwards, the arc passes the bottom, the left and then the top.
        for (int32_t k = 0; k < 10; ++k) {
            const double a0 = 0.4 + k * 0.5, a1 = a0 + 0.5;
            Line(img, 32 + 15 * std::cos(a0), 29 + dy + 13 * std::sin(a0), 32 + 15 * std::cos(a1), 29 + dy + 13 * std::sin(a1), 4, ink);
        }
        Line(img, 32 + 15 * std::cos(0.4), 29 + dy + 13 * std::sin(0.4), 46, 22 + dy, 4, ink);
    }
    return img;
}

// Takes one decimal digit only: n is added to the character '0', so 10 or more would give some
// other character.
Image Digit(const WordPainter& painter, int32_t n) {
    Image img(28, 24, 0);
    Ellipse(img, 14, 12, 12, 11, Argb(255, 60, 40, 24));
    const char text[2] = {static_cast<char>('0' + n), 0};
    battleart::SmallWord(img, painter, text, 4, 2, 20, 20, kLight);
    return img;
}

}  // namespace

// Each set is pushed without checking whether its id is already present, so call this once per
// list and before AddDuelSceneImageSets, which reuses a set 208 it finds and makes its own
// otherwise. Set 229 must be in the list beforehand for picture 1200 to be copied from it.
void AddDuelWindowImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    {
        SampleImageSet s;
        s.setId = 87;
        s.firstImageId = kDuelSet87First;
        // Every id in the range gets a clear 1 x 1 picture first, so ids that are not drawn below
        // still have an entry.
        s.pictures.assign(kDuelSet87Last - kDuelSet87First + 1, Image(1, 1, 0));
        Put(s, 1174, Bar(640, 10, Argb(255, 216, 56, 40)));
        Put(s, 1175, Bar(640, 10, Argb(255, 48, 72, 168)));
        Put(s, 1176, Bar(280, 8, Argb(255, 224, 184, 88)));
        {
            Image band(1280, 448, 0);
            for (uint32_t y = 0; y < 448; ++y) {
                // The band's shade rises towards the middle and falls again: k is 60 at row 0, 80
                // at row 112, 99 at rows 223 and 224, and 60 at row 447. Multiplying by 40 before
                // dividing by 224 matters, as the integer division alone would give 0 on every
                // row.
                const uint32_t k = 60 + 40 * (y < 224 ? y : 447 - y) / 224;
                Rect(band, 0, static_cast<int32_t>(y), 1280, 1, Shade(Argb(230, 72, 40, 24), static_cast<int32_t>(k) * 4));
            }
            Rect(band, 0, 0, 1280, 3, kGold);
            Rect(band, 0, 445, 1280, 3, kGold);
            Put(s, 1177, std::move(band));
        }
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t look = 0; look < 5; ++look) Put(s, kDuelCardPictures[k] + static_cast<uint32_t>(look), Card(k, look));
        Put(s, 1206, BlankCard());
        for (int32_t m = 0; m < 4; ++m) Put(s, 1207 + static_cast<uint32_t>(m), Mark(m));
        {
            Image label = Plate(52, 24, Argb(255, 60, 40, 24));
            battleart::SmallWord(label, painter, "\x89\xf1\x90\xed", 4, 3, 44, 18, kLight);  // 回戦
            Put(s, 1211, std::move(label));
        }
        {
            Image glow(98, 94, 0);
            // Discs go from large to small, so each stronger one lands on top of the fainter.
            // Alpha is 10 at radius 46 and 186 at radius 2, within a byte.
            for (int32_t r = 46; r > 0; r -= 2)
                Ellipse(glow, 49, 47, r, r, Argb(static_cast<uint32_t>(10 + (46 - r) * 4), 255, 232, 160));
            Put(s, 1212, std::move(glow));
        }
        // Counting starts at 1, which gives ids 1213 to 1217; a digit 0 would replace the glow at
        // 1212.
        for (int32_t n = 1; n <= 5; ++n) Put(s, 1212 + static_cast<uint32_t>(n), Digit(painter, n));
        // The lists' title 1200 lies inside this range: carried alike.
        if (SampleImageSet* lists = FindSet(sets, 229))
            if (1200 >= lists->firstImageId && 1200 - lists->firstImageId < lists->pictures.size())
                Put(s, 1200, lists->pictures[1200 - lists->firstImageId]);
        sets.push_back(std::move(s));
    }
    {
        SampleImageSet s;
        s.setId = 208;
        s.firstImageId = kDuelSet208First;
        s.pictures.assign(kDuelSet208Last - kDuelSet208First + 1, Image(1, 1, 0));
        {
            Image m(12, 16, 0);
            Line(m, 6, 1, 6, 15, 3, kGold);
            Put(s, 3894, std::move(m));
        }
        Put(s, 3895, Bar(4, 12, Argb(255, 240, 232, 208)));
        Put(s, 3896, Bar(4, 12, kGold));
        Put(s, 3897, Plate(508, 114, Argb(235, 48, 32, 20)));
        Put(s, 3898, Plate(432, 114, Argb(235, 36, 32, 44)));
        Put(s, 3899, Plate(508, 114, Argb(235, 28, 44, 36)));
        Put(s, 3900, Plate(680, 96, Argb(235, 40, 28, 20)));
        for (int32_t k = 0; k < 3; ++k) {
            // Lit and dark lamps alternate by kind: 3901 and 3902 for kind 0, up to 3905 and 3906
            // for kind 2. The gold ones stand apart at 3923 to 3925.
            Put(s, 3901 + 2 * static_cast<uint32_t>(k), Lamp(k, 1));
            Put(s, 3902 + 2 * static_cast<uint32_t>(k), Lamp(k, 0));
            Put(s, 3923 + static_cast<uint32_t>(k), Lamp(k, 2));
        }
        for (int32_t m = 0; m < 2; ++m)
            for (int32_t look = 0; look < 6; ++look) Put(s, kDuelMovePictures[m] + static_cast<uint32_t>(look), MoveButton(m, look));
        sets.push_back(std::move(s));
    }
    // Set 82: the frame around the movie area, nine parts with 12 x 12 corners: a gold
    // rule between two dark edges, clear inside so that the picture shows through.
    {
        // The side of 32 is two corners of 12 and a middle of 8, as cut by SliceNine below; change
        // them together. With an edge of 10, the middle part is wholly clear and each corner keeps
        // a clear 2 x 2 patch.
        constexpr int32_t kSide = 32, kEdge = 10;
        const uint32_t dark = Argb(255, 36, 24, 16);
        Image frame(kSide, kSide, 0);
        Rect(frame, 0, 0, kSide, kEdge, dark);
        Rect(frame, 0, kSide - kEdge, kSide, kEdge, dark);
        Rect(frame, 0, kEdge, kEdge, kSide - 2 * kEdge, dark);
        Rect(frame, kSide - kEdge, kEdge, kEdge, kSide - 2 * kEdge, dark);
        Box(frame, 3, 3, kSide - 6, kSide - 6, 2, kGold);
        // This thin rule lies on the innermost dark pixel, 9 and 22 on each axis, so the clear
        // opening still runs from 10 to 21.
        Box(frame, kEdge - 1, kEdge - 1, kSide - 2 * (kEdge - 1), kSide - 2 * (kEdge - 1), 1, kGold);
        sets.push_back({kDuelMovieFrameSet, kDuelMovieFrameFirst, SliceNine(frame, 12, 12, 8, 8)});
    }
}

}  // namespace restools
