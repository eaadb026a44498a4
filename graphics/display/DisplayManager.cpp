#include "graphics/display/DisplayManager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <typeinfo>

#include "engine/MemoryAllocator.h"
#include "graphics/kernels/RowPrefetch.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/Surface.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {
CVexorDisplayManager* g_display = nullptr;
// Depth value of an empty back buffer: the farthest depth, so every test passes.
constexpr uint32_t kFarDepth = 0x00FFFFFFu;
// The four pieces of r around `inner` (a part of r): above, below, left and right of it; some
// may be empty.
std::array<VxRect, 4> PiecesAround(const VxRect& r, const VxRect& inner) {
    return {VxRect{r.x, r.y, r.w, inner.y - r.y},
            VxRect{r.x, inner.y + inner.h, r.w, r.y + r.h - (inner.y + inner.h)},
            VxRect{r.x, inner.y, inner.x - r.x, inner.h},
            VxRect{inner.x + inner.w, inner.y, r.x + r.w - (inner.x + inner.w), inner.h}};
}
// Copies a w x h block of one plane of words (the pixels or the depth) from (sx, sy) of one
// surface to (dx, dy) of another.
void CopyPlaneRows(uint32_t* CVexorSurface::*plane, CVexorSurface& to, int32_t dx, int32_t dy, const CVexorSurface& from,
                   int32_t sx, int32_t sy, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = from.*plane + static_cast<size_t>(sy + y) * static_cast<size_t>(from.pitch) + static_cast<size_t>(sx);
        kernels::PrefetchRowAhead(row, from.pitch, y, h, static_cast<size_t>(w));
        std::memcpy(to.*plane + static_cast<size_t>(dy + y) * static_cast<size_t>(to.pitch) + static_cast<size_t>(dx), row,
                    static_cast<size_t>(w) * sizeof(uint32_t));
    }
}
void CopyPixelRows(CVexorSurface& to, int32_t dx, int32_t dy, const CVexorSurface& from, int32_t sx, int32_t sy, int32_t w,
                   int32_t h) {
    CopyPlaneRows(&CVexorSurface::pixels, to, dx, dy, from, sx, sy, w, h);
}
// The same for the depth words (both surfaces' deferred fills settled first where the copy
// reads and writes: those elsewhere stay deferred).
void CopyDepthRows(CVexorSurface& to, int32_t dx, int32_t dy, CVexorSurface& from, int32_t sx, int32_t sy, int32_t w,
                   int32_t h) {
    from.SettleDepthWithin({sx, sy, w, h});
    to.DropDeferredDepthWithin({dx, dy, w, h});  // written over whole
    to.SettleDepthWithin({dx, dy, w, h});
    CopyPlaneRows(&CVexorSurface::depthPlane, to, dx, dy, from, sx, sy, w, h);
}
// The area of r that the parts cover, each pixel counted once. The work lists are the caller's,
// kept from call to call.
int64_t AreaCovered(const VxRect& r, const std::vector<VxRect>& parts, std::vector<VxRect>& in, std::vector<int32_t>& xs,
                    std::vector<std::pair<int32_t, int32_t>>& rows) {
    in.clear();
    for (const VxRect& p : parts) {
        const VxRect o = IntersectRect(p, r);
        if (!RectEmpty(o)) in.push_back(o);
    }
    if (in.size() <= 1) return in.empty() ? 0 : RectArea(in[0]);
    // Column by column between the parts' left and right edges, the rows the parts hold there.
    xs.clear();
    for (const VxRect& o : in) {
        xs.push_back(o.x);
        xs.push_back(o.x + o.w);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    int64_t area = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        rows.clear();
        for (const VxRect& o : in)
            if (o.x <= xs[i] && o.x + o.w >= xs[i + 1]) rows.emplace_back(o.y, o.y + o.h);
        std::sort(rows.begin(), rows.end());
        int64_t held = 0;
        int32_t top = 0, bottom = 0;
        for (const auto& [y0, y1] : rows) {
            if (y0 > bottom) {
                held += bottom - top;
                top = y0;
                bottom = y1;
            } else {
                bottom = std::max(bottom, y1);
            }
        }
        held += bottom - top;
        area += held * (xs[i + 1] - xs[i]);
    }
    return area;
}
// Changed rectangles that cover this share of the display or more are drawn as the whole
// display. Left higher than a present alone would ask: around a picture that fills most of
// the display (drawn by pieces beside it) a fade is cheaper drawn where it changed.
constexpr double kWholeScreenShare = 0.7;
}  // namespace

CVexorDisplayManager* GetDisplayManager() { return g_display; }
void SetDisplayManager(CVexorDisplayManager* display) { g_display = display; }

CVexorDisplayManager::CVexorDisplayManager(int32_t width, int32_t height, zngl::IMemoryAllocator* allocator)
    : allocator_(allocator), width_(width), height_(height) {
    timeOrigin_ = platform::NowMs();
    screens_[0] = std::make_unique<CVexorSpriteScreen>(this, width, height);
    dirty_.SetBounds(Bounds());
    MakeBuffers();
    dirty_.AddAll();
    touches_.reserve(kMaxSpriteTouches);
    underTouches_.reserve(kUnderTouchesAtMost);
    underSeen_.reserve(kUnderSeenAtMost);
    underSeenNow_.reserve(kUnderSeenAtMost);
}

CVexorDisplayManager::~CVexorDisplayManager() {
    for (auto& s : screens_) s.reset();
    DeleteSurface(underDim_);
    for (UnderPicture& u : under_) DeleteSurface(u.surface);
    DeleteSurface(kept_);
    DeleteSurface(scratch_);
    DeleteSurface(keptScratch_);
    DeleteSurface(back_);
    if (g_display == this) g_display = nullptr;
}

bool CVexorDisplayManager::MakeBuffers() {
    if (!allocator_ || width_ <= 0 || height_ <= 0) return false;
    if (!back_) back_ = NewSurface(allocator_);
    // No depth pass here: every new buffer is wholly dirty (constructor and
    // Resize), and composing a rectangle sets its depth before any sprite reads it.
    return back_ && back_->CreateBuffer(allocator_, width_, height_, true);
}

bool CVexorDisplayManager::Ok() const { return back_ && back_->pixels && back_->depthPlane && screens_[0]; }

bool CVexorDisplayManager::Resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    for (auto& s : screens_)
        if (s) s->Resize(width, height);
    dirty_.Clear();
    dirty_.SetBounds(Bounds());
    dirty_.AddAll();
    touchedAll_ = true;
    underDimValid_ = false;
    keptValid_ = false;
    underTouchedAll_ = true;
    // The buffer is made again and composed whole: nothing of it is left stale.
    stale_.clear();
    return MakeBuffers();
}

// ---- views -------------------------------------------------------------------

void CVexorDisplayManager::SetHoveredView(CView* v) {
    if (v == hovered_) return;
    CView* old = hovered_;
    hovered_ = v;
    if (old) old->OnMouseLeave();
    if (v && hovered_ == v) v->OnMouseEnter();
}

void CVexorDisplayManager::ForgetView(const CView* v) {
    if (!v) return;
    if (top_ == v) top_ = nullptr;
    if (active_ == v) active_ = nullptr;
    if (drag_ == v) drag_ = nullptr;
    if (pressed_ == v) pressed_ = nullptr;
    if (focused_ == v) focused_ = nullptr;
    if (hovered_ == v) hovered_ = nullptr;
    modal_.Forget(v);
    timers_.StopAll(v);
}

bool CVexorDisplayManager::PushModalView(CView* v) {
    const bool recorded = modal_.Push(v);
    if (v) v->AttachSprites();
    return recorded;
}

void CVexorDisplayManager::RemoveModalView(CView* v) {
    if (!v) return;
    modal_.Remove(v);
    v->DetachSprites();
}

// ---- timers and clock --------------------------------------------------------

uint32_t CVexorDisplayManager::Now() const { return platform::NowMs() - timeOrigin_; }

bool CVexorDisplayManager::SetViewTimer(CView* owner, uint32_t id, uint32_t intervalMs) {
    return timers_.Set(owner, id, intervalMs, Now());
}

void CVexorDisplayManager::StopViewTimer(uint32_t id, const CView* owner) { timers_.Stop(id, owner); }

ViewTimerEntry* CVexorDisplayManager::FindDisplayViewEntry(uint32_t id, const CView* owner) {
    return timers_.Find(id, owner);
}

void CVexorDisplayManager::RunViewTimers() { timers_.Run(Now()); }

// ---- sprite screens ----------------------------------------------------------

CVexorSpriteScreen* CVexorDisplayManager::CurrentScreen() const {
    for (int i = kMaxExtraScreens; i >= 0; --i)
        if (screens_[static_cast<size_t>(i)]) return screens_[static_cast<size_t>(i)].get();
    return nullptr;
}

CVexorSpriteScreen* CVexorDisplayManager::Screen(int i) const {
    return (i >= 0 && i <= kMaxExtraScreens) ? screens_[static_cast<size_t>(i)].get() : nullptr;
}

int CVexorDisplayManager::ScreenCount() const {
    int n = 0;
    for (const auto& s : screens_) n += s != nullptr;
    return n;
}

bool CVexorDisplayManager::PushSpriteScreen() {
    const int n = ScreenCount();
    if (n > kMaxExtraScreens) return false;
    screens_[static_cast<size_t>(n)] = std::make_unique<CVexorSpriteScreen>(this, width_, height_);
    modal_.Set(nullptr);
    return true;
}

