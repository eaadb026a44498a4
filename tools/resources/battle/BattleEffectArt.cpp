/*
 * Draws the battle effects as small procedural animations and writes the tracks that play them.
 * Each look is one row of a single sheet and each of its 8 frames one 40 x 40 cell, so the sheet
 * and the tracks agree only through the order of the Look enum and the cell constants. An effect
 * kind is turned into a row by BattleEffectLook, and the tracks point at that row. DrawLook paints
 * one cell from a look and a time t, and it keeps no state between frames.
 */
#include "tools/resources/battle/BattleEffectArt.h"

#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {

using namespace battleart;

// The values are sheet rows: DrawBattleEffectSheet paints row by row up to kLookCount, and the
// track offsets multiply the same value by the cell size. A new look goes before kLookCount and
// needs a case in DrawLook, or its row shows the spark.
enum Look : int32_t {
    kSpark = 0,
    kSupportMark,   // 2: a rising blue chevron
    kGuardMark,     // 4: a golden shield ring
    kAmbush,        // 6, 54: a red exclamation burst
    kConfusion,     // 7: stars circling
    kDust,          // 8: brown puffs
    kImpact,        // 9-11, 14-16: an orange starburst
    kRunDust,       // 12: low puffs behind runners
    kSplash,        // 13: water thrown up
    kFlash,         // 14, 26, 27: a white-yellow launch flash
    kCharge,        // 17-19, 63-67: red speed wedges
    kPing,          // 40: an expanding green ring
    kStun,          // 55, 57, 58: grey-blue stars
    kFrenzy,        // 59: red flames
    kFrenzyStart,   // 60-62: a red ring bursting
    // ---- duel presentation ----
    kDuelHit,       // 29: the round's loser struck, a red cross of slashes
    kMoveReady,     // 30: a special move gained, a gold ring widening
    kLampsDone,     // 71: three kinds complete, a gold starburst
    kLampsGlow,     // 72: the bonus lamps' soft gold glow (the duel window plays it looping)
    kLampLit,       // 73: a kind lamp lit, a small white flash
    kDuelFinish,    // 74: the short duel scene's finishing blow, a long red slash
    // ---- end of duel presentation ----
    kLookCount
};

constexpr double kPi = 3.14159265358979;

// Rays start at 0.3 r, which leaves the middle open for a core drawn by the caller. turn is in
// radians and rotates the whole burst; 8 rays stand 45 degrees apart.
void Burst(Image& c, double cx, double cy, double r, int32_t rays, double w, uint32_t colour, double turn) {
    for (int32_t k = 0; k < rays; ++k) {
        const double a = turn + k * 2 * kPi / rays;
        Line(c, cx + std::cos(a) * r * 0.3, cy + std::sin(a) * r * 0.3, cx + std::cos(a) * r, cy + std::sin(a) * r, w,
             colour);
    }
}

// Replaces the colour's alpha instead of scaling it, which is why callers can pass Argb(0, ...).
// The fraction is clamped first, then truncated: 0.5 gives 127.
uint32_t WithAlpha(uint32_t c, double a) {
    return (c & 0xFFFFFFu) | static_cast<uint32_t>(std::clamp(a, 0.0, 1.0) * 255) << 24;
}

void Star(Image& c, double x, double y, double r, uint32_t colour) {
    // A dark rim first, so the star reads over bright and dark ground alike.
    const uint32_t rim = (colour & 0xFF000000u) | 0x181410u;
    Line(c, x - r - 0.8, y, x + r + 0.8, y, 3.0, rim);
    Line(c, x, y - r - 0.8, x, y + r + 0.8, 3.0, rim);
    Line(c, x - r, y, x + r, y, 1.6, colour);
    Line(c, x, y - r, x, y + r, 1.6, colour);
    Line(c, x - r * 0.6, y - r * 0.6, x + r * 0.6, y + r * 0.6, 1.2, colour);
    Line(c, x - r * 0.6, y + r * 0.6, x + r * 0.6, y - r * 0.6, 1.2, colour);
}

