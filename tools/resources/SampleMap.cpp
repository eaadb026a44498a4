#include "tools/resources/SampleMap.h"
// ---- the map and city ambience ----
#include "tools/resources/ambience/BannerArt.h"
#include "tools/resources/ambience/TownFigureArt.h"
// ---- end of the map and city ambience ----

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "graphics/resources/ResourceFormats.h"
#include "platform/TextCodec.h"
#include "strategy/screen/CityGeometry.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/CityPartition.h"
#include "tools/resources/city/CityViewPictures.h"
#include "tools/resources/battle/BattleEffectArt.h"
#include "tools/world/SampleText.h"

namespace restools {

namespace {

// The palette shared with the widgets.
constexpr uint32_t kBlack = Argb(255, 8, 8, 8);
constexpr uint32_t kInk = Argb(255, 24, 20, 16);
constexpr uint32_t kGold = Argb(255, 200, 170, 100);
constexpr uint32_t kDarkGold = Argb(255, 90, 70, 30);
constexpr uint32_t kLightEdge = Argb(255, 240, 220, 170);
constexpr uint32_t kDarkEdge = Argb(255, 40, 30, 20);
constexpr uint32_t kParchment = Argb(255, 250, 246, 230);
constexpr uint32_t kWood = Argb(235, 52, 38, 28);
constexpr uint32_t kWoodDark = Argb(235, 30, 22, 16);
constexpr uint32_t kDisabled = Argb(255, 96, 96, 96);

// The twenty regions' land shades: greens, ochres and browns that stay apart side by side.
constexpr std::array<uint32_t, 20> kRegionShades{
    Argb(255, 120, 150, 84), Argb(255, 150, 160, 96),  Argb(255, 176, 158, 104), Argb(255, 112, 138, 96),
    Argb(255, 164, 140, 92), Argb(255, 132, 162, 110), Argb(255, 184, 168, 118), Argb(255, 122, 128, 80),
    Argb(255, 150, 136, 100), Argb(255, 104, 146, 104), Argb(255, 170, 150, 86), Argb(255, 140, 152, 120),
    Argb(255, 188, 150, 96), Argb(255, 128, 146, 88),  Argb(255, 160, 170, 114), Argb(255, 144, 126, 86),
    Argb(255, 116, 156, 120), Argb(255, 176, 172, 130), Argb(255, 136, 120, 78), Argb(255, 158, 146, 108)};

// The cities' regions (the city guide's table).
constexpr std::array<int8_t, 40> kCityRegion{2,  1,  2,  1,  0,  2,  1,  6,  5,  6,  5,  5,  4,  5,
                                             3,  7,  8,  8,  11, 11, 9,  10, 10, 11, 14, 15, 12, 13,
                                             15, 14, 13, 13, 15, 15, 18, 18, 17, 17, 16, 19};

void Fill(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t yy = std::max(0, y); yy < std::min(static_cast<int32_t>(img.height), y + h); ++yy)
        for (int32_t xx = std::max(0, x); xx < std::min(static_cast<int32_t>(img.width), x + w); ++xx)
            img.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)) = colour;
}

// Blends a colour over a pixel by the colour's alpha.
void Blend(Image& img, int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(img.width) || y >= static_cast<int32_t>(img.height)) return;
    uint32_t& d = img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    const uint32_t a = colour >> 24;
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t c = ((colour >> s & 0xFF) * a + (d >> s & 0xFF) * (255 - a)) / 255;
        out |= c << s;
    }
    const uint32_t da = d >> 24;
    out |= std::max(da, a) << 24;
    d = out;
}

void Disc(Image& img, double cx, double cy, double r, uint32_t colour) {
    for (int32_t y = static_cast<int32_t>(cy - r - 1); y <= static_cast<int32_t>(cy + r + 1); ++y)
        for (int32_t x = static_cast<int32_t>(cx - r - 1); x <= static_cast<int32_t>(cx + r + 1); ++x)
            if (std::hypot(x - cx, y - cy) <= r) Blend(img, x, y, colour);
}

void Line(Image& img, double x0, double y0, double x1, double y1, double width, uint32_t colour) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Disc(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour);
    }
}

std::string Word(const char* utf8) { return world::SampleSjis(utf8); }

void Paint(Image& img, const WordPainter& painter, const char* utf8, uint32_t colour = kParchment) {
    if (painter) painter(img, Word(utf8).c_str(), colour);
}

// A framed plate filled top to bottom from one colour to another.
Image Plate(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom, uint32_t edge = kGold) {
    Image img = MakeFramePicture(w, h, kBlack, top, edge, Mix(edge, Argb(255, 0, 0, 0), 1, 2), 2);
    for (uint32_t y = 3; y + 3 < h; ++y)
        for (uint32_t x = 3; x + 3 < w; ++x) img.At(x, y) = Mix(top, bottom, y, h);
    return img;
}

// The looks of a face button: normal, hovered, pressed, disabled.
enum Look { kNormal = 0, kHovered, kPressed, kDisabledLook };

Image FaceButton(uint32_t w, uint32_t h, uint32_t fill, Look look, const WordPainter& painter, const char* word) {
    const uint32_t face = look == kHovered    ? Mix(fill, Argb(255, 255, 255, 255), 1, 4)
                          : look == kPressed  ? Mix(fill, Argb(255, 0, 0, 0), 1, 3)
                          : look == kDisabledLook ? kDisabled
                                              : fill;
    const bool down = look == kPressed;
    Image img = MakeFramePicture(w, h, kInk, face, down ? kDarkEdge : kLightEdge, down ? kLightEdge : kDarkEdge, 2);
    // A soft highlight on the upper half, so the buttons read as plates.
    for (uint32_t y = 3; y < h / 2; ++y)
        for (uint32_t x = 3; x + 3 < w; ++x) img.At(x, y) = Mix(img.At(x, y), Argb(255, 255, 255, 255), 1, 10);
    Paint(img, painter, word, look == kDisabledLook ? Argb(255, 190, 190, 190) : kParchment);
    return img;
}