bool CVexorDisplayManager::PopSpriteScreen() {
    const int n = ScreenCount();
    if (n <= 1) return false;
    if (keepScreen_ == screens_[static_cast<size_t>(n - 1)].get()) KeepPictureBelow(nullptr, 0);
    screens_[static_cast<size_t>(n - 1)].reset();
    modal_.RestoreFromStack();
    InvalidateAll();
    return true;
}

void CVexorDisplayManager::UpdateScreenEffects() {
    const uint32_t now = Now();
    for (auto& s : screens_)
        if (s) s->UpdateEffects(now);
}

// ---- drawing -----------------------------------------------------------------

void CVexorDisplayManager::InvalidateSeenPart(const CVexorSprite& sprite, const VxRect& r) {
    NoteSpriteChanged(sprite);
    NoteUnderSpriteTouch(sprite, r);
    if (!DrawnAfterDimming(sprite)) underDimValid_ = false;
    if (!DrawnAboveKept(sprite)) TouchUnderKept(r);  // the kept picture holds the whole of r
    // A small sprite is marked whole: composing a few pixels that a sprite above may
    // hide costs less than looking through every sprite drawn after it (a battle's
    // figures change their tint hundreds at a time).
    if (RectArea(r) <= kSeenPartMinArea) {
        dirty_.Add(r);
        return;
    }
    // The sprites drawn after it: the rest of its screen, then the screens above.
    VxRect hidden{};
    bool after = false;
    for (const auto& screen : screens_) {
        if (!screen) continue;
        const CVexorSprite* s = screen->First();
        if (!after) {
            if (sprite.Screen() != screen.get()) continue;
            s = sprite.NextInScreen();
            after = true;
        }
        for (; s; s = s->NextInScreen()) {
            if (!s->IsVisible()) continue;
            const VxRect o = IntersectRect(s->CoveredRect(), r);
            if (RectEmpty(o) || RectArea(o) <= RectArea(hidden) || !s->OverwritesRect(o)) continue;
            hidden = o;
        }
    }
    if (RectEmpty(hidden)) {
        dirty_.Add(r);
        return;
    }
    for (const VxRect& piece : PiecesAround(r, hidden))
        if (!RectEmpty(piece)) dirty_.Add(piece);
}

// A surface shown by a sprite carries kSurfaceShown set once the display has
// shown its contents; every blit into it clears the bit (DispatchBlit), so a
// clear bit means the surface changed since it was last shown.
void CVexorDisplayManager::NoteSpriteChanged(const CVexorSprite& sprite) {
    if (touchedAll_) return;
    if (touches_.size() >= kMaxSpriteTouches) {
        touchedAll_ = true;
        touches_.clear();
        return;
    }
    touches_.push_back({sprite.Screen(), sprite.frameIndex_, &sprite});
}

void CVexorDisplayManager::TakeFrameSprites() {
    const auto take = [](SpriteEntry& e) {
        const CVexorSprite* s = e.sprite;
        // A plain sprite that draws nothing (faded out to alpha 0) is left out of the frame's
        // passes like a hidden one: its change of alpha or operator names it, so it is taken
        // again when it shows.
        e.visible = s->IsVisible() && !(e.plain && s->BlendsAtNoAlpha());
        if (!e.visible) return;
        e.covered = s->CoveredRect();
        e.needsClip = s->NeedsTargetClip();
        e.surface = s->ContentSurface();
        e.writesDepth = s->WritesDepth();
        e.testsDepth = s->TestsDepth();
    };
    unshownSlots_.clear();
    unshownListed_ = false;
    // A change that named no sprite, or another set of screens: every entry is taken again.
    bool takeAll = touchedAll_;
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (frameScreens_[i] == screens_[i].get()) continue;
        frameScreens_[i] = screens_[i].get();
        takeAll = true;
        underOrderChanged_ = true;
    }
    // The list is laid out again when it was taken whole or a screen's list or a sprite's
    // visibility changed.
    bool layOut = takeAll;
    std::array<bool, 1 + kMaxExtraScreens> relisted{};
    // The entries taken again this frame; a surface not shown yet marks the sprite's place.
    const auto check = [this](const SpriteEntry& e) {
        if (e.visible && e.surface && !(e.surface->flags & kSurfaceShown)) dirty_.Add(e.covered);
    };
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        const CVexorSpriteScreen* screen = screens_[i].get();
        if (!screen) continue;
        ScreenOrder& order = orders_[i];
        const bool listChanged = order.version != screen->OrderVersion();
        if (listChanged) {
            order.entries.clear();
            order.ownKinds.clear();
            for (const CVexorSprite* s = screen->First(); s; s = s->NextInScreen()) {
                const auto index = static_cast<uint32_t>(order.entries.size());
                s->frameIndex_ = static_cast<int32_t>(index);
                const bool plain = typeid(*s) == typeid(CVexorSprite);
                if (!plain) order.ownKinds.push_back(index);
                order.entries.push_back({s, {}, nullptr, false, false, false, false, plain, 0});
            }
            order.version = screen->OrderVersion();
            relisted[i] = true;
            underOrderChanged_ = true;
            layOut = true;
        }
    }
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        const CVexorSpriteScreen* screen = screens_[i].get();
        if (!screen) continue;
        std::vector<SpriteEntry>& entries = orders_[i].entries;
        const std::size_t n = entries.size();
        if (takeAll || relisted[i]) {
            for (std::size_t k = 0; k < n; ++k) {
                // The sprites lie apart in memory: the ones a little ahead are fetched meanwhile.
                constexpr std::size_t kAhead = 24;
                if (k + kAhead < n) __builtin_prefetch(entries[k + kAhead].sprite);
                take(entries[k]);
            }
            continue;
        }
        // An entry taken again keeps its frame sprite while it stays visible (the list keeps
        // its order); one shown or hidden lays the list out again.
        const auto retake = [&](SpriteEntry& e) {
            const SpriteEntry before = e;
            take(e);
            // A kind of its own may change its place, surface or visibility without a word: the
            // pictures under changing sprites learn of it as of a marked change.
            if (before.visible != e.visible || before.surface != e.surface || !SameRect(before.covered, e.covered)) {
                const auto index = static_cast<int32_t>(&e - entries.data());
                if (before.visible) NoteUnderTouch(screen, index, before.covered);
                if (e.visible) NoteUnderTouch(screen, index, e.covered);
            }
            if (before.visible != e.visible) {
                layOut = true;
                return;
            }
            if (!e.visible || layOut) return;
            check(e);
            if (before.surface == e.surface && SameRect(before.covered, e.covered) && before.needsClip == e.needsClip &&
                before.writesDepth == e.writesDepth && before.testsDepth == e.testsDepth)
                return;
            FrameSprite& f = frameSprites_[e.slot];
            frameClippers_ += (e.needsClip ? 1 : 0) - (f.needsClip ? 1 : 0);
            frameDepthWriters_ += (e.writesDepth ? 1 : 0) - (f.writesDepth ? 1 : 0);
            f.covered = e.covered;
            f.needsClip = e.needsClip;
            f.surface = e.surface;
            f.writesDepth = e.writesDepth;
            f.testsDepth = e.testsDepth;
            NoteFrameSpriteChanged(e.slot);
        };
        for (const SpriteTouch& t : touches_)
            if (t.screen == screen && t.index >= 0 && static_cast<std::size_t>(t.index) < n &&
                entries[static_cast<std::size_t>(t.index)].sprite == t.sprite)
                retake(entries[static_cast<std::size_t>(t.index)]);
        // The sprites of their own kinds shown at the last frame (a hidden one is shown only
        // through a change that names it). They lie apart in memory: the ones a little ahead
        // are fetched meanwhile.
        const std::vector<uint32_t>& own = orders_[i].ownShown;
        for (std::size_t j = 0; j < own.size(); ++j) {
            constexpr std::size_t kAhead = 16;
            if (j + kAhead < own.size()) __builtin_prefetch(entries[own[j + kAhead]].sprite);
            retake(entries[own[j]]);
        }
    }
    touches_.clear();
    touchedAll_ = false;
    if (layOut) {
        LayOutFrameSprites();
        unshownListed_ = true;
    } else if (!FrameSurfacesAsShown()) {
        // A shown surface was written since: every sprite's is looked at.
        for (std::size_t i = 0; i < frameSprites_.size(); ++i)
            if (const FrameSprite& f = frameSprites_[i]; f.surface && !(f.surface->flags & kSurfaceShown)) {
                dirty_.Add(f.covered);
                unshownSlots_.push_back(static_cast<uint32_t>(i));
            }
        unshownListed_ = true;
    }
    unshownWrites_ = ShownSurfaceWrites();
    frameNeedsClip_ = frameClippers_ > 0;
}

void CVexorDisplayManager::LayOutFrameSprites() {
    frameSprites_.clear();
    frameChanged_.clear();
    frameLaidOut_ = true;
    frameClippers_ = frameDepthWriters_ = 0;
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (!screens_[i]) continue;
        ScreenOrder& order = orders_[i];
        order.ownShown.clear();
        for (const uint32_t k : order.ownKinds)
            if (order.entries[k].visible) order.ownShown.push_back(k);
        for (SpriteEntry& e : order.entries) {
            if (!e.visible) continue;
            e.slot = static_cast<uint32_t>(frameSprites_.size());
            frameSprites_.push_back(
                {e.sprite, e.covered, e.needsClip, e.surface, e.writesDepth, e.testsDepth, static_cast<uint8_t>(i)});
            frameClippers_ += e.needsClip ? 1 : 0;
            frameDepthWriters_ += e.writesDepth ? 1 : 0;
            if (e.surface && !(e.surface->flags & kSurfaceShown)) {
                dirty_.Add(e.covered);
                unshownSlots_.push_back(e.slot);
            }
        }
    }
}

