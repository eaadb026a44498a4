// Blit kernel throughput in megapixels per second, per operator and scale, at full screen
// (1920 x 1200) and for a 64 x 64 sprite, each case timed against its baseline in the same
// benchmark, the two sides alternating (see bench/BenchRatio.h): memcpy of the same bytes and
// pixman's SRC, OVER and ADD (1:1, bilinear and nearest, enlarged 1.5x and reduced 2:1), and
// for every SSE2 kernel its plain twin (the same request with the SSE2 flag cleared).
// A benchmark "A vs B" reports A's and B's speeds (a_Mpix_s, b_Mpix_s) and the median of its
// rounds' speed ratios A / B (ratio; above 1 A is faster). After the run a table gives every
// ratio; the output ends with one summary of every SSE2 goal (against memcpy, pixman SRC, OVER
// and ADD, and the plain twins), each with pass or MISS.
//
//   kernels_bench [--benchmark_filter=...] [--benchmark_min_time=2]
//   (build with CMAKE_BUILD_TYPE=Release, no sanitizers)
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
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

// The source of a scaled blit: two thirds of the destination, enlarged to fill it, or (a
// reduction) twice the destination.
Size ScaledSource(Size d, bool reduce = false) { return reduce ? Size{d.w * 2, d.h * 2} : Size{d.w * 2 / 3, d.h * 2 / 3}; }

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

// Operators whose flag cases are measured against their plain twins (those with SSE2 kernels:
// every even operator up to 10, at every scale it has).
bool HasSse2Cases(int op) { return op <= 10 && op % 2 == 0; }
bool ReadsGlobalAlpha(int op) { return op == 2 || op == 3 || op == 6 || op == 7 || op == 10 || op == 11; }
// pixman's operator nearest to each of ours: the copies against SRC, the saturating add and
// subtract against ADD, every blend against OVER.
const char* PixmanBaseline(int op) { return op <= 1 ? "src" : (op == 4 || op == 5 || op == 8 || op == 9) ? "add" : "over"; }

std::string BlitName(int op, int scale, const Variant& v, const std::string& sz, bool sse2, bool reduce = false) {
    return std::string(sse2 ? "" : "plain_") + "blit_" + kOpNames[op] + v.name + "/" + ScaleName(scale, reduce) + "/" + sz;
}
std::string PixmanName(const char* op, int scale, bool reduce, const std::string& sz) {
    return std::string("pixman_") + op + "/" + ScaleName(scale, reduce) + "/" + sz;
}
std::string MemcpyName(const std::string& sz) { return "memcpy/" + sz; }
// The benchmark that times `a` against `b`.
std::string PairName(const std::string& a, const std::string& b) { return a + " vs " + b; }

// One side of a pair: a blit kernel, memcpy or a pixman composite, on surfaces of its own.
struct SideSetup {
    enum class Kind { kBlit, kMemcpy, kPixman } kind = Kind::kBlit;
    Size size{};
    int op = 0;                        // blit operator
    int scale = 0;                     // 0 1:1, 1 bilinear, 2 nearest
    Variant v = kPlainRequest;         // blit flags
    bool sse2 = true;                  // blit: the SSE2 flag as the processor has it, or cleared
    bool reduce = false;               // scaled: the 2:1 reduction
    pixman_op_t pixmanOp = PIXMAN_OP_SRC;
    std::string name;
};

SideSetup Blit(int op, int scale, const Variant& v, Size size, bool sse2, bool reduce = false) {
    SideSetup s;
    s.kind = SideSetup::Kind::kBlit;
    s.size = size;
    s.op = op;
    s.scale = scale;
    s.v = v;
    s.sse2 = sse2;
    s.reduce = reduce;
    s.name = BlitName(op, scale, v, SizeName(size), sse2, reduce);
    return s;
}
SideSetup Memcpy(Size size) {
    SideSetup s;
    s.kind = SideSetup::Kind::kMemcpy;
    s.size = size;
    s.name = MemcpyName(SizeName(size));
    return s;
}
SideSetup Pixman(const char* op, int scale, Size size, bool reduce = false) {
    SideSetup s;
    s.kind = SideSetup::Kind::kPixman;
    s.size = size;
    s.scale = scale;
    s.reduce = reduce;
    s.pixmanOp = std::strcmp(op, "src") == 0 ? PIXMAN_OP_SRC : std::strcmp(op, "add") == 0 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    s.name = PixmanName(op, scale, reduce, SizeName(size));
    return s;
}

