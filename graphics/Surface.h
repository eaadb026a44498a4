// CVexorSurface: a 32-bit drawing surface with an optional depth plane, and the
// BlitContext that every surface embeds for the blit running into it.
//
// Layout (the blit kernels rely on it):
//   - a pixel is one 32-bit word: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31;
//   - rows run top-down, `pitch` pixels apart; pitch = (width + 3) & ~3, so every row is a
//     whole number of 16 bytes long and starts at the same address modulo 16 as the first;
//   - the depth plane, when there is one, lies in the same block right after the pixel rows:
//     depthPlane == pixels + pitch * height, one 32-bit depth word per pixel (depth value in
//     bits 0-23, compared unsigned, smaller is nearer; show-through byte in bits 24-31);
//   - the block is 16-byte aligned and zero-filled on creation, padding columns included
//     (the kernels read and write the columns between width and pitch).
//
// This header stays light: the kernels library includes it for the layout alone.
#pragma once

#include <atomic>

#include <cstddef>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}

class CVexorSurface;

// A rectangle of a blit or fill: the program's rectangle, position and signed size. At 1:1
// a negative width or height runs from x (y) leftwards (upwards); the scaled modes mirror
// only a negative source size and draw nothing for a negative destination size.
using BlitRect = VxRect;

// Scale mode of a blit request.
enum class ScaleMode : int32_t {
    OneToOne = 0,  // unscaled; negative sizes mirror
    Bilinear = 1,
    Nearest = 2,
};

// Blit operator: 4 x family + kind. Families: normal, additive, subtractive. Kinds: without
// per-pixel alpha, the same onto an alpha layer, per-pixel alpha blend, the blend onto an
// alpha layer (keeps the larger alpha).
enum class BlitOp : int32_t {
    Copy = 0,
    CopyAlphaLayer = 1,
    Blend = 2,
    BlendAlphaLayer = 3,
    Add = 4,
    AddAlphaLayer = 5,
    AddBlend = 6,
    AddBlendAlphaLayer = 7,
    Subtract = 8,
    SubtractAlphaLayer = 9,
    SubtractBlend = 10,
    SubtractBlendAlphaLayer = 11,
};

// Neutral colour multiplier: 0x40 in a byte multiplies that channel by 1.
inline constexpr uint32_t kNeutralColour = 0x40404040u;

// The blit request as a kernel sees it. DispatchBlit fills the destination's copy just
// before the kernel runs; kernels only read it. Destination rectangle first.
struct BlitContext {
    CVexorSurface* dest = nullptr;    // the surface that holds this context
    CVexorSurface* source = nullptr;
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destWidth = 0;
    int32_t destHeight = 0;
    int32_t srcX = 0;
    int32_t srcY = 0;
    int32_t srcWidth = 0;
    int32_t srcHeight = 0;
    uint8_t alpha = 255;               // global alpha, 255 = none
    uint32_t colour = kNeutralColour;  // multiplier bytes blue, green, red, alpha; 0x40 = x1
    uint32_t depth = 0;                // constant depth, 0 = none
    uint32_t spare = 0;                // copied from the request, read by no kernel
};

// Bits of CVexorSurface::flags.
// kSurfaceShown: set by the display once it has shown the surface's contents;
// every write into the surface clears it (DispatchBlit after its kernel, the pixel
// operations below, text and picture loaders through MarkSurfaceWritten), so a
// clear bit means the display must draw the surface again.
inline constexpr uint16_t kSurfaceShown = 0x0001;
inline constexpr uint16_t kSurfaceToolkitOwn = 0x0002;  // set on the toolkit's own sprite surfaces and text sprites
// Set by the surface's owner while every depth word a blit into it may read holds the far depth
// (0x00FFFFFF) or is deferred to hold it: a depth test of operator 0 or 2 then passes everywhere
// and is left out, and the deferred fill need not be written for it.
inline constexpr uint16_t kSurfaceDepthFar = 0x0004;

// What each row of a surface holds (CVexorSurface::KeepRowFacts): the pixels of row y whose
// alpha is not 0 all lie in columns inkBegin[y] to inkEnd[y] - 1 (none where the two are
// equal), and where `uniform` every pixel of row y is words[y]. A picture that is not such a
// band and whose pixels with alpha are all of one colour (red, green and blue) is also kept as
// that colour and each pixel's alpha byte (alphas, row y from alphaPitch * y on): the colour
// under a pixel's alpha is its word wherever the alpha is not 0.
struct SurfaceRowFacts {
    std::vector<int32_t> inkBegin, inkEnd;
    std::vector<uint32_t> words;
    bool uniform = false;
    bool oneColour = false;
    uint32_t colour = 0;  // the low 24 bits
    std::vector<uint8_t> alphas;
    std::ptrdiff_t alphaPitch = 0;
    // The buffer and shape they were read from.
    const uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
};

class CVexorSurface {
public:
    CVexorSurface() = default;
    ~CVexorSurface();
    CVexorSurface(const CVexorSurface&) = delete;
    CVexorSurface& operator=(const CVexorSurface&) = delete;

