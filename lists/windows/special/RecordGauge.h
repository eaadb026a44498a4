// A record gauge of the encyclopedia lists: a sunken track of a fixed width and a fill
// over it from the left, each an image sprite with a surface of its own composed from
// a three-part run (track 792-794 of image set 153, fill 795-797 of set 154). An empty
// gauge hides its fill. A run that is not loaded leaves a plain stand-in bar (logged).
#pragma once

#include <cstdint>

#include "ui/widgets/pictures/ImageSprites.h"

class CView;
namespace zngl {
class IMemoryAllocator;
}

class CRecordGauge {
public:
    static constexpr int32_t kTrackFirst = 792, kTrackLast = 794, kTrackSet = 153;
    static constexpr int32_t kFillFirst = 795, kFillLast = 797, kFillSet = 154;
    static constexpr int32_t kHeight = 16;

    CRecordGauge() = default;
    ~CRecordGauge() { Release(); }
    CRecordGauge(const CRecordGauge&) = delete;
    CRecordGauge& operator=(const CRecordGauge&) = delete;

    // The track at the position (relative to the parent) and `width` wide, the fill one
    // priority above it; empty. False when no surface could be made.
    bool Create(zngl::IMemoryAllocator* allocator, CView* parent, VxPoint position, int32_t width, int32_t priority);
    // The filled width, 0 to the gauge's width (clamped); 0 hides the fill.
    void SetFill(int32_t filled);
    void Attach();
    void Detach();
    void Release();

    int32_t Width() const { return width_; }
    int32_t Filled() const { return filled_; }
    bool FillShown() const { return fill_.Surface() && fill_.IsVisible(); }
    const CImageSprite& Track() const { return track_; }
    const CImageSprite& Fill() const { return fill_; }

private:
    CImageSprite track_;
    CImageSprite fill_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t width_ = 0;
    int32_t filled_ = 0;
};