// Four pictures at b..b+3 for the main screen's pattern (b+3, b, b+1, b+2, b+2, b+3): b
// hovered, b+1 pressed, b+2 disabled, b+3 normal.
std::vector<Image> CommandButton(uint32_t w, uint32_t h, uint32_t fill, const WordPainter& painter, const char* word) {
    return {FaceButton(w, h, fill, kHovered, painter, word), FaceButton(w, h, fill, kPressed, painter, word),
            FaceButton(w, h, fill, kDisabledLook, painter, word), FaceButton(w, h, fill, kNormal, painter, word)};
}

// Four pictures for the fan's pattern (b, b+1, b+2, b+2, b+3, b+3): normal, hovered,
// pressed, disabled.
std::vector<Image> FanButton(uint32_t w, uint32_t h, uint32_t fill, const WordPainter& painter, const char* word) {
    return {FaceButton(w, h, fill, kNormal, painter, word), FaceButton(w, h, fill, kHovered, painter, word),
            FaceButton(w, h, fill, kPressed, painter, word), FaceButton(w, h, fill, kDisabledLook, painter, word)};
}

void AddRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    const uint32_t index = firstId - set.firstImageId;
    if (set.pictures.size() < index + pictures.size()) set.pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set.pictures[index + i] = pictures[i];
}

// Pads a set with 1 x 1 pictures up to its last id.
void ReachId(SampleImageSet& set, uint32_t lastId) {
    if (set.pictures.size() < lastId - set.firstImageId + 1) set.pictures.resize(lastId - set.firstImageId + 1, Image(1, 1, 0));
}

// ---- set 0: the main screen's buttons, panels and frames -------------------------

// A castle keep of a size class on a transparent picture: a light body that a force
// colour tints, dark outlines, a banner on the roof.
Image Castle(int level, bool tech, bool selected) {
    constexpr uint32_t kW = 60, kH = 48;
    Image img(kW, kH, 0);
    const uint32_t body = selected ? Argb(255, 255, 250, 220) : Argb(255, 236, 232, 222);
    const uint32_t roof = selected ? Argb(255, 255, 240, 200) : Argb(255, 210, 206, 196);
    const uint32_t outline = Argb(255, 28, 22, 18);
    const int32_t widths[3] = {22, 30, 38};
    const int32_t heights[3] = {14, 18, 22};
    const int32_t w = widths[std::clamp(level, 0, 2)], h = heights[std::clamp(level, 0, 2)];
    const int32_t x0 = (kW - w) / 2, base = 40;
    // Walls with battlements.
    Fill(img, x0 - 1, base - h - 1, w + 2, h + 2, outline);
    Fill(img, x0, base - h, w, h, body);
    for (int32_t x = x0; x + 3 <= x0 + w; x += 6) Fill(img, x, base - h - 4, 4, 4, outline), Fill(img, x + 1, base - h - 3, 2, 3, body);
    // A gate.
    Fill(img, kW / 2 - 3, base - 8, 6, 8, outline);
    // The keep's roof and its banner.
    const int32_t roofTop = base - h - 12 - level * 2;
    for (int32_t y = roofTop; y < base - h - 2; ++y) {
        const int32_t half = (y - roofTop) / 2 + 3;
        Fill(img, kW / 2 - half - 1, y, 2 * half + 2, 1, outline);
        Fill(img, kW / 2 - half, y, 2 * half, 1, roof);
    }
    Fill(img, kW / 2, roofTop - 10, 1, 10, outline);
    Fill(img, kW / 2 + 1, roofTop - 10, 9, 6, body);
    // A ground shadow.
    for (int32_t x = 8; x < 52; ++x) Blend(img, x, base + 2, Argb(110, 0, 0, 0)), Blend(img, x, base + 3, Argb(60, 0, 0, 0));
    if (tech) {
        // A city that uses a city technology: a gold star on the banner.
        Disc(img, kW / 2 + 5, roofTop - 7, 2.5, kGold);
        Fill(img, x0 + 2, base - 4, w - 4, 2, kGold);
    }
    if (selected) {
        for (int32_t x = 2; x < static_cast<int32_t>(kW) - 2; ++x) Blend(img, x, 45, Argb(200, 255, 230, 120));
    }
    return img;
}

