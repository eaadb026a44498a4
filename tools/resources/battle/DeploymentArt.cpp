#include "tools/resources/battle/DeploymentArt.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {

using namespace battleart;

// The sides' hues (the player's holdings blue, the other side's red) and the no-side grey.
constexpr uint32_t kOwnHue = Argb(255, 56, 104, 196), kOtherHue = Argb(255, 188, 52, 44);
constexpr uint32_t kNoSideHue = Argb(255, 128, 124, 116);

SampleImageSet NewSet(uint32_t id, uint32_t first, uint32_t last) {
    SampleImageSet s;
    s.setId = id;
    s.firstImageId = first;
    s.pictures.assign(last - first + 1, Image(1, 1, 0));
    return s;
}

void PutAll(SampleImageSet& s, uint32_t first, const std::vector<Image>& parts) {
    for (std::size_t k = 0; k < parts.size(); ++k) battleart::Put(s, first + static_cast<uint32_t>(k), parts[k]);
}

// ---- emblems: drawn light on a dark ground, centred on (cx, cy), about 2 x r across ----

// A keep: a stone tower with three merlons and a dark gate.
void KeepEmblem(Image& img, double cx, double cy, double r, uint32_t c) {
    const int32_t x = static_cast<int32_t>(cx - r * 0.6), y = static_cast<int32_t>(cy - r * 0.45);
    const int32_t w = static_cast<int32_t>(r * 1.2) + 1, h = static_cast<int32_t>(r * 1.3);
    Rect(img, x, y, w, h, c);
    const int32_t m = std::max(2, w / 5);
    for (int32_t k = 0; k < 3; ++k) Rect(img, x + k * (w - m) / 2, y - m, m, m, c);
    Rect(img, x + w / 2 - m / 2, y + h - m * 2, m, m * 2, kInk);
}

// A watchtower: a roofed box on two long legs.
void WatchtowerEmblem(Image& img, double cx, double cy, double r, uint32_t c) {
    Line(img, cx - r * 0.45, cy - r * 0.1, cx - r * 0.6, cy + r * 0.9, std::max(1.5, r * 0.16), c);
    Line(img, cx + r * 0.45, cy - r * 0.1, cx + r * 0.6, cy + r * 0.9, std::max(1.5, r * 0.16), c);
    Line(img, cx - r * 0.5, cy + r * 0.45, cx + r * 0.5, cy + r * 0.45, std::max(1.0, r * 0.1), c);
    Rect(img, static_cast<int32_t>(cx - r * 0.55), static_cast<int32_t>(cy - r * 0.5), static_cast<int32_t>(r * 1.1) + 1,
         static_cast<int32_t>(r * 0.45) + 1, c);
    for (int32_t j = 0; j < static_cast<int32_t>(r * 0.4) + 1; ++j) {
        const double half = r * 0.75 * (j + 1) / (r * 0.4 + 1);
        Rect(img, static_cast<int32_t>(cx - half), static_cast<int32_t>(cy - r * 0.9) + j, static_cast<int32_t>(2 * half) + 1, 1, c);
    }
}

// A storehouse: a gabled roof over a wide hall with two bales before it.
void StorehouseEmblem(Image& img, double cx, double cy, double r, uint32_t c) {
    const int32_t rows = static_cast<int32_t>(r * 0.5) + 1;
    for (int32_t j = 0; j < rows; ++j) {
        const double half = r * 0.95 * (j + 1) / rows;
        Rect(img, static_cast<int32_t>(cx - half), static_cast<int32_t>(cy - r * 0.8) + j, static_cast<int32_t>(2 * half) + 1, 1, c);
    }
    Rect(img, static_cast<int32_t>(cx - r * 0.75), static_cast<int32_t>(cy - r * 0.3), static_cast<int32_t>(r * 1.5) + 1,
         static_cast<int32_t>(r * 0.75), c);
    Rect(img, static_cast<int32_t>(cx - r * 0.15), static_cast<int32_t>(cy), static_cast<int32_t>(r * 0.3) + 1,
         static_cast<int32_t>(r * 0.45), kInk);
    Ellipse(img, cx - r * 0.55, cy + r * 0.7, r * 0.28, r * 0.22, c);
    Ellipse(img, cx + r * 0.55, cy + r * 0.7, r * 0.28, r * 0.22, c);
}

