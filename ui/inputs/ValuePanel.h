// CParamView2, the value panel: a framed bar with a caption on the left and a value on
// the right, or a caption and two values joined by an arrow (before and after a change),
// or a caption with up to 16 extra text items laid out by the owner, each optionally
// behind a mark. Each text item has a surface and a sprite of its own, so changing one
// text redraws only that item.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;
struct ColumnDescriptor;

// Flags of the layout record.
enum ValuePanelFlag : int32_t {
    kPanelTwoValues = 1,     // two values joined by an arrow
    kPanelAltBar = 2,        // the alternative bar images and mark 894
    kPanelThreeSlice = 4,    // a three-slice frame; caption style 7; text top 5
    kPanelNineSlice = 8,     // a nine-slice frame
    kPanelPlusStyle = 0x10,  // a text beginning with '+' in style 2
    kPanelMinusStyle = 0x20, // a text beginning with '-' in style 1
};

struct ValuePanelLayout {
    int32_t captionX = 0, captionWidth = 0, captionAlign = 0;
    int32_t valueX = 0, valueWidth = 0, valueAlign = 0;
    int32_t flags = 0;
};

struct ValuePanelExtraItem {
    int32_t x = 0, width = 0, alignment = 0, markFlag = 0;
};

// One piece of the bar: the image drawn at x, from source x, that many pixels wide.
struct BarPiece {
    int32_t x = 0;
    int32_t image = 0;
    int32_t srcX = 0;
    int32_t width = 0;
};

namespace valuepanel {
// The first bar image and its set for the flags and whether a value item exists.
int32_t BarBase(int32_t flags, bool hasValue, int32_t* imageSet);
// The bar's pieces. widths[i]: the width of image base + i (five images). valueArea: the
// value width (with two values, plus the arrow's and the second value's widths).
std::vector<BarPiece> BarPieces(int32_t base, const std::array<int32_t, 5>& widths, const ValuePanelLayout& layout,
                                int32_t viewWidth, bool hasValue, int32_t valueArea);
// The text style of a text in an item of the given style under the flags.
int TextStyleFor(int32_t flags, int itemStyle, const char* text);
}  // namespace valuepanel

class CParamView2 : public CView {
public:
    static constexpr int kItems = 21;
    static constexpr int kExtraItems = 16;
    enum Item { kFrame = 0, kCaption, kValue, kArrow, kSecondValue, kFirstExtra };

    CParamView2();
    ~CParamView2() override;

    // The frame and the items of the layout. Allocator null: the system allocator.
    bool Create(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t id, int32_t priority,
                const ValuePanelLayout& layout, CView* parent);
    void Release() override;
    // After Create, for a count of 1 to 16: extra item i at record i's x and width.
    void CreateExtraItems(const ValuePanelExtraItem* records, int count);
    // Redraws the frame, then the mark (893, or 894 with the alternative bar) 20 pixels
    // left of every extra item whose mark flag is set.
    void DrawExtraItemMarks();
    // Draws every item's surface onto the target at (view x + dx + item x, view y + dy).
    void DrawItemFrames(CVexorSurface* target, int blitMode, int32_t dx, int32_t dy);

    // Each does nothing when the item does not exist.
    void SetCaption(const char* text) { SetItemText(kCaption, text); }
    void SetCaptionNumber(int32_t number);
    // The caption of a list column (a null column does nothing).
    void SetCaptionFromObject(const ColumnDescriptor* column);
    void SetValueText(const char* text) { SetItemText(kValue, text); }
    void SetValueNumber(int32_t number);
    // The column's text for the record, as its text provider gives it (a null column
    // does nothing; a null record is the provider's to answer, the empty text).
    void SetValueFromObject(const ColumnDescriptor* column, const void* record);
    void SetTwoTexts(const char* first, const char* second);
    void SetTwoNumbers(int32_t first, int32_t second);
    void SetExtraItemText(int index, const char* text);
    void SetExtraItemNumber(int index, int32_t number);
    // The highlight kind (text style) the item's next text is drawn in (3 marks a
    // warning); nothing for an item outside the panel.
    void SetItemStyle(int item, int style) {
        if (item >= 0 && item < kItems) styles_[static_cast<size_t>(item)] = style;
    }

    void SetVisible(bool on) override;
    void SetAlpha(uint8_t alpha) override;

    // Inspection.
    // The text last given to an item (the empty text for none or an item outside the panel).
    const std::string& ItemText(int item) const {
        static const std::string empty;
        return item >= 0 && item < kItems ? texts_[static_cast<size_t>(item)] : empty;
    }
    bool HasItem(int item) const { return item >= 0 && item < kItems && items_[static_cast<size_t>(item)].OwnSurface(); }
    VxRect ItemRect(int item) const;  // x and width relative to the view, surface height
    int ItemStyle(int item) const { return styles_[static_cast<size_t>(item)]; }
    int DrawnStyle(int item) const { return drawnStyles_[static_cast<size_t>(item)]; }
    int ItemAlignment(int item) const { return aligns_[static_cast<size_t>(item)]; }
    CVexorSurface* ItemSurface(int item) const { return items_[static_cast<size_t>(item)].OwnSurface(); }
    int32_t TextTop() const { return textTop_; }
    const std::vector<BarPiece>& LastBar() const { return lastBar_; }

private:
    bool MakeItem(int item, int32_t x, int32_t width, int32_t height, int alignment, int style, int32_t priority);
    void SetItemText(int item, const char* text);
    void DrawFrame();

    std::array<CImageSprite, kItems> items_;
    std::array<std::string, kItems> texts_;
    std::array<int, kItems> styles_{};
    std::array<int, kItems> drawnStyles_{};
    std::array<int, kItems> aligns_{};
    std::array<int32_t, kItems> xs_{};
    std::array<int32_t, kItems> widths_{};
    std::array<bool, kExtraItems> marks_{};
    ValuePanelLayout layout_{};
    int32_t arrowWidth_ = 20;
    int32_t textTop_ = 8;
    std::vector<BarPiece> lastBar_;
    bool created_ = false;
};
