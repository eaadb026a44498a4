// Face cache costs, each timed alternately (bench/BenchRatio.h) with decoding the same
// containers (the faces the misses read, in their order) into new surfaces in the same run:
//   a hit (the face is cached)                       goal: at least 100x faster
//   a miss of a 64 x 64 face (decoded into its pool)  goal: within 1.2x
//   a miss of a 360 x 512 face                         goal: within 1.2x (against its own baseline)
// The misses cycle through more faces than the pool holds (41 of 40, 10 of 9), so every
// look-up evicts. Runs on the sample data's face banks (VEXOR_SAMPLE_DATA_DIR).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/ui/SampleMount.h"
#include "engine/FileSystem.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/LinkArchiveFormat.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

struct SampleData : SampleMount {
    CVexorFrameBuffer fb;
    SampleData() : SampleMount(true, false) { ok = ok && fb.Initialise() && fb.LoadBanks(); }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

// The container of a bank's picture, read the way a miss reads it.
std::vector<uint8_t> Container(int32_t resource, int32_t index) {
    std::vector<uint8_t> bank;
    ImageArchiveIndex ix;
    if (!GetResourceArchiveManager() || !GetResourceArchiveManager()->ReadResource(resource, bank) ||
        ParseImageArchive(bank, bank.size(), ix) != FormatError::None || static_cast<std::size_t>(index) >= ix.containers.size())
        return {};
    const LinkEntry& c = ix.containers[static_cast<std::size_t>(index)];
    return std::vector<uint8_t>(bank.begin() + static_cast<std::ptrdiff_t>(c.offset),
                                bank.begin() + static_cast<std::ptrdiff_t>(c.offset + c.size));
}

// Decodes the containers of the faces a miss reads, in the same order, each into a new
// surface: the baseline a look-up is timed against.
class DecodeNew {
public:
    DecodeNew(int32_t resource, int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            containers_.push_back(Container(resource, first + i));
            if (containers_.back().empty()) ok_ = false;
        }
    }
    bool Ok() const { return ok_; }
    void operator()() {
        const std::vector<uint8_t>& bytes = containers_[k_];
        k_ = (k_ + 1) % containers_.size();
        zngl::CByteArrayInputStream in(bytes.data(), 0, bytes.size());
        CVexorSurface* s = nullptr;
        int32_t n = 0;
        ReadTextureContainer(&in, &s, &n, &zngl::GetDefaultAllocator());
        benchmark::DoNotOptimize(s);
        DestroySurfaceArray(s, n);
    }

private:
    std::vector<std::vector<uint8_t>> containers_;
    std::size_t k_ = 0;
    bool ok_ = true;
};

// A look-up timed alternately with decoding the same bank's containers (faces 4000-4040 of
// bank 502, or 0-9 of bank 504, as the misses read them).
template <class F>
void AgainstDecoding(benchmark::State& state, int32_t resource, int32_t count, F lookUp) {
    DecodeNew decode(resource, 0, count);
    if (!decode.Ok()) return state.SkipWithError("no container");
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, lookUp, decode);
    pair.Report(state, {.a = "look_up_us", .b = "decode_us", .scale = 1e6});
}

void BM_Hit(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    FacePicture f;
    Data().fb.GetFace(4005, &f);
    AgainstDecoding(state, 502, 41, [&] {
        Data().fb.GetFace(4005, &f);
        benchmark::DoNotOptimize(f.surface);
    });
}

void Miss(benchmark::State& state, int32_t resource, int32_t first, int32_t count) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Data().fb.ResetCache();
    FacePicture f;
    int32_t k = 0, failed = 0;
    AgainstDecoding(state, resource, count, [&] {
        failed += !Data().fb.GetFace(first + k, &f);
        k = (k + 1) % count;
    });
    if (failed) state.SkipWithError("a face was missing");
}
void BM_Miss64_Evicting(benchmark::State& state) { Miss(state, 502, 4000, 41); }
void BM_Miss360_Evicting(benchmark::State& state) { Miss(state, 504, 0, 10); }

// Start-up: the whole face cache (banks read, pools made, unknown faces) and the pool
// surfaces alone (about 14.4 MiB), so the start-up without the pools is the difference.
// Reported, no goal.
void BM_StartFaceCache(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    for (auto _ : state) {
        CVexorFrameBuffer fb;
        if (!fb.Initialise()) return state.SkipWithError("the face cache cannot be made");
        benchmark::DoNotOptimize(&fb);
    }
}
void BM_StartPoolsOnly(benchmark::State& state) {
    constexpr struct {
        int32_t side, count;
    } kPools[] = {{512, 9}, {128, 8}, {64, 40}, {32, 512}, {256, 9}};
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    for (auto _ : state) {
        std::vector<CVexorSurface*> made;
        for (const auto& p : kPools) {
            CVexorSurface* s = NewSurfaceArray(&a, p.count);
            for (int32_t i = 0; s && i < p.count; ++i) s[i].Create(p.side, p.side, &a);
            made.push_back(s);
        }
        benchmark::DoNotOptimize(made.data());
        for (std::size_t k = 0; k < made.size(); ++k) DestroySurfaceArray(made[k], kPools[k].count);
    }
}
BENCHMARK(BM_StartFaceCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartPoolsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_Hit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Miss64_Evicting)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Miss360_Evicting)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"hit / decode into a new surface", "BM_Hit", 0.01},
                                     {"64 x 64 miss / decode into a new surface", "BM_Miss64_Evicting", 1.2},
                                     {"360 x 512 miss / decode into a new surface", "BM_Miss360_Evicting", 1.2}});
}
