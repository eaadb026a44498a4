// The battle windows' pictures, drawn with the battle pictures' inks.
#include "tools/resources/battle/BattleWindowArt.h"

#include <algorithm>
#include <string>

#include "frame/text/SjisTexts.h"
#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::ButtonPlate;
using battleart::Ellipse;
using battleart::Line;
using battleart::Rect;
using battleart::Shade;
using battleart::SmallWord;
using battleart::kGold;
using battleart::kInk;
using battleart::kLight;

constexpr uint32_t kPlate = Argb(230, 28, 24, 20);
constexpr uint32_t kWell = Argb(255, 12, 10, 8);

SampleImageSet* Find(std::vector<SampleImageSet>& sets, uint32_t id) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return &s;
    return nullptr;
}

void Put(SampleImageSet& s, uint32_t id, Image img) {
    if (id < s.firstImageId) return;
    const std::size_t i = id - s.firstImageId;
    if (i >= s.pictures.size()) s.pictures.resize(i + 1, Image(1, 1, 0));
    s.pictures[i] = std::move(img);
}

// The totals window: a dark plate with a gold edge and clipped corners, the clock's dial on
// the left, the two name places, bar troughs and number wells of both sides on the right.
Image TotalsBackground(bool online) {
    Image img(400, 140, 0);
    const uint32_t edge = online ? Argb(255, 96, 150, 220) : kGold;
    Rect(img, 4, 0, 392, 140, kPlate);
    Rect(img, 0, 4, 400, 132, kPlate);
    Box(img, 2, 2, 396, 136, 2, edge);
    // The clock's dial and the buttons' ground.
    Ellipse(img, 68, 62, 52, 40, Shade(edge, 90));
    Ellipse(img, 68, 62, 48, 36, kWell);
    Rect(img, 6, 80, 126, 56, Argb(255, 40, 34, 28));
    Box(img, 6, 80, 126, 56, 1, Shade(edge, 160));
    // Each side: the name place, the bar trough and the number wells (other side above).
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t y = side == 0 ? 60 : 18;
        const uint32_t c = BattleGroupColour(side == 0 ? 0 : 2);
        Rect(img, 145, y + 17, 140, 20, Shade(c, 70));
        Rect(img, 214, y - 2, 178, 22, kInk);
        Rect(img, 216, y, 174, 18, Shade(c, 50));
        Rect(img, 300, y + 20, 92, 18, kWell);
        Box(img, 300, y + 20, 92, 18, 1, Shade(edge, 140));
    }
    Line(img, 140, 58, 392, 58, 1, Shade(edge, 120));
    return img;
}

// ---- battle menus ----
// The delegation menu (340 x 236): a dark plate with a gold edge; each of the four rows
// carries its category's caption on the left, in front of a well where the two choice
// buttons stand; the close button stands on the foot. The rows are the battle's four
// delegation switches in order: the units' moves and attacks, their tactics, the side's
// secret plan and the single combats.
Image DelegationMenuBackground(const WordPainter& painter) {
    Image img(kDelegationMenuW, kDelegationMenuH, 0);
    Rect(img, 4, 0, kDelegationMenuW - 8, kDelegationMenuH, kPlate);
    Rect(img, 0, 4, kDelegationMenuW, kDelegationMenuH - 8, kPlate);
    Box(img, 2, 2, kDelegationMenuW - 4, kDelegationMenuH - 4, 2, kGold);
    const char* captions[] = {SJ("移動"), SJ("戦法"), SJ("秘策"), SJ("一騎討ち")};
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t y = 14 + 39 * c;
        Rect(img, 10, y, 122, 36, Argb(255, 52, 42, 32));
        Box(img, 10, y, 122, 36, 1, Shade(kGold, 140));
        SmallWord(img, painter, captions[c], 14, y + 4, 114, 28, kLight);
        Rect(img, 141, y, 166, 36, kWell);
    }
    Line(img, 10, 180, kDelegationMenuW - 10, 180, 1, Shade(kGold, 120));
    return img;
}
// ---- end of battle menus ----

Image BarCell(uint32_t colour) {
    Image img(6, 18, 0);
    Rect(img, 0, 1, 6, 16, Shade(colour, 220));
    Rect(img, 0, 1, 6, 4, Shade(colour, 330));
    Rect(img, 5, 1, 1, 16, Shade(colour, 140));
    return img;
}

