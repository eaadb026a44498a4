// The column family over the real sets: the sort through row values gives the order of
// the comparators for every column of every set, in both directions, on the standard
// world and on a small world full of ties; the selection column puts the selected rows
// first; the frozen order of every set (its count and every tenth caption).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "frame/text/SjisTexts.h"
#include "lists/ListRegistry.h"
#include "lists/columns/BattleUnitColumns.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/ArmyColumns.h"
#include "lists/columns/CardColumns.h"
#include "lists/columns/ForeignerColumns.h"
#include "lists/columns/SelectionColumns.h"
#include "lists/columns/TechnologyColumns.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// The same column with its row values taken away: the sort falls back on the comparators.
template <const ColumnDescriptor* (*Get)(int32_t)>
const ColumnDescriptor* ComparatorsOnly(int32_t column) {
    // One copy exists for each set's lookup, and each call overwrites it. A pointer from an
    // earlier call then describes the newer column, so finish with one column before asking for
    // the next of the same set.
    static ColumnDescriptor copy;
    const ColumnDescriptor* d = Get(column);
    // Past the last column there is nothing to copy, so the null goes on to the caller just as the
    // real lookup gives it.
    if (!d) return nullptr;
    copy = *d;
    // Both value members go together. The comparators, text and key stay those of the real column,
    // so the two lookups differ only in the path the sort takes.
    copy.sortValue = nullptr;
    copy.valueOrder = nullptr;
    return &copy;
}

// Both lookups stand for the same columns. The name is more than a label for failures: RowsOf
// chooses the rows by it.
struct SetUnderTest {
    const char* name;
    ListColumnLookup values, comparators;
    int32_t count;
};
// A new entry needs a branch with the same name in RowsOf. A name without one falls through to the
// battle units, whose records are of another type than the columns would expect.
const SetUnderTest kSets[] = {
    {"cities", &GetCityColumn, &ComparatorsOnly<&GetCityColumn>, kCityColumnCount},
    {"corps", &GetCorpsColumn, &ComparatorsOnly<&GetCorpsColumn>, kCorpsColumnCount},
    {"facility technologies", &GetFacilityTechColumn, &ComparatorsOnly<&GetFacilityTechColumn>, kFacilityTechColumnCount},
    {"city technologies", &GetCityTechColumn, &ComparatorsOnly<&GetCityTechColumn>, kCityTechColumnCount},
    {"battle units", &GetBattleUnitColumn, &ComparatorsOnly<&GetBattleUnitColumn>, kBattleUnitColumnCount},
    {"forces", &GetForceColumn, &ComparatorsOnly<&GetForceColumn>, kForceColumnCount},
    {"secret plans", &GetHisakuColumn, &ComparatorsOnly<&GetHisakuColumn>, kHisakuColumnCount},
    {"items", &GetItemColumn, &ComparatorsOnly<&GetItemColumn>, kItemColumnCount},
    {"facilities", &GetFacilityColumn, &ComparatorsOnly<&GetFacilityColumn>, kFacilityColumnCount},
    {"facility kinds", &GetFacilityKindColumn, &ComparatorsOnly<&GetFacilityKindColumn>, kFacilityKindColumnCount},
    {"kingdom titles", &GetKingdomTitleColumn, &ComparatorsOnly<&GetKingdomTitleColumn>, kKingdomTitleColumnCount},
    {"foreign tribes", &GetForeignerColumn, &ComparatorsOnly<&GetForeignerColumn>, kForeignerColumnCount},
    {"foreign corps", &GetForeignerCorpsColumn, &ComparatorsOnly<&GetForeignerCorpsColumn>, kForeignerCorpsColumnCount},
    {"foreign armies", &GetForeignArmyColumn, &ComparatorsOnly<&GetForeignArmyColumn>, kForeignArmyColumnCount},
    {"force armies", &GetForceArmyColumn, &ComparatorsOnly<&GetForceArmyColumn>, kForceArmyColumnCount},
    {"troop types", &GetTroopTypeColumn, &ComparatorsOnly<&GetTroopTypeColumn>, kTroopTypeColumnCount},
};

// Rows tagged by their enabled word, so that the order of equal rows shows.
std::vector<ListItem> Tagged(const std::vector<ListItem>& rows, int repeat) {
    std::vector<ListItem> out;
    // The tag is the length of the output so far, so no two rows share one. Three rows repeated
    // twice get the tags 0 to 5, and the second row's copies carry 1 and 4.
    for (int k = 0; k < repeat; ++k)
        for (const ListItem& r : rows) out.push_back({r.record, static_cast<int32_t>(out.size()), 0});
    return out;
}
// Comparing the tag as well as the record catches two copies of one record that changed places.
// Lists of different length are unequal, since both ends are passed.
bool SameRows(const std::vector<ListItem>& a, const std::vector<ListItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ListItem& x, const ListItem& y) {
        return x.record == y.record && x.enabled == y.enabled;
    });
}

