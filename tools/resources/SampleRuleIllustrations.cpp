/*
 * Draws an explanation card from its number alone. The number picks a caption and a motif, from a
 * table for the first thirty and from one shared battle entry for the rest. DrawRuleIllustration
 * paints the paper and its border, then the caption, then hands the lower part to the motif's
 * drawing function. Those functions are built from three clipped shapes, Box, Disc and Stroke,
 * which all end in Put. Nothing is kept between calls, so the same number and painters give the
 * same layout.
 */
#include "tools/resources/SampleRuleIllustrations.h"

#include <algorithm>
#include <cmath>

namespace restools {

namespace {

// One row of the table below. The row's index is the illustration number, so a row added or moved
// in the middle would give every later picture another caption and motif.
struct Topic {
    const char* caption;
    RuleMotif motif;
};

// The strategy game's explanations, by the line each picture goes with.
constexpr Topic kTopics[30] = {
    {"\x95\x78\x8d\x91\x8b\xad\x95\xba", RuleMotif::Coin},                          // 0 富国強兵
    {"\x96\xc5\x96\x53", RuleMotif::City},                                          // 1 滅亡
    {"\x93\x73\x8e\x73\x82\xcc\x96\xbd\x97\xdf", RuleMotif::City},                  // 2 都市の命令
    {"\x83\x5e\x81\x5b\x83\x93\x8f\x49\x97\xb9", RuleMotif::Turn},                  // 3 ターン終了
    {"\x83\x77\x83\x8b\x83\x76", RuleMotif::Scroll},                                // 4 ヘルプ
    {"\x8c\x8e\x82\xb2\x82\xc6\x82\xcc\x8f\x87\x94\xd4", RuleMotif::Turn},          // 5 月ごとの順番
    {"\x96\xbd\x97\xdf\x82\xcc\x95\xaa\x96\xec", RuleMotif::Scroll},                // 6 命令の分野
    {"\x96\xbd\x97\xdf\x82\xcc\x8e\xc0\x8d\x73", RuleMotif::Officer},               // 7 命令の実行
    {"\x8e\x7b\x90\xdd\x82\xd6\x82\xcc\x94\x7a\x91\xae", RuleMotif::City},          // 8 施設への配属
    {"\x8e\x7b\x90\xdd\x82\xcc\x93\xad\x82\xab", RuleMotif::Coin},                  // 9 施設の働き
    {"\x93\xe0\x90\xad", RuleMotif::Coin},                                          // 10 内政
    {"\x94\x7a\x91\xae\x82\xc6\x8c\x9a\x90\xdd", RuleMotif::City},                  // 11 配属と建設
    {"\x93\x73\x8e\x73\x82\xcc\x90\x4c\x82\xd1\x95\xfb", RuleMotif::City},          // 12 都市の伸び方
    {"\x97\xd7\x8d\x91\x82\xcc\x93\xae\x82\xab", RuleMotif::Map},                   // 13 隣国の動き
    {"\x8c\xf0\x8f\xc2", RuleMotif::Talk},                                          // 14 交渉
    {"\x90\x53\x8f\xd8", RuleMotif::Talk},                                          // 15 心証
    {"\x92\x89\x90\xbd", RuleMotif::Officer},                                       // 16 忠誠
    {"\x8f\x6f\x90\x77\x82\xcc\x95\x90\x8f\xab", RuleMotif::Officer},               // 17 出陣の武将
    {"\x97\x5c\x94\xf5\x95\xba", RuleMotif::Army},                                  // 18 予備兵
    {"\x8c\x52\x8e\x74", RuleMotif::Officer},                                       // 19 軍師
    {"\x93\x56\x89\xba\x82\xf0\x96\xda\x8e\x77\x82\xb5\x82\xc4", RuleMotif::Map},   // 20 天下を目指して
    {"\x8f\xee\x95\xf1\x82\xcc\x88\xea\x97\x97", RuleMotif::Scroll},                // 21 情報の一覧
    {"\x93\x56\x89\xba\x93\x9d\x88\xea", RuleMotif::Map},                           // 22 天下統一
    {"\x93\x73\x8e\x73\x82\xcc\x89\xe6\x96\xca", RuleMotif::City},                  // 23 都市の画面
    {"\x8c\x52\x92\x63", RuleMotif::Army},                                          // 24 軍団
    {"\x8b\x5a\x8f\x70", RuleMotif::Scroll},                                        // 25 技術
    {"\x8c\xa4\x8b\x86", RuleMotif::Scroll},                                        // 26 研究
    {"\x93\x73\x8e\x73\x82\xcc\x8f\xda\x8d\xd7", RuleMotif::City},                  // 27 都市の詳細
    {"\x8b\x5a\x8f\x70\x82\xcc\x95\x81\x8b\x79", RuleMotif::Map},                   // 28 技術の普及
    {"\x8e\xa9\x93\xae\x95\xd2\x90\xa7", RuleMotif::Army},                          // 29 自動編制
};
// The battles' explanations share one caption; their drawings differ by number.
constexpr const char* kBattleCaption = "\x8d\x87\x90\xed\x82\xcc\x90\x53\x93\xbe";  // 合戦の心得

constexpr uint32_t kPaperTop = Argb(255, 236, 226, 196), kPaperBottom = Argb(255, 204, 188, 150);
constexpr uint32_t kInk = Argb(255, 60, 40, 20), kRim = Argb(255, 110, 76, 36);
constexpr uint32_t kRed = Argb(255, 170, 50, 40), kBlue = Argb(255, 50, 80, 150), kGold = Argb(255, 200, 150, 50);
constexpr uint32_t kGreen = Argb(255, 110, 140, 80);

// The single place where drawings are clipped. Coordinates are signed so that a shape may start
// left of or above the card; the colour overwrites without blending.
void Put(Image& img, int32_t x, int32_t y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < static_cast<int32_t>(img.width) && y < static_cast<int32_t>(img.height))
        img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = c;
}

void Box(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t c) {
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) Put(img, i, j, c);
}