Image FasterMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    for (double x : {w * 0.3, w * 0.52}) {
        Line(m, x, h * 0.25, x + w * 0.2, h * 0.5, 2.5, c);
        Line(m, x + w * 0.2, h * 0.5, x, h * 0.75, 2.5, c);
    }
    return m;
}
Image SlowerMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    for (double x : {w * 0.7, w * 0.48}) {
        Line(m, x, h * 0.25, x - w * 0.2, h * 0.5, 2.5, c);
        Line(m, x - w * 0.2, h * 0.5, x, h * 0.75, 2.5, c);
    }
    return m;
}
Image PauseMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    Rect(m, static_cast<int32_t>(w * 0.36), static_cast<int32_t>(h * 0.25), 4, static_cast<int32_t>(h * 0.5), c);
    Rect(m, static_cast<int32_t>(w * 0.56), static_cast<int32_t>(h * 0.25), 4, static_cast<int32_t>(h * 0.5), c);
    return m;
}
Image ResumeMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    for (int32_t y = static_cast<int32_t>(h * 0.22); y < static_cast<int32_t>(h * 0.78); ++y) {
        const double t = 1.0 - std::abs(y - h / 2.0) / (h * 0.28);
        Rect(m, static_cast<int32_t>(w * 0.4), y, std::max(1, static_cast<int32_t>(w * 0.28 * t)), 1, c);
    }
    return m;
}
template <int N>
Image SpeedMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    for (int k = 0; k < 3; ++k)
        Rect(m, static_cast<int32_t>(w / 2) - 14 + 10 * k, static_cast<int32_t>(h / 2) - 4, 7, 8,
             k < N ? c : Shade(c, 70));
    return m;
}

// A label plate of the focus window with its word.
Image Label(const WordPainter& painter, const char* sjis, uint32_t w, uint32_t h) {
    Image img(w, h, 0);
    Rect(img, 0, 1, static_cast<int32_t>(w), static_cast<int32_t>(h) - 2, Argb(255, 70, 52, 30));
    Rect(img, 0, 1, 2, static_cast<int32_t>(h) - 2, kGold);
    SmallWord(img, painter, sjis, 3, 1, static_cast<int32_t>(w) - 4, static_cast<int32_t>(h) - 2, kLight);
    return img;
}

// A battle skill cell: lit with its number of pips when the leader has it, dim otherwise.
Image SkillCell(int32_t k, bool has) {
    Image img(36, 16, 0);
    const uint32_t c = has ? Argb(255, 200, 150, 60) : Argb(255, 64, 60, 56);
    Rect(img, 1, 1, 34, 14, c);
    Box(img, 0, 0, 36, 16, 1, has ? kGold : Argb(255, 40, 38, 36));
    for (int32_t p = 0; p <= k; ++p)
        Rect(img, 4 + 3 * (p % 10), p < 5 ? 4 : 9, 2, 3, has ? kLight : Argb(255, 110, 106, 100));
    return img;
}

// A troop kind's plate (42 x 16): a hue by kind and the kind's number in pips (k + 1).
Image TroopKindPlate(int32_t kind) {
    Image img(42, 16, 0);
    const uint32_t hues[] = {Argb(255, 90, 70, 40), Argb(255, 50, 80, 110), Argb(255, 60, 100, 60), Argb(255, 110, 60, 60)};
    Rect(img, 0, 1, 42, 14, hues[static_cast<std::size_t>(kind) % std::size(hues)]);
    Box(img, 0, 1, 42, 14, 1, kGold);
    for (int32_t p = 0; p <= kind && p < 18; ++p) Rect(img, 4 + 4 * (p % 9), p < 9 ? 4 : 9, 2, 3, kLight);
    return img;
}

// A mode's plate (28 x 16): close combat crossed blades, missiles a flight line, missiles at a
// target a ring.
Image ModePlate(int32_t mode) {
    Image img(28, 16, 0);
    Rect(img, 0, 1, 28, 14, Argb(255, 70, 52, 30));
    Rect(img, 0, 1, 2, 14, kGold);
    if (mode == 0) {
        for (int32_t i = 0; i < 10; ++i) Rect(img, 9 + i, 3 + i, 1, 1, kLight), Rect(img, 18 - i, 3 + i, 1, 1, kLight);
    } else {
        Rect(img, 6, 7, 16, 2, kLight);
        Rect(img, 19, 5, 2, 6, kLight);
        if (mode == 2) Box(img, 9, 3, 10, 10, 1, Argb(255, 220, 90, 70));
    }
    return img;
}

