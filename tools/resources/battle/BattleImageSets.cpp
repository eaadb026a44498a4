// ---- post-battle dialog ----
#include "tools/resources/battle/AfterBattleArt.h"
// ---- end of post-battle dialog ----
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/resources/battle/DuelSceneArt.h"

#include <cmath>
#include <string>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattleCardArt.h"
#include "tools/resources/battle/BattleCommandArt.h"  // battle command windows
#include "tools/resources/battle/BattlePanelArt.h"
#include "tools/resources/battle/DuelWindowArt.h"
#include "tools/resources/battle/BattleStepArt.h"
#include "tools/resources/battle/BattleWindowArt.h"  // battle windows
#include "tools/resources/battle/CouncilArt.h"  // battle council
#include "tools/resources/battle/DeploymentArt.h"  // deployment scene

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
constexpr uint32_t kNeutral = Argb(255, 150, 150, 140);

// A set of consecutive ids from `first`; ids without a picture get a clear 1 x 1 one.
struct SetBuilder {
    SampleImageSet set;
    SetBuilder(uint32_t id, uint32_t first, uint32_t last) {
        set.setId = id;
        set.firstImageId = first;
        set.pictures.assign(last - first + 1, Image(1, 1, 0));
    }
    void Put(uint32_t id, Image img) { set.pictures[id - set.firstImageId] = std::move(img); }
};

// A five-pointed star centred in a picture of side n.
void Star(Image& img, double cx, double cy, double r, uint32_t c) {
    constexpr double kPi = 3.14159265358979;
    for (int k = 0; k < 5; ++k) {
        const double a = -kPi / 2 + k * 2 * kPi / 5, b = a + 2 * kPi * 2 / 5;
        Line(img, cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b), r / 3, c);
    }
}

// Mini map dots: 5 x 5 cells at x 0, 8, 16, 24 for unit colours 0, 2, 1, 3.
Image UnitDots() {
    Image img(29, 5, 0);
    constexpr int32_t kColourAt[4] = {0, 2, 1, 3};
    for (int32_t k = 0; k < 4; ++k) {
        const uint32_t c = BattleGroupColour(kColourAt[k]);
        Rect(img, 8 * k, 0, 5, 5, kInk);
        Rect(img, 8 * k + 1, 1, 3, 3, Shade(c, 330));
    }
    return img;
}

// The four view corner marks, 12 x 12 each, light L shapes with a dark edge.
Image ViewCorners() {
    Image img(36, 36, 0);
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t ox = (k & 1) ? 24 : 0, oy = (k & 2) ? 24 : 0;
        const int32_t hx = (k & 1) ? ox + 12 - 10 : ox, vy = (k & 2) ? oy + 12 - 10 : oy;
        const int32_t ex = (k & 1) ? ox + 9 : ox, ey = (k & 2) ? oy + 9 : oy;
        Rect(img, hx, ey, 10, 3, kInk);
        Rect(img, ex, vy, 3, 10, kInk);
        Rect(img, hx + 1, ey + 1, 8, 1, kLight);
        Rect(img, ex + 1, vy + 1, 1, 8, kLight);
    }
    return img;
}

// A focus window's frame: a dark plate edged in the group's colour, the face's socket on
// the left, a light 2 x 2 dot at (64, 4) that the leash dots show.
Image WindowFrame(int32_t group) {
    Image img(106, 40, 0);
    const uint32_t c = BattleGroupColour(group);
    Rect(img, 0, 0, 106, 40, Argb(200, 16, 14, 12));
    Box(img, 0, 0, 106, 40, 2, Shade(c, 300));
    Box(img, 2, 2, 102, 36, 1, Shade(c, 140));
    Rect(img, 34, 8, 70, 1, Shade(c, 200));
    Box(img, 0, 2, 34, 36, 1, Shade(c, 200));
    Rect(img, 64, 4, 2, 2, kLight);
    return img;
}

Image TargetMark() {
    Image img(32, 32, 0);
    const uint32_t red = Argb(255, 230, 40, 30);
    Ellipse(img, 16, 16, 13, 13, kInk);
    Ellipse(img, 16, 16, 11, 11, red);
    Ellipse(img, 16, 16, 8, 8, 0);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            if (dx * dx + dy * dy < 64) img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = 0;
        }
    Rect(img, 15, 2, 2, 10, red);
    Rect(img, 15, 20, 2, 10, red);
    Rect(img, 2, 15, 10, 2, red);
    Rect(img, 20, 15, 10, 2, red);
    return img;
}

