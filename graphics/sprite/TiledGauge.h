// TiledGauge: a horizontal gauge made of sprites that tile one image. The shown
// length is value x length / maximum; the last tile is cut to fit.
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
    TiledGauge() = default;
    ~TiledGauge() { Release(); }
    TiledGauge(const TiledGauge&) = delete;
    TiledGauge& operator=(const TiledGauge&) = delete;

    // Builds the tiles at `pos` from the image (a rectangle of `sheet`), each
    // `tileWidth` wide, over `length` pixels, into the current sprite screen.
    // The gauge starts at value 0. False (nothing built) for a null sheet, a
    // tile width or length below 1, a maximum below 1 or no allocator.
    bool Create(VxPoint pos, CVexorSurface* sheet, const VxRect& image, int32_t tileWidth, int32_t length,
                int32_t maximum, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator);
    void SetVisible(bool on);
    void SetAlpha(uint8_t alpha);
    // Moves the shown value towards `value` (clamped to 0..maximum) by 1/smoothing
    // of the distance, at least one unit; smoothing 1 or less sets it at once.
    void SetValue(int32_t value, int32_t smoothing);
    void Release();

    int32_t Value() const { return value_; }
    int32_t ShownLength() const;
    int TileCount() const { return static_cast<int>(tiles_.size()); }
    const CVexorSprite* Tile(int i) const { return tiles_[static_cast<size_t>(i)]; }

private:
    void Layout();

    std::vector<CVexorSprite*> tiles_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    VxPoint pos_{};
    VxRect image_{};
    int32_t tileWidth_ = 0;
    int32_t length_ = 0;
    int32_t maximum_ = 1;
    int32_t value_ = 0;
    bool visible_ = true;
};
