/*
 * Builds the table of columns for lists of forces, and offers single cells of it as texts or
 * numbers to other code. The first 86 columns are written out by hand, and 60 plan columns are
 * generated behind them at compile time. Many figures are not computed here but summed from the
 * columns of the force's corps, by corps column number. Some cells also depend on shared state,
 * the list's reference force and list city, so that state has to be set before those cells are
 * read or sorted. Views and accessors refer to columns by position in the table.
 */
#include "lists/columns/ForceColumns.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/PlanTables.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/SortKeys.h"

namespace columns {
template <>
struct RowRecord<CForce> {
    // The cast is unchecked, so the force descriptors may only be given rows that point to CForce
    // records.
    static const CForce* From(const void* row) { return RecordOf<CForce>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CForce>;

CGameData& Db(const CForce& f) { return f.Db(); }
int32_t Id(const CForce& f) { return f.Get(ForceField::id); }
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Accepting null lets a failed force lookup pass straight through: no force means no ruler, and
// ReadingOf then returns its flag as false.
const CPerson* RulerOf(const CForce* f) { return f ? FindPerson(f->Db(), f->Get(ForceField::ruler)) : nullptr; }
const CPerson* Ruler(const CForce& f) { return RulerOf(&f); }
OrderText ReadingOf(const CForce* f) {
    const CPerson* r = RulerOf(f);
    return {Reading(r), r != nullptr};
}
OrderText RulerReading(const CForce& f) { return ReadingOf(&f); }

// --- the reference force ------------------------------------------------------------------------

// The list's reference force, null when it names no force.
const CForce* ListReference(const CForce& f) { return FindForce(Db(f), GetListReferences().listReferenceForce); }
// The same, else the player's force.
const CForce* ReferenceOrPlayer(const CForce& f) {
    // The list's own reference wins and the player's force is only the fallback. The result can
    // still be null, so callers test it. Columns that must not fall back, such as Affinity, call
    // ListReference directly.
    if (const CForce* r = ListReference(f)) return r;
    return GetPlayerForce(Db(f));
}
const CForce* PlayerForce(const CForce& f) { return GetPlayerForce(Db(f)); }

int32_t Impression(const CForce& f) {
    const CForce* r = ReferenceOrPlayer(f);
    // A force has no impression of itself, so the reference force's own row gets -1, which the
    // column shows as an empty cell and not as a number.
    if (!r || r->GetId() == Id(f)) return -1;
    return f.Get(ForceField::relation, r->GetId());
}
template <const FieldSpec& Months>
int32_t TreatyMonths(const CForce& f) {
    // The months are read from the row's force and indexed by the reference force's id. -1 means
    // there is no reference at all, while 0 is a stored value.
    const CForce* r = ReferenceOrPlayer(f);
    return r ? f.Get(Months, r->GetId()) : -1;
}

// --- sums over the corps and their cities -----------------------------------------------------

// A corps column's key summed over the force's corps.
template <int32_t CorpsColumn>
int32_t CorpsSum(const CForce& f) {
    // The column number is a literal at each use and has to lie in 0..49, since GetCorpsColumn
    // returns null outside that range and the result is not tested here.
    const ColumnDescriptor* d = GetCorpsColumn(CorpsColumn);
    int64_t sum = 0;
    // The corps array ends with a null pointer, not with a count. Each corps value is already
    // limited by its own column before it is added: three corps that each show the 10,000,000 cap
    // of column 13 give the force 30,000,000.
    for (CDistrict* const* p = f.GetDistricts(); *p; ++p) sum += ColumnKey(d, *p);
    return Clamp32(sum);
}
// Officers of one of the cities' lists, over the corps' cities.
template <CityOfficerList List>
int32_t CityOfficers(const CForce& f) {
    int64_t sum = 0;
    // Cities are reached through the corps, so a city that belongs to none of the force's corps is
    // not counted. A city index without a record adds nothing.
    for (CDistrict* const* p = f.GetDistricts(); *p; ++p)
        for (int32_t i = 0; i < (*p)->GetCityCount(); ++i)
            if (const CCity* c = (*p)->GetCity(i)) sum += c->GetOfficerCount(List);
    return Clamp32(sum);
}
int32_t TotalTroops(const CForce& f) { return ForceTotalTroops(Db(f), Id(f)); }
// Takes the wounded, corps column 8, off the total, so 50,000 troops with 4,000 wounded give
// 46,000. The subtraction is done in 64 bits and clamped afterwards. Column 50 shows the total
// with the wounded included.
int32_t Troops(const CForce& f) { return Clamp32(int64_t{TotalTroops(f)} - CorpsSum<8>(f)); }

// --- requests and goals ---------------------------------------------------------------------------

const CForce* RequestForce(const CForce& f) { return FindForce(Db(f), f.GetState(ForceStateField::requestForce)); }
const CCity* RequestTarget(const CForce& f) { return FindCity(Db(f), f.GetState(ForceStateField::requestTargetCity)); }
const CForce* GoalForce(const CForce& f) { return FindForce(Db(f), f.GetState(ForceStateField::goalForce)); }
OrderText CityReading(const CCity* c) { return c ? OrderText{FieldText(*c, CityField::reading), true} : OrderText{}; }

// 3 both ways, 2 the row asked the reference, 1 the reference asked the row, -1 neither.
int32_t RequestState(const CForce& f) {
    const CForce* r = ReferenceOrPlayer(f);
    if (!r) return -1;
    // Both sides are compared because each force stores only the request it made itself. If the
    // row's force 2 names reference force 4 while force 4 names force 7, only a is true and the
    // state is 2.
    const bool a = f.GetState(ForceStateField::requestForce) == r->GetId();
    const bool b = r->GetState(ForceStateField::requestForce) == Id(f);
    return a && b ? 3 : (a ? 2 : (b ? 1 : -1));
}
// Takes the values of RequestState. Anything outside 1 to 3, such as the -1 for no request, gives
// an empty text.
const char* RequestStateName(int state) {
    switch (state) {
        case 1: return SJ("請負中");
        case 2: return SJ("依頼中");
        case 3: return SJ("相互");
        default: return "";
    }
}
// The goal field read as a signed 3-bit number.
int32_t Goal(const CForce& f) {
    // Only the low three bits count, and 4 to 7 stand for -4 to -1: a stored 3 stays 3, 5 becomes
    // -3 and 7 becomes -1.
    const int32_t g = f.GetState(ForceStateField::goal) & 7;
    return g >= 4 ? g - 8 : g;
}

// --- titles, ranks, the emperor --------------------------------------------------------------------

const CKingdom* Title(const CForce& f) {
    // The range test comes before the cast to unsigned, because -1 would otherwise turn into a
    // very large index.
    const int32_t k = f.Get(ForceField::kingdom);
    return k >= 0 && k < static_cast<int32_t>(CKingdomElement::kCapacity)
               ? Db(f).GetKingdomElement().GetKingdom(static_cast<uint32_t>(k))
               : nullptr;
}
int32_t TitleKey(const CForce& f) {
    const CKingdom* k = Title(f);
    return k ? k->Get(KingdomField::id) : -1;
}
// Null, not an empty text, means no title. The three functions below test for it to choose their
// fallback, so returning "" here would leave their cells blank.
const char* TitleName(const CForce& f) {
    const CKingdom* k = Title(f);
    return k ? FieldTextC(*k, KingdomField::name) : nullptr;
}
const char* TitleOrArmy(const CForce& f) {
    const char* t = TitleName(f);
    return t ? t : GetForceArmyName(&f);
}
const char* TitleOrEmpty(const CForce& f) {
    const char* t = TitleName(f);
    // The name is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    return t ? CRingStringBuffer::Format("%s", t) : "";
}
const char* TitleOrRuler(const CForce& f) {
    const char* t = TitleName(f);
    return t ? t : FullName(Ruler(f));
}

const CRank* RulerRank(const CForce& f) {
    const CPerson* r = Ruler(f);
    // A force without a ruler gets -1, which the range test below turns into null together with
    // rank values outside the table.
    const int32_t rank = r ? r->Get(PersonField::courtRank) : -1;
    return rank >= 0 && rank < static_cast<int32_t>(CRankElement::kCapacity)
               ? Db(f).GetRankElement().GetRank(static_cast<uint32_t>(rank))
               : nullptr;
}

const CPerson* Emperor(const CForce& f) { return FindPerson(Db(f), Db(f).GetProgress(ProgressField::emperor)); }
// 1 for the emperor's force, 0 for other forces and without an emperor, -1 when the
// emperor lives in no city or his city belongs to no force.
int32_t EmperorKey(const CForce& f) {
    const CPerson* e = Emperor(f);
    if (!e) return 0;
    const CCity* city = FindCity(Db(f), e->GetCityId());
    // This test has to come before the comparison: an emperor outside any force's city gives -1 on
    // every row, not 0. The column prints his name only for 1, so 0 and -1 look alike and differ
    // only as keys.
    if (!city || city->GetForceId() < 0) return -1;
    return city->GetForceId() == Id(f) ? 1 : 0;
}

// --- plans -------------------------------------------------------------------------------------------

const CHisaku* Plan(const CForce& f, int32_t id) {
    // Turns a raw plan number into a record, or null when it is out of range or the plan is not
    // valid. PlanKey, PlanName and the target functions all go through it, so a stale number in a
    // field counts as no plan for each of them.
    const CHisaku* h = id >= 0 && id < kHisakuCount ? Db(f).GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)) : nullptr;
    return h && h->IsValid() ? h : nullptr;
}
int32_t PlanKey(const CForce& f, int32_t id) { return Plan(f, id) ? id : -1; }
const char* PlanName(const CForce& f, int32_t id) {
    const CHisaku* h = Plan(f, id);
    return h ? FieldTextC(*h, HisakuField::name) : "";
}
// The active plan as the rules report it (none while plan 8 holds the force), and as
// the field holds it.
int32_t ReportedPlan(const CForce& f) { return PlanKey(f, f.GetActiveHisaku()); }
// The functions below take ReportedPlan or StoredPlan as a template argument. This gives columns
// 42, 43 and 69 and columns 82 to 84 the same logic over two sources.
int32_t StoredPlan(const CForce& f) { return PlanKey(f, f.Get(ForceField::activeHisaku)); }
template <int32_t (*PlanOf)(const CForce&)>
int32_t PlanTurns(const CForce& f) {
    // Only the low byte is used, read as a signed number: 0x0103 gives 3 and 0xFF gives -1.
    // Without a plan the result is -1 whatever the field holds.
    return PlanOf(f) >= 0 ? static_cast<int8_t>(f.Get(ForceField::hisakuTurns) & 0xff) : -1;
}
template <int32_t (*PlanOf)(const CForce&)>
const char* PlanTurnsText(const CForce& f) {
    const int32_t t = PlanTurns<PlanOf>(f);
    // Zero and negative turns show as an empty cell, although they remain different sort keys.
    return t > 0 ? FormatMonths(t) : "";
}
// The plan's target force when the plan is aimed at another force.
template <int32_t (*PlanOf)(const CForce&)>
const CForce* PlanTarget(const CForce& f) {
    const CHisaku* h = Plan(f, PlanOf(f));
    // The target field is consulted only for a plan of category 1. For other plans a force id left
    // in the field is not shown.
    if (!h || h->Get(HisakuField::hisakuCategory) != 1) return nullptr;
    return FindForce(Db(f), f.GetState(ForceStateField::hisakuTargetForce));
}
// 0 a plan aimed at another force, 1 another plan, 2 no plan.
template <int32_t (*PlanOf)(const CForce&)>
int32_t PlanTargetGroup(const CForce& f) {
    const CHisaku* h = Plan(f, PlanOf(f));
    if (!h) return 2;
    // The group depends on the plan's category alone. A category 1 plan whose target force cannot
    // be found still falls into group 0, with an empty text.
    return h->Get(HisakuField::hisakuCategory) == 1 ? 0 : 1;
}
template <int32_t (*PlanOf)(const CForce&)>
OrderText PlanTargetReading(const CForce& f) {
    const CForce* t = PlanTarget<PlanOf>(f);
    return t ? ReadingOf(t) : OrderText{};
}
template <int32_t (*PlanOf)(const CForce&)>
int32_t PlanTargetKey(const CForce& f) {
    const CForce* t = PlanTarget<PlanOf>(f);
    return t ? t->GetId() : -1;
}
template <int32_t (*PlanOf)(const CForce&)>
const char* PlanTargetName(const CForce& f) { return GetForceNameText(PlanTarget<PlanOf>(f)); }
template <int32_t (*PlanOf)(const CForce&)>
constexpr Row PlanTargetColumn() {
    return {.caption = SJ("秘策目標"), .width = 80, .ascendingFirst = true, .form = Cell::Text,
            .key = &PlanTargetKey<PlanOf>, .text = &PlanTargetName<PlanOf>, .order = GroupThenTextBothWays,
            .orderText = &PlanTargetReading<PlanOf>, .orderGroup = &PlanTargetGroup<PlanOf>};
}

// Slot runs from 0 to 2. An empty slot and a slot holding an invalid plan both give -1.
template <int Slot>
int32_t SlotPlan(const CForce& f) { return PlanKey(f, f.Get(ForceField::secretPlans, Slot)); }
int32_t FilledSlots(const CForce& f) {
    int32_t n = 0;
    for (int s = 0; s < 3; ++s) n += PlanKey(f, f.Get(ForceField::secretPlans, s)) >= 0 ? 1 : 0;
    return n;
}
const char* SlotNames(const CForce& f) {
    std::array<const char*, 3> names{"", "", ""};
    std::size_t n = 0;
    for (int s = 0; s < 3; ++s)
        if (const int32_t p = PlanKey(f, f.Get(ForceField::secretPlans, s)); p >= 0) names[n++] = PlanName(f, p);
    return CRingStringBuffer::Format("%s %s %s", names[0], names[1], names[2]);
}
// Each empty slot adds -1: plans 5 and 2 with one empty slot give 6, and three empty slots give
// -3. Column 58 uses this as its key, but it also hands the sort FilledSlots as the group and the
// first slot's plan as the number.
int32_t SlotSum(const CForce& f) { return SlotPlan<0>(f) + SlotPlan<1>(f) + SlotPlan<2>(f); }

const CActionUnit* DevelopmentUnit(const CForce& f) {
    // The stored unit number is checked against the table before use, and a unit that is no longer
    // in use counts as none. Column 61 then gets -1 and stays empty.
    const int32_t u = f.Get(ForceField::hisakuDevActionUnit);
    if (u < 0 || u >= static_cast<int32_t>(CActionUnitElement::kCapacity)) return nullptr;
    const CActionUnit* a = Db(f).GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(u));
    return a && a->InUse() ? a : nullptr;
}
// The reported target goes through PlanKey, so a number that names no valid plan becomes -1 and
// sorts as no plan.
int32_t DevelopedPlan(const CForce& f) { return PlanKey(f, GetHisakuDevTarget(Db(f), Id(f))); }

