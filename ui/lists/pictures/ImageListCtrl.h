// CImageListCtrl: the horizontal picture strip with a scroll bar. V pictures stand side by
// side in a framed panel; more are reached by wheel, drag or the scroll bar. Pictures
// leaving the visible range shrink towards half size, drift at 35 % of the strip's speed
// beyond the panel edge and fade out. A click toggles its item's selection (in a single
// choice it moves the choice).
//
// The per-kind scrolled lists derive from it, make their buttons in CreateButton and call
// Create at the end of their constructor.
#pragma once

#include <array>
#include <cstdint>

#include "ui/lists/pictures/ImageListBase.h"

class CImageListCtrl : public CImageListBase {
public:
    // The visible range of strip offsets: A = (k - 1) x pitch with k = min(n, V),
    // L = (pitch x M - A) / 2, R = pitch x M - L.
    struct Range {
        int32_t a = 0;
        int32_t l = 0;
        int32_t r = 0;
    };

    ~CImageListCtrl() override;

    void OnButtonIndexClicked(int32_t buttonIndex) override;
    void ComputeLayout() override;
    void GetSlotRect(int32_t pos, VxRect* out) const override;
    void GetSlotAlpha(int32_t pos, uint8_t* out) const override;
    // Always neutral.
    void GetSlotColour(int32_t pos, uint32_t* out) const override;
    // Always the whole button.
    void GetContentRect(const VxRect* slot, VxRect* out) const override;
    bool UsesAllSlots() const override { return false; }
    bool IsCentreOnlyInput() const override { return false; }

    // Copies the given pairs (null: kept) and hands both to every button.
    void SetButtonsValuePairs(const int32_t* pairA, const int32_t* pairB);
    const std::array<int32_t, 2>& ValuePairA() const { return valuePairA_; }
    const std::array<int32_t, 2>& ValuePairB() const { return valuePairB_; }
    Range VisibleRange() const;

protected:
    // V visible pictures of bw x bh at (x, y): the list is ((bw + 2) x V + 94) x (bh + 30).
    // Null pairs are read as (0, 0).
    CImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, int32_t recordCapacity, ListItem* items,
                   int32_t selectionLimit, const int32_t* pairA, const int32_t* pairB, int32_t visibleCount,
                   CView* parent, zngl::IMemoryAllocator* allocator, int32_t buttonWidth, int32_t buttonHeight);
    // Four visible pictures, a single choice, with the spacing and margins given: the list
    // is (4 bw + 3 spacing + 2 sideMargin) x (bh + topMargin + 24).
    CImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, int32_t recordCapacity, ListItem* items,
                   const int32_t* pairA, const int32_t* pairB, int32_t spacing, CView* parent,
                   zngl::IMemoryAllocator* allocator, int32_t buttonWidth, int32_t buttonHeight, int32_t sideMargin,
                   int32_t topMargin);

    std::array<int32_t, 2> valuePairA_{};
    std::array<int32_t, 2> valuePairB_{};
};
