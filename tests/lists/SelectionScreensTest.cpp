// The list selection on the headless display, driven through the backend's input
// queue: the heir choice in the plain list box over the officer columns (a click on a
// row, then yes to the confirmation, makes that officer the ruler; a right click
// cancels and keeps the succession order) and a right click at a drilled level going
// back.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/records/CityTech.h"
#include "lists/ListReferences.h"
#include "lists/columns/TechnologyColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "lists/selection/StandInListWindow.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/Succession.h"
#include "tests/lists/ListsWorld.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/MessageService.h"

namespace {

class SelectionScreens : public listtest::ListViewFixture {
protected:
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
        GetListContextHolder().SetCurrentContext(nullptr);
        previousLists = SetListSelectionService(&service);
        previousMessages = SetMessageService(&messages);
        ClearListViews();
    }
    void TearDown() override {
        ClearListViews();
        SetMessageService(previousMessages);
        SetListSelectionService(previousLists);
        words.reset();
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks[static_cast<std::size_t>(i)]);
    }
    // The stand-in list box's row on the 1024 x 576 screen.
    static VxPoint RowPoint(int32_t row) {
        const VxRect f = CStandInListWindow::FrameOn(kW, kH);
        const VxRect l = CStandInListWindow::ListIn(f);
        return {f.x + l.x + 40, f.y + l.y + row * 32 + 16};
    }
    // The player's force 0 with its ruler; answers the ruler.
    int32_t PlayerRuler() {
        CForce& f = *db->GetForceElement().Get(0);
        f.Set(ForceField::isPlayer, 1);
        return f.Get(ForceField::ruler);
    }
    std::vector<int32_t> Heirs(int32_t ruler) {
        std::array<uint8_t, 1300> excluded{};
        excluded[static_cast<std::size_t>(ruler)] = 1;
        std::vector<int32_t> heirs(32, -1);
        heirs.resize(static_cast<std::size_t>(ListRulerSuccessors(*db, 0, excluded, heirs)));
        return heirs;
    }

    CDistanceServiceScope distances;
    CRuleHookScope ruleHooks;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<ListReferenceScope> words;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks{};
    CListSelectionService service;
    CRecordingMessageService messages;
    IListSelectionService* previousLists = nullptr;
    IMessageService* previousMessages = nullptr;
};

TEST_F(SelectionScreens, HeirChoiceByClickOnARowThenYes) {
    const int32_t ruler = PlayerRuler();
    ASSERT_GE(ruler, 0);
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    for (int32_t row : {1, 0}) {
        SCOPED_TRACE(row);
        // Each round on a fresh choice: the chosen row's officer, then yes.
        messages.answers = {1};
        const VxPoint p = RowPoint(row);
        ClickIn(200, p.x, p.y);
        EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, 0), heirs[static_cast<std::size_t>(row)]);
        EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    }
}

TEST_F(SelectionScreens, HeirChoiceMadeTheRulerInTheGameData) {
    const int32_t ruler = PlayerRuler();
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    messages.defaultAnswer = 1;
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y);
    RemoveOfficer(*db, ruler, -1, 0, 1);
    EXPECT_EQ(db->GetForceElement().Get(0)->Get(ForceField::ruler), heirs[1]);
}

TEST_F(SelectionScreens, ARightClickCancelsTheHeirListAndKeepsTheSuccessionOrder) {
    const int32_t ruler = PlayerRuler();
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, 0), heirs.front());
}

// A force's details panel that drills into the force's officers once, then closes.
class DrillOnce final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ++runs;
        return {a.row, runs == 1 ? 2 : 5, runs > 1};
    }
    int runs = 0;
};

TEST_F(SelectionScreens, ARightClickAtTheSecondLevelGoesBack) {
    std::vector<ListItem> forces;
    for (uint32_t f = 0; f < 3; ++f) forces.push_back({db->GetForceElement().Get(f), 1, 0});
    std::vector<ListItem> officers;
    for (uint32_t o = 0; o < 5; ++o) officers.push_back({db->GetPersonElement().Get(o), 1, 0});
    int drilled = 0;
    const ListLevelCollectors old = SetListLevelCollectors(
        {[&](const void*, int32_t, int32_t, std::vector<ListItem>& out) {
             ++drilled;
             out = officers;
         },
         {}});
    DrillOnce panel;
    RegisterDetailsRunner(43, &panel);
    ListSelectionContext ctx;
    ListSelectionArgs a;
    a.ctx = &ctx;
    a.code = 43;
    a.items = forces;
    a.displayKind = 3;  // a click asks for the row's details
    // Row 1's details, the panel drills into the officers; there a right click goes back
    // to the panel, which then closes the selection for good.
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y);
    ClickIn(600, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunListSelection(a), -1);
    EXPECT_EQ(drilled, 1);
    EXPECT_EQ(panel.runs, 2) << "back shows the force's panel again";
    EXPECT_EQ(ctx.levelRow[1], 1);
    SetListLevelCollectors(old);
}

TEST_F(SelectionScreens, TheCityTechnologyReportOpensOnItsViewWithItsRowStyle) {
    std::vector<ListItem> rows;
    for (uint32_t e = 0; e < 3; ++e)
        if (const CCityTechEntity* t = db->GetCityTechEntityElement().GetCityTechEntity(e)) rows.push_back({t, 1, 0});
    ListWindowArgs args;
    args.code = 193;
    args.rows = rows;
    args.displayKind = kDisplayViewOnly;
    CStandInListWindow window;
    ASSERT_TRUE(window.Create(args, CStandInListWindow::FrameOn(kW, kH)));
    ASSERT_NE(window.Model(), nullptr);
    const ListPageTable report = CityTechReportViews();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(window.Model()->CurrentPage(), &report[0]) << "the report's own view, found by its code";
    EXPECT_NE(window.Model()->CurrentPage()->rowStyle, nullptr);
    EXPECT_EQ(window.Box().Kind(), kDisplayViewOnly);
}

}  // namespace
