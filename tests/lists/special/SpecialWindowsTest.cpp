// The special list windows on the headless display, driven through the input queue: the
// facility budget and its marked panel, the city editor's one technology of kind 2, the
// officer editor's plan groups, the plan and officer records' gauges (full, and empty
// against a whole of 0), the result list without tabs and the activation panel of a
// missing force.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "frame/Game.h"
#include "lists/ListRegistry.h"
#include "lists/windows/ListLaunchers.h"
#include "lists/windows/special/SpecialListRules.h"
#include "rules/core/SharedQueries.h"
#include "tests/lists/special/SpecialWindowsFixture.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

using specialtest::SpecialWindowsFixture;

// Each test builds its own rows, wraps them with DataFor, opens a window over that data and
// clicks. Selections come back through the selected flag in those same rows, so the vector has to
// stay alive and unresized while the window is open.
class SpecialWindows : public SpecialWindowsFixture {
protected:
    const ListRegistryEntry& Set(int32_t code) {
        const ListRegistryEntry* e = FindListByCode(code);
        EXPECT_NE(e, nullptr) << code;
        return *e;
    }
    // Columns and default pages come from the registry entry of the code, so a window is tested
    // over the column set registered for its list. The rows go in by reference because the tests
    // read the flags back from them.
    ListData DataFor(int32_t code, std::vector<ListItem>& rows, int32_t limit) {
        const ListRegistryEntry& e = Set(code);
        return DataOver(rows, limit, e.column, e.DefaultPages());
    }
    // Producing facilities, largest output first.
    std::vector<ListItem> Facilities(std::size_t n) {
        std::vector<ListItem> rows;
        // Ids without a house record and houses without output are both dropped, so each row costs
        // something when it is chosen.
        for (uint32_t id = 0; id < 480; ++id)
            if (const CHouse* h = world.GetHouseElement().GetHouse(id); h && speciallist::FacilityOutput(h) > 0)
                rows.push_back({h});
        // The budget tests rely on this order: row 1 yields at least as much as row 2, so giving
        // up row 1 frees enough for row 2. A stable sort keeps equal outputs in id order, which
        // makes the rows the same on each run.
        std::stable_sort(rows.begin(), rows.end(), [](const ListItem& a, const ListItem& b) {
            return speciallist::FacilityOutput(a.record) > speciallist::FacilityOutput(b.record);
        });
        // The result can be shorter than n when the world has too few producing facilities, which
        // is why callers assert the size before they index.
        if (rows.size() > n) rows.resize(n);
        return rows;
    }
    static int32_t Output(const ListItem& r) { return speciallist::FacilityOutput(r.record); }
};

TEST_F(SpecialWindows, AFullBudgetIsMarkedAndARefusedFacilityReturnsAfterADeselection) {
    std::vector<ListItem> rows = Facilities(3);
    ASSERT_EQ(rows.size(), 3u);
    // The budget is exactly the two largest outputs. With outputs of 30, 20 and 10 it is 50, so
    // choosing rows 0 and 1 leaves 0. The selection limit of 3 is not reached, so a refusal of row
    // 2 can come from the budget alone.
    ctx.budget = Output(rows[0]) + Output(rows[1]);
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
    EXPECT_EQ(window.BudgetState().left, 0);
    EXPECT_TRUE(window.BudgetState().warning);
    EXPECT_EQ(window.BudgetState().selected, 2);
    EXPECT_EQ(window.BudgetState().rows, 3);
    EXPECT_EQ(ctx.spent, ctx.budget);
    ASSERT_NE(window.Panel(1), nullptr);
    // The warning shows in the second value of panel 1. The assertion before it stops the test on
    // a missing panel, since this line dereferences it.
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kSecondValue), CSpecialViews::kWarningStyle);
    // The third facility is shown refused and a click leaves it out.
    EXPECT_EQ(window.LineDrawer()->GetRowStyle(2, false, false), CListBaseDL::kStyleRefused);
    ClickRow(window, 2);
    EXPECT_EQ(rows[2].selected, 0);
    // Clearing the second frees enough of the budget for it.
    ClickRow(window, 1);
    EXPECT_EQ(rows[1].selected, 0);
    // With outputs of 30, 20 and 10, clearing row 1 raises what is left from 0 to 20, and row 2
    // needs 10. The refusal is thus worked out again after a deselection, not fixed when the row
    // was first refused.
    EXPECT_TRUE(window.LineDrawer()->CanSelectRow(2));
    ClickRow(window, 2);
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{1, 0, 1}));
    // The budget was output 0 plus output 1 and now pays for outputs 0 and 2, so the difference of
    // outputs 1 and 2 remains: 50 - 30 - 10 = 10 in the same example.
    EXPECT_EQ(window.BudgetState().left, Output(rows[1]) - Output(rows[2]));
    EXPECT_EQ(ctx.spent, Output(rows[0]) + Output(rows[2]));
    window.ListWindowClose();
    EXPECT_EQ(window.Panel(0), nullptr) << "the panels go with the window";
}