// The surfaces of a pair, shared by its two sides: both draw the same pixels, and the pair's
// memory is one blit's (two sets of full-screen planes would not stay in the caches together,
// which one blit's do).
Size SourceSize(const SideSetup& setup) { return setup.scale == 0 ? setup.size : ScaledSource(setup.size, setup.reduce); }
bool NeedsDepth(const SideSetup& setup) { return setup.kind == SideSetup::Kind::kBlit && setup.v.Depth(); }

// A side made ready to run on the pair's surfaces: its request built; each call draws once.
class SideRun {
public:
    SideRun(const SideSetup& setup, Surfaces& s) : setup_(setup), s_(s) {
        const Size srcSize = SourceSize(setup);
        switch (setup.kind) {
        case SideSetup::Kind::kBlit:
            sse2Flag_ = setup.sse2 && DetectSse2();
            InitBlitParams(p_, &s_.src, {0, 0, srcSize.w, srcSize.h}, {0, 0, setup.size.w, setup.size.h}, setup.v.alpha,
                           setup.v.colour, static_cast<ScaleMode>(setup.scale), static_cast<BlitOp>(setup.op));
            p_.depthTest = setup.v.test ? 1 : 0;
            p_.depthWrite = setup.v.write ? 1 : 0;
            p_.depth = setup.v.constDepth;
            break;
        case SideSetup::Kind::kMemcpy:
            bytes_ = static_cast<size_t>(s_.dst.pitch) * static_cast<size_t>(setup.size.h) * 4u;
            break;
        case SideSetup::Kind::kPixman:
            src_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, srcSize.w, srcSize.h, s_.src.pixels, s_.src.pitch * 4);
            dst_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, setup.size.w, setup.size.h, s_.dst.pixels, s_.dst.pitch * 4);
            if (setup.scale != 0) {
                pixman_transform_t t;
                pixman_transform_init_scale(&t, pixman_int_to_fixed(srcSize.w) / setup.size.w,
                                            pixman_int_to_fixed(srcSize.h) / setup.size.h);
                pixman_image_set_transform(src_, &t);
                pixman_image_set_filter(src_, setup.scale == 1 ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
                pixman_image_set_repeat(src_, PIXMAN_REPEAT_PAD);
            }
            break;
        }
    }
    ~SideRun() {
        if (src_) pixman_image_unref(src_);
        if (dst_) pixman_image_unref(dst_);
    }
    SideRun(const SideRun&) = delete;
    SideRun& operator=(const SideRun&) = delete;

    void operator()() {
        switch (setup_.kind) {
        case SideSetup::Kind::kBlit:
            // The flag is the table's half for this side only: the other side may clear it.
            SetSse2Flag(sse2Flag_);
            DispatchBlit(p_, &s_.dst);
            break;
        case SideSetup::Kind::kMemcpy: std::memcpy(s_.dst.pixels, s_.src.pixels, bytes_); break;
        case SideSetup::Kind::kPixman:
            pixman_image_composite32(setup_.pixmanOp, src_, nullptr, dst_, 0, 0, 0, 0, 0, 0, setup_.size.w, setup_.size.h);
            break;
        }
        benchmark::DoNotOptimize(s_.dst.pixels);
        benchmark::ClobberMemory();
    }

private:
    SideSetup setup_;
    Surfaces& s_;
    BlitParams p_;
    bool sse2Flag_ = true;
    size_t bytes_ = 0;
    pixman_image_t* src_ = nullptr;
    pixman_image_t* dst_ = nullptr;
};

void BM_Pair(benchmark::State& state, const SideSetup& a, const SideSetup& b) {
    const bool saved = GetSse2Flag() != 0;
    {
        Surfaces surfaces(SourceSize(a), a.size, NeedsDepth(a) || NeedsDepth(b));
        SideRun ra(a, surfaces), rb(b, surfaces);
        const benchratio::Interleaved pair = benchratio::RunInterleaved(state, ra, rb);
        const double pixels = static_cast<double>(a.size.w) * a.size.h;
        if (pair.MedianA() > 0 && pair.MedianB() > 0) {
            state.counters["a_Mpix_s"] = pixels / pair.MedianA() / 1e6;
            state.counters["b_Mpix_s"] = pixels / pair.MedianB() / 1e6;
        }
        pair.Report(state, {.inverse = true});  // A's speed over B's
    }
    SetSse2Flag(saved);
}

void RegisterPair(const SideSetup& a, const SideSetup& b) {
    benchmark::RegisterBenchmark(PairName(a.name, b.name).c_str(), BM_Pair, a, b);
}

