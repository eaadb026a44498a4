// Small helpers shared by the kernel tests.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface/Blit.h"
#include "graphics/Surface.h"
#include "graphics/kernels/KernelTable.h"
#include "tests/graphics/kernels/GuardedAllocator.h"
#include "tests/graphics/kernels/ReferenceModel.h"

// Sets the SSE2 flag that DispatchBlit adds to every index for one scope (tests of the plain
// kernels through DispatchBlit clear it), and restores it afterwards.
class Sse2FlagScope {
public:
    explicit Sse2FlagScope(bool on) : saved_(GetSse2Flag() != 0) { SetSse2Flag(on); }
    ~Sse2FlagScope() { SetSse2Flag(saved_); }
    Sse2FlagScope(const Sse2FlagScope&) = delete;
    Sse2FlagScope& operator=(const Sse2FlagScope&) = delete;

private:
    bool saved_;
};

// Fills the destination's context as DispatchBlit would, and runs table entry `index`.
inline void RunKernelAt(uint32_t index, CVexorSurface* dest, CVexorSurface* src, const RefRequest& r) {
    BlitContext& c = dest->blitContext;
    c.dest = dest;
    c.source = src;
    c.destX = r.dx;
    c.destY = r.dy;
    c.destWidth = r.dw;
    c.destHeight = r.dh;
    c.srcX = r.sx;
    c.srcY = r.sy;
    c.srcWidth = r.sw;
    c.srcHeight = r.sh;
    c.alpha = static_cast<uint8_t>(r.alpha);
    c.colour = r.colour;
    c.depth = r.constDepth;
    c.spare = 0xDEADBEEFu;
    BlitKernelTable[index](dest);
}

// Pixels of row y, columns 0 .. pitch-1.
inline std::vector<uint32_t> Row(const CVexorSurface& s, int32_t y) {
    return std::vector<uint32_t>(s.pixels + static_cast<size_t>(y) * s.pitch,
                                 s.pixels + static_cast<size_t>(y + 1) * s.pitch);
}

inline uint32_t Px(const CVexorSurface& s, int32_t x, int32_t y) { return s.pixels[y * s.pitch + x]; }
inline uint32_t Zw(const CVexorSurface& s, int32_t x, int32_t y) { return s.depthPlane[y * s.pitch + x]; }

// Bytes in memory order (blue, green, red, alpha) to a pixel word.
constexpr uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | (g << 8) | (r << 16) | (a << 24); }
// A depth word from its show-through byte and its 24-bit depth.
constexpr uint32_t DepthWord(uint32_t show, uint32_t depth) { return (show << 24) | depth; }