// A few live units of different leaders, troops and states.
class Units {
public:
    // Both vectors get their full size here and are not grown later: each unit points into
    // entries_ and the rows point into units_. A copied Units would still point at the entries of
    // the first one.
    explicit Units(int n) : entries_(static_cast<std::size_t>(n)), units_(static_cast<std::size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            BattleUnitEntry& e = entries_[static_cast<std::size_t>(i)];
            e.used = 1;
            // With nine units the indexes 2, 5 and 8 have no leader, while 0, 1 and 3 get the
            // officers 0, 7 and 21.
            e.officer = i % 3 == 2 ? -1 : i * 7;  // every third without a leader
            e.leadership = 40 + i % 4;
            battle::CUnitFormation& u = units_[static_cast<std::size_t>(i)];
            u.entry = &e;
            u.unitIndex = i;
            // The short cycles make ties that overlap differently from column to column: units 0,
            // 3 and 6 have no troops, 1, 4 and 7 have 1000, while the escaped ones are 0, 4 and 8.
            u.troops = 1000 * (i % 3);
            u.troopKind = i % 5;
            u.flags = i % 4 == 0 ? static_cast<decltype(u.flags)>(battle::kUnitEscaped) : decltype(u.flags){0};
            u.sightRange = i % 2 ? 0 : 300;
        }
    }
    // The rows hold addresses of the units, so they are valid only while this object lives.
    std::vector<ListItem> Rows() const {
        std::vector<ListItem> rows;
        for (const battle::CUnitFormation& u : units_) rows.push_back({&u});
        return rows;
    }

private:
    std::vector<BattleUnitEntry> entries_;
    std::vector<battle::CUnitFormation> units_;
};

class Family : public ListsWorld {
protected:
    std::vector<ListItem> RowsOf(const SetUnderTest& s, const Units& units) {
        // As a std::string the name is compared by its characters; comparing the raw pointers
        // would only compare addresses.
        const std::string name = s.name;
        if (name == "cities") return CityRows();
        if (name == "corps") return CorpsRows();
        if (name == "facility technologies") return TechRows();
        if (name == "city technologies") return EntityRows();
        if (name == "forces") return ForceRows();
        if (name == "secret plans") return HisakuRows();
        if (name == "items") return AllRows(db->GetItemElement(), 300);
        if (name == "facilities") return AllRows(db->GetHouseElement(), 480);
        if (name == "facility kinds") return AllRows(db->GetHouseDesignElement(), 40);
        if (name == "kingdom titles") return AllRows(db->GetKingdomElement(), 43);
        if (name == "foreign tribes") return AllRows(db->GetForeignerForceElement(), 6);
        if (name == "foreign corps") return AllRows(db->GetForeignerDistrictElement(), 6);
        if (name == "foreign armies") return AllRows(db->GetForeignerGunzeiElement(), 6);
        if (name == "force armies") return AllRows(db->GetGunzeiElement(), 42);
        if (name == "troop types") return AllRows(db->GetHeikaElement(), 18);
        // Reached by "battle units", the one set whose rows come from outside the database.
        return units.Rows();
    }
    void ExpectBothSortsAgree(int repeat) {
        // Declared outside the loop because the battle unit rows point into it until the last
        // comparison is done.
        const Units units(9);
        for (const SetUnderTest& s : kSets) {
            const std::vector<ListItem> rows = Tagged(RowsOf(s, units), repeat);
            // With fewer than two rows every order is the same, and the comparison below would
            // pass without testing anything.
            ASSERT_GE(rows.size(), 2u) << s.name;
            for (int32_t c = 0; c < s.count; ++c)
                for (bool ascending : {true, false}) {
                    // Both sorts start from the same tagged rows, so they must agree on the order
                    // of ties too, not just on the order of the values.
                    const std::vector<ListItem> byValues = SortedBy(rows, s.values, c, ascending);
                    const std::vector<ListItem> byComparators = SortedBy(rows, s.comparators, c, ascending);
                    EXPECT_TRUE(SameRows(byValues, byComparators))
                        << s.name << " column " << c << (ascending ? " ascending" : " descending");
                }
        }
    }
};

// Each record appears once here, so ties come only from different records with equal values.
TEST_F(Family, RowValuesSortEqualsComparatorSortOnTheStandardWorld) { ExpectBothSortsAgree(1); }

