// The step presentation on a headless 1920 x 1200 display, each case against one
// opaque 1920 x 1200 copy timed in the same run:
//   BM_CutInBuild: a cut-in's first state: its layer, the work-surface claim,
//     a 1280 x 448 picture decoded into work surface 1, a band, a title and a
//     plate of their own surfaces, and their freeing. Goal: ratio <= 10.
//   BM_CutInFrame: one frame of a cut-in: four parts placed, faded and
//     recoloured from the clock, the band redrawn in place, and the display
//     drawn. Goal: ratio <= 2.
// The cut-ins' own drawings (bands, sweeps, strokes) are their groups'; the
// redraw here is the table's dispatch.
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

struct Copy {
    Copy() {
        from.Create(kW, kH, &zngl::GetDefaultAllocator());
        to.Create(kW, kH, &zngl::GetDefaultAllocator());
    }
    void operator()() { to.Blit(&from, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy); }
    CVexorSurface from, to;
};

StepPresentationParts Parts() {
    StepPresentationParts p;
    p.width = kW;
    p.height = kH;
    p.frame = [] {};
    return p;
}

CutInPartSpec Blank(int32_t w, int32_t h) {
    CutInPartSpec s;
    s.art = CutInArt::Blank;
    s.width = w;
    s.height = h;
    return s;
}

void BM_CutInBuild(benchmark::State& state) {
    benchscreen::HeadlessScreen screen(kW, kH, 1000);
    CreateWorkSurfaces(&zngl::GetDefaultAllocator());
    BattleStepPresentation shown(Parts());
    Copy copy;
    CutInPartSpec picture;
    picture.art = CutInArt::WorkPicture;
    picture.id = 420;
    CutInPartSpec plate;
    plate.art = CutInArt::SetImage;
    plate.set = 136;
    plate.id = 2383;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            shown.PushCutInLayer();
            shown.ClaimWorkSurface();
            const CutInPart parts[] = {shown.BuildCutInPart(picture), shown.BuildCutInPart(Blank(1280, 448)),
                                       shown.BuildCutInPart(Blank(600, 120)), shown.BuildCutInPart(plate)};
            for (CutInPart p : parts) shown.FreeCutInPart(p);
            shown.ReleaseWorkSurface();
            shown.PopCutInLayer();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "build_us", .b = "copy_us", .scale = 1e6});
    DestroyWorkSurfaces();
}
BENCHMARK(BM_CutInBuild)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_CutInFrame(benchmark::State& state) {
    benchscreen::HeadlessScreen screen(kW, kH, 1000);
    BattleStepPresentation shown(Parts());
    Copy copy;
    shown.PushCutInLayer();
    const CutInPart band = shown.BuildCutInPart(Blank(1280, 448));
    const CutInPart title = shown.BuildCutInPart(Blank(600, 120));
    const CutInPart portrait = shown.BuildCutInPart(Blank(360, 512));
    const CutInPart plate = shown.BuildCutInPart(Blank(330, 80));
    CutInRedrawArgs redraw;
    redraw.kind = CutInRedraw::TacticBand;
    int32_t t = 0;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            t = (t + 16) % 3000;
            CutInPose p;
            p.shown = true;
            p.x = (kW - 1280) / 2;
            p.y = (kH - 448) / 2;
            p.h = 448 * (1 + t % 100) / 100;
            p.w = 1280;
            p.src = {0, 0, 1280, p.h};
            shown.PlaceCutInPart(band, p);
            shown.RedrawCutInPart(band, redraw);
            CutInPose q;
            q.shown = true;
            q.x = kW / 2 - 300 + t % 40;
            q.y = kH / 2 - 60;
            q.alpha = t % 256;
            q.colour = 0xFF000000u | static_cast<uint32_t>(t % 256) * 0x010101u;
            shown.PlaceCutInPart(title, q);
            q.x = kW / 2 - 180 - t / 10;
            q.y = 200;
            shown.PlaceCutInPart(portrait, q);
            q.x -= 35;
            q.y = 585;
            shown.PlaceCutInPart(plate, q);
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    shown.ReleaseAll();
}
BENCHMARK(BM_CutInFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"cut-in build (layer, claim, decode, parts) / one opaque 1920x1200 copy",
                                      "BM_CutInBuild", 10},
                                     {"cut-in frame (four parts placed, band redrawn, display drawn) / copy",
                                      "BM_CutInFrame", 2}});
}