Image FaceFrame() {
    Image img(32, 32, 0);
    Box(img, 0, 0, 32, 32, 2, kGold);
    Box(img, 2, 2, 28, 28, 1, kInk);
    return img;
}

// A 24 x 24 side marker: a banner on a pole, light so the colour multipliers tint it.
Image SideMarker(int32_t variant) {
    Image img(24, 24, 0);
    Line(img, 5, 2, 5, 22, 2, kInk);
    Rect(img, 6, 3, 14, 9, kInk);
    Rect(img, 7, 4, 12, 7, variant % 2 ? kGold : kLight);
    for (int32_t k = 0; k < variant; ++k) Rect(img, 9 + 3 * k, 6, 2, 3, kInk);
    return img;
}

// Six 20 x 16 status cells; the morale icon (a rising flame) is cell 5 at x 100.
Image StatusIcons() {
    Image img(120, 16, 0);
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t ox = 20 * k;
        Rect(img, ox + 1, 1, 18, 14, Argb(160, 10, 8, 6));
        Box(img, ox + 1, 1, 18, 14, 1, kGold);
        if (k == 5) {
            Ellipse(img, ox + 10, 10, 5, 4, Argb(255, 240, 120, 30));
            Ellipse(img, ox + 10, 7, 3, 4, Argb(255, 255, 210, 80));
        } else {
            for (int32_t b = 0; b <= k; ++b) Rect(img, ox + 4 + 3 * b, 5, 2, 6, kLight);
        }
    }
    return img;
}

// A cell of the object bars: a lit top edge over the colour, a dark foot.
Image BarCell(uint32_t colour) {
    Image img(4, 8, colour);
    Rect(img, 0, 0, 4, 1, battleart::Shade(colour, 330));
    Rect(img, 0, 6, 4, 2, battleart::Shade(colour, 150));
    Rect(img, 3, 0, 1, 8, battleart::Shade(colour, 190));
    return img;
}

// The object bars' frame: a dark box with a gold rim round the bar's trough and the number.
Image BarFrame() {
    Image img(132, 16, Argb(200, 14, 12, 10));
    Box(img, 0, 0, 132, 16, 1, kGold);
    // The gauge's track (the gauge runs 4 to 84); the number stands on the frame at 88-130.
    Rect(img, 3, 3, 82, 10, Argb(230, 40, 34, 30));
    return img;
}

Image PauseSprite(const WordPainter& painter) {
    Image img(240, 72, 0);
    Rect(img, 0, 0, 240, 72, Argb(190, 12, 10, 8));
    Box(img, 0, 0, 240, 72, 3, kGold);
    Rect(img, 22, 18, 10, 36, kLight);
    Rect(img, 40, 18, 10, 36, kLight);
    if (painter) {
        std::string sjis;
        if (Utf8ToCp932("一時停止", sjis)) {
            Image word(170, 40, 0);
            painter(word, sjis.c_str(), kLight);
            for (uint32_t y = 0; y < word.height; ++y)
                for (uint32_t x = 0; x < word.width; ++x)
                    if (word.At(x, y) >> 24) img.At(60 + x, 16 + y) = battleart::Over(img.At(60 + x, 16 + y), word.At(x, y));
        }
    } else {
        for (int32_t k = 0; k < 4; ++k) Rect(img, 70 + 40 * k, 30, 24, 12, kLight);
    }
    return img;
}

Image RouteTarget() {
    Image img(24, 24, 0);
    Ellipse(img, 12, 16, 10, 6, kInk);
    Ellipse(img, 12, 16, 8, 4.5, kLight);
    Ellipse(img, 12, 16, 5, 2.6, 0);
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            const double dx = (x + 0.5 - 12) / 5, dy = (y + 0.5 - 16) / 2.6;
            if (dx * dx + dy * dy < 1) img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = 0;
        }
    Line(img, 12, 2, 12, 15, 2, kInk);
    Rect(img, 13, 2, 8, 6, kLight);
    return img;
}

