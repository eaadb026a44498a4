// The SSE2 rules of operators 0 (opaque copy), 2 (per-pixel alpha blend) and 3 (the blend
// keeping the larger alpha, exactly as its plain rule), and the templates the SSE2 rules of the
// combining operators are made of. The forward runs go through
// the group engine (RowGroups.h) with vector group steps, mirrored runs pixel by pixel through
// the rule's scalar Apply, which gives the same values.
//
// Operator 0 draws the plain copy's pixels and depth words. Operator 2 weighs the source by
// its effective alpha a and the destination by 256 - a, every byte alike and with no shortcut
// at 0 or 255: (s * a + d * (256 - a)) >> 8. The effective alpha is the (tinted) source alpha,
// scaled by the global alpha as ((g + 1) * a) >> 8, then, where the depth test fails, by the
// destination's see-through byte as (a * (t + 1)) >> 8, each truncated on its own. The depth
// word is written where a is not 0 and, with a test, where the test passed.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/kernels/Operators.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/kernels/RowGroups.h"
#include "graphics/kernels/RowPrefetch.h"
#include "graphics/kernels/Sse2Lanes.h"
#include "graphics/kernels/Walks.h"
#include "graphics/kernels/WeighDepthRunAvx2.h"
#include "graphics/kernels/WeighRunAvx2.h"

namespace kernels {

// Pixels from which a blit counts as streaming from memory: a megabyte of each side, four
// times the second-level cache of a common processor.
inline constexpr int64_t kStreamPixels = int64_t{1} << 18;

// The per-call values a group reads, prepared once per run.
template <class Stage>
struct GroupContext {
    using S = Stage;
    std::ptrdiff_t sourceDist;  // words from a source pixel to its depth word
    std::ptrdiff_t destDist;    // words from a destination pixel to its depth word
    uint32_t g, m, k;
    // The blit is larger than the caches hold (kStreamPixels or more): its pixels stream
    // from memory.
    bool streams = false;
#if defined(__SSE2__)
    __m128i colour;      // colour factors, 16-bit lanes, two pixels
    __m128i alphaPlus1;  // g + 1 in every 32-bit lane
    __m128i constDepth;  // k in every 32-bit lane
#endif

    // The values a sixteen-pixel run of the block kernels takes.
    DepthRunValues RunValues() const { return DepthRunValues{sourceDist, destDist, g, m, k}; }

    GroupContext(const Stage& st, std::ptrdiff_t sDist)
        : sourceDist(sDist), destDist(st.destDist), g(st.g), m(st.m), k(st.k) {
        // DispatchBlit selects a depth kernel only for a destination with a depth plane (and
        // a source with one, or a constant depth).
        assert(!(Stage::T || Stage::W) || st.destDist != 0);
#if defined(__SSE2__)
        colour = ColourLanes(m);
        alphaPlus1 = _mm_set1_epi32(static_cast<int32_t>(g + 1));
        constDepth = _mm_set1_epi32(static_cast<int32_t>(k));
#endif
    }
};

// The frame of every forward run: where the two sides do not overlap the rule takes its
// widest steps; otherwise the groups of PlanRowGroups, in order.
template <class Rule>
struct GroupRowEngine {
    template <class Stage>
    static void RunForward(const Stage& st, uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t sourceDist) {
        const GroupContext<Stage> c(st, sourceDist);
        RunRow(c, d, s, n);
    }