// t runs from 0 to 0.875 in steps of 1/8 and never reaches 1, so a fade of 1 - t still shows at
// 0.125 in the last frame. Looks are centred on m = 20, and later strokes cover earlier ones, so
// dark outlines come first.
void DrawLook(Image& c, int32_t look, double t) {
    const double m = kBattleEffectCell / 2.0;
    const uint32_t ink = Argb(255, 24, 20, 16);
    switch (look) {
        case kSupportMark: {
            // The chevron climbs from y 26 at t = 0 to 19 in the last frame, then drops back when
            // the track repeats.
            const double y = m + 6 - 8 * t;
            Line(c, m - 9, y + 6, m, y - 3, 5, ink);
            Line(c, m + 9, y + 6, m, y - 3, 5, ink);
            Line(c, m - 8, y + 6, m, y - 2, 3, Argb(255, 110, 190, 255));
            Line(c, m + 8, y + 6, m, y - 2, 3, Argb(255, 110, 190, 255));
            break;
        }
        case kGuardMark: {
            // The radius swings between 8 and 12 over one full sine period, so the last frame
            // leads back into the first. The three discs leave a gold ring 4 wide, and the bar
            // below spans the inner disc.
            const double r = 10 + 2 * std::sin(t * 2 * kPi);
            Ellipse(c, m, m, r + 2, r + 2, ink);
            Ellipse(c, m, m, r, r, Argb(255, 240, 200, 70));
            Ellipse(c, m, m, r - 4, r - 4, Argb(255, 120, 90, 30));
            Rect(c, static_cast<int32_t>(m) - 1, static_cast<int32_t>(m - r + 4), 3, static_cast<int32_t>(2 * r - 8),
                 Argb(255, 255, 235, 150));
            break;
        }
        case kAmbush: {
            // Only the burst grows, turns and fades; the exclamation mark over it is the same in
            // each frame.
            Burst(c, m, m, 8 + 10 * t, 10, 3, WithAlpha(Argb(0, 230, 50, 40), 1 - t * 0.6), t);
            Rect(c, static_cast<int32_t>(m) - 2, static_cast<int32_t>(m) - 10, 5, 13, ink);
            Rect(c, static_cast<int32_t>(m) - 1, static_cast<int32_t>(m) - 9, 3, 11, Argb(255, 255, 240, 200));
            Ellipse(c, m, m + 8, 2.5, 2.5, Argb(255, 255, 240, 200));
            break;
        }
        case kConfusion:
        case kStun: {
            const uint32_t col = look == kConfusion ? Argb(255, 255, 225, 80) : Argb(255, 170, 190, 230);
            for (int32_t k = 0; k < 3; ++k) {
                // The three stars stay a third of a turn apart and make one whole turn per cycle,
                // 45 degrees a frame, so the loop closes without a jump. The 12 by 5 path makes
                // the circle look tilted.
                const double a = t * 2 * kPi + k * 2 * kPi / 3;
                Star(c, m + std::cos(a) * 12, m + std::sin(a) * 5, 3.5, col);
            }
            break;
        }
        case kDust:
        case kRunDust:
        case kSplash: {
            const uint32_t col = look == kSplash ? Argb(0, 150, 190, 235) : Argb(0, 170, 140, 100);
            const double a = 0.8 * (1 - t);
            const double r = (look == kDust ? 6 : 4) + (look == kDust ? 10 : 7) * t;
            // Runners' dust and splashes sit 8 lower than the plain puff, near the feet, and also
            // start and grow smaller.
            const double base = look == kDust ? m : m + 8;
            Ellipse(c, m - r * 0.7, base - r * 0.2, r * 0.7, r * 0.5, WithAlpha(col, a));
            Ellipse(c, m + r * 0.7, base - r * 0.3, r * 0.6, r * 0.45, WithAlpha(col, a));
            Ellipse(c, m, base - r * 0.6, r * 0.6, r * 0.5, WithAlpha(col, a * 0.9));
            break;
        }
        case kImpact: {
            const double r = 5 + 13 * t;
            // The dark burst is 2 longer and wider than the orange one, and shares its turn so
            // that it outlines the same rays. It fades faster: 0.125 against 0.3 in the last
            // frame.
            Burst(c, m, m, r + 2, 8, 3.5, WithAlpha(ink, 1 - t), t * 0.5);
            Burst(c, m, m, r, 8, 2, WithAlpha(Argb(0, 255, 170, 60), 1 - t * 0.8), t * 0.5);
            Ellipse(c, m, m, 4 * (1 - t) + 1, 4 * (1 - t) + 1, WithAlpha(Argb(0, 255, 250, 220), 1 - t));
            break;
        }
        case kFlash: {
            const double r = 10 * (1 - t) + 2;
            Ellipse(c, m, m, r, r, WithAlpha(Argb(0, 255, 240, 160), 0.9 * (1 - t)));
            Ellipse(c, m, m, r * 0.5, r * 0.5, WithAlpha(Argb(0, 255, 255, 255), 1 - t));
            break;
        }
        case kCharge: {
            for (int32_t k = 0; k < 3; ++k) {
                // Wraps each streak's start into 6 to 36 while the three keep 10 apart. With k = 2
                // and t = 0.5 the sum is 35, which wraps to 5 and gives x = 11.
                const double x = 6 + ((t * 30 + k * 10) - std::floor((t * 30 + k * 10) / 30) * 30);
                Line(c, x, m - 8 + k * 8, x + 12, m - 8 + k * 8, 3, WithAlpha(Argb(0, 230, 60, 40), 0.9));
            }
            Line(c, m + 6, m - 10, m + 16, m, 4, ink);
            Line(c, m + 6, m + 10, m + 16, m, 4, ink);
            Line(c, m + 6, m - 9, m + 15, m, 2, Argb(255, 255, 120, 60));
            Line(c, m + 6, m + 9, m + 15, m, 2, Argb(255, 255, 120, 60));
            break;
        }
        case kPing: {
            const double r = 3 + 15 * t;
            for (int32_t y = 0; y < static_cast<int32_t>(kBattleEffectCell); ++y)
                for (int32_t x = 0; x < static_cast<int32_t>(kBattleEffectCell); ++x) {
                    // Distance is taken from pixel centres, and stretching y by 1.6 flattens the
                    // ring to lie on the ground: at radius 16 it reaches only 10 up and down.
                    const double d = std::hypot(x + 0.5 - m, (y + 0.5 - m) * 1.6);
                    if (std::abs(d - r) < 1.6) Plot(c, x, y, WithAlpha(Argb(0, 120, 255, 120), 1 - t * 0.8));
                    else if (std::abs(d - r + 2.4) < 0.9) Plot(c, x, y, WithAlpha(Argb(0, 20, 60, 20), 0.8 - t * 0.6));
                }
            break;
        }
        case kFrenzy: {
            for (int32_t k = 0; k < 3; ++k) {
                // The height swings from 4 to 12, and 2.1 radians, about a third of a period,
                // keeps the flames out of step. Both ellipses are placed from h so that their feet
                // stay at m + 5 while the tips move.
                const double x = m - 8 + k * 8, h = 8 + 4 * std::sin(t * 2 * kPi + k * 2.1);
                Ellipse(c, x, m + 4 - h / 2, 3.5, h / 2 + 1, Argb(255, 220, 50, 30));
                Ellipse(c, x, m + 5 - h / 3, 2, h / 3, Argb(255, 255, 200, 80));
            }
            break;
        }
        case kFrenzyStart: {
            const double r = 4 + 14 * t;
            for (int32_t y = 0; y < static_cast<int32_t>(kBattleEffectCell); ++y)
                for (int32_t x = 0; x < static_cast<int32_t>(kBattleEffectCell); ++x) {
                    const double d = std::hypot(x + 0.5 - m, y + 0.5 - m);
                    if (std::abs(d - r) < 2.2) Plot(c, x, y, WithAlpha(Argb(0, 240, 40, 30), 1 - t * 0.7));
                }
            Burst(c, m, m, r * 0.8, 6, 2, WithAlpha(Argb(0, 255, 200, 80), 1 - t), 0.3);
            break;
        }
        // ---- duel presentation ----
        case kDuelHit: {
            const double r = 6 + 14 * t;
            Line(c, m - r, m - r, m + r, m + r, 4, WithAlpha(Argb(0, 230, 40, 30), 1 - t * 0.7));
            Line(c, m + r, m - r, m - r, m + r, 4, WithAlpha(Argb(0, 230, 40, 30), 1 - t * 0.7));
            Ellipse(c, m, m, 5 * (1 - t) + 1, 5 * (1 - t) + 1, WithAlpha(Argb(0, 255, 240, 220), 1 - t));
            break;
        }
        case kMoveReady:
        case kLampsGlow: {
            // The gained move's ring widens once from 4 and fades; the lamps' glow keeps its alpha
            // and pulses between 9 and 15 over a full period, so it can repeat smoothly.
            const double r = look == kMoveReady ? 4 + 16 * t : 12 + 3 * std::sin(t * 2 * kPi);
            const double a = look == kMoveReady ? 1 - t * 0.8 : 0.6;
            for (int32_t y = 0; y < static_cast<int32_t>(kBattleEffectCell); ++y)
                for (int32_t x = 0; x < static_cast<int32_t>(kBattleEffectCell); ++x) {
                    const double d = std::hypot(x + 0.5 - m, y + 0.5 - m);
                    if (std::abs(d - r) < 2.0) Plot(c, x, y, WithAlpha(Argb(0, 250, 210, 90), a));
                    else if (std::abs(d - r - 2.6) < 0.9) Plot(c, x, y, WithAlpha(ink, a));
                    else if (look == kLampsGlow && d < r) Plot(c, x, y, WithAlpha(Argb(0, 255, 230, 140), a * 0.35));
                }
            break;
        }
        case kLampsDone:
            Burst(c, m, m, 8 + 16 * t, 12, 4, WithAlpha(ink, 1 - t), t);
            Burst(c, m, m, 6 + 16 * t, 12, 2.5, WithAlpha(Argb(0, 255, 210, 80), 1 - t * 0.8), t);
            break;
        case kLampLit: {
            // The flash shrinks from 10 to 3 as it fades, with the dark rim 1.5 wider throughout.
            const double r = 8 * (1 - t) + 2;
            Ellipse(c, m, m, r + 1.5, r + 1.5, WithAlpha(ink, 0.9 * (1 - t)));
            Ellipse(c, m, m, r, r, WithAlpha(Argb(0, 255, 255, 240), 0.9 * (1 - t)));
            break;
        }
        case kDuelFinish:
            // The slash grows from the centre along the rising diagonal. In the last frame its
            // half length per axis is 4 + 15.75 = 19.75, just within the cell's 20.
            Line(c, m - 4 - 18 * t, m + 4 + 18 * t, m + 4 + 18 * t, m - 4 - 18 * t, 5, WithAlpha(Argb(0, 210, 20, 20), 1 - t * 0.5));
            Line(c, m - 2 - 16 * t, m + 2 + 16 * t, m + 2 + 16 * t, m - 2 - 16 * t, 2, WithAlpha(Argb(0, 255, 250, 240), 1 - t * 0.5));
            break;
        // ---- end of duel presentation ----
        default: {  // the small generic spark
            const double r = 3 + 6 * t;
            Star(c, m, m, r, WithAlpha(Argb(0, 255, 245, 200), 1 - t));
            break;
        }
    }
}

}  // namespace

