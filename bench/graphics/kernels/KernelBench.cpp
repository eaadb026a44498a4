// Blit kernel throughput in megapixels per second, per operator and scale, at full screen
// (1920 x 1200) and for a 64 x 64 sprite, beside the baselines of the same run: memcpy of
// the same bytes and pixman's SRC, OVER and ADD (1:1 and bilinear). After the run a table gives
// each kernel's ratio to its baseline.
//
//   kernels_bench [--benchmark_filter=...]   (build with CMAKE_BUILD_TYPE=Release, no sanitizers)
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/surface/Blit.h"

namespace {

struct Size {
    int32_t w, h;
};
constexpr Size kScreen{1920, 1200};
constexpr Size kSprite{64, 64};

// Sprite-like content: opaque, transparent and partly transparent pixels in runs.
void FillSprite(CVexorSurface& s, uint32_t seed) {
    std::mt19937 rng(seed);
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n;) {
        const size_t run = 1 + rng() % 64;
        const uint32_t kind = static_cast<uint32_t>(rng() % 4);
        for (size_t k = 0; k < run && i < n; ++k, ++i) {
            const uint32_t rgb = static_cast<uint32_t>(rng()) & 0x00FFFFFFu;
            const uint32_t a = kind <= 1 ? 255u : (kind == 2 ? 0u : static_cast<uint32_t>(rng() & 0xFF));
            s.pixels[i] = rgb | (a << 24);
        }
    }
}

struct Surfaces {
    CVexorSurface src, dst;
    Surfaces(Size srcSize, Size dstSize) {
        zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
        if (!src.Create(srcSize.w, srcSize.h, a) || !dst.Create(dstSize.w, dstSize.h, a)) std::abort();
        FillSprite(src, 1);
        FillSprite(dst, 2);
    }
};

// The source of a scaled blit: two thirds of the destination, enlarged to fill it.
Size ScaledSource(Size d) { return {d.w * 2 / 3, d.h * 2 / 3}; }

void BM_Blit(benchmark::State& state, BlitOp op, ScaleMode scale, Size size) {
    const Size srcSize = scale == ScaleMode::OneToOne ? size : ScaledSource(size);
    Surfaces s(srcSize, size);
    BlitParams p;
    InitBlitParams(p, &s.src, {0, 0, srcSize.w, srcSize.h}, {0, 0, size.w, size.h}, 255, kNeutralColour, scale, op);
    for (auto _ : state) {
        DispatchBlit(p, &s.dst);
        benchmark::DoNotOptimize(s.dst.pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.w * size.h);
}

void BM_Memcpy(benchmark::State& state, Size size) {
    Surfaces s(size, size);
    const size_t bytes = static_cast<size_t>(s.dst.pitch) * static_cast<size_t>(size.h) * 4u;
    for (auto _ : state) {
        std::memcpy(s.dst.pixels, s.src.pixels, bytes);
        benchmark::DoNotOptimize(s.dst.pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.w * size.h);
}

void BM_Pixman(benchmark::State& state, pixman_op_t op, bool bilinear, Size size) {
    const Size srcSize = bilinear ? ScaledSource(size) : size;
    Surfaces s(srcSize, size);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, srcSize.w, srcSize.h, s.src.pixels, s.src.pitch * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.w, size.h, s.dst.pixels, s.dst.pitch * 4);
    if (bilinear) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_int_to_fixed(srcSize.w) / size.w, pixman_int_to_fixed(srcSize.h) / size.h);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    }
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size.w, size.h);
        benchmark::DoNotOptimize(s.dst.pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size.w * size.h);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

const char* kOpNames[] = {"copy", "copy_alpha_layer", "blend", "blend_alpha_layer",
                          "add", "add_alpha_layer", "add_blend", "add_blend_alpha_layer",
                          "sub", "sub_alpha_layer", "sub_blend", "sub_blend_alpha_layer"};
constexpr int kOpCount = 12;
// Operators 5, 9 and 11 have 1:1 kernels only.
bool HasScaledKernels(int op) { return op != 5 && op != 9 && op != 11; }
const char* kScaleNames[] = {"1to1", "bilinear", "nearest"};

