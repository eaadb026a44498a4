// The force details panel through the headless input queue: what its pages show for a
// force allied with the player, the command buttons' enabling and exits, the "固有" view,
// the techniques variant, the composed page image during a slide only, and a panel
// opened without a force.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "lists/columns/ForceColumns.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/details/forces/PanelWorld.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/details/forces/ForcePanelRules.h"

namespace {

// Runs the real force panel with queued clicks and reads its state back through accessors. SetUp
// builds the list rows from the forces found in the database, and Open hands the panel its rows,
// database, force and variant before opening it, then runs two steps so that a test starts with a
// settled panel. Tests change records before Open, or call Refresh afterwards, and send clicks to
// widgets or to computed list rows. One panel exists at a time, and TearDown closes whichever is
// left while the world still runs.
class ForcePanelTest : public detailstest::PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        // Ids without a force get no row, so a row number can differ from the force id. Tests
        // therefore look rows up with IndexOf.
        for (int f = 0; f < kForceCount; ++f)
            if (const CForce* force = FindForce(*db, f)) items.push_back({force, 1, 0});
    }
    void TearDown() override {
        // Has to come before the base TearDown, because Close runs a further step of the world. A
        // test that never opened a panel has nothing to close.
        if (panel) Close();
        PanelWorld::TearDown();
    }
    CForce* Force(int id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    int IndexOf(int force) {
        for (size_t i = 0; i < items.size(); ++i)
            if (static_cast<const CForce*>(items[i].record)->GetId() == force) return static_cast<int>(i);
        // No row holds this force. Callers check for it before they work out a click position.
        return -1;
    }
    CDetailsInfoForce& Open(int32_t force, bool techniques = false) {
        panel = std::make_unique<CDetailsInfoForce>();
        panel->Setup(DetailsCreateRecord(nullptr, kForceScreenId));
        // The panel gets a bare pointer and a separate count, so both must come from the same
        // vector, which stays unchanged after SetUp.
        panel->SetItemList(items.data());
        panel->SetItemCount(static_cast<int32_t>(items.size()));
        panel->SetDatabase(db.get());
        panel->SetCurrentForce(force);
        // The techniques variant is this same panel, started on page 1 with its command buttons
        // hidden. Both are set before Open, since the widgets are checked right after it.
        if (techniques) {
            panel->SetCurrentPage(1);
            panel->SetHideCommandButtons(true);
        }
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    void Close() {
        // The panel is taken down before the object is freed, and the step afterwards runs the
        // world once without it.
        panel->DestroyPanel();
        panel.reset();
        Step();
    }

    std::vector<ListItem> items;
    std::unique_ptr<CDetailsInfoForce> panel;
};

TEST_F(ForcePanelTest, AnAllyOfThePlayerShowsItsRelationNameLineAndColour) {
    CForce& ally = *Force(1);
    // The months go into slot 2, the player's force, from which the panel reads its relation
    // texts.
    ally.Set(ForceField::allianceMonths, 7, 2);
    CDetailsInfoForce& p = Open(1);
    ASSERT_EQ(p.Force(), &ally);
    EXPECT_EQ(p.RelationTexts()[0], "\x93\xAF\x96\xBF");
    EXPECT_EQ(p.RelationTexts()[1], "\x8A\xFA\x8A\xD4 7");
    // Columns 0 and 47 fill the 8-byte and the 24-byte field of the name line. The expected text
    // is built from the same columns, so the test does not depend on the names in the data.
    EXPECT_EQ(p.NameLine(), ForceNameLine(ColumnText(GetForceColumn(0), &ally), ColumnText(GetForceColumn(47), &ally)));
    EXPECT_EQ(p.ColourMultiplier(), GetForceColorTint(ally.Get(ForceField::colour), kShadeMain));
    EXPECT_EQ(p.ImageSprite(2).Colour(), p.ColourMultiplier());
    // The basic page shows, the technique page does not.
    EXPECT_TRUE(p.BasicPanel(1)->IsShown());
    EXPECT_FALSE(p.TechniquePanel(1)->IsShown());
    EXPECT_FALSE(p.TechniqueView(0)->IsShown());
    EXPECT_TRUE(p.Minimap()->IsShown());
    // A click on a panel changes nothing.
    ClickView(p.BasicPanel(0));
    EXPECT_EQ(p.Force(), &ally);
    // The widgets' ids: the technique page's panels have ids of their own.
    for (int i = 0; i < kForceBasicPanels; ++i) EXPECT_EQ(p.BasicPanel(i)->Id(), p.IdBase() + i + 1) << i;
    // Basic panels count from IdBase() + 1, technique panels from IdBase() + 0x1400 and technique
    // views from IdBase() + 0x1300. The wide gaps keep the groups from sharing an id.
    for (int i = 0; i < kForceTechniquePanels; ++i) EXPECT_EQ(p.TechniquePanel(i)->Id(), p.IdBase() + 0x1400 + i) << i;
    for (int i = 0; i < kForceTechniqueViews; ++i) EXPECT_EQ(p.TechniqueView(i)->Id(), p.IdBase() + 0x1300 + i) << i;
    EXPECT_EQ(p.Minimap()->Id(), p.IdBase() + 33);
}

TEST_F(ForcePanelTest, TheCommandButtonsFollowTheForceAndEndThePanel) {
    CForce& f = *Force(1);
    CPerson& ruler = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(f.Get(ForceField::ruler)));
    // Rank and treasures are cleared before Open, so the buttons' first state is known whatever
    // the data held.
    ruler.Set(PersonField::courtRank, -1);
    for (uint32_t i = 0; i < 300; ++i)
        if (CItem* item = db->GetItemElement().GetItem(i)) {
            item->Set(ItemField::ownerPersonId, -1);
            item->Set(ItemField::ownerForceId, -1);
        }
    CDetailsInfoForce& p = Open(1);
    // Compared with the district count instead of a fixed value, because the world's data decides
    // how many districts force 1 has.
    EXPECT_EQ(p.CommandButton(0)->IsEnabled(), f.GetDistrictCount() > 1) << "軍団";
    EXPECT_TRUE(p.CommandButton(1)->IsEnabled()) << "都市";
    EXPECT_TRUE(p.CommandButton(2)->IsEnabled()) << "武将";
    EXPECT_FALSE(p.CommandButton(3)->IsEnabled()) << "官爵 without a court rank";
    EXPECT_FALSE(p.CommandButton(4)->IsEnabled()) << "名品 without a treasure";
    EXPECT_EQ(p.ExitAction(), kDetailsNoAction);
    // The exit action is the number of the button pressed. Until then it reads kDetailsNoAction,
    // which tells a running panel from one that was left by a command.
    ClickView(p.CommandButton(1));
    EXPECT_EQ(p.ExitAction(), 1) << "都市 ends the panel with exit action 1";
}