    // `rows` forward runs of n pixels, each run `dPitch` and `sPitch` words after the one before,
    // with the per-call values prepared once.
    template <class Stage>
    static void RunForwardRows(const Stage& st, uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s,
                               std::ptrdiff_t sPitch, int n, int64_t rows, std::ptrdiff_t sourceDist) {
        GroupContext<Stage> c(st, sourceDist);
        if constexpr (requires { Rule::RunBlockApart(c, d, dPitch, s, sPitch, n, rows); }) {
            if (BlocksDisjoint(d, dPitch, s, sPitch, n, rows) && Rule::RunBlockApart(c, d, dPitch, s, sPitch, n, rows)) return;
        }
        // A block drawn onto itself (a picture brightened or darkened in place), by a rule whose
        // every pixel comes from its own source and destination alone.
        if constexpr (requires { Rule::RunBlockInPlace(c, d, dPitch, n, rows); }) {
            if (d == s && dPitch == sPitch && Rule::RunBlockInPlace(c, d, dPitch, n, rows)) return;
        }
        c.streams = int64_t{n} * rows >= kStreamPixels;
        // A narrow block (a figure off its sheet) reads rows far apart that the processor
        // does not see coming: the rows two ahead are asked for while this one is drawn.
        const bool narrow = n <= kPrefetchedRowPixels && rows > 2;
        for (int64_t j = 0; j < rows; ++j, d += dPitch, s += sPitch) {
            if (narrow && j + 2 < rows) {
                PrefetchRowWords(s + 2 * sPitch, static_cast<std::size_t>(n));
                PrefetchRowWords(d + 2 * dPitch, static_cast<std::size_t>(n));
            }
            RunRow(c, d, s, n);
        }
    }

private:
    // True where no pixel of the `rows` runs of n pixels at d (dPitch words apart, either way)
    // lies among those at s: every run of the block is apart from every other.
    static bool BlocksDisjoint(const uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                               int64_t rows) {
        if (rows <= 0 || n <= 0) return true;
        const auto span = [rows, n](const uint32_t* p, std::ptrdiff_t pitch, const uint32_t*& lo) {
            const uint32_t* lastRow = p + (rows - 1) * pitch;
            lo = pitch < 0 ? lastRow : p;
            return static_cast<int64_t>((pitch < 0 ? -pitch : pitch) * (rows - 1) + n);
        };
        const uint32_t *dl = nullptr, *sl = nullptr;
        const int64_t dn = span(d, dPitch, dl), sn = span(s, sPitch, sl);
        return Disjoint(dl, dn, sl, sn);
    }

    static constexpr int kPrefetchedRowPixels = 256;

    template <class Context>
    static void RunRow(const Context& c, uint32_t* d, const uint32_t* s, int n) {
        if (Disjoint(d, n, s, n)) {
            Rule::RunApart(c, d, s, n);
            return;
        }
        const auto address = static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(d) & 15u);
        // Pixel planes are 16-byte aligned with a pitch of a multiple of 4 pixels.
        assert((address & 3u) == 0);
        const RowGroups plan = PlanRowGroups(n, address, Rule::template Widest<typename Context::S>());
        for (int i = 0; i < plan.headCount; ++i) Step(c, d, s, plan.head[i]);
        for (int64_t i = 0; i < plan.body; ++i) Step(c, d, s, plan.widest);
        for (int i = 0; i < plan.tailCount; ++i) Step(c, d, s, plan.tail[i]);
    }

public:
    // Groups of four, then two and one, for runs whose sides do not overlap.
    template <class Context>
    static void RunInFours(const Context& c, uint32_t* d, const uint32_t* s, int n) {
        int i = 0;
        for (; i + 4 <= n; i += 4) Rule::template Group<4>(c, d + i, s + i);
        if (n - i >= 2) {
            Rule::template Group<2>(c, d + i, s + i);
            i += 2;
        }
        if (i < n) Rule::template Group<1>(c, d + i, s + i);
    }

private:
    template <class Context>
    static void Step(const Context& c, uint32_t*& d, const uint32_t*& s, int width) {
        switch (width) {
            case 1: Rule::template Group<1>(c, d, s); break;
            case 2: Rule::template Group<2>(c, d, s); break;
            default: Rule::template Group<4>(c, d, s); break;
        }
        d += width;
        s += width;
    }
};

// Scalar group step for processors without SSE2: the loads of the group, the rule's Apply
// per pixel, then the stores, which is what the vector steps compute.
template <class Rule, int N, class Context>
inline void ScalarGroup(const Context& c, uint32_t* d, const uint32_t* s) {
    using St = typename Context::S;
    uint32_t sv[N], dv[N], zs[N] = {}, zd[N] = {};
    std::memcpy(sv, s, N * 4);
    std::memcpy(dv, d, N * 4);
    if constexpr (St::T || St::W) {
        if constexpr (St::K) {
            for (uint32_t& z : zs) z = c.k;
        } else {
            std::memcpy(zs, s + c.sourceDist, N * 4);
        }
        std::memcpy(zd, d + c.destDist, N * 4);
    }
    for (int i = 0; i < N; ++i) {
        uint32_t p = sv[i];
        if constexpr (St::C) p = ModulateColour(p, c.m);
        bool pass = true;
        uint32_t f = 255;
        if constexpr (St::T) {
            pass = RuleDepthPasses<Rule, St::K>(zs[i], zd[i]);
            f = pass ? 255u : zd[i] >> 24;
        }
        const bool drawn = Rule::template Apply<St::A, St::T>(p, dv[i], pass, f, c.g);
        if (drawn) zd[i] = zs[i];
    }
    std::memcpy(d, dv, N * 4);
    if constexpr (St::W) std::memcpy(d + c.destDist, zd, N * 4);
}