void CVexorDisplayManager::NoteFrameSpriteChanged(uint32_t slot) {
    if (frameLaidOut_) return;  // everything is taken anew at the next drawn frame
    if (frameChanged_.size() >= kFrameChangesAtMost) {
        frameLaidOut_ = true;
        frameChanged_.clear();
        return;
    }
    frameChanged_.push_back(slot);
}

bool CVexorDisplayManager::FrameSurfacesAsShown() const {
    return !frameLaidOut_ && shownWritesValid_ && ShownSurfaceWrites() == shownWritesSeen_;
}

CVexorDisplayManager::CellSpan CVexorDisplayManager::CellsOf(const VxRect& covered) const {
    const VxRect on = IntersectRect(covered, Bounds());
    if (RectEmpty(on)) return {};  // meets no rectangle of the display
    return {on.x / kCellColumns, on.y / kBandRows, (on.x + on.w - 1) / kCellColumns, (on.y + on.h - 1) / kBandRows};
}

void CVexorDisplayManager::BandFrameSprites() {
    const int32_t columns = (width_ + kCellColumns - 1) / kCellColumns, bands = (height_ + kBandRows - 1) / kBandRows;
    const auto cell = [this](int32_t x, int32_t y) -> std::vector<uint32_t>& {
        return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cellColumns_) + static_cast<std::size_t>(x)];
    };
    pickMarks_.assign((frameSprites_.size() + 63) / 64, 0);
    const auto edges = [this](const VxRect& covered) -> SlotEdges {
        const VxRect on = IntersectRect(covered, Bounds());
        if (RectEmpty(on)) return {};
        return {on.x, on.y, on.x + on.w, on.y + on.h};
    };
    if (frameLaidOut_ || !bandsListed_ || columns != cellColumns_ || bands != cellBands_ ||
        slotCells_.size() != frameSprites_.size()) {
        cellColumns_ = columns;
        cellBands_ = bands;
        // Room for a few sprites in every cell, taken as the cells are made: a sprite moving
        // into a cell it never met takes none at a frame.
        const std::size_t made = cells_.size();
        cells_.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(bands));
        for (std::size_t c = made; c < cells_.size(); ++c) cells_[c].reserve(kCellRoom);
        for (std::vector<uint32_t>& c : cells_) c.clear();
        slotCells_.resize(frameSprites_.size());
        slotEdges_.resize(frameSprites_.size());
        for (std::size_t i = 0; i < frameSprites_.size(); ++i) {
            const CellSpan span = CellsOf(frameSprites_[i].covered);
            slotCells_[i] = span;
            slotEdges_[i] = edges(frameSprites_[i].covered);
            for (int32_t y = span.y0; y <= span.y1; ++y)
                for (int32_t x = span.x0; x <= span.x1; ++x) cell(x, y).push_back(static_cast<uint32_t>(i));
        }
        bandsListed_ = true;
        return;
    }
    // Each cell's list stays in drawing order: a sprite leaves the cells it left and comes into
    // the others at its place.
    for (const uint32_t slot : frameChanged_) {
        const CellSpan span = CellsOf(frameSprites_[slot].covered);
        slotEdges_[slot] = edges(frameSprites_[slot].covered);
        CellSpan& was = slotCells_[slot];
        if (span == was) continue;
        for (int32_t y = was.y0; y <= was.y1; ++y)
            for (int32_t x = was.x0; x <= was.x1; ++x) {
                if (span.Holds(x, y)) continue;
                std::vector<uint32_t>& c = cell(x, y);
                const auto at = std::lower_bound(c.begin(), c.end(), slot);
                if (at != c.end() && *at == slot) c.erase(at);
            }
        for (int32_t y = span.y0; y <= span.y1; ++y)
            for (int32_t x = span.x0; x <= span.x1; ++x) {
                if (was.Holds(x, y)) continue;
                std::vector<uint32_t>& c = cell(x, y);
                const auto at = std::lower_bound(c.begin(), c.end(), slot);
                if (at == c.end() || *at != slot) c.insert(at, slot);
            }
        was = span;
    }
}

// The surfaces the frame showed: those of the visible sprites (a hidden sprite's surface is
// looked at again when it is shown, its place then being drawn anyway). While no shown surface
// was written since the last frame only the sprites changed in place can show one not marked.
void CVexorDisplayManager::MarkSurfacesShown() {
    if (FrameSurfacesAsShown()) {
        for (const uint32_t slot : frameChanged_)
            if (CVexorSurface* s = frameSprites_[slot].surface) s->flags |= kSurfaceShown;
    } else if (unshownListed_ && ShownSurfaceWrites() == unshownWrites_) {
        // No shown surface was written since the frame's list was taken: those not shown are
        // the ones listed then.
        for (const uint32_t slot : unshownSlots_)
            if (CVexorSurface* s = frameSprites_[slot].surface) s->flags |= kSurfaceShown;
    } else {
        for (const FrameSprite& f : frameSprites_)
            if (f.surface) f.surface->flags |= kSurfaceShown;
    }
    shownWritesSeen_ = ShownSurfaceWrites();
    shownWritesValid_ = true;
}

const std::vector<uint32_t>& CVexorDisplayManager::PicksOf(const VxRect& r, std::vector<uint32_t>& buffer) {
    static const std::vector<uint32_t> kNone;
    const VxRect on = IntersectRect(r, Bounds());
    if (RectEmpty(on)) return kNone;
    const CellSpan span = CellsOf(on);
    const auto cell = [this](int32_t x, int32_t y) -> const std::vector<uint32_t>& {
        return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cellColumns_) + static_cast<std::size_t>(x)];
    };
    if (span.x0 == span.x1 && span.y0 == span.y1) return cell(span.x0, span.y0);
    // The sprites of the cells that meet r are marked (a sprite over several of them once),
    // then read out in drawing order; reading clears the marks.
    const int32_t x0 = on.x, y0 = on.y, x1 = on.x + on.w, y1 = on.y + on.h;
    const SlotEdges* edges = slotEdges_.data();
    uint64_t* marks = pickMarks_.data();
    std::size_t low = pickMarks_.size(), high = 0;
    for (int32_t y = span.y0; y <= span.y1; ++y)
        for (int32_t x = span.x0; x <= span.x1; ++x) {
            const std::vector<uint32_t>& c = cell(x, y);
            if (c.empty()) continue;
            low = std::min<std::size_t>(low, c.front() / 64);
            high = std::max<std::size_t>(high, c.back() / 64 + 1);
            for (const uint32_t i : c) {
                const SlotEdges& e = edges[i];
                if (e.x0 < x1 && e.x1 > x0 && e.y0 < y1 && e.y1 > y0) marks[i / 64] |= uint64_t{1} << (i % 64);
            }
        }
    buffer.clear();
    for (std::size_t word = low; word < high; ++word) {
        for (uint64_t bits = pickMarks_[word]; bits; bits &= bits - 1)
            buffer.push_back(static_cast<uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        pickMarks_[word] = 0;
    }
    return buffer;
}

bool CVexorDisplayManager::RectNeedsScratch(const VxRect& r, const std::vector<uint32_t>& picks) const {
    if (SameRect(r, Bounds()) || !frameNeedsClip_) return false;
    // A sprite that meets r is among r's picks.
    for (const uint32_t i : picks) {
        const FrameSprite& f = frameSprites_[i];
        if (!f.needsClip) continue;
        if (RectsOverlap(f.covered, r) && !SameRect(IntersectRect(f.covered, r), f.covered)) return true;
    }
    return false;
}

int CVexorDisplayManager::OverwritingPick(const VxRect& r, const std::vector<uint32_t>& picks, VxRect& hidden,
                                          std::size_t start, std::size_t end) const {
    // What lies under the pick is drawn only around it: every sprite there must keep to the
    // pieces it is given and leave the depth plane alone. Among the sprites that may be the
    // pick, the one that saves the most: the part it hides times the passes under it there
    // (the background fill and the sprites below that meet r), so that an opaque picture
    // over a stack of layers wins over the bottom one beside which it moves.
    int best = -1;
    int64_t bestSaving = 0;
    int64_t under = 0;  // sprites so far that meet r
    bool underKeeps = true;
    for (std::size_t j = start, n = std::min(end, picks.size()); j < n; ++j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        if (!RectsOverlap(f.covered, r)) continue;
        const VxRect o = IntersectRect(f.covered, r);
        if (underKeeps && f.sprite->OverwritesRect(o)) {
            const int64_t saving = RectArea(o) * (1 + under);
            if (saving >= bestSaving) {
                best = static_cast<int>(j);
                bestSaving = saving;
                hidden = o;
            }
        }
        ++under;
        if (f.needsClip || f.writesDepth) underKeeps = false;
    }
    return best;
}

