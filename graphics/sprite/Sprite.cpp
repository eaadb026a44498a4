#include "graphics/sprite/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "graphics/kernels/ColourFill.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/kernels/LayerRows.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/kernels/RowPrefetch.h"
#include "graphics/kernels/WeighRunAvx2.h"
#include "graphics/surface/Blit.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/Surface.h"
#include "graphics/view/View.h"

namespace {
// A negative size runs left (up) from x (y): the covered pixels are x + w + 1 .. x.
VxRect NormalisedTurnedOrClipped(const VxRect& r) {
    auto axis = [](int32_t p, int32_t s, int32_t& outP, int32_t& outS) {
        int64_t lo = p, len = s;
        if (s < 0) lo = int64_t{p} + s + 1, len = -int64_t{s};
        lo = std::clamp<int64_t>(lo, INT32_MIN, INT32_MAX);
        outP = static_cast<int32_t>(lo);
        outS = static_cast<int32_t>(std::min<int64_t>({len, int64_t{INT32_MAX} - lo, int64_t{INT32_MAX}}));
    };
    VxRect n;
    axis(r.x, r.w, n.x, n.w);
    axis(r.y, r.h, n.y, n.h);
    return n;
}
// A rectangle of sizes not below zero that ends within the coordinates is its own (most are).
inline VxRect Normalised(const VxRect& r) {
    if (r.w >= 0 && r.h >= 0 && r.x <= INT32_MAX - r.w && r.y <= INT32_MAX - r.h) return r;
    return NormalisedTurnedOrClipped(r);
}
// Rectangles far outside any display are not drawn, which keeps every sum below
// in range.
constexpr int32_t kFar = 1 << 28;
bool Sane(const VxRect& r) {
    return r.x > -kFar && r.x < kFar && r.y > -kFar && r.y < kFar && r.w > -kFar && r.w < kFar && r.h > -kFar &&
           r.h < kFar;
}
}  // namespace

CVexorSprite::CVexorSprite() = default;

CVexorSprite::~CVexorSprite() { RemoveFromScreen(); }

CView* CVexorSprite::ParentView() const { return static_cast<CView*>(parentView_); }

VxRect CVexorSprite::CoveredRect() const { return Normalised(rect_); }

void CVexorSprite::MarkCovered() const {
    if (screen_ && IsVisible()) screen_->InvalidateBy(*this, CoveredRect());
}

void CVexorSprite::MarkSeen() const {
    if (!screen_ || !IsVisible()) return;
    if (CVexorDisplayManager* d = screen_->Display()) d->InvalidateSeenPart(*this, CoveredRect());
    else MarkCovered();
}

void CVexorSprite::Invalidate() const { MarkCovered(); }

void CVexorSprite::MoveUnmarked(const VxRect& rect) {
    rect_ = rect;
    // The display takes the sprite's place again at its next frame.
    if (CVexorDisplayManager* d = screen_ ? screen_->Display() : nullptr) d->NoteSpriteChanged(*this);
}

// ---- virtual slots -----------------------------------------------------------

void CVexorSprite::SetParent(CField* parentView) { parentView_ = parentView; }

void CVexorSprite::SetRect(const VxRect& rect) {
    if (SameRect(rect, rect_)) return;
    MarkCovered();
    rect_ = rect;
    MarkCovered();
}

void CVexorSprite::Resize(int32_t w, int32_t h) {
    MarkCovered();
    src_.w = w;
    src_.h = h;
    rect_.w = w;
    rect_.h = h;
    MarkCovered();
}

void CVexorSprite::SetVisible(bool on) {
    const uint32_t f = on ? (flags_ | kSpriteVisible) : (flags_ & ~kSpriteVisible);
    if (f == flags_) return;
    MarkCovered();
    flags_ = f;
    MarkCovered();
}

void CVexorSprite::SetHiddenWithParent(bool hidden) {
    const uint32_t f = hidden ? (flags_ | kSpriteHiddenWithParent) : (flags_ & ~kSpriteHiddenWithParent);
    if (f == flags_) return;
    MarkCovered();
    flags_ = f;
    MarkCovered();
}

void CVexorSprite::SetAlpha(uint8_t alpha) {
    if (alpha == alpha_) return;
    alpha_ = alpha;
    MarkSeen();
}

bool CVexorSprite::NeedsTargetClip() const {
    return src_.w != rect_.w || src_.h != rect_.h || rect_.w < 0 || rect_.h < 0 || src_.w < 0 || src_.h < 0;
}