// A disc of radius r; with `inner` > 0 a ring r wide down to inner.
void Disc(Image& img, double cx, double cy, double r, uint32_t c, double inner = 0) {
    // The casts cut toward zero, so the loops reach one pixel further on each side and leave the
    // decision to the distance test. That test measures from the pixel's middle, hence the 0.5,
    // and gives a hard edge.
    for (int32_t y = static_cast<int32_t>(cy - r) - 1; y <= static_cast<int32_t>(cy + r) + 1; ++y)
        for (int32_t x = static_cast<int32_t>(cx - r) - 1; x <= static_cast<int32_t>(cx + r) + 1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r && d >= inner) Put(img, x, y, c);
        }
}

void Stroke(Image& img, double x0, double y0, double x1, double y1, double width, uint32_t c) {
    // The minimum of 1 avoids a division by zero when both ends coincide; such a stroke becomes a
    // dot. Discs every half pixel overlap into a solid line with round ends, which reach half the
    // width past the end points.
    const double len = std::max(1.0, std::hypot(x1 - x0, y1 - y0));
    for (double s = 0; s <= len; s += 0.5) Disc(img, x0 + (x1 - x0) * s / len, y0 + (y1 - y0) * s / len, width / 2, c);
}

// The drawings stand in the card's lower part, centred on (cx, cy).
void DrawCity(Image& img, int32_t cx, int32_t cy) {
    Box(img, cx - 150, cy + 40, 300, 60, kInk);            // the wall
    for (int32_t i = 0; i < 8; ++i) Box(img, cx - 150 + i * 40, cy + 26, 24, 14, kInk);  // battlements
    Box(img, cx - 24, cy + 60, 48, 40, kPaperBottom);      // the gate
    Box(img, cx - 70, cy - 10, 140, 50, kRed);             // the keep
    // Squares of 6 pixels set side by side from cx - 93 to cx + 93. Their tops climb from cy - 16
    // at the eaves to cy - 26 at k = 15, since 2 * 15 / 3 is 10, and descend again.
    for (int32_t k = 0; k <= 30; ++k) Box(img, cx - 93 + k * 6, cy - 16 - 2 * (k <= 15 ? k : 30 - k) / 3, 6, 6, kInk);  // its roof
    Box(img, cx - 12, cy + 5, 24, 35, kInk);
}

