#include "tools/resources/city/CityViewPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/world/SampleText.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Ellipse;
using battleart::Line;
using battleart::Noise;
using battleart::Rect;
using battleart::Shade;

constexpr double kPi = 3.14159265358979;

// The main screen's palette.
constexpr uint32_t kClear = 0;
constexpr uint32_t kBlack = Argb(255, 8, 8, 8);
constexpr uint32_t kInk = Argb(255, 24, 20, 16);
constexpr uint32_t kGold = Argb(255, 200, 170, 100);
constexpr uint32_t kBrightGold = Argb(255, 255, 220, 120);
constexpr uint32_t kDarkGold = Argb(255, 90, 70, 30);
constexpr uint32_t kParchment = Argb(255, 250, 246, 230);
constexpr uint32_t kWoodDark = Argb(235, 30, 22, 16);
constexpr uint32_t kGrey = Argb(255, 120, 116, 110);

constexpr uint32_t kKindColours[kCityFacilityKinds] = {
    Argb(255, 196, 150, 60),  // market: gold
    Argb(255, 110, 160, 70),  // farm: green
    Argb(255, 170, 60, 50),   // barracks: red
    Argb(255, 150, 110, 70),  // workshop: brown
    Argb(255, 90, 90, 160),   // strategy office: indigo
    Argb(255, 70, 140, 170),  // research: teal
    Argb(255, 170, 100, 160), // talent: violet
    Argb(255, 200, 120, 60),  // patrol: orange
};
constexpr const char* kKindWords[kCityFacilityKinds] = {"市場", "農園", "兵舎", "工房", "計府", "技所", "求人", "巡察"};
constexpr const char* kAbilityWords[4] = {"統", "武", "知", "政"};

SampleImageSet& SetOf(std::vector<SampleImageSet>& sets, uint32_t id) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return s;
    sets.push_back({id, 0, {}});
    return sets.back();
}

SampleImageSet& NewSet(std::vector<SampleImageSet>& sets, uint32_t id, uint32_t first) {
    sets.push_back({id, first, {}});
    return sets.back();
}

void Put(SampleImageSet& set, uint32_t id, const Image& picture) {
    const std::size_t index = id - set.firstImageId;
    if (set.pictures.size() <= index) set.pictures.resize(index + 1, Image(1, 1, 0));
    set.pictures[index] = picture;
}

void PutRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i) Put(set, firstId + static_cast<uint32_t>(i), pictures[i]);
}

void Reach(SampleImageSet& set, uint32_t lastId) {
    if (set.pictures.size() < lastId - set.firstImageId + 1) set.pictures.resize(lastId - set.firstImageId + 1, Image(1, 1, 0));
}

// A framed panel filled top to bottom from one colour to another.
Image Panel(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom, uint32_t edge = kGold, uint32_t thickness = 2) {
    Image img = MakeFramePicture(w, h, kBlack, top, edge, Mix(edge, Argb(255, 0, 0, 0), 1, 2), thickness);
    for (uint32_t y = thickness + 1; y + thickness + 1 < h; ++y)
        for (uint32_t x = thickness + 1; x + thickness + 1 < w; ++x) img.At(x, y) = Mix(top, bottom, y, h);
    return img;
}

// A word painted centred on the rectangle (x, y, w, h) of a picture (nothing without a painter).
void Word(Image& img, const WordPainter& painter, int32_t x, int32_t y, uint32_t w, uint32_t h, const char* utf8,
          uint32_t colour = kParchment) {
    if (!painter) return;
    Image label(w, h, 0);
    painter(label, world::SampleSjis(utf8).c_str(), colour);
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i) battleart::Plot(img, x + static_cast<int32_t>(i), y + static_cast<int32_t>(j), label.At(i, j));
}

// Ten digits side by side in cells of cw x ch.
Image DigitStrip(uint32_t cw, uint32_t ch, uint32_t colour, uint32_t back) {
    Image strip(cw * 10, ch, back);
    for (uint32_t d = 0; d < 10; ++d)
        DrawSampleNumber(strip, d, d * cw + cw / 2, ch / 2, std::max(cw * 2 / 3, 4u), std::max(ch * 3 / 4, 6u), colour);
    return strip;
}

