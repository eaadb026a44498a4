// The registry of the column sets: every list code here resolves to its set, rows of
// another kind count as missing, the message tags print a column and take its key, the
// cards read the city, officer, force, troop type and tactic sets; the page
// model's page 0 of one opening leaves the shared table as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListColumnTexts.h"
#include "lists/ListRegistry.h"
#include "lists/MessageColumns.h"
#include "lists/columns/BattleUnitColumns.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/ArmyColumns.h"
#include "lists/columns/ForeignerColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/columns/SelectionColumns.h"
#include "lists/columns/TechnologyColumns.h"
#include "rules/forces/Distances.h"
#include "data/records/Military.h"
#include "strategy/ColumnCaptions.h"
#include "lists/columns/MilitaryColumns.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// Hands the expander 511 of the 512 zeroed bytes. The returned length, not a terminator, decides
// where the string ends, so a length that is too long or too short shows up in the comparisons.
std::string Expand(const std::string& tmpl, const MessageRequest& r) {
    char out[512] = {};
    const std::size_t n = ExpandMessageTemplate(tmpl, r, out, sizeof out - 1);
    return std::string(out, n);
}

// Looks up one registry entry by its code, its set and its letter, and expects the same address
// each time. A second entry for the same set would therefore fail here even if its contents were
// equal.
TEST(ListRegistry, EveryCodeHereResolvesToItsSet) {
    struct Case {
        int32_t code;
        ColumnSetId set;
        ListRowKind rows;
        int32_t columns;
        char letter;
        // Compared as a function pointer, so the entry has to name exactly this getter. A wrapper
        // that returns the same descriptors would not pass.
        const ColumnDescriptor* (*getter)(int32_t);
    };
    const Case cases[] = {
        {24, ColumnSetId::BattleUnits, ListRowKind::BattleUnit, 48, 0, &GetBattleUnitColumn},
        {28, ColumnSetId::Cities, ListRowKind::City, 112, 'C', &GetCityColumn},
        {35, ColumnSetId::Corps, ListRowKind::District, 50, 'D', &GetCorpsColumn},
        {120, ColumnSetId::FacilityTechs, ListRowKind::CityTech, 16, 'K', &GetFacilityTechColumn},
        {193, ColumnSetId::CityTechs, ListRowKind::CityTechEntity, 15, 0, &GetCityTechColumn},
        {43, ColumnSetId::Forces, ListRowKind::Force, 146, 'F', &GetForceColumn},
        {58, ColumnSetId::Hisaku, ListRowKind::Hisaku, 19, 'H', &GetHisakuColumn},
        {61, ColumnSetId::Items, ListRowKind::Item, 16, 'I', &GetItemColumn},
        {54, ColumnSetId::Facilities, ListRowKind::House, 8, 'S', &GetFacilityColumn},
        {66, ColumnSetId::KingdomTitles, ListRowKind::Kingdom, 6, 'N', &GetKingdomTitleColumn},
        {186, ColumnSetId::ForeignTribes, ListRowKind::ForeignerForce, 25, 'E', &GetForeignerColumn},
        {52, ColumnSetId::TroopTypes, ListRowKind::Heika, 15, 'B', &GetTroopTypeColumn},
        {78, ColumnSetId::Officers, ListRowKind::Person, 238, 'P', &GetOfficerColumn},
    };
    // A missing code stops the whole test, because the checks after the lookup dereference the
    // entry. The code is streamed into the messages since the rows share one set of checks.
    for (const Case& c : cases) {
        const ListRegistryEntry* e = FindListByCode(c.code);
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(e->set, c.set) << c.code;
        EXPECT_EQ(e->rowKind, c.rows) << c.code;
        EXPECT_EQ(e->ColumnCount(), c.columns) << c.code;
        EXPECT_EQ(e->messageLetter, c.letter) << c.code;
        EXPECT_EQ(e->column, c.getter) << c.code;
        EXPECT_FALSE(e->views.empty()) << c.code;
        EXPECT_FALSE(e->drilledPages.empty()) << c.code;
        EXPECT_EQ(FindListBySet(c.set), e);
        // A letter of 0 means the set has no message tag, as for codes 24 and 193. The lookup by
        // letter is skipped for these, because it answers null for 0, as the end of the test
        // checks.
        if (c.letter) {
            EXPECT_EQ(FindListByLetter(c.letter), e);
        }
    }
    // The sets without a list of their own still name their rows and letters.
    struct Unlisted {
        ColumnSetId set;
        ListRowKind rows;
        int32_t columns;
        char letter;
    };
    // These entries carry the list code -1, so only their set and their letter lead to them. They
    // are still complete enough for message tags: a row kind, a column count and a letter.
    for (const Unlisted& u : {Unlisted{ColumnSetId::ForeignCorps, ListRowKind::ForeignerDistrict, 8, 'G'},
                              Unlisted{ColumnSetId::ForeignArmies, ListRowKind::ForeignerGunzei, 11, 'J'},
                              Unlisted{ColumnSetId::ForceArmies, ListRowKind::Gunzei, 12, 'A'},
                              Unlisted{ColumnSetId::FacilityKinds, ListRowKind::HouseDesign, 13, 'Y'}}) {
        const ListRegistryEntry* e = FindListBySet(u.set);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->listCode, -1);
        EXPECT_EQ(e->rowKind, u.rows);
        EXPECT_EQ(e->ColumnCount(), u.columns);
        EXPECT_EQ(FindListByLetter(u.letter), e);
    }
    // The selection set is also without a code. Its getter is the one that supplies the extra
    // column after the last one of a page in ColumnPageModel.
    const ListRegistryEntry* selection = FindListBySet(ColumnSetId::Selection);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->listCode, -1);
    EXPECT_EQ(selection->column, &GetSelectColumnDescriptor);
    // The value -1 matters most here: several entries hold it as their list code, yet a search for
    // it must find nothing and not the first of them. 0 and 194 are codes that no entry has.
    for (int32_t code : {-1, 0, 194}) EXPECT_EQ(FindListByCode(code), nullptr) << code;
    // Entries without a letter store 0, so the search has to refuse 0 instead of matching the
    // first such entry.
    EXPECT_EQ(FindListByLetter(0), nullptr);
}

