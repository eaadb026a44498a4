// The special list windows on the headless display, driven through the input queue: the
// facility budget and its marked panel, the city editor's one technology of kind 2, the
// officer editor's plan groups, the plan and officer records' gauges (full, and empty
// against a whole of 0), the result list without tabs and the activation panel of a
// missing force.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <functional>
#include <cstdlib>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/NetRecords.h"
#include "frame/FrameStep.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "frame/Game.h"
#include "lists/ListRegistry.h"
#include "lists/columns/ResultColumns.h"
#include "lists/windows/ListLaunchers.h"
#include "lists/windows/special/SpecialListRules.h"
#include "ui/lists/ListControlLogic.h"
#include "rules/core/SharedQueries.h"
#include "tests/lists/special/SpecialWindowsFixture.h"
#include "tests/rules/RelinkedWorld.h"
#include "tests/rules/SampleMessages.h"

namespace {

using specialtest::SpecialWindowsFixture;

// Builds on the shared fixture, which supplies the world, the list context ctx and the helpers
// that open, click and step a window. The tests put budgets and options into ctx before opening,
// and read back both the window's state and ctx.spent, so a test that changes only one of the two
// sees half the picture.
class SpecialWindows : public SpecialWindowsFixture {
protected:
    // Facilities that can be upgraded, dearest first.
    std::vector<ListItem> Facilities(std::size_t n) {
        // Ids without a house and houses whose upgrade costs nothing are skipped, so each row
        // returned takes a real share of a budget.
        std::vector<ListItem> rows;
        for (uint32_t id = 0; id < 480; ++id)
            if (const CHouse* h = world.GetHouseElement().GetHouse(id); h && speciallist::FacilityCost(h) > 0)
                rows.push_back({h});
        // The stable sort keeps facilities of equal cost in id order, so the same world gives the
        // same rows on each run.
        std::stable_sort(rows.begin(), rows.end(), [](const ListItem& a, const ListItem& b) {
            return speciallist::FacilityCost(a.record) > speciallist::FacilityCost(b.record);
        });
        // Only cuts the list down. With fewer than n candidates the result is shorter, which is
        // why callers assert the size before they index into it.
        if (rows.size() > n) rows.resize(n);
        return rows;
    }
    // The same cost function the sort uses, so expected sums and row order cannot disagree.
    static int32_t Cost(const ListItem& r) { return speciallist::FacilityCost(r.record); }
};

// The dearest-first order carries this test. The budget pays for exactly rows 0 and 1, so row 2 is
// refused; clearing row 1 then frees at least the cost of row 2, because row 1 is never the
// cheaper of the two.
TEST_F(SpecialWindows, AFullBudgetIsMarkedAndARefusedFacilityReturnsAfterADeselection) {
    std::vector<ListItem> rows = Facilities(3);
    ASSERT_EQ(rows.size(), 3u);
    ctx.budget = Cost(rows[0]) + Cost(rows[1]);
    // The window marks its choices in the items of this vector, which is where Selected looks for
    // them. The vector must therefore outlive the window and must not grow once the list data has
    // been made from it.
    ListData d = DataFor(54, rows, 3);
    CHouseListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    EXPECT_EQ(window.BudgetState().left, ctx.budget);
    EXPECT_FALSE(window.BudgetState().warning);
    ClickRow(window, 0);
    ClickRow(window, 1);
    ASSERT_EQ(Selected(rows), (std::vector<int32_t>{1, 1, 0}));
    // The budget shown, nothing left, marked; the spent amount is the context's.
    EXPECT_EQ(window.BudgetState().budget, ctx.budget);
    // Nothing left already counts as a warning, although the budget is not exceeded. The card cost
    // panel draws its line elsewhere and warns only beyond the budget.
    EXPECT_EQ(window.BudgetState().left, 0);
    EXPECT_TRUE(window.BudgetState().warning);
    EXPECT_EQ(window.BudgetState().selected, 2);
    EXPECT_EQ(window.BudgetState().rows, 3);
    EXPECT_EQ(ctx.spent, ctx.budget);
    ASSERT_NE(window.Panel(1), nullptr);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kSecondValue), CSpecialViews::kWarningStyle);
    // The third facility is shown refused and a click leaves it out.
    EXPECT_EQ(window.LineDrawer()->GetRowStyle(2, false, false), CListBaseDL::kStyleRefused);
    // The refused click must leave the earlier choices and the amounts alone; the steps below
    // start from rows 0 and 1 still being selected.
    ClickRow(window, 2);
    EXPECT_EQ(rows[2].selected, 0);
    // Clearing the second frees enough of the budget for it.
    ClickRow(window, 1);
    EXPECT_EQ(rows[1].selected, 0);
    EXPECT_TRUE(window.LineDrawer()->CanSelectRow(2));
    ClickRow(window, 2);
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{1, 0, 1}));
    // The budget was cost 0 plus cost 1, and now cost 0 plus cost 2 is spent, so the difference of
    // the two remains. With costs 90, 60 and 40 the budget is 150, 130 is spent and 20 is left.
    EXPECT_EQ(window.BudgetState().left, Cost(rows[1]) - Cost(rows[2]));
    EXPECT_EQ(ctx.spent, Cost(rows[0]) + Cost(rows[2]));
    window.ListWindowClose();
    EXPECT_EQ(window.Panel(0), nullptr) << "the panels go with the window";
}

