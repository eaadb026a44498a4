// The panels as the list selection's details views: each installed code reaches its
// panel (a command button's exit becomes the selection's next level), and the removal
// puts the stand-in back.
#include <gtest/gtest.h>

#include "data/records/City.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/details/DetailsPanelViews.h"
#include "ui/details/PanelWidgets.h"

namespace {

using panelstest::PanelWorld;

class DetailsViewsTest : public PanelWorld {
protected:
    void TearDown() override {
        RemoveDetailsPanels();
        PanelWorld::TearDown();
    }
    // A click on command button `position` once the panel is up.
    void ClickCommandSoon(int position) {
        DialogCreateRecord r = DetailsCreateRecord(nullptr, 30);
        struct Probe final : CDetailsInfoBase {
            int32_t GetPageCount() const override { return 1; }
            void FillRows() override {}
            std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override { return nullptr; }
        } p;
        p.Setup(r);
        const VxRect dialog = p.DialogRect(), area = p.AreaRect();
        p.DestroyPanel();
        const VxRect b = DetailsCommandRect(position);
        ClickIn(60, area.x + dialog.x + b.x + b.w / 2, area.y + dialog.y + b.y + b.h / 2);
    }
};

TEST_F(DetailsViewsTest, EachInstalledCodeReachesItsPanelAndItsExitLeadsOn) {
    struct Case {
        int32_t code;
        int button;
    };
    // ---- the codes of the city and district panels ----
    const Case cases[] = {{28, 2}, {35, 1}};
    InstallDetailsPanels();
    ASSERT_EQ(DetailsPanelCodes().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<ListItem>& rows = c.code == 28 ? CityItems() : DistrictItems();
        ASSERT_FALSE(rows.empty());
        ListSelectionContext ctx;
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = c.code;
        a.rows = rows;
        a.row = 0;
        ClickCommandSoon(c.button);
        ResetModalState();
        EXPECT_EQ(OpenDetailsForCode(a), 0);
        ListDetailsOutcome out;
        out.exitChoice = c.button;
        const ListExitAction want = DetailsExitAction(c.code, 0, out, false);
        ASSERT_EQ(want.action, 2) << "the exit names a related list";
        EXPECT_EQ(ctx.pendingAction, 2);
        EXPECT_EQ(ctx.nextCode, want.nextCode);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
    // Removed, the codes close at once again, as the headless program keeps them.
    RemoveDetailsPanels();
    for (const Case& c : cases) {
        std::vector<ListItem>& rows = c.code == 28 ? CityItems() : DistrictItems();
        ListSelectionContext ctx;
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = c.code;
        a.rows = rows;
        EXPECT_EQ(OpenDetailsForCode(a), 0);
        EXPECT_EQ(ctx.pendingAction, 8) << c.code;
    }
}

}  // namespace
