// The city view's dialogs on the sample data and the sample world (display 1920 x 1200),
// in the ruler's city with two laboratories, a workshop and a talent office, each case
// against one opaque copy of a 1920 x 1200 surface timed alternately in the same run
// (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenResearchPage      the research technique page opened (22 technique buttons)  <= 10
//   BM_OpenResearcherPage    the researcher page opened (two officer widgets)          <= 10
//   BM_OpenProductionDialog  the production posting dialog opened                      <= 10
//   BM_OpenTalentDialog      the talent posting dialog opened                          <= 10
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "bench/strategy/OpenCommandDialog.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/city/ProductionPostingDialog.h"
#include "strategy/dialogs/city/ResearchDialogs.h"
#include "strategy/dialogs/city/TalentPostingDialog.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Times how long four city dialogs take to open, each as a ratio to one full-surface copy. The
// first benchmark to call TheWorld builds one shared World, which equips the player's city with
// facilities, technique levels and two postings. The benchmarks then read its ids and hand
// TimeOpening a shape, a control base and a small lambda that points the dialog at its city or
// facility. The world outlives the benchmarks, so what one dialog writes to the database is seen
// by the next.
constexpr int32_t kW = 1920, kH = 1200;

struct World : benchstrategy::MapBenchWorld {
    // Each id stays at -1 until it is found, and the benchmarks test for a negative value before
    // they use city or technique.
    int32_t city = -1, workshop = -1, office = -1, technique = -1;
    World() {
        city = GetPlayerCityId(db);
        // Without a player city no record is touched; city stays negative, which TimeOpening turns
        // into a skipped benchmark.
        if (city < 0) return;
        Facility(5, 0);
        Facility(5, 1);
        workshop = Facility(3, 2);
        office = Facility(6, 3);
        CForce& f = *db.GetForceElement().GetForce(0);
        for (int32_t t = 0; t < kResearchTechniques; ++t) {
            // Levels cycle 0, 1, 2 under a limit of 3, so no technique is at its limit: technique
            // 4 gets level 1, technique 5 level 2.
            f.Set(ForceField::techLevels, t % 3, t);
            f.Set(ForceField::techLimits, 3, t);
        }
        const int32_t district = db.GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::district);
        if (CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district))) d->Set(DistrictField::gold, 40000);
        std::vector<int32_t> officers(1300);
        // The buffer is sized for the largest list first, then cut to the count the call returns.
        officers.resize(static_cast<std::size_t>(ListCityOfficers(db, city, officers, 0, 0, 0)));
        // The two postings take different officers, so with fewer than two in the city neither
        // order is issued.
        if (officers.size() >= 2) {
            IssueProductionOrder(db, {workshop, officers[0], 2, 0});
            IssueTalentOrder(db, {office, officers[1], kTalentSearch, -1, 0});
        }
        // Worked out last, so that the states are computed with the laboratories, levels and
        // postings already in the database.
        std::array<int32_t, kResearchTechniques> states{};
        ComputeCityResearchStates(db, city, states);
        const auto open = std::find(states.begin(), states.end(), kResearchOpen);
        // The index of the first open technique; if none is open, technique stays -1 and the
        // researcher page is skipped.
        if (open != states.end()) technique = static_cast<int32_t>(open - states.begin());
    }
    // Puts the first level 1 design of the given kind into a slot of the city, marks it built and
    // returns its house id.
    int32_t Facility(int32_t kind, int32_t slot) {
        int32_t design = -1;
        for (uint32_t d = 0; d < CHouseDesignElement::kCapacity && design < 0; ++d) {
            const CHouseDesign* h = db.GetHouseDesignElement().GetHouseDesign(d);
            if (h && h->Get(HouseDesignField::houseKind) == kind && h->Get(HouseDesignField::level) == 1) design = static_cast<int32_t>(d);
        }
        // House ids run city by city: slot 3 of city 2 is 2 * kHouseSlotsPerCity + 3.
        const int32_t id = city * kHouseSlotsPerCity + slot;
        CHouse& house = *db.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
        SetFacilityDesign(design, house);
        house.Set(HouseField::buildState, 1);
        return id;
    }
};
// Built on the first call and kept until the program ends, so the set-up is paid once and the
// captureless lambdas below can reach it.
World& TheWorld() {
    static World world;
    return world;
}

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

// Each round opens the dialog (bench/strategy/OpenCommandDialog.h), its closing untimed.
template <class Dialog, class Prepare>
void TimeOpening(benchmark::State& state, const CommandDialogShape& shape, int32_t clientId, Prepare prepare) {
    // This also forces the world to be built before any round is timed.
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    // Declared after screen and therefore destroyed before it, so the dialog holder never outlives
    // the display.
    benchstrategy::OpenCommandDialog<Dialog, Prepare> d{nullptr, shape, clientId, prepare};
    const benchratio::Interleaved pair =
        benchratio::RunRounds(state, [&] { d.Close(); }, [&] { d.Open(TheWorld().db); }, [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_OpenResearchPage(benchmark::State& state) {
    TimeOpening<CStrategyKenkyuuCmdDialog>(state, CommandDialogShape{1024, kTechniquePageHeight, kResearchDialogScreen, -1},
                                           kCommandDialogControlBase,
                                           [](CStrategyKenkyuuCmdDialog& d) { d.SetCity(TheWorld().city); });
}

void BM_OpenResearcherPage(benchmark::State& state) {
    // A missing player city ends here as well, since technique is then still -1.
    if (TheWorld().technique < 0) return state.SkipWithError("nothing to research");
    TimeOpening<CStrategyKenkyuuSelectBushouCmdDialog>(
        state, CommandDialogShape{1024, kResearcherPageHeight, kResearchDialogScreen, -1}, kCommandDialogControlBase,
        [](CStrategyKenkyuuSelectBushouCmdDialog& d) { d.SetOrder(TheWorld().city, TheWorld().technique); });
}

void BM_OpenProductionDialog(benchmark::State& state) {
    TimeOpening<CHaizokuSeizouCmdDialog>(state, CommandDialogShape{kProductionDialogWidth, kProductionDialogHeight, 0, -1},
                                         kCommandDialogControlBase, [](CHaizokuSeizouCmdDialog& d) {
                                             d.Init(TheWorld().workshop);
                                             d.SetFourthProduct(FindFourthProduct(TheWorld().db, TheWorld().city));
                                         });
}

void BM_OpenTalentDialog(benchmark::State& state) {
    // Unlike the other three, this dialog is given its own control base.
    TimeOpening<CHaizokuZinzaiCmdDialog>(state, CommandDialogShape{kTalentDialogWidth, kTalentDialogHeight, kTalentDialogScreen, -1},
                                         kTalentControlBase, [](CHaizokuZinzaiCmdDialog& d) { d.Init(TheWorld().office); });
}

// UseRealTime makes the library go by wall-clock time, and with no fixed iteration count it
// chooses the number of rounds itself.
BENCHMARK(BM_OpenResearchPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenResearcherPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenProductionDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenTalentDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The second string of each goal must match a registered benchmark name, so rename both
    // together. With a copy of 0.5 ms, a goal of 10 allows an opening of 5 ms.
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the research technique page opened / one 1920x1200 copy", "BM_OpenResearchPage", 10.0},
                                     {"the researcher page opened / copy", "BM_OpenResearcherPage", 10.0},
                                     {"the production posting dialog opened / copy", "BM_OpenProductionDialog", 10.0},
                                     {"the talent posting dialog opened / copy", "BM_OpenTalentDialog", 10.0}});
}
