// Blit kernel throughput in megapixels per second, per operator and scale, at full screen
// (1920 x 1200) and for a 64 x 64 sprite, beside the baselines of the same run: memcpy of
// the same bytes and pixman's SRC, OVER and ADD (1:1, bilinear and nearest, enlarged 1.5x and
// reduced 2:1). Every kernel runs in both
// halves of the table: "blit_..." with the SSE2 flag as the processor has it, "plain_blit_..."
// with it cleared. After the run a table gives each kernel's ratio to its baseline and each
// SSE2 kernel's ratio to its plain twin; the output ends with one summary of every SSE2 goal
// (against memcpy, pixman SRC, OVER and ADD, and the plain twins), each with pass or MISS.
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

// Depth words in a narrow range, so that about half of a depth test passes, with mixed
// see-through bytes.
void FillDepth(CVexorSurface& s, uint32_t seed) {
    if (s.depthPlane == nullptr) return;
    std::mt19937 rng(seed);
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n; ++i) s.depthPlane[i] = ((rng() % 3) * 0x7F000000u) | (0x1000u + rng() % 16);
}

struct Surfaces {
    CVexorSurface src, dst;
    Surfaces(Size srcSize, Size dstSize, bool depth = false) {
        zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
        if (!src.CreateBuffer(a, srcSize.w, srcSize.h, depth) || !dst.CreateBuffer(a, dstSize.w, dstSize.h, depth))
            std::abort();
        FillSprite(src, 1);
        FillSprite(dst, 2);
        FillDepth(src, 3);
        FillDepth(dst, 4);
    }
};

// The request flags of a benchmark case beside the operator and scale.
struct Variant {
    const char* name;  // "" for the plain request
    uint8_t alpha;
    uint32_t colour;
    bool test, write;
    uint32_t constDepth;
    bool reduced = false;  // scaled cases run as the 2:1 reduction too
    bool Depth() const { return test || write; }
};
constexpr uint32_t kBenchColour = 0x40485058u;
constexpr uint32_t kBenchDepth = 0x7F001008u;
const Variant kPlainRequest{"", 255, kNeutralColour, false, false, 0, true};
// The flag cases measured for the operators with SSE2 kernels.
const Variant kVariants[] = {
    {"+alpha", 160, kNeutralColour, false, false, 0},
    {"+colour", 255, kBenchColour, false, false, 0},
    {"+alpha+colour", 160, kBenchColour, false, false, 0, true},
    {"+test", 255, kNeutralColour, true, false, 0, true},
    {"+write", 255, kNeutralColour, false, true, 0},
    {"+test+write", 255, kNeutralColour, true, true, 0},
    {"+colour+test+write", 255, kBenchColour, true, true, 0},
    {"+alpha+test", 160, kNeutralColour, true, false, 0},
    {"+const_test", 255, kNeutralColour, true, false, kBenchDepth},
    {"+const_write", 255, kNeutralColour, false, true, kBenchDepth},
    {"+const_test+write", 255, kNeutralColour, true, true, kBenchDepth},
    // The plan dialogs' shading: half alpha, the source's alpha byte multiplied by 0.
    {"+dialog", 128, 0x00404040u, false, false, 0},
};

// Sets the SSE2 flag for one benchmark and restores what the processor has.
class Sse2FlagScope {
public:
    explicit Sse2FlagScope(bool on) : saved_(GetSse2Flag() != 0) { SetSse2Flag(on); }
    ~Sse2FlagScope() { SetSse2Flag(saved_); }
    Sse2FlagScope(const Sse2FlagScope&) = delete;
    Sse2FlagScope& operator=(const Sse2FlagScope&) = delete;

private:
    bool saved_;
};

// The source of a scaled blit: two thirds of the destination, enlarged to fill it, or (a
// reduction) twice the destination.
Size ScaledSource(Size d, bool reduce = false) { return reduce ? Size{d.w * 2, d.h * 2} : Size{d.w * 2 / 3, d.h * 2 / 3}; }