Image RouteWaypoint() {
    Image img(16, 16, 0);
    Ellipse(img, 8, 8, 6, 6, kInk);
    Ellipse(img, 8, 8, 4.5, 4.5, kLight);
    return img;
}

Image TacticMark() {
    Image img(24, 24, 0);
    Ellipse(img, 12, 12, 11, 11, kInk);
    Ellipse(img, 12, 12, 9.5, 9.5, Argb(255, 40, 70, 150));
    Star(img, 12, 12.5, 7.5, kGold);
    return img;
}

// Emblems of a defender holding a fort: A a shield (20 x 20), B a small fort mark (12 x 12).
Image EmblemA(int32_t group) {
    Image img(20, 20, 0);
    const uint32_t c = BattleGroupColour(group);
    Rect(img, 2, 1, 16, 11, kInk);
    Ellipse(img, 10, 11, 8, 8, kInk);
    Rect(img, 3, 2, 14, 9, Shade(c, 320));
    Ellipse(img, 10, 11, 7, 7, Shade(c, 320));
    Rect(img, 9, 4, 2, 12, kGold);
    return img;
}

Image EmblemB(int32_t group) {
    Image img(12, 12, 0);
    Rect(img, 0, 3, 12, 9, kInk);
    Rect(img, 1, 4, 10, 7, Shade(BattleGroupColour(group), 320));
    for (int32_t k = 0; k < 3; ++k) Rect(img, 1 + 4 * k, 1, 2, 3, kInk);
    return img;
}

// The mini map's object cells: camps (0-2), forts (3-4), large forts of types 6, 8, 7 and
// small forts (5-13), broken forts (13-15), each in its colour (the player's, the enemy's,
// nobody's), with its hot spot near the cell's centre.
Image MiniMapIcons() {
    Image img(320, 20, 0);
    struct Cell {
        int shape;  // 0 camp, 1 fort, 2 large fort, 3 keep, 4 tower, 5 small fort, 6 broken
        int colour;
    };
    constexpr Cell kCells[16] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2},
                                 {3, 1}, {3, 2}, {4, 1}, {4, 2}, {5, 1}, {5, 2}, {6, 1}, {6, 2}};
    const uint32_t colours[3] = {Argb(255, 70, 140, 255), Argb(255, 240, 60, 50), kNeutral};
    for (int32_t k = 0; k < 16; ++k) {
        const int32_t ox = 20 * k;
        const uint32_t c = colours[kCells[k].colour];
        switch (kCells[k].shape) {
            case 0:  // a camp: a tent under a flag
                Rect(img, ox + 3, 8, 14, 9, kInk);
                Rect(img, ox + 4, 9, 12, 7, c);
                Line(img, ox + 10, 1, ox + 10, 9, 1.5, kInk);
                Rect(img, ox + 11, 1, 6, 4, c);
                break;
            case 6:  // a broken fort: rubble
                Rect(img, ox + 3, 12, 14, 5, kInk);
                Rect(img, ox + 4, 13, 5, 3, Shade(c, 180));
                Rect(img, ox + 10, 12, 6, 4, Shade(c, 180));
                Line(img, ox + 4, 6, ox + 16, 11, 1.5, kInk);
                break;
            default: {
                const int32_t w = kCells[k].shape == 2 ? 16 : kCells[k].shape == 5 ? 10 : 13;
                const int32_t h = kCells[k].shape == 4 ? 15 : 11;
                const int32_t x = ox + 11 - w / 2, y = 16 - h;
                Rect(img, x, y, w, h, kInk);
                Rect(img, x + 1, y + 1, w - 2, h - 2, c);
                for (int32_t b = x; b < x + w; b += 4) Rect(img, b, y - 2, 2, 2, kInk);
                if (kCells[k].shape == 3) Rect(img, ox + 9, y - 5, 4, 4, kInk);
            }
        }
    }
    return img;
}