// Kinds without a case fall to row 0, so any number gives a row that exists in the sheet.
int32_t BattleEffectLook(int32_t kind) {
    switch (kind) {
        case 2: return kSupportMark;
        case 4: return kGuardMark;
        case 6: case 54: return kAmbush;
        case 7: return kConfusion;
        case 8: return kDust;
        case 9: case 10: case 11: case 15: case 16: return kImpact;
        case 12: return kRunDust;
        case 13: return kSplash;
        case 14: case 26: case 27: return kFlash;
        case 17: case 18: case 19: case 63: case 64: case 65: case 66: case 67: return kCharge;
        case 40: return kPing;
        case 55: case 57: case 58: return kStun;
        case 59: return kFrenzy;
        case 60: case 61: case 62: return kFrenzyStart;
        // ---- duel presentation ----
        case 29: return kDuelHit;
        case 30: return kMoveReady;
        case 71: return kLampsDone;
        case 72: return kLampsGlow;
        case 73: return kLampLit;
        case 74: return kDuelFinish;
        // ---- end of duel presentation ----
        default: return kSpark;
    }
}

// These kinds' tracks get the loop flag. Kind 72 is not among them, although its look is periodic.
bool BattleEffectLoops(int32_t kind) {
    return kind == 2 || kind == 4 || kind == 7 || kind == 55 || kind == 57 || kind == 58 || kind == 59;
}

