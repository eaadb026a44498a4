// What the stipend, punishment and district dialogs share: a line of text drawn into a
// box of a surface, cut at a character boundary (with an ellipsis) when it is wider
// than the box.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/Geometry.h"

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

// An upright separator of images 750 (top), 751 (stretched middle) and 752 (bottom) at x
// from y, that high; without those pictures (logged once) a plain line.
void DrawUprightSeparator(CVexorSurface* target, int32_t x, int32_t y, int32_t height);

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
