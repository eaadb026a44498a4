// One projectile's trail as a single sprite: up to 16 square segments of the
// projectile texture laid back from the head along a direction, one after
// another by their widths. Each segment draws exactly as a plain sprite of its
// block and place would (alpha blended, bilinear when scaled), in segment
// order, so a trail in the draw list shows what its 16 segment sprites in a
// row would; a step that moves the whole trail changes a few numbers and
// marks two boxes instead of placing 16 sprites.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/sprite/Sprite.h"

namespace battle::screen {

inline constexpr int32_t kTrailSprites = 16;
inline constexpr int32_t kTrailBlock = 4;  // texture block and trail segment size in pixels

// The scale of trail segment i of a size row 0-2.
int32_t TrailScale(int32_t sizeRow, int32_t segment);

// Where a trail lies: the head point, the direction back along the trail in
// 1/256 pixels, the segments shown (a prefix of the 16) and their size row.
struct TrailLayout {
    VxPoint head{};
    int32_t ux = 0, uy = 0;
    int32_t shown = 0;
    int32_t sizeRow = 0;
    bool operator==(const TrailLayout& o) const {
        return head.x == o.head.x && head.y == o.head.y && ux == o.ux && uy == o.uy && shown == o.shown &&
               sizeRow == o.sizeRow;
    }
};

class ProjectileTrailSprite final : public CVexorSprite {
public:
    // Binds the trail to the texture (hidden, at priority, in no screen);
    // `stamp` is the plain sprite each segment is drawn through (shared by the
    // trails of one owner, never in a screen).
    void Setup(CVexorSurface* texture, int32_t priority, CVexorSprite* stamp);
    // The texture row of the trail's colours (4 x size row + variant).
    void SetColourRow(int32_t row);
    int32_t ColourRow() const { return colourRow_; }

    // Lays the trail out, shown or not (a layout showing no segment is not
    // drawn), marking the boxes it left and took when anything changed.
    void Place(const TrailLayout& layout, bool visible);
    // Moves the trail by (dx, dy), shown or not.
    void Shift(int32_t dx, int32_t dy);
    // Shows no segment (the layout is kept).
    void HideAll();
    const TrailLayout& Layout() const { return layout_; }

    // Segment i's place (display coordinates) and whether it is drawn.
    VxRect SegmentRect(int32_t i) const;
    bool SegmentShown(int32_t i) const { return IsVisible() && i >= 0 && i < layout_.shown; }
    // The segment's block in the texture.
    VxRect SegmentSource(int32_t i) const { return {i * kTrailBlock, colourRow_ * kTrailBlock, kTrailBlock, kTrailBlock}; }

    void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override;
    bool NeedsTargetClip() const override;
    bool IsOpaqueAt(VxPoint p) const override;
    bool OverwritesRect(const VxRect&) const override { return false; }

private:
    // The box round the shown segments of a layout (empty when none is shown).
    static VxRect Bounds(const TrailLayout& l);
    // Marks the box the trail covers now, when it is drawn.
    void MarkNow() const;
    // Takes a new layout and visibility, marking the old and new boxes.
    void Change(const TrailLayout& l, bool visible);
    // Points the stamp at segment i.
    void Stamp(int32_t i) const;

    TrailLayout layout_{};
    int32_t colourRow_ = 0;
    CVexorSprite* stamp_ = nullptr;
};

}  // namespace battle::screen
