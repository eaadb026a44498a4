// The per-pixel rule of each blit operator, as a small policy type.
//
// A rule sees one destination pixel at a time, after the kernel frame has sampled the
// source, applied the colour multiplier and run the depth test:
//   s     the source sample after the colour multiplier
//   d     the destination pixel (in and out)
//   pass  whether the depth test passed (always true without a test)
//   f     the depth factor: 255 without a test or where it passed, else the show-through
//         byte of the destination's depth word
//   g     the global alpha (read only by operators that use it, and only with the 0x10 bit)
// and returns true where it drew the pixel: a depth write follows exactly there.
//
// A rule may also give RowNoFlags(d, s, n): a run of n pixels, both sides stepping +1,
// without global alpha, colour multiplier or depth, drawing what Apply would draw pixel by
// pixel. The frame calls it only where the destination does not start inside the source run
// ahead of it, so reading a few pixels before writing them gives the same result.
//
// A new operator is one more rule and one more OperatorRule specialisation; the walks, the
// table and the dispatcher stay as they are (docs/kernels.md).
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/kernels/PixelMath.h"

namespace kernels {

// Operator 0: the source replaces the destination, all four bytes. A failed depth test
// leaves the pixel (and its depth word).
struct CopyRule {
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)f;
        (void)g;
        if constexpr (T) {
            if (!pass) return false;
        }
        d = s;
        return true;
    }
    static void RowNoFlags(uint32_t* d, const uint32_t* s, int n) {
        std::memmove(d, s, static_cast<std::size_t>(n) * 4u);
    }
};

// Operator 1: copies the colour only where the source has alpha, and keeps the larger of
// the two alphas, so a layer's coverage only grows. With a depth test the source alpha is
// weighed by the depth factor first; a pixel whose weight comes out 0 stays as it was.
struct CopyAlphaLayerRule {
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)pass;
        (void)g;
        const uint32_t sa = s >> 24;
        const uint32_t w = EffectiveAlpha<false, T>(sa, f, 0);
        if (w == 0) return false;
        d = (s & 0x00FFFFFFu) | (MaxU32(sa, d >> 24) << 24);
        return true;
    }
};

// Operators 2 and 3: per-pixel alpha blend with the effective alpha a (source alpha weighed
// by the global alpha and the depth factor). a = 0 leaves the pixel, a = 255 copies the
// source, otherwise every byte becomes (s * (a + 1) + d * (256 - a)) >> 8. Operator 3 then
// gives the pixel the larger of the source alpha and the destination alpha.
template <bool KeepLargerAlpha>
struct BlendRule {
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)pass;
        const uint32_t sa = s >> 24;
        const uint32_t a = EffectiveAlpha<A, T>(sa, f, g);
        // Written without branches on a: the blend gives d at a = 0 and s at a = 255, so
        // only operator 3 (whose alpha must stay at a = 0) needs the select.
        uint32_t out = BlendPixel(s, d, a);
        if constexpr (KeepLargerAlpha) {
            out = (out & 0x00FFFFFFu) | (MaxU32(sa, d >> 24) << 24);
            out = a == 0 ? d : out;
        }
        d = out;
        return a != 0;
    }
    // Sprites come in runs of opaque and of transparent pixels: a group of four that is all
    // opaque is copied, one that is all transparent is left, the rest are blended together.
    static void RowNoFlags(uint32_t* d, const uint32_t* s, int n) {
        constexpr uint64_t kAlphas = 0xFF000000FF000000u;  // the alpha bytes of two pixels
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t lo, hi;
            std::memcpy(&lo, s + i, 8);
            std::memcpy(&hi, s + i + 2, 8);
            if ((lo & hi & kAlphas) == kAlphas) {
                std::memmove(d + i, s + i, 16);
            } else if (((lo | hi) & kAlphas) != 0) {
                BlendFour<KeepLargerAlpha>(d + i, s + i);
            }
        }
        for (; i < n; ++i) Apply<false, false>(s[i], d[i], true, 255, 255);
    }
};

// The depth test a rule runs: whether the source depth word zs (with K, the request's constant
// depth) passes over the destination word zd. The default compares the low 24 bits of both; a
// rule may give its own DepthTest<K>(zs, zd) (the SSE2 combining rules compare a constant depth
// whole, as a signed number).
template <class Rule, bool K>
inline bool RuleDepthPasses(uint32_t zs, uint32_t zd) {
    if constexpr (requires { Rule::template DepthTest<K>(zs, zd); }) {
        return Rule::template DepthTest<K>(zs, zd);
    } else {
        return DepthPasses(zs, zd);
    }
}

// OperatorRule<operator, sse2>: the rule a kernel runs. sse2 is the arithmetic variant of
// the 0x200 half of the table; it is instantiated only where HasSse2Variant says one exists
// (the SSE2 rules of operators 0, 2 and 3 are in OperatorsSse2.h).
template <uint32_t Op, bool Sse2>
struct OperatorRule;  // not defined: the operator has no kernels yet

template <>
struct OperatorRule<0, false> : CopyRule {};
template <bool Sse2>
struct OperatorRule<1, Sse2> : CopyAlphaLayerRule {};
template <>
struct OperatorRule<2, false> : BlendRule<false> {};
template <>
struct OperatorRule<3, false> : BlendRule<true> {};

}  // namespace kernels
