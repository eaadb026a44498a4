// The information window through the headless input queue: which buttons may be pressed,
// what each category lists and how its list selection is asked for, the map views at
// every opening, the page kept through a reopen and a system-data save, the ways out,
// and the code stack and list force put back after each category.
#include <algorithm>

#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/Item.h"
#include "frame/text/SjisTexts.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/columns/ForceColumns.h"
#include "platform/KeyCodes.h"
#include "tests/ui/info/InfoWorld.h"
#include "ui/info/InfoWindow.h"

namespace {

using namespace infotest;

// Opens the real window on the world that InfoWorld builds, presses its buttons and checks what
// the recorder and the recording map were asked for. OpenWindow makes a window for a city, Press
// turns to a category's page and clicks its button, and the request then stands last in Seen().
// The recorder returns at once, so a list has begun and ended by the time Press returns. The
// stored page, the list contexts, the code stack and the reference forces are global and outlive a
// window, which is why tests compare them before and after.
class InfoWindowTest : public InfoWorld {
protected:
    // The window goes first, while the database words, the list runner and the recording map are
    // still in place. The base class takes those away.
    void TearDown() override {
        CloseWindow();
        InfoWorld::TearDown();
    }
    // May be called again in the middle of a test: the old window is closed first, and the new one
    // meets the world as it is now. Months, ranks, disasters and treasures are therefore changed
    // before the call. A city of -1 opens the window without a city.
    CInfoWin& OpenWindow(int32_t city) {
        CloseWindow();
        window = std::make_unique<CInfoWin>(*db);
        window->SetUp({&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator(), kInfoWindowIdBase, kInfoWindowPriority});
        window->SetCity(city);
        // Clears a result left by an earlier window, so that a later check of the modal state
        // speaks about this one.
        ResetModalState();
        window->Open();
        Step(2);
        return *window;
    }
    // Does nothing without a window, because OpenWindow and TearDown call it whether or not one is
    // open.
    void CloseWindow() {
        if (!window) return;
        window->Close();
        window.reset();
        Step();
    }
    void Click(const CView* v) {
        // A fatal failure returns from this helper alone, so the calling test goes on to its next
        // statement.
        ASSERT_NE(v, nullptr);
        const VxRect r = v->GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
        Step();
    }
    // Shows the category's page and presses its button.
    void Press(int32_t category) {
        // The category indexes the table unchecked and must lie in 0 to kInfoCategoryCount - 1.
        const int32_t page = kInfoCategories[static_cast<std::size_t>(category)].page;
        if (window->CurrentPage() != page) Click(window->Tab(page));
        // Buttons of the other pages are hidden, so the click below needs the right page. Category
        // 16, for instance, shows on page 2 and not on the page a fresh test opens with.
        ASSERT_EQ(window->CurrentPage(), page);
        Click(window->Button(category));
    }
    // The indexes come out in ascending order, so a test can compare them with a literal vector. A
    // button counts by its enabled state, even while its page is not the one shown.
    std::vector<int32_t> EnabledButtons() const {
        std::vector<int32_t> on;
        for (int32_t i = 0; i < kInfoCategoryCount; ++i)
            if (window->Button(i) && window->Button(i)->IsEnabled()) on.push_back(i);
        return on;
    }
    void SetMonth(int32_t months) { db->SetProgress(ProgressField::monthCounter, months); }
    // Force 0 is the player's in this world. Both the force and its ruler are dereferenced
    // unchecked and must exist.
    CPerson& PlayerRuler() { return *Person(Force(0)->Get(ForceField::ruler)); }
    static bool Has(const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

    // Null while no window is open. Press and EnabledButtons need it set.
    std::unique_ptr<CInfoWin> window;
};

// Takes one condition away per case and compares buttons 8 to 15 with the full set. Month 0 costs
// button 15, a ruler without a rank costs button 13, and a foreign city or none costs all eight.
TEST_F(InfoWindowTest, TheOwnForceButtonsFollowTheCityTheMonthAndTheRulersRank) {
    ASSERT_GE(PlayerCity(), 0);
    // With a ruler who had no rank to begin with, the third case would not differ from the first.
    ASSERT_FALSE(IsFieldNone(PersonField::courtRank, PlayerRuler().Get(PersonField::courtRank)));
    // Some other force's city.
    int32_t otherCity = -1;
    // Stops at the first match. Asking for a force id above 0 passes over the player's own cities,
    // whose force is 0, and any negative id.
    for (int32_t c = 0; c < 40 && otherCity < 0; ++c)
        if (City(c) && City(c)->IsValid() && City(c)->GetForceId() > 0) otherCity = c;
    ASSERT_GE(otherCity, 0);
    struct Case {
        const char* name;
        int32_t city;
        int32_t month;
        bool rulerRank;
        std::vector<int32_t> ownOn;  // the own-force buttons 8-15 enabled
    };
    const std::vector<Case> cases = {
        {"the player's city", PlayerCity(), 5, true, {8, 9, 10, 11, 12, 13, 14, 15}},
        {"the first month", PlayerCity(), 0, true, {8, 9, 10, 11, 12, 13, 14}},
        {"a ruler without rank", PlayerCity(), 5, false, {8, 9, 10, 11, 12, 14, 15}},
        {"another force's city", otherCity, 5, true, {}},
        {"no city", -1, 5, true, {}},
    };
    // Read once before the loop: the third case stores none, and the cases after it need the real
    // rank back.
    const int32_t rank = PlayerRuler().Get(PersonField::courtRank);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetMonth(k.month);
        PlayerRuler().Set(PersonField::courtRank, k.rulerRank ? rank : -1);  // -1 stores none
        OpenWindow(k.city);
        std::vector<int32_t> own;
        for (int32_t b : EnabledButtons())
            if (b >= 8 && b <= 15) own.push_back(b);
        EXPECT_EQ(own, k.ownOn);
        // These buttons ignore the city, the month and the rank. Buttons 4 and 6 are left out
        // because they also depend on treasures and disasters.
        for (int32_t b : {0, 1, 2, 3, 5, 7, 16, 17, 18}) EXPECT_TRUE(Has(EnabledButtons(), b)) << b;
    }
    PlayerRuler().Set(PersonField::courtRank, rank);
}

// Removes every source first and opens once with nothing to show, then puts one disaster and the
// treasures back and opens again. The second opening is needed because the checks are made on a
// freshly opened window.
TEST_F(InfoWindowTest, TreasureAndDisasterButtonsNeedSomethingToShow) {
    for (uint32_t c = 0; c < 40; ++c)
        if (CCity* city = City(static_cast<int>(c))) {
            city->Set(CityField::plague, 0);
            city->Set(CityField::locusts, 0);
            city->Set(CityField::flood, 0);
        }
    std::vector<int32_t> placed;
    for (uint32_t i = 0; i < 300; ++i)
        if (CItem* item = db->GetItemElement().GetItem(i); item && item->IsValid() && item->Get(ItemField::state) == 1) {
            // The indexes are kept so that exactly these items return to state 1 later, and no
            // item that had another state.
            placed.push_back(static_cast<int32_t>(i));
            item->Set(ItemField::state, 0);
        }
    // With no treasure to take away, the disabled buttons below would say nothing about the
    // removal.
    ASSERT_FALSE(placed.empty()) << "the command world places treasures";
    OpenWindow(PlayerCity());
    EXPECT_FALSE(Has(EnabledButtons(), 4));
    EXPECT_FALSE(Has(EnabledButtons(), 6));
    EXPECT_FALSE(Has(EnabledButtons(), 12));
    // One kind of disaster in a single city is enough for button 6.
    City(3)->Set(CityField::locusts, 1);
    for (int32_t i : placed) db->GetItemElement().GetItem(static_cast<uint32_t>(i))->Set(ItemField::state, 1);
    OpenWindow(PlayerCity());
    EXPECT_TRUE(Has(EnabledButtons(), 4));
    EXPECT_TRUE(Has(EnabledButtons(), 6));
}

// The null map needs no undoing here, since the fixture's TearDown puts back the map that was
// installed before the test.
TEST_F(InfoWindowTest, WithoutARegionalMapTheMapButtonsAreDisabledAndSayWhy) {
    SetInfoRegionalMap(nullptr);
    // Gives button 6 a disaster to show, so that the lack of a map is what disables it.
    City(3)->Set(CityField::locusts, 1);
    OpenWindow(PlayerCity());
    for (int32_t b : {0, 6}) {
        EXPECT_FALSE(window->Button(b)->IsEnabled()) << b;
        EXPECT_STREQ(window->Button(b)->Narration(false), SJ("今は表示できません")) << b;
    }
    Click(window->Button(0));
    EXPECT_TRUE(map.calls.empty());
    // Back still ends the window.
    ResetModalState();
    // Back is no category and does not depend on the map. The modal state was cleared just before,
    // so the abort value comes from this click.
    Click(window->Button(kInfoBackButton));
    EXPECT_EQ(ModalAbort, 1);
}

TEST_F(InfoWindowTest, TheAllOfficersListLeavesOutSpecialIdsAndOfficersNotInPlay) {
    // Officers in every status, and the special ids, made valid and serving.
    const std::vector<std::pair<int32_t, PersonStatus>> changed = {
        {10, PersonStatus::NotYetAppeared}, {11, PersonStatus::Undiscovered}, {12, PersonStatus::Dead},
        {13, PersonStatus::None},           {14, PersonStatus::Free},         {15, PersonStatus::Prisoner}};
    for (const auto& [id, status] : changed) {
        // An invalid officer could be missing from the list for that reason alone, which would
        // hide a wrong status filter.
        ASSERT_TRUE(Person(id) && Person(id)->IsValid()) << id;
        Person(id)->Set(PersonField::status, static_cast<int32_t>(status));
    }
    OpenWindow(PlayerCity());
    Press(3);
    // Exactly one selection must have run, or the reference taken next could belong to another
    // list.
    ASSERT_EQ(Seen().size(), 1u);
    const SeenSelection& s = Seen().back();
    ASSERT_FALSE(s.records.empty());
    for (const void* r : s.records) {
        // The list carries untyped pointers. Category 3 lists officers, so the cast back to
        // CPerson holds here.
        const auto* p = static_cast<const CPerson*>(r);
        const int32_t id = p->Get(PersonField::id);
        EXPECT_LT(id, 1300);
        const auto st = static_cast<PersonStatus>(p->GetStatus());
        EXPECT_TRUE(st == PersonStatus::Free || st == PersonStatus::Serving || st == PersonStatus::Prisoner) << id;
    }
    // Compares addresses: the list holds pointers to the database's own records, so the same
    // officer has the same pointer.
    auto listed = [&](int32_t id) {
        return std::find(s.records.begin(), s.records.end(), Person(id)) != s.records.end();
    };
    for (int32_t id : {10, 11, 12, 13}) EXPECT_FALSE(listed(id)) << id;
    for (int32_t id : {14, 15}) EXPECT_TRUE(listed(id)) << id;
    for (int32_t id = 1300; id < 1500; ++id) EXPECT_FALSE(listed(id)) << id;
}

// One row for each category that opens a list. Categories 0 and 6 have no row because they open a
// map. The screen code is the one on top of the code stack while the list runs.
struct ArgsCase {
    int32_t category;
    int32_t code;
    int32_t displayKind;
    int32_t screenCode;
    int32_t startView;
};
// Read {1, 43, 3, 28, 1} as: category 1 asks for code 43 with display kind 3, under screen code
// 28, starting in view 1. Category 14 shares code 43, kind 3 and screen code 28, and differs by
// its start view, 4.
constexpr ArgsCase kArgsCases[] = {
    {1, 43, 3, 28, 1},  {2, 28, 3, 30, 1},   {3, 78, 3, 31, 0},  {4, 61, 3, 32, 0},  {5, 81, 5, 33, 0},
    {7, 186, 3, 145, 1}, {8, 58, 5, 36, 0},  {9, 35, 3, 29, 1},  {10, 28, 3, 30, 1}, {11, 78, 3, 31, 0},
    {12, 61, 3, 32, 0}, {13, 81, 5, 33, 0},  {14, 43, 3, 28, 4}, {15, 82, 3, 26, 0}, {16, 52, 5, 34, 0},
    {17, 92, 5, 35, 0}, {18, 120, 5, 149, 1},
};

TEST_F(InfoWindowTest, EachListIsAskedForWithItsCodeViewAndScreenCode) {
    // In month 0 button 15 would be disabled, and its press would record no selection.
    SetMonth(5);
    OpenWindow(PlayerCity());
    for (const ArgsCase& k : kArgsCases) {
        SCOPED_TRACE(::testing::Message() << "category " << k.category);
        // One window serves all rows, so Seen() keeps growing. The difference of one shows that a
        // press asked for a single list.
        const std::size_t before = Seen().size();
        Press(k.category);
        ASSERT_EQ(Seen().size(), before + 1);
        const SeenSelection& s = Seen().back();
        EXPECT_EQ(s.code, k.code);
        EXPECT_EQ(s.displayKind, k.displayKind);
        EXPECT_EQ(s.topCode, k.screenCode);
        EXPECT_EQ(s.startView, k.startView);
        EXPECT_EQ(s.selectionMode, 0);
        EXPECT_EQ(s.selectionLimit, 1);
        EXPECT_EQ(s.cancelStyle, 1);
        EXPECT_EQ(s.priority, kInfoWindowPriority + 4096);
        EXPECT_EQ(s.initialPage, 0);
        // Compares the pointer and not the contents, so two categories sharing one context would
        // fail.
        EXPECT_EQ(s.ctx, InfoListContext(k.category)) << "the category's own context";
        EXPECT_EQ(s.caller, window.get());
        EXPECT_FALSE(s.callerShown) << "the window hides while its list runs";
        EXPECT_TRUE(window->IsShown()) << "and shows itself again";
        EXPECT_FALSE(s.pages.empty());
        EXPECT_EQ(s.markScreenCodes, true);
        EXPECT_EQ(s.rememberPage, true);
        // Category 14 starts on the player's row with its details open, which has a test of its
        // own.
        if (k.category != 14) {
            EXPECT_EQ(s.initialRow, -1);
            EXPECT_EQ(s.detailsMode, 0);
        }
    }
}

TEST_F(InfoWindowTest, TheTechniquePageOpensOnThePlayersForceDetails) {
    OpenWindow(PlayerCity());
    Press(14);
    ASSERT_EQ(Seen().size(), 1u);
    const SeenSelection& s = Seen().back();
    EXPECT_EQ(s.startView, 4);
    EXPECT_EQ(s.detailsMode, 1);
    // Checked fatally on both sides because the value indexes the records just below.
    ASSERT_GE(s.initialRow, 0);
    ASSERT_LT(static_cast<std::size_t>(s.initialRow), s.records.size());
    EXPECT_EQ(s.records[static_cast<std::size_t>(s.initialRow)], Force(0));
    // The forces by fame, the most famous first.
    const ColumnDescriptor* fame = GetForceColumn(46);
    // Compares neighbours, starting at the second record. Equal fame is allowed, so ties may stand
    // in either order.
    for (std::size_t i = 1; i < s.records.size(); ++i)
        EXPECT_GE(ColumnKey(fame, s.records[i - 1]), ColumnKey(fame, s.records[i]));
    // Without a player force the selection starts on no row.
    Force(0)->Set(ForceField::isPlayer, 0);
    // The window is still the same one, so the starting row is worked out at the press and not at
    // the opening. This press also appends to Seen(), which may move its elements, so s must not
    // be read after it.
    Press(14);
    EXPECT_EQ(Seen().back().initialRow, -1);
}

TEST_F(InfoWindowTest, TheMapViewListsOpenOnTheirMapAtEveryOpening) {
    SetMonth(5);
    // The player leaves each list on its list window.
    TheRecorder().during = [](const ListSelectionArgs& a) { a.ctx->lastListView = 0; };
    // The six categories whose row in kArgsCases has start view 1.
    for (int32_t category : {1, 2, 7, 9, 10, 18}) {
        SCOPED_TRACE(category);
        // The first opening uses a context fresh from the fixture. The second finds the 0 that the
        // hook left in lastListView, and must begin in view 1 all the same.
        for (int opening = 0; opening < 2; ++opening) {
            OpenWindow(PlayerCity());
            Press(category);
            ASSERT_FALSE(Seen().empty());
            EXPECT_EQ(Seen().back().startView, 1) << "opening " << opening;
            EXPECT_TRUE(Seen().back().mapViewAllowed);
        }
    }
    // A list without a map view keeps its last view and allows none.
    OpenWindow(PlayerCity());
    Press(3);
    EXPECT_FALSE(Seen().back().mapViewAllowed);
    EXPECT_EQ(Seen().back().startView, 0);
}

TEST_F(InfoWindowTest, ThePageIsKeptThroughAReopenAndASystemDataSave) {
    OpenWindow(PlayerCity());
    EXPECT_EQ(window->CurrentPage(), 0);
    Click(window->Tab(2));
    EXPECT_EQ(window->CurrentPage(), 2);
    // The stored page follows the click on the tab, before the window closes.
    EXPECT_EQ(GetInfoWinPage(), 2);
    // Page 2 holds the buttons from 16 on, and those of the other two pages are hidden while it
    // shows.
    for (int32_t b = 0; b < kInfoCategoryCount; ++b)
        EXPECT_EQ(window->Button(b)->IsShown(), b >= 16) << b;
    EXPECT_TRUE(window->Button(kInfoBackButton)->IsShown());
    CloseWindow();
    OpenWindow(PlayerCity());
    EXPECT_EQ(window->CurrentPage(), 2);
    EXPECT_TRUE(window->Tab(2)->IsOn());
    CloseWindow();

    // Through the system data: saved, cleared, read back.
    static std::array<uint8_t, sysrec::kSize> file{};
    const SystemDataHooks old = GetSystemDataHooks();
    SystemDataHooks hooks;
    // The array is static, so both lambdas can reach it without a capture.
    hooks.write = [](std::span<const uint8_t, sysrec::kSize> r) { std::copy(r.begin(), r.end(), file.begin()); };
    hooks.read = [](std::span<uint8_t, sysrec::kSize> r) {
        std::copy(file.begin(), file.end(), r.begin());
        return true;
    };
    SetSystemDataHooks(hooks);
    SaveSystemData();
    // Without this the page would still be 2 in memory, and the load would prove nothing.
    SetInfoWinPage(0);
    ASSERT_TRUE(LoadSystemData());
    SetSystemDataHooks(old);
    OpenWindow(PlayerCity());
    EXPECT_EQ(window->CurrentPage(), 2);
}

// The first value, 3, is one past the last page, 2. The others lie below the range and far above
// it.
TEST_F(InfoWindowTest, AStoredPageOutsideThePagesBecomesTheFirstAndIsWrittenBack) {
    for (int32_t stored : {3, -1, 1000}) {
        SetInfoWinPage(stored);
        OpenWindow(PlayerCity());
        EXPECT_EQ(window->CurrentPage(), 0) << stored;
        EXPECT_EQ(GetInfoWinPage(), 0) << stored;
    }
}

TEST_F(InfoWindowTest, BackRightClickAndEscapeEndTheWindowWithZeroAndUndimmed) {
    const VxPoint size = DisplaySize();
    // The test works out the centred position itself, because the window does not exist yet when
    // its clicks are queued.
    const VxRect rect{(size.x - kInfoWindowSize.x) / 2, (size.y - kInfoWindowSize.y) / 2, kInfoWindowSize.x,
                      kInfoWindowSize.y};
    // Relative to the window, so the window's corner is added before clicking.
    const VxRect back = InfoButtonRect(kInfoBackButton);
    CVexorScreenEffect& dim = display_.CurrentScreen()->Effect(0);
    // Way 0 clicks Back, way 1 right-clicks inside the window, way 2 presses Escape. The input is
    // queued first because RunInformationWindow does not return until the window has ended.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ResetModalState();
        if (way == 0) ClickIn(100, rect.x + back.x + back.w / 2, rect.y + back.y + back.h / 2);
        if (way == 1) ClickIn(100, rect.x + 20, rect.y + 20, 0, platform::MouseButton::Right);
        if (way == 2) KeyIn(100, static_cast<uint32_t>(platform::vk::Escape));
        // Sounds are cleared per way, so the cancel sound found below was played during this run.
        ClearSounds();
        EXPECT_EQ(RunInformationWindow(&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator(), PlayerCity(), *db), 0);
        EXPECT_EQ(dim.NestCount(), 0) << "the darkening ends with the window";
        EXPECT_EQ(display_.ModalView(), nullptr);
        const std::vector<int> sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), 3), sounds.end()) << "the cancel sound";
    }
}

