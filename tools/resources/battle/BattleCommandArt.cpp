// The battle command windows' pictures, drawn with the battle windows' inks: dark plates
// with a gold edge, the player's side in blue and the other side in red, plans each in a
// hue of its own.
#include "tools/resources/battle/BattleCommandArt.h"

#include <algorithm>
#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::ButtonPlate;
using battleart::Ellipse;
using battleart::FindSet;
using battleart::Line;
using battleart::Plot;
using battleart::Put;
using battleart::Rect;
using battleart::Shade;
using battleart::SmallWord;
using battleart::kGold;
using battleart::kInk;
using battleart::kLight;

constexpr uint32_t kCmdPlate = Argb(236, 28, 24, 20);
constexpr uint32_t kCmdWell = Argb(255, 12, 10, 8);
constexpr uint32_t kCmdGrey = Argb(255, 150, 150, 146);
constexpr uint32_t kVermilion = Argb(235, 214, 56, 36);
constexpr double kPi = 3.14159265358979;

// Shift-JIS words.
constexpr const char* kWordPlan = "\x94\xe9\x8d\xf4";        // 秘策
constexpr const char* kWordNone = "\x82\xc8\x82\xb5";        // なし
constexpr const char* kWordActivated = "\x94\xad\x93\xae";   // 発動
constexpr const char* kWordDelegation = "\x88\xcf\x94\x43";  // 委任
constexpr const char* kWordDisplay = "\x95\x5c\x8e\xa6";     // 表示

int32_t I(uint32_t v) { return static_cast<int32_t>(v); }

// Widens a set's run to cover first..last; new ids get clear 1 x 1 pictures.
void Widen(SampleImageSet& s, uint32_t first, uint32_t last) {
    if (s.pictures.empty()) {
        s.firstImageId = first;
        s.pictures.assign(last - first + 1, Image(1, 1, 0));
        return;
    }
    if (first < s.firstImageId) {
        s.pictures.insert(s.pictures.begin(), s.firstImageId - first, Image(1, 1, 0));
        s.firstImageId = first;
    }
    if (last >= s.firstImageId + s.pictures.size()) s.pictures.resize(last - s.firstImageId + 1, Image(1, 1, 0));
}

// The picture in grey, dimmed (a disabled look).
Image Greyed(Image img) {
    for (uint32_t& p : img.pixels) {
        const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        const uint32_t l = (r * 30 + g * 59 + b * 11) / 100 * 3 / 5 + 24;
        p = (p & 0xFF000000u) | l << 16 | l << 8 | l;
    }
    return img;
}

// Copies src over dst at (x, y), blended by src's alpha.
void Stamp(Image& dst, const Image& src, int32_t x, int32_t y) {
    for (uint32_t j = 0; j < src.height; ++j)
        for (uint32_t i = 0; i < src.width; ++i) Plot(dst, x + I(i), y + I(j), src.At(i, j));
}

// A ring between radii r0 and r1.
void Ring(Image& img, double cx, double cy, double r0, double r1, uint32_t c) {
    for (int32_t y = static_cast<int32_t>(cy - r1 - 1); y <= static_cast<int32_t>(cy + r1 + 1); ++y)
        for (int32_t x = static_cast<int32_t>(cx - r1 - 1); x <= static_cast<int32_t>(cx + r1 + 1); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= r0 && d <= r1) Plot(img, x, y, c);
        }
}

// The hue of plan index 0-14 (kinds 10-19, then 30-34), around the colour wheel.
uint32_t PlanHue(int32_t index) {
    const double h = std::fmod(index * 7.0 / 15.0, 1.0) * 6.0;
    const double f = h - std::floor(h);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = 1, g = f; break;
        case 1: r = 1 - f, g = 1; break;
        case 2: g = 1, b = f; break;
        case 3: g = 1 - f, b = 1; break;
        case 4: r = f, b = 1; break;
        default: r = 1, b = 1 - f; break;
    }
    const auto ch = [](double v) { return static_cast<uint32_t>(60 + v * 150); };
    return Argb(255, ch(r), ch(g), ch(b));
}