TEST_F(SpecialWindows, ABudgetWithRoomLeftIsNotMarked) {
    std::vector<ListItem> rows = Facilities(2);
    ASSERT_EQ(rows.size(), 2u);
    // One more than both outputs together, the smallest budget that leaves something. It pins the
    // edge of the warning: 1 left is unmarked, where 0 left is marked.
    ctx.budget = Output(rows[0]) + Output(rows[1]) + 1;
    ListData d = DataFor(54, rows, 2);
    CHouseListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ClickRow(window, 0);
    ClickRow(window, 1);
    EXPECT_EQ(window.BudgetState().left, 1);
    EXPECT_FALSE(window.BudgetState().warning);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kSecondValue), 0);
}

TEST_F(SpecialWindows, TheInstituteAndOfficeLinesColourAtTheirParameters) {
    const int32_t force = 0;
    ASSERT_NE(world.GetForceElement().GetForce(force), nullptr);
    // The threshold is set relative to the sum in the built world, so the test does not depend on
    // how many institute levels that world holds.
    const int32_t levels = ForceSumInstituteLevels(world, force);
    const std::string coloured = "\x1b[41x";
    {
        // Each override lives in a block of its own, so it is destroyed before the next one is
        // made and the cases do not mix.
        ParamScope threshold(speciallist::kInstituteThresholdParam, levels);
        // A search with rfind from position 0 can match at index 0 alone, so this checks that the
        // text starts with the escape. A sum equal to the threshold already counts as reached.
        EXPECT_EQ(speciallist::MakeFacilityLevelTexts(world, force).institutes.rfind(coloured, 0), 0u);
    }
    {
        // One above the sum is the nearest value that is not reached, and then no escape may stand
        // anywhere in the text.
        ParamScope threshold(speciallist::kInstituteThresholdParam, levels + 1);
        EXPECT_EQ(speciallist::MakeFacilityLevelTexts(world, force).institutes.find('\x1b'), std::string::npos);
    }
    {
        // No room above the base: the recovery reaches the sum of the two parameters.
        ParamScope cap(speciallist::kRecoveryCapParam, 0);
        EXPECT_EQ(speciallist::MakeFacilityLevelTexts(world, force).offices.rfind(coloured, 0), 0u);
    }
    {
        // Two parameters are overridden together here: a cap far above the recovery and parameter
        // 704 at 0. The recovery then stays below the point where the line is coloured.
        ParamScope cap(speciallist::kRecoveryCapParam, 30000);
        ParamScope step(704, 0);
        EXPECT_EQ(speciallist::MakeFacilityLevelTexts(world, force).offices.find('\x1b'), std::string::npos);
    }
    // A force number without a force gives two empty texts, not lines with zeros.
    const speciallist::FacilityLevelTexts none = speciallist::MakeFacilityLevelTexts(world, 99);
    EXPECT_TRUE(none.institutes.empty());
    EXPECT_TRUE(none.offices.empty());
}

