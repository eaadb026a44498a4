// The force panels as the list selection's details views: codes 43 and 186 reach their
// panels, a command button's exit becomes the selection's next level, the viewing mode of
// code 186 ends as closed for good on a right click, and the removal puts the stand-in back.
#include <vector>

#include "data/records/Force.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "rules/core/SharedQueries.h"
#include "tests/details/forces/PanelWorld.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/details/forces/ForcePanelViews.h"

namespace {

class ForcePanelViewsTest : public detailstest::PanelWorld {
protected:
    explicit ForcePanelViewsTest(int32_t w = kW, int32_t h = kH) : PanelWorld(w, h) {}
    void SetUp() override {
        PanelWorld::SetUp();
        for (int f = 0; f < kForceCount; ++f)
            if (const CForce* force = FindForce(*db, f)) forces.push_back({force, 1, 0});
        for (uint32_t f = 0; f < 6; ++f) foreigners.push_back({db->GetForeignerForceElement().GetForeignerForce(f), 1, 0});
    }
    void TearDown() override {
        RemoveForcePanels();
        PanelWorld::TearDown();
    }
    // Where a point of the panel's client area lies on the display.
    VxPoint OnDisplay(VxPoint client) {
        struct Probe final : CDetailsInfoBase {
            int32_t GetPageCount() const override { return 1; }
            void FillRows() override {}
            std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override { return nullptr; }
        } p;
        p.Setup(DetailsCreateRecord(nullptr, 28));
        const VxRect dialog = p.DialogRect(), area = p.AreaRect();
        p.DestroyPanel();
        return {area.x + dialog.x + client.x, area.y + dialog.y + client.y};
    }
    ListDetailsArgs Args(ListSelectionContext& ctx, int32_t code, std::vector<ListItem>& rows, int32_t mode) {
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = code;
        a.rows = rows;
        a.row = 1;
        a.detailsMode = mode;
        return a;
    }

    // "都市" and "武将" of code 43's panel, clicked where the panel stands on a display
    // `height` high, lead to the cities' and the officers' lists.
    void CommandRowTakesClicks(int32_t height) {
        InstallForcePanels();
        for (int button : {1, 2}) {
            ListSelectionContext ctx;
            const VxPoint b = OnDisplay({44 + 70 * button + 32, 377 + 18});
            ASSERT_LT(b.y, height) << "the command row lies on the display";
            ClickIn(60, b.x, b.y);
            ResetModalState();
            OpenDetailsForCode(Args(ctx, 43, forces, 0));
            EXPECT_EQ(ctx.nextCode, button == 1 ? 28 : 78) << button;
        }
    }

    std::vector<ListItem> forces, foreigners;
};

TEST_F(ForcePanelViewsTest, TheForceAndForeignCodesReachTheirPanels) {
    InstallForcePanels();
    ASSERT_EQ(ForcePanelCodes().size(), 2u);
    // Code 43: "都市" (command button 1, at (114, 377)) leads to the force's cities.
    {
        ListSelectionContext ctx;
        const VxPoint b = OnDisplay({114 + 32, 377 + 18});
        ClickIn(60, b.x, b.y);
        ResetModalState();
        EXPECT_EQ(OpenDetailsForCode(Args(ctx, 43, forces, 0)), 1);
        ListDetailsOutcome out;
        out.exitChoice = 1;
        const ListExitAction want = DetailsExitAction(43, 0, out, false);
        EXPECT_EQ(ctx.pendingAction, want.action);
        EXPECT_EQ(ctx.nextCode, 28);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
    // Code 186 in its viewing mode has no decide button: a right click cancels, which
    // leaves the selection.
    {
        ListSelectionContext ctx;
        const VxPoint c = OnDisplay({600, 300});
        ClickIn(60, c.x, c.y, 0, platform::MouseButton::Right);
        ResetModalState();
        EXPECT_EQ(OpenDetailsForCode(Args(ctx, 186, foreigners, 1)), 1);
        EXPECT_EQ(ctx.pendingAction, 1);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
    // Removed, the codes close at once again, as the headless program keeps them.
    RemoveForcePanels();
    for (int32_t code : ForcePanelCodes()) {
        ListSelectionContext ctx;
        EXPECT_EQ(OpenDetailsForCode(Args(ctx, code, code == 43 ? forces : foreigners, 0)), 1);
        EXPECT_EQ(ctx.pendingAction, 8) << code;
    }
}

// The dialog sits in the dialog area at both ends of the display sizes, and its command row
// takes clicks there.
class ForcePanelViewsLargeTest : public ForcePanelViewsTest {
protected:
    ForcePanelViewsLargeTest() : ForcePanelViewsTest(1920, 1200) {}
};

TEST_F(ForcePanelViewsTest, AtTheSmallestSizeTheCommandRowTakesClicks) { CommandRowTakesClicks(kH); }

TEST_F(ForcePanelViewsLargeTest, AtTheLargestSizeTheCommandRowTakesClicks) { CommandRowTakesClicks(1200); }

}  // namespace