// --- relations with the player and distances ----------------------------------------------------

int32_t PlayerTreaty(const CForce& f) {
    const CForce* p = PlayerForce(f);
    if (!p) return -1;
    // An alliance hides a ceasefire: with 12 alliance months and 6 ceasefire months the result is
    // 12, and the 6 appears only once the alliance months are 0 or less. Unlike columns 20 and 21,
    // this looks at the player's force and ignores the list's reference.
    const int32_t alliance = f.Get(ForceField::allianceMonths, p->GetId());
    if (alliance > 0) return alliance;
    const int32_t ceasefire = f.Get(ForceField::ceasefireMonths, p->GetId());
    return ceasefire > 0 ? ceasefire : -1;
}
const char* PlayerTreatyName(const CForce& f) {
    const CForce* p = PlayerForce(f);
    if (!p) return "";
    // The alliance has to be tested first here as well. Column 62 shows this word and column 63
    // the months of PlayerTreaty, so a different order would pair the name of one treaty with the
    // months of the other.
    if (f.Get(ForceField::allianceMonths, p->GetId()) > 0) return SJ("同盟");
    return f.Get(ForceField::ceasefireMonths, p->GetId()) > 0 ? SJ("停戦") : "";
}

int32_t TransportTurns(const CForce& f) {
    // One end is the list city from the shared sort state, the other is the city where the row's
    // ruler is. If either is missing there is no distance and the result is -1, as it is when the
    // table gives 0 or less.
    const CCity* from = FindCity(Db(f), GetSortState().refs.listCity);
    const CPerson* r = Ruler(f);
    const CCity* to = r ? FindCity(Db(f), r->GetCityId()) : nullptr;
    if (!from || !to) return -1;
    const int32_t turns = TransportTurnsFromTable(Db(f), to->GetId(), from->GetId(), 0);
    return turns > 0 ? turns : -1;
}