TEST_F(SpecialWindows, ABudgetOf100WithCosts60And40ShowsNothingLeftMarked) {
    // Two facilities of different types, the costs of their next levels set so that their
    // upgrades cost 60 and 40.
    std::vector<ListItem> rows;
    // Designs already taken. Both facilities must differ in design, because the cost is set on the
    // design that follows: two facilities of one design would share that record, and setting 40
    // for the second would undo the 60 of the first.
    std::vector<int32_t> designs;
    for (uint32_t id = 0; id < 480 && rows.size() < 2; ++id) {
        const CHouse* h = world.GetHouseElement().GetHouse(id);
        if (!h || speciallist::FacilityCost(h) <= 0) continue;
        const int32_t design = h->Get(HouseField::designId);
        if (std::find(designs.begin(), designs.end(), design) != designs.end()) continue;
        designs.push_back(design);
        rows.push_back({h});
    }
    ASSERT_EQ(rows.size(), 2u);
    const int32_t want[] = {60, 40};
    for (std::size_t i = 0; i < 2; ++i) {
        // The upgrade is priced from the next design, whose id is the current one plus 1, so that
        // record is changed and not the facility's own.
        CHouseDesign* next = world.GetHouseDesignElement().Get(static_cast<uint32_t>(designs[i] + 1));
        ASSERT_NE(next, nullptr);
        // Searches for the base cost instead of computing it, so the test does not depend on how
        // the upgrade price is derived from the base. The price is tested before each new value is
        // stored, so the loop stops with the matching base in place; if none up to 1999 fits, the
        // assertion after it fails.
        for (int32_t base = 1; base < 2000 && speciallist::FacilityCost(rows[i].record) != want[i]; ++base)
            next->Set(HouseDesignField::cost, base);
        ASSERT_EQ(speciallist::FacilityCost(rows[i].record), want[i]);
    }
    ctx.budget = 100;
    ListData d = DataFor(54, rows, 2);
    CHouseListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ClickRow(window, 0);
    ClickRow(window, 1);
    EXPECT_EQ(window.BudgetState().budget, 100);
    EXPECT_EQ(window.BudgetState().left, 0);
    EXPECT_TRUE(window.BudgetState().warning);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kSecondValue), CSpecialViews::kWarningStyle);
    // Both prices still hold at this point: 60 and 40 add up to the whole 100, so setting the
    // second price did not disturb the first.
    EXPECT_EQ(ctx.spent, 100);
}

// The counterpart just beside the limit: one unit more than both costs leaves 1, and that is
// enough for the plain style 0 in place of the warning style.
TEST_F(SpecialWindows, ABudgetWithRoomLeftIsNotMarked) {
    std::vector<ListItem> rows = Facilities(2);
    ASSERT_EQ(rows.size(), 2u);
    ctx.budget = Cost(rows[0]) + Cost(rows[1]) + 1;
    ListData d = DataFor(54, rows, 2);
    CHouseListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ClickRow(window, 0);
    ClickRow(window, 1);
    EXPECT_EQ(window.BudgetState().left, 1);
    EXPECT_FALSE(window.BudgetState().warning);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kSecondValue), 0);
}

TEST_F(SpecialWindows, TheCityEditorRefusesASecondTechnologyOfKindTwo) {
    std::vector<ListItem> rows;
    // Two rows of kind 2 compete for one place, and the row of kind 1 shows that the rule leaves
    // other kinds alone.
    const int32_t kinds[] = {2, 2, 1};
    for (uint32_t id = 0; id < 3; ++id) {
        CCityTech* t = world.GetCityTechElement().GetCityTech(id);
        ASSERT_NE(t, nullptr);
        // The kind is written into the world's own records before the window opens, since the
        // sample data need not contain this mix.
        t->Set(CityTechField::category, kinds[id]);
        rows.push_back({t});
    }
    ListData d = DataFor(120, rows, 3);
    CCityEditCityTechListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ClickRow(window, 0);
    ClickRow(window, 1);
    ClickRow(window, 2);
    // Row 0 came first and holds the place for kind 2, so row 1 is refused while row 2 still gets
    // in.
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(window.LineDrawer()->GetRowStyle(1, false, false), CListBaseDL::kStyleRefused);
    ClickRow(window, 0);  // cleared: the other may come in
    ClickRow(window, 1);
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(SpecialWindows, TheOfficerEditorKeepsThreePlansPerGroup) {
    std::vector<ListItem> rows;
    // Groups 0 and 1 share one allowance of three, and group 2 has its own. Clicked in order, rows
    // 0 to 2 fill group 2 and row 3 is refused; rows 4, 5 and 6 (groups 0, 0, 1) fill the shared
    // allowance and row 7 is refused. That leaves six.
    const int32_t groups[] = {2, 2, 2, 2, 0, 0, 1, 0};
    for (uint32_t id = 0; id < 8; ++id) {
        CHisaku* p = world.GetHisakuElement().GetHisaku(id);
        ASSERT_NE(p, nullptr);
        p->Set(HisakuField::hisakuCategory, groups[id]);
        rows.push_back({p});
    }
    ListData d = DataFor(58, rows, 8);
    CPersonEditHisakuListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    EXPECT_EQ(window.PictureKind(), ListPictureKind::Plans);
    // The order of the clicks decides the outcome, as the first three of a group win and later
    // ones are turned away.
    for (int32_t r = 0; r < 8; ++r) ClickRow(window, r);
    // A fourth plan of group 2 and a fourth of groups 0 and 1 together stay out.
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{1, 1, 1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(d.selectedCount, 6);
}

TEST_F(SpecialWindows, TheOfficerEditorsDecideButtonNarratesWhyItIsDisabled) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    // The texts must be installed before one is fetched below, or there would be nothing to
    // compare the button's narration with.
    ASSERT_TRUE(samplemessages::Compile("system.txt", messages, &why)) << why;
    ASSERT_TRUE(samplemessages::Install(messages));
    const std::string text = GetMessageText(MessageRequest(CSpecialListBase::kEditorPlanNarration));
    // Without this check the comparison further down would also pass if the expected text and the
    // button's text were both empty.
    EXPECT_FALSE(text.empty());
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}, {world.GetHisakuElement().GetHisaku(1)}};
    ListData d = DataFor(58, rows, 3);  // several plans: the decide button shows
    CPersonEditHisakuListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ASSERT_NE(window.Button(CListBox::kDecideButton), nullptr);
    EXPECT_EQ(window.Button(CListBox::kDecideButton)->Narration(false), text);
    window.ListWindowClose();
    // The message store is shared by the whole program and not owned by the fixture, so the test
    // takes down what it installed.
    ShutdownMessageStore();
}

