#include "tools/resources/battle/BattleStepArt.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Ellipse;
using battleart::FindSet;
using battleart::Line;
using battleart::Plot;
using battleart::Put;
using battleart::Rect;
using battleart::Shade;
using battleart::kGold;
using battleart::kInk;
using battleart::kLight;

constexpr double kPi = 3.14159265358979;

// The steps' words in Shift-JIS.
constexpr const char* kWordVictory = "\x8f\x9f\x97\x98";        // 勝利
constexpr const char* kWordDefeat = "\x94\x73\x96\x6b";         // 敗北
constexpr const char* kWordDraw = "\x88\xf8\x95\xaa";           // 引分
constexpr const char* kWordRetreatLeft = "\x91\xde";            // 退
constexpr const char* kWordRetreatRight = "\x8b\x70";           // 却
constexpr const char* kWordCapture = "\x95\xdf\x94\x9b";        // 捕縛
constexpr const char* kWordDeath = "\x93\xa2\x8e\x80";          // 討死
constexpr const char* kWordOpening = "\x8f\x6f\x90\x77";        // 出陣
constexpr const char* kWordResumption = "\x8d\xc4\x8a\x4a";     // 再開
// The end reasons 0-6 (reason 4's own picture is 3862; 2704 carries a shorter look of it).
constexpr const char* kReasonWords[7] = {
    "\x91\x53\x8c\x52\x89\xf3\x96\xc5",          // 全軍壊滅: a side's troops are gone
    "\x96\x7b\x90\x77\x8a\xd7\x97\x8e",          // 本陣陥落: the headquarters fell
    "\x8e\x9e\x8a\xd4\x90\xd8\x82\xea",          // 時間切れ: the time ran out
    "\x8d\x55\x8c\x82\x8c\x52\x93\x50\x91\xde",  // 攻撃軍撤退: the attacker withdrew
    "\x93\x50\x91\xde",                          // 撤退
    "\x8d\x7e\x95\x9a",                          // 降伏: a side gave up
    "\x93\x47\x8c\x52\x8d\x7e\x95\x9a",          // 敵軍降伏: the enemy gave up
};
constexpr const char* kWordDefenderWithdrew = "\x8e\xe7\x94\xf5\x8c\x52\x93\x50\x91\xde";  // 守備軍撤退

// The double-byte characters of a Shift-JIS word (every word here is double-byte only).
int Chars(const char* sjis) { return static_cast<int>(std::char_traits<char>::length(sjis)) / 2; }

uint32_t Channel(uint32_t c, int s) { return c >> s & 0xFF; }

