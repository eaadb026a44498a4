// The battle flags: BuildBattleFlags for 40 flags in both sizes (print, tint, name, the
// three-quarter copy, the sprites) against opaque copies of the same pixels through
// DispatchBlit in the same run: each flag picture copied 1:1 and then scaled to three
// quarters (goal: at most 10x the copies; the build itself should stay under 30 ms).
// The first build into a set decodes the pictures and makes the surfaces; a rebuild keeps both,
// and so does the next battle's first build into a set whose flags were retired. A build
// prints only the rows each flag shows first; the rest are measured apart (all at once, and
// the first turn of every flag).
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): resources 215-218.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench/ui/RatioReport.h"
#include "bench/ui/SampleMount.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/resources/TextureFormat.h"
#include "graphics/surface/Blit.h"
#include "graphics/text/BitmapFont.h"
#include "ui/inputs/BattleFlags.h"

namespace {

struct SampleData : SampleMount {
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    CVexorDisplayManager display{1280, 720, &zngl::GetDefaultAllocator()};
    DisplayScope scope{&display};
    std::vector<DecodedTexture> pictures;
    SampleData() : SampleMount(false, true) {
        CResManFileInputStream s;
        std::vector<uint8_t> bytes;
        if (ok && s.Open(kBattleFlagPictures)) {
            bytes.resize(static_cast<size_t>(s.GetSize()));
            ok = s.Read(bytes.data(), bytes.size()) == bytes.size() &&
                 DecodeTextureContainer(bytes, pictures) == FormatError::None && pictures.size() == 8;
        } else {
            ok = false;
        }
    }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

std::array<BattleFlagDescription, kMaxBattleFlags> Forces() {
    std::array<BattleFlagDescription, kMaxBattleFlags> f{};
    for (int i = 0; i < kMaxBattleFlags; ++i) {
        f[static_cast<size_t>(i)].flagColour = 0xFF000000u | (0x2828E8u + 0x10305u * static_cast<uint32_t>(i));
        f[static_cast<size_t>(i)].nameColour = i % 2 ? 0xFFB3B3B3u : 0xFF4B4B4Bu;
        f[static_cast<size_t>(i)].name[0] = '\x8D';
        f[static_cast<size_t>(i)].name[1] = static_cast<char>(0x9F + i);
    }
    return f;
}

void BM_Baseline_CopyFlagPixels(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    zngl::IMemoryAllocator& a = Data().alloc;
    const DecodedTexture& p = Data().pictures[0];
    const int32_t w = static_cast<int32_t>(p.width), h = static_cast<int32_t>(p.height);
    CVexorSurface source;
    source.Create(w, h, &a);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) *source.PixelAt(x, y) = p.pixels[static_cast<size_t>(y) * p.width + static_cast<size_t>(x)];
    std::vector<CVexorSurface> full(kMaxBattleFlags), small(kMaxBattleFlags);
    for (int i = 0; i < kMaxBattleFlags; ++i) {
        full[static_cast<size_t>(i)].Create(w, h, &a);
        small[static_cast<size_t>(i)].Create(w * 3 / 4, h * 3 / 4, &a);
    }
    for (auto _ : state) {
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            BlitParams copy;
            InitBlitParams(copy, &source, {0, 0, w, h}, {0, 0, w, h}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
            DispatchBlit(copy, &full[static_cast<size_t>(i)]);
            BlitParams scaled;
            InitBlitParams(scaled, &full[static_cast<size_t>(i)], {0, 0, w, h}, {0, 0, w * 3 / 4, h * 3 / 4}, 255,
                           kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
            DispatchBlit(scaled, &small[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
    }
}

// The same copies into 80 surfaces made for each pass (not cleared, as the flags' are) and
// freed outside the timing: the baseline of a first build, which gets fresh memory too.
void BM_Baseline_CopyIntoNewSurfaces(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    zngl::IMemoryAllocator& a = Data().alloc;
    const DecodedTexture& p = Data().pictures[0];
    const int32_t w = static_cast<int32_t>(p.width), h = static_cast<int32_t>(p.height);
    CVexorSurface source;
    source.Create(w, h, &a);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) *source.PixelAt(x, y) = p.pixels[static_cast<size_t>(y) * p.width + static_cast<size_t>(x)];
    for (auto _ : state) {
        std::vector<CVexorSurface> full(kMaxBattleFlags), small(kMaxBattleFlags);
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            full[static_cast<size_t>(i)].Create(w, h, &a, CVexorSurface::Init::Uncleared);
            small[static_cast<size_t>(i)].Create(w * 3 / 4, h * 3 / 4, &a, CVexorSurface::Init::Uncleared);
            BlitParams copy;
            InitBlitParams(copy, &source, {0, 0, w, h}, {0, 0, w, h}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
            DispatchBlit(copy, &full[static_cast<size_t>(i)]);
            BlitParams scaled;
            InitBlitParams(scaled, &full[static_cast<size_t>(i)], {0, 0, w, h}, {0, 0, w * 3 / 4, h * 3 / 4}, 255,
                           kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
            DispatchBlit(scaled, &small[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        full.clear();
        small.clear();
        state.ResumeTiming();
    }
}

// The floor of any first build: 80 new surfaces of the flags' sizes (uncleared) with one
// byte written in every 4 KiB page, so the system commits the same fresh memory a first
// build prints into, and nothing else is done. The first build's own work is its time
// less this.
void BM_Baseline_CommitFreshSurfaces(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    zngl::IMemoryAllocator& a = Data().alloc;
    const DecodedTexture& p = Data().pictures[0];
    const int32_t w = static_cast<int32_t>(p.width), h = static_cast<int32_t>(p.height);
    const auto touch = [](CVexorSurface& s) {
        auto* bytes = reinterpret_cast<volatile uint8_t*>(s.pixels);
        const size_t size = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height) * 4;
        for (size_t at = 0; at < size; at += 4096) bytes[at] = 1;
    };
    for (auto _ : state) {
        std::vector<CVexorSurface> full(kMaxBattleFlags), small(kMaxBattleFlags);
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            full[static_cast<size_t>(i)].Create(w, h, &a, CVexorSurface::Init::Uncleared);
            small[static_cast<size_t>(i)].Create(w * 3 / 4, h * 3 / 4, &a, CVexorSurface::Init::Uncleared);
            touch(full[static_cast<size_t>(i)]);
            touch(small[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        full.clear();
        small.clear();
        state.ResumeTiming();
    }
}

// A first build into a fresh set; with `complete`, every row of both sizes printed after it.
void BuildFreshFlags(benchmark::State& state, bool complete) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    const auto forces = Forces();
    BattleFlagSet set;
    for (auto _ : state) {
        if (BuildBattleFlagsFrom(set, 0, forces.data(), kMaxBattleFlags, &Data().alloc) != kMaxBattleFlags)
            return state.SkipWithError("the flags were not built");
        if (complete) CompleteBattleFlags(set);
        state.PauseTiming();
        DestroyBattleFlags(set);
        state.ResumeTiming();
    }
}

void BM_BuildBattleFlags(benchmark::State& state) { BuildFreshFlags(state, false); }

// The first build and then every row of both sizes printed: the work of printing each flag
// whole at once, which the first build leaves to each row's first showing.
void BM_BuildAndCompleteBattleFlags(benchmark::State& state) { BuildFreshFlags(state, true); }

// All 40 flags turned to a direction none has shown yet, right after the first build: the
// rows printed on their first showing.
void BM_FirstTurnOfFortyFlags(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    const auto forces = Forces();
    BattleFlagSet set;
    for (auto _ : state) {
        state.PauseTiming();
        DestroyBattleFlags(set);
        if (BuildBattleFlagsFrom(set, 0, forces.data(), kMaxBattleFlags, &Data().alloc) != kMaxBattleFlags)
            return state.SkipWithError("the flags were not built");
        state.ResumeTiming();
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            SetBattleFlagRow(set, i, 3);
            SetBattleFlagPosition(set, i, 100 + i, 200);
        }
    }
    DestroyBattleFlags(set);
}
// The battle's next builds into the same set: the decoded pictures and the flag surfaces
// are kept from the first.
void BM_RebuildBattleFlags(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    const auto forces = Forces();
    BattleFlagSet set;
    if (BuildBattleFlagsFrom(set, 0, forces.data(), kMaxBattleFlags, &Data().alloc) != kMaxBattleFlags)
        return state.SkipWithError("the flags were not built");
    for (auto _ : state) {
        if (BuildBattleFlagsFrom(set, 0, forces.data(), kMaxBattleFlags, &Data().alloc) != kMaxBattleFlags)
            return state.SkipWithError("the flags were not built");
    }
    DestroyBattleFlags(set);
}

// The first build of the next battle into a set kept across battles: the last battle's
// flags were retired (off the screen), their surfaces and pictures stayed in the set.
void BM_NextBattleBuildBattleFlags(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    auto forces = Forces();
    BattleFlagSet set;
    if (BuildBattleFlagsFrom(set, 0, forces.data(), kMaxBattleFlags, &Data().alloc) != kMaxBattleFlags)
        return state.SkipWithError("the flags were not built");
    for (auto _ : state) {
        state.PauseTiming();
        RetireBattleFlags(set);
        std::rotate(forces.begin(), forces.begin() + 1, forces.end());  // other forces each battle
        state.ResumeTiming();
        if (BuildBattleFlagsFrom(set, 0, forces.data(), kMaxBattleFlags, &Data().alloc) != kMaxBattleFlags)
            return state.SkipWithError("the flags were not built");
    }
    DestroyBattleFlags(set);
}

BENCHMARK(BM_Baseline_CopyFlagPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_CopyIntoNewSurfaces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_CommitFreshSurfaces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildBattleFlags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildAndCompleteBattleFlags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstTurnOfFortyFlags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildBattleFlags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NextBattleBuildBattleFlags)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(
        argc, argv, {{"40 battle flags in both sizes / opaque copies of their pixels", "BM_BuildBattleFlags",
                      "BM_Baseline_CopyFlagPixels", 10.0},
                     {"40 battle flags, first build / the copies into new surfaces", "BM_BuildBattleFlags",
                      "BM_Baseline_CopyIntoNewSurfaces", 10.0},
                     {"committing the fresh memory of a first build (the floor) / opaque copies of their pixels",
                      "BM_Baseline_CommitFreshSurfaces", "BM_Baseline_CopyFlagPixels", 0.0},
                     {"40 battle flags, first build / committing its fresh memory (the floor)", "BM_BuildBattleFlags",
                      "BM_Baseline_CommitFreshSurfaces", 0.0},
                     {"40 battle flags, first build and every row printed at once / opaque copies of their pixels",
                      "BM_BuildAndCompleteBattleFlags", "BM_Baseline_CopyFlagPixels", 0.0},
                     {"40 battle flags turned to a direction not shown yet (rows printed on first use) / opaque "
                      "copies of their pixels",
                      "BM_FirstTurnOfFortyFlags", "BM_Baseline_CopyFlagPixels", 0.0},
                     {"40 battle flags rebuilt into the same set / opaque copies of their pixels", "BM_RebuildBattleFlags",
                      "BM_Baseline_CopyFlagPixels", 10.0},
                     {"40 battle flags, the next battle's first build (surfaces pooled in the set) / opaque copies of "
                      "their pixels",
                      "BM_NextBattleBuildBattleFlags", "BM_Baseline_CopyFlagPixels", 10.0}});
}
