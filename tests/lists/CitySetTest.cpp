// The city set over the standard world: each case sets up a city and names the cells it
// must give (text and key) in the columns that the case is about, and the orders that
// the edge cases of the rules fix.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/stats/BattleStatistics.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "frame/text/Collation.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CityColumns.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/Distances.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;
using columns::FullName;

class CitySet : public ListsWorld {
protected:
    Cell At(int32_t city, int32_t column) { return CellOf(GetCityColumn(column), &City(city)); }
    std::string Name(int32_t city) { return std::string(GetRecordName(City(city))); }
    // The rows whose key is -1 all stand before (first) or after the others.
    static bool NoValueRowsAtOneEnd(const std::vector<ListItem>& rows, int32_t column, bool first) {
        bool seenOther = false, seenNone = false;
        for (const ListItem& r : rows) {
            const bool none = ColumnKey(GetCityColumn(column), r.record) < 0;
            if (first ? none && seenOther : !none && seenNone) return false;
            seenOther = seenOther || !none;
            seenNone = seenNone || none;
        }
        return seenNone;
    }
    // A city of no force: its district cleared.
    void Unheld(int32_t city) {
        City(city).Set(CityField::district, -1);
        City(city).Set(CityField::governor, -1);
    }
};

TEST_F(CitySet, CellFormsOfAHeldCity) {
    CCity& c = City(4);
    c.Set(CityField::troops, 12345);
    c.Set(CityField::plague, 1);
    c.Set(CityField::locusts, 0);
    c.Set(CityField::region, 2);
    CForce& holder = Force(c.GetForceId());
    const CPerson& governor = Person(c.Get(CityField::governor));
    struct Case {
        int32_t column;
        Cell cell;
    };
    const Case cases[] = {
        {0, {Name(4), 4}},
        {3, {std::string(FullName(&governor)), governor.GetId()}},
        {2, {std::string(GetForceNameText(&holder)), holder.GetId()}},
        {11, {"12345", 12345}},
        {12, {std::to_string(c.Get(CityField::wounded)), c.Get(CityField::wounded)}},
        {21, {SJ("○"), 1}},
        {22, {"", 0}},
        {25, {SJ("東方"), 2}},
        {18, {SJ("×"), 0}},
        {19, {CityIsRulerSeat(*db, c) ? SJ("○") : "", CityIsRulerSeat(*db, c) ? 1 : 0}},
        {49, {"3", 3}},
        {110, {SJ("○"), 1}},
        {111, {"4", 4}},
        {6, {std::to_string(c.GetAllOfficerCount()), c.GetAllOfficerCount()}},
        {15, {std::to_string(CityResourceWithFacilities(*db, c, 0)), CityResourceWithFacilities(*db, c, 0)}},
        {17, {std::to_string(CityGoldBalance(*db, c)), CityGoldBalance(*db, c)}},
    };
    for (const Case& k : cases) EXPECT_EQ(At(4, k.column), k.cell) << "column " << k.column;
    holder.Set(ForceField::isPlayer, 1);
    EXPECT_EQ(At(4, 18), (Cell{SJ("○"), 1})) << "the player's city";
}

TEST_F(CitySet, ACityWithoutABattlefield) {
    City(5).Set(CityField::battlefieldA, -1);  // -1 stores the field's none value
    ASSERT_TRUE(IsFieldNone(CityField::battlefieldA, City(5).Get(CityField::battlefieldA)));
    for (int32_t column : {29, 30, 31, 32}) EXPECT_EQ(At(5, column), (Cell{"-1", -1})) << column;
    EXPECT_EQ(At(5, 33), (Cell{"0", 0})) << "no battlefield: a score of 0";
    // Ascending by "関防御" the city without a battlefield comes first.
    const std::vector<ListItem> sorted = SortedBy(CityRows(), &GetCityColumn, 32, true);
    EXPECT_EQ(sorted.front().record, &City(5));
}

TEST_F(CitySet, ANegativeDefenceScoreShowsADash) {
    CCity& c = City(6);
    ASSERT_FALSE(IsFieldNone(CityField::battlefieldA, c.Get(CityField::battlefieldA)));
    for (int i = 0; i < 3; ++i) c.Set(CityField::gateDefenceA, -1, i);
    c.Set(CityField::passDefenceA, -1);
    c.Set(CityField::keepDefenceA, -1);
    for (int i = 0; i < 5; ++i) c.Set(CityField::postDefenceA, -1, i);
    EXPECT_EQ(At(6, 33), (Cell{SJ("－"), -1}));
    c.Set(CityField::gateDefenceA, 300, 1);
    c.Set(CityField::passDefenceA, 250);
    EXPECT_EQ(At(6, 33), (Cell{"550", 550})) << "the structures that hold a value";
}