void CVexorSprite::Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    if (!surface_ || !surface_->pixels || !Sane(src_) || !Sane(rect_)) return;
    // At global alpha 0 a blend weighs every pixel 0 and changes nothing (a fade's first
    // frame): it is not run.
    if (BlendsAtNoAlpha()) return;
    if (RectEmpty(Normalised(src_)) || RectEmpty(Normalised(rect_))) return;
    if (!NeedsTargetClip()) {
        // 1:1: clip exactly, to the clip rectangle and to the source surface.
        DrawOneToOne(target, clip, origin, *surface_, src_, {rect_.x, rect_.y});
        return;
    }
    const VxRect bounds{0, 0, surface_->width, surface_->height};
    if (!RectsOverlap(CoveredRect(), clip)) return;
    const BlitRect src{src_.x, src_.y, src_.w, src_.h};
    const BlitRect dst{rect_.x - origin.x, rect_.y - origin.y, rect_.w, rect_.h};
    const VxRect ns = Normalised(src_);
    if (!SameRect(IntersectRect(ns, bounds), ns)) return;  // would read outside the source
    ::ScaleMode mode = ::ScaleMode::OneToOne;
    if (std::abs(src_.w) != std::abs(rect_.w) || std::abs(src_.h) != std::abs(rect_.h))
        mode = scaleMode_ == 2 ? ::ScaleMode::Nearest : ::ScaleMode::Bilinear;
    BlitParams p;
    InitBlitParams(p, surface_, src, dst, alpha_, colour_, mode, static_cast<BlitOp>(op_));
    p.depth = depth_;
    p.depthTest = depthTest_ ? 1 : 0;
    p.depthWrite = depthWrite_ ? 1 : 0;
    DispatchBlit(p, &target);
}

void CVexorSprite::DrawOneToOne(CVexorSurface& target, const VxRect& clip, VxPoint origin, const CVexorSurface& source,
                                const VxRect& src, VxPoint at) const {
    const VxRect bounds{0, 0, source.width, source.height};
    const VxRect s = IntersectRect(src, bounds);
    const VxRect d{at.x + (s.x - src.x), at.y + (s.y - src.y), s.w, s.h};
    const VxRect c = IntersectRect(d, clip);
    if (RectEmpty(c)) return;
    const BlitRect from{s.x + (c.x - d.x), s.y + (c.y - d.y), c.w, c.h};
    const BlitRect to{c.x - origin.x, c.y - origin.y, c.w, c.h};
    // A per-pixel alpha blend without depth from another surface into rows wholly inside the
    // target: the two forms below take it in one call.
    const bool plainBlend = op_ == kSpriteOpAlphaBlend && alpha_ != 0 && !depthTest_ && !depthWrite_ && target.pixels &&
                            source.pixels && &target != &source && to.x >= 0 && to.y >= 0 &&
                            to.x + to.w <= target.width && to.y + to.h <= target.height;
    // At the neutral colour (a window's picture): the blend kernels' arithmetic run row by row in
    // place, in the widest form the processor has, the words the dispatcher's kernel writes (as
    // DrawOverOneToOne's).
    if (plainBlend && colour_ == kNeutralColour) {
        const bool sse2 = GetSse2Flag() != 0;
        uint32_t* out = target.PixelAt(to.x, to.y);
        BlendRows(out, target.pitch, out, target.pitch, source, from.x, from.y, static_cast<std::size_t>(to.w), to.h, sse2);
        MarkSurfaceWritten(target);
        return;
    }
    // The same blend in a colour (a figure or a flyer tinted, a shading band) in one call where
    // the processor has AVX-512, the words of the dispatcher's SSE2 kernel.
    if (plainBlend && GetSse2Flag() != 0 &&
        kernels::WeighRowsAvx512(target.PixelAt(to.x, to.y), target.pitch, source.PixelAt(from.x, from.y), source.pitch,
                                 to.w, to.h, alpha_ != 255, alpha_, colour_ != kNeutralColour, colour_)) {
        MarkSurfaceWritten(target);
        return;
    }
    BlitParams p;
    InitBlitParams(p, const_cast<CVexorSurface*>(&source), from, to, alpha_, colour_, ::ScaleMode::OneToOne,
                   static_cast<BlitOp>(op_));
    p.depth = depth_;
    p.depthTest = depthTest_ ? 1 : 0;
    p.depthWrite = depthWrite_ ? 1 : 0;
    DispatchBlit(p, &target);
}

