// The world of the information window's tests: the headless widget harness, the sample
// pictures and a database holding the command world (force 0 the player's), with the
// window's list selection replaced by a recording one and a recording regional map and
// battlefield viewer behind the seams.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "lists/ListReferences.h"
#include "lists/columns/RankColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/info/InfoCategories.h"
#include "ui/info/InfoSeams.h"
#include "ui/widgets/Windows.h"

namespace infotest {

// What one list selection was asked for.
struct SeenSelection {
    int32_t code = -1;
    int32_t startView = -1;
    int32_t selectionMode = -1;
    int32_t selectionLimit = -1;
    int32_t displayKind = -1;
    int32_t priority = 0;
    int32_t cancelStyle = -1;
    // Starts at -2 because -1 is a real request here, meaning no row. A -2 in a failure message
    // therefore shows that nothing was recorded.
    int32_t initialRow = -2;
    int32_t detailsMode = -2;
    int32_t initialPage = -2;
    // Points at the live context, which goes on changing after the selection. The values that
    // tests compare are copied into the fields below.
    ListSelectionContext* ctx = nullptr;
    CView* caller = nullptr;
    bool callerShown = true;
    // Pointers into the test's database, usable as long as it lives.
    std::vector<const void*> records;
    ListPageTable pages;
    // Read from the global code stack during the selection, since the window takes its code off
    // again afterwards.
    int32_t topCode = -1;
    int codeCount = 0;
    int32_t rankForce = -2;
    int32_t listForce = -2;
    int32_t resultOption = -2;
    int32_t savedRow = -2;   // the context's remembered row of the first level
    int32_t cursorRow = -2;
    // This and the other context values keep their defaults when a request comes without a
    // context.
    bool mapViewAllowed = false;
    int32_t lastListView = -1;
    bool markScreenCodes = false;
    bool rememberPage = false;
};

// Kept in one global object because the runner is a plain function and has no state of its own.
struct Recorder {
    std::vector<SeenSelection> seen;
    // Run inside each selection (a view the player changes, a second click, ...).
    std::function<void(const ListSelectionArgs&)> during;
};
// An inline function's static is a single object for the whole program, so the runner and the
// fixture see the same recorder. InfoWorld replaces its contents before and after each test.
inline Recorder& TheRecorder() {
    static Recorder r;
    return r;
}
// Takes the place of the window's list selection: copies the request and the global list state,
// then returns without showing anything. It runs inside the button press, so it sees the state
// that holds while a list is open.
inline int32_t RecordSelection(const ListSelectionArgs& a) {
    SeenSelection s;
    s.code = a.code;
    s.startView = a.startView;
    s.selectionMode = a.selectionMode;
    s.selectionLimit = a.selectionLimit;
    s.displayKind = a.displayKind;
    s.priority = a.priority;
    s.cancelStyle = a.cancelStyle;
    s.initialRow = a.initialRow;
    s.detailsMode = a.detailsMode;
    s.initialPage = a.initialPage;
    s.ctx = a.ctx;
    s.caller = a.callerWindow;
    // Stays false for a request without a caller as well as for a hidden caller.
    s.callerShown = a.callerWindow && a.callerWindow->IsShown();
    for (const ListItem& i : a.items) s.records.push_back(i.record);
    s.pages = a.pageTable;
    const ListContextHolder& h = GetListContextHolder();
    s.topCode = h.CurrentCode();
    s.codeCount = h.CodeCount();
    s.rankForce = RankListReferenceForce();
    s.listForce = GetListReferences().listReferenceForce;
    if (a.ctx) {
        s.resultOption = a.ctx->resultListOption;
        s.savedRow = a.ctx->levelSavedRow[1];
        s.cursorRow = a.ctx->levelRow[1];
        s.mapViewAllowed = a.ctx->mapViewAllowed;
        s.lastListView = a.ctx->lastListView;
        s.markScreenCodes = a.ctx->markScreenCodes;
        s.rememberPage = a.ctx->rememberPage;
    }
    // Stored before the hook runs, so changes made by the hook are not in this record. A hook that
    // sets lastListView to 0 shows its effect from the next selection on.
    TheRecorder().seen.push_back(s);
    if (TheRecorder().during) TheRecorder().during(a);
    // The same answer for every request, so no row is ever chosen through this runner.
    return -1;
}

// Notes both kinds of map request in one list, in the order they came, and answers at once. A test
// tells them apart by the relations flag.
class CRecordingRegionalMap final : public IInfoRegionalMap {
public:
    struct Call {
        bool relations = false;
        // Filled for the relations map. A conditions call leaves it empty and sets the city
        // instead.
        std::vector<const void*> records;
        std::vector<int32_t> selected;  // the items marked selected
        int32_t city = -1;
        int32_t topCode = -1;
    };
    std::vector<Call> calls;
    int32_t ChooseForce(CView*, std::span<ListItem, kInfoMapItems> items, zngl::IMemoryAllocator*,
                        zngl::IMemoryAllocator*) override {
        Call c;
        c.relations = true;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The record pointer and the selected mark are taken out here, since the span is a
            // view of items owned by the caller.
            c.records.push_back(items[i].record);
            if (items[i].selected) c.selected.push_back(static_cast<int32_t>(i));
        }
        c.topCode = GetListContextHolder().CurrentCode();
        calls.push_back(c);
        return -1;
    }
    int32_t ShowCityConditions(CView*, int32_t city, zngl::IMemoryAllocator*) override {
        Call c;
        c.city = city;
        c.topCode = GetListContextHolder().CurrentCode();
        calls.push_back(c);
        return 0;
    }
};

