// The per-pixel alpha blend of operator 2 with a depth test, eight pixels at once with AVX2
// (sixteen with AVX-512), for blocks whose two sides do not overlap. The source is tinted by
// the colour multiplier where C (every byte min(255, (byte * factor) >> 6)); its weight is its
// alpha, scaled by the global alpha as (a * (g + 1)) >> 8 where A, then, where the source lies
// behind (its 24-bit depth key above the destination's), by the destination's see-through
// byte t as (a * (t + 1)) >> 8; every byte becomes (s * a + d * (256 - a)) >> 8. The source's
// depth is the constant k where K, else the word of its depth plane. Where W, the
// destination's depth word becomes the source's wherever the weight is not 0 and the source
// does not lie behind. These are the words the SSE2 rule and its scalar Apply give, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernels {

// The per-call values of a depth-tested block.
struct DepthRunValues {
    std::ptrdiff_t sourceDist = 0;  // words from a source pixel to its depth word (unless K)
    std::ptrdiff_t destDist = 0;    // words from a destination pixel to its depth word
    uint32_t g = 255;               // global alpha (where A)
    uint32_t colour = 0x40404040u;  // colour multiplier (where C)
    uint32_t k = 0;                 // constant depth (where K)
};

// Blends `rows` runs of n pixels of s over d, each run dPitch and sPitch words after the one
// before (either may be negative), and returns true; the caller has made sure that no pixel
// or depth word of one side lies in the other's. Returns false, with nothing done, where the
// processor has no AVX2 or a run is shorter than 4 pixels.
//
// A run goes in eights; the pixels after its last whole eight are worked out as the last four
// (or the last eight) pixels of the run, overlapping the eight before, with four-pixel pieces
// of two runs in one vector. Every piece is worked out from the words before it is stored, and
// every pixel's result depends on its own words only, so a pixel in two pieces gets the same
// words from both.
template <bool A, bool C, bool K, bool W>
bool WeighDepthBlockAvx2(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                         int64_t rows, const DepthRunValues& v);

// The same sixteen pixels a step with AVX-512 (F and BW), a run's last pixels in one masked step
// (the lanes past the run neither read nor written); false, with nothing done, where the
// processor has no AVX-512. Runs of every length from 1.
template <bool A, bool C, bool K, bool W>
bool WeighDepthBlockAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                           int64_t rows, const DepthRunValues& v);

// The widest of the two the processor has; false where it has neither or the runs are too short
// for the one it has.
template <bool A, bool C, bool K, bool W>
bool WeighDepthBlock(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                     const DepthRunValues& v);

}  // namespace kernels