TEST_F(SpecialWindows, ThePlanRecordsGaugeIsFullWhenEveryCountedPlanWasActivated) {
    // Each of the 60 plan ids gets one use, so whichever plans the rules count, none of them is
    // missing from the achieved number.
    for (int32_t p = 0; p < 60; ++p) SetSecretPlanUseCount(p, 1);
    ParamScope cap(speciallist::kActivationCapParam, 10);
    world.SetProgress(ProgressField::hisakuUseTotal, 5);
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    CHisakuJissekiListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ASSERT_NE(window.Gauge(0), nullptr);
    ASSERT_NE(window.Gauge(1), nullptr);
    // Proves that the full gauge comes from real plans: a total of 0 would give an empty gauge and
    // make the next expectation hard to read.
    EXPECT_GT(speciallist::CountPlanRecords(world).total, 0);
    EXPECT_EQ(window.Gauge(0)->Filled(), 130);
    EXPECT_TRUE(window.Gauge(0)->FillShown());
    EXPECT_EQ(window.Gauge(1)->Filled(), 85);  // 170 x 5 / 10: the current game's count
    EXPECT_EQ(window.Gauge(1)->Fill().Rect().w, 85);
    // On the display: the fill from the left, the track beyond it.
    Step();
    // The pixel checks work from the track's rectangle, which is already in display coordinates,
    // so they follow the gauge if the layout moves it.
    const VxRect track = window.Gauge(1)->Track().Rect();
    // (The stretched run's colours come back within a few steps of the pictures'.)
    const auto near = [&](int32_t x, int32_t y, uint32_t want) {
        // Compares the three colour bytes one by one and ignores the top byte. Each may differ by
        // up to 8; the casts to int keep a negative difference from wrapping round to a huge
        // unsigned one.
        const uint32_t p = Pixel(x, y);
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > 8) return false;
        return true;
    };
    // The fill is 85 wide, so a point 40 from the left lies inside it and the point at 150 on the
    // next line lies in the bare track.
    EXPECT_TRUE(near(track.x + 40, track.y + 8, specialtest::kFillColour));
    EXPECT_TRUE(near(track.x + 150, track.y + 8, specialtest::kTrackColour));
    const VxRect full = window.Gauge(0)->Track().Rect();
    // Three pixels short of the right end, so a fill that stopped early would show the track
    // colour here.
    EXPECT_TRUE(near(full.x + full.w - 3, full.y + 8, specialtest::kFillColour));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(window.Panel(i), nullptr) << i;
}

TEST_F(SpecialWindows, ThePlanRecordsOutsideAGameCountTheSystemRecordsBestCappedByTheParameter) {
    ParamScope cap(speciallist::kActivationCapParam, 50);
    world.SetProgress(ProgressField::hisakuUseTotal, 5);  // the current game's, not read here
    // Switches the window from the current game's count to the best value of the system record.
    // The progress total of 5 stays in the world as a decoy: read by mistake, it would give 170 x
    // 5 / 50 = 17, which matches no case.
    ctx.systemPlanValues = true;
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    struct Case {
        int32_t best, fill;
    };
    // Against a cap of 50 and a width of 170, a best of 40 fills 170 x 40 / 50 = 136. A best of 80
    // is cut to 50 and fills the whole 170, and 0 leaves no fill to show.
    for (const Case c : {Case{40, 136}, Case{80, 170}, Case{0, 0}}) {
        // The record is set before the window is made and opened, and each case uses a new window,
        // so no fill is carried over from the case before.
        SetBestHisakuTotal(c.best);
        CHisakuJissekiListBase window(&d);
        ASSERT_TRUE(Open(window, d));
        ASSERT_NE(window.Gauge(1), nullptr);
        EXPECT_EQ(window.Gauge(1)->Filled(), c.fill) << c.best;
        EXPECT_EQ(window.Gauge(1)->FillShown(), c.fill > 0) << c.best;
        window.ListWindowClose();
    }
}