TEST_F(CitySet, AnUnheldCity) {
    Unheld(7);
    const Cell none{"", -1};
    for (int32_t column : {2, 3, 4, 46, 47}) EXPECT_EQ(At(7, column), none) << column;
    EXPECT_EQ(At(7, 20), (Cell{SJ("－"), -1}));
    EXPECT_EQ(At(7, 36), (Cell{SJ("－"), -1}));
    // The unheld city stays last by "前線" in both directions; by "勢力" it goes last too.
    for (bool ascending : {true, false}) {
        EXPECT_EQ(SortedBy(CityRows(), &GetCityColumn, 20, ascending).back().record, &City(7)) << ascending;
        EXPECT_EQ(SortedBy(CityRows(), &GetCityColumn, 2, ascending).back().record, &City(7)) << ascending;
    }
}

TEST_F(CitySet, ThreeNeighboursShowThreeNamesAndThreeTrailingSeparators) {
    CCity& c = City(8);
    const int32_t n[6] = {1, 2, 3, -1, -1, -1};
    for (int i = 0; i < 6; ++i) c.Set(CityField::neighbours, n[i], i);
    const std::string names = Name(1) + "  " + Name(2) + "  " + Name(3) + "  " + "  " + "  ";
    EXPECT_EQ(At(8, 24), (Cell{names, 8 + 120}));
}

TEST_F(CitySet, ProvinceNamesAndTheirOutsiders) {
    CCity& c = City(9);
    struct Case {
        uint32_t bits;  // the stored five bits
        const char* text;
        int32_t key;
    };
    const Case cases[] = {
        {0, SJ("幽州"), 0}, {5, "\xF0\x4B\x8F\x42", 5}, {12, SJ("益州"), 12}, {13, SJ("－"), 13}, {31, SJ("－"), -1},
    };
    for (const Case& k : cases) {
        c.SetRaw(CityField::province, k.bits);
        EXPECT_EQ(At(9, 26), (Cell{k.text, k.key})) << k.bits;
    }
}

TEST_F(CitySet, ExecutionPeriodsFromTheReferenceCity) {
    // Without a reference city both columns are empty in every row.
    for (int32_t city : {0, 10, 20}) {
        EXPECT_EQ(At(city, 45), (Cell{"", -1})) << city;
        EXPECT_EQ(At(city, 48), (Cell{"", -1})) << city;
    }
    // Column 45's empty rows stay last both ways; column 48's come first descending.
    EXPECT_EQ(SortedBy(CityRows(), &GetCityColumn, 45, false).back().record, &City(39));
    {
        const ListReferenceScope from(ListReferenceScope::WithReferenceCity(0));
        const int32_t transport = TransportTurnsBetweenCities(*db, 1, 0);
        const int32_t march = MarchTurnsBetweenCities(*db, 0, 1);
        EXPECT_EQ(At(1, 45).key, transport);
        EXPECT_EQ(At(1, 48).key, march);
        EXPECT_EQ(At(0, 45), (Cell{"", -1})) << "the reference city itself";
        EXPECT_EQ(At(0, 48), (Cell{"", -1}));
        // Descending, the rows without a value (the reference city itself among them) come
        // first by "実行期間" of the march and stay last by that of the transport.
        const std::vector<ListItem> march48 = SortedBy(CityRows(), &GetCityColumn, 48, false);
        EXPECT_EQ(march48.front().record, &City(0));
        EXPECT_TRUE(NoValueRowsAtOneEnd(march48, 48, true));
        const std::vector<ListItem> transport45 = SortedBy(CityRows(), &GetCityColumn, 45, false);
        EXPECT_TRUE(NoValueRowsAtOneEnd(transport45, 45, false));
        EXPECT_TRUE(NoValueRowsAtOneEnd(SortedBy(CityRows(), &GetCityColumn, 45, true), 45, false));
    }
    EXPECT_EQ(At(1, 45), (Cell{"", -1})) << "the scope is over";
}

TEST_F(CitySet, OnlyTheEmperorsCityShowsHim) {
    CPerson& emperor = Person(20);
    const int32_t home = emperor.GetCityId();
    ASSERT_GE(home, 0);
    db->SetProgress(ProgressField::emperor, 20);
    for (int32_t city = 0; city < 40; ++city) {
        if (city == home) EXPECT_EQ(At(city, 37), (Cell{std::string(FullName(&emperor)), 1}));
        else EXPECT_EQ(At(city, 37), (Cell{"", 0})) << city;
    }
}

TEST_F(CitySet, SlotsPastTheTwelfthShowNothingAndSortAllEqual) {
    const std::vector<ListItem> rows = CityRows();
    for (int32_t column : {62, 63, 64}) {
        for (int32_t city : {0, 13}) EXPECT_EQ(At(city, column), (Cell{"", -1})) << column;
        for (bool ascending : {true, false})
            EXPECT_EQ(Records(SortedBy(rows, &GetCityColumn, column, ascending)), Records(rows)) << column;
    }
}