void DrawCoin(Image& img, int32_t cx, int32_t cy) {
    for (int32_t k = 0; k < 3; ++k) {
        // The middle coin is raised by 40. That puts neighbours about 117 pixels apart, just over
        // the 112 of two radii, so the coins do not overlap.
        const double x = cx - 110 + k * 110, y = cy + 30 - (k == 1 ? 40 : 0);
        Disc(img, x, y, 56, kGold);
        Disc(img, x, y, 56, kInk, 50);
        Box(img, static_cast<int32_t>(x) - 12, static_cast<int32_t>(y) - 12, 24, 24, kPaperTop);  // the square hole
    }
}

void DrawTurn(Image& img, int32_t cx, int32_t cy) {
    // A round of banners passed on by an arrow: each force has its turn.
    const uint32_t colours[4] = {kRed, kBlue, kGreen, kGold};
    for (int32_t k = 0; k < 4; ++k) {
        // Quarter turns starting at the top. Since y grows downwards, the banners follow
        // clockwise: top, right, bottom, left.
        const double a = -1.5708 + k * 1.5708;
        const double x = cx + 100 * std::cos(a), y = cy + 20 + 70 * std::sin(a);
        Box(img, static_cast<int32_t>(x) - 4, static_cast<int32_t>(y) - 30, 8, 60, kInk);
        Box(img, static_cast<int32_t>(x) + 4, static_cast<int32_t>(y) - 30, 36, 26, colours[k]);
    }
    // The arrow's shaft is a row of dots down the right side of a smaller oval, from angle -1.2 to
    // 1.14. The stroke after the loop starts at 1.2 and adds the barb.
    for (int32_t k = 0; k < 40; ++k) {
        const double a = -1.2 + k * 0.06;
        Disc(img, cx + 60 * std::cos(a), cy + 20 + 40 * std::sin(a), 4, kInk);
    }
    Stroke(img, cx + 60 * std::cos(1.2), cy + 20 + 40 * std::sin(1.2), cx + 60 * std::cos(1.2) - 18, cy + 20 + 40 * std::sin(1.2) - 4, 6, kInk);
}

void DrawScroll(Image& img, int32_t cx, int32_t cy) {
    Box(img, cx - 160, cy - 50, 320, 150, kPaperTop);
    Box(img, cx - 172, cy - 60, 16, 170, kRim);
    Box(img, cx + 156, cy - 60, 16, 170, kRim);
    // Line lengths alternate between 250 and 200 so that the bars read as text.
    for (int32_t r = 0; r < 5; ++r) Box(img, cx - 130, cy - 30 + r * 26, r % 2 ? 200 : 250, 8, kInk);
}

void DrawOfficer(Image& img, int32_t cx, int32_t cy) {
    Disc(img, cx, cy - 30, 36, Argb(255, 230, 200, 160));  // the face
    Disc(img, cx, cy - 30, 36, kInk, 33);
    // Drawn after the face, because it covers the top of the disc and its outline.
    Box(img, cx - 40, cy - 74, 80, 14, kInk);              // the cap
    Disc(img, cx - 13, cy - 34, 4, kInk);
    Disc(img, cx + 13, cy - 34, 4, kInk);
    Box(img, cx - 10, cy - 14, 20, 3, kInk);
    // Each row is one pixel high. The left side moves out by two thirds of y and the width grows
    // by four thirds, so the robe stays centred while it widens from 60 to 178 pixels.
    for (int32_t y = 0; y < 90; ++y) Box(img, cx - 30 - y * 2 / 3, cy + 10 + y, 60 + y * 4 / 3, 1, kBlue);  // the robe
    Stroke(img, cx, cy + 12, cx, cy + 100, 4, kPaperTop);
}