void CVexorDisplayManager::ComposeUnder(CVexorSurface& target, const VxRect& r, VxPoint origin,
                                        const std::vector<uint32_t>& picks, std::size_t end, int depth,
                                        bool tryUnderPicture) {
    if (tryUnderPicture && ComposeFromUnder(target, r, origin, picks, end)) return;
    // A piece of r that a sprite below `end` overwrites is left out of what lies under that
    // sprite (as ComposeInto does for the whole rectangle): the tiles of a map that fills the
    // display are each copied once instead of over a fill of their neighbours' places.
    // Small pieces are drawn as they are (looking would cost more than it saves).
    if (depth < kComposeDepth && RectArea(r) >= kSeenPartMinArea) {
        VxRect hidden{};
        const int top = OverwritingPick(r, picks, hidden, 0, end);
        // The sprites from the pick up are drawn over r alone: each must keep to it (one that
        // cannot clip itself exactly would draw over the pieces beside it).
        bool keep = top >= 0;
        for (std::size_t j = top >= 0 ? static_cast<std::size_t>(top) : end; keep && j < end; ++j) {
            const FrameSprite& f = frameSprites_[picks[j]];
            keep = !f.needsClip || !RectsOverlap(f.covered, r);
        }
        if (keep) {
            const auto from = static_cast<std::size_t>(top);
            for (const VxRect& piece : PiecesAround(r, hidden))
                if (!RectEmpty(piece)) ComposeUnder(target, piece, origin, picks, from, depth + 1);
            for (std::size_t j = from; j < end; ++j) {
                const FrameSprite& f = frameSprites_[picks[j]];
                if (RectsOverlap(f.covered, r)) f.sprite->Draw(target, r, origin);
            }
            return;
        }
    }
    // The background and the colour fills over the whole of r that follow it come to one
    // word per pixel: written once instead of blended pass by pass.
    uint32_t colour = background_;
    std::size_t first = 0;
    for (; first < end; ++first) {
        const FrameSprite& f = frameSprites_[picks[first]];
        if (!RectsOverlap(f.covered, r)) continue;
        uint32_t over = 0;
        if (!f.sprite->DrawsUniformOver(r, colour, over)) break;
        colour = over;
    }
    target.FillRect({r.x - origin.x, r.y - origin.y, r.w, r.h}, colour, 0);
    for (std::size_t j = first; j < end; ++j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        if (RectsOverlap(f.covered, r)) f.sprite->Draw(target, r, origin);
    }
}

const CVexorColourSprite* CVexorDisplayManager::EffectSprite(const CVexorSprite* sprite) const {
    for (const auto& screen : screens_)
        if (screen)
            for (int e = 0; e < CVexorSpriteScreen::kEffectCount; ++e)
                if (&screen->Effect(e).Sprite() == sprite) return &screen->Effect(e).Sprite();
    return nullptr;
}

bool CVexorDisplayManager::DrawnAfterDimming(const CVexorSprite& sprite) const {
    if (!underDimValid_ || !underDimSprite_) return true;  // nothing kept
    if (&sprite == underDimSprite_) return true;
    const CVexorSpriteScreen* mine = sprite.Screen();
    const CVexorSpriteScreen* dims = underDimSprite_->Screen();
    if (!mine || !dims) return false;
    int a = -1, b = -1;
    for (int i = 0; i <= kMaxExtraScreens; ++i) {
        if (screens_[static_cast<size_t>(i)].get() == mine) a = i;
        if (screens_[static_cast<size_t>(i)].get() == dims) b = i;
    }
    if (a != b) return a > b;
    // In one screen the list runs by priority; one of equal priority may lie either side.
    return sprite.Priority() > underDimSprite_->Priority();
}

CVexorDisplayManager::KeptPictureKey CVexorDisplayManager::KeyBelow(std::size_t end) const {
    KeptPictureKey out;
    uint64_t& key = out.key;
    const auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    mix(background_);
    for (std::size_t j = 0; j < end; ++j) {
        const FrameSprite& f = frameSprites_[j];
        if (f.writesDepth) out.writesDepth = true;
        mix(reinterpret_cast<uintptr_t>(f.sprite));
        mix(reinterpret_cast<uintptr_t>(f.surface));
        mix(static_cast<uint32_t>(f.covered.x) | uint64_t{static_cast<uint32_t>(f.covered.y)} << 32);
        mix(static_cast<uint32_t>(f.covered.w) | uint64_t{static_cast<uint32_t>(f.covered.h)} << 32);
        if (f.surface && !(f.surface->flags & kSurfaceShown)) out.surfacesChanged = true;
    }
    return out;
}

void CVexorDisplayManager::FindDimming() {
    underDimIndex_ = -1;
    std::size_t dim = frameSprites_.size();
    const CVexorColourSprite* effect = nullptr;
    // Only a visible effect is among the frame sprites: without one there is nothing to look for.
    bool anyEffect = false;
    for (const auto& screen : screens_)
        if (screen)
            for (int e = 0; e < CVexorSpriteScreen::kEffectCount && !anyEffect; ++e)
                anyEffect = screen->Effect(e).Sprite().IsVisible() && screen->Effect(e).Sprite().Screen() != nullptr;
    for (std::size_t i = anyEffect ? frameSprites_.size() : 0; i-- > 0;)
        if ((effect = EffectSprite(frameSprites_[i].sprite)) != nullptr) {
            dim = i;
            break;
        }
    bool usable = dim < frameSprites_.size() && SameRect(IntersectRect(frameSprites_[dim].covered, Bounds()), Bounds());
    // The kept picture: the sprites under the dimming, their places and surfaces, the clear colour.
    // The depth a sprite writes is not kept: such a sprite is drawn the usual way every frame.
    const KeptPictureKey under = KeyBelow(usable ? dim : 0);
    usable = usable && !under.writesDepth;
    const uint64_t key = under.key;
    const bool surfacesChanged = under.surfacesChanged;
    const CVexorColourSprite* sprite = usable ? effect : nullptr;
    if (!usable || sprite != underDimSprite_ || key != underDimKey_ || surfacesChanged) underDimValid_ = false;
    underDimSprite_ = sprite;
    underDimKey_ = key;
    if (usable) underDimIndex_ = static_cast<int64_t>(dim);
}

bool CVexorDisplayManager::ComposeOverDimming(const VxRect& r, const std::vector<uint32_t>& picks) {
    if (underDimIndex_ < 0) return false;
    const auto at = std::lower_bound(picks.begin(), picks.end(), static_cast<uint32_t>(underDimIndex_));
    if (at == picks.end() || *at != static_cast<uint32_t>(underDimIndex_)) return false;
    const auto dim = static_cast<std::size_t>(at - picks.begin());
    if (!underDim_) underDim_ = NewSurface(allocator_);
    if (!underDim_) return false;
    if (underDim_->width != width_ || underDim_->height != height_) {
        underDimValid_ = false;
        if (!underDim_->CreateBuffer(allocator_, width_, height_, false)) return false;
    }
    const auto rows = [&r](CVexorSurface& to, const CVexorSurface& from) { CopyPixelRows(to, r.x, r.y, from, r.x, r.y, r.w, r.h); };
    back_->DeferDepthFill({r.x, r.y, r.w, r.h}, kFarDepth);
    std::size_t above = dim;
    if (underDimValid_) {
        // Under a sprite above the dimming that overwrites part of r (a window's opaque plate)
        // the dimmed picture and the sprites between would be written only to be written
        // over: they are drawn in the pieces of r around that part.
        VxRect hidden{};
        if (const int pick = OverwritingPick(r, picks, hidden, dim + 1); pick >= 0) {
            const auto top = static_cast<std::size_t>(pick);
            for (const VxRect& piece : PiecesAround(r, hidden)) {
                if (RectEmpty(piece)) continue;
                std::size_t from = dim;
                if (underDimSprite_->DrawOver(*back_, *underDim_, piece))
                    from = dim + 1;
                else
                    CopyPixelRows(*back_, piece.x, piece.y, *underDim_, piece.x, piece.y, piece.w, piece.h);
                lastFrame_.keptUnderDimming += RectArea(piece);
                for (std::size_t j = from; j < top; ++j) {
                    const FrameSprite& f = frameSprites_[picks[j]];
                    if (RectsOverlap(f.covered, piece)) f.sprite->Draw(*back_, piece, {0, 0});
                }
            }
            lastFrame_.hiddenUnderDimming += RectArea(hidden);
            for (std::size_t j = top; j < picks.size(); ++j) {
                const FrameSprite& f = frameSprites_[picks[j]];
                if (RectsOverlap(f.covered, r)) f.sprite->Draw(*back_, r, {0, 0});
            }
            return true;
        }
        // The dimming blends straight from the kept picture: one pass, not a copy and a blend.
        if (underDimSprite_->DrawOver(*back_, *underDim_, r))
            above = dim + 1;
        else
            rows(*back_, *underDim_);
        lastFrame_.keptUnderDimming += RectArea(r);
    } else {
        ComposeUnder(*back_, r, {0, 0}, picks, dim);
        rows(*underDim_, *back_);
        if (SameRect(r, Bounds())) underDimValid_ = true;
    }
    for (std::size_t j = above; j < picks.size(); ++j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        if (RectsOverlap(f.covered, r)) f.sprite->Draw(*back_, r, {0, 0});
    }
    return true;
}

