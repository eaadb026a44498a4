#include "tools/resources/ambience/TownFigureArt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/resources/EffectAnimeResources.h"
#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace townfig {

using battleart::Ellipse;
using battleart::Line;
using battleart::Rect;

constexpr double kPi = 3.14159265358979;
constexpr int32_t kScale = 4;  // figures are drawn four times larger, then reduced
constexpr uint32_t kFacings = 12;

// The townspeople's palette.
constexpr uint32_t kOutline = Argb(255, 24, 18, 14);
constexpr uint32_t kSkin = Argb(255, 236, 196, 150);
constexpr uint32_t kHair = Argb(255, 44, 34, 28);
constexpr uint32_t kLeg = Argb(255, 64, 52, 42);
constexpr uint32_t kWood = Argb(255, 134, 92, 50);
constexpr uint32_t kSteel = Argb(255, 214, 216, 226);
constexpr uint32_t kStraw = Argb(255, 222, 190, 112);
constexpr uint32_t kCloth = Argb(255, 240, 234, 216);

struct Look {
    uint32_t body;      // coat, robe or armour
    bool longRobe;      // the robe hides the legs down to the shins
    uint32_t back;      // what it carries on its back (0 none)
    uint32_t hat;       // 0: bare head
    double hatWidth;    // half width of the hat's brim (figure pixels)
};
constexpr Look kLooks[kTownLookCount] = {
    {Argb(255, 70, 100, 152), true, Argb(255, 150, 100, 52), 0, 0},           // merchant, box pack
    {Argb(255, 150, 102, 60), true, Argb(255, 72, 140, 84), 0, 0},            // merchant, bundle
    {Argb(255, 50, 62, 124), false, 0, kCloth, 3.4},                          // craftsman, headband
    {Argb(255, 112, 132, 72), false, 0, kStraw, 6.0},                         // farmer, wide straw hat
    {Argb(255, 142, 140, 128), true, Argb(255, 190, 170, 120), kStraw, 5.0},  // traveller
    {Argb(255, 184, 52, 40), false, 0, Argb(255, 72, 72, 84), 4.0},           // soldier, red
    {Argb(255, 52, 82, 172), false, 0, Argb(255, 72, 72, 84), 4.0},           // soldier, blue
    {Argb(255, 40, 40, 52), true, 0, Argb(255, 22, 22, 26), 2.6},             // official, black
    {Argb(255, 112, 62, 132), true, 0, Argb(255, 22, 22, 26), 2.6},           // official, purple
};

// A canvas in figure pixels: every call scales to the large canvas.
struct Canvas {
    Image& img;
    void Disc(double x, double y, double rx, double ry, uint32_t c) const {
        Ellipse(img, x * kScale, y * kScale, rx * kScale, ry * kScale, c);
    }
    void Stroke(double x0, double y0, double x1, double y1, double w, uint32_t c) const {
        Line(img, x0 * kScale, y0 * kScale, x1 * kScale, y1 * kScale, w * kScale, c);
    }
    void Block(double x, double y, double w, double h, uint32_t c) const {
        Rect(img, static_cast<int32_t>(std::lround(x * kScale)), static_cast<int32_t>(std::lround(y * kScale)),
             static_cast<int32_t>(std::lround(w * kScale)), static_cast<int32_t>(std::lround(h * kScale)), c);
    }
};