TEST_F(InfoWindowTest, EveryCategoryPutsTheCodeStackAndTheListForceBack) {
    SetMonth(5);
    City(3)->Set(CityField::locusts, 1);
    // Differs from the player's force, 0, so a category that left its own force behind would be
    // noticed.
    SetRankListReferenceForce(7);
    OpenWindow(PlayerCity());
    // Taken after the opening, so the loop compares with what the open window itself has set up.
    const int codes = GetListContextHolder().CodeCount();
    const int32_t top = GetListContextHolder().CurrentCode();
    const int32_t listForce = GetListReferences().listReferenceForce;
    for (int32_t category = 0; category < kInfoCategoryCount; ++category) {
        SCOPED_TRACE(category);
        // All of them can be pressed because month 5, the locusts, the ruler's rank and the placed
        // treasures meet each condition.
        ASSERT_TRUE(window->Button(category)->IsEnabled());
        Press(category);
        EXPECT_EQ(GetListContextHolder().CodeCount(), codes);
        EXPECT_EQ(GetListContextHolder().CurrentCode(), top);
        EXPECT_EQ(RankListReferenceForce(), 7);
        EXPECT_EQ(GetListReferences().listReferenceForce, listForce);
        // The recorder noted these while the list was running. After the press the value is 7
        // again, so the force is changed for the run alone.
        if (category == 7 || category == 13) {
            EXPECT_EQ(Seen().back().rankForce, 0) << "the window's force while the list runs";
            EXPECT_EQ(Seen().back().listForce, 0);
        }
    }
    // The maps: the relations map with the player's force marked, the conditions map on the city.
    ASSERT_EQ(map.calls.size(), 2u);
    // The calls stand in the order of the loop: category 0 made the first, category 6 the second.
    EXPECT_TRUE(map.calls[0].relations);
    EXPECT_EQ(map.calls[0].records.size(), 40u);
    EXPECT_EQ(map.calls[0].selected, std::vector<int32_t>{0});
    EXPECT_FALSE(map.calls[1].relations);
    EXPECT_EQ(map.calls[1].city, PlayerCity());
}