// A troop class pictogram in a cell of side n: a plate in the row's colour with the class's
// mark (a shape by class mod 6, bars by class / 6); column 0 is plain.
void TroopGlyph(Image& img, int32_t ox, int32_t oy, int32_t n, int32_t column, uint32_t colour) {
    Rect(img, ox, oy, n, n, kInk);
    Rect(img, ox + 1, oy + 1, n - 2, n - 2, Shade(colour, 200));
    Box(img, ox + 1, oy + 1, n - 2, n - 2, 1, Shade(colour, 330));
    if (column == 0) return;
    const double c = n / 2.0, r = n * 0.28;
    const uint32_t ink = kLight;
    switch (column % 6) {
        case 0: Ellipse(img, ox + c, oy + c, r, r, ink); break;
        case 1: Line(img, ox + c - r, oy + c + r, ox + c + r, oy + c - r, n / 8.0, ink); break;  // spear
        case 2:  // bow
            Line(img, ox + c - r * 0.4, oy + c - r, ox + c + r * 0.6, oy + c, n / 10.0, ink);
            Line(img, ox + c + r * 0.6, oy + c, ox + c - r * 0.4, oy + c + r, n / 10.0, ink);
            Line(img, ox + c - r * 0.4, oy + c - r, ox + c - r * 0.4, oy + c + r, n / 14.0, ink);
            break;
        case 3: Rect(img, ox + static_cast<int32_t>(c - r), oy + static_cast<int32_t>(c - r * 0.6),
                     static_cast<int32_t>(2 * r), static_cast<int32_t>(1.2 * r), ink); break;  // engine
        case 4: Ellipse(img, ox + c, oy + c + r * 0.3, r, r * 0.6, ink);
                Line(img, ox + c + r * 0.5, oy + c, ox + c + r, oy + c - r, n / 8.0, ink); break;  // horse
        case 5: Star(img, ox + c, oy + c, r, ink); break;
    }
    for (int32_t b = 0; b < column / 6; ++b) Rect(img, ox + 3 + 3 * b, oy + n - 4, 2, 2, kGold);
}

Image TroopIcons(int32_t n) {
    Image img(static_cast<uint32_t>(18 * n), static_cast<uint32_t>(4 * n), 0);
    constexpr int32_t kGroupOfRow[4] = {0, 2, 1, 3};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t col = 0; col < 18; ++col) TroopGlyph(img, col * n, row * n, n, col, BattleGroupColour(kGroupOfRow[row]));
    return img;
}

// Banners: the normal banner of group g at x 0, 112, 56, 168 (g 0-3) and its flash 28 on.
Image Banners() {
    Image img(224, 20, 0);
    constexpr int32_t kX[4] = {0, 112, 56, 168};
    for (int32_t g = 0; g < 4; ++g)
        for (int32_t flash = 0; flash < 2; ++flash) {
            const int32_t ox = kX[g] + 28 * flash;
            const uint32_t c = flash ? kLight : BattleGroupColour(g);
            Line(img, ox + 2, 1, ox + 2, 19, 2, kInk);
            Rect(img, ox + 3, 2, 22, 12, kInk);
            Rect(img, ox + 4, 3, 20, 10, Shade(c, flash ? 256 : 300));
            Rect(img, ox + 4, 7, 20, 2, flash ? BattleGroupColour(g) : kGold);
        }
    return img;
}

Image Shadow(uint32_t w, uint32_t h) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = dx * dx + dy * dy;
            if (d < 1) img.At(x, y) = Argb(static_cast<uint32_t>(150 * (1 - d * d)), 0, 0, 0);
        }
    return img;
}

Image Cursor(int32_t shape) {
    Image img(32, 32, 0);
    const uint32_t red = Argb(255, 230, 50, 40), gold = kGold, blue = Argb(255, 90, 160, 255);
    switch (shape) {
        case 1:  // attack a unit: crossed swords
            Line(img, 6, 6, 26, 26, 5, kInk);
            Line(img, 26, 6, 6, 26, 5, kInk);
            Line(img, 6, 6, 26, 26, 3, kLight);
            Line(img, 26, 6, 6, 26, 3, kLight);
            Rect(img, 4, 22, 6, 6, red);
            Rect(img, 22, 22, 6, 6, red);
            break;
        case 2:  // break a gate: a ram's head against a door
            Rect(img, 18, 4, 10, 24, kInk);
            Rect(img, 19, 5, 8, 22, Argb(255, 140, 92, 50));
            Line(img, 2, 16, 16, 16, 7, kInk);
            Line(img, 3, 16, 15, 16, 5, Argb(255, 170, 170, 180));
            break;
        case 3:  // storm a camp or fort: a flag with a red cross
            Line(img, 8, 4, 8, 28, 3, kInk);
            Rect(img, 9, 4, 18, 13, kInk);
            Rect(img, 10, 5, 16, 11, red);
            Line(img, 12, 7, 24, 14, 2, kLight);
            Line(img, 24, 7, 12, 14, 2, kLight);
            break;
        case 4:  // enter an own camp or fort: an arrow down into a gate
            Rect(img, 5, 16, 22, 13, kInk);
            Rect(img, 6, 17, 20, 11, blue);
            Rect(img, 12, 21, 8, 8, kInk);
            Line(img, 16, 2, 16, 14, 5, kInk);
            Line(img, 16, 3, 16, 13, 3, gold);
            Line(img, 10, 9, 16, 15, 3, gold);
            Line(img, 22, 9, 16, 15, 3, gold);
            break;
        case 5:  // no entry: a ring with a bar
        default:
            Ellipse(img, 16, 16, 13, 13, kInk);
            Ellipse(img, 16, 16, 11, 11, red);
            Ellipse(img, 16, 16, 8, 8, 0);
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) {
                    const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
                    if (dx * dx + dy * dy < 64) img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = 0;
                }
            Line(img, 9, 9, 23, 23, 4, red);
            break;
    }
    return img;
}

}  // namespace