void AddPanelFrames(SampleImageSet& set, const WordPainter& painter) {
    // The panels' backgrounds, at their anchors' sizes.
    Image top = Plate(776, 40, Argb(240, 44, 32, 24), Argb(240, 24, 18, 14));
    for (uint32_t x = 140; x < 776; x += 100) Fill(top, static_cast<int32_t>(x), 6, 1, 28, Argb(255, 110, 86, 50));
    AddRun(set, 88, {top});
    {
        // The right panel: clear above, a plate behind its row of buttons.
        Image right(316, 384, 0);
        const Image plate = Plate(224, 62, Argb(235, 48, 36, 26), Argb(235, 26, 20, 14));
        for (uint32_t y = 0; y < plate.height; ++y)
            for (uint32_t x = 0; x < plate.width; ++x) right.At(x + 64, y + 304) = plate.At(x, y);
        AddRun(set, 89, {right});
    }
    Image left = Plate(186, 471, Argb(235, 40, 30, 24), Argb(235, 22, 18, 14));
    Fill(left, 6, 42, 174, 2, kDarkGold);
    Fill(left, 6, 262, 174, 2, kDarkGold);
    AddRun(set, 90, {left});
    Image bottom(840, 132, 0);
    {
        const Image strip = Plate(840, 100, Argb(235, 48, 36, 26), Argb(235, 26, 20, 14));
        for (uint32_t y = 0; y < 100; ++y)
            for (uint32_t x = 0; x < 840; ++x) bottom.At(x, y + 32) = strip.At(x, y);
    }
    AddRun(set, 91, {bottom});
    AddRun(set, 92, {Plate(288, 56, Argb(235, 48, 36, 26), Argb(235, 26, 20, 14))});
    AddRun(set, 93, {MakeFramePicture(24, 24, kBlack, Argb(0, 0, 0, 0), kGold, kDarkGold, 2)});
    // The technology states of the left column's markers (0-3) and the highlight of state 2.
    const uint32_t states[4] = {Argb(255, 90, 90, 90), Argb(255, 70, 140, 210), Argb(255, 230, 190, 60), Argb(255, 200, 70, 50)};
    std::vector<Image> marks;
    for (uint32_t c : states) {
        Image m(84, 28, 0);
        Image p = Plate(84, 28, Mix(c, Argb(255, 255, 255, 255), 1, 4), Mix(c, Argb(255, 0, 0, 0), 1, 3), kGold);
        marks.push_back(p);
    }
    Image glow(84, 28, 0);
    for (uint32_t y = 0; y < 28; ++y)
        for (uint32_t x = 0; x < 84; ++x) {
            const uint32_t d = std::min({x, y, 83 - x, 27 - y});
            if (d < 3) glow.At(x, y) = Argb(230 - d * 50, 255, 240, 150);
        }
    marks.push_back(glow);
    AddRun(set, 94, marks);
    (void)painter;
}

// ---- the secret-plan panel's pictures ----
// The looks of the panel's pieces: normal, hovered, and the rest (pressed and disabled).
constexpr uint32_t kPlanLooks = 3;
uint32_t PlanLookColour(uint32_t look, uint32_t normal) {
    return look == 0 ? normal : look == 1 ? Mix(normal, Argb(255, 255, 255, 255), 1, 3) : Mix(normal, kDisabled, 2, 3);
}

// The stratagem plate's width inside its 200-pixel picture.
constexpr uint32_t kStratagemPlateWidth = 150;

// The frames 104-106 (120 x 108): a rim and the gauge's trough, clear inside.
Image PlanPanelFrame(uint32_t look) {
    Image img(120, 108, 0);
    const uint32_t rim = PlanLookColour(look, kGold), dark = kDarkEdge;
    Fill(img, 0, 0, 120, 3, rim), Fill(img, 0, 105, 120, 3, rim), Fill(img, 0, 0, 3, 108, rim), Fill(img, 117, 0, 3, 108, rim);
    Fill(img, 3, 3, 114, 1, dark), Fill(img, 3, 104, 114, 1, dark);
    // The trough around the gauge (88, 10, 16, 88) and around the digit (50, 70, 24, 32), the
    // places the screen draws them.
    for (const auto& r : {std::array<int32_t, 4>{86, 8, 20, 92}, std::array<int32_t, 4>{48, 68, 28, 36}}) {
        Fill(img, r[0], r[1], r[2], 2, dark), Fill(img, r[0], r[1] + r[3] - 2, r[2], 2, dark);
        Fill(img, r[0], r[1], 2, r[3], dark), Fill(img, r[0] + r[2] - 2, r[1], 2, r[3], dark);
    }
    return img;
}

// The gauges 101-103 (16 x 88): a bar from red at its foot to gold at its head.
Image PlanPanelGauge(uint32_t look) {
    Image img(16, 88, 0);
    const uint32_t head = PlanLookColour(look, Argb(255, 240, 200, 70)), foot = PlanLookColour(look, Argb(255, 200, 50, 40));
    for (uint32_t y = 0; y < 88; ++y)
        for (uint32_t x = 0; x < 16; ++x) img.At(x, y) = x < 2 || x >= 14 ? kDarkEdge : Mix(head, foot, y, 88);
    return img;
}

// The name strips 3298-3300 (80 x 300): 15 rows of 20, row r the plans of kind r (rows
// 1-9), of kinds 20-24 (rows 10-14) or the others (row 0), each showing its kind's number.
Image PlanPanelNames(uint32_t look) {
    Image img(80, 300, 0);
    const uint32_t plate = PlanLookColour(look, Argb(240, 60, 26, 56)), ink = PlanLookColour(look, kParchment);
    for (uint32_t row = 0; row < 15; ++row) {
        Fill(img, 0, static_cast<int32_t>(row * 20 + 1), 80, 18, plate);
        Fill(img, 0, static_cast<int32_t>(row * 20 + 1), 80, 1, kGold);
        const uint32_t kind = row <= 9 ? row : 20 + (row - 10);
        DrawSampleNumber(img, kind, 40, row * 20 + 10, 8, 14, ink);
    }
    return img;
}

// The digit strips 171-173 (240 x 32): the digits 0-9 in cells of 24 x 32 on a dark plate.
Image PlanPanelDigits(uint32_t look) {
    Image img(240, 32, 0);
    const uint32_t ink = PlanLookColour(look, Argb(255, 255, 236, 170));
    for (uint32_t d = 0; d < 10; ++d) {
        Fill(img, static_cast<int32_t>(d * 24 + 1), 1, 22, 30, Argb(230, 24, 16, 20));
        DrawSampleNumber(img, d, d * 24 + 12, 16, 16, 26, ink);
    }
    return img;
}
// ---- end of the secret-plan panel's pictures ----

