// The body of every blit kernel: one pixel stage (colour multiplier, source depth, depth
// test, the operator's rule, depth write) run by one of the three walks. Included only by
// the files that instantiate kernels.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/Surface.h"
#include "graphics/kernels/BlitIndex.h"
#include "graphics/kernels/KernelTemplate.h"
#include "graphics/kernels/Operators.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/kernels/Walks.h"

namespace kernels {

// One destination pixel: everything an index fixes is settled at compile time, so the
// per-pixel code tests no flag.
template <class Rule, uint32_t Flags>
struct PixelStage {
    static constexpr bool A = (Flags & kBlitAlphaBit) != 0;
    static constexpr bool C = (Flags & kBlitColourBit) != 0;
    static constexpr bool T = (Flags & kBlitDepthTestBit) != 0;
    static constexpr bool W = (Flags & kBlitDepthWriteBit) != 0;
    static constexpr bool K = (Flags & kBlitConstDepthBit) != 0;
    static constexpr bool kReadsSourceDepth = (T || W) && !K;
    // True where a run draws its samples unchanged (a rule that stores the source, without
    // flags): a scaled walk then forms the samples of a run in the destination itself.
    static constexpr bool kStoresSamples = [] {
        if constexpr (requires { Rule::kStoresSource; }) {
            return Rule::kStoresSource && !A && !C && !T && !W;
        } else {
            return false;
        }
    }();
    // True where a run draws its samples unchanged and writes every depth word (that rule with a
    // depth write alone): a nearest walk then stores the samples and their depth words (or the
    // constant) in the destination itself.
    static constexpr bool kStoresSamplesAndDepth = [] {
        if constexpr (requires { Rule::kStoresSource; }) {
            return Rule::kStoresSource && !A && !C && !T && W;
        } else {
            return false;
        }
    }();

    uint32_t g;               // global alpha
    uint32_t m;               // colour multiplier
    uint32_t k;               // constant depth
    std::ptrdiff_t destDist;  // words from a destination pixel to its depth word

    // d: destination pixel; s: source sample; zs: source depth word (when read).
    void Pixel(uint32_t* d, uint32_t s, uint32_t zs) const {
        if constexpr (C) s = ModulateColour(s, m);
        if constexpr (K) zs = k;
        bool pass = true;
        uint32_t f = 255;
        if constexpr (T) {
            const uint32_t zd = d[destDist];
            pass = RuleDepthPasses<Rule, K>(zs, zd);
            f = pass ? 255u : zd >> 24;
        }
        uint32_t v = *d;
        const bool drawn = Rule::template Apply<A, T>(s, v, pass, f, g);
        *d = v;
        if constexpr (W) {
            if (drawn) d[destDist] = zs;
        } else {
            (void)drawn;
            (void)zs;
        }
    }

    // `rows` runs of n pixels, as Row does each, the runs dPitch and sPitch words apart, in order.
    void Rows(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
              std::ptrdiff_t sourceDist) const {
        if constexpr (requires { Rule::RunForwardRows(*this, d, dPitch, s, sPitch, n, rows, sourceDist); }) {
            Rule::RunForwardRows(*this, d, dPitch, s, sPitch, n, rows, sourceDist);
        } else {
            for (int64_t j = 0; j < rows; ++j, d += dPitch, s += sPitch) Row(d, s, n, sourceDist);
        }
    }

    // A run of n pixels where source and destination both step +1. Pixel by pixel in order,
    // so a copy within one surface whose destination runs ahead of its source reads what it
    // has just written, as the walk order says.
    void Row(uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t sourceDist) const {
        if constexpr (requires { Rule::RunForward(*this, d, s, n, sourceDist); }) {
            // A rule with its own frame for forward runs (for example one that works in groups
            // of pixels): it gets the stage, with the flags and per-call values, and the run.
            Rule::RunForward(*this, d, s, n, sourceDist);
            return;
        } else if constexpr (!A && !C && !T && !W && requires { Rule::RowNoFlags(d, s, n); }) {
            // The rule's own run, unless the destination starts inside the source run.
            const auto ds = reinterpret_cast<std::uintptr_t>(d), ss = reinterpret_cast<std::uintptr_t>(s);
            if (ds <= ss || ds >= ss + static_cast<std::uintptr_t>(n) * 4u) {
                Rule::RowNoFlags(d, s, n);
                return;
            }
        }
        for (int i = 0; i < n; ++i) Pixel(d + i, s[i], kReadsSourceDepth ? s[i + sourceDist] : 0u);
    }
};

// Whether a rule draws its plain rule's pixels in the SSE2 half (its scaled kernels then keep
// the plain frame's cuts).
template <class Rule>
concept DrawsPlainPixels = requires {
    requires Rule::kPlainPixels;
};

template <uint32_t Index>
void BlitKernelAt(CVexorSurface* dest) {
    static_assert(CanonicalKernelIndex(Index) == Index, "instantiate only the canonical index of a kernel");
    constexpr uint32_t kOp = Index & kBlitOpMask;
    using Rule = OperatorRule<kOp, (Index & kBlitSse2Bit) != 0>;
    using Stage = PixelStage<Rule, Index & kBlitFlagMask>;
    const BlitContext& c = dest->blitContext;
    // DispatchBlit sets the depth bits only for a destination with a depth plane; without one
    // the kernel would take the pixels' own bits for depth words.
    assert(!(Stage::T || Stage::W) || dest->depthPlane != nullptr);
    const Stage stage{c.alpha, c.colour, c.depth, DepthDistance(dest)};
    constexpr bool kSse2 = (Index & kBlitSse2Bit) != 0;
    using Frame = std::conditional_t<kSse2 && DrawsPlainPixels<Rule>, Sse2PlainCutFrame, ScaledFrame<kSse2>>;
    if constexpr ((Index & kBlitBilinearBit) != 0) {
        WalkBilinear<Frame>(dest, stage);
    } else if constexpr ((Index & kBlitNearestBit) != 0) {
        WalkNearest<Frame>(dest, stage);
    } else {
        WalkOneToOne(dest, stage);
    }
}

}  // namespace kernels

// Explicit instantiation of the canonical kernels of one operator at one scale. base is the
// operator | the scale bit (| 0x200 for an SSE2 variant). The depth cases are: none, test,
// write, test and write, and the three again with a constant depth.
#define VX_KERNEL_INSTANCE(index) template void BlitKernelAt<(index)>(CVexorSurface*);
#define VX_KERNEL_DEPTH_CASES(X, base) \
    X((base)) X((base) | 0x040) X((base) | 0x080) X((base) | 0x0C0) X((base) | 0x140) X((base) | 0x180) X((base) | 0x1C0)
// Operators that ignore the global alpha: 14 kernels.
#define VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(base)            \
    VX_KERNEL_DEPTH_CASES(VX_KERNEL_INSTANCE, (base))         \
    VX_KERNEL_DEPTH_CASES(VX_KERNEL_INSTANCE, (base) | 0x020)
// Operators that use it: 28 kernels.
#define VX_INSTANTIATE_KERNELS_WITH_ALPHA(base)     \
    VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA((base))    \
    VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA((base) | 0x010)