// ---------------------------------------------------------------------------------------
// How the SSE2 rules test depth. Operators 0 and 2 compare the low 24 bits of both words, a
// constant depth included. With WholeConstant (the combining operators 4, 6, 8 and 10) a
// constant depth K is compared whole, as a signed 32-bit number, against the destination's
// 24-bit key: K from 2^24 to 2^31 - 1 lies behind every word, K from 2^31 in front of all.
template <bool WholeConstant>
struct Sse2DepthTest {
    template <bool K>
    static bool DepthTest(uint32_t zs, uint32_t zd) {
        if constexpr (K && WholeConstant) {
            return static_cast<int32_t>(zs) <= static_cast<int32_t>(zd & 0xFFFFFFu);
        } else {
            return DepthPasses(zs, zd);
        }
    }
#if defined(__SSE2__)
    // All ones in the lanes where the source lies behind.
    template <bool K>
    static __m128i Behind(__m128i zs, __m128i zd) {
        if constexpr (K && WholeConstant) {
            return _mm_cmpgt_epi32(zs, DepthKey(zd));
        } else {
            return BehindMask(zs, zd);
        }
    }
#endif
};

// The group results of the replacing rules: the source itself (operator 0) or the per-byte
// saturating sum with the destination (operator 4).
struct CopyLanes {
    static constexpr bool kReadsDestination = false;
#if defined(__SSE2__)
    static __m128i Apply(__m128i s, __m128i d) {
        (void)d;
        return s;
    }
#endif
};
struct AddLanes {
    static constexpr bool kReadsDestination = true;
#if defined(__SSE2__)
    static __m128i Apply(__m128i s, __m128i d) { return _mm_adds_epu8(d, s); }
#endif
};

// Operators 0 and 4: the group's result (Lanes) replaces the destination pixel where the depth
// test passes; the depth word is written wherever the pixel is. Scalar is the plain rule of the
// same operator, whose Apply gives the same values pixel by pixel (mirrored rows, scaled pixels).
template <class Scalar, class Lanes, bool WholeConstant>
struct Sse2ReplaceRule : Scalar, Sse2DepthTest<WholeConstant>, GroupRowEngine<Sse2ReplaceRule<Scalar, Lanes, WholeConstant>> {
    using Engine = GroupRowEngine<Sse2ReplaceRule>;
    using Sse2DepthTest<WholeConstant>::DepthTest;
    // Without flags the opaque copy's run stores its source unchanged.
    static constexpr bool kStoresSource = !Lanes::kReadsDestination;

    // The colour multiplier works on two pixels per vector (16-bit lanes).
    template <class Stage>
    static constexpr uint8_t Widest() { return Stage::C ? 2 : 4; }

    template <class Context>
    static void RunApart(const Context& c, uint32_t* d, const uint32_t* s, int n) {
        using St = typename Context::S;
        if constexpr (!St::C && !St::T && !St::W && !Lanes::kReadsDestination) {
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4u);
        } else if constexpr (!St::C && !St::T && St::W && !Lanes::kReadsDestination) {
            // Every pixel and every depth word stored (the groups' stores, plane by plane).
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4u);
            if constexpr (St::K) {
                std::fill_n(d + c.destDist, n, c.k);
            } else {
                std::memcpy(d + c.destDist, s + c.sourceDist, static_cast<std::size_t>(n) * 4u);
            }
        } else if constexpr (WideCopies<St>()) {
            // The tinted or depth-tested copy: sixteen pixels a step where the processor has AVX-512.
            if (!CopyRowsAvx512(d, 0, s, 0, n, 1, St::C, St::T, St::W, St::K, c.RunValues())) Engine::RunInFours(c, d, s, n);
        } else {
            Engine::RunInFours(c, d, s, n);
        }
    }

    // A whole block of rows whose sides do not overlap, in one call: the tinted copy (a territory
    // in its owner's colour) and the depth-tested copies where the processor has AVX-512. False
    // where the block is left to the rows.
    template <class Context>
    static bool RunBlockApart(const Context& c, uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s,
                              std::ptrdiff_t sPitch, int n, int64_t rows) {
        using St = typename Context::S;
        if constexpr (WideCopies<St>()) {
            return CopyRowsAvx512(d, dPitch, s, sPitch, n, rows, St::C, St::T, St::W, St::K, c.RunValues());
        } else {
            (void)c, (void)d, (void)dPitch, (void)s, (void)sPitch, (void)n, (void)rows;
            return false;
        }
    }

    // The copies that go sixteen pixels a step (CopyRowsAvx512): the tinted copy and the
    // depth-tested copies, for the rule whose result is the source (operator 0). (A copy that
    // writes depth without a test or a colour takes its two planes' plain copies, which are faster.)
    template <class St>
    static constexpr bool WideCopies() {
        return !Lanes::kReadsDestination && !WholeConstant && (St::C || St::T);
    }

    template <int N, class Context>
    static void Group(const Context& c, uint32_t* d, const uint32_t* s) {
#if defined(__SSE2__)
        using St = typename Context::S;
        __m128i sv = LoadPixels<N>(s);
        __m128i dv = _mm_setzero_si128();
        if constexpr (St::T || Lanes::kReadsDestination) dv = LoadPixels<N>(d);
        __m128i zs = _mm_setzero_si128(), zd = _mm_setzero_si128();
        if constexpr (St::T || St::W) {
            if constexpr (St::K) {
                zs = c.constDepth;
            } else {
                zs = LoadPixels<N>(s + c.sourceDist);
            }
            if constexpr (St::T) zd = LoadPixels<N>(d + c.destDist);
        }
        if constexpr (St::C) sv = Tint<N>(sv, c.colour);
        const __m128i result = Lanes::Apply(sv, dv);
        if constexpr (St::T) {
            const __m128i behind = Sse2DepthTest<WholeConstant>::template Behind<St::K>(zs, zd);
            StorePixels<N>(d, Select(behind, dv, result));
            if constexpr (St::W) StorePixels<N>(d + c.destDist, Select(behind, zd, zs));
        } else {
            StorePixels<N>(d, result);
            if constexpr (St::W) StorePixels<N>(d + c.destDist, zs);
        }
#else
        ScalarGroup<Sse2ReplaceRule, N>(c, d, s);
#endif
    }
};