    // Fields the dispatcher and the kernels read, in this order.
    uint16_t flags = 0;
    uint32_t* pixels = nullptr;      // null while the surface has no buffer
    uint32_t* depthPlane = nullptr;  // null without a depth plane
    int32_t hasDepth = 0;            // non-zero exactly when depthPlane is set
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;          // pixels per row
    int32_t rowsAllocated = 0;  // height, or twice the height with a depth plane
    BlitContext blitContext;

    // The allocator that holds the buffer.
    zngl::IMemoryAllocator* allocator = nullptr;
    // The allocator that holds this object (set by NewSurface; null for objects made elsewhere).
    zngl::IMemoryAllocator* ownerAllocator = nullptr;
    // Set on surfaces that DeleteSurface must not free (shared or borrowed objects).
    bool notOwned = false;
    // Words of the buffer held (Reshape may lay a smaller shape over it).
    std::size_t heldWords = 0;

    // Largest width or height a surface may have: the scaled kernels hold coordinates in
    // 16.16 fixed point, so pitch and height stay below 32768.
    static constexpr int32_t kMaxSide = 32764;

    // How a new pixel buffer starts.
    //  Cleared: every pixel 0.
    //  Uncleared: the pixels hold whatever the allocator gives (only the padding columns
    //  are cleared, the kernels read them). Only for a caller that writes every pixel
    //  before anything reads the surface: it saves clearing and first touching memory
    //  that is overwritten at once.
    enum class Init : uint8_t { Cleared, Uncleared };

    // Allocates a pixel buffer without depth plane, cleared unless told otherwise. Any
    // earlier buffer is released first. False (and no buffer) for a side outside
    // 1..kMaxSide, a null allocator or when the allocator has no room.
    bool Create(int32_t width, int32_t height, zngl::IMemoryAllocator* allocator, Init init = Init::Cleared);
    // The same, with a depth plane (cleared to 0) when withDepth is set. Uncleared leaves
    // both planes as the allocator gives them (padding columns cleared), for a caller
    // that writes every pixel and every depth word first.
    bool CreateBuffer(zngl::IMemoryAllocator* allocator, int32_t width, int32_t height, bool withDepth,
                      Init init = Init::Cleared);
    // A new shape over the buffer the surface holds, when it fits there (else a new buffer,
    // as CreateBuffer makes it): laid out as CreateBuffer lays it, but neither plane cleared
    // (padding columns cleared). For a work surface whose every pixel and depth word its
    // user writes before reading, taken again and again in changing sizes. The buffer held
    // keeps its size until a larger shape is asked for.
    bool Reshape(zngl::IMemoryAllocator* allocator, int32_t width, int32_t height, bool withDepth);
    // Releases the buffer to its allocator and resets the surface and its context.
    void Destroy();

    // The pixel at (x, y) with 0 <= x < pitch and 0 <= y < height; null outside or without buffer.
    uint32_t* PixelAt(int32_t x, int32_t y);
    const uint32_t* PixelAt(int32_t x, int32_t y) const;

    // Every pixel to 0, padding columns included (the depth plane keeps its values).
    void Clear();
    // Sets every depth word to the value (a deferred fill is dropped: it would write nothing else).
    void ClearDepth(uint32_t value);
    // Deferred depth fill: the depth words of the rectangle (clipped to the plane, columns up
    // to the pitch) are to hold the value, written only when the depth plane is first used
    // (SettleDepth; DispatchBlit settles before every kernel that tests or writes depth). A
    // frame whose blits never use depth so never touches the plane. Rectangles of one value
    // are held (up to kDeferredDepthRects; one inside a held one adds nothing, a new one drops
    // those it covers): a new value, or one more rectangle than that, settles the held ones first.
    void DeferDepthFill(const BlitRect& rect, uint32_t value);
    // Writes a deferred depth fill, if any. Anything that reads or writes depthPlane itself
    // calls this first.
    void SettleDepth();
    // Writes the deferred fills only where they meet the rectangle (for a copy that reads or
    // writes the depth words of that rectangle alone): what lies around it stays deferred, a
    // held rectangle cut into the pieces around its part written. Past kDeferredDepthCuts held
    // rectangles every fill is written (a fill cut again and again is written more quickly at
    // once).
    void SettleDepthWithin(const BlitRect& rect);
    static constexpr std::size_t kDeferredDepthCuts = 16;
    bool HasDeferredDepth() const { return !deferredDepthRects_.empty(); }
    // Forgets the deferred fills without writing them (for an owner that fills every part of
    // the plane again before it next reads it).
    void DropDeferredDepth() { deferredDepthRects_.clear(); }
    // Forgets the deferred fills that lie wholly inside the rectangle (for a blit about to
    // write every depth word of it without reading any); the others stay deferred.
    void DropDeferredDepthWithin(const BlitRect& rect);
    static constexpr std::size_t kDeferredDepthRects = 64;
    // Mode 0 writes the colour into the rectangle; modes 1 and 2 blend it over by its alpha
    // byte as the per-pixel alpha blend does. The rectangle is clipped to the surface (columns
    // up to the pitch); negative sizes draw nothing.
    void FillRect(const BlitRect& rect, uint32_t colour, int mode);
    // Mixes every pixel towards its grey (BT.601 weights) by amount 0..255; alpha kept.
    void Grayscale(int amount);
    // Mixes every pixel towards a warm grey (Y + 20, Y - 2, Y - 41 for red, green, blue,
    // each clamped) by amount 0..255; alpha kept.
    void Sepia(int amount);