// A tactic's name plate: the word "戦法" and the tactic's number in dots below it.
Image TacticName(const WordPainter& painter, int32_t id) {
    Image img(76, 16, 0);
    const uint32_t c = BattleGroupColour(id % 4);
    Rect(img, 0, 0, 76, 16, Shade(c, 80));
    Box(img, 0, 0, 76, 16, 1, Shade(c, 200));
    SmallWord(img, painter, SJ("戦法"), 3, 1, 34, 14, kLight);
    const std::string digits = std::to_string(id);
    SmallWord(img, painter, digits.c_str(), 40, 1, 32, 14, kGold);
    if (!painter)
        for (int32_t p = 0; p < id % 16; ++p) Rect(img, 40 + 2 * p, 6, 1, 4, kGold);
    return img;
}

// A status icon: a round badge of a colour with a mark.
Image StatusBadge(uint32_t colour, int mark) {
    Image img(20, 16, 0);
    Ellipse(img, 10, 8, 8, 7.5, kInk);
    Ellipse(img, 10, 8, 7, 6.5, colour);
    switch (mark) {
        case 0: Rect(img, 6, 7, 8, 2, kLight); break;              // a bar
        case 1: Line(img, 6, 4, 14, 12, 2, kLight); break;         // a slash
        case 2: Ellipse(img, 10, 8, 3, 3, kLight); break;          // a dot
        default: Line(img, 6, 11, 10, 4, 2, kLight), Line(img, 10, 4, 14, 11, 2, kLight); break;  // a peak
    }
    return img;
}

// ---- mini map window ----
// The mini map window (260 x 280): a dark plate with a gold edge, the picture's well at
// (44, 29) and the button row's ground under it.
Image MiniMapWindowBackground() {
    Image img(260, 280, 0);
    Rect(img, 0, 0, 260, 280, kPlate);
    Box(img, 2, 2, 256, 276, 2, kGold);
    Rect(img, 42, 27, 196, 196, kWell);
    Box(img, 42, 27, 196, 196, 1, kGold);
    Rect(img, 36, 222, 188, 50, Shade(kPlate, 130));
    return img;
}
// Zoom in: a plus in a lens; zoom out: a minus; the action: a flag; the function: three bars.
Image ZoomInMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    Ellipse(m, w * 0.5, h * 0.5, w * 0.22, h * 0.32, c);
    Line(m, w * 0.38, h * 0.5, w * 0.62, h * 0.5, 2.5, kInk);
    Line(m, w * 0.5, h * 0.32, w * 0.5, h * 0.68, 2.5, kInk);
    return m;
}
Image ZoomOutMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    Ellipse(m, w * 0.5, h * 0.5, w * 0.22, h * 0.32, c);
    Line(m, w * 0.38, h * 0.5, w * 0.62, h * 0.5, 2.5, kInk);
    return m;
}
Image FlagMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    Line(m, w * 0.35, h * 0.2, w * 0.35, h * 0.8, 2, c);
    Rect(m, static_cast<int32_t>(w * 0.37), static_cast<int32_t>(h * 0.22), static_cast<int32_t>(w * 0.3),
         static_cast<int32_t>(h * 0.25), c);
    return m;
}
Image MenuMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    for (double y : {0.3, 0.5, 0.7}) Line(m, w * 0.3, h * y, w * 0.7, h * y, 2, c);
    return m;
}
Image BackMark(uint32_t w, uint32_t h, uint32_t c) {
    Image m(w, h, 0);
    Line(m, w * 0.6, h * 0.25, w * 0.35, h * 0.5, 2.5, c);
    Line(m, w * 0.35, h * 0.5, w * 0.6, h * 0.75, 2.5, c);
    return m;
}
// ---- end of mini map window ----

}  // namespace

void AddBattleWindowPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    if (SampleImageSet* s = Find(sets, 157)) {
        Put(*s, kTotalsBackgroundPicture, TotalsBackground(false));
        Put(*s, kTotalsOnlineBackgroundPicture, TotalsBackground(true));
        Put(*s, kTotalsBarCells[0], BarCell(BattleGroupColour(0)));
        Put(*s, kTotalsBarCells[1], BarCell(BattleGroupColour(2)));
        // ---- battle menus ----
        Put(*s, kDelegationMenuPicture, DelegationMenuBackground(painter));
        // ---- end of battle menus ----
        // Four looks each, in the order the buttons' tables name them.
        struct Run {
            uint32_t first;
            uint32_t w, h;
            uint32_t accent;
            Image (*mark)(uint32_t, uint32_t, uint32_t);
            int looks;
        };
        const Run runs[] = {
            {2747, 52, 26, Argb(255, 120, 100, 70), &SpeedMark<0>, 3},  // speed display 0 (never shown)
            {2751, 36, 26, Argb(255, 70, 110, 150), &SlowerMark, 4},
            {2755, 52, 26, Argb(255, 120, 100, 70), &SpeedMark<2>, 3},
            {2758, 36, 26, Argb(255, 70, 140, 90), &ResumeMark, 4},
            {2762, 36, 26, Argb(255, 70, 110, 150), &FasterMark, 4},
            {2766, 36, 26, Argb(255, 150, 90, 60), &PauseMark, 4},
            {2770, 52, 26, Argb(255, 120, 100, 70), &SpeedMark<1>, 3},
            {2773, 52, 26, Argb(255, 120, 100, 70), &SpeedMark<3>, 3},
        };
        for (const Run& r : runs)
            for (int look = 0; look < r.looks; ++look)
                Put(*s, r.first + static_cast<uint32_t>(look), ButtonPlate(r.w, r.h, look, r.accent, r.mark));
        Put(*s, 2750, ButtonPlate(52, 26, 3, Argb(255, 120, 100, 70), &SpeedMark<0>));
        const uint32_t badges[] = {Argb(255, 90, 90, 200), Argb(255, 150, 150, 150), Argb(255, 200, 60, 50),
                                   Argb(255, 170, 90, 200), Argb(255, 220, 180, 60), Argb(255, 60, 160, 200)};
        for (std::size_t k = 0; k < std::size(kFocusStatusIcons157); ++k)
            Put(*s, kFocusStatusIcons157[k], StatusBadge(badges[k], static_cast<int>(k % 4)));
        // ---- mini map window ----
        Put(*s, 2912, MiniMapWindowBackground());
        struct MiniRun {
            uint32_t first;
            uint32_t accent;
            Image (*mark)(uint32_t, uint32_t, uint32_t);
        };
        const MiniRun miniRuns[] = {
            {2730, Argb(255, 120, 100, 70), &MenuMark},   // function
            {2781, Argb(255, 70, 110, 150), &ZoomOutMark},
            {2789, Argb(255, 150, 90, 60), &FlagMark},    // general retreat
            {2793, Argb(255, 70, 140, 90), &BackMark},    // back (the online action too)
            {2797, Argb(255, 120, 100, 70), &FlagMark},   // skip
            {2805, Argb(255, 70, 110, 150), &ZoomInMark},
            {2975, Argb(255, 96, 150, 220), &ZoomOutMark},  // pop-up and online zoom out
            {2979, Argb(255, 96, 150, 220), &ZoomInMark},   // pop-up and online zoom in
        };
        for (const MiniRun& r : miniRuns)
            for (int look = 0; look < 4; ++look)
                Put(*s, r.first + static_cast<uint32_t>(look), ButtonPlate(64, 44, look, r.accent, r.mark));
        // ---- end of mini map window ----
    }
    if (SampleImageSet* s = Find(sets, 196)) {
        const uint32_t badges[] = {Argb(255, 200, 120, 60), Argb(255, 60, 180, 120), Argb(255, 120, 120, 120),
                                   Argb(255, 220, 80, 140)};
        for (std::size_t k = 0; k < std::size(kFocusStatusIcons196); ++k)
            Put(*s, kFocusStatusIcons196[k], StatusBadge(badges[k], static_cast<int>((k + 1) % 4)));
    }
    if (SampleImageSet* s = Find(sets, 137)) {
        // Leadership, war, intelligence, attack, defence, siege, the tactic's value, the target.
        const char* words[] = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("攻撃"), SJ("防御"), SJ("攻城"), SJ("戦法"), SJ("目標")};
        const uint32_t widths[] = {28, 28, 28, 28, 28, 28, 56, 32};
        for (uint32_t k = 0; k < 8; ++k) Put(*s, kFocusLabelsFirst + k, Label(painter, words[k], widths[k], 16));
        for (int32_t k = 0; k < 10; ++k) {
            Put(*s, kFocusSkillCellsFirst + 2 * static_cast<uint32_t>(k), SkillCell(k, true));
            Put(*s, kFocusSkillCellsFirst + 2 * static_cast<uint32_t>(k) + 1, SkillCell(k, false));
        }
        for (uint32_t id = kFocusTacticNamesFirst; id <= kFocusTacticNamesLast; ++id)
            Put(*s, id, TacticName(painter, static_cast<int32_t>(id - kFocusTacticNamesFirst)));
        // The troop kinds and the modes, at the sizes the window shows them (it blends them 1:1).
        for (uint32_t id = kFocusTroopKindsFirst; id <= kFocusTroopKindsLast; ++id)
            Put(*s, id, TroopKindPlate(static_cast<int32_t>(id - kFocusTroopKindsFirst)));
        for (int32_t k = 0; k < 3; ++k) Put(*s, kFocusModesFirst + static_cast<uint32_t>(k), ModePlate(k));
    }
}

}  // namespace restools
