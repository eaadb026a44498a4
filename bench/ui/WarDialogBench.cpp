// The war command dialogs on the sample data and the sample map world of 1300 officers
// (display 1920 x 1200), from a city of the player's force in a ruler's district with a
// city to march on, each case against one opaque copy of a 1920 x 1200 surface timed
// alternately in the same run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenSortieDialog    the sortie dialog opened, through its first presented frame   <= 10
//   BM_OpenSummonsDialog   the summons dialog opened, through its first presented frame  <= 10
//   BM_AutoOrganise        "自動編制": PlanSortie and the refresh                          <= 5
//   BM_OpenTypeList        the troop-type list of the first unit opened                    <= 2
//   BM_TroopsEntry         one troops entry applied to the first unit and refreshed        <= 1
// and, over the same map world with 1300 officers gathered in the player's ruler city:
//   BM_OpenTransportDialog the transport dialog opened (its 1300 candidates), through its first
//                          presented frame                                                 <= 10
//   BM_GoodsSliderStep     one slider step of the goods editor, refreshed and presented     <= 1
//   BM_BuildCitySelectMap  building the city selection map (40 buttons, their looks)       <= 3
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "strategy/dialogs/war/SortieDialog.h"
#include "strategy/dialogs/war/SummonsDialog.h"
#include "strategy/dialogs/war/TransportDialog.h"
#include "strategy/screen/city/CitySelectMap.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

struct World : benchstrategy::MapBenchWorld {
    int32_t city = -1, target = -1;
    World() : MapBenchWorld(nullptr, 1300) {
        const CCity* home = FindCity(db, GetPlayerCityId(db));
        for (int32_t c = 0; c < 40 && home && city < 0; ++c) {
            const CCity* cc = FindCity(db, c);
            std::array<int32_t, 40> targets{};
            std::vector<int32_t> ids(1500);
            if (!cc || cc->GetForceId() != home->GetForceId() || ListSortieTargets(db, c, targets) == 0 ||
                ListCityOfficersForCommand(db, c, 0, ids) < 2)
                continue;
            city = c;
            target = targets[0];
        }
        if (city < 0) return;
        db.GetCityElement().GetCity(static_cast<uint32_t>(city))->Set(CityField::troops, 60000);
        if (CDistrict* d = FindDistrict(db, FindCity(db, city)->Get(CityField::district))) d->Set(DistrictField::food, 2000000);
    }
};
World& TheWorld() {
    static World world;
    return world;
}

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

SortieOrder Order() {
    SortieOrder o;
    InitSortiePlan(o);
    o.sourceCity = TheWorld().city;
    o.targetCity = TheWorld().target;
    return o;
}

std::unique_ptr<CShutsujinCmdDialog> OpenSortie() {
    auto d = std::make_unique<CShutsujinCmdDialog>(TheWorld().db);
    SetUpCommandDialog(*d, CommandDialogShape{kSortieDialogWidth, kSortieDialogHeight, kSortieDialogScreen, -1}, nullptr, nullptr);
    d->SetPlan(Order());
    d->SetStyle(kDialogDecide | kDialogCancel);
    ResetModalState();
    d->Open();
    return d;
}

template <class Dialog>
void Close(std::unique_ptr<Dialog>& d) {
    if (!d) return;
    d->Close();
    d->Destroy();
    d.reset();
}

// Each round opens the dialog `open` makes and presents its first frame against the copy;
// closing it again lies outside the timing.
template <class Open, class Copy>
void OpenAndPresent(benchmark::State& state, Open&& open, Copy&& copy) {
    decltype(open()) d;
    benchratio::RunRounds(
        state, [&] { Close(d); },
        [&] {
            d = open();
            GetDisplayManager()->DrawFrame();
        },
        copy)
        .Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    Close(d);
}

bool Ready(benchmark::State& state) {
    if (!TheWorld().ok || TheWorld().city < 0) {
        state.SkipWithError("no sample data or no city to march from");
        return false;
    }
    return true;
}

void BM_OpenSortieDialog(benchmark::State& state) {
    if (!Ready(state)) return;
    Screen screen;
    OpenAndPresent(state, &OpenSortie, [] { TheWorld().Copy(); });
}

