// The foreign force panel's unit cards and record reads: the troop-type icon cells, which
// units get a card, the treasure mark, the army's six cards, the command buttons, and the
// foreign tribe column getter.
#include "data/records/Army.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "lists/ListReferences.h"
#include "lists/columns/ForeignerColumns.h"
#include "tests/details/DetailsViewsWorld.h"
#include "ui/details/forces/ButaiView.h"
#include "ui/details/forces/ForeignerPanelRules.h"

namespace {

using detailstest::DetailsViewsWorld;
using detailstest::Shows;
using detailstest::TroopCellColour;

// Checks what lies behind the foreign force panel's cards, from plain lookups up to drawn pixels.
// The first two tests need no world. The fixture then makes officer 10 the leader of unit 10, with
// no treasure owned by a person, and puts a single card on the root view between Open and Close.
// Card tests change a record, refresh the card and read its state, or run a step and sample the
// display. The last tests call the army and button rules without a card.
TEST(TroopIcons, EachTroopTypesCell) {
    // Each cell from 0 to 17 occurs once, so two types that were swapped would show up. Type 6
    // takes cell 7, for instance, and type 7 takes cell 6.
    const int32_t want[18] = {0, 2, 1, 3, 4, 5, 7, 6, 10, 11, 8, 9, 15, 17, 14, 16, 13, 12};
    for (int32_t t = 0; t < 18; ++t) EXPECT_EQ(TroopIconCell(t), want[t]) << "type " << t;
    // Types outside 0-17, negative ones included, fall back to cell 0, which is also the cell of
    // type 0.
    for (int32_t t : {18, 40, 127, -1, -128}) EXPECT_EQ(TroopIconCell(t), 0) << "type " << t;
}

TEST(ForeignerColumns, TheGetterAnswersColumns0To24AndNothingElse) {
    for (int32_t c = 0; c < 25; ++c) {
        ASSERT_NE(GetForeignerColumn(c), nullptr) << c;
        // Compares addresses: the getter hands out the table's own entry, not a copy.
        EXPECT_EQ(GetForeignerColumn(c), &ForeignerListColumns()[static_cast<size_t>(c)]) << c;
    }
    for (int32_t c : {-1, 25, 127}) EXPECT_EQ(GetForeignerColumn(c), nullptr) << c;
}

class ForeignerCardsTest : public DetailsViewsWorld {
protected:
    ForeignerCardsTest() : words(ListReferenceScope::WithDatabase(db.get())) {
        // Officer 10 leads unit 10.
        leader = db->GetPersonElement().GetPerson(10);
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(leader && leader->IsValid());
        CButai* unit = db->GetButaiElement().GetButai(10);
        unit->Set(ButaiField::leaderId, 10);
        unit->Set(ButaiField::heikaId, 5);
        unit->Set(ButaiField::troops, 4321);
        ClearTreasures();
    }
    void ClearTreasures() {
        // Clears only the owning person, the field that the card's mark and the officer's treasure
        // count depend on in these tests.
        for (uint32_t i = 0; i < 300; ++i)
            if (CItem* item = db->GetItemElement().GetItem(i)) item->Set(ItemField::ownerPersonId, -1);
    }
    CItem* AnyTreasure() {
        for (uint32_t i = 0; i < 300; ++i)
            if (CItem* item = db->GetItemElement().GetItem(i); item && item->IsValid()) return item;
        return nullptr;
    }
    void Open() {
        // The card gets its database before it is created, and its sprites are attached before it
        // is first shown.
        card.SetDatabase(db.get());
        ASSERT_TRUE(card.Create(&heap, 10, &root, 200, 150));
        card.AttachSprites();
        card.Show(true);
    }
    void Close() {
        // Undoes Open in reverse. The card is a member of the fixture, so the root view has to let
        // go of it before it is released.
        card.DetachSprites();
        root.RemoveChild(&card);
        card.Release();
    }
    ListReferenceScope words;
    CPerson* leader = nullptr;
    CDetailInfoButaiView card;
};

TEST_F(ForeignerCardsTest, UnitsWithoutIdRecordOrLeaderGetNoCard) {
    EXPECT_NE(CardUnit(*db, 10), nullptr);
    for (int32_t id : {-1, 1500, 4095}) EXPECT_EQ(CardUnit(*db, id), nullptr) << id;
    // Unit 11 has a record, so here the missing leader alone denies it a card.
    db->GetButaiElement().GetButai(11)->Set(ButaiField::leaderId, -1);
    EXPECT_EQ(CardUnit(*db, 11), nullptr) << "no leader";
}

TEST_F(ForeignerCardsTest, TheCardShowsItsUnitsIconAndHidesForABadUnit) {
    Open();
    EXPECT_FALSE(card.ShowsUnit()) << "no unit yet";
    card.SetButai(10);
    EXPECT_TRUE(card.ShowsUnit());
    EXPECT_EQ(card.IconCell(), TroopIconCell(5));
    Step();
    // The card stands at (200, 150) and its icon at (8, 76) inside it. Ten pixels further in gives
    // the display point (218, 236). The step before it draws the card.
    EXPECT_TRUE(Shows(Pixel(200 + 8 + 10, 150 + 76 + 10), TroopCellColour(TroopIconCell(5))));
    // Types beyond 17 take the first cell.
    db->GetButaiElement().GetButai(10)->Set(ButaiField::heikaId, 17);
    // The unit id is unchanged, so Refresh is what makes the card read the new type. Type 17 has a
    // cell of its own, 12.
    card.Refresh();
    EXPECT_EQ(card.IconCell(), 12);
    card.SetButai(-1);
    EXPECT_FALSE(card.ShowsUnit());
    card.SetButai(1500);
    EXPECT_FALSE(card.ShowsUnit());
    Close();
}

TEST_F(ForeignerCardsTest, TheTreasureMarkShowsWhenTheLeaderOwnsATreasure) {
    Open();
    card.SetButai(10);
    EXPECT_FALSE(card.ShowsTreasureMark());
    CItem* item = AnyTreasure();
    ASSERT_TRUE(item);
    item->Set(ItemField::ownerPersonId, 10);
    EXPECT_EQ(OfficerTreasureCount(*db, 10), 1);
    card.Refresh();
    EXPECT_TRUE(card.ShowsTreasureMark());
    Step();
    // The mark lies at (43, 3) in the card, and the sample 25 and 9 pixels further in is the
    // display point (268, 162).
    EXPECT_TRUE(Shows(Pixel(200 + 43 + 25, 150 + 3 + 9), detailstest::ImageColour(kTreasureMarkImage)));
    item->Set(ItemField::ownerPersonId, -1);
    // No Refresh is called here: Show alone has to notice that the treasure is gone.
    card.Show(true);
    EXPECT_FALSE(card.ShowsTreasureMark()) << "showing refreshes the card";
    Close();
}

TEST_F(ForeignerCardsTest, TheArmyGivesSixCardsAndNoArmyNone) {
    // An army without a leader counts as not in the field, so this takes all six away.
    for (uint32_t a = 0; a < 6; ++a) db->GetForeignerGunzeiElement().GetForeignerGunzei(a)->SetLeader(-1);
    for (int32_t f = 0; f < 6; ++f)
        for (int32_t id : ForeignerCardUnits(*db, f)) EXPECT_EQ(id, -1) << "foreign force " << f << " has no army";
    // Foreign district 2's force takes the field with army 3 and seven units.
    const int32_t force = db->GetForeignerDistrictElement().GetForeignerDistrict(2)->Get(ForeignerDistrictField::force);
    ASSERT_GE(force, 0);
    CForeignerGunzei& army = *db->GetForeignerGunzeiElement().GetForeignerGunzei(3);
    army.SetLeader(10);
    army.SetForeignDistrict(2);
    // Slots 0-6 hold units 20-26 and the rest hold -1. Six cards take units 20-25, and unit 26
    // gets none.
    for (int k = 0; k < 10; ++k) army.Set(ForeignerGunzeiField::unitIds, k < 7 ? 20 + k : -1, k);
    const std::array<int32_t, kUnitCards> ids = ForeignerCardUnits(*db, force);
    for (int k = 0; k < kUnitCards; ++k) EXPECT_EQ(ids[static_cast<size_t>(k)], 20 + k) << "card " << k;
}

TEST_F(ForeignerCardsTest, TheTreasureButtonNeedsAServingOfficersTreasure) {
    const int32_t district = 0;
    const int32_t force = db->GetForeignerDistrictElement().GetForeignerDistrict(district)->Get(ForeignerDistrictField::force);
    CForeignerForce* tribe = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(force));
    ASSERT_TRUE(tribe);
    EXPECT_FALSE(ForeignerCommandButtons(*db, *tribe).treasures);
    // The officer belongs to the tribe through a district. The check two lines below confirms that
    // this leads to the expected force before the button is tested.
    leader->Set(PersonField::foreignDistrict, district);
    leader->Set(PersonField::status, 3);
    ASSERT_EQ(leader->GetForeignForceId(), force);
    CItem* item = AnyTreasure();
    item->Set(ItemField::ownerPersonId, 10);
    EXPECT_TRUE(ForeignerCommandButtons(*db, *tribe).treasures);
    // Only the status changes, from 3 to 1, while the treasure keeps its owner. The button goes
    // off because the owner has to be serving.
    leader->Set(PersonField::status, 1);
    EXPECT_FALSE(ForeignerCommandButtons(*db, *tribe).treasures) << "the owner does not serve";
    // The officers button does not depend on treasures: it follows the sum over the tribe's
    // districts.
    EXPECT_EQ(ForeignerCommandButtons(*db, *tribe).officers, tribe->SumDistrictValue() > 0);
}

}  // namespace
