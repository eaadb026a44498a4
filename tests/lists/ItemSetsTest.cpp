// The treasure, facility, facility-kind and kingdom-title sets over the command world:
// owning sides through an officer, a tribe or the treasure's own force, negative effect
// amounts, empty plots, build costs with and without the construction window's force,
// the later-first orders, negative kinship numbers and the negotiation prospects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/text/Collation.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ItemColumns.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// The accessors have to be public: the tests form pointers such as &ItemSets::House, and C++ does
// not let the derived test classes do that through the base name for protected members.
class ItemSets : public ListsWorld {
public:
    void SetUp() override { Build(CommandWorldOptions()); }
    CItem& Item(int id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    CHouse& House(int id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    CHouseDesign& Design(int id) { return *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id)); }
    CKingdom& Title(int id) { return *db->GetKingdomElement().GetKingdom(static_cast<uint32_t>(id)); }
    template <class R>
    std::vector<ListItem> Rows(R& (ItemSets::*at)(int), int count) {
        // Calls the given accessor for the ids 0 to count - 1 and stores the record addresses, so
        // row i is record i. Nothing is filtered, and empty records are included.
        std::vector<ListItem> rows;
        for (int i = 0; i < count; ++i) rows.push_back({&(this->*at)(i)});
        return rows;
    }
};

TEST_F(ItemSets, TheOwningSideFollowsTheOwnerThenTheTribeThenTheTreasuresForce) {
    // An officer of a foreign tribe, serving no force.
    int32_t tribal = -1;
    // Takes the first valid officer who serves no force but belongs to a tribe. Both conditions
    // matter: an officer with a force would name that side, and the tribe would not be tested.
    for (int32_t p = 0; p < kPersonCount && tribal < 0; ++p)
        if (Person(p).IsValid() && Person(p).GetForceId() < 0 && Person(p).GetForeignForceId() >= 0) tribal = p;
    ASSERT_GE(tribal, 0);
    CItem& item = Item(10);
    item.SetOwnerIdRaw(tribal);
    CForeignerForce& tribe = *db->GetForeignerForceElement().GetForeignerForce(
        static_cast<uint32_t>(Person(tribal).GetForeignForceId()));
    const std::string kingdom(tribe.GetKingdomName(*db));
    ASSERT_FALSE(kingdom.empty());
    // The side is the tribe's kingdom name with the tribe force's id as key, while the owner
    // column shows the officer himself.
    EXPECT_EQ(CellOf(GetItemColumn(2), &item), (Cell{kingdom, tribe.GetId()}));
    EXPECT_EQ(CellOf(GetItemColumn(3), &item), (Cell{columns::FullName(&Person(tribal)), tribal}));
    // No owner but a force of its own.
    const CForce& force = *static_cast<const CForce*>(ForceRows()[2].record);
    // The owner is removed first, because an owner who has a side goes before the treasure's own
    // force.
    item.SetOwnerIdRaw(-1);
    item.SetOwnerForceId(force.GetId());
    EXPECT_EQ(CellOf(GetItemColumn(2), &item), (Cell{GetForceNameText(&force), force.GetId()}));
    EXPECT_EQ(CellOf(GetItemColumn(3), &item), (Cell{"", -1}));
    // An owner that is no officer: the treasure's force still names the side.
    item.SetOwnerIdRaw(1499);
    // The treasure still points to 1499, but that record is no longer an officer. The side must
    // fall through to the treasure's force and the owner's name must be empty.
    Person(1499).Set(PersonField::status, static_cast<int32_t>(PersonStatus::None));
    EXPECT_EQ(CellOf(GetItemColumn(2), &item).key, force.GetId());
    EXPECT_STREQ(GetItemOwnerNameText(&item), "");
}

TEST_F(ItemSets, ANegativeEffectAmountShowsTheEffectsName) {
    CItem& item = Item(20);
    item.Set(ItemField::effectKind, 1);
    item.Set(ItemField::effectValue, 7);
    // The key combines kind and amount: for kind 1 and amount 7 it is 256 + 255 - 7 = 504. The
    // amount is subtracted, so among treasures of this kind a stronger effect has a smaller key.
    EXPECT_EQ(CellOf(GetItemColumn(7), &item), (Cell{std::string(FormatItemEffect(1, 7)), 256 + 255 - 7}));
    EXPECT_EQ(CellOf(GetItemColumn(10), &item), (Cell{"7", 7}));
    item.Set(ItemField::effectValue, -1);
    // Makes sure that the field can hold a negative number; if it read back as a large positive
    // one, the checks below would test something else.
    ASSERT_EQ(item.Get(ItemField::effectValue), -1);
    EXPECT_EQ(CellOf(GetItemColumn(7), &item).text, SJ("武力上昇"));
    // The amount column treats the negative amount as missing, whereas the kind column is
    // unaffected and keeps its name and the key 1.
    EXPECT_EQ(CellOf(GetItemColumn(10), &item), (Cell{"", -1}));
    EXPECT_EQ(CellOf(GetItemColumn(9), &item), (Cell{SJ("武力上昇"), 1}));
}