void BM_Blit(benchmark::State& state, BlitOp op, ScaleMode scale, Size size, Variant v, bool sse2, bool reduce) {
    const Sse2FlagScope flag(sse2 && DetectSse2());
    const Size srcSize = scale == ScaleMode::OneToOne ? size : ScaledSource(size, reduce);
    Surfaces s(srcSize, size, v.Depth());
    BlitParams p;
    InitBlitParams(p, &s.src, {0, 0, srcSize.w, srcSize.h}, {0, 0, size.w, size.h}, v.alpha, v.colour, scale, op);
    p.depthTest = v.test ? 1 : 0;
    p.depthWrite = v.write ? 1 : 0;
    p.depth = v.constDepth;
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

// pixman's composite of the same sizes; scale 0 1:1, 1 bilinear, 2 nearest.
void BM_Pixman(benchmark::State& state, pixman_op_t op, int scale, Size size, bool reduce) {
    const Size srcSize = scale != 0 ? ScaledSource(size, reduce) : size;
    Surfaces s(srcSize, size);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, srcSize.w, srcSize.h, s.src.pixels, s.src.pitch * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.w, size.h, s.dst.pixels, s.dst.pitch * 4);
    if (scale != 0) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_int_to_fixed(srcSize.w) / size.w, pixman_int_to_fixed(srcSize.h) / size.h);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, scale == 1 ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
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
// Scaled cases also run as a 2:1 reduction ("..._half") where the SSE2 kernels exist.
std::string ScaleName(int scale, bool reduce) { return std::string(kScaleNames[scale]) + (reduce ? "_half" : ""); }

std::string SizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Operators and scales whose flag cases are measured in both halves (those with SSE2 kernels).
bool HasSse2Cases(int op, int scale) {
    (void)scale;  // every even operator up to 10 has SSE2 kernels at every scale it has
    return op <= 10 && op % 2 == 0;
}
bool ReadsGlobalAlpha(int op) { return op == 2 || op == 3 || op == 6 || op == 7 || op == 10 || op == 11; }

std::string BlitName(int op, int scale, const Variant& v, const std::string& sz, bool sse2, bool reduce = false) {
    return std::string(sse2 ? "" : "plain_") + "blit_" + kOpNames[op] + v.name + "/" + ScaleName(scale, reduce) + "/" + sz;
}