// Both gauges divide by their whole, so a whole of 0 has to be answered as an empty gauge before
// any division takes place. The total of 7 activations makes sure that the second gauge has a
// count to mishandle.
TEST_F(SpecialWindows, GaugesAgainstAWholeOfZeroAreEmpty) {
    // No plan counts (all of group 3) and a cap of 0.
    for (uint32_t p = 0; p < 60; ++p)
        if (CHisaku* h = world.GetHisakuElement().GetHisaku(p)) h->Set(HisakuField::hisakuCategory, 3);
    ParamScope cap(speciallist::kActivationCapParam, 0);
    world.SetProgress(ProgressField::hisakuUseTotal, 7);
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    CHisakuJissekiListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ASSERT_NE(window.Gauge(0), nullptr);
    EXPECT_EQ(speciallist::CountPlanRecords(world).total, 0);
    EXPECT_EQ(window.Gauge(0)->Filled(), 0);
    EXPECT_FALSE(window.Gauge(0)->FillShown());
    EXPECT_EQ(window.Gauge(1)->Filled(), 0);
    EXPECT_FALSE(window.Gauge(1)->FillShown());
    // The count is still shown uncapped against the cap of 0.
    EXPECT_EQ(speciallist::PlanActivationCount(world, false, 0), 7);
}

TEST_F(SpecialWindows, TheOfficerRecordsWindowFillsItsGaugeInProportionAndDetachLetsGo) {
    // Reveals every third id from 0 to 39, which is 14 officers: enough to give the gauge a fill,
    // too few to complete it.
    for (int32_t id = 0; id < 40; id += 3) RevealPerson(id);
    std::vector<ListItem> rows;
    for (uint32_t id = 0; id < 6; ++id) rows.push_back({world.GetPersonElement().GetPerson(id)});
    ListData d = DataFor(78, rows, 1);
    CPersonJissekiListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    EXPECT_EQ(window.PictureKind(), ListPictureKind::Officers);
    const speciallist::RecordCounts c = speciallist::CountOfficerRecords(world);
    // The two assertions keep the gauge strictly between empty and full; at either end a wrong
    // proportion could go unnoticed.
    ASSERT_GT(c.achieved, 0);
    ASSERT_LT(c.achieved, c.total);
    ASSERT_NE(window.Gauge(0), nullptr);
    EXPECT_EQ(window.Gauge(0)->Width(), 400);
    // Multiplies before dividing, as these are integers: 14 of 700 would give 400 x 14 / 700 = 8,
    // while dividing first would always give 0 for an incomplete record.
    EXPECT_EQ(window.Gauge(0)->Filled(), 400 * c.achieved / c.total);
    EXPECT_NE(window.Gauge(0)->Track().Screen(), nullptr);
    ASSERT_NE(window.Panel(0), nullptr);
    // Detaching closes and frees the panels and takes the gauges off the screen.
    window.DetachSprites();
    // After a detach the accessors answer null and the slot count is 0, so a pointer to a panel or
    // gauge taken earlier must not be used any more.
    EXPECT_EQ(window.Panel(0), nullptr);
    EXPECT_EQ(window.Gauge(0), nullptr);
    EXPECT_EQ(window.Views().PanelSlots(), 0u);
}

TEST_F(SpecialWindows, TheResultListHasNoTabsAndAMissingDistrictLeavesItsCaptionEmpty) {
    std::vector<ListItem> rows;
    // The option is the district's id here, and -1 names none. The panels are still made; only
    // their texts are left out.
    ctx.resultListOption = -1;
    ListData d = DataFor(82, rows, 1);
    CResultListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    EXPECT_EQ(window.PageCount(), 0);
    EXPECT_EQ(window.Tab(0), nullptr);
    ASSERT_NE(window.Panel(0), nullptr);
    // A drawn style of -1 stands for an item without text, which sets it apart from the plain
    // style 0.
    EXPECT_EQ(window.Panel(0)->DrawnStyle(CParamView2::kCaption), -1);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kValue), -1);
    EXPECT_NE(window.Panel(2), nullptr);
    window.ListWindowClose();
    // A district that exists names its viceroy.
    ctx.resultListOption = 0;
    // The sample world must have district 0 with a viceroy, otherwise the caption would be empty
    // for another reason than the one tested.
    ASSERT_NE(world.GetDistrictElement().GetDistrict(0), nullptr);
    ASSERT_NE(world.GetDistrictElement().GetDistrict(0)->GetViceroyName(), nullptr);
    // Its force without a plan in force leaves the plan's value empty; with one it is named.
    CDistrict* district = world.GetDistrictElement().GetDistrict(0);
    CForce* force = world.GetForceElement().GetForce(static_cast<uint32_t>(district->GetForceId()));
    ASSERT_NE(force, nullptr);
    force->Set(ForceField::activeHisaku, -1);  // stores the field's none value
    // What reads back need not be -1, because the field keeps its own none value; so the check
    // asks IsFieldNone and does not compare numbers.
    ASSERT_TRUE(IsFieldNone(ForceField::activeHisaku, force->Get(ForceField::activeHisaku)));
    // The same window object is opened again after its close, so this also shows that closing
    // leaves it fit for another run.
    ASSERT_TRUE(Open(window, d));
    EXPECT_NE(window.Panel(0)->DrawnStyle(CParamView2::kCaption), -1);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kValue), -1);
    window.ListWindowClose();
    force->Set(ForceField::activeHisaku, 3);
    ASSERT_TRUE(Open(window, d));
    EXPECT_NE(window.Panel(1)->DrawnStyle(CParamView2::kValue), -1);
}