// A small building of a kind: walls in the kind's colour, a roof, a door; the level-5 form
// with a gold roof and a banner.
Image Building(uint32_t w, uint32_t h, uint32_t colour, bool top) {
    Image img(w, h, 0);
    const int32_t W = static_cast<int32_t>(w), H = static_cast<int32_t>(h);
    const int32_t bodyTop = H * 9 / 20, left = W / 6, right = W - W / 6;
    Rect(img, left - 1, bodyTop - 1, right - left + 2, H - bodyTop - 1, kInk);
    Rect(img, left, bodyTop, right - left, H - bodyTop - 3, Shade(colour, 230));
    Rect(img, W / 2 - W / 12, H - H / 4 - 2, W / 6, H / 4 - 1, kInk);
    const uint32_t roof = top ? kBrightGold : Argb(255, 70, 60, 62);
    for (int32_t y = 2; y < bodyTop; ++y) {
        const int32_t half = (y - 2) * (W / 2 - 1) / std::max(bodyTop - 2, 1) + 2;
        Rect(img, W / 2 - half - 1, y, 2 * half + 2, 1, kInk);
        Rect(img, W / 2 - half, y, 2 * half, 1, Shade(roof, 200 + (y % 3) * 20));
    }
    if (top) {
        Line(img, W / 2.0, 0, W / 2.0, bodyTop / 2.0, 1, kInk);
        Rect(img, W / 2 + 1, 0, std::max(W / 6, 3), std::max(H / 10, 2), Argb(255, 220, 60, 50));
    }
    return img;
}

// ---- set 0: the plates' parts and the strips' icons ----------------------------------