void RegisterAll() {
    for (Size size : {kScreen, kSprite}) {
        const std::string sz = SizeName(size);
        benchmark::RegisterBenchmark(("memcpy/" + sz).c_str(), BM_Memcpy, size);
        const std::pair<const char*, pixman_op_t> pixmanOps[] = {{"src", PIXMAN_OP_SRC}, {"over", PIXMAN_OP_OVER}, {"add", PIXMAN_OP_ADD}};
        for (const auto& [name, pop] : pixmanOps) {
            for (int scale = 0; scale < 3; ++scale) {
                for (bool reduce : {false, true}) {
                    if (reduce && scale == 0) continue;
                    benchmark::RegisterBenchmark((std::string("pixman_") + name + "/" + ScaleName(scale, reduce) + "/" + sz).c_str(),
                                                 BM_Pixman, pop, scale, size, reduce);
                }
            }
        }
        for (int op = 0; op < kOpCount; ++op) {
            for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale) {
                std::vector<Variant> variants{kPlainRequest};
                if (HasSse2Cases(op, scale)) variants.insert(variants.end(), std::begin(kVariants), std::end(kVariants));
                for (const Variant& v : variants) {
                    if (v.alpha != 255 && !ReadsGlobalAlpha(op)) continue;
                    // The reduction: the plain request, colour with global alpha, and the depth
                    // test, for the operators with SSE2 scaled kernels.
                    const bool reduceToo = scale != 0 && HasSse2Cases(op, scale) && v.reduced;
                    for (bool reduce : {false, true}) {
                        if (reduce && !reduceToo) continue;
                        for (bool sse2 : {true, false}) {
                            benchmark::RegisterBenchmark(BlitName(op, scale, v, sz, sse2, reduce).c_str(), BM_Blit,
                                                         static_cast<BlitOp>(op), static_cast<ScaleMode>(scale), size, v, sse2,
                                                         reduce);
                        }
                    }
                }
            }
        }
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
            for (const char* sc : {"bilinear", "bilinear_half", "nearest", "nearest_half"}) {
                const bool bilinear = sc[0] == 'b';
                Ratio(std::string("blit_copy/") + sc + "/" + sz, std::string("pixman_src/") + sc + "/" + sz, bilinear ? "goal >= 1" : "");
                Ratio(std::string("blit_blend/") + sc + "/" + sz, std::string("pixman_over/") + sc + "/" + sz, bilinear ? "goal >= 1" : "");
            }
            // The additive and subtractive operators: pixman's ADD is the saturating add of
            // operator 4; the others, which pixman lacks, are shown beside it and memcpy.
            for (int op = 4; op < kOpCount; ++op) {
                for (int scale = 0; scale < (HasScaledKernels(op) ? 2 : 1); ++scale) {
                    const std::string k = std::string("blit_") + kOpNames[op] + "/" + kScaleNames[scale] + "/" + sz;
                    Ratio(k, std::string("pixman_add/") + kScaleNames[scale] + "/" + sz,
                          op != 4 ? "" : (scale == 1 ? "same operation, goal >= 1" : "same operation"));
                    if (scale == 0) Ratio(k, "memcpy/" + sz, "");
                }
            }
        }
        // Each SSE2 kernel beside its plain twin (the same request with the SSE2 flag cleared).
        std::printf("\nSSE2 kernels / their plain twins (goal >= 1 unless stated above):\n");
        for (Size size : {kScreen, kSprite}) {
            const std::string sz = SizeName(size);
            for (int op = 0; op < kOpCount; ++op) {
                for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale) {
                    if (!HasSse2Cases(op, scale)) continue;
                    std::vector<Variant> variants{kPlainRequest};
                    variants.insert(variants.end(), std::begin(kVariants), std::end(kVariants));
                    for (const Variant& v : variants) {
                        if (v.alpha != 255 && !ReadsGlobalAlpha(op)) continue;
                        Ratio(BlitName(op, scale, v, sz, true), BlitName(op, scale, v, sz, false), "", true);
                        if (scale != 0 && v.reduced)
                            Ratio(BlitName(op, scale, v, sz, true, true), BlitName(op, scale, v, sz, false, true), "", true);
                    }
                }
            }
        }
        // The additive and subtractive blends beside pixman OVER with their flag cases (more
        // reads: depth words, tint); their goals are in the summary below.
        const std::string scr = SizeName(kScreen);
        std::printf("\nAdditive and subtractive blends with flags / pixman OVER at %s:\n", scr.c_str());
        for (const char* op : {"add_blend", "sub_blend"})
            for (const char* sc : {"1to1", "bilinear", "bilinear_half"})
                for (const char* flags : {"+alpha", "+colour", "+alpha+colour", "+test", "+test+write", "+dialog"}) {
                    const std::string over = std::string("pixman_over/") + (sc[0] == '1' ? "1to1" : sc) + "/" + scr;
                    Ratio(std::string("blit_") + op + flags + "/" + sc + "/" + scr, over, "");
                }
        std::printf("\nFull-screen bilinear frame rate:\n");
        for (const char* op : kOpNames) {
            const std::string name = std::string("blit_") + op + "/bilinear/" + scr;
            auto it = rate_.find(name);
            if (it != rate_.end())
                std::printf("  %-40s %7.1f full-screen frames/s on one core (goal >= 60)\n", name.c_str(),
                            it->second / (1920.0 * 1200.0));
        }
        PrintGoalSummary();
    }

    // The closing summary: every SSE2 goal at full screen, each with its ratio and pass or miss.
    void PrintGoalSummary() const {
        const std::string scr = SizeName(kScreen);
        std::printf("\nSummary of the SSE2 goals at %s (ratio, goal, pass or MISS):\n", scr.c_str());
        int passed = 0, missed = 0, absent = 0;
        const auto goal = [&](const std::string& a, const std::string& b, double target, const std::string& what) {
            const int r = Goal(a, b, target, what.c_str());
            (r > 0 ? passed : (r < 0 ? missed : absent)) += 1;
        };
        // 1:1 against memcpy and pixman.
        goal("blit_copy/1to1/" + scr, "memcpy/" + scr, 0.8, "opaque copy vs memcpy");
        goal("blit_blend/1to1/" + scr, "pixman_over/1to1/" + scr, 1.0, "alpha blend vs pixman OVER");
        goal("blit_add/1to1/" + scr, "pixman_add/1to1/" + scr, 0.8, "saturating add vs pixman ADD");
        goal("blit_sub/1to1/" + scr, "pixman_add/1to1/" + scr, 0.8, "saturating subtract vs pixman ADD");
        goal("blit_add_blend/1to1/" + scr, "pixman_over/1to1/" + scr, 1.0, "additive blend vs pixman OVER");
        goal("blit_sub_blend/1to1/" + scr, "pixman_over/1to1/" + scr, 1.0, "subtractive blend vs pixman OVER");
        // Bilinear against pixman's bilinear of the same scaling (x1.5 enlargement, x0.5 reduction).
        const std::pair<const char*, const char*> bilinear[] = {
            {"copy", "src"}, {"blend", "over"}, {"add", "add"}, {"sub", "add"}, {"add_blend", "over"}, {"sub_blend", "over"}};
        for (const auto& [op, pix] : bilinear)
            for (const char* sc : {"bilinear", "bilinear_half"})
                goal(std::string("blit_") + op + "/" + sc + "/" + scr, std::string("pixman_") + pix + "/" + sc + "/" + scr, 1.0,
                     std::string("bilinear ") + op + " vs pixman " + pix + (sc[8] == 0 ? " (x1.5)" : " (x0.5)"));
        // Nearest and depth kernels: no slower than their plain twins. Nearest per request; the
        // depth kernels of each operator and scale by their slowest case.
        for (int op = 0; op <= 10; op += 2) {
            for (bool reduce : {false, true}) {
                const Variant& v = kPlainRequest;
                goal(BlitName(op, 2, v, scr, true, reduce), BlitName(op, 2, v, scr, false, reduce), 1.0,
                     std::string("nearest ") + kOpNames[op] + (reduce ? " (x0.5)" : " (x1.5)") + " vs plain");
            }
        }
        for (int op = 0; op <= 10; op += 2) {
            for (int scale = 0; scale < 3; ++scale) {
                std::string worstA, worstB, worstName;
                double worst = 0;
                for (const Variant& v : kVariants) {
                    if (!v.Depth() || (v.alpha != 255 && !ReadsGlobalAlpha(op))) continue;
                    const std::string a = BlitName(op, scale, v, scr, true), b = BlitName(op, scale, v, scr, false);
                    auto ia = rate_.find(a), ib = rate_.find(b);
                    if (ia == rate_.end() || ib == rate_.end() || ib->second <= 0) continue;
                    const double r = ia->second / ib->second;
                    if (worstName.empty() || r < worst) {
                        worst = r;
                        worstA = a;
                        worstB = b;
                        worstName = v.name;
                    }
                }
                if (worstName.empty()) continue;
                goal(worstA, worstB, 1.0,
                     std::string("depth ") + kOpNames[op] + "/" + kScaleNames[scale] + " vs plain (slowest: " + worstName + ")");
            }
        }
        std::printf("  %d pass, %d MISS, %d not measured in this run\n", passed, missed, absent);
    }