TEST_F(SpecialWindows, TheResultTotalsSumTheDistrictsCities) {
    // A district with results: the one whose totals have the most cities.
    int32_t district = -1, cities = 0;
    for (int32_t d = 0; d < 40; ++d) {
        // Each call fills one shared table with the totals of that district and answers how many
        // cities it wrote. The strict comparison keeps the first district when several have
        // equally many.
        const int32_t n = BuildDistrictResultTotals(world, d);
        if (n > cities) cities = n, district = d;
    }
    ASSERT_GE(district, 0);
    // Built again because the search ended on district 39, and its totals are what the shared
    // table holds at this point.
    BuildDistrictResultTotals(world, district);
    std::vector<ListItem> rows;
    int64_t gold = 0, food = 0, troops = 0, fame = 0;
    // The sample world's month has no results yet: each city's totals get numbers of their own.
    int32_t k = 1;
    for (const DistrictResultTotals& c : DistrictResultTotalsTable().first(static_cast<std::size_t>(cities))) {
        // The table is handed out as const, but the rows must point at its own entries, so the
        // numbers are written in place and not into copies.
        auto& t = const_cast<DistrictResultTotals&>(c);
        // Different numbers for each field show a mixed-up column at once. City 1 gets 100, 30,
        // 1001 and 1, city 2 gets 200, 60, 1002 and 2; together 300, 90, 2003 and 3. The counter
        // moves on in the last assignment, so that one must stay last.
        t.gold = 100 * k, t.food = 30 * k, t.troops = 1000 + k, t.fame = k++;
        rows.push_back({&t});
        gold += t.gold, food += t.food, troops += t.troops, fame += t.fame;
    }
    rows.push_back({world.GetHisakuElement().GetHisaku(0)});  // no totals row: adds nothing
    ctx.resultListOption = district;
    ListData d = DataFor(82, rows, 1);
    CResultListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    EXPECT_GT(gold + food + troops + fame, 0) << "the district has results";
    EXPECT_EQ(window.Sums().gold, gold);
    EXPECT_EQ(window.Sums().food, food);
    EXPECT_EQ(window.Sums().troops, troops);
    EXPECT_EQ(window.Sums().fame, fame);
    ASSERT_NE(window.Panel(2), nullptr);
    // The extra items count from 0, so number 7 is the eighth and its presence shows that the
    // labels and numbers were added to the end.
    EXPECT_TRUE(window.Panel(2)->HasItem(CParamView2::kFirstExtra + 7)) << "four labels and four numbers";
}

TEST_F(SpecialWindows, TheCardCostPanelCountsTheChosenCardsAgainstTheBudget) {
    // Four cards without catalogue entries: each costs 1.
    const std::vector<uint8_t> blank(4 * 24, 0);
    // Four all-zero records of 24 bytes each. The buffer's size and the count of 4 have to agree.
    ASSERT_TRUE(world.GetNetUserCardElement().Fill(blank.data(), 4));
    std::vector<ListItem> rows;
    for (uint32_t id = 0; id < 4; ++id) rows.push_back({world.GetNetUserCardElement().GetNetUserCard(id)});
    ASSERT_NE(rows[3].record, nullptr);
    ListData d = DataFor(76, rows, 4);
    {
        // This block ends the first window's life before the options change and the second window
        // is made on the same list data.
        ctx.cardListOption = -1;  // no cost limit: no panel
        CNetUserCardListBase window(&d);
        ASSERT_TRUE(Open(window, d));
        EXPECT_EQ(window.Views().PanelSlots(), 0u);
        window.ListWindowClose();
    }
    ctx.cardListOption = 0;
    ctx.budget = 2;
    CNetUserCardListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ASSERT_NE(window.Panel(0), nullptr);
    ClickRow(window, 0);
    ClickRow(window, 1);
    EXPECT_EQ(window.CostState().used, 2);
    EXPECT_FALSE(window.CostState().warning) << "exactly the budget";
    // Unlike the facility budget, the card budget refuses nothing: the third card is selected, the
    // amount used rises to 3 against 2, and only the warning tells.
    ClickRow(window, 2);
    EXPECT_EQ(window.CostState().used, 3);
    EXPECT_TRUE(window.CostState().warning);
    EXPECT_EQ(window.Panel(0)->DrawnStyle(CParamView2::kValue), CSpecialViews::kWarningStyle);
    window.ListWindowClose();
    // With a non-zero option the amount used is the context's own.
    ctx.cardListOption = 1;
    // A value that the selection cannot produce, as four cards cost at most 4. Reading 7 therefore
    // proves that the clicks were not counted.
    ctx.spent = 7;
    ASSERT_TRUE(Open(window, d));
    EXPECT_EQ(window.CostState().used, 7);
    EXPECT_TRUE(window.CostState().warning);
}