void AddPlateParts(SampleImageSet& set, const WordPainter& painter) {
    // The unit-kind badges (20 x 20): a production unit's (an arrow pointing left) and any
    // other's (a scroll). Image 159 is also the lists' page arrow (set 30 carries it), drawn
    // at 12 x 20 and mirrored for the right-hand mark, so its arrow stays legible when narrowed.
    {
        Image production(20, 20, 0), other(20, 20, 0);
        Ellipse(production, 10, 10, 10, 10, kInk);
        Ellipse(production, 10, 10, 8.5, 8.5, Argb(255, 200, 110, 50));
        for (int32_t x = 0; x < 7; ++x) Rect(production, 4 + x, 10 - x, 1, 2 * x + 1, kParchment);  // the head
        Rect(production, 11, 8, 5, 5, kParchment);                                                  // the shaft
        Ellipse(other, 10, 10, 10, 10, kInk);
        Ellipse(other, 10, 10, 8.5, 8.5, Argb(255, 70, 110, 170));
        Rect(other, 6, 5, 8, 10, kParchment);
        Rect(other, 7, 8, 6, 1, kInk);
        Rect(other, 7, 11, 6, 1, kInk);
        PutRun(set, 159, {production, other});
    }
    // The remaining turns' digits (12 x 16 cells).
    Put(set, 161, DigitStrip(12, 16, kBrightGold, kClear));
    // The work overlay: its frame, the bar's trough and the bar (the bar is drawn narrower
    // as the months run down).
    {
        Image frame = Panel(100, 22, Argb(230, 50, 38, 28), Argb(230, 28, 20, 14), kGold, 1);
        Word(frame, painter, 2, 3, 36, 16, "工事", kBrightGold);
        Image trough(56, 8, Argb(255, 20, 16, 12));
        Box(trough, 0, 0, 56, 8, 1, kDarkGold);
        Image bar(56, 8, 0);
        for (uint32_t y = 1; y < 7; ++y)
            for (uint32_t x = 0; x < 56; ++x) bar.At(x, y) = Mix(Argb(255, 255, 210, 90), Argb(255, 200, 110, 40), y, 8);
        PutRun(set, 162, {frame, trough, bar});
    }
    // Name plates (72 x 28): plain 190 and its level-5 form 191; for the producing,
    // research and talent kinds 192 and 193.
    for (int32_t k = 0; k < 4; ++k) {
        const bool top = k % 2 == 1, dialog = k >= 2;
        const uint32_t fill = dialog ? Argb(240, 36, 48, 72) : Argb(240, 56, 40, 28);
        Image plate = Panel(72, 28, fill, Mix(fill, Argb(255, 0, 0, 0), 1, 2), top ? kBrightGold : kGold, top ? 2 : 1);
        if (top)
            for (int32_t x = 4; x < 68; x += 8) battleart::Plot(plate, x, 3, kBrightGold);
        Put(set, 190 + static_cast<uint32_t>(k), plate);
    }
    // Building icons (52 x 40): 194 and the level-5 form 195.
    Put(set, 194, Building(52, 40, Argb(255, 200, 190, 170), false));
    Put(set, 195, Building(52, 40, Argb(255, 230, 214, 170), true));
    // Kind captions (48 x 18 rows, one per kind and a last for no kind): 196 bright for the
    // normal mode, 197 dimmed for the strips' modes and for empty and building sites.
    for (int32_t look = 0; look < 2; ++look) {
        Image captions(48, kKindCaptionHeight, 0);
        for (int32_t k = 0; k <= kCityFacilityKinds; ++k) {
            const int32_t y = kKindCaptionRows[k];
            const uint32_t c = k < kCityFacilityKinds ? kKindColours[k] : kGrey;
            Rect(captions, 0, y + 1, 48, 16, look == 0 ? Shade(c, 150) : Argb(200, 40, 36, 32));
            Box(captions, 0, y + 1, 48, 16, 1, look == 0 ? kGold : kDarkGold);
            Word(captions, painter, 0, y + 1, 48, 16, k < kCityFacilityKinds ? kKindWords[k] : "空地",
                 look == 0 ? kParchment : Argb(255, 190, 180, 160));
        }
        Put(set, 196 + static_cast<uint32_t>(look), captions);
    }
    // The ability icons: four 32 x 16 quarters (leadership, war, intelligence, politics).
    {
        Image icons(32, 64, 0);
        const uint32_t colours[4] = {Argb(255, 70, 110, 170), Argb(255, 170, 60, 50), Argb(255, 60, 140, 110),
                                     Argb(255, 170, 130, 50)};
        for (int32_t q = 0; q < 4; ++q) {
            Rect(icons, 0, 16 * q, 32, 16, kInk);
            Rect(icons, 1, 16 * q + 1, 30, 14, colours[q]);
            Word(icons, painter, 0, 16 * q, 32, 16, kAbilityWords[q]);
        }
        Put(set, 198, icons);
    }
    // The ability digits (12 x 16 cells) and the work months' digits (10 x 14 cells).
    Put(set, 199, DigitStrip(12, 16, kParchment, kClear));
    Put(set, 201, DigitStrip(10, 14, kBrightGold, kClear));
    // The strips' facility icons (64 x 64) of kinds 0-7 at 203-207 and 209-211; 208 unused.
    for (int32_t k = 0; k < kCityFacilityKinds; ++k) {
        Image icon(64, 64, 0);
        Ellipse(icon, 32, 34, 30, 28, Argb(150, 0, 0, 0));
        const Image b = Building(52, 40, kKindColours[k], false);
        for (uint32_t y = 0; y < b.height; ++y)
            for (uint32_t x = 0; x < b.width; ++x) battleart::Plot(icon, static_cast<int32_t>(x + 6), static_cast<int32_t>(y + 4), b.At(x, y));
        Rect(icon, 4, 44, 56, 18, Argb(220, 20, 16, 12));
        Word(icon, painter, 4, 45, 56, 16, kKindWords[k]);
        Put(set, static_cast<uint32_t>(kStripIconOfKind[k]), icon);
    }
    Put(set, 208, Image(1, 1, 0));
}

// ---- set 179: technology markers, level bars, pips ------------------------------------

