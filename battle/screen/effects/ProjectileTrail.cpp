/*
 * Draws a trail by moving one shared stamp sprite from segment to segment. Scales and distances
 * come from tables fixed at compile time, and SegmentOf turns them and a layout into rectangles
 * for drawing, hit tests and the bounding box alike. Place, Shift and HideAll go through Change,
 * which stores the new state and marks the old and new boxes on the screen. Drawing and hit tests
 * move the stamp, so its place and source hold no state between calls.
 */
#include "battle/screen/effects/ProjectileTrail.h"

#include <algorithm>

#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen {

namespace {

constexpr std::array<std::array<int32_t, kTrailSprites>, 3> kTrailScales = {{
    {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
}};

// The trail's box is found from a few segments (Bounds): only segments 2 and 3
// may differ in size from the rest, and both alike.
constexpr bool OnlySegmentsTwoAndThreeDiffer() {
    for (const auto& row : kTrailScales)
        for (size_t i = 0; i < kTrailSprites; ++i)
            if (i == 2 || i == 3 ? row[i] != row[2] : row[i] != 1) return false;
    return true;
}
// A scale edited outside segments 2 and 3 stops the build here, because Bounds would then miss the
// segments that stick out.
static_assert(OnlySegmentsTwoAndThreeDiffer());

// How far back segment i lies: the widths of the segments before it.
constexpr std::array<std::array<int32_t, kTrailSprites>, 3> MakeAlong() {
    std::array<std::array<int32_t, kTrailSprites>, 3> a{};
    for (size_t row = 0; row < 3; ++row) {
        int32_t along = 0;
        for (size_t i = 0; i < kTrailSprites; ++i) {
            // The distance is stored before the segment's own width is added. Scales 1, 1, 2, 2, 1
            // give 0, 4, 8, 16, 24.
            a[row][i] = along;
            along += kTrailBlock * kTrailScales[row][i];
        }
    }
    return a;
}
constexpr auto kAlong = MakeAlong();

// A size row outside the table takes the nearest one: -1 reads row 0 and 7 reads row 2.
size_t Row(int32_t sizeRow) { return static_cast<size_t>(std::clamp(sizeRow, 0, 2)); }

// Segment i of a layout whose size row is `row` (0-2).
inline VxRect SegmentOf(const TrailLayout& l, size_t row, int32_t i) {
    const int32_t size = kTrailBlock * kTrailScales[row][static_cast<size_t>(i)];
    const int32_t along = kAlong[row][static_cast<size_t>(i)];
    // The direction has 8 fraction bits, and the 128 rounds to the nearest pixel: ux 181 at
    // distance 8 gives (1448 + 128) >> 8 = 6. The offset is subtracted, so a positive ux lays the
    // segments to the left of the head.
    const int32_t cx = l.head.x - ((l.ux * along + 128) >> 8), cy = l.head.y - ((l.uy * along + 128) >> 8);
    return {cx - size / 2, cy - size / 2, size, size};
}
VxRect SegmentAt(const TrailLayout& l, int32_t i) { return SegmentOf(l, Row(l.sizeRow), i); }

}  // namespace

int32_t TrailScale(int32_t sizeRow, int32_t segment) {
    return kTrailScales[Row(sizeRow)][static_cast<size_t>(std::clamp(segment, 0, kTrailSprites - 1))];
}

void ProjectileTrailSprite::Setup(CVexorSurface* texture, int32_t priority, CVexorSprite* stamp) {
    Create(texture, priority, nullptr, kSpriteOpAlphaBlend);
    stamp_ = stamp;
    // Starting again from an empty, hidden layout means the next Place has no old box to mark.
    layout_ = {};
    colourRow_ = 0;
    flags_ &= ~static_cast<uint32_t>(kSpriteVisible);
    rect_ = {};
}

// The colour row changes just the texture source, not the geometry, so marking the present box is
// enough.
void ProjectileTrailSprite::SetColourRow(int32_t row) {
    if (row == colourRow_) return;
    colourRow_ = row;
    MarkNow();
}

VxRect ProjectileTrailSprite::SegmentRect(int32_t i) const {
    return SegmentAt(layout_, std::clamp(i, 0, kTrailSprites - 1));
}

VxRect ProjectileTrailSprite::Bounds(const TrailLayout& l) {
    const int32_t n = std::clamp(l.shown, 0, kTrailSprites);
    if (n == 0) return {};
    // The segment centres run one way from the head, so among the segments of
    // one size the outermost are the first and the last of them: the small ones
    // are 0 and 1 and from 4 on (the last shown ends them), the doubled ones 2
    // and 3. Those five make the box.
    const size_t row = Row(l.sizeRow);
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    // Short trails repeat candidates, which does no harm to a minimum and maximum: with 3 shown
    // the list is 0, 1, 2, 2, 2.
    const int32_t candidates[] = {0, std::min(1, n - 1), std::min(2, n - 1), std::min(3, n - 1), n - 1};
    for (const int32_t i : candidates) {
        const VxRect r = SegmentOf(l, row, i);
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProjectileTrailSprite::MarkNow() const {
    // While the trail is hidden, rect_ may still hold the box it last had, so visibility is
    // checked first.
    if (screen_ && IsVisible()) screen_->InvalidateBy(*this, rect_);
}

void ProjectileTrailSprite::Change(const TrailLayout& l, bool visible) {
    // A layout with no segments counts as hidden, so a visible trail has at least one segment and
    // a real box.
    visible = visible && l.shown > 0;
    if (l == layout_ && visible == IsVisible()) return;
    // The old box must be taken before the flag and rect_ change, or the pixels the trail leaves
    // would not be marked.
    const VxRect before = IsVisible() ? rect_ : VxRect{};
    layout_ = l;
    const VxRect after = visible ? Bounds(l) : VxRect{};
    if (visible)
        flags_ |= kSpriteVisible;
    else
        flags_ &= ~static_cast<uint32_t>(kSpriteVisible);
    if (visible) rect_ = after;
    if (!screen_) return;
    if (!RectEmpty(before)) screen_->InvalidateBy(*this, before);
    // When both boxes are the same, the mark above already covers segments that moved inside it.
    if (!RectEmpty(after) && !SameRect(after, before)) screen_->InvalidateBy(*this, after);
}

void ProjectileTrailSprite::Place(const TrailLayout& layout, bool visible) { Change(layout, visible); }

void ProjectileTrailSprite::Shift(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    TrailLayout l = layout_;
    l.head = {l.head.x + dx, l.head.y + dy};
    // A hidden trail moves too, so it is in the right place when it is shown again.
    Change(l, IsVisible());
}

void ProjectileTrailSprite::HideAll() { Change(layout_, false); }

void ProjectileTrailSprite::Stamp(int32_t i) const {
    // The stamp is shared between trails, so both its source and its place are set before each
    // use.
    stamp_->SetSourceRect(SegmentSource(i));
    stamp_->SetRect(SegmentAt(layout_, i));
}

void ProjectileTrailSprite::Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    if (!stamp_ || !IsVisible()) return;
    // The layout keeps shown as it was given, so the loop also stops at 16 to stay inside the
    // tables.
    for (int32_t i = 0; i < layout_.shown && i < kTrailSprites; ++i) {
        if (!RectsOverlap(SegmentAt(layout_, i), clip)) continue;
        Stamp(i);
        stamp_->Draw(target, clip, origin);
    }
}

bool ProjectileTrailSprite::NeedsTargetClip() const {
    const size_t row = Row(layout_.sizeRow);
    // In size rows 0 and 1 this turns true once three segments are shown, since segment 2 is the
    // first doubled one; in row 2 it stays false.
    for (int32_t i = 0; i < layout_.shown && i < kTrailSprites; ++i)
        if (kTrailScales[row][static_cast<size_t>(i)] != 1) return true;
    return false;
}

bool ProjectileTrailSprite::IsOpaqueAt(VxPoint p) const {
    // The box test rejects most points cheaply before the stamp is moved along the segments.
    if (!stamp_ || !IsVisible() || !RectHoldsPixel(rect_, p)) return false;
    for (int32_t i = 0; i < layout_.shown && i < kTrailSprites; ++i) {
        Stamp(i);
        if (stamp_->IsOpaqueAt(p)) return true;
    }
    return false;
}

}  // namespace battle::screen
