/*
 * Builds the sortable columns of the city list at compile time and names the column groups shown
 * as pages. Small functions over one city read the game data, or the shared list references for
 * travel periods, and the rows of kCityTable hold pointers to them. DescribeTable turns each row
 * into a descriptor whose generated functions take a raw row pointer, resolve it to a city and
 * call the row's functions for text, key and sort value. The page lists refer to columns by their
 * position in the table, so table order, page lists and kCityColumnCount have to change together.
 */
#include "lists/columns/CityColumns.h"

#include <algorithm>
#include <array>

#include "battle/stats/BattleStatistics.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"

namespace columns {
// The generated column functions pass their untyped row pointer through From before they read
// anything. A null result takes the missing-record path in CellTextOf and SortValueOf, so the
// functions below can take a city by reference and need no null check of their own.
template <>
struct RowRecord<CCity> {
    static const CCity* From(const void* row) { return RecordOf<CCity>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CCity>;

// --- the values ------------------------------------------------------------------------------

CGameData& Db(const CCity& c) { return c.Db(); }
int32_t Id(const CCity& c) { return c.Get(CityField::id); }

// The lookups in this group hand a missing record on as null. RulerOf accepts a null force, so
// RulerOf(HoldingForce(c)) works for a city without a holder.
const CForce* HoldingForce(const CCity& c) { return FindForce(Db(c), c.GetForceId()); }
const CPerson* RulerOf(const CForce* f) { return f ? FindPerson(f->Db(), f->Get(ForceField::ruler)) : nullptr; }
const CPerson* Governor(const CCity& c) { return FindPerson(Db(c), c.Get(CityField::governor)); }
const CDistrict* District(const CCity& c) { return FindDistrict(Db(c), c.Get(CityField::district)); }
// Two lookups in a row, district and then person. Null can mean that the district is missing or
// that its viceroy names nobody; DistrictKey tells the two apart, since it needs the district
// alone.
const CPerson* Viceroy(const CCity& c) {
    const CDistrict* d = District(c);
    return d ? FindPerson(Db(c), d->Get(DistrictField::viceroy)) : nullptr;
}

// Saturates instead of wrapping when a 64-bit sum goes back into a 32-bit cell: 3000000000 becomes
// 2147483647.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The fronts of FindHostileNeighbour: -1 for a city no force holds.
int32_t Front(const CCity& c, bool effective) {
    // Both front columns use NoKey::Dash, so this -1 is shown as "－" and stays distinct from 0, a
    // held city that is not at the front.
    if (c.GetForceId() < 0) return -1;
    int32_t front = 0, effectiveFront = 0;
    // One search fills both results; the flag then picks one, and any value other than 0 is folded
    // to 1 for the mark cell.
    CityFindHostileNeighbour(Db(c), c, &front, &effectiveFront);
    return (effective ? effectiveFront : front) != 0 ? 1 : 0;
}

// Adjacent cities: the found neighbours in the city's list order.
struct Neighbours {
    // Entries from count onwards stay null. NeighbourNames reads all six without looking at count
    // and relies on that.
    std::array<const CCity*, 6> cities{};
    int32_t count = 0;
};
Neighbours NeighboursOf(const CCity& c) {
    Neighbours n;
    std::array<int32_t, 6> ids{};
    // Id 0 passes the range checks in this file, so unused entries start at -1 and not at the 0
    // the braces give them.
    ids.fill(-1);
    // The clamp keeps the loop inside the six-element arrays whatever count the query returns; a
    // negative count becomes 0 and gives no neighbours.
    const int32_t count = std::clamp(CityGetNeighbours(Db(c), c, ids, -1), 0, 6);
    // Ids that find no city are dropped and later ones close the gap. With ids 4, an unknown one
    // and 9, cities 4 and 9 land in places 0 and 1 and count ends at 2, not 3.
    for (int32_t i = 0; i < count; ++i)
        if (const CCity* city = FindCity(Db(c), ids[static_cast<std::size_t>(i)])) n.cities[static_cast<std::size_t>(n.count++)] = city;
    return n;
}
// The six names with two blanks between them: a city with fewer neighbours ends in blanks.
const char* NeighbourNames(const CCity& c) {
    // The format takes exactly six strings, so a missing neighbour has to supply an empty text; a
    // null pointer must not reach %s.
    const Neighbours n = NeighboursOf(c);
    std::array<const char*, 6> names{};
    for (std::size_t i = 0; i < 6; ++i) names[i] = n.cities[i] ? GetRecordName(*n.cities[i]) : "";
    return CRingStringBuffer::Format("%s  %s  %s  %s  %s  %s", names[0], names[1], names[2], names[3], names[4],
                                     names[5]);
}
// Sorts by number of neighbours first and by city id among equals, which holds while ids stay
// below kCityCount. If kCityCount were 50, city 7 with three neighbours would get 157 and city 40
// with two would get 140.
int32_t NeighbourKey(const CCity& c) { return Id(c) + kCityCount * NeighboursOf(c).count; }

// The emperor's city: 1 when the emperor (progress word 66) stands in this city.
const CPerson* Emperor(const CCity& c) { return FindPerson(Db(c), Db(c).GetProgress(ProgressField::emperor)); }
// Gives 0 both when no emperor is found and when he is in another city. The emperor column uses
// this as its key, so the one city that shows a name is set apart from the rest.
int32_t EmperorHere(const CCity& c) {
    const CPerson* e = Emperor(c);
    return e && e->GetCityId() == Id(c) ? 1 : 0;
}
// EmperorHere returns 1 only after it has found the person, so the second lookup does not hand
// FullName a null.
const char* EmperorName(const CCity& c) { return EmperorHere(c) ? FullName(Emperor(c)) : ""; }

// Facilities of the city's slots 0..maximum-1 that hold a type; the predicate picks.
template <class Pick>
int32_t CountFacilities(const CCity& c, Pick pick) {
    // The stored slot count is capped at the number of slots a city can have, so a larger value
    // cannot lead the loop past them. A count of 0 or below skips the loop and yields 0.
    const int32_t slots = std::min(c.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    int32_t n = 0;
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(Db(c), c, s);
        // The order of the tests matters: pick takes a reference and is called only for a facility
        // that exists and is not empty.
        if (h && !h->IsEmpty() && pick(*h)) ++n;
    }
    return n;
}

// The execution periods from the reference city: -1 without one or for the city itself.
const CCity* ReferenceCity(const CCity& c) {
    // The reference city is shared list state, not part of the row, so it has to be set before the
    // list asks for the period columns. The row's own city is turned down before the lookup.
    const int32_t ref = GetListReferences().cityListReferenceCity;
    return ref == Id(c) ? nullptr : FindCity(Db(c), ref);
}
// Passes the row's city first and the reference city second; MarchTurns passes them the other way
// round. Swapping the arguments would ask for the opposite direction.
int32_t TransportTurns(const CCity& c) {
    const CCity* ref = ReferenceCity(c);
    return ref ? TransportTurnsBetweenCities(Db(c), Id(c), ref->GetId()) : -1;
}
// The -1 for a row without a period is shown as an empty cell, because both period columns use
// NoKey::Empty.
int32_t MarchTurns(const CCity& c) {
    const CCity* ref = ReferenceCity(c);
    return ref ? MarchTurnsBetweenCities(Db(c), ref->GetId(), Id(c)) : -1;
}

// The foreign tribe holding the city.
const CForeignerForce* Tribe(const CCity& c) { return CityForeignerForce(Db(c), c); }
const char* TribeName(const CCity& c) {
    const CForeignerForce* f = Tribe(c);
    if (!f) return "";
    // A string_view need not end in a zero byte, while a text cell returns a plain C string. The
    // name is therefore copied by its length into a ring buffer, whose storage outlives this call,
    // unlike a local array.
    const std::string_view name = f->GetKingdomName(Db(c));
    char* out = CRingStringBuffer::NextBuffer();
    CopySjisStringN(out, CRingStringBuffer::kBufferSize, name.data(), name.size());
    return out;
}

// Counts the slots that differ from -1 without looking up the technology, so an id that SlotTech
// rejects as out of range still counts as a slot in use.
int32_t TechSlotsInUse(const CCity& c) {
    int32_t n = 0;
    for (int i = 0; i < CityField::cityTechs.count; ++i)
        if (c.Get(CityField::cityTechs, i) != -1) ++n;
    return n;
}

// The city technology of a slot, null for an empty slot or an id that names none.
const CCityTech* SlotTech(const CCity& c, int slot) {
    // The range test comes before the cast to unsigned, where -1 would turn into 4294967295. The
    // slot number itself is not tested here, so callers must stay within cityTechs.
    const int32_t id = c.Get(CityField::cityTechs, slot);
    if (id < 0 || id >= kCityTechCount) return nullptr;
    return Db(c).GetCityTechElement().GetCityTech(static_cast<uint32_t>(id));
}
// The slot is a template argument because a column row stores plain function pointers, which
// cannot carry a slot number along. Each slot thus gets a function of its own.
template <int Slot>
const char* SlotTechName(const CCity& c) { return GetCityTechNameText(SlotTech(c, Slot)); }
// The key is the first byte of the technology record, not the id stored in the slot; -1 marks a
// slot without a technology.
template <int Slot>
int32_t SlotTechKey(const CCity& c) {
    const CCityTech* t = SlotTech(c, Slot);
    return t ? t->GetFirstByte() : -1;
}
// The default OrderText has found set to false, which SortValueOf turns into the missing flag.
// That flag, not an empty reading, tells the comparison that the slot holds nothing.
template <int Slot>
OrderText SlotTechReading(const CCity& c) {
    const CCityTech* t = SlotTech(c, Slot);
    return t ? OrderText{FieldText(*t, CityTechField::reading), true} : OrderText{};
}

// Technology t of the city: 0 not listed, 1 listed but not usable, 2 usable.
template <int Tech>
int32_t TechState(const CCity& c) {
    // The slot list is checked first, so a technology the city does not list is 0 whatever the
    // usability query would say. The numbers rise with progress and serve as the sort key, so
    // renumbering them would change the sort order.
    if (!CityHasCityTechSlot(c, Tech)) return 0;
    return CityCanUseTech(Db(c), c, Tech) ? 2 : 1;
}
template <int Tech>
const char* TechStateText(const CCity& c) {
    // The default branch stands for state 1, listed but not yet usable.
    switch (TechState<Tech>(c)) {
        case 0: return SJ("－");
        case 2: return SJ("獲得");
        default: return SJ("未");
    }
}

// --- the rows --------------------------------------------------------------------------------

OrderText CityReading(const CCity& c) { return {FieldText(c, CityField::reading), true}; }
// The force columns show a force's name but sort by its ruler's reading. A held city whose ruler
// cannot be found therefore sorts as a row without a value, although ForceKey still gives it the
// force's id.
OrderText RulerReading(const CCity& c) {
    const CPerson* r = RulerOf(HoldingForce(c));
    return {Reading(r), r != nullptr};
}
OrderText GovernorReading(const CCity& c) {
    const CPerson* g = Governor(c);
    return {Reading(g), g != nullptr};
}
// The corps column sorts by the viceroy's reading while its key is the district id, so a district
// without a viceroy counts as missing for sorting but keeps a valid key.
OrderText ViceroyReading(const CCity& c) {
    const CPerson* v = Viceroy(c);
    return {Reading(v), v != nullptr};
}
// A city held by a tribe goes first (group 0); then by the tribes' readings.
OrderText TribeReading(const CCity& c) {
    const CForeignerForce* f = Tribe(c);
    return f ? OrderText{f->GetKingdomReading(Db(c)), true} : OrderText{};
}
int32_t TribeGroup(const CCity& c) { return Tribe(c) ? 0 : 1; }

// The id is taken from the record that was found and not from the city's own field, so an id that
// leads to no record gives -1 like no holder at all. GovernorKey and DistrictKey follow the same
// rule.
int32_t ForceKey(const CCity& c) {
    const CForce* f = HoldingForce(c);
    return f ? f->GetId() : -1;
}
int32_t GovernorKey(const CCity& c) {
    const CPerson* g = Governor(c);
    return g ? g->GetId() : -1;
}
int32_t DistrictKey(const CCity& c) {
    const CDistrict* d = District(c);
    return d ? d->GetId() : -1;
}

// The field specification is a template argument, which makes &FieldOf<...> a plain function
// pointer a row can store. A column that shows a stored number needs no function of its own.
template <const FieldSpec& F>
int32_t FieldOf(const CCity& c) { return c.Get(F); }
template <CityOfficerList L>
int32_t Officers(const CCity& c) { return c.GetOfficerCount(L); }

// The city's type name (its type record's name), empty without a type record.
const char* TypeName(const CCity& c) {
    // The type number is checked against the capacity before it is cast to unsigned. The column's
    // key is still the raw field, so a city with an unusable type shows no text but sorts by the
    // number it holds.
    const int32_t type = c.Get(CityField::cityType);
    const CCityType* t = type >= 0 && type < static_cast<int32_t>(CCityTypeElement::kCapacity)
                             ? Db(c).GetCityTypeElement().GetCityType(static_cast<uint32_t>(type))
                             : nullptr;
    return t ? GetRecordName(*t) : "";
}

// Gate runs from 0 to 2 in the table. The three columns made from it share one caption, so their
// position alone tells them apart.
template <int Gate>
int32_t GateDefence(const CCity& c) { return GetCityBattlefieldParam(c, Gate); }

// Name, key and sort text have to come from the same slot; taking the number once as a template
// argument keeps the three together. The cell shows the name, while sorting uses the reading.
template <int Slot>
constexpr Row SlotColumn(const char* caption) {
    Row r = TextColumn<CCity>(caption, 100, L, L, true, &SlotTechName<Slot>, &SlotTechKey<Slot>,
                              TextEmptyLastBothWays, &SlotTechReading<Slot>);
    return r;
}
// The three slot columns past the record's twelve slots: nothing to show, all rows equal.
constexpr Row NoSlotColumn(const char* caption) {
    // These rows hold their places in the table. Without them column 65 and all later ones would
    // move down by three, and the page lists would point at the wrong columns.
    Row r;
    r.caption = caption;
    r.width = 100;
    r.ascendingFirst = true;
    r.form = Cell::Empty;
    r.key = [](const CCity&) { return -1; };
    r.order = AllEqual;
    return r;
}
// One state drives both the text and the order: the key sorts 0, 1, 2 as not listed, listed,
// usable. The column number of technology t is 73 + t, so these rows must stay in technology order
// without gaps.
template <int Tech>
constexpr Row TechColumn(const char* caption, int32_t width) {
    Row r;
    r.caption = caption;
    r.width = width;
    r.cell = C;
    r.head = C;
    r.form = Cell::Text;
    r.text = &TechStateText<Tech>;
    r.key = &TechState<Tech>;
    r.order = Key;
    return r;
}

// A row's position is its column number, so a row inserted in the middle renumbers all that
// follow. A row with a value and no key uses the value as its key; a row with just a text needs a
// key, or KeyOf gives -1. Column 34 shows the months left but sorts by the unlock month itself:
// with unlock month 30 and month counter 12 it shows 18 and sorts by 30. Both orders agree, since
// the same counter is subtracted from each row.
constexpr Row kCityTable[] = {
    // 0-4: identity and holders
    {.caption = SJ("都市"), .width = 40, .ascendingFirst = true, .form = Cell::Text,
     .key = &Id, .text = [](const CCity& c) { return GetRecordName(c); }, .order = Text, .orderText = &CityReading},
    {.caption = SJ("読み"), .width = 50, .ascendingFirst = true, .form = Cell::Text, .key = &Id,
     .text = [](const CCity& c) { return FieldTextC(c, CityField::reading); }, .order = Text, .orderText = &CityReading},
    {.caption = SJ("勢力"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &ForceKey,
     .text = [](const CCity& c) { return GetForceNameText(HoldingForce(c)); }, .order = TextNoneLast,
     .orderText = &RulerReading},
    {.caption = SJ("太守"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &GovernorKey,
     .text = [](const CCity& c) { return FullName(Governor(c)); }, .order = TextNoneLast, .orderText = &GovernorReading},
    {.caption = SJ("軍団"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &DistrictKey,
     .text = [](const CCity& c) { return Viceroy(c) ? FullName(Viceroy(c)) : ""; }, .order = TextNoneLast,
     .orderText = &ViceroyReading},
    // 5-9: officers
    ValueColumn<CCity>(SJ("現役"), 40, Cell::Number, &Officers<CityOfficerList::Serving>, Key),
    ValueColumn<CCity>(SJ("武将"), 40, Cell::Number, [](const CCity& c) { return c.GetAllOfficerCount(); }, Key),
    ValueColumn<CCity>(SJ("捕虜"), 40, Cell::Number, &Officers<CityOfficerList::Prisoners>, Key),
    ValueColumn<CCity>(SJ("在野"), 40, Cell::Number, &Officers<CityOfficerList::Free>, Key),
    ValueColumn<CCity>(SJ("未発見"), 60, Cell::Number, &Officers<CityOfficerList::Undiscovered>, Key),
    // 10-17: type, troops, incomes
    {.caption = SJ("特徴"), .width = 80, .ascendingFirst = true, .form = Cell::Text,
     .key = &FieldOf<CityField::cityType>, .text = &TypeName, .order = Key},
    ValueColumn<CCity>(SJ("兵力"), 60, Cell::Number, &FieldOf<CityField::troops>, Value),
    ValueColumn<CCity>(SJ("傷兵"), 60, Cell::Number, &FieldOf<CityField::wounded>, Value),
    ValueColumn<CCity>(SJ("衝車"), 40, Cell::Number, &FieldOf<CityField::rams>, Value),
    ValueColumn<CCity>(SJ("投石"), 40, Cell::Number, &FieldOf<CityField::catapults>, Value),
    ValueColumn<CCity>(SJ("金収入"), 60, Cell::Number,
                       [](const CCity& c) { return CityResourceWithFacilities(Db(c), c, 0); }, Key),
    ValueColumn<CCity>(SJ("兵糧収入"), 80, Cell::Number,
                       [](const CCity& c) { return CityResourceWithFacilities(Db(c), c, 1); }, Key),
    ValueColumn<CCity>(SJ("金収支"), 80, Cell::Number, [](const CCity& c) { return CityGoldBalance(Db(c), c); }, Number),
    // 18-23: marks
    ValueColumn<CCity>(SJ("USER"), 40, Cell::MarkCross,
                       [](const CCity& c) { return CityIsPlayerCity(Db(c), c) ? 1 : 0; }, Mark, C),
    ValueColumn<CCity>(SJ("君主"), 40, Cell::MarkBlank,
                       [](const CCity& c) { return CityIsRulerSeat(Db(c), c) ? 1 : 0; }, Mark, C),
    {.caption = SJ("前線"), .width = 40, .cell = C, .head = C, .form = Cell::MarkBlank, .noKey = NoKey::Dash,
     .value = [](const CCity& c) { return Front(c, false); }, .order = KeyNoneLast},
    ValueColumn<CCity>(SJ("疫病"), 40, Cell::MarkBlank, &FieldOf<CityField::plague>, Mark, C),
    ValueColumn<CCity>(SJ("イナゴ"), 60, Cell::MarkBlank, &FieldOf<CityField::locusts>, Mark, C),
    ValueColumn<CCity>(SJ("豊作"), 40, Cell::MarkBlank, &FieldOf<CityField::goodHarvest>, Mark, C),
    // 24-28: geography
    {.caption = SJ("隣接都市"), .width = 340, .form = Cell::Text, .key = &NeighbourKey, .text = &NeighbourNames,
     .order = Key},
    {.caption = SJ("地方"), .width = 40, .ascendingFirst = true, .form = Cell::Name,
     .value = &FieldOf<CityField::region>, .names = &GetRegionName, .order = Value},
    {.caption = SJ("州"), .width = 40, .ascendingFirst = true, .form = Cell::Name,
     .value = &FieldOf<CityField::province>, .names = &GetProvinceName, .order = Value},
    ValueColumn<CCity>(SJ("州都"), 40, Cell::MarkBlank, &FieldOf<CityField::isProvinceSeat>, Key, C),
    ValueColumn<CCity>(SJ("最大施設"), 80, Cell::Number, &FieldOf<CityField::facilitySlotCount>, Value),
    // 29-37: defences, release, flags, emperor
    ValueColumn<CCity>(SJ("城門防御"), 80, Cell::Number, &GateDefence<0>, Key),
    ValueColumn<CCity>(SJ("城門防御"), 80, Cell::Number, &GateDefence<1>, Key),
    ValueColumn<CCity>(SJ("城門防御"), 80, Cell::Number, &GateDefence<2>, Key),
    ValueColumn<CCity>(SJ("関防御"), 60, Cell::Number, [](const CCity& c) { return GetCityBattlefieldParam4(c); }, Value),
    {.caption = SJ("防御"), .width = 50, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Dash,
     .value = &CityEntryScore, .order = Value},
    {.caption = SJ("アルゴ解禁"), .width = 100, .cell = R, .head = R, .form = Cell::Number,
     .value = [](const CCity& c) { return c.Get(CityField::aiUnlockMonth) - Db(c).GetProgress(ProgressField::monthCounter); },
     .order = Value, .orderNumber = &FieldOf<CityField::aiUnlockMonth>},
    ValueColumn<CCity>(SJ("分断"), 40, Cell::MarkCross, [](const CCity& c) { return c.IsCutOff() != 0 ? 1 : 0; }, Key, C),
    {.caption = SJ("実質前線"), .width = 80, .form = Cell::MarkBlank, .noKey = NoKey::Dash,
     .value = [](const CCity& c) { return Front(c, true); }, .order = KeyNoneLast},
    {.caption = SJ("漢帝"), .width = 40, .form = Cell::Text, .key = &EmperorHere, .text = &EmperorName, .order = Key},
    // 38-44: facilities, incomes, officers who can take a command
    ValueColumn<CCity>(SJ("配属済施設"), 100, Cell::Number, [](const CCity& c) {
        // The inner lambda may capture the city because CountFacilities is a template that takes
        // any callable. The outer one must capture nothing, or it would not convert to the
        // function pointer the row stores.
        return CountFacilities(c, [&](const CHouse& h) { return IsHouseWorkerInActionUnit(Db(c), h); });
    }, Key),
    ValueColumn<CCity>(SJ("建設済施設"), 100, Cell::Number, [](const CCity& c) {
        // This count and the next test buildState for exactly 1 and exactly 0, so a facility in
        // another state appears in neither. States 1, 1, 0 and 2 give 2 here and 1 in the next
        // column.
        return CountFacilities(c, [](const CHouse& h) { return h.Get(HouseField::buildState) == 1; });
    }, Key),
    ValueColumn<CCity>(SJ("建設中施設"), 100, Cell::Number, [](const CCity& c) {
        return CountFacilities(c, [](const CHouse& h) { return h.Get(HouseField::buildState) == 0; });
    }, Key),
    ValueColumn<CCity>(SJ("基本金収入"), 100, Cell::Number, [](const CCity& c) { return CityBaseIncome(Db(c), c, 0); }, Key),
    ValueColumn<CCity>(SJ("基本兵糧収入"), 120, Cell::Number, [](const CCity& c) { return CityBaseIncome(Db(c), c, 1); },
                       Key),
    ValueColumn<CCity>(SJ("募兵"), 50, Cell::Number,
                       [](const CCity& c) { return CityResourceWithFacilities(Db(c), c, 2); }, Key),
    ValueColumn<CCity>(SJ("命令可能武将数"), 140, Cell::Number,
                       [](const CCity& c) { return ListCityOfficers(Db(c), c, {}, 0, 0, 0); }, Key),
    // 45-49: periods, the corps' food, the holder's army, technology slots in use
    {.caption = SJ("実行期間"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &TransportTurns, .order = KeyNoneLast},
    {.caption = SJ("兵糧"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CCity& c) { return District(c) ? District(c)->Get(DistrictField::food) : -1; },
     .order = KeyNoneLast},
    {.caption = SJ("勢力"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &ForceKey,
     .text = [](const CCity& c) { return GetForceArmyName(HoldingForce(c)); }, .order = TextNoneLast,
     .orderText = &RulerReading},
    {.caption = SJ("実行期間"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &MarchTurns, .order = Key},
    ValueColumn<CCity>(SJ("都市技術数"), 60, Cell::Number, &TechSlotsInUse, Key),
    // 50-64: the technology slots
    SlotColumn<0>(SJ("都市技術１")),
    SlotColumn<1>(SJ("都市技術２")),
    SlotColumn<2>(SJ("都市技術３")),
    SlotColumn<3>(SJ("都市技術４")),
    SlotColumn<4>(SJ("都市技術５")),
    SlotColumn<5>(SJ("都市技術６")),
    SlotColumn<6>(SJ("都市技術７")),
    SlotColumn<7>(SJ("都市技術８")),
    SlotColumn<8>(SJ("都市技術９")),
    SlotColumn<9>(SJ("都市技術10")),
    SlotColumn<10>(SJ("都市技術11")),
    SlotColumn<11>(SJ("都市技術12")),
    NoSlotColumn(SJ("都市技術13")),
    NoSlotColumn(SJ("都市技術14")),
    NoSlotColumn(SJ("都市技術15")),
    // 65-72: stocks, order, the foreign tribe, flood
    ValueColumn<CCity>(SJ("重装"), 70, Cell::Number, &FieldOf<CityField::heavyArmour>, Value),
    ValueColumn<CCity>(SJ("大盾"), 70, Cell::Number, &FieldOf<CityField::greatShields>, Value),
    ValueColumn<CCity>(SJ("虎鎧"), 70, Cell::Number, &FieldOf<CityField::tigerArmour>, Value),
    ValueColumn<CCity>(SJ("戦車"), 70, Cell::Number, &FieldOf<CityField::chariots>, Value),
    ValueColumn<CCity>(SJ("連弩"), 70, Cell::Number, &FieldOf<CityField::repeatingCrossbows>, Value),
    ValueColumn<CCity>(SJ("治安"), 40, Cell::Number, &FieldOf<CityField::publicOrder>, Value),
    {.caption = SJ("異民族"), .width = 60, .cell = C, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CCity& c) { return CityForeignerForceId(Db(c), c); }, .text = &TribeName, .order = GroupThenText,
     .orderText = &TribeReading, .orderGroup = &TribeGroup},
    ValueColumn<CCity>(SJ("洪水"), 40, Cell::MarkBlank, &FieldOf<CityField::flood>, Mark, C),
    // 73-109: one column per city technology
    TechColumn<0>(SJ("神速技能"), 80),
    TechColumn<1>(SJ("水練技能"), 80),
    TechColumn<2>(SJ("遠射技能"), 80),
    TechColumn<3>(SJ("攻城技能"), 80),
    TechColumn<4>(SJ("兵器技能"), 80),
    TechColumn<5>(SJ("防災技術"), 80),
    TechColumn<6>(SJ("市場活性"), 80),
    TechColumn<7>(SJ("農園開発"), 80),
    TechColumn<8>(SJ("保安強化"), 80),
    TechColumn<9>(SJ("栄誉"), 80),
    TechColumn<10>(SJ("量産技術"), 80),
    TechColumn<11>(SJ("道路開発"), 80),
    TechColumn<12>(SJ("戦車研究"), 80),
    TechColumn<13>(SJ("連弩研究"), 80),
    TechColumn<14>(SJ("大盾研究"), 80),
    TechColumn<15>(SJ("虎豹騎育成"), 100),
    TechColumn<16>(SJ("築城術"), 80),
    TechColumn<17>(SJ("築城術・極"), 100),
    TechColumn<18>("", 80),
    TechColumn<19>("", 100),
    TechColumn<20>("", 80),
    TechColumn<21>("", 80),
    TechColumn<22>("", 80),
    TechColumn<23>(SJ("軍医育成"), 80),
    TechColumn<24>(SJ("治療施設"), 80),
    TechColumn<25>(SJ("軍楽台"), 80),
    TechColumn<26>("", 80),
    TechColumn<27>("", 100),
    TechColumn<28>(SJ("築城妨害"), 80),
    TechColumn<29>(SJ("築城大妨害"), 100),
    TechColumn<30>("", 80),
    TechColumn<31>("", 100),
    TechColumn<32>(SJ("兵法陣看破"), 100),
    TechColumn<33>("", 80),
    TechColumn<34>(SJ("製造妨害"), 80),
    TechColumn<35>(SJ("出陣妨害"), 80),
    TechColumn<36>(SJ("出陣大妨害"), 100),
    // 110-111: bookkeeping
    ValueColumn<CCity>(SJ("VALID"), 50, Cell::MarkCross, [](const CCity& c) { return c.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CCity>(SJ("番号"), 40, Cell::Number, &Id, Value),
};
// GetCityColumn checks its argument against kCityColumnCount and not against the table, so the two
// must agree. This catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(kCityTable) == kCityColumnCount, "the city set has 112 columns");

// The table goes in as a template argument, so each column gets its own set of functions with its
// row known at compile time. The result is one longer than the table, as DescribeAll appends
// kSetEnd.
constexpr auto kCityDescriptors = DescribeTable<CCity, kCityTable>();

// --- the views -------------------------------------------------------------------------------

constexpr int32_t kState[] = {0, 1, 2, 4, 3, 11, 5, 8, 7, 10, 20, 35, -1};
// The page lists hold positions in kCityTable, start with column 0, the city's name, and end with
// -1. Here 11 to 14 are troops, wounded, rams and catapults, 65 to 69 the equipment stocks, 33 the
// defence score and 70 public order.
constexpr int32_t kMilitary[] = {0, 11, 12, 13, 14, 65, 66, 67, 68, 69, 33, 70, -1};
constexpr int32_t kDomestic[] = {0, 38, 39, 40, 28, 15, 16, 43, 70, 71, -1};
// The technology pages use column 73 + t for technology t, so this one covers technologies 0 to 7.
constexpr int32_t kTech1[] = {0, 73, 74, 75, 76, 77, 78, 79, 80, -1};
constexpr int32_t kTech2[] = {0, 81, 82, 83, 84, 85, 86, 87, 88, -1};
// Columns 91 to 95 are left out because technologies 18 to 22 have empty captions. The next page
// skips 99, 100, 103, 104 and 106 for the same reason.
constexpr int32_t kTech3[] = {0, 89, 90, 96, 97, 98, -1};
constexpr int32_t kTech4[] = {0, 101, 102, 105, 107, 108, 109, -1};
// The neighbour column, 24, comes last; at a width of 340 it is the widest of the table.
constexpr int32_t kGeography[] = {0, 25, 26, 27, 37, 23, 21, 22, 72, 24, -1};
constexpr int32_t kRelatedOnly[] = {0, -1};
// Same order as the full state page, without prisoners (7) and the cut-off mark (35).
constexpr int32_t kShortState[] = {0, 1, 2, 4, 3, 11, 5, 8, 10, 20, -1};
constexpr int32_t kShortMilitary[] = {0, 20, 33, 11, 12, 43, 5, 7, 13, 14, -1};
constexpr int32_t kCommand0[] = {0, 2, 3, 5, 11, 12, -1};
// Column 45 depends on the shared reference city. Until one is set, and on the row of that city
// itself, its cell is empty; the same goes for column 48 in kCommand3.
constexpr int32_t kCommand1[] = {0, 45, 4, 3, 20, 11, 12, 13, 14, 5, 35, -1};
// Column 46 shows the food of the city's district, not of the city, so cities of one district show
// the same figure.
constexpr int32_t kCommand2[] = {0, 2, 3, 5, 11, 46, 33, 13, 14, 10, 35, -1};
constexpr int32_t kCommand3[] = {0, 48, 4, 3, 20, 5, 11, 10, 35, -1};
constexpr int32_t kCommand4[] = {0, 4, 3, 20, 5, 11, 17, 16, 35, -1};
// Holds the same columns as kCommand2 but stays a list of its own, so that either page can change
// without the other.
constexpr int32_t kCommand5[] = {0, 2, 3, 5, 11, 46, 33, 13, 14, 10, 35, -1};
constexpr int32_t kCommand6[] = {0, 4, 3, 20, 11, 12, 13, 14, 5, 35, -1};

// Keeps the general pages identical in tables A and B. B has one page in front of them, so page n
// of A is page n + 1 of B.
#define VX_CITY_GENERAL_VIEWS                                                                       \
    ListPage{kState, SJ("状態")}, ListPage{kMilitary, SJ("軍事")}, ListPage{kDomestic, SJ("内政")}, \
        ListPage{kTech1, SJ("技術1")}, ListPage{kTech2, SJ("技術2")}, ListPage{kTech3, SJ("技術3")},  \
        ListPage{kTech4, SJ("技術4")}, ListPage{kGeography, SJ("地理")}
constexpr ListPage kViewsA[] = {VX_CITY_GENERAL_VIEWS};
constexpr ListPage kViewsB[] = {ListPage{kRelatedOnly, SJ("関連")}, VX_CITY_GENERAL_VIEWS};
#undef VX_CITY_GENERAL_VIEWS
// The state and military pages have short lists of their own, while the other two reuse the full
// lists; a change to kDomestic or kGeography shows up here as well.
constexpr ListPage kViewsC[] = {{kShortState, SJ("状態")},
                                {kShortMilitary, SJ("軍事")},
                                {kDomestic, SJ("内政")},
                                {kGeography, SJ("地理")}};
// The position in this table matches the number in the list's name. All captions are equal, so a
// page can be picked by position but not by caption.
constexpr ListPage kViewsD[] = {{kCommand0, SJ("関連")}, {kCommand1, SJ("関連")}, {kCommand2, SJ("関連")},
                                {kCommand3, SJ("関連")}, {kCommand4, SJ("関連")}, {kCommand5, SJ("関連")},
                                {kCommand6, SJ("関連")}};

}  // namespace

std::span<const ColumnDescriptor> CityColumns() { return kCityDescriptors; }

// The bound is the column count and not the array size, so the end record cannot be fetched here:
// 111 gives the last column, 112 gives null.
const ColumnDescriptor* GetCityColumn(int32_t column) {
    return column >= 0 && column < kCityColumnCount ? &kCityDescriptors[static_cast<std::size_t>(column)] : nullptr;
}

ListPageTable CityViewsA() { return kViewsA; }
ListPageTable CityViewsB() { return kViewsB; }
ListPageTable CityViewsC() { return kViewsC; }
ListPageTable CityViewsD() { return kViewsD; }

const char* GetProvinceName(int32_t province) {
    // Province 5's first character lies in the game font's private area (0xF04B).
    static const char* const kNames[13] = {SJ("幽州"), SJ("冀州"), SJ("并州"), SJ("青州"), SJ("徐州"),
                                           "\xF0\x4B\x8F\x42", SJ("豫州"), SJ("司隷"), SJ("雍州"), SJ("涼州"),
                                           SJ("揚州"), SJ("荊州"), SJ("益州")};
    // The limit 13 repeats the array size and has to grow with it. The province column calls this
    // function with the raw field, so a city whose province number is out of range shows the dash.
    return province >= 0 && province < 13 ? kNames[province] : SJ("－");
}

// Takes a pointer and accepts null, unlike the column functions above, which expect a city that
// was already resolved.
const char* GetCityCorpsName(const CCity* city) {
    return city ? GetCorpsNameText(FindDistrict(city->Db(), city->Get(CityField::district))) : "";
}

int32_t CityEntryScore(const CCity& city) {
    // Leaves before any structure is read. The defence column thus shows 0 for a city without a
    // battlefield, while the -1 at the end becomes "－" through NoKey::Dash.
    if (IsFieldNone(CityField::battlefieldA, city.Get(CityField::battlefieldA))) return 0;
    int64_t sum = 0;
    int32_t counted = 0;
    // A negative value means the structure holds none: it is neither added nor counted. The
    // separate counter is needed because a sum of 0 can also come from structures whose value is
    // 0.
    auto take = [&](int32_t v) {
        if (v < 0) return;
        ++counted;
        sum += v;
    };
    // Gates of 300, -1 and 200, no pass, one post of 50 and a keep of 400 count four structures
    // and give 950.
    for (int i = 0; i < 3; ++i) take(city.Get(CityField::gateDefenceA, i));
    take(city.Get(CityField::passDefenceA));
    for (int i = 0; i < 5; ++i) take(city.Get(CityField::postDefenceA, i));
    take(city.Get(CityField::keepDefenceA));
    // Ten 32-bit values can exceed the 32-bit range when added, hence the 64-bit sum that is
    // clamped only at the end.
    return counted == 0 ? -1 : Clamp32(sum);
}
