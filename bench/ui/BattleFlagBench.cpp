// The battle flags: BuildBattleFlags for 40 flags in both sizes (print, tint, name, the
// three-quarter copy, the sprites) against opaque copies of the same pixels through
// DispatchBlit, each round one pass of each in the same run (bench/BenchRatio.h; the ratio is
// the median of the rounds): each flag picture copied 1:1 and then scaled to three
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

#include "bench/BenchRatio.h"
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

using benchratio::Clock;
using benchratio::Seconds;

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

// The flag picture as a surface, the source of the copies.
struct FlagSource {
    CVexorSurface source;
    int32_t w = 0, h = 0;
    FlagSource() {
        zngl::IMemoryAllocator& a = Data().alloc;
        const DecodedTexture& p = Data().pictures[0];
        w = static_cast<int32_t>(p.width);
        h = static_cast<int32_t>(p.height);
        source.Create(w, h, &a);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                *source.PixelAt(x, y) = p.pixels[static_cast<size_t>(y) * p.width + static_cast<size_t>(x)];
    }
    // Each flag picture copied 1:1 into full, then that scaled to three quarters into small.
    void CopyInto(CVexorSurface& full, CVexorSurface& small) {
        BlitParams copy;
        InitBlitParams(copy, &source, {0, 0, w, h}, {0, 0, w, h}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
        DispatchBlit(copy, &full);
        BlitParams scaled;
        InitBlitParams(scaled, &full, {0, 0, w, h}, {0, 0, w * 3 / 4, h * 3 / 4}, 255, kNeutralColour, ScaleMode::Bilinear,
                       BlitOp::Copy);
        DispatchBlit(scaled, &small);
    }
};

// The sides below: each call does one pass and answers the seconds of its timed part.

// Opaque copies of the flags' pixels into 80 kept surfaces.
class CopyFlagPixels {
public:
    CopyFlagPixels() : full_(kMaxBattleFlags), small_(kMaxBattleFlags) {
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            full_[static_cast<size_t>(i)].Create(src_.w, src_.h, &Data().alloc);
            small_[static_cast<size_t>(i)].Create(src_.w * 3 / 4, src_.h * 3 / 4, &Data().alloc);
        }
    }
    double operator()() {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kMaxBattleFlags; ++i) src_.CopyInto(full_[static_cast<size_t>(i)], small_[static_cast<size_t>(i)]);
        benchmark::ClobberMemory();
        return Seconds(t0, Clock::now());
    }

private:
    FlagSource src_;
    std::vector<CVexorSurface> full_, small_;
};