void AddMainScreenSet0(SampleImageSet& set, const WordPainter& painter) {
    const uint32_t command = Argb(255, 92, 58, 36), military = Argb(255, 130, 44, 36), move = Argb(255, 60, 92, 60),
                   diplomacy = Argb(255, 52, 74, 120), personnel = Argb(255, 110, 78, 40),
                   domestic = Argb(255, 70, 100, 70);
    // Sub-command buttons (56 x 36; 28 is 84 wide), their words.
    struct Sub {
        uint32_t base, fill;
        const char* word;
    };
    const Sub subs[] = {{0, domestic, "新設"},    {4, personnel, "処罰"}, {8, military, "出陣"}, {12, move, "呼寄"},
                        {16, military, "輸送"},  {20, domestic, "編成"}, {24, personnel, "褒美"}, {28, domestic, "軍団"},
                        {32, move, "移動"},      {36, personnel, "官爵"}, {40, command, "生産"},  {44, command, "研究"},
                        {48, command, "人材"},   {52, personnel, "加増"}, {56, command, "配属"},  {60, command, "建設"},
                        {64, command, "拡張"}};
    for (const Sub& s : subs) AddRun(set, s.base, CommandButton(56, 36, s.fill, painter, s.word));
    // The category buttons (80 x 64).
    const Sub cats[] = {{68, diplomacy, "外交"}, {72, domestic, "内政"}, {76, military, "軍事"}, {80, move, "移動"},
                        {84, personnel, "人事"}};
    for (const Sub& s : cats) AddRun(set, s.base, CommandButton(80, 64, s.fill, painter, s.word));
    AddPanelFrames(set, painter);
    // The secret-plan button's four state pictures (120 x 108): normal, hovered, on, disabled.
    {
        const uint32_t plan = Argb(255, 96, 40, 90);
        AddRun(set, 110, {FaceButton(120, 108, plan, kNormal, painter, "秘策"), FaceButton(120, 108, plan, kHovered, painter, "秘策"),
                          FaceButton(120, 108, plan, kPressed, painter, "秘策"),
                          FaceButton(120, 108, plan, kDisabledLook, painter, "秘策")});
    }
    // The secret-plan panel's gauges 101-103 and frames 104-106, and its digit strips
    // 171-173, each in the looks normal, hovered and the rest.
    for (uint32_t look = 0; look < kPlanLooks; ++look) {
        AddRun(set, 101 + look, {PlanPanelGauge(look)});
        AddRun(set, 104 + look, {PlanPanelFrame(look)});
        AddRun(set, 171 + look, {PlanPanelDigits(look)});
    }
    AddRun(set, 114, CommandButton(104, 88, Argb(255, 150, 110, 40), painter, "終了"));
    // The right panel's and the spectator's buttons (64 x 44; 125 is 68 x 48).
    AddRun(set, 125, CommandButton(68, 48, Argb(255, 70, 80, 110), painter, "戻る"));
    AddRun(set, 129, CommandButton(64, 44, Argb(255, 96, 40, 90), painter, "秘策"));
    AddRun(set, 137, CommandButton(64, 44, Argb(255, 52, 74, 120), painter, "情報"));
    AddRun(set, 141, CommandButton(64, 44, Argb(255, 80, 80, 80), painter, "機能"));
    AddRun(set, 145, CommandButton(64, 44, Argb(255, 140, 60, 40), painter, "割込"));
    // The left column's indicator (44 x 20) by city type: 165-169.
    const uint32_t kinds[5] = {Argb(255, 70, 130, 70), Argb(255, 60, 100, 160), Argb(255, 160, 130, 50),
                               Argb(255, 150, 70, 60), Argb(255, 110, 90, 140)};
    const char* kindWords[5] = {"農", "商", "港", "関", "都"};
    for (uint32_t k = 0; k < 5; ++k) {
        Image tag = Plate(44, 20, kinds[k], Mix(kinds[k], Argb(255, 0, 0, 0), 1, 2));
        Paint(tag, painter, kindWords[k]);
        AddRun(set, 165 + k, {tag});
    }
    // The city guide's button (54 x 40): four rows of three (hovered, pressed, normal):
    // plain, region without advice, threatened, threatened without advice.
    const uint32_t guide[4] = {Argb(255, 60, 110, 130), Argb(255, 70, 90, 100), Argb(255, 160, 60, 40), Argb(255, 130, 70, 50)};
    for (uint32_t r = 0; r < 4; ++r) {
        const char* w = r >= 2 ? "急" : "案内";
        AddRun(set, 178 + 3 * r, {FaceButton(54, 40, guide[r], kHovered, painter, w), FaceButton(54, 40, guide[r], kPressed, painter, w),
                                  FaceButton(54, 40, guide[r], kNormal, painter, w)});
    }
    // The badge's overlay and the plates' face mask: a gold ring around a clear window.
    {
        Image ring(96, 96, 0);
        for (uint32_t y = 0; y < 96; ++y)
            for (uint32_t x = 0; x < 96; ++x) {
                const double d = std::hypot(x - 47.5, y - 47.5);
                if (d >= 40 && d < 48) ring.At(x, y) = d < 42 || d >= 46 ? kDarkGold : kGold;
                else if (d >= 48) ring.At(x, y) = Argb(0, 0, 0, 0);
            }
        // Corners stay opaque wood, so the square frame reads around the round window.
        for (uint32_t y = 0; y < 96; ++y)
            for (uint32_t x = 0; x < 96; ++x)
                if (std::hypot(x - 47.5, y - 47.5) >= 48) ring.At(x, y) = kWoodDark;
        AddRun(set, 200, {ring});
    }
    // The command frame: 8-pixel ends and a 48-pixel middle that stretches.
    {
        Image frame = Plate(64, 40, Argb(240, 56, 42, 30), Argb(240, 30, 22, 16));
        AddRun(set, 202, {frame});
    }
    ReachId(set, 211);
}

// ---- set 179: command, fan and tab pictures ---------------------------------------