// The flag cases of an operator with SSE2 kernels: the plain request and every variant that
// the operator reads (global alpha only where it reads it).
std::vector<Variant> FlagCases(int op) {
    std::vector<Variant> variants{kPlainRequest};
    for (const Variant& v : kVariants)
        if (v.alpha == 255 || ReadsGlobalAlpha(op)) variants.push_back(v);
    return variants;
}

void RegisterAll() {
    for (Size size : {kScreen, kSprite}) {
        // Every operator and scale against pixman's nearest operator of the same scaling, the
        // reductions where the operator has SSE2 kernels.
        for (int op = 0; op < kOpCount; ++op)
            for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale)
                for (bool reduce : {false, true}) {
                    if (reduce && (scale == 0 || !HasSse2Cases(op))) continue;
                    RegisterPair(Blit(op, scale, kPlainRequest, size, true, reduce), Pixman(PixmanBaseline(op), scale, size, reduce));
                }
        // The 1:1 copy and the additive and subtractive operators against memcpy.
        for (int op : {0, 4, 5, 6, 7, 8, 9, 10, 11}) RegisterPair(Blit(op, 0, kPlainRequest, size, true), Memcpy(size));
        // Each SSE2 kernel against its plain twin.
        for (int op = 0; op < kOpCount; ++op) {
            if (!HasSse2Cases(op)) continue;
            for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale)
                for (const Variant& v : FlagCases(op))
                    for (bool reduce : {false, true}) {
                        if (reduce && (scale == 0 || !v.reduced)) continue;
                        RegisterPair(Blit(op, scale, v, size, true, reduce), Blit(op, scale, v, size, false, reduce));
                    }
        }
    }
    // The additive and subtractive blends with their flag cases (more reads: depth words, tint)
    // against pixman OVER at full screen.
    for (int op : {6, 10})
        for (int scale : {0, 1})
            for (const Variant& v : kVariants) {
                const std::string n = v.name;
                if (n != "+alpha" && n != "+colour" && n != "+alpha+colour" && n != "+test" && n != "+test+write" && n != "+dialog")
                    continue;
                for (bool reduce : {false, true}) {
                    if (reduce && (scale == 0 || !v.reduced)) continue;
                    RegisterPair(Blit(op, scale, v, kScreen, true, reduce), Pixman("over", scale, kScreen, reduce));
                }
            }
}

// The report after the run: every pair's ratio and speeds, the bilinear frame rates, and the
// summary of the goals.
class KernelReport {
public:
    explicit KernelReport(const benchratio::GoalReporter& r) : r_(r) {}

    void Print() const {
        std::printf("\nRatios (A's speed / B's speed, median of the interleaved rounds; above 1 A is faster):\n");
        for (Size size : {kScreen, kSprite}) {
            const std::string sz = SizeName(size);
            Ratio(BlitName(0, 0, kPlainRequest, sz, true), MemcpyName(sz), "goal >= 0.8 (within 1.25x of memcpy)");
            for (int op = 0; op < kOpCount; ++op)
                for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale)
                    for (bool reduce : {false, true}) {
                        const std::string k = BlitName(op, scale, kPlainRequest, sz, true, reduce);
                        Ratio(k, PixmanName(PixmanBaseline(op), scale, reduce, sz), "");
                        if (scale == 0 && op != 0) Ratio(k, MemcpyName(sz), "");
                    }
        }
        std::printf("\nSSE2 kernels / their plain twins (goal >= 1):\n");
        for (Size size : {kScreen, kSprite}) {
            const std::string sz = SizeName(size);
            for (int op = 0; op < kOpCount; ++op) {
                if (!HasSse2Cases(op)) continue;
                for (int scale = 0; scale < (HasScaledKernels(op) ? 3 : 1); ++scale)
                    for (const Variant& v : FlagCases(op))
                        for (bool reduce : {false, true})
                            Ratio(BlitName(op, scale, v, sz, true, reduce), BlitName(op, scale, v, sz, false, reduce), "", true);
            }
        }
        const std::string scr = SizeName(kScreen);
        std::printf("\nAdditive and subtractive blends with flags / pixman OVER at %s:\n", scr.c_str());
        for (int op : {6, 10})
            for (const Variant& v : kVariants)
                for (int scale : {0, 1})
                    for (bool reduce : {false, true})
                        Ratio(BlitName(op, scale, v, scr, true, reduce), PixmanName("over", scale, reduce, scr), "");
        std::printf("\nFull-screen bilinear frame rate:\n");
        for (int op = 0; op < kOpCount; ++op) {
            const std::string k = BlitName(op, 1, kPlainRequest, scr, true);
            double mpix = 0;
            if (r_.Value(PairName(k, PixmanName(PixmanBaseline(op), 1, false, scr)), "a_Mpix_s", mpix))
                std::printf("  %-40s %7.1f full-screen frames/s on one core (goal >= 60)\n", k.c_str(), mpix * 1e6 / (1920.0 * 1200.0));
        }
        PrintGoalSummary();
    }