// The same copies into 80 surfaces made for each pass (not cleared, as the flags' are) and
// freed outside the timing: the baseline of a first build, which gets fresh memory too.
class CopyIntoNewSurfaces {
public:
    double operator()() {
        std::vector<CVexorSurface> full(kMaxBattleFlags), small(kMaxBattleFlags);
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            full[static_cast<size_t>(i)].Create(src_.w, src_.h, &Data().alloc, CVexorSurface::Init::Uncleared);
            small[static_cast<size_t>(i)].Create(src_.w * 3 / 4, src_.h * 3 / 4, &Data().alloc, CVexorSurface::Init::Uncleared);
            src_.CopyInto(full[static_cast<size_t>(i)], small[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
        return Seconds(t0, Clock::now());
    }

private:
    FlagSource src_;
};

// The floor of any first build: 80 new surfaces of the flags' sizes (uncleared) with one
// byte written in every 4 KiB page, so the system commits the same fresh memory a first
// build prints into, and nothing else is done. The first build's own work is its time
// less this.
class CommitFreshSurfaces {
public:
    double operator()() {
        const auto touch = [](CVexorSurface& s) {
            auto* bytes = reinterpret_cast<volatile uint8_t*>(s.pixels);
            const size_t size = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height) * 4;
            for (size_t at = 0; at < size; at += 4096) bytes[at] = 1;
        };
        std::vector<CVexorSurface> full(kMaxBattleFlags), small(kMaxBattleFlags);
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            full[static_cast<size_t>(i)].Create(src_.w, src_.h, &Data().alloc, CVexorSurface::Init::Uncleared);
            small[static_cast<size_t>(i)].Create(src_.w * 3 / 4, src_.h * 3 / 4, &Data().alloc, CVexorSurface::Init::Uncleared);
            touch(full[static_cast<size_t>(i)]);
            touch(small[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
        return Seconds(t0, Clock::now());
    }

private:
    FlagSource src_;
};

// A first build into a fresh set; with `complete`, every row of both sizes printed after it.
class BuildFreshFlags {
public:
    explicit BuildFreshFlags(bool complete) : complete_(complete) {}
    double operator()() {
        const Clock::time_point t0 = Clock::now();
        ok_ = BuildBattleFlagsFrom(set_, 0, forces_.data(), kMaxBattleFlags, &Data().alloc) == kMaxBattleFlags && ok_;
        if (complete_) CompleteBattleFlags(set_);
        const double s = Seconds(t0, Clock::now());
        DestroyBattleFlags(set_);
        return s;
    }
    bool Ok() const { return ok_; }

private:
    bool complete_;
    bool ok_ = true;
    std::array<BattleFlagDescription, kMaxBattleFlags> forces_ = Forces();
    BattleFlagSet set_;
};

// All 40 flags turned to a direction none has shown yet, right after the first build: the
// rows printed on their first showing.
class FirstTurnOfFortyFlags {
public:
    ~FirstTurnOfFortyFlags() { DestroyBattleFlags(set_); }
    double operator()() {
        DestroyBattleFlags(set_);
        ok_ = BuildBattleFlagsFrom(set_, 0, forces_.data(), kMaxBattleFlags, &Data().alloc) == kMaxBattleFlags && ok_;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kMaxBattleFlags; ++i) {
            SetBattleFlagRow(set_, i, 3);
            SetBattleFlagPosition(set_, i, 100 + i, 200);
        }
        return Seconds(t0, Clock::now());
    }
    bool Ok() const { return ok_; }

private:
    bool ok_ = true;
    std::array<BattleFlagDescription, kMaxBattleFlags> forces_ = Forces();
    BattleFlagSet set_;
};

// The battle's next builds into the same set: the decoded pictures and the flag surfaces
// are kept from the first; with `nextBattle`, the last battle's flags were retired (off the
// screen) and the forces are others, their surfaces and pictures stayed in the set.
class Rebuild {
public:
    explicit Rebuild(bool nextBattle) : nextBattle_(nextBattle) {
        ok_ = BuildBattleFlagsFrom(set_, 0, forces_.data(), kMaxBattleFlags, &Data().alloc) == kMaxBattleFlags;
    }
    ~Rebuild() { DestroyBattleFlags(set_); }
    double operator()() {
        if (nextBattle_) {
            RetireBattleFlags(set_);
            std::rotate(forces_.begin(), forces_.begin() + 1, forces_.end());  // other forces each battle
        }
        const Clock::time_point t0 = Clock::now();
        ok_ = BuildBattleFlagsFrom(set_, 0, forces_.data(), kMaxBattleFlags, &Data().alloc) == kMaxBattleFlags && ok_;
        return Seconds(t0, Clock::now());
    }
    bool Ok() const { return ok_; }

private:
    bool nextBattle_;
    bool ok_ = true;
    std::array<BattleFlagDescription, kMaxBattleFlags> forces_ = Forces();
    BattleFlagSet set_;
};

// Every round one pass of a, then one of b.
template <class A, class B>
void Pair(benchmark::State& state, A& a, B& b) {
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.AddA(a());
        pair.AddB(b());
        pair.EndRound();
    }
    pair.Report(state, {.a = "a_ms", .b = "b_ms", .scale = 1e3});
}

template <class T>
bool Failed(const T& side) {
    if constexpr (requires { side.Ok(); }) {
        return !side.Ok();
    } else {
        return false;
    }
}

// One ratio: side A's pass against side B's.
template <class A, class B, class... ArgsA>
void Ratio(benchmark::State& state, ArgsA... argsA) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    A a(argsA...);
    B b;
    Pair(state, a, b);
    if (Failed(a)) state.SkipWithError("the flags were not built");
}

void BM_BuildVsCopies(benchmark::State& s) { Ratio<BuildFreshFlags, CopyFlagPixels>(s, false); }
void BM_BuildVsCopiesIntoNew(benchmark::State& s) { Ratio<BuildFreshFlags, CopyIntoNewSurfaces>(s, false); }
void BM_FloorVsCopies(benchmark::State& s) { Ratio<CommitFreshSurfaces, CopyFlagPixels>(s); }
void BM_BuildVsFloor(benchmark::State& s) { Ratio<BuildFreshFlags, CommitFreshSurfaces>(s, false); }
void BM_BuildAndCompleteVsCopies(benchmark::State& s) { Ratio<BuildFreshFlags, CopyFlagPixels>(s, true); }
void BM_FirstTurnVsCopies(benchmark::State& s) { Ratio<FirstTurnOfFortyFlags, CopyFlagPixels>(s); }
void BM_RebuildVsCopies(benchmark::State& s) { Ratio<Rebuild, CopyFlagPixels>(s, false); }
void BM_NextBattleBuildVsCopies(benchmark::State& s) { Ratio<Rebuild, CopyFlagPixels>(s, true); }
BENCHMARK(BM_BuildVsCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildVsCopiesIntoNew)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorVsCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildVsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildAndCompleteVsCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstTurnVsCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildVsCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NextBattleBuildVsCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"40 battle flags in both sizes / opaque copies of their pixels", "BM_BuildVsCopies", 10.0},
         {"40 battle flags, first build / the copies into new surfaces", "BM_BuildVsCopiesIntoNew", 10.0},
         {"committing the fresh memory of a first build (the floor) / opaque copies of their pixels",
          "BM_FloorVsCopies", 0.0},
         {"40 battle flags, first build / committing its fresh memory (the floor)", "BM_BuildVsFloor", 0.0},
         {"40 battle flags, first build and every row printed at once / opaque copies of their pixels",
          "BM_BuildAndCompleteVsCopies", 0.0},
         {"40 battle flags turned to a direction not shown yet (rows printed on first use) / opaque copies of their pixels",
          "BM_FirstTurnVsCopies", 0.0},
         {"40 battle flags rebuilt into the same set / opaque copies of their pixels", "BM_RebuildVsCopies", 10.0},
         {"40 battle flags, the next battle's first build (surfaces pooled in the set) / opaque copies of their pixels",
          "BM_NextBattleBuildVsCopies", 10.0}});
}