void CVexorDisplayManager::KeepPictureBelow(const CVexorSpriteScreen* screen, int32_t priority) {
    keepScreen_ = screen;
    keepPriority_ = priority;
    keptValid_ = false;
    keptIndex_ = -1;
    keptTouched_.clear();
    keptTouchedAll_ = false;
    keptFrameTouched_.clear();
    keptStale_.clear();
    keptBelow_.clear();
    keptListed_ = false;
    // The picture's surface is made as keeping starts, not at a frame of what moves over it,
    // and stays for the next keeping.
    if (screen) MakeKeptSurface();
}

bool CVexorDisplayManager::MakeKeptSurface() {
    if (!kept_) kept_ = NewSurface(allocator_);
    if (!kept_) return false;
    if (kept_->width == width_ && kept_->height == height_ && kept_->depthPlane) return true;
    keptValid_ = false;
    return kept_->CreateBuffer(allocator_, width_, height_, true, CVexorSurface::Init::Uncleared);
}

bool CVexorDisplayManager::DrawnAboveKept(const CVexorSprite& sprite) const {
    if (!keepScreen_) return true;  // nothing kept
    const CVexorSpriteScreen* mine = sprite.Screen();
    if (!mine) return false;
    int a = -1, b = -1;
    for (int i = 0; i <= kMaxExtraScreens; ++i) {
        if (screens_[static_cast<size_t>(i)].get() == mine) a = i;
        if (screens_[static_cast<size_t>(i)].get() == keepScreen_) b = i;
    }
    if (a != b) return a > b;
    return sprite.Priority() >= keepPriority_;
}

void CVexorDisplayManager::AddKeptPart(std::vector<VxRect>& parts, const VxRect& r, bool joinOverlapping) {
    if (RectEmpty(r)) return;
    // One pass: a part that holds r already leaves the parts as they are; else the first part
    // that r meets and whose box with r holds no more pixels than the two apart (the figures of
    // one unit, changing together) becomes that box: each pixel is composed once.
    const int64_t r0 = r.x, r1 = RectRight(r), t0 = r.y, t1 = RectBottom(r), area = RectArea(r);
    std::size_t join = SIZE_MAX;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const VxRect& p = parts[i];
        const int64_t p0 = p.x, p1 = RectRight(p), q0 = p.y, q1 = RectBottom(p);
        if (p0 >= r1 || p1 <= r0 || q0 >= t1 || q1 <= t0 || RectEmpty(p)) continue;  // apart
        if (p0 <= r0 && p1 >= r1 && q0 <= t0 && q1 >= t1) return;  // inside one held already
        if (!joinOverlapping || join != SIZE_MAX) continue;
        const int64_t boxArea = (std::max(p1, r1) - std::min(p0, r0)) * (std::max(q1, t1) - std::min(q0, t0));
        if (boxArea <= RectArea(p) + area) join = i;
    }
    if (join != SIZE_MAX) {
        const VxRect box = UnionRect(parts[join], r);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(join));
        AddKeptPart(parts, box, true);  // the box may meet others in turn
        return;
    }
    if (parts.size() < kKeptRectsAtMost) {
        parts.push_back(r);
        return;
    }
    std::size_t best = 0;
    int64_t bestGrowth = INT64_MAX;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int64_t growth = RectArea(UnionRect(parts[i], r)) - RectArea(parts[i]);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    parts[best] = UnionRect(parts[best], r);
}

// The sprites under the kept layer compared with those of the last drawn frame, and listed.
void CVexorDisplayManager::TakeKeptBelow(std::size_t first, std::vector<VxRect>& touched, bool& touchedAll) {
    bool same = keptBelow_.size() == first;
    for (std::size_t j = 0; same && j < first; ++j) {
        const FrameSprite& f = frameSprites_[j];
        const KeptSprite& k = keptBelow_[j];
        same = k.sprite == f.sprite && k.surface == f.surface && SameRect(k.covered, f.covered);
    }
    if (!same && !touchedAll) {
        std::vector<int64_t>& was = keptWas_;  // each sprite's place in the last frame's list
        was.assign(first, -1);
        int64_t last = -1;
        for (std::size_t j = 0; j < first && !touchedAll; ++j) {
            const FrameSprite& f = frameSprites_[j];
            for (std::size_t k = 0; k < keptBelow_.size(); ++k) {
                if (keptBelow_[k].sprite != f.sprite) continue;
                was[j] = static_cast<int64_t>(k);
                break;
            }
            if (was[j] < 0) {
                touched.push_back(f.covered);
                continue;
            }
            if (was[j] < last) touchedAll = true;  // drawn in another order
            last = was[j];
            const KeptSprite& k = keptBelow_[static_cast<std::size_t>(was[j])];
            if (k.surface != f.surface || !SameRect(k.covered, f.covered)) {
                touched.push_back(k.covered);
                touched.push_back(f.covered);
            }
        }
        for (std::size_t k = 0; k < keptBelow_.size() && !touchedAll; ++k)
            if (std::find(was.begin(), was.end(), static_cast<int64_t>(k)) == was.end())
                touched.push_back(keptBelow_[k].covered);
    }
    keptBelow_.clear();
    for (std::size_t j = 0; j < first; ++j) {
        const FrameSprite& f = frameSprites_[j];
        keptBelow_.push_back({f.sprite, f.surface, f.covered});
        if (f.surface && !(f.surface->flags & kSurfaceShown)) touched.push_back(f.covered);
    }
    keptListed_ = true;
    keptFirst_ = first;
}

void CVexorDisplayManager::FindKeptLayer() {
    keptIndex_ = -1;
    // The touches move to a list kept from frame to frame (the two lists trade their buffers):
    // a frame of changes under the layer allocates nothing.
    std::vector<VxRect>& touched = keptTouchedWork_;
    touched.clear();
    touched.swap(keptTouched_);
    bool touchedAll = keptTouchedAll_;
    keptTouchedAll_ = false;
    keptFrameTouched_.clear();
    keptFrameTouchedAll_ = true;
    const auto stop = [this] {
        keptValid_ = false;
        keptBelow_.clear();
        keptListed_ = false;
        keptStale_.clear();
    };
    // A frame dimmed as a whole draws through the picture under its dimming.
    if (!keepScreen_ || underDimIndex_ >= 0) return stop();
    // The frame sprites run screen by screen: those of the screens under the kept one are
    // under it, and in the kept screen those below the priority.
    // While the list stands as it was at the last drawn frame (its sprites, their order and so
    // their priorities) the first sprite of the layer is where it was.
    const bool listed = keptListed_ && !frameLaidOut_ && keptBelow_.size() == keptFirst_;
    std::size_t first = keptFirst_;
    if (!listed) {
        int keptScreen = -1;
        for (int i = 0; i <= kMaxExtraScreens; ++i)
            if (screens_[static_cast<size_t>(i)].get() == keepScreen_) keptScreen = i;
        first = 0;
        while (first < frameSprites_.size() &&
               (frameSprites_[first].screen < keptScreen ||
                (frameSprites_[first].screen == keptScreen && frameSprites_[first].sprite->Priority() < keepPriority_)))
            ++first;
    }
    if (first == 0 || first == frameSprites_.size()) return stop();
    // The depth written under the kept layer (the battle map's terrain) is kept with the
    // picture: a rectangle takes it from there when a sprite from the layer up tests depth.
    bool writesDepth = false;
    for (std::size_t j = 0; j < first && !writesDepth; ++j) writesDepth = frameSprites_[j].writesDepth;
    keptDepth_ = false;
    if (writesDepth)
        for (std::size_t j = first; j < frameSprites_.size() && !keptDepth_; ++j) keptDepth_ = frameSprites_[j].testsDepth;
    if (!MakeKeptSurface()) return stop();
    // What changed among the sprites under the layer since the last frame marks its places:
    // a sprite shown, hidden, moved or given another surface, a surface drawn on; a change of
    // their order or of the clear colour marks everything.
    if (!keptValid_ || background_ != keptBackground_) touchedAll = true;
    if (listed && !touchedAll) {
        // Only the sprites changed in place since the last drawn frame can differ from the
        // picture's: their old and new places; a surface written since is looked at in all.
        for (const uint32_t slot : frameChanged_) {
            if (slot >= first) continue;
            const FrameSprite& f = frameSprites_[slot];
            KeptSprite& k = keptBelow_[slot];
            if (k.surface == f.surface && SameRect(k.covered, f.covered)) continue;
            touched.push_back(k.covered);
            touched.push_back(f.covered);
            k.surface = f.surface;
            k.covered = f.covered;
        }
        if (FrameSurfacesAsShown()) {
            for (const uint32_t slot : frameChanged_)
                if (const CVexorSurface* surface = slot < first ? frameSprites_[slot].surface : nullptr;
                    surface && !(surface->flags & kSurfaceShown))
                    touched.push_back(frameSprites_[slot].covered);
        } else {
            // Those were listed as the frame's list was taken, in drawing order.
            for (const uint32_t slot : unshownSlots_) {
                if (slot >= first) break;
                touched.push_back(frameSprites_[slot].covered);
            }
        }
    } else {
        TakeKeptBelow(first, touched, touchedAll);
    }
    keptBackground_ = background_;
    if (touched.size() > kKeptTouchesAtMost) touchedAll = true;
    if (touchedAll) {
        keptStale_.assign(1, Bounds());
        keptValid_ = true;
        keptIndex_ = static_cast<int64_t>(first);
        return;  // every rectangle of this frame is composed the usual way
    }
    // A part added once stays held by the parts (a join or a fold only grows them): a touch
    // repeating the one before it adds nothing.
    const VxRect* previous = nullptr;
    for (const VxRect& r : touched) {
        if (previous && SameRect(*previous, r)) continue;
        previous = &r;
        const VxRect on = IntersectRect(r, Bounds());
        AddKeptPart(keptStale_, on, true);
        AddKeptPart(keptFrameTouched_, on, true);
    }
    keptFrameTouchedAll_ = false;
    keptIndex_ = static_cast<int64_t>(first);
}