// Pins the page tables by size, name and column count. Other code reaches pages by index, such as
// the fourth page of CityViewsD, so inserting or reordering pages changes what an index means.
TEST(ListRegistry, PageTablesAndViews) {
    // The city technology report opens its set on the one view "報告" with the row style.
    const ListRegistryEntry& report = *FindListByCode(193);
    ASSERT_EQ(report.DefaultPages().size(), 1u);
    EXPECT_STREQ(report.DefaultPages()[0].name, SJ("報告"));
    // The row style is compared by address, like the column getters above. The page holds the
    // function itself and the table does not copy its result.
    EXPECT_EQ(report.DefaultPages()[0].rowStyle, &GetCityTechRowStyle);
    EXPECT_EQ(ListPageColumnCount(report.DefaultPages()[0]), 5);
    // The drilled city technology list has "条件" and "説明".
    ASSERT_EQ(report.drilledPages.size(), 2u);
    EXPECT_STREQ(report.drilledPages[1].name, SJ("説明"));
    // Cities: tables A to D; A's first view "状態" has twelve columns, B's view 0 one.
    const ListRegistryEntry& cities = *FindListByCode(28);
    ASSERT_EQ(cities.views.size(), 4u);
    EXPECT_EQ(cities.views[0].size(), 8u);
    EXPECT_EQ(cities.views[1].size(), 9u);
    EXPECT_EQ(cities.views[2].size(), 4u);
    EXPECT_EQ(cities.views[3].size(), 7u);
    EXPECT_STREQ(cities.views[0][0].name, SJ("状態"));
    EXPECT_EQ(ListPageColumnCount(cities.views[0][0]), 12);
    EXPECT_EQ(ListPageColumnCount(cities.views[1][0]), 1);
    // Every view column is a column of its set.
    for (const ListRegistryEntry& e : ListRegistryEntries())
        for (ListPageTable table : e.views)
            for (const ListPage& p : table)
                for (int32_t i = 0; i < ListPageColumnCount(p); ++i)
                    EXPECT_LT(p.columns[i], e.ColumnCount()) << e.listCode << " " << p.name;
}

