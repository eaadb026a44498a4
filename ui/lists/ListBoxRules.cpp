/*
 * Answers the list box's questions about buttons, clicks and the current line from plain values
 * and the line drawer, and holds no state of its own. The drill-down depth decides first in
 * several places: from 2 upwards the buttons get other ids and pictures, a decide button is
 * present for any kind, and a right click goes back up instead of cancelling.
 */
#include "ui/lists/ListBoxRules.h"

#include "ui/lists/ListControlLogic.h"

namespace listbox {

int32_t DecideButtonId(int32_t depth) { return depth >= 2 ? listctl::kCmdDecideAbort : listctl::kCmdDecide; }
int32_t CancelButtonId(int32_t depth) { return depth >= 2 ? listctl::kCmdCancelAlt : listctl::kCmdCancel; }

// The style counts just below depth 2, where 0 and 2 have their own sets; other styles and deeper
// levels share the last set.
ButtonPictures CancelPictures(int32_t style, int32_t depth) {
    if (depth < 2 && style == 0) return {921, 922, 923, 923, 921};
    if (depth < 2 && style == 2) return {843, 844, 845, 845, 846};
    return {953, 954, 955, 955, 956};
}

ButtonPictures DecidePictures(int32_t depth) {
    return depth >= 2 ? ButtonPictures{965, 966, 967, 967, 968} : ButtonPictures{828, 829, 830, 830, 831};
}
ButtonPictures SelectAllPictures() { return {1068, 1069, 1070, 1070, 1071}; }
ButtonPictures ClearAllPictures() { return {1072, 1073, 1074, 1074, 1075}; }

bool HasCancel(int32_t style) { return style != kStyleNoCancel; }
bool HasDecide(int32_t kind, int32_t depth) { return kind == kMultiple || kind == kSingleWithDecide || depth >= 2; }

ButtonPlaces PlaceButtons(bool hasDecide, bool hasCancel, bool hasThird) {
    constexpr int32_t kFirst = 72, kWidth = 76, kStep = kWidth + 4, kHint = 242, kHintGap = 8;
    ButtonPlaces p;
    int32_t x = kFirst, end = 0;
    auto place = [&](bool present) {
        const int32_t at = x;
        if (present) {
            end = at + kWidth;
            x += kStep;
        }
        return at;
    };
    p.decide = place(hasDecide);
    p.cancel = place(hasCancel);
    p.third = place(hasThird);
    // With all three buttons the last one ends at 232 + 76 = 308, so the hint moves to 316. With
    // two it ends at 228, and 236 is still left of 242, so the hint stays.
    p.hint = end + kHintGap > kHint ? end + kHintGap : kHint;
    return p;
}

// The multiple and view-only kinds fall to the default and never decide by a click. The drill-down
// kinds ignore rowOnPage and need just a current line that is decidable.
ClickDecision DecideByClick(int32_t kind, bool rowOnPage, int32_t currentLine, bool decidable) {
    switch (kind) {
        case kSingleByClick:
        case kSingleWithDecide:
            if (rowOnPage && currentLine >= 0 && decidable) return {true, 0};
            return {};
        case kDrillDown:
        case kDrillDownAlt:
            if (currentLine >= 0 && decidable) return {true, 7};
            return {};
        default: return {};
    }
}

RightClick OnRightClick(int32_t depth, bool hasCancelButton, bool cancelEnabled) {
    if (depth >= 2) return RightClick::kBack;
    return hasCancelButton && cancelEnabled ? RightClick::kCancel : RightClick::kNothing;
}

bool DecideEnabled(const CDrawListLine& drawer, bool contextAllows) {
    const int32_t n = drawer.GetSelectedCount();
    return contextAllows && n >= drawer.GetMinimumSelected() && n <= drawer.GetSelectionLimit();
}

int32_t CurrentFromSelection(const CDrawListLine& drawer, int32_t lineCount) {
    for (int32_t line = 0; line < lineCount; ++line)
        if (drawer.IsLineSelected(line)) return line;
    for (int32_t line = 0; line < lineCount; ++line)
        if (drawer.CanSelectLine(line)) return line;
    return -1;
}

int32_t InitialCurrentLine(const CDrawListLine& drawer, int32_t lineCount) {
    if (drawer.GetMinimumSelected() <= 0) return 0;
    for (int32_t line = 0; line < lineCount; ++line)
        if (drawer.IsLineSelected(line)) return line;
    return -1;
}

}  // namespace listbox