void CVexorDisplayManager::ComposeKeptPiece(const VxRect& piece, const std::vector<uint32_t>& picks, std::size_t end) {
    // A sprite that cannot clip itself exactly and crosses the piece's edge would draw beyond
    // it: such a piece is composed alone in the scratch surface and copied in.
    bool alone = false;
    for (std::size_t j = 0; j < end && !alone; ++j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        alone = f.needsClip && RectsOverlap(f.covered, piece) && !SameRect(IntersectRect(f.covered, piece), f.covered);
    }
    if (!alone) {
        MarkDepthFar(kept_);
        kept_->DeferDepthFill({piece.x, piece.y, piece.w, piece.h}, kFarDepth);
        ComposeUnder(*kept_, piece, {0, 0}, picks, end);
        return;
    }
    // Its own surface: the scratch surface may hold the rectangle being composed.
    if (!keptScratch_) keptScratch_ = NewSurface(allocator_);
    if (!keptScratch_ || !keptScratch_->Reshape(allocator_, piece.w, piece.h, true)) {
        AddKeptPart(keptStale_, piece);  // left out of date; never copied while so
        return;
    }
    MarkDepthFar(keptScratch_);
    keptScratch_->DeferDepthFill({0, 0, piece.w, piece.h}, kFarDepth);
    ComposeUnder(*keptScratch_, piece, {piece.x, piece.y}, picks, end);
    CopyPixelRows(*kept_, piece.x, piece.y, *keptScratch_, 0, 0, piece.w, piece.h);
    // The depth written there is kept with the picture too.
    bool writesDepth = false;
    for (std::size_t j = 0; j < end && !writesDepth; ++j) writesDepth = frameSprites_[picks[j]].writesDepth;
    if (writesDepth) CopyDepthRows(*kept_, piece.x, piece.y, *keptScratch_, 0, 0, piece.w, piece.h);
    else kept_->DeferDepthFill({piece.x, piece.y, piece.w, piece.h}, kFarDepth);
}

void CVexorDisplayManager::CopyKeptDepthRead(CVexorSurface& target, const VxRect& r, VxPoint origin,
                                             const std::vector<uint32_t>& picks, std::size_t end) {
    // Only a sprite from the layer up that tests depth reads it, and only where it draws: the
    // depth written under the layer is copied there (the places of those sprites in r). The
    // rest of r's depth is left as it stands, since no sprite reads it: the depth words of the
    // back buffer are read only inside the rectangle being composed, and there only where a
    // sprite testing depth draws (the sprites under the layer are not drawn, their picture is).
    std::vector<VxRect>& read = keptDepthParts_;
    read.clear();
    for (std::size_t k = end; k < picks.size(); ++k) {
        const FrameSprite& f = frameSprites_[picks[k]];
        if (f.testsDepth && RectsOverlap(f.covered, r)) AddKeptPart(read, IntersectRect(f.covered, r), true);
    }
    int64_t readArea = 0;
    for (const VxRect& p : read) readArea += RectArea(p);
    if (readArea * 2 >= RectArea(r)) {
        // Most of r: its depth whole.
        CopyDepthRows(target, r.x - origin.x, r.y - origin.y, *kept_, r.x, r.y, r.w, r.h);
        return;
    }
    for (const VxRect& p : read) CopyDepthRows(target, p.x - origin.x, p.y - origin.y, *kept_, p.x, p.y, p.w, p.h);
}

bool CVexorDisplayManager::ComposeOverKept(CVexorSurface& target, const VxRect& r, VxPoint origin,
                                           const std::vector<uint32_t>& picks) {
    if (keptIndex_ < 0 || !keptValid_ || keptFrameTouchedAll_ || !kept_ || !kept_->pixels) return false;
    // Where (nearly) everything under the layer changed this frame the picture would serve this
    // frame only.
    // The work lists take the room of the list they are made from whenever it grows, so that a
    // frame whose rectangle meets more of its parts than an earlier one allocates nothing.
    if (const std::size_t room = keptFrameTouched_.capacity(); coverIn_.capacity() < room) {
        coverIn_.reserve(room);
        coverXs_.reserve(2 * room);
        coverRows_.reserve(room);
    }
    if (AreaCovered(r, keptFrameTouched_, coverIn_, coverXs_, coverRows_) * 4 >= RectArea(r) * 3) return false;
    const auto from = std::lower_bound(picks.begin(), picks.end(), static_cast<uint32_t>(keptIndex_));
    const auto end = static_cast<std::size_t>(from - picks.begin());
    // The parts of r out of date are composed first; the parts of the stale areas round r stay so.
    // A stale area is composed across the bands of rows r lies in, not r alone: a large area
    // out of date (all of it, as keeping starts) is then cut into a few bands of whole rows
    // instead of slivers round each small rectangle, and what moves over the picture finds it
    // ready round its next place. A piece beyond r takes the sprites that meet it (r's picks
    // hold those that meet r).
    const int32_t bandTop = r.y / kBandRows * kBandRows;
    const VxRect rows = IntersectRect(
        {0, bandTop, width_, (r.y + r.h - 1) / kBandRows * kBandRows + kBandRows - bandTop}, Bounds());
    std::vector<VxRect>& stale = keptStaleWork_;
    stale.clear();
    stale.swap(keptStale_);
    bool unready = false;
    for (const VxRect& s : stale) {
        if (!RectsOverlap(s, r)) {
            AddKeptPart(keptStale_, s);
            continue;
        }
        const VxRect o = IntersectRect(s, rows);
        for (const VxRect& a : PiecesAround(s, o)) AddKeptPart(keptStale_, a);
        if (SameRect(IntersectRect(o, r), o)) {
            ComposeKeptPiece(o, picks, end);
            continue;
        }
        // The piece reaches beyond r: the sprites that meet it.
        const std::vector<uint32_t>& around = PicksOf(o, piecePicks_);
        const auto under = std::lower_bound(around.begin(), around.end(), static_cast<uint32_t>(keptIndex_));
        ComposeKeptPiece(o, around, static_cast<std::size_t>(under - around.begin()));
    }
    for (const VxRect& s : keptStale_) unready = unready || RectsOverlap(s, r);
    if (unready) {
        // A piece could not be composed: r the usual way (the stale parts stay marked).
        return false;
    }
    // The rectangle's place in the target.
    const VxRect at{r.x - origin.x, r.y - origin.y, r.w, r.h};
    if (!keptDepth_) {
        // No depth is written under the layer: the rectangle's depth is the far one.
        target.DeferDepthFill({at.x, at.y, at.w, at.h}, kFarDepth);
    } else {
        CopyKeptDepthRead(target, r, origin, picks, end);
    }
    keptUsed_ = true;
    // Under a sprite from the layer up that overwrites part of r (a small cut-in's opaque
    // panel) the picture is copied, and the sprites between drawn, only around that part.
    VxRect hidden{};
    if (const int top = OverwritingPick(r, picks, hidden, end); top >= 0) {
        const auto over = static_cast<std::size_t>(top);
        for (const VxRect& piece : PiecesAround(r, hidden)) {
            if (RectEmpty(piece)) continue;
            CopyPixelRows(target, piece.x - origin.x, piece.y - origin.y, *kept_, piece.x, piece.y, piece.w, piece.h);
            for (std::size_t k = end; k < over; ++k) {
                const FrameSprite& f = frameSprites_[picks[k]];
                if (RectsOverlap(f.covered, piece)) f.sprite->Draw(target, piece, origin);
            }
        }
        for (std::size_t k = over; k < picks.size(); ++k) {
            const FrameSprite& f = frameSprites_[picks[k]];
            if (RectsOverlap(f.covered, r)) f.sprite->Draw(target, r, origin);
        }
        return true;
    }
    // The first sprite from the layer up that meets r (a cut-in's band) is blended over the
    // kept picture straight into the back buffer where it can be, instead of over a copy of it;
    // the rest of r is copied from the picture. (In the scratch surface the two do not lie
    // alike: the picture is copied.)
    auto j = from;
    while (j != picks.end() && !RectsOverlap(frameSprites_[*j].covered, r)) ++j;
    const VxRect part = j != picks.end() ? IntersectRect(frameSprites_[*j].covered, r) : VxRect{};
    if (&target == back_ && origin.x == 0 && origin.y == 0 && j != picks.end() &&
        frameSprites_[*j].sprite->DrawOver(*back_, *kept_, part)) {
        for (const VxRect& piece : PiecesAround(r, part))
            if (!RectEmpty(piece)) CopyPixelRows(*back_, piece.x, piece.y, *kept_, piece.x, piece.y, piece.w, piece.h);
        ++j;
    } else {
        CopyPixelRows(target, at.x, at.y, *kept_, r.x, r.y, r.w, r.h);
    }
    for (; j != picks.end(); ++j) {
        const FrameSprite& f = frameSprites_[*j];
        if (RectsOverlap(f.covered, r)) f.sprite->Draw(target, r, origin);
    }
    return true;
}

