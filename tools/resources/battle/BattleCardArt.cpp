#include "tools/resources/battle/BattleCardArt.h"

#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace restools {

namespace {

using namespace battleart;

constexpr uint32_t kPlateColour = Argb(235, 40, 34, 28);

// The symbol of stat value k, light on the icon's dark disc (24 x 24 picture).
void StatSymbol(Image& img, int32_t k) {
    const uint32_t c = kLight;
    switch (k) {
        case 0:  // attack: a sword
            Line(img, 6, 17, 15, 8, 2.2, c);
            Line(img, 8, 12, 11, 15, 1.6, kGold);
            break;
        case 1:  // defence: a shield
            Rect(img, 6, 6, 10, 7, c);
            for (int32_t y = 13; y < 18; ++y) Rect(img, 6 + (y - 12), y, 10 - 2 * (y - 12), 1, c);
            break;
        case 2:  // siege: a tower
            Rect(img, 7, 8, 8, 10, c);
            for (int32_t x = 7; x < 15; x += 3) Rect(img, x, 5, 2, 3, c);
            Rect(img, 10, 13, 2, 5, kInk);
            break;
        case 3:  // speed: a double chevron
            Line(img, 5, 7, 9, 12, 1.8, c);
            Line(img, 9, 12, 5, 17, 1.8, c);
            Line(img, 10, 7, 14, 12, 1.8, c);
            Line(img, 14, 12, 10, 17, 1.8, c);
            break;
        case 4:  // war: crossed spears
            Line(img, 5, 17, 16, 6, 1.6, c);
            Line(img, 5, 6, 16, 17, 1.6, c);
            break;
        case 5:  // intelligence: an eye
            Ellipse(img, 11, 12, 6, 3.5, c);
            Ellipse(img, 11, 12, 2, 2, kInk);
            break;
        case 6:  // gauge: a bar half full
            Box(img, 4, 9, 14, 6, 1, c);
            Rect(img, 5, 10, 7, 4, kGold);
            break;
        case 7:  // leadership: a flag on a pole
            Line(img, 7, 5, 7, 18, 1.6, c);
            Rect(img, 8, 6, 8, 6, kGold);
            break;
        case 8:  // rate: an hourglass
            for (int32_t y = 6; y < 12; ++y) Rect(img, 5 + (y - 6), y, 12 - 2 * (y - 6), 1, c);
            for (int32_t y = 12; y < 18; ++y) Rect(img, 5 + (17 - y), y, 12 - 2 * (17 - y), 1, c);
            break;
        default:  // hit period: a clock
            Ellipse(img, 11, 12, 6, 6, c);
            Line(img, 11, 12, 11, 8, 1.4, kInk);
            Line(img, 11, 12, 14, 13, 1.4, kInk);
            break;
    }
}

}  // namespace

Image CardPlate() {
    Image img(56, 72, 0);
    Rect(img, 0, 0, 56, 72, kPlateColour);
    Box(img, 0, 0, 56, 72, 1, kGold);
    Box(img, 3, 3, 50, 62, 1, Shade(kGold, 140));
    // The numbers' strip below the face.
    Rect(img, 2, 59, 52, 12, Argb(255, 14, 12, 10));
    return img;
}

Image CardFrame() {
    Image img(21, 21, 0);
    Box(img, 0, 0, 21, 21, 1, kGold);
    Box(img, 1, 1, 19, 19, 1, kInk);
    return img;
}

Image CardSideBanner(int32_t colour) {
    Image img(10, 28, 0);
    const uint32_t c = colour >= 0 && colour <= 2 ? BattleGroupColour(colour) : Argb(255, 150, 150, 140);
    Rect(img, 0, 0, 2, 28, kInk);
    Rect(img, 2, 1, 8, 20, Shade(c, 300));
    Box(img, 2, 1, 8, 20, 1, kInk);
    // A swallow tail at the foot.
    for (int32_t y = 21; y < 27; ++y) {
        Rect(img, 2, y, 3 - (y - 21) / 2, 1, Shade(c, 300));
        Rect(img, 7 + (y - 21) / 2, y, 3 - (y - 21) / 2, 1, Shade(c, 300));
    }
    return img;
}

Image CardTacticPicture(int32_t k) {
    Image img(64, 40, 0);
    constexpr uint32_t kFace[4] = {Argb(240, 52, 40, 28), Argb(240, 84, 66, 40), Argb(240, 112, 84, 36),
                                   Argb(240, 44, 44, 44)};
    const uint32_t edge = k == 3 ? Argb(255, 110, 110, 110) : kGold;
    Rect(img, 0, 0, 64, 40, kFace[k & 3]);
    Box(img, 0, 0, 64, 40, 2, edge);
    // The icon's socket at (12, 4) and the level's seat at the right.
    Box(img, 11, 3, 42, 34, 1, kInk);
    Rect(img, 43, 29, 14, 10, Argb(200, 14, 12, 10));
    return img;
}

Image TacticIconSheet() {
    Image img(320, 1024, 0);
    // Each tactic's icon: a disc in one of eight hues (by column) with a mark
    // whose count and angle follow its row, so no two cells look alike.
    constexpr uint32_t kHue[8] = {Argb(255, 220, 80, 60),  Argb(255, 70, 150, 220), Argb(255, 90, 190, 90),
                                  Argb(255, 220, 190, 70), Argb(255, 170, 90, 200), Argb(255, 80, 200, 200),
                                  Argb(255, 230, 130, 50), Argb(255, 200, 200, 200)};
    constexpr double kPi = 3.14159265358979;
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 32; ++row) {
            const int32_t ox = col * 40, oy = row * 32;
            const uint32_t hue = kHue[col];
            Rect(img, ox + 1, oy + 1, 38, 30, Shade(hue, 90));
            Box(img, ox + 1, oy + 1, 38, 30, 1, Shade(hue, 200));
            Ellipse(img, ox + 20, oy + 16, 11, 11, hue);
            Ellipse(img, ox + 20, oy + 16, 8, 8, Shade(hue, 160));
            const int32_t marks = 1 + row % 4;
            const double base = (row / 4) * kPi / 8;
            for (int32_t m = 0; m < marks; ++m) {
                const double a = base + m * kPi / marks;
                Line(img, ox + 20 - 7 * std::cos(a), oy + 16 - 7 * std::sin(a), ox + 20 + 7 * std::cos(a),
                     oy + 16 + 7 * std::sin(a), 2.0, kLight);
            }
        }
    return img;
}

Image StatIcon(int32_t value, bool rising) {
    Image img(24, 24, 0);
    Ellipse(img, 11, 12, 10, 10, kInk);
    Ellipse(img, 11, 12, 9, 9, Argb(255, 58, 50, 42));
    StatSymbol(img, value);
    // The arrow at the right: green up, red down.
    const uint32_t c = rising ? Argb(255, 80, 210, 90) : Argb(255, 226, 64, 52);
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t y = rising ? 4 + k : 19 - k;
        Rect(img, 19 - k / 2 - 1, y, 2 * (k / 2) + 3, 1, kInk);
        Rect(img, 19 - k / 2, y, 2 * (k / 2) + 1, 1, c);
    }
    Rect(img, 18, rising ? 10 : 8, 3, 6, c);
    return img;
}

}  // namespace restools
