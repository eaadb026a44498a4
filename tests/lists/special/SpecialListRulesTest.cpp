// The special list windows' selection rules and counts over the synthetic world: the
// facility budget, one technology of kind 2 in the city editor, the plan groups of the
// officer editor, the gauges' fills (empty against a whole of 0), the facility panels'
// escape-coded texts at their parameters, the officer records' count, and the drawers
// over those rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/windows/special/SpecialDrawers.h"
#include "lists/windows/special/SpecialListRules.h"
#include "lists/windows/special/SpecialPanels.h"
#include "rules/core/SharedQueries.h"
#include "tests/lists/ListsWorld.h"
#include "ui/ListContextHolder.h"

namespace {

using namespace speciallist;

class SpecialListRules : public liststest::ListsWorld {
protected:
    // Plans whose groups are the given ones, none selected.
    std::vector<ListItem> PlansOfGroups(const std::vector<int32_t>& groups) {
        std::vector<ListItem> rows;
        for (uint32_t id = 0; id < groups.size(); ++id) {
            CHisaku* plan = db->GetHisakuElement().GetHisaku(id);
            EXPECT_NE(plan, nullptr);
            if (!plan) continue;
            plan->Set(HisakuField::hisakuCategory, groups[id]);
            rows.push_back({plan});
        }
        return rows;
    }
    // Technologies whose kind bytes are the given ones.
    std::vector<ListItem> TechsOfKinds(const std::vector<int32_t>& kinds) {
        std::vector<ListItem> rows;
        for (uint32_t id = 0; id < kinds.size(); ++id) {
            CCityTech* tech = db->GetCityTechElement().GetCityTech(id);
            EXPECT_NE(tech, nullptr);
            if (!tech) continue;
            tech->Set(CityTechField::category, kinds[id]);
            rows.push_back({tech});
        }
        return rows;
    }
    // Facilities of the world that can be upgraded.
    std::vector<ListItem> UpgradableFacilities(std::size_t want) {
        std::vector<ListItem> rows;
        for (uint32_t id = 0; id < 480 && rows.size() < want; ++id) {
            const CHouse* h = db->GetHouseElement().GetHouse(id);
            if (h && FacilityCost(h) > 0) rows.push_back({h});
        }
        return rows;
    }
};

TEST_F(SpecialListRules, EditorPlansKeepToThreePerGroupAndThreeOfTheFirstTwoGroupsTogether) {
    struct Case {
        std::vector<int32_t> selectedGroups;
        int32_t candidateGroup;
        bool allowed;
    };
    const Case cases[] = {
        {{2, 2, 2}, 2, false},  // a fourth plan of group 2
        {{2, 2}, 2, true},
        {{3, 3, 3}, 3, false},
        {{3, 3, 3}, 2, true},   // groups 2 and 3 are counted apart
        {{0, 0, 1}, 0, false},  // two of group 0 and one of group 1
        {{0, 0, 1}, 1, false},
        {{0, 1}, 0, true},
        {{0, 0, 1}, 2, true},
        {{2, 2, 2, 3, 3, 3, 0, 0, 1}, 5, true},  // other groups always
        {{}, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> groups = c.selectedGroups;
        groups.push_back(c.candidateGroup);
        groups.push_back(c.candidateGroup);  // an unselected row of the same group counts for nothing
        std::vector<ListItem> rows = PlansOfGroups(groups);
        ASSERT_EQ(rows.size(), groups.size());
        for (std::size_t i = 0; i < c.selectedGroups.size(); ++i) rows[i].selected = 1;
        const std::size_t candidate = c.selectedGroups.size();
        EXPECT_EQ(EditorPlanAllowed(rows, candidate), c.allowed) << "candidate group " << c.candidateGroup
                                                                 << " after " << c.selectedGroups.size() << " plans";
        // The candidate's own selection is not counted against it.
        rows[candidate].selected = 1;
        EXPECT_EQ(EditorPlanAllowed(rows, candidate), c.allowed);
    }
    std::vector<ListItem> rows = PlansOfGroups({2});
    EXPECT_FALSE(EditorPlanAllowed(rows, 1)) << "a row beyond the rows";
    rows[0].record = nullptr;
    EXPECT_FALSE(EditorPlanAllowed(rows, 0)) << "a row without a plan";
}

TEST_F(SpecialListRules, TheCityEditorHoldsOneTechnologyOfKindTwo) {
    std::vector<ListItem> rows = TechsOfKinds({2, 2, 1, 0});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(CityTechAllowed(rows, 0));
    rows[0].selected = 1;
    EXPECT_FALSE(CityTechAllowed(rows, 1)) << "a second technology of kind 2";
    EXPECT_TRUE(CityTechAllowed(rows, 2));
    EXPECT_TRUE(CityTechAllowed(rows, 0)) << "the selected one itself stays selectable";
    rows[0].selected = 0;
    EXPECT_TRUE(CityTechAllowed(rows, 1)) << "free again once the first is cleared";
    // A row without a record is refused, and refuses a kind-2 choice beside it.
    rows[3].record = nullptr;
    EXPECT_FALSE(CityTechAllowed(rows, 3));
    EXPECT_FALSE(CityTechAllowed(rows, 1));
    EXPECT_TRUE(CityTechAllowed(rows, 2)) << "other kinds do not walk the rows";
}

TEST_F(SpecialListRules, AFacilityJoinsOnlyWhileTheBudgetLeftCoversItsCost) {
    std::vector<ListItem> rows = UpgradableFacilities(3);
    ASSERT_EQ(rows.size(), 3u) << "the world has facilities to upgrade";
    const int32_t a = FacilityCost(rows[0].record), b = FacilityCost(rows[1].record),
                  c = FacilityCost(rows[2].record);
    rows[0].selected = 1;
    EXPECT_EQ(SumSelectedCosts(rows), a);
    const int32_t budget = a + c;
    EXPECT_TRUE(FacilityFitsBudget(rows, 2, budget)) << "exactly the budget left";
    EXPECT_FALSE(FacilityFitsBudget(rows, 2, budget - 1));
    rows[1].selected = 1;
    EXPECT_EQ(SumSelectedCosts(rows), a + b);
    EXPECT_FALSE(FacilityFitsBudget(rows, 2, budget)) << "another facility took some of the budget";
    rows[1].selected = 0;
    EXPECT_TRUE(FacilityFitsBudget(rows, 2, budget)) << "selectable again after the deselection";
    // A row without a facility is never selectable; a row beyond the rows neither.
    rows.push_back({nullptr});
    EXPECT_FALSE(FacilityFitsBudget(rows, 3, 1 << 30));
    EXPECT_FALSE(FacilityFitsBudget(rows, 9, 1 << 30));
    EXPECT_EQ(FacilityCost(nullptr), -1);
}

// The facility list chooses facilities to upgrade with the district's gold: a row takes its
// upgrade cost from the budget, whatever its facility yields, so that the gold shown as left
// is the gold the upgrades leave (the confirmation after the list counts the same costs).
TEST_F(SpecialListRules, AFacilityRowTakesItsUpgradeCostFromTheBudget) {
    std::vector<ListItem> rows;
    for (uint32_t id = 0; id < 480 && rows.size() < 2; ++id) {
        const CHouse* h = db->GetHouseElement().GetHouse(id);
        if (h && h->GetUpgradeCost() > 0 && h->GetUpgradeCost() != h->GetBaseOutput(h->GetProductKind(), nullptr))
            rows.push_back({h});
    }
    ASSERT_EQ(rows.size(), 2u) << "the world has facilities whose upgrade costs differ from their yields";
    const auto cost = [&](std::size_t i) { return static_cast<const CHouse*>(rows[i].record)->GetUpgradeCost(); };
    EXPECT_EQ(FacilityCost(rows[0].record), cost(0));
    rows[0].selected = 1;
    EXPECT_EQ(SumSelectedCosts(rows), cost(0));
    EXPECT_TRUE(FacilityFitsBudget(rows, 1, cost(0) + cost(1)));
    EXPECT_FALSE(FacilityFitsBudget(rows, 1, cost(0) + cost(1) - 1));
    rows[1].selected = 1;
    EXPECT_EQ(SumSelectedCosts(rows), cost(0) + cost(1));
}

TEST_F(SpecialListRules, TheInstituteAndOfficeLinesColourAtTheirParameters) {
    const int32_t force = 0;
    ASSERT_NE(db->GetForceElement().GetForce(force), nullptr);
    const int32_t levels = ForceSumInstituteLevels(*db, force);
    const std::string coloured = "\x1b[41x";
    {
        ParamScope threshold(kInstituteThresholdParam, levels);
        EXPECT_EQ(MakeFacilityLevelTexts(*db, force).institutes.rfind(coloured, 0), 0u);
    }
    {
        ParamScope threshold(kInstituteThresholdParam, levels + 1);
        EXPECT_EQ(MakeFacilityLevelTexts(*db, force).institutes.find('\x1b'), std::string::npos);
    }
    {
        // No room above the base: the recovery reaches the sum of the two parameters.
        ParamScope cap(kRecoveryCapParam, 0);
        EXPECT_EQ(MakeFacilityLevelTexts(*db, force).offices.rfind(coloured, 0), 0u);
    }
    {
        ParamScope cap(kRecoveryCapParam, 30000);
        ParamScope step(704, 0);
        EXPECT_EQ(MakeFacilityLevelTexts(*db, force).offices.find('\x1b'), std::string::npos);
    }
    const FacilityLevelTexts none = MakeFacilityLevelTexts(*db, 99);
    EXPECT_TRUE(none.institutes.empty());
    EXPECT_TRUE(none.offices.empty());
}

TEST_F(SpecialListRules, TheOfficerRecordsCountTheRevealedOfficers) {
    const RecordCounts before = CountOfficerRecords(*db);
    ASSERT_GT(before.total, 0);
    int32_t hidden = -1;
    for (int32_t id = 0; id < 750 && hidden < 0; ++id) {
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p && p->IsValid() && !IsPersonRevealed(id)) hidden = id;
    }
    ASSERT_GE(hidden, 0);
    const auto saved = GetGame().Record();  // the system record is the program's: put back
    RevealPerson(hidden);
    const RecordCounts after = CountOfficerRecords(*db);
    EXPECT_EQ(after.achieved, before.achieved + 1);
    EXPECT_EQ(after.total, before.total);
    GetGame().Record() = saved;
}

TEST(SpecialListGauges, FillsInProportionCappedAndEmptyAgainstAWholeOfZero) {
    struct Case {
        int32_t full, share, whole, fill;
    };
    const Case cases[] = {
        {130, 5, 5, 130},  {130, 9, 5, 130},  // capped at the gauge's width
        {170, 3, 0, 0},    {400, 0, 0, 0},    // nothing to measure against
        {400, 7, 10, 280}, {130, 1, 3, 43},   // truncated
        {130, -2, 5, 0},   {0, 3, 3, 0},
        {170, 2000, 2000, 170},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GaugeFill(c.full, c.share, c.whole), c.fill) << c.full << " at " << c.share << "/" << c.whole;
}

TEST(SpecialListTexts, TheFacilityPanelsColourTheirNumbersAtTheirLimits) {
    const std::string esc = "\x1b";
    // Below the threshold: levels, shortening and the points still missing.
    EXPECT_EQ(InstituteLevelText(7, 1, 3, 30), FormatToString(SJ("%2d(研究短縮%d)  短縮増加まで%2d"), 7, 1, 3));
    // At it: level and shortening in colour 41, the rest as "-".
    const std::string at = InstituteLevelText(30, 4, 0, 30);
    EXPECT_EQ(at, FormatToString(SJ("\x1b[41x%2d\x1b[0x(研究短縮\x1b[41x%d\x1b[0x)  短縮増加まで -"), 30, 4));
    EXPECT_EQ(at.rfind(esc + "[41x30", 0), 0u);
    EXPECT_EQ(InstituteLevelText(150, 4, 0, 30).substr(0, 8), esc + "[41x99" + esc) << "levels shown at most 99";
    // The strategy offices: plain below the limit, coloured from it on.
    EXPECT_EQ(StrategyOfficeText(5, 39, 40), FormatToString(SJ("%2d (秘策Ｐ回復%4d)"), 5, 39));
    const std::string full = StrategyOfficeText(5, 40, 40);
    EXPECT_EQ(full, FormatToString(SJ("\x1b[41x%2d\x1b[0x (秘策Ｐ回復\x1b[41x%4d\x1b[0x)"), 5, 40));
    EXPECT_NE(full.find(esc + "[41x  40" + esc + "[0x)"), std::string::npos);
}

}  // namespace