void CVexorDisplayManager::ComposeInto(CVexorSurface& target, const VxRect& r, VxPoint origin,
                                       const std::vector<uint32_t>& picks) {
    // The picture under a dimming serves the back buffer; the kept picture serves it and the
    // scratch surface that holds a rectangle alone (scaled sprites crossing its edge).
    if (&target == back_ && origin.x == 0 && origin.y == 0 && ComposeOverDimming(r, picks)) return;
    if ((&target == back_ || &target == scratch_) && ComposeOverKept(target, r, origin, picks)) return;
    const VxRect local{r.x - origin.x, r.y - origin.y, r.w, r.h};
    // Written when a sprite first tests or writes depth: the title and most screens never do.
    target.DeferDepthFill({local.x, local.y, local.w, local.h}, kFarDepth);
    // The screens in order, each's sprites in its order (CVexorSpriteManager::DrawSprites):
    // those that meet the rectangle (r lies inside the display), in the frame's order.
    if (ComposeFromUnder(target, r, origin, picks, picks.size())) return;
    // Under a sprite that overwrites part of r (a picture filling the screen or most of it)
    // the background and the sprites below would be written only to be written over: they
    // are drawn in the pieces of r around that part.
    VxRect hidden{};
    const int top = OverwritingPick(r, picks, hidden);
    if (top < 0) {
        // No sprite overwrites any part of r: none of r's pieces either (and its kept picture
        // was tried above).
        ComposeUnder(target, r, origin, picks, picks.size(), kComposeDepth, false);
        return;
    }
    const auto from = static_cast<std::size_t>(top);
    for (const VxRect& piece : PiecesAround(r, hidden))
        if (!RectEmpty(piece)) ComposeUnder(target, piece, origin, picks, from);
    for (std::size_t j = from; j < picks.size(); ++j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        if (RectsOverlap(f.covered, r)) f.sprite->Draw(target, r, origin);
    }
}

// ---- pictures under the sprites that change ----

void CVexorDisplayManager::NoteUnderSpriteTouch(const CVexorSprite& sprite, const VxRect& r) {
    NoteUnderTouch(sprite.Screen(), sprite.Screen() ? sprite.frameIndex_ : -1, r);
}

CVexorDisplayManager::DrawKey CVexorDisplayManager::KeyOf(uint8_t screen, const CVexorSprite& sprite) {
    return {screen, sprite.frameIndex_};
}

int32_t CVexorDisplayManager::ScreenIndex(const CVexorSpriteScreen* screen) const {
    for (std::size_t i = 0; i < screens_.size(); ++i)
        if (screen && screens_[i].get() == screen) return static_cast<int32_t>(i);
    return -1;
}

void CVexorDisplayManager::CheckUnderPictures() {
    const bool all = underTouchedAll_ || underOrderChanged_;
    for (UnderPicture& u : under_) {
        if (!u.valid) continue;
        if (all || u.background != background_ || !u.surface || !SameRect(IntersectRect(u.rect, Bounds()), u.rect)) {
            u.valid = false;
            continue;
        }
        // A change there under its first sprite, or one that named no sprite.
        for (const UnderTouch& t : underTouches_) {
            if (!RectsOverlap(t.rect, u.rect)) continue;
            const int32_t screen = t.index >= 0 ? ScreenIndex(t.screen) : -1;
            if (screen < 0 || DrawKey{screen, t.index} < u.first) {
                u.valid = false;
                break;
            }
        }
    }
}

void CVexorDisplayManager::CheckUnderSurfaces() {
    // A surface written since it was shown, of a sprite in a picture.
    // Such surfaces were listed as the frame's list was taken (nothing is drawn since).
    if (FrameSurfacesAsShown()) return;
    for (UnderPicture& u : under_) {
        if (!u.valid) continue;
        for (const uint32_t i : unshownSlots_) {
            const FrameSprite& f = frameSprites_[i];
            if (!(KeyOf(f.screen, *f.sprite) < u.first)) break;  // the list runs in drawing order
            if (RectsOverlap(f.covered, u.rect)) {
                u.valid = false;
                break;
            }
        }
    }
}

void CVexorDisplayManager::EndUnderFrame(bool composed) {
    underTouches_.clear();
    underTouchedAll_ = false;
    underOrderChanged_ = false;
    // A frame that composed nothing leaves the rectangles seen for the next that does.
    if (!composed) return;
    underSeen_.swap(underSeenNow_);
    underSeenNow_.clear();
}