TEST_F(ForcePanelTest, ARowClickSwitchesTheForceAndTheMinimapFollows) {
    CDetailsInfoForce& p = Open(1);
    const int row = IndexOf(3);
    ASSERT_GE(row, 0);
    const int32_t top = p.ListView()->TopLine();
    // The click position is worked out from the first visible line, so the row must lie within the
    // ten lines from there or the click would miss it.
    ASSERT_GE(row, top);
    ASSERT_LT(row, top + 10) << "the row is on the list's first screen";
    const VxRect list = p.ListView()->GetAbsoluteRect();
    ClickIn(0, list.x + 20, list.y + (row - top) * 32 + 10);
    Step(2);
    EXPECT_EQ(p.ForceId(), 3);
    EXPECT_EQ(p.GetCurrentIndex(), row);
    EXPECT_EQ(p.ColourMultiplier(), GetForceColorTint(Force(3)->Get(ForceField::colour), kShadeMain));
    // A row whose record reads id 127 keeps the force shown.
    const int other = IndexOf(4);
    ASSERT_GE(other, top);
    ASSERT_LT(other, top + 10);
    // Setting the low seven bits makes the id read 127 and leaves the eighth bit alone. The row
    // was looked up beforehand, because IndexOf compares ids and would no longer find force 4.
    Force(4)->Record()[0] |= 0x7F;  // the 7-bit id field as a damaged record may hold it
    ASSERT_EQ(Force(4)->GetId(), 127);
    ClickIn(0, list.x + 20, list.y + (other - top) * 32 + 10);
    Step(2);
    EXPECT_EQ(p.ForceId(), 3);
    // The index stays as well, so the highlighted row and the force shown still agree after a
    // refused click.
    EXPECT_EQ(p.GetCurrentIndex(), row);
}

