// The broken-gate scene of the sample data: a city wall with its gatehouse, a ram that
// strikes the closed gate three times, the leaves bursting open with flying splinters, and
// the attackers' vermilion banners advancing into the light of the courtyard. Drawn in the
// palette of our pictures (night indigo, parchment, gold, vermilion, dark wood), at any
// size, for any moment of its five seconds; the gate movies draw every picture with it and
// the still-picture form shows its last moment. Two skies: night under a moon, and dusk.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace gatescene {

inline constexpr int32_t kLengthMs = 5000;
inline constexpr std::array<int32_t, 3> kStrikeMs = {700, 1500, 2300};  // the ram meets the gate
inline constexpr int32_t kBreakMs = 2300;                              // the last strike breaks it
inline constexpr int32_t kStillMs = 4800;                              // the moment the still shows

struct Rgb {
    int r, g, b;
};

// The palette.
inline constexpr Rgb kInk{24, 20, 16};
inline constexpr Rgb kNight{10, 14, 34};
inline constexpr Rgb kIndigo{30, 40, 78};
inline constexpr Rgb kStone{74, 78, 96};
inline constexpr Rgb kParchment{232, 221, 192};
inline constexpr Rgb kGold{200, 170, 100};
inline constexpr Rgb kGoldLight{240, 220, 160};
inline constexpr Rgb kGoldDark{90, 70, 30};
inline constexpr Rgb kVermilion{190, 60, 45};
inline constexpr Rgb kWood{88, 58, 34};
inline constexpr Rgb kWoodDark{52, 38, 28};

inline Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

// An opaque ARGB picture the scene is drawn into.
struct Canvas {
    uint32_t* pixels;
    int width, height;

    void Put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b);
    }
    Rgb Get(int x, int y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }
    // A rectangle in picture fractions (x0, y0) to (x1, y1).
    void Box(double x0, double y0, double x1, double y1, Rgb c) {
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) Put(x, y, c);
    }
    // A glow: c blended over the picture by `strength` at the centre, fading to nothing at r.
    void Glow(double cx, double cy, double r, Rgb c, double strength) {
        const double rx = r * height;
        for (int y = static_cast<int>((cy * height) - rx); y <= static_cast<int>(cy * height + rx); ++y)
            for (int x = static_cast<int>(cx * width - rx); x <= static_cast<int>(cx * width + rx); ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const double d = std::hypot(x - cx * width, y - cy * height) / rx;
                if (d < 1) Put(x, y, Mix(Get(x, y), c, strength * (1 - d) * (1 - d)));
            }
    }
};