// A battery: a gun barrel on a wheeled carriage.
void BatteryEmblem(Image& img, double cx, double cy, double r, uint32_t c) {
    Line(img, cx - r * 0.7, cy + r * 0.15, cx + r * 0.8, cy - r * 0.45, std::max(2.0, r * 0.34), c);
    Rect(img, static_cast<int32_t>(cx - r * 0.7), static_cast<int32_t>(cy + r * 0.2), static_cast<int32_t>(r * 1.2) + 1,
         static_cast<int32_t>(r * 0.22) + 1, c);
    Ellipse(img, cx - r * 0.35, cy + r * 0.62, r * 0.3, r * 0.3, c);
    Ellipse(img, cx - r * 0.35, cy + r * 0.62, r * 0.1, r * 0.1, kInk);
    Ellipse(img, cx + r * 0.9, cy - r * 0.58, r * 0.12, r * 0.12, kInk);
}

// A camp: a tent under a banner in the side's colour.
void CampEmblem(Image& img, double cx, double cy, double r, uint32_t c, uint32_t hue) {
    const int32_t rows = static_cast<int32_t>(r * 1.0) + 1;
    for (int32_t j = 0; j < rows; ++j) {
        const double half = r * 0.9 * (j + 1) / rows;
        Rect(img, static_cast<int32_t>(cx - half), static_cast<int32_t>(cy - r * 0.2) + j, static_cast<int32_t>(2 * half) + 1, 1, c);
    }
    Line(img, cx, cy - r * 0.2, cx, cy + r * 0.8, std::max(1.0, r * 0.12), kInk);
    Line(img, cx, cy - r * 0.95, cx, cy - r * 0.2, std::max(1.0, r * 0.1), c);
    Rect(img, static_cast<int32_t>(cx) + 1, static_cast<int32_t>(cy - r * 0.95), static_cast<int32_t>(r * 0.7) + 1,
         static_cast<int32_t>(r * 0.38) + 1, hue);
}

// A ruin: a broken grey tower with a crack.
void RuinEmblem(Image& img, double cx, double cy, double r, uint32_t c) {
    const int32_t x = static_cast<int32_t>(cx - r * 0.6), y = static_cast<int32_t>(cy - r * 0.3);
    Rect(img, x, y, static_cast<int32_t>(r * 1.2) + 1, static_cast<int32_t>(r * 1.1), c);
    for (int32_t k = 0; k < static_cast<int32_t>(r * 0.6); ++k) Rect(img, x + static_cast<int32_t>(r * 0.6) + k, y - k / 2, 1, k / 2 + 1, 0);
    Rect(img, x, y - static_cast<int32_t>(r * 0.5), static_cast<int32_t>(r * 0.4) + 1, static_cast<int32_t>(r * 0.5), c);
    Line(img, cx - r * 0.1, cy - r * 0.2, cx + r * 0.2, cy + r * 0.6, std::max(1.0, r * 0.1), kInk);
}

enum class Emblem { Keep, Watchtower, Storehouse, Battery, Camp, Ruin };

void DrawEmblem(Image& img, Emblem e, double cx, double cy, double r, uint32_t c, uint32_t hue) {
    switch (e) {
        case Emblem::Keep: KeepEmblem(img, cx, cy, r, c); break;
        case Emblem::Watchtower: WatchtowerEmblem(img, cx, cy, r, c); break;
        case Emblem::Storehouse: StorehouseEmblem(img, cx, cy, r, c); break;
        case Emblem::Battery: BatteryEmblem(img, cx, cy, r, c); break;
        case Emblem::Camp: CampEmblem(img, cx, cy, r, c, hue); break;
        case Emblem::Ruin: RuinEmblem(img, cx, cy, r, c); break;
    }
}

// A legend icon (32 x 32): the emblem light on a disc of the side's colour in a dark ring.
Image LegendIcon(Emblem e, uint32_t hue) {
    Image img(32, 32, 0);
    Ellipse(img, 16, 16, 15.5, 15.5, kInk);
    Ellipse(img, 16, 16, 14, 14, Shade(hue, 150));
    Ellipse(img, 16, 16, 12, 12, Shade(hue, 110));
    DrawEmblem(img, e, 16, 17, 9, kLight, e == Emblem::Camp ? Shade(hue, 330) : hue);
    return img;
}

// A camp's or the no-side position's marker image (32 x 32): the emblem alone, outlined.
Image MarkerIcon(Emblem e, uint32_t hue) {
    Image img(32, 32, 0);
    Ellipse(img, 16, 16, 13, 13, Argb(150, 16, 14, 12));
    DrawEmblem(img, e, 16, 17, 10, kLight, hue);
    return img;
}