int32_t Affinity(const CForce& f) {
    // There is no fallback to the player's force here. Without a reference force in the list, or
    // without a ruler on either side, the result is -1 and the cell stays empty.
    const CForce* ref = ListReference(f);
    const CPerson* a = Ruler(f);
    const CPerson* b = RulerOf(ref);
    if (!a || !b) return -1;
    const int32_t band = GetOfficerAffinityBand(Db(f), a->GetId(), b->GetId());
    // Only bands 0 to 4 are passed on, so GetGradeName is not asked for a value outside them.
    return band >= 0 && band <= 4 ? band : -1;
}

int32_t Treasures(const CForce& f) {
    int32_t n = 0;
    // Walks all 300 item numbers on each call, so sorting or drawing this column repeats the whole
    // scan for every row. Numbers without an item record are skipped.
    for (uint32_t i = 0; i < 300; ++i)
        if (const CItem* item = Db(f).GetItemElement().GetItem(i); item && item->Get(ItemField::ownerForceId) == Id(f)) ++n;
    return n;
}

int32_t ReferenceOfficersHere(const CForce& f) {
    const CForce* ref = ListReference(f);
    if (!ref) return -1;
    std::array<int32_t, 40> cities{};
    // The returned count is limited to the size of the array, so the loop below can neither read
    // past its 40 entries nor run with a negative count.
    const int32_t n = std::clamp(ListForceCityIds(Db(f), Id(f), cities), 0, 40);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CCity* c = FindCity(Db(f), cities[static_cast<std::size_t>(i)]);
        if (!c) continue;
        // Goes through all the officer lists of each city, not just the prisoners, and counts
        // whoever belongs to the reference force. On the reference force's own row this therefore
        // counts its own officers.
        for (int l = 0; l < kCityOfficerLists; ++l) {
            const auto list = static_cast<CityOfficerList>(l);
            for (int32_t k = 0; k < c->GetOfficerCount(list); ++k)
                if (const CPerson* p = c->GetOfficer(list, k); p && p->GetForceId() == ref->GetId()) ++count;
        }
    }
    return count;
}