bool CVexorSprite::DrawsUniformOver(const VxRect&, uint32_t, uint32_t&) const { return false; }

bool CVexorSprite::DrawOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const {
    // Only this kind's own Draw is known here: a kind of its own draws as it does.
    if (typeid(*this) != typeid(CVexorSprite)) return false;
    if (!surface_ || !Sane(src_) || !Sane(rect_) || NeedsTargetClip()) return false;
    return DrawOverOneToOne(target, under, clip, *surface_, src_, {rect_.x, rect_.y});
}

bool CVexorSprite::DrawOverOneToOne(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip,
                                    const CVexorSurface& source, const VxRect& src, VxPoint at) const {
    if (!source.pixels) return false;
    if (op_ != kSpriteOpAlphaBlend || depthTest_ || depthWrite_) return false;
    // In a colour Draw takes the weighing kernel where the processor has AVX-512 and the
    // dispatcher's kernel elsewhere: only the first has a form that reads another block.
    const bool sse2 = GetSse2Flag() != 0;
    if (colour_ != kNeutralColour && !sse2) return false;
    const auto inside = [&clip](const CVexorSurface& t) {
        return t.pixels && clip.x >= 0 && clip.y >= 0 && clip.x + clip.w <= t.width && clip.y + clip.h <= t.height;
    };
    if (RectEmpty(clip) || &target == &under || &target == &source || !inside(target) || !inside(under)) return false;
    // What Draw blends: the source clipped to its surface, placed as the rectangle says.
    const VxRect s = IntersectRect(src, VxRect{0, 0, source.width, source.height});
    const VxRect d{at.x + (s.x - src.x), at.y + (s.y - src.y), s.w, s.h};
    if (RectEmpty(s) || !SameRect(IntersectRect(d, clip), clip)) return false;
    const auto count = static_cast<std::size_t>(clip.w);
    if (alpha_ == 0) {
        // Draw blends nothing at alpha 0.
        MarkSurfaceWritten(target);
        for (int32_t y = clip.y; y < clip.y + clip.h; ++y)
            std::memcpy(target.PixelAt(clip.x, y), under.PixelAt(clip.x, y), count * sizeof(uint32_t));
        return true;
    }
    const uint32_t* from = source.PixelAt(s.x + (clip.x - d.x), s.y + (clip.y - d.y));
    if (colour_ != kNeutralColour) {
        // DrawOneToOne's weighing of a tinted figure, flyer or band, read over the under picture.
        if (!kernels::WeighRowsOverAvx512(target.PixelAt(clip.x, clip.y), target.pitch, under.PixelAt(clip.x, clip.y),
                                          under.pitch, from, source.pitch, clip.w, clip.h, alpha_ != 255, alpha_, true,
                                          colour_))
            return false;
        MarkSurfaceWritten(target);
        return true;
    }
    MarkSurfaceWritten(target);
    // The arithmetic of the blend kernels the dispatcher runs now.
    BlendRows(target.PixelAt(clip.x, clip.y), target.pitch, under.PixelAt(clip.x, clip.y), under.pitch, source,
              s.x + (clip.x - d.x), s.y + (clip.y - d.y), count, clip.h, sse2);
    return true;
}

void CVexorSprite::BlendRows(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                             const CVexorSurface& source, int32_t x, int32_t y, std::size_t count, int32_t rows,
                             bool sse2) const {
    const uint32_t* layer = source.PixelAt(x, y);
    // A source whose rows are known (a picture prepared once and only read since): a band of
    // one word a row is blended from those words, any other only where its rows have ink, and a
    // picture of one colour from its alpha bytes there (a byte a pixel read instead of a word).
    if (const SurfaceRowFacts* facts = source.RowFacts()) {
        const auto row = static_cast<std::size_t>(y);
        const int32_t* begin = facts->inkBegin.data() + row;
        const int32_t* end = facts->inkEnd.data() + row;
        if (facts->uniform)
            kernels::BlendLayerRowWordsFrom(out, outPitch, under, underPitch, facts->words.data() + row, count, rows, alpha_,
                                            sse2);
        else if (!facts->oneColour ||
                 !kernels::BlendLayerRowSpansOfColourFromAvx512(
                     out, outPitch, under, underPitch, facts->alphas.data() + static_cast<std::ptrdiff_t>(y) * facts->alphaPitch + x,
                     facts->alphaPitch, facts->colour, count, rows, alpha_, sse2, begin, end, x))
            kernels::BlendLayerRowSpansFrom(out, outPitch, under, underPitch, layer, source.pitch, count, rows, alpha_, sse2,
                                            begin, end, x);
        return;
    }
    kernels::BlendLayerRowsFrom(out, outPitch, under, underPitch, layer, source.pitch, count, rows, alpha_, sse2);
}

