// Scroll bars: a CScroller view with two arrow buttons (auto-repeat), a draggable
// thumb and a track for page steps. The scroller keeps an integer position over a
// range and a pixel remainder for smooth wheel and touch scrolling; its owner reads
// the position after each notification.
//
// Command codes, relative to the bar's id: 0xe001 line up, 0xe002 line down, 0xe003
// line left, 0xe004 line right, 0xe005 thumb moved (raw), 0xe006 / 0xe007 thumb
// position (vertical / horizontal), 0xe008 track clicked (raw), 0xe00b / 0xe00c page up
// / down, 0xe00d / 0xe00e page left / right; 0x7fffffff only lays the bar out. The
// bar handles a command, then passes the translated one to its parent.
#pragma once

#include <cstdint>

#include "ui/widgets/controls/Buttons.h"

namespace zngl {
class IMemoryAllocator;
}
class CScroller;

enum ScrollCode : int32_t {
    kScrollLineUp = 0xe001,
    kScrollLineDown = 0xe002,
    kScrollLineLeft = 0xe003,
    kScrollLineRight = 0xe004,
    kScrollThumbMoved = 0xe005,
    kScrollThumbVertical = 0xe006,
    kScrollThumbHorizontal = 0xe007,
    kScrollTrack = 0xe008,
    kScrollPageUp = 0xe00b,
    kScrollPageDown = 0xe00c,
    kScrollPageLeft = 0xe00d,
    kScrollPageRight = 0xe00e,
    kScrollRelayout = 0x7fffffff,
};

inline constexpr int32_t kScrollArrowSize = 16;
inline constexpr int32_t kScrollMinThumb = 16;

// An arrow: its id is the command it sends; it repeats while held.
class CScrButton : public CVexorButton {
public:
    void Setup(CScroller* owner, int32_t command);
    CScroller* Owner() const { return owner_; }

private:
    CScroller* owner_ = nullptr;
};

// The track: a press sends the track command with the click point.
class CMovButton : public CVexorButton {
public:
    ~CMovButton() override;
    void Setup(CScroller* owner, int32_t firstImage, bool vertical);
    void SetRect(const VxRect& rect) override;
    void Refresh() override;
    void Release() override;

private:
    void Compose();
    CScroller* owner_ = nullptr;
    CVexorSurface* surface_ = nullptr;
    int32_t firstImage_ = 0;
    bool vertical_ = true;
    VxPoint composed_{};
};

// The thumb: dragged with the left button inside the track.
class CTmbButton : public CView {
public:
    ~CTmbButton() override;
    void Setup(CScroller* owner, int32_t firstImage, bool vertical);
    void SetRect(const VxRect& rect) override;
    void SetVisible(bool on) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void Refresh() override;
    void Release() override;
    bool Dragged() const { return dragged_; }

private:
    void Compose();
    CScroller* owner_ = nullptr;
    CVexorSurface* surface_ = nullptr;
    int32_t firstImage_ = 0;
    bool vertical_ = true;
    VxPoint grab_{};
    bool dragged_ = false;
    bool holding_ = false;
    VxPoint composed_{};
};

class CScroller : public CView {
public:
    CScroller();
    ~CScroller() override;
    // Once (nothing while enabled): the arrows, the thumb and the track as children,
    // image set 83 held, enabled and laid out. False for a rectangle too small for the
    // arrows.
    bool Create(bool vertical, bool option, int32_t priority, const VxRect& rect, CView* parent,
                zngl::IMemoryAllocator* allocator);
    void Release() override;
    // The bar's id: the base of its commands (the children's ids follow).
    void SetBarId(int32_t id);
    // Hides or shows the bar and enables or disables its parts.
    void SetEnabled(bool on);
    bool IsEnabled() const { return HasFlag(kViewScrollEnabled); }
    bool IsVertical() const { return HasFlag(kViewPressed); }

    // Range and position; the position is kept within minimum .. total - page.
    void SetRange(uint32_t total, uint32_t page, uint32_t position);
    void SetScrollPosition(uint32_t position);
    void SetStep(int32_t pixels) { step_ = pixels < 1 ? 1 : pixels; }
    uint32_t Position() const { return position_; }
    uint32_t Page() const { return page_; }
    uint32_t Total() const { return total_; }
    uint32_t Minimum() const { return minimum_; }
    int32_t Step() const { return step_; }
    int32_t FineOffset() const { return fine_; }
    void ClearFineOffset() { fine_ = 0; }
    int32_t PendingPixels() const { return pending_; }
    // The largest position: total - page, 0 when the page holds everything.
    uint32_t MaxPosition() const { return total_ > page_ + minimum_ ? total_ - page_ : minimum_; }

    // Lays the parts out from the position.
    void Layout();
    // The thumb's place along the bar (start and length, from the bar's start).
    VxPoint ThumbSpan() const { return thumbSpan_; }
    int32_t TrackLength() const;
    // Scaled v over a length (64-bit products).
    uint32_t Scaled(uint32_t v, int32_t length) const;
    // The position for a thumb offset within the track.
    uint32_t PositionFromThumb(int32_t offset) const;

    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnRepeatPress(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void Refresh() override;
    void SetRect(const VxRect& rect) override;

    CScrButton& FirstArrow() { return first_; }
    CScrButton& SecondArrow() { return second_; }
    CTmbButton& Thumb() { return thumb_; }
    CMovButton& Track() { return track_; }

protected:
    // Handles one command code (relative to the id); true when it was one.
    bool HandleCommand(int32_t code, const ViewNotification& n);
    // Wheel and gesture movement in pixels (positive: towards the end).
    void ScrollPixels(int32_t pixels, bool end);

    CScrButton first_, second_;
    CTmbButton thumb_;
    CMovButton track_;
    uint32_t position_ = 0;
    uint32_t page_ = 0;
    uint32_t minimum_ = 0;
    uint32_t total_ = 0;
    int32_t step_ = 1;
    int32_t listWord_ = 0;
    int32_t pending_ = 0;
    int32_t fine_ = 0;
    bool created_ = false;
    bool setsHeld_ = false;
    VxPoint thumbSpan_{};
};

class CVScrollBar : public CScroller {
public:
    bool Create(int32_t priority, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator);
    bool WantsPanGesture(VxPoint) override { return false; }
    void OnEvent(const ViewNotification& n) override;
};

class CHScrollBar : public CScroller {
public:
    bool Create(int32_t priority, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator);
    bool WantsPanGesture(VxPoint) override { return false; }
    void OnEvent(const ViewNotification& n) override;
};