void AddMarkerParts(SampleImageSet& set179, SampleImageSet& frames, const WordPainter& painter) {
    // The technologies' markers (84 x 28), 3221 + 2 t not usable and 3222 + 2 t usable.
    for (uint32_t t = 0; t < 37; ++t) {
        for (int32_t usable = 0; usable < 2; ++usable) {
            const uint32_t hue = Argb(255, 60 + (t * 37) % 150, 70 + (t * 53) % 120, 90 + (t * 29) % 130);
            const uint32_t fill = usable ? hue : Argb(255, 70, 68, 66);
            Image m = Panel(84, 28, Mix(fill, Argb(255, 255, 255, 255), 1, 4), Mix(fill, Argb(255, 0, 0, 0), 1, 3),
                            usable ? kGold : kGrey);
            Word(m, painter, 2, 6, 22, 16, "技", usable ? kBrightGold : Argb(255, 170, 166, 160));
            DrawSampleNumber(m, t, 54, 14, 8, 12, usable ? kParchment : Argb(255, 170, 166, 160));
            Put(set179, 3221 + 2 * t + static_cast<uint32_t>(usable), m);
        }
    }
    // Level bars of base levels 0-5 (44 x 8): one lit segment a level.
    for (uint32_t level = 0; level <= 5; ++level) {
        Image bar(44, 8, Argb(230, 20, 16, 12));
        Box(bar, 0, 0, 44, 8, 1, kDarkGold);
        for (uint32_t s = 0; s < level; ++s) Rect(bar, 2 + 8 * static_cast<int32_t>(s), 2, 7, 4, level == 5 ? kBrightGold : kGold);
        Put(set179, 3304 + level, bar);
    }
    // A lost level's pip (12 x 8).
    {
        Image pip(12, 8, 0);
        Rect(pip, 1, 1, 10, 6, kInk);
        Rect(pip, 2, 2, 8, 4, Argb(255, 210, 60, 50));
        Put(set179, 3310, pip);
    }
    // The plan's lowering over a marker (84 x 28): red hatching, and the notice's glow.
    {
        Image lowered(84, 28, 0);
        for (int32_t x = -28; x < 84; x += 7) Line(lowered, x, 27, x + 27, 0, 2, Argb(170, 220, 40, 40));
        Box(lowered, 0, 0, 84, 28, 2, Argb(230, 220, 40, 40));
        Put(set179, 3311, lowered);
        Image glow(84, 28, 0);
        for (uint32_t y = 0; y < 28; ++y)
            for (uint32_t x = 0; x < 84; ++x) {
                const double dx = (x - 41.5) / 42.0, dy = (y - 13.5) / 14.0;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < 1.0) glow.At(x, y) = Argb(static_cast<uint32_t>(255 * (1.0 - d)), 255, 250, 220);
            }
        Put(set179, 3312, glow);
    }
    // The markers' own frames (set 147): the technology marker's 2065 and the plan's 2066.
    Image a = Panel(84, 28, Argb(200, 40, 34, 28), Argb(200, 20, 16, 12), kGold);
    Image b = Panel(84, 28, Argb(160, 90, 20, 20), Argb(160, 50, 10, 10), Argb(255, 220, 60, 50));
    PutRun(frames, 2065, {a, b});
}

// ---- set 97: skill icons and the research pages' pictures --------------------------------

void AddSkillAndResearchPictures(SampleImageSet& set97, SampleImageSet& set186, const WordPainter& painter) {
    // Skills 0-19 (12 and 13 share one picture): lit 1439-1457, unlit 1458-1476, 1438 unknown.
    {
        Image unknown = Panel(32, 16, Argb(255, 70, 70, 70), Argb(255, 40, 40, 40), kGrey, 1);
        Word(unknown, painter, 0, 0, 32, 16, "？", Argb(255, 200, 200, 200));
        Put(set97, 1438, unknown);
        for (int32_t s = 0; s < 20; ++s) {
            if (s == 13) continue;
            for (int32_t lit = 0; lit < 2; ++lit) {
                const uint32_t hue = Argb(255, 80 + (s * 41) % 160, 80 + (s * 67) % 140, 70 + (s * 23) % 150);
                const uint32_t fill = lit ? hue : Argb(255, 64, 62, 60);
                Image icon = Panel(32, 16, Mix(fill, Argb(255, 255, 255, 255), 1, 4), Mix(fill, Argb(255, 0, 0, 0), 1, 3),
                                   lit ? kBrightGold : kGrey, 1);
                DrawSampleNumber(icon, static_cast<uint32_t>(s), 16, 8, 6, 10, lit ? kParchment : Argb(255, 150, 146, 140));
                Put(set97, static_cast<uint32_t>(SkillIconImage(s, lit != 0)), icon);
            }
        }
    }
    // The inline arrows of the technology texts (16 x 16): up 1430 green, down 1431 red.
    for (int32_t down = 0; down < 2; ++down) {
        Image arrow(16, 16, 0);
        const uint32_t c = down ? Argb(255, 220, 70, 60) : Argb(255, 90, 200, 90);
        for (int32_t k = 0; k < 7; ++k) {
            const int32_t y = down ? 14 - k : 1 + k;
            Rect(arrow, 8 - k - 1, y, 2 * k + 2, 1, k == 6 ? kInk : c);
        }
        Rect(arrow, 5, down ? 2 : 8, 6, 6, c);
        Put(set97, 1430 + static_cast<uint32_t>(down), arrow);
    }
    // The technology buttons' frames (216 x 72): frame kinds 3, 4 and the others.
    const uint32_t frameFills[3] = {Argb(235, 40, 50, 80), Argb(235, 70, 40, 60), Argb(235, 50, 42, 30)};
    for (uint32_t k = 0; k < 3; ++k) {
        Image frame = Panel(216, 72, frameFills[k], Mix(frameFills[k], Argb(255, 0, 0, 0), 1, 2), k == 2 ? kGold : kBrightGold, 3);
        // Clear inside, so the face's texts and marks draw on the frame's tint.
        for (uint32_t y = 6; y < 66; ++y)
            for (uint32_t x = 6; x < 210; ++x) frame.At(x, y) = (frame.At(x, y) & 0x00FFFFFFu) | 0x90000000u;
        Put(set97, 1499 + k, frame);
    }
    // The level marks (12 x 12): missing 1510, reached 1511, reached but lowered 3434 (set 186).
    for (int32_t look = 0; look < 3; ++look) {
        Image mark(12, 12, 0);
        Ellipse(mark, 6, 6, 6, 6, kInk);
        const uint32_t c = look == 0 ? Argb(255, 60, 56, 52) : look == 1 ? kBrightGold : Argb(255, 200, 70, 60);
        Ellipse(mark, 6, 6, 4.5, 4.5, c);
        if (look == 2) Line(mark, 2, 10, 10, 2, 1.5, kInk);
        if (look < 2) Put(set97, 1510 + static_cast<uint32_t>(look), mark);
        else Put(set186, 3434, mark);
    }
}

