// CLappedImageList: the items as a vertical stack of overlapping pictures along the right
// edge of the list's rectangle, fanned from top to bottom: the middle picture is the
// largest, opaque and on top; towards both ends the pictures shrink, darken, fade and
// bunch together. Only the middle picture takes clicks.
//
// The list windows show a stack beside their rows; linked to its window, a click on the
// middle picture acts on the window's row (selection, and by the window's display kind
// the ending of its wait with a list action).
#pragma once

#include <cstdint>

#include "ui/lists/pictures/ImageListBase.h"

class CLappedImageList : public CImageListBase {
public:
    // The stack's shared terms: total = pitch x B, Vp = V x pitch, L = (total - Vp) / 2,
    // R = total - L, C = total / 2 - L.
    struct Range {
        int32_t total = 0;
        int32_t vp = 0;
        int32_t l = 0;
        int32_t r = 0;
        int32_t c = 0;
    };

    ~CLappedImageList() override;

    void OnButtonIndexClicked(int32_t buttonIndex) override;
    // The layout is fixed at construction; only the middle slot is restored.
    void ComputeLayout() override;
    void GetSlotRect(int32_t pos, VxRect* out) const override;
    void GetSlotAlpha(int32_t pos, uint8_t* out) const override;
    void GetSlotColour(int32_t pos, uint32_t* out) const override;
    // The whole slot rectangle, from (0, 0).
    void GetContentRect(const VxRect* slot, VxRect* out) const override;
    bool UsesAllSlots() const override { return true; }
    bool IsCentreOnlyInput() const override { return true; }
    // A shift added to x and y of a middle-range slot of the width; 0 here.
    virtual int32_t GetSlotOffset(int32_t /*width*/) const { return 0; }

    // The profile of the stack, in single precision: with A = c + d, W = a - 2b and
    // X = x - b, trunc(4AX/W - 4AX^2/W^2) limited to 0 .. d; for W = 0 the top, d.
    static int32_t Bump(int32_t x, int32_t a, int32_t b, int32_t c, int32_t d);

    Range StackRange() const;
    int32_t EndWidth() const { return endWidth_; }
    int32_t EndHeight() const { return endHeight_; }
    int32_t CentreWidth() const { return centreWidth_; }
    int32_t CentreHeight() const { return centreHeight_; }

protected:
    // V pictures in the rectangle; the end pictures are endW x endH, the middle one
    // centreW wide.
    CLappedImageList(const VxRect& rect, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                     ListItem* items, int32_t selectionLimit, int32_t visibleCount, CView* parent,
                     zngl::IMemoryAllocator* allocator, int32_t buttonWidth, int32_t buttonHeight, int32_t endWidth,
                     int32_t endHeight, int32_t centreWidth, int32_t centreHeight);

    int32_t endWidth_ = 0;
    int32_t endHeight_ = 0;
    int32_t centreWidth_ = 0;
    int32_t centreHeight_ = 0;
};