// A stronghold's marker image (72 x 38, the marker's information strip): a dark band behind
// the gauge, the kind's emblem at its left, a line in the side's colour below.
Image MarkerStrip(Emblem e, uint32_t hue) {
    Image img(kDeployStripW, kDeployStripH, 0);
    Rect(img, 0, 4, kDeployStripW, 26, Argb(176, 16, 14, 12));
    Rect(img, 0, 30, kDeployStripW, 2, hue);
    Ellipse(img, 7, 16, 7, 7, Shade(hue, 150));
    DrawEmblem(img, e, 7, 16.5, 5, kLight, hue);
    return img;
}

// A marker frame (72 x 64): a rounded ring in the side's colour around a faint wash (so a
// pointer anywhere inside finds the marker). look 1 hovered: a gold ring and a brighter
// wash. shape: 0 a camp, 1 a post (square corners with merlons), 2 a keep (cut corners),
// 3 no side. big: a ring doubled (the large forts; the no-side one on a small fort's
// ground). pennant: 0 none, 1 at the top left, 2 at the top right.
Image MarkerFrame(uint32_t hue, int look, int shape, bool big, int pennant) {
    Image img(kDeployMarkerW, kDeployMarkerH, 0);
    const int32_t w = kDeployMarkerW, h = kDeployMarkerH;
    const int32_t cut = shape == 1 ? 0 : shape == 2 ? 10 : 14;
    auto inside = [&](int32_t x, int32_t y, int32_t inset) {
        const int32_t x0 = inset, y0 = inset, x1 = w - 1 - inset, y1 = h - 1 - inset;
        if (x < x0 || y < y0 || x > x1 || y > y1) return false;
        const int32_t c = std::max(0, cut - inset / 2);
        const int32_t dx = std::min(x - x0, x1 - x), dy = std::min(y - y0, y1 - y);
        if (shape == 2) return dx + dy >= c;  // cut corners
        if (c > 0 && dx < c && dy < c) {      // rounded corners
            const double ex = c - dx - 0.5, ey = c - dy - 0.5;
            return ex * ex + ey * ey <= c * c;
        }
        return true;
    };
    const uint32_t ring = look == 1 ? kGold : hue;
    const uint32_t wash = look == 1 ? Argb(72, 255, 240, 200) : Argb(36, 255, 255, 255);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t at = shape == 1 ? 4 : 0;  // posts: merlons stand above the ring
            if (!inside(x, y - at / 2, at / 2)) continue;
            uint32_t c = wash;
            if (!inside(x, y - at / 2, at / 2 + 1)) c = kInk;
            else if (!inside(x, y - at / 2, at / 2 + 4)) c = ring;
            else if (!inside(x, y - at / 2, at / 2 + 5)) c = kInk;
            else if (big && !inside(x, y - at / 2, at / 2 + 7)) c = Shade(ring, 200);
            else if (big && !inside(x, y - at / 2, at / 2 + 8)) c = kInk;
            Plot(img, x, y, c);
        }
    if (shape == 1)
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t mx = 10 + k * 16;
            Rect(img, mx, 0, 8, 5, kInk);
            Rect(img, mx + 1, 1, 6, 4, ring);
        }
    if (pennant) {
        const bool left = pennant == 1;
        const int32_t px = left ? 6 : w - 7;
        Rect(img, px, 0, 2, 18, kInk);
        for (int32_t j = 0; j < 10; ++j) {
            const int32_t len = 14 - j * 14 / 10;
            Rect(img, left ? px + 2 : px - len, 1 + j, len, 1, look == 1 ? kGold : hue);
        }
    }
    if (look == 1) Box(img, 0, 0, w, h, 1, Argb(96, 255, 230, 160));  // the hover's glow edge
    return img;
}

// A bar of the gauge (38 x 10): the colour lit at the top, darker below, an ink rim.
Image GaugeBar(uint32_t colour) {
    Image img(38, 10, 0);
    for (int32_t y = 0; y < 10; ++y) Rect(img, 0, y, 38, 1, Shade(colour, 330 - 24 * y));
    Rect(img, 0, 9, 38, 1, Shade(colour, 90));
    return img;
}

// The gauge's background (60 x 20): a dark plate with a sunken slot where the bar fills.
Image GaugeBack() {
    Image img(60, 20, 0);
    Rect(img, 0, 0, 60, 20, Argb(220, 28, 24, 20));
    Box(img, 0, 0, 60, 20, 1, kInk);
    Rect(img, 1, 1, 58, 1, Argb(255, 90, 80, 64));
    Rect(img, 10, 4, 40, 12, kInk);
    Rect(img, 11, 5, 38, 10, Argb(255, 52, 46, 40));
    return img;
}