double Smooth(double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// src over dst with its top-left at (x, y).
void Paste(Image& dst, const Image& src, int32_t x, int32_t y) {
    for (uint32_t j = 0; j < src.height; ++j)
        for (uint32_t i = 0; i < src.width; ++i) Plot(dst, x + static_cast<int32_t>(i), y + static_cast<int32_t>(j), src.At(i, j));
}

Image Crop(const Image& src, int32_t x, int32_t y, int32_t w, int32_t h) {
    Image out(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            const int32_t sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < static_cast<int32_t>(src.width) && sy < static_cast<int32_t>(src.height))
                out.At(static_cast<uint32_t>(i), static_cast<uint32_t>(j)) = src.At(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
        }
    return out;
}

// Coverage 0..1 of a w x h field.
struct Mask {
    uint32_t w = 0, h = 0;
    std::vector<float> v;
    Mask(uint32_t width, uint32_t height) : w(width), h(height), v(std::size_t{width} * height, 0.0f) {}
    float At(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= static_cast<int32_t>(w) || y >= static_cast<int32_t>(h)) return 0.0f;
        return v[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
    }
    float& Ref(uint32_t x, uint32_t y) { return v[std::size_t{y} * w + x]; }
};

// The two ways of drawing a word: the outline font's lettering at its own size, or the
// sample font's glyphs scaled up.
struct WordDrawers {
    const WordPainter& painter;
    const LetteringPainter& lettering;
};

// A word of the outline font at the largest size whose ink fits w x h (8 pixels in from each
// edge), centred, anti-aliased; an empty mask when the lettering gives none.
Mask LetteringMask(const LetteringPainter& lettering, const char* sjis, uint32_t w, uint32_t h) {
    Mask out(w, h);
    if (!lettering || w <= 16 || h <= 16) return out;
    // The largest fitting size, sought by halving (the ink grows with the size).
    Image word = lettering(sjis, 8);
    if (word.width == 0) return out;
    for (uint32_t lo = 8, hi = (h - 16) * 2; lo < hi;) {
        const uint32_t mid = (lo + hi + 1) / 2;
        Image larger = lettering(sjis, mid);
        if (larger.width == 0) return out;
        if (larger.width <= w - 16 && larger.height <= h - 16) {
            lo = mid;
            word = std::move(larger);
        } else {
            hi = mid - 1;
        }
    }
    const uint32_t ox = (w - std::min(word.width, w)) / 2, oy = (h - std::min(word.height, h)) / 2;
    for (uint32_t y = 0; y < word.height && oy + y < h; ++y)
        for (uint32_t x = 0; x < word.width && ox + x < w; ++x)
            out.Ref(ox + x, oy + y) = static_cast<float>((word.At(x, y) >> 24) / 255.0);
    return out;
}

// The word from the outline font when there is one; else the sample font's glyphs, scaled up
// to fit w x h (8 pixels in from each edge) with smoothed edges; an empty mask without
// either.
Mask WordMask(const WordDrawers& words, const char* sjis, uint32_t w, uint32_t h) {
    Mask drawn = LetteringMask(words.lettering, sjis, w, h);
    if (std::any_of(drawn.v.begin(), drawn.v.end(), [](float f) { return f > 0; })) return drawn;
    const WordPainter& painter = words.painter;
    Mask out(w, h);
    if (!painter) return out;
    const int chars = Chars(sjis);
    Image small(static_cast<uint32_t>(16 * chars + 8), 24, 0);
    painter(small, sjis, 0xFFFFFFFFu);
    // The glyphs are the light pixels (the painter outlines them in a dark ink).
    Mask glyph(small.width, small.height);
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (uint32_t y = 0; y < small.height; ++y)
        for (uint32_t x = 0; x < small.width; ++x) {
            const uint32_t p = small.At(x, y);
            const float m = (p >> 24) ? static_cast<float>(Channel(p, 16)) / 255.0f : 0.0f;
            glyph.Ref(x, y) = m;
            if (m > 0.5f) {
                x0 = std::min(x0, static_cast<int32_t>(x)), y0 = std::min(y0, static_cast<int32_t>(y));
                x1 = std::max(x1, static_cast<int32_t>(x)), y1 = std::max(y1, static_cast<int32_t>(y));
            }
        }
    if (x1 < 0) return out;
    const double bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    const double s = std::min((w - 16.0) / bw, (h - 16.0) / bh);
    const double ox = (w - bw * s) / 2, oy = (h - bh * s) / 2;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double u = x0 + (x + 0.5 - ox) / s - 0.5, v = y0 + (y + 0.5 - oy) / s - 0.5;
            const int32_t iu = static_cast<int32_t>(std::floor(u)), iv = static_cast<int32_t>(std::floor(v));
            const double fu = u - iu, fv = v - iv;
            const double m = glyph.At(iu, iv) * (1 - fu) * (1 - fv) + glyph.At(iu + 1, iv) * fu * (1 - fv) +
                             glyph.At(iu, iv + 1) * (1 - fu) * fv + glyph.At(iu + 1, iv + 1) * fu * fv;
            out.Ref(x, y) = static_cast<float>(Smooth(0.38, 0.62, m));
        }
    return out;
}

// Without the font a word stands as a ring crossed by a bar, so the picture still shows
// where its word goes.
Mask MarkMask(uint32_t w, uint32_t h) {
    Mask out(w, h);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.38;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            const double ring = 1 - Smooth(r * 0.14, r * 0.2, std::abs(d - r * 0.8));
            const double bar = (std::abs(dy) < r * 0.12 && std::abs(dx) < r * 1.2) ? 1.0 : 0.0;
            out.Ref(x, y) = static_cast<float>(std::max(ring, bar));
        }
    return out;
}