TEST_F(SpecialWindows, TheActivationPanelStaysEmptyWithoutItsForce) {
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    // Force -1 does not exist and force 0 does. The panel must be there in both cases, and only
    // its caption depends on the force.
    for (const auto& [force, named] : {std::pair{-1, false}, std::pair{0, true}}) {
        ctx.activationOption = force;
        CHisakuHatsudouListBase window(&d);
        ASSERT_TRUE(Open(window, d));
        ASSERT_NE(window.Panel(0), nullptr);
        EXPECT_EQ(window.Panel(0)->DrawnStyle(CParamView2::kCaption) != -1, named) << force;
        window.ListWindowClose();
    }
}

}  // namespace

namespace {

TEST(SpecialListInstall, EachSpecialLauncherGetsItsWindowAndRemovePutsBackThePlainOne) {
    // Pairs each launcher with a check of the window's real class. The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Row {
        SpecialListWindow which;
        bool (*is)(CListBase*);
    };
    const Row rows[] = {
        {SpecialListWindow::Results, [](CListBase* w) { return dynamic_cast<CResultListBase*>(w) != nullptr; }},
        {SpecialListWindow::Facilities, [](CListBase* w) { return dynamic_cast<CHouseListBase*>(w) != nullptr; }},
        {SpecialListWindow::NetUserCards, [](CListBase* w) { return dynamic_cast<CNetUserCardListBase*>(w) != nullptr; }},
        {SpecialListWindow::EditorCityTechs,
         [](CListBase* w) { return dynamic_cast<CCityEditCityTechListBase*>(w) != nullptr; }},
        {SpecialListWindow::EditorPlans, [](CListBase* w) { return dynamic_cast<CPersonEditHisakuListBase*>(w) != nullptr; }},
        {SpecialListWindow::PlanRecords, [](CListBase* w) { return dynamic_cast<CHisakuJissekiListBase*>(w) != nullptr; }},
        {SpecialListWindow::PlanActivation, [](CListBase* w) { return dynamic_cast<CHisakuHatsudouListBase*>(w) != nullptr; }},
        {SpecialListWindow::OfficerRecords, [](CListBase* w) { return dynamic_cast<CPersonJissekiListBase*>(w) != nullptr; }},
    };
    InstallSpecialListWindows();
    // The windows are only constructed here, never opened, so empty list data is enough; it must
    // still outlive them.
    ListData d;
    for (const Row& r : rows) {
        // Taking the factory out hands back the installed one; it is put back at once.
        const SpecialListWindowFactory installed = SetSpecialListWindowFactory(r.which, nullptr);
        // Setting a factory answers the previous one, the only way used here to look at it.
        // Putting it back before the assertion means a failed check leaves the registration as it
        // was.
        SetSpecialListWindowFactory(r.which, installed);
        ASSERT_NE(installed, nullptr) << static_cast<int>(r.which);
        const std::unique_ptr<CListBase> window = installed(&d);
        EXPECT_TRUE(r.is(window.get())) << static_cast<int>(r.which);
        // Its stack is the launcher's.
        const auto* special = dynamic_cast<CSpecialListBase*>(window.get());
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(special->FixedPictureKind(), TraitsOf(r.which).picture) << static_cast<int>(r.which);
    }
    // The factories are global, so the removal also keeps later tests from getting special
    // windows. A null answer for each launcher shows that nothing is left registered.
    RemoveSpecialListWindows();
    for (const Row& r : rows) EXPECT_EQ(SetSpecialListWindowFactory(r.which, nullptr), nullptr);
}

}  // namespace

namespace {

// The facility launcher, as a command dialog runs it, with the special windows installed:
// the rows are clicked while its wait runs, then the decide button ends it.
class SpecialLauncher : public SpecialWindowsFixture {
protected:
    // The launcher blocks in its own wait until the window ends, so the test cannot click from
    // outside. It hooks a slot that the frame loop calls and plays its script from there.
    SpecialLauncher() {
        SetFrameSlot(FrameSlot::PeerToPeer, &SpecialLauncher::Frame, this);
        InstallSpecialListWindows();
    }
    ~SpecialLauncher() override {
        // The slot holds a raw pointer to this object. It has to be emptied before the object
        // goes, or the next frame would call into freed memory.
        RemoveSpecialListWindows();
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    }
    // Null while no list window is active, and also when the active one is of another class;
    // script steps treat null as a reason to wait.
    static CListBase* Window() { return dynamic_cast<CListBase*>(GetListContextHolder().ActiveListWindow()); }
    // The next action runs once it answers true (it is asked again each frame until then).
    void Then(std::function<bool()> a) { script.push_back(std::move(a)); }

