/*
 * Works out how many lines and slots fit a view and tracks the hovered, pressed and clicked line.
 * Press and Release act on the line stored by the last Hover, so the hover has to be brought up to
 * date before either is called.
 */
#include "ui/lists/ScrollViewLogic.h"

#include <algorithm>

namespace scrollview {

int32_t LinesPerPage(int32_t viewHeight, int32_t lineHeight) {
    if (lineHeight <= 0 || viewHeight <= 0) return 0;
    return std::min(kMaxLinesPerPage, viewHeight / lineHeight);
}

int32_t SlotCount(int32_t linesPerPage, int32_t lineCount) { return std::max(0, std::min(linesPerPage + 2, lineCount)); }

LineChange LineTracker::Hover(int32_t y, int32_t fineOffset, int32_t lineHeight, int32_t ringBase, int32_t lineCount) {
    int32_t line = -1;
    if (lineHeight > 0) {
        const int32_t sum = y + fineOffset;
        // Integer division rounds towards zero, so without the sign test a sum of -5 at line
        // height 20 would count as row 0.
        const int32_t row = sum < 0 ? -1 : sum / lineHeight;
        if (row >= 0 && ringBase + row < lineCount) line = ringBase + row;
    }
    if (line == hovered_) return {};
    hovered_ = line;
    return {(style_ & kNoRedrawOnHover) == 0, -1};
}

void LineTracker::Leave() {
    // pressedFlag_ stays set, so a Release that follows still sees a state change, although it has
    // no pressed line left to click.
    hovered_ = -1;
    pressed_ = -1;
}

LineChange LineTracker::Press() {
    if (hovered_ < 0) return {};
    const bool stateChanged = !pressedFlag_;
    const bool lineChanged = pressed_ != hovered_;
    pressedFlag_ = true;
    pressed_ = hovered_;
    LineChange c;
    c.sound = (style_ & kSilentPress) ? -1 : 1;
    c.redraw = (stateChanged && !(style_ & kNoRedrawOnPress)) || (lineChanged && !(style_ & kNoRedrawOnLines));
    return c;
}

LineChange LineTracker::Release() {
    const bool stateChanged = pressedFlag_;
    bool lineChanged = false;
    if (pressed_ >= 0 && hovered_ == pressed_ && clicked_ != pressed_) {
        clicked_ = pressed_;
        lineChanged = true;
    }
    if (pressed_ != -1) lineChanged = true;
    pressed_ = -1;
    pressedFlag_ = false;
    LineChange c;
    c.redraw = (stateChanged && !(style_ & kNoRedrawOnPress)) || (lineChanged && !(style_ & kNoRedrawOnLines));
    return c;
}

}  // namespace scrollview