int32_t PlanIndexOfKind(int32_t kind) { return kind < 30 ? kind - 10 : kind - 20; }
int32_t PlanKindOfIndex(int32_t index) { return index < 10 ? 10 + index : 20 + index; }

// A plan's emblem: a wheel of 3 to 7 spokes (more for later plans) in a ring, a diamond
// behind it for kinds 30 and on.
void PlanEmblem(Image& img, int32_t index, double cx, double cy, double r, uint32_t ink, uint32_t face) {
    if (index >= 10) {
        for (int32_t k = 0; k < 4; ++k) {
            const double a = k * kPi / 2, b = a + kPi / 2;
            Line(img, cx + r * 1.08 * std::cos(a), cy + r * 1.08 * std::sin(a), cx + r * 1.08 * std::cos(b),
                 cy + r * 1.08 * std::sin(b), std::max(2.0, r / 7), face);
        }
    }
    Ring(img, cx, cy, r * 0.78, r * 0.95, face);
    const int32_t spokes = 3 + index % 5;
    for (int32_t k = 0; k < spokes; ++k) {
        const double a = -kPi / 2 + k * 2 * kPi / spokes;
        Line(img, cx, cy, cx + r * 0.72 * std::cos(a), cy + r * 0.72 * std::sin(a), std::max(1.5, r / 8), face);
    }
    Ellipse(img, cx, cy, r * 0.24, r * 0.24, face);
    Ellipse(img, cx, cy, r * 0.12, r * 0.12, ink);
    if (index >= 5 && index < 10) Ring(img, cx, cy, r * 0.38, r * 0.46, face);
}

// ---- plan buttons ----
// A plan button of kind index `index` in one look (0 normal, 1 hovered, 2 pressed, 3
// disabled): a plate in the plan's hue inside a gold frame, its emblem on a dark seal, the
// word "秘策" and the kind's number on the foot.
Image PlanButton(const WordPainter& painter, int32_t index, int look) {
    if (look == 3) return Greyed(PlanButton(painter, index, 0));
    const int32_t w = I(kPlanButtonW), h = I(kPlanButtonH);
    Image img(kPlanButtonW, kPlanButtonH, 0);
    const uint32_t hue = PlanHue(index);
    const int32_t lift = look == 1 ? 40 : look == 2 ? -50 : 0;
    for (int32_t y = 1; y < h - 1; ++y) Rect(img, 1, y, w - 2, 1, Shade(hue, 150 + lift - y * 70 / h));
    Box(img, 0, 0, w, h, 1, kInk);
    Box(img, 3, 3, w - 6, h - 6, look == 1 ? 2 : 1, look == 1 ? Shade(kGold, 300) : kGold);
    Rect(img, 4, 4, w - 8, 1, look == 2 ? Shade(hue, 50) : Shade(hue, 320));
    const int32_t dy = look == 2 ? 1 : 0;
    Ellipse(img, 60, 42 + dy, 31, 31, kInk);
    Ellipse(img, 60, 42 + dy, 29, 29, Shade(hue, 60));
    PlanEmblem(img, index, 60, 42 + dy, 27, kInk, look == 1 ? Shade(kGold, 310) : kGold);
    Rect(img, 8, 80 + dy, w - 16, 20, Argb(220, 16, 12, 10));
    Box(img, 8, 80 + dy, w - 16, 20, 1, Shade(kGold, 150));
    SmallWord(img, painter, kWordPlan, 12, 82 + dy, 56, 16, kLight);
    DrawSampleNumber(img, static_cast<uint32_t>(PlanKindOfIndex(index)), 92, static_cast<uint32_t>(90 + dy), 8, 12,
                     kGold);
    return img;
}