    std::deque<std::function<bool()>> script;

private:
    static void Frame(void* self, uint32_t) {
        auto* t = static_cast<SpecialLauncher*>(self);
        // The frames go on after the script has run out, so an empty queue is a normal state.
        if (t->script.empty()) return;
        // At most one step completes per frame, which gives the window time to take in the input
        // of one step before the next looks at it. The step is removed only after it has returned,
        // since it must not be destroyed while it runs.
        if (t->script.front()()) t->script.pop_front();
    }
};

TEST_F(SpecialLauncher, TheFacilityLauncherOpensTheBudgetWindowAndAnswersTheFirstChosenRow) {
    std::vector<ListItem> rows;
    for (uint32_t id = 0; id < 480 && rows.size() < 3; ++id)
        if (const CHouse* h = world.GetHouseElement().GetHouse(id); h && speciallist::FacilityCost(h) > 0)
            rows.push_back({h});
    ASSERT_EQ(rows.size(), 3u);
    // Pays for rows 1 and 2 exactly. Row 0 stays out on purpose, so that the launcher's answer of
    // 1 cannot be confused with a default of 0.
    ctx.budget = speciallist::FacilityCost(rows[1].record) + speciallist::FacilityCost(rows[2].record);
    // The window is gone when the launcher returns, so the steps note what they saw and the checks
    // come afterwards. The fatal assertions could not be used in the steps anyway, as they need a
    // function that returns void.
    bool sawWindow = false, sawWarning = false;
    Then([&] {
        auto* w = dynamic_cast<CHouseListBase*>(Window());
        if (!w) return false;
        sawWindow = w->Panel(1) != nullptr;
        const ListWindowLayout& l = w->Layout();
        // Rows are 32 high and the click aims at the middle: row 2 is hit 2 x 32 + 16 = 80 below
        // the top of the list. The list's rectangle is relative to the frame, so both offsets are
        // added.
        for (int32_t row : {1, 2}) ClickIn(10 + 40 * row, l.frame.x + l.list.x + 60, l.frame.y + l.list.y + row * 32 + 16);
        return true;
    });
    Then([&] {
        auto* w = dynamic_cast<CHouseListBase*>(Window());
        // The clicks pass through the input queue and take effect in a later frame. Row 2 is
        // clicked last, so its mark means that both have arrived.
        if (!w || rows[2].selected == 0) return false;
        sawWarning = w->BudgetState().warning && w->BudgetState().left == 0;
        // Sends the decide command straight to the window, which ends the launcher's wait. Without
        // it the call below would not return.
        w->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdDecide, 0));
        return true;
    });
    ListLaunchArgs args;
    args.allocator = &heap;
    args.items = rows.data();
    args.count = static_cast<uint32_t>(rows.size());
    args.selectionLimit = 3;
    args.selectionMode = 1;
    args.displayKind = 1;
    // The answer is the index of the first chosen row, not the number of chosen rows, which would
    // be 2.
    EXPECT_EQ(RunModalHouseList(args), 1);
    EXPECT_TRUE(script.empty());
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(sawWarning);
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(ctx.spent, ctx.budget);
}

}  // namespace