int32_t PlanGain(const CForce& f) {
    const ForceHisakuEntry* e = GetForceHisakuEntry(Id(f));
    // A force without an entry counts as gaining 0, not -1, so the column shows a number for it.
    return e ? e->monthlyGain : 0;
}

// --- row builders ------------------------------------------------------------------------------------

constexpr Row NumberRow(const char* caption, int32_t width, int32_t (*value)(const CForce&), ColumnOrderKind order = Key,
                     bool ascendingFirst = false) {
    return ValueColumn<CForce>(caption, width, Cell::Number, value, order, R, ascendingFirst);
}
constexpr Row MarkRow(const char* caption, int32_t width, Cell form, int32_t (*value)(const CForce&), Align align = C,
                   bool ascendingFirst = false, ColumnOrderKind order = ColumnOrderKind::Mark) {
    return ValueColumn<CForce>(caption, width, form, value, order, align, ascendingFirst);
}
// A name of a force's ruler-side text ordered by a reading, empty readings last.
constexpr Row NameRow(const char* caption, int32_t width, const char* (*text)(const CForce&), int32_t (*key)(const CForce&),
                   OrderText (*order)(const CForce&), ColumnOrderKind kind = TextEmptyLast, bool ascendingFirst = true) {
    // Ascending first is the default here, the opposite of NumberRow, so names start from the
    // beginning of their readings. The request and goal columns pass TextEmptyLastBothWays in
    // place of the default kind.
    return TextColumn<CForce>(caption, width, L, L, ascendingFirst, text, key, kind, order);
}
// A plan's name, by the plan id with rows without a plan last both ways.
constexpr Row PlanColumn(const char* caption, int32_t (*plan)(const CForce&), const char* (*text)(const CForce&)) {
    return {.caption = caption, .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = plan, .text = text,
            .order = KeyNoneLast};
}
template <int32_t (*PlanOf)(const CForce&)>
const char* PlanNameOf(const CForce& f) { return PlanName(f, PlanOf(f)); }
template <int32_t (*PlanOf)(const CForce&)>
constexpr Row TurnsColumn() {
    // The text holds formatted months, so the numeric turns are given as the key. Sorting by the
    // text would compare characters and not durations.
    return {.caption = SJ("効果期間"), .width = 80, .cell = R, .head = R, .form = Cell::Text, .key = &PlanTurns<PlanOf>,
            .text = &PlanTurnsText<PlanOf>, .order = KeyNoneLast};
}
constexpr Row TitleColumn(int32_t width, const char* (*text)(const CForce&)) {
    // All title columns share TitleKey, whichever fallback text they show. A force that shows its
    // army name or its ruler in place of a title still has key -1 and sorts with the untitled
    // ones.
    return {.caption = SJ("国号"), .width = width, .ascendingFirst = true, .form = Cell::Text, .key = &TitleKey,
            .text = text, .order = KeyNoneLast};
}
// State fields and record fields are read through different calls, GetState and Get. A column
// therefore has to use the template that matches its field: StateValue for ForceStateField,
// FieldValue for ForceField.
template <const FieldSpec& Field>
int32_t StateValue(const CForce& f) { return f.GetState(Field); }
template <const FieldSpec& Field>
int32_t FieldValue(const CForce& f) { return f.Get(Field); }
int32_t Zero(const CForce&) { return 0; }
int32_t None(const CForce&) { return -1; }
constexpr Row Blank(const char* caption, int32_t width, Align align, bool ascendingFirst, int32_t (*key)(const CForce&)) {
    // Keeps a column number occupied without showing anything. The constant key and AllEqual mean
    // that sorting by such a column treats all rows as equal.
    return {.caption = caption, .width = width, .cell = align, .head = align, .ascendingFirst = ascendingFirst,
            .form = Cell::Empty, .key = key, .order = AllEqual};
}