TEST_F(SpecialWindows, TheCityEditorRefusesASecondTechnologyOfKindTwo) {
    std::vector<ListItem> rows;
    // Rows 0 and 1 compete for the one place of kind 2, while row 2 shows that other kinds are
    // unaffected. The limit of 3 would admit all the rows, so the refusal comes from the kind.
    const int32_t kinds[] = {2, 2, 1};
    for (uint32_t id = 0; id < 3; ++id) {
        CCityTech* t = world.GetCityTechElement().GetCityTech(id);
        ASSERT_NE(t, nullptr);
        t->Set(CityTechField::category, kinds[id]);
        rows.push_back({t});
    }
    ListData d = DataFor(120, rows, 3);
    CCityEditCityTechListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ClickRow(window, 0);
    ClickRow(window, 1);
    ClickRow(window, 2);
    // Row 2 is clicked after the refused row 1 and still gets in, so a refusal does not block the
    // clicks that follow.
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(window.LineDrawer()->GetRowStyle(1, false, false), CListBaseDL::kStyleRefused);
    // The order matters: row 1 can be taken once row 0 has given up the place. Row 2 stays
    // selected throughout.
    ClickRow(window, 0);  // cleared: the other may come in
    ClickRow(window, 1);
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(SpecialWindows, TheOfficerEditorKeepsThreePlansPerGroup) {
    std::vector<ListItem> rows;
    // Rows 0 to 2 fill group 2 and row 3 is its fourth. Rows 4 and 5 of group 0 and row 6 of group
    // 1 fill one shared allowance of three, so row 7 is refused although group 0 by itself holds
    // two. The limit of 8 never interferes.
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
    for (int32_t r = 0; r < 8; ++r) ClickRow(window, r);
    // A fourth plan of group 2 and a fourth of groups 0 and 1 together stay out.
    EXPECT_EQ(Selected(rows), (std::vector<int32_t>{1, 1, 1, 0, 1, 1, 1, 0}));
    // Eight clicks, two of them refused: the count follows the accepted rows, not the clicks.
    EXPECT_EQ(d.selectedCount, 6);
}

TEST_F(SpecialWindows, ThePlanRecordsGaugeIsFullWhenEveryCountedPlanWasActivated) {
    // Every plan id from 0 to 59 gets one use, so whichever of them are counted, the achieved
    // number equals the total.
    for (int32_t p = 0; p < 60; ++p) SetSecretPlanUseCount(p, 1);
    ParamScope cap(speciallist::kActivationCapParam, 10);
    world.SetProgress(ProgressField::hisakuUseTotal, 5);
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    CHisakuJissekiListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ASSERT_NE(window.Gauge(0), nullptr);
    ASSERT_NE(window.Gauge(1), nullptr);
    // A total of 0 would give an empty gauge, so this confirms that the full gauge below rests on
    // real plans.
    EXPECT_GT(speciallist::CountPlanRecords(world).total, 0);
    EXPECT_EQ(window.Gauge(0)->Filled(), 130);
    EXPECT_TRUE(window.Gauge(0)->FillShown());
    EXPECT_EQ(window.Gauge(1)->Filled(), 85);  // 170 x 5 / 10: the current game's count
    // The drawn rectangle must have the same width as the computed fill, so the number and the
    // picture cannot drift apart.
    EXPECT_EQ(window.Gauge(1)->Fill().Rect().w, 85);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(window.Panel(i), nullptr) << i;
}

TEST_F(SpecialWindows, GaugesAgainstAWholeOfZeroAreEmpty) {
    // No plan counts (all of group 3) and a cap of 0.
    for (uint32_t p = 0; p < 60; ++p)
        if (CHisaku* h = world.GetHisakuElement().GetHisaku(p)) h->Set(HisakuField::hisakuCategory, 3);
    ParamScope cap(speciallist::kActivationCapParam, 0);
    // The count is deliberately not 0, so the empty gauge further down is owed to the cap of 0.
    // Dividing by that cap has to be avoided.
    world.SetProgress(ProgressField::hisakuUseTotal, 7);
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    CHisakuJissekiListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    ASSERT_NE(window.Gauge(0), nullptr);
    EXPECT_EQ(speciallist::CountPlanRecords(world).total, 0);
    EXPECT_EQ(window.Gauge(0)->Filled(), 0);
    // The fill is hidden as well, not just given a width of 0.
    EXPECT_FALSE(window.Gauge(0)->FillShown());
    EXPECT_EQ(window.Gauge(1)->Filled(), 0);
    EXPECT_FALSE(window.Gauge(1)->FillShown());
    // The count is still shown uncapped against the cap of 0.
    EXPECT_EQ(speciallist::PlanActivationCount(world, false, 0), 7);
}

TEST_F(SpecialWindows, TheOfficerRecordsCountTheRevealedOfficers) {
    // Counts are compared before and after, so the test holds however many officers are already
    // revealed.
    const speciallist::RecordCounts before = speciallist::CountOfficerRecords(world);
    ASSERT_GT(before.total, 0);
    int32_t hidden = -1;
    // The search ends at the first valid officer not yet revealed. If there is none, hidden stays
    // -1 and the assertion after the loop stops the test.
    for (int32_t id = 0; id < 750 && hidden < 0; ++id) {
        const CPerson* p = world.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p && p->IsValid() && !IsPersonRevealed(id)) hidden = id;
    }
    ASSERT_GE(hidden, 0);
    RevealPerson(hidden);
    const speciallist::RecordCounts after = speciallist::CountOfficerRecords(world);
    EXPECT_EQ(after.achieved, before.achieved + 1);
    // Unrevealed officers are already part of the total, so revealing one moves the achieved count
    // alone.
    EXPECT_EQ(after.total, before.total);
}