// A mask drawn as a title: filled top to bottom from `top` to `bottom`, outlined `edge`
// pixels wide in `outline` (no outline when its alpha is 0), clear elsewhere.
Image PaintMask(const Mask& m, uint32_t top, uint32_t bottom, uint32_t outline, int32_t edge) {
    Image img(m.w, m.h, 0);
    for (uint32_t y = 0; y < m.h; ++y)
        for (uint32_t x = 0; x < m.w; ++x) {
            float o = 0;
            if (outline >> 24)
                for (int k = 0; k < 16 && o < 1.0f; ++k) {
                    const double a = k * kPi / 8;
                    for (double r : {edge * 0.5, static_cast<double>(edge)})
                        o = std::max(o, m.At(static_cast<int32_t>(std::lround(x + r * std::cos(a))),
                                             static_cast<int32_t>(std::lround(y + r * std::sin(a)))));
                }
            const float c = m.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (o <= 0 && c <= 0) continue;
            uint32_t p = 0;
            if (o > 0) p = (static_cast<uint32_t>(o * (outline >> 24)) << 24) | (outline & 0xFFFFFF);
            if (c > 0) {
                const uint32_t fill = Mix(top, bottom, y, m.h);
                p = battleart::Over(p, (static_cast<uint32_t>(c * (fill >> 24)) << 24) | (fill & 0xFFFFFF));
            }
            img.At(x, y) = p;
        }
    return img;
}

// A word as a big title of w x h (the ring mark without the font).
Image TitleWord(const WordDrawers& words, const char* sjis, uint32_t w, uint32_t h, uint32_t top, uint32_t bottom,
                uint32_t outline = kInk, int32_t edge = 5) {
    Mask m = WordMask(words, sjis, w, h);
    if (std::none_of(m.v.begin(), m.v.end(), [](float f) { return f > 0; })) m = MarkMask(w, h);
    return PaintMask(m, top, bottom, outline, edge);
}

// A band of the cut-ins, opaque: `hue` along its middle darkening to `dark` at its top and
// bottom edges, gold rules near both edges and faint slanted lines across.
Image Band(uint32_t w, uint32_t h, uint32_t dark, uint32_t hue) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        const double t = std::abs(y + 0.5 - h / 2.0) / (h / 2.0);
        const uint32_t row = Mix(hue, dark, static_cast<uint32_t>(std::pow(t, 1.6) * 255), 255) | 0xFF000000u;
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = ((x + y / 2) % 96 < 3) ? Shade(row, 300) : row;
    }
    for (uint32_t y : {10u, 11u, 12u, h - 13, h - 12, h - 11}) Rect(img, 0, static_cast<int32_t>(y), static_cast<int32_t>(w), 1, kGold);
    Rect(img, 0, 15, static_cast<int32_t>(w), 1, Shade(kGold, 150));
    Rect(img, 0, static_cast<int32_t>(h) - 16, static_cast<int32_t>(w), 1, Shade(kGold, 150));
    return img;
}

// The tactic categories' hues.
uint32_t CategoryHue(int32_t k) {
    static constexpr uint32_t kHues[kTacticCategories] = {
        Argb(255, 196, 64, 40),  Argb(255, 208, 120, 40), Argb(255, 184, 160, 48), Argb(255, 72, 152, 72),
        Argb(255, 48, 144, 152), Argb(255, 56, 96, 192),  Argb(255, 112, 72, 176), Argb(255, 168, 56, 136),
        Argb(255, 120, 120, 128), Argb(255, 160, 96, 56),
    };
    return kHues[std::clamp(k, 0, kTacticCategories - 1)];
}