// Operator 0.
using Sse2CopyRule = Sse2ReplaceRule<CopyRule, CopyLanes, false>;

// ---------------------------------------------------------------------------------------
// The weighing rules: operator 2 and the blends of the combining operators 6 and 10. The
// group's result T (Lanes: the source itself, or its saturating sum with or difference from
// the destination; Combine gives the same pixel in scalar code) is weighed by its own alpha a
// (after the global alpha and the depth factor, each truncating on its own) and the destination
// by 256 - a: every byte (T * a + d * (256 - a)) >> 8, stored in every case. The depth word is
// written where a is not 0 and, with a test, where the source does not lie behind.
struct SourceCombine {
    static uint32_t Apply(uint32_t d, uint32_t s) {
        (void)d;
        return s;
    }
};

template <class Combine, class Lanes, bool WholeConstant>
struct Sse2WeighRule : Sse2DepthTest<WholeConstant>, GroupRowEngine<Sse2WeighRule<Combine, Lanes, WholeConstant>> {
    using Engine = GroupRowEngine<Sse2WeighRule>;
    using Sse2DepthTest<WholeConstant>::DepthTest;
    // The per-pixel blend of operator 2 itself (not a combining operator's weighing).
    static constexpr bool kPlainBlend = std::is_same_v<Combine, SourceCombine> && std::is_same_v<Lanes, CopyLanes>;

    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        const uint32_t c = Combine::Apply(d, s);
        uint32_t a = c >> 24;
        if constexpr (A) a = (a * (g + 1)) >> 8;
        if constexpr (T) a = (a * (f + 1)) >> 8;  // f = 255 where the test passed: a unchanged
        d = Sse2BlendPixel(c, d, a);
        if constexpr (T) {
            return a != 0 && pass;
        } else {
            (void)pass;
            (void)f;
            (void)g;
            return a != 0;
        }
    }

    template <class Stage>
    static constexpr uint8_t Widest() { return 2; }

    // Apart, four pixels per step; groups whose pixels all come out with weight 0 change
    // nothing and are left. Without global alpha and depth test (the weights are the results'
    // own alpha bytes) sixteen pixels take one decision: all weights 255, all 0, or mixed; the
    // last groups of four of a run decide each for itself, and a run of four pixels or more
    // that is not a whole number of groups ends with the group of its last four pixels, worked
    // out before any store and stored last (the pixels it shares with the group before come
    // out the same from both: each pixel's result depends on its own source and destination).
    //
    // Where the result is the source itself (no tint, which sorting would work out twice), no
    // depth word is written and the blit streams from memory, a run first goes through chunks of
    // kChunkBlocks sixteens (SortedChunks), the rest as above. (From the caches, deciding each
    // sixteen as it comes is faster.)
    template <class Context>
    static void RunApart(const Context& c, uint32_t* d, const uint32_t* s, int n) {
        int i = 0;
#if defined(__SSE2__)
        using St = typename Context::S;
        if constexpr (WideRuns<St>()) {
            // Sixteen pixels a step where the processor has AVX-512 (a run of a few pixels keeps
            // the steps below, which cost no call).
            if ((!kPlainBlend || n >= 16) && WeighRowsAvx512(d, 0, s, 0, n, 1, St::A, c.g, St::C, c.m, kWeigh)) return;
        }
        if constexpr (!St::A && !St::T) {
            if constexpr (!St::C && !St::W && !Lanes::kReadsDestination) {
                const int chunks = c.streams ? n / (16 * kChunkBlocks) : 0;
                if (chunks > 0) {
                    SortedChunks(c, d, s, chunks);
                    const int done = chunks * 16 * kChunkBlocks;
                    d += done;
                    s += done;
                    n -= done;
                }
            }
            if constexpr (St::C && !St::W && kPlainBlend) {
                // Tinted (townspeople, units in a force's colour): eight pixels a step where the
                // processor has AVX2, the words Sixteen gives.
                const int done = WeighRunAvx2(d, s, n, false, 255, true, c.m);
                d += done;
                s += done;
                n -= done;
            }
            const int whole = n & ~3;
            if (n >= 4 && whole != n) {
                __m128i px, z;
                LastFour(c, d + n - 4, s + n - 4, px, z);
                for (; i + 16 <= whole; i += 16) Sixteen(c, d + i, s + i);
                for (; i + 4 <= whole; i += 4) Four(c, d + i, s + i);
                StorePixels<4>(d + n - 4, px);
                if constexpr (St::W) StorePixels<4>(d + n - 4 + c.destDist, z);
                return;
            }
            for (; i + 16 <= n; i += 16) Sixteen(c, d + i, s + i);
            for (; i + 4 <= n; i += 4) Four(c, d + i, s + i);
        } else if constexpr (!St::T && !St::W && kPlainBlend) {
            // Under a global alpha (a layer fading in or out): eight pixels a step where the
            // processor has AVX2, the words of the groups below.
            i = WeighRunAvx2(d, s, n, true, c.g, St::C, c.m);
        } else if constexpr (DepthBlocks<St>()) {
            // Depth-tested: as RunBlockApart takes a block, for a run of its own.
            if (WeighDepthBlock<St::A, St::C, St::K, St::W>(d, 0, s, 0, n, 1, c.RunValues())) return;
        }
#endif
        Engine::RunInFours(c, d + i, s + i, n - i);
    }

    // A whole block of rows whose sides do not overlap at all, in one call: the depth-tested
    // blend of operator 2 (figures standing in the map's depth) sixteen pixels a step where the
    // processor has AVX-512 (a run's last pixels in one masked step), else eight where it has
    // AVX2 (four-pixel pieces of two rows in one step); the blends without depth sixteen pixels a
    // step where it has AVX-512; the words of the groups below. False where the block is left to
    // the rows (neither, or runs under four pixels with AVX2 alone).
    template <class Context>
    static bool RunBlockApart(const Context& c, uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s,
                              std::ptrdiff_t sPitch, int n, int64_t rows) {
        using St = typename Context::S;
        if constexpr (DepthBlocks<St>()) {
            return WeighDepthBlock<St::A, St::C, St::K, St::W>(d, dPitch, s, sPitch, n, rows, c.RunValues());
        } else if constexpr (WideRuns<St>()) {
            return WeighRowsAvx512(d, dPitch, s, sPitch, n, rows, St::A, c.g, St::C, c.m, kWeigh);
        } else {
            (void)c, (void)d, (void)dPitch, (void)s, (void)sPitch, (void)n, (void)rows;
            return false;
        }
    }

    // The same for a block drawn onto itself (d and s the same rows): the sixteen-pixel steps read
    // every pixel they use before they store, so the block comes out as drawn from a copy.
    template <class Context>
    static bool RunBlockInPlace(const Context& c, uint32_t* d, std::ptrdiff_t pitch, int n, int64_t rows) {
        using St = typename Context::S;
        if constexpr (WideRuns<St>()) {
            return WeighRowsAvx512(d, pitch, d, pitch, n, rows, St::A, c.g, St::C, c.m, kWeigh);
        } else {
            (void)c, (void)d, (void)pitch, (void)n, (void)rows;
            return false;
        }
    }

    template <int N, class Context>
    static void Group(const Context& c, uint32_t* d, const uint32_t* s) {
#if defined(__SSE2__)
        const __m128i dv = LoadPixels<N>(d);
        __m128i zs, zd;
        LoadDepth<N>(c, d, s, zs, zd);
        Weigh<N, true>(c, d, Result<N>(c, LoadPixels<N>(s), dv), dv, zs, zd);
#else
        ScalarGroup<Sse2WeighRule, N>(c, d, s);
#endif
    }