TEST_F(ItemSets, NegotiationColumnsShowNothingOutsideTheItemDialog) {
    CItem& item = Item(3);
    // Without a negotiation scope there is no impression to show, so both columns are empty for
    // any treasure, not zero.
    EXPECT_EQ(CellOf(GetItemColumn(12), &item), (Cell{"", -1}));
    EXPECT_EQ(CellOf(GetItemColumn(13), &item), (Cell{"", -1}));
    ItemNegotiationContext n;
    n.impression = 42;
    n.ownForce = static_cast<const CForce*>(ForceRows()[0].record)->GetId();
    n.partnerForce = 39;  // no such force
    n.officer = Force(n.ownForce).Get(ForceField::ruler);
    ASSERT_FALSE(Force(39).IsValid());
    {
        const ListReferenceScope scope(ListReferenceScope::WithNegotiation(n));
        // The impression 42 is known but the partner is not, so the text ends in a dash and the
        // key stays -1.
        EXPECT_EQ(CellOf(GetItemColumn(12), &item), (Cell{std::string(CRingStringBuffer::Format(SJ("%d→－"), 42)), -1}));
        EXPECT_EQ(CellOf(GetItemColumn(13), &item), (Cell{SJ("－"), -1}));
        // With a real partner the prospect is a chance level.
        n.partnerForce = static_cast<const CForce*>(ForceRows()[1].record)->GetId();
        // The partner was changed in n after the first scope had been opened, so a second scope
        // brings it in. Both close at the brace, the inner one first.
        const ListReferenceScope partner(ListReferenceScope::WithNegotiation(n));
        const Cell prospect = CellOf(GetItemColumn(13), &item);
        // The expected text is worked out from the cell's own key. This checks that text and
        // number agree without fixing the value that the rules produce.
        EXPECT_EQ(prospect.text, GetChanceLevelName(GetValueBand(prospect.key), 1));
    }
    EXPECT_EQ(CellOf(GetItemColumn(12), &item), (Cell{"", -1})) << "the scope ended";
}

TEST_F(ItemSets, AnEmptyPlotIsAVacantLotAndSortsFirst) {
    CHouse& plot = House(30);
    // Design -1 clears the plot. Its name cell then carries the slot index as key, so empty plots
    // still have an order among themselves.
    SetFacilityDesign(-1, plot);
    ASSERT_TRUE(plot.IsEmpty());
    EXPECT_EQ(CellOf(GetFacilityColumn(0), &plot), (Cell{SJ("空地"), plot.Get(HouseField::slotIndex)}));
    EXPECT_EQ(CellOf(GetFacilityColumn(1), &plot), (Cell{"0", 0}));
    EXPECT_EQ(CellOf(GetFacilityColumn(6), &plot).text, "");
    std::vector<ListItem> rows = Rows(&ItemSets::House, 480);
    std::vector<ListItem> sorted = SortedBy(rows, &GetFacilityColumn, 0, true);
    // Every empty plot before every built facility.
    bool seenBuilt = false;
    // The first built facility ends the run of empty plots, and any empty one after it fails.
    for (const ListItem& r : sorted) {
        const bool empty = static_cast<const CHouse*>(r.record)->IsEmpty();
        EXPECT_TRUE(!empty || !seenBuilt);
        seenBuilt = seenBuilt || !empty;
    }
    // The loop above would also pass if no plot were empty; this check rules that out.
    EXPECT_TRUE(static_cast<const CHouse*>(sorted.front().record)->IsEmpty());
}