void BM_OpenSummonsDialog(benchmark::State& state) {
    if (!Ready(state)) return;
    Screen screen;
    OpenAndPresent(
        state,
        [] {
            auto d = std::make_unique<CYobiyoseCmdDialog>(TheWorld().db);
            SetUpCommandDialog(*d, CommandDialogShape{kSummonsDialogWidth, kSummonsDialogHeight, kSummonsDialogScreen, -1},
                               nullptr, nullptr);
            d->SetUpCandidates(TheWorld().city);
            d->SetStyle(kDialogDecide | kDialogCancel);
            ResetModalState();
            d->Open();
            return d;
        },
        [] { TheWorld().Copy(); });
}

void BM_AutoOrganise(benchmark::State& state) {
    if (!Ready(state)) return;
    Screen screen;
    std::unique_ptr<CShutsujinCmdDialog> d = OpenSortie();
    benchratio::TimeFramesAgainstCopy(state, "auto_ms", [&] { d->AutoOrganise(); }, [] { TheWorld().Copy(); });
    Close(d);
}

void BM_OpenTypeList(benchmark::State& state) {
    if (!Ready(state)) return;
    Screen screen;
    std::unique_ptr<CShutsujinCmdDialog> d = OpenSortie();
    d->AutoOrganise();
    const SortieOrderUnit u = d->Composition().units[0];
    const CPerson* p = FindPerson(TheWorld().db, u.officer);
    if (!p) return state.SkipWithError("no unit");
    CPullDownButton& button = d->RowTypeButton(0);
    button.SetDisplayHeight(kH);
    std::vector<std::string> texts;
    std::unique_ptr<CPullDownWindow> list;
    auto close = [&] {
        if (!list) return;
        list->Close();
        list->Release();
        list.reset();
    };
    benchratio::RunRounds(
        state, close,
        [&] {
            // The rows by the rule, then the list built and opened over the button.
            texts.clear();
            const SortieNumbers n = d->Numbers();
            for (int32_t t = 0; t < 18; ++t)
                if (IsSortieTroopTypeAllowed(TheWorld().db, t, u.troopType, p->Get(PersonField::troopType), n.equipmentLeft))
                    texts.push_back(SortieTroopTypeRow(TheWorld().db, t, n.equipmentLeft));
            std::vector<const char*> captions;
            for (const std::string& s : texts) captions.push_back(s.c_str());
            list = std::make_unique<CPullDownWindow>();
            list->Create(nullptr, captions.data(), nullptr, true, 0x7F00, kCommandDialogPriority + 0x2000, &button,
                         button.ListRect(static_cast<int>(captions.size())), static_cast<int>(captions.size()));
            list->Open();
        },
        [] { TheWorld().Copy(); })
        .Report(state, {.a = "list_ms", .b = "copy_ms", .scale = 1e3});
    close();
    Close(d);
}

void BM_TroopsEntry(benchmark::State& state) {
    if (!Ready(state)) return;
    Screen screen;
    std::unique_ptr<CShutsujinCmdDialog> d = OpenSortie();
    d->AutoOrganise();
    if (d->Composition().units[0].officer < 0) return state.SkipWithError("no unit");
    int32_t step = 0;
    // The entry's value applied as the keypad hands it over: the row set, clamped, refreshed.
    benchratio::TimeFramesAgainstCopy(
        state, "entry_ms", [&] { d->ApplyTroopsEntry(0, 1000 + 50 * (++step % 40)); }, [] { TheWorld().Copy(); });
    Close(d);
}