// The tool a look holds in front (its hands' line), by work phase 0-1 and facing side.
void DrawTool(const Canvas& c, TownLook look, bool working, double phase, double hx, double handX, double handY) {
    const double side = hx >= 0 ? 1 : -1;
    switch (look) {
        case TownLook::Craftsman: {
            // The hammer: raised and brought down while working, carried low when walking.
            const double a = working ? (-0.3 - 1.6 * (1 - phase)) : 0.9;
            const double ex = handX + side * std::cos(a) * 6, ey = handY + std::sin(a) * 6;
            c.Stroke(handX, handY, ex, ey, 1.2, kWood);
            c.Stroke(ex - 1.6, ey - 1.6 * side * 0, ex + 1.6, ey, 2.6, Argb(255, 110, 110, 124));
            break;
        }
        case TownLook::Farmer: {
            // The hoe: over the shoulder when walking, swung into the ground while working.
            const double a = working ? (-1.9 + 2.3 * phase) : -1.2;
            const double ex = handX + side * std::cos(a) * 9, ey = handY + std::sin(a) * 9;
            c.Stroke(handX - side * std::cos(a) * 2, handY - std::sin(a) * 2, ex, ey, 1.2, kWood);
            c.Stroke(ex, ey, ex + side * 1.5, ey + 2.5, 1.8, kSteel);
            break;
        }
        case TownLook::Traveller: {
            // The staff: planted while walking, rocked while resting on it.
            const double rock = working ? 1.8 * std::sin(phase * kPi) : 0;
            c.Stroke(handX + side + rock, handY - 6, handX + side * 1.5, 26.5, 1.2, kWood);
            break;
        }
        case TownLook::SoldierRed:
        case TownLook::SoldierBlue: {
            // The spear upright; while on guard it is grounded and raised again.
            const double lift = working ? 1.5 * std::sin(phase * kPi) : 0;
            const double x = handX + side * 0.8;
            c.Stroke(x, 1 - lift, x, 25 - lift, 1.1, kWood);
            c.Stroke(x, -1.5 - lift, x, 2.5 - lift, 1.8, kSteel);
            break;
        }
        case TownLook::OfficialBlack:
        case TownLook::OfficialPurple:
            if (working) {
                // An open scroll held out and read.
                const double w = 2.5 + 1.5 * phase;
                c.Block(handX - w, handY - 1.5, 2 * w, 3, kCloth);
                c.Stroke(handX - w, handY - 1.8, handX - w, handY + 1.8, 0.9, kWood);
                c.Stroke(handX + w, handY - 1.8, handX + w, handY + 1.8, 0.9, kWood);
            }
            break;
        default:
            if (working) c.Disc(handX, handY, 1.6, 1.2, Argb(255, 214, 176, 84));  // coins held out
            break;
    }
}

