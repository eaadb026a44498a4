#include "tools/resources/battle/BattlePanelArt.h"

#include <algorithm>
#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"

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

// The panels' inks: the player's side blue, any other red, lit cells gold on green, unlit grey.
constexpr uint32_t kOwnHue = Argb(255, 56, 104, 196), kOtherHue = Argb(255, 188, 52, 44);
constexpr uint32_t kPlate = Argb(235, 26, 22, 18);
constexpr uint32_t kLitCell = Argb(255, 56, 120, 64), kUnlitCell = Argb(255, 52, 48, 44);

// Shift-JIS words.
constexpr const char* kWordFort = "\x8d\xd4";                        // 砦
constexpr const char* kWordCamp = "\x96\x7b\x90\x77";                // 本陣
constexpr const char* kWordSiege = "\xe2\xc4\x8f\xe9";               // 籠城
constexpr const char* kWordMode = "\x90\x77\x8c\x60";                // 陣形
constexpr const char* kWordWounded = "\x95\x89\x8f\x9d";             // 負傷
constexpr const char* kWordKind = "\x95\xba\x8e\xed";                // 兵種
constexpr const char* kWordTroops = "\x95\xba\x90\x94";              // 兵数
constexpr const char* kWordStrength = "\x95\xba\x97\xcd";            // 兵力
constexpr const char* kPointWords[3] = {"\x95\xa8\x8c\xa9\x98\x45",  // 物見櫓 (kind 6)
                                        "\x95\xba\x97\xc6\x8c\xc9",  // 兵糧庫 (kind 7)
                                        "\x96\x43\x91\xe4"};         // 砲台 (kind 8)
// The fort's seven cells (ability flags 0-6), its three lower cells (flags 9-11) and the
// headquarters' three cells (set-up side flags 3-5).
constexpr const char* kFortCellWords[7] = {"\x8e\xcb\x8c\x82", "\x8e\xe7\x94\xf5", "\x8e\x6d\x8b\x43", "\x8b\x7e\x89\x87",
                                           "\x89\xf1\x95\x9c", "\x8c\xdb\x95\x91", "\x8f\xc1\x96\xd5"};
constexpr const char* kLowerCellWords[3] = {"\x8b\x7c\x89\x87", "\x91\x84\x89\x87", "\x97\xd7\x89\x87"};
constexpr const char* kHqCellWords[3] = {"\x93\x53\x96\x43", "\x92\x7a\x8f\xe9", "\x95\xba\xe2\x8b"};

// The word written over a part of a picture (the painter centres it in the part).
void Word(Image& img, const WordPainter& painter, const char* sjis, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
          uint32_t colour) {
    if (!painter) return;
    Image part(w, h, 0);
    painter(part, sjis, colour);
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i) Plot(img, static_cast<int32_t>(x + i), static_cast<int32_t>(y + j), part.At(i, j));
}

// A header plate: the side's colour with a gold rule below and the word in light.
Image Header(const WordPainter& painter, const char* sjis, bool other) {
    Image img(kPanelHeaderW, kPanelHeaderH, 0);
    const uint32_t hue = other ? kOtherHue : kOwnHue;
    Rect(img, 0, 0, kPanelHeaderW, kPanelHeaderH, Shade(hue, 200));
    Rect(img, 0, 0, 6, kPanelHeaderH, hue);
    Rect(img, 0, kPanelHeaderH - 2, kPanelHeaderW, 2, kGold);
    Word(img, painter, sjis, 10, 1, kPanelHeaderW - 20, kPanelHeaderH - 4, kLight);
    return img;
}

// A cell: lit (green with a gold edge) or unlit (grey), its word on it.
Image Cell(const WordPainter& painter, const char* sjis, uint32_t w, uint32_t h, bool lit) {
    Image img(w, h, 0);
    Rect(img, 1, 1, static_cast<int32_t>(w) - 2, static_cast<int32_t>(h) - 2, lit ? kLitCell : kUnlitCell);
    Box(img, 1, 1, static_cast<int32_t>(w) - 2, static_cast<int32_t>(h) - 2, 1, lit ? kGold : Shade(kUnlitCell, 160));
    Word(img, painter, sjis, 4, 2, w - 8, h - 4, lit ? kLight : Argb(255, 176, 170, 160));
    return img;
}

// A label of the focus window and the headquarters panel (28 x 16 and wider).
Image Label(const WordPainter& painter, const char* sjis, uint32_t w, uint32_t h) {
    Image img(w, h, 0);
    Rect(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), Argb(200, 40, 34, 28));
    Rect(img, 0, static_cast<int32_t>(h) - 1, static_cast<int32_t>(w), 1, Shade(kGold, 180));
    // The words take the whole label: the sample font's glyphs are 16 rows tall.
    Word(img, painter, sjis, 0, 0, w, h, kLight);
    return img;
}

