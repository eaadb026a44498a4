// The tooltip balloon: a Refresh with nothing changed (it only places the balloon) against
// a full redraw of kind 0, timed alternately in the same run (bench/BenchRatio.h; goal: at
// least 50x cheaper, the median of the rounds). Runs on the sample
// data (VEXOR_SAMPLE_DATA_DIR): the frame pictures of image set 79.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/ui/SampleMount.h"
#include "engine/FileSystem.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "ui/widgets/Balloon.h"

namespace {

struct SampleData : SampleMount {
    BalloonHolder holder;
    SampleData() : SampleMount(true, false) { ok = ok && CreateBalloonInfo(holder, nullptr); }
    ~SampleData() { DestroyBalloonInfo(holder); }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

// An unchanged Refresh (it only places the balloon) against a full redraw of kind 0, on the
// one balloon, alternately.
void BM_RefreshUnchanged(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CBalloonInfo& b = *Data().holder.balloon;
    b.SetTargetRect(300, 300, 40, 20);
    b.SetKind(0);
    b.Refresh();
    int32_t drewUnchanged = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            const int32_t before = b.DrawCount();
            b.Refresh();
            drewUnchanged += b.DrawCount() - before;
        },
        [&] {
            b.MarkDirty();
            b.Refresh();
        });
    pair.Report(state, {.a = "refresh_us", .b = "redraw_us", .scale = 1e6});
    if (drewUnchanged != 0) state.SkipWithError("an unchanged refresh drew");
}

BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"unchanged refresh / full redraw of kind 0", "BM_RefreshUnchanged", 0.02}});
}