// Keeps the three arguments and returns at once, so opening a battlefield never blocks a test.
class CRecordingViewer final : public IBattlefieldViewer {
public:
    struct Call {
        int32_t battlefield;
        bool notPlayerCity;
        bool hostileNeighbour;
    };
    std::vector<Call> calls;
    void ViewBattlefield(zngl::IMemoryAllocator*, int32_t battlefield, bool notPlayerCity, bool hostileNeighbour) override {
        calls.push_back({battlefield, notPlayerCity, hostileNeighbour});
    }
};

// Both refreshes write into one list, so a test can check their order as well as their number.
class CRecordingLink final : public IMainScreenLink {
public:
    std::vector<std::string> calls;
    void RefreshCityPanels() override { calls.push_back("panels"); }
    void RefreshCurrentCity() override { calls.push_back("city"); }
};

// Builds the database and swaps the global hooks in SetUp, and puts the hooks back in TearDown.
// The hooks point at members of the fixture, so they must be gone before it is destroyed.
class InfoWorld : public WidgetHarness {
protected:
    explicit InfoWorld(int32_t w = kW, int32_t h = kH) : WidgetHarness(w, h) {}

    void SetUp() override {
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(*db);
        // Each parameter is read before it is overwritten, because they are global and TearDown
        // has to return the old values.
        for (int i = 0; i < kAdjustParamCount; ++i) {
            oldParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
            SetAdjustParamValue(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
        }
        for (int f = 0; f < 40; ++f)
            if (CForce* force = Force(f)) force->Set(ForceField::isPlayer, f == 0 ? 1 : 0);
        db->ResetGameData();
        // Every treasure of the world lies on the map (placement 1).
        for (uint32_t i = 0; i < 300; ++i)
            if (CItem* item = db->GetItemElement().GetItem(i); item && item->IsValid()) item->Set(ItemField::state, 1);
        // The player's ruler holds the first valid court rank above the lowest.
        for (uint32_t r = 1; r < 82; ++r)
            if (const CRank* rank = db->GetRankElement().GetRank(r); rank && rank->IsValid()) {
                // Stops at the first valid rank from 1 upwards. Without a rank for the ruler, the
                // window's button 13 would be disabled.
                Person(Force(0)->Get(ForceField::ruler))->Set(PersonField::courtRank, static_cast<int32_t>(r));
                break;
            }
        GetGame().SetGameState(0);
        ASSERT_TRUE(folder.Start(Resources()));
        // Works on the raw database pointer, so the database has to outlive this scope.
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
        GetListContextHolder().Reset();
        // The contexts are global, and rows remembered by an earlier test would otherwise reach
        // this one.
        ResetInfoListContexts();
        TheRecorder() = Recorder{};
        // The setters return what was installed before. It is kept so that TearDown can put it
        // back.
        oldRunner = SetInfoListSelectionRunner(&RecordSelection);
        oldMap = SetInfoRegionalMap(&map);
        oldViewer = SetBattlefieldViewer(&viewer);
        SetInfoWinPage(0);
    }
    // Takes the hooks out first and clears the recorder, then ends the reference scope while the
    // database is still alive.
    void TearDown() override {
        SetBattlefieldViewer(oldViewer);
        SetInfoRegionalMap(oldMap);
        SetInfoListSelectionRunner(oldRunner);
        TheRecorder() = Recorder{};
        ResetInfoListContexts();
        GetListContextHolder().Reset();
        SetRankListReferenceForce(-1);
        words.reset();
        for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, oldParams[static_cast<std::size_t>(i)]);
    }
    // Made once, on the first call, and shared by the tests that follow, since the pictures do not
    // change.
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    // A negative id becomes a very large unsigned one: -1 turns into 4294967295. Loops over ids
    // check the result for null before use.
    CForce* Force(int id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CCity* City(int id) { return db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CPerson* Person(int id) { return db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    std::vector<SeenSelection>& Seen() { return TheRecorder().seen; }
    // The city of the player's ruler.
    int32_t PlayerCity() { return GetPlayerCityId(*db); }

    // Declared before the reference scope, so it is destroyed after it even without the reset in
    // TearDown.
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    ResourceFolder folder;
    std::unique_ptr<ListReferenceScope> words;
    // The global hooks hold plain pointers to this member and to the viewer, without owning them.
    CRecordingRegionalMap map;
    CRecordingViewer viewer;
    IInfoRegionalMap* oldMap = nullptr;
    IBattlefieldViewer* oldViewer = nullptr;
    InfoListSelectionRunner oldRunner = nullptr;
    std::array<int32_t, kAdjustParamCount> oldParams{};
};

}  // namespace infotest
