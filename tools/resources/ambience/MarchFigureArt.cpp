/*
 * Paints a marching soldier in twelve directions and four walking phases onto one sheet, then
 * writes that sheet and a record of where each frame lies as two resources. Each frame is built
 * from clipped boxes and discs laid back to front, so drawing order decides what hides what. The
 * sheet loop and the record loop compute frame positions separately from the same constants and
 * must stay in step.
 */
#include "tools/resources/ambience/MarchFigureArt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/resources/FigureResources.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

namespace {

constexpr uint32_t kW = 32, kH = 48, kFrames = 4, kDirections = 12, kRows = 3;
constexpr int16_t kFootX = 16, kFootY = 46;

// Pixels are replaced, not blended, so a later shape covers an earlier one; the bounds test comes
// before the casts because a negative coordinate would wrap to a huge unsigned one.
void Disc(Image& img, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
    for (int32_t y = cy - r; y <= cy + r; ++y)
        for (int32_t x = cx - r; x <= cx + r; ++x)
            if (x >= 0 && y >= 0 && x < static_cast<int32_t>(img.width) && y < static_cast<int32_t>(img.height) &&
                (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = colour;
}

void Box(Image& img, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < static_cast<int32_t>(img.width) && y < static_cast<int32_t>(img.height))
                img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = colour;
}

// One frame at (ox, oy): facing d (0 down, clockwise through the left side at 3, up at
// 6), stride phase f.
void DrawSoldier(Image& sheet, uint32_t ox, uint32_t oy, uint32_t d, uint32_t f) {
    const double angle = d * 3.14159265358979 / 6.0;
    const int32_t side = static_cast<int32_t>(std::lround(std::sin(angle) * 5));  // leans the way it walks
    // True for d 4 to 8: at d 3 the cosine is about 0 and the face still shows, at d 4 it is -0.5.
    const bool away = std::cos(angle) < -0.3;
    // Phases 0 and 2 stand neutral. Phase 1 brings both legs to x + 14, phase 3 spreads them to x
    // + 8 and x + 20.
    const int32_t stride = (f % 2 == 0) ? 0 : (f == 1 ? 3 : -3);
    const int32_t x = static_cast<int32_t>(ox), y = static_cast<int32_t>(oy);
    const uint32_t outline = Argb(255, 30, 24, 20), skin = Argb(255, 236, 196, 150), leg = Argb(255, 70, 56, 44);
    const uint32_t tunic = Argb(255, 200, 60, 200), tunicDark = Argb(255, 150, 40, 150), banner = Argb(255, 230, 70, 230);
    // The banner pole behind the shoulder and its cloth.
    Box(sheet, x + 22 - side, y + 3, 2, 34, Argb(255, 110, 80, 40));
    Box(sheet, x + 24 - side, y + 3, 7, 10, banner);
    // Legs in stride.
    Box(sheet, x + 11 + stride, y + 32, 4, 14, leg);
    Box(sheet, x + 17 - stride, y + 32, 4, 14, leg);
    // The tunic with its shaded side, outlined.
    Box(sheet, x + 8, y + 16, 16, 18, outline);
    Box(sheet, x + 9, y + 17, 14, 16, tunic);
    // Either choice stays inside the tunic's columns 9 to 22, so the outline survives.
    Box(sheet, x + (side >= 0 ? 17 : 9), y + 17, 6, 16, tunicDark);
    // The head: the face unless it walks away; the helmet on top.
    Disc(sheet, x + 16 + side / 2, y + 10, 7, outline);
    Disc(sheet, x + 16 + side / 2, y + 10, 6, away ? Argb(255, 60, 50, 40) : skin);
    Box(sheet, x + 9 + side / 2, y + 2, 14, 4, Argb(255, 90, 90, 100));
    // The eyes shift by the full side but the head by half, which slides them across the face as
    // it turns.
    if (!away) {
        Box(sheet, x + 13 + side, y + 10, 2, 2, outline);
        Box(sheet, x + 18 + side, y + 10, 2, 2, outline);
    }
}

}  // namespace

void AddMarchFigureResources(std::map<int32_t, Bytes>& resources) {
    // Both ids are checked before either is written.
    if (resources.count(kFigureSheetResource) != 0 || resources.count(kFigureRecordResource) != 0) {
        std::fprintf(stderr, "the march figure's resources %d and %d are taken\n", kFigureSheetResource,
                     kFigureRecordResource);
        std::abort();
    }
    Image sheet(kW * kFrames, kH * kDirections, 0);
    for (uint32_t d = 0; d < kDirections; ++d)
        for (uint32_t f = 0; f < kFrames; ++f) DrawSoldier(sheet, f * kW, d * kH, d, f);
    resources[kFigureSheetResource] = BuildTextureContainer(std::vector<Image>{sheet});
    std::vector<std::vector<std::vector<AnimeRecordFrame>>> rows(kRows,
                                                                std::vector<std::vector<AnimeRecordFrame>>(kDirections));
    // All three rows get identical frames. Times are running ends, 150 to 600, not durations;
    // direction 3, frame 2 gives 450 at (64, 144).
    for (uint32_t r = 0; r < kRows; ++r)
        for (uint32_t d = 0; d < kDirections; ++d)
            for (uint32_t f = 0; f < kFrames; ++f)
                rows[r][d].push_back({(f + 1) * 150, static_cast<int16_t>(f * kW), static_cast<int16_t>(d * kH),
                                      static_cast<uint16_t>(kW), static_cast<uint16_t>(kH), kFootX, kFootY});
    resources[kFigureRecordResource] = BuildAnimeRecord(rows);
}

}  // namespace restools