void AddMainScreenSet179(SampleImageSet& set, const WordPainter& painter) {
    AddRun(set, 3167, CommandButton(56, 36, Argb(255, 120, 90, 40), painter, "中止"));
    AddRun(set, 3171, CommandButton(84, 36, Argb(255, 52, 74, 120), painter, "異民族"));
    AddRun(set, 3175, CommandButton(56, 36, Argb(255, 52, 74, 120), painter, "外交"));
    AddRun(set, 3179, CommandButton(56, 36, Argb(255, 130, 44, 36), painter, "討伐"));
    // The city fan (64 x 44): officers, the city, the tribe, the battlefield, close, plans.
    const uint32_t fan = Argb(255, 74, 58, 40);
    AddRun(set, 3183, FanButton(64, 44, fan, painter, "武将"));
    AddRun(set, 3187, FanButton(64, 44, fan, painter, "都市"));
    AddRun(set, 3191, FanButton(64, 44, fan, painter, "異民族"));
    AddRun(set, 3195, FanButton(64, 44, fan, painter, "戦場"));
    AddRun(set, 3199, FanButton(64, 44, Argb(255, 110, 50, 40), painter, "閉じる"));
    AddRun(set, 3203, FanButton(64, 44, Argb(255, 96, 40, 90), painter, "秘策"));
    // The view-mode tabs (64 x 40): m not chosen, m + 1 chosen.
    const char* tabs[3] = {"一般", "資源", "施設"};
    for (uint32_t t = 0; t < 3; ++t) {
        Image off = FaceButton(64, 40, Argb(255, 60, 48, 36), kNormal, painter, tabs[t]);
        Image on = FaceButton(64, 40, Argb(255, 150, 110, 50), kNormal, painter, tabs[t]);
        AddRun(set, 3207 + 2 * t, {off, on});
    }
    // The stratagem button's rectangle (200 x 56) reaches under the secret-plan button's
    // lower left: its plate covers the left 150 pixels and leaves the rest clear, so the
    // plan's panel shows whole beside it.
    {
        std::vector<Image> faces = CommandButton(kStratagemPlateWidth, 56, Argb(255, 96, 40, 90), painter, "献策");
        for (Image& face : faces) {
            Image wide(200, 56, 0);
            for (uint32_t y = 0; y < face.height; ++y)
                for (uint32_t x = 0; x < face.width; ++x) wide.At(x, y) = face.At(x, y);
            face = wide;
        }
        AddRun(set, 3213, faces);
    }
    {
        Image tag = Plate(44, 20, Argb(255, 60, 60, 60), Argb(255, 30, 30, 30));
        Paint(tag, painter, "異");
        AddRun(set, 3220, {tag});
    }
    // The secret-plan panel's name strips 3298-3300 (normal, hovered, the rest).
    for (uint32_t look = 0; look < kPlanLooks; ++look) AddRun(set, 3298 + look, {PlanPanelNames(look)});
    // Room for the city view's pictures up to 3312.
    ReachId(set, 3312);
}

// ---- set 1: focus marker, plates, castles, badge frames, masks ---------------------

void AddMainScreenSet1(SampleImageSet& set, const WordPainter& painter) {
    // The focus marker: a gold ring of 68 x 64 turning through eight frames.
    std::vector<Image> focus;
    for (int f = 0; f < 8; ++f) {
        Image ring(68, 64, 0);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 68; ++x) {
                const double dx = (x - 33.5) / 33.0, dy = (y - 31.5) / 29.0;
                const double d = std::hypot(dx, dy);
                if (d > 0.82 && d <= 1.0) {
                    const double angle = std::atan2(dy, dx) + f * 3.14159265 / 4;
                    const bool lit = std::fmod(angle + 20 * 3.14159265, 3.14159265 / 2) < 3.14159265 / 4;
                    ring.At(x, y) = lit ? Argb(255, 255, 236, 130) : Argb(200, 200, 150, 60);
                }
            }
        focus.push_back(ring);
    }
    AddRun(set, 3313, focus);
    // The unassigned-work plate and the troop plate.
    {
        Image work(20, 20, 0);
        Disc(work, 9.5, 9.5, 9.5, kInk);
        Disc(work, 9.5, 9.5, 8, Argb(255, 230, 90, 50));
        Fill(work, 9, 4, 2, 8, kParchment);
        Fill(work, 9, 14, 2, 2, kParchment);
        Image troops = Plate(52, 22, Argb(235, 40, 30, 24), Argb(235, 20, 16, 12));
        if (painter) {
            Image label(20, 22, 0);
            painter(label, Word("兵").c_str(), kGold);
            for (uint32_t y = 0; y < 22; ++y)
                for (uint32_t x = 0; x < 20; ++x)
                    if (label.At(x, y) >> 24) troops.At(x + 1, y) = label.At(x, y);
        }
        AddRun(set, 3321, {work, troops});
    }
    // Castle icons: levels 0-2, the city-technology castle, each normal and hovered, then
    // the same selected.
    std::vector<Image> castles;
    for (int selected = 0; selected < 2; ++selected)
        for (int kind = 0; kind < 4; ++kind) {
            castles.push_back(Castle(kind == 3 ? 2 : kind, kind == 3, selected != 0));
            Image hover = Castle(kind == 3 ? 2 : kind, kind == 3, selected != 0);
            for (uint32_t& p : hover.pixels)
                if (p >> 24) p = Mix(p, Argb(255, 255, 255, 255), 1, 4) | (p & 0xFF000000u);
            castles.push_back(hover);
        }
    AddRun(set, 3323, castles);
    // The player district's flag and the ruler seat's crown (white: the crown is tinted).
    {
        Image flag(16, 16, 0);
        Fill(flag, 2, 1, 2, 15, kInk);
        Fill(flag, 4, 2, 10, 7, Argb(255, 220, 60, 50));
        Fill(flag, 5, 3, 8, 5, Argb(255, 250, 110, 90));
        Image crown(16, 16, 0);
        Fill(crown, 1, 8, 14, 6, kInk);
        Fill(crown, 2, 9, 12, 4, Argb(255, 250, 250, 250));
        for (int32_t k = 0; k < 3; ++k) {
            Fill(crown, 2 + k * 5, 3, 3, 6, kInk);
            Fill(crown, 3 + k * 5, 4, 1, 5, Argb(255, 250, 250, 250));
        }
        AddRun(set, 3339, {flag, crown});
    }
    // The badge: the small overlay (68 x 68) and the two frames (80 and 112 square).
    {
        Image ring(68, 68, 0);
        for (uint32_t y = 0; y < 68; ++y)
            for (uint32_t x = 0; x < 68; ++x) {
                const double d = std::hypot(x - 33.5, y - 33.5);
                if (d >= 28 && d < 34) ring.At(x, y) = d < 29.5 || d >= 32.5 ? kDarkGold : kGold;
                else if (d >= 34) ring.At(x, y) = kWoodDark;
            }
        AddRun(set, 3341, {ring, Plate(80, 80, kWood, kWoodDark), Plate(112, 112, kWood, kWoodDark)});
    }
    // The territory masks.
    std::vector<Image> masks;
    for (int32_t c = 0; c < citygeo::kCities; ++c) masks.push_back(DrawTerritoryMask(c));
    AddRun(set, 3344, masks);
}