bool CVexorSprite::OverwritesRect(const VxRect& r) const {
    if (!surface_ || !surface_->pixels || !Sane(src_) || !Sane(rect_) || NeedsTargetClip()) return false;
    if (op_ != kSpriteOpCopy || alpha_ != 255 || colour_ != kNeutralColour || depthTest_) return false;
    if (RectEmpty(r)) return false;
    // What Draw copies: the source clipped to its surface, placed as the rectangle says.
    const VxRect s = IntersectRect(src_, VxRect{0, 0, surface_->width, surface_->height});
    if (RectEmpty(s)) return false;
    const VxRect d{rect_.x + (s.x - src_.x), rect_.y + (s.y - src_.y), s.w, s.h};
    return SameRect(IntersectRect(d, r), r);
}

bool CVexorSprite::IsOpaqueAt(VxPoint p) const {
    if (!surface_ || !surface_->pixels || !Sane(src_) || !Sane(rect_)) return false;
    const VxRect d = CoveredRect();
    if (!RectHoldsPixel(d, p) || src_.w == 0 || src_.h == 0) return false;
    // Map the point into the source, mirroring where a size is negative.
    int64_t fx = (int64_t{p.x} - d.x) * std::abs(src_.w) / d.w;
    int64_t fy = (int64_t{p.y} - d.y) * std::abs(src_.h) / d.h;
    if ((src_.w < 0) != (rect_.w < 0)) fx = std::abs(src_.w) - 1 - fx;
    if ((src_.h < 0) != (rect_.h < 0)) fy = std::abs(src_.h) - 1 - fy;
    const VxRect ns = Normalised(src_);
    const int64_t sx = ns.x + fx, sy = ns.y + fy;
    if (sx < 0 || sy < 0 || sx >= surface_->width || sy >= surface_->height) return false;
    const uint32_t* px = surface_->PixelAt(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
    return px && (*px >> 24) != 0;
}

// ---- set-up ------------------------------------------------------------------

void CVexorSprite::Reset() {
    RemoveFromScreen();
    alpha_ = 255;
    colour_ = kNeutralColour;
    op_ = kSpriteOpReset;
    depth_ = 0;
    depthTest_ = depthWrite_ = false;
    flags_ = 0;
    surface_ = nullptr;
    src_ = {};
}

bool CVexorSprite::Create(CVexorSurface* surface, int32_t priority, CView* parent, int32_t op) {
    if (!surface) return false;
    Bind(priority, {rect_.x, rect_.y, surface->width, surface->height}, parent, op);
    surface_ = surface;
    src_ = {0, 0, surface->width, surface->height};
    return true;
}

void CVexorSprite::Bind(int32_t priority, const VxRect& rect, CView* parent, int32_t op) {
    RemoveFromScreen();
    priority_ = priority;
    parentView_ = parent;
    rect_ = rect;
    alpha_ = 255;
    colour_ = kNeutralColour;
    op_ = op;
    flags_ |= kSpriteVisible;
}

void CVexorSprite::SetSurface(CVexorSurface* surface) {
    if (surface == surface_) return;
    surface_ = surface;
    MarkCovered();
}

void CVexorSprite::SetSourceRect(const VxRect& src) {
    if (SameRect(src, src_)) return;
    src_ = src;
    MarkCovered();
}

// ---- screen membership -------------------------------------------------------

bool CVexorSprite::AddToCurrentScreen() {
    CVexorDisplayManager* d = GetDisplayManager();
    return d && AddToScreen(d->CurrentScreen());
}

bool CVexorSprite::AddToScreen(CVexorSpriteScreen* screen) {
    if (!screen) return false;
    if (screen_ == screen) return true;
    RemoveFromScreen();
    screen->Insert(this);
    MarkCovered();
    return true;
}

bool CVexorSprite::AddToScreenAfter(CVexorSpriteScreen* screen, const CVexorSprite* hint) {
    if (!screen) return false;
    if (screen_ == screen) return true;
    RemoveFromScreen();
    screen->InsertAfter(this, hint);
    MarkCovered();
    return true;
}

void CVexorSprite::RemoveFromScreen() {
    if (!screen_) return;
    MarkCovered();
    screen_->Remove(this);
}

void CVexorSprite::ReinsertIntoScreen() {
    if (!screen_) return;
    CVexorSpriteScreen* s = screen_;
    s->Remove(this);
    s->Insert(this);
    MarkCovered();
}

void CVexorSprite::SetPriority(int32_t priority) {
    if (priority == priority_) return;
    priority_ = priority;
    ReinsertIntoScreen();
}

void CVexorSprite::SetColour(uint32_t colour) {
    if (colour == colour_) return;
    colour_ = colour;
    MarkSeen();
}

void CVexorSprite::SetOperator(int32_t op) {
    if (op == op_) return;
    op_ = op;
    MarkCovered();
}

void CVexorSprite::SetDepth(uint32_t depth, bool test, bool write) {
    if (depth == depth_ && test == depthTest_ && write == depthWrite_) return;
    depth_ = depth;
    depthTest_ = test;
    depthWrite_ = write;
    MarkCovered();
}

void CVexorSprite::SetScaleMode(int32_t mode) {
    if (mode == scaleMode_) return;
    scaleMode_ = mode;
    MarkCovered();
}

// ---- colour sprite -----------------------------------------------------------

void CVexorColourSprite::SetFillColour(uint32_t argb) {
    if (argb == fill_) return;
    fill_ = argb;
    MarkSeen();
}

uint32_t CVexorColourSprite::FillWord() const {
    const uint32_t a = ((fill_ >> 24) * alpha_ + 127) / 255;
    return (fill_ & 0x00FFFFFFu) | (a << 24);
}

void CVexorColourSprite::Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    const VxRect c = IntersectRect(CoveredRect(), clip);
    if (RectEmpty(c)) return;
    const uint32_t word = FillWord();
    if ((word >> 24) == 0) return;
    const BlitRect r{c.x - origin.x, c.y - origin.y, c.w, c.h};
    target.FillRect(r, word, FillMode(word));
}

