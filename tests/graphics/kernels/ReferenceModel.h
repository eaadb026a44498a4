// A plain scalar model of the blit kernels, for the tests: one surface's planes as
// vectors, the per-pixel rule of each operator and the three walks, written out directly
// from their definitions (no shared code with the kernels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BlitContext;
class CVexorSurface;

struct RefImage {
    int32_t pitch = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // pitch * height
    std::vector<uint32_t> depth;   // pitch * height, or empty

    uint32_t& Px(int64_t x, int64_t y) { return pixels[static_cast<size_t>(y * pitch + x)]; }
    uint32_t& Z(int64_t x, int64_t y) { return depth[static_cast<size_t>(y * pitch + x)]; }

    static RefImage From(const CVexorSurface& s);
};

// The request values a kernel reads.
struct RefRequest {
    int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    int32_t sx = 0, sy = 0, sw = 0, sh = 0;
    uint32_t alpha = 255;
    uint32_t colour = 0x40404040u;
    uint32_t constDepth = 0;

    static RefRequest From(const BlitContext& c);
};

// The per-pixel rule of `op` for the flag bits of `index` (0x10 alpha, 0x20 colour, 0x40 test,
// 0x80 write, 0x100 constant depth): S is the source sample, zs the source depth word (ignored
// with the constant depth), d and zd the destination pixel and depth word, changed in place.
void RefPixel(uint32_t index, const RefRequest& r, uint32_t s, uint32_t zs, uint32_t& d, uint32_t& zd);

// Runs the kernel of table index `index` on the model. `src` may be the same object as
// `dst` (a blit within one surface). Returns false, with a reason, for an index the model
// does not know (an operator without a rule, or an SSE2 kernel the model has no rule for).
bool RefBlit(uint32_t index, const RefRequest& r, RefImage& dst, const RefImage& src, std::string* why);

// The rule of operators 4 to 11 (ReferenceModelAddSub.cpp): s after the colour multiplier,
// pass and f from the depth test (f = 255 without a test or where it passed), g the global
// alpha. Changes d and returns true where the pixel is drawn (a depth write follows there).
bool RefAddSubRule(uint32_t op, bool globalAlpha, bool depthTest, bool pass, uint32_t f, uint32_t g, uint32_t s,
                   uint32_t& d);

// The SSE2 kernels of operators 0, 2, 4, 6, 8 and 10 at 1:1 (ReferenceModelSse2.cpp). The scaled SSE2
// kernels of the same operators run the scaled walk with the source's leading cut unconverted
// (as that many destination pixels) and RefPixelSse2.
// The group sizes of a forward run of n pixels whose first destination pixel lies
// addressMod16 bytes past a 16-byte boundary; widest is 4 or 2.
std::vector<int> RefGroupList(int64_t n, int addressMod16, int widest);
// The SSE2 pixel rule of operators 0, 2, 4, 6, 8 and 10 (index with 0x200).
void RefPixelSse2(uint32_t index, const RefRequest& r, uint32_t s, uint32_t zs, uint32_t& d, uint32_t& zd);
// The whole 1:1 blit: forward rows group by group, mirrored rows pixel by pixel. The
// destination is taken to be 16-byte aligned (tests assert it).
void RefOneToOneSse2(uint32_t index, const RefRequest& r, RefImage& dst, const RefImage& src);

// Single-pixel helpers the worked-example tables use.
uint32_t RefModulate(uint32_t pixel, uint32_t colour);
