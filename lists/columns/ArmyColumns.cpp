/*
 * Defines three column tables, for foreign armies, force armies and troop types, and turns each
 * into descriptors at compile time. A table row holds plain function pointers that take the record
 * and give its text, key or value; templates over the army type let both army sets share the
 * leader, unit and city lookups. The lookups give null for a missing reference, and the keys then
 * come out as -1. The functions at the end hand out descriptors by column number, and the troop
 * type texts are read back through them.
 */
#include "lists/columns/ArmyColumns.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "lists/columns/ForeignerColumns.h"
#include "rules/core/SharedQueries.h"

namespace columns {
// Tells the column templates how an untyped row pointer becomes a record. An explicit
// specialization has to come before the first use that would instantiate the template, so these
// stand ahead of the tables.
template <>
struct RowRecord<CGunzei> {
    static const CGunzei* From(const void* row) { return RecordOf<CGunzei>(row); }
};
template <>
struct RowRecord<CForeignerGunzei> {
    static const CForeignerGunzei* From(const void* row) { return RecordOf<CForeignerGunzei>(row); }
};
template <>
struct RowRecord<CHeika> {
    static const CHeika* From(const void* row) { return RecordOf<CHeika>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

constexpr std::size_t kComposedLimit = 128;
// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// --- what both army kinds share -------------------------------------------------------------

// The database of an army record: a force army's own, the lists' for a foreign army.
CGameData& Db(const CGunzei& a) { return a.Db(); }
CGameData& Db(const CForeignerGunzei&) { return ListDatabase(); }
// These selectors let one template read the same kind of field from either army record. The
// general forms have no body, so a further army type needs its own specializations.
template <class Army>
const FieldSpec& LeaderField();
template <>
const FieldSpec& LeaderField<CGunzei>() { return GunzeiField::leaderId; }
template <>
const FieldSpec& LeaderField<CForeignerGunzei>() { return ForeignerGunzeiField::leaderId; }
template <class Army>
const FieldSpec& UnitsField();
template <>
const FieldSpec& UnitsField<CGunzei>() { return GunzeiField::unitIds; }
template <>
const FieldSpec& UnitsField<CForeignerGunzei>() { return ForeignerGunzeiField::unitIds; }
template <class Army>
const FieldSpec& CityField_();
template <>
const FieldSpec& CityField_<CGunzei>() { return GunzeiField::cityId; }
template <>
const FieldSpec& CityField_<CForeignerGunzei>() { return ForeignerGunzeiField::cityId; }
template <class Army>
const FieldSpec& TargetField();
template <>
const FieldSpec& TargetField<CGunzei>() { return GunzeiField::targetCityId; }
template <>
const FieldSpec& TargetField<CForeignerGunzei>() { return ForeignerGunzeiField::targetCityId; }

template <class Army>
const CPerson* Leader(const Army& a) { return FindPerson(Db(a), a.Get(LeaderField<Army>())); }
template <class Army>
int32_t ArmyId(const Army& a) { return a.GetIndex(); }
template <class Army>
int32_t LeaderKey(const Army& a) { return Leader(a) ? Leader(a)->GetId() : -1; }
template <class Army>
OrderText LeaderReading(const Army& a) {
    // Reading receives the pointer even when it is null; the flag beside it tells the sort that
    // the leader is missing.
    const CPerson* l = Leader(a);
    return {Reading(l), l != nullptr};
}
template <class Army>
const char* ArmyName(const Army& a) {
    const CPerson* l = Leader(a);
    // The text is written into a buffer of the shared ring, so a caller that keeps it must copy it
    // before the ring comes round again. Without a leader only the suffix remains.
    char* out = CRingStringBuffer::NextBuffer();
    FormatTextN(out, kComposedLimit, SJ("%s勢"), l ? FullName(l) : "");
    return out;
}
template <class Army>
int32_t UnitCount(const Army& a) {
    int32_t n = 0;
    // Counts filled slots and doesn't look the units up: ids 12 and 40 with -1 in the other slots
    // give 2, even if unit 40 has no record, while UnitSum would add nothing for it.
    for (int s = 0; s < kArmyUnitSlots; ++s) n += a.Get(UnitsField<Army>(), s) >= 0 ? 1 : 0;
    return n;
}
// Troops (or wounded) over the units the army names; missing units add nothing.
template <class Army, const FieldSpec& Value>
int32_t UnitSum(const Army& a) {
    // The field is a template argument, so each sum is a plain function that fits a column's value
    // pointer. Adding in 64 bits leaves the narrowing to Clamp32 at the end.
    int64_t sum = 0;
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        const int32_t id = a.Get(UnitsField<Army>(), s);
        // An empty slot must be skipped before the cast, where -1 would turn into 4294967295.
        if (id < 0) continue;
        if (const CButai* b = Db(a).GetButaiElement().GetButai(static_cast<uint32_t>(id))) sum += b->Get(Value);
    }
    return Clamp32(sum);
}
// The field arrives as a selector function, CityField_ or TargetField, so one lookup serves both
// cityId and targetCityId.
template <class Army, const FieldSpec& (*Field)()>
const CCity* ArmyCity(const Army& a) { return FindCity(Db(a), a.Get(Field())); }
template <class Army, const FieldSpec& (*Field)()>
int32_t CityKey(const Army& a) { return ArmyCity<Army, Field>(a) ? ArmyCity<Army, Field>(a)->GetId() : -1; }
template <class Army, const FieldSpec& (*Field)()>
const char* CityName(const Army& a) { return ArmyCity<Army, Field>(a) ? GetRecordName(*ArmyCity<Army, Field>(a)) : ""; }

// The rows both sets open with: names, units, troops, then the army's cities.
template <class Army>
constexpr Column<Army> NameRow(const char* caption, int32_t width, const char* (*text)(const Army&),
                               int32_t (*key)(const Army&)) {
    // Text and key differ between the two name columns, but the order text is the leader's reading
    // in both, so sorting by army or by leader follows the same readings.
    return {.caption = caption, .width = width, .form = Cell::Text, .key = key, .text = text,
            .order = ReversedTextMissingFirst, .orderText = &LeaderReading<Army>};
}
template <class Army>
constexpr Column<Army> Later(const char* caption, int32_t width, int32_t (*value)(const Army&)) {
    return ValueColumn<Army>(caption, width, Cell::Number, value, ReversedNumber);
}
template <class Army>
constexpr Column<Army> CityRow(const char* caption, int32_t width, const char* (*text)(const Army&),
                               int32_t (*key)(const Army&)) {
    return {.caption = caption, .width = width, .form = Cell::Text, .key = key, .text = text, .order = ReversedNumber};
}

// --- foreign armies -------------------------------------------------------------------------------

using ForeignRow = Column<CForeignerGunzei>;
const CForeignerDistrict* ForeignCorps(const CForeignerGunzei& a) {
    const int32_t d = a.Get(ForeignerGunzeiField::foreignDistrictId);
    // Ids 0 to 5 are looked up; -1 or 6 gives null without touching the table, which also keeps a
    // negative id away from the unsigned cast. A record that isn't valid counts as no corps.
    const CForeignerDistrict* x =
        d >= 0 && d < 6 ? ListDatabase().GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(d)) : nullptr;
    return x && x->IsValid() ? x : nullptr;
}
const CForeignerForce* ForeignForceOf(const CForeignerGunzei& a) {
    const CForeignerDistrict* d = ForeignCorps(a);
    // The force is reached through the foreign district, not read from the army. Without a
    // district f is -1, the range test fails and the result is null.
    const int32_t f = d ? d->Get(ForeignerDistrictField::force) : -1;
    const CForeignerForce* x =
        f >= 0 && f < 6 ? ListDatabase().GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) : nullptr;
    return x && x->IsValid() ? x : nullptr;
}

