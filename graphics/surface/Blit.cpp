#include "graphics/surface/Blit.h"

#include <algorithm>
#include <atomic>

#include "graphics/kernels/KernelTable.h"
#include "graphics/kernels/VectorState.h"

namespace {

#if defined(__x86_64__) || defined(_M_X64)
constexpr uint32_t kInitialSse2Flag = kBlitSse2Bit;  // SSE2 is part of x86-64
#else
constexpr uint32_t kInitialSse2Flag = 0;
#endif

std::atomic<uint32_t> g_sse2Flag{kInitialSse2Flag};
std::atomic<bool> g_fillDrops{true};

// Blits of this many destination pixels or more clear the vector registers' upper halves first.
constexpr int64_t kClearUpperPixels = 4096;

// The 16.16 arithmetic of the scaled kernels needs sizes below 32768 in magnitude.
bool SizeUsable(int32_t v) { return v != 0 && v > -32768 && v < 32768; }

}  // namespace

bool DetectSse2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    g_sse2Flag.store(__builtin_cpu_supports("sse2") ? kBlitSse2Bit : 0u, std::memory_order_relaxed);
#else
    g_sse2Flag.store(0, std::memory_order_relaxed);
#endif
    return GetSse2Flag() == kBlitSse2Bit;
}

uint32_t GetSse2Flag() { return g_sse2Flag.load(std::memory_order_relaxed); }

void SetSse2Flag(bool enabled) { g_sse2Flag.store(enabled ? kBlitSse2Bit : 0u, std::memory_order_relaxed); }

void SetDeferredFillDrops(bool enabled) { g_fillDrops.store(enabled, std::memory_order_relaxed); }

BlitParams& InitBlitParams(BlitParams& params, CVexorSurface* source, const BlitRect& srcRect,
                           const BlitRect& destRect, uint8_t alpha, uint32_t colour, ScaleMode scaleMode,
                           BlitOp op) {
    params.source = source;
    params.srcX = srcRect.x;
    params.srcY = srcRect.y;
    params.srcWidth = srcRect.w;
    params.srcHeight = srcRect.h;
    params.destX = destRect.x;
    params.destY = destRect.y;
    params.destWidth = destRect.w;
    params.destHeight = destRect.h;
    params.alpha = alpha;
    params.colour = colour;
    params.depth = 0;
    params.spare = 0;
    params.depthTest = 0;
    params.depthWrite = 0;
    params.scaleMode = scaleMode;
    params.op = op;
    return params;
}

int32_t BlitKernelIndex(const BlitParams& params, const CVexorSurface* dest) {
    const CVexorSurface* src = params.source;
    if (dest == nullptr || src == nullptr) return -1;
    if (!SizeUsable(params.srcWidth) || !SizeUsable(params.srcHeight) || !SizeUsable(params.destWidth) ||
        !SizeUsable(params.destHeight)) {
        return -1;
    }
    if (dest->pixels == nullptr || src->pixels == nullptr) return -1;

    const int32_t op = static_cast<int32_t>(params.op);
    uint32_t index;
    if (op >= 0 && op <= 15) {
        index = static_cast<uint32_t>(op);
    } else if (op == 16) {
        index = kBlitAlphaBit;  // a reset sprite's operator: the opaque copy with the alpha bit
    } else {
        return -1;
    }
    if (params.alpha < 255) index |= kBlitAlphaBit;
    if (params.colour != kNeutralColour) index |= kBlitColourBit;
    const bool destDepth = dest->hasDepth != 0 && dest->depthPlane != nullptr;
    const bool srcDepth = src->hasDepth != 0 && src->depthPlane != nullptr;
    const bool depthUsable = destDepth && (params.depth != 0 || srcDepth);
    if (params.depthTest != 0 && depthUsable) index |= kBlitDepthTestBit;
    if (params.depthWrite != 0 && depthUsable) index |= kBlitDepthWriteBit;
    if (params.depth != 0) index |= kBlitConstDepthBit;
    index |= GetSse2Flag();
    switch (params.scaleMode) {
        case ScaleMode::OneToOne: break;
        case ScaleMode::Bilinear: index |= kBlitBilinearBit; break;
        case ScaleMode::Nearest: index |= kBlitNearestBit; break;
        default: index |= 0x1000; break;  // no such scale: past the end of the table
    }
    return static_cast<int32_t>(index);
}

