#include "tools/resources/talent/TalentResultPictures.h"

#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/world/SampleText.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Line;
using battleart::Plot;
using battleart::Rect;

constexpr uint32_t kGold = Argb(255, 200, 170, 100);
constexpr uint32_t kBrightGold = Argb(255, 255, 220, 120);
constexpr uint32_t kDarkGold = Argb(255, 90, 70, 30);
constexpr uint32_t kParchment = Argb(255, 250, 246, 230);
constexpr uint32_t kWood = Argb(255, 40, 30, 22);
constexpr uint32_t kWoodDark = Argb(255, 24, 18, 13);

void Word(Image& img, const WordPainter& painter, int32_t x, int32_t y, uint32_t w, uint32_t h, const char* utf8,
          uint32_t colour = kParchment) {
    if (!painter) return;
    Image label(w, h, 0);
    painter(label, world::SampleSjis(utf8).c_str(), colour);
    for (uint32_t j = 0; j < h; ++j)
        for (uint32_t i = 0; i < w; ++i) Plot(img, x + static_cast<int32_t>(i), y + static_cast<int32_t>(j), label.At(i, j));
}

// The diamond of a share of the axes around a centre with half axes rx, ry.
void Diamond(Image& img, double cx, double cy, double rx, double ry, double width, uint32_t c) {
    Line(img, cx, cy - ry, cx + rx, cy, width, c);
    Line(img, cx + rx, cy, cx, cy + ry, width, c);
    Line(img, cx, cy + ry, cx - rx, cy, width, c);
    Line(img, cx - rx, cy, cx, cy - ry, width, c);
}

// The chart's background: a dark plate, the four axes from the centre (120, 99) to their
// ends 78 pixels away, faint rings at every quarter and the ability names beyond the ends.
Image RadarBackground(const WordPainter& painter) {
    Image img(240, 200, 0);
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 240; ++x) img.At(x, y) = Mix(kWood, kWoodDark, y, 200);
    Box(img, 0, 0, 240, 200, 2, kGold);
    Box(img, 2, 2, 236, 196, 1, kDarkGold);
    for (int q = 1; q <= 4; ++q) Diamond(img, 120.5, 99.5, 78.0 * q / 4, 78.0 * q / 4, 1.0, Argb(90, 200, 170, 100));
    Line(img, 120.5, 21.5, 120.5, 177.5, 1.5, Argb(200, 200, 170, 100));
    Line(img, 42.5, 99.5, 198.5, 99.5, 1.5, Argb(200, 200, 170, 100));
    Word(img, painter, 100, 3, 40, 16, "統率", kBrightGold);
    Word(img, painter, 200, 91, 38, 16, "武力", kBrightGold);
    Word(img, painter, 100, 181, 40, 16, "知力", kBrightGold);
    Word(img, painter, 3, 91, 38, 16, "政治", kBrightGold);
    return img;
}

// The overlay over the shapes: the outer diamond and the axes as thin light lines on a
// clear ground, so the shapes show through.
Image RadarOverlay() {
    Image img(160, 160, 0);
    Diamond(img, 80.5, 79.5, 78, 78, 1.2, Argb(220, 255, 230, 160));
    Diamond(img, 80.5, 79.5, 39, 39, 1.0, Argb(110, 255, 230, 160));
    Line(img, 80.5, 1.5, 80.5, 157.5, 1.0, Argb(150, 255, 230, 160));
    Line(img, 2.5, 79.5, 158.5, 79.5, 1.0, Argb(150, 255, 230, 160));
    return img;
}

// A sweep bar: bright in the middle row band, fading to the edges, a little transparent.
Image SweepBar(uint32_t w, uint32_t h, uint32_t core) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        const double d = std::fabs((y + 0.5) / h - 0.5) * 2;  // 0 middle, 1 edge
        const auto a = static_cast<uint32_t>(230 * (1 - d * d));
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = (core & 0xffffffu) | a << 24;
    }
    return img;
}

// The success mark: a red seal ring with a gold tick.
Image SuccessMark() {
    Image img(48, 32, 0);
    battleart::Ellipse(img, 24, 16, 15, 15, Argb(255, 170, 40, 30));
    battleart::Ellipse(img, 24, 16, 12, 12, Argb(255, 240, 236, 220));
    Line(img, 16, 16, 22, 23, 3, Argb(255, 190, 40, 30));
    Line(img, 22, 23, 33, 9, 3, Argb(255, 190, 40, 30));
    return img;
}

// The stage title: a framed plate with the words of a stage's result.
Image StageTitle(const WordPainter& painter) {
    Image img = MakeFramePicture(232, 40, Argb(255, 8, 8, 8), Argb(240, 60, 44, 28), kBrightGold, kDarkGold, 2);
    Word(img, painter, 8, 10, 216, 20, "遠征の成果", kBrightGold);
    return img;
}

}  // namespace

void AddTalentResultPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter) {
    SampleImageSet set{kTalentResultSet, kTalentResultFirst, {}};
    set.pictures.push_back(RadarBackground(painter));
    set.pictures.push_back(RadarOverlay());
    set.pictures.push_back(SweepBar(244, 56, Argb(255, 255, 236, 170)));
    set.pictures.push_back(SweepBar(244, 36, Argb(255, 190, 220, 255)));
    set.pictures.push_back(SuccessMark());
    set.pictures.push_back(StageTitle(painter));
    sets.push_back(std::move(set));
}

}  // namespace restools