// One figure at its large canvas: facing angle a, frame f of the walk or the work.
void DrawFigure(Image& big, TownLook look, double angle, uint32_t frame, bool working) {
    const Canvas c{big};
    const Look& l = kLooks[static_cast<std::size_t>(look)];
    const double hx = std::cos(angle * kPi / 180), vy = std::sin(angle * kPi / 180);
    const bool away = vy < -0.35, sideways = std::abs(hx) > 0.6;
    const double phase = frame / double(kTownFigureFrames - 1);
    // The stride: the legs swing apart along the way it walks (sideways) or one lifts (front).
    const double swing = working ? 0 : std::sin(frame * kPi / 2) * 2.2;
    const double bob = working ? 0 : std::abs(std::sin(frame * kPi / 2)) * 0.6;
    // A bow for the merchants at work, a nod for the rest.
    const double bow = working && (look == TownLook::MerchantBox || look == TownLook::MerchantBundle) ? 1.6 * std::sin(phase * kPi)
                                                                                                     : 0;
    const double cx = 9, top = 3 + bob;
    const double lean = hx * 1.0;
    // Ground shadow.
    c.Disc(cx, 26.2, 5, 1.4, Argb(90, 0, 0, 0));
    // Legs.
    const double lx = sideways ? swing * (hx > 0 ? 1 : -1) : 0;
    const double lift = sideways ? 0 : swing * 0.5;
    c.Stroke(cx - 1.5 + lx, 18, cx - 1.8 + lx, 25.5 - std::max(0.0, lift), 2.2, kLeg);
    c.Stroke(cx + 1.5 - lx, 18, cx + 1.8 - lx, 25.5 - std::max(0.0, -lift), 2.2, kLeg);
    // What it carries on its back shows behind the body unless it walks away.
    auto drawBack = [&] {
        if (!l.back) return;
        const double bx = cx - hx * 3.5 + lean * 0.3;
        if (look == TownLook::MerchantBox) c.Block(bx - 3, top + 7, 6, 7, l.back);
        else c.Disc(bx, top + 10, 3.4, 3.2, l.back);
    };
    if (!away) drawBack();
    // The body: a coat to the hips or a robe to the shins.
    const double bodyBottom = l.longRobe ? 22.5 : 19;
    const double bodyTop = top + 7 + bow * 0.6;
    c.Disc(cx + lean * 0.4, (bodyTop + bodyBottom) / 2, 4.2, (bodyBottom - bodyTop) / 2 + 0.5, l.body);
    c.Block(cx - 4 + lean * 0.4, bodyTop + 2, 8, bodyBottom - bodyTop - 2.5, l.body);
    // A belt or sash.
    c.Block(cx - 4 + lean * 0.4, 16.5, 8, 1, battleart::Shade(l.body, 150));
    // Arms and hands: the hand ahead of the body holds the tool.
    const double handX = cx + hx * 3.8 + (sideways ? 0 : 3.5), handY = 15.5 - (working ? 1.5 : 0);
    c.Stroke(cx + lean * 0.4 + (sideways ? 0 : 3), bodyTop + 1.5, handX, handY, 1.8, battleart::Shade(l.body, 200));
    c.Disc(handX, handY, 1.1, 1.1, kSkin);
    // The head: the face toward the viewer, the hair from behind, a profile sideways.
    const double headX = cx + lean * (1 + bow * 0.6), headY = top + 4 + bow;
    c.Disc(headX, headY, 3.3, 3.3, away ? kHair : kSkin);
    if (!away) {
        c.Disc(headX - hx * 1.4, headY - 2.1, 3.1, 1.5, kHair);  // the hair over the brow
        const double eyeY = headY + 0.2;
        if (sideways) {
            c.Disc(headX + hx * 1.6, eyeY, 0.55, 0.6, kOutline);
        } else {
            c.Disc(headX - 1.3 + hx, eyeY, 0.55, 0.6, kOutline);
            c.Disc(headX + 1.3 + hx, eyeY, 0.55, 0.6, kOutline);
        }
    }
    // The hat, the helmet or the headband.
    if (l.hat) {
        if (look == TownLook::Craftsman) {
            c.Block(headX - 3.3, headY - 1.8, 6.6, 1.3, l.hat);
        } else if (look == TownLook::OfficialBlack || look == TownLook::OfficialPurple) {
            c.Block(headX - 1.6, headY - 7.5, 3.2, 5, l.hat);
            c.Disc(headX, headY - 2.6, 3.2, 1.4, l.hat);
        } else if (look == TownLook::SoldierRed || look == TownLook::SoldierBlue) {
            c.Disc(headX, headY - 1.6, 3.8, 2.6, l.hat);
            c.Block(headX - l.hatWidth, headY - 0.8, 2 * l.hatWidth, 1, l.hat);
        } else {
            // A conical straw hat: a wide brim and a low crown.
            c.Disc(headX, headY - 1.6, l.hatWidth, 1.6, l.hat);
            c.Disc(headX, headY - 2.8, 2.4, 1.6, battleart::Shade(l.hat, 220));
        }
    }
    if (away) drawBack();
    DrawTool(c, look, working, phase, sideways ? hx : 1, handX, handY);
    // A collar for the officials, the armour's plates for the soldiers.
    if (look == TownLook::OfficialBlack || look == TownLook::OfficialPurple)
        if (!away) c.Stroke(headX - 1.8, bodyTop + 0.6, headX + 1.8, bodyTop + 0.6, 1.0, kCloth);
    if (look == TownLook::SoldierRed || look == TownLook::SoldierBlue)
        for (double y = bodyTop + 2.5; y < bodyBottom - 1; y += 2.2) c.Block(cx - 3.8 + lean * 0.4, y, 7.6, 0.6, battleart::Shade(l.body, 140));
}

