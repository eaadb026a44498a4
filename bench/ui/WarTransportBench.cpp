// The war command dialogs, each figure a ratio to one full-screen opaque copy of 1920 x 1200
// timed alternately with it in the same run (bench/BenchRatio.h), over the sample map world
// with 1300 officers serving in the player's ruler city:
//   opening the transport dialog (its 1300 candidates, panels, fields and labels) through
//   its first presented frame, then closing it                          goal: at most 10 copies
//   one slider step of the goods editor, refreshed and presented        goal: at most 1 copy
//   building the city selection map (40 buttons x 6 looks), then releasing it
//                                                                       goal: at most 3 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font and the image sets.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/records/City.h"
#include "graphics/resources/ImageSet.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "strategy/dialogs/war/TransportDialog.h"
#include "strategy/screen/city/CitySelectMap.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kOfficers = 1300;

// Every officer serves in the player's ruler city, which holds troops and goods to send.
void GatherOfficers(CGameData& db) {
    const int32_t city = GetPlayerCityId(db);
    CCity* c = FindCity(db, city);
    if (!c) return;
    for (int32_t id = 0; id < kOfficers; ++id)
        if (const CPerson* p = FindPerson(db, id); p && p->IsValid() && p->GetCityId() != city)
            MoveOfficer(db, 3, id, c->Get(CityField::district), city, 1, 1, 1, -1);
    c->Set(CityField::troops, 90000);
    c->SetAmount(0, 200);
    c->SetAmount(5, 3000);
}

struct World : benchstrategy::MapBenchWorld {
    int32_t source = -1;
    int32_t destination = -1;
    World() : MapBenchWorld(&GatherOfficers, 1500) {
        if (!ok) return;
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        source = GetPlayerCityId(db);
        std::array<int32_t, 40> targets{};
        if (ListTransportTargetCities(db, source, targets) > 0) destination = targets[0];
        ok = destination >= 0;
    }
    ~World() { DestroyWorkSurfaces(); }
};
World& Data() {
    static World world;
    return world;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

void OpenTransport(CYusouCmdDialog& d) {
    SetUpCommandDialog(d, CommandDialogShape{kTransportDialogWidth, kTransportDialogHeight, kTransportDialogScreen, -1}, nullptr, nullptr,
                       kTransportDialogScreen << 16);
    TransportCommand c;
    c.source = Data().source;
    c.destination = Data().destination;
    d.SetCommand(c);
    d.SetStyle(kDialogDecide | kDialogCancel | kDialogNoDimming);
    d.Open();
}

void BM_OpenTransportDialog(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data or no destination");
    Screen s;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            CYusouCmdDialog d(Data().db);
            OpenTransport(d);
            s.display.DrawFrame();
            benchmark::DoNotOptimize(&d);
            d.Destroy();
        },
        [] { Data().Copy(); });
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}

void BM_GoodsSliderStep(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data or no destination");
    Screen s;
    CYusouBusshiCmdDialog g(Data().db);
    SetUpCommandDialog(g, CommandDialogShape{kGoodsDialogWidth, kGoodsDialogHeight, kGoodsDialogScreen, -1}, nullptr, nullptr,
                       kGoodsDialogScreen << 16);
    TransportGoodsRecord goods;
    goods.source = Data().source;
    goods.destination = Data().destination;
    goods.food = 500000;
    goods.stocks = {90000, 200, 0, 0, 0, 0, 3000, 0};
    goods.chosen = {45000, 100, 0, 0, 0, 0, 1500, 0};
    g.SetGoods(goods);
    g.SetStyle(kDialogDecide | kDialogCancel | kDialogNoDimming);
    g.Open();
    for (int i = 0; i < 3; ++i) s.display.DrawFrame();
    CSliderView& slider = g.Slider(0);
    bool up = true;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            // A step up, then a step down: the amount moves and every text follows.
            const int32_t button = up ? CSliderView::kStepUpId : CSliderView::kStepDownId;
            slider.OnEvent(ViewNotification::Make(ViewNotify::Click, g.SliderId(0) + button, 0));
            up = !up;
            s.display.DrawFrame();
        },
        [] { Data().Copy(); });
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
    g.Destroy();
}

void BM_BuildCitySelectMap(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data or no destination");
    Screen s;
    CitySelectMapRecord record;
    record.x = 1500;
    record.y = 500;
    record.width = 320;
    record.height = 320;
    record.priorityBase = 2048;
    record.currentCity = Data().source;
    record.parent = &s.root;
    CCitySelectMap map(Data().db);
    // The main screen holds the land's and the shapes' sets while the city view is up.
    CImageSetHold screenSets;
    screenSets.Hold({0, 179});
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            map.Create(record, nullptr, nullptr);
            benchmark::DoNotOptimize(&map);
            map.ReleaseContents();
        },
        [] { Data().Copy(); });
    pair.Report(state, {.a = "build_us", .b = "copy_us", .scale = 1e6});
}

BENCHMARK(BM_OpenTransportDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GoodsSliderStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BuildCitySelectMap)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the transport dialog through its first frame / copy", "BM_OpenTransportDialog", 10.0},
                                     {"a goods slider step, refreshed / copy", "BM_GoodsSliderStep", 1.0},
                                     {"building the city selection map / copy", "BM_BuildCitySelectMap", 3.0}});
}