TEST_F(ItemSets, BuildCostsWithoutAndWithTheConstructionWindowsForce) {
    for (int d = 0; d < 40; ++d) {
        // Column 2 is the plain cost and column 3 the cost for the building force. With no such
        // force set they must match in text and key, and a cost of 0 or less shows a dash.
        const Cell plain = CellOf(GetFacilityKindColumn(2), &Design(d));
        EXPECT_EQ(CellOf(GetFacilityKindColumn(3), &Design(d)), plain) << d;
        if (plain.key <= 0) { EXPECT_EQ(plain.text, SJ("－")) << d; }
    }
    const CForce& force = *static_cast<const CForce*>(ForceRows()[0].record);
    const ListReferenceScope scope(ListReferenceScope::WithBuildForce(force.GetId()));
    // With a force set, the key has to be exactly what GetBuildCost returns for it, for each of
    // the 40 kinds.
    for (int d = 0; d < 40; ++d)
        EXPECT_EQ(CellOf(GetFacilityKindColumn(3), &Design(d)).key, Design(d).GetBuildCost(&force)) << d;
    // A force id that names no force: the plain cost.
    const ListReferenceScope none(ListReferenceScope::WithBuildForce(39));
    // 39 is a set id without a force behind it. The column must fall back to the plain cost and
    // not keep using the force of the outer scope.
    EXPECT_EQ(CellOf(GetFacilityKindColumn(3), &Design(7)), CellOf(GetFacilityKindColumn(2), &Design(7)));
}

TEST_F(ItemSets, TheFirstClickOnAFacilityKindColumnReversesTheSecond) {
    // Distinct outputs, so that no two rows tie.
    for (int d = 0; d < 40; ++d) Design(d).Set(HouseDesignField::baseOutput, 1 + (d * 7) % 40);
    // 7 and 40 share no factor, so d * 7 % 40 takes each value from 0 to 39 once and the outputs
    // are 1 to 40 without a repeat. Kind 6, for example, gets 42 % 40 + 1 = 3.
    const std::vector<ListItem> rows = Rows(&ItemSets::Design, 40);
    for (int32_t column : {4, 10}) {
        const ColumnDescriptor* d = GetFacilityKindColumn(column);
        ASSERT_EQ(d->ascendingFirst, 0) << column << ": the first click sorts descending";
        const std::vector<const void*> first = Records(SortedBy(rows, &GetFacilityKindColumn, column, false));
        std::vector<const void*> second = Records(SortedBy(rows, &GetFacilityKindColumn, column, true));
        // The second click puts the larger values first.
        EXPECT_GT(ColumnKey(d, second.front()), ColumnKey(d, second.back())) << column;
        // Reversing one order gives the other just because no rows tie; equal rows keep their
        // order in both directions and would not turn round.
        std::reverse(second.begin(), second.end());
        EXPECT_EQ(first, second) << column;
    }
    // Equal readings keep their order both ways; others come later-first ascending.
    const std::vector<const void*> byReading = Records(SortedBy(rows, &GetFacilityKindColumn, 1, true));
    for (std::size_t i = 1; i < byReading.size(); ++i) {
        const auto* a = static_cast<const CHouseDesign*>(byReading[i - 1]);
        const auto* b = static_cast<const CHouseDesign*>(byReading[i]);
        // Each reading must collate equal to or after the one below it, although the sort was
        // asked for ascending.
        EXPECT_GE(CompareCollated(columns::FieldText(*a, HouseDesignField::reading),
                                  columns::FieldText(*b, HouseDesignField::reading)),
                  0);
    }
}

TEST_F(ItemSets, ANegativeKinshipNumberSortsLastAscending) {
    // The number is shown as it is, -1, but in ascending order it may not lead the list as a plain
    // comparison would have it.
    Title(4).Set(KingdomField::bloodlineNumber, -1);
    EXPECT_EQ(CellOf(GetKingdomTitleColumn(3), &Title(4)), (Cell{"-1", -1}));
    const std::vector<ListItem> rows = Rows(&ItemSets::Title, 43);
    bool seenNegative = false;
    for (const ListItem& r : SortedBy(rows, &GetKingdomTitleColumn, 3, true)) {
        // After the first negative number, each remaining row must be negative too.
        const bool negative = ColumnKey(GetKingdomTitleColumn(3), r.record) < 0;
        EXPECT_TRUE(negative || !seenNegative);
        seenNegative = seenNegative || negative;
    }
    // Title 4 guarantees at least one negative row, so a list without any would mean that a row
    // was lost and the loop had proved nothing.
    EXPECT_TRUE(seenNegative);
    EXPECT_EQ(CellOf(GetKingdomTitleColumn(0), &Title(4)), (Cell{GetRecordName(Title(4)), 4}));
}

}  // namespace
