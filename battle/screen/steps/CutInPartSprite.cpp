#include "battle/screen/steps/CutInPartSprite.h"

#include <algorithm>

#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen {

void CutInPartSprite::MakeRowsWith(const ICutInRows* rows, CVexorSurface* run) {
    rows_ = rows && run && run->pixels && run->height > 0 ? rows : nullptr;
    run_ = rows_ ? run : nullptr;
    fresh_ = rows_ != nullptr;
}

bool CutInPartSprite::MadeThisFrame() const {
    const CVexorDisplayManager* d = Screen() ? Screen()->Display() : nullptr;
    const uint64_t frame = d ? d->ComposedFrames() : 0;
    if (frame == rowsFrame_) return true;
    if (fresh_ || !d) {
        fresh_ = false;
        rowsFrame_ = frame;
        return true;
    }
    // No new rows since the last frame: the surface is brought to hold them, once.
    rows_->Rows(0, surface_->height, 0, surface_->width, *surface_);
    MarkSurfaceWritten(*surface_);
    rows_ = nullptr;
    return false;
}

bool CutInPartSprite::DrawsMadeRows() const {
    return rows_ && surface_ && surface_->pixels && run_->width >= surface_->width && !NeedsTargetClip();
}

template <class F>
void CutInPartSprite::ForEachRun(const VxRect& clip, F draw) const {
    // The part's rows the clip shows: the source clipped to the surface, placed as the
    // rectangle says (1:1).
    const VxRect s = IntersectRect(src_, VxRect{0, 0, surface_->width, surface_->height});
    const VxRect d{rect_.x + (s.x - src_.x), rect_.y + (s.y - src_.y), s.w, s.h};
    const VxRect c = IntersectRect(d, clip);
    if (RectEmpty(c)) return;
    const int32_t first = s.y + (c.y - d.y), last = first + c.h;
    // The run of the part's rows [y, y + n): its row 0 lies where row y does.
    const auto one = [&](int32_t y, int32_t n) {
        const int32_t x0 = s.x + (c.x - d.x);
        rows_->Rows(y, n, x0, x0 + c.w, *run_);
        const VxRect runSrc{x0, 0, c.w, n};
        const VxPoint at{c.x, c.y + (y - first)};
        draw(*run_, runSrc, at, VxRect{at.x, at.y, c.w, n});
    };
    const bool mirrored = rows_->MirroredRows();
    int32_t top = first, bottom = last;
    while (top < bottom) {
        const int32_t n = std::min(run_->height, bottom - top);
        one(top, n);
        top += n;
        if (!mirrored || top >= bottom) continue;
        const int32_t m = std::min(run_->height, bottom - top);
        one(bottom - m, m);
        bottom -= m;
    }
}

void CutInPartSprite::Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    if (!DrawsMadeRows() || !MadeThisFrame()) {
        CVexorSprite::Draw(target, clip, origin);
        return;
    }
    if (BlendsAtNoAlpha()) return;
    ForEachRun(clip, [&](const CVexorSurface& run, const VxRect& src, VxPoint at, const VxRect& part) {
        DrawOneToOne(target, part, origin, run, src, at);
    });
}

bool CutInPartSprite::DrawOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const {
    if (!surface_ || NeedsTargetClip()) return false;
    if (!DrawsMadeRows() || !MadeThisFrame()) return DrawOverOneToOne(target, under, clip, *surface_, src_, {rect_.x, rect_.y});
    // The same conditions as one pass from the surface: checked once for the whole clip.
    if (op_ != kSpriteOpAlphaBlend || colour_ != kNeutralColour || depthTest_ || depthWrite_ || RectEmpty(clip))
        return false;
    const auto inside = [&clip](const CVexorSurface& t) {
        return t.pixels && clip.x >= 0 && clip.y >= 0 && clip.x + clip.w <= t.width && clip.y + clip.h <= t.height;
    };
    if (&target == &under || &target == surface_ || &target == run_ || !inside(target) || !inside(under)) return false;
    const VxRect s = IntersectRect(src_, VxRect{0, 0, surface_->width, surface_->height});
    const VxRect d{rect_.x + (s.x - src_.x), rect_.y + (s.y - src_.y), s.w, s.h};
    if (RectEmpty(s) || !SameRect(IntersectRect(d, clip), clip)) return false;
    bool drawn = true;
    ForEachRun(clip, [&](const CVexorSurface& run, const VxRect& src, VxPoint at, const VxRect& part) {
        drawn = DrawOverOneToOne(target, under, part, run, src, at) && drawn;
    });
    return drawn;
}

}  // namespace battle::screen