void DrawMap(Image& img, int32_t cx, int32_t cy) {
    // A land of a few realms, each with its city.
    for (int32_t y = -70; y <= 90; ++y)
        for (int32_t x = -190; x <= 190; ++x) {
            // An ellipse with half axes 190 and 80, centred 10 below cy; values under 1 are land.
            // The sine term shifts the limit by at most 0.08 and makes the coast uneven. The
            // outermost land, above 0.93, becomes the ink coastline.
            const double e = (x * x) / (190.0 * 190.0) + ((y - 10) * (y - 10)) / (80.0 * 80.0) + 0.08 * std::sin(x * 0.07) * std::cos(y * 0.09);
            if (e < 1) {
                const uint32_t realm = x < -60 ? kGreen : x < 60 ? Argb(255, 190, 170, 110) : Argb(255, 150, 160, 100);
                Put(img, cx + x, cy + y, e > 0.93 ? kInk : realm);
            }
        }
    // The two borders stand on the same columns, -60 and 60, where the realm colours change above;
    // the values have to move together.
    Stroke(img, cx - 60, cy - 60, cx - 60, cy + 80, 3, kInk);
    Stroke(img, cx + 60, cy - 60, cx + 60, cy + 80, 3, kInk);
    // Offsets from the centre: one city in each outer realm and two in the middle one.
    const int32_t cities[4][2] = {{-120, 10}, {0, -20}, {10, 50}, {120, 20}};
    for (const auto& c : cities) {
        Box(img, cx + c[0] - 10, cy + c[1] - 10, 20, 20, kRed);
        Box(img, cx + c[0] - 6, cy + c[1] - 6, 12, 12, kPaperTop);
    }
}

void DrawTalk(Image& img, int32_t cx, int32_t cy) {
    for (int32_t side : {-1, 1}) {
        const int32_t x = cx + side * 110;
        Disc(img, x, cy - 10, 30, Argb(255, 230, 200, 160));
        Disc(img, x, cy - 10, 30, kInk, 27);
        // The robe grows one pixel wider per row, and half of that goes to the left, which keeps
        // it under the head.
        for (int32_t y = 0; y < 70; ++y) Box(img, x - 24 - y / 2, cy + 22 + y, 48 + y, 1, side < 0 ? kBlue : kRed);
    }
    // The words between them.
    Disc(img, cx, cy - 40, 46, kPaperTop);
    Disc(img, cx, cy - 40, 46, kInk, 42);
    for (int32_t k = -1; k <= 1; ++k) Disc(img, cx + k * 22, cy - 40, 7, kInk);
}

void DrawArmy(Image& img, int32_t cx, int32_t cy) {
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 6; ++c) {
            // Odd ranks are shifted by half the column step of 60, so the men stand in the gaps of
            // the rank behind. Ranks are 45 rows apart but spears 80 high, so later ranks overlap
            // earlier ones.
            const int32_t x = cx - 150 + c * 60 + (r % 2) * 30, y = cy - 30 + r * 45;
            Box(img, x - 3, y - 40, 6, 80, kInk);              // the spear
            Box(img, x + 3, y - 40, 22, 16, r == 0 ? kRed : kBlue);  // the pennant
            Disc(img, x, y + 10, 12, kRim);
        }
}

// Two armies on a field; the number chooses where they stand and which way they go.
void DrawBattle(Image& img, int32_t cx, int32_t cy, uint32_t n) {
    Box(img, cx - 200, cy - 70, 400, 170, Argb(255, 170, 180, 120));
    // The shift lies between -60 and 59. Number 31 gives 1147 % 120 = 67, so a shift of 7, and two
    // blocks per side. As 37 and 120 share no factor, the numbers 30 to 70 all get different
    // shifts.
    const int32_t shift = static_cast<int32_t>(n * 37 % 120) - 60;
    const int32_t rows = 1 + static_cast<int32_t>(n % 3);
    for (int32_t side : {-1, 1}) {
        const uint32_t colour = side < 0 ? kBlue : kRed;
        for (int32_t r = 0; r < rows; ++r) {
            // The armies move in opposite vertical directions by half the shift, and each further
            // block stands 44 pixels farther from the middle. The integer rows / 2 puts two blocks
            // at -36 and 0, and three at -36, 0 and 36.
            const int32_t x = cx + side * (60 + r * 44), y = cy + (side < 0 ? shift : -shift) / 2 + (r - rows / 2) * 36;
            Box(img, x - 18, y - 14, 36, 28, colour);
            Box(img, x - 18, y - 14, 36, 3, kInk);
        }
    }
    // The attack's arrow.
    const int32_t y = cy + shift / 2;
    // Odd numbers attack to the right, even ones to the left. The head's two strokes run from the
    // tip back toward the tail, 16 pixels up and down.
    const int32_t dir = n % 2 ? 1 : -1;
    Stroke(img, cx - dir * 40, y, cx + dir * 36, y - shift / 3, 8, kInk);
    Stroke(img, cx + dir * 36, y - shift / 3, cx + dir * 18, y - shift / 3 - 16, 8, kInk);
    Stroke(img, cx + dir * 36, y - shift / 3, cx + dir * 18, y - shift / 3 + 16, 8, kInk);
}