// The full window's plan button without a plan: a dim plate, an empty dashed ring, "なし".
Image PlanButtonNone(const WordPainter& painter) {
    const int32_t w = I(kPlanButtonW), h = I(kPlanButtonH);
    Image img(kPlanButtonW, kPlanButtonH, 0);
    Rect(img, 1, 1, w - 2, h - 2, Argb(255, 52, 48, 44));
    Box(img, 0, 0, w, h, 1, kInk);
    Box(img, 3, 3, w - 6, h - 6, 1, Shade(kCmdGrey, 140));
    Ellipse(img, 60, 42, 29, 29, Argb(255, 36, 32, 28));
    for (int32_t k = 0; k < 12; ++k) {
        const double a = k * kPi / 6, b = a + kPi / 10;
        Line(img, 60 + 25 * std::cos(a), 42 + 25 * std::sin(a), 60 + 25 * std::cos(b), 42 + 25 * std::sin(b), 2,
             Shade(kCmdGrey, 200));
    }
    Rect(img, 8, 80, w - 16, 20, Argb(220, 16, 12, 10));
    SmallWord(img, painter, kWordNone, 12, 82, w - 24, 16, kCmdGrey);
    if (!painter) Line(img, 44, 90, 76, 90, 2, kCmdGrey);
    return img;
}

// The compact window's plan button (the other side's plan, kept hidden): a red plate with a
// closed seal and "秘策".
Image CompactPlanButton(const WordPainter& painter) {
    const int32_t w = I(kCompactPlanButtonW), h = I(kCompactPlanButtonH);
    Image img(kCompactPlanButtonW, kCompactPlanButtonH, 0);
    const uint32_t side = BattleGroupColour(2);
    for (int32_t y = 1; y < h - 1; ++y) Rect(img, 1, y, w - 2, 1, Shade(side, 110 - y * 50 / h));
    Box(img, 0, 0, w, h, 1, kInk);
    Box(img, 3, 3, w - 6, h - 6, 1, kGold);
    Ellipse(img, 46, 33, 22, 22, kInk);
    Ellipse(img, 46, 33, 20, 20, Shade(side, 60));
    Ring(img, 46, 33, 14, 18, kGold);
    Line(img, 34, 33, 58, 33, 3, kGold);
    Line(img, 46, 21, 46, 45, 3, kGold);
    Rect(img, 8, 60, w - 16, 18, Argb(220, 16, 12, 10));
    SmallWord(img, painter, kWordPlan, 12, 61, w - 24, 16, kLight);
    return img;
}

// The charge bar of a disabled plan button: the frame (a dark plate, an empty trough over
// the rows from 7 below the top to 7 above the bottom, tick marks every tenth) and the fill
// (the same plate with the trough lit amber), drawn over the frame row by row as the plan
// charges.
Image PlanCharge(const WordPainter& painter, uint32_t w, uint32_t h, bool fill) {
    Image img(w, h, 0);
    const int32_t W = I(w), H = I(h), t = kPlanChargeInset;
    Rect(img, 1, 1, W - 2, H - 2, Argb(255, 40, 36, 32));
    Box(img, 0, 0, W, H, 1, kInk);
    Rect(img, t, t, W - 2 * t, H - 2 * t, kCmdWell);
    Box(img, t - 1, t - 1, W - 2 * t + 2, H - 2 * t + 2, 1, Shade(kGold, 130));
    if (fill)
        for (int32_t y = t; y < H - t; ++y)
            Rect(img, t, y, W - 2 * t, 1, Mix(Argb(255, 250, 212, 96), Argb(255, 196, 104, 24), static_cast<uint32_t>(y - t),
                                              static_cast<uint32_t>(H - 2 * t)));
    for (int32_t k = 1; k < 10; ++k) {
        const int32_t y = t + (H - 2 * t) * k / 10;
        Rect(img, t, y, 5, 1, fill ? Argb(255, 120, 70, 20) : Shade(kCmdGrey, 120));
        Rect(img, W - t - 5, y, 5, 1, fill ? Argb(255, 120, 70, 20) : Shade(kCmdGrey, 120));
    }
    SmallWord(img, painter, kWordPlan, t + 6, H / 2 - 9, W - 2 * t - 12, 18, fill ? kLight : Shade(kCmdGrey, 160));
    return img;
}

