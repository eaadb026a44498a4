// The tooltip balloon: a Refresh with nothing changed (it only places the balloon) against
// a full redraw of kind 0 in the same run (goal: at least 50x cheaper). Runs on the sample
// data (VEXOR_SAMPLE_DATA_DIR): the frame pictures of image set 79.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ui/RatioReport.h"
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

void BM_Baseline_RedrawKind0(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CBalloonInfo& b = *Data().holder.balloon;
    b.SetTargetRect(300, 300, 40, 20);
    b.SetKind(0);
    for (auto _ : state) {
        b.MarkDirty();
        b.Refresh();
    }
    state.counters["draws"] = b.DrawCount();
}

void BM_RefreshUnchanged(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CBalloonInfo& b = *Data().holder.balloon;
    b.SetTargetRect(300, 300, 40, 20);
    b.SetKind(0);
    b.Refresh();
    const int32_t before = b.DrawCount();
    for (auto _ : state) b.Refresh();
    if (b.DrawCount() != before) state.SkipWithError("an unchanged refresh drew");
}

BENCHMARK(BM_Baseline_RedrawKind0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(argc, argv,
        {{"unchanged refresh / full redraw of kind 0", "BM_RefreshUnchanged", "BM_Baseline_RedrawKind0", 0.02}});
}