inline double Ease(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// How far open the leaves stand, 0 (shut) to 1 (thrown back against the wall).
inline double OpenAmount(int32_t ms) { return ms < kBreakMs ? 0.0 : Ease((ms - kBreakMs) / 700.0); }

// The wall, the gatehouse and the courtyard seen through the opening.
inline void DrawBackdrop(Canvas& c, bool dusk, double shake) {
    const int w = c.width, h = c.height;
    for (int y = 0; y < h; ++y) {
        const double v = static_cast<double>(y) / h;
        Rgb sky = Mix(kNight, kIndigo, v / 0.5);
        if (dusk) sky = Mix(Mix(kIndigo, kGoldDark, v / 0.3 * 0.4), kVermilion, v / 0.3 * 0.7);
        const Rgb ground = Mix(kGoldDark, kInk, (v - 0.8) / 0.2);
        for (int x = 0; x < w; ++x) c.Put(x, y, v < 0.8 ? sky : ground);
    }
    if (dusk) c.Glow(0.2, 0.27, 0.1, kGoldLight, 0.9), c.Glow(0.2, 0.27, 0.3, kGold, 0.35);
    else c.Glow(0.84, 0.16, 0.05, kParchment, 1.0), c.Glow(0.84, 0.16, 0.16, kGoldLight, 0.25);
    const double top = 0.3 + shake, bottom = 0.8;
    // The wall of dressed stone, in courses, with merlons along its top.
    const int course = std::max(3, h / 24);
    for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y) {
        const int row = y / course;
        for (int x = 0; x < w; ++x) {
            const bool joint = y % course == 0 || (x + (row % 2) * course) % (course * 3) == 0;
            c.Put(x, y, joint ? Mix(kStone, kInk, 0.55) : Mix(kStone, kIndigo, 0.2 * (row % 3) / 2.0));
        }
    }
    for (double x = 0.0; x < 1.0; x += 0.08) c.Box(x, top - 0.05, x + 0.05, top, Mix(kStone, kInk, 0.15));
    // The courtyard beyond: lantern light and its paving.
    for (int y = static_cast<int>(0.4 * h); y < static_cast<int>(bottom * h); ++y)
        for (int x = static_cast<int>(0.39 * w); x < static_cast<int>(0.61 * w); ++x) {
            const double v = (static_cast<double>(y) / h - 0.4) / 0.4;
            c.Put(x, y, v < 0.62 ? Mix(kGoldLight, kGold, v) : Mix(kGold, kGoldDark, (v - 0.62) * 2.5));
        }
    // The gatehouse: posts in gold-edged wood and a two-tiered roof of dark tiles.
    c.Box(0.36, 0.38 + shake, 0.39, bottom, kWoodDark), c.Box(0.61, 0.38 + shake, 0.64, bottom, kWoodDark);
    c.Box(0.36, 0.36 + shake, 0.64, 0.4 + shake, kWood), c.Box(0.36, 0.395 + shake, 0.64, 0.405 + shake, kGold);
    for (int tier = 0; tier < 2; ++tier) {
        const double y0 = 0.1 + 0.12 * tier + shake, y1 = y0 + 0.08;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
            const double f = (static_cast<double>(y) / h - y0) / (y1 - y0);
            const double half = 0.08 + 0.1 * f + 0.06 * tier;
            for (int x = static_cast<int>((0.5 - half) * w); x < static_cast<int>((0.5 + half) * w); ++x)
                c.Put(x, y, Mix(kInk, kIndigo, f * 0.6));
        }
        c.Box(0.5 - 0.18 - 0.06 * tier, y1 - 0.012, 0.5 + 0.18 + 0.06 * tier, y1, kGold);
    }
    c.Box(0.43, 0.18 + shake, 0.57, 0.22 + shake, kWoodDark);
    c.Box(0.45, 0.188 + shake, 0.55, 0.212 + shake, kParchment);  // the gate's plaque
}

// One leaf: hinged at hingeX, its free edge swinging towards the viewer as it opens.
inline void DrawLeaf(Canvas& c, double hingeX, double dir, double open, double shake) {
    const double width = 0.11 * std::cos(open * 1.35), top = 0.41 + shake, bottom = 0.8;
    const double grow = 0.05 * std::sin(open * 1.35);  // the near edge stands taller
    const int x0 = static_cast<int>(std::min(hingeX, hingeX + dir * width) * c.width);
    const int x1 = static_cast<int>(std::max(hingeX, hingeX + dir * width) * c.width);
    for (int x = x0; x <= x1; ++x) {
        const double f = x1 > x0 ? std::abs(x - hingeX * c.width) / (x1 - x0) : 0.0;
        const double t = top - grow * f, b = bottom + grow * f * 0.4;
        const Rgb board = Mix(kWood, kWoodDark, 0.3 + 0.5 * open + (x % 7 == 0 ? 0.3 : 0.0));
        for (int y = static_cast<int>(t * c.height); y < static_cast<int>(b * c.height); ++y) {
            const double v = (static_cast<double>(y) / c.height - t) / (b - t);
            const bool band = std::abs(v - 0.2) < 0.03 || std::abs(v - 0.5) < 0.03 || std::abs(v - 0.8) < 0.03;
            c.Put(x, y, band ? Mix(kGold, kGoldDark, open * 0.6) : board);
        }
    }
}