const char* RequestForceName(const CForce& f) { return GetForceNameText(RequestForce(f)); }
int32_t RequestForceKey(const CForce& f) { return RequestForce(f) ? RequestForce(f)->GetId() : -1; }
OrderText RequestForceReading(const CForce& f) { return RequestForce(f) ? ReadingOf(RequestForce(f)) : OrderText{}; }
const char* RequestTargetName(const CForce& f) {
    const CCity* c = RequestTarget(f);
    return c ? CRingStringBuffer::Format("%s", GetRecordName(*c)) : "";
}
int32_t RequestTargetKey(const CForce& f) { return RequestTarget(f) ? RequestTarget(f)->GetId() : -1; }
OrderText RequestTargetReading(const CForce& f) { return CityReading(RequestTarget(f)); }
// Columns 23 and 24 are both built from this and differ only in their caption.
constexpr Row RequestTargetColumn(const char* caption) {
    return NameRow(caption, 80, &RequestTargetName, &RequestTargetKey, &RequestTargetReading, TextEmptyLastBothWays);
}

// Positions are used as numbers by the views, the text accessors at the end and the start of the
// plan columns. A new entry in the middle moves all later numbers, so each of those places would
// have to follow. Captions repeat: 発動中 is the reported plan in 42 and the stored one in 82, and 捕虜
// heads both 14 and 67.
constexpr Row kMainTable[] = {
    // 0-4
    NameRow(SJ("勢力"), 80, [](const CForce& f) { return GetForceNameText(&f); }, &Id, &RulerReading),
    NameRow(SJ("君主"), 80, [](const CForce& f) { return FullName(Ruler(f)); },
         [](const CForce& f) { return Ruler(f) ? Ruler(f)->GetId() : -1; }, &RulerReading),
    NumberRow(SJ("軍団"), 40, [](const CForce& f) { return f.GetDistrictCount(); }, Key, true),
    NumberRow(SJ("兵力"), 70, &Troops),
    NumberRow(SJ("傷兵"), 70, &CorpsSum<8>),
    // 5-12: gold and food of the corps
    NumberRow(SJ("金"), 80, &CorpsSum<9>),
    NumberRow(SJ("金収入"), 80, &CorpsSum<10>),
    NumberRow(SJ("金支出"), 80, &CorpsSum<11>),
    NumberRow(SJ("金収支"), 80, &CorpsSum<12>, ColumnOrderKind::Number),
    NumberRow(SJ("予想金"), 80, &CorpsSum<13>),
    NumberRow(SJ("兵糧"), 80, &CorpsSum<14>),
    NumberRow(SJ("兵糧収入"), 80, &CorpsSum<15>),
    NumberRow(SJ("予想兵糧"), 80, &CorpsSum<18>),
    // 13-18
    NumberRow(SJ("現役"), 40, &CorpsSum<5>),
    NumberRow(SJ("捕虜"), 40, &CityOfficers<CityOfficerList::Prisoners>),
    NumberRow(SJ("在野"), 40, &CityOfficers<CityOfficerList::Free>),
    NumberRow(SJ("未発見"), 40, &CityOfficers<CityOfficerList::Undiscovered>),
    NumberRow(SJ("都市"), 40, [](const CForce& f) { return CountForceCities(Db(f), Id(f)); }),
    NumberRow(SJ("信用"), 40, &FieldValue<ForceField::credit>, Value),
    // 19-21: towards the reference force
    {.caption = SJ("心証"), .width = 40, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &Impression, .order = KeyNoneLast},
    NumberRow(SJ("同盟期間"), 40, &TreatyMonths<ForceField::allianceMonths>),
    NumberRow(SJ("停戦期間"), 40, &TreatyMonths<ForceField::ceasefireMonths>),
    // 22-28: requests
    NameRow(SJ("要請勢力"), 80, &RequestForceName, &RequestForceKey, &RequestForceReading, TextEmptyLastBothWays),
    RequestTargetColumn(SJ("要請目標")),
    RequestTargetColumn(SJ("援軍攻撃目標")),
    Blank(SJ("援軍防衛目標"), 80, L, true, &Zero),
    {.caption = SJ("要請期間"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CForce& f) {
         // Zero months become -1, so that a force without a running request gets an empty cell and
         // sorts last instead of showing 0.
         const int32_t m = f.GetState(ForceStateField::requestMonths);
         return m > 0 ? m : -1;
     },
     .order = KeyNoneLast},
    {.caption = SJ("要請"), .width = 60, .form = Cell::Name, .noKey = NoKey::Empty, .value = &RequestState,
     .names = &RequestStateName},
    Blank(SJ("要請"), 40, C, false, &Zero),
    // 29-31: goals
    {.caption = SJ("目標"), .width = 80, .form = Cell::Name, .value = &Goal, .names = &GetForceGoalName},
    NameRow(SJ("目標勢力"), 100, [](const CForce& f) { return GetForceNameText(GoalForce(f)); },
         [](const CForce& f) { return GoalForce(f) ? GoalForce(f)->GetId() : -1; },
         [](const CForce& f) { return GoalForce(f) ? ReadingOf(GoalForce(f)) : OrderText{}; }, TextEmptyLastBothWays),
    Blank(SJ("目標都市"), 80, L, true, &None),
    // 32-37
    MarkRow(SJ("ユーザー"), 80, Cell::MarkCross, &FieldValue<ForceField::isPlayer>),
    NumberRow(SJ("外交解禁"), 80, &StateValue<ForceStateField::diplomacyLockMonths>, Key, true),
    {.caption = SJ("研究技法"), .width = 120, .ascendingFirst = true, .form = Cell::Text, .key = &None,
     .text = [](const CForce& f) {
         // The research target is tested against the table size before the cast, so a negative or
         // too large number gives an empty text. The key is the same for all rows, so this column
         // does not sort.
         const int32_t t = GetResearchTarget(Db(f), Id(f));
         const CTechnology* tech = t >= 0 && t < static_cast<int32_t>(CTechnologyElement::kCapacity)
                                       ? Db(f).GetTechnologyElement().GetTechnology(static_cast<uint32_t>(t))
                                       : nullptr;
         return tech ? FieldTextC(*tech, TechnologyField::name) : "";
     },
     .order = AllEqual},
    {.caption = SJ("研究残日"), .width = 40, .cell = R, .head = R, .form = Cell::Text, .key = &Zero,
     .text = [](const CForce&) { return FormatMonths(0); }, .order = AllEqual},
    NumberRow(SJ("勢力色"), 60, &FieldValue<ForceField::colour>, Value, true),
    {.caption = SJ("悪行残日"), .width = 40, .cell = R, .head = R, .form = Cell::Text,
     .key = &StateValue<ForceStateField::infamyMonths>,
     .text = [](const CForce& f) {
         // Only positive months are written out. The key stays the raw field value, so blank cells
         // still sort by what is stored.
         const int32_t m = f.GetState(ForceStateField::infamyMonths);
         return m > 0 ? FormatMonths(m) : "";
     }},
    // 38-41: the kingdom title
    TitleColumn(40, [](const CForce& f) { return GetForceArmyName(&f); }),
    TitleColumn(40, &TitleOrArmy),
    TitleColumn(40, &TitleOrEmpty),
    TitleColumn(80, &TitleOrRuler),
    // 42-45
    PlanColumn(SJ("発動中"), &ReportedPlan, &PlanNameOf<&ReportedPlan>),
    TurnsColumn<&ReportedPlan>(),
    MarkRow(SJ("連合"), 40, Cell::MarkBlank, &StateValue<ForceStateField::inCoalition>),
    MarkRow(SJ("標的"), 40, Cell::MarkBlank,
         [](const CForce& f) { return Db(f).GetProgress(ProgressField::coalitionTarget) == Id(f) ? 1 : 0; }, C, true),
    // 46-49
    NumberRow(SJ("名声"), 40, [](const CForce& f) { return ForceLevel(Db(f), f); }),
    NameRow(SJ("読み"), 120, [](const CForce& f) { return Ruler(f) ? FieldTextC(*Ruler(f), PersonField::nameReading) : ""; },
         &Id, &RulerReading),
    {.caption = SJ("官爵"), .width = 80, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CForce& f) { return RulerRank(f) ? RulerRank(f)->Get(RankField::id) : -1; },
     .text = [](const CForce& f) { return RulerRank(f) ? FieldTextC(*RulerRank(f), RankField::name) : ""; },
     .order = KeyNoneLast},
    {.caption = SJ("漢帝"), .width = 40, .form = Cell::Text, .key = &EmperorKey,
     .text = [](const CForce& f) { return EmperorKey(f) == 1 ? FullName(Emperor(f)) : ""; }},
    // 50-54
    NumberRow(SJ("総兵力"), 80, &TotalTroops),
    NumberRow(SJ("衝車"), 50, &CorpsSum<25>),
    NumberRow(SJ("投石"), 50, &CorpsSum<26>),
    MarkRow(SJ("献策済"), 60, Cell::MarkCross, &FieldValue<ForceField::hisakuProposed>, R),
    MarkRow(SJ("秘策強化"), 80, Cell::MarkCross, &FieldValue<ForceField::hisakuBoosted>, R),
    // 55-61: plan slots and development
    PlanColumn(SJ("秘策１"), &SlotPlan<0>, &PlanNameOf<&SlotPlan<0>>),
    PlanColumn(SJ("秘策２"), &SlotPlan<1>, &PlanNameOf<&SlotPlan<1>>),
    PlanColumn(SJ("秘策３"), &SlotPlan<2>, &PlanNameOf<&SlotPlan<2>>),
    {.caption = SJ("秘策"), .width = 260, .ascendingFirst = true, .form = Cell::Text, .key = &SlotSum, .text = &SlotNames,
     .order = GroupReversedThenKey, .orderNumber = &SlotPlan<0>, .orderGroup = &FilledSlots},
    NumberRow(SJ("秘策"), 40, &FilledSlots, Value),
    PlanColumn(SJ("開発中"), &DevelopedPlan, &PlanNameOf<&DevelopedPlan>),
    {.caption = SJ("開発期間"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CForce& f) { return DevelopmentUnit(f) ? DevelopmentUnit(f)->Get(ActionUnitField::turnsLeft) : -1; },
     .order = KeyNoneLast},
    // 62-67
    {.caption = SJ("関係"), .width = 40, .cell = R, .head = R, .ascendingFirst = true, .form = Cell::Text,
     .key = &PlayerTreaty, .text = &PlayerTreatyName, .order = KeyNoneLast},
    {.caption = SJ("期間"), .width = 40, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &PlayerTreaty, .order = KeyNoneLast},
    NumberRow(SJ("実行期間"), 80, &TransportTurns),
    {.caption = SJ("相性"), .width = 40, .cell = R, .head = R, .ascendingFirst = true, .form = Cell::Name,
     .noKey = NoKey::Empty, .value = &Affinity, .names = &GetGradeName},
    NumberRow(SJ("名品"), 40, &Treasures),
    NumberRow(SJ("捕虜"), 40, &ReferenceOfficersHere),
    // 68-76
    NumberRow(SJ("秘策Ｐ"), 60, &StateValue<ForceStateField::hisakuPoints>, Value),
    PlanTargetColumn<&ReportedPlan>(),
    {.caption = SJ("タイプ"), .width = 60, .form = Cell::Number, .value = &StateValue<ForceStateField::forceType>,
     .order = Value},
    MarkRow(SJ("VALID"), 50, Cell::MarkCross, [](const CForce& f) { return f.IsValid() ? 1 : 0; }),
    NumberRow(SJ("勢力番号"), 80, &Id, Value),
    NumberRow(SJ("秘策Ｐ上昇"), 100, &PlanGain),
    NumberRow(SJ("秘策使用"), 80, &StateValue<ForceStateField::hisakuUses>, Value, true),
    NumberRow(SJ("秘策解禁"), 80, &StateValue<ForceStateField::hisakuUnlock>, Value, true),
    NumberRow(SJ("技法研究"), 80, &StateValue<ForceStateField::techResearch>, Value, true),
    // 77-81: the corps' arms
    NumberRow(SJ("重装"), 80, &CorpsSum<45>),
    NumberRow(SJ("大盾"), 80, &CorpsSum<46>),
    NumberRow(SJ("虎鎧"), 80, &CorpsSum<47>),
    NumberRow(SJ("戦車"), 80, &CorpsSum<48>),
    NumberRow(SJ("連弩"), 80, &CorpsSum<49>),
    // 82-85: the stored plan, and plan 8 aimed at the force
    PlanColumn(SJ("発動中"), &StoredPlan, &PlanNameOf<&StoredPlan>),
    TurnsColumn<&StoredPlan>(),
    PlanTargetColumn<&StoredPlan>(),
    MarkRow(SJ("封印中"), 60, Cell::MarkBlank, [](const CForce& f) { return f.IsUnderHisaku(8) ? 1 : 0; }, C, false, Key),
};
// The generated plan columns start at kForcePlanColumn. A main table of another length would
// either be overwritten by them or leave empty columns in between, and this check stops the build
// in both cases.
static_assert(std::size(kMainTable) == kForcePlanColumn, "the force set has 86 columns before the plans");

