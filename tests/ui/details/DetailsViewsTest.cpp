// The panels as the list selection's details views: each installed code reaches its
// panel (a command button's exit becomes the selection's next level), and the removal
// puts the stand-in back.
#include <gtest/gtest.h>

#include "data/records/City.h"
#include "data/records/Item.h"
#include "data/records/NetRecords.h"
#include <algorithm>
#include "lists/columns/ResultColumns.h"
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
    std::vector<ListItem>& PersonItems() {
        items.clear();
        for (int i = 0; i < 40; ++i)
            if (CPerson* p = Person(i); p && p->IsValid()) items.push_back({p, 1, 0});
        return items;
    }
    std::vector<ListItem>& Rows(int32_t code) {
        if (code == 28) return CityItems();
        if (code == 35) return DistrictItems();
        if (code == 82) {
            // The city totals of the player's first district, as the results list shows them.
            items.clear();
            const int32_t n = BuildDistrictResultTotals(*db, City(0)->Get(CityField::district));
            for (int32_t i = 0; i < n; ++i)
                items.push_back({const_cast<DistrictResultTotals*>(&DistrictResultTotalsTable()[static_cast<size_t>(i)]), 1, 0});
            return items;
        }
        if (code == 76) {
            // Two owned cards of master card 0.
            std::vector<uint8_t> owned(2 * 24, 0);
            db->GetNetUserCardElement().Fill(owned.data(), 2);
            items.clear();
            for (uint32_t i = 0; i < 2; ++i) items.push_back({db->GetNetUserCardElement().GetNetUserCard(i), 1, 0});
            return items;
        }
        if (code == 61) {
            items.clear();
            for (uint32_t i = 0; i < 10; ++i)
                if (CItem* item = db->GetItemElement().GetItem(i); item && item->IsValid()) items.push_back({item, 1, 0});
            return items;
        }
        return PersonItems();
    }
};

TEST_F(DetailsViewsTest, EachInstalledCodeReachesItsPanelAndItsExitLeadsOn) {
    struct Case {
        int32_t code;
        int button;
        int32_t exit;
    };
    // ---- the codes of the city, district and officer panels ----
    const Case cases[] = {{28, 2, 2}, {35, 1, 1}, {78, 0, 4}};
    // The first officer owns a treasure, so that "名品" is enabled.
    if (CItem* item = db->GetItemElement().GetItem(0)) item->SetOwnerIdRaw(static_cast<const CPerson*>(PersonItems()[0].record)->GetId());
    InstallDetailsPanels();
    // The item (61), result (82) and online card (76) panels have no exits: they are opened
    // below and closed by a right click.
    ASSERT_EQ(DetailsPanelCodes().size(), std::size(cases) + 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<ListItem>& rows = Rows(c.code);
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
        out.exitChoice = c.exit;
        const ListExitAction want = DetailsExitAction(c.code, 0, out, false);
        ASSERT_EQ(want.action, 2) << "the exit names a related list";
        EXPECT_EQ(ctx.pendingAction, 2);
        EXPECT_EQ(ctx.nextCode, want.nextCode);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
    for (int32_t code : {61, 82, 76}) {
        SCOPED_TRACE(code);
        std::vector<ListItem>& rows = Rows(code);
        ASSERT_FALSE(rows.empty());
        ListSelectionContext ctx;
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = code;
        a.rows = rows;
        ClickIn(60, 600, 300, 0, platform::MouseButton::Right);
        ResetModalState();
        EXPECT_EQ(OpenDetailsForCode(a), 0);
        ListDetailsOutcome out;
        EXPECT_EQ(ctx.pendingAction, DetailsExitAction(code, 0, out, false).action);
        EXPECT_EQ(display_.ModalView(), nullptr) << "the panel closed";
    }
    // Removed, the codes close at once again, as the headless program keeps them.
    RemoveDetailsPanels();
    for (const Case& c : cases) {
        std::vector<ListItem>& rows = Rows(c.code);
        ListSelectionContext ctx;
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = c.code;
        a.rows = rows;
        EXPECT_EQ(OpenDetailsForCode(a), 0);
        EXPECT_EQ(ctx.pendingAction, 8) << c.code;
    }
}

// Every code of the list selection's panel table reaches a runner once the panels are
// installed (the force panels, 43 and 186, by their own install in the program).
TEST_F(DetailsViewsTest, EveryPanelCodeButTheForcePanelsIsInstalledHere) {
    constexpr int32_t kPanelTable[] = {43, 35, 28, 78, 61, 186, 76, 82};
    constexpr int32_t kForcePanels[] = {43, 186};
    InstallDetailsPanels();
    for (int32_t code : kPanelTable) {
        const bool force = std::find(std::begin(kForcePanels), std::end(kForcePanels), code) != std::end(kForcePanels);
        const auto codes = DetailsPanelCodes();
        EXPECT_NE(std::find(codes.begin(), codes.end(), code) != codes.end(), force) << code;
        if (force) continue;
        // The registered runner is the install's: putting it back answers it.
        IListDetailsRunner* mine = RegisterDetailsRunner(code, nullptr);
        EXPECT_NE(mine, nullptr) << code;
        RegisterDetailsRunner(code, mine);
    }
}

}  // namespace