// The ram: a dark log with a gold head, drawn back and swung at the gate between strikes.
inline void DrawRam(Canvas& c, int32_t ms) {
    double back = 0.0;
    int32_t previous = 0;
    for (int32_t strike : kStrikeMs) {
        if (ms <= strike) {
            const double p = static_cast<double>(ms - previous) / (strike - previous);
            back = 0.16 * std::sin(p * 3.14159265);
            break;
        }
        previous = strike;
    }
    if (ms > kStrikeMs.back()) back = 0.04 * Ease((ms - kStrikeMs.back()) / 300.0);
    const double head = 0.49 - back, y = 0.66;
    c.Box(head - 0.42, y - 0.03, head, y + 0.03, kWoodDark);
    c.Box(head - 0.42, y - 0.03, head, y - 0.02, kWood);
    c.Box(head - 0.03, y - 0.045, head + 0.01, y + 0.045, kGold);
    for (double ring = head - 0.35; ring < head - 0.05; ring += 0.1) c.Box(ring, y - 0.032, ring + 0.012, y + 0.032, kGoldDark);
    // The crew's shields along the log.
    for (int i = 0; i < 3; ++i) {
        const double cx = head - 0.36 + 0.11 * i;
        c.Box(cx - 0.025, y + 0.03, cx + 0.025, y + 0.2, Mix(kVermilion, kInk, 0.35));
        c.Box(cx - 0.025, y + 0.03, cx + 0.025, y + 0.04, kGold);
    }
}

// Splinters thrown from the broken gate, falling as they fly.
inline void DrawSplinters(Canvas& c, int32_t ms) {
    const double t = (ms - kBreakMs) / 1000.0;
    if (t <= 0 || t > 1.6) return;
    for (int i = 0; i < 16; ++i) {
        const double angle = -2.6 + 2.2 * (i * 0.618 - std::floor(i * 0.618));
        const double speed = 0.22 + 0.05 * (i % 4);
        const double x = 0.5 + std::cos(angle) * speed * t * (i % 2 ? 1 : -1);
        const double y = 0.6 + std::sin(angle) * speed * t * 0.8 + 0.35 * t * t;
        const double size = 0.012 + 0.004 * (i % 3);
        c.Box(x - size, y - size / 3, x + size, y + size / 3, i % 3 == 0 ? kParchment : kWood);
    }
}

// The attackers' banners: poles with vermilion pennants that advance on the gate.
inline void DrawBanners(Canvas& c, int32_t ms) {
    const double s = Ease((ms - 2900) / 2000.0);
    if (ms < 2900) return;
    const std::array<double, 4> from = {0.06, 0.24, 0.78, 0.95}, to = {0.42, 0.47, 0.53, 0.58};
    for (int i = 0; i < 4; ++i) {
        const double x = from[static_cast<size_t>(i)] + (to[static_cast<size_t>(i)] - from[static_cast<size_t>(i)]) * s;
        const double top = 0.5 + 0.08 * (1 - s) - 0.04 * (i % 2);
        c.Box(x - 0.004, top, x + 0.004, 1.0, kWoodDark);
        const double flap = 0.01 * std::sin(ms / 120.0 + i);
        for (int k = 0; k < 10; ++k) {
            const double f = k / 10.0;
            c.Box(x + 0.004, top + 0.01 + f * 0.03 + flap * f, x + 0.004 + 0.09 * (1 - f), top + 0.02 + f * 0.03 + flap * f,
                  k == 0 ? kGold : kVermilion);
        }
    }
}

// The scene at a moment (0 to kLengthMs) into a canvas.
inline void DrawGateScene(Canvas& c, int32_t ms, bool dusk) {
    double shake = 0;
    for (int32_t strike : kStrikeMs)
        if (ms >= strike && ms < strike + 160) shake = 0.012 * (1 - (ms - strike) / 160.0);
    DrawBackdrop(c, dusk, shake);
    const double open = OpenAmount(ms);
    DrawLeaf(c, 0.39, 1, open, shake);
    DrawLeaf(c, 0.61, -1, open, shake);
    if (open > 0) c.Glow(0.5, 0.6, 0.45 * open, kGoldLight, 0.35 * open);
    for (int32_t strike : kStrikeMs)
        if (ms >= strike && ms < strike + 200) c.Glow(0.5, 0.62, 0.25, kGoldLight, 1.0 - (ms - strike) / 200.0);
    if (ms < kBreakMs + 700) DrawRam(c, ms);
    DrawSplinters(c, ms);
    DrawBanners(c, ms);
}

}  // namespace gatescene