// ---- the strips: frame, panels, stars, backdrop --------------------------------------

// A five-pointed star filling the picture's height, centred, with an ink rim.
Image Star(uint32_t w, uint32_t h, uint32_t colour) {
    Image img(w, h, 0);
    const double cx = w / 2.0, cy = h / 2.0 + 0.4, r = h / 2.0 + 0.3, inner = r * 0.45;
    auto inside = [&](double x, double y, double scale) {
        // Even-odd test against the ten corners.
        bool in = false;
        for (int32_t k = 0, j = 9; k < 10; j = k++) {
            const double ak = -kPi / 2 + k * kPi / 5, aj = -kPi / 2 + j * kPi / 5;
            const double rk = (k % 2 ? inner : r) * scale, rj = (j % 2 ? inner : r) * scale;
            const double xk = cx + rk * std::cos(ak), yk = cy + rk * std::sin(ak);
            const double xj = cx + rj * std::cos(aj), yj = cy + rj * std::sin(aj);
            if ((yk > y) != (yj > y) && x < (xj - xk) * (y - yk) / (yj - yk) + xk) in = !in;
        }
        return in;
    };
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            if (inside(x + 0.5, y + 0.5, 0.78)) img.At(x, y) = colour;
            else if (inside(x + 0.5, y + 0.5, 1.0)) img.At(x, y) = kInk;
        }
    return img;
}

void AddStripPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    {
        // The strips' nine-part frame: 24-pixel corners round a dark wooden field.
        Image frame = Panel(56, 56, Argb(240, 48, 36, 26), Argb(240, 26, 20, 14), kGold, 3);
        for (uint32_t x = 6; x < 50; x += 3) frame.At(x, 4) = kBrightGold;
        PutRun(NewSet(sets, kStripFrameSet, 1644), 1644, SliceNine(frame, 24, 24, 8, 8));
    }
    {
        // The posting strip's facility panel (188 x 422): parchment under a wooden head.
        Image panel = Panel(188, 422, Argb(235, 48, 36, 26), Argb(235, 26, 20, 14), kGold, 2);
        Rect(panel, 4, 4, 180, 20, kWoodDark);
        Word(panel, painter, 4, 6, 180, 16, "施設", kBrightGold);
        for (int32_t y : {126, 196, 266}) Rect(panel, 8, y, 172, 1, kDarkGold);
        PutRun(NewSet(sets, kFacilityPanelSet, 1654), 1654, {panel});
    }
    SampleImageSet& set186 = SetOf(sets, 186);
    // The level stars (32 x 8 places): 3435-3439 for places 0-4 (3439 also every place at
    // level 5), 3440 a level lost.
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t c = i == 5 ? Argb(255, 110, 100, 96) : i == 4 ? kBrightGold : Mix(kGold, kBrightGold, i, 4);
        Image star = Star(32, 8, c);
        if (i == 5) Line(star, 11, 7, 21, 1, 1.2, Argb(255, 200, 60, 50));
        Put(set186, 3435 + i, star);
    }
    {
        // The construction strip's city panel (188 x 364).
        Image panel = Panel(188, 364, Argb(235, 44, 34, 26), Argb(235, 24, 18, 14), kGold, 2);
        Rect(panel, 4, 4, 180, 20, kWoodDark);
        Word(panel, painter, 4, 6, 180, 16, "都市", kBrightGold);
        for (int32_t y : {60, 150, 250}) Rect(panel, 8, y, 172, 1, kDarkGold);
        Put(set186, 3441, panel);
    }
    {
        // The construction strip's button backdrop: a 112-pixel high three-part frame.
        Image backdrop = Panel(40, 112, Argb(220, 30, 24, 18), Argb(220, 14, 10, 8), kDarkGold, 2);
        PutRun(NewSet(sets, kStripBackdropSet, 2696), 2696, SliceThree(backdrop, 16, 24));
    }
}

// ---- effect animations -----------------------------------------------------------------

constexpr uint32_t kEffectCell = 96, kEffectFrames = 8;

void Glitter(Image& cell, double t, uint32_t colour, uint32_t seed, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const double phase = std::fmod(t + k * 0.37, 1.0);
        const double x = 12 + static_cast<double>(Noise(static_cast<uint32_t>(k), 1, seed) % 72);
        const double y = 70 - phase * 50 - (Noise(static_cast<uint32_t>(k), 2, seed) % 12);
        const uint32_t a = static_cast<uint32_t>(255 * (1 - phase));
        Line(cell, x - 3, y, x + 3, y, 1.5, (colour & 0xFFFFFFu) | a << 24);
        Line(cell, x, y - 3, x, y + 3, 1.5, (colour & 0xFFFFFFu) | a << 24);
    }
}

void Puffs(Image& cell, double t, uint32_t colour, double x0, double y0, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const double phase = std::fmod(t + static_cast<double>(k) / count, 1.0);
        const double r = 5 + phase * 12;
        const uint32_t a = static_cast<uint32_t>(180 * (1 - phase));
        Ellipse(cell, x0 + std::sin(phase * 3 + k) * 8, y0 - phase * 60, r, r * 0.8, (colour & 0xFFFFFFu) | a << 24);
    }
}

Image EffectCell(int32_t kind, uint32_t f) {
    Image cell(kEffectCell, kEffectCell, 0);
    const double t = static_cast<double>(f) / kEffectFrames;
    const bool special = kind == 92 || kind == 94 || kind == 96;
    if (kind == 41) {
        // A completion: a gold ring bursting outward with rays, fading.
        const double r = 8 + t * 38;
        const uint32_t a = static_cast<uint32_t>(240 * (1 - t * 0.8));
        for (int32_t y = 0; y < 96; ++y)
            for (int32_t x = 0; x < 96; ++x) {
                const double d = std::hypot(x - 47.5, y - 47.5);
                if (std::abs(d - r) < 3.5) battleart::Plot(cell, x, y, (kBrightGold & 0xFFFFFFu) | a << 24);
            }
        for (int32_t k = 0; k < 12; ++k) {
            const double ang = k * kPi / 6;
            Line(cell, 48 + std::cos(ang) * r * 0.5, 48 + std::sin(ang) * r * 0.5, 48 + std::cos(ang) * r * 1.15,
                 48 + std::sin(ang) * r * 1.15, 2, (kParchment & 0xFFFFFFu) | a << 24);
        }
    } else if (kind >= 80 && kind <= 87) {
        // A special type at work: a ring of the kind's colour turning, with sparks rising.
        const uint32_t c = kKindColours[kind - 80];
        for (int32_t k = 0; k < 8; ++k) {
            const double ang = k * kPi / 4 + t * kPi / 2;
            Ellipse(cell, 48 + std::cos(ang) * 36, 60 + std::sin(ang) * 14, 4, 3, (Shade(c, 330) & 0xFFFFFFu) | 210u << 24);
        }
        Glitter(cell, t, Shade(c, 360), static_cast<uint32_t>(kind), 6);
    } else if (kind == 88) {
        // Construction: dust puffs and a hammer's sparks.
        Puffs(cell, t, Argb(255, 200, 180, 150), 30, 80, 3);
        Puffs(cell, t + 0.5, Argb(255, 180, 160, 130), 66, 84, 3);
        if (f % 4 < 2) Glitter(cell, t, kBrightGold, 88, 4);
    } else if (kind == 91 || kind == 92) {
        // The barracks: a banner on a pole waving.
        const int32_t h = special ? 60 : 44;
        Line(cell, 48, 88, 48, 88 - h, 2, kInk);
        for (int32_t x = 0; x < 26; ++x) {
            const double wave = std::sin(x / 5.0 + t * 2 * kPi) * 3;
            Rect(cell, 49 + x, 88 - h + static_cast<int32_t>(wave), 1, 14, special ? kBrightGold : Argb(255, 200, 60, 50));
        }
    } else if (kind == 93 || kind == 94) {
        // The market: coins glittering over the stalls.
        Glitter(cell, t, kBrightGold, static_cast<uint32_t>(kind), special ? 10 : 6);
    } else {
        // The workshop: smoke from its chimney.
        Puffs(cell, t, special ? Argb(255, 240, 230, 210) : Argb(255, 150, 146, 140), 56, 86, special ? 5 : 4);
    }
    return cell;
}

}  // namespace