// ---- set 180: the map's corner plate and the tribes' figures ------------------------

void AddMainScreenSet180(SampleImageSet& set, const WordPainter& painter) {
    // The corner plate (290 x 120) with a compass rose.
    Image corner = Plate(290, 120, Argb(230, 60, 44, 30), Argb(230, 30, 22, 16));
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265 / 4;
        const double r = k % 2 == 0 ? 44 : 24;
        Line(corner, 60, 60, 60 + std::cos(a) * r, 60 + std::sin(a) * r, k % 2 == 0 ? 5 : 3, k == 6 ? Argb(255, 220, 70, 50) : kGold);
    }
    Disc(corner, 60, 60, 6, kParchment);
    Image title(180, 40, 0);
    Paint(title, painter, "天下の形勢", kParchment);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 180; ++x)
            if (title.At(x, y) >> 24) corner.At(x + 104, y + 40) = title.At(x, y);
    AddRun(set, 301, {corner});
    // Twelve frames of a rider (40 x 40): a light figure that the tribe's colour tints.
    std::vector<Image> figures;
    for (int f = 0; f < 12; ++f) {
        Image img(40, 40, 0);
        const double step = std::sin(f * 3.14159265 / 6);
        const uint32_t coat = Argb(255, 240, 236, 228), dark = Argb(255, 40, 30, 24);
        // The horse.
        Fill(img, 8, 18, 22, 9, dark);
        Fill(img, 9, 19, 20, 7, coat);
        Fill(img, 27, 13, 6, 8, dark);
        Fill(img, 28, 14, 4, 6, coat);
        for (int leg = 0; leg < 4; ++leg) {
            const int32_t x = 10 + leg * 6;
            const int32_t swing = static_cast<int32_t>(std::lround(step * (leg % 2 == 0 ? 3 : -3)));
            Line(img, x, 26, x + swing, 35, 2.2, dark);
        }
        // The rider with a banner.
        Fill(img, 16, 9, 6, 10, dark);
        Fill(img, 17, 10, 4, 8, coat);
        Disc(img, 19, 7, 3, dark);
        Fill(img, 13, 1, 1, 16, dark);
        Fill(img, 5, 1 + static_cast<int32_t>(std::lround(step)), 8, 6, coat);
        for (uint32_t x = 6; x < 34; ++x) Blend(img, static_cast<int32_t>(x), 37, Argb(90, 0, 0, 0));
        figures.push_back(img);
    }
    AddRun(set, 302, figures);
}

// ---- set 181: the fan's frame -------------------------------------------------------

void AddMainScreenSet181(SampleImageSet& set) {
    Image plate = Plate(32, 48, Argb(235, 56, 42, 30), Argb(235, 30, 22, 16));
    AddRun(set, 3384, SliceThree(plate, 12, 20));
}

}  // namespace

Image DrawTerritoryMask(int32_t city) {
    const CityPartition& part = CityPartition::Reference();
    const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(city)];
    Image mask(static_cast<uint32_t>(p.w), static_cast<uint32_t>(p.h), 0);
    for (int32_t y = 0; y < p.h; ++y)
        for (int32_t x = 0; x < p.w; ++x) {
            const int32_t rx = p.x + x, ry = p.y + y;
            if (part.CityAt(rx, ry) != city) continue;
            // The edge: two pixels wide, darker and more opaque than the cell's inside.
            bool edge = false;
            for (int32_t d = 1; d <= 2 && !edge; ++d)
                edge = part.CityAt(rx - d, ry) != city || part.CityAt(rx + d, ry) != city ||
                       part.CityAt(rx, ry - d) != city || part.CityAt(rx, ry + d) != city;
            mask.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) =
                edge ? Argb(235, 150, 150, 150) : Argb(120, 255, 255, 255);
        }
    return mask;
}