// GoogleTest does not allow TEST and TEST_F to share a suite name, so the tests that need the
// world's records get a suite of their own beside ListRegistry.
class ListRegistryWorld : public ListsWorld {};

// Puts a city, a corps and a null record in one city list. The model must check each record's kind
// before a city column reads it, otherwise the column would read the corps as if it were a city.
TEST_F(ListRegistryWorld, ARowOfAnotherKindCountsAsMissing) {
    const ListRegistryEntry& cities = *FindListByCode(28);
    std::vector<ListItem> rows = {{&City(0)}, {&District(0)}, {nullptr}};
    ColumnPageModel page(cities, cities.DefaultPages(), rows);
    EXPECT_EQ(page.ForeignRows(), 1) << "the corps; a null row is missing, not foreign";
    EXPECT_TRUE(IsRowOfSet(cities, &City(0)));
    EXPECT_FALSE(IsRowOfSet(cities, &District(0)));
    // The corps row shows as a missing city: empty cells, key -1.
    for (int32_t c = 0; c < page.ColumnCount(); ++c) {
        // Row 1 is the corps and row 2 the null record. Comparing their texts cell by cell shows
        // that both take the same path for a missing row, whatever text a column gives for one.
        EXPECT_EQ(page.CellKey(1, c), -1) << c;
        EXPECT_EQ(page.CellText(1, c), page.CellText(2, c)) << c;
    }
    EXPECT_EQ(page.CellText(0, 0), std::string(GetRecordName(City(0))));
    // Outside the page or the rows: nothing.
    EXPECT_EQ(page.Descriptor(13), nullptr);
    // The page has twelve columns, 0 to 11. Index 12 answers the selection column, while 13 and -1
    // answer null, so a caller must be ready for a null descriptor at either end.
    EXPECT_EQ(page.Descriptor(-1), nullptr);
    EXPECT_EQ(page.Descriptor(12), GetSelectColumnDescriptor(0)) << "one past the last: the selection column";
    EXPECT_EQ(page.CellText(3, 0), "");
    EXPECT_EQ(page.CellKey(0, 99), -1);
    // A column without a descriptor cannot be sorted by, and the call reports this by returning
    // false.
    EXPECT_FALSE(page.SortRows(13, true));
}

// A model can replace page 0 for itself alone. The page tables belong to the registry and are
// shared by later openings, so writing the new page into the table would change the next list as
// well.
TEST_F(ListRegistryWorld, APageZeroOfOneOpeningLeavesTheSharedTableAlone) {
    const ListRegistryEntry& cities = *FindListByCode(28);
    const ListPageTable choice = cities.views[1];
    // The address of the columns is kept, not their values, so that swapping in another array
    // would be noticed even if it had the same length.
    const int32_t* before = choice[0].columns;
    ColumnPageModel opening(cities, choice);
    opening.SetPageZero(&CityViewsD()[3]);  // the move command's view
    EXPECT_EQ(opening.ColumnCount(), 9);
    // Translates a position on the page into a column of the set: position 1 of the replaced page
    // is city column 48. After the replacement the mapping must follow the new page and not the
    // table's.
    EXPECT_EQ(opening.SetColumnOf(1), 48);
    EXPECT_EQ(choice[0].columns, before);
    EXPECT_EQ(ListPageColumnCount(choice[0]), 1) << "the table's own page 0";
    ColumnPageModel another(cities, choice);
    EXPECT_EQ(another.ColumnCount(), 1) << "the next opening sees the table as it was";
    // Pages other than 0 still come from the table, so page 1 is table B's own second page.
    opening.SetPage(1);
    EXPECT_STREQ(opening.CurrentPage()->name, SJ("状態"));
    opening.SetPage(99);
    EXPECT_EQ(opening.Page(), 1) << "a page outside the table is ignored";
}