// A row's position is the column number GetForeignArmyColumn takes, from 0 for the army name to 10
// for the army id. The captureless lambdas convert to function pointers, which lets the whole
// table be constexpr.
constexpr ForeignRow kForeignArmyTable[] = {
    NameRow<CForeignerGunzei>(SJ("軍勢"), 80, &ArmyName<CForeignerGunzei>, &ArmyId<CForeignerGunzei>),
    NameRow<CForeignerGunzei>(SJ("総大将"), 100, [](const CForeignerGunzei& a) { return Leader(a) ? FullName(Leader(a)) : ""; },
                              &LeaderKey<CForeignerGunzei>),
    Later<CForeignerGunzei>(SJ("部隊"), 40, &UnitCount<CForeignerGunzei>),
    Later<CForeignerGunzei>(SJ("兵力"), 70, &UnitSum<CForeignerGunzei, ButaiField::troops>),
    Later<CForeignerGunzei>(SJ("負傷兵"), 70, &UnitSum<CForeignerGunzei, ButaiField::wounded>),
    CityRow<CForeignerGunzei>(SJ("軍団"), 140,
                              [](const CForeignerGunzei& a) { return GetForeignCorpsNameText(ForeignCorps(a)); },
                              [](const CForeignerGunzei& a) { return ForeignCorps(a) ? ForeignCorps(a)->Get(ForeignerDistrictField::id) : -1; }),
    CityRow<CForeignerGunzei>(SJ("都市"), 80, &CityName<CForeignerGunzei, &CityField_<CForeignerGunzei>>,
                              &CityKey<CForeignerGunzei, &CityField_<CForeignerGunzei>>),
    CityRow<CForeignerGunzei>(SJ("目標地点"), 80, &CityName<CForeignerGunzei, &TargetField<CForeignerGunzei>>,
                              &CityKey<CForeignerGunzei, &TargetField<CForeignerGunzei>>),
    {.caption = SJ("通過都市"), .width = 100, .form = Cell::Text,
     .key = [](const CForeignerGunzei& a) { return ForeignForceOf(a) ? ForeignForceOf(a)->GetId() : -1; },
     .text = [](const CForeignerGunzei& a) { return GetForeignerNameText(ForeignForceOf(a)); }},
    ValueColumn<CForeignerGunzei>(SJ("現在地点"), 50, Cell::MarkCross,
                                  [](const CForeignerGunzei& a) { return a.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CForeignerGunzei>(SJ("勢力"), 40, Cell::Number, &ArmyId<CForeignerGunzei>, Value),
};
// The header's count bounds the lookup, so a row added or removed without changing that count
// stops the build here.
static_assert(std::size(kForeignArmyTable) == kForeignArmyColumnCount, "the foreign army set has 11 columns");
constexpr auto kForeignArmyDescriptors = DescribeTable<CForeignerGunzei, kForeignArmyTable>();

// --- force armies ---------------------------------------------------------------------------------

using ArmyRow = Column<CGunzei>;
const CDistrict* Corps(const CGunzei& a) { return FindDistrict(Db(a), a.Get(GunzeiField::districtId)); }
// Goes army, district, force; an army whose district isn't found has no force, and ArmyForceKey
// then gives -1.
const CForce* ArmyForce(const CGunzei& a) {
    const CDistrict* d = Corps(a);
    return d ? FindForce(Db(a), d->GetForceId()) : nullptr;
}
int32_t ArmyForceKey(const CGunzei& a) { return ArmyForce(a) ? ArmyForce(a)->GetId() : -1; }

// Up to column 8 the numbers match the foreign set. This table then has one more force column at
// 9, so the validity mark and the army id stand at 10 and 11 here but at 9 and 10 there.
constexpr ArmyRow kForceArmyTable[] = {
    NameRow<CGunzei>(SJ("軍勢"), 80, &ArmyName<CGunzei>, &ArmyId<CGunzei>),
    NameRow<CGunzei>(SJ("総大将"), 100, [](const CGunzei& a) { return Leader(a) ? FullName(Leader(a)) : ""; },
                     &LeaderKey<CGunzei>),
    Later<CGunzei>(SJ("部隊"), 40, &UnitCount<CGunzei>),
    Later<CGunzei>(SJ("兵力"), 70, &UnitSum<CGunzei, ButaiField::troops>),
    Later<CGunzei>(SJ("負傷兵"), 70, &UnitSum<CGunzei, ButaiField::wounded>),
    CityRow<CGunzei>(SJ("軍団"), 140, [](const CGunzei& a) { return GetCorpsNameText(Corps(a)); },
                     [](const CGunzei& a) { return Corps(a) ? Corps(a)->GetId() : -1; }),
    CityRow<CGunzei>(SJ("都市"), 80, &CityName<CGunzei, &CityField_<CGunzei>>, &CityKey<CGunzei, &CityField_<CGunzei>>),
    CityRow<CGunzei>(SJ("目標地点"), 80, &CityName<CGunzei, &TargetField<CGunzei>>,
                     &CityKey<CGunzei, &TargetField<CGunzei>>),
    {.caption = SJ("通過都市"), .width = 100, .form = Cell::Text, .key = &ArmyForceKey,
     .text = [](const CGunzei& a) { return GetForceNameText(ArmyForce(a)); }},
    {.caption = SJ("現在地点"), .width = 100, .form = Cell::Text, .key = &ArmyForceKey,
     .text = [](const CGunzei& a) { return GetForceArmyName(ArmyForce(a)); }},
    ValueColumn<CGunzei>(SJ("勢力"), 50, Cell::MarkCross, [](const CGunzei& a) { return a.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CGunzei>(SJ("勢力"), 40, Cell::Number, &ArmyId<CGunzei>, Value),
};
static_assert(std::size(kForceArmyTable) == kForceArmyColumnCount, "the force army set has 12 columns");
constexpr auto kForceArmyDescriptors = DescribeTable<CGunzei, kForceArmyTable>();

// --- troop types ----------------------------------------------------------------------------------

using TroopRow = Column<CHeika>;
int32_t TroopId(const CHeika& h) { return h.Get(HeikaField::id); }
template <const FieldSpec& Field>
int32_t TroopValue(const CHeika& h) { return h.Get(Field); }

constexpr TroopRow Stat(const char* caption, int32_t width, int32_t (*value)(const CHeika&), ColumnOrderKind order = Key) {
    return ValueColumn<CHeika>(caption, width, Cell::Number, value, order);
}

// Rows here can't be moved freely: kFeatures and kDescription list columns by number, and the text
// functions at the end of the file ask for 2 to 7 and 12. The static_assert catches a changed
// count but not a changed order.
constexpr TroopRow kTroopTypeTable[] = {
    {.caption = SJ("兵科"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &TroopId,
     .text = [](const CHeika& h) { return GetRecordName(h); }},
    {.caption = SJ("読み"), .width = 60, .ascendingFirst = true, .form = Cell::Text, .key = &TroopId,
     .text = [](const CHeika& h) { return FieldTextC(h, HeikaField::reading); }, .order = Text,
     .orderText = [](const CHeika& h) { return OrderText{FieldText(h, HeikaField::reading), true}; }},
    Stat(SJ("攻撃"), 40, &TroopValue<HeikaField::attack>),
    Stat(SJ("遠攻"), 40, &TroopValue<HeikaField::rangedAttack>),
    Stat(SJ("破壊"), 40, &TroopValue<HeikaField::destruction>),
    Stat(SJ("防御"), 40, &TroopValue<HeikaField::defense>),
    Stat(SJ("機動"), 40, &TroopValue<HeikaField::mobility>),
    Stat(SJ("射程"), 40, &TroopValue<HeikaField::range>),
    Stat(SJ("攻撃前"), 60, &TroopValue<HeikaField::preAttackTime>, Value),
    Stat(SJ("攻撃後"), 60, &TroopValue<HeikaField::postAttackTime>, Value),
    {.caption = SJ("説明"), .width = 340, .ascendingFirst = true, .form = Cell::Text, .key = &TroopId,
     .text = [](const CHeika& h) { return FieldTextC(h, HeikaField::description); }},
    {.caption = SJ("系統"), .width = 40, .ascendingFirst = true, .form = Cell::Name,
     .value = &TroopValue<HeikaField::lineage>, .names = &GetTroopKindName},
    {.caption = SJ("特殊攻撃"), .width = 100, .ascendingFirst = true, .form = Cell::Name,
     .value = &TroopValue<HeikaField::specialAttack>, .names = &GetSpecialAttackName},
    ValueColumn<CHeika>(SJ("VALID"), 50, Cell::MarkCross, [](const CHeika& h) { return h.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CHeika>(SJ("番号"), 40, Cell::Number, &TroopId, Value),
};
static_assert(std::size(kTroopTypeTable) == kTroopTypeColumnCount, "the troop-type set has 15 columns");
constexpr auto kTroopTypeDescriptors = DescribeTable<CHeika, kTroopTypeTable>();

// Column numbers in display order, closed by -1. This page reads name, reading, lineage (11), the
// six values from attack to range (2 to 7), then special attack (12). Columns 8, 9, 13 and 14 are
// on neither page.
constexpr int32_t kFeatures[] = {0, 1, 11, 2, 3, 4, 5, 6, 7, 12, -1};
constexpr int32_t kDescription[] = {0, 11, 10, -1};
constexpr ListPage kTroopTypeViews[] = {{kFeatures, SJ("特徴")}, {kDescription, SJ("説明")}};

template <const auto& Descriptors, int32_t Count>
const ColumnDescriptor* Lookup(int32_t column) {
    // The sign is tested before the cast to size_t. Count is the number of real columns, so column
    // 15 of the troop types gives null and an end record in the descriptors isn't handed out.
    return column >= 0 && column < Count ? &Descriptors[static_cast<std::size_t>(column)] : nullptr;
}

}  // namespace

// The registry counts columns as the span's size less one, so these spans have to carry the end
// record along with the columns.
std::span<const ColumnDescriptor> ForeignArmyColumns() { return kForeignArmyDescriptors; }
std::span<const ColumnDescriptor> ForceArmyColumns() { return kForceArmyDescriptors; }
std::span<const ColumnDescriptor> TroopTypeListColumns() { return kTroopTypeDescriptors; }
const ColumnDescriptor* GetForeignArmyColumn(int32_t c) { return Lookup<kForeignArmyDescriptors, kForeignArmyColumnCount>(c); }
const ColumnDescriptor* GetForceArmyColumn(int32_t c) { return Lookup<kForceArmyDescriptors, kForceArmyColumnCount>(c); }
const ColumnDescriptor* GetTroopTypeColumn(int32_t c) { return Lookup<kTroopTypeDescriptors, kTroopTypeColumnCount>(c); }
ListPageTable TroopTypeViews() { return kTroopTypeViews; }

const char* GetForeignArmyName(const CForeignerGunzei* a) { return a ? ArmyName(*a) : SJ("勢"); }
const char* GetArmyName(const CGunzei* a) { return a ? ArmyName(*a) : SJ("勢"); }

// These functions read their text through the list's own columns, so it matches the list cell for
// the same troop type. A null type is passed on, and ColumnText decides what it shows.
const char* GetTroopTypeAttackText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(2), h); }
const char* GetTroopTypeRangedAttackText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(3), h); }
const char* GetTroopTypeDestructionText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(4), h); }
const char* GetTroopTypeDefenceText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(5), h); }
const char* GetTroopTypeMobilityText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(6), h); }
const char* GetTroopTypeRangeText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(7), h); }
// The special attack is column 12, as the two attack times, the description and the lineage take 8
// to 11.
const char* GetTroopTypeSpecialAttackText(const CHeika* h) { return ColumnText(GetTroopTypeColumn(12), h); }