// The plan marker strip: 15 frames stacked, frame k a vermilion stamp over plan k's hue with
// its emblem and "発動" on its foot.
Image PlanMarkerStrip(const WordPainter& painter, uint32_t w, uint32_t fh) {
    Image img(w, fh * kPlanMarkerFrames, 0);
    for (uint32_t k = 0; k < kPlanMarkerFrames; ++k) {
        Image f(w, fh, 0);
        const double cx = w / 2.0, cy = fh / 2.0 - fh * 0.06, r = std::min<double>(w, fh) * 0.42;
        Ring(f, cx, cy, r - 4, r, kVermilion);
        Ring(f, cx, cy, r - 8, r - 6, kVermilion);
        Ellipse(f, cx, cy, r - 9, r - 9, (PlanHue(I(k)) & 0x00FFFFFFu) | 0xA0000000u);
        PlanEmblem(f, I(k), cx, cy, r * 0.62, Argb(255, 120, 20, 10), kVermilion);
        const int32_t bh = I(fh) / 5, by = I(fh) - bh - 1;
        Rect(f, I(w) / 6, by, I(w) * 2 / 3, bh, kVermilion);
        Box(f, I(w) / 6, by, I(w) * 2 / 3, bh, 1, Argb(255, 110, 16, 8));
        SmallWord(f, painter, kWordActivated, I(w) / 6 + 2, by + 1, I(w) * 2 / 3 - 4, bh - 2, kLight);
        if (!painter) Rect(f, I(w) / 4, by + bh / 2 - 1, I(w) / 2, 2, kLight);
        Stamp(img, f, 0, I(k * fh));
    }
    return img;
}

// The info panel's plan picture: a band in the plan's hue with its emblem at the left and
// its number at the right.
Image PlanPicture(int32_t index) {
    const int32_t w = I(kPlanPictureW), h = I(kPlanPictureH);
    Image img(kPlanPictureW, kPlanPictureH, 0);
    const uint32_t hue = PlanHue(index);
    for (int32_t x = 0; x < w; ++x) Rect(img, x, 1, 1, h - 2, Shade(hue, 170 - x * 110 / w));
    Box(img, 0, 0, w, h, 1, kInk);
    Rect(img, 1, 1, w - 2, 1, Shade(hue, 300));
    for (int32_t x = 34; x < w - 30; x += 12) Line(img, x, 6, x + 6, h / 2, 2, Shade(hue, 230)), Line(img, x + 6, h / 2, x, h - 6, 2, Shade(hue, 230));
    Ellipse(img, 15, h / 2.0, 12, 12, kInk);
    PlanEmblem(img, index, 15, h / 2.0, 11, kInk, kGold);
    DrawSampleNumber(img, static_cast<uint32_t>(PlanKindOfIndex(index)), static_cast<uint32_t>(w - 16),
                     static_cast<uint32_t>(h / 2), 8, 14, kLight);
    return img;
}
// ---- end of plan buttons ----