// A tactic's band picture of category k: the band in the category's hue with its emblem (a
// disc with k + 1 spokes) on the portrait's side and the category number in the corner;
// the other side's picture is the mirror of the player's.
Image TacticBand(int32_t k, bool playerSide) {
    const uint32_t hue = CategoryHue(k);
    Image img = Band(kBandWidth, kBandHeight, Argb(255, 14, 12, 10), Shade(hue, 200));
    const double cx = playerSide ? 330 : kBandWidth - 330.0, cy = 224;
    Ellipse(img, cx, cy, 170, 170, Argb(120, 0, 0, 0));
    Ellipse(img, cx, cy, 150, 150, Shade(hue, 140));
    for (int32_t s = 0; s <= k; ++s) {
        const double a = -kPi / 2 + s * 2 * kPi / (k + 1);
        Line(img, cx, cy, cx + 135 * std::cos(a), cy + 135 * std::sin(a), 14, Argb(210, 244, 238, 220));
    }
    Ellipse(img, cx, cy, 36, 36, kGold);
    Ellipse(img, cx, cy, 24, 24, Shade(hue, 120));
    for (int32_t dy = -156; dy <= 156; ++dy)
        for (int32_t dx = -156; dx <= 156; ++dx) {
            const double d = std::sqrt((dx + 0.5) * (dx + 0.5) + (dy + 0.5) * (dy + 0.5));
            if (d > 146 && d < 154) Plot(img, static_cast<int32_t>(cx) + dx, static_cast<int32_t>(cy) + dy, kGold);
        }
    DrawSampleNumber(img, static_cast<uint32_t>(k), playerSide ? kBandWidth - 70 : 70, 60, 20, 34, kLight);
    return img;
}

// The tactic band's light (1280 x 448): clear but for soft slanted strips of light.
Image TacticLight() {
    Image img(kBandWidth, kBandHeight, 0);
    static constexpr double kStrips[][3] = {{140, 70, 200}, {470, 36, 150}, {760, 110, 190}, {1090, 50, 170}};
    for (uint32_t y = 0; y < kBandHeight; ++y)
        for (uint32_t x = 0; x < kBandWidth; ++x) {
            double a = 0;
            for (const auto& s : kStrips) {
                const double d = std::abs(x + 0.5 - (s[0] + y * 0.35)) / s[1];
                if (d < 1) a = std::max(a, s[2] * (1 - d * d));
            }
            if (a > 0) img.At(x, y) = Argb(static_cast<uint32_t>(a), 255, 248, 224);
        }
    return img;
}

// A light picture added over a band: opaque black with the light's colour where it shines.
// The death's light is a broad bright row in the middle of 1280 x 900, so a window moved
// down the picture sweeps the light down the band; the retreat's light (1500 x 448) is
// slanted strips, so a window moved across it sweeps them sideways.
Image DeathLight() {
    Image img(kBandWidth, 900, 0xFF000000u);
    for (uint32_t y = 0; y < 900; ++y) {
        const double d = std::abs(y + 0.5 - 450) / 130.0;
        if (d >= 1) continue;
        const double v = 190 * (1 - d * d);
        for (uint32_t x = 0; x < kBandWidth; ++x) {
            const double edge = std::min(1.0, std::min(x, kBandWidth - 1 - x) / 160.0);
            const uint32_t e = static_cast<uint32_t>(v * edge);
            img.At(x, y) = Argb(255, e, e * 15 / 16, e * 7 / 8);
        }
    }
    return img;
}

Image RetreatLight() {
    Image img(1500, kBandHeight, 0xFF000000u);
    for (uint32_t y = 0; y < kBandHeight; ++y)
        for (uint32_t x = 0; x < 1500; ++x) {
            const double u = std::fmod(x + 0.5 + y * 0.5, 250.0);
            const double d = std::abs(u - 125) / 40.0;
            if (d >= 1) continue;
            const uint32_t e = static_cast<uint32_t>(150 * (1 - d * d));
            img.At(x, y) = Argb(255, e * 7 / 8, e, e);
        }
    return img;
}