TEST_F(Family, RowValuesSortEqualsComparatorSortOnASmallWorldFullOfTies) {
    Build(SmallWorldOptions(4, 2));
    // Every record three times over, and cities that hold the same values.
    for (int c = 1; c < 4; ++c) {
        // Cities 1 to 3 take over the troops of city 0, so all four tie in that column whatever
        // value the world gave them.
        City(c).Set(CityField::troops, City(0).Get(CityField::troops));
        City(c).Set(CityField::publicOrder, 500);
    }
    // Copies of one record tie in every column. In a set of four rows the second record carries
    // the tags 1, 5 and 9, and both sorts have to leave these in the same order.
    ExpectBothSortsAgree(3);
}

TEST_F(Family, SortsAreStableInBothDirections) {
    // Equal troops: every sort by "兵力" keeps the cities in the order they had.
    for (int c = 0; c < 40; ++c) City(c).Set(CityField::troops, c % 2 ? 5000 : 7000);
    const std::vector<ListItem> rows = CityRows();
    for (bool ascending : {true, false}) {
        // Column 11 is the troops column. Odd cities hold 5000 and even ones 7000, which makes two
        // groups of twenty ties.
        const std::vector<ListItem> sorted = SortedBy(rows, &GetCityColumn, 11, ascending);
        std::vector<const void*> high, low;
        // Splitting the sorted rows by value keeps their order within each group, so each half can
        // be compared with plain id order.
        for (const ListItem& r : sorted)
            (static_cast<const CCity*>(r.record)->Get(CityField::troops) == 7000 ? high : low).push_back(r.record);
        std::vector<const void*> expectHigh, expectLow;
        for (int c = 0; c < 40; ++c) (c % 2 ? expectLow : expectHigh).push_back(&City(c));
        EXPECT_EQ(high, expectHigh) << ascending;
        EXPECT_EQ(low, expectLow) << ascending;
        // Ascending begins with city 1, the first of the 5000 group, and descending with city 0.
        // Reading the ascending result backwards would begin with city 38 instead, so a descending
        // sort must not simply reverse the rows.
        EXPECT_EQ(sorted.front().record, ascending ? &City(1) : &City(0));
    }
}

TEST(SelectionSet, TheSelectionColumnPutsSelectedRowsFirstOnItsFirstClick) {
    const ColumnDescriptor* selected = GetSelectColumnDescriptor(0);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->ascendingFirst, 0) << "the first click sorts descending";
    // There is no descending comparator, so the descending sort below has to work from the
    // ascending one.
    EXPECT_EQ(selected->descending, nullptr);
    EXPECT_STREQ(selected->caption, SJ("選択"));
    EXPECT_STREQ(ColumnText(selected, nullptr), "");
    EXPECT_EQ(ColumnKey(selected, nullptr), -1);
    // Only the addresses matter: they tell the rows apart, and the selection columns are judged by
    // the flags of the row.
    int records[5] = {};
    std::vector<ListItem> rows;
    // The last member is the selected flag, so rows 1 and 3 are selected, and all five rows are
    // enabled.
    for (int i = 0; i < 5; ++i) rows.push_back({&records[i], 1, i == 1 || i == 3 ? 1 : 0});
    SortListByCallback(rows, 0, &GetSelectColumnDescriptor, false);
    EXPECT_EQ(Records(rows), (std::vector<const void*>{&records[1], &records[3], &records[0], &records[2], &records[4]}));
    // This sorts the result of the previous sort, not the first order. From 1, 3, 0, 2, 4 the
    // unselected 0, 2, 4 move ahead, and each group keeps its order.
    SortListByCallback(rows, 0, &GetSelectColumnDescriptor, true);
    EXPECT_EQ(Records(rows), (std::vector<const void*>{&records[0], &records[2], &records[4], &records[1], &records[3]}));
    // Column 1 sorts the disabled rows first ascending.
    rows[4].enabled = 0;
    // After the last sort rows[4] holds records[3], so that is the row just disabled and the one
    // expected in front.
    SortListByCallback(rows, 1, &GetSelectColumnDescriptor, true);
    EXPECT_EQ(rows[0].record, &records[3]);
    EXPECT_EQ(GetSelectColumnDescriptor(2), nullptr);
    EXPECT_EQ(GetSelectColumnDescriptor(-1), nullptr);
}

