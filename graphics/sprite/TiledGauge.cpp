/*
 * Shows a value as a row of cell sprites whose filled length follows a smoothed copy of that
 * value. Building creates all the cells hidden, and layout then crops, places and shows those the
 * filled length reaches. SetValue lays out only the cells between the old and new ends while the
 * origin stays put; other changes of place or visibility go through a full layout. The gauge owns
 * its sprites and gives them back to the allocator they came from.
 */
#include "graphics/sprite/TiledGauge.h"

#include <algorithm>
#include <cmath>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"

bool TiledGauge::Init(int32_t cellImageId, int32_t cellWidth, int32_t length, int32_t maximum, int32_t priority,
                      CView* parent, zngl::IMemoryAllocator* allocator, int32_t x, int32_t y, int direction) {
    VxRect image{0, 0, cellWidth, 0};
    CVexorSurface* sheet = GetImageSurface(cellImageId, &image);
    // A missing sheet is not an error here: the cells are still built, just without a surface.
    if (!sheet) GetErrLog().Writef("gauge cell image %d is not in a loaded image set\n", cellImageId);
    return Build(sheet, image, cellWidth, length, maximum, priority, parent, allocator, {x, y}, direction);
}

bool TiledGauge::Create(VxPoint pos, CVexorSurface* sheet, const VxRect& image, int32_t cellWidth, int32_t length,
                        int32_t maximum, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator,
                        int direction) {
    return Build(sheet, image, cellWidth, length, maximum, priority, parent, allocator, pos, direction);
}

bool TiledGauge::Build(CVexorSurface* sheet, const VxRect& image, int32_t cellWidth, int32_t length, int32_t maximum,
                       int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator, VxPoint pos,
                       int direction) {
    // Runs before the arguments are checked and before allocator_ is replaced, so the old cells go
    // back to their own allocator, and a rejected call still removes the previous bar.
    Release();
    if (!allocator || cellWidth < 1 || length < 1 || maximum < 0) return false;
    allocator_ = allocator;
    parent_ = parent;
    pos_ = pos;
    image_ = image;
    cellWidth_ = cellWidth;
    cellHeight_ = image.h;
    length_ = length;
    maximum_ = maximum;
    value_ = 0;
    smoothed_ = 0.0f;
    direction_ = direction == kLeftward ? kLeftward : kRightward;
    visible_ = true;
    // Rounds up: with cells 10 wide, length 95 or 100 gives 10 cells and 101 gives 11.
    const int32_t count = (length - 1) / cellWidth + 1;
    for (int32_t i = 0; i < count; ++i) {
        CVexorSprite* s = zngl::New<CVexorSprite>(*allocator);
        if (!s) {
            Release();
            return false;
        }
        s->Bind(priority, {0, 0, cellWidth, cellHeight_}, parent, kSpriteOpAlphaBlend);
        if (sheet) s->SetSurface(sheet);
        s->SetSourceRect({image.x, image.y, cellWidth, cellHeight_});
        s->SetVisible(false);
        s->AddToCurrentScreen();
        tiles_.push_back(s);
    }
    Layout();
    return true;
}

int32_t TiledGauge::LengthOf(int32_t value) const {
    if (maximum_ <= 0) return 0;
    // The product is formed in 64 bits, as value times length can exceed 32. The division rounds
    // down: 33 of 100 over a length of 50 fills 16.
    const int64_t v = std::clamp<int64_t>(value, 0, maximum_);
    return static_cast<int32_t>(std::min<int64_t>(v * length_ / maximum_, length_));
}

int32_t TiledGauge::ShownLength() const {
    const double t = std::trunc(double{smoothed_});
    if (!(t > 0.0)) return 0;  // also a NaN from a strange factor
    // Capping at the maximum before the cast keeps an oversized smoothed value from overflowing
    // int32_t.
    return LengthOf(t >= static_cast<double>(maximum_) ? maximum_ : static_cast<int32_t>(t));
}

