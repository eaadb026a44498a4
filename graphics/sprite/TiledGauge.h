// TiledGauge: the tiled bar. A row of sprites, each showing one cell image, filled
// from the start towards the right (direction 1) or towards the left (direction 0);
// the last filled cell shows only the filled part of its cell. The filled length is
// trunc(smoothed value) x length / maximum (64-bit), never past the bar's length;
// a maximum of 0 draws an empty bar. The start lies relative to the parent view
// (display coordinates without one).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSprite;
class CVexorSurface;
class CView;

class TiledGauge {
public:
    static constexpr int kLeftward = 0;
    static constexpr int kRightward = 1;

    TiledGauge() = default;
    ~TiledGauge() { Release(); }
    TiledGauge(const TiledGauge&) = delete;
    TiledGauge& operator=(const TiledGauge&) = delete;

    // Builds (length - 1) / cellWidth + 1 cell sprites showing the cell image, hidden,
    // into the current sprite screen; value 0, visible. False (nothing built) for a cell
    // width or length below 1, a negative maximum or no allocator. A cell image that no
    // loaded set holds is logged and the bar draws nothing.
    bool Init(int32_t cellImageId, int32_t cellWidth, int32_t length, int32_t maximum, int32_t priority,
              CView* parent, zngl::IMemoryAllocator* allocator, int32_t x, int32_t y, int direction = kRightward);
    // The same with the cell image given as a rectangle of a sheet.
    bool Create(VxPoint pos, CVexorSurface* sheet, const VxRect& image, int32_t cellWidth, int32_t length,
                int32_t maximum, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator,
                int direction = kRightward);
    // smoothed = (1 - k) x smoothed + k x value, value clamped to 0..maximum; k = 1 sets it.
    void SetValue(int32_t value, float k = 1.0f);
    void SetVisible(bool on);
    void SetAlpha(uint8_t alpha);
    void SetPriority(int32_t priority);
    // Moves the start (relative to the parent view) and lays the cells out again.
    void SetPosition(int32_t x, int32_t y);
    // Lays the cells out again (after the parent view moved).
    void Layout();
    void Release();

    bool IsInitialised() const { return !tiles_.empty(); }
    int32_t Value() const { return value_; }
    float Smoothed() const { return smoothed_; }
    int32_t Maximum() const { return maximum_; }
    // The filled length in pixels.
    int32_t ShownLength() const;
    // The length a value fills: 0 for a maximum of 0, else length x value / maximum.
    int32_t LengthOf(int32_t value) const;
    int TileCount() const { return static_cast<int>(tiles_.size()); }
    const CVexorSprite* Tile(int i) const { return tiles_[static_cast<size_t>(i)]; }

private:
    // The start in display coordinates (the parent's position added).
    VxPoint Origin() const;
    // Lays out cells first .. end - 1 from the origin.
    void LayoutTiles(VxPoint origin, size_t first, size_t end);
    bool Build(CVexorSurface* sheet, const VxRect& image, int32_t cellWidth, int32_t length, int32_t maximum,
               int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator, VxPoint pos, int direction);

    std::vector<CVexorSprite*> tiles_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CView* parent_ = nullptr;
    VxPoint pos_{};
    VxRect image_{};
    int32_t cellWidth_ = 0;
    int32_t cellHeight_ = 0;
    int32_t length_ = 0;
    int32_t maximum_ = 0;
    int32_t value_ = 0;
    float smoothed_ = 0.0f;
    int direction_ = kRightward;
    bool visible_ = true;
    VxPoint laidOrigin_{};  // the origin the cells were last laid out from
};