Image CaptureBand() {
    Image img = Band(kBandWidth, kBandHeight, Argb(255, 20, 10, 8), Argb(255, 128, 44, 32));
    // Two ropes across the band, a twist every 12 pixels.
    const uint32_t rope = Argb(255, 196, 164, 108), dark = Argb(255, 96, 72, 40);
    for (int32_t ry : {120, 316})
        for (int32_t x = -12; x < static_cast<int32_t>(kBandWidth); x += 12) {
            Line(img, x, ry - 6, x + 12, ry + 6, 7, dark);
            Line(img, x + 1, ry - 5, x + 11, ry + 5, 4, rope);
        }
    return img;
}

Image VictoryBand() {
    Image img = Band(kBandWidth, kBandHeight, Argb(255, 40, 8, 8), Argb(255, 176, 48, 32));
    for (uint32_t y = 20; y < kBandHeight - 20; ++y)
        for (uint32_t x = 0; x < kBandWidth; ++x) {
            const double a = std::atan2(y + 0.5 - 224, x + 0.5 - 640);
            if (std::sin(a * 16) > 0.55) img.At(x, y) = Shade(img.At(x, y), 330);
        }
    return img;
}

Image DefeatBand() {
    Image img = Band(kBandWidth, kBandHeight, Argb(255, 8, 10, 16), Argb(255, 64, 76, 96));
    // Rain falling slantwise.
    for (int32_t k = 0; k < 160; ++k) {
        const int32_t x = (k * 97) % 1300 - 10, y = 24 + (k * 53) % 380;
        Line(img, x, y, x - 8, y + 30, 2, Argb(110, 170, 180, 200));
    }
    return img;
}

Image DrawBand() {
    Image img = Band(kBandWidth, kBandHeight, Argb(255, 14, 14, 10), Argb(255, 112, 104, 72));
    // The two sides' colours meeting evenly at the middle.
    for (uint32_t y = 20; y < kBandHeight - 20; ++y)
        for (uint32_t x = 0; x < kBandWidth; ++x) {
            const uint32_t side = x < kBandWidth / 2 ? BattleGroupColour(0) : BattleGroupColour(2);
            const double t = std::abs(x + 0.5 - 640.0) / 640.0;
            img.At(x, y) = battleart::Over(img.At(x, y), (static_cast<uint32_t>(70 * t) << 24) | (side & 0xFFFFFF));
        }
    Rect(img, 638, 20, 4, static_cast<int32_t>(kBandHeight) - 40, kGold);
    return img;
}

Image OpeningBand() {
    Image img = Band(kBandWidth, kBandHeight, Argb(255, 8, 10, 28), Argb(255, 40, 56, 120));
    for (int32_t w = 0; w < 4; ++w)
        for (int32_t x = 0; x < static_cast<int32_t>(kBandWidth); ++x) {
            const double y = 90 + w * 90 + 18 * std::sin((x + w * 70) / 60.0);
            Plot(img, x, static_cast<int32_t>(y), Argb(150, 224, 184, 88));
            Plot(img, x, static_cast<int32_t>(y) + 1, Argb(90, 224, 184, 88));
        }
    return img;
}

// The officer banner's name plate (300 x 80) in a side's colour: the force name's strip at
// (63, 0) 168 x 24 and the officer's name box at (51, 26) 240 x 48.
Image BannerPlate(uint32_t side) {
    Image img(300, 80, 0);
    Rect(img, 20, 10, 280, 70, Argb(235, 20, 16, 12));
    Box(img, 20, 10, 280, 70, 3, Shade(side, 300));
    Box(img, 23, 13, 274, 64, 1, kGold);
    Rect(img, 63, 0, 168, 24, Shade(side, 170));
    Box(img, 63, 0, 168, 24, 1, kGold);
    Rect(img, 51, 26, 240, 48, Argb(255, 10, 8, 6));
    Rect(img, 51, 73, 240, 1, kGold);
    // A side pennant at the left.
    Line(img, 8, 4, 8, 76, 3, kInk);
    Rect(img, 10, 8, 22, 30, Shade(side, 260));
    Box(img, 10, 8, 22, 30, 1, kInk);
    return img;
}