// The gauge's digits (80 x 14): 0-9 in cells of 8 x 14, light with a dark outline.
Image GaugeDigits() {
    Image img(80, 14, 0);
    for (uint32_t d = 0; d < 10; ++d) {
        Image cell(8, 14, 0);
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                if (dx || dy) DrawSampleNumber(cell, d, static_cast<uint32_t>(4 + dx), static_cast<uint32_t>(7 + dy), 5, 10, kInk);
        DrawSampleNumber(cell, d, 4, 7, 5, 10, kLight);
        for (uint32_t y = 0; y < 14; ++y)
            for (uint32_t x = 0; x < 8; ++x) img.At(8 * d + x, y) = cell.At(x, y);
    }
    return img;
}

// The extra legend line (160 x 32): two arrows meeting on a fort, and "援軍".
Image ExtraLegend(const WordPainter& painter) {
    Image img(160, 32, 0);
    Rect(img, 0, 2, 160, 28, Argb(200, 24, 20, 16));
    Box(img, 0, 2, 160, 28, 1, Shade(kGold, 180));
    Ellipse(img, 16, 16, 11, 11, Shade(kOwnHue, 150));
    KeepEmblem(img, 16, 17, 7, kLight);
    Line(img, 34, 8, 46, 16, 2, kGold);
    Line(img, 34, 24, 46, 16, 2, kGold);
    Line(img, 28, 16, 46, 16, 2, kGold);
    battleart::SmallWord(img, painter, "\x89\x87\x8c\x52", 56, 6, 96, 20, kLight);  // 援軍
    return img;
}

}  // namespace

void AddDeploymentImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    // Set 189: the map frame round the overview (520 x 362 round a 512 x 354 picture: its
    // outer four pixels show), nine parts of 16-pixel corners.
    {
        Image p(48, 48, Argb(255, 28, 24, 20));
        Box(p, 0, 0, 48, 48, 1, kInk);
        Box(p, 1, 1, 46, 46, 2, kGold);
        Box(p, 3, 3, 42, 42, 1, kInk);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{44, 0}, std::pair{0, 44}, std::pair{44, 44}}) Rect(p, x, y, 4, 4, kLight);
        SampleImageSet s = NewSet(kDeployMapFrameSet, kDeployMapFrameFirst, kDeployMapFrameFirst + 8);
        PutAll(s, kDeployMapFrameFirst, SliceNine(p, 16, 16, 16, 16));
        sets.push_back(std::move(s));
    }
    // Sets 190 and 191: a unit row's frame (three parts, composed at 210 x 36): the player's
    // own groups on slate blue, a reinforcement on moss green.
    for (const auto& [set, first, hue] : {std::tuple{kDeployRowFrameSet, kDeployRowFrameFirst, Argb(255, 52, 64, 88)},
                                         std::tuple{kDeployReinforcementRowSet, kDeployReinforcementRowFirst, Argb(255, 56, 74, 48)}}) {
        Image p(36, 36, 0);
        Rect(p, 1, 1, 34, 34, hue);
        Rect(p, 2, 2, 32, 2, Shade(hue, 330));
        Rect(p, 2, 32, 32, 2, Shade(hue, 120));
        Box(p, 0, 0, 36, 36, 1, kInk);
        Rect(p, 0, 0, 2, 2, 0);
        Rect(p, 34, 0, 2, 2, 0);
        Rect(p, 0, 34, 2, 2, 0);
        Rect(p, 34, 34, 2, 2, 0);
        SampleImageSet s = NewSet(set, first, first + 2);
        PutAll(s, first, SliceThree(p, 12, 24));
        sets.push_back(std::move(s));
    }
    // Sets 192 and 193: a position panel's frame, normal (a steel rim) and hovered (a gold
    // rim, lighter inside), nine parts of 10-pixel corners.
    for (const auto& [set, first, rim, fill] :
         {std::tuple{kDeployPanelFrameSet, kDeployPanelFrameFirst, Argb(255, 120, 130, 150), Argb(200, 20, 22, 28)},
          std::tuple{kDeployHoveredPanelSet, kDeployHoveredPanelFirst, kGold, Argb(215, 52, 46, 30)}}) {
        Image p(30, 30, fill);
        Box(p, 0, 0, 30, 30, 1, kInk);
        Box(p, 1, 1, 28, 28, 2, rim);
        Box(p, 3, 3, 24, 24, 1, Argb(160, 0, 0, 0));
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{29, 0}, std::pair{0, 29}, std::pair{29, 29}}) Rect(p, x, y, 1, 1, 0);
        SampleImageSet s = NewSet(set, first, first + 8);
        PutAll(s, first, SliceNine(p, 10, 10, 10, 10));
        sets.push_back(std::move(s));
    }
    // Set 194. 3485, 3486 and 3514-3516 are spare (1 x 1).
    SampleImageSet s = NewSet(kDeployPictureSet, kDeployPictureFirst, kDeployPictureLast);
    battleart::Put(s, kDeployKeepBar, GaugeBar(Argb(255, 214, 150, 48)));
    battleart::Put(s, kDeployPostBar, GaugeBar(Argb(255, 72, 168, 80)));
    battleart::Put(s, kDeployGaugeBack, GaugeBack());
    battleart::Put(s, kDeployDigits, GaugeDigits());
    // The legend's icons and the markers' images, each the player's side (+0) and the
    // other's (+1): a watchtower 3489 / 3491 (kind 6), a battery 3493 / 3495 (kind 8), a
    // storehouse 3497 / 3499 (kind 7), a keep 3501 (kinds 0-5), the own camp's legend icon
    // 3503, the camps' marker images 3505 and the no-side marker image 3507 (kind 9).
    const uint32_t hues[2] = {kOwnHue, kOtherHue};
    for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t hue = hues[side];
        battleart::Put(s, 3489 + side, LegendIcon(Emblem::Watchtower, hue));
        battleart::Put(s, 3491 + side, MarkerStrip(Emblem::Watchtower, hue));
        battleart::Put(s, 3493 + side, LegendIcon(Emblem::Battery, hue));
        battleart::Put(s, 3495 + side, MarkerStrip(Emblem::Battery, hue));
        battleart::Put(s, 3497 + side, LegendIcon(Emblem::Storehouse, hue));
        battleart::Put(s, 3499 + side, MarkerStrip(Emblem::Storehouse, hue));
        battleart::Put(s, 3501 + side, MarkerStrip(Emblem::Keep, hue));
        battleart::Put(s, 3503 + side, LegendIcon(Emblem::Camp, hue));
        battleart::Put(s, 3505 + side, MarkerIcon(Emblem::Camp, hue));
    }
    battleart::Put(s, 3507, MarkerIcon(Emblem::Ruin, kNoSideHue));
    // The marker frames. Camps: the pennant on the left (the marker in the lower left or
    // upper right quarter of the picture) or on the right; own normal and hovered, other.
    for (int32_t k = 0; k < 2; ++k) {
        const int pennant = k == 0 ? 1 : 2;
        battleart::Put(s, 3508 + 3 * k, MarkerFrame(kOwnHue, 1, 0, false, pennant));
        battleart::Put(s, 3509 + 3 * k, MarkerFrame(kOwnHue, 0, 0, false, pennant));
        battleart::Put(s, 3510 + 3 * k, MarkerFrame(kOtherHue, 0, 0, false, pennant));
    }
    // No side (kind 9): 3517, and 3518 on a small fort's ground.
    battleart::Put(s, 3517, MarkerFrame(kNoSideHue, 0, 3, false, 0));
    battleart::Put(s, 3518, MarkerFrame(kNoSideHue, 0, 3, true, 0));
    // Posts (kinds 6-8): hovered, normal, the other side's; 3522-3524 the same on a large fort.
    for (int32_t k = 0; k < 2; ++k) {
        const bool big = k == 1;
        battleart::Put(s, 3519 + 3 * k, MarkerFrame(kOwnHue, 1, 1, big, 0));
        battleart::Put(s, 3520 + 3 * k, MarkerFrame(kOwnHue, 0, 1, big, 0));
        battleart::Put(s, 3521 + 3 * k, MarkerFrame(kOtherHue, 0, 1, big, 0));
    }
    // Keeps (kinds 0-5): hovered, normal, the other side's.
    battleart::Put(s, 3525, MarkerFrame(kOwnHue, 1, 2, false, 0));
    battleart::Put(s, 3526, MarkerFrame(kOwnHue, 0, 2, false, 0));
    battleart::Put(s, 3527, MarkerFrame(kOtherHue, 0, 2, false, 0));
    battleart::Put(s, kDeployExtraLegend, ExtraLegend(painter));
    sets.push_back(std::move(s));
}

}  // namespace restools