TEST_F(ForcePanelTest, TheUniqueViewTakesTheFirstHeldOfTheLastFiveTechniques) {
    CForce& f = *Force(1);
    // All five candidates are cleared before Open, so view 17, the one for the unique technique,
    // starts empty.
    for (int t = 17; t <= 21; ++t)
        f.Set(ForceField::techLimits, 0, db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(t))->Get(TechnologyField::id));
    CDetailsInfoForce& p = Open(1, true);
    EXPECT_EQ(p.TechniqueView(17)->Technique(), nullptr);
    EXPECT_FALSE(p.TechniqueView(17)->IsShown()) << "an empty view";
    // An ordinary technique view is still shown, so only the empty unique view is hidden.
    EXPECT_TRUE(p.TechniqueView(3)->IsShown());
    f.Set(ForceField::techLimits, 1, db->GetTechnologyElement().GetTechnology(19)->Get(TechnologyField::id));
    // The limit was changed while the panel is open. Refresh chooses the technique again and
    // brings the hidden view back.
    p.Refresh();
    EXPECT_EQ(p.TechniqueView(17)->Technique(), db->GetTechnologyElement().GetTechnology(19));
    EXPECT_TRUE(p.TechniqueView(17)->IsShown());
}

TEST_F(ForcePanelTest, TheTechniquesVariantHasNoCommandButtonsAndNoFirstStandardButton) {
    CDetailsInfoForce& p = Open(1, true);
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(p.StandardButton(CVexorDialog::kDecide), nullptr);
    ASSERT_NE(p.StandardButton(CVexorDialog::kCancel), nullptr);
    for (int i = 0; i < kDetailsCommandButtons; ++i) {
        // Command buttons still exist here but are disabled and hidden, unlike the decide button,
        // which is not created and reads as null.
        ASSERT_TRUE(p.CommandButton(i));
        EXPECT_FALSE(p.CommandButton(i)->IsEnabled()) << i;
        EXPECT_FALSE(p.CommandButton(i)->IsShown()) << i;
    }
    EXPECT_TRUE(p.TechniquePanel(1)->IsShown());
    EXPECT_FALSE(p.BasicPanel(1)->IsShown());
}

TEST_F(ForcePanelTest, ThePagesSlideAsAComposedImageAndTheRealWidgetsComeBackAtTheEnd) {
    CDetailsInfoForce& p = Open(1);
    EXPECT_EQ(p.Compositions(), 0);
    EXPECT_FALSE(p.PageSprite().IsVisible()) << "no composed image before a slide";
    ClickView(p.Tab(1));
    EXPECT_TRUE(p.Sliding());
    // The count rises once per slide, when the slide begins. The checks below use it to show that
    // neither a refused tab nor the end of the slide composes again.
    EXPECT_EQ(p.Compositions(), 1);
    EXPECT_TRUE(p.PageSprite().IsVisible());
    EXPECT_FALSE(p.BasicPanel(1)->IsShown()) << "the widgets are hidden while the page slides";
    EXPECT_FALSE(p.TechniquePanel(1)->IsShown());
    // A tab during the slide does nothing.
    ClickView(p.Tab(0));
    EXPECT_TRUE(p.Sliding());
    // The page number changes when the slide starts, not when it ends, so it already reads 1 here.
    // The refused click on tab 0 leaves it there.
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(p.Compositions(), 1);
    // Thirty steps are enough for the slide to finish.
    Step(30);
    EXPECT_FALSE(p.Sliding());
    EXPECT_FALSE(p.PageSprite().IsVisible());
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_TRUE(p.TechniquePanel(1)->IsShown());
    EXPECT_TRUE(p.TechniqueView(0)->IsShown());
    EXPECT_FALSE(p.BasicPanel(1)->IsShown());
    EXPECT_FALSE(p.Minimap()->IsShown());
    EXPECT_EQ(p.Compositions(), 1) << "the end of the slide composes nothing";
}

TEST_F(ForcePanelTest, APanelWithoutAForceStillEndsAndTakesAForceFromTheList) {
    // With -1 there is no force, yet the panel opens and its list still works.
    CDetailsInfoForce& p = Open(-1);
    EXPECT_EQ(p.Force(), nullptr);
    for (int i = 0; i < kDetailsCommandButtons; ++i) EXPECT_FALSE(p.CommandButton(i)->IsEnabled()) << i;
    const VxRect list = p.ListView()->GetAbsoluteRect();
    const int32_t top = p.ListView()->TopLine();
    // Aims at the third visible line: 2 * 32 + 10 = 74 pixels below the list's top edge.
    ClickIn(0, list.x + 20, list.y + 2 * 32 + 10);
    Step(2);
    ASSERT_NE(p.Force(), nullptr);
    // Compares record pointers, so the force shown must be the very record of the clicked row,
    // counted from the top line.
    EXPECT_EQ(p.Force(), items[static_cast<size_t>(top + 2)].record);
    EXPECT_TRUE(p.CommandButton(1)->IsEnabled());
}

}  // namespace