// A small panel's tactic picture (180 x 36): a dark plate, a disc in the hue of the tactic's
// column of 32 and the tactic id in digits.
Image SmallCutInTacticPicture(int32_t id) {
    Image img(180, 36, 0);
    Rect(img, 0, 0, 180, 36, Argb(230, 18, 14, 10));
    Box(img, 0, 0, 180, 36, 1, kGold);
    const uint32_t hue = CategoryHue(id / 32 * 3 + id % 3);
    Ellipse(img, 18, 18, 13, 13, kInk);
    Ellipse(img, 18, 18, 11, 11, Shade(hue, 280));
    for (int32_t b = 0; b <= id % 4; ++b) Rect(img, 12 + 3 * b, 13, 2, 10, kLight);
    DrawSampleNumber(img, static_cast<uint32_t>(id), 110, 18, 12, 22, kLight);
    return img;
}

// A nine-part frame of 16-pixel corners: opaque (the panels) or clear inside (the face).
std::vector<Image> PanelFrame(uint32_t side) {
    const Image p = MakeFramePicture(48, 48, kInk, Argb(255, 24, 20, 16), Shade(side, 300), Shade(side, 130), 3);
    return SliceNine(p, 16, 16, 16, 16);
}

std::vector<Image> FaceFrame() {
    Image p(24, 24, 0);
    Box(p, 0, 0, 24, 24, 1, kInk);
    Box(p, 1, 1, 22, 22, 2, kGold);
    Box(p, 3, 3, 18, 18, 1, Argb(200, 20, 16, 12));
    return SliceNine(p, 8, 8, 8, 8);
}

// A plate for a line (the end reasons and the resumption): a dark band fading out at both
// ends with gold rules, the word over its middle.
Image LinePlate(const WordDrawers& words, const char* sjis, uint32_t w, uint32_t h) {
    Image img(w, h, 0);
    for (uint32_t x = 0; x < w; ++x) {
        const double edge = std::clamp(std::min(x, w - 1 - x) / 70.0, 0.0, 1.0);
        for (uint32_t y = 8; y + 8 < h; ++y) img.At(x, y) = Argb(static_cast<uint32_t>(220 * edge), 24, 18, 14);
        for (uint32_t y : {5u, 6u, h - 7, h - 6}) img.At(x, y) = Argb(static_cast<uint32_t>(255 * edge), 224, 184, 88);
    }
    Paste(img, TitleWord(words, sjis, w - 40, h - 16, kLight, kGold, kInk, 3), 20, 8);
    return img;
}

// The victory title (560 x 280): the word written with the font, or without it a brush
// stroke along each stroke rectangle, so every stroke cut from it shows a part of it.
Image VictoryTitle(const WordDrawers& words) {
    constexpr uint32_t kW = 560, kH = 280;
    Mask m = WordMask(words, kWordVictory, kW, kH);
    if (std::none_of(m.v.begin(), m.v.end(), [](float f) { return f > 0; })) {
        Image strokes(kW, kH, 0);
        for (const auto& r : kVictoryStrokeRects) {
            const double x = r[0] - kVictoryStrokeOriginX, y = r[1] - kVictoryStrokeOriginY;
            const double w = std::max(r[2], r[3]) / 5.0;
            if (r[3] >= r[2]) Line(strokes, x + r[2] / 2.0, y + w / 2, x + r[2] / 2.0, y + r[3] - w / 2, w, 0xFFFFFFFFu);
            else Line(strokes, x + w / 2, y + r[3] / 2.0, x + r[2] - w / 2, y + r[3] / 2.0, w, 0xFFFFFFFFu);
        }
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) m.Ref(x, y) = static_cast<float>((strokes.At(x, y) >> 24) / 255.0);
    }
    return PaintMask(m, kLight, kGold, kInk, 5);
}

// The falling sprite of the death (160 x 240): a torn banner on a broken pole.
Image FallingBanner() {
    Image img(160, 240, 0);
    Line(img, 30, 6, 30, 234, 7, kInk);
    Line(img, 30, 8, 30, 232, 4, Argb(255, 120, 84, 48));
    Rect(img, 34, 14, 110, 150, kInk);
    Rect(img, 37, 17, 104, 144, Argb(255, 150, 40, 36));
    Rect(img, 37, 60, 104, 10, kGold);
    // The torn lower edge: cut back by 8-35 pixels in 40 notches.
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 34; x < 144; ++x) {
            const int32_t k = (x - 37) * 40 / 104, cut = 8 + (std::clamp(k, 0, 39) * 37) % 28;
            if (y >= 164 - cut && y < 165) img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = 0;
        }
    return img;
}