private:
    template <class St>
    static constexpr bool DepthBlocks() {
        return St::T && kPlainBlend && !WholeConstant;
    }
    // The blends without depth: their sixteen-pixel runs (WeighRowsAvx512), with what is weighed.
    template <class St>
    static constexpr bool WideRuns() {
        return !St::T && !St::W && (kPlainBlend || requires { Combine::kWeighCombine; });
    }
    static constexpr WeighCombine kWeigh = [] {
        if constexpr (requires { Combine::kWeighCombine; }) {
            return Combine::kWeighCombine;
        } else {
            return WeighCombine::Source;
        }
    }();

#if defined(__SSE2__)
    static constexpr int kChunkBlocks = 16;
    // How far ahead of the sixteen being sorted its source and destination are fetched.
    static constexpr std::uintptr_t kFetchAhead = 1024;
    static void FetchAhead(const uint32_t* p) {
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + kFetchAhead), _MM_HINT_T0);
    }

    // `chunks` chunks of kChunkBlocks sixteens each, decided as Sixteen decides, for results that
    // are the source without depth words. Each chunk first sorts its sixteens by their
    // source alone (all weights 0, all 255, mixed; no branch on the pixels) and fetches ahead,
    // then blends the sixteens of all weights 255, then the mixed ones; the clear ones are left.
    // Every pixel gets what Sixteen gives it: its result depends on its own source and
    // destination only, and the sixteens of a run do not overlap.
    template <class Context>
    static void SortedChunks(const Context& c, uint32_t* d, const uint32_t* s, int chunks) {
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
        for (int k = 0; k < chunks; ++k, d += 16 * kChunkBlocks, s += 16 * kChunkBlocks) {
            uint8_t opaque[kChunkBlocks], mixed[kChunkBlocks];
            int opaqueCount = 0, mixedCount = 0;
            for (int g = 0; g < kChunkBlocks; ++g) {
                const uint32_t* sp = s + 16 * g;
                FetchAhead(sp);
                FetchAhead(d + 16 * g);
                __m128i tv[4];
                for (int q = 0; q < 4; ++q) tv[q] = Result<4>(c, LoadPixels<4>(sp + 4 * q), zero);
                const __m128i all = _mm_and_si128(_mm_and_si128(tv[0], tv[1]), _mm_and_si128(tv[2], tv[3]));
                const __m128i any = _mm_or_si128(_mm_or_si128(tv[0], tv[1]), _mm_or_si128(tv[2], tv[3]));
                const int clear = (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) & 0x8888) == 0x8888;
                const int full = (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) & 0x8888) == 0x8888;
                opaque[opaqueCount] = static_cast<uint8_t>(g);
                opaqueCount += full;
                mixed[mixedCount] = static_cast<uint8_t>(g);
                mixedCount += 1 - full - clear;
            }
            for (int j = 0; j < opaqueCount; ++j) {
                const int o = 16 * opaque[j];
                for (int q = 0; q < 16; q += 4)
                    StorePixels<4>(d + o + q, BlendOpaque(Result<4>(c, LoadPixels<4>(s + o + q), zero), LoadPixels<4>(d + o + q)));
            }
            for (int j = 0; j < mixedCount; ++j) {
                const int o = 16 * mixed[j];
                for (int q = 0; q < 16; q += 4) {
                    const __m128i dv = LoadPixels<4>(d + o + q);
                    Weigh<4, false>(c, d + o + q, Result<4>(c, LoadPixels<4>(s + o + q), zero), dv, zero, zero);
                }
            }
        }
    }

    // The source and destination depth words a group reads (zero where none are read).
    template <int N, class Context>
    static void LoadDepth(const Context& c, const uint32_t* d, const uint32_t* s, __m128i& zs, __m128i& zd) {
        using St = typename Context::S;
        zs = _mm_setzero_si128();
        zd = _mm_setzero_si128();
        if constexpr (St::T || St::W) {
            if constexpr (St::K) {
                zs = c.constDepth;
            } else {
                zs = LoadPixels<N>(s + c.sourceDist);
            }
            zd = LoadPixels<N>(d + c.destDist);
        }
    }

    // The group's result T before weighing: the (tinted) source, or its combination with d.
    template <int N, class Context>
    static __m128i Result(const Context& c, __m128i sv, __m128i dv) {
        if constexpr (Context::S::C) sv = Tint<N>(sv, c.colour);
        return Lanes::Apply(sv, dv);
    }

    // T weighed against d and stored, with the depth words; where SkipClear, a group of four
    // whose weights are all 0 is left as it is.
    template <int N, bool SkipClear, class Context>
    static void Weigh(const Context& c, uint32_t* d, __m128i tv, __m128i dv, __m128i zs, __m128i zd) {
        using St = typename Context::S;
        __m128i a = _mm_srli_epi32(tv, 24);
        if constexpr (St::A) a = ScaleAlpha(a, c.alphaPlus1);
        __m128i keepDepth = _mm_setzero_si128();
        if constexpr (St::T) {
            const __m128i behind = Sse2DepthTest<WholeConstant>::template Behind<St::K>(zs, zd);
            const __m128i full = _mm_set1_epi32(255);
            const __m128i f = Select(behind, _mm_srli_epi32(zd, 24), full);
            a = ScaleAlpha(a, _mm_add_epi32(f, _mm_set1_epi32(1)));
            keepDepth = behind;
        }
        const __m128i none = _mm_cmpeq_epi32(a, _mm_setzero_si128());
        if constexpr (N == 4 && SkipClear) {
            if (_mm_movemask_epi8(none) == 0xFFFF) return;  // every weight 0: nothing changes
        }
        StorePixels<N>(d, Blend<N>(tv, dv, a));
        if constexpr (St::W) StorePixels<N>(d + c.destDist, Select(_mm_or_si128(keepDepth, none), zd, zs));
    }

    // The pixels and depth words Weigh stores for four pixels whose weights are the results'
    // alpha bytes (every group stored: a weight of 0 gives the destination back).
    template <class Context>
    static void LastFour(const Context& c, const uint32_t* d, const uint32_t* s, __m128i& px, __m128i& z) {
        const __m128i dv = LoadPixels<4>(d);
        const __m128i tv = Result<4>(c, LoadPixels<4>(s), dv);
        __m128i zs, zd;
        LoadDepth<4>(c, d, s, zs, zd);
        const __m128i a = _mm_srli_epi32(tv, 24);
        px = Blend<4>(tv, dv, a);
        z = Select(_mm_cmpeq_epi32(a, _mm_setzero_si128()), zd, zs);
    }

    // Four pixels whose weights are the results' alpha bytes, decided as Sixteen decides.
    template <class Context>
    static void Four(const Context& c, uint32_t* d, const uint32_t* s) {
        using St = typename Context::S;
        const __m128i dv = LoadPixels<4>(d);
        const __m128i tv = Result<4>(c, LoadPixels<4>(s), dv);
        __m128i zs, zd;
        LoadDepth<4>(c, d, s, zs, zd);
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(tv, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
            StorePixels<4>(d, BlendOpaque(tv, dv));
            if constexpr (St::W) StorePixels<4>(d + c.destDist, zs);
            return;
        }
        Weigh<4, true>(c, d, tv, dv, zs, zd);
    }

    // Sixteen pixels whose weights are the results' alpha bytes: all 0, nothing changes; all 255,
    // every byte (T * 255 + d) >> 8 and every depth word written; else four groups weighed.
    template <class Context>
    static void Sixteen(const Context& c, uint32_t* d, const uint32_t* s) {
        using St = typename Context::S;
        __m128i tv[4], dv[4];
        // A result that is the (tinted) source is decided on before the destination is read:
        // sixteen clear pixels do not read it at all.
        if constexpr (Lanes::kReadsDestination) {
            for (int k = 0; k < 4; ++k) {
                dv[k] = LoadPixels<4>(d + 4 * k);
                tv[k] = Result<4>(c, LoadPixels<4>(s + 4 * k), dv[k]);
            }
        } else {
            for (int k = 0; k < 4; ++k) tv[k] = Result<4>(c, LoadPixels<4>(s + 4 * k), _mm_setzero_si128());
        }
        const __m128i all = _mm_and_si128(_mm_and_si128(tv[0], tv[1]), _mm_and_si128(tv[2], tv[3]));
        const __m128i any = _mm_or_si128(_mm_or_si128(tv[0], tv[1]), _mm_or_si128(tv[2], tv[3]));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) & 0x8888) == 0x8888) return;
        if constexpr (!Lanes::kReadsDestination)
            for (int k = 0; k < 4; ++k) dv[k] = LoadPixels<4>(d + 4 * k);
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
            for (int k = 0; k < 4; ++k) StorePixels<4>(d + 4 * k, BlendOpaque(tv[k], dv[k]));
            if constexpr (St::W) {
                for (int k = 0; k < 4; ++k) {
                    __m128i zs, zd;
                    LoadDepth<4>(c, d + 4 * k, s + 4 * k, zs, zd);
                    StorePixels<4>(d + 4 * k + c.destDist, zs);
                }
            }
            return;
        }
        for (int k = 0; k < 4; ++k) {
            __m128i zs, zd;
            LoadDepth<4>(c, d + 4 * k, s + 4 * k, zs, zd);
            Weigh<4, false>(c, d + 4 * k, tv[k], dv[k], zs, zd);
        }
    }