TEST_F(CitySet, TechnologySlotsAndPerTechnologyColumns) {
    CCity& c = City(11);
    const int32_t listed = c.Get(CityField::cityTechs, 0);
    ASSERT_GE(listed, 0);
    const CCityTech& tech = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(listed));
    EXPECT_EQ(At(11, 50), (Cell{std::string(GetCityTechNameText(&tech)), listed}));
    EXPECT_EQ(At(11, 61), (Cell{"", -1})) << "an empty slot";
    // Listed, requirements unmet: "未", key 1; not listed: "－", key 0.
    ASSERT_FALSE(CityCanUseTech(*db, c, listed));
    EXPECT_EQ(At(11, 73 + listed), (Cell{SJ("未"), 1}));
    const int32_t unlisted = (listed + 20) % 37;
    ASSERT_FALSE(CityHasCityTechSlot(c, unlisted));
    EXPECT_EQ(At(11, 73 + unlisted), (Cell{SJ("－"), 0}));
    // Nothing required: usable, "獲得", key 2.
    CCityTech& t = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(listed));
    for (int i = 0; i < 3; ++i) t.Set(CityTechField::requiredKinds, -1, i);
    EXPECT_EQ(At(11, 73 + listed), (Cell{SJ("獲得"), 2}));
    // A city with all twelve slots empty.
    for (int i = 0; i < 12; ++i) c.Set(CityField::cityTechs, -1, i);
    for (int32_t column = 50; column <= 61; ++column) EXPECT_EQ(At(11, column), (Cell{"", -1})) << column;
    for (int32_t column = 73; column <= 109; ++column) EXPECT_EQ(At(11, column).text, SJ("－")) << column;
    EXPECT_EQ(At(11, 49), (Cell{"0", 0}));
    // Sorting by a slot keeps the cities with an empty slot last both ways.
    for (bool ascending : {true, false})
        EXPECT_EQ(SortedBy(CityRows(), &GetCityColumn, 50, ascending).back().record, &City(11)) << ascending;
}

TEST_F(CitySet, ReadingOrderOfTheNames) {
    // Ascending by name: kana readings in syllabary order; ties keep their order.
    const std::vector<ListItem> sorted = SortedBy(CityRows(), &GetCityColumn, 0, true);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const auto* a = static_cast<const CCity*>(sorted[i - 1].record);
        const auto* b = static_cast<const CCity*>(sorted[i].record);
        EXPECT_LE(CompareCollated(a->GetText(CityField::reading), b->GetText(CityField::reading)), 0) << i;
    }
}

TEST_F(CitySet, DamagedFieldsGiveTheNoneValuesAndNoLookUpOutOfRange) {
    // Ids outside their collections, as a damaged save leaves them.
    CCity& c = City(12);
    c.SetRaw(CityField::governor, 2000);          // no officer 2000
    c.SetRaw(CityField::district, 100);           // a 7-bit signed -28
    c.SetRaw(CityField::cityType, 9);             // no type 9
    for (int i = 0; i < 12; ++i) c.SetRaw(CityField::cityTechs, 0x7FFFFFFFu - static_cast<uint32_t>(i), i);
    for (int i = 0; i < 6; ++i) c.SetRaw(CityField::neighbours, 0x80000000u + static_cast<uint32_t>(i), i);
    c.SetRaw(CityField::troops, 0x100000);        // the 21-bit field's most negative value
    EXPECT_EQ(At(12, 3), (Cell{"", -1})) << "governor";
    EXPECT_EQ(At(12, 4), (Cell{"", -1})) << "corps";
    EXPECT_EQ(At(12, 2), (Cell{"", -1})) << "no corps: no force";
    EXPECT_EQ(At(12, 10).text, "") << "type";
    EXPECT_EQ(At(12, 50), (Cell{"", -1})) << "a technology slot";
    EXPECT_EQ(At(12, 24), (Cell{"  " "  " "  " "  " "  ", 12})) << "no neighbour";
    EXPECT_EQ(At(12, 11), (Cell{"-1048576", -1048576}));
    // Every column of the city gives a text and a key without reading out of range.
    for (int32_t column = 0; column < kCityColumnCount; ++column) (void)At(12, column);
    // The negative troops sort first ascending (value order).
    EXPECT_EQ(SortedBy(CityRows(), &GetCityColumn, 11, true).front().record, &City(12));
}

TEST_F(CitySet, ARecordOfAnotherKindIsAMissingRow) {
    const CDistrict& corps = District(0);
    EXPECT_EQ(CellOf(GetCityColumn(11), &corps), (Cell{"", -1}));
    EXPECT_EQ(CellOf(GetCityColumn(18), &corps), (Cell{SJ("×"), -1}));
    EXPECT_EQ(CellOf(GetCityColumn(20), nullptr), (Cell{SJ("－"), -1}));
    EXPECT_EQ(GetCityColumn(112), nullptr);
    EXPECT_EQ(GetCityColumn(-1), nullptr);
}

}  // namespace
