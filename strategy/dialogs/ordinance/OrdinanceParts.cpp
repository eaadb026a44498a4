/*
 * Draws the text, bars and frames that the ordinance dialogs share, and takes their controls and
 * sprites down. Text goes through FitTextToWidth, which shortens it by an estimate in character
 * cells, and DrawCutText, which also clips it to its box. Bars and frames are composed of numbered
 * pictures and fall back to plain fills when these can't be used, so a caller gets something drawn
 * either way. DrawFramedText marks its surface as written itself; after the bar and text helpers
 * the caller has to do it.
 */
#include "strategy/dialogs/ordinance/OrdinanceParts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "frame/system/Log.h"
#include "frame/text/FormatText.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "graphics/text/TextCuts.h"

namespace ordinance {

// Null gives an empty string. Text that is too wide is cut to width / cell, held between 2 and
// 128: a box of 150 with cells of 10 gives 15, and a box of 15 gives 2 rather than 1. The cell is
// at least 1, which rules out a division by zero.
std::string FitTextToWidth(const CTextArea& area, const char* text, int32_t width) {
    if (!text) return {};
    if (area.MeasureText(text) <= width) return text;
    const int32_t cell = std::max(1, area.GetCellWidth() + area.GetCharSpacing());
    const int32_t limit = std::clamp(width / cell, 2, 128);
    return CutTextWithEllipsis(text, limit);
}

// The clip box catches what the cell estimate lets through. It stays set on the area afterwards,
// so each caller's next text needs its own box.
void DrawCutText(CTextArea& area, const VxRect& box, const char* text, int placement) {
    const std::string fitted = FitTextToWidth(area, text, box.w);
    area.SetClipRect(box);
    area.DrawTextAt(0, 0, fitted.c_str(), placement);
}

namespace {

// Logs a missing run of pictures once a run of the program.
void LogMissingOnce(int32_t first, int32_t last, const char* what) {
    // Runs are remembered by their first picture alone, so a second run with the same start isn't
    // logged even if its end differs.
    static std::vector<int32_t> logged;
    if (std::find(logged.begin(), logged.end(), first) != logged.end()) return;
    logged.push_back(first);
    GetErrLog().Write(FormatToString("the %s pictures %d-%d are missing; a plain stand-in is drawn\n", what, first, last).c_str());
}

}  // namespace

void DrawBarRun(CVexorSurface* target, int32_t first, VxPoint at, int32_t length, bool upright) {
    if (!target || length <= 0) return;
    std::array<VxRect, 3> r{};
    std::array<CVexorSurface*, 3> s{};
    for (int32_t i = 0; i < 3; ++i) s[static_cast<std::size_t>(i)] = FindWidgetImage(first + i, &r[static_cast<std::size_t>(i)]);
    const int32_t ends = upright ? r[0].h + r[2].h : r[0].w + r[2].w;
    // A bar shorter than its two ends together also becomes a plain line, since the middle would
    // get a negative length; only missing pictures are logged.
    if (!s[0] || !s[1] || !s[2] || length < ends) {
        if (!s[0] || !s[1] || !s[2]) LogMissingOnce(first, first + 2, "bar");
        target->FillRect(upright ? VxRect{at.x, at.y, 1, length} : VxRect{at.x, at.y, length, 1}, 0xFF806040u, 0);
        return;
    }
    const VxRect startBox{at.x, at.y, r[0].w, r[0].h};
    // The middle fills what the ends leave: a length of 100 with ends of 8 each gives 84, starting
    // 8 after the first end.
    const VxRect middleBox = upright ? VxRect{at.x, at.y + r[0].h, r[1].w, length - ends}
                                     : VxRect{at.x + r[0].w, at.y, length - ends, r[1].h};
    const VxRect endBox = upright ? VxRect{at.x, at.y + length - r[2].h, r[2].w, r[2].h}
                                  : VxRect{at.x + length - r[2].w, at.y, r[2].w, r[2].h};
    DrawImage(startBox, r[0], target, s[0], 255, ScaleMode::OneToOne, BlitOp::Blend);
    DrawImage(middleBox, r[1], target, s[1], 255, ScaleMode::Bilinear, BlitOp::Blend);
    DrawImage(endBox, r[2], target, s[2], 255, ScaleMode::OneToOne, BlitOp::Blend);
}

void DrawUprightSeparator(CVexorSurface* target, int32_t x, int32_t y, int32_t height) {
    DrawBarRun(target, 750, {x, y}, height, true);
}

void DrawLevelSeparator(CVexorSurface* target, int32_t first, int32_t x, int32_t y, int32_t width) {
    DrawBarRun(target, first, {x, y}, width, false);
}

void DrawFramedText(CVexorSurface* target, int32_t first, const char* text, zngl::IMemoryAllocator* allocator) {
    if (!target) return;
    const VxRect whole{0, 0, target->width, target->height};
    target->FillRect(whole, 0, 0);
    CVexorSurface* holder = target;
    // Covers the images first to first + 8; on failure the plate is filled and a line drawn along
    // its bottom row.
    if (!BuildFramedSurface(first, first + 8, &holder, whole, FrameLayout::Auto, allocator, BlitOp::Copy)) {
        LogMissingOnce(first, first + 8, "frame");
        target->FillRect(whole, 0xFF202830u, 0);
        target->FillRect({0, whole.h - 1, whole.w, 1}, 0xFF806040u, 0);
    }
    CTextArea area;
    area.InitOnSurface(target);
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    // Leaves 8 pixels on each side and centres a 20 pixel line: a surface 36 high puts it at y =
    // 8.
    DrawCutText(area, {8, (whole.h - 20) / 2, whole.w - 16, 20}, text ? text : "", 2);
    MarkSurfaceWritten(*target);
}

// The control leaves its parent before it is released, so the parent doesn't keep a released
// child.
void ReleaseControl(CView& control) {
    if (CView* parent = control.Parent()) parent->RemoveChild(&control);
    control.Release();
}

// The sprite is taken off the screen before its surface goes, so it isn't shown without one.
void ReleaseOwnSprite(CImageSprite& sprite) {
    sprite.RemoveFromScreen();
    sprite.ReleaseSurface();
    sprite.SetParent(nullptr);
}

}  // namespace ordinance