private:
    void Ratio(const std::string& a, const std::string& b, const char* note, bool sse2Goal = false) const {
        auto ia = rate_.find(a), ib = rate_.find(b);
        if (ia == rate_.end() || ib == rate_.end() || ib->second <= 0) return;
        const double ratio = ia->second / ib->second;
        if (sse2Goal) note = ratio >= 0.97 ? "" : "SLOWER";
        std::printf("  %-36s / %-30s = %5.2f  (%7.0f / %7.0f Mpix/s) %s\n", a.c_str(), b.c_str(), ratio,
                    ia->second / 1e6, ib->second / 1e6, note);
    }
    // Prints one goal line; 1 for a pass, -1 for a miss, 0 where either case did not run.
    int Goal(const std::string& a, const std::string& b, double goal, const char* what) const {
        auto ia = rate_.find(a), ib = rate_.find(b);
        if (ia == rate_.end() || ib == rate_.end() || ib->second <= 0) return 0;
        const double ratio = ia->second / ib->second;
        const bool pass = ratio >= goal;
        std::printf("  %-62s %5.2f (goal >= %.2f) %s%s\n", what, ratio, goal, pass ? "pass" : "MISS",
                    !pass && ratio >= goal * 0.97 ? " (within 3%)" : "");
        return pass ? 1 : -1;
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