// The caption drawn into the band (16, 16, w - 32, 96), centred.
void DrawCaption(Image& img, const char* sjis, const WordPainter& painter, const LetteringPainter& lettering) {
    constexpr uint32_t bx = 16, by = 16, bw = kRuleIllustrationWidth - 32, bh = 96;
    if (lettering) {
        // Tries 72, 64 and so on down to 24 and takes the first size that leaves a margin in the
        // band, at most 484 x 88.
        for (uint32_t px = 72; px >= 24; px -= 8) {
            const Image word = lettering(sjis, px);
            // An empty word means the lettering cannot draw this text, so smaller sizes are not
            // tried. As when no size fits, the other painter gets its turn below.
            if (word.width == 0) break;
            if (word.width > bw - 16 || word.height > bh - 8) continue;
            const uint32_t ox = bx + (bw - word.width) / 2, oy = by + (bh - word.height) / 2;
            for (uint32_t y = 0; y < word.height; ++y)
                for (uint32_t x = 0; x < word.width; ++x) {
                    // Only the word's alpha is used, as coverage; the colour comes from kInk.
                    const uint32_t a = word.At(x, y) >> 24;
                    if (a) img.At(ox + x, oy + y) = Mix(img.At(ox + x, oy + y), kInk, a, 255);
                }
            return;
        }
    }
    if (painter) {
        // The painter works on a clear picture of the band's size, so it cannot touch the rest of
        // the card, and pixels it leaves clear keep the paper.
        Image band(bw, bh, 0);
        painter(band, sjis, kInk);
        for (uint32_t y = 0; y < bh; ++y)
            for (uint32_t x = 0; x < bw; ++x)
                if (band.At(x, y) >> 24) img.At(bx + x, by + y) = band.At(x, y);
    }
}

}  // namespace

// Any number from 30 up, even past the last illustration, falls back to the battle entry. The
// limit must equal the table's length and match the one in RuleIllustrationMotif.
const char* RuleIllustrationCaption(uint32_t n) { return n < 30 ? kTopics[n].caption : kBattleCaption; }

RuleMotif RuleIllustrationMotif(uint32_t n) { return n < 30 ? kTopics[n].motif : RuleMotif::Battle; }

Image DrawRuleIllustration(uint32_t n, const WordPainter& painter, const LetteringPainter& lettering) {
    constexpr uint32_t w = kRuleIllustrationWidth, h = kRuleIllustrationHeight;
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Distance to the nearest side: 0 and 1 are ink, 2 to 5 rim, and the rest shades from
            // the upper to the lower paper colour. A pixel at (3, 200) has distance 3 and is rim.
            const uint32_t d = std::min({x, y, w - 1 - x, h - 1 - y});
            img.At(x, y) = d < 2 ? kInk : d < 6 ? kRim : Mix(kPaperTop, kPaperBottom, y, h);
        }
    // The caption's band and a rule under it.
    Box(img, 24, 116, static_cast<int32_t>(w) - 48, 3, kRim);
    DrawCaption(img, RuleIllustrationCaption(n), painter, lettering);
    // With this centre the drawings reach from about row 164 to row 370, clear of the rule that
    // ends at row 118 and the rim that starts at row 394.
    const int32_t cx = static_cast<int32_t>(w) / 2, cy = 250;
    // Only the battle drawing takes the number; cards that share another motif differ by caption
    // alone.
    switch (RuleIllustrationMotif(n)) {
        case RuleMotif::City: DrawCity(img, cx, cy); break;
        case RuleMotif::Coin: DrawCoin(img, cx, cy); break;
        case RuleMotif::Turn: DrawTurn(img, cx, cy); break;
        case RuleMotif::Scroll: DrawScroll(img, cx, cy); break;
        case RuleMotif::Officer: DrawOfficer(img, cx, cy); break;
        case RuleMotif::Map: DrawMap(img, cx, cy); break;
        case RuleMotif::Talk: DrawTalk(img, cx, cy); break;
        case RuleMotif::Army: DrawArmy(img, cx, cy); break;
        case RuleMotif::Battle: DrawBattle(img, cx, cy, n); break;
    }
    return img;
}

}  // namespace restools
