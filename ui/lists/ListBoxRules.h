// The list box's rules apart from its views: the ids and pictures of its standard
// buttons by drill-down level and style, where the buttons stand on the bottom plate,
// when a click decides, what a right click does, when the decide button is enabled, the
// current line after a selection change, and drag selection over a range of lines.
#pragma once

#include <array>
#include <cstdint>

class CDrawListLine;

namespace listbox {

// Selection kinds.
enum Kind : int32_t {
    kSingleByClick = 0,
    kMultiple = 1,
    kSingleWithDecide = 2,
    kDrillDown = 3,
    kDrillDownAlt = 4,
    kViewOnly = 5,
};
constexpr int32_t kStyleNoCancel = 3;

// The five pictures of a button (the fourth state repeats the third).
using ButtonPictures = std::array<int32_t, 5>;

int32_t DecideButtonId(int32_t depth);  // 0x10000, 0x10008 two levels deep or more
int32_t CancelButtonId(int32_t depth);  // 0x10001, 0x10007 two levels deep or more
ButtonPictures CancelPictures(int32_t style, int32_t depth);
ButtonPictures DecidePictures(int32_t depth);
ButtonPictures SelectAllPictures();
ButtonPictures ClearAllPictures();

// Whether the box has a cancel button, and a decide button.
bool HasCancel(int32_t style);
bool HasDecide(int32_t kind, int32_t depth);

// The x offsets (from the bottom plate's x) of the decide, cancel and third buttons and
// of the hint plate. The buttons (76 px wide) stand in that order from x 72, 80 px apart,
// each present one taking the next place, so none overlaps another; an absent one gets
// the place it would take. The hint plate stays at 242 unless the last button reaches
// it, then it starts 8 px after that button.
struct ButtonPlaces {
    int32_t decide = 0, cancel = 0, third = 0;
    int32_t hint = 0;
};
ButtonPlaces PlaceButtons(bool hasDecide, bool hasCancel, bool hasThird);

// A click on a line: whether it decides the list, and the list-context action.
struct ClickDecision {
    bool decides = false;
    int32_t action = 0;
};
ClickDecision DecideByClick(int32_t kind, bool rowOnPage, int32_t currentLine, bool decidable);

// A right click: nothing, a cancel (sound 3, action 1) or going back up (sound 3, action 3).
enum class RightClick { kNothing, kCancel, kBack };
RightClick OnRightClick(int32_t depth, bool hasCancelButton, bool cancelEnabled);

// The decide button is enabled when the context's test allows it and the selected count
// lies between the minimum and the limit.
bool DecideEnabled(const CDrawListLine& drawer, bool contextAllows);

// The current line after a selection change: the first selected line, else the first
// that may be selected, else -1.
int32_t CurrentFromSelection(const CDrawListLine& drawer, int32_t lineCount);
// The current line when the box opens: with a minimum selection the first selected line
// (-1 when none), otherwise 0.
int32_t InitialCurrentLine(const CDrawListLine& drawer, int32_t lineCount);

// Toggles every line of [first, last] (either order) that is decidable: a selected line
// is unselected unless the drawer keeps it, an unselected one selected when allowed.
// Answers the last line toggled, -1 when none.
template <typename Decidable>
int32_t ToggleRange(CDrawListLine& drawer, int32_t first, int32_t last, int32_t lineCount, Decidable&& decidable);

}  // namespace listbox

#include "ui/lists/ListLineDrawer.h"

template <typename Decidable>
int32_t listbox::ToggleRange(CDrawListLine& drawer, int32_t first, int32_t last, int32_t lineCount,
                             Decidable&& decidable) {
    if (first > last) {
        const int32_t t = first;
        first = last;
        last = t;
    }
    int32_t toggled = -1;
    for (int32_t line = first < 0 ? 0 : first; line <= last && line < lineCount; ++line) {
        if (!decidable(line)) continue;
        if (drawer.IsLineSelected(line)) {
            if (drawer.KeepsSelectedOnClick()) continue;
            drawer.SetLineSelected(line, false);
        } else {
            if (!drawer.CanSelectLine(line)) continue;
            drawer.SetLineSelected(line, true);
        }
        toggled = line;
    }
    return toggled;
}