#endif
};

// Operator 2: the source weighed by its own alpha; the depth keys compared on 24 bits.
using Sse2BlendRule = Sse2WeighRule<SourceCombine, CopyLanes, false>;

// ---------------------------------------------------------------------------------------
// The SSE2 rules that draw their plain rule's pixels exactly: operator 3 (the blend keeping the
// larger alpha) and operator 7 (the additive blend keeping the summed alpha). The group's result
// T (Lanes: the tinted source, or its saturating sum with the destination) is weighed by its
// effective alpha a (T's alpha byte, with the global alpha ((g + 1) a) >> 8) as the plain rule
// weighs it: every byte (T (a + 1) + d (256 - a)) >> 8, formed as 257 d + (T - d)(a + 1), which
// lies in 0..65535 and so comes out exactly from 16-bit lanes taken modulo 2^16. The alpha byte
// becomes the larger of T's and d's (for operator 7, T's own: the sum is never below d), and a
// pixel with a = 0 stays as it was. Plain is the plain rule, whose Apply serves the single
// pixels of mirrored and overlapping runs and every depth case, and whose depth test is the
// plain one: with a depth test or write, and where the two sides of a run overlap, the run goes
// pixel by pixel in the plain order. The scaled kernels of these rules keep the plain kernels'
// cuts (kPlainPixels, Sse2PlainCutFrame in ScaledSse2.h).
template <class Plain, class Lanes>
struct Sse2PlainBlendRule : Plain {
    static constexpr bool kPlainPixels = true;

