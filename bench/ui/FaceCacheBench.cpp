// Face cache costs, each against decoding the same containers (the faces the misses read,
// in their order) into new surfaces in the same run:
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

#include "bench/ui/RatioReport.h"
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
// surface: the miss is measured against decoding the same containers.
void DecodeNew(benchmark::State& state, int32_t resource, int32_t first, int32_t count) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    std::vector<std::vector<uint8_t>> containers;
    for (int32_t i = 0; i < count; ++i) {
        containers.push_back(Container(resource, first + i));
        if (containers.back().empty()) return state.SkipWithError("no container");
    }
    std::size_t k = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& bytes = containers[k];
        k = (k + 1) % containers.size();
        zngl::CByteArrayInputStream in(bytes.data(), 0, bytes.size());
        CVexorSurface* s = nullptr;
        int32_t n = 0;
        ReadTextureContainer(&in, &s, &n, &zngl::GetDefaultAllocator());
        benchmark::DoNotOptimize(s);
        DestroySurfaceArray(s, n);
    }
}
// Faces 4000-4040 (bank 502) and 0-9 (bank 504), as the misses below read them.
void BM_Baseline_Decode64(benchmark::State& state) { DecodeNew(state, 502, 0, 41); }
void BM_Baseline_Decode360(benchmark::State& state) { DecodeNew(state, 504, 0, 10); }

void BM_Hit(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    FacePicture f;
    Data().fb.GetFace(4005, &f);
    for (auto _ : state) {
        Data().fb.GetFace(4005, &f);
        benchmark::DoNotOptimize(f.surface);
    }
}

void Miss(benchmark::State& state, int32_t first, int32_t count) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Data().fb.ResetCache();
    FacePicture f;
    int32_t k = 0, failed = 0;
    for (auto _ : state) {
        failed += !Data().fb.GetFace(first + k, &f);
        k = (k + 1) % count;
    }
    if (failed) state.SkipWithError("a face was missing");
}
void BM_Miss64_Evicting(benchmark::State& state) { Miss(state, 4000, 41); }
void BM_Miss360_Evicting(benchmark::State& state) { Miss(state, 0, 10); }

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

BENCHMARK(BM_Baseline_Decode64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Hit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Miss64_Evicting)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Baseline_Decode360)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Miss360_Evicting)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(argc, argv,
        {{"hit / decode into a new surface", "BM_Hit", "BM_Baseline_Decode64", 0.01},
         {"64 x 64 miss / decode into a new surface", "BM_Miss64_Evicting", "BM_Baseline_Decode64", 1.2},
         {"360 x 512 miss / decode into a new surface", "BM_Miss360_Evicting", "BM_Baseline_Decode360", 1.2}});
}