// --- the 60 plan columns -----------------------------------------------------------------------------

constexpr const char* kPlanCaptions[kPlanTablePlans] = {
    SJ("求賢"), SJ("離間"), SJ("収奪"), SJ("用衆"), SJ("縮地"), SJ("占糧"), SJ("絶道"), SJ("折衝"), SJ("封印"), SJ("求財"),
    SJ("無策"), SJ("遠望"), SJ("伏兵"), SJ("空城"), SJ("援兵"), SJ("帰陣"), SJ("禁出"), SJ("鼓舞"), SJ("連環"), SJ("禁帰"),
    SJ("毒泉"), SJ("名工"), SJ("烏合"), SJ("忘技"), SJ("封都"), " ",        " ",        " ",        " ",        " ",
    SJ("偽報"), SJ("穴攻"), SJ("采配"), SJ("治癒"), SJ("捕縛"), " ",        " ",        " ",        " ",        " ",
    SJ("求賢"), SJ("離間"), SJ("収奪"), SJ("用衆"), SJ("縮地"), SJ("占糧"), SJ("絶道"), SJ("折衝"), SJ("封印"), SJ("求財"),
    SJ("毒泉"), SJ("名工"), SJ("烏合"), SJ("忘技"), SJ("封都"), " ",        " ",        " ",        " ",        " ",
};