Image DrawSampleLand() {
    const CityPartition& part = CityPartition::Reference();
    Image land(kSampleLandWidth, kSampleLandHeight);
    // The sea: deep blue, lighter toward the coasts, with faint wave lines.
    for (uint32_t y = 0; y < land.height; ++y)
        for (uint32_t x = 0; x < land.width; ++x) {
            const int32_t c = part.CityAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (c >= 0) {
                land.At(x, y) = kRegionShades[static_cast<std::size_t>(kCityRegion[static_cast<std::size_t>(c)])];
                continue;
            }
            uint32_t sea = Mix(Argb(255, 28, 52, 86), Argb(255, 16, 30, 58), y, land.height);
            if ((x * 3 + y * 7) % 97 < 2 && (y / 24) % 2 == 0) sea = Mix(sea, Argb(255, 90, 120, 160), 1, 3);
            land.At(x, y) = sea;
        }
    // Shallow water along the coasts and a soft grain on the land.
    for (uint32_t y = 0; y < land.height; ++y)
        for (uint32_t x = 0; x < land.width; ++x) {
            const int32_t c = part.CityAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (c < 0) {
                bool coast = false;
                for (int32_t d = 1; d <= 10 && !coast; d += 3)
                    coast = part.CityAt(static_cast<int32_t>(x) + d, static_cast<int32_t>(y)) >= 0 ||
                            part.CityAt(static_cast<int32_t>(x) - d, static_cast<int32_t>(y)) >= 0 ||
                            part.CityAt(static_cast<int32_t>(x), static_cast<int32_t>(y) + d) >= 0 ||
                            part.CityAt(static_cast<int32_t>(x), static_cast<int32_t>(y) - d) >= 0;
                if (coast) land.At(x, y) = Mix(land.At(x, y), Argb(255, 70, 110, 140), 1, 2);
            } else {
                const uint32_t grain = (x * 73856093u ^ y * 19349663u) % 17;
                if (grain < 2) land.At(x, y) = Mix(land.At(x, y), Argb(255, 60, 50, 30), 1, 8);
            }
        }
    // Borders: a thin dark line between two cities' cells, a stronger one between
    // regions, and the coast drawn in ink.
    for (int32_t y = 0; y < static_cast<int32_t>(land.height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(land.width); ++x) {
            const int32_t c = part.CityAt(x, y);
            if (c < 0) continue;
            const int32_t r = kCityRegion[static_cast<std::size_t>(c)];
            int32_t kind = 0;  // 1 city border, 2 region border, 3 coast
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int32_t o = part.CityAt(x + dx, y + dy);
                if (o == c) continue;
                kind = std::max(kind, o < 0 ? 3 : (kCityRegion[static_cast<std::size_t>(o)] != r ? 2 : 1));
            }
            if (kind == 0) continue;
            uint32_t& px = land.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            px = kind == 3 ? Argb(255, 40, 34, 24) : kind == 2 ? Argb(255, 70, 52, 34) : Mix(px, Argb(255, 60, 48, 34), 1, 2);
        }
    // Region borders a second pixel wide (they read at 1024 wide too).
    {
        Image copy = land;
        for (int32_t y = 1; y + 1 < static_cast<int32_t>(land.height); ++y)
            for (int32_t x = 1; x + 1 < static_cast<int32_t>(land.width); ++x) {
                const int32_t c = part.CityAt(x, y);
                const int32_t o = part.CityAt(x + 1, y + 1);
                if (c >= 0 && o >= 0 && kCityRegion[static_cast<std::size_t>(c)] != kCityRegion[static_cast<std::size_t>(o)])
                    copy.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = Argb(255, 70, 52, 34);
            }
        land = std::move(copy);
    }
    // Roads between neighbours: a pale track with a darker rim.
    const NeighbourTable& roads = MapNeighbours();
    for (int32_t a = 0; a < citygeo::kCities; ++a)
        for (int32_t b : roads[static_cast<std::size_t>(a)]) {
            if (b <= a) continue;
            const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(a)];
            const citygeo::CityPlace& q = citygeo::kCityPlaces[static_cast<std::size_t>(b)];
            Line(land, p.ax, p.ay, q.ax, q.ay, 6, Argb(150, 70, 50, 30));
            Line(land, p.ax, p.ay, q.ax, q.ay, 3, Argb(220, 226, 204, 150));
        }
    // A castle site at every anchor: a dark earthen square under the castle icon.
    for (const citygeo::CityPlace& p : citygeo::kCityPlaces) {
        Fill(land, p.ax - 15, p.ay - 9, 30, 18, Argb(255, 80, 64, 44));
        Fill(land, p.ax - 13, p.ay - 7, 26, 14, Argb(255, 128, 108, 80));
    }
    return land;
}

std::map<int32_t, Bytes> MakeSampleMapPicture() {
    const Image land = DrawSampleLand();
    Bytes raw(land.pixels.size() * 4);
    for (std::size_t i = 0; i < land.pixels.size(); ++i) {
        const uint32_t p = land.pixels[i];
        raw[i * 4 + 0] = static_cast<uint8_t>(p & 0xFF);
        raw[i * 4 + 1] = static_cast<uint8_t>(p >> 8 & 0xFF);
        raw[i * 4 + 2] = static_cast<uint8_t>(p >> 16 & 0xFF);
        raw[i * 4 + 3] = static_cast<uint8_t>(p >> 24 & 0xFF);
    }
    return {{kSampleLandResource, std::move(raw)}};
}