    // Blit front ends: each builds one request and hands it to DispatchBlit with this
    // surface as the destination.
    // The full form.
    void Blit(CVexorSurface* source, const BlitRect& destRect, const BlitRect& srcRect, uint8_t alpha,
              uint32_t colour, ScaleMode scaleMode, BlitOp op);
    // Opaque 1:1 copy of the source rectangle to (destX, destY).
    void Copy(CVexorSurface* source, const BlitRect& srcRect, int32_t destX, int32_t destY);
    // Opaque copy, bilinear when the sizes differ.
    void CopyScaled(const BlitRect& destRect, CVexorSurface* source, const BlitRect& srcRect);
    // Per-pixel alpha blend at a global alpha, bilinear when the sizes differ.
    void BlendScaled(const BlitRect& destRect, CVexorSurface* source, const BlitRect& srcRect, uint8_t alpha);

    // Reads every row once and keeps what it holds (SurfaceRowFacts), for a surface its owner
    // no longer writes (a picture prepared once and then only drawn): a blend from it leaves
    // out the pixels that weigh nothing, and one from a band whose rows are each one word takes
    // those words instead of reading the rows. Any write marked on the surface drops them
    // (MarkSurfaceWritten, a blit or fill into it, a new buffer or shape).
    void KeepRowFacts();
    // The facts kept, null when none are (or the buffer is no longer the one they were read from).
    const SurfaceRowFacts* RowFacts() const {
        const SurfaceRowFacts* f = rowFacts_.get();
        return f && f->pixels == pixels && f->width == width && f->height == height && f->pitch == pitch ? f : nullptr;
    }
    bool HasRowFacts() const { return rowFacts_ != nullptr; }
    void DropRowFacts() { rowFacts_.reset(); }

private:
    // Where every pixel with alpha has one colour, keeps that colour and the alpha bytes in f.
    void KeepOneColour(SurfaceRowFacts& f) const;
    // The shape's fields over `pixels`: pitch, height, the depth plane after the pixel rows.
    void LayOut(int32_t w, int32_t h, bool withDepth);

    std::unique_ptr<SurfaceRowFacts> rowFacts_;

    std::vector<BlitRect> deferredDepthRects_;
    uint32_t deferredDepthValue_ = 0;
};

// 1:1 when the rectangles have one size, else bilinear: a bilinear walk at scale 1
// costs several times the plain copy or blend.
inline ScaleMode BilinearWhenSizesDiffer(const BlitRect& a, const BlitRect& b) {
    return (a.w == b.w && a.h == b.h) ? ScaleMode::OneToOne : ScaleMode::Bilinear;
}

// How many times a surface the display had shown was written (its kSurfaceShown cleared), over
// the program's run (wraps): while the count stands still, every surface the display marked
// shown is as it was shown.
inline std::atomic<uint32_t> g_shownSurfaceWrites{0};
inline uint32_t ShownSurfaceWrites() { return g_shownSurfaceWrites.load(std::memory_order_relaxed); }
// Clears kSurfaceShown, counting the write when the surface had it, and drops the row facts kept.
inline void ClearSurfaceShown(CVexorSurface& s) {
    if (s.HasRowFacts()) s.DropRowFacts();
    if (!(s.flags & kSurfaceShown)) return;
    s.flags = static_cast<uint16_t>(s.flags & ~kSurfaceShown);
    g_shownSurfaceWrites.fetch_add(1, std::memory_order_relaxed);
}
// Marks a surface written outside DispatchBlit, so the display draws it again.
inline void MarkSurfaceWritten(CVexorSurface& s) { ClearSurfaceShown(s); }

// Allocates and constructs a surface object in the allocator's memory (tag 37) and records
// the allocator as its owner and as its buffer allocator. Null on failure.
CVexorSurface* NewSurface(zngl::IMemoryAllocator* allocator);
// Runs the destructor once and frees the object through its owner allocator. A surface
// marked notOwned, or not made by NewSurface, only loses its buffer. Null is ignored.
void DeleteSurface(CVexorSurface* surface);
// Every pixel of the surface (the columns up to the pitch too) as a sprite with the colour
// multiplier would sample it: a sprite drawing 1:1 from the result with the neutral colour
// draws the same pixels as one drawing the original with the colour, at any alpha.
void ModulateSurfaceColour(CVexorSurface& surface, uint32_t multiplier);
// count surfaces in one block of the allocator, each constructed; null on failure.
CVexorSurface* NewSurfaceArray(zngl::IMemoryAllocator* allocator, int32_t count);
// Destroys the count surfaces of an array made by NewSurfaceArray and frees the block.
void DestroySurfaceArray(CVexorSurface* surfaces, int32_t count);