private:
    void Ratio(const std::string& a, const std::string& b, const char* note, bool twin = false) const {
        const std::string pair = PairName(a, b);
        double ratio = 0, sa = 0, sb = 0;
        if (!r_.Value(pair, "ratio", ratio) || !r_.Value(pair, "a_Mpix_s", sa) || !r_.Value(pair, "b_Mpix_s", sb)) return;
        if (twin) note = ratio >= 0.97 ? "" : "SLOWER";
        std::printf("  %-36s / %-30s = %5.2f  (%7.0f / %7.0f Mpix/s) %s\n", a.c_str(), b.c_str(), ratio, sa, sb, note);
    }
    // Prints one goal line; 1 for a pass, -1 for a miss, 0 where the pair did not run.
    int Goal(const std::string& a, const std::string& b, double goal, const std::string& what) const {
        double ratio = 0;
        if (!r_.Value(PairName(a, b), "ratio", ratio)) return 0;
        const bool pass = ratio >= goal;
        std::printf("  %-62s %5.2f (goal >= %.2f) %s%s\n", what.c_str(), ratio, goal, pass ? "pass" : "MISS",
                    !pass && ratio >= goal * 0.97 ? " (within 3%)" : "");
        return pass ? 1 : -1;
    }

    // The closing summary: every SSE2 goal at full screen, each with its ratio and pass or miss.
    void PrintGoalSummary() const {
        const std::string scr = SizeName(kScreen);
        std::printf("\nSummary of the SSE2 goals at %s (median ratio, goal, pass or MISS):\n", scr.c_str());
        int passed = 0, missed = 0, absent = 0;
        const auto goal = [&](const std::string& a, const std::string& b, double target, const std::string& what) {
            const int r = Goal(a, b, target, what);
            (r > 0 ? passed : (r < 0 ? missed : absent)) += 1;
        };
        const auto blit = [&](int op, int scale, bool reduce = false) { return BlitName(op, scale, kPlainRequest, scr, true, reduce); };
        // 1:1 against memcpy and pixman.
        goal(blit(0, 0), MemcpyName(scr), 0.8, "opaque copy vs memcpy");
        goal(blit(2, 0), PixmanName("over", 0, false, scr), 1.0, "alpha blend vs pixman OVER");
        goal(blit(4, 0), PixmanName("add", 0, false, scr), 0.8, "saturating add vs pixman ADD");
        goal(blit(8, 0), PixmanName("add", 0, false, scr), 0.8, "saturating subtract vs pixman ADD");
        goal(blit(6, 0), PixmanName("over", 0, false, scr), 1.0, "additive blend vs pixman OVER");
        goal(blit(10, 0), PixmanName("over", 0, false, scr), 1.0, "subtractive blend vs pixman OVER");
        // Bilinear against pixman's bilinear of the same scaling (x1.5 enlargement, x0.5 reduction).
        for (int op = 0; op <= 10; op += 2)
            for (bool reduce : {false, true})
                goal(blit(op, 1, reduce), PixmanName(PixmanBaseline(op), 1, reduce, scr), 1.0,
                     std::string("bilinear ") + kOpNames[op] + " vs pixman " + PixmanBaseline(op) + (reduce ? " (x0.5)" : " (x1.5)"));
        // Nearest and depth kernels: no slower than their plain twins. Nearest per request; the
        // depth kernels of each operator and scale by their slowest case.
        for (int op = 0; op <= 10; op += 2)
            for (bool reduce : {false, true})
                goal(blit(op, 2, reduce), BlitName(op, 2, kPlainRequest, scr, false, reduce), 1.0,
                     std::string("nearest ") + kOpNames[op] + (reduce ? " (x0.5)" : " (x1.5)") + " vs plain");
        for (int op = 0; op <= 10; op += 2) {
            for (int scale = 0; scale < 3; ++scale) {
                std::string worstA, worstB, worstName;
                double worst = 0;
                for (const Variant& v : FlagCases(op)) {
                    if (!v.Depth()) continue;
                    const std::string a = BlitName(op, scale, v, scr, true), b = BlitName(op, scale, v, scr, false);
                    double r = 0;
                    if (!r_.Value(PairName(a, b), "ratio", r)) continue;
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

    const benchratio::GoalReporter& r_;
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    KernelReport(reporter).Print();
    benchmark::Shutdown();
    return 0;
}
