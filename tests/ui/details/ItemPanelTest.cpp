// The item panel over the command world: the descriptions by id, the name line, the owner
// and the list switch.
#include <gtest/gtest.h>

#include <string>

#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/ItemDetails.h"

namespace {

using panelstest::PanelWorld;

// Opens the item panel over the test world and compares its texts and visibility with the records
// behind it. A test changes records first, then calls Open, which fills the shared row list, hands
// it to the panel and steps the harness; a click followed by Step moves to another row. The panel
// is given the address of the row list and a reference to the database, so it has to be destroyed
// before either of them changes or goes.
class ItemPanelTest : public PanelWorld {
protected:
    // The panel is null here if a test closed it itself. Otherwise it is closed first, while the
    // world it was opened over is still set up.
    void TearDown() override {
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        PanelWorld::TearDown();
    }
    CItem* Item(int id) { return db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    // Refills the shared row list. An id without a record is left out, so row and id agree only
    // for lists like 0, 1, 2 with no gap.
    std::vector<ListItem>& ItemItems(std::initializer_list<int> ids) {
        items.clear();
        for (int id : ids)
            if (CItem* i = Item(id)) items.push_back({i, 1, 0});
        return items;
    }
    // The item is an id and not a row: Open(250, {250, 260}) starts on row 0. An id outside the
    // list, such as 300, opens the panel with no item.
    CDetailsInfoItem& Open(int32_t item, std::initializer_list<int> ids = {0, 1, 2, 3, 4, 5}) {
        std::vector<ListItem>& list = ItemItems(ids);
        panel = std::make_unique<CDetailsInfoItem>(*db);
        panel->Setup(DetailsCreateRecord(nullptr, kItemScreenId));
        panel->SetItemList(list.data());
        panel->SetItemCount(static_cast<int32_t>(list.size()));
        panel->SetCurrentItem(item);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    std::string Caption(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kCaption); }

    std::unique_ptr<CDetailsInfoItem> panel;
};

TEST_F(ItemPanelTest, TheDescriptionComesFromTheBiographyRecordsOfTheUserMadeTreasures) {
    // Slots 0 and 49 are the two ends of the range: item 250 reads slot 0 and item 299 slot 49, so
    // the slot is the id less 250.
    for (int slot : {0, 49}) {
        CItemBiography* b = db->GetItemBiographyElement().GetItemBiography(static_cast<uint32_t>(slot));
        ASSERT_NE(b, nullptr);
        b->SetText(ItemBiographyField::text, slot == 0 ? "first made" : "last made");
    }
    // Slot 10 belongs to item 260 (250 + 10) and covers an id in range whose record is empty.
    if (CItemBiography* b = db->GetItemBiographyElement().GetItemBiography(10)) b->Clear();
    struct Case {
        int32_t item;
        const char* text;
    };
    // 249 lies in the help texts' messages and reads none; 260's record is empty.
    const Case cases[] = {{250, "first made"}, {299, "last made"}, {249, ""}, {260, ""}, {205, ""}};
    for (const Case& c : cases) EXPECT_EQ(ItemDescriptionText(*db, c.item), c.text) << c.item;
    // 300 is one past the last made treasure and -1 is below the first id; both give an empty
    // text.
    EXPECT_EQ(ItemDescriptionText(*db, 300), "");
    EXPECT_EQ(ItemDescriptionText(*db, -1), "");
    // Through the panel: a record's text, then one without text clears it.
    CDetailsInfoItem& p = Open(250, {250, 260});
    EXPECT_EQ(p.DescriptionText(), "first made");
    const VxRect l = p.ListView()->GetAbsoluteRect();
    // The point 16 + 32 = 48 below the list's top lies on row 1, here item 260.
    ClickIn(0, l.x + 40, l.y + 16 + 32);
    Step(3);
    EXPECT_EQ(p.ItemId(), 260);
    EXPECT_EQ(p.DescriptionText(), "");
}

TEST_F(ItemPanelTest, ATwelveByteNameIsFollowedByTheTwoBlanks) {
    CItem* item = Item(3);
    ASSERT_TRUE(item && item->IsValid());
    // The name takes up all 12 places, so no padding comes before the two blanks. The reading is
    // padded to 24: 3 letters and 21 blanks.
    item->SetText(ItemField::name, "ABCDEFGHIJKL");
    item->SetText(ItemField::reading, "abc");
    Open(3);
    EXPECT_EQ(Caption(kItemHeaderPanel), "ABCDEFGHIJKL  abc" + std::string(21, ' '));
    item->SetText(ItemField::name, "AB");
    // The panel stays open, and RefreshItem rebuilds the caption from the changed record. "AB"
    // gets 10 blanks to reach 12, so the reading starts at the same place as before.
    panel->RefreshItem();
    EXPECT_EQ(Caption(kItemHeaderPanel), "AB" + std::string(10, ' ') + "  abc" + std::string(21, ' '));
    // The expected value comes from the list column itself, so panel and list have to show the
    // same text.
    EXPECT_EQ(panel->Panels().At(1)->ItemText(CParamView2::kValue), std::string(GetItemColumn(2)->text(item)));
    EXPECT_EQ(Caption(kItemOwnerPanel), std::string(SJ("所有")));
}

TEST_F(ItemPanelTest, AnUnownedTreasureHidesTheOwnerOfTheOneBefore) {
    CItem* owned = Item(0);
    CItem* unowned = Item(1);
    ASSERT_TRUE(owned && unowned);
    owned->SetOwnerIdRaw(4);
    // Item 1 has no owner, while item 0 before it has person 4.
    unowned->SetOwnerIdRaw(-1);
    CDetailsInfoItem& p = Open(0);
    EXPECT_TRUE(p.OwnerShown());
    EXPECT_EQ(p.OwnerNameText(), std::string(GetPersonNameText(Person(4))));
    EXPECT_TRUE(p.Sprite(CDetailsInfoItem::kOwnerFace).IsVisible());
    EXPECT_TRUE(p.Text(CDetailsInfoItem::kOwnerName).IsVisible());
    const VxRect l = p.ListView()->GetAbsoluteRect();
    ClickIn(0, l.x + 40, l.y + 16 + 32);
    Step(3);
    EXPECT_EQ(p.ItemId(), 1);
    EXPECT_FALSE(p.OwnerShown());
    // Emptying the name is not enough: the face and the name control must be hidden too, or those
    // of person 4 would stay on screen.
    EXPECT_EQ(p.OwnerNameText(), "");
    EXPECT_FALSE(p.Sprite(CDetailsInfoItem::kOwnerFace).IsVisible());
    EXPECT_FALSE(p.Text(CDetailsInfoItem::kOwnerName).IsVisible());
}

TEST_F(ItemPanelTest, NoItemRefreshesNothingAndTheRunnerReturnsTheRow) {
    CDetailsInfoItem& p = Open(300);
    EXPECT_EQ(p.Item(), nullptr);
    EXPECT_EQ(Caption(kItemHeaderPanel), "");
    // This panel has to go before ItemItems refills the rows it was given.
    panel->DestroyPanel();
    panel.reset();
    std::vector<ListItem>& list = ItemItems({0, 1, 2});
    // The probe is set up but not opened. It only supplies the rectangles for the click, as the
    // runner creates its own panel out of the test's reach.
    CDetailsInfoItem probe(*db);
    probe.Setup(DetailsCreateRecord(nullptr, kItemScreenId));
    const VxRect dialog = probe.DialogRect(), area = probe.AreaRect();
    probe.DestroyPanel();
    // The click is arranged before the call because the runner returns only once its panel is
    // closed.
    ClickIn(60, area.x + dialog.x + 600, area.y + dialog.y + 200, 0, platform::MouseButton::Right);
    ResetModalState();
    // The 2 is the row to start on, and with no switch in between it comes back as the index.
    const DetailsPanelResult r = OpenItemDetails(nullptr, list, nullptr, 2, false, *db);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.action, kDetailsNoAction);
}

}  // namespace