namespace {

// The drawers over the same rules: the row count they opened with bounds every answer, and
// a chosen row stays clearable by a click or a drag even when the rule would refuse it now.
class SpecialDrawers : public SpecialListRules {
protected:
    void SetUp() override {
        SpecialListRules::SetUp();
        ResetListContext(ctx);
        GetListContextHolder().SetCurrentContext(&ctx);
    }
    void TearDown() override {
        GetListContextHolder().SetCurrentContext(nullptr);
        SpecialListRules::TearDown();
    }
    ListData Over(std::vector<ListItem>& rows, int32_t limit) {
        ListData d;
        InitListData(d, rows.data(), static_cast<uint32_t>(rows.size()), 1, limit, 1, true, nullptr, {});
        CountSelectedListItems(d, nullptr);
        return d;
    }
    ListSelectionContext ctx;
};

TEST_F(SpecialDrawers, AChosenFacilityStaysClearableWhenTheBudgetIsSpent) {
    std::vector<ListItem> rows = UpgradableFacilities(3);
    ASSERT_EQ(rows.size(), 3u);
    ctx.budget = FacilityCost(rows[0].record) + FacilityCost(rows[1].record);
    ListData d = Over(rows, 3);
    CListHouseDL dl(&d);
    EXPECT_EQ(dl.rowCount, 3u);
    dl.SetRowSelected(0, true);
    dl.SetRowSelected(1, true);
    EXPECT_FALSE(dl.CanSelectRow(2)) << "nothing left for the third";
    EXPECT_FALSE(dl.RowMayBeActedOn(2));
    EXPECT_FALSE(dl.CanSelectRow(1)) << "the rule counts the row's own cost as spent";
    EXPECT_TRUE(dl.RowMayBeActedOn(1)) << "but a chosen row can always be cleared";
    EXPECT_FALSE(dl.CanSelectRow(3));
    // The row count is the one the drawer opened with.
    d.count = 2;
    EXPECT_EQ(dl.rowCount, 3u);
}

TEST_F(SpecialDrawers, ThePlanAndTechnologyDrawersAddTheirRulesToThePlainLimit) {
    std::vector<ListItem> plans = PlansOfGroups({2, 2, 2, 2, 0});
    ListData pd = Over(plans, 4);
    CListHisakuDL hisaku(&pd);
    for (int32_t r : {0, 1, 2}) hisaku.SetRowSelected(r, true);
    EXPECT_FALSE(hisaku.CanSelectRow(3));
    EXPECT_TRUE(hisaku.RowMayBeActedOn(2));
    EXPECT_TRUE(hisaku.CanSelectRow(4));
    hisaku.SetRowSelected(4, true);
    EXPECT_FALSE(hisaku.CanSelectRow(4)) << "the plain limit of 4 is reached";

    std::vector<ListItem> techs = TechsOfKinds({2, 2});
    ListData td = Over(techs, 2);
    CListCityTechDL tech(&td);
    tech.SetRowSelected(0, true);
    EXPECT_FALSE(tech.CanSelectRow(1));
    std::vector<ListItem> cards{{nullptr, 1, 0}, {nullptr, 0, 0}};
    ListData cd = Over(cards, 2);
    CListNetUserCardDL card(&cd);
    EXPECT_TRUE(card.CanSelectRow(0));
    EXPECT_FALSE(card.CanSelectRow(1)) << "a disabled row";
}

}  // namespace