Image DrawBattleEffectSheet() {
    Image sheet(kBattleEffectCell * kBattleEffectFrames, kBattleEffectCell * kLookCount, 0);
    for (int32_t look = 0; look < kLookCount; ++look)
        for (uint32_t f = 0; f < kBattleEffectFrames; ++f) {
            // Each frame is painted in an image of its own and then copied, so strokes reaching
            // past 40, such as the charge streaks, do not land in the next frame. The copy
            // overwrites pixels with their alpha and does not blend.
            Image cell(kBattleEffectCell, kBattleEffectCell, 0);
            DrawLook(cell, look, static_cast<double>(f) / kBattleEffectFrames);
            for (uint32_t y = 0; y < kBattleEffectCell; ++y)
                for (uint32_t x = 0; x < kBattleEffectCell; ++x)
                    sheet.At(f * kBattleEffectCell + x, static_cast<uint32_t>(look) * kBattleEffectCell + y) = cell.At(x, y);
        }
    return sheet;
}

// Appends 2 x 97 = 194 entries and leaves those already in the list alone. Both modes get
// identical tracks.
void AddBattleEffectTracks(std::vector<EffectTableEntry>& entries) {
    for (int32_t mode = 1; mode <= 2; ++mode)
        for (int32_t kind = 0; kind < 97; ++kind) {
            const int32_t look = BattleEffectLook(kind);
            std::vector<AnimeRecordFrame> frames;
            // The first value of a frame rises 60, 120 and so on to 480. The source corner is
            // frame across and look down, so frame 2 of row 3 starts at (80, 120), and the last
            // pair is the cell's centre, the point DrawLook draws around.
            for (uint32_t f = 0; f < kBattleEffectFrames; ++f)
                frames.push_back({(f + 1) * 60, static_cast<int16_t>(f * kBattleEffectCell),
                                  static_cast<int16_t>(static_cast<uint32_t>(look) * kBattleEffectCell),
                                  static_cast<uint16_t>(kBattleEffectCell), static_cast<uint16_t>(kBattleEffectCell),
                                  static_cast<int16_t>(kBattleEffectCell / 2), static_cast<int16_t>(kBattleEffectCell / 2)});
            EffectTableEntry e;
            e.mode = mode;
            e.kind = kind;
            e.sheet = 0;
            e.loop = BattleEffectLoops(kind);
            e.op = 2;  // the per-pixel alpha blend
            e.track = BuildAnimeRecord({{frames}});
            entries.push_back(std::move(e));
        }
}

}  // namespace restools
