#include "battle/screen/steps/CutInPartSprite.h"

#include <algorithm>
#include <bitset>

#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/surface/Blit.h"
#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen {

// Fetches the first pixels of a row of `count` into the cache (at most the first 1 KiB; the
// kernels fetch the rest ahead of themselves).
void FetchRowStart(const uint32_t* row, int32_t count) {
    if (!row) return;
    const auto* bytes = reinterpret_cast<const char*>(row);
    const int32_t end = std::min(count, 256) * 4;
    for (int32_t k = 0; k < end; k += 64) __builtin_prefetch(bytes + k);
}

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

void CutInPartSprite::ComposeRowsOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const {
    const VxRect s = IntersectRect(src_, VxRect{0, 0, surface_->width, surface_->height});
    const VxRect d{rect_.x + (s.x - src_.x), rect_.y + (s.y - src_.y), s.w, s.h};
    const int32_t first = s.y + (clip.y - d.y), last = first + clip.h, x0 = s.x + (clip.x - d.x);
    const auto count = static_cast<std::size_t>(clip.w);
    const bool sse2 = GetSse2Flag() != 0;
    MarkSurfaceWritten(target);
    // The rows the maker leaves to Rows (at most kMarked of them noted; the rest made one by one).
    constexpr int32_t kMarked = 2048;
    std::bitset<kMarked> left;
    // Rows [y, y + n) made in the run and blended from there.
    const auto made = [&](int32_t y, int32_t n) {
        rows_->Rows(y, n, x0, x0 + clip.w, *run_);
        for (int32_t r = 0; r < n; ++r) {
            const int32_t at = clip.y + (y + r - first);
            kernels::BlendLayerRunFrom(target.PixelAt(clip.x, at), under.PixelAt(clip.x, at), run_->PixelAt(x0, r), count,
                                       alpha_, sse2);
        }
    };
    // Part row y straight over the picture under it where the maker composes it; the start of
    // the row after it (next) is fetched first.
    const auto row = [&](int32_t y, int32_t next) {
        if (next >= first && next < last) {
            rows_->FetchRow(next, x0, x0 + clip.w);
            const int32_t nextAt = clip.y + (next - first);
            FetchRowStart(under.PixelAt(clip.x, nextAt), clip.w);
            FetchRowStart(target.PixelAt(clip.x, nextAt), clip.w);
        }
        const int32_t at = clip.y + (y - first);
        if (rows_->RowOver(y, x0, x0 + clip.w, target.PixelAt(clip.x, at), under.PixelAt(clip.x, at), alpha_, sse2)) return;
        if (y - first < kMarked) left.set(static_cast<std::size_t>(y - first));
        else made(y, 1);
    };
    // Rows that read the same rows of what they are made from come one after the other.
    if (!rows_->MirroredRows()) {
        for (int32_t y = first; y < last; ++y) row(y, y + 1);
    } else {
        for (int32_t top = first, bottom = last - 1; top <= bottom; ++top, --bottom) {
            row(top, bottom != top ? bottom : -1);
            if (bottom != top) row(bottom, top + 1 < bottom - 1 ? top + 1 : -1);
        }
    }
    // The rows left, in runs of neighbouring rows.
    for (int32_t k = 0; k < std::min(clip.h, kMarked);) {
        if (!left.test(static_cast<std::size_t>(k))) {
            ++k;
            continue;
        }
        int32_t n = 1;
        while (n < run_->height && k + n < std::min(clip.h, kMarked) && left.test(static_cast<std::size_t>(k + n))) ++n;
        made(first + k, n);
        k += n;
    }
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
    if (alpha_ != 0 && rows_->ComposesOver()) {
        ComposeRowsOver(target, under, clip);
        return true;
    }
    bool drawn = true;
    ForEachRun(clip, [&](const CVexorSurface& run, const VxRect& src, VxPoint at, const VxRect& part) {
        drawn = DrawOverOneToOne(target, under, part, run, src, at) && drawn;
    });
    return drawn;
}

}  // namespace battle::screen
