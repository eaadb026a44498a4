// The player's turn on the sample world (1920 x 1200), each case against one opaque copy of
// a 1920 x 1200 surface, timed alternately in the same run (bench/BenchRatio.h):
//   BM_IdleWait         an idle frame of the request wait on the player's force map
//                       (the screen's tick, the request block read, the frame drawn)  <= 0.5
//   BM_ScreenSwitch     the player's force map made on another city and put in place of
//                       the current one, up to its first drawn frame                   <= 12
//   BM_PreTurnSteps     the player's monthly events and the petition offer of the
//                       40-city world, without messages                                <= 2
//   BM_PetitionOfficers the petition's officer list over 1300 free officers: suited,
//                       sorted, the list window opened on its first frame and closed   <= 10
#include <benchmark/benchmark.h>

#include "bench/BenchScreen.h"

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/MainWindow.h"
#include "graphics/display/DisplayManager.h"
#include "frame/Callback.h"
#include "lists/windows/ListBase.h"
#include "lists/windows/ListLaunchers.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MonthScreenProvider.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/Petitions.h"
#include "strategy/turn/PlayerEvents.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

namespace {

// Three of the cases share one map world, and the petition list has its own, so its larger officer
// set and its changed petition do not reach the others. Each case leaves early when its world is
// not ok, sets up what its step needs and hands that step to TimeFramesAgainstCopy together with a
// copy from the same world. Global services installed for a case are put back or cleared after its
// loop, because the cases run in one process and some of those services are local objects.
struct Screen : benchscreen::WindowScreen {
    Screen() : WindowScreen(1920, 1200) {}
};

using World = benchstrategy::MapBenchWorld;
// Built on the first call and kept until the program ends, so what one case writes into the
// database, such as the month counter, is still there for the next.
World& TheWorld() {
    static World world;
    return world;
}

// The same map world with 1300 officers (the petition list's case).
World& CrowdedWorld() {
    static World world(nullptr, 1300);
    return world;
}

// A negative city id is raised to 0, so -1 gives city 0 and callers can use the result as an
// index.
int32_t PlayerCity() { return std::max(0, GetPlayerCityId(TheWorld().db)); }
// Returns the lowest existing city that is not the player's: with the player in city 0 the search
// starts to match at 1, with the player in city 5 it can already match at 0. If there is no other
// city it falls back to the player's own.
int32_t OtherCity() {
    for (int32_t c = 0; c < 40; ++c)
        if (c != PlayerCity() && FindCity(TheWorld().db, c)) return c;
    return PlayerCity();
}

void BM_IdleWait(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen s;
    // The provider is declared before the screen that is built on it, so it is destroyed after the
    // screen.
    CWindowedMonthScreenProvider provider(&zngl::GetDefaultAllocator());
    MonthScreen screen(provider);
    if (!screen.Replace(TheWorld().db, PlayerCity(), TurnScreenKind::PlayerForceMap) || !screen.Map())
        return state.SkipWithError("no map");
    IForceMap* map = screen.Map();
    map->ShowParts(1, 1, 1, 1, 1);
    map->SetBusy(1);
    // The first drawing of the new map happens here, so the loop times only frames that follow it.
    s.display.DrawFrame();
    // The pointer is fetched once and read after every tick, which works because the map is not
    // replaced during the loop.
    MainScreenRequest* block = map->TurnRequest();
    int32_t taken = 0;
    benchratio::TimeFramesAgainstCopy(
        state, "frame_ms",
        [&] {
            // The virtual clock moves 16 ms per frame whatever the machine's speed, so each tick
            // sees the same step of time.
            platform::AdvanceVirtualClock(16);
            map->TickScreen();
            taken += block->requestFlag;
            s.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
    // Using the sum keeps the compiler from dropping the reads of the request flag as dead code.
    benchmark::DoNotOptimize(taken);
}

void BM_ScreenSwitch(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen s;
    CWindowedMonthScreenProvider provider(&zngl::GetDefaultAllocator());
    MonthScreen screen(provider);
    if (!screen.Replace(TheWorld().db, PlayerCity(), TurnScreenKind::PlayerForceMap))
        return state.SkipWithError("no map");
    s.display.DrawFrame();
    bool there = false;
    benchratio::TimeFramesAgainstCopy(
        state, "switch_ms",
        [&] {
            // The flag starts false, so the first round goes to the other city and the second back
            // to the player's. Each round thus asks for a different city than the one shown, as
            // long as OtherCity found one.
            there = !there;
            screen.Replace(TheWorld().db, there ? OtherCity() : PlayerCity(), TurnScreenKind::PlayerForceMap);
            s.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
}

void BM_PreTurnSteps(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    CGameData& db = TheWorld().db;
    CHeadlessMessageService quiet;
    IMessageService* old = SetMessageService(&quiet);
    // 72 is 6 x 12, so the remainder by 12 is 0. The counter is set once, ahead of all the rounds.
    db.SetProgress(ProgressField::monthCounter, 72);  // calendar month 0: the offer's month
    const int32_t force = GetPlayerForceId(db);
    const int32_t city = PlayerCity();
    const CPerson* ruler = FindPerson(db, FindForce(db, force)->Get(ForceField::ruler));
    // Without a ruler the district is -1, and FacilityPairEvent is called with that value.
    const int32_t district = ruler ? ruler->Get(PersonField::district) : -1;
    benchratio::TimeFramesAgainstCopy(
        state, "steps_ms",
        [&] {
            // Nothing restores the database between rounds, so each round starts from whatever the
            // earlier ones left behind.
            MonthStartNotice(db, city);
            OfficerContributionEvent(db, force);
            OfficerMeritEvent(db, force);
            FacilityPairEvent(db, district);
            WeakBorderAdvice(db, force);
            OfferMonthlyPetitions(db, force);
        },
        [] { TheWorld().Copy(); });
    // The quiet service is a local object, so the old one must be back before the function
    // returns, or the global pointer would outlive its target.
    SetMessageService(old);
}

void BM_PetitionOfficers(benchmark::State& state) {
    if (!CrowdedWorld().ok) return state.SkipWithError("no sample data");
    Screen s;
    CGameData& db = CrowdedWorld().db;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    CreateWorkSurfaces(a);
    CreateCallbackList(true);
    CVexorFrameBuffer faces;
    if (!faces.Initialise(a)) return state.SkipWithError("no face cache");
    SetFrameBuffer(&faces);
    std::vector<int32_t> ids;
    // Only ids that have a person record are kept, so the list can be shorter than 1300. The
    // officers counter reports its real length.
    for (uint32_t id = 0; id < 1300; ++id)
        if (FindPerson(db, static_cast<int32_t>(id))) ids.push_back(static_cast<int32_t>(id));
    CPetition& petition = *db.GetPetitionElement().GetPetition(0);
    // The suitability test and the list's views both read this petition, so its fields are filled
    // before the loop.
    petition.Set(PetitionField::id, 0);
    petition.Set(PetitionField::raisedAbility, 1);
    petition.Set(PetitionField::raiseAmount, 2);
    ListColumnSet set;
    if (!ColumnSetOfCode(kPetitionOfficerListCode, &set)) return state.SkipWithError("no officer columns");
    std::vector<ListItem> rows;
    std::vector<int32_t> sorted;
    // The list as the petition screen opens it: the suited officers sorted by the category's
    // ability, the list window made, opened and drawn once, then closed.
    benchratio::TimeFramesAgainstCopy(
        state, "list_ms",
        [&] {
            // Sorting works in place, so every round starts again from the unsorted ids. Otherwise
            // all rounds after the first would sort a list already in order.
            sorted = ids;
            const int32_t key[] = {14};
            SortPersonList(db, sorted, key);
            // Clearing keeps the vector's capacity, so later rounds can fill it without allocating
            // again.
            rows.clear();
            for (const int32_t id : sorted)
                if (const CPerson* p = FindPerson(db, id); p && PetitionOfficerSuited(*p, petition))
                    rows.push_back({p, 1, 0});
            // The list data gets a pointer into the rows, so the rows must not grow or be cleared
            // while the window is in use. The data is declared before the window, which holds its
            // address, and so outlives it.
            ListData data;
            InitListData(data, rows.data(), static_cast<uint32_t>(rows.size()), 0, 1, 1, true, set.getter,
                         PetitionOfficerViews(petition));
            // The pass function comes from the same column set as the getter given above, so the
            // two have to be changed together.
            data.beginPass = set.beginPass;
            CountSelectedListItems(data, a);
            CListBase window(&data);
            if (window.ListWindowCreate(a, 0, 1, 1, kListWindowPriority, 0, ListPictureKind::Officers)) {
                window.Open();
                s.display.DrawFrame();
                window.ListWindowClose();
            }
        },
        [] { CrowdedWorld().Copy(); });
    // The face cache is a local object, so the global pointer to it is cleared before it goes out
    // of scope. The callback list and the work surfaces follow, in the reverse of the order in
    // which they were made.
    SetFrameBuffer(nullptr);
    CreateCallbackList(false);
    DestroyWorkSurfaces();
    state.counters["officers"] = static_cast<double>(ids.size());
}

BENCHMARK(BM_IdleWait)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreTurnSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PetitionOfficers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"idle frame of the request wait / one 1920x1200 copy", "BM_IdleWait", 0.5},
                                     {"force map to a new force map, first frame / copy", "BM_ScreenSwitch", 12.0},
                                     {"the player's monthly events and the offer / copy", "BM_PreTurnSteps", 2.0},
                                     {"petition officer list over 1300 officers / copy", "BM_PetitionOfficers", 10.0}});
}