    template <class Stage>
    static void RunForward(const Stage& st, uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t sourceDist) {
#if defined(__SSE2__)
        if constexpr (!Stage::T && !Stage::W) {
            if (Disjoint(d, n, s, n)) {
                RunApart(st, d, s, n);
                return;
            }
        }
#endif
        for (int i = 0; i < n; ++i) st.Pixel(d + i, s[i], Stage::kReadsSourceDepth ? s[i + sourceDist] : 0u);
    }

#if defined(__SSE2__)
private:
    struct Lanes4 {
        __m128i colour;      // colour factors, 16-bit lanes, two pixels
        __m128i alphaPlus1;  // g + 1 in every 32-bit lane
    };

    template <class Stage>
    static void RunApart(const Stage& st, uint32_t* d, const uint32_t* s, int n) {
        const Lanes4 c{ColourLanes(st.m), _mm_set1_epi32(static_cast<int32_t>(st.g + 1))};
        int i = 0;
        for (; i + 4 <= n; i += 4) Group<Stage, 4>(c, d + i, s + i);
        for (; i < n; ++i) Group<Stage, 1>(c, d + i, s + i);
    }

    template <class Stage, int N>
    static void Group(const Lanes4& c, uint32_t* d, const uint32_t* s) {
        __m128i sv = LoadPixels<N>(s);
        if constexpr (Stage::C) sv = Tint<N>(sv, c.colour);
        const __m128i dv = LoadPixels<N>(d);
        const __m128i tv = Lanes::Apply(sv, dv);
        __m128i a = _mm_srli_epi32(tv, 24);
        if constexpr (Stage::A) a = ScaleAlpha(a, c.alphaPlus1);
        const __m128i none = _mm_cmpeq_epi32(a, _mm_setzero_si128());
        if constexpr (N == 4) {
            if (_mm_movemask_epi8(none) == 0xFFFF) return;  // every weight 0: nothing changes
            // Every weight 255: each byte is T's own (257 d + 256 (T - d) = 256 T + d), and so
            // is the alpha, 255.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF) {
                StorePixels<4>(d, tv);
                return;
            }
        }
        const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
        const __m128i larger = _mm_and_si128(_mm_max_epu8(tv, dv), alphaByte);
        const __m128i out = _mm_or_si128(_mm_andnot_si128(alphaByte, PlainBlendLanes(tv, dv, a)), larger);
        StorePixels<N>(d, Select(none, dv, out));
    }
#endif
};

template <>
struct OperatorRule<0, true> : Sse2CopyRule {};
template <>
struct OperatorRule<2, true> : Sse2BlendRule {};
// Operator 3: the plain rule's pixels, four at a time.
template <>
struct OperatorRule<3, true> : Sse2PlainBlendRule<BlendRule<true>, CopyLanes> {};

}  // namespace kernels