// Each set's count and every tenth caption stand as the lists show them; a column
// inserted or dropped anywhere before them moves a pinned caption.
TEST(FrozenOrder, EverySetsCountAndEveryTenthCaption) {
    // The captions are compared by position times ten, so an entry left out would shift all those
    // after it.
    struct Pin {
        const char* set;
        std::span<const ColumnDescriptor> columns;
        std::vector<const char*> captions;  // columns 0, 10, 20, ...
    };
    const Pin pins[] = {
        {"cities", CityColumns(),
         {SJ("都市"), SJ("特徴"), SJ("前線"), SJ("城門防御"), SJ("建設中施設"), SJ("都市技術１"), SJ("都市技術11"),
          SJ("治安"), SJ("農園開発"), SJ("築城術・極"), "", SJ("VALID")}},
        {"corps", CorpsColumns(), {SJ("軍団"), SJ("金収入"), SJ("攻略目標"), SJ("施設建替"), SJ("虎鎧製造")}},
        {"facility technologies", FacilityTechColumns(), {SJ("技術"), SJ("系統")}},
        {"city technologies", CityTechColumns(), {SJ("都市技術"), SJ("技法所")}},
        {"battle units", BattleUnitColumns(), {SJ("部隊"), SJ("戦法"), SJ("動揺中カウンタ"), SJ("防御力"), SJ("攻撃中目標")}},
        {"selection", SelectionColumns(), {SJ("選択")}},
        {"forces", ForceColumns(),
         {SJ("勢力"), SJ("兵糧"), SJ("同盟期間"), SJ("目標勢力"), SJ("国号"), SJ("総兵力"), SJ("開発中"), SJ("タイプ"),
          SJ("戦車"), SJ("縮地"), SJ("援兵"), SJ("封都"), SJ("捕縛"), SJ("縮地"), SJ("封都")}},
        {"secret plans", HisakuListColumns(), {SJ("秘策"), SJ("実行武将")}},
        {"items", ItemListColumns(), {SJ("名品"), SJ("効果")}},
        {"facilities", FacilityListColumns(), {SJ("施設")}},
        {"facility kinds", FacilityKindListColumns(), {SJ("施設種類"), SJ("説明")}},
        {"kingdom titles", KingdomTitleListColumns(), {SJ("国号")}},
        {"foreign tribes", ForeignerListColumns(), {SJ("異民族"), SJ("登場解禁"), SJ("勢力色")}},
        {"foreign corps", ForeignerCorpsColumns(), {SJ("軍団")}},
        {"foreign armies", ForeignArmyColumns(), {SJ("軍勢"), SJ("勢力")}},
        {"force armies", ForceArmyColumns(), {SJ("軍勢"), SJ("勢力")}},
        {"troop types", TroopTypeListColumns(), {SJ("兵科"), SJ("説明")}},
        {"user cards", UserCardListColumns(), {SJ("武将"), SJ("戦法"), SJ("攻城")}},
        {"history", HistoryListColumns(), {SJ("対戦相手")}},
    };
    // The counts run parallel to pins by index and leave out the end marker. The seventh, 146,
    // belongs to "forces".
    const std::size_t counts[] = {112, 50, 16, 15, 48, 2, 146, 19, 16, 8, 13, 6, 25, 8, 11, 12, 15, 26, 3};
    for (std::size_t p = 0; p < std::size(pins); ++p) {
        const Pin& pin = pins[p];
        // The table is one longer than its count because the end marker closes it: 113 entries for
        // the 112 city columns. The checks below index by this size, so a mismatch stops the test.
        ASSERT_EQ(pin.columns.size(), counts[p] + 1) << pin.set;
        EXPECT_TRUE(IsColumnSetEnd(pin.columns.back())) << pin.set;
        // An end marker before the last place would cut the set short for anything that reads up
        // to it.
        for (std::size_t c = 0; c + 1 < pin.columns.size(); ++c) EXPECT_FALSE(IsColumnSetEnd(pin.columns[c])) << pin.set;
        // The division rounds up: 112 columns need 12 captions, 50 need 5, and the 2 selection
        // columns need 1.
        ASSERT_EQ(pin.captions.size(), (counts[p] + 9) / 10) << pin.set;
        for (std::size_t i = 0; i < pin.captions.size(); ++i)
            EXPECT_STREQ(pin.columns[i * 10].caption, pin.captions[i]) << pin.set << " column " << i * 10;
    }
}

// Every column of every set is drawable and sortable, and widths are multiples of 10.
TEST(FrozenOrder, EveryColumnHasItsProvidersAndAWidthOfTens) {
    // This walks the registry rather than kSets, so a newly registered set is checked without a
    // change here.
    for (const ListRegistryEntry& e : ListRegistryEntries())
        for (int32_t c = 0; c < e.ColumnCount(); ++c) {
            const ColumnDescriptor* d = e.column(c);
            ASSERT_NE(d, nullptr) << e.listCode << " " << c;
            // The lookup must return the table's own entry. A copy with equal contents would fail,
            // because addresses are compared.
            EXPECT_EQ(d, &e.columns[static_cast<std::size_t>(c)]);
            // The descending comparator is not required, as a column may do without one.
            EXPECT_TRUE(d->text && d->key && d->ascending) << e.listCode << " " << c;
            EXPECT_EQ(d->width % 10, 0) << e.listCode << " " << c;
            // Needed beside the check above, since a width of 0 is also a multiple of ten.
            EXPECT_GT(d->width, 0) << e.listCode << " " << c;
            EXPECT_EQ(d->style, nullptr);
        }
}

}  // namespace
