// The plain line drawer of the column sets in the landed list control, on the headless
// display: header clicks sent through the backend's input queue sort in the column's
// first direction, then the opposite, then the first again, and a page switch starts the
// cycle over; selection by the rows' enabled flags within a limit.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListRegistry.h"
#include "lists/ListReferences.h"
#include "lists/columns/CityColumns.h"
#include "tests/lists/ListsWorld.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/lists/ListControl.h"

namespace {

using namespace liststest;

// The list views' fixture (pictures, a font, the headless display) with the standard world.
class ColumnDrawerTest : public listtest::ListViewFixture {
protected:
    static constexpr VxRect kFrame{20, 20, 900, 540};
    static constexpr VxRect kList{80, 50, 700, 448};
    void SetUp() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            savedHooks[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        db = std::make_unique<CGameData>();
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        db->ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
        for (uint32_t c = 0; c < 40; ++c) rows.push_back({db->GetCityElement().GetCity(c)});
    }
    void TearDown() override {
        words.reset();
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks[static_cast<std::size_t>(i)]);
    }
    // A click on the header's first column through the input queue.
    void ClickFirstCaption(CListCtrlWin& list) {
        const VxPoint h = list.Header()->GetAbsolutePosition();
        ClickNow(h.x + listlayout::kHeaderStartX + 5, h.y + 10);
    }
    std::vector<const void*> Expected(bool ascending) {
        return Records(SortedBy(start, &GetCityColumn, 0, ascending));
    }

    CDistanceServiceScope distances;
    CRuleHookScope ruleHooks;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<ListReferenceScope> words;
    std::vector<ListItem> rows, start;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks{};
};

TEST_F(ColumnDrawerTest, HeaderClicksGiveTheFlagThenTheOppositeThenTheFlagAndAPageSwitchStartsOver) {
    const ListRegistryEntry& cities = *FindListByCode(28);
    ColumnPageModel model(cities, cities.DefaultPages(), rows);
    CColumnListDrawer drawer(model);
    start = rows;
    CListCtrlWin list;
    ASSERT_TRUE(list.Create(&heap, 100, kFrame, kList, static_cast<uint32_t>(rows.size()), 32, true, &drawer));
    list.Open();
    Step();
    ASSERT_NE(list.Header(), nullptr);
    // "都市" sorts ascending first (its flag is 1).
    ASSERT_FALSE(drawer.SortsDescendingFirst(0, 0));
    ClickFirstCaption(list);
    EXPECT_EQ(Records(rows), Expected(true)) << "first click: the flag's direction";
    EXPECT_FALSE(list.Header()->SortDescending());
    ClickFirstCaption(list);
    EXPECT_EQ(Records(rows), Expected(false)) << "second click: the opposite";
    EXPECT_TRUE(list.Header()->SortDescending());
    ClickFirstCaption(list);
    EXPECT_EQ(Records(rows), Expected(true)) << "third click: the flag's direction again";
    // The column stays remembered after the third click; another page is another key, so
    // the next click starts over in the flag's direction.
    drawer.SetPage(1);
    EXPECT_EQ(drawer.GetSortKey(), 1);
    ClickFirstCaption(list);
    EXPECT_EQ(Records(rows), Expected(true)) << "after a page switch: the flag's direction";
}

TEST_F(ColumnDrawerTest, ColumnsWhoseFlagIsZeroSortDescendingFirst) {
    const ListRegistryEntry& cities = *FindListByCode(28);
    ColumnPageModel model(cities, cities.DefaultPages(), rows);
    CColumnListDrawer drawer(model);
    // Page "状態": column 5 is "兵力" (flag 0), column 12 the selection column.
    EXPECT_TRUE(drawer.SortsDescendingFirst(5, 0));
    EXPECT_TRUE(drawer.SortsDescendingFirst(12, 0));
    EXPECT_EQ(drawer.GetColumnCount(0), 12);
    EXPECT_EQ(drawer.GetColumnDescriptor(5, 0), GetCityColumn(11));
    EXPECT_EQ(drawer.GetColumnDescriptor(12, 0), nullptr) << "the drawer's columns end at the page's";
    int32_t current = 3;
    const void* before = rows[3].record;
    ASSERT_TRUE(drawer.Sort(5, true, &current));
    EXPECT_EQ(rows[static_cast<std::size_t>(current)].record, before) << "the current line stays on its row";
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(static_cast<const CCity*>(rows[i - 1].record)->Get(CityField::troops),
                  static_cast<const CCity*>(rows[i].record)->Get(CityField::troops));
    EXPECT_FALSE(drawer.Sort(40, false, &current));
}

TEST_F(ColumnDrawerTest, SelectionByEnabledFlagAndLimit) {
    const ListRegistryEntry& cities = *FindListByCode(28);
    rows.resize(6);
    rows[2].enabled = 0;
    ColumnPageModel model(cities, cities.DefaultPages(), rows);
    CColumnListDrawer several(model, 2);
    EXPECT_TRUE(several.HasCheckColumn());
    EXPECT_FALSE(several.CanSelectLine(2)) << "a disabled row";
    several.SetLineSelected(2, true);
    EXPECT_FALSE(several.IsLineSelected(2));
    several.SetLineSelected(0, true);
    several.SetLineSelected(1, true);
    EXPECT_EQ(several.GetSelectedCount(), 2);
    EXPECT_FALSE(several.CanSelectLine(3)) << "the limit is reached";
    EXPECT_FALSE(several.CanSelectLine(6)) << "past the rows";
    CColumnListDrawer single(model, 1);
    EXPECT_TRUE(single.CanSelectLine(3)) << "a single choice always takes a new row";
    single.SetLineSelected(3, true);
    EXPECT_EQ(single.GetSelectedCount(), 1);
    EXPECT_TRUE(single.IsLineSelected(3));
    EXPECT_FALSE(single.IsLineSelected(0)) << "and drops the old ones";
}

}  // namespace