std::string SizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

void RegisterAll() {
    for (Size size : {kScreen, kSprite}) {
        const std::string sz = SizeName(size);
        benchmark::RegisterBenchmark(("memcpy/" + sz).c_str(), BM_Memcpy, size);
        benchmark::RegisterBenchmark(("pixman_src/1to1/" + sz).c_str(), BM_Pixman, PIXMAN_OP_SRC, false, size);
        benchmark::RegisterBenchmark(("pixman_over/1to1/" + sz).c_str(), BM_Pixman, PIXMAN_OP_OVER, false, size);
        benchmark::RegisterBenchmark(("pixman_src/bilinear/" + sz).c_str(), BM_Pixman, PIXMAN_OP_SRC, true, size);
        benchmark::RegisterBenchmark(("pixman_over/bilinear/" + sz).c_str(), BM_Pixman, PIXMAN_OP_OVER, true, size);
        benchmark::RegisterBenchmark(("pixman_add/1to1/" + sz).c_str(), BM_Pixman, PIXMAN_OP_ADD, false, size);
        benchmark::RegisterBenchmark(("pixman_add/bilinear/" + sz).c_str(), BM_Pixman, PIXMAN_OP_ADD, true, size);
        for (int op = 0; op < kOpCount; ++op)
            for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale)
                benchmark::RegisterBenchmark(
                    (std::string("blit_") + kOpNames[op] + "/" + kScaleNames[scale] + "/" + sz).c_str(), BM_Blit,
                    static_cast<BlitOp>(op), static_cast<ScaleMode>(scale), size);
    }
}

// Collects items per second by benchmark name while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rate_[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\nRatios (kernel speed / baseline speed; above 1 is faster than the baseline):\n");
        for (Size size : {kScreen, kSprite}) {
            const std::string sz = SizeName(size);
            Ratio("blit_copy/1to1/" + sz, "memcpy/" + sz, "goal >= 0.67 (within 1.5x of memcpy)");
            Ratio("blit_copy/1to1/" + sz, "pixman_src/1to1/" + sz, "");
            Ratio("blit_blend/1to1/" + sz, "pixman_over/1to1/" + sz, "goal >= 1");
            Ratio("blit_blend_alpha_layer/1to1/" + sz, "pixman_over/1to1/" + sz, "");
            Ratio("blit_copy/bilinear/" + sz, "pixman_src/bilinear/" + sz, "");
            Ratio("blit_blend/bilinear/" + sz, "pixman_over/bilinear/" + sz, "");
            // The additive and subtractive operators: pixman's ADD is the saturating add of
            // operator 4; the others, which pixman lacks, are shown beside it and memcpy.
            for (int op = 4; op < kOpCount; ++op) {
                for (int scale = 0; scale < (HasScaledKernels(op) ? 2 : 1); ++scale) {
                    const std::string k = std::string("blit_") + kOpNames[op] + "/" + kScaleNames[scale] + "/" + sz;
                    Ratio(k, std::string("pixman_add/") + kScaleNames[scale] + "/" + sz, op == 4 ? "same operation" : "");
                    if (scale == 0) Ratio(k, "memcpy/" + sz, "");
                }
            }
        }
        for (const char* op : kOpNames) {
            const std::string name = std::string("blit_") + op + "/bilinear/" + SizeName(kScreen);
            auto it = rate_.find(name);
            if (it != rate_.end())
                std::printf("  %-40s %7.1f full-screen frames/s on one core (goal >= 60)\n", name.c_str(),
                            it->second / (1920.0 * 1200.0));
        }
    }

private:
    void Ratio(const std::string& a, const std::string& b, const char* note) const {
        auto ia = rate_.find(a), ib = rate_.find(b);
        if (ia == rate_.end() || ib == rate_.end() || ib->second <= 0) return;
        std::printf("  %-36s / %-30s = %5.2f  (%7.0f / %7.0f Mpix/s) %s\n", a.c_str(), b.c_str(), ia->second / ib->second,
                    ia->second / 1e6, ib->second / 1e6, note);
    }
    std::map<std::string, double> rate_;
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
