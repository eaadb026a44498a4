// CScrollView: a light scrolling list inside dialogs and panels. Up to 65 line sprites
// (a page of at most 63 lines plus one above and one below), each with a surface of its
// own that a renderer draws one line into; a vertical scroll bar at the right edge; a
// hover and press highlight; click recognition. The owner reads the hovered, pressed and
// clicked lines. A scroll by fewer lines than the slot count draws only the exposed lines,
// a pixel scroll only moves the sprites.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/view/View.h"
#include "ui/lists/ListControlLogic.h"
#include "ui/lists/ScrollViewLogic.h"

class CImageSprite;
class CVScrollBar;

// A line's record: four words given by the owner, the first is the line number.
struct ScrollLineRecord {
    std::array<int32_t, 4> words{};
};

struct ScrollLineInfo {
    ScrollLineRecord record;
    bool hovered = false;
    bool pressed = false;
    bool clicked = false;
};

// Draws one line into a line sprite's own surface.
class CRenderScrollSpriteBase {
public:
    virtual ~CRenderScrollSpriteBase() = default;
    virtual void DrawLine(CImageSprite& /*sprite*/, const ScrollLineInfo& /*line*/) {}
    virtual void DrawEmptyLine(CImageSprite& /*sprite*/) {}
};

// What a scroll view is set up with: the line count, two layout words, the line size and
// the lines' records (null: each line's record holds its number).
struct ScrollViewSetup {
    uint32_t lineCount = 0;
    std::array<int32_t, 2> layout{};
    int32_t lineWidth = 0;
    int32_t lineHeight = 0;
    const ScrollLineRecord* records = nullptr;  // lineCount records
};

class CScrollView : public CView {
public:
    static constexpr int32_t kSprites = listctl::kMaxRingSlots;
    static constexpr int32_t kHighlightFirst = 455;       // 455-463, 473-481 while pressed
    static constexpr int32_t kHighlightPressedFirst = 473;

    CScrollView();
    ~CScrollView() override;

    // The view under the parent, its line sprites, scroll bar and (style 0x8) highlight;
    // shown and drawn. False when the line sprites cannot be made.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CRenderScrollSpriteBase* renderer,
                CView* parent, const VxRect& rect, const ScrollViewSetup& setup, uint32_t style = 0);
    // New line geometry and count; the scroll position returns to 0.
    void Reset(const ScrollViewSetup& setup);
    // A line's record; a line outside the count is ignored.
    void SetLineRecord(int32_t line, const ScrollLineRecord& record);
    // Count and top line; the bar follows (disabled when everything fits).
    void SetScrollPos(uint32_t count, uint32_t top, bool redraw);
    virtual void Redraw(bool full);

    void Release() override;
    void SetVisible(bool on) override;
    bool WantsPanGesture(VxPoint) override { return true; }
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetRect(const VxRect& rect) override;

    int32_t HoveredLine() const { return tracker_.Hovered(); }
    int32_t PressedLine() const { return tracker_.Pressed(); }
    int32_t ClickedLine() const { return tracker_.Clicked(); }
    int32_t TakeClickedLine() { return tracker_.TakeClicked(); }
    int32_t LinesPerPage() const { return linesPerPage_; }
    int32_t SlotCount() const { return slotCount_; }
    uint32_t LineCount() const { return lineCount_; }
    int32_t TopLine() const { return top_; }
    uint32_t Style() const { return style_; }
    CVScrollBar* ScrollBar() const { return bar_.get(); }
    CImageSprite* LineSprite(int32_t slot) const;
    // The line a sprite shows, -1 none.
    int32_t LineOfSprite(int32_t slot) const { return ring_.LineOfSlot(slot); }
    CImageSprite* HighlightSprite() const { return highlight_.get(); }
    // How many lines (and empty rows) the renderer has drawn so far.
    uint64_t LinesDrawn() const { return linesDrawn_; }

private:
    void MakeLineSprites();
    void FreeLineSprites();
    void TakeSetup(const ScrollViewSetup& setup);
    void DrawSlot(int32_t slot, int32_t line);
    void PlaceSlots();
    void UpdateHover(VxPoint p);
    void PlaceHighlight();
    void DrawHighlightFrame(bool pressedLook);
    int32_t FineOffset() const;
    bool Suppressed() const { return touch_ || (style_ & scrollview::kNoRedrawOnHover) != 0; }
    int32_t SpritesUsed() const;

    uint32_t lineCount_ = 0;
    int32_t top_ = 0;
    int32_t linesPerPage_ = 0;
    std::array<std::unique_ptr<CImageSprite>, kSprites> lines_;
    std::unique_ptr<CImageSprite> highlight_;
    std::array<int32_t, 2> layout_{};
    int32_t lineWidth_ = 0;
    int32_t lineHeight_ = 0;
    bool shown_ = false;
    bool highlightPressedLook_ = false;
    int32_t slotCount_ = 0;
    listctl::LineRing ring_;
    int32_t appliedFine_ = 0;
    scrollview::LineTracker tracker_;
    bool touch_ = false;
    std::vector<ScrollLineRecord> records_;
    CRenderScrollSpriteBase* renderer_ = nullptr;
    std::unique_ptr<CVScrollBar> bar_;
    uint32_t style_ = 0;
    bool created_ = false;
    bool setsHeld_ = false;
    VxPoint cursor_{-1, -1};
    uint64_t linesDrawn_ = 0;
    std::array<uint8_t, kSprites> drawnLook_{};
};
