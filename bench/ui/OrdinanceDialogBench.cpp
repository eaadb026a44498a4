// The main screen's stipend raise, punishment and district dialogs on the sample data and
// the sample world with 1300 officers, nearly all in the player's city (display 1920 x 1200), each case against one opaque
// copy of a 1920 x 1200 surface timed alternately in the same run (bench/BenchRatio.h);
// the goals are ratios to that copy:
//   BM_OpenStipendDialog        the stipend dialog opened, through its first frame        <= 10
//   BM_OpenPunishmentDialog     the punishment dialog opened, through its first frame     <= 10
//   BM_OpenNewDistrictDialog    the new-district dialog opened (staged), first frame      <= 10
//   BM_OpenManagementDialog     the district management dialog opened, first frame        <= 10
//   BM_StipendSelectionClick    one officer ticked in the stipend list, refreshed, framed <= 2
//   BM_PunishmentSelectionClick one officer ticked in the punishment list, framed         <= 2
//   BM_DistrictSliderStep       one step of the new district's gold slider, framed        <= 1
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/commands/DistrictStaging.h"
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/ShinsetsuCmdDialog.h"
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"
#include "tools/world/DistrictFixtures.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

// Before the relink: every serving officer who rules or leads no district serves in the
// player's ruler's city and district, so that the lists hold about 1300 officers.
void GatherOfficers(CGameData& db) {
    const CForce* player = db.GetForceElement().GetForce(0);
    CPerson* ruler = player ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(player->Get(ForceField::ruler))) : nullptr;
    if (!ruler) return;
    const int32_t city = ruler->Get(PersonField::location), district = ruler->Get(PersonField::district);
    std::vector<bool> keep(CPersonElement::kCapacity, false);
    for (uint32_t f = 0; f < 40; ++f)
        if (const CForce* force = db.GetForceElement().GetForce(f); force && force->Get(ForceField::ruler) >= 0 &&
                                                                      force->Get(ForceField::ruler) < static_cast<int32_t>(keep.size()))
            keep[static_cast<std::size_t>(force->Get(ForceField::ruler))] = true;
    for (uint32_t d = 0; d < 40; ++d)
        if (const CDistrict* x = db.GetDistrictElement().GetDistrict(d)) {
            const int32_t v = x->Get(DistrictField::viceroy);
            if (v >= 0 && v < static_cast<int32_t>(keep.size())) keep[static_cast<std::size_t>(v)] = true;
        }
    for (uint32_t id = 0; id < 1300; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || keep[id] || p->Get(PersonField::status) != 3) continue;
        p->Set(PersonField::district, district);
        p->SetLocation(city);
    }
}

struct World : benchstrategy::MapBenchWorld {
    int32_t city = -1, district = -1, delegated = -1;
    // The ruler's district gets a second city (without a governor) so that a new district
    // can be staged, and a second district of the force is made for the management dialog.
    World() : MapBenchWorld(&GatherOfficers, 1300) {
        city = GetPlayerCityId(db);
        const CCity* c = FindCity(db, city);
        if (!c) return;
        district = c->Get(CityField::district);
        GiveDistrictAnotherCity(db, district);
        for (const int32_t candidate : ListNewDistrictCities(db, 0)) {
            const int32_t one[] = {candidate};
            NewDistrictDecision nd;
            nd.force = 0;
            nd.cities[0] = candidate;
            nd.cityCount = 1;
            nd.viceroy = ChooseNewDistrictViceroy(db, one);
            if (nd.viceroy < 0) continue;
            const SupplySplit split = SplitNewDistrictSupplies(db, 0, one);
            nd.settings.gold = split.districtGold;
            nd.settings.food = split.districtFood;
            nd.rulerGold = split.rulerGold;
            nd.rulerFood = split.rulerFood;
            delegated = ApplyNewDistrict(db, nd);
            break;
        }
        // Prisoners of other forces in the player's city.
        for (int32_t id = 0, n = 0; id < 1300 && n < 20; ++id) {
            CPerson* p = FindPerson(db, id);
            if (!p || !p->IsServing() || p->GetForceId() <= 0 || p->IsViceroy()) continue;
            SetOfficerStatusInCity(db, city, id, 4);
            if (p->IsPrisoner()) ++n;
        }
    }
};
World& TheWorld() {
    static World world;
    return world;
}

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