bool CVexorDisplayManager::ComposeFromUnder(CVexorSurface& target, const VxRect& r, VxPoint origin,
                                            const std::vector<uint32_t>& picks, std::size_t end) {
    if (underComposing_ || underTouchedAll_ || underOrderChanged_ || end == 0 || RectEmpty(r)) return false;
    // The first sprite in drawing order that changed over r since the last frame.
    DrawKey first;
    bool any = false;
    for (const UnderTouch& t : underTouches_) {
        if (!RectsOverlap(t.rect, r)) continue;
        const int32_t screen = t.index >= 0 ? ScreenIndex(t.screen) : -1;
        if (screen < 0) return false;  // a change that named no sprite
        first = std::min(first, DrawKey{screen, t.index});
        any = true;
    }
    if (!any) return false;
    const auto keyAt = [&](std::size_t j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        return KeyOf(f.screen, *f.sprite);
    };
    // The picks drawn before a key: picks run in drawing order.
    const auto before = [&](const DrawKey& k) {
        std::size_t lo = 0, hi = end;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (keyAt(mid) < k) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    const std::size_t p = before(first);
    if (p == 0 || p >= end) return false;
    std::size_t under = 0;
    for (std::size_t j = 0; j < p && under < kUnderSpritesAtLeast; ++j)
        if (RectsOverlap(frameSprites_[picks[j]].covered, r)) ++under;
    if (under < kUnderSpritesAtLeast) return false;
    // A picture that holds r and nothing from that sprite up.
    UnderPicture* use = nullptr;
    std::size_t from = 0;
    for (UnderPicture& u : under_) {
        if (!u.valid || first < u.first || !SameRect(IntersectRect(r, u.rect), r)) continue;
        from = before(u.first);
        if (from == 0) continue;
        use = &u;
        break;
    }
    if (!use) {
        // Made only for a rectangle composed at the last frame too, under the first sprite that
        // changed in either frame (the figures of a unit do not all take their tint steps together).
        if (underSeenNow_.size() < kUnderSeenAtMost) underSeenNow_.push_back({r, first});
        const auto seen = std::find_if(underSeen_.begin(), underSeen_.end(),
                                       [&](const UnderSeen& s) { return SameRect(s.rect, r); });
        if (seen == underSeen_.end()) return false;
        const std::size_t q = before(std::min(first, seen->first));
        std::size_t held = 0;
        for (std::size_t j = 0; j < q && held < kUnderSpritesAtLeast; ++j)
            if (RectsOverlap(frameSprites_[picks[j]].covered, r)) ++held;
        if (held < kUnderSpritesAtLeast) return false;
        UnderPicture* slot = &under_[0];
        for (UnderPicture& u : under_)
            if (!u.valid || (slot->valid && u.used < slot->used)) slot = &u;
        if (!slot->surface) slot->surface = NewSurface(allocator_);
        if (!slot->surface || !slot->surface->Reshape(allocator_, r.w, r.h, true)) {
            if (slot->surface) slot->valid = false;
            return false;
        }
        CVexorSurface& u = *slot->surface;
        MarkDepthFar(&u);
        u.DeferDepthFill({0, 0, r.w, r.h}, kFarDepth);
        underComposing_ = true;
        ComposeUnder(u, r, {r.x, r.y}, picks, q);
        underComposing_ = false;
        u.flags = static_cast<uint16_t>(u.flags & ~kSurfaceDepthFar);
        slot->rect = r;
        slot->first = keyAt(q);
        slot->background = background_;
        slot->valid = true;
        use = slot;
        from = q;
    }
    use->used = composedFrames_;
    ++lastFrame_.underPictureRects;
    const VxRect& at = use->rect;
    CopyPixelRows(target, r.x - origin.x, r.y - origin.y, *use->surface, r.x - at.x, r.y - at.y, r.w, r.h);
    CopyDepthRows(target, r.x - origin.x, r.y - origin.y, *use->surface, r.x - at.x, r.y - at.y, r.w, r.h);
    for (std::size_t j = from; j < end; ++j) {
        const FrameSprite& f = frameSprites_[picks[j]];
        if (RectsOverlap(f.covered, r)) f.sprite->Draw(target, r, origin);
    }
    return true;
}

void CVexorDisplayManager::MarkDepthFar(CVexorSurface* s) const {
    if (!s) return;
    s->flags = static_cast<uint16_t>(depthFar_ ? s->flags | kSurfaceDepthFar : s->flags & ~kSurfaceDepthFar);
}

void CVexorDisplayManager::ComposeRect(const VxRect& r) {
    // The frame sprites a pass over r looks at: those that meet r (none for a rectangle
    // off the display, which draws nothing).
    const std::vector<uint32_t>& picks = RectPicks(r);
    if (!RectNeedsScratch(r, picks)) {
        ComposeInto(*back_, r, {0, 0}, picks);
        return;
    }
    // Scaled or mirrored sprites cross the rectangle's edge: compose the rectangle
    // alone in a surface of its size, which the kernels clip to, and copy it in.
    if (!scratch_) scratch_ = NewSurface(allocator_);
    if (!scratch_) return;
    // Composing writes every pixel and (deferred) depth word of it first: the buffer is kept
    // from rectangle to rectangle and laid out anew in each one's size.
    if (scratch_->width != r.w || scratch_->height != r.h || !scratch_->depthPlane) {
        if (!scratch_->Reshape(allocator_, r.w, r.h, true)) {
            ComposeInto(*back_, r, {0, 0}, picks);  // best effort without the scratch
            return;
        }
    }
    MarkDepthFar(scratch_);
    ComposeInto(*scratch_, {r.x, r.y, r.w, r.h}, {r.x, r.y}, picks);
    CopyPixelRows(*back_, r.x, r.y, *scratch_, 0, 0, r.w, r.h);
}

bool CVexorDisplayManager::DrawFrame() {
    UpdateScreenEffects();
    lastFrame_ = FrameStats{};
    keptUsed_ = false;
    lastFrame_.screenArea = RectArea(Bounds());
    if (!Ok()) return false;
    TakeFrameSprites();
    FindDimming();
    CheckUnderPictures();
    if (dirty_.Empty()) {
        EndUnderFrame(false);
        // The list and what changed in it since the last drawn frame stay for the next.
        lastRects_.clear();
        // Nothing changed, but a window that does not show the frame yet is shown all of it: the
        // back buffer holds it whole.
        if (NeedsWholePresent()) {
            lastRects_.push_back(Bounds());
            Present();
        }
        return false;
    }
    dirty_.ResolveInto(lastRects_, kWholeScreenShare);
    dirty_.Clear();
    ++composedFrames_;
    // The back buffer's depth words are read only inside the rectangle being composed, whose
    // far depth is deferred first (ComposeInto): what earlier frames deferred elsewhere is
    // never read before it is deferred again.
    back_->DropDeferredDepth();
    BandFrameSprites();
    CheckUnderSurfaces();
    FindKeptLayer();
    // Without a sprite that writes depth every depth word read while composing is the far depth
    // deferred for the rectangle: the work surfaces say so to the blits (depth tests are left out).
    depthFar_ = frameDepthWriters_ == 0;
    MarkDepthFar(back_);
    PlanWrittenPieces();
    for (const VxRect& r : composeRects_) ComposeRect(r);
    for (const VxRect& r : composeRects_) DropStaleIn(r);
    depthFar_ = false;
    for (CVexorSurface* s : {back_, scratch_, kept_, keptScratch_}) MarkDepthFar(s);
    EndUnderFrame(true);
    MarkSurfacesShown();
    // The list stands for the next frame, as the cells and the kept picture's now take it.
    frameChanged_.clear();
    frameLaidOut_ = false;
    lastFrame_.drawn = true;
    lastFrame_.rectCount = static_cast<int>(lastRects_.size());
    for (const VxRect& r : lastRects_) lastFrame_.presentedArea += RectArea(r);
    Present();
    return true;
}

bool CVexorDisplayManager::NeedsWholePresent() const {
    return window_ && (window_ != presentedTo_ || window_->ClientWidth() != presentedW_ ||
                       window_->ClientHeight() != presentedH_ || window_->ImageGeneration() != presentedGeneration_);
}

void CVexorDisplayManager::PlanWrittenPieces() {
    composeRects_.clear();
    writeRects_.clear();
    const bool straight = window_ && underDimIndex_ >= 0 && underDimValid_ && underDimSprite_ && underDim_ &&
                          underDim_->width == width_ && underDim_->height == height_ && !NeedsWholePresent() &&
                          !(window_ == refusedBy_ && window_->ImageGeneration() == refusedGeneration_);
    if (!straight) {
        composeRects_.assign(lastRects_.begin(), lastRects_.end());
        return;
    }
    // The box of everything drawn after the dimming: rectangles there are composed.
    VxRect above{};
    for (std::size_t i = static_cast<std::size_t>(underDimIndex_) + 1; i < frameSprites_.size(); ++i) {
        const VxRect c = IntersectRect(frameSprites_[i].covered, Bounds());
        if (!RectEmpty(c)) above = RectEmpty(above) ? c : UnionRect(above, c);
    }
    for (const VxRect& r : lastRects_) {
        const VxRect inner = RectEmpty(above) ? VxRect{} : IntersectRect(r, above);
        if (RectEmpty(inner)) {
            writeRects_.push_back(r);
            continue;
        }
        composeRects_.push_back(inner);
        for (const VxRect& piece : PiecesAround(r, inner))
            if (!RectEmpty(piece)) writeRects_.push_back(piece);
    }
    writeWord_ = underDimSprite_->DrawnWord();
}

void CVexorDisplayManager::DropStaleIn(const VxRect& r) {
    if (stale_.empty() || RectEmpty(r)) return;
    staleWork_.clear();
    for (const StalePart& part : stale_) {
        if (!RectsOverlap(part.rect, r)) {
            staleWork_.push_back(part);
            continue;
        }
        for (const VxRect& piece : PiecesAround(part.rect, IntersectRect(part.rect, r)))
            if (!RectEmpty(piece)) staleWork_.push_back({piece, part.word});
    }
    stale_.swap(staleWork_);
}

void CVexorDisplayManager::WriteDimmedBack(const VxRect& r, uint32_t word) const {
    MarkSurfaceWritten(*back_);
    CVexorColourSprite::WriteOverRows(
        back_->pixels + static_cast<std::size_t>(r.y) * static_cast<std::size_t>(back_->pitch) + static_cast<std::size_t>(r.x),
        static_cast<std::size_t>(back_->pitch), *underDim_, r, word);
}

void CVexorDisplayManager::MaterializeStale() const {
    // Parts are kept only while the back buffer and the kept picture have the display's size.
    for (const StalePart& part : stale_) WriteDimmedBack(part.rect, part.word);
    stale_.clear();
}

namespace {
struct DimmedPiece {
    const CVexorSurface* under;
    VxRect rect;
    uint32_t word;
};
void WriteDimmedPiece(void* context, uint32_t* first, std::size_t pitch) {
    const auto* piece = static_cast<const DimmedPiece*>(context);
    CVexorColourSprite::WriteOverRows(first, pitch, *piece->under, piece->rect, piece->word);
}
}  // namespace

void CVexorDisplayManager::Present() {
    if (!window_) return;
    // The list keeps its buffer from frame to frame: a frame allocates nothing.
    std::vector<platform::Rect>& rects = presentRects_;
    rects.clear();
    if (NeedsWholePresent()) {
        // A window new to the frames, or made again at another size, holds nothing of them yet:
        // the back buffer is shown whole, its stale parts written first.
        for (const VxRect& r : writeRects_) WriteDimmedBack(r, writeWord_);
        for (const VxRect& r : writeRects_) DropStaleIn(r);
        MaterializeStale();
        rects.push_back({0, 0, width_, height_});
    } else {
        for (const VxRect& r : composeRects_) rects.push_back({r.x, r.y, r.w, r.h});
        std::size_t refused = 0;
        for (const VxRect& r : writeRects_) {
            DimmedPiece piece{underDim_, r, writeWord_};
            const bool written = window_->WriteShownRect({r.x, r.y, r.w, r.h}, WriteDimmedPiece, &piece);
            DropStaleIn(r);
            if (written) {
                if (stale_.size() >= kStalePartsAtMost) MaterializeStale();
                stale_.push_back({r, writeWord_});
                lastFrame_.writtenToWindow += RectArea(r);
            } else {
                // The window takes no writes there: the piece goes through the back buffer.
                WriteDimmedBack(r, writeWord_);
                rects.push_back({r.x, r.y, r.w, r.h});
                ++refused;
            }
            lastFrame_.keptUnderDimming += RectArea(r);
        }
        if (!writeRects_.empty()) {
            const bool none = refused == writeRects_.size();
            refusedBy_ = none ? window_ : nullptr;
            refusedGeneration_ = none ? window_->ImageGeneration() : 0;
        }
    }
    writeRects_.clear();
    presentedTo_ = window_;
    presentedW_ = window_->ClientWidth();
    presentedH_ = window_->ClientHeight();
    presentedGeneration_ = window_->ImageGeneration();
    window_->Present(platform::PixelView{back_->pixels, width_, height_, back_->pitch}, rects);
}

// ---- free forms --------------------------------------------------------------

bool PushModalView(CView* v) { return g_display && g_display->PushModalView(v); }
void SetModalView(CView* v) {
    if (g_display) g_display->SetModalView(v);
}
void RemoveModalView(CView* v) {
    if (g_display) g_display->RemoveModalView(v);
}
bool SetViewTimer(CView* owner, uint32_t id, uint32_t intervalMs) {
    return g_display && g_display->SetViewTimer(owner, id, intervalMs);
}
void StopViewTimer(uint32_t id, const CView* owner) {
    if (g_display) g_display->StopViewTimer(id, owner);
}
ViewTimerEntry* FindDisplayViewEntry(uint32_t id, const CView* owner) {
    return g_display ? g_display->FindDisplayViewEntry(id, owner) : nullptr;
}
bool PushSpriteScreen() { return g_display && g_display->PushSpriteScreen(); }
bool PopSpriteScreen() { return g_display && g_display->PopSpriteScreen(); }
bool DrawFrame() { return g_display && g_display->DrawFrame(); }