// A dark panel background with a rim in the side's colour.
Image Backdrop(uint32_t w, uint32_t h, uint32_t hue) {
    Image img(w, h, 0);
    Rect(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), kPlate);
    Box(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), 2, Shade(hue, 220));
    Box(img, 3, 3, static_cast<int32_t>(w) - 6, static_cast<int32_t>(h) - 6, 1, Shade(kGold, 150));
    return img;
}

// A headquarters background: the labels of its two numbers drawn in, the digits' wells.
Image HeadquartersBack(const WordPainter& painter, int32_t side) {
    Image img = Backdrop(kPanelHqW, kPanelHqH, side == 0 ? kOwnHue : kOtherHue);
    const Image a = Label(painter, kWordStrength, 44, 18), b = Label(painter, kWordWounded, 44, 18);
    for (uint32_t j = 0; j < 18; ++j)
        for (uint32_t i = 0; i < 44; ++i) {
            Plot(img, static_cast<int32_t>(16 + i), static_cast<int32_t>(32 + j), a.At(i, j));
            Plot(img, static_cast<int32_t>(128 + i), static_cast<int32_t>(32 + j), b.At(i, j));
        }
    Rect(img, 66, 32, 44, 18, Argb(255, 12, 10, 8));
    Rect(img, 178, 32, 44, 18, Argb(255, 12, 10, 8));
    return img;
}

Image PointBack(int32_t kind) {
    Image img = Backdrop(kPanelPointW, kPanelPointH, Argb(255, 150, 150, 140));
    // A small emblem of the kind at the right: a tower, a store, a gun.
    const uint32_t c = Shade(kGold, 220);
    if (kind == 0) Rect(img, 142, 8, 6, 24, c);
    if (kind == 1) Box(img, 138, 12, 14, 16, 2, c);
    if (kind == 2) Ellipse(img, 145, 22, 7, 7, c);
    return img;
}

// ---- the tactic gauge ----
// The background: a dark trough with a well for the number at the left and the pips' track.
Image GaugeBack() {
    Image img(kGaugeW, kGaugeH, 0);
    Rect(img, 0, 0, kGaugeW, kGaugeH, Argb(240, 22, 18, 14));
    Box(img, 0, 0, kGaugeW, kGaugeH, 1, kGold);
    Rect(img, 4, 2, 28, 14, Argb(255, 8, 6, 4));
    for (int32_t g = 0; g < 4; ++g) Rect(img, 34 + 76 * g, 1, 74, 14, Argb(255, 40, 34, 28));
    return img;
}

Image Pip(uint32_t colour, uint32_t rim) {
    Image img(kGaugePipW, kGaugePipH, 0);
    Rect(img, 1, 1, kGaugePipW - 2, kGaugePipH - 2, colour);
    Box(img, 0, 0, kGaugePipW, kGaugePipH, 1, rim);
    Rect(img, 2, 2, kGaugePipW - 4, 2, Shade(colour, 330));
    return img;
}

// The light over the pips: a soft vertical glow at the picture's left, in the level's colour.
Image GaugeLevel(uint32_t colour) {
    Image img(kGaugeW, kGaugeLevelH, 0);
    for (uint32_t x = 0; x < 72; ++x) {
        const double t = 1.0 - std::abs(x - 36.0) / 36.0;
        const uint32_t a = static_cast<uint32_t>(std::clamp(t, 0.0, 1.0) * 200);
        for (uint32_t y = 2; y + 2 < kGaugeLevelH; ++y) img.At(x, y) = (colour & 0x00FFFFFFu) | (a << 24);
    }
    return img;
}

// The mask: opaque but over the track, where the light shows.
Image GaugeMask() {
    Image img(kGaugeMaskW, kGaugeLevelH + 2, 0xFF000000u);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = kGaugeTrackFirst; x <= kGaugeTrackLast; ++x) img.At(x, y) = 0;
    return img;
}

// Two looks side by side: the left half for the full window, the right for the compact one.
Image HalfPair(uint32_t w, uint32_t h, uint32_t left, uint32_t right, bool diamond) {
    Image img(2 * w, h, 0);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t c = k == 0 ? left : right;
        if (diamond) {
            const double cx = k * w + w / 2.0, cy = h / 2.0;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = k * w; x < (k + 1) * w; ++x)
                    if (std::abs(x + 0.5 - cx) / (w / 2.0) + std::abs(y + 0.5 - cy) / (h / 2.0) <= 1.0) img.At(x, y) = c;
        } else {
            Rect(img, static_cast<int32_t>(k * w) + 1, 0, static_cast<int32_t>(w) - 2, static_cast<int32_t>(h), c);
        }
    }
    return img;
}

