// The foreign force details panel through the headless input queue: six unit cards from
// its army, no cards without an army, the viewing mode without the first standard button,
// the two exits, row clicks (and rows that name no foreign force), the name line, the
// colour and the foreign-tribe minimap.
#include <memory>
#include <vector>

#include "data/records/Army.h"
#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "lists/columns/ForeignerColumns.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/details/forces/PanelWorld.h"
#include "ui/details/forces/DetailsInfoForeignerForce.h"
#include "ui/details/forces/ForcePanelRules.h"

namespace {

// Runs the real foreign force panel with queued clicks, with one list row for each of six foreign
// forces. SetUp takes every army out of the field, so cards appear only after a test calls
// FieldArmy. Open passes the rows, database, mode and force to a new panel before opening it and
// then runs two steps. Tests read cards, buttons and the current force back from the panel, and a
// test that needs a second panel destroys the first itself.
class ForeignerPanelTest : public detailstest::PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        // The rows are added in id order with none left out, so here a row number equals the force
        // id and no lookup is needed.
        for (uint32_t f = 0; f < 6; ++f) items.push_back({db->GetForeignerForceElement().GetForeignerForce(f), 1, 0});
        for (uint32_t a = 0; a < 6; ++a) db->GetForeignerGunzeiElement().GetForeignerGunzei(a)->SetLeader(-1);
    }
    void TearDown() override {
        // The panel may already be gone, since some tests destroy it themselves. One that is left
        // must be taken down before the world is.
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        PanelWorld::TearDown();
    }
    // Foreign force `force` takes the field with an army of `units` led units (officers
    // 100 + k lead units 100 + k).
    void FieldArmy(int32_t force, int units) {
        int32_t district = -1;
        // An army is tied to a district, not to a force, so this finds the first district of the
        // force and stops there.
        for (uint32_t d = 0; d < 6 && district < 0; ++d)
            if (db->GetForeignerDistrictElement().GetForeignerDistrict(d)->Get(ForeignerDistrictField::force) == force)
                district = static_cast<int32_t>(d);
        // A failed ASSERT leaves only this helper, and the calling test goes on without an army.
        ASSERT_GE(district, 0);
        CForeignerGunzei& army = *db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
        army.SetLeader(100);
        army.SetForeignDistrict(district);
        // All ten slots are written, so no older unit remains behind the requested ones. With 3
        // units, slots 0-2 hold 100-102 and the other seven hold -1.
        for (int k = 0; k < 10; ++k) {
            const int32_t id = 100 + k;
            army.Set(ForeignerGunzeiField::unitIds, k < units ? id : -1, k);
            CButai* unit = db->GetButaiElement().GetButai(static_cast<uint32_t>(id));
            unit->Set(ButaiField::leaderId, id);
            // Each unit gets a different type, so a card that showed the wrong unit would also
            // show the wrong icon.
            unit->Set(ButaiField::heikaId, k + 1);
            unit->Set(ButaiField::troops, 1000 + k);
        }
    }
    CDetailsInfoForeignerForce& Open(int32_t force, bool viewing = false) {
        panel = std::make_unique<CDetailsInfoForeignerForce>();
        panel->Setup(DetailsCreateRecord(nullptr, kForeignerScreenId));
        panel->SetItemList(items.data());
        panel->SetItemCount(static_cast<int32_t>(items.size()));
        panel->SetDatabase(db.get());
        // The mode is set before Open, because it decides whether the decide button is created.
        panel->SetNoFirstButton(viewing);
        panel->SetCurrentForeignerForce(force);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    // Counts the cards that show a unit. The six card objects exist even when they are hidden.
    int ShownCards() {
        int n = 0;
        for (int k = 0; k < kUnitCards; ++k) n += panel->Card(k)->ShowsUnit() ? 1 : 0;
        return n;
    }

    std::vector<ListItem> items;
    std::unique_ptr<CDetailsInfoForeignerForce> panel;
};