TEST_F(SpecialWindows, TheResultListHasNoTabsAndAMissingDistrictLeavesItsCaptionEmpty) {
    std::vector<ListItem> rows;
    // An option of -1 stands for no district. It is set before Open because the panels are filled
    // from the context.
    ctx.resultListOption = -1;
    ListData d = DataFor(82, rows, 1);
    CResultListBase window(&d);
    ASSERT_TRUE(Open(window, d));
    EXPECT_EQ(window.PageCount(), 0);
    EXPECT_EQ(window.Tab(0), nullptr);
    ASSERT_NE(window.Panel(0), nullptr);
    // A drawn style of -1 is what a cell without text reports; the panel itself still exists.
    EXPECT_EQ(window.Panel(0)->DrawnStyle(CParamView2::kCaption), -1);
    EXPECT_EQ(window.Panel(1)->DrawnStyle(CParamView2::kValue), -1);
    EXPECT_NE(window.Panel(2), nullptr);
    // The same window object and list data are opened a second time below, so the first session
    // has to be closed before the option changes.
    window.ListWindowClose();
    // A district that exists names its viceroy.
    ctx.resultListOption = 0;
    ASSERT_NE(world.GetDistrictElement().GetDistrict(0), nullptr);
    ASSERT_NE(world.GetDistrictElement().GetDistrict(0)->GetViceroyName(), nullptr);
    ASSERT_TRUE(Open(window, d));
    EXPECT_NE(window.Panel(0)->DrawnStyle(CParamView2::kCaption), -1);
}

TEST_F(SpecialWindows, TheActivationPanelStaysEmptyWithoutItsForce) {
    std::vector<ListItem> rows{{world.GetHisakuElement().GetHisaku(0)}};
    ListData d = DataFor(58, rows, 1);
    // Each pair holds a force number and whether the caption is expected: -1 leaves it empty,
    // force 0 fills it. A new window is made for each pair over the same list data.
    for (const auto [force, named] : {std::pair{-1, false}, std::pair{0, true}}) {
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
    // The check is a plain function pointer, which works because the lambdas in the table capture
    // nothing. Each one tests the dynamic type, so a plain window returned by mistake fails.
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
    ListData d;
    for (const Row& r : rows) {
        // Taking the factory out hands back the installed one; it is put back at once.
        const SpecialListWindowFactory installed = SetSpecialListWindowFactory(r.which, nullptr);
        // The setter returns the factory it replaces, so reading one means swapping it for null.
        // Restoring it before the assertions leaves the table intact even when one of them fails.
        SetSpecialListWindowFactory(r.which, installed);
        ASSERT_NE(installed, nullptr) << static_cast<int>(r.which);
        // The test owns the window made by the factory and never opens it, so an empty ListData is
        // enough. That data is declared outside the loop and outlives each window.
        const std::unique_ptr<CListBase> window = installed(&d);
        EXPECT_TRUE(r.is(window.get())) << static_cast<int>(r.which);
        // Its stack is the launcher's.
        const auto* special = dynamic_cast<CSpecialListBase*>(window.get());
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(special->FixedPictureKind(), TraitsOf(r.which).picture) << static_cast<int>(r.which);
    }
    RemoveSpecialListWindows();
    // After the removal each slot must already hold null, the value that stands for the plain
    // window. Passing null again therefore changes nothing.
    for (const Row& r : rows) EXPECT_EQ(SetSpecialListWindowFactory(r.which, nullptr), nullptr);
}

}  // namespace