namespace {
// Whether the kernel of `index` writes the depth word of every pixel of the destination
// rectangle without reading one first (the opaque copy at 1:1 with a depth write and no test,
// from another surface, its source rectangle wholly inside the source so nothing is cut from
// it), and the rectangle it writes (the destination rectangle within the plane's pitch).
bool WritesEveryDepthWord(const BlitParams& p, const CVexorSurface* dest, uint32_t index, BlitRect& covered) {
    if ((index & kBlitOpMask) != 0 || (index & kBlitDepthWriteBit) == 0 || (index & kBlitDepthTestBit) != 0 ||
        (index & kBlitScaleMask) != 0 || p.source == dest) {
        return false;
    }
    const CVexorSurface* src = p.source;
    if (p.srcWidth <= 0 || p.srcHeight <= 0 || p.srcWidth != p.destWidth || p.srcHeight != p.destHeight) return false;
    if (p.srcX < 0 || p.srcY < 0 || int64_t{p.srcX} + p.srcWidth > src->pitch ||
        int64_t{p.srcY} + p.srcHeight > src->height) {
        return false;
    }
    const int64_t x0 = std::max<int64_t>(p.destX, 0), y0 = std::max<int64_t>(p.destY, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{p.destX} + p.destWidth, dest->pitch);
    const int64_t y1 = std::min<int64_t>(int64_t{p.destY} + p.destHeight, dest->height);
    if (x0 >= x1 || y0 >= y1) return false;
    covered = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
               static_cast<int32_t>(y1 - y0)};
    return true;
}
}  // namespace

void DispatchBlit(const BlitParams& params, CVexorSurface* dest) {
    int32_t index = BlitKernelIndex(params, dest);
    if (index < 0) return;
    if ((dest->flags & kSurfaceDepthFar) != 0) {
        // Every word the test would read is the far depth, at or behind every source (operators
        // 0 and 2 compare the low 24 bits): a test without a write changes no pixel.
        const auto u = static_cast<uint32_t>(index);
        const uint32_t op = u & kBlitOpMask;
        if ((u & kBlitDepthTestBit) != 0 && (u & kBlitDepthWriteBit) == 0 &&
            (u & kBlitSse2Bit) != 0 && (op == 0 || op == 2))
            index = static_cast<int32_t>(u & ~(kBlitDepthTestBit | kBlitConstDepthBit));
    }

    BlitContext& c = dest->blitContext;
    c.dest = dest;
    c.source = params.source;
    c.destX = params.destX;
    c.destY = params.destY;
    c.destWidth = params.destWidth;
    c.destHeight = params.destHeight;
    c.srcX = params.srcX;
    c.srcY = params.srcY;
    c.srcWidth = params.srcWidth;
    c.srcHeight = params.srcHeight;
    c.alpha = params.alpha;
    c.colour = params.colour;
    c.depth = params.depth;
    c.spare = params.spare;

    if (static_cast<uint32_t>(index) >= kBlitKernelCount) return;
    const BlitKernel kernel = BlitKernelTable[static_cast<uint32_t>(index)];
    if (kernel == nullptr) return;
    if ((static_cast<uint32_t>(index) & (kBlitDepthTestBit | kBlitDepthWriteBit)) != 0) {
        // The kernel reads the depth planes: write the fills their owners deferred, but for
        // those it overwrites whole first.
        if (BlitRect covered; g_fillDrops.load(std::memory_order_relaxed) &&
                              WritesEveryDepthWord(params, dest, static_cast<uint32_t>(index), covered))
            dest->DropDeferredDepthWithin(covered);
        dest->SettleDepth();
        if (params.source->HasDeferredDepth()) const_cast<CVexorSurface*>(params.source)->SettleDepth();
    }
    // The kernels' SSE2 code after the library's wide copies (a small blit is over too soon to care).
    const int64_t area = int64_t{params.destWidth} * params.destHeight;  // negative when mirrored
    if (area >= kClearUpperPixels || area <= -kClearUpperPixels) kernels::ClearUpperVectorHalves();
    kernel(dest);
    MarkSurfaceWritten(*dest);
}

void DrawImage(const BlitRect& destRect, const BlitRect& srcRect, CVexorSurface* dest, CVexorSurface* source,
               uint8_t alpha, ScaleMode scaleMode, BlitOp op) {
    DrawImageTinted(destRect, srcRect, dest, source, kNeutralColour, alpha, scaleMode, op);
}

void DrawImageTinted(const BlitRect& destRect, const BlitRect& srcRect, CVexorSurface* dest,
                     CVexorSurface* source, uint32_t colour, uint8_t alpha, ScaleMode scaleMode, BlitOp op) {
    if (dest == nullptr) return;
    BlitParams p;
    InitBlitParams(p, source, srcRect, destRect, alpha, colour, scaleMode, op);
    DispatchBlit(p, dest);
}