std::map<int32_t, Bytes> MakeSampleEffectAnimes() {
    // One sheet of 64 x 64 cells: a row of eight frames per kind.
    constexpr uint32_t kCell = 64, kFrames = 8;
    const int32_t kinds[] = {34, 38, 42, 75, 76, 77, 78, 79};
    Image sheet(kCell * kFrames, kCell * static_cast<uint32_t>(std::size(kinds)), 0);
    std::vector<EffectTableEntry> entries;
    for (std::size_t row = 0; row < std::size(kinds); ++row) {
        const int32_t kind = kinds[row];
        std::vector<AnimeRecordFrame> frames;
        for (uint32_t f = 0; f < kFrames; ++f) {
            Image cell(kCell, kCell, 0);
            const double t = static_cast<double>(f) / kFrames;
            if (kind == 34 || kind == 38) {
                // The advisor's pointer: a bouncing gold arrow pointing left (34) or right (38).
                const double bounce = std::sin(t * 2 * 3.14159265) * 6;
                const bool left = kind == 34;
                for (int32_t k = 0; k < 18; ++k) {
                    const double x = left ? 14 + k + bounce : 50 - k - bounce;
                    Line(cell, x, 32 - k * 0.9, x, 32 + k * 0.9, 1.5, k < 2 ? kInk : kGold);
                }
                Line(cell, left ? 30 + bounce : 34 - bounce, 32, left ? 56 + bounce : 8 - bounce, 32, 7, kInk);
                Line(cell, left ? 30 + bounce : 34 - bounce, 32, left ? 55 + bounce : 9 - bounce, 32, 4, kGold);
            } else if (kind == 79) {
                // A foreign army's threat: crossed blades in a pulsing red ring.
                const double r = 20 + 6 * std::sin(t * 2 * 3.14159265);
                for (int32_t y = 0; y < 64; ++y)
                    for (int32_t x = 0; x < 64; ++x) {
                        const double d = std::hypot(x - 31.5, y - 31.5);
                        if (std::abs(d - r) < 3) Blend(cell, x, y, Argb(200, 230, 50, 40));
                    }
                Line(cell, 18, 18, 46, 46, 4, kInk);
                Line(cell, 46, 18, 18, 46, 4, kInk);
                Line(cell, 19, 19, 45, 45, 2, Argb(255, 230, 230, 240));
                Line(cell, 45, 19, 19, 45, 2, Argb(255, 230, 230, 240));
            } else {
                // The plan effects: an expanding burst in the effect's colour.
                const uint32_t colours[] = {Argb(255, 120, 200, 255), Argb(255, 255, 220, 90), Argb(255, 160, 255, 140),
                                            Argb(255, 255, 160, 60), Argb(255, 230, 120, 255)};
                const std::size_t ci = kind == 42 ? 0 : static_cast<std::size_t>(kind - 74);
                const uint32_t c = colours[std::min<std::size_t>(ci, 4)];
                const double r = 6 + t * 24;
                const uint32_t alpha = static_cast<uint32_t>(230 * (1 - t * 0.7));
                for (int32_t y = 0; y < 64; ++y)
                    for (int32_t x = 0; x < 64; ++x) {
                        const double d = std::hypot(x - 31.5, y - 31.5);
                        if (std::abs(d - r) < 3) Blend(cell, x, y, (c & 0xFFFFFFu) | alpha << 24);
                        else if (d < r * 0.5) Blend(cell, x, y, (c & 0xFFFFFFu) | (alpha / 3) << 24);
                    }
                for (int k = 0; k < 8; ++k) {
                    const double a = k * 3.14159265 / 4 + t;
                    Line(cell, 32 + std::cos(a) * r * 0.6, 32 + std::sin(a) * r * 0.6, 32 + std::cos(a) * r * 1.1,
                         32 + std::sin(a) * r * 1.1, 2, (c & 0xFFFFFFu) | alpha << 24);
                }
            }
            for (uint32_t y = 0; y < kCell; ++y)
                for (uint32_t x = 0; x < kCell; ++x) sheet.At(f * kCell + x, static_cast<uint32_t>(row) * kCell + y) = cell.At(x, y);
            frames.push_back({(f + 1) * 80, static_cast<int16_t>(f * kCell), static_cast<int16_t>(row * kCell), kCell, kCell,
                              32, 32});
        }
        EffectTableEntry e;
        e.mode = 0;
        e.kind = kind;
        e.sheet = 0;
        e.loop = kind == 34 || kind == 38 || kind == 79;
        e.op = 2;  // the per-pixel alpha blend
        e.track = BuildAnimeRecord({{frames}});
        entries.push_back(std::move(e));
    }
    std::map<int32_t, Bytes> out;
    // The city view's effects stand on a sheet of their own.
    std::vector<Image> sheets;
    sheets.push_back(std::move(sheet));
    // ---- the city view's townspeople ----
    AddTownFigureSheets(sheets, entries);  // sheets 1-9
    // ---- end of the city view's townspeople ----
    AddCityEffectAnimes(sheets, entries);
    // ---- the map and city ambience ----
    AddBannerEffectAnimes(sheets, entries);
    // ---- end of the map and city ambience ----
    out[kSampleEffectSheetsResource] = BuildTextureContainer(sheets);
    // ---- battle effects ----
    // The battle's display modes 1 and 2 share one sheet of their own.
    AddBattleEffectTracks(entries);
    {
        const Image battleSheet = DrawBattleEffectSheet();
        out[kBattleEffectSheetsResource] = BuildTextureContainer(std::span<const Image>(&battleSheet, 1));
    }
    out[kSampleEffectTableResource] = BuildEffectAnimeTable(
        {kSampleEffectSheetsResource, kBattleEffectSheetsResource, kBattleEffectSheetsResource}, entries);
    // ---- end of battle effects ----
    return out;
}

void AddMainScreenPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    // Each set is made and filled before the next is appended (the vector may move).
    sets.push_back({0, 0, {}});
    AddMainScreenSet0(sets.back(), painter);
    sets.push_back({179, 3167, {}});
    AddMainScreenSet179(sets.back(), painter);
    sets.push_back({1, 3313, {}});
    AddMainScreenSet1(sets.back(), painter);
    sets.push_back({180, 301, {}});
    AddMainScreenSet180(sets.back(), painter);
    sets.push_back({181, 3384, {}});
    AddMainScreenSet181(sets.back());
}

}  // namespace restools