// A tag such as {C0:61} holds the set's letter, the slot and the column number plus 50, so 61 is
// column 11. The expansion prints the cell and stores the cell's key as the slot's number, which a
// later {#0} in the same text prints.
TEST_F(ListRegistryWorld, MessageTagsPrintAColumnAndTakeItsKey) {
    // The tags go through registered providers, so this has to run before the first expansion.
    // RemoveListMessageColumns at the end takes them out again.
    InstallListMessageColumns();
    CCity& city = City(3);
    city.Set(CityField::troops, 4321);
    MessageRequest r;
    r.Init(1);
    r.SetTagObject(&city, 0);
    // A starting number that differs from the expected results. If the column tag did not
    // overwrite it, {#0} would print 77 and not 4321.
    r.SetNumber(0, 77);
    EXPECT_EQ(Expand("{C0:61}={#0}", r), "4321=4321") << "column 11, its key the slot's number";
    EXPECT_EQ(Expand("{C0:50}", r), std::string(GetRecordName(city)));
    // The city set has 112 columns, 0 to 111. Tag 162 is column 112, one past the end, and tag 161
    // below is the last valid one. The brackets make the empty text visible.
    EXPECT_EQ(Expand("[{C0:162}]{#0}", r), "[]-1") << "past the set's end: nothing, the number -1";
    EXPECT_EQ(Expand("{C0:161}", r), "3") << "column 111, the city's number";
    const CDistrict& corps = District(city.Get(CityField::district));
    // Slot 0 is used again for each kind of record. The letter in the tag must match the kind of
    // the object now in the slot, so the object is set before each group of expansions.
    r.SetTagObject(&corps, 0);
    EXPECT_EQ(Expand("{D0:59}", r), std::to_string(corps.Get(DistrictField::gold)));
    const CCityTech& tech = *db->GetCityTechElement().GetCityTech(5);
    r.SetTagObject(&tech, 0);
    EXPECT_EQ(Expand("{K0:65}", r), "5") << "column 15, the technology's number";
    // Forces (F) and secret plans (H).
    CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(city.GetForceId()));
    force.Set(ForceField::credit, 345);
    r.SetTagObject(&force, 0);
    EXPECT_EQ(Expand("{F0:68}={#0}", r), "345=345") << "column 18, the credit points";
    // The force set has 146 columns, so 196 - 50 = 146 is the first number past its end.
    EXPECT_EQ(Expand("[{F0:196}]{#0}", r), "[]-1") << "past the force set's end";
    const CHisaku& plan = *db->GetHisakuElement().GetHisaku(7);
    r.SetTagObject(&plan, 0);
    EXPECT_EQ(Expand("{H0:64}={#0}", r), "7=7") << "column 14, the plan's number";
    EXPECT_EQ(Expand("{H0:50}", r), std::string(GetRecordName(plan)));
    // Treasures (I), facilities (S), facility types (Y) and kingdom titles (N).
    CItem& item = *db->GetItemElement().GetItem(12);
    item.Set(ItemField::value, 66);
    r.SetTagObject(&item, 0);
    // Column 4 is the item's value, and its key is that same value, so both halves print 66. For
    // the facility below, column 7 gives the record's number in the same way.
    EXPECT_EQ(Expand("{I0:54}={#0}", r), "66=66");
    const CHouse& house = *db->GetHouseElement().GetHouse(25);
    r.SetTagObject(&house, 0);
    EXPECT_EQ(Expand("{S0:57}={#0}", r), "25=25");
    const CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(6);
    r.SetTagObject(&design, 0);
    EXPECT_EQ(Expand("{Y0:62}={#0}", r), "6=6") << "column 12, the type's number";
    const CKingdom& title = *db->GetKingdomElement().GetKingdom(9);
    r.SetTagObject(&title, 0);
    EXPECT_EQ(Expand("{N0:55}={#0}", r), "9=9");
    // The title set has six columns: 55 is column 5, the last, and 56 is column 6, which does not
    // exist.
    EXPECT_EQ(Expand("[{N0:56}]{#0}", r), "[]-1") << "past the title set's end";
    // A provider given another kind of record reads a missing row.
    const CListMessageColumns cities(*FindListByCode(28));
    char out[64];
    int32_t key = 0;
    // Calls the provider directly, without a template. It returns true even for a record of the
    // wrong kind: the column was handled, and the missing row shows only in the empty text and the
    // key -1.
    ASSERT_TRUE(cities.GetColumnText(corps, 11, out, sizeof out, key));
    EXPECT_STREQ(out, "");
    EXPECT_EQ(key, -1);
    // The text is cut to the buffer, on a character boundary.
    city.SetText(CityField::name, "\x94\x92\x97\xE4");
    // The size counts the terminator, so 2 leaves one byte for text and 4 leaves three. The name
    // is two characters of two bytes each, so cutting by bytes alone would leave half a character
    // in the buffer.
    ASSERT_TRUE(cities.GetColumnText(city, 0, out, 2, key));
    EXPECT_STREQ(out, "") << "a double-byte character does not fit one byte";
    ASSERT_TRUE(cities.GetColumnText(city, 0, out, 4, key));
    EXPECT_STREQ(out, "\x94\x92") << "three bytes of room take one character";
    // The key comes from the record and not from the shortened text, so it is still the city's
    // number 3.
    EXPECT_EQ(key, 3);
    RemoveListMessageColumns();
    EXPECT_EQ(GetMessageColumnProvider(MessageTagKindOf('C')), nullptr);
    EXPECT_EQ(Expand("[{C0:61}]", r), "[]");
}