// Reduces the large canvas into the frame at (ox, oy): a pixel takes the block's mean
// colour where at least a quarter is covered (opaque), and the figure gets an outline.
void Reduce(const Image& big, Image& sheet, uint32_t ox, uint32_t oy) {
    Image small(kTownFigureWidth, kTownFigureHeight, 0);
    for (uint32_t y = 0; y < kTownFigureHeight; ++y)
        for (uint32_t x = 0; x < kTownFigureWidth; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int32_t j = 0; j < kScale; ++j)
                for (int32_t i = 0; i < kScale; ++i) {
                    const uint32_t p = big.At(x * kScale + static_cast<uint32_t>(i), y * kScale + static_cast<uint32_t>(j));
                    const uint32_t pa = p >> 24;
                    a += pa;
                    r += (p >> 16 & 0xFF) * pa;
                    g += (p >> 8 & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                }
            if (a * 4 < 255u * kScale * kScale) continue;
            small.At(x, y) = Argb(255, r / a, g / a, b / a);
        }
    for (uint32_t y = 0; y < kTownFigureHeight; ++y)
        for (uint32_t x = 0; x < kTownFigureWidth; ++x) {
            uint32_t out = small.At(x, y);
            if (out >> 24 == 0) {
                bool edge = false;
                const int32_t dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    const int32_t nx = static_cast<int32_t>(x) + dx[k], ny = static_cast<int32_t>(y) + dy[k];
                    if (nx >= 0 && ny >= 0 && nx < static_cast<int32_t>(kTownFigureWidth) && ny < static_cast<int32_t>(kTownFigureHeight) &&
                        small.At(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny)) >> 24 != 0)
                        edge = true;
                }
                // The shadow stays soft: only the figure's own pixels get the outline.
                const uint32_t under = big.At(x * kScale + kScale / 2, y * kScale + kScale / 2);
                if (edge) out = kOutline;
                else if (under >> 24 != 0) out = Argb(90, 0, 0, 0);
            }
            sheet.At(ox + x, oy + y) = out;
        }
}

}  // namespace townfig

double TownFacingAngle(int32_t facing) {
    static constexpr double kAngles[townfig::kFacings] = {90, 110, 70, 50, 0, -35, -80, -90, -125, -140, 180, 140};
    return kAngles[static_cast<std::size_t>(facing) % townfig::kFacings];
}

Image DrawTownFigureSheet(TownLook look) {
    Image sheet(kTownFigureWidth * kTownFigureFrames * 2, kTownFigureHeight * townfig::kFacings, 0);
    for (uint32_t d = 0; d < townfig::kFacings; ++d)
        for (uint32_t action = 0; action < 2; ++action)
            for (uint32_t f = 0; f < kTownFigureFrames; ++f) {
                Image big(kTownFigureWidth * townfig::kScale, kTownFigureHeight * townfig::kScale, 0);
                townfig::DrawFigure(big, look, TownFacingAngle(static_cast<int32_t>(d)), f, action == 1);
                townfig::Reduce(big, sheet, (action * kTownFigureFrames + f) * kTownFigureWidth, d * kTownFigureHeight);
            }
    return sheet;
}

std::vector<uint8_t> BuildTownFigureRecord() {
    std::vector<std::vector<std::vector<AnimeRecordFrame>>> rows(4, std::vector<std::vector<AnimeRecordFrame>>(townfig::kFacings));
    for (uint32_t r = 0; r < 4; ++r) {
        const uint32_t action = r == 3 ? 1 : 0;
        const uint32_t ms = r == 3 ? kTownWorkFrameMs : kTownWalkFrameMs;
        for (uint32_t d = 0; d < townfig::kFacings; ++d)
            for (uint32_t f = 0; f < kTownFigureFrames; ++f)
                rows[r][d].push_back({(f + 1) * ms, static_cast<int16_t>((action * kTownFigureFrames + f) * kTownFigureWidth),
                                      static_cast<int16_t>(d * kTownFigureHeight), static_cast<uint16_t>(kTownFigureWidth),
                                      static_cast<uint16_t>(kTownFigureHeight), kTownFigureFootX, kTownFigureFootY});
    }
    return BuildAnimeRecord(rows);
}

void AddTownFigureSheets(std::vector<Image>& sheets, std::vector<EffectTableEntry>& entries) {
    if (sheets.size() != static_cast<std::size_t>(efxa::kTownFirstSheet)) {
        std::fprintf(stderr, "the town's figure sheets must be sheets %d-%d, not from %zu\n", efxa::kTownFirstSheet,
                     efxa::kTownFirstSheet + efxa::kTownSheetCount - 1, sheets.size());
        std::abort();
    }
    const std::vector<uint8_t> record = BuildTownFigureRecord();
    for (int32_t k = 0; k < kTownLookCount; ++k) {
        EffectTableEntry e;
        e.mode = 0;
        e.kind = 0;
        e.sheet = static_cast<int32_t>(sheets.size());
        e.loop = false;
        e.op = 0;
        e.track = record;
        e.type = efxa::kSheetFramesEntry;
        entries.push_back(std::move(e));
        sheets.push_back(DrawTownFigureSheet(static_cast<TownLook>(k)));
    }
}

}  // namespace restools