namespace {

// Every special window at the six display sizes: its list, tabs, panels, gauges and
// stack stay on the display.
// (The parameter interface comes first: the constructor reads the size.)
class SizedSpecialWindows : public ::testing::WithParamInterface<std::pair<int32_t, int32_t>>, public SpecialWindowsFixture {
protected:
    SizedSpecialWindows() : SpecialWindowsFixture(GetParam().first, GetParam().second) {}
    ::testing::AssertionResult OnDisplay(const char* what, const VxRect& r) const {
        const auto [w, h] = GetParam();
        // The right and bottom edges are exclusive: on a display 1024 wide, a rectangle at 1000
        // with width 24 just fits, and width 25 does not.
        if (r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h
                                             << " leaves the display";
    }
};

// Gives the constructors of all the window classes one common signature, so they can stand in a
// table as plain function pointers.
template <class Window>
std::unique_ptr<CSpecialListBase> MakeWindow(ListData* d) {
    return std::make_unique<Window>(d);
}

TEST_P(SizedSpecialWindows, ListPanelsGaugesAndStackStayOnTheDisplay) {
    // Plans for the plan windows, facilities, technologies, cards and officers for the others.
    std::vector<ListItem> plans, houses, techs, officers;
    for (uint32_t id = 0; id < 8; ++id) plans.push_back({world.GetHisakuElement().GetHisaku(id)});
    for (uint32_t id = 0; id < 480 && houses.size() < 6; ++id)
        if (const CHouse* h = world.GetHouseElement().GetHouse(id); h && !h->IsEmpty()) houses.push_back({h});
    for (uint32_t id = 0; id < 6; ++id) techs.push_back({world.GetCityTechElement().GetCityTech(id)});
    for (uint32_t id = 0; id < 6; ++id) officers.push_back({world.GetPersonElement().GetPerson(id)});
    const std::vector<uint8_t> blank(4 * 24, 0);
    ASSERT_TRUE(world.GetNetUserCardElement().Fill(blank.data(), 4));
    std::vector<ListItem> cards;
    for (uint32_t id = 0; id < 4; ++id) cards.push_back({world.GetNetUserCardElement().GetNetUserCard(id)});
    // Option 0 makes the optional parts appear. With -1 the card window would open without its
    // cost panel, and the count at the end would come out one short.
    ctx.cardListOption = 0;
    ctx.resultListOption = 0;
    ctx.activationOption = 0;
    std::vector<ListItem> none;
    struct Case {
        const char* name;
        int32_t code;
        std::vector<ListItem>* rows;
        std::unique_ptr<CSpecialListBase> (*make)(ListData*);
    };
    // Code 58 stands three times because it names the list of plans and not the window; the make
    // function decides which window shows that list.
    const Case cases[] = {
        {"results", 82, &none, &MakeWindow<CResultListBase>},
        {"facilities", 54, &houses, &MakeWindow<CHouseListBase>},
        {"cards", 76, &cards, &MakeWindow<CNetUserCardListBase>},
        {"city editor", 120, &techs, &MakeWindow<CCityEditCityTechListBase>},
        {"officer editor", 58, &plans, &MakeWindow<CPersonEditHisakuListBase>},
        {"plan records", 58, &plans, &MakeWindow<CHisakuJissekiListBase>},
        {"officer records", 78, &officers, &MakeWindow<CPersonJissekiListBase>},
        {"activation", 58, &plans, &MakeWindow<CHisakuHatsudouListBase>},
    };
    std::size_t panels = 0, gauges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListData d = DataFor(c.code, *c.rows, 3);
        std::unique_ptr<CSpecialListBase> window = c.make(&d);
        ASSERT_TRUE(Open(*window, d));
        const ListWindowLayout& l = window->Layout();
        EXPECT_TRUE(OnDisplay("list", {l.frame.x + l.list.x, l.frame.y + l.list.y, l.list.w, l.list.h}));
        if (window->PageCount() > 0) {
            // The tabs stand above the list: they start 76 higher and are 48 high, so they end 28
            // above it. A window without pages has none to check.
            EXPECT_TRUE(OnDisplay("tabs", {l.frame.x + l.list.x, l.frame.y + l.list.y - 76,
                                           window->PageCount() * CListBase::kTabPitch + 10, 48}));
        }
        // Not every window has the picture stack, so it is checked only where it exists.
        if (window->PicturePanel()) {
            EXPECT_TRUE(OnDisplay("stack", {l.frame.x + l.panel.x, l.frame.y + l.panel.y, l.panel.w, l.panel.h}));
        }
        for (std::size_t i = 0; i < window->Views().PanelSlots(); ++i) {
            const CParamView2* p = window->Panel(i);
            ASSERT_NE(p, nullptr) << i;
            // A panel's own rectangle gives its size, but its place on the display has to be asked
            // for separately; a gauge's track is already in display coordinates.
            const VxPoint at = p->GetAbsolutePosition();
            EXPECT_TRUE(OnDisplay("panel", {at.x, at.y, p->Rect().w, p->Rect().h})) << i;
            ++panels;
        }
        for (std::size_t i = 0; i < window->Views().GaugeSlots(); ++i) {
            ASSERT_NE(window->Gauge(i), nullptr) << i;
            EXPECT_TRUE(OnDisplay("gauge", window->Gauge(i)->Track().Rect())) << i;
            ++gauges;
        }
        window->ListWindowClose();
    }
    // Three result panels, four facility panels, one cost panel, four record panels with two
    // gauges, one officer record panel with its gauge and one activation panel.
    EXPECT_EQ(panels, 14u);
    EXPECT_EQ(gauges, 3u);
}

TEST_F(SpecialWindows, EveryWindowOpensAndClosesOverNoRows) {
    ctx.cardListOption = 0;
    ctx.resultListOption = 0;
    ctx.activationOption = 0;
    // Runs parallel to the codes below: entry i of one belongs to entry i of the other, so a
    // window added here needs its code at the same place.
    std::unique_ptr<CSpecialListBase> (*const makers[])(ListData*) = {
        &MakeWindow<CResultListBase>,         &MakeWindow<CHouseListBase>,          &MakeWindow<CNetUserCardListBase>,
        &MakeWindow<CCityEditCityTechListBase>, &MakeWindow<CPersonEditHisakuListBase>, &MakeWindow<CHisakuJissekiListBase>,
        &MakeWindow<CPersonJissekiListBase>,  &MakeWindow<CHisakuHatsudouListBase>};
    const int32_t codes[] = {82, 54, 76, 120, 58, 58, 78, 58};
    for (std::size_t i = 0; i < std::size(makers); ++i) {
        SCOPED_TRACE(codes[i]);
        std::vector<ListItem> rows;
        ListData d = DataFor(codes[i], rows, 3);
        std::unique_ptr<CSpecialListBase> window = makers[i](&d);
        ASSERT_TRUE(Open(*window, d));
        EXPECT_EQ(window->RowCount(), 0);
        // Row 0 does not exist here, so the line drawer has to check the index against the row
        // count before it looks at a record.
        EXPECT_FALSE(window->LineDrawer()->CanSelectRow(0));
        ClickRow(*window, 0);  // a click on the empty list selects nothing
        Step(2);
        window->ListWindowClose();
        EXPECT_EQ(window->Views().PanelSlots(), 0u);
    }
}

// Two widths with three heights each. The smallest, 1024 x 576, leaves the least room, while the
// mixed shapes find a layout that follows only one of the two dimensions.
INSTANTIATE_TEST_SUITE_P(Sizes, SizedSpecialWindows,
                         ::testing::Values(std::pair{1024, 576}, std::pair{1024, 720}, std::pair{1024, 1200},
                                           std::pair{1920, 576}, std::pair{1920, 720}, std::pair{1920, 1200}));

}  // namespace
