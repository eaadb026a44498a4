/*
 * Gives a surface its memory, lays the pixel rows and an optional depth plane over one block, and
 * runs fills, tone changes and blit requests on it. Create, CreateBuffer and Reshape set the
 * shape, and Destroy hands the block back to the allocator that gave it. Direct pixel writes go
 * through MarkSurfaceWritten, which drops the shown flag and the kept row facts; the blit front
 * ends leave that to DispatchBlit. Depth fills may wait in a list of clipped rectangles that share
 * one value, so they must be settled before depthPlane is used directly. The free functions create
 * and release surface objects, singly or as one array block.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/MemoryAllocator.h"
#include "graphics/surface/Blit.h"
#include "graphics/kernels/ColourFill.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/kernels/Sse2Lanes.h"
#include "graphics/kernels/Toning.h"
#include "platform/LargeBlock.h"

namespace {

// n pixels of one colour: four to a store where the processor has SSE2 (a screen-sized
// fill is bound by the memory's bandwidth, which single-pixel stores do not reach).
void FillPixels(uint32_t* p, std::size_t n, uint32_t colour) {
    // The index carries over from the wide loop to the single one: for 10 pixels two wide stores
    // write 8 and the last loop writes 2. Without SSE2 the last loop writes them all.
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(colour));
    for (; i + 4 <= n; i += 4) kernels::StorePixels<4>(p + i, four);
#endif
    for (; i < n; ++i) p[i] = colour;
}

// Clears the padding columns (from w up to the pitch p) of `rows` rows of a block.
void ClearPaddingColumns(uint32_t* block, int32_t w, int32_t p, int32_t rows) {
    // A width that is a multiple of 4 has no padding. With w = 5 and p = 8, columns 5 to 7 of each
    // row are cleared.
    if (p <= w) return;
    for (int32_t y = 0; y < rows; ++y)
        std::memset(block + static_cast<std::size_t>(y) * static_cast<std::size_t>(p) + static_cast<std::size_t>(w), 0,
                    static_cast<std::size_t>(p - w) * 4u);
}

}  // namespace

CVexorSurface::~CVexorSurface() { Destroy(); }

bool CVexorSurface::Create(int32_t w, int32_t h, zngl::IMemoryAllocator* alloc, Init init) {
    if (init == Init::Cleared) return CreateBuffer(alloc, w, h, false);
    // Releasing before the checks means that a refused call also leaves the surface without a
    // buffer. It also resets the depth fields, which this path does not set again.
    Destroy();
    if (alloc == nullptr || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    // Rounds the width up to a multiple of 4: 5 becomes 8, and 8 stays 8. As kMaxSide is itself
    // such a multiple, the pitch never exceeds it.
    const int32_t p = (w + 3) & ~3;
    const std::size_t bytes = static_cast<std::size_t>(p) * static_cast<std::size_t>(h) * 4u;
    void* block = alloc->Allocate(bytes, zngl::kGameTag);
    if (block == nullptr) return false;
    platform::AdviseScreenSizedBuffer(block, bytes);
    pixels = static_cast<uint32_t*>(block);
    ClearPaddingColumns(pixels, w, p, h);
    width = w;
    height = h;
    pitch = p;
    rowsAllocated = h;
    heldWords = static_cast<std::size_t>(p) * static_cast<std::size_t>(h);
    allocator = alloc;
    return true;
}

bool CVexorSurface::CreateBuffer(zngl::IMemoryAllocator* alloc, int32_t w, int32_t h, bool withDepth, Init init) {
    Destroy();
    if (alloc == nullptr || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    const int32_t p = (w + 3) & ~3;
    // The depth plane has the shape of the pixel plane, so it doubles the rows of the one block:
    // 640 x 480 with depth takes 640 * 960 * 4 = 2457600 bytes.
    const int32_t rows = withDepth ? h * 2 : h;
    const std::size_t bytes = static_cast<std::size_t>(p) * static_cast<std::size_t>(rows) * 4u;
    // Padding columns and the depth plane start cleared too: the kernels read them. A zeroed
    // allocation (16-byte aligned) lets fresh memory from the system stay untouched until used.
    void* block = init == Init::Cleared ? alloc->AllocateZeroed(bytes, zngl::kGameTag) : alloc->Allocate(bytes, zngl::kGameTag);
    if (block == nullptr) return false;
    // Passing rows rather than h clears the padding of the depth plane as well.
    if (init == Init::Uncleared) ClearPaddingColumns(static_cast<uint32_t*>(block), w, p, rows);
    // The pixel rows only: a depth plane is written when a sprite first uses depth, often never.
    platform::AdviseScreenSizedBuffer(block, static_cast<std::size_t>(p) * static_cast<std::size_t>(h) * 4u);
    // Must be set before LayOut, which derives depthPlane from it.
    pixels = static_cast<uint32_t*>(block);
    LayOut(w, h, withDepth);
    heldWords = static_cast<std::size_t>(p) * static_cast<std::size_t>(rows);
    allocator = alloc;
    return true;
}

// Allocates and checks nothing: the caller must have set pixels and made sure that the block holds
// pitch times rowsAllocated words.
void CVexorSurface::LayOut(int32_t w, int32_t h, bool withDepth) {
    const int32_t p = (w + 3) & ~3;
    depthPlane = withDepth ? pixels + static_cast<std::size_t>(p) * static_cast<std::size_t>(h) : nullptr;
    hasDepth = withDepth ? 1 : 0;
    width = w;
    height = h;
    pitch = p;
    rowsAllocated = withDepth ? h * 2 : h;
}

bool CVexorSurface::Reshape(zngl::IMemoryAllocator* alloc, int32_t w, int32_t h, bool withDepth) {
    // Unlike CreateBuffer, a refused request leaves the present buffer and shape as they were.
    if (alloc == nullptr || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    const int32_t p = (w + 3) & ~3;
    const int32_t rows = withDepth ? h * 2 : h;
    const std::size_t words = static_cast<std::size_t>(p) * static_cast<std::size_t>(rows);
    // The test compares total words, not sides: a 100 x 100 buffer holds 10000 words, so 48 x 100
    // with depth (48 * 200 = 9600) fits in it. Another allocator forces a new buffer, because a
    // block must go back to the one it came from.
    if (pixels == nullptr || allocator != alloc || words > heldWords)
        return CreateBuffer(alloc, w, h, withDepth, Init::Uncleared);
    ClearPaddingColumns(pixels, w, p, rows);
    // Must come before flags is zeroed: it counts the write only if it still finds kSurfaceShown
    // set.
    ClearSurfaceShown(*this);
    flags = 0;
    LayOut(w, h, withDepth);
    blitContext = BlitContext{};
    // The held rectangles were clipped to the old pitch and height; settled under the new shape
    // they would hit other words, possibly beyond the plane.
    deferredDepthRects_.clear();
    return true;
}

namespace {
// Rows of alpha bytes lie a whole number of cache lines (64 bytes) apart.
constexpr std::ptrdiff_t kAlphaRowAlign = 64;
}  // namespace

// Works in two passes: the first looks for a second colour within the ink ranges that KeepRowFacts
// has already filled in, the second copies the alpha bytes. An early return leaves oneColour false
// and alphas empty.
void CVexorSurface::KeepOneColour(SurfaceRowFacts& f) const {
    bool seen = false;
    uint32_t colour = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = PixelAt(0, y);
        for (int32_t x = f.inkBegin[static_cast<std::size_t>(y)]; x < f.inkEnd[static_cast<std::size_t>(y)]; ++x) {
            // The colour bits under a zero alpha are ignored, so stray values there do not spoil
            // the match.
            if ((row[x] >> 24) == 0) continue;
            // Only the low 24 bits count: 0x80FF0000 and 0x20FF0000 are one colour at two alphas.
            if (!seen) colour = row[x] & 0x00FFFFFFu, seen = true;
            else if ((row[x] & 0x00FFFFFFu) != colour) return;
        }
    }
    if (!seen) return;  // nothing with alpha: every blend from it leaves out every row
    // Rounds the width up to a multiple of 64: 100 gives 128. The bytes past the width stay 0 from
    // the assign below.
    f.alphaPitch = (static_cast<std::ptrdiff_t>(width) + kAlphaRowAlign - 1) / kAlphaRowAlign * kAlphaRowAlign;
    f.alphas.assign(static_cast<std::size_t>(f.alphaPitch) * static_cast<std::size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = PixelAt(0, y);
        uint8_t* alpha = f.alphas.data() + static_cast<std::size_t>(f.alphaPitch) * static_cast<std::size_t>(y);
        for (int32_t x = 0; x < width; ++x) alpha[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    f.colour = colour;
    f.oneColour = true;
}

void CVexorSurface::KeepRowFacts() {
    // Old facts go first, so a surface without a buffer ends up with none.
    rowFacts_.reset();
    if (!pixels || width <= 0 || height <= 0) return;
    auto f = std::make_unique<SurfaceRowFacts>();
    const auto rows = static_cast<std::size_t>(height);
    f->inkBegin.resize(rows);
    f->inkEnd.resize(rows);
    f->words.resize(rows);
    f->uniform = true;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = PixelAt(0, y);
        // The range closes in from both sides: with alpha in columns 2 and 5 only, it becomes 2 to
        // 6, end excluded. Clear pixels between the two remain inside it.
        int32_t begin = 0, end = width;
        while (begin < end && (row[begin] >> 24) == 0) ++begin;
        while (end > begin && (row[end - 1] >> 24) == 0) --end;
        if (begin == end) begin = end = 0;  // a clear row
        const auto at = static_cast<std::size_t>(y);
        f->inkBegin[at] = begin;
        f->inkEnd[at] = end;
        // The first word stands for the whole row, which holds only while uniform stays true;
        // otherwise the list is emptied after the loop.
        f->words[at] = row[0];
        // One mixed row settles the question for the picture, so later rows skip this scan but
        // still get their ink range.
        if (f->uniform)
            for (int32_t x = 1; x < width && f->uniform; ++x) f->uniform = row[x] == row[0];
    }
    if (!f->uniform) f->words.clear();
    if (!f->uniform) KeepOneColour(*f);
    // Records the buffer and shape, which RowFacts compares with the present ones before it hands
    // the facts out.
    f->pixels = pixels;
    f->width = width;
    f->height = height;
    f->pitch = pitch;
    rowFacts_ = std::move(f);
}

// May be called repeatedly: pixels becomes null, so a second call frees nothing. The allocator
// fields are left as they are.
void CVexorSurface::Destroy() {
    if (pixels != nullptr && allocator != nullptr) allocator->Free(pixels);
    // Runs while flags still holds its bits, so that losing a shown surface is counted as a write;
    // it also drops the row facts.
    ClearSurfaceShown(*this);
    flags = 0;
    pixels = nullptr;
    depthPlane = nullptr;
    hasDepth = 0;
    width = 0;
    height = 0;
    pitch = 0;
    rowsAllocated = 0;
    heldWords = 0;
    blitContext = BlitContext{};
    deferredDepthRects_.clear();
}

uint32_t* CVexorSurface::PixelAt(int32_t x, int32_t y) {
    // The column limit is the pitch, not the width, so padding columns can be addressed too.
    if (pixels == nullptr || x < 0 || y < 0 || x >= pitch || y >= height) return nullptr;
    return pixels + static_cast<std::ptrdiff_t>(y) * pitch + x;
}

const uint32_t* CVexorSurface::PixelAt(int32_t x, int32_t y) const {
    // Casting const away is sound here because the other overload changes nothing.
    return const_cast<CVexorSurface*>(this)->PixelAt(x, y);
}

void CVexorSurface::Clear() {
    if (pixels == nullptr) return;
    MarkSurfaceWritten(*this);
    std::memset(pixels, 0, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height) * 4u);
}

void CVexorSurface::ClearDepth(uint32_t value) {
    deferredDepthRects_.clear();
    if (depthPlane == nullptr) return;
    const std::size_t n = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i) depthPlane[i] = value;
}

void CVexorSurface::DeferDepthFill(const BlitRect& rect, uint32_t value) {
    if (depthPlane == nullptr || rect.w <= 0 || rect.h <= 0) return;
    // Clips in 64 bits, since x + w could overflow 32. With x = -10 and w = 30 the columns kept
    // are 0 to 19.
    const int64_t x0 = std::max<int64_t>(rect.x, 0), y0 = std::max<int64_t>(rect.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{rect.x} + rect.w, pitch);
    const int64_t y1 = std::min<int64_t>(int64_t{rect.y} + rect.h, height);
    if (x0 >= x1 || y0 >= y1) return;
    const BlitRect r{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                     static_cast<int32_t>(y1 - y0)};
    if (!deferredDepthRects_.empty()) {
        // One value serves the whole list, so fills of the old value must be written before the
        // new one replaces it. This also keeps the later fill on top where the two overlap.
        if (value != deferredDepthValue_) {
            SettleDepth();
        } else {
            const auto covers = [](const BlitRect& a, const BlitRect& b) {
                return a.x <= b.x && a.y <= b.y && a.x + a.w >= b.x + b.w && a.y + a.h >= b.y + b.h;
            };
            for (const BlitRect& h : deferredDepthRects_)
                if (covers(h, r)) return;  // already to be written
            // Dropping covered rectangles before the size test can free room and spare a settle.
            std::erase_if(deferredDepthRects_, [&](const BlitRect& h) { return covers(r, h); });
            // A full list is written out, and the new rectangle then starts an empty one.
            if (deferredDepthRects_.size() >= kDeferredDepthRects) SettleDepth();
        }
    }
    deferredDepthRects_.push_back(r);
    deferredDepthValue_ = value;
}

void CVexorSurface::DropDeferredDepthWithin(const BlitRect& rect) {
    std::erase_if(deferredDepthRects_, [&](const BlitRect& h) {
        return h.x >= rect.x && h.y >= rect.y && int64_t{h.x} + h.w <= int64_t{rect.x} + rect.w &&
               int64_t{h.y} + h.h <= int64_t{rect.y} + rect.h;
    });
}

// Needs no bounds checks, because DeferDepthFill clipped each rectangle to the plane. Overlapping
// rectangles may be written in any order, as they share one value.
void CVexorSurface::SettleDepth() {
    if (deferredDepthRects_.empty()) return;
    if (depthPlane != nullptr) {
        for (const BlitRect& r : deferredDepthRects_) {
            for (int32_t y = 0; y < r.h; ++y) {
                uint32_t* row = depthPlane + static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(pitch) +
                                static_cast<std::size_t>(r.x);
                std::fill(row, row + r.w, deferredDepthValue_);
            }
        }
    }
    deferredDepthRects_.clear();
}

void CVexorSurface::SettleDepthWithin(const BlitRect& rect) {
    if (deferredDepthRects_.empty()) return;
    if (depthPlane == nullptr) {
        deferredDepthRects_.clear();
        return;
    }
    // The rectangle is not clipped: only its overlap with held rectangles, which lie inside the
    // plane, is written. An empty or negative size meets none of them.
    const int64_t x0 = rect.x, y0 = rect.y, x1 = int64_t{rect.x} + rect.w, y1 = int64_t{rect.y} + rect.h;
    // The held rectangles that meet it go; the pieces of them around it are held at the end
    // (they do not meet it, so the walk passes over them).
    for (std::size_t i = 0, n = deferredDepthRects_.size(); i < n;) {
        // Taken by value, because its slot is overwritten and the vector may reallocate before the
        // pieces are cut.
        const BlitRect h = deferredDepthRects_[i];
        const int64_t ox0 = std::max<int64_t>(h.x, x0), oy0 = std::max<int64_t>(h.y, y0);
        const int64_t ox1 = std::min<int64_t>(int64_t{h.x} + h.w, x1), oy1 = std::min<int64_t>(int64_t{h.y} + h.h, y1);
        if (ox0 >= ox1 || oy0 >= oy1) {
            ++i;
            continue;
        }
        for (int64_t y = oy0; y < oy1; ++y) {
            uint32_t* row = depthPlane + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
                            static_cast<std::size_t>(ox0);
            std::fill(row, row + (ox1 - ox0), deferredDepthValue_);
        }
        // Removes entry i without shifting the rest: the last original fills its slot, and the
        // last entry of the vector fills that one. For A, B, C with i = 0 this leaves C, B and n =
        // 2. The index does not advance, so the moved entry is examined next.
        deferredDepthRects_[i] = deferredDepthRects_[n - 1];
        deferredDepthRects_[n - 1] = deferredDepthRects_.back();
        deferredDepthRects_.pop_back();
        --n;
        const auto piece = [](int64_t px0, int64_t py0, int64_t px1, int64_t py1) {
            return BlitRect{static_cast<int32_t>(px0), static_cast<int32_t>(py0), static_cast<int32_t>(px1 - px0),
                            static_cast<int32_t>(py1 - py0)};
        };
        const int64_t hx1 = int64_t{h.x} + h.w, hy1 = int64_t{h.y} + h.h;
        // The pieces above and below take the full width, those left and right only the height of
        // the overlap, so none overlap. Cutting columns 20-59, rows 30-39 out of a 100 x 100
        // rectangle at the origin leaves rows 0-29, rows 40-99, and columns 0-19 and 60-99 of rows
        // 30-39. Empty pieces are not held.
        for (const BlitRect& p : {piece(h.x, h.y, hx1, oy0), piece(h.x, oy1, hx1, hy1), piece(h.x, oy0, ox0, oy1),
                                  piece(ox1, oy0, hx1, oy1)})
            if (p.w > 0 && p.h > 0) deferredDepthRects_.push_back(p);
    }
    // Each cut can put up to four rectangles in place of one, so the list may grow with every
    // call.
    if (deferredDepthRects_.size() > kDeferredDepthCuts) SettleDepth();
}

void CVexorSurface::FillRect(const BlitRect& rect, uint32_t colour, int mode) {
    if (pixels == nullptr || rect.w <= 0 || rect.h <= 0) return;
    if (mode != 0 && mode != 1 && mode != 2) return;
    // 64-bit edges keep x + w and y + h from overflowing before they are clipped.
    int64_t x0 = rect.x, y0 = rect.y;
    int64_t x1 = x0 + rect.w, y1 = y0 + rect.h;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > pitch) x1 = pitch;
    if (y1 > height) y1 = height;
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t a = colour >> 24;
    // A blend at alpha 0 changes nothing, so it returns before the surface is marked and the shown
    // flag and row facts survive.
    if (mode != 0 && a == 0) return;
    MarkSurfaceWritten(*this);
    // A blend at alpha 255 takes the quicker path of plain stores.
    const bool plain = mode == 0 || a == 255;
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* row = pixels + y * pitch;
        if (plain) {
            FillPixels(row + x0, static_cast<std::size_t>(x1 - x0), colour);
        } else {
            kernels::FillBlendRun(row + x0, static_cast<std::size_t>(x1 - x0), colour);
        }
    }
}

void CVexorSurface::Grayscale(int amount) {
    // An amount of 0 or less is not treated as a write. Without a buffer the pitch and height are
    // 0, so the run below covers no pixels.
    if (amount > 0) MarkSurfaceWritten(*this);
    kernels::ToneRun(pixels, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), amount,
                     kernels::ToneKind::Grey);
}

void CVexorSurface::Sepia(int amount) {
    if (amount > 0) MarkSurfaceWritten(*this);
    kernels::ToneRun(pixels, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), amount,
                     kernels::ToneKind::Sepia);
}

void CVexorSurface::Blit(CVexorSurface* source, const BlitRect& destRect, const BlitRect& srcRect, uint8_t alpha,
                         uint32_t colour, ScaleMode scaleMode, BlitOp op) {
    BlitParams p;
    // InitBlitParams takes the source rectangle before the destination rectangle, the reverse of
    // this method's own order.
    InitBlitParams(p, source, srcRect, destRect, alpha, colour, scaleMode, op);
    DispatchBlit(p, this);
}

void CVexorSurface::Copy(CVexorSurface* source, const BlitRect& srcRect, int32_t destX, int32_t destY) {
    // The destination takes its size from the source rectangle, signs included, so the request
    // stays 1:1 and negative sizes mirror.
    Blit(source, BlitRect{destX, destY, srcRect.w, srcRect.h}, srcRect, 255, kNeutralColour, ScaleMode::OneToOne,
         BlitOp::Copy);
}

void CVexorSurface::CopyScaled(const BlitRect& destRect, CVexorSurface* source, const BlitRect& srcRect) {
    Blit(source, destRect, srcRect, 255, kNeutralColour, BilinearWhenSizesDiffer(destRect, srcRect), BlitOp::Copy);
}

void CVexorSurface::BlendScaled(const BlitRect& destRect, CVexorSurface* source, const BlitRect& srcRect,
                                uint8_t alpha) {
    Blit(source, destRect, srcRect, alpha, kNeutralColour, BilinearWhenSizesDiffer(destRect, srcRect), BlitOp::Blend);
}

CVexorSurface* NewSurface(zngl::IMemoryAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    CVexorSurface* s = zngl::New<CVexorSurface>(*allocator);
    if (s == nullptr) return nullptr;
    s->allocator = allocator;
    // This field lets DeleteSurface free the object itself; without it only the buffer would go.
    s->ownerAllocator = allocator;
    return s;
}

void ModulateSurfaceColour(CVexorSurface& surface, uint32_t multiplier) {
    // The neutral multiplier would leave each channel as it is, so the surface is neither
    // rewritten nor marked.
    if (!surface.pixels || multiplier == kNeutralColour) return;
    for (int32_t y = 0; y < surface.height; ++y) {
        uint32_t* row = surface.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.pitch);
        for (int32_t x = 0; x < surface.pitch; ++x) row[x] = kernels::ModulateColour(row[x], multiplier);
    }
    MarkSurfaceWritten(surface);
}

void DeleteSurface(CVexorSurface* surface) {
    if (surface == nullptr) return;
    // Surfaces inside an array take this path too: they lose their buffer, but their memory
    // belongs to the array block.
    if (surface->notOwned || surface->ownerAllocator == nullptr) {
        surface->Destroy();
        return;
    }
    zngl::Delete(*surface->ownerAllocator, surface);
}

namespace {
// The block of a surface array starts with this record; the surfaces follow it.
struct SurfaceArrayHeader {
    zngl::IMemoryAllocator* allocator;
    int64_t count;
};
// A whole 16 bytes is reserved so that the surfaces after the record keep the block's 16-byte
// alignment; the asserts check that the record fits and that this alignment suffices.
constexpr std::size_t kArrayHeaderSize = 16;
static_assert(sizeof(SurfaceArrayHeader) <= kArrayHeaderSize);
static_assert(alignof(CVexorSurface) <= kArrayHeaderSize);
}  // namespace

CVexorSurface* NewSurfaceArray(zngl::IMemoryAllocator* allocator, int32_t count) {
    if (allocator == nullptr || count <= 0) return nullptr;
    const std::size_t bytes = kArrayHeaderSize + sizeof(CVexorSurface) * static_cast<std::size_t>(count);
    void* block = allocator->AllocateAligned(bytes, 16, zngl::kGameTag);
    if (block == nullptr) return nullptr;
    ::new (block) SurfaceArrayHeader{allocator, count};
    auto* surfaces = reinterpret_cast<CVexorSurface*>(static_cast<unsigned char*>(block) + kArrayHeaderSize);
    // Constructs the surfaces in place without any pixel buffer; each still needs Create or
    // CreateBuffer before it can be drawn on.
    for (int32_t i = 0; i < count; ++i) {
        CVexorSurface* s = ::new (surfaces + i) CVexorSurface();
        s->allocator = allocator;
        s->notOwned = true;  // part of the array block, never freed one by one
    }
    return surfaces;
}

void DestroySurfaceArray(CVexorSurface* surfaces, int32_t count) {
    (void)count;  // the block records its own count
    if (surfaces == nullptr) return;
    // Steps back from the first surface to the record, so the pointer must be exactly the one
    // NewSurfaceArray returned, not that of a later element.
    unsigned char* block = reinterpret_cast<unsigned char*>(surfaces) - kArrayHeaderSize;
    auto* header = reinterpret_cast<SurfaceArrayHeader*>(block);
    // Each destructor releases its own pixel buffer. This must precede freeing the block, which
    // holds the surfaces' pointers and the allocator used in the last step.
    for (int64_t i = 0; i < header->count; ++i) surfaces[i].~CVexorSurface();
    header->allocator->Free(block);
}
