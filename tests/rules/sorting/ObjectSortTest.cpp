// Sorting id lists by keys: several keys with direction flags, stability and
// the two-pass rule, the none value against negative values, officer sorts
// without direction flags, the reading compared in collation order, the key
// limits of the small families, missing records, and list-window entries.
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "tests/rules/SortWorld.h"

namespace {

constexpr int32_t kNoKey = kSortKeyNone;

using Ids = std::vector<int32_t>;

class ObjectSort : public SortWorld {};

TEST_F(ObjectSort, SeveralKeysWithDirections) {
    // Force score A ascending, then force score B descending.
    const int32_t a[] = {3, 1, 3, 2, 1, 3};
    const int32_t b[] = {10, 20, 30, 40, 50, 60};
    for (int f = 0; f < 6; ++f) {
        SetForceSortKey(a[f], f);
        SetForceSortKeyB(b[f], f);
    }
    struct Case {
        std::vector<int32_t> keys, dirs;
        Ids want;
    };
    const Case cases[] = {
        {{5, 6}, {1, 0}, {4, 1, 3, 5, 2, 0}},
        {{5, 6}, {1, 1}, {1, 4, 3, 0, 2, 5}},
        {{5, 6}, {0, 1}, {0, 2, 5, 3, 1, 4}},
        {{5, 6}, {0, 0}, {5, 2, 0, 3, 4, 1}},
        {{6}, {1}, {0, 1, 2, 3, 4, 5}},
        {{5}, {1}, {1, 4, 3, 0, 2, 5}},  // ties keep the input order
        {{5, 0}, {0, 0}, {5, 2, 0, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        Ids ids = {0, 1, 2, 3, 4, 5};
        EXPECT_EQ(SortForceList(*db, ids, c.keys, c.dirs), 1);
        EXPECT_EQ(ids, c.want) << "keys " << c.keys[0];
    }
}

TEST_F(ObjectSort, NoneSortsAboveNegativeValues) {
    // A 32-bit difference of none and a negative value wraps and would put
    // none first in an ascending sort.
    const int32_t scores[] = {kNoKey, -5, 0, INT32_MIN, 7, -2147483647, kNoKey - 1};
    for (int f = 0; f < 7; ++f) SetForceSortKey(scores[f], f);
    Ids ids = {0, 1, 2, 3, 4, 5, 6};
    SortForceList(*db, ids, std::vector<int32_t>{5}, std::vector<int32_t>{1});
    EXPECT_EQ(ids, (Ids{3, 5, 1, 2, 4, 6, 0}));
    SortForceList(*db, ids, std::vector<int32_t>{5}, std::vector<int32_t>{0});
    EXPECT_EQ(ids, (Ids{0, 6, 4, 2, 1, 5, 3}));
    // Officer key 31 gives none without a force: last when ascending, first when descending.
    const int ruler = builder.RulerOf(0);
    SetPersonSortKey(-100, ruler);
    Ids officers = {1400, ruler};
    Fresh(1400);
    SortPersonList(*db, officers, std::vector<int32_t>{31}, std::vector<int32_t>{1});
    EXPECT_EQ(officers, (Ids{ruler, 1400}));
    SortPersonList(*db, officers, std::vector<int32_t>{31}, std::vector<int32_t>{0});
    EXPECT_EQ(officers, (Ids{1400, ruler}));
}

TEST_F(ObjectSort, StableAndTwoPassesEqualOneCall) {
    // 200 officers with few distinct scores: many ties.
    Ids ids(200);
    std::iota(ids.begin(), ids.end(), 0);
    for (int i = 0; i < 200; ++i) {
        SetPersonSortKey((i * 7) % 5, i);
        SetPersonSortKeyB((i * 13) % 3, i);
    }
    // Reverse the input so that "input order" is not id order.
    std::reverse(ids.begin(), ids.end());
    Ids twoPass = ids, oneCall = ids;
    SortPersonList(*db, twoPass, std::vector<int32_t>{55}, std::vector<int32_t>{1});
    SortPersonList(*db, twoPass, std::vector<int32_t>{56}, std::vector<int32_t>{0});
    SortPersonList(*db, oneCall, std::vector<int32_t>{56, 55}, std::vector<int32_t>{0, 1});
    EXPECT_EQ(twoPass, oneCall);
    // Within equal keys the input order stays.
    for (std::size_t i = 1; i < oneCall.size(); ++i) {
        const int32_t x = oneCall[i - 1], y = oneCall[i];
        if ((x * 13) % 3 == (y * 13) % 3 && (x * 7) % 5 == (y * 7) % 5) { EXPECT_GT(x, y); }
    }
    // All keys equal: the list does not move.
    Ids same = {9, 3, 7, 1};
    for (int32_t id : same) SetPersonSortKey(4, id);
    const Ids before = same;
    SortPersonList(*db, same, std::vector<int32_t>{55}, std::vector<int32_t>{1});
    EXPECT_EQ(same, before);
}

// A sort by many keys (a key repeated before the deciding one) orders as the
// sort by the two distinct keys, for a short list and for a full list whose
// key values no longer fit the fixed room.
TEST_F(ObjectSort, ManyKeysSortAsTheirDistinctKeys) {
    for (const int32_t n : {200, 1500}) {
        SCOPED_TRACE(n);
        Ids ids(static_cast<std::size_t>(n));
        std::iota(ids.begin(), ids.end(), 0);
        std::reverse(ids.begin(), ids.end());
        for (int32_t i = 0; i < n; ++i) {
            SetPersonSortKey((i * 7) % 5, i);
            SetPersonSortKeyB((i * 13) % 11, i);
        }
        std::vector<int32_t> keys(11, 55), dirs(11, 1);
        keys.push_back(56);
        dirs.push_back(0);
        Ids many = ids, two = ids;
        SortPersonList(*db, many, keys, dirs);
        SortPersonList(*db, two, std::vector<int32_t>{55, 56}, std::vector<int32_t>{1, 0});
        EXPECT_EQ(many, two);
        EXPECT_NE(two, ids);
    }
}

TEST_F(ObjectSort, OfficersWithoutDirectionsSortDescending) {
    for (int i = 0; i < 6; ++i) SetPersonSortKey(i % 3, 100 + i);
    Ids ids = {100, 101, 102, 103, 104, 105};
    SortPersonList(*db, ids, std::vector<int32_t>{55, 0});
    EXPECT_EQ(ids, (Ids{105, 102, 104, 101, 103, 100}));
    // Key parameters are per position: key 28 asks for the skill of its parameter.
    Fresh(1410).SetSkill(7, 1);
    Fresh(1411).SetSkill(8, 1);
    Ids two = {1411, 1410};
    SortPersonList(*db, two, std::vector<int32_t>{28}, std::vector<int32_t>{0}, std::vector<int32_t>{7});
    EXPECT_EQ(two, (Ids{1410, 1411}));
    SortPersonList(*db, two, std::vector<int32_t>{28}, std::vector<int32_t>{0}, std::vector<int32_t>{8});
    EXPECT_EQ(two, (Ids{1411, 1410}));
    // Key 34: the named officer first when descending.
    Ids named = {1410, 1411, 1412};
    Fresh(1412);
    SortPersonList(*db, named, std::vector<int32_t>{34}, {}, {}, 1412);
    EXPECT_EQ(named, (Ids{1412, 1410, 1411}));
}

TEST_F(ObjectSort, ReadingsInCollationOrder) {
    // Half-width ｱ (B1), small ｧ (A7) and ｲ (B2): collation puts the small
    // letter right after its large one; plain byte order would put it first.
    Fresh(1420).SetText(PersonField::nameReading, "\xB2");
    Fresh(1421).SetText(PersonField::nameReading, "\xA7");
    Fresh(1422).SetText(PersonField::nameReading, "\xB1");
    Fresh(1423).SetText(PersonField::nameReading, "\xB1");  // equal to 1422
    Ids ids = {1420, 1421, 1423, 1422};
    SortPersonList(*db, ids, std::vector<int32_t>{1}, std::vector<int32_t>{1});
    EXPECT_EQ(ids, (Ids{1423, 1422, 1421, 1420}));
    SortPersonList(*db, ids, std::vector<int32_t>{1, 0}, std::vector<int32_t>{0, 1});
    EXPECT_EQ(ids, (Ids{1420, 1421, 1422, 1423}));
    // A reading that fills its whole field (no terminator) compares by its 25 bytes.
    CPerson& full = Fresh(1424);
    std::fill(full.Record() + 14, full.Record() + 39, uint8_t{'Z'});
    full.Record()[39] = 'A';  // the next field's first byte is not part of the reading
    Fresh(1425).SetText(PersonField::nameReading, std::string(24, 'Z'));
    Ids z = {1424, 1425};
    SortPersonList(*db, z, std::vector<int32_t>{1}, std::vector<int32_t>{1});
    EXPECT_EQ(z, (Ids{1425, 1424}));
}

TEST_F(ObjectSort, ShortListsMissingRecordsAndKeyLimits) {
    Ids empty;
    EXPECT_EQ(SortCityList(*db, empty, std::vector<int32_t>{14}, std::vector<int32_t>{1}), 1);
    Ids one = {9999};
    EXPECT_EQ(SortCityList(*db, one, std::vector<int32_t>{14}, std::vector<int32_t>{1}), 1);
    EXPECT_EQ(one, (Ids{9999}));
    // A missing city gives 0 for every key; a missing officer gives none. Ids stay in the list.
    City(1).Set(CityField::troops, 5);
    City(2).Set(CityField::troops, 0);
    Ids cities = {1, 77, 2};
    SortCityList(*db, cities, std::vector<int32_t>{14}, std::vector<int32_t>{1});
    EXPECT_EQ(cities, (Ids{77, 2, 1}));
    Ids officers = {-3, builder.RulerOf(0)};
    SortPersonList(*db, officers, std::vector<int32_t>{0}, std::vector<int32_t>{1});
    EXPECT_EQ(officers, (Ids{builder.RulerOf(0), -3}));

    // Treasures use only the first two keys: a third key that would reorder is ignored.
    for (uint32_t i = 0; i < 3; ++i) {
        CItem& it = *db->GetItemElement().GetItem(i);
        it.SetRaw(Word(13), 5);
        it.Set(ItemField::itemKind, 1);
    }
    Ids items = {0, 1, 2};
    SortItemList(*db, items, std::vector<int32_t>{1, 2, 0}, std::vector<int32_t>{1, 1, 0});
    EXPECT_EQ(items, (Ids{0, 1, 2}));
    SortItemList(*db, items, std::vector<int32_t>{0, 2}, std::vector<int32_t>{0, 1});
    EXPECT_EQ(items, (Ids{2, 1, 0}));
    // Court ranks use only the first key.
    db->GetRankElement().GetRank(3)->SetRaw(Word(0), 3);
    db->GetRankElement().GetRank(4)->SetRaw(Word(0), 4);
    Ids ranks = {3, 4};
    SortRankList(*db, ranks, std::vector<int32_t>{1, 0}, std::vector<int32_t>{1, 0});
    EXPECT_EQ(ranks, (Ids{3, 4}));
    SortRankList(*db, ranks, std::vector<int32_t>{0}, std::vector<int32_t>{0});
    EXPECT_EQ(ranks, (Ids{4, 3}));
}

// Treasures and technology entities do sort by their second key: on a tie of
// the first key the second one decides.
TEST_F(ObjectSort, TheSecondKeyBreaksTiesOfTreasuresAndTechnologyEntities) {
    for (uint32_t i = 0; i < 3; ++i) {
        CItem& it = *db->GetItemElement().GetItem(i);
        it.SetRaw(Word(13), 5);
        it.Set(ItemField::itemKind, 1);
    }
    Ids items = {0, 1, 2};
    SortItemList(*db, items, std::vector<int32_t>{1, 0}, std::vector<int32_t>{1, 0});
    EXPECT_EQ(items, (Ids{2, 1, 0})) << "word 13 ties, the id decides (descending)";
    db->GetItemElement().GetItem(1)->Set(ItemField::itemKind, 0);
    SortItemList(*db, items, std::vector<int32_t>{1, 2}, std::vector<int32_t>{1, 1});
    EXPECT_EQ(items, (Ids{1, 2, 0})) << "word 13 ties, the kind decides";

    // Two technologies alike in their first byte, apart in byte 72.
    CCityTechEntityElement& entities = db->GetCityTechEntityElement();
    entities.SetCount(480);
    const struct {
        int32_t tech, first, byte72;
    } techs[] = {{1, 4, 9}, {2, 4, 3}, {3, 4, 6}};
    for (uint32_t e = 0; e < 3; ++e) {
        CCityTech* t = db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(techs[e].tech));
        ASSERT_NE(t, nullptr) << techs[e].tech;
        t->SetRaw(Byte(0), techs[e].first);
        t->SetRaw(Byte(72), techs[e].byte72);
        ASSERT_NE(entities.GetCityTechEntity(e), nullptr);
        entities.GetCityTechEntity(e)->Set(CityTechEntityField::techId, techs[e].tech);
    }
    Ids ids = {0, 1, 2};
    SortCityTechEntityList(*db, ids, std::vector<int32_t>{0, 1}, std::vector<int32_t>{1, 1});
    EXPECT_EQ(ids, (Ids{1, 2, 0}));
    SortCityTechEntityList(*db, ids, std::vector<int32_t>{0, 1}, std::vector<int32_t>{0, 0});
    EXPECT_EQ(ids, (Ids{0, 2, 1}));
}

TEST_F(ObjectSort, CitiesByReferenceDistance) {
    // The refuge choice of a city that changes hands: keys 31, 33, 24, 0 with
    // directions 0, 1, 0, 1 and the old city as reference.
    SetSortReferenceCity(0);
    CCity& ref = City(0);
    const int32_t d = ref.Get(CityField::district);
    for (int c : {3, 4, 5, 6}) {
        City(c).Set(CityField::district, c == 6 ? d : (c == 3 ? d : 39));
        City(c).Set(CityField::isProvinceSeat, 0);
    }
    ref.RouteDistanceRow()[3] = 2;
    ref.RouteDistanceRow()[4] = 1;
    ref.RouteDistanceRow()[5] = -1;
    ref.RouteDistanceRow()[6] = 2;
    City(6).Set(CityField::isProvinceSeat, 1);
    Ids ids = {5, 4, 3, 6};
    SortCityList(*db, ids, std::vector<int32_t>{31, 33, 24, 0}, std::vector<int32_t>{0, 1, 0, 1});
    // Same district first (3 and 6, distance 2 each; the province seat's -1 sorts below 0
    // descending: 3 first), then the others by distance with none last.
    EXPECT_EQ(ids, (Ids{3, 6, 4, 5}));
}

TEST_F(ObjectSort, ActionUnitSortFillsStaffValues) {
    const int ruler = builder.RulerOf(0);
    CHouseDesign& design = Design(3);
    design.Set(HouseDesignField::relatedAbility, 1);  // war
    CHouse& h = House(50);
    SetFacilityDesign(3, h);
    h.SetWorkerId(ruler);
    Person(ruler).Set(PersonField::house, 50);
    for (int u : {30, 31}) {
        Unit(u).Set(ActionUnitField::id, u);
        Unit(u).Set(ActionUnitField::command, 0);
        for (int m = 0; m < 5; ++m) Unit(u).Set(ActionUnitField::members, -1, m);
    }
    Unit(31).Set(ActionUnitField::members, ruler, 0);
    GetSortState().actionUnitStaff[30] = 999;  // cleared by the sort
    Ids ids = {30, 31};
    SortActionUnitList(*db, ids, std::vector<int32_t>{3}, std::vector<int32_t>{0});
    EXPECT_EQ(ids, (Ids{31, 30}));
    EXPECT_EQ(GetSortState().actionUnitStaff[30], 0);
    EXPECT_GT(GetSortState().actionUnitStaff[31], 0);
}

TEST_F(ObjectSort, InstalledAsThePersonSortOfTheRuleHooks) {
    CRuleHookScope keep;
    RuleHooks hooks;
    InstallObjectSortHooks(hooks);
    SetRuleHooks(hooks);
    for (int id : {200, 201, 202}) RuleSetPersonSortKey(*db, 300 - id % 2, id);  // 300, 299, 300
    Ids ids = {200, 201, 202};
    const PersonSortKey keys[] = {{55, true}, {0, false}};
    RuleSortPersonList(*db, ids, keys);
    EXPECT_EQ(ids, (Ids{201, 202, 200}));
    EXPECT_EQ(GetSortState().personScoreA[201], 299);
}

// --- list rows ------------------------------------------------------------------------------------

// The rows' records are numbers; the comparators read them.
int32_t ValueOf(const ListItem& i) { return *static_cast<const int32_t*>(i.record); }
int ByValue(const ListItem& a, const ListItem& b) { return ValueOf(a) < ValueOf(b) ? -1 : (ValueOf(a) > ValueOf(b)); }
int ByValueHuge(const ListItem& a, const ListItem& b) {
    return ValueOf(a) < ValueOf(b) ? INT_MIN : (ValueOf(a) > ValueOf(b) ? INT_MAX : 0);
}
int BySelectedDesc(const ListItem& a, const ListItem& b) { return b.selected - a.selected; }

const ColumnDescriptor kColumns[] = {
    {.ascending = &ByValue},
    {.ascending = &ByValue, .descending = &BySelectedDesc},
    {.ascending = &ByValueHuge},
    {},
};
const ColumnDescriptor* LookUp(int32_t key) {
    return key >= 0 && key < 4 ? &kColumns[key] : nullptr;
}

std::vector<int32_t> KeyValues(const std::vector<ListItem>& e) {
    std::vector<int32_t> v;
    for (const auto& x : e) v.push_back(ValueOf(x));
    return v;
}

TEST(ListEntrySort, ColumnsAndDirections) {
    static const int32_t kValues[] = {3, 1, 2, 1};
    const std::vector<ListItem> start = {{&kValues[0], 1, 0}, {&kValues[1], 1, 1}, {&kValues[2], 0, 0}, {&kValues[3], 1, 0}};
    auto e = start;
    SortListByCallback(e, 0, &LookUp, true);
    EXPECT_EQ(KeyValues(e), (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(e[0].selected, 1);  // equal values keep their order
    e = start;
    SortListByCallback(e, 0, &LookUp, false);  // negated ascending comparator
    EXPECT_EQ(KeyValues(e), (std::vector<int32_t>{3, 2, 1, 1}));
    EXPECT_EQ(e[2].selected, 1);
    e = start;
    SortListByCallback(e, 1, &LookUp, false);  // the column's own descending comparator
    EXPECT_EQ(ValueOf(e[0]), 1);
    EXPECT_EQ(e[0].selected, 1);
    EXPECT_EQ(KeyValues(e), (std::vector<int32_t>{1, 3, 2, 1}));
    e = start;
    SortListByCallback(e, 2, &LookUp, false);  // INT_MIN from the comparator is negated safely
    EXPECT_EQ(KeyValues(e), (std::vector<int32_t>{3, 2, 1, 1}));
    for (int32_t key : {3, 9}) {
        e = start;
        SortListByCallback(e, key, &LookUp, true);  // no column or no comparator: unchanged
        EXPECT_EQ(KeyValues(e), KeyValues(start));
    }
    e = start;
    SortListByCallback(e, 0, nullptr, true);
    EXPECT_EQ(KeyValues(e), KeyValues(start));
}

}  // namespace