// ---- window backgrounds ----
// A command window's background: a dark plate with clipped corners and a gold edge, a band
// in the side's colour along the top, the plan button's socket, the trough of the six unit
// rows with a socket per row, the gauge's seat and the sockets of the buttons at the right.
// Positions are the window's (the picture starts `top` rows down the window).
Image CommandBackground(bool full) {
    const int32_t W = full ? kCommandFullW : kCommandCompactW, H = full ? kCommandFullH : kCommandCompactH;
    const int32_t top = full ? kCommandFullTop : kCommandCompactTop;
    const uint32_t side = BattleGroupColour(full ? 0 : 2);
    Image img(static_cast<uint32_t>(W), static_cast<uint32_t>(H), 0);
    Rect(img, 4, 0, W - 8, H, kCmdPlate);
    Rect(img, 0, 4, W, H - 8, kCmdPlate);
    for (int32_t y = H / 2; y < H - 4; ++y) Rect(img, 4, y, W - 8, 1, Argb(static_cast<uint32_t>(40 * (y - H / 2) / (H / 2)), 0, 0, 0));
    Box(img, 2, 2, W - 4, H - 4, 2, kGold);
    Rect(img, 6, 5, W - 12, 2, Shade(side, 220));
    const auto well = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t edge) {
        Rect(img, x, y - top, w, h, kCmdWell);
        Box(img, x, y - top, w, h, 1, edge);
    };
    // The plan button's socket, a pixel round its rectangle.
    if (full) well(2, 17, 124, 112, Shade(kGold, 200));
    else well(12, 2, 96, 84, Shade(kGold, 200));
    // The rows' trough and a socket per row (56 x 72 at x 58 n + x0).
    const int32_t x0 = full ? 118 : 102, y0 = full ? 19 : 4;
    well(x0 - 6, y0 + 1, 5 * 58 + 56 + 12, 76, Shade(kGold, 120));
    for (int32_t n = 0; n < 6; ++n) {
        Rect(img, x0 + 58 * n, y0 - top + 2, 56, 70, Argb(255, 30, 27, 24));
        Box(img, x0 + 58 * n, y0 - top + 2, 56, 70, 1, Shade(side, 110));
    }
    // The gauge's seat (340 x 24 at (31, 123) or (39, 79)).
    const int32_t gx = full ? 31 : 39, gy = full ? 123 : 79;
    well(gx - 3, gy - 3, 346, 30, Shade(kGold, 150));
    // The buttons' sockets: next army (and in the full window delegation and display style).
    const auto roundSocket = [&](int32_t x, int32_t y) {
        Ellipse(img, x + 20, y + 20 - top, 22, 22, Shade(kGold, 140));
        Ellipse(img, x + 20, y + 20 - top, 21, 21, kCmdWell);
    };
    roundSocket(full ? 480 : 455, 44);
    if (full) {
        roundSocket(470, 83);
        well(442, 124, 69, 44, Shade(kGold, 140));
        Line(img, x0 - 6, 86, 430, 86, 1, Shade(kGold, 110));
    }
    return img;
}
// ---- end of window backgrounds ----

// ---- command buttons ----
// A round button (40 x 40) in one of five looks: 0 normal, 1 hovered, 2 pressed, 3 pressed
// and hovered, 4 disabled; a pressed button is darker with a lit inner ring and its mark a
// pixel lower.
using MarkFn = void (*)(Image&, double cx, double cy, uint32_t colour, const WordPainter&);

Image RoundButton(int look, uint32_t accent, MarkFn mark, const WordPainter& painter) {
    if (look == 4) return Greyed(RoundButton(0, accent, mark, painter));
    Image img(kRoundButtonSide, kRoundButtonSide, 0);
    const bool down = look == 2 || look == 3, hover = look == 1 || look == 3;
    const uint32_t base = Shade(accent, down ? (hover ? 120 : 90) : hover ? 200 : 140);
    Ellipse(img, 20, 20, 19.5, 19.5, kInk);
    Ellipse(img, 20, 20, 18, 18, base);
    Ellipse(img, 20, 15, 13, 8, Shade(base, down ? 80 : 150));
    Ellipse(img, 20, 20, 11, 11, base);
    Ring(img, 20, 20, 16.5, 18, down ? Shade(kGold, 300) : hover ? kGold : Shade(kGold, 170));
    mark(img, 20, down ? 21 : 20, kLight, painter);
    return img;
}

// Next army: a triangle before a bar.
void NextArmyMark(Image& img, double cx, double cy, uint32_t c, const WordPainter&) {
    for (int32_t y = -8; y <= 8; ++y) {
        const int32_t len = 12 - std::abs(y) * 12 / 8;
        Rect(img, static_cast<int32_t>(cx) - 8, static_cast<int32_t>(cy) + y, len, 1, c);
    }
    Rect(img, static_cast<int32_t>(cx) + 5, static_cast<int32_t>(cy) - 8, 3, 17, c);
}

// Delegation: "委任" (three bars without the font).
void DelegationMark(Image& img, double cx, double cy, uint32_t c, const WordPainter& painter) {
    if (painter) {
        SmallWord(img, painter, kWordDelegation, static_cast<int32_t>(cx) - 14, static_cast<int32_t>(cy) - 8, 28, 16, c);
        return;
    }
    for (int32_t k = -1; k <= 1; ++k) Line(img, cx - 8, cy + 5 * k, cx + 8, cy + 5 * k, 2, c);
}