TEST_F(InfoWindowTest, TheAllForcesRankListShowsTheHoldingForceWithoutChangingTheSharedTable) {
    OpenWindow(PlayerCity());
    Press(5);
    Press(13);
    ASSERT_EQ(Seen().size(), 2u);
    // A column list ends at its first negative entry, and a page without columns gives an empty
    // vector.
    auto columns = [](const ListPage& p) {
        std::vector<int32_t> c;
        for (int32_t i = 0; p.columns && p.columns[i] >= 0; ++i) c.push_back(p.columns[i]);
        return c;
    };
    ASSERT_EQ(Seen()[0].pages.size(), 2u);
    // The same columns as the shared table, except that the last is 9 where the table has 3.
    // Writing the 9 into the table itself would also change category 13, which is checked last.
    EXPECT_EQ(columns(Seen()[0].pages[0]), (std::vector<int32_t>{0, 1, 10, 4, 5, 7, 6, 8, 2, 9}));
    EXPECT_EQ(columns(Seen()[0].pages[1]), (std::vector<int32_t>{0, 8, 2, 13}));
    EXPECT_EQ(columns(RankAllForcesViews()[0]), (std::vector<int32_t>{0, 1, 10, 4, 5, 7, 6, 8, 2, 3}))
        << "the table other screens read";
    ASSERT_EQ(Seen()[1].pages.size(), 1u);
    EXPECT_EQ(columns(Seen()[1].pages[0]), (std::vector<int32_t>{0, 1, 10, 4, 5, 7, 6, 8, 2, 3}));
}