// Cards find a column by its caption and not by its index. Most results are compared with the
// column's own text, so that a card and a list cannot show different values for the same record.
TEST_F(ListRegistryWorld, CardsReadTheCityOfficerAndTacticSets) {
    CListColumnTexts texts;
    CCity& city = City(2);
    city.Set(CityField::troops, 1234);
    EXPECT_EQ(texts.ColumnText(ColumnList::City, SJ("兵力"), &city, nullptr), "1234");
    EXPECT_EQ(texts.ColumnText(ColumnList::City, SJ("太守"), &city, nullptr),
              ColumnText(GetCityColumn(3), &city));
    // A caption without a column and a null record both give an empty text, so a card can ask
    // without checking first.
    EXPECT_EQ(texts.ColumnText(ColumnList::City, "no such caption", &city, nullptr), "");
    EXPECT_EQ(texts.ColumnText(ColumnList::City, SJ("兵力"), nullptr, nullptr), "");
    // "実行期間" on a card is the march from the card's reference city.
    const int32_t march = MarchTurnsBetweenCities(*db, 0, 2);
    EXPECT_EQ(texts.ColumnText(ColumnList::City, SJ("実行期間"), &city, &City(0)), march < 0 ? "" : std::to_string(march));
    EXPECT_EQ(texts.ColumnText(ColumnList::City, SJ("実行期間"), &city, &city), "") << "the same city";
    // The reference city is handed to the column through shared list state for the length of the
    // call. It must be back at -1 afterwards, or a city list opened later would measure its
    // marches from the card's city.
    EXPECT_EQ(GetListReferences().cityListReferenceCity, -1) << "the card's reference is gone";
    // The officer cards read the officer set: a ruler's loyalty is "－".
    const CPerson& p = Person(5);
    EXPECT_EQ(texts.ColumnText(ColumnList::Officer, SJ("忠誠"), &p, nullptr), ColumnText(GetOfficerColumn(56), &p));
    // Takes the ruler from the force record, so the case does not depend on which person rules
    // force 0.
    const CPerson& ruler = Person(Force(0).Get(ForceField::ruler));
    EXPECT_EQ(texts.ColumnText(ColumnList::Officer, SJ("忠誠"), &ruler, nullptr), SJ("－"));
    EXPECT_EQ(texts.ColumnText(ColumnList::Officer, SJ("所属"), &p, nullptr), ColumnText(GetOfficerColumn(97), &p));
    // The tactic cards read the tactic set: the command cost divided by 10.
    CTactics& tactic = *db->GetTacticsElement().GetTactics(1);
    tactic.Set(TacticsField::commandCost, 45);
    // The division drops the remainder: 45 / 10 gives 4, not 5.
    EXPECT_EQ(texts.ColumnText(ColumnList::Tactic, column_captions::kCommandCost, &tactic, nullptr), "4");
    EXPECT_EQ(texts.ColumnText(ColumnList::Tactic, column_captions::kCommandCost, &tactic, nullptr),
              ColumnText(GetTacticColumn(3), &tactic));
}