// The display-style toggle (65 x 52, its plate on the lower 40 rows): "表示" and a lamp, dark
// while off and lit gold while on; looks 0 off, 1 off hovered, 2 on, 3 on hovered, 4
// disabled.
Image DisplayStyleButton(int look, const WordPainter& painter) {
    if (look == 4) return Greyed(DisplayStyleButton(0, painter));
    Image img(kDisplayStyleW, kDisplayStyleH, 0);
    const bool on = look >= 2, hover = look == 1 || look == 3;
    const uint32_t accent = Argb(255, 120, 100, 70);
    const uint32_t base = Shade(accent, on ? 110 : hover ? 200 : 150);
    const int32_t y0 = 12, w = I(kDisplayStyleW), h = I(kDisplayStyleH) - y0;
    Rect(img, 2, y0, w - 4, h, kInk);
    Rect(img, 0, y0 + 2, w, h - 4, kInk);
    Rect(img, 2, y0 + 1, w - 4, h - 2, base);
    Rect(img, 1, y0 + 2, w - 2, h - 4, base);
    Rect(img, 3, y0 + 2, w - 6, 2, on ? Shade(base, 70) : Shade(base, 300));
    if (hover) Box(img, 1, y0 + 2, w - 2, h - 4, 1, kGold);
    const int32_t dy = on ? 1 : 0;
    SmallWord(img, painter, kWordDisplay, 6, y0 + 12 + dy, 32, 16, kLight);
    if (!painter) Rect(img, 10, y0 + 19 + dy, 24, 3, kLight);
    Ellipse(img, 49, y0 + 20 + dy, 9, 9, kInk);
    Ellipse(img, 49, y0 + 20 + dy, 7.5, 7.5, on ? Argb(255, 255, 210, 90) : Argb(255, 60, 52, 40));
    if (on) Ellipse(img, 47, y0 + 17 + dy, 2.5, 2.5, Argb(255, 255, 250, 220));
    return img;
}
// ---- end of command buttons ----

// ---- number buttons ----
// A number button strip in one state (0 normal, 1 hovered, 2 pressed): a frame round the
// rows (a rail over them at rows 19-22, sides 4 wide, a foot at rows 95-103) with a tab on
// the left cap for the digit at (10, 4); inside the frame the strip is clear, so the rows
// show through.
Image NumberStrip(int state) {
    Image img(kNumberStripW, kNumberStripH, 0);
    const uint32_t face = state == 0 ? Argb(255, 150, 116, 60) : state == 1 ? Argb(255, 214, 176, 92) : Argb(255, 255, 222, 110);
    const int32_t w = I(kNumberStripW), h = I(kNumberStripH);
    const auto bar = [&](int32_t x, int32_t y, int32_t bw, int32_t bh) {
        Rect(img, x, y, bw, bh, kInk);
        Rect(img, x + 1, y + 1, bw - 2, bh - 2, face);
    };
    bar(0, 18, w, 5);             // the rail
    bar(0, 18, 4, h - 18);        // the left side
    bar(w - 4, 18, 4, h - 18);    // the right side
    bar(0, 95, w, h - 95);        // the foot
    // The tab: rounded at the top left, square where the cap ends.
    Rect(img, 3, 0, 29, 22, kInk);
    Rect(img, 0, 3, 32, 19, kInk);
    Rect(img, 1, 1, 2, 2, kInk);
    Rect(img, 3, 1, 28, 20, face);
    Rect(img, 1, 3, 30, 18, face);
    Rect(img, 3, 1, 28, 1, Shade(face, 330));
    // The joins of the tab and the frame, then the inner lines (lit when pressed).
    Rect(img, 1, 19, 30, 3, face);
    const uint32_t inner = state == 2 ? Argb(255, 255, 250, 200) : Shade(face, 70);
    Rect(img, 4, 23, w - 8, 1, inner);
    Rect(img, 4, 94, w - 8, 1, inner);
    Rect(img, 4, 23, 1, 72, inner);
    Rect(img, w - 5, 23, 1, 72, inner);
    if (state == 2) {
        Rect(img, 1, 97, w - 2, 1, Argb(255, 255, 250, 200));
        Rect(img, 31, 1, 1, 18, Argb(255, 255, 250, 200));
    }
    return img;
}