bool CVexorColourSprite::DrawOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const {
    if (RectEmpty(clip) || !SameRect(IntersectRect(CoveredRect(), clip), clip)) return false;
    const auto inside = [&clip](const CVexorSurface& s) {
        return s.pixels && clip.x >= 0 && clip.y >= 0 && clip.x + clip.w <= s.width && clip.y + clip.h <= s.height;
    };
    if (&target == &under || !inside(target) || !inside(under)) return false;
    const uint32_t word = FillWord();
    if ((word >> 24) != 0 && FillMode(word) == 0) {
        target.FillRect({clip.x, clip.y, clip.w, clip.h}, word, 0);
        return true;
    }
    MarkSurfaceWritten(target);
    WriteOverRows(target.pixels + static_cast<std::size_t>(clip.y) * static_cast<std::size_t>(target.pitch) +
                      static_cast<std::size_t>(clip.x),
                  static_cast<std::size_t>(target.pitch), under, clip, word);
    return true;
}

void CVexorColourSprite::WriteOverRows(uint32_t* rows, std::size_t pitch, const CVexorSurface& under,
                                       const VxRect& clip, uint32_t word) {
    const auto count = static_cast<std::size_t>(clip.w);
    const uint32_t a = word >> 24;
    for (int32_t y = 0; y < clip.h; ++y) {
        uint32_t* out = rows + static_cast<std::size_t>(y) * pitch;
        const uint32_t* from = under.pixels + static_cast<std::size_t>(clip.y + y) * static_cast<std::size_t>(under.pitch) +
                               static_cast<std::size_t>(clip.x);
        kernels::PrefetchRowAhead(from, under.pitch, y, clip.h, count);
        if (a == 0)
            std::memcpy(out, from, count * sizeof(uint32_t));
        else if (FillMode(word) == 0)
            std::fill_n(out, count, word);
        else
            kernels::FillBlendRunFrom(out, from, count, word);
    }
}

bool CVexorColourSprite::DrawsUniformOver(const VxRect& r, uint32_t under, uint32_t& out) const {
    if (RectEmpty(r) || !SameRect(IntersectRect(CoveredRect(), r), r)) return false;
    const uint32_t word = FillWord();
    const uint32_t a = word >> 24;
    // What FillRect leaves in each pixel: nothing drawn, the word itself, or the blend.
    out = a == 0 ? under : FillMode(word) == 0 ? word : kernels::BlendPixel(word, under, a);
    return true;
}

bool CVexorColourSprite::IsOpaqueAt(VxPoint p) const {
    return RectHoldsPixel(CoveredRect(), p) && (fill_ >> 24) != 0 && alpha_ != 0;
}
