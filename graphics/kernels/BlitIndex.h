// The index of BlitKernelTable and the rules that decide which kernel serves which index.
//
//   bits 0-3  operator (see BlitOp)
//   0x010     global alpha below 255
//   0x020     colour multiplier not 0x40404040
//   0x040     depth test
//   0x080     depth write
//   0x100     constant depth non-zero (stands in for the source's depth plane)
//   0x200     SSE2 processor
//   0x400     bilinear scale, 0x800 nearest scale, neither: 1:1
//
// Several indexes share one kernel. CanonicalKernelIndex maps every index to the index of
// the kernel that serves it (or kNoKernel); the table and its tests are built from it.
#pragma once

#include <cstdint>

inline constexpr uint32_t kBlitKernelCount = 3072;

inline constexpr uint32_t kBlitOpMask = 0x00F;
inline constexpr uint32_t kBlitAlphaBit = 0x010;
inline constexpr uint32_t kBlitColourBit = 0x020;
inline constexpr uint32_t kBlitDepthTestBit = 0x040;
inline constexpr uint32_t kBlitDepthWriteBit = 0x080;
inline constexpr uint32_t kBlitConstDepthBit = 0x100;
inline constexpr uint32_t kBlitSse2Bit = 0x200;
inline constexpr uint32_t kBlitBilinearBit = 0x400;
inline constexpr uint32_t kBlitNearestBit = 0x800;
inline constexpr uint32_t kBlitFlagMask = 0x1F0;   // alpha, colour, depth test, depth write, constant depth
inline constexpr uint32_t kBlitScaleMask = 0xC00;

namespace kernels {

inline constexpr uint32_t kNoKernel = 0xFFFFFFFFu;

// What the table knows of each operator. Operators whose kernels are not built yet have
// built = false and leave their slots empty.
struct OperatorInfo {
    bool built;             // kernels exist for this operator
    bool usesGlobalAlpha;   // otherwise the 0x10 bit selects the same kernel as without it
    bool scaled;            // has bilinear and nearest kernels (otherwise 1:1 only)
};

inline constexpr OperatorInfo kOperatorInfo[16] = {
    {true, false, true},    // 0 opaque copy
    {true, false, true},    // 1 copy onto an alpha layer
    {true, true, true},     // 2 per-pixel alpha blend
    {true, true, true},     // 3 alpha blend keeping the larger alpha
    {true, false, true},    // 4 saturating add
    {true, false, false},   // 5 saturating add onto an alpha layer
    {true, true, true},     // 6 alpha-weighted saturating add
    {true, true, true},     // 7 the same keeping the larger alpha
    {true, false, true},    // 8 saturating subtract
    {true, false, false},   // 9 saturating subtract onto an alpha layer
    {true, true, true},     // 10 alpha-weighted saturating subtract
    {true, true, false},    // 11 the same onto an alpha layer
    {false, false, false},  // 12-15: no operator
    {false, false, false},
    {false, false, false},
    {false, false, false},
};

// True where a kernel with SSE2 arithmetic exists for the operator, scale bits and flag
// bits (already reduced by the sharing rules). Until one exists, the SSE2 half of the table
// holds the plain kernel of the same request.
constexpr bool HasSse2Variant(uint32_t op, uint32_t scaleBits, uint32_t flags) {
    (void)flags;
    (void)scaleBits;
    // Every even operator from 0 to 10 at every scale it has: the opaque copy, the per-pixel
    // alpha blend, the saturating add, its blend, the saturating subtract and its blend. And the
    // two blends that keep the larger alpha, 3 and 7, whose SSE2 kernels draw exactly the plain
    // kernels' pixels; the other odd operators keep the plain kernel in both halves.
    return op <= 10 && ((op & 1u) == 0 || op == 3 || op == 7);
}

// The index of the kernel that serves `index`, or kNoKernel for an empty slot.
constexpr uint32_t CanonicalKernelIndex(uint32_t index) {
    if (index >= kBlitKernelCount) return kNoKernel;
    const uint32_t op = index & kBlitOpMask;
    const OperatorInfo& info = kOperatorInfo[op];
    if (!info.built) return kNoKernel;
    const uint32_t scale = index & kBlitScaleMask;
    if (scale != 0 && !info.scaled) return kNoKernel;
    uint32_t flags = index & kBlitFlagMask;
    // A constant depth without depth test or write is never read.
    if ((flags & (kBlitDepthTestBit | kBlitDepthWriteBit)) == 0) flags &= ~kBlitConstDepthBit;
    if (!info.usesGlobalAlpha) flags &= ~kBlitAlphaBit;
    const uint32_t sse2 = ((index & kBlitSse2Bit) != 0 && HasSse2Variant(op, scale, flags)) ? kBlitSse2Bit : 0;
    return op | flags | sse2 | scale;
}

}  // namespace kernels