// The digits: ten opaque 20 x 16 cells, each a dark badge with a gold edge and a light
// segment digit; cell n shows the key of number n (1 to 9, then 0).
Image NumberDigits() {
    Image img(kNumberDigitW * 10, kNumberDigitH, 0);
    for (uint32_t n = 0; n < 10; ++n) {
        const int32_t x = I(n * kNumberDigitW);
        Rect(img, x, 0, I(kNumberDigitW), I(kNumberDigitH), Argb(255, 28, 22, 16));
        Box(img, x, 0, I(kNumberDigitW), I(kNumberDigitH), 1, kGold);
        DrawSampleNumber(img, (n + 1) % 10, static_cast<uint32_t>(x + 10), 8, 12, 14, kLight);
    }
    return img;
}
// ---- end of number buttons ----

// ---- order and status icons ----
// A round badge (20 x 16) of a colour with its mark in light.
Image IconBadge(uint32_t colour, void (*mark)(Image&, uint32_t)) {
    Image img(kIconBadgeW, kIconBadgeH, 0);
    Ellipse(img, 10, 8, 8, 7.5, kInk);
    Ellipse(img, 10, 8, 7, 6.5, colour);
    mark(img, kLight);
    return img;
}
void GateMark(Image& m, uint32_t c) {  // two posts under a lintel
    Rect(m, 5, 5, 10, 2, c);
    Rect(m, 6, 7, 2, 6, c);
    Rect(m, 12, 7, 2, 6, c);
}
void TowerMark(Image& m, uint32_t c) {  // a tower with battlements
    Rect(m, 7, 6, 6, 7, c);
    for (int32_t x : {6, 9, 12}) Rect(m, x, 4, 2, 2, c);
}
void SwordsMark(Image& m, uint32_t c) {  // two crossed blades
    Line(m, 5, 4, 15, 12, 1.6, c);
    Line(m, 15, 4, 5, 12, 1.6, c);
}
void ArrowMark(Image& m, uint32_t c) {  // an arrow to the right
    Line(m, 4.5, 8, 13, 8, 2, c);
    Line(m, 10, 4.5, 14, 8, 2, c);
    Line(m, 10, 11.5, 14, 8, 2, c);
}
void FigureMark(Image& m, uint32_t c) {  // a lone figure
    Ellipse(m, 10, 5, 2, 2, c);
    Rect(m, 8, 8, 4, 5, c);
}
void SightMark(Image& m, uint32_t c) {  // a ring with a centre dot
    Ring(m, 10, 8, 3, 4.5, c);
    Rect(m, 9, 7, 2, 2, c);
}
void CrossMark(Image& m, uint32_t c) {  // a plus
    Rect(m, 9, 4, 2, 8, c);
    Rect(m, 6, 7, 8, 2, c);
}
// ---- end of order and status icons ----

}  // namespace

uint32_t PlanButtonPictures(int32_t kind) {
    if (kind >= 10 && kind <= 19) return kPlanButtonsLow + 4 * static_cast<uint32_t>(kind - 10);
    if (kind >= 30 && kind <= 34) return kPlanButtonsHigh + 4 * static_cast<uint32_t>(kind - 30);
    return 0;
}

void AddBattleCommandWindowPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    const int32_t kinds[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 30, 31, 32, 33, 34};
    const auto planButtons = [&](SampleImageSet& s, int32_t kind) {
        const uint32_t first = PlanButtonPictures(kind);
        for (int look = 0; look < 4; ++look)
            Put(s, first + static_cast<uint32_t>(look), PlanButton(painter, PlanIndexOfKind(kind), look));
    };
    if (SampleImageSet* s = FindSet(sets, 139)) {
        for (int32_t kind = 10; kind <= 19; ++kind) planButtons(*s, kind);
    }
    if (SampleImageSet* s = FindSet(sets, 196)) {
        Widen(*s, s->firstImageId, kDisplayStyleButton + 4);
        Put(*s, kCommandFullBackground, CommandBackground(true));
        Put(*s, kCommandCompactBackground, CommandBackground(false));
        Put(*s, kPlanMarkerFull, PlanMarkerStrip(painter, kPlanMarkerFullW, kPlanMarkerFullFrameH));
        Put(*s, kPlanMarkerCompact, PlanMarkerStrip(painter, kPlanMarkerCompactW, kPlanMarkerCompactFrameH));
        for (int32_t kind = 30; kind <= 34; ++kind) planButtons(*s, kind);
        for (int look = 0; look < 5; ++look)
            Put(*s, kDisplayStyleButton + static_cast<uint32_t>(look), DisplayStyleButton(look, painter));
    }
    if (SampleImageSet* s = FindSet(sets, 157)) {
        // Next army: normal, hovered, pressed, disabled (the round button's looks 0, 1, 3, 4).
        const int nextLooks[] = {0, 1, 3, 4};
        for (uint32_t k = 0; k < 4; ++k)
            Put(*s, kNextArmyButton + k, RoundButton(nextLooks[k], Argb(255, 70, 110, 150), &NextArmyMark, painter));
        for (uint32_t k = 0; k < 5; ++k)
            Put(*s, kDelegationButton + k, RoundButton(static_cast<int>(k), Argb(255, 70, 140, 90), &DelegationMark, painter));
        for (uint32_t k = 0; k < 3; ++k) Put(*s, kNumberStrips + k, NumberStrip(static_cast<int>(k)));
        Put(*s, kNumberDigits, NumberDigits());
        Put(*s, kPlanButtonNone, PlanButtonNone(painter));
        Put(*s, kCompactPlanButton, CompactPlanButton(painter));
        Put(*s, kPlanChargeFull[0], PlanCharge(painter, kPlanButtonW, kPlanButtonH, false));
        Put(*s, kPlanChargeFull[1], PlanCharge(painter, kPlanButtonW, kPlanButtonH, true));
        Put(*s, kPlanChargeCompact[0], PlanCharge(painter, kCompactPlanButtonW, kCompactPlanButtonH, false));
        Put(*s, kPlanChargeCompact[1], PlanCharge(painter, kCompactPlanButtonW, kCompactPlanButtonH, true));
        // Order icons: a gate of the player's side, melee, a camp or fort and a gate of a side
        // the player does not command, moved, a lone leader, another target.
        const uint32_t own = Shade(BattleGroupColour(0), 230), other = Shade(BattleGroupColour(2), 230);
        Put(*s, 2864, IconBadge(own, &GateMark));
        Put(*s, 2866, IconBadge(Argb(255, 214, 120, 40), &SwordsMark));
        Put(*s, 2867, IconBadge(other, &TowerMark));
        Put(*s, 2868, IconBadge(other, &GateMark));
        Put(*s, 2869, IconBadge(Argb(255, 60, 160, 80), &ArrowMark));
        Put(*s, 2871, IconBadge(Argb(255, 128, 124, 118), &FigureMark));
        Put(*s, 2874, IconBadge(own, &SightMark));
    }
    if (SampleImageSet* s = FindSet(sets, 195)) {
        Widen(*s, kStatusIcons195[0], s->firstImageId + static_cast<uint32_t>(s->pictures.size()) - 1);
        Put(*s, 3821, IconBadge(Argb(255, 60, 170, 110), &CrossMark));  // the focus window's eighth status icon
        Put(*s, 3822, IconBadge(Argb(255, 150, 110, 60), &TowerMark));  // the order icon of a unit in a fort
    }
    if (SampleImageSet* s = FindSet(sets, 137)) {
        for (int32_t kind : kinds) {
            const uint32_t id = static_cast<uint32_t>(kind < 20 ? 2383 + kind : 2373 + kind);
            Put(*s, id, PlanPicture(PlanIndexOfKind(kind)));
        }
    }
}

}  // namespace restools
