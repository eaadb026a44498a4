// The shared helpers of the column sets: numbers, the hidden officers, the ability
// columns, the officer marks, the injured rows' style, record names read within their
// fields, and a page of 168 cells that each keep their own text although every one of
// them came out of the ring of temporary strings.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListRegistry.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CityColumns.h"
#include "tests/lists/ListsWorld.h"
#include "ui/ListContextHolder.h"

namespace {

using namespace liststest;
using columns::FullName;

TEST(ListHelpers, FormatNumberOfMinusOneAndZero) {
    EXPECT_STREQ(FormatNumber(-1), "-1");
    EXPECT_STREQ(FormatNumber(0), "0");
    // The shared key for no value, the -1 that the column tests expect beside an empty text.
    EXPECT_EQ(NoColumnKey(), -1);
    EXPECT_STREQ(GetEmptyText(nullptr), "");
    // Any address serves as the record, because the provider takes an untyped pointer and its
    // result does not depend on what it points to.
    static const int kRecord = 5;
    EXPECT_STREQ(GetEmptyText(&kRecord), "") << "the empty text for every record";
}

TEST(ListHelpers, OfficerColumnsOfTheAbilities) {
    // Pairs of ability and officer column. Abilities 0 to 3 map to the neighbouring columns 15 to
    // 18, ability 4 jumps to 56, so the mapping cannot be a plain offset; anything outside 0 to 4
    // gives -1.
    const int32_t expected[][2] = {{0, 15}, {1, 16}, {2, 17}, {3, 18}, {4, 56}, {5, -1}, {6, -1}, {7, -1}, {8, -1}, {-1, -1}};
    for (const auto& e : expected) EXPECT_EQ(OfficerColumnOfAbility(e[0]), e[1]) << e[0];
}

TEST(ListHelpers, MarkingTheLastOfficerAndOnePastIt) {
    // The marks are shared by all callers and not tied to a world, so the test clears them before
    // and after its own use.
    ClearOfficerMarks();
    MarkOfficer(1499);
    EXPECT_EQ(IsOfficerMarked(1499), 1);
    // Officer ids end at 1499. Marks for 1500 and -1 must be dropped without touching another
    // entry, which is why both ids and the neighbour 1498 are read back.
    MarkOfficer(1500);
    MarkOfficer(-1);
    EXPECT_EQ(IsOfficerMarked(1500), 0);
    EXPECT_EQ(IsOfficerMarked(-1), 0);
    EXPECT_EQ(IsOfficerMarked(1498), 0);
    ClearOfficerMarks();
    EXPECT_EQ(IsOfficerMarked(1499), 0);
}

// Adds nothing to the base; it exists so that these tests run with a world under a suite name of
// their own.
class ListHelpersWorld : public ListsWorld {};

TEST_F(ListHelpersWorld, OfficersHiddenInListsAreTheSpecialOnesAndTheNoOfficers) {
    struct Case {
        int32_t id;
        int32_t status;
        int32_t hidden;
    };
    // The first four rows walk both edges of the hidden id range: with the same status 3, ids 1300
    // and 1349 are hidden while 1299 and 1350 are not. The last two keep id 5 and show that status
    // 6 alone hides an officer.
    const Case cases[] = {{1299, 3, 0}, {1300, 3, 1}, {1349, 3, 1}, {1350, 3, 0}, {5, 6, 1}, {5, 3, 0}};
    for (const Case& c : cases) {
        CPerson& p = Person(c.id);
        // Writes the id into the record as well, so the check sees the tested number whatever the
        // world had stored there.
        p.Set(PersonField::id, c.id);
        p.Set(PersonField::status, c.status);
        EXPECT_EQ(IsPersonHiddenInLists(&p), c.hidden) << c.id << " status " << c.status;
    }
    // A null record counts as not hidden, so it gives 0 and is not dereferenced.
    EXPECT_EQ(IsPersonHiddenInLists(nullptr), 0);
}

TEST_F(ListHelpersWorld, InjuredOfficersRowsTakeStyleThreeUnlessUnrevealedOfficersAreHidden) {
    CPerson& p = Person(3);
    ListContext context;
    // The holder receives the address of a local object, so it has to be set back to null before
    // the test ends.
    GetListContextHolder().SetCurrentContext(&context);
    for (int32_t health : {0, 1, 2}) {
        p.Set(PersonField::injury, health);
        // 7 is just a start value that differs from 3: the function writes its result through the
        // reference, and an untouched 7 shows that it left the row's style alone.
        int32_t style = 7;
        GetInjuredOfficerRowStyle(&p, style);
        EXPECT_EQ(style, health == 0 ? 7 : 3) << health;
    }
    // The officer still has injury 2 from the last turn of the loop, so without this flag the
    // style would become 3.
    context.hidesUnrevealed = true;
    int32_t style = 7;
    GetInjuredOfficerRowStyle(&p, style);
    EXPECT_EQ(style, 7) << "the context hides the values of officers not yet revealed";
    GetListContextHolder().SetCurrentContext(nullptr);
    // The record arrives as an untyped pointer, so the function itself must tell an officer from
    // another record before reading an injury.
    GetInjuredOfficerRowStyle(&City(0), style);
    EXPECT_EQ(style, 7) << "a city is no officer";
}

TEST_F(ListHelpersWorld, NamesAreReadWithinTheirFieldsAndCutOnACharacterBoundary) {
    // A city name of seven bytes without a terminator whose last byte starts a
    // double-byte character: the name stops before it.
    CCity& c = City(2);
    std::memcpy(c.Record() + CityField::name.offset, "ABCDEF\x82", 7);
    EXPECT_EQ(std::string(GetRecordName(c)), "ABCDEF");
    // The column has to apply the same cut as the direct call; reading the bytes as a plain C
    // string would run on past the seven bytes of the field.
    EXPECT_EQ(ColumnText(GetCityColumn(0), &c), std::string("ABCDEF"));
    // memcpy writes all seven bytes, including those behind the zero; a string copy would stop
    // there. The leftover EFG must not show up in the name.
    std::memcpy(c.Record() + CityField::name.offset, "ABC\0EFG", 7);
    EXPECT_STREQ(GetRecordName(c), "ABC") << "a terminated name is read in place";
    // Compares addresses, not text: a terminated name needs no copy, whereas the unterminated one
    // above cannot be handed out in place.
    EXPECT_EQ(GetRecordName(c), reinterpret_cast<const char*>(c.Record() + CityField::name.offset));
    EXPECT_STREQ(GetRecordNameOrEmpty(nullptr), "");
    EXPECT_STREQ(GetCityTechNameText(nullptr), "");
}

// An invented officer's name: 白嶺 and 玄.
constexpr const char* kHakurei = "\x94\x92\x97\xE4";
// The family name's four bytes followed directly by the two of the given name, since composed
// names have no separator.
constexpr const char* kHakureiGen = "\x94\x92\x97\xE4\x8C\xBA";

TEST_F(ListHelpersWorld, ComposedNamesOfForcesCorpsAndUnits) {
    CPerson& leader = Person(7);
    leader.SetText(PersonField::familyName, kHakurei);
    leader.SetText(PersonField::givenName, "\x8C\xBA");
    EXPECT_EQ(std::string(GetUnitNameText(&leader)), std::string(kHakureiGen) + SJ("隊"));
    // A unit without a leader keeps its suffix, unlike the corps and force names below, which
    // become empty when their record is missing.
    EXPECT_STREQ(GetUnitNameText(nullptr), SJ("隊"));
    // The corps is found through city 0, so that naming it directly and naming it through the city
    // must give the same text.
    CDistrict& d = District(City(0).Get(CityField::district));
    d.Set(DistrictField::viceroy, 7);
    EXPECT_EQ(std::string(GetCorpsNameText(&d)), std::string(kHakureiGen) + SJ("軍団"));
    EXPECT_EQ(std::string(GetCityCorpsName(&City(0))), std::string(kHakureiGen) + SJ("軍団"));
    // Without a viceroy the whole name disappears, suffix included.
    d.Set(DistrictField::viceroy, -1);
    EXPECT_STREQ(GetCorpsNameText(&d), "") << "no viceroy";
    EXPECT_STREQ(GetCityCorpsName(nullptr), "");
    CForce& f = Force(City(0).GetForceId());
    f.Set(ForceField::ruler, 7);
    EXPECT_EQ(std::string(GetForceNameText(&f)), std::string(kHakureiGen));
    // -1 means no title. The army's name then falls back to the ruler, and once title 4 is set
    // below, the title's name takes his place.
    f.SetKingdom(-1);
    EXPECT_EQ(std::string(GetForceArmyName(&f)), std::string(kHakureiGen) + SJ("軍")) << "no title: the ruler's name";
    CKingdom& k = *db->GetKingdomElement().GetKingdom(4);
    k.SetText(KingdomField::name, "\xE9\xB0");
    f.SetKingdom(4);
    EXPECT_EQ(std::string(GetForceArmyName(&f)), std::string("\xE9\xB0") + SJ("軍")) << "the title's name";
    EXPECT_STREQ(GetForceArmyName(nullptr), "");
    EXPECT_STREQ(GetForceNameText(nullptr), "");
}

// A page of 14 rows of the 12 columns of "状態": 168 cells, every number and composed
// name of them from the ring of 128 temporary strings. Each cell keeps its own text.
TEST_F(ListHelpersWorld, APageOf168CellsKeepsEveryCellsOwnText) {
    std::vector<ListItem> rows = CityRows();
    // The command world must list at least 14 cities; with fewer, resize would pad the rows with
    // items that stand for no city.
    rows.resize(14);
    const ListRegistryEntry* set = FindListByCode(28);
    ASSERT_NE(set, nullptr);
    ColumnPageModel page(*set, set->DefaultPages(), rows);
    // This has to be an ASSERT, because the later lookups compute a cell's position as r * 12 + c.
    // Row 3, column 5, for example, is cell 41.
    ASSERT_EQ(page.ColumnCount(), 12);
    std::vector<std::string> cells;
    // The page is read completely before anything is compared. Texts kept as bare pointers into
    // the ring would be overwritten once 128 newer ones had been made, and the early rows would
    // show later cells.
    for (int32_t r = 0; r < 14; ++r)
        for (int32_t c = 0; c < page.ColumnCount(); ++c) cells.push_back(page.CellText(r, c));
    ASSERT_EQ(cells.size(), 168u);
    // Taken again one by one, each straight from its provider: the same texts.
    for (int32_t r = 0; r < 14; ++r)
        for (int32_t c = 0; c < page.ColumnCount(); ++c) {
            // Copied at once, because the provider may return a ring string that later calls
            // reuse.
            const std::string once(ColumnText(page.Descriptor(c), rows[static_cast<std::size_t>(r)].record));
            EXPECT_EQ(cells[static_cast<std::size_t>(r * 12 + c)], once) << r << " " << c;
        }
    // The troops differ between cities, so the numbers are not one repeated buffer.
    std::set<std::string> troops;
    // Column 5 holds the troops, at cells 5, 17 and so on up to 161. The set drops duplicates, so
    // its size is the number of different texts.
    for (int32_t r = 0; r < 14; ++r) troops.insert(cells[static_cast<std::size_t>(r * 12 + 5)]);
    EXPECT_GT(troops.size(), 3u);
    for (int32_t r = 0; r < 14; ++r)
        EXPECT_EQ(cells[static_cast<std::size_t>(r * 12 + 5)],
                  std::to_string(static_cast<const CCity*>(rows[static_cast<std::size_t>(r)].record)->Get(CityField::troops)));
}

TEST_F(ListHelpersWorld, TheReferenceScopePutsThePreviousWordsBack) {
    // -1 is the resting value without a reference city. The references are shared state, so this
    // also shows that earlier scopes put it back.
    EXPECT_EQ(GetListReferences().cityListReferenceCity, -1);
    {
        const ListReferenceScope outer(ListReferenceScope::WithReferenceCity(3));
        EXPECT_EQ(GetListReferences().cityListReferenceCity, 3);
        {
            // Nested scopes unwind in reverse order: closing this one returns from 9 to 3, closing
            // the outer one from 3 to -1.
            const ListReferenceScope inner(ListReferenceScope::WithReferenceCity(9));
            EXPECT_EQ(GetListReferences().cityListReferenceCity, 9);
            EXPECT_EQ(GetListReferences().database, db.get()) << "the other words stay";
        }
        EXPECT_EQ(GetListReferences().cityListReferenceCity, 3);
    }
    EXPECT_EQ(GetListReferences().cityListReferenceCity, -1);
}

}  // namespace