// A rising sprite (48 x 48): a pale soft light.
Image RisingLight() {
    Image img(48, 48, 0);
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 48; ++x) {
            const double dx = (x + 0.5 - 24) / 22, dy = (y + 0.5 - 26) / 22;
            const double d = dx * dx + dy * dy * 0.6;
            if (d < 1) img.At(x, y) = Argb(static_cast<uint32_t>(230 * (1 - d) * (1 - d)), 220, 232, 255);
        }
    return img;
}

// The capture's stamp (320 x 200): a red seal with its word.
Image CaptureStamp(const WordDrawers& words) {
    const uint32_t red = Argb(255, 200, 36, 28);
    Image img(320, 200, 0);
    Box(img, 0, 0, 320, 200, 10, red);
    Box(img, 18, 18, 284, 164, 3, red);
    Paste(img, TitleWord(words, kWordCapture, 264, 148, red, Shade(red, 200), 0, 0), 28, 26);
    return img;
}

// A set of consecutive ids; ids without a picture get a clear 1 x 1 one.
SampleImageSet& MakeSet(std::vector<SampleImageSet>& sets, uint32_t id, uint32_t first, uint32_t last) {
    sets.push_back({id, first, std::vector<Image>(last - first + 1, Image(1, 1, 0))});
    return sets.back();
}

void PutRun(SampleImageSet& set, uint32_t first, std::vector<Image> run) {
    for (std::size_t k = 0; k < run.size(); ++k) Put(set, first + static_cast<uint32_t>(k), std::move(run[k]));
}

}  // namespace

void AddBattleStepImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter, const LetteringPainter& lettering) {
    const WordDrawers words{painter, lettering};
    // The small tactic panels' frames: the player's side, any other side, the face.
    PutRun(MakeSet(sets, 124, kSmallCutInFramePlayer, kSmallCutInFramePlayer + 8), kSmallCutInFramePlayer,
           PanelFrame(BattleGroupColour(0)));
    PutRun(MakeSet(sets, 125, kSmallCutInFrameOther, kSmallCutInFrameOther + 8), kSmallCutInFrameOther,
           PanelFrame(BattleGroupColour(2)));
    PutRun(MakeSet(sets, 126, kSmallCutInFaceFrame, kSmallCutInFaceFrame + 8), kSmallCutInFaceFrame, FaceFrame());
    {
        // The victory title and its strokes, each the part of the title inside its rectangle.
        SampleImageSet& s = MakeSet(sets, 128, kVictoryTitle, kVictoryStrokes + kVictoryStrokeCount - 1);
        Image title = VictoryTitle(words);
        for (int32_t k = 0; k < kVictoryStrokeCount; ++k) {
            const auto& r = kVictoryStrokeRects[static_cast<std::size_t>(k)];
            Put(s, kVictoryStrokes + static_cast<uint32_t>(k),
                Crop(title, r[0] - kVictoryStrokeOriginX, r[1] - kVictoryStrokeOriginY, r[2], r[3]));
        }
        Put(s, kVictoryTitle, std::move(title));
    }
    Put(MakeSet(sets, 129, kDefeatTitle, kDefeatTitle), kDefeatTitle,
        TitleWord(words, kWordDefeat, 520, 200, Argb(255, 220, 226, 236), Argb(255, 96, 112, 140)));
    Put(MakeSet(sets, 130, kTacticLight, kTacticLight), kTacticLight, TacticLight());
    {
        SampleImageSet& s = MakeSet(sets, 131, kDeathTitle, kDeathBand);
        Put(s, kDeathTitle, TitleWord(words, kWordDeath, 480, 180, Argb(255, 248, 244, 255), Argb(255, 150, 128, 196)));
        Put(s, kDeathFalling, FallingBanner());
        Put(s, kDeathRising, RisingLight());
        Put(s, kDeathBand, Band(kBandWidth, kBandHeight, Argb(255, 6, 4, 10), Argb(255, 58, 36, 84)));
    }
    Put(MakeSet(sets, 132, kCaptureStamp, kCaptureStamp), kCaptureStamp, CaptureStamp(words));
    Put(MakeSet(sets, 133, kOpeningTitle, kOpeningTitle), kOpeningTitle,
        TitleWord(words, kWordOpening, 560, 200, kLight, kGold));
    {
        SampleImageSet& s = MakeSet(sets, 134, kRetreatTitleLeft, kRetreatBand);
        const uint32_t top = Argb(255, 236, 244, 240), bottom = Argb(255, 96, 168, 160);
        Put(s, kRetreatTitleLeft, TitleWord(words, kWordRetreatLeft, 200, 200, top, bottom));
        Put(s, kRetreatTitleRight, TitleWord(words, kWordRetreatRight, 200, 200, top, bottom));
        Put(s, kRetreatBand, Band(kBandWidth, kBandHeight, Argb(255, 6, 14, 16), Argb(255, 32, 84, 88)));
    }
    Put(MakeSet(sets, 135, kDrawTitle, kDrawTitle), kDrawTitle,
        TitleWord(words, kWordDraw, 520, 200, kLight, Argb(255, 176, 168, 128)));
    {
        SampleImageSet& s = MakeSet(sets, 136, kBannerPlatePlayer, kBannerPlateOther);
        Put(s, kBannerPlatePlayer, BannerPlate(BattleGroupColour(0)));
        Put(s, kBannerPlateOther, BannerPlate(BattleGroupColour(2)));
    }
    {
        SampleImageSet& s = MakeSet(sets, 137, kCommandPictureFirst, kCommandPictureLast);
        for (uint32_t id = kSmallCutInTacticPictures; id <= kSmallCutInTacticLast; ++id)
            Put(s, id, SmallCutInTacticPicture(static_cast<int32_t>(id - kSmallCutInTacticPictures)));
    }
    // The battle's own set 157 reaches down to the end reasons' pictures and carries the
    // resumption picture; set 196 carries reason 4's picture.
    if (SampleImageSet* s = FindSet(sets, 157)) {
        if (s->firstImageId > kEndReasonPictures) {
            s->pictures.insert(s->pictures.begin(), s->firstImageId - kEndReasonPictures, Image(1, 1, 0));
            s->firstImageId = kEndReasonPictures;
        }
        for (uint32_t k = 0; k < 7; ++k) Put(*s, kEndReasonPictures + k, LinePlate(words, kReasonWords[k], 640, 120));
        Put(*s, kResumptionPicture, LinePlate(words, kWordResumption, 360, 120));
    }
    if (SampleImageSet* s = FindSet(sets, 196)) Put(*s, kEndReason4Picture, LinePlate(words, kWordDefenderWithdrew, 640, 120));
}

Image BattleStepPicture(int32_t id) {
    if (id >= kTacticBandPictures && id < kTacticBandPictures + 2 * kTacticCategories)
        return TacticBand((id - kTacticBandPictures) / 2, (id - kTacticBandPictures) % 2 == 0);
    switch (id) {
        case kCaptureBandPicture: return CaptureBand();
        case kDeathLightPicture: return DeathLight();
        case kDefeatBandPicture: return DefeatBand();
        case kDrawBandPicture: return DrawBand();
        case kVictoryBandPicture: return VictoryBand();
        case kRetreatLightPicture: return RetreatLight();
        case kOpeningBandPicture: return OpeningBand();
        default: return {};
    }
}

std::map<int32_t, Bytes> MakeBattleStepPictures() {
    std::map<int32_t, Bytes> out;
    for (int32_t id = kTacticBandPictures; id <= kOpeningBandPicture; ++id) {
        const Image img = BattleStepPicture(id);
        out[id] = BuildTextureContainer(std::span<const Image>(&img, 1));
    }
    return out;
}

}  // namespace restools