VxPoint TiledGauge::Origin() const {
    if (!parent_) return pos_;
    const VxPoint p = parent_->GetAbsolutePosition();
    return {pos_.x + p.x, pos_.y + p.y};
}

void TiledGauge::Layout() { LayoutTiles(Origin(), 0, tiles_.size()); }

void TiledGauge::LayoutTiles(VxPoint origin, size_t first, size_t end) {
    // Recorded for partial layouts too, which is sound because SetValue asks for one only when the
    // origin has not moved.
    laidOrigin_ = origin;
    const int32_t filled = ShownLength();
    for (size_t i = first; i < end && i < tiles_.size(); ++i) {
        CVexorSprite* s = tiles_[i];
        const int32_t start = static_cast<int32_t>(i) * cellWidth_;
        // Filled pixels falling in this cell: with 25 filled and cells of 10, the cells get 10, 10
        // and 5, and later ones get zero or less and are hidden.
        const int32_t r = std::min(filled - start, cellWidth_);
        if (r < 1) {
            s->SetVisible(false);
            continue;
        }
        // Leftward, this comes to origin.x - start - r, so a partial cell stays against its
        // right-hand neighbour. From origin 200 with 25 filled, the third cell covers 175 to 180.
        const int32_t cellX =
            direction_ == kRightward ? origin.x + start : origin.x - start - cellWidth_ + (cellWidth_ - r);
        s->SetSourceRect({image_.x, image_.y, r, cellHeight_});
        s->SetRect({cellX, origin.y, r, cellHeight_});
        s->SetVisible(visible_);
    }
}

void TiledGauge::SetValue(int32_t value, float k) {
    const int32_t before = ShownLength();
    value_ = std::clamp(value, 0, std::max(maximum_, 0));
    // With k below 1 each call goes only part of the way, so the caller repeats it: from 0 towards
    // 100 at k = 0.25 gives 25, then 43.75, shown as 43.
    const double smoothed = (1.0 - double{k}) * double{smoothed_} + double{k} * static_cast<double>(value_);
    smoothed_ = static_cast<float>(smoothed);
    const VxPoint origin = Origin();
    // A parent that has moved shifts every cell, so a partial layout would leave the rest behind.
    // The width test also guards the divisions below on a gauge never built.
    if (origin.x != laidOrigin_.x || origin.y != laidOrigin_.y || cellWidth_ < 1) {
        LayoutTiles(origin, 0, tiles_.size());
        return;
    }
    // Only the cells from the old filled end to the new one show anything else.
    const int32_t after = ShownLength();
    // Going from 28 to 49 filled with cells of 10 gives lo 2 and hi 4: cells 2 and 3 become full
    // and cell 4 shows 9. An end past the last cell is cut off in LayoutTiles.
    const auto lo = static_cast<size_t>(std::min(before, after) / cellWidth_);
    const auto hi = static_cast<size_t>(std::max(before, after) / cellWidth_);
    LayoutTiles(origin, lo, hi + 1);
}

void TiledGauge::SetVisible(bool on) {
    // Kept as a wish rather than set on all the cells, so that showing the bar leaves its empty
    // cells hidden.
    visible_ = on;
    Layout();
}

void TiledGauge::SetAlpha(uint8_t alpha) {
    for (CVexorSprite* s : tiles_) s->SetAlpha(alpha);
}

void TiledGauge::SetPriority(int32_t priority) {
    for (CVexorSprite* s : tiles_) s->SetPriority(priority);
}

void TiledGauge::SetPosition(int32_t x, int32_t y) {
    pos_ = {x, y};
    Layout();
}

void TiledGauge::Release() {
    // allocator_ is dereferenced only when cells exist, so releasing an unbuilt gauge, or
    // releasing twice, does no harm.
    for (CVexorSprite* s : tiles_) zngl::Delete(*allocator_, s);
    tiles_.clear();
    value_ = 0;
    smoothed_ = 0.0f;
}