// Every caption the cards ask for is a column of its list's set.
TEST(ListRegistry, EveryCardCaptionIsAColumnOfItsListsSet) {
    using namespace column_captions;
    struct Case {
        ColumnList list;
        const char* caption;
    };
    const Case cases[] = {
        {ColumnList::Officer, kAffiliation}, {ColumnList::Officer, kTactic},      {ColumnList::Officer, kRank},
        {ColumnList::Officer, kLoyalty},     {ColumnList::Officer, kCommandTroops}, {ColumnList::Officer, kTreasures},
        {ColumnList::Officer, kStipend},     {ColumnList::Officer, kAbilities[0]}, {ColumnList::Officer, kAbilities[1]},
        {ColumnList::Officer, kAbilities[2]}, {ColumnList::Officer, kAbilities[3]}, {ColumnList::City, kGovernor},
        {ColumnList::City, kServing},        {ColumnList::City, kTroops},         {ColumnList::City, kStaffedFacilities},
        {ColumnList::City, kBuiltFacilities}, {ColumnList::City, kTurns},         {ColumnList::Force, kTroops},
        {ColumnList::Force, kTreasures},     {ColumnList::TroopType, kSpecialAttack}, {ColumnList::Tactic, kCommandCost},
    };
    // Goes from caption to column and back to the caption. Captions such as kTroops and kTreasures
    // occur in more than one list, so each is looked up in the set of its own list.
    for (const Case& c : cases) {
        const ListRegistryEntry* set = CListColumnTexts::SetOf(c.list);
        ASSERT_NE(set, nullptr) << static_cast<int>(c.list);
        const int32_t column = CListColumnTexts::ColumnOfCaption(c.list, c.caption);
        ASSERT_GE(column, 0) << static_cast<int>(c.list) << " " << c.caption;
        EXPECT_STREQ(ColumnCaption(set->column(column)), c.caption);
    }
}

TEST_F(ListRegistryWorld, ForceAndTroopTypeCardsReadTheirSets) {
    CListColumnTexts texts;
    CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(City(0).GetForceId()));
    CForce& viewer = *db->GetForceElement().GetForce(static_cast<uint32_t>(City(30).GetForceId()));
    ASSERT_NE(&force, &viewer);
    // The value comes first and the other force's id second. The relation is stored on the shown
    // force towards the viewer, so the two must be different forces, which the assertion before
    // this makes sure of.
    force.SetRelationValue(61, viewer.GetId());
    // "心証" is the relation towards the card's viewing force, none without one.
    EXPECT_EQ(texts.ColumnText(ColumnList::Force, SJ("心証"), &force, &viewer), "61");
    // Like the reference city, the viewing force is shared state that is set only during the call.
    // If it stayed, later force lists would show relations towards this viewer.
    EXPECT_EQ(GetListReferences().listReferenceForce, -1) << "the card's viewer is gone";
    EXPECT_EQ(texts.ColumnText(ColumnList::Force, SJ("金"), &force, nullptr), ColumnText(GetForceColumn(5), &force));
    EXPECT_EQ(texts.ColumnText(ColumnList::Force, SJ("捕虜"), &force, nullptr), ColumnText(GetForceColumn(14), &force));
    CHeika& troop = *db->GetHeikaElement().GetHeika(4);
    troop.Set(HeikaField::attack, 77);
    EXPECT_EQ(texts.ColumnText(ColumnList::TroopType, SJ("攻撃"), &troop, nullptr), "77");
    troop.Set(HeikaField::specialAttack, 1);
    // The field holds the number 1, but the card shows the attack's name, so the column turns the
    // number into text.
    EXPECT_EQ(texts.ColumnText(ColumnList::TroopType, SJ("特殊攻撃"), &troop, nullptr), SJ("突撃"));
}

}  // namespace