// Burst frame f of n: a ring of sparks growing and fading.
Image Burst(int32_t f, int32_t n, bool rising) {
    Image img(kGaugeBurstW, kGaugeBurstH, 0);
    const double t = (f + 1.0) / n;
    const uint32_t a = static_cast<uint32_t>(255 * (1.0 - 0.8 * t));
    const uint32_t c = (rising ? Argb(0, 255, 224, 112) : Argb(0, 232, 72, 56)) | (a << 24);
    const double r = 4 + 10 * t;
    for (int32_t k = 0; k < 8; ++k) {
        const double ang = k * 3.14159265358979 / 4;
        const double x = 32 + r * 2 * std::cos(ang), y = 14 + r * std::sin(ang);
        Line(img, 32 + (r - 4) * 2 * std::cos(ang), 14 + (r - 4) * std::sin(ang), x, y, 2.5, c);
    }
    Ellipse(img, 32, 14, 4 * (1 - t) + 1, 3 * (1 - t) + 1, c);
    return img;
}

}  // namespace

void AddBattlePanelImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    {
        SampleImageSet set;
        set.setId = 214;
        set.firstImageId = kPanelSetFirst;
        set.pictures.assign(kPanelSetLast - kPanelSetFirst + 1, Image(1, 1, 0));
        for (uint32_t f = 0; f < 2; ++f) {
            Put(set, 3775 + f, Header(painter, kWordFort, f == 1));
            Put(set, 3788 + f, Header(painter, kWordCamp, f == 1));
        }
        Put(set, 3779, Label(painter, kWordSiege, 80, 18));
        // The focus window's labels: the mode 3777, the second count 3778, the troop kind
        // 3780 and the troops 3781.
        Put(set, 3777, Label(painter, kWordMode, 28, 16));
        Put(set, 3778, Label(painter, kWordWounded, 28, 16));
        Put(set, 3780, Label(painter, kWordKind, 28, 16));
        Put(set, 3781, Label(painter, kWordTroops, 28, 16));
        // Point headers: kind 6 at 3782, kind 8 at 3784, kind 7 at 3786 (+ side flag).
        constexpr uint32_t kPointHeaders[3] = {3782, 3786, 3784};
        constexpr uint32_t kPointBacks[3] = {3792, 3794, 3793};
        for (int32_t k = 0; k < 3; ++k) {
            for (uint32_t f = 0; f < 2; ++f) Put(set, kPointHeaders[k] + f, Header(painter, kPointWords[k], f == 1));
            Put(set, kPointBacks[k], PointBack(k));
        }
        Put(set, 3790, HeadquartersBack(painter, 0));
        Put(set, 3791, HeadquartersBack(painter, 1));
        for (uint32_t i = 0; i < 7; ++i)
            for (uint32_t u = 0; u < 2; ++u) Put(set, 3795 + 2 * i + u, Cell(painter, kFortCellWords[i], kPanelCellW, kPanelCellH, u == 0));
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t u = 0; u < 2; ++u) {
                Put(set, 3809 + 2 * i + u, Cell(painter, kLowerCellWords[i], kPanelCellW, kPanelCellH, u == 0));
                Put(set, 3815 + 2 * i + u, Cell(painter, kHqCellWords[i], kPanelHqCellW, kPanelHqCellH, u == 0));
            }
        sets.push_back(std::move(set));
    }
    if (SampleImageSet* s = FindSet(sets, 157)) {
        Put(*s, 2707, GaugeBack());
        Put(*s, 2708, Pip(Argb(255, 64, 150, 232), Argb(255, 200, 220, 240)));
        // Flashes: falling 2712-2715 (red fading back), rising 2717-2720 (gold fading back).
        for (uint32_t k = 0; k < 4; ++k) {
            Put(*s, 2712 + k, Pip(Mix(Argb(255, 240, 64, 48), Argb(255, 64, 150, 232), k, 4), kLight));
            Put(*s, 2717 + k, Pip(Mix(Argb(255, 255, 236, 140), Argb(255, 64, 150, 232), k, 4), kLight));
        }
        Put(*s, 2709, GaugeLevel(Argb(0, 170, 210, 255)));
        Put(*s, 2710, GaugeLevel(Argb(0, 255, 220, 120)));
        Put(*s, 2711, GaugeLevel(Argb(0, 255, 250, 230)));
        Put(*s, 2716, GaugeMask());
        Put(*s, 2857, HalfPair(8, 6, Argb(255, 96, 160, 240), Argb(255, 224, 88, 72), false));
        for (int32_t f = 0; f < 6; ++f) {
            Put(*s, 2923 + static_cast<uint32_t>(f), Burst(f, 6, false));
            Put(*s, 2939 + static_cast<uint32_t>(f), Burst(f, 6, true));
        }
        for (int32_t f = 0; f < 10; ++f) {
            Put(*s, 2929 + static_cast<uint32_t>(f), Burst(f, 10, false));
            Put(*s, 2945 + static_cast<uint32_t>(f), Burst(f, 10, true));
        }
    }
    if (SampleImageSet* s = FindSet(sets, 196)) Put(*s, 3859, HalfPair(12, 10, kGold, Argb(255, 232, 120, 80), true));
}

}  // namespace restools