// The index is a template argument because the value member is a plain function pointer, which
// cannot carry an index with it. A force without an entry gives 0, which PlanStateMark shows as
// blank.
template <std::size_t J>
int32_t PlanState(const CForce& f) {
    const ForceHisakuEntry* e = GetForceHisakuEntry(Id(f));
    return e ? e->state[J] : 0;
}
const char* PlanStateMark(int state) { return state == 2 ? SJ("○") : (state == 1 ? SJ("△") : ""); }

template <std::size_t... J>
constexpr std::array<Row, kForceColumnCount> WithPlanColumns(std::index_sequence<J...>) {
    std::array<Row, kForceColumnCount> t{};
    // The main table is copied first and keeps its numbers. The fold below then writes one entry
    // per index, so J = 0 fills column 86 and J = 59 fills column 145.
    for (std::size_t i = 0; i < std::size(kMainTable); ++i) t[i] = kMainTable[i];
    ((t[kForcePlanColumn + J] = Row{.caption = kPlanCaptions[J], .width = 40, .cell = C, .head = C, .form = Cell::Name,
                                     .value = &PlanState<J>, .names = &PlanStateMark}),
     ...);
    return t;
}
// Being constexpr, the table is put together during compilation, and an index beyond its end would
// fail the build. DescribeTable also needs that, since it takes the table as a template argument.
constexpr std::array<Row, kForceColumnCount> kForceTable =
    WithPlanColumns(std::make_index_sequence<kPlanTablePlans>{});

constexpr auto kForceDescriptors = DescribeTable<CForce, kForceTable>();

// --- views --------------------------------------------------------------------------------------------

