// The scroll view's rules apart from its sprites: page geometry and the hovered, pressed
// and clicked lines that its owner reads. CScrollView applies them; the line slots use
// the ring of ListControlLogic.h.
#pragma once

#include <cstdint>

namespace scrollview {

// Style bits of a scroll view.
enum : uint32_t {
    kNoRedrawOnHover = 0x1,
    kNoRedrawOnLines = 0x2,
    kNoRedrawOnPress = 0x4,
    kHighlight = 0x8,
    kSilentPress = 0x10,
    kNoScrollBar = 0x20,
};

constexpr int32_t kMaxLinesPerPage = 63;

// Lines per page: view height / line height, at most 63; 0 for a line height of 0.
int32_t LinesPerPage(int32_t viewHeight, int32_t lineHeight);
// Slots: min(lines per page + 2, line count).
int32_t SlotCount(int32_t linesPerPage, int32_t lineCount);

// What a change asks of the view.
struct LineChange {
    bool redraw = false;
    int32_t sound = -1;  // -1 none
};

class LineTracker {
public:
    explicit LineTracker(uint32_t style = 0) : style_(style) {}
    void SetStyle(uint32_t style) { style_ = style; }

    // The hover from the cursor's y relative to the view's top: row = (y + fine offset) /
    // line height; a row below 0 or a line at or past the count is none.
    LineChange Hover(int32_t y, int32_t fineOffset, int32_t lineHeight, int32_t ringBase, int32_t lineCount);
    void Leave();
    // A press on the hovered line (nothing without one).
    LineChange Press();
    // The release: the pressed line becomes the clicked one when the cursor is still on it.
    LineChange Release();

    int32_t Hovered() const { return hovered_; }
    int32_t Pressed() const { return pressed_; }
    int32_t Clicked() const { return clicked_; }
    bool IsPressed() const { return pressedFlag_; }
    // The owner takes the click (the line returns to -1).
    int32_t TakeClicked() {
        const int32_t c = clicked_;
        clicked_ = -1;
        return c;
    }

private:
    uint32_t style_;
    int32_t hovered_ = -1, pressed_ = -1, clicked_ = -1;
    bool pressedFlag_ = false;
};

}  // namespace scrollview
