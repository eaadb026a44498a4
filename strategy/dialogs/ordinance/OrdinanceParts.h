// What the stipend, punishment and district dialogs share: a line of text drawn into a
// box of a surface, cut at a character boundary (with an ellipsis) when it is wider
// than the box.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}
class CImageSprite;
class CTextArea;
class CView;
class CVexorSurface;

namespace ordinance {

// The narration of a decide button waiting for a choice.
inline constexpr int32_t kOrdinanceNothingChosen = 5005;
// The list button's six looks.
inline constexpr std::array<int32_t, 6> kOrdinanceListButtonImages = {832, 833, 834, 834, 835, 835};
// "対象武将", the caption of the chosen officers' count.
inline constexpr const char* kOrdinanceWordChosen = "\x91\xCE\x8F\xDB\x95\x90\x8F\xAB";

// The text as it fits a box that many pixels wide at the area's cell width: whole when
// it fits, else cut before a character and ended with an ellipsis.
std::string FitTextToWidth(const CTextArea& area, const char* text, int32_t width);
// Draws the fitted text in the box (surface coordinates) with the placement of
// CTextArea::DrawTextAt (0 left, 1 right, 2 centred).
void DrawCutText(CTextArea& area, const VxRect& box, const char* text, int placement);

// A bar of three pictures, first (top or left end), first + 1 (the stretched middle) and
// first + 2 (bottom or right end): upright at x from y, `length` high, or level at y from
// x, `length` wide, each picture at its own thickness. Without those pictures (logged once
// a run) a plain line of one pixel stands in.
void DrawBarRun(CVexorSurface* target, int32_t first, VxPoint at, int32_t length, bool upright);
// The column separators: 750-752 upright at x from y, that high.
void DrawUprightSeparator(CVexorSurface* target, int32_t x, int32_t y, int32_t height);
// A level underline or separator of the run that starts at `first` (747-749 the
// underline, 636-638 the separator) at y from x, that wide.
void DrawLevelSeparator(CVexorSurface* target, int32_t first, int32_t x, int32_t y, int32_t width);
// A nine-part frame of images first..first + 8 over the surface with a text centred in it
// (text style 0, cut at a character boundary); without the pictures (logged once a run) a
// plain dark plate with a gold line stands in.
void DrawFramedText(CVexorSurface* target, int32_t first, const char* text, zngl::IMemoryAllocator* allocator);

// What the dialogs' DestroyStandardButtons do with their own parts: a control leaves its
// parent and is released; a sprite leaves the screen and gives its surface back (a value
// panel goes by the city dialogs' ReleasePanel).
void ReleaseControl(CView& control);
void ReleaseOwnSprite(CImageSprite& sprite);
template <class Range, class Release>
void ReleaseEach(Range& parts, Release release) {
    for (auto& part : parts) release(part);
}

}  // namespace ordinance
