/*
 * Builds the table of columns that corps lists show, sort and group into pages. Each entry pairs a
 * caption and a width with functions that read one CDistrict, and DescribeTable turns the entries
 * into descriptors at compile time. A column's number is its position in the table: the view lists
 * below name columns by that number, and ForceColumns.cpp sums corps columns by it. The small
 * readers ahead of the table share one convention, in which -1 or a null record means there is
 * nothing to show or sort by.
 */
#include "lists/columns/CorpsColumns.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DistrictEconomy.h"

namespace columns {
template <>
struct RowRecord<CDistrict> {
    // Rows reach the column code as untyped pointers, and this specialisation fixes what a corps
    // row points to. A row of another record type would be read as a CDistrict without any check
    // here.
    static const CDistrict* From(const void* row) { return RecordOf<CDistrict>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CDistrict>;

// The most a corps' expected gold or food shows.
constexpr int64_t kTreasuryCap = 10000000;

CGameData& Db(const CDistrict& d) { return d.Db(); }
int32_t Id(const CDistrict& d) { return d.Get(DistrictField::id); }
// Pins a 64-bit total to the range of a column value: 5,000,000,000 becomes 2,147,483,647, where a
// plain cast would wrap to 705,032,704.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const CPerson* Viceroy(const CDistrict& d) { return FindPerson(Db(d), d.Get(DistrictField::viceroy)); }
const CForce* ForceOf(const CDistrict& d) { return FindForce(Db(d), d.GetForceId()); }
const CPerson* Ruler(const CDistrict& d) {
    const CForce* f = ForceOf(d);
    return f ? FindPerson(Db(d), f->Get(ForceField::ruler)) : nullptr;
}

// The flag records whether there is a viceroy at all, separately from what his reading holds.
OrderText ViceroyReading(const CDistrict& d) {
    const CPerson* v = Viceroy(d);
    return {Reading(v), v != nullptr};
}
OrderText RulerReading(const CDistrict& d) {
    const CPerson* r = Ruler(d);
    return {Reading(r), r != nullptr};
}
int32_t ViceroyKey(const CDistrict& d) {
    const CPerson* v = Viceroy(d);
    return v ? v->GetId() : -1;
}

// The cities' gold balances summed (incomes with facilities less expenses).
int64_t GoldBalance(const CDistrict& d) {
    int64_t sum = 0;
    // A city index that yields no record is passed over and adds nothing. The sum stays in 64 bits
    // so that the expected gold column can add the corps' gold to it before clamping.
    for (int32_t i = 0; i < d.GetCityCount(); ++i)
        if (const CCity* c = d.GetCity(i)) sum += CityGoldBalance(Db(d), *c);
    return sum;
}

// The standing orders count only for a player's corps not led by the ruler.
bool HasStandingOrders(const CDistrict& d) { return d.IsPlayerDistrict() && !d.IsRulerDistrict(); }
// -1 stands for a corps that takes no standing orders, whatever its policy field holds. The -1
// also travels on through Target, so such a corps has no target city either.
int32_t AttackPolicy(const CDistrict& d) { return HasStandingOrders(d) ? d.Get(DistrictField::conquestPolicy) : -1; }
int32_t TransportPolicy(const CDistrict& d) { return HasStandingOrders(d) ? d.Get(DistrictField::transportPolicy) : -1; }
// The target city of a policy 1 ("指定攻略", "指定輸送"), null without one.
const CCity* Target(const CDistrict& d, int32_t policy, const FieldSpec& target) {
    // The target field is read only under policy 1. With any other policy, or with -1, a city id
    // left in the field is ignored.
    return policy == 1 ? FindCity(Db(d), d.Get(target)) : nullptr;
}
const CCity* AttackTarget(const CDistrict& d) { return Target(d, AttackPolicy(d), DistrictField::conquestTarget); }
const CCity* TransportTarget(const CDistrict& d) {
    return Target(d, TransportPolicy(d), DistrictField::transportTarget);
}
// The accessor is a template argument, so each use becomes an ordinary function whose address fits
// the plain function pointers of the table.
template <const CCity* (*Of)(const CDistrict&)>
int32_t TargetKey(const CDistrict& d) {
    const CCity* c = Of(d);
    return c ? c->GetId() : -1;
}
// The dash is for display only. For the same corps TargetKey gives -1 and TargetReading an empty
// OrderText, so sorting does not depend on the dash.
template <const CCity* (*Of)(const CDistrict&)>
const char* TargetName(const CDistrict& d) {
    const CCity* c = Of(d);
    return c ? GetRecordName(*c) : SJ("－");
}
template <const CCity* (*Of)(const CDistrict&)>
OrderText TargetReading(const CDistrict& d) {
    const CCity* c = Of(d);
    return c ? OrderText{FieldText(*c, CityField::reading), true} : OrderText{};
}

// The table uses types 0 and 1 for columns 25 and 26, and types 2 to 6 for columns 45 to 49.
template <int Type>
int32_t Goods(const CDistrict& d) { return Clamp32(d.GetGoodsTotal(Type)); }
// Any nonzero word counts as on. Switch n sits in column 30 + n, so Delegation<4> is column 34.
template <int Order>
int32_t Delegation(const CDistrict& d) { return d.Get(DistrictField::orders, Order) != 0 ? 1 : 0; }
// Kind 0 feeds the gold income in column 10, kind 1 the food income in column 15 and kind 2 column
// 24.
template <int Kind>
int32_t Resources(const CDistrict& d) { return Clamp32(SumDistrictCityResources(Db(d), Id(d), Kind)); }
template <int Kind>
int32_t Expenses(const CDistrict& d) { return Clamp32(SumDistrictCityExpenses(Db(d), Id(d), Kind)); }

// Shown text and sort text come from separate functions: column 3 shows the force's name but sorts
// by its ruler's reading. The false is the ascending-first setting.
constexpr Row NameColumn(const char* caption, int32_t width, const char* (*text)(const CDistrict&),
                   int32_t (*key)(const CDistrict&), OrderText (*order)(const CDistrict&)) {
    return TextColumn<CDistrict>(caption, width, L, L, false, text, key, TextEmptyLast, order);
}
constexpr Row NumberColumn(const char* caption, int32_t width, int32_t (*value)(const CDistrict&),
                     ColumnOrderKind order = Key) {
    return ValueColumn<CDistrict>(caption, width, Cell::Number, value, order);
}
constexpr Row SwitchColumn(const char* caption, int32_t width, int32_t (*value)(const CDistrict&)) {
    return ValueColumn<CDistrict>(caption, width, Cell::MarkCross, value, Mark, C);
}

// An entry inserted in the middle shifts the numbers of those behind it. The size check below
// notices a changed count but not two swapped entries. Captions do not identify a column: 募兵 heads
// both the resource sum in 24 and the delegation switch in 34.
constexpr Row kCorpsTable[] = {
    // 0-3: names
    NameColumn(SJ("軍団"), 120, [](const CDistrict& d) { return GetCorpsNameText(&d); }, &Id, &ViceroyReading),
    NameColumn(SJ("軍団"), 80, [](const CDistrict& d) { return Viceroy(d) ? FullName(Viceroy(d)) : ""; }, &ViceroyKey,
         &ViceroyReading),
    NameColumn(SJ("読み"), 120, [](const CDistrict& d) { return Viceroy(d) ? FieldTextC(*Viceroy(d), PersonField::nameReading) : ""; },
         &ViceroyKey, &ViceroyReading),
    NameColumn(SJ("勢力"), 80, [](const CDistrict& d) { return GetForceNameText(ForceOf(d)); },
         [](const CDistrict& d) { return ForceOf(d) ? ForceOf(d)->GetId() : -1; }, &RulerReading),
    // 4-8: cities, officers, troops
    NumberColumn(SJ("都市"), 40, [](const CDistrict& d) { return d.GetCityCount(); }),
    NumberColumn(SJ("現役"), 40, [](const CDistrict& d) { return d.CountServingOfficers(); }),
    NumberColumn(SJ("捕虜"), 40, [](const CDistrict& d) { return d.CountPrisoners(); }),
    NumberColumn(SJ("兵力"), 80, [](const CDistrict& d) { return Clamp32(d.GetTotalTroops(1)); }),
    NumberColumn(SJ("傷兵"), 80, [](const CDistrict& d) { return Clamp32(d.SumWounded()); }),
    // 9-18: gold and food
    NumberColumn(SJ("金"), 80, [](const CDistrict& d) { return d.Get(DistrictField::gold); }, Value),
    NumberColumn(SJ("金収入"), 80, &Resources<0>),
    NumberColumn(SJ("金支出"), 80, &Expenses<0>),
    NumberColumn(SJ("金収支"), 80, [](const CDistrict& d) { return Clamp32(GoldBalance(d)); }, ColumnOrderKind::Number),
    NumberColumn(SJ("予想金"), 80, [](const CDistrict& d) {
        // The cap works only upwards: 9,500,000 gold with a balance of 800,000 shows 10,000,000,
        // while 100 gold with a balance of -300 shows -200.
        return Clamp32(std::min<int64_t>(d.Get(DistrictField::gold) + GoldBalance(d), kTreasuryCap));
    }),
    NumberColumn(SJ("兵糧"), 80, [](const CDistrict& d) { return d.Get(DistrictField::food); }, Value),
    NumberColumn(SJ("兵糧収入"), 80, &Resources<1>),
    NumberColumn(SJ("兵糧支出"), 80, &Expenses<1>),
    NumberColumn(SJ("兵糧収支"), 80, [](const CDistrict& d) { return Clamp32(GetDistrictFoodBalance(Db(d), Id(d))); },
           ColumnOrderKind::Number),
    NumberColumn(SJ("予想兵糧"), 80, [](const CDistrict& d) {
        // Uses the same income sum as column 15. With 9,900,000 food and an income of 250,000 the
        // sum of 10,150,000 shows as 10,000,000.
        return Clamp32(std::min<int64_t>(d.Get(DistrictField::food) + SumDistrictCityResources(Db(d), Id(d), 1),
                                         kTreasuryCap));
    }),
    // 19-22: standing orders
    {.caption = SJ("攻略方針"), .width = 80, .form = Cell::Name, .noKey = NoKey::Dash, .value = &AttackPolicy,
     .names = &GetAttackPolicyName, .order = KeyNoneLast},
    {.caption = SJ("攻略目標"), .width = 80, .form = Cell::Text, .noKey = NoKey::Dash,
     .key = &TargetKey<&AttackTarget>, .text = &TargetName<&AttackTarget>, .order = TextNoneLast,
     .orderText = &TargetReading<&AttackTarget>},
    {.caption = SJ("輸送方針"), .width = 80, .form = Cell::Name, .noKey = NoKey::Dash, .value = &TransportPolicy,
     .names = &GetTransportPolicyName, .order = KeyNoneLast},
    {.caption = SJ("輸送目標"), .width = 80, .form = Cell::Text, .noKey = NoKey::Dash,
     .key = &TargetKey<&TransportTarget>, .text = &TargetName<&TransportTarget>, .order = TextNoneLast,
     .orderText = &TargetReading<&TransportTarget>},
    // 23-29
    ValueColumn<CDistrict>(SJ("USER"), 40, Cell::MarkCross, [](const CDistrict& d) { return d.IsPlayerDistrict() ? 1 : 0; },
                           Mark, C),
    NumberColumn(SJ("募兵"), 80, &Resources<2>),
    NumberColumn(SJ("衝車"), 50, &Goods<0>, Value),
    NumberColumn(SJ("投石"), 50, &Goods<1>, Value),
    ValueColumn<CDistrict>(SJ("前線"), 80, Cell::MarkBlank,
                           [](const CDistrict& d) { return CountDistrictFrontCities(Db(d), Id(d)); }, Value),
    NumberColumn(SJ("総兵力"), 80, [](const CDistrict& d) { return Clamp32(d.GetTotalTroops(0)); }),
    NumberColumn(SJ("逆捕虜"), 60, [](const CDistrict& d) { return d.GetCapturedCount(); }, Value),
    // 30-42: delegation switches (words 4 to 16)
    SwitchColumn(SJ("施設建替"), 80, &Delegation<0>),
    SwitchColumn(SJ("登用"), 40, &Delegation<1>),
    SwitchColumn(SJ("衝車製造"), 80, &Delegation<2>),
    SwitchColumn(SJ("投石製造"), 80, &Delegation<3>),
    SwitchColumn(SJ("募兵"), 40, &Delegation<4>),
    SwitchColumn(SJ("巡察"), 40, &Delegation<5>),
    SwitchColumn(SJ("金調達"), 60, &Delegation<6>),
    SwitchColumn(SJ("兵糧調達"), 80, &Delegation<7>),
    SwitchColumn(SJ("重装製造"), 80, &Delegation<8>),
    SwitchColumn(SJ("大盾製造"), 80, &Delegation<9>),
    SwitchColumn(SJ("虎鎧製造"), 80, &Delegation<10>),
    SwitchColumn(SJ("戦車製造"), 80, &Delegation<11>),
    SwitchColumn(SJ("連弩製造"), 80, &Delegation<12>),
    // 43-49
    ValueColumn<CDistrict>(SJ("VALID"), 50, Cell::MarkCross, [](const CDistrict& d) { return d.IsValid() ? 1 : 0; },
                           Mark, C),
    NumberColumn(SJ("番号"), 40, &Id, Value),
    NumberColumn(SJ("重装"), 80, &Goods<2>, Value),
    NumberColumn(SJ("大盾"), 80, &Goods<3>, Value),
    NumberColumn(SJ("虎鎧"), 80, &Goods<4>, Value),
    NumberColumn(SJ("戦車"), 80, &Goods<5>, Value),
    NumberColumn(SJ("連弩"), 80, &Goods<6>, Value),
};
static_assert(std::size(kCorpsTable) == kCorpsColumnCount, "the corps set has 50 columns");

constexpr auto kCorpsDescriptors = DescribeTable<CDistrict, kCorpsTable>();

// These lists hold column numbers in display order and end with -1. Each opens with column 1, the
// viceroy's name. Nothing checks the numbers against the captions, so they have to follow any
// renumbering of the table.
constexpr int32_t kState[] = {1, 2, 3, 9, 14, 28, 4, 5, -1};
constexpr int32_t kMilitary[] = {1, 5, 28, 25, 26, 45, 46, 47, 48, 49, -1};
constexpr int32_t kBudget[] = {1, 9, 12, 10, 11, 14, 15, -1};
constexpr int32_t kPolicy1[] = {1, 19, 20, 21, 22, -1};
// The 13 delegation switches are split over two pages: 30, 31 and 34 to 37 here, 32, 33 and 38 to
// 42 on the next.
constexpr int32_t kPolicy2[] = {1, 30, 31, 34, 35, 36, 37, -1};
constexpr int32_t kPolicy3[] = {1, 32, 33, 38, 39, 40, 41, 42, -1};
constexpr int32_t kRelatedOnly[] = {1, -1};
constexpr int32_t kRelated[] = {1, 4, 5, 7, 9, 12, 14, 17, 19, 21, -1};

// One macro keeps the general pages of A and B identical. B puts its own page in front, so the
// same page has different indexes: 方針１ is page 3 in A and page 4 in B.
#define VX_CORPS_GENERAL_VIEWS                                                                      \
    ListPage{kState, SJ("状態")}, ListPage{kMilitary, SJ("軍事")}, ListPage{kBudget, SJ("収支")}, \
        ListPage{kPolicy1, SJ("方針１")}, ListPage{kPolicy2, SJ("方針２")}, ListPage{kPolicy3, SJ("方針３")}
constexpr ListPage kViewsA[] = {VX_CORPS_GENERAL_VIEWS};
constexpr ListPage kViewsB[] = {ListPage{kRelatedOnly, SJ("関連")}, VX_CORPS_GENERAL_VIEWS};
#undef VX_CORPS_GENERAL_VIEWS
constexpr ListPage kViewsC[] = {{kRelated, SJ("関連")}};

}  // namespace

std::span<const ColumnDescriptor> CorpsColumns() { return kCorpsDescriptors; }

const ColumnDescriptor* GetCorpsColumn(int32_t column) {
    // The range is checked before the cast, so -1, which also ends the view lists, gives null and
    // not a huge index.
    return column >= 0 && column < kCorpsColumnCount ? &kCorpsDescriptors[static_cast<std::size_t>(column)] : nullptr;
}

ListPageTable CorpsViewsA() { return kViewsA; }
ListPageTable CorpsViewsB() { return kViewsB; }
ListPageTable CorpsViewsC() { return kViewsC; }