int32_t SkillIconImage(int32_t skill, bool lit) {
    if (skill < 0 || skill > 19) return 1438;
    const int32_t index = skill <= 12 ? skill : skill - 1;
    return (lit ? 1439 : 1458) + index;
}

uint32_t FacilityKindColour(int32_t kind) {
    return kind >= 0 && kind < kCityFacilityKinds ? kKindColours[kind] : kGrey;
}

const char* FacilityKindWord(int32_t kind) { return kind >= 0 && kind < kCityFacilityKinds ? kKindWords[kind] : "空地"; }

void AddCityViewPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    // New sets are appended first: the references below must outlive every push_back.
    NewSet(sets, kCityMarkerFrameSet, 2065);
    AddStripPictures(sets, painter);
    AddPlateParts(SetOf(sets, 0), painter);
    AddMarkerParts(SetOf(sets, 179), SetOf(sets, kCityMarkerFrameSet), painter);
    AddSkillAndResearchPictures(SetOf(sets, 97), SetOf(sets, 186), painter);
    Reach(SetOf(sets, 0), 211);
    Reach(SetOf(sets, 179), 3312);
}

void AddCityEffectAnimes(std::vector<Image>& sheets, std::vector<EffectTableEntry>& entries) {
    const int32_t sheetIndex = static_cast<int32_t>(sheets.size());
    constexpr std::size_t kKinds = std::size(kCityEffectKinds);
    Image sheet(kEffectCell * kEffectFrames, kEffectCell * static_cast<uint32_t>(kKinds), 0);
    for (std::size_t row = 0; row < kKinds; ++row) {
        const int32_t kind = kCityEffectKinds[row];
        std::vector<AnimeRecordFrame> frames;
        for (uint32_t f = 0; f < kEffectFrames; ++f) {
            const Image cell = EffectCell(kind, f);
            for (uint32_t y = 0; y < kEffectCell; ++y)
                for (uint32_t x = 0; x < kEffectCell; ++x)
                    sheet.At(f * kEffectCell + x, static_cast<uint32_t>(row) * kEffectCell + y) = cell.At(x, y);
            frames.push_back({(f + 1) * 90, static_cast<int16_t>(f * kEffectCell), static_cast<int16_t>(row * kEffectCell),
                              static_cast<uint16_t>(kEffectCell), static_cast<uint16_t>(kEffectCell), 48, 48});
        }
        EffectTableEntry e;
        e.mode = 0;
        e.kind = kind;
        e.sheet = sheetIndex;
        e.loop = kind != 41;  // the completion plays once, the rest run while the state lasts
        e.op = 2;
        e.track = BuildAnimeRecord({{frames}});
        entries.push_back(std::move(e));
    }
    sheets.push_back(std::move(sheet));
}

}  // namespace restools