constexpr int32_t kState[] = {0, 47, 40, 46, 5, 10, 50, 17, 13, 49, -1};
// Shows the plan as stored, columns 82 to 84, and not the reported one. While plan 8 holds a force
// its own plan can thus still be read here, next to the mark in column 85.
constexpr int32_t kPlans[] = {0, 68, 73, 85, 82, 83, 84, -1};
// The numbers from 86 up are plan columns in display order, which differs from their index order:
// 95 is caption 9 and stands directly after 86. Like the other lists, this one opens with column 0
// and ends with -1.
constexpr int32_t kPlans1[] = {0, 86, 95, 91, 93, 90, 89, 107, 87, 88, 94, -1};
constexpr int32_t kPlans2[] = {0, 92, 106, 108, 109, 110, 97, 103, 102, 105, 98, -1};
constexpr int32_t kPlans3[] = {0, 100, 101, 96, 104, 99, 116, 117, 118, 119, 120, -1};
// Takes its columns from the second set of captions, index 40 and up: 134 is index 48, 封印, whose
// first-set column 94 is on the first plan page.
constexpr int32_t kDefence[] = {0, 127, 128, 134, 132, 136, 138, 139, 140, -1};
constexpr int32_t kMilitary[] = {0, 50, 51, 52, 77, 78, 79, 80, 81, -1};
constexpr int32_t kBudget[] = {0, 5, 8, 6, 7, 10, 11, -1};
constexpr int32_t kRelatedOnly[] = {0, -1};
// Columns 64 and 65 on this page depend on the list city and the list's reference force, so both
// have to be set before the page is shown.
constexpr int32_t kRelated[] = {0, 64, 65, 19, 46, 5, 10, 3, 66, 67, -1};

// The shared macro keeps the general pages of A and B the same. B has one page in front, so 防策 is
// page 5 in A and page 6 in B.
#define VX_FORCE_GENERAL_VIEWS                                                                                    \
    ListPage{kState, SJ("状態")}, ListPage{kPlans, SJ("秘策")}, ListPage{kPlans1, SJ("秘策1")},                 \
        ListPage{kPlans2, SJ("秘策2")}, ListPage{kPlans3, SJ("秘策3")}, ListPage{kDefence, SJ("防策")},          \
        ListPage{kMilitary, SJ("軍事")}, ListPage{kBudget, SJ("収支")}
constexpr ListPage kViewsA[] = {VX_FORCE_GENERAL_VIEWS};
constexpr ListPage kViewsB[] = {ListPage{kRelatedOnly, SJ("関連")}, VX_FORCE_GENERAL_VIEWS};
#undef VX_FORCE_GENERAL_VIEWS
// C leaves out three of the general pages, so it is written out in full. Its indexes differ from
// those of A: 防策 is page 4 here.
constexpr ListPage kViewsC[] = {{kState, SJ("状態")},   {kPlans1, SJ("秘策1")}, {kPlans2, SJ("秘策2")},
                                {kPlans3, SJ("秘策3")}, {kDefence, SJ("防策")}};
constexpr ListPage kRelatedPage{kRelated, SJ("関連")};

// The accessors below read single cells through these two, so a label elsewhere shows the same
// text as the list. The column numbers they pass are literals and have to be kept in step with the
// main table.
const char* TextOf(int32_t column, const CForce* f) { return ColumnText(GetForceColumn(column), f); }
int32_t KeyOfColumn(int32_t column, const CForce* f) { return ColumnKey(GetForceColumn(column), f); }

}  // namespace

std::span<const ColumnDescriptor> ForceColumns() { return kForceDescriptors; }

const ColumnDescriptor* GetForceColumn(int32_t column) {
    // Numbers outside the table, including the -1 that ends a view list, give null and do not
    // index the array.
    return column >= 0 && column < kForceColumnCount ? &kForceDescriptors[static_cast<std::size_t>(column)] : nullptr;
}

ListPageTable ForceViewsA() { return kViewsA; }
ListPageTable ForceViewsB() { return kViewsB; }
ListPageTable ForceViewsC() { return kViewsC; }
const ListPage& ForceDiplomacyRelatedPage() { return kRelatedPage; }

// Column 3 leaves the wounded out; the total that includes them is column 50.
const char* GetForceTroopsText(const CForce* f) { return TextOf(3, f); }
const char* GetForceGoldText(const CForce* f) { return TextOf(5, f); }
const char* GetForceFoodText(const CForce* f) { return TextOf(10, f); }
const char* GetForceActiveOfficersText(const CForce* f) { return TextOf(13, f); }
// Depends on the list's reference force, or on the player's force when none is set, and is empty
// for that force itself.
const char* GetForceImpressionText(const CForce* f) { return TextOf(19, f); }
const char* GetRequestForceNameText(const CForce* f) { return TextOf(22, f); }
const char* GetRequestTargetText(const CForce* f) { return TextOf(23, f); }
// Of the four title columns, 39 is the one that falls back to the army name, so a force without a
// title still gets a label.
const char* GetForceTitleText(const CForce* f) { return TextOf(39, f); }
// Column 42 follows the reported plan, so the text is empty while plan 8 holds the force.
const char* GetForceActivePlanNameText(const CForce* f) { return TextOf(42, f); }
const char* GetForceFameText(const CForce* f) { return TextOf(46, f); }
const char* GetForceReadingText(const CForce* f) { return TextOf(47, f); }
// Needs the list's reference force to be set, as the player's force does not stand in for it here.
const char* GetForceAffinityText(const CForce* f) { return TextOf(65, f); }
const char* GetForceTreasureCountText(const CForce* f) { return TextOf(66, f); }
const char* GetForcePlanPointsText(const CForce* f) { return TextOf(68, f); }
int32_t GetForceCorpsCount(const CForce* f) { return KeyOfColumn(2, f); }
// Returns the number behind column 43 and not its formatted text: -1 without a reported plan,
// otherwise the signed low byte of the turns field.
int32_t GetForceActivePlanTurns(const CForce* f) { return KeyOfColumn(43, f); }
int32_t GetForceLevelKey(const CForce* f) { return KeyOfColumn(46, f); }
// The answer belongs to the list city currently held in the sort state, so the same force can give
// another number after that changes. -1 means no route could be worked out.
int32_t GetForceTransportTurns(const CForce* f) { return KeyOfColumn(64, f); }