uint32_t BattleGroupColour(int32_t group) {
    switch (group) {
        case 0: return Argb(255, 56, 112, 208);
        case 1: return Argb(255, 56, 160, 72);
        case 2: return Argb(255, 200, 48, 40);
        case 3: return Argb(255, 200, 168, 48);
        default: return kNeutral;
    }
}

// ---- battle effects ----
// A cut-in banner's panel (560 x 72): a dark lacquered band fading out at both ends, gold
// rules above and below, and a side colour's sash at the left (first panel, red) or the
// right (second panel, blue); the line is written over its middle.
namespace {
Image BannerPanel(bool second) {
    constexpr int32_t kW = 560, kH = 72;
    Image img(kW, kH, 0);
    for (int32_t x = 0; x < kW; ++x) {
        const double edge = std::min(x, kW - 1 - x) / 60.0;
        const uint32_t a = static_cast<uint32_t>(std::clamp(edge, 0.0, 1.0) * 225);
        for (int32_t y = 8; y < kH - 8; ++y) {
            const int32_t shade = 28 + (y - 8) * 18 / (kH - 16);
            battleart::Plot(img, x, y, Argb(a, static_cast<uint32_t>(shade), static_cast<uint32_t>(shade * 3 / 4), 16));
        }
        const uint32_t g = static_cast<uint32_t>(std::clamp(edge * 1.5, 0.0, 1.0) * 255);
        for (int32_t y : {6, 7, 8, kH - 9, kH - 8, kH - 7}) battleart::Plot(img, x, y, Argb(g, 216, 176, 72));
    }
    const uint32_t sash = second ? Argb(235, 60, 96, 200) : Argb(235, 200, 56, 44);
    const int32_t sx = second ? kW - 96 : 40;
    for (int32_t k = 0; k < 56; ++k) Line(img, sx + k, 10, sx + k - 14, kH - 11, 1.2, sash);
    return img;
}
}  // namespace
// ---- end of battle effects ----

void AddBattleImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter, const LetteringPainter& lettering) {
    {
        // ---- battle cards ----
        SetBuilder b(157, kCardTacticPictures, 2974);
        for (uint32_t k = 0; k < 4; ++k) b.Put(kCardTacticPictures + k, CardTacticPicture(static_cast<int32_t>(k)));
        b.Put(kCardFramePicture, CardFrame());
        for (int32_t k = 0; k < kStatValues; ++k) {
            b.Put(kStatIconPictures + 2 * static_cast<uint32_t>(k), StatIcon(k, true));
            b.Put(kStatIconPictures + 2 * static_cast<uint32_t>(k) + 1, StatIcon(k, false));
        }
        b.Put(kCardPlatePicture, CardPlate());
        for (uint32_t k = 0; k < 4; ++k) b.Put(kCardSideBanners + k, CardSideBanner(static_cast<int32_t>(k)));
        // ---- end of battle cards ----
        b.Put(kBattleUnitDots, UnitDots());
        b.Put(kBattleSideMarkers1, SideMarker(1));
        b.Put(kBattleSideMarkers1 + 1, SideMarker(2));
        b.Put(kBattleTargetMark, TargetMark());
        b.Put(kBattleFaceFrame, FaceFrame());
        b.Put(kBattleSideMarker2914, SideMarker(0));
        b.Put(kBattleStatusIcons, StatusIcons());
        b.Put(kBattlePauseSprite, PauseSprite(painter));
        b.Put(kBattleBarCell, BarCell(Argb(255, 72, 184, 80)));
        b.Put(kBattleBarFrame, BarFrame());
        b.Put(kBattleBarCellFallen, BarCell(Argb(255, 208, 64, 48)));
        b.Put(kBattleSideMarkers2, SideMarker(3));
        b.Put(kBattleSideMarkers2 + 1, SideMarker(4));
        b.Put(kBattleViewCorners, ViewCorners());
        b.Put(kBattleRouteTarget, RouteTarget());
        b.Put(kBattleRouteWaypoint, RouteWaypoint());
        for (int32_t g = 0; g < 4; ++g) b.Put(kBattleWindowFrames + static_cast<uint32_t>(g), WindowFrame(g));
        b.Put(kBattleTacticMark, TacticMark());
        sets.push_back(std::move(b.set));
    }
    {
        SetBuilder b(196, 3840, kTacticIconSheetPicture);
        b.Put(kTacticIconSheetPicture, TacticIconSheet());  // battle cards
        constexpr int32_t kGroupOfImage[4] = {0, 2, 1, 3};
        for (uint32_t k = 0; k < 4; ++k) {
            b.Put(kBattleEmblemsB + k, EmblemB(kGroupOfImage[k]));
            b.Put(kBattleEmblemsA + k, EmblemA(kGroupOfImage[k]));
        }
        b.Put(kBattleMiniMapIcons, MiniMapIcons());
        b.Put(kBattleTroopIconsLarge, TroopIcons(20));
        b.Put(kBattleTroopIconsSmall, TroopIcons(16));
        b.Put(kBattleBanners, Banners());
        sets.push_back(std::move(b.set));
    }
    {
        SetBuilder b(195, 3824, 3839);
        b.Put(kBattleSideMarker3824, SideMarker(5));
        sets.push_back(std::move(b.set));
    }
    {
        // ---- battle command windows ----
        // Set 139 holds the command window's plan buttons of kinds 10-19.
        SetBuilder b(139, kPlanButtonsLow, kPlanButtonsLowLast);
        // ---- end of battle command windows ----
        sets.push_back(std::move(b.set));
    }
    // ---- battle effects ----
    {
        SetBuilder b(206, 3931, 3939);
        b.Put(3931, BannerPanel(false));
        b.Put(3939, BannerPanel(true));
        sets.push_back(std::move(b.set));
    }
    // ---- end of battle effects ----
    // ---- battle steps ----
    AddBattleStepImageSets(sets, painter, lettering);
    // ---- end of battle steps ----
    // ---- battle windows ----
    AddBattleWindowPictures(sets, painter);
    // ---- end of battle windows ----
    // ---- battle command windows ----
    AddBattleCommandWindowPictures(sets, painter);
    // ---- end of battle command windows ----
    // ---- battle panels ----
    AddBattlePanelImageSets(sets, painter);
    // ---- end of battle panels ----
    // ---- post-battle dialog ----
    AddAfterBattlePictures(sets, painter);
    // ---- end of post-battle dialog ----
    // ---- duel window ----
    AddDuelWindowImageSets(sets, painter);
    // ---- end of duel window ----
    // ---- duel presentation ----
    AddDuelSceneImageSets(sets, painter);
    // ---- end of duel presentation ----
    // ---- battle council ----
    AddCouncilPictures(sets);
    // ---- end of battle council ----
    // ---- deployment scene ----
    AddDeploymentImageSets(sets, painter);
    // ---- end of deployment scene ----
}

Bytes BuildBattleShadows() {
    const std::vector<Image> shadows{Shadow(56, 24), Shadow(80, 32), Shadow(104, 40), Shadow(128, 48), Shadow(40, 20)};
    return BuildTextureContainer(shadows);
}

std::vector<Image> BattleCursorPictures() {
    std::vector<Image> out;
    for (int32_t shape = 1; shape <= 5; ++shape) out.push_back(Cursor(shape));
    return out;
}

}  // namespace restools