// The dialogs made, set up and opened the way their runners do.
std::unique_ptr<CKazouCmdDialog> MakeStipend() {
    auto d = std::make_unique<CKazouCmdDialog>(TheWorld().db);
    d->SetKinds(0, 1, 0);
    SetUpCommandDialog(*d, CommandDialogShape{kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, -1}, nullptr, nullptr);
    d->Init(TheWorld().district);
    d->SetStyle(kDialogDecide | kDialogCancel);
    return d;
}
std::unique_ptr<CShobatsuCmdDialog> MakePunishment() {
    auto d = std::make_unique<CShobatsuCmdDialog>(TheWorld().db);
    SetUpCommandDialog(*d, CommandDialogShape{kShobatsuDialogWidth, kShobatsuDialogHeight, kShobatsuScreen, -1}, nullptr, nullptr,
                       kShobatsuControlBase);
    d->Init(TheWorld().city);
    d->SetKinds(7, 3, 0);
    d->SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
    return d;
}
std::unique_ptr<CShinsetsuCmdDialog> MakeDistrict(int32_t mode) {
    auto d = std::make_unique<CShinsetsuCmdDialog>(TheWorld().db, mode);
    SetUpCommandDialog(*d, CommandDialogShape{kShinsetsuDialogWidth, kShinsetsuDialogHeight,
                                              mode == CShinsetsuCmdDialog::kNew ? kShinsetsuNewScreen : kShinsetsuManageScreen, -1},
                       nullptr, nullptr);
    d->SetUp(0);
    d->SetStyle(kDialogDecide | kDialogCancel);
    return d;
}

template <class Dialog>
void Close(std::unique_ptr<Dialog>& d) {
    if (!d) return;
    if constexpr (requires(Dialog& x) { x.EndStaging(); }) d->EndStaging();
    d->Close();
    d->Destroy();
    d.reset();
}

// A dialog opened through its first presented frame; the closing is untimed.
template <class Make>
void TimeOpening(benchmark::State& state, Make make) {
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    decltype(make()) d;
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state, [&] { Close(d); },
        [&] {
            d = make();
            ResetModalState();
            d->Open();
            screen.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
    Close(d);
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_OpenStipendDialog(benchmark::State& state) { TimeOpening(state, &MakeStipend); }
void BM_OpenPunishmentDialog(benchmark::State& state) { TimeOpening(state, &MakePunishment); }
void BM_OpenNewDistrictDialog(benchmark::State& state) {
    TimeOpening(state, [] { return MakeDistrict(CShinsetsuCmdDialog::kNew); });
}
void BM_OpenManagementDialog(benchmark::State& state) {
    TimeOpening(state, [] { return MakeDistrict(CShinsetsuCmdDialog::kManage); });
}

// One step inside an open dialog, then the frame, against the copy.
template <class Dialog, class Step>
void TimeStep(benchmark::State& state, std::unique_ptr<Dialog> d, Step step) {
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    ResetModalState();
    d->Open();
    screen.display.DrawFrame();
    int64_t n = 0;
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state, [] {},
        [&] {
            step(*d, n++);
            screen.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
    if constexpr (requires(Dialog& x) { x.Strip(); }) state.counters["rows"] = d->Strip().Count();
    Close(d);
    pair.Report(state, {.a = "step_ms", .b = "copy_ms", .scale = 1e3});
}

// The n-th click ticks the next officer of the list alone.
constexpr auto kTickNext = [](auto& d, int64_t n) {
    const std::vector<int32_t>& ids = d.Strip().Ids();
    if (ids.empty()) return;
    const int32_t one[] = {ids[static_cast<std::size_t>(n) % ids.size()]};
    d.Tick(one);
};

void BM_StipendSelectionClick(benchmark::State& state) { TimeStep(state, MakeStipend(), kTickNext); }
void BM_PunishmentSelectionClick(benchmark::State& state) { TimeStep(state, MakePunishment(), kTickNext); }

void BM_DistrictSliderStep(benchmark::State& state) {
    auto d = MakeDistrict(CShinsetsuCmdDialog::kNew);
    TimeStep(state, std::move(d), [](CShinsetsuCmdDialog& dialog, int64_t n) {
        if (dialog.ChosenCities().empty()) dialog.ChooseCities(dialog.Candidates());
        const int64_t step = (n % 2 == 0) ? 100 : -100;
        dialog.SetShare(0, dialog.DistrictGold() + step);
    });
}

BENCHMARK(BM_OpenStipendDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPunishmentDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenNewDistrictDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenManagementDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StipendSelectionClick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PunishmentSelectionClick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DistrictSliderStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the stipend dialog opened / one 1920x1200 copy", "BM_OpenStipendDialog", 10.0},
                                     {"the punishment dialog opened / copy", "BM_OpenPunishmentDialog", 10.0},
                                     {"the new-district dialog opened / copy", "BM_OpenNewDistrictDialog", 10.0},
                                     {"the district management dialog opened / copy", "BM_OpenManagementDialog", 10.0},
                                     {"a stipend list click / copy", "BM_StipendSelectionClick", 2.0},
                                     {"a punishment list click / copy", "BM_PunishmentSelectionClick", 2.0},
                                     {"a district slider step / copy", "BM_DistrictSliderStep", 1.0}});
}