BENCHMARK(BM_OpenSortieDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSummonsDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoOrganise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenTypeList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TroopsEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the transport dialogs and the city selection map ----
constexpr int32_t kGathered = 1300;

// Every officer serves in the player's ruler city, which holds troops and goods to send.
void GatherOfficers(CGameData& db) {
    const int32_t city = GetPlayerCityId(db);
    CCity* c = FindCity(db, city);
    if (!c) return;
    for (int32_t id = 0; id < kGathered; ++id)
        if (const CPerson* p = FindPerson(db, id); p && p->IsValid() && p->GetCityId() != city)
            MoveOfficer(db, 3, id, c->Get(CityField::district), city, 1, 1, 1, -1);
    c->Set(CityField::troops, 90000);
    c->SetAmount(0, 200);
    c->SetAmount(5, 3000);
}

struct TransportWorld : benchstrategy::MapBenchWorld {
    int32_t source = -1;
    int32_t destination = -1;
    TransportWorld() : MapBenchWorld(&GatherOfficers, 1500) {
        if (!ok) return;
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        source = GetPlayerCityId(db);
        std::array<int32_t, 40> targets{};
        if (ListTransportTargetCities(db, source, targets) > 0) destination = targets[0];
        ok = destination >= 0;
    }
    ~TransportWorld() { DestroyWorkSurfaces(); }
};
TransportWorld& Transports() {
    static TransportWorld world;
    return world;
}

bool TransportReady(benchmark::State& state) {
    if (!Transports().ok) {
        state.SkipWithError("no sample data or no destination");
        return false;
    }
    return true;
}

std::unique_ptr<CYusouCmdDialog> OpenTransport() {
    auto d = std::make_unique<CYusouCmdDialog>(Transports().db);
    SetUpCommandDialog(*d, CommandDialogShape{kTransportDialogWidth, kTransportDialogHeight, kTransportDialogScreen, -1}, nullptr, nullptr,
                       kTransportDialogScreen << 16);
    TransportCommand c;
    c.source = Transports().source;
    c.destination = Transports().destination;
    d->SetCommand(c);
    d->SetStyle(kDialogDecide | kDialogCancel);
    ResetModalState();
    d->Open();
    return d;
}

void BM_OpenTransportDialog(benchmark::State& state) {
    if (!TransportReady(state)) return;
    Screen screen;
    OpenAndPresent(state, &OpenTransport, [] { Transports().Copy(); });
}

void BM_GoodsSliderStep(benchmark::State& state) {
    if (!TransportReady(state)) return;
    Screen screen;
    CYusouBusshiCmdDialog g(Transports().db);
    SetUpCommandDialog(g, CommandDialogShape{kGoodsDialogWidth, kGoodsDialogHeight, kGoodsDialogScreen, -1}, nullptr, nullptr,
                       kGoodsDialogScreen << 16);
    TransportGoodsRecord goods;
    goods.source = Transports().source;
    goods.destination = Transports().destination;
    goods.food = 500000;
    goods.stocks = {90000, 200, 0, 0, 0, 0, 3000, 0};
    goods.chosen = {45000, 100, 0, 0, 0, 0, 1500, 0};
    g.SetGoods(goods);
    g.SetStyle(kDialogDecide | kDialogCancel | kDialogNoDimming);
    g.Open();
    for (int i = 0; i < 3; ++i) GetDisplayManager()->DrawFrame();
    CSliderView& slider = g.Slider(0);
    bool up = true;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            // A step up, then a step down: the amount moves and every text follows.
            const int32_t button = up ? CSliderView::kStepUpId : CSliderView::kStepDownId;
            slider.OnEvent(ViewNotification::Make(ViewNotify::Click, g.SliderId(0) + button, 0));
            up = !up;
            GetDisplayManager()->DrawFrame();
        },
        [] { Transports().Copy(); });
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
    g.Destroy();
}

void BM_BuildCitySelectMap(benchmark::State& state) {
    if (!TransportReady(state)) return;
    Screen screen;
    CView root({0, 0, kW, kH}, 0, nullptr, &zngl::GetDefaultAllocator());
    CitySelectMapRecord record;
    record.x = 1500;
    record.y = 500;
    record.width = 320;
    record.height = 320;
    record.priorityBase = 2048;
    record.currentCity = Transports().source;
    record.parent = &root;
    CCitySelectMap map(Transports().db);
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
        [] { Transports().Copy(); });
    pair.Report(state, {.a = "build_us", .b = "copy_us", .scale = 1e6});
}

BENCHMARK(BM_OpenTransportDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GoodsSliderStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BuildCitySelectMap)->Unit(benchmark::kMicrosecond)->UseRealTime();
// ---- end of the transport dialogs and the city selection map ----

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the sortie dialog opened and presented / one 1920x1200 copy", "BM_OpenSortieDialog", 10.0},
                                     {"the summons dialog opened and presented / copy", "BM_OpenSummonsDialog", 10.0},
                                     {"auto-organise / copy", "BM_AutoOrganise", 5.0},
                                     {"the troop-type list opened / copy", "BM_OpenTypeList", 2.0},
                                     {"one troops entry refreshed / copy", "BM_TroopsEntry", 1.0},
                                     // ---- the transport dialogs and the city selection map ----
                                     {"the transport dialog opened and presented / copy", "BM_OpenTransportDialog", 10.0},
                                     {"a goods slider step, refreshed / copy", "BM_GoodsSliderStep", 1.0},
                                     {"building the city selection map / copy", "BM_BuildCitySelectMap", 3.0}});
}