TEST_F(ForeignerPanelTest, AnArmyOfSevenUnitsShowsSixCards) {
    FieldArmy(1, 7);
    CDetailsInfoForeignerForce& p = Open(1);
    EXPECT_EQ(ShownCards(), 6);
    // Units 100-105 fill the cards in slot order, and the seventh, 106, has no card. Card 2, for
    // example, shows unit 102 with the icon of type 3.
    for (int k = 0; k < kUnitCards; ++k) {
        EXPECT_EQ(p.Card(k)->UnitId(), 100 + k) << k;
        EXPECT_EQ(p.Card(k)->IconCell(), TroopIconCell(k + 1)) << k;
    }
    const CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(1);
    EXPECT_EQ(p.NameLine(), ForceNameLine(ColumnText(GetForeignerColumn(0), f), ColumnText(GetForeignerColumn(1), f)));
    EXPECT_EQ(p.ImageSprite(3).Colour(), GetForceColorTint(f->Get(ForceField::colour), kShadeMain));
    EXPECT_TRUE(p.Minimap()->IsForeignMode());
}

TEST_F(ForeignerPanelTest, NoArmyNoCardsAndAShortArmyOnlyItsLedUnits) {
    CDetailsInfoForeignerForce& p = Open(1);
    EXPECT_EQ(ShownCards(), 0) << "no army";
    p.DestroyPanel();
    // This frees the object that p refers to, so the rest of the test goes through panel.
    panel.reset();
    // Has to come before the leader is removed, because it gives every unit it writes a leader.
    FieldArmy(1, 3);
    // Unit 101 has no leader: its card hides.
    db->GetButaiElement().GetButai(101)->Set(ButaiField::leaderId, -1);
    Open(1);
    EXPECT_EQ(ShownCards(), 2);
    EXPECT_TRUE(panel->Card(0)->ShowsUnit());
    // The gap stays where it is: card 1 is hidden and unit 102 remains on card 2 instead of moving
    // up.
    EXPECT_FALSE(panel->Card(1)->ShowsUnit());
    EXPECT_TRUE(panel->Card(2)->ShowsUnit());
}

TEST_F(ForeignerPanelTest, TheViewingModeHasNoFirstStandardButton) {
    Open(1, true);
    EXPECT_EQ(panel->StandardButton(CVexorDialog::kDecide), nullptr);
    EXPECT_NE(panel->StandardButton(CVexorDialog::kCancel), nullptr);
    // The first panel is destroyed so that a second one can be opened in the other mode.
    panel->DestroyPanel();
    panel.reset();
    Open(1, false);
    EXPECT_NE(panel->StandardButton(CVexorDialog::kDecide), nullptr) << "otherwise as the district panel";
}

TEST_F(ForeignerPanelTest, TheTwoButtonsEndWithActionsTwoAndFour) {
    CDetailsInfoForeignerForce& p = Open(1);
    // Numbers 0, 1 and 3 have no button and read as null. The two that exist keep their numbers, 2
    // and 4, which are also their exit actions.
    EXPECT_EQ(p.CommandButton(0), nullptr);
    EXPECT_EQ(p.CommandButton(1), nullptr);
    EXPECT_EQ(p.CommandButton(3), nullptr);
    ASSERT_NE(p.CommandButton(2), nullptr);
    ASSERT_NE(p.CommandButton(4), nullptr);
    // The two stand 70 pixels apart, with no space kept for the missing number 3.
    EXPECT_EQ(p.CommandButton(4)->GetAbsoluteRect().x - p.CommandButton(2)->GetAbsoluteRect().x, 70);
    // Enabled by hand, so that the click does not depend on what the tribe's records allow.
    p.CommandButton(2)->SetEnabled(true);
    ClickView(p.CommandButton(2));
    EXPECT_EQ(p.ExitAction(), 2);
}

TEST_F(ForeignerPanelTest, ARowClickMovesToItsForeignForce) {
    CDetailsInfoForeignerForce& p = Open(1);
    const VxRect list = p.ListView()->GetAbsoluteRect();
    const int32_t top = p.ListView()->TopLine();
    ClickIn(0, list.x + 20, list.y + (3 - top) * 32 + 10);
    Step(2);
    EXPECT_EQ(p.ForeignerForceId(), 3);
    EXPECT_EQ(p.GetCurrentIndex(), 3);
    // A row whose record reads id 127 is ignored.
    db->GetForeignerForceElement().GetForeignerForce(4)->Record()[0] |= 0x7F;
    ClickIn(0, list.x + 20, list.y + (4 - top) * 32 + 10);
    Step(2);
    // The refused click leaves both the force and the row at 3, so list and panel still agree.
    EXPECT_EQ(p.ForeignerForceId(), 3);
    EXPECT_EQ(p.GetCurrentIndex(), 3);
}

}  // namespace