TEST_F(InfoWindowTest, ARememberedRowPastTheRowsIsClampedAndANewGameForgetsTheContexts) {
    OpenWindow(PlayerCity());
    ListSelectionContext* ctx = InfoListContext(16);
    // Index 1 is the first level. Both the remembered row and the cursor are put far beyond the
    // list, and each must end on the last record: with 10 records, on row 9.
    ctx->levelSavedRow[1] = 999;
    ctx->levelRow[1] = 999;
    Press(16);
    ASSERT_EQ(Seen().size(), 1u);
    const int32_t count = static_cast<int32_t>(Seen().back().records.size());
    ASSERT_GT(count, 0);
    EXPECT_EQ(Seen().back().savedRow, count - 1);
    EXPECT_EQ(Seen().back().cursorRow, count - 1);
    // A row other than 0, so that the 0 after the reset can come from nothing but the reset.
    ctx->levelRow[1] = 2;
    const ListSelectionContext* before = InfoListContext(16);
    ResetInfoListContexts();
    EXPECT_EQ(InfoListContext(16)->levelRow[1], 0) << "the rows of the old world are gone";
    // A list window open over the context while a game loads still holds it when it closes.
    EXPECT_EQ(InfoListContext(16), before) << "the context stays where it lies";
    // One below and one past the valid categories give null instead of a neighbouring context.
    EXPECT_EQ(InfoListContext(-1), nullptr);
    EXPECT_EQ(InfoListContext(kInfoCategoryCount), nullptr);
}

TEST_F(InfoWindowTest, TheResultListAsksForTheWindowsDistrict) {
    // Button 15 is disabled in month 0.
    SetMonth(5);
    OpenWindow(PlayerCity());
    Press(15);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen().back().resultOption, window->Records().district->GetId());
}

// Both clicks are queued before either is handled. Each runs its list to the end, so two requests
// are recorded and the code stack is empty again, as the fixture left it.
TEST_F(InfoWindowTest, ADoubleClickOnACategoryActsOncePerPress) {
    OpenWindow(PlayerCity());
    Click(window->Tab(2));
    const VxRect r = window->Button(16)->GetAbsoluteRect();
    ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    ClickIn(60, r.x + r.w / 2, r.y + r.h / 2);
    Step(10);
    EXPECT_EQ(Seen().size(), 2u);
    EXPECT_EQ(GetListContextHolder().CodeCount(), 0);
}

}  // namespace
