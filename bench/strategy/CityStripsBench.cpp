// The city view's strips on the sample data and the sample world (1920 x 1200), each
// case against one opaque copy of a 1920 x 1200 surface, timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenPosting       the posting strip opened on a city of 60 officers, shown in
//                        one frame, and released                               <= 10
//   BM_OpenConstruction  the construction strip opened, shown and released     <= 10
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/records/City.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/city/HaizokuWin.h"
#include "strategy/screen/city/KensetsuWin.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kOfficers = 60;

// The player's city holds 60 serving officers of the force and a gold office at work.
void GatherOfficers(CGameData& db) {
    const int32_t city = GetPlayerCityId(db);
    if (city < 0) return;
    const int32_t district = db.GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::district);
    int32_t moved = 0;
    for (uint32_t id = 0; id < 1300 && moved < kOfficers; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || !p->IsValid() || p->GetForceId() < 0 || p->IsRuler() || p->IsViceroy() || p->IsGovernor()) continue;
        p->SetLocation(city);
        p->Set(PersonField::district, district);
        ++moved;
    }
    CHouse& h = *db.GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12));
    SetFacilityDesign(0, h);
    h.Set(HouseField::buildState, 1);
}

struct World : benchstrategy::MapBenchWorld {
    World() : MapBenchWorld(&GatherOfficers) {
        city = GetPlayerCityId(db);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        if (faces.Initialise(&zngl::GetDefaultAllocator())) SetFrameBuffer(&faces);
    }
    int32_t city = -1;
    CVexorFrameBuffer faces;
};
World& TheWorld() {
    static World world;
    return world;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(1920, 1200, 10000) {}
    ~Screen() { display.SetTopView(nullptr); }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}

void BM_OpenPosting(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok || w.city < 0) return state.SkipWithError("no sample data");
    Screen s;
    CTacHaizokuWin strip(w.db);
    int32_t officers = 0;
    TimeFrames(state, "open_ms", [&] {
        strip.Open(w.city, &s.root, w.city * 12, &zngl::GetDefaultAllocator(), nullptr);
        strip.AttachSprites();
        s.display.DrawFrame();
        officers = strip.OfficerCount();
        strip.DetachSprites();
        strip.Release();
    });
    state.counters["officers"] = officers;
}

void BM_OpenConstruction(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok || w.city < 0) return state.SkipWithError("no sample data");
    Screen s;
    CTacKensetsuWin strip(w.db);
    TimeFrames(state, "open_ms", [&] {
        strip.Open(w.city * 12, w.city, &s.root, &zngl::GetDefaultAllocator());
        strip.AttachSprites();
        s.display.DrawFrame();
        strip.DetachSprites();
        strip.Release();
    });
}

BENCHMARK(BM_OpenPosting)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the posting strip (60 officers) / one 1920x1200 copy", "BM_OpenPosting", 10.0},
                                     {"opening the construction strip / copy", "BM_OpenConstruction", 10.0}});
}
